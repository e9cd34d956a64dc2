#include "app/reports/ReportTemplates.h"

#include <array>
#include <string>

#include "app/reports/ReportItems12.h"
#include "app/reports/ReportItems14.h"
#include "app/reports/ReportItems16.h"
#include "app/reports/ReportItems18.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Forms.h"

namespace app {

namespace {

// One slot per key; the form once made, else null.
struct TTemplateSlot {
  const char* Key;
  ui::TForm* Form = nullptr;
  report::TReport* Report = nullptr;
};
std::array<TTemplateSlot, 5> slots = {
    {{"ITEMS12"}, {"ITEMS14"}, {"ITEMS16"}, {"ITEMS18"}, {"ITEMS24"}}};

TTemplateSlot* SlotOf(std::string_view key) {
  const std::string upper = rtl::AnsiUpperCase(key);
  for (TTemplateSlot& slot : slots)
    if (upper == slot.Key) return &slot;
  return nullptr;
}

}  // namespace

report::TReport* CreateReportForm(std::string_view key) {
  TTemplateSlot* slot = SlotOf(key);
  if (!slot) return nullptr;
  if (!slot->Form) {
    const std::string which = slot->Key;
    // The value history's template comes with its report.
    TItemTemplate* form = nullptr;
    if (which == "ITEMS12")
      form = new TReportItems12(ui::Application);
    else if (which == "ITEMS14")
      form = new TReportItems14(ui::Application);
    else if (which == "ITEMS16")
      form = new TReportItems16(ui::Application);
    else if (which == "ITEMS18")
      form = new TReportItems18(ui::Application);
    if (!form) return nullptr;
    slot->Form = form;
    slot->Report = form->QuickRep;
  }
  return slot->Report;
}

bool ReportFormCreated(std::string_view key) {
  const TTemplateSlot* slot = SlotOf(key);
  return slot && slot->Form;
}

void FreeReportTemplates() {
  for (TTemplateSlot& slot : slots) {
    delete slot.Form;
    slot.Form = nullptr;
    slot.Report = nullptr;
  }
}

}  // namespace app
