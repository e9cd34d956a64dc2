// The value changes of many items posted to the totals together: while a
// TValueChangeBatch is open, PostValueChangeDelta (ItemValue.h) adds each
// change to the sums of the rows it reaches (the bookset, the book, the
// list entries, each entity role) instead of posting it; Post then writes
// each of those rows and its snapshot once, and replays the back-dated
// months as one add per row and back month.
//
// The rows Post leaves are the rows the changes posted one by one leave:
// the totals and the back-dated adds are sums; a snapshot row of the
// posting's year ends with the last figures, and is made when any of the
// figures along the way was not 0 (a row made later starts from the
// December the earlier adds reached, which they would have added to it).
//
// For the value run only, which is redone from its restore point when it
// stops: the sums live outside the transaction until Post, and a batch
// dropped without Post loses them. Changes of another status or posting
// month than those held are posted after the held ones are.
//
// Threads: the GUI thread only; Post uses the roll-ups' cursors.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "app/datamodel/Codes.h"
#include "app/datamodel/DataModRecords.h"
#include "app/datamodel/Snapshots.h"
#include "platform/rtl/Currency.h"

namespace app {

class TValueChangeBatch {
 public:
  // The open batch from here to its end (one at a time).
  TValueChangeBatch();
  ~TValueChangeBatch();
  TValueChangeBatch(const TValueChangeBatch&) = delete;
  TValueChangeBatch& operator=(const TValueChangeBatch&) = delete;

  // The batch PostValueChangeDelta adds to, or null.
  static TValueChangeBatch* Open();

  // Adds `delta` (an item's value change, PostItemDelta's input) posted in
  // (year, month); its status is checked as PostItemDelta checks it.
  void Add(const TItemDelta& delta, int32_t year, int32_t month);
  // Posts the sums in one roll-up transaction and empties the batch;
  // `between` runs after each row posted (a window painting its progress).
  void Post(const std::function<void()>& between = {});
  // The changes added since the last Post.
  int32_t Changes() const { return changes_; }

 private:
  // The running sum of the changes to one figure: its total and the lowest
  // and highest of the sums along the way.
  struct TSum {
    rtl::Currency Total, Low, High;
    int32_t Posts = 0;
    void Add(rtl::Currency value);
  };
  // A row with its snapshot (a list entry in one role; Letter "0": the
  // bookset, Book 0, or a book).
  struct TTarget {
    TSnapshotKey Key;
    TSum Value;
    rtl::Currency ClaimValue;  // the bookset and a book
    TSnapshotFigures Posted;   // the snapshot's figures after Post
  };
  // The sum of one target's changes back-dated to one month, kept when one
  // of them was not 0 (its row is made also when they sum to 0).
  struct TBackAdd {
    int32_t Target = 0;
    int32_t Year = 0, Month = 0;
    rtl::Currency Value;
  };

  int32_t TargetOf(const TSnapshotKey& key);
  void AddTo(int32_t target, const TItemDelta& delta, bool backdated);
  // Posts the sums of one target (a book with its share of the bookset's)
  // and keeps the figures its snapshot took.
  void PostTarget(TTarget& target);
  void Clear();

  TItemStatus status_ = TItemStatus::Blank;
  int32_t year_ = 0, month_ = 0;
  int32_t changes_ = 0;
  std::vector<TTarget> targets_;
  std::unordered_map<TSnapshotKey, int32_t, TSnapshotKeyHash> targetIndex_;
  std::vector<TBackAdd> backAdds_;
  std::unordered_map<uint64_t, int32_t> backIndex_;
};

}  // namespace app
