// The cipher framework: keys from passwords, the initialisation vector, the
// chaining modes and the buffer routines over a block cipher.
//
// A cipher is keyed by Init (key bytes) or InitKey (a password: the key is
// the first min(digest length, key size) bytes of the password's digest by
// the selected hash class, RIPEMD-256 unless another is selected). The
// initialisation vector (IV) is the block at the given address, or, without
// one, the encryption of a block of $FF bytes. The feedback block F starts
// as the IV; ResetChain brings it back, so that one keyed cipher treats
// every buffer as a fresh cipher would.
//
// Chaining modes, for a block size n, block encryption E and decryption D:
//   0 accumulating CBC  full block: C := E(P xor F), F := C xor F;
//                       decryption P := D(C) xor F, F := C xor F.
//                       A last partial block (both ways): B := E(F),
//                       out := in xor B (its length), F := F xor B
//   1 CBC               full block: C := E(P xor F), F := C; partial as 0
//   2 CFB8              per byte: B := E(F), out := in xor B[0], F shifts
//                       left one byte and takes the cipher byte
//   3 OFB8              as 2, but F takes B[0]
//   4 ECB               full blocks alone; a partial block is enciphered in
//                       the work block with that block's other bytes (both
//                       ways: only full blocks are deciphered)
//   5, 6, 7             as 0, 1, 2, but only F changes (a MAC over the data)
// The page cipher uses mode 0 only.
//
// The key schedule and every buffer are wiped when the cipher is cleared,
// re-keyed or released.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBHash.h"
#include "engine/foundation/ZDBProtection.h"

namespace zdb {

enum TCipherChaining : uint8_t {
  ccmAccumCBC = 0,
  ccmCBC = 1,
  ccmCFB8 = 2,
  ccmOFB8 = 3,
  ccmECB = 4,
  ccmAccumCBCMAC = 5,
  ccmCBCMAC = 6,
  ccmCFB8MAC = 7,
};

class ECipherException : public rtl::Exception {
 public:
  ECipherException(int32_t code, std::string message)
      : rtl::Exception(std::move(message)), CipherErrorCode(code) {}
  // 3: the cipher was used before it was keyed.
  int32_t CipherErrorCode;
};

class TCipher : public TProtection {
 public:
  static constexpr int32_t kMaxBlockSize = 24;

  ~TCipher() override;

  virtual const char* ClassName() const = 0;
  int32_t BlockSize() const { return blockSize_; }
  int32_t KeySize() const { return keySize_; }

  TCipherChaining Mode = ccmAccumCBC;

  // nullptr selects RIPEMD-256. A change releases the current hash object.
  void SelectHashClass(THashClass hashClass);
  THashClass HashClass() const { return hashClass_; }
  // The hash object of the selected class, made on first use.
  THash& GetHash();

  // Keys the cipher from the password's digest (then enciphered in place to
  // wipe it) and resets the chain. iVector: the IV, or nullptr (see above).
  void InitKey(std::string_view password, const uint8_t* iVector);
  // Keys the cipher with size key bytes (cut to the key size, zero-padded
  // as the class requires).
  virtual void Init(const uint8_t* key, int32_t size, const uint8_t* iVector) = 0;

  // size bytes of source run through the mode into dest (which may be
  // source). Raise ECipherException 3 before the cipher is keyed.
  void EncryptBuffer(const uint8_t* source, uint8_t* dest, int32_t size);
  void DecryptBuffer(const uint8_t* source, uint8_t* dest, int32_t size);

  // F := IV when they differ (the work block takes the old F).
  void ResetChain();
  // Unkeys the cipher and wipes the key schedule and the buffers.
  void ClearBuffers();

  bool KeyedFromPassword() const { return (state_ & kKeyedFromPassword) != 0; }
  bool Initialized() const { return (state_ & kInitialized) != 0; }
  // The IV block: InitKey(password, InitVector()) keys with an IV of $FF
  // bytes, as Init clears it to $FF before taking it.
  uint8_t* InitVector() { return iv_.data(); }
  const uint8_t* Feedback() const { return feedback_.data(); }

