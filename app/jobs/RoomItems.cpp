/*
 * Runs a modal window that moves items or boxes from one place, room and zone to another. The
 * choices on the From side are turned into entry numbers, these select rows, and the rows become
 * fixed-width text lines in the list box. A move reads the key and kind back out of the selected
 * lines and hands them on with the target, so the line layout is shared by collecting, drawing and
 * moving. The mode and presets must be set before the window is shown. Code that refills the
 * choices first takes their change handlers off and must put them back on every way out.
 */
#include "app/jobs/RoomItems.h"

#include <algorithm>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/Splash.h"
#include "app/jobs/RoomMoves.h"
#include "app/main/BooksetSettings.h"
#include "app/main/BusyCursor.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/main/ReportPort.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Cp1252.h"
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;

namespace {

namespace items = schema::items;
namespace lists = schema::lists;
namespace cross = schema::cross;
namespace books = schema::books;
using rowfields::Int;

constexpr int kHelpContext = 806;
// Height in pixels of the Book row, which the box layout leaves out.
constexpr int kBoxShift = 27;
constexpr int kMaxLines = 100;  // beyond: the hourglass while the lines move
constexpr TColor kMessageInfo = clTeal;
constexpr TColor kMessageError = clMaroon;

// A choice's text, trimmed; empty for the unassigned entry (index 0).
std::string ChoiceName(TComboBox* box) {
  // Index -1 (nothing chosen) also gives the empty text, so callers need not tell it from the
  // unassigned entry.
  return box->ItemIndex() > 0 ? std::string(Trim(box->Text())) : std::string();
}

// Only the unassigned entry, selected.
void OnlyUnassigned(TComboBox* box) {
  box->Items()->Clear();
  box->Items()->Add(kUnassignedChoice);
  box->SetItemIndex(0);
}

// A name cache's lines, the first replaced by the unassigned entry.
void FillFromCache(TComboBox* box, TNameCacheKind kind) {
  box->Items()->Clear();
  const TNameCache* cache = NameCache(kind);
  if (cache) box->Items()->Assign(cache->Lines());
  if (box->Items()->Count() == 0)
    box->Items()->Add(kUnassignedChoice);
  else
    box->Items()->Put(0, kUnassignedChoice);
}

}  // namespace

