/*
 * Edits a box of the bookset: its name, its sizes and its location, which is a place with a room
 * and a zone below it. The three lists hang together, so a new place reloads the rooms, and zones
 * are offered only once a room is chosen. On a save the window hands the chosen location to its
 * record object, which writes it to the row, has the box relocated and keeps what that touched.
 * The window then uses this result to decide what else to refresh. The size fields and the general
 * flow of the editor come from the base classes.
 */
#include "app/lists/Box.h"

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/lists/Entity.h"
#include "app/lists/Room.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ItemSearchContext.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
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
TListEditorUnit boxUnit;
// boxUnit is handed to each box editor's base class, so its values outlive the window; a state
// reset empties it.
const TStateReset kUnitReset([] { boxUnit = {}; });

std::string TextOf(const TComboBox* list) {
  return list->ItemIndex() > 0 ? std::string(list->Text()) : std::string();
}

TListEditorTexts MakeTexts() {
  TListEditorTexts t = StandardEditorTexts(TListType::Box, "box", "Box", "boxes", 3);
  t.HelpNew = 601;
  t.HelpEdit = 604;
  t.HelpDelete = 605;
  t.HelpDataLoss = 827;
  t.SwitchesFonts = true;
  t.HidesMovesInAdd = false;
  // A rename in another letter case is no clash with the box itself.
  t.RenameTestsUpperCase = true;
  t.NameLabel = "&Box:";
  t.NameLabelView = "Box:";
  t.DescriptionLabel = "De&scription:";
  t.OnlyZsBox = "A box name cannot consist of only lowercase 'z's.";
  t.OnlyZsLine = " Please enter a valid name for the new box.";
  t.EnterNameLine = " Please enter the box name.";
  t.FirstCharLine = " First character must be a alpha letter.";
  t.TooShortLine = " BOX name is invalid - min. length required is 3 characters.";
  t.MaximumBox = "Maximum limit for boxes has been reached. Additional boxes are not allowed.";
  t.MaximumBoxNew = "Maximum limit for boxes has been reached. Additional boxes are not allowed";
  t.MaximumCountCheck.clear();
  t.MaximumCountNew.clear();
  t.MaximumLine = " Add failed - number of boxes at maximum.";
  t.BooksetMissingBox = "ERROR: Bookset record not found [20]";
  t.BooksetMissingLine = "Add failed - Bookset record not found [02]";
  t.BooksetNotFoundBox = "ERROR: Bookset not found [75]";
  t.AddedLine = "{NAME} added successfully.";
  t.NotAddedLine = "{NAME} was not added.";
  t.NotAddedLineOk = " Box {NAME} was not added.";
  t.NotChangedLine = "{NAME} was not changed.";
  t.NotFoundLine = "{NAME} not found!";
  t.LockedLine = " Box is locked by Item Detail Window.";
  t.FirstShownLine = "First box already displayed.";
  t.NoneLeftBox = "There are no more boxes to edit.";
  t.DoneBeeps = false;
  return t;
}

}  // namespace

const TListEditorTexts& BoxEditorTexts() {
  static const TListEditorTexts texts = MakeTexts();
  return texts;
}

// ---- The rows.

void TBoxRecords::WriteOwnFields(zdb::TZDBTable& row, const TListEntry&) {
  // A change edits the stored box: where it stood and what it holds are
  // read before its new location is written.
  if (row.State() == db::dsEdit) {
    // PropagateChange needs both to move the box away from where it stood. Read after the writes
    // below, the row would show the new location as the old one, and no move would be seen.
    Shown = BoxLocationOf(row);
    contents_ = BoxContentsOf(row);
  }
  rowfields::SetInt(row, lists::BoxPlace, Location.Place);
  rowfields::SetInt(row, lists::BoxRoom, Location.Room);
  rowfields::SetInt(row, lists::BoxZone, Location.Zone);
  WriteSizedFields(row, Sized);
}

