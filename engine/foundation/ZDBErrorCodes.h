// The engine's native error codes by name.
//
// A native error code tells where an EZDBException came from. Most codes
// belong to one raise site; many are shared by the sites that fail the same
// way (a guard that several operations of a class call, a parser message
// that several statements raise, the records not found on reading), and
// those have one name. A few numbers were given to places that fail in
// different ways; each such place has a name of its own, declared with a
// comment that says which number it shares. The codes come in three
// series, 10000 to 10515, 20001 to 20298 and 30001 to 30506, beside two
// four-digit codes of the SQL parser (2011, 2156); codes added beyond those
// continue the third series from 30510. The message text goes with the code
// at its raise site (ZDBException.h). Callers and users see only the
// numbers: a code never changes once given.
//
// The names are grouped by the part of the engine that raises them and say
// what failed there (ec + component + failure). Every raise site of the
// engine gives its code by name, also where a code travels as an argument
// (the read code of a stored element, a parser's table of codes), and every
// new site takes a new name here.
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
  // The ordering point before a commit's deferred pages (ZDBPageManager.h:
  // what stored records no longer name) are written or freed.
  ecCommitSyncBeforeDeferred = 30518,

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

  // ---- the SQL lexer (ZDBLexer) ----
  ecLexerMissingCloseParen = 30059,
  ecLexerUnexpectedCloseParen = 30060,
  ecLexerUnterminatedString = 30061,
  ecLexerInvalidNumber = 30062,
  ecLexerParameterNotFound = 30358,
  // A NUL byte in a command's text: no text value holds one, and a string
  // literal cut there would store less than was written.
  ecLexerNulCharacter = 30545,
  // A text parameter's value holds a NUL byte.
  ecSQLParamNulCharacter = 30546,
  // A command nested deeper than the parser's limit (parentheses, CASE,
  // the operands of a chain that nests).
  ecSQLNestingTooDeep = 30544,

  // ---- the expression parser (ZDBExprParser) ----
  // Texts that end too early: a condition, a value, a row subquery.
  ecExprConditionEnd = 30118,
  // An operator (a comparison, +, -, *, /, ||) the command ends after.
  ecExprEndAfterOperator = 30063,
  ecExprValueEnd = 30136,
  ecExprRowSubqueryEnd = 30497,
  ecExprConditionBlank = 30119,
  // A condition expected: the whole text, an OR term, an AND term.
  ecExprConditionExpected = 30066,
  ecExprOrTermExpected = 30070,
  ecExprAndTermExpected = 30069,
  ecExprTruthValueExpected = 30067,
  ecExprLikeEscapeLength = 20294,
  // A subquery or LASTAUTOINC outside a statement.
  ecExprSubqueryOutsideStatement = 30065,
  ecExprLastAutoIncOutsideStatement = 30068,
  ecExprSubqueryCloseParen = 30492,
  // DATE, TIME and TIMESTAMP literals: not a quoted text, a bad value.
  ecExprDateLiteralNotText = 20283,
  ecExprDateLiteralBad = 20284,
  ecExprTimeLiteralNotText = 20285,
  ecExprTimeLiteralBad = 20286,
  ecExprTimestampLiteralNotText = 20287,
  ecExprTimestampLiteralBad = 20288,
  // Function calls: the parentheses, the arguments and separators of each.
  ecExprCountStarClose = 30073,
  ecExprAggregateOpen = 30074,
  ecExprAggregateArgument = 30102,
  ecExprAggregateClose = 30075,
  ecExprPowerOpen = 20264,
  ecExprPowerBase = 20265,
  ecExprPowerComma = 20267,
  ecExprPowerExponent = 20268,
  ecExprPowerClose = 20266,
  ecExprRoundOpen = 30502,
  ecExprRoundValue = 30503,
  ecExprRoundDigits = 30504,
  ecExprRoundMode = 30505,
  ecExprRoundClose = 30506,
  ecExprMathOpen = 20261,
  ecExprMathArgument = 20262,
  ecExprMathClose = 20263,
  ecExprStringFunctionOpen = 30090,
  ecExprStringFunctionArgument = 30092,
  ecExprStringFunctionClose = 30091,
  ecExprSubstringOpen = 30098,
  ecExprSubstringText = 30099,
  ecExprSubstringFrom = 30100,
  ecExprSubstringBound = 30101,
  ecExprSubstringClose = 30104,
  ecExprSubstringFor = 30103,
  ecExprToStringOpen = 30093,
  ecExprToStringValue = 30094,
  ecExprToStringComma = 30095,
  ecExprToStringFormat = 30096,
  ecExprToStringClose = 30097,
  ecExprPosOpen = 30078,
  ecExprPosPart = 30079,
  ecExprPosIn = 30080,
  ecExprPosText = 30081,
  ecExprPosClose = 30082,
  ecExprLengthOpen = 30083,
  ecExprLengthArgument = 30085,
  ecExprLengthClose = 30084,
  ecExprToDateOpen = 30105,
  ecExprToDateText = 30107,
  ecExprToDateComma = 30108,
  ecExprToDateFormat = 30109,
  ecExprToDateClose = 30106,
  ecExprCoalesceOpen = 20275,
  ecExprCoalesceArgument = 30071,
  ecExprCoalesceEmpty = 20276,
  // CASE: the input of a simple CASE; WHEN, its value, THEN, the result,
  // ELSE and END of a simple and of a searched CASE (a simple CASE reports a
  // missing WHEN value and a missing result under one code).
  ecExprCaseInput = 30467,
  ecExprSimpleCaseWhen = 30468,
  ecExprSimpleCaseValue = 30469,
  ecExprSimpleCaseThen = 30470,
  ecExprSimpleCaseElse = 30471,
  ecExprSimpleCaseEnd = 30472,
  ecExprSearchedCaseWhen = 30473,
  ecExprSearchedCaseCondition = 30474,
  ecExprSearchedCaseThen = 30475,
  ecExprSearchedCaseResult = 30476,
  ecExprSearchedCaseElse = 30477,
  ecExprSearchedCaseEnd = 30478,
  ecExprMimeToBinOpen = 30479,
  ecExprMimeToBinText = 30480,
  ecExprMimeToBinClose = 30481,
  ecExprCastType = 30077,
  ecExprCastLength = 30465,
  ecExprCastClose = 30076,
  ecExprExtractOpen = 20277,
  ecExprExtractPartMissing = 20278,
  ecExprExtractPartUnknown = 20279,
  ecExprExtractFrom = 20280,
  ecExprExtractOperand = 20281,
  ecExprExtractClose = 20282,
  ecExprLastAutoIncOpen = 30086,
  ecExprLastAutoIncComma = 30334,
  ecExprLastAutoIncClose = 30089,

  // ---- expression nodes and their evaluation (ZDBExpr*, ZDBExpression) ----
  // An operator that a node does not evaluate, per kind of node.
  ecExprAggregateOperator = 30134,
  ecExprArithmeticOperator = 30121,
  ecExprDateOperator = 30130,
  ecExprDateTypeOperator = 30287,
  ecExprComparisonOperator = 30117,
  ecExprPredicateOperator = 30116,
  ecExprStringOperator = 30131,
  ecExprSystemOperator = 30338,
  ecExprSumNotNumeric = 30132,
  ecExprAvgNotNumeric = 30133,
  ecExprIntegerRange = 30088,
  ecExprRandArgument = 30087,
  ecExprRoundingMode = 30072,
  ecExprCastUnsupportedType = 30466,
  ecExprLikeNotString = 30120,
  // A node whose type cannot be told (an operation, a field).
  ecExprTypeUnknown = 30283,
  ecExprFieldTypeUnknown = 30284,
  // A field node with no source, or a field its source lacks (qualified,
  // unqualified, a system field).
  ecExprNoFieldSource = 30196,
  ecExprQualifiedFieldNotFound = 30197,
  ecExprFieldNotFound = 30115,
  ecExprSystemFieldNotFound = 30337,
  ecExprNoCursor = 30202,
  ecExprEmpty = 30110,
  ecExprKeyValueCount = 30112,
  ecExprNotFieldReference = 30198,
  // A field name that two tables of a join both have (left, right).
  ecExprAmbiguousFieldLeft = 10404,
  ecExprAmbiguousFieldRight = 10405,
  // Index scans built from a condition: no field or constant, a field not
  // bound to the cursor, an index without columns (a range, a key).
  ecScanRangeOperandMissing = 20055,
  ecScanRangeFieldUnbound = 20054,
  ecScanRangeIndexEmpty = 20057,
  ecScanKeyFieldUnbound = 20254,
  ecScanKeyIndexEmpty = 20255,

  // ---- the SQL statements' shared parsing (ZDBSQLProcessor) ----
  ecSQLBlankText = 30145,
  ecSQLBlankCommand = 30146,
  ecSQLStatementExpected = 30154,
  ecSQLStatementUnknown = 30153,
  // The object keyword after CREATE, DROP and ALTER: another word, the end.
  ecSQLCreateObjectExpected = 30147,
  ecSQLCreateObjectEnd = 30148,
  ecSQLDropObjectExpected = 30149,
  ecSQLDropObjectEnd = 30150,
  ecSQLAlterObjectExpected = 30151,
  ecSQLAlterObjectEnd = 30152,
  ecSQLRenameEnd = 30353,
  ecSQLTokenEnd = 30161,
  ecSQLEndExpected = 20260,
  ecSQLUnexpectedToken = 30246,
  // Field lists: a name expected, a name after a comma; a list of field
  // references and what follows its comma.
  ecSQLFieldNameExpected = 10408,
  ecSQLFieldNameAfterComma = 10406,
  ecSQLFieldReferenceExpected = 10409,
  ecSQLFieldReferenceAfterComma = 10410,
  ecSQLTableNameExpected = 30230,
  ecSQLMemoryTableNameExpected = 30231,
  ecSQLTablePassword = 30238,
  ecSQLAliasExpected = 30177,
  ecSQLExpressionExpected = 30160,

  // ---- SELECT and UNION (ZDBSQLSelect) ----
  ecSelectBlank = 30155,
  ecSelectExpected = 30156,
  ecSelectTopCount = 30158,
  ecSelectTopFirst = 30159,
  ecSelectFieldAlias = 30162,
  ecSelectIntoTableName = 30165,
  ecSelectIntoDatabaseTableName = 30166,
  ecSelectFromExpected = 30184,
  ecSelectGroupByExpected = 30185,
  ecSelectOrderByExpected = 30188,
  ecSelectOrderByField = 30187,
  ecSelectOrderByNextField = 30189,
  ecSelectOrderByQualifiedField = 30186,
  ecSelectOrderByColumnNotFound = 30195,
  // FROM: the first reference (at the end, not a name), the next ones.
  ecSelectFromFirstEnd = 30180,
  ecSelectFromFirstBad = 30183,
  ecSelectFromNextEnd = 30181,
  ecSelectFromNextBad = 30182,
  ecSelectFromParenthesised = 30179,
  ecSelectFromPassword = 30178,
  // Joins: the word after CROSS, NATURAL, INNER, LEFT, RIGHT, FULL, OUTER;
  // JOIN itself, the right table, USING's list.
  ecSelectCrossJoin = 30168,
  ecSelectNaturalJoin = 30169,
  ecSelectInnerJoin = 30170,
  ecSelectLeftJoin = 30171,
  ecSelectRightJoin = 30172,
  ecSelectFullJoin = 30173,
  ecSelectOuterJoin = 30174,
  ecSelectJoinExpected = 30175,
  ecSelectJoinTable = 30176,
  ecSelectUsingOpen = 30167,
  ecSelectOnNotApplicable = 20270,
  ecSelectHavingNotApplicable = 20244,
  ecSelectWhereNotApplicable = 30144,
  ecSelectUnionOpen = 30193,
  ecSelectUnionSelect = 30194,
  ecSelectUnionInto = 20272,
  // The tables of a query: locked, or not unlocked after it (the statement,
  // the AO's table).
  ecSelectTableLocked = 20225,
  ecSelectUnlockFailed = 20226,
  ecSQLTableUnlockFailed = 20227,
  ecSelectIntoCopyFailed = 10403,
  ecSQLOrderByFieldNumber = 20243,

  // ---- subqueries (ZDBSQLSubquery) ----
  ecSubqueryFieldCount = 20246,
  ecSubqueryNoRow = 20249,
  ecSubqueryManyRows = 20247,

  // ---- INSERT, UPDATE and DELETE (ZDBSQLDataChange) ----
  ecInsertValueCount = 20259,
  ecInsertBlank = 30204,
  ecInsertEndBeforeInto = 30205,
  ecInsertIntoExpected = 30206,
  ecInsertTableName = 30207,
  ecInsertMemoryTableName = 30208,
  ecInsertEndAfterTable = 30209,
  ecInsertDatabaseTableName = 30493,
  ecInsertPassword = 30210,
  ecInsertEndAfterPassword = 30211,
  ecInsertSelectClose = 20256,
  ecInsertColumnName = 2156,
  ecInsertListSeparator = 30212,
  ecInsertEndAfterColumns = 30213,
  ecInsertValuesOpen = 30214,
  ecInsertValuesEnd = 30203,
  ecInsertValue = 30357,
  ecSQLAssignNoValue = 30359,
  ecInsertValueUndefined = 30356,
  ecUpdateBlank = 30216,
  ecUpdateTableName = 30217,
  ecUpdateSetExpected = 30220,
  ecUpdateRowClose = 30494,
  ecUpdateRowAssign = 30495,
  ecUpdateAssign = 30221,
  ecUpdateComma = 30222,
  ecUpdateEndAfterComma = 30223,
  ecDeleteBlank = 30224,
  // The write lock of a change's target table (INSERT; UPDATE and DELETE).
  ecSQLInsertTableLocked = 20224,
  ecSQLChangeTableLocked = 20223,

  // ---- the definition statements (ZDBSQLDefinition) ----
  ecDefinitionParenthesis = 30226,
  ecDefinitionFieldName = 30227,
  ecDefinitionFieldType = 30228,
  ecDefinitionOption = 30229,
  ecDefinitionFieldTypeUnknown = 30232,
  ecDefinitionSizeOpen = 30233,
  ecDefinitionSizeNumber = 30235,
  ecDefinitionSizeClose = 30236,
  ecDefinitionColumnEnd = 30290,
  ecDefinitionAutoIncIncrement = 30291,
  ecDefinitionAutoIncInitial = 30292,
  ecDefinitionAutoIncToken = 30294,
  ecDefinitionAutoIncType = 30295,
  ecDefinitionDefaultValue = 30297,
  ecDefinitionDefaultTwice = 30299,
  ecDefinitionOptionEnd = 30300,
  ecDefinitionNotNull = 2011,
  // Indexes inside CREATE TABLE and in CREATE INDEX.
  ecDefinitionUniqueIndex = 30267,
  ecDefinitionPrimaryIndex = 30268,
  ecDefinitionIndexName = 30269,
  ecDefinitionOnExpected = 30270,
  ecDefinitionOnAfterName = 30271,
  ecDefinitionIndexOpen = 30273,
  ecDefinitionIndexField = 30274,
  ecDefinitionIndexPassword = 30275,
  ecDefinitionIndexListEnd = 30276,
  ecDefinitionIndexEnd = 30277,
  ecDefinitionIndexFieldsEnd = 30333,
  // CREATE, DROP, TRUNCATE, ALTER and RENAME TABLE, DROP INDEX.
  ecCreateTableBlank = 30249,
  ecCreateTableIfNot = 30486,
  ecCreateTableIfExists = 30487,
  ecCreateIndexIfNot = 30488,
  ecCreateIndexIfExists = 30489,
  ecCreateTableFailed = 30248,
  ecCreateTableExists = 30247,
  ecDropTableBlank = 30251,
  ecDropTableIfExists = 30485,
  ecDropTableFailed = 30250,
  ecTruncateTableBlank = 30490,
  ecTruncateTableFailed = 30491,
  ecAlterTableBlank = 30261,
  ecAlterTableAction = 30252,
  ecAlterTableActionWord = 30253,
  ecAlterTableRenameTo = 30352,
  ecAlterTableFailed = 30265,
  ecAlterTableFieldExists = 30351,
  ecAlterTableFieldNotFound = 30259,
  ecAlterTableRestructure = 30347,
  ecRenameTableBlank = 30354,
  ecRenameTableTo = 30355,
  ecCreateIndexBlank = 30266,
  ecDropIndexEnd = 30278,
  ecDropIndexName = 30281,
  ecDropIndexTableName = 30498,
  ecDropIndexPassword = 30282,

  // ---- BEGIN, COMMIT and ROLLBACK (ZDBSQLTransaction) ----
  ecStartTransactionBlank = 30457,
  ecStartTransactionStart = 30458,
  ecStartTransactionEnd = 30459,
  ecStartTransactionWord = 30460,
  ecCommitBlank = 30461,
  ecCommitWord = 30462,
  ecRollbackBlank = 30463,
  ecRollbackWord = 30464,

  // ---- the relational operators (ZDBAO*) and result tables (ZDBSQLTable) ----
  ecAOFieldNumber = 10306,
  ecAOLinkFieldNumber = 10307,
  ecAOFieldLink = 10309,
  ecAOHiddenField = 10310,
  ecAOHiddenResultField = 10312,
  ecAOFieldNotFound = 10305,
  ecAONoResultTable = 10308,
  ecAOGroupByField = 20245,
  ecAOGroupByExpression = 20269,
  ecAOGroupByFieldNotFound = 10341,
  ecAOFieldNotGrouped = 10342,
  ecAOGroupByCompare = 10340,
  ecAOJoinKeyCount = 10330,
  ecAOJoinLeftKey = 10331,
  ecAOJoinRightKey = 10332,
  ecAOJoinSameTable = 10334,
  ecAOJoinCompare = 10328,
  ecAOTableOpen = 10303,
  ecAOTableReference = 30327,
  ecAOTableNoResult = 10513,
  ecAOUnionKind = 10336,
  ecAOUnionNoFields = 10337,
  ecAOUnionColumnCount = 10338,
  ecAOUnionNoPairs = 10339,
  ecAOUnionCompare = 10335,
  // A field number out of range when a value is read (also the cursor's own
  // GetFieldValue).
  ecGetFieldInvalidNumber = 10317,

  // ---- the query component (ZDBQuery, ZDBQueryContext) ----
  ecQueryTableOpen = 10304,
  ecQuerySQLWhileOpen = 30141,
  ecQueryNoStatement = 30142,
  // ExecSQL of a text of blanks only (the same number as the index check's
  // ecBTreeLeafLinkBehind).
  ecQueryExecuteNoStatement = 20034,
  ecFieldTypeUnknown = 30289,

  // ---- the copy of a whole database (ZDBDatabaseRepair) ----
  // The new database file of a copy could not be made.
  ecCopyDatabaseCreateFailed = 30449,
  // A table of a copy outside repair mode could not be copied.
  ecCopyDatabaseTableFailed = 20199,

  // ---- memory (ZDBMemory) ----
  ecMemoryZeroSize = 30286,
  ecMemoryGetMem = 30015,
  ecMemoryReallocMem = 30014,
  ecMemoryLimitExceeded = 30004,
  // A pointer that the manager did not hand out (freed, reallocated, sized),
  // and a block whose guard bytes were overwritten.
  ecMemoryFreeInvalidPointer = 30001,
  ecMemoryReallocInvalidPointer = 30002,
  ecMemorySizeInvalidPointer = 30005,
  ecMemoryOverrun = 30137,

  // ---- streams (ZDBStream) ----
  ecStreamSaveBlockSize = 10418,
  ecStreamSaveRead = 10146,
  ecStreamSaveWrite = 10147,
  ecStreamLoadBlockSize = 10419,
  ecStreamLoadRead = 10148,
  ecStreamLoadWrite = 10149,
  ecFileStreamCreate = 10104,
  ecFileStreamOpen = 10105,

  // ---- compressed BLOB streams (ZDBCompressedBLOBStream) ----
  ecCompressedStreamStart = 10103,
  ecCompressedStreamStartMoved = 10079,
  ecCompressedStreamNewTooSmall = 10081,
  ecCompressedStreamHeadersStart = 10080,
  ecCompressedStreamHeaderRead = 10082,
  ecCompressedStreamHeaderChain = 10083,
  ecCompressedStreamBlockSize = 10088,
  ecCompressedStreamBlockRead = 10086,
  ecCompressedStreamDecompress = 10087,
  ecCompressedStreamChecksum = 10089,
  ecCompressedStreamCompress = 10085,
  ecCompressedStreamBlockSeek = 10099,
  ecCompressedStreamHeaderWrite = 10100,
  ecCompressedStreamBlockWrite = 10101,
  ecCompressedStreamRead = 10090,
  ecCompressedStreamAppendSeek = 10102,
  ecCompressedStreamExtendPosition = 10091,
  ecCompressedStreamExtendSize = 10092,
  ecCompressedStreamExtensionSize = 10098,
  ecCompressedStreamExtendWrite = 10097,
  ecCompressedStreamTruncateSize = 10093,
  ecCompressedStreamTruncateSeek = 10094,
  ecCompressedStreamTruncateHeaderWrite = 10095,
  ecCompressedStreamTruncateBlockWrite = 10096,

  // ---- bit arrays (ZDBContainers, ZDBSparseBits) ----
  // A bit number out of range (read, written), the n-th set bit asked beyond
  // the set count or not found where the count says, the next set bit from
  // a number out of range.
  ecBitsGetBitIndex = 10394,
  ecBitsSetBitIndex = 10395,
  ecBitsNthSetBit = 10428,
  ecBitsNextSetBitIndex = 10429,
  // A bit array's stored form: the counts, the bits.
  ecBitsWriteBitCount = 10398,
  ecBitsWriteSetCount = 10427,
  ecBitsWriteNoData = 10399,
  ecBitsWriteData = 10400,
  ecBitsReadBitCount = 10401,
  ecBitsReadSetCount = 10426,
  ecBitsReadData = 10402,

  // ---- key paths (ZDBKeyPath) ----
  // A level outside the path, or two paths of different depths compared.
  ecKeyPathInvalid = 20051,
  // Two paths that differ in a page at one level.
  ecKeyPathPagesDiffer = 20052,

  // ---- values, their types and conversions (ZDBVariant, ZDBConvert, ZDBTypes, ----
  // ---- ZDBValueOrder, ZDBDateFormat) ----
  ecValueIsNull = 30016,
  ecValueBufferTooSmall = 20056,
  ecValueWriteType = 10179,
  ecValueWriteMarker = 10180,
  ecValueWriteSize = 10181,
  ecValueWriteData = 10182,
  ecValueReadType = 10183,
  ecValueReadMarker = 10184,
  ecValueReadSize = 10185,
  ecValueReadData = 10186,
  ecValueFromVariantType = 30113,
  ecValueToVariantType = 30114,
  ecValueNegateNotNumeric = 30123,
  ecValueDivision = 30128,
  // Arithmetic on values that are no numbers: +, *, /.
  ecValueAddNotNumeric = 30124,
  ecValueMultiplyNotNumeric = 30126,
  ecValueDivideNotNumeric = 30127,
  ecConvertCastFailed = 30051,
  ecConvertCastUnsupported = 30052,
  ecCompareNullData = 30140,
  ecCompareIncompatibleTypes = 30044,
  ecTypeSizeUnknownType = 30050,
  ecValueOrderUnknownType = 30047,
  ecDateFormatAmPm = 30129,

  // ---- scan conditions (ZDBScanCondition) ----
  ecScanConditionInvalid = 10388,
  ecScanConditionItemNumber = 10413,
  ecScanConditionNoItem = 10414,

  // ---- the database file (ZDBDatabaseFile) ----
  ecFileClosed = 30376,
  ecFileAlreadyOpen = 30377,
  ecFileCreateBlankName = 30374,
  ecFileCreate = 30361,
  ecFileAccessMode = 30366,
  ecFileShareMode = 30367,
  ecFileOpen = 30364,
  ecFileClose = 30365,
  ecFileSetPosition = 30372,
  ecFileGetPosition = 30373,
  ecFileGetSize = 30371,
  ecFileTruncate = 30370,
  ecFileFlush = 30379,

  // ---- pages and the page managers (ZDBPage, ZDBPageList, ZDBPageManager, ----
  // ---- ZDBPagesCacheValidity) ----
  ecPageTypeUnknown = 30382,
  ecPageNoBuffer = 20038,
  // A page modification outside the page (a page, the manager's copy).
  ecPageModificationInvalid = 20039,
  ecPageListDeleteEmpty = 20165,
  ecPageListDeleteNotFound = 20166,
  ecPageListPageNotFound = 20167,
  // A session id outside the table of sessions (the manager, the cache's
  // validity marks).
  ecPageSessionInvalid = 20186,
  ecPageNumberInvalid = 20064,
  // A page that another session holds (read, changed).
  ecPageUsedByOtherSession = 20090,
  ecPageTypeMismatch = 20153,
  ecPageSessionPagesHeld = 20152,
  // A page to write or drop that is not a changed one, or still in use.
  ecPageWriteNotDirty = 20085,
  ecPageWriteInUse = 20086,
  ecPageRemoveNotDirty = 20087,
  ecPageRemoveInUse = 20088,
  ecPageFreeUncommitted = 20097,
  // No page left to allocate (memory, temporary).
  ecPageAllocationExhausted = 20037,

  // ---- the disk page manager (ZDBDiskPageManager) ----
  // The file's header or free-space maps do not describe a database.
  ecDatabaseFormatInvalid = 20237,
  // The file is used by another process (opened, created).
  ecPageManagerCreateInUse = 10461,
  // The header written (also OpenDatabase while the file is open).
  ecPageManagerHeaderWrite = 10462,
  ecPageManagerSignature = 10470,
  ecPageManagerCipherUnknown = 30433,
  ecPageManagerCipherCheckBlock = 30435,
  ecPageManagerCipherCommit = 30454,
  // The byte locks of the file's areas (open, commit, repair, changes).
  ecPageManagerOpenLocked = 20230,
  ecPageManagerCommitLocked = 20213,
  ecDatabaseLocked = 20236,
  // The header, encryption header and lock header: the file not open, read,
  // written.
  ecPageManagerHeaderReadClosed = 10459,
  ecPageManagerHeaderRead = 10464,
  ecPageManagerHeaderWriteClosed = 10460,
  ecPageManagerCipherHeaderReadClosed = 30436,
  ecPageManagerCipherHeaderRead = 30439,
  ecPageManagerCipherHeaderWriteClosed = 30437,
  ecPageManagerCipherHeaderWrite = 30438,
  ecPageManagerLockHeaderReadClosed = 30441,
  ecPageManagerLockHeaderRead = 30442,
  ecPageManagerLockHeaderWriteClosed = 30443,
  ecPageManagerLockHeaderWrite = 30444,
  // Pages on disk: a negative number, a bad checksum after deciphering, a
  // page that cannot be enciphered, written, read or written in part, an
  // offset outside the page, the modification marks.
  ecPageManagerPageNumber = 10471,
  ecPageManagerPageChecksum = 30446,
  // A page of a plain file read from the disk that is not what was written
  // there: no page signature, or a data area that fails its check sum.
  ecPageDamaged = 30560,
  ecPageManagerPageEncipher = 30455,
  ecPageManagerPageWrite = 10469,
  ecPageManagerPartRead = 10474,
  ecPageManagerPartWrite = 10475,
  ecPageManagerPartReadOffset = 10476,
  ecPageManagerPartWriteOffset = 10477,
  ecPageManagerMarkRead = 20197,
  ecPageManagerMarkWrite = 20198,
  // A page beyond what the free-space maps address (the manager, the maps).
  ecPageNotAddressable = 30430,
  // The ordering points of a commit: before its pages, before its header.
  ecCommitSyncBeforePages = 30417,
  ecCommitSyncBeforeHeader = 30418,
  // The next object id: locked, read, written (the file's own, a copy's).
  ecPageManagerObjectIDLocked = 30401,
  ecPageManagerObjectIDRead = 30400,
  ecPageManagerObjectIDWrite = 30404,
  ecPageManagerObjectIDInit = 30406,

  // ---- memory and temporary page managers (ZDBMemoryPageManager, ----
  // ---- ZDBTemporaryPageManager) ----
  ecMemoryPageNotAllocated = 10392,
  ecMemoryPageWriteNotAllocated = 10393,
  ecMemoryPagesWriteCapacity = 10362,
  ecMemoryPagesWriteMaxPageNo = 10363,
  ecMemoryPagesWriteGrowth = 10364,
  ecMemoryPagesWritePageSize = 10365,
  ecMemoryPagesWriteHeaderSize = 10366,
  ecMemoryPagesWriteAllocated = 10367,
  ecMemoryPagesWritePage = 10368,
  ecMemoryPagesReadCapacity = 10369,
  ecMemoryPagesReadMaxPageNo = 10370,
  ecMemoryPagesReadGrowth = 10371,
  ecMemoryPagesReadPageSize = 10372,
  ecMemoryPagesReadHeaderSize = 10373,
  ecMemoryPagesReadAllocated = 10374,
  ecMemoryPagesReadPages = 10375,
  ecTemporaryPageNotAllocated = 10396,
  ecTemporaryPageWriteNotAllocated = 10397,
  ecTemporaryPageNoFile = 30482,
  // A temporary file that could not be written (pages, records).
  ecTemporaryFileWrite = 10125,

  // ---- the free-space maps (ZDBFreeSpaceManager) ----
  ecFreeSpaceDeleteMapPage = 30434,
  // The free-space maps' own updates under their lock (allocate, free).
  ecFreeSpaceAllocateLocked = 20231,
  ecFreeSpaceFreeLocked = 20232,
  ecFreeSpaceSyncBeforeFree = 30419,
  ecFreeSpaceIsUsedLocked = 20239,
  // A map page read for: a page's state, the extent map, a free page, the
  // last used page, a page to mark, its extent, a page beyond the maps.
  ecFreeSpaceReadPFS = 30424,
  ecFreeSpaceReadForFree = 30423,
  ecFreeSpaceReadForLastUsed = 30432,
  ecFreeSpaceReadEAM = 30428,
  ecFreeSpacePageUsed = 30425,
  ecFreeSpacePageFree = 30427,
  ecFreeSpaceMarkEAMNotAddressable = 30431,

  // ---- the catalogue and internal files (ZDBCatalog, ZDBInternalFile) ----
  ecCatalogCreateDirectory = 30392,
  // An operation on a closed internal file (the catalogue's, an internal
  // file's own; the sessions file, an internal file, the table locks).
  ecInternalFileClosedOperation = 30389,
  ecInternalFileClosed = 20156,
  ecCatalogListOpen = 30393,
  ecCatalogTableExists = 30395,
  ecCatalogTableNotFound = 30396,
  ecCatalogTableNotFoundByID = 30405,
  ecCatalogRenameNotFound = 30397,
  ecCatalogRenameExists = 30398,
  // The sessions file: its lock (connect, disconnect, check, clear), no free
  // slot, a slot that cannot be unlocked.
  ecSessionsConnectLocked = 20093,
  ecSessionsNoFreeSlot = 20094,
  ecSessionsDisconnectLocked = 20096,
  ecSessionsDisconnect = 20095,
  ecSessionsCheckLocked = 20240,
  ecSessionsClearLocked = 20241,
  ecInternalFileRead = 30388,
  ecInternalFileCreateExists = 30383,
  ecInternalFileReadSize = 30387,
  ecInternalFileDecompress = 20189,
  ecInternalFileCompress = 20187,
  ecInternalFileSeek = 20159,
  ecInternalFileExists = 20157,
  ecInternalFilePageType = 20155,
  ecInternalFileWriteBeyondEnd = 20158,

  // ---- table locks (ZDBTableLocks) ----
  ecTableLocksNoSlot = 20200,
  // An operation of the locks file while it is closed, one code per operation.
  ecTableLocksStartPageClosed = 10483,
  ecTableLocksSetClosed = 10489,
  ecTableLocksClearClosed = 10494,
  ecTableLocksIsLockedClosed = 10490,
  ecTableLocksLockedByOthersClosed = 10491,
  ecTableLocksRecordLockClosed = 10492,
  ecTableLocksRecordLockedClosed = 10493,
  ecTableLocksRemain = 20201,
  ecTableLocksSet = 20203,
  ecTableLocksNotFound = 20202,
  ecTableLocksUnlock = 20204,
  ecTableLocksLockRecord = 20205,
  ecTableLocksUnlockRecord = 20206,
  ecTableLocksRemainOnClose = 20234,

  // ---- B-tree pages and nodes (ZDBBTree, ZDBKeyRef) ----
  // A page that is no index page of the tree, or an entry out of its page.
  ecBTreeIntegrity = 20028,
  // A leaf asked for a child, a node without a key to delete.
  ecBTreeLeafHasNoChild = 20020,
  ecBTreeInternal = 20024,
  ecBTreePageEmpty = 20025,
  // The integrity check: keys out of order within a page, against the left
  // and the right neighbour, a separator that no full key matches, circular
  // links, the leaf links before and behind.
  ecBTreeCheckKeyOrder = 20029,
  ecBTreeCheckLeftKey = 20030,
  ecBTreeCheckRightKey = 20031,
  ecBTreeCheckSeparator = 20194,
  ecBTreeCheckCircularLinks = 20032,
  ecBTreeLeafLinkBefore = 20033,
  // (the same number as the query's ecQueryExecuteNoStatement)
  ecBTreeLeafLinkBehind = 20034,
  ecKeyRefNoFieldDefs = 20045,
  ecKeyRefFieldNotFound = 20043,
  ecKeyRefBlobField = 20295,
  ecKeyRefNoRecord = 20170,

  // ---- record indexes (ZDBBTreeRecordIndex) ----
  ecRecordIndexInvalidPosition = 20068,
  // A path step that found an empty page or no page (forward, backward).
  ecRecordIndexStepEmpty = 20069,
  ecRecordIndexStepNextNoPage = 20070,
  ecRecordIndexStepPriorNoPage = 20071,
  ecRecordIndexCurrentMode = 20053,
  ecRecordIndexNoManager = 20044,
  ecRecordIndexDeleteKey = 20027,
  ecRecordIndexUpdateOldKey = 20250,
  ecRecordIndexComparePath1 = 10384,
  ecRecordIndexComparePath2 = 10385,
  ecRecordIndexNoCondition = 20077,
  ecRecordIndexScanStarted = 20078,
  ecRecordIndexNoBitmap = 20076,
  ecRecordIndexEmpty = 20074,
  ecRecordIndexRecNoBeyondCount = 20075,
  // An operation on an index without a root page, one code per operation
  // (going first also counts and finds record numbers; a forward and a
  // backward scan step go first and last).
  ecRecordIndexDropNoRoot = 20119,
  ecRecordIndexClearNoRoot = 20120,
  ecRecordIndexChangeNoRoot = 20127,
  ecRecordIndexFirstNoRoot = 20121,
  ecRecordIndexLastNoRoot = 20122,
  ecRecordIndexFindPathNoRoot = 20124,
  ecRecordIndexGetRecordNoRoot = 20123,
  ecRecordIndexNearKeyNoRoot = 20293,
  ecRecordIndexEstimateNoRoot = 20125,
  ecRecordIndexKeyFreeNoRoot = 20126,

  // ---- the page index of a table's record pages (ZDBPageIndex) ----
  // A path step that found an empty page or no page (next, prior).
  ecPageIndexStepNextEmpty = 20099,
  ecPageIndexStepNextNoPage = 20100,
  ecPageIndexStepPriorEmpty = 20101,
  ecPageIndexStepPriorNoPage = 20102,
  ecPageIndexPageFull = 20106,
  ecPageIndexPageEmpty = 20112,
  // An operation on a page index without a root page: clear, walk, first,
  // last, add.
  ecPageIndexNoRoot = 20117,
  ecPageIndexFirstNoRoot = 20115,
  ecPageIndexLastNoRoot = 20116,
  ecPageIndexAddNoRoot = 20118,
  ecPageIndexChangeNoRoot = 20110,
  ecPageIndexWriteRoot = 20289,
  ecPageIndexReadRoot = 20296,
  // A position that is no entry: read a value, set it, read a key.
  ecPageIndexGetValuePosition = 20107,
  ecPageIndexSetValuePosition = 20108,
  ecPageIndexGetKeyPosition = 20103,
  ecPageIndexChangePageNotFound = 20111,
  ecPageIndexNextPageNotFound = 20104,
  ecPageIndexPriorPageNotFound = 20105,
  ecPageIndexRecNoBeyondCount = 20113,
  ecPageIndexPageToRecNo = 20114,
  ecPageIndexRecordCount = 20292,

  // ---- records and record pages (ZDBRecordPage, ZDBDiskRecordManager, ----
  // ---- ZDBMemoryRecordManager, ZDBTemporaryRecordManager, ZDBRecordBuffer) ----
  ecRecordPageCount = 20140,
  // A page with no free slot (a page, the manager's insert).
  ecRecordPageFull = 20141,
  ecRecordPageFirstNotFound = 20143,
  ecRecordPageLastNotFound = 20144,
  // A record not found on reading: next or current, first, prior, last (the
  // first also where a record page finds none by number).
  ecRecordReadNext = 20145,
  ecRecordReadFirst = 20146,
  ecRecordReadPrior = 20147,
  ecRecordReadLast = 20148,
  // The header data of a table that cannot be the table's (record counters,
  // the table header, the field layout).
  ecTableHeaderInvalid = 20164,
  ecMemoryRecordSize = 10011,
  ecMemoryRecordRead = 10019,
  ecTemporaryRecordSize = 10124,
  ecTemporaryRecordRead = 10127,
  ecTemporaryRecordWriteSeek = 10128,
  ecTemporaryRecordReadSeek = 10129,
  ecTemporaryRecordReadData = 10130,
  // A field number out of the layout (read a value, write one), and a nil
  // buffer compared.
  ecRecordBufferGetFieldNumber = 10000,
  ecRecordBufferSetFieldNumber = 10004,
  ecRecordBufferCompareFirst = 10122,
  ecRecordBufferCompareSecond = 10123,

  // ---- BLOB values (ZDBBlobCache, ZDBBlobPage, ZDBSmallBlobValues, ----
  // ---- ZDBLargeBlobValues, ZDBDiskBlobManager, ZDBMemoryBlobStore, ----
  // ---- ZDBTemporaryBlobStore) ----
  ecBlobCacheFull = 20154,
  ecBlobCacheNotReleased = 20150,
  // A stored BLOB value that cannot be read (damaged pages, sizes, links).
  ecBlobValueDamaged = 20291,
  // A BLOB value not found among the cached ones (also the table data's ReadBLOB).
  ecBlobValueNotRead = 20162,
  ecBlobPageNoFreeID = 20172,
  ecBlobFieldNotFound = 20171,
  ecBlobPageFull = 20290,
  ecDiskBlobStreamField = 20149,
  ecDiskBlobSize = 20248,
  // A nil record buffer (a stream written, a value read or written; the disk
  // table's record change).
  ecDiskBlobNoBuffer = 20136,
  ecDiskBlobNoData = 20161,
  ecDiskBlobWriteStream = 20178,
  ecDiskBlobFillFromStream = 20184,
  ecMemoryBlobStreamField = 10420,
  ecMemoryBlobReadStream = 10112,
  ecMemoryBlobNoBuffer = 10118,
  // The same number for CloseBLOB of a field number out of range.
  ecCursorCloseBlobFieldNumber = 10118,
  ecMemoryBlobWriteStream = 10117,
  ecMemoryBlobReadValue = 10511,
  ecTemporaryBlobNoStream = 10140,
  ecTemporaryBlobReadStreamSeek = 10141,
  ecTemporaryBlobReadStreamRead = 10142,
  ecTemporaryBlobWriteStreamNoBuffer = 10144,
  ecTemporaryBlobWriteStreamHead = 10422,
  ecTemporaryBlobWriteStreamData = 10145,
  ecTemporaryBlobReadValueSeek = 10509,
  ecTemporaryBlobReadValueRead = 10510,
  ecTemporaryBlobWriteValueNoBuffer = 10506,
  ecTemporaryBlobWriteValueHead = 10507,
  ecTemporaryBlobWriteValueData = 10508,

  // ---- the cursor (ZDBCursor) and the local cursor (ZDBLocalCursor*, ----
  // ---- ZDBLocalBLOBStream) ----
  ecCursorRenameFieldNotFound = 30345,
  ecCursorRenameFieldExists = 30346,
  // A visible field number out of range (data read, written; a value
  // written by visible and by physical number, a value read by physical one).
  ecCursorGetDataFieldNumber = 10005,
  ecCursorSetDataFieldNumber = 10006,
  ecCursorGetValuePhysicalNumber = 20191,
  ecCursorSetValuePhysicalNumber = 20192,
  ecCursorSetValueFieldNumber = 20193,
  ecCursorProjectionLengths = 10321,
  ecCursorProjectionEmpty = 10322,
  ecCursorProjectionFieldNotFound = 10323,
  // The table of an operation not bound: delete, empty, rename (the table
  // missing, then its data), and every other operation.
  ecCursorDeleteNoTable = 20132,
  ecCursorDeleteNoTableData = 10027,
  ecCursorEmptyNoTable = 20133,
  ecCursorEmptyNoTableData = 10073,
  ecCursorRenameNoTable = 20134,
  ecCursorRenameNoTableData = 10151,
  ecCursorNoTableData = 10260,
  ecCursorUnlockNoTableData = 10261,
  ecCursorLockTableNoTableData = 20221,
  ecCursorUnlockTableNoTableData = 20222,
  ecCursorRenameTableExists = 30451,
  ecCursorRenameTableItself = 30452,
  ecCursorIndexExists = 20022,
  ecCursorIndexNotFound = 20021,
  ecCursorCopySourceFieldNumber = 10501,
  ecCursorCopyDestFieldNumber = 10502,
  // BLOB streams: a field number out of range, not opened, a stream of read
  // mode written or sized.
  ecCursorOpenBlobFieldNumber = 10110,
  ecCursorOpenBlobNotOpen = 10113,
  ecCursorOpenBlobNoStream = 10114,
  ecBlobStreamWriteReadOnly = 10115,
  // The same number for OpenBLOB of a field whose stream is open.
  ecCursorOpenBlobAlreadyOpen = 10115,
  ecBlobStreamSizeReadOnly = 10116,
  ecCursorCloseBlobNotOpen = 10119,
  ecCursorCloseBlobNotFound = 10120,

  // ---- the table data (ZDBTableData, ZDBTableDataSearch, ZDBTableSearch, ----
  // ---- ZDBIndexManager, ZDBRecordBitmap, ZDBFieldManager) ----
  ecTableCreateNoFields = 10131,
  // A table dropped or renamed while another dataset has it open.
  ecTableDeleteInUse = 20017,
  ecTableRenameInUse = 10150,
  ecTableRenameFieldNotFound = 30343,
  ecTableRenameFieldExists = 30344,
  ecTableIndexIDNotFound = 10324,
  ecTableBitmapNoRecord = 20253,
  // No record manager (reading a record, the index manager's work), no
  // record buffer, no index manager.
  ecTableNoRecordManager = 10015,
  ecTableNoRecordBuffer = 10016,
  ecTableNoIndexManager = 10380,
  ecTableLocateNoCondition = 10272,
  // FindKey without a current index (the table data, the search).
  ecTableNoKeyIndex = 20258,
  ecTableSearchNoIndexManager = 20058,
  ecTableSearchConditionNumber = 10382,
  ecTableSearchRecordPosition = 10386,
  ecTableSearchNearestRecordPosition = 10387,
  ecIndexManagerIndexNotFound = 20018,
  ecRecordBitmapNoTable = 10425,
  ecFieldManagerAutoincFieldNumber = 30402,
  ecFieldManagerAutoincNotAutoinc = 30403,
  ecFieldManagerAutoincMaxExceeded = 20160,
  ecFieldManagerNoSequenceValue = 30012,

  // ---- constraints (ZDBConstraintManager) ----
  ecConstraintKeyFieldNotFound = 30329,
  ecConstraintKeyNull = 30330,
  // A duplicate key (primary, unique). The two numbers also name the stored
  // constraint columns' count and field id written (ecMetaWriteConstraint*).
  ecConstraintPrimaryKeyDuplicate = 30319,
  ecConstraintUniqueDuplicate = 30320,
  // The same numbers for the count and the field ids of a unique
  // constraint's columns written.
  ecMetaWriteUniqueColumnCount = 30319,
  ecMetaWriteUniqueFieldObjectID = 30320,
  ecConstraintNotNullFieldNotFound = 30024,
  ecConstraintNotNullViolated = 30026,
  ecConstraintCheckFieldNotFound = 30028,
  ecConstraintCheckBelowMin = 30029,
  ecConstraintCheckAboveMax = 30030,
  ecConstraintCheckKindUnsupported = 30036,
  ecConstraintPrimaryIndexNotFound = 30325,
  ecConstraintUniqueIndexNotFound = 30326,
  ecConstraintPrimaryFieldNotFound = 30331,
  ecConstraintUniqueFieldNotFound = 30332,
  ecConstraintFieldNotFound = 30027,
  ecConstraintResolveKindUnsupported = 30037,
  ecConstraintNameKindUnsupported = 30038,
  // Constraint kinds an engine cannot carry (disk and memory tables, the
  // table data); the table data's expression services not set.
  ecEngineConstraintUnsupported = 30040,
  ecTableConstraintUnsupported = 30058,

  // ---- the engines' table data (ZDBDiskTableData, ZDBDiskTableRecords, ----
  // ---- ZDBMemoryEngine, ZDBTemporaryEngine) ----
  ecDiskTableNoFields = 20142,
  ecDiskTableCreateNoFields = 20128,
  ecDiskTableDefinitionsInUse = 30512,
  ecDiskTableExclusiveCursors = 20242,
  // The table open by another user (exclusive open, drop); locked.
  ecDiskTableExclusiveUser = 20208,
  ecDiskTableLocked = 20209,
  ecDiskTableRenameNameTooLong = 30511,
  ecDiskTableRepairLargeTable = 10512,
  // The read lock of an operation on the table's records, one code each.
  ecDiskTableLocateLocked = 20214,
  ecDiskTableFindKeyLocked = 20215,
  ecDiskTableSetRecNoLocked = 20216,
  ecDiskTableGetRecNoLocked = 20217,
  ecDiskTableRecordCountLocked = 20218,
  ecDiskTableGotoRecNoLocked = 20219,
  ecDiskTablePhysicalRecNoLocked = 20220,
  // A record change without a record manager or a buffer.
  ecDiskTableInsertNoManager = 20135,
  ecDiskTableUpdateNoManager = 20138,
  ecDiskTableUpdateNoBuffer = 20139,
  ecDiskTableDeleteNoManager = 20137,
  ecMemoryTableCreate = 10025,
  ecMemoryTableInsertNoManager = 10010,
  ecMemoryTableInsertNoBuffer = 10018,
  ecMemoryTableUpdateNoManager = 10014,
  ecMemoryTableUpdateNoBuffer = 10017,
  ecMemoryTableDeleteNoManager = 10013,
  ecMemoryTableGotoRecNoNoManager = 10074,
  ecMemoryTablePhysicalRecNoNoManager = 10033,
  ecMemoryTableRecordCountNoManager = 10009,
  ecTemporaryTableCreateNoFields = 10132,
  ecTemporaryTableInsertNoManager = 10134,
  ecTemporaryTableInsertNoBuffer = 10135,
  ecTemporaryTableGotoRecNoNoManager = 10136,
  ecTemporaryTablePhysicalRecNoNoManager = 10137,
  ecTemporaryTableRecordCountNoManager = 10133,

  // ---- the disk database data (ZDBDiskDatabaseData) ----
  ecDiskDatabaseMixedModes = 20235,
  ecDiskDatabaseCommitLocks = 20233,
  // The table list opened for a change: delete, rename.
  ecDiskDatabaseDeleteTableNoFile = 20130,
  ecDiskDatabaseRenameTableNoFile = 20131,
  ecDiskDatabaseTablesLocked = 20210,
  ecDiskDatabaseTablesUnlock = 20211,

  // ---- stored definitions (ZDBMetaData) ----
  // An object definition's name and id (read, written).
  ecMetaReadNameLength = 10166,
  ecMetaReadName = 10167,
  ecMetaReadObjectID = 10169,
  ecMetaWriteNameLength = 10164,
  ecMetaWriteName = 10165,
  ecMetaWriteObjectID = 10168,
  // A list of definitions: its count read and written.
  ecMetaReadCount = 10159,
  ecMetaWriteCount = 10158,
  ecMetaWriteIndexCount = 10343,
  // A field definition read: its base type, SQL type, size (also a record
  // layout that grows too large), BLOB settings and autoinc settings.
  ecMetaReadFieldBaseType = 10187,
  ecMetaReadFieldAdvancedType = 10188,
  ecMetaReadFieldSize = 10189,
  ecMetaReadFieldCompressionAlgorithm = 10192,
  ecMetaReadFieldCompressionMode = 10193,
  ecMetaReadFieldBlockSize = 10194,
  ecMetaReadFieldIncrement = 30407,
  ecMetaReadFieldInitialValue = 30408,
  ecMetaReadFieldMinValue = 30409,
  ecMetaReadFieldMaxValue = 30410,
  ecMetaReadFieldCycled = 30411,
  // The same written.
  ecMetaWriteFieldBaseType = 10170,
  ecMetaWriteFieldAdvancedType = 10171,
  ecMetaWriteFieldSize = 10172,
  ecMetaWriteFieldCompressionAlgorithm = 10175,
  ecMetaWriteFieldCompressionMode = 10176,
  ecMetaWriteFieldBlockSize = 10177,
  ecMetaWriteFieldIncrement = 30412,
  ecMetaWriteFieldInitialValue = 30413,
  ecMetaWriteFieldMinValue = 30414,
  ecMetaWriteFieldMaxValue = 30415,
  ecMetaWriteFieldCycled = 30416,
  // An index definition read and written: kind, flags, columns, root page,
  // each column's name, order, case and indexed size.
  ecMetaReadIndexKind = 10349,
  ecMetaReadIndexUnique = 10350,
  ecMetaReadIndexPrimary = 10351,
  ecMetaReadIndexColumnCount = 10352,
  ecMetaReadIndexRootPageNo = 10353,
  ecMetaReadIndexColumnNameLength = 10358,
  ecMetaReadIndexColumnName = 10359,
  ecMetaReadIndexDescending = 10360,
  ecMetaReadIndexCaseInsensitive = 10361,
  ecMetaReadIndexMaxIndexedSize = 20168,
  ecMetaWriteIndexKind = 10344,
  ecMetaWriteIndexUnique = 10345,
  ecMetaWriteIndexPrimary = 10346,
  ecMetaWriteIndexColumnCount = 10347,
  ecMetaWriteIndexRootPageNo = 10348,
  ecMetaWriteIndexColumnNameLength = 10354,
  ecMetaWriteIndexColumnName = 10355,
  ecMetaWriteIndexDescending = 10356,
  ecMetaWriteIndexCaseInsensitive = 10357,
  ecMetaWriteIndexMaxIndexedSize = 20169,
  // A unique constraint's columns read (count, field id, name).
  ecMetaReadUniqueColumnCount = 30309,
  ecMetaReadUniqueFieldObjectID = 30310,
  ecMetaReadUniqueColumnNameLength = 30311,
  ecMetaReadUniqueColumnName = 30312,
  // The constraints' kind (read, written).
  ecMetaReadConstraintKind = 10220,
  ecMetaWriteConstraintKind = 10219,
  // The three field pairs of a NOT NULL, CHECK and unique constraint, read
  // and written: each pair's object id, name prefix and name. A few numbers
  // serve two places, which have a name each (declared after the tables).
  ecMetaNotNullWriteObjectID1 = 10240,
  ecMetaNotNullWriteObjectID2 = 10241,
  ecMetaNotNullWriteObjectID3 = 10242,
  ecMetaNotNullWritePrefix1 = 10243,
  ecMetaNotNullWritePrefix2 = 10245,
  ecMetaNotNullWritePrefix3 = 10247,
  ecMetaNotNullWriteName1 = 10244,
  ecMetaNotNullWriteName2 = 10246,
  ecMetaNotNullWriteName3 = 10248,
  ecMetaNotNullReadObjectID1 = 10249,
  ecMetaNotNullReadObjectID2 = 10250,
  ecMetaNotNullReadObjectID3 = 10251,
  ecMetaNotNullReadPrefix1 = 10252,
  ecMetaNotNullReadPrefix2 = 10254,
  ecMetaNotNullReadPrefix3 = 10256,
  ecMetaNotNullReadName1 = 10253,
  ecMetaNotNullReadName2 = 10255,
  ecMetaNotNullReadName3 = 10257,
  ecMetaCheckWriteObjectID1 = 10227,
  ecMetaCheckWriteObjectID2 = 10228,
  ecMetaCheckWriteObjectID3 = 10229,
  ecMetaCheckWritePrefix1 = 10221,
  ecMetaCheckWritePrefix2 = 10223,
  ecMetaCheckWritePrefix3 = 10225,
  ecMetaCheckWriteName1 = 10222,
  ecMetaCheckWriteName2 = 10224,
  ecMetaCheckWriteName3 = 10226,
  ecMetaCheckReadObjectID1 = 10230,
  ecMetaCheckReadObjectID2 = 10231,
  ecMetaCheckReadObjectID3 = 10232,
  ecMetaCheckReadPrefix1 = 10233,
  ecMetaCheckReadPrefix2 = 10235,
  ecMetaCheckReadPrefix3 = 10237,
  ecMetaCheckReadName1 = 10234,
  ecMetaCheckReadName2 = 10236,
  ecMetaCheckReadName3 = 10238,
  ecMetaUniqueWriteObjectID1 = 30313,
  ecMetaUniqueWriteObjectID2 = 30314,
  ecMetaUniqueWriteObjectID3 = 30318,
  ecMetaUniqueWritePrefix1 = 30315,
  ecMetaUniqueWritePrefix2 = 30317,
  ecMetaUniqueWritePrefix3 = 30323,
  ecMetaUniqueWriteName1 = 30316,
  ecMetaUniqueWriteName3 = 30324,
  ecMetaUniqueReadObjectID1 = 30303,
  ecMetaUniqueReadObjectID2 = 30304,
  ecMetaUniqueReadPrefix1 = 30305,
  ecMetaUniqueReadPrefix2 = 30307,
  ecMetaUniqueReadPrefix3 = 30321,
  ecMetaUniqueReadName1 = 30306,
  ecMetaUniqueReadName2 = 30308,
  ecMetaUniqueReadName3 = 30322,
  // The numbers that serve twice: the third pair's object id written is
  // also the second pair's name written, the second pair's prefix written
  // also the third pair's object id read; the first pair's name written is
  // also an unknown constraint kind read; the third pair's prefix and name
  // read are also a unique constraint's column names written.
  ecMetaUniqueWriteName2 = 30318,
  ecMetaUniqueReadObjectID3 = 30317,
  ecMetaReadConstraintKindUnknown = 30316,
  ecMetaWriteUniqueColumnNameLength = 30321,
  ecMetaWriteUniqueColumnName = 30322,
  ecMetaFieldTypeUnsupported = 30007,
  // Index column lists whose orders or case options do not match the fields
  // (setting the columns, finding an index), and missing lists.
  ecMetaSetColumnsOrders = 10278,
  ecMetaSetColumnsCases = 10279,
  ecMetaFindIndexOrders = 10276,
  ecMetaFindIndexCases = 10277,
  ecMetaFindIndexNoFields = 10389,
  ecMetaFindIndexNoOrders = 10390,
  ecMetaFindIndexNoCases = 10391,
  ecMetaAddCreatedAbstract = 30339,
  ecMetaDuplicateFieldName = 10424,
  ecMetaAssignConstraintUnsupported = 30035,
};

}  // namespace zdb
