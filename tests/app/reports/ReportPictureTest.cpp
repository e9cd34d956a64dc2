// Covers: app/reports/ReportPicture
// Which picture names the reports open: "\" read as "/", a relative name
// kept inside the picture folder (by "..", an absolute name in the
// folder's own field or a symbolic link leading out), only regular files;
// a damaged file leaves the picture empty.
#include "app/reports/ReportPicture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/reports/ReportFixture.h"
#include "tests/platform/os/TempFolder.h"

namespace app::test {
namespace {

namespace fs = std::filesystem;

class ReportPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(pictures_ + "sub");
    WriteLampPicture(pictures_ + "lamp.jpg");
    WriteLampPicture(pictures_ + "sub/inner.jpg");
    WriteLampPicture(folder_.File("outside.jpg"));
    fs::create_symlink(folder_.File("outside.jpg"), pictures_ + "link.jpg");
    fs::create_symlink(pictures_ + "lamp.jpg", pictures_ + "samelink.jpg");
    std::ofstream(pictures_ + "damaged.jpg") << "not a picture";
  }

  os::test::TempFolder folder_;
  std::string pictures_ = folder_.File("Images/");
};

TEST_F(ReportPictureTest, OnlyNamesThatStayWhereTheyBelongAreOpened) {
  struct Case {
    const char* name;
    bool inFolder;
    std::string stored;
    bool opens;
  };
  const Case cases[] = {
      {"a file in the folder", true, "lamp.jpg", true},
      {"a backslashed sub-folder", true, "sub\\inner.jpg", true},
      {"a forward-slashed sub-folder", true, "sub/inner.jpg", true},
      {"a way round inside the folder", true, "sub\\..\\lamp.jpg", true},
      {"up and out of the folder", true, "..\\outside.jpg", false},
      {"up out and back in", false, "..\\Images\\lamp.jpg", true},
      {"an absolute name in the folder's own field", true, folder_.File("outside.jpg"), false},
      {"an absolute name loaded from elsewhere", false, folder_.File("outside.jpg"), true},
      {"a link leading out of the folder", true, "link.jpg", false},
      {"a link staying inside", true, "samelink.jpg", true},
      {"a missing file", true, "missing.jpg", false},
      {"the folder itself", true, "sub", false},
      {"an empty name", true, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = ReportPicturePath(pictures_, c.inFolder, c.stored);
    EXPECT_EQ(!path.empty(), c.opens) << path;
    ui::TPicture picture;
    EXPECT_EQ(LoadReportPicture(pictures_, c.inFolder, c.stored, picture), c.opens);
    EXPECT_EQ(!picture.Empty(), c.opens);
  }
}

TEST_F(ReportPictureTest, ADamagedOrForeignFileLeavesThePictureEmpty) {
  ui::TPicture picture;
  ASSERT_TRUE(LoadReportPicture(pictures_, true, "lamp.jpg", picture));
  // A failed load also drops the picture loaded before.
  EXPECT_FALSE(LoadReportPicture(pictures_, true, "damaged.jpg", picture));
  EXPECT_TRUE(picture.Empty());
  std::ofstream(pictures_ + "notes.txt") << "text";
  EXPECT_FALSE(LoadReportPicture(pictures_, true, "notes.txt", picture));
  EXPECT_TRUE(picture.Empty());
}

}  // namespace
}  // namespace app::test
