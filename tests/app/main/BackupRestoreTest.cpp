// Covers: app/main/BackupDialogs, app/main/BackupPictures, app/main/KeptCopies.
// The backup and the restore in the running program, in a temporary
// folder: a backup's two files and the fields it records (the chosen
// name's case kept); each refusal of either, which writes nothing; a
// failing copy at each step with its message and what is left in place; a
// damaged or foreign file chosen for a restore (cut short, a zeroed page, a
// picture that differs from its list, a database without a bookset or of
// another program), which changes nothing; and a restore that brings back
// the backed-up file, keeping the one before it under a dated name (a
// second within the same second with "-2"), the newest three. The
// pictures of the picture folder that the database names go with a backup
// into NAME.images and come back at a restore; a
// full disk on the way leaves the old backup and the live files whole; a
// restore of a backup without them lists the pictures that are missing.
// A backup is never kept in the data folder, and its folder dialog starts
// in the last backup's folder or the home folder, never in the data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "app/main/BackupDialogs.h"
#include "app/main/BackupPictures.h"
#include "app/main/KeptCopies.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/os/File.h"
#include "platform/rtl/DateTime.h"
#include "schema/DataFolder.h"
#include "schema/ImagesFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/main/ProgramFixture.h"
#include "tests/common/Screenshots.h"
#include "tests/engine/dataset/TableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/verifier/VerifierFixture.h"

namespace apptest {
namespace {

namespace fs = std::filesystem;
using app::msganswer::No;
using app::msganswer::Ok;
using app::msganswer::Yes;
using ui::testing::Click;
using ui::testing::ModalScript;

constexpr const char* kBooksetTitle = "SC0040";

// A picture row of the lamp: in the picture folder under `name`, or
// elsewhere by full path.
schema::Row PictureRow(int32_t number, const std::string& name, bool inFolder) {
  return verifier::test::Make("Images",
                              {{schema::images::Bookset, 0},
                               {schema::images::Marker, 0},
                               {schema::images::SubjectKind, "0"},
                               {schema::images::SubjectItem, "LAMP"},
                               {schema::images::Picture, number},
                               {schema::images::InPictureFolder, inFolder},
                               {schema::images::FileName, "/home/ann/Photos/" + name},
                               {schema::images::FolderFileName, inFolder ? name : std::string()}});
}

class BackupRestoreTest : public ProgramTest {
 protected:
  void SetUp() override {
    // Two pictures in the picture folder, one named twice; one elsewhere;
    // and a stored name that would climb out of the folder.
    Build({}, {PictureRow(0, "lamp.jpg", true), PictureRow(1, "lamp-side.jpg", true),
               PictureRow(2, "lamp.jpg", true), PictureRow(3, "receipt.jpg", false),
               PictureRow(4, "../secret.jpg", true)});
    WriteStateFile("window state of the live file");
    fs::create_directories(pictures_);
    WriteBytes(pictures_ + "/lamp.jpg", "the lamp");
    WriteBytes(pictures_ + "/lamp-side.jpg", "the lamp from the side");
    WriteBytes(pictures_ + "/not-named.jpg", "a file no row names");
    WriteBytes(data_ + "/secret.jpg", "not a picture");
    ASSERT_TRUE(StartAndShow());
    app::Settings.BackupDescriptionsOn = false;
    fs::create_directories(backups_);
  }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(bytes.c_str(), f);
    std::fclose(f);
  }
  // The files of a folder and their bytes, "name=bytes;" in name order.
  std::string Files(const std::string& folder) const {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ignored))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string files;
    for (const std::string& name : names) files += name + "=" + ReadFile(folder + "/" + name) + ";";
    return files;
  }

  std::string LiveFile() const { return data_ + "/dbolibrary1/zddata001.dbo"; }
  // The copies kept of the inventories restores replaced, oldest first.
  std::vector<std::string> Kept() const { return app::KeptCopies(LiveFile(), app::kBeforeRestore); }
  // The name of the copy a restore now keeps.
  std::string KeptNow() const {
    return LiveFile() + ".before-restore-" + app::KeepStamp(rtl::Now());
  }

  // The bookset title as the running program reads it, and a new one.
  std::string Title() { return Live(kBooksetTitle, 0)->AsString(); }
  void SetTitle(const std::string& title) {
    ASSERT_TRUE(app::FindBooksetRecord(0, ""));
    app::DataMod->System->Edit();
    app::DataMod->System->FieldByName(kBooksetTitle)->SetAsString(title);
    app::DataMod->System->Post();
  }

  // The title a database file holds (read from a copy in a folder of its
  // own, as the program's files lie).
  std::string TitleIn(const std::string& file) {
    const std::string folder = folder_.File("peek");
    fs::remove_all(folder);
    fs::create_directories(folder + "/dbolibrary1");
    fs::copy_file(file, folder + "/dbolibrary1/zddata001.dbo");
    tallyo::test::FixtureDatabase db(folder, tallyo::test::FixtureDatabase::Start::Existing);
    for (const schema::Row& row : db.Rows("System"))
      if (Int(row, "SC0000") == 0) return std::get<std::string>(row.Get(kBooksetTitle));
    return "";
  }

  // The backup of the File menu to `path`, descriptions off, as far as its
  // success message.
  void BackUp(const std::string& path) {
    ModalScript script;
    script.SaveFile(path);
    ExpectMsgBox(script, "Backup completed successfully.", "", Ok);
    Main()->BackupZDBClick();
    script.Verify();
  }

  // The restore of `path` up to the file dialog: the warning continued.
  static void ToTheFileDialog(ModalScript& script, const std::string& path) {
    script.Form<app::TfrmRestoreWarning>([](app::TfrmRestoreWarning& w) {
      EXPECT_EQ(w.ActiveControl(), w.cmdCancel);
      Click(w.cmdContinue);
      return ui::mrNone;
    });
    script.OpenFile(path);
  }
  // The question of a restore without descriptions, answered.
  static void AnswerRestoreQuestion(ModalScript& script, int32_t answer) {
    script.Form<app::TfrmMsgBoxDX>([answer](app::TfrmMsgBoxDX& box) {
      EXPECT_EQ(box.Line1->Caption(), "Restore from the following backup?");
      Click(answer == Yes ? box.BitBtn1 : box.BitBtn2);
      return ui::mrNone;
    });
  }

  bool TablesOpen() const {
    return app::DataMod->System->Active() && app::DataMod->Books->Active();
  }

  std::string backups_ = folder_.File("Backups");
  std::string pictures_ = data_ + "/Images";
};

