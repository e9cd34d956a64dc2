/*
 * Edits the rooms of one place and keeps the data that depends on them in step. The form fills the
 * record service in PrepareSave; the service then writes the room's row, adjusts the place's room
 * count and passes a new name on to the items. A missing place row does not stop the save: the
 * service keeps a warning, which the form shows once the names are updated. The size fields, usage
 * and totals come from TSizedListEditor, which this form lays out and whose checks it calls when a
 * room is changed.
 */
#include "app/lists/Room.h"

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/EditorListSync.h"
#include "app/lists/Entity.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/ui/Dialogs.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;

namespace {

namespace lists = schema::lists;

// The unit's values, kept for the run.
TListEditorUnit roomUnit;
// Each room window gets this one unit by reference, so what one window leaves in it the next one
// finds, until the hook puts back the defaults.
const TStateReset kUnitReset([] { roomUnit = {}; });

const TItemNameLink kItemsRoom = {
    TListType::Room, schema::items::Room, schema::items::RoomName, "0074", "0075", "ROOM"};

// Begins with the standard texts and replaces what differs for rooms. A text not assigned here
// keeps its standard wording, so the overrides must follow the first line.
TListEditorTexts MakeTexts() {
  TListEditorTexts t = StandardEditorTexts(TListType::Room, "room", "Room", "rooms", 3);
  t.HelpNew = 671;
  t.HelpEdit = 672;
  t.HelpDelete = 673;
  t.HelpDataLoss = 834;
  // Centred on the desktop; its fonts stay as they are.
  t.FixedPosition = false;
  t.SwitchesFonts = false;
  t.HidesMovesInAdd = false;
  t.RenameTestsUpperCase = true;
  // Letters, digits, blanks and #$%&'()*-/@; the first fault ends the check.
  t.NameFaultsInOrder = true;
  t.OtherAllowed = kNameCharacters;
  t.NameLabel = "&Room";
  t.NameLabelView = "Room:";
  t.EnterNameLine = " Please enter the room name.";
  t.OnlyZsBox = "The room name cannot consist of only lowercase 'z's.";
  t.OnlyZsLine = " Please enter a valid name for the new room.";
  t.TooShortBox = "Item name entered is invalid.";
  t.TooShortSecond = "At least three characters are required.";
  t.TooShortLine = " The room name is invalid - minimum length required is 3 characters.";
  t.FirstCharLine = " First character must be a alpha letter.";
  t.SpecialLine = " Special characters not valid for name";
  t.ExistsBox = "Room already exists.";
  t.ExistsLine = " Room already exists...";
  t.MaximumBox = "Maximum limit has been reached. Additional rooms are not allowed.";
  // Clearing takes away the standard wording; merely leaving these lines out would keep it.
  t.MaximumCountCheck.clear();
  t.MaximumCountNew.clear();
  t.MaximumLine = " Add failed - number of rooms at maximum.";
  t.BooksetMissingBox = "ERROR: Bookset record not found [61]";
  t.BooksetMissingLine = " Add failed - Bookset record not found [61]";
  t.BooksetNotFoundBox = "ERROR: Bookset not found [77]";
  t.AddFailedBox = "Add of new room failed!";
  t.ChangeFailedBox = "Edit of {name} failed!";
  t.LockedLine = " Room locked by ITEM DETAIL window.";
  t.FirstShownLine = " First room already displayed.";
  t.LastShownLine = " Last room already displayed.";
  t.FirstNotFoundBox = "ERROR: First room record not found [113]";
  t.FirstNotFoundLine = " ERROR: First room record not found.";
  t.DeleteChangedLine = " Changes have been made but not applied - delete not allowed.";
  t.DeletedLine = " Delete of {name} successful.";
  t.NoneLeftBox = " There are no more rooms to edit.";
  t.NoChangesBox.clear();
  t.NoChangesBeeps = true;
  t.DoneBeeps = false;
  t.LookUpMissingId = "0039";
  return t;
}

}  // namespace

const TListEditorTexts& RoomEditorTexts() {
  // Built on the first call and then kept, so the reference stays good for the whole run. The form
  // takes its texts by value and has its own copy.
  static const TListEditorTexts texts = MakeTexts();
  return texts;
}

// ---- The rows.

void RenameRoomInItems(int32_t place, int32_t room, std::string_view newName) {
  RenameEntryInItems(kItemsRoom, room, newName, place);
}

void TRoomRecords::WriteOwnFields(zdb::TZDBTable& row, const TListEntry& entry) {
  // The place's number is stored in a field of its own as well. Sized must have been filled before
  // the save, since the entry does not carry the size.
  rowfields::SetInt(row, lists::RoomPlace, entry.Parent);
  WriteSizedFields(row, Sized);
}

