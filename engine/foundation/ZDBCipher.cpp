/*
 * Runs the chaining modes over a block function that derived classes supply, and keeps the list of
 * cipher classes. InitKey hashes a password into a key for the derived Init, which calls
 * StartInit, builds its schedule and calls FinishInit. RunMode then picks the mode's routine,
 * which carries its chain value in feedback_ and uses work_ as scratch. BeginAction and EndAction
 * put the chain back to iv_ around an action, so that decryption starts from the same value as
 * encryption. The list is separate from this state and guarded by its own mutex.
 */
#include "engine/foundation/ZDBCipher.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/rtl/Format.h"

namespace zdb {

namespace {

// The volatile pointer makes the compiler keep these stores, even where the buffer is overwritten
// or destroyed right after.
void Fill(uint8_t* p, size_t n, uint8_t value) {
  volatile uint8_t* v = p;
  while (n--) *v++ = value;
}

}  // namespace

TCipher::TCipher(int32_t blockSize, int32_t keySize, std::shared_ptr<TProtection> protection)
    : TProtection(std::move(protection)),
      blockSize_(blockSize),
      keySize_(keySize),
      hashClass_(&THash_RipeMD256::New) {
  FillBuffers();
}

// The derived parts are already destroyed here, so their schedules go with their own members and
// only the shared buffers are left to overwrite.
TCipher::~TCipher() {
  state_ = 0;
  FillBuffers();
}

// Null selects the RipeMD-256 default. A real change drops the hash object, and GetHash makes one
// of the new class when it is next needed.
void TCipher::SelectHashClass(THashClass hashClass) {
  if (hashClass == nullptr) hashClass = &THash_RipeMD256::New;
  if (hashClass == hashClass_) return;
  hash_.reset();
  hashClass_ = hashClass;
}

THash& TCipher::GetHash() {
  if (!hash_) hash_ = hashClass_();
  return *hash_;
}

void TCipher::InitKey(std::string_view password, const uint8_t* iVector) {
  THash& hash = GetHash();
  hash.Start();
  hash.Update(password.data(), static_cast<int32_t>(password.size()));
  hash.Finish();
  // The key is the start of the digest, at most keySize_ bytes: a 32-byte digest is used whole for
  // a 32-byte key, but only its first 16 bytes when keySize_ is 16.
  Init(hash.DigestBytes(), std::min(hash.DigestLength(), keySize_), iVector);
  // The digest still holds the key. Encrypting it in place overwrites it in the modes that write
  // output, and ResetChain then takes back what this did to the feedback.
  EncryptBuffer(hash.DigestBytes(), hash.DigestBytes(), hash.DigestLength());
  ResetChain();
  // Set after Init, because StartInit zeroes state_.
  state_ |= kKeyedFromPassword;
}

// Clearing state_ first leaves the cipher uninitialised if the key setup throws before FinishInit.
// The size is changed for the caller: with keySize_ 32, a size of 40 becomes 32 and -1 becomes 0.
void TCipher::StartInit(int32_t& size) {
  ClearBuffers();
  size = std::clamp(size, 0, keySize_);
}

// A given iVector must supply blockSize_ bytes. Without one the start value is the $FF block
// encrypted under the new key, so it depends on the key; that is why the schedule must be ready by
// now. EncryptBlock is called directly because EncryptBuffer would still throw here.
void TCipher::FinishInit(const uint8_t* iVector) {
  if (iVector == nullptr) {
    EncryptBlock(iv_.data());  // a block of $FF bytes
  } else if (iVector != iv_.data()) {
    std::memcpy(iv_.data(), iVector, static_cast<size_t>(blockSize_));
  }
  feedback_ = iv_;
  state_ |= kInitialized;
}

void TCipher::ClearBuffers() {
  state_ = 0;
  FillBuffers();
  ClearSchedule();
}

// The first two passes overwrite the old contents with complementary bit patterns; the last fills
// set the values the rest relies on, above all the $FF bytes in iv_ that FinishInit encrypts.
void TCipher::FillBuffers() {
  for (auto* buffer : {&work_, &iv_, &feedback_}) {
    Fill(buffer->data(), buffer->size(), 0xAA);
    Fill(buffer->data(), buffer->size(), 0x55);
  }
  Fill(iv_.data(), iv_.size(), 0xFF);
  Fill(feedback_.data(), feedback_.size(), 0xFF);
  Fill(work_.data(), work_.size(), 0x00);
}

// Returns the chain to the start value and leaves the last feedback in work_, where it stays until
// the next operation that uses work_. A second reset in a row finds both buffers equal and does
// not disturb it.
void TCipher::ResetChain() {
  const size_t n = static_cast<size_t>(blockSize_);
  if (std::memcmp(feedback_.data(), iv_.data(), n) != 0) {
    std::memcpy(work_.data(), feedback_.data(), n);
    std::memcpy(feedback_.data(), iv_.data(), n);
  }
}

void TCipher::CheckInitialized() const {
  if (!Initialized()) {
    throw ECipherException(
        3, rtl::Format("%s is not initialized call Init() or InitKey() before.", ClassName()));
  }
}

// Each block is copied to work_ before dest is written, so source and dest may be the same buffer.
// A derived class may replace the loop with a batch call.
void TCipher::DecryptBlocks(const uint8_t* source, const uint8_t* xorBlocks, uint8_t* dest,
                            size_t count) {
  const size_t n = static_cast<size_t>(blockSize_);
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(work_.data(), source + i * n, n);
    DecryptBlock(work_.data());
    XorBytes(work_.data(), xorBlocks + i * n, blockSize_, dest + i * n);
  }
}

