// Message digests: MD4 (RFC 1320), RIPEMD-128 and RIPEMD-256, as published.
//
// A hash is a protection object with a Start / Update / Finish interface; the
// digest is kept until the next Finish (and overwritten with zeros when the
// object goes). The page cipher turns the database password into its key
// with RIPEMD-128 (16-byte keys) or RIPEMD-256 (32-byte keys); RIPEMD-256 is
// every cipher's default hash. The block functions are the library's.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/ZDBProtection.h"

namespace CryptoPP {
class HashTransformation;
}

namespace zdb {

class THash : public TProtection {
 public:
  ~THash() override;

  void Start();
  // size <= 0 does nothing.
  void Update(const void* data, int32_t size);
  // Pads, hashes the rest and stores the digest; the next Update begins a
  // new message.
  void Finish();
  // The digest of the last Finish (writable: a cipher enciphers it in place
  // to wipe it).
  uint8_t* DigestBytes() { return digest_; }
  int32_t DigestLength() const { return digestLength_; }

  // Start on begin (erase: a random digest); digest-only Finish on end, else
  // Start. A block is hashed (digest-only), replaced piece by piece by the
  // digest of each piece (overwrite, erase), or xor-ed with a stream of
  // digests of digests (encrypt, decrypt).
  void BeginAction(TProtectionAction action) override;
  void EndAction(TProtectionAction action) override;
  void ProcessBlock(uint8_t* buffer, int32_t size, TProtectionAction action) override;

 protected:
  THash(std::unique_ptr<CryptoPP::HashTransformation> impl, int32_t digestLength,
        std::shared_ptr<TProtection> protection);

 private:
  static constexpr int32_t kMaxDigest = 32;

  std::unique_ptr<CryptoPP::HashTransformation> impl_;
  int32_t digestLength_;
  uint8_t digest_[kMaxDigest] = {};
};

// A hash class, as ciphers select one: makes a new object of the class.
using THashClass = std::shared_ptr<THash> (*)();

class THash_MD4 : public THash {
 public:
  static constexpr int32_t kDigestLength = 16;
  explicit THash_MD4(std::shared_ptr<TProtection> protection = nullptr);
  static std::shared_ptr<THash> New();

 protected:
  using THash::THash;
};

class THash_RipeMD128 : public THash_MD4 {
 public:
  static constexpr int32_t kDigestLength = 16;
  explicit THash_RipeMD128(std::shared_ptr<TProtection> protection = nullptr);
  static std::shared_ptr<THash> New();
};

class THash_RipeMD256 : public THash_MD4 {
 public:
  static constexpr int32_t kDigestLength = 32;
  explicit THash_RipeMD256(std::shared_ptr<TProtection> protection = nullptr);
  static std::shared_ptr<THash> New();
};

}  // namespace zdb
