/*
 * Connects the port TJobPort to the functions that do the jobs: each method passes its request or
 * owner straight on and hands back the answer where there is one. AddJobServices must have run
 * before a job is called through the port.
 */
#include "app/jobs/JobServices.h"

#include "app/jobs/CategoryItems.h"
#include "app/jobs/ClaimClosing.h"
#include "app/jobs/ExportItemsDialog.h"
#include "app/jobs/ImportItemsDialog.h"
#include "app/jobs/ItemRemoval.h"
#include "app/jobs/ItemRename.h"
#include "app/jobs/OpenType.h"
#include "app/jobs/Recovery.h"
#include "app/jobs/RoomItems.h"
#include "app/jobs/ValueUpdateAuto.h"
#include "app/main/JobPort.h"
#include "app/main/MainForm.h"

namespace app {

namespace {

// The app:: prefix matters where a method shares its function's name: without it the method would
// call itself without end. MainForm is read at each call, not at installation.
class TJobServices final : public TJobPort {
 public:
  bool RunRecoveryWindow(ui::TComponent* owner) override { return app::RunRecoveryWindow(owner); }
  void RunPendingClaimClose() override { app::RunPendingClaimClose(); }
  void FinishItemRename() override { app::FinishItemRename(); }
  void ValueRun(const TValueRunRequest& request) override { RunValueUpdateAuto(MainForm, request); }
  void CoveredItems(const TCoveredItemsRequest& request) override { ShowCoveredItems(request); }
  void CategoryItems(const TCategoryItemsRequest& request) override { RunCategoryItems(request); }
  void RoomItems(const TRoomItemsRequest& request) override { RunRoomItems(MainForm, request); }
  void ItemRemoval() override { RunItemRemoval(MainForm); }
  bool CloseClaim(const TCloseClaimRequest& request) override { return CloseClaimItems(request); }
  void ExportItems(ui::TComponent* owner) override { ShowExportItems(owner); }
  void ImportItems(ui::TComponent* owner) override { ShowImportItems(owner); }
};

}  // namespace

void AddJobServices() {
  // Static because the port is given its address, which must stay valid after this function
  // returns.
  static TJobServices services;
  InstallPort<TJobPort>(&services);
}

}  // namespace app
