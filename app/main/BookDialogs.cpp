/*
 * Dialogs for a bookset's books: add one, edit one, write its notes, and ask for confirmation
 * before one is deleted. The Books cursor is their hidden input: the edit and notes forms read and
 * write the row it stands on, so it must be on the right book before they are shown and after each
 * look-up. Adding a book takes a number from the System record, then writes the Books row and its
 * Lists rows in one transaction. Results go back through modal results, form fields and the
 * namespace variables below.
 */
#include "app/main/BookDialogs.h"

#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/BookList.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "platform/db/Field.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateText.h"
#include "platform/ui/Dialogs.h"
#include "schema/BooksFields.h"
#include "schema/DeliveredRows.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/Row.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

// Set to true only after a new book's rows are committed. Nothing in the dialogs sets it back to
// false; only the state reset below does.
bool NewBookAdded = false;
// Both are filled when TEditBook is shown and keep the book's name as it was stored then. The key
// is the upper-case form, used to look the same book up again after the cursor has moved.
std::string EditedBookName;
std::string EditedBookKey;

namespace {
const TStateReset kBookDialogsReset([] {
  NewBookAdded = false;
  EditedBookName.clear();
  EditedBookKey.clear();
});
}  // namespace

namespace {

// Only Yes gives true; any other way of closing the box counts as a refusal.
bool Confirmed(const AnsiString& question) {
  BeepForMessage();
  return MessageDlg(question, mtConfirmation, mbYesNo) == mrYes;
}

// Reads through the table's current row, so the same call gives another book's value once the
// Books cursor has moved.
db::TField* BookField(const schema::FieldSpec& field) {
  return rowfields::Field(*DataMod->Books, field);
}

// Tests the first byte after upper-casing, so "cars" passes while "4cars" and names that begin
// with an accented letter fail. An empty name gives an empty substring and false.
bool StartsWithLetter(const std::string& name) {
  const std::string first = rtl::AnsiUpperCase(name.substr(0, 1));
  return !first.empty() && first[0] >= 'A' && first[0] <= 'Z';
}

// Another book of the bookset has this upper-case name (Books on "ByName").
bool BookNameTaken(const std::string& key) {
  // Beyond its answer, this leaves the table on the ByName index and, on a hit, the cursor on the
  // found book. Several callers want just that move and ignore the result. A book being edited
  // also finds itself, so TEditBook compares keys before asking.
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::ByNameIndex);
  return books.LocateKey({CurrentBookset, key});
}

// Switches accelerators off, so an "&" in the caption is shown as a character and does not
// underline the next letter.
TLabel* Line(TForm* form, TWinControl* parent, const char* caption, int left, int top) {
  TLabel* label = parts::Label(form, parent, caption, left, top);
  label->SetShowAccelChar(false);
  return label;
}

// An OK, Cancel and Help row of bitmap buttons.
void Buttons(TForm* form, TBitBtn*& ok, TBitBtn*& cancel, TBitBtn*& help, int top, int left,
             TBitBtnKind okKind, const char* cancelCaption, const char* helpCaption) {
  // The buttons stand 86 pixels apart, counted from left. The Help button copies the form's help
  // context, so the form must have its context set before this call.
  ok = parts::Button(form, form, okKind, "O&K", left, top);
  cancel = parts::Button(form, form, TBitBtnKind::bkCancel, cancelCaption, left + 86, top);
  help = parts::Button(form, form, TBitBtnKind::bkHelp, helpCaption, left + 172, top);
  help->SetHelpContext(form->HelpContext());
}

}  // namespace

// Expects a trimmed name, since spaces would count towards the length. The checks run from empty
// to first letter to length, and the first that fails shows its message: "Car" is refused for its
// three characters, "Cars" passes.
bool ValidateBookName(const std::string& name) {
  if (name.empty()) {
    Warn("Please enter the name for the book.");
    return false;
  }
  if (!StartsWithLetter(name)) {
    Warn("Name must start with a letter.");
    return false;
  }
  if (name.size() < 4) {
    Warn("Name must be 4 characters or longer.");
    return false;
  }
  return true;
}

