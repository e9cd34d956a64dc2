// The backup and the restore of the File menu (and the backup at the
// exit's reminder).
//
// Every file copy goes through os::CopyFileOver: the copy is written beside
// its target, synced and renamed over it, so that no step leaves a
// half-written database, window-state file, safety copy or backup, and a
// copy never goes onto its own source. A restore first reads the chosen
// file as a whole (ReadBackupFile, then the verifier's CheckInventoryFile:
// every page of its tables and Run All) and its pictures against their
// list: a damaged or foreign backup is refused and changes nothing. The
// inventory a restore replaces is kept beside the live file under a dated
// name (KeptCopies.h), the newest three of them. The names the user chose
// keep their case.
//
// The pictures of the picture folder go with the database (BackupPictures.h):
// a backup writes them into NAME.images before its database file, a
// restore puts them in place before the database file, and takes them
// back with it when the restored file fails. A backup is never kept in the
// data folder it protects, nor does its folder dialog start there.
//
// The backup fields SC1060, SC1070 and SC1080 live on the first System
// row (the control row), which the restore confirmation of a backup file
// reads too; SC0260 on the bookset's row.
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/BackupDialogs.h"
#include "app/main/BackupPictures.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/JobPort.h"
#include "app/main/KeptCopies.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/WindowState.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/os/File.h"
#include "platform/os/FileCopy.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "schema/DataFolder.h"
#include "schema/ImagesFields.h"
#include "schema/SystemFields.h"
#include "verifier/FileCheck.h"

namespace app {

using namespace ui;

namespace {

namespace fs = std::filesystem;
namespace system = schema::system;

constexpr const char* kBackupFilter = "Tallyo Data Objects|*.dbo|All Files (*.*)|*.*";

// The live files and their safety copies, as the file system names them.
std::string LiveDatabase() {
  return StartUp.StartFolder + "/" + std::string(schema::kDatabasePath);
}
std::string LiveWindowState() {
  return StartUp.DataFolder + "/" + kWindowStateFile;
}
// Where a restore copies the chosen backup to run the verifier on it.
std::string RestoreCheckCopy() {
  return StartUp.DataFolder + "/zddata001.dbo.check";
}
std::string WindowStateSafetyCopy() {
  return StartUp.DataFolder + "/wsxqctrl.bak";
}

std::string OnDisk(const AnsiString& path) {
  return rtl::Cp1252ToUtf8(path);
}

// The folder part of a chosen path, without its final separator.
AnsiString FolderOf(const AnsiString& path) {
  const size_t slash = path.find_last_of('/');
  return slash == AnsiString::npos ? AnsiString() : path.substr(0, slash);
}

// The extension of the file name of `path` ("" for none), with its dot.
AnsiString ExtensionOf(const AnsiString& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == AnsiString::npos || (slash != AnsiString::npos && dot < slash)) return {};
  return path.substr(dot);
}

// A path ending in ".dbo" (any case) with ".dfx" instead.
AnsiString WithWindowStateExtension(AnsiString path) {
  if (path.size() >= 4) path.resize(path.size() - 4);
  path.append(".dfx");
  return path;
}

class TCursorShape {
 public:
  static void Busy() { Screen->SetCursor(crHourGlass); }
  static void Normal() { Screen->SetCursor(StartUp.NormalCursor); }
};

// The first System row (the file's control row), positioned.
zdb::TZDBTable& FirstSystemRow() {
  zdb::TZDBTable& system = *DataMod->System;
  system.SetIndexName(schema::system::PrimaryIndex);
  system.First();
  return system;
}

// Where the backup's folder dialog starts: the last backup's folder while
// it is there outside the data folder, else the home folder (the data
// folder's parent when the home lies in the data folder).
AnsiString BackupStartFolder() {
  const AnsiString last = rowfields::Text(FirstSystemRow(), system::BackupFolder);
  if (!last.empty() && os::FileExists(OnDisk(last)) &&
      !os::PathInside(StartUp.StartFolder, OnDisk(last)))
    return last;
  std::string home = os::HomeFolder();
  if (home.empty() || os::PathInside(StartUp.StartFolder, home)) {
    std::error_code ignored;
    home = fs::weakly_canonical(StartUp.StartFolder, ignored).parent_path().string();
  }
  return rtl::Utf8ToCp1252(home);
}

bool IsFolder(const std::string& path) {
  std::error_code ignored;
  return fs::is_directory(fs::symlink_status(path, ignored));
}

// The pictures the restored database names that are not in the picture
// folder, counted and listed for the user.
void ShowMissingPictures(TComponent* owner) {
  TDataMod::OpenOnFirstUse(*DataMod->Images, schema::images::PrimaryIndex);
  const std::vector<std::string> missing =
      MissingPictures(PicturesNamed(*DataMod->Images), StartUp.PictureFolder);
  if (missing.empty()) return;
  std::unique_ptr<TfrmMissingPictures> box(Create<TfrmMissingPictures>(owner));
  box->ShowPictures(missing, StartUp.PictureFolder);
  TCursorShape::Normal();
  box->ShowModal();
}

// Writes the three backup fields of the first System row.
void WriteBackupFields(rtl::TDateTime when, const AnsiString& description,
                       const AnsiString& folder) {
  zdb::TZDBTable& system = FirstSystemRow();
  PostRowEdit(system, [&] {
    rowfields::Field(system, system::LastBackup)->SetAsDateTime(when);
    rowfields::Field(system, system::BackupDescription)->SetAsString(description);
    rowfields::Field(system, system::BackupFolder)->SetAsString(folder);
  });
}

// The reason of a failed copy, for the second line of its message.
AnsiString Reason(int error) {
  return rtl::Utf8ToCp1252(os::SysErrorMessage(error)) + ".";
}

// The description of a backup to `path` (an existing backup offers its
// own); false when the user cancels.
bool AskBackupDescription(TComponent* owner, bool exists, const AnsiString& path,
                          const std::string& onDisk, AnsiString& description) {
  std::unique_ptr<TfrmConfirmRestore> ask(Create<TfrmConfirmRestore>(owner));
  ask->RestoreMode = false;
  ask->BackupExists = exists;
  ask->BackupFileName = path;
  ask->BackupFileOnDisk = onDisk;
  ask->CursorAfterShow = crDefault;
  ask->SetHelpContext(184);
  const bool ok = ask->ShowModal() == mrOk;
  description = ask->edtBackupDesc->Text();
  return ok;
}

}  // namespace

