// A generated inventory for tests and benchmarks: from a seed and a size,
// the item books with their unassigned entries, entries of every list type
// and items that refer to them, each reference with its cross-reference
// row, written in one transaction into a fixture database. No counter or
// snapshot is written, and no total but a filed claim's (below): the file's
// stored totals are 0 until something rebuilds them from the items.
//
// Only a claim filed or paid holds the totals of its items, which the
// recovery keeps for such a claim (as the roll-ups left them when it was
// filed).
//
// Every row is one the program's own windows could have written, so that
// each item can be opened and saved in the item editor, each claim filed,
// paid or closed in the claim editor, and each room and box chosen in the
// movers:
//   - books as the book dialog makes them, each with its three entries 0;
//   - entities with the roles the items use them in (every entity is a
//     person the items name in any role; the first few are also insurance
//     providers, warranty providers or claims adjusters);
//   - policies with a provider, a number, a coverage and a period, and
//     warranties with a provider and a period, neither expired;
//   - rooms numbered as the room editor numbers them (one count for all
//     places) with their place in SR0090; boxes each in a place and a room,
//     some in a zone;
//   - items bought (a purchase date, a paid amount, maybe a merchant) or
//     received (an acquired date, nothing paid, maybe a benefactor), with a
//     quantity, the status date and word of their status, a size in whole
//     dimensions, a zone only with a room; a third of the owned ones on a
//     yearly value schedule starting after the item came (their value
//     history is what value runs leave: the benchmarks' file has three,
//     bench/common/RecoveredInventory.h); an item given away, lost, sold
//     and the like keeps its location aside as an addition does, a sold one
//     has its sold date and amount (and then its buyer), one on a claim has
//     no buyer, a borrower comes with a borrowed date, a second beneficiary
//     only beside another first one;
//   - claims on a policy with their event after every item's date, inside
//     the policy's period; a claim with items is open, filed (a number, a
//     date filed) or paid (also a date and an amount received).
// Item dates lie from 2010 to October 2023, claims' in January to early
// March 2024, before the fixtures' now (FixtureNow).
//
// The same seed and size give the same rows.
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBTransactionGuard.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "schema/DeliveredRows.h"
#include "schema/KeyName.h"
#include "schema/Row.h"
#include "schema/SchemaCursor.h"
#include "tests/common/FixtureDatabase.h"

namespace tallyo::test {

struct InventoryShape {
  uint32_t Seed = 1;
  int32_t Items = 1000;
  int32_t Books = 40;
  // Entries of each list type (rooms: per place).
  int32_t Categories = 40;
  int32_t Places = 12;
  int32_t RoomsPerPlace = 5;
  int32_t Boxes = 60;
  int32_t Zones = 8;
  int32_t Conditions = 6;
  int32_t Entities = 80;
  int32_t Policies = 6;
  int32_t Claims = 10;
  int32_t Warranties = 10;
};

class InventoryGenerator {
 public:
  explicit InventoryGenerator(const InventoryShape& shape) : shape_(shape), random_(shape.Seed) {}

  // Writes the inventory into the fixture's database (the delivered one,
  // with its control rows).
  void Write(FixtureDatabase& db) {
    zdb::TZDBLocalSession& session = *db.Connect();
    zdb::TZDBTransactionGuard transaction(session);
    schema::SchemaCursor books(session, schema::kBooksTable);
    schema::SchemaCursor lists(session, schema::kListsTable);
    schema::SchemaCursor items(session, schema::kItemsTable);
    schema::SchemaCursor cross(session, schema::kCrossTable);
    WriteBooks(books, lists);
    WriteEntries(lists);
    WriteItems(items, cross);
    WriteClaims(lists);
    transaction.Commit();
  }

  // The global number of room `r` (1 based) of place `p`.
  static int32_t RoomNumber(const InventoryShape& shape, int32_t p, int32_t r) {
    return (p - 1) * shape.RoomsPerPlace + r;
  }

 private:
  struct Box {
    int32_t Place, Room, Zone;
  };
  // The items put on a claim, summed as the roll-ups sum them while the
  // claim is open (a claim filed or paid keeps them).
  struct ClaimItems {
    int32_t Count = 0;
    rtl::Currency Value, Paid, Replacement, ClaimAmount;
    int64_t CubicInches = 0, Ounces = 0;
  };

