// The engine side by side with SQLite 3 on the same workloads and data, in
// one run: for each workload our time, SQLite's time and their ratio, with
// the row counts and checksums of what each engine returned compared, so
// that a ratio is never taken over different work.
//
// Both engines go through their fastest native interface: ours the local
// cursor (record buffers, key searches, ranges, the record filter of the
// dataset layer), SQLite prepared statements. Single user.
//
// Targets: a database file in two durability modes (ours with commit syncs
// on against SQLite's defaults, rollback journal and synchronous FULL; ours
// with syncs off against synchronous OFF and journal_mode OFF), and the
// in-process "MEMORY" database against an SQLite database in memory. A
// target the engine cannot open yet is reported and skipped.
//
//   engine_vs_sqlite [rows [target [repeats [query]]]]
//
// 100,000 rows by default; target 1, 2 or 3 runs only that one of the
// three (synced file, file without syncs, memory), target 4 only the
// section "through SQL" (bench/common/ThroughSql.h: both engines run the
// same SQL text, ours through the query component). The two full reads (W5
// and the key-order read, each a few milliseconds) and the queries through
// SQL run `repeats` times (1 by default) and report their median time,
// which steadies them on a busy machine and gives a profiler enough samples
// of them (the data changes through SQL run once); query (S1 to S6, C1 to
// C4) runs only that one of the workloads through SQL.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/common/ThroughSql.h"
#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace {

using namespace zdb;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------
// The data: ids 1..n inserted in a shuffled order; a 40-character name
// whose order is a permutation of the ids; a currency; a date.

constexpr int32_t kBlobCount = 100;
// 1 MB in bytes, 1,048,576. With kBlobCount at 100, W8 writes about 100 MB through each engine and
// reads it back.
constexpr int32_t kBlobSize = 1 << 20;
constexpr int32_t kRanges = 1000;
// Also the smallest row count main accepts: each range spans this many consecutive name ranks, so
// with fewer rows a range would run past the last name.
constexpr int32_t kRangeRows = 100;

// Both engines get their input from one const Data, built before the first clock starts, so the
// shuffles and random draws are not part of a measured time. The names are built from their ranks
// inside the workloads, at the same cost for both engines.
struct Data {
  int32_t rows = 0;
  std::vector<int32_t> insertOrder;  // ids
  std::vector<int32_t> nameRank;     // by id: the name's position in name order
  std::vector<int32_t> lookups;      // ids
  std::vector<int32_t> rangeStarts;  // name ranks
  std::vector<uint8_t> blob;         // the bytes of BLOB i are blob rotated by i

  explicit Data(int32_t n) : rows(n) {
    // The fixed seed makes the runs repeatable. The members below draw from this one generator in
    // turn, so a draw added or moved changes the data of those after it.
    std::mt19937 random(20261218);
    insertOrder.resize(static_cast<size_t>(n));
    std::iota(insertOrder.begin(), insertOrder.end(), 1);
    std::shuffle(insertOrder.begin(), insertOrder.end(), random);
    // One slot more than there are rows: ids start at 1 and index the vector directly, so slot 0
    // stays unused.
    nameRank.resize(static_cast<size_t>(n) + 1);
    std::vector<int32_t> ranks(static_cast<size_t>(n));
    std::iota(ranks.begin(), ranks.end(), 0);
    std::shuffle(ranks.begin(), ranks.end(), random);
    for (int32_t id = 1; id <= n; ++id)
      nameRank[static_cast<size_t>(id)] = ranks[static_cast<size_t>(id - 1)];
    std::uniform_int_distribution<int32_t> anyId(1, n);
    // Drawn with replacement from 1..n: an id may come up twice and another not at all, but each
    // one exists, so W3 expects n rows found.
    for (int32_t i = 0; i < n; ++i) lookups.push_back(anyId(random));
    // The last start still leaves room for a whole range: with 100,000 rows the starts are
    // 0..99,900, and the range from 99,900 ends at rank 99,999, the last name.
    std::uniform_int_distribution<int32_t> anyStart(0, std::max(0, n - kRangeRows));
    for (int32_t i = 0; i < kRanges; ++i) rangeStarts.push_back(anyStart(random));
    blob.resize(kBlobSize);
    for (auto& b : blob) b = static_cast<uint8_t>(random());
  }

  static std::string NameOfRank(int32_t rank) {
    char text[48];
    // The rank is padded with zeros to eight digits, so that text order equals rank order:
    // 00000009 sorts before 00000010, where 9 would sort after 10. The ranges and the ORDER BY of
    // the SQLite side depend on it.
    std::snprintf(text, sizeof text, "item %08d with a name forty bytes long", rank);
    // The formatted text is 42 characters long; the cut to 40 makes it exactly fill the NAME
    // column. The digits stand near the front, so the cut leaves the names distinct.
    return std::string(text, 40);
  }
  std::string Name(int32_t id) const { return NameOfRank(nameRank[static_cast<size_t>(id)]); }
  // Multiples of a quarter are exact in a double, so both engines must give back the very same
  // value, and price * 4.0 in the checksum is a whole number: id 7 costs 1.75 and adds 7.
  static double Price(int32_t id) { return (id % 100000) * 0.25; }
  static int32_t Day(int32_t id) { return 738000 + id % 3650; }
  // Half the rows have a price above it.
  double Threshold() const { return rows * 0.125; }
  // The 10% updated and the 10% deleted.
  static bool Updated(int32_t id) { return id % 10 == 0; }
  // Shares no id with Updated (remainder 1 against 0), so the changed prices are still there after
  // W7, and the final read in key order checks them too.
  static bool Deleted(int32_t id) { return id % 10 == 1; }
};