// Builds the controls in code at the positions of the item layout, the taller one. The box layout
// is derived from it later, when the window is shown, because the mode is not yet known here.
TfrmRoomItems::TfrmRoomItems(TComponent* owner) : TForm(owner) {
  SetName("frmRoomItems");
  SetCaption("Move Items Between Locations");
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetHelpContext(kHelpContext);
  // With key preview the form sees keys before the focused control does, so Escape and Ctrl+S work
  // wherever the focus is.
  SetKeyPreview(true);
  Font()->SetName("Arial");
  Font()->SetSize(9);
  SetClientWidth(640);
  SetClientHeight(486);

  auto combo = [this](TWinControl* parent, int top) {
    auto* box = parts::Put<TComboBox>(this, parent, 62, top, 200, 23);
    // A drop-down list allows no free typing, so the text is one of the loaded lines and can be
    // looked up by name.
    box->SetStyle(csDropDownList);
    box->SetDropDownCount(16);
    return box;
  };
  auto home = [this](TWinControl* parent, int top) {
    auto* button = parts::Put<TSpeedButton>(this, parent, 268, top, 26, 23);
    button->SetCaption("^");
    button->SetHint("Back to the first entry");
    return button;
  };
  gbxFrom = parts::Put<TGroupBox>(this, this, 8, 6, 308, 138);
  gbxFrom->SetCaption(" From Location ");
  gbxTo = parts::Put<TGroupBox>(this, this, 324, 6, 308, 138);
  gbxTo->SetCaption(" To Location ");
  for (TGroupBox* side : {gbxFrom, gbxTo}) {
    parts::Label(this, side, "Place", 12, 24);
    parts::Label(this, side, "Room", 12, 54);
    parts::Label(this, side, "Zone", 12, 84);
  }
  cbxPlaceFrom = combo(gbxFrom, 20);
  cbxRoomFrom = combo(gbxFrom, 50);
  cbxZoneFrom = combo(gbxFrom, 80);
  lblBook = parts::Label(this, gbxFrom, "Book", 12, 114);
  cbxBook = combo(gbxFrom, 110);
  btnPlaceHome = home(gbxFrom, 20);
  btnRoomHome = home(gbxFrom, 50);
  btnZoneHome = home(gbxFrom, 80);
  btnBookHome = home(gbxFrom, 110);
  cbxPlaceTo = combo(gbxTo, 20);
  cbxRoomTo = combo(gbxTo, 50);
  cbxZoneTo = combo(gbxTo, 80);
  btnPlaceHomeTo = home(gbxTo, 20);
  btnRoomHomeTo = home(gbxTo, 50);
  btnZoneHomeTo = home(gbxTo, 80);

  lblItem = parts::Label(this, this, "&Item", 12, 152);
  lblItem->Font()->SetStyle({fsBold});
  lblDescription = parts::Label(this, this, "Description", 200, 152);
  lblDescription->Font()->SetStyle({fsBold});
  HelpBlue = parts::Put<TSpeedButton>(this, this, 606, 148, 26, 22);
  HelpBlue->SetCaption("?");
  HelpBlue->SetHint("Help");
  ListBox = parts::Put<TListBox>(this, this, 8, 172, 624, 234);
  ListBox->SetMultiSelect(true);
  ListBox->SetExtendedSelect(true);
  // The lines hold columns and a marker character that are not meant to be read as they stand, so
  // ListBoxDrawItem paints them.
  ListBox->SetStyle(lbOwnerDrawFixed);
  ListBox->SetItemHeight(18);
  // The label's accelerator key moves the focus to the list.
  lblItem->SetFocusControl(ListBox);
  txtMessage = parts::Put<TEdit>(this, this, 8, 414, 624, 23);
  txtMessage->SetReadOnly(true);
  txtMessage->SetTabStop(false);
  txtMessage->Font()->SetStyle({fsBold});
  txtMessage->Font()->SetColor(clWhite);
  txtMessage->SetColor(kMessageInfo);

  cmdSelectAll = parts::Button(this, this, bkCustom, "Select &All", 8, 450, 86);
  cmdClearAll = parts::Button(this, this, bkCustom, "C&lear All", 100, 450, 86);
  cmdPrint = parts::Button(this, this, bkCustom, "&Print", 192, 450, 78);
  cmdApply = parts::Button(this, this, bkCustom, "&Apply", 310, 450, 78);
  cmdOK = parts::Button(this, this, bkCustom, "&OK", 394, 450, 78);
  cmdOK->SetDefault(true);
  cmdCancel = parts::Button(this, this, bkCancel, "&Cancel", 478, 450, 78);
  // The modal result closes the window by itself, so Cancel has no click handler.
  cmdCancel->SetModalResult(mrCancel);
  cmdHelp = parts::Button(this, this, bkHelp, "&Help", 562, 450, 70);

  // Each home button passes the handler to run once its box is back on the first entry. The two
  // zone boxes have branches of their own in Home, so the handler passed for them is not called.
  btnPlaceHome->OnClick = [this](TObject*) {
    Home(cbxPlaceFrom, kUnassignedChoice, &TfrmRoomItems::cbxPlaceFromChange);
  };
  btnRoomHome->OnClick = [this](TObject*) {
    Home(cbxRoomFrom, kUnassignedChoice, &TfrmRoomItems::cbxRoomFromChange);
  };
  btnZoneHome->OnClick = [this](TObject*) {
    Home(cbxZoneFrom, kUnassignedChoice, &TfrmRoomItems::cbxZoneFromChange);
  };
  btnBookHome->OnClick = [this](TObject*) {
    Home(cbxBook, kAllBooksChoice, &TfrmRoomItems::cbxBookChange);
  };
  btnPlaceHomeTo->OnClick = [this](TObject*) {
    Home(cbxPlaceTo, kUnassignedChoice, &TfrmRoomItems::cbxPlaceToChange);
  };
  btnRoomHomeTo->OnClick = [this](TObject*) {
    Home(cbxRoomTo, kUnassignedChoice, &TfrmRoomItems::cbxRoomToChange);
  };
  btnZoneHomeTo->OnClick = [this](TObject*) {
    Home(cbxZoneTo, kUnassignedChoice, &TfrmRoomItems::cbxZoneToChange);
  };
  // The handlers are attached once the boxes exist, as Attach goes through the pointers set above.
  Attach();
  ListBox->OnClick = [this](TObject*) { Say("", false); };
  ListBox->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    ListBoxDrawItem(index, rect, state);
  };
  cmdSelectAll->OnClick = [this](TObject*) { cmdSelectAllClick(); };
  cmdClearAll->OnClick = [this](TObject*) { cmdClearAllClick(); };
  cmdApply->OnClick = [this](TObject*) { cmdApplyClick(); };
  cmdOK->OnClick = [this](TObject*) { cmdOKClick(); };
  cmdPrint->OnClick = [this](TObject*) { cmdPrintClick(); };
  cmdHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  HelpBlue->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  OnShow = [this](TObject*) { FormShow(); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
}

TfrmRoomItems::~TfrmRoomItems() = default;

// Only the list of the current mode is filled; LoadLocationLines empties both before it collects.
const std::vector<std::string>& TfrmRoomItems::Lines() const {
  return MoveMode == TMoveMode::Boxes ? boxLines_ : itemLines_;
}

// Assigning replaces the earlier handler, so calling this twice does no harm. A choice added here
// must be added to Detach as well.
void TfrmRoomItems::Attach() {
  cbxPlaceFrom->OnChange = [this](TObject*) { cbxPlaceFromChange(); };
  cbxRoomFrom->OnChange = [this](TObject*) { cbxRoomFromChange(); };
  cbxZoneFrom->OnChange = [this](TObject*) { cbxZoneFromChange(); };
  cbxBook->OnChange = [this](TObject*) { cbxBookChange(); };
  cbxPlaceTo->OnChange = [this](TObject*) { cbxPlaceToChange(); };
  cbxRoomTo->OnChange = [this](TObject*) { cbxRoomToChange(); };
  cbxZoneTo->OnChange = [this](TObject*) { cbxZoneToChange(); };
}

