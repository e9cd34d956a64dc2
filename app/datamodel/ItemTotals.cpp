/*
 * Keeps the totals of the whole bookset (System) and of one book (Books) in step with item
 * changes. ApplyTotalsDelta and UpdateStatusTotals take their changes as arguments and either
 * queue them in an open TTotalsBatch or post them at once. PostItemDelta works from the shared
 * DataMod->ItemDelta, which must be filled beforehand: it checks the status, posts bookset and
 * book, then sends each entry through PostEntryDelta within one outer transaction. New totals
 * reach UpdateSnapshot through DataMod->SnapshotFigures, so they are stored there just before the
 * call.
 */
#include "app/datamodel/ItemTotals.h"

#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Measures.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Snapshots.h"
#include "app/datamodel/TotalsBatch.h"
#include "platform/rtl/DateTime.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SnapshotFields.h"
#include "schema/SystemFields.h"

namespace app {

using namespace rowfields;

namespace {

// Pairs a status with its amount and count fields, first those of the bookset row, then those of
// the book row. Claim and Delete have no line here, so StatusTotalsOf answers nullptr for them and
// its callers must handle that.
constexpr TStatusTotals kStatusTotals[] = {
    {TItemStatus::Own, schema::system::OwnAmount, schema::system::OwnItems,
     schema::books::OwnAmount, schema::books::OwnItems},  // own
    {TItemStatus::Gift, schema::system::GiftAmount, schema::system::GiftItems,
     schema::books::GiftAmount, schema::books::GiftItems},  // gift
    {TItemStatus::Lost, schema::system::LostAmount, schema::system::LostItems,
     schema::books::LostAmount, schema::books::LostItems},  // lost
    {TItemStatus::Recycle, schema::system::RecycleAmount, schema::system::RecycleItems,
     schema::books::RecycleAmount, schema::books::RecycleItems},  // recycle
    {TItemStatus::Sell, schema::system::SellAmount, schema::system::SellItems,
     schema::books::SellAmount, schema::books::SellItems},  // sell
    {TItemStatus::Sold, schema::system::SoldAmount, schema::system::SoldItems,
     schema::books::SoldAmount, schema::books::SoldItems},  // sold
    {TItemStatus::Stolen, schema::system::StolenAmount, schema::system::StolenItems,
     schema::books::StolenAmount, schema::books::StolenItems},  // stolen
    {TItemStatus::Trash, schema::system::TrashAmount, schema::system::TrashItems,
     schema::books::TrashAmount, schema::books::TrashItems},  // trash
};

// The delta's entity of each role, in the order of TEntityRole.
constexpr int32_t TItemDelta::*kRoles[8] = {&TItemDelta::Benefactor,   &TItemDelta::Beneficiary,
                                            &TItemDelta::Beneficiary2, &TItemDelta::Borrower,
                                            &TItemDelta::Buyer,        &TItemDelta::MadeBy,
                                            &TItemDelta::Merchant,     &TItemDelta::Owner};

// Where a bookset row and a book row keep the same totals.
struct TTotalsFields {
  // One set of field names for both tables lets ApplyTotals, PostTotals and FiguresOf work on
  // either row.
  schema::IntField Feet, Inches, Pounds, Ounces, Items;
  schema::MoneyField Value, Paid, Replacement, ClaimAmount, ClaimValue;
  schema::IntField ClaimItems;
};
// Filled by position in the order of TTotalsFields. Many neighbours share a type, so a swapped
// pair would compile and add to the wrong total.
constexpr TTotalsFields kSystemTotals = {
    schema::system::CubicFeet,  schema::system::CubicInches,      schema::system::Pounds,
    schema::system::Ounces,     schema::system::ItemCount,        schema::system::CurrentValue,
    schema::system::PaidAmount, schema::system::ReplacementValue, schema::system::ClaimAmount,
    schema::system::ClaimValue, schema::system::ClaimItems};
constexpr TTotalsFields kBookTotals = {
    schema::books::CubicFeet,  schema::books::CubicInches,      schema::books::Pounds,
    schema::books::Ounces,     schema::books::ItemCount,        schema::books::CurrentValue,
    schema::books::PaidAmount, schema::books::ReplacementValue, schema::books::ClaimAmount,
    schema::books::ClaimValue, schema::books::ClaimItems};

TSnapshotFigures FiguresOf(const zdb::TZDBTable& row, const TTotalsFields& f) {
  // Reads the row as it stands, so it must run after the adds for the snapshot to show the new
  // totals.
  return {Int(row, f.Items), Money(row, f.Value), Money(row, f.Paid), Money(row, f.Replacement)};
}

// ApplyTotalsDelta's change of one row.
void ApplyTotals(zdb::TZDBTable& row, const TTotalsFields& f, const TTotalsAdds& adds) {
  // Claim and status totals are not touched on this road; UpdateStatusTotals changes them in a
  // call of its own.
  if (adds.CubicInches != 0)
    AddToPair(row, f.Feet, f.Inches, adds.CubicInches, kCubicInchesPerFoot);
  if (adds.Ounces != 0) AddToPair(row, f.Pounds, f.Ounces, adds.Ounces, kOuncesPerPound);
  AddInt(row, f.Items, adds.Items);
  AddMoney(row, f.Value, adds.Value);
  AddMoney(row, f.Paid, adds.Paid);
  AddMoney(row, f.Replacement, adds.Replacement);
}

// PostItemDelta's change of one row: every total whose delta is not 0, the
// pairs with their warnings, and the status totals of "1" to "8".
void PostTotals(zdb::TZDBTable& row, const TTotalsFields& f, bool bookset) {
  // The change comes from the shared record and not from an argument, so bookset and book get the
  // same one as long as nothing alters ItemDelta between the two calls.
  const TItemDelta& d = DataMod->ItemDelta;
  AddInt(row, f.Items, d.ItemCount);
  AddMoney(row, f.Value, d.Value);
  AddMoney(row, f.Paid, d.Paid);
  AddMoney(row, f.Replacement, d.Replacement);
  AddMoney(row, f.ClaimAmount, d.ClaimAmount);
  AddMoney(row, f.ClaimValue, d.ClaimValue);
  AddInt(row, f.ClaimItems, d.ClaimItems);
  if (d.CubicInches != 0) {
    // The pair goes through locals because AddVolumeDelta changes its arguments in place and warns
    // when a part ends below 0.
    int32_t feet = Int(row, f.Feet), inches = Int(row, f.Inches);
    AddVolumeDelta(feet, inches);
    SetInt(row, f.Feet, feet);
    SetInt(row, f.Inches, inches);
  }
  if (d.Ounces != 0) {
    int32_t pounds = Int(row, f.Pounds), ounces = Int(row, f.Ounces);
    AddWeightDelta(pounds, ounces);
    SetInt(row, f.Pounds, pounds);
    SetInt(row, f.Ounces, ounces);
  }
  // A claim or a deletion finds no status fields and adds nothing here; the claim totals were
  // changed above, whatever the status.
  if (const TStatusTotals* status = StatusTotalsOf(d.Status)) {
    AddMoney(row, bookset ? status->SystemAmount : status->BookAmount, d.Value);
    AddInt(row, bookset ? status->SystemCount : status->BookCount, d.ItemCount);
  }
}

}  // namespace

// The answer points into a constant table, so it stays valid and nobody has to free it.
const TStatusTotals* StatusTotalsOf(TItemStatus status) {
  for (const TStatusTotals& s : kStatusTotals)
    if (s.Status == status) return &s;
  return nullptr;
}

// Index 6 reads MadeBy through the member pointers, whose order must match kEntityRoles because
// PostEntryDelta uses one index for both. An index outside 1 to 8 answers 0.
int32_t ItemDeltaEntity(const TItemDelta& delta, int32_t roleIndex) {
  if (roleIndex < 1 || roleIndex > 8) return 0;
  return delta.*kRoles[roleIndex - 1];
}

void SetItemDeltaEntity(TItemDelta& delta, int32_t roleIndex, int32_t entity) {
  // An index outside 1 to 8 is ignored, which keeps the array access in range.
  if (roleIndex >= 1 && roleIndex <= 8) delta.*kRoles[roleIndex - 1] = entity;
}

bool BackdatedBefore(const TItemDelta& delta, int32_t year, int32_t month) {
  // The year decides first: month 11 of one year lies before month 2 of the next. The same month
  // is not before, and then the ordinary snapshot is enough.
  return delta.Backdate && (delta.Year < year || (delta.Year == year && delta.Month < month));
}

void ApplyTotalsDelta(int32_t bookNo, int32_t cubicInchesDelta, int32_t ouncesDelta,
                      int32_t itemsDelta, rtl::Currency valueDelta, rtl::Currency paidDelta,
                      rtl::Currency replacementDelta) {
  TTotalsAdds adds;
  adds.CubicInches = cubicInchesDelta;
  adds.Ounces = ouncesDelta;
  adds.Items = itemsDelta;
  adds.Value = valueDelta;
  adds.Paid = paidDelta;
  adds.Replacement = replacementDelta;
  // Counts the call and not the items: a change of -3 items is 1 deletion, a change of 0 or more
  // is none.
  adds.Deletions = itemsDelta < 0 ? 1 : 0;
  // A queued change reaches no row yet, and the warnings and the window update of PostTotalsAdds
  // wait with it.
  if (TTotalsBatch* batch = TTotalsBatch::Open()) {
    batch->AddTotals(bookNo, adds);
    return;
  }
  PostTotalsAdds(bookNo, adds);
}

void PostTotalsAdds(int32_t bookNo, const TTotalsAdds& adds) {
  // The snapshots go to the month of the clock at posting time, which for a batch is when the
  // batch posts.
  uint16_t year = 0, month = 0, day = 0;
  rtl::DecodeDate(rtl::Now(), year, month, day);
  TDataMod::OpenOnFirstUse(*DataMod->Snapshot, schema::snapshot::PrimaryIndex);
  zdb::TZDBTable& system = *DataMod->System;
  zdb::TZDBTable& books = *DataMod->Books;
  TSnapshotFigures& figures = DataMod->SnapshotFigures;

  TRollUpTransaction transaction;
  if (!FindBooksetRecord(CurrentBookset, "")) {
    // Nothing has been written yet; the commit ends the transaction before the warning is given.
    transaction.Commit();
    Warn("ERROR: Bookset not found [27]");
    return;
  }
  system.Edit();
  ApplyTotals(system, kSystemTotals, adds);
  AddInt(system, schema::system::ItemsDeleted, adds.Deletions);
  // The row is still being edited, and its fields already hold the sums. UpdateSnapshot gets the
  // key as arguments but the figures through this shared record.
  figures = FiguresOf(system, kSystemTotals);
  UpdateSnapshot(0, 0, 0, year, month, TListType::None, '0', adds.SnapshotEvenWhenEmpty);
  system.Post();
  // A copy, because figures refers to the shared record and the book's figures replace its
  // contents below.
  const TSnapshotFigures bookset = figures;

  books.SetIndexName(schema::books::PrimaryIndex);
  // CurrentBookset leads the key, since book numbers are looked up within a bookset.
  if (!books.LocateKey({CurrentBookset, bookNo})) {
    transaction.Commit();
    Warn("ERROR: Bookset not found [54]");
    return;
  }
  books.Edit();
  ApplyTotals(books, kBookTotals, adds);
  figures = FiguresOf(books, kBookTotals);
  UpdateSnapshot(Int(books, schema::books::Book), 0, 0, year, month, TListType::None, '0',
                 adds.SnapshotEvenWhenEmpty);
  books.Post();
  const TSnapshotFigures book = figures;
  // Both texts are kept for the warnings and the window call that follow the commit.
  const std::string bookKey = Text(books, schema::books::UpperName);
  const std::string bookName = Text(books, schema::books::Name);
  transaction.Commit();

  const rtl::Currency zero;
  // These checks report and undo nothing: the totals are committed by now, and a negative one
  // stays in its row.
  if (bookset.Count < 0) Warn("Bookset total items < 0 [28]");
  if (bookset.Value < zero) Warn("Bookset total value < 0 [29]");
  if (bookset.Paid < zero) Warn("Bookset total paid < 0 [37]");
  if (bookset.Replacement < zero) Warn("Bookset total replacement cost < 0 [38]");
  if (book.Count < 0) Warn("Book " + bookKey + " total items < 0 [39]");
  if (book.Value < zero) Warn("Bookset " + bookKey + " total value < 0 [51]");
  if (book.Paid < zero) Warn("Bookset " + bookKey + " total paid < 0 [52]");
  if (book.Replacement < zero) Warn("Bookset " + bookKey + " total replacement cost < 0 [53]");
  // Comes last, so that the windows hear of committed totals: the change and the book's new count
  // and value.
  RollUpWindows().BookTotalsChanged(bookName, adds.Items, adds.Value, book.Count, book.Value);
}

void UpdateStatusTotals(TItemStatus status, int32_t bookNo, rtl::Currency value,
                        rtl::Currency claim, int32_t count) {
  // The same choice as in ApplyTotalsDelta: an open batch collects the change and posts it later
  // through PostStatusTotals.
  if (TTotalsBatch* batch = TTotalsBatch::Open()) {
    batch->AddStatusTotals(status, bookNo, value, claim, count);
    return;
  }
  PostStatusTotals(status, bookNo, value, claim, count);
}

void PostStatusTotals(TItemStatus status, int32_t bookNo, rtl::Currency value, rtl::Currency claim,
                      int32_t count) {
  const TStatusTotals* totals = StatusTotalsOf(status);
  // One lambda serves both rows, with the flag picking the field names. A status that is neither
  // in the table nor a claim still edits and posts the row, but adds nothing.
  auto apply = [&](zdb::TZDBTable& row, bool bookset) {
    row.Edit();
    if (totals) {
      AddMoney(row, bookset ? totals->SystemAmount : totals->BookAmount, value);
      AddInt(row, bookset ? totals->SystemCount : totals->BookCount, count);
    } else if (status == TItemStatus::Claim) {
      // A claim keeps two amounts: claim goes to ClaimAmount and the item's value to ClaimValue.
      // The other statuses use value alone.
      AddMoney(row, bookset ? schema::system::ClaimAmount : schema::books::ClaimAmount, claim);
      AddMoney(row, bookset ? schema::system::ClaimValue : schema::books::ClaimValue, value);
      AddInt(row, bookset ? schema::system::ClaimItems : schema::books::ClaimItems, count);
    }
    row.Post();
  };
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::PrimaryIndex);
  // The book is looked up before anything is edited, so an unknown book number changes neither
  // row.
  if (!books.LocateKey({CurrentBookset, bookNo})) {
    Warn("ERROR: Book was not found [57]");
    return;
  }
  apply(books, false);
  if (!FindBooksetRecord(CurrentBookset, "")) {
    Warn("ERROR: Bookset was not found [58]");
    return;
  }
  apply(*DataMod->System, true);
}

