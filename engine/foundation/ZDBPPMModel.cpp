/*
 * Predicts each byte from the bytes before it and codes it with a range coder, adapting as it
 * goes. Coding starts in minContext_; a context that lacks the symbol codes an escape, masks its
 * own symbols and leaves foundState_ at 0, and EscapeToSuffix moves on to a shorter context. Once
 * foundState_ names the symbol, NextContext follows its successor or has UpdateModel grow the
 * tree. Contexts and states are offsets into the heap, with 0 for none. The decoder rebuilds the
 * model from the symbols alone, so both directions must make the same changes in the same order.
 */
#include "engine/foundation/ZDBPPMModel.h"

#include <array>
#include <cstring>

#include "engine/foundation/ZDBLittleEndian.h"

namespace zdb::ppm {

namespace {

// A state is its symbol at 0, its frequency at 1 and the 32-bit offset of its successor at 2. Two
// states share one heap unit, hence the (n + 1) >> 1 unit counts below.
constexpr uint32_t kStateSize = 6;
// A frequency above this rescales its context.
constexpr uint32_t kMaxFreq = 124;
// Binary contexts code with probabilities of 2^14, adapted by 1/128 steps.
constexpr int kBinShift = 14;
constexpr uint32_t kBinScale = 1u << kBinShift;
constexpr uint32_t kBinInterval = 128;
// SEE contexts halve their adaptation speed until this shift.
constexpr uint8_t kPeriodBits = 7;
// The most contexts that one call of CreateSuccessors builds.
constexpr uint32_t kMaxChain = 255;

// The initial escape frequency of a context leaving the binary form, by the
// binary probability of its symbol (in steps of 2^10).
constexpr uint8_t kExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};
// The initial escape weights of the binary probabilities, by column.
constexpr uint16_t kInitBinEsc[16] = {15581, 7999,  22975, 18675, 24571, 21829, 25553, 23965,
                                      25761, 23228, 26162, 24657, 26870, 21659, 27594, 15024};

// Binary probability column by the suffix's symbol count - 1.
constexpr std::array<uint8_t, 256> kBinColumn = [] {
  // The columns are even, which leaves the lowest bit for prevSuccess_. A suffix of 3 symbols
  // gives n = 2 and column 4, or 5 after a success.
  std::array<uint8_t, 256> t{};
  for (int n = 0; n < 256; ++n) t[n] = static_cast<uint8_t>(n < 6 ? 2 * n : n < 50 ? 12 : 14);
  return t;
}();

// SEE row by the count of unmasked symbols - 1.
constexpr std::array<uint8_t, 256> kSeeRow = [] {
  std::array<uint8_t, 256> t{};
  for (int n = 0; n < 256; ++n)
    t[n] = static_cast<uint8_t>(n < 4    ? n
                                : n < 12 ? 4 + (n - 4) / 2
                                : n < 44 ? 8 + (n - 12) / 4
                                         : 16 + (n - 44) / 8);
  return t;
}();
// For 256 symbols the row is 16 + (255 - 44) / 8 = 42, the last of the 43 rows that Restart fills.
static_assert(kSeeRow[255] == 42);

// The binary probabilities after a restart: 2^14 less the escape weight of
// the column, shared by the state's frequency + 1.
struct BinSummTable {
  uint16_t cell[128][16];
};
// In column 0 a state of frequency 1 starts at 16384 - 15581 / 2 = 8594, a little better than
// even; at frequency 128 it starts at 16384 - 15581 / 129 = 16264.
constexpr BinSummTable kInitBinSumm = [] {
  BinSummTable t{};
  for (int i = 0; i < 128; ++i)
    for (int k = 0; k < 16; ++k)
      t.cell[i][k] = static_cast<uint16_t>(kBinScale - kInitBinEsc[k] / (i + 2));
  return t;
}();

}  // namespace

TPPMModel::TPPMModel(TPPMSubAllocator& heap, int maxOrder)
    : heap_(heap), base_(heap.Base()), maxOrder_(maxOrder) {}

// ---- heap access ---------------------------------------------------------------

// Little-endian whatever the machine: a one-symbol context's state is read as
// its frequency sum in one place, and that value must not depend on it.
uint32_t TPPMModel::Load16(uint32_t at) const {
  return LoadU16(base_ + at);
}
uint32_t TPPMModel::Load32(uint32_t at) const {
  return LoadU32(base_ + at);
}
void TPPMModel::Store16(uint32_t at, uint32_t v) {
  StoreU16(base_ + at, static_cast<uint16_t>(v));
}
void TPPMModel::Store32(uint32_t at, uint32_t v) {
  StoreU32(base_ + at, v);
}