// ---------------------------------------------------------------------------
// Buffers

void TCipher::EncryptBuffer(const uint8_t* source, uint8_t* dest, int32_t size) {
  RunMode(source, dest, size, false);
}

void TCipher::DecryptBuffer(const uint8_t* source, uint8_t* dest, int32_t size) {
  RunMode(source, dest, size, true);
}

// The check comes before the size test, so an uninitialised cipher throws even for an empty
// buffer.
void TCipher::RunMode(const uint8_t* source, uint8_t* dest, int32_t size, bool decrypt) {
  CheckInitialized();
  if (size <= 0) return;
  switch (Mode) {
    case ccmAccumCBC:
      if (decrypt) {
        DecryptAccumCBC(source, dest, size);
      } else {
        EncryptAccumCBC(source, dest, size, false);
      }
      break;
    case ccmCBC:
      if (decrypt) {
        DecryptCBC(source, dest, size);
      } else {
        EncryptCBC(source, dest, size, false);
      }
      break;
    case ccmCFB8:
      RunCFB8(source, dest, size, decrypt, false);
      break;
    case ccmOFB8:
      RunOFB8(source, dest, size);
      break;
    case ccmECB:
      RunECB(source, dest, size, decrypt);
      break;
    // The MAC modes do the same both ways.
    case ccmAccumCBCMAC:
      EncryptAccumCBC(source, dest, size, true);
      break;
    case ccmCBCMAC:
      EncryptCBC(source, dest, size, true);
      break;
    case ccmCFB8MAC:
      // Passing false for decrypt feeds the XORed byte back in both directions, so the chain ends
      // the same either way.
      RunCFB8(source, dest, size, false, true);
      break;
  }
}

// Handles the bytes after the last whole block by XORing them with the encrypted feedback. Neither
// the XOR nor the feedback update depends on the direction, so encryption and decryption share it.
// With 16-byte blocks and size 20 it gets the last 4 bytes; size 0 leaves the chain alone.
void TCipher::PartialBlock(const uint8_t* source, uint8_t* dest, int32_t size, bool mac) {
  if (size <= 0) return;
  uint8_t* w = work_.data();
  std::memcpy(w, feedback_.data(), static_cast<size_t>(blockSize_));
  EncryptBlock(w);
  if (!mac) XorBytes(source, w, size, dest);
  XorBytes(feedback_.data(), w, blockSize_, feedback_.data());
}

// Each block is XORed with the feedback and encrypted, and the cipher block is then XORed into the
// feedback rather than replacing it. With 16-byte blocks and size 40, full is 32 and PartialBlock
// takes the other 8 bytes.
void TCipher::EncryptAccumCBC(const uint8_t* source, uint8_t* dest, int32_t size, bool mac) {
  const int32_t n = blockSize_;
  uint8_t* w = work_.data();
  uint8_t* f = feedback_.data();
  const int32_t full = size / n * n;
  for (int32_t at = 0; at < full; at += n) {
    XorBytes(source + at, f, n, w);
    EncryptBlock(w);
    XorBytes(f, w, n, f);
    if (!mac) std::memcpy(dest + at, w, static_cast<size_t>(n));
  }
  PartialBlock(source + full, dest + full, size - full, mac);
  // A MAC run only advances the feedback; dest receives the data unchanged.
  if (mac && dest != source) std::memmove(dest, source, static_cast<size_t>(size));
}