void TBoxRecords::AddOwnRows(const TListEntry&) {
  // The new box counts in its place and room (its zone stays as it is).
  TakeToday();
  const TBoxContents empty;
  if (Location.Place > 0) PutBoxIntoLocation(TListType::Place, 0, Location.Place, empty);
  // A room belongs to a place, so it is addressed by both numbers, while a place has 0 in the
  // parent's position.
  if (Location.Room > 0) PutBoxIntoLocation(TListType::Room, Location.Place, Location.Room, empty);
}

void TBoxRecords::PropagateChange(const TListEntry& before, const TListEntry& after) {
  // The names are compared as keys, not as typed, to decide whether this counts as a rename. Moved
  // keeps the outcome for RefreshedLetters and NamesChanged, which need it set first.
  Moved = RelocateBox(after.Number, Shown, Location,
                      schema::KeyName(before.Name) != schema::KeyName(after.Name), contents_);
}

void TBoxRecords::DeleteOwnRows(const TListEntry& entry) {
  // Starts empty, so that letters of an earlier deletion do not linger. A box taken out of both a
  // place and a room ends with "PR".
  deleteTouched_.clear();
  DeleteEntrySnapshots(TListType::Box, 0, entry.Number);
  // The location is read from the box's own row, so that row must still be there; without it no
  // counts are taken back.
  if (!LocateListEntry(Cursor(), TListType::Box, 0, entry.Name)) return;
  const TBoxLocation at = BoxLocationOf(Cursor());
  TakeToday();
  // Empty contents are enough here, as a box that still has totals is refused through
  // RefuseDeletion.
  const TBoxContents empty;
  if (at.Place > 0 && TakeBoxOutOfLocation(TListType::Place, 0, at.Place, empty))
    deleteTouched_ += "P";
  if (at.Room > 0 && TakeBoxOutOfLocation(TListType::Room, at.Place, at.Room, empty))
    deleteTouched_ += "R";
}

// ---- The form.

TfrmBox::TfrmBox(TComponent* owner)
    : TSizedListEditor(owner, BoxEditorTexts(), boxUnit, records_, BoxSizeRules()) {
  SetCaption("BOX");
  LayOutTop();
  txtBox = edtName;
  txtDescription = edtDescription;

  gbxLocation = parts::Put<TGroupBox>(this, this, 16, 106, 568, 104);
  gbxLocation->SetCaption(" Location ");
  auto row = [this](const char* caption, int top, TLabel*& label, TComboBox*& list,
                    TSpeedButton*& none) {
    label = parts::Label(this, gbxLocation, caption, 10, top + 3);
    list = parts::Put<TComboBox>(this, gbxLocation, 70, top, 260, 23);
    list->SetStyle(csDropDownList);
    list->SetDropDownCount(12);
    label->SetFocusControl(list);
    none = parts::Put<TSpeedButton>(this, gbxLocation, 334, top, 23, 23);
    none->SetCaption("x");
    none->SetHint("None");
    none->SetShowHint(true);
  };
  row("P&lace:", 20, lblPlace, cbxPlace, cmdPlaceNone);
  row("&Room:", 48, lblRoom, cbxRoom, cmdRoomNone);
  row("&Zone:", 76, lblZone, cbxZone, cmdZoneNone);
  auto look = [this](int top, const char* hint) {
    auto* b = parts::Put<TSpeedButton>(this, gbxLocation, 360, top, 23, 23);
    b->SetCaption("...");
    b->SetHint(hint);
    b->SetShowHint(true);
    return b;
  };
  sbtnPlaceLook = look(20, "View Place");
  sbtnRoomLook = look(48, "View Room");
  cbxPlace->OnChange = [this](TObject*) { PlaceChange(); };
  cbxRoom->OnChange = [this](TObject*) { RoomChange(); };
  cbxZone->OnChange = [this](TObject*) { ZoneChange(); };
  cmdPlaceNone->OnClick = [this](TObject*) {
    ClearMessage();
    cbxPlace->SetItemIndex(0);
    LoadPlaceRooms("");
    OfferZones(false);
  };
  cmdRoomNone->OnClick = [this](TObject*) {
    ClearMessage();
    cbxRoom->SetItemIndex(0);
    OfferZones(false);
  };
  cmdZoneNone->OnClick = [this](TObject*) {
    ClearMessage();
    cbxZone->SetItemIndex(0);
  };
  sbtnPlaceLook->OnClick = [this](TObject*) { PlaceLookClick(); };
  sbtnRoomLook->OnClick = [this](TObject*) { RoomLookClick(); };

  // Must run before the aliases below are taken: it provides the feet and inch fields, and it
  // returns the position from which the buttons are laid out.
  const int bottom = BuildSizeGroups(218, DataMod->dsLists30, false);
  txtHeight_Feet = edtFeet[0];
  txtHeight_Inch = edtInches[0];
  txtLength_Feet = edtFeet[1];
  txtLength_Inch = edtInches[1];
  txtWidth_Feet = edtFeet[2];
  txtWidth_Inch = edtInches[2];
  DBValue->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
    ClearMessage();
    if (Viewing()) cmdCancel->SetFocus();
  };

  LayOutButtons(bottom);

  // The lists before the family's show loads the entry into them.
  const TNotifyEvent familyShow = OnShow;
  OnShow = [this, familyShow](TObject* sender) {
    cbxPlace->Items()->Assign(NameCache(TNameCacheKind::Place)->Lines());
    if (cbxPlace->Items()->Count() == 0) cbxPlace->Items()->Add(std::string(SeparatorText));
    cbxRoom->Items()->Clear();
    cbxRoom->Items()->Add(std::string(SeparatorText));
    OfferZones(false);
    for (TComboBox* list : {cbxPlace, cbxRoom, cbxZone}) list->SetItemIndex(0);
    familyShow(sender);
    // The family's show may have hidden the window or set a result; the view mode's changes are
    // then not needed.
    if (Visible() && ModalResult() == mrNone) FormShown();
  };
  // A search from the current position, asked while the box editor was
  // the window in front, starts at the box's name: no item bears it, so
  // the search starts from the first item of its range.
  OnActivate = [this](TObject*) {
    ItemSearchContext.StartBook = -1;
    ItemSearchContext.StartKey = schema::KeyName(rowfields::Text(Cursor(), lists::Name));
  };
}

