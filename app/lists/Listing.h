// The list browser ("Boxes", "Categories", ... "Rooms in " + place): one
// child window of the main window per list-type letter, listing the
// bookset-wide entries of its type in name order in a grid of 16 columns,
// with a button strip, a popup menu and a View menu. The main window makes
// it through its list port (Load_frmListing) for one letter; the
// rooms window shows the rooms of one place (Settings.RoomListPlace).
//
// The grid reads the Lists table once per fill, through the data module's
// cursor Lists40 on "ByName", into one row record per entry; the cells are
// computed from the records as they are drawn, so that a view, the Display
// Zero option or the date options change what shows without a reload:
//
//   column  content
//   0       the name as typed
//   1-4     the view's columns (entities, conditions, zones: 1 the
//           description); ListingLayout.h gives which fit
//   5       description          6-8  value, paid, replacement ("$0.00")
//   9       items                10-  the type's own: boxes their place,
//           room and zone names; claims event and filing dates, status,
//           claim amount, received, refund date; places and rooms boxes
//           (and rooms); policies start, end, coverage, difference;
//           warranties start and end (dates "mmddyyyy", empty for none)
//
// Categories end with their "*unassigned" entry and policies with "*not
// covered", whose figures are the bookset's items that no policy in force
// today covers (computed at each fill, for the grid only: the stored entry
// keeps what the roll-ups and the verifier count in it, the items without
// a policy).
//
// The window follows what changes elsewhere: the list editors' change
// journal (ListJournal.h) after New and Edit, and the main window's refresh
// pass (RefreshEntries with the pass's TListRefresh, then a repaint). Its
// commands (New, Edit, View, Delete, Items, Box, Rooms, Print, the colour,
// the place) go to the port of ListingCommands.h.
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/datamodel/Codes.h"
#include "app/lists/ListingCommands.h"
#include "app/lists/ListingLayout.h"
#include "app/main/ChildWindows.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace app {

class TfrmListing;

// One entry of the grid, as read from its Lists row.
struct TListingRow {
  std::string Name;
  std::string Description;
  int32_t Entry = 0;
  int32_t Items = 0;
  rtl::Currency Value, Paid, Replacement;
  // Boxes: the names of place, room and zone; claims: [0] the status text.
  std::array<std::string, 3> Names;
  // Places and rooms: boxes, rooms.
  int32_t Boxes = 0, Rooms = 0;
  // Claims: event, filed, refund; policies and warranties: start, end.
  std::array<rtl::TDateTime, 3> Dates{};
  // Claims: claim amount, received; policies: coverage, difference.
  rtl::Currency Amount1, Amount2;
  // Policies: the "*not covered" row (no dates, coverage or difference).
  bool NotCovered = false;
};

class TfrmListing : public ui::TForm, public TListBrowserWindow {
 public:
  TfrmListing(ui::TComponent* owner, TListType letter);
  ~TfrmListing() override;

  // ---- Controls.
  ui::TPanel* Panel1;  // the coloured header above the grid
  ui::TLabel *lblHeader1, *lblHeader2, *lblHeader3, *lblHeader4, *lblHeader5;
  ui::TSpeedButton *sbtnViewMode, *sbtnAllColumns, *sbtnSmall;
  ui::TDrawGrid* ListGrid;
  ui::TPanel* ButtonPanel;
  ui::TBitBtn *cmdNew, *cmdItems, *cmdBox, *cmdRooms, *cmdEdit, *cmdDelete, *cmdHelp, *cmdPrint,
      *cmdClose;
  ui::TMainMenu* MainMenu1;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem *Descriptions1, *Amounts1, *View3, *View4, *N1, *N2, *N3, *DisplayZero1,
      *ChangePlace1, *AllColumns1, *SmallSize1;
  ui::TMenuItem *Descriptions2, *Amounts2, *View3p, *View4p, *ViewAllColumns1, *SmallSize2;

