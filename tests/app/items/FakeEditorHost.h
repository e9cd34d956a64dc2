// An item editor as the list-entry syncs see it (app/items/EditorListSync.h):
// six plain drop-downs on a form of their own and the page it "shows", for
// tests of what the list editors and jobs tell an open item editor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/SharedSettings.h"
#include "app/items/EditorListSync.h"
#include "platform/rtl/Currency.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app::test {

class TFakeEditorHost : public TEditorListHost {
 public:
  TFakeEditorHost() : form(new ui::TForm(nullptr)) {
    for (auto& combo : combos) combo = new ui::TComboBox(form.get());
  }
  int32_t Page = 1;
  std::unique_ptr<ui::TForm> form;
  ui::TComboBox* combos[6];
  std::string Remembered;
  int Reopened = 0;
  std::string ClaimValue;

  TEditorPage ShownPage() const override { return EditorPageOf(Page); }
  ui::TComboBox* Combo(TEditorCombo which) const override {
    return combos[static_cast<int>(which)];
  }
  void RememberSelection(ui::TComboBox* combo) override {
    Remembered += std::to_string(combo->ItemIndex());
  }
  void ClaimReopened() override { ++Reopened; }
  void ShowClaimValue(bool useRepair, rtl::Currency amount) override {
    ClaimValue = (useRepair ? "repair " : "replace ") + rtl::CurrToStr(amount);
  }

  ui::TComboBox* At(TEditorCombo which) const { return Combo(which); }
  void Fill(TEditorCombo which, std::vector<std::string> names, int selected = 0) {
    ui::TComboBox* combo = Combo(which);
    combo->Items()->Clear();
    combo->Items()->Add(std::string(SeparatorText));
    for (std::string& name : names) combo->Items()->Add(std::move(name));
    combo->SetItemIndex(selected);
  }
  static std::string Lines(ui::TComboBox* combo) {
    std::string lines;
    for (int i = 1; i < combo->Items()->Count(); ++i)
      lines += (i > 1 ? "|" : "") + (*combo->Items())[i];
    return lines;
  }
};

}  // namespace app::test
