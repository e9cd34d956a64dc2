#include "engine/foundation/ZDBPPMSubAllocator.h"

#include <cstring>

namespace zdb::ppm {

namespace {

// Units of each class: steps of 1, 2 and 3 units (four classes each), then
// steps of 4 up to 128.
constexpr std::array<uint8_t, kClassCount> kClassUnits = [] {
  std::array<uint8_t, kClassCount> units{};
  int n = 0;
  for (int i = 0; i < kClassCount; ++i) {
    n += i < 4 ? 1 : i < 8 ? 2 : i < 12 ? 3 : 4;
    units[i] = static_cast<uint8_t>(n);
  }
  return units;
}();
static_assert(kClassUnits[kClassCount - 1] == kMaxBlockUnits);
static_assert(kClassUnits[12] == 28);

// The class of a block of n units (index n - 1): the smallest class that holds
// n units.
constexpr std::array<uint8_t, kMaxBlockUnits> kUnitsClass = [] {
  std::array<uint8_t, kMaxBlockUnits> cls{};
  int k = 0;
  for (uint32_t n = 1; n <= kMaxBlockUnits; ++n) {
    if (kClassUnits[k] < n) ++k;
    cls[n - 1] = static_cast<uint8_t>(k);
  }
  return cls;
}();

inline int ClassOf(uint32_t nu) {
  return kUnitsClass[nu - 1];
}

}  // namespace

bool TPPMSubAllocator::Start(uint32_t memoryMB) {
  if (memoryMB == 0 || memoryMB > 256) return false;
  if (heap_ && memoryMB_ == memoryMB) return true;
  heap_.reset();
  memoryMB_ = 0;
  const size_t size = static_cast<size_t>(memoryMB) << 20;
  // One unit more in front, so that offset 0 names no unit. The heap is not
  // cleared: the model writes every field before it reads it, and clearing
  // up to 100 MB would cost more than coding a small value.
  heap_.reset(static_cast<uint8_t*>(std::malloc(size + kUnitSize)));
  if (!heap_) return false;
  memoryMB_ = memoryMB;
  start_ = kUnitSize;
  end_ = start_ + static_cast<uint32_t>(size / kUnitSize) * kUnitSize;
  Init();
  return true;
}

void TPPMSubAllocator::Init() {
  freeList_.fill(0);
  top_ = end_;
  low_ = start_ + kReserveUnits * kUnitSize;
  reserveReleased_ = false;
}

void TPPMSubAllocator::Push(uint32_t block, int cls) {
  std::memcpy(heap_.get() + block, &freeList_[cls], 4);
  freeList_[cls] = block;
}

uint32_t TPPMSubAllocator::Pop(int cls) {
  const uint32_t block = freeList_[cls];
  if (block != 0) std::memcpy(&freeList_[cls], heap_.get() + block, 4);
  return block;
}

void TPPMSubAllocator::CopyUnits(uint32_t to, uint32_t from, uint32_t nu) {
  std::memcpy(heap_.get() + to, heap_.get() + from, nu * kUnitSize);
}

void TPPMSubAllocator::SplitBlock(uint32_t block, int from, int to) {
  uint32_t diff = kClassUnits[from] - kClassUnits[to];
  uint32_t surplus = block + kClassUnits[to] * kUnitSize;
  int cls = ClassOf(diff);
  if (kClassUnits[cls] != diff) {
    // diff lies between two class sizes: a block of the smaller one first,
    // and the rest (1 to 3 units, always a class of its own) after it.
    --cls;
    Push(surplus, cls);
    surplus += kClassUnits[cls] * kUnitSize;
    diff -= kClassUnits[cls];
  }
  Push(surplus, ClassOf(diff));
}

uint32_t TPPMSubAllocator::AllocContext() {
  if (top_ > low_) {
    top_ -= kUnitSize;
    return top_;
  }
  return AllocUnits(1);
}

uint32_t TPPMSubAllocator::AllocUnits(uint32_t nu) {
  const int cls = ClassOf(nu);
  if (uint32_t block = Pop(cls)) return block;
  const uint32_t bytes = kClassUnits[cls] * kUnitSize;
  if (top_ - low_ >= bytes) {
    const uint32_t block = low_;
    low_ += bytes;
    return block;
  }
  if (!reserveReleased_) {
    reserveReleased_ = true;
    for (uint32_t i = 0; i < kReserveUnits / kMaxBlockUnits; ++i)
      Push(start_ + i * kMaxBlockUnits * kUnitSize, kClassCount - 1);
  }
  for (int larger = cls + 1; larger < kClassCount; ++larger) {
    if (uint32_t block = Pop(larger)) {
      SplitBlock(block, larger, cls);
      return block;
    }
  }
  return 0;
}

uint32_t TPPMSubAllocator::ExpandUnits(uint32_t block, uint32_t oldNU) {
  const int from = ClassOf(oldNU);
  if (from == ClassOf(oldNU + 1)) return block;
  const uint32_t moved = AllocUnits(oldNU + 1);
  if (moved != 0) {
    CopyUnits(moved, block, oldNU);
    Push(block, from);
  }
  return moved;
}

uint32_t TPPMSubAllocator::ShrinkUnits(uint32_t block, uint32_t oldNU, uint32_t newNU) {
  const int from = ClassOf(oldNU);
  const int to = ClassOf(newNU);
  if (from == to) return block;
  if (uint32_t moved = Pop(to)) {
    CopyUnits(moved, block, newNU);
    Push(block, from);
    return moved;
  }
  SplitBlock(block, from, to);
  return block;
}

void TPPMSubAllocator::FreeUnits(uint32_t block, uint32_t nu) {
  Push(block, ClassOf(nu));
}

}  // namespace zdb::ppm
