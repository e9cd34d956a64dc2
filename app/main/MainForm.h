// The main window: the frame of the child windows (book list, item lists,
// list browsers, item editor, pictures), its menu bar and tool bar, and the
// once-per-run work of its first activation and paint and of its close.
//
// The child windows' routines keep at most one child per caption (an open
// one is brought forward instead), close the bottom child before a new one
// when MaxOpenWindows are open, and repaint the children whose data another
// window changed (a repaint runs at once, so a refresh returns after every
// affected window reloaded). The window-state routines record the open
// children at exit and reopen them at the next start (WindowState.h).
//
// One main window exists per run (the global MainForm); it is the
// application's main form.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/Codes.h"
#include "app/datamodel/RollUpWindows.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "schema/Field.h"

namespace app {

// The movers' and the totals windows' codes (JobPort.h, TotalsWindows.h).
enum class TMoveMode : char;
enum class TTotalsKind : char;

using ui::AnsiString;

// The item the item search found, for the item lists to show.
struct TFoundItem {
  std::string Name;
  int32_t Book = 0;
  int32_t Box = 0;
  bool OverBoxes = false;  // the search ran over boxes, not books
};

// What the item editor saved, for the item lists to show: the item's new
// name and entries, and its box before and after.
struct TSavedItem {
  char Mode = 'A';  // 'A' added, 'E' changed
  std::string Name;
  int32_t Category = 0;
  int32_t Place = 0;
  int32_t Room = 0;
  int32_t OldBox = 0;
  std::string OldBoxName;
  int32_t NewBox = 0;
  std::string NewBoxName;
};

class TMainRollUpWindows;
struct TListReportHandover;

class TMainForm : public ui::TForm {
 public:
  explicit TMainForm(ui::TComponent* owner);
  ~TMainForm() override;

  // ---- Menus and tool bar.
  ui::TMainMenu* MainMenu1;
  ui::TPanel* pnlToolBar;
  ui::TSpeedButton* sbtnBookList;
  ui::TSpeedButton* sbtnSave;
  ui::TSpeedButton* sbtnPrint;
  ui::TSpeedButton* sbtnOptions;
  ui::TSpeedButton* sbtnImages;
  ui::TSpeedButton* sbtnBox;
  ui::TSpeedButton* sbtnCategory;
  ui::TSpeedButton* sbtnCondition;
  ui::TSpeedButton* sbtnClaim;
  ui::TSpeedButton* sbtnEntity;
  ui::TSpeedButton* sbtnInsurance;
  ui::TSpeedButton* sbtnPlace;
  ui::TSpeedButton* sbtnRoom;
  ui::TSpeedButton* sbtnWarranty;
  ui::TSpeedButton* sbtnZone;
  ui::TSpeedButton* sbtnExit;
  // The sixteen tool buttons in their order on the bar.
  std::vector<ui::TSpeedButton*> ToolButtons() const;

  // The menu item with this path of captions from the menu bar ("&File",
  // "E&xit"); null when there is none.
  ui::TMenuItem* MenuItem(std::initializer_list<std::string_view> captions) const;

  // Copies of the version and build texts.
  AnsiString VersionText;
  AnsiString BuildText;

  // ---- Child windows.
  // The first child (from the active one down) with exactly this caption.
  ui::TForm* FindChild(const AnsiString& caption) const;
  // Closes the bottom child when MaxOpenWindows children are open.
  void MakeRoom();
  void ShowItems();
  void ShowBoxItems();
  void ItemsAllClick();
  void ShowBook();
  // The browser of the type: made, or an open one brought forward.
  void Load_frmListing(TListType letter);
  void ShowList(TListType letter);
  void ShowImageWindow();
  void GoToFoundItem(const TFoundItem& found);
  void GoToFoundItemInActiveList(const std::string& foundName);
  void SyncImageWindow();
  void RefreshItemLists();
  void RefreshBoxAndAllItemLists();
  void RefreshBookItemList();
  void RefreshAfterItemSave(const TSavedItem& saved);
  // The refresh pass: the browsers marked in ListWindowRefresh reload their
  // entries as `refresh` says and repaint; the marks are cleared.
  void RefreshListWindows(const TListRefresh& refresh = {});
  void RefreshItemEditorView();
  void CloseBoxItemsWindow();
  void CloseBookItemList();
  void CascadeWindowsClick();
  void ArrangeWindowsClick();
  void TileWindows1Click();
  void Maximize1Click();

  // ---- Window-state file.
  void SaveActiveForms();
  std::vector<std::string> BuildActiveFormsList();
  void RestoreActiveForms();
  void RestorePictureWindow();
  void ReloadWindows();

