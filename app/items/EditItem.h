// The item editor ("ITEM DETAIL"): the one child window of the main window
// in which an item of the current bookset is added ('A'), changed ('E') or
// viewed ('V'). TMainForm's OpenItemEditor (OpenItemEditor.h) makes it or
// switches it to another request.
//
// One set of controls serves eight pages. A page's layout (PageLayouts.h:
// one table of placements per page, kept as data) moves, re-captions and
// re-binds the shared controls of the group box groupbox1 and shows the
// few controls of its own below it; the item's values live in CurrentItem,
// not in the controls: showing a page copies the New values in, storing
// copies the controls back (ShowItemEditorPage, StoreItemEditorPage; each
// page's part is one entry of a table). A page is left only when its
// validator (ItemValidation.h) accepts it, except in view mode.
//
//   page  button       caption      help
//   1     cmdItem      &1-Item      161   name, category, status, made by...
//   2     cmdLocation  &2-Locate    162   place, room, zone, box, size, weight
//   3     cmdAmount    &3-Amnts     163   merchant, buyer, dates, amounts
//   4     cmdNotes     &4-Notes     164   the notes memo
//   5     cmdValue     &5-Value     165   the value change and its grid
//   6     cmdEstate    &6-Estate    166   borrower, beneficiaries
//   7     cmdSecure    &7-Insure    167   policy, claim, warranty
//   8     cmdDocs      &8-Docs      168   documents held, owner
//
// The window's state lives here (the page, the flags of the set-up and of
// the handlers, what the drop-downs last showed); what outlives it or what
// others read is EditorState (EditorState.h) and the main window's
// ItemEditorOpen, ItemEditorMode, CurrentBookNo, CurrentBookName and
// CurrentItemName (MainState.h), which it keeps up to date.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/datamodel/Codes.h"
#include "app/items/EditorPage.h"
#include "app/main/ChildWindows.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"

namespace app {

struct TItemCheck;
struct TGridRow;

// The message bar's texts of the modes and the view-mode refusal.
inline constexpr const char* kViewModeRefusal = " Changes not allowed in VIEW mode.";

class TEditItem : public ui::TForm, public TItemEditorWindow {
 public:
  explicit TEditItem(ui::TComponent* owner);
  ~TEditItem() override;

  // ---- The header.
  ui::TLabel* lblMode;
  ui::TLabel* lblTitle1;
  ui::TLabel* lblTitle2;
  ui::TLabel* lblTitle3;
  ui::TEdit* txtItemName;
  ui::TEdit* txtCategory;
  ui::TEdit* txtDescription;
  ui::TLabel* HoldBook;  // invisible: the book the editor was set up for
  ui::TBitBtn* cmdHelp;
  ui::TBitBtn* cmdPrint;

  // ---- The page buttons, 1 to 8.
  ui::TSpeedButton* cmdItem;
  ui::TSpeedButton* cmdLocation;
  ui::TSpeedButton* cmdAmount;
  ui::TSpeedButton* cmdNotes;
  ui::TSpeedButton* cmdValue;
  ui::TSpeedButton* cmdEstate;
  ui::TSpeedButton* cmdSecure;
  ui::TSpeedButton* cmdDocs;
  ui::TSpeedButton* PageButton(int page) const;

  // ---- The shared controls of the group box.
  ui::TPanel* Panel1;
  ui::TGroupBox* groupbox1;
  ui::TLabel *label1, *label2, *label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9,
      *Label10, *Label12;
  ui::TEdit *edtField1, *edtField2, *edtField3;
  ui::TComboBox *combobox1, *combobox2, *combobox3, *combobox4;
  ui::TDBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5;
  ui::TCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
  ui::TCheckBox *ckbCancelledCheck, *ckbCardReceipt, *ckbStatement;
  ui::TRadioButton *RadioButton1, *RadioButton2;
  ui::TDBMemo* DBMemo1;
  ui::TStringGrid* ValuesGrid;
  ui::TSpeedButton *DateBtn1, *DateBtn2, *dateBtn3;
  ui::TSpeedButton *sbtnLook1, *sbtnLook2, *sbtnLook3, *sbtnLook4;
  ui::TSpeedButton *ComboNone1, *ComboNone2, *comboNone3, *comboNone4;
  ui::TSpeedButton *sbtnValuesGrid, *sbtnCurrVal, *sbtnReset;
  ui::TBevel* Bevel1;