// Adds delta to the place's room count: with 4 rooms, a delta of 1 gives 5 and -1 gives 3. Both
// texts are cleared first, so that a warning from an earlier save is not shown again after one
// that succeeds.
void TRoomRecords::CountRoomInPlace(int32_t place, int32_t delta) {
  PlaceProblem.clear();
  PlaceProblem2.clear();
  // The room's own cursor stands on the room.
  zdb::TZDBTable& places = *DataMod->Lists30;
  TDataMod::OpenOnFirstUse(places, lists::PrimaryIndex);
  places.SetIndexName(lists::PrimaryIndex);
  // The place is looked up by number in the bookset-level rows, the same level the 0 selects in
  // the other lookups.
  if (!places.LocateKey({CurrentBookset, 0, "P", 0, place})) {
    PlaceProblem = delta > 0 ? "Place for room not found [147]" : "Place for room not found [146]";
    PlaceProblem2 =
        delta > 0 ? "Number of rooms not incremented." : "Number of rooms not decremented.";
    // Returning here leaves the addition or deletion of the room in force; only the count stays
    // behind.
    return;
  }
  // The count changes only between Edit and Post; without Post the new value would not be stored.
  places.Edit();
  rowfields::AddInt(places, lists::RoomCount, delta);
  places.Post();
}

void TRoomRecords::AddOwnRows(const TListEntry& entry) {
  CountRoomInPlace(entry.Parent, 1);
}

void TRoomRecords::PropagateChange(const TListEntry& before, const TListEntry& after) {
  // Every spelling reaches the items (the per-book copies have it already).
  if (before.Name != after.Name) RenameRoomInItems(after.Parent, after.Number, after.Name);
}

// The snapshots are taken by place and room number together, as rooms are filed under their place.
// The count goes down by the same step AddOwnRows went up.
void TRoomRecords::DeleteOwnRows(const TListEntry& entry) {
  DeleteEntrySnapshots(TListType::Room, entry.Parent, entry.Number);
  CountRoomInPlace(entry.Parent, -1);
}

// ---- The form.

TfrmRoom::TfrmRoom(TComponent* owner)
    : TSizedListEditor(owner, RoomEditorTexts(), roomUnit, records_, RoomSizeRules()),
      PlaceNo(ListParent) {
  SetCaption("ROOM");
  SetPosition(poScreenCenter);
  LayOutTop();
  // A second name for the base's control, not a second control; a change through either is seen
  // through both.
  edtRoom = edtName;

  lblPlace = parts::Label(this, this, "Place", 16, 111);
  txtPlaceName = parts::Put<TEdit>(this, this, 64, 108, 296, 23);
  txtPlaceName->SetReadOnly(true);
  txtPlaceName->SetTabStop(false);
  txtPlaceName->SetColor(clBtnFace);
  sbtnPlaceLook = parts::Put<TSpeedButton>(this, this, 364, 108, 23, 23);
  sbtnPlaceLook->SetCaption("...");
  sbtnPlaceLook->SetHint("View Place");
  sbtnPlaceLook->SetShowHint(true);
  sbtnPlaceLook->OnClick = [this](TObject*) { PlaceLookClick(); };

  // The groups start at 140 and end at 140 + 82 + 112 = 334, which is where the button rows
  // continue.
  const int bottom = BuildSizeGroups(140, DataMod->dsLists, true);
  edtHeightFeet = edtFeet[0];
  edtHeight_Inches = edtInches[0];
  edtLengthFeet = edtFeet[1];
  edtLength_Inches = edtInches[1];
  edtWidthFeet = edtFeet[2];
  edtWidth_Inches = edtInches[2];

  LayOutButtons(bottom);
  cmdNext->SetCaption("&Next");
  cmdPrev->SetCaption("&Prev");

  // The handler the base installed is kept and called from the new one; assigning without this
  // would lose the family's own start-up.
  const TNotifyEvent familyShow = OnShow;
  OnShow = [this, familyShow](TObject* sender) {
    // The name has to be known before the family's handler runs, because ShowOwnFields copies
    // PlaceName into the window. A name given by the caller is not looked up again.
    if (PlaceName.empty()) PlaceName = ListEntryName(TListType::Place, PlaceNo);
    txtPlaceName->SetText(PlaceName);
    familyShow(sender);
    // The family's handler may already have hidden the window or set a result, and then there is
    // nothing left to adjust.
    if (Visible() && ModalResult() == mrNone) FormShown();
  };
}

void TfrmRoom::FormShown() {
  if (Viewing()) {
    SetHelpContext(676);
    lblPlace->SetCaption("Place:");
  }
  // The lower bound of 0 keeps the top left corner on the screen when the window is larger than
  // it: a height of 800 on a screen of 768 would give -16.
  SetLeft(std::max(0, (Screen->Width() - Width()) / 2));
  SetTop(std::max(0, (Screen->Height() - Height()) / 2));
}

void TfrmRoom::ShowOwnFields() {
  txtPlaceName->SetText(PlaceName);
  TSizedListEditor::ShowOwnFields();
}

std::vector<TWinControl*> TfrmRoom::EnterChain() const {
  // OwnKeyDown of the base moves from each control to the next one in this list. Okay comes last,
  // so Enter on it is left to the button.
  return {edtRoom,    edtDescription, edtFeet[0], edtInches[0], edtFeet[1], edtInches[1],
          edtFeet[2], edtInches[2],   ckbFull,    ckbLimitOn,   cmdOkay};
}

