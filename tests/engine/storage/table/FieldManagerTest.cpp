// The field manager: autoincrement counters and sequence values, defaults,
// record images and the counter block.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/table/ZDBExpressionServices.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBRecordPredicate.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/TableTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;
using test::TestSession;

// Exercises a field manager directly, without opening a real table. The fixture builds a two-field
// record layout from a small settings struct, then draws autoincrement values straight from the
// counter or through a simulated insert, where the record's NULL flag decides between drawing a
// number and keeping the given one. Counters live in the manager and start again with each build,
// while the session keeps the last value it was given. The separate image tests fill NULL fields
// from defaults, constant or compiled, and convert records between their memory and stored forms.
struct AutoincSpec {
  TZDBSQLDataType type = dtAutoIncInteger;
  int64_t increment = 1, initial = 0, minValue = 0, maxValue = INT64_MAX;
  bool cycled = false;
};

class FieldManagerTest : public ::testing::Test {
 protected:
  // Field 0 the autoincrement field, field 1 an INTEGER.
  void Build(const AutoincSpec& spec) {
    TZDBFieldDefs defs;
    TZDBFieldDef* id = defs.AddFieldDef();
    id->Name = std::string("ID");
    // The key under which the session files this field's sequence value; a later test looks it up
    // by 11.
    id->ObjectID = 11;
    id->SetDataType(spec.type, 0);
    id->Increment = spec.increment;
    id->InitialValue = spec.initial;
    id->MinValue = spec.minValue;
    id->MaxValue = spec.maxValue;
    id->Cycled = spec.cycled;
    TZDBFieldDef* n = defs.AddFieldDef();
    n->Name = std::string("N");
    n->SetDataType(dtInteger, 0);
    manager_.SetFieldDefs(defs);
    // Sized from the manager's own definitions, so it must follow SetFieldDefs.
    buffer_.assign(manager_.FieldDefs().GetRecordSize(), 0);
  }
  std::vector<int64_t> Draw(int n) {
    std::vector<int64_t> values;
    for (int i = 0; i < n; ++i) values.push_back(manager_.NextAutoincValue(0));
    return values;
  }
  // An insert with the field NULL (nullopt) or set to the value.
  int64_t Insert(std::optional<int64_t> explicitValue) {
    const TZDBFieldDef& def = *manager_.FieldDefs().GetFieldDef(0);
    std::fill(buffer_.begin(), buffer_.end(), 0);
    // A set bit means NULL, so nullopt asks the manager to draw a value.
    SetBufferBit(!explicitValue, 0, buffer_.data());
    uint8_t bytes[8];
    StoreU64(bytes, static_cast<uint64_t>(explicitValue.value_or(0)));
    // Copies just the low-order bytes that fit the field. For a four-byte INTEGER, -1 becomes FF
    // FF FF FF, and the manager has to widen it back with the right sign.
    std::memcpy(buffer_.data() + def.MemoryOffset, bytes, static_cast<size_t>(def.MemorySize));
    manager_.AssignAutoincValues(&session_, buffer_.data());
    // Drawing a value must also clear the NULL flag, or the record would still read as NULL.
    EXPECT_FALSE(GetBufferBit(0, buffer_.data()));
    std::memcpy(bytes, buffer_.data() + def.MemoryOffset, 8);
    return manager_.GetAutoincCounter(0);
  }

  TZDBBaseFieldManager manager_{nullptr};
  TestSession session_;
  std::vector<uint8_t> buffer_;
};

