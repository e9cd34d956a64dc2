// Sleeping, replaceable for tests so that no test waits for a real retry.
#pragma once

#include <cstdint>

namespace os {

using TSleepFunction = void (*)(uint32_t milliseconds);

// Suspends the calling thread (or calls the function set for tests).
void Sleep(uint32_t milliseconds);

// Replaces the sleep of the whole process (nullptr restores the real one);
// returns the previous function.
TSleepFunction SetSleepFunction(TSleepFunction function);

}  // namespace os