// Keeps the change handlers quiet while code refills the boxes; otherwise a half-filled side could
// start a reload. It does not count calls: one Attach undoes any number of these.
void TfrmRoomItems::Detach() {
  for (TComboBox* box :
       {cbxPlaceFrom, cbxRoomFrom, cbxZoneFrom, cbxBook, cbxPlaceTo, cbxRoomTo, cbxZoneTo})
    box->OnChange = {};
}

// An empty text without error clears the message strip and gives it back its normal colour.
void TfrmRoomItems::Say(const std::string& text, bool error) {
  txtMessage->SetColor(error ? kMessageError : kMessageInfo);
  txtMessage->SetText(text);
}

void TfrmRoomItems::Home(TComboBox* box, const char* first, void (TfrmRoomItems::*after)()) {
  Say("", false);
  // A box already on its first entry is left alone, which saves reloading the list for no change.
  if (box->ItemIndex() == 0 || box->Items()->Count() == 0 || box->Text() == first) return;
  box->SetItemIndex(0);
  // Nothing hangs below a zone, so resetting its number is enough. The From side must then reload
  // the list, while the To side needs no reload because the list shows only what lies at the From
  // location.
  if (box == cbxZoneFrom) {
    FromZoneNo = 0;
    LoadLocationLines();
    ShowLocationLines();
  } else if (box == cbxZoneTo) {
    ToZoneNo = 0;
  } else {
    (this->*after)();
  }
}

// Sets up the choices in dependent order: places, then rooms of the place, then zones, then the To
// side. Depending on the presets it starts at the given place and room, at the first real place,
// or at the unassigned entry.
void TfrmRoomItems::FormShow() {
  std::unique_ptr<TBusyCursor> busy;
  // A second busy cursor is not needed when the caller already shows the hourglass.
  if (Screen->Cursor() != crHourGlass) busy = std::make_unique<TBusyCursor>();
  TDataMod& dm = *DataMod;
  for (zdb::TZDBTable* cursor : {dm.Cross, dm.Items, dm.Lists20})
    TDataMod::OpenOnFirstUse(*cursor, schema::kPrimaryIndexName);
  const bool boxes = MoveMode == TMoveMode::Boxes;
  if (boxes) SetBoxLayout();
  Detach();
  if (!PresetRoom.empty()) {
    // With a room preset the place number comes from the settings, not from PresetPlace. The two
    // have to mean the same place, since the room is looked up under this number while the place
    // box is set by name.
    FromPlaceNo = Settings.RoomListPlace;
    FromRoomNo = RoomNumberOf(FromPlaceNo, PresetRoom);
  } else if (!PresetPlace.empty()) {
    FromPlaceNo = ListEntryNumber(TListType::Place, PresetPlace);
    FromRoomNo = 0;
  } else {
    FromPlaceNo = FromRoomNo = 0;
  }
  FromZoneNo = 0;
  FillFromCache(cbxPlaceFrom, TNameCacheKind::Place);
  // Both sides offer the same places, so the filled From list is copied. The To side gets its
  // selection further down.
  cbxPlaceTo->Items()->Assign(*cbxPlaceFrom->Items());
  if (!boxes) LoadBookChoices();

  if (!PresetPlace.empty()) {
    const int at = cbxPlaceFrom->Items()->IndexOf(PresetPlace);
    // IndexOf gives -1 for a name not in the list and 0 for the unassigned entry; neither is a
    // usable preset. The boxes are emptied, the numbers set to 0 and the handlers put back before
    // leaving, and no lines are loaded.
    if (at < 1) {
      Say("ERROR: PLACE (" + PresetPlace + ") NOT FOUND.", true);
      for (TComboBox* box :
           {cbxPlaceFrom, cbxRoomFrom, cbxZoneFrom, cbxBook, cbxPlaceTo, cbxRoomTo, cbxZoneTo}) {
        box->Items()->Clear();
        box->SetItemIndex(-1);
      }
      FromPlaceNo = FromRoomNo = FromZoneNo = ToPlaceNo = ToRoomNo = ToZoneNo = 0;
      Attach();
      return;
    }
    cbxPlaceFrom->SetItemIndex(at);
    LoadRoomChoices(cbxRoomFrom, PresetPlace);
    // An empty or unknown room preset is no error: the window opens on the place with no room
    // chosen, and the zones then offer only the unassigned entry.
    const int room = PresetRoom.empty() ? -1 : cbxRoomFrom->Items()->IndexOf(PresetRoom);
    if (room >= 1) {
      cbxRoomFrom->SetItemIndex(room);
      FromRoomNo = RoomNumberOf(FromPlaceNo, cbxRoomFrom->Text());
      LoadZoneChoices(cbxZoneFrom);
      cbxZoneFrom->SetItemIndex(0);
    } else {
      cbxRoomFrom->SetItemIndex(0);
      FromRoomNo = 0;
      OnlyUnassigned(cbxZoneFrom);
    }
    FromZoneNo = 0;
  } else if (cbxPlaceFrom->Items()->Count() < 2) {
    cbxPlaceFrom->SetItemIndex(0);
    OnlyUnassigned(cbxRoomFrom);
    OnlyUnassigned(cbxZoneFrom);
  } else {
    cbxPlaceFrom->SetItemIndex(1);
    Attach();
    // The change handler fills the rooms, zones and list for this place, just as a choice by the
    // user would. It ends with the handlers attached, so they are taken off again for the To side.
    cbxPlaceFromChange();
    Detach();
  }
  cbxPlaceTo->SetItemIndex(0);
  ToPlaceNo = ToRoomNo = ToZoneNo = 0;
  OnlyUnassigned(cbxRoomTo);
  OnlyUnassigned(cbxZoneTo);
  Attach();
  // The list is loaded here only for the paths that have not done so. The branch that starts at
  // the first real place already loaded it through cbxPlaceFromChange.
  if (!PresetPlace.empty() || cbxPlaceFrom->ItemIndex() == 0) {
    LoadLocationLines();
    ShowLocationLines();
  }
  if (cbxPlaceFrom->CanFocus()) cbxPlaceFrom->SetFocus();
}