// Sets no minimum length, unlike ValidateBookName: a book may be renamed to "Car" here.
bool ValidateEditedBookName(const std::string& name) {
  if (name.empty()) {
    Warn("Please enter the name of the book.");
    return false;
  }
  if (!StartsWithLetter(name)) {
    Warn("Name must start with a letter.");
    return false;
  }
  return true;
}

// ---- TNewBook

TNewBook::TNewBook(TComponent* owner) : TForm(owner) {
  SetCaption("New Book");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetHelpContext(131);
  SetClientWidth(372);
  SetClientHeight(212);
  lblLine1 = Line(this, this, "All items are stored in books.", 16, 12);
  lblLine2 = Line(this, this, "At least one book must exist before an item can be added.", 16, 30);
  gbxBook = parts::Put<TGroupBox>(this, this, 12, 54, 348, 110);
  gbxBook->SetCaption(" Book Information ");
  lblName = parts::Label(this, gbxBook, "NAME", 12, 20);
  txtBook = parts::Put<TEdit>(this, gbxBook, 12, 36, 130, 23);
  // With the minimum of 4 in ValidateBookName, a new book's name has 4 to 12 characters.
  txtBook->SetMaxLength(12);
  lblName->SetFocusControl(txtBook);
  lblDescription = parts::Label(this, gbxBook, "DESCRIPTION", 12, 62);
  txtDescription = parts::Put<TEdit>(this, gbxBook, 12, 78, 322, 23);
  txtDescription->SetMaxLength(40);
  lblDescription->SetFocusControl(txtDescription);
  // OK is a custom button because the dialog may close only once the book is stored: cmdOKClick
  // sets the modal result as its last step.
  Buttons(this, cmdOK, cmdCancel, cmdHelp, 176, 56, TBitBtnKind::bkCustom, "Cancel", "&Help");
  cmdOK->SetDefault(true);
  cmdOK->OnClick = [this](TObject*) { cmdOKClick(); };
  SetActiveControl(txtBook);
}

