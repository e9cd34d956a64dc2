/*
 * Turns item rows into figures, sums these into totals, and moves totals between memory and a
 * Books or System row. TItemFigureFields is bound to a cursor first; each Read then yields the
 * figures of the row the cursor stands on. TBookTotals adds them up, takes in the totals of
 * another book or takes out those of deleted items, all in memory. ReadTotals and WriteTotals go
 * through the same field table and status order, so what one stores the other finds again.
 */
#include "app/jobs/ItemFigures.h"

#include <string>

#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/RowFields.h"
#include "app/jobs/JobRows.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exception.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"

namespace app {

using jobrows::SetInt;
using jobrows::SetMoney;
using rowfields::Int;
using rowfields::Money;

namespace {

// Where a row keeps the totals: Books, then System.
template <class F>
struct TTotalsField {
  // One type F for both fields: a total has the same kind of field in Books and in System, which
  // lets Name return either by reference.
  F Book;
  F System;
};
constexpr TTotalsField kCount{schema::books::ItemCount, schema::system::ItemCount};
constexpr TTotalsField kValue{schema::books::CurrentValue, schema::system::CurrentValue};
constexpr TTotalsField kPaid{schema::books::PaidAmount, schema::system::PaidAmount};
constexpr TTotalsField kReplacement{schema::books::ReplacementValue,
                                    schema::system::ReplacementValue};
constexpr TTotalsField kFeet{schema::books::CubicFeet, schema::system::CubicFeet};
constexpr TTotalsField kInches{schema::books::CubicInches, schema::system::CubicInches};
constexpr TTotalsField kPounds{schema::books::Pounds, schema::system::Pounds};
constexpr TTotalsField kOunces{schema::books::Ounces, schema::system::Ounces};
constexpr TTotalsField kClaimAmount{schema::books::ClaimAmount, schema::system::ClaimAmount};
constexpr TTotalsField kClaimValue{schema::books::ClaimValue, schema::system::ClaimValue};
constexpr TTotalsField kClaimCount{schema::books::ClaimItems, schema::system::ClaimItems};

template <class F>
const F& Name(const TTotalsField<F>& f, bool bookset) {
  return bookset ? f.System : f.Book;
}

}  // namespace

// Must run before Read, which uses these pointers without a test; they are null until then.
void TItemFigureFields::Bind(const zdb::TZDBTable& items) {
  status_ = rowfields::Field(items, schema::items::Status);
  value_ = rowfields::Field(items, schema::items::CurrentValue);
  paid_ = rowfields::Field(items, schema::items::PaidAmount);
  replacement_ = rowfields::Field(items, schema::items::ReplacementValue);
  repair_ = rowfields::Field(items, schema::items::RepairCost);
  useRepair_ = rowfields::Field(items, schema::items::ClaimRepair);
  pounds_ = rowfields::Field(items, schema::items::Pounds);
  ounces_ = rowfields::Field(items, schema::items::Ounces);
  // Read passes these six to ItemVolume by position, so the order here and there must stay the
  // same.
  const schema::IntField size[] = {schema::items::HeightFeet, schema::items::HeightInches,
                                   schema::items::LengthFeet, schema::items::LengthInches,
                                   schema::items::WidthFeet,  schema::items::WidthInches};
  for (size_t i = 0; i < size_.size(); ++i) size_[i] = rowfields::Field(items, size[i]);
}

TItemFigures TItemFigureFields::Read() const {
  TItemFigures item;
  const std::string status = status_->AsString();
  item.Status = ItemStatusOf(status);
  item.Value = value_->AsCurrency();
  item.Paid = paid_->AsCurrency();
  item.Replacement = replacement_->AsCurrency();
  // Worked out whatever the status; only AddStatus decides whether it counts. With a repair cost
  // of 80 and a replacement of 500, the flag gives 80, no flag 500.
  item.ClaimAmount = useRepair_->AsBoolean() ? repair_->AsCurrency() : item.Replacement;
  item.Volume = schema::VolumePair::Of(
      schema::ItemVolume(size_[0]->AsInteger(), size_[1]->AsInteger(), size_[2]->AsInteger(),
                         size_[3]->AsInteger(), size_[4]->AsInteger(), size_[5]->AsInteger()));
  item.Weight =
      schema::WeightPair::Of(schema::ItemOunces(pounds_->AsInteger(), ounces_->AsInteger()));
  return item;
}

void TBookTotals::AddGeneral(const TItemFigures& item) {
  ++Count;
  Value += item.Value;
  Paid += item.Paid;
  Replacement += item.Replacement;
  // Pairs are added through Add, not part by part, so that ounces carry: 3 lb 10 oz and 2 lb 9 oz
  // make 6 lb 3 oz.
  Volume.Add(item.Volume);
  Weight.Add(item.Weight);
}

void TBookTotals::AddStatus(const TItemFigures& item) {
  // A negative index means a status without a slot of its own. Of those only a claim is totalled
  // further; an item with any other, such as a blank one, stays in the general totals alone.
  if (const int index = TotalledStatusIndex(item.Status); index >= 0) {
    const auto s = static_cast<size_t>(index);
    StatusValue[s] += item.Value;
    ++StatusCount[s];
  } else if (item.Status == TItemStatus::Claim) {
    ClaimAmount += item.ClaimAmount;
    ClaimValue += item.Value;
    ++ClaimCount;
  }
}

void TBookTotals::AddBook(const TBookTotals& book) {
  Count += book.Count;
  Value += book.Value;
  Paid += book.Paid;
  Replacement += book.Replacement;
  Volume.Add(book.Volume);
  Weight.Add(book.Weight);
  for (size_t s = 0; s < 8; ++s) {
    StatusValue[s] += book.StatusValue[s];
    StatusCount[s] += book.StatusCount[s];
  }
  ClaimAmount += book.ClaimAmount;
  ClaimValue += book.ClaimValue;
  ClaimCount += book.ClaimCount;
}

// Expects totals that were added before, since nothing here stops a result below zero. The three
// claim totals are left unchanged.
void TBookTotals::TakeOut(const TBookTotals& deleted) {
  Count -= deleted.Count;
  Value -= deleted.Value;
  Paid -= deleted.Paid;
  Replacement -= deleted.Replacement;
  Volume.Add(-deleted.Volume.Total());
  // Adding the negated total in ounces does the borrowing: 5 lb 3 oz less 1 lb 7 oz is 83 - 23 =
  // 60 ounces, so 3 lb 12 oz.
  Weight.Add(-deleted.Weight.Total());
  for (size_t s = 0; s < 8; ++s) {
    StatusValue[s] -= deleted.StatusValue[s];
    StatusCount[s] -= deleted.StatusCount[s];
  }
}

TBookTotals ReadTotals(const zdb::TZDBTable& row, bool bookset) {
  TBookTotals t;
  t.Count = Int(row, Name(kCount, bookset));
  t.Value = Money(row, Name(kValue, bookset));
  t.Paid = Money(row, Name(kPaid, bookset));
  t.Replacement = Money(row, Name(kReplacement, bookset));
  t.Volume = {Int(row, Name(kFeet, bookset)), Int(row, Name(kInches, bookset))};
  t.Weight = {Int(row, Name(kPounds, bookset)), Int(row, Name(kOunces, bookset))};
  for (size_t s = 0; s < 8; ++s) {
    // Slot s belongs to kTotalledStatuses[s], here as in WriteTotals. The entry is used without a
    // test, so each of these statuses needs one.
    const TStatusTotals* status = StatusTotalsOf(kTotalledStatuses[s]);
    t.StatusValue[s] = Money(row, bookset ? status->SystemAmount : status->BookAmount);
    t.StatusCount[s] = Int(row, bookset ? status->SystemCount : status->BookCount);
  }
  t.ClaimAmount = Money(row, Name(kClaimAmount, bookset));
  t.ClaimValue = Money(row, Name(kClaimValue, bookset));
  t.ClaimCount = Int(row, Name(kClaimCount, bookset));
  return t;
}

// Starts no edit and posts nothing itself: the caller does both. Fields are set one after another,
// so an exception midway leaves the earlier ones already changed in the row.
void WriteTotals(zdb::TZDBTable& row, bool bookset, const TBookTotals& t) {
  SetInt(row, Name(kCount, bookset), t.Count);
  SetMoney(row, Name(kValue, bookset), t.Value);
  SetMoney(row, Name(kPaid, bookset), t.Paid);
  SetMoney(row, Name(kReplacement, bookset), t.Replacement);
  SetInt(row, Name(kFeet, bookset), t.Volume.Whole);
  SetInt(row, Name(kInches, bookset), t.Volume.Part);
  SetInt(row, Name(kPounds, bookset), t.Weight.Whole);
  SetInt(row, Name(kOunces, bookset), t.Weight.Part);
  for (size_t s = 0; s < 8; ++s) {
    const TStatusTotals* status = StatusTotalsOf(kTotalledStatuses[s]);
    SetMoney(row, bookset ? status->SystemAmount : status->BookAmount, t.StatusValue[s]);
    SetInt(row, bookset ? status->SystemCount : status->BookCount, t.StatusCount[s]);
  }
  SetMoney(row, Name(kClaimAmount, bookset), t.ClaimAmount);
  SetMoney(row, Name(kClaimValue, bookset), t.ClaimValue);
  SetInt(row, Name(kClaimCount, bookset), t.ClaimCount);
}

}  // namespace app
