// The main window's life: made at start (FormCreate), shown with the
// bookset's settings (FormShow), its first activation and paint (the
// install warning, the password, the interrupted job, the due value run,
// the windows of the last run), and its close (the session's data and the
// open flag stored, the backup reminder).
#include "app/main/MainForm.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/main/AboutBox.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ItemEditorPort.h"
#include "app/main/JobPort.h"
#include "app/main/MainRollUpWindows.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/main/Reminder.h"
#include "app/main/UserPassword.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

TMainForm* MainForm = nullptr;

namespace {

constexpr TNameCacheKind kNameCacheKinds[] = {
    TNameCacheKind::Category, TNameCacheKind::Condition,  TNameCacheKind::Place,
    TNameCacheKind::Zone,     TNameCacheKind::Box,        TNameCacheKind::Policy,
    TNameCacheKind::Warranty, TNameCacheKind::Benefactor, TNameCacheKind::Beneficiary,
    TNameCacheKind::Borrower, TNameCacheKind::Buyer,      TNameCacheKind::Manufacturer,
    TNameCacheKind::Merchant, TNameCacheKind::Owner};

// The place chooser's names: the place name cache's lines.
class TCachedPlaceNames : public TPlaceNames {
 public:
  std::vector<AnsiString> Names() override {
    const TNameCache& places = *NameCache(TNameCacheKind::Place);
    std::vector<AnsiString> names;
    for (int i = 0; i < places.Count(); ++i) names.push_back(places[i]);
    return names;
  }
};

db::TField* SystemField(const schema::FieldSpec& field) {
  return rowfields::Field(*DataMod->System, field);
}

// Writes the System row of a bookset, found with the error id (a missing
// row ends the program).
void EditSystemRow(int32_t bookset, const char* errorId, const std::function<void()>& write) {
  WriteSystemRow(bookset, errorId, [&](zdb::TZDBTable&) { write(); });
}

// Rewrites SC2070 of the first System row with "F" at the positions given.
void ClearFirstRowOptions(std::initializer_list<std::pair<size_t, bool>> flags) {
  zdb::TZDBTable& system = *DataMod->System;
  system.First();
  const std::string options =
      WithOptionFlags(SystemField(schema::system::Options)->AsString(), 24, flags);
  PostRowEdit(system, [&] { SystemField(schema::system::Options)->SetAsString(options); });
}

std::string CurrentFolder() {
  std::string folder(4096, '\0');
  if (!::getcwd(folder.data(), folder.size())) return {};
  folder.resize(folder.find('\0'));
  return folder;
}

}  // namespace

void BackToStartFolder() {
  if (!StartUp.StartFolder.empty() && ::chdir(StartUp.StartFolder.c_str()) != 0)
    std::perror("Tallyo: the data folder");
}