// Each early return leaves the modal result unset, so the dialog stays open with the typed text
// for another try. The confirmation question comes before the name checks, so a user may answer
// Yes and still be refused.
void TNewBook::cmdOKClick() {
  const std::string name(Trim(txtBook->Text()));
  const std::string key = rtl::AnsiUpperCase(name);
  const std::string description(Trim(txtDescription->Text()));
  if (Settings.ConfirmAdditions && !Confirmed("Are you sure you want to add this book?")) {
    ShowMessage("Book " + key + " was not added");
    txtBook->SetFocus();
    return;
  }
  // Puts the trimmed texts back in the boxes, so the user sees exactly what is checked and stored.
  txtBook->SetText(name);
  txtDescription->SetText(description);
  if (!ValidateBookName(name)) return;
  // The look-up uses the upper-case key, so "Cars" is refused when "CARS" exists in the same
  // bookset.
  if (BookNameTaken(key)) {
    BeepForMessage();
    MessageDlg("Property Book already exists. ", mtWarning, {mbOK});
    return;
  }
  // The counter edit below changes the System row that is current, so the bookset's record has to
  // be found first.
  if (!FindBooksetRecord(CurrentBookset, "")) {
    BeepForMessage();
    ShowAbortBox("0051", "SYSTEM CONTROL RECORD FAILURE", "ADD OF NEW BOOK WAS UNSUCCESSFUL.");
  }

  // The counters first: the count up, the number taken.
  zdb::TZDBTable& system = *DataMod->System;
  int32_t number = 0;
  // The new book gets the value NextBook had before the step up: with NextBook 7, the book becomes
  // number 7 and 8 is stored. This edit is posted before the transaction starts, so undoing the
  // transaction does not undo it.
  PostRowEdit(system, [&] {
    rowfields::Field(system, schema::system::BookCount)
        ->SetAsInteger(rowfields::Field(system, schema::system::BookCount)->AsInteger() + 1);
    number = rowfields::Field(system, schema::system::NextBook)->AsInteger();
    rowfields::Field(system, schema::system::NextBook)->SetAsInteger(number + 1);
  });
  // Then the book's rows, all or none: a row that fails takes the count
  // back, and the number stays used.
  try {
    // Declared inside the try block, so on an exception it is destroyed before the catch block
    // runs and the System edit there happens outside it.
    TRollUpTransaction transaction;
    const rtl::TDateTime now = rtl::Now();
    zdb::TZDBTable& books = *DataMod->Books;
    schema::Row row = schema::NewBookRow(number, name, description, now);
    // NewBookRow is not given the bookset, so it is filled in here before the row is copied to the
    // table.
    row.SetInt(schema::books::Bookset, CurrentBookset);
    books.Insert();
    TDataMod::SetFieldsFrom(books, row,
                            {schema::books::ValueBeforeRun, schema::books::Reserved0612});
    books.Post();
    zdb::TZDBTable& lists = *DataMod->Lists;
    // Every new book starts with an entry 0 in three list types, one row for each letter.
    static constexpr std::pair<const char*, const schema::EntryZeroTexts*> kEntries[] = {
        {"C", &schema::kUnassignedCategory},
        {"P", &schema::kNewBookPlace},
        {"I", &schema::kNotCoveredPolicy}};
    for (const auto& [letter, entry] : kEntries) {
      lists.Insert();
      // Has to come between Insert and the assignments below: run later, the defaults could
      // overwrite the values set here.
      DataMod->SetListRecordDefaults();
      rowfields::Field(lists, schema::lists::Bookset)->SetAsInteger(CurrentBookset);
      rowfields::Field(lists, schema::lists::Book)->SetAsInteger(number);
      rowfields::Field(lists, schema::lists::Entry)->SetAsInteger(0);
      rowfields::Field(lists, schema::lists::ListType)->SetAsString(letter);
      rowfields::Field(lists, schema::lists::UpperName)->SetAsString(std::string(entry->KeyName));
      rowfields::Field(lists, schema::lists::Name)->SetAsString(std::string(entry->Name));
      rowfields::Field(lists, schema::lists::Description)
          ->SetAsString(std::string(entry->Description));
      lists.Post();
    }
    transaction.Commit();
  } catch (...) {
    // Finds the bookset's record again before lowering the count. With 4 books before, the count
    // went to 5 and returns to 4, while NextBook stays at 8 if number 7 was taken. If the record
    // is not found the count is left alone; in both cases the exception goes on to the caller.
    if (FindBooksetRecord(CurrentBookset, ""))
      PostRowEdit(system, [&] {
        rowfields::Field(system, schema::system::BookCount)
            ->SetAsInteger(rowfields::Field(system, schema::system::BookCount)->AsInteger() - 1);
      });
    throw;
  }
  NewBookAdded = true;
  // The book list reads the new row's name from the Books cursor.
  BookNameTaken(key);
  if (Settings.BeepOnAdditions) MessageBeep(0);
  SetModalResult(mrOk);
}

// ---- TEditBook