// What a workload returned.
struct Outcome {
  // Counted apart from the checksum, and printed with it when the two engines differ.
  int64_t rows = 0;
  uint64_t checksum = 0;
  // For workloads with a defined row order: the old sum is multiplied before each row is added, so
  // the same rows in another order give another checksum. Overflow wraps, as the arithmetic is
  // unsigned.
  void Add(int32_t id, double price, int32_t day) {
    ++rows;
    checksum = checksum * 1000003u + static_cast<uint64_t>(id) * 31u +
               static_cast<uint64_t>(price * 4.0) * 7u + static_cast<uint64_t>(day);
  }
  // For workloads where each engine may return rows in its own order: a plain sum of id products
  // comes out the same in any order. Only the id counts here, not the price or the day.
  void AddUnordered(int32_t id) {
    ++rows;
    checksum += static_cast<uint64_t>(id) * 2654435761u;
  }
  // Compares the row count and the checksum; RunTarget prints "same" or "DIFFERENT" from it.
  bool operator==(const Outcome&) const = default;
};

// Looks at every 64th byte, 16,384 of them for 1 MB, so that hashing adds little to the time of
// W8, in which it is included. The size is added at the end, so that a value of another length
// gives another sum even where the sampled bytes agree.
uint64_t BlobChecksum(const uint8_t* bytes, size_t size) {
  uint64_t sum = 1469598103934665603ull;
  for (size_t i = 0; i < size; i += 64) sum = (sum ^ bytes[i]) * 1099511628211ull;
  return sum + size;
}

// ---------------------------------------------------------------------------
// The two engines behind one set of workloads

class Engine {
 public:
  virtual ~Engine() = default;
  // Starts from an empty database with the row table and the BLOB table ready for use. RunTarget
  // calls it twice on the same object, with Close in between, so an implementation must allow
  // being created again.
  virtual void Create() = 0;
  // W1 and W2: every row; commitEvery 0 = one transaction.
  virtual void Insert(const Data& data, int32_t commitEvery) = 0;
  // The outcomes of both engines must match, so an implementation has to visit the ids in the
  // order of data.lookups and add the same fields for each row found.
  virtual Outcome Lookups(const Data& data) = 0;
  virtual Outcome Ranges(const Data& data) = 0;
  // Has no order to keep: the outcome is built with AddUnordered.
  virtual Outcome FilteredScan(const Data& data) = 0;
  virtual Outcome Updates(const Data& data) = 0;
  // Runs after Updates and before FullScan; like Updates it counts only ids that were really found
  // and changed.
  virtual Outcome Deletes(const Data& data) = 0;
  // Every row in key order.
  virtual Outcome FullScan() = 0;
  // Inserts ids 0 to kBlobCount - 1 into the BLOB table and reads all of them back in one timed
  // step. It can run only once after Create, because the ids would repeat.
  virtual Outcome Blobs(const Data& data) = 0;
  // In bytes, or -1 where there is no file; RunTarget leaves out the size line for a negative
  // value.
  virtual int64_t FileSize() = 0;
  // Removes the data as well, so file sizes must be taken before it. RunTarget calls it and the
  // destructor calls it again, so a second call must do no harm.
  virtual void Close() = 0;
};

// ---- ours ----

class Ours : public Engine {
 public:
  // file empty: the "MEMORY" database.
  Ours(std::string file, bool syncs) : file_(std::move(file)), syncs_(syncs) {}
  // In a destructor the call resolves to this class's own Close, which finds nothing left to do
  // when RunTarget has closed already.
  ~Ours() override { Close(); }

