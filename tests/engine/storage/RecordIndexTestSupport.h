// A record index over a small table of the test's own: the table keeps its
// records by record id (storage order is record-id order) and answers the
// index as its owner would, and the fixture keeps the model that the index
// must match (records in key order, equal keys by record id).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "engine/storage/btree/ZDBBTreeRecordIndex.h"
#include "tests/engine/storage/BTreeTestSupport.h"

namespace zdb::test {

inline TZDBRecordID IdOf(Rid rid) {
  return {rid.PageNo, rid.Slot};
}
inline Rid RidOf(const TZDBRecordID& id) {
  return {id.PageNo, id.Slot};
}

// The table as an index sees it: records by id, read as a record manager
// reads them, a change counter and the page manager of the tree.
class RecordSource : public TZDBIndexOwner {
 public:
  RecordSource(const std::vector<FieldSpec>& fields, uint16_t pageSize,
               uint16_t pageHeaderSize = kPageHeaderSize)
      : table(fields), pages(pageSize, 1000, pageHeaderSize) {}

  const TZDBFieldDefs* GetFieldDefs() override { return &table.Fields; }
  TZDBPageManager* GetIndexPageManager(const TZDBIndexDef&) override { return &pages; }
  int32_t GetRecordBufferSize() override { return table.Fields.GetRecordSize(); }
  int32_t GetChangeCounter() override { return changeCounter; }

  void ReadRecord(int32_t, TZDBRecordRequest& request) override {
    ++reads;
    auto& records = table.Records;
    auto found = records.end();
    const Rid at = RidOf(request.RecordID);
    if (records.empty()) {
      request.Result = grrAfterLast;
      return;
    }
    if (request.Bof || request.Eof) {
      if (request.Mode == grmCurrent ||
          (request.Bof ? request.Mode == grmPrior : request.Mode == grmNext)) {
        request.Result = request.Mode == grmCurrent ? grrNotFound
                         : request.Bof              ? grrBeforeFirst
                                                    : grrAfterLast;
        return;
      }
      found = request.Bof ? records.begin() : std::prev(records.end());
    } else if (request.Mode == grmCurrent) {
      found = records.find(at);
      if (found == records.end()) {
        request.Result = grrNotFound;
        return;
      }
    } else if (request.Mode == grmNext) {
      found = records.upper_bound(at);
      if (found == records.end()) {
        request.Result = grrAfterLast;
        return;
      }
    } else {
      found = records.lower_bound(at);
      if (found == records.begin()) {
        request.Result = grrBeforeFirst;
        return;
      }
      --found;
    }
    request.RecordID = IdOf(found->first);
    request.Bof = false;
    request.Eof = false;
    request.Result = grrFound;
    if (request.Buffer != nullptr) {
      const std::vector<uint8_t> buffer = table.Buffer(found->second);
      std::memcpy(request.Buffer, buffer.data(), buffer.size());
    }
  }

  MemoryTable table;
  MemoryStoragePageManager pages;
  int32_t changeCounter = 0;
  int reads = 0;
};

struct IndexFixture {
  IndexFixture(const std::vector<FieldSpec>& fields, const std::vector<ColumnSpec>& columns,
               uint16_t pageSize, bool unique = false, uint16_t pageHeaderSize = kPageHeaderSize)
      : source(fields, pageSize, pageHeaderSize),
        oracle(source.table, columns),
        index(&source),
        def(MakeIndex(columns)) {
    def->ObjectID = 7;
    def->Unique = unique ? 1 : 0;
    index.CreateIndex(kSession, *def, TZDBIndexBuild::FromRecords);
  }

  ~IndexFixture() {
    try {
      source.pages.CancelChanges(kSession);
    } catch (...) {
    }
  }

  std::vector<uint8_t> Buffer(const Record& values) const { return source.table.Buffer(values); }

  TZDBCursorRecord Cursor(Rid rid, const std::vector<uint8_t>& buffer,
                          const std::vector<uint8_t>* old = nullptr) const {
    TZDBCursorRecord cursor;
    cursor.SessionID = kSession;
    cursor.RecordBuffer = buffer.data();
    cursor.OldRecordBuffer = old != nullptr ? old->data() : nullptr;
    cursor.RecordID = IdOf(rid);
    return cursor;
  }

  void Insert(Rid rid, Record values) {
    source.table.Put(rid, values);
    const std::vector<uint8_t> buffer = Buffer(values);
    index.InsertKey(Cursor(rid, buffer));
    ++source.changeCounter;
  }

  void Delete(Rid rid) {
    const std::vector<uint8_t> buffer = Buffer(source.table.Records.at(rid));
    index.DeleteKey(Cursor(rid, buffer));
    source.table.Records.erase(rid);
    ++source.changeCounter;
  }

  // As the table data updates a record: the old entry goes before the
  // record is written, the new one comes after.
  void Update(Rid rid, Record values) {
    const std::vector<uint8_t> old = Buffer(source.table.Records.at(rid));
    const std::vector<uint8_t> now = Buffer(values);
    index.UpdateKey(Cursor(rid, now, &old), true);
    source.table.Put(rid, values);
    index.UpdateKey(Cursor(rid, now, &old), false);
    ++source.changeCounter;
  }

  const Record& At(Rid rid) const { return source.table.Records.at(rid); }

  // Record ids in index order: by key, equal keys by record id.
  std::vector<Rid> Expected() const {
    std::vector<Rid> rids;
    for (const auto& [rid, values] : source.table.Records) rids.push_back(rid);
    std::stable_sort(rids.begin(), rids.end(), [&](const Rid& a, const Rid& b) {
      const int c = oracle.Compare(At(a), At(b));
      return c != 0 ? c < 0 : a < b;
    });
    return rids;
  }

  void CheckTree() {
    TZDBBTreePage root(&source.pages, &index.KeyRef);
    root.OpenPage(kSession, index.IndexDef.RootPageNo);
    TZDBKeyPath path;
    root.CheckIntegrity(kSession, path);
  }

  RecordSource source;
  Oracle oracle;
  TZDBBTreeRecordIndex index;
  std::unique_ptr<TZDBIndexDef> def;
};

}  // namespace zdb::test
