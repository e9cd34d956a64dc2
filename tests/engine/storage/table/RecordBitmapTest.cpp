// The sparse bit set behind record bitmaps, against a std::vector<bool>
// model, and the record bitmap's ranks by record id.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/table/ZDBRecordBitmap.h"
#include "engine/storage/table/ZDBSparseBits.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/TableTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;

// Every query of bits against the model, at every position and ordinal.
void ExpectSame(const TZDBSparseBits& bits, const std::vector<bool>& model) {
  ASSERT_EQ(bits.Size(), static_cast<int64_t>(model.size()));
  int64_t rank = 0;
  std::vector<int64_t> set;
  for (int64_t i = 0; i < static_cast<int64_t>(model.size()); ++i) {
    ASSERT_EQ(bits.Get(i), model[i]) << i;
    ASSERT_EQ(bits.Rank(i), rank) << i;
    if (model[i]) {
      set.push_back(i);
      ++rank;
    }
  }
  ASSERT_EQ(bits.Count(), rank);
  for (size_t n = 0; n < set.size(); ++n) ASSERT_EQ(bits.Select(static_cast<int64_t>(n)), set[n]);
  // Walks both ways reach every set bit in order.
  std::vector<int64_t> walked;
  int64_t at = 0;
  for (bool ok = bits.FindNext(true, true, 0, at); ok; ok = bits.FindNext(false, true, at, at)) {
    walked.push_back(at);
  }
  ASSERT_EQ(walked, set);
  walked.clear();
  for (bool ok = bits.FindNext(true, false, 0, at); ok; ok = bits.FindNext(false, false, at, at)) {
    walked.insert(walked.begin(), at);
  }
  ASSERT_EQ(walked, set);
}

TEST(SparseBitsTest, RankAndSelectAgainstAModel) {
  std::mt19937 random(7);
  for (int round = 0; round < 6; ++round) {
    const int64_t size = 1 + static_cast<int64_t>(random() % 3000);
    TZDBSparseBits bits;
    bits.SetSize(size);
    std::vector<bool> model(static_cast<size_t>(size));
    // Dense runs and scattered bits, set and cleared again.
    for (int step = 0; step < 2000; ++step) {
      const int64_t at = random() % 4 == 0 ? static_cast<int64_t>(random() % 40)
                                           : static_cast<int64_t>(random() % size);
      if (at >= size) continue;
      const bool value = random() % 3 != 0;
      bits.Set(at, value);
      model[static_cast<size_t>(at)] = value;
      if (step % 500 == 0) ExpectSame(bits, model);
    }
    ExpectSame(bits, model);
    // Shrinking drops the bits beyond; growing adds clear ones.
    const int64_t cut = size / 2;
    bits.SetSize(cut);
    model.resize(static_cast<size_t>(cut));
    ExpectSame(bits, model);
    bits.SetSize(cut + 700);
    model.resize(static_cast<size_t>(cut + 700));
    ExpectSame(bits, model);
    bits.SetAll();
    model.assign(model.size(), true);
    ExpectSame(bits, model);
    // Cleared, the set starts again: bits set from the top down, so that
    // each comes before those set already.
    bits.Clear();
    bits.SetSize(size);
    model.assign(static_cast<size_t>(size), false);
    for (int64_t at = size - 1; at >= 0; at -= 1 + static_cast<int64_t>(random() % 5)) {
      bits.Set(at, true);
      model[static_cast<size_t>(at)] = true;
    }
    ExpectSame(bits, model);
  }
}

TEST(SparseBitsTest, PositionsFarApartAndOutOfRange) {
  TZDBSparseBits bits;
  const int64_t far = int64_t{1} << 50;
  bits.SetSize(far + 1);
  bits.Set(3, true);
  bits.Set(far, true);
  bits.Set(far / 2, true);
  EXPECT_EQ(bits.Count(), 3);
  EXPECT_EQ(bits.Rank(far), 2);
  EXPECT_EQ(bits.Select(2), far);
  int64_t found = 0;
  ASSERT_TRUE(bits.FindNext(false, true, 4, found));
  EXPECT_EQ(found, far / 2);
  ASSERT_TRUE(bits.FindNext(false, false, far, found));
  EXPECT_EQ(found, far / 2);
  EXPECT_FALSE(bits.FindNext(false, true, far, found));
  EXPECT_FALSE(bits.Get(far + 5));
  EXPECT_EQ(NativeErrorOf([&] { bits.Set(far + 1, true); }), ecBitsSetBitIndex);
  EXPECT_EQ(NativeErrorOf([&] { bits.Select(3); }), ecBitsNthSetBit);
  bits.Set(far / 2, false);
  EXPECT_EQ(bits.Select(1), far);
}

TEST(RecordBitmapTest, RanksOfRecords) {
  test::TestTableData table(nullptr, "T");
  EXPECT_EQ(NativeErrorOf([] { TZDBRecordBitmap bitmap(nullptr); }), ecRecordBitmapNoTable);
  TZDBRecordBitmap bitmap(&table);
  EXPECT_EQ(bitmap.ChangeStamp, -1);
  for (int32_t n : {2, 5, 9, 40}) bitmap.Include({n, 0});
  // Three set bits before record 40: rank 4.
  EXPECT_EQ(bitmap.RecordIDToRank({40, 0}), 4);
  EXPECT_EQ(bitmap.RecordIDToRank({7, 0}), 3);  // not set itself
  EXPECT_EQ(bitmap.RecordIDToRank({41, 0}), -1);
  EXPECT_EQ(bitmap.RankToRecordID(2), (TZDBRecordID{5, 0}));
  TZDBRecordID next;
  ASSERT_TRUE(bitmap.FindIncluded(false, true, next, {5, 0}));
  EXPECT_EQ(next, (TZDBRecordID{9, 0}));
  ASSERT_TRUE(bitmap.FindIncluded(true, false, next, {}));
  EXPECT_EQ(next, (TZDBRecordID{40, 0}));
  bitmap.Exclude({9, 0});
  EXPECT_EQ(bitmap.GetCount(), 3);

  // Kept by index position, a record id cannot be placed: the bitmap is
  // given up.
  bitmap.Active = true;
  bitmap.ByIndexPosition = true;
  bitmap.Include({1, 0});
  EXPECT_FALSE(bitmap.Active);
  EXPECT_EQ(bitmap.GetCount(), 0);
}

}  // namespace
}  // namespace zdb
