// The hash of a key made of a few small whole-number parts (a book, a list
// letter, a parent, an entry, a role), for the maps the roll-ups and the
// recovery keep per list entry. Each part is folded in with a multiply and
// an exclusive or, and the high bits are mixed into the low ones at the end,
// which the tables' power-of-two bucket counts use.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace app {

// The parts in order: the first one starts the hash, each next one is
// folded into it. Callers widen each part from its own type (a letter as
// its byte, a number as its bits).
inline size_t HashKeyParts(std::initializer_list<uint32_t> parts) {
  uint64_t h = 0;
  for (const uint32_t part : parts) h = h * 1000003u ^ part;
  return static_cast<size_t>(h ^ (h >> 29));
}

}  // namespace app
