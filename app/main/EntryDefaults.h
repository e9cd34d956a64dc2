// The entry defaults dialog: the default beneficiary, contingent
// beneficiary, box, policy, owner, place, room and warranty of a new item,
// each with its use flag (EntryDefaults, BooksetSettings.h). The box default
// is not stored and lasts for this run of the program; its use flag is
// stored with the others (SC2430).
//
// A use box's rules run on each of its clicks: a default without an entry,
// two equal beneficiaries, or a box together with a place or room is
// refused with a warning, and the clicked box is left unchecked.
//
// Threads: the GUI thread only.
#pragma once

#include "app/main/BooksetSettings.h"
#include "app/main/OptionDialogs.h"

namespace app {

class TfrmGlobalDefaults : public TOptionDialog {
 public:
  explicit TfrmGlobalDefaults(ui::TComponent* owner);

  ui::TComboBox* cbxBeneficiary;
  ui::TCheckBox* ckbBeneficiary;
  ui::TComboBox* cbxBeneficiary2;
  ui::TCheckBox* ckbBeneficiary2;
  ui::TComboBox* cbxBox;
  ui::TCheckBox* ckbBox;
  ui::TComboBox* cbxPolicy;
  ui::TCheckBox* ckbPolicy;
  ui::TComboBox* cbxOwner;
  ui::TCheckBox* ckbOwner;
  ui::TComboBox* cbxPlace;
  ui::TCheckBox* ckbPlace;
  ui::TComboBox* cbxRoom;
  ui::TCheckBox* ckbRoom;
  ui::TComboBox* cbxWarranty;
  ui::TCheckBox* ckbWarranty;

 private:
  void LoadControls() override;
  bool ReadControls() override;
  bool Changed() const override;
  void CopyToMemory() override;

  // Fills cbxRoom with the rooms of the place cbxPlace shows.
  void FillRooms();
  // The rules of a use box; the clicked box is unchecked when one refuses.
  void UseClicked(ui::TCheckBox* box);
  // The entries and flags the controls show.
  TEntryDefaults Chosen() const;

  bool clickGuard_ = false;
  TEntryDefaults chosen_;
};

}  // namespace app
