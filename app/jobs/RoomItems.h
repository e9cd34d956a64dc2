// The location mover: "Move Items Between Locations" moves items that are
// not in a box from one location to another, "Move Boxes Between
// Locations" (box mode) whole boxes with their contents. A location is a
// place, a room of that place and a zone, each possibly unassigned (index
// 0 of its choice). The From side lists what stands there (item mode: the
// place's or room's links, or every item without a place; optionally of
// one book); the selected lines are moved from the last to the first, each
// in its own transaction (RoomMoves.h).
//
// A line is the name padded to 24 characters, a marker ('I' an item, 'X' a
// box) and the description padded to 54; the lines are kept sorted.
//
// Layout (client 640 x 486, centred on the desktop; box mode 27 shorter):
//   gbxFrom " From Location "   place, room, zone, book with home buttons
//   gbxTo   " To Location "     place, room, zone with home buttons
//   lblItem, lblDescription, HelpBlue above ListBox (owner-drawn lines)
//   txtMessage                  the message line
//   cmdSelectAll cmdClearAll cmdPrint   cmdApply cmdOK cmdCancel cmdHelp
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/main/JobPort.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// The text of the unassigned entry of every choice, and of all books.
inline constexpr const char* kUnassignedChoice = "                 *UNASSIGNED";
inline constexpr const char* kAllBooksChoice = "   *ALL BOOKS";

class TfrmRoomItems : public ui::TForm {
 public:
  explicit TfrmRoomItems(ui::TComponent* owner);
  ~TfrmRoomItems() override;

  // The caller's fields.
  TMoveMode MoveMode = TMoveMode::Items;
  std::string PresetPlace;
  std::string PresetRoom;

  ui::TGroupBox* gbxFrom;
  ui::TComboBox* cbxPlaceFrom;
  ui::TComboBox* cbxRoomFrom;
  ui::TComboBox* cbxZoneFrom;
  ui::TLabel* lblBook;
  ui::TComboBox* cbxBook;
  ui::TSpeedButton* btnPlaceHome;
  ui::TSpeedButton* btnRoomHome;
  ui::TSpeedButton* btnZoneHome;
  ui::TSpeedButton* btnBookHome;
  ui::TGroupBox* gbxTo;
  ui::TComboBox* cbxPlaceTo;
  ui::TComboBox* cbxRoomTo;
  ui::TComboBox* cbxZoneTo;
  ui::TSpeedButton* btnPlaceHomeTo;
  ui::TSpeedButton* btnRoomHomeTo;
  ui::TSpeedButton* btnZoneHomeTo;
  ui::TLabel* lblItem;
  ui::TLabel* lblDescription;
  ui::TListBox* ListBox;
  ui::TEdit* txtMessage;
  ui::TBitBtn* cmdOK;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdApply;
  ui::TBitBtn* cmdPrint;
  ui::TBitBtn* cmdHelp;
  ui::TBitBtn* cmdSelectAll;
  ui::TBitBtn* cmdClearAll;
  ui::TSpeedButton* HelpBlue;

  // The entry numbers of the six choices (0: unassigned).
  int32_t FromPlaceNo = 0, FromRoomNo = 0, FromZoneNo = 0;
  int32_t ToPlaceNo = 0, ToRoomNo = 0, ToZoneNo = 0;

  void cbxPlaceFromChange();
  void cbxRoomFromChange();
  void cbxZoneFromChange();
  void cbxBookChange();
  void cbxPlaceToChange();
  void cbxRoomToChange();
  void cbxZoneToChange();
  void cmdSelectAllClick();
  void cmdClearAllClick();
  void cmdApplyClick();
  void cmdOKClick();
  void cmdPrintClick();

  // The lines of the mode (sorted).
  const std::vector<std::string>& Lines() const;

 private:
  void FormShow();
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);
  void SetBoxLayout();
  void LoadBookChoices();
  void LoadRoomChoices(ui::TComboBox* rooms, const std::string& placeName);
  void LoadZoneChoices(ui::TComboBox* zones);
  void LoadLocationLines();
  void AddLocationLine(char marker);
  void ShowLocationLines();
  void ListBoxDrawItem(int index, ui::TRect rect, ui::TOwnerDrawState state);
  // Steps 1 to 6 of Apply and OK; false when nothing was moved.
  bool MoveSelected(bool silentWhenNone);
  void Say(const std::string& text, bool error);
  // Detaches the choices' change handlers while a handler resets them.
  void Detach();
  void Attach();
  // A side's place chosen: its number, its rooms (none chosen), its zone
  // list back to the unassigned entry alone.
  void ResetSide(ui::TComboBox* place, ui::TComboBox* room, ui::TComboBox* zone, int32_t& placeNo,
                 int32_t& roomNo, int32_t& zoneNo);
  void Home(ui::TComboBox* box, const char* first, void (TfrmRoomItems::*after)());

  std::vector<std::string> itemLines_;
  std::vector<std::string> boxLines_;
};

// The dialog made with the request, shown modally and freed.
void RunRoomItems(ui::TComponent* owner, const TRoomItemsRequest& request);

}  // namespace app