  void Create() override {
    if (file_.empty()) {
      session_.DatabaseName = "MEMORY";
    } else {
      // A file left by an earlier run would bring its tables along; remove simply returns false
      // when there is none.
      std::filesystem::remove(file_);
      session_.DatabaseName = "bench";
      session_.DatabaseFileName = file_;
      session_.PageSize = 4096;
      session_.CreateDatabase();
    }
    session_.SetConnected(true);
    // The cast gives null for a database that is not on disk, which has no commit syncs to set.
    if (auto* disk = dynamic_cast<TZDBDiskDatabaseData*>(session_.DatabaseData())) {
      disk->SetCommitSyncs(syncs_);
    }
    TZDBFieldDefs fields;
    // The order of these calls fixes the field numbers used everywhere below: 0 ID, 1 NAME, 2
    // PRICE, 3 DAY.
    Field(fields, "ID", dtInteger, 0);
    Field(fields, "NAME", dtString, 40);
    Field(fields, "PRICE", dtCurrency, 0);
    Field(fields, "DAY", dtDate, 0);
    TZDBIndexDefs indexes;
    Index(indexes, "PK", "ID", true);
    Index(indexes, "ByName", "NAME", false);
    TZDBConstraintDefs constraints;
    MakeTable("T", fields, indexes, constraints);
    TZDBFieldDefs blobFields;
    Field(blobFields, "ID", dtInteger, 0);
    TZDBFieldDef* value = Field(blobFields, "DATA", dtBlob, 0);
    // Blocks of 64 KB; a BLOB of this benchmark is sixteen times that size.
    value->BlockSize = 1 << 16;
    value->CompressionAlgorithm = 0;
    TZDBIndexDefs blobIndexes;
    MakeTable("B", blobFields, blobIndexes, constraints);
    // Opened once here and kept open until Close, so the workloads do not pay for opening a table.
    rows_.Open(session_, "T");
    blobs_.Open(session_, "B");
  }

  void Insert(const Data& data, int32_t commitEvery) override {
    TZDBLocalCursor& c = *rows_.cursor;
    // There is an open transaction at every moment of the loop: each commit inside it is followed
    // at once by a new start, and the commit after the loop ends the last one.
    session_.StartTransaction();
    int32_t inBatch = 0;
    for (const int32_t id : data.insertOrder) {
      // The one record buffer is used again for each row, so it is reset before the fields are
      // set.
      c.InitRecordBuffer(c.RecordBuffer(), false);
      const std::string name = data.Name(id);
      const double price = Data::Price(id);
      const int32_t day = Data::Day(id);
      c.SetFieldData(0, &id, c.RecordBuffer());
      c.SetFieldData(1, name.c_str(), c.RecordBuffer());
      c.SetFieldData(2, &price, c.RecordBuffer());
      c.SetFieldData(3, &day, c.RecordBuffer());
      // True posts a new record, false (in Updates) a changed one. A refusal shows in ResultCode,
      // so it is turned into an exception here rather than letting the run go on with fewer rows.
      c.PostRecord(true);
      if (c.ResultCode() != rcOK) throw std::runtime_error("insert refused");
      // With commitEvery 0 the first test fails and nothing is counted, which leaves one
      // transaction for all rows. With 1,000 and 100,000 rows there are 100 commits here and a
      // last one, with no rows in it, after the loop.
      if (commitEvery > 0 && ++inBatch == commitEvery) {
        session_.Commit(syncs_);
        session_.StartTransaction();
        inBatch = 0;
      }
    }
    session_.Commit(syncs_);
  }

  Outcome Lookups(const Data& data) override {
    TZDBLocalCursor& c = *rows_.cursor;
    // Seek sets field 0 in its key, so the index on ID must be the active one before it is called;
    // Updates and Deletes do the same.
    c.SetIndexName("PK");
    Outcome out;
    for (const int32_t id : data.lookups) {
      if (!Seek(id)) continue;
      Read(c, out);
    }
    return out;
  }

  Outcome Ranges(const Data& data) override {
    TZDBLocalCursor& c = *rows_.cursor;
    c.SetIndexName("ByName");
    std::vector<uint8_t> low(static_cast<size_t>(c.Layout().KeyBufferSize));
    std::vector<uint8_t> high(static_cast<size_t>(c.Layout().KeyBufferSize));
    Outcome out;
    for (const int32_t start : data.rangeStarts) {
      NameKey(low.data(), Data::NameOfRank(start));
      // Both ends belong to the range: start 500 gives the names of ranks 500 to 599, which are
      // 100 rows, the same as BETWEEN in the SQLite version.
      NameKey(high.data(), Data::NameOfRank(start + kRangeRows - 1));
      c.SetRange(low.data(), high.data(), 1, 1, false, false);
      c.First();
      while (c.GetRecord(grmNext) == grrFound) Read(c, out);
    }
    // The workloads share this cursor, so a range left on it would still be there when the next
    // one begins.
    c.CancelRange();
    return out;
  }

  Outcome FilteredScan(const Data& data) override {
    TZDBLocalCursor& c = *rows_.cursor;
    c.SetIndexName("");
    const int32_t priceOffset = c.FieldDefs().GetFieldDef(2)->MemoryOffset;
    // The filter is a plain function with a pointer to its data, as a lambda without captures; the
    // offset and the threshold travel in this struct.
    struct Filter {
      int32_t offset;
      double threshold;
    } filter{priceOffset, data.Threshold()};
    c.SetRecordFilter({[](void* f, const uint8_t* buffer) {
                         double price;
                         // The field lies at a byte offset in the record that need not be aligned
                         // for a double, so it is copied out and not read through a cast pointer.
                         std::memcpy(&price, buffer + static_cast<Filter*>(f)->offset, 8);
                         return !GetBufferBit(2, buffer) &&
                                price > static_cast<Filter*>(f)->threshold;
                       },
                       &filter});
    Outcome out;
    c.First();
    while (c.GetRecord(grmNext) == grrFound) ReadUnordered(c, out);
    // The cursor holds a pointer to the local variable filter, so the filter has to be taken off
    // before this method returns.
    c.SetRecordFilter({});
    return out;
  }

