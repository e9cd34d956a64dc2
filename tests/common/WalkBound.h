// The bound on a test's walk over a table: far more steps than any table of
// the tests holds, so that a step that stands still or goes round ends the
// test at once instead of spinning until its timeout.
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace zdb::test {

inline constexpr int64_t kMaxWalkSteps = 1000000;

// Counts the steps of one walk; the step past the bound raises.
class WalkBound {
 public:
  WalkBound() = default;
  explicit WalkBound(int64_t limit) : limit_(limit) {}
  void Step() {
    if (++steps_ > limit_)
      throw std::runtime_error("a walk over a table took more than " + std::to_string(limit_) +
                               " steps: its step stands still or goes round");
  }

 private:
  int64_t limit_ = kMaxWalkSteps;
  int64_t steps_ = 0;
};

}  // namespace zdb::test
