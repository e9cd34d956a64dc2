/*
 * Runs the window that adds, edits, views or looks up one list entry. FormShow sets it up for
 * EditorMode, and ShowEntry fills it from the row under the cursor. entry_ holds the entry as last
 * read or saved, while unit_ holds the texts that EntryChanged compares with the edit boxes;
 * PrepareEntryBuffer renews them. A save runs in a fixed order: trim, check, confirm, write
 * through records_, then tell the name caches, the journal and the open browsers. The steps, Find
 * and Delete position the cursor first and then call ShowEntry.
 */
#include "app/lists/ListEditor.h"

#include <utility>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/datamodel/forms/Splash.h"
#include "app/items/EditorListSync.h"
#include "app/items/EditorState.h"
#include "app/lists/FindType.h"
#include "app/lists/ListJournal.h"
#include "app/lists/Listing.h"
#include "app/main/BooksetSettings.h"
#include "app/main/BusyCursor.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Dialogs.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;

namespace {

constexpr TColor kMessageInfo = clTeal;
constexpr TColor kMessageError = clMaroon;
// Limits the name box and the length check; the all-z name that ends the range in ShowLastEntry
// has the same length.
constexpr int kMaxName = 24;

bool Asked(const std::string& question) {
  return MessageDlg(question, mtConfirmation, mbYesNo) == mrYes;
}

// The maximum box's second line.
std::string CountLine(const TListEditorTexts& texts, const std::string& text, int32_t count) {
  // A fixed second line wins over the count. Otherwise the count is appended, as in "Total rooms =
  // 40", and an empty text gives no line at all.
  if (!texts.MaximumSecond.empty()) return texts.MaximumSecond;
  return text.empty() ? std::string() : text + std::to_string(count);
}

bool IsAllowed(const TListEditorTexts& texts, char c) {
  return IsAsciiLetterOrDigit(c) || texts.OtherAllowed.find(c) != std::string::npos;
}

}  // namespace

// Puts the name in place of {name} and its upper-case key in place of {NAME}, so "{NAME} not
// found." with Attic becomes "ATTIC not found.". The search goes on behind the inserted value;
// otherwise a name containing the mark itself would be replaced without end.
std::string WithName(std::string text, const std::string& name) {
  for (const auto& [mark, value] :
       {std::pair<std::string, std::string>{"{name}", name}, {"{NAME}", schema::KeyName(name)}})
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
      text.replace(at, mark.size(), value), at += value.size();
  return text;
}

// Builds the texts an editor needs from its noun, so "room", "Room" and "rooms" give " New Room"
// and "There are no more rooms to edit.". Members not assigned here keep the defaults of
// TListEditorTexts, and an editor that needs other wording has to set it on the result.
TListEditorTexts StandardEditorTexts(TListType letter, std::string noun, std::string capital,
                                     std::string plural, int32_t minLength) {
  TListEditorTexts t;
  t.Letter = letter;
  t.Noun = noun;
  t.Capital = capital;
  t.Plural = plural;
  t.MinLength = minLength;
  const std::string upper = schema::KeyName(noun);
  const std::string min = std::to_string(minLength);
  t.CaptionNew = " New " + capital;
  t.CaptionEdit = " Edit " + capital;
  t.CaptionView = " View " + capital;
  t.NameLabel = capital;
  t.NameLabelView = capital + ":";
  t.DescriptionLabel = "De&scription";
  t.DescriptionLabelView = "Description:";
  t.EnterNameBox = "Please enter the " + noun + " name.";
  t.EnterNameLine = " Please enter the " + capital + " name.";
  t.FirstCharBox = "First character is invalid.";
  t.FirstCharLine = " First character must be an alpha letter.";
  t.SpecialBox = "Special characters not valid for name";
  t.SpecialLine = " Special characters invalid for " + noun + " name.";
  t.OnlyZsBox = "A " + noun + " name cannot consist of only lowercase 'z's.";
  t.OnlyZsLine = " Please enter a valid name for the new " + noun + ".";
  t.TooShortBox =
      capital + " name entered is invalid. At least " + min + " characters are required.";
  t.TooShortLine =
      " " + upper + " name is invalid - min. length required is " + min + " characters.";
  t.ExistsBox = capital + " already exists.";
  t.ExistsLine = " " + capital + " already exists...";
  t.MaximumBox = "Maximum limit has been reached. No more " + plural + " can be added.";
  t.MaximumCountCheck = "Total " + plural + " existing = ";
  t.MaximumCountNew = "Total " + plural + " = ";
  t.MaximumLine = " Add failed - number of " + noun + " at maximum.";
  t.AddQuestion = "Are you sure you want to add this " + noun + "?";
  t.AddFailedBox = "Add of new " + noun + " failed!";
  t.ChangeQuestion = "Are you sure you want to change this " + noun + "?";
  t.RenameQuestion = "Are you sure you want to change the " + noun + " name?";
  t.ChangeFailedBox = "Edit of strType failed!";
  t.LockedLine = " This " + noun + " cannot be changed.";
  t.FirstShownLine = "First " + noun + " already displayed.";
  t.LastShownLine = "Last " + noun + " already displayed.";
  t.FirstNotFoundBox = "ERROR: First " + noun + " record not found [91]";
  t.FirstNotFoundLine = " ERROR: First " + noun + " record not found.";
  t.FirstStepLine = " First " + noun + " is displayed";
  t.LastStepLine = " Last " + noun + " is displayed";
  t.DeleteNotice = "You are about to permanently delete a " + noun + ".";
  t.DeleteCaption = "DELETE " + upper + ": ";
  t.NoneLeftBox = "There are no more " + plural + " to edit.";
  // The mark stays in the text until cmdDeleteClick fills it through WithName.
  t.DeleteNotFoundBox = capital + " {NAME} not found.";
  return t;
}

// Stops at the first fault, so the order of the tests decides what the user is told. It shows the
// box itself but only returns the message line and whether it is an error; ValidateEntryName puts
// that line in the window.
TNameCheck CheckNameInOrder(const TListEditorTexts& texts, const std::string& name) {
  auto refuse = [](TNameFault fault, std::string line, bool error) {
    return TNameCheck{fault, false, std::move(line), error};
  };
  if (name.empty()) {
    Warn(texts.EnterNameBox);
    return refuse(TNameFault::Empty, texts.EnterNameLine, texts.EnterNameIsError);
  }
  if (IsOnlyZs(name)) {
    Warn(texts.OnlyZsBox);
    return refuse(TNameFault::OnlyZs, texts.OnlyZsLine, false);
  }
  if (CheckTextLength(texts.MinLength, kMaxName, true, name) == '2') {
    Warn(texts.TooShortBox, texts.TooShortSecond);
    return refuse(TNameFault::TooShort, texts.TooShortLine, true);
  }
  // Stricter than the test of the whole name: a character from OtherAllowed may not come first.
  // With '-' allowed, "A-1" passes here and "-A1" does not. The empty name has already left, so
  // name[0] exists.
  if (!IsAsciiLetterOrDigit(name[0])) {
    Warn(texts.FirstCharBox);
    return refuse(TNameFault::FirstChar, texts.FirstCharLine, true);
  }
  for (char c : name)
    if (!IsAllowed(texts, c)) {
      Warn(texts.SpecialBox);
      return refuse(TNameFault::Special, texts.SpecialLine, true);
    }
  // A default TNameCheck stands for a name without faults.
  return {};
}

