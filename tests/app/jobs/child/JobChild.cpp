// The program that the crash sweeps (CrashSweep.h) end at a row write: it
// starts on a data folder as Tallyo starts (ProgramStart.h: the program's
// own start and the main window's first paint), runs one kind of work of
// the table below, with the countdown of row writes armed at the nth write
// to end the process there, and ends as the user ends it. It is a program
// of its own because the toolkit must not be forked.
//
//   test_jobs_child FOLDER INSTANCE KIND NTH [ARGUMENTS...]
//
// INSTANCE is the private folder of the single-instance lock. Every row
// write of a job commits at once (the jobs batch their writes otherwise),
// so that the sweep finds the file as each write left it. NTH 0 arms
// nothing. Exit status: 0 the work ran to its end, 86 ended at the nth
// write, 3 a message no one expected, 4 an error or a start that did not
// get through, 2 bad arguments.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemSave.h"
#include "app/jobs/CategoryItems.h"
#include "app/jobs/ItemImport.h"
#include "app/jobs/ItemRemoval.h"
#include "app/jobs/JobWrites.h"
#include "app/jobs/OpenType.h"
#include "app/jobs/RoomItems.h"
#include "app/jobs/SelectItems.h"
#include "app/lists/Box.h"
#include "app/lists/Category.h"
#include "app/lists/ClaimClosingRun.h"
#include "app/lists/ClaimRecords.h"
#include "app/lists/EntityRecords.h"
#include "app/lists/ListEntryRecord.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/lists/PolicyRecords.h"
#include "app/lists/Room.h"
#include "app/main/BackupDialogs.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/dataset/ZDBRowWrites.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/db/Field.h"
#include "platform/os/File.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Forms.h"
#include "platform/ui/LibraryLeaks.h"
#include "platform/ui/Testing.h"
#include "tests/app/jobs/ProgramStart.h"
#include "tests/common/RuntimeFolder.h"

// The toolkit's libraries keep caches for the life of the process: not
// leaks of ours (see platform/ui/LibraryLeaks.h).
extern "C" const char* __lsan_default_suppressions() {
  return ui::kLibraryLeakSuppressions;
}