// Hides the Book row and closes the gap it leaves. The shifts are relative to the current
// positions, so this must run once per window. The list goes from top 172 to 145, the group boxes
// from height 138 to 111 and the window from 486 to 459.
void TfrmRoomItems::SetBoxLayout() {
  lblItem->SetCaption("Bo&x");
  SetCaption("Move Boxes Between Locations");
  for (TControl* c : std::initializer_list<TControl*>{lblBook, cbxBook, btnBookHome})
    c->SetVisible(false);
  gbxFrom->SetHeight(gbxFrom->Height() - kBoxShift);
  gbxTo->SetHeight(gbxTo->Height() - kBoxShift);
  for (TControl* c : std::initializer_list<TControl*>{lblItem, lblDescription, ListBox, txtMessage,
                                                      cmdOK, cmdCancel, cmdApply, cmdHelp, cmdPrint,
                                                      cmdSelectAll, cmdClearAll, HelpBlue})
    c->SetTop(c->Top() - kBoxShift);
  SetClientHeight(ClientHeight() - kBoxShift);
}

void TfrmRoomItems::LoadBookChoices() {
  TStrings* choices = cbxBook->Items();
  choices->Clear();
  choices->Add(kAllBooksChoice);
  zdb::TZDBTable& list = *DataMod->Books;
  list.SetIndexName(books::ByNameIndex);
  if (list.LocateKey({CurrentBookset})) {
    // Books numbered 24 and below are left out of the choice; LoadLocationLines applies the same
    // limit when it scans the items.
    for (; !list.Eof() && Int(list, books::Bookset) == CurrentBookset; list.Next())
      if (Int(list, books::Book) > 24) choices->Add(rowfields::Text(list, books::Name));
  }
  cbxBook->SetItemIndex(0);
}

// Rooms are stored under the number of their place, so the name is turned into that number first.
// If the place is unknown or has no rooms, only the unassigned entry is offered. The caller
// selects a line afterwards.
void TfrmRoomItems::LoadRoomChoices(TComboBox* rooms, const std::string& placeName) {
  const int32_t place = ListEntryNumber(TListType::Place, placeName);
  rooms->Items()->Clear();
  rooms->Items()->Add(kUnassignedChoice);
  zdb::TZDBTable& row = *DataMod->Lists20;
  row.SetIndexName(lists::PrimaryIndex);
  if (place <= 0 || !row.LocateKey({CurrentBookset, 0, "R", place})) return;
  // The rows of one place lie together in the primary index, so the walk stops at the first row
  // that does not fit.
  for (; !row.Eof() && Int(row, lists::Bookset) == CurrentBookset && Int(row, lists::Book) == 0 &&
         rowfields::Text(row, lists::ListType) == "R" && Int(row, lists::Parent) == place &&
         Int(row, lists::RoomPlace) == place;
       row.Next())
    rooms->Items()->Add(rowfields::Text(row, lists::Name));
}

// Zones do not depend on the place or room: the same cached names serve both sides.
void TfrmRoomItems::LoadZoneChoices(TComboBox* zones) {
  FillFromCache(zones, TNameCacheKind::Zone);
}

// ---- Changing a choice

void TfrmRoomItems::ResetSide(TComboBox* place, TComboBox* room, TComboBox* zone, int32_t& placeNo,
                              int32_t& roomNo, int32_t& zoneNo) {
  // A room means something only under its place, and a zone is offered only once a room is chosen.
  // A new place therefore drops both. The numbers are passed by reference, so one method serves
  // From and To. Callers detach the handlers first.
  if (place->ItemIndex() > 0) {
    placeNo = ListEntryNumber(TListType::Place, ChoiceName(place));
    LoadRoomChoices(room, ChoiceName(place));
    room->SetItemIndex(0);
  } else {
    placeNo = 0;
    OnlyUnassigned(room);
  }
  roomNo = 0;
  OnlyUnassigned(zone);
  zoneNo = 0;
}

void TfrmRoomItems::cbxPlaceFromChange() {
  Say("", false);
  Detach();
  ResetSide(cbxPlaceFrom, cbxRoomFrom, cbxZoneFrom, FromPlaceNo, FromRoomNo, FromZoneNo);
  Attach();
  // The numbers must be settled before the lines are loaded, because the load compares rows with
  // them.
  LoadLocationLines();
  ShowLocationLines();
  if (cbxPlaceFrom->CanFocus()) cbxPlaceFrom->SetFocus();
}