TListEditor::TListEditor(TComponent* owner, TListEditorTexts texts, TListEditorUnit& unit,
                         TListRecordService& records)
    : TForm(owner),
      texts_(std::move(texts)),
      unit_(unit),
      records_(records),
      lists_(DataMod->Lists) {
  // Set before the window is shown, so entry_ carries the letter in Add mode too, where no row is
  // read into it.
  entry_.Letter = texts_.Letter;
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu, biMinimize});
  // The form sees keys before the focused control does, which FormKeyDown depends on.
  SetKeyPreview(true);
  lblName = parts::Label(this, this, texts_.NameLabel, 16, 12);
  edtName = parts::Put<TEdit>(this, this, 16, 28, 200, 23);
  edtName->SetMaxLength(kMaxName);
  lblName->SetFocusControl(edtName);
  lblDescription = parts::Label(this, this, texts_.DescriptionLabel, 16, 58);
  edtDescription = parts::Put<TEdit>(this, this, 16, 74, 435, 23);
  edtDescription->SetMaxLength(42);
  lblDescription->SetFocusControl(edtDescription);
  lblCreated = parts::Label(this, this, "Created", 300, 12);
  lblCreateDate = parts::Label(this, this, "", 300, 32);

  cmdOkay = parts::Button(this, this, TBitBtnKind::bkOK, "O&K", 16, 352);
  // A button of this kind would close a modal form by its result. With mrNone the click handler
  // decides, so a failed check can keep the window open.
  cmdOkay->SetModalResult(mrNone);
  cmdOkay->SetDefault(true);
  cmdChange = parts::Button(this, this, TBitBtnKind::bkCustom, "Ch&ange", 102, 352);
  cmdAdd = parts::Button(this, this, TBitBtnKind::bkCustom, "&Add", 102, 352);
  // Add sits on the same spot as Change; FormShow swaps the two in Add mode.
  cmdAdd->SetVisible(false);
  cmdCancel = parts::Button(this, this, TBitBtnKind::bkCancel, "&Cancel", 188, 352);
  cmdCancel->SetModalResult(mrNone);
  cmdCancel->SetCancel(true);
  cmdFind = parts::Button(this, this, TBitBtnKind::bkCustom, "F&ind", 16, 377);
  cmdPrev = parts::Button(this, this, TBitBtnKind::bkCustom, "Prev", 102, 377);
  cmdNext = parts::Button(this, this, TBitBtnKind::bkCustom, "Next", 188, 377);
  cmdDelete = parts::Button(this, this, TBitBtnKind::bkCustom, "&Delete", 274, 377);
  cmdHelp = parts::Button(this, this, TBitBtnKind::bkHelp, "&Help", 376, 377);
  sbtnHelp = parts::Put<TSpeedButton>(this, this, 438, 6, 22, 22);
  sbtnHelp->SetCaption("?");
  txtMessage = parts::Put<TEdit>(this, this, 16, 412, 435, 23);
  txtMessage->SetReadOnly(true);
  txtMessage->SetTabStop(false);
  txtMessage->Font()->SetStyle({fsBold});
  SetMessageInfo();

  cmdOkay->OnClick = [this](TObject*) { cmdOkayClick(); };
  cmdAdd->OnClick = [this](TObject*) { cmdAddClick(); };
  cmdChange->OnClick = [this](TObject*) { cmdChangeClick(); };
  cmdCancel->OnClick = [this](TObject*) { cmdCancelClick(); };
  cmdFind->OnClick = [this](TObject*) { cmdFindClick(); };
  cmdPrev->OnClick = [this](TObject*) { cmdPrevClick(); };
  cmdNext->OnClick = [this](TObject*) { cmdNextClick(); };
  cmdDelete->OnClick = [this](TObject*) { cmdDeleteClick(); };
  cmdHelp->OnClick = [this](TObject*) { HelpClick(); };
  sbtnHelp->OnClick = [this](TObject*) { HelpClick(); };
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
  OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { FormMouseDown(); };
}

// The editor and the record service change together, so that the service works on the cursor the
// editor has positioned.
void TListEditor::UseCursor(zdb::TZDBTable& lists) {
  lists_ = &lists;
  records_.SetCursor(&lists);
}

void TListEditor::Beep() const {
  BeepForMessage();
}

// ---- The message line.

void TListEditor::SetMessageInfo() {
  txtMessage->SetColor(kMessageInfo);
  txtMessage->Font()->SetColor(clWhite);
}

void TListEditor::SetMessageError() {
  txtMessage->SetColor(kMessageError);
  txtMessage->Font()->SetColor(clWhite);
}

// Resets the colours as well, or the next plain message would still look like an error.
void TListEditor::ClearMessage() {
  txtMessage->SetText("");
  SetMessageInfo();
}

void TListEditor::SayError(const std::string& line) {
  SetMessageError();
  Say(line);
}

// ---- Opening and closing.

