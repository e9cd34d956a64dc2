/*
 * Reads what a backup database tells about itself and provides the dialogs around a backup or
 * restore. ReadBackupFile opens the file read-only and answers either its details or a problem
 * text, which callers must test before they use the rest. TfrmConfirmRestore uses it in both
 * modes: to describe the backup about to be restored, or to offer the description of one about to
 * be replaced. It does so in its show handler, so the mode and file names have to be set before
 * then. The other two forms only show a warning and a list of pictures.
 */
#include "app/main/BackupDialogs.h"

#include <exception>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/main/BackupPictures.h"
#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/db/DataSet.h"
#include "platform/os/File.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Numbers.h"
#include "schema/ImagesFields.h"
#include "schema/SchemaCheck.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

namespace {

// The name under which the backup is opened. The table cursors below give the same name to reach
// this file and not the program's own data.
constexpr const char* kBackupDatabase = "BackupSystem";
// The leading blanks push the text toward the middle of the edit.
constexpr const char* kNoDescription = "                                 ***  NO DESCRIPTION  ***";

TLabel* Line(TForm* form, TWinControl* parent, const AnsiString& caption, int left, int top,
             bool bold = false) {
  TLabel* label = parts::Label(form, parent, caption, left, top);
  label->SetShowAccelChar(false);
  if (bold) {
    TFont font(*label->Font());
    font.SetStyle({fsBold});
    label->SetFont(font);
  }
  return label;
}

// Uses the label's present width, so the caption has to be set first. A label 200 wide on a form
// of 408 goes to (408 - 200) / 2 = 104.
void CentreOnForm(TForm* form, TLabel* label) {
  label->SetLeft(static_cast<int>(rtl::Round((form->ClientWidth() - label->Width()) / 2.0)));
}

}  // namespace

// ---- Reading a backup

TBackupFileInfo ReadBackupFile(const std::string& path, bool withPictures) {
  // An empty Problem means success; each failure below fills it in.
  TBackupFileInfo info;
  // Checked first so that a missing file gets its own message instead of the general one for an
  // unreadable file.
  if (!os::FileExists(path)) {
    info.Problem = "The backup file does not exist.";
    return info;
  }
  zdb::TZDBDatabase database(nullptr);
  database.SetSessionName(std::string(kSessionName));
  database.SetDatabaseName(kBackupDatabase);
  database.SetDatabaseFileName(path);
  database.SetExclusive(true);
  database.SetReadOnly(true);
  database.SetMultiUser(false);
  database.SetMaxConnections(500);
  database.SetSilentMode(true);
  // A backup is read as it is: never repaired, never asked about.
  database.OnNeedRepair = [](rtl::TObject*, bool& repair) { repair = false; };
  database.OnPassword = [](rtl::TObject*, bool& retry) { retry = false; };
  try {
    database.SetConnected(true);
    // An empty answer means that the layout matches. This comes before any table is opened,
    // because the reads below rely on the fields of the program's own schema.
    if (!schema::DatabaseMismatch(*database.Handle()).empty()) {
      info.Problem = "The file is not a Tallyo database.";
      return info;
    }
    // The cursor is held inside the try block, so an exception destroys it before the handler
    // disconnects the database.
    std::unique_ptr<zdb::TZDBTable> system(NewTableCursor(
        nullptr, "SystemBKP", schema::kSystemTable,
        {schema::system::Bookset, schema::system::LastBackup, schema::system::BackupDescription}));
    system->SetDatabaseName(kBackupDatabase);
    system->SetReadOnly(true);
    system->SetExclusive(true);
    // Fixes which row comes first: the lowest by the primary index. The date and description are
    // taken from that row alone.
    system->SetIndexName(schema::system::PrimaryIndex);
    system->Open();
    system->First();
    if (system->Eof()) {
      info.Problem = "The backup file holds no bookset.";
    } else {
      info.MadeAt = rowfields::Date(*system, schema::system::LastBackup);
      info.Description = rowfields::Text(*system, schema::system::BackupDescription);
    }
    system->Close();
    // The pictures are gathered only on request, and only when the system row was found.
    if (withPictures && info.Problem.empty()) {
      std::unique_ptr<zdb::TZDBTable> pictures(
          NewTableCursor(nullptr, "ImagesBKP", schema::kImagesTable,
                         {schema::images::InPictureFolder, schema::images::FolderFileName}));
      pictures->SetDatabaseName(kBackupDatabase);
      pictures->SetReadOnly(true);
      pictures->SetExclusive(true);
      pictures->Open();
      info.Pictures = PicturesNamed(*pictures);
      pictures->Close();
    }
    database.SetConnected(false);
  } catch (const std::exception&) {
    // The date or description may already be filled in when a later step fails, so Problem decides
    // whether they count.
    info.Problem = "The backup file is damaged or cannot be read.";
    // Disconnecting may fail as well after an error. That second failure is swallowed, so the
    // caller still gets the problem text.
    try {
      database.SetConnected(false);
    } catch (const std::exception&) {
      // Already disconnected.
    }
  }
  return info;
}

