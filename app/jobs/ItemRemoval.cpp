/*
 * Removes items by status, from a modal window down to the table rows. RemoveCheckedItems does the
 * deleting: it walks Items in primary order and, in one transaction per matching item, deletes
 * links, value history and pictures, posts the item out of the totals, deletes its row and raises
 * the deletion counters. TfrmItemRemoval collects the book and statuses; RunRemoval checks them
 * and asks for consent, and RemoveItemsByStatus runs the walk, feeds the gauge from its callback
 * and shows the counts in TfrmRemoveTotals. The order of kStatuses ties the parts together, since
 * one index stands for check box, status code, report flag and count.
 */
#include "app/jobs/ItemRemoval.h"

#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/jobs/ItemTakeOut.h"
#include "app/main/BookList.h"
#include "app/main/BooksetRow.h"
#include "app/main/BusyCursor.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "engine/dataset/ZDBTable.h"
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"
#include "schema/ValuesFields.h"

namespace app {

using namespace ui;

namespace {

namespace items = schema::items;
namespace cross = schema::cross;
namespace values = schema::values;
namespace books = schema::books;
using rowfields::Int;

constexpr int kHelpContext = 823;
constexpr int kRemoveTotalsHelp = 823;

struct TRemovalStatus {
  const char* Caption;
  char Code;
  size_t FlagPosition;  // 1-based, in the item report's status flags
};
// The order must agree with StatusBoxes, with the box assignments in the window's constructor and
// with the reading of ByStatus. Index 3, for one, is ckbSold, code '6', report flag 8 and the Sold
// count; moving a row here alone would remove items of a status the user did not tick.
constexpr TRemovalStatus kStatuses[kRemovalStatuses] = {
    {" &Gifts To Others", '2', 3}, {" &Lost Items", '3', 4},   {" &Recycled Items", '4', 6},
    {" &Sold To Others", '6', 8},  {" Stole&n Items", '7', 9}, {"Thr&own Away", '8', 10},
};

// These two take list positions 0 and 1, which the window tests by number. They are indented by
// two spaces like the book names added after them.
const char* const kChooseBook = "  Please make a selection...";
const char* const kAllBooks = "  *ALL ITEM BOOKS";

// The box of a status code, or kRemovalStatuses.
size_t StatusIndex(const std::string& code) {
  // Only a text of exactly one character can match: "6" gives 3, while "1", an empty status or a
  // longer text gives kRemovalStatuses, which the caller takes as not removable.
  for (size_t i = 0; i < kRemovalStatuses; ++i)
    if (code.size() == 1 && code[0] == kStatuses[i].Code) return i;
  return kRemovalStatuses;
}

// The item's cross references (Cross on "ByItem20"); answers how many.
int32_t DeleteItemCrossRows(const std::string& key) {
  zdb::TZDBTable& links = *DataMod->Cross;
  TDataMod::OpenOnFirstUse(links, cross::ByItem20Index.Name);
  links.SetIndexName(cross::ByItem20Index);
  int32_t deleted = 0;
  if (!links.LocateKey({CurrentBookset, key})) return 0;
  // There is no Next in the loop because each deletion brings up the following row. The IsEmpty
  // test covers the table's last row being deleted.
  while (!links.IsEmpty() && !links.Eof() && Int(links, cross::Bookset) == CurrentBookset &&
         rowfields::Text(links, cross::ItemKey) == key) {
    links.Delete();
    ++deleted;
  }
  return deleted;
}

// The item's value history.
void DeleteItemValues(const std::string& key) {
  zdb::TZDBTable& history = *DataMod->Values;
  TDataMod::OpenOnFirstUse(history, values::PrimaryIndex.Name);
  history.SetIndexName(values::PrimaryIndex);
  // An item without history is normal and ends here; otherwise rows are deleted at the cursor
  // until another item or bookset comes up.
  if (!history.LocateKey({CurrentBookset, key})) return;
  while (!history.IsEmpty() && !history.Eof() && Int(history, values::Bookset) == CurrentBookset &&
         rowfields::Text(history, values::ItemKey) == key)
    history.Delete();
}

// The current Items row out of every total, then deleted.
void RemoveItemRow(zdb::TZDBTable& row) {
  // The delta is shared, so it is cleared before the item's figures go in, and the date is taken
  // before the posting that uses it.
  ClearItemDelta();
  TakeToday();
  FillTakeOutDelta(row, DataMod->ItemDelta);
  PostItemDelta(Today.Year, Today.Month, Today.Day);
  // Comes last because the delta is filled from this row. It also leaves the cursor on the next
  // item, which the walk in RemoveCheckedItems counts on.
  row.Delete();
}

// Makes one line of the counts window. The figure's panel comes back through `value`, the
// caption's as the result, so that the constructor can embolden the total line.
TPanel* CountPanel(TForm* form, const char* caption, int top, TPanel*& value) {
  TPanel* label = parts::Put<TPanel>(form, form, 12, top, 170, 24);
  label->SetBevelOuter(bvNone);
  label->SetAlignment(taLeftJustify);
  label->SetCaption(caption);
  value = parts::Put<TPanel>(form, form, 186, top, 100, 24);
  value->SetBevelOuter(bvLowered);
  value->SetAlignment(taRightJustify);
  value->SetCaption("");
  return label;
}

}  // namespace

// The index is not checked: i must be below kRemovalStatuses.
char RemovalStatusCode(size_t i) {
  return kStatuses[i].Code;
}

// Starts with ten F's and sets a T at each ticked status's position, less one for the 0-based
// string. Lost (4) and sold (8) give "FFFTFFFTFF".
std::string RemovalStatusFlags(const TRemovalChoice& checked) {
  std::string flags(10, 'F');
  for (size_t i = 0; i < kRemovalStatuses; ++i)
    if (checked[i]) flags[kStatuses[i].FlagPosition - 1] = 'T';
  return flags;
}

// Changes the shared Items cursor and index. A failure part way leaves the items already committed
// removed, because each has a transaction of its own.
TRemovalCounts RemoveCheckedItems(int32_t bookNo, const TRemovalChoice& checked,
                                  const std::function<void(const TRemovalCounts&)>& afterRow) {
  TRemovalCounts counts;
  zdb::TZDBTable& row = *DataMod->Items;
  TDataMod::OpenOnFirstUse(row, items::PrimaryIndex.Name);
  row.SetIndexName(items::PrimaryIndex);
  // The walk starts at the bookset's first row (for one book, at the
  // book's), so that rows of a lower bookset are never candidates.
  const bool found =
      bookNo > 0 ? row.LocateKey({CurrentBookset, bookNo}) : row.LocateKey({CurrentBookset});
  if (!found) return counts;
  // The field objects are fetched once and read the current row at each step, so they stay good as
  // the cursor moves.
  db::TField* bookset = rowfields::Field(row, items::Bookset);
  db::TField* book = rowfields::Field(row, items::Book);
  db::TField* status = rowfields::Field(row, items::Status);
  db::TField* hold = rowfields::Field(row, items::Hold);
  while (!row.Eof() && bookset->AsInteger() == CurrentBookset) {
    const int32_t itemBook = book->AsInteger();
    // The primary order keeps a book's rows together, so the first row of another book ends the
    // walk. With bookNo 0 it runs on to the end of the bookset.
    if (bookNo > 0 && itemBook != bookNo) break;
    const size_t box = StatusIndex(status->AsString());
    // The range test has to stand before checked[box]: a status that cannot be removed gives 6,
    // one past the last element.
    if (itemBook > 0 && box < kRemovalStatuses && checked[box] && !hold->AsBoolean()) {
      const std::string key = rowfields::Text(row, items::UpperName);
      // Lives only for this block, so each item is committed before the next row is looked at.
      TRollUpTransaction transaction;
      const int32_t links = DeleteItemCrossRows(key);
      DeleteItemValues(key);
      DeleteEntryImages('0', 0, 0, 0, key);
      RemoveItemRow(row);
      // The deletion counters go with the item: a run ended half way has
      // counted what it removed.
      WriteBooksetRow([links](zdb::TZDBTable& system) {
        rowfields::AddInt(system, schema::system::LinksDeleted, links);
        rowfields::AddInt(system, schema::system::ItemsDeleted, 1);
      });
      transaction.Commit();
      // Counted after the commit, so the figures shown never include an item whose removal did not
      // go through.
      counts.Links += links;
      ++counts.Items;
      ++counts.ByStatus[box];
      // The deletion made the following row current.
    } else {
      // Only a row that stays is stepped over; a Next after a deletion would pass one item by
      // untested.
      row.Next();
    }
    // Called for kept and removed rows alike, outside the item's transaction, so a caller can
    // measure progress by rows walked.
    if (afterRow) afterRow(counts);
  }
  return counts;
}

// ---- The counts window

TfrmRemoveTotals::TfrmRemoveTotals(TComponent* owner) : TForm(owner) {
  SetName("frmRemoveTotals");
  SetCaption("Items Removed");
  SetBorderStyle(bsDialog);
  SetHelpContext(kRemoveTotalsHelp);
  Font()->SetName("Arial");
  Font()->SetSize(9);
  SetClientWidth(298);
  SetClientHeight(244);
  CountPanel(this, "Total records removed ", 10, pnlTotal)->Font()->SetStyle({fsBold});
  CountPanel(this, "Items Given Away", 44, pnlGifts);
  CountPanel(this, "Items Lost", 70, pnlLost);
  CountPanel(this, "Items Recycled", 96, pnlRecycle);
  // An item is sold when it has a sold date: the count says so.
  CountPanel(this, "Items with a Sold Date", 122, pnlSold);
  CountPanel(this, "Items Stolen", 148, pnlStolen);
  CountPanel(this, "Items Thrown Away", 174, pnlTrash);
  cmdOkay = parts::Button(this, this, bkOK, "O&K", 112, 210, 75);
  cmdOkay->SetDefault(true);
  cmdOkay->SetModalResult(mrOk);
  // The figures are written when the window shows, so the caller sets the public counts between
  // construction and ShowModal.
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmRemoveTotals::FormShow() {
  SetLeft(412);
  SetTop(251);
  const std::pair<TPanel*, int32_t> shown[] = {
      {pnlTotal, Total}, {pnlGifts, Gifts},   {pnlLost, Lost},     {pnlRecycle, Recycled},
      {pnlSold, Sold},   {pnlStolen, Stolen}, {pnlTrash, Trashed},
  };
  for (const auto& [panel, count] : shown) {
    panel->SetAlignment(taRightJustify);
    // The trailing spaces hold the right-aligned figure off the panel's edge.
    panel->SetCaption(AddThousandsCommas(std::to_string(count)) + "  ");
  }
}

// ---- The removal window

TfrmItemRemoval::TfrmItemRemoval(TComponent* owner) : TForm(owner) {
  SetName("frmItemRemoval");
  SetCaption("Remove Items By Status");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetHelpContext(kHelpContext);
  Font()->SetName("Arial");
  Font()->SetSize(9);
  SetClientWidth(456);
  SetClientHeight(352);

  cbxItemBook = parts::Put<TComboBox>(this, this, 12, 10, 432, 23);
  cbxItemBook->SetStyle(csDropDownList);
  lblSelect = parts::Label(this, this, "Select status of the items to be removed.", 12, 42);
  lblSelect->Font()->SetStyle({fsBold});
  std::array<TCheckBox*, kRemovalStatuses> boxes{};
  for (size_t i = 0; i < kRemovalStatuses; ++i) {
    // Fills the left column with the first three boxes and the right one with the rest: box 4
    // lands at left 240, top 64 + 1 * 22 = 86.
    const int left = i < 3 ? 24 : 240;
    const int top = 64 + static_cast<int>(i % 3) * 22;
    boxes[i] = parts::Put<TCheckBox>(this, this, left, top, 190, 19);
    boxes[i]->SetCaption(kStatuses[i].Caption);
  }
  ckbGift = boxes[0];
  ckbLost = boxes[1];
  ckbRecycle = boxes[2];
  ckbSold = boxes[3];
  ckbStolen = boxes[4];
  ckbTrash = boxes[5];
  // Not one of the StatusBoxes: it only drives the other six and has no status code of its own.
  ckbAll = parts::Put<TCheckBox>(this, this, 24, 132, 190, 19);
  ckbAll->SetCaption(" All of &Them");
  ckbAll->OnClick = [this](TObject*) { ckbAllClick(); };

  gbxSuggestion = parts::Put<TGroupBox>(this, this, 12, 158, 432, 58);
  gbxSuggestion->SetCaption(" Suggestion ");
  parts::Label(this, gbxSuggestion,
               "Performing a backup before removing any items is always a good idea. ", 10, 17);
  parts::Label(this, gbxSuggestion,
               "Removing items deletes those items and all of their related information.", 10, 35);
  gbxPrint = parts::Put<TGroupBox>(this, this, 12, 220, 432, 78);
  gbxPrint->SetCaption(" Print First ");
  parts::Label(this, gbxPrint,
               "To print a detail listing of the items to be removed, first make the Item ", 10,
               17);
  parts::Label(this, gbxPrint,
               "Book and status selections above and then click on the print "
               "button. ",
               10, 33);
  bbtnPrint = parts::Button(this, gbxPrint, bkCustom, "  &Print Items Removed", 130, 48, 172, 25);
  bbtnPrint->OnClick = [this](TObject*) { bbtnPrintClick(); };

  Gauge1 = parts::Put<TGauge>(this, this, 12, 304, 432, 12);
  Gauge1->SetMinValue(0);
  Gauge1->SetMaxValue(100);

  cmdOkay = parts::Button(this, this, bkCustom, "O&K", 120, 322, 70);
  cmdOkay->SetDefault(true);
  // OK gets no modal result here, unlike Cancel, because cmdOkayClick must be able to keep the
  // window open after a refused choice.
  cmdOkay->OnClick = [this](TObject*) { cmdOkayClick(); };
  cmdApply = parts::Button(this, this, bkCustom, "&Apply", 196, 322, 70);
  cmdApply->OnClick = [this](TObject*) { cmdApplyClick(); };
  cmdCancel = parts::Button(this, this, bkCancel, "&Cancel", 272, 322, 70);
  cmdCancel->SetModalResult(mrCancel);

  OnShow = [this](TObject*) { FormShow(); };
}

TfrmItemRemoval::~TfrmItemRemoval() = default;

// Checked() maps these to statuses by position, so the order must stay that of kStatuses.
std::array<TCheckBox*, kRemovalStatuses> TfrmItemRemoval::StatusBoxes() const {
  return {ckbGift, ckbLost, ckbRecycle, ckbSold, ckbStolen, ckbTrash};
}

void TfrmItemRemoval::FormShow() {
  TDataMod::OpenOnFirstUse(*DataMod->Cross, schema::kPrimaryIndexName);
  TDataMod::OpenOnFirstUse(*DataMod->Items, schema::kPrimaryIndexName);
  // With no status remembered, OK cannot mistake a new showing of the window for a choice that
  // Apply has already run.
  lastChecked_ = {};
  lastBookIndex_ = cbxItemBook->ItemIndex();
  LoadRemovalBooks();
  cbxItemBook->SetItemIndex(0);
}

// Leaves the prompt at index 0, all books at 1 and single books from 2 on; the other methods rely
// on those positions. A bookset without rows still gets the first two.
void TfrmItemRemoval::LoadRemovalBooks() {
  TStrings* choices = cbxItemBook->Items();
  choices->Clear();
  choices->Add(kChooseBook);
  choices->Add(kAllBooks);
  zdb::TZDBTable& list = *DataMod->Books;
  list.SetIndexName(books::ByNameIndex);
  // The item books only: the rows numbered 24 and below are the program's.
  if (!list.LocateKey({CurrentBookset})) return;
  // The rows come in name order, so book numbers are in no order and each has to be tested. The
  // limit matches MinBookNo 25 in the print request.
  for (; !list.Eof() && Int(list, books::Bookset) == CurrentBookset; list.Next())
    if (Int(list, books::Book) > 24) choices->Add("  " + rowfields::Text(list, books::Name));
}

TRemovalChoice TfrmItemRemoval::Checked() const {
  TRemovalChoice checked{};
  const auto boxes = StatusBoxes();
  for (size_t i = 0; i < kRemovalStatuses; ++i) checked[i] = boxes[i]->Checked();
  return checked;
}

bool TfrmItemRemoval::AnyChecked() const {
  for (bool on : Checked())
    if (on) return true;
  return false;
}

// Ticking sets and locks the six boxes; unticking frees and clears them all, so an earlier single
// choice does not come back.
void TfrmItemRemoval::ckbAllClick() {
  const bool all = ckbAll->Checked();
  for (TCheckBox* box : StatusBoxes()) {
    box->SetChecked(all);
    box->SetEnabled(!all);
  }
}

void TfrmItemRemoval::bbtnPrintClick() {
  // Covers both the prompt at 0 and -1, a list with nothing selected.
  if (cbxItemBook->ItemIndex() <= 0) {
    ShowMsgBox("Please select an Item Book or select ALL ITEM BOOKS.", "", msgkind::Warning,
               msgbuttons::Ok);
    cbxItemBook->SetFocus();
    return;
  }
  if (!AnyChecked()) {
    ShowMsgBox("Please make a status selection.", "", msgkind::Warning, msgbuttons::Ok);
    ckbGift->SetFocus();
    return;
  }
  TReportItemsRequest request;
  request.BooksetNo = CurrentBookset;
  request.MinBookNo = 25;
  request.ReportType = TItemReport::AllItems;
  request.CallerId = TReportCaller::ItemRemoval;
  request.DayFirst = DayFirstOption;
  request.DashDates = DashDatesOption;
  if (cbxItemBook->ItemIndex() == 1) {
    request.BookChoice = 0;
  } else {
    request.BookChoice = 2;
    const std::string book = cbxItemBook->Text();
    // The list text is indented by two spaces, which must go before it can serve as a book name.
    request.PresetBook = std::string(Trim(book));
  }
  // The literal is what RemovalStatusFlags returns with all six boxes ticked.
  request.StatusFlags = ckbAll->Checked() ? "FFTTFTFTTT" : RemovalStatusFlags(Checked());
  ReportPort().ReportItems(request);
}

// The result tells OK whether it may close the window, not whether anything was removed: it is
// false only for a missing book or status, and true also when the user declines or nothing
// matches.
bool TfrmItemRemoval::RunRemoval(bool apply) {
  if (cbxItemBook->ItemIndex() <= 0) {
    ShowMsgBox("Please select an Item Book or select ALL ITEM BOOKS.", "", msgkind::Warning,
               msgbuttons::Ok);
    cbxItemBook->SetFocus();
    return false;
  }
  if (!AnyChecked()) {
    ShowMsgBox("No status selected. Please select a valid status.", "", msgkind::Warning,
               msgbuttons::Ok);
    ckbGift->SetFocus();
    return false;
  }
  removalRowCount_ = DataMod->Items->RecordCount();
  // A table of at most one row is treated as empty. Apply says so because its window stays open;
  // OK just closes.
  if (removalRowCount_ <= 1) {
    if (apply)
      ShowMsgBox("There are no items in the database.", "Process cancelled.", msgkind::Warning,
                 msgbuttons::Ok);
    return true;
  }
  // This answer only decides about the listing; the next question comes either way, and anything
  // but Yes there ends the run before a row is touched.
  if (ShowMsgBox("Click YES to print a listing of items to be removed.",
                 "Click NO to bypass the print of items to be removed.", msgkind::Question,
                 msgbuttons::YesNo) == msganswer::Yes)
    bbtnPrintClick();
  if (ShowMsgBox("Click YES to proceed with removing items. Click NO to cancel.", "",
                 msgkind::Warning, msgbuttons::YesNo) != msganswer::Yes) {
    ShowMsgBox("Item removal was cancelled. No items were removed.", "", msgkind::Information,
               msgbuttons::Ok);
    return true;
  }
  TakeToday();
  if (!RemoveItemsByStatus()) return true;
  // Remembered for Apply alone, and before the test for an empty result, so a following OK does
  // not repeat a run that found nothing.
  if (apply) {
    lastBookIndex_ = cbxItemBook->ItemIndex();
    lastChecked_ = Checked();
  }
  if (counts_.Items == 0) {
    ShowMsgBox("No items were found meeting your selection.",
               "No items were removed from the database.", msgkind::Information, msgbuttons::Ok);
    return true;
  }
  // Reached only when items were removed, since otherwise the lists on screen still hold.
  RebuildOpenBookList();
  RefreshAfterRemoval();
  return true;
}

bool TfrmItemRemoval::RemoveItemsByStatus() {
  const int index = cbxItemBook->ItemIndex();
  if (index <= 0) {
    ShowMsgBox("No Item Book Selection Was Made.", "No items were removed.", msgkind::Warning,
               msgbuttons::Ok);
    return false;
  }
  const std::string book = cbxItemBook->Text();
  // 0 stands for every item book. A name is looked up without its indentation, and a negative
  // number means that it was not found.
  const int32_t bookNo = index == 1 ? 0 : BookNumberOf(Trim(book));
  counts_ = {};
  if (bookNo < 0) {
    ShowMsgBox("No item records were found.", "", msgkind::Information, msgbuttons::Ok);
    return false;
  }
  Gauge1->SetProgress(0);
  // Percent per row of the whole table: 250 rows give 0.4, so the third row brings 1.2, the gauge
  // moves by 1 and 0.2 is carried on. Without the carry, large tables would never move it.
  const double step = removalRowCount_ != 0 ? 100.0 / removalRowCount_ : 0;
  double accumulated = 0;
  std::unique_ptr<TBusyCursor> busy;
  // Held by pointer so that small tables get no busy cursor and it can be ended before the counts
  // window opens.
  if (removalRowCount_ >= 100) busy = std::make_unique<TBusyCursor>();
  counts_ = RemoveCheckedItems(bookNo, Checked(), [&](const TRemovalCounts&) {
    accumulated += step;
    if (accumulated >= 1) {
      const int whole = static_cast<int>(accumulated);
      Gauge1->AddProgress(whole);
      accumulated -= whole;
      Gauge1->Repaint();
    }
  });
  // The walk may cover just one book of the table that the step was worked out for, so the gauge
  // can stop short and is filled here.
  if (Gauge1->Progress() < 100) Gauge1->SetProgress(100);
  busy.reset();
  TfrmRemoveTotals totals(this);
  // FormShow reads these members, so all of them must be set before ShowModal.
  totals.Total = counts_.Items;
  totals.Gifts = counts_.ByStatus[0];
  totals.Lost = counts_.ByStatus[1];
  totals.Recycled = counts_.ByStatus[2];
  totals.Sold = counts_.ByStatus[3];
  totals.Stolen = counts_.ByStatus[4];
  totals.Trashed = counts_.ByStatus[5];
  totals.ShowModal();
  ShowNormalCursor();
  return true;
}

// Marks only those list windows that are open, then has RefreshListWindows act once for them all.
void TfrmItemRemoval::RefreshAfterRemoval() {
  TRollUpWindows& windows = RollUpWindows();
  windows.RefreshItemLists();
  for (TListType letter : {TListType::Box, TListType::Category, TListType::Claim, TListType::Policy,
                           TListType::Place, TListType::Room, TListType::Warranty})
    if (windows.ListWindowOpen(letter)) windows.SetListWindowRefresh(letter);
  windows.RefreshListWindows({TListRefreshAction::Changed, {}});
}

void TfrmItemRemoval::cmdApplyClick() {
  RunRemoval(true);
}

void TfrmItemRemoval::cmdOkayClick() {
  // Either half of a choice is enough to count as chosen, so RunRemoval can name the missing half.
  // With neither, OK simply closes the window.
  const bool chosen = cbxItemBook->ItemIndex() > 0 || AnyChecked();
  if (chosen) {
    bool lastAny = false;
    for (bool on : lastChecked_) lastAny = lastAny || on;
    // After Apply with book index 3 and Lost ticked, an unchanged OK only closes; with Sold ticked
    // as well the choices differ and a new run starts.
    const bool justApplied = lastBookIndex_ > 0 && lastAny &&
                             lastBookIndex_ == cbxItemBook->ItemIndex() &&
                             lastChecked_ == Checked();
    if (!justApplied && !RunRemoval(false)) return;
  }
  SetModalResult(mrOk);
}

// The window is a local object: ShowModal returns once it is closed, and it is destroyed on
// leaving.
void RunItemRemoval(TComponent* owner) {
  TfrmItemRemoval window(owner);
  window.ShowModal();
}

}  // namespace app
