/*
 * Shows the entries of one list type in an MDI child window, with buttons, menus and keys to work
 * on them. LoadGrid copies the entries from the Lists table into rows_, and painting takes its
 * texts from there through Cell, ViewCell and DataCell, so a change of view needs no new read.
 * FormCreate has to set type_ before the other steps use it; FormShow then loads, restores the
 * stored position and lays out. rows_, LastRow, EntryCount and VisibleRows must stay in step, with
 * LastRow at -1 for an empty grid. The ApplyJournal methods bring additions and edits into the
 * rows without a reload.
 */
#include "app/lists/Listing.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/EditorListSync.h"
#include "app/lists/ListExport.h"
#include "app/lists/ListJournal.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/BusyCursor.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/main/ToolGlyphs.h"
#include "app/main/TotalsWindows.h"
#include "app/main/WindowState.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Currency.h"
#include "schema/CrossFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;
namespace lists = schema::lists;
namespace sys = schema::system;

namespace {

// Small Window (F5): the smallest the window may be.
constexpr int32_t kSmallWidth = 368;
constexpr int32_t kSmallHeight = 244;
// Measured in the list font, these 24 letters plus a few pixels give the width of the name column,
// from which UnitWidths derives the others.
constexpr const char* kNameWidthText = "ABCDEFGHIJKLMNOPQRSTUVWX";

// ViewCell recognises a zero amount by the literal text "$0.00", so another format or number of
// decimals here would also switch off the hiding of zeros.
std::string Money(rtl::Currency value) {
  return rtl::CurrToStrF(value, rtl::TFloatFormat::ffCurrency, 2);
}

// "mmddyyyy" of a date above 0; empty otherwise.
std::string DateDigits(rtl::TDateTime date) {
  // A TDateTime of 0 stands for "no date" here, so the cell stays blank and does not show 30
  // December 1899.
  if (date <= 0) return {};
  uint16_t y = 0, m = 0, d = 0;
  rtl::DecodeDate(date, y, m, d);
  char text[16];
  // Month and day are padded to two digits and the year to four, because DateShown cuts the text
  // at fixed positions: 5 March 2024 becomes "03052024".
  std::snprintf(text, sizeof text, "%02u%02u%04u", unsigned(m), unsigned(d), unsigned(y));
  return text;
}

// The stored digits in the user's date order.
std::string DateShown(const std::string& digits) {
  // The empty text of a missing date passes through unchanged. "03052024" becomes "03/05/2024", or
  // "05-03-2024" when both options are set.
  if (digits.size() != 8) return digits;
  const std::string mm = digits.substr(0, 2), dd = digits.substr(2, 2), yyyy = digits.substr(4);
  const char sep = DashDatesOption ? '-' : '/';
  return DayFirstOption ? dd + sep + mm + sep + yyyy : mm + sep + dd + sep + yyyy;
}

// Turns the stored status digit into its text: "3" gives index 2, "PAID". An empty, longer or
// out-of-range status gives an empty text and so never indexes past the five entries.
const char* ClaimStatusText(const std::string& status) {
  static const char* const kTexts[] = {"OPEN", "FILED", "PAID", "CLOSING", "CLOSED"};
  if (status.size() != 1 || status[0] < '1' || status[0] > '5') return "";
  return kTexts[status[0] - '1'];
}

// Drops the time of day, so that dates compare by whole days. LoadGrid relies on it to count a
// policy as in force until the end of its last day.
int64_t DayFloor(rtl::TDateTime date) {
  return static_cast<int64_t>(std::floor(date));
}

}  // namespace

ui::TForm* NewListing(ui::TComponent* owner, TListType letter) {
  return Create<TfrmListing>(owner, letter);
}

// ---- Construction

TfrmListing::TfrmListing(TComponent* owner, TListType letter) : TForm(owner), ListLetter(letter) {
  SetName("frmListing");
  SetFormStyle(fsMDIChild);
  SetKeyPreview(true);
  SetShowHint(true);
  // No smaller than its own small size, where the header and the buttons
  // still fit (narrower, the buttons overlap and the view button is cut).
  SetConstraints({kSmallWidth, kSmallHeight, 0, 0});
  SetBounds(104, 131, 418, 315);
  BuildControls();
  BuildMenus();
  // The handlers are attached after the controls and menus exist, so an event raised during the
  // set-up above cannot reach a handler that uses a control not yet made.
  OnCreate = [this](TObject*) { FormCreate(); };
  OnShow = [this](TObject*) { FormShow(); };
  OnActivate = [this](TObject*) { FormActivate(); };
  OnPaint = [this](TObject*) { FormPaint(); };
  OnResize = [this](TObject*) { FormResize(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
}

TfrmListing::~TfrmListing() = default;

// Makes the same controls for every list type. What differs by type (captions, hints, visible
// buttons) is set later in FormCreate and FormShow, when type_ is known.
void TfrmListing::BuildControls() {
  Panel1 = parts::Put<TPanel>(this, this, 0, 0, 418, 22);
  Panel1->SetAlign(alTop);
  Panel1->SetBevelOuter(bvNone);
  auto header = [this](const char* caption) {
    TLabel* label = parts::Label(this, Panel1, caption, 8, 4);
    label->Font()->SetStyle({fsBold});
    label->SetTransparent(true);
    return label;
  };
  lblHeader1 = header("");
  lblHeader2 = header("Description");
  lblHeader3 = header("");
  lblHeader4 = header("");
  lblHeader5 = header("");
  auto small = [this](const char* name, const char* glyph, const char* hint) {
    auto* b = parts::Put<TSpeedButton>(this, Panel1, 0, 1, 20, 20);
    b->SetName(name);
    b->SetHint(hint);
    b->SetGlyph(ToolGlyph(glyph));
    b->SetFlat(true);
    return b;
  };
  sbtnViewMode = small("sbtnViewMode", "sbtnViewMode", "Switch View (F12) ");
  sbtnAllColumns = small("sbtnAllColumns", "sbtnAllColumns", "All Columns (F6) ");
  sbtnSmall = small("sbtnSmall", "sbtnReset", "Small Window (F5) ");
  sbtnViewMode->OnClick = [this](TObject*) { SwitchView(); };
  sbtnAllColumns->OnClick = [this](TObject*) { sbtnAllColumnsClick(); };
  sbtnSmall->OnClick = [this](TObject*) { sbtnSmallClick(); };

  ListGrid = parts::Put<TDrawGrid>(this, this, 0, 22, 418, 200);
  // Column 0 holds the name, 1 to 4 the columns of the current view, and 5 to 15 the data columns
  // that ViewCell copies from.
  ListGrid->SetColCount(16);
  ListGrid->SetFixedRows(0);
  ListGrid->SetFixedCols(0);
  ListGrid->SetRowCount(1);
  ListGrid->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect});
  ListGrid->SetScrollBars(ssVertical);
  // ListGridDrawCell paints the whole cell, background included; the grid's own drawing would only
  // get in its way.
  ListGrid->SetDefaultDrawing(false);
  // The data columns stay at width 0, and columns 2 to 4 stay hidden until ColumnLayout gives them
  // a width.
  for (int col = 2; col < 16; ++col) ListGrid->SetColWidths(col, 0);
  ListGrid->OnSelectCell = [this](TObject*, int, int row, bool& can) {
    ListGridSelectCell(row, can);
  };
  ListGrid->OnDrawCell = [this](TObject*, int col, int row, TRect rect, TGridDrawState state) {
    ListGridDrawCell(col, row, rect, state);
  };
  ListGrid->OnDblClick = [this](TObject*) {
    // A double-click opens the items for these four letters and does nothing for the others or on
    // an empty list.
    if (IsOneOf(ListLetter, "XIPL") && EntryCount > 0) cmdItemsClick();
  };

  ButtonPanel = parts::Put<TPanel>(this, this, 0, 250, 418, 33);
  ButtonPanel->SetAlign(alBottom);
  ButtonPanel->SetBevelOuter(bvNone);
  auto button = [this](const char* caption, const char* hint, void (TfrmListing::*click)()) {
    TBitBtn* b = parts::Button(this, ButtonPanel, TBitBtnKind::bkCustom, caption, 0, 4, 75, 25);
    b->SetHint(hint);
    b->SetTabStop(false);
    // The member pointer is captured by value, as the lambda outlives this call and runs at each
    // click.
    b->OnClick = [this, click](TObject*) { (this->*click)(); };
    return b;
  };
  cmdNew = button("&New", "", &TfrmListing::cmdNewClick);
  cmdItems = button("&Items", "", &TfrmListing::cmdItemsClick);
  cmdBox = button("&Box", "Box Items [Alt+B]", &TfrmListing::cmdBoxClick);
  cmdRooms = button("&Rooms", "Rooms [Alt+R]", &TfrmListing::cmdRoomsClick);
  cmdEdit = button("Edi&t", "", &TfrmListing::cmdEditClick);
  cmdDelete = button("&Delete", "", &TfrmListing::cmdDeleteClick);
  cmdHelp = button("?", "Help [F1]", &TfrmListing::cmdHelpClick);
  cmdPrint = button("&Print", "Print [Alt+P]", &TfrmListing::cmdPrintClick);
  cmdClose = button("&Close", "Close [Alt+C]", &TfrmListing::cmdCloseClick);
  // Hidden until FormCreate knows the letter. ArrangeButtons gives a hidden button no room, so the
  // others close up.
  for (TBitBtn* b : {cmdItems, cmdBox, cmdRooms}) b->SetVisible(false);
}

