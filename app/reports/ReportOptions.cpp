/*
 * Builds and runs the modal window in which the user picks what goes into one report.
 * ShowReportItems creates the form, stores the request on it and shows it; the constructor lays
 * out every control without knowing the report type, and FormShow then shapes the window for that
 * type. There, FillReportChoices loads the lists, ApplyPresets adds the books and the caller's
 * wishes, and RememberIndexes records the result, in that order, because each step relies on the
 * selections left by the one before. Choices turns the state of the controls into a plain value
 * from which the description text is made. The lists are read from the shared DataMod tables and
 * name caches, and FormClose takes the ranges and filters off those tables again.
 */
#include "app/reports/ReportOptions.h"

#include <cmath>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/reports/ReportDescription.h"
#include "app/reports/ReportWork.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Testing.h"
#include "schema/BooksFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"

namespace app {

namespace {

using ControlList = std::initializer_list<ui::TControl*>;

using enum TItemReport;
using namespace ui;

// The left column's rows and the place of its controls.
constexpr int kRowTop = 44;
// With this step, row 1 lies at 44, row 2 at 72 and row 5 at 156.
constexpr int kRowStep = 28;
constexpr int kLabelLeft = 12;
constexpr int kListLeft = 100;
constexpr int kListWidth = 240;
// Four units past the right edge of the lists, which end at 100 + 240 = 340.
constexpr int kHomeLeft = 344;

// Rows count from 1, as in the names of the home buttons, so row 3 gives 44 + 2 * 28 = 100.
int RowTop(int row) {
  return kRowTop + (row - 1) * kRowStep;
}

const char* Title(TItemReport type) {
  switch (type) {
    case AllItems:
      return "ALL ITEMS (Includes Boxed Items)";
    case BoxesByLocation:
      return "ALL BOXES BY LOCATION";
    case Categories:
      return "ITEMS IN CATEGORIES";
    case Locations:
      return "ITEMS AT LOCATIONS (Includes Items In Boxes)";
    case Claims:
      return "ITEMS ON CLAIMS";
    case Policies:
      return "ITEMS ON POLICIES";
    case Warranties:
      return "ITEMS ON WARRANTIES";
    case Benefactors:
      return "ITEMS FROM BENEFACTORS";
    case Manufacturers:
      return "ITEMS FROM MANUFACTURERS";
    case Sellers:
      return "ITEMS FROM SELLERS";
    case Beneficiaries:
      return "ITEMS WITH BENEFICIARIES";
    case ClosedClaims:
      return "ITEMS ON CLOSED CLAIMS";
    case ValueHistory:
      return "VALUE HISTORY";
    case LocationsUnboxed:
      return "ITEMS AT LOCATIONS (Excludes Items In Boxes)";
    case AllItemsUnboxed:
      return "ALL ITEMS (Excludes Boxed Items)";
    case LocationsBoxed:
      return "ITEMS AT LOCATIONS (Boxed Items Only)";
    case ItemsInBoxes:
      return "ALL ITEMS IN BOXES";
    case Owners:
      return "ITEMS BY OWNERS";
    default:
      return "ERROR: TYPE UNKNOWN";
  }
}

// The table is indexed by the numeric value of the type, so its order must follow the enum. Slot 0
// is a filler, which lets type 1 read kHelp[1] = 1310 without shifting the index.
int HelpOf(TItemReport type) {
  static constexpr int kHelp[19] = {0,    1310, 1340, 1350, 1360, 1500, 1520, 1530, 1540, 1550,
                                    1560, 1570, 1510, 1600, 1370, 1320, 1380, 1330, 1580};
  const int n = static_cast<int>(type);
  // A value outside 1 to 18 gives help context 0 instead of reading past the table.
  return n >= 1 && n <= 18 ? kHelp[n] : 0;
}

// The word of "Start each ... on a new page." of types 5 to 10 and 18.
const char* NewPageWord(TItemReport type) {
  switch (type) {
    case Claims:
      return "claim";
    case Policies:
      return "policy";
    case Warranties:
      return "warranty";
    case Benefactors:
      return "benefactor";
    case Manufacturers:
      return "manufacturer";
    case Sellers:
      return "seller";
    case Owners:
      return "owner";
    default:
      // Null tells FillReportChoices to keep the word it has already picked for the type, if there
      // is one.
      return nullptr;
  }
}

// The entry-list label of types 3, 5 to 10 and 18.
const char* EntryLabel(TItemReport type) {
  switch (type) {
    case Categories:
      return "Categ&ory";
    case Claims:
      return "Clai&m";
    case Policies:
      return "P&olicy";
    case Warranties:
      return "&Warranty";
    case Benefactors:
      return "&Benefactor";
    case Manufacturers:
      return "Made &By";
    case Sellers:
      return "S&eller";
    case Owners:
      return "O&wner";
    default:
      // FillReportChoices asks only for the eight types handled above, so the label caption is not
      // set from this null.
      return nullptr;
  }
}

// The three location types share their print orders, the page word, the smaller title and the
// handling of presets, so a new location type has to be added here as well as in the switches.
bool IsLocationType(TItemReport type) {
  return IsType(type, {Locations, LocationsUnboxed, LocationsBoxed});
}

// The choice a location list stands at.
TLocationChoice LocationOf(TComboBox* list) {
  const int index = list->ItemIndex();
  const std::string text = ChosenText(list);
  // The unassigned entry stands at index 1 below the "ALL" entry, or at index 0 when it is the
  // only line, as in the room list after an unassigned place is preset. From index 2 on the lines
  // are real names, so a place that happens to be called UNASSIGNED still counts as named.
  if (index <= 1 && text == "UNASSIGNED") return TLocationChoice::Unassigned;
  // This also catches index -1, so the empty location lists of the other report types read as
  // "all".
  if (index <= 0) return TLocationChoice::All;
  return TLocationChoice::Named;
}

}  // namespace

// Returns the selected line without the blanks that centre or indent it, so the result can be
// compared with a stored name. No selection gives an empty string.
std::string ChosenText(ui::TComboBox* list) {
  const int index = list->ItemIndex();
  if (index < 0 || index >= list->Items()->Count()) return {};
  return std::string(Trim((*list->Items())[index]));
}

// Compares trimmed lines and selects the first match. When nothing matches, the selection stays as
// it was, and callers rely on that: they set a fallback index first and then often ignore the
// result.
bool SelectEntry(ui::TComboBox* list, const std::string& name, bool ignoreCase) {
  const std::string wanted = ignoreCase ? rtl::AnsiUpperCase(name) : name;
  for (int i = 0; i < list->Items()->Count(); ++i) {
    std::string text(Trim((*list->Items())[i]));
    if (ignoreCase) text = rtl::AnsiUpperCase(text);
    if (text == wanted) {
      list->SetItemIndex(i);
      return true;
    }
  }
  return false;
}

// Draws the house picture pixel by pixel, so the button needs no image resource.
ui::TBitmap HomeGlyph() {
  using namespace ui;
  TBitmap glyph;
  glyph.SetSize(12, 12);
  // Magenta is only the background key: every pixel starts with it, and the pixels not inked later
  // show the button through.
  const TColor transparent = RGB(255, 0, 255);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) glyph.SetPixel(x, y, transparent);
  const TColor ink = RGB(0, 96, 96);
  // The roof widens by one pixel on each side per line, from x 5 to 6 at y = 0 to the full width,
  // x 0 to 11, at y = 5.
  for (int y = 0; y < 6; ++y)  // the roof
    for (int x = 5 - y; x <= 6 + y; ++x) glyph.SetPixel(x, y, ink);
  for (int y = 6; y < 11; ++y)  // the walls, with a door
    for (int x = 2; x <= 9; ++x)
      if (!(x >= 5 && x <= 6 && y >= 8)) glyph.SetPixel(x, y, ink);
  glyph.SetTransparent(true);
  glyph.SetTransparentColor(transparent);
  return glyph;
}

