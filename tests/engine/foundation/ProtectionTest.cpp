/*
 * Checks the base of the cipher and hash classes: chaining of protection objects, text codings for
 * binary data, small byte routines, and enciphering of streams and files, with the secret type at
 * the end. Text codings are looked up by number in a registry shared by the whole process. The
 * progress callback is shared in the same way, so tests that change either put it back. Streams
 * and files are expected to give back the plain bytes when the same cipher runs in the other
 * direction.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/ZDBBlockCiphers.h"
#include "engine/foundation/ZDBProtection.h"
#include "engine/foundation/ZDBStringFormat.h"
#include "platform/rtl/Stream.h"
#include "tests/platform/os/TempFolder.h"

namespace zdb {
namespace {

TEST(ProtectionTest, ChainsThatLoopAreRefused) {
  auto a = std::make_shared<TProtection>();
  auto b = std::make_shared<TProtection>();
  auto c = std::make_shared<TProtection>(b);
  a->SetChained(c);  // a -> c -> b
  const char* message = "Circular Protection detected, Protection Object is invalid.";
  // With a -> c -> b in place, b to a closes a loop of three, a to a one of a single object, and c
  // to a one of two.
  for (auto [from, to] : {std::pair{b, a}, std::pair{a, a}, std::pair{c, a}}) {
    try {
      from->SetChained(to);
      ADD_FAILURE() << "no exception";
    } catch (const EProtection& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  // The refused calls changed nothing: the old links still stand.
  EXPECT_EQ(a->Chained(), c);
  EXPECT_EQ(b->Chained(), nullptr);
  // The chain holds one reference, given back when it changes.
  EXPECT_EQ(c.use_count(), 2);
  a->SetChained(nullptr);
  EXPECT_EQ(c.use_count(), 1);
}

TEST(ProtectionTest, StringFormatsEncodeAndDecode) {
  struct Case {
    int32_t format;
    std::string bytes;
    std::string text;
  };
  // In UU coding '#' is 35 - 32 = 3, the byte count, and four characters carry the three bytes.
  // The bytes FB FF 00 split into 62, 63, 60 and 0, which reaches both special Base 64 characters.
  // That string is given its length because it contains a zero byte.
  const Case cases[] = {
      {1, "a\x01z", "a\x01z"},
      {16, "abc", "616263"},
      {1016, "abc", "616263"},
      {16, "\xAB\xCD", "ABCD"},
      {1016, "\xAB\xCD", "abcd"},
      {4196, "abc", "YWJj"},
      {-1, "abcd", "YWJjZA=="},
      {4196, "abcde", "YWJjZGU="},
      {4196, std::string("\xFB\xFF\x00", 3), "+/8A"},
      {21845, "Cat", "#0V%T"},
      {22616, "Cat", "1Eq3o"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeToStringFormat(c.bytes, c.format), c.text) << c.format << " " << c.text;
    EXPECT_EQ(DecodeFromStringFormat(c.text, c.format), c.bytes) << c.format << " " << c.text;
  }
  // Decoding skips separators and honours the hexadecimal prefixes.
  const Case decodings[] = {
      {16, "AB", "$4142"},          {16, "AB", "0x41 42"},
      {16, "\xAB", "ab"},           {16, "AB", "41, 42, 4"},  // a lone last digit is dropped
      {4196, "abcd", "YWJj\r\nZA"}, {21845, "Cat", "#0V%T\r\n"},
  };
  for (const Case& c : decodings) {
    EXPECT_EQ(DecodeFromStringFormat(c.text, c.format), c.bytes) << c.format << " " << c.text;
  }
  EXPECT_EQ(EncodeToStringFormat("", 16), "");
  EXPECT_EQ(EncodeToStringFormat("abc", 0), "");
}

TEST(ProtectionTest, LineCodingsRoundTripOverSeveralLines) {
  for (int32_t format : {21845, 22616, 4196}) {
    // The sizes lie around 45 and 90, where a line is just short, just full, or followed by a line
    // of one byte.
    for (size_t size : {1u, 2u, 3u, 44u, 45u, 46u, 90u, 91u, 200u}) {
      std::string bytes(size, '\0');
      // The step of 37 spreads the values over the byte range, so bytes above 127 and control
      // characters occur too.
      for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 37 + 11);
      std::string text = EncodeToStringFormat(bytes, format);
      EXPECT_TRUE(FindStringFormat(format)->IsValidInput(text, true));
      EXPECT_EQ(DecodeFromStringFormat(text, format), bytes) << format << " " << size;
    }
  }
  // 45 bytes a line: a 46-byte input makes a full line and a line of one.
  std::string text = EncodeToStringFormat(std::string(46, 'x'), 21845);
  // A length character and 60 for 45 bytes, then a length character and 4 for the last byte. No
  // line break is written between them, so the second line starts at index 61.
  EXPECT_EQ(text.size(), 1u + 60 + 1 + 4);
  EXPECT_EQ(text[0], 'M');   // 45
  EXPECT_EQ(text[61], '!');  // 1
}

TEST(ProtectionTest, StringFormatErrors) {
  struct Case {
    int32_t format;
    std::string text;
    const char* message;
  };
  // 'N' stands for 78 - 32 = 46, one more than a line may hold. "#0V" announces three bytes, which
  // need four characters, but has two.
  const Case cases[] = {
      {2, "x", "String Format \"2\" not exists."},
      {16, "4G", "Input is not an valid Hexadecimal Format."},
      {4196, "YW!j", "Input is not an valid MIME Base 64 Format."},
      {21845, "N", "Input is not an valid UU Coding Format."},    // length 46
      {21845, "#0V", "Input is not an valid UU Coding Format."},  // ends early
      {22616, "a", "Input is not an valid XX Coding Format."},
  };
  for (const Case& c : cases) {
    try {
      DecodeFromStringFormat(c.text, c.format);
      ADD_FAILURE() << c.text;
    } catch (const EStringFormat& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_THROW(EncodeToStringFormat("x", 3), EStringFormat);
}

TEST(ProtectionTest, FormatRegistry) {
  EXPECT_EQ(FindStringFormat(-1), &Mime64StringFormat());
  EXPECT_EQ(DefaultFormatNumber(), 4196);
  EXPECT_EQ(FindStringFormat(2), nullptr);
  EXPECT_EQ(FindStringFormat(1016)->DisplayName(), "Hexadecimal lowercase");

  // A format with a number in use replaces the installed one.
  struct Reversed : TStringFormat {
    std::string BinaryToText(std::string_view bytes) const override {
      return std::string(bytes.rbegin(), bytes.rend());
    }
    int32_t FormatNumber() const override { return 1; }
  };
  // Static, so that it outlives the registration; a lookup hands out the address of the format
  // object itself.
  static const Reversed reversed;
  const TStringFormat* formats[] = {&reversed};
  InstallStringFormats(formats);
  EXPECT_EQ(EncodeToStringFormat("abc", 1), "cba");
  // Puts the copying format back under number 1, since later tests in the same process would
  // otherwise get reversed text.
  const TStringFormat* original[] = {&CopyStringFormat()};
  InstallStringFormats(original);
  EXPECT_EQ(EncodeToStringFormat("abc", 1), "abc");
}

TEST(ProtectionTest, SharedRoutines) {
  uint8_t a[] = {1, 2, 3};
  uint8_t b[] = {1, 5, 3};
  // The result is the difference at the first unequal byte, 2 - 5 = -3. With a length of 1 that
  // byte is not reached.
  EXPECT_EQ(CompareBytes(a, b, 3), -3);
  EXPECT_EQ(CompareBytes(a, b, 1), 0);
  // The target is also the first source, so working in place must be allowed.
  XorBytes(a, b, 3, a);
  EXPECT_EQ(std::vector<uint8_t>(a, a + 3), (std::vector<uint8_t>{0, 7, 0}));
  EXPECT_EQ(RotateLeft32(0x80000001u, 1), 0x00000003u);
  // Counts wrap at 32: 36 turns by 4, one hexadecimal digit.
  EXPECT_EQ(RotateLeft32(0x12345678u, 36), 0x23456781u);
  EXPECT_EQ(RotateRight32(0x00000003u, 1), 0x80000001u);
  EXPECT_EQ(SwapBytes32(0x12345678u), 0x78563412u);
  uint8_t buffer[2] = {0, 0};
  EXPECT_EQ(RandomizeBuffer(0, buffer, 2), 134775814);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 8);
}

TEST(ProtectionTest, StreamsAreProcessedInChunksInPlaceOrIntoAnother) {
  std::vector<std::pair<int64_t, int64_t>> progress;
  ProtectionProgress = [&](TProtection&, int64_t current, int64_t maximal) {
    progress.emplace_back(current, maximal);
  };
  auto cipher = NewCipher<TCipher_Rijndael>("stream");
  std::string plain(10000, '\0');
  // A period of 251 does not line up with the 16-byte blocks or the 4096-byte chunks, so a
  // misplaced chunk would show.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i % 251);

  rtl::TMemoryStream inPlace;
  inPlace.WriteBuffer(plain.data(), static_cast<int32_t>(plain.size()));
  // The position is at the end after writing, yet the whole stream is processed, as the progress
  // figures from 0 to 10000 show.
  cipher->ProcessStream(&inPlace, nullptr, actEncrypt);
  // The callback holds a reference to a local, so it must be gone before the test returns;
  // clearing it here also keeps the later calls out of the list.
  ProtectionProgress = nullptr;
  // One call before the first chunk, one after each of 4096, 4096 and 1808 bytes, and a closing
  // pair of zeros.
  EXPECT_EQ(progress, (std::vector<std::pair<int64_t, int64_t>>{
                          {0, 10000}, {4096, 10000}, {8192, 10000}, {10000, 10000}, {0, 0}}));
  std::string enciphered(reinterpret_cast<const char*>(inPlace.Memory()), 10000);
  EXPECT_NE(enciphered, plain);

  // Chunks continue one chain: the same as one buffer.
  std::string whole = plain;
  // The same cipher object gives the same bytes, so each call starts a fresh chain and does not
  // continue the last one.
  cipher->ProcessBuffer(reinterpret_cast<uint8_t*>(whole.data()), 10000, actEncrypt);
  EXPECT_EQ(whole, enciphered);

  rtl::TMemoryStream out;
  inPlace.SetPosition(0);
  cipher->ProcessStream(&inPlace, &out, actDecrypt, 10000);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Memory()), 10000), plain);
}

TEST(ProtectionTest, FilesAreProcessedInPlaceOrIntoANewFile) {
  os::test::TempFolder folder;
  const std::string source = folder.File("plain.bin");
  const std::string dest = folder.File("cipher.bin");
  const std::string plain(5000, 'q');
  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // cipher opens the file.
  std::ofstream(source, std::ios::binary) << plain;
  std::ofstream(dest, std::ios::binary) << std::string(9000, 'z');  // cut to size
  // Binary mode keeps line-end bytes in the enciphered data from being changed.
  auto read = [](const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  auto cipher = NewCipher<TCipher_Blowfish>("file");
  cipher->ProcessFile(source, dest, actEncrypt);
  std::string enciphered = read(dest);
  // The 4000 bytes left over from the longer old file must be cut, or deciphering would meet
  // foreign data.
  EXPECT_EQ(enciphered.size(), 5000u);
  EXPECT_NE(enciphered, plain);
  EXPECT_EQ(read(source), plain);

  cipher->ProcessFile(dest, "", actDecrypt);  // in place
  EXPECT_EQ(read(dest), plain);
}

// A secret is read as text; moving it leaves nothing behind in the source.
TEST(ProtectionTest, SecretsCopyAssignAndMoveAsText) {
  TZDBSecret a("first password");
  TZDBSecret b = a;
  EXPECT_EQ(std::string_view(b), "first password");
  // Changing the copy must not reach the first secret, which is read again below after the move.
  b = "pw";
  EXPECT_EQ(std::string_view(b), "pw");
  EXPECT_EQ(b.size(), 2u);
  TZDBSecret c = std::move(a);
  EXPECT_EQ(std::string_view(c), "first password");
  EXPECT_TRUE(a.empty());  // NOLINT: the moved-from secret is defined empty
  // The target already holds "pw", so the move has to replace a value and not just fill an empty
  // secret.
  b = std::move(c);
  EXPECT_TRUE(c.empty());  // NOLINT
  EXPECT_EQ(b, TZDBSecret(std::string("first password")));
  b.clear();
  EXPECT_TRUE(b.empty());
}

}  // namespace
}  // namespace zdb