// Empties the shared delta for the next item but keeps Backdate, Month and Year, so a back-dating
// set once holds for a run of items.
void ClearItemDelta() {
  TItemDelta& d = DataMod->ItemDelta;
  const bool backdate = d.Backdate;
  const int32_t month = d.Month;
  const int32_t year = d.Year;
  d = TItemDelta{};
  d.Backdate = backdate;
  d.Month = month;
  d.Year = year;
}

// Changes the caller's pair in place by ItemDelta.CubicInches, which must be set first. A negative
// result is reported but not corrected, and PostTotals and PostEntryDelta store the pair as it
// comes back.
void AddVolumeDelta(int32_t& cubicFeet, int32_t& cubicInches) {
  ChangePair(cubicFeet, cubicInches, DataMod->ItemDelta.CubicInches, kCubicInchesPerFoot);
  if (cubicInches < 0)
    Warn("ERROR: CubicInches is less than ZERO!", "Cubic Inches must never be less than ZERO");
  if (cubicFeet < 0)
    Warn("ERROR: CubicFeet is less than ZERO!", "Cubic Feet must never be less than ZERO");
}

// The counterpart of AddVolumeDelta for ItemDelta.Ounces, with the same rule for negative results.
void AddWeightDelta(int32_t& pounds, int32_t& ounces) {
  ChangePair(pounds, ounces, DataMod->ItemDelta.Ounces, kOuncesPerPound);
  if (ounces < 0) Warn("ERROR: Ounces is less than ZERO!", "Ounces must never be less than ZERO");
  if (pounds < 0) Warn("ERROR: Pounds is less than ZERO!", "{Pounds must never be less than ZERO");
}