TPPMModel::StateValue TPPMModel::ReadState(uint32_t s) const {
  return {base_[s], base_[s + 1], Load32(s + 2)};
}

void TPPMModel::WriteState(uint32_t s, const StateValue& v) {
  base_[s] = v.symbol;
  base_[s + 1] = v.freq;
  Store32(s + 2, v.successor);
}

void TPPMModel::SwapStates(uint32_t a, uint32_t b) {
  uint8_t t[kStateSize];
  std::memcpy(t, base_ + a, kStateSize);
  std::memcpy(base_ + a, base_ + b, kStateSize);
  std::memcpy(base_ + b, t, kStateSize);
}

// Returns 0 when the symbol is absent. It walks the separate state array, so callers handle
// one-symbol contexts, whose state lies inside the context, by themselves. A caller that has
// already looked at the first state passes from = 1.
uint32_t TPPMModel::FindState(uint32_t c, uint32_t symbol, uint32_t from) const {
  const uint32_t ns = NumStats(c);
  for (uint32_t i = from, s = Stats(c) + from * kStateSize; i < ns; ++i, s += kStateSize)
    if (Symbol(s) == symbol) return s;
  return 0;
}

// ---- start ---------------------------------------------------------------------

bool TPPMModel::Restart() {
  heap_.Init();
  ClearMask();

  // The root holds every byte once; above it a chain of contexts of the
  // byte 0 up to the model order, the last one pending.
  const uint32_t root = heap_.AllocContext();
  const uint32_t stats = heap_.AllocUnits(128);
  if (root == 0 || stats == 0) return false;
  SetNumStats(root, 256);
  // The escape has no field of its own: its frequency is the sum less all the state frequencies,
  // here 257 - 256 = 1.
  SetSummFreq(root, 257);
  SetStats(root, stats);
  SetSuffix(root, 0);
  for (uint32_t i = 0; i < 256; ++i)
    WriteState(stats + i * kStateSize, {static_cast<uint8_t>(i), 1, 0});
  uint32_t context = root;
  uint32_t state = stats;
  // For order 2 this gives the root, a context holding byte 0, and a pending one with no symbols.
  // Coding then starts in the middle one, the suffix of the pending context, one order below the
  // highest; hence orderFall_ is 1.
  for (int order = 1; order <= maxOrder_; ++order) {
    const uint32_t next = heap_.AllocContext();
    if (next == 0) return false;
    SetSuffix(next, context);
    SetSuccessor(state, next);
    SetNumStats(next, order < maxOrder_ ? 1 : 0);
    WriteState(OneState(next), {0, static_cast<uint8_t>(order < maxOrder_ ? 1 : 0), 0});
    context = next;
    state = OneState(next);
  }
  pending_ = context;
  minContext_ = maxContext_ = Suffix(context);
  foundState_ = 0;
  orderFall_ = 1;
  prevSuccess_ = 0;

  static_assert(sizeof binSumm_ == sizeof kInitBinSumm.cell);
  std::memcpy(binSumm_, kInitBinSumm.cell, sizeof binSumm_);
  // With shift 3 the first mean is 4 * i + 10, so row 0 starts with an escape frequency of 80 >> 3
  // = 10.
  for (int i = 0; i < 43; ++i)
    for (int k = 0; k < 8; ++k) see_[i][k] = {static_cast<uint16_t>((4 * i + 10) << 3), 3, 3};
  // At shift kPeriodBits SeeUpdate leaves it alone. Escapes still add to its sum, but MakeEscFreq
  // answers 1 for a full context without reading it.
  dummySee_ = {0, kPeriodBits, 0};
  return true;
}

void TPPMModel::RestartAfterExhaustion() {
  ++restarts_;
  if (!Restart()) broken_ = true;
  // The mask is cleared once this symbol is done.
  escCount_ = 0;
}

// A symbol is masked when its entry equals escCount_, so the increment in Update2 lifts the masks
// without touching the table. When the counter comes round to 0, old entries could match again,
// and NextContext calls this.
void TPPMModel::ClearMask() {
  escCount_ = 1;
  std::memset(charMask_, 0, sizeof charMask_);
}

// ---- adaptation ----------------------------------------------------------------