// The drop-down style lets the user pick a line but not type one, so a selection is always a line
// of the list or nothing. Up to 12 lines show before the list scrolls.
ui::TComboBox* DropDownList(ui::TForm* form, ui::TWinControl* parent, int left, int top,
                            int width) {
  auto* list = parts::Put<ui::TComboBox>(form, parent, left, top, width, 21);
  list->SetStyle(ui::csDropDownList);
  list->SetDropDownCount(12);
  return list;
}

// Returns the list and hands the label back through the reference, so that callers can fill two
// fields with one call.
ui::TComboBox* LabelledList(ui::TForm* form, ui::TWinControl* parent, ui::TLabel*& label,
                            const ui::AnsiString& caption, int labelLeft, int left, int top,
                            int width) {
  // Three units lower than the list, so that the label text lines up with the text inside the box.
  // PlaceRows repeats this offset when it moves a row.
  label = parts::Label(form, parent, caption, labelLeft, top + 3);
  ui::TComboBox* list = DropDownList(form, parent, left, top, width);
  // Makes the accelerator letter in the caption, marked by &, move the focus to the list, since a
  // label can't take it.
  label->SetFocusControl(list);
  return list;
}

// The button starts hidden and without a click handler. The constructor attaches the handler, and
// ShowHomeButtons reveals as many rows as the report type uses.
ui::TSpeedButton* HomeButton(ui::TForm* form, int left, int top, int row) {
  auto* button = parts::Put<ui::TSpeedButton>(form, form, left, top, 23, 21);
  button->SetName("btnHome" + std::to_string(row));
  button->SetGlyph(HomeGlyph());
  button->SetHint("Home");
  button->SetShowHint(true);
  button->SetVisible(false);
  return button;
}

// Blocks until the window is closed, and the form is destroyed on return, also when an exception
// passes through.
void ShowReportItems(const TReportItemsRequest& request) {
  std::unique_ptr<TfrmReportItems> form = std::make_unique<TfrmReportItems>(ui::Application);
  // Must come before ShowModal, because FormShow reads the report type and the presets from here.
  form->Request = request;
  form->ShowModal();
}