void TfrmListing::BuildMenus() {
  MainMenu1 = new TMainMenu(this);
  TMenuItem* view = AddMenuItem(MainMenu1->Items(), "&View");
  // The group index decides where the MDI frame merges this menu into its own bar while the window
  // is active.
  view->SetGroupIndex(2);
  // Builds a click handler for one kind of totals. MainForm is tested at the click, not while the
  // menu is built.
  auto totals = [](TTotalsKind kind) {
    return [kind] {
      if (MainForm) MainForm->TotalsClick(kind);
    };
  };
  AddMenuItem(view, "&Deletion Totals", [] {
    if (MainForm) MainForm->DeletionTotals1Click();
  });
  AddMenuItem(view, "&Item Totals", totals(TTotalsKind::Bookset));
  AddMenuItem(view, "&List Totals", totals(TTotalsKind::ListTypes));
  AddMenuItem(view, "&Status Totals", totals(TTotalsKind::Statuses));
  N1 = AddMenuItem(view, "-");
  Descriptions1 = AddMenuItem(view, "&Descriptions", [this] { ChooseView('0'); });
  Amounts1 = AddMenuItem(view, "&Amounts", [this] { ChooseView('1'); });
  // The caption comes from the type's row in FormCreate; FormShow hides the item when the type has
  // no view of its own.
  View3 = AddMenuItem(view, "", [this] { ChooseView('2'); });
  View4 = AddMenuItem(view, "View &Claimed vs. Paid", [this] { ChooseView('3'); });
  N2 = AddMenuItem(view, "-");
  DisplayZero1 = AddMenuItem(view, "Display &Zero", [this] { DisplayZero1Click(); });
  N3 = AddMenuItem(view, "-");
  ChangePlace1 = AddMenuItem(view, "Change &Place...", [this] { ChangePlace1Click(); });
  AddMenuItem(view, "Change C&olor...", [this] { ChangeColor1Click(); });
  AllColumns1 = AddMenuItem(view, "All Colu&mns", [this] { sbtnAllColumnsClick(); });
  SmallSize1 = AddMenuItem(view, "S&mall Size", [this] { sbtnSmallClick(); });
  AddMenuItem(view, "View &Pictures", [] {
    if (MainForm) MainForm->sbtnImagesClick();
  });
  SetMenu(MainMenu1);

  // The pop-up repeats the view items of the main menu as separate objects, so UpdateViewMenus and
  // FormShow have to change both copies.
  PopupMenu1 = new TPopupMenu(this);
  TMenuItem* popup = PopupMenu1->Items();
  Descriptions2 = AddMenuItem(popup, "&Descriptions", [this] { ChooseView('0'); });
  Amounts2 = AddMenuItem(popup, "&Amounts", [this] { ChooseView('1'); });
  View3p = AddMenuItem(popup, "", [this] { ChooseView('2'); });
  View4p = AddMenuItem(popup, "View &Claimed vs. Paid", [this] { ChooseView('3'); });
  AddMenuItem(popup, "-");
  ViewAllColumns1 = AddMenuItem(popup, "All Colu&mns", [this] { sbtnAllColumnsClick(); });
  SmallSize2 = AddMenuItem(popup, "S&mall Size", [this] { sbtnSmallClick(); });
  AddMenuItem(popup, "-");
  AddMenuItem(popup, "&Export...", [this] { ExportBrowserEntries(*this); });
  AddMenuItem(popup, "&Close", [this] { Close(); });
  ListGrid->SetPopupMenu(PopupMenu1);
}

// ---- The window's life

void TfrmListing::FormCreate() {
  // Comes first because the hints, captions, colour and count below are read through type_. For a
  // letter that is no list type the window stops here with an exception.
  type_ = ListTypeOf(ListLetter);
  if (!type_) throw rtl::Exception("No list browser for the letter " + ToText(ListLetter));
  TDataMod::OpenOnFirstUse(*DataMod->Lists20, schema::lists::PrimaryIndex);
  LastRow = -1;
  HasItemsButton = IsOneOf(ListLetter, "CILPRWX");
  HasBoxButton = ListLetter == TListType::Box;
  HasRoomsButton = ListLetter == TListType::Place;
  cmdItems->SetVisible(HasItemsButton);
  cmdBox->SetVisible(HasBoxButton);
  cmdRooms->SetVisible(HasRoomsButton);
  if (IsOneOf(ListLetter, "XPCR")) cmdItems->SetCaption("&Move");
  // New, Edit, Delete, Help, Print and Close make 6 buttons. Items makes 7, and Box or Rooms makes
  // 8, which counts Items as present too. ArrangeButtons passes the number to NarrowButtons, so a
  // new button must be added here as well.
  ButtonCount = HasBoxButton || HasRoomsButton ? 8 : HasItemsButton ? 7 : 6;
  Thresholds = ButtonThresholds(ButtonCount);

  cmdNew->SetHint(type_->HintNew);
  cmdItems->SetHint(type_->HintItems);
  cmdEdit->SetHint(type_->HintEdit);
  cmdDelete->SetHint(type_->HintDelete);
  SingularName = type_->Singular;
  PluralName = type_->Plural;
  lblHeader1->SetCaption(SingularName);
  lblHeader2->SetCaption(IsOneOf(ListLetter, "EP") ? "Name" : "Description");
  View3->SetCaption(type_->OwnViewCaption);
  View3p->SetCaption(type_->OwnViewCaption);
  // These defaults hold when the bookset's record is not found: colour 0 and an empty list.
  ColorIndex = 0;
  EntryCount = 0;
  if (FindBooksetRecord(CurrentBookset, "")) {
    const zdb::TZDBTable& system = *DataMod->System;
    ColorIndex = rowfields::Int(system, type_->ColorField);
    // The count in System does not serve rooms, which are counted per place; SetPlace reads theirs
    // below.
    if (ListLetter != TListType::Room) EntryCount = rowfields::Int(system, type_->CountField);
  }
  if (ListLetter == TListType::Room) {
    // SetPlace also sets the window's caption, because a room list carries the name of its place.
    SetPlace(Settings.RoomListPlace);
  } else {
    SetCaption(type_->Caption);
  }
  ApplyColor();
  ListGrid->SetFont(Settings.ListFont);
}

