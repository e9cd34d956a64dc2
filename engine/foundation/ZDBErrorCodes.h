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

  // ---- field and index definitions of the dataset layer (ZDBAdvDefs,
  // ZDBDefConverters) ----
  // Deleting a field the list does not have.
  ecAdvFieldNotFound = 30349,
  // A NOT NULL / CHECK constraint whose field is not among the physical
  // fields.
  ecAdvNotNullFieldMissing = 30032,
  ecAdvCheckFieldMissing = 30031,
  // A constraint of a kind the lists cannot carry.
  ecAdvConstraintKindUnknown = 30039,
  // An index definition without a name, without fields, or naming a field
  // the table lacks.
  ecAdvIndexNameEmpty = 20048,
  ecAdvIndexNoFields = 20049,
  ecAdvIndexFieldMissing = 20050,

  // ---- the dataset (ZDBDataSet) ----
  // No cursor could be made on open.
  ecDataSetNoCursor = 20001,
  // The current index is not among the table's.
  ecDataSetIndexNotFound = 10325,
  // A field written outside the states that allow it.
  ecDataSetNotEditing = 10007,
  // A field written in key entry that is not a column of the current index.
  ecDataSetNotIndexField = 20019,
  // A fetch that failed where the caller asked for a check.
  ecDataSetCannotRetrieve = 10026,
  // Post refused: closed, not editing, read-only.
  ecDataSetPostClosed = 10029,
  ecDataSetPostNotEditing = 10030,
  ecDataSetPostReadOnly = 10032,
  // Delete refused: closed, read-only.
  ecDataSetDeleteClosed = 10068,
  ecDataSetDeleteReadOnly = 10069,
  // A whole record added while closed, not inserting, read-only.
  ecDataSetAddClosed = 10075,
  ecDataSetAddNotInserting = 10076,
  ecDataSetAddReadOnly = 10077,
  // Locate on a closed dataset.
  ecDataSetLocateClosed = 10271,
  // A BLOB stream for writing on a read-only dataset (the stream, the
  // dataset) or outside edit and insert.
  ecBlobStreamReadOnly = 10106,
  ecDataSetBlobReadOnly = 10107,
  ecDataSetBlobNotEditing = 10111,
  // Guards: a step of the dataset that found no cursor or no buffer
  // ("Nil pointer occured"), one code per step.
  ecGuardZeroCalcBuffer = 10039,
  ecGuardZeroCalcCursor = 10040,
  ecGuardReleaseBlob = 10108,
  ecGuardCountRecords = 10056,
  ecGuardRecordNumber = 10043,
  ecGuardMoveToRecordNumber = 10042,
  ecGuardNewBuffer = 10052,
  ecGuardDisposeBuffer = 10053,
  ecGuardReadBookmarkBuffer = 10034,
  ecGuardReadBookmarkData = 10035,
  ecGuardReadBookmarkCursor = 10036,
  ecGuardReadFlagBuffer = 10059,
  ecGuardReadFlagCursor = 10060,
  ecGuardBufferSize = 10055,
  ecGuardPostCursor = 10048,
  ecGuardDeleteCursor = 10070,
  ecGuardDeleteBuffer = 10071,
  ecGuardAddCursor = 10078,
  ecGuardMoveToFirst = 10044,
  ecGuardMoveToLast = 10045,
  ecGuardBookmarkCursor = 10037,
  ecGuardBookmarkData = 10038,
  ecGuardClearBuffer = 10054,
  ecGuardBufferRecordCursor = 10046,
  ecGuardBufferRecordBuffer = 10047,
  ecGuardWriteFlag = 10057,
  ecGuardWriteBookmarkBuffer = 10058,
  ecGuardWriteBookmarkCursor = 10061,
  ecGuardCompareBookmarks = 10063,
  ecGuardFetch = 10041,
  ecGuardCancel = 10066,
  ecGuardEditCursor = 10065,
  ecGuardEditBuffer = 10067,
  ecGuardFilterText = 10266,
  ecGuardFiltered = 10267,
  ecGuardFindFiltered = 10268,
  ecGuardFilterHandler = 10275,
  ecGuardGetFieldVariant = 10315,
  ecGuardSetFieldVariant = 10316,
  ecGuardCopyFieldSource = 10500,
  ecGuardCopyFieldDest = 10503,
  ecGuardCopyFieldDestCursor = 10504,
  ecGuardSetCondition = 10300,
  ecGuardSetProjection = 10320,
  ecGuardHasCurrentIndex = 10381,
  ecGuardHasSortFields = 10326,

  // ---- the table (ZDBTable) ----
  ecGuardOpenKeyBuffer = 10286,
  ecGuardResetRange = 10287,
  ecGuardCloseKeyBuffer = 10288,
  ecGuardFillKeyBuffer = 10289,
  ecGuardLocateKey = 10290,
  ecGuardLocateNearestKey = 10291,
  ecGuardSetRange = 10296,
  ecGuardMasterKeys = 10299,
  // The orderings of the SQL engine on a table without cursor.
  ecGuardSortOrder = 10319,
  ecGuardEnsureIndex = 10311,
  ecGuardHasIndexForFields = 10514,

  // ---- table maintenance (ZDBTableMaintenance) ----
  // The operation refused inside a transaction.
  ecCreateTableInTransaction = 20182,
  ecDeleteTableInTransaction = 20183,
  ecRenameTableInTransaction = 20181,
  ecRenameFieldInTransaction = 20179,
  ecAddIndexInTransaction = 20175,
  ecDeleteIndexInTransaction = 20177,
  // A field definition without a name, a sized type without a size, a
  // BLOB compression level outside 1..9.
  ecCreateFieldNameMissing = 30499,
  ecCreateFieldBadSize = 30453,
  ecCreateBlobCompressionMode = 20257,
  // A table name the catalogue cannot hold.
  ecTableNameTooLong = 30517,
  // ---- table copy, import and restructure (ZDBTableCopy) ----
  // A field definition of the source without a field object.
  ecCopyFieldUnhandled = 10499,
  // A table copy onto the table itself.
  ecCopyOntoItself = 30447,
  // A copy of a table whose field definitions lack field objects.
  ecCopyNoFieldObject = 20297,
  // The destination exists (in a file, in "MEMORY"), or cannot be made.
  ecCopyTableExists = 30448,
  ecCopyMemoryTableExists = 10515,
  ecCopyCreateFailed = 30450,
  // A restructure inside a transaction.
  ecRestructureInTransaction = 20180,
  // AddIndex without a name or fields, and when the exclusive lock is not had.
  ecAddIndexNameEmpty = 20046,
  ecAddIndexNoFields = 20047,
  ecAddIndexTableInUse = 20228,

  // ---- the SQL statements and relational operators (engine/sql) ----
  // A result table refused a row.
  ecSQLResultRowRefused = 30530,
  // A distinct set operation over a column whose values cannot be
  // compared (BLOB, GUID, BYTES).
  ecSQLSetColumnNotComparable = 30531,
  // A retry loop of OpenStatementTable found no free database name.
  ecSQLNoFreeDatabaseName = 30533,
  // A definition statement run where no table component can carry it out
  // (a query over a bare local session).
  ecSQLDefinitionUnavailable = 30540,
  // DELETE over a join, a derived table or a grouped query, whose result
  // rows are no rows of one table.
  ecSQLDeleteNotOneTable = 30541,
  // INSERT or UPDATE names a column the table does not have.
  ecSQLColumnNotFound = 30542,
  // UPDATE qualifies a column with a name other than the table's.
  ecSQLUpdateQualifier = 30543,
};

}  // namespace zdb
