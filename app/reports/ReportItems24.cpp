/*
 * Prints items with their values in one of two layouts that SetUpRun picks from OrderIndex: a
 * heading per item with a line for each change of value, or one framed block per item. The
 * constructor builds the bands of both layouts, QuickRepBeforePrint turns them all on again, and
 * the first page header then calls SetUpRun, which turns off those the chosen layout does not use.
 * FillBlock finds the item of the current report line, fills a block of labels and adds the item
 * to the book and grand totals. The footers and the summary print those totals. Printed band
 * heights add up in used_, from which the item heading decides whether it must start a new page.
 */
#include "app/reports/ReportItems24.h"

#include "app/datamodel/Codes.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/ValueTypes.h"
#include "app/reports/ReportWork.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Numbers.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

using report::TReportBand;
using report::TReportGroup;
using report::TReportLabel;
namespace it = schema::items;
namespace rt = schema::reports;

constexpr int kHeaderHeight = 68;
constexpr int kBookGroupHeight = 24;
constexpr int kItemHeaderHeight = 158;
// The last of a block's eight rows lies at Row(7) = 116, which leaves 18 under it in a band of
// 134. The heading of 158 keeps the same 18 under its column captions at 140.
constexpr int kItemDetailHeight = 134;
constexpr int kHistoryLineHeight = 19;
constexpr int kTotalsHeight = 40;
// The room an item's heading needs: itself and one line of its history.
constexpr int kHeadingNeed = kItemHeaderHeight + kHistoryLineHeight;
// Items between the rules of the item-only layout.
constexpr int kRuleEvery = 6;

// The block's three columns: captions, texts and the ends of amounts.
constexpr int kCol1 = 4, kText1 = 76, kAmount1 = 196;
constexpr int kCol2 = 272, kText2 = 380, kAmount2 = 470;
constexpr int kCol3 = 548, kText3 = 620;
// The history's columns: the date, the old and new values ending at their
// captions' ends, the change type and the value type.
constexpr int kChangedAt = 15, kOldEnd = 190, kNewEnd = 300, kChangeTypeAt = 319,
              kValueTypeAt = 417;
// Rows are counted from 0 and lie 16 apart from a margin of 4, so Row(1) is 20 and Row(7) is 116.
constexpr int Row(int r) {
  return 4 + 16 * r;
}

// The status words of this report, in capitals.
std::string StatusText(char status) {
  // Delete is answered before StatusWord is asked, so its word here does not depend on that
  // function.
  if (status == ToChar(TItemStatus::Delete)) return "DELETE";
  return rtl::AnsiUpperCase(StatusWord(status, "UNKNOWN"));
}

}  // namespace

// The stored number is the index into the table, so the order of the words must follow the
// numbers: 3 gives "Increase by Fixed Amount". Below 0 or above 11 the unknown text is returned
// before the table is touched; a new word needs the upper bound raised with it.
std::string ValueTypeWord(int32_t valueType) {
  static constexpr const char* kWords[] = {"*NO SELECTION",
                                           "Increase by % of Base Value",
                                           "Increase by % of Current Value",
                                           "Increase by Fixed Amount",
                                           "Decrease by % of Base Value",
                                           "Decrease by % of Current Value",
                                           "Decrease by Fixed Amount",
                                           "Straight-Line Depreciation",
                                           "Declining Balance",
                                           "Declining Balance SL",
                                           "Double-Declining Balance",
                                           "Sum-of-Years-Digits"};
  if (valueType < 0 || valueType > 11) return "*** UNKNOWN ***";
  return kWords[valueType];
}

