/*
 * Sums the totals of many saves in memory and writes them row by row later. AddTotals, AddEntry
 * and AddStatusTotals first go through Hold, which posts what is held when the book or month
 * changes, so that the sums belong to one book and one month. Beside the sums, trails note whether
 * the running figures varied, which decides about snapshot rows for figures of 0. Post writes the
 * totals, the entries and the statuses in one transaction and then empties the state. The Held
 * methods show checks what is not yet posted.
 */
#include "app/datamodel/TotalsBatch.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DataModRecords.h"
#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/KeyHash.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Today.h"
#include "platform/rtl/DateTime.h"
#include "schema/ListsFields.h"

namespace app {

namespace {

// Set and cleared by the constructor and destructor; it does not own the batch.
TTotalsBatch* open = nullptr;

bool SameFigures(const TSnapshotFigures& a, const TSnapshotFigures& b) {
  return a.Count == b.Count && a.Value == b.Value && a.Paid == b.Paid &&
         a.Replacement == b.Replacement;
}

// Reads the clock itself, not Today. Year * 12 + month gives each month its own number: December
// 2024 is 24300, January 2025 is 24301.
int32_t ClockMonth() {
  uint16_t year = 0, month = 0, day = 0;
  rtl::DecodeDate(rtl::Now(), year, month, day);
  return year * 12 + month;
}

// The figures a snapshot takes, summed save by save, and whether the sums
// along the way were not all the same.
struct TTrail {
  // Sum is the running total, First its value after the first save.
  TSnapshotFigures Sum, First;
  bool Started = false;
  bool Varied = false;
  void Add(const TSnapshotFigures& figures);
};

// The book is not part of the key, because Hold keeps the held saves to one book.
struct TEntryKey {
  TListType Letter;
  int32_t Parent;
  int32_t Entry;
  int32_t Role;
  bool operator==(const TEntryKey&) const = default;
};
struct TEntryKeyHash {
  size_t operator()(const TEntryKey& k) const {
    return HashKeyParts({static_cast<uint8_t>(k.Letter), static_cast<uint32_t>(k.Parent),
                         static_cast<uint32_t>(k.Entry), static_cast<uint32_t>(k.Role)});
  }
};

struct TEntryTarget {
  TEntryRoll Roll;  // the entry's key: letter, entry, parent, book, role
  TEntryAdds Adds;
  TTrail Trail;
};

struct TStatusTarget {
  TItemStatus Status;
  rtl::Currency Value, Claim;
  int32_t Count = 0;
};

// Found stays false for a box without a Lists row, so that a missing box is remembered too and not
// searched for again.
struct TBoxLocation {
  bool Found = false;
  int32_t Place = 0, Room = 0;
};

}  // namespace

struct TTotalsBatch::TState {
  bool Held = false;
  int32_t BookNo = 0;
  int32_t TodayMonth = 0;  // year * 12 + month, of Today and of the clock
  int32_t ClockMonth = 0;
  bool TotalsHeld = false;
  TTotalsAdds Totals;
  TTrail TotalsTrail;
  std::vector<TEntryTarget> Entries;
  // Positions in Entries, not pointers, since the vector may move its elements as it grows.
  std::unordered_map<TEntryKey, size_t, TEntryKeyHash> EntryIndex;
  std::vector<TStatusTarget> Statuses;
  std::unordered_map<int32_t, TBoxLocation> Boxes;

