// tallyo-verify: the verifier program. It makes the data folder its
// current folder (as Tallyo does), starts the engine, creates its window
// and then its data module, whose database connects the inventory file
// exclusively, and runs the message loop; no test runs until a button is
// pressed. A file that cannot be had ends the program with the engine's
// message before the window shows.
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "engine/dataset/ZDBEngineStartup.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "schema/DataFolder.h"
#include "verifier/forms/Verify.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tallyo-verify: %s\n", message.c_str());
  ui::MessageBox(message, "Verify Corvale", ui::MB_OK | ui::MB_ICONERROR);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace verifier;
  ui::TApplication::Initialize(argc, argv);
  const std::string folder = schema::DefaultDataFolder();
  if (folder.empty()) return Fail("No data folder: set TALLYO_DATA or HOME.");
  if (chdir(folder.c_str()) != 0) return Fail("Cannot open the data folder " + folder + ".");
  zdb::EngineStartup();
  int result = 0;
  ui::Application->SetTitle("Verify Corvale");
  frmVerify = ui::Application->CreateForm<TfrmVerify>(ui::Application);
  try {
    VerifyDM = new TVerifyDM(nullptr);
  } catch (const std::exception& e) {
    result = Fail(e.what());
  }
  if (VerifyDM) {
    ui::Application->Run();
    delete VerifyDM;
    VerifyDM = nullptr;
  }
  zdb::EngineShutdown();
  return result;
}
