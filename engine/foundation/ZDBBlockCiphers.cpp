/*
 * Binds Crypto++ block functions to the cipher framework. An Init brackets its key setup between
 * StartInit, which clears the old key and clamps the size, and FinishInit, which sets the chain's
 * start value; in between it pads the key and builds the keyed primitive. The framework's modes
 * then reach that primitive through the virtual block methods. The triple-DES classes add two more
 * single-DES primitives and override the block methods to combine all three.
 */
#include "engine/foundation/ZDBBlockCiphers.h"

#include <crypto++/blowfish.h>
#include <crypto++/des.h>
#include <crypto++/rijndael.h>
#include <crypto++/square.h>
#include <crypto++/twofish.h>

#include <algorithm>
#include <cstring>

namespace zdb {

// The header only forward-declares this type, which keeps the library's headers out of the files
// that include it.
class TBlockPrimitive {
 public:
  virtual ~TBlockPrimitive() = default;
  virtual void Encrypt(uint8_t* block) const = 0;
  virtual void Decrypt(uint8_t* block) const = 0;
  // length bytes of whole blocks: out := D(in) xor x (out may be in).
  virtual void DecryptXor(const uint8_t* in, const uint8_t* x, uint8_t* out,
                          size_t length) const = 0;
};

namespace {

// The library's key schedules live in storage that wipes itself when the
// object goes.
template <class C>
class TLibraryPrimitive final : public TBlockPrimitive {
 public:
  // Both directions are keyed at once, because a cipher needs encryption even when it only
  // decrypts: the byte modes and the tail of a partial block run EncryptBlock both ways.
  TLibraryPrimitive(const uint8_t* key, size_t size)
      : encryption_(key, size), decryption_(key, size) {}
  void Encrypt(uint8_t* block) const override { encryption_.ProcessBlock(block); }
  void Decrypt(uint8_t* block) const override { decryption_.ProcessBlock(block); }
  void DecryptXor(const uint8_t* in, const uint8_t* x, uint8_t* out, size_t length) const override {
    // Without further flags the library XORs x into the output, after the decryption, which is the
    // order CBC needs.
    decryption_.AdvancedProcessBlocks(in, x, out, length,
                                      CryptoPP::BlockTransformation::BT_AllowParallel);
  }

