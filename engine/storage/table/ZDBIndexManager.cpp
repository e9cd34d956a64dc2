/*
 * Keeps a table's indexes in step with its records and answers what the index objects ask about
 * their table. The definitions in indexDefs_ are the master list; GetIndex opens index objects on
 * demand into indexes_, each with a definition copy of its own, so a change on one side has to be
 * carried to the other. Record changes go through InsertKeys, UpdateKeys and DeleteKeys, which
 * also raise the BuildStamp of the definitions. RefreshTemporaryIndexes compares that stamp with
 * the record manager's change counter and rebuilds the temporary indexes where the two differ.
 */
#include "engine/storage/table/ZDBIndexManager.h"

#include <algorithm>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/btree/ZDBBTreeRecordIndex.h"
#include "engine/storage/record/ZDBRecordManager.h"
#include "engine/storage/table/ZDBChangeJournal.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBSession.h"
#include "engine/storage/table/ZDBTableData.h"
#include "platform/rtl/Cp1252.h"

namespace zdb {

TZDBBaseIndexManager::TZDBBaseIndexManager(TZDBTableData* tableData,
                                           TZDBPageManager* temporaryPageManager)
    : tableData_(tableData), temporaryPageManager_(temporaryPageManager) {}

TZDBBaseIndexManager::~TZDBBaseIndexManager() = default;

// ---------------------------------------------------------------------------
// What the indexes ask of their table

const TZDBFieldDefs* TZDBBaseIndexManager::GetFieldDefs() {
  return tableData_->fieldManager_ ? &tableData_->fieldManager_->FieldDefs() : nullptr;
}

TZDBPageManager* TZDBBaseIndexManager::GetIndexPageManager(const TZDBIndexDef& indexDef) {
  return indexDef.Temporary != 0 ? temporaryPageManager_ : tableData_->pageManager_;
}

int32_t TZDBBaseIndexManager::GetRecordBufferSize() {
  return tableData_->recordManager_ ? tableData_->recordManager_->RecordBufferSize() : 0;
}

TZDBBaseRecordManager& TZDBBaseIndexManager::Records() const {
  if (!tableData_->recordManager_)
    throw EZDBException(ecTableNoRecordManager, "Nil pointer occured");
  return *tableData_->recordManager_;
}

void TZDBBaseIndexManager::ReadRecord(int32_t sessionID, TZDBRecordRequest& request) {
  Records().ReadRecord(sessionID, request);
}

int32_t TZDBBaseIndexManager::GetChangeCounter() {
  return tableData_->recordManager_ ? tableData_->recordManager_->ChangeCounter() : 0;
}

void TZDBBaseIndexManager::PrefetchRecord(const TZDBRecordID& recordID) {
  if (tableData_->recordManager_) tableData_->recordManager_->PrefetchRecord(recordID);
}

// ---------------------------------------------------------------------------
// Definitions and objects

int32_t TZDBBaseIndexManager::FindIndexOnFields(const std::vector<std::string>& fieldNames,
                                                const std::vector<std::string>& ascDescList,
                                                const std::vector<std::string>& caseOptions,
                                                const TZDBFieldDefs* fieldDefs,
                                                int32_t sessionID) const {
  return indexDefs_.FindIndexOnFields(&fieldNames, &ascDescList, fieldDefs, sessionID,
                                      &caseOptions);
}

void TZDBBaseIndexManager::ReloadIndexDefs(rtl::TStream& stream) {
  TZDBIndexDefs defs;
  defs.LoadFromStream(stream);
  // The temporary definitions held here are appended to the loaded ones, as the assignment below
  // replaces the whole list. Reading into a local list first leaves indexDefs_ untouched when the
  // stream raises.
  for (int32_t i = 0; i < indexDefs_.GetCount(); ++i) {
    const TZDBIndexDef& def = *indexDefs_.GetDef(i);
    if (def.Temporary == 0) continue;
    auto copy = std::make_unique<TZDBIndexDef>();
    copy->Assign(def);
    defs.AddDef(std::move(copy));
  }
  indexDefs_.Assign(defs);
  // Open objects of the permanent indexes still hold the old definitions; once they are erased,
  // GetIndex opens them anew from the reloaded list.
  std::erase_if(indexes_, [](const auto& i) { return i->IndexDef.Temporary == 0; });
}

std::unique_ptr<TZDBIndex> TZDBBaseIndexManager::NewIndex() {
  return factory_ ? factory_(this) : NewRecordIndex(this);
}

TZDBIndexDef& TZDBBaseIndexManager::DefOf(int32_t indexID, int32_t code, const char* message) {
  const int32_t at = indexDefs_.IndexOfObjectID(indexID);
  if (at < 0) throw EZDBException(code, message);
  return *indexDefs_.GetDef(at);
}

// Looks among the open objects first, then opens one from its definition. The object stays owned
// by indexes_, and the pointer holds until FreeIndex, or ReloadIndexDefs for a permanent index,
// drops it; opening further indexes does not move it, since the list holds unique_ptrs.
TZDBIndex* TZDBBaseIndexManager::GetIndex(int32_t indexID) {
  for (const auto& index : indexes_) {
    if (index->IndexDef.ObjectID == indexID) return index.get();
  }
  const TZDBIndexDef& def = DefOf(indexID, ecIndexManagerIndexNotFound, "Index not found");
  std::unique_ptr<TZDBIndex> index = NewIndex();
  index->OpenIndex(def);
  indexes_.push_back(std::move(index));
  return indexes_.back().get();
}

void TZDBBaseIndexManager::FreeIndex(int32_t indexID) {
  std::erase_if(indexes_, [indexID](const auto& i) { return i->IndexDef.ObjectID == indexID; });
}

int32_t TZDBBaseIndexManager::AddIndex(int32_t sessionID, TZDBIndexDef& def) {
  // The new ID goes into the caller's def too. The copy has to be listed before CreateIndexObject
  // runs, which looks the definition up by this ID.
  def.ObjectID = tableData_->Database().GetNextObjectID();
  auto copy = std::make_unique<TZDBIndexDef>();
  copy->Assign(def);
  indexDefs_.AddDef(std::move(copy));
  CreateIndexObject(sessionID, def, TZDBIndexBuild::FromRecords);
  return def.ObjectID;
}

void TZDBBaseIndexManager::CreateIndexObject(int32_t sessionID, TZDBIndexDef& def,
                                             TZDBIndexBuild build) {
  // A copy of the ID, because def can be the list's own entry (CreateAllIndexes passes it) and is
  // gone once the guard has deleted it.
  const int32_t objectID = def.ObjectID;
  TZDBOnFailure forget([&] {
    const int32_t at = indexDefs_.IndexOfObjectID(objectID);
    if (at >= 0) indexDefs_.Delete(at);
    FreeIndex(objectID);
  });
  std::unique_ptr<TZDBIndex> builder = NewIndex();
  builder->CreateIndex(sessionID, def, build);
  TZDBIndexDef& stored = DefOf(objectID, ecIndexManagerIndexNotFound, "Index not found");
  // Carries what the build set in def into the list's entry, from which GetIndex later opens the
  // index. Coming from AddIndex the two are separate objects, from CreateAllIndexes they are the
  // same one.
  if (&stored != &def) stored.Assign(def);
}

void TZDBBaseIndexManager::CreateAllIndexes(int32_t sessionID, TZDBIndexBuild build) {
  for (int32_t i = 0; i < indexDefs_.GetCount(); ++i) {
    const int32_t count = indexDefs_.GetCount();
    CreateIndexObject(sessionID, *indexDefs_.GetDef(i), build);
    if (indexDefs_.GetCount() < count) --i;  // a failed one was dropped
  }
}

int32_t TZDBBaseIndexManager::CreateTemporaryIndex(int32_t sessionID,
                                                   const std::vector<std::string>& fieldNames,
                                                   const std::vector<std::string>& ascDescList,
                                                   const std::vector<std::string>& caseOptions) {
  TZDBIndexDef def;
  do {
    def.Name = MakeUniqueName("TEMPORARY_INDEX_");
  } while (indexDefs_.IndexOfName(def.Name) >= 0);
  def.Temporary = 255;
  def.Kind = 0;
  def.Unique = 0;
  def.Primary = 0;
  def.SetColumns(fieldNames, ascDescList, caseOptions);
  def.OwnerSessionID = sessionID;
  // Taken before the build, so that RefreshTemporaryIndexes finds stamp and counter equal and
  // leaves the new index alone until records change.
  def.BuildStamp = GetChangeCounter();
  return AddIndex(sessionID, def);
}

int32_t TZDBBaseIndexManager::FindOrCreateTemporaryIndex(
    int32_t sessionID, const TZDBFieldDefs& fieldDefs, const std::vector<std::string>& fieldNames,
    const std::vector<std::string>& ascDescList, const std::vector<std::string>& caseOptions,
    bool& created) {
  const int32_t found =
      FindIndexOnFields(fieldNames, ascDescList, caseOptions, &fieldDefs, sessionID);
  created = found == -1;
  return created ? CreateTemporaryIndex(sessionID, fieldNames, ascDescList, caseOptions) : found;
}

void TZDBBaseIndexManager::DropIndex(int32_t sessionID, int32_t indexID) {
  // The definition goes last: GetIndex needs it when the index is not open yet, and a drop that
  // raises leaves both object and definition in place.
  GetIndex(indexID)->DropIndex(sessionID);
  FreeIndex(indexID);
  const int32_t at = indexDefs_.IndexOfObjectID(indexID);
  if (at >= 0) indexDefs_.Delete(at);
}

void TZDBBaseIndexManager::ClearIndex(int32_t sessionID, int32_t indexID) {
  GetIndex(indexID)->ClearIndex(sessionID);
  // Only the object goes; the definition stays for the next GetIndex, which also lets
  // ClearAllIndexes walk the list by position while clearing.
  FreeIndex(indexID);
}

void TZDBBaseIndexManager::ClearAllIndexes(int32_t sessionID) {
  for (int32_t i = 0; i < indexDefs_.GetCount(); ++i) {
    ClearIndex(sessionID, indexDefs_.GetDef(i)->ObjectID);
  }
}

// ---------------------------------------------------------------------------
// Record changes

void TZDBBaseIndexManager::InsertKeys(const TZDBCursorRecord& record) {
  for (int32_t i = 0; i < indexDefs_.GetCount(); ++i) {
    TZDBIndexDef& def = *indexDefs_.GetDef(i);
    TZDBIndex* index = GetIndex(def.ObjectID);
    index->InsertKey(record);
    // One step per change kept up here: with stamp and counter both at 7, an insert that raises
    // the counter to 8 leaves them equal, and a temporary index needs no rebuild.
    ++def.BuildStamp;
    // An insert can give the tree a new root, known at first only to the open object's copy;
    // GetIndex opens from the list's definition, which has to name the same page.
    if (index->IndexDef.RootPageNo != def.RootPageNo) def.RootPageNo = index->IndexDef.RootPageNo;
  }
}

uint64_t TZDBBaseIndexManager::UpdateKeys(const TZDBCursorRecord& record, bool beforeUpdate) {
  uint64_t moved = 0;
  for (int32_t i = 0; i < indexDefs_.GetCount(); ++i) {
    TZDBIndexDef& def = *indexDefs_.GetDef(i);
    if (GetIndex(def.ObjectID)->UpdateKey(record, beforeUpdate)) moved |= IndexBit(def.ObjectID);
    // Only the call with beforeUpdate false raises the stamp, so a pair of calls, before and after
    // the record is written, counts as one change.
    if (!beforeUpdate) ++def.BuildStamp;
  }
  return moved;
}

void TZDBBaseIndexManager::DeleteKeys(int32_t sessionID, const TZDBRecordID& recordID,
                                      uint8_t* buffer) {
  // The keys come from the record's values, so this has to run while the record can still be read.
  // When it cannot be read, neither keys nor stamps change.
  if (!Records().ReadRecordByID(sessionID, recordID, buffer)) return;
  const TZDBCursorRecord record{sessionID, buffer, nullptr, recordID};
  for (int32_t i = 0; i < indexDefs_.GetCount(); ++i) {
    TZDBIndexDef& def = *indexDefs_.GetDef(i);
    GetIndex(def.ObjectID)->DeleteKey(record);
    ++def.BuildStamp;
  }
}

void TZDBBaseIndexManager::GetRecordByIndex(int32_t sessionID, TZDBRecordRequest& request,
                                            int32_t sessionValue, TZDBIndexPositionCache& cache) {
  TZDBIndex* index = GetIndex(request.IndexID);
  // A walk's next step: the index still stands where it left the record and
  // nothing has changed since. Other processes' changes show only when a
  // page is read, so a table they share always reads the record.
  const TZDBPageManager* pages = tableData_->PageManager();
  const bool unchanged = pages != nullptr && !pages->IsMultiUser() &&
                         index->StandsAtHandedOut(sessionID, request.RecordID, sessionValue, cache);
  request.AtHandedOut = unchanged;
  // Bof and Eof requests need no start record. For the others, a start record that can no longer
  // be read leaves nothing to step from, and GetRecordNearKey takes the place of GetRecord.
  if (!request.Bof && !request.Eof && !unchanged) {
    // The start record's key values, fresh: another session may have
    // changed or deleted it since the cursor read it.
    if (!Records().ReadRecordByID(sessionID, request.RecordID, request.Buffer)) {
      index->GetRecordNearKey(sessionID, request, sessionValue, cache);
      return;
    }
  }
  index->GetRecord(sessionID, request, sessionValue, cache);
}

bool TZDBBaseIndexManager::RefreshTemporaryIndexes(int32_t sessionID) {
  // A rebuild works through this manager as the index's owner; a call that comes back here
  // meanwhile returns at once instead of starting a second rebuild. TZDBOnExit clears the flag
  // after an exception too.
  if (refreshing_) return false;
  const int32_t counter = GetChangeCounter();
  bool rebuilt = false;
  refreshing_ = true;
  TZDBOnExit done([&] { refreshing_ = false; });
  for (int32_t i = 0; i < indexDefs_.GetCount(); ++i) {
    TZDBIndexDef& def = *indexDefs_.GetDef(i);
    // With a counter of 9, a temporary index stamped 9 is skipped and one stamped 7 is rebuilt;
    // permanent indexes are passed over whatever their stamp.
    if (def.Temporary == 0 || def.BuildStamp == counter) continue;
    TZDBIndex* index = GetIndex(def.ObjectID);
    index->RebuildIndex(sessionID);
    // The rebuilt tree has a root of its own.
    def.RootPageNo = index->IndexDef.RootPageNo;
    // Stamped only after the rebuild has succeeded, so one that raises is tried again at the next
    // call.
    def.BuildStamp = counter;
    rebuilt = true;
  }
  return rebuilt;
}

void TZDBBaseIndexManager::RenameFieldInIndexes(std::string_view oldName,
                                                std::string_view newName) {
  // Both sides are upper-cased, so names match without regard to case; the new name is stored as
  // given.
  const std::string key = rtl::AnsiUpperCase(oldName);
  auto rename = [&](TZDBIndexDef& def) {
    for (auto& column : def.Columns) {
      if (rtl::AnsiUpperCase(column->FieldName) == key) column->FieldName = std::string(newName);
    }
  };
  for (int32_t i = 0; i < indexDefs_.GetCount(); ++i) rename(*indexDefs_.GetDef(i));
  // Open index objects keep their own copy of the definition.
  for (const auto& index : indexes_) rename(index->IndexDef);
}

}  // namespace zdb

namespace zdb {

std::unique_ptr<TZDBIndex> NewRecordIndex(TZDBIndexOwner* owner) {
  return std::make_unique<TZDBBTreeRecordIndex>(owner);
}

}  // namespace zdb
