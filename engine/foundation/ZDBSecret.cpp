/*
 * Zeroes memory through a volatile pointer, which keeps each store; size 0 writes nothing.
 */
#include "engine/foundation/ZDBSecret.h"

#include <cstdint>

namespace zdb {

void WipeBytes(void* buffer, size_t size) {
  volatile uint8_t* p = static_cast<volatile uint8_t*>(buffer);
  while (size--) *p++ = 0;
}

}  // namespace zdb
