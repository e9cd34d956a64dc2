/*
 * Shows a modal dialog for one print request and turns its three print buttons into report calls.
 * ShowPrintBox stores the request in the form before showing it, because FormShow fills the fields
 * from it and sets which controls are usable. The two list buttons translate the request's view
 * into Options and meet in OpenReportOptions; the detail button bypasses Options and hands its
 * data over through the data module and one row of Reports. PrintBoxUnit carries the detail
 * choices from the FormClose of one dialog to the FormShow of the next.
 */
#include "app/reports/PrintBox.h"

#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/reports/ReportOptions.h"
#include "app/reports/ReportWork.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1252.h"
#include "schema/ReportsFields.h"

namespace app {

using namespace ui;

TPrintBoxUnit PrintBoxUnit;

namespace {

// The callback assigns a freshly built TPrintBoxUnit, so heavy detail without the picture comes
// back. A field added to the struct is reset here too, provided it has a default initializer.
const TStateReset kPrintBoxReset([] { PrintBoxUnit = TPrintBoxUnit(); });

constexpr int kHelpContext = 1390;
// The item lists' entry of the items without a place.
constexpr const char* kNoPlace = "*not assigned";

// A read-only field that shows what the dialog prints; a click on it goes
// to the button that prints it.
TEdit* ShownField(TForm* form, TWinControl* parent, int left, int top, int width) {
  TEdit* field = parts::Put<TEdit>(form, parent, left, top, width, 21);
  field->SetReadOnly(true);
  // Tab passes over the field, so the keyboard only stops at controls that do something.
  field->SetTabStop(false);
  field->SetColor(clBtnFace);
  return field;
}

}  // namespace

void ShowPrintBox(const TPrintBoxRequest& request) {
  // The unique_ptr frees the form once ShowModal returns, and also when it throws.
  std::unique_ptr<TfrmPrintBox> form(Create<TfrmPrintBox>(Application));
  form->Request = request;
  form->ShowModal();
}

TfrmPrintBox::TfrmPrintBox(TComponent* owner) : TForm(owner) {
  SetName("frmPrintBox");
  SetCaption("Print Item or Items");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetHelpContext(kHelpContext);
  SetClientWidth(420);
  SetClientHeight(318);
  // Lets the form see a key before the focused control does; the Escape handler below needs this
  // to work from whichever control has the focus.
  SetKeyPreview(true);

  gbxItem = parts::Put<TGroupBox>(this, this, 8, 8, 404, 112);
  gbxItem->SetCaption(" Item ");
  txtItemName = ShownField(this, gbxItem, 12, 22, 380);
  cbxPrimaryImage = parts::Put<TCheckBox>(this, gbxItem, 12, 54, 200, 20);
  cbxPrimaryImage->SetCaption(" Print with Primary I&mage");
  rbtnHeavyDetail = parts::Put<TRadioButton>(this, gbxItem, 12, 82, 104, 20);
  rbtnHeavyDetail->SetCaption("He&avy Detail");
  rbtnLightDetail = parts::Put<TRadioButton>(this, gbxItem, 120, 82, 104, 20);
  rbtnLightDetail->SetCaption("Light D&etail");
  bbtnPrintDetail =
      parts::Button(this, gbxItem, bkCustom, "  Print &Detail for Item", 242, 60, 150, 34);

  gbxList = parts::Put<TGroupBox>(this, this, 8, 128, 404, 140);
  gbxList->SetCaption(" List of Items ");
  lblView1 = parts::Label(this, gbxList, "", 12, 26);
  txtView1 = ShownField(this, gbxList, 76, 22, 156);
  lblView2 = parts::Label(this, gbxList, "    Room", 12, 52);
  txtView2 = ShownField(this, gbxList, 76, 48, 156);
  bbtnPrintView =
      parts::Button(this, gbxList, bkCustom, "  Print Items in &View", 242, 22, 150, 47);
  lblBook = parts::Label(this, gbxList, "Item Book", 12, 102);
  txtBookName = ShownField(this, gbxList, 76, 98, 156);
  bbtnPrintItems =
      parts::Button(this, gbxList, bkCustom, " Print Items in Item &Book", 242, 92, 150, 34);

  bbtnClose = parts::Button(this, this, bkClose, "  &Close", 8, 278, 100, 30);
  bbtnHelp = parts::Button(this, this, bkHelp, "  &Help", 312, 278, 100, 30);

  bbtnPrintDetail->OnClick = [this](TObject*) { bbtnPrintDetailClick(); };
  bbtnPrintView->OnClick = [this](TObject*) { bbtnPrintViewClick(); };
  bbtnPrintItems->OnClick = [this](TObject*) { bbtnPrintItemsClick(); };
  bbtnClose->OnClick = [this](TObject*) { Close(); };
  bbtnHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  txtItemName->OnClick = [this](TObject*) { bbtnPrintDetail->SetFocus(); };
  txtBookName->OnClick = [this](TObject*) { bbtnPrintItems->SetFocus(); };
  // Both view fields lead to the view button. FormShow disables that button when the request does
  // not come from an item list, and a disabled button cannot take the focus, so the click then
  // goes to the lower button.
  for (TEdit* view : {txtView1, txtView2})
    view->OnClick = [this](TObject*) {
      if (bbtnPrintView->Enabled())
        bbtnPrintView->SetFocus();
      else
        bbtnPrintItems->SetFocus();
    };
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  // Clearing the key marks Escape as handled, so the focused control does not process it again.
  // Close runs FormClose as the Close button does, so leaving with Escape also keeps the detail
  // options.
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    if (key != VK_ESCAPE) return;
    key = 0;
    Close();
  };
}

