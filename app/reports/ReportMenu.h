// TfrmReportMenu ("Reports"): the menu from which the user prints reports
// of the item books (ReportKind 1: the book list, the book editor) and of
// the ten list types (ReportKind 2: a list type's print command, a list
// window's Print, the location mover's). A caller makes it, gives it its
// request (Request, kept whole), shows it modally and frees it.
//
// The user chooses the list type (list mode only), the detail level
// (SIMPLE LISTING, DETAIL LISTING, DETAIL FOR ONE), all books or entries
// or one of them, the place of the rooms or the place, room and zone of
// the boxes, and the picture options; Description says in one paragraph
// what will print. View Onscreen and Print Report run the template of the
// choices (BOOK1, BOOK3, LIST1, LIST2, LIST4; ReportTemplates.h) inside
// the menu's modal loop (MenuLaunch.cpp): the menu prepares what the
// template prints (Books filtered, the range of FillEntryChoices on Lists,
// or work rows of the rooms in Reports), sets MenuUnit (MenuUnit.h) and
// stays open, unchanged, while the report is previewed or printed.
//
// Rows of the left column, top to bottom:
//   list mode   "List &Type" cbxListType, "Detail &Level" cbxDetail, the
//               singular + " (&J)" cbxSelection, each with a Home button
//   book mode   "Item Books" cbxSelection, "Detail &Level" cbxDetail
// then the " Location " group (cbxPlacesRM for rooms, cbxPlacesBX with
// cbxRooms and cbxZones for boxes) and the description; at the right the
// buttons and the " Print Options " group. A group's caption is teal
// while its controls are in use, else grey.
//
// Choice texts carry leading blanks ("all" entries and detail levels 14,
// books and entries 3, places, rooms and zones 2); look-ups trim them.
//   cbxSelection  0 all, 1.. one book or entry
//   cbxDetail     0 SIMPLE LISTING, 1 DETAIL LISTING, 2 DETAIL FOR ONE
//   cbxPlacesRM   0 ALL PLACES, 1.. places
//   cbxPlacesBX   0 ALL PLACES, 1 UNASSIGNED, 2.. places
//   cbxRooms, cbxZones  0 ALL, 1 UNASSIGNED, 2.. rooms or zones
//
// The change handlers do nothing while the form is being filled
// (MenuFilling); each remembers the detail level and the selection per
// list type (DetailIndexByType, SelectionIndexByType; book mode uses
// element 0).
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <string>

#include "app/main/ReportPort.h"
#include "app/reports/MenuUnit.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace report {
class TReport;
}

namespace app {

// Shows the menu for the request, modally, and frees it: the report
// port's entry.
void ShowReportMenu(const TReportMenuRequest& request);

// The key of the template of a detail level ("Book1", "Book3", "List1",
// "List2", "List4").
const char* MenuTemplateKey(bool bookMode, TListType letter, int detailIndex);
// A choice text of the menu's "all" entries and levels: 14 blanks first.
std::string MenuAll(const std::string& text);

class TfrmReportMenu : public ui::TForm {
 public:
  explicit TfrmReportMenu(ui::TComponent* owner);
  ~TfrmReportMenu() override;

  // The caller's request.
  TReportMenuRequest Request;

  // The report of the template the choices select.
  report::TReport* ActiveReport = nullptr;
  // Makes the report active and describes the choices.
  void SetMenuTemplate(report::TReport* report);