  Outcome Updates(const Data& data) override {
    TZDBLocalCursor& c = *rows_.cursor;
    c.SetIndexName("PK");
    Outcome out;
    for (int32_t id = 1; id <= data.rows; ++id) {
      if (!Data::Updated(id) || !Seek(id)) continue;
      // Keeps the record as it was found in the buffer that Table::Open registered as the cursor's
      // old record. It must be copied before SetFieldData changes the current one.
      std::memcpy(rows_.old.data(), c.RecordBuffer(), rows_.old.size());
      double price;
      c.GetFieldData(2, &price, c.RecordBuffer());
      // Shifts price * 4 by 4 in the later checksum of FullScan, so a lost update shows there,
      // although the outcome of this workload holds ids only.
      price += 1;
      c.SetFieldData(2, &price, c.RecordBuffer());
      c.EditRecord();
      c.PostRecord(false);
      if (c.ResultCode() != rcOK) throw std::runtime_error("update refused");
      out.AddUnordered(id);
    }
    return out;
  }

  Outcome Deletes(const Data& data) override {
    TZDBLocalCursor& c = *rows_.cursor;
    c.SetIndexName("PK");
    Outcome out;
    // The ids are walked in ascending order while the table was filled in shuffled order. With
    // 100,000 rows, 1, 11, 21 up to 99,991 go, and 90,000 rows stay.
    for (int32_t id = 1; id <= data.rows; ++id) {
      if (!Data::Deleted(id) || !Seek(id)) continue;
      c.DeleteRecord();
      if (c.ResultCode() != rcOK) throw std::runtime_error("delete refused");
      out.AddUnordered(id);
    }
    return out;
  }

  Outcome FullScan() override {
    TZDBLocalCursor& c = *rows_.cursor;
    c.SetIndexName("PK");
    Outcome out;
    c.First();
    while (c.GetRecord(grmNext) == grrFound) Read(c, out);
    return out;
  }

  Outcome Blobs(const Data& data) override {
    TZDBLocalCursor& c = *blobs_.cursor;
    Outcome out;
    std::vector<uint8_t> value(kBlobSize);
    // No transaction is opened around the loop, nor in the SQLite version, so each BLOB is a
    // change of its own.
    for (int32_t i = 0; i < kBlobCount; ++i) {
      c.InitRecordBuffer(c.RecordBuffer(), false);
      c.SetFieldData(0, &i, c.RecordBuffer());
      TZDBLocalBLOBStream* stream = c.OpenBLOB(1, bmWrite, TZDBRecordState::Inserting);
      // BLOB i starts with byte i of data.blob and ends with the i bytes before it. This gives a
      // hundred different values without keeping 100 MB in memory. The SQLite version pays for the
      // same copy.
      std::rotate_copy(data.blob.begin(), data.blob.begin() + i, data.blob.end(), value.begin());
      stream->WriteBuffer(value.data(), kBlobSize);
      stream->Modified = true;
      // The stream is closed before the record that owns the BLOB is posted.
      c.CloseBLOB(1);
      c.PostRecord(true);
      if (c.ResultCode() != rcOK) throw std::runtime_error("BLOB insert refused");
    }
    // Durable before the read-back where the commits are synced; without
    // syncs SQLite's side never syncs either.
    if (syncs_) session_.FlushBuffers();
    c.First();
    while (c.GetRecord(grmNext) == grrFound) {
      TZDBLocalBLOBStream* stream = c.OpenBLOB(1, bmRead, TZDBRecordState::Browsing);
      const auto size = static_cast<int32_t>(stream->Size());
      // Takes the size the engine reports and not kBlobSize, so that a value that came back
      // shorter or longer changes the checksum.
      value.resize(static_cast<size_t>(size));
      stream->ReadBuffer(value.data(), size);
      c.CloseBLOB(1);
      ++out.rows;
      // The sums are added up, so the order in which the BLOBs are read has no effect on the
      // result.
      out.checksum += BlobChecksum(value.data(), value.size());
    }
    return out;
  }

  int64_t FileSize() override {
    if (file_.empty()) return -1;
    // Brings what is still in buffers into the file before its size is read.
    session_.FlushBuffers();
    return static_cast<int64_t>(std::filesystem::file_size(file_));
  }

  void Close() override {
    // The order matters: first the cursors, then the tables of a MEMORY database, then the
    // session, and the file last, when nothing holds it open.
    rows_.Close();
    blobs_.Close();
    if (session_.IsConnected()) {
      for (const char* name : {"T", "B"}) {
        TZDBLocalCursor drop;
        drop.SetSession(&session_);
        drop.SetTableName(name);
        // A MEMORY database has no file whose removal would take the tables along, so they are
        // dropped by name and the next Create can make them again. TableExists covers a Create
        // that stopped halfway.
        if (file_.empty() && session_.TableExists(name)) drop.DeleteTable();
      }
      session_.SetConnected(false);
    }
    if (!file_.empty()) std::filesystem::remove(file_);
  }

