// The index manager of a table: its index definitions, the index objects
// opened so far, the temporary indexes that cursors order by, and the
// fan-out of every record change to every index. Shared by all engines.
//
// Index objects are opened lazily (GetIndex) and live until dropped,
// cleared or the manager goes. A persistent index keeps its tree on the
// table's page manager, a temporary one on the page manager given at
// creation. A temporary index ("TEMPORARY_INDEX_{GUID}") belongs to the
// session that made it, is never stored, and remembers in BuildStamp the
// record manager's change counter at which it last matched the table: a
// table changed behind its back (another session's writes, a rollback)
// leaves it stale, and RefreshTemporaryIndexes rebuilds it.
//
// Threads: no lock of its own; the callers hold the table's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/btree/ZDBIndex.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace rtl {
class TStream;
}

namespace zdb {

class TZDBBaseRecordManager;
class TZDBTableData;

class TZDBBaseIndexManager : public TZDBIndexOwner {
 public:
  // Makes the index objects; tests put in a model of the tree.
  using TIndexFactory = std::function<std::unique_ptr<TZDBIndex>(TZDBIndexOwner*)>;

  TZDBBaseIndexManager(TZDBTableData* tableData, TZDBPageManager* temporaryPageManager);
  ~TZDBBaseIndexManager() override;

  // ---- what the indexes ask of their table ----

  const TZDBFieldDefs* GetFieldDefs() override;
  TZDBPageManager* GetIndexPageManager(const TZDBIndexDef& indexDef) override;
  int32_t GetRecordBufferSize() override;
  void ReadRecord(int32_t sessionID, TZDBRecordRequest& request) override;
  int32_t GetChangeCounter() override;
  void PrefetchRecord(const TZDBRecordID& recordID) override;

  // ---- definitions ----

  TZDBIndexDefs& IndexDefs() { return indexDefs_; }
  const TZDBIndexDefs& IndexDefs() const { return indexDefs_; }
  void LoadIndexDefs(rtl::TStream& stream) { indexDefs_.LoadFromStream(stream); }
  // Temporary indexes are left out.
  void SaveIndexDefs(rtl::TStream& stream) const { indexDefs_.SaveToStream(stream); }
  void SetIndexDefs(const TZDBIndexDefs& indexDefs) { indexDefs_.Assign(indexDefs); }
  // The stored definitions read again (after a rollback gave the stored
  // ones back): the temporary indexes stay, definitions and trees, and the
  // other index objects are closed, to open again from the definitions read.
  void ReloadIndexDefs(rtl::TStream& stream);
  // The object id of an index over the fields (temporary indexes count for
  // their owner session only), or -1.
  int32_t FindIndexOnFields(const std::vector<std::string>& fieldNames,
                            const std::vector<std::string>& ascDescList,
                            const std::vector<std::string>& caseOptions,
                            const TZDBFieldDefs* fieldDefs, int32_t sessionID) const;
  bool IndexExistsOnFields(const std::vector<std::string>& fieldNames,
                           const std::vector<std::string>& ascDescList,
                           const std::vector<std::string>& caseOptions,
                           const TZDBFieldDefs* fieldDefs, int32_t sessionID) const {
    return FindIndexOnFields(fieldNames, ascDescList, caseOptions, fieldDefs, sessionID) != -1;
  }

  // ---- index objects ----

  // The open index of that id, opened on first use (20018 when there is no
  // such definition).
  TZDBIndex* GetIndex(int32_t indexID);
  // Closes the index object, if open.
  void FreeIndex(int32_t indexID);
  // def gets a new object id, a copy joins the definitions and the tree is
  // built over the existing records (for the session). Answers the new id.
  int32_t AddIndex(int32_t sessionID, TZDBIndexDef& def);
  // Builds the tree of def and records its root in the stored definition;
  // when that fails the definition is dropped and the error passes on.
  void CreateIndexObject(int32_t sessionID, TZDBIndexDef& def, TZDBIndexBuild build);
  void CreateAllIndexes(int32_t sessionID, TZDBIndexBuild build);
  // A new temporary index of the session over the fields.
  int32_t CreateTemporaryIndex(int32_t sessionID, const std::vector<std::string>& fieldNames,
                               const std::vector<std::string>& ascDescList,
                               const std::vector<std::string>& caseOptions);
  // An index over the fields (named as in fieldDefs), a new temporary one
  // of the session (created True) when none fits.
  int32_t FindOrCreateTemporaryIndex(int32_t sessionID, const TZDBFieldDefs& fieldDefs,
                                     const std::vector<std::string>& fieldNames,
                                     const std::vector<std::string>& ascDescList,
                                     const std::vector<std::string>& caseOptions, bool& created);
  // Frees the tree, closes the object and deletes the definition.
  void DropIndex(int32_t sessionID, int32_t indexID);
  // Empties the tree and closes the object.
  void ClearIndex(int32_t sessionID, int32_t indexID);
  void ClearAllIndexes(int32_t sessionID);

  // ---- record changes, fanned out to every index ----

  void InsertKeys(const TZDBCursorRecord& record);
  // Before the record is written the keys of record.OldRecordBuffer go,
  // after it those of record.RecordBuffer come. Answers the IndexBit of
  // every index whose key changed.
  uint64_t UpdateKeys(const TZDBCursorRecord& record, bool beforeUpdate);
  // Reads the record into buffer again first; a record gone already
  // changes nothing.
  void DeleteKeys(int32_t sessionID, const TZDBRecordID& recordID, uint8_t* buffer);

  // A step in the order of the request's index. A start record that has
  // vanished is placed by its key values, so that the step lands next to
  // where it stood.
  void GetRecordByIndex(int32_t sessionID, TZDBRecordRequest& request, int32_t sessionValue,
                        TZDBIndexPositionCache& cache);
  // Rebuilds (for the session) every temporary index whose BuildStamp
  // differs from the change counter; True when any was.
  bool RefreshTemporaryIndexes(int32_t sessionID);
  void RenameFieldInIndexes(std::string_view oldName, std::string_view newName);

  void SetIndexFactory(TIndexFactory factory) { factory_ = std::move(factory); }

 private:
  std::unique_ptr<TZDBIndex> NewIndex();
  TZDBIndexDef& DefOf(int32_t indexID, int32_t code, const char* message);
  // The table's records; 10015 while the table has none.
  TZDBBaseRecordManager& Records() const;

  TZDBTableData* tableData_;
  TZDBPageManager* temporaryPageManager_;
  TZDBIndexDefs indexDefs_;
  std::vector<std::unique_ptr<TZDBIndex>> indexes_;
  // Set while temporary indexes are rebuilt.
  bool refreshing_ = false;
  TIndexFactory factory_;
};

// The engine's record index (the B-tree); the index manager's default
// factory.
std::unique_ptr<TZDBIndex> NewRecordIndex(TZDBIndexOwner* owner);

}  // namespace zdb
