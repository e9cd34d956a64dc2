#include "app/jobs/JobServices.h"

#include "app/jobs/ItemRename.h"
#include "app/jobs/Recovery.h"
#include "app/main/MainServices.h"

namespace app {

void AddJobServices(TMainServices& services) {
  services.RunRecoveryWindow = [](ui::TComponent* owner) { return RunRecoveryWindow(owner); };
  services.FinishItemRename = [] { FinishItemRename(); };
}

}  // namespace app
