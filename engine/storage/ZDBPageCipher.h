// The cipher of encrypted databases, as the disk page manager sees it.
//
// An encrypted database enciphers the data area of its pages (never the page
// header, never the free-space maps) and the check block of its encryption
// header with the database password, by the algorithm the file records
// (TZDBCryptoAlgorithm). The page manager reaches the cipher only through
// this interface. While the engine has no cipher (DefaultPageCipher answers
// nullptr), creating a database with a password and opening an encrypted
// one are refused with a clear error.
#pragma once

#include <cstdint>
#include <string>

namespace zdb {

class TZDBPageCipher {
 public:
  virtual ~TZDBPageCipher() = default;
  // Enciphers or deciphers size bytes in place with the password by the
  // algorithm; False on any failure. An algorithm above 7 leaves the bytes
  // as they are and answers True.
  virtual bool EncryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size,
                               const std::string& password) const = 0;
  virtual bool DecryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size,
                               const std::string& password) const = 0;
};

// The engine's cipher, or nullptr while there is none.
const TZDBPageCipher* DefaultPageCipher();

}  // namespace zdb
