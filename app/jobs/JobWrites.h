// The writes of a long job in transactions of bounded size: the rows reach
// the file a batch at a time, so that a job of many thousand rows neither
// waits for the disk at every row nor holds all of them in one transaction.
// An interrupted job leaves the batches it committed; each job here is
// written so that running it again from the start finishes it.
//
//   TJobWrites writes;
//   ... a post or delete, then writes.Wrote(); ...
//   writes.Commit();
//
// Leaving the scope without Commit (a serious error, a database error)
// rolls the open batch back as a roll-up's transaction does: pending edits
// cancelled, the cursors' rows read again.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/datamodel/RollUpTransaction.h"

namespace app {

class TJobWrites {
 public:
  // Rows per batch.
  static constexpr int32_t kBatchRows = 2000;
  // Every job's batches this size from now on (1: every write commits), so
  // that a test that ends a job at each write in turn finds every one of its
  // writes on the file before the next; 0 or less puts each job's own back.
  static void SetBatchRows(int32_t rows) { forcedRows_ = rows > 0 ? rows : 0; }
  // The batch size of a job whose own is `own`, as the switch above has it
  // (for a job that keeps its batches itself).
  static int32_t BatchRowsFor(int32_t own) { return forcedRows_ > 0 ? forcedRows_ : own; }

  // A job that is redone from a copy of the file when it stops (the value
  // run) takes larger batches: its batches bound only the memory of the
  // open transaction, and each commit waits for the disk.
  explicit TJobWrites(int32_t batchRows = kBatchRows)
      : batchRows_(forcedRows_ > 0 ? forcedRows_ : batchRows) {
    batch_.emplace();
  }
  TJobWrites(const TJobWrites&) = delete;
  TJobWrites& operator=(const TJobWrites&) = delete;

  // Runs before each commit, in the batch it commits (a job that holds
  // writes back until then writes them here).
  std::function<void()> BeforeCommit;

  // Counts `rows` row writes; a full batch is committed and the next begun.
  void Wrote(int32_t rows = 1) {
    if (!batch_) return;
    written_ += rows;
    if (written_ < batchRows_) return;
    if (BeforeCommit) BeforeCommit();
    batch_->Commit();
    batch_.emplace();
    written_ = 0;
  }
  // Commits the open batch; no later write is counted, and a second Commit
  // does nothing.
  void Commit() {
    if (!batch_) return;
    if (BeforeCommit) BeforeCommit();
    batch_->Commit();
    batch_.reset();
  }

 private:
  static inline int32_t forcedRows_ = 0;
  int32_t batchRows_;
  std::optional<TRollUpTransaction> batch_;
  int32_t written_ = 0;
};

}  // namespace app