void TfrmPrintBox::FormShow() {
  // 1. The item and the book; without an item only the lists print.
  txtItemName->SetText(" " + Request.ItemName);
  txtBookName->SetText(" " + Request.BookName);
  const bool item = !Request.ItemName.empty();
  // The box holds the detail button along with its options, so without an item name the whole
  // detail report is out of reach. bbtnPrintDetailClick relies on this and does not test the name
  // itself.
  gbxItem->SetEnabled(item);
  // 2. The detail's last options.
  cbxPrimaryImage->SetChecked(PrintBoxUnit.PrintBoxPrimaryImage);
  // Both radio buttons are set from the one flag, so exactly one starts checked; FormClose can
  // then read the heavy one alone.
  rbtnHeavyDetail->SetChecked(PrintBoxUnit.PrintBoxHeavyDetail);
  rbtnLightDetail->SetChecked(!PrintBoxUnit.PrintBoxHeavyDetail);
  // 3., 4. The view of the list: its entry, and a place's room.
  bbtnPrintView->SetEnabled(Request.FromItemList);
  const TItemListView view = Request.ViewKind;
  const bool entry = IsEntryView(view);
  lblView1->SetVisible(entry);
  txtView1->SetEnabled(entry);
  txtView1->SetText(entry ? " " + Request.EntryName : std::string());
  // The last caption serves Place and PlaceAndRoom alike; for the latter lblView2 adds the room on
  // its own line.
  if (entry)
    lblView1->SetCaption(view == TItemListView::BoxInBook  ? "     Box"
                         : view == TItemListView::Category ? "   Category"
                                                           : "    Place");
  lblView2->SetVisible(view == TItemListView::PlaceAndRoom);
  txtView2->SetEnabled(view == TItemListView::PlaceAndRoom);
  txtView2->SetText(view == TItemListView::PlaceAndRoom ? " " + Request.SubEntryName
                                                        : std::string());
  // 5. A box across the books, or all books.
  if (view == TItemListView::BoxInAllBooks) {
    // These two views cover more than one book, so they overwrite the book name written in step 1
    // and must come after it. The other views keep the constructor's captions, which is enough
    // because ShowPrintBox builds a new form for each request.
    bbtnPrintItems->SetCaption(" Print All Items In &Box");
    lblBook->SetCaption("      Box");
    txtBookName->SetText(" " + Request.EntryName);
  } else if (view == TItemListView::AllItems) {
    bbtnPrintItems->SetCaption(" Print All Item&s");
    txtBookName->SetText("              ALL ITEM BOOKS");
  }
  // The starting focus must be on a usable button: without an item the detail button sits in the
  // disabled gbxItem.
  if (item)
    bbtnPrintDetail->SetFocus();
  else
    bbtnPrintItems->SetFocus();
}

