// The bookset's options and window states in memory, and the program's
// fixed limits. LoadBooksetSettings reads them from the bookset's System
// row when the main window first shows and after a restore into one object,
// Settings; every window reads it instead of the table. The option dialogs
// copy their controls into it, then store them into the System row through
// the Store functions below: this unit maps each setting to its field both
// ways. SetValueLimits sets the limits once, at the main window's first
// paint.
//
// Flags packed in option strings hold "T" for true and anything else for
// false; position 1 is the first character, and a position past the end of
// the stored string reads false.
//
// CurrentBookset, BeepOnMessages, ValueSettings (SharedSettings.h) and DayFirstOption,
// DashDatesOption (DateTexts.h) live in the data model, which reads them
// too; LoadBooksetSettings sets them with the rest.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/datamodel/SharedSettings.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Graphics.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// The default list entries offered to a new item, with their use flags; the
// box default is not stored and lasts for the run of the program.
struct TEntryDefaults {
  int32_t Beneficiary = 0;
  int32_t ContingentBeneficiary = 0;
  int32_t Box = 0;
  int32_t Policy = 0;
  int32_t Owner = 0;
  int32_t Place = 0;
  int32_t Room = 0;
  int32_t Warranty = 0;
  bool UseBeneficiary = false;
  bool UseContingentBeneficiary = false;
  bool UseBox = false;
  bool UsePolicy = false;
  bool UseOwner = false;
  bool UsePlace = false;
  bool UseRoom = false;
  bool UseWarranty = false;

  bool operator==(const TEntryDefaults&) const = default;
};

// A window's stored placement; -1 means never placed.
struct TWindowPlacement {
  int32_t Height = -1;
  int32_t Left = -1;
  int32_t Top = -1;
  int32_t Width = -1;
};

// The bookset's settings in memory, one object (Settings), each member
// named as the program's routines name the setting. Who may change what:
// LoadBooksetSettings sets every loaded member from the System row;
// SetValueLimits the limits, once; an option dialog, the list font command
// and the entry defaults their own members (CopyToMemory), then store them
// (the Store functions below); the main window its window members as it
// saves them at exit. Everyone else reads. Reset puts every member back to
// its value at the program's start (the tests between cases).
struct TBooksetSettings {
  // ---- Loaded from the bookset's System row.
  std::string ListDisplayZero;  // SC1020 as stored (read by the list browser)
  std::string CurrentBooksetName;
  bool DeleteGuardOn = false;
  bool ContactPanelShown = false;
  std::string BooksetTitle;
  int32_t BackupReminderDays = 0;
  bool BackupReminderOn = false;
  bool BeepOnAdditions = false;
  bool BeepOnChanges = false;
  bool BeepOnDeletions = false;
  bool CategoryRequired = false;
  bool RequireBoxLocation = false;
  bool RequireItemLocation = false;
  bool RequireBoxSize = false;
  bool RequireItemSize = false;
  bool RequireRoomSize = false;
  bool BoxFullLimitOn = false;
  bool RoomFullLimitOn = false;
  bool NegativeWithMinus = false;
  bool ConfirmAdditions = false;
  bool ConfirmChanges = false;
  bool ConfirmDeletions = false;
  bool ConfirmNameChanges = false;
  bool EnterMovesFocus = false;
  bool BenefactorRequired = false;
  bool MerchantRequired = false;
  bool BuyerRequired = false;
  bool BackupDescriptionsOn = false;
  char AllItemsColumnMode = 'F';  // the stored character; "F" when missing
  bool InstallWarningOn = false;
  bool MacrsEnabled = false;
  bool FirstRunPending = false;
  bool WindowsClassicOption = false;
  TEntryDefaults EntryDefaults;
  char CurrentValueBasis = ' ';  // "N", "P" or "R" as stored; a blank when missing
  double PaidPercent = 0;
  double ReplacementPercent = 0;
  int32_t PlaceCount = 0;
  int32_t RoomListPlace = 0;
  bool RememberMainWindow = false;
  bool MainWindowMaximized = false;
  // The stored form of the user password (six pieces joined); never shown.
  std::string StoredUserPassword;
  bool GridGrayedOut = false;
  int32_t ItemEditorTop = 0;
  int32_t ItemEditorLeft = 0;
  ui::TFont ListFont;
  int32_t ListRowHeight = 0;
  TWindowPlacement PictureWindowPlacement;
  bool PictureShowItemName = false;
  bool PictureWrapImages = false;
  bool PictureAutosize = false;
  int32_t ValueGridMaxYears = 0;
  // When the settings were loaded (written to SC0170 at exit).
  rtl::TDateTime RunStartTime = 0;

  // ---- The fixed limits.
  int32_t MaxBookNumber = 0;
  int32_t MaxBoxes = 0;
  int32_t MaxListEntries = 0;
  int32_t MaxItemRecords = 0;
  rtl::Currency MaxBookValue;
  int32_t MaxOpenWindows = 0;
  int32_t MaxImages = 0;

  // The value calculation's two (ValueSettings, SharedSettings.h) are put
  // back too.
  void Reset() {
    *this = TBooksetSettings{};
    ValueSettings.Reset();
  }
};

extern TBooksetSettings Settings;

// The flag at 1-based position `position` of an option string.
bool OptionFlag(std::string_view options, size_t position);

// Reads the settings of the last active bookset (SC1390 of System row 0;
// row 0 itself after "Error on find of last active bookset[182]" when that
// row is missing), loads the name caches and checks the Books control row.
// Leaves System on the bookset's row and Lists on "ByName". A missing row 0
// ("0214", "0215") or Books control row ("0194") ends the program.
void LoadBooksetSettings();

void SetValueLimits();

// ---- Storing: each writes its settings from Settings into the
// bookset's System row, which the caller has in edit state and posts. A
// flag string keeps the positions other settings own (SC2070 and SC1910
// are read, changed at their positions and written back whole, a stored
// string shorter than 24 first padded with "F"); SC0180, SC2350 and SC2430
// are written whole.
using TSettingsStore = void (*)(zdb::TZDBTable& system);
// Backup reminder on and its days; backup descriptions (SC2070 position 12).
void StoreBackupOptions(zdb::TZDBTable& system);
// The four beeps (SC1910 1-4) and the four confirmations (SC2070 4-7).
void StoreConfirmOptions(zdb::TZDBTable& system);
// The current value basis and its two percentages.
void StoreCurrentValueOptions(zdb::TZDBTable& system);
// Day first and dash (SC0180).
void StoreDateOptions(zdb::TZDBTable& system);
// The general options: delete guard, main window, category required, grid
// grayed out, value grid years, and SC2070 3, 8-11, 15 and 19.
void StoreGeneralOptions(zdb::TZDBTable& system);
// The seven size and location flags (SC2350).
void StoreSizeLocationOptions(zdb::TZDBTable& system);
// The entry defaults but the box, and their use flags (SC2430).
void StoreEntryDefaults(zdb::TZDBTable& system);
// The list font's name, colour, size, bold and italic.
void StoreListFont(zdb::TZDBTable& system);

}  // namespace app
