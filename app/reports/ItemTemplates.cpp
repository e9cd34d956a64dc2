/*
 * Builds the page header the item reports share and decides, for each report line, whether its
 * item prints, is left out or becomes an error line. The constructor lays out the header. While a
 * run prints, JudgeLine puts Items on the line's item and applies the filters, and ItemToPrint
 * turns that verdict into captions and the band's print flag. Both depend on the run's choices in
 * ReportUnit and on the current row of Items, so the choices must be set before printing starts.
 * The free functions supply the status, amount and count texts.
 */
#include "app/reports/ItemTemplates.h"

#include "app/datamodel/Codes.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/TextTools.h"
#include "app/reports/ReportWork.h"
#include "platform/rtl/Currency.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

// The status boxes' words in the status line, in the boxes' order.
constexpr const char* kStatusLineWords[kStatusBoxCount] = {
    "Claim, ", "Gift, ", "Lost, ", "Own, ", "Recycle, ", "Sell, ", "Sold, ", "Stolen, ", "Trash, "};

}  // namespace

std::string BuildStatusFilterText(const TReportChoices& choices) {
  std::string text = "STATUS :  ";
  // Box number i picks both the choice and its word, so the word table must keep the order of
  // Statuses.
  for (int i = 0; i < kStatusBoxCount; ++i)
    if (choices.Statuses[static_cast<size_t>(i)]) text += kStatusLineWords[i];
  // Trimming removes the blank after the last comma, so that the comma itself is the final
  // character that gets overwritten below.
  text = std::string(Trim(text));
  // The last character becomes a blank: the final comma, or with no box
  // checked the colon ("STATUS" and two blanks).
  if (!text.empty()) text.back() = ' ';
  return text;
}

std::string StatusLine(const TReportChoices& choices) {
  return choices.AllStatusesSelected() ? "STATUS:  ALL" : BuildStatusFilterText(choices);
}

// A code that matches no case gives `other`, so the caller decides how an unknown status reads.
std::string StatusWord(char status, std::string_view other) {
  switch (static_cast<TItemStatus>(status)) {
    case TItemStatus::Own:
      return "Own";
    case TItemStatus::Gift:
      return "Gift";
    case TItemStatus::Lost:
      return "Lost";
    case TItemStatus::Recycle:
      return "Recycle";
    case TItemStatus::Sell:
      return "Sell";
    case TItemStatus::Sold:
      return "Sold";
    case TItemStatus::Stolen:
      return "Stolen";
    case TItemStatus::Trash:
      return "Trash";
    case TItemStatus::Claim:
      return "Claim";
    default:
      return std::string(other);
  }
}

std::string AmountText(rtl::Currency amount) {
  return rtl::FormatCurr("#,##0.00", amount);
}

std::string CountText(int64_t count) {
  return AddThousandsCommas(std::to_string(count));
}

const schema::TextField& ItemKeyColumn(TPrintOrder order) {
  switch (order) {
    case TPrintOrder::Item:
      return schema::reports::Group2;
    case TPrintOrder::Category:
    case TPrintOrder::Place:
      return schema::reports::Group3;
    case TPrintOrder::Room:
      return schema::reports::Group4;
  }
  // Reached only by a value outside the four orders; it is then treated like ITEM order.
  return schema::reports::Group2;
}

// ---- TItemTemplate

TItemTemplate::TItemTemplate(ui::TComponent* owner, const std::string& name)
    : TTemplateForm(owner, name) {
  PageHeaderBand1 = NewBand(report::rbPageHeader, "PageHeaderBand1", 57);
  MyDate = NewLabel(PageHeaderBand1, "MyDate", 2, 2, "myDate");
  // The text is fetched from ReportUnit when the label prints, so the caption given above is only
  // a placeholder.
  MyDate->OnPrint = [this](ui::TObject*, ui::AnsiString& value) { MyDatePrint(value); };
  MyTime = NewLabel(PageHeaderBand1, "MyTime", 2, 16, "myTime");
  MyTime->OnPrint = [this](ui::TObject*, ui::AnsiString& value) { MyTimePrint(value); };
  auto centred = [&](const std::string& label, int top) {
    report::TReportLabel* title = NewLabel(PageHeaderBand1, label, 0, top, label, true);
    title->SetAlignment(ui::taCenter);
    title->SetAlignToBand(true);
    return title;
  };
  QRTitle1 = centred("QRTitle1", 0);
  QRTitle1->Font()->SetSize(12);
  QRTitle2 = centred("QRTitle2", 21);
  QRTitle3 = centred("QRTitle3", 37);
  QRSysData1 = new report::TReportSysData(this, PageHeaderBand1);
  QRSysData1->SetName("QRSysData1");
  // Left 640 plus width 78 ends at 718, the same position that ReportType is given below.
  QRSysData1->SetBounds(640, 2, 78, 13);
  QRSysData1->SetText("Page  ");
  ReportType = NewAmount(PageHeaderBand1, "ReportType", 718, 16);
}