void TPPMModel::Rescale() {
  const uint32_t c = minContext_;
  const uint32_t oldNs = NumStats(c);
  const uint32_t stats = Stats(c);

  // The found state goes first; the ones before it move back a place.
  const StateValue found = ReadState(foundState_);
  std::memmove(base_ + stats + kStateSize, base_ + stats, foundState_ - stats);
  WriteState(stats, found);

  // The found symbol gains 4 more in its frequency and in the sum alike. Taking every old
  // frequency from that sum then leaves the old escape frequency in escFreq.
  SetFreq(stats, Freq(stats) + 4);
  int32_t escFreq = static_cast<int32_t>(SummFreq(c) + 4 - Freq(stats));
  // Below the highest order halving rounds up, so a frequency of 1 stays 1 and no symbol is lost.
  // At the highest order 1 becomes 0 and the symbol is dropped further down.
  const uint32_t adder = orderFall_ != 0 ? 1 : 0;
  SetFreq(stats, (Freq(stats) + adder) >> 1);
  uint32_t summ = Freq(stats);
  for (uint32_t i = 1; i < oldNs; ++i) {
    const uint32_t s = stats + i * kStateSize;
    escFreq -= static_cast<int32_t>(Freq(s));
    SetFreq(s, (Freq(s) + adder) >> 1);
    summ += Freq(s);
    if (Freq(s) > Freq(s - kStateSize)) {
      // Keep the order falling: move it before the smaller ones.
      const StateValue moved = ReadState(s);
      uint32_t to = s;
      do {
        std::memcpy(base_ + to, base_ + to - kStateSize, kStateSize);
        to -= kStateSize;
      } while (to != stats && moved.freq > Freq(to - kStateSize));
      WriteState(to, moved);
    }
  }

  uint32_t ns = oldNs;
  // The states are in falling order by now, so those at 0 are all at the end.
  if (Freq(stats + (ns - 1) * kStateSize) == 0) {
    // Symbols that fell to 0 are dropped; they count as escapes.
    while (ns > 1 && Freq(stats + (ns - 1) * kStateSize) == 0) {
      --ns;
      ++escFreq;
    }
    // The context returns to the one-symbol form. Its frequency is halved, rounding up, once per
    // halving of the escape frequency: 64 with escapes of 5 goes to 32 and 2, then to 16 and 1.
    // The array is freed before the state is written into the context, because that write covers
    // the array's offset.
    if (ns == 1) {
      StateValue only = ReadState(stats);
      do {
        only.freq = static_cast<uint8_t>(only.freq - (only.freq >> 1));
        escFreq >>= 1;
      } while (escFreq > 1);
      heap_.FreeUnits(stats, (oldNs + 1) >> 1);
      SetNumStats(c, 1);
      WriteState(OneState(c), only);
      foundState_ = OneState(c);
      return;
    }
  }
  // Halves the escape frequency rounding up: 7 becomes 4.
  escFreq -= escFreq >> 1;
  SetSummFreq(c, summ + static_cast<uint32_t>(escFreq));
  SetNumStats(c, ns);
  const uint32_t oldUnits = (oldNs + 1) >> 1;
  const uint32_t newUnits = (ns + 1) >> 1;
  // Going from 5 states to 4 frees a unit (3 to 2), from 6 to 5 none. The array may move, so
  // foundState_ is read again from the context; the found state is at its front.
  if (oldUnits != newUnits) SetStats(c, heap_.ShrinkUnits(stats, oldUnits, newUnits));
  foundState_ = Stats(c);
}

// For the first state only. prevSuccess_ is judged on the values before the increase: 9 out of 16
// counts as a success, 8 out of 16 does not. foundState_ must be set before Rescale, which moves
// that state.
void TPPMModel::UpdateFirst(uint32_t s) {
  const uint32_t c = minContext_;
  const uint32_t freq = Freq(s);
  const uint32_t summ = SummFreq(c);
  prevSuccess_ = 2 * freq > summ ? 1 : 0;
  SetFreq(s, freq + 4);
  SetSummFreq(c, summ + 4);
  foundState_ = s;
  if (freq + 4 > kMaxFreq) Rescale();
}

// s is never the first state, so there is one before it. Without a swap its frequency is at most
// its neighbour's, which has already been held to kMaxFreq, so only the swap needs the test.
void TPPMModel::Update1(uint32_t s) {
  const uint32_t c = minContext_;
  SetFreq(s, Freq(s) + 4);
  SetSummFreq(c, SummFreq(c) + 4);
  if (Freq(s) > Freq(s - kStateSize)) {
    SwapStates(s, s - kStateSize);
    foundState_ = s - kStateSize;
    if (Freq(foundState_) > kMaxFreq) Rescale();
  } else {
    foundState_ = s;
  }
}