TEditBook::TEditBook(TComponent* owner) : TForm(owner) {
  SetCaption("Edit Book");
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetHelpContext(132);
  SetClientWidth(452);
  SetClientHeight(318);
  gbxBook = parts::Put<TGroupBox>(this, this, 10, 8, 432, 142);
  gbxBook->SetCaption(" Item Book");
  lblName = parts::Label(this, gbxBook, "&Name", 12, 24);
  txtName = parts::Put<TEdit>(this, gbxBook, 100, 20, 130, 23);
  txtName->SetMaxLength(12);
  lblName->SetFocusControl(txtName);
  lblDescription = parts::Label(this, gbxBook, "&Description", 12, 52);
  txtDescription = parts::Put<TEdit>(this, gbxBook, 100, 48, 320, 23);
  txtDescription->SetMaxLength(40);
  lblDescription->SetFocusControl(txtDescription);
  lblCreated = parts::Label(this, gbxBook, "Created", 12, 80);
  txtCreationDate = parts::Label(this, gbxBook, "", 100, 80);
  lblMonth = parts::Label(this, gbxBook, "End of &Year", 12, 108);
  cbxMonth = parts::Put<TComboBox>(this, gbxBook, 100, 104, 130, 23);
  cbxMonth->SetStyle(csDropDownList);
  // The calendar order matters: item index plus 1 is the month number that FormShow and cmdOKClick
  // convert to and from.
  for (const char* month : {"January", "February", "March", "April", "May", "June", "July",
                            "August", "September", "October", "November", "December"})
    cbxMonth->Items()->Add(month);
  lblMonth->SetFocusControl(cbxMonth);
  lblImages = parts::Label(this, gbxBook, "I&mages", 260, 108);
  cbxImageOverride = parts::Put<TComboBox>(this, gbxBook, 316, 104, 50, 23);
  cbxImageOverride->SetStyle(csDropDownList);
  // Nine items from 0 to 8, so the item index equals the stored PictureLayout value and needs no
  // conversion.
  for (char c = '0'; c <= '8'; ++c) cbxImageOverride->Items()->Add(std::string(1, c));
  cbxImageOverride->SetEnabled(false);
  lblBookLocked = Line(this, gbxBook, "(book in use - changes not permitted)", 240, 24);
  lblBookLocked->Font()->SetColor(clRed);
  lblBookLocked->SetVisible(false);

  gbxAmounts = parts::Put<TGroupBox>(this, this, 10, 156, 432, 112);
  gbxAmounts->SetCaption(" Amounts ");
  // Builds a caption with a data-bound box 118 pixels to its right. The box is bound to dsBooks
  // rather than filled by FormShow, and being read-only and out of the tab order it serves only as
  // a display.
  auto amount = [this](const char* caption, const schema::FieldSpec& field, int left, int top) {
    Line(this, gbxAmounts, caption, left, top + 4);
    auto* edit = parts::Put<TDBEdit>(this, gbxAmounts, left + 118, top, 96, 23);
    edit->SetDataSource(DataMod->dsBooks);
    edit->SetDataField(std::string(field.Name));
    edit->SetReadOnly(true);
    edit->SetTabStop(false);
    return edit;
  };
  txtValue = amount("Total Current Value", schema::books::CurrentValue, 12, 20);
  txtReplacement = amount("Total Replacement", schema::books::ReplacementValue, 12, 48);
  txtPaid = amount("Total Amount Paid", schema::books::PaidAmount, 12, 76);
  Line(this, gbxAmounts, "Total Volume", 240, 24);
  txtVolume = Line(this, gbxAmounts, "", 240, 42);
  Line(this, gbxAmounts, "Total Weight", 240, 64);
  txtWeight = Line(this, gbxAmounts, "", 240, 82);

  cmdOK = parts::Button(this, this, TBitBtnKind::bkCustom, "O&K", 30, 280);
  cmdOK->SetDefault(true);
  cmdCancel = parts::Button(this, this, TBitBtnKind::bkCancel, "Cancel", 130, 280);
  cmdHelp = parts::Button(this, this, TBitBtnKind::bkHelp, "&Help", 230, 280);
  cmdHelp->SetHelpContext(132);
  bbtnPrint = parts::Button(this, this, TBitBtnKind::bkCustom, " &Print", 340, 280);
  cmdOK->OnClick = [this](TObject*) { cmdOKClick(); };
  bbtnPrint->OnClick = [this](TObject*) { bbtnPrintClick(); };
  OnShow = [this](TObject*) { FormShow(); };
}