void TListEditor::FormShow() {
  // An editor with a fixed position is put at the same place each time it is shown.
  if (texts_.FixedPosition) {
    SetLeft(297);
    SetTop(182);
  }
  TBusyCursor busy;
  ShownEntryName = std::string(edtName->Text());
  TDataMod::OpenOnFirstUse(*DataMod->Lists20, schema::lists::PrimaryIndex);
  // The data module opens Lists with itself; another cursor opens here.
  if (!Cursor().Active()) TDataMod::OpenOnFirstUse(Cursor(), schema::lists::PrimaryIndex);
  // When the list font is not installed, each control gets a standard font instead.
  if (texts_.SwitchesFonts && !ListFontInstalled[0]) {
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* control = dynamic_cast<TControl*>(Components(i))) {
        control->Font()->SetName("MS Sans Serif");
        control->Font()->SetSize(8);
      }
  }
  // A default button would take the Return key before FormKeyDown can move the focus from box to
  // box.
  if ((EditorMode == TListEditorMode::Add || EditorMode == TListEditorMode::Edit) &&
      Settings.EnterMovesFocus)
    cmdOkay->SetDefault(false);
  zdb::TZDBTable& lists = Cursor();
  // An insert or edit left pending on the cursor is dropped before the index changes and the row
  // moves.
  if (lists.State() == db::dsInsert || lists.State() == db::dsEdit) lists.Cancel();
  // A look-up may borrow the cursor while its caller stands on a row. The index and the key of
  // that row are kept so that FormClose can put both back.
  if (EditorMode == TListEditorMode::LookUp && lists.Active() && !lists.IsEmpty() && !lists.Eof()) {
    namespace f = schema::lists;
    callerIndex_ = lists.IndexName();
    // The values follow the order of the primary key, because FormClose passes them to LocateKey
    // as they are.
    callerRow_ = {rowfields::Int(lists, f::Bookset), rowfields::Int(lists, f::Book),
                  rowfields::Text(lists, f::ListType), rowfields::Int(lists, f::Parent),
                  rowfields::Int(lists, f::Entry)};
  }
  // Finding by name and stepping with Prior and Next both need the rows in name order.
  if (lists.IndexName() != schema::lists::ByNameIndex)
    lists.SetIndexName(schema::lists::ByNameIndex);
  if (EditorMode == TListEditorMode::Edit) {
    SetHelpContext(texts_.HelpEdit);
    // The opener has put the wanted name into the name box; it is taken from there before
    // ShowEntry overwrites the box.
    unit_.RequestedName = std::string(edtName->Text());
    SetCaption(texts_.CaptionEdit);
    LoadEntryByName();
    edtName->SetAutoSelect(false);
    // A locked entry has read-only boxes, so the focus goes to OK.
    if (Locked())
      cmdOkay->SetFocus();
    else
      edtName->SetFocus();
  } else if (EditorMode == TListEditorMode::Add) {
    SetCaption(texts_.CaptionNew);
    SetHelpContext(texts_.HelpNew);
    lblCreateDate->SetCaption(DateToOptionText(rtl::Now()));
    cmdChange->SetVisible(false);
    // Moving, finding and deleting make no sense for an entry not stored yet. Their buttons are
    // either hidden, with the window closed up over the gap, or just disabled.
    if (texts_.HidesMovesInAdd) {
      CloseUpForAdd();
      for (TBitBtn* b : {cmdFind, cmdNext, cmdPrev, cmdDelete}) b->SetVisible(false);
    } else {
      for (TBitBtn* b : {cmdFind, cmdNext, cmdPrev, cmdDelete}) b->SetEnabled(false);
    }
    cmdAdd->SetVisible(true);
    // The own fields get their starting values before PrepareEntryBuffer records the saved state;
    // the other way round they would be recorded too early.
    StartOwnFields();
    PrepareEntryBuffer();
    edtName->SetFocus();
  } else {
    // View and LookUp share this branch. In View the buttons for finding and stepping stay usable,
    // while LookUp shows a single entry.
    for (TBitBtn* b : {cmdChange, cmdDelete}) b->SetEnabled(false);
    if (EditorMode == TListEditorMode::LookUp)
      for (TBitBtn* b : {cmdFind, cmdPrev, cmdNext}) b->SetEnabled(false);
    for (TEdit* e : {edtName, edtDescription}) {
      e->SetReadOnly(true);
      e->SetTabStop(false);
    }
    LockOwnFields(true);
    lblName->SetCaption(texts_.NameLabelView);
    lblDescription->SetCaption(texts_.DescriptionLabelView);
    unit_.RequestedName = std::string(edtName->Text());
    SetCaption(texts_.CaptionView);
    // Leaves before the focus is set, as the window is closing. Without the flag it stays open,
    // with the message that the entry was not found.
    if (!LoadEntryByName() && texts_.ViewClosesWhenNotFound) {
      Close();
      return;
    }
    cmdCancel->SetFocus();
  }
}

// Removes the height of the hidden second button row. Help stands in that row, so it moves up too:
// with a button height of 25 it goes from 377 to 352, the row of OK.
void TListEditor::CloseUpForAdd() {
  const int by = cmdHelp->Height();
  cmdHelp->SetTop(cmdHelp->Top() - by);
  txtMessage->SetTop(txtMessage->Top() - by);
  SetClientHeight(ClientHeight() - by);
}

// Spreads four buttons with five equal gaps over the width. For 468 the gap is (468 - 4 * 92) / 5
// = 20, which puts the buttons at 20, 132, 244 and 356.
void TListEditor::LayOutButtonRows(int top, int width, bool secondRow) {
  constexpr int kButton = 92;
  const int gap = (width - 4 * kButton) / 5;
  auto row = [&](std::initializer_list<TBitBtn*> buttons, int rowTop) {
    int left = gap;
    for (TBitBtn* b : buttons) {
      b->SetBounds(left, rowTop, kButton, 25);
      left += kButton + gap;
    }
  };
  row({cmdOkay, cmdChange, cmdCancel, cmdHelp}, top);
  // Add takes Change's place.
  cmdAdd->SetBounds(cmdChange->Left(), top, kButton, 25);
  row({cmdFind, cmdPrev, cmdNext, cmdDelete}, top + 31);
  // The second row starts 31 below the first, and the message line follows 36 below the last row
  // counted: 36 or 31 + 36 = 67. Without a second row its buttons still get bounds there, so the
  // caller has to hide them.
  const int messageTop = top + (secondRow ? 67 : 36);
  txtMessage->SetBounds(16, messageTop, width - 32, 23);
  SetClientHeight(messageTop + 23 + 12);
}

void TListEditor::FormClose() {
  zdb::TZDBTable& lists = Cursor();
  if (lists.State() == db::dsInsert || lists.State() == db::dsEdit) lists.Cancel();
  // Only a look-up that found the cursor on a row has filled this; in other cases the cursor stays
  // where it is.
  if (callerRow_.empty()) return;
  // The kept values are a primary key, so that index must be active for LocateKey; the caller's
  // own index is set afterwards.
  lists.SetIndexName(schema::lists::PrimaryIndex);
  lists.LocateKey(callerRow_);
  lists.SetIndexName(callerIndex_);
  // Emptied so that closing again does not move the cursor a second time.
  callerRow_.clear();
}

// ---- Showing an entry.

bool TListEditor::Locked() const {
  // An entry whose stored name starts with '*' is locked. The test reads entry_ and not the edit
  // box, so typing cannot lock or unlock an entry.
  return !entry_.Name.empty() && entry_.Name[0] == '*';
}

