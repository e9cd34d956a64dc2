/*
 * Encrypts and decrypts page data in place, with the cipher chosen by an algorithm number from 0
 * to 7. A key made once from the password can serve many buffers: TZDBPageKeys keeps one for each
 * algorithm, while the free functions make one for a single call. Numbers beyond the known range
 * leave the buffer as it is and count as success. Exceptions from the cipher classes come back as
 * false or a null key.
 */
#include "engine/storage/page/ZDBPageCipher.h"

#include "engine/foundation/ZDBBlockCiphers.h"
#include "engine/foundation/ZDBHash.h"

namespace zdb {

namespace {

struct TAlgorithm {
  std::string_view name;
  const TCipherClass& cipherClass;
  THashClass hashClass;
};

const TAlgorithm& AlgorithmOf(uint8_t algorithm) {
  // The position is the algorithm number, so entries must not be reordered: 0 is Rijndael_128 and
  // 7 is Square. Rijndael_128 and Rijndael_256 share a cipher class and differ in the hash class
  // used for keying. Callers check the number against kLastAlgorithm first, as the lookup does
  // not.
  static const TAlgorithm algorithms[] = {
      {"Rijndael_128", TCipher_Rijndael::Class(), &THash_RipeMD128::New},
      {"Rijndael_256", TCipher_Rijndael::Class(), &THash_RipeMD256::New},
      {"DES_Single", TCipher_1DES::Class(), &THash_RipeMD128::New},
      {"DES_Triple", TCipher_3TDES::Class(), &THash_RipeMD128::New},
      {"Blowfish", TCipher_Blowfish::Class(), &THash_RipeMD256::New},
      {"Twofish_128", TCipher_Twofish::Class(), &THash_RipeMD128::New},
      {"Twofish_256", TCipher_Twofish::Class(), &THash_RipeMD256::New},
      {"Square", TCipher_Square::Class(), &THash_RipeMD128::New},
  };
  return algorithms[algorithm];
}

constexpr uint8_t kLastAlgorithm = 7;

// The cipher keeps its key schedule and its chain; each buffer begins with
// the chain reset to the IV. Its buffers and schedule are wiped when it goes.
class TCipherPageKey final : public TZDBPageKey {
 public:
  explicit TCipherPageKey(std::shared_ptr<TCipher> cipher) : cipher_(std::move(cipher)) {}

  bool Encrypt(uint8_t* buffer, int32_t size) noexcept override {
    try {
      // Without the reset, the result would depend on the buffers handled before, and a page could
      // not be decrypted on its own.
      cipher_->ResetChain();
      cipher_->EncryptBuffer(buffer, buffer, size);
      return true;
    } catch (...) {
      // The method is noexcept, so an exception leaving it would end the program.
      return false;
    }
  }

  bool Decrypt(uint8_t* buffer, int32_t size) noexcept override {
    try {
      cipher_->ResetChain();
      cipher_->DecryptBuffer(buffer, buffer, size);
      return true;
    } catch (...) {
      return false;
    }
  }

 private:
  std::shared_ptr<TCipher> cipher_;
};

class TDefaultPageCipher final : public TZDBPageCipher {
 public:
  std::unique_ptr<TZDBPageKey> CreateKey(uint8_t algorithm,
                                         std::string_view password) const noexcept override {
    if (algorithm > kLastAlgorithm) return nullptr;
    try {
      const TAlgorithm& info = AlgorithmOf(algorithm);
      std::shared_ptr<TCipher> cipher = info.cipherClass.New();
      cipher->SelectHashClass(info.hashClass);
      // Keying clears the IV buffer to $FF bytes before taking it.
      cipher->InitKey(password, cipher->InitVector());
      return std::make_unique<TCipherPageKey>(std::move(cipher));
    } catch (...) {
      return nullptr;
    }
  }
};

}  // namespace

std::string_view CryptoAlgorithmName(uint8_t algorithm) {
  return algorithm > kLastAlgorithm ? std::string_view() : AlgorithmOf(algorithm).name;
}

const TZDBPageCipher& DefaultPageCipher() {
  static const TDefaultPageCipher cipher;
  return cipher;
}

bool EncryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size, std::string_view password) {
  if (algorithm > kLastAlgorithm) return true;
  std::unique_ptr<TZDBPageKey> key = DefaultPageCipher().CreateKey(algorithm, password);
  return key && key->Encrypt(buffer, size);
}

bool DecryptPageData(uint8_t algorithm, uint8_t* buffer, int32_t size, std::string_view password) {
  if (algorithm > kLastAlgorithm) return true;
  std::unique_ptr<TZDBPageKey> key = DefaultPageCipher().CreateKey(algorithm, password);
  return key && key->Decrypt(buffer, size);
}

// ---------------------------------------------------------------------------

void TZDBPageKeys::SetCipher(const TZDBPageCipher& cipher) {
  // The kept keys came from the previous cipher. Only the new cipher's address is stored, so it
  // must live as long as it is used here.
  Clear();
  cipher_ = &cipher;
}

void TZDBPageKeys::Clear() {
  for (auto& key : keys_) key.reset();
}

TZDBPageKey* TZDBPageKeys::Key(uint8_t algorithm, std::string_view password) {
  std::unique_ptr<TZDBPageKey>& key = keys_[algorithm];
  // The password is read only when the slot is empty, so after a password change Clear must run or
  // the old key stays in use. A failed creation leaves the slot null and is tried again at the
  // next call.
  if (!key) key = cipher_->CreateKey(algorithm, password);
  return key.get();
}

bool TZDBPageKeys::Prepare(uint8_t algorithm, std::string_view password) {
  // Builds the key ahead of use, so a failure shows before a buffer is touched.
  return algorithm >= kAlgorithms || Key(algorithm, password) != nullptr;
}

bool TZDBPageKeys::Encrypt(uint8_t algorithm, uint8_t* buffer, int32_t size,
                           std::string_view password) {
  if (algorithm >= kAlgorithms) return true;
  TZDBPageKey* key = Key(algorithm, password);
  return key != nullptr && key->Encrypt(buffer, size);
}

bool TZDBPageKeys::Decrypt(uint8_t algorithm, uint8_t* buffer, int32_t size,
                           std::string_view password) {
  if (algorithm >= kAlgorithms) return true;
  TZDBPageKey* key = Key(algorithm, password);
  return key != nullptr && key->Decrypt(buffer, size);
}

}  // namespace zdb
