// The category editor (list type C): a name, a description and the date of
// creation, and the totals the roll-ups keep in the category's row, shown
// read-only. Built on the list editors' common design (ListEditor.h); the
// category's own rules are the renaming of a category in its items and the
// deletion: refused while any total is not zero or an item still links to
// it, and removing its snapshot rows of every book, role and year.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/lists/ListEditor.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// The categories' rows: a new name reaches the items (RenameCategoryInItems),
// a deletion takes the category's snapshot rows.
class TCategoryRecords : public TListRecordService {
 public:
  TCategoryRecords() : TListRecordService(TListType::Category) {}

 protected:
  void PropagateChange(const TListEntry& before, const TListEntry& after) override;
  void DeleteOwnRows(const TListEntry& entry) override;
};

// IT0074 := the new name for every item that the category's Cross rows
// link; serious errors "0087" (an item is missing) and "0088" (an item's
// category differs) end the program.
void RenameCategoryInItems(int32_t number, std::string_view newName);

class TfrmCategory : public TListEditor {
 public:
  explicit TfrmCategory(ui::TComponent* owner);

  ui::TEdit* edtCategory;  // the base's name edit
  ui::TGroupBox* gbxTotals;
  ui::TDBEdit* DBValue;
  ui::TDBEdit* DBPaid;
  ui::TDBEdit* DBReplace;
  ui::TDBEdit* DBItems;
  ui::TGroupBox* gbxVolume;
  ui::TDBEdit* DBFeet;
  ui::TDBEdit* DBInches;
  ui::TGroupBox* gbxWeight;
  ui::TDBEdit* DBPounds;
  ui::TDBEdit* DBOunces;
  ui::TGroupBox* gbxLocation;
  ui::TGroupBox* gbxSize;
  ui::TGroupBox* gbxUsage;

 protected:
  void RefuseDeletion(TEntryUse use, const TListEntry& entry) override;

 private:
  TCategoryRecords records_;
};

// The editor's texts.
const TListEditorTexts& CategoryEditorTexts();

}  // namespace app
