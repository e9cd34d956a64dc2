// The PPM model: prediction by partial matching with information inheritance
// (new symbols start from their frequency in the shorter context), binary
// contexts coded with adaptive probabilities, and secondary escape estimation
// (escapes from contexts with masked symbols are coded with a frequency
// learned per class of context).
//
// Heap objects (offsets into the sub-allocator's heap, 0 = none):
//
//   context, one unit:
//     offset  size  field
//     0       2     NumStats   symbols in the context; 0 marks a pending
//                              context (see below)
//     2       2     SummFreq   total of the frequencies plus the escape's
//     4       4     Stats      the state array, (NumStats + 1) / 2 units
//     8       4     Suffix     the context one symbol shorter; 0 at the root
//   A context with one symbol keeps that state in place of SummFreq and Stats
//   (offsets 2..7).
//
//   state, 6 bytes:
//     0       1     Symbol
//     1       1     Freq       1..132
//     2       4     Successor  the context after this symbol, a pending
//                              context, or 0
//
// A pending context stands for a context not built yet. Its state holds the
// symbol that followed in the text and the next pending context, so that the
// pending contexts form the recent text; a context is built from them once
// its string is seen a second time. At the highest order the pending context
// itself becomes the context.
//
// State arrays are kept in falling order of frequency, roughly: a symbol
// moves one place forward when it overtakes the one before it, and a rescale
// sorts them.
//
// Encoder and decoder run this one model and change it identically; any
// symbol sequence leaves it consistent, so damaged input only decodes to
// other bytes. Every search is bounded by the context's symbol count, and a
// model state that should never occur (a missing symbol, a broken chain)
// starts the model afresh on both sides, as running out of memory does.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/ZDBPPMRangeCoder.h"
#include "engine/foundation/ZDBPPMSubAllocator.h"

namespace zdb::ppm {

inline constexpr int kMaxModelOrder = 16;

class TPPMModel {
 public:
  // The model lives in `heap`, which must have been started.
  TPPMModel(TPPMSubAllocator& heap, int maxOrder);
  TPPMModel(const TPPMModel&) = delete;
  TPPMModel& operator=(const TPPMModel&) = delete;

  // Codes in[0..size) and the end mark; false when the coder fails (the
  // output is full, or a byte could not be coded).
  bool Encode(const uint8_t* in, size_t size, TPPMRangeEncoder& coder);
  // Decodes up to the end mark into out[0..capacity); the count of bytes, or
  // -1 when the data would decode to more or the coder fails.
  int64_t Decode(TPPMRangeDecoder& coder, uint8_t* out, size_t capacity);

  // Times the model started afresh because the heap ran out (the start of
  // the call not counted).
  int32_t Restarts() const { return restarts_; }

 private:
  struct StateValue {
    uint8_t symbol;
    uint8_t freq;
    uint32_t successor;
  };
  // Secondary escape estimation: an escape frequency learned per class of
  // context.
  struct SeeContext {
    uint16_t summ;
    uint8_t shift;
    uint8_t count;
  };

  // ---- heap access
  uint32_t Load16(uint32_t at) const;
  uint32_t Load32(uint32_t at) const;
  void Store16(uint32_t at, uint32_t v);
  void Store32(uint32_t at, uint32_t v);

  uint32_t NumStats(uint32_t c) const { return Load16(c); }
  void SetNumStats(uint32_t c, uint32_t n) { Store16(c, n); }
  uint32_t SummFreq(uint32_t c) const { return Load16(c + 2); }
  void SetSummFreq(uint32_t c, uint32_t v) { Store16(c + 2, v); }
  uint32_t Stats(uint32_t c) const { return Load32(c + 4); }
  void SetStats(uint32_t c, uint32_t s) { Store32(c + 4, s); }
  uint32_t Suffix(uint32_t c) const { return Load32(c + 8); }
  void SetSuffix(uint32_t c, uint32_t s) { Store32(c + 8, s); }
  static uint32_t OneState(uint32_t c) { return c + 2; }

  uint8_t Symbol(uint32_t s) const { return base_[s]; }
  uint32_t Freq(uint32_t s) const { return base_[s + 1]; }
  void SetFreq(uint32_t s, uint32_t f) { base_[s + 1] = static_cast<uint8_t>(f); }
  uint32_t Successor(uint32_t s) const { return Load32(s + 2); }
  void SetSuccessor(uint32_t s, uint32_t c) { Store32(s + 2, c); }
  StateValue ReadState(uint32_t s) const;
  void WriteState(uint32_t s, const StateValue& v);
  void SwapStates(uint32_t a, uint32_t b);
  // The state of `symbol` in a context of several symbols, searched from
  // index `from`; 0 when it is not there.
  uint32_t FindState(uint32_t c, uint32_t symbol, uint32_t from) const;
  // A real context: not 0 and not pending.
  bool IsBuilt(uint32_t c) const { return c != 0 && NumStats(c) != 0; }

  // ---- model
  bool Restart();
  // After the heap ran out: afresh, with the mask cleared after this symbol.
  void RestartAfterExhaustion();
  void Rescale();
  void UpdateModel();
  bool CreateSuccessors(int skip, uint32_t suffixState);
  void ClearMask();
  // An escape from the current context: all its symbols are masked.
  void MaskContext();
  // The hit of the first state, or of a later one, in the first context
  // coded.
  void UpdateFirst(uint32_t s);
  void Update1(uint32_t s);
  // The hit of a state in a context coded after escapes.
  void Update2(uint32_t s);
  uint16_t& BinaryCell();
  void BinaryHit(uint16_t& cell);
  void BinaryMiss(uint16_t& cell);
  // The SEE context for the current context after escapes, and the escape
  // frequency it gives.
  SeeContext* MakeEscFreq(uint32_t& escFreq);
  static void SeeUpdate(SeeContext& see);
  // After coding a symbol: follow the found state or update the model.
  void NextContext();

  // ---- coding of one symbol in the current context
  void EncodeBinSymbol(int symbol, TPPMRangeEncoder& coder);
  void EncodeSymbol1(int symbol, TPPMRangeEncoder& coder);
  void EncodeSymbol2(int symbol, TPPMRangeEncoder& coder);
  void DecodeBinSymbol(TPPMRangeDecoder& coder);
  void DecodeSymbol1(TPPMRangeDecoder& coder);
  void DecodeSymbol2(TPPMRangeDecoder& coder);
  // Escapes to the next suffix that has unmasked symbols; false when there
  // is none (past the root).
  bool EscapeToSuffix();

  TPPMSubAllocator& heap_;
  uint8_t* base_;
  const int maxOrder_;

  uint32_t minContext_ = 0;  // the current context
  uint32_t maxContext_ = 0;  // the longest context of the current symbol
  uint32_t foundState_ = 0;  // the state coded, 0 after an escape
  uint32_t pending_ = 0;     // the newest pending context
  int32_t orderFall_ = 0;
  uint32_t initEsc_ = 0;
  uint32_t prevSuccess_ = 0;
  uint32_t numMasked_ = 0;
  uint8_t escCount_ = 0;
  bool broken_ = false;  // the model could not start
  int32_t restarts_ = 0;

  uint8_t charMask_[256];
  uint16_t binSumm_[128][16];
  SeeContext see_[43][8];
  SeeContext dummySee_;
};

}  // namespace zdb::ppm
