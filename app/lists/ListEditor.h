// The common design of the list editors: one modal dialog per list type,
// all of them a TListEditor. The base owns what they share: the modes
// (TListEditorMode: add, edit, view, and look-up from the item editor,
// which views with Find, Prev and Next off), the message line, the saved entry against
// which the change and rename tests compare, the unit's anchors and
// requested name, the name rules, adding, changing and deleting through the
// type's record service (ListEntryRecord.h), First/Last/Prev/Next in name
// order, Find through the list-entry search, the keys, and what the windows
// learn of a change: the name caches, the open item editor's drop-downs,
// the list browsers' refresh and the change journal.
//
// A member (TfrmCategory, ...) gives its texts (TListEditorTexts, most of
// them made by StandardEditorTexts from its nouns), its unit's values
// (TListEditorUnit, one static object per member: they outlive a dialog),
// its record service, and overrides the hooks: its own controls shown and
// read, the wording of a refused deletion (the refusals themselves are the
// letter's routine of ListChecks.h, which the browser's Delete calls too).
//
// The dialog edits a TListEntry in memory; its cursor on Lists (Cursor():
// DataMod->Lists, unless the maker gives it another with UseCursor, as the
// box and claim editors take Lists30) stands on the entry shown (a new
// entry's defaults in insert state in mode A) so that the data-aware total
// edits follow it, and nothing is written but by the record service, through
// the same cursor, one transaction per Add, Change or Delete. Closing
// cancels the cursor's buffer.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/RollUpWindows.h"
#include "app/lists/ListChecks.h"
#include "app/lists/ListEntryRecord.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// Every text a member shows, with the family's wording.
struct TListEditorTexts {
  TListType Letter = TListType::Category;
  std::string Noun;       // "category"
  std::string Capital;    // "Category"
  std::string Plural;     // "categories"
  int32_t MinLength = 3;  // of a name; the maximum is 24
  // Characters a name may hold besides A-Z, a-z and the digits.
  std::string OtherAllowed = " -";
  int32_t HelpNew = 0, HelpEdit = 0, HelpDelete = 0, HelpDataLoss = 0;
  // How the list browser learns of an addition or a change: its refresh
  // pass (every member but the zone and condition editor) and the journal's
  // "A", "C" and "G" lines (the entity and the zone and condition editors).
  // Deletions always write "D".
  bool RefreshesBrowser = true;
  bool JournalsSaves = false;
  // The window at the family's fixed place (else the member places it),
  // and its fonts switched to the old system font where Arial is missing.
  bool FixedPosition = true;
  bool SwitchesFonts = true;
  // Mode A hides Find, Prev, Next and Delete and closes the window up over
  // their row; else they stay, disabled.
  bool HidesMovesInAdd = true;
  // A changed name is looked up only when its upper case changed, so that
  // a rename in another letter case ("Bobby" to "BOBBY") is no clash with
  // the entry itself; else any other spelling is looked up (categories).
  bool RenameTestsUpperCase = false;
  // The name's rules stop at the first fault, in the order empty, only
  // z's, too short, first character, special character (CheckNameInOrder);
  // else the categories' order, which goes on after a special character.
  bool NameFaultsInOrder = false;
  // An empty name's line in the error colours (else the information ones).
  bool EnterNameIsError = false;
  // The entry asked for by a view or look-up that is not there closes the
  // window (else it stays open with the not-found line).
  bool ViewClosesWhenNotFound = true;
  // In mode E the row shown is held in edit state, so that the member's
  // data-aware amounts take what is typed (the record service still writes
  // the entry; the buffer only shows it).
  bool EditsShownRow = false;
  std::string CaptionNew, CaptionEdit, CaptionView;
  std::string NameLabel, NameLabelView, DescriptionLabel, DescriptionLabelView;

