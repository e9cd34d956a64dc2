// The warranty editor (list type W): a warranty's name, contract number,
// description, provider (an entity with the warranty-provider role, not
// required), deductible, cost, period and the provider's contact (person,
// phone, extension, e-mail, fax). Items are put under a warranty elsewhere;
// the editor shows no totals, and a warranty an item links to is not
// deleted. Built on the list editors' common design (ListEditor.h); its
// rows are PolicyRecords.h's.
//
// Threads: the GUI thread only.
#pragma once

#include "app/lists/ListEditor.h"
#include "app/lists/PolicyRecords.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace app {

const TListEditorTexts& WarrantyEditorTexts();

class TfrmWarranty : public TListEditor {
 public:
  explicit TfrmWarranty(ui::TComponent* owner);

  ui::TEdit* edtWarranty;  // the base's name edit
  ui::TGroupBox* gbxWarranty;
  ui::TLabel* lblContract;
  ui::TEdit* edtContract;
  // edtDescription is the base's.
  ui::TLabel* lblProvider;
  ui::TComboBox* cbxProvider;
  ui::TSpeedButton* btnProviderInfo;
  ui::TLabel* lblDeductible;
  ui::TDBEdit* DBDeductible;
  ui::TLabel* lblCost;
  ui::TDBEdit* DBCost;
  ui::TLabel* lblStartDate;
  ui::TEdit* edtStartDate;
  ui::TSpeedButton* BtnStartCalendar;
  ui::TLabel* lblEndDate;
  ui::TEdit* edtEndDate;
  ui::TSpeedButton* BtnEndCalendar;
  ui::TGroupBox* gbxContact;
  ui::TLabel *lblContact, *lblPhone, *lblPhoneExt, *lblEmail, *lblFax;
  ui::TEdit *edtContact, *edtPhone, *edtPhoneExt, *edtEmail, *edtFax;

  rtl::TDateTime EnteredStartDate() const;
  rtl::TDateTime EnteredEndDate() const;

 protected:
  void ShowOwnFields() override;
  void RefuseDeletion(TEntryUse use, const TListEntry& entry) override;
  void LockOwnFields(bool locked) override;
  bool CheckOwnNewEntry() override;
  bool CheckChangedName() override;
  bool AnyEntryMade() const override;
  bool EntryChanged() const override;
  void TrimOwnFields() override;
  void ResetOwnFields() override;
  void RecordOwnSaved() override;
  void PrepareSave(TListEntry& entry) override;
  bool OwnKeyDown(uint16_t& key, ui::TShiftState shift) override;
  void FocusFirstField() override;

 private:
  void BuildControls();
  void FormShown();
  void LayOutButtons();
  bool CheckDates();
  void btnProviderInfoClick();
  // The details the boxes show (the amounts as typed so far).
  TWarrantyDetails Shown() const;
  bool Viewing() const {
    return EditorMode == TListEditorMode::View || EditorMode == TListEditorMode::LookUp;
  }
  ui::TWinControl* EnterTarget(const ui::TControl* from) const;

  TWarrantyRecords records_;
};

}  // namespace app