 private:
  struct Table {
    // The cursor works on the record buffers through raw pointers to the vectors below, so these
    // must not be resized while it is open.
    std::unique_ptr<TZDBLocalCursor> cursor;
    std::vector<uint8_t> buffer;
    std::vector<uint8_t> old;
    std::vector<uint8_t> key;
    void Open(TZDBLocalSession& session, const std::string& name) {
      cursor = std::make_unique<TZDBLocalCursor>();
      cursor->SetSession(&session);
      cursor->SetTableName(name);
      cursor->OpenTable(nullptr, nullptr, nullptr);
      cursor->InitFieldDefs();
      // The size comes from the layout of the opened table, so the buffers can only be made after
      // OpenTable and InitFieldDefs.
      buffer.assign(static_cast<size_t>(cursor->Layout().RecordBufferSize), 0);
      old.assign(buffer.size(), 0);
      key.assign(buffer.size(), 0);
      cursor->SetRecordBuffer(buffer.data());
      cursor->SetOldRecordBuffer(old.data());
    }
    void Close() {
      // A table that was never opened, or is closed already, has no cursor and is passed over.
      if (cursor) cursor->CloseTable();
      cursor.reset();
    }
  };

  static TZDBFieldDef* Field(TZDBFieldDefs& fields, const char* name, TZDBSQLDataType type,
                             int32_t size) {
    // The list keeps the definition; the pointer returned is only for further settings, as the
    // BLOB column needs, and is not for the caller to delete.
    TZDBFieldDef* def = fields.AddFieldDef();
    def->Name = name;
    def->SetDataType(type, size);
    return def;
  }
  static void Index(TZDBIndexDefs& indexes, const char* name, const char* field, bool unique) {
    auto def = std::make_unique<TZDBIndexDef>();
    def->Name = name;
    def->SetColumns({field}, {""}, {""});
    def->Unique = unique ? 1 : 0;
    indexes.AddDef(std::move(def));
  }
  void MakeTable(const std::string& name, TZDBFieldDefs& fields, TZDBIndexDefs& indexes,
                 TZDBConstraintDefs& constraints) {
    // A short-lived cursor just for creating the table; Create opens the tables with their own
    // cursors afterwards.
    TZDBLocalCursor cursor;
    cursor.SetSession(&session_);
    cursor.SetTableName(name);
    cursor.CreateTable(fields, indexes, constraints);
  }
  bool Seek(int32_t id) {
    TZDBLocalCursor& c = *rows_.cursor;
    c.InitKeyBuffer(rows_.key.data());
    c.SetFieldData(0, &id, rows_.key.data());
    c.SetSearchKey(rows_.key.data(), 1);
    // Finding the key only positions the cursor; GetRecord then loads the row into the record
    // buffer, where Read, Updates and Deletes expect it. False means there is no such row, and
    // callers skip the id.
    if (!c.FindKey(skEqual) || c.GetRecord(grmCurrent) != grrFound) return false;
    // The record id behind the data, as the dataset layer keeps it.
    c.CurrentRecordID().Encode(c.RecordBuffer() + c.Layout().RecordIDOffset);
    return true;
  }
  void NameKey(uint8_t* key, const std::string& name) {
    // The key must have room for the cursor's KeyBufferSize; Ranges allocates both of its keys
    // with that size.
    TZDBLocalCursor& c = *rows_.cursor;
    c.InitKeyBuffer(key);
    c.SetFieldData(1, name.c_str(), key);
    c.PadStringFields(key);
  }
  static void Read(TZDBLocalCursor& c, Outcome& out) {
    int32_t id = 0;
    int32_t day = 0;
    double price = 0;
    // Takes the same three fields, in the same order, as the SELECT lists of the SQLite side. The
    // name is left out on both sides.
    c.GetFieldData(0, &id, c.RecordBuffer());
    c.GetFieldData(2, &price, c.RecordBuffer());
    c.GetFieldData(3, &day, c.RecordBuffer());
    out.Add(id, price, day);
  }
  static void ReadUnordered(TZDBLocalCursor& c, Outcome& out) {
    int32_t id = 0;
    c.GetFieldData(0, &id, c.RecordBuffer());
    out.AddUnordered(id);
  }

  std::string file_;
  bool syncs_;
  // Declared before the tables, and so destroyed after them: their cursors refer to this session.
  TZDBLocalSession session_;
  Table rows_;
  Table blobs_;
};

// ---- SQLite ----

class Lite : public Engine {
 public:
  // file empty: a database in memory. durable: the defaults (rollback
  // journal, synchronous FULL); else synchronous OFF and journal_mode OFF.
  Lite(std::string file, bool durable) : file_(std::move(file)), durable_(durable) {}
  ~Lite() override { Close(); }