  // ---- Page 1 below the group box.
  ui::TLabel *lblMadeBy, *lblModelNo, *lblSerialNo, *lblQuantity, *lblColor, *lblCondition;
  ui::TComboBox* cbxMadeBy;
  ui::TSpeedButton *sbtnMadeByInfo, *cbxMadeByNone;
  ui::TEdit *edtModelNo, *edtSerialno, *edtColor;
  ui::TDBEdit* DBQuantity;
  ui::TComboBox* cbxCondition;
  ui::TSpeedButton* cmdConditionNone;

  // ---- Page 2 below and beside the group box.
  ui::TPanel* Panel2;
  ui::TLabel* lblBox;
  ui::TComboBox* cbxBox;
  ui::TSpeedButton *sbtnBoxInfo, *cmdBoxNone;
  ui::TGroupBox* gbxItemSize;
  ui::TLabel *lblHeight, *lblLength, *lblWidth;
  ui::TDBEdit *DBHeightFeet, *DBHeightInches, *DBLengthFeet, *DBLengthInches, *DBWidthFeet,
      *DBWidthInches;
  ui::TGroupBox* gbxItemWeight;
  ui::TLabel *lblWeight, *lblOunces;
  ui::TDBEdit *DBPounds, *DBOunces;

  // ---- The bottom.
  ui::TBitBtn *cmdOkay, *cmdAdd, *cmdChange, *cmdCancel, *cmdFind, *cmdPrev, *cmdNext, *cmdDelete;
  ui::TEdit* txtMessage;

  // ---- Window state.
  TEditorPage ItemEditorPage = TEditorPage::Item;  // the page shown
  TEditorPage LastLaidOutPage = TEditorPage::Item;
  bool ItemSaved = false;      // OK, Change or Delete saved and now close
  bool CancelPressed = false;  // the Cancel/Close button closes
  bool ShowingPage = false;    // a page is being laid out or filled
  bool MessageHeld = false;    // the message bar keeps its text once
  int32_t StatusChoice = 10;   // the status shown on page 1 (10: none yet)
  std::string StatusWord;      // its upper-case word and date text
  std::string StatusDateText;
  // The status choices of page 1 (FillStatusList).
  std::vector<std::string> StatusChoices;
  // Page 8 and page 7 are being laid out: the check boxes' and the claim
  // action's handlers do nothing.
  bool SuppressCheckBoxEvents = false;
  bool SuppressInsureEvents = false;
  TItemListView EditorViewKindAtCreate = TItemListView::WholeBook;
  // What each drop-down and the claim action showed last (the view-mode
  // guards put it back).
  std::map<const ui::TComboBox*, int> SelectionMemory;
  bool RadioMemory[2] = {false, false};
  // The dates of the warranty shown on page 7.
  rtl::TDateTime WarrantyStart = 0;
  rtl::TDateTime WarrantyEnd = 0;
  // The item's location while a parted status keeps it aside.
  struct TSavedLocation {
    int32_t Box = 0, Place = 0, Room = 0, Zone = 0;
    std::string BoxName, PlaceName, RoomName, ZoneName;
  } SavedLocation;

  // ---- The message bar.
  void SetMessageInfo();
  void SetMessageError();
  void ClearMessage();
  // An error in error colours (with the beep of the option).
  void ShowError(const std::string& text);

  // ---- Modes.
  // Sets the window up for ItemEditorMode: what the first paint and a
  // switched request do.
  void SetUpForMode();
  void FillStatusList();
  void ShowEditButtons();
  void SetAddButtons();
  void SetChangeButtons();
  void SetViewButtons();
  std::string ScopeCaption() const;

