/*
 * Exercises the integer array, the bit array, the raw buffer bit helpers and the unique-name maker
 * against expected values worked out by hand or kept in a plain reference container. The bit array
 * gets most of the checks: its kept set-bit count, its recount, its searches and its stored form
 * must all agree after changes, resizes and loads. Failures are checked by error code, and in some
 * cases by message text, through ErrorCodeOf. Each test builds its own objects, so the tests can
 * run in any order.
 */
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBStream.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using zdb::testing::ErrorCodeOf;

TEST(TZDBIntegerArray, CapacityGrowsInDoublingStepsAndShrinksAfterLargeCuts) {
  TZDBIntegerArray a(0, 10, 100);
  std::vector<int32_t> capacities;
  for (int32_t i = 0; i < 61; ++i) {
    a.Append(i * 3);
    // Records a capacity only when it changes, so the list holds one entry per growth. The 61st
    // value is what forces the third growth, since 60 slots are full by then.
    if (capacities.empty() || capacities.back() != a.Capacity()) capacities.push_back(a.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{20, 60, 140}));  // steps 20, 40, 80
  for (int32_t i = 0; i < 61; ++i) ASSERT_EQ(a[i], i * 3);
  EXPECT_TRUE(a.Contains(180));
  EXPECT_FALSE(a.Contains(181));

  a.Delete(60);  // deleting never gives capacity back
  EXPECT_EQ(a.Count(), 60);
  EXPECT_EQ(a.Capacity(), 140);
  EXPECT_FALSE(a.Contains(180));
  // Removing the first element moves the rest down: 59 values remain, and index 58 now holds 59 *
  // 3 = 177.
  a.Delete(0);
  EXPECT_EQ(a[0], 3);
  EXPECT_EQ(a[58], 177);

  // A cut shrinks the capacity when it leaves more spare room than the
  // shrink step, which doubles each time (10, 20, 40).
  a.SetSize(55);
  EXPECT_EQ(a.Capacity(), 55);
  EXPECT_EQ(a[54], 165);
  a.SetSize(40);  // 15 spare: within the step of 20
  EXPECT_EQ(a.Capacity(), 55);
  // Leaves 25 spare, which is more than the step of 20, so this cut shrinks the capacity where the
  // previous one did not.
  a.SetSize(30);
  EXPECT_EQ(a.Capacity(), 30);
  EXPECT_EQ(a[29], 90);
  // The 30 spare slots would be within a step of 40, yet an emptied array is still expected to
  // hold no capacity.
  a.SetSize(0);
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_FALSE(a.Contains(3));
}

// A bit array checked against a plain vector<bool> after random changes.
TEST(TZDBBitsArray, SearchesAndCountsAgreeWithAPlainBitVector) {
  // A fixed seed gives the same bits on every run, so a failure can be repeated.
  std::mt19937 rng(12345);
  // Sizes sit on and next to byte and 64-bit boundaries, where a partly filled last unit is
  // easiest to get wrong.
  for (int32_t size : {1, 7, 8, 9, 63, 64, 65, 130, 1000}) {
    for (int density : {0, 10, 50, 90, 100}) {
      TZDBBitsArray bits;
      bits.SetSize(size);
      std::vector<bool> ref(size);
      for (int32_t i = 0; i < size; ++i) {
        // Density 0 never sets a bit and 100 always does, which covers searches that must find
        // nothing.
        ref[i] = static_cast<int>(rng() % 100) < density;
        bits.SetBit(i, ref[i]);
      }
      std::vector<int32_t> set;
      for (int32_t i = 0; i < size; ++i)
        if (ref[i]) set.push_back(i);
      ASSERT_EQ(bits.SetCount(), static_cast<int32_t>(set.size()));
      // Compares a fresh count over the bits with the count kept up to date by SetBit.
      ASSERT_EQ(bits.CountSetBits(), bits.SetCount());

      for (bool value : {true, false}) {
        int32_t index = -1;
        auto it = std::find(ref.begin(), ref.end(), value);
        ASSERT_EQ(bits.FindFirst(value, index), it != ref.end()) << size << "/" << density;
        if (it != ref.end()) {
          ASSERT_EQ(index, it - ref.begin());
        }
      }
      std::vector<int32_t> forward, backward;
      // The first argument starts a new search and the third is the last hit, which the next
      // search must pass. The list being empty marks the first call; the loop ends when no further
      // set bit is found.
      for (int32_t i;
           bits.FindNextSetBit(forward.empty(), true, forward.empty() ? 0 : forward.back(), i);)
        forward.push_back(i);
      // Starting backward with position 0 must still give the highest set bit, so the position
      // cannot count on a first call.
      for (int32_t i;
           bits.FindNextSetBit(backward.empty(), false, backward.empty() ? 0 : backward.back(), i);)
        backward.push_back(i);
      ASSERT_EQ(forward, set);
      std::reverse(backward.begin(), backward.end());
      ASSERT_EQ(backward, set);
      for (size_t n = 0; n < set.size(); ++n) {
        // The two calls are inverses, counting from zero: with bits 0, 3 and 8 set, ordinal 1
        // gives bit 3 and bit 3 gives ordinal 1.
        ASSERT_EQ(bits.FindNthSetBit(static_cast<int32_t>(n)), set[n]);
        ASSERT_EQ(bits.SetBitOrdinal(set[n]), static_cast<int32_t>(n));
      }
    }
  }
}