  // The system asks the program to end (SIGTERM at a shutdown or a
  // logout, SIGHUP): the run ends as File > Exit ends it, the window state
  // saved and the file closed and marked closed, but without the backup
  // reminder's question nor the question about an unsaved item (nobody may
  // be there to answer; an end left waiting would be killed and leave the
  // file open). A dialog that waits for the user is cancelled first, and
  // the end follows once its loop has given control back.
  void EndBySystem();

  // ---- Menu commands (MainMenu.cpp).
  void Open1Click();
  void BackupZDBClick();
  void RestoreZDBClick();
  void Password1Click();
  void PrinterSetup1Click();
  void Exit1Click();
  void FindGlobalClick_New(bool overBoxes);
  void MoveItemsBetweenBooks(const std::string& presetSource);
  void TransferItemsBetweenBooks1Click();
  void TransferItemsBetweenBoxes1Click();
  void TransferItemsBetweenCategories1Click();
  // Move Boxes ('X') and Move Items Between Locations ('I').
  void TransferItemsBetweenLocations1Click(TMoveMode moveMode);
  void RemoveItemsByStatus1Click();
  void RunValueChangesClick();
  void DisplayNextAppreciationDepreciationDate1Click();
  void Fonts1Click();
  void OptionsClick();
  // The list browser of a type letter (the Lists menu, the tool bar).
  void OpenListBrowser(TListType letter);
  void Room1Click();
  // The rooms window of the place in Settings.RoomListPlace (the caller
  // sets it); an open one comes forward and switches to that place.
  void OpenRoomList();
  void ItemBooks1Click();
  void PrintListTypeClick(TListType letter);
  // The report menu of the hand-over's list type (the main menu, the list
  // browser's and the location mover's Print); needs no main window.
  static void PrintListReport(const TListReportHandover& handover);
  void ReportsMenu1Click(int32_t reportType);
  void TotalsClick(TTotalsKind which);
  // The deletion statistics (the item lists', the browsers' and the
  // picture window's menus, Ctrl+F11 in the book list).
  void DeletionTotals1Click();
  void sbtnImagesClick();
  void GettingStarted1Click();
  void Help2Click();
  void ContentsClick();
  void Keyboardshortcuts1Click();
  void Overview1Click();
  void ShowDocument(const char* name);
  void UninstallHelp1Click();
  void IntroScreenClick();
  void About1Click();

 private:
  bool endingBySystem_ = false;
  ui::TTimer* endTimer_ = nullptr;
  void BuildMenus();
  void BuildToolBar();
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormPaint();
  void FormClose(ui::TCloseAction& action);
  void FormDestroy();
  // The once-per-run work of the first paint; false when the program ends.
  bool FirstPaintWork();
  bool AskStartPassword();
  void ResumeJob();
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);
  // A mover's precondition: the bookset's count field above 0 and the item
  // editor closed.
  bool MoverAllowed(const char* errorId, const schema::IntField& countField, const char* refusal);
  // The children of one kind, bottom to top, for Cascade and Arrange.
  std::vector<ui::TForm*> ChildrenBottomToTop() const;
  // Repaints the item list children whose caption passes `matches`.
  template <class Pred>
  void RefreshListsWhere(Pred matches);

  bool activated_ = false;          // the activation work has run
  bool activating_ = false;         // it runs now
  bool paintWaiting_ = false;       // a paint came while it ran
  bool firstPaintRunning_ = false;  // the first paint's work runs now
  bool resumeValueRun_ = false;     // the job journal holds a value run
  bool passwordRefused_ = false;    // the start's password was not given
  // What the roll-ups tell the windows, installed while the window lives.
  std::unique_ptr<TMainRollUpWindows> rollUpWindows_;
};

// The main window of the run (null until made): the program sets it when
// it makes the window; the rest of the program reads.
extern TMainForm* MainForm;

// The open flag of the bookset's System row cleared (error "0213" when the
// row is missing).
void ClearOpenFlag();

// Makes the start folder current again (steps that change it do).
void BackToStartFolder();

// True when the item editor shows a book of that name (case ignored), or an
// item list of the book is open.
bool BookInUse(const std::string& bookName);

// Stores a child window's placement in the four geometry fields of its kind
// in the bookset's System row (error "0210" when the row is missing); a
// kind outside the window-state table writes nothing but still posts.
void SaveWindowGeometry(int32_t height, int32_t left, int32_t top, char kind, int32_t width);

// Places a child at its stored placement (a field of -1: where it is),
// moved and shrunk as far as needed to lie in the frame's client area.
void PlaceInFrame(ui::TForm* child, int32_t height, int32_t left, int32_t top, int32_t width);

}  // namespace app
