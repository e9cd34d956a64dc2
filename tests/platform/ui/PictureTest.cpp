// Pictures: JPEG decoding that fails cleanly on bad input, and loading
// picture files by extension with the error kinds the picture window tells
// apart.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Jpeg.h"
#include "tests/common/JpegEncode.h"

using namespace ui;

namespace {

// A small JPEG made here: a red left half and a blue right half.
std::vector<uint8_t> MakeJpeg(int width, int height, bool gray = false) {
  // The encoder calls back for each pixel's samples. A grey image has one sample per pixel, so
  // only p[0] is set and the callback returns before touching the colour bytes.
  return fixtures::EncodeJpeg(width, height, gray, 95, [&](int x, int, uint8_t* p) {
    const bool left = x < width / 2;
    if (gray) {
      p[0] = left ? 40 : 220;
      return;
    }
    p[0] = left ? 220 : 0;
    p[1] = 0;
    p[2] = left ? 0 : 220;
  });
}

// The offset of the start-of-frame marker's height field.
size_t FrameHeader(const std::vector<uint8_t>& jpeg) {
  // Looks for a baseline (C0) or progressive (C2) frame marker, starting behind the two bytes that
  // open the file. After the marker come a two-byte length and one byte of precision, so the
  // height is at i + 5, the width at i + 7 and the component count at i + 9. The loop bound keeps
  // that last byte inside the data.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i + 5;
  return 0;
}

// Changes only the size the header claims; the coded pixels stay those of the small image. The
// vector is taken by value, so the caller's good file is unharmed. Both numbers are stored high
// byte first: 60000 is 0xEA60 and becomes EA, then 60.
std::vector<uint8_t> WithSize(std::vector<uint8_t> jpeg, int width, int height) {
  size_t at = FrameHeader(jpeg);
  jpeg[at] = static_cast<uint8_t>(height >> 8);
  jpeg[at + 1] = static_cast<uint8_t>(height);
  jpeg[at + 2] = static_cast<uint8_t>(width >> 8);
  jpeg[at + 3] = static_cast<uint8_t>(width);
  return jpeg;
}

struct JpegCase {
  const char* name;
  std::vector<uint8_t> bytes;
  JpegError error;
};

TEST(Jpeg, BadInputGivesAnErrorNeverACrash) {
  std::vector<uint8_t> good = MakeJpeg(64, 32);
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
  std::vector<uint8_t> noComponents = good;
  // Four bytes after the start of the height, past two bytes each of height and width, is the
  // number of components.
  noComponents[FrameHeader(good) + 4] = 0;
  // Keeps the two height bytes and cuts just before the width, so the data ends in the middle of
  // the frame header.
  std::vector<uint8_t> headerOnly(good.begin(),
                                  good.begin() + static_cast<long>(FrameHeader(good) + 2));
  const JpegCase cases[] = {
      {"valid", good, JpegError::None},
      {"truncated in the scan", truncated, JpegError::Truncated},
      {"ends inside the headers", headerOnly, JpegError::Truncated},
      {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, JpegError::NotJpeg},
      {"empty", {}, JpegError::NotJpeg},
      {"huge", WithSize(good, 60000, 60000), JpegError::TooLarge},
      {"no components", noComponents, JpegError::Corrupt},
      {"no width", WithSize(good, 0, 32), JpegError::Corrupt},
  };
  for (const auto& c : cases) {
    DecodedImage img;
    JpegResult r = DecodeJpeg(c.bytes.data(), c.bytes.size(), img);
    EXPECT_EQ(r.error, c.error) << c.name << ": " << r.message;
    // A failure must also explain itself and leave no pixels behind, so that a caller cannot show
    // half a picture.
    if (c.error != JpegError::None) {
      EXPECT_FALSE(r.message.empty()) << c.name;
      EXPECT_TRUE(img.rgb.empty()) << c.name;
    }
  }
}

TEST(Jpeg, DecodesColourAndGreyToRgb) {
  std::vector<uint8_t> colour = MakeJpeg(64, 32);
  DecodedImage img;
  ASSERT_EQ(DecodeJpeg(colour.data(), colour.size(), img).error, JpegError::None);
  ASSERT_EQ(img.width, 64);
  ASSERT_EQ(img.height, 32);
  // Pixels are packed three bytes each, with no padding between rows, so row 16, column 8 is at
  // (16 * 64 + 8) * 3 = 3096. Columns 8 and 56 are well away from the colour edge at 32.
  const uint8_t* left = &img.rgb[(16 * 64 + 8) * 3];
  const uint8_t* right = &img.rgb[(16 * 64 + 56) * 3];
  // JPEG is lossy, so the 220 and 0 that went in are checked with a wide margin.
  EXPECT_GT(left[0], 180);
  EXPECT_LT(left[2], 60);
  EXPECT_GT(right[2], 180);
  EXPECT_LT(right[0], 60);

  std::vector<uint8_t> grey = MakeJpeg(16, 16, true);
  ASSERT_EQ(DecodeJpeg(grey.data(), grey.size(), img).error, JpegError::None);
  const uint8_t* p = &img.rgb[(8 * 16 + 12) * 3];
  // Grey comes out as RGB too, with the one sample repeated in all three channels.
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
}

TEST(Jpeg, ThePixelCapIsCheckedBeforeDecoding) {
  std::vector<uint8_t> jpeg = MakeJpeg(64, 32);
  DecodedImage img;
  // The cap counts pixels and is inclusive: 64 * 32 = 2048 passes with a limit of 2048 and fails
  // with 2047.
  EXPECT_EQ(DecodeJpeg(jpeg.data(), jpeg.size(), img, 64 * 32).error, JpegError::None);
  EXPECT_EQ(DecodeJpeg(jpeg.data(), jpeg.size(), img, 64 * 32 - 1).error, JpegError::TooLarge);
}

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test runs going on at the same time out of each
    // other's files, which matters because TearDown removes the whole folder.
    dir = std::filesystem::temp_directory_path() /
          ("tallyo-ui-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::path p = dir / name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before its path is returned.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  // A 2 x 2 bitmap file, 24 bits per pixel.
  static std::vector<uint8_t> Bmp() {
    std::vector<uint8_t> b = {'B',  'M',  70, 0, 0, 0, 0,  0, 0, 0, 54,   0,    0, 0,
                              40,   0,    0,  0, 2, 0, 0,  0, 2, 0, 0,    0,    1, 0,
                              24,   0,    0,  0, 0, 0, 16, 0, 0, 0, 0x13, 0x0B, 0, 0,
                              0x13, 0x0B, 0,  0, 0, 0, 0,  0, 0, 0, 0,    0};
    for (int row = 0; row < 2; ++row) {
      for (int x = 0; x < 2; ++x) b.insert(b.end(), {0, 0, 255});  // red, stored as B G R
      // Bitmap rows are padded to a multiple of four bytes: two pixels take 6, and two more make
      // 8.
      b.insert(b.end(), {0, 0});
    }
    return b;
  }
  std::filesystem::path dir;
};

TEST_F(PictureFiles, LoadingTellsTheKindOfFailure) {
  std::vector<uint8_t> good = MakeJpeg(40, 20);
  std::vector<uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 3));
  // The capital extension is deliberate: it has to be recognised just like "jpg".
  std::string okJpeg = Write("ok.JPG", good);
  std::string okBmp = Write("ok.bmp", Bmp());
  struct Case {
    std::string file;
    enum { Ok, Open, Invalid, Resources } outcome;
  };
  const Case cases[] = {
      {okJpeg, Case::Ok},
      {okBmp, Case::Ok},
      {(dir / "missing.jpg").string(), Case::Open},
      {Write("cut.jpg", truncated), Case::Invalid},
      {Write("text.jpeg", {'h', 'e', 'l', 'l', 'o'}), Case::Invalid},
      {Write("huge.jpg", WithSize(good, 40000, 40000)), Case::Resources},
      {Write("bad.bmp", {'B', 'M', 1, 2, 3}), Case::Invalid},
      {Write("drawing.emf", {1, 2, 3}), Case::Invalid},
      {Write("notes.txt", {1, 2, 3}), Case::Invalid},
  };
  // Each file gets a fresh picture, so nothing carries over from the one before. A load that
  // returns must be marked Ok, and each exception type must match its outcome; an exception of
  // some other type escapes the loop and fails the test.
  for (const Case& c : cases) {
    TPicture picture;
    try {
      picture.LoadFromFile(c.file);
      EXPECT_EQ(c.outcome, Case::Ok) << c.file;
    } catch (const EFOpenError&) {
      EXPECT_EQ(c.outcome, Case::Open) << c.file;
    } catch (const EOutOfResources&) {
      EXPECT_EQ(c.outcome, Case::Resources) << c.file;
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(c.outcome, Case::Invalid) << c.file << ": " << e.what();
    }
  }
}

TEST_F(PictureFiles, AnImageShowsItsPictureAtNaturalSize) {
  TForm form(nullptr);
  auto* image = new TImage(&form);
  image->SetParent(&form);
  image->SetAutoSize(true);
  image->Picture()->LoadFromFile(Write("photo.jpeg", MakeJpeg(40, 20)));
  EXPECT_EQ(image->Picture()->Width(), 40);
  // With AutoSize on, the control takes the size of the picture as soon as it is loaded, with no
  // call in between.
  EXPECT_EQ(image->Width(), 40);
  EXPECT_EQ(image->Height(), 20);
  image->Picture()->LoadFromFile(Write("dot.bmp", Bmp()));
  EXPECT_EQ(image->Picture()->Bitmap().Pixel(1, 1), clRed);
  // A failed load keeps the picture shown before.
  EXPECT_THROW(image->Picture()->LoadFromFile((dir / "none.bmp").string()), EFOpenError);
  // 2 is the width of the bitmap loaded before the failed attempt.
  EXPECT_EQ(image->Picture()->Width(), 2);
}

}  // namespace
