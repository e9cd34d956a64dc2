// The PPM coder's carry-less range coder (32-bit registers).
//
// A symbol is an interval [lo, lo + size) of a total: range := range / total,
// low += range x lo, range := range x size (a binary probability divides by
// 2^14 instead). Normalising shifts out the top byte of low while it can no
// longer change ((low xor (low + range)) < 2^24), or, when range has fallen
// below 2^15, after cutting range to what is left below the next multiple of
// 2^15; so no carry ever reaches a byte already written. The encoder ends
// with the four bytes of low, most significant first; the decoder reads four
// bytes to start and one per shift, so a valid stream is consumed exactly:
// reading past its end, or stopping short of it, shows damaged data.
//
// Both sides refuse an interval that the model should never produce (empty,
// beyond the total, or a total larger than the range); the coder then stops
// and the call fails instead of coding garbage.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zdb::ppm {

inline constexpr uint32_t kRangeTop = 1u << 24;
inline constexpr uint32_t kRangeBottom = 1u << 15;

class TPPMRangeEncoder {
 public:
  // Output goes to out[0..capacity); writing more fails the coder.
  TPPMRangeEncoder(uint8_t* out, size_t capacity) : out_(out), capacity_(capacity) {}

  void Encode(uint32_t lo, uint32_t size, uint32_t total) {
    const uint32_t r = total != 0 ? range_ / total : 0;
    if (r == 0 || size == 0 || lo > total || size > total - lo) {
      failed_ = true;
      return;
    }
    low_ += r * lo;
    range_ = r * size;
  }
  // [lo, lo + size) of 2^shift.
  void EncodeShift(uint32_t lo, uint32_t size, int shift) {
    range_ >>= shift;
    low_ += range_ * lo;
    range_ *= size;
  }
  void Normalize() {
    while ((low_ ^ (low_ + range_)) < kRangeTop ||
           (range_ < kRangeBottom && ((range_ = (0u - low_) & (kRangeBottom - 1)), true))) {
      Put(static_cast<uint8_t>(low_ >> 24));
      low_ <<= 8;
      range_ <<= 8;
    }
  }
  void Flush() {
    for (int i = 0; i < 4; ++i) {
      Put(static_cast<uint8_t>(low_ >> 24));
      low_ <<= 8;
    }
  }

  // An interval was refused or the output passed its capacity.
  bool Failed() const { return failed_; }
  size_t Written() const { return pos_; }

 private:
  void Put(uint8_t b) {
    if (pos_ < capacity_)
      out_[pos_++] = b;
    else
      failed_ = true;
  }

  uint32_t low_ = 0;
  uint32_t range_ = 0xFFFFFFFFu;
  uint8_t* out_;
  size_t capacity_;
  size_t pos_ = 0;
  bool failed_ = false;
};

class TPPMRangeDecoder {
 public:
  // A read past the end of the input sets the register to all ones; the
  // caller stops at the next symbol (see Overrun).
  TPPMRangeDecoder(const uint8_t* in, size_t size) : in_(in), size_(size) {
    for (int i = 0; i < 4; ++i) Shift();
  }

  // The count of the next symbol in a total, to be followed by Decode with
  // the interval that holds it. A count at or above the total can only come
  // from damaged data; the model then takes it as an escape.
  uint32_t GetFreq(uint32_t total) {
    const uint32_t r = total != 0 ? range_ / total : 0;
    if (r == 0) {
      failed_ = true;
      return 0;
    }
    range_ = r;
    return (code_ - low_) / range_;
  }
  // After GetFreq(total): the interval [lo, lo + size) that holds the count.
  // A refused interval leaves the registers as they were (so that
  // normalising still ends) and fails the coder.
  void Decode(uint32_t lo, uint32_t size, uint32_t total) {
    if (failed_ || size == 0 || lo > total || size > total - lo) {
      failed_ = true;
      return;
    }
    low_ += range_ * lo;
    range_ *= size;
  }
  // The same for a probability of 2^shift; such intervals are always well
  // formed, and range, at least 2^15 between symbols, stays above 0.
  uint32_t GetShift(int shift) {
    range_ >>= shift;
    return (code_ - low_) / range_;
  }
  void DecodeShift(uint32_t lo, uint32_t size) {
    low_ += range_ * lo;
    range_ *= size;
  }
  void Normalize() {
    while ((low_ ^ (low_ + range_)) < kRangeTop ||
           (range_ < kRangeBottom && ((range_ = (0u - low_) & (kRangeBottom - 1)), true))) {
      Shift();
      low_ <<= 8;
      range_ <<= 8;
    }
  }

  bool Failed() const { return failed_; }
  // A valid stream is read to its last byte and not beyond: the decoder
  // reads one byte for each the encoder wrote.
  bool Overrun() const { return overrun_; }
  bool ConsumedExactly() const { return pos_ == size_ && !overrun_; }

 private:
  void Shift() {
    if (pos_ < size_) {
      code_ = (code_ << 8) | in_[pos_++];
    } else {
      code_ = 0xFFFFFFFFu;
      overrun_ = true;
    }
  }

  uint32_t low_ = 0;
  uint32_t code_ = 0;
  uint32_t range_ = 0xFFFFFFFFu;
  const uint8_t* in_;
  size_t size_;
  size_t pos_ = 0;
  bool failed_ = false;
  bool overrun_ = false;
};

}  // namespace zdb::ppm
