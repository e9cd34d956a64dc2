// A model of a record index for the tests of the layers that drive one: the
// keys of the index's columns (their raw record bytes, NULL flag first) in
// a std::multimap, with counters of what was asked of it.
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/btree/ZDBIndex.h"

namespace zdb::test {

// What every model index of one test saw, shared so that the test can look
// after the index objects are gone.
struct ModelIndexLog {
  // Raised before the planned failure is checked, so failed attempts count too. A rebuild also
  // goes through CreateIndex and adds one here as well as to Rebuilds.
  int Creates = 0;
  int Rebuilds = 0;
  // Counted apart from Steps, so that a test can tell which of the two reading calls its subject
  // used.
  int NearKeySteps = 0;
  int Steps = 0;
  // The next CreateIndex raises.
  bool FailNextCreate = false;
  // Keys by root page number: the "trees", which outlive index objects.
  std::map<int32_t, std::multimap<std::string, int32_t>> Trees;
  // CreateIndex counts this up and does not reuse the number of a dropped tree.
  int32_t NextRoot = 100;
};

// Holds no keys itself: they live in the log, under the root page number in IndexDef. A record is
// identified by its page number alone, so records in one test need different ones.
class ModelIndex : public TZDBIndex {
 public:
  ModelIndex(TZDBIndexOwner* owner, ModelIndexLog* log) : TZDBIndex(owner), log_(log) {}
  // Throws a standard exception rather than the engine's own, so a call outside the model does not
  // pass for an engine error. Being noreturn, it lets methods with a result end without a return.
  [[noreturn]] static void Absent() { throw std::logic_error("not in the model index"); }