// Loads the form from the current Books row and remembers the stored name, which the OK and Print
// handlers need later.
void TEditBook::FormShow() {
  txtName->SetText(BookField(schema::books::Name)->AsString());
  txtDescription->SetText(BookField(schema::books::Description)->AsString());
  EditedBookName = BookField(schema::books::Name)->AsString();
  EditedBookKey = rtl::AnsiUpperCase(EditedBookName);
  const int32_t images = BookField(schema::books::PictureLayout)->AsInteger();
  // A stored value outside 0 to 8 has no item, so nothing is selected.
  cbxImageOverride->SetItemIndex(images >= 0 && images <= 8 ? images : -1);
  txtVolume->SetCaption(
      std::to_string(BookField(schema::books::CubicFeet)->AsInteger()) + " Cubic Ft.   " +
      std::to_string(BookField(schema::books::CubicInches)->AsInteger()) + " Cubic In.");
  txtWeight->SetCaption(std::to_string(BookField(schema::books::Pounds)->AsInteger()) +
                        " Pounds   " +
                        std::to_string(BookField(schema::books::Ounces)->AsInteger()) + " Ounces.");
  // Months are stored as 1 to 12 and items count from 0: 6 selects item 5, June. Any other value
  // selects nothing.
  const int32_t month = BookField(schema::books::YearEndMonth)->AsInteger();
  cbxMonth->SetItemIndex(month >= 1 && month <= 12 ? month - 1 : -1);
  // A zero date is none: nothing to show.
  const rtl::TDateTime created = BookField(schema::books::CreatedAt)->AsDateTime();
  // The fifth of March 2001 reads "05 March 2001" with DayFirstOption on and "March 5, 2001" with
  // it off.
  txtCreationDate->SetCaption(
      created == 0
          ? std::string()
          : rtl::FormatDateTime(DayFirstOption ? "dd mmmm yyyy" : "mmmm d, yyyy", created));
  // Asked once per showing; cmdOKClick relies on this answer and does not ask again.
  locked_ = BookInUse(EditedBookName);
  if (locked_) {
    for (TEdit* edit : {txtName, txtDescription}) {
      edit->SetColor(clGray);
      edit->Font()->SetColor(clWhite);
      edit->SetReadOnly(true);
      edit->SetTabStop(false);
    }
    // The captions lose their "&", so the Alt shortcuts no longer lead to fields that cannot be
    // changed.
    lblName->SetCaption("Name");
    lblDescription->SetCaption("Description");
    lblMonth->SetCaption("End of Year");
    cbxMonth->SetEnabled(false);
    lblBookLocked->SetVisible(true);
    SetActiveControl(cmdOK);
  } else {
    SetActiveControl(txtName);
  }
}

// Reports a refused change and keeps the dialog open. nameBack restores only the name; the
// description and month keep what the user entered.
void TEditBook::Refuse(const std::string& line, bool nameBack) {
  BeepForMessage();
  ShowMessage(line);
  if (nameBack) txtName->SetText(EditedBookName);
  txtName->SetFocus();
}

void TEditBook::cmdOKClick() {
  // For a book in use, OK only closes the dialog; nothing is checked or written.
  if (locked_) {
    SetModalResult(mrOk);
    return;
  }
  const std::string name(Trim(txtName->Text()));
  const std::string description(Trim(txtDescription->Text()));
  txtName->SetText(name);
  txtDescription->SetText(description);
  if (!ValidateEditedBookName(name)) {
    txtName->SetFocus();
    return;
  }
  const std::string key = rtl::AnsiUpperCase(name);
  // No selection is index -1 and gives month 0, which equals a stored 0 in the comparison below.
  const int32_t month = cbxMonth->ItemIndex() + 1;
  const int32_t images = cbxImageOverride->ItemIndex();
  // With nothing changed, the dialog closes with OK but asks no question and posts no row. Name
  // and description are compared in upper case, so a difference in letter case alone counts as no
  // change.
  if (rtl::AnsiUpperCase(description) ==
          rtl::AnsiUpperCase(BookField(schema::books::Description)->AsString()) &&
      key == EditedBookKey && month == BookField(schema::books::YearEndMonth)->AsInteger() &&
      images == BookField(schema::books::PictureLayout)->AsInteger()) {
    SetModalResult(mrOk);
    return;
  }
  const std::string notChanged = "Book " + EditedBookKey + " was not changed";
  if (Settings.ConfirmChanges && !Confirmed("Are you sure you want to change this book?")) {
    Refuse(notChanged, false);
    return;
  }
  // Compares the exact spelling, unlike the test above, so "Cars" to "CARS" counts as a name
  // change here. This question comes in addition to the general one, and a No also restores the
  // old name.
  if (name != BookField(schema::books::Name)->AsString() && Settings.ConfirmNameChanges &&
      !Confirmed("Are you sure you want to change the book name?")) {
    Refuse(notChanged, true);
    return;
  }
  // The keys are compared first because a look-up of an unchanged key would find this very book
  // and report it as a duplicate.
  if (key != EditedBookKey && BookNameTaken(key)) {
    // The look-up found the other book: the cursor goes back to this one,
    // which the dialog goes on editing.
    BookNameTaken(EditedBookKey);
    BeepForMessage();
    MessageDlg("Property Book already exists. ", mtWarning, {mbOK});
    txtName->SetFocus();
    return;
  }
  PostRowEdit(*DataMod->Books, [&] {
    // UpperName must change together with Name: the look-ups by name search for the upper-case
    // key.
    BookField(schema::books::UpperName)->SetAsString(key);
    BookField(schema::books::Name)->SetAsString(name);
    // An empty description is stored as a null field, not as an empty text.
    if (description.empty())
      BookField(schema::books::Description)->Clear();
    else
      BookField(schema::books::Description)->SetAsString(description);
    BookField(schema::books::PictureLayout)->SetAsInteger(images);
    BookField(schema::books::YearEndMonth)->SetAsInteger(month);
  });
  SetModalResult(mrOk);
}