// ---- Backup

namespace {

// Where a backup goes, as the user chose it.
struct TBackupTarget {
  AnsiString Path;    // the chosen path with ".dbo"
  AnsiString Folder;  // its folder, SC1080
  std::string Target, CompanionTarget;
  bool Exists = false;
};

// The target asked for and refused where it may not go; false (after the
// message) when the backup does not run.
bool ChooseBackupTarget(TMainForm& main, TBackupTarget& chosen) {
  TSaveDialog dialog(&main);
  dialog.Title = "Select Backup Folder";
  dialog.Filter = kBackupFilter;
  dialog.FilterIndex = 1;
  dialog.InitialDir = BackupStartFolder();
  dialog.FileName = std::string(schema::kDatabaseFileName);
  TCursorShape::Normal();
  if (!dialog.Execute()) {
    Warn("Backup was not run.");
    return false;
  }
  chosen.Path = dialog.FileName;
  chosen.Folder = FolderOf(chosen.Path);
  const AnsiString extension = rtl::AnsiLowerCase(ExtensionOf(chosen.Path));
  if (extension.empty()) {
    chosen.Path += ".dbo";
  } else if (extension != ".dbo") {
    Warn("Extension must be DBO for backup file.");
    Warn("Backup did NOT run.");
    return false;
  }
  chosen.Target = OnDisk(chosen.Path);
  chosen.CompanionTarget = OnDisk(WithWindowStateExtension(chosen.Path));
  if (os::SameFile(chosen.Target, LiveDatabase()) ||
      os::SameFile(chosen.CompanionTarget, LiveWindowState())) {
    Warn("A backup cannot be written over the database in use.", "Backup did NOT run.");
    return false;
  }
  // A backup in the data folder goes with it when the disk or the folder
  // is lost.
  if (os::PathInside(StartUp.StartFolder, chosen.Target)) {
    Warn("A backup cannot be kept in the data folder it protects.", "Backup did NOT run.");
    return false;
  }
  chosen.Exists = os::FileExists(chosen.Target);
  if (chosen.Exists &&
      ShowMsgBox("Backup already exists. Do you want to replace it?", "", msgkind::Question,
                 msgbuttons::YesNoDefaultNo) != msganswer::Yes) {
    Warn("Backup did NOT run.");
    return false;
  }
  return true;
}

// The backup fields written with the tables closed (the description of an
// existing backup is asked only now, when the file is no longer in use);
// false when the user cancels and nothing is to be copied.
bool RecordBackupFields(TMainForm& main, const TBackupTarget& chosen, AnsiString& description) {
  if (Settings.BackupDescriptionsOn && !chosen.Exists) return true;  // written before
  if (Settings.BackupDescriptionsOn &&
      !AskBackupDescription(&main, true, chosen.Path, chosen.Target, description)) {
    Warn("Backup did NOT run.");
    return false;
  }
  DataMod->System->Open();
  WriteBackupFields(rtl::Now(), Settings.BackupDescriptionsOn ? description : AnsiString(),
                    chosen.Folder);
  DataMod->CloseTables();
  return true;
}

// The pictures, the database file and the window-state file copied, each
// outcome told; false when the database's copy failed.
bool CopyBackup(const TBackupTarget& chosen, const std::vector<std::string>& pictures) {
  int error = 0;
  // The pictures and their list are written beside their folder first and
  // take its place after the database file: a failure on the way leaves
  // the old backup as it was.
  const std::string pictureTarget = BackupPictureFolder(chosen.Target);
  const std::string pictureWork = pictureTarget + ".part";
  const bool copied = (!fs::exists(fs::symlink_status(pictureTarget)) || IsFolder(pictureTarget) ||
                       (error = ENOTDIR, false)) &&
                      StagePictures(pictures, StartUp.PictureFolder, pictureWork, &error) &&
                      WritePictureList(pictureWork, &error) &&
                      os::CopyFileOver(LiveDatabase(), chosen.Target, &error) &&
                      os::ReplaceFolder(pictureWork, pictureTarget, &error);
  TCursorShape::Normal();
  if (!copied) {
    std::error_code ignored;
    fs::remove_all(pictureWork, ignored);
    MessageBox("ERROR! BACKUP HAS FAILED!!!\n\n" + Reason(error), "Tallyo", MB_OK | MB_ICONWARNING);
    return false;
  }
  if (!os::CopyFileOver(LiveWindowState(), chosen.CompanionTarget, &error))
    Warn("DFX file copy failed.", Reason(error));
  else
    Inform("Backup completed successfully.");
  return true;
}

// The bookset's row after the copy: the backup fields of before a failed
// copy, the starts since the backup (from the menu), the chosen folder.
void RecordBackupOutcome(bool atShutdown, bool failed, const TBackupTarget& chosen,
                         rtl::TDateTime oldWhen, const AnsiString& oldDescription) {
  DataMod->System->Open();
  DataMod->System->SetIndexName(schema::system::PrimaryIndex);
  if (failed) {
    zdb::TZDBTable& system = FirstSystemRow();
    PostRowEdit(system, [&] {
      rowfields::Field(system, system::LastBackup)->SetAsDateTime(oldWhen);
      rowfields::Field(system, system::BackupDescription)->SetAsString(oldDescription);
    });
  }
  WriteSystemRow(CurrentBookset, "0131", [&](zdb::TZDBTable& system) {
    if (!atShutdown) rowfields::SetInt(system, system::StartsSinceBackup, 1);
  });
  PostRowEdit(FirstSystemRow(), [&] {
    rowfields::Field(*DataMod->System, system::BackupFolder)->SetAsString(chosen.Folder);
  });
}

}  // namespace

