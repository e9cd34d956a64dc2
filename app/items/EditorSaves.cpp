// The item editor's buttons that save or delete: OK (save and close), Add
// (add and stay ready for the next item), Change (save and stay) and
// Delete (delete and show the next item). Each stores the page shown
// first, validates it, runs the editor's own checks (ItemChecks.h), asks
// what the options want asked, and leaves the writing to the item record
// services (ItemSave.h).
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/ItemChecks.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemSave.h"
#include "app/main/BooksetSettings.h"
#include "app/main/BusyCursor.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"

namespace app {

using namespace ui;

namespace {

// Beeps before the box opens, because the box holds the code up until it is answered. Anything but
// Yes, closing the box included, counts as a refusal.
bool Confirmed(const std::string& question) {
  BeepForMessage();
  return MessageDlg(question, mtConfirmation, mbYesNo) == mrYes;
}

// The checks of an addition and its confirmation (the option's), shown on
// the editor; false when the item is not to be added.
bool CheckedAndConfirmed(TEditItem& editor) {
  // The checks come before the question, so the user is never asked to confirm an item that would
  // then be refused. A failed check has already put its message and focus on the editor through
  // ApplyCheck.
  if (!editor.ApplyCheck(CheckAddItem(editor.ItemEditorPage))) return false;
  if (Settings.ConfirmAdditions && !Confirmed("Are you sure you want to add this item?")) {
    editor.SetMessageError();
    editor.txtMessage->SetText(" Item " + rtl::AnsiUpperCase(CurrentItem.ItemName.New) +
                               " was not added.");
    return false;
  }
  return true;
}

}  // namespace

// Shows the refusal that the last validation left in CurrentItem. An ItemErrorField of 0 means no
// field is to blame, and the focus then stays where it is.
void TEditItem::ShowItemMessage() {
  SetMessageError();
  BeepForMessage();
  txtMessage->SetText(CurrentItem.ItemMessage);
  if (CurrentItem.ItemErrorField > 0) FocusErrorField();
}

bool TEditItem::ApplyCheck(const TItemCheck& check) {
  if (check.Passed) return true;
  // ItemErrorField numbers a field within a page, so the page the check names has to be laid out
  // before FocusErrorField runs further down. A check that names no page, or the page already
  // shown, causes no switch.
  if (check.Page != TEditorPage::None && check.Page != ItemEditorPage) {
    LeaveItemPage(ItemEditorPage);
    LayOutPage(check.Page);
  }
  SetMessageError();
  BeepForMessage();
  // An empty ItemMessage leaves the message line as it stands rather than blanking it.
  if (!CurrentItem.ItemMessage.empty()) txtMessage->SetText(CurrentItem.ItemMessage);
  if (check.Focus && CurrentItem.ItemErrorField > 0) FocusErrorField();
  return false;
}

// Handles adding and editing; in any other mode it stores the page and does nothing more. A
// refused check or an unconfirmed question returns before Close, so the editor stays open with the
// entries.
void TEditItem::cmdOkayClick() {
  TBusyCursor busy;
  ClearMessage();
  StoreItemEditorPage();
  TCurrentItem& item = CurrentItem;
  if (ItemEditorShown.ItemEditorMode == TEditorMode::Add) {
    // An untouched new item simply closes the editor, where cmdAddClick reports the same state as
    // an error. ItemSaved is set although nothing was written, so the flag is no proof that a
    // record was stored.
    if (!NewItemHasData()) {
      ItemSaved = true;
      Close();
      return;
    }
    if (!CheckedAndConfirmed(*this)) return;
    AddItem();
    ItemSaved = true;
    Close();
    return;
  }
  if (ItemEditorShown.ItemEditorMode != TEditorMode::Edit) return;
  if (CountItemChanges() == 0) {
    ItemSaved = true;
    Close();
    return;
  }
  if (!ValidateEditorPage(ItemEditorPage)) {
    ShowItemMessage();
    return;
  }
  if (!ApplyCheck(CheckChangeItem())) return;
  if (!ConfirmChange()) return;
  // Taken after the user's edit but before ChangeItem, so a rename alone makes no difference here.
  // The name differs afterwards only when the save has put another item into CurrentItem.
  const std::string before = item.ItemName.New;
  ChangeItem();
  if (item.ItemName.New != before && EditorState.ItemEditorViewKind == TItemListView::BoxInAllBooks)
    ShowItemEditorPage();
  ItemSaved = true;
  Close();
}

// Asks up to two questions, each under its own option, and a No to the first skips the second. The
// refusal text uses the old name, since that is still the stored one.
bool TEditItem::ConfirmChange() {
  TCurrentItem& item = CurrentItem;
  const std::string notChanged =
      " Item " + rtl::AnsiUpperCase(item.ItemName.Old) + " was not changed.";
  if (Settings.ConfirmChanges && !Confirmed("Are you sure you want to change this item?")) {
    SetMessageError();
    txtMessage->SetText(notChanged);
    if (txtItemName->CanFocus()) txtItemName->SetFocus();
    return false;
  }
  // The comparison is exact, so changing only the case, "lamp" to "Lamp", also counts as a new
  // name. On No just the name field goes back to the old text; the other fields on the page are
  // left as typed.
  if (Settings.ConfirmNameChanges && item.ItemName.New != item.ItemName.Old &&
      !Confirmed("Are you sure you want to change the item name?")) {
    SetMessageInfo();
    txtMessage->SetText(notChanged);
    txtItemName->SetText(item.ItemName.Old);
    if (txtItemName->CanFocus()) txtItemName->SetFocus();
    return false;
  }
  return true;
}

void TEditItem::cmdAddClick() {
  ClearMessage();
  StoreItemEditorPage();
  TCurrentItem& item = CurrentItem;
  // Cleared so that the text picked up after AddItem cannot be left over from an earlier refusal.
  item.ItemMessage.clear();
  if (!NewItemHasData()) {
    SetMessageError();
    BeepForMessage();
    txtMessage->SetText(" No entries were made - request ignored");
    return;
  }
  if (!CheckedAndConfirmed(*this)) return;
  AddItem();
  // Copied before PrepareNewItem, which sets the current item up for the next entry; the text is
  // shown only once the new page is in place.
  const std::string added = item.ItemMessage;
  PrepareNewItem();
  // The next item starts on the Item page. From another page that takes a proper leave and a new
  // layout; on the Item page itself a refresh is enough.
  if (ItemEditorPage != TEditorPage::Item) {
    LeaveItemPage(ItemEditorPage);
    LayOutPage(TEditorPage::Item);
  } else {
    ShowItemEditorPage();
  }
  if (edtField1->CanFocus()) edtField1->SetFocus();
  BeepForMessage();
  SetMessageInfo();
  if (!added.empty()) txtMessage->SetText(" " + added);
  if (MainForm) MainForm->RefreshAfterItemSave(SavedItem('A'));
  // Where Enter does not move the focus it presses the default button, so Add takes that role from
  // OK and items can be entered one after another.
  if (!Settings.EnterMovesFocus) {
    cmdOkay->SetDefault(false);
    cmdAdd->SetDefault(true);
  }
}

void TEditItem::cmdChangeClick() {
  TBusyCursor busy;
  ClearMessage();
  StoreItemEditorPage();
  TCurrentItem& item = CurrentItem;
  // Field to focus on the Locate page, worked out at each call from the box list as it then
  // stands: index 2 gives field 4, while index 0 or no selection (-1) gives field 1.
  auto locationField = [this] { return cbxBox->ItemIndex() > 0 ? 4 : 1; };
  // Status Delete is turned away before the changes are even counted; an item with that status is
  // removed through cmdDeleteClick.
  if (ItemStatusOf(item.Status.New) == TItemStatus::Delete) {
    ShowMsgBox("Status of delete invalid for change.", "", msgkind::Warning, msgbuttons::Ok);
    SetMessageError();
    txtMessage->SetText(" Item status of delete is not allowed for change.");
    item.ItemErrorField = ItemEditorPage == TEditorPage::Item ? 10 : 1;
    FocusErrorField();
    return;
  }
  if (CountItemChanges() == 0) {
    SetMessageError();
    txtMessage->SetText(" No changes were made - request ignored");
    BeepForMessage();
    if (ItemEditorPage == TEditorPage::Locate) item.ItemErrorField = locationField();
    // Raised before the focus moves, as in the failed validation below, because a focus change can
    // run the field's handlers at once.
    MessageHeld = true;
    FocusErrorField();
    return;
  }
  // A new name must be free in the whole bookset, not just in the list on view. The search runs on
  // Items, so the row being edited in Items20 keeps its place.
  if (item.ItemName.New != item.ItemName.Old) {
    zdb::TZDBTable& all = *DataMod->Items;
    TDataMod::OpenOnFirstUse(all, schema::items::ByItemAllIndex);
    if (all.LocateKey({CurrentBookset, schema::KeyName(item.ItemName.New)})) {
      ShowMsgBox(item.ItemName.New + " already exists.", "", msgkind::Warning, msgbuttons::Ok);
      SetMessageError();
      txtMessage->SetText(" " + item.ItemName.New + " already exists.");
      if (ItemEditorPage == TEditorPage::Amounts) ApplyPageEditState();
      return;
    }
  }
  if (!ValidateEditorPage(ItemEditorPage)) {
    MessageHeld = true;
    ShowItemMessage();
    SetChangeDefault();
    return;
  }
  if (!ApplyCheck(CheckChangeItem())) return;
  if (!ConfirmChange()) return;
  const std::string before = item.ItemName.New;
  ChangeItem();
  std::string result = " Item Changed.";
  // The count is read after ChangeItem, since the change itself can take the last item out of the
  // list on view. Nothing is then left to show, so the editor closes.
  if (EditorState.EditorListCount <= 0) {
    const TItemListView kind = EditorState.ItemEditorViewKind;
    const std::string line = IsBookWindow(kind)
                                 ? "Book " + ItemEditorShown.CurrentBookName + " is now empty."
                             : kind == TItemListView::BoxInAllBooks
                                 ? "Box " + rtl::AnsiUpperCase(item.BoxName.Old) + " is now empty."
                                 : "There are no more items in the bookset.";
    ShowMsgBox(line, "The Item Detail Window will now close.", msgkind::Information,
               msgbuttons::Ok);
    ItemSaved = true;
    Close();
    return;
  }
  // Same name as before the save: the item is still the one shown, and its saved status becomes
  // the new starting point. If "LAMP" was saved and CurrentItem now holds "RADIO", the item has
  // left the box and the other branch shows its successor.
  if (rtl::AnsiUpperCase(item.ItemName.New) == rtl::AnsiUpperCase(before)) {
    EditorState.StatusWordPending = false;
    EditorState.StatusWordAtLoad = StatusWord;
    EditorState.StatusWordRecorded = true;
    StatusDateText = item.StatusChangeDate.New;
  } else if (EditorState.ItemEditorViewKind == TItemListView::BoxInAllBooks) {
    ShowMsgBox("The item " + rtl::AnsiUpperCase(before) +
                   " removed from box. Next item in box is displayed.",
               "", msgkind::Warning, msgbuttons::Ok);
    ShowItemEditorPage();
    result = " Item Changed. Item removed from box. A different item from box is displayed.";
    if (PictureWindow.ImageWindowOpen) {
      PictureWindow.RequestedImageSubject.Name = ItemEditorShown.CurrentItemName;
      if (MainForm) MainForm->SyncImageWindow();
    }
  }
  txtItemName->SetText(" " + item.ItemName.New);
  txtDescription->SetText(" " + item.Description.New);
  if (item.CategoryName.New != NoSelectionText) txtCategory->SetText(" " + item.CategoryName.New);
  if (ItemEditorPage == TEditorPage::Locate) item.ItemErrorField = locationField();
  if (ItemEditorPage == TEditorPage::Amounts) ApplyPageEditState();
  if (ItemEditorPage == TEditorPage::Value) {
    // The grid shows the schedule as stored.
    RunValueProjection();
    // The projection moves the focus to the grid, or to Cancel on a refusal, so it is brought back
    // to the Change button.
    if (cmdChange->CanFocus()) cmdChange->SetFocus();
  } else {
    FocusErrorField();
  }
  // The result is written last because RunValueProjection clears the message line and puts its own
  // text there.
  SetMessageInfo();
  txtMessage->SetText(result);
  if (Settings.BeepOnChanges) Beep();
  SetChangeDefault();
}

void TEditItem::SetChangeDefault() {
  if (Settings.EnterMovesFocus) return;
  cmdOkay->SetDefault(false);
  cmdChange->SetDefault(true);
}

int16_t TEditItem::ChangesBeforeDeletion() {
  TCurrentItem& item = CurrentItem;
  if (ItemStatusOf(item.Status.New) != TItemStatus::Delete) return CountItemChanges();
  // The status Delete sets the location aside as every status that parts
  // with the item does; that is the deletion asked for, not a change (the
  // delete guard asks for that status): the item counts as loaded there.
  const TCurrentItem asked = item;
  // Works on CurrentItem itself, hence the copy taken above and put back after the count. With
  // only the status set to Delete nothing is left to count; an edited description as well still
  // blocks the deletion.
  RevertStatusAndLocation();
  const int16_t changes = CountItemChanges();
  item = asked;
  return changes;
}

void TEditItem::cmdDeleteClick() {
  ClearMessage();
  StoreItemEditorPage();
  TCurrentItem& item = CurrentItem;
  // Kept in a local because later messages need the deleted item's name after CurrentItem has
  // moved on. They join it straight to the word before, relying on the leading blank that
  // cmdChangeClick, for one, writes into this field.
  const std::string name = rtl::AnsiUpperCase(txtItemName->Text());
  if (item.Hold.New) {
    ShowMsgBox("Item is on hold - cannot be deleted.", "", msgkind::Warning, msgbuttons::Ok);
    return;
  }
  if (ChangesBeforeDeletion() > 0) {
    ShowMsgBox("Changes have been made - delete of item not allowed.", "", msgkind::Warning,
               msgbuttons::Ok);
    return;
  }
  // Tests the claim as loaded, not as edited on the page; an item on an open claim may go.
  if (item.Claim.Old > 0 && ClaimStatusOf(item.ClaimStatus) != TClaimStatus::Open) {
    ShowMsgBox("Item cannot be deleted unless claim is reopened.", "", msgkind::Warning,
               msgbuttons::Ok);
    SetMessageError();
    txtMessage->SetText(" Item is assigned to a FILED or PAID CLAIM,  and cannot be deleted.");
    return;
  }
  // Reads the status on the page, so choosing Delete there is enough without saving it first;
  // ChangesBeforeDeletion has already left that choice out of its count.
  if (Settings.DeleteGuardOn && ItemStatusOf(item.Status.New) != TItemStatus::Delete) {
    ShowMsgBox("DELETE GUARD ON - delete of item not allowed.", "", msgkind::Warning,
               msgbuttons::Ok);
    SetMessageError();
    txtMessage->SetText(" DELETE GUARD requires status of DELETE for deletion to occur.");
    return;
  }
  // No is the default answer, so a stray Enter does not delete.
  if (Settings.ConfirmDeletions) {
    BeepForMessage();
    if (ShowMsgBox("Are you sure you want to delete the item" + name + "?", "", msgkind::Question,
                   msgbuttons::YesNoDefaultNo) != msganswer::Yes) {
      SetMessageError();
      txtMessage->SetText(" Item" + name + " was not deleted.");
      return;
    }
  }
  if (MainForm) MainForm->Repaint();
  DeleteItem();
  SetMessageInfo();
  txtMessage->SetText(" Item:" + name + " was successfully deleted.");
  if (PictureWindow.ImageWindowOpen) {
    // The picture window is emptied first, so it does not keep the deleted item's picture if no
    // item follows; the next item's name is set further down.
    PictureWindow.RequestedImageSubject.Name.clear();
    if (MainForm) MainForm->SyncImageWindow();
  }
  if (EditorState.EditorListCount > 0) {
    zdb::TZDBTable& row = *DataMod->Items20;
    row.Edit();
    // The load has to come before the name is copied and the page shown, as both take the new item
    // from CurrentItem.
    LoadCurrentItem();
    ItemEditorShown.CurrentItemName = item.ItemName.Old;
    if (ItemEditorPage != TEditorPage::Item) UpdateStatusWord();
    ShowItemEditorPage();
    if (PictureWindow.ImageWindowOpen) {
      PictureWindow.RequestedImageSubject.Name = ItemEditorShown.CurrentItemName;
      if (MainForm) MainForm->SyncImageWindow();
    }
    return;
  }
  ShowMsgBox("Book " + ItemEditorShown.CurrentBookName + " is now empty", "", msgkind::Information,
             msgbuttons::Ok);
  ItemSaved = true;
  Close();
}

}  // namespace app
