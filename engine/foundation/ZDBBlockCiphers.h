// The block ciphers of the cipher framework.
//
//   class               block  key        algorithm
//   TCipher_Rijndael    16     up to 32   AES: a key of up to 16 bytes is
//                                         zero-padded to 16, up to 24 to 24,
//                                         else to 32
//   TCipher_Blowfish    8      up to 56   Blowfish; the key bytes repeat
//                                         cyclically over the subkeys
//   TCipher_1DES        8      8          DES, key zero-padded to 8
//   TCipher_3DES        8      24         DES encrypt-decrypt-encrypt with
//                                         K1, K2, K3 = key bytes 0-7, 8-15,
//                                         16-23 of the zero-padded key
//   TCipher_3TDES       24     24         keys as TCipher_3DES, 24-byte
//                                         blocks (below)
//   TCipher_Twofish     16     up to 32   Twofish, key zero-padded to 16,
//                                         24 or 32 bytes as for AES
//   TCipher_Square      16     16         Square (8 rounds), key zero-padded
//
// The primitives (AES, DES, Blowfish, Twofish, Square) are the library's,
// as published; the two triple-DES constructions are built here from single
// DES.
//
// A TCipher_3TDES block is three DES blocks A, B, C, seen as six 32-bit
// little-endian words w0..w5 (w1 is bytes 4-7, w2 bytes 8-11):
//   encrypt  A, B, C each DES-encrypted with K1; swap w1 and w2;
//            each DES-decrypted with K2; swap w1 and w2;
//            each DES-encrypted with K3
//   decrypt  the inverse: decrypt with K3, swap, encrypt with K2, swap,
//            decrypt with K1
#pragma once

#include <memory>

#include "engine/foundation/ZDBCipher.h"

namespace zdb {

// A keyed block function of the library (defined with the classes).
class TBlockPrimitive;

// A cipher over one library primitive, keyed by the class's Init.
class TPrimitiveCipher : public TCipher {
 public:
  ~TPrimitiveCipher() override;

 protected:
  TPrimitiveCipher(int32_t blockSize, int32_t keySize, std::shared_ptr<TProtection> protection);

  void EncryptBlock(uint8_t* block) override;
  void DecryptBlock(uint8_t* block) override;
  void DecryptBlocks(const uint8_t* source, const uint8_t* xorBlocks, uint8_t* dest,
                     size_t count) override;
  void ClearSchedule() override;

  std::unique_ptr<TBlockPrimitive> primitive_;
};

class TCipher_Rijndael : public TPrimitiveCipher {
 public:
  explicit TCipher_Rijndael(std::shared_ptr<TProtection> protection = nullptr);
  static const TCipherClass& Class();
  const char* ClassName() const override { return Class().ClassName; }
  void Init(const uint8_t* key, int32_t size, const uint8_t* iVector) override;
};

class TCipher_Blowfish : public TPrimitiveCipher {
 public:
  explicit TCipher_Blowfish(std::shared_ptr<TProtection> protection = nullptr);
  static const TCipherClass& Class();
  const char* ClassName() const override { return Class().ClassName; }
  void Init(const uint8_t* key, int32_t size, const uint8_t* iVector) override;
};

class TCipher_Twofish : public TPrimitiveCipher {
 public:
  explicit TCipher_Twofish(std::shared_ptr<TProtection> protection = nullptr);
  static const TCipherClass& Class();
  const char* ClassName() const override { return Class().ClassName; }
  void Init(const uint8_t* key, int32_t size, const uint8_t* iVector) override;
};

class TCipher_Square : public TPrimitiveCipher {
 public:
  explicit TCipher_Square(std::shared_ptr<TProtection> protection = nullptr);
  static const TCipherClass& Class();
  const char* ClassName() const override { return Class().ClassName; }
  void Init(const uint8_t* key, int32_t size, const uint8_t* iVector) override;
};

class TCipher_1DES : public TPrimitiveCipher {
 public:
  explicit TCipher_1DES(std::shared_ptr<TProtection> protection = nullptr);
  static const TCipherClass& Class();
  const char* ClassName() const override { return Class().ClassName; }
  void Init(const uint8_t* key, int32_t size, const uint8_t* iVector) override;

 protected:
  TCipher_1DES(int32_t blockSize, int32_t keySize, std::shared_ptr<TProtection> protection);
};

// primitive_ holds K1.
class TCipher_3DES : public TCipher_1DES {
 public:
  explicit TCipher_3DES(std::shared_ptr<TProtection> protection = nullptr);
  ~TCipher_3DES() override;
  static const TCipherClass& Class();
  const char* ClassName() const override { return Class().ClassName; }
  void Init(const uint8_t* key, int32_t size, const uint8_t* iVector) override;

 protected:
  TCipher_3DES(int32_t blockSize, std::shared_ptr<TProtection> protection);
  void EncryptBlock(uint8_t* block) override;
  void DecryptBlock(uint8_t* block) override;
  void DecryptBlocks(const uint8_t* source, const uint8_t* xorBlocks, uint8_t* dest,
                     size_t count) override;
  void ClearSchedule() override;

  std::unique_ptr<TBlockPrimitive> key2_;
  std::unique_ptr<TBlockPrimitive> key3_;
};

class TCipher_3TDES : public TCipher_3DES {
 public:
  explicit TCipher_3TDES(std::shared_ptr<TProtection> protection = nullptr);
  static const TCipherClass& Class();
  const char* ClassName() const override { return Class().ClassName; }

 protected:
  void EncryptBlock(uint8_t* block) override;
  void DecryptBlock(uint8_t* block) override;
};

}  // namespace zdb