  int32_t Pick(int32_t count) {  // 1..count
    return std::uniform_int_distribution<int32_t>(1, count)(random_);
  }
  // 0 (none) with the given chance in percent, else 1..count.
  int32_t Maybe(int32_t count, int percentNone) {
    return count <= 0 || Pick(100) <= percentNone ? 0 : Pick(count);
  }
  bool Chance(int percent) { return Pick(100) <= percent; }
  rtl::Currency Amount(int32_t maxUnits) {
    return rtl::Currency::FromScaled(int64_t{Pick(maxUnits * 100)} * 100);
  }
  // A day from `from` to `to`, both included.
  rtl::TDateTime Day(rtl::TDateTime from, rtl::TDateTime to) {
    const int32_t days = static_cast<int32_t>(to - from);
    return from + (days > 0 ? Pick(days + 1) - 1 : 0);
  }

  static rtl::TDateTime Date(int year, int month, int day) {
    return rtl::EncodeDate(year, month, day);
  }
  static rtl::TDateTime FirstItemDay() { return Date(2010, 1, 1); }
  static rtl::TDateTime LastItemDay() { return Date(2023, 10, 31); }
  static rtl::TDateTime LastStatusDay() { return Date(2023, 12, 31); }

  schema::Row Entry(int32_t book, const char* letter, int32_t parent, int32_t number,
                    const std::string& name) {
    schema::Row row = schema::ListEntryDefaults(FixtureNow());
    row.SetInt("SR0000", 0).SetInt("SR0010", book).SetText("SR0020", letter);
    row.SetInt("SR0024", parent).SetInt("SR0030", number);
    row.SetText("SR0040", schema::KeyName(name)).SetText("SR0050", name);
    return row;
  }
  void WriteBooks(schema::SchemaCursor& books, schema::SchemaCursor& lists) {
    for (int32_t b = 0; b < shape_.Books; ++b) {
      const int32_t number = 25 + b;
      books.Insert(schema::NewBookRow(number, "Book " + std::to_string(number), "", FixtureNow()));
      lists.Insert(schema::EntryZeroRow(FixtureNow(), number, "C", schema::kUnassignedCategory));
      lists.Insert(schema::EntryZeroRow(FixtureNow(), number, "P", schema::kNewBookPlace));
      lists.Insert(schema::EntryZeroRow(FixtureNow(), number, "I", schema::kNotCoveredPolicy));
    }
  }

  // Entities 1-4 also insure, 5-8 give warranties, 9-10 adjust claims.
  int32_t InsuranceProvider() { return 1 + (Pick(4) - 1) % std::max(1, shape_.Entities); }
  int32_t WarrantyProvider() { return std::min(4 + Pick(4), std::max(1, shape_.Entities)); }

  void WriteEntries(schema::SchemaCursor& lists) {
    auto many = [&](const char* letter, int32_t count, const char* stem) {
      for (int32_t n = 1; n <= count; ++n)
        lists.Insert(Entry(0, letter, 0, n, stem + std::to_string(n)));
    };
    many("C", shape_.Categories, "Category ");
    many("Z", shape_.Zones, "Zone ");
    many("O", shape_.Conditions, "Condition ");
    for (int32_t n = 1; n <= shape_.Entities; ++n) {
      schema::Row row = Entry(0, "E", 0, n, "Entity " + std::to_string(n));
      // Benefactor, beneficiary, buyer, merchant, owner, borrower, made by.
      for (const char* role :
           {"SR0445", "SR0390", "SR0400", "SR0410", "SR0420", "SR0442", "SR0443"})
        row.SetFlag(role, true);
      if (n <= 4) row.SetFlag("SR0430", true);
      if (n > 4 && n <= 8) row.SetFlag("SR0440", true);
      if (n > 8 && n <= 10) row.SetFlag("SR0441", true);
      lists.Insert(row);
    }
    policyCoverage_.assign(1, rtl::Currency());
    for (int32_t n = 1; n <= shape_.Policies; ++n) {
      schema::Row row = Entry(0, "I", 0, n, "Policy " + std::to_string(n));
      const rtl::Currency coverage = Amount(500000);
      policyCoverage_.push_back(coverage);
      row.SetInt("SR0260", InsuranceProvider())
          .SetText("SR0280", "P-" + std::to_string(1000 + n))
          .SetMoney("SR0285", coverage)
          .SetDateTime("SR0290", Date(2023, 1, 1))
          .SetDateTime("SR0300", Date(2026, 12, 31));
      lists.Insert(row);
    }
    for (int32_t n = 1; n <= shape_.Warranties; ++n) {
      schema::Row row = Entry(0, "W", 0, n, "Warranty " + std::to_string(n));
      row.SetInt("SR0260", WarrantyProvider())
          .SetText("SR0320", "W-" + std::to_string(2000 + n))
          .SetDateTime("SR0330", Date(2015, 1, 1))
          .SetDateTime("SR0340", Date(2028, 12, 31));
      lists.Insert(row);
    }
    for (int32_t p = 1; p <= shape_.Places; ++p) {
      lists.Insert(Entry(0, "P", 0, p, "Place " + std::to_string(p)));
      for (int32_t r = 1; r <= shape_.RoomsPerPlace; ++r) {
        schema::Row room = Entry(0, "R", p, RoomNumber(shape_, p, r), "Room " + std::to_string(r));
        lists.Insert(room.SetInt("SR0090", p));
      }
    }
    boxes_.assign(1, Box{});
    for (int32_t x = 1; x <= shape_.Boxes; ++x) {
      const int32_t place = Pick(shape_.Places);
      const Box box{place, RoomNumber(shape_, place, Pick(shape_.RoomsPerPlace)),
                    Maybe(shape_.Zones, 50)};
      boxes_.push_back(box);
      schema::Row row = Entry(0, "X", 0, x, "Box " + std::to_string(x));
      row.SetInt("SR0090", box.Place).SetInt("SR0100", box.Room).SetInt("SR0110", box.Zone);
      lists.Insert(row);
    }
  }