TEST(TZDBBitsArray, SetAllAndResizingLeaveNoStaleBitsBeyondTheEnd) {
  TZDBBitsArray bits;
  bits.SetSize(10);
  bits.SetAll();
  // Ten bits occupy two bytes; the six unused bits of the second must not be counted.
  EXPECT_EQ(bits.CountSetBits(), 10);
  EXPECT_EQ(bits.FindNthSetBit(9), 9);
  bits.SetBit(3, false);
  bits.SetBit(3, false);  // no change: the count moves only once
  EXPECT_EQ(bits.SetCount(), 9);
  // With bit 3 clear, the set bits run 0, 1, 2, 4, so ordinal 3 is bit 4.
  EXPECT_EQ(bits.FindNthSetBit(3), 4);
  EXPECT_EQ(bits.SetBitOrdinal(4), 3);

  bits.SetSize(16);  // the six new bits in the same byte are clear
  EXPECT_EQ(bits.SetCount(), 9);
  EXPECT_EQ(bits.CountSetBits(), 9);
  for (int32_t i = 10; i < 16; ++i) EXPECT_FALSE(bits.GetBit(i)) << i;
  bits.SetSize(5);  // shrinking recounts over the bits kept
  EXPECT_EQ(bits.SetCount(), 4);
  bits.SetSize(40);  // growing again does not bring back bits 5..9
  EXPECT_EQ(bits.CountSetBits(), 4);
  int32_t index = -1;
  // The search begins after bit 4, so any stale bit from 5 to 9 would be found here.
  ASSERT_TRUE(bits.FindNextSetBit(false, true, 4, index) == false);
  ASSERT_TRUE(bits.FindFirst(false, index));
  EXPECT_EQ(index, 3);
  bits.SetSize(0);
  EXPECT_EQ(bits.SetCount(), 0);
  EXPECT_FALSE(bits.FindFirst(false, index));
}

TEST(TZDBBitsArray, IndexesOutOfRangeRaiseTheirOwnCodes) {
  TZDBBitsArray bits;
  bits.SetSize(10);
  bits.SetBit(2, true);
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { bits.GetBit(10); }, &message), ecBitsGetBitIndex);
  EXPECT_EQ(message, "Invalid bit no = 10, number of bits = 10 - Native error: 10394");
  EXPECT_EQ(ErrorCodeOf([&] { bits.SetBit(10, true); }), ecBitsSetBitIndex);
  // The limit here is the number of set bits, not the array size: only bit 2 is set, so ordinal 0
  // is the only valid one.
  EXPECT_EQ(ErrorCodeOf([&] { bits.FindNthSetBit(1); }, &message), ecBitsNthSetBit);
  EXPECT_EQ(message, "Invalid bit no = 1, number of bits = 1 - Native error: 10428");
  EXPECT_EQ(ErrorCodeOf([&] { bits.SetBitOrdinal(10); }), ecBitsNextSetBitIndex);
  EXPECT_EQ(ErrorCodeOf([&] { bits.GetBit(-1); }), ecBitsGetBitIndex);
}

std::string Saved(const TZDBBitsArray& bits) {
  TZDBMemoryStream s;
  bits.SaveToStream(s);
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<size_t>(s.Size()));
}

TEST(TZDBBitsArray, StreamFormRoundTrips) {
  TZDBBitsArray empty;
  EXPECT_EQ(Saved(empty), std::string(8, '\0'));

  TZDBBitsArray bits;
  bits.SetSize(12);
  for (int32_t i : {0, 3, 8, 11}) bits.SetBit(i, true);
  // Two little-endian 32-bit counts, 12 bits and 4 set, come before the data. Bits 0 and 3 make
  // 0x01 + 0x08 = 0x09, and bits 8 and 11 make the same in the second byte. The explicit length
  // keeps the embedded zero bytes.
  EXPECT_EQ(Saved(bits), std::string("\x0c\0\0\0\x04\0\0\0\x09\x09", 10));

  TZDBMemoryStream s;
  bits.SaveToStream(s);
  // Saving leaves the position at the end, so loading needs a rewind.
  s.SetPosition(0);
  TZDBBitsArray back;
  back.LoadFromStream(s);
  EXPECT_EQ(back.BitCount(), 12);
  EXPECT_EQ(back.SetCount(), 4);
  EXPECT_EQ(Saved(back), Saved(bits));
}