  // Begin and end reset the chain (erase: stir the feedback with random
  // bytes); a block is deciphered before the chained protection sees it, or
  // enciphered after.
  void BeginAction(TProtectionAction action) override;
  void EndAction(TProtectionAction action) override;
  void ProcessBlock(uint8_t* buffer, int32_t size, TProtectionAction action) override;

 protected:
  TCipher(int32_t blockSize, int32_t keySize, std::shared_ptr<TProtection> protection);

  // One block in place.
  virtual void EncryptBlock(uint8_t* block) = 0;
  virtual void DecryptBlock(uint8_t* block) = 0;
  // count blocks: dest[i] := D(source[i]) xor xorBlocks[i] (dest may be
  // source). One block at a time unless a class does better.
  virtual void DecryptBlocks(const uint8_t* source, const uint8_t* xorBlocks, uint8_t* dest,
                             size_t count);
  // Drops the key schedule (its storage wipes itself).
  virtual void ClearSchedule() {}

  // Unkeys, clears and clamps size to 0 .. key size.
  void StartInit(int32_t& size);
  // Takes the IV (see above); the cipher is then keyed.
  void FinishInit(const uint8_t* iVector);

 private:
  static constexpr uint8_t kKeyedFromPassword = 1;
  static constexpr uint8_t kInitialized = 2;

  void CheckInitialized() const;
  void FillBuffers();
  void StirFeedback();
  void RunMode(const uint8_t* source, uint8_t* dest, int32_t size, bool decrypt);
  void EncryptAccumCBC(const uint8_t* source, uint8_t* dest, int32_t size, bool mac);
  void DecryptAccumCBC(const uint8_t* source, uint8_t* dest, int32_t size);
  void EncryptCBC(const uint8_t* source, uint8_t* dest, int32_t size, bool mac);
  void DecryptCBC(const uint8_t* source, uint8_t* dest, int32_t size);
  void RunCFB8(const uint8_t* source, uint8_t* dest, int32_t size, bool decrypt, bool mac);
  void RunOFB8(const uint8_t* source, uint8_t* dest, int32_t size);
  void RunECB(const uint8_t* source, uint8_t* dest, int32_t size, bool decrypt);
  // The last partial block of modes 0, 1 (and 4 deciphering nothing).
  void PartialBlock(const uint8_t* source, uint8_t* dest, int32_t size, bool mac);

  int32_t blockSize_;
  int32_t keySize_;
  uint8_t state_ = 0;
  THashClass hashClass_;
  std::shared_ptr<THash> hash_;
  std::array<uint8_t, kMaxBlockSize> work_{};
  std::array<uint8_t, kMaxBlockSize> iv_{};
  std::array<uint8_t, kMaxBlockSize> feedback_{};
};

// A cipher class as a value: its name and a maker of unkeyed objects.
struct TCipherClass {
  const char* ClassName;
  std::shared_ptr<TCipher> (*New)();
};

// A new cipher of class C keyed from password (unkeyed when it is empty).
template <class C>
std::shared_ptr<C> NewCipher(std::string_view password = {},
                             std::shared_ptr<TProtection> protection = nullptr) {
  auto cipher = std::make_shared<C>(std::move(protection));
  if (!password.empty()) cipher->InitKey(password, nullptr);
  return cipher;
}

// The process-wide cipher list: "Name=Description" with its class.
struct TCipherListEntry {
  std::string Text;
  const TCipherClass* Class;
};
// False for a null class. An empty name becomes the class name without its
// leading "T" and everything up to its first "_". The entry replaces the one
// of the same class or is appended.
bool AddCipherClass(const TCipherClass* cipherClass, std::string_view name,
                    std::string_view description);
std::vector<TCipherListEntry> CipherList();
void ClearCipherList();

}  // namespace zdb
