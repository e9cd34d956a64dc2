// Covers: app/main/BackupRestore, app/main/BackupPictures.
// The restore and the backup ended at every file write in turn
// (CrashSweep.h; the copies are file writes, so the end comes from the
// file layer's fault injection, mid-write), each with the pictures of the
// picture folder. After the restart the database is the one before the
// restore or the restored backup, whole, never a mixture, with every
// picture it names whole in the picture folder, and Run All passes on it.
// A backup ended anywhere leaves the set it replaces or the new one, its
// database and its pictures together, and the live file as Run All wants
// it.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/main/KeptCopies.h"
#include "schema/ImagesFields.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/CrashSweep.h"

namespace app::test {
namespace {

namespace fs = std::filesystem;
using verifier::test::Change;

void WriteBytes(const std::string& path, const std::string& bytes) {
  zdb::test::WriteWholeFile(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::string ReadBytes(const std::string& path) {
  const std::vector<uint8_t> bytes = zdb::test::ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// The files of a folder and their bytes, "name=bytes;" in name order.
std::string Files(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ignored))
    names.insert(e.path().filename().string());
  std::string files;
  for (const std::string& name : names) files += name + "=" + ReadBytes(folder + "/" + name) + ";";
  return files;
}

// The rows' pictures in the picture folder: the lamp's two, and the one
// left under RADIO, each under its own name.
void NamePictures(Rows& rows, const std::string& radio) {
  struct Picture {
    const char* item;
    int32_t number;
    std::string name;
  };
  for (const Picture& p : {Picture{"LAMP", 0, "lamp.jpg"}, Picture{"LAMP", 1, "lamp-side.jpg"},
                           Picture{"RADIO", 0, radio}})
    Change(rows, "Images",
           {{schema::images::SubjectItem, p.item}, {schema::images::Picture, p.number}},
           {{schema::images::InPictureFolder, true}, {schema::images::FolderFileName, p.name}});
}

class RestoreCrashTest : public CrashSweep {
 protected:
  void SetUp() override {
    Rows rows = RollUpRows();
    Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::OpenFlag, true}});
    NamePictures(rows, "radio.jpg");
    ChangeStart(rows);
    WriteStart(rows);
    Restart(start_);
    // The live pictures.
    fs::create_directories(start_ + "/Images");
    WriteBytes(start_ + "/Images/lamp.jpg", "the lamp");
    WriteBytes(start_ + "/Images/lamp-side.jpg", "the side, live");
    WriteBytes(start_ + "/Images/radio.jpg", "the radio");
    // The backup: the same inventory under another title, one picture
    // retaken and another the radio's, made and closed by the program, and
    // placed in the start folder with its pictures.
    Change(rows, "System", {{schema::system::Bookset, 0}},
           {{schema::system::BooksetTitle, "The Backed-Up Set"}});
    NamePictures(rows, "garage.jpg");
    WriteRowsAtOnce(made_, rows);
    Restart(made_);
    fs::create_directories(start_ + "/backup/set.images");
    fs::copy_file(schema::DatabaseFileIn(made_), start_ + "/backup/set.dbo");
    WriteBytes(start_ + "/backup/set.dfx", "");
    WriteBytes(start_ + "/backup/set.images/lamp.jpg", "the lamp");
    WriteBytes(start_ + "/backup/set.images/lamp-side.jpg", "the side, backed up");
    WriteBytes(start_ + "/backup/set.images/garage.jpg", "the garage");
  }
  virtual void ChangeStart(Rows&) {}
  std::string made_ = folder_.File("made");
};

// The reminder is due at every exit, also right after a backup, so that
// the user's exit is the same whichever write the backup ended at.
class BackupCrashTest : public RestoreCrashTest {
 protected:
  void ChangeStart(Rows& rows) override {
    Change(rows, "System", {{schema::system::Bookset, 0}},
           {{schema::system::BackupReminderDays, 0}});
  }
};