void TPPMModel::Update2(uint32_t s) {
  const uint32_t c = minContext_;
  foundState_ = s;
  SetFreq(s, Freq(s) + 4);
  SetSummFreq(c, SummFreq(c) + 4);
  if (Freq(s) > kMaxFreq) Rescale();
  ++escCount_;
}

// The 0 in foundState_ is what tells the coding loops that this context escaped. numMasked_ takes
// the whole count, including symbols that a longer context had already masked.
void TPPMModel::MaskContext() {
  const uint32_t ns = NumStats(minContext_);
  for (uint32_t i = 0, s = Stats(minContext_); i < ns; ++i, s += kStateSize)
    charMask_[Symbol(s)] = escCount_;
  numMasked_ = ns;
  foundState_ = 0;
}

uint16_t& TPPMModel::BinaryCell() {
  const uint32_t s = OneState(minContext_);
  const uint32_t suffix = Suffix(minContext_);
  // Every binary context has a suffix; the masks only keep the indexes in
  // their tables whatever the heap holds.
  const uint32_t suffixCount = suffix != 0 ? NumStats(suffix) : 1;
  const uint32_t column = prevSuccess_ + kBinColumn[(suffixCount - 1) & 0xFF];
  return binSumm_[(Freq(s) - 1) & 0x7F][column];
}

// Moves the cell about 1/128 of the way towards 2^14: 8594 becomes 8594 + 128 - 67 = 8655. The
// steps end at 16352, so the escape keeps an interval of at least 32.
void TPPMModel::BinaryHit(uint16_t& cell) {
  const uint32_t s = OneState(minContext_);
  cell = static_cast<uint16_t>(cell + kBinInterval - ((cell + 32u) >> 7));
  foundState_ = s;
  // BinaryCell has 128 rows, one for each frequency from 1 to 128.
  if (Freq(s) < 128) SetFreq(s, Freq(s) + 1);
  prevSuccess_ = 1;
}

// Lowers the cell by about 1/128: 8594 becomes 8527, and 8527 >> 10 = 8 selects an escape
// frequency of 4. UpdateModel uses initEsc_ when it gives this context its second symbol. The
// steps end at 95, so a hit never loses its interval.
void TPPMModel::BinaryMiss(uint16_t& cell) {
  const uint32_t s = OneState(minContext_);
  cell = static_cast<uint16_t>(cell - ((cell + 32u) >> 7));
  initEsc_ = kExpEscape[cell >> 10];
  numMasked_ = 1;
  charMask_[Symbol(s)] = escCount_;
  prevSuccess_ = 0;
  foundState_ = 0;
}

TPPMModel::SeeContext* TPPMModel::MakeEscFreq(uint32_t& escFreq) {
  const uint32_t c = minContext_;
  const uint32_t ns = NumStats(c);
  if (ns >= 256) {
    escFreq = 1;
    return &dummySee_;
  }
  const uint32_t diff = ns - numMasked_;  // at least 1: escapes stop at such a context
  const uint32_t suffix = Suffix(c);
  const int32_t suffixMore =
      static_cast<int32_t>(suffix != 0 ? NumStats(suffix) : 0) - static_cast<int32_t>(ns);
  // Three yes-or-no traits choose among eight columns: the suffix adds more symbols than are left
  // unmasked here, the average frequency is below 11, and more symbols are masked than unmasked.
  const uint32_t column = (static_cast<int32_t>(diff) < suffixMore ? 1 : 0) +
                          (SummFreq(c) < 11 * ns ? 2 : 0) + (numMasked_ > diff ? 4 : 0);
  SeeContext& see = see_[kSeeRow[(diff - 1) & 0xFF]][column];
  // The mean is taken out here and the callers add the scale back only on an escape, so hits lower
  // the estimate. From 80 at shift 3 the mean is 10 and 70 remains: after a hit the next mean is
  // 8, after an escape of scale 25 it is 95 >> 3 = 11.
  const uint32_t mean = see.summ >> see.shift;
  see.summ = static_cast<uint16_t>(see.summ - mean);
  escFreq = mean & 0x3FF;
  // A frequency of 0 would leave the escape no interval to be coded in.
  if (escFreq == 0) escFreq = 1;
  return &see;
}

// Called after hits. Doubling the sum along with the shift keeps the mean but makes later steps
// smaller. A fresh entry does so at its third hit, going to shift 4 with a count of 24.
void TPPMModel::SeeUpdate(SeeContext& see) {
  if (see.shift < kPeriodBits && --see.count == 0) {
    see.summ = static_cast<uint16_t>(see.summ * 2);
    see.count = static_cast<uint8_t>(3 << see.shift);
    ++see.shift;
  }
}

