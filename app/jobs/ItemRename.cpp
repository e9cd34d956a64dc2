/*
 * Reads both names of a recorded rename from the bookset's System row, turns them into keys and
 * looks each up in Items to see which one holds. Rows of Images, Cross and Values still keyed by
 * the other name are then rewritten, all counted by one TJobWrites, and the journal is cleared
 * before its last commit. Both public functions go through FindBookset first and work on the
 * System row it leaves current.
 */
#include "app/jobs/ItemRename.h"

#include <string>
#include <string_view>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/jobs/JobRows.h"
#include "app/jobs/JobWrites.h"
#include "schema/CrossFields.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"
#include "schema/ValuesFields.h"

namespace app {

namespace {

// True means System stands on the bookset's row, which the callers read and edit without another
// lookup. On false they must return at once.
bool FindBookset(std::string_view errorId) {
  zdb::TZDBTable& system = *DataMod->System;
  system.SetIndexName(schema::system::PrimaryIndex);
  if (system.LocateKey({CurrentBookset})) return true;
  ShowAbortBox(std::string(errorId), "BOOKSET " + std::to_string(CurrentBookset) + " NOT FOUND.",
               "");
}

// Gives every row of the cursor whose key is (CurrentBookset, stale) the
// target name, looking the stale key up afresh after each change (the row
// moves in the index when its key changes).
void Rekey(zdb::TZDBTable& cursor, std::string_view index, const std::string& stale,
           const schema::TextField& nameField, const std::string& target,
           const schema::TextField* typedField, const std::string& typed, TJobWrites& writes) {
  TDataMod::OpenOnFirstUse(cursor, index);
  // The loop ends because each Post takes a row out from under the stale key. With target equal to
  // stale it would find the same row for ever, so callers must pass two different keys.
  while (cursor.LocateKey({CurrentBookset, stale})) {
    cursor.Edit();
    jobrows::SetText(cursor, nameField, target);
    if (typedField) jobrows::SetText(cursor, *typedField, typed);
    cursor.Post();
    writes.Wrote();
  }
}

}  // namespace

void ClearJobJournal() {
  if (!FindBookset("0187")) return;
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  jobrows::SetInt(system, schema::system::JobKind, 0);
  jobrows::SetText(system, schema::system::JobState, "0");
  for (const schema::IntField& field : {schema::system::JobBook, schema::system::JobNumber,
                                        schema::system::JobEntry, schema::system::JobCount})
    jobrows::SetInt(system, field, 0);
  jobrows::SetText(system, schema::system::JobOldName, "");
  jobrows::SetText(system, schema::system::JobNewName, "");
  // On a journal that is idle already the setters change no field, so the edit is cancelled and
  // nothing is written.
  jobrows::PostIfModified(system);
}

void FinishItemRename() {
  if (!FindBookset("0056")) return;
  zdb::TZDBTable& system = *DataMod->System;
  if (rowfields::Int(system, schema::system::JobKind) != 4) return;
  const std::string oldName = rowfields::Text(system, schema::system::JobOldName);
  const std::string newName = rowfields::Text(system, schema::system::JobNewName);
  if (oldName.empty() || newName.empty()) return;
  const std::string oldKey = schema::KeyName(oldName);
  const std::string newKey = schema::KeyName(newName);
  // Names that differ in case alone, such as "Lamp" and "LAMP", share one key: no row is stale,
  // and the loops below would not end.
  if (oldKey == newKey) {
    ClearJobJournal();
    return;
  }
  zdb::TZDBTable& items = *DataMod->Items;
  TDataMod::OpenOnFirstUse(items, schema::items::ByItemAllIndex);
  const bool oldExists = items.LocateKey({CurrentBookset, oldKey});
  const bool newExists = items.LocateKey({CurrentBookset, newKey});
  if (oldExists == newExists) {
    // Nothing tells which name is right; a journal kept would stop every
    // start here again.
    ClearJobJournal();
    if (oldExists)
      ShowAbortBox("0057", "RECOVER IMAGES FAILED.", "BOTH ITEMS EXIST.");
    else
      ShowAbortBox("0058", "RECOVER IMAGES FAILED.", "BOTH ITEMS DO NOT EXIST.");
  }
  // For a rename from LAMP to DESK: if Items still has LAMP, rows under DESK go back to LAMP; if
  // it has DESK, rows under LAMP go forward to DESK.
  const std::string& target = oldExists ? oldKey : newKey;
  const std::string& typed = oldExists ? oldName : newName;
  const std::string& stale = oldExists ? newKey : oldKey;

  TJobWrites writes;
  zdb::TZDBTable& images = *DataMod->Images;
  TDataMod::OpenOnFirstUse(images, schema::images::PrimaryIndex);
  // Rekey looks up bookset and name alone; here the name comes last, behind four fixed parts, so
  // the loop is written out.
  while (images.LocateKey({CurrentBookset, 0, std::string("0"), 0, 0, stale})) {
    images.Edit();
    jobrows::SetText(images, schema::images::SubjectItem, target);
    images.Post();
    writes.Wrote();
  }
  Rekey(*DataMod->Cross, schema::cross::ByItem20Index, stale, schema::cross::ItemKey, target,
        &schema::cross::ItemName, typed, writes);
  // Value rows get the key alone, so there is no typed name to pass.
  Rekey(*DataMod->Values, schema::values::PrimaryIndex, stale, schema::values::ItemKey, target,
        nullptr, {}, writes);
  // Cleared while the last batch is open, so it is committed with the last rows. A run stopped
  // earlier keeps its journal and can start again: rows already changed are no longer found under
  // the stale key.
  ClearJobJournal();
  writes.Commit();
}

}  // namespace app