// Request is not filled yet while this runs, so nothing here may depend on the report type.
// Controls that only some types need are created hidden and revealed by FillReportChoices or
// ApplyPresets.
TfrmReportItems::TfrmReportItems(TComponent* owner) : TForm(owner) {
  SetName("frmReportItems");
  SetCaption("Reports");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(792);
  SetClientHeight(378);
  // Lets the form see F3, F5, F6, Escape and Ctrl+S before the focused control does; FormKeyDown
  // depends on it.
  SetKeyPreview(true);

  ReportTitle = parts::Label(this, this, "", 12, 10);
  ReportTitle->Font()->SetSize(12);
  ReportTitle->Font()->SetStyle({fsBold});
  ReportTitle->Font()->SetColor(clNavy);

  // Builds one line of the left column. Both fields are taken by reference because the lambda
  // assigns them.
  auto row = [&](TLabel*& label, TComboBox*& list, const char* caption, int r) {
    list = LabelledList(this, this, label, caption, kLabelLeft, kListLeft, RowTop(r), kListWidth);
  };
  row(lblBook, cbxItemBook, "Item Boo&k", 1);
  row(lblDetail, cbxDetailLevel, "Detail &Level", 2);
  row(lblPrintOrder, cbxPrintOrder, "Print &Order", 3);
  row(lblNine, cbxNine, "Pri&mary", 4);
  row(lblTen, cbxTen, "Co&ntingent", 5);
  // Rows 4 and 5 serve the beneficiary report alone, which shows them in FillReportChoices.
  for (TControl* c : ControlList{lblNine, cbxNine, lblTen, cbxTen}) c->SetVisible(false);
  for (int r = 1; r <= 5; ++r) {
    TSpeedButton* button = HomeButton(this, kHomeLeft, RowTop(r), r);
    // The row number is captured by value, so each button keeps its own number after the loop has
    // moved on.
    button->OnClick = [this, r](TObject*) { HomeClick(r); };
    btnHome[static_cast<size_t>(r - 1)] = button;
  }

  gbxLocation = parts::Put<TGroupBox>(this, this, 12, 188, 356, 104);
  gbxLocation->SetCaption(" Location ");
  gbxLocation->Font()->SetColor(clGray);
  // Builds one line of the location box: label, list and the button beside it. All three start
  // hidden, and the lists and the buttons are revealed separately later.
  auto location = [&](TLabel*& label, TComboBox*& list, TButton*& home, const char* caption,
                      const char* homeCaption, int top) {
    list = LabelledList(this, gbxLocation, label, caption, 10, 72, top, 196);
    // The button is two units taller than the list, so it starts one unit higher to share its
    // centre line.
    home = parts::Put<TButton>(this, gbxLocation, 274, top - 1, 72, 23);
    home->SetCaption(homeCaption);
    for (TControl* c : ControlList{label, list, home}) c->SetVisible(false);
  };
  location(lblPlace, cbxPlace, btnHomePlace, "&1-Place", "All Places", 20);
  location(lblRoom, cbxRoom, btnHomeRoom, "&2-Room", "All Rooms", 48);
  location(lblZone, cbxZone, btnHomeZone, "&3-Zone", "All Zones", 76);
  // A list that is never shown, so its place and size don't matter. FillReportChoices loads it
  // with all zone names and an unassigned line.
  cbxSaveZones = DropDownList(this, this, 0, 0, 10);
  cbxSaveZones->SetVisible(false);

  gbxStatus = parts::Put<TGroupBox>(this, this, 380, 38, 268, 130);
  gbxStatus->SetCaption(" Status Selection ");
  static constexpr const char* kStatusCaptions[kStatusBoxCount] = {
      "CLAIM", "GIFT", "LOST", "OWN", "RECYCLE", "SELL", "SOLD", "STOLEN", "TRASH"};
  // This order must match the captions above and the array from StatusBoxes, since the request's
  // status flags and the Statuses of Choices go by position.
  TCheckBox** boxes[kStatusBoxCount] = {&ckbClaim, &ckbGift, &ckbLost,   &ckbOwn,  &ckbRecycle,
                                        &ckbSell,  &ckbSold, &ckbStolen, &ckbTrash};
  for (int i = 0; i < kStatusBoxCount; ++i) {
    // Fills a grid of three columns from left to right. Box 4, RECYCLE, falls in column 1 and row
    // 1, at left 12 + 86 = 98 and top 22 + 22 = 44.
    TCheckBox* box =
        parts::Put<TCheckBox>(this, gbxStatus, 12 + (i % 3) * 86, 22 + (i / 3) * 22, 82, 18);
    box->SetCaption(kStatusCaptions[i]);
    box->OnClick = [this](TObject*) { StatusClick(); };
    *boxes[i] = box;
  }
  // SELL starts checked here and FormShow adds OWN, so these two statuses are the default unless
  // presets change them.
  ckbSell->SetChecked(true);
  bbtnSelectAll = parts::Button(this, gbxStatus, bkCustom, "All Selections [F5]", 10, 94, 122, 26);
  bbtnClearAll =
      parts::Button(this, gbxStatus, bkCustom, "Clear All Selections [F6]", 136, 94, 124, 26);
  bbtnSelectAll->OnClick = [this](TObject*) { SelectAllStatuses(true); };
  bbtnClearAll->OnClick = [this](TObject*) { SelectAllStatuses(false); };

  gbxPrintOptions = parts::Put<TGroupBox>(this, this, 380, 176, 268, 116);
  gbxPrintOptions->SetCaption(" Print Options ");
  gbxPrintOptions->Font()->SetColor(clGray);
  // The options share StatusClick with the status boxes and start hidden, as each report type
  // shows its own set.
  auto option = [&](const char* caption, int top) {
    TCheckBox* box = parts::Put<TCheckBox>(this, gbxPrintOptions, 10, top, 252, 20);
    box->SetCaption(caption);
    box->SetVisible(false);
    box->OnClick = [this](TObject*) { StatusClick(); };
    return box;
  };
  ckbGrandTotals = option(" &4-Print Grand Totals", 22);
  ckbGrandTotals->SetChecked(true);
  ckbUnassigned = option(" &5-Include Unassigned", 48);
  ckbNewPage = option(" &6-Force New Page for Each Entry", 74);
  // The grand totals change only what prints.
  ckbGrandTotals->OnClick = {};

  Description = parts::Put<TMemo>(this, this, 12, 302, 636, 66);
  Description->SetReadOnly(true);
  Description->SetWordWrap(true);
  Description->SetTabStop(false);
  // A click in the text passes the focus on to the view button, so the read-only memo doesn't keep
  // it.
  Description->OnClick = [this](TObject*) { bbtnView->SetFocus(); };

  auto side = [&](TBitBtnKind kind, const char* caption, int top) {
    return parts::Button(this, this, kind, caption, 660, top, 120, 30);
  };
  bbtnView = side(bkCustom, "&View Onscreen", 44);
  bbtnPrint = side(bkCustom, "&Print &Report", 82);
  bbtnPrinterSetup = side(bkCustom, "Printer Set&up [F3]", 140);
  bbtnHelp = side(bkHelp, "&Help", 178);
  bbtnClose = side(bkClose, "&Close", 338);
  bbtnView->OnClick = [this](TObject* s) { ViewPrintHandler(s); };
  bbtnPrint->OnClick = [this](TObject* s) { ViewPrintHandler(s); };
  bbtnPrinterSetup->OnClick = [this](TObject*) { bbtnPrinterSetupClick(); };
  // The help context is read at the time of the click, because SetTitle sets it only once the
  // report type is known.
  bbtnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  bbtnClose->OnClick = [this](TObject*) { Close(); };
  PrinterSetupDialog1 = new TPrinterSetupDialog(this);

  cbxItemBook->OnChange = [this](TObject*) { cbxItemBookChange(); };
  cbxPrintOrder->OnChange = [this](TObject*) { cbxPrintOrderChange(); };
  cbxDetailLevel->OnChange = [this](TObject*) { cbxDetailLevelChange(); };
  cbxNine->OnChange = [this](TObject*) { cbxNineChange(); };
  cbxTen->OnChange = [this](TObject*) { cbxTenChange(); };
  cbxPlace->OnChange = [this](TObject*) { cbxPlaceChange(); };
  cbxRoom->OnChange = [this](TObject*) { cbxRoomChange(); };
  cbxZone->OnChange = [this](TObject*) { cbxZoneChange(); };
  btnHomePlace->OnClick = [this](TObject*) { btnHomePlaceClick(); };
  btnHomeRoom->OnClick = [this](TObject*) { btnHomeRoomClick(); };
  btnHomeZone->OnClick = [this](TObject*) { btnHomeZoneClick(); };

  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
}

TfrmReportItems::~TfrmReportItems() = default;

// Gives the boxes in the order that the status flags, the Statuses of Choices and the TStatusBox
// values count them. Changing the order here changes the meaning of all three.
std::array<ui::TCheckBox*, kStatusBoxCount> TfrmReportItems::StatusBoxes() const {
  return {ckbClaim, ckbGift, ckbLost, ckbOwn, ckbRecycle, ckbSell, ckbSold, ckbStolen, ckbTrash};
}

