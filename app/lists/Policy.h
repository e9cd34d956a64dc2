// The policy editor (list type I, "Insurance Policy"): a policy's name, its
// provider (an entity with the insurance-provider role), policy number,
// description, period and total coverage, and the totals the roll-ups keep
// of the items on it: their number, their replacement cost and the
// difference coverage minus replacement (SR7000, which the data module
// computes and recomputes while the coverage is typed). Built on the list
// editors' common design (ListEditor.h); its rows are PolicyRecords.h's.
//
// A policy whose end lies before today is expired (IsPolicyExpired): the
// policy name cache keeps it (it serves reports and movers too), the open
// item editor's policy list drops it. A change that renames a policy or
// moves it into or out of its expiry tells them:
//
//   renamed  before   after    name cache          item editor   flag
//   yes      current  current  old out, new in     rename        -
//   yes      expired  current  old out, new in     add new       set
//   yes      current  expired  old out, new in     remove old    set
//   yes      expired  expired  old out, new in     -             -
//   no       current  expired  -                   remove        set
//   no       expired  current  -                   add           set
//
// (flag: EditorChangedFlag, which makes the list browser reload its grid,
// the "*not covered" row counting the items no policy in force covers). A
// new policy goes into the cache, and into the item editor's list unless it
// is expired already.
//
// The unassigned policy ("*not covered", entry 0) is shown locked.
//
// Threads: the GUI thread only.
#pragma once

#include "app/lists/ListEditor.h"
#include "app/lists/PolicyRecords.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace app {

const TListEditorTexts& PolicyEditorTexts();

class TfrmPolicy : public TListEditor {
 public:
  explicit TfrmPolicy(ui::TComponent* owner);

  ui::TLabel* lblItems;
  ui::TDBEdit* DBItems;
  ui::TGroupBox* gbxPolicy;
  ui::TLabel* lblCompany;
  ui::TComboBox* cbxCompany;
  ui::TSpeedButton* cmdCompanyInfo;
  ui::TEdit* DBDescription;  // the base's description edit
  ui::TLabel* lblPolicyNo;
  ui::TEdit* DBPolicyNo;
  ui::TLabel* lblStartDate;
  ui::TEdit* edtStartDate;
  ui::TSpeedButton* StartCalendar;
  ui::TLabel* lblEndDate;
  ui::TEdit* edtEndDate;
  ui::TSpeedButton* EndCalendar;
  ui::TGroupBox* gbxAmounts;
  ui::TLabel* lblCoverage;
  ui::TDBEdit* DBCoverage;
  ui::TLabel* lblReplaceCost;
  ui::TDBEdit* DBReplaceCost;
  ui::TLabel* lblDifference;
  ui::TDBEdit* DBDifference;
  ui::TLabel* lblWarning;

  // The dates the last check read from the two boxes.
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
  void SetOwnDefaults(zdb::TZDBTable& lists) override;
  void PrepareSave(TListEntry& entry) override;
  void NamesAdded(const TListEntry& entry) override;
  void NamesChanged(const TListEntry& before, const TListEntry& after) override;
  bool OwnKeyDown(uint16_t& key, ui::TShiftState shift) override;

 private:
  void BuildControls();
  void FormShown();
  void FormClosed();
  void LayOutButtons();
  void ApplyViewLabels();
  void ShowLocked(bool locked);
  // The date check with the policy's texts (adding: the focus moves to the
  // box at fault).
  bool CheckDates(bool adding);
  bool CheckProvider();
  void cmdCompanyInfoClick();
  // The coverage typed so far reaches its field.
  void TakeTypedAmounts() const;
  rtl::Currency Coverage() const;
  bool Viewing() const {
    return EditorMode == TListEditorMode::View || EditorMode == TListEditorMode::LookUp;
  }
  ui::TWinControl* EnterTarget(const ui::TControl* from) const;

  TPolicyRecords records_;
};

}  // namespace app