  // Empties the state; the caller posts what is held first when the next
  // save is of another book or month.
  void Clear() { *this = TState(); }
};

namespace {

void TTrail::Add(const TSnapshotFigures& figures) {
  Sum.Count += figures.Count;
  Sum.Value += figures.Value;
  Sum.Paid += figures.Paid;
  Sum.Replacement += figures.Replacement;
  // Running sums are compared, not the single saves: counts of +1 and -1 give the sums 1 and 0,
  // which vary, while 0 and 0 do not. One save alone never varies.
  if (!Started) {
    First = Sum;
    Started = true;
  } else if (!Varied && !SameFigures(Sum, First)) {
    Varied = true;
  }
}

}  // namespace

TTotalsBatch::TTotalsBatch() : state_(std::make_unique<TState>()) {
  open = this;
}

TTotalsBatch::~TTotalsBatch() {
  // A batch made later may have taken the place; its registration must survive the end of this
  // one.
  if (open == this) open = nullptr;
}

TTotalsBatch* TTotalsBatch::Open() {
  return open;
}

// Has to run before a save is added, because Post empties the state. The reference s stays valid,
// as Clear assigns to the same object.
void TTotalsBatch::Hold(int32_t bookNo) {
  TState& s = *state_;
  const int32_t today = Today.Year * 12 + Today.Month;
  const int32_t clock = ClockMonth();
  // Today and the clock are compared separately, so a new month in either one ends the held group.
  if (s.Held && (bookNo != s.BookNo || today != s.TodayMonth || clock != s.ClockMonth)) Post();
  s.Held = true;
  s.BookNo = bookNo;
  s.TodayMonth = today;
  s.ClockMonth = clock;
}

void TTotalsBatch::AddTotals(int32_t bookNo, const TTotalsAdds& adds) {
  Hold(bookNo);
  TState& s = *state_;
  TTotalsAdds& sum = s.Totals;
  s.TotalsHeld = true;
  sum.CubicInches += adds.CubicInches;
  sum.Ounces += adds.Ounces;
  sum.Items += adds.Items;
  sum.Value += adds.Value;
  sum.Paid += adds.Paid;
  sum.Replacement += adds.Replacement;
  sum.Deletions += adds.Deletions;
  s.TotalsTrail.Add({adds.Items, adds.Value, adds.Paid, adds.Replacement});
}

void TTotalsBatch::AddEntry(TEntryRoll& roll) {
  Hold(roll.BookNo);
  TState& s = *state_;
  if (roll.Letter == TListType::Box) {
    // The box's place and room, read once per box: the saves do not move it.
    auto [at, fresh] = s.Boxes.try_emplace(roll.Entry);
    // The search sets the index of DataMod->Lists and moves its position.
    if (fresh) {
      zdb::TZDBTable& lists = *DataMod->Lists;
      lists.SetIndexName(schema::lists::PrimaryIndex);
      if (lists.LocateKey({CurrentBookset, 0, ToText(TListType::Box), 0, roll.Entry}))
        at->second = {true, rowfields::Int(lists, schema::lists::BoxPlace),
                      rowfields::Int(lists, schema::lists::BoxRoom)};
    }
    if (at->second.Found) {
      roll.BoxPlace = at->second.Place;
      roll.BoxRoom = at->second.Room;
    }
  }
  const TEntryKey key{roll.Letter, roll.Parent, roll.Entry, roll.RoleIndex};
  // The size before the append is the position the new entry gets, so the index and the vector
  // must grow together.
  auto [at, fresh] = s.EntryIndex.try_emplace(key, s.Entries.size());
  if (fresh) {
    // Only the key is copied; the amounts go into Adds. The reference k must not be kept past the
    // next emplace_back.
    TEntryRoll& k = s.Entries.emplace_back().Roll;
    k.Letter = roll.Letter;
    k.Entry = roll.Entry;
    k.Parent = roll.Parent;
    k.BookNo = roll.BookNo;
    k.RoleIndex = roll.RoleIndex;
  }
  TEntryTarget& target = s.Entries[at->second];
  const TEntryAdds adds = AddsOf(roll);
  TEntryAdds& sum = target.Adds;
  sum.Loose += adds.Loose;
  sum.Boxed += adds.Boxed;
  sum.Value += adds.Value;
  sum.Paid += adds.Paid;
  sum.Replacement += adds.Replacement;
  sum.ClaimAmount += adds.ClaimAmount;
  sum.CubicInches += adds.CubicInches;
  sum.Ounces += adds.Ounces;
  target.Trail.Add(SnapshotAdds(roll.Letter, adds));
}

void TTotalsBatch::AddStatusTotals(TItemStatus status, int32_t bookNo, rtl::Currency value,
                                   rtl::Currency claim, int32_t count) {
  Hold(bookNo);
  // A unit's saves have a few statuses at most.
  std::vector<TStatusTarget>& statuses = state_->Statuses;
  auto target = std::find_if(statuses.begin(), statuses.end(),
                             [&](const TStatusTarget& t) { return t.Status == status; });
  if (target == statuses.end()) target = statuses.insert(target, TStatusTarget{status, {}, {}, 0});
  target->Value += value;
  target->Claim += claim;
  target->Count += count;
}

void TTotalsBatch::Post() {
  TState& s = *state_;
  if (!s.Held) return;
  // If a write throws, neither Commit nor Clear is reached and the sums stay held.
  TRollUpTransaction transaction;
  if (s.TotalsHeld) {
    // Lets figures that end at 0 still make a snapshot row when they were something else on the
    // way, as single posts would have made it.
    s.Totals.SnapshotEvenWhenEmpty = s.TotalsTrail.Varied;
    PostTotalsAdds(s.BookNo, s.Totals);
  }
  for (TEntryTarget& target : s.Entries) {
    target.Adds.SnapshotEvenWhenEmpty = target.Trail.Varied;
    PostEntryAdds(target.Roll, target.Adds);
  }
  for (const TStatusTarget& t : s.Statuses)
    PostStatusTotals(t.Status, s.BookNo, t.Value, t.Claim, t.Count);
  transaction.Commit();
  s.Clear();
}

rtl::Currency TTotalsBatch::HeldBookValue(int32_t bookNo) const {
  const TState& s = *state_;
  return s.Held && bookNo == s.BookNo ? s.Totals.Value : rtl::Currency();
}

int32_t TTotalsBatch::HeldBookItems(int32_t bookNo) const {
  const TState& s = *state_;
  return s.Held && bookNo == s.BookNo ? s.Totals.Items : 0;
}

int64_t TTotalsBatch::HeldVolume(TListType letter, int32_t parent, int32_t entry) const {
  const TState& s = *state_;
  // Role 0 is the key of an entry outside any entity role. find, unlike operator[], adds nothing
  // for an entry not held.
  const auto at = s.EntryIndex.find({letter, parent, entry, 0});
  return at == s.EntryIndex.end() ? 0 : s.Entries[at->second].Adds.CubicInches;
}

}  // namespace app
