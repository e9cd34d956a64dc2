/*
 * Supplies the answers for a program that has installed no prompts, and holds the one pointer
 * through which others are installed. Each question is answered with false and the wait window
 * does nothing, so callers need no check for missing dialogs.
 */
#include "engine/dataset/ZDBPrompts.h"

namespace zdb {

namespace {

// A progress window that never shows and is never aborted.
class TSilentWait final : public TZDBWaitProgress {
 public:
  void ShowMessageText(std::string_view) override {}
  void ShowNow() override {}
  void SetProgress(int32_t) override {}
  bool Aborted() const override { return false; }
  void FinishWait() override {}
};

TZDBPrompts gSilent;
TZDBPrompts* gPrompts = nullptr;

}  // namespace

bool TZDBPrompts::AskDatabasePassword(TZDBDatabase&, std::string_view) {
  return false;
}

bool TZDBPrompts::NoticeOldFormat() {
  return false;
}

bool TZDBPrompts::AskRepair() {
  return false;
}

bool TZDBPrompts::AskRepairDamaged(std::string_view) {
  return AskRepair();
}

void TZDBPrompts::ShowRepairLog(std::string_view) {}

void TZDBPrompts::ShowRepairNotice(std::string_view) {}

std::unique_ptr<TZDBWaitProgress> TZDBPrompts::MakeWaitWindow() {
  return std::make_unique<TSilentWait>();
}

TZDBPrompts& Prompts() {
  return gPrompts ? *gPrompts : gSilent;
}

// Takes no ownership. The answer may be null, and passing it back later restores the earlier
// state.
TZDBPrompts* SetPrompts(TZDBPrompts* prompts) {
  TZDBPrompts* old = gPrompts;
  gPrompts = prompts;
  return old;
}

}  // namespace zdb