  void Create() override {
    if (!file_.empty()) {
      std::filesystem::remove(file_);
      // SQLite would take a journal left beside the database by a broken run for unfinished work
      // and try to roll it back into the new file.
      std::filesystem::remove(file_ + "-journal");
    }
    // On failure SQLite usually still hands out a handle, which Check needs for the message and
    // Close releases.
    Check(sqlite3_open(file_.empty() ? ":memory:" : file_.c_str(), &db_));
    if (!file_.empty()) {
      Exec(durable_ ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
      Exec(durable_ ? "PRAGMA journal_mode=DELETE" : "PRAGMA journal_mode=OFF");
    }
    // An INTEGER PRIMARY KEY is SQLite's own row number, so the key needs no separate index; on
    // our side it is the index PK.
    Exec("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT NOT NULL, price REAL, day INTEGER)");
    Exec("CREATE INDEX t_name ON t(name)");
    Exec("CREATE TABLE b(id INTEGER PRIMARY KEY, data BLOB)");
  }

  void Insert(const Data& data, int32_t commitEvery) override {
    sqlite3_stmt* s = Prepare("INSERT INTO t VALUES(?,?,?,?)");
    Exec("BEGIN");
    int32_t inBatch = 0;
    for (const int32_t id : data.insertOrder) {
      const std::string name = data.Name(id);
      sqlite3_bind_int(s, 1, id);
      // SQLITE_STATIC makes SQLite keep the pointer without copying. That holds because name lives
      // until Done has run the statement, and the next row binds a new one before the next step.
      sqlite3_bind_text(s, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
      sqlite3_bind_double(s, 3, Data::Price(id));
      sqlite3_bind_int(s, 4, Data::Day(id));
      Done(s);
      if (commitEvery > 0 && ++inBatch == commitEvery) {
        Exec("COMMIT");
        Exec("BEGIN");
        inBatch = 0;
      }
    }
    Exec("COMMIT");
    sqlite3_finalize(s);
  }

  Outcome Lookups(const Data& data) override {
    sqlite3_stmt* s = Prepare("SELECT id, price, day FROM t WHERE id=?");
    Outcome out;
    for (const int32_t id : data.lookups) {
      sqlite3_bind_int(s, 1, id);
      while (sqlite3_step(s) == SQLITE_ROW) Read(s, out);
      // A statement must be reset before new values can be bound to it.
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return out;
  }

  Outcome Ranges(const Data& data) override {
    sqlite3_stmt* s =
        Prepare("SELECT id, price, day FROM t WHERE name BETWEEN ? AND ? ORDER BY name");
    Outcome out;
    for (const int32_t start : data.rangeStarts) {
      const std::string low = Data::NameOfRank(start);
      const std::string high = Data::NameOfRank(start + kRangeRows - 1);
      // SQLITE_TRANSIENT has SQLite copy the text, so the binding does not depend on how long the
      // local strings live.
      sqlite3_bind_text(s, 1, low.data(), static_cast<int>(low.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(s, 2, high.data(), static_cast<int>(high.size()), SQLITE_TRANSIENT);
      while (sqlite3_step(s) == SQLITE_ROW) Read(s, out);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    return out;
  }

  Outcome FilteredScan(const Data& data) override {
    sqlite3_stmt* s = Prepare("SELECT id FROM t WHERE price > ?");
    sqlite3_bind_double(s, 1, data.Threshold());
    Outcome out;
    while (sqlite3_step(s) == SQLITE_ROW) out.AddUnordered(sqlite3_column_int(s, 0));
    sqlite3_finalize(s);
    return out;
  }

  Outcome Updates(const Data& data) override {
    // Run outside BEGIN and COMMIT, so SQLite commits each statement by itself: 10,000 commits
    // with 100,000 rows. How durable a commit is therefore weighs heavily in W6 and W7.
    sqlite3_stmt* s = Prepare("UPDATE t SET price=price+1 WHERE id=?");
    Outcome out;
    for (int32_t id = 1; id <= data.rows; ++id) {
      if (!Data::Updated(id)) continue;
      sqlite3_bind_int(s, 1, id);
      Done(s);
      // An id that does not exist is no error in SQL, it just changes no row. Counting only real
      // changes matches our side, where Seek returns false for it.
      if (sqlite3_changes(db_) == 1) out.AddUnordered(id);
    }
    sqlite3_finalize(s);
    return out;
  }

  Outcome Deletes(const Data& data) override {
    sqlite3_stmt* s = Prepare("DELETE FROM t WHERE id=?");
    Outcome out;
    for (int32_t id = 1; id <= data.rows; ++id) {
      if (!Data::Deleted(id)) continue;
      sqlite3_bind_int(s, 1, id);
      Done(s);
      if (sqlite3_changes(db_) == 1) out.AddUnordered(id);
    }
    sqlite3_finalize(s);
    return out;
  }

  Outcome FullScan() override {
    sqlite3_stmt* s = Prepare("SELECT id, price, day FROM t ORDER BY id");
    Outcome out;
    while (sqlite3_step(s) == SQLITE_ROW) Read(s, out);
    sqlite3_finalize(s);
    return out;
  }

  Outcome Blobs(const Data& data) override {
    sqlite3_stmt* insert = Prepare("INSERT INTO b VALUES(?,?)");
    std::vector<uint8_t> value(kBlobSize);
    for (int32_t i = 0; i < kBlobCount; ++i) {
      std::rotate_copy(data.blob.begin(), data.blob.begin() + i, data.blob.end(), value.begin());
      sqlite3_bind_int(insert, 1, i);
      // value is filled anew only after Done has stepped and reset the statement, so SQLite needs
      // no copy of the megabyte.
      sqlite3_bind_blob(insert, 2, value.data(), kBlobSize, SQLITE_STATIC);
      Done(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_stmt* select = Prepare("SELECT data FROM b ORDER BY id");
    Outcome out;
    while (sqlite3_step(select) == SQLITE_ROW) {
      // The pointer belongs to SQLite and is valid only until the next step, so the checksum is
      // taken at once, without a copy.
      const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(select, 0));
      const auto size = static_cast<size_t>(sqlite3_column_bytes(select, 0));
      ++out.rows;
      out.checksum += BlobChecksum(bytes, size);
    }
    sqlite3_finalize(select);
    return out;
  }

  int64_t FileSize() override {
    if (file_.empty()) return -1;
    return static_cast<int64_t>(std::filesystem::file_size(file_));
  }

  void Close() override {
    // SQLite refuses to close a connection that still has statements, which is why each workload
    // finalizes its own before it returns.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    if (!file_.empty()) {
      std::filesystem::remove(file_);
      std::filesystem::remove(file_ + "-journal");
    }
  }

 private:
  void Check(int rc) {
    // SQLITE_ROW and SQLITE_DONE are the normal answers of a step, which Done passes through here
    // as well. The message text belongs to the latest call on the connection, so it is read right
    // away.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
      throw std::runtime_error(std::string("sqlite: ") + (db_ ? sqlite3_errmsg(db_) : "open"));
    }
  }
  void Exec(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    // The -1 tells SQLite to read the text up to its closing zero. The caller owns the statement
    // and has to finalize it.
    Check(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr));
    return s;
  }
  void Done(sqlite3_stmt* s) {
    Check(sqlite3_step(s));
    // Makes the statement ready for the next row. The bound values survive a reset, and the
    // callers bind all of them again.
    sqlite3_reset(s);
  }
  static void Read(sqlite3_stmt* s, Outcome& out) {
    // Columns are counted from 0, while the parameters of the bind calls are counted from 1.
    out.Add(sqlite3_column_int(s, 0), sqlite3_column_double(s, 1), sqlite3_column_int(s, 2));
  }

  std::string file_;
  bool durable_;
  sqlite3* db_ = nullptr;
};

// ---------------------------------------------------------------------------
// The run

struct Row {
  const char* name = "";
  // Milliseconds, or bytes when sizes is set.
  double ours = 0;
  double lite = 0;
  Outcome oursOut;
  Outcome liteOut;
  bool sizes = false;
};

// Milliseconds of one call, on a clock that never goes backwards. What f returns is dropped, so
// the callers store their outcome from inside it.
template <class F>
double Timed(F&& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median time of `repeats` runs of a workload that only reads.
double MedianTime(int32_t repeats, const std::function<void()>& work) {
  std::vector<double> times;
  for (int32_t i = 0; i < repeats; ++i) times.push_back(Timed(work));
  std::sort(times.begin(), times.end());
  // With an even number of runs this is the upper of the two middle ones: of 1, 2, 3 and 9 ms it
  // takes 3. At least one run is required, which main ensures for repeats.
  return times[times.size() / 2];
}

bool RunTarget(const char* title, Engine& ours, Engine& lite, const Data& data, int32_t repeats) {
  std::vector<Row> rows;
  // Runs a workload once for each engine, ours first. It serves those that change data and so
  // cannot be repeated on the same tables.
  const auto both = [&](const char* name, const std::function<Outcome(Engine&)>& work) {
    Row row;
    row.name = name;
    row.ours = Timed([&] { row.oursOut = work(ours); });
    row.lite = Timed([&] { row.liteOut = work(lite); });
    rows.push_back(row);
  };
  const auto reading = [&](const char* name, const std::function<Outcome(Engine&)>& work) {
    Row row;
    row.name = name;
    // Each repeat overwrites the outcome, so the one compared is that of the last run.
    row.ours = MedianTime(repeats, [&] { row.oursOut = work(ours); });
    row.lite = MedianTime(repeats, [&] { row.liteOut = work(lite); });
    rows.push_back(row);
  };
  ours.Create();
  lite.Create();
  // An insert returns no rows to compare, so the outcome is simply the number asked for, and a
  // refused row ends the target with an exception. What was stored is checked by the reads that
  // follow W2.
  both("W1 insert, one transaction", [&](Engine& e) {
    e.Insert(data, 0);
    return Outcome{data.rows, 0};
  });
  Row size;
  size.name = "file size after W1 (bytes)";
  size.sizes = true;
  // Has to be taken before the Close below, which deletes both files.
  size.ours = static_cast<double>(ours.FileSize());
  size.lite = static_cast<double>(lite.FileSize());
  // W2 fills new tables; the workloads after it run on them.
  ours.Close();
  lite.Close();
  ours.Create();
  lite.Create();
  both("W2 insert, commit per 1,000", [&](Engine& e) {
    e.Insert(data, 1000);
    return Outcome{data.rows, 0};
  });
  both("W3 point look-ups by key", [&](Engine& e) { return e.Lookups(data); });
  both("W4 range scans on the text index", [&](Engine& e) { return e.Ranges(data); });
  // Placed before W6 because the updates raise prices, and the threshold is meant for the prices
  // as inserted.
  reading("W5 full scan, filter on a plain column",
          [&](Engine& e) { return e.FilteredScan(data); });
  both("W6 update 10% by key", [&](Engine& e) { return e.Updates(data); });
  both("W7 delete 10% by key", [&](Engine& e) { return e.Deletes(data); });
  reading("   rows left, in key order", [&](Engine& e) { return e.FullScan(); });
  both("W8 100 BLOBs of 1 MB, write and read", [&](Engine& e) { return e.Blobs(data); });
  // Puts the size on the second line of the table, directly below W1. A row added before W1 would
  // need this position changed.
  rows.insert(rows.begin() + 1, size);
  ours.Close();
  lite.Close();

  bool same = true;
  std::printf("\n%s (%d rows)\n", title, data.rows);
  std::printf("%-42s %12s %12s %7s %9s  %s\n", "workload", "ours (ms)", "SQLite (ms)", "ratio",
              "rows", "results");
  for (const Row& r : rows) {
    if (r.sizes) {
      if (r.ours < 0) continue;
      // As with the times, a ratio above 1 means that ours is the larger number.
      std::printf("%-42s %12.0f %12.0f %7.2f\n", r.name, r.ours, r.lite, r.ours / r.lite);
      continue;
    }
    const bool match = r.oursOut == r.liteOut;
    // One mismatch makes the whole target fail, but the remaining lines are still printed.
    same = same && match;
    std::printf("%-42s %12.1f %12.1f %7.2f %9" PRId64 "  %s\n", r.name, r.ours, r.lite,
                r.ours / r.lite, r.oursOut.rows, match ? "same" : "DIFFERENT");
    if (!match) {
      std::printf("    ours %" PRId64 " rows, %016" PRIx64 "; SQLite %" PRId64 " rows, %016" PRIx64
                  "\n",
                  r.oursOut.rows, r.oursOut.checksum, r.liteOut.rows, r.liteOut.checksum);
    }
  }
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number gives 0 from atoi and so ends up at the minimum of 100 rows.
  const int32_t rowCount = argc > 1 ? std::max(kRangeRows, std::atoi(argv[1])) : 100000;
  zdb::EngineStartup();
  bool same = true;
  {
    // The inner block ends the life of the data and of both engines' objects before EngineShutdown
    // is called.
    const Data data(rowCount);
    const std::string folder = std::filesystem::temp_directory_path().string();
    struct Target {
      const char* title;
      std::string oursFile;
      bool oursSyncs;
      std::string liteFile;
      bool liteDurable;
    };
    const Target targets[] = {
        {"database file, commits synced / SQLite defaults (rollback journal, synchronous FULL)",
         folder + "/zdb-bench.dbo", true, folder + "/zdb-bench.sqlite", true},
        {"database file, syncs off / SQLite synchronous OFF, journal_mode OFF",
         folder + "/zdb-bench.dbo", false, folder + "/zdb-bench.sqlite", false},
        {"in memory: the MEMORY database / SQLite :memory:", "", false, "", false},
    };
    const int32_t only = argc > 2 ? std::atoi(argv[2]) : 0;
    const int32_t repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    int32_t number = 0;
    // The first two targets use the same file names. They can, because they run one after the
    // other and Close removes the files.
    for (const Target& t : targets) {
      // The number is raised before it is compared, so targets count from 1, and skipped ones
      // count too. With 4 no target matches and only the section through SQL runs.
      if (++number != only && only != 0) continue;
      Ours ours(t.oursFile, t.oursSyncs);
      Lite lite(t.liteFile, t.liteDurable);
      try {
        // The call stands before && same, so a target still runs after an earlier one found a
        // difference.
        same = RunTarget(t.title, ours, lite, data, repeats) && same;
      } catch (const std::exception& e) {
        // A target that could not run is only reported and leaves same as it was; the section
        // through SQL below sets it to false in that case.
        std::printf("\n%s: not run: %s\n", t.title, e.what());
      }
    }
    if (only == 0 || only == 4) {
      try {
        same = bench::RunThroughSql(rowCount, repeats, argc > 4 ? argv[4] : "") && same;
      } catch (const std::exception& e) {
        std::printf("\nthrough SQL: not run: %s\n", e.what());
        same = false;
      }
    }
  }
  zdb::EngineShutdown();
  // The exit code lets a script see a difference without reading the table.
  return same ? 0 : 1;
}
