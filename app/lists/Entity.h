// The entity and place editor (list types E and P): one window for the
// people and organisations items, policies, claims and warranties name, and
// for the places that hold rooms, boxes and items. Built on the list
// editors' common design (ListEditor.h); its rows are those of
// EntityRecords.h.
//
// An entity is a person (First, Middle and Last boxes) or an organisation
// (one Name box, the same control as First); the Person box swaps the two
// names kept in the Address row in and out of that box. Its twelve role
// boxes decide which name caches and item-editor drop-downs offer it. A
// place shows its Name box and, instead of the contact boxes, the content
// totals of its row (F2 switches; the choice lasts through
// Settings.ContactPanelShown).
//
// What a save tells the windows:
//   entity  the journal ("A", "C", "G"), the seven role caches (F B G Y A M
//           N) and the open item editor's role lists
//   place   the places window's refresh, the "P" cache and the item
//           editor's place list, PlaceCount; a new name reaches its items
//           and RefreshItemLists; refused while the item editor shows an
//           item of that place
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <string>

#include "app/lists/EntityRecords.h"
#include "app/lists/ListEditor.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace app {

// The editor's texts for a letter (E or P).
const TListEditorTexts& EntityEditorTexts(TListType letter);

class TfrmEntity : public TListEditor {
 public:
  TfrmEntity(ui::TComponent* owner, TListType letter);

  TListType ListLetter;

  ui::TEdit* txtName;  // the base's name edit
  ui::TCheckBox* ckbPerson;
  ui::TGroupBox* gbxName;
  ui::TLabel* lblFirst;
  ui::TEdit* txtFirstName;
  ui::TLabel* lblMiddle;
  ui::TEdit* txtMiddleName;
  ui::TLabel* lblLast;
  ui::TEdit* txtLastName;
  ui::TGroupBox* gbxAddress;
  ui::TLabel *lblAddress1, *lblAddress2, *lblCity, *lblState, *lblZip;
  ui::TEdit *txtAddress1, *txtAddress2, *txtCity, *txtState, *txtZipCode;
  ui::TGroupBox* gbxContact;
  ui::TLabel *lblContact, *lblPhone, *lblPhoneExt, *lblEmail, *lblFax;
  ui::TEdit *txtContact, *txtPhone, *txtPhoneExt, *txtEmail, *edtFax;
  // The place's totals (SR0150, SR0265, SR0270, SR0140, SR0100, SR0110).
  std::array<ui::TLabel*, 6> lblTotals{};
  std::array<ui::TDBEdit*, 6> dbTotals{};
  ui::TSpeedButton* sbtnContact;
  ui::TSpeedButton* sbtnAmounts;
  ui::TLabel* lblF2;
  ui::TGroupBox* gbxTypes;
  // In the order of EntityRoles().
  std::array<ui::TCheckBox*, kEntityRoleCount> ckbRoles{};
  // The role boxes a new entity starts with (a drop-down of that role
  // asked for one).
  std::array<bool, kEntityRoleCount> PresetRoles{};

  void ApplyPersonLayout();
  void ShowContactPanel();
  void ShowTotalsPanel();
  // The details as the form would save them.
  TEntityDetails FormDetails() const;

 protected:
  void ShowOwnFields() override;
  void RefuseDeletion(TEntryUse use, const TListEntry& entry) override;
  void LockOwnFields(bool locked) override;
  bool ValidateEntryName() override;
  bool CheckChangedName() override;
  bool AnyEntryMade() const override;
  bool EntryChanged() const override;
  bool CheckOwnNewEntry() override;
  void TrimOwnFields() override;
  void ResetOwnFields() override;
  void RecordOwnSaved() override;
  void PrepareSave(TListEntry& entry) override;
  void ShowSaveFailed(bool adding, const std::string& name, const std::exception* error) override;
  void NamesAdded(const TListEntry& entry) override;
  void NamesChanged(const TListEntry& before, const TListEntry& after) override;
  void NamesDeleted(const TListEntry& entry) override;
  void NeighbourFound() override;
  bool OwnKeyDown(uint16_t& key, ui::TShiftState shift) override;
  void FocusFirstField() override;

 private:
  bool IsPlace() const { return ListLetter == TListType::Place; }
  bool Viewing() const {
    return EditorMode == TListEditorMode::View || EditorMode == TListEditorMode::LookUp;
  }
  void BuildControls();
  void FormShown();
  void ApplyPlaceLayout();
  void ApplyEntityButtons();
  void ApplyViewLabels();
  void ckbPersonClick();
  void RoleClick(size_t role);
  void ZipKeyPress(char& key);
  // The control Enter moves to from `from` (nullptr: Enter is not moved).
  ui::TWinControl* EnterTarget(const ui::TControl* from) const;
  // What the form shows, as compared with the saved entry (First holds the
  // First or Name box).
  TEntityDetails Shown() const;
  void SetRoles(const std::array<bool, kEntityRoleCount>& roles);

  // The thirteen text boxes besides the entry box, with the detail each
  // shows (First stands for the First or Name box).
  struct TTextBox {
    std::string TEntityDetails::*Detail;
    ui::TEdit* Edit;
  };
  std::array<TTextBox, 13> TextBoxes() const;

  TEntityRecords records_;
  std::string savedName_;
  TEntityDetails saved_;
  std::string firmNameBuffer_, firstNameBuffer_;
  bool settingBoxes_ = false;
};

}  // namespace app
