/*
 * Wraps Crypto++ digests as protection objects that can be chained: each action is also passed on
 * to the TProtection base. All modes share digest_, which is both the result and the running state
 * of the xor stream. BeginAction resets that state before the blocks, and EndAction completes or
 * clears it after them.
 */
#include "engine/foundation/ZDBHash.h"

#include <algorithm>
#include <cstring>

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/md4.h>
#include <crypto++/ripemd.h>

namespace zdb {

// digestLength must be the digest size of impl and at most kMaxDigest, because Final writes that
// many bytes into digest_.
THash::THash(std::unique_ptr<CryptoPP::HashTransformation> impl, int32_t digestLength,
             std::shared_ptr<TProtection> protection)
    : TProtection(std::move(protection)), impl_(std::move(impl)), digestLength_(digestLength) {}

// The library wipes its own state when it goes.
THash::~THash() {
  WipeBytes(digest_, sizeof digest_);
}

void THash::Start() {
  impl_->Restart();
  WipeBytes(digest_, sizeof digest_);
}

void THash::Update(const void* data, int32_t size) {
  if (size <= 0) return;
  impl_->Update(static_cast<const CryptoPP::byte*>(data), static_cast<size_t>(size));
}

void THash::Finish() {
  impl_->Final(digest_);
}

void THash::BeginAction(TProtectionAction action) {
  Start();
  if (action == actErase) RandomizeBuffer(ClockSeed(), digest_, digestLength_);
  TProtection::BeginAction(action);
}

void THash::EndAction(TProtectionAction action) {
  TProtection::EndAction(action);
  // Only a digest-only run leaves a digest to read afterwards.
  if (action == actDigestOnly) {
    Finish();
  } else {
    Start();
  }
}

void THash::ProcessBlock(uint8_t* buffer, int32_t size, TProtectionAction action) {
  // Encryption runs the base first and this stream last, so decryption has to take off the stream
  // first and call the base at the end.
  if (action != actDecrypt) TProtection::ProcessBlock(buffer, size, action);
  if (Enabled(action) && size > 0) {
    switch (action) {
      case actDigestOnly:
        Update(buffer, size);
        break;
      case actOverwrite:
      case actErase:
        for (int32_t at = 0; at < size; at += digestLength_) {
          int32_t piece = std::min(digestLength_, size - at);
          Update(buffer + at, piece);
          Finish();
          std::memcpy(buffer + at, digest_, static_cast<size_t>(piece));
        }
        break;
      case actEncrypt:
      case actDecrypt:
        // The stream runs on in digest_ from block to block. With a 16-byte digest, 40 bytes take
        // pieces of 16, 16 and 8 and the third digest's last 8 bytes are dropped, so cutting the
        // data differently can shift the stream.
        for (int32_t at = 0; at < size; at += digestLength_) {
          int32_t piece = std::min(digestLength_, size - at);
          Update(digest_, digestLength_);
          Finish();
          XorBytes(buffer + at, digest_, piece, buffer + at);
        }
        break;
    }
  }
  if (action == actDecrypt) TProtection::ProcessBlock(buffer, size, action);
}

THash_MD4::THash_MD4(std::shared_ptr<TProtection> protection)
    : THash(std::make_unique<CryptoPP::Weak::MD4>(), kDigestLength, std::move(protection)) {}

std::shared_ptr<THash> THash_MD4::New() {
  return std::make_shared<THash_MD4>();
}

THash_RipeMD128::THash_RipeMD128(std::shared_ptr<TProtection> protection)
    : THash_MD4(std::make_unique<CryptoPP::RIPEMD128>(), kDigestLength, std::move(protection)) {}

std::shared_ptr<THash> THash_RipeMD128::New() {
  return std::make_shared<THash_RipeMD128>();
}

// Goes through the inherited THash constructor, so no MD4 object is made; kDigestLength here is
// this class's own 32.
THash_RipeMD256::THash_RipeMD256(std::shared_ptr<TProtection> protection)
    : THash_MD4(std::make_unique<CryptoPP::RIPEMD256>(), kDigestLength, std::move(protection)) {}

std::shared_ptr<THash> THash_RipeMD256::New() {
  return std::make_shared<THash_RipeMD256>();
}

}  // namespace zdb
