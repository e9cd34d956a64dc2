// Disk tables for the tests and benchmarks of the disk table data and the
// catalogue: a session whose commit and rollback go through its database
// data, table datas and database datas that stand in for the table layer, a
// cursor that reads and changes a disk table through its table data, the
// items table of the workloads (an integer key, a 40-character name, a
// price, a date and a memo) with a model of its rows to compare against, and
// the integrity check of a disk table's trees and counts (TableIntegrity.h).
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/catalog/ZDBTableLocks.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "engine/storage/table/ZDBDiskTableData.h"
#include "engine/storage/table/ZDBSession.h"
#include "tests/common/TableIntegrity.h"
#include "tests/engine/storage/TableTestSupport.h"

namespace zdb::test {

// A session whose commit and rollback go through its database data, as the
// local session's do; it counts its rollbacks.
class DiskSession : public TestSession {
 public:
  explicit DiskSession(TZDBDatabaseData* data, bool multiUser = false) : data_(data) {
    MultiUser = multiUser;
  }
  void Commit(bool flush) override {
    data_->CommitTransaction(SessionID(), flush);
    SetInTransaction(false);
  }
  void Rollback() override {
    ++Rollbacks;
    data_->RollbackTransaction(SessionID());
    SetInTransaction(false);
  }
  int Rollbacks = 0;

 private:
  TZDBDatabaseData* data_;
};

// Fields of the items table.
enum ItemField : int32_t { fID = 0, fName = 1, fPrice = 2, fDay = 3, fMemo = 4 };

// One row of the items table.
struct ItemRow {
  int32_t ID = 0;
  std::string Name;
  double Price = 0;
  int32_t Day = 0;
  std::string Memo;  // empty = NULL
  bool operator==(const ItemRow&) const = default;
};

// The row a key stands for; memoEvery > 0 gives every memoEvery-th row a
// memo, of sizes from a few bytes to several pages.
inline ItemRow MakeItem(int32_t id, uint32_t version = 0, int32_t memoEvery = 0) {
  ItemRow row;
  row.ID = id;
  const uint32_t mix = static_cast<uint32_t>(id) * 2654435761u + version * 40503u;
  char name[48];
  std::snprintf(name, sizeof name, "Item %08x %05u", mix, static_cast<unsigned>(id % 100000));
  row.Name = name;
  row.Name.resize(40, static_cast<char>('a' + mix % 26));
  row.Price = static_cast<double>(id % 10007) * 1.25 + version;
  row.Day = 730000 + static_cast<int32_t>(mix % 3650);
  if (memoEvery > 0 && id % memoEvery == 0) {
    const size_t size = 1 + (mix % 9000);
    row.Memo.resize(size);
    for (size_t i = 0; i < size; ++i) row.Memo[i] = static_cast<char>('A' + (mix + i * 7) % 23);
  }
  return row;
}

// A cursor on one disk table of a session.
class DiskCursor : public TableCursor {
 public:
  DiskCursor(TZDBBaseSession* session, std::string tableName) {
    SetSession(session);
    SetTableName(tableName);
  }

  // Opens the table through the database data (refusals pass on).
  void Open(TZDBDatabaseData& data, bool exclusive = false) {
    SetOption(&TZDBCursorOptions::Exclusive, exclusive);
    data_ = &data;
    TZDBTableData* table = data.GetTableData(*this);
    try {
      Attach(*table);
    } catch (...) {
      Detach();
      data.ReleaseTableData(table);
      throw;
    }
  }
  // Detaches; the table data goes with its last cursor.
  void Close() {
    TZDBTableData* table = Table();
    if (!table) return;
    Detach();
    data_->ReleaseTableData(table);
  }
  ~DiskCursor() override { Close(); }
  TZDBDiskTableData& Disk() const { return *static_cast<TZDBDiskTableData*>(Table()); }