  // ---- Pages (PageLayouts.cpp, EditorPages.cpp).
  void SwitchEditorPage(TEditorPage page);
  void PageButtonClick(TEditorPage page);
  void LayOutPage(TEditorPage page);
  void LeaveItemPage(TEditorPage page);
  void ApplyPageEditState();
  void ApplyPageViewState();
  void FocusErrorField();
  void ShowPageError();
  void SetNavigationFocus();
  // The focus a page takes after its layout in modes 'E' and 'A'.
  void FocusAfterLayout();
  // The page shown, from and into CurrentItem (each page's part is filled
  // in by the pages' show and store).
  void ShowItemEditorPage();
  void StoreItemEditorPage();
  // The page's own part of each, handed to the page's pair
  // (EditorPageValues.cpp; the Value page's EditorValuePage.cpp).
  void ShowPageValues();
  void StorePageValues();
  void ShowItemPageValues();
  void StoreItemPageValues();
  void ShowLocationPageValues();
  void StoreLocationPageValues();
  void ShowAmountsPageValues();
  void StoreAmountsPageValues();
  // The notes memo is bound to its field: nothing to show.
  void StoreNotesPageValues();
  void ShowValuePageValues();
  void StoreValuePageValues();
  void ShowEstatePageValues();
  void StoreEstatePageValues();
  void ShowInsurancePageValues();
  void StoreInsurancePageValues();
  void ShowDocumentsPageValues();
  void StoreDocumentsPageValues();
  // The change of combobox2 (EditorStatusRules.cpp): the status on page 1,
  // the room on page 2, the update type on page 5, the claim on page 7; the
  // policy change of page 7 (combobox1) and the claim action of its radio
  // buttons (replace, or repair).
  void combobox2Change();
  void StatusChange();
  void RoomChange();
  void UpdateTypeChange();
  void ClaimChange();
  void PolicyChange();
  void ClaimActionClick(bool repair);
  // The claim amount as the action shows it (its field, caption and the
  // radio buttons), or locked on the replacement value without a claim.
  void ShowClaimAction(bool repair);
  void LockClaimAmount();
  // In view mode on page 2: the item read again and shown (its location
  // may have moved under it).
  void ReloadViewedItem();
  void UpdateStatusWord();

  // ---- Moving through the scope and the search.
  void cmdPrevClick();
  void cmdNextClick();
  void ShowFirstItem();
  void ShowLastItem();
  void cmdFindClick();
  void ShowFoundItem();

  // ---- Closing.
  void cmdCancelClick();

  // ---- Saving and deleting (EditorSaves.cpp).
  void cmdOkayClick();
  void cmdAddClick();
  void cmdChangeClick();
  void cmdDeleteClick();
  // The refusal of a page's validator on the message bar, its field focused.
  void ShowItemMessage();
  // Shows a refusal of the editor's checks (its page first); false then.
  bool ApplyCheck(const TItemCheck& check);
  // The changes that keep Delete from deleting: those of CountItemChanges,
  // except that the status Delete and the location it set aside are none.
  int16_t ChangesBeforeDeletion();
  // The confirmations of a change (the options'); false for No.
  bool ConfirmChange();
  void SetChangeDefault();

  // ---- The view-mode guards (the other modes' work of each handler comes
  // with the field handlers).
  void edtField1Click();
  void edtField2Click();
  void edtField3Click();
  void combobox1Click();
  void combobox2Click();
  void combobox3Click();
  void combobox4Click();
  void CheckBoxClick(ui::TCheckBox* box);
  // The no-selection buttons beside the drop-downs (EditorNoSelection.cpp):
  // each puts its list of the page shown back to the separator.
  void ComboNone1Click();
  void ComboNone2Click();
  void ComboNone3Click();
  void ComboNone4Click();
  void cmdConditionNoneClick();
  // In view mode the claim action is put back and refused; false in the
  // other modes.
  bool RefuseClaimActionInViewMode();
  // In view mode: the drop-down's selection put back, the refusal shown
  // (withMessage) and the focus on Close; false in the other modes.
  bool RefuseInViewMode(ui::TComboBox* combo, bool withMessage);
  void RememberSelection(const ui::TComboBox* combo);
  // What the page shows now is what the view-mode guards put back.
  void RememberShownSelections();

