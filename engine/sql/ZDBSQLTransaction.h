// The transaction statements: START TRANSACTION, COMMIT [WORK] [FLUSH] and
// ROLLBACK, on the database of the query that runs the script (its
// errors pass on unchanged). Inside a transaction the data change
// statements rely on it instead of locking and batching on their own, and
// the table component refuses structure changes.
#pragma once

#include "engine/sql/ZDBSQLProcessor.h"

namespace zdb {

class TZDBSQLStartTransaction : public TZDBSQLCommand {
 public:
  using TZDBSQLCommand::TZDBSQLCommand;
  void Parse() override;
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;
};

class TZDBSQLCommit : public TZDBSQLCommand {
 public:
  using TZDBSQLCommand::TZDBSQLCommand;
  void Parse() override;
  // With Flush the database's file buffers are flushed too.
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;

  bool Flush = false;
};

class TZDBSQLRollback : public TZDBSQLCommand {
 public:
  using TZDBSQLCommand::TZDBSQLCommand;
  void Parse() override;
  void Execute(bool open, bool requestLive, bool& readOnly, TZDBExprOperator* outer,
               TZDBExprFieldSource* outerCursor) override;
};

}  // namespace zdb
