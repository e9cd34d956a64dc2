// TZDBQueryContext: the query a script runs for, as the SQL statements see
// it: its database and session names, its settings, the connected sessions
// the statements open tables in, and the table services that belong to the
// dataset layer (copying a result into an INTO table).
//
// The query component of the dataset layer implements it over its
// database component; TZDBSessionQueryContext implements it over a
// connected local session, for the engine's own tools and tests (queries,
// data changes and transactions; the definition statements need the
// dataset layer's table component).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/foundation/ZDBRetryPolicy.h"
#include "engine/foundation/ZDBSecret.h"

namespace zdb {

class TZDBDefinitionTable;
class TZDBLocalSession;
class TZDBSpareTables;
class TZDBSQLTable;
struct TZDBStatementTableName;

// Another database file opened for a statement (OpenStatementTable); it
// disconnects when freed.
class TZDBExternalDatabase {
 public:
  virtual ~TZDBExternalDatabase() = default;
  virtual TZDBLocalSession& Session() = 0;
  virtual bool DisableTempFiles() const = 0;
};

// Where an INTO copy goes.
struct TZDBIntoTarget {
  std::string DatabaseName;
  std::string TableName;
  bool InMemory = false;
};

class TZDBQueryContext {
 public:
  virtual ~TZDBQueryContext() = default;

  virtual std::string DatabaseName() const = 0;
  virtual std::string SessionName() const = 0;
  // Tables named without MEMORY are still read from "MEMORY".
  virtual bool InMemory() const = 0;
  virtual bool MultiUser() const = 0;
  virtual bool DisableTempFiles() const = 0;
  // The database was opened read-only: every result is read-only.
  virtual bool ReadOnlyDatabase() const = 0;

  // The connected session of a database: the query's own (its name or
  // empty), "MEMORY" (inMemory or that name) or "TEMP"; another name raises
  // 10304.
  virtual TZDBLocalSession& SessionOf(std::string_view databaseName, bool inMemory) = 0;
  // Connects another database file under a fresh database name drawn by
  // the caller (databaseName), with the query's session and settings.
  virtual std::unique_ptr<TZDBExternalDatabase> OpenDatabase(std::string_view databaseName,
                                                             std::string_view fileName,
                                                             const TZDBSecret& password) = 0;
  // Replaces target by source's visible structure and copies every row of
  // source into it (the table import of the dataset layer). Raises on
  // failure; the caller turns the message into 10403.
  virtual void ImportTable(TZDBSQLTable& source, const TZDBIntoTarget& target) = 0;
  // How the read locks of a statement's base tables are tried: each
  // table's lock (2 tries, 20 ms), and the attempts over all tables (900,
  // 100 ms apart).
  virtual const TZDBRetryPolicy& TableLockRetry() const = 0;
  virtual const TZDBRetryPolicy& StatementLockRetry() const = 0;

  // ---- data change statements ----

  // The write lock of INSERT ... SELECT, UPDATE and DELETE outside a
  // transaction (1125 tries, 80 ms), and UPDATE's attempts (15, 100 ms
  // apart).
  virtual const TZDBRetryPolicy& DataChangeLockRetry() const = 0;
  virtual const TZDBRetryPolicy& UpdateAttemptRetry() const = 0;
  // A record operation of a data change statement failed with the
  // cursor's result code (and, for -8, its message): raises the error the
  // query's users expect of a failed edit.
  [[noreturn]] virtual void RaiseRecordResult(const TZDBSQLTable& table, int32_t code,
                                              const std::string& message);

  // ---- definition and transaction statements ----

  // The table component a definition statement works through (a table of
  // another file through a database component of its own, under a fresh
  // database name beginning with namePrefix).
  virtual std::unique_ptr<TZDBDefinitionTable> OpenDefinitionTable(
      const TZDBStatementTableName& name, std::string_view namePrefix) = 0;
  // The query's database: its errors pass on unchanged.
  virtual void BeginTransaction() = 0;
  virtual void CommitTransaction(bool flush) = 0;
  virtual void RollbackTransaction() = 0;

  // ---- result tables kept between statements ----
  // Where the result tables that statements let go of are kept for later
  // ones (nullptr: they are deleted). The processor installs its own while
  // it runs a script (TZDBSpareTablesScope).
  TZDBSpareTables* SpareTables() const { return spareTables_; }
  void SetSpareTables(TZDBSpareTables* spares) { spareTables_ = spares; }

