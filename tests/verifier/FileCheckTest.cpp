// The check of an inventory file before it is taken in: a sound file
// passes and is not written; a file cut short, a zeroed page, totals that
// do not agree, a file of another kind each give their verdict; and a disk
// too full for the verifier's copy leaves the file unchecked.
#include "verifier/FileCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/verifier/VerifierFixture.h"

namespace verifier::test {
namespace {

namespace fs = std::filesystem;

TEST(FileCheckTest, EachFileGetsItsVerdictAndNoneIsWritten) {
  struct Case {
    const char* What;
    std::function<void(Rows&)> Rows;                // before the file is written
    std::function<void(const std::string&)> Bytes;  // after
    TFileVerdict Verdict;
    const char* ReasonStart;
  };
  const auto zeroPage = [](const std::string& file) {
    // A page in the middle of the file, at a page boundary.
    const size_t size = fs::file_size(file);
    const size_t page = 4096;
    zdb::test::PatchFile(file, (size / 2) / page * page, std::vector<uint8_t>(page, 0));
  };
  const Case cases[] = {
      {"the consistent inventory", nullptr, nullptr, TFileVerdict::Sound, ""},
      {"cut at half", nullptr,
       [](const std::string& file) { fs::resize_file(file, fs::file_size(file) / 2); },
       TFileVerdict::Damaged, "its list of tables cannot be read: "},
      {"a zeroed page", nullptr, zeroPage, TFileVerdict::Damaged, "its table "},
      {"a book's value",
       [](Rows& r) {
         Change(r, "Books", {{"BK0005", 25}}, {{"BK0060", 151}});
       },
       nullptr, TFileVerdict::Damaged,
       "its totals do not agree with its items (Verify Bookset with All Books: FAILED.)"},
      {"a text file", nullptr,
       [](const std::string& file) {
         zdb::test::WriteWholeFile(file, std::vector<uint8_t>(5000, 'x'));
       },
       TFileVerdict::Foreign, "it cannot be opened: "},
  };
  rtl::TManualClock clock(FixtureToday());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    zdb::test::TempFolder folder;
    Rows rows = ConsistentRows();
    if (c.Rows) c.Rows(rows);
    WriteRows(folder.Path(), rows);
    const std::string file = schema::DatabaseFileIn(folder.Path());
    if (c.Bytes) c.Bytes(file);
    const std::vector<uint8_t> before = zdb::test::ReadWholeFile(file);
    const std::string copy = folder.Path() + "/check.dbo";
    const TFileCheck check = CheckInventoryFile(file, copy, &clock);
    EXPECT_EQ(check.Verdict, c.Verdict) << check.Reason;
    EXPECT_EQ(check.Reason.rfind(c.ReasonStart, 0), 0u) << check.Reason;
    EXPECT_TRUE(zdb::test::ReadWholeFile(file) == before) << "the file was written";
    EXPECT_FALSE(fs::exists(copy));
  }
}

TEST(FileCheckTest, ADiskTooFullForTheCopyLeavesTheFileUnchecked) {
  zdb::test::TempFolder folder;
  WriteRows(folder.Path(), ConsistentRows());
  const std::string copy = folder.Path() + "/check.dbo";
  os::TFileFaults::FillDisk(0);
  const TFileCheck check = CheckInventoryFile(schema::DatabaseFileIn(folder.Path()), copy);
  os::TFileFaults::Reset();
  EXPECT_EQ(check.Verdict, TFileVerdict::Unchecked);
  EXPECT_EQ(check.Reason, "No space left on device");
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_FALSE(fs::exists(copy + ".part"));
}

}  // namespace
}  // namespace verifier::test