// Takes a snapshot of the controls as plain values. It reads hidden controls too: a box hidden by
// ApplyPresets or HideStatusSelection still passes on its check mark.
TReportChoices TfrmReportItems::Choices() const {
  TReportChoices c;
  c.ReportType = Request.ReportType;
  c.CallerId = Request.CallerId;
  c.BooksetNo = Request.BooksetNo;
  c.MinBookNo = Request.MinBookNo;
  c.DayFirst = Request.DayFirst;
  c.DashDates = Request.DashDates;
  // Type 12 has no book list: it reads all item books.
  c.BookIndex = std::max(0, cbxItemBook->ItemIndex());
  c.BookText = ChosenText(cbxItemBook);
  c.DetailIndex = std::max(0, cbxDetailLevel->ItemIndex());
  // Unlike the book and detail indexes, this one is not raised to 0, so -1 can reach the reader
  // when the list has no selection.
  c.OrderIndex = cbxPrintOrder->ItemIndex();
  c.OrderText = ChosenText(cbxPrintOrder);
  c.NineIndex = cbxNine->ItemIndex();
  c.NineText = ChosenText(cbxNine);
  c.TenIndex = cbxTen->ItemIndex();
  c.TenText = ChosenText(cbxTen);
  // A list index alone can't tell "all" from "unassigned", so each location goes out as a choice
  // and a text. The text is a real name only when the choice is Named.
  c.Place = LocationOf(cbxPlace);
  c.PlaceText = ChosenText(cbxPlace);
  c.Room = LocationOf(cbxRoom);
  c.RoomText = ChosenText(cbxRoom);
  c.Zone = LocationOf(cbxZone);
  c.ZoneText = ChosenText(cbxZone);
  const auto boxes = StatusBoxes();
  for (size_t i = 0; i < boxes.size(); ++i) c.Statuses[i] = boxes[i]->Checked();
  c.GrandTotals = ckbGrandTotals->Checked();
  c.Unassigned = ckbUnassigned->Checked();
  c.NewPage = ckbNewPage->Checked();
  return c;
}

// Rebuilds the text from the current controls each time, so it must run after a change to them,
// not before.
void TfrmReportItems::ShowReportDescription() {
  Description->Lines()->Clear();
  Description->Lines()->Add(ReportDescription(Choices()));
}

// ---- Showing

void TfrmReportItems::FormShow() {
  // 1. The picture folder; the hourglass.
  ReportUnit.ReportPictureFolder = StartUp.PictureFolder;
  Screen->SetCursor(crHourGlass);
  // 2. The tables the lists and the reports read.
  TDataMod& dm = *DataMod;
  for (zdb::TZDBTable* t : {dm.Items, dm.Lists40, dm.Cross})
    if (!t->Active()) TDataMod::OpenOnFirstUse(*t, schema::kPrimaryIndexName);
  // 3. Title and help.
  SetTitle();
  // 4. The lists.
  ReportFormFilling = true;
  // This flag and ReportFormFilling stay raised until the lists, the presets and the remembered
  // indexes are all in place, because the code below changes many selections and check marks at
  // once.
  StatusBulkChange = true;
  FillReportChoices();
  // Set before ApplyPresets, so that presets carrying status flags can still clear it.
  ckbOwn->SetChecked(true);
  // 5. Presets and what shows.
  ApplyPresets();
  // 6. The description.
  ShowReportDescription();
  // 7. Remember, let the handlers act, focus.
  RememberIndexes();
  ReportFormFilling = false;
  StatusBulkChange = false;
  // The closed claims report hides its book list, so the claim list in the first row takes the
  // focus there.
  TWinControl* first = Request.ReportType == ClosedClaims ? cbxPrintOrder : cbxItemBook;
  if (first->Visible()) SetActiveControl(first);
  Screen->SetCursor(StartUp.NormalCursor);
  shown_ = true;
}

void TfrmReportItems::SetTitle() {
  SetHelpContext(HelpOf(Request.ReportType));
  ReportTitle->SetCaption(Title(Request.ReportType));
  // The location titles are the long ones. The font must shrink before the label is centred,
  // because the width is read afterwards.
  if (IsLocationType(Request.ReportType)) ReportTitle->Font()->SetSize(10);
  // Centres the title over the area left of the right-hand buttons, which start at 660. A title
  // 300 wide gets 330 - 150 = 180.
  ReportTitle->SetLeft(
      static_cast<int>(std::lround(bbtnPrinterSetup->Left() / 2.0 - ReportTitle->Width() / 2.0)));
}

// Moves the detail and order rows, labels included, to the given rows. The home buttons stay where
// they are, because they belong to a row and not to a list.
void TfrmReportItems::PlaceRows(int detailRow, int orderRow) {
  lblDetail->SetTop(RowTop(detailRow) + 3);
  cbxDetailLevel->SetTop(RowTop(detailRow));
  lblPrintOrder->SetTop(RowTop(orderRow) + 3);
  cbxPrintOrder->SetTop(RowTop(orderRow));
  // The tab order follows the rows.
  cbxItemBook->SetTabOrder(0);
  if (detailRow < orderRow) {
    cbxDetailLevel->SetTabOrder(1);
    cbxPrintOrder->SetTabOrder(2);
  } else {
    cbxPrintOrder->SetTabOrder(1);
    cbxDetailLevel->SetTabOrder(2);
  }
}

void TfrmReportItems::FillEntryList(TComboBox* list, TNameCacheKind cacheKind,
                                    const std::string& allEntry) {
  list->Clear();
  const TNameCache* cache = NameCache(cacheKind);
  list->Items()->Add(allEntry);
  if (cache)
    for (int line = 1; line < cache->Count(); ++line) list->Items()->Add("  " + (*cache)[line]);
  list->SetItemIndex(0);
}