  // ---- The lists of the pages (EditorLists.cpp).
  void FillRoomList(const std::string& placeName);
  void SelectBoxEntry(const std::string& boxName);
  void FindEditorBox(int32_t boxNo, const std::string& boxName, bool byName);
  void SyncLocationWithBox();
  void ClearClaimList();
  void FillClaimList();
  bool LoadWarrantyDates(const std::string& warrantyName);
  void RevertStatusAndLocation();
  // ---- The Value page's routines (EditorValuePage.cpp).
  // The schedule's inputs as the page last showed or projected them: the
  // type the page was laid out for, each kind of type's rhythm, and the
  // amounts the grid's projection was made from (a change of an amount
  // field to another amount invalidates the grid).
  struct TScheduleSnapshot {
    int Type = 0;
    double Percent = 0;
    int32_t Years = 0;
    rtl::Currency BaseValue, BaseAmount, Final, Fixed;  // IT0580, IT0720, ...
    std::string StandardStart, StandardEnd, BusinessStart, BusinessEnd;
    int32_t StandardRhythm = 1, BusinessRhythm = 0;
  };
  TScheduleSnapshot ScheduleSnapshot;
  // The snapshot from the page's controls and the item's row (a projection
  // starts with it).
  void TakeScheduleSnapshot();
  // The page laid out for the standard types (0 to 6) or the business
  // types (7 and up) chosen in combobox1, from the snapshot's type: the
  // percent put aside or given back, the base field and its caption, the
  // rhythm list and the start date of the kind, the fields' read-only
  // state and shading.
  void ShowStandardTypeFields();
  void ShowBusinessTypeFields();
  // What the two share: the percent kept, the base field of the type, the
  // fields editable for a type and locked for "No Changes".
  void LayOutValueFields(int type);
  // The grid from row 1: the item's first value and its recorded changes
  // (a business type's before `cutoff`, a day number).
  void ShowValueHistory(int32_t cutoff);
  // An input changed since the grid's projection: the grid emptied, Calc
  // shown.
  void InvalidateValuesGrid();
  void ShadeValueFields();
  // The values grid emptied below its headings, its first row current.
  void ResetValuesGrid();
  // The projection of the page's schedule shown (Calc, F9;
  // EditorProjection.cpp), and one row of it added to the grid.
  void RunValueProjection();
  void AddValuesGridRow(const TGridRow& row);
  // A selected cell in the highlight colour, the others white (the heading
  // yellow); the dates and headings from the left, the amounts to the right.
  void ValuesGridDrawCell(int col, int row, const ui::TRect& rect, ui::TGridDrawState state);
  // The percent put aside when the type chosen takes none (given back
  // when one takes it again).
  double SavedPercent = 0;
  // The next grid row AddValuesGridRow fills, from 1.
  int ValuesGridNextRow = 1;
  // What the last projection gives the item today (display only: the
  // value stored is the value calculation's).
  rtl::Currency ProjectedValueToday;
  // Current Value [F3]: the item's current value into the base value.
  void sbtnCurrValClick();
  // Print: the print box for the item (refused while adding).
  void cmdPrintClick();
  // The percent text checked on the Value page: its zero written back.
  bool PercentEntryExceeds(const std::string& text);
  void DetachValueEditHandlers();
  void AttachValueEditHandlers();
  // The change handlers of DBEdit1 to DBEdit5 on the Value page, attached
  // while its values are not being written by program (the Value page
  // fills them in).
  ui::TNotifyEvent ValueEditChange[5];

  void ShowItemPictures() override;

 private:
  void BuildHeader();
  void BuildGroupBox();
  void BuildPageOneControls();
  void BuildPageTwoControls();
  void BuildBottom();
  void FormCreate();
  void FormPaint();
  void FormActivate();
  void FormClose(ui::TCloseAction& action);
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);
  // The parts of a page's layout and mode state that its rules decide.
  void LayOutPageSpecials(TEditorPage page);
  void ApplyModeToRows(bool viewing);
  void LockShownOnlyFields();
  // The picture window follows the item shown (nothing while adding).
  void RequestItemPictures();
  // Prev, Next, first and last: back or forward, to the end or by one.
  void MoveInScope(bool back, bool toEnd);
  // After a move (moved) or a refused one: the item shown again.
  void AfterMove(bool moved, bool back, bool hitEnd);
  void FocusClose();
};

// The open item editor, or null.
TEditItem* OpenEditItem();

}  // namespace app