TEST_F(FieldManagerTest, AutoincrementSequences) {
  Build({.increment = 0});
  EXPECT_EQ(Draw(3), (std::vector<int64_t>{1, 2, 3}));  // Increment 0 counts by 1

  // Past MaxValue a cycled counter goes on from MinValue, so 3 is followed by 1 and not by
  // InitialValue 0.
  Build({.increment = 1, .initial = 0, .minValue = 1, .maxValue = 3, .cycled = true});
  EXPECT_EQ(Draw(5), (std::vector<int64_t>{1, 2, 3, 1, 2}));

  // InitialValue counts as the last value used, so the first draw is 10 + 5 = 15.
  Build({.increment = 5, .initial = 10});
  EXPECT_EQ(Draw(2), (std::vector<int64_t>{15, 20}));

  // MaxValue left at its default: the type's range stops the counter.
  Build({.type = dtAutoIncShortInt, .initial = 125});
  EXPECT_EQ(Draw(2), (std::vector<int64_t>{126, 127}));
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { manager_.NextAutoincValue(0); }, &message),
            ecFieldManagerAutoincMaxExceeded);
  EXPECT_NE(message.find("field 'ID'"), std::string::npos);
  EXPECT_EQ(NativeErrorOf([&] { manager_.NextAutoincValue(0); }),
            ecFieldManagerAutoincMaxExceeded);  // and stays so
  // The byte range ends the count at 255 although MaxValue is far larger; the cycle then restarts
  // at MinValue, 0.
  Build({.type = dtAutoIncByte, .initial = 254, .cycled = true});
  EXPECT_EQ(Draw(2), (std::vector<int64_t>{255, 0}));
  // The next step would overflow 64 bits, so it has to be refused before the addition can wrap to
  // a negative number.
  Build({.type = dtAutoIncLargeInt, .initial = INT64_MAX - 1});
  EXPECT_EQ(Draw(1), (std::vector<int64_t>{INT64_MAX}));
  EXPECT_EQ(NativeErrorOf([&] { manager_.NextAutoincValue(0); }), ecFieldManagerAutoincMaxExceeded);

  // Only fields 0 and 1 exist; a number out of range has its own error, distinct from the one for
  // a field that is not autoincrement.
  EXPECT_EQ(NativeErrorOf([&] { manager_.NextAutoincValue(2); }), ecFieldManagerAutoincFieldNumber);
  int32_t offset = 0;
  const uint8_t block[4] = {1, 0, 0, 0};  // fewer counters than fields
  const uint8_t full[12] = {1};
  // A count of 1 followed by one eight-byte counter makes 12 bytes, which loads although the table
  // has two fields. The four-byte block also claims one counter but ends before it.
  manager_.LoadCounters(full, 12, offset);
  offset = 0;
  EXPECT_EQ(NativeErrorOf([&] { manager_.LoadCounters(block, 4, offset); }), ecTableHeaderInvalid);
  EXPECT_EQ(NativeErrorOf([&] { manager_.NextAutoincValue(1); }), ecFieldManagerAutoincNotAutoinc);
}

TEST_F(FieldManagerTest, ExplicitValuesMoveTheCounterForwardOnly) {
  Build({});
  EXPECT_EQ(Insert(std::nullopt), 1);
  EXPECT_EQ(Insert(100), 100);
  EXPECT_EQ(Insert(std::nullopt), 101);
  EXPECT_EQ(Insert(50), 101);
  // The session sees 101, the last value drawn, untouched by the explicit 50.
  EXPECT_EQ(session_.FindSequenceValueByID(11)->LastValue, 101);
  // -1 in an INTEGER field is -1, not 4294967295: the counter stays.
  EXPECT_EQ(Insert(-1), 101);
  EXPECT_EQ(Insert(std::nullopt), 102);

  Build({.type = dtAutoIncCardinal});
  // Read as signed, these 32 bits would be -16 and the counter would not move.
  EXPECT_EQ(Insert(0xFFFFFFF0LL), 0xFFFFFFF0LL);  // unsigned fields stay unsigned
}

