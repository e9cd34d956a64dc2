// The engine's PPM coder (algorithm 3): one buffer in, one buffer out.
//
// Stored form, all of it written by one call of the encoder:
//
//   offset  size  content
//   0       4     header word, UInt32 little-endian:
//                   bits 0-3    model order - 1 (order 1..16)
//                   bits 4-11   model memory in MB - 1 (1..256 MB)
//                   bits 12-15  variant letter - 'A': 6 (G)
//                   bits 16-31  0
//   4       rest  range-coder output: the bytes, then the end mark (a symbol
//                 that no context holds, escaping past the root), then the
//                 four bytes of the coder's low register, high byte first
//
// So level 1 (order 2, 2 MB) writes $6011 and level 9 (order 16, 100 MB)
// $663F. The decoder takes order and memory from the header, never from a
// level. The uncompressed length is not stored: the caller keeps it and
// passes it as the decoder's capacity.
//
// Each call builds its own model in a heap of its own (allocated at the start
// and freed before returning), so calls may run on several threads at once.
#pragma once

#include <cstdint>

namespace zdb {

// The header word for a model order and memory.
constexpr uint32_t PPMHeaderWord(int order, int memoryMB) {
  return 0x6000u | (static_cast<uint32_t>(memoryMB - 1) << 4) | static_cast<uint32_t>(order - 1);
}

// Compresses inSize bytes (at least 1) into outBuf. The bytes written,
// header included, or 0 when the order (1..16) or memory (1..256 MB) is out
// of range, the heap cannot be had, or the output would pass outCapacity
// (nothing is written beyond it). `restarts`, when given, receives how often
// the model ran out of memory and started afresh.
int32_t PPMCompressBuffer(const void* inBuf, int32_t inSize, void* outBuf, int32_t outCapacity,
                          int order, int memoryMB, int32_t* restarts = nullptr);

// Decompresses into outBuf. The bytes decoded, or 0 when the header's
// variant is not G, the heap cannot be had or the data would decode to more
// than outCapacity bytes. Damaged data otherwise decodes to other bytes,
// which callers catch by length and checksum; it never makes the decoder
// read or write outside its buffers.
int32_t PPMDecompressBuffer(const void* inBuf, int32_t inSize, void* outBuf, int32_t outCapacity,
                            int32_t* restarts = nullptr);

}  // namespace zdb
