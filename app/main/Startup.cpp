#include "app/main/Startup.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/ErrorSink.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/DamagedFile.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/BooksetRow.h"
#include "app/main/InstanceCheck.h"
#include "app/main/JobPort.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/ProgramFiles.h"
#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/db/Field.h"
#include "platform/os/EndSignals.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Watch.h"
#include "schema/DataFolder.h"
#include "schema/DeliveredDatabase.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

namespace {

constexpr uint32_t kSplashMinimumMs = 5000;
constexpr uint32_t kSplashStepMs = 50;

void EndWith(const std::string& message) {
  ReportTold(message);
  MessageBox(rtl::Utf8ToCp1252(message), "Tallyo", MB_OK | MB_ICONERROR);
}

}  // namespace

void WaitSplashMinimum() {
  for (;;) {
    uint32_t shown = rtl::GetTickCount() - StartUp.SplashShownAt;
    if (shown >= kSplashMinimumMs) return;
    rtl::Sleep(std::min(kSplashStepMs, kSplashMinimumMs - shown));
  }
}

void CommitWithoutSyncs(TDataMod& dataMod) {
  if (auto* data =
          dynamic_cast<zdb::TZDBDiskDatabaseData*>(dataMod.CorvaleDB->Handle()->DatabaseData()))
    data->SetCommitSyncs(false);
}

TProgramRun::TProgramRun() {
  ResetMainState();
}

TProgramRun::~TProgramRun() {
  if (Application) Application->OnException = {};
  if (main_) {
    rtl::TComponent::Free(main_);
    main_ = nullptr;
  }
  if (messageWindows_) FreeMessageWindows();
  CloseSplash();
  if (dataMod_) {
    dataMod_->DataModDestroy();
    if (DataMod == dataMod_.get()) DataMod = nullptr;
    dataMod_.reset();
  }
  instance_.reset();
}

void TProgramRun::CloseSplash() {
  if (!splash_) return;
  if (DataMod) DataMod->Splash = nullptr;
  splash_.reset();
}

bool TProgramRun::Start(const TStartOptions& options) {
  // 1. One instance per user and desktop.
  instance_ = ClaimSingleInstance(RestoreAndRaiseMainWindow, options.InstanceFolder);
  if (!instance_) return false;

  // 2. The screen.
  if (Screen->Width() < 1024 || Screen->Height() < 768) {
    MessageBeep(0);
    MessageBox("Screen resolution 1024 x 768 or better required.", "Corvale", MB_OK);
    return false;
  }

  // 3. The splash (which takes the hourglass: the cursor before it is the
  // program's normal one).
  StartUp.NormalCursor = Screen->Cursor();
  if (SplashOn) {
    splash_.reset(Create<TIntroBox>(nullptr));
    splash_->lblVersion->SetCaption(std::string(" ") + ProgramVersionText);
    splash_->Show();
    splash_->lblPgmLoad->SetCaption("program loading - please wait...");
    splash_->lblPgmLoad->Show();
    splash_->Update();
    StartUp.SplashShownAt = rtl::GetTickCount();
  }

  // 4. The application, and the folder it works in.
  Application->SetTitle("Tallyo");
  Application->SetHelpFile(rtl::Utf8ToCp1252(HelpFolder()));
  if (!PrepareDataFolder(options.DataFolder)) return false;

  // 5. The data module, the main window, the message windows.
  dataMod_ = std::make_unique<TDataMod>(nullptr);
  DataMod = dataMod_.get();
  dataMod_->Splash = splash_.get();
  // The engine's question whether to repair the file, and its boxes that
  // tell what the repair kept, come with the splash gone: it would hide
  // them.
  dataMod_->CorvaleDB->OnNeedRepair = [this](rtl::TObject*, bool& repair) {
    CloseSplash();
    repair = dataMod_->CorvaleDB->PromptRepair();
  };
  if (!dataMod_->DataModCreate()) return false;
  if (!options.CommitSyncs) CommitWithoutSyncs(*dataMod_);
  main_ = Application->CreateForm<TMainForm>(nullptr);
  InstallDamagedFileEnd();
  CreateMessageWindows();
  messageWindows_ = true;

  // 6.
  dataMod_->SplashActive = SplashOn;
  main_->VersionText = ProgramVersionText;
  main_->BuildText = ProgramBuildText;

  // 7. The last run did not end through the main window's close, or the
  // repair of the file at its open lost rows: the totals, links and
  // snapshots are rebuilt from what is left.
  const zdb::TZDBRepairReport* repair = dataMod_->CorvaleDB->LastRepair();
  const bool repairLost = repair && (repair->LostAnything() || repair->MayHaveLost());
  dataMod_->RepairLostRows = repairLost;
  zdb::TZDBTable& system = *dataMod_->System;
  if (!system.IsEmpty()) {
    system.First();
    if (repairLost || rowfields::Field(system, schema::system::OpenFlag)->AsBoolean()) {
      CloseSplash();
      dataMod_->Journal.ProcessMode = 0;
      JobPort().RunRecoveryWindow(main_);
      dataMod_->RepairLostRows = false;
    }

    // 8. Open until the main window's close clears it.
    system.First();
    PostRowEdit(system, [&] {
      rowfields::Field(system, schema::system::BooksetCopy)
          ->SetAsInteger(rowfields::Field(system, schema::system::Bookset)->AsInteger());
      rowfields::Field(system, schema::system::OpenFlag)->SetAsBoolean(true);
    });
  }

  // 9.
  if (splash_) {
    WaitSplashMinimum();
    CloseSplash();
  }
  return true;
}

