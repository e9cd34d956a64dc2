// Memory status of the machine.
#pragma once

#include <cstdint>

namespace os {

// Bytes of physical memory that can be given to a program without swapping
// (the kernel's "available" figure, which counts reclaimable caches); the
// free figure on kernels that do not report it; 0 when neither is known.
int64_t GetAvailablePhysicalMemory();

}  // namespace os
