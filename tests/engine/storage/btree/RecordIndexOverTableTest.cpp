// The B-tree record index kept by a real table: the model tests' schemas
// (duplicates and NULLs, cut, case-insensitive and descending text, wide
// text, large integers) on a memory table whose inserts, updates and
// deletes maintain the index themselves; an index created over a table
// with holes; and a cursor stepping on from a record that another cursor
// deleted or moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBMemoryEngine.h"
#include "engine/storage/table/ZDBProcessDatabaseData.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/TableTestSupport.h"
#include "tests/engine/storage/btree/BTreeTestSupport.h"

namespace zdb::test {
namespace {

// A memory table of a model schema with one cursor on it, and the model:
// the values of each record by slot.
class ModelTable {
  // The database outlives the cursor on its table.
  MemoryTable model_;
  TZDBProcessDatabaseData db_{TZDBTableKind::Memory};
  TestSession session_;

 public:
  ModelTable(const std::vector<FieldSpec>& fields, const std::vector<ColumnSpec>& columns)
      : model_(fields) {
    session_.SetSessionID(0);
    cursor.SetSession(&session_);
    cursor.SetTableName("R");
    TZDBFieldDefs fieldDefs;
    fieldDefs.Assign(model_.Fields);
    TZDBIndexDefs indexDefs;
    indexDefs.AddDef(MakeIndex(columns));
    TZDBConstraintDefs constraintDefs;
    table = db_.GetTableData(cursor);
    table->CreateTable(&cursor, fieldDefs, indexDefs, constraintDefs);
    cursor.Attach(*table);
    // Record buffers of the model are those of the table.
    for (int32_t i = 0; i < model_.Fields.GetCount(); ++i) {
      EXPECT_EQ(cursor.FieldDefs().GetFieldDef(i)->MemoryOffset,
                model_.Fields.GetFieldDef(i)->MemoryOffset);
    }
    AddOrder("idx", columns);
  }

  void Insert(const Record& values) {
    Load(values);
    ASSERT_TRUE(cursor.Insert());
    rows_[cursor.CurrentRecordID().PageNo] = values;
  }
  void Update(int32_t slot, const Record& values) {
    Position(slot);
    std::vector<uint8_t> old(cursor.RecordBuffer(),
                             cursor.RecordBuffer() + cursor.Layout().RecordBufferSize);
    cursor.SetOldRecordBuffer(old.data());
    Load(values);
    ASSERT_TRUE(cursor.Update());
    cursor.SetOldRecordBuffer(nullptr);
    rows_[slot] = values;
  }
  void Delete(int32_t slot) {
    Position(slot);
    ASSERT_TRUE(cursor.Delete());
    rows_.erase(slot);
  }
  // Another index over the records there are.
  void CreateIndex(const std::string& name, const std::vector<ColumnSpec>& columns) {
    std::unique_ptr<TZDBIndexDef> def = MakeIndex(columns);
    def->Name = name;
    table->CreateIndex(*def, &cursor);
    AddOrder(name, columns);
  }

  // Every index holds the model: stepped both ways through the table data,
  // and the record numbers of sampled records both ways.
  void Verify() {
    for (const auto& [name, oracle] : orders_) {
      SCOPED_TRACE(name);
      cursor.UseIndex(name);
      std::vector<int32_t> expected;
      for (const auto& [slot, values] : rows_) expected.push_back(slot);
      std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
        return oracle.Compare(rows_.at(a), rows_.at(b)) < 0;
      });
      ASSERT_EQ(Walk(true), expected);
      std::reverse(expected.begin(), expected.end());
      ASSERT_EQ(Walk(false), expected);
      std::reverse(expected.begin(), expected.end());
      for (size_t k = 0; k < expected.size(); k += 5) {
        const auto recNo = static_cast<int64_t>(k) + 1;
        cursor.SetRecNo(recNo);
        ASSERT_EQ(cursor.CurrentRecordID().PageNo, expected[k]) << "number " << recNo;
        Position(expected[k]);
        ASSERT_EQ(cursor.GetRecNo(), recNo);
      }
    }
    cursor.UseIndex("");
  }

  const std::map<int32_t, Record>& Rows() const { return rows_; }

  TableCursor cursor;
  TZDBTableData* table = nullptr;

 private:
  void AddOrder(const std::string& name, const std::vector<ColumnSpec>& columns) {
    orders_.emplace_back(name, Oracle(model_, columns));
  }
  void Load(const Record& values) {
    const std::vector<uint8_t> buffer = model_.Buffer(values);
    cursor.InitRecordBuffer(cursor.RecordBuffer(), false);
    std::copy(buffer.begin(), buffer.end(), cursor.RecordBuffer());
  }
  void Position(int32_t slot) {
    cursor.RestorePosition({false, false, {slot, 0}});
    ASSERT_EQ(cursor.GetRecord(grmCurrent), grrFound);
  }
  std::vector<int32_t> Walk(bool forward) {
    std::vector<int32_t> slots;
    if (forward) {
      cursor.First();
    } else {
      cursor.Last();
    }
    WalkBound bound;
    while (cursor.GetRecord(forward ? grmNext : grmPrior) == grrFound) {
      bound.Step();
      slots.push_back(cursor.CurrentRecordID().PageNo);
    }
    return slots;
  }

