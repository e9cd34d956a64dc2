// The grouped item reports' tests: the report fixture (ReportFixture.h)
// with the links that walk its items under their entries, and a few more
// entries and closed-claim rows:
//
//   links      every item under its category, place, room, box, policy,
//              warranty, claim and entity, as the item names them
//   Box B      empty, in Shed/Loft
//   TOASTER    in zone North too
//   Bob        benefactor and seller of TOASTER, primary beneficiary of
//              LAMP (Café its contingent), maker and owner of DRILL
//   Flood      filed (state 2), on Home Policy (provider Café); Extended
//              (warranty) from Bob
//   Storm      closing (state 4), linked to SAW
//   Fire       closed: KETTLE (replace, 45.00, 1 lb) and KNIFE (repair
//              12.50, 3 oz) in the history, on Home Policy; KETTLE's
//              picture kept under the claim's number
#pragma once

#include <string>

#include "tests/app/reports/ReportFixture.h"

namespace app::test {

inline Rows GroupedRows() {
  using verifier::test::Change;
  using verifier::test::Entry;
  using verifier::test::Link;
  using verifier::test::Make;
  Rows rows = ReportRows();
  rows.push_back(Link("C", 0, 1, 26, "Radio"));
  rows.push_back(Link("P", 0, 2, 26, "Radio"));
  rows.push_back(Link("R", 2, 1, 26, "Radio"));
  rows.push_back(Link("P", 0, 1, 25, "Vase"));
  rows.push_back(Link("W", 0, 1, 25, "Lamp"));
  rows.push_back(Link("E", 0, 2, 25, "Toaster"));
  rows.push_back(Link("E", 0, 2, 25, "Lamp"));
  rows.push_back(Link("E", 0, 2, 26, "Drill"));
  Change(rows, "Items", {{"IT0020", "TOASTER"}},
         {{"IT0180", 2}, {"IT0090", 1}, {"IT0094", "North"}});
  Change(rows, "Items", {{"IT0020", "LAMP"}}, {{"IT0430", 2}, {"IT0440", 1}});
  Change(rows, "Items", {{"IT0020", "DRILL"}}, {{"IT0520", 2}, {"IT0450", 2}});
  rows.push_back(Entry(0, "X", 0, 2, "Box B", {{"SR0090", 2}, {"SR0100", 1}}));
  Change(rows, "Lists", {{"SR0010", 0}, {"SR0020", "X"}, {"SR0030", 1}},
         {{"SR0060", "Kitchen things"}});
  Change(rows, "Lists", {{"SR0010", 0}, {"SR0020", "I"}, {"SR0030", 1}}, {{"SR0260", 1}});
  Change(rows, "Lists", {{"SR0010", 0}, {"SR0020", "W"}, {"SR0030", 1}}, {{"SR0260", 2}});
  Change(rows, "Lists", {{"SR0010", 0}, {"SR0020", "L"}, {"SR0030", 1}},
         {{"SR0070", "2"}, {"SR0275", 1}});
  Change(rows, "Lists", {{"SR0010", 0}, {"SR0020", "L"}, {"SR0030", 2}}, {{"SR0275", 1}});
  rows.push_back(Entry(0, "L", 0, 3, "Storm", {{"SR0070", "4"}}));
  rows.push_back(Link("L", 0, 3, 26, "Saw"));
  Change(rows, "History", {{"XH0030", "KETTLE"}},
         {{"XH0040", "Kettle"},
          {"XH0050", "Electric kettle"},
          {"XH0065", "Tools"},
          {"XH0370", "Fire"},
          {"XH0375", 2},
          {"XH0100", true},
          {"XH0160", rtl::EncodeDate(2018, 4, 5)},
          {"XH0175", "Caf\xE9"}});
  rows.push_back(Make("History", {{"XH0010", "L"},
                                  {"XH0020", "FIRE"},
                                  {"XH0030", "KNIFE"},
                                  {"XH0040", "Knife"},
                                  {"XH0050", "Bread knife"},
                                  {"XH0370", "Fire"},
                                  {"XH0375", 2},
                                  {"XH0110", 20},
                                  {"XH0120", 15},
                                  {"XH0130", 25},
                                  {"XH0140", true},
                                  {"XH0150", 12.5},
                                  {"XH0290", 3},
                                  {"XH0330", rtl::EncodeDate(2021, 12, 24)},
                                  {"XH0345", "Bob"}}));
  rows.push_back(Make("Images", {{"IM0010", 0},
                                 {"IM0020", 2},
                                 {"IM0030", "0"},
                                 {"IM0045", "KETTLE"},
                                 {"IM0050", 0},
                                 {"IM0080", true},
                                 {"IM0160", "lamp.jpg"},
                                 {"IM0120", 1}}));
  return rows;
}

class GroupedReportTest : public ReportTest {
 protected:
  Rows StartRows() override { return GroupedRows(); }

  // The choices as the form gives them for the first entry of each list,
  // with the texts of those entries.
  static TReportChoices Choices(TItemReport type) {
    TReportChoices c = ReportTest::Choices(type);
    c.BookText = "ALL ITEM BOOKS";
    c.PlaceText = "ALL PLACES";
    c.RoomText = "ALL ROOMS";
    c.ZoneText = "ALL ZONES";
    return c;
  }
  // The choices of a location: "" for ALL, "UNASSIGNED", or a name.
  static TReportChoices At(TItemReport type, const std::string& place, const std::string& room,
                           const std::string& zone, const std::string& order) {
    TReportChoices c = Choices(type);
    auto choose = [](TLocationChoice& choice, std::string& text, const std::string& name) {
      if (name.empty()) return;
      text = name;
      choice = name == "UNASSIGNED" ? TLocationChoice::Unassigned : TLocationChoice::Named;
    };
    choose(c.Place, c.PlaceText, place);
    choose(c.Room, c.RoomText, room);
    choose(c.Zone, c.ZoneText, zone);
    c.OrderText = order;
    return c;
  }

  // The choices with one entry of the entry list chosen (its index and
  // text, as the form gives them).
  static TReportChoices Entry(TItemReport type, int index, const std::string& text) {
    TReportChoices c = Choices(type);
    c.OrderIndex = index;
    c.OrderText = text;
    return c;
  }
};

}  // namespace app::test
