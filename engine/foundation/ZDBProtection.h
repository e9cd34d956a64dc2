// The common base of the engine's ciphers and hashes, and the small routines
// they share.
//
// A protection object runs an action (encrypt, decrypt, overwrite, digest,
// erase) over a block, a buffer, a stream, a file or a string. It may chain
// another protection object, which sees the same data first when encrypting
// (this object's own work comes last) and last when decrypting. Objects are
// shared (std::shared_ptr): the chain holds one reference on the object it
// names, and a chain that would loop back to its own start is refused, so
// that no cycle of references can form.
//
// The page cipher uses only construction and the ciphers' buffer routines;
// the stream, file and string operations complete the classes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/foundation/ZDBSecret.h"
#include "platform/rtl/Exception.h"

namespace rtl {
class TStream;
}

namespace zdb {

enum TProtectionAction : uint8_t {
  actEncrypt = 0,
  actDecrypt = 1,
  actOverwrite = 2,
  // Data is read and fed to the object; nothing is written back.
  actDigestOnly = 3,
  actErase = 4,
};

// A set of actions: bit n stands for action n.
using TProtectionActions = uint8_t;
inline constexpr TProtectionActions kAllProtectionActions = 0x1F;
constexpr TProtectionActions ActionBit(TProtectionAction action) {
  return static_cast<TProtectionActions>(1u << action);
}

class EProtection : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
};

class TProtection {
 public:
  explicit TProtection(std::shared_ptr<TProtection> protection = nullptr);
  TProtection(const TProtection&) = delete;
  TProtection& operator=(const TProtection&) = delete;
  virtual ~TProtection();

  // Chains protection (nullptr: none). Raises EProtection when the chain
  // followed from protection reaches this object.
  void SetChained(std::shared_ptr<TProtection> protection);
  const std::shared_ptr<TProtection>& Chained() const { return chained_; }

  // The actions this object performs; the others only pass through it.
  TProtectionActions Actions = kAllProtectionActions;
  bool Enabled(TProtectionAction action) const { return (Actions & ActionBit(action)) != 0; }

  // Descendants override the first three; the base forwards them to the
  // chained protection.
  virtual void BeginAction(TProtectionAction action);
  virtual void EndAction(TProtectionAction action);
  virtual void ProcessBlock(uint8_t* buffer, int32_t size, TProtectionAction action);

  // count bytes from source's position, in chunks of 4096, written back at
  // dest's running position (dest nullptr: source itself, in place);
  // count < 0: the whole of source from its start. actDigestOnly writes
  // nothing. Nothing happens when source is nullptr.
  virtual void ProcessStream(rtl::TStream* source, rtl::TStream* dest, TProtectionAction action,
                             int64_t count = -1);
  // sourceName into destName; in place when destName is blank or names the
  // same file (actDigestOnly only reads).
  virtual void ProcessFile(const std::string& sourceName, const std::string& destName,
                           TProtectionAction action);
  // actDecrypt takes text in the string format formatNo (-1: the default)
  // and answers bytes; the other actions take bytes and answer text.
  virtual std::string ProcessString(std::string_view source, TProtectionAction action,
                                    int32_t formatNo = -1);
  // BeginAction, ProcessBlock, EndAction (also after an error); answers size.
  virtual int32_t ProcessBuffer(uint8_t* buffer, int32_t size, TProtectionAction action);

 private:
  std::shared_ptr<TProtection> chained_;
};

// The process-wide progress callback of the stream operations (current and
// maximal byte counts; (0, 0) at the end). Unassigned by the engine.
using TProtectionProgress =
    std::function<void(TProtection& sender, int64_t current, int64_t maximal)>;
extern TProtectionProgress ProtectionProgress;

// Dest[i] := A[i] xor B[i] for count bytes; dest may be a or b.
void XorBytes(const uint8_t* a, const uint8_t* b, int32_t count, uint8_t* dest);
// 0 when equal, else the difference of the first differing bytes.
int32_t CompareBytes(const uint8_t* a, const uint8_t* b, int32_t count);

constexpr uint32_t RotateLeft32(uint32_t value, uint32_t shift) {
  shift &= 31;
  return shift == 0 ? value : (value << shift) | (value >> (32 - shift));
}
constexpr uint32_t RotateRight32(uint32_t value, uint32_t shift) {
  shift &= 31;
  return shift == 0 ? value : (value >> shift) | (value << (32 - shift));
}
// The four bytes of value in reverse order (the compiler's byte-swap
// instruction where the processor has one).
constexpr uint32_t SwapBytes32(uint32_t value) {
  return __builtin_bswap32(value);
}

// Stirs len bytes of buffer with a linear congruential generator fed by the
// bytes themselves; answers the last seed. Used only to erase.
int32_t RandomizeBuffer(int32_t seed, uint8_t* buffer, int32_t len);
// A seed from the time of day (milliseconds) and the monotonic counter.
int32_t ClockSeed();

}  // namespace zdb