  // ---- Controls.
  ui::TLabel* lblReport;
  ui::TLabel* lblListType;
  ui::TComboBox* cbxListType;
  ui::TSpeedButton* btnHome1;
  ui::TLabel* lblDetail;
  ui::TComboBox* cbxDetail;
  ui::TSpeedButton* btnHome2;
  ui::TLabel* lblSelection;
  ui::TComboBox* cbxSelection;
  ui::TSpeedButton* btnHome3;
  ui::TGroupBox* gbxLocation;
  ui::TLabel* lblPlace;
  ui::TComboBox* cbxPlacesRM;
  ui::TComboBox* cbxPlacesBX;
  ui::TLabel* lblRoom;
  ui::TComboBox* cbxRooms;
  ui::TLabel* lblZone;
  ui::TComboBox* cbxZones;
  ui::TComboBox* cbxZoneSave;  // hidden: the zone choices
  ui::TMemo* Description;
  ui::TGroupBox* gbxPrintOptions;
  ui::TCheckBox* ckbPrintImages;
  ui::TCheckBox* ckbStretchImages;
  ui::TLabel* lblNumberOfImages;
  ui::TComboBox* cbxNumberOfImages;
  ui::TBitBtn* bbtnView;
  ui::TBitBtn* bbtnPrint;
  ui::TBitBtn* bbtnPrinterSetup;
  ui::TBitBtn* bbtnHelp;
  ui::TBitBtn* bbtnClose;
  ui::TPrinterSetupDialog* PrinterSetupDialog1;

  // ---- Working values.
  bool MenuFilling = false;
  std::array<int, 10> DetailIndexByType{};
  std::array<int, 10> SelectionIndexByType{};
  int LastListTypeIndex = 0;
  int LastRoomPlaceIndex = 0;
  int32_t ConditionCount = 0;
  int32_t RoomCount = 0;
  int32_t ZoneCount = 0;

  // The list-type index of the choices (0 in book mode), its letter
  // (Unset in book mode) and its row of kMenuListTypes.
  int TypeIndex() const;
  TListType Letter() const;
  const TMenuListType& Type() const;
  bool BookMode() const { return Request.ReportKind == TReportKind::ItemBooks; }

  // ---- The handlers (MenuChanges.cpp), public for the tests' clicks.
  void cbxListTypeChange();
  void cbxDetailChange();
  void cbxSelectionChange();
  void cbxPlacesRMChange();
  void cbxPlacesBXChange();
  void cbxRoomsChange();
  void cbxZonesChange();
  void btnHome1Click();
  void btnHome2Click();
  void btnHome3Click();
  void DescribeMenuReport();
  // View Onscreen and Print Report (MenuLaunch.cpp).
  void bbtnViewClick(ui::TObject* sender);
  // Whether the choices may run; a message tells why not (MenuLaunch.cpp).
  bool ValidateMenuRequest();
  // One row of Reports per room of the chosen place, or of every place.
  void FillRoomLines();

 private:
  void FormShow();
  void FormActivate();
  void FormClose();
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);

  // Showing and filling (ReportMenu.cpp).
  void SetUpBookMode();
  void SetUpListMode();
  void FilterItemBooks();
  void FillMenuBookChoices();
  void FillEntryChoices(int32_t placeNo);
  void FillPlaceChoices(const std::string& placeName);
  void FillMenuRoomChoices(const std::string& placeName);
  void FillDetailChoices();
  void ShowMenuHeading(int listTypeIndex);
  void SetListHelpContext();
  void ShowLocationOfType();
  void ShowBoxLocation();
  void HideBoxLocation();
  void ShowImageOptions(int detailIndex);
  void SetGroupActive(ui::TGroupBox* group, bool on);
  void ApplyBoxPresets();
  // The zone lists: only the one entry (ALL ZONES, UNASSIGNED), or all.
  void SetZonesOnly(const std::string& entry);
  void SetRoomsOnly(const std::string& entry);
  void LoadZonesFromSaved();
  // The nothing-to-print rule of the chosen list type.
  bool NothingToPrint() const;
  void NoteNothingToPrint();
  // The template of the remembered detail level made active.
  void UseTemplateOfLevel();
  void UseTemplate(const char* key);
  // The ending of a box listing's description, by the box location.
  std::string BoxEnding() const;
  // The menu's choices that the templates read, set when a run starts.
  void SetRunValues();

  // Validation (MenuLaunch.cpp).
  bool FindSelectedBook(const std::string& text);
  bool FindSelectedEntry();

  // The index names of Lists and Lists40 when list mode was set up.
  std::string listsIndex_;
  std::string lists40Index_;
  bool listsIndexSaved_ = false;
};

}  // namespace app