// ---- model update --------------------------------------------------------------

bool TPPMModel::CreateSuccessors(int skip, uint32_t suffixState) {
  // Turns the pending context behind the found state into real ones. skip is the number of
  // contexts, from minContext_ down, that are passed over because at orderFall_ 0 the pending
  // context itself becomes their successor; suffixState, when not 0, spares the first search. On
  // false the caller restarts the model, so a half-built chain needs no undoing.
  const uint32_t pending = Successor(foundState_);
  if (pending == 0 || NumStats(pending) != 0) return false;
  const uint32_t symbol = Symbol(foundState_);

  // The states (from the longest context down) whose successor is this
  // pending context; each gets a new context.
  uint32_t chain[kMaxChain];
  uint32_t count = 0;
  uint32_t pc = minContext_;
  bool walk = true;
  if (skip == 0) {
    chain[count++] = foundState_;
    walk = Suffix(pc) != 0;
  } else if (skip == 2) {
    pc = Suffix(pc);
    if (pc == 0) return false;
  }
  if (walk) {
    uint32_t p = suffixState;
    for (;;) {
      // Nothing below the root: only an order-1 model gets here, and its
      // pending context then extends the root.
      if (Suffix(pc) == 0) break;
      pc = Suffix(pc);
      if (p == 0) {
        p = NumStats(pc) != 1 ? FindState(pc, symbol, 0) : OneState(pc);
        if (p == 0) return false;
      }
      // A state that leads elsewhere ends the walk, and its successor becomes the suffix of the
      // shortest new context.
      if (Successor(p) != pending) {
        pc = Successor(p);
        break;
      }
      if (count == kMaxChain) return false;
      chain[count++] = p;
      p = 0;
      if (Suffix(pc) == 0) break;
    }
  }
  if (!IsBuilt(pc)) return false;

  // The new contexts hold the symbol that followed, with a frequency
  // inherited from the context they extend.
  const uint32_t next = OneState(pending);
  StateValue up{Symbol(next), 0, Successor(next)};
  if (NumStats(pc) == 1) {
    up.freq = static_cast<uint8_t>(Freq(OneState(pc)));
  } else {
    const uint32_t s = FindState(pc, up.symbol, 0);
    if (s == 0) return false;
    // cf is the symbol's frequency less 1, s0 the rest of the sum with each symbol counted one
    // lower. With cf = 3 and s0 = 10 the result is 2, as 15 > 10; with cf = 12 and s0 = 4 it is 1
    // + 35 / 8 = 5.
    const uint32_t cf = Freq(s) - 1;
    const uint32_t s0 = SummFreq(pc) - NumStats(pc) - cf;
    if (2 * cf <= s0) {
      up.freq = static_cast<uint8_t>(1 + (5 * cf > s0 ? 1 : 0));
    } else {
      if (s0 == 0) return false;
      up.freq = static_cast<uint8_t>(1 + (2 * cf + 3 * s0 - 1) / (2 * s0));
    }
  }
  // The chain was collected longest first and is built from its end, so that each new context
  // finds its suffix ready.
  while (count > 0) {
    const uint32_t c = heap_.AllocContext();
    if (c == 0) return false;
    SetNumStats(c, 1);
    WriteState(OneState(c), up);
    SetSuffix(c, pc);
    SetSuccessor(chain[--count], c);
    pc = c;
  }
  if (orderFall_ == 0) {
    // At the highest order the pending context becomes the context.
    SetNumStats(pending, 1);
    WriteState(OneState(pending), up);
    SetSuffix(pending, pc);
  }
  return true;
}