// Asks for a report on the book selected in the item list. Text typed in this dialog but not yet
// saved is not part of the request.
void TEditBook::bbtnPrintClick() {
  TReportMenuRequest request;
  request.ReportKind = TReportKind::ItemBooks;
  request.BooksetNo = CurrentBookset;
  request.MinBookNo = 25;
  request.SingleBook = true;
  request.BookName = ItemListHandOver.SelectedBookName;
  request.BookNo = BookNumberOf(ItemListHandOver.SelectedBookName);
  request.DayFirst = DayFirstOption;
  request.DashDates = DashDatesOption;
  ReportPort().ReportMenu(request);
  // The report moves the Books cursor.
  if (!BookNameTaken(EditedBookKey))
    ShowAbortBox("0185", "ERROR: ITEM BOOK " + EditedBookName + " NOT FOUND.", "");
}

// ---- TBookMemo

TBookMemo::TBookMemo(TComponent* owner) : TForm(owner) {
  // Lets the form's OnKeyDown see Escape before the memo does.
  SetKeyPreview(true);
  SetHelpContext(133);
  SetPosition(poDesigned);
  SetBounds(200, 120, 460, 300);
  Memo1 = new TMemo(this);
  Memo1->SetParent(this);
  Memo1->SetAlign(alTop);
  Memo1->SetMaxLength(512);
  Memo1->SetScrollBars(ssVertical);
  Memo1->SetWordWrap(true);
  // The buttons start at 0, 0 because their places depend on the window size: OnResize sets their
  // tops and OnPaint their lefts.
  cmdOK = parts::Button(this, this, TBitBtnKind::bkOK, "O&K", 0, 0);
  cmdCancel = parts::Button(this, this, TBitBtnKind::bkCustom, "&Cancel", 0, 0);
  cmdHelp = parts::Button(this, this, TBitBtnKind::bkHelp, "&Help", 0, 0);
  cmdHelp->SetHelpContext(133);
  // The notes must be posted first: SaveWindowPlacement may move the Books cursor to the control
  // record, and the text would then go into the wrong row.
  cmdOK->OnClick = [this](TObject*) {
    PostRowEdit(*DataMod->Books,
                [this] { BookField(schema::books::Notes)->SetAsString(Memo1->Text()); });
    SaveWindowPlacement();
  };
  // Drops the typed notes but still keeps the window's size and place.
  cmdCancel->OnClick = [this](TObject*) {
    SaveWindowPlacement();
    Close();
  };
  OnShow = [this](TObject*) { FormShow(); };
  OnResize = [this](TObject*) {
    // For a client height of 300 the memo is 261 high and the buttons start at 268, a gap of 7.
    // The lower limit of 0 keeps a very small window from giving negative values.
    Memo1->SetHeight(std::max(0, ClientHeight() - 39));
    const int top = std::max(0, ClientHeight() - 32);
    for (TBitBtn* b : {cmdOK, cmdCancel, cmdHelp}) b->SetTop(top);
  };
  OnPaint = [this](TObject*) {
    // Spreads the row around the middle: a client width of 460 gives lefts of 60, 189 and 317.
    const int m = ClientWidth() / 2;
    cmdOK->SetLeft(m - 170);
    cmdCancel->SetLeft(m - 41);
    cmdHelp->SetLeft(m + 87);
  };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    // Escape closes the window without saving the notes or the placement. The key is set to 0 so
    // that it is not handled further.
    if (key == VK_ESCAPE) {
      key = 0;
      Close();
    }
  };
}