// Copies the item's references to its entries and nothing else: book, status, counts, amounts and
// sizes in the delta keep their values and have to be set separately.
void SetItemDeltaEntries(const zdb::TZDBTable& item, TItemDelta& d) {
  namespace items = schema::items;
  d.Box = Int(item, items::Box);
  d.Category = Int(item, items::Category);
  d.Claim = Int(item, items::Claim);
  d.Condition = Int(item, items::Condition);
  d.Place = Int(item, items::Place);
  d.Policy = Int(item, items::Policy);
  d.Room = Int(item, items::Room);
  d.Warranty = Int(item, items::Warranty);
  d.Zone = Int(item, items::Zone);
  d.Benefactor = Int(item, items::Benefactor);
  d.Beneficiary = Int(item, items::Beneficiary);
  d.Beneficiary2 = Int(item, items::Beneficiary2);
  d.Borrower = Int(item, items::Borrower);
  d.Buyer = Int(item, items::Buyer);
  d.MadeBy = Int(item, items::MadeBy);
  d.Merchant = Int(item, items::Merchant);
  d.Owner = Int(item, items::Owner);
}

void CheckItemDeltaStatus(const TItemDelta& d) {
  // "9" (delete) posts the general and entry totals and has no status
  // totals; a blank (only cleared) or unknown code is refused.
  if (!StatusTotalsOf(d.Status) && d.Status != TItemStatus::Claim &&
      d.Status != TItemStatus::Delete) {
    AbortRollUp("0104", "ITEM STATUS \"" + ToText(d.Status) + "\" NOT VALID.");
  }
}