// Makes another place the parent of the room list: its number, room count, name and caption. It
// does not load the rooms; ShowPlace or FormShow does that afterwards, using the count and the
// sub-key set here.
void TfrmListing::SetPlace(int32_t placeNo) {
  PlaceNo = placeNo;
  // Reset first, so a place that is not found counts as having no rooms and does not keep the
  // previous place's count.
  EntryCount = 0;
  zdb::TZDBTable& list = *DataMod->Lists20;
  list.SetIndexName(schema::lists::PrimaryIndex);
  // The parts of the primary key are bookset, book 0, type letter, parent and entry number. A
  // place has parent 0; its own number is the parent of its rooms.
  if (list.LocateKey({CurrentBookset, 0, ToText(TListType::Place), 0, PlaceNo}))
    EntryCount = rowfields::Int(list, lists::RoomCount);
  PlaceName = ListEntryName(TListType::Place, PlaceNo);
  SetCaption(type_->Caption + PlaceName);
}

// Gives the parent part of the entries' key: rooms are stored under their place's number, other
// types under 0.
int32_t TfrmListing::SubKey() const {
  return ListLetter == TListType::Room ? PlaceNo : 0;
}

void TfrmListing::FormShow() {
  TBusyCursor busy;
  TDataMod::OpenOnFirstUse(*DataMod->Cross, schema::cross::PrimaryIndex);
  TDataMod::OpenOnFirstUse(*DataMod->Lists20, schema::lists::PrimaryIndex);
  TDataMod::OpenOnFirstUse(*DataMod->Lists40, schema::lists::PrimaryIndex);
  for (int col = 2; col < 16; ++col) ListGrid->SetColWidths(col, 0);
  ChangePlace1->SetVisible(ListLetter == TListType::Room);
  sbtnViewMode->SetVisible(HasViews(ListLetter));
  // The view and the zero flag of the type come from one settings string shared by the list types;
  // type_ tells which positions are its own.
  ViewMode = StoredView(Settings.ListDisplayZero, *type_);
  DisplayZero = StoredDisplayZero(Settings.ListDisplayZero, *type_);
  SetHelpContext(type_->HelpContext);
  const bool noViews = !HasViews(ListLetter);
  // With Change Place hidden as well, this separator would divide nothing in these lists.
  if (IsOneOf(ListLetter, "OZ")) N3->SetVisible(false);
  if (ListLetter == TListType::Entity) {
    DisplayZero1->SetVisible(false);
    N3->SetVisible(false);
  }
  DisplayZero1->SetChecked(DisplayZero);
  if (noViews)
    for (TMenuItem* item : {N1, Descriptions1, Amounts1, N2, Descriptions2, Amounts2})
      item->SetVisible(false);
  for (TMenuItem* item : {View3, View3p}) item->SetVisible(type_->OwnViewCaption[0] != 0);
  for (TMenuItem* item : {View4, View4p}) item->SetVisible(ListLetter == TListType::Claim);
  UpdateViewMenus();

  int32_t height = 0, left = 104, top = 131, width = 418;
  if (FindBooksetRecord(CurrentBookset, ""))
    if (const auto* fields = GeometryFields(ToChar(ListLetter))) {
      // The four fields come in the order height, left, top, width, which is also the order
      // PlaceInFrame takes them in, not that of SetBounds.
      const zdb::TZDBTable& system = *DataMod->System;
      height = rowfields::Int(system, (*fields)[0]);
      left = rowfields::Int(system, (*fields)[1]);
      top = rowfields::Int(system, (*fields)[2]);
      width = rowfields::Int(system, (*fields)[3]);
    }
  // A height of 0 or less means that no position is stored. All four values then return to the
  // defaults, since the read above may have overwritten them.
  if (height <= 0) {
    height = 315;
    left = 104;
    top = 131;
    width = 418;
  }
  // VisibleRows may not fit the final size yet; FormResize below corrects the number of grid rows
  // through FitRows.
  LoadGrid();
  ApplyView();
  // Keeps the resize events of the placing from laying out the window at a size in between. The
  // one explicit FormResize afterwards does it for the final size.
  ResizeEnabled = false;
  PlaceInFrame(this, height, left, top, width);
  ResizeEnabled = true;
  FormResize();
  FocusGrid();
}

// Takes up a list font changed while another window was active, which means fitting rows and
// columns again, and points an open picture window at this list's selected entry.
void TfrmListing::FormActivate() {
  if (OpenWindows.WindowsClosing) return;
  ListGrid->SetFont(Settings.ListFont);
  FitRows();
  ColumnLayout();
  if (PictureWindow.ImageWindowOpen) SyncPictureSubject();
  Screen->SetCursor(StartUp.NormalCursor);
}

void TfrmListing::FormPaint() {
  if (OpenWindows.WindowsClosing) return;
  ListGrid->SetFont(Settings.ListFont);
  // The refresh pass reloaded the entries (RefreshEntries): this paint only
  // draws them.
  if (OpenWindows.ListRefreshRunning && OpenWindows.ListWindowRefresh[ListLetter]) return;
  // The chosen place is shared through Settings, so a change made elsewhere shows up here at the
  // next paint. SetPlace updates PlaceNo first, so the following paints do not load again.
  if (ListLetter == TListType::Room && PlaceNo != Settings.RoomListPlace)
    return ShowPlace(Settings.RoomListPlace);
  FitRows();
  ColumnLayout();
}

// The order matters. SetPlace sets the count and key that LoadGrid reads, and ClearGrid has to run
// because LoadGrid returns early for a place without rooms and would leave the previous place's
// rows standing.
void TfrmListing::ShowPlace(int32_t placeNo) {
  SetPlace(placeNo);
  ClearGrid();
  LoadGrid();
  ApplyView();
  FitRows();
  ColumnLayout();
}

void TfrmListing::RefreshEntries(const TListRefresh& refresh) {
  // Where the pass's paint does: not while the windows close, nor unseen.
  if (OpenWindows.WindowsClosing || !Visible()) return;
  ListGrid->SetFont(Settings.ListFont);
  // An added entry ends up selected. After another action the selection is kept by name, because
  // row numbers may shift in the reload.
  const bool added = refresh.Action == TListRefreshAction::Added;
  std::string keep;
  // Counted before the load: with a count of 0 LoadGrid returns at once, and the first entry of an
  // empty list would not appear.
  if (added)
    ++EntryCount;
  else
    keep = SelectedName();
  ClearGrid();
  LoadGrid();
  ApplyView();
  FindRow(added ? refresh.Name : keep);
}

// Recomputes the layout for the current size. FitRows goes before ColumnLayout, which needs
// VisibleRows to tell whether room must be left for a scroll bar.
void TfrmListing::FormResize() {
  if (!ResizeEnabled) return;
  ListGrid->SetWidth(ClientWidth());
  FitRows();
  ColumnLayout();
  ArrangeButtons();
}

// Saves the position while the window still exists and marks the letter's window as closed. caFree
// then destroys the form, so nothing may use it after its closing.
void TfrmListing::FormClose(TCloseAction& action) {
  SaveWindowState();
  OpenWindows.ListWindowOpen.Set(ListLetter, false);
  action = caFree;
}

void TfrmListing::SaveWindowState() {
  // A maximised or minimised window is restored first, so that the size and position stored are
  // those of the normal window.
  if (WindowState() != wsNormal) SetWindowState(wsNormal);
  SaveWindowGeometry(Height(), Left(), Top(), ToChar(ListLetter), Width());
  // A room list also stores the chosen place, which FormCreate passes to SetPlace when the list is
  // next opened.
  if (ListLetter == TListType::Room)
    WriteBooksetRow([](zdb::TZDBTable& system) {
      rowfields::SetInt(system, sys::RoomListPlace, Settings.RoomListPlace);
    });
}

// ---- Filling the grid

