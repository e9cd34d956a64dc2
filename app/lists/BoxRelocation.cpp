/*
 * Keeps place and room rows in step with a box that moves, by taking its totals out of the old
 * rows and adding them to the new ones. RelocateBox works out from the two locations what changed,
 * shifts the rows through the shared Lists cursor, then lets the items follow. Take and Put are
 * one routine run with opposite signs, so a move balances only when both get the same contents.
 */
#include "app/lists/BoxRelocation.h"

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Snapshots.h"
#include "app/datamodel/Today.h"
#include "engine/dataset/ZDBTable.h"
#include "schema/ListsFields.h"

namespace app {

namespace lists = schema::lists;
using namespace rowfields;

namespace {

// The box's totals with a sign on the row being edited.
void ShiftBox(zdb::TZDBTable& row, const TBoxContents& box, int sign) {
  // A box counts as one item here, while its contents go to the two counts further down: putting
  // in a box of 5 items adds 1 to ItemCount and 5 to ItemsLocated and BoxedItems.
  AddInt(row, lists::BoxesLocated, sign);
  AddInt(row, lists::ItemCount, sign);
  AddMoney(row, lists::CurrentValue, box.Value * sign);
  AddMoney(row, lists::PaidAmount, box.Paid * sign);
  AddMoney(row, lists::ReplacementValue, box.Replacement * sign);
  AddInt(row, lists::ItemsLocated, int64_t{box.Items} * sign);
  AddInt(row, lists::BoxedItems, int64_t{box.Items} * sign);
  // Each pair is shifted by one signed total in its smaller unit, so 3 pounds 4 ounces leaves a
  // row as -52 ounces.
  AddToPair(row, lists::CubicFeet, lists::CubicInches, box.Volume.Total() * sign,
            schema::kCubicInchesPerFoot);
  AddToPair(row, lists::Pounds, lists::Ounces, box.Weight.Total() * sign, schema::kOuncesPerPound);
}

bool ShiftBoxAt(TListType letter, int32_t parent, int32_t number, const TBoxContents& box,
                int sign) {
  zdb::TZDBTable& row = *DataMod->Lists;
  row.SetIndexName(lists::PrimaryIndex);
  if (!row.LocateKey({CurrentBookset, 0, ToText(letter), parent, number})) return false;
  // Opened only once the row is found, so a missing row returns false with nothing begun.
  TRollUpTransaction transaction;
  row.Edit();
  ShiftBox(row, box, sign);
  // The snapshot is dated from Today, so Today must be current before a shift; RelocateBox sees to
  // that with TakeToday.
  UpdateEntrySnapshot(row, Today.Year, Today.Month);
  row.Post();
  transaction.Commit();
  return true;
}

}  // namespace

TBoxContents BoxContentsOf(const zdb::TZDBTable& box) {
  TBoxContents c;
  c.Items = Int(box, lists::ItemCount);
  c.Value = Money(box, lists::CurrentValue);
  c.Paid = Money(box, lists::PaidAmount);
  c.Replacement = Money(box, lists::ReplacementValue);
  c.Volume = {Int(box, lists::CubicFeet), Int(box, lists::CubicInches)};
  c.Weight = {Int(box, lists::Pounds), Int(box, lists::Ounces)};
  return c;
}

TBoxLocation BoxLocationOf(const zdb::TZDBTable& box) {
  return {Int(box, lists::BoxPlace), Int(box, lists::BoxRoom), Int(box, lists::BoxZone)};
}

bool TakeBoxOutOfLocation(TListType letter, int32_t parent, int32_t number,
                          const TBoxContents& box) {
  return ShiftBoxAt(letter, parent, number, box, -1);
}

bool PutBoxIntoLocation(TListType letter, int32_t parent, int32_t number, const TBoxContents& box) {
  return ShiftBoxAt(letter, parent, number, box, 1);
}

void MoveBoxItems(int32_t boxNo, const TBoxLocation& shown) {
  TBoxItemsMove how;
  how.MissingItemId = "0071";
  how.WrongBoxId = "0072";
  how.Shown = &shown;
  MoveBoxContentsLocation(boxNo, how);
}

TBoxMoved RelocateBox(int32_t boxNo, const TBoxLocation& shown, const TBoxLocation& chosen,
                      bool renamed, const TBoxContents& contents) {
  TakeToday();
  TRollUpTransaction transaction;
  TBoxMoved moved;
  moved.Place = chosen.Place != shown.Place;
  // A room row is keyed under its place, so a new place means another room row even when the room
  // number is the same.
  moved.Room = moved.Place || chosen.Room != shown.Room;
  moved.Zone = chosen.Zone != shown.Zone;
  auto move = [&](TListType letter, int32_t oldParent, int32_t from, int32_t newParent,
                  int32_t to) {
    // Number 0 stands for no selection and has no row to shift: going from place 2, room 5 to
    // place 3 without a room takes the box out of three-part key 2/5 and puts it in no room.
    if (from > 0) TakeBoxOutOfLocation(letter, oldParent, from, contents);
    if (to > 0) PutBoxIntoLocation(letter, newParent, to, contents);
  };
  if (moved.Place) move(TListType::Place, 0, shown.Place, 0, chosen.Place);
  if (moved.Room) move(TListType::Room, shown.Place, shown.Room, chosen.Place, chosen.Room);
  if (renamed || moved.Room || moved.Zone) {
    MoveBoxItems(boxNo, shown);
    moved.Items = true;
  }
  transaction.Commit();
  return moved;
}

}  // namespace app
