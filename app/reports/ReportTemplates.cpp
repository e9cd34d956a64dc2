#include "app/reports/ReportTemplates.h"

#include <array>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/reports/ReportItems12.h"
#include "app/reports/ReportItems14.h"
#include "app/reports/ReportItems16.h"
#include "app/reports/ReportItems18.h"
#include "app/reports/ReportItems24.h"
#include "app/reports/ReportItems36.h"
#include "app/reports/ReportItems40.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Forms.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

// One slot per key: the form once made (owned by the application, which
// may free it first at the program's end), else null.
struct TTemplateSlot {
  explicit TTemplateSlot(const char* key) : Key(key) {}

  const char* Key;
  TItemTemplate* Form = nullptr;
  std::weak_ptr<void> Alive;

  bool Made() const { return Form && !Alive.expired(); }
  void Keep(TItemTemplate* form) {
    Form = form;
    Alive = form->Alive();
  }
  void Free() {
    if (Made()) delete Form;
    Form = nullptr;
    Alive.reset();
  }
};
std::array<TTemplateSlot, 5> templates = {TTemplateSlot("ITEMS12"), TTemplateSlot("ITEMS14"),
                                          TTemplateSlot("ITEMS16"), TTemplateSlot("ITEMS18"),
                                          TTemplateSlot("ITEMS24")};
std::array<TTemplateSlot, 2> prepared = {TTemplateSlot("RP0400"), TTemplateSlot("RP0500")};

template <size_t N>
TTemplateSlot* SlotOf(std::array<TTemplateSlot, N>& slots, std::string_view key) {
  for (TTemplateSlot& slot : slots)
    if (key == slot.Key) return &slot;
  return nullptr;
}

TItemTemplate* MakeForm(std::string_view key) {
  if (key == "ITEMS12") return new TReportItems12(ui::Application);
  if (key == "ITEMS14") return new TReportItems14(ui::Application);
  if (key == "ITEMS16") return new TReportItems16(ui::Application);
  if (key == "ITEMS18") return new TReportItems18(ui::Application);
  if (key == "ITEMS24") return new TReportItems24(ui::Application);
  if (key == "RP0400") return new TfrmReportItems40(ui::Application);
  if (key == "RP0500") return new TfrmReportItems36(ui::Application);
  return nullptr;
}

// The slot's form, made when it is not yet; null when this build has none.
TItemTemplate* FormOf(TTemplateSlot* slot) {
  if (!slot) return nullptr;
  if (!slot->Made()) {
    TItemTemplate* form = MakeForm(slot->Key);
    if (!form) return nullptr;
    slot->Keep(form);
  }
  return slot->Form;
}

}  // namespace

report::TReport* CreateReportForm(std::string_view key) {
  TItemTemplate* form = FormOf(SlotOf(templates, rtl::AnsiUpperCase(key)));
  return form ? form->QuickRep : nullptr;
}

bool ReportFormCreated(std::string_view key) {
  const TTemplateSlot* slot = SlotOf(templates, rtl::AnsiUpperCase(key));
  return slot && slot->Made();
}

report::TReport* PreparedReport(std::string_view id) {
  TItemTemplate* form = FormOf(SlotOf(prepared, id));
  if (!form) return nullptr;
  if (auto* values = dynamic_cast<TfrmReportItems40*>(form)) values->SetupPending = true;
  if (auto* single = dynamic_cast<TfrmReportItems36*>(form)) single->SetupPending = true;
  zdb::TZDBTable& reports = *DataMod->Reports;
  if (reports.IndexName() != schema::reports::PrimaryIndex)
    reports.SetIndexName(schema::reports::PrimaryIndex);
  form->QuickRep->SetDataSet(&reports);
  return form->QuickRep;
}

void FreeReportTemplates() {
  for (TTemplateSlot& slot : templates) slot.Free();
  for (TTemplateSlot& slot : prepared) slot.Free();
}

}  // namespace app