TReportItems24::TReportItems24(ui::TComponent* owner) : TItemTemplate(owner, "ReportItems24") {
  using namespace report;
  QuickRep->BeforePrint = [this](ui::TObject*, bool&) { QuickRepBeforePrint(); };
  PageHeaderBand1->SetHeight(kHeaderHeight);
  PageHeaderBand1->BeforePrint = [this](ui::TObject*, bool&) { PageHeaderBand1BeforePrint(); };
  QRTitle1->SetCaption("VALUE HISTORY FOR ITEMS");
  // The book's name comes from the report line being printed, so this title is worked out at print
  // time and not set once as the others are.
  QRTitle2->OnPrint = [this](ui::TObject*, ui::AnsiString& v) { QRTitle2Print(v); };
  QRTitle4 = NewLabel(PageHeaderBand1, "QRTitle4", 0, 53, "QRTitle4", true);
  QRTitle4->SetAlignment(ui::taCenter);
  QRTitle4->SetAlignToBand(true);
  ReportID = NewAmount(PageHeaderBand1, "ReportID", 718, 30);
  ReportID->SetCaption("RP0370");

  // Two groups break on the same field, each with its own footer, one pair for each layout.
  // SetUpRun leaves at most one pair enabled.
  QRBookGroup =
      NewGroup("QRBookGroup", rt::Group1, kBookGroupHeight, "QRBookFooter", kTotalsHeight);
  QRBookFooter = QRBookGroup->FooterBand();
  QRBookGroup->AfterPrint = [this](ui::TObject*, bool printed) {
    Used(QRBookGroup, printed);
    // One above the limit, so that the next item's increment overflows and restarts the count at
    // 1, which draws the rule over the first item of the book.
    if (printed) lineCounter_ = kRuleEvery + 1;
  };
  QRBookGroup2 =
      NewGroup("QRBookGroup2", rt::Group1, kBookGroupHeight, "QRBookFooter2", kTotalsHeight);
  QRBookFooter2 = QRBookGroup2->FooterBand();
  QRBookGroup2->AfterPrint = [this](ui::TObject*, bool printed) {
    Used(QRBookGroup2, printed);
    if (!newPage_) firstOnPage_ = false;
    ReportUnit.ReportSetupPending = false;
  };

  // The item's heading of the history layout: its block and the
  // history's columns.
  QRGroup2Header = new TReportGroup(this, QuickRep);
  QRGroup2Header->SetName("QRGroup2Header");
  QRGroup2Header->SetHeight(kItemHeaderHeight);
  QRGroup2Header->SetExpression(std::string(rt::Group2.Name));
  // The "hdr" prefix keeps these label names apart from those of the detail band's block, which is
  // built with an empty prefix.
  HeaderBlock = MakeBlock(QRGroup2Header, "hdr");
  struct TColumn {
    const char* name;
    const char* caption;
    int at;
    bool right;
  };
  // The captions use the same positions as the value labels of DetailBand1, so the history lines
  // stand under them. For the two amount columns the position is the right end, for the others the
  // left.
  for (const TColumn& c : {TColumn{"colChanged", "CHANGED", kChangedAt, false},
                           TColumn{"colOldValue", "OLD VALUE", kOldEnd, true},
                           TColumn{"colNewValue", "NEW VALUE", kNewEnd, true},
                           TColumn{"colChangeType", "CHANGE TYPE", kChangeTypeAt, false},
                           TColumn{"colValueType", "VALUE TYPE", kValueTypeAt, false}}) {
    TReportLabel* column = c.right ? NewAmount(QRGroup2Header, c.name, c.at, 140)
                                   : NewLabel(QRGroup2Header, c.name, c.at, 140, "", true);
    column->SetCaption(c.caption);
    column->Font()->SetStyle({ui::fsBold});
  }
  QRGroup2Header->BeforePrint = [this](ui::TObject*, bool&) { QRGroup2HeaderBeforePrint(); };
  QRGroup2Header->AfterPrint = [this](ui::TObject*, bool printed) {
    // QRGroup2HeaderBeforePrint decides the break anew for each heading, so the flag must not
    // outlast the heading it was set for.
    QRGroup2Header->SetForceNewPage(false);
    Used(QRGroup2Header, printed);
    firstOnPage_ = false;
  };

  // One detail band serves both layouts: it carries a whole item block and the five history
  // labels, which overlap. SetUpRun switches one of the two sets off and sets the height to suit.
  DetailBand1 = NewBand(rbDetail, "DetailBand1", kItemDetailHeight);
  DetailBlock = MakeBlock(DetailBand1, "");
  lblChanged = NewLabel(DetailBand1, "lblChanged", kChangedAt, 3, "");
  lblOldValue = NewAmount(DetailBand1, "lblOldValue", kOldEnd, 3);
  lblNewValue = NewAmount(DetailBand1, "lblNewValue", kNewEnd, 3);
  lblChangeType = NewLabel(DetailBand1, "lblChangeType", kChangeTypeAt, 3, "");
  lblValueType = NewLabel(DetailBand1, "lblValueType", kValueTypeAt, 3, "");
  DetailBand1->BeforePrint = [this](ui::TObject*, bool&) { DetailBand1BeforePrint(); };
  DetailBand1->AfterPrint = [this](ui::TObject*, bool printed) { DetailBand1AfterPrint(printed); };

  bookLabels_ = MakeTotals(QRBookFooter, "QRBookFooter", "Item Book Totals");
  book2Labels_ = MakeTotals(QRBookFooter2, "QRBookFooter2", "Item Book Totals");
  QRBookFooter->BeforePrint = [this](ui::TObject*, bool&) {
    // After a framed item its frame is the rule.
    QRBookFooter->Frame()->DrawTop = firstOnPage_;
    PrintTotals(bookLabels_, BookTotals);
  };
  QRBookFooter2->BeforePrint = [this](ui::TObject*, bool&) {
    PrintTotals(book2Labels_, BookTotals);
  };
  // BookTotals serves both footers. It is cleared after the band, when BeforePrint has already
  // copied the sums to the labels, and also when the band was not printed, so the next book starts
  // from zero.
  for (TReportBand* footer : {QRBookFooter, QRBookFooter2})
    footer->AfterPrint = [this, footer](ui::TObject*, bool printed) {
      Used(footer, printed);
      BookTotals.Clear();
    };

  SummaryBand1 = NewBand(rbSummary, "SummaryBand1", kTotalsHeight);
  summaryLabels_ = MakeTotals(SummaryBand1, "SummaryBand1", "Grand Totals");
  SummaryBand1->BeforePrint = [this](ui::TObject*, bool& p) { SummaryBand1BeforePrint(p); };
  QuickRepBeforePrint();
}

