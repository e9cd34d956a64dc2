/*
 * Leads the user from choosing a CSV file through checking its rows to the import and its summary.
 * The import window works on one Plan: reading the file fills it, each choice (book, separator,
 * column match, suffix, place of the rooms) changes it or has its rows checked again, and ShowPlan
 * then redraws the window from it. A change to Plan therefore needs CheckImportRows before
 * ShowPlan, or the refusals on screen are out of date. ImportClick takes in choices still pending,
 * runs the import with a progress callback that can stop it, and leaves the result in Summary for
 * the second window.
 */
#include "app/jobs/ImportItemsDialog.h"

#include <algorithm>
#include <memory>

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/items/EditorState.h"
#include "app/jobs/ImportCells.h"
#include "app/jobs/ImportMatches.h"
#include "app/jobs/JobWrites.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "platform/os/File.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Dialogs.h"
#include "schema/ItemsFields.h"

namespace app {

using namespace ui;

namespace {

constexpr const char* kLeftOut = kLeftOutColumn;
constexpr const char* kDefaultSuffix = " (2)";
const char* const kCsvFilter = "CSV files (*.csv)|*.csv|All files (*.*)|*.*";

// A negative match means the file's column is left out; otherwise it is an index into
// ItemColumns().
std::string MatchText(const TImportPlan& plan, size_t i) {
  const int m = plan.Match[i];
  return plan.Headers[i] + "  ->  " +
         (m < 0 ? std::string(kLeftOut) : ItemColumns()[static_cast<size_t>(m)].Header);
}

// The place rooms of a file without places go under at first: the entry
// defaults' place, else the first place of the list; empty when there is
// none.
std::string DefaultRoomPlace(TComboBox& places) {
  const TEntryDefaults& d = Settings.EntryDefaults;
  if (d.UsePlace) {
    // The default may give a number for which no name is found; the first place of the list is
    // used then.
    const std::string name = ListEntryName(TListType::Place, d.Place);
    if (!name.empty()) return name;
  }
  return places.Items()->Count() > 0 ? (*places.Items())[0] : std::string();
}

}  // namespace

void ShowImportItems(TComponent* owner) {
  // An item editor that is only viewing does not stand in the way; in its other modes it has to be
  // closed first.
  if (ItemEditorShown.ItemEditorOpen && ItemEditorShown.ItemEditorMode != TEditorMode::View) {
    Warn("Please close the ITEM DETAIL Window before importing items.");
    return;
  }
  TOpenDialog dialog(owner);
  dialog.Title = "Import Items From";
  dialog.Filter = kCsvFilter;
  dialog.InitialDir = rtl::Utf8ToCp1252(os::DocumentsFolder());
  dialog.Options = {ofHideReadOnly, ofFileMustExist};
  if (!dialog.Execute()) return;
  // The constructor already reads the file, so a file that cannot be read is reported below
  // without the window ever showing. The dialog gives the name in 1252, while the path is kept in
  // UTF-8.
  std::unique_ptr<TfrmImportItems> form(
      new TfrmImportItems(owner, rtl::Cp1252ToUtf8(dialog.FileName)));
  if (!form->Plan.Error.empty()) {
    Warn("The file cannot be imported.", form->Plan.Error);
    return;
  }
  if (form->ShowModal() != mrOk || !form->Imported) return;
  // The form stays alive until this function ends, so its Plan and Summary are still there while
  // the summary window is open, also for saving the refused rows.
  std::unique_ptr<TfrmImportSummary> summary(
      new TfrmImportSummary(owner, form->Plan, form->Summary));
  summary->ShowModal();
}

// The controls are made before the file is read, because the reading and the first check take the
// book and the suffix from them.
TfrmImportItems::TfrmImportItems(TComponent* owner, std::string path)
    : TForm(owner), path_(std::move(path)) {
  SetCaption("Import Items");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetHelpContext(kImportItemsHelp);
  SetClientWidth(640);
  SetClientHeight(580);

  lblFile = parts::Label(this, this, "File: " + rtl::Utf8ToCp1252(path_), 12, 10);
  lblBook = parts::Label(this, this, "&Book", 12, 36);
  cbxBook = parts::Put<TComboBox>(this, this, 90, 32, 220, 21);
  cbxBook->SetStyle(csDropDownList);
  lblBook->SetFocusControl(cbxBook);
  books_ = ExportBooks();
  for (const TExportBook& b : books_) cbxBook->Items()->Add(b.Name);
  // The current book is preselected, or the first one when the current book is not in the list.
  // Without books nothing is selected and BookNo gives 0, which keeps Import disabled.
  int index = 0;
  for (size_t i = 0; i < books_.size(); ++i)
    if (books_[i].No == ItemEditorShown.CurrentBookNo) index = static_cast<int>(i);
  cbxBook->SetItemIndex(books_.empty() ? -1 : index);
  cbxBook->OnChange = [this](TObject*) { BookChange(); };

  lblSeparator = parts::Label(this, this, "&Separator", 330, 36);
  cbxSeparator = parts::Put<TComboBox>(this, this, 400, 32, 228, 21);
  cbxSeparator->SetStyle(csDropDownList);
  lblSeparator->SetFocusControl(cbxSeparator);
  cbxSeparator->Items()->Add("Comma (,)");
  cbxSeparator->Items()->Add("Semicolon (;)");
  cbxSeparator->OnChange = [this](TObject*) { SeparatorChange(); };
  lblRead = parts::Label(this, this, "", 12, 62);

  lblColumns = parts::Label(this, this, "&Columns of the file", 12, 88);
  lstColumns = parts::Put<TListBox>(this, this, 12, 106, 300, 130);
  lblColumns->SetFocusControl(lstColumns);
  lstColumns->OnClick = [this](TObject*) { ColumnClick(); };
  lblMatch = parts::Label(this, this, "&Goes into", 12, 246);
  cbxMatch = parts::Put<TComboBox>(this, this, 90, 242, 222, 21);
  cbxMatch->SetStyle(csDropDownList);
  lblMatch->SetFocusControl(cbxMatch);
  // The left-out line comes first, so line n of this box is item column n - 1. ColumnClick and
  // MatchChange count on that shift, and on the lines being in the order of ItemColumns().
  cbxMatch->Items()->Add(kLeftOut);
  for (const TItemColumn& c : ItemColumns()) cbxMatch->Items()->Add(c.Header);
  cbxMatch->OnChange = [this](TObject*) { MatchChange(); };

  lblRefused = parts::Label(this, this, "&Refused rows and new entries", 328, 88);
  memRefused = parts::Put<TMemo>(this, this, 328, 106, 300, 130);
  memRefused->SetReadOnly(true);
  lblRefused->SetFocusControl(memRefused);
  ckbCreate = parts::Put<TCheckBox>(this, this, 328, 244, 300, 18);
  ckbCreate->SetCaption("Create the missing &entries");

  lblTaken = parts::Label(this, this, "Item names &taken already", 12, 278);
  cbxTaken = parts::Put<TComboBox>(this, this, 170, 274, 142, 21);
  cbxTaken->SetStyle(csDropDownList);
  lblTaken->SetFocusControl(cbxTaken);
  cbxTaken->Items()->Add("Refuse the row");
  cbxTaken->Items()->Add("Add a suffix");
  cbxTaken->SetItemIndex(0);
  cbxTaken->OnChange = [this](TObject*) { NameChoiceChange(); };
  lblSuffix = parts::Label(this, this, "Suffi&x", 328, 278);
  edtSuffix = parts::Put<TEdit>(this, this, 400, 274, 80, 21);
  // One character less than an item name holds, so that a suffix alone can never fill the whole
  // name.
  edtSuffix->SetMaxLength(static_cast<int>(schema::items::ItemName.Size) - 1);
  edtSuffix->SetText(kDefaultSuffix);
  edtSuffix->SetEnabled(false);
  lblSuffix->SetFocusControl(edtSuffix);
  edtSuffix->OnExit = [this](TObject*) { NameChoiceChange(); };

  lblRoomPlace = parts::Label(this, this, "&Place of the rooms", 12, 306);
  cbxRoomPlace = parts::Put<TComboBox>(this, this, 170, 302, 142, 21);
  // Unlike the other boxes this one takes typed text, so a place not yet in the list can be given.
  // The limit of 24 is the width ReadCell allows an entry name.
  cbxRoomPlace->SetStyle(csDropDown);
  cbxRoomPlace->SetMaxLength(24);
  lblRoomPlace->SetFocusControl(cbxRoomPlace);
  // Entry 0 of the cache is not offered. Without a cache the list stays empty and a place can
  // still be typed.
  if (const TNameCache* places = NameCache(TNameCacheKind::Place))
    for (int i = 1; i < places->Count(); ++i) cbxRoomPlace->Items()->Add((*places)[i]);
  cbxRoomPlace->OnChange = [this](TObject*) { RoomPlaceChange(); };
  lblRoomPlaceNote = parts::Label(this, this, "", 328, 306);

  lblPreview = parts::Label(this, this, "The first 20 rows as they will be stored", 12, 334);
  lblValueNote = parts::Label(this, this, "", 260, 334);
  grdPreview = parts::Put<TStringGrid>(this, this, 12, 352, 616, 170);
  grdPreview->SetFixedCols(0);
  grdPreview->SetDefaultColWidth(110);

  Progress = parts::Put<TProgressBar>(this, this, 12, 528, 616, 14);
  Progress->SetVisible(false);
  bbtnImport = parts::Button(this, this, bkCustom, "&Import", 196, 548, 76);
  bbtnImport->SetDefault(true);
  bbtnImport->OnClick = [this](TObject*) { ImportClick(); };
  bbtnCancel = parts::Button(this, this, bkCancel, "Cancel", 282, 548, 76);
  bbtnCancel->SetModalResult(mrCancel);
  bbtnCancel->SetCancel(true);
  // The button has two roles. While an import runs its modal result is mrNone, so a click only
  // asks for a stop; at other times the modal result closes the window.
  bbtnCancel->OnClick = [this](TObject*) {
    if (importing_) CancelImport();
  };
  bbtnHelp = parts::Button(this, this, bkHelp, "&Help", 368, 548, 76);
  bbtnHelp->OnClick = [](TObject*) { Application->HelpContext(kImportItemsHelp); };

  // Loaded before the file is read, as the reading takes these matches to pair the columns.
  own_ = LoadImportMatches();
  const TTakenNameChoice taken = LoadTakenNameChoice();
  if (taken.AddSuffix) {
    cbxTaken->SetItemIndex(1);
    edtSuffix->SetEnabled(true);
    // If no suffix was kept, the default set above stays.
    if (!taken.Suffix.empty()) edtSuffix->SetText(taken.Suffix);
  }
  // The separator 0 names none; the one the reading settled on comes back in Plan.Separator and is
  // shown in the box below.
  Plan = ReadItemImport(path_, 0, BookNo(), own_);
  if (Plan.Error.empty()) {
    Plan.NameSuffix = ChosenSuffix();
    if (Plan.RoomsWithoutPlace) {
      Plan.RoomPlace = DefaultRoomPlace(*cbxRoomPlace);
      cbxRoomPlace->SetText(Plan.RoomPlace);
    }
    // The reading was given neither the suffix nor the place, so its verdicts on the rows do not
    // count them. With both empty a second check would change nothing.
    if (!Plan.NameSuffix.empty() || !Plan.RoomPlace.empty()) CheckImportRows(Plan, BookNo());
  }
  cbxSeparator->SetItemIndex(Plan.Separator == ';' ? 1 : 0);
  ShowPlan();
  // The first column's match shown, so that the box below the list is not
  // blank.
  if (lstColumns->Items()->Count() > 0) {
    lstColumns->SetItemIndex(0);
    ColumnClick();
  }
  OnShow = [this](TObject*) { SetActiveControl(cbxBook); };
}

// Gives 0 when no book is chosen; ShowPlan and ImportClick take that as a reason not to import.
int32_t TfrmImportItems::BookNo() const {
  const int i = cbxBook->ItemIndex();
  return i < 0 || static_cast<size_t>(i) >= books_.size() ? 0 : books_[static_cast<size_t>(i)].No;
}

// Draws the whole window from Plan and changes nothing in it, so it can be called after any
// change.
void TfrmImportItems::ShowPlan() {
  const std::string order = RecordDayFirst() ? "DD/MM/YYYY" : "MM/DD/YYYY";
  lblRead->SetCaption("Read as " + Plan.EncodingName() + "; dates as 2024-03-01 or " + order +
                      "; " + rtl::Format("%d rows", static_cast<int32_t>(Plan.Rows.size())) + ".");
  // Clearing the list loses the selection, so it is noted first. After a change of separator the
  // file may have fewer columns, and then a selection past the end is dropped.
  const int chosen = lstColumns->ItemIndex();
  lstColumns->Items()->Clear();
  for (size_t i = 0; i < Plan.Headers.size(); ++i) lstColumns->Items()->Add(MatchText(Plan, i));
  if (chosen >= 0 && chosen < lstColumns->Items()->Count()) lstColumns->SetItemIndex(chosen);
  ColumnClick();

  // Holds the file columns that go into an item column. With Match {2, -1, 0} it becomes {0, 2}:
  // the grid has two columns, headed by item columns 2 and 0 and filled from file columns 0 and 2.
  std::vector<size_t> shown;
  for (size_t i = 0; i < Plan.Match.size(); ++i)
    if (Plan.Match[i] >= 0) shown.push_back(i);
  const int rows = static_cast<int>(std::min<size_t>(Plan.Rows.size(), kImportPreviewRows));
  grdPreview->SetColCount(std::max<int>(1, static_cast<int>(shown.size())));
  // A file refused whole has no row: the grid keeps one blank line under
  // its header (a grid needs a row below its fixed one).
  grdPreview->SetRowCount(std::max(rows, 1) + 1);
  grdPreview->SetFixedRows(1);
  grdPreview->ClearCells();
  for (size_t c = 0; c < shown.size(); ++c) {
    grdPreview->SetCells(static_cast<int>(c), 0,
                         ItemColumns()[static_cast<size_t>(Plan.Match[shown[c]])].Header);
    for (int r = 0; r < rows; ++r)
      grdPreview->SetCells(static_cast<int>(c), r + 1,
                           ImportValueText(Plan, Plan.Rows[static_cast<size_t>(r)], shown[c]));
  }

  // The box lists three things in turn: the refused rows, the rows to be stored under another
  // name, and the entries that are missing from the lists.
  std::string text;
  for (const TImportRow& row : Plan.Rows)
    if (!row.Refused.empty()) text += row.Refused + "\r\n";
  bool renamedHeader = false;
  for (const TImportRow& row : Plan.Rows) {
    // A row that is refused anyway is not listed as renamed, since it will not be stored under
    // that name.
    if (row.Renamed.empty() || !row.Refused.empty()) continue;
    if (!renamedHeader) text += "Renamed, as their names are taken:\r\n";
    renamedHeader = true;
    text += rtl::Format("  Line %d: ", row.Line) + row.Renamed + "\r\n";
  }
  if (!Plan.MissingEntries.empty()) {
    text += "Not in the lists yet:\r\n";
    for (const TImportPlan::TMissing& m : Plan.MissingEntries) {
      const char* type = m.Letter == TListType::Category ? "Category"
                         : m.Letter == TListType::Place  ? "Place"
                         : m.Letter == TListType::Room   ? "Room"
                         : m.Letter == TListType::Zone   ? "Zone"
                                                         : "Box";
      text += std::string("  ") + type + " " + m.Name +
              (m.PlaceName.empty() ? "" : " (in " + m.PlaceName + ")") + "\r\n";
    }
  }
  memRefused->SetText(text.empty() ? std::string("No row is refused.") : text);
  lblValueNote->SetCaption(
      Plan.ValueFromPaid ? "No column gives the current value: it will be the amount paid." : "");
  lblRoomPlace->SetEnabled(Plan.RoomsWithoutPlace);
  cbxRoomPlace->SetEnabled(Plan.RoomsWithoutPlace);
  // The empty place is tested before the lookup; otherwise a place not chosen yet would be
  // announced as a new one.
  lblRoomPlaceNote->SetCaption(
      !Plan.RoomsWithoutPlace ? std::string()
      : Plan.RoomPlace.empty()
          ? std::string("The file has rooms and no place: choose one.")
          : (ListEntryNumber(TListType::Place, Plan.RoomPlace) > 0
                 ? std::string("The file has rooms and no place.")
                 : std::string("A new place: made with the missing entries.")));
  ckbCreate->SetEnabled(!Plan.MissingEntries.empty());
  bbtnImport->SetEnabled(Plan.Error.empty() && BookNo() > 0);
}

void TfrmImportItems::SeparatorChange() {
  // A new reading replaces the whole Plan, so the suffix and the place of the rooms have to be put
  // into it again below.
  Plan = ReadItemImport(path_, cbxSeparator->ItemIndex() == 1 ? ';' : ',', BookNo(), own_);
  // Other columns: the user's changes were to the old ones.
  changed_.clear();
  if (!Plan.Error.empty()) {
    Warn("The file cannot be read that way.", Plan.Error);
  } else {
    Plan.NameSuffix = ChosenSuffix();
    // Taken from the box and not from the entry defaults, so that what the user chose or typed
    // outlives the new reading.
    if (Plan.RoomsWithoutPlace) Plan.RoomPlace = TrimBlanks(cbxRoomPlace->Text());
    if (!Plan.NameSuffix.empty() || !Plan.RoomPlace.empty()) CheckImportRows(Plan, BookNo());
  }
  ShowPlan();
}

// An empty suffix stands for "Refuse the row", so Plan needs no separate flag for the choice.
std::string TfrmImportItems::ChosenSuffix() const {
  return cbxTaken->ItemIndex() == 1 ? edtSuffix->Text() : std::string();
}

void TfrmImportItems::NameChoiceChange() {
  edtSuffix->SetEnabled(cbxTaken->ItemIndex() == 1);
  const std::string suffix = ChosenSuffix();
  // Merely leaving the suffix box also comes here; without a change the rows need not be checked
  // again.
  if (suffix == Plan.NameSuffix) return;
  Plan.NameSuffix = suffix;
  CheckImportRows(Plan, BookNo());
  ShowPlan();
}

// Runs as the user types, so the rows are checked only when the place really differs. Typing
// "attic" when the list has "Attic" gives "Attic", so the list's own spelling is used.
void TfrmImportItems::RoomPlaceChange() {
  std::string place = TrimBlanks(cbxRoomPlace->Text());
  // A place of the list as the list spells it.
  for (int i = 0; i < cbxRoomPlace->Items()->Count(); ++i)
    if (rtl::AnsiSameUpperCase((*cbxRoomPlace->Items())[i], place))
      place = (*cbxRoomPlace->Items())[i];
  if (place == Plan.RoomPlace) return;
  Plan.RoomPlace = place;
  CheckImportRows(Plan, BookNo());
  ShowPlan();
}

// Only sets the flag. The progress callback of ImportClick passes it on, and rows already written
// stay.
void TfrmImportItems::CancelImport() {
  cancelled_ = true;
}

void TfrmImportItems::BookChange() {
  // The file is not read again: the columns and their matches hold for whichever book is chosen,
  // and only the verdicts on the rows may change.
  CheckImportRows(Plan, BookNo());
  ShowPlan();
}

void TfrmImportItems::ColumnClick() {
  const int i = lstColumns->ItemIndex();
  // ShowPlan calls this even when no column is selected, and the box is then left as it is.
  if (i < 0 || static_cast<size_t>(i) >= Plan.Match.size()) return;
  cbxMatch->SetItemIndex(Plan.Match[static_cast<size_t>(i)] + 1);
}

void TfrmImportItems::MatchChange() {
  const int i = lstColumns->ItemIndex();
  if (i < 0 || static_cast<size_t>(i) >= Plan.Match.size()) return;
  Plan.Match[static_cast<size_t>(i)] = cbxMatch->ItemIndex() - 1;
  // Each column is noted once however often its match is changed. The list goes to
  // RememberImportMatches after a successful import.
  if (std::find(changed_.begin(), changed_.end(), static_cast<size_t>(i)) == changed_.end())
    changed_.push_back(static_cast<size_t>(i));
  CheckImportRows(Plan, BookNo());
  ShowPlan();
}

void TfrmImportItems::ImportClick() {
  if (BookNo() <= 0) {
    Warn("Please choose the book to import into.");
    return;
  }
  // A suffix of blanks only is turned down as well as an empty one.
  if (cbxTaken->ItemIndex() == 1 && edtSuffix->Text().find_first_not_of(' ') == std::string::npos) {
    Warn("Please type the suffix for item names taken already.");
    edtSuffix->SetFocus();
    return;
  }
  // Takes in a suffix whose box has not been left yet. It comes before the count below, since
  // another suffix can change which rows are refused.
  NameChoiceChange();
  const int32_t passing = static_cast<int32_t>(Plan.Rows.size()) - Plan.RefusedRows();
  // A file without a passing row may still go on when it has missing entries and the user wants
  // them made.
  if (passing == 0 && (Plan.MissingEntries.empty() || !ckbCreate->Checked())) {
    Warn("No row of the file can be imported.", "Each one is refused: see why in the list.");
    return;
  }
  RoomPlaceChange();
  // The progress shows for a file of more than one write unit; Cancel
  // stops after the unit being written.
  Progress->SetVisible(Plan.Rows.size() >
                       static_cast<size_t>(TJobWrites::BatchRowsFor(kImportUnitRows)));
  Progress->SetPosition(0);
  cancelled_ = false;
  // Returning false asks the import to stop. Messages are handled here so that a click on Cancel
  // gets through while rows are written; this happens only while the bar is visible, so a file of
  // a single unit runs to its end.
  TImportProgress progress = [this](int32_t done, int32_t total) {
    if (Progress->Visible()) {
      // The maximum is kept at 1 or more, even for a total of 0.
      Progress->SetMax(total > 0 ? total : 1);
      Progress->SetPosition(done);
      Application->ProcessMessages();
    }
    return !cancelled_;
  };
  // Import is disabled because the callback handles messages: a second click could otherwise start
  // another import inside this one. Cancel loses its modal result so that it cannot close the
  // window while the import is using it.
  bbtnImport->SetEnabled(false);
  bbtnCancel->SetModalResult(mrNone);
  importing_ = true;
  Summary = RunItemImport(Plan, BookNo(), ckbCreate->Checked(), progress);
  importing_ = false;
  bbtnCancel->SetModalResult(mrCancel);
  Progress->SetVisible(false);
  // The window stays open with its choices, so the user can change something and try again.
  if (!Summary.Error.empty()) {
    Warn("The items were not imported.", Summary.Error);
    bbtnImport->SetEnabled(true);
    return;
  }
  Imported = true;
  std::string error;
  // The items are already stored at this point, so a failure to keep the choices is only a warning
  // and the window still closes with mrOk.
  if (!RememberImportMatches(Plan, changed_, error) ||
      !RememberTakenNameChoice({cbxTaken->ItemIndex() == 1, edtSuffix->Text()}, error))
    Warn("Your column matches were not kept for the next import.", error);
  SetModalResult(mrOk);
}

TfrmImportSummary::TfrmImportSummary(TComponent* owner, const TImportPlan& plan,
                                     const TImportSummary& summary)
    : TForm(owner), plan_(plan), summary_(summary) {
  SetCaption("Import Items");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetHelpContext(kImportItemsHelp);
  // An import that stopped early needs room for its explanation, so the window is made larger and
  // the buttons move down.
  const bool stopped = !summary.Stopped.empty();
  SetClientWidth(stopped ? 520 : 360);
  SetClientHeight(stopped ? 168 : 120);
  lblImported =
      parts::Label(this, this,
                   summary.Imported == 1 ? std::string("1 item was imported.")
                                         : rtl::Format("%d items were imported.", summary.Imported),
                   20, 18);
  const int32_t refused = static_cast<int32_t>(summary.Refused.size());
  lblRefused = parts::Label(this, this,
                            refused == 1 ? std::string("1 row was refused.")
                                         : rtl::Format("%d rows were refused.", refused),
                            20, 42);
  // Stays empty after a full run. Otherwise it tells where the import stopped, why, and how many
  // rows are left, with its own wording for a single row.
  std::string stop;
  if (stopped) {
    stop = "The import stopped at line " + std::to_string(summary.StoppedAtLine) + ": " +
           summary.Stopped + "\r\n" +
           (summary.RowsLeft == 1 ? std::string("1 row was not imported")
                                  : rtl::Format("%d rows were not imported", summary.RowsLeft)) +
           "; the rows before it are kept.";
  }
  lblStopped = parts::Label(this, this, stop, 20, 66);
  lblStopped->SetWordWrap(true);
  lblStopped->SetWidth(480);
  lblStopped->SetHeight(44);
  const int buttons = stopped ? 128 : 80;
  bbtnSave = parts::Button(this, this, bkCustom, "&Save refused rows...", 60, buttons, 150);
  // Without refused rows there is nothing to save.
  bbtnSave->SetEnabled(refused > 0);
  bbtnSave->OnClick = [this](TObject*) { SaveClick(); };
  bbtnOk = parts::Button(this, this, bkOK, "OK", 220, buttons, 76);
  bbtnOk->SetModalResult(mrOk);
  bbtnOk->SetDefault(true);
  // OK answers both Enter and Esc, as there is nothing left to cancel.
  bbtnOk->SetCancel(true);
  // Enter closes the box; saving is the user's choice.
  OnShow = [this](TObject*) { SetActiveControl(bbtnOk); };
}

// Leaves the window open whatever the outcome, so after a failed save the user can try another
// name.
void TfrmImportSummary::SaveClick() {
  TSaveDialog dialog(this);
  dialog.Title = "Save Refused Rows";
  dialog.Filter = kCsvFilter;
  dialog.DefaultExt = "csv";
  dialog.InitialDir = rtl::Utf8ToCp1252(os::DocumentsFolder());
  dialog.FileName = "refused rows.csv";
  if (!dialog.Execute()) return;
  const std::string name = WithCsvExtension(dialog.FileName);
  // The dialog and the messages use the name in 1252; the file is opened by its UTF-8 form.
  const TExportResult result = SaveRefusedRows(plan_, summary_, rtl::Cp1252ToUtf8(name));
  if (!result.Ok) {
    Warn("The refused rows were not saved.", result.Error);
    return;
  }
  Inform(result.Rows == 1 ? std::string("1 refused row was saved to")
                          : rtl::Format("%d refused rows were saved to", result.Rows),
         name);
  // Saved: Enter now closes the box rather than saving again.
  bbtnOk->SetFocus();
}

}  // namespace app