void TCipher::DecryptAccumCBC(const uint8_t* source, uint8_t* dest, int32_t size) {
  // F depends only on the cipher blocks, so the feedback of a run of blocks
  // is known before any of them is deciphered: the block decryptions are
  // independent and run as one batch.
  constexpr int32_t kBatch = 32;
  // Sized for the largest block, so blockSize_ must not exceed kMaxBlockSize.
  uint8_t xorBlocks[kBatch * kMaxBlockSize];
  const int32_t n = blockSize_;
  uint8_t* f = feedback_.data();
  const int32_t blocks = size / n;
  // With 16-byte blocks and size 1000 there are 62 blocks: one batch of 32, one of 30, then 8
  // bytes for PartialBlock.
  for (int32_t b = 0; b < blocks;) {
    const int32_t count = std::min(kBatch, blocks - b);
    const uint8_t* cipher = source + static_cast<size_t>(b) * n;
    // Must finish before DecryptBlocks runs, since in-place decryption overwrites the cipher
    // blocks the feedback is computed from.
    for (int32_t i = 0; i < count; ++i) {
      std::memcpy(xorBlocks + i * n, f, static_cast<size_t>(n));
      XorBytes(cipher + i * n, f, n, f);
    }
    DecryptBlocks(cipher, xorBlocks, dest + static_cast<size_t>(b) * n, static_cast<size_t>(count));
    b += count;
  }
  const int32_t full = blocks * n;
  PartialBlock(source + full, dest + full, size - full, false);
}

void TCipher::EncryptCBC(const uint8_t* source, uint8_t* dest, int32_t size, bool mac) {
  const int32_t n = blockSize_;
  uint8_t* w = work_.data();
  uint8_t* f = feedback_.data();
  const int32_t full = size / n * n;
  for (int32_t at = 0; at < full; at += n) {
    XorBytes(source + at, f, n, w);
    EncryptBlock(w);
    // Here the cipher block replaces the feedback, the one difference from EncryptAccumCBC.
    std::memcpy(f, w, static_cast<size_t>(n));
    if (!mac) std::memcpy(dest + at, w, static_cast<size_t>(n));
  }
  PartialBlock(source + full, dest + full, size - full, mac);
  if (mac && dest != source) std::memmove(dest, source, static_cast<size_t>(size));
}

void TCipher::DecryptCBC(const uint8_t* source, uint8_t* dest, int32_t size) {
  const int32_t n = blockSize_;
  uint8_t* w = work_.data();
  uint8_t* f = feedback_.data();
  uint8_t cipher[kMaxBlockSize];
  const int32_t full = size / n * n;
  for (int32_t at = 0; at < full; at += n) {
    // The cipher block is the next feedback, but the write to dest destroys it when dest is
    // source, so a copy is kept.
    std::memcpy(cipher, source + at, static_cast<size_t>(n));
    std::memcpy(w, cipher, static_cast<size_t>(n));
    DecryptBlock(w);
    XorBytes(w, f, n, dest + at);
    std::memcpy(f, cipher, static_cast<size_t>(n));
  }
  PartialBlock(source + full, dest + full, size - full, false);
}

// Encrypts the whole feedback block for each single byte and uses only the first byte of the
// result, so 100 bytes cost 100 block encryptions. There is no partial block to treat apart.
void TCipher::RunCFB8(const uint8_t* source, uint8_t* dest, int32_t size, bool decrypt, bool mac) {
  const size_t n = static_cast<size_t>(blockSize_);
  uint8_t* w = work_.data();
  uint8_t* f = feedback_.data();
  for (int32_t i = 0; i < size; ++i) {
    std::memcpy(w, f, n);
    EncryptBlock(w);
    const uint8_t in = source[i];
    const uint8_t out = static_cast<uint8_t>(in ^ w[0]);
    std::memmove(f, f + 1, n - 1);
    // The feedback always takes the cipher byte, which is the input when decrypting and the output
    // when encrypting.
    f[n - 1] = decrypt ? in : out;
    dest[i] = mac ? in : out;
  }
}

// Feeds back the key stream byte instead of data, so the same run encrypts and decrypts and no
// direction is needed.
void TCipher::RunOFB8(const uint8_t* source, uint8_t* dest, int32_t size) {
  const size_t n = static_cast<size_t>(blockSize_);
  uint8_t* w = work_.data();
  uint8_t* f = feedback_.data();
  for (int32_t i = 0; i < size; ++i) {
    std::memcpy(w, f, n);
    EncryptBlock(w);
    dest[i] = static_cast<uint8_t>(source[i] ^ w[0]);
    std::memmove(f, f + 1, n - 1);
    f[n - 1] = w[0];
  }
}