void TfrmReportItems::FillReportChoices() {
  // From here on the position of each line matters, as Choices passes on indexes and ApplyPresets
  // selects by them. Inserting or reordering lines changes what an index stands for.
  const TItemReport type = Request.ReportType;
  // 1. The books (filled with the presets), or boxes for type 2.
  cbxItemBook->Clear();
  // Index 0 is all books and index 1 is consolidated. FillBookChoices appends the named books from
  // index 2 on.
  if (!IsType(type, {BoxesByLocation, ClosedClaims})) {
    cbxItemBook->Items()->Add(Blanks(11) + "ALL ITEM BOOKS");
    cbxItemBook->Items()->Add(Blanks(13) + "CONSOLIDATED");
    cbxItemBook->SetItemIndex(0);
  }
  // 2. Type 2: the boxes.
  if (type == BoxesByLocation) {
    // The box report reuses the book list for its boxes, so a book index or text means a box for
    // this type.
    lblBook->SetCaption("Bo&x");
    FillEntryList(cbxItemBook, TNameCacheKind::Box, Blanks(16) + "ALL BOXES");
  }
  cbxPrintOrder->Clear();
  // 3. The ALL ITEMS orders.
  if (IsType(type, {AllItems, AllItemsUnboxed}))
    for (const std::string& s :
         {Blanks(22) + "ITEM", Blanks(16) + "CATEGORY", Blanks(20) + "PLACE", Blanks(21) + "ROOM"})
      cbxPrintOrder->Items()->Add(s);
  // 4. The location reports' orders.
  if (IsLocationType(type))
    for (const std::string& s : {Blanks(20) + "PLACE", Blanks(21) + "ROOM", Blanks(21) + "ZONE"})
      cbxPrintOrder->Items()->Add(s);
  // 5. The location lists.
  if (IsLocationType(type) || type == BoxesByLocation) {
    gbxLocation->Font()->SetColor(clTeal);
    FillEntryList(cbxPlace, TNameCacheKind::Place, Blanks(15) + "ALL PLACES");
    // Inserted after the cached names are loaded, so it takes index 1 and pushes the names to
    // index 2 and up.
    cbxPlace->Items()->Insert(1, Blanks(15) + "UNASSIGNED");
    cbxPlace->SetItemIndex(0);
    // Rooms depend on a place, so only the "all" line is offered until a named place makes
    // FillRoomChoices load its rooms.
    cbxRoom->Clear();
    cbxRoom->Items()->Add(Blanks(15) + "ALL ROOMS");
    cbxRoom->SetItemIndex(0);
    SetZoneList("ALL ZONES");
    FillEntryList(cbxSaveZones, TNameCacheKind::Zone, Blanks(15) + "ALL ZONES");
    cbxSaveZones->Items()->Insert(1, Blanks(15) + "UNASSIGNED");
    SetLocationListsVisible(true);
  }
  // 6. The entry lists in the second row.
  if (IsType(type, {Categories, Claims, Policies, Warranties, Benefactors, Manufacturers, Sellers,
                    Owners})) {
    // The entry list moves up to row 2, next to the book, and the detail level goes down to row 3.
    PlaceRows(3, 2);
    lblPrintOrder->SetCaption(EntryLabel(type));
    switch (type) {
      case Categories:
        FillEntryList(cbxPrintOrder, TNameCacheKind::Category, Blanks(11) + "ALL CATEGORIES");
        cbxPrintOrder->Items()->Insert(1, Blanks(9) + "*UNASSIGNED ONLY");
        // Without presets ApplyPresets moves this back to all categories. With presets it is the
        // selection that remains when the wanted category isn't in the list.
        cbxPrintOrder->SetItemIndex(1);
        break;
      case Claims:
        FillClaimChoices(false);
        break;
      case Policies:
        FillEntryList(cbxPrintOrder, TNameCacheKind::Policy, Blanks(15) + "ALL POLICIES");
        break;
      case Warranties:
        FillEntryList(cbxPrintOrder, TNameCacheKind::Warranty, Blanks(14) + "ALL WARRANTIES");
        break;
      case Benefactors:
        FillEntryList(cbxPrintOrder, TNameCacheKind::Benefactor, Blanks(9) + "ALL BENEFACTORS");
        break;
      case Manufacturers:
        FillEntryList(cbxPrintOrder, TNameCacheKind::Manufacturer, Blanks(7) + "ALL MANUFACTURERS");
        break;
      case Sellers:
        FillEntryList(cbxPrintOrder, TNameCacheKind::Merchant, Blanks(14) + "ALL SELLERS");
        break;
      case Owners:
        FillEntryList(cbxPrintOrder, TNameCacheKind::Owner, Blanks(14) + "ALL OWNERS");
        break;
      default:
        break;
    }
  }
  // 7. Type 11: the beneficiaries.
  if (type == Beneficiaries) {
    // The report order reuses the print-order list, while the two beneficiary lists in rows 4 and
    // 5 are filled alike and chosen independently.
    for (const std::string& s : {Blanks(17) + "PRIMARY", Blanks(15) + "CONTINGENT"})
      cbxPrintOrder->Items()->Add(s);
    for (TComboBox* list : {cbxNine, cbxTen}) {
      FillEntryList(list, TNameCacheKind::Beneficiary, Blanks(10) + "ALL BENEFICIARIES");
      list->Items()->Insert(1, Blanks(10) + "*UNASSIGNED ONLY");
      list->SetItemIndex(0);
    }
    for (TControl* c : ControlList{lblNine, cbxNine, lblTen, cbxTen}) c->SetVisible(true);
    ShowHomeButtons(5);
    // Fixes the statuses at OWN and SELL. The boxes are hidden further down, but Choices still
    // reads them, so this is what the report gets.
    const auto boxes = StatusBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
      boxes[i]->SetChecked(i == static_cast<size_t>(TStatusBox::Own) ||
                           i == static_cast<size_t>(TStatusBox::Sell));
  }
  // 8. Type 12: the closed claims in the first row.
  if (type == ClosedClaims) {
    FillClaimChoices(true);
    lblPrintOrder->SetCaption("Clai&m");
    lblBook->SetVisible(false);
    cbxItemBook->SetVisible(false);
    // With the book list gone, the claims take row 1 and the detail level row 2.
    PlaceRows(2, 1);
  }
  // 9. The detail list.
  cbxDetailLevel->Clear();
  // The value history report gives both lists another meaning: which items to show, and whether to
  // include the history.
  if (type == ValueHistory) {
    lblDetail->SetCaption("It&ems");
    cbxDetailLevel->Items()->Add(Blanks(16) + "ALL ITEMS");
    cbxDetailLevel->Items()->Add(Blanks(7) + "VALUE CHANGES ONLY");
    lblPrintOrder->SetCaption("Rep&ort Type");
    cbxPrintOrder->Items()->Add(Blanks(10) + "EXCLUDE HISTORY");
    cbxPrintOrder->Items()->Add(Blanks(10) + "INCLUDE HISTORY");
  } else {
    if (type == ItemsInBoxes) {
      lblPrintOrder->SetCaption("Bo&x");
      FillEntryList(cbxPrintOrder, TNameCacheKind::Box, Blanks(16) + "ALL BOXES");
    }
    cbxDetailLevel->Items()->Add("  SIMPLE LIST - DESCRIPTIONS");
    // Leaving this line out shifts the later ones for closed claims: detail index 1 means AMOUNTS
    // there but LOCATIONS for the other types, where AMOUNTS is index 2.
    if (type != ClosedClaims) cbxDetailLevel->Items()->Add("    SIMPLE LIST - LOCATIONS");
    cbxDetailLevel->Items()->Add("      SIMPLE LIST - AMOUNTS");
    cbxDetailLevel->Items()->Add(Blanks(14) + "LIGHT DETAIL");
    cbxDetailLevel->Items()->Add(Blanks(7) + "LIGHT DETAIL & IMAGE");
    cbxDetailLevel->Items()->Add(Blanks(13) + "HEAVY DETAIL");
    cbxDetailLevel->Items()->Add(Blanks(6) + "HEAVY DETAIL & IMAGE");
  }
  cbxDetailLevel->SetItemIndex(0);
  // Lists filled with plain Add calls have no selection yet, while those from FillEntryList or
  // FillClaimChoices do, and theirs is kept.
  if (cbxPrintOrder->ItemIndex() < 0 && cbxPrintOrder->Items()->Count() > 0)
    cbxPrintOrder->SetItemIndex(0);
  // Type 2 has no print order.
  if (type == BoxesByLocation) {
    lblPrintOrder->SetVisible(false);
    cbxPrintOrder->SetVisible(false);
  }
  // 10. The types that choose by entry, not by status.
  if (IsType(type, {BoxesByLocation, Claims, Policies, Warranties, Benefactors, Manufacturers,
                    Sellers, Beneficiaries, ClosedClaims, Owners}))
    HideStatusSelection();
  // The caption of the new-page option.
  std::string page;
  // Picks the word for the caption: a claims report reads "Start each claim on a new page." A type
  // without a word, such as all items, keeps the caption from the constructor.
  if (IsType(type, {BoxesByLocation, ItemsInBoxes})) page = "box";
  if (type == Categories) page = "category";
  if (IsLocationType(type)) page = "place";
  if (type == Beneficiaries) page = "primary beneficary";
  if (type == ClosedClaims) page = "claim";
  if (type == ValueHistory) page = "item";
  if (const char* word = NewPageWord(type)) page = word;
  if (!page.empty()) ckbNewPage->SetCaption(" &6-Start each " + page + " on a new page.");
}