 private:
  typename C::Encryption encryption_;
  typename C::Decryption decryption_;
};

// The key bytes zero-padded to length (a buffer that the caller wipes).
struct PaddedKey {
  // The array starts as zeros, so whatever the key does not cover is the padding. With size 0 the
  // key pointer is not read and may be null. No cipher here takes more than 56 bytes, the size of
  // the array.
  PaddedKey(const uint8_t* key, int32_t size, size_t length) : length(length) {
    if (size > 0)
      std::memcpy(bytes, key, static_cast<size_t>(std::min<int32_t>(size, sizeof bytes)));
  }
  ~PaddedKey() { WipeBytes(bytes, sizeof bytes); }
  uint8_t bytes[56] = {};
  size_t length;
};

// AES and Twofish schedules for 16, 24 and 32 bytes.
size_t StepKeyLength(int32_t size) {
  // For example 0 to 16 bytes give 16, 17 gives 24 and 25 gives 32. The size has been clamped to
  // 32 before, so nothing is cut off here.
  return size <= 16 ? 16 : size <= 24 ? 24 : 32;
}

template <class C>
std::unique_ptr<TBlockPrimitive> MakePrimitive(const uint8_t* key, size_t length) {
  return std::make_unique<TLibraryPrimitive<C>>(key, length);
}

template <class C>
std::shared_ptr<TCipher> NewOf() {
  return std::make_shared<C>();
}

// Exchanges bytes 4-7 with bytes 8-11, the last half of the first DES block with the first half of
// the second. The swap is its own inverse, so encryption and decryption share it.
void SwapWords12(uint8_t* block) {
  uint8_t w1[4];
  std::memcpy(w1, block + 4, 4);
  std::memmove(block + 4, block + 8, 4);
  std::memcpy(block + 8, w1, 4);
}

}  // namespace

// ---------------------------------------------------------------------------

TPrimitiveCipher::TPrimitiveCipher(int32_t blockSize, int32_t keySize,
                                   std::shared_ptr<TProtection> protection)
    : TCipher(blockSize, keySize, std::move(protection)) {}

// Defined here, where TBlockPrimitive is complete; the unique_ptr could not delete the type in the
// header.
TPrimitiveCipher::~TPrimitiveCipher() = default;

// primitive_ is null until an Init has run. RunMode checks for that, but FinishInit calls this
// method directly, so an Init must set the primitive before it calls FinishInit.
void TPrimitiveCipher::EncryptBlock(uint8_t* block) {
  primitive_->Encrypt(block);
}

void TPrimitiveCipher::DecryptBlock(uint8_t* block) {
  primitive_->Decrypt(block);
}

// Replaces the base class's block-by-block loop with one library call; count is in blocks, the
// library wants bytes.
void TPrimitiveCipher::DecryptBlocks(const uint8_t* source, const uint8_t* xorBlocks, uint8_t* dest,
                                     size_t count) {
  primitive_->DecryptXor(source, xorBlocks, dest, count * static_cast<size_t>(BlockSize()));
}

// Reached from StartInit through ClearBuffers, so the old schedule is gone before a new key is
// set.
void TPrimitiveCipher::ClearSchedule() {
  primitive_.reset();
}

// ---------------------------------------------------------------------------

TCipher_Rijndael::TCipher_Rijndael(std::shared_ptr<TProtection> protection)
    : TPrimitiveCipher(16, 32, std::move(protection)) {}

// The address of this static object identifies the class: AddCipherClass compares pointers to find
// an existing entry, so there must be just one object per class.
const TCipherClass& TCipher_Rijndael::Class() {
  static const TCipherClass cipherClass{"TCipher_Rijndael", &NewOf<TCipher_Rijndael>};
  return cipherClass;
}

void TCipher_Rijndael::Init(const uint8_t* key, int32_t size, const uint8_t* iVector) {
  // Changes size in place, so it has to come before the padding: a 40-byte key becomes 32 here,
  // and StepKeyLength then sees 32.
  StartInit(size);
  PaddedKey padded(key, size, StepKeyLength(size));
  primitive_ = MakePrimitive<CryptoPP::Rijndael>(padded.bytes, padded.length);
  FinishInit(iVector);
}

TCipher_Blowfish::TCipher_Blowfish(std::shared_ptr<TProtection> protection)
    : TPrimitiveCipher(8, 56, std::move(protection)) {}

const TCipherClass& TCipher_Blowfish::Class() {
  static const TCipherClass cipherClass{"TCipher_Blowfish", &NewOf<TCipher_Blowfish>};
  return cipherClass;
}

void TCipher_Blowfish::Init(const uint8_t* key, int32_t size, const uint8_t* iVector) {
  StartInit(size);
  // The key bytes repeat over the 72 subkey bytes; the library wants at
  // least 4, so a shorter key is given as whole repetitions of itself (which
  // repeat the same way). No key at all is one zero byte, which changes the
  // subkeys as little as no key.
  const int32_t unit = std::max(size, 1);
  // Adds whole units until there are 4 bytes: 3 key bytes give length 6 and 1 gives 4, while a key
  // of 4 or more keeps its own length.
  int32_t length = unit;
  while (length < 4) length += unit;
  PaddedKey padded(key, size, static_cast<size_t>(length));
  // Each byte copies the one a unit earlier, so the key bytes a b c become a b c a b c.
  for (int32_t i = unit; i < length; ++i) padded.bytes[i] = padded.bytes[i - unit];
  primitive_ = MakePrimitive<CryptoPP::Blowfish>(padded.bytes, padded.length);
  FinishInit(iVector);
}

TCipher_Twofish::TCipher_Twofish(std::shared_ptr<TProtection> protection)
    : TPrimitiveCipher(16, 32, std::move(protection)) {}

const TCipherClass& TCipher_Twofish::Class() {
  static const TCipherClass cipherClass{"TCipher_Twofish", &NewOf<TCipher_Twofish>};
  return cipherClass;
}

void TCipher_Twofish::Init(const uint8_t* key, int32_t size, const uint8_t* iVector) {
  StartInit(size);
  PaddedKey padded(key, size, StepKeyLength(size));
  primitive_ = MakePrimitive<CryptoPP::Twofish>(padded.bytes, padded.length);
  FinishInit(iVector);
}

TCipher_Square::TCipher_Square(std::shared_ptr<TProtection> protection)
    : TPrimitiveCipher(16, 16, std::move(protection)) {}

const TCipherClass& TCipher_Square::Class() {
  static const TCipherClass cipherClass{"TCipher_Square", &NewOf<TCipher_Square>};
  return cipherClass;
}

void TCipher_Square::Init(const uint8_t* key, int32_t size, const uint8_t* iVector) {
  StartInit(size);
  // Square has one key length, so a shorter key is padded to 16 and StepKeyLength is not needed.
  PaddedKey padded(key, size, 16);
  primitive_ = MakePrimitive<CryptoPP::Square>(padded.bytes, padded.length);
  FinishInit(iVector);
}

// ---------------------------------------------------------------------------
// DES and the triple-DES constructions

TCipher_1DES::TCipher_1DES(std::shared_ptr<TProtection> protection)
    : TPrimitiveCipher(8, 8, std::move(protection)) {}

// Lets the triple-DES classes set their own block and key sizes while they reuse primitive_ for
// the first key.
TCipher_1DES::TCipher_1DES(int32_t blockSize, int32_t keySize,
                           std::shared_ptr<TProtection> protection)
    : TPrimitiveCipher(blockSize, keySize, std::move(protection)) {}

const TCipherClass& TCipher_1DES::Class() {
  static const TCipherClass cipherClass{"TCipher_1DES", &NewOf<TCipher_1DES>};
  return cipherClass;
}

void TCipher_1DES::Init(const uint8_t* key, int32_t size, const uint8_t* iVector) {
  StartInit(size);
  PaddedKey padded(key, size, 8);
  primitive_ = MakePrimitive<CryptoPP::DES>(padded.bytes, padded.length);
  FinishInit(iVector);
}

TCipher_3DES::TCipher_3DES(std::shared_ptr<TProtection> protection)
    : TCipher_1DES(8, 24, std::move(protection)) {}

TCipher_3DES::TCipher_3DES(int32_t blockSize, std::shared_ptr<TProtection> protection)
    : TCipher_1DES(blockSize, 24, std::move(protection)) {}

TCipher_3DES::~TCipher_3DES() = default;

const TCipherClass& TCipher_3DES::Class() {
  static const TCipherClass cipherClass{"TCipher_3DES", &NewOf<TCipher_3DES>};
  return cipherClass;
}

// A 20-byte key gives K1 from bytes 0-7, K2 from bytes 8-15, and K3 from bytes 16-19 followed by
// four zeros. All three must exist before FinishInit, which may encrypt a block with them.
// TCipher_3TDES inherits this method unchanged.
void TCipher_3DES::Init(const uint8_t* key, int32_t size, const uint8_t* iVector) {
  StartInit(size);
  PaddedKey padded(key, size, 24);
  primitive_ = MakePrimitive<CryptoPP::DES>(padded.bytes, 8);
  key2_ = MakePrimitive<CryptoPP::DES>(padded.bytes + 8, 8);
  key3_ = MakePrimitive<CryptoPP::DES>(padded.bytes + 16, 8);
  FinishInit(iVector);
}

void TCipher_3DES::EncryptBlock(uint8_t* block) {
  primitive_->Encrypt(block);
  key2_->Decrypt(block);
  key3_->Encrypt(block);
}

void TCipher_3DES::DecryptBlock(uint8_t* block) {
  key3_->Decrypt(block);
  key2_->Encrypt(block);
  primitive_->Decrypt(block);
}

// Goes back to the base loop, which calls the virtual DecryptBlock. The version in
// TPrimitiveCipher would decrypt with K1 alone. The loop steps by the block size, so it also
// serves the 24-byte blocks of TCipher_3TDES.
void TCipher_3DES::DecryptBlocks(const uint8_t* source, const uint8_t* xorBlocks, uint8_t* dest,
                                 size_t count) {
  TCipher::DecryptBlocks(source, xorBlocks, dest, count);
}

void TCipher_3DES::ClearSchedule() {
  TPrimitiveCipher::ClearSchedule();
  key2_.reset();
  key3_.reset();
}

TCipher_3TDES::TCipher_3TDES(std::shared_ptr<TProtection> protection)
    : TCipher_3DES(24, std::move(protection)) {}

const TCipherClass& TCipher_3TDES::Class() {
  static const TCipherClass cipherClass{"TCipher_3TDES", &NewOf<TCipher_3TDES>};
  return cipherClass;
}

// The swaps between the DES layers carry half a block from the first DES block into the second and
// back, which ties the two together.
void TCipher_3TDES::EncryptBlock(uint8_t* block) {
  for (int i = 0; i < 3; ++i) primitive_->Encrypt(block + 8 * i);
  SwapWords12(block);
  for (int i = 0; i < 3; ++i) key2_->Decrypt(block + 8 * i);
  SwapWords12(block);
  for (int i = 0; i < 3; ++i) key3_->Encrypt(block + 8 * i);
}

// Undoes EncryptBlock from the last step to the first, so a change to one of the two needs the
// mirrored change in the other.
void TCipher_3TDES::DecryptBlock(uint8_t* block) {
  for (int i = 0; i < 3; ++i) key3_->Decrypt(block + 8 * i);
  SwapWords12(block);
  for (int i = 0; i < 3; ++i) key2_->Encrypt(block + 8 * i);
  SwapWords12(block);
  for (int i = 0; i < 3; ++i) primitive_->Decrypt(block + 8 * i);
}

}  // namespace zdb
