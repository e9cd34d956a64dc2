// The dialogs of the backup and the restore: the restore warning, the
// list of the pictures a restored database misses, the
// confirmation of a restore (which reads the chosen backup's own System
// row, never the live file's) and, in its second mode, the description of
// a backup; and the reading of a backup file's first System row through a
// database of its own ("BackupSystem"), opened read-only and never
// repaired, which also tells whether a chosen file is a database of this
// program at all.
//
// Threads: the GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

using ui::AnsiString;

// What a backup file's first System row says, or why it cannot be read.
struct TBackupFileInfo {
  // Empty when the file is a database of this program; else a sentence
  // for the user ("... is not a Tallyo database.").
  AnsiString Problem;
  rtl::TDateTime MadeAt = 0;  // SC1060
  AnsiString Description;     // SC1070
  // With `withPictures`: the names of the picture folder its rows hold
  // (PicturesNamed).
  std::vector<std::string> Pictures;
};

// `path` as the file system names it (UTF-8). Opens it exclusively and
// read-only, never asks a question and never writes it.
TBackupFileInfo ReadBackupFile(const std::string& path, bool withPictures = false);

// The first three characters of `path`, `separator`, and its last
// `tailLength` characters.
AnsiString ShortenPathForDisplay(const AnsiString& path, size_t tailLength,
                                 const AnsiString& separator);

class TfrmConfirmRestore : public ui::TForm {
 public:
  explicit TfrmConfirmRestore(ui::TComponent* owner);

  ui::TLabel* lblBackupDesc;
  ui::TEdit* edtBackupDesc;
  ui::TLabel* lblDateTime;
  ui::TLabel* lblSource;
  ui::TLabel* lblContinue;
  ui::TBitBtn* BitBtn1;  // Yes (OK in backup mode)
  ui::TBitBtn* BitBtn2;  // No (Cancel in backup mode)
  ui::TBitBtn* BitBtn3;  // Help

  // Set by the caller before the form shows.
  bool RestoreMode = true;  // false: the backup's description
  bool BackupExists = false;
  AnsiString BackupFileName;     // as shown (code page 1252)
  std::string BackupFileOnDisk;  // the same file as the file system names it
  bool DayFirst = false;
  ui::TCursor CursorAfterShow = ui::crDefault;

  // After a restore confirmation that could not read the backup: why (the
  // form then closed with mrAbort).
  AnsiString Problem;

 private:
  void FormShow();
  void ShowForRestore();
  void ShowForBackup();
};

// After a restore: the pictures the restored database names that are not
// in the picture folder (an older backup carries none), counted and
// listed, with the folder they belong in. Modal; OK closes it.
class TfrmMissingPictures : public ui::TForm {
 public:
  explicit TfrmMissingPictures(ui::TComponent* owner);

  // `names` as stored; `folder` as the file system names it.
  void ShowPictures(const std::vector<std::string>& names, const std::string& folder);

  ui::TImage* imgWarning;
  ui::TLabel* lblCount;
  ui::TListBox* lstPictures;
  ui::TLabel* lblFolder;
  ui::TLabel* lblWhere;
  ui::TBitBtn* cmdOkay;
};

class TfrmRestoreWarning : public ui::TForm {
 public:
  explicit TfrmRestoreWarning(ui::TComponent* owner);

  ui::TGroupBox* gbxWarning;
  ui::TGroupBox* gbxSuggestion;
  ui::TBitBtn* cmdContinue;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdHelp;
};

}  // namespace app