TMainForm::TMainForm(TComponent* owner) : TForm(owner) {
  SetName("MainForm");
  SetFormStyle(fsMDIForm);
  SetCaption("Tallyo For Windows");
  SetHelpContext(100);
  SetColor(clAppWorkSpace);
  SetConstraints({524, 296, 0, 0});
  SetKeyPreview(true);
  SetShowHint(true);
  BuildMenus();
  BuildToolBar();
  OnCreate = [this](TObject*) { FormCreate(); };
  OnShow = [this](TObject*) { FormShow(); };
  OnActivate = [this](TObject*) { FormActivate(); };
  OnPaint = [this](TObject*) { FormPaint(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  OnDestroy = [this](TObject*) { FormDestroy(); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
  MainForm = this;
  rollUpWindows_ = std::make_unique<TMainRollUpWindows>(*this);
  InstallPort<TRollUpWindows>(rollUpWindows_.get());
}

TMainForm::~TMainForm() {
  if (&RollUpWindows() == rollUpWindows_.get()) InstallPort<TRollUpWindows>(nullptr);
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormCreate() {
  StartUp.StartFolder = CurrentFolder();
  StartUp.DataFolder = StartUp.StartFolder + "/dbolibrary1";
  StartUp.PictureFolder = StartUp.StartFolder + "/Images/";
  SetCursor(crHourGlass);
  Settings.CategoryRequired = false;
  Settings.ListFont.Assign(*Font());
  SetBounds(14, 14, Screen->Width() - 28, Screen->Height() - 56);
  DetectListFonts();
  ItemListHandOver.ItemToRefind = {};
  ItemListHandOver.QuietItemListRefresh = false;
  for (TNameCacheKind kind : kNameCacheKinds) NameCache(kind)->Reset();
  // The place chooser offers the places of the cache.
  static TCachedPlaceNames placeNames;
  InstallPort<TPlaceNames>(&placeNames);
  if (WindowsVersionCode == 8 || WindowsVersionCode == 9)
    for (TSpeedButton* b : ToolButtons()) b->SetTop(4);
}

void TMainForm::FormShow() {
  if (!DataMod->System->IsEmpty()) DataMod->System->First();
  LoadBooksetSettings();
  if (Settings.RememberMainWindow) {
    // The row stands on the bookset after the load. A stored placement is
    // kept inside the screen, so that a window saved on a larger one stays
    // reachable.
    int height = SystemField(schema::system::MainWindowHeight)->AsInteger();
    int left = SystemField(schema::system::MainWindowLeft)->AsInteger();
    int top = SystemField(schema::system::MainWindowTop)->AsInteger();
    int width = SystemField(schema::system::MainWindowWidth)->AsInteger();
    if (height > 0 && width > 0) {
      width = std::min(width, Screen->Width());
      height = std::min(height, Screen->Height());
      left = std::clamp(left, 0, Screen->Width() - width);
      top = std::clamp(top, 0, Screen->Height() - height);
      SetBounds(left, top, width, height);
    }
    if (Settings.MainWindowMaximized) SetWindowState(wsMaximized);
  }
}

void TMainForm::FormActivate() {
  // The activation work runs once, before the first paint's work: a dialog
  // shown here reactivates the window as it closes, and a paint that comes
  // meanwhile waits for it.
  if (!StartUp.FirstPaint || activated_) return;
  activated_ = true;
  activating_ = true;
  {
    zdb::TZDBOnExit done([this] { activating_ = false; });
    if (Settings.InstallWarningOn) {
      std::unique_ptr<TfrmInstallWarning> warning(Create<TfrmInstallWarning>(this));
      warning->ShowModal();
      if (warning->NotAgain) {
        ClearFirstRowOptions({{14, false}, {18, false}});
        Settings.InstallWarningOn = false;
      }
    }
    if (Settings.FirstRunPending) {
      ClearFirstRowOptions({{18, false}});
      Settings.FirstRunPending = false;
      Overview1Click();
    }
  }
  if (paintWaiting_) {
    paintWaiting_ = false;
    FormPaint();
  }
}

void TMainForm::FormPaint() {
  if (WindowState() == wsNormal && Settings.MainWindowMaximized)
    Settings.MainWindowMaximized = false;
  else if (WindowState() == wsMaximized && !Settings.MainWindowMaximized)
    Settings.MainWindowMaximized = true;
  if (!StartUp.FirstPaint || firstPaintRunning_) return;
  if (!activated_ || activating_) {
    paintWaiting_ = true;
    return;
  }
  firstPaintRunning_ = true;
  zdb::TZDBOnExit done([this] { firstPaintRunning_ = false; });
  // A step that fails is told by the default handler, and the work is not
  // tried again at every later paint (which would ask the password again).
  zdb::TZDBOnFailure once([] { StartUp.FirstPaint = false; });
  FirstPaintWork();
}

bool TMainForm::FirstPaintWork() {
  SetValueLimits();
  if (!Settings.StoredUserPassword.empty() && !AskStartPassword()) return false;
  ResumeJob();

  const rtl::TDateTime today = rtl::Date();
  FindBooksetRecord(CurrentBookset, "0133");
  const double nextRun = rtl::DateOf(SystemField(schema::system::NextRunDate)->AsDateTime());
  const bool runDue = resumeValueRun_ || (nextRun > 0 && nextRun <= today);
  if (runDue) {
    TValueRunRequest request;
    request.RunMode = 0;
    request.LastRunDate = SystemField(schema::system::RunThroughDate)->AsDateTime();
    request.ResumeRun = resumeValueRun_;
    JobPort().ValueRun(request);
  }

  OpenWindows.RestoringWindows = true;
  {
    zdb::TZDBOnExit restored([] { OpenWindows.RestoringWindows = false; });
    RestoreActiveForms();
  }

  EditSystemRow(CurrentBookset, "0130", [&] {
    SystemField(schema::system::LastOpened)->SetAsDateTime(today);
    // The count of starts since the last backup stops at its field's
    // largest value instead of failing every start after it.
    int32_t starts = SystemField(schema::system::StartsSinceBackup)->AsInteger();
    SystemField(schema::system::StartsSinceBackup)
        ->SetAsInteger(starts < INT16_MAX ? starts + 1 : INT16_MAX);
  });
  StartUp.FirstPaint = false;
  SetCursor(StartUp.NormalCursor);
  return true;
}

bool TMainForm::AskStartPassword() {
  bool ok = false, verified = false;
  {
    std::unique_ptr<TfrmPassword> dialog(Create<TfrmPassword>(this));
    dialog->Mode = 'A';
    ok = dialog->ShowModal() == mrOk;
    verified = ok && VerifyUserPassword(dialog->NewPassword, Settings.StoredUserPassword);
  }
  if (verified) return true;
  ClearOpenFlag();
  if (ok)
    MessageBox("Incorrect password. Program terminated.", "Tallyo for Windows",
               MB_OK | MB_ICONWARNING);
  // Whoever could not give the password ends the program without the
  // backup the exit may offer: a backup copies every item elsewhere.
  passwordRefused_ = true;
  // The run ends here: its once-per-run work is over.
  StartUp.FirstPaint = false;
  Close();
  return false;
}

void TMainForm::ResumeJob() {
  FindBooksetRecord(CurrentBookset, "0170");
  TDataMod& dm = *DataMod;
  const bool running = SystemField(schema::system::JobState)->AsString() == "1";
  if (running) {
    auto first = [](const std::string& s) { return s.empty() ? '\0' : s[0]; };
    dm.Journal.ProcessMode = SystemField(schema::system::JobKind)->AsInteger();
    dm.Journal.JobStep = first(SystemField(schema::system::JobState)->AsString());
    dm.Journal.JobPhase = first(SystemField(schema::system::JobPhase)->AsString());
    dm.Journal.JobBook = SystemField(schema::system::JobBook)->AsInteger();
    dm.Journal.JobNumber = SystemField(schema::system::JobNumber)->AsInteger();
    dm.Journal.JobListLetter = first(SystemField(schema::system::JobListLetter)->AsString());
    dm.Journal.ClaimToClose = SystemField(schema::system::JobEntry)->AsInteger();
    dm.Journal.JobCount = SystemField(schema::system::JobCount)->AsInteger();
    dm.Journal.JobText1 = SystemField(schema::system::JobOldName)->AsString();
    dm.Journal.JobText2 = SystemField(schema::system::JobNewName)->AsString();
  }
  // An item rename cut short is finished as its journal names it, whatever
  // its state: the item editor writes it as not running ("0"), and a save
  // that failed without an unclean end leaves it for this start, which
  // runs no full recovery. A journal without both names has nothing to
  // finish.
  if (SystemField(schema::system::JobKind)->AsInteger() == 4 &&
      !SystemField(schema::system::JobOldName)->AsString().empty() &&
      !SystemField(schema::system::JobNewName)->AsString().empty()) {
    JobPort().FinishItemRename();
    return;
  }
  if (!running) return;
  switch (dm.Journal.ProcessMode) {
    case 5:
      resumeValueRun_ = true;
      break;
    case 2: {
      TCursor before = Screen->Cursor();
      Screen->SetCursor(crHourGlass);
      zdb::TZDBOnExit back([before] { Screen->SetCursor(before); });
      JobPort().RunPendingClaimClose();
      break;
    }
    default:
      JobPort().RunRecoveryWindow(this);
      break;
  }
}

void TMainForm::EndBySystem() {
  endingBySystem_ = true;
  if (endTimer_) endTimer_->SetEnabled(false);
  bool waiting = false;
  for (int i = Screen->FormCount() - 1; i >= 0; --i) {
    TForm* form = Screen->Forms(i);
    if (!form->Modal()) continue;
    form->SetModalResult(mrCancel);
    waiting = true;
  }
  if (!waiting) {
    Close();
    return;
  }
  // Again once the loops have ended (a box that a cancel brings up is
  // cancelled in its turn).
  if (!endTimer_) {
    endTimer_ = new TTimer(this);
    endTimer_->SetInterval(50);
    endTimer_->OnTimer = [this](TObject*) { EndBySystem(); };
  }
  endTimer_->SetEnabled(true);
}

void TMainForm::FormClose(TCloseAction& action) {
  BackToStartFolder();
  if (ItemEditorShown.ItemEditorOpen && !endingBySystem_) {
    TItemEditorPort& editor = ItemEditorPort();
    if (ItemEditorShown.ItemEditorMode != TEditorMode::View) editor.StoreItemEditorPage();
    bool unsaved = false;
    char kind = ' ';
    if (ItemEditorShown.ItemEditorMode == TEditorMode::Add && editor.NewItemHasData()) {
      unsaved = true;
      kind = '1';
    } else if (ItemEditorShown.ItemEditorMode == TEditorMode::Edit &&
               editor.CountItemChanges() > 0) {
      unsaved = true;
      kind = '2';
    }
    if (unsaved && !editor.ConfirmDiscardItemEntry(kind)) {
      action = caNone;
      return;
    }
  }
  // The picture window closes with the others: whether it was open is what
  // the next start needs.
  const bool picturesOpen = PictureWindow.ImageWindowOpen;
  OpenWindows.WindowsClosing = true;
  SaveActiveForms();

  rtl::TDateTime lastBackup = 0;
  EditSystemRow(CurrentBookset, "0211", [&] {
    lastBackup = rtl::DateOf(SystemField(schema::system::LastBackup)->AsDateTime());
    SystemField(schema::system::LastOpened)->SetAsDateTime(Settings.RunStartTime);
    SystemField(schema::system::LastClosed)->SetAsDateTime(rtl::Now());
    SystemField(schema::system::OpenFlag)->SetAsBoolean(StartUp.ForceFullRecovery);
    SystemField(schema::system::MainWindowHeight)->SetAsInteger(Height());
    SystemField(schema::system::MainWindowLeft)->SetAsInteger(Left());
    SystemField(schema::system::MainWindowTop)->SetAsInteger(Top());
    SystemField(schema::system::MainWindowWidth)->SetAsInteger(Width());
    SystemField(schema::system::EditorShowsContact)->SetAsBoolean(Settings.ContactPanelShown);
    SystemField(schema::system::PictureShowsItemName)->SetAsBoolean(Settings.PictureShowItemName);
    SystemField(schema::system::PictureWrapsImages)->SetAsBoolean(Settings.PictureWrapImages);
    SystemField(schema::system::PictureAutosize)->SetAsBoolean(Settings.PictureAutosize);
    int32_t subject = PictureWindow.ImageSubject.Kind == 'B' ? PictureWindow.ImageSubject.SubKey
                                                             : PictureWindow.ImageSubject.Entry;
    SystemField(schema::system::PictureSubjectNumber)->SetAsInteger(picturesOpen ? subject : -1);
    SystemField(schema::system::PictureSubjectItem)
        ->SetAsString(rtl::AnsiUpperCase(PictureWindow.ImageSubject.Name));
    SystemField(schema::system::PictureSubjectParent)
        ->SetAsInteger(PictureWindow.ImageSubject.SubKey);
    SystemField(schema::system::PictureSubjectKind)
        ->SetAsString(std::string(1, PictureWindow.ImageSubject.Kind));
    SystemField(schema::system::LastActiveBookset)->SetAsInteger(CurrentBookset);
    SystemField(schema::system::MainWindowMaximized)->SetAsBoolean(Settings.MainWindowMaximized);
  });
  if (CurrentBookset != 0) {
    EditSystemRow(0, "0212", [&] {
      SystemField(schema::system::LastOpened)->SetAsDateTime(rtl::Now());
      SystemField(schema::system::OpenFlag)->SetAsBoolean(StartUp.ForceFullRecovery);
      SystemField(schema::system::LastActiveBookset)->SetAsInteger(CurrentBookset);
    });
  }

  const double days = rtl::DateOf(rtl::Now()) - lastBackup;
  if (!passwordRefused_ && !endingBySystem_ && Settings.BackupReminderOn &&
      days >= Settings.BackupReminderDays) {
    TModalResult answer;
    {
      std::unique_ptr<TfrmReminder> reminder(Create<TfrmReminder>(this));
      answer = reminder->ShowModal();
    }
    if (answer == mrOk) BackupZDBClick();
  }
  DataMod->CloseTables();
}

void TMainForm::FormDestroy() {
  for (TNameCacheKind kind : kNameCacheKinds) NameCache(kind)->Reset();
}

void TMainForm::FormKeyDown(uint16_t& key, TShiftState) {
  if (key == VK_F10) key = 0;
}

void ClearOpenFlag() {
  EditSystemRow(CurrentBookset, "0213",
                [] { SystemField(schema::system::OpenFlag)->SetAsBoolean(false); });
}

}  // namespace app
