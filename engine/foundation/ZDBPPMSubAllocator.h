// The PPM model's heap: one block of MB x 2^20 bytes cut into 12-byte units.
//
// Every model object (a context, or two 6-byte states) is a whole number of
// units, and the model holds 32-bit offsets into the heap instead of
// pointers, so that the memory figures of the levels (2 to 100 MB) mean the
// same model sizes on every platform. Offset 0 is the null offset: the heap
// proper starts one unit into the allocation, so that no unit has offset 0.
//
//   heap start                 low ->                      <- top       end
//   | reserve (16384 units) | arrays cut upward | free | contexts taken down |
//
// Blocks are 1 to 128 units in 38 size classes (1, 2, 3, 4, 6, 8, 10, 12,
// 15, 18, 21, 24, 28, 32, ..., 128 units); a block always has the units of
// its class, and a freed block goes onto its class's free list (a stack,
// linked through the blocks' first four bytes). A general request is served
// from its class's list, else cut at the low pointer, else from the first
// non-empty larger class with the surplus split off. The first time the low
// and top pointers meet after an initialisation, the reserve below the low
// pointer is released as 128 blocks of 128 units. When nothing serves a
// request the result is 0 and the model starts afresh.
//
// Where each block comes from decides when the heap runs out, and so when the
// model restarts: the order of these rules is part of the stored format.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace zdb::ppm {

inline constexpr uint32_t kUnitSize = 12;
inline constexpr int kClassCount = 38;
inline constexpr uint32_t kMaxBlockUnits = 128;
inline constexpr uint32_t kReserveUnits = 16384;

class TPPMSubAllocator {
 public:
  TPPMSubAllocator() = default;
  TPPMSubAllocator(const TPPMSubAllocator&) = delete;
  TPPMSubAllocator& operator=(const TPPMSubAllocator&) = delete;

  // Takes a heap of memoryMB MB (1..256); false when the memory cannot be
  // had. The heap is freed with the object.
  bool Start(uint32_t memoryMB);

  // Empties the free lists and puts the low and top pointers back; the
  // reserve is held again.
  void Init();

  // A context unit, taken from the top down while there is room; 0 when
  // nothing is left.
  uint32_t AllocContext();
  // A block of nu units (1..128); 0 when nothing is left.
  uint32_t AllocUnits(uint32_t nu);
  // The block grown from oldNU to oldNU + 1 units: the same block while the
  // class stays, else a copy (the old block freed); 0 when nothing is left
  // (the old block is kept).
  uint32_t ExpandUnits(uint32_t block, uint32_t oldNU);
  // The block shrunk from oldNU to newNU units: moved to a free block of the
  // smaller class when there is one, else the surplus split off.
  uint32_t ShrinkUnits(uint32_t block, uint32_t oldNU, uint32_t newNU);
  void FreeUnits(uint32_t block, uint32_t nu);

  // The base that offsets count from.
  uint8_t* Base() const { return heap_.get(); }
  // One past the last byte of the heap proper, as an offset.
  uint32_t End() const { return end_; }

 private:
  struct Free {
    void operator()(uint8_t* p) const noexcept { std::free(p); }
  };

  void Push(uint32_t block, int cls);
  uint32_t Pop(int cls);
  // Frees the part of a class-`from` block beyond its first units of class
  // `to`.
  void SplitBlock(uint32_t block, int from, int to);
  void CopyUnits(uint32_t to, uint32_t from, uint32_t nu);

  std::unique_ptr<uint8_t[], Free> heap_;
  uint32_t memoryMB_ = 0;
  uint32_t start_ = 0;  // first unit of the heap proper
  uint32_t end_ = 0;
  uint32_t low_ = 0;
  uint32_t top_ = 0;
  bool reserveReleased_ = false;
  std::array<uint32_t, kClassCount> freeList_{};
};

}  // namespace zdb::ppm
