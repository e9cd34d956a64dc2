// Whether a database holds the application's tables as schema/ defines
// them, before either program uses it: every table of the schema is there,
// with its stored fields in order (name, declared type, size of a text)
// and its indexes (name, key fields in order, unique, primary, case).
// Tables, fields or indexes beyond the schema's are no concern of it.
//
// Both programs check at open, before they write anything, and refuse a
// database that does not fit with the answer as their message; and they
// refuse a repair that would leave them a database without one of the
// schema's tables.
#pragma once

#include <string>

namespace zdb {
class TZDBBaseSession;
struct TZDBRepairReport;
}  // namespace zdb

namespace schema {

// "" when the connected database fits; else what does not fit first,
// naming the table (stored and component name) and the field or index.
std::string DatabaseMismatch(zdb::TZDBBaseSession& session);

// What both programs ask of a repair's result before it takes the database
// file's place (zdb::TZDBDatabase::OnRepairCheck): the schema's tables get
// their captions ("zd018016 (Items)"), and a result that lacks one of them,
// or one of the file's control rows (the bookset row 0 and the rows that
// carry the version marks), is refused, naming the tables that could not
// be read and where the file is (which stays as it was).
void CheckRepairedTables(zdb::TZDBRepairReport& report, std::string& refusal);

}  // namespace schema