  // ---- State.
  int32_t VisibleRows = 0;
  std::string PlaceName;
  int32_t PlaceNo = 0;
  int32_t ColorIndex = 0;
  TListType ListLetter = TListType::Unset;
  int32_t LastRow = -1;
  int32_t EntryCount = 0;
  std::string SingularName, PluralName;
  char ViewMode = '0';
  bool DisplayZero = false;
  int32_t ButtonCount = 6;
  bool HasBoxButton = false, HasRoomsButton = false, HasItemsButton = false;
  std::array<int32_t, 5> Thresholds{};
  // The layout runs on resize only while set.
  bool ResizeEnabled = false;

  // ---- The grid.
  void LoadGrid();
  void ClearGrid();
  // Inserts the entry of that name at its sorted place (its figures read
  // from its Lists row) and selects it.
  void InsertRow(const std::string& name, const std::string& description);
  void DeleteRow(int32_t row);
  // Selects the row of that name (case ignored); false when there is none.
  bool FindRow(const std::string& name);
  void ApplyJournalAfterNew(const std::vector<std::string>& lines);
  void ApplyJournalAfterEdit(const std::vector<std::string>& lines);
  void SyncPictureSubject();
  void SaveWindowState();
  // Rooms: the window shows the rooms of that place (its caption, count,
  // grid, view and layout follow).
  void ShowPlace(int32_t placeNo);
  // The text of a cell as the grid shows it (columns 0 to 4) or holds it
  // (the data columns 5 to 15).
  std::string Cell(int32_t col, int32_t row) const;
  const std::vector<TListingRow>& Rows() const { return rows_; }
  // The selected row's name without surrounding blanks; empty for none.
  std::string SelectedName() const;
  void SelectRow(int32_t row);

  // ---- Views and layout.
  void ApplyView();
  void ApplyColor();
  void FitRows();
  void ColumnLayout();
  void ArrangeButtons();
  // F12 and the view button: the next view, stored.
  void SwitchView();
  // A view menu item: that view, not stored.
  void ChooseView(char view);
  void DisplayZero1Click();
  void SaveViewSettings();
  void sbtnAllColumnsClick();
  void sbtnSmallClick();

  // ---- The commands (the hooks of ListingCommands).
  void cmdNewClick();
  void cmdEditClick();
  void ViewClick();
  void cmdDeleteClick();
  void cmdItemsClick();
  void cmdBoxClick();
  void cmdRoomsClick();
  void cmdPrintClick();
  void cmdCloseClick();
  void ChangeColor1Click();
  void ChangePlace1Click();
  void cmdHelpClick();

  void CurrentSubject(char& kind, int32_t& subKey, int32_t& entry) const override;
  void RefreshEntries(const TListRefresh& refresh) override;

 private:
  void BuildControls();
  void BuildMenus();
  void FormCreate();
  void FormShow();
  void FormActivate();
  void FormPaint();
  void FormResize();
  void FormClose(ui::TCloseAction& action);
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);
  void ListGridSelectCell(int32_t row, bool& canSelect);
  void ListGridDrawCell(int32_t col, int32_t row, const ui::TRect& rect, ui::TGridDrawState state);
  // A command of the hooks.
  void RunCommand(void (TListingCommands::*command)(TfrmListing&));
  void FocusGrid();
  void TypeAhead(char typed);
  // Reads the entry Lists40 stands on into a row record.
  TListingRow ReadRow();
  int32_t SubKey() const;
  void SetPlace(int32_t placeNo);
  void UpdateViewMenus();
  std::string ViewCell(const TListingRow& row, int32_t col) const;
  std::string DataCell(const TListingRow& row, int32_t col) const;
  // The name of a box's place, room or zone, looked up once per fill.
  const std::string& LocationName(TListType letter, int32_t parent, int32_t number);

  const TListTypeRow* type_ = nullptr;
  std::vector<TListingRow> rows_;
  TUnitWidths units_;
  std::unordered_map<int64_t, std::string> locationNames_;
  // The strip's captions while wide.
  std::unordered_map<const ui::TBitBtn*, std::string> wideCaptions_;
};

// The browser of the letter, made for the main window.
ui::TForm* NewListing(ui::TComponent* owner, TListType letter);

}  // namespace app
