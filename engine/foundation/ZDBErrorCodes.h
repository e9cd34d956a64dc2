// The engine's native error codes by name.
//
// A native error code tells where an EZDBException came from. Most codes
// belong to one raise site; many are shared by the sites that fail the same
// way (a guard that several operations of a class call, a parser message
// that several statements raise), and a few numbers were given to two
// unrelated places, which then have a name each (the comment at the second
// name says so). The codes come in three series, 10000 to 10515, 20001 to
// 20298 and 30001 to 30506, beside two four-digit codes of the SQL parser
// (2011, 2156); codes added beyond those continue the third series from
// 30510. The message text goes with the code at its raise site
// (ZDBException.h). Callers and users see only the numbers: a code never
// changes once given.
//
// Raise sites name their code here, grouped by the part of the engine that
// raises it, with a name that says what failed there (ec + component +
// failure): one name per code, however many sites raise it. The storage
// floors and the foundation still give some bare numbers; a site that is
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

  // ---- the SQL lexer (ZDBLexer) ----
  ecLexerMissingCloseParen = 30059,
  ecLexerUnexpectedCloseParen = 30060,
  ecLexerUnterminatedString = 30061,
  ecLexerInvalidNumber = 30062,
  ecLexerParameterNotFound = 30358,

  // ---- the expression parser (ZDBExprParser) ----
  // Texts that end too early: a condition, a value, a row subquery.
  ecExprConditionEnd = 30118,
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
  // ExecSQL of a text of blanks only (the code is also the index check's
  // ecBTreeLeafLinkBehind: two names for one number given twice).
  ecQueryExecuteNoStatement = 20034,
  ecFieldTypeUnknown = 30289,

  // ---- the copy of a whole database (ZDBDatabaseRepair) ----
  // The new database file of a copy could not be made.
  ecCopyDatabaseCreateFailed = 30449,
  // A table of a copy outside repair mode could not be copied.
  ecCopyDatabaseTableFailed = 20199,
};

}  // namespace zdb
