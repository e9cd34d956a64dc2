/*
 * Builds the modal report menu, fills its lists from the request and keeps the choices, the
 * description and the active report template in step. The constructor only lays out the controls,
 * because Request is assigned after it; FormShow reads the request and sets up book mode or list
 * mode, each ending with a template made active. Books, Lists and Lists40 belong to the shared
 * data module and are filtered, ranged or re-indexed for the menu, and FormClose releases the
 * filter and range and puts the saved list indexes back. MenuFilling is true while FormShow fills
 * the controls.
 */
#include "app/reports/ReportMenu.h"

#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/reports/MenuUnit.h"
#include "app/reports/ReportOptions.h"
#include "app/reports/ReportTemplates.h"
#include "platform/report/Report.h"
#include "platform/rtl/Cp1252.h"
#include "schema/BooksFields.h"
#include "schema/ImagesFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {

namespace {

using namespace ui;
namespace ls = schema::lists;

constexpr int kRowTop = 44;
constexpr int kRowStep = 28;
constexpr int kLabelLeft = 12;
constexpr int kListLeft = 100;
constexpr int kListWidth = 240;
constexpr int kHomeLeft = 344;

// Rows count from 1: row 1 is at 44, row 2 at 72 and row 3 at 100.
int RowTop(int row) {
  return kRowTop + (row - 1) * kRowStep;
}

// Selects the item of exactly that text, leading blanks included (a name
// never matches an "all" entry); false and nothing chosen when absent.
bool SelectItem(TComboBox* list, const std::string& text) {
  // The first match wins, so of two entries with the same text the earlier one is selected.
  for (int i = 0; i < list->Items()->Count(); ++i)
    if ((*list->Items())[i] == text) {
      list->SetItemIndex(i);
      return true;
    }
  return false;
}

}  // namespace

std::string MenuAll(const std::string& text) {
  return std::string(14, ' ') + text;
}

// Levels 1 and 2 share a template, so the template alone does not tell a listing of all from a
// listing of one. The letter matters only at level 0: rooms give List4, other types List1.
const char* MenuTemplateKey(bool bookMode, TListType letter, int detailIndex) {
  if (bookMode) return detailIndex == 0 ? "Book1" : "Book3";
  if (detailIndex > 0) return "List2";
  return letter == TListType::Room ? "List4" : "List1";
}

void ShowReportMenu(const TReportMenuRequest& request) {
  std::unique_ptr<TfrmReportMenu> form = std::make_unique<TfrmReportMenu>(ui::Application);
  // Must come before ShowModal, because FormShow chooses the mode and fills the lists from it.
  form->Request = request;
  form->ShowModal();
}