  void CreateIndex(int32_t sessionID, TZDBIndexDef& indexDef, TZDBIndexBuild build) override {
    TZDBIndex::CreateIndex(sessionID, indexDef, build);
    ++log_->Creates;
    if (log_->FailNextCreate) {
      // Cleared before throwing, so the next attempt succeeds. No root number has been used up at
      // this point.
      log_->FailNextCreate = false;
      throw EZDBException(ecBTreeIntegrity, "Index error: tree could not be built");
    }
    // Both definitions need the number: Tree looks in the index's own one, and the caller reads
    // the other.
    indexDef.RootPageNo = IndexDef.RootPageNo = log_->NextRoot++;
    Tree().clear();
    if (build == TZDBIndexBuild::Empty) return;
    // Every record of the table, read in storage order.
    std::vector<uint8_t> buffer(static_cast<size_t>(IndexManager->GetRecordBufferSize()));
    // Bof with grmNext starts at the first record, and the same request is passed on so that each
    // read continues from the last. Duplicate keys are accepted here, even for a unique index.
    TZDBRecordRequest request;
    request.Mode = grmNext;
    request.Bof = true;
    request.Buffer = buffer.data();
    for (IndexManager->ReadRecord(sessionID, request); request.Result == grrFound;
         IndexManager->ReadRecord(sessionID, request)) {
      Tree().emplace(KeyOf(buffer.data()), request.RecordID.PageNo);
    }
  }
  void DropIndex(int32_t) override { log_->Trees.erase(IndexDef.RootPageNo); }
  void ClearIndex(int32_t) override { Tree().clear(); }
  // The new tree gets a new root number, so one noted before the rebuild no longer leads to the
  // keys.
  void RebuildIndex(int32_t sessionID) override {
    ++log_->Rebuilds;
    log_->Trees.erase(IndexDef.RootPageNo);
    CreateIndex(sessionID, IndexDef, TZDBIndexBuild::FromRecords);
  }
  // Counts the call and reports success without filling in a record, so a caller looping until
  // nothing is found would not stop.
  void GetRecord(int32_t, TZDBRecordRequest& request, int32_t, TZDBIndexPositionCache&) override {
    ++log_->Steps;
    request.Result = grrFound;
  }
  void GetRecordNearKey(int32_t, TZDBRecordRequest& request, int32_t,
                        TZDBIndexPositionCache&) override {
    ++log_->NearKeySteps;
    request.Result = grrFound;
  }
  bool FindPathBeyond(int32_t, const uint8_t*, const TZDBRecordID&, bool, TZDBKeyPath&) override {
    Absent();
  }
  std::unique_ptr<TZDBKeyPath> CreateKeyPath() override { Absent(); }
  void FreeKeyPath(std::unique_ptr<TZDBKeyPath>&) override { Absent(); }
  bool FindRecordPath(int32_t, const TZDBRecordID&, TZDBKeyPath&, const uint8_t*) override {
    Absent();
  }
  int32_t ComparePaths(const TZDBKeyPath*, const TZDBKeyPath*) override { Absent(); }
  int64_t GetRecNo(int32_t, const TZDBRecordID&, const uint8_t*) override { Absent(); }
  void GetRecordIDAtRecNo(int32_t, TZDBRecordID&, int64_t) override { Absent(); }
  void ApplyDistinct(int32_t, TZDBIndexPathSet*, int32_t) override { Absent(); }
  bool ScanNext(int32_t, const TZDBIndexScan&, TZDBScanStep, TZDBRecordID&,
                TZDBIndexScanState*) override {
    Absent();
  }
  // Compares raw bytes, ignoring direction and case options. Equality is exact, but order need not
  // be numeric: stored low byte first, 256 sorts before 1.
  int32_t CompareKeys(const uint8_t* a, const uint8_t* b, int32_t) override {
    const std::string ka = KeyOf(a), kb = KeyOf(b);
    return ka < kb ? -1 : ka > kb ? 1 : 0;
  }
  int32_t ConditionDirection(const TZDBScanSearchCondition&) override { Absent(); }
  int64_t EstimateRangeCount(int32_t, const TZDBScanSearchCondition*,
                             const TZDBScanSearchCondition*, int64_t) override {
    Absent();
  }
  bool IsKeyFree(int32_t, const uint8_t* buffer) override {
    if (IndexDef.Unique == 0 && IndexDef.Primary == 0) return true;
    return Tree().count(KeyOf(buffer)) == 0;
  }
  bool IsKeyFreeForUpdate(int32_t sessionID, const uint8_t* oldBuffer,
                          const uint8_t* newBuffer) override {
    // An unchanged key must pass first, since the record's own entry would make it look taken.
    return CompareKeys(oldBuffer, newBuffer, 0) == 0 || IsKeyFree(sessionID, newBuffer);
  }
  void InsertKey(const TZDBCursorRecord& cursor) override {
    Tree().emplace(KeyOf(cursor.RecordBuffer), cursor.RecordID.PageNo);
  }
  void DeleteKey(const TZDBCursorRecord& cursor) override {
    auto range = Tree().equal_range(KeyOf(cursor.RecordBuffer));
    // Equal keys may belong to several records, so the page number picks the entry. Returning at
    // once avoids using the erased iterator.
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second == cursor.RecordID.PageNo) {
        Tree().erase(it);
        return;
      }
    }
    throw EZDBException(ecRecordIndexDeleteKey,
                        "Index error: cannot delete entry. Entry not found");
  }
  // Meant to be called on both sides of an update: the old key goes before it, the new one comes
  // after. False means that the key is unchanged and nothing was done.
  bool UpdateKey(const TZDBCursorRecord& cursor, bool beforeUpdate) override {
    if (KeyOf(cursor.OldRecordBuffer) == KeyOf(cursor.RecordBuffer)) return false;
    if (beforeUpdate) {
      // DeleteKey takes its key from RecordBuffer, so the old buffer is passed in that place.
      DeleteKey({cursor.SessionID, cursor.OldRecordBuffer, nullptr, cursor.RecordID});
    } else {
      InsertKey(cursor);
    }
    return true;
  }
  int32_t GetNodeCapacity() override { return 9; }
  void GetRecordIDByPath(int32_t, const TZDBKeyPath&, TZDBRecordID&) override { Absent(); }

  // Looking up an unknown root creates an empty tree, so reading after a drop finds no keys
  // instead of failing.
  std::multimap<std::string, int32_t>& Tree() { return log_->Trees[IndexDef.RootPageNo]; }

 private:
  // The index columns' NULL flags and raw bytes, one after another.
  std::string KeyOf(const uint8_t* buffer) {
    const TZDBFieldDefs& fields = *IndexManager->GetFieldDefs();
    std::string key;
    for (const auto& column : IndexDef.Columns) {
      const int32_t at = fields.IndexOfName(column->FieldName);
      const TZDBFieldDef& def = *fields.GetFieldDef(at);
      // The bit number is the field's position in the table, not the column's place in the index.
      const bool isNull = GetBufferBit(at, buffer);
      key += isNull ? '\0' : '\1';
      // The bytes of a NULL are left out, so leftovers in the buffer cannot make two NULL keys
      // differ.
      if (!isNull) {
        key.append(reinterpret_cast<const char*>(buffer + def.MemoryOffset),
                   static_cast<size_t>(def.MemorySize));
      }
    }
    return key;
  }

  // Not owned; it must outlive the index.
  ModelIndexLog* log_;
};

}  // namespace zdb::test
