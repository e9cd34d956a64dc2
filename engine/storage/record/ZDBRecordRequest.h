// A request to read one record: where to start, which way to move, where to
// put the record, and what came of it. The record managers answer it in
// storage order (IndexID -1); the index manager hands it to an index, which
// answers it in key order.
#pragma once

#include <cstdint>

#include "engine/storage/record/ZDBRecordID.h"

namespace zdb {

enum TZDBGetRecordMode : uint8_t {
  grmCurrent = 0,  // the record RecordID itself
  grmNext = 1,     // the record after RecordID (the first one from Bof)
  grmPrior = 2,    // the record before RecordID (the last one from Eof)
};

// What a read found; the values are those of the cursor's GetRecord.
enum TZDBGetRecordResult : uint8_t {
  grrFound = 0,
  grrBeforeFirst = 1,  // no record before the start
  grrAfterLast = 2,    // no record after the start
  grrNotFound = 3,     // the start record does not exist
};

struct TZDBRecordRequest {
  TZDBGetRecordMode Mode = grmCurrent;
  // The index that orders the walk; -1 = storage order.
  int32_t IndexID = -1;
  // The record to start from; on grrFound, the record found.
  TZDBRecordID RecordID;
  // A record buffer in memory layout, or nullptr to move without reading
  // (grmCurrent needs one).
  uint8_t* Buffer = nullptr;
  // The position is before the first / after the last record; both are
  // cleared when a record is found.
  bool Bof = false;
  bool Eof = false;
  // A step in key order: the index has just confirmed that RecordID stands
  // at the entry it handed out last, nothing changed since
  // (TZDBIndex::StandsAtHandedOut), so it need not check again.
  bool AtHandedOut = false;
  TZDBGetRecordResult Result = grrNotFound;
};

// For a request standing at Bof or Eof: True when it steps onto a record,
// the first one (grmNext from Bof, toFirst True) or the last (grmPrior from
// Eof); otherwise False with Result set (grrNotFound for grmCurrent, else
// the end it stays at).
inline bool EntersFromEnd(TZDBRecordRequest& request, bool& toFirst) {
  toFirst = request.Bof && request.Mode == grmNext;
  if (toFirst || (request.Eof && request.Mode == grmPrior)) return true;
  request.Result = request.Mode == grmCurrent ? grrNotFound
                   : request.Bof              ? grrBeforeFirst
                                              : grrAfterLast;
  return false;
}

}  // namespace zdb
