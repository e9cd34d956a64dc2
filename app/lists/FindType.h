// The list-entry search ("Find Category", "Find Room", ...): the modal find
// dialog of the list editors over the bookset-wide entries of one type (for
// rooms, of one place), in name order, through a cursor of its own on the
// Lists table. Every hit is handed to the editor that opened it
// (ShowFoundEntry, with the entry's upper-case name); the dialog stays open
// unless "Close on find" is checked, and writes nothing to the Lists table.
//
// The opener sets ListFindLetter and ListFindPlaceNo (FindDialog.h) and
// ShowFoundEntry, then shows the dialog modally. The settings, the history
// of 30 texts and the last text are the data module's ListFind, shared by
// all list types for the run; the dialog's place, layout and close-on-find
// box are the bookset's SC3420 (left: a value with the sign bit set centres
// the dialog), SC3430 (top), SC3440 and SC3445.
//
// Threads: the GUI thread only.
#pragma once

#include <functional>
#include <string>

#include "app/datamodel/forms/FindDialog.h"

namespace zdb {
class TZDBTable;
}

namespace app {

class TfrmFindType : public TFindDialog {
 public:
  explicit TfrmFindType(ui::TComponent* owner);
  ~TfrmFindType() override;

  zdb::TZDBTable* ListTable;
  // The opener's display of a found entry (its upper-case name).
  std::function<void(const std::string& upperName)> ShowFoundEntry;

 protected:
  bool GoFirst() override;
  bool GoLast() override;
  bool GoNext() override;
  bool GoPrior() override;
  bool MatchesCurrent(std::string_view text, const TFindHow& how) override;
  void FoundCurrent() override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
};

}  // namespace app
