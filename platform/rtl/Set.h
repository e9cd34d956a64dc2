// Sets over small enumerations, as the class library's set types: the
// options of grids and dialogs, the options of indexes, filters and
// searches.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace rtl {

// A small set over an enumeration whose values are bit numbers below 32.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(E e) : bits_(Bit(e)) {}
  constexpr TSet(std::initializer_list<E> list) {
    for (E e : list) bits_ |= Bit(e);
  }
  constexpr bool Contains(E e) const { return (bits_ & Bit(e)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TSet& operator<<(E e) {
    bits_ |= Bit(e);
    return *this;
  }
  constexpr TSet& operator>>(E e) {
    bits_ &= ~Bit(e);
    return *this;
  }
  constexpr TSet operator|(TSet o) const { return FromBits(bits_ | o.bits_); }
  constexpr TSet operator&(TSet o) const { return FromBits(bits_ & o.bits_); }
  constexpr bool operator==(const TSet&) const = default;
  constexpr uint32_t Bits() const { return bits_; }
  static constexpr TSet FromBits(uint32_t bits) {
    TSet s;
    s.bits_ = bits;
    return s;
  }

 private:
  static constexpr uint32_t Bit(E e) { return uint32_t{1} << static_cast<unsigned>(e); }
  uint32_t bits_ = 0;
};

}  // namespace rtl