  std::string EnterNameBox, EnterNameLine;
  std::string FirstCharBox, FirstCharLine;
  std::string SpecialBox, SpecialLine;
  std::string OnlyZsBox, OnlyZsLine;
  std::string TooShortBox, TooShortLine;
  std::string TooShortSecond;  // the box's second line (NameFaultsInOrder)
  std::string ExistsBox, ExistsLine;
  // The counts follow on the box's second line (none when empty); the box
  // of CheckNewEntry is MaximumBoxNew when it has one of its own.
  std::string MaximumBox, MaximumBoxNew, MaximumCountCheck, MaximumCountNew, MaximumLine;
  std::string MaximumSecond;  // a second line of its own instead of a count
  std::string AddQuestion, AddFailedBox;
  std::string ChangeQuestion, RenameQuestion, ChangeFailedBox;
  std::string LockedLine;
  std::string FirstShownLine, LastShownLine, FirstNotFoundBox, FirstNotFoundLine;
  std::string FirstStepLine, LastStepLine;
  std::string DeleteNotice, DeleteCaption, NoneLeftBox;
  std::string NoneLeftSecond = "This window will now close.";
  // "{name}" in these stands for the entry's name.
  std::string AddFailedLine = " Add of {name} failed.";
  std::string ChangeFailedLine;
  std::string NotFoundBox = "{NAME} not found!", NotFoundLine = " {NAME} not found!";
  std::string BooksetMissingBox = "ERROR: Bookset record not found [89]";
  std::string BooksetMissingLine = " Add failed - Bookset record not found.";
  std::string BooksetNotFoundBox = "ERROR: Bookset not found [88]";  // CheckNewEntry's
  // The add question answered No, from Add (and from OK, unless it has a
  // line of its own).
  std::string NotAddedLine = " {NAME} was not added.";
  std::string NotAddedLineOk;
  // The change questions answered No, with the saved name; from OK, the
  // first question's line when the member has one of its own, with the
  // name in the edit.
  std::string NotChangedLine = " {NAME} was not changed.";
  std::string NotChangedLineOk;
  std::string DeleteChangedLine = " Changes have been made - deletion not allowed.";
  std::string DeletedLine = " Deletion of {name} was successful.";
  std::string DeleteNotFoundBox;  // "{NAME}" the name; StandardEditorTexts sets it
  std::string AddedLine = " {name} added successfully.";
  // The Change button with nothing changed: the box (none when empty), and
  // a beep.
  std::string NoChangesBox = "No changes were made.";
  bool NoChangesBeeps = false;
  // The lines of a successful Add, Change and Delete come with a beep
  // (BeepOnMessages) besides the saves' own.
  bool DoneBeeps = true;
  // A look-up (mode LookUp) of an entry that is missing ends the program
  // with this serious error ("{NAME} NOT FOUND."); none when empty.
  std::string LookUpMissingId;
};
// The text with "{name}" replaced by the name and "{NAME}" by its upper case.
std::string WithName(std::string text, const std::string& name);
TListEditorTexts StandardEditorTexts(TListType letter, std::string noun, std::string capital,
                                     std::string plural, int32_t minLength);

// The characters the names of the members with NameFaultsInOrder take
// besides letters and digits.
inline constexpr const char* kNameCharacters = " #$%&'()*-/@";
// A name's rules for the members whose rules stop at the first fault
// (texts.NameFaultsInOrder): each fault shows its box (a warning) and
// answers its line; Valid when none.
enum class TNameFault : char { None, Empty, OnlyZs, TooShort, FirstChar, Special };
struct TNameCheck {
  TNameFault Fault = TNameFault::None;
  bool Valid = true;
  std::string Line;
  bool Error = false;  // the line in the error colours
};
TNameCheck CheckNameInOrder(const TListEditorTexts& texts, const std::string& name);

// The values of a member's unit, kept for the run.
struct TListEditorUnit {
  std::string SavedName, SavedKey, SavedDescription;
  std::string RequestedName;
  std::string PrevAnchor, NextAnchor;
};

