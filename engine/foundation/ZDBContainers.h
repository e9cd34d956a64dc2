// Small containers shared by the storage and SQL layers: a growable integer
// array, a bit array with set-bit counting and a stream form, bit access to
// record null bitmaps, an ordered list of owned objects and unique names.
//
// Stream form of TZDBBitsArray (little-endian):
//
//   offset  width              content
//   0       4                  BitCount (Int32)
//   4       4                  SetCount (Int32)
//   8       ceil(BitCount/8)   the bits, bit i in bit (i mod 8) of byte i div 8
//                              (least significant first); absent when BitCount
//                              is 0
//
// Bits at and beyond BitCount in the last byte are always zero, so whole-byte
// counts and searches need no masking.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Stream.h"

namespace zdb {

// Values with a capacity that grows by doubling steps capped at MaxDelta and
// shrinks only after larger cuts; Delete never gives capacity back.
class TZDBIntegerArray {
 public:
  explicit TZDBIntegerArray(int32_t size = 0, int32_t delta = 10, int32_t maxDelta = 100);

  void SetSize(int32_t newCount);
  void Append(int32_t value) {
    SetSize(count_ + 1);
    items_[count_ - 1] = value;
  }
  void Delete(int32_t index);
  bool Contains(int32_t value) const;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return static_cast<int32_t>(items_.size()); }
  int32_t* Items() { return items_.data(); }
  const int32_t* Items() const { return items_.data(); }
  int32_t& operator[](int32_t index) { return items_[index]; }
  int32_t operator[](int32_t index) const { return items_[index]; }

 private:
  std::vector<int32_t> items_;  // size() is the capacity
  int32_t count_ = 0;
  int32_t growDelta_;
  int32_t shrinkDelta_;
  int32_t maxDelta_;
};

// A bit array in one block of the engine's memory manager.
class TZDBBitsArray {
 public:
  TZDBBitsArray() = default;
  TZDBBitsArray(const TZDBBitsArray&) = delete;
  TZDBBitsArray& operator=(const TZDBBitsArray&) = delete;
  ~TZDBBitsArray();

  // Bits kept from before keep their values; new bits are clear.
  void SetSize(int32_t bitCount);
  bool GetBit(int32_t index) const;        // 10394 when index >= BitCount
  void SetBit(int32_t index, bool value);  // 10395
  void SetAll();
  int32_t CountSetBits() const;
  // The lowest index whose bit equals value.
  bool FindFirst(bool value, int32_t& index) const;
  // The next set bit after current (or from the first/last bit when
  // fromBoundary), upwards when forward, else downwards.
  bool FindNextSetBit(bool fromBoundary, bool forward, int32_t current, int32_t& index) const;
  // The index of the set bit with ordinal n (0 = the first); 10428 when n is
  // not below SetCount.
  int32_t FindNthSetBit(int32_t n) const;
  // The number of set bits at 0..index, minus 1; 10429 when index is not
  // below BitCount.
  int32_t SetBitOrdinal(int32_t index) const;

  void LoadFromStream(rtl::TStream& stream);
  void SaveToStream(rtl::TStream& stream) const;

  int32_t BitCount() const { return bitCount_; }
  int32_t SetCount() const { return setCount_; }
  const uint8_t* Data() const { return data_; }

 private:
  int32_t ByteCount() const { return static_cast<int32_t>((int64_t{bitCount_} + 7) / 8); }
  // Clears the bits at and beyond BitCount in the last byte.
  void ClearTail();

  uint8_t* data_ = nullptr;
  int32_t bitCount_ = 0;
  int32_t setCount_ = 0;
};

// Bit index of a plain buffer (a record's null bitmap); no bounds check.
inline bool GetBufferBit(int32_t index, const void* buffer) {
  return (static_cast<const uint8_t*>(buffer)[index >> 3] >> (index & 7)) & 1;
}
inline void SetBufferBit(bool value, int32_t index, void* buffer) {
  uint8_t& byte = static_cast<uint8_t*>(buffer)[index >> 3];
  const auto mask = static_cast<uint8_t>(1u << (index & 7));
  byte = value ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
}

// Copies a field's bytes: the common sizes as single moves, since a call of
// the library's copy costs more than the copy.
inline void CopyFieldBytes(void* to, const void* from, int32_t size) {
  switch (size) {
    case 4:
      std::memcpy(to, from, 4);
      break;
    case 8:
      std::memcpy(to, from, 8);
      break;
    case 2:
      std::memcpy(to, from, 2);
      break;
    default:
      std::memcpy(to, from, static_cast<size_t>(size));
      break;
  }
}

// An ordered list of owned objects, kept in insertion order.
template <class T>
using TZDBSortedStringPtrArray = std::vector<std::unique_ptr<T>>;

// prefix followed by a new GUID's text in braces:
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal.
std::string MakeUniqueName(std::string_view prefix);

}  // namespace zdb
