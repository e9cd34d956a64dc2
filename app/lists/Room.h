// The room editor (list type R). A room belongs to one place: its Lists row
// carries the place's number as its sub-key (SR0024, and SR0090), its name
// is unique within the place only, and the editor works on the rooms of the
// place its caller names (PlaceNo, the family's ListParent). Built on the
// list editors' design (ListEditor.h) with the size, usage and content
// totals of SizedEditor.h.
//
// What is the room's own:
//   - its name rules: 3 to 24 characters, a letter or digit first, then
//     letters, digits, blanks and "#$%&'()*-/@" only;
//   - the place's room count (SR0100 of the place's bookset-level row):
//     one more on an addition, one less on a deletion, a warning ([147],
//     [146]) when the place's row is missing;
//   - a new name (or spelling) reaches the per-book copies of the room and
//     every item in it (IT0120), and the item lists; refused while the item
//     editor shows an item in that room;
//   - a deletion is refused while the room holds any total, a box stands in
//     it or an item links to it; it takes the room's snapshots of every
//     book and year and its pictures.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/lists/EntrySize.h"
#include "app/lists/ListEntryRecord.h"
#include "app/lists/SizedEditor.h"
#include "platform/ui/Buttons.h"

namespace app {

// The rooms' rows.
class TRoomRecords : public TListRecordService {
 public:
  TRoomRecords() : TListRecordService(TListType::Room, "0179") {}

  // The size and flags Add and Change write (the editor sets them first).
  TSizedFields Sized;
  // After Add or Delete: the warning when the place's row was missing (its
  // room count then stays as it was); empty otherwise.
  std::string PlaceProblem, PlaceProblem2;

 protected:
  void WriteOwnFields(zdb::TZDBTable& lists, const TListEntry& entry) override;
  void AddOwnRows(const TListEntry& entry) override;
  void PropagateChange(const TListEntry& before, const TListEntry& after) override;
  void DeleteOwnRows(const TListEntry& entry) override;

 private:
  void CountRoomInPlace(int32_t place, int32_t delta);
};

// IT0120 := the new name for every item the room's Cross rows link;
// serious errors "0074" (an item is missing) and "0075" (its room differs).
void RenameRoomInItems(int32_t place, int32_t room, std::string_view newName);

// The editor's texts.
const TListEditorTexts& RoomEditorTexts();

class TfrmRoom : public TSizedListEditor {
 public:
  explicit TfrmRoom(ui::TComponent* owner);

  // ---- Caller fields: the place (its number is the family's ListParent);
  // an empty name is read from the place's row as the window shows.
  int32_t& PlaceNo;
  std::string PlaceName;

  ui::TEdit* edtRoom;  // the base's name edit
  ui::TLabel* lblPlace;
  ui::TEdit* txtPlaceName;
  ui::TSpeedButton* sbtnPlaceLook;
  ui::TEdit *edtHeightFeet, *edtHeight_Inches, *edtLengthFeet, *edtLength_Inches, *edtWidthFeet,
      *edtWidth_Inches;

 protected:
  void ShowOwnFields() override;
  void RefuseDeletion(TEntryUse use, const TListEntry& entry) override;
  bool CheckChangedName() override;
  void PrepareSave(TListEntry& entry) override;
  void NamesAdded(const TListEntry& entry) override;
  void NamesChanged(const TListEntry& before, const TListEntry& after) override;
  void NamesDeleted(const TListEntry& entry) override;
  bool OwnKeyDown(uint16_t& key, ui::TShiftState shift) override;
  std::string RefreshedLetters(bool adding) const override;
  std::vector<ui::TWinControl*> EnterChain() const override;
  void FocusFieldAfterStep() override;

 private:
  void FormShown();
  void PlaceLookClick();
  void ShowPlaceProblem();

  TRoomRecords records_;
};

}  // namespace app