  // ---- fields of the record buffer ----
  void SetText(int32_t fieldNo, std::string_view s) {
    TZDBVariant v;
    v.SetAsString(s);
    SetFieldValue(v, fieldNo, RecordBuffer(), true);
  }
  std::string Text(int32_t fieldNo) const {
    TZDBVariant v;
    GetFieldValue(v, fieldNo, true);
    return v.IsNull() ? std::string() : v.GetAsString();
  }
  void SetFloat(int32_t fieldNo, double d) {
    TZDBVariant v;
    v.SetAsDouble(d);
    SetFieldValue(v, fieldNo, RecordBuffer(), true);
  }
  double Float(int32_t fieldNo) const {
    TZDBVariant v;
    GetFieldValue(v, fieldNo, true);
    return v.IsNull() ? 0 : v.GetAsDouble();
  }
  // A BLOB value written through a stream (empty: NULL).
  void SetBlob(int32_t fieldNo, std::string_view bytes) {
    std::unique_ptr<TZDBLocalBLOBStream> stream =
        Table()->OpenBLOBStream(SessionID(), RecordBuffer(), TZDBLocalBLOBStream::kWrite, fieldNo);
    if (!bytes.empty()) stream->WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream->Modified = true;
    Table()->WriteBLOBFromStream(RecordBuffer(), fieldNo, *stream);
  }
  std::string Blob(int32_t fieldNo) {
    std::unique_ptr<TZDBLocalBLOBStream> stream =
        Table()->OpenBLOBStream(SessionID(), RecordBuffer(), TZDBLocalBLOBStream::kRead, fieldNo);
    std::string bytes(static_cast<size_t>(stream->Size()), '\0');
    if (!bytes.empty()) stream->ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    Table()->FreeBLOBCache(RecordBuffer(), fieldNo);
    return bytes;
  }

  // ---- rows of the items table ----
  // fresh: a new record; otherwise the fields of the record read last are
  // replaced, so that its stored BLOB value is replaced too.
  void SetItem(const ItemRow& row, bool fresh = true) {
    if (fresh) InitRecordBuffer(RecordBuffer(), false);
    SetInts({row.ID});
    SetText(fName, row.Name);
    SetFloat(fPrice, row.Price);
    TZDBVariant day;
    day.SetAsDateValue(row.Day);
    SetFieldValue(day, fDay, RecordBuffer(), true);
    SetBlob(fMemo, row.Memo);
  }
  ItemRow Item() {
    ItemRow row = ItemWithoutMemo();
    row.Memo = Blob(fMemo);
    return row;
  }
  // The row's fields but its memo (left empty).
  ItemRow ItemWithoutMemo() const {
    ItemRow row;
    row.ID = Int(fID).value_or(-1);
    row.Name = Text(fName);
    row.Price = Float(fPrice);
    TZDBVariant day;
    GetFieldValue(day, fDay, true);
    row.Day = day.IsNull() ? 0 : day.GetAsInteger();
    return row;
  }
  bool InsertItem(const ItemRow& row) {
    SetItem(row);
    return Insert();
  }
  // Replaces the row with that key; False when there is none or the update
  // is refused.
  bool UpdateItem(const ItemRow& row) {
    if (!SeekID(row.ID)) return false;
    SetItem(row, false);
    return Update();
  }
  // Moves to the row with that key through the primary index; False when
  // there is none.
  bool SeekID(int32_t id) {
    UseIndex("idxPrimary");
    std::vector<uint8_t> key = Key({id});
    SetSearchKey(key.data(), 1);
    const bool found = Table()->FindKey(*this, skEqual);
    SetSearchKey(nullptr, 0);
    return found && Table()->GetRecord(*this, grmCurrent) == grrFound;
  }