const std::string& TfrmListing::LocationName(TListType letter, int32_t parent, int32_t number) {
  // Packs the letter into the top 8 bits, the parent into the next 24 and the number into the low
  // 32: 'R', parent 7 and number 3 give 0x5200000700000003. Parents are told apart up to
  // 16,777,215.
  const int64_t key = (int64_t{ToChar(letter)} << 56) | (int64_t{parent & 0xFFFFFF} << 32) |
                      static_cast<uint32_t>(number);
  auto found = locationNames_.find(key);
  if (found != locationNames_.end()) return found->second;
  // Looks up on Lists20, because LoadGrid is in the middle of its walk on Lists40 and would lose
  // its place there.
  zdb::TZDBTable& list = *DataMod->Lists20;
  list.SetIndexName(schema::lists::PrimaryIndex);
  std::string name;
  if (list.LocateKey({CurrentBookset, 0, ToText(letter), parent, number}))
    name = rowfields::Text(list, lists::Name);
  // A name that was not found is remembered as an empty text too, so many boxes with the same
  // location cost one look-up. LoadGrid empties the cache, so renamed places show after a reload.
  return locationNames_.emplace(key, std::move(name)).first->second;
}

// Copies the current record of Lists40 into a row; the caller has to put the cursor on it first.
// Names, Dates and the two amounts mean something different for each type, so DataCell must read
// the same slots that are filled here.
TListingRow TfrmListing::ReadRow() {
  const zdb::TZDBTable& list = *DataMod->Lists40;
  TListingRow row;
  row.Name = rowfields::Text(list, lists::Name);
  row.Description = rowfields::Text(list, lists::Description);
  row.Entry = rowfields::Int(list, lists::Entry);
  row.Items = rowfields::Int(list, lists::ItemCount);
  row.Value = rowfields::Money(list, lists::CurrentValue);
  row.Paid = rowfields::Money(list, lists::PaidAmount);
  row.Replacement = rowfields::Money(list, lists::ReplacementValue);
  switch (ListLetter) {
    case TListType::Box: {
      // A number of 0 means no location, and the name stays empty. A room's name is found under
      // its place, so the place number goes along as the parent.
      const int32_t place = rowfields::Int(list, lists::BoxPlace);
      const int32_t room = rowfields::Int(list, lists::BoxRoom);
      const int32_t zone = rowfields::Int(list, lists::BoxZone);
      if (place > 0) row.Names[0] = LocationName(TListType::Place, 0, place);
      if (room > 0) row.Names[1] = LocationName(TListType::Room, place, room);
      if (zone > 0) row.Names[2] = LocationName(TListType::Zone, 0, zone);
      break;
    }
    case TListType::Claim:
      // Event, filing and refund date, in this order; DataCell shows them in columns 10, 11 and
      // 15.
      row.Dates = {rowfields::Date(list, lists::ClaimEventDate),
                   rowfields::Date(list, lists::ClaimFiled),
                   rowfields::Date(list, lists::RefundDate)};
      row.Names[0] = ClaimStatusText(rowfields::Text(list, lists::Status));
      row.Amount1 = rowfields::Money(list, lists::ClaimAmount);
      row.Amount2 = rowfields::Money(list, lists::RefundAmount);
      break;
    case TListType::Place:
      // Places have both rooms and boxes, so the case runs on into that of the rooms for the box
      // count.
      row.Rooms = rowfields::Int(list, lists::RoomCount);
      [[fallthrough]];
    case TListType::Room:
      row.Boxes = rowfields::Int(list, lists::BoxesLocated);
      break;
    case TListType::Policy:
      row.Dates[0] = rowfields::Date(list, lists::PolicyStart);
      row.Dates[1] = rowfields::Date(list, lists::PolicyEnd);
      row.Amount1 = rowfields::Money(list, lists::Coverage);
      // What the coverage leaves over the replacement value: 50,000 of coverage against 62,000
      // gives -12,000, a policy that falls short.
      row.Amount2 = row.Amount1 - row.Replacement;
      break;
    case TListType::Warranty:
      row.Dates[0] = rowfields::Date(list, lists::WarrantyStart);
      row.Dates[1] = rowfields::Date(list, lists::WarrantyEnd);
      break;
    default:
      break;
  }
  return row;
}

// Empties the rows but leaves blank grid rows to fill the window. With LastRow at -1, Cell returns
// no text for them and ListGridSelectCell refuses to select them. EntryCount is left as it is.
void TfrmListing::ClearGrid() {
  rows_.clear();
  LastRow = -1;
  ListGrid->SetRowCount(std::max(1, VisibleRows));
  ListGrid->Invalidate();
}

// Reads the entries in name order into rows_ and puts the "*" row last. For policies it adds up,
// in the same pass, what the policies in force cover, to work out the uncovered rest for that row.
void TfrmListing::LoadGrid() {
  zdb::TZDBTable& lists20 = *DataMod->Lists20;
  lists20.SetIndexName(schema::lists::PrimaryIndex);
  // Taken once, so that the rows of one load are judged by the same day even across midnight.
  const int64_t today = DayFloor(rtl::Now());
  int32_t coveredItems = 0;
  rtl::Currency coveredValue, coveredPaid, coveredReplacement;
  locationNames_.clear();
  // Categories and policies always have their "*" row, also while the
  // bookset's count says no entry was made yet.
  const bool starRow = ListLetter == TListType::Category || ListLetter == TListType::Policy;
  // This return comes before rows_ is emptied, so a caller that may have old rows has to call
  // ClearGrid first, as ShowPlace and RefreshEntries do.
  if (EntryCount <= 0 && !starRow) {
    SelectRow(0);
    return;
  }
  rows_.clear();
  LastRow = -1;
  zdb::TZDBTable& list = *DataMod->Lists40;
  list.SetIndexName(schema::lists::ByNameIndex);
  const std::string letter = ToText(ListLetter);
  const int32_t subKey = SubKey();
  // Gives just the leading parts of the key, to start at the first entry of this type and parent;
  // the loop below goes on from there in name order.
  if (!list.LocateKey({CurrentBookset, 0, letter, subKey})) {
    ListGrid->SetRowCount(std::max(1, VisibleRows));
    ListGrid->Invalidate();
    return;
  }
  rows_.reserve(static_cast<size_t>(EntryCount) + 1);
  // The field objects are fetched once and follow the cursor, which saves a look-up by name for
  // each record.
  db::TField* bookset = rowfields::Field(list, lists::Bookset);
  db::TField* book = rowfields::Field(list, lists::Book);
  db::TField* kind = rowfields::Field(list, lists::ListType);
  db::TField* parent = rowfields::Field(list, lists::Parent);
  db::TField* entry = rowfields::Field(list, lists::Entry);
  const bool policies = ListLetter == TListType::Policy;
  for (; !list.Eof(); list.Next()) {
    // The index runs on into other books, types and parents, so the first record that differs in
    // one of these ends the walk.
    if (bookset->AsInteger() != CurrentBookset || book->AsInteger() != 0 ||
        kind->AsString() != letter || parent->AsInteger() != subKey)
      break;
    // Entry 0 is the "*" record. It is skipped here and appended after the loop, wherever its name
    // sorts.
    if (entry->AsInteger() <= 0) continue;
    rows_.push_back(ReadRow());
    const TListingRow& row = rows_.back();
    // Both end days count as in force: a policy that ends on 31 March still covers its items on
    // that day.
    if (policies && DayFloor(row.Dates[0]) <= today && DayFloor(row.Dates[1]) >= today) {
      // The sum is checked while adding, so an overflow raises an exception instead of wrapping
      // into a wrong uncovered count.
      if (__builtin_add_overflow(coveredItems, row.Items, &coveredItems))
        throw rtl::EIntOverflow("Integer overflow");
      coveredValue += row.Value;
      coveredPaid += row.Paid;
      coveredReplacement += row.Replacement;
    }
  }
  if (starRow) {
    // The "*" record is found by its entry number 0, the last part of the primary key. The walk by
    // name is over, so changing the index disturbs nothing.
    list.SetIndexName(schema::lists::PrimaryIndex);
    if (list.LocateKey({CurrentBookset, 0, letter, 0, 0})) {
      TListingRow last = ReadRow();
      if (policies) {
        // The bookset's items that no policy in force today covers; shown,
        // never stored (the entry counts the items without a policy).
        if (!FindBooksetRecord(CurrentBookset, ""))
          AbortRollUp("0094", "BOOKSET RECORD NOT FOUND: " + std::to_string(CurrentBookset) + ".");
        const zdb::TZDBTable& system = *DataMod->System;
        // With 120 items in the bookset and policies in force holding 45 and 30, the row shows 45.
        // The three amounts below are worked out in the same way.
        last.Items = rowfields::Int(system, sys::ItemCount) - coveredItems;
        last.Value = rowfields::Money(system, sys::CurrentValue) - coveredValue;
        last.Paid = rowfields::Money(system, sys::PaidAmount) - coveredPaid;
        last.Replacement = rowfields::Money(system, sys::ReplacementValue) - coveredReplacement;
        // Makes DataCell leave the dates, coverage and difference blank, as this row is no real
        // policy.
        last.NotCovered = true;
      }
      rows_.push_back(std::move(last));
    }
  }
  LastRow = static_cast<int32_t>(rows_.size()) - 1;
  // Raises a stored count that is lower than the rows found, the "*" row included, but does not
  // lower one that is higher.
  EntryCount = std::max(EntryCount, LastRow + 1);
  ListGrid->SetRowCount(std::max({1, VisibleRows, LastRow + 1}));
  ListGrid->Invalidate();
  SelectRow(0);
}