// Keeps the first three characters, such as a drive and its backslash, and the last tailLength.
// With a tail of 58 and three dots, a path of 65 comes out as 3 + 3 + 58 = 64. A path no longer
// than the tail would be repeated whole after its own beginning, so callers test the length first.
AnsiString ShortenPathForDisplay(const AnsiString& path, size_t tailLength,
                                 const AnsiString& separator) {
  const size_t tail = std::min(tailLength, path.size());
  return path.substr(0, 3) + separator + path.substr(path.size() - tail);
}

// ---- TfrmConfirmRestore

TfrmConfirmRestore::TfrmConfirmRestore(TComponent* owner) : TForm(owner) {
  SetCaption("Confirm Restore?");
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  SetPosition(poDesigned);
  SetLeft(350);
  SetTop(327);
  SetClientWidth(408);
  SetClientHeight(194);
  lblBackupDesc = Line(this, this, "Backup Description", 144, 12, true);
  edtBackupDesc = parts::Put<TEdit>(this, this, 23, 32, 362, 23);
  edtBackupDesc->SetName("edtBackupDesc");
  edtBackupDesc->SetMaxLength(56);
  edtBackupDesc->SetReadOnly(true);
  edtBackupDesc->SetTabStop(false);
  edtBackupDesc->SetColor(clGray);
  edtBackupDesc->Font()->SetColor(clWhite);
  edtBackupDesc->SetText(kNoDescription);
  lblDateTime = Line(this, this, "Date and time backup was made", 26, 68);
  lblSource = Line(this, this, "Restore from", 26, 88);
  lblContinue = Line(this, this, "Continue with restore?", 26, 118, true);
  BitBtn1 = parts::Button(this, this, bkYes, "&Yes", 52, 152);
  BitBtn1->SetModalResult(mrYes);
  BitBtn2 = parts::Button(this, this, bkNo, "&No", 163, 152);
  BitBtn2->SetModalResult(mrNo);
  // No is both the default and the cancel button, so neither Enter on opening nor Escape starts a
  // restore.
  BitBtn2->SetDefault(true);
  BitBtn2->SetCancel(true);
  BitBtn3 = parts::Button(this, this, bkHelp, "&Help", 274, 152);
  BitBtn3->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  // When restoring, the description is only there to be read, so a click into it sends the focus
  // on to No. For a backup it is the box to type in and keeps the focus.
  edtBackupDesc->OnEnter = [this](TObject*) {
    if (RestoreMode) BitBtn2->SetFocus();
  };
  OnShow = [this](TObject*) { FormShow(); };
  // Whatever the answer, the hourglass is up once the form closes, and the caller decides when it
  // ends.
  OnClose = [](TObject*, TCloseAction&) { Screen->SetCursor(crHourGlass); };
}

void TfrmConfirmRestore::FormShow() {
  if (RestoreMode)
    ShowForRestore();
  else
    ShowForBackup();
  // Set after the backup has been read, and also when that reading failed.
  Screen->SetCursor(CursorAfterShow);
}