// Prev and Next leave the name alone: the description is what one steps to
// rooms to read or change.
void TfrmRoom::FocusFieldAfterStep() {
  edtDescription->SetFocus();
}

// ---- Checks.

bool TfrmRoom::CheckChangedName() {
  // The family's name checks go first, then the size. The two size checks return true when they
  // have refused, the opposite of this method.
  if (!TListEditor::CheckChangedName()) return false;
  if (CheckEntryInches() || CheckSizeEntered()) return false;
  const std::string savedKey = schema::KeyName(Entry().Name);
  // Refuses a new name only while the item editor holds a saved item of this very room. The place
  // is compared too, because names are unique only within a place: an open item in another place's
  // "Closet" does not block this one. A new spelling with the same key passes.
  if (schema::KeyName(edtRoom->Text()) != savedKey && ItemEditorShown.ItemEditorOpen &&
      ItemEditorShown.ItemEditorMode != TEditorMode::Add &&
      schema::KeyName(PlaceName) == schema::KeyName(CurrentItem.PlaceName.Old) &&
      schema::KeyName(CurrentItem.RoomName.Old) == savedKey) {
    Warn("Item assigned to this room is locked by the ITEM DETAIL window.",
         "Room name cannot be changed at this time.");
    Say(Texts().LockedLine);
    return false;
  }
  return true;
}

void TfrmRoom::RefuseDeletion(TEntryUse use, const TListEntry& entry) {
  // Shows the reason twice: in a box, and in the message line with a leading blank.
  auto refuse = [this](const std::string& text) {
    Warn(text);
    SayError(" " + text);
  };
  const std::string key = schema::KeyName(entry.Name);
  switch (use) {
    case TEntryUse::Totals:
      return refuse("Room amounts greater than zero - delete not allowed.");
    case TEntryUse::Referenced:
      return refuse(" " + key + " is in use - deletion not allowed");
    default:
      return refuse(" " + key + " is in use - deletion not allowed.");
  }
}

// ---- Saving.

void TfrmRoom::PrepareSave(TListEntry& entry) {
  // The record service writes from its own Sized, so the values on the screen must be handed over
  // before the row is saved. The parent ties the room to the caller's place.
  records_.Sized = ShownSized();
  entry.Parent = PlaceNo;
}

void TfrmRoom::ShowPlaceProblem() {
  // An empty text means the count was updated. This has to follow the save, which sets or clears
  // the text.
  if (!records_.PlaceProblem.empty()) Warn(records_.PlaceProblem, records_.PlaceProblem2);
}

std::string TfrmRoom::RefreshedLetters(bool adding) const {
  return adding ? "PR" : "PRX";
}

void TfrmRoom::NamesAdded(const TListEntry& entry) {
  ShowPlaceProblem();
  // Rooms have no name cache; the item editor's room list takes it.
  if (ItemEditorShown.ItemEditorOpen) AddEditorListEntry(entry.Name, TNameCacheKind::Room);
}

void TfrmRoom::NamesChanged(const TListEntry& before, const TListEntry& after) {
  // A new description alone still refreshes the item lists, but the open item editor is told only
  // of a new name. The place's count is untouched by a change, so no warning is looked for here.
  if (before.Name == after.Name && before.Description == after.Description) return;
  RollUpWindows().RefreshItemLists();
  if (ItemEditorShown.ItemEditorOpen && before.Name != after.Name)
    RenameEditorListEntry(before.Name, after.Name, TNameCacheKind::Room);
}

void TfrmRoom::NamesDeleted(const TListEntry& entry) {
  ShowPlaceProblem();
  if (ItemEditorShown.ItemEditorOpen) RemoveEditorListEntry(entry.Name, TNameCacheKind::Room);
}

// ---- Keys and the place.

bool TfrmRoom::OwnKeyDown(uint16_t& key, TShiftState shift) {
  // F7 must be tested before the range below, which includes it. It is reported as handled, yet
  // the key keeps its value.
  if (key == VK_F7) return true;
  // VK_F2 + 10 is F12, so F2 to F12 apart from F7 only beep. Setting the key to 0 stops further
  // handling.
  if (key >= VK_F2 && key <= VK_F2 + 10) {
    MessageBeep(0);
    key = 0;
    return true;
  }
  // Alt+H is handled for both letter cases and uses the current help context, which FormShown
  // changes when viewing.
  if ((key == 'H' || key == 'h') && shift.Contains(ssAlt)) {
    key = 0;
    Application->HelpContext(HelpContext());
    return true;
  }
  // What is left, Enter above all, goes to the base, which steps through EnterChain.
  return TSizedListEditor::OwnKeyDown(key, shift);
}

void TfrmRoom::PlaceLookClick() {
  ClearMessage();
  TfrmEntity place(this, TListType::Place);
  // The mode and the name must be set before ShowModal, since they tell the window what to show.
  // It is a local object and is gone once the user closes it.
  place.EditorMode = TListEditorMode::LookUp;
  place.txtName->SetText(PlaceName);
  place.ShowModal();
}

}  // namespace app
