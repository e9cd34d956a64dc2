// The backup and the restore of the File menu (and the backup at the
// exit's reminder).
//
// Every file copy goes through os::CopyFileOver: the copy is written beside
// its target, synced and renamed over it, so that no step leaves a
// half-written database, window-state file, safety copy or backup, and a
// copy never goes onto its own source. A restore first opens the chosen
// file read-only through the engine (ReadBackupFile): a damaged or foreign
// file changes nothing. The names the user chose keep their case.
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

namespace app {

using namespace ui;

namespace {

namespace fs = std::filesystem;
namespace system = schema::system;

constexpr const char* kBackupFilter = "Tallyo Data Objects|*.dbo|All Files (*.*)|*.*";

// The live files and their safety copies, as the file system names them.
std::string LiveDatabase() {
  return StartFolder + "/" + std::string(schema::kDatabasePath);
}
std::string LiveWindowState() {
  return DataFolder + "/" + kWindowStateFile;
}
std::string DatabaseSafetyCopy() {
  return DataFolder + "/zddata001.bak";
}
std::string WindowStateSafetyCopy() {
  return DataFolder + "/wsxqctrl.bak";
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
  static void Normal() { Screen->SetCursor(NormalCursor); }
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
  if (!last.empty() && os::FileExists(OnDisk(last)) && !os::PathInside(StartFolder, OnDisk(last)))
    return last;
  std::string home = os::HomeFolder();
  if (home.empty() || os::PathInside(StartFolder, home)) {
    std::error_code ignored;
    home = fs::weakly_canonical(StartFolder, ignored).parent_path().string();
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
      MissingPictures(PicturesNamed(*DataMod->Images), PictureFolder);
  if (missing.empty()) return;
  std::unique_ptr<TfrmMissingPictures> box(Create<TfrmMissingPictures>(owner));
  box->ShowPictures(missing, PictureFolder);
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

void TMainForm::BackupZDBClick() {
  const bool atShutdown = WindowsClosing;
  if (ItemEditorOpen && ItemEditorMode != TEditorMode::View) {
    Warn("Please close the ITEM DETAIL Window before running your backup.");
    return;
  }
  if (!FindBooksetRecord(CurrentBookset, "0061")) return;
  zdb::TZDBTable& first = FirstSystemRow();
  const rtl::TDateTime oldWhen = rowfields::Date(first, system::LastBackup);
  const AnsiString oldDescription = rowfields::Text(first, system::BackupDescription);

  TSaveDialog dialog(this);
  dialog.Title = "Select Backup Folder";
  dialog.Filter = kBackupFilter;
  dialog.FilterIndex = 1;
  dialog.InitialDir = BackupStartFolder();
  dialog.FileName = std::string(schema::kDatabaseFileName);
  TCursorShape::Normal();
  if (!dialog.Execute()) {
    Warn("Backup was not run.");
    return;
  }
  AnsiString path = dialog.FileName;
  const AnsiString folder = FolderOf(path);
  const AnsiString extension = rtl::AnsiLowerCase(ExtensionOf(path));
  if (extension.empty()) {
    path += ".dbo";
  } else if (extension != ".dbo") {
    Warn("Extension must be DBO for backup file.");
    Warn("Backup did NOT run.");
    return;
  }
  const AnsiString companion = WithWindowStateExtension(path);
  const std::string target = OnDisk(path);
  const std::string companionTarget = OnDisk(companion);
  if (os::SameFile(target, LiveDatabase()) || os::SameFile(companionTarget, LiveWindowState())) {
    Warn("A backup cannot be written over the database in use.", "Backup did NOT run.");
    return;
  }
  // A backup in the data folder goes with it when the disk or the folder
  // is lost.
  if (os::PathInside(StartFolder, target)) {
    Warn("A backup cannot be kept in the data folder it protects.", "Backup did NOT run.");
    return;
  }
  const bool exists = os::FileExists(target);
  if (exists && ShowMsgBox("Backup already exists. Do you want to replace it?", "",
                           msgkind::Question, msgbuttons::YesNoDefaultNo) != msganswer::Yes) {
    Warn("Backup did NOT run.");
    return;
  }
  AnsiString description;
  if (Settings.BackupDescriptionsOn && !exists) {
    if (!AskBackupDescription(this, false, path, target, description)) {
      Warn("Backup NOT run.");
      return;
    }
    WriteBackupFields(rtl::Now(), description, folder);
  }

  TCursorShape::Busy();
  if (!atShutdown) {
    // At the exit the windows were recorded and closed already; recording
    // them again would record none.
    WindowsClosing = true;
    zdb::TZDBOnExit back([atShutdown] { WindowsClosing = atShutdown; });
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

  bool copy = true;
  if (Settings.BackupDescriptionsOn && exists) {
    if (!AskBackupDescription(this, true, path, target, description)) {
      Warn("Backup did NOT run.");
      copy = false;
    } else {
      DataMod->System->Open();
      WriteBackupFields(rtl::Now(), description, folder);
      DataMod->CloseTables();
    }
  } else if (!Settings.BackupDescriptionsOn) {
    DataMod->System->Open();
    WriteBackupFields(rtl::Now(), "", folder);
    DataMod->CloseTables();
  }
  TCursorShape::Busy();

  bool failed = false;
  if (copy) {
    int error = 0;
    // The pictures are written beside their folder first and take its
    // place after the database file: a failure on the way leaves the old
    // backup as it was.
    const std::string pictureTarget = BackupPictureFolder(target);
    const std::string pictureWork = pictureTarget + ".part";
    const bool copied = (!fs::exists(fs::symlink_status(pictureTarget)) ||
                         IsFolder(pictureTarget) || (error = ENOTDIR, false)) &&
                        StagePictures(pictures, PictureFolder, pictureWork, &error) &&
                        os::CopyFileOver(LiveDatabase(), target, &error) &&
                        os::ReplaceFolder(pictureWork, pictureTarget, &error);
    if (!copied) {
      std::error_code ignored;
      fs::remove_all(pictureWork, ignored);
      failed = true;
      TCursorShape::Normal();
      MessageBox("ERROR! BACKUP HAS FAILED!!!\n\n" + Reason(error), "Tallyo",
                 MB_OK | MB_ICONWARNING);
    } else if (!os::CopyFileOver(LiveWindowState(), companionTarget, &error)) {
      TCursorShape::Normal();
      Warn("DFX file copy failed.", Reason(error));
    } else {
      TCursorShape::Normal();
      Inform("Backup completed successfully.");
    }
  }
  BackToStartFolder();
  std::unique_ptr<TIntroBox> splash = ShowReloadSplash(ProgramVersionText);

  TCursorShape::Busy();
  DataMod->System->Open();
  DataMod->System->SetIndexName(schema::system::PrimaryIndex);
  if (failed) {
    // The backup fields go back to what they said before this backup.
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
    rowfields::Field(*DataMod->System, system::BackupFolder)->SetAsString(folder);
  });
  if (atShutdown) {
    // The exit closes the tables itself.
    reopened = true;
    TCursorShape::Normal();
    return;
  }
  reopen();
  WindowsReloading = true;
  RestoringWindows = true;
  {
    zdb::TZDBOnExit done([] { RestoringWindows = false; });
    RestoreActiveForms();
  }
  splash.reset();
  WindowsReloading = false;
  TCursorShape::Normal();
}

// ---- Restore

void TMainForm::RestoreZDBClick() {
  if (ItemEditorOpen) {
    Warn("Restore of a backup set is not allowed while the ITEM DETAIL",
         "window is open. Please close the ITEM DETAIL WINDOW first.");
    return;
  }
  {
    std::unique_ptr<TfrmRestoreWarning> warning(Create<TfrmRestoreWarning>(this));
    if (warning->ShowModal() != mrOk) {
      warning.reset();
      Warn("Backup was NOT restored.");
      return;
    }
  }
  TOpenDialog dialog(this);
  dialog.Title = "Restore Backup";
  dialog.Filter = kBackupFilter;
  dialog.FilterIndex = 1;
  dialog.InitialDir = rowfields::Text(FirstSystemRow(), system::BackupFolder);
  dialog.FileName.clear();
  dialog.Options = {ofHideReadOnly, ofFileMustExist};
  if (!dialog.Execute()) {
    Warn("Backup was NOT restored.");
    BackToStartFolder();
    return;
  }
  const AnsiString path = dialog.FileName;
  const std::string source = OnDisk(path);
  if (rtl::AnsiLowerCase(ExtensionOf(path)) != ".dbo") {
    Warn("File extension invalid - DBO file extension required.", "Backup was NOT restored.");
    BackToStartFolder();
    return;
  }
  if (os::SameFile(source, LiveDatabase())) {
    Warn("The database in use cannot be restored over itself.", "Backup was NOT restored.");
    BackToStartFolder();
    return;
  }
  const AnsiString companion = WithWindowStateExtension(path);
  const std::string companionSource = OnDisk(companion);
  // A backup older than its pictures' folder brings none back.
  const std::string pictureSource = BackupPictureFolder(source);
  const bool withPictures = IsFolder(pictureSource);

  // The chosen file must be a database of this program that opens.
  if (Settings.BackupDescriptionsOn) {
    BeepForMessage();
    std::unique_ptr<TfrmConfirmRestore> ask(Create<TfrmConfirmRestore>(this));
    ask->RestoreMode = true;
    ask->BackupExists = false;
    ask->BackupFileName = path;
    ask->BackupFileOnDisk = source;
    ask->DayFirst = DayFirstOption;
    ask->SetHelpContext(193);
    const TModalResult answer = ask->ShowModal();
    const AnsiString problem = ask->Problem;
    ask.reset();
    TCursorShape::Normal();
    if (!problem.empty()) {
      Warn(problem, "Backup was NOT restored.");
      return;
    }
    if (answer != mrYes) {
      Warn("Backup was NOT restored.");
      return;
    }
  } else {
    const TBackupFileInfo info = ReadBackupFile(source);
    if (!info.Problem.empty()) {
      Warn(info.Problem, "Backup was NOT restored.");
      return;
    }
    const AnsiString shown = path.size() >= 63 ? ShortenPathForDisplay(path, 54, " ...") : path;
    if (ShowMsgBox("Restore from the following backup?", shown, msgkind::Question,
                   msgbuttons::YesNoDefaultNo) != msganswer::Yes) {
      Warn("Backup was NOT restored.");
      return;
    }
  }

  TCursorShape::Busy();
  const std::vector<std::string> backupPictures =
      withPictures ? ReadBackupFile(source, true).Pictures : std::vector<std::string>();
  {
    WindowsClosing = true;
    zdb::TZDBOnExit back([] { WindowsClosing = false; });
    SaveActiveForms();
  }
  DataMod->CloseTables();

  // Each copy is whole or not made: a failed step leaves its target as it
  // was, so nothing needs putting back but what an earlier step replaced.
  // The backup's pictures are copied beside the picture folder before
  // anything live changes, and moved in before the database file.
  const std::string pictureWork = PictureWorkFolder(PictureFolder);
  TPictureMoveIn picturesIn(pictureWork, PictureFolder);
  zdb::TZDBOnExit dropWork([&] { picturesIn.Finish(); });
  bool failed = false;
  bool windowStateRestored = false;
  int error = 0;
  if (withPictures && !StagePictures(backupPictures, pictureSource, pictureWork, &error)) {
    failed = true;
    TCursorShape::Normal();
    Warn("ERROR: RESTORE OF THE BACKUP'S PICTURES HAS FAILED!", Reason(error));
  } else if (!os::CopyFileOver(LiveDatabase(), DatabaseSafetyCopy(), &error)) {
    failed = true;
    TCursorShape::Normal();
    Warn("ERROR: RESTORE HAS FAILED [1]!!!", Reason(error));
  } else if (!os::CopyFileOver(LiveWindowState(), WindowStateSafetyCopy(), &error)) {
    failed = true;
    TCursorShape::Normal();
    Warn("ERROR: RESTORE HAS FAILED [2]!", Reason(error));
  } else if (withPictures && !picturesIn.Run(&error)) {
    failed = true;
    TCursorShape::Normal();
    Warn("ERROR: RESTORE OF THE BACKUP'S PICTURES HAS FAILED!", Reason(error));
  } else if (!os::CopyFileOver(source, LiveDatabase(), &error)) {
    failed = true;
    picturesIn.PutBack();
    TCursorShape::Normal();
    Warn("ERROR: RESTORE OF BACKUP HAS FAILED [3]!", Reason(error));
    Warn("ERROR: RESTORE FAILED! Database rolled back to its original state.");
  } else if (!os::CopyFileOver(companionSource, LiveWindowState(), &error)) {
    TCursorShape::Normal();
    Warn("ERROR: RESTORE OF BACKUP DFX HAS FAILED [4]!", Reason(error));
  } else {
    windowStateRestored = true;
  }
  TCursorShape::Normal();
  if (failed)
    Warn("Backup was NOT restored.");
  else if (windowStateRestored)
    Inform("Backup restored successfully.");
  else
    Inform("Backup restored successfully.", "The open windows of the backup were not restored.");

  AnsiString version = " ";
  version.append(ProgramVersionText);
  std::unique_ptr<TIntroBox> splash = ShowReloadSplash(version);
  TCursorShape::Busy();
  BackToStartFolder();
  try {
    DataMod->ReopenTables();
  } catch (const std::exception&) {
    // The restored file does not open: the one before the restore comes
    // back from its safety copy.
    if (failed) throw;
    DataMod->CloseTables();
    picturesIn.PutBack();
    if (!os::CopyFileOver(DatabaseSafetyCopy(), LiveDatabase(), &error)) {
      ShowAbortBox("0168", "ROLLBACK OF DATABASE FILE HAS FAILED.", "");
      return;
    }
    os::CopyFileOver(WindowStateSafetyCopy(), LiveWindowState());
    TCursorShape::Normal();
    Warn("The restored database could not be opened.",
         "Database rolled back to its original state.");
    DataMod->ReopenTables();
    failed = true;
  }
  PostRowEdit(FirstSystemRow(), [] {
    rowfields::Field(*DataMod->System, system::LastOpened)->SetAsDateTime(rtl::Now());
  });
  LoadBooksetSettings();
  splash.reset();
  WindowsReloading = false;
  if (!failed) ShowMissingPictures(this);

  if (FindBooksetRecord(CurrentBookset, "")) {
    const rtl::TDateTime next = rowfields::Date(*DataMod->System, system::NextRunDate);
    if (next != 0 && rtl::DateOf(next) <= rtl::DateOf(rtl::Now())) {
      TValueRunRequest request;
      request.RunMode = 0;
      request.ResumeRun = false;
      JobPort().ValueRun(request);
    }
  }
  RestoringWindows = true;
  {
    zdb::TZDBOnExit done([] { RestoringWindows = false; });
    RestoreActiveForms();
  }
  BackToStartFolder();
  TCursorShape::Normal();
}

}  // namespace app