void TfrmBox::FormShown() {
  if (Viewing()) {
    SetHelpContext(608);
    for (TSpeedButton* b : {cmdPlaceNone, cmdRoomNone, cmdZoneNone}) b->SetVisible(false);
  }
}

void TfrmBox::LockOwnFields(bool locked) {
  TSizedListEditor::LockOwnFields(locked);
  // The lists are only taken out of the tab order, not disabled, so the mouse can still change
  // them; RefusedInView puts such a change back. The captions without & drop their access keys.
  for (TComboBox* list : {cbxPlace, cbxRoom, cbxZone}) list->SetTabStop(!locked);
  lblPlace->SetCaption(locked ? "Place:" : "P&lace:");
  lblRoom->SetCaption(locked ? "Room:" : "&Room:");
  lblZone->SetCaption(locked ? "Zone:" : "&Zone:");
}

// ---- The location lists.

void TfrmBox::OfferZones(bool zones) {
  rtl::TStrings& items = *cbxZone->Items();
  if (zones) {
    // Two lines or more mean that the zones are loaded already, so they are not copied again. One
    // line is the separator alone.
    if (items.Count() < 2) items.Assign(NameCache(TNameCacheKind::Zone)->Lines());
    if (items.Count() == 0) items.Add(std::string(SeparatorText));
  } else if (items.Count() != 1) {
    items.Clear();
    items.Add(std::string(SeparatorText));
  }
  // The zone choice is lost on each call, also when the list stays as it was. ShowOwnFields
  // therefore selects the zone after calling this.
  cbxZone->SetItemIndex(0);
}

