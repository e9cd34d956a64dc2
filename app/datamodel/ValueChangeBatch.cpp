/*
 * Gathers value and claim changes in memory and posts their sums per target, a target being one
 * snapshot key. Add spreads a change over the bookset, its book and the entries it names, and sums
 * back-dated amounts apart by target and month; a change of another status, year or month first
 * posts what is held. Post writes the targets through DataMod->ItemDelta, then brings the
 * snapshots in line: rows for figures that returned to 0, the back-dated amounts, and last the
 * figures that were 0 throughout. Maps refer to the vectors by position, so both are filled and
 * cleared together.
 */
#include "app/datamodel/ValueChangeBatch.h"

#include <algorithm>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/RollUpTransaction.h"
#include "schema/ListsFields.h"
#include "schema/SnapshotFields.h"

namespace app {

namespace {

TValueChangeBatch* open = nullptr;

constexpr char kOwnTotals = static_cast<char>(TListType::None);

// Claims, conditions and zones keep no snapshot.
bool KeepsSnapshot(char letter) {
  return letter != 'L' && letter != 'O' && letter != 'Z';
}

// Gives 0 for a letter that belongs to none of the roles 1 to 8.
int32_t RoleIndexOf(char letter) {
  for (int32_t index = 1; index <= 8; ++index)
    if (EntityRoleLetter(index) == letter) return index;
  return 0;
}

}  // namespace

// Low and High bound the running total, not the single values. Changes of +5 and -5 give the
// totals 5 and 0, so Low is 0 and High 5 though the sum ends at 0. The first change sets both;
// starting from 0 would make a single +5 look as if it had varied.
void TValueChangeBatch::TSum::Add(rtl::Currency value) {
  Total += value;
  Low = Posts == 0 ? Total : std::min(Low, Total);
  High = Posts == 0 ? Total : std::max(High, Total);
  ++Posts;
}

TValueChangeBatch::TValueChangeBatch() {
  open = this;
}

TValueChangeBatch::~TValueChangeBatch() {
  if (open == this) open = nullptr;
}

TValueChangeBatch* TValueChangeBatch::Open() {
  return open;
}

// Returns a position, which stays right when targets_ grows; a reference might not.
int32_t TValueChangeBatch::TargetOf(const TSnapshotKey& key) {
  const auto [at, added] = targetIndex_.try_emplace(key, static_cast<int32_t>(targets_.size()));
  if (added) {
    targets_.emplace_back();
    targets_.back().Key = key;
  }
  return at->second;
}

void TValueChangeBatch::AddTo(int32_t target, const TItemDelta& delta, bool backdated) {
  TTarget& t = targets_[static_cast<size_t>(target)];
  t.Value.Add(delta.Value);
  t.ClaimValue += delta.ClaimValue;
  // A change of 0 adds to no month (UpdateMonthlySnapshot).
  if (!backdated || !KeepsSnapshot(t.Key.Letter) || delta.Value == rtl::Currency()) return;
  // Packs target, year and month into one number: March 2024 gives 2024 * 16 + 3 = 32387 in the
  // lower 20 bits, the target above them. The parts stay apart for years below 65536.
  const uint64_t key =
      (static_cast<uint64_t>(target) << 20) | static_cast<uint64_t>(delta.Year * 16 + delta.Month);
  const auto [at, added] = backIndex_.try_emplace(key, static_cast<int32_t>(backAdds_.size()));
  if (added) backAdds_.push_back({target, delta.Year, delta.Month, {}});
  backAdds_[static_cast<size_t>(at->second)].Value += delta.Value;
}

void TValueChangeBatch::Add(const TItemDelta& delta, int32_t year, int32_t month) {
  CheckItemDeltaStatus(delta);
  // Must come before the new status and month are stored, as Post writes with the old ones.
  if (changes_ > 0 && (delta.Status != status_ || year != year_ || month != month_)) Post();
  status_ = delta.Status;
  year_ = year;
  month_ = month;
  const bool backdated = BackdatedBefore(delta, year, month);
  // The bookset is asked for first after every Clear, which makes it target 0; Post and PostTarget
  // rely on that.
  AddTo(TargetOf({.Book = 0, .Letter = kOwnTotals}), delta, backdated);
  AddTo(TargetOf({.Book = delta.Book, .Letter = kOwnTotals}), delta, backdated);
  ForEachDeltaEntry(delta, [&](TListType letter, int32_t book, int32_t entry) {
    const char code = static_cast<char>(letter);
    if (letter != TListType::Entity) {
      const int32_t parent = letter == TListType::Room ? delta.Place : 0;
      AddTo(TargetOf({book, code, parent, entry, '0'}), delta, backdated);
      return;
    }
    // One target per role that names the entity.
    for (int32_t index = 1; index <= 8; ++index)
      if (ItemDeltaEntity(delta, index) == entry)
        AddTo(TargetOf({0, code, 0, entry, EntityRoleLetter(index)}), delta, backdated);
  });
  ++changes_;
}

void TValueChangeBatch::PostTarget(TTarget& t) {
  TItemDelta& d = DataMod->ItemDelta;
  // ItemDelta is shared, so the fields the previous target set are cleared first. Backdate stays
  // off because Post adds the back-dated amounts by themselves.
  ClearItemDelta();
  d.Backdate = false;
  d.Status = status_;
  d.Book = t.Key.Book;
  d.Value = t.Value.Total;
  d.ClaimValue = t.ClaimValue;
  const TListType letter = static_cast<TListType>(t.Key.Letter);
  if (letter == TListType::None) {
    // Each book with its share of the bookset's; the bookset's snapshot
    // ends with the figures of the last.
    const TTotalsFigures posted = PostBooksetAndBookDelta(year_, month_);
    targets_.front().Posted = posted.Bookset;
    t.Posted = posted.Book;
    return;
  }
  d.Place = t.Key.Parent;
  if (letter == TListType::Entity) SetItemDeltaEntity(d, RoleIndexOf(t.Key.Role), t.Key.Entry);
  PostEntryDelta(letter, t.Key.Book, t.Key.Entry, year_, month_);
  // Taken at once, since the next post overwrites SnapshotFigures.
  t.Posted = DataMod->SnapshotFigures;
}

// Calls `between` after each target and each back-dated add, while the transaction is still open.
// If anything throws, the changes stay held, as Clear is the last step.
void TValueChangeBatch::Post(const std::function<void()>& between) {
  if (changes_ == 0) return;
  auto posted = [&] {
    if (between) between();
  };
  TDataMod::OpenOnFirstUse(*DataMod->Lists20, schema::lists::PrimaryIndex);
  TDataMod::OpenOnFirstUse(*DataMod->Snapshot, schema::snapshot::PrimaryIndex);
  TRollUpTransaction transaction;
  // Target 0 is the bookset's, posted with each book.
  for (size_t i = 1; i < targets_.size(); ++i) {
    PostTarget(targets_[i]);
    posted();
  }
  // UpdateSnapshot takes its figures from DataMod->SnapshotFigures, so the target's own have to be
  // put back there first.
  auto snapshot = [&](const TTarget& t, bool evenWhenEmpty) {
    DataMod->SnapshotFigures = t.Posted;
    UpdateSnapshot(t.Key.Book, t.Key.Parent, t.Key.Entry, year_, month_,
                   static_cast<TListType>(t.Key.Letter), t.Key.Role, evenWhenEmpty);
  };
  // Figures that end at 0 but were not 0 on the way made the row of the
  // posting's year, which figures of 0 alone do not make.
  for (const TTarget& t : targets_)
    if (KeepsSnapshot(t.Key.Letter) && NoFigures(t.Posted) && t.Value.Low != t.Value.High)
      snapshot(t, true);
  // An add whose amounts cancelled out to 0 is still carried out, because AddBackdatedValue makes
  // the back year's missing row for a value of 0 too.
  for (const TBackAdd& add : backAdds_) {
    const TSnapshotKey& k = targets_[static_cast<size_t>(add.Target)].Key;
    AddBackdatedValue(k.Book, k.Parent, k.Entry, year_, month_, static_cast<TListType>(k.Letter),
                      k.Role, add.Year, add.Month, add.Value);
    posted();
  }
  // Figures of 0 all the way: a later change wrote them over the months a
  // back-dated add's new row of this year carried, when the row was there.
  for (const TTarget& t : targets_)
    if (KeepsSnapshot(t.Key.Letter) && NoFigures(t.Posted) && t.Value.Posts >= 2 &&
        t.Value.Low == t.Value.High)
      snapshot(t, false);
  transaction.Commit();
  ClearItemDelta();
  DataMod->ItemDelta.Backdate = false;
  Clear();
}

// The status, year and month may stay: with changes_ at 0, Add does not compare them and sets them
// anew.
void TValueChangeBatch::Clear() {
  changes_ = 0;
  targets_.clear();
  targetIndex_.clear();
  backAdds_.clear();
  backIndex_.clear();
}

}  // namespace app