 private:
  TZDBDatabaseData* data_ = nullptr;
};

// The items table: ID unique on "idxPrimary", Name on "idxName".
inline void CreateItemsTable(TZDBDatabaseData& data, TZDBBaseSession& session,
                             const std::string& name = "Items") {
  TZDBFieldDefs fields;
  AddField(fields, "ID", dtInteger);
  AddField(fields, "Name", dtString, 40);
  AddField(fields, "Price", dtCurrency);
  AddField(fields, "Day", dtDate);
  AddField(fields, "Memo", dtMemo)->BlockSize = 4096;
  TZDBIndexDefs indexes;
  AddIndex(indexes, {"idxPrimary", {"ID"}, true})->Primary = 1;
  AddIndex(indexes, {"idxName", {"Name"}});
  TZDBConstraintDefs constraints;
  DiskCursor cursor(&session, name);
  TZDBTableData* table = data.GetTableData(cursor);
  try {
    table->CreateTable(&cursor, fields, indexes, constraints);
  } catch (...) {
    data.ReleaseTableData(table);
    throw;
  }
  data.ReleaseTableData(table);
}

using ItemModel = std::map<int32_t, ItemRow>;

// What is wrong with the table against the model ("" = nothing): every row
// in storage order, then each of the indexes stepped through in order
// ("idxPrimary" by ID, "idxName" by name, "idxPrice" by price, "idxDay"
// by day), with as many
// entries as rows, in key order, each a row of the model.
inline std::string CheckItems(DiskCursor& cursor, const ItemModel& model,
                              const std::vector<std::string>& indexes = {"idxPrimary", "idxName"}) {
  std::string problems;
  const auto fail = [&](const std::string& what) {
    if (problems.size() < 400) problems += what + "; ";
  };
  if (cursor.Table()->GetPhysicalRecordCount(cursor.SessionID()) !=
      static_cast<int64_t>(model.size())) {
    fail("record count " +
         std::to_string(cursor.Table()->GetPhysicalRecordCount(cursor.SessionID())) + " for " +
         std::to_string(model.size()));
  }
  // Whether b may follow a in the index's order.
  const auto inOrder = [](const std::string& index, const ItemRow& a, const ItemRow& b) {
    if (index == "idxPrimary") return a.ID < b.ID;
    if (index == "idxName") return !(b.Name < a.Name);
    if (index == "idxPrice") return !(b.Price < a.Price);
    if (index == "idxDay") return !(b.Day < a.Day);
    return true;
  };
  std::vector<std::string> walks = {""};
  walks.insert(walks.end(), indexes.begin(), indexes.end());
  for (const std::string& index : walks) {
    cursor.UseIndex(index);
    if (!index.empty() && !cursor.HasIndex()) {
      fail(index + " missing");
      continue;
    }
    cursor.First();
    size_t seen = 0;
    ItemRow last;
    WalkBound bound;
    while (cursor.GetRecord(grmNext) == grrFound) {
      bound.Step();
      ItemRow row = cursor.Item();
      auto it = model.find(row.ID);
      if (it == model.end()) {
        fail(index + ": row " + std::to_string(row.ID) + " not in the model");
      } else if (!(it->second == row)) {
        fail(index + ": row " + std::to_string(row.ID) + " differs");
      }
      if (seen > 0 && !inOrder(index, last, row)) {
        fail(index + " out of order at " + std::to_string(row.ID));
      }
      last = row;
      ++seen;
    }
    if (seen != model.size()) {
      fail(index + ": " + std::to_string(seen) + " rows for " + std::to_string(model.size()));
    }
  }
  cursor.UseIndex("");
  return problems;
}

// Memos from this size on are stored on pages of their own (4,096-byte
// pages); smaller ones share pages.
inline constexpr size_t kLargeMemo = 4032;
inline bool HasSmallMemo(const ItemRow& row) {
  return !row.Memo.empty() && row.Memo.size() < kLargeMemo;
}

// The rows of the items table in storage order; a row whose memo cannot be
// read shows its other fields, and its key goes to unreadable.
inline ItemModel ShownItems(DiskCursor& cursor, std::set<int32_t>& unreadable) {
  ItemModel shown;
  cursor.UseIndex("");
  cursor.First();
  WalkBound bound;
  while (cursor.GetRecord(grmNext) == grrFound) {
    bound.Step();
    const int32_t id = cursor.Int(fID).value_or(-1);
    try {
      shown[id] = cursor.Item();
    } catch (const EZDBException&) {
      unreadable.insert(id);
      shown[id] = cursor.ItemWithoutMemo();
    }
  }
  return shown;
}

// What a torn write alone may cost after a power cut, as no journal keeps
// the old bytes of a page written in place: the rows of a record page whose
// write was torn (tornPages, the page of each row in rowPages), and, when
// the interrupted commit let go of a stored small memo, the small memos of
// a shared page whose entries moved down (the rest of their rows stays).
struct TornWriteExcuses {
  std::set<int32_t> tornPages;
  std::map<int32_t, int32_t> rowPages;
  bool smallMemos = false;
};

// What is wrong with the rows shown (ShownItems) after a crash in a commit
// ("" = nothing): each row as before the commit or as after it, its memo
// included, but for what excuses forgives.
inline std::string CrashedItemsProblems(const ItemModel& shown, const std::set<int32_t>& unreadable,
                                        const ItemModel& before, const ItemModel& after,
                                        const TornWriteExcuses& excuses) {
  std::set<int32_t> ids;
  for (const ItemModel* rows : {&shown, &before, &after})
    for (const auto& [id, row] : *rows) ids.insert(id);
  const auto describe = [](const ItemRow* row) {
    if (!row) return std::string("missing");
    return "'" + row->Name.substr(0, 20) + "' " + std::to_string(row->Price) + " with a memo of " +
           std::to_string(row->Memo.size());
  };
  std::string problems;
  for (int32_t id : ids) {
    const auto rowOf = [id](const ItemModel& rows) -> const ItemRow* {
      auto it = rows.find(id);
      return it == rows.end() ? nullptr : &it->second;
    };
    const ItemRow *seen = rowOf(shown), *old = rowOf(before), *fresh = rowOf(after);
    const auto same = [](const ItemRow* a, const ItemRow* b) {
      return a == nullptr ? b == nullptr : b != nullptr && *a == *b;
    };
    const bool whole = !unreadable.count(id);
    if (whole && (same(seen, old) || same(seen, fresh))) continue;
    auto page = excuses.rowPages.find(id);
    if (page != excuses.rowPages.end() && excuses.tornPages.count(page->second)) continue;
    const auto damagedMemoOf = [&](const ItemRow* version) {
      if (!seen || !version || !HasSmallMemo(*version)) return false;
      ItemRow withMemo = *seen;
      withMemo.Memo = version->Memo;
      return withMemo == *version;
    };
    if (excuses.smallMemos && (damagedMemoOf(old) || damagedMemoOf(fresh))) continue;
    problems += "row " + std::to_string(id) +
                (whole ? " is " + describe(seen) : " has a memo that cannot be read") +
                ", neither as before (" + describe(old) + ") nor as after (" + describe(fresh) +
                "); ";
  }
  return problems;
}

// A table data that records the rollbacks it is told of.
class HarnessTableData : public TestTableData {
 public:
  HarnessTableData(TZDBDatabaseData* data, std::string name, std::vector<int32_t>* calls)
      : TestTableData(data, std::move(name)), calls_(calls) {}
  void RollbackTransaction(int32_t sessionID) override { calls_->push_back(sessionID); }

 private:
  std::vector<int32_t>* calls_;
};

// A table-list record whose first pages (metadata, most updated, locks)
// are firstPage and the two after it.
inline TZDBTableListRecord ListRecord(int32_t tableID, std::string name, int32_t firstPage) {
  return {.TableName = std::move(name),
          .TableID = tableID,
          .MetaDataFirstPage = firstPage,
          .MostUpdatedFirstPage = firstPage + 1,
          .LocksFirstPage = firstPage + 2};
}

// A table-list record's table id and first pages (metadata, most updated,
// locks), to compare in one expectation.
inline std::vector<int32_t> Pages(const TZDBTableListRecord& r) {
  return {r.TableID, r.MetaDataFirstPage, r.MostUpdatedFirstPage, r.LocksFirstPage};
}

// A disk database data that lists table datas a test makes (the disk
// engine's own come with its table layer).
class HarnessDiskData : public TZDBDiskDatabaseData {
 public:
  using TZDBDatabaseData::AddTableData;
};

}  // namespace zdb::test
