// Field access on record buffers: the record-buffer reader and writer with
// their conversions, and the cursor's helpers over its visible fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/record/ZDBRecordBuffer.h"
#include "engine/storage/table/ZDBRecordBitmap.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/TableTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;
using test::TestCursor;

// SHORTINT, CARDINAL, SINGLE, EXTENDED, CHAR(5), WIDESTRING(3), INTEGER.
void SampleFields(TZDBFieldDefs& defs) {
  // The tests address these fields by position, so the order here is part of their contract: 0 is
  // the SHORTINT, 4 the CHAR(5), 5 the WIDESTRING(3), 6 the INTEGER. Only the two text types carry
  // a size.
  const std::pair<TZDBSQLDataType, int32_t> types[] = {
      {dtShortInt, 0}, {dtCardinal, 0},   {dtSingle, 0},  {dtExtended, 0},
      {dtChar, 5},     {dtWideString, 3}, {dtInteger, 0},
  };
  // Paired with types by index. The loop is bounded by types alone, so a type added there needs a
  // name here.
  const char* names[] = {"S", "C", "F", "E", "T", "W", "I"};
  for (size_t i = 0; i < std::size(types); ++i) {
    TZDBFieldDef* def = defs.AddFieldDef();
    def->Name = names[i];
    def->SetDataType(types[i].first, types[i].second);
  }
  // Runs after the last SetDataType, since the offsets and the record size follow from the types
  // and sizes of the fields.
  defs.CalcOffsets();
}

class RecordFieldTest : public ::testing::Test {
 protected:
  RecordFieldTest() {
    SampleFields(defs_);
    buffer_.assign(defs_.GetRecordSize() + 7, 0);
    // Marks each field NULL to begin with. A field then reads as present only after a write has
    // cleared its bit, which the NULL check on field 6 relies on.
    for (int32_t i = 0; i < defs_.GetCount(); ++i) SetBufferBit(true, i, buffer_.data());
  }
  TZDBFieldDefs defs_;
  std::vector<uint8_t> buffer_;
};

TEST_F(RecordFieldTest, TypesCrossInTheDatasetForms) {
  const int16_t shortIn = -5;
  WriteRecordField(0, defs_, &shortIn, buffer_.data());
  // The 16-bit -5 is stored as one byte: 256 - 5 = 251 = 0xFB.
  EXPECT_EQ(buffer_[defs_.GetFieldDef(0)->MemoryOffset], 0xFB);
  int16_t shortOut = 0;
  ASSERT_TRUE(ReadRecordField(0, defs_, &shortOut, buffer_.data()));
  EXPECT_EQ(shortOut, -5);  // sign-extended to 16 bits

  const uint32_t cardinalIn = 4000000000u;
  WriteRecordField(1, defs_, &cardinalIn, buffer_.data());
  // Starts with its high bits set, so a reader that filled just the low 32 bits would leave a
  // negative number. 4000000000 is also above 2147483647, so sign extension would give -294967296.
  int64_t cardinalOut = -1;
  ASSERT_TRUE(ReadRecordField(1, defs_, &cardinalOut, buffer_.data()));
  EXPECT_EQ(cardinalOut, 4000000000LL);  // zero high half

  const double singleIn = 1.1;
  WriteRecordField(2, defs_, &singleIn, buffer_.data());
  double singleOut = 0;
  ASSERT_TRUE(ReadRecordField(2, defs_, &singleOut, buffer_.data()));
  // 1.1 has no exact binary form, and its single and double roundings differ. The expected value
  // therefore goes through float as well.
  EXPECT_EQ(singleOut, static_cast<double>(1.1f));  // rounded to single

  // Far outside the range of a single, so a detour through float would turn it into an infinity.
  // The 80-bit format holds any double exactly, hence the comparison for equality below.
  const double extendedIn = -2.5e300;
  WriteRecordField(3, defs_, &extendedIn, buffer_.data());
  double extendedOut = 0;
  ASSERT_TRUE(ReadRecordField(3, defs_, &extendedOut, buffer_.data()));
  EXPECT_EQ(extendedOut, extendedIn);
  EXPECT_EQ(defs_.GetFieldDef(3)->MemorySize, 10);

  // Data nullptr only tests for NULL.
  EXPECT_TRUE(ReadRecordField(3, defs_, nullptr, buffer_.data()));
  // Field 6 is not written in this test and still has the NULL bit from the fixture.
  EXPECT_FALSE(ReadRecordField(6, defs_, nullptr, buffer_.data()));
}

