/*
 * Checks the TCipher family at two levels: the bare block functions in ECB mode against fixed
 * answers, then the chaining modes, key set-up, chained ciphers and the class list built around
 * them. The helpers take and return whole byte vectors, so a case reads as one expression. A
 * cipher object carries its feedback from one buffer call to the next, so tests that follow
 * EncryptBuffer with DecryptBuffer outside ECB call ResetChain in between. Where no fixed answer
 * is listed, expected bytes are either built step by step from Crypto++ or the block function, or
 * taken from a second cipher that must agree.
 */
#include <gtest/gtest.h>

#include <crypto++/aes.h>
#include <crypto++/des.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBBlockCiphers.h"
#include "engine/foundation/ZDBCipher.h"
#include "engine/foundation/ZDBHash.h"
#include "tests/engine/foundation/HexBytes.h"

namespace zdb {
namespace {

using testing::FromHex;
using testing::ToHex;
using Bytes = std::vector<uint8_t>;

// Keys the cipher from raw bytes, with no digest step, and passes no IV. KeySetUp shows what then
// takes its place: a block of $FF bytes encrypted under the key. Equal keys therefore also mean
// equal starting feedback, which the test of short and long keys relies on.
std::shared_ptr<TCipher> Keyed(const TCipherClass& cipherClass, const Bytes& key) {
  std::shared_ptr<TCipher> cipher = cipherClass.New();
  cipher->Init(key.data(), static_cast<int32_t>(key.size()), nullptr);
  return cipher;
}

// Takes the data by value and works in place on that copy, so the caller's vector stays as the
// plaintext to compare with. The cipher itself is not copied: outside ECB its feedback moves on
// with the call.
Bytes Encrypt(TCipher& cipher, Bytes data) {
  cipher.EncryptBuffer(data.data(), data.data(), static_cast<int32_t>(data.size()));
  return data;
}

Bytes Decrypt(TCipher& cipher, Bytes data) {
  cipher.DecryptBuffer(data.data(), data.data(), static_cast<int32_t>(data.size()));
  return data;
}

// Bytes rise by 7 and wrap at 256: Sequence(3, 250) gives 250, 1, 8. As 7 shares no factor with
// 256, the pattern repeats only after 256 bytes, so neighbouring blocks differ.
Bytes Sequence(size_t size, uint8_t start = 0) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(start + i * 7);
  return bytes;
}

// Ciphers that the round-trip and separate-buffer tests loop over. A new cipher class is covered
// by those tests only once it is added here.
const TCipherClass* const kAllClasses[] = {&TCipher_Rijndael::Class(), &TCipher_Blowfish::Class(),
                                           &TCipher_1DES::Class(),     &TCipher_3DES::Class(),
                                           &TCipher_3TDES::Class(),    &TCipher_Twofish::Class(),
                                           &TCipher_Square::Class()};

TEST(CipherTest, BlockFunctionsGiveThePublishedKnownAnswers) {
  struct Case {
    const TCipherClass* cipherClass;
    const char* key;
    const char* plain;
    const char* cipher;
  };
  // The key length picks the variant: the three Rijndael rows share one plaintext and differ only
  // in keys of 16, 24 and 32 bytes, and the Twofish rows do the same.
  const Case cases[] = {
      {&TCipher_Rijndael::Class(), "000102030405060708090a0b0c0d0e0f",
       "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
      {&TCipher_Rijndael::Class(), "000102030405060708090a0b0c0d0e0f1011121314151617",
       "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
      {&TCipher_Rijndael::Class(),
       "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
      {&TCipher_1DES::Class(), "133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
      {&TCipher_Blowfish::Class(), "0000000000000000", "0000000000000000", "4ef997456198dd78"},
      {&TCipher_Blowfish::Class(), "ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
      {&TCipher_Blowfish::Class(), "f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677",
       "fedcba9876543210", "05044b62fa52d080"},
      {&TCipher_Twofish::Class(), "00000000000000000000000000000000",
       "00000000000000000000000000000000", "9f589f5cf6122c32b6bfec2f2ae8c35a"},
      {&TCipher_Twofish::Class(), "000000000000000000000000000000000000000000000000",
       "00000000000000000000000000000000", "efa71f788965bd4453f860178fc19101"},
      {&TCipher_Twofish::Class(),
       "0000000000000000000000000000000000000000000000000000000000000000",
       "00000000000000000000000000000000", "57ff739d4dc92c1bd7fc01700cc8216f"},
      {&TCipher_Square::Class(), "000102030405060708090a0b0c0d0e0f",
       "000102030405060708090a0b0c0d0e0f", "7c3491d94994e70f0ec2e7a5ccb5a14f"},
  };
  for (const Case& c : cases) {
    auto cipher = Keyed(*c.cipherClass, FromHex(c.key));
    // ECB leaves the feedback out, so one block shows the block function alone and the decryption
    // below needs no ResetChain.
    cipher->Mode = ccmECB;
    EXPECT_EQ(ToHex(Encrypt(*cipher, FromHex(c.plain))), c.cipher)
        << c.cipherClass->ClassName << " " << c.key;
    EXPECT_EQ(ToHex(Decrypt(*cipher, FromHex(c.cipher))), c.plain)
        << c.cipherClass->ClassName << " " << c.key;
  }
}

// Encrypt-decrypt-encrypt reduces to single DES when two neighbouring keys
// are equal, so the published DES answer checks the order of the three keys.
TEST(CipherTest, TripleDESUsesItsKeysEncryptDecryptEncrypt) {
  const std::string des = "133457799bbcdff1";
  const std::string other = "0e329232ea6d0d73";
  // With the first key, steps two and three cancel and leave E(des); with the second, steps one
  // and two cancel. Both are needed: an encrypt-encrypt-decrypt order would still pass the first
  // key and fail only on the second.
  for (const std::string& key : {des + other + other, other + other + des}) {
    auto cipher = Keyed(TCipher_3DES::Class(), FromHex(key));
    cipher->Mode = ccmECB;
    EXPECT_EQ(ToHex(Encrypt(*cipher, FromHex("0123456789abcdef"))), "85e813540f0ab405") << key;
  }
}

TEST(CipherTest, TripleDESWithWideBlocksExchangesTheMiddleWordsBetweenRounds) {
  const Bytes key = FromHex("133457799bbcdff10e329232ea6d0d73a1b2c3d4e5f60718");
  const Bytes plain = Sequence(24, 3);
  // The construction spelled out over single DES.
  auto des = [&](int k, bool encrypt, uint8_t* block) {
    if (encrypt) {
      CryptoPP::DES::Encryption(key.data() + 8 * k, 8).ProcessBlock(block);
    } else {
      CryptoPP::DES::Decryption(key.data() + 8 * k, 8).ProcessBlock(block);
    }
  };
  // Of the six 4-byte words in the block, word 1 (bytes 4 to 7) changes places with word 2 (bytes
  // 8 to 11), which mixes the first two DES blocks. Bytes 16 to 23 are not moved, so they come out
  // as ordinary encrypt-decrypt-encrypt.
  auto swapMiddle = [](uint8_t* b) { std::swap_ranges(b + 4, b + 8, b + 8); };
  Bytes expected = plain;
  // Round k uses key bytes 8k to 8k+7 on all three 8-byte blocks, and the middle round decrypts.
  for (int i = 0; i < 3; ++i) des(0, true, expected.data() + 8 * i);
  swapMiddle(expected.data());
  for (int i = 0; i < 3; ++i) des(1, false, expected.data() + 8 * i);
  swapMiddle(expected.data());
  for (int i = 0; i < 3; ++i) des(2, true, expected.data() + 8 * i);

  auto cipher = Keyed(TCipher_3TDES::Class(), key);
  cipher->Mode = ccmECB;
  EXPECT_EQ(cipher->BlockSize(), 24);
  EXPECT_EQ(ToHex(Encrypt(*cipher, plain)), ToHex(expected));
  EXPECT_EQ(Decrypt(*cipher, expected), plain);
}

TEST(CipherTest, ShortKeysArePaddedAndLongKeysCut) {
  struct Case {
    const TCipherClass* cipherClass;
    const char* shortKey;
    const char* sameKey;
  };
  // Apart from Blowfish, a short key is filled with zero bytes up to the next key size of its
  // cipher: for Rijndael 10 bytes become 16, but 17 become 24, not 32.
  const Case cases[] = {
      {&TCipher_Rijndael::Class(), "0102030405060708090a", "0102030405060708090a000000000000"},
      {&TCipher_Rijndael::Class(), "0102030405060708090a0b0c0d0e0f1011",
       "0102030405060708090a0b0c0d0e0f101100000000000000"},
      {&TCipher_Twofish::Class(), "0102030405060708090a0b0c0d0e0f101112131415",
       "0102030405060708090a0b0c0d0e0f101112131415000000"},
      {&TCipher_Square::Class(), "01020304", "01020304000000000000000000000000"},
      {&TCipher_1DES::Class(), "0102", "0102000000000000"},
      {&TCipher_3DES::Class(), "0102030405060708090a",
       "0102030405060708090a0000000000000000000000000000"},
      // Blowfish repeats a key over its subkeys: whole repetitions are the
      // same key, and no key is a zero byte.
      {&TCipher_Blowfish::Class(), "a1b2c3", "a1b2c3a1b2c3"},
      {&TCipher_Blowfish::Class(), "a1", "a1a1a1a1"},
      {&TCipher_Blowfish::Class(), "", "00000000"},
      // Cut to the key size.
      {&TCipher_1DES::Class(), "0102030405060708ffff", "0102030405060708"},
      {&TCipher_Square::Class(), "000102030405060708090a0b0c0d0e0fee",
       "000102030405060708090a0b0c0d0e0f"},
  };
  // 48 bytes are whole blocks for both the 8-byte and the 16-byte ciphers in the table, so a key
  // difference would show in several chained blocks and no partial block takes part.
  const Bytes plain = Sequence(48, 1);
  for (const Case& c : cases) {
    auto a = Keyed(*c.cipherClass, FromHex(c.shortKey));
    auto b = Keyed(*c.cipherClass, FromHex(c.sameKey));
    EXPECT_EQ(Encrypt(*a, plain), Encrypt(*b, plain))
        << c.cipherClass->ClassName << " " << c.shortKey;
  }
}

// The accumulating chaining of the page cipher, spelled out over the
// library's AES with the key taken from the password's RIPEMD-128 digest
// and an IV of $FF bytes; 20 bytes end on a 4-byte partial block.
TEST(CipherTest, AccumulatingChainingKeyedFromAPasswordDigest) {
  auto hash = THash_RipeMD128::New();
  hash->Start();
  hash->Update("secret", 6);
  hash->Finish();
  // The digest is 16 bytes long, so this is AES with a 128-bit key.
  CryptoPP::AES::Encryption aes(hash->DigestBytes(), 16);

  const Bytes plain = Sequence(20, 9);
  Bytes expected(20);
  uint8_t f[16];
  std::memset(f, 0xFF, 16);
  uint8_t block[16];
  for (int i = 0; i < 16; ++i) block[i] = plain[i] ^ f[i];
  aes.ProcessBlock(block);
  std::memcpy(expected.data(), block, 16);
  // This step makes the chaining accumulate: the feedback becomes F xor C, where plain CBC would
  // take C alone.
  for (int i = 0; i < 16; ++i) f[i] ^= block[i];
  aes.ProcessBlock(f, block);  // B := E(F)
  for (int i = 0; i < 4; ++i) expected[16 + i] = plain[16 + i] ^ block[i];

  auto cipher = TCipher_Rijndael::Class().New();
  // The hash class has to be chosen before InitKey, which digests the password with the class
  // selected at that time.
  cipher->SelectHashClass(&THash_RipeMD128::New);
  // Handing the cipher its own vector keeps the $FF bytes that the expected value starts from, as
  // the next check confirms. With Init, a null IV is replaced by an encrypted block instead.
  cipher->InitKey("secret", cipher->InitVector());
  EXPECT_EQ(ToHex(cipher->InitVector(), 16), std::string(32, 'f'));
  EXPECT_EQ(ToHex(Encrypt(*cipher, plain)), ToHex(expected));
  // Encrypting moved the feedback; decryption must start from the IV again or the first block
  // would already come out wrong.
  cipher->ResetChain();
  EXPECT_EQ(Decrypt(*cipher, expected), plain);
}

TEST(CipherTest, EveryModeRoundTripsWholeAndPartialBlocks) {
  for (const TCipherClass* cipherClass : kAllClasses) {
    for (TCipherChaining mode : {ccmAccumCBC, ccmCBC, ccmCFB8, ccmOFB8, ccmECB}) {
      std::shared_ptr<TCipher> c = cipherClass->New();
      c->InitKey("pass word", c->InitVector());
      c->Mode = mode;
      const int32_t n = c->BlockSize();
      // The sizes sit around the block edges. For n = 8 they are 0, 1, 7, 8, 9, 24, 43 and 1000.
      // The last is whole blocks only for 8-byte ciphers: it leaves 8 bytes over with n = 16 and
      // 16 with n = 24, so ECB skips it there.
      for (int32_t size : {0, 1, n - 1, n, n + 1, 3 * n, 5 * n + 3, 1000}) {
        if (mode == ccmECB && size % n != 0) continue;  // only full blocks invert
        const Bytes plain = Sequence(static_cast<size_t>(size), static_cast<uint8_t>(size));
        c->ResetChain();
        Bytes enciphered = Encrypt(*c, plain);
        // Empty data always equals its encryption, and a single byte can do so by chance, about
        // once in 256. From 8 bytes on such a match is too unlikely to matter.
        if (size >= 8) {
          EXPECT_NE(enciphered, plain);
        }
        c->ResetChain();
        EXPECT_EQ(Decrypt(*c, enciphered), plain)
            << cipherClass->ClassName << " mode " << int(mode) << " size " << size;
      }
    }
  }
}

TEST(CipherTest, DecipheringIntoAnotherBufferMatchesInPlace) {
  for (const TCipherClass* cipherClass : kAllClasses) {
    std::shared_ptr<TCipher> c = cipherClass->New();
    c->InitKey("x", c->InitVector());
    // 4056 bytes are 507 blocks of 8 or 169 blocks of 24, but 253 blocks of 16 and 8 bytes more,
    // so the 16-byte ciphers also end on a partial block.
    const Bytes plain = Sequence(4056, 5);
    Bytes enciphered(plain.size());
    c->EncryptBuffer(plain.data(), enciphered.data(), static_cast<int32_t>(plain.size()));
    c->ResetChain();
    Bytes copy(plain.size());
    c->DecryptBuffer(enciphered.data(), copy.data(), static_cast<int32_t>(plain.size()));
    EXPECT_EQ(copy, plain) << cipherClass->ClassName;
    c->ResetChain();
    // In place, each plaintext block is written over ciphertext that the chaining still needs for
    // the following block, a case the separate buffer above cannot show.
    EXPECT_EQ(Decrypt(*c, enciphered), plain) << cipherClass->ClassName;
  }
}

TEST(CipherTest, MacModesChangeOnlyTheFeedback) {
  auto c = TCipher_Rijndael::Class().New();
  c->InitKey("mac", c->InitVector());
  const Bytes data = Sequence(37);
  for (TCipherChaining mode : {ccmAccumCBCMAC, ccmCBCMAC, ccmCFB8MAC}) {
    c->Mode = mode;
    c->ResetChain();
    Bytes out(data.size());
    c->EncryptBuffer(data.data(), out.data(), 37);
    EXPECT_EQ(out, data);
    // Copied before ResetChain, which puts the IV back into the feedback. The check below then
    // proves that the data moved it away from the $FF bytes.
    Bytes macOfEncryption(c->Feedback(), c->Feedback() + 16);
    EXPECT_NE(macOfEncryption, Bytes(16, 0xFF));
    c->ResetChain();
    // The MAC modes pass data through unchanged, so decrypting the same bytes must reach the same
    // feedback as encrypting them.
    EXPECT_EQ(Decrypt(*c, data), data);
    EXPECT_EQ(Bytes(c->Feedback(), c->Feedback() + 16), macOfEncryption) << int(mode);
  }
}

// The MAC of data that ends in a partial block, followed step by step with
// the block function alone: full blocks chain as their mode does, then the
// partial block moves the feedback by its own encryption (F := F xor E(F));
// CFB8 feeds in every byte.
TEST(CipherTest, MacOverDataEndingInAPartialBlock) {
  auto c = TCipher_Rijndael::Class().New();
  c->InitKey("mac", c->InitVector());
  // The same password gives the same key, and ECB reduces this second cipher to the plain block
  // function E, leaving the chaining to the code below.
  auto block = TCipher_Rijndael::Class().New();
  block->InitKey("mac", block->InitVector());
  block->Mode = ccmECB;
  const auto encrypt = [&](const Bytes& b) { return Encrypt(*block, b); };
  const auto xored = [](Bytes a, const Bytes& b) {
    for (size_t i = 0; i < a.size(); ++i) a[i] ^= b[i];
    return a;
  };
  const Bytes data = Sequence(37, 3);
  for (TCipherChaining mode : {ccmAccumCBCMAC, ccmCBCMAC, ccmCFB8MAC}) {
    SCOPED_TRACE(static_cast<int>(mode));
    c->Mode = mode;
    c->ResetChain();
    // Right after ResetChain the feedback is the IV, the starting point of the calculation by
    // hand.
    Bytes f(c->Feedback(), c->Feedback() + 16);
    if (mode == ccmCFB8MAC) {
      // Each byte costs one block encryption: the first byte of E(F) is combined with the data
      // byte, then F drops its oldest byte and takes the result at its end.
      for (const uint8_t p : data) {
        const Bytes w = encrypt(f);
        f.erase(f.begin());
        f.push_back(static_cast<uint8_t>(p ^ w[0]));
      }
    } else {
      // For 37 bytes the loop runs at 0 and 16 and stops at 32, where only 5 bytes remain.
      for (size_t at = 0; at + 16 <= data.size(); at += 16) {
        const Bytes enciphered =
            encrypt(xored(Bytes(data.begin() + at, data.begin() + at + 16), f));
        f = mode == ccmCBCMAC ? enciphered : xored(enciphered, f);
      }
      f = xored(f, encrypt(f));  // the 5 bytes left
    }
    Bytes out(data.size());
    c->EncryptBuffer(data.data(), out.data(), static_cast<int32_t>(data.size()));
    EXPECT_EQ(out, data);
    EXPECT_EQ(Bytes(c->Feedback(), c->Feedback() + 16), f);
  }
}

TEST(CipherTest, KeySetUp) {
  // An empty password keys the cipher too (the digest of no bytes).
  auto empty = TCipher_Twofish::Class().New();
  empty->InitKey("", empty->InitVector());
  EXPECT_TRUE(empty->Initialized());
  EXPECT_TRUE(empty->KeyedFromPassword());
  auto byDigest = TCipher_Twofish::Class().New();
  const Bytes digest = FromHex("02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d");
  // Uses the digest directly as a 32-byte key. The IV is passed as for the password cipher, so the
  // outputs can differ only if InitKey did something other than digest and Init.
  byDigest->Init(digest.data(), 32, byDigest->InitVector());
  EXPECT_FALSE(byDigest->KeyedFromPassword());
  const Bytes plain = Sequence(40);
  EXPECT_EQ(Encrypt(*empty, plain), Encrypt(*byDigest, plain));

  // Without an IV the IV is the encryption of a block of $FF bytes.
  auto noIV = TCipher_Twofish::Class().New();
  noIV->Init(digest.data(), 32, nullptr);
  Bytes ff(16, 0xFF);
  // The encryption above moved this cipher's feedback, but ECB ignores it, so the $FF block is
  // encrypted by the key alone.
  byDigest->Mode = ccmECB;
  EXPECT_EQ(Bytes(noIV->InitVector(), noIV->InitVector() + 16), Encrypt(*byDigest, ff));

  // Another hash class gives another key; selecting the current one keeps it.
  auto md128 = TCipher_Twofish::Class().New();
  md128->SelectHashClass(&THash_RipeMD128::New);
  md128->InitKey("", md128->InitVector());
  THash* hash = &md128->GetHash();
  md128->SelectHashClass(&THash_RipeMD128::New);
  EXPECT_EQ(&md128->GetHash(), hash);
  // This cipher has already encrypted the same plaintext. Without the reset its moved feedback
  // would make the outputs differ even under equal keys, and the next check would prove nothing.
  empty->ResetChain();
  EXPECT_NE(Encrypt(*md128, plain), Encrypt(*empty, plain));
  // Null goes back to the default hash class, RIPEMD-256.
  md128->SelectHashClass(nullptr);
  EXPECT_EQ(md128->HashClass(), &THash_RipeMD256::New);

  // The digest does not stay behind in the clear.
  auto keyed = TCipher_Rijndael::Class().New();
  keyed->InitKey("", keyed->InitVector());
  EXPECT_NE(ToHex(keyed->GetHash().DigestBytes(), 32), ToHex(digest));
}

TEST(CipherTest, OneKeyedCipherTreatsEveryBufferAsAFreshOne) {
  const Bytes first = Sequence(100, 1);
  const Bytes second = Sequence(100, 2);
  auto reused = TCipher_Blowfish::Class().New();
  reused->InitKey("pw", reused->InitVector());
  // The result is dropped on purpose; the call only moves the feedback, so that the reset has
  // something to undo.
  Encrypt(*reused, first);
  reused->ResetChain();
  auto fresh = TCipher_Blowfish::Class().New();
  fresh->InitKey("pw", fresh->InitVector());
  EXPECT_EQ(Encrypt(*reused, second), Encrypt(*fresh, second));
}

TEST(CipherTest, UseBeforeKeyingRaises) {
  auto cipher = TCipher_Square::Class().New();
  uint8_t data[16] = {};
  // The unary plus turns each lambda into a plain function pointer. Lambdas each have their own
  // type, so without it the braced list would have no common element type to loop over.
  for (auto run : {+[](TCipher&c, uint8_t*d) { c.EncryptBuffer(d, d, 16); },
                   +[](TCipher&c, uint8_t*d) { c.DecryptBuffer(d, d, 16); },
                   +[](TCipher&c, uint8_t*d) { c.ProcessBuffer(d, 16, actEncrypt); }}) {
    try {
      run(*cipher, data);
      ADD_FAILURE() << "no exception";
    } catch (const ECipherException& e) {
      EXPECT_EQ(e.CipherErrorCode, 3);
      EXPECT_EQ(e.Message(), "TCipher_Square is not initialized call Init() or InitKey() before.");
    }
  }
  // Clearing unkeys a keyed cipher.
  cipher->InitKey("k", nullptr);
  // The state must return to unkeyed, so that later use raises again instead of running with
  // leftover subkeys.
  cipher->ClearBuffers();
  EXPECT_FALSE(cipher->Initialized());
  EXPECT_THROW(cipher->EncryptBuffer(data, data, 16), ECipherException);
}

TEST(CipherTest, ChainedCiphersRoundTripThroughBuffersAndStrings) {
  auto inner = NewCipher<TCipher_Twofish>("inner");
  auto outer = NewCipher<TCipher_1DES>("outer", inner);
  Bytes data = Sequence(77);
  const Bytes original = data;
  outer->ProcessBuffer(data.data(), 77, actEncrypt);
  // A lone Twofish cipher with the inner password gives what the inner cipher would produce
  // without the outer one.
  auto twofishOnly = NewCipher<TCipher_Twofish>("inner");
  Bytes once = original;
  twofishOnly->ProcessBuffer(once.data(), 77, actEncrypt);
  EXPECT_NE(data, once);  // both ciphers ran
  // No ResetChain stands between the two ProcessBuffer calls, so this round trip depends on each
  // call starting from the same feedback.
  outer->ProcessBuffer(data.data(), 77, actDecrypt);
  EXPECT_EQ(data, original);

  const std::string text = "The protected text";
  std::string encoded = outer->ProcessString(text, actEncrypt);
  EXPECT_NE(encoded, text);
  EXPECT_EQ(outer->ProcessString(encoded, actDecrypt), text);
  EXPECT_EQ(outer->ProcessString("", actEncrypt), "");
}

TEST(CipherTest, CipherListNamesClasses) {
  // Start-up registered Rijndael with an empty name and description.
  std::vector<TCipherListEntry> list = CipherList();
  // Stops the test here, because the next lines index the first entry.
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list[0].Text, "Rijndael=");
  EXPECT_EQ(list[0].Class, &TCipher_Rijndael::Class());

  // A null class is refused and adds no entry, which the count of three below confirms.
  EXPECT_FALSE(AddCipherClass(nullptr, "x", "y"));
  // A name of blanks counts as empty, so the entry shows the class name without its TCipher_
  // prefix: 3TDES.
  EXPECT_TRUE(AddCipherClass(&TCipher_3TDES::Class(), "  ", "wide blocks"));
  EXPECT_TRUE(AddCipherClass(&TCipher_Square::Class(), "Sq", "square"));
  // Adding a class again replaces its entry where it stands: the count stays three and 3TDES
  // remains ahead of Square.
  EXPECT_TRUE(AddCipherClass(&TCipher_3TDES::Class(), "", "replaced"));
  list = CipherList();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].Text, "3TDES=replaced");
  EXPECT_EQ(list[2].Text, "Sq=square");
  // The list is shared by the whole process, so the start-up state is put back for tests that run
  // later.
  ClearCipherList();
  AddCipherClass(&TCipher_Rijndael::Class(), "", "");
}

}  // namespace
}  // namespace zdb