// Finds the entry named in unit_.RequestedName by its upper-case key and shows it. When it is
// missing, the user is told and false comes back, with entry_ and the boxes left as they were.
bool TListEditor::LoadEntryByName() {
  const std::string name = schema::KeyName(unit_.RequestedName);
  if (!LocateListEntry(Cursor(), texts_.Letter, ListParent, name)) {
    ShowMsgBox(WithName(texts_.NotFoundBox, unit_.RequestedName), "", msgkind::Warning,
               msgbuttons::Ok);
    if (EditorMode == TListEditorMode::LookUp && !texts_.LookUpMissingId.empty())
      AbortRollUp(texts_.LookUpMissingId, schema::KeyName(unit_.RequestedName) + " NOT FOUND.");
    SayError(WithName(texts_.NotFoundLine, unit_.RequestedName));
    return false;
  }
  ShowEntry();
  return true;
}

// Shows the row the cursor stands on, so a caller must have positioned it. entry_ is read first
// because Locked depends on it, and PrepareEntryBuffer comes last because it takes the saved texts
// from the filled boxes.
void TListEditor::ShowEntry() {
  entry_ = ReadListEntry(Cursor());
  edtName->SetText(entry_.Name);
  edtDescription->SetText(entry_.Description);
  ShownEntryName = entry_.Name;
  const bool locked = Locked();
  const bool editing = EditorMode == TListEditorMode::Edit && !locked;
  for (TEdit* e : {edtName, edtDescription}) {
    e->SetColor(locked ? clGray : clWindow);
    e->Font()->SetColor(locked ? clWhite : clBlack);
    e->SetReadOnly(!editing);
    e->SetTabStop(editing);
  }
  LockOwnFields(!editing);
  // In the other modes FormShow has already settled these two buttons, and they must not come back
  // to life here.
  if (EditorMode == TListEditorMode::Edit) {
    cmdChange->SetEnabled(!locked);
    cmdDelete->SetEnabled(!locked);
  }
  if (locked) Say(texts_.LockedLine);
  lblCreateDate->SetCaption(DateToOptionText(entry_.CreatedAt));
  ShowOwnFields();
  if (PictureWindow.ImageWindowOpen) RequestEntryPictures();
  PrepareEntryBuffer();
}

void TListEditor::RequestEntryPictures() {
  if (EditorMode != TListEditorMode::Edit && EditorMode != TListEditorMode::View) return;
  TImageSubject& want = PictureWindow.RequestedImageSubject;
  // Started from an empty subject so that nothing of the previously shown one remains.
  want = TImageSubject{};
  want.Scope = 0;
  want.Kind = ToChar(texts_.Letter);
  want.SubKey = entry_.Parent;
  want.Entry = entry_.Number;
  if (MainForm) MainForm->SyncImageWindow();
}

// Makes the cursor ready for the mode and takes the current box texts as the new saved state,
// after which EntryChanged is false. Add starts a fresh row with defaults. Edit opens the shown
// row for editing only if the editor asks for it, the entry is not locked and the cursor is idle
// on a row of this list.
void TListEditor::PrepareEntryBuffer() {
  zdb::TZDBTable& lists = Cursor();
  if (EditorMode == TListEditorMode::Add) {
    if (lists.State() == db::dsInsert || lists.State() == db::dsEdit) lists.Cancel();
    lists.Insert();
    TDataMod::SetListEntryDefaults(lists);
    SetOwnDefaults(lists);
  } else if (EditorMode == TListEditorMode::Edit && texts_.EditsShownRow && !Locked() &&
             lists.State() == db::dsBrowse && !lists.IsEmpty() &&
             IsEntryOf(lists, texts_.Letter, ListParent)) {
    lists.Edit();
  }
  unit_.SavedName = std::string(edtName->Text());
  unit_.SavedKey = schema::KeyName(unit_.SavedName);
  unit_.SavedDescription = std::string(edtDescription->Text());
  RecordOwnSaved();
}

// Clears the window after a successful add so that another entry can follow. The boxes are emptied
// before PrepareEntryBuffer, which would otherwise keep the old texts as the saved state.
void TListEditor::ResetForNextEntry() {
  edtName->SetText("");
  edtDescription->SetText("");
  lblCreateDate->SetCaption(DateToOptionText(rtl::Now()));
  entry_ = TListEntry{};
  // The fresh TListEntry has lost its letter, so it is set again.
  entry_.Letter = texts_.Letter;
  ResetOwnFields();
  PrepareEntryBuffer();
}

// ---- Changes.

bool TListEditor::AnyEntryMade() const {
  return !edtName->Text().empty() || !edtDescription->Text().empty();
}

// Compares the exact texts, so changing "attic" to "Attic" counts as a change although the
// upper-case key stays the same.
bool TListEditor::EntryChanged() const {
  return std::string(edtName->Text()) != unit_.SavedName ||
         std::string(edtDescription->Text()) != unit_.SavedDescription;
}

// True when nothing would be lost or the user accepts the loss. The question appears only if
// something was changed.
bool TListEditor::MayLeaveEntry() {
  return !EntryChanged() || ConfirmDataLoss(texts_.HelpDataLoss, texts_.Noun);
}

// The click handlers call this before they test for changes, so blanks typed around a text stored
// without them do not count as one.
void TListEditor::TrimEdits() {
  parts::TrimText(edtName);
  parts::TrimText(edtDescription);
  TrimOwnFields();
}

// ---- Name rules.

bool TListEditor::ValidateEntryName() {
  // The trimmed name is written back to the box because the later checks and the save read it from
  // there.
  const std::string name(Trim(edtName->Text()));
  edtName->SetText(name);
  // Two styles of checking. In order, the first fault ends it; otherwise the code below may report
  // two faults for one name.
  if (texts_.NameFaultsInOrder) {
    const TNameCheck check = CheckNameInOrder(texts_, name);
    if (check.Error)
      SayError(check.Line);
    else if (!check.Valid)
      Say(check.Line);
    return check.Valid;
  }
  if (name.empty()) {
    Warn(texts_.EnterNameBox);
    Say(texts_.EnterNameLine);
    return false;
  }
  // Here a character from OtherAllowed may also come first, unlike in CheckNameInOrder.
  if (!IsAllowed(texts_, name[0])) {
    Warn(texts_.FirstCharBox);
    SayError(texts_.FirstCharLine);
    return false;
  }
  bool valid = true;
  // A forbidden character is reported once and the checks go on, so a name that is also too short
  // brings a second box, and its line is the one that remains.
  for (char c : name)
    if (!IsAllowed(texts_, c)) {
      Warn(texts_.SpecialBox);
      SayError(texts_.SpecialLine);
      valid = false;
      break;
    }
  if (IsOnlyZs(name)) {
    Warn(texts_.OnlyZsBox);
    Say(texts_.OnlyZsLine);
    return false;
  }
  if (CheckTextLength(texts_.MinLength, kMaxName, true, name) == '2') {
    Warn(texts_.TooShortBox);
    SayError(texts_.TooShortLine);
    valid = false;
  }
  return valid;
}