namespace {

constexpr int kUnexpectedMessage = 3;
constexpr int kFailed = 4;
constexpr int kBadArguments = 2;

void ArmAt(int64_t nth) {
  if (nth > 0) zdb::TZDBRowWrites::Arm(nth, [] { ::_exit(os::TFileFaults::kCrashExitCode); });
}

// What a kind of work is given: the running program, its arguments, the
// countdown to arm where its own writes begin, the data folder and NTH (for
// work that counts file writes instead of row writes).
struct TWork {
  app::test::TProgramOnFolder& Program;
  const std::vector<std::string>& Args;
  std::function<void()> Arm;
  const std::string& Folder;
  int64_t Nth;
};

struct TWorkKind {
  const char* Name;
  const char* Arguments;  // for the usage
  size_t ArgumentCount;
  // The countdown counts from the start's first write (the start is the
  // work, Run is null); else from where Run arms it, after the start.
  bool CountsTheStart;
  void (*Run)(const TWork& work);
  // The start's countdown counts file writes, not row writes: NTH ends the
  // process at the nth file write from the start, after half of its bytes.
  bool CountsFileWrites = false;
};

// The item editor of book 25 (Kitchen) as it calls the item services: on
// a new item in add mode, or on a stored item in edit mode.
void NewItemInKitchen(const std::string& name) {
  app::ItemEditorShown.CurrentBookNo = 25;
  app::ItemEditorShown.CurrentBookName = "Kitchen";
  app::ItemEditorShown.ItemEditorMode = app::TEditorMode::Add;
  zdb::TZDBTable& row = *app::DataMod->Items20;
  app::TDataMod::OpenOnFirstUse(row, "idxPrimaryKey");
  row.Insert();
  app::PrepareNewItem();
  app::TCurrentItem& c = app::CurrentItem;
  c.ItemName.New = name;
  c.CategoryName.New = "Tools";
  c.PlaceName.New = "Shed";
  c.RoomName.New = "Loft";
  c.BeneficiaryName.New = "Bob";
  c.PurchaseDate.New = "01/01/2024";
  row.FieldByName("IT0140")->SetAsCurrency(rtl::Currency::FromInt(40));
  row.FieldByName("IT0150")->SetAsCurrency(rtl::Currency::FromInt(30));
  row.FieldByName("IT0160")->SetAsCurrency(rtl::Currency::FromInt(45));
  row.FieldByName("IT0230")->SetAsInteger(1);
  row.FieldByName("IT0250")->SetAsInteger(2);
  row.FieldByName("IT0270")->SetAsInteger(1);
  row.FieldByName("IT3000")->SetAsInteger(3);
}
void EditItemInKitchen(const std::string& name) {
  app::ItemEditorShown.CurrentBookNo = 25;
  app::ItemEditorShown.CurrentBookName = "Kitchen";
  app::ItemEditorShown.ItemEditorMode = app::TEditorMode::Edit;
  zdb::TZDBTable& row = *app::DataMod->Items20;
  app::TDataMod::OpenOnFirstUse(row, "idxPrimaryKey");
  if (!row.LocateKey({0, 25, name})) std::exit(kFailed);
  app::LoadCurrentItem();
  app::ItemEditorShown.CurrentItemName = app::CurrentItem.ItemName.Old;
  row.Edit();
}
// The lamp renamed NEW, moved to the shed with a value of 150.00 and one
// pound more.
void ChangeLamp(const TWork& work) {
  EditItemInKitchen("LAMP");
  app::TCurrentItem& c = app::CurrentItem;
  c.ItemName.New = work.Args[0];
  c.PlaceName.New = "Shed";
  c.RoomName.New = "Loft";
  c.CategoryName.New = "Lamps";
  zdb::TZDBTable& row = *app::DataMod->Items20;
  row.FieldByName("IT0140")->SetAsCurrency(rtl::Currency::FromInt(150));
  row.FieldByName("IT3000")->SetAsInteger(11);
  work.Arm();
  app::ChangeItem();
}

// The File menu's restore of the backup at `path` as its user confirms it
// (descriptions off): the warning continued, the file chosen, the question
// answered Yes, the result acknowledged. The copies are file writes, not
// row writes: NTH ends the process at the nth file write from here on,
// after half of its bytes.
void RestoreBackup(const TWork& work) {
  ui::testing::ModalScript script;
  script.Form<app::TfrmRestoreWarning>(ui::mrOk);
  script.OpenFile(work.Folder + "/" + work.Args[0]);
  auto yes = [](app::TfrmMsgBoxDX& box) {
    ui::testing::Click(box.BitBtn1);
    return ui::mrNone;
  };
  script.Form<app::TfrmMsgBoxDX>(yes);  // restore from the following backup?
  script.Form<app::TfrmMsgBoxDX>(yes);  // restored successfully
  app::Settings.BackupDescriptionsOn = false;
  if (work.Nth > 0) os::TFileFaults::CrashAtWrite(static_cast<int>(work.Nth), 2048);
  app::MainForm->RestoreZDBClick();
  os::TFileFaults::Reset();
  if (script.Pending() != 0) throw std::runtime_error("the restore asked less than expected");
}

// The File menu's backup to FOLDER-backups/set.dbo as its user confirms it
// (descriptions off), over the backup set kept in PRISTINE (a folder below
// FOLDER), put in place afresh first. NTH ends the process at the nth file
// write from the backup's start, after half of its bytes.
void BackUpOverAnOlderSet(const TWork& work) {
  const std::string target = work.Folder + "-backups";
  std::filesystem::remove_all(target);
  std::filesystem::copy(work.Folder + "/" + work.Args[0], target,
                        std::filesystem::copy_options::recursive);
  ui::testing::ModalScript script;
  script.SaveFile(target + "/set.dbo");
  auto first = [](app::TfrmMsgBoxDX& box) {
    ui::testing::Click(box.BitBtn1);
    return ui::mrNone;
  };
  script.Form<app::TfrmMsgBoxDX>(first);  // replace the backup that exists?
  script.Form<app::TfrmMsgBoxDX>(first);  // completed successfully
  app::Settings.BackupDescriptionsOn = false;
  if (work.Nth > 0) os::TFileFaults::CrashAtWrite(static_cast<int>(work.Nth), 2048);
  app::MainForm->BackupZDBClick();
  os::TFileFaults::Reset();
  if (script.Pending() != 0) throw std::runtime_error("the backup asked less than expected");
}

// The Edit menu's value run: the question answered Yes, the window's OK
// pressed at its end, no report printed; armed as soon as the journal says
// the run is under way.
void RunValueChanges(const TWork& work) {
  zdb::TZDBTable& system = *app::DataMod->System;
  bool armed = false;
  system.AfterPost = [&](db::TDataSet*) {
    if (armed || system.FieldByName("SC0095")->AsString() != "1") return;
    armed = true;
    work.Arm();
  };
  ui::testing::ModalScript script;
  script.Message("Run the Appreciation/Depreciation update process now. Are you sure?", ui::mrYes);
  app::test::TProgramOnFolder::AnswerValueRun(script);
  app::MainForm->RunValueChangesClick();
  system.AfterPost = {};
  if (script.Pending() != 0) throw std::runtime_error("the value run asked less than expected");
}

// The entry of that letter and name (any case), as its editor loaded it
// (on Lists; the box editor's on Lists30); parent: a room's place.
app::TListEntry EntryNamed(app::TListType letter, const std::string& name, int32_t parent = 0,
                           zdb::TZDBTable* lists = nullptr) {
  zdb::TZDBTable& cursor = lists ? *lists : *app::DataMod->Lists;
  app::TDataMod::OpenOnFirstUse(cursor, "ByName");
  if (!app::LocateListEntry(cursor, letter, parent, name))
    throw std::runtime_error("no entry " + name + " of " + app::ToText(letter));
  return app::ReadListEntry(cursor);
}
app::TListEntry CategoryNamed(const std::string& name) {
  return EntryNamed(app::TListType::Category, name);
}

// The entity and place editor's rename of OLD to NEW, its details as
// loaded.
void RenameEntityOrPlace(app::TListType letter, const TWork& work) {
  app::TEntityRecords records(letter);
  const app::TListEntry before = EntryNamed(letter, work.Args[0]);
  app::LoadEntityDetails(*app::DataMod->Lists, letter, before.Number, records.Details);
  app::TListEntry after = before;
  after.Name = work.Args[1];
  work.Arm();
  records.Change(before, after);
}

// The policy and warranty editors' writes: NAME added (a year from
// 1 January 2024, provider 2), OLD renamed NEW with its details as loaded
// (a policy's per-book copies follow), NAME deleted.
template <class Records>
void PolicyOrWarrantyWork(app::TListType letter, const std::string& what, const TWork& work) {
  Records records;
  if (what == "add") {
    records.Details.Provider = 2;
    records.Details.Start = rtl::EncodeDate(2024, 1, 1);
    records.Details.End = rtl::EncodeDate(2024, 12, 31);
    app::TListEntry entry;
    entry.Name = work.Args[0];
    entry.Description = "Added";
    work.Arm();
    records.Add(entry);
    return;
  }
  const app::TListEntry before = EntryNamed(letter, work.Args[0]);
  if constexpr (std::is_same_v<Records, app::TPolicyRecords>)
    records.Details = app::ReadPolicyDetails(*app::DataMod->Lists);
  else
    records.Details = app::ReadWarrantyDetails(*app::DataMod->Lists);
  work.Arm();
  if (what == "delete") return records.Delete(before);
  app::TListEntry after = before;
  after.Name = work.Args[1];
  records.Change(before, after);
}

// The claim editor's closing of claim 1 (Flood), with RADIO added to the
// kitchen on it first (replaced; DRILL, the fixture's, is repaired): the
// claim written as closing with its journal, then the closing run counted
// from there.
void CloseFlood(const TWork& work) {
  NewItemInKitchen("Radio");
  app::CurrentItem.ClaimName.New = "Flood";
  // As choosing the claim in the editor sets it.
  app::CurrentItem.Status.New = app::ToText(app::TItemStatus::Claim);
  app::AddItem();
  // As the claim editor's Change writes a waiting closing: the status and
  // the journal in one transaction of the claim's record service.
  const app::TListEntry flood = EntryNamed(app::TListType::Claim, "Flood");
  const int32_t items = app::DataMod->Lists->FieldByName("SR0140")->AsInteger();
  app::TClaimRecords records;
  records.Details = app::ReadClaimDetails(*app::DataMod->Lists);
  records.Details.Status = app::TClaimStatus::Closing;
  records.Change(flood, flood);
  work.Arm();
  if (!app::RunClaimClosing(1, items)) throw std::runtime_error("the claim was not closed");
}

// The covered-items window of the claim Storm (3) as its user drives it:
// "add K" chooses the last K lines of Add Items and presses OK (the lines
// are attached from the last up); "remove K" presses Remove One on the last
// row K times, or Remove All when K is every row.
void CoverStorm(const TWork& work) {
  const bool add = work.Args[0] == "add";
  const int count = std::atoi(work.Args[1].c_str());
  ui::testing::ModalScript script;
  script.Form<app::TfrmOpenType>([&](app::TfrmOpenType& w) {
    if (add) {
      ui::testing::Click(w.cmdAddItems);
      return ui::mrCancel;
    }
    work.Arm();
    if (count > w.Entry.Grid.LastItemRow()) {
      ui::testing::Click(w.cmdRemoveAll);
    } else {
      for (int i = 0; i < count; ++i) {
        w.ItemGrid->SetRow(w.Entry.Grid.LastItemRow());
        ui::testing::Click(w.cmdRemoveOne);
      }
    }
    return ui::mrCancel;
  });
  if (add) {
    script.Form<app::TfrmSelectItems>([&](app::TfrmSelectItems& s) {
      const int lines = static_cast<int>(s.SelectLines.size());
      for (int i = std::max(0, lines - count); i < lines; ++i) s.ItemListBox->SetSelected(i, true);
      work.Arm();
      ui::testing::Click(s.cmdOk);
      return ui::mrNone;
    });
  }
  app::ShowCoveredItems({app::TListType::Claim, 3});
  script.Verify();
}

// The mover of categories, books or boxes (MODE "C", "B", "X") on FROM,
// TO chosen, the last LINES lines selected and moved by Apply, as its user
// moves them; the window then closes.
void MoveItems(const TWork& work) {
  app::TfrmCategoryItems window(nullptr);
  window.Request.MoveMode = static_cast<app::TMoveMode>(work.Args[0].at(0));
  window.Request.PresetSource = work.Args[1];
  window.FormShow();
  const int to = window.cbxTo->Items()->IndexOf(work.Args[2]);
  if (to < 0) throw std::runtime_error("no choice " + work.Args[2]);
  ui::testing::Choose(window.cbxTo, to);
  const int lines = std::atoi(work.Args[3].c_str());
  const int count = window.ItemListBox1->Items()->Count();
  if (lines > count) throw std::runtime_error(work.Args[1] + " has fewer lines");
  for (int i = 0; i < count; ++i) window.ItemListBox1->SetSelected(i, i >= count - lines);
  work.Arm();
  window.cmdApplyClick();
  window.FormClose();
}

// The Edit menu's removal by status of every item book's gifts and sold
// items as its user runs it (no listing, the run confirmed, the counts
// acknowledged, OK); with LIMIT above 0 the removal alone, the process
// ended as soon as LIMIT items are gone.
void RemoveGiftsAndSold(const TWork& work) {
  const int limit = std::atoi(work.Args[0].c_str());
  app::TRemovalChoice choice{};
  choice[0] = choice[3] = true;
  if (limit > 0) {
    work.Arm();
    app::RemoveCheckedItems(0, choice, [limit](const app::TRemovalCounts& counts) {
      if (counts.Items >= limit) ::_exit(0);
    });
    return;
  }
  ui::testing::ModalScript script;
  auto first = [](app::TfrmMsgBoxDX& box) {
    ui::testing::Click(box.BitBtn1);
    return ui::mrNone;
  };
  auto second = [](app::TfrmMsgBoxDX& box) {
    ui::testing::Click(box.BitBtn2);
    return ui::mrNone;
  };
  script.Form<app::TfrmItemRemoval>([&](app::TfrmItemRemoval& w) {
    w.cbxItemBook->UserChoose(1);
    w.ckbGift->Toggle();
    w.ckbSold->Toggle();
    script.Form<app::TfrmMsgBoxDX>(second);  // no listing
    script.Form<app::TfrmMsgBoxDX>(first);   // proceed
    script.Form<app::TfrmRemoveTotals>(ui::mrOk);
    work.Arm();
    ui::testing::Click(w.cmdOkay);
    return ui::mrNone;
  });
  app::MainForm->RemoveItemsByStatus1Click();
  if (script.Pending() != 0) throw std::runtime_error("the removal asked less than expected");
}

// The location mover in MODE ("I" items, "X" boxes) from FROMPLACE and
// FROMROOM to TOPLACE and TOROOM ("-" for none), the last LINES lines
// selected (0: all of them) and moved by OK, as its user moves them.
void MoveToLocation(const TWork& work) {
  const auto& a = work.Args;
  auto choose = [](ui::TComboBox* box, const std::string& name) {
    if (name == "-") return;
    const int at = box->Items()->IndexOf(name);
    if (at < 0) throw std::runtime_error("no choice " + name);
    box->UserChoose(at);
  };
  ui::testing::ModalScript script;
  script.Form<app::TfrmRoomItems>([&](app::TfrmRoomItems& w) {
    w.cbxPlaceFrom->UserChoose(0);
    choose(w.cbxPlaceFrom, a[1]);
    choose(w.cbxRoomFrom, a[2]);
    choose(w.cbxPlaceTo, a[3]);
    choose(w.cbxRoomTo, a[4]);
    const int lines = w.ListBox->Items()->Count();
    const int last = std::atoi(a[5].c_str());
    for (int i = last > 0 ? lines - last : 0; i < lines; ++i) w.ListBox->SetSelected(i, true);
    work.Arm();
    ui::testing::Click(w.cmdOK);
    return ui::mrNone;
  });
  app::RunRoomItems(nullptr, {a[0] == "X" ? app::TMoveMode::Boxes : app::TMoveMode::Items, {}, {}});
  if (script.Pending() != 0) throw std::runtime_error("the mover asked less than expected");
}

// The list browser's Delete of NAME in the window of LETTER, as its user
// confirms it; counted from the confirmation.
void DeleteInTheBrowser(const TWork& work) {
  app::AddListServices();
  const auto letter = static_cast<app::TListType>(work.Args[0].at(0));
  app::MainForm->OpenListBrowser(letter);
  ui::testing::Idle();
  app::TfrmListing* browser = nullptr;
  for (int i = 0; i < app::MainForm->MDIChildCount(); ++i)
    if (auto* b = dynamic_cast<app::TfrmListing*>(app::MainForm->MDIChildren(i));
        b && b->ListLetter == letter)
      browser = b;
  if (!browser || !browser->FindRow(work.Args[1]))
    throw std::runtime_error("no browser shows " + work.Args[1]);
  ui::testing::ModalScript script;
  script.Form<app::TfrmNotifyLong>([&](app::TfrmNotifyLong&) {
    work.Arm();
    return ui::mrOk;
  });
  ui::testing::Click(browser->cmdDelete);
  // The deletion's writes end here; the window's own follow.
  zdb::TZDBRowWrites::Disarm();
  if (script.Pending() != 0) throw std::runtime_error("the browser asked less than expected");
  if (browser->FindRow(work.Args[1])) throw std::runtime_error(work.Args[1] + " was not deleted");
  // Closed, so that the next start (which shows no browser) has none to
  // bring back.
  browser->Close();
  ui::testing::Idle();
}

// The File menu's import of FILE (below FOLDER) into the kitchen with its
// missing entries made, as its user imports it from the preview: the
// entries every row of the file names, then only the first ROWS rows.
void ImportIntoKitchen(const TWork& work) {
  app::TImportPlan plan = app::ReadItemImport(work.Folder + "/" + work.Args[0], 0, 25);
  if (!plan.Error.empty()) throw std::runtime_error(plan.Error);
  const size_t rows = static_cast<size_t>(std::atoi(work.Args[1].c_str()));
  if (rows < plan.Rows.size()) plan.Rows.resize(rows);
  // The rows of a write unit.
  app::TJobWrites::SetBatchRows(std::atoi(work.Args[2].c_str()));
  work.Arm();
  const app::TImportSummary summary = app::RunItemImport(plan, 25, true);
  if (!summary.Error.empty()) throw std::runtime_error(summary.Error);
}

// The kinds of work the sweeps end; later subsystems add theirs here.
const TWorkKind kWorkKinds[] = {
    // The start after an unclean end: the full recovery (the file's open
    // flag is set) and the rest of the start.
    {"recovery", "", 0, true, nullptr},
    // The start on a file marked for repair, the question answered Yes: the
    // repair, then the rest of the start, counted by file writes.
    {"repair", "", 0, true, nullptr, true},
    // A clean start, then the menu's value run as its user confirms it (its
    // window closed with OK at the end), counted from the write after its
    // journal.
    {"value-run", "", 0, false, RunValueChanges},
    // A clean start, then the book list's Delete of BOOK as its user
    // confirms it, counted from the write after its journal.
    {"delete-book", "BOOK", 1, false,
     [](const TWork& work) {
       const int32_t book = std::atoi(work.Args[0].c_str());
       if (!app::test::DeleteBookFromTheBookList(book, work.Arm))
         throw std::runtime_error("no book list shows book " + work.Args[0]);
     }},
    // A clean start, then the item editor adds NAME to the kitchen (in
    // the shed's loft, Tools, Bob its beneficiary, a size, a weight, its
    // amounts).
    {"add-item", "NAME", 1, false,
     [](const TWork& work) {
       NewItemInKitchen(work.Args[0]);
       work.Arm();
       app::AddItem();
     }},
    // ... changes the lamp (ChangeLamp) and renames it NEW.
    {"change-item", "NEW", 1, false, ChangeLamp},
    // ... the same with every row write committing on its own: the rename
    // journal and the next start are what finish it.
    {"change-item-unguarded", "NEW", 1, false,
     [](const TWork& work) {
       app::SetItemSavesInOneTransaction(false);
       ChangeLamp(work);
     }},
    // ... deletes NAME (upper case) from the kitchen.
    {"delete-item", "NAME", 1, false,
     [](const TWork& work) {
       EditItemInKitchen(work.Args[0]);
       work.Arm();
       app::DeleteItem();
     }},
    // ... the item list's Delete of ITEM (upper case) as its user confirms
    // it, in the window of book NAME (WINDOW "book") or of box NAME
    // (WINDOW "box").
    {"delete-from-item-list", "WINDOW NAME ITEM", 3, false,
     [](const TWork& work) {
       if (!app::test::DeleteFromAnItemList(work.Args[0] == "box", work.Args[1], work.Args[2],
                                            work.Arm))
         throw std::runtime_error("no item list deleted " + work.Args[2]);
     }},
    // A clean start, then the restore of BACKUP (a path below FOLDER),
    // counted in file writes from its start (RestoreBackup).
    {"restore", "BACKUP", 1, false, RestoreBackup},
    // A clean start, then the backup over the set kept in PRISTINE, counted
    // in file writes from its start (BackUpOverAnOlderSet).
    {"backup", "PRISTINE", 1, false, BackUpOverAnOlderSet},
    // A clean start, then the category editor's writes: NAME added, OLD
    // renamed NEW (its items and per-book copies follow), NAME deleted.
    {"add-category", "NAME", 1, false,
     [](const TWork& work) {
       app::TCategoryRecords records;
       app::TListEntry entry;
       entry.Name = work.Args[0];
       entry.Description = "Added";
       work.Arm();
       records.Add(entry);
     }},
    {"rename-category", "OLD NEW", 2, false,
     [](const TWork& work) {
       app::TCategoryRecords records;
       const app::TListEntry before = CategoryNamed(work.Args[0]);
       app::TListEntry after = before;
       after.Name = work.Args[1];
       work.Arm();
       records.Change(before, after);
     }},
    {"delete-category", "NAME", 1, false,
     [](const TWork& work) {
       app::TCategoryRecords records;
       const app::TListEntry entry = CategoryNamed(work.Args[0]);
       work.Arm();
       records.Delete(entry);
     }},
    // A clean start, then the entity and place editor's writes: NAME added
    // as a person with two roles and an address, OLD renamed NEW (a place's
    // items and per-book copies follow), NAME deleted with its Address row.
    {"add-entity", "NAME", 1, false,
     [](const TWork& work) {
       app::TEntityRecords records(app::TListType::Entity);
       app::TEntityDetails& details = records.Details;
       details.Person = true;
       details.First = "Ann";
       details.Last = "Lee";
       details.City = "Springfield";
       details.Phone = "555-0100";
       details.Roles[5] = details.Roles[9] = true;  // buyer, owner
       app::TListEntry entry;
       entry.Letter = app::TListType::Entity;
       entry.Name = work.Args[0];
       entry.Description = app::EntityDescription(entry.Letter, details);
       work.Arm();
       records.Add(entry);
     }},
    {"rename-entity", "OLD NEW", 2, false,
     [](const TWork& work) { RenameEntityOrPlace(app::TListType::Entity, work); }},
    {"rename-place", "OLD NEW", 2, false,
     [](const TWork& work) { RenameEntityOrPlace(app::TListType::Place, work); }},
    {"add-policy", "NAME", 1, false,
     [](const TWork& w) {
       PolicyOrWarrantyWork<app::TPolicyRecords>(app::TListType::Policy, "add", w);
     }},
    {"rename-policy", "OLD NEW", 2, false,
     [](const TWork& w) {
       PolicyOrWarrantyWork<app::TPolicyRecords>(app::TListType::Policy, "rename", w);
     }},
    {"delete-policy", "NAME", 1, false,
     [](const TWork& w) {
       PolicyOrWarrantyWork<app::TPolicyRecords>(app::TListType::Policy, "delete", w);
     }},
    {"add-warranty", "NAME", 1, false,
     [](const TWork& w) {
       PolicyOrWarrantyWork<app::TWarrantyRecords>(app::TListType::Warranty, "add", w);
     }},
    {"delete-warranty", "NAME", 1, false,
     [](const TWork& w) {
       PolicyOrWarrantyWork<app::TWarrantyRecords>(app::TListType::Warranty, "delete", w);
     }},
    {"delete-entity", "NAME", 1, false,
     [](const TWork& work) {
       app::TEntityRecords records(app::TListType::Entity);
       const app::TListEntry entry = EntryNamed(app::TListType::Entity, work.Args[0]);
       work.Arm();
       records.Delete(entry);
     }},
    // A clean start, then the room editor's rename of OLD (a room of the
    // house) to NEW: its items and per-book copies follow.
    {"rename-room", "OLD NEW", 2, false,
     [](const TWork& work) {
       app::TRoomRecords records;
       const app::TListEntry before = EntryNamed(app::TListType::Room, work.Args[0], 1);
       records.Sized = app::ReadSizedFields(*app::DataMod->Lists);
       app::TListEntry after = before;
       after.Name = work.Args[1];
       work.Arm();
       records.Change(before, after);
     }},
    // ... the box editor's move of BOX to PLACE, ROOM and ZONE (numbers):
    // its totals and every item in it follow; and its deletion of NAME.
    {"relocate-box", "BOX PLACE ROOM ZONE", 4, false,
     [](const TWork& work) {
       app::TBoxRecords records;
       records.SetCursor(app::DataMod->Lists30);
       const app::TListEntry entry =
           EntryNamed(app::TListType::Box, work.Args[0], 0, app::DataMod->Lists30);
       records.Sized = app::ReadSizedFields(*app::DataMod->Lists30);
       records.Location = {std::atoi(work.Args[1].c_str()), std::atoi(work.Args[2].c_str()),
                           std::atoi(work.Args[3].c_str())};
       work.Arm();
       records.Change(entry, entry);
     }},
    {"delete-box", "NAME", 1, false,
     [](const TWork& work) {
       app::TBoxRecords records;
       records.SetCursor(app::DataMod->Lists30);
       const app::TListEntry entry =
           EntryNamed(app::TListType::Box, work.Args[0], 0, app::DataMod->Lists30);
       work.Arm();
       records.Delete(entry);
     }},
    // A clean start, then the removal by status of the gifts and sold items
    // (LIMIT 0: all of
    // them, through the window).
    {"remove-by-status", "LIMIT", 1, false, RemoveGiftsAndSold},
    // A clean start, then the location mover's OK (MoveToLocation).
    {"move-location", "MODE FROMPLACE FROMROOM TOPLACE TOROOM LINES", 6, false, MoveToLocation},
    // A clean start, then the list browser's Delete (DeleteInTheBrowser).
    {"browser-delete", "LETTER NAME", 2, false, DeleteInTheBrowser},
    // A clean start, then UNITS units, unit k writing "Unit k" into the
    // colour of every item in one transaction: work that commits unit by
    // unit, for the sweep's judge of such work.
    {"close-claim", "", 0, false, CloseFlood},
    // A clean start, then the covered-items window of the claim Storm:
    // CoverStorm.
    {"cover-storm", "add|remove K", 2, false, CoverStorm},
    // A clean start, then the item mover's Apply (MoveItems).
    {"move-items", "MODE FROM TO LINES", 4, false, MoveItems},
    // A clean start, then the import of a CSV file (ImportIntoKitchen).
    {"import-items", "FILE ROWS UNIT", 3, false, ImportIntoKitchen},
    {"colour-units", "UNITS", 1, false,
     [](const TWork& work) {
       const int units = std::atoi(work.Args[0].c_str());
       zdb::TZDBTable& items = *app::DataMod->Items;
       app::TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
       work.Arm();
       for (int unit = 1; unit <= units; ++unit) {
         app::TRollUpTransaction transaction;
         for (items.First(); !items.Eof(); items.Next()) {
           if (items.FieldByName("IT0010")->AsInteger() < 25) continue;  // the control row
           items.Edit();
           items.FieldByName("IT0210")->SetAsString("Unit " + std::to_string(unit));
           items.Post();
         }
         transaction.Commit();
       }
     }},
};

const TWorkKind* KindNamed(const std::string& name) {
  for (const TWorkKind& kind : kWorkKinds)
    if (name == kind.Name) return &kind;
  return nullptr;
}

int Usage() {
  std::fprintf(stderr, "usage: test_jobs_child FOLDER INSTANCE KIND NTH [ARGUMENTS...]; kinds:\n");
  for (const TWorkKind& kind : kWorkKinds)
    std::fprintf(stderr, "  %s %s\n", kind.Name, kind.Arguments);
  return kBadArguments;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Usage();
  const std::string folder = argv[1];
  const std::string instance = argv[2];
  const TWorkKind* kind = KindNamed(argv[3]);
  const int64_t nth = std::atoll(argv[4]);
  const std::vector<std::string> args(argv + 5, argv + argc);
  if (!kind || args.size() != kind->ArgumentCount) return Usage();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const tallyo::test::TRuntimeFolder runtime;
  ui::TApplication::Initialize(argc, argv);
  ui::testing::Enable();
  ui::testing::SetFailureHandler([](const std::string& message) {
    std::fprintf(stderr, "test_jobs_child: %s\n", message.c_str());
    ::_exit(kUnexpectedMessage);
  });
  zdb::EngineStartup();
  app::TJobWrites::SetBatchRows(1);
  // The day the tests run on, as the parent's.
  rtl::TManualClock clock(rtl::EncodeDateTime(2024, 6, 15, 12, 0, 0, 0));
  rtl::TScopedClock scopedClock(clock);
  try {
    app::test::TProgramOnFolder program(folder, instance);
    if (kind->CountsTheStart && kind->CountsFileWrites) {
      if (nth > 0) os::TFileFaults::CrashAtWrite(static_cast<int>(nth), 2048);
    } else if (kind->CountsTheStart) {
      ArmAt(nth);
    }
    if (!program.Start()) return kFailed;
    if (kind->Run) kind->Run({program, args, [nth] { ArmAt(nth); }, folder, nth});
    zdb::TZDBRowWrites::Disarm();
    if (!program.Exit()) return kFailed;
    os::TFileFaults::Reset();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "test_jobs_child: %s\n", e.what());
    return kFailed;
  }
  return 0;
}
