// tallyo-verify: the verifier program. It finds the data folder as Tallyo
// does, starts the engine and runs the program (VerifyProgram.h).
#include "engine/dataset/ZDBEngineStartup.h"
#include "platform/ui/Forms.h"
#include "schema/DataFolder.h"
#include "verifier/forms/VerifyProgram.h"

int main(int argc, char** argv) {
  ui::TApplication::Initialize(argc, argv);
  zdb::EngineStartup();
  const int status = verifier::RunVerifyProgram(schema::DefaultDataFolder());
  zdb::EngineShutdown();
  return status;
}
