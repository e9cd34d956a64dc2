/*
 * Stores fixed-size records by number, counted from 0 in insertion order. The first ones, up to
 * memoryRecordLimit_, lie in equal memory chunks; later ones pass through a write buffer into a
 * temporary file, unless temporary files are disabled, when memory takes them all. Inserts choose
 * the place through MakeMemoryRoom, and ReadRecordAt finds it again from the number alone, so the
 * counts of all, memory and buffered records must stay in step. Every change to the contents
 * raises changeCounter_, which tells dependent bitmaps and indexes that they are stale.
 */
#include "engine/storage/record/ZDBTemporaryRecordManager.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/page/ZDBTemporaryPageManager.h"

namespace zdb {

TZDBTemporaryRecordManager::TZDBTemporaryRecordManager(int32_t recordBufferSize,
                                                       bool disableTempFiles, int32_t growthDelta,
                                                       int32_t writeBufferRecords,
                                                       int64_t availableMemory)
    : disableTempFiles_(disableTempFiles),
      growthDelta_(growthDelta < 1 ? 1 : growthDelta),
      writeBufferRecords_(writeBufferRecords < 1 ? 1 : writeBufferRecords),
      memoryRecordLimit_(0) {
  // The size is checked before the limit is derived from it and before anything is allocated, so
  // this raise leaves nothing to release. The two counts above are raised to at least 1:
  // growthDelta_ is a divisor, and the write buffer must hold a record.
  if (recordBufferSize <= 0) {
    throw EZDBException::CreateFmt(ecTemporaryRecordSize, "Invalid record size = %d",
                                   recordBufferSize);
  }
  recordBufferSize_ = recordBufferSize;
  memoryRecordLimit_ = TemporaryMemoryLimit(availableMemory, recordBufferSize);
  writeBuffer_ = static_cast<uint8_t*>(
      ZDBMemoryManager->GetMem(int64_t{writeBufferRecords_} * recordBufferSize));
}

// Records still in the write buffer are not written out, as the temporary file goes with the
// table.
TZDBTemporaryRecordManager::~TZDBTemporaryRecordManager() {
  FreeMemory();
  ZDBMemoryManager->ReleaseMem(writeBuffer_);
}

void TZDBTemporaryRecordManager::FreeMemory() noexcept {
  for (uint8_t*& chunk : chunks_) ZDBMemoryManager->ReleaseMem(chunk);
  chunks_.clear();
  memoryCapacity_ = 0;
  memoryRecordCount_ = 0;
}

// Records waiting in the write buffer are not counted.
int64_t TZDBTemporaryRecordManager::FileSize() const {
  return file_ ? file_->Size() : 0;
}

// With growthDelta_ = 100, record 250 is slot 50 of chunk 2. The index is not checked: callers
// must keep it below the capacity.
uint8_t* TZDBTemporaryRecordManager::MemoryRecord(int64_t index) const {
  return chunks_[static_cast<size_t>(index / growthDelta_)] +
         static_cast<size_t>(index % growthDelta_) * static_cast<size_t>(recordBufferSize_);
}

// With growthDelta_ = 100 and a limit of 250 the capacity grows 100, 200, 250, and then this
// returns false for good until the table is emptied. A limit of 0 sends even the first record to
// the file. When temporary files are disabled the limit is not applied.
bool TZDBTemporaryRecordManager::MakeMemoryRoom() {
  if (memoryRecordCount_ < memoryCapacity_) return true;
  if (!disableTempFiles_ && memoryCapacity_ >= memoryRecordLimit_) return false;
  // A whole chunk is allocated even when the limit cuts the capacity short
  // of it, so that record addresses stay one division away.
  chunks_.push_back(
      static_cast<uint8_t*>(ZDBMemoryManager->GetMem(int64_t{growthDelta_} * recordBufferSize_)));
  memoryCapacity_ += growthDelta_;
  if (!disableTempFiles_) memoryCapacity_ = std::min<int64_t>(memoryCapacity_, memoryRecordLimit_);
  return true;
}

void TZDBTemporaryRecordManager::WriteBufferOut() {
  if (bufferedCount_ == 0) return;
  // recordCount_ does not yet include the record being inserted, so this is the number of the
  // oldest buffered one. With 1000 records, 64 buffered and a limit of 250, first is 936 and the
  // write starts at file slot 686.
  const int64_t first = recordCount_ - bufferedCount_;
  SeekStreamChecked(*file_, ecTemporaryRecordWriteSeek,
                    (first - memoryRecordLimit_) * recordBufferSize_);
  WriteStreamChecked(writeBuffer_, bufferedCount_ * recordBufferSize_, *file_,
                     ecTemporaryFileWrite);
  // Cleared only after the write succeeds: if it raises, the records stay readable in the buffer
  // and the next attempt writes them to the same place.
  bufferedCount_ = 0;
}

bool TZDBTemporaryRecordManager::InsertRecord(int32_t, const uint8_t* buffer,
                                              TZDBRecordID& recordID) {
  if (buffer == nullptr || recordCount_ >= kMaxRecords) return false;
  try {
    if (MakeMemoryRoom()) {
      std::memcpy(MemoryRecord(memoryRecordCount_), buffer, static_cast<size_t>(recordBufferSize_));
      ++memoryRecordCount_;
    } else {
      if (!file_) file_ = std::make_unique<TZDBFileStream>(TZDBFileStream::Temporary{});
      // A full buffer is written only when another record needs its room, so the newest records
      // are always found in the buffer.
      if (bufferedCount_ == writeBufferRecords_) WriteBufferOut();
      std::memcpy(writeBuffer_ + static_cast<size_t>(bufferedCount_) * recordBufferSize_, buffer,
                  static_cast<size_t>(recordBufferSize_));
      ++bufferedCount_;
    }
  } catch (const std::exception&) {
    // No count has moved at this point, so the table is as it was before the call and recordID is
    // untouched.
    return false;
  }
  recordID = TemporaryRecordID(recordCount_);
  ++recordCount_;
  // Bitmaps and temporary indexes built over the table are out of date.
  ++changeCounter_;
  return true;
}

// Returns how many records were stored; on a failure those before it stay in the table. With
// growthDelta_ = 100, a limit of 250 and 30 records present, adding 250 copies runs of 70, 100 and
// 50 and sends the last 30 through InsertRecord.
int64_t TZDBTemporaryRecordManager::AppendRecords(const uint8_t* records, int64_t count) {
  TZDBRecordID recordID;
  const auto size = static_cast<size_t>(recordBufferSize_);
  int64_t done = 0;
  // The records that go to memory go in runs, one copy for as many as the
  // current chunk takes; those for the file one by one, as an insert does.
  while (done < count) {
    const uint8_t* from = records + static_cast<size_t>(done) * size;
    int64_t run = 0;
    try {
      if (recordCount_ < kMaxRecords && MakeMemoryRoom()) {
        // The capacity ends where the last chunk ends: a run stays in it.
        run = std::min(
            {count - done, memoryCapacity_ - memoryRecordCount_, kMaxRecords - recordCount_});
        std::memcpy(MemoryRecord(memoryRecordCount_), from, static_cast<size_t>(run) * size);
        memoryRecordCount_ += run;
      }
    } catch (const std::exception&) {
      return done;
    }
    // No run means that memory is full or the table holds kMaxRecords; InsertRecord tells the two
    // apart and refuses the second.
    if (run == 0) {
      if (!InsertRecord(0, from, recordID)) return done;
      ++done;
      continue;
    }
    recordCount_ += run;
    // Bitmaps and temporary indexes built over the table are out of date.
    changeCounter_ += run;
    done += run;
  }
  return count;
}

// Records are neither changed nor removed one by one, so the numbers stay without gaps, which the
// address arithmetic relies on.
bool TZDBTemporaryRecordManager::UpdateRecord(int32_t, const uint8_t*, const TZDBRecordID&) {
  return false;
}

bool TZDBTemporaryRecordManager::DeleteRecord(int32_t, const TZDBRecordID&) {
  return false;
}

void TZDBTemporaryRecordManager::EmptyTable(int32_t) {
  recordCount_ = 0;
  bufferedCount_ = 0;
  // The first chunk stays for the records to come: a result table is
  // emptied and filled again at every run of its statement.
  if (chunks_.size() > 1) {
    for (size_t i = 1; i < chunks_.size(); ++i) ZDBMemoryManager->ReleaseMem(chunks_[i]);
    chunks_.resize(1);
  }
  // The capacity must match the one chunk kept, cut to the limit as in MakeMemoryRoom: with
  // growthDelta_ = 100 and a limit of 40 it is 40.
  memoryCapacity_ = chunks_.empty() ? 0 : growthDelta_;
  if (!disableTempFiles_) memoryCapacity_ = std::min<int64_t>(memoryCapacity_, memoryRecordLimit_);
  memoryRecordCount_ = 0;
  file_.reset();
  ++changeCounter_;
}

// order[k] is the old number of the record that moves to place k: {2, 0, 1} turns A, B, C into C,
// A, B. It must name each record once, which is not checked; a repeated number would lose a
// record. Afterwards a record ID names whatever now stands at its place.
void TZDBTemporaryRecordManager::Reorder(const std::vector<int64_t>& order) {
  if (!AllInMemory() || static_cast<int64_t>(order.size()) != recordCount_)
    throw EZDBException(ecTemporaryRecordRead, "Error retrieving record");
  const auto size = static_cast<size_t>(recordBufferSize_);
  // Every record is copied out before any is written back, since writing in place could overwrite
  // one still to be moved. This needs memory for a second copy of the table.
  std::vector<uint8_t> copy(order.size() * size);
  for (size_t k = 0; k < order.size(); ++k)
    std::memcpy(copy.data() + k * size, MemoryRecord(order[k]), size);
  for (size_t k = 0; k < order.size(); ++k)
    std::memcpy(MemoryRecord(static_cast<int64_t>(k)), copy.data() + k * size, size);
  // Bitmaps and temporary indexes built over the table are out of date.
  ++changeCounter_;
}

void TZDBTemporaryRecordManager::ReadRecordAt(uint8_t* buffer, int64_t index) {
  if (index < 0 || index >= recordCount_)
    throw EZDBException(ecTemporaryRecordRead, "Error retrieving record");
  // With a limit of 250, 300 records and 20 buffered, records 0 to 249 are in memory, 250 to 279
  // in the file and 280 to 299 in the write buffer.
  if (disableTempFiles_ || index < memoryRecordLimit_) {
    if (index >= memoryRecordCount_)
      throw EZDBException(ecTemporaryRecordRead, "Error retrieving record");
    std::memcpy(buffer, MemoryRecord(index), static_cast<size_t>(recordBufferSize_));
    return;
  }
  const int64_t firstBuffered = recordCount_ - bufferedCount_;
  // Tested before the file is read, because these records have not been written there yet.
  if (index >= firstBuffered) {
    std::memcpy(buffer,
                writeBuffer_ + static_cast<size_t>(index - firstBuffered) * recordBufferSize_,
                static_cast<size_t>(recordBufferSize_));
    return;
  }
  SeekStreamChecked(*file_, ecTemporaryRecordReadSeek,
                    (index - memoryRecordLimit_) * recordBufferSize_);
  ReadStreamChecked(buffer, recordBufferSize_, *file_, ecTemporaryRecordReadData);
}

void TZDBTemporaryRecordManager::ReadRecord(int32_t, TZDBRecordRequest& request) {
  // An empty table answers grrAfterLast in every mode, also when moving backwards.
  if (recordCount_ == 0) {
    request.Result = grrAfterLast;
    return;
  }
  // On a way out without a record below, the request's ID and end flags are left as they are here.
  int64_t k = TemporaryRecordNumber(request.RecordID);
  if (request.Bof || request.Eof) {
    bool toFirst = false;
    if (!EntersFromEnd(request, toFirst)) return;
    k = toFirst ? 0 : recordCount_ - 1;
  } else if (request.Mode == grmCurrent) {
    if (k >= recordCount_) {
      request.Result = grrNotFound;
      return;
    }
  } else if (request.Mode == grmNext) {
    if (k >= recordCount_ - 1) {
      request.Result = grrAfterLast;
      return;
    }
    ++k;
  } else {
    if (k <= 0) {
      request.Result = grrBeforeFirst;
      return;
    }
    // An ID past the end, perhaps from before the table was emptied, steps back to the last
    // record: with 10 records, k = 15 gives 9.
    k = std::min(k, recordCount_) - 1;
  }
  // Without a buffer a move only yields the new ID and is not counted as a read, while grmCurrent
  // has nothing to deliver and raises.
  if (request.Buffer != nullptr) {
    ReadRecordAt(request.Buffer, k);
    ++recordsRead_;
  } else if (request.Mode == grmCurrent) {
    throw EZDBException(ecTemporaryRecordRead, "Error retrieving record");
  }
  request.RecordID = TemporaryRecordID(k);
  request.Bof = false;
  request.Eof = false;
  request.Result = grrFound;
}

int32_t TZDBTemporaryRecordManager::CompareRecordIDs(const TZDBRecordID& id1,
                                                     const TZDBRecordID& id2) {
  const int64_t a = TemporaryRecordNumber(id1);
  const int64_t b = TemporaryRecordNumber(id2);
  return a == b ? 0 : a > b ? 1 : -1;
}

int64_t TZDBTemporaryRecordManager::GetApproxRecNo(int32_t, const TZDBRecordID& recordID) {
  const int64_t k = TemporaryRecordNumber(recordID);
  // The number is exact here and counts from 1: record 0 gives 1, and an ID past the end gives -1.
  return k < recordCount_ ? k + 1 : -1;
}

}  // namespace zdb
