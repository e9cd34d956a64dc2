// The item list's commands and keys (TItemList, ItemList.h): New, Edit and
// View through the item editor's port, Delete with its guards and its
// roll-up in one transaction, Find, Print and the box's Add through the
// ports of the item search, the print box and the movers, the type-ahead
// and the window's keys. The commands of the item lists to come go here.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/ItemMaximum.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/ReflectItemUpdate.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/BooksetSettings.h"
#include "app/main/BusyCursor.h"
#include "app/main/ItemEditorPort.h"
#include "app/main/ItemList.h"
#include "app/main/JobPort.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/UnitPair.h"

namespace app {

using namespace ui;

namespace {

// The notice window with the image of `kind`, shown modally and freed.
void ShowNotice(const std::string& text, uint8_t kind) {
  // No owner is passed, so the unique_ptr alone frees the window, also when an exception leaves
  // ShowModal.
  std::unique_ptr<TfrmNotify> notice(Create<TfrmNotify>(nullptr));
  notice->lblNotify->SetCaption(text);
  notice->ShowIcon(kind);
  notice->ShowModal();
}

}  // namespace

// The leading values pin the view's range and the name comes last, so a nearest-key search lands
// among the view's own names. Their number and order must match the index the table is on for that
// view. In a PlaceAndRoom view of book 3, entry 7 and room 2, the letter K gives {bookset, 3, 7,
// 2, "K"}. BoxInAllBooks and AllItems leave the book out because their rows come from several
// books.
std::vector<rtl::Variant> TItemList::ViewKey(const std::string& name) const {
  const int32_t b = CurrentBookset;
  switch (ViewKind) {
    case TItemListView::BoxInBook:
    case TItemListView::Category:
    case TItemListView::Place:
      return {b, BookNo, EntryNo, name};
    case TItemListView::PlaceAndRoom:
      return {b, BookNo, EntryNo, RoomNo, name};
    case TItemListView::BoxInAllBooks:
      return {b, BoxNo, name};
    case TItemListView::AllItems:
      return {b, name};
    default:
      return {b, BookNo, name};
  }
}

// New, Edit, View and the Enter key all come through here, so a field the editor needs from the
// list is set in this one place. The request carries the view and its entry and room as well as
// the item.
void TItemList::OpenEditor(TEditorMode mode, const std::string& itemName) {
  TEditorRequest request;
  request.Mode = mode;
  request.BookName = BookName;
  // A new item goes into the window's own book. An existing one takes the book of its row, because
  // in a view across books BookNo need not be the current row's book.
  request.BookNo = mode == TEditorMode::Add
                       ? BookNo
                       : static_cast<int32_t>(std::atoi(Current(schema::items::Book).c_str()));
  request.ItemName = itemName;
  request.ViewKind = ViewKind;
  request.EntryNo = EntryNo;
  request.RoomNo = RoomNo;
  request.ItemsInView = RowsInView;
  ItemEditorPort().OpenItemEditor(request);
}

// New works in book windows only, since the editor's Add request takes its book from the window.
// The cross reference limit is tested before the item limit, so when both are reached only the
// first message shows.
void TItemList::cmdNewClick() {
  if (!IsBookWindow(ViewKind)) {
    Inform("Function not available for this display.");
    return;
  }
  const TItemRoom room = ItemRoom(Settings.MaxItemRecords);
  if (room.LinksFull) {
    ShowMsgBox("Cross reference maximum exceeded.", "", msgkind::Warning, msgbuttons::Ok);
    return;
  }
  if (room.ItemsFull) {
    ShowMsgBox("Maximum has been reached. No more items can be added.",
               "Total Items existing = " + std::to_string(room.ItemRows - 1), msgkind::Warning,
               msgbuttons::Ok);
    return;
  }
  OpenEditor(TEditorMode::Add, "");
}

void TItemList::cmdEditClick() {
  if (RowsInView <= 0) {
    Inform("There are no items to edit.");
    return;
  }
  OpenEditor(TEditorMode::Edit, Current(schema::items::ItemName));
}

void TItemList::sbtnViewClick() {
  OpenEditor(TEditorMode::View, Current(schema::items::UpperName));
}

void TItemList::ViewItemClick() {
  if (RowsInView <= 0) {
    ShowMsgBox("There are no records to view.", "", msgkind::Warning, msgbuttons::Ok);
    return;
  }
  OpenEditor(TEditorMode::View, Current(schema::items::ItemName));
}

void TItemList::cmdCloseClick() {
  Close();
}

// The guards run before anything is written, and each one that stops the deletion says why and
// returns. The question to the user comes last, so it is asked only about an item that could
// really go. They test the current row, which must stay current until DeleteCurrentItem reads it.
void TItemList::cmdDeleteClick() {
  if (RowsInView <= 0) {
    Inform("There are no items to delete.");
    return;
  }
  zdb::TZDBTable& items = *ItemTable;
  if (rowfields::Field(items, schema::items::Hold)->AsBoolean()) {
    Warn("Item is on hold - deletion not allowed.");
    return;
  }
  const std::string upperName = Current(schema::items::UpperName);
  const int32_t itemBook = rowfields::Field(items, schema::items::Book)->AsInteger();
  // Book and name are compared together, because an item of the same name in another book does not
  // block this one. The editor's name is upper-cased first since UpperName holds the upper-case
  // form.
  if (ItemEditorShown.ItemEditorOpen && ItemEditorShown.CurrentBookNo == itemBook &&
      rtl::AnsiUpperCase(ItemEditorShown.CurrentItemName) == upperName) {
    BeepForMessage();
    Warn("Item is locked by the ITEM DETAIL window", "Please close the ITEM DETAIL window first.");
    return;
  }
  // A claim number below 1 means the item belongs to no claim, and the lookup is skipped.
  const int32_t claim = rowfields::Field(items, schema::items::Claim)->AsInteger();
  if (claim >= 1) {
    zdb::TZDBTable& lists = *DataMod->Lists;
    lists.SetIndexName(schema::lists::PrimaryIndex);
    // The claim is sought under list letter L by its entry number. A number with no row stops the
    // deletion, as the claim's status cannot then be known. The search moves the shared Lists
    // table and leaves it on its primary index.
    if (!lists.LocateKey({CurrentBookset, 0, "L", 0, claim})) {
      BeepForMessage();
      Warn("ERROR: Claim " + std::to_string(claim) + " not found[134]");
      return;
    }
    // Only status "1" lets the item go; any other text counts as a claim that must be reopened
    // first.
    if (rowfields::Field(lists, schema::lists::Status)->AsString() != "1") {
      BeepForMessage();
      Warn("The item is assigned to an Insurance Claim.",
           "It cannot be deleted unless claim is reopened.");
      return;
    }
  }
  // This setting refuses every deletion from the list, whatever ConfirmDeletions says, so no
  // question is asked.
  if (Settings.DeleteGuardOn) {
    Inform("DELETE GUARD FEATURE IS ON. DELETE NOT ALLOWED.",
           "Item can only be deleted in the ITEM DETAIL window.");
    return;
  }
  if (Settings.ConfirmDeletions) {
    BeepForMessage();
    // No is the default button, and any answer but Yes keeps the item.
    if (ShowMsgBox("Are you sure you want to delete the item " + upperName + "?", "",
                   msgkind::Question, msgbuttons::YesNoDefaultNo) != msganswer::Yes) {
      if (MainForm) MainForm->Update();
      Warn("Item " + upperName + " was not deleted");
      return;
    }
  }
  if (MainForm) MainForm->Update();
  {
    // The inner block ends the busy cursor before the grid takes the focus.
    TBusyCursor busy;
    DeleteCurrentItem();
  }
  FocusGrid();
}

// Amounts, measures and name are read from the row first, because after Delete the table stands on
// another row. They then go to the roll-ups with their signs turned, so that the same delta
// routine takes the item out of the totals.
void TItemList::DeleteCurrentItem() {
  zdb::TZDBTable& items = *ItemTable;
  TakeToday();
  auto field = [&](const schema::FieldSpec& f) { return rowfields::Field(items, f); };
  const int64_t volume = schema::ItemVolume(field(schema::items::HeightFeet)->AsInteger(),
                                            field(schema::items::HeightInches)->AsInteger(),
                                            field(schema::items::LengthFeet)->AsInteger(),
                                            field(schema::items::LengthInches)->AsInteger(),
                                            field(schema::items::WidthFeet)->AsInteger(),
                                            field(schema::items::WidthInches)->AsInteger());
  const int64_t ounces = schema::ItemOunces(field(schema::items::Pounds)->AsInteger(),
                                            field(schema::items::Ounces)->AsInteger());
  const rtl::Currency value = field(schema::items::CurrentValue)->AsCurrency();
  const rtl::Currency paid = field(schema::items::PaidAmount)->AsCurrency();
  const rtl::Currency replacement = field(schema::items::ReplacementValue)->AsCurrency();
  const std::string name = Current(schema::items::ItemName);
  // A view across books takes the row's book here, so that the cross references and totals below
  // are changed for the book that really holds the item.
  if (!IsBookWindow(ViewKind)) BookNo = field(schema::items::Book)->AsInteger();
  {
    // The item's entries, its row and its book's and bookset's totals go
    // together or not at all; a failure reads the list's rows again.
    TRollUpTransaction transaction;
    // A row still being edited is cancelled before the refresh, and a table that is already closed
    // is left alone.
    zdb::TZDBOnExit reread([&] {
      if (!items.Active()) return;
      if (items.State() != db::dsBrowse) items.Cancel();
      items.Refresh();
    });
    // This runs while the item's row still stands, with the volume negated as a change to be taken
    // away.
    ReflectItemUpdate(itemupdate::DeletedFromList, BookNo, static_cast<int32_t>(-volume), name);
    items.Delete();
    --BookItemCount;
    --RowsInView;
    // An item worth 40.00 that cost 30.00 is passed as a count of -1, a value of -40.00 and a paid
    // amount of -30.00.
    ApplyTotalsDelta(BookNo, static_cast<int32_t>(-volume), static_cast<int32_t>(-ounces), -1,
                     -value, -paid, -replacement);
    transaction.Commit();
  }
  // A book window corrects its shown totals from the values read above: 500.00 less an item of
  // 40.00 shows 460.00. The other views leave ItemCount and ItemValue as they are.
  if (IsBookWindow(ViewKind)) {
    ItemCount = BookItemCount;
    ItemValue = ItemValue - value;
    ShowTotals();
  }
  // The lists are refreshed after the transaction's block has ended, so they read the final rows.
  if (MainForm) MainForm->RefreshItemLists();
}

void TItemList::cmdFindClick() {
  if (RowsInView <= 0) {
    Inform(ViewKind == TItemListView::BoxInAllBooks ? "This box is empty." : "This book is empty!");
    return;
  }
  TItemListFind request;
  request.CallerCaption = Caption();
  request.BookNo = BookNo;
  request.EntryNo = EntryNo;
  request.RoomNo = RoomNo;
  request.ViewKind = ViewKind;
  // The comparison at position 0 tests how the caption begins. Only a window titled this way
  // passes its box; otherwise the request keeps its default box fields. Changing that caption text
  // elsewhere would silently drop the box from the search.
  if (Caption().rfind("Items In Box:", 0) == 0) {
    request.BoxName = BoxName;
    request.BoxNo = BoxNo;
  }
  NoteSearchStart();
  // The view is handed over before the search opens, as is the start noted by NoteSearchStart.
  ItemListHandOver.ActiveItemListView = ViewKind;
  ItemEditorPort().FindInItemList(request);
}

void TItemList::cmdPrintClick() {
  if (RowsInView <= 0) {
    Inform("There are no items to print.");
    return;
  }
  TPrintBoxRequest request = BooksetPrintRequest();
  request.ItemName = Current(schema::items::ItemName);
  request.BookName = BookName;
  request.BookNo = BookNo;
  request.FromItemList = IsEntryView(ViewKind);
  request.ViewKind = ViewKind;
  // EntryName and EntryNo serve two cases: the selector's entry in an entry view, or the box in a
  // list over all books. In other views they stay as BooksetPrintRequest set them.
  if (request.FromItemList) {
    request.EntryName = Trim(cbxSelect->Text());
    request.EntryNo = EntryNo;
  } else if (ViewKind == TItemListView::BoxInAllBooks) {
    request.EntryName = BoxName;
    request.EntryNo = BoxNo;
  }
  if (ViewKind == TItemListView::PlaceAndRoom) {
    request.SubEntryName = Trim(cbxRoom->Text());
    request.SubEntryNo = RoomNo;
  }
  ReportPort().PrintBox(request);
}

// The mover is modal, so the lines after it see its finished work. The box's row count is then
// read anew from its list entry (letter X) before the rows are laid out, since the mover may have
// changed it. If that entry is not found, the old count stays.
void TItemList::cmdAddClick() {
  TCategoryItemsRequest request;
  request.MoveMode = TMoveMode::Boxes;
  request.PresetSource = BoxName;
  JobPort().CategoryItems(request);
  zdb::TZDBTable& lists20 = *DataMod->Lists20;
  lists20.SetIndexName(schema::lists::PrimaryIndex);
  if (lists20.LocateKey({CurrentBookset, 0, "X", 0, BoxNo}))
    RowsInView = rowfields::Field(lists20, schema::lists::ItemCount)->AsInteger();
  ItemTable->Refresh();
  if (RowsInView == 1) ItemListHandOver.ItemListRefresh = true;
  LayoutRows();
  // An empty box shows its message in place of the four totals labels.
  if (RowsInView <= 0) {
    ItemTable->Refresh();
    SetEmptyMessage();
    CentreEmptyMessage(false);
    txtEmptyMsg->SetVisible(true);
    for (TLabel* l : {lblTotalItems, txtTotalItems, lblTotalValue, txtTotalValue})
      l->SetVisible(false);
  }
}

// The search goes to the nearest name at or after the letter. When there is none, the last row is
// taken: in a list of Lamp and Vase, K goes to Lamp and Z to Vase. The letter must be upper case,
// because it is compared with UpperName.
void TItemList::TypeAhead(char upper) {
  if (RowsInView <= 0) return;
  zdb::TZDBTable& items = *ItemTable;
  const std::string key(1, upper);
  items.LocateNearestKey(ViewKey(key));
  if (items.Eof() || Current(schema::items::UpperName) < key) items.Last();
  ItemsGridColEnter();
  FocusGrid();
}

// Setting key to 0 marks it as handled, so the focused control does not act on it too. It is done
// before a command runs, as the command may open or close windows. A listed key pressed with
// Shift, Ctrl or Alt returns untouched and does not reach the tests below the switch.
void TItemList::FormKeyDown(uint16_t& key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl);
  const bool plain = shift.Empty();
  auto consume = [&] { key = 0; };
  switch (key) {
    case VK_F3:
    case VK_F7:
    case VK_F8:
    case VK_F9:
    case VK_F11:
      if (!plain) return;
      BeepForMessage();
      return consume();
    case VK_F2:
      if (!plain) return;
      consume();
      sbtnResetClick();
      return FocusGrid();
    case VK_F5:
      if (!plain) return;
      consume();
      return sbtnResetClick();
    case VK_F6:
      if (!plain) return;
      consume();
      return sbtnAllColumnsClick();
    case VK_F12:
      if (!plain) return;
      consume();
      return sbtnViewModeClick();
    case VK_DELETE:
      if (!plain) return;
      consume();
      // With no rows the key is swallowed quietly, whereas the Delete button shows a message.
      if (RowsInView > 0) cmdDeleteClick();
      return;
    case VK_ESCAPE:
      if (!plain) return;
      consume();
      return cmdCloseClick();
    case VK_RETURN:
      // While the selector has the focus, Enter is left to it.
      if (!plain || cbxSelect->Focused()) return;
      consume();
      if (RowsInView > 0) {
        OpenEditor(TEditorMode::Edit, Current(schema::items::ItemName));
      } else {
        BeepForMessage();
        ShowNotice("There are no records to edit!", msgkind::Information);
      }
      return;
    default:
      break;
  }
  // Ctrl together with Alt is left out, since AltGr arrives as that pair on Windows keyboards.
  if (ctrl && !shift.Contains(ssAlt) && (key == 83 || key == 115)) {
    consume();
    return ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
  }
  // Letters and digits only: the codes above the letters are the numeric
  // pad's and the function keys'.
  const bool letterOrDigit = (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
  if (!plain || !letterOrDigit || !ItemsGrid->Focused()) return;
  // The character is copied before consume sets key to 0. Virtual key codes of letters equal their
  // upper-case characters, which is the form TypeAhead needs.
  const char typed = static_cast<char>(key);
  consume();
  TypeAhead(typed);
}

}  // namespace app