// Builds the captions and values of an item block on the given band and returns pointers to them.
// The lists let a whole block be cleared or switched at once; the named members let FillBlock
// reach single values.
TReportItems24::TBlock TReportItems24::MakeBlock(report::TReportBand* band,
                                                 const std::string& prefix) {
  TBlock b;
  // For an amount, `at` is where the figures end; for a text it is where it starts.
  auto field = [&](const char* caption, const char* name, int col, int at, int row, bool amount) {
    TReportLabel* c = NewLabel(band, prefix + "cap" + name, col, Row(row), caption);
    TReportLabel* v = amount ? NewAmount(band, prefix + name, at, Row(row))
                             : NewLabel(band, prefix + name, at, Row(row), "");
    b.Captions.push_back(c);
    b.Values.push_back(v);
    return v;
  };
  b.Name = field("Item:", "Item", kCol1, 40, 0, false);
  b.Name->Font()->SetStyle({ui::fsBold});
  b.Description = field("Desc:", "Desc", kCol2, 309, 0, false);
  b.Book = field("Item Book:", "Book", kCol1, kText1, 1, false);
  b.Category = field("Category:", "Category", kCol1, kText1, 2, false);
  b.Status = field("Status:", "Status", kCol1, kText1, 3, false);
  b.Condition = field("Condition:", "Condition", kCol1, kText1, 4, false);
  b.Acquired = field("Acquired:", "Acquired", kCol1, kText1, 5, false);
  b.Paid = field("Amount Paid:", "Paid", kCol1, kAmount1, 6, true);
  b.Replacement = field("Replace Cost:", "Replacement", kCol1, kAmount1, 7, true);
  b.ValueType = field("Value Change Type:", "ValueType", kCol2, kText2, 1, false);
  b.Percent = field("Percent of Change:", "Percent", kCol2, kText2, 2, false);
  b.Years = field("Years to Change:", "Years", kCol2, kText2, 3, false);
  b.Final = field("Final Value:", "Final", kCol2, kAmount2, 4, true);
  b.Base = field("Base Value:", "Base", kCol2, kAmount2, 5, true);
  // The caption just added is the last in the list, so this must directly follow the field's own
  // call. FillBlock rewords or hides it by value type.
  b.BaseCaption = b.Captions.back();
  b.Original = field("Original Value:", "Original", kCol2, kAmount2, 6, true);
  b.Current = field("Current Value:", "Current", kCol2, kAmount2, 7, true);
  b.Start = field("Start Date:", "Start", kCol3, kText3, 1, false);
  b.End = field("End Date:", "End", kCol3, kText3, 2, false);
  b.LastChange = field("Last Change:", "LastChange", kCol3, kText3, 3, false);
  b.NextChange = field("Next Change:", "NextChange", kCol3, kText3, 4, false);
  b.Changes = field("Changes:", "Changes", kCol3, kText3, 5, false);
  b.ChangesCaption = b.Captions.back();
  return b;
}

