/*
 * Finds a key in one of three slot arrays, makes the form when the slot has none alive, and hands
 * out the form's QuickRep. Each public lookup searches one array only, so a key of one group gives
 * null from the functions of the others. The slots are the shared state: a form stays in its slot
 * between calls, and so do the changes a run makes to it.
 */
#include "app/reports/ReportTemplates.h"

#include <array>
#include <memory>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/reports/ReportBook1.h"
#include "app/reports/ReportBook3.h"
#include "app/reports/ReportItems12.h"
#include "app/reports/ReportItems14.h"
#include "app/reports/ReportItems16.h"
#include "app/reports/ReportItems18.h"
#include "app/reports/ReportItems24.h"
#include "app/reports/ReportItems36.h"
#include "app/reports/ReportItems40.h"
#include "app/reports/ReportList1.h"
#include "app/reports/ReportList2.h"
#include "app/reports/ReportList4.h"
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
  TTemplateForm* Form = nullptr;
  // Expires when the form is destroyed, whoever destroys it, so the raw pointer is not followed
  // afterwards.
  std::weak_ptr<void> Alive;

  bool Made() const { return Form && !Alive.expired(); }
  void Keep(TTemplateForm* form) {
    Form = form;
    Alive = form->Alive();
  }
  void Free() {
    // Only a form that is still alive is deleted; one that its owner has already freed would
    // otherwise be deleted twice. Clearing the slot lets the next request make a new form.
    if (Made()) delete Form;
    Form = nullptr;
    Alive.reset();
  }
};
// Keys are kept in upper case, because the lookups raise the caller's key before comparing:
// "Items12" finds ITEMS12.
std::array<TTemplateSlot, 5> templates = {TTemplateSlot("ITEMS12"), TTemplateSlot("ITEMS14"),
                                          TTemplateSlot("ITEMS16"), TTemplateSlot("ITEMS18"),
                                          TTemplateSlot("ITEMS24")};
std::array<TTemplateSlot, 2> prepared = {TTemplateSlot("RP0400"), TTemplateSlot("RP0500")};
std::array<TTemplateSlot, 5> menuTemplates = {TTemplateSlot("BOOK1"), TTemplateSlot("BOOK3"),
                                              TTemplateSlot("LIST1"), TTemplateSlot("LIST2"),
                                              TTemplateSlot("LIST4")};

template <size_t N>
TTemplateSlot* SlotOf(std::array<TTemplateSlot, N>& slots, std::string_view key) {
  for (TTemplateSlot& slot : slots)
    if (key == slot.Key) return &slot;
  return nullptr;
}

// Each key of the slot arrays needs its branch here. Without one, FormOf returns null and the slot
// stays empty.
TTemplateForm* MakeForm(std::string_view key) {
  if (key == "ITEMS12") return new TReportItems12(ui::Application);
  if (key == "ITEMS14") return new TReportItems14(ui::Application);
  if (key == "ITEMS16") return new TReportItems16(ui::Application);
  if (key == "ITEMS18") return new TReportItems18(ui::Application);
  if (key == "ITEMS24") return new TReportItems24(ui::Application);
  if (key == "RP0400") return new TfrmReportItems40(ui::Application);
  if (key == "RP0500") return new TfrmReportItems36(ui::Application);
  if (key == "BOOK1") return new TReportBook1(ui::Application);
  if (key == "BOOK3") return new TReportBook3(ui::Application);
  if (key == "LIST1") return new TReportList1(ui::Application);
  if (key == "LIST2") return new TReportList2(ui::Application);
  if (key == "LIST4") return new TReportList4(ui::Application);
  return nullptr;
}

// The slot's form, made when it is not yet; null when this build has none.
TTemplateForm* FormOf(TTemplateSlot* slot) {
  if (!slot) return nullptr;
  // Also true when the form was made once but has been destroyed since, in which case a new one
  // takes its place.
  if (!slot->Made()) {
    TTemplateForm* form = MakeForm(slot->Key);
    if (!form) return nullptr;
    slot->Keep(form);
  }
  return slot->Form;
}

}  // namespace

report::TReport* CreateReportForm(std::string_view key) {
  TTemplateForm* form = FormOf(SlotOf(templates, rtl::AnsiUpperCase(key)));
  return form ? form->QuickRep : nullptr;
}

bool ReportFormCreated(std::string_view key) {
  const TTemplateSlot* slot = SlotOf(templates, rtl::AnsiUpperCase(key));
  return slot && slot->Made();
}

report::TReport* PreparedReport(std::string_view id) {
  // The id is compared as given, unlike the template keys: "rp0400" finds no slot and gives null.
  TTemplateForm* form = FormOf(SlotOf(prepared, id));
  if (!form) return nullptr;
  // Set on every call and not just when the form is made, since a kept form would otherwise enter
  // its next run without its set-up. Each cast gives null for the other form, so one of the two
  // lines takes effect.
  if (auto* values = dynamic_cast<TfrmReportItems40*>(form)) values->SetupPending = true;
  if (auto* single = dynamic_cast<TfrmReportItems36*>(form)) single->SetupPending = true;
  zdb::TZDBTable& reports = *DataMod->Reports;
  if (reports.IndexName() != schema::reports::PrimaryIndex)
    reports.SetIndexName(schema::reports::PrimaryIndex);
  // Bound again on every call, so the report reads Reports whatever data set it was left with.
  form->QuickRep->SetDataSet(&reports);
  return form->QuickRep;
}

// A report pointer from an earlier BOOK3 call must not be used after the next one, because its
// form is deleted here. Pointers for the other keys stay good until the templates are freed.
report::TReport* CreateMenuReportForm(std::string_view key) {
  const std::string upper = rtl::AnsiUpperCase(key);
  TTemplateSlot* slot = SlotOf(menuTemplates, upper);
  // Each request of the one-book template gets a new one; the one before
  // goes, so that the requests of a long session do not pile up.
  if (slot && upper == "BOOK3") slot->Free();
  TTemplateForm* form = FormOf(slot);
  return form ? form->QuickRep : nullptr;
}

bool MenuReportFormCreated(std::string_view key) {
  const TTemplateSlot* slot = SlotOf(menuTemplates, rtl::AnsiUpperCase(key));
  return slot && slot->Made();
}

// Report pointers handed out before this call are no longer valid after it. A second call finds
// the slots empty and does nothing, and a later request makes its form anew.
void FreeReportTemplates() {
  for (TTemplateSlot& slot : templates) slot.Free();
  for (TTemplateSlot& slot : prepared) slot.Free();
  for (TTemplateSlot& slot : menuTemplates) slot.Free();
}

}  // namespace app