bool TProgramRun::PrepareDataFolder(const std::string& named) {
  namespace fs = std::filesystem;
  std::string folder = named.empty() ? schema::DefaultDataFolder() : named;
  if (folder.empty()) {
    EndWith("No data folder: set TALLYO_DATA or HOME.");
    return false;
  }
  std::error_code error;
  folder = fs::absolute(folder, error).lexically_normal().string();
  if (!folder.empty() && folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!fs::exists(schema::DatabaseFileIn(folder), error)) {
    try {
      schema::WriteDeliveredFiles(folder, rtl::Now());
    } catch (const schema::DatabaseExistsError&) {
      // Another start wrote it a moment ago: that one serves.
    } catch (const std::exception& e) {
      EndWith(e.what());
      return false;
    }
  } else {
    try {
      schema::WriteMissingWindowState(folder);
    } catch (const std::exception&) {
      // A folder that takes no file: the exit says that the file is missing.
    }
  }
  fs::current_path(folder, error);
  if (error) {
    EndWith("The data folder " + folder + ": " + error.message());
    return false;
  }
  return true;
}

void TProgramRun::Run() {
  // An end the system asks for reaches the main window in the message loop.
  os::TEndSignals signals;
  TReadWatch watch(nullptr, signals.ReadFd());
  watch.OnReady = [&](TObject*) {
    if (!signals.Take().empty() && main_) main_->EndBySystem();
  };
  Application->Run();
}

int RunTallyo(int argc, char** argv) {
  TApplication::Initialize(argc, argv);
  zdb::EngineStartup();
  int status = 0;
  {
    TProgramRun run;
    try {
      if (run.Start()) run.Run();
      // The box of a damaged file ended the loop; it has told why.
      if (Application->Aborted()) status = 1;
    } catch (const ETerminate&) {
      // The serious-error box ended the program; it has told why.
      status = 1;
    } catch (const std::exception& e) {
      const std::string damage = DamageBehind(e);
      EndWith(damage.empty() ? std::string(e.what()) : DamagedFileText(damage));
      status = 1;
    }
  }
  zdb::EngineShutdown();
  return status;
}

}  // namespace app
