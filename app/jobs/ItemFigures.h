// What one item adds to the totals of a book and of the bookset, as the
// item jobs count them: count, value, paid, replacement, volume and weight
// pairs, the value and count of its status "1" to "8", and for an item on a
// claim (status "C") the claim amount, claim value and count. The same
// totals are read from and written to a Books row or a System row by the
// fields of TTotalsFields.
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "app/datamodel/Codes.h"
#include "app/jobs/RecoveryEntries.h"
#include "platform/rtl/Currency.h"
#include "schema/UnitPair.h"

namespace db {
class TField;
}
namespace zdb {
class TZDBTable;
}

namespace app {

// The figures of one item row.
struct TItemFigures {
  TItemStatus Status = TItemStatus::Blank;  // IT0060
  rtl::Currency Value, Paid, Replacement;
  rtl::Currency ClaimAmount;  // IT0530 when IT0470, else IT0160
  schema::VolumePair Volume;  // whole cubic feet and cubic inches
  schema::WeightPair Weight;  // pounds and ounces
  int64_t CubicInches() const { return Volume.Total(); }
  int64_t Ounces() const { return Weight.Total(); }
};

// The Items fields the figures are read from, bound once to a cursor.
class TItemFigureFields {
 public:
  void Bind(const zdb::TZDBTable& items);
  TItemFigures Read() const;

 private:
  db::TField *status_ = nullptr, *value_ = nullptr, *paid_ = nullptr, *replacement_ = nullptr,
             *repair_ = nullptr, *useRepair_ = nullptr, *pounds_ = nullptr, *ounces_ = nullptr;
  std::array<db::TField*, 6> size_{};
};

// Totals of a book or of the bookset.
struct TBookTotals {
  int64_t Count = 0;
  rtl::Currency Value, Paid, Replacement;
  schema::VolumePair Volume;
  schema::WeightPair Weight;
  // Statuses "1" to "8".
  std::array<rtl::Currency, 8> StatusValue{};
  std::array<int64_t, 8> StatusCount{};
  rtl::Currency ClaimAmount, ClaimValue;
  int64_t ClaimCount = 0;

  // The item in the general totals (count, amounts, volume and weight
  // carried), then in its status's.
  void AddGeneral(const TItemFigures& item);
  void AddStatus(const TItemFigures& item);
  void AddItem(const TItemFigures& item) {
    AddGeneral(item);
    AddStatus(item);
  }
  // A book's totals into the bookset's (pairs carried).
  void AddBook(const TBookTotals& book);
  // The general and status totals of deleted items taken out; a pair
  // borrows a whole unit when its part is smaller than the one taken.
  void TakeOut(const TBookTotals& deleted);
  bool operator==(const TBookTotals&) const = default;
};

// Where a Books row (bookset false) or a System row (true) keeps them.
TBookTotals ReadTotals(const zdb::TZDBTable& row, bool bookset);
// Writes the totals into the row being edited (a count beyond its field's
// range raises rtl::EIntOverflow).
void WriteTotals(zdb::TZDBTable& row, bool bookset, const TBookTotals& totals);

}  // namespace app
