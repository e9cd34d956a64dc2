// TZDBBaseSession: one connection of a database component to one database,
// as the storage engine sees it. The local session (the one implementation)
// connects it to a database data, runs its transactions and keeps the
// sequence values it drew.
//
// Session ids: -2 is the engine's own session (catalogue and map work,
// committed at once), -1 no session (not connected), 0 up to
// MaxConnections - 1 the connection slots of a multi-user database (a
// single-user database gives every session 0).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBTransactionGuard.h"

namespace zdb {

// A named object a session remembers something of.
class TZDBSessionNamedObject {
 public:
  explicit TZDBSessionNamedObject(int32_t objectID) : ObjectID(objectID) {}
  TZDBSessionNamedObject(const TZDBSessionNamedObject&) = delete;
  TZDBSessionNamedObject& operator=(const TZDBSessionNamedObject&) = delete;
  virtual ~TZDBSessionNamedObject() = default;

  int32_t ObjectID;
  // At most 255 characters; empty when made.
  std::string Name;
};

// The last autoincrement value a session drew or supplied for one field
// (ObjectID is the field definition's object id).
class TZDBSessionNamedObjectSequenceValue : public TZDBSessionNamedObject {
 public:
  TZDBSessionNamedObjectSequenceValue(int32_t objectID, int64_t lastValue)
      : TZDBSessionNamedObject(objectID), LastValue(lastValue) {}

  int64_t LastValue;
};

class TZDBBaseSession {
 public:
  TZDBBaseSession() = default;
  TZDBBaseSession(const TZDBBaseSession&) = delete;
  TZDBBaseSession& operator=(const TZDBBaseSession&) = delete;
  virtual ~TZDBBaseSession() = default;

  // A database is attached.
  virtual bool IsConnected() = 0;
  // Connects to or disconnects from the database.
  virtual void SetConnected(bool value) = 0;
  // The open disk database's repair flag (False for other databases).
  virtual bool GetRepairMode() = 0;
  virtual void SetRepairMode(bool value) = 0;
  // Creates the database file.
  virtual void CreateDatabase() = 0;
  virtual void EmptyHook() = 0;
  virtual void EmptyTextHook(std::string_view text) = 0;
  // Appends the database's table names.
  virtual void GetTableNames(std::vector<std::string>& names) = 0;
  virtual bool TableExists(std::string_view tableName) = 0;

  // Stores value (the session owns it from now on), replacing a stored one
  // of the same object id, or of the same name when value's id is -1.
  virtual void AddSequenceValue(std::unique_ptr<TZDBSessionNamedObjectSequenceValue> value);
  // The first stored value whose name equals name after upper-casing both
  // by the 1252 rules; nullptr when none.
  virtual TZDBSessionNamedObjectSequenceValue* FindSequenceValueByName(std::string_view name);
  virtual TZDBSessionNamedObjectSequenceValue* FindSequenceValueByID(int32_t objectID);
  // Frees the value of that id, if any.
  virtual void RemoveSequenceValue(int32_t objectID);

  // InTransaction := True.
  virtual void StartTransaction() = 0;
  // Writes the session's changes; flush also syncs the file.
  virtual void Commit(bool flush) = 0;
  // Drops the session's changes.
  virtual void Rollback() = 0;
  virtual void FlushBuffers() = 0;

  // AddSequenceValue of (objectID, lastValue) for the autoincrement paths:
  // a stored value of that id is updated in place, so that drawing a value
  // per inserted record allocates nothing once the field has one.
  void StoreSequenceValue(int32_t objectID, int64_t lastValue);
  int32_t SequenceValueCount() const { return static_cast<int32_t>(sequenceValues_.size()); }

  // The connection's state, which only the engine changes.
  // SessionID: the connection slot in the database; -1 until connected.
  int32_t SessionID() const { return sessionID_; }
  bool InTransaction() const { return inTransaction_; }
  // Set by the first connect when the file was left inconsistent.
  bool NeedsRepair() const { return needsRepair_; }

  // Settings, given by the database component before it connects.
  // "MEMORY", "TEMP" or the name of a disk database.
  std::string DatabaseName;
  // Path of the database file (disk databases).
  std::string DatabaseFileName;
  // Asked for; after connecting to a disk database, the database's own.
  bool ReadOnly = false;
  bool Exclusive = false;
  // Connection slots asked for when the file is opened; after connecting to
  // a disk database, the file's own.
  int32_t MaxConnections = 500;
  // Table and record locks are taken: other processes share the file.
  // After connecting to a disk database, the mode the file was opened in.
  bool MultiUser = false;
  // Set only in multi-user mode; sessions share an open database only under
  // the same file and session name.
  std::string SessionName;

 protected:
  // For the implementations of StartTransaction, Commit and Rollback.
  void SetInTransaction(bool value) { inTransaction_ = value; }
  // Set by the database data the session connects to (or by an
  // implementation that stands in for one).
  void SetSessionID(int32_t value) { sessionID_ = value; }

 private:
  // Connecting gives the session its id and the repair flag.
  friend class TZDBDatabaseData;

  int32_t sessionID_ = -1;
  bool inTransaction_ = false;
  bool needsRepair_ = false;
  // Few values per session (one per autoincrement field used), so a list
  // searched in order serves.
  std::vector<std::unique_ptr<TZDBSessionNamedObjectSequenceValue>> sequenceValues_;
};

// A transaction of a session that rolls back unless committed:
//
//   TZDBSessionTransaction transaction(session);
//   ... cursor writes ...
//   transaction.Commit();
//
// (ZDBTransactionGuard.h). A session already in a transaction raises 30513.
using TZDBSessionTransaction = TZDBTransactionGuard<TZDBBaseSession>;

}  // namespace zdb