TReportItems24::TTotalsLabels TReportItems24::MakeTotals(report::TReportBand* band,
                                                         const std::string& prefix,
                                                         const char* title) {
  TTotalsLabels t;
  NewLabel(band, prefix + "Title", kCol1, Row(0), title, true);
  NewLabel(band, prefix + "CountCaption", kCol2, Row(0), "Total Items on Report:");
  t.Count = NewAmount(band, prefix + "Count", kAmount2, Row(0));
  NewLabel(band, prefix + "ValueCaption", kCol2, Row(1), "Total Value on Report:");
  t.Value = NewAmount(band, prefix + "Value", kAmount2, Row(1));
  return t;
}

// Undoes whatever FillBlock may have left behind, so it must run before each fill. FillBlock hides
// the base row for some value types but does not show it again, and for an item not found it sets
// just the name and description.
void TReportItems24::ClearBlock(TBlock& block) {
  for (TReportLabel* v : block.Values) v->SetCaption("");
  block.BaseCaption->SetCaption("Base Value:");
  block.BaseCaption->SetEnabled(true);
  block.Base->SetEnabled(true);
  block.ChangesCaption->SetCaption("Changes:");
}

// Looks the item up by bookset number and the key in the line's Group2, which moves the Items
// table to that record. Each successful call counts the item in the totals, so it must run once
// per item: from the heading in the history layout, from the detail band in the other. If the item
// is not found, it returns false and leaves the totals and itemValueType_ as they were.
bool TReportItems24::FillBlock(TBlock& b) {
  zdb::TZDBTable& items = *DataMod->Items;
  if (!items.LocateKey({Choices().BooksetNo, LineText(rt::Group2)})) {
    b.Name->SetCaption(LineText(rt::Text2));
    b.Description->SetCaption("*** ITEM NOT FOUND ***");
    return false;
  }
  using rowfields::Date;
  using rowfields::Int;
  using rowfields::Money;
  auto date = [](rtl::TDateTime d) { return FormatReportDateIfAny(d); };
  b.Name->SetCaption(rowfields::Text(items, it::ItemName));
  // Cut to 48 characters for the line; shorter and empty texts pass unchanged.
  b.Description->SetCaption(rowfields::Text(items, it::Description).substr(0, 48));
  b.Book->SetCaption(BookNameOf(Int(items, it::Book)));
  b.Category->SetCaption(rowfields::Text(items, it::CategoryName));
  b.Status->SetCaption(StatusText(rowfields::Letter(items, it::Status)));
  b.Condition->SetCaption(ListEntryName(TListType::Condition, Int(items, it::Condition)));
  const rtl::TDateTime bought = Date(items, it::PurchaseDate);
  // The purchase date goes first; when it is zero the acquired date stands in.
  b.Acquired->SetCaption(date(bought > 0 ? bought : Date(items, it::AcquiredDate)));
  b.Paid->SetCaption(AmountText(Money(items, it::PaidAmount)));
  b.Replacement->SetCaption(AmountText(Money(items, it::ReplacementValue)));
  b.Current->SetCaption(AmountText(Money(items, it::CurrentValue)));
  b.LastChange->SetCaption(date(Date(items, it::LastChangeDate)));
  b.NextChange->SetCaption(date(Date(items, it::NextChangeDate)));

  // The settings of the value type; a type without changes shows zeros.
  const int32_t number = Int(items, it::ValueType);
  const TValueType type = ValueTypeOf(number);
  // Number 0 is the entry without a selection. It gives "0%" and 0 years, zero amounts and an
  // empty change schedule, whatever the record's setting fields hold.
  const bool changes = number > 0;
  const bool business = changes && IsBusinessType(type);
  b.ValueType->SetCaption(ValueTypeWord(number));
  const double percent = changes ? rowfields::Float(items, it::PercentChange) : 0.0;
  b.Percent->SetCaption(rtl::FloatToStr(percent) + "%");
  b.Years->SetCaption(std::to_string(changes ? Int(items, it::ChangeInYears) : 0));
  const rtl::Currency none;
  b.Final->SetCaption(AmountText(changes ? Money(items, it::FinalValue) : none));
  b.Original->SetCaption(AmountText(changes ? Money(items, it::ComputedValue) : none));
  // The base row has three forms: hidden for types that change from the current value, recaptioned
  // for a fixed amount, and otherwise the base itself.
  if (ChangesFromCurrentValue(type)) {
    b.BaseCaption->SetEnabled(false);
    b.Base->SetEnabled(false);
  } else if (ChangesByFixedAmount(type)) {
    b.BaseCaption->SetCaption("Fixed Amount");
    b.Base->SetCaption(AmountText(Money(items, it::FixedAmount)));
  } else {
    // Business types keep their base in BaseValue, the others in StandardWorkAmount; the start and
    // end dates below are split between two pairs of fields in the same way.
    const rtl::Currency base = !changes   ? none
                               : business ? Money(items, it::BaseValue)
                                          : Money(items, it::StandardWorkAmount);
    b.Base->SetCaption(AmountText(base));
  }
  b.Start->SetCaption(
      date(!changes ? 0 : Date(items, business ? it::BusinessStartDate : it::StandardStartDate)));
  b.End->SetCaption(
      date(!changes ? 0 : Date(items, business ? it::BusinessEndDate : it::StandardEndDate)));
  b.ChangesCaption->SetCaption(business ? "Changes On:" : "Changes:");
  static constexpr const char* kStandard[] = {"Monthly", "Yearly"};
  static constexpr const char* kBusiness[] = {"Start Date", "Year End"};
  const int32_t update = Int(items, business ? it::UpdateTypeSVC : it::UpdateTypeITX);
  // The test for 0 or 1 guards the index into the two-word tables. A business type with 1 gives
  // "Year End", another type with 0 gives "Monthly"; any other number, or no value type, gives an
  // empty text.
  b.Changes->SetCaption(
      changes && (update == 0 || update == 1) ? (business ? kBusiness : kStandard)[update] : "");

  // Both totals grow together from the same items, so the grand totals need no adding up of books.
  for (TTotalsRecord* t : {&GrandTotals, &BookTotals}) {
    ++t->Count;
    t->Value += Money(items, it::CurrentValue);
  }
  // Kept for the history lines, which print the type of the item in the heading above them.
  itemValueType_ = number;
  return true;
}