// Puts one entry into the loaded rows at its sorted place and selects it. EntryCount is left to
// the caller: an addition raises it, a rename must not.
void TfrmListing::InsertRow(const std::string& name, const std::string& description) {
  TListingRow row;
  row.Name = name;
  row.Description = description;
  zdb::TZDBTable& list = *DataMod->Lists40;
  list.SetIndexName(schema::lists::ByNameIndex);
  const std::string upper = rtl::AnsiUpperCase(name);
  // The figures come from the stored record, found by its upper-case name, so the entry has to be
  // in the table under that name already. Name and description are taken from the caller.
  if (list.LocateKey({CurrentBookset, 0, ToText(ListLetter), SubKey(), upper})) {
    row = ReadRow();
    row.Name = name;
    row.Description = description;
  } else if (HasViews(ListLetter)) {
    AbortRollUp("0093", "LIST TYPE RECORD NOT FOUND",
                std::to_string(CurrentBookset) + ",0," + ToText(ListLetter) + "," +
                    std::to_string(SubKey()) + "," + upper + ".");
  }
  // Its place: after the last row that sorts at or below it, the rows of
  // the "*" entries staying last.
  size_t at = rows_.size();
  // Searches from the end. With "Attic", "Cellar" and "*None", a new "Boiler" passes "*None" and
  // "Cellar", stops at "Attic" and goes in at index 1. An equal name places the new row after the
  // existing one.
  while (at > 0) {
    const TListingRow& before = rows_[at - 1];
    const bool starRow = !before.Name.empty() && before.Name[0] == '*';
    if (!starRow && rtl::AnsiCompareText(rtl::AnsiUpperCase(before.Name), upper) <= 0) break;
    --at;
  }
  rows_.insert(rows_.begin() + static_cast<ptrdiff_t>(at), std::move(row));
  LastRow = static_cast<int32_t>(rows_.size()) - 1;
  if (ListGrid->RowCount() < LastRow + 1) ListGrid->SetRowCount(LastRow + 1);
  ListGrid->Invalidate();
  // Last, because SelectRow checks the row against the new LastRow and grid size.
  SelectRow(static_cast<int32_t>(at));
}

// Removes a row from the grid's copy alone; the stored record, EntryCount and the name caches are
// the caller's business. A row outside the list is ignored.
void TfrmListing::DeleteRow(int32_t row) {
  if (row < 0 || row > LastRow) return;
  // Read before the grid shrinks, since that may move the selection.
  const int32_t selected = ListGrid->Row();
  rows_.erase(rows_.begin() + row);
  LastRow = static_cast<int32_t>(rows_.size()) - 1;
  if (LastRow + 1 < VisibleRows || ListGrid->RowCount() > std::max(VisibleRows, LastRow + 1))
    ListGrid->SetRowCount(std::max({1, VisibleRows, LastRow + 1}));
  ListGrid->Invalidate();
  if (LastRow < 0) return;
  // The selection keeps its position, so the entry after the deleted one moves into it; after
  // deleting the last row it goes to the new last one.
  SelectRow(std::min(selected, LastRow));
}

// Looks a name up without regard to case and, on success, leaves its row selected. The journal
// methods depend on that: they take the found row from ListGrid->Row().
bool TfrmListing::FindRow(const std::string& name) {
  const std::string wanted = rtl::AnsiUpperCase(name);
  for (int32_t row = 0; row <= LastRow; ++row) {
    const std::string upper = rtl::AnsiUpperCase(rows_[static_cast<size_t>(row)].Name);
    if (upper == wanted) {
      SelectRow(row);
      if (PictureWindow.ImageWindowOpen) SyncPictureSubject();
      return true;
    }
    const bool starRow = !upper.empty() && upper[0] == '*';
    // The rows are sorted, so the first name beyond the wanted one ends the search. The "*" rows
    // stand last whatever their order, so a name starting with "*" is searched to the end.
    if (!starRow && rtl::AnsiCompareText(upper, wanted) > 0 && wanted[0] != '*') return false;
  }
  return false;
}

void TfrmListing::SelectRow(int32_t row) {
  if (row < 0 || row >= ListGrid->RowCount()) return;
  // Blank filler rows cannot be selected, apart from row 0, where the grid rests when the list is
  // empty.
  if (row > LastRow && row != 0) return;
  ListGrid->SetRow(row);
}

// Gives the name under the selection, or an empty text when the selection is on a blank row.
std::string TfrmListing::SelectedName() const {
  const int32_t row = ListGrid->Row();
  if (row < 0 || row > LastRow) return {};
  return std::string(Trim(rows_[static_cast<size_t>(row)].Name));
}

// ---- The journal

void TfrmListing::ApplyJournalAfterNew(const std::vector<std::string>& lines) {
  // Each 'A' line becomes a row, and the last one added ends up selected. Lines with other actions
  // are passed over.
  std::string last;
  for (const std::string& text : lines) {
    const TJournalLine line = ReadJournalLine(text);
    if (line.Action != 'A') continue;
    ++EntryCount;
    InsertRow(line.Name, line.Description);
    // Entities are kept out of the name caches and the item editor's lists; for other types an
    // open editor offers the new name at once.
    if (ListLetter != TListType::Entity) {
      if (IsOneOf(ListLetter, "COPXIWZ"))
        UpdateNameCache(line.Name, NameCacheKindOf(ListLetter), 'A');
      if (ItemEditorShown.ItemEditorOpen)
        AddEditorListEntry(line.Name, NameCacheKindOf(ListLetter));
    }
    last = line.Name;
  }
  if (!last.empty()) FindRow(last);
}

// Replays what the editor did, line by line: 'C' changes a description, 'D' deletes and 'G'
// renames. Rows, count, name cache and an open item editor's lists are kept in step without a
// reload.
void TfrmListing::ApplyJournalAfterEdit(const std::vector<std::string>& lines) {
  const TNameCacheKind kind = NameCacheKindOf(ListLetter);
  const bool cached = IsOneOf(ListLetter, "COPXIWZ");
  for (const std::string& text : lines) {
    const TJournalLine line = ReadJournalLine(text);
    switch (line.Action) {
      case 'C':
        // A changed entry that is not in the grid is inserted and counted instead.
        if (FindRow(line.Name)) {
          rows_[static_cast<size_t>(ListGrid->Row())].Description = line.Description;
          ListGrid->Invalidate();
        } else {
          InsertRow(line.Name, line.Description);
          ++EntryCount;
        }
        break;
      case 'D':
        // The count drops only if a row really went, while the cache and the editor's list are
        // updated either way.
        if (FindRow(line.Name)) {
          DeleteRow(ListGrid->Row());
          --EntryCount;
        }
        if (cached) UpdateNameCache(line.Name, kind, 'D');
        if (ItemEditorShown.ItemEditorOpen && IsOneOf(ListLetter, "XCLOPIRWZ"))
          RemoveEditorListEntry(line.Name, kind);
        break;
      case 'G':
        // A rename takes the old row out and inserts the new one, because the new name may sort
        // elsewhere. The number of entries stays the same, so EntryCount is not touched.
        if (FindRow(line.Name)) DeleteRow(ListGrid->Row());
        if (cached) UpdateNameCache(line.Name, kind, 'D');
        InsertRow(line.NewName, line.Description);
        if (ItemEditorShown.ItemEditorOpen && IsOneOf(ListLetter, "ZO"))
          RenameEditorListEntry(line.Name, line.NewName, kind);
        // The old name left the cache above; adding the new one completes the rename there.
        if (cached) UpdateNameCache(line.NewName, kind, 'A');
        break;
      default:
        break;
    }
  }
}

