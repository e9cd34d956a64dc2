/*
 * Keeps one process-wide, mutex-guarded list that owns the blocks; the list may move its entries
 * as it grows, but the pointers handed out stay valid until FreeWideTextBlocks.
 */
#include "engine/dataset/ZDBWideTextBlocks.h"

#include <memory>
#include <mutex>
#include <vector>

namespace zdb {

namespace {

std::mutex gLock;
std::vector<std::unique_ptr<char16_t[]>> gBlocks;

}  // namespace

char16_t* AllocateWideTextBlock(size_t chars) {
  std::lock_guard hold(gLock);
  gBlocks.push_back(std::make_unique<char16_t[]>(chars));
  return gBlocks.back().get();
}

size_t WideTextBlockCount() {
  std::lock_guard hold(gLock);
  return gBlocks.size();
}

void FreeWideTextBlocks() {
  std::lock_guard hold(gLock);
  gBlocks.clear();
}

}  // namespace zdb
