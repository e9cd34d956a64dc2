// A generated inventory for tests and benchmarks: from a seed and a size,
// the item books with their unassigned entries, entries of every list type
// (rooms in places, boxes in rooms, entities that items name in several
// roles, policies, open claims, warranties, zones, conditions) and items
// that refer to them, each reference with its cross-reference row, written
// in one transaction into a fixture database. No total, counter or snapshot
// is written: the file's stored totals are all 0 until something rebuilds
// them from the items.
//
// The same seed and size give the same rows.
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBTransactionGuard.h"
#include "platform/rtl/Currency.h"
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
    transaction.Commit();
  }

 private:
  struct Box {
    int32_t Place, Room, Zone;
  };

  int32_t Pick(int32_t count) {  // 1..count
    return std::uniform_int_distribution<int32_t>(1, count)(random_);
  }
  // 0 (none) with the given chance in percent, else 1..count.
  int32_t Maybe(int32_t count, int percentNone) {
    return Pick(100) <= percentNone ? 0 : Pick(count);
  }
  rtl::Currency Amount(int32_t maxUnits) {
    return rtl::Currency::FromScaled(int64_t{Pick(maxUnits * 100)} * 100);
  }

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
      const std::string name = "Book " + std::to_string(number);
      schema::Row row(schema::kBooksTable);
      row.SetInt("BK0000", 0).SetInt("BK0005", number);
      row.SetText("BK0010", schema::KeyName(name)).SetText("BK0020", name);
      books.Insert(row);
      lists.Insert(Entry(number, "C", 0, 0, "*UNASSIGNED"));
      lists.Insert(Entry(number, "I", 0, 0, "*NOT COVERED"));
      lists.Insert(Entry(number, "P", 0, 0, "*UNASSIGNED"));
    }
  }

  void WriteEntries(schema::SchemaCursor& lists) {
    auto many = [&](const char* letter, int32_t count, const char* stem) {
      for (int32_t n = 1; n <= count; ++n)
        lists.Insert(Entry(0, letter, 0, n, stem + std::to_string(n)));
    };
    many("C", shape_.Categories, "Category ");
    many("Z", shape_.Zones, "Zone ");
    many("O", shape_.Conditions, "Condition ");
    many("E", shape_.Entities, "Entity ");
    many("I", shape_.Policies, "Policy ");
    many("L", shape_.Claims, "Claim ");
    many("W", shape_.Warranties, "Warranty ");
    for (int32_t p = 1; p <= shape_.Places; ++p) {
      lists.Insert(Entry(0, "P", 0, p, "Place " + std::to_string(p)));
      for (int32_t r = 1; r <= shape_.RoomsPerPlace; ++r)
        lists.Insert(Entry(0, "R", p, r, "Room " + std::to_string(r)));
    }
    boxes_.assign(1, Box{});
    for (int32_t x = 1; x <= shape_.Boxes; ++x) {
      const Box box{Pick(shape_.Places), Pick(shape_.RoomsPerPlace), Maybe(shape_.Zones, 50)};
      boxes_.push_back(box);
      schema::Row row = Entry(0, "X", 0, x, "Box " + std::to_string(x));
      row.SetInt("SR0090", box.Place).SetInt("SR0100", box.Room).SetInt("SR0110", box.Zone);
      lists.Insert(row);
    }
  }

  void WriteItems(schema::SchemaCursor& items, schema::SchemaCursor& cross) {
    static constexpr const char* kStatuses[] = {"1", "1", "1", "1", "2", "3",
                                                "4", "5", "6", "7", "8", "9"};
    static constexpr const char* kRoleFields[] = {"IT0445", "IT0430", "IT0440", "IT0490",
                                                  "IT0310", "IT0520", "IT0180", "IT0450"};
    schema::Row link(schema::kCrossTable);
    for (int32_t i = 0; i < shape_.Items; ++i) {
      const int32_t book = 25 + i % shape_.Books;
      const std::string name = "Item " + std::to_string(i + 1);
      const std::string key = schema::KeyName(name);
      schema::Row row(schema::kItemsTable);
      row.SetInt("IT0000", 0).SetInt("IT0010", book).SetText("IT0020", key);
      row.SetText("IT0030", name);
      const int32_t claim = Maybe(shape_.Claims, 95);
      row.SetText("IT0060", claim ? "C" : kStatuses[Pick(12) - 1]);
      row.SetMoney("IT0140", Amount(2000)).SetMoney("IT0150", Amount(2000));
      row.SetMoney("IT0160", Amount(2500));
      if (claim) {
        row.SetInt("IT0460", claim);
        if (Pick(2) == 1) row.SetFlag("IT0470", true).SetMoney("IT0530", Amount(300));
      }
      if (Pick(3) > 1) {
        row.SetInt("IT0230", Pick(3) - 1).SetInt("IT0240", Pick(12) - 1);
        row.SetInt("IT0250", Pick(3) - 1).SetInt("IT0260", Pick(12) - 1);
        row.SetInt("IT0270", Pick(3) - 1).SetInt("IT0280", Pick(12) - 1);
      }
      row.SetInt("IT3000", Pick(40) - 1).SetInt("IT3010", Pick(16) - 1);

      std::vector<std::pair<const char*, std::pair<int32_t, int32_t>>> refs;
      auto refer = [&](const char* field, const char* letter, int32_t parent, int32_t entry) {
        if (entry <= 0) return;
        row.SetInt(field, entry);
        refs.push_back({letter, {parent, entry}});
      };
      const int32_t box = Maybe(shape_.Boxes, 70);
      if (box) {
        const Box& b = boxes_[static_cast<size_t>(box)];
        refer("IT0080", "X", 0, box);
        row.SetText("IT0084", "Box " + std::to_string(box));
        refer("IT0110", "P", 0, b.Place);
        refer("IT0100", "R", b.Place, b.Room);
        refer("IT0090", "Z", 0, b.Zone);
      } else {
        const int32_t place = Maybe(shape_.Places, 20);
        refer("IT0110", "P", 0, place);
        if (place) refer("IT0100", "R", place, Maybe(shape_.RoomsPerPlace, 30));
        refer("IT0090", "Z", 0, Maybe(shape_.Zones, 60));
      }
      if (const int32_t place = std::get<int32_t>(row.Get("IT0110")))
        row.SetText("IT0130", "Place " + std::to_string(place));
      if (const int32_t room = std::get<int32_t>(row.Get("IT0100")))
        row.SetText("IT0120", "Room " + std::to_string(room));
      if (const int32_t zone = std::get<int32_t>(row.Get("IT0090")))
        row.SetText("IT0094", "Zone " + std::to_string(zone));
      refer("IT0070", "C", 0, Maybe(shape_.Categories, 15));
      refer("IT0290", "I", 0, Maybe(shape_.Policies, 25));
      refer("IT0420", "O", 0, Maybe(shape_.Conditions, 70));
      refer("IT0480", "W", 0, Maybe(shape_.Warranties, 80));
      refer("IT0460", "L", 0, claim);
      // Several roles, now and then the same entity in two of them.
      std::vector<int32_t> entities;
      for (const char* field : kRoleFields) {
        int32_t entity = Maybe(shape_.Entities, 75);
        if (entity && !entities.empty() && Pick(3) == 1) entity = entities.back();
        if (!entity) continue;
        row.SetInt(field, entity);
        if (std::find(entities.begin(), entities.end(), entity) == entities.end())
          entities.push_back(entity);
      }
      for (int32_t entity : entities) refs.push_back({"E", {0, entity}});
      items.Insert(row);
      for (const auto& [letter, at] : refs) {
        link.SetInt("XR0010", 0).SetText("XR0020", letter).SetInt("XR0024", at.first);
        link.SetInt("XR0030", at.second).SetInt("XR0040", book).SetText("XR0050", key);
        link.SetText("XR0060", name);
        cross.Insert(link);
      }
    }
  }

  InventoryShape shape_;
  std::mt19937 random_;
  std::vector<Box> boxes_;
};

}  // namespace tallyo::test
