/*
 * Runs the small dialog that adds or edits a zone or condition, and carries a zone's new name into
 * the items that hold it. Showing the form records the name and description already in its edits
 * as the saved state. OK trims and validates the input, asks the confirmations the settings call
 * for, and then takes the add or the change path. Both write through TSimpleListRecords and add a
 * journal line only after the write succeeded, so that the list browser can follow.
 */
#include "app/lists/NewList.h"

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/lists/ListJournal.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/ui/Dialogs.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"

namespace app {

using namespace ui;

namespace {

const TItemNameLink kItemsZone = {
    TListType::Zone, schema::items::Zone, schema::items::ZoneName, "0076", "0082", "ZONE"};

}  // namespace

void RenameZoneInItems(int32_t zone, std::string_view newName) {
  RenameEntryInItems(kItemsZone, zone, newName);
}

// Items hold the zone's name as well as its number, so a rename has to reach them too. Names are
// compared as keys, so an edit of the description alone leaves the items untouched.
void TSimpleListRecords::PropagateChange(const TListEntry& before, const TListEntry& after) {
  if (Letter() == TListType::Zone && schema::KeyName(before.Name) != schema::KeyName(after.Name))
    RenameZoneInItems(after.Number, after.Name);
}

TfrmNewList::TfrmNewList(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // Lets the form see Enter before the focused edit does, which FormKeyDown relies on.
  SetKeyPreview(true);
  SetClientWidth(372);
  SetClientHeight(150);
  lblName = parts::Label(this, this, "&Name", 16, 12);
  txtName = parts::Put<TEdit>(this, this, 16, 28, 200, 23);
  txtName->SetMaxLength(22);
  lblName->SetFocusControl(txtName);
  lblDescription = parts::Label(this, this, "&Description", 16, 58);
  txtDescription = parts::Put<TEdit>(this, this, 16, 74, 340, 23);
  txtDescription->SetMaxLength(38);
  lblDescription->SetFocusControl(txtDescription);
  cmdOkay = parts::Button(this, this, TBitBtnKind::bkOK, "O&K", 56, 112);
  // Clicking OK must not end the dialog by itself: cmdOkayClick may refuse the input and keep the
  // form open, and calls Close when it is through.
  cmdOkay->SetModalResult(mrNone);
  cmdOkay->SetDefault(true);
  cmdCancel = parts::Button(this, this, TBitBtnKind::bkCancel, "&Cancel", 142, 112);
  cmdCancel->SetCancel(true);
  cmdHelp = parts::Button(this, this, TBitBtnKind::bkHelp, "&Help", 228, 112);
  cmdOkay->OnClick = [this](TObject*) { cmdOkayClick(); };
  cmdHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  OnShow = [this](TObject*) { FormShow(); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) { FormKeyDown(key); };
}

// Any letter other than Zone is worded as a condition, here and in LowerWord.
const char* TfrmNewList::TypeWord() const {
  return ListLetter == TListType::Zone ? "Zone" : "Condition";
}
const char* TfrmNewList::LowerWord() const {
  return ListLetter == TListType::Zone ? "zone" : "condition";
}

// ListLetter, EditorMode and, for an edit, both texts must be set before the form is shown,
// because the caption, help topic and saved values are taken from them here.
void TfrmNewList::FormShow() {
  TDataMod::OpenOnFirstUse(*DataMod->Cross, schema::cross::PrimaryIndex);
  TDataMod::OpenOnFirstUse(*DataMod->Items, schema::items::PrimaryIndex);
  // A default button would take Enter for itself, and the focus would not move from field to
  // field.
  if (Settings.EnterMovesFocus) cmdOkay->SetDefault(false);
  ShownEntryName.clear();
  const bool zone = ListLetter == TListType::Zone;
  if (EditorMode == TListEditorMode::Edit) {
    ShownEntryName = std::string(txtName->Text());
    // The entry is later looked up under this name, since the edit may hold a different one by
    // then.
    savedName_ = ShownEntryName;
    savedDescription_ = std::string(txtDescription->Text());
    SetCaption(std::string(" Edit ") + TypeWord());
    txtName->SetAutoSelect(false);
    SetHelpContext(zone ? 693 : 622);
  } else {
    SetCaption(std::string(" New ") + TypeWord());
    SetHelpContext(zone ? 691 : 621);
  }
  txtName->SetFocus();
}

void TfrmNewList::FormKeyDown(uint16_t& key) {
  if (key != VK_RETURN || !Settings.EnterMovesFocus) return;
  if (ActiveControl() == txtName) {
    txtDescription->SetFocus();
    // Zeroing the key marks Enter as handled. With the focus on a button it is left alone, so
    // Enter still presses OK.
    key = 0;
  } else if (ActiveControl() == txtDescription) {
    cmdOkay->SetFocus();
    key = 0;
  }
}

// Checks run from general to specific and stop at the first failure, with one message each. The
// test for empty must come first, as the next one reads name[0]. "Attic (2)" passes, "2nd floor"
// fails on its first character and "Attic/2" on the slash.
bool TfrmNewList::ValidateSimpleListName(std::string_view typed) const {
  const std::string name(Trim(typed));
  if (name.empty()) {
    Warn("Please enter the name.");
    return false;
  }
  if (!IsAsciiLetter(name[0])) {
    Warn("First character is invalid.");
    return false;
  }
  if (IsOnlyZs(name)) {
    Warn(std::string("The ") + TypeWord() + " name cannot consist of only lowercase 'z'.");
    return false;
  }
  for (char c : name)
    if (!(IsAsciiLetterOrDigit(c) || c == ' ' || c == '(' || c == ')' || c == '-')) {
      Warn("Special characters not valid for name.");
      return false;
    }
  return true;
}

void TfrmNewList::cmdOkayClick() {
  parts::TrimText(txtName);
  parts::TrimText(txtDescription);
  const std::string name(txtName->Text());
  const std::string description(txtDescription->Text());
  const std::string key = schema::KeyName(name);
  const std::string savedKey = schema::KeyName(savedName_);
  if (EditorMode == TListEditorMode::Edit && key == savedKey &&
      schema::KeyName(description) == schema::KeyName(savedDescription_))
    Warn("No changes were made!");
  if (!ValidateSimpleListName(name)) {
    txtName->SetFocus();
    return;
  }
  // An item open in the item editor, unless it is being added, still carries the old zone name.
  // Renaming that zone now would change the item underneath the editor, so the rename is refused;
  // editing only the description is allowed.
  if (ListLetter == TListType::Zone && EditorMode == TListEditorMode::Edit && key != savedKey &&
      ItemEditorShown.ItemEditorOpen && ItemEditorShown.ItemEditorMode != TEditorMode::Add &&
      schema::KeyName(CurrentItem.ZoneName.Old) == savedKey) {
    ShowMsgBox("Item assigned to this zone is locked by the ITEM DETAIL window.",
               "Zone name cannot be changed at this time.", msgkind::Warning, msgbuttons::Ok);
    return;
  }
  if (EditorMode == TListEditorMode::Add) {
    if (ListEntryNameTaken(ListLetter, 0, name)) {
      Warn(std::string(TypeWord()) + " already exists!");
      return;
    }
    if (Settings.ConfirmAdditions) {
      BeepForMessage();
      if (MessageDlg(std::string("Are you sure you want to add this ") + LowerWord() + "?",
                     mtConfirmation, mbYesNo) != mrYes) {
        ShowMessage(std::string(TypeWord()) + " " + key + " was not added");
        txtName->SetFocus();
        return;
      }
    }
    AddEntry();
  } else {
    // The entry may have gone since the form was shown, so it is looked for again under its saved
    // name before any question is asked.
    if (!ListEntryNameTaken(ListLetter, 0, savedName_)) {
      BeepForMessage();
      MessageDlg(std::string(TypeWord()) + " to edit not found!", mtWarning, {mbOK});
      return;
    }
    const std::string notChanged = std::string(TypeWord()) + " " + savedKey + " was not changed";
    if (Settings.ConfirmChanges) {
      BeepForMessage();
      if (MessageDlg(std::string("Are you sure you want to change this ") + LowerWord() + "?",
                     mtConfirmation, mbYesNo) != mrYes) {
        ShowMessage(notChanged);
        txtName->SetFocus();
        return;
      }
    }
    // This compares the exact text, not the keys, so a respelling that leaves the key alone is
    // asked about as well. Declining restores the old name but keeps the typed description.
    if (Settings.ConfirmNameChanges && name != savedName_) {
      BeepForMessage();
      if (MessageDlg(std::string("Are you sure you want to change the ") + LowerWord() + " name?",
                     mtConfirmation, mbYesNo) != mrYes) {
        ShowMessage(notChanged);
        txtName->SetText(savedName_);
        txtName->SetFocus();
        return;
      }
    }
    ChangeEntry();
  }
  Close();
}

bool TfrmNewList::AddEntry() {
  if (!FindBooksetRecord(BooksetNo, "")) {
    Warn("Bookset not found [60]");
    return false;
  }
  TSimpleListRecords records(ListLetter);
  TListEntry entry;
  entry.Name = std::string(txtName->Text());
  entry.Description = std::string(txtDescription->Text());
  // Nothing of a failed addition stays in the file; the box says which
  // write failed.
  const char* failed = nullptr;
  // Declared outside the try block because `failed` may point into this string, which must live
  // until the message is shown.
  std::string setupFailed = std::string("Setup of new ") + TypeWord() + " failed!";
  try {
    records.Add(entry);
  } catch (const ETerminate&) {
    throw;
  } catch (const EListCountersFailed&) {
    failed = "Update of System table failed!";
  } catch (const db::EDatabaseError&) {
    failed = setupFailed.c_str();
  } catch (...) {
    failed = "Fatal Error on SetupRecord.";
  }
  if (failed) {
    BeepForMessage();
    MessageDlg(failed, mtWarning, {mbOK});
    return false;
  }
  AppendJournalLine(JournalAddLine(entry.Name, entry.Description));
  if (Settings.BeepOnAdditions) MessageBeep(0);
  return true;
}

bool TfrmNewList::ChangeEntry() {
  TSimpleListRecords records(ListLetter);
  LocateListEntry(*DataMod->Lists, ListLetter, 0, savedName_);
  // Reads the row that the locate call has just found, so the order matters. Starting `after` as a
  // copy keeps the entry's number and its other fields; only name and description are replaced.
  const TListEntry before = ReadListEntry(*DataMod->Lists);
  TListEntry after = before;
  after.Name = std::string(txtName->Text());
  after.Description = std::string(txtDescription->Text());
  const bool renamed = schema::KeyName(before.Name) != schema::KeyName(after.Name);
  const bool described = before.Description != after.Description;
  try {
    records.Change(before, after);
  } catch (const ETerminate&) {
    throw;
  } catch (const rtl::Exception&) {
    BeepForMessage();
    MessageDlg("Edit of strType failed!", mtWarning, {mbOK});
    return false;
  }
  // A rename line carries the description too, so one line covers an edit that changes both.
  if (renamed)
    AppendJournalLine(JournalRenameLine(before.Name, after.Name, after.Description));
  else if (described)
    AppendJournalLine(JournalChangeLine(after.Name, after.Description));
  if (renamed || described) {
    // Item lists can show the zone name, so they are refreshed after a zone rename; a new
    // description does not touch the items.
    if (renamed && ListLetter == TListType::Zone) RollUpWindows().RefreshItemLists();
    if (Settings.BeepOnChanges) MessageBeep(0);
  }
  return true;
}

}  // namespace app
