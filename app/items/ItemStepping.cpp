/*
 * Moves the item editor from row to row of the list it was opened on. A step first notes the row
 * shown, then asks about unsaved changes and cancels the edit, moves Items20, and loads the new
 * row into CurrentItem with Items20 in edit state. At either end it sets AtFirstItem or
 * AtLastItem, returns false and stays on the same item. The book, name and view keys noted at the
 * start are what RefindCurrentItem builds its key from.
 */
#include "app/items/ItemStepping.h"

#include <string>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/main/MainState.h"
#include "platform/rtl/Variant.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"

namespace app {

namespace {

namespace items = schema::items;

zdb::TZDBTable& Row() {
  return *DataMod->Items20;
}

// The book and name of the row shown, and the view's keys from it.
void TakeRowShown() {
  zdb::TZDBTable& row = Row();
  ItemEditorShown.CurrentBookNo = rowfields::Int(row, items::Book);
  ItemEditorShown.CurrentItemName = rowfields::Text(row, items::ItemName);
  // Views not listed in the switch leave the keys as they were. Only PlaceAndRoom uses the second
  // one.
  std::array<int32_t, 2>& keys = EditorState.ItemEditorViewKeys;
  switch (EditorState.ItemEditorViewKind) {
    case TItemListView::BoxInBook:
    case TItemListView::BoxInAllBooks:
      keys[0] = rowfields::Int(row, items::Box);
      break;
    case TItemListView::Category:
      keys[0] = rowfields::Int(row, items::Category);
      break;
    case TItemListView::Place:
      keys[0] = rowfields::Int(row, items::Place);
      break;
    case TItemListView::PlaceAndRoom:
      keys[0] = rowfields::Int(row, items::Place);
      keys[1] = rowfields::Int(row, items::Room);
      break;
    default:
      break;
  }
}

// Leaving the item shown: false when the user keeps unsaved changes.
bool MayLeave() {
  // The question is asked only in edit mode with at least one change counted. An unchanged item,
  // or an item being added, goes straight to the cancel below.
  if (ItemEditorShown.ItemEditorMode == TEditorMode::Edit && CountItemChanges() > 0 &&
      !ConfirmDataLoss(831, "item"))
    return false;
  // The edit is closed before the cursor moves, so nothing half-entered goes along with the move.
  if (Row().State() == db::dsEdit || Row().State() == db::dsInsert) Row().Cancel();
  return true;
}

bool ShowsItemShown() {
  return schema::KeyName(rowfields::Text(Row(), items::ItemName)) ==
         schema::KeyName(ItemEditorShown.CurrentItemName);
}

// The editor on the row Items20 now stands on.
bool ShowRow() {
  // Book and name are set together with the record, so a later refind looks for this row.
  zdb::TZDBTable& row = Row();
  ItemEditorShown.CurrentBookNo = rowfields::Int(row, items::Book);
  ItemEditorShown.CurrentItemName = rowfields::Text(row, items::ItemName);
  LoadCurrentItem();
  CurrentItem.CreatedAt = rowfields::Date(row, items::CreatedAt);
  CurrentItem.LastChangedAt = rowfields::Date(row, items::LastChangedAt);
  row.Edit();
  return true;
}

// The all-items view skips the control rows (books below 25).
bool BelowItemBooks() {
  return EditorState.ItemEditorViewKind == TItemListView::AllItems &&
         rowfields::Int(Row(), items::Book) < 25;
}

}  // namespace

bool StepToPreviousItem(bool toFirst) {
  EditorState.AtFirstItem = false;
  TakeRowShown();
  if (!MayLeave()) return false;
  zdb::TZDBTable& row = Row();
  if (toFirst) {
    row.First();
    if (EditorState.ItemEditorViewKind == TItemListView::AllItems) row.Next();
    // Already on the first item: MayLeave has cancelled the edit, so it is opened again before
    // returning.
    if (ShowsItemShown()) {
      row.Edit();
      EditorState.AtFirstItem = true;
      return false;
    }
    return ShowRow();
  }
  row.Prior();
  // Moving back ran off the list or onto a control row. RefindCurrentItem returns the cursor to
  // the item shown and reopens its edit.
  if (row.Bof() || BelowItemBooks()) {
    EditorState.AtFirstItem = true;
    if (!RefindCurrentItem())
      ShowMsgBox("ERROR: Current record not found [86]", "", msgkind::Warning, msgbuttons::Ok);
    return false;
  }
  return ShowRow();
}

bool StepToNextItem(bool toLast) {
  EditorState.AtLastItem = false;
  TakeRowShown();
  if (!MayLeave()) return false;
  zdb::TZDBTable& row = Row();
  if (toLast) {
    row.Last();
    // As at the first item, landing on the item already shown only reopens the edit.
    if (ShowsItemShown()) {
      row.Edit();
      EditorState.AtLastItem = true;
      return false;
    }
    return ShowRow();
  }
  row.Next();
  // Past the last row the cursor has to be brought back to the item shown, which also reopens the
  // edit.
  if (row.Eof()) {
    EditorState.AtLastItem = true;
    if (!RefindCurrentItem())
      ShowMsgBox("ERROR: Current record not found [87]", "", msgkind::Warning, msgbuttons::Ok);
    return false;
  }
  return ShowRow();
}

bool RefindCurrentItem() {
  zdb::TZDBTable& row = Row();
  if (row.State() == db::dsEdit || row.State() == db::dsInsert) row.Cancel();
  const std::string name = schema::KeyName(ItemEditorShown.CurrentItemName);
  // The key parts must follow the columns of the index in use. Under ByRoomIndex they are bookset,
  // book, place, room and name; under ByBoxAllIndex the book is left out because the list spans
  // all books. Under an index not named here the function gives up without moving the cursor.
  const std::string index = row.IndexName();
  const std::array<int32_t, 2>& keys = EditorState.ItemEditorViewKeys;
  std::vector<rtl::Variant> key;
  if (index == items::PrimaryIndex)
    key = {CurrentBookset, ItemEditorShown.CurrentBookNo, name};
  else if (index == items::ByBoxIndex || index == items::ByCategoryIndex ||
           index == items::ByPlaceIndex)
    key = {CurrentBookset, ItemEditorShown.CurrentBookNo, keys[0], name};
  else if (index == items::ByBoxAllIndex)
    key = {CurrentBookset, keys[0], name};
  else if (index == items::ByItemAllIndex)
    key = {CurrentBookset, name};
  else if (index == items::ByRoomIndex)
    key = {CurrentBookset, ItemEditorShown.CurrentBookNo, keys[0], keys[1], name};
  else
    return false;
  if (!row.LocateKey(key)) return false;
  // The record is loaded afresh from the row found, so New equals Old and no change is counted
  // afterwards.
  LoadCurrentItem();
  CurrentItem.CreatedAt = rowfields::Date(row, items::CreatedAt);
  CurrentItem.LastChangedAt = rowfields::Date(row, items::LastChangedAt);
  row.Edit();
  return true;
}

}  // namespace app
