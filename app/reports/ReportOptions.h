// TfrmReportItems ("Reports"): the one options dialog of the eighteen item
// reports. A caller makes it, gives it its request (Request, kept whole:
// the form reads the caller's fields from there), shows it modally and
// frees it. It fills
// its lists for the report type, presets them from the request, keeps a
// paragraph in Description that says what will print, and runs the report
// with View Onscreen or Print Report inside its modal loop (ReportLaunch);
// meanwhile the templates read its choices (Choices(), copied into
// ReportUnit at the start of a run).
//
// The left column's rows (top to bottom) hold, by type:
//   row 1  cbxItemBook (item books; boxes for type 2; for type 12 the
//          claim list cbxPrintOrder)
//   row 2  cbxDetailLevel, or for types 3, 5 to 10 and 18 the entry list
//   row 3  cbxPrintOrder (print order, report kind or entry list), or
//          the detail level for types 3, 5 to 10 and 18
//   row 4  cbxNine (primary beneficiaries, type 11)
//   row 5  cbxTen (contingent beneficiaries, type 11)
// with a Home button at each row (btnHome1 to btnHome5) that puts its
// row's list back to the first entry.
//
// The change handlers do nothing while the lists are being filled
// (ReportFormFilling) or when a list's item index equals the one it
// remembers; each that acts remembers the new index and rebuilds the
// description. The status boxes' clicks do nothing while the selection
// buttons set them all (StatusBulkChange).
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/main/ReportPort.h"
#include "app/reports/ReportChoices.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace report {
class TReport;
}

namespace app {

// Shows the options of an item report for the request, modally, and frees
// them: the report port's entry.
void ShowReportItems(const TReportItemsRequest& request);

class TfrmReportItems : public ui::TForm {
 public:
  explicit TfrmReportItems(ui::TComponent* owner);
  ~TfrmReportItems() override;

  // The caller's request (BookChoice -1: no presets).
  TReportItemsRequest Request;

  // The report of the run in progress.
  report::TReport* ActiveReport = nullptr;
  void SetActiveReport(report::TReport* report) { ActiveReport = report; }

  // What the form has chosen now.
  TReportChoices Choices() const;
  // Rebuilds Description from the choices.
  void ShowReportDescription();
  // The handler of View Onscreen and Print Report (ReportLaunch.cpp).
  void ViewPrintHandler(ui::TObject* sender);

  // ---- Controls.
  ui::TLabel* ReportTitle;
  ui::TLabel* lblBook;
  ui::TComboBox* cbxItemBook;
  ui::TLabel* lblDetail;
  ui::TComboBox* cbxDetailLevel;
  ui::TLabel* lblPrintOrder;
  ui::TComboBox* cbxPrintOrder;
  ui::TLabel* lblNine;
  ui::TComboBox* cbxNine;
  ui::TLabel* lblTen;
  ui::TComboBox* cbxTen;
  std::array<ui::TSpeedButton*, 5> btnHome;  // btnHome1 to btnHome5
  ui::TGroupBox* gbxLocation;
  ui::TLabel* lblPlace;
  ui::TComboBox* cbxPlace;
  ui::TButton* btnHomePlace;
  ui::TLabel* lblRoom;
  ui::TComboBox* cbxRoom;
  ui::TButton* btnHomeRoom;
  ui::TLabel* lblZone;
  ui::TComboBox* cbxZone;
  ui::TButton* btnHomeZone;
  ui::TComboBox* cbxSaveZones;  // hidden: the zone choices
  ui::TGroupBox* gbxStatus;
  ui::TCheckBox* ckbClaim;
  ui::TCheckBox* ckbGift;
  ui::TCheckBox* ckbLost;
  ui::TCheckBox* ckbOwn;
  ui::TCheckBox* ckbRecycle;
  ui::TCheckBox* ckbSell;
  ui::TCheckBox* ckbSold;
  ui::TCheckBox* ckbStolen;
  ui::TCheckBox* ckbTrash;
  ui::TBitBtn* bbtnSelectAll;
  ui::TBitBtn* bbtnClearAll;
  ui::TGroupBox* gbxPrintOptions;
  ui::TCheckBox* ckbGrandTotals;
  ui::TCheckBox* ckbUnassigned;
  ui::TCheckBox* ckbNewPage;
  ui::TMemo* Description;
  ui::TBitBtn* bbtnView;
  ui::TBitBtn* bbtnPrint;
  ui::TBitBtn* bbtnPrinterSetup;
  ui::TBitBtn* bbtnHelp;
  ui::TBitBtn* bbtnClose;
  ui::TPrinterSetupDialog* PrinterSetupDialog1;

