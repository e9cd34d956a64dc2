// zdb-sql's logic: runs an SQL script against a database file and writes
// every result set as CSV, for developers and tests.
//
// The script is UTF-8 and is converted to the engine's code page; a file
// that does not exist is created first. Statements run one by one; each
// result set becomes a header line of column names and one line per row
// (RFC 4180 quoting, "\n" line ends, UTF-8): NULL as \N, integers in
// decimal, floating types with at most 15 significant digits, CURRENCY
// with '.' and no symbol or separators, LOGICAL as 1 and 0, dates
// YYYY-MM-DD, times HH:MM:SS, date-times YYYY-MM-DD HH:MM:SS (.zzz when
// the milliseconds are not 0), BLOB and BYTES as hexadecimal. Nothing else
// goes to the output: the rows a statement affected go to the error
// stream, and so does the first failure, as "error CODE: message" with
// every password of the script masked: CODE is the engine's native code
// (also for a row the dataset layer refused, whose text carries the
// engine's), else the dataset layer's result code, else 0. An open transaction is rolled back
// at the end and the database closed.
//
// The script runs through a query component on a database component of
// the file, as a program's SQL does, so that every statement works,
// the table definitions among them.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace zdb {

class TZDBSQLTable;

// The exit status: 0 when every statement ran, 1 after the first failure.
int RunSqlScript(const std::string& databaseFile, std::string_view utf8Script, std::ostream& out,
                 std::ostream& err);

// One result set as CSV (header and rows).
void WriteResultCsv(TZDBSQLTable& table, std::ostream& out);

}  // namespace zdb
