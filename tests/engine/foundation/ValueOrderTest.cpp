#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBValueOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;

TEST(ValueOrder, NullsSortFirstAndEqualEachOther) {
  EXPECT_EQ(CompareNulls(true, true), 0);
  EXPECT_EQ(CompareNulls(true, false), -1);
  EXPECT_EQ(CompareNulls(false, true), 1);
}

// A stored text may hold no terminator (a cut key column): it ends after
// `avail` bytes; a partial length counts characters of each text.
TEST(ValueOrder, TextsEndAtTheirTerminatorOrTheAvailableBytes) {
  struct Case {
    TZDBStorageDataType type;
    std::string a, b;  // stored bytes, no terminator unless written
    int32_t avail, length;
    int32_t want;
  };
  const std::string wideAbcd("a\0b\0c\0d\0", 8);
  const std::string wideAbcx("a\0b\0c\0x\0", 8);
  const Case cases[] = {
      {stString, "abcd", "abcx", 3, kWholeText, 0},  // only "abc" is there
      {stString, "abcd", "abcx", 4, kWholeText, -1},
      {stString, std::string("ab\0z", 4), std::string("ab\0y", 4), 4, kWholeText, 0},
      {stString, "abcd", "abcx", kUnbounded, 3, 0},
      {stString, "ab", "abcx", kUnbounded, 3, -1},  // each count stops at its own end
      {stString, "abcd", "abcx", 2, 3, 0},          // the tighter bound wins
      {stFixedChar, "B", "a", kUnbounded, kWholeText, 1},
      {stBytes, "b", "ab", kUnbounded, kWholeText, 1},
      {stWideString, wideAbcd, wideAbcx, 6, kWholeText, 0},
      {stWideString, wideAbcd, wideAbcx, 7, kWholeText, 0},  // half a unit is no unit
      {stWideString, wideAbcd, wideAbcx, 8, kWholeText, -1},
      {stFixedWideChar, wideAbcd, wideAbcx, 8, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << StorageTypeName(c.type) << " " << c.a << "/" << c.b
                                      << " avail " << c.avail << " length " << c.length);
    // Terminated copies at an odd address: nothing may rely on alignment.
    std::vector<char> a(c.a.size() + 3, 0);
    std::vector<char> b(c.b.size() + 3, 0);
    std::copy(c.a.begin(), c.a.end(), a.begin() + 1);
    std::copy(c.b.begin(), c.b.end(), b.begin() + 1);
    EXPECT_EQ(CompareStoredValues(c.type, a.data() + 1, b.data() + 1, c.avail, false, c.length),
              c.want);
    EXPECT_EQ(CompareStoredValues(c.type, b.data() + 1, a.data() + 1, c.avail, false, c.length),
              -c.want);
  }
}

TEST(ValueOrder, StoredTextLengthCountsCharactersWithinTheBytes) {
  EXPECT_EQ(StoredTextLength(stString, "abc", kUnbounded), 3);
  EXPECT_EQ(StoredTextLength(stString, "abc", 2), 2);
  const char wide[] = "a\0b\0\0\0";
  EXPECT_EQ(StoredTextLength(stWideString, wide, kUnbounded), 2);
  EXPECT_EQ(StoredTextLength(stWideString, wide, 3), 1);
}

TEST(ValueOrder, TypesWithoutAnOrderRaise) {
  const char bytes[16] = {};
  for (TZDBStorageDataType t : {stBlob, stMemo, stWideMemo, stVarBytes, stNone}) {
    EXPECT_EQ(ErrorCodeOf([&] { CompareStoredValues(t, bytes, bytes, 16, false, kWholeText); }),
              ecValueOrderUnknownType)
        << StorageTypeName(t);
  }
}

}  // namespace
}  // namespace zdb