// ---- Pictures and selection

void TfrmListing::CurrentSubject(char& kind, int32_t& subKey, int32_t& entry) const {
  // The kind '~' stands for "no entry"; SyncPictureSubject turns it into scope -1.
  if (EntryCount <= 0 || LastRow < 0) {
    kind = '~';
    subKey = 0;
    entry = 0;
    return;
  }
  const std::string name = SelectedName();
  kind = ToChar(ListLetter);
  subKey = SubKey();
  // Room names are looked up within their place, as the same name may occur in several places.
  entry = ListLetter == TListType::Room ? RoomNumberOf(PlaceNo, name)
                                        : ListEntryNumber(ListLetter, name);
}

void TfrmListing::SyncPictureSubject() {
  if (!PictureWindow.ImageWindowOpen) return;
  TImageSubject& want = PictureWindow.RequestedImageSubject;
  // Cleared first, so that nothing of the previously requested subject remains.
  want = TImageSubject{};
  CurrentSubject(want.Kind, want.SubKey, want.Entry);
  want.Scope = want.Kind == '~' ? -1 : 0;
  if (MainForm) MainForm->SyncImageWindow();
}

// Refuses the blank filler rows, and tells an open picture window which entry is about to be
// selected.
void TfrmListing::ListGridSelectCell(int32_t row, bool& canSelect) {
  if (row < 0 || row > LastRow || rows_[static_cast<size_t>(row)].Name.empty()) {
    canSelect = false;
    return;
  }
  if (!PictureWindow.ImageWindowOpen) return;
  // The subject of the row about to be selected.
  TImageSubject& want = PictureWindow.RequestedImageSubject;
  want = TImageSubject{};
  // Read from the row passed in. CurrentSubject goes by the grid's selected row, which is still
  // the old one at this point.
  const std::string name(Trim(rows_[static_cast<size_t>(row)].Name));
  want.Scope = 0;
  want.Kind = ToChar(ListLetter);
  want.SubKey = SubKey();
  want.Entry = ListLetter == TListType::Room ? RoomNumberOf(PlaceNo, name)
                                             : ListEntryNumber(ListLetter, name);
  if (MainForm) MainForm->SyncImageWindow();
}

// ---- Cells

std::string TfrmListing::DataCell(const TListingRow& row, int32_t col) const {
  // Columns 5 to 9 are common to the types, 10 to 15 depend on the letter. The column must be 5 or
  // above: Cell and ViewCell see to that, and the box case relies on it for its index.
  switch (col) {
    case 5:
      return row.Description;
    case 6:
      return Money(row.Value);
    case 7:
      return Money(row.Paid);
    case 8:
      return Money(row.Replacement);
    case 9:
      return std::to_string(row.Items);
    default:
      break;
  }
  switch (ListLetter) {
    case TListType::Box:
      // Columns 10, 11 and 12 are place, room and zone, that is Names[0] to Names[2].
      return col <= 12 ? row.Names[static_cast<size_t>(col - 10)] : std::string();
    case TListType::Claim:
      switch (col) {
        case 10:
          return DateDigits(row.Dates[0]);
        case 11:
          return DateDigits(row.Dates[1]);
        case 12:
          return row.Names[0];
        case 13:
          return Money(row.Amount1);
        case 14:
          return Money(row.Amount2);
        case 15:
          return DateDigits(row.Dates[2]);
      }
      return {};
    case TListType::Place:
      // Column 11 is the room count of a place; column 10, the box count, is shared with rooms by
      // falling through.
      if (col == 11) return std::to_string(row.Rooms);
      [[fallthrough]];
    case TListType::Room:
      return col == 10 ? std::to_string(row.Boxes) : std::string();
    case TListType::Policy:
      if (row.NotCovered) return {};
      switch (col) {
        case 10:
          return DateDigits(row.Dates[0]);
        case 11:
          return DateDigits(row.Dates[1]);
        case 12:
          return Money(row.Amount1);
        case 13:
          return Money(row.Amount2);
      }
      return {};
    case TListType::Warranty:
      if (col == 10) return DateDigits(row.Dates[0]);
      if (col == 11) return DateDigits(row.Dates[1]);
      return {};
    default:
      return {};
  }
}

// Translates a view column (1 to 4) into the data column it shows, fetches that text and then
// applies the date order or the hiding of zeros. A source of 0 means the view has nothing in that
// column.
std::string TfrmListing::ViewCell(const TListingRow& row, int32_t col) const {
  if (!HasViews(ListLetter)) return col == 1 ? row.Description : std::string();
  // The data column each view column copies, and whether a zero there is
  // left out without Display Zero.
  int32_t from = 0;
  bool zeroRule = false, date = false;
  switch (ViewMode) {
    case '1':
      // Column 1 takes the item count from 9, and columns 2, 3 and 4 take the amounts from 6, 7
      // and 8.
      from = col == 1 ? 9 : col + 4;  // items, value, paid, replacement
      zeroRule = true;
      break;
    case '2':
      switch (ListLetter) {
        case TListType::Box:
          from = col <= 3 ? col + 9 : 0;
          break;
        case TListType::Claim:
          // The status comes first here although it is data column 12; event and filing date
          // follow from 10 and 11.
          from = col == 1 ? 12 : col == 2 ? 10 : col == 3 ? 11 : 0;
          date = col == 2 || col == 3;
          break;
        case TListType::Place:
          from = col <= 2 ? col + 9 : 0;
          zeroRule = true;
          break;
        case TListType::Room:
          from = col == 1 ? 10 : 0;
          zeroRule = true;
          break;
        case TListType::Policy:
          // Columns 1 to 4 show 10 to 13: start, end, coverage and difference. The first two are
          // dates, the others amounts that may be hidden when zero.
          from = col + 9;
          date = col <= 2;
          zeroRule = col >= 3;
          break;
        case TListType::Warranty:
          from = col <= 2 ? col + 9 : 0;
          date = true;
          break;
        default:
          break;
      }
      break;
    case '3':
      if (ListLetter != TListType::Claim) break;
      // Columns 1, 2 and 3 show 13, 14 and 15: amount claimed, amount refunded and refund date.
      from = col <= 3 ? col + 12 : 0;
      date = col == 3;
      zeroRule = col <= 2;
      break;
    default:
      from = col == 1 ? 5 : 0;
      break;
  }
  if (from == 0) return {};
  std::string text = DataCell(row, from);
  if (date) return DateShown(text);
  // Works on the finished text, "$0.00" for an amount and "0" for a count, so both must keep these
  // forms in DataCell.
  if (zeroRule && !DisplayZero && (text == "$0.00" || text == "0")) return {};
  return text;
}

// The one way to a cell's text: 0 is the name, 1 to 4 go by the view and 5 to 15 are the data. A
// row or column outside the list gives an empty text, which is how the filler rows come out blank.
std::string TfrmListing::Cell(int32_t col, int32_t row) const {
  if (row < 0 || row > LastRow || col < 0 || col > 15) return {};
  const TListingRow& r = rows_[static_cast<size_t>(row)];
  if (col == 0) return r.Name;
  if (col <= 4) return ViewCell(r, col);
  return HasViews(ListLetter) ? DataCell(r, col) : std::string();
}