void TfrmBox::LoadPlaceRooms(const std::string& placeName) {
  rtl::TStrings& items = *cbxRoom->Items();
  items.Clear();
  items.Add(std::string(SeparatorText));
  cbxRoom->SetItemIndex(0);
  if (placeName.empty()) return;
  const int32_t place = ListEntryNumber(TListType::Place, placeName);
  zdb::TZDBTable& rooms = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(rooms, lists::ByNameIndex);
  rooms.SetIndexName(lists::ByNameIndex);
  // Starts at the first room of the place and stops at the first row that is not one, which relies
  // on the index keeping a place's rooms together.
  rooms.LocateNearestKey({CurrentBookset, 0, "R", place});
  for (; !rooms.Eof() && IsEntryOf(rooms, TListType::Room, place) &&
         rowfields::Int(rooms, lists::RoomPlace) == place;
       rooms.Next())
    items.Add(rowfields::Text(rooms, lists::Name));
}

TBoxLocation TfrmBox::ChosenLocation() const {
  TBoxLocation at;
  const std::string place = TextOf(cbxPlace);
  // The place must come first, because the room's name is looked up under the place number found
  // here.
  if (!place.empty()) at.Place = ListEntryNumber(TListType::Place, place);
  const std::string room = TextOf(cbxRoom);
  if (!room.empty()) at.Room = RoomNumberOf(at.Place, room);
  const std::string zone = TextOf(cbxZone);
  if (!zone.empty()) at.Zone = ListEntryNumber(TListType::Zone, zone);
  return at;
}

bool TfrmBox::RefusedInView(TComboBox* list, int saved) {
  // True tells the caller that the change was refused and that the list is back at the index kept
  // by RecordOwnSaved.
  if (!Viewing()) return false;
  SayError(" Changes not allowed in VIEW mode.");
  BeepForMessage();
  list->SetItemIndex(saved);
  return true;
}

void TfrmBox::PlaceChange() {
  ClearMessage();
  if (RefusedInView(cbxPlace, savedPlaceIndex_)) {
    cmdCancel->SetFocus();
    return;
  }
  // A new place drops the room and the zone chosen before, even when the new place has a room of
  // the same name.
  LoadPlaceRooms(TextOf(cbxPlace));
  OfferZones(false);
}

void TfrmBox::RoomChange() {
  ClearMessage();
  if (RefusedInView(cbxRoom, savedRoomIndex_)) return;
  OfferZones(cbxRoom->ItemIndex() > 0);
}

void TfrmBox::ZoneChange() {
  ClearMessage();
  RefusedInView(cbxZone, savedZoneIndex_);
}

void TfrmBox::PlaceLookClick() {
  ClearMessage();
  const std::string place = TextOf(cbxPlace);
  if (place.empty()) {
    SayError(" No place specified.");
    BeepForMessage();
    return;
  }
  TfrmEntity look(this, TListType::Place);
  look.EditorMode = TListEditorMode::LookUp;
  look.txtName->SetText(place);
  look.ShowModal();
}

void TfrmBox::RoomLookClick() {
  ClearMessage();
  const std::string room = TextOf(cbxRoom);
  if (room.empty()) {
    SayError(" No room specified.");
    BeepForMessage();
    return;
  }
  TfrmRoom look(this);
  look.EditorMode = TListEditorMode::LookUp;
  look.edtRoom->SetText(room);
  // A room is found only together with its place. One can be chosen here only after a place, as
  // the room list offers none without it.
  look.PlaceName = TextOf(cbxPlace);
  look.PlaceNo = ListEntryNumber(TListType::Place, look.PlaceName);
  look.ShowModal();
}

// ---- The entry shown and saved.

void TfrmBox::ShowOwnFields() {
  // The order matters: place, then room, then zone, since loading a list clears the choice in
  // those below it.
  const TBoxLocation at = BoxLocationOf(Cursor());
  cbxPlace->SetItemIndex(0);
  if (at.Place > 0) {
    const int index = cbxPlace->Items()->IndexOf(ListEntryName(TListType::Place, at.Place));
    if (index > 0) cbxPlace->SetItemIndex(index);
  }
  LoadPlaceRooms(TextOf(cbxPlace));
  if (cbxPlace->ItemIndex() > 0 && at.Room > 0) {
    const int index = cbxRoom->Items()->IndexOf(RoomNameOf(at.Place, at.Room));
    if (index > 0) cbxRoom->SetItemIndex(index);
  }
  // A box's zone is shown only together with a room.
  OfferZones(cbxRoom->ItemIndex() > 0);
  if (cbxRoom->ItemIndex() > 0 && at.Zone > 0) {
    const int index = cbxZone->Items()->IndexOf(ListEntryName(TListType::Zone, at.Zone));
    if (index > 0) cbxZone->SetItemIndex(index);
  }
  TSizedListEditor::ShowOwnFields();
}