TEST_F(FieldManagerTest, LastSequenceValues) {
  Build({.initial = 7});
  EXPECT_EQ(manager_.GetLastSequenceValue(&session_, 0), 7);  // the shared counter
  EXPECT_EQ(manager_.GetLastSequenceValue(&session_, 1), 0);
  session_.MultiUser = true;
  // In multi-user mode the shared counter no longer answers: the session must have drawn a value
  // itself, and NextSequenceValue below records 8 for it.
  EXPECT_EQ(NativeErrorOf([&] { manager_.GetLastSequenceValue(&session_, 0); }),
            ecFieldManagerNoSequenceValue);
  manager_.NextSequenceValue(&session_, 0);
  EXPECT_EQ(manager_.GetLastSequenceValue(&session_, 0), 8);
}

TEST_F(FieldManagerTest, CounterBlockRoundTrip) {
  Build({.initial = 40});
  manager_.NextAutoincValue(0);
  std::vector<uint8_t> block(manager_.CountersSize());
  int32_t offset = 0;
  manager_.SaveCounters(block.data(), offset);
  // The block is a four-byte count, then eight bytes for each field, autoincrement or not: 20
  // bytes for two fields. Saving and loading both advance the offset, hence the resets to 0 before
  // each load.
  EXPECT_EQ(offset, 4 + 2 * 8);
  EXPECT_EQ(LoadI32(block.data()), 2);
  EXPECT_EQ(LoadU64(block.data() + 4), 41u);
  manager_.ResetAutoincCounters();
  offset = 0;
  manager_.LoadCounters(block.data(), static_cast<int32_t>(block.size()), offset);
  // 42 follows the saved 41; a counter starting afresh from 40 would give 41.
  EXPECT_EQ(manager_.NextAutoincValue(0), 42);
  offset = 0;
  StoreI32(block.data(), -1);
  EXPECT_EQ(NativeErrorOf([&] {
              manager_.LoadCounters(block.data(), static_cast<int32_t>(block.size()), offset);
            }),
            ecTableHeaderInvalid);
}

TEST(FieldManagerImages, DefaultsImagesAndBlobs) {
  TZDBBaseFieldManager manager(nullptr);
  TZDBFieldDefs defs;
  TZDBFieldDef* a = defs.AddFieldDef();
  a->Name = "A";
  a->SetDataType(dtInteger, 0);
  a->DefaultValue.SetAsLargeInt(9);  // converted to the field's type
  TZDBFieldDef* memo = defs.AddFieldDef();
  memo->Name = "M";
  memo->SetDataType(dtMemo, 0);
  TZDBFieldDef* s = defs.AddFieldDef();
  s->Name = "S";
  s->SetDataType(dtString, 3);
  s->DefaultValue.SetAsString("long text");  // cut to the field
  manager.SetFieldDefs(defs);
  const TZDBFieldDefs& f = manager.FieldDefs();

  std::vector<uint8_t> memory(f.GetRecordSize(), 0);
  // Flags all three fields NULL. Defaults clear bits 0 and 2, leaving 0x2 for the memo, which has
  // none.
  memory[0] = 0x7;
  manager.ApplyDefaultValues(nullptr, memory.data());
  EXPECT_EQ(memory[0], 0x2);  // the memo keeps its NULL
  EXPECT_EQ(LoadI32(memory.data() + f.GetFieldDef(0)->MemoryOffset), 9);
  EXPECT_STREQ(reinterpret_cast<char*>(memory.data() + f.GetFieldDef(2)->MemoryOffset), "lon");

  // The memo's memory value is 10 bytes, its stored one 6.
  std::memset(memory.data() + f.GetFieldDef(1)->MemoryOffset, 0xAB, 10);
  // Filled with FF, as is the buffer read back, so that a byte the conversion fails to write shows
  // up in the comparison.
  std::vector<uint8_t> stored(f.GetStoredRecordSize(), 0xFF);
  manager.MemoryToStored(memory.data(), stored.data());
  std::vector<uint8_t> back(memory.size(), 0xFF);
  manager.StoredToMemory(stored.data(), back.data());
  std::vector<uint8_t> expected = memory;
  // The last four of the memo's ten bytes are not stored and come back as zero.
  std::memset(expected.data() + f.GetFieldDef(1)->MemoryOffset + 6, 0, 4);
  EXPECT_EQ(back, expected);
  // Equal even though those four bytes are AB in one image and zero in the other.
  EXPECT_TRUE(manager.RecordImagesEqual(memory.data(), back.data()));
  // One flipped bit in the integer's top byte is enough to make the images differ.
  back[f.GetFieldDef(0)->MemoryOffset + 3] ^= 1;
  EXPECT_FALSE(manager.RecordImagesEqual(memory.data(), back.data()));

  EXPECT_TRUE(manager.HasBlobFields());
  manager.FieldDefs().GetFieldDef(1)->BlockSize = 0;
  // A BLOB field with block size 0 raises an error instead of being counted.
  EXPECT_EQ(NativeErrorOf([&] { manager.HasBlobFields(); }), ecFieldBlobBlockSizeZero);
}

