/*
 * Draws from one atomic seed shared by all threads; concurrent draws each take their own step, in
 * no fixed order between threads.
 */
#include "platform/rtl/Random.h"

#include "platform/rtl/Clock.h"

namespace rtl {

namespace {

std::atomic<uint32_t> randSeed{0};

// Steps the shared seed atomically and answers the new one.
uint32_t Step() {
  uint32_t old = randSeed.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    next = old * 0x08088405u + 1u;
  } while (!randSeed.compare_exchange_weak(old, next, std::memory_order_relaxed));
  return next;
}

}  // namespace

uint32_t RandSeed() {
  return randSeed.load(std::memory_order_relaxed);
}

void SetRandSeed(uint32_t seed) {
  randSeed.store(seed, std::memory_order_relaxed);
}

int32_t Random(int32_t range) {
  uint32_t s = Step();
  // Checked after the step, so a range below 1 still advances the sequence.
  if (range <= 0) return 0;
  return static_cast<int32_t>((static_cast<uint64_t>(s) * static_cast<uint32_t>(range)) >> 32);
}

double Random() {
  return Step() * (1.0 / 4294967296.0);
}

void Randomize() {
  uint64_t counter = CurrentClock().PerformanceCounter();
  // Folds the upper half in, so both halves affect the seed.
  SetRandSeed(static_cast<uint32_t>(counter ^ (counter >> 32)));
}

}  // namespace rtl
