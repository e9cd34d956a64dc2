// The engine's native error codes by name.
//
// A native error code identifies the place that raised an EZDBException,
// and nothing more: a code belongs to one raise site or to a few sites of
// one routine. The codes come in three series, 10000 to 10515, 20001 to
// 20298 and 30001 to 30506; sites added beyond those continue the third
// series from 30510. The message text goes with the code at its raise site
// (ZDBException.h). Callers and users see only the numbers: a code never
// changes once given.
//
// Raise sites name their code here, grouped by the part of the engine that
// raises it, with a name that says what failed there (ec + component +
// failure). Older raise sites still give the bare number; a site that is
// changed takes a name, and every new site has one.
#pragma once

#include <cstdint>

namespace zdb {

enum TZDBErrorCode : int32_t {
  // ---- the local session (ZDBLocalSession) ----
  // Commit or Rollback outside a transaction.
  ecSessionNotInTransaction = 20229,
  // A transaction guard on a session already in a transaction.
  ecSessionAlreadyInTransaction = 30513,
  // An operation that needs the session connected.
  ecSessionNotConnected = 30399,
  // The table names of a file that no session has open.
  ecSessionNoOpenDatabase = 20129,
  // CreateDatabase of a database open in the process.
  ecSessionDatabaseOpen = 20092,
  // A connection to a file already open under another password.
  ecSessionWrongPassword = 20298,

  // ---- the local cursor's table operations (ZDBLocalCursor) ----
  // CreateTable: the database gave no table data.
  ecCursorCreateNoTableData = 20151,
  // OpenTable of an unknown "MEMORY" or "TEMP" table without AutoCreate.
  ecCursorOpenUnknownTable = 10028,

  // ---- the table data (ZDBTableData) ----
  // A BLOB value asked of a table whose engine has no BLOB store yet.
  ecTableNoBlobStore = 30516,

  // ---- the disk table data (ZDBDiskTableData) ----
  // A cursor, or one of the table's own files, that an operation needs is
  // missing.
  ecDiskTableMissingObject = 20176,
  // CreateTable with a name over 255 characters.
  ecDiskTableCreateNameTooLong = 30510,

  // ---- commits (ZDBPageManager, ZDBDiskPageManager) ----
  // The ordering point before a commit's links could not be made durable.
  ecCommitSyncBeforeLinks = 30514,
  // The ordering point before a commit frees pages its links let go.
  ecCommitSyncBeforeFrees = 30515,

  // ---- records and fields (ZDBDiskRecordManager, ZDBFieldManager) ----
  // Not even one record of the layout fits a page.
  ecRecordTooLargeForPage = 20174,
  // A BLOB field of block size 0.
  ecFieldBlobBlockSizeZero = 10421,

  // ---- the disk page manager (ZDBDiskPageManager) ----
  // The password does not decipher the file's check block.
  ecPageManagerIncorrectPassword = 30445,

  // ---- the dataset components (ZDBSessions, ZDBDatabase) ----
  // No session has the name a component gives.
  ecDatasetInvalidSessionName = 20002,
  // The repair of a file while it was being connected failed.
  ecDatabaseRepairFailed = 20238,
};

}  // namespace zdb