TEST_F(RestoreCrashTest, ARestoreEndedAtAnyFileWriteLeavesTheOldOrTheRestoredDatabase) {
  std::set<std::string> pictureStates;
  auto pictures = [&](const TableDump& dump) {
    const std::string files = Files(work_ + "/Images");
    pictureStates.insert(files);
    if (dump.at("System 0").find("SC0040=The Backed-Up Set;") != std::string::npos) {
      // Restored: every picture it names, as backed up (the old radio's
      // is a file no row names now).
      EXPECT_EQ(files,
                "garage.jpg=the garage;lamp-side.jpg=the side, backed up;lamp.jpg=the lamp;"
                "radio.jpg=the radio;");
    } else {
      // Not restored: every picture it names is there whole; the one the
      // backup retook may be the backup's when the end came after the
      // pictures, before the database.
      EXPECT_NE(files.find("lamp.jpg=the lamp;"), std::string::npos) << files;
      EXPECT_NE(files.find("radio.jpg=the radio;"), std::string::npos) << files;
      EXPECT_TRUE(files.find("lamp-side.jpg=the side, live;") != std::string::npos ||
                  files.find("lamp-side.jpg=the side, backed up;") != std::string::npos)
          << files;
    }
  };
  const SweepResult sweep = Sweep(
      {"restore", {"backup/set.dbo"}},
      {.Judge = TSweepJudge::BeforeOrAfterEachUnit,
       .CheckEnd =
           [this](const TableDump& dump) {
             EXPECT_NE(dump.at("System 0").find("SC0040=The Backed-Up Set;"), std::string::npos);
             // The picture the restore replaced is kept beside, with the
             // inventory it replaced.
             const std::vector<std::string> kept = KeptCopies(work_ + "/Images", kBeforeRestore);
             ASSERT_EQ(kept.size(), 1u);
             EXPECT_EQ(Files(kept[0]), "lamp-side.jpg=the side, live;");
             EXPECT_EQ(KeptCopies(schema::DatabaseFileIn(work_), kBeforeRestore).size(), 1u);
           },
       .CheckEach = pictures});
  EXPECT_GT(sweep.Runs, 3);
  EXPECT_GE(sweep.States, 2u) << "ends both before and after the copy over the database";
  EXPECT_GE(pictureStates.size(), 2u) << "ends before and after the pictures";
}

TEST_F(BackupCrashTest, ABackupEndedAtAnyFileWriteLeavesTheOlderSetOrTheNewOne) {
  // The set it replaces: the backup above, kept below the data folder and
  // put beside it afresh for each run.
  fs::rename(start_ + "/backup", start_ + "/older-set");
  const std::string olderDatabase = ReadBytes(start_ + "/older-set/set.dbo");
  const std::string olderPictures = Files(start_ + "/older-set/set.images");
  const std::string backups = work_ + "-backups";
  std::set<std::string> sets;
  auto judge = [&](const TableDump&) {
    const std::string database = ReadBytes(backups + "/set.dbo");
    const std::string pictures = Files(backups + "/set.images");
    if (database == olderDatabase) {
      EXPECT_EQ(pictures, olderPictures) << "the older set's database with the new pictures";
      sets.insert("older");
      return;
    }
    // The new set: the live inventory and its pictures, with their list.
    EXPECT_EQ(pictures,
              ".tallyo-pictures=14 322b7c3f lamp-side.jpg\n8 b108a17f lamp.jpg\n9 5607a3b1 "
              "radio.jpg\n;lamp-side.jpg=the side, live;lamp.jpg=the lamp;radio.jpg=the radio;");
    const verifier::VerifyRunResult copy = verifier::RunAllTests(backups + "/set.dbo", &clock_);
    EXPECT_TRUE(copy.Passed) << Joined(copy.Lines);
    sets.insert("new");
  };
  const SweepResult sweep =
      Sweep({"backup", {"older-set"}}, {.Judge = TSweepJudge::ByCheck,
                                        .CheckEnd = [&](const TableDump& dump) { judge(dump); },
                                        .CheckEach = judge,
                                        .Commits = 1});
  EXPECT_GT(sweep.Runs, 3);
  EXPECT_EQ(sets, (std::set<std::string>{"new", "older"}));
}

}  // namespace
}  // namespace app::test