void TPPMModel::UpdateModel() {
  // A copy taken before any change: the frequency and successor that coding left are needed
  // further down.
  const StateValue fs = ReadState(foundState_);

  // The symbol gains in the suffix too (remembered as p for the successors).
  uint32_t p = 0;
  const uint32_t suffix = Suffix(minContext_);
  if (fs.freq < kMaxFreq / 4 && suffix != 0) {
    if (NumStats(suffix) != 1) {
      p = Stats(suffix);
      if (Symbol(p) != fs.symbol) {
        p = FindState(suffix, fs.symbol, 1);
        // The swap keeps the suffix's states roughly in falling order, and p follows the state to
        // its new place.
        if (p != 0 && Freq(p) >= Freq(p - kStateSize)) {
          SwapStates(p, p - kStateSize);
          p -= kStateSize;
        }
      }
      if (p != 0 && Freq(p) < 108) {
        SetFreq(p, Freq(p) + 2);
        SetSummFreq(suffix, SummFreq(suffix) + 2);
      }
    } else {
      p = OneState(suffix);
      if (Freq(p) < 32) SetFreq(p, Freq(p) + 1);
    }
  }

  // Nothing was escaped from at the highest order, so no context needs the symbol added; only the
  // pending successor has to be built.
  if (orderFall_ == 0) {
    if (!CreateSuccessors(2, 0)) return RestartAfterExhaustion();
    minContext_ = maxContext_ = Successor(foundState_);
    return;
  }

  // The next context is one byte longer, so it stands one order nearer to the highest. When that
  // reaches 0, the found state's own successor also serves the longer contexts; otherwise they
  // share a new pending context.
  --orderFall_;
  uint32_t successor;
  int skip;
  if (orderFall_ == 0) {
    successor = fs.successor;
    skip = 1;
  } else {
    successor = heap_.AllocContext();
    if (successor == 0) return RestartAfterExhaustion();
    SetNumStats(successor, 0);
    WriteState(OneState(successor), {0, 0, 0});
    SetSuffix(successor, 0);
    skip = 0;
  }
  // The previous pending context learns which symbol followed it and where that leads.
  // CreateSuccessors reads both when it builds real contexts from it.
  if (pending_ != 0 && NumStats(pending_) == 0) {
    base_[OneState(pending_)] = fs.symbol;
    SetSuccessor(OneState(pending_), successor);
  }

  // The symbol is added to every context it escaped from.
  const uint32_t ns = NumStats(minContext_);
  // For a one-symbol context the sum's place holds its state's symbol and
  // frequency; that value is used as it is (the stored format depends on it).
  const uint32_t s0 = SummFreq(minContext_) - ns - fs.freq + 1;
  for (uint32_t pc = maxContext_; pc != minContext_; pc = Suffix(pc)) {
    if (pc == 0) return RestartAfterExhaustion();
    const uint32_t ns1 = NumStats(pc);
    if (ns1 != 1) {
      if (ns1 == 0 || ns1 >= 256) return RestartAfterExhaustion();
      // An even count means that the units are full: 4 states fill 2 units, and the fifth needs a
      // third.
      if ((ns1 & 1) == 0) {
        const uint32_t stats = heap_.ExpandUnits(Stats(pc), ns1 >> 1);
        if (stats == 0) return RestartAfterExhaustion();
        SetStats(pc, stats);
      }
      const uint32_t summ = SummFreq(pc);
      SetSummFreq(pc, summ + (4 * ns1 <= ns && summ <= 8 * ns1 ? 2 : 0) + (2 * ns1 < ns ? 1 : 0));
    } else {
      const uint32_t stats = heap_.AllocUnits(1);
      if (stats == 0) return RestartAfterExhaustion();
      // The state is read before SetStats and SetSummFreq overwrite the bytes it lies in. Its
      // frequency doubles below 30 (29 becomes 58) and is set to 120 from there on.
      StateValue only = ReadState(OneState(pc));
      only.freq = static_cast<uint8_t>(only.freq < kMaxFreq / 4 - 1 ? only.freq * 2 : kMaxFreq - 4);
      WriteState(stats, only);
      SetStats(pc, stats);
      SetSummFreq(pc, only.freq + initEsc_ + (ns > 3 ? 1 : 0));
    }
    const uint32_t summ = SummFreq(pc);
    // Weighs the symbol's share in the shorter context against this one's sum. With fs.freq = 2,
    // summ = 20 and s0 = 10, cf = 104 and sf = 30: the frequency is 2 and the sum grows by 3, the
    // odd 1 going to the escape. With fs.freq = 10, cf = 520 and the frequency is 7.
    const uint32_t cf = 2 * fs.freq * (summ + 6);
    const uint32_t sf = s0 + summ;
    uint32_t freq;
    if (cf < 6 * sf) {
      freq = 1 + (cf > sf ? 1 : 0) + (cf >= 4 * sf ? 1 : 0);
      SetSummFreq(pc, summ + 3);
    } else {
      freq = 4 + (cf >= 9 * sf ? 1 : 0) + (cf >= 12 * sf ? 1 : 0) + (cf >= 15 * sf ? 1 : 0);
      SetSummFreq(pc, summ + freq);
    }
    WriteState(Stats(pc) + ns1 * kStateSize, {fs.symbol, static_cast<uint8_t>(freq), successor});
    SetNumStats(pc, ns1 + 1);
  }

  // Without a successor the next symbol starts in this same context, so the decrease of orderFall_
  // is taken back. foundState_ is still valid, since the loop above stops before the context that
  // holds it.
  if (fs.successor == 0) {
    SetSuccessor(foundState_, successor);
    ++orderFall_;
  } else {
    if (NumStats(fs.successor) == 0 && !CreateSuccessors(skip, p)) return RestartAfterExhaustion();
    // Read from the heap again, because CreateSuccessors may have replaced the successor held in
    // fs.
    minContext_ = Successor(foundState_);
  }
  maxContext_ = minContext_;
  pending_ = successor;
}