TEST_F(BackupRestoreTest, ABackupCopiesBothFilesAndRecordsItself) {
  const std::string title = Title();
  app::Settings.BackupDescriptionsOn = true;
  // Typed without its extension, in capitals: the name keeps its case.
  ModalScript script;
  script.SaveFile(backups_ + "/Home Set");
  script.Form<app::TfrmConfirmRestore>([](app::TfrmConfirmRestore& d) {
    EXPECT_EQ(d.Caption(), "Backup Description");
    EXPECT_EQ(d.ActiveControl(), d.edtBackupDesc);
    d.edtBackupDesc->SetText("Before the move");
    Click(d.BitBtn1);
    return ui::mrNone;
  });
  ExpectMsgBox(script, "Backup completed successfully.", "", Ok);
  Main()->BackupZDBClick();
  script.Verify();

  const std::string backup = backups_ + "/Home Set.dbo";
  ASSERT_TRUE(fs::exists(backup));
  EXPECT_TRUE(ReadFile(backups_ + "/Home Set.dfx") == ReadFile(StateFile()));
  const app::TBackupFileInfo info = app::ReadBackupFile(backup);
  EXPECT_EQ(info.Problem, "");
  EXPECT_EQ(info.Description, "Before the move");
  EXPECT_DOUBLE_EQ(info.MadeAt, rtl::Now());
  EXPECT_EQ(TitleIn(backup), title);
  // The live file: the folder as chosen, one start since the backup; the
  // tables and the windows back.
  EXPECT_TRUE(TablesOpen());
  EXPECT_EQ(Live("SC1080", 0)->AsString(), backups_);
  EXPECT_EQ(Live("SC1070", 0)->AsString(), "Before the move");
  EXPECT_EQ(Live("SC0260")->AsInteger(), 1);
  EXPECT_NE(Main()->FindChild("Item Books"), nullptr);
  EXPECT_EQ(fs::current_path(), fs::path(data_));

  // A second backup over the first offers its description for editing.
  SetTitle("Second");
  script.SaveFile(backup);
  ExpectMsgBox(script, "Backup already exists. Do you want to replace it?", "", Yes);
  script.Form<app::TfrmConfirmRestore>([](app::TfrmConfirmRestore& d) {
    EXPECT_EQ(d.edtBackupDesc->Text(), "Before the move");
    d.edtBackupDesc->SetText("After the move");
    Click(d.BitBtn1);
    return ui::mrNone;
  });
  ExpectMsgBox(script, "Backup completed successfully.", "", Ok);
  Main()->BackupZDBClick();
  script.Verify();
  EXPECT_EQ(app::ReadBackupFile(backup).Description, "After the move");
  EXPECT_EQ(TitleIn(backup), "Second");
}

