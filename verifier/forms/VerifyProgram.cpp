/*
 * Runs the program from folder check to exit status, creating the window before the data module
 * and, once the message loop ends, deleting the data module and clearing its global.
 */
#include "verifier/forms/VerifyProgram.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "verifier/forms/Verify.h"

namespace verifier {

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tallyo-verify: %s\n", message.c_str());
  ui::MessageBox(message, "Verify Corvale", ui::MB_OK | ui::MB_ICONERROR);
  return 1;
}

}  // namespace

int RunVerifyProgram(const std::string& dataFolder) {
  if (dataFolder.empty()) return Fail("No data folder: set TALLYO_DATA or HOME.");
  if (chdir(dataFolder.c_str()) != 0)
    return Fail("Cannot open the data folder " + dataFolder + ".");
  ui::Application->SetTitle("Verify Corvale");
  frmVerify = ui::Application->CreateForm<TfrmVerify>(ui::Application);
  try {
    VerifyDM = new TVerifyDM(nullptr);
  } catch (const std::exception& e) {
    // The error ends the program before its window shows.
    const int status = Fail(e.what());
    // The application must let go of the window before it is deleted, or it would keep a pointer
    // to a destroyed form. VerifyDM needs no cleanup here: the failed construction assigned
    // nothing.
    ui::Application->SetMainForm(nullptr);
    delete frmVerify;
    return status;
  }
  ui::Application->Run();
  delete VerifyDM;
  VerifyDM = nullptr;
  return 0;
}

}  // namespace verifier
