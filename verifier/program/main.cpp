// tallyo-verify: the verifier program. It finds the data folder as Tallyo
// does, starts the engine with its own windows (the repair question, the
// password, the progress of a repair) and runs the program
// (VerifyProgram.h).
#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "platform/ui/Forms.h"
#include "schema/DataFolder.h"
#include "verifier/forms/VerifyProgram.h"

int main(int argc, char** argv) {
  ui::TApplication::Initialize(argc, argv);
  zdb::EngineStartup();
  zdb::InstallPromptForms();
  const int status = verifier::RunVerifyProgram(schema::DefaultDataFolder());
  zdb::EngineShutdown();
  return status;
}