void TfrmConfirmRestore::ShowForRestore() {
  edtBackupDesc->SetText("");
  const TBackupFileInfo info = ReadBackupFile(BackupFileOnDisk);
  if (!info.Problem.empty()) {
    // The reason is left in Problem for the caller and the result is set to mrAbort, which differs
    // from the user's own No. The labels keep their starting captions.
    Problem = info.Problem;
    SetModalResult(mrAbort);
    return;
  }
  edtBackupDesc->SetText(info.Description.empty() ? AnsiString(kNoDescription) : info.Description);
  // In both formats mm is the minutes, because it follows hh. Half past two on 5 March 2024 reads
  // "05 Mar 2024 - 02:30 PM" or "Mar 05, 2024 - 02:30 PM".
  const char* format = DayFirst ? "dd mmm yyyy - hh:mm AM/PM" : "mmm dd, yyyy - hh:mm AM/PM";
  lblDateTime->SetCaption("Backup from " + rtl::FormatDateTime(format, info.MadeAt));
  lblSource->SetCaption(BackupFileName.size() >= 65
                            ? ShortenPathForDisplay(BackupFileName, 58, "...")
                            : BackupFileName);
  // Centred only now, since the captions just set decide the widths.
  CentreOnForm(this, lblDateTime);
  CentreOnForm(this, lblSource);
  CentreOnForm(this, lblContinue);
  SetActiveControl(BitBtn2);
}

void TfrmConfirmRestore::ShowForBackup() {
  // Turns the restore layout built by the constructor into one for typing a description.
  // ShowForRestore undoes none of it, so one form object should serve one mode only.
  SetCaption("Backup Description");
  SetClientWidth(408);
  SetClientHeight(164);  // no empty band below the buttons
  lblBackupDesc->SetLeft(144);
  lblBackupDesc->SetTop(71);
  edtBackupDesc->SetBounds(23, 90, 362, 23);
  edtBackupDesc->SetColor(clWindow);
  edtBackupDesc->Font()->SetColor(clBlack);
  edtBackupDesc->SetReadOnly(false);
  edtBackupDesc->SetTabStop(true);
  // The three labels of the restore question are reused for one running sentence, set 16 apart at
  // 11, 27 and 43.
  const struct {
    TLabel* label;
    const char* text;
    int top;
  } lines[3] = {
      {lblDateTime, "You can enter a unique description for the backup you are about", 11},
      {lblSource, "to create. Entering a description for the backup is optional. This", 27},
      {lblContinue, "description is displayed just prior to restoring any backup.", 43}};
  for (const auto& line : lines) {
    line.label->SetCaption(line.text);
    line.label->SetLeft(26);
    line.label->SetTop(line.top);
  }
  // The third label was bold as a question; here it ends a sentence and must look like the other
  // two.
  TFont plain(*lblContinue->Font());
  plain.SetStyle({});
  lblContinue->SetFont(plain);
  // The kind is set before the caption and the result, so that the values given here are the ones
  // that stay.
  BitBtn1->SetKind(bkOK);
  BitBtn1->SetCaption("O&K");
  BitBtn1->SetModalResult(mrOk);
  BitBtn1->SetBounds(52, 126, BitBtn1->Width(), BitBtn1->Height());
  BitBtn1->SetDefault(true);
  BitBtn2->SetKind(bkCancel);
  BitBtn2->SetCaption("&Cancel");
  BitBtn2->SetModalResult(mrCancel);
  // The constructor made this button the default for the restore question. Here Enter belongs to
  // OK, while Escape still cancels.
  BitBtn2->SetDefault(false);
  BitBtn2->SetBounds(163, 126, BitBtn2->Width(), BitBtn2->Height());
  BitBtn3->SetBounds(274, 126, BitBtn3->Width(), BitBtn3->Height());
  edtBackupDesc->SetText("");
  if (BackupExists) {
    // A file that cannot be read offers an empty description: it is
    // replaced by the backup anyway.
    const TBackupFileInfo info = ReadBackupFile(BackupFileOnDisk);
    // Cut to 56, the length the edit accepts from the keyboard. A shorter or empty description
    // passes unchanged.
    if (info.Problem.empty()) edtBackupDesc->SetText(info.Description.substr(0, 56));
  }
  SetActiveControl(edtBackupDesc);
}

// ---- TfrmMissingPictures

