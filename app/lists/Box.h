// The box editor (list type X). A box is a bookset-level entry with a
// location (a place, a room of that place, a zone), a size, and the items
// whose IT0080 names it. Built on the list editors' design (ListEditor.h)
// with the size, usage and content totals of SizedEditor.h; it keeps the
// box shown on Lists30 (its maker's UseCursor), so that the rows a change
// moves are written on the data module's other cursors.
//
// What is the box's own:
//   - the location drop-downs: the places (name cache "P"), the rooms of
//     the place chosen (in name order), the zones (cache "Z") offered only
//     while a room is chosen; None buttons, and look-ups of the place and
//     room chosen; with RequireBoxLocation a box needs a place;
//   - its name rules: 3 to 24 characters, a letter or digit first, then
//     anything, and no item of that name;
//   - its limit MaxBoxes, not MaxListEntries;
//   - an addition counts the box in its place's and room's rows (SR0110,
//     SR0140, with their snapshots); a change of location or name moves
//     the box with its items (BoxRelocation.h), in the change's
//     transaction; a rename closes the box's item list;
//   - a deletion is refused while the box holds anything or is marked full,
//     or an item links to it; it closes the box's item list, takes its
//     snapshots and pictures and its count in its place and room.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/lists/BoxRelocation.h"
#include "app/lists/EntrySize.h"
#include "app/lists/ListEntryRecord.h"
#include "app/lists/SizedEditor.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// The boxes' rows.
class TBoxRecords : public TListRecordService {
 public:
  TBoxRecords() : TListRecordService(TListType::Box, "0173") {}

  // What Add and Change write (the editor sets them first): the size and
  // flags, and the location chosen.
  TSizedFields Sized;
  TBoxLocation Location;
  // After a Change: where the box stood, and what the relocation moved.
  TBoxLocation Shown;
  TBoxMoved Moved;

  // The place ("P") and room ("R") the deleted box stood in, whose counts
  // of boxes and items it lowered.
  std::string DeleteTouched() const override { return deleteTouched_; }

 protected:
  void WriteOwnFields(zdb::TZDBTable& lists, const TListEntry& entry) override;
  void AddOwnRows(const TListEntry& entry) override;
  void PropagateChange(const TListEntry& before, const TListEntry& after) override;
  void DeleteOwnRows(const TListEntry& entry) override;

 private:
  TBoxContents contents_;
  std::string deleteTouched_;
};

// The editor's texts.
const TListEditorTexts& BoxEditorTexts();

class TfrmBox : public TSizedListEditor {
 public:
  explicit TfrmBox(ui::TComponent* owner);

  ui::TEdit* txtBox;  // the base's name edit
  ui::TEdit* txtDescription;
  ui::TGroupBox* gbxLocation;
  ui::TLabel *lblPlace, *lblRoom, *lblZone;
  ui::TComboBox *cbxPlace, *cbxRoom, *cbxZone;
  ui::TSpeedButton *cmdPlaceNone, *cmdRoomNone, *cmdZoneNone;
  ui::TSpeedButton *sbtnPlaceLook, *sbtnRoomLook;
  ui::TEdit *txtHeight_Feet, *txtHeight_Inch, *txtLength_Feet, *txtLength_Inch, *txtWidth_Feet,
      *txtWidth_Inch;

  // The rooms of the place (by name) into the room list, after the
  // no-selection line.
  void LoadPlaceRooms(const std::string& placeName);
  // The location typed is acceptable (a place when required).
  bool CheckBoxLocation();
  // The location chosen, as numbers.
  TBoxLocation ChosenLocation() const;

 protected:
  void ShowOwnFields() override;
  void RefuseDeletion(TEntryUse use, const TListEntry& entry) override;
  void LockOwnFields(bool locked) override;
  bool ValidateEntryName() override;
  bool CheckChangedName() override;
  bool CheckOwnNewEntry() override;
  bool AnyEntryMade() const override;
  bool EntryChanged() const override;
  void RecordOwnSaved() override;
  void PrepareSave(TListEntry& entry) override;
  void NamesChanged(const TListEntry& before, const TListEntry& after) override;
  void NamesDeleted(const TListEntry& entry) override;
  bool OwnKeyDown(uint16_t& key, ui::TShiftState shift) override;
  int32_t EntryLimit() const override;
  std::string RefreshedLetters(bool adding) const override;
  std::vector<ui::TWinControl*> EnterChain() const override;

 private:
  void FormShown();
  void PlaceChange();
  void RoomChange();
  void ZoneChange();
  void PlaceLookClick();
  void RoomLookClick();
  // The zone list: the zones while a room is chosen, else the no-selection
  // line only.
  void OfferZones(bool zones);
  bool RefusedInView(ui::TComboBox* list, int saved);
  // The texts of the three lists, compared in upper case.
  bool LocationChanged() const;

  TBoxRecords records_;
  // The lists as shown with the entry (their texts and indexes).
  std::string savedPlace_, savedRoom_, savedZone_;
  int savedPlaceIndex_ = 0, savedRoomIndex_ = 0, savedZoneIndex_ = 0;
};

}  // namespace app