void TfrmRoomItems::cbxRoomFromChange() {
  Say("", false);
  Detach();
  if (cbxRoomFrom->ItemIndex() > 0) {
    FromRoomNo = RoomNumberOf(FromPlaceNo, ChoiceName(cbxRoomFrom));
    // Zones are loaded only if the box holds nothing but the unassigned entry. When the user goes
    // from one room to another the box is already filled, and the chosen zone and its number stay
    // in force for the new room.
    if (cbxZoneFrom->Items()->Count() < 2) {
      LoadZoneChoices(cbxZoneFrom);
      cbxZoneFrom->SetItemIndex(0);
      FromZoneNo = 0;
    }
  } else {
    FromRoomNo = 0;
    OnlyUnassigned(cbxZoneFrom);
    FromZoneNo = 0;
  }
  Attach();
  LoadLocationLines();
  ShowLocationLines();
  if (cbxRoomFrom->CanFocus()) cbxRoomFrom->SetFocus();
}

void TfrmRoomItems::cbxZoneFromChange() {
  Say("", false);
  // No other box changes here, so the handlers can stay attached.
  FromZoneNo =
      cbxZoneFrom->ItemIndex() > 0 ? ListEntryNumber(TListType::Zone, ChoiceName(cbxZoneFrom)) : 0;
  LoadLocationLines();
  ShowLocationLines();
}

void TfrmRoomItems::cbxBookChange() {
  Say("", false);
  // The chosen book is not kept as a number; LoadLocationLines looks it up from the box at each
  // load.
  LoadLocationLines();
  ShowLocationLines();
}

// Changing the target leaves the list and the user's selection in it as they are. This lets lines
// be selected first and the target chosen afterwards.
void TfrmRoomItems::cbxPlaceToChange() {
  Say("", false);
  Detach();
  ResetSide(cbxPlaceTo, cbxRoomTo, cbxZoneTo, ToPlaceNo, ToRoomNo, ToZoneNo);
  Attach();
}

void TfrmRoomItems::cbxRoomToChange() {
  Say("", false);
  Detach();
  if (cbxRoomTo->ItemIndex() <= 0) {
    ToRoomNo = 0;
    OnlyUnassigned(cbxZoneTo);
    ToZoneNo = 0;
    Attach();
    return;
  }
  ToRoomNo = RoomNumberOf(ToPlaceNo, ChoiceName(cbxRoomTo));
  if (ToRoomNo <= 0) {
    // The handlers go back on before the abort box, so the window is not left without them however
    // the box ends.
    Attach();
    ShowAbortBox("0190", "ROOM (" + cbxRoomTo->Text() + ") NOT FOUND.", "");
  }
  if (cbxZoneTo->Items()->Count() < 2) LoadZoneChoices(cbxZoneTo);
  // Unlike on the From side, a new target room resets the zone to the unassigned entry.
  cbxZoneTo->SetItemIndex(0);
  ToZoneNo = 0;
  Attach();
}

void TfrmRoomItems::cbxZoneToChange() {
  Say("", false);
  ToZoneNo =
      cbxZoneTo->ItemIndex() > 0 ? ListEntryNumber(TListType::Zone, ChoiceName(cbxZoneTo)) : 0;
}

void TfrmRoomItems::cmdSelectAllClick() {
  Say("", false);
  for (int i = 0; i < ListBox->Items()->Count(); ++i) ListBox->SetSelected(i, true);
}

void TfrmRoomItems::cmdClearAllClick() {
  Say("", false);
  for (int i = 0; i < ListBox->Items()->Count(); ++i) ListBox->SetSelected(i, false);
  // Clearing the item index as well leaves no current line behind.
  ListBox->SetItemIndex(-1);
}

// ---- Collecting the lines

void TfrmRoomItems::AddLocationLine(char marker) {
  // Turns the row under the cursor into a line: characters 0 to 23 hold the name, 24 the marker,
  // 25 to 78 the description. MoveSelected takes the key from the first 24 characters and
  // ListBoxDrawItem splits at the same points, so the widths must be changed together. The caller
  // has to have the right cursor on the row: Lists for a box, Items for an item.
  std::string line;
  if (marker == 'X') {
    const zdb::TZDBTable& row = *DataMod->Lists;
    line = FixedWidth(rowfields::Text(row, lists::Name), 24) + 'X' +
           FixedWidth(rowfields::Text(row, lists::Description), 54);
    boxLines_.push_back(std::move(line));
  } else {
    const zdb::TZDBTable& row = *DataMod->Items;
    line = FixedWidth(rowfields::Text(row, items::ItemName), 24) + 'I' +
           FixedWidth(rowfields::Text(row, items::Description), 54);
    itemLines_.push_back(std::move(line));
  }
}