// Reports the clash itself, so callers only have to stop on true.
bool TListEditor::EntryNameExists() {
  if (!ListEntryNameTaken(texts_.Letter, ListParent, std::string(edtName->Text()))) return false;
  Warn(texts_.ExistsBox);
  SayError(texts_.ExistsLine);
  return true;
}

bool TListEditor::CheckChangedName() {
  if (!ValidateEntryName()) return false;
  const std::string name(edtName->Text());
  // An entry that keeps its name must not be tested against the list, where it is stored itself.
  // With RenameTestsUpperCase a change from "attic" to "Attic" counts as the same name; without it
  // the name goes on to the test.
  const bool same = texts_.RenameTestsUpperCase ? schema::KeyName(name) == unit_.SavedKey
                                                : name == unit_.SavedName;
  return same || !EntryNameExists();
}

bool TListEditor::CheckEntryMaximum() {
  if (!FindBooksetRecord(CurrentBookset, "")) {
    Warn(texts_.BooksetMissingBox);
    SayError(texts_.BooksetMissingLine);
    return false;
  }
  // FindBooksetRecord has put System on the bookset's row, which keeps one counter per list type.
  const int32_t count = rowfields::Int(*DataMod->System, ListCountersOf(texts_.Letter).Count);
  // The limit itself is already too many: with a limit of 500, a count of 499 may add and 500 may
  // not.
  if (count < EntryLimit()) return true;
  ShowMsgBox(texts_.MaximumBox, CountLine(texts_, texts_.MaximumCountCheck, count),
             msgkind::Information, msgbuttons::Ok);
  SayError(texts_.MaximumLine);
  return false;
}

int32_t TListEditor::EntryLimit() const {
  return Settings.MaxListEntries;
}

bool TListEditor::CheckNewEntry() {
  if (!FindBooksetRecord(CurrentBookset, "")) {
    SetMessageError();
    Warn(texts_.BooksetNotFoundBox);
    Say(" ERROR: BOOKSET NOT FOUND.");
    return false;
  }
  // Reads the counter itself rather than relying on CheckEntryMaximum, and has box texts of its
  // own for the maximum.
  const int32_t count = rowfields::Int(*DataMod->System, ListCountersOf(texts_.Letter).Count);
  if (count >= EntryLimit()) {
    ShowMsgBox(texts_.MaximumBoxNew.empty() ? texts_.MaximumBox : texts_.MaximumBoxNew,
               CountLine(texts_, texts_.MaximumCountNew, count), msgkind::Information,
               msgbuttons::Ok);
    return false;
  }
  // The order matters: ValidateEntryName trims the name box that EntryNameExists then reads, and
  // the own checks run only for a valid, unused name.
  return ValidateEntryName() && !EntryNameExists() && CheckOwnNewEntry();
}

// ---- Adding.

bool TListEditor::AddConfirmed(bool fromOk) {
  // With the question switched off in the settings the add counts as confirmed.
  if (!Settings.ConfirmAdditions) return true;
  Beep();
  if (Asked(texts_.AddQuestion)) return true;
  // OK may have its own wording for a declined add; when that is empty, the common line is used.
  const std::string& line =
      fromOk && !texts_.NotAddedLineOk.empty() ? texts_.NotAddedLineOk : texts_.NotAddedLine;
  SayError(WithName(line, std::string(edtName->Text())));
  edtName->SetFocus();
  return false;
}

// Writes the entry from the boxes and then tells everything that shows it. entry_ and the caches
// change only after Add has succeeded, so a failure leaves them as they were and returns false.
bool TListEditor::AddEntry() {
  TListEntry entry;
  entry.Letter = texts_.Letter;
  entry.Parent = ListParent;
  entry.Name = std::string(edtName->Text());
  entry.Description = std::string(edtDescription->Text());
  // Runs before the write, so what it puts into the entry is saved along with the name and
  // description.
  PrepareSave(entry);
  const auto failed = [&](const std::exception* error) {
    Beep();
    ShowSaveFailed(true, entry.Name, error);
    // The display buffer again, for the next try.
    PrepareEntryBuffer();
    return false;
  };
  try {
    records_.Add(entry);
  } catch (const ETerminate&) {
    // Caught ahead of the general handlers and passed on, so it is not reported as a failed save.
    throw;
  } catch (const std::exception& e) {
    return failed(&e);
  } catch (...) {
    // An exception of an unknown type has no object to hand over, so the failure is reported
    // without one.
    return failed(nullptr);
  }
  entry_ = entry;
  NamesAdded(entry);
  if (texts_.JournalsSaves) AppendJournalLine(JournalAddLine(entry.Name, entry.Description));
  if (texts_.RefreshesBrowser)
    RefreshBrowsers(RefreshedLetters(true), {TListRefreshAction::Added, entry.Name});
  if (Settings.BeepOnAdditions) MessageBeep(0);
  return true;
}

std::string TListEditor::RefreshedLetters(bool) const {
  return ToText(texts_.Letter);
}

// Each character of letters is one list type. Open windows are marked first and then refreshed by
// a single call; with "RP" and only the P window open, just that one is marked, and with none open
// nothing is called.
void TListEditor::RefreshBrowsers(const std::string& letters, const TListRefresh& refresh) {
  bool marked = false;
  for (char letter : letters) {
    const auto type = static_cast<TListType>(letter);
    if (!RollUpWindows().ListWindowOpen(type)) continue;
    RollUpWindows().SetListWindowRefresh(type);
    marked = true;
  }
  if (marked) RollUpWindows().RefreshListWindows(refresh);
}

void TListEditor::ShowSaveFailed(bool adding, const std::string& name, const std::exception*) {
  if (adding) {
    MessageDlg(WithName(texts_.AddFailedBox, name), mtWarning, {mbOK});
    SayError(WithName(texts_.AddFailedLine, name));
  } else {
    MessageDlg(WithName(texts_.ChangeFailedBox, name), mtWarning, {mbOK});
    // Without such a text the message line is left as it is.
    if (!texts_.ChangeFailedLine.empty()) Say(WithName(texts_.ChangeFailedLine, name));
  }
}

void TListEditor::NamesAdded(const TListEntry& entry) {
  const TNameCacheKind kind = NameCacheKindOf(texts_.Letter);
  UpdateNameCache(entry.Name, kind, 'A');
  AddEditorListEntry(entry.Name, kind);
}

void TListEditor::NamesChanged(const TListEntry& before, const TListEntry& after) {
  // The names are compared by their upper-case keys, so a change of case alone leaves the caches
  // and the item editor's list untouched.
  if (schema::KeyName(before.Name) == schema::KeyName(after.Name)) return;
  const TNameCacheKind kind = NameCacheKindOf(texts_.Letter);
  // The old name goes before the new one is entered, so the cache does not hold the entry twice.
  UpdateNameCache(before.Name, kind, 'D');
  UpdateNameCache(after.Name, kind, 'A');
  if (ItemEditorShown.ItemEditorOpen) RenameEditorListEntry(before.Name, after.Name, kind);
}

