/*
 * Gets the figure from the kernel, trying /proc/meminfo first and the sysinfo call second.
 */
#include "platform/os/Memory.h"

#include <sys/sysinfo.h>

#include <cstdio>
#include <cstring>

namespace os {

int64_t GetAvailablePhysicalMemory() {
  if (FILE* f = std::fopen("/proc/meminfo", "re")) {
    char line[128];
    // Stays -1 when no line matches, so a reported 0 still counts as known.
    long long kib = -1;
    while (std::fgets(line, sizeof line, f)) {
      if (std::sscanf(line, "MemAvailable: %lld kB", &kib) == 1) break;
    }
    std::fclose(f);
    if (kib >= 0) return static_cast<int64_t>(kib) * 1024;
  }
  struct sysinfo info;
  if (sysinfo(&info) == 0) {
    return static_cast<int64_t>(info.freeram) * static_cast<int64_t>(info.mem_unit);
  }
  return 0;
}

}  // namespace os