void TfrmBox::RecordOwnSaved() {
  TSizedListEditor::RecordOwnSaved();
  // The texts serve LocationChanged; the indexes let RefusedInView put a list back.
  savedPlace_ = cbxPlace->Text();
  savedRoom_ = cbxRoom->Text();
  savedZone_ = cbxZone->Text();
  savedPlaceIndex_ = cbxPlace->ItemIndex();
  savedRoomIndex_ = cbxRoom->ItemIndex();
  savedZoneIndex_ = cbxZone->ItemIndex();
}

bool TfrmBox::LocationChanged() const {
  return schema::KeyName(cbxPlace->Text()) != schema::KeyName(savedPlace_) ||
         schema::KeyName(cbxRoom->Text()) != schema::KeyName(savedRoom_) ||
         schema::KeyName(cbxZone->Text()) != schema::KeyName(savedZone_);
}

bool TfrmBox::AnyEntryMade() const {
  return TSizedListEditor::AnyEntryMade() || LocationChanged();
}

bool TfrmBox::EntryChanged() const {
  return TSizedListEditor::EntryChanged() || LocationChanged();
}

void TfrmBox::PrepareSave(TListEntry&) {
  // The record object does not read the controls. It works from these copies, so they must be
  // taken before the row is written.
  records_.Sized = ShownSized();
  records_.Location = ChosenLocation();
}

int32_t TfrmBox::EntryLimit() const {
  return Settings.MaxBoxes;
}

std::string TfrmBox::RefreshedLetters(bool adding) const {
  std::string letters = "X";
  // An added box has no Moved result of its own, so its chosen location decides. With a place and
  // a room the letters are "XPR"; a change that touched only the place gives "XP".
  const bool place = adding ? records_.Location.Place > 0 : records_.Moved.Place;
  const bool room = adding ? records_.Location.Room > 0 : records_.Moved.Room;
  if (place) letters += "P";
  if (room) letters += "R";
  return letters;
}

std::vector<TWinControl*> TfrmBox::EnterChain() const {
  return {txtBox,     txtDescription, cbxPlace,   cbxRoom,      cbxZone, edtFeet[0], edtInches[0],
          edtFeet[1], edtInches[1],   edtFeet[2], edtInches[2], ckbFull, ckbLimitOn, cmdOkay};
}

// ---- Checks.

bool TfrmBox::ValidateEntryName() {
  const TListEditorTexts& t = Texts();
  const std::string name(Trim(txtBox->Text()));
  // The trimmed name goes back into the field, since CheckChangedName reads the field again.
  txtBox->SetText(name);
  if (IsOnlyZs(name)) {
    Warn(t.OnlyZsBox);
    Say(t.OnlyZsLine);
    return false;
  }
  if (name.empty()) {
    Warn(t.EnterNameBox);
    Say(t.EnterNameLine);
    return false;
  }
  if (!IsAsciiLetterOrDigit(name[0])) {
    Warn(t.FirstCharBox);
    SayError(t.FirstCharLine);
    return false;
  }
  // The limits are 3 and 24 characters; '2' is the answer for a name that is too short, such as
  // "AB".
  if (CheckTextLength(3, 24, true, name) == '2') {
    ShowWarningBox("Box name entered is invalid.", "Three characters are required.", 26, 45,
                   msgkind::Warning);
    SayError(t.TooShortLine);
    return false;
  }
  // An item and a box never share a name.
  zdb::TZDBTable& items = *DataMod->Items;
  TDataMod::OpenOnFirstUse(items, schema::items::ByItemAllIndex);
  items.SetIndexName(schema::items::ByItemAllIndex);
  if (items.LocateKey({CurrentBookset, schema::KeyName(name)})) {
    Warn("An item already exists with that name.", "An item and box cannot have the same name.");
    SetMessageError();
    return false;
  }
  return true;
}

