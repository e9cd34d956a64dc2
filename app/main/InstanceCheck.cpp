/*
 * Tries to take the instance lock and, on success, ties its socket to the message loop so that
 * later starts can wake this one. A start that finds the lock held shows a message, sends the
 * wake-up and returns null.
 */
#include "app/main/InstanceCheck.h"
#include "app/datamodel/ErrorSink.h"

#include <cstring>

#include "platform/os/SingleInstance.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Watch.h"

namespace app {

namespace {
constexpr int kTimeoutMs = 3000;
}  // namespace

TRunningInstance::TRunningInstance(std::unique_ptr<os::TInstanceLock> lock,
                                   std::function<void()> onWake)
    : lock_(std::move(lock)) {
  if (!lock_) return;  // running unguarded
  lock_->OnWake = std::move(onWake);
  watch_ = std::make_unique<ui::TReadWatch>(nullptr, lock_->ListenFd());
  watch_->OnReady = [this](ui::TObject*) { lock_->Serve(); };
}

// Defined here, where the lock and watch types are complete; the header only declares them.
TRunningInstance::~TRunningInstance() = default;

std::unique_ptr<TRunningInstance> ClaimSingleInstance(std::function<void()> onWake,
                                                      const std::string& folder) {
  int error = 0;
  std::string where = folder.empty() ? os::InstanceFolder("tallyo", &error) : folder;
  auto lock = std::make_unique<os::TInstanceLock>(where, kWakeUpText, kWakeUpReply);
  if (!where.empty() && lock->Acquire())
    return std::make_unique<TRunningInstance>(std::move(lock), std::move(onWake));
  // A failed Acquire with error 0 means another instance holds the lock; any other error lets the
  // program run unguarded.
  if (where.empty() || lock->Error() != 0) {
    ReportError(std::string("no single-instance check (") +
                std::strerror(where.empty() ? error : lock->Error()) + ")");
    return std::make_unique<TRunningInstance>(nullptr, nullptr);
  }
  ui::MessageBox("TALLYO is already running. Please check your Windows Taskbar.", "Tallyo",
                 ui::MB_OK);
  // Sent only after the message is closed; the text goes with its terminating zero.
  os::SendToInstance(where, kWakeUpId, std::string(kWakeUpText) + '\0', kTimeoutMs);
  return nullptr;
}

void RestoreAndRaiseMainWindow() {
  ui::TForm* main = ui::Application->MainForm();
  if (!main) return;
  if (ui::Application->Minimized()) ui::Application->Restore();
  main->BringToFront();
}

}  // namespace app