TEST(TZDBBitsArray, DamagedStreamFormsAreRefusedAndLeaveTheArrayEmpty) {
  auto bytes = [](std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
  };
  struct Case {
    std::string stored;
    int32_t code;
    const char* why;
  } cases[] = {
      {bytes({12, 0}), ecBitsReadBitCount, "bit count cut short"},
      {bytes({12, 0, 0, 0, 4, 0}), ecBitsReadSetCount, "set count cut short"},
      {bytes({12, 0, 0, 0, 4, 0, 0, 0, 9}), ecBitsReadData, "bits cut short"},
      {bytes({0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}), ecBitsReadData, "huge bit count, no bytes"},
      {bytes({0xF6, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}), ecBitsReadData, "negative bit count"},
      {bytes({12, 0, 0, 0, 5, 0, 0, 0, 9, 9}), ecBitsReadSetCount,
       "set count disagrees with the bits"},
      {bytes({0, 0, 0, 0, 1, 0, 0, 0}), ecBitsReadSetCount, "set bits in an empty array"},
  };
  for (const Case& c : cases) {
    TZDBMemoryStream s;
    s.Write(c.stored.data(), static_cast<int32_t>(c.stored.size()));
    s.SetPosition(0);
    TZDBBitsArray bits;
    // Starts with three set bits, so the checks below show that a failed load clears the old
    // contents too.
    bits.SetSize(3);
    bits.SetAll();
    EXPECT_EQ(ErrorCodeOf([&] { bits.LoadFromStream(s); }), c.code) << c.why;
    EXPECT_EQ(bits.BitCount(), 0) << c.why;
    EXPECT_EQ(bits.SetCount(), 0) << c.why;
  }
  // Stray bits behind the last one are dropped, not counted.
  TZDBMemoryStream s;
  // 0xFE covers bits 9 to 15, but only bit 9 lies within the ten. With bit 0 that makes two, so
  // the stored count matches only if the stray bits are left out.
  std::string stored = bytes({10, 0, 0, 0, 2, 0, 0, 0, 0x01, 0xFE});
  s.Write(stored.data(), static_cast<int32_t>(stored.size()));
  s.SetPosition(0);
  TZDBBitsArray bits;
  bits.LoadFromStream(s);
  EXPECT_EQ(bits.CountSetBits(), 2);
  EXPECT_EQ(bits.FindNthSetBit(1), 9);
}

TEST(BufferBits, AddressBitsLeastSignificantFirst) {
  uint8_t b[2] = {0, 0};
  SetBufferBit(true, 9, b);
  // Bit 9 is bit 1 of byte 1, hence 0x02; counting from the high end would give 0x40.
  EXPECT_EQ(b[1], 0x02);
  EXPECT_TRUE(GetBufferBit(9, b));
  EXPECT_FALSE(GetBufferBit(8, b));
  SetBufferBit(false, 9, b);
  EXPECT_EQ(b[1], 0);
}

// "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}" with upper-case hexadecimal X
// and Y one of 8, 9, A, B (a random GUID).
bool IsRandomGuidText(const std::string& s) {
  const std::string form = "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}";
  // Equal lengths keep the indexing of both strings in range below.
  if (s.size() != form.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    const bool hex = (s[i] >= '0' && s[i] <= '9') || (s[i] >= 'A' && s[i] <= 'F');
    // X takes any hex digit and Y only the four listed; every other character, including the 4,
    // the dashes and the braces, must match exactly.
    if (form[i] == 'X'   ? !hex
        : form[i] == 'Y' ? std::string("89AB").find(s[i]) == std::string::npos
                         : s[i] != form[i]) {
      return false;
    }
  }
  return true;
}

TEST(MakeUniqueName, GivesThePrefixAndADifferentBracedGuidEachTime) {
  std::set<std::string> names;
  for (int i = 0; i < 100; ++i) {
    std::string name = MakeUniqueName("Expr");
    ASSERT_EQ(name.substr(0, 4), "Expr");
    ASSERT_TRUE(IsRandomGuidText(name.substr(4))) << name;
    names.insert(name);
  }
  // The set drops duplicates, so 100 entries mean that no two names were equal.
  EXPECT_EQ(names.size(), 100u);
}

}  // namespace
}  // namespace zdb
