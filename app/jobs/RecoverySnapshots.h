// The monthly snapshots as the item jobs rewrite them (the row layout is in
// app/datamodel/Snapshots.h): a subject's row of a year gets this month's
// figures from the month on; a missing row is made, starting from the
// December of the key's latest earlier year, unless the figures are all 0.
//
// The full recovery first notes every row of the current year, whose
// months from the current one on are to be zeroed (step 1), and writes
// each of them once in step 8: with its subject's figures, or zeroed when
// no subject writes it (conditions, zones, claims, the not-covered policy,
// entries gone).
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "app/datamodel/DataModRecords.h"
#include "app/datamodel/Snapshots.h"

namespace db {
class TField;
}

namespace app {

class TJobWrites;

// The rows of the current year found in step 1, and whether step 8 wrote
// them.
struct TSnapshotPlan {
  int32_t Year = 0;
  int32_t Month = 0;
  std::unordered_map<TSnapshotKey, bool, TSnapshotKeyHash> Rows;
};

// Writing snapshot rows through DataMod->Snapshot on "idxPrimaryKey".
class TSnapshotRows {
 public:
  TSnapshotRows();

  // The row of the key and year, or false.
  bool Locate(const TSnapshotKey& key, int32_t year);
  // On the row the cursor shows: months from `zeroFrom` on zeroed, then
  // the figures into `month` and every later month, each with the written
  // flag; the row is posted only when a field changed. Answers whether it
  // was posted.
  bool WriteFound(int32_t month, const TSnapshotFigures& figures, int32_t zeroFrom = 13);
  // Inserts the key's row of the year: every month from the key's carried
  // December, then the figures from `month` on.
  void Insert(const TSnapshotKey& key, int32_t year, int32_t month,
              const TSnapshotFigures& figures);
  // Writes a subject: found, WriteFound; missing, Insert unless the
  // figures are all 0. Answers whether a row was written.
  bool Write(const TSnapshotKey& key, int32_t year, int32_t month, const TSnapshotFigures& figures,
             int32_t zeroFrom = 13);

  static bool Empty(const TSnapshotFigures& f) { return NoFigures(f); }

 private:
  struct TMonth {
    db::TField *Count, *Value, *Paid, *Replacement, *Written;
  };
  void SetMonths(int32_t from, const TSnapshotFigures& figures);
  std::array<TMonth, 12> months_{};
};

}  // namespace app
