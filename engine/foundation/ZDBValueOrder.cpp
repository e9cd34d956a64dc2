#include "engine/foundation/ZDBValueOrder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "platform/rtl/Collation.h"

namespace zdb {

namespace {

int32_t Sign(int v) {
  return (v > 0) - (v < 0);
}

// Bytes a text may occupy: `avail`, or no bound.
size_t ByteLimit(int32_t avail) {
  return avail < 0 ? std::numeric_limits<size_t>::max() : static_cast<size_t>(avail);
}

// Code units of a UTF-16 text in at most `limit` units, up to its zero unit;
// read byte by byte, as a key column need not be aligned.
size_t WideUnits(const uint8_t* p, size_t limit) {
  size_t n = 0;
  while (n < limit && (p[2 * n] | p[2 * n + 1]) != 0) ++n;
  return n;
}

// A stored UTF-16 text as code units: viewed in place when aligned, else
// copied (on the stack when short).
class WideText {
 public:
  WideText(const uint8_t* p, size_t units) : size_(units) {
    if (reinterpret_cast<uintptr_t>(p) % alignof(char16_t) == 0) {
      data_ = reinterpret_cast<const char16_t*>(p);
      return;
    }
    char16_t* dest = units <= kInline ? inline_ : (heap_.resize(units), heap_.data());
    for (size_t i = 0; i < units; ++i) {
      dest[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    }
    data_ = dest;
  }
  std::u16string_view View() const { return {data_, size_}; }

 private:
  static constexpr size_t kInline = 128;
  char16_t inline_[kInline];
  std::vector<char16_t> heap_;
  const char16_t* data_ = nullptr;
  size_t size_;
};

}  // namespace

int32_t StoredTextLength(TZDBStorageDataType type, const void* value, int32_t avail) {
  const auto* p = static_cast<const uint8_t*>(value);
  const size_t limit = ByteLimit(avail);
  if (IsWideStorageType(type)) return static_cast<int32_t>(WideUnits(p, limit / 2));
  return static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(p), limit));
}

int32_t CompareStoredTextBasePrefix(TZDBStorageDataType type, const void* prefix, const void* value,
                                    int32_t avail, int32_t length) {
  const auto* pp = static_cast<const uint8_t*>(prefix);
  const auto* pv = static_cast<const uint8_t*>(value);
  size_t limit = ByteLimit(avail);
  if (IsWideStorageType(type)) {
    limit /= 2;
    const size_t np = WideUnits(pp, std::min(limit, static_cast<size_t>(length)));
    const size_t nv = WideUnits(pv, limit);
    const WideText wp(pp, np);
    const WideText wv(pv, nv);
    return Sign(rtl::CompareBasePrefixWide(wp.View(), wv.View()));
  }
  const auto* cp = reinterpret_cast<const char*>(pp);
  const auto* cv = reinterpret_cast<const char*>(pv);
  return Sign(rtl::CompareBasePrefixAnsi(
      std::string_view(cp, strnlen(cp, std::min(limit, static_cast<size_t>(length)))),
      std::string_view(cv, strnlen(cv, limit))));
}

int32_t QuickTextOrder(const uint8_t* a, const uint8_t* b, size_t limit) {
  size_t at = 0;
  // Eight bytes at a time: equal words with a zero byte are two texts that
  // end alike.
  for (; at + 8 <= limit; at += 8) {
    uint64_t x;
    uint64_t y;
    std::memcpy(&x, a + at, 8);
    std::memcpy(&y, b + at, 8);
    if (x != y) break;
    if (((x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull) != 0) return kTextsSame;
  }
  while (at < limit && a[at] == b[at] && a[at] != 0) ++at;
  if (at == limit || a[at] == b[at]) return kTextsSame;
  if (a[at] == 0 || b[at] == 0) return kTextsUndecided;
  const int r = rtl::CompareAnsiDifference(a[at], b[at]);
  return r != 0 ? r : kTextsUndecided;
}

namespace detail {

int32_t CompareStoredText(TZDBStorageDataType type, const void* a, const void* b, int32_t avail,
                          bool ignoreCase, int32_t length) {
  const uint32_t flags = ignoreCase ? uint32_t{rtl::kCompareIgnoreCase} : 0u;
  const auto* pa = static_cast<const uint8_t*>(a);
  const auto* pb = static_cast<const uint8_t*>(b);
  const bool wide = IsWideStorageType(type);
  // A partial length bounds the scan for the terminator as well.
  size_t limit = ByteLimit(avail);
  if (wide) limit /= 2;
  if (length >= 0 && static_cast<size_t>(length) < limit) limit = static_cast<size_t>(length);
  if (wide) {
    const size_t na = WideUnits(pa, limit);
    const size_t nb = WideUnits(pb, limit);
    if (na == nb && std::memcmp(pa, pb, 2 * na) == 0) return 0;
    const WideText wa(pa, na);
    const WideText wb(pb, nb);
    return Sign(rtl::CompareStringWide(wa.View(), wb.View(), flags));
  }
  // Most comparisons of keys are decided by the two characters where the
  // texts first differ.
  if (avail >= 0) {
    if (const int32_t r = QuickTextOrder(pa, pb, limit); r != kTextsUndecided) return r;
  }
  const auto* ca = reinterpret_cast<const char*>(pa);
  const auto* cb = reinterpret_cast<const char*>(pb);
  return Sign(rtl::CompareStringAnsi(std::string_view(ca, strnlen(ca, limit)),
                                     std::string_view(cb, strnlen(cb, limit)), flags));
}

int32_t CompareStoredExtended(const void* a, const void* b) {
  return OrderOfFloating(ReadExtended(a), ReadExtended(b));
}

void RaiseNoOrder(TZDBStorageDataType type) {
  throw EZDBException::CreateFmt(ecValueOrderUnknownType, "Unknown DataType: '%s'",
                                 StorageTypeName(type));
}

}  // namespace detail

}  // namespace zdb