void TBookMemo::FormShow() {
  const TWindowPlacement& p = BookListState.NotesWindowPlacement;
  // A placement never stored (the delivered record holds zeros) keeps the
  // designed one.
  if (p.Height > 0 && p.Width > 0) SetBounds(p.Left, p.Top, p.Width, p.Height);
  Memo1->SetText(BookField(schema::books::Notes)->AsString());
  // Without the first list font, the buttons fall back to a standard Windows font.
  if (!ListFontInstalled[0])
    for (TBitBtn* b : {cmdOK, cmdCancel, cmdHelp}) {
      b->Font()->SetName("MS Sans Serif");
      b->Font()->SetSize(8);
    }
  // Called directly so that the controls are laid out even when SetBounds was skipped or changed
  // nothing.
  OnResize(this);
  OnPaint(this);
  SetActiveControl(Memo1);
}

// Stores one placement for the notes window, shared by all books, in the control record of the
// Books table. The index name is put back at the end, but the book is not looked up again, so
// callers must finish their work on the current row first.
void TBookMemo::SaveWindowPlacement() {
  TWindowPlacement& p = BookListState.NotesWindowPlacement;
  // An unmoved window returns here, before the index or the cursor is touched.
  if (p.Height == Height() && p.Left == Left() && p.Top == Top() && p.Width == Width()) return;
  zdb::TZDBTable& books = *DataMod->Books;
  const std::string index = books.IndexName();
  // The control record is found by its number key {0, 0}, which needs the primary index in place
  // of the one by name.
  books.SetIndexName(schema::books::PrimaryIndex);
  if (!books.LocateKey({0, 0})) {
    BeepForMessage();
    ShowAbortBox("0184", "BOOK CONTROL RECORD NOT FOUND.", "");
  }
  // p refers to BookListState, so the next FormShow uses the new placement without reading the
  // table. The values are assigned by position and must follow the member order of the struct.
  p = {Height(), Left(), Top(), Width()};
  PostRowEdit(books, [&] {
    BookField(schema::books::NotesHeight)->SetAsInteger(p.Height);
    BookField(schema::books::NotesLeft)->SetAsInteger(p.Left);
    BookField(schema::books::NotesTop)->SetAsInteger(p.Top);
    BookField(schema::books::NotesWidth)->SetAsInteger(p.Width);
  });
  books.SetIndexName(index);
}

// ---- TDeleteBook

TDeleteBook::TDeleteBook(TComponent* owner) : TForm(owner) {
  SetCaption("Delete Book");
  SetBorderStyle(bsDialog);
  SetHelpContext(134);
  SetPosition(poDesigned);
  SetClientWidth(322);
  SetClientHeight(222);
  lblWarning1 = Line(this, this, "WARNING! You are about to permanently ", 16, 12);
  lblWarning2 = Line(this, this, "delete a book along with all of its data.", 16, 30);
  for (TLabel* label : {lblWarning1, lblWarning2}) label->Font()->SetStyle({fsBold});
  lblConfirm = Line(this, this, "Type 'DELETE' to confirm:", 16, 62);
  txtDelete = parts::Put<TEdit>(this, this, 180, 58, 80, 23);
  // Six characters, the length of DELETE.
  txtDelete->SetMaxLength(6);
  gbxSuggestion = parts::Put<TGroupBox>(this, this, 12, 96, 298, 70);
  gbxSuggestion->SetCaption(" Suggestion ");
  Line(this, gbxSuggestion, "Performing a backup before deleting an", 12, 22);
  Line(this, gbxSuggestion, "entire book is always a good idea.", 12, 40);
  cmdOK = parts::Button(this, this, TBitBtnKind::bkOK, "O&K", 36, 182);
  cmdCancel = parts::Button(this, this, TBitBtnKind::bkCustom, "&Cancel", 124, 182);
  // Makes Escape act as a click on Cancel, so that way out clears the text too.
  cmdCancel->SetCancel(true);
  cmdHelp = parts::Button(this, this, TBitBtnKind::bkHelp, "Help", 212, 182);
  cmdHelp->SetHelpContext(134);
  cmdCancel->OnClick = [this](TObject*) {
    // Clearing the box before closing means a word typed before Cancel cannot be taken for a
    // confirmation.
    txtDelete->SetText("");
    Close();
  };
  // Puts the window at the same fixed place each time it is shown, with the cursor ready in the
  // confirmation box.
  OnShow = [this](TObject*) {
    SetLeft(461);
    SetTop(298);
    SetActiveControl(txtDelete);
  };
}

}  // namespace app
