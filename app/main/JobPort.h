// What the main window and the list types reach of the item jobs (app/jobs):
// the jobs of the start, the value run, the movers and removal of the
// menu, the items of a policy, claim or warranty, and the claim closing. Installed by
// AddJobServices (app/jobs/JobServices.h); without it, its defaults leave these out
// (MainServices.h).
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/main/MainServices.h"
#include "platform/rtl/DateTime.h"

namespace app {

// What a mover moves: items between books, boxes or categories
// (TCategoryItemsRequest), items or boxes between locations
// (TRoomItemsRequest); the values are the letters the movers keep.
enum class TMoveMode : char {
  Books = 'B',
  Boxes = 'X',
  Categories = 'C',
  Items = 'I',
};

// The caller's fields of the movers of items between books, boxes or
// categories.
struct TCategoryItemsRequest {
  TMoveMode MoveMode = TMoveMode::Books;
  std::string PresetSource;
  std::string PresetTarget;
};

// The caller's fields of the mover of items or boxes between locations.
struct TRoomItemsRequest {
  TMoveMode MoveMode = TMoveMode::Items;
  std::string PresetPlace;
  std::string PresetRoom;
};

// The entry whose covered items the list browser's Items shows: a policy
// (I), claim (L) or warranty (W) and its entry number.
struct TCoveredItemsRequest {
  TListType ListLetter = TListType::Policy;
  int32_t EntryNo = 0;
};

// The caller's fields of the value run's window: every caller sets RunMode
// 0 (another value keeps Print Report from printing); the start copies
// SC2005 into LastRunDate (the window does not read it); ResumeRun redoes
// an interrupted run from its restore point.
struct TValueRunRequest {
  int32_t RunMode = 0;
  rtl::TDateTime LastRunDate = 0;
  bool ResumeRun = false;
};

// The claim the claim editor closes, and its item count (SR0140).
struct TCloseClaimRequest {
  int32_t ClaimNo = 0;
  int32_t ClaimItemCount = 0;
};

class TJobPort {
 public:
  virtual ~TJobPort();

  // ---- Jobs of the start.
  // Makes the recovery window for the job that DataMod->Journal.ProcessMode names
  // (0 the full recovery), shows it (the job runs as it shows) and frees it,
  // also when it raised; answers the window's JobDone (false when a book
  // deletion did not complete, which the book list reads; false when no
  // window ran).
  virtual bool RunRecoveryWindow(ui::TComponent* owner);
  // Runs the interrupted claim closing of the job mirrors.
  virtual void RunPendingClaimClose();
  // Finishes the item rename that the job journal names.
  virtual void FinishItemRename();
  // The value run's window (the first paint's for a due or interrupted
  // run, the menu's, the restore's), shown modally and freed.
  virtual void ValueRun(const TValueRunRequest& request);

  // ---- Windows of the menu commands, each shown modally and freed.
  virtual void CategoryItems(const TCategoryItemsRequest& request);
  virtual void RoomItems(const TRoomItemsRequest& request);
  virtual void ItemRemoval();
  // File > Export Items... and Import Items...: the items as a CSV file
  // for a spreadsheet, and a spreadsheet's CSV file as items.
  virtual void ExportItems(ui::TComponent* owner);
  virtual void ImportItems(ui::TComponent* owner);

  // ---- The list types' windows and jobs.
  // The modal window of the items a policy, claim or warranty covers,
  // shown and freed.
  virtual void CoveredItems(const TCoveredItemsRequest& request);
  // The closing job of a claim the claim editor closes: sets the data
  // module's job values of a fresh closing (ProcessMode 10002, JobPhase
  // "1", ClaimToClose, ClaimItemCount and the rest) and runs every phase,
  // as RunPendingClaimClose does. The editor writes the job journal before
  // and the claim's status and the journal's end after. Answers whether the
  // job ran (false: no closing ran; nothing was written).
  virtual bool CloseClaim(const TCloseClaimRequest& request);
};

inline TJobPort& JobPort() {
  return TPortSlot<TJobPort>::Get();
}

}  // namespace app
