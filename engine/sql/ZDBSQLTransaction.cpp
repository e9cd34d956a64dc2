/*
 * Checks the words of each transaction statement in order and leaves the work itself to the query
 * context. Parse comes before Execute: for COMMIT it sets the Flush flag that Execute passes on.
 * None of the statements changes rows itself, so each reports zero rows affected.
 */
#include "engine/sql/ZDBSQLTransaction.h"

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBQueryContext.h"

namespace zdb {

void TZDBSQLStartTransaction::Parse() {
  if (!CurrentToken()) throw EZDBException(ecStartTransactionBlank, "Blank SQL command");
  if (!IsKw(kwStart)) RaiseExpected(ecStartTransactionStart, "START");
  NextToken();
  // Tested before the word itself, so a statement that stops after START gets its own error code.
  if (AtEnd()) RaiseEnd(ecStartTransactionEnd);
  if (!IsKw(kwTransaction)) RaiseExpected(ecStartTransactionWord, "TRANSACTION");
  NextToken();
  RefuseLeftOver();
}

void TZDBSQLStartTransaction::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  query_.BeginTransaction();
}

void TZDBSQLCommit::Parse() {
  if (!CurrentToken()) throw EZDBException(ecCommitBlank, "Blank SQL command");
  if (!IsKw(kwCommit)) RaiseExpected(ecCommitWord, "COMMIT");
  // COMMIT [WORK] [FLUSH]: COMMIT WORK FLUSH and COMMIT FLUSH both flush.
  NextToken();
  if (IsKw(kwWork)) NextToken();
  // The optional words have a fixed order: in COMMIT FLUSH WORK, WORK is still unread when
  // RefuseLeftOver is called.
  if (IsKw(kwFlush)) {
    Flush = true;
    NextToken();
  }
  RefuseLeftOver();
}

void TZDBSQLCommit::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  query_.CommitTransaction(Flush);
}

void TZDBSQLRollback::Parse() {
  if (!CurrentToken()) throw EZDBException(ecRollbackBlank, "Blank SQL command");
  if (!IsKw(kwRollback)) RaiseExpected(ecRollbackWord, "ROLLBACK");
  // ROLLBACK [WORK].
  NextToken();
  if (IsKw(kwWork)) NextToken();
  RefuseLeftOver();
}

void TZDBSQLRollback::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  query_.RollbackTransaction();
}

}  // namespace zdb