// Appends the names of the request's bookset below the two fixed lines, so it must run after those
// were added and before a preset book is searched for.
void TfrmReportItems::FillBookChoices() {
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::ByNameIndex);
  // Keeps book numbers up to 24 out of the list. The filter stays on the shared table while the
  // window is open, and FormClose switches it off.
  books.SetFilter(std::string(schema::books::Book.Name) + " > 24");
  books.SetFiltered(true);
  // The filter tests the book number alone, so rows of other booksets are skipped here.
  for (books.First(); !books.Eof(); books.Next())
    if (rowfields::Int(books, schema::books::Bookset) == Request.BooksetNo)
      cbxItemBook->Items()->Add("  " + rowfields::Text(books, schema::books::Name));
}

// Refills the order list with claims, either the closed ones or those in states 1, 2 and 3. Open
// claims get four fixed lines, so their names start at index 4; closed claims get one, so theirs
// start at index 1.
void TfrmReportItems::FillClaimChoices(bool closedOnly) {
  cbxPrintOrder->Clear();
  if (closedOnly) {
    cbxPrintOrder->Items()->Add(Blanks(10) + "ALL CLOSED CLAIMS");
  } else {
    cbxPrintOrder->Items()->Add(Blanks(15) + "ALL CLAIMS");
    cbxPrintOrder->Items()->Add(Blanks(10) + "ALL OPEN CLAIMS");
    cbxPrintOrder->Items()->Add(Blanks(10) + "ALL FILED CLAIMS");
    cbxPrintOrder->Items()->Add(Blanks(11) + "ALL PAID CLAIMS");
  }
  namespace ls = schema::lists;
  zdb::TZDBTable& lists = *DataMod->Lists40;
  lists.SetIndexName(schema::lists::ByNameIndex);
  // Writes the same three key fields for both ends of the range, which limits the table to the
  // claim entries of this bookset with book 0.
  auto key = [&] {
    rowfields::Field(lists, ls::Bookset)->SetAsInteger(Request.BooksetNo);
    rowfields::Field(lists, ls::Book)->SetAsInteger(0);
    rowfields::Field(lists, ls::ListType)->SetAsString(std::string(1, ToChar(TListType::Claim)));
  };
  // The key values go to whichever end was begun last, so each key() call must directly follow its
  // own Begin call.
  lists.BeginRangeLow();
  key();
  lists.BeginRangeHigh();
  key();
  lists.ApplyKeyRange();
  try {
    for (lists.First(); !lists.Eof(); lists.Next()) {
      const char state = rowfields::Letter(lists, ls::Status);
      // A claim in any other state, '4' for instance, appears in neither list.
      if (closedOnly ? state == '5' : (state == '1' || state == '2' || state == '3'))
        cbxPrintOrder->Items()->Add("  " + rowfields::Text(lists, ls::Name));
    }
  } catch (...) {
    // The table is shared, so the range must come off even when reading fails; otherwise the next
    // user of the table would see only claims.
    lists.CancelKeyRange();
    throw;
  }
  lists.CancelKeyRange();
  cbxPrintOrder->SetItemIndex(0);
}

// Returns the room names stored under one place, in index order, and an empty vector when the
// place has none.
std::vector<std::string> RoomsOfPlace(int32_t bookset, int32_t placeNo) {
  namespace ls = schema::lists;
  std::vector<std::string> rooms;
  zdb::TZDBTable& lists = *DataMod->Lists20;
  const std::string index = lists.IndexName();
  // Puts the caller's index back on every way out, exceptions included. The position in the table
  // is not restored.
  zdb::TZDBOnExit back([&] { lists.SetIndexName(index); });
  lists.SetIndexName(schema::lists::ByNameIndex);
  const std::string room(1, ToChar(TListType::Room));
  // Jumps to the first row at or after this key. The matching rows lie together in index order, so
  // the loop can stop at the first row that differs instead of reading to the end.
  lists.LocateNearestKey({bookset, 0, room, placeNo});
  for (; !lists.Eof(); lists.Next()) {
    if (rowfields::Int(lists, ls::Bookset) != bookset || rowfields::Int(lists, ls::Book) != 0 ||
        rowfields::Text(lists, ls::ListType) != room ||
        rowfields::Int(lists, ls::Parent) != placeNo)
      break;
    rooms.push_back(rowfields::Text(lists, ls::Name));
  }
  return rooms;
}