// Does the general half of PostItemDelta and answers the new figures of both rows. A missing row
// is a serious error here, where PostTotalsAdds gives a warning. The status is not checked, so
// that is left to the caller.
TTotalsFigures PostBooksetAndBookDelta(int32_t year, int32_t month) {
  TDataMod::OpenOnFirstUse(*DataMod->Snapshot, schema::snapshot::PrimaryIndex);
  const TItemDelta& d = DataMod->ItemDelta;
  zdb::TZDBTable& system = *DataMod->System;
  zdb::TZDBTable& books = *DataMod->Books;
  TSnapshotFigures& figures = DataMod->SnapshotFigures;
  // Worked out once, since both rows share the delta and the month.
  const bool backdated = BackdatedBefore(d, year, month);
  TTotalsFigures posted;

  TRollUpTransaction transaction;
  if (!FindBooksetRecord(CurrentBookset, ""))
    AbortRollUp("0046", "BOOKSET  " + std::to_string(CurrentBookset) + " NOT FOUND.");
  system.Edit();
  PostTotals(system, kSystemTotals, true);
  // The same figures go to the shared record for the snapshot and to the answer, which still holds
  // them after the book's figures replace the shared ones.
  figures = posted.Bookset = FiguresOf(system, kSystemTotals);
  UpdateSnapshot(0, 0, 0, year, month, TListType::None, '0');
  if (backdated) UpdateMonthlySnapshot(0, 0, 0, year, month, TListType::None, '0');
  system.Post();

  books.SetIndexName(schema::books::PrimaryIndex);
  // The bookset row is already posted at this point, but an abort leaves before the commit below.
  if (!books.LocateKey({CurrentBookset, d.Book}))
    AbortRollUp("0047", "BOOK " + std::to_string(d.Book) + " NOT FOUND.");
  books.Edit();
  PostTotals(books, kBookTotals, false);
  figures = posted.Book = FiguresOf(books, kBookTotals);
  const int32_t bookNo = Int(books, schema::books::Book);
  UpdateSnapshot(bookNo, 0, 0, year, month, TListType::None, '0');
  // A back-dated change also goes to the monthly snapshots, after the current one and from the
  // same figures.
  if (backdated) UpdateMonthlySnapshot(bookNo, 0, 0, year, month, TListType::None, '0');
  books.Post();
  transaction.Commit();
  return posted;
}

void PostItemDelta(int32_t year, int32_t month, int32_t /*day*/) {
  // Both tables are opened before the transaction starts.
  TDataMod::OpenOnFirstUse(*DataMod->Lists20, schema::lists::PrimaryIndex);
  TDataMod::OpenOnFirstUse(*DataMod->Snapshot, schema::snapshot::PrimaryIndex);
  const TItemDelta& d = DataMod->ItemDelta;
  // Checked ahead of the transaction, so a status that is not valid stops the call before any
  // total has changed.
  CheckItemDeltaStatus(d);
  // Encloses the transactions that the calls below open for themselves, so the general totals and
  // the entry totals end in one commit.
  TRollUpTransaction transaction;
  PostBooksetAndBookDelta(year, month);
  // ForEachDeltaEntry chooses the rows; for each one it names, PostEntryDelta locates or makes the
  // row, adds the delta and takes the snapshots.
  ForEachDeltaEntry(d, [&](TListType letter, int32_t book, int32_t entry) {
    PostEntryDelta(letter, book, entry, year, month);
  });
  transaction.Commit();
}

}  // namespace app