// Keeps the detail options however the dialog is left, whether or not anything was printed.
void TfrmPrintBox::FormClose() {
  PrintBoxUnit.PrintBoxPrimaryImage = cbxPrimaryImage->Checked();
  PrintBoxUnit.PrintBoxHeavyDetail = rbtnHeavyDetail->Checked();
}

// Prints the wider list behind the view, not the entry shown in it. For example, Category in the
// book "Home" gives AllItems with BookChoice 2, PresetBook "Home" and an empty PresetEntry, so the
// whole book is asked for; the category itself belongs to bbtnPrintViewClick. A view without a
// case opens nothing.
void TfrmPrintBox::bbtnPrintItemsClick() {
  using enum TItemReport;
  switch (Request.ViewKind) {
    case TItemListView::WholeBook:
    case TItemListView::BoxInBook:
    case TItemListView::Category:
    case TItemListView::Place:
    case TItemListView::PlaceAndRoom:
      Options.ReportType = AllItems;
      Options.BookChoice = 2;
      Options.PresetBook = Request.BookName;
      // Options lives as long as the dialog, so a preset from an earlier click would still be
      // there. Each case therefore sets or clears both the book and the entry.
      Options.PresetEntry.clear();
      break;
    case TItemListView::BoxInAllBooks:
      Options.ReportType = BoxesByLocation;
      Options.BookChoice = 0;
      Options.PresetBook.clear();
      Options.PresetEntry = Request.EntryName;
      break;
    case TItemListView::AllItems:
      Options.ReportType = AllItems;
      Options.BookChoice = 1;
      Options.PresetBook.clear();
      Options.PresetEntry.clear();
      break;
    default:
      return;
  }
  // An earlier click on the view button may have left a place and a room in Options.
  Options.PresetPlace.clear();
  Options.PresetRoom.clear();
  Options.PresetZone.clear();
  OpenReportOptions();
}

// Prints just the entry the list shows. Place, room and zone are cleared first because only the
// two location cases set any of them. The views without a single entry in one book reach the
// default and open nothing.
void TfrmPrintBox::bbtnPrintViewClick() {
  using enum TItemReport;
  Options.PresetPlace.clear();
  Options.PresetRoom.clear();
  Options.PresetZone.clear();
  switch (Request.ViewKind) {
    case TItemListView::BoxInBook:
      Options.ReportType = ItemsInBoxes;
      break;
    case TItemListView::Category:
      Options.ReportType = Categories;
      break;
    case TItemListView::Place:
      Options.ReportType = Locations;
      // The item list and the report options name the missing place differently. An EntryName of
      // exactly "*not assigned" gives PresetPlace "*UNASSIGNED", while PresetEntry below still
      // receives "*not assigned".
      Options.PresetPlace = Request.EntryName == kNoPlace ? "*UNASSIGNED" : Request.EntryName;
      break;
    case TItemListView::PlaceAndRoom:
      Options.ReportType = Locations;
      Options.PresetPlace = Request.EntryName;
      Options.PresetRoom = Request.SubEntryName;
      break;
    default:
      return;
  }
  // Common to the four cases above: each one prints from the request's own book.
  Options.BookChoice = 2;
  Options.PresetBook = Request.BookName;
  Options.PresetEntry = Request.EntryName;
  OpenReportOptions();
}