// Collects what lies exactly at the From location, not what lies below it. A place without a room
// gives only what is in no room, and a room without a zone only what is in no zone. Boxes are
// filtered in one scan, while items are found through the cross rows of the place or room, or by a
// scan when no place is chosen.
void TfrmRoomItems::LoadLocationLines() {
  itemLines_.clear();
  boxLines_.clear();
  TDataMod& dm = *DataMod;
  if (MoveMode == TMoveMode::Boxes) {
    zdb::TZDBTable& row = *dm.Lists;
    row.SetIndexName(lists::ByNameIndex);
    if (row.LocateKey({CurrentBookset, 0, "X"})) {
      for (; !row.Eof() && Int(row, lists::Bookset) == CurrentBookset &&
             Int(row, lists::Book) == 0 && rowfields::Text(row, lists::ListType) == "X";
           row.Next()) {
        const int32_t place = Int(row, lists::BoxPlace), room = Int(row, lists::BoxRoom),
                      zone = Int(row, lists::BoxZone);
        bool passes = false;
        // The tests go from the outside in, and the first level left unassigned decides. For place
        // 7 and room 3 without a zone, a box passes with 7, 3, 0 but not with 7, 3, 5.
        if (cbxPlaceFrom->ItemIndex() <= 0)
          passes = place == 0;
        else if (cbxRoomFrom->ItemIndex() <= 0)
          passes = place == FromPlaceNo && room == 0;
        else if (cbxZoneFrom->ItemIndex() <= 0)
          passes = place == FromPlaceNo && room == FromRoomNo && zone == 0;
        else
          passes = place == FromPlaceNo && room == FromRoomNo && zone == FromZoneNo;
        if (passes) AddLocationLine('X');
      }
    }
    // The cursor is shared, so it is put back on the primary index after the scan by name.
    row.SetIndexName(lists::PrimaryIndex);
    std::sort(boxLines_.begin(), boxLines_.end());
    return;
  }

  // Book 0 stands for no filter by book.
  int32_t book = 0;
  if (cbxBook->ItemIndex() > 0) {
    book = BookNumberOf(Trim(cbxBook->Text()));
    if (book < 0) ShowAbortBox("0188", "ITEM BOOK (" + cbxBook->Text() + ") NOT FOUND.", "");
  }
  zdb::TZDBTable& item = *dm.Items;
  if (cbxPlaceFrom->ItemIndex() > 0) {
    item.SetIndexName(items::ByItemAllIndex);
    zdb::TZDBTable& link = *dm.Cross;
    link.SetIndexName(cross::PrimaryIndex);
    // The cross key depends on the depth of the choice. Place 7 with room 3 is sought as letter R,
    // parent 7, entry 3; place 7 alone as letter P, parent 0, entry 7.
    const bool byRoom = FromRoomNo != 0;
    const std::string letter = byRoom ? "R" : "P";
    const int32_t parent = byRoom ? FromPlaceNo : 0;
    const int32_t entry = byRoom ? FromRoomNo : FromPlaceNo;
    // -1 means that no zone was chosen, which is not the same as zone 0, the value of an item
    // without a zone.
    int32_t zone = -1;
    if (cbxZoneFrom->ItemIndex() > 0) {
      zone = ListEntryNumber(TListType::Zone, ChoiceName(cbxZoneFrom));
      if (zone < 1) ShowAbortBox("0189", "ZONE (" + cbxZoneFrom->Text() + ") NOT FOUND.", "");
    }
    const bool anyRoom = cbxRoomFrom->ItemIndex() <= 0;
    if (link.LocateKey({CurrentBookset, letter, parent, entry})) {
      for (; !link.Eof() && Int(link, cross::Bookset) == CurrentBookset &&
             rowfields::Text(link, cross::ListType) == letter &&
             Int(link, cross::Parent) == parent && Int(link, cross::Entry) == entry;
           link.Next()) {
        const std::string key = rowfields::Text(link, cross::ItemKey);
        // The cross row holds just the item's key, so the item is fetched for its box, book, room
        // and zone. This moves the Items cursor, not the one that drives the loop.
        if (!item.LocateKey({CurrentBookset, key}))
          ShowAbortBox("0109", "ITEM '" + key + "' NOT FOUND", "");
        // Items packed in a box are not offered one by one.
        if (Int(item, items::Box) != 0) continue;
        if (book != 0 && Int(item, items::Book) != book) continue;
        const int32_t itemZone = Int(item, items::Zone);
        if (byRoom) {
          // Without a chosen zone (-1) an item passes with zone 0; with zone 5 chosen it passes
          // with 5 only.
          if ((zone == -1 && itemZone == 0) || itemZone == zone) AddLocationLine('I');
        } else if (anyRoom && Int(item, items::Room) == 0) {
          AddLocationLine('I');
        }
      }
    }
  } else {
    bool found = false;
    // With a book chosen the primary index narrows the scan to that book's items; otherwise the
    // items of the whole bookset are read.
    if (book != 0) {
      item.SetIndexName(items::PrimaryIndex);
      found = item.LocateKey({CurrentBookset, book});
    } else {
      item.SetIndexName(items::ByItemAllIndex);
      found = item.LocateKey({CurrentBookset});
    }
    if (found) {
      for (; !item.Eof() && Int(item, items::Bookset) == CurrentBookset &&
             (book == 0 || Int(item, items::Book) == book);
           item.Next()) {
        // The scan meets items of the low-numbered books too, so they are filtered out here,
        // together with boxed items and those that have a place.
        if (Int(item, items::Book) > 24 && Int(item, items::Box) == 0 &&
            Int(item, items::Place) == 0)
          AddLocationLine('I');
      }
    }
  }
  // The rows arrive in the order of whichever index was used. Sorting the finished lines puts them
  // in order of name, since the name comes first.
  std::sort(itemLines_.begin(), itemLines_.end());
}