TEST_F(RecordFieldTest, TextsStopAtTheirTerminatorAndTheRestIsZero) {
  const int32_t at = defs_.GetFieldDef(4)->MemoryOffset;
  // Fills the five characters and the terminator with a visible byte, so whatever the writer fails
  // to clear after "ab" shows up in the comparison.
  std::memset(buffer_.data() + at, 'x', 6);
  // A caller buffer shorter than the field: only "ab" and its terminator.
  const char shortText[3] = {'a', 'b', 0};
  WriteRecordField(4, defs_, shortText, buffer_.data());
  EXPECT_EQ(std::vector<uint8_t>(buffer_.begin() + at, buffer_.begin() + at + 6),
            (std::vector<uint8_t>{'a', 'b', 0, 0, 0, 0}));
  // Longer than the field: cut, the terminator kept.
  WriteRecordField(4, defs_, "abcdefgh", buffer_.data());
  // Five characters and the terminator; of the eight characters written, "abcde" remains.
  char text[6];
  ASSERT_TRUE(ReadRecordField(4, defs_, text, buffer_.data()));
  EXPECT_STREQ(text, "abcde");

  const char16_t wide[] = u"xy";
  WriteRecordField(5, defs_, wide, buffer_.data());
  // Three UTF-16 units and the terminator.
  char16_t wideOut[4];
  ASSERT_TRUE(ReadRecordField(5, defs_, wideOut, buffer_.data()));
  EXPECT_EQ(std::u16string(wideOut), u"xy");

  // The empty text makes the field NULL, and the reader says so.
  WriteRecordField(4, defs_, "", buffer_.data());
  EXPECT_FALSE(ReadRecordField(4, defs_, text, buffer_.data()));
  WriteRecordField(5, defs_, u"", buffer_.data());
  EXPECT_FALSE(ReadRecordField(5, defs_, wideOut, buffer_.data()));
  WriteRecordField(6, defs_, nullptr, buffer_.data());
  // The bit numbered like the field is its NULL flag, and a null data pointer leaves it set.
  EXPECT_TRUE(GetBufferBit(6, buffer_.data()));
}

TEST_F(RecordFieldTest, BadFieldNumbersAndNilBuffers) {
  int32_t v = 0;
  // Valid numbers run from 0 to count - 1, so count, here 7, is the first one past the end.
  const int32_t count = defs_.GetCount();
  EXPECT_EQ(NativeErrorOf([&] { WriteRecordField(count, defs_, &v, buffer_.data()); }),
            ecRecordBufferSetFieldNumber);
  EXPECT_EQ(NativeErrorOf([&] { WriteRecordField(-1, defs_, &v, buffer_.data()); }),
            ecRecordBufferSetFieldNumber);
  // The reader reports a bad number with a different code from the writer's, so the two cannot
  // share one expectation.
  EXPECT_EQ(NativeErrorOf([&] { ReadRecordField(count, defs_, &v, buffer_.data()); }), 10000);

  // The arrays differ in their second byte alone, so the length decides the result: 0 and 1
  // compare equal, 2 does not.
  const uint8_t a[2] = {1, 2}, b[2] = {1, 3};
  EXPECT_TRUE(CompareRecordBuffers(a, b, 0));
  EXPECT_TRUE(CompareRecordBuffers(a, b, 1));
  EXPECT_FALSE(CompareRecordBuffers(a, b, 2));
  // Each missing buffer has its own code, which tells the caller which argument was null.
  EXPECT_EQ(NativeErrorOf([&] { CompareRecordBuffers(nullptr, b, 1); }),
            ecRecordBufferCompareFirst);
  EXPECT_EQ(NativeErrorOf([&] { CompareRecordBuffers(a, nullptr, 1); }),
            ecRecordBufferCompareSecond);
}

