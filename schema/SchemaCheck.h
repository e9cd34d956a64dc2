// Whether a database holds the application's tables as schema/ defines
// them, before either program uses it: every table of the schema is there,
// with its stored fields in order (name, declared type, size of a text)
// and its indexes (name, key fields in order, unique, primary, case).
// Tables, fields or indexes beyond the schema's are no concern of it.
//
// Both programs check at open, before they write anything, and refuse a
// database that does not fit with the answer as their message.
#pragma once

#include <string>

namespace zdb {
class TZDBBaseSession;
}

namespace schema {

// "" when the connected database fits; else what does not fit first,
// naming the table (stored and component name) and the field or index.
std::string DatabaseMismatch(zdb::TZDBBaseSession& session);

}  // namespace schema