// Gives the room list its three-part layout: index 0 all rooms, index 1 unassigned, index 2 and up
// the rooms of the named place. ApplyPresets tests for these positions.
void TfrmReportItems::FillRoomChoices(const std::string& placeName) {
  cbxRoom->Clear();
  cbxRoom->Items()->Add(Blanks(15) + "ALL ROOMS");
  cbxRoom->Items()->Add(Blanks(15) + "UNASSIGNED");
  const int32_t place = ListEntryNumber(TListType::Place, placeName);
  for (const std::string& room : RoomsOfPlace(Request.BooksetNo, place))
    cbxRoom->Items()->Add("  " + room);
  cbxRoom->SetItemIndex(0);
}

// Hides the boxes without changing their check marks, which Choices goes on reading.
void TfrmReportItems::HideStatusSelection() {
  gbxStatus->SetEnabled(false);
  gbxStatus->Font()->SetColor(clGray);
  for (TCheckBox* box : StatusBoxes()) box->SetVisible(false);
  bbtnSelectAll->SetVisible(false);
  bbtnClearAll->SetVisible(false);
}

// Changes the colour of the group alone; the options in it are shown or hidden by the caller.
void TfrmReportItems::SetPrintOptionsActive(bool on) {
  gbxPrintOptions->Font()->SetColor(on ? clTeal : clGray);
}

// Leaves out the three "all" buttons beside the lists, which ApplyPresets shows by itself.
void TfrmReportItems::SetLocationListsVisible(bool on) {
  for (TControl* c : ControlList{lblPlace, cbxPlace, lblRoom, cbxRoom, lblZone, cbxZone})
    c->SetVisible(on);
}

// Only ever shows buttons and never hides one. The count may not exceed 5, the number of buttons
// the constructor makes.
void TfrmReportItems::ShowHomeButtons(int count) {
  for (int r = 1; r <= count; ++r) btnHome[static_cast<size_t>(r - 1)]->SetVisible(true);
}

// The first flag means all statuses, and the flag at i + 1 belongs to box i. "FFFFT" checks box 3,
// OWN, and nothing else: boxes past the end of a short string are cleared, and so are all boxes
// when the string is empty.
void TfrmReportItems::CheckStatusesFromFlags() {
  const auto boxes = StatusBoxes();
  const bool all = !Request.StatusFlags.empty() && Request.StatusFlags[0] == 'T';
  for (size_t i = 0; i < boxes.size(); ++i)
    boxes[i]->SetChecked(all ||
                         (i + 1 < Request.StatusFlags.size() && Request.StatusFlags[i + 1] == 'T'));
}