void TListEditor::NamesDeleted(const TListEntry& entry) {
  const TNameCacheKind kind = NameCacheKindOf(texts_.Letter);
  UpdateNameCache(entry.Name, kind, 'D');
  RemoveEditorListEntry(entry.Name, kind);
}

void TListEditor::FocusFirstField() {
  edtName->SetFocus();
}

// Adds the entry and keeps the window open for the next one, whereas OK closes it. The texts stay
// in the boxes after a failed check, so the user can correct them.
void TListEditor::cmdAddClick() {
  ClearMessage();
  TrimEdits();
  if (!AnyEntryMade()) {
    Warn("No entries were made");
    SayError(" Add failed - no entries were made.");
    return;
  }
  if (!CheckEntryMaximum()) return;
  if (CheckNewEntry()) {
    if (!AddConfirmed(false)) return;
    if (AddEntry()) {
      if (texts_.DoneBeeps) Beep();
      // The name comes from entry_, so this has to precede ResetForNextEntry, which empties it.
      Say(WithName(texts_.AddedLine, entry_.Name));
      ResetForNextEntry();
    }
  }
  // After the first use Return presses Add again, which suits entering a series. When Return moves
  // the focus, no default button is set.
  if (!Settings.EnterMovesFocus) {
    cmdOkay->SetDefault(false);
    cmdAdd->SetDefault(true);
  }
  if (FocusMovedByChecks()) return;
  // Passing through Cancel makes the name box receive the focus anew even if it already had it.
  cmdCancel->SetFocus();
  edtName->SetFocus();
}

// ---- Changing.

bool TListEditor::ChangeConfirmed(bool fromOk) {
  // Up to two questions, each with its own setting. A rename with both settings on brings both,
  // first about the change and then about the name.
  if (Settings.ConfirmChanges) {
    Beep();
    if (!Asked(texts_.ChangeQuestion)) {
      if (fromOk && !texts_.NotChangedLineOk.empty())
        SayError(WithName(texts_.NotChangedLineOk, edtName->Text()));
      else
        SayError(WithName(texts_.NotChangedLine, unit_.SavedName));
      edtName->SetFocus();
      return false;
    }
  }
  if (Settings.ConfirmNameChanges && std::string(edtName->Text()) != unit_.SavedName) {
    Beep();
    if (!Asked(texts_.RenameQuestion)) {
      Say(WithName(texts_.NotChangedLine, unit_.SavedName));
      // Declining the rename puts only the name back; an edited description stays in its box.
      edtName->SetText(unit_.SavedName);
      edtName->SetFocus();
      return false;
    }
  }
  return true;
}

// Starts from a copy of entry_, so fields without a box here keep their values. The state before
// and after both go to the record service, and entry_ is replaced only when the write succeeded.
bool TListEditor::ChangeEntry() {
  const TListEntry before = entry_;
  TListEntry after = entry_;
  after.Name = std::string(edtName->Text());
  after.Description = std::string(edtDescription->Text());
  PrepareSave(after);
  const bool renamed = schema::KeyName(before.Name) != schema::KeyName(after.Name);
  try {
    records_.Change(before, after);
  } catch (const ETerminate&) {
    // Passed on, as in AddEntry, rather than shown as a failed change.
    throw;
  } catch (const rtl::Exception& e) {
    Beep();
    ShowSaveFailed(false, after.Name, &e);
    return false;
  }
  if (Settings.BeepOnChanges) MessageBeep(0);
  entry_ = after;
  NamesChanged(before, after);
  if (texts_.JournalsSaves) {
    // A new key is journaled as a rename, which carries the description too, so a change of both
    // gives one line. A name that differs only in case gives none by itself.
    if (renamed)
      AppendJournalLine(JournalRenameLine(before.Name, after.Name, after.Description));
    else if (before.Description != after.Description)
      AppendJournalLine(JournalChangeLine(after.Name, after.Description));
  }
  if (texts_.RefreshesBrowser)
    RefreshBrowsers(RefreshedLetters(false), {TListRefreshAction::Changed, {}});
  ShownEntryName = after.Name;
  // Makes the written texts the saved state, so a second click on Change finds nothing to do.
  PrepareEntryBuffer();
  return true;
}

// Saves and stays on the entry; OK does the same work but closes the window.
void TListEditor::cmdChangeClick() {
  ClearMessage();
  TrimEdits();
  if (!EntryChanged()) {
    if (!texts_.NoChangesBox.empty()) Warn(texts_.NoChangesBox);
    SayError(" No changes were made - request ignored");
    if (texts_.NoChangesBeeps) Beep();
    return;
  }
  if (CheckChangedName()) {
    // A declined question has set its own message and the focus, so nothing further happens.
    if (!ChangeConfirmed(false)) return;
    if (ChangeEntry()) {
      Say(" Change was successful");
      if (texts_.DoneBeeps) Beep();
      ChangeWritten(false);
    }
  }
  // Return now repeats Change instead of pressing OK, unless it is used to move the focus.
  if (!Settings.EnterMovesFocus) {
    cmdOkay->SetDefault(false);
    cmdChange->SetDefault(true);
  }
}

// ---- OK and Cancel.

void TListEditor::cmdOkayClick() {
  // There is nothing to save in these cases, so OK only closes.
  if (EditorMode == TListEditorMode::View || EditorMode == TListEditorMode::LookUp ||
      (EditorMode == TListEditorMode::Edit && Locked())) {
    Close();
    return;
  }
  ClearMessage();
  TrimEdits();
  if (EditorMode == TListEditorMode::Add) {
    // OK on an empty Add window counts as leaving, not as a mistake; the Add button warns instead.
    if (!AnyEntryMade()) {
      Close();
      return;
    }
    // A failed check or a declined question leaves the window open with the texts still in it.
    if (CheckEntryMaximum() && CheckNewEntry()) {
      if (!AddConfirmed(true)) return;
      AddEntry();
      Close();
    }
    return;
  }
  // An unchanged entry is not written, so it causes no question, journal line or refresh.
  if (!EntryChanged()) {
    Close();
    return;
  }
  if (ValidateEntryName() && CheckChangedName()) {
    if (!ChangeConfirmed(true)) return;
    if (ChangeEntry()) ChangeWritten(true);
    Close();
  }
}

void TListEditor::cmdCancelClick() {
  ClearMessage();
  // The conditions are tested from left to right, so CancelConfirmed asks only when typed or
  // changed texts would be lost.
  if (EditorMode == TListEditorMode::View || EditorMode == TListEditorMode::LookUp ||
      (EditorMode == TListEditorMode::Add && !AnyEntryMade()) ||
      (EditorMode == TListEditorMode::Edit && !EntryChanged()) || CancelConfirmed())
    Close();
  else
    CancelKept();
}