const TReportChoices& TItemTemplate::Choices() {
  return ReportUnit.Choices;
}

bool TItemTemplate::PrintsItems() const {
  return QuickRep->DataSet() == DataMod->Items;
}

std::string TItemTemplate::LineText(const schema::TextField& field) const {
  return rowfields::Text(*DataMod->Reports, field);
}

int32_t TItemTemplate::LineInt(const schema::IntField& field) const {
  return rowfields::Int(*DataMod->Reports, field);
}

// The first test that applies decides, so order matters: an item dropped for its book or box never
// shows an invalid status error, while a bad status is reported even when only some boxes are
// checked.
TLineVerdict TItemTemplate::JudgeLine(std::string& key) const {
  const TReportChoices& c = Choices();
  zdb::TZDBTable& items = *DataMod->Items;
  if (PrintsItems()) {
    // The line is the item itself.
    key = rowfields::Text(items, schema::items::UpperName);
  } else {
    key = LineText(ItemKeyColumn(c.Order()));
    // Moves Items to the line's item; all later tests read that row, so a failed search must
    // return here.
    if (!items.LocateKey({c.BooksetNo, key})) return TLineVerdict::NotFound;
  }
  // The lowest book is included: with MinBookNo 1, book 0 is left out and book 1 passes.
  if (rowfields::Int(items, schema::items::Book) < c.MinBookNo) return TLineVerdict::Suppressed;
  if (c.ReportType == TItemReport::AllItemsUnboxed && rowfields::Int(items, schema::items::Box) > 0)
    return TLineVerdict::Suppressed;
  const char status = rowfields::Letter(items, schema::items::Status);
  TStatusBox box;
  // Fills `box` for the next test, which may read it only after this one succeeds.
  if (!StatusBoxOf(status, box)) return TLineVerdict::InvalidStatus;
  if (!c.AllStatusesSelected() && !c.Checked(box)) return TLineVerdict::Suppressed;
  if (c.CallerId == TReportCaller::ItemRemoval && rowfields::Flag(items, schema::items::Hold))
    return TLineVerdict::Suppressed;
  return TLineVerdict::Print;
}

// `printBand` is written only to turn the band off, and a printable item leaves both captions
// untouched, so the caller must set the flag and reset the error text for each line.
bool TItemTemplate::ItemToPrint(report::TReportLabel* name, report::TReportLabel* error,
                                bool& printBand) const {
  zdb::TZDBTable& items = *DataMod->Items;
  std::string key;
  switch (JudgeLine(key)) {
    case TLineVerdict::Suppressed:
      printBand = false;
      return false;
    case TLineVerdict::NotFound:
      name->SetCaption(key);
      error->SetCaption("ERROR: *** ITEM NOT FOUND ***");
      return false;
    case TLineVerdict::InvalidStatus:
      // Here the item was found, so its name can be shown; a missing item has only its key.
      name->SetCaption(rowfields::Text(items, schema::items::ItemName));
      error->SetCaption("*** ERROR: Item has an invalid status \"" +
                        rowfields::Text(items, schema::items::Status) + "\"");
      return false;
    case TLineVerdict::Print:
      break;
  }
  return true;
}

std::string TItemTemplate::AllItemsTitle(const TReportChoices& c) {
  static constexpr const char* kOrders[] = {"BY ITEM", "BY CATEGORY", "BY PLACE", "BY ROOM"};
  std::string title = "ALL ITEMS ";
  const int order = c.OrderIndex;
  // An index outside 0 to 3 adds no order words. Index 2 with the unboxed type gives "ALL ITEMS BY
  // PLACE - NO BOXED ITEMS".
  if (order >= 0 && order <= 3) title += kOrders[order];
  if (c.ReportType == TItemReport::AllItems) title += " - LISTS BOXED ITEMS";
  if (c.ReportType == TItemReport::AllItemsUnboxed) title += " - NO BOXED ITEMS";
  return title;
}

void TItemTemplate::MyDatePrint(ui::AnsiString& value) {
  value = ReportUnit.ReportDateText;
}

void TItemTemplate::MyTimePrint(ui::AnsiString& value) {
  value = ReportUnit.ReportTimeText;
}

}  // namespace app