void TPPMModel::NextContext() {
  const uint32_t successor = Successor(foundState_);
  if (orderFall_ == 0 && IsBuilt(successor)) {
    minContext_ = maxContext_ = successor;
    return;
  }
  UpdateModel();
  if (escCount_ == 0) ClearMask();
}

// A suffix with no more symbols than were just masked has nothing new to offer and is passed over
// without coding anything, though it still counts in orderFall_. The context it stops at has at
// least two symbols, so its states are in an array.
bool TPPMModel::EscapeToSuffix() {
  do {
    ++orderFall_;
    minContext_ = Suffix(minContext_);
    if (minContext_ == 0) return false;
  } while (NumStats(minContext_) <= numMasked_);
  return true;
}

// ---- encoding ------------------------------------------------------------------

void TPPMModel::EncodeBinSymbol(int symbol, TPPMRangeEncoder& coder) {
  uint16_t& cell = BinaryCell();
  if (Symbol(OneState(minContext_)) == symbol) {
    // The symbol owns the range from 0 to cell and the escape the rest up to 2^14. The cell is
    // changed only after coding, since the decoder still has the old value at this point.
    coder.EncodeShift(0, cell, kBinShift);
    BinaryHit(cell);
  } else {
    coder.EncodeShift(cell, kBinScale - cell, kBinShift);
    BinaryMiss(cell);
  }
}

// Symbols lie on the scale in stored order, with the escape last. Frequencies 5, 3 and 1 in a sum
// of 11 start at 0, 5 and 8, and the escape takes the 2 from 9 on. The end mark -1 equals no byte
// and so always escapes.
void TPPMModel::EncodeSymbol1(int symbol, TPPMRangeEncoder& coder) {
  const uint32_t c = minContext_;
  const uint32_t ns = NumStats(c);
  const uint32_t summ = SummFreq(c);
  uint32_t s = Stats(c);
  uint32_t lo = Freq(s);
  if (Symbol(s) == symbol) {
    coder.Encode(0, lo, summ);
    UpdateFirst(s);
    return;
  }
  prevSuccess_ = 0;
  for (uint32_t i = 1; i < ns; ++i) {
    s += kStateSize;
    if (Symbol(s) == symbol) {
      coder.Encode(lo, Freq(s), summ);
      Update1(s);
      return;
    }
    lo += Freq(s);
  }
  coder.Encode(lo, summ - lo, summ);
  MaskContext();
}

void TPPMModel::EncodeSymbol2(int symbol, TPPMRangeEncoder& coder) {
  const uint32_t c = minContext_;
  const uint32_t ns = NumStats(c);
  uint32_t escFreq;
  SeeContext* see = MakeEscFreq(escFreq);
  uint32_t sum = 0;
  uint32_t lo = 0;
  uint32_t found = 0;
  // The loop runs on after a match because the scale needs the sum of all unmasked states.
  for (uint32_t i = 0, s = Stats(c); i < ns; ++i, s += kStateSize) {
    if (charMask_[Symbol(s)] == escCount_) continue;
    if (Symbol(s) == symbol) {
      found = s;
      lo = sum;
    }
    sum += Freq(s);
  }
  const uint32_t scale = sum + escFreq;
  if (found != 0) {
    coder.Encode(lo, Freq(found), scale);
    SeeUpdate(*see);
    Update2(found);
    return;
  }
  coder.Encode(sum, escFreq, scale);
  see->summ = static_cast<uint16_t>(see->summ + scale);
  MaskContext();
}