// Last step of both list buttons. It adds what depends on the request alone, so the callers must
// have set the report type, the book choice and the presets before.
void TfrmPrintBox::OpenReportOptions() {
  Options.BooksetNo = Request.BooksetNo;
  Options.MinBookNo = Request.MinBookNo;
  Options.DayFirst = Request.DayFirst;
  Options.DashDates = Request.DashDates;
  Options.CallerId = TReportCaller::PrintDialog;
  Options.StatusFlags = "TTTTTTTTTT";
  // A preset of blanks only becomes empty, the same as no preset. PresetBook and PresetEntry go on
  // untrimmed.
  Options.PresetPlace = std::string(Trim(Options.PresetPlace));
  Options.PresetRoom = std::string(Trim(Options.PresetRoom));
  Options.PresetZone = std::string(Trim(Options.PresetZone));
  ShowReportItems(Options);
}

// The report takes its input from the data module's fields and from the row in Reports, so both
// must be complete before RunReportById at the end.
void TfrmPrintBox::bbtnPrintDetailClick() {
  // 1. The request of the single item's detail.
  TDataMod& dm = *DataMod;
  dm.ReportId = "RP0500";
  dm.ReportPrimaryImage = cbxPrimaryImage->Checked();
  dm.ReportBookset = Request.BooksetNo;
  // Heavy detail is variant 2, light detail variant 1.
  dm.ReportVariant = rbtnHeavyDetail->Checked() ? 2 : 1;
  dm.ReportDayFirst = Request.DayFirst;
  dm.ReportDashDates = Request.DashDates;
  // 2. Its one parameter row; the fields it does not name stay as a new
  //    row has them.
  OpenEmptyReports();
  zdb::TZDBTable& reports = *dm.Reports;
  // The guard belongs to the whole method, not to the inner block, so Reports stays open while the
  // preview runs and is closed on every way out, an exception included.
  zdb::TZDBOnExit closeReports([&] { reports.Close(); });
  {
    namespace rt = schema::reports;
    using rowfields::SetDate;
    using rowfields::SetFlag;
    using rowfields::SetInt;
    using rowfields::SetMoney;
    using rowfields::SetText;
    reports.Insert();
    // The group fields take the names in upper case, Text1 and Text3 further down as they were
    // written: a book "Home" is stored as "HOME" in Group1 and "Home" in Text1.
    SetText(reports, rt::Group1, rtl::AnsiUpperCase(Request.BookName));
    SetText(reports, rt::Group3, rtl::AnsiUpperCase(Request.ItemName));
    // The unused fields are written as explicit empty texts, and below as zeros and false, so the
    // row does not depend on what a new row holds in them.
    for (const schema::TextField& f :
         {rt::Group2, rt::Group4, rt::Group5, rt::Text2, rt::Text4, rt::Text5})
      SetText(reports, f, "");
    SetDate(reports, rt::WrittenAt, rtl::CurrentClock().Now());
    SetDate(reports, rt::LineDate, 0);
    SetInt(reports, rt::Number1, Request.BookNo);
    for (const schema::IntField& f : {rt::Number2, rt::Number3, rt::Number4, rt::Number5,
                                      rt::Integer2, rt::Integer3, rt::Integer4, rt::Integer5})
      SetInt(reports, f, 0);
    SetText(reports, rt::Text1, Request.BookName);
    SetText(reports, rt::Text3, Request.ItemName);
    for (const schema::MoneyField& f : {rt::Amount2, rt::Amount3, rt::Amount4, rt::Amount5})
      SetMoney(reports, f, rtl::Currency());
    for (const schema::DateField& f : {rt::Date2, rt::Date3, rt::Date4, rt::Date5})
      SetDate(reports, f, 0);
    for (const schema::FlagField& f : {rt::Flag2, rt::Flag3, rt::Flag4, rt::Flag5})
      SetFlag(reports, f, false);
    // Insert only starts the row; Post stores it. Without it the report would find no parameter
    // row.
    reports.Post();
  }
  // 3. The preview; then Reports closes.
  RunReportById();
}

}  // namespace app
