// The room and box tests' inventory: the roll-ups' inventory (RollUpFixture.h)
// with a barn (place 3) holding the rooms Stall (3) and Hayloft (4), a
// garage (place 4) without rooms, the zone South (2) and the box Crate (3)
// in the stall, all without items; the items are then added through the
// item road, so that every total, link and snapshot is as the program
// keeps them:
//   Widget  book 25, in the crate, 10 x 10 x 10 inches (1,000 cubic
//           inches), 1 lb 2 oz, value 10, paid 8, replacement 12
//   Gadget  book 26, in the crate, 3 oz, value 5, paid 4, replacement 6
//   Bale    book 25, loose in the hayloft, 3 ft 3 in x 1 ft x 1 ft 1 in
//           (6,084 cubic inches: 3 cubic feet 900), value 2
#pragma once

#include <string>

#include "app/lists/Box.h"
#include "app/lists/ListEntryRecord.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "engine/dataset/ZDBTable.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {

inline Rows BoxRows() {
  using verifier::test::Change;
  using verifier::test::Entry;
  Rows rows = RollUpRows();
  // Places 4, rooms 4, boxes 3, zones 2; the next numbers after them.
  Change(rows, "System", {{schema::system::Bookset, 0}},
         {{schema::system::PlaceCount, 4},
          {schema::system::RoomCount, 4},
          {schema::system::BoxCount, 3},
          {schema::system::ZoneCount, 2},
          {schema::system::NextPlace, 5},
          {schema::system::NextRoom, 5},
          {schema::system::NextBox, 4},
          {schema::system::NextZone, 3}});
  rows.push_back(Entry(0, "P", 0, 3, "Barn",
                       {{schema::lists::RoomCount, 2},
                        {schema::lists::BoxesLocated, 1},
                        {schema::lists::ItemCount, 1}}));
  rows.push_back(Entry(0, "P", 0, 4, "Garage", {}));
  rows.push_back(Entry(0, "R", 3, 3, "Stall",
                       {{schema::lists::RoomPlace, 3},
                        {schema::lists::BoxesLocated, 1},
                        {schema::lists::ItemCount, 1}}));
  rows.push_back(Entry(0, "R", 3, 4, "Hayloft", {{schema::lists::RoomPlace, 3}}));
  rows.push_back(Entry(0, "Z", 0, 2, "South", {}));
  rows.push_back(
      Entry(0, "X", 0, 3, "Crate", {{schema::lists::BoxPlace, 3}, {schema::lists::BoxRoom, 3}}));
  return rows;
}

class BoxTest : public RollUpTest {
 protected:
  Rows StartRows() override { return BoxRows(); }
  void SetUp() override {
    RollUpTest::SetUp();
    TestItem widget{.Name = "Widget",
                    .Box = 3,
                    .Place = 3,
                    .Room = 3,
                    .Value = 10,
                    .Paid = 8,
                    .Replacement = 12,
                    .HeightInches = 10,
                    .LengthInches = 10,
                    .WidthInches = 10,
                    .Pounds = 1,
                    .Ounces = 2};
    AddItem(widget);
    TestItem gadget{.Book = 26,
                    .Name = "Gadget",
                    .Box = 3,
                    .Place = 3,
                    .Room = 3,
                    .Value = 5,
                    .Paid = 4,
                    .Replacement = 6,
                    .Ounces = 3};
    AddItem(gadget);
    TestItem bale{.Name = "Bale",
                  .Place = 3,
                  .Room = 4,
                  .Value = 2,
                  .HeightFeet = 3,
                  .HeightInches = 3,
                  .LengthFeet = 1,
                  .WidthFeet = 1,
                  .WidthInches = 1};
    AddItem(bale);
    CurrentItem.Reset();
  }

  // The box editor's change of the box `name` as its record service writes
  // it: to the location `to` and the name `newName` (empty: the same), its
  // size and flags as stored.
  TBoxMoved Relocate(const std::string& name, TBoxLocation to, const std::string& newName = {}) {
    TBoxRecords records;
    records.SetCursor(dm().Lists30);
    TDataMod::OpenOnFirstUse(*dm().Lists30, "ByName");
    EXPECT_TRUE(LocateListEntry(*dm().Lists30, TListType::Box, 0, name)) << name;
    const TListEntry before = ReadListEntry(*dm().Lists30);
    records.Sized = ReadSizedFields(*dm().Lists30);
    records.Location = to;
    TListEntry after = before;
    if (!newName.empty()) after.Name = newName;
    records.Change(before, after);
    return records.Moved;
  }
};

// The room and box editors on the barn, with the options that would stop
// them asking nothing or demanding a size or a location off, and no item
// editor open after each case.
class SizedEditorTest : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    Settings.MaxListEntries = 32000;
    Settings.MaxBoxes = 1000000;
    Settings.ConfirmAdditions = Settings.ConfirmChanges = Settings.ConfirmNameChanges = false;
    Settings.EnterMovesFocus = false;
    Settings.RequireRoomSize = Settings.RequireBoxSize = Settings.RequireBoxLocation = false;
    Settings.RoomFullLimitOn = Settings.BoxFullLimitOn = false;
    ReloadNameCaches();
  }
  void TearDown() override {
    ItemEditorShown.ItemEditorOpen = false;
    ItemEditorShown.ItemEditorMode = TEditorMode::Closed;
    BoxTest::TearDown();
  }
};

}  // namespace app::test