void TReportItems24::PrintTotals(const TTotalsLabels& labels, const TTotalsRecord& totals) {
  labels.Count->SetCaption(CountText(totals.Count));
  labels.Value->SetCaption(AmountText(totals.Value));
}

// Returns every band and label to the state before a choice is applied, since SetUpRun mostly
// switches things off and a second run may use the other layout. It must therefore run before
// SetUpRun; the constructor calls it too, for the first state.
void TReportItems24::QuickRepBeforePrint() {
  lineCounter_ = kRuleEvery + 1;
  used_ = 0;
  PageHeaderBand1->SetEnabled(true);
  PageHeaderBand1->SetHeight(kHeaderHeight);
  PageHeaderBand1->SetForceNewPage(false);
  for (TReportGroup* book : {QRBookGroup, QRBookGroup2}) {
    book->SetEnabled(true);
    book->SetHeight(kBookGroupHeight);
    // Each book starts on a new page. SetUpRun leaves this flag alone, and a consolidated run
    // disables the groups altogether.
    book->SetForceNewPage(true);
  }
  QRGroup2Header->SetEnabled(true);
  QRGroup2Header->SetHeight(kItemHeaderHeight);
  QRGroup2Header->SetForceNewPage(false);
  for (TBlock* b : {&HeaderBlock, &DetailBlock}) {
    ClearBlock(*b);
    for (TReportLabel* l : b->Captions) l->SetEnabled(true);
    for (TReportLabel* l : b->Values) l->SetEnabled(true);
  }
  DetailBand1->SetHeight(kItemDetailHeight);
  *DetailBand1->Frame() = report::TFrame();
  DetailBand1->SetForceNewPage(false);
  for (TReportLabel* l : {lblChanged, lblOldValue, lblNewValue, lblChangeType, lblValueType})
    l->SetEnabled(true);
  lblChanged->SetLeft(kChangedAt);
  EndAt(lblOldValue, kOldEnd);
  EndAt(lblNewValue, kNewEnd);
  lblChangeType->SetLeft(kChangeTypeAt);
  lblValueType->SetLeft(kValueTypeAt);
  for (TReportBand* footer : {QRBookFooter, QRBookFooter2}) footer->SetEnabled(true);
  QRBookFooter->Frame()->DrawTop = true;
  SummaryBand1->Frame()->DrawTop = true;
  SummaryBand1->SetEnabled(true);
}

