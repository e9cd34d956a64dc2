/*
 * Checks that the available physical memory is above zero and at most the installed pages times
 * the page size.
 */
#include "platform/os/Memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

TEST(Memory, AvailablePhysicalMemoryIsWithinTheInstalledMemory) {
  int64_t installed = static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE);
  int64_t available = os::GetAvailablePhysicalMemory();
  EXPECT_GT(available, 0);
  EXPECT_LE(available, installed);
}