// Gives each test a cursor over the sample fields and one record buffer that the cursor allocates
// and also works on. The fields must be in place before the buffer is allocated and initialised.
// GetFieldValue, which takes no buffer, works on the one given to SetRecordBuffer.
class CursorHelpersTest : public ::testing::Test {
 protected:
  CursorHelpersTest() {
    TZDBFieldDefs defs;
    SampleFields(defs);
    cursor_.UseFields(defs);
    buffer_ = cursor_.AllocRecordBuffer();
    cursor_.InitRecordBuffer(buffer_, false);
    cursor_.SetRecordBuffer(buffer_);
  }
  // The destructor body runs before the members are destroyed, so the cursor still exists to take
  // its buffer back.
  ~CursorHelpersTest() override { cursor_.FreeRecordBuffer(buffer_); }
  TestCursor cursor_;
  uint8_t* buffer_ = nullptr;
};

TEST_F(CursorHelpersTest, ProjectionMapsVisibleFieldsToPhysicalOnes) {
  // The visible fields 0, 1 and 2 become the physical fields 6, 4 and 0. The second "A" is taken
  // already and gets a suffix, while the field without an alias keeps its own name.
  cursor_.SetProjection({"I", "T", "S"}, {"A", "A", ""});
  const TZDBFieldDefs& visible = cursor_.VisibleFieldDefs();
  ASSERT_EQ(visible.GetCount(), 3);
  EXPECT_EQ(visible.GetFieldDef(0)->Name, "A");
  EXPECT_EQ(visible.GetFieldDef(1)->Name, "A_1");
  EXPECT_EQ(visible.GetFieldDef(2)->Name, "S");
  EXPECT_EQ(visible.GetFieldDef(0)->PhysicalNo, 6);

  const int32_t value = 77;
  cursor_.SetFieldData(0, &value, buffer_);
  int32_t out = 0;
  ASSERT_TRUE(cursor_.GetFieldData(0, &out, buffer_));
  EXPECT_EQ(out, 77);
  int32_t physical = 0;
  // Reads past the projection, straight from physical field 6, to show that the write to visible
  // field 0 landed there.
  ASSERT_TRUE(ReadRecordField(6, cursor_.FieldDefs(), &physical, buffer_));
  EXPECT_EQ(physical, 77);
  // 3 would be a valid physical number, as the record has seven fields. The limit is the visible
  // count.
  EXPECT_EQ(NativeErrorOf([&] { cursor_.GetFieldData(3, &out, buffer_); }),
            ecCursorGetDataFieldNumber);
  EXPECT_EQ(NativeErrorOf([&] { cursor_.SetFieldData(3, &out, buffer_); }),
            ecCursorSetDataFieldNumber);

  // The lengths are compared as well as the names: one name with no aliases is a length error,
  // while two empty lists agree in length and fail for being empty.
  struct Case {
    std::vector<std::string> names, aliases;
    int32_t code;
  } cases[] = {{{"I"}, {}, ecCursorProjectionLengths},
               {{}, {}, ecCursorProjectionEmpty},
               {{"Q"}, {""}, ecCursorProjectionFieldNotFound}};
  for (const Case& c : cases) {
    EXPECT_EQ(NativeErrorOf([&] { cursor_.SetProjection(c.names, c.aliases); }), c.code);
  }
}

// A projection finds a name and takes an alias regardless of case, over a
// table of few fields and over one of many (each found by another route).
TEST(CursorProjectionTest, NamesAreFoundAndTakenAlikeOverFewAndManyFields) {
  for (const int32_t width : {7, 40}) {
    SCOPED_TRACE(width);
    TZDBFieldDefs defs;
    for (int32_t i = 0; i < width; ++i) {
      TZDBFieldDef* def = defs.AddFieldDef();
      // The narrow table holds X0, X1, X2, Mixed, X4, X5 and X6, so each name projected below
      // exists at both widths.
      def->Name = i == 3 ? "Mixed" : "X" + std::to_string(i);
      def->SetDataType(dtInteger, 0);
    }
    defs.CalcOffsets();
    TestCursor cursor;
    cursor.UseFields(defs);
    // A taken name gets the first free number as its suffix, compared without case and keeping the
    // alias's own spelling. "a" meets "A" and becomes a_1; "x2" meets X2 and becomes x2_1; the
    // last "X2" meets X2, then x2_1, and ends as X2_2.
    cursor.SetProjection({"x1", "mIXED", "X2", "x4", "x6"}, {"A", "a", "", "x2", "X2"});
    const TZDBFieldDefs& visible = cursor.VisibleFieldDefs();
    ASSERT_EQ(visible.GetCount(), 5);
    const std::pair<const char*, int32_t> want[] = {
        {"A", 1}, {"a_1", 3}, {"X2", 2}, {"x2_1", 4}, {"X2_2", 6}};
    for (int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(visible.GetFieldDef(i)->Name, want[i].first);
      EXPECT_EQ(visible.GetFieldDef(i)->PhysicalNo, want[i].second);
    }
    // One unknown name is enough to refuse the projection, even after a name that was found.
    EXPECT_EQ(NativeErrorOf([&] {
                cursor.SetProjection({"X1", "X99"}, {"", ""});
              }),
              ecCursorProjectionFieldNotFound);
  }
}

