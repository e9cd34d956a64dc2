/*
 * Writes ten job fields of the System row, four from the start record and six as fixed values, so
 * no progress of an earlier job stays in them.
 */
#include "app/datamodel/JobJournal.h"

#include <string>

#include "app/datamodel/RowFields.h"
#include "schema/SystemFields.h"

namespace app {

void SetJobJournalStart(zdb::TZDBTable& system, const TJobJournalStart& start) {
  namespace sys = schema::system;
  rowfields::SetInt(system, sys::JobKind, start.Kind);
  rowfields::SetText(system, sys::JobState, "1");
  // The string constructor takes the count first: one copy of the character, so Phase '0' is
  // stored as the text "0", not as its code 48.
  rowfields::SetText(system, sys::JobPhase, std::string(1, start.Phase));
  rowfields::SetInt(system, sys::JobBook, 0);
  rowfields::SetInt(system, sys::JobNumber, 0);
  rowfields::SetText(system, sys::JobListLetter, std::string(1, start.ListLetter));
  rowfields::SetInt(system, sys::JobEntry, start.Entry);
  rowfields::SetInt(system, sys::JobCount, 0);
  rowfields::SetText(system, sys::JobOldName, "");
  rowfields::SetText(system, sys::JobNewName, "");
}

}  // namespace app