void TCipher::RunECB(const uint8_t* source, uint8_t* dest, int32_t size, bool decrypt) {
  const int32_t n = blockSize_;
  uint8_t* w = work_.data();
  const int32_t full = size / n * n;
  // Each whole block is processed by itself; feedback_ is neither read nor changed in this mode.
  for (int32_t at = 0; at < full; at += n) {
    std::memcpy(w, source + at, static_cast<size_t>(n));
    if (decrypt) {
      DecryptBlock(w);
    } else {
      EncryptBlock(w);
    }
    std::memcpy(dest + at, w, static_cast<size_t>(n));
  }
  if (size > full) {
    const size_t rest = static_cast<size_t>(size - full);
    std::memcpy(w, source + full, rest);
    EncryptBlock(w);
    std::memcpy(dest + full, w, rest);
  }
}

// ---------------------------------------------------------------------------
// Actions

void TCipher::StirFeedback() {
  uint8_t random[kMaxBlockSize] = {};
  RandomizeBuffer(ClockSeed(), random, blockSize_);
  XorBytes(feedback_.data(), random, blockSize_, feedback_.data());
}

// An erase stirs the chain instead of resetting it, and a digest-only action leaves it alone. The
// check comes first, so an uninitialised cipher throws before the base class begins the action.
void TCipher::BeginAction(TProtectionAction action) {
  CheckInitialized();
  if (action == actErase) {
    StirFeedback();
  } else if (action != actDigestOnly) {
    ResetChain();
  }
  TProtection::BeginAction(action);
}

void TCipher::EndAction(TProtectionAction action) {
  TProtection::EndAction(action);
  CheckInitialized();
  if (action == actErase) {
    StirFeedback();
  } else if (action != actDigestOnly) {
    ResetChain();
  }
}

// The order is mirrored so that each direction undoes the other: encryption runs the base step
// first and this cipher last, decryption removes this cipher first. When the action is not
// enabled, only the base step runs.
void TCipher::ProcessBlock(uint8_t* buffer, int32_t size, TProtectionAction action) {
  if (action == actDecrypt) {
    if (Enabled(action)) DecryptBuffer(buffer, buffer, size);
    TProtection::ProcessBlock(buffer, size, action);
  } else {
    TProtection::ProcessBlock(buffer, size, action);
    if (Enabled(action)) EncryptBuffer(buffer, buffer, size);
  }
}

// ---------------------------------------------------------------------------
// The cipher list

namespace {

struct CipherRegistry {
  std::mutex lock;
  std::vector<TCipherListEntry> entries;
};

// The local static is built on first use, so classes can be added from the static initialisers of
// other files.
CipherRegistry& TheCipherRegistry() {
  static CipherRegistry registry;
  return registry;
}

std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// A blank name is derived from the class name by dropping a leading T and everything through the
// first underscore: TCipher_3DES becomes Cipher_3DES, then 3DES. The stored text is
// name=description. The list keeps the pointer, so the class object must outlive its entry.
bool AddCipherClass(const TCipherClass* cipherClass, std::string_view name,
                    std::string_view description) {
  if (cipherClass == nullptr) return false;
  std::string text(Trim(name));
  if (text.empty()) {
    std::string_view className = cipherClass->ClassName;
    if (!className.empty() && className[0] == 'T') className.remove_prefix(1);
    size_t underscore = className.find('_');
    if (underscore != std::string_view::npos) className.remove_prefix(underscore + 1);
    text = className;
  }
  text += '=';
  text += description;
  CipherRegistry& registry = TheCipherRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  // Adding a class again replaces its text and keeps its place, so no class is listed twice.
  for (TCipherListEntry& entry : registry.entries) {
    if (entry.Class == cipherClass) {
      entry.Text = std::move(text);
      return true;
    }
  }
  registry.entries.push_back({std::move(text), cipherClass});
  return true;
}

// Returns a copy made under the lock, which the caller can walk while other threads change the
// list.
std::vector<TCipherListEntry> CipherList() {
  CipherRegistry& registry = TheCipherRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  return registry.entries;
}

void ClearCipherList() {
  CipherRegistry& registry = TheCipherRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.entries.clear();
}

}  // namespace zdb
