#include "app/jobs/ItemFigures.h"

#include <string>

#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/RowFields.h"
#include "app/jobs/JobRows.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exception.h"

namespace app {

using jobrows::SetInt;
using jobrows::SetMoney;
using rowfields::Int;
using rowfields::Money;

namespace {

// Where a row keeps the totals: Books, then System.
struct TTotalsField {
  const char* Book;
  const char* System;
};
constexpr TTotalsField kCount{"BK0260", "SC1630"}, kValue{"BK0060", "SC1640"},
    kPaid{"BK0340", "SC1650"}, kReplacement{"BK0330", "SC1660"}, kFeet{"BK0370", "SC1610"},
    kInches{"BK0380", "SC1620"}, kPounds{"BK3000", "SC3000"}, kOunces{"BK3010", "SC3010"},
    kClaimAmount{"BK0710", "SC2170"}, kClaimValue{"BK0715", "SC2175"},
    kClaimCount{"BK0720", "SC2180"};

const char* Name(const TTotalsField& f, bool bookset) {
  return bookset ? f.System : f.Book;
}

}  // namespace

void TItemFigureFields::Bind(const zdb::TZDBTable& items) {
  status_ = items.FieldByName("IT0060");
  value_ = items.FieldByName("IT0140");
  paid_ = items.FieldByName("IT0150");
  replacement_ = items.FieldByName("IT0160");
  repair_ = items.FieldByName("IT0530");
  useRepair_ = items.FieldByName("IT0470");
  pounds_ = items.FieldByName("IT3000");
  ounces_ = items.FieldByName("IT3010");
  const char* size[] = {"IT0230", "IT0240", "IT0250", "IT0260", "IT0270", "IT0280"};
  for (size_t i = 0; i < size_.size(); ++i) size_[i] = items.FieldByName(size[i]);
}

TItemFigures TItemFigureFields::Read() const {
  TItemFigures item;
  const std::string status = status_->AsString();
  item.Status = status.empty() ? ' ' : status[0];
  item.Value = value_->AsCurrency();
  item.Paid = paid_->AsCurrency();
  item.Replacement = replacement_->AsCurrency();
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
  Volume.Add(item.Volume);
  Weight.Add(item.Weight);
}

void TBookTotals::AddStatus(const TItemFigures& item) {
  if (item.Status >= '1' && item.Status <= '8') {
    const size_t s = static_cast<size_t>(item.Status - '1');
    StatusValue[s] += item.Value;
    ++StatusCount[s];
  } else if (item.Status == 'C') {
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

void TBookTotals::TakeOut(const TBookTotals& deleted) {
  Count -= deleted.Count;
  Value -= deleted.Value;
  Paid -= deleted.Paid;
  Replacement -= deleted.Replacement;
  Volume.Add(-deleted.Volume.Total());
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
    const TStatusTotals* status = StatusTotalsOf(static_cast<char>('1' + s));
    t.StatusValue[s] = Money(row, bookset ? status->SystemAmount : status->BookAmount);
    t.StatusCount[s] = Int(row, bookset ? status->SystemCount : status->BookCount);
  }
  t.ClaimAmount = Money(row, Name(kClaimAmount, bookset));
  t.ClaimValue = Money(row, Name(kClaimValue, bookset));
  t.ClaimCount = Int(row, Name(kClaimCount, bookset));
  return t;
}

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
    const TStatusTotals* status = StatusTotalsOf(static_cast<char>('1' + s));
    SetMoney(row, bookset ? status->SystemAmount : status->BookAmount, t.StatusValue[s]);
    SetInt(row, bookset ? status->SystemCount : status->BookCount, t.StatusCount[s]);
  }
  SetMoney(row, Name(kClaimAmount, bookset), t.ClaimAmount);
  SetMoney(row, Name(kClaimValue, bookset), t.ClaimValue);
  SetInt(row, Name(kClaimCount, bookset), t.ClaimCount);
}

}  // namespace app