TEST_F(BackupRestoreTest, ARefusedBackupWritesNothing) {
  const std::string existing = backups_ + "/old.dbo";
  {
    FILE* f = std::fopen(existing.c_str(), "wb");
    std::fputs("an older backup", f);
    std::fclose(f);
  }
  struct Case {
    const char* what;
    std::function<void(ModalScript&)> user;
    bool descriptions = false;
    bool editorAdding = false;
  };
  const Case cases[] = {
      {"the item editor adds an item",
       [](ModalScript& s) {
         ExpectMsgBox(s, "Please close the ITEM DETAIL Window before running your backup.", "", Ok);
       },
       false, true},
      {"the file dialog cancelled",
       [](ModalScript& s) {
         s.CancelFile();
         ExpectMsgBox(s, "Backup was not run.", "", Ok);
       }},
      {"another extension",
       [this](ModalScript& s) {
         s.SaveFile(backups_ + "/set.zip");
         ExpectMsgBox(s, "Extension must be DBO for backup file.", "", Ok);
         ExpectMsgBox(s, "Backup did NOT run.", "", Ok);
       }},
      {"the live database",
       [this](ModalScript& s) {
         s.SaveFile(data_ + "/dbolibrary1/../dbolibrary1/zddata001.dbo");
         ExpectMsgBox(s, "A backup cannot be written over the database in use.",
                      "Backup did NOT run.", Ok);
       }},
      {"the data folder",
       [this](ModalScript& s) {
         s.SaveFile(data_ + "/set.dbo");
         ExpectMsgBox(s, "A backup cannot be kept in the data folder it protects.",
                      "Backup did NOT run.", Ok);
       }},
      {"the picture folder, in the data folder",
       [this](ModalScript& s) {
         s.SaveFile(pictures_ + "/set.dbo");
         ExpectMsgBox(s, "A backup cannot be kept in the data folder it protects.",
                      "Backup did NOT run.", Ok);
       }},
      {"an existing backup not replaced",
       [existing](ModalScript& s) {
         s.SaveFile(existing);
         ExpectMsgBox(s, "Backup already exists. Do you want to replace it?", "", No);
         ExpectMsgBox(s, "Backup did NOT run.", "", Ok);
       }},
      {"the description of a new backup cancelled",
       [this](ModalScript& s) {
         s.SaveFile(backups_ + "/new.dbo");
         s.Form<app::TfrmConfirmRestore>(ui::mrCancel);
         ExpectMsgBox(s, "Backup NOT run.", "", Ok);
       },
       true},
  };
  const std::string liveBefore = ReadFile(LiveFile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::Settings.BackupDescriptionsOn = c.descriptions;
    app::ItemEditorShown.ItemEditorOpen = c.editorAdding;
    app::ItemEditorShown.ItemEditorMode =
        c.editorAdding ? app::TEditorMode::Add : app::TEditorMode::Closed;
    int posts = 0;
    app::DataMod->System->AfterPost = [&](db::TDataSet*) { ++posts; };
    ModalScript script;
    c.user(script);
    Main()->BackupZDBClick();
    script.Verify();
    EXPECT_EQ(posts, 0);
    app::DataMod->System->AfterPost = {};
    EXPECT_EQ(ReadFile(existing), "an older backup");
    EXPECT_FALSE(fs::exists(backups_ + "/new.dbo"));
    EXPECT_FALSE(fs::exists(backups_ + "/set.zip"));
    EXPECT_FALSE(fs::exists(data_ + "/set.dbo"));
    EXPECT_FALSE(fs::exists(pictures_ + "/set.dbo"));
    EXPECT_TRUE(TablesOpen());
  }
  app::ItemEditorShown.ItemEditorOpen = false;
  app::ItemEditorShown.ItemEditorMode = app::TEditorMode::Closed;
  EXPECT_TRUE(ReadFile(LiveFile()) == liveBefore) << "the live file changed";
}

TEST_F(BackupRestoreTest, AFailedBackupCopySaysWhyAndKeepsTheLastBackupsRecord) {
  BackUp(backups_ + "/first.dbo");
  const double firstAt = Live("SC1060", 0)->AsDateTime();
  clock_.SetNow(rtl::Now() + 1.0);
  // The copy's work file cannot be made beside the target.
  fs::create_directories(backups_ + "/second.dbo.part");
  ModalScript script;
  script.SaveFile(backups_ + "/second.dbo");
  script.Message("ERROR! BACKUP HAS FAILED!!!\n\nIs a directory.", ui::mrOk);
  Main()->BackupZDBClick();
  script.Verify();
  EXPECT_FALSE(fs::exists(backups_ + "/second.dbo"));
  EXPECT_DOUBLE_EQ(Live("SC1060", 0)->AsDateTime(), firstAt);
  EXPECT_EQ(Live("SC1080", 0)->AsString(), backups_);
  EXPECT_TRUE(TablesOpen());
  EXPECT_NE(Main()->FindChild("Item Books"), nullptr);
}

TEST_F(BackupRestoreTest, ARestoreBringsBackTheBackupAndKeepsTheFileBeforeIt) {
  const std::string title = Title();
  app::Settings.BackupDescriptionsOn = true;
  const std::string backup = backups_ + "/Set.dbo";
  {
    ModalScript script;
    script.SaveFile(backup);
    script.Form<app::TfrmConfirmRestore>([](app::TfrmConfirmRestore& d) {
      d.edtBackupDesc->SetText("Spring");
      Click(d.BitBtn1);
      return ui::mrNone;
    });
    ExpectMsgBox(script, "Backup completed successfully.", "", Ok);
    Main()->BackupZDBClick();
    script.Verify();
  }
  SetTitle("Changed after the backup");
  clock_.SetNow(rtl::Now() + 2.0);

  ModalScript script;
  ToTheFileDialog(script, backup);
  script.Form<app::TfrmConfirmRestore>([&](app::TfrmConfirmRestore& d) {
    EXPECT_EQ(d.Caption(), "Confirm Restore?");
    EXPECT_EQ(d.edtBackupDesc->Text(), "Spring");
    EXPECT_EQ(d.lblDateTime->Caption(), "Backup from Jun 14, 2025 - 10:30 AM");
    EXPECT_EQ(d.lblSource->Caption(),
              backup.size() >= 65 ? app::ShortenPathForDisplay(backup, 58, "...") : backup);
    EXPECT_EQ(d.ActiveControl(), d.BitBtn2);
    Click(d.BitBtn1);
    return ui::mrNone;
  });
  ExpectMsgBox(script, "Backup restored successfully.", apptest::KeptInventoryLine(), Ok);
  Main()->RestoreZDBClick();
  script.Verify();

  EXPECT_TRUE(TablesOpen());
  EXPECT_EQ(Title(), title);
  EXPECT_DOUBLE_EQ(Live("SC0170", 0)->AsDateTime(), rtl::Now());
  EXPECT_TRUE(ReadFile(StateFile()) == ReadFile(backups_ + "/Set.dfx"));
  EXPECT_EQ(Kept(), std::vector<std::string>{KeptNow()});
  EXPECT_EQ(TitleIn(KeptNow()), "Changed after the backup");
  EXPECT_EQ(fs::current_path(), fs::path(data_));
  EXPECT_NE(Main()->FindChild("Item Books"), nullptr);
}

