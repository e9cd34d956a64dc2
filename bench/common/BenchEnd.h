// What a benchmark program keeps for the whole run (a data module open on
// a file made once) is ended at the end of the run, before the engine
// shuts down (bench_main.cpp): a function-local static would be destroyed
// after it, on an engine already gone.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace tallyo::bench {

inline std::vector<std::function<void()>>& BenchEnds() {
  static std::vector<std::function<void()>> ends;
  return ends;
}

// `end` runs at the end of the run, the last added first.
inline void AtBenchEnd(std::function<void()> end) {
  BenchEnds().push_back(std::move(end));
}

inline void RunBenchEnds() {
  auto& ends = BenchEnds();
  while (!ends.empty()) {
    std::function<void()> end = std::move(ends.back());
    ends.pop_back();
    end();
  }
}

}  // namespace tallyo::bench