// Starts the account of a new page: the used height begins with the header's own, and firstOnPage_
// holds until a band clears it.
void TReportItems24::PageHeaderBand1BeforePrint() {
  // The run's options are read before this first header uses them.
  if (ReportUnit.ReportSetupPending) SetUpRun();
  used_ = PageHeaderBand1->Height();
  firstOnPage_ = true;
}

// Applies the choices to the bands, once a run: it clears the pending flag that called it, so
// later page headers skip it. It relies on the reset in QuickRepBeforePrint having gone before.
void TReportItems24::SetUpRun() {
  const TReportChoices& c = Choices();
  // 1. The run's choices; no book yet.
  currentBook_.clear();
  currentBookNo_ = -1;
  lineCounter_ = kRuleEvery + 1;
  history_ = c.OrderIndex == 1;
  newPage_ = c.NewPage;
  // 2. The set-up is done; the totals from zero.
  ReportUnit.ReportSetupPending = false;
  GrandTotals.Clear();
  BookTotals.Clear();
  // 3., 4. The titles.
  ReportType->SetCaption(history_ ? "Include History" : "Exclude History");
  QRTitle3->SetCaption(StatusLine(c));
  QRTitle4->SetCaption(c.DetailIndex == 1 ? "Appreciation or Depreciation Value Types Only"
                                          : "Any Value Type");
  // 5. The book bands print nothing of their own; consolidated, none.
  QRBookGroup->SetHeight(0);
  // With height 0 the groups stay enabled in a run by book, so they still break the page and bring
  // their footers, while adding nothing to the used height.
  QRBookGroup2->SetHeight(0);
  if (c.Consolidated())
    for (TReportBand* b : std::initializer_list<TReportBand*>{QRBookGroup, QRBookGroup2,
                                                              QRBookFooter, QRBookFooter2})
      b->SetEnabled(false);
  // With a single book the grand totals would repeat the figures of its footer.
  if (c.SingleBook()) SummaryBand1->SetEnabled(false);
  // 6. The layout.
  if (history_) {
    // The history layout takes its books from QRBookGroup2 and its item block from QRGroup2Header;
    // the detail band shrinks from 134 to a line of 19.
    QRBookGroup->SetEnabled(false);
    QRBookFooter->SetEnabled(false);
    for (TReportLabel* l : DetailBlock.Captions) l->SetEnabled(false);
    for (TReportLabel* l : DetailBlock.Values) l->SetEnabled(false);
    DetailBand1->SetHeight(kHistoryLineHeight);
  } else {
    for (TReportBand* b :
         std::initializer_list<TReportBand*>{QRBookGroup2, QRBookFooter2, QRGroup2Header})
      b->SetEnabled(false);
    for (TReportLabel* l : {lblChanged, lblOldValue, lblNewValue, lblChangeType, lblValueType})
      l->SetEnabled(false);
    report::TFrame* frame = DetailBand1->Frame();
    // All four sides are drawn to begin with. With a new page for each item that stays so;
    // otherwise DetailBand1BeforePrint decides the top side item by item.
    frame->DrawTop = frame->DrawBottom = frame->DrawLeft = frame->DrawRight = true;
  }
}

