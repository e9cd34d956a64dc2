// What the room and box editors share on top of the list editors' design
// (ListEditor.h): the entry's size in feet and inches with its checks, the
// usage figure with the Full and Limit boxes, and the content totals shown
// read-only from the editor's cursor (the data module's data source of it).
//
// The rules of the two differ in their texts and a few steps; each is one
// table row (TSizeRules): the room's checks stop at the first inches of 12
// or more, the box's report every one; the required-size option, the Limit
// default and the notice of a stored partial size are each the letter's
// own. A check that refuses leaves the focus on the edit to put right.
//
// A size edit takes digits only; an empty one counts as 0 and is shown so
// before OK, Add and Change act. The size and both flags are kept by the
// form until its record service writes them (TSizedFields).
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "app/lists/EntrySize.h"
#include "app/lists/ListEditor.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace db {
class TDataSource;
}

namespace app {

// A letter's texts and options of the size rules.
struct TSizeRules {
  bool EveryInches;  // every inches field of 12 or more is told, else the first
  const char* InchesBox;
  const char* InchesLine;
  bool (*SizeRequired)();
  const char* RequiredBoxAdd;
  const char* RequiredBoxChange;
  const char* RequiredLineAdd;
  const char* RequiredLineChange;
  bool PartialBeeps;
  bool (*LimitDefault)();
  const char* InvalidLine;  // a stored partial size shown
  bool InvalidBeeps;
  const char* FullCaption;
  const char* FullCaptionView;
  int FeetDigits[3];  // height, length, width
};
const TSizeRules& RoomSizeRules();
const TSizeRules& BoxSizeRules();

class TSizedListEditor : public TListEditor {
 public:
  TSizedListEditor(ui::TComponent* owner, TListEditorTexts texts, TListEditorUnit& unit,
                   TListRecordService& records, const TSizeRules& rules);

  ui::TGroupBox* gbxSize;
  ui::TLabel *lblHeight, *lblLength, *lblWidth;
  // Height, length, width: feet and inches.
  std::array<ui::TEdit*, 3> edtFeet{};
  std::array<ui::TEdit*, 3> edtInches{};
  ui::TGroupBox* gbxUsage;
  ui::TLabel* txtUsage;
  ui::TCheckBox* ckbFull;
  ui::TCheckBox* ckbLimitOn;
  ui::TGroupBox* gbxTotals;
  ui::TDBEdit *DBValue, *DBPaid, *DBReplace, *DBItems;
  ui::TDBEdit* DBBoxes = nullptr;  // rooms only
  ui::TGroupBox* gbxVolume;
  ui::TDBEdit *DBFeet, *DBInches;
  ui::TGroupBox* gbxWeight;
  ui::TDBEdit *DBPounds, *DBOunces;

  // ---- The size routines.
  // The usage label's text for the size typed and the row's usage amount.
  std::string ComputeUsageText() const;
  // Refused (true) when an inches field holds 12 or more.
  bool CheckEntryInches();
  // Refused (true) when the size is required and not entered, or partial.
  bool CheckSizeEntered();

  // What the form shows of the size and the flags.
  TSizedFields ShownSized() const;

 protected:
  // The window 600 wide: the name, created date and description along its
  // top; the size, usage and totals groups from `top` (the totals over
  // `source`, with a Boxes figure when `withBoxes`), which answers their
  // bottom; the buttons in two rows and the message line below `bottom`.
  void LayOutTop();
  int BuildSizeGroups(int top, db::TDataSource* source, bool withBoxes);
  void LayOutButtons(int bottom);
  ui::TDBEdit* TotalsEdit(ui::TWinControl* parent, const char* caption,
                          const schema::FieldSpec& field, int left, int top);

  // The member's part of the family's hooks (members call these from
  // their overrides).
  void ShowOwnFields() override;
  void LockOwnFields(bool locked) override;
  bool CheckOwnNewEntry() override;
  void TrimOwnFields() override;
  void ResetOwnFields() override;
  void StartOwnFields() override { ResetOwnFields(); }
  void RecordOwnSaved() override;
  bool AnyEntryMade() const override;
  bool EntryChanged() const override;
  bool FocusMovedByChecks() const override { return focusMoved_; }
  bool OwnKeyDown(uint16_t& key, ui::TShiftState shift) override;
  // The controls Enter moves through (with EnterMovesFields), in order,
  // ending with OK.
  virtual std::vector<ui::TWinControl*> EnterChain() const = 0;
  // The size and flags typed differ from those saved.
  bool SizedChanged() const;
  bool Viewing() const;
  void RefuseInView(ui::TCheckBox* box, bool saved);
  void ShowUsage();

  const TSizeRules& rules_;
  // Where the family's view labels and captions of the size group go.
  TSizedFields savedSized_;
  bool settingBoxes_ = false;
  bool focusMoved_ = false;

 private:
  void FullClick();
  void LimitClick();
};

}  // namespace app