TEST_F(BackupRestoreTest, ARefusedRestoreOrAFileThatIsNoBackupChangesNothing) {
  BackUp(backups_ + "/good.dbo");
  auto copyOfBackup = [this](const std::string& name) {
    const std::string path = backups_ + "/" + name;
    fs::copy_file(backups_ + "/good.dbo", path, fs::copy_options::overwrite_existing);
    return path;
  };
  const std::string damaged = copyOfBackup("damaged.dbo");
  zdb::test::PatchFile(damaged, 0, std::vector<uint8_t>(64, 'X'));
  const std::string cut = copyOfBackup("cut.dbo");
  fs::resize_file(cut, fs::file_size(cut) / 3);
  // A database of this program without a bookset, and one of another
  // program on the same engine.
  const std::string empty = backups_ + "/empty.dbo";
  {
    zdb::test::TempFolder made;
    verifier::test::Rows rows = verifier::test::ConsistentRows();
    std::erase_if(rows, [](const schema::Row& r) { return &r.Table() == &schema::kSystemTable; });
    verifier::test::WriteRows(made.Path(), rows);
    fs::copy_file(schema::DatabaseFileIn(made.Path()), empty);
  }
  const std::string other = backups_ + "/other.dbo";
  {
    zdb::test::TableDatabase notes(false);
    notes.CreateTable("Notes", {{"Id", zdb::dtInteger}}, {});
    const std::string made = notes.Database()->DatabaseFileName();
    notes.Database()->SetConnected(false);
    fs::copy_file(made, other);
  }
  const std::string text = backups_ + "/notes.dbo";
  {
    FILE* f = std::fopen(text.c_str(), "wb");
    std::fputs("shopping list: milk, eggs", f);
    std::fclose(f);
  }
  SetTitle("The live file");
  struct Case {
    const char* what;
    std::function<void(ModalScript&)> user;
    bool descriptions = false;
  };
  const Case cases[] = {
      {"the warning cancelled",
       [](ModalScript& s) {
         s.Form<app::TfrmRestoreWarning>(ui::mrCancel);
         ExpectMsgBox(s, "Backup was NOT restored.", "", Ok);
       }},
      {"the file dialog cancelled",
       [](ModalScript& s) {
         s.Form<app::TfrmRestoreWarning>(ui::mrOk);
         s.CancelFile();
         ExpectMsgBox(s, "Backup was NOT restored.", "", Ok);
       }},
      {"another extension",
       [this](ModalScript& s) {
         ToTheFileDialog(s, backups_ + "/good.dfx");
         ExpectMsgBox(s, "File extension invalid - DBO file extension required.",
                      "Backup was NOT restored.", Ok);
       }},
      {"the live file",
       [this](ModalScript& s) {
         ToTheFileDialog(s, LiveFile());
         ExpectMsgBox(s, "The database in use cannot be restored over itself.",
                      "Backup was NOT restored.", Ok);
       }},
      {"the question answered No",
       [this](ModalScript& s) {
         ToTheFileDialog(s, backups_ + "/good.dbo");
         AnswerRestoreQuestion(s, No);
         ExpectMsgBox(s, "Backup was NOT restored.", "", Ok);
       }},
      {"the confirmation answered No",
       [this](ModalScript& s) {
         ToTheFileDialog(s, backups_ + "/good.dbo");
         s.Form<app::TfrmConfirmRestore>(ui::mrNo);
         ExpectMsgBox(s, "Backup was NOT restored.", "", Ok);
       },
       true},
      {"a damaged file",
       [damaged](ModalScript& s) {
         ToTheFileDialog(s, damaged);
         ExpectMsgBox(s, "The backup file is damaged or cannot be read.",
                      "Backup was NOT restored.", Ok);
       }},
      {"a file cut short, with descriptions",
       [cut](ModalScript& s) {
         ToTheFileDialog(s, cut);
         ExpectMsgBox(s, "The backup file is damaged or cannot be read.",
                      "Backup was NOT restored.", Ok);
       },
       true},
      {"a database without a bookset",
       [empty](ModalScript& s) {
         ToTheFileDialog(s, empty);
         ExpectMsgBox(s, "The backup file holds no bookset.", "Backup was NOT restored.", Ok);
       }},
      {"a database of another program",
       [other](ModalScript& s) {
         ToTheFileDialog(s, other);
         ExpectMsgBox(s, "The file is not a Tallyo database.", "Backup was NOT restored.", Ok);
       }},
      {"a file of another program",
       [text](ModalScript& s) {
         ToTheFileDialog(s, text);
         ExpectMsgBox(s, "The backup file is damaged or cannot be read.",
                      "Backup was NOT restored.", Ok);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app::Settings.BackupDescriptionsOn = c.descriptions;
    ModalScript script;
    c.user(script);
    Main()->RestoreZDBClick();
    script.Verify();
    EXPECT_TRUE(TablesOpen());
    EXPECT_EQ(Title(), "The live file");
    EXPECT_EQ(Kept(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(data_ + "/dbolibrary1/zddata001.dbo.check"));
  }
  // Nor while the item editor is open, in any mode.
  app::ItemEditorShown.ItemEditorOpen = true;
  app::ItemEditorShown.ItemEditorMode = app::TEditorMode::View;
  ModalScript script;
  ExpectMsgBox(script, "Restore of a backup set is not allowed while the ITEM DETAIL",
               "window is open. Please close the ITEM DETAIL WINDOW first.", Ok);
  Main()->RestoreZDBClick();
  script.Verify();
  app::ItemEditorShown.ItemEditorOpen = false;
  app::ItemEditorShown.ItemEditorMode = app::TEditorMode::Closed;
}

// A backup damaged after it was made is read as a whole before anything
// live changes: refused with what is wrong, the live inventory and its
// pictures exactly as they were, nothing kept and no check copy left.
TEST_F(BackupRestoreTest, ADamagedBackupIsRefusedAndTheLiveInventoryStaysAsItWas) {
  const std::string good = backups_ + "/good.dbo";
  BackUp(good);
  SetTitle("The live file");
  struct Case {
    const char* what;
    std::function<void(const std::string& backup)> damage;
    const char* reason;  // the start of the first line
  };
  const Case cases[] = {
      // Its table list is past the cut: the file does not open.
      {"cut short by a tenth",
       [](const std::string& b) { fs::resize_file(b, fs::file_size(b) / 10 * 9); },
       "The backup file is damaged or cannot be read."},
      {"a zeroed page",
       [](const std::string& b) {
         const size_t page = 4096;
         zdb::test::PatchFile(b, fs::file_size(b) / 2 / page * page, std::vector<uint8_t>(page, 0));
       },
       "The backup is damaged: its table "},
      {"a picture cut short",
       [this](const std::string& b) {
         fs::resize_file(app::BackupPictureFolder(b) + "/lamp.jpg", 3);
       },
       "The backup is damaged: 1 picture differs from its list (lamp.jpg)."},
      {"a picture of the same size with a byte changed",
       [this](const std::string& b) {
         zdb::test::PatchFile(app::BackupPictureFolder(b) + "/lamp.jpg", 4, {'X'});
       },
       "The backup is damaged: 1 picture differs from its list (lamp.jpg)."},
      {"a picture gone",
       [this](const std::string& b) { fs::remove(app::BackupPictureFolder(b) + "/lamp-side.jpg"); },
       "The backup is damaged: 1 picture differs from its list (lamp-side.jpg)."},
  };
  const std::string liveBefore = ReadFile(LiveFile());
  const std::string picturesBefore = Files(pictures_);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string backup = backups_ + "/damaged" + std::to_string(++n) + ".dbo";
    fs::copy_file(good, backup);
    fs::copy(app::BackupPictureFolder(good), app::BackupPictureFolder(backup));
    c.damage(backup);
    std::string shown;
    ModalScript script;
    ToTheFileDialog(script, backup);
    script.Form<app::TfrmMsgBoxDX>([&](app::TfrmMsgBoxDX& box) {
      shown = box.Line1->Caption();
      EXPECT_EQ(box.Line2->Caption(), "Backup was NOT restored.");
      if (n == 2) tallyo::test::Screenshot(&box, "restore_refused_page");
      if (n == 3) tallyo::test::Screenshot(&box, "restore_refused_picture");
      Click(box.BitBtn1);
      return ui::mrNone;
    });
    Main()->RestoreZDBClick();
    script.Verify();
    EXPECT_EQ(shown.rfind(c.reason, 0), 0u) << shown;
    EXPECT_TRUE(TablesOpen());
    EXPECT_EQ(Title(), "The live file");
    EXPECT_TRUE(ReadFile(LiveFile()) == liveBefore) << "the live file changed";
    EXPECT_EQ(Files(pictures_), picturesBefore);
    EXPECT_EQ(Kept(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(data_ + "/dbolibrary1/zddata001.dbo.check"));
    EXPECT_NE(Main()->FindChild("Item Books"), nullptr);
  }
}

// Every restore keeps the inventory it replaced under a name of its own,
// named in its success box; the newest three stay, with the pictures each
// replaced.
TEST_F(BackupRestoreTest, EachRestoreKeepsTheInventoryItReplacedAndTheNewestThreeStay) {
  const std::string backup = backups_ + "/set.dbo";
  BackUp(backup);
  // The work file of a copy a kill cut short is no kept copy.
  const std::string leftover = LiveFile() + ".before-restore-20250101-000000.part";
  WriteBytes(leftover, "half a copy");
  std::vector<std::string> kept;
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    clock_.SetNow(rtl::Now() + 1.0 / 24);
    SetTitle("Live " + std::to_string(i));
    // The live picture the backup's replaces, changed before each restore.
    WriteBytes(pictures_ + "/lamp.jpg", "the lamp, live " + std::to_string(i));
    ModalScript script;
    ToTheFileDialog(script, backup);
    AnswerRestoreQuestion(script, Yes);
    if (i == 1) {
      script.Form<app::TfrmMsgBoxDX>([](app::TfrmMsgBoxDX& box) {
        EXPECT_EQ(box.Line2->Caption(), apptest::KeptInventoryLine());
        tallyo::test::Screenshot(&box, "restore_success_kept");
        Click(box.BitBtn1);
        return ui::mrNone;
      });
    } else {
      ExpectMsgBox(script, "Backup restored successfully.", apptest::KeptInventoryLine(), Ok);
    }
    Main()->RestoreZDBClick();
    script.Verify();
    kept.push_back(KeptNow());
    if (kept.size() > 3) kept.erase(kept.begin());
    EXPECT_EQ(Kept(), kept);
    EXPECT_EQ(TitleIn(KeptNow()), "Live " + std::to_string(i));
    EXPECT_EQ(Files(data_ + "/Images.before-restore-" + app::KeepStamp(rtl::Now())),
              "lamp.jpg=the lamp, live " + std::to_string(i) + ";");
  }
  // The pictures of the two inventories no longer kept are gone with them.
  EXPECT_EQ(app::KeptCopies(pictures_, app::kBeforeRestore).size(), 3u);
  EXPECT_EQ(Title(), "Household Inventory");

  // Two more within the same second: each gets the first free "-N", and
  // they sort after the copy of that second without one.
  for (int i = 2; i <= 3; ++i) {
    SCOPED_TRACE("again within the second, " + std::to_string(i));
    SetTitle("Live again " + std::to_string(i));
    ModalScript script;
    ToTheFileDialog(script, backup);
    AnswerRestoreQuestion(script, Yes);
    ExpectMsgBox(script, "Backup restored successfully.",
                 apptest::KeptInventoryLine("-" + std::to_string(i)), Ok);
    Main()->RestoreZDBClick();
    script.Verify();
    EXPECT_EQ(TitleIn(KeptNow() + "-" + std::to_string(i)), "Live again " + std::to_string(i));
  }
  EXPECT_EQ(Kept(), (std::vector<std::string>{KeptNow(), KeptNow() + "-2", KeptNow() + "-3"}));
  EXPECT_EQ(ReadFile(leftover), "half a copy");
}

TEST_F(BackupRestoreTest, AFailedCopyAtEachStepSaysWhichAndLeavesAWholeDatabase) {
  BackUp(backups_ + "/set.dbo");
  struct Case {
    const char* what;
    std::string blocked;  // the work file of the step's copy
    std::vector<std::pair<std::string, std::string>> messages;
    bool restored;
  };
  const std::string folder = data_ + "/dbolibrary1/";
  const Case cases[] = {
      {"[1] the copy kept of the database",
       KeptNow() + ".part",
       {{"ERROR: RESTORE HAS FAILED [1]!!!", "Is a directory."}, {"Backup was NOT restored.", ""}},
       false},
      {"[2] the window state's safety copy",
       folder + "wsxqctrl.bak.part",
       {{"ERROR: RESTORE HAS FAILED [2]!", "Is a directory."}, {"Backup was NOT restored.", ""}},
       false},
      {"[3] the backup over the database",
       folder + "zddata001.dbo.part",
       {{"ERROR: RESTORE OF BACKUP HAS FAILED [3]!", "Is a directory."},
        {"ERROR: RESTORE FAILED! Database rolled back to its original state.", ""},
        {"Backup was NOT restored.", ""}},
       false},
      // The database is restored; only the open windows are not.
      {"[4] the backup's window state",
       folder + "wsxqctrl.dfx.part",
       {{"ERROR: RESTORE OF BACKUP DFX HAS FAILED [4]!", "Is a directory."},
        {"Backup restored successfully.",
         "The open windows of the backup were not restored. " + apptest::KeptInventoryLine()}},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTitle("Live");
    // A live picture the backup's replaces: back in place when the restore
    // fails after the pictures went in.
    WriteBytes(pictures_ + "/lamp.jpg", "the lamp, live");
    fs::create_directory(c.blocked);
    ModalScript script;
    ToTheFileDialog(script, backups_ + "/set.dbo");
    AnswerRestoreQuestion(script, Yes);
    for (const auto& [line1, line2] : c.messages) ExpectMsgBox(script, line1, line2, Ok);
    Main()->RestoreZDBClick();
    script.Verify();
    fs::remove(c.blocked);
    EXPECT_TRUE(TablesOpen());
    EXPECT_EQ(Title(), c.restored ? "Household Inventory" : "Live");
    EXPECT_EQ(ReadFile(pictures_ + "/lamp.jpg"), c.restored ? "the lamp" : "the lamp, live");
    EXPECT_EQ(ReadFile(pictures_ + "/lamp-side.jpg"), "the lamp from the side");
    // Only a restore that took place keeps what it replaced.
    EXPECT_EQ(Kept().size(), c.restored ? 1u : 0u);
    EXPECT_NE(Main()->FindChild("Item Books"), nullptr);
  }
}

TEST_F(BackupRestoreTest, TheBackupCarriesThePicturesItsDatabaseNamesAndTheRestoreBringsThemBack) {
  const std::string backup = backups_ + "/set.dbo";
  BackUp(backup);
  // The two the rows name in the picture folder, and nothing else, with
  // their list: size, check sum and name of each.
  const std::string named = "lamp-side.jpg=the lamp from the side;lamp.jpg=the lamp;";
  EXPECT_EQ(Files(backups_ + "/set.images"),
            ".tallyo-pictures=22 2fc98268 lamp-side.jpg\n8 b108a17f lamp.jpg\n;" + named);
  EXPECT_FALSE(fs::exists(backups_ + "/set.images.part"));

  // The live pictures changed since: one lost, one replaced, one added.
  fs::remove(pictures_ + "/lamp.jpg");
  WriteBytes(pictures_ + "/lamp-side.jpg", "another side");
  WriteBytes(pictures_ + "/new.jpg", "a new picture");
  ModalScript script;
  ToTheFileDialog(script, backup);
  AnswerRestoreQuestion(script, Yes);
  // And no list of missing ones.
  ExpectMsgBox(script, "Backup restored successfully.", apptest::KeptInventoryLine(), Ok);
  Main()->RestoreZDBClick();
  script.Verify();
  EXPECT_EQ(Files(pictures_), named + "new.jpg=a new picture;not-named.jpg=a file no row names;");
  // The picture it replaced is kept beside, with the inventory it replaced.
  EXPECT_EQ(Files(data_ + "/Images.before-restore-" + app::KeepStamp(rtl::Now())),
            "lamp-side.jpg=another side;");
  EXPECT_FALSE(fs::exists(data_ + "/Images.part"));
  EXPECT_TRUE(TablesOpen());

  // A picture the database no longer names leaves the backup made again.
  zdb::TZDBTable& images = *app::DataMod->Images;
  images.SetIndexName(schema::images::PrimaryIndex);
  ASSERT_TRUE(images.LocateKey({0, 0, "0", 0, 0, "LAMP", 1}));
  images.Delete();
  script.SaveFile(backup);
  ExpectMsgBox(script, "Backup already exists. Do you want to replace it?", "", Yes);
  ExpectMsgBox(script, "Backup completed successfully.", "", Ok);
  Main()->BackupZDBClick();
  script.Verify();
  EXPECT_EQ(Files(backups_ + "/set.images"),
            ".tallyo-pictures=8 b108a17f lamp.jpg\n;lamp.jpg=the lamp;");
}

// The disk full before anything is copied: the window-state file's copy
// the backup makes first says so, and the pictures, written first of what it
// copies, fail next; the restore cannot write the copy it checks, and
// stops before it touches anything.
TEST_F(BackupRestoreTest, AFullDiskDuringThePicturesLeavesTheOldBackupAndTheLiveFilesWhole) {
  const std::string backup = backups_ + "/set.dbo";
  BackUp(backup);
  const std::string oldBackup = ReadFile(backup);
  const std::string oldPictures = Files(backups_ + "/set.images");
  const double firstAt = Live("SC1060", 0)->AsDateTime();
  SetTitle("After the backup");
  WriteBytes(pictures_ + "/lamp.jpg", "the lamp, retaken");
  const std::string livePictures = Files(pictures_);
  clock_.SetNow(rtl::Now() + 1.0);
  {
    SCOPED_TRACE("the backup");
    ModalScript script;
    script.SaveFile(backup);
    ExpectMsgBox(script, "Backup already exists. Do you want to replace it?", "", Yes);
    ExpectMsgBox(script, "ERROR: Copy of Active Forms file FAILED [101]",
                 "The disk is full: there is no room in " + app::StartUp.DataFolder +
                     ". Only the list of open windows was not saved.",
                 Ok);
    script.Message("ERROR! BACKUP HAS FAILED!!!\n\nNo space left on device.", ui::mrOk);
    os::TFileFaults::FillDisk(0);
    Main()->BackupZDBClick();
    os::TFileFaults::Reset();
    script.Verify();
    EXPECT_TRUE(ReadFile(backup) == oldBackup) << "the old backup's database changed";
    EXPECT_EQ(Files(backups_ + "/set.images"), oldPictures);
    EXPECT_FALSE(fs::exists(backups_ + "/set.images.part"));
    EXPECT_DOUBLE_EQ(Live("SC1060", 0)->AsDateTime(), firstAt);
  }
  {
    SCOPED_TRACE("the restore");
    ModalScript script;
    ToTheFileDialog(script, backup);
    // The copy the verifier checks is the first thing it writes: nothing
    // else is touched.
    ExpectMsgBox(script,
                 "The backup could not be checked: its copy in " + data_ +
                     "/dbolibrary1 could not be written (No space left on device).",
                 "Backup was NOT restored.", Ok);
    os::TFileFaults::FillDisk(0);
    Main()->RestoreZDBClick();
    os::TFileFaults::Reset();
    script.Verify();
    EXPECT_EQ(Title(), "After the backup");
    EXPECT_EQ(Files(pictures_), livePictures);
    EXPECT_FALSE(fs::exists(data_ + "/Images.part"));
  }
  EXPECT_TRUE(TablesOpen());
  EXPECT_NE(Main()->FindChild("Item Books"), nullptr);
}

TEST_F(BackupRestoreTest, ARestoreOfABackupWithoutItsPicturesListsThePicturesMissing) {
  const std::string backup = backups_ + "/old.dbo";
  BackUp(backup);
  // As a backup made before backups kept the pictures, on a new disk.
  fs::remove_all(backups_ + "/old.images");
  fs::remove_all(pictures_);
  ModalScript script;
  ToTheFileDialog(script, backup);
  AnswerRestoreQuestion(script, Yes);
  ExpectMsgBox(script, "Backup restored successfully.", apptest::KeptInventoryLine(), Ok);
  script.Form<app::TfrmMissingPictures>([this](app::TfrmMissingPictures& box) {
    EXPECT_EQ(box.lblCount->Caption(),
              "The restored database names 2 pictures that are not in the picture folder:");
    std::string listed;
    for (int i = 0; i < box.lstPictures->Items()->Count(); ++i)
      listed += (*box.lstPictures->Items())[i] + ";";
    EXPECT_EQ(listed, "lamp-side.jpg;lamp.jpg;");
    EXPECT_EQ(box.lblWhere->Caption(), app::StartUp.PictureFolder);
    EXPECT_EQ(box.ActiveControl(), box.cmdOkay);
    // F1 tells what to do about them.
    EXPECT_EQ(box.HelpContext(), 194);
    tallyo::test::Screenshot(&box, "restore_missing_pictures");
    return ui::mrOk;
  });
  Main()->RestoreZDBClick();
  script.Verify();
  EXPECT_TRUE(TablesOpen());
  // One found again: the list names the other alone.
  fs::create_directories(pictures_);
  WriteBytes(pictures_ + "/lamp.jpg", "the lamp");
  ToTheFileDialog(script, backup);
  AnswerRestoreQuestion(script, Yes);
  ExpectMsgBox(script, "Backup restored successfully.", apptest::KeptInventoryLine("-2"), Ok);
  script.Form<app::TfrmMissingPictures>([](app::TfrmMissingPictures& box) {
    EXPECT_EQ(box.lblCount->Caption(),
              "The restored database names 1 picture that is not in the picture folder:");
    EXPECT_EQ(box.lstPictures->Items()->Count(), 1);
    return ui::mrOk;
  });
  Main()->RestoreZDBClick();
  script.Verify();
  // A backup made now carries the picture there is, and lists it alone.
  script.SaveFile(backups_ + "/after.dbo");
  ExpectMsgBox(script, "Backup completed successfully.", "", Ok);
  Main()->BackupZDBClick();
  script.Verify();
  EXPECT_EQ(Files(backups_ + "/after.images"),
            ".tallyo-pictures=8 b108a17f lamp.jpg\n;lamp.jpg=the lamp;");
}

TEST_F(BackupRestoreTest, TheFolderDialogStartsInTheLastBackupsFolderElseTheHomeNeverTheData) {
  const std::string home = folder_.File("home");
  fs::create_directories(home);
  const char* before = std::getenv("HOME");
  const std::string saved = before ? before : "";
  setenv("HOME", home.c_str(), 1);
  auto setLast = [](const std::string& folder) {
    app::DataMod->System->SetIndexName(schema::system::PrimaryIndex);
    app::DataMod->System->First();
    app::DataMod->System->Edit();
    app::DataMod->System->FieldByName("SC1080")->SetAsString(folder);
    app::DataMod->System->Post();
  };
  struct Case {
    const char* what;
    std::string last;      // SC1080 before
    std::string home;      // $HOME
    std::string startsIn;  // where the dialog starts
  };
  const std::string gone = folder_.File("gone");
  const std::string parent = fs::weakly_canonical(data_).parent_path().string();
  const Case cases[] = {
      {"no backup yet", "", home, home},
      {"the last backup's folder", backups_, home, backups_},
      {"the last backup's folder gone", gone, home, home},
      {"the last folder in the data folder", data_ + "/Images", home, home},
      {"the home in the data folder", "", data_, parent},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setLast(c.last);
    setenv("HOME", c.home.c_str(), 1);
    ModalScript script;
    script.SaveFileFrom(c.startsIn, backups_ + "/set" + std::to_string(++n) + ".dbo");
    ExpectMsgBox(script, "Backup completed successfully.", "", Ok);
    Main()->BackupZDBClick();
    script.Verify();
  }
  if (before)
    setenv("HOME", saved.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(BackupRestoreTest, Screenshots) {
  BackUp(backups_ + "/set.dbo");
  std::unique_ptr<app::TfrmRestoreWarning> warning(ui::Create<app::TfrmRestoreWarning>(nullptr));
  tallyo::test::Screenshot(warning.get(), "restore_warning");
  for (bool restore : {true, false}) {
    std::unique_ptr<app::TfrmConfirmRestore> confirm(ui::Create<app::TfrmConfirmRestore>(nullptr));
    confirm->RestoreMode = restore;
    confirm->BackupFileName = backups_ + "/set.dbo";
    confirm->BackupFileOnDisk = confirm->BackupFileName;
    tallyo::test::Screenshot(confirm.get(), restore ? "restore_confirm" : "backup_description");
  }
}

}  // namespace
}  // namespace apptest