void TfrmReportItems::ApplyPresets() {
  const TItemReport type = Request.ReportType;
  // A negative book choice means that the caller sent no presets.
  const bool presets = Request.BookChoice >= 0;
  // The two types left out have no book lines in that list. For the others the books must be there
  // before a preset name can be found.
  if (!IsType(type, {BoxesByLocation, ClosedClaims})) FillBookChoices();
  // The print options of every type.
  SetPrintOptionsActive(true);
  ckbGrandTotals->SetVisible(true);
  ckbGrandTotals->SetChecked(true);
  // Looks at the first flag only. Unlike CheckStatusesFromFlags it never clears a box, so without
  // that flag the defaults stay.
  auto allStatusesByFlag = [&] {
    if (!Request.StatusFlags.empty() && Request.StatusFlags[0] == 'T')
      for (TCheckBox* box : StatusBoxes()) box->SetChecked(true);
  };
  // The choice 0 or 1 is the list index itself, and 2 means a book given by name. A name that
  // isn't found leaves all books selected.
  auto bookByChoice = [&] {
    if (Request.BookChoice == 0 || Request.BookChoice == 1)
      cbxItemBook->SetItemIndex(Request.BookChoice);
    else if (Request.BookChoice == 2)
      SelectEntry(cbxItemBook, Request.PresetBook, true);
  };
  switch (type) {
    case AllItems:
    case AllItemsUnboxed:
      if (presets) {
        CheckStatusesFromFlags();
        bookByChoice();
      }
      ShowHomeButtons(3);
      break;
    case BoxesByLocation:
      ckbNewPage->SetVisible(true);
      ShowHomeButtons(2);
      if (!presets) {
        for (TControl* c : {btnHomePlace, btnHomeRoom, btnHomeZone}) c->SetVisible(true);
      } else {
        // With presets the report covers one given box, so the location lists and the print
        // options have nothing left to choose and are hidden.
        SelectEntry(cbxItemBook, Request.PresetEntry, true);
        SetLocationListsVisible(false);
        gbxLocation->Font()->SetColor(clGray);
        SetPrintOptionsActive(false);
        ckbGrandTotals->SetVisible(false);
        ckbNewPage->SetVisible(false);
      }
      break;
    case Categories:
      ckbNewPage->SetVisible(true);
      if (!presets) {
        cbxPrintOrder->SetItemIndex(0);
        ckbUnassigned->SetVisible(true);
        ckbUnassigned->SetChecked(false);
      } else {
        allStatusesByFlag();
        // For categories, choice 0 stands for the consolidated line at index 1, not for all books,
        // and any other choice is looked up by name.
        if (Request.BookChoice == 0)
          cbxItemBook->SetItemIndex(1);
        else
          SelectEntry(cbxItemBook, Request.PresetBook, true);
        if (Request.PresetEntry == "*UNASSIGNED")
          cbxPrintOrder->SetItemIndex(1);
        else
          SelectEntry(cbxPrintOrder, Request.PresetEntry, true);
        SetPrintOptionsActive(false);
        for (TCheckBox* box : {ckbGrandTotals, ckbUnassigned, ckbNewPage}) box->SetVisible(false);
      }
      ShowHomeButtons(3);
      break;
    case Locations:
    case LocationsUnboxed:
    case LocationsBoxed:
      ckbNewPage->SetVisible(true);
      ckbUnassigned->SetVisible(true);
      if (presets) {
        allStatusesByFlag();
        // Choice 0 needs no branch, since FillReportChoices has already left the list at all
        // books.
        if (Request.BookChoice == 1)
          cbxItemBook->SetItemIndex(1);
        else if (Request.BookChoice == 2)
          SelectEntry(cbxItemBook, Request.PresetBook, true);
        // Works down from place to room to zone, as each list depends on the choice above it. An
        // empty preset leaves that level and the ones below it at "all".
        if (!Request.PresetPlace.empty()) {
          if (Request.PresetPlace == "*UNASSIGNED") {
            cbxPlace->SetItemIndex(1);
            // Nothing but unassigned is possible under an unassigned place, so the room list
            // shrinks to that one line at index 0. LocationOf accepts the word at that index for
            // this reason.
            cbxRoom->Clear();
            cbxRoom->Items()->Add(Blanks(15) + "UNASSIGNED");
            cbxRoom->SetItemIndex(0);
            SetZoneList("UNASSIGNED");
            ckbUnassigned->SetVisible(false);
          } else if (SelectEntry(cbxPlace, Request.PresetPlace, true)) {
            FillRoomChoices(ChosenText(cbxPlace));
            if (Request.PresetRoom == "*UNASSIGNED") {
              cbxRoom->SetItemIndex(1);
              SetZoneList("UNASSIGNED");
            } else if (!Request.PresetRoom.empty()) {
              SelectEntry(cbxRoom, Request.PresetRoom, false);
            }
            // Index 2 and up is a named room, the only case with zones to choose from. An
            // unassigned room set its zone list above, and a room that wasn't found stays at index
            // 0 and gets all zones.
            if (cbxRoom->ItemIndex() >= 2) {
              if (Request.PresetZone == "*UNASSIGNED") {
                SetZoneList("UNASSIGNED");
              } else {
                LoadZonesFromSaved();
                if (!Request.PresetZone.empty() && !SelectEntry(cbxZone, Request.PresetZone, false))
                  cbxZone->SetItemIndex(0);
              }
            } else if (cbxRoom->ItemIndex() == 0) {
              SetZoneList("ALL ZONES");
            }
          }
        }
      }
      cbxDetailLevel->SetItemIndex(0);
      ShowHomeButtons(3);
      for (TControl* c : {btnHomePlace, btnHomeRoom, btnHomeZone}) c->SetVisible(true);
      break;
    case Claims:
    case Policies:
    case Warranties:
    case Benefactors:
    case Manufacturers:
    case Sellers:
    case Owners:
      ckbNewPage->SetVisible(true);
      cbxDetailLevel->SetItemIndex(0);
      cbxPrintOrder->SetItemIndex(0);
      // Of these types, the first three alone take presets. Here the book choice is used directly
      // as a list index, so 2 is the first named book, and a value past the end of the list is
      // ignored.
      if (presets && IsType(type, {Claims, Policies, Warranties})) {
        allStatusesByFlag();
        if (Request.BookChoice < cbxItemBook->Items()->Count())
          cbxItemBook->SetItemIndex(Request.BookChoice);
        SelectEntry(cbxPrintOrder, Request.PresetEntry, true);
      }
      ShowHomeButtons(3);
      break;
    case Beneficiaries:
      for (TComboBox* list : {cbxDetailLevel, cbxPrintOrder, cbxNine, cbxTen})
        list->SetItemIndex(0);
      break;
    case ClosedClaims:
      ShowHomeButtons(2);
      cbxDetailLevel->SetItemIndex(0);
      cbxPrintOrder->SetItemIndex(0);
      SelectEntry(cbxPrintOrder, Request.PresetEntry, true);
      break;
    case ValueHistory:
      ckbNewPage->SetVisible(true);
      cbxDetailLevel->SetItemIndex(0);
      cbxPrintOrder->SetItemIndex(0);
      ShowHomeButtons(3);
      break;
    case ItemsInBoxes:
      ckbUnassigned->SetVisible(false);
      if (presets) {
        allStatusesByFlag();
        bookByChoice();
        cbxPrintOrder->SetItemIndex(0);
        ckbNewPage->SetVisible(true);
        // With one box selected there is no second box to start a page for, so the option goes
        // away. It stays when the preset box isn't found and all boxes remain selected.
        if (!Request.PresetEntry.empty() && SelectEntry(cbxPrintOrder, Request.PresetEntry, true))
          ckbNewPage->SetVisible(false);
        // One named book and one box leave a single group, so the grand total is hidden as well.
        // Its check mark stays set.
        if (cbxItemBook->ItemIndex() >= 2 && cbxPrintOrder->ItemIndex() >= 1)
          ckbGrandTotals->SetVisible(false);
      }
      ShowHomeButtons(3);
      break;
    default:
      break;
  }
}

// Records the selections as the starting point for the Last...Choice fields. It must run after the
// presets, or they would hold indexes from before those were applied.
void TfrmReportItems::RememberIndexes() {
  LastBookChoice = cbxItemBook->ItemIndex();
  LastDetailChoice = cbxDetailLevel->ItemIndex();
  LastOrderChoice = cbxPrintOrder->ItemIndex();
  LastNineChoice = cbxNine->ItemIndex();
  LastTenChoice = cbxTen->ItemIndex();
  LastPlaceChoice = cbxPlace->ItemIndex();
  LastRoomChoice = cbxRoom->ItemIndex();
  LastZoneChoice = cbxZone->ItemIndex();
}

// ---- Closing and keys

void TfrmReportItems::FormClose() {
  TDataMod& dm = *DataMod;
  // The range is cancelled only on an open table, as Items may have been closed in the meantime.
  if (dm.Items->Active()) dm.Items->CancelKeyRange();
  // Undoes the filter that FillBookChoices left on the shared table, so that other users see all
  // books again. For types that set no filter this changes nothing.
  dm.Books->SetFiltered(false);
  dm.History->Close();
  dm.Reports->Close();
}

void TfrmReportItems::FormKeyDown(uint16_t& key, TShiftState shift) {
  // Setting the key to 0 marks it as handled, so the focused control doesn't act on it too. Keys
  // not listed here pass through unchanged.
  switch (key) {
    case VK_ESCAPE:
      key = 0;
      Close();
      break;
    case VK_F3:
      key = 0;
      bbtnPrinterSetupClick();
      break;
    case VK_F5:
      key = 0;
      SelectAllStatuses(true);
      break;
    case VK_F6:
      key = 0;
      SelectAllStatuses(false);
      break;
    case 'S':
      // A plain S must go through untouched, because it can be a list's search letter; only Ctrl+S
      // is taken.
      if (shift.Contains(ssCtrl)) {
        key = 0;
        ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
      }
      break;
    default:
      break;
  }
}

void TfrmReportItems::bbtnPrinterSetupClick() {
  // The choice stays with the printer set-up; the program stores nothing.
  PrinterSetupDialog1->Execute();
}

}  // namespace app
