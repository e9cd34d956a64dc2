// The run-time library's pseudo-random generator.
//
// A 32-bit linear congruential generator: each draw first steps the seed,
// seed := seed * $08088405 + 1 (mod 2^32), then Random(N) is the high half of
// seed * N (0 to N - 1) and Random() is seed / 2^32 (0 to below 1). The same
// seed gives the same sequence as the original, so tests set it.
//
// TRandom is one generator to hand to code that wants its own; the free
// functions use the process-wide one, whose seed starts at 0 until Randomize
// takes one from the current clock.
#pragma once

#include <atomic>
#include <cstdint>

namespace rtl {

class TRandom {
 public:
  explicit TRandom(uint32_t seed = 0) : seed_(seed) {}

  uint32_t Seed() const { return seed_; }
  void SetSeed(uint32_t seed) { seed_ = seed; }

  // 0 to range - 1; 0 for a range below 1.
  int32_t Next(int32_t range) {
    uint32_t s = Step();
    if (range <= 0) return 0;
    return static_cast<int32_t>((static_cast<uint64_t>(s) * static_cast<uint32_t>(range)) >> 32);
  }
  // 0 to below 1.
  double NextFloat() { return Step() * (1.0 / 4294967296.0); }

 private:
  uint32_t Step() { return seed_ = seed_ * 0x08088405u + 1u; }
  uint32_t seed_;
};

// The process-wide generator (safe to draw from several threads).
uint32_t RandSeed();
void SetRandSeed(uint32_t seed);
int32_t Random(int32_t range);
double Random();
// Seeds the process-wide generator from the current clock's fine counter.
void Randomize();

}  // namespace rtl