 private:
  TZDBSpareTables* spareTables_ = nullptr;
};

// Installs spares as the query's spare tables for the scope's life and
// puts back what was there before.
class TZDBSpareTablesScope {
 public:
  TZDBSpareTablesScope(TZDBQueryContext& query, TZDBSpareTables& spares)
      : query_(query), before_(query.SpareTables()) {
    query_.SetSpareTables(&spares);
  }
  ~TZDBSpareTablesScope() { query_.SetSpareTables(before_); }
  TZDBSpareTablesScope(const TZDBSpareTablesScope&) = delete;
  TZDBSpareTablesScope& operator=(const TZDBSpareTablesScope&) = delete;

 private:
  TZDBQueryContext& query_;
  TZDBSpareTables* before_;
};

// Replaces tableName of session's database by a table of source's visible
// fields (under their visible names, without indexes) and copies every row
// of source into it.
void CopyResultTable(TZDBSQLTable& source, TZDBLocalSession& session, std::string_view tableName,
                     bool inMemory);

// A query over a connected local session: MEMORY and TEMP sessions are
// made on first use, other files connect through sessions of their own,
// and INTO copies through the storage cursors.
class TZDBSessionQueryContext : public TZDBQueryContext {
 public:
  // session: connected; it stays the caller's.
  explicit TZDBSessionQueryContext(TZDBLocalSession& session);
  ~TZDBSessionQueryContext() override;

  std::string DatabaseName() const override;
  std::string SessionName() const override { return sessionName_; }
  bool InMemory() const override { return inMemory_; }
  bool MultiUser() const override { return false; }
  bool DisableTempFiles() const override { return false; }
  bool ReadOnlyDatabase() const override;
  TZDBLocalSession& SessionOf(std::string_view databaseName, bool inMemory) override;
  std::unique_ptr<TZDBExternalDatabase> OpenDatabase(std::string_view databaseName,
                                                     std::string_view fileName,
                                                     const TZDBSecret& password) override;
  void ImportTable(TZDBSQLTable& source, const TZDBIntoTarget& target) override;
  const TZDBRetryPolicy& TableLockRetry() const override { return tableLock_; }
  const TZDBRetryPolicy& StatementLockRetry() const override { return statementLock_; }
  const TZDBRetryPolicy& DataChangeLockRetry() const override { return dataChangeLock_; }
  const TZDBRetryPolicy& UpdateAttemptRetry() const override { return updateAttempts_; }
  // ecSQLDefinitionUnavailable: tables are defined through the dataset
  // layer's query.
  std::unique_ptr<TZDBDefinitionTable> OpenDefinitionTable(const TZDBStatementTableName& name,
                                                           std::string_view namePrefix) override;
  // On the session: a start raises ecSessionNotConnected when it is not
  // connected and ecSessionAlreadyInTransaction inside a transaction; the
  // session's own errors otherwise.
  void BeginTransaction() override;
  void CommitTransaction(bool flush) override;
  void RollbackTransaction() override;

  void SetInMemory(bool value) { inMemory_ = value; }
  void SetSessionName(std::string value) { sessionName_ = std::move(value); }
  // Tests shorten the waits.
  TZDBRetryPolicy& MutableTableLockRetry() { return tableLock_; }
  TZDBRetryPolicy& MutableStatementLockRetry() { return statementLock_; }
  TZDBRetryPolicy& MutableDataChangeLockRetry() { return dataChangeLock_; }
  TZDBRetryPolicy& MutableUpdateAttemptRetry() { return updateAttempts_; }

 private:
  TZDBLocalSession& OwnSession(std::unique_ptr<TZDBLocalSession>& slot, std::string_view name);

  TZDBLocalSession& session_;
  std::unique_ptr<TZDBLocalSession> memory_;
  std::unique_ptr<TZDBLocalSession> temporary_;
  std::string sessionName_ = "Default";
  bool inMemory_ = false;
  TZDBRetryPolicy tableLock_{2, 20};
  TZDBRetryPolicy statementLock_{900, 100};
  TZDBRetryPolicy dataChangeLock_{1125, 80};
  TZDBRetryPolicy updateAttempts_{15, 100};
};

}  // namespace zdb