  void WriteItems(schema::SchemaCursor& items, schema::SchemaCursor& cross) {
    // Mostly owned; now and then given away, lost, for sale, sold, stolen
    // and the like.
    static constexpr char kStatuses[] = "1111111111111111234566789";
    static constexpr const char* kWords[] = {"",     "",     "GIFT",   "LOST",  "RECYCLE",
                                             "SELL", "SOLD", "STOLEN", "TRASH", "DELETE"};
    schema::Row link(schema::kCrossTable);
    claimItems_.assign(static_cast<size_t>(std::max(0, shape_.Claims)) + 1, ClaimItems{});
    for (int32_t i = 0; i < shape_.Items; ++i) {
      const int32_t book = 25 + i % shape_.Books;
      const std::string name = "Item " + std::to_string(i + 1);
      const std::string key = schema::KeyName(name);
      schema::Row row(schema::kItemsTable);
      row.SetInt("IT0000", 0).SetInt("IT0010", book).SetText("IT0020", key);
      row.SetText("IT0030", name).SetInt("IT0800", book).SetText("IT0045", "1");
      row.SetDateTime("IT0050", FixtureNow()).SetDateTime("IT0830", FixtureNow());
      row.SetInt("IT0655", 12).SetInt("IT0710", 1).SetText("IT1210", "A").SetFlag("IT1510", true);
      row.SetInt("IT0220", Pick(10) <= 8 ? 1 : Pick(4));

      const int32_t claim = Maybe(shape_.Claims, 95);
      const char status = claim ? 'C' : kStatuses[Pick(sizeof kStatuses - 1) - 1];
      const bool parted = std::string_view("2346789").find(status) != std::string_view::npos;
      row.SetText("IT0060", std::string(1, status));
      row.SetText("IT0066", status == 'C' ? "CLAIM" : kWords[status - '0']);

      // Bought, or received as a gift or an inheritance.
      const bool bought = Pick(10) <= 7;
      const rtl::TDateTime since = Day(FirstItemDay(), LastItemDay());
      row.SetDateTime(bought ? "IT0170" : "IT0325", since);
      const rtl::Currency value = Amount(2000);
      row.SetMoney("IT0140", value).SetMoney("IT0670", value).SetMoney("IT0840", value);
      row.SetMoney("IT0150", bought ? Amount(2000) : rtl::Currency());
      row.SetMoney("IT0160", Amount(2500));
      // The status date: the day of the purchase or the gift for an owned
      // item, a later one for any other status.
      const rtl::TDateTime statusDay = status == '1' ? since : Day(since, LastStatusDay());
      row.SetDateTime("IT0065", statusDay);
      // A third of the owned items on a value schedule as the Value page
      // sets one: up or down by a whole percentage of the current value,
      // or up by a fixed amount, yearly at the year's end, from a day in
      // the year after the item came.
      if (status == '1' && Chance(33)) {
        static constexpr int32_t kScheduleTypes[] = {2, 3, 5};
        const int32_t type = kScheduleTypes[Pick(3) - 1];
        row.SetInt("IT0600", type).SetInt("IT0710", 1);
        row.SetDateTime("IT0690", since + Pick(365));
        row.SetMoney("IT0730", value);
        if (type == 3) {
          row.SetMoney("IT0630", Amount(50));
        } else {
          row.SetFloat("IT0540", Pick(10));
        }
      }
      if (status == '6') row.SetDateTime("IT0320", statusDay).SetMoney("IT0300", Amount(1500));
      int64_t cubicInches = 0;
      if (Pick(3) > 1) {
        // Each dimension at least an inch.
        cubicInches = 1;
        for (const auto& [feet, inches] :
             {std::pair{"IT0230", "IT0240"}, {"IT0250", "IT0260"}, {"IT0270", "IT0280"}}) {
          const int32_t length = Pick(35);
          row.SetInt(feet, length / 12).SetInt(inches, length % 12);
          cubicInches *= length;
        }
      }
      const int32_t pounds = Pick(40) - 1, ounces = Pick(16) - 1;
      row.SetInt("IT3000", pounds).SetInt("IT3010", ounces);
      if (claim) {
        row.SetInt("IT0460", claim);
        const bool repair = Pick(2) == 1;
        const rtl::Currency repairCost = repair ? Amount(300) : rtl::Currency();
        if (repair) row.SetFlag("IT0470", true).SetMoney("IT0530", repairCost);
        ClaimItems& on = claimItems_[static_cast<size_t>(claim)];
        ++on.Count;
        on.Value = on.Value + value;
        on.Paid = on.Paid + std::get<rtl::Currency>(row.Get("IT0150"));
        const rtl::Currency replacement = std::get<rtl::Currency>(row.Get("IT0160"));
        on.Replacement = on.Replacement + replacement;
        on.ClaimAmount = on.ClaimAmount + (repair ? repairCost : replacement);
        on.CubicInches += cubicInches;
        on.Ounces += 16 * pounds + ounces;
      }

      std::vector<std::pair<const char*, std::pair<int32_t, int32_t>>> refs;
      auto refer = [&](const char* field, const char* letter, int32_t parent, int32_t entry) {
        if (entry <= 0) return;
        row.SetInt(field, entry);
        refs.push_back({letter, {parent, entry}});
      };
      // Where the item is: in a box (at the box's place, room and zone), or
      // at a place, in one of its rooms, in a zone of that room.
      Box at{};
      const int32_t box = Maybe(shape_.Boxes, 70);
      if (box) {
        at = boxes_[static_cast<size_t>(box)];
      } else if ((at.Place = Maybe(shape_.Places, 20)) > 0) {
        const int32_t room = Maybe(shape_.RoomsPerPlace, 30);
        at.Room = room ? RoomNumber(shape_, at.Place, room) : 0;
        at.Zone = at.Room ? Maybe(shape_.Zones, 60) : 0;
      }
      if (parted) {
        // Set aside as the item editor does when it adds such an item;
        // DELETE keeps nothing.
        if (status != '9') {
          row.SetInt("IT1000", box).SetInt("IT1010", at.Place).SetInt("IT1020", at.Room);
          row.SetInt("IT1030", at.Zone);
        }
      } else {
        refer("IT0080", "X", 0, box);
        if (box) row.SetText("IT0084", "Box " + std::to_string(box));
        refer("IT0110", "P", 0, at.Place);
        refer("IT0100", "R", at.Place, at.Room);
        refer("IT0090", "Z", 0, at.Zone);
        if (at.Place) row.SetText("IT0130", "Place " + std::to_string(at.Place));
        if (at.Room)
          row.SetText("IT0120", "Room " + std::to_string((at.Room - 1) % shape_.RoomsPerPlace + 1));
        if (at.Zone) row.SetText("IT0094", "Zone " + std::to_string(at.Zone));
      }
      const int32_t category = Maybe(shape_.Categories, 15);
      refer("IT0070", "C", 0, category);
      if (category) row.SetText("IT0074", "Category " + std::to_string(category));
      refer("IT0290", "I", 0, Maybe(shape_.Policies, 25));
      refer("IT0420", "O", 0, Maybe(shape_.Conditions, 70));
      refer("IT0480", "W", 0, Maybe(shape_.Warranties, 80));
      refer("IT0460", "L", 0, claim);

      // The people of the item, now and then the same one in two roles.
      std::vector<int32_t> entities;
      auto role = [&](const char* field, int32_t entity) {
        if (entity <= 0) return;
        row.SetInt(field, entity);
        if (std::find(entities.begin(), entities.end(), entity) == entities.end())
          entities.push_back(entity);
      };
      auto someone = [&](int percent) {
        if (!Chance(percent)) return 0;
        return !entities.empty() && Pick(3) == 1 ? entities.back() : Pick(shape_.Entities);
      };
      role(bought ? "IT0180" : "IT0445", someone(60));  // merchant or benefactor
      role("IT0520", someone(40));                      // made by
      role("IT0450", someone(30));                      // owner
      if (const int32_t first = someone(30)) {
        role("IT0430", first);  // beneficiary
        if (Chance(40) && shape_.Entities > 1) {
          const int32_t second = first % shape_.Entities + 1;
          role("IT0440", second);
        }
      }
      if (status == '6' && Chance(70)) role("IT0310", someone(100));  // buyer
      if ((status == '1' || status == '5') && Chance(10)) {
        const rtl::TDateTime borrowed = Day(since, LastStatusDay());
        role("IT0490", someone(100));  // borrower
        row.SetDateTime("IT0500", borrowed);
        if (Chance(50)) row.SetDateTime("IT0510", Day(borrowed, LastStatusDay()));
      }
      for (int32_t entity : entities) refs.push_back({"E", {0, entity}});
      items.Insert(row);
      for (const auto& [letter, where] : refs) {
        link.SetInt("XR0010", 0).SetText("XR0020", letter).SetInt("XR0024", where.first);
        link.SetInt("XR0030", where.second).SetInt("XR0040", book).SetText("XR0050", key);
        link.SetText("XR0060", name);
        cross.Insert(link);
      }
    }
  }

