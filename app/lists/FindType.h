// The list-entry search ("Find Category", "Find Room", ...): the modal find
// dialog of the list editors over the bookset-wide entries of one type (for
// rooms, of one place), in name order, through a cursor of its own on the
// Lists table. Every hit is handed to the editor that opened it
// (ShowFoundEntry, with the entry's upper-case name); the dialog stays open
// unless "Close on find" is checked, and writes nothing to the Lists table.
//
// The opener makes it with its request (TListFindRequest), sets
// ShowFoundEntry, then shows the dialog modally; the list editors reach it
// through the port TListFindPort. The settings, the history
// of 30 texts and the last text are the data module's ListFind, shared by
// all list types for the run; the dialog's place, layout and close-on-find
// box are the bookset's SC3420 (left: a value with the sign bit set centres
// the dialog), SC3430 (top), SC3440 and SC3445.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/datamodel/PortSlot.h"
#include "app/datamodel/forms/FindDialog.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// What the search searches: the entries of a list type (X, C, L, E, I, P,
// R or W; another letter gives the caption "TITLE ERROR!" and finds
// nothing) and, for rooms, those of one place.
struct TListFindRequest {
  TListType Letter = TListType::Unset;
  int32_t PlaceNo = 0;
};

class TfrmFindType : public TFindDialog {
 public:
  TfrmFindType(ui::TComponent* owner, const TListFindRequest& request);
  ~TfrmFindType() override;

  const TListFindRequest Request;
  zdb::TZDBTable* ListTable;
  // The opener's display of a found entry (its upper-case name).
  std::function<void(const std::string& upperName)> ShowFoundEntry;

 protected:
  bool MatchesCurrent(const TFindPattern& pattern) override;
  void FoundCurrent() override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
};

// The list editors' Find: shows the search of the request modally, each
// hit handed to `showFound` (the entry's upper-case name). A port
// (app/datamodel/PortSlot.h): the list editors install the dialog
// (InstallListEditors); without them nothing opens.
class TListFindPort {
 public:
  virtual ~TListFindPort();
  virtual void Find(const TListFindRequest& request,
                    const std::function<void(const std::string& upperName)>& showFound);
};

inline TListFindPort& ListFindPort() {
  return TPortSlot<TListFindPort>::Get();
}

}  // namespace app
