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

#include "schema/HistoryFields.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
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
  Change(
      rows, "Items", {{schema::items::UpperName, "TOASTER"}},
      {{schema::items::Merchant, 2}, {schema::items::Zone, 1}, {schema::items::ZoneName, "North"}});
  Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
         {{schema::items::Beneficiary, 2}, {schema::items::Beneficiary2, 1}});
  Change(rows, "Items", {{schema::items::UpperName, "DRILL"}},
         {{schema::items::MadeBy, 2}, {schema::items::Owner, 2}});
  rows.push_back(
      Entry(0, "X", 0, 2, "Box B", {{schema::lists::BoxPlace, 2}, {schema::lists::BoxRoom, 1}}));
  Change(rows, "Lists",
         {{schema::lists::Book, 0}, {schema::lists::ListType, "X"}, {schema::lists::Entry, 1}},
         {{schema::lists::Description, "Kitchen things"}});
  Change(rows, "Lists",
         {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
         {{schema::lists::Provider, 1}});
  Change(rows, "Lists",
         {{schema::lists::Book, 0}, {schema::lists::ListType, "W"}, {schema::lists::Entry, 1}},
         {{schema::lists::Provider, 2}});
  Change(rows, "Lists",
         {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
         {{schema::lists::Status, "2"}, {schema::lists::ClaimPolicy, 1}});
  Change(rows, "Lists",
         {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 2}},
         {{schema::lists::ClaimPolicy, 1}});
  rows.push_back(Entry(0, "L", 0, 3, "Storm", {{schema::lists::Status, "4"}}));
  rows.push_back(Link("L", 0, 3, 26, "Saw"));
  Change(rows, "History", {{schema::history::ItemKey, "KETTLE"}},
         {{schema::history::ItemName, "Kettle"},
          {schema::history::Description, "Electric kettle"},
          {schema::history::CategoryName, "Tools"},
          {schema::history::ClaimName, "Fire"},
          {schema::history::Claim, 2},
          {schema::history::HasPurchaseDate, true},
          {schema::history::BoughtDate, rtl::EncodeDate(2018, 4, 5)},
          {schema::history::MerchantName, "Caf\xE9"}});
  rows.push_back(Make("History", {{schema::history::Kind, "L"},
                                  {schema::history::ClaimKey, "FIRE"},
                                  {schema::history::ItemKey, "KNIFE"},
                                  {schema::history::ItemName, "Knife"},
                                  {schema::history::Description, "Bread knife"},
                                  {schema::history::ClaimName, "Fire"},
                                  {schema::history::Claim, 2},
                                  {schema::history::CurrentValue, 20},
                                  {schema::history::PaidAmount, 15},
                                  {schema::history::ReplacementValue, 25},
                                  {schema::history::ClaimRepair, true},
                                  {schema::history::RepairCost, 12.5},
                                  {schema::history::Ounces, 3},
                                  {schema::history::AcquiredDate, rtl::EncodeDate(2021, 12, 24)},
                                  {schema::history::BenefactorName, "Bob"}}));
  rows.push_back(Make("Images", {{schema::images::Bookset, 0},
                                 {schema::images::Marker, 2},
                                 {schema::images::SubjectKind, "0"},
                                 {schema::images::SubjectItem, "KETTLE"},
                                 {schema::images::Picture, 0},
                                 {schema::images::InPictureFolder, true},
                                 {schema::images::FolderFileName, "lamp.jpg"},
                                 {schema::images::NextNumber, 1}}));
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
