// The program's single instance: the first start holds the user's instance
// lock for its whole run and comes forward when a later start asks; a later
// start says that the program runs already, wakes the first, and ends
// without touching the database.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace os {
class TInstanceLock;
}
namespace ui {
class TReadWatch;
}

namespace app {

inline constexpr uint32_t kWakeUpId = 572;
inline constexpr const char* kWakeUpText = "Wpntvp_Vqcd_Pqcxity_DvhyhnLzwoKt";
inline constexpr int32_t kWakeUpReply = 7002;

// Holds the instance lock while it lives, and hears the wake-ups through
// the message loop (without a lock: a run without the check).
class TRunningInstance {
 public:
  TRunningInstance(std::unique_ptr<os::TInstanceLock> lock, std::function<void()> onWake);
  ~TRunningInstance();
  TRunningInstance(const TRunningInstance&) = delete;
  TRunningInstance& operator=(const TRunningInstance&) = delete;

 private:
  std::unique_ptr<os::TInstanceLock> lock_;
  std::unique_ptr<ui::TReadWatch> watch_;
};

// The start's single-instance check. Null when another instance runs: the
// message has been shown and the other woken, and the program ends.
// Otherwise the instance to keep for the run; `onWake` runs when a later
// start asks (the main window restores and raises itself). When no private
// folder can be had, the check is skipped with a note on the standard
// error, and the program runs unguarded. `folder` empty: the user's own
// (os::InstanceFolder).
std::unique_ptr<TRunningInstance> ClaimSingleInstance(std::function<void()> onWake,
                                                      const std::string& folder = {});

// What a wake-up does by default: the minimized main window is restored,
// and comes to the front.
void RestoreAndRaiseMainWindow();

}  // namespace app