class TListEditor : public ui::TForm {
 public:
  // Marks the open browsers of the letters and, when any is, runs the
  // refresh pass with what changed (the list browser's Delete too).
  static void RefreshBrowsers(const std::string& letters, const TListRefresh& refresh);

  TListEditor(ui::TComponent* owner, TListEditorTexts texts, TListEditorUnit& unit,
              TListRecordService& records);

  // ---- Caller fields.
  TListEditorMode EditorMode = TListEditorMode::Add;
  // Raised by an editor whose change may alter what the list browser shows
  // beyond the entry itself (a policy moved into or out of its expiry): the
  // browser clears it before Edit and reloads its grid when it comes back
  // set. Never cleared by the editor.
  bool EditorChangedFlag = false;
  // Rooms: the place; else 0.
  int32_t ListParent = 0;
  // The name as typed of the entry last shown.
  std::string ShownEntryName;

  // ---- Controls (the members place them; the base makes them).
  ui::TLabel* lblName;
  ui::TEdit* edtName;
  ui::TLabel* lblDescription;
  ui::TEdit* edtDescription;
  ui::TLabel* lblCreated;
  ui::TLabel* lblCreateDate;
  ui::TEdit* txtMessage;
  ui::TBitBtn* cmdOkay;
  ui::TBitBtn* cmdAdd;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdFind;
  ui::TBitBtn* cmdPrev;
  ui::TBitBtn* cmdNext;
  ui::TBitBtn* cmdDelete;
  ui::TBitBtn* cmdChange;
  ui::TBitBtn* cmdHelp;
  ui::TSpeedButton* sbtnHelp;

  // Called by the list-entry search with each entry found.
  void ShowFoundEntry(const std::string& name);

  // The cursor the editor and its record service work on; UseCursor is the
  // maker's, before the editor shows.
  zdb::TZDBTable& Cursor() const { return *lists_; }
  void UseCursor(zdb::TZDBTable& lists);

  // The entry shown (its number is 0 in mode A).
  const TListEntry& Entry() const { return entry_; }
  const TListEditorTexts& Texts() const { return texts_; }

  // The keys and the mouse leave the message line alone (while a line must
  // stay, such as a change waiting to be saved).
  virtual bool KeepsMessage() const { return false; }

  // ---- The family's routines (the buttons, keys and the search end here).
  void SetMessageInfo();
  void SetMessageError();
  void ClearMessage();
  void Say(const std::string& line) { txtMessage->SetText(line); }
  void SayError(const std::string& line);
  virtual bool ValidateEntryName();
  bool EntryNameExists();
  bool CheckEntryMaximum();
  bool CheckNewEntry();
  virtual bool CheckChangedName();
  virtual bool AnyEntryMade() const;
  virtual bool EntryChanged() const;
  bool LoadEntryByName();
  void ShowEntry();
  void ShowFirstEntry();
  void ShowLastEntry();
  void StepToPriorEntry();
  void StepToNextEntry();