bool TPPMModel::Encode(const uint8_t* in, size_t size, TPPMRangeEncoder& coder) {
  if (!Restart()) return false;
  for (size_t pos = 0;; ++pos) {
    // After the last byte, a symbol that no context holds: the end mark.
    const int symbol = pos < size ? in[pos] : -1;
    if (NumStats(minContext_) != 1)
      EncodeSymbol1(symbol, coder);
    else
      EncodeBinSymbol(symbol, coder);
    while (foundState_ == 0) {
      coder.Normalize();
      // Past the root only the end mark is expected; it completes the stream, and the flush writes
      // out what the coder still holds.
      if (!EscapeToSuffix()) {
        if (symbol >= 0) return false;  // a byte that not even the root holds
        coder.Flush();
        return !coder.Failed();
      }
      EncodeSymbol2(symbol, coder);
    }
    NextContext();
    coder.Normalize();
    if (broken_ || coder.Failed()) return false;
  }
}

// ---- decoding ------------------------------------------------------------------

void TPPMModel::DecodeBinSymbol(TPPMRangeDecoder& coder) {
  uint16_t& cell = BinaryCell();
  // A value below cell lies in the symbol's part of the range, the mirror of EncodeBinSymbol.
  if (coder.GetShift(kBinShift) < cell) {
    coder.DecodeShift(0, cell);
    BinaryHit(cell);
  } else {
    coder.DecodeShift(cell, kBinScale - cell);
    BinaryMiss(cell);
  }
}

void TPPMModel::DecodeSymbol1(TPPMRangeDecoder& coder) {
  const uint32_t c = minContext_;
  const uint32_t ns = NumStats(c);
  const uint32_t summ = SummFreq(c);
  uint32_t s = Stats(c);
  // The value lies in the interval of the coded symbol, so the first running sum above it names
  // the state; if no sum passes it, it was the escape.
  const uint32_t count = coder.GetFreq(summ);
  uint32_t hi = Freq(s);
  if (count < hi) {
    coder.Decode(0, hi, summ);
    UpdateFirst(s);
    return;
  }
  prevSuccess_ = 0;
  for (uint32_t i = 1; i < ns; ++i) {
    s += kStateSize;
    hi += Freq(s);
    if (hi > count) {
      coder.Decode(hi - Freq(s), Freq(s), summ);
      Update1(s);
      return;
    }
  }
  coder.Decode(hi, summ - hi, summ);
  MaskContext();
}

void TPPMModel::DecodeSymbol2(TPPMRangeDecoder& coder) {
  const uint32_t c = minContext_;
  const uint32_t ns = NumStats(c);
  uint32_t escFreq;
  SeeContext* see = MakeEscFreq(escFreq);
  uint32_t unmasked[256];
  uint32_t n = 0;
  uint32_t sum = 0;
  for (uint32_t i = 0, s = Stats(c); i < ns && n < 256; ++i, s += kStateSize) {
    if (charMask_[Symbol(s)] == escCount_) continue;
    unmasked[n++] = s;
    sum += Freq(s);
  }
  const uint32_t scale = sum + escFreq;
  const uint32_t count = coder.GetFreq(scale);
  // A count below sum means that at least one state is unmasked and that the running sum passes
  // count before the list ends.
  if (count < sum) {
    uint32_t k = 0;
    uint32_t hi = Freq(unmasked[0]);
    while (hi <= count) hi += Freq(unmasked[++k]);
    const uint32_t s = unmasked[k];
    coder.Decode(hi - Freq(s), Freq(s), scale);
    SeeUpdate(*see);
    Update2(s);
    return;
  }
  coder.Decode(sum, escFreq, scale);
  see->summ = static_cast<uint16_t>(see->summ + scale);
  MaskContext();
}

// Returns the number of bytes, or -1 for failure. The end is the escape past the root, and it
// counts only if the coder has used up its input exactly.
int64_t TPPMModel::Decode(TPPMRangeDecoder& coder, uint8_t* out, size_t capacity) {
  if (!Restart()) return -1;
  size_t produced = 0;
  for (;;) {
    if (NumStats(minContext_) != 1)
      DecodeSymbol1(coder);
    else
      DecodeBinSymbol(coder);
    while (foundState_ == 0) {
      coder.Normalize();
      if (!EscapeToSuffix())
        return coder.Failed() || !coder.ConsumedExactly() ? -1 : static_cast<int64_t>(produced);
      DecodeSymbol2(coder);
    }
    // One symbol more than the room: the data decodes to more than expected.
    // Input that ran out is damaged: stop instead of decoding all ones.
    if (coder.Failed() || coder.Overrun() || produced == capacity) return -1;
    // The symbol is taken before NextContext, which may move on to another context or restart the
    // model and clear foundState_.
    out[produced++] = Symbol(foundState_);
    NextContext();
    coder.Normalize();
    if (broken_) return -1;
  }
}

}  // namespace zdb::ppm