void TfrmListing::ListGridDrawCell(int32_t col, int32_t row, const TRect& rect,
                                   TGridDrawState state) {
  TCanvas& canvas = *ListGrid->Canvas();
  const bool selected = state.Contains(gdSelected);
  canvas.Brush()->Color = selected ? clHighlight : clBtnFace;
  canvas.Brush()->Style = bsSolid;
  canvas.Font()->SetColor(selected ? clWhite : clBlack);
  canvas.FillRect(rect);
  // The data columns have no width, so the work of making their texts is saved.
  if (col > 4) return;
  const std::string text = Cell(col, row);
  if (text.empty()) return;
  // Amounts and counts are set to the right, names and dates to the left. The columns tested here
  // must match the choices in ViewCell.
  bool right = false;
  if (col >= 1) {
    if (ViewMode == '1')
      right = true;
    else if (ViewMode == '2')
      right = IsOneOf(ListLetter, "PR") || (ListLetter == TListType::Policy && col >= 3);
    else if (ViewMode == '3')
      right = col <= 2;
  }
  const int top = rect.Top + 2;
  if (right)
    canvas.TextOut(rect.Right - 7 - canvas.TextWidth(text), top, text);
  else
    canvas.TextOut(rect.Left + 4, top, text);
}

// ---- Views and layout

void TfrmListing::ApplyView() {
  // A repaint is enough, as the cells' texts are worked out from rows_ and ViewMode while drawing.
  ListGrid->Invalidate();
}

// Disables the item of the current view in both menus, which marks it and keeps it from being
// chosen again.
void TfrmListing::UpdateViewMenus() {
  const std::pair<char, std::array<TMenuItem*, 2>> items[] = {{'0', {Descriptions1, Descriptions2}},
                                                              {'1', {Amounts1, Amounts2}},
                                                              {'2', {View3, View3p}},
                                                              {'3', {View4, View4p}}};
  for (const auto& [view, pair] : items)
    for (TMenuItem* item : pair) item->SetEnabled(view != ViewMode);
}

// Changes the view of this window without storing it; SwitchView and DisplayZero1Click are the
// ones that call SaveViewSettings.
void TfrmListing::ChooseView(char view) {
  if (view == ViewMode || !HasViews(ListLetter)) return;
  ViewMode = view;
  UpdateViewMenus();
  ApplyView();
  ColumnLayout();
}

void TfrmListing::SwitchView() {
  if (!HasViews(ListLetter)) return;
  ViewMode = NextView(ListLetter, ViewMode);
  UpdateViewMenus();
  ApplyView();
  ColumnLayout();
  SaveViewSettings();
}

void TfrmListing::DisplayZero1Click() {
  DisplayZero = !DisplayZero;
  DisplayZero1->SetChecked(DisplayZero);
  if (EntryCount > 0) ApplyView();
  SaveViewSettings();
}

// Puts this type's view and zero flag into the shared settings string and writes the whole string
// to the bookset's record. Starting from the current string keeps the flags of the other types.
void TfrmListing::SaveViewSettings() {
  Settings.ListDisplayZero =
      WithViewSettings(Settings.ListDisplayZero, *type_, ViewMode, DisplayZero);
  const bool written = WriteSystemRow(CurrentBookset, "", [](zdb::TZDBTable& system) {
    rowfields::SetText(system, sys::ListViews, Settings.ListDisplayZero);
  });
  if (!written) AbortRollUp("0091", "BOOKSET " + std::to_string(CurrentBookset) + " NOT FOUND");
}

// Works out how many rows fit above the buttons and adds blank rows up to that number.
// ColumnLayout and LoadGrid use the resulting VisibleRows.
void TfrmListing::FitRows() {
  const int32_t rowHeight = ListingRowHeight(Settings.ListFont.Size());
  ListGrid->SetDefaultRowHeight(rowHeight);
  VisibleRows = ListingVisibleRows(ClientHeight(), ButtonPanel->Height(), rowHeight);
  ListGrid->SetRowCount(std::max({1, VisibleRows, LastRow + 1}));
  // A row takes one pixel more for its grid line, and 4 go to the border: 10 rows of 16 pixels
  // make 174.
  ListGrid->SetHeight((rowHeight + 1) * VisibleRows + 4);
}

void TfrmListing::ColumnLayout() {
  TCanvas& canvas = *ListGrid->Canvas();
  // TextWidth measures in the canvas's font, which need not be the grid's at this moment.
  canvas.Font()->Assign(*ListGrid->Font());
  units_ = UnitWidths(canvas.TextWidth(kNameWidthText) + 4);
  int32_t gridWidth = ListGrid->Width();
  const bool scrolls = VisibleRows < EntryCount;
  TColumnLayout layout = ListingColumns(ListLetter, ViewMode, gridWidth, units_);
  // The scroll bar takes its width from the column that takes the rest.
  if (scrolls) {
    // In the description view column 1 takes up the spare width, in the other views the name
    // column does, so that one gives up the 16 pixels.
    if (ViewMode == '0' || !HasViews(ListLetter))
      layout.Widths[1] -= 16;
    else
      layout.Widths[0] -= 16;
  }
  // In a narrow window the subtraction above can go below zero, which is no valid width.
  for (int col = 0; col < 5; ++col) ListGrid->SetColWidths(col, std::max(0, layout.Widths[col]));
  TLabel* headers[] = {lblHeader2, lblHeader3, lblHeader4, lblHeader5};
  const bool views = HasViews(ListLetter) && ViewMode != '0';
  lblHeader2->SetCaption(views ? layout.Headers[0]
                               : (IsOneOf(ListLetter, "EP") ? "Name" : "Description"));
  for (int i = 1; i < 4; ++i) {
    headers[i]->SetVisible(views && layout.Headers[i] != nullptr && i < layout.Shown);
    if (headers[i]->Visible()) headers[i]->SetCaption(layout.Headers[i]);
  }
  const int32_t gridLeft = ListGrid->Left();
  lblHeader1->SetLeft(gridLeft + 8);
  int32_t before = layout.Widths[0];
  lblHeader2->SetLeft(gridLeft + before + 14);
  // Each header starts 14 pixels past the columns before it: widths of 150, 80 and 90 put headers
  // 2, 3 and 4 at 164, 244 and 334 from the grid's left edge.
  for (int i = 1; i < 4; ++i) {
    before += layout.Widths[i];
    headers[i]->SetLeft(gridLeft + before + 14);
  }
  // Both buttons sit over the right end of the name column: this one 3 pixels from its edge, and
  // Small Window 20 further left, directly beside it.
  sbtnAllColumns->SetLeft(gridLeft + layout.Widths[0] - 3 - sbtnAllColumns->Width());
  sbtnSmall->SetLeft(gridLeft + layout.Widths[0] - 23 - sbtnSmall->Width());
  sbtnViewMode->SetLeft(std::max(0, ClientWidth() - sbtnViewMode->Width() - 6));
}

void TfrmListing::ArrangeButtons() {
  const int32_t width = ButtonPanel->Width();
  // Print and Close are tied to the right edge: 153 is two buttons of 75 plus a margin of 3, and
  // 78 is one button plus that margin.
  cmdPrint->SetLeft(width - 153);
  cmdClose->SetLeft(width - 78);
  const TNarrowButtons narrow = NarrowButtons(ButtonCount, width);
  int32_t left = 3;
  auto place = [&left, this](TBitBtn* b, bool isNarrow) {
    // A hidden button is skipped without moving left, so no gap remains.
    if (!b->Visible()) return;
    const int32_t w = isNarrow ? 28 : 75;
    b->SetBounds(left, b->Top(), w, b->Height());
    // A narrow button keeps its accelerator letter only.
    const std::string& wide = wideCaptions_[b];
    // The full caption is remembered at the first arranging, because narrowing overwrites it. A
    // caption set later would be replaced by this one at the next resize.
    if (wide.empty()) wideCaptions_[b] = b->Caption();
    const std::string& full = wideCaptions_[b];
    const size_t amp = full.find('&');
    std::string narrowCaption;
    if (amp != std::string::npos && amp + 1 < full.size())
      narrowCaption = {'&',
                       static_cast<char>(std::toupper(static_cast<unsigned char>(full[amp + 1])))};
    // "Edi&t" shrinks to "&T" and keeps working with Alt+T. A caption without an accelerator, such
    // as "?", stays whole.
    b->SetCaption(isNarrow && !narrowCaption.empty() ? narrowCaption : full);
    left += w;
  };
  place(cmdNew, narrow.New);
  place(cmdItems, narrow.Items);
  place(cmdBox, narrow.BoxOrRooms);
  place(cmdRooms, narrow.BoxOrRooms);
  place(cmdEdit, narrow.Edit);
  place(cmdDelete, narrow.Delete);
  place(cmdHelp, true);
}