 protected:
  // ---- Hooks of a member.
  // The member's own fields from and into the entry shown (none here).
  virtual void ShowOwnFields() {}
  // The refusal of a deletion the letter's in-use routine answered
  // (ListChecks.h): the member's message box and line.
  virtual void RefuseDeletion(TEntryUse use, const TListEntry& entry) = 0;
  // The member's controls kept locked in the locked and viewing states.
  virtual void LockOwnFields(bool /*locked*/) {}
  // The member's own test of a new entry, after the name's (true: accepted).
  virtual bool CheckOwnNewEntry() { return true; }
  // The member's fields trimmed with the name and description.
  virtual void TrimOwnFields() {}
  // The member's fields of a new entry as the window opens in mode A,
  // emptied for the next new entry, and recorded as the saved entry
  // (whenever the name and description are).
  virtual void StartOwnFields() {}
  virtual void ResetOwnFields() {}
  // The member's defaults of a new entry's row, after the list-row defaults.
  virtual void SetOwnDefaults(zdb::TZDBTable& /*lists*/) {}
  virtual void RecordOwnSaved() {}
  // A check of Add moved the focus where the user is to look: the handler
  // leaves it there.
  virtual bool FocusMovedByChecks() const { return false; }
  // The most entries of the letter (Settings.MaxListEntries here).
  virtual int32_t EntryLimit() const;
  // The letters whose open browsers an addition or a change marks for the
  // refresh pass (the member's own letter here).
  virtual std::string RefreshedLetters(bool adding) const;
  // The entry about to be written: the member completes it (its
  // description) and hands its own fields to its record service.
  virtual void PrepareSave(TListEntry& /*entry*/) {}
  // The box and the line of a write the record service refused; `error` is
  // what it raised (null when not a std::exception). Here the texts'
  // failure texts.
  virtual void ShowSaveFailed(bool adding, const std::string& name, const std::exception* error);
  // What the windows learn of a written entry: the name cache of the
  // letter and the open item editor's drop-down (a member with other caches
  // overrides them).
  virtual void NamesAdded(const TListEntry& entry);
  virtual void NamesChanged(const TListEntry& before, const TListEntry& after);
  virtual void NamesDeleted(const TListEntry& entry);
  // The neighbour a deletion moves to, about to be shown (Lists stands on
  // it).
  virtual void NeighbourFound() {}
  // A key the member handles before the family's keys (true: handled).
  virtual bool OwnKeyDown(uint16_t& /*key*/, ui::TShiftState /*shift*/) { return false; }
  // Where the focus goes after a move in edit mode (the name box here).
  virtual void FocusFirstField();
  // The field Prev and Next put the focus on in mode Edit (after Cancel),
  // when the entry is not locked: the first field here.
  virtual void FocusFieldAfterStep() { FocusFirstField(); }
  // A change was written by OK (before the window closes) or by Change
  // (after its line): the member's own work that follows the write.
  virtual void ChangeWritten(bool /*fromOk*/) {}
  // Cancel's question about what was entered or changed (here the family's
  // data-loss box); true lets the window close.
  virtual bool CancelConfirmed();
  // That question was answered No: the window stays.
  virtual void CancelKept() {}

  // Moves Help and the message line up by Help's height, the form shorter
  // (mode A, where the second row of buttons is hidden).
  void CloseUpForAdd();
  // OK, Add or Change, Cancel and Help in a row spread over the width at
  // `top`, Find, Prev, Next and Delete in the second (when asked), the
  // message line under them; the form's height follows.
  void LayOutButtonRows(int top, int width, bool secondRow);
  TListRecordService& Records() { return records_; }

 private:
  void FormShow();
  void FormClose();
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);
  void FormMouseDown();
  void cmdOkayClick();
  void cmdAddClick();
  void cmdChangeClick();
  void cmdCancelClick();
  void cmdFindClick();
  void cmdPrevClick();
  void cmdNextClick();
  void cmdDeleteClick();
  void HelpClick();

  void PrepareEntryBuffer();
  void ResetForNextEntry();
  void RequestEntryPictures();
  bool AddConfirmed(bool fromOk);
  bool ChangeConfirmed(bool fromOk);
  // Writes the entry (answers whether it was written) and tells the windows.
  bool AddEntry();
  bool ChangeEntry();
  void TrimEdits();
  // Leaving the entry is allowed (nothing changed, or the user agrees).
  bool MayLeaveEntry();
  // stepped: by Prev or Next (else by First, Last or Find).
  void FocusAfterMove(bool stepped = false);
  bool Locked() const;
  void Beep() const;
  void ShowFromLists(bool ofThisType);

  // Look-up mode: the caller's row on Lists (its primary key and index),
  // put back when the window closes.
  std::vector<rtl::Variant> callerRow_;
  std::string callerIndex_;

  TListEditorTexts texts_;
  TListEditorUnit& unit_;
  TListRecordService& records_;
  zdb::TZDBTable* lists_;
  TListEntry entry_;
};

}  // namespace app