bool TfrmBox::CheckBoxLocation() {
  // The setting asks for a place only; a room and a zone stay optional.
  if (Settings.RequireBoxLocation && cbxPlace->ItemIndex() <= 0) {
    SayError(" Box location is required.");
    cbxPlace->SetFocus();
    focusMoved_ = true;
    return false;
  }
  if (cbxRoom->ItemIndex() > 0 && cbxPlace->ItemIndex() <= 0) {
    Warn("Room requires a place.");
    SayError("Room entry requires a place.");
    return false;
  }
  return true;
}

bool TfrmBox::CheckOwnNewEntry() {
  return CheckBoxLocation() && TSizedListEditor::CheckOwnNewEntry();
}

bool TfrmBox::CheckChangedName() {
  // Goes straight to TListEditor, past TSizedListEditor, and then makes the location and size
  // checks itself.
  if (!TListEditor::CheckChangedName()) return false;
  // The two size checks answer true when they object, the location check when it agrees, hence the
  // mixed negations.
  if (!CheckBoxLocation() || CheckEntryInches() || CheckSizeEntered()) return false;
  const std::string savedKey = schema::KeyName(Entry().Name);
  // With name and location as saved, the item editor's lock need not be asked. A change of size or
  // description alone therefore passes while an item of the box is open.
  if (schema::KeyName(txtBox->Text()) == savedKey && !LocationChanged()) return true;
  // Refuses while the item editor is open on an existing item whose old box is this one. An item
  // being added does not hold its box.
  if (ItemEditorShown.ItemEditorOpen && ItemEditorShown.ItemEditorMode != TEditorMode::Add &&
      schema::KeyName(CurrentItem.BoxName.Old) == savedKey) {
    Warn("Item in this box locked by ITEM DETAIL window. Box cannot be changed at this time.");
    Say(Texts().LockedLine);
    return false;
  }
  return true;
}

void TfrmBox::RefuseDeletion(TEntryUse use, const TListEntry&) {
  // Totals means that the box still holds something; other uses get the general refusal below.
  if (use == TEntryUse::Totals) {
    ShowWarningBox("Box is not empty.", "Delete not allowed.", 0, 0, msgkind::Information, 607);
    return;
  }
  Warn("Box is in use - delete not allowed.");
  SayError(" Box is in use - delete not allowed.");
}

// ---- What the windows learn.

void TfrmBox::NamesChanged(const TListEntry& before, const TListEntry& after) {
  TSizedListEditor::NamesChanged(before, after);
  const TBoxMoved& moved = records_.Moved;
  if (schema::KeyName(before.Name) != schema::KeyName(after.Name)) {
    // Its item list finds the box by its old name: it closes.
    ItemListHandOver.ItemListRefresh = false;
    ItemListHandOver.ItemToRefind.BoxName = before.Name;
    if (MainForm) MainForm->CloseBoxItemsWindow();
  }
  if (moved.Items) RollUpWindows().RefreshItemLists();
  if ((moved.Room || moved.Zone) && ItemEditorShown.ItemEditorOpen &&
      CurrentItem.Box.New == after.Number && MainForm)
    MainForm->RefreshItemEditorView();
}

void TfrmBox::NamesDeleted(const TListEntry& entry) {
  TSizedListEditor::NamesDeleted(entry);
  ItemListHandOver.ItemToRefind.BoxName = entry.Name;
  if (MainForm) MainForm->CloseBoxItemsWindow();
}

bool TfrmBox::OwnKeyDown(uint16_t& key, TShiftState shift) {
  // VK_F2 + 10 is VK_F12, so F2 to F12 only beep here, while F1 still reaches the base class.
  if (key >= VK_F2 && key <= VK_F2 + 10) {
    BeepForMessage();
    key = 0;
    return true;
  }
  return TSizedListEditor::OwnKeyDown(key, shift);
}

}  // namespace app
