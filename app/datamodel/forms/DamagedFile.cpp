/*
 * Ends the run with one message when a damaged database page has been met. The exception handler
 * and EndIfFileDamaged both go through TellDamage, which shows the box only while the application
 * is not yet ending. The handler then passes an ETerminate to TerminateBy, while EndIfFileDamaged
 * terminates and throws one itself. The engine's record is looked up by the data module's file
 * name, so it is not consulted before the database object exists.
 */
#include "app/datamodel/forms/DamagedFile.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/ErrorSink.h"
#include "engine/dataset/ZDBDatabase.h"
#include "engine/foundation/ZDBException.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"

namespace app {

std::string DamagedFileText(const std::string& damage) {
  return "The inventory file is damaged, and Tallyo ends now so that nothing more is lost.\n\n" +
         damage + "\n\nThe file is kept as it is. The next start of Tallyo offers to repair it.";
}

std::string DamageBehind(const std::exception& e) {
  // The exception itself is asked first; for any other type the engine's record decides, so an
  // ordinary error raised after a damaged read ends the run too.
  if (const auto* damaged = dynamic_cast<const zdb::EZDBDamagedPage*>(&e))
    return damaged->Message();
  if (DataMod == nullptr || DataMod->CorvaleDB == nullptr) return {};
  return zdb::DamagedPageSeen(DataMod->CorvaleDB->DatabaseFileName());
}

namespace {

// The box, once a run: the errors that follow from the same damage go
// unshown.
bool TellDamage(const std::string& damage, std::string& text) {
  if (ui::Application->Aborted() || ui::Application->Terminated()) return false;
  text = DamagedFileText(damage);
  ReportTold(text);
  ui::MessageBox(text, "Tallyo", ui::MB_OK | ui::MB_ICONERROR);
  return true;
}

}  // namespace

void InstallDamagedFileEnd() {
  ui::Application->OnException = [](ui::TObject*, const std::exception& e) {
    const std::string damage = DamageBehind(e);
    if (damage.empty()) {
      ui::Application->ShowException(e);
      return;
    }
    std::string text;
    if (TellDamage(damage, text))
      ui::Application->TerminateBy(std::make_exception_ptr(ui::ETerminate(text)));
  };
}

void EndIfFileDamaged() {
  if (DataMod == nullptr || DataMod->CorvaleDB == nullptr || ui::Application == nullptr) return;
  const std::string damage = zdb::DamagedPageSeen(DataMod->CorvaleDB->DatabaseFileName());
  if (damage.empty()) return;
  std::string text;
  // TellDamage leaves the text untouched when the run is already ending, yet the exception still
  // has to carry it.
  if (!TellDamage(damage, text)) text = DamagedFileText(damage);
  ui::Application->Terminate();
  throw ui::ETerminate(text);
}

}  // namespace app