// GetFieldData answers as the buffer reader does on the physical field, for
// every type, NULL or not, through a projection and after the definitions
// change under the same cursor.
TEST(CursorFieldReadTest, EveryTypeReadsAsTheBufferReaderReadsIt) {
  TZDBFieldDefs defs;
  std::vector<std::string> names;
  // Walks the enumeration by number, so a type is covered here if its value lies between dtChar
  // and dtGuid.
  for (int32_t type = dtChar; type <= dtGuid; ++type) {
    const auto t = static_cast<TZDBSQLDataType>(type);
    TZDBFieldDef* def = defs.AddFieldDef();
    char name[16];
    std::snprintf(name, sizeof name, "F%d", type);
    def->Name = name;
    def->SetDataType(t, IsStringSQLType(t) || t == dtBytes || t == dtVarBytes ? 5 : 0);
    names.push_back(def->Name);
  }
  defs.CalcOffsets();
  TestCursor cursor;
  cursor.UseFields(defs);
  std::vector<uint8_t> buffer(static_cast<size_t>(cursor.FieldDefs().GetRecordSize() + 7));
  // The pattern gives neighbouring bytes different values, so a read at a wrong offset is likely
  // to show. It must come before the NULL bits are set, as it overwrites the whole buffer, those
  // bits included.
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i * 37 + 11);
  // Every third field NULL.
  for (int32_t i = 0; i < defs.GetCount(); ++i) SetBufferBit(i % 3 == 0, i, buffer.data());

  // Captures by reference and fetches the definitions anew on each call, so the same checks serve
  // after the projection or the fields have changed.
  const auto expectSame = [&](const char* when) {
    const TZDBFieldDefs& visible = cursor.VisibleFieldDefs();
    for (int32_t v = 0; v < visible.GetCount(); ++v) {
      SCOPED_TRACE(std::string(when) + ": " + visible.GetFieldDef(v)->Name);
      // Both start zeroed and are compared over their full 64 bytes, so the check also covers NULL
      // fields and bytes beyond the value's own size.
      uint8_t got[64] = {}, want[64] = {};
      const int32_t physicalNo = visible.GetFieldDef(v)->PhysicalNo;
      EXPECT_EQ(cursor.GetFieldData(v, got, buffer.data()),
                ReadRecordField(physicalNo, cursor.FieldDefs(), want, buffer.data()));
      EXPECT_EQ(std::memcmp(got, want, sizeof got), 0);
      EXPECT_EQ(cursor.GetFieldData(v, nullptr, buffer.data()),
                ReadRecordField(physicalNo, cursor.FieldDefs(), nullptr, buffer.data()));
    }
    const int32_t count = visible.GetCount();
    uint8_t out[64];
    EXPECT_EQ(NativeErrorOf([&] { cursor.GetFieldData(count, out, buffer.data()); }),
              ecCursorGetDataFieldNumber);
    EXPECT_EQ(NativeErrorOf([&] { cursor.GetFieldData(-1, out, buffer.data()); }),
              ecCursorGetDataFieldNumber);
  };
  expectSame("all fields");
  std::vector<std::string> reversed(names.rbegin(), names.rend());
  // Aliases must match the names in number, so a list of blank ones goes along. Visible field v is
  // now physical field count - 1 - v.
  cursor.SetProjection(reversed, std::vector<std::string>(reversed.size()));
  expectSame("reversed projection");
  // New definitions with the fields in another order, all of them visible.
  TZDBFieldDefs moved;
  for (int32_t i = defs.GetCount() - 1; i >= 0; --i)
    moved.AddFieldDef()->Assign(*defs.GetFieldDef(i));
  // The copied definitions stand in a new order, so their offsets have to be worked out again
  // before the cursor uses them.
  moved.CalcOffsets();
  // Lets go of the reversed projection before the new definitions arrive, so that it does not
  // carry over to them.
  cursor.SetProjectionFixed(false);
  cursor.UseFields(moved);
  expectSame("moved fields");
}

