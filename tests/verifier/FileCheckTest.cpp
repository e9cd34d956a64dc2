// The check of an inventory file before it is taken in: a sound file
// passes and is not written; a file cut short, a zeroed page, a damaged
// note, totals that do not agree, a database of another program and a file
// of another kind each give their verdict; and a disk
// too full for the verifier's copy leaves the file unchecked.
#include "verifier/FileCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/page/ZDBPage.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "tests/engine/dataset/TableTestSupport.h"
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
  // A bit flipped in the first BLOB page: a note's text, read only with
  // its record's fields.
  const auto flipInBlob = [](const std::string& file) {
    std::vector<uint8_t> bytes = zdb::test::ReadWholeFile(file);
    const size_t pagesAt = 380;
    const size_t page = 4096;
    for (size_t at = pagesAt + 2 * page; at + page <= bytes.size(); at += page) {
      if (zdb::LoadI16(bytes.data() + at + zdb::TZDBPageHeader::kPageType) != zdb::ptTableBlob)
        continue;
      bytes[at + zdb::kPageHeaderSize + 500] ^= 0x04;
      zdb::test::WriteWholeFile(file, bytes);
      return;
    }
    ADD_FAILURE() << "no BLOB page";
  };
  // A database of the engine with a table of its own in place of the
  // inventory.
  const auto otherDatabase = [](const std::string& file) {
    zdb::test::TableDatabase other(false);
    other.CreateTable("Notes", {{"Id", zdb::dtInteger}}, {});
    const std::string made = other.Database()->DatabaseFileName();
    other.Database()->SetConnected(false);
    fs::copy_file(made, file, fs::copy_options::overwrite_existing);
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
      {"a note's page with a flipped bit",
       [](Rows& r) {
         Change(r, "Books", {{"BK0005", 25}}, {{"BK4010", std::string(9000, 'n')}});
       },
       flipInBlob, TFileVerdict::Damaged, "its table "},
      {"a database of another program", nullptr, otherDatabase, TFileVerdict::Foreign,
       "it is not a database of this program: "},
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
