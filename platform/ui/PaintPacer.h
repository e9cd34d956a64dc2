// Paces the repaints of a window whose texts change per row of a long job
// (a progress label, a status line): at most one repaint per interval in
// between, and the last state painted when each step ends, so that a job
// that names each of thousands of rows spends its time on the rows.
//
//   if (pacer.Due()) window->Repaint();   // per row
//   pacer.Painted(); window->Repaint();   // at a step's end
//
// Threads: one (the GUI thread).
#pragma once

#include <chrono>

namespace ui {

class TPaintPacer {
 public:
  static constexpr std::chrono::milliseconds kInterval{50};

  // True, and counted as painted, when the last repaint is an interval old.
  bool Due() {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < kInterval) return false;
    last_ = now;
    return true;
  }
  // A repaint made now (a step's end): the next is due an interval later.
  void Painted() { last_ = std::chrono::steady_clock::now(); }

 private:
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace ui
