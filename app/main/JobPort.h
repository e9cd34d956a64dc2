// What the main window reaches of the item jobs (app/jobs): the jobs of the
// start and the movers and removal of its menu. Installed by AddJobServices
// (app/jobs/JobServices.h); without it, its defaults leave these out
// (MainServices.h).
#pragma once

#include <string>

#include "app/main/MainServices.h"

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

  // ---- Windows of the menu commands, each shown modally and freed.
  virtual void CategoryItems(const TCategoryItemsRequest& request);
  virtual void RoomItems(const TRoomItemsRequest& request);
  virtual void ItemRemoval();
};

inline TJobPort& JobPort() {
  return TPortSlot<TJobPort>::Get();
}

}  // namespace app