// A default that is an expression is compiled by the expression services of
// the table's database, evaluated for each record and converted to the
// field's type; without services it is the constant text.
TEST(FieldManagerImages, ExpressionDefaultsGoThroughTheDatabasesServices) {
  struct Now : TZDBValueExpression {
    explicit Now(int& evaluations) : evaluations_(evaluations) {}
    // Yields a different number at each call, so a result cached from the first evaluation would
    // be noticed. The number must also be converted to text for the string field.
    void Evaluate(TZDBVariant& result) override { result.SetAsLargeInt(20260101 + evaluations_++); }
    int& evaluations_;
  };
  struct Services : TZDBExpressionServices {
    std::unique_ptr<TZDBRecordPredicate> CompileFilter(TZDBCursor&, std::string_view, bool,
                                                       bool) override {
      return nullptr;
    }
    std::unique_ptr<TZDBRecordPredicate> CompileKeyCondition(TZDBCursor&, std::string_view,
                                                             const rtl::Variant&, bool,
                                                             bool) override {
      return nullptr;
    }
    std::unique_ptr<TZDBRecordPredicate> CompileFieldCondition(TZDBCursor&, std::string_view,
                                                               const TZDBVariant&,
                                                               uint8_t) override {
      return nullptr;
    }
    std::unique_ptr<TZDBValueExpression> CompileDefault(const TZDBVariant& v) override {
      return v.GetAsString() == "NOW" ? std::make_unique<Now>(evaluations) : nullptr;
    }
    int evaluations = 0;
  } services;
  // Declared after the services, so it is destroyed first and its pointer to them never dangles.
  test::TestDatabaseData database;
  test::TestTableData table(&database, "T");
  TZDBFieldDefs defs;
  TZDBFieldDef* s = defs.AddFieldDef();
  s->Name = std::string("S");
  s->SetDataType(dtString, 10);
  s->DefaultValue.SetAsString("NOW");
  // Uses a new manager per call, so the default is set up under whatever services the database has
  // at that moment.
  const auto defaultOf = [&] {
    TZDBBaseFieldManager manager(&table);
    manager.SetFieldDefs(defs);
    std::vector<uint8_t> buffer(manager.FieldDefs().GetRecordSize(), 0);
    manager.ApplyDefaultValues(nullptr, buffer.data());
    // Skips the single byte of NULL flags. The text is copied because the second application
    // overwrites the same buffer.
    std::string first(reinterpret_cast<char*>(buffer.data() + 1));
    manager.ApplyDefaultValues(nullptr, buffer.data());
    return first + " " + reinterpret_cast<char*>(buffer.data() + 1);
  };
  EXPECT_EQ(defaultOf(), "NOW NOW");
  database.SetExpressionServices(&services);
  EXPECT_EQ(defaultOf(), "20260101 20260102");
}

}  // namespace
}  // namespace zdb