TEST_F(CursorHelpersTest, FieldValuesConvertAndCut) {
  TZDBVariant value;
  value.SetAsDouble(123.0);
  // The last argument selects the numbering: true for physical fields, false for visible ones. The
  // null pointer names no buffer, and the value goes to the cursor's current record.
  cursor_.SetFieldValue(value, 6, nullptr, true);  // FLOAT into INTEGER
  TZDBVariant read;
  cursor_.GetFieldValue(read, 6, true);
  EXPECT_EQ(read.DataType(), stInteger);
  EXPECT_EQ(read.GetAsInteger(), 123);

  // SetFieldValue converts its argument in place, so a caller that still needs the original type
  // must keep a copy.
  EXPECT_EQ(value.DataType(), stInteger);  // the caller's value was converted
  TZDBVariant text;
  text.SetAsString("abcdefghij");
  cursor_.SetFieldValue(text, 4, nullptr, false);
  cursor_.GetFieldValue(read, 4, false);
  EXPECT_EQ(read.GetAsString(), "abcde");

  TZDBVariant null;
  null.SetNull();
  cursor_.SetFieldValue(null, 4, nullptr, true);
  cursor_.GetFieldValue(read, 4, true);
  EXPECT_TRUE(read.IsNull());

  // Seven fields make 7 the first bad number. The code depends on the numbering asked for, and the
  // getter and the setter have separate ones.
  EXPECT_EQ(NativeErrorOf([&] { cursor_.GetFieldValue(read, 7, true); }),
            ecCursorGetValuePhysicalNumber);
  EXPECT_EQ(NativeErrorOf([&] { cursor_.GetFieldValue(read, 7, false); }), ecGetFieldInvalidNumber);
  EXPECT_EQ(NativeErrorOf([&] { cursor_.SetFieldValue(value, 7, nullptr, true); }),
            ecCursorSetValuePhysicalNumber);
  EXPECT_EQ(NativeErrorOf([&] { cursor_.SetFieldValue(value, -1, nullptr, false); }),
            ecCursorSetValueFieldNumber);
}

TEST_F(CursorHelpersTest, PaddingMakesEqualTextsEqualBytes) {
  const int32_t text = cursor_.FieldDefs().GetFieldDef(4)->MemoryOffset;
  const int32_t wide = cursor_.FieldDefs().GetFieldDef(5)->MemoryOffset;
  // Makes the CHAR field present while the wide one stays NULL, so the two take different paths
  // through the padding.
  SetBufferBit(false, 4, buffer_);
  // Copied by length because the text has leftovers behind its terminator: "zz" must go, "ab" must
  // stay.
  std::memcpy(buffer_ + text, "ab\0zz\0", 6);
  std::memcpy(buffer_ + wide, u"a\0zz", 8);  // NULL: every byte goes
  cursor_.PadStringFields(buffer_);
  EXPECT_EQ(std::memcmp(buffer_ + text, "ab\0\0\0\0", 6), 0);
  const std::vector<uint8_t> zeros(8, 0);
  // Even the "a" before the terminator is cleared, since a NULL field has no text to keep.
  EXPECT_EQ(std::memcmp(buffer_ + wide, zeros.data(), 8), 0);
}

