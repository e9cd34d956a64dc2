#include "engine/sql/ZDBSQLTransaction.h"

#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBQueryContext.h"

namespace zdb {

void TZDBSQLStartTransaction::Parse() {
  if (!CurrentToken()) throw EZDBException(30457, "Blank SQL command");
  if (!IsKw(kwStart)) RaiseExpected(30458, "START");
  NextToken();
  if (AtEnd())
    throw EZDBException::CreateFmt(30459,
                                   "Unexpected end of SQL command found at line %d, column %d",
                                   token_.Line, token_.Column);
  if (!IsKw(kwTransaction)) RaiseExpected(30460, "TRANSACTION");
}

void TZDBSQLStartTransaction::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  query_.BeginTransaction();
}

void TZDBSQLCommit::Parse() {
  if (!CurrentToken()) throw EZDBException(30461, "Blank SQL command");
  if (!IsKw(kwCommit)) RaiseExpected(30462, "COMMIT");
  // COMMIT WORK FLUSH and COMMIT FLUSH both flush.
  for (NextToken(); !AtEnd(); NextToken())
    if (IsKw(kwFlush)) Flush = true;
}

void TZDBSQLCommit::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  query_.CommitTransaction(Flush);
}

void TZDBSQLRollback::Parse() {
  if (!CurrentToken()) throw EZDBException(30463, "Blank SQL command");
  if (!IsKw(kwRollback)) RaiseExpected(30464, "ROLLBACK");
}

void TZDBSQLRollback::Execute(bool, bool, bool&, TZDBExprOperator*, TZDBExprFieldSource*) {
  RowsAffected = 0;
  query_.RollbackTransaction();
}

}  // namespace zdb