  std::map<int32_t, Record> rows_;
  std::vector<std::pair<std::string, Oracle>> orders_;
};

// The columns of a case with every direction turned round.
std::vector<ColumnSpec> Reversed(std::vector<ColumnSpec> columns) {
  for (ColumnSpec& c : columns) c.Descending = !c.Descending;
  return columns;
}

TEST(RecordIndexOverATable, ModelSchemasThroughInsertsUpdatesAndDeletes) {
  for (const RandomCase& c : RandomCases()) {
    SCOPED_TRACE(c.name);
    ModelTable t(c.fields, c.columns);
    std::mt19937 rng(77);
    for (int batch = 0; batch < 30; ++batch) {
      SCOPED_TRACE(batch);
      // Grow for most of the run, then shrink.
      const int growPercent = batch < 22 ? 60 : 15;
      for (int op = 0; op < 40; ++op) {
        const int dice = static_cast<int>(rng() % 100);
        const auto& rows = t.Rows();
        auto any = [&] {
          auto it = rows.begin();
          std::advance(it, rng() % rows.size());
          return it->first;
        };
        if (rows.empty() || dice < growPercent) {
          ASSERT_NO_FATAL_FAILURE(t.Insert(c.generate(rng)));
        } else if (dice < growPercent + (100 - growPercent) / 2) {
          ASSERT_NO_FATAL_FAILURE(t.Delete(any()));
        } else {
          const int32_t slot = any();
          ASSERT_NO_FATAL_FAILURE(t.Update(slot, c.generate(rng)));
        }
      }
      // Halfway, an index made over the records there are (with holes).
      if (batch == 12) t.CreateIndex("reversed", Reversed(c.columns));
      ASSERT_NO_FATAL_FAILURE(t.Verify());
    }
  }
}

// A cursor whose record another cursor deleted steps to that record's
// neighbours in the index; one whose record moved steps on from where it
// now stands.
TEST(RecordIndexOverATable, SteppingOnFromARecordAnotherCursorChanged) {
  TZDBProcessDatabaseData db{TZDBTableKind::Memory};
  TestSession session;
  session.SetSessionID(0);
  TableCursor cursor;
  cursor.SetSession(&session);
  TZDBTableData& table = CreateIntTable(db, cursor, "T", {"ID", "A"}, {{"IA", {"A"}}});
  for (int32_t i = 0; i < 60; ++i) InsertInts(cursor, {i, (i * 7) % 20});
  TableCursor other;
  other.SetSession(&session);
  other.SetTableName("T");
  other.Attach(table);
  cursor.UseIndex("IA");

  // Slots in IA order: by A, equal A by slot.
  auto order = [&] {
    std::vector<int32_t> slots;
    cursor.First();
    WalkBound bound;
    while (cursor.GetRecord(grmNext) == grrFound) {
      bound.Step();
      slots.push_back(cursor.CurrentRecordID().PageNo);
    }
    return slots;
  };
  auto standOn = [&](TableCursor& c, int32_t slot) {
    c.RestorePosition({false, false, {slot, 0}});
    ASSERT_EQ(c.GetRecord(grmCurrent), grrFound);
  };
  // The cursor's step from the slot, as a slot; -1 past either end.
  auto step = [&](bool forward) {
    return cursor.GetRecord(forward ? grmNext : grmPrior) == grrFound
               ? cursor.CurrentRecordID().PageNo
               : -1;
  };
  for (const bool forward : {true, false}) {
    SCOPED_TRACE(forward ? "next" : "prior");
    const std::vector<int32_t> before = order();
    const size_t at = before.size() / 3;
    standOn(cursor, before[at]);
    standOn(other, before[at]);
    const std::vector<uint8_t> values(other.RecordBuffer(),
                                      other.RecordBuffer() + other.Layout().RecordBufferSize);
    ASSERT_TRUE(other.Delete());
    EXPECT_EQ(step(forward), before[forward ? at + 1 : at - 1]);
    std::copy(values.begin(), values.end(), other.RecordBuffer());
    ASSERT_TRUE(other.Insert());
  }
  for (const bool forward : {true, false}) {
    for (const int32_t a : {-1, 7, 25}) {
      SCOPED_TRACE(::testing::Message()
                   << (forward ? "next" : "prior") << " after a move to " << a);
      const int32_t slot = order()[10];
      standOn(cursor, slot);
      standOn(other, slot);
      std::vector<uint8_t> old(other.RecordBuffer(),
                               other.RecordBuffer() + other.Layout().RecordBufferSize);
      other.SetOldRecordBuffer(old.data());
      other.SetInts({*other.Int(0), a});
      ASSERT_TRUE(other.Update());
      other.SetOldRecordBuffer(nullptr);
      const std::vector<int32_t> after = order();
      const auto now =
          static_cast<size_t>(std::find(after.begin(), after.end(), slot) - after.begin());
      // The cursor still holds the old values; it steps from the new place.
      standOn(cursor, slot);
      std::copy(old.begin(), old.end(), cursor.RecordBuffer());
      const bool atEnd = forward ? now + 1 == after.size() : now == 0;
      EXPECT_EQ(step(forward), atEnd ? -1 : after[forward ? now + 1 : now - 1]);
    }
  }
}

}  // namespace
}  // namespace zdb::test