TEST_F(CursorHelpersTest, IndexNamesRangesAndRenames) {
  TZDBIndexDefs indexes;
  TZDBIndexDef* index = indexes.AddIndexDef();
  index->Name = "ByName";
  index->ObjectID = 42;
  cursor_.TakeIndexDefs(indexes);
  // The name is looked up regardless of case, and the index's ObjectID becomes the cursor's
  // IndexID.
  cursor_.SetIndexName("BYNAME");
  EXPECT_EQ(cursor_.IndexID(), 42);
  // An unknown name raises no error: the cursor keeps the name, but has the ID -1 and no index.
  cursor_.SetIndexName("NoSuch");
  EXPECT_EQ(cursor_.IndexName(), "NoSuch");
  EXPECT_EQ(cursor_.IndexID(), -1);
  EXPECT_FALSE(cursor_.HasIndex());

  test::TestTableData table(nullptr, "T");
  cursor_.MarkOpened(table);
  // Switched on by hand so that the range has something to switch off. Setting and cancelling a
  // range both change which records belong to the result, so a bitmap built before is out of date.
  cursor_.MutableRecordBitmap()->Active = true;
  uint8_t key[1] = {};
  cursor_.SetRange(key, nullptr, 1, 0, true, false);
  EXPECT_TRUE(cursor_.HasRange());
  EXPECT_TRUE(cursor_.IsFiltered());
  EXPECT_FALSE(cursor_.RecordBitmap()->Active);
  cursor_.MutableRecordBitmap()->Active = true;
  cursor_.CancelRange();
  EXPECT_FALSE(cursor_.IsFiltered());
  EXPECT_FALSE(cursor_.RecordBitmap()->Active);

  cursor_.RenameField("i", "Count");
  EXPECT_EQ(cursor_.FieldDefs().GetFieldDef(6)->Name, "Count");
  // The new name matches the field being renamed, which does not count as a duplicate. The same
  // name given to "S" below does, because another field holds it.
  cursor_.RenameField("count", "COUNT");  // a change of case only
  EXPECT_EQ(NativeErrorOf([&] { cursor_.RenameField("Q", "R"); }), ecCursorRenameFieldNotFound);
  EXPECT_EQ(NativeErrorOf([&] { cursor_.RenameField("S", "count"); }), ecCursorRenameFieldExists);

  const TZDBCursorPosition position{false, false, {7, 1}};
  cursor_.RestorePosition(position);
  EXPECT_EQ(cursor_.SavePosition().RecordID, (TZDBRecordID{7, 1}));
}

TEST(SessionTest, SequenceValuesReplaceByIdOrByName) {
  test::TestSession session;
  // The first argument is the ID and the second the last value. A second entry with ID 5 replaces
  // the first, so the count stays 1.
  session.AddSequenceValue(std::make_unique<TZDBSessionNamedObjectSequenceValue>(5, 10));
  session.AddSequenceValue(std::make_unique<TZDBSessionNamedObjectSequenceValue>(5, 11));
  EXPECT_EQ(session.SequenceValueCount(), 1);
  EXPECT_EQ(session.FindSequenceValueByID(5)->LastValue, 11);

  // Entries with the ID -1 are told apart by name; otherwise the second one would replace this one
  // whatever it was called.
  auto named = std::make_unique<TZDBSessionNamedObjectSequenceValue>(-1, 1);
  // The literal is split because a hex escape takes in as many hex digits as follow, and "e" is
  // one: written together, it would be read as part of the escape.
  named->Name =
      "Gr\xF6\xDF"
      "e";  // 1252 bytes
  session.AddSequenceValue(std::move(named));
  auto again = std::make_unique<TZDBSessionNamedObjectSequenceValue>(-1, 2);
  // 0xD6 is the capital of 0xF6 in code page 1252, while 0xDF is the same byte in both spellings.
  // Matching needs case folding beyond ASCII.
  again->Name =
      "GR\xD6\xDF"
      "E";
  session.AddSequenceValue(std::move(again));
  // One entry under ID 5 and one under the name.
  EXPECT_EQ(session.SequenceValueCount(), 2);
  EXPECT_EQ(session
                .FindSequenceValueByName("gr\xF6\xDF"
                                         "e")
                ->LastValue,
            2);

  session.StoreSequenceValue(5, 12);
  EXPECT_EQ(session.FindSequenceValueByID(5)->LastValue, 12);
  session.RemoveSequenceValue(5);
  EXPECT_EQ(session.FindSequenceValueByID(5), nullptr);
  // The named entry remains, as removal by ID 5 does not touch it.
  EXPECT_EQ(session.SequenceValueCount(), 1);
}

}  // namespace
}  // namespace zdb
