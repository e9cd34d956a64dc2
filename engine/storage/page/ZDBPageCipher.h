// The cipher of encrypted databases.
//
// An encrypted database enciphers the data area of its pages (never the page
// header, never the free-space maps or the pages of direct internal files)
// and the check block of its encryption header with the database password,
// by the algorithm the file records:
//
//   algorithm         cipher               key hash     key bytes    block
//   0 Rijndael_128    AES                  RIPEMD-128   16           16
//   1 Rijndael_256    AES                  RIPEMD-256   32           16
//   2 DES_Single      DES                  RIPEMD-128   8            8
//   3 DES_Triple      triple DES, 24-byte  RIPEMD-128   16 (K3 = 0)  24
//                     blocks (ZDBBlockCiphers.h)
//   4 Blowfish        Blowfish             RIPEMD-256   32           8
//   5 Twofish_128     Twofish              RIPEMD-128   16           16
//   6 Twofish_256     Twofish              RIPEMD-256   32           16
//   7 Square          Square               RIPEMD-128   16           16
//
// The key is the first "key bytes" of the hash of the password's bytes (no
// salt); every buffer is enciphered alone, in place, in accumulating CBC
// (ZDBCipher.h) from an IV of $FF bytes, so enciphered data is as long as
// the plain data and ends on a partial block where the size asks for one.
// There is no integrity check beyond the page CRC of the plain data, kept by
// the page manager. An algorithm above 7 leaves the bytes as they are.
//
// Every buffer starts from the same IV and an untouched chain, so a cipher
// keyed once (a TZDBPageKey) serves every page of a database and gives the
// bytes that a fresh cipher per page would. Keys are wiped when released.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace zdb {

// The name text of an algorithm ("Rijndael_128"), empty above 7.
std::string_view CryptoAlgorithmName(uint8_t algorithm);

// One algorithm keyed with one password.
class TZDBPageKey {
 public:
  virtual ~TZDBPageKey() = default;
  // size bytes in place; False when the bytes could not be processed (they
  // are then undefined).
  virtual bool Encrypt(uint8_t* buffer, int32_t size) noexcept = 0;
  virtual bool Decrypt(uint8_t* buffer, int32_t size) noexcept = 0;
};

class TZDBPageCipher {
 public:
  virtual ~TZDBPageCipher() = default;
  // A key for algorithm 0..7, or nullptr when it cannot be made.
  virtual std::unique_ptr<TZDBPageKey> CreateKey(uint8_t algorithm,
                                                 std::string_view password) const noexcept = 0;
};

// The engine's cipher.
const TZDBPageCipher& DefaultPageCipher();

// One buffer with a key made for it alone; False on any failure. An
// algorithm above 7 leaves the bytes and answers True.
bool EncryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size, std::string_view password);
bool DecryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size, std::string_view password);

// The keys of one open database, one per algorithm met, each made from the
// database password on first use and kept until Clear. Every call between
// two Clears must pass the same password. Not thread-safe: the page manager's
// callers serialise it.
class TZDBPageKeys {
 public:
  explicit TZDBPageKeys(const TZDBPageCipher& cipher = DefaultPageCipher()) : cipher_(&cipher) {}
  TZDBPageKeys(const TZDBPageKeys&) = delete;
  TZDBPageKeys& operator=(const TZDBPageKeys&) = delete;

  // Drops the keys and takes another cipher.
  void SetCipher(const TZDBPageCipher& cipher);
  // Drops (and so wipes) every key.
  void Clear();
  // Makes the key of algorithm now; False when it cannot be made.
  bool Prepare(uint8_t algorithm, std::string_view password);
  // As EncryptPageData and DecryptPageData, with the kept key.
  bool Encrypt(uint8_t algorithm, uint8_t* buffer, int32_t size, std::string_view password);
  bool Decrypt(uint8_t algorithm, uint8_t* buffer, int32_t size, std::string_view password);

 private:
  static constexpr uint8_t kAlgorithms = 8;
  TZDBPageKey* Key(uint8_t algorithm, std::string_view password);

  const TZDBPageCipher* cipher_;
  std::array<std::unique_ptr<TZDBPageKey>, kAlgorithms> keys_;
};

}  // namespace zdb
