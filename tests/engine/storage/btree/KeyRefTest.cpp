/*
 * Checks how index keys are laid out, filled from record buffers and ordered. The tests follow a
 * key along its path: Init fixes the columns' offsets and lengths, BuildKey copies a record's
 * values into the key and remembers that record's buffer, and CompareKeys orders two keys, reading
 * the records behind cut columns where the kept bytes tie. What a key ref keeps between calls
 * (RecordBuffer, ColumnCount, PartialLengths, the search key's full form) is shared state, so the
 * order of BuildKey, BeginOperation and CompareKeys matters. Expected orders come from written
 * tables, from an oracle over the values, or from the engine's general value comparison.
 */
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/btree/ZDBKeyRef.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBMemory.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/btree/BTreeTestSupport.h"

namespace zdb::test {
namespace {

// Walks through the layout arithmetic. A key column is one NULL flag byte, the value and any pad
// bytes. S has 31 bytes in the record, so its full length is 1 + 31 = 32, while the cut form takes
// 1 + 20 + 2 = 23. The key offsets are the running sums of the cut lengths: 0, 23, 28, 35, 58. The
// full offsets are sums of the full lengths: 0, 32, 37, 44, 71.
TEST(TZDBRecordKeyRef, InitLaysOutFullAndCutColumns) {
  MemoryTable table({{"I", dtInteger},
                     {"S", dtString, 30},
                     {"C", dtChar, 5},
                     {"W", dtWideString, 12},
                     {"E", dtExtended}});
  // The index names its columns in another order than the table, and "s" in lower case must still
  // find field S, so keys follow the index order while FieldNo and BufferOffset point back into
  // the record.
  auto index = MakeIndex({{"s"}, {"I", true}, {"C", false, true}, {"W"}, {"E"}});
  TZDBRecordKeyRef keyRef;
  keyRef.Init(*index, &table.Fields);
  struct Expected {
    int32_t keyOffset, fullKeyOffset, bufferOffset, fieldNo, keyLength, fullLength, padLength;
    uint8_t dataType, descending, caseInsensitive;
  };
  // Bitmap 1 byte; I at 1 (4), S at 5 (31), C at 36 (6), W at 42 (26), E at 68 (10).
  const Expected expected[] = {
      {0, 0, 5, 1, 23, 32, 2, stString, 0, 0},  // cut to 20 bytes + 2 pad
      {23, 32, 1, 0, 5, 5, 0, stInteger, 1, 0},       {28, 37, 36, 2, 7, 7, 0, stFixedChar, 0, 1},
      {35, 44, 42, 3, 23, 27, 2, stWideString, 0, 0},  // 26 bytes: cut
      {58, 71, 68, 4, 11, 11, 0, stExtended, 0, 0},
  };
  ASSERT_EQ(keyRef.GetColumnCount(), 5);
  EXPECT_EQ(keyRef.ColumnCount, 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const TZDBKeyColumn& c = keyRef.Columns[i];
    const Expected& e = expected[i];
    EXPECT_EQ(c.KeyOffset, e.keyOffset);
    EXPECT_EQ(c.FullKeyOffset, e.fullKeyOffset);
    EXPECT_EQ(c.BufferOffset, e.bufferOffset);
    EXPECT_EQ(c.FieldNo, e.fieldNo);
    EXPECT_EQ(c.KeyLength, e.keyLength);
    EXPECT_EQ(c.FullLength, e.fullLength);
    EXPECT_EQ(c.PadLength, e.padLength);
    EXPECT_EQ(c.DataType, e.dataType);
    EXPECT_EQ(c.Descending, e.descending);
    EXPECT_EQ(c.CaseInsensitive, e.caseInsensitive);
  }
  // The cut lengths add up to 23 + 5 + 7 + 23 + 11 = 69 and the full ones to 32 + 5 + 7 + 27 + 11
  // = 82. After Init no column is matched by prefix, which a partial length of -1 stands for.
  EXPECT_EQ(keyRef.KeySize, 69);
  EXPECT_EQ(keyRef.FullKeySize, 82);
  EXPECT_EQ(keyRef.PartialLengths, std::vector<int32_t>(5, -1));
}

TEST(TZDBRecordKeyRef, InitRefusesMissingAndBlobFields) {
  MemoryTable table({{"I", dtInteger}, {"B", dtBlob}, {"M", dtMemo}});
  struct Case {
    const char* column;
    int32_t code;
    const char* inMessage;
  };
  const Case cases[] = {
      {"Nope", ecKeyRefFieldNotFound, "Cannot find index field 'Nope'"},
      {"B", ecKeyRefBlobField, "Cannot index BLOB field 'B'"},
      {"M", ecKeyRefBlobField, "Cannot index BLOB field 'M'"},
  };
  for (const Case& c : cases) {
    TZDBRecordKeyRef keyRef;
    std::string message;
    // Init itself has to refuse the column, before any key can be built, and the message must name
    // the field that was at fault.
    EXPECT_EQ(
        NativeErrorOf([&] { keyRef.Init(*MakeIndex({{c.column}}), &table.Fields); }, &message),
        c.code);
    EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
  }
  TZDBRecordKeyRef keyRef;
  // Null field definitions have an error code of their own, so a caller can tell them from a
  // misspelt column name.
  EXPECT_EQ(NativeErrorOf([&] { keyRef.Init(*MakeIndex({{"I"}}), nullptr); }), ecKeyRefNoFieldDefs);
}

// The three columns take 23 + 5 + 5 = 33 key bytes. C holds 3 characters, which is 4 bytes with
// its terminator, so "xY" is followed by two zeros.
TEST(TZDBRecordKeyRef, KeysCarryNullFlagsValuesAndZeroPadBytes) {
  MemoryTable table({{"I", dtInteger}, {"S", dtString, 30}, {"C", dtChar, 3}});
  TZDBRecordKeyRef keyRef;
  keyRef.Init(*MakeIndex({{"S"}, {"I"}, {"C"}}), &table.Fields);
  const std::vector<uint8_t> buffer =
      table.Buffer({Value::Null(), Value::Of("abcdefghijklmnopqrstuvwxyz"), Value::Of("xY")});
  std::vector<uint8_t> key;
  uint8_t* k = keyRef.AllocKey();  // zero-filled, as every key buffer
  keyRef.BuildKey(buffer.data(), k);
  key.assign(k, k + keyRef.KeySize);
  TZDBBTreeKeyRef::FreeKey(k);
  EXPECT_EQ(k, nullptr);
  std::vector<uint8_t> expected = {0};
  for (char ch : std::string("abcdefghijklmnopqrst")) expected.push_back(static_cast<uint8_t>(ch));
  expected.insert(expected.end(), {0, 0});           // pad bytes
  expected.insert(expected.end(), {1, 0, 0, 0, 0});  // NULL integer
  expected.insert(expected.end(), {0, 'x', 'Y', 0, 0});
  EXPECT_EQ(key, expected);
  // BuildKey keeps the pointer to the buffer, not just the values in the key. A later comparison
  // may build the full search key from it, so the buffer has to outlive the key's use.
  EXPECT_EQ(keyRef.RecordBuffer, buffer.data());
  // A reused buffer: the NULL value and the pad bytes are zero all the same.
  std::vector<uint8_t> reused(static_cast<size_t>(keyRef.KeySize), 0xEE);
  // With 0xEE in the target, a byte that BuildKey skipped would show up here. Bytes left over from
  // earlier use would make equal keys look different where the comparison searches for the first
  // differing byte.
  keyRef.BuildKey(buffer.data(), reused.data());
  EXPECT_EQ(reused, expected);

  std::vector<uint8_t> full(static_cast<size_t>(keyRef.FullKeySize), 0xEE);
  keyRef.BuildFullKey(buffer.data(), full.data());
  EXPECT_EQ(full[0], 0);
  EXPECT_EQ(std::memcmp(full.data() + 1, "abcdefghijklmnopqrstuvwxyz", 27), 0);
  EXPECT_EQ(full[32], 1);
  EXPECT_EQ(std::vector<uint8_t>(full.begin() + 33, full.begin() + 37),
            (std::vector<uint8_t>{0, 0, 0, 0}));
}

// A comparison that reads the records behind cut columns.
TZDBKeyComparison Full(const uint8_t* recordID1, const uint8_t* recordID2) {
  // The pointers are passed on as they are, so the ID bytes must live until CompareKeys returns; a
  // temporary inside the same call expression lasts long enough. A null recordID1 means that the
  // first key's record is the one in RecordBuffer, and a null recordID2 that no entry record can
  // be read.
  return {TZDBKeyCompareMode::FullValues, kSession, recordID1, recordID2};
}

// A two-column index over a small table whose records the key ref can read.
struct KeyFixture {
  KeyFixture(std::vector<ColumnSpec> columns) : table({{"N", dtInteger}, {"S", dtString, 30}}) {
    keyRef.Init(*MakeIndex(columns), &table.Fields, table.Reader());
    keyRef.ValueSize = 6;
  }
  // Stores the record under rid and builds its key from a separate buffer, so the same values can
  // be reached both through the reader and through RecordBuffer. The key built last owns
  // RecordBuffer: a test that passes a null recordID1 for a cut search key has to build that key
  // after the entries.
  std::vector<uint8_t> Key(Rid rid, const std::vector<Value>& values) {
    table.Put(rid, values);
    buffers.push_back(table.Buffer(values));
    std::vector<uint8_t> key(static_cast<size_t>(keyRef.KeySize), 0);
    keyRef.BuildKey(buffers.back().data(), key.data());
    return key;
  }
  // Declared before keyRef because keyRef is set up with this table's field definitions and
  // reader; members are destroyed in reverse order, so the table goes last.
  MemoryTable table;
  TZDBRecordKeyRef keyRef;
  // Keeps the record buffers alive for RecordBuffer. When the outer vector grows, the inner
  // vectors are moved and their heap blocks stay where they are, so pointers taken earlier remain
  // valid.
  std::vector<std::vector<uint8_t>> buffers;
};

TEST(TZDBRecordKeyRef, CompareKeysOrdersNullsDirectionsCaseAndCutValues) {
  const std::string p20 = "abcdefghijklmnopqrst";
  constexpr auto kFull = TZDBKeyCompareMode::FullValues;
  // In this mode a tie on the kept bytes of a cut column ends the comparison with 0. The case that
  // uses it has 9 against 1 in the next column, which would give 1 if the comparison went on: the
  // order of the cut column is still open, so later columns must not decide.
  constexpr auto kKept = TZDBKeyCompareMode::KeptBytes;
  struct Case {
    const char* name;
    std::vector<ColumnSpec> columns;
    std::vector<Value> a, b;
    TZDBKeyCompareMode mode;
    int32_t expected;
  };
  // Several cases would fail under a plain byte comparison. 256 is stored as 00 01 00 00 and 1 as
  // 01 00 00 00, so the first differing byte says "less" although the value is greater. Likewise
  // "abc" sorts before "ABC" by the text comparison, while the byte of 'a' is the larger one.
  // Descending turns the result of the whole column around, the place of NULL included.
  const Case cases[] = {
      {"NULL before a value",
       {{"N"}},
       {Value::Null(), Value::Null()},
       {Value::Of(-5), {}},
       kFull,
       -1},
      {"NULL after a value, descending",
       {{"N", true}},
       {Value::Null(), {}},
       {Value::Of(-5), {}},
       kFull,
       1},
      {"two NULLs equal",
       {{"N"}, {"S"}},
       {Value::Null(), Value::Of("a")},
       {Value::Null(), Value::Of("b")},
       kFull,
       -1},
      {"descending numbers", {{"N", true}}, {Value::Of(2), {}}, {Value::Of(1), {}}, kFull, -1},
      {"case ignored",
       {{"S", false, true}},
       {{}, Value::Of("aBc")},
       {{}, Value::Of("AbC")},
       kFull,
       0},
      {"case kept", {{"S"}}, {{}, Value::Of("abc")}, {{}, Value::Of("ABC")}, kFull, -1},
      {"cut values equal in the key, without full comparison",
       {{"S"}, {"N"}},
       {Value::Of(9), Value::Of(p20 + "Y")},
       {Value::Of(1), Value::Of(p20 + "X")},
       kKept,
       0},
      {"cut values by their whole value",
       {{"S"}, {"N"}},
       {Value::Of(1), Value::Of(p20 + "Y")},
       {Value::Of(9), Value::Of(p20 + "X")},
       kFull,
       1},
      {"cut values that are equal go on to the next column",
       {{"S"}, {"N"}},
       {Value::Of(1), Value::Of(p20 + "X")},
       {Value::Of(9), Value::Of(p20 + "X")},
       kFull,
       -1},
      {"short values decide without the records",
       {{"S"}, {"N"}},
       {Value::Of(1), Value::Of("abc")},
       {Value::Of(9), Value::Of("abd")},
       kKept,
       -1},
      // Columns whose bytes are equal are passed over: the column where the
      // bytes first differ decides, and may still find its values equal.
      {"equal numbers, the text decides",
       {{"N"}, {"S"}},
       {Value::Of(7), Value::Of("abc")},
       {Value::Of(7), Value::Of("abd")},
       kFull,
       -1},
      {"numbers differing in a high byte only",
       {{"N"}, {"S"}},
       {Value::Of(256), Value::Of("a")},
       {Value::Of(1), Value::Of("b")},
       kFull,
       1},
      {"a negative number before a positive one",
       {{"N"}, {"S"}},
       {Value::Of(-1), Value::Of("a")},
       {Value::Of(1), Value::Of("a")},
       kFull,
       -1},
      {"every column equal",
       {{"N"}, {"S"}},
       {Value::Of(3), Value::Of("x")},
       {Value::Of(3), Value::Of("x")},
       kFull,
       0},
      {"equal whole texts, the descending number decides",
       {{"S", false, false, 100}, {"N", true}},
       {Value::Of(1), Value::Of("abc")},
       {Value::Of(2), Value::Of("abc")},
       kFull,
       1},
      {"texts of other bytes equal but for case, the number decides",
       {{"S", false, true, 100}, {"N"}},
       {Value::Of(2), Value::Of("ABC")},
       {Value::Of(1), Value::Of("abc")},
       kFull,
       1},
      {"a NULL text against a text, whatever the number",
       {{"S", false, false, 100}, {"N"}},
       {Value::Of(1), Value::Null()},
       {Value::Of(0), Value::Of("a")},
       kFull,
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyFixture f(c.columns);
    std::vector<uint8_t> a = f.Key({1, 0}, c.a);
    std::vector<uint8_t> b = f.Key({2, 0}, c.b);
    // Named copies, since the comparison below points into them for longer than one statement.
    // Both IDs are given because RecordBuffer belongs to the second key here, the one built last.
    const auto rid1 = Rid{1, 0}.Bytes();
    const auto rid2 = Rid{2, 0}.Bytes();
    TZDBKeyComparison how = Full(rid1.data(), rid2.data());
    how.Mode = c.mode;
    EXPECT_EQ(f.keyRef.CompareKeys(a.data(), b.data(), how), c.expected);
  }
}

// A comparison starts at the first byte where the two keys differ and at the
// column that byte belongs to: keys of several columns whose values come
// from small pools (so that leading columns are often equal, and differ in
// any byte of the first eight or of a later word, or in the last bytes
// before the cut column) order as the columns' values do.
TEST(TZDBRecordKeyRef, KeysOfSeveralColumnsOrderByTheirFirstDifferingColumn) {
  MemoryTable table({{"A", dtInteger},
                     {"B", dtInteger},
                     {"C", dtString, 10},
                     {"D", dtLargeInt},
                     {"E", dtString, 30}});
  const std::vector<ColumnSpec> columns = {
      {"A"}, {"B", true}, {"C", false, true, 100}, {"D"}, {"E", false, true}};
  TZDBRecordKeyRef keyRef;
  keyRef.Init(*MakeIndex(columns), &table.Fields, table.Reader());
  keyRef.ValueSize = 6;
  // The oracle orders the lists of values themselves and never sees the key bytes, so a mistake in
  // building a key cannot cancel out a mistake in comparing it.
  const Oracle oracle(table, columns);
  const std::string p20 = "abcdefghijklmnopqrst";
  // The pools put differences at chosen key bytes. The columns start at 0, 5, 10, 22 and 31. In B,
  // 256 differs from 0 at byte 5 + 1 + 1 = 7, the last of the first eight. In D, 1 << 56 differs
  // from 0 at byte 22 + 1 + 7 = 30, the last one before E, which is cut. The p20 texts agree in
  // all kept bytes and need the records.
  const std::vector<std::vector<Value>> pools = {
      {Value::Of(1), Value::Of(2)},
      {Value::Of(0), Value::Of(256), Value::Of(-1)},
      {Value::Of(""), Value::Of("ab"), Value::Of("abc"), Value::Of("ABC"), Value::Of("abcdefghi")},
      {Value::Of(0), Value::Of(int64_t{1} << 40), Value::Of(-5), Value::Of(int64_t{1} << 56)},
      {Value::Of("x"), Value::Of(p20 + "Y"), Value::Of(p20 + "X"), Value::Of("X")}};
  std::mt19937 rng(87);
  auto record = [&] {
    std::vector<Value> values;
    for (const std::vector<Value>& pool : pools)
      values.push_back(rng() % 8 == 0 ? Value::Null() : pool[rng() % pool.size()]);
    return values;
  };
  for (int pair = 0; pair < 3000; ++pair) {
    const std::vector<Value> a = record();
    // A quarter of the pairs repeat the same values under another record ID; independent draws
    // would seldom tie in all five columns.
    const std::vector<Value> b = rng() % 4 == 0 ? a : record();
    table.Put({1, 0}, a);
    table.Put({2, 0}, b);
    const std::vector<uint8_t> bufferA = table.Buffer(a);
    const std::vector<uint8_t> bufferB = table.Buffer(b);
    std::vector<uint8_t> keyA(static_cast<size_t>(keyRef.KeySize));
    std::vector<uint8_t> keyB(keyA.size());
    // B's key is built first, so that RecordBuffer ends up at A's buffer, the record of the key
    // passed first to CompareKeys.
    keyRef.BuildKey(bufferB.data(), keyB.data());
    keyRef.BuildKey(bufferA.data(), keyA.data());
    // The records behind both IDs were just replaced. A full search key kept from the previous
    // pair would no longer match them, so a new operation has to begin before the comparison.
    keyRef.BeginOperation();
    // Fewer columns now and then, as a search on leading columns compares.
    const int32_t count = rng() % 3 == 0 ? 1 + static_cast<int32_t>(rng() % 5) : 5;
    // Set anew for each pair because the key ref is shared by the whole loop. The count runs from
    // 1 to 5, and the oracle gets the same number, so columns behind it must not influence either
    // result.
    keyRef.ColumnCount = count;
    const auto rid1 = Rid{1, 0}.Bytes();
    const auto rid2 = Rid{2, 0}.Bytes();
    ASSERT_EQ(keyRef.CompareKeys(keyA.data(), keyB.data(), Full(rid1.data(), rid2.data())),
              oracle.Compare(a, b, count))
        << "pair " << pair << ", columns " << count;
  }
}

TEST(TZDBRecordKeyRef, EveryCutColumnOrdersByItsKeptBytesFirstThenItsWholeValue) {
  // "a\xDF" (a sharp s, two bytes) equals "ass" (three, filling the kept
  // bytes), so only some pairs need the records; the order of B must not
  // depend on that. "xXa" sorts after "xxab" by B's two kept bytes ("xX"
  // after "xx") and before it by the whole value: without one rule for
  // every pair, K1 < K2 < K3 < K1.
  MemoryTable table({{"A", dtString, 10}, {"B", dtString, 10}});
  TZDBRecordKeyRef keyRef;
  keyRef.Init(*MakeIndex({{"A", false, false, 3}, {"B", false, false, 2}}), &table.Fields,
              table.Reader());
  keyRef.ValueSize = 6;
  // The whole case rests on this tie in A. If the text comparison told the two apart, A would
  // decide and B would never be reached.
  ASSERT_EQ(rtl::CompareStringAnsi("a\xDF", "ass"), 0);
  const std::vector<std::vector<Value>> records = {
      {Value::Of("a\xDF"), Value::Of("xXa")},  // K1
      {Value::Of("ass"), Value::Of("xxab")},   // K2
      {Value::Of("a\xDF"), Value::Of("xxb")},  // K3
  };
  // A ties for all three, so B decides. Its kept bytes are "xX" for K1 and "xx" for K2 and K3,
  // which puts K1 last. K2 and K3 tie on "xx" and go on to their whole values, where "xxab" comes
  // before "xxb".
  const int32_t rank[] = {2, 0, 1};  // index order: K2, K3, K1
  std::vector<std::vector<uint8_t>> buffers;
  std::vector<std::vector<uint8_t>> keys;
  for (size_t i = 0; i < records.size(); ++i) {
    table.Put({static_cast<int32_t>(i), 0}, records[i]);
    buffers.push_back(table.Buffer(records[i]));
    keys.emplace_back(static_cast<size_t>(keyRef.KeySize), 0);
    keyRef.BuildKey(buffers[i].data(), keys[i].data());
  }
  for (size_t i = 0; i < records.size(); ++i) {
    // All nine pairs are compared, both ways round and each key with itself, so a result that
    // depends on which key comes first shows up as well.
    for (size_t j = 0; j < records.size(); ++j) {
      keyRef.BeginOperation();
      const int32_t expected = (rank[i] > rank[j]) - (rank[i] < rank[j]);
      EXPECT_EQ(keyRef.CompareKeys(keys[i].data(), keys[j].data(),
                                   Full(Rid{static_cast<int32_t>(i), 0}.Bytes().data(),
                                        Rid{static_cast<int32_t>(j), 0}.Bytes().data())),
                expected)
          << "K" << i + 1 << " against K" << j + 1;
    }
  }
}

TEST(TZDBRecordKeyRef, FullComparisonFetchesTheEntryAndKeepsTheSearchKey) {
  const std::string p20 = "abcdefghijklmnopqrst";
  KeyFixture f({{"S"}});
  std::vector<uint8_t> entry1 = f.Key({1, 0}, {Value::Null(), Value::Of(p20 + "B")});
  std::vector<uint8_t> entry2 = f.Key({2, 0}, {Value::Null(), Value::Of(p20 + "D")});
  // The search key comes from a record buffer, not from a stored record.
  std::vector<uint8_t> search = f.Key({99, 0}, {Value::Null(), Value::Of(p20 + "C")});
  // With the stored record gone, the search text can come from RecordBuffer alone; an attempt to
  // look it up by ID would fail. The search key was built last, so RecordBuffer is still its
  // buffer.
  f.table.Records.erase({99, 0});
  // Counting starts here. The two comparisons tie on the 20 kept bytes, and the last letter
  // decides: C after B, then C before D.
  f.table.Reads = 0;
  f.keyRef.BeginOperation();
  EXPECT_EQ(
      f.keyRef.CompareKeys(search.data(), entry1.data(), Full(nullptr, Rid{1, 0}.Bytes().data())),
      1);
  EXPECT_EQ(
      f.keyRef.CompareKeys(search.data(), entry2.data(), Full(nullptr, Rid{2, 0}.Bytes().data())),
      -1);
  EXPECT_EQ(f.table.Reads, 2) << "one read per entry; the search key's full form is kept";
  // Without the entry's record the cut column is passed over.
  EXPECT_EQ(f.keyRef.CompareKeys(search.data(), entry2.data(), Full(nullptr, nullptr)), 0);
  // A record that cannot be read.
  EXPECT_EQ(NativeErrorOf([&] {
              // An ID that leads to no record is an error, unlike a missing ID just above: taking
              // the unread value as equal would put the entry in a wrong place.
              f.keyRef.CompareKeys(search.data(), entry2.data(),
                                   Full(nullptr, Rid{55, 0}.Bytes().data()));
            }),
            ecKeyRefNoRecord);
}

TEST(TZDBRecordKeyRef, PartialLengthsMatchPrefixesOfTextColumnsOnly) {
  KeyFixture f({{"S"}, {"N"}});
  std::vector<uint8_t> search = f.Key({1, 0}, {Value::Of(3), Value::Of("ab")});
  // The length is taken from the search record: "ab" gives 2 characters, while N is a number and
  // keeps -1.
  f.keyRef.SetPartialLengths(f.buffers.back().data(), TZDBKeyMatch::Prefix);
  EXPECT_EQ(f.keyRef.PartialLengths, (std::vector<int32_t>{2, -1}));
  f.keyRef.ColumnCount = 1;
  struct Case {
    const char* text;
    int32_t expected;
  };
  // Two characters are compared. "abc" and the long text tie with "ab", the latter although it is
  // cut in the key. "a" is shorter than the prefix and does not match: it sorts before "ab", hence
  // 1.
  for (const Case& c : {Case{"ab", 0}, Case{"abc", 0}, Case{"abxxxxxxxxxxxxxxxxxxxxxxz", 0},
                        Case{"aa", 1}, Case{"b", -1}, Case{"a", 1}}) {
    std::vector<uint8_t> other = f.Key({2, 0}, {Value::Of(3), Value::Of(c.text)});
    EXPECT_EQ(
        f.keyRef.CompareKeys(search.data(), other.data(), Full(nullptr, Rid{2, 0}.Bytes().data())),
        c.expected)
        << c.text;
  }
  // A NULL text keeps comparing whole values; resetting clears them all.
  f.Key({3, 0}, {Value::Of(3), Value::Null()});
  f.keyRef.SetPartialLengths(f.buffers.back().data(), TZDBKeyMatch::Prefix);
  EXPECT_EQ(f.keyRef.PartialLengths, (std::vector<int32_t>{-1, -1}));
  f.keyRef.SetPartialLengths(f.buffers.back().data(), TZDBKeyMatch::WholeValues);
  EXPECT_EQ(f.keyRef.PartialLengths, (std::vector<int32_t>{-1, -1}));
}

// The direct comparison of each type against the engine's general value
// comparison: the key order must be the value order.
TEST(TZDBRecordKeyRef, EveryKeyTypeComparesAsTheValueComparison) {
  auto bytes = [](const auto& v) {
    std::vector<uint8_t> b(sizeof(v));
    std::memcpy(b.data(), &v, sizeof(v));
    return b;
  };
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  auto wide = [](const std::string& s) {
    std::vector<uint8_t> b;
    for (unsigned char ch : s) b.insert(b.end(), {ch, 0});
    return b;
  };
  // Ten bytes are written explicitly because sizeof(long double) can be larger than the stored
  // form, so the general helper above would copy too much.
  auto extended = [](long double v) {
    std::vector<uint8_t> b(10);
    WriteExtended(b.data(), v);
    return b;
  };
  auto stamp = [](int32_t date, int32_t time) {
    std::vector<uint8_t> b(8);
    StoreI32(b.data(), date);
    StoreI32(b.data() + 4, time);
    return b;
  };
  struct Case {
    TZDBSQLDataType type;
    int32_t size;
    bool caseInsensitive;
    std::vector<std::vector<uint8_t>> values;  // every pair is compared both ways
  };
  // The values are picked so that a wrong reading changes the order. As stored bytes 255 is FF 00
  // and 256 is 00 01, which a byte comparison would reverse. 0x80000000 would turn negative if a
  // cardinal were read as signed. -0.0 and 0.0 differ in their bytes but are equal, and the stamp
  // (5, 1000) precedes (6, 0) because the date counts before the time.
  const Case cases[] = {
      {dtShortInt,
       0,
       false,
       {bytes(int8_t{-128}), bytes(int8_t{-1}), bytes(int8_t{0}), bytes(int8_t{127})}},
      {dtSmallInt, 0, false, {bytes(int16_t{-300}), bytes(int16_t{255}), bytes(int16_t{256})}},
      {dtInteger,
       0,
       false,
       {bytes(INT32_MIN), bytes(int32_t{-1}), bytes(int32_t{1 << 24}), bytes(INT32_MAX)}},
      {dtLargeInt, 0, false, {bytes(INT64_MIN), bytes(int64_t{-1}), bytes(int64_t{1} << 40)}},
      {dtByte, 0, false, {bytes(uint8_t{0}), bytes(uint8_t{128}), bytes(uint8_t{255})}},
      {dtWord, 0, false, {bytes(uint16_t{1}), bytes(uint16_t{256}), bytes(uint16_t{65535})}},
      {dtCardinal,
       0,
       false,
       {bytes(uint32_t{1}), bytes(uint32_t{0x80000000u}), bytes(uint32_t{0xFFFFFFFFu})}},
      {dtSingle, 0, false, {bytes(-2.5f), bytes(-0.0f), bytes(0.0f), bytes(1e30f)}},
      {dtFloat, 0, false, {bytes(-1e300), bytes(-0.5), bytes(0.25), bytes(3.0)}},
      {dtCurrency, 0, false, {bytes(-12.3456), bytes(0.0), bytes(99.99)}},
      {dtExtended, 0, false, {extended(-3.5L), extended(0.0L), extended(1e4000L)}},
      {dtDate, 0, false, {bytes(int32_t{1}), bytes(int32_t{693594}), bytes(int32_t{739000})}},
      {dtTime, 0, false, {bytes(int32_t{0}), bytes(int32_t{43200000})}},
      {dtDateTime, 0, false, {stamp(5, 900), stamp(5, 1000), stamp(6, 0), stamp(-3, 5)}},
      {dtLogical, 0, false, {bytes(uint16_t{0}), bytes(uint16_t{1}), bytes(uint16_t{0xFFFF})}},
      {dtString,
       12,
       false,
       {text("apple"), text("Apple"), text("apples"), text("\xE9t\xE9"), text("zebra"), text("")}},
      {dtString,
       12,
       true,
       {text("apple"), text("APPLE"), text("Apfel"), text("\xC9T\xC9"), text("\xE9t\xE9")}},
      {dtChar, 4, false, {text("ab"), text("aB"), text("b")}},
      {dtWideString, 8, false, {wide("apple"), wide("Apple"), wide("appl")}},
      {dtWideChar, 8, true, {wide("apple"), wide("APPLE"), wide("b")}},
      {dtBytes, 6, false, {text("a\x01"), text("a\x02"), text("b")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << SQLTypeName(c.type) << (c.caseInsensitive ? " no case" : ""));
    MemoryTable table({{"F", c.type, c.size}});
    TZDBRecordKeyRef keyRef;
    // An indexed size of 100 is more than any text here needs, so no column is cut. That is why
    // the comparisons below can do without record IDs and a reader.
    keyRef.Init(*MakeIndex({{"F", false, c.caseInsensitive, 100}}), &table.Fields);
    // The trees compare keys of one Int32 column inline.
    EXPECT_EQ(keyRef.Int32KeyDirection,
              c.type == dtInteger || c.type == dtDate || c.type == dtTime ? 1 : 0);
    const TZDBFieldDef& field = *table.Fields.GetFieldDef(0);
    auto keyOf = [&](const std::vector<uint8_t>& value) {
      std::vector<uint8_t> buffer(static_cast<size_t>(table.Fields.GetRecordSize()), 0);
      // The data pointer of an empty vector may be null, which memcpy must not be given even for
      // zero bytes. The zero-filled buffer already holds the empty text.
      if (!value.empty()) {
        std::memcpy(buffer.data() + field.MemoryOffset, value.data(), value.size());
      }
      std::vector<uint8_t> key(static_cast<size_t>(keyRef.KeySize), 0);
      keyRef.BuildKey(buffer.data(), key.data());
      return key;
    };
    for (const auto& x : c.values) {
      for (const auto& y : c.values) {
        // Aligned, zero-terminated copies for the general routine.
        alignas(16) uint8_t ax[64] = {};
        alignas(16) uint8_t ay[64] = {};
        if (!x.empty()) std::memcpy(ax, x.data(), x.size());
        if (!y.empty()) std::memcpy(ay, y.data(), y.size());
        const auto t = static_cast<TZDBStorageDataType>(field.BaseType);
        const int32_t expected =
            CompareValuesSign(ax, ay, t, t, false, false, c.caseInsensitive, -1);
        std::vector<uint8_t> kx = keyOf(x);
        std::vector<uint8_t> ky = keyOf(y);
        EXPECT_EQ(keyRef.CompareKeys(kx.data(), ky.data(), Full(nullptr, nullptr)), expected);
        // The direction is nonzero for integer, date and time alone. The inline comparison must
        // then agree with the general one, or a tree would order its entries by two different
        // rules.
        if (keyRef.Int32KeyDirection != 0) {
          EXPECT_EQ(CompareInt32Key(kx.data(), ky.data(), keyRef.Int32KeyDirection), expected);
        }
      }
    }
  }
  // The inline comparison of one Int32 column agrees with CompareKeys, NULLs
  // and a descending column included; two columns are not compared inline.
  for (bool descending : {false, true}) {
    MemoryTable table({{"F", dtInteger}, {"G", dtInteger}});
    TZDBRecordKeyRef keyRef;
    keyRef.Init(*MakeIndex({{"F", descending}}), &table.Fields);
    ASSERT_EQ(keyRef.Int32KeyDirection, descending ? -1 : 1);
    std::vector<std::vector<uint8_t>> keys;
    // NULL and 0 have the same four zero value bytes, so the flag byte alone keeps them apart. The
    // two extremes would overflow a comparison done by 32-bit subtraction.
    for (const Value& v :
         {Value::Null(), Value::Of(INT32_MIN), Value::Of(-1), Value::Of(0), Value::Of(INT32_MAX)}) {
      const std::vector<uint8_t> buffer = table.Buffer({v, Value::Of(1)});
      keys.emplace_back(static_cast<size_t>(keyRef.KeySize), 0);
      keyRef.BuildKey(buffer.data(), keys.back().data());
    }
    for (const auto& x : keys) {
      for (const auto& y : keys) {
        EXPECT_EQ(CompareInt32Key(x.data(), y.data(), keyRef.Int32KeyDirection),
                  keyRef.CompareKeys(x.data(), y.data(), Full(nullptr, nullptr)));
      }
    }
    // A second column leaves the direction at 0, since a tie in F still has to be settled by G,
    // which the inline comparison does not look at.
    TZDBRecordKeyRef twoColumns;
    twoColumns.Init(*MakeIndex({{"F", descending}, {"G"}}), &table.Fields);
    EXPECT_EQ(twoColumns.Int32KeyDirection, 0);
  }
  // A type without an order.
  MemoryTable table({{"V", dtVarBytes, 4}});
  TZDBRecordKeyRef keyRef;
  // Init accepts this type; the error comes from CompareKeys, and it comes even though both
  // arguments are the same key and no byte differs.
  keyRef.Init(*MakeIndex({{"V"}}), &table.Fields);
  std::vector<uint8_t> key(static_cast<size_t>(keyRef.KeySize), 0);
  EXPECT_EQ(
      NativeErrorOf([&] { keyRef.CompareKeys(key.data(), key.data(), Full(nullptr, nullptr)); }),
      ecValueOrderUnknownType);
}

// A tree needs a total order: NaN, which a damaged record may hold, equals
// NaN and sorts after every number instead of equalling everything.
TEST(TZDBRecordKeyRef, FloatingKeysStayATotalOrderWithNaN) {
  // Ten bytes hold the longest of the four forms. The caller copies as many as the field's memory
  // size, so the zeros behind a single or a double are left out. Currency takes the last branch
  // and is stored as a double.
  auto bytesOf = [](TZDBSQLDataType type, long double v) {
    std::vector<uint8_t> b(10, 0);
    if (type == dtSingle) {
      const float f = static_cast<float>(v);
      std::memcpy(b.data(), &f, 4);
    } else if (type == dtExtended) {
      WriteExtended(b.data(), v);
    } else {
      const double d = static_cast<double>(v);
      std::memcpy(b.data(), &d, 8);
    }
    return b;
  };
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  // Groups in index order; values within a group are equal.
  const std::vector<std::vector<long double>> groups = {{-inf}, {-1.5L}, {-0.0L, 0.0L},
                                                        {2.0L}, {inf},   {nan, -nan}};
  for (TZDBSQLDataType type : {dtSingle, dtFloat, dtCurrency, dtExtended}) {
    SCOPED_TRACE(SQLTypeName(type));
    MemoryTable table({{"F", type}});
    TZDBRecordKeyRef keyRef;
    keyRef.Init(*MakeIndex({{"F"}}), &table.Fields);
    const int32_t offset = table.Fields.GetFieldDef(0)->MemoryOffset;
    auto keyOf = [&](long double v) {
      std::vector<uint8_t> buffer(static_cast<size_t>(table.Fields.GetRecordSize()), 0);
      const std::vector<uint8_t> b = bytesOf(type, v);
      std::memcpy(buffer.data() + offset, b.data(),
                  static_cast<size_t>(table.Fields.GetFieldDef(0)->MemorySize));
      std::vector<uint8_t> key(static_cast<size_t>(keyRef.KeySize), 0);
      keyRef.BuildKey(buffer.data(), key.data());
      return key;
    };
    for (size_t g1 = 0; g1 < groups.size(); ++g1) {
      for (long double v1 : groups[g1]) {
        for (size_t g2 = 0; g2 < groups.size(); ++g2) {
          for (long double v2 : groups[g2]) {
            // The group numbers give the expected sign, for example 2.0 in group 3 against NaN in
            // group 5 gives 0 - 1 = -1. Members of one group give 0 although their bytes differ,
            // as with the two zeros and the two signs of NaN.
            const int32_t expected = (g1 > g2) - (g1 < g2);
            std::vector<uint8_t> k1 = keyOf(v1);
            std::vector<uint8_t> k2 = keyOf(v2);
            EXPECT_EQ(keyRef.CompareKeys(k1.data(), k2.data(), Full(nullptr, nullptr)), expected)
                << "groups " << g1 << " and " << g2;
          }
        }
      }
    }
  }
}

TEST(CompareEntryValues, RecordIdsByPageThenUnsignedSlotOtherValuesBytewise) {
  struct Case {
    std::vector<uint8_t> a, b;
    int32_t expected;
  };
  // The size selects the rule: six bytes are read as a record ID, a signed 32-bit page followed by
  // an unsigned 16-bit slot. For the other sizes the first differing byte decides. {0, 1}
  // therefore sorts before {0xFF, 0}, although as little-endian numbers they would be 256 and 255.
  const Case cases[] = {
      {{0xFF, 0xFF, 0xFF, 0xFF, 9, 0}, {0, 0, 0, 0, 0, 0}, -1},  // page -1 before page 0
      {{1, 0, 0, 0, 0xFF, 0xFF}, {1, 0, 0, 0, 1, 0}, 1},         // slot 65535 after slot 1
      {{2, 0, 0, 0, 3, 0}, {2, 0, 0, 0, 3, 0}, 0},
      {{0, 1}, {0xFF, 0}, -1},  // counters: byte by byte
      {{7, 9, 9, 1}, {7, 9, 9, 0}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareEntryValues(c.a.data(), c.b.data(), static_cast<int32_t>(c.a.size())),
              c.expected);
  }
}

// This key is the bare 4-byte page number, with no NULL flag in front, so the buffers are filled
// directly and not by BuildKey. -1 is stored as four 0xFF bytes and would sort after 0 if it were
// compared unsigned or byte by byte. With nothing cut, the comparison mode and the missing record
// IDs make no difference.
TEST(TZDBPageKeyRef, PageNumbersCompareSigned) {
  TZDBPageKeyRef keyRef;
  EXPECT_EQ(keyRef.KeySize, 4);
  EXPECT_EQ(keyRef.FullKeySize, 4);
  EXPECT_EQ(keyRef.ValueSize, 2);
  uint8_t minusOne[4];
  uint8_t zero[4];
  uint8_t big[4];
  StoreI32(minusOne, -1);
  StoreI32(zero, 0);
  StoreI32(big, INT32_MAX);
  EXPECT_EQ(keyRef.CompareKeys(minusOne, zero, kKeptBytesOnly), -1);
  EXPECT_EQ(keyRef.CompareKeys(big, zero, Full(nullptr, nullptr)), 1);
  EXPECT_EQ(keyRef.CompareFullKeys(zero, zero), 0);
}

}  // namespace
}  // namespace zdb::test