void TMainForm::BackupZDBClick() {
  const bool atShutdown = OpenWindows.WindowsClosing;
  if (ItemEditorShown.ItemEditorOpen && ItemEditorShown.ItemEditorMode != TEditorMode::View) {
    Warn("Please close the ITEM DETAIL Window before running your backup.");
    return;
  }
  if (!FindBooksetRecord(CurrentBookset, "0061")) return;
  zdb::TZDBTable& first = FirstSystemRow();
  const rtl::TDateTime oldWhen = rowfields::Date(first, system::LastBackup);
  const AnsiString oldDescription = rowfields::Text(first, system::BackupDescription);

  TBackupTarget chosen;
  if (!ChooseBackupTarget(*this, chosen)) return;
  AnsiString description;
  if (Settings.BackupDescriptionsOn && !chosen.Exists) {
    if (!AskBackupDescription(this, false, chosen.Path, chosen.Target, description)) {
      Warn("Backup NOT run.");
      return;
    }
    WriteBackupFields(rtl::Now(), description, chosen.Folder);
  }

  TCursorShape::Busy();
  if (!atShutdown) {
    // At the exit the windows were recorded and closed already; recording
    // them again would record none.
    OpenWindows.WindowsClosing = true;
    zdb::TZDBOnExit back([atShutdown] { OpenWindows.WindowsClosing = atShutdown; });
    SaveActiveForms();
  }
  TDataMod::OpenOnFirstUse(*DataMod->Images, schema::images::PrimaryIndex);
  const std::vector<std::string> pictures = PicturesNamed(*DataMod->Images);
  DataMod->CloseTables();
  // From here on the tables are closed: every way out opens them again.
  bool reopened = false;
  auto reopen = [&] {
    if (reopened) return;
    reopened = true;
    BackToStartFolder();
    DataMod->ReopenTables();
  };
  zdb::TZDBOnFailure reopenOnError([&] {
    if (!atShutdown) reopen();
  });

  const bool copy = RecordBackupFields(*this, chosen, description);
  TCursorShape::Busy();
  const bool failed = copy && !CopyBackup(chosen, pictures);
  BackToStartFolder();
  std::unique_ptr<TIntroBox> splash = ShowReloadSplash(ProgramVersionText);

  TCursorShape::Busy();
  RecordBackupOutcome(atShutdown, failed, chosen, oldWhen, oldDescription);
  if (atShutdown) {
    // The exit closes the tables itself.
    reopened = true;
    TCursorShape::Normal();
    return;
  }
  reopen();
  OpenWindows.WindowsReloading = true;
  OpenWindows.RestoringWindows = true;
  {
    zdb::TZDBOnExit done([] { OpenWindows.RestoringWindows = false; });
    RestoreActiveForms();
  }
  splash.reset();
  OpenWindows.WindowsReloading = false;
  TCursorShape::Normal();
}

