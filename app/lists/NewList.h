// The zone and condition editor (list types Z and O): entries with only a
// name and a description, added and changed from their list browsers. The
// reduced member of the list editors: OK, Cancel and Help, every message a
// message box, and what it changed told to the browser through the change
// journal only (the browser keeps the name caches, the item editor's
// drop-downs and its grid in step). A zone's new name reaches its items
// (IT0094); a zone the item editor shows cannot be renamed meanwhile.
// Writes go through the record service (ListEntryRecord.h), one
// transaction each.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/lists/ListEntryRecord.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// The records of zones and conditions: a zone's new name reaches its items.
class TSimpleListRecords : public TListRecordService {
 public:
  explicit TSimpleListRecords(TListType letter) : TListRecordService(letter) {}

 protected:
  void PropagateChange(const TListEntry& before, const TListEntry& after) override;
};

// IT0094 := the new name for every item the zone's Cross rows link;
// serious errors "0076" (an item is missing) and "0082" (its zone differs).
void RenameZoneInItems(int32_t zone, std::string_view newName);

class TfrmNewList : public ui::TForm {
 public:
  explicit TfrmNewList(ui::TComponent* owner);

  // ---- Caller fields.
  int32_t BooksetNo = 0;
  TListEditorMode EditorMode = TListEditorMode::Add;
  TListType ListLetter = TListType::Zone;
  std::string ShownEntryName;

  ui::TLabel* lblName;
  ui::TEdit* txtName;
  ui::TLabel* lblDescription;
  ui::TEdit* txtDescription;
  ui::TBitBtn* cmdOkay;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdHelp;

  // The name rules; each refusal is a warning box.
  bool ValidateSimpleListName(std::string_view name) const;

 private:
  void FormShow();
  void FormKeyDown(uint16_t& key);
  void cmdOkayClick();
  // Whether the entry was written.
  bool AddEntry();
  bool ChangeEntry();
  const char* TypeWord() const;
  const char* LowerWord() const;

  std::string savedName_, savedDescription_;
};

}  // namespace app
