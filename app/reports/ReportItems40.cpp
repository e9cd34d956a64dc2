/*
 * Prints a list of value changes, one line with a child band for each row, with a footer per book
 * and a grand total. The page header's set-up reads the request, zeroes the totals and notes
 * whether there are lines at all; noLines_ then steers the heading, detail, child and summary
 * handlers. Printing the heading records the current book, the detail handler adds each line to
 * book_ and grandCount_, and the footer prints and then clears the book's sums. Old and new totals
 * come from the stored book and system records, not from the lines.
 */
#include "app/reports/ReportItems40.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Numbers.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"
#include "schema/SystemFields.h"

namespace app {

namespace {

using report::TReportLabel;
namespace rt = schema::reports;

constexpr int kDetailHeight = 22;
constexpr int kChildHeight = 36;
constexpr int kFooterHeight = 87;
constexpr int kSummaryHeight = 67;
constexpr int kRow = 16;

const char* const kNoUpdates = "*** NO VALUE UPDATES PENDING ***";

}  // namespace

// The value type is the index into the table, so the range check has to match its twelve entries:
// 7 gives Straight-Line, 12 or -1 the unknown text. 0 is a valid type, not an error.
std::string ValueChangeTypeText(int32_t valueType) {
  static constexpr const char* kTypes[] = {"*No Changes",
                                           "Increase by % of Base Value",
                                           "Increase by % of Current Value",
                                           "Increase by a Fixed Amount",
                                           "Decrease by % of Base Value",
                                           "Decrease by % of Current Value",
                                           "Decrease by a Fixed Amount",
                                           "Straight-Line",
                                           "Declining-Balance",
                                           "Declining-Balance-SL",
                                           "Double-Declining-Balance",
                                           "Sum-of-Years-Digits"};
  if (valueType < 0 || valueType > 11) return "*** Value Type is Unknown ***";
  return kTypes[valueType];
}

// The change as a percentage of the old value, to one decimal and without a percent sign. From
// 200.00 to 250.00 gives 25.0, to 150.00 gives -25.0. An old value of zero gives 0.0 whatever the
// new one is, because there is nothing to divide by.
std::string ChangePercentText(rtl::Currency before, rtl::Currency after) {
  if (before == rtl::Currency()) return rtl::FormatFloat("##0.0", 0.0);
  // In 1/10,000 units, exact to far beyond what prints.
  const long double from = static_cast<long double>(before.Scaled());
  // The scale cancels in the division: 500,000 * 100 / 2,000,000 = 25. Working in floating point
  // also keeps the factor 100 from overflowing the integer.
  const long double change = (static_cast<long double>(after.Scaled()) - from) * 100 / from;
  return rtl::FormatFloat("##0.0", static_cast<double>(change));
}

TfrmReportItems40::TfrmReportItems40(ui::TComponent* owner)
    : TItemTemplate(owner, "frmReportItems40") {
  using namespace report;
  QuickRep->SetReportTitle("Automatic Value Changes");
  // The header's date and time come from the data module's request.
  MyDate->SetName("myDate");
  MyDate->OnPrint = {};
  MyTime->SetName("myTime");
  MyTime->OnPrint = {};
  QRTitle1->SetCaption("Automatic Value Changes");
  QRTitle1->Font()->SetSize(14);
  QRTitle2->SetTop(27);
  QRTitle2->Font()->SetSize(10);
  QRTitle2->OnPrint = [this](ui::TObject*, ui::AnsiString& v) { QRTitle2Print(v); };
  QRTitle3->SetEnabled(false);
  ReportType->SetEnabled(false);
  ReportID = NewAmount(PageHeaderBand1, "ReportID", 718, 16);
  ReportID->SetCaption("RP0400");
  PageHeaderBand1->BeforePrint = [this](ui::TObject*, bool&) { PageHeaderBand1BeforePrint(); };

  ColumnHeaderBand1 = NewBand(rbColumnHeader, "ColumnHeaderBand1", 20);
  ColumnHeaderBand1->Frame()->DrawBottom = true;
  struct TColumn {
    const char* name;
    const char* caption;
    int left;
  };
  for (const TColumn& c :
       {TColumn{"colItem", "Item / Description", 1}, TColumn{"colDate", "Date Changed", 230},
        TColumn{"colOldValue", "Old Value", 356}, TColumn{"colNewValue", "New Value", 472},
        TColumn{"colChange", "Change", 592}, TColumn{"colPercent", "Percent", 666}}) {
    TReportLabel* column = NewLabel(ColumnHeaderBand1, c.name, c.left, 3, c.caption, true);
    column->Font()->SetSize(9);
  }

  QRGroup1 = NewGroup("QRGroup1", rt::Group1, 0, "QRBookFooter", kFooterHeight);
  // Each book starts a page, so the page header, which names the current book, prints anew for it.
  QRGroup1->SetForceNewPage(true);
  QRBookFooter = QRGroup1->FooterBand();

  DetailBand1 = NewBand(rbDetail, "DetailBand1", kDetailHeight);
  DetailBand1->BeforePrint = [this](ui::TObject*, bool&) { DetailBand1BeforePrint(); };
  lblItem = NewLabel(DetailBand1, "lblItem", 1, 5, "", true);
  lblDate = NewLabel(DetailBand1, "lblDate", 231, 5, "");
  lblDate->SetAutoSize(false);
  lblDate->SetBounds(231, 5, 66, 13);
  lblDate->SetAlignment(ui::taCenter);
  lblOldValue = NewAmount(DetailBand1, "lblOldValue", 401, 5);
  lblNewValue = NewAmount(DetailBand1, "lblNewValue", 521, 5);
  lblChange = NewAmount(DetailBand1, "lblChange", 626, 5);
  lblPercent = NewAmount(DetailBand1, "lblPercent", 702, 5);
  lblPercentSign = NewLabel(DetailBand1, "lblPercentSign", 704, 5, "%");

  ChildBand1 = new TReportChildBand(this, QuickRep, DetailBand1);
  ChildBand1->SetName("ChildBand1");
  ChildBand1->SetHeight(kChildHeight);
  ChildBand1->SetKeepWithParent(true);
  ChildBand1->BeforePrint = [this](ui::TObject*, bool&) { ChildBand1BeforePrint(); };
  lblDescription = NewLabel(ChildBand1, "lblDescription", 12, 1, "");
  lblValueType = NewLabel(ChildBand1, "lblValueType", 448, 1, "");

  QRBookFooter->Frame()->DrawTop = true;
  NewLabel(QRBookFooter, "lblBookCaption", 1, 6, "ITEM BOOK:", true);
  lblBookName = NewLabel(QRBookFooter, "lblBookName", 80, 6, "", true);
  NewLabel(QRBookFooter, "lblDescCaption", 1, 6 + kRow, "Desc:");
  lblBookDesc = NewLabel(QRBookFooter, "lblBookDesc", 80, 6 + kRow, "");
  BookFigures = MakeFigures(QRBookFooter, "Book", 6, false);
  QRBookFooter->BeforePrint = [this](ui::TObject*, bool&) { QRBookFooterBeforePrint(); };
  // Cleared only once the footer has printed, so the next book sums from zero. The run's count is
  // kept separately in grandCount_.
  QRBookFooter->AfterPrint = [this](ui::TObject*, bool) { book_ = {}; };

  SummaryBand1 = NewBand(rbSummary, "SummaryBand1", kSummaryHeight);
  SummaryBand1->Frame()->DrawTop = true;
  SummaryBand1->Frame()->Width = 2;
  NewLabel(SummaryBand1, "lblGrandCaption", 1, 6, "Grand Total For All Items", true);
  GrandFigures = MakeFigures(SummaryBand1, "Grand", 6, true);
  SummaryBand1->BeforePrint = [this](ui::TObject*, bool&) { SummaryBand1BeforePrint(); };
}

// Builds the labels that the footer's and the summary's handlers fill later. The footer's count
// goes below the book's name and description, at 6 + 32 = 38; the summary has no description and
// puts it at 22.
TfrmReportItems40::TFigures TfrmReportItems40::MakeFigures(report::TReportBand* band,
                                                           const std::string& prefix, int top,
                                                           bool summary) {
  // The changes under the book's name at the left; the money in a column
  // of its own.
  TFigures f;
  const int changesRow = top + (summary ? kRow : 2 * kRow);
  NewLabel(band, "lbl" + prefix + "ChangesCaption", 1, changesRow, "Changes:");
  f.Changes = NewLabel(band, "lbl" + prefix + "Changes", 80, changesRow, "");
  struct TMoney {
    const char* caption;
    TReportLabel** value;
    const char* name;
  };
  int row = top;
  // Each entry points at a member of f, so the loop stores the new label straight into the result.
  // From top 6 the rows fall at 6, 22, 38 and 54.
  for (const TMoney& m :
       {TMoney{summary ? "Total Changes:" : "Total Changes: ", &f.TotalChange, "TotalChange"},
        TMoney{"Old Total Value:", &f.OldTotal, "OldTotal"},
        TMoney{summary ? "New Total Value" : "New Total Value:", &f.NewTotal, "NewTotal"},
        TMoney{summary ? "Percent Change" : "Percent Change:", &f.Percent, "Percent"}}) {
    NewLabel(band, "lbl" + prefix + m.name + "Caption", 440, row, m.caption);
    *m.value = NewAmount(band, "lbl" + prefix + m.name, 640, row);
    row += kRow;
  }
  return f;
}

std::string TfrmReportItems40::DateText(rtl::TDateTime date) const {
  return FormatDateByFlags(dayFirst_, dashDates_, date);
}

void TfrmReportItems40::PageHeaderBand1BeforePrint() {
  // Later pages return here. Running the set-up again in mid-run would wipe the run's count and
  // any sums of the book being printed.
  if (!SetupPending) return;
  SetupPending = false;
  // 1, 2. The request's date options; today.
  TDataMod& dm = *DataMod;
  bookset_ = dm.ReportBookset;
  dayFirst_ = dm.ReportDayFirst;
  dashDates_ = dm.ReportDashDates;
  const rtl::TDateTime now = rtl::CurrentClock().Now();
  MyDate->SetCaption(DateText(now));
  MyTime->SetCaption(rtl::FormatDateTime("hh:mm am/pm", now));
  // 3. The books and lines by key; the totals from zero.
  dm.Books->SetIndexName(schema::books::PrimaryIndex);
  if (dm.Reports->IndexName() != schema::reports::PrimaryIndex)
    dm.Reports->SetIndexName(schema::reports::PrimaryIndex);
  // ChildBand1BeforePrint looks items up by bookset, book and item key, and sets no index itself.
  TDataMod::OpenOnFirstUse(*dm.Items20, schema::items::PrimaryIndex);
  // The footer clears book_ too, but a run that broke off before its footer would leave sums
  // behind.
  book_ = {};
  grandCount_ = 0;
  currentBookNo_ = -1;
  currentBook_.clear();
  // 4. Without lines the run prints one line saying so, under no book:
  // the heading's book line would name none.
  noLines_ = QuickRep->DataSet()->IsEmpty();
  QRTitle2->SetEnabled(!noLines_);
}

// Composes the heading and, as a side effect, remembers the book's number and name. The footer
// uses these instead of the current line, which may already be the next book's when it prints.
void TfrmReportItems40::QRTitle2Print(ui::AnsiString& value) {
  currentBookNo_ = noLines_ ? -1 : LineInt(rt::Number1);
  currentBook_ = noLines_ ? std::string() : LineText(rt::Text1);
  value = "ITEM BOOK:  " + currentBook_;
}

// With no lines the captions stay blank and nothing is counted; the child band then carries the
// message. Otherwise the line's change prints as stored in Amount3, while the percentage is worked
// out from the old and new values.
void TfrmReportItems40::DetailBand1BeforePrint() {
  for (TReportLabel* l : {lblItem, lblDate, lblOldValue, lblNewValue, lblChange, lblPercent})
    l->SetCaption("");
  lblPercentSign->SetEnabled(!noLines_);
  if (noLines_) return;
  const zdb::TZDBTable& reports = *DataMod->Reports;
  const rtl::Currency before = rowfields::Money(reports, rt::Amount1);
  const rtl::Currency after = rowfields::Money(reports, rt::Amount2);
  lblItem->SetCaption(LineText(rt::Text2));
  lblOldValue->SetCaption(AmountText(before));
  lblNewValue->SetCaption(AmountText(after));
  lblChange->SetCaption(AmountText(rowfields::Money(reports, rt::Amount3)));
  lblPercent->SetCaption(ChangePercentText(before, after));
  lblDate->SetCaption(DateText(rowfields::Date(reports, rt::Date1)));
  // The sums grow as a side effect of printing, so this must run exactly once for each line.
  ++book_.Count;
  book_.Old += before;
  book_.New += after;
  ++grandCount_;
}

// The value type is emptied first because both early returns print a message in place of the
// description and would otherwise leave the previous line's type beside it.
void TfrmReportItems40::ChildBand1BeforePrint() {
  lblValueType->SetCaption("");
  if (noLines_) {
    lblDescription->SetCaption(kNoUpdates);
    return;
  }
  zdb::TZDBTable& items20 = *DataMod->Items20;
  if (!items20.LocateKey({bookset_, LineInt(rt::Number1), LineText(rt::Group2)})) {
    lblDescription->SetCaption("*** ITEM NOT FOUND ***");
    return;
  }
  lblDescription->SetCaption(rowfields::Text(items20, schema::items::Description));
  lblValueType->SetCaption(ValueChangeTypeText(rowfields::Int(items20, schema::items::ValueType)));
}

void TfrmReportItems40::QRBookFooterBeforePrint() {
  // 1, 2. The book's own totals, before the run and now.
  lblBookName->SetCaption(currentBook_);
  zdb::TZDBTable& books = *DataMod->Books;
  // Both start at zero, so a book that is not found prints zero totals and 0.0%.
  rtl::Currency oldTotal, newTotal;
  if (books.LocateKey({bookset_, currentBookNo_})) {
    lblBookDesc->SetCaption(rowfields::Text(books, schema::books::Description));
    oldTotal = rowfields::Money(books, schema::books::ValueBeforeRun);
    newTotal = rowfields::Money(books, schema::books::CurrentValue);
  } else {
    lblBookDesc->SetCaption("*** BOOK NOT FOUND ***");
  }
  // 3. Its lines' count and change against its stored totals.
  BookFigures.Changes->SetCaption(CountText(book_.Count));
  // The change is that of the printed lines, the percentage that of the whole book. Lines rising
  // from 300 to 330 in a book going from 1,000 to 1,030 print 30 and 3.0%, not 10.0%.
  BookFigures.TotalChange->SetCaption(AmountText(book_.New - book_.Old));
  BookFigures.OldTotal->SetCaption(AmountText(oldTotal));
  BookFigures.NewTotal->SetCaption(AmountText(newTotal));
  BookFigures.Percent->SetCaption(ChangePercentText(oldTotal, newTotal) + "%");
}

// Unlike the footer, the change here is the difference of the two stored totals, not a sum over
// the lines; only the count comes from the lines. Without lines the totals stay zero and the
// percentage is 0.0%.
void TfrmReportItems40::SummaryBand1BeforePrint() {
  rtl::Currency oldTotal, newTotal;
  if (!noLines_) {
    FindBooksetRecord(bookset_, "0222");
    const zdb::TZDBTable& system = *DataMod->System;
    newTotal = rowfields::Money(system, schema::system::CurrentValue);
    oldTotal = rowfields::Money(system, schema::system::ValueBeforeRun);
  }
  GrandFigures.TotalChange->SetCaption(AmountText(newTotal - oldTotal));
  GrandFigures.OldTotal->SetCaption(AmountText(oldTotal));
  GrandFigures.NewTotal->SetCaption(AmountText(newTotal));
  GrandFigures.Percent->SetCaption(ChangePercentText(oldTotal, newTotal) + "%");
  GrandFigures.Changes->SetCaption(noLines_ ? std::string("0") : CountText(grandCount_));
}

}  // namespace app