// ---- Restore

namespace {

// A restore's source, as the user chose it.
struct TRestoreSource {
  AnsiString Path;  // as the dialog gave it
  std::string Source, CompanionSource, PictureSource;
  // A backup older than its pictures' folder brings none back.
  bool WithPictures = false;
};

// The backup asked for and refused where it cannot be one; false (after
// the message) when the restore does not run.
bool ChooseRestoreSource(TMainForm& main, TRestoreSource& chosen) {
  if (ItemEditorShown.ItemEditorOpen) {
    Warn("Restore of a backup set is not allowed while the ITEM DETAIL",
         "window is open. Please close the ITEM DETAIL WINDOW first.");
    return false;
  }
  {
    std::unique_ptr<TfrmRestoreWarning> warning(Create<TfrmRestoreWarning>(&main));
    if (warning->ShowModal() != mrOk) {
      warning.reset();
      Warn("Backup was NOT restored.");
      return false;
    }
  }
  TOpenDialog dialog(&main);
  dialog.Title = "Restore Backup";
  dialog.Filter = kBackupFilter;
  dialog.FilterIndex = 1;
  dialog.InitialDir = rowfields::Text(FirstSystemRow(), system::BackupFolder);
  dialog.FileName.clear();
  dialog.Options = {ofHideReadOnly, ofFileMustExist};
  if (!dialog.Execute()) {
    Warn("Backup was NOT restored.");
    BackToStartFolder();
    return false;
  }
  chosen.Path = dialog.FileName;
  chosen.Source = OnDisk(chosen.Path);
  if (rtl::AnsiLowerCase(ExtensionOf(chosen.Path)) != ".dbo") {
    Warn("File extension invalid - DBO file extension required.", "Backup was NOT restored.");
    BackToStartFolder();
    return false;
  }
  if (os::SameFile(chosen.Source, LiveDatabase())) {
    Warn("The database in use cannot be restored over itself.", "Backup was NOT restored.");
    BackToStartFolder();
    return false;
  }
  chosen.CompanionSource = OnDisk(WithWindowStateExtension(chosen.Path));
  chosen.PictureSource = BackupPictureFolder(chosen.Source);
  chosen.WithPictures = IsFolder(chosen.PictureSource);
  return true;
}

// The names of a list shown in a box: up to three, then how many more.
AnsiString NamesForBox(const std::vector<std::string>& names) {
  AnsiString shown;
  for (size_t i = 0; i < names.size() && i < 3; ++i) shown += (i ? ", " : "") + names[i];
  if (names.size() > 3) shown += " and " + std::to_string(names.size() - 3) + " more";
  return shown;
}

// The backup read as a whole before anything of the live inventory
// changes: a database of this program that reads to its end and passes
// Run All, and pictures as its list holds them. False (after the message)
// when it is refused.
bool CheckBackup(const TRestoreSource& chosen, std::vector<std::string>& backupPictures) {
  const TBackupFileInfo info = ReadBackupFile(chosen.Source, chosen.WithPictures);
  if (!info.Problem.empty()) {
    Warn(info.Problem, "Backup was NOT restored.");
    return false;
  }
  TCursorShape::Busy();
  const verifier::TFileCheck check =
      verifier::CheckInventoryFile(chosen.Source, RestoreCheckCopy());
  TCursorShape::Normal();
  switch (check.Verdict) {
    case verifier::TFileVerdict::Sound:
      break;
    case verifier::TFileVerdict::Unchecked:
      // The copy the verifier runs on goes into the data folder.
      Warn("The backup could not be checked: its copy in " + rtl::Utf8ToCp1252(StartUp.DataFolder) +
               " could not be written (" + rtl::Utf8ToCp1252(check.Reason) + ").",
           "Backup was NOT restored.");
      return false;
    default:
      Warn("The backup is damaged: " + rtl::Utf8ToCp1252(check.Reason) + ".",
           "Backup was NOT restored.");
      return false;
  }
  backupPictures = info.Pictures;
  if (chosen.WithPictures && HasPictureList(chosen.PictureSource)) {
    const std::vector<std::string> differing =
        PicturesNotAsListed(backupPictures, chosen.PictureSource, chosen.PictureSource);
    if (!differing.empty()) {
      Warn("The backup is damaged: " + std::to_string(differing.size()) +
               (differing.size() == 1 ? " picture differs" : " pictures differ") +
               " from its list (" + NamesForBox(differing) + ").",
           "Backup was NOT restored.");
      return false;
    }
  }
  return true;
}

// The user's confirmation of the chosen backup; false (after the message)
// when it is not given.
bool ConfirmRestore(TMainForm& main, const TRestoreSource& chosen) {
  if (Settings.BackupDescriptionsOn) {
    BeepForMessage();
    std::unique_ptr<TfrmConfirmRestore> ask(Create<TfrmConfirmRestore>(&main));
    ask->RestoreMode = true;
    ask->BackupExists = false;
    ask->BackupFileName = chosen.Path;
    ask->BackupFileOnDisk = chosen.Source;
    ask->DayFirst = DayFirstOption;
    ask->SetHelpContext(193);
    const TModalResult answer = ask->ShowModal();
    const AnsiString problem = ask->Problem;
    ask.reset();
    TCursorShape::Normal();
    if (!problem.empty()) {
      Warn(problem, "Backup was NOT restored.");
      return false;
    }
    if (answer != mrYes) {
      Warn("Backup was NOT restored.");
      return false;
    }
    return true;
  }
  const AnsiString shown =
      chosen.Path.size() >= 63 ? ShortenPathForDisplay(chosen.Path, 54, " ...") : chosen.Path;
  if (ShowMsgBox("Restore from the following backup?", shown, msgkind::Question,
                 msgbuttons::YesNoDefaultNo) != msganswer::Yes) {
    Warn("Backup was NOT restored.");
    return false;
  }
  return true;
}

// How the copies of a restore went.
struct TRestoreCopies {
  bool Failed = false;
  bool WindowStateRestored = false;
  // The copy of the inventory the restore replaced, and of the pictures.
  std::string KeptDatabase, KeptPictures;
};

// The copies of a restore, in the order that lets a failed step leave the
// live files as they were: the backup's pictures staged, the live
// inventory kept under a dated name, the window state's safety copy, the
// pictures moved in, the database, the window state. Each message told.
TRestoreCopies CopyRestore(const TRestoreSource& chosen,
                           const std::vector<std::string>& backupPictures,
                           TPictureMoveIn& picturesIn, const std::string& pictureWork,
                           const std::string& stamp) {
  TRestoreCopies copies;
  copies.KeptDatabase = KeptName(LiveDatabase(), kBeforeRestore, stamp);
  int error = 0;
  auto fail = [&](const char* line) {
    copies.Failed = true;
    TCursorShape::Normal();
    Warn(line, Reason(error));
  };
  if (chosen.WithPictures &&
      !StagePictures(backupPictures, chosen.PictureSource, pictureWork, &error)) {
    fail("ERROR: RESTORE OF THE BACKUP'S PICTURES HAS FAILED!");
  } else if (!os::CopyFileAsNew(LiveDatabase(), copies.KeptDatabase, &error)) {
    fail("ERROR: RESTORE HAS FAILED [1]!!!");
  } else if (!os::CopyFileOver(LiveWindowState(), WindowStateSafetyCopy(), &error)) {
    fail("ERROR: RESTORE HAS FAILED [2]!");
  } else if (chosen.WithPictures && !picturesIn.Run(&error)) {
    fail("ERROR: RESTORE OF THE BACKUP'S PICTURES HAS FAILED!");
  } else if (!os::CopyFileOver(chosen.Source, LiveDatabase(), &error)) {
    picturesIn.PutBack();
    fail("ERROR: RESTORE OF BACKUP HAS FAILED [3]!");
    Warn("ERROR: RESTORE FAILED! Database rolled back to its original state.");
  } else if (!os::CopyFileOver(chosen.CompanionSource, LiveWindowState(), &error)) {
    TCursorShape::Normal();
    Warn("ERROR: RESTORE OF BACKUP DFX HAS FAILED [4]!", Reason(error));
  } else {
    copies.WindowStateRestored = true;
  }
  if (copies.Failed) {
    // The live inventory is as it was: no copy of it is needed.
    os::DeleteFile(copies.KeptDatabase);
    copies.KeptDatabase.clear();
  }
  return copies;
}

// What the success box says of the inventory the restore replaced.
AnsiString KeptLine(const TRestoreCopies& copies) {
  return "The inventory it replaced is kept as " +
         rtl::Utf8ToCp1252(fs::path(copies.KeptDatabase).filename().string()) + ".";
}

// The tables opened on the file now in place; when the restored file does
// not open, the one before the restore comes back from its kept copy.
// False when nothing could be reopened (the abort box has been shown).
bool ReopenAfterRestore(TRestoreCopies& copies, TPictureMoveIn& picturesIn) {
  try {
    DataMod->ReopenTables();
    return true;
  } catch (const std::exception&) {
    if (copies.Failed) throw;
  }
  DataMod->CloseTables();
  picturesIn.PutBack();
  int error = 0;
  if (!os::CopyFileOver(copies.KeptDatabase, LiveDatabase(), &error)) {
    ShowAbortBox("0168", "ROLLBACK OF DATABASE FILE HAS FAILED.", "");
    return false;
  }
  os::DeleteFile(copies.KeptDatabase);
  copies.KeptDatabase.clear();
  os::CopyFileOver(WindowStateSafetyCopy(), LiveWindowState());
  TCursorShape::Normal();
  Warn("The restored database could not be opened.", "Database rolled back to its original state.");
  DataMod->ReopenTables();
  copies.Failed = true;
  return true;
}

// A value run due in the restored bookset.
void RunDueValueRun() {
  if (!FindBooksetRecord(CurrentBookset, "")) return;
  const rtl::TDateTime next = rowfields::Date(*DataMod->System, system::NextRunDate);
  if (next == 0 || rtl::DateOf(next) > rtl::DateOf(rtl::Now())) return;
  TValueRunRequest request;
  request.RunMode = 0;
  request.ResumeRun = false;
  JobPort().ValueRun(request);
}

}  // namespace