// The lines must have been loaded before. Refilling the list drops the user's selection.
void TfrmRoomItems::ShowLocationLines() {
  ListBox->Items()->Clear();
  ListBox->Items()->AddStrings(Lines());
  if (ListBox->Items()->Count() > 0) ListBox->SetItemIndex(0);
}

void TfrmRoomItems::ListBoxDrawItem(int index, TRect rect, TOwnerDrawState state) {
  // The index is checked because a paint request may come while the list is empty.
  if (index < 0 || index >= ListBox->Items()->Count()) return;
  TCanvas& canvas = *ListBox->Canvas();
  const bool selected = state.Contains(odSelected);
  canvas.Brush()->Color = selected ? clHighlight : clWindow;
  canvas.Font()->SetColor(selected ? clWhite : clBlack);
  canvas.FillRect(rect);
  const std::string& line = ListBox->Items()->Strings(index);
  int left = rect.Left + 2;
  if (line.size() > 24 && line[24] == 'X') {
    // A small box in front of a box's line.
    const TColor pen = canvas.Pen()->Color;
    // The brush and pen are put back after the small box is drawn. The text below is painted with
    // the brush colour as its background, so it would otherwise take the colour of the box.
    const TColor brush = canvas.Brush()->Color;
    canvas.Brush()->Color = TColor(0x3A6EA5);
    canvas.Pen()->Color = TColor(0x1F3F66);
    const TRect icon{rect.Left + 2, rect.Top + 3, rect.Left + 21, rect.Top + 15};
    canvas.Rectangle(icon);
    canvas.MoveTo(icon.Left, icon.Top + 4);
    canvas.LineTo(icon.Right - 1, icon.Top + 4);
    canvas.Pen()->Color = pen;
    canvas.Brush()->Color = brush;
    // The small box is 19 pixels wide and 4 more are left free, so a box's name starts at 23
    // instead of 2.
    left = rect.Left + 19 + 4;
  }
  canvas.TextOut(left, rect.Top + 1, std::string(Trim(std::string_view(line).substr(0, 24))));
  if (line.size() > 25)
    canvas.TextOut(rect.Left + 194, rect.Top + 1,
                   std::string(Trim(std::string_view(line).substr(25))));
  const TColor pen = canvas.Pen()->Color;
  canvas.Pen()->Color = clSilver;
  // The dividing line stands at 190, just before the descriptions, which start at 194.
  canvas.MoveTo(190, rect.Top);
  canvas.LineTo(190, rect.Bottom);
  canvas.Pen()->Color = pen;
}

// ---- Moving

bool TfrmRoomItems::MoveSelected(bool silentWhenNone) {
  // Moves the selected lines and answers whether the move was carried out. False leaves the window
  // as it is for another try; reloading or closing on true is the caller's part.
  Say("", false);
  DataMod->Lists->SetIndexName(lists::PrimaryIndex);
  const int count = ListBox->Items()->Count();
  if (count == 0 || ListBox->SelCount() == 0) {
    if (silentWhenNone) return false;
    ShowMsgBox("No items are selected.", "", msgkind::Warning, msgbuttons::Ok);
    Say(" No items selected.", true);
    return false;
  }
  // The locations are compared by number, and they differ if one level differs. A move from place
  // 7, room 3 to place 7, room 3, zone 5 is therefore allowed.
  if (FromPlaceNo == ToPlaceNo && FromRoomNo == ToRoomNo && FromZoneNo == ToZoneNo) {
    ShowMsgBox("ERROR: The FROM and TO locations are the same.",
               "Please enter a different TO location.", msgkind::Warning, msgbuttons::Ok);
    Say(" FROM and TO locations cannot be the same.", true);
    return false;
  }
  std::unique_ptr<TBusyCursor> busy;
  if (ListBox->SelCount() > kMaxLines) busy = std::make_unique<TBusyCursor>();
  TLocationTarget to;
  to.Place = ToPlaceNo;
  to.Room = ToRoomNo;
  to.Zone = ToZoneNo;
  // The target carries names beside the numbers. An unassigned level gets an empty name, not the
  // text shown in the box.
  to.PlaceName = cbxPlaceTo->ItemIndex() > 0 ? cbxPlaceTo->Text() : std::string();
  to.RoomName = cbxRoomTo->ItemIndex() > 0 ? cbxRoomTo->Text() : std::string();
  to.ZoneName = cbxZoneTo->ItemIndex() > 0 ? cbxZoneTo->Text() : std::string();
  for (int i = count - 1; i >= 0; --i) {
    if (!ListBox->Selected(i)) continue;
    const std::string& line = ListBox->Items()->Strings(i);
    // The key is cut from the line, with the padding trimmed off and in upper case. The editor's
    // item name is put in upper case too, so the comparison below does not depend on case.
    const std::string key = rtl::AnsiUpperCase(Trim(std::string_view(line).substr(0, 24)));
    const char marker = line.size() > 24 ? line[24] : ' ';
    // The marker in the line decides how it is moved, not the mode of the window.
    if (marker == 'X') {
      MoveBoxToLocation(key, to);
    } else {
      MoveItemToLocation(key, to);
      // If the item editor shows the item just moved, its view would still give the old location,
      // so it is refreshed.
      if (ItemEditorShown.ItemEditorOpen &&
          key == rtl::AnsiUpperCase(ItemEditorShown.CurrentItemName) && MainForm)
        MainForm->RefreshItemEditorView();
    }
  }
  // The other windows are refreshed once after the whole loop and not per line, which would be
  // slow for a long selection. Places and rooms are flagged in both modes, the box list only when
  // boxes were moved.
  TRollUpWindows& windows = RollUpWindows();
  windows.RefreshItemLists();
  if (MoveMode == TMoveMode::Boxes) windows.SetListWindowRefresh(TListType::Box);
  windows.SetListWindowRefresh(TListType::Place);
  windows.SetListWindowRefresh(TListType::Room);
  windows.RefreshListWindows({});
  return true;
}

