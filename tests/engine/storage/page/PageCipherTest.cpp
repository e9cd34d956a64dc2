/*
 * Pins down how page data is enciphered in place from an algorithm number and a password. The free
 * functions EncryptPageData and DecryptPageData work from the password on each call and serve as
 * the reference for TZDBPageKeys, which holds on to a key per algorithm between calls. Round trips
 * show that the two directions match, while frozen bytes and a key built by hand fix the stored
 * format itself. Numbers 0 to 7 select a cipher; higher ones succeed and leave the data as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/ZDBBlockCiphers.h"
#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBHash.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "engine/storage/page/ZDBPageCipher.h"
#include "tests/engine/foundation/HexBytes.h"

namespace zdb {
namespace {

using testing::ToHex;
using Bytes = std::vector<uint8_t>;

// The step of 13 is odd, so all 256 byte values occur before the pattern repeats, and the cast
// wraps at 256: from start 0, index 20 gives 260, stored as 4. Another start gives different
// content of the same size.
Bytes Sequence(size_t size, uint8_t start = 0) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(start + i * 13);
  return bytes;
}

// Buffer sizes: the check block, whole pages, the data areas of 256- and
// 4096-byte pages, and sizes around the blocks of 8, 16 and 24 bytes.
constexpr int32_t kSizes[] = {256, 4096, 216, 4056, 1, 7, 8, 9, 23, 24, 25, 40, 47};

TEST(PageCipherTest, EveryAlgorithmRoundTripsAndAWrongPasswordGivesOtherBytes) {
  for (uint8_t algorithm = 0; algorithm <= 7; ++algorithm) {
    for (int32_t size : kSizes) {
      const Bytes plain = Sequence(static_cast<size_t>(size), algorithm);
      Bytes data = plain;
      ASSERT_TRUE(EncryptPageData(algorithm, data.data(), size, "secret"));
      // Sizes 1 and 7 are below the smallest block of 8 bytes; for them only the decryption
      // results are checked, not that enciphering changed the bytes.
      if (size >= 8) {
        EXPECT_NE(data, plain) << int(algorithm) << " " << size;
      }
      // Decryption overwrites its buffer, so the wrong password gets a copy and the enciphered
      // bytes survive for the right one. The two passwords differ only in the case of one letter.
      Bytes wrong = data;
      ASSERT_TRUE(DecryptPageData(algorithm, wrong.data(), size, "Secret"));
      EXPECT_NE(wrong, plain) << int(algorithm) << " " << size;
      ASSERT_TRUE(DecryptPageData(algorithm, data.data(), size, "secret"));
      EXPECT_EQ(data, plain) << int(algorithm) << " " << size;
    }
  }
}

// The stored bytes of each algorithm, frozen: a 53-byte buffer (full blocks
// and a partial one for every block size) and the CRC of a whole enciphered
// 4096-byte page data area. Any change of what is written to a file shows
// here. The rows of AES, DES, the 24-byte triple DES and Blowfish were
// checked against another implementation of those primitives.
TEST(PageCipherTest, FrozenVectors) {
  struct Case {
    uint8_t algorithm;
    const char* short53;
    uint32_t crcOfPage;
  };
  const Case cases[] = {
      {Rijndael_128,
       "0d937a959fc1eefe3ecfcdf875505f2f4cf72fce0deb22d983e308b412e96411b1651dc77a50dd3eaf3afde1eec"
       "e3c3a4ae49cb292",
       0x9FA65019},
      {Rijndael_256,
       "e440d74f551ac75b3fc173396f085cf608d1eecd683b4381b674246fd5e19e7d2e88e4680ae2e840c601e3bdc9c"
       "1fad0f12af0536e",
       0xF1DE5305},
      {DES_Single,
       "3e60c697beb13f317196a290a281244b342e01edf075d476948c97d6dab1d867dd5be1fbc96ebf9dc70f8184071"
       "0cef3805df6d462",
       0x6C8B08F5},
      {DES_Triple,
       "2b86d9073ce24354005f8d28882baecba6455337f6a254d0c6f9d468c84cc649e15a986e6e8ac1970a05760e5f8"
       "e5152e9a039067c",
       0x1444BDB5},
      {Blowfish,
       "8cf59abf4fa5fab56b5015a5726c7ddd9f23d27ec7235d47857a1cf5c0da665a52f9498af718b00c61befac129e"
       "773bf07c3c6af24",
       0xC15953B7},
      {Twofish_128,
       "754d1fc215b4e919801e46a945e64cadb8104a13acbee586b44cee3861cf7b5b27cd735b9df7c3bdb8a0354e475"
       "037d2ab074b28aa",
       0xD20A7E9F},
      {Twofish_256,
       "7b2a9985eeacfd9a99f1730532b30bbeec4dfb4d6cbe4d5ff30828d56e2f5afe86e8cd962fcac4dba3c532e5c35"
       "f2006ca8aff11ce",
       0xFA15CC3F},
      {Square,
       "725a5ee5e53af8fb960f55ea531b19f2ed13f515f49b95e115b9fd88e3f9e4e57f740668793ace5a9bc97714d58"
       "050a7a53bbab1a9",
       0x870C083C},
  };

  for (const Case& c : cases) {
    // 53 leaves 5 bytes over for each block size: 6 * 8 + 5, 3 * 16 + 5 and 2 * 24 + 5.
    Bytes data = Sequence(53);
    ASSERT_TRUE(EncryptPageData(c.algorithm, data.data(), 53, "secret"));
    EXPECT_EQ(ToHex(data), c.short53) << CryptoAlgorithmName(c.algorithm);
    // 4056 is 507 blocks of 8 or 169 of 24, but 253 blocks of 16 plus 8 bytes, so the page also
    // ends in a partial block for 16-byte ciphers.
    Bytes page = Sequence(4056, 1);
    ASSERT_TRUE(EncryptPageData(c.algorithm, page.data(), 4056, "secret"));
    EXPECT_EQ(UpdateCRC32(0, page.data(), 4056), c.crcOfPage) << CryptoAlgorithmName(c.algorithm);
  }
}

TEST(PageCipherTest, TripleDESKeysWithTheDigestAndEightZeroBytes) {
  auto hash = THash_RipeMD128::New();
  hash->Start();
  hash->Update("secret", 6);
  hash->Finish();
  // The 16 digest bytes supply the first two 8-byte DES keys, and the resize below appends the
  // third.
  Bytes key(hash->DigestBytes(), hash->DigestBytes() + 16);
  key.resize(24, 0);  // K3 is zero, not K1 again
  auto cipher = std::make_shared<TCipher_3TDES>();
  cipher->Init(key.data(), 24, cipher->InitVector());
  Bytes expected = Sequence(100);
  cipher->EncryptBuffer(expected.data(), expected.data(), 100);

  Bytes data = Sequence(100);
  ASSERT_TRUE(EncryptPageData(DES_Triple, data.data(), 100, "secret"));
  EXPECT_EQ(data, expected);
}

// The first round makes each key and the later rounds reuse it, with all eight held side by side.
// State carried over from an earlier buffer would make the kept result differ from the fresh one.
TEST(PageCipherTest, KeptKeysGiveTheBytesOfAFreshKeyPerBuffer) {
  TZDBPageKeys keys;
  for (int round = 0; round < 3; ++round) {
    for (uint8_t algorithm = 0; algorithm <= 7; ++algorithm) {
      Bytes fresh = Sequence(4056, static_cast<uint8_t>(round));
      Bytes kept = fresh;
      ASSERT_TRUE(EncryptPageData(algorithm, fresh.data(), 4056, "pw"));
      ASSERT_TRUE(keys.Encrypt(algorithm, kept.data(), 4056, "pw"));
      EXPECT_EQ(kept, fresh) << int(algorithm);
      ASSERT_TRUE(keys.Decrypt(algorithm, kept.data(), 4056, "pw"));
      EXPECT_EQ(kept, Sequence(4056, static_cast<uint8_t>(round))) << int(algorithm);
    }
  }
  // Above 7 nothing is enciphered.
  Bytes data = Sequence(40);
  EXPECT_TRUE(keys.Prepare(8, "pw"));
  EXPECT_TRUE(keys.Encrypt(200, data.data(), 40, "pw"));
  EXPECT_TRUE(EncryptPageData(8, data.data(), 40, "pw"));
  EXPECT_EQ(data, Sequence(40));
  // Keys are kept until cleared: the password of the first use holds.
  Bytes before = Sequence(40);
  // The loop above already made the Square key from "pw", so "other" is ignored here and the bytes
  // differ from those of a fresh "other" key.
  ASSERT_TRUE(keys.Encrypt(Square, before.data(), 40, "other"));
  EXPECT_NE(before, [] {
    Bytes b = Sequence(40);
    EncryptPageData(Square, b.data(), 40, "other");
    return b;
  }());
  keys.Clear();
  Bytes after = Sequence(40);
  ASSERT_TRUE(keys.Encrypt(Square, after.data(), 40, "other"));
  EXPECT_NE(after, before);
}

TEST(PageCipherTest, AKeyThatCannotBeMadeFails) {
  // A key source that always fails, to show that a null key for a real algorithm comes back as
  // false from all three calls.
  struct NoKeys : TZDBPageCipher {
    std::unique_ptr<TZDBPageKey> CreateKey(uint8_t, std::string_view) const noexcept override {
      return nullptr;
    }
  };
  static const NoKeys noKeys;
  TZDBPageKeys keys(noKeys);
  Bytes data = Sequence(40);
  EXPECT_FALSE(keys.Prepare(Rijndael_128, "pw"));
  EXPECT_FALSE(keys.Encrypt(Rijndael_128, data.data(), 40, "pw"));
  EXPECT_FALSE(keys.Decrypt(Rijndael_128, data.data(), 40, "pw"));
  // Succeeds even with this source, since numbers above 7 need no key. A null from CreateKey is
  // thus a failure only for 0 to 7.
  EXPECT_TRUE(keys.Encrypt(9, data.data(), 40, "pw"));
  EXPECT_EQ(DefaultPageCipher().CreateKey(8, "pw"), nullptr);
}

TEST(PageCipherTest, AlgorithmNames) {
  const char* names[] = {"Rijndael_128", "Rijndael_256", "DES_Single",  "DES_Triple",
                         "Blowfish",     "Twofish_128",  "Twofish_256", "Square"};
  // The array index is the algorithm number, so reordering the algorithms fails here.
  for (uint8_t a = 0; a <= 7; ++a) EXPECT_EQ(CryptoAlgorithmName(a), names[a]);
  EXPECT_EQ(CryptoAlgorithmName(8), "");
}

}  // namespace
}  // namespace zdb