// What is put in `value` is what the title prints. A consolidated run returns early and keeps the
// empty book name and the number -1 from SetUpRun.
void TReportItems24::QRTitle2Print(ui::AnsiString& value) {
  const TReportChoices& c = Choices();
  if (c.Consolidated()) {
    value = "CONSOLIDATED";
    return;
  }
  currentBookNo_ = LineInt(rt::Number1);
  currentBook_ = LineText(rt::Text1);
  value = (c.SingleBook() ? "ITEM BOOK:  " : "ALL ITEM BOOKS:  ") + currentBook_;
}

void TReportItems24::QRGroup2HeaderBeforePrint() {
  ClearBlock(HeaderBlock);
  // A new page for each item, or when the heading and one line of its
  // history would not fit (the report leaves out the first on its page).
  QRGroup2Header->SetForceNewPage(newPage_ || kPageSpace - used_ < kHeadingNeed);
  // The history lines that follow check this result before they print a value type, as
  // itemValueType_ may still be that of an earlier item.
  itemFound_ = FillBlock(HeaderBlock);
}

void TReportItems24::DetailBand1BeforePrint() {
  if (history_) {
    for (TReportLabel* l : {lblChanged, lblOldValue, lblNewValue, lblChangeType, lblValueType})
      l->SetCaption("");
    // Group3 tells what the line is. The nothing key stands for an item without changes and prints
    // a message across the emptied columns; the closing key leaves the labels blank; any other
    // line is a change with its date and its old and new value.
    const std::string kind = LineText(rt::Group3);
    if (kind == kNothingKey) {
      lblChanged->SetCaption("*** NO VALUE HISTORY FOR ITEM ***");
    } else if (kind != kClosingKey) {
      const zdb::TZDBTable& reports = *DataMod->Reports;
      lblChanged->SetCaption(FormatReportDate(rowfields::Date(reports, rt::Date1)));
      lblOldValue->SetCaption(AmountText(rowfields::Money(reports, rt::Amount1)));
      lblNewValue->SetCaption(AmountText(rowfields::Money(reports, rt::Amount2)));
      // The line's item is the heading's; without it there is no type.
      if (itemFound_) lblValueType->SetCaption(ValueTypeWord(itemValueType_));
    }
    return;
  }
  // One framed block an item; a rule over the first of a book and every
  // sixth after it (and over the first of a page, which the frame of the
  // band before does not close).
  DetailBand1->SetForceNewPage(newPage_);
  ClearBlock(DetailBlock);
  FillBlock(DetailBlock);
  if (!newPage_) {
    // The count starts at 7, so the first item makes it 8 and it wraps to 1, which draws the rule.
    // The next five reach 6 without one and the seventh item wraps again: rules over items 1, 7,
    // 13 of a book.
    if (++lineCounter_ > kRuleEvery) lineCounter_ = 1;
    DetailBand1->Frame()->DrawTop = lineCounter_ == 1 || firstOnPage_;
  }
}

void TReportItems24::DetailBand1AfterPrint(bool printed) {
  Used(DetailBand1, printed);
  if (history_) return;
  // An item that did not print leaves the page as empty as before, so the next band must still
  // draw its own top line.
  if (printed) firstOnPage_ = false;
  if (!newPage_) DetailBand1->Frame()->DrawTop = false;
}

// The summary is dropped unless grand totals were chosen; clearing printBand is what holds the
// band back.
void TReportItems24::SummaryBand1BeforePrint(bool& printBand) {
  const TReportChoices& c = Choices();
  if (!c.GrandTotals) {
    printBand = false;
    return;
  }
  // In a consolidated run without history no book footer comes between, so the frame of the last
  // item already closes the page above. The summary needs its own line when it comes first on a
  // page; in the other runs the line stays on from the reset.
  if (c.Consolidated() && !history_) SummaryBand1->Frame()->DrawTop = firstOnPage_;
  PrintTotals(summaryLabels_, GrandTotals);
}

// Bands that did not print take no room and are not counted. A band whose height is not passed
// here would make the heading's check of the space left too generous.
void TReportItems24::Used(const report::TReportBand* band, bool printed) {
  if (printed) used_ += band->Height();
}

}  // namespace app