  // The status boxes in their order (TStatusBox).
  std::array<ui::TCheckBox*, kStatusBoxCount> StatusBoxes() const;

  // ---- The unit's guards and remembered item indexes.
  bool ReportFormFilling = false;
  bool StatusBulkChange = false;
  int LastBookChoice = -1;
  int LastDetailChoice = -1;
  int LastOrderChoice = -1;
  int LastNineChoice = -1;
  int LastTenChoice = -1;
  int LastPlaceChoice = -1;
  int LastRoomChoice = -1;
  int LastZoneChoice = -1;

  // ---- The handlers (ReportChanges.cpp), public for the tests' clicks.
  void cbxItemBookChange();
  void ApplyBookChoice();
  void cbxPrintOrderChange();
  void cbxDetailLevelChange();
  void cbxNineChange();
  void cbxTenChange();
  void cbxPlaceChange();
  void cbxRoomChange();
  void cbxZoneChange();
  void StatusClick();
  void SelectAllStatuses(bool on);
  void HomeClick(int row);  // 1 to 5
  void btnHomePlaceClick();
  void btnHomeRoomClick();
  void btnHomeZoneClick();
  void bbtnPrinterSetupClick();

 private:
  void FormShow();
  void FormClose();
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);

  // Showing (ReportOptions.cpp).
  void SetTitle();
  void FillReportChoices();
  void FillBookChoices();
  void FillClaimChoices(bool closedOnly);
  void FillRoomChoices(const std::string& placeName);
  void FillEntryList(ui::TComboBox* list, TNameCacheKind cacheKind, const std::string& allEntry);
  void ApplyPresets();
  void CheckStatusesFromFlags();
  void HideStatusSelection();
  void RememberIndexes();
  void PlaceRows(int detailRow, int orderRow);
  void SetPrintOptionsActive(bool on);
  void SetLocationListsVisible(bool on);
  void ShowHomeButtons(int count);

  // Shared by the handlers (ReportChanges.cpp).
  void SetZoneList(const std::string& only);
  void LoadZonesFromSaved();
  void PutPlaceOrderFirst();
  void InsertOrder(int at, const std::string& entry);
  void RemovePlaceOrder();

  bool shown_ = false;
};

// Selects the first entry whose trimmed text equals `name` (in upper case
// when `ignoreCase`); false, and the list unchanged, when none does.
bool SelectEntry(ui::TComboBox* list, const std::string& name, bool ignoreCase);
// The trimmed text of the list's chosen entry.
std::string ChosenText(ui::TComboBox* list);
// The Home buttons' glyph: a small house, drawn in code.
ui::TBitmap HomeGlyph();
// The report windows' controls: a list of choices to drop down (12 lines)
// owned by the form; the same with its label at `labelLeft` before it,
// whose accelerator focuses the list; a Home button named btnHome<row>,
// with the house and its hint, hidden until a choice uses it.
ui::TComboBox* DropDownList(ui::TForm* form, ui::TWinControl* parent, int left, int top, int width);
ui::TComboBox* LabelledList(ui::TForm* form, ui::TWinControl* parent, ui::TLabel*& label,
                            const ui::AnsiString& caption, int labelLeft, int left, int top,
                            int width);
ui::TSpeedButton* HomeButton(ui::TForm* form, int left, int top, int row);
// The names of the rooms of a place (as typed, in name order), read from
// Lists20, whose index is given back.
std::vector<std::string> RoomsOfPlace(int32_t bookset, int32_t placeNo);

}  // namespace app