  // The claims, after the items: a claim that has items is open, filed or
  // paid (by its number), one without items is open.
  void WriteClaims(schema::SchemaCursor& lists) {
    for (int32_t n = 1; n <= shape_.Claims; ++n) {
      schema::Row row = Entry(0, "L", 0, n, "Claim " + std::to_string(n));
      const int32_t policy = Pick(std::max(1, shape_.Policies));
      const rtl::TDateTime event = Day(Date(2024, 1, 2), Date(2024, 1, 31));
      row.SetText("SR0060", "Loss " + std::to_string(n));
      if (shape_.Policies > 0)
        row.SetInt("SR0275", policy)
            .SetMoney("SR0470", policyCoverage_[static_cast<size_t>(policy)]);
      row.SetDateTime("SR0340", event);
      if (shape_.Entities >= 10 && Chance(50)) row.SetInt("SR0350", 8 + Pick(2));
      const ClaimItems& on = claimItems_[static_cast<size_t>(n)];
      const int stage = on.Count ? n % 3 : 0;
      if (stage >= 1) {
        row.SetInt("SR0140", on.Count).SetInt("SR1110", on.Count);
        row.SetMoney("SR0150", on.Value).SetMoney("SR0265", on.Paid);
        row.SetMoney("SR0270", on.Replacement).SetMoney("SR0285", on.ClaimAmount);
        row.SetInt("SR0240", static_cast<int32_t>(on.CubicInches / 1728))
            .SetInt("SR0250", static_cast<int32_t>(on.CubicInches % 1728));
        row.SetInt("SR3000", static_cast<int32_t>(on.Ounces / 16))
            .SetInt("SR3010", static_cast<int32_t>(on.Ounces % 16));
        const rtl::TDateTime filed = event + Pick(20);
        row.SetText("SR0320", "C-" + std::to_string(3000 + n)).SetDateTime("SR0330", filed);
        if (stage == 1) {
          row.SetDateTime("SR0370", filed + Pick(10)).SetMoney("SR0380", Amount(20000));
          row.SetText("SR0070", "3");
        } else {
          row.SetText("SR0070", "2");
        }
      }
      lists.Insert(row);
    }
  }

  InventoryShape shape_;
  std::mt19937 random_;
  std::vector<Box> boxes_;
  std::vector<rtl::Currency> policyCoverage_;
  std::vector<ClaimItems> claimItems_;
};

}  // namespace tallyo::test