bool TListEditor::CancelConfirmed() {
  return ConfirmDataLoss(texts_.HelpDataLoss, texts_.Noun);
}

void TListEditor::HelpClick() {
  Application->HelpContext(HelpContext());
}

// ---- Moving between entries.

void TListEditor::FocusAfterMove(bool stepped) {
  // Cancel gets the focus first and keeps it in the other modes. In Edit it then moves on: to OK
  // for a locked entry, otherwise to a field, so that field is entered afresh.
  cmdCancel->SetFocus();
  if (EditorMode != TListEditorMode::Edit) return;
  if (Locked())
    cmdOkay->SetFocus();
  else if (stepped)
    FocusFieldAfterStep();
  else
    FocusFirstField();
}

void TListEditor::ShowFirstEntry() {
  if (!MayLeaveEntry()) return;
  // The search runs on Lists20, so the editor's own cursor stays on the shown entry until a
  // different one is known to exist.
  zdb::TZDBTable& lists20 = *DataMod->Lists20;
  lists20.SetIndexName(schema::lists::ByNameIndex);
  lists20.LocateNearestKey({CurrentBookset, 0, ToText(texts_.Letter), ListParent, ""});
  // The nearest row to an empty name may belong to another list or place, which means this list
  // has no entries.
  if (!IsEntryOf(lists20, texts_.Letter, ListParent)) {
    Warn(texts_.FirstNotFoundBox);
    SayError(texts_.FirstNotFoundLine);
    return;
  }
  const std::string key = rowfields::Text(lists20, schema::lists::UpperName);
  // Already on the first entry: the user is told and the window is not reloaded.
  if (key == schema::KeyName(entry_.Name)) {
    SayError(texts_.FirstShownLine);
    Beep();
    return;
  }
  LocateListEntry(Cursor(), texts_.Letter, ListParent, key);
  // Remembered as the end of the list for ShowFromLists.
  unit_.PrevAnchor = key;
  ShowEntry();
  FocusAfterMove();
}

void TListEditor::ShowLastEntry() {
  if (!MayLeaveEntry()) return;
  zdb::TZDBTable& lists20 = *DataMod->Lists20;
  lists20.SetIndexName(schema::lists::ByNameIndex);
  const std::string letter = ToText(texts_.Letter);
  // Fills the low end of the range and then the high end with the same fields. Only the name
  // differs: empty at the bottom, 24 times z at the top.
  for (bool low : {true, false}) {
    if (low)
      lists20.BeginRangeLow();
    else
      lists20.BeginRangeHigh();
    rowfields::SetInt(lists20, schema::lists::Bookset, CurrentBookset);
    rowfields::SetInt(lists20, schema::lists::Book, 0);
    rowfields::SetText(lists20, schema::lists::ListType, letter);
    rowfields::SetInt(lists20, schema::lists::Parent, ListParent);
    rowfields::SetText(lists20, schema::lists::UpperName, low ? "" : "zzzzzzzzzzzzzzzzzzzzzzzz");
  }
  std::string key;
  bool found = false;
  {
    lists20.ApplyKeyRange();
    lists20.Last();
    found = !lists20.IsEmpty();
    // The name is read while the range still holds, since the cursor need not stay on this row
    // once it is lifted.
    if (found) key = rowfields::Text(lists20, schema::lists::UpperName);
    // Lists20 is shared, and with the range left on, later users would see only this list's rows.
    lists20.CancelKeyRange();
  }
  if (!found) {
    Warn(texts_.FirstNotFoundBox);
    SayError(texts_.FirstNotFoundLine);
    return;
  }
  if (key == schema::KeyName(entry_.Name)) {
    SayError(texts_.LastShownLine);
    Beep();
    return;
  }
  LocateListEntry(Cursor(), texts_.Letter, ListParent, key);
  unit_.NextAnchor = key;
  ShowEntry();
  FocusAfterMove();
}

// Moves one row in name order and shows it. At the end of the list it reports this and shows the
// last entry reached in that direction again. With ATTIC and CELLAR, Next from ATTIC stores CELLAR
// as the anchor, and another Next finds no row and returns to CELLAR.
void TListEditor::ShowFromLists(bool forward) {
  const std::string shown = schema::KeyName(entry_.Name);
  zdb::TZDBTable& lists = Cursor();
  if (lists.State() == db::dsInsert || lists.State() == db::dsEdit) lists.Cancel();
  // The step must start from the shown entry, and the cursor may stand elsewhere by now.
  LocateListEntry(Cursor(), texts_.Letter, ListParent, shown);
  if (forward)
    lists.Next();
  else
    lists.Prior();
  std::string& anchor = forward ? unit_.NextAnchor : unit_.PrevAnchor;
  const bool moved = forward ? !lists.Eof() : !lists.Bof();
  // Not being at the end of the table is not enough: the next row may already belong to another
  // letter or place.
  if (moved && IsEntryOf(lists, texts_.Letter, ListParent)) {
    anchor = rowfields::Text(lists, schema::lists::UpperName);
    ShowEntry();
    return;
  }
  SayError(forward ? texts_.LastStepLine : texts_.FirstStepLine);
  Beep();
  // No step in this direction has been made yet, so the shown entry itself is the end.
  if (anchor.empty()) anchor = shown;
  // The anchor may name an entry that was deleted or renamed since; then the shown one is used.
  if (!LocateListEntry(Cursor(), texts_.Letter, ListParent, anchor))
    LocateListEntry(Cursor(), texts_.Letter, ListParent, shown);
  anchor = rowfields::Text(lists, schema::lists::UpperName);
  ShowEntry();
}

void TListEditor::StepToPriorEntry() {
  ShowFromLists(false);
}
void TListEditor::StepToNextEntry() {
  ShowFromLists(true);
}

void TListEditor::cmdPrevClick() {
  ClearMessage();
  // In View nothing can be lost and the boxes are read-only, so neither the question nor the move
  // of the focus is needed.
  if (EditorMode == TListEditorMode::View) {
    StepToPriorEntry();
    return;
  }
  if (!MayLeaveEntry()) return;
  StepToPriorEntry();
  FocusAfterMove(true);
}

void TListEditor::cmdNextClick() {
  ClearMessage();
  if (EditorMode == TListEditorMode::View) {
    StepToNextEntry();
    return;
  }
  // Asked before the step, because ShowEntry overwrites the boxes and the saved texts.
  if (!MayLeaveEntry()) return;
  StepToNextEntry();
  FocusAfterMove(true);
}

// ---- Keys and mouse.

