/*
 * Checks three hash classes against known digests, against themselves when the input arrives in
 * pieces, and as ciphers. Objects come from the New factories and go through Start, a run of
 * Update calls and Finish before the digest is read. The last test drives the same object through
 * ProcessBuffer instead, where an action chooses between digesting, enciphering and deciphering.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBHash.h"
#include "tests/engine/foundation/HexBytes.h"

namespace zdb {
namespace {

using testing::ToHex;

// Runs one whole message through the hash. Start drops what an earlier message left, so a caller
// may pass the same object again. The length is asked of the object because it differs by class,
// 16 or 32 bytes here.
std::string Digest(THash& hash, std::string_view message) {
  hash.Start();
  hash.Update(message.data(), static_cast<int32_t>(message.size()));
  hash.Finish();
  return ToHex(hash.DigestBytes(), static_cast<size_t>(hash.DigestLength()));
}

TEST(HashTest, DigestsEqualThePublishedTestValues) {
  struct Case {
    THashClass hashClass;
    std::string message;
    const char* digest;
  };
  const std::string million(1000000, 'a');
  // The lengths reach different ends of the padding. The 56-letter message leaves no room in its
  // 64-byte block for the end mark and the 8-byte length, so a second block is needed; a million
  // letters fill exactly 15625 blocks, so the padding gets a block of its own.
  const Case cases[] = {
      {&THash_MD4::New, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
      {&THash_MD4::New, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
      {&THash_RipeMD128::New, "", "cdf26213a150dc3ecb610f18f6b38b46"},
      {&THash_RipeMD128::New, "abc", "c14a12199c66e4ba84636b0f69144c77"},
      {&THash_RipeMD128::New, "message digest", "9e327b3d6e523062afc1132d7df9d1b8"},
      {&THash_RipeMD128::New, million, "4a7f5723f954eba1216c9d8f6320431f"},
      {&THash_RipeMD256::New, "",
       "02ba4c4e5f8ecd1877fc52d64d30e37a2d9774fb1e5d026380ae0168e3c5522d"},
      {&THash_RipeMD256::New, "abc",
       "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
      {&THash_RipeMD256::New, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "3843045583aac6c8c8d9128573e7a9809afb2a0f34ccc36ea9e72f16f6368e3f"},
  };
  for (const Case& c : cases) {
    std::shared_ptr<THash> hash = c.hashClass();
    EXPECT_EQ(Digest(*hash, c.message), c.digest) << c.message.substr(0, 20);
    // A second message on the same object starts afresh.
    EXPECT_EQ(Digest(*hash, c.message), c.digest) << c.message.substr(0, 20);
  }
}

TEST(HashTest, ManyUpdatesOfAnySizeGiveTheDigestOfOne) {
  // The fixed seed makes the data and the cuts the same on every run, so a failure can be
  // repeated.
  std::mt19937 random(7);
  std::vector<uint8_t> data(1000);
  for (uint8_t& b : data) b = static_cast<uint8_t>(random());
  for (THashClass hashClass : {&THash_MD4::New, &THash_RipeMD128::New, &THash_RipeMD256::New}) {
    std::shared_ptr<THash> whole = hashClass();
    std::string expected =
        Digest(*whole, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
    for (int run = 0; run < 20; ++run) {
      std::shared_ptr<THash> pieces = hashClass();
      pieces->Start();
      size_t at = 0;
      while (at < data.size()) {
        // Sizes run from 0 to 129, so a piece may be empty, end inside a 64-byte block, or span
        // two whole blocks and a byte more. The minimum keeps the last piece inside the data.
        size_t piece = std::min<size_t>(random() % 130, data.size() - at);
        pieces->Update(data.data() + at, static_cast<int32_t>(piece));
        pieces->Update(data.data() + at, -1);  // ignored
        at += piece;
      }
      pieces->Finish();
      EXPECT_EQ(ToHex(pieces->DigestBytes(), static_cast<size_t>(pieces->DigestLength())),
                expected);
    }
  }
}

TEST(HashTest, ActionsDigestAndEncipherThroughTheProtectionInterface) {
  auto hash = THash_RipeMD128::New();
  std::vector<uint8_t> data = {'a', 'b', 'c'};
  hash->ProcessBuffer(data.data(), 3, actDigestOnly);
  EXPECT_EQ(ToHex(hash->DigestBytes(), 16), "c14a12199c66e4ba84636b0f69144c77");
  EXPECT_EQ(std::string(data.begin(), data.end()), "abc");  // nothing written

  // 50 bytes are three full 16-byte digests and a rest of two, so a partial last step has to
  // round-trip as well.
  std::vector<uint8_t> text(50);
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> original = text;
  hash->ProcessBuffer(text.data(), 50, actEncrypt);
  EXPECT_NE(text, original);
  hash->ProcessBuffer(text.data(), 50, actDecrypt);
  EXPECT_EQ(text, original);

  // A disabled action leaves the data alone.
  hash->Actions = ActionBit(actDigestOnly);
  // The refusal is silent: no exception is raised, and the text keeps the value that the
  // deciphering above restored.
  hash->ProcessBuffer(text.data(), 50, actEncrypt);
  EXPECT_EQ(text, original);
}

}  // namespace
}  // namespace zdb