// Widens the window until the columns of a view fit, measured in the list font. It does not shrink
// a window that is wide enough; that one is just laid out again.
void TfrmListing::sbtnAllColumnsClick() {
  const int32_t p = WindowsVersionCode == 9 ? 5 : 4;
  TCanvas& canvas = *ListGrid->Canvas();
  canvas.Font()->Assign(*ListGrid->Font());
  const int32_t col0 = canvas.TextWidth(kNameWidthText) + p;
  const TUnitWidths u = UnitWidths(col0);
  // A box list needs four columns of name width, for the box, its place, room and zone. With col0
  // at 150 and p at 4 that is 600 + 12 + 23 = 635.
  const int32_t needed = ListLetter == TListType::Box
                             ? 4 * col0 + p * (WindowsVersionCode == 9 ? 4 : 3) + 3 + 20
                             : col0 + u.N + 4 + 3 * u.M + 4 * p + 20;
  if (Width() < needed) {
    const int32_t clientWidth = MainForm ? MainForm->ClientWidth() : Screen->Width();
    int32_t left = Left();
    // Moves the window left if it would stick out of the frame, but not past the left edge: left
    // 300 and 635 needed in a frame of 800 give 161.
    if (left + needed > clientWidth) left = std::max(0, clientWidth - needed - 4);
    SetBounds(left, Top(), needed, Height());
  } else {
    FitRows();
    ColumnLayout();
  }
}

void TfrmListing::sbtnSmallClick() {
  SetBounds(Left(), Top(), kSmallWidth, kSmallHeight);
}

void TfrmListing::ApplyColor() {
  Panel1->SetColor(ListingColor(ColorIndex));
  // White on the dark header colours (silver on navy hardly reads), black
  // on orange.
  const TColor text = ColorIndex == 8 ? clBlack : clWhite;
  for (TLabel* label : {lblHeader1, lblHeader2, lblHeader3, lblHeader4, lblHeader5})
    label->Font()->SetColor(text);
}

// ---- Keys and commands

void TfrmListing::FocusGrid() {
  // Focusing a control that is hidden or disabled raises an exception, hence the test.
  if (ListGrid->CanFocus()) ListGrid->SetFocus();
}

// Selects the first row whose initial is the typed letter or a later one: with "Attic", "Cellar"
// and "Garage", D goes to "Garage". The loop may leave out the last row because that is the
// fallback anyway.
void TfrmListing::TypeAhead(char typed) {
  if (LastRow < 0) return;
  // Compared as unsigned bytes, so that accented letters, which lie above 127, sort after the
  // plain ones and do not come out negative.
  const unsigned char wanted =
      static_cast<unsigned char>(rtl::AnsiUpperCase(std::string(1, typed))[0]);
  for (int32_t row = 0; row < LastRow; ++row) {
    const std::string& name = rows_[static_cast<size_t>(row)].Name;
    if (name.empty()) continue;
    const unsigned char first =
        static_cast<unsigned char>(rtl::AnsiUpperCase(name.substr(0, 1))[0]);
    if (first >= wanted) {
      SelectRow(row);
      return;
    }
  }
  SelectRow(LastRow);
}

// KeyPreview brings the keys here before the grid gets them. Setting the key to 0 marks it as
// used; a key left as it is goes on to the grid.
void TfrmListing::FormKeyDown(uint16_t& key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt);
  const bool plain = !ctrl && !alt && !shift.Contains(ssShift);
  auto consume = [&] { key = 0; };
  switch (key) {
    case VK_F2:
    case VK_F3:
    case VK_F7:
    case VK_F8:
    case VK_F9:
    case VK_F10:
    case VK_F11:
      // These function keys have no use in this window; they beep and go no further.
      MessageBeep(0);
      return consume();
    case VK_F5:
      sbtnSmallClick();
      return consume();
    case VK_F6:
      sbtnAllColumnsClick();
      return consume();
    case VK_F12:
      SwitchView();
      return consume();
    case VK_RETURN:
      if (EntryCount <= 0) {
        ShowMsgBox("There are no " + PluralName + " to open.", "", msgkind::Warning,
                   msgbuttons::Ok);
      } else {
        cmdEditClick();
      }
      return consume();
    case VK_F4:
      ViewClick();
      return consume();
    case VK_ESCAPE:
      Close();
      return consume();
    case VK_DELETE:
      cmdDeleteClick();
      return consume();
    default:
      break;
  }
  if (ctrl && key == 'V') {
    ViewClick();
    return consume();
  }
  if (ctrl && (key == VK_HOME || key == VK_PRIOR)) {
    SelectRow(0);
    // Selecting row 0 alone need not scroll there, for instance when it was selected already.
    ListGrid->SetTopRow(0);
    return consume();
  }
  if ((ctrl && (key == VK_END || key == VK_NEXT)) || (plain && key == VK_END)) {
    if (LastRow >= 0) SelectRow(LastRow);
    return consume();
  }
  if (plain && key == VK_NEXT && LastRow >= 0) {
    // When the whole list fits, paging would lead into the blank filler rows, so the key goes to
    // the last entry.
    if (LastRow + 1 <= VisibleRows) {
      SelectRow(LastRow);
      return consume();
    }
    // Already at the end: the key is used up here, or the grid would try to page on.
    if (ListGrid->Row() == LastRow) return consume();
    return;  // the grid pages
  }
  if (!plain) return;
  const char ch = KeyToSearchChar(static_cast<int16_t>(key));
  // A blank from KeyToSearchChar means the key is no search character, so the key stays unchanged
  // for the grid.
  if (ch == ' ') return;  // arrows and page keys: the grid's own
  TypeAhead(ch);
  consume();
}

// Buttons, keys and menu items for one command meet here. The command gets this window as its
// argument and works on it from outside.
void TfrmListing::RunCommand(void (TListingCommands::*command)(TfrmListing&)) {
  (ListingCommands().*command)(*this);
}

void TfrmListing::cmdNewClick() {
  RunCommand(&TListingCommands::New);
}
void TfrmListing::cmdEditClick() {
  RunCommand(&TListingCommands::Edit);
}
void TfrmListing::ViewClick() {
  RunCommand(&TListingCommands::View);
}
void TfrmListing::cmdDeleteClick() {
  RunCommand(&TListingCommands::Delete);
}
void TfrmListing::cmdItemsClick() {
  RunCommand(&TListingCommands::Items);
}
void TfrmListing::cmdBoxClick() {
  RunCommand(&TListingCommands::Box);
}
void TfrmListing::cmdRoomsClick() {
  RunCommand(&TListingCommands::Rooms);
}
void TfrmListing::cmdPrintClick() {
  RunCommand(&TListingCommands::Print);
}
void TfrmListing::cmdCloseClick() {
  // Closing runs FormClose, which saves the position and frees the window, the same way as Esc and
  // the pop-up's Close.
  Close();
}
void TfrmListing::ChangeColor1Click() {
  RunCommand(&TListingCommands::ChangeColor);
}
void TfrmListing::ChangePlace1Click() {
  RunCommand(&TListingCommands::ChangePlace);
}
void TfrmListing::cmdHelpClick() {
  Application->HelpContext(type_ ? type_->HelpContext : 0);
}

}  // namespace app