void TListEditor::FormKeyDown(uint16_t& key, TShiftState shift) {
  if (!KeepsMessage()) ClearMessage();
  // The editor's own keys go first, so they can take over a key handled below.
  if (OwnKeyDown(key, shift)) return;
  // F2 to F12 have no function here: they beep and are used up. Setting key to 0 keeps it from the
  // focused control.
  if (key >= VK_F2 && key <= VK_F2 + 10) {
    MessageBeep(0);
    key = 0;
    return;
  }
  if (key == VK_ESCAPE) {
    key = 0;
    cmdCancelClick();
    return;
  }
  if (key == VK_F1) {
    key = 0;
    HelpClick();
    return;
  }
  // Return walks from the name to the description and on to OK. With the focus on another control
  // it falls through and is left alone.
  if (key == VK_RETURN && Settings.EnterMovesFocus) {
    if (ActiveControl() == edtName) {
      edtDescription->SetFocus();
      key = 0;
      return;
    }
    if (ActiveControl() == edtDescription) {
      cmdOkay->SetFocus();
      key = 0;
      return;
    }
  }
  // The keys below move between stored entries, which these two modes do not offer.
  if (EditorMode == TListEditorMode::Add || EditorMode == TListEditorMode::LookUp) return;
  const bool ctrl = shift.Contains(ssCtrl);
  // Ctrl with Page Up or Home goes to the first entry and with Page Down or End to the last; the
  // page keys alone go one step. Home and End without Ctrl are not taken, so they still move the
  // caret in a box.
  if (ctrl && (key == VK_PRIOR || key == VK_HOME)) {
    ShowFirstEntry();
  } else if (ctrl && (key == VK_NEXT || key == VK_END)) {
    ShowLastEntry();
  } else if (key == VK_PRIOR && !ctrl) {
    cmdPrevClick();
  } else if (key == VK_NEXT && !ctrl) {
    cmdNextClick();
  } else if (ctrl && key == 'S') {
    ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
  } else {
    // An unhandled key leaves with its value intact, so the focused control receives it.
    return;
  }
  key = 0;
}

void TListEditor::FormMouseDown() {
  if (!KeepsMessage()) ClearMessage();
  // In the read-only modes a click on the form brings the focus back to Cancel.
  if (EditorMode == TListEditorMode::View || EditorMode == TListEditorMode::LookUp)
    cmdCancel->SetFocus();
}

// ---- Find.

void TListEditor::cmdFindClick() {
  ClearMessage();
  TBusyCursor busy;
  // Asked before the search opens, because each hit replaces the shown entry without a further
  // question.
  if (EditorMode == TListEditorMode::Edit && EntryChanged() &&
      !ConfirmDataLoss(texts_.HelpDataLoss, texts_.Noun))
    return;
  // The search limits itself to this letter and parent. Its callback uses this editor, so the
  // editor has to exist until Find returns.
  ListFindPort().Find({texts_.Letter, ListParent},
                      [this](const std::string& name) { ShowFoundEntry(name); });
}

void TListEditor::ShowFoundEntry(const std::string& name) {
  zdb::TZDBTable& lists = Cursor();
  // A pending insert or edit belongs to the entry shown so far and is dropped before the cursor
  // moves to the hit.
  if (lists.State() == db::dsInsert || lists.State() == db::dsEdit) lists.Cancel();
  // An entry that is no longer there leaves the window showing what it did.
  if (!LocateListEntry(Cursor(), texts_.Letter, ListParent, name)) return;
  ShowEntry();
  Say(" Found  " + name);
  if (EditorMode == TListEditorMode::Edit)
    edtName->SetFocus();
  else
    cmdCancel->SetFocus();
}

// ---- Deleting.

void TListEditor::cmdDeleteClick() {
  ClearMessage();
  // Deletion works on the stored row, so unsaved edits have to be saved or undone first.
  if (EntryChanged()) {
    ShowWarningBox("Changes have been made.", "Delete not allowed.", 0, 0, msgkind::Warning);
    SayError(texts_.DeleteChangedLine);
    return;
  }
  const std::string name(edtName->Text());
  const std::string key = schema::KeyName(name);
  // Put on the row again, since EntryUse and ReadListEntry both read whatever row the cursor
  // stands on.
  if (!LocateListEntry(Cursor(), texts_.Letter, ListParent, key)) {
    ShowWarningBox(WithName(texts_.DeleteNotFoundBox, name), "Delete not allowed.", 0, 0,
                   msgkind::Warning);
    SayError(" " + key + " not found.");
    return;
  }
  // Read afresh so that the checks and the delete use the stored values and not those from when
  // the entry was shown.
  entry_ = ReadListEntry(Cursor());
  // An entry still in use is refused before the user is asked to confirm anything.
  if (const TEntryUse use = EntryUse(texts_.Letter, Cursor()); use != TEntryUse::Free) {
    RefuseDeletion(use, entry_);
    return;
  }
  {
    TfrmNotifyLong notice(nullptr);
    notice.lblNotify->SetCaption(texts_.DeleteNotice);
    notice.SetCaption(texts_.DeleteCaption + name);
    notice.SetHelpContext(texts_.HelpDelete);
    Beep();
    // Any result but OK, closing the notice included, leaves the entry in place.
    if (notice.ShowModal() != mrOk) return;
  }
  records_.Delete(entry_);
  if (texts_.DoneBeeps) Beep();
  Say(WithName(texts_.DeletedLine, name));
  if (Settings.BeepOnDeletions) MessageBeep(0);
  // Written for each deletion, whereas adds and changes depend on JournalsSaves.
  AppendJournalLine(JournalDeleteLine(name));
  NamesDeleted(entry_);
  // The record service names the letters it touched, so windows of other lists changed by the
  // delete are refreshed too.
  RefreshBrowsers(records_.DeleteTouched(), {});
  // A neighbour: the row after the deleted one, else the one before.
  zdb::TZDBTable& lists = Cursor();
  // The row must still belong to this list. After CELLAR is deleted from ATTIC, CELLAR and PORCH,
  // PORCH is shown; after PORCH is deleted, Prior leads back to ATTIC.
  bool found = !lists.Eof() && IsEntryOf(lists, texts_.Letter, ListParent);
  if (!found) {
    lists.Prior();
    found = IsEntryOf(lists, texts_.Letter, ListParent);
  }
  // With the list empty there is nothing left to show, so the window closes.
  if (!found) {
    ShowWarningBox(texts_.NoneLeftBox, texts_.NoneLeftSecond, 0, 0, msgkind::Information);
    SetMessageError();
    Close();
    return;
  }
  NeighbourFound();
  // Reloads entry_ and the saved texts, which still describe the deleted entry up to here.
  ShowEntry();
  if (EditorMode == TListEditorMode::Edit) {
    if (Locked())
      cmdOkay->SetFocus();
    else
      edtName->SetFocus();
  }
}

}  // namespace app