void TfrmRoomItems::cmdApplyClick() {
  if (!MoveSelected(false)) return;
  // Moved lines no longer belong to the From location, so the list is read again. The window stays
  // open for the next move.
  LoadLocationLines();
  ShowLocationLines();
  ListBox->SetItemIndex(-1);
  if (Settings.BeepOnChanges) Beep();
}

void TfrmRoomItems::cmdOKClick() {
  // With nothing selected OK simply closes the window, where Apply would warn. If the move is
  // refused because both locations are the same, the window stays open.
  const bool none = ListBox->Items()->Count() == 0 || ListBox->SelCount() == 0;
  if (none) {
    SetModalResult(mrOk);
    return;
  }
  if (!MoveSelected(true)) return;
  if (Settings.BeepOnChanges) Beep();
  SetModalResult(mrOk);
}

// Prints what lies at the From location, not the selected lines. The report gets the choices by
// name and finds its rows itself; the list here serves to refuse an empty print.
void TfrmRoomItems::cmdPrintClick() {
  const bool boxes = MoveMode == TMoveMode::Boxes;
  if (ListBox->Items()->Count() == 0) {
    ShowMsgBox("There are no items to print.", "", msgkind::Warning, msgbuttons::Ok);
    Say(std::string(" There are no ") + (boxes ? "boxes" : "items") + " to print for the " +
            " FROM location selected.",
        true);
    return;
  }
  if (boxes) {
    TListReportHandover handover;
    handover.Letter = TListType::Box;
    handover.PlaceName = " ";
    handover.PlaceNo = -1;
    // The shown texts are passed on, so an unassigned level arrives as its own entry text and not
    // as an empty name.
    handover.Presets = {std::string(Trim(cbxPlaceFrom->Text())),
                        std::string(Trim(cbxRoomFrom->Text())),
                        std::string(Trim(cbxZoneFrom->Text()))};
    TMainForm::PrintListReport(handover);
    return;
  }
  TReportItemsRequest request;
  request.ReportType = TItemReport::LocationsUnboxed;
  request.CallerId = TReportCaller::LocationMover;
  request.BooksetNo = CurrentBookset;
  // Matches the limit used for the list, which takes books above 24.
  request.MinBookNo = 25;
  request.DayFirst = DayFirstOption;
  request.DashDates = DashDatesOption;
  // Choice 2 goes with a named book, choice 1 with all books.
  if (cbxBook->ItemIndex() > 0) {
    request.BookChoice = 2;
    request.PresetBook = std::string(Trim(cbxBook->Text()));
  } else {
    request.BookChoice = 1;
  }
  request.StatusFlags = "TTTTTTTTTT";
  request.PresetPlace = std::string(Trim(cbxPlaceFrom->Text()));
  request.PresetRoom = std::string(Trim(cbxRoomFrom->Text()));
  request.PresetZone = std::string(Trim(cbxZoneFrom->Text()));
  ReportPort().ReportItems(request);
}

void TfrmRoomItems::FormKeyDown(uint16_t& key, TShiftState shift) {
  // Any key press clears the last message, not just the keys handled below.
  Say("", false);
  if (key == VK_ESCAPE) {
    // Setting the key to 0 keeps it from reaching the focused control as well.
    key = 0;
    SetModalResult(mrCancel);
  } else if (key == 'S' && shift.Contains(ssCtrl)) {
    key = 0;
    ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
    if (ListBox->CanFocus()) ListBox->SetFocus();
  }
}

// The mode and presets go in between construction and ShowModal, because FormShow reads them to
// choose the layout and the starting location. The call returns when the window is closed, and its
// modal result is not passed on.
void RunRoomItems(TComponent* owner, const TRoomItemsRequest& request) {
  TfrmRoomItems window(owner);
  window.MoveMode = request.MoveMode;
  window.PresetPlace = request.PresetPlace;
  window.PresetRoom = request.PresetRoom;
  window.ShowModal();
}

}  // namespace app