void TMainForm::RestoreZDBClick() {
  TRestoreSource chosen;
  if (!ChooseRestoreSource(*this, chosen)) return;
  std::vector<std::string> backupPictures;
  if (!CheckBackup(chosen, backupPictures) || !ConfirmRestore(*this, chosen)) return;

  TCursorShape::Busy();
  {
    OpenWindows.WindowsClosing = true;
    zdb::TZDBOnExit back([] { OpenWindows.WindowsClosing = false; });
    SaveActiveForms();
  }
  DataMod->CloseTables();

  // The backup's pictures are copied beside the picture folder before
  // anything live changes, and moved in before the database file; the
  // live ones they replace are kept with the inventory they belong to.
  const std::string pictureWork = PictureWorkFolder(StartUp.PictureFolder);
  const std::string stamp = KeepStamp(rtl::Now());
  TPictureMoveIn picturesIn(
      pictureWork, StartUp.PictureFolder,
      KeptName(PictureFolderPath(StartUp.PictureFolder), kBeforeRestore, stamp));
  zdb::TZDBOnExit dropWork([&] { picturesIn.Finish(); });
  TRestoreCopies copies = CopyRestore(chosen, backupPictures, picturesIn, pictureWork, stamp);
  TCursorShape::Normal();
  if (copies.Failed)
    Warn("Backup was NOT restored.");
  else if (copies.WindowStateRestored)
    Inform("Backup restored successfully.", KeptLine(copies));
  else
    Inform("Backup restored successfully.",
           "The open windows of the backup were not restored. " + KeptLine(copies));

  AnsiString version = " ";
  version.append(ProgramVersionText);
  std::unique_ptr<TIntroBox> splash = ShowReloadSplash(version);
  TCursorShape::Busy();
  BackToStartFolder();
  if (!ReopenAfterRestore(copies, picturesIn)) return;
  if (!copies.Failed) {
    // Only the newest few inventories replaced, with their pictures, stay.
    RemoveOlderCopies(LiveDatabase(), PictureFolderPath(StartUp.PictureFolder), kBeforeRestore,
                      kKeptRestores);
  }
  PostRowEdit(FirstSystemRow(), [] {
    rowfields::Field(*DataMod->System, system::LastOpened)->SetAsDateTime(rtl::Now());
  });
  LoadBooksetSettings();
  splash.reset();
  OpenWindows.WindowsReloading = false;
  if (!copies.Failed) ShowMissingPictures(this);
  RunDueValueRun();
  OpenWindows.RestoringWindows = true;
  {
    zdb::TZDBOnExit done([] { OpenWindows.RestoringWindows = false; });
    RestoreActiveForms();
  }
  BackToStartFolder();
  TCursorShape::Normal();
}

}  // namespace app