TfrmMissingPictures::TfrmMissingPictures(TComponent* owner) : TForm(owner) {
  SetCaption("Pictures Not Restored");
  SetHelpContext(194);
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(500);
  SetClientHeight(300);
  imgWarning = parts::Icon(this, this, mtWarning, 12, 12);
  lblCount = Line(this, this, "", 64, 14, true);
  lstPictures = parts::Put<TListBox>(this, this, 64, 38, 424, 160);
  lstPictures->SetName("lstPictures");
  lblFolder = Line(this, this, "They belong in the picture folder:", 64, 208);
  lblWhere = Line(this, this, "", 64, 226);
  cmdOkay = parts::Button(this, this, bkOK, "O&K", 213, 262);
  cmdOkay->SetModalResult(mrOk);
  cmdOkay->SetDefault(true);
  // OK is also the cancel button, so Escape closes the list too.
  cmdOkay->SetCancel(true);
  OnShow = [this](TObject*) { SetActiveControl(cmdOkay); };
}

// Fills the form and has to be called before it is shown. The list is emptied first, so a second
// call replaces the names.
void TfrmMissingPictures::ShowPictures(const std::vector<std::string>& names,
                                       const std::string& folder) {
  const size_t n = names.size();
  lblCount->SetCaption("The restored database names " + std::to_string(n) +
                       (n == 1 ? " picture that is" : " pictures that are") +
                       " not in the picture folder:");
  lstPictures->Clear();
  for (const std::string& name : names) lstPictures->Items()->Add(name);
  // Converted before it is measured: in Cp1252 each character is one byte, so the length counts
  // characters and the shortening cannot split one. A folder of 76 comes out as 3 + 3 + 68 = 74.
  const AnsiString where = rtl::Utf8ToCp1252(folder);
  lblWhere->SetCaption(where.size() >= 76 ? ShortenPathForDisplay(where, 68, "...") : where);
}

// ---- TfrmRestoreWarning

TfrmRestoreWarning::TfrmRestoreWarning(TComponent* owner) : TForm(owner) {
  SetCaption("Restore Backup");
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poDesigned);
  SetLeft(349);
  SetTop(274);
  SetHelpContext(191);
  SetClientWidth(500);
  SetClientHeight(252);
  gbxWarning = parts::Put<TGroupBox>(this, this, 10, 8, 480, 82);
  gbxWarning->SetCaption(" Warning ");
  // Lines are 17 apart from 22 down, so the three warning lines stand at 22, 39 and 56 within the
  // group's 82. The suggestion's fourth line stands at 73 within 100.
  int top = 22;
  for (const char* line :
       {"If you continue with this restore, your current data will be overwritten and ",
        "lost forever. In its place will be the data from the backup you are about to",
        "restore. Please read the suggestion below."}) {
    Line(this, gbxWarning, line, 12, top);
    top += 17;
  }
  gbxSuggestion = parts::Put<TGroupBox>(this, this, 10, 98, 480, 100);
  gbxSuggestion->SetCaption(" Suggestion ");
  top = 22;
  for (const char* line :
       {"If you wish to restore the backup without losing your current information,",
        "then cancel this restore now. Backup your current data to a different folder.",
        "Then you can perform the restore knowing that you now have a copy of",
        "your current information."}) {
    Line(this, gbxSuggestion, line, 12, top);
    top += 17;
  }
  cmdContinue = parts::Button(this, this, bkCustom, "Co&ntinue", 88, 212, 90);
  cmdContinue->SetModalResult(mrOk);
  cmdCancel = parts::Button(this, this, bkCancel, "&Cancel", 205, 212, 90);
  cmdCancel->SetModalResult(mrCancel);
  // Cancel takes Enter and Escape and has the focus on opening, so going on with the restore needs
  // a deliberate choice.
  cmdCancel->SetDefault(true);
  cmdCancel->SetCancel(true);
  cmdHelp = parts::Button(this, this, bkHelp, "&Help", 322, 212, 90);
  for (TBitBtn* b : {cmdContinue, cmdCancel, cmdHelp}) b->SetHelpContext(191);
  cmdHelp->OnClick = [](TObject*) { Application->HelpContext(191); };
  OnShow = [this](TObject*) { SetActiveControl(cmdCancel); };
}

}  // namespace app