TfrmReportMenu::TfrmReportMenu(TComponent* owner) : TForm(owner) {
  SetName("frmReportMenu");
  SetCaption("Reports");
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(565);
  SetClientHeight(319);
  // Lets FormKeyDown see Esc and Ctrl+S before the control that has the focus.
  SetKeyPreview(true);

  lblReport = parts::Label(this, this, "", 12, 10);
  lblReport->Font()->SetSize(12);
  lblReport->Font()->SetStyle({fsBold});
  lblReport->Font()->SetColor(clNavy);

  // The member pointers are taken by reference, so one call makes the three controls of a row and
  // assigns their fields.
  auto row = [&](TLabel*& label, TComboBox*& list, TSpeedButton*& home, const char* caption,
                 int r) {
    list = LabelledList(this, this, label, caption, kLabelLeft, kListLeft, RowTop(r), kListWidth);
    home = HomeButton(this, kHomeLeft, RowTop(r), r);
  };
  row(lblListType, cbxListType, btnHome1, "List &Type", 1);
  row(lblDetail, cbxDetail, btnHome2, "Detail &Level", 2);
  // The caption stays empty here because it depends on the mode; SetUpBookMode or SetUpListMode
  // sets it.
  row(lblSelection, cbxSelection, btnHome3, "", 3);

  gbxLocation = parts::Put<TGroupBox>(this, this, 12, 128, 356, 104);
  gbxLocation->SetCaption(" Location ");
  gbxLocation->Font()->SetColor(clGray);
  // Location controls start hidden; ShowLocationOfType shows those that the list type uses.
  auto location = [&](TLabel*& label, TComboBox*& list, const char* caption, int top) {
    list = LabelledList(this, gbxLocation, label, caption, 10, 72, top, 268);
    label->SetVisible(false);
    list->SetVisible(false);
  };
  location(lblPlace, cbxPlacesRM, "&1-Place", 20);
  // Lies on the same spot as cbxPlacesRM. ShowLocationOfType shows one of the two or neither, so
  // they do not cover each other.
  cbxPlacesBX = DropDownList(this, gbxLocation, 72, 20, 268);
  cbxPlacesBX->SetVisible(false);
  location(lblRoom, cbxRooms, "&2-Room", 48);
  location(lblZone, cbxZones, "&3-Zone", 76);
  // Never made visible: it holds the full zone list, from which LoadZonesFromSaved refills
  // cbxZones after that was cut to a single entry.
  cbxZoneSave = DropDownList(this, this, 0, 0, 10);
  cbxZoneSave->SetVisible(false);

  Description = parts::Put<TMemo>(this, this, 12, 240, 356, 68);
  Description->SetReadOnly(true);
  Description->SetWordWrap(true);
  Description->SetTabStop(false);
  Description->SetColor(clBtnFace);
  // The text is read-only, so a click passes the focus on to the View button instead of leaving it
  // in the memo.
  Description->OnClick = [this](TObject*) { bbtnView->SetFocus(); };
  Description->OnDblClick = [this](TObject*) { bbtnView->SetFocus(); };

  gbxPrintOptions = parts::Put<TGroupBox>(this, this, 380, 160, 173, 108);
  gbxPrintOptions->SetCaption(" Print Options ");
  gbxPrintOptions->Font()->SetColor(clGray);
  ckbPrintImages = parts::Put<TCheckBox>(this, gbxPrintOptions, 10, 20, 156, 18);
  ckbPrintImages->SetCaption("&Print Images");
  ckbStretchImages = parts::Put<TCheckBox>(this, gbxPrintOptions, 10, 40, 156, 18);
  ckbStretchImages->SetCaption("Stretch Image T&o Fit");
  lblNumberOfImages = parts::Label(this, gbxPrintOptions, "Num&ber Of Images To Print", 10, 62);
  cbxNumberOfImages = DropDownList(this, gbxPrintOptions, 10, 78, 48);
  // Item index 0 stands for one picture, so the number is always the index plus 1.
  for (int n = 1; n <= 8; ++n) cbxNumberOfImages->Items()->Add(std::to_string(n));
  cbxNumberOfImages->SetItemIndex(0);
  lblNumberOfImages->SetFocusControl(cbxNumberOfImages);
  // Hidden together to match detail level 0; ShowImageOptions tests only ckbPrintImages, so the
  // four must always change as one.
  for (TControl* c :
       {static_cast<TControl*>(ckbPrintImages), static_cast<TControl*>(ckbStretchImages),
        static_cast<TControl*>(lblNumberOfImages), static_cast<TControl*>(cbxNumberOfImages)})
    c->SetVisible(false);

  auto side = [&](TBitBtnKind kind, const char* caption, int top) {
    return parts::Button(this, this, kind, caption, 392, top, 150, 28);
  };
  bbtnView = side(bkCustom, "&View Onscreen", 12);
  bbtnView->SetDefault(true);
  bbtnPrint = side(bkCustom, "&Print &Report", 44);
  bbtnPrinterSetup = side(bkCustom, " Printer Set&up", 76);
  bbtnHelp = side(bkHelp, "&Help", 108);
  bbtnClose = side(bkClose, " &Close", 280);
  PrinterSetupDialog1 = new TPrinterSetupDialog(this);

  // Both buttons run the same handler; the sender passed along is what tells them apart.
  bbtnView->OnClick = [this](TObject* s) { bbtnViewClick(s); };
  bbtnPrint->OnClick = [this](TObject* s) { bbtnViewClick(s); };
  // The choice stays with the printer set-up; the program stores nothing.
  bbtnPrinterSetup->OnClick = [this](TObject*) { PrinterSetupDialog1->Execute(); };
  bbtnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  bbtnClose->OnClick = [this](TObject*) { Close(); };
  cbxListType->OnChange = [this](TObject*) { cbxListTypeChange(); };
  cbxDetail->OnChange = [this](TObject*) { cbxDetailChange(); };
  cbxSelection->OnChange = [this](TObject*) { cbxSelectionChange(); };
  cbxPlacesRM->OnChange = [this](TObject*) { cbxPlacesRMChange(); };
  cbxPlacesBX->OnChange = [this](TObject*) { cbxPlacesBXChange(); };
  cbxRooms->OnChange = [this](TObject*) { cbxRoomsChange(); };
  cbxZones->OnChange = [this](TObject*) { cbxZonesChange(); };
  btnHome1->OnClick = [this](TObject*) { btnHome1Click(); };
  btnHome2->OnClick = [this](TObject*) { btnHome2Click(); };
  btnHome3->OnClick = [this](TObject*) { btnHome3Click(); };

  OnShow = [this](TObject*) { FormShow(); };
  OnActivate = [this](TObject*) { FormActivate(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
}

TfrmReportMenu::~TfrmReportMenu() = default;

// Always gives a usable index into kMenuListTypes: a list with nothing chosen (-1) or an index
// past the end counts as type 0.
int TfrmReportMenu::TypeIndex() const {
  if (BookMode()) return 0;
  const int index = cbxListType->ItemIndex();
  return index >= 0 && index < kMenuListTypeCount ? index : 0;
}

// Unset in book mode, so the tests for rooms or boxes fail there without a separate check of the
// mode.
TListType TfrmReportMenu::Letter() const {
  return BookMode() ? TListType::Unset : kMenuListTypes[static_cast<size_t>(TypeIndex())].Letter;
}

// In book mode this is still row 0 of the table, so its names and help context mean something only
// in list mode.
const TMenuListType& TfrmReportMenu::Type() const {
  return kMenuListTypes[static_cast<size_t>(TypeIndex())];
}

// UseTemplate and UseTemplateOfLevel both end here, so a change of template also renews the
// description. The report is stored first, before the choices are described.
void TfrmReportMenu::SetMenuTemplate(report::TReport* report) {
  ActiveReport = report;
  DescribeMenuReport();
}

void TfrmReportMenu::UseTemplate(const char* key) {
  SetMenuTemplate(CreateMenuReportForm(key));
}

// Goes by the level remembered for the type, not by what cbxDetail shows, so DetailIndexByType
// must be up to date before the call.
void TfrmReportMenu::UseTemplateOfLevel() {
  UseTemplate(MenuTemplateKey(BookMode(), Letter(), DetailIndexByType[TypeIndex()]));
}

// ---- Showing

void TfrmReportMenu::FormShow() {
  Screen->SetCursor(crHourGlass);
  MenuFilling = true;
  // The templates read these values from MenuUnit and not from the menu; TReportList4, for one,
  // uses BooksetNo in its look-ups. They are therefore set before any template is made.
  MenuUnit.PictureFolder = StartUp.PictureFolder;
  MenuUnit.BooksetNo = Request.BooksetNo;
  MenuUnit.DayFirst = Request.DayFirst;
  MenuUnit.DashDates = Request.DashDates;
  TDataMod& dm = *DataMod;
  if (!dm.System->Active()) TDataMod::OpenOnFirstUse(*dm.System, schema::kPrimaryIndexName);
  // The three counts come from the first System row. NothingToPrint needs them, so they are read
  // before list mode is set up.
  dm.System->First();
  ConditionCount = rowfields::Int(*dm.System, schema::system::ConditionCount);
  RoomCount = rowfields::Int(*dm.System, schema::system::RoomCount);
  ZoneCount = rowfields::Int(*dm.System, schema::system::ZoneCount);
  cbxNumberOfImages->SetItemIndex(0);
  // Each showing starts with SIMPLE LISTING and the "all" entry for every type; the presets of the
  // request are applied afterwards.
  DetailIndexByType.fill(0);
  SelectionIndexByType.fill(0);
  switch (Request.ReportKind) {
    case TReportKind::ItemBooks:
      SetUpBookMode();
      break;
    case TReportKind::ListTypes:
      SetUpListMode();
      break;
    // The normal cursor is back before the message appears. No index has been saved at this point,
    // so FormClose leaves the indexes of the lists as they are.
    default:
      Screen->SetCursor(StartUp.NormalCursor);
      Warn("Report Type " + std::to_string(static_cast<int32_t>(Request.ReportKind)) + "Invalid.");
      MenuFilling = false;
      Close();
      return;
  }
  if (!dm.Images->Active()) TDataMod::OpenOnFirstUse(*dm.Images, schema::images::PrimaryIndex);
  if (!BookMode()) {
    // While no single place is chosen, rooms and zones offer one entry each that agrees with the
    // place entry.
    if (cbxPlacesBX->ItemIndex() == 0) {
      SetRoomsOnly("ALL ROOMS");
      SetZonesOnly("ALL ZONES");
    } else if (cbxPlacesBX->ItemIndex() == 1) {
      SetRoomsOnly("UNASSIGNED");
      SetZonesOnly("UNASSIGNED");
    }
    // The description speaks of the location the presets chose.
    if (Letter() == TListType::Box && !Request.PresetName1.empty()) {
      // Comes after the single entries above, since it replaces them where the request names a
      // place, room or zone.
      ApplyBoxPresets();
      DescribeMenuReport();
      // SetUpListMode added this note to the earlier description; the description has just been
      // made anew, so the note is added after it again.
      if (NothingToPrint()) NoteNothingToPrint();
    }
    if (Letter() == TListType::Room || Letter() == TListType::Box)
      SetGroupActive(gbxLocation, true);
  }
  LastListTypeIndex = cbxListType->ItemIndex();
  LastRoomPlaceIndex = cbxPlacesRM->ItemIndex();
  MenuFilling = false;
  // A request that names an entry opens at DETAIL FOR ONE for it. Types with only a simple listing
  // are left out because their cbxDetail has no item 2.
  if (!BookMode() && !SimpleListingOnly(Letter()) && !Request.Selection.empty()) {
    const int type = TypeIndex();
    // Entries are stored with three leading blanks, so "Lamp" is searched as "   Lamp"; a name not
    // in the list falls back to the "all" entry.
    if (!SelectItem(cbxSelection, "   " + Request.Selection)) cbxSelection->SetItemIndex(0);
    SelectionIndexByType[type] = cbxSelection->ItemIndex();
    cbxDetail->SetItemIndex(2);
    DetailIndexByType[type] = 2;
    ShowImageOptions(2);
    // This also hides lblPlace and greys the group, which rooms still need, so both are restored
    // for rooms below. cbxPlacesRM is not touched by it.
    HideBoxLocation();
    if (Letter() == TListType::Room) {
      lblPlace->SetVisible(true);
      SetGroupActive(gbxLocation, true);
    }
    UseTemplate("List2");
  }
  Screen->SetCursor(StartUp.NormalCursor);
}

void TfrmReportMenu::FormActivate() {
  // An empty description is filled by running the detail handler, as if the level had just been
  // chosen.
  if (!Description->Lines()->Count()) cbxDetailChange();
  // Book mode hides cbxListType, so the focus goes to the detail level there; CanFocus guards
  // against focusing a control that cannot take it.
  TWinControl* first = BookMode() ? static_cast<TWinControl*>(cbxDetail) : cbxListType;
  if (first->CanFocus()) first->SetFocus();
}

void TfrmReportMenu::SetUpBookMode() {
  ShowMenuHeading(0);
  SetHelpContext(1200);
  lblListType->SetVisible(false);
  cbxListType->SetVisible(false);
  lblSelection->SetCaption("Item Books");
  btnHome1->SetVisible(true);
  btnHome2->SetVisible(true);
  SetGroupActive(gbxLocation, false);
  SetGroupActive(gbxPrintOptions, false);
  // With the list type hidden, the book choice moves up into row 1 (top 44, its label 4 lower) and
  // is served by btnHome1.
  lblSelection->SetTop(48);
  cbxSelection->SetTop(44);
  btnHome1->SetTop(44);
  // The filter and the name order must be in place first, because the next call walks Books to
  // fill the list. That call also selects the requested book, whose index is remembered below.
  FilterItemBooks();
  FillMenuBookChoices();
  FillDetailChoices();
  const char* key = "Book1";
  if (Request.BookNo > 0) {
    cbxDetail->SetItemIndex(2);
    DetailIndexByType[0] = 2;
    SelectionIndexByType[0] = cbxSelection->ItemIndex();
    ShowImageOptions(2);
    key = "Book3";
  }
  UseTemplate(key);
}

void TfrmReportMenu::FilterItemBooks() {
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::ByNameIndex);
  // Book 24 is left out and 25 is the first let in. The filter acts on the shared Books table
  // until FormClose switches it off.
  books.SetFilter(std::string(schema::books::Book.Name) + " > 24");
  books.SetFiltered(true);
  books.First();
}

void TfrmReportMenu::FillMenuBookChoices() {
  cbxSelection->Clear();
  cbxSelection->Items()->Add(MenuAll("ALL ITEM BOOKS"));
  zdb::TZDBTable& books = *DataMod->Books;
  for (books.First(); !books.Eof(); books.Next())
    cbxSelection->Items()->Add("   " + rowfields::Text(books, schema::books::Name));
  cbxSelection->SetItemIndex(0);
  // A requested book that is not among the filtered ones leaves the choice at ALL ITEM BOOKS.
  if (Request.BookNo > 0 && !SelectItem(cbxSelection, "   " + Request.BookName))
    cbxSelection->SetItemIndex(0);
}

void TfrmReportMenu::SetUpListMode() {
  lblReport->SetCaption("List Types");
  for (TSpeedButton* b : {btnHome1, btnHome2, btnHome3}) b->SetVisible(true);
  cbxListType->Clear();
  // Items are added in the order of kMenuListTypes, because TypeIndex uses the item index directly
  // as the index into that table.
  for (const TMenuListType& type : kMenuListTypes)
    cbxListType->Items()->Add(MenuAll(rtl::AnsiUpperCase(type.Plural)));
  TDataMod& dm = *DataMod;
  if (!dm.Lists40->Active()) TDataMod::OpenOnFirstUse(*dm.Lists40, schema::kPrimaryIndexName);
  if (!dm.Address->Active()) TDataMod::OpenOnFirstUse(*dm.Address, schema::kPrimaryIndexName);
  // Saved before the indexes are changed below; the flag tells FormClose that there is something
  // to restore.
  listsIndex_ = dm.Lists->IndexName();
  lists40Index_ = dm.Lists40->IndexName();
  listsIndexSaved_ = true;
  dm.Lists->SetIndexName(ls::ByNameIndex);
  dm.Lists40->SetIndexName(ls::ByNameIndex);
  dm.Address->SetIndexName(std::string(schema::kPrimaryIndexName));
  // A letter that is not in the table falls back to type 0. This must precede the calls below,
  // which get the type from this list through TypeIndex, Letter and Type.
  cbxListType->SetItemIndex(std::max(0, MenuListTypeIndex(Request.ListLetter)));
  SetListHelpContext();
  ShowMenuHeading(TypeIndex());
  lblSelection->SetCaption(std::string(Type().Singular) + " (&J)");
  MenuUnit.ListLetter = Letter();
  // In list mode the request's BookName and BookNo carry a place: the name selects it here, and
  // the number limits the rooms in FillEntryChoices.
  FillPlaceChoices(Request.BookName);
  cbxPlacesBX->Clear();
  for (int i = 0; i < cbxPlacesRM->Items()->Count(); ++i)
    cbxPlacesBX->Items()->Add((*cbxPlacesRM->Items())[i]);
  // The inserted entry moves the places down by one: the first place is item 1 in cbxPlacesRM but
  // item 2 here.
  cbxPlacesBX->Items()->Insert(1, MenuAll("UNASSIGNED"));
  cbxPlacesBX->SetItemIndex(0);
  ShowLocationOfType();
  FillEntryChoices(Request.BookNo);
  FillDetailChoices();
  UseTemplate(Letter() == TListType::Room ? "List4" : "List1");
  // Tested after FillEntryChoices, whose items it may count, and after UseTemplate, so that the
  // note follows the description.
  if (NothingToPrint()) {
    bbtnView->SetEnabled(false);
    bbtnPrint->SetEnabled(false);
    NoteNothingToPrint();
  }
  cbxZoneSave->Clear();
  if (const TNameCache* zones = NameCache(TNameCacheKind::Zone)) {
    cbxZoneSave->Items()->Add(MenuAll("ALL ZONES"));
    cbxZoneSave->Items()->Add(MenuAll("UNASSIGNED"));
    for (int line = 1; line < zones->Count(); ++line)
      cbxZoneSave->Items()->Add("  " + (*zones)[line]);
  }
}

// Narrows the box location step by step, from place to room to zone, and stops where a name is
// missing, unknown or unassigned. With "House", "Kitchen" and an empty third name, it chooses that
// place and room and ALL ZONES.
void TfrmReportMenu::ApplyBoxPresets() {
  constexpr const char* kUnassigned = "*UNASSIGNED";
  if (Request.PresetName1 == kUnassigned) {
    cbxPlacesBX->SetItemIndex(1);
    SetRoomsOnly("UNASSIGNED");
    SetZonesOnly("UNASSIGNED");
    return;
  }
  SelectItem(cbxPlacesBX, "  " + Request.PresetName1);
  // Items 0 and 1 are the fixed entries, so an index up to 1 means the place was not found; its
  // rooms cannot be listed then.
  if (cbxPlacesBX->ItemIndex() <= 1 || Request.PresetName2.empty()) return;
  FillMenuRoomChoices(Request.PresetName1);
  SetZonesOnly("ALL ZONES");
  if (Request.PresetName2 == kUnassigned) {
    cbxRooms->SetItemIndex(1);
    SetZonesOnly("UNASSIGNED");
    return;
  }
  SelectItem(cbxRooms, "  " + Request.PresetName2);
  // FillMenuRoomChoices left item 0 selected, so an unknown room stays at ALL ROOMS, with zones
  // cut to ALL ZONES.
  if (cbxRooms->ItemIndex() <= 1) return;
  LoadZonesFromSaved();
  if (Request.PresetName3.empty())
    cbxZones->SetItemIndex(0);
  else if (Request.PresetName3 == kUnassigned)
    cbxZones->SetItemIndex(1);
  else
    SelectItem(cbxZones, "  " + Request.PresetName3);
}

void TfrmReportMenu::FillPlaceChoices(const std::string& placeName) {
  cbxPlacesRM->Clear();
  cbxPlacesRM->Items()->Add(MenuAll("ALL PLACES"));
  zdb::TZDBTable& lists40 = *DataMod->Lists40;
  const std::string place = ToText(TListType::Place);
  // Goes to the first row at or after the key, then reads on until bookset, book or type differs.
  // This works only while the index of Lists40 keeps the places of a bookset together;
  // SetUpListMode sets the name index beforehand.
  lists40.LocateNearestKey({Request.BooksetNo, 0, place});
  for (; !lists40.Eof(); lists40.Next()) {
    if (rowfields::Int(lists40, ls::Bookset) != Request.BooksetNo ||
        rowfields::Int(lists40, ls::Book) != 0 || rowfields::Text(lists40, ls::ListType) != place)
      break;
    if (rowfields::Int(lists40, ls::Entry) > 0)
      cbxPlacesRM->Items()->Add("  " + rowfields::Text(lists40, ls::Name));
  }
  // No name means ALL PLACES, but an unknown name leaves nothing chosen (-1), so that it is not
  // taken for all places.
  if (placeName.empty())
    cbxPlacesRM->SetItemIndex(0);
  else if (!SelectItem(cbxPlacesRM, "  " + placeName))
    cbxPlacesRM->SetItemIndex(-1);
}

// Puts the two fixed entries first, so rooms start at item 2; ApplyBoxPresets relies on this when
// it tests for an index up to 1.
void TfrmReportMenu::FillMenuRoomChoices(const std::string& placeName) {
  cbxRooms->Clear();
  cbxRooms->Items()->Add(MenuAll("ALL ROOMS"));
  cbxRooms->Items()->Add(MenuAll("UNASSIGNED"));
  const int32_t place = ListEntryNumber(TListType::Place, placeName);
  for (const std::string& room : RoomsOfPlace(CurrentBookset, place))
    cbxRooms->Items()->Add("  " + room);
  cbxRooms->SetItemIndex(0);
}

// Sets a key range on Lists for the chosen type and fills cbxSelection from it. The range stays in
// force afterwards, until the next call or FormClose cancels it. placeNo counts only for rooms,
// which are limited to the ones whose parent is that place.
void TfrmReportMenu::FillEntryChoices(int32_t placeNo) {
  cbxSelection->Clear();
  cbxSelection->Items()->Add(MenuAll("ALL " + rtl::AnsiUpperCase(Type().Plural)));
  zdb::TZDBTable& lists = *DataMod->Lists;
  const TListType letter = Letter();
  const std::string type = ToText(letter);
  const bool rooms = letter == TListType::Room;
  lists.CancelKeyRange();
  lists.SetIndexName(ls::ByNameIndex);
  // Writes the leading key fields into whichever end of the range was begun last, so it must
  // follow BeginRangeLow or BeginRangeHigh.
  auto key = [&](int32_t parent) {
    rowfields::SetInt(lists, ls::Bookset, Request.BooksetNo);
    rowfields::SetInt(lists, ls::Book, 0);
    rowfields::SetText(lists, ls::ListType, type);
    rowfields::SetInt(lists, ls::Parent, parent);
  };
  // Names sorting before "A" (the unassigned entries) are left out of every
  // type but rooms.
  lists.BeginRangeLow();
  key(rooms ? placeNo : 0);
  rowfields::SetText(lists, ls::UpperName, rooms ? "" : "A");
  lists.BeginRangeHigh();
  // Other types have parent 0, so a high end at parent 1 takes in all their names from "A" on.
  // Rooms keep the same parent at both ends and are bounded by the name instead.
  key(rooms ? placeNo : 1);
  if (rooms) rowfields::SetText(lists, ls::UpperName, "zzzzzzzzzzzzzzzzzzzzzzzz");
  lists.ApplyKeyRange();
  lists.First();
  // Types with only a simple listing get no single entries to choose, though their range is set
  // all the same.
  if (!SimpleListingOnly(letter))
    for (; !lists.Eof(); lists.Next())
      if (rowfields::Int(lists, ls::Entry) > 0)
        cbxSelection->Items()->Add("   " + rowfields::Text(lists, ls::Name));
  // The loop has run to the end of the range, so the cursor is put back on its first row.
  lists.First();
  cbxSelection->SetItemIndex(0);
}

// The item index is the detail index that MenuTemplateKey and ShowImageOptions take, so the order
// of the three entries must not change.
void TfrmReportMenu::FillDetailChoices() {
  cbxDetail->Clear();
  cbxDetail->Items()->Add(MenuAll("SIMPLE LISTING"));
  if (BookMode() || !SimpleListingOnly(Letter())) {
    cbxDetail->Items()->Add(MenuAll("DETAIL LISTING"));
    cbxDetail->Items()->Add(MenuAll("DETAIL FOR ONE"));
  }
  cbxDetail->SetItemIndex(0);
}

void TfrmReportMenu::ShowMenuHeading(int listTypeIndex) {
  if (BookMode())
    lblReport->SetCaption("Print Item Books");
  else if (listTypeIndex >= 0 && listTypeIndex < kMenuListTypeCount)
    lblReport->SetCaption(std::string("Print ") +
                          kMenuListTypes[static_cast<size_t>(listTypeIndex)].Plural);
  else
    lblReport->SetCaption("*** ERROR: UNKNOWN ***");
  // Centres the heading on x = 196, half the button's left of 392; a heading 120 wide starts at
  // 136. The caption has to be set first, because the width goes into the sum.
  lblReport->SetLeft(bbtnPrinterSetup->Left() / 2 - lblReport->Width() / 2);
}

void TfrmReportMenu::SetListHelpContext() {
  SetHelpContext(Type().HelpContext);
}

void TfrmReportMenu::ShowLocationOfType() {
  const TListType letter = Letter();
  const bool boxes = letter == TListType::Box;
  const bool rooms = letter == TListType::Room;
  lblPlace->SetVisible(boxes || rooms);
  cbxPlacesRM->SetVisible(rooms);
  cbxPlacesBX->SetVisible(boxes);
  for (TControl* c : {static_cast<TControl*>(lblRoom), static_cast<TControl*>(cbxRooms),
                      static_cast<TControl*>(lblZone), static_cast<TControl*>(cbxZones)})
    c->SetVisible(boxes);
  // For types other than boxes and rooms, all the location controls are hidden and the group turns
  // grey.
  SetGroupActive(gbxLocation, boxes || rooms);
}

// Does not hide cbxPlacesRM, which lies on the same spot, so it suits only the box type, for which
// ShowLocationOfType hides that list.
void TfrmReportMenu::ShowBoxLocation() {
  lblPlace->SetVisible(true);
  cbxPlacesBX->SetVisible(true);
  for (TControl* c : {static_cast<TControl*>(lblRoom), static_cast<TControl*>(cbxRooms),
                      static_cast<TControl*>(lblZone), static_cast<TControl*>(cbxZones)})
    c->SetVisible(true);
  SetGroupActive(gbxLocation, true);
}

void TfrmReportMenu::HideBoxLocation() {
  for (TControl* c : {static_cast<TControl*>(lblPlace), static_cast<TControl*>(cbxPlacesBX),
                      static_cast<TControl*>(lblRoom), static_cast<TControl*>(cbxRooms),
                      static_cast<TControl*>(lblZone), static_cast<TControl*>(cbxZones)})
    c->SetVisible(false);
  SetGroupActive(gbxLocation, false);
}

void TfrmReportMenu::ShowImageOptions(int detailIndex) {
  const bool shown = ckbPrintImages->Visible();
  // Returns when the options already match the level: hidden at level 0, or shown above it. Moving
  // from level 1 to 2 therefore changes nothing.
  if ((detailIndex == 0) == !shown) return;
  for (TControl* c :
       {static_cast<TControl*>(ckbPrintImages), static_cast<TControl*>(ckbStretchImages),
        static_cast<TControl*>(lblNumberOfImages), static_cast<TControl*>(cbxNumberOfImages)})
    c->SetVisible(detailIndex > 0);
  SetGroupActive(gbxPrintOptions, detailIndex > 0);
}

// Changes only the caption's colour; it neither enables nor shows the controls in the group.
void TfrmReportMenu::SetGroupActive(TGroupBox* group, bool on) {
  group->Font()->SetColor(on ? clTeal : clGray);
}

// The one entry is item 0 even when it is UNASSIGNED, which is item 1 in the full list. The index
// alone does not tell which of the two is meant.
void TfrmReportMenu::SetZonesOnly(const std::string& entry) {
  cbxZones->Clear();
  cbxZones->Items()->Add(MenuAll(entry));
  cbxZones->SetItemIndex(0);
}

void TfrmReportMenu::SetRoomsOnly(const std::string& entry) {
  cbxRooms->Clear();
  cbxRooms->Items()->Add(MenuAll(entry));
  cbxRooms->SetItemIndex(0);
}

// Needs cbxZoneSave, which SetUpListMode fills last, and goes back to the first entry whatever was
// chosen before.
void TfrmReportMenu::LoadZonesFromSaved() {
  cbxZones->Clear();
  for (int i = 0; i < cbxZoneSave->Items()->Count(); ++i)
    cbxZones->Items()->Add((*cbxZoneSave->Items())[i]);
  cbxZones->SetItemIndex(0);
}

bool TfrmReportMenu::NothingToPrint() const {
  switch (Letter()) {
    case TListType::Room:
      // The total over all places decides, because cbxSelection holds the rooms of one place only.
      return RoomCount <= 0;
    case TListType::Condition:
      return ConditionCount <= 0;
    case TListType::Zone:
      return ZoneCount <= 0;
    default:
      // Item 0 is the "all" entry, so fewer than two items means that the type has no entry of its
      // own.
      return cbxSelection->Items()->Count() < 2;
  }
}

void TfrmReportMenu::NoteNothingToPrint() {
  Description->Lines()->Add("*THERE ARE NO " + rtl::AnsiUpperCase(Type().Plural) + " TO PRINT.");
}

// ---- Closing and keys

void TfrmReportMenu::FormClose() {
  TDataMod& dm = *DataMod;
  if (BookMode()) {
    dm.Books->SetFiltered(false);
  } else if (listsIndexSaved_) {
    // The range is dropped while its index is still set, and only then are the saved index names
    // put back. Without a saved index this branch is skipped, so empty names are not set.
    dm.Lists->CancelKeyRange();
    dm.Lists->SetIndexName(listsIndex_);
    dm.Lists40->SetIndexName(lists40Index_);
  }
  if (dm.Reports->Active()) dm.Reports->Close();
}

void TfrmReportMenu::FormKeyDown(uint16_t& key, TShiftState shift) {
  // Clearing the key keeps the focused control from handling it as well.
  if (key == VK_ESCAPE) {
    key = 0;
    // 'S' is compared as a virtual key code, which for letters is the capital, so the state of
    // Shift or Caps Lock does not matter.
    Close();
  } else if (key == 'S' && shift.Contains(ssCtrl)) {
    key = 0;
    ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
  }
}

}  // namespace app
