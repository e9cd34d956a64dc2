// The table component through which the SQL layer's definition statements
// change tables (engine/sql/ZDBSQLDefinitionTable.h): a TZDBTable of the
// query's database, or of another database file through a database
// component of its own, with the statements' columns and indexes copied
// into its field, index and restructure lists.
#pragma once

#include <memory>
#include <string_view>

#include "engine/sql/ZDBSQLDefinitionTable.h"

namespace zdb {

class TZDBQuery;

// The table named for query's statement; another file's database gets a
// fresh name beginning with namePrefix (drawn again while one is in use).
std::unique_ptr<TZDBDefinitionTable> MakeDefinitionTable(TZDBQuery& query,
                                                         const TZDBStatementTableName& name,
                                                         std::string_view namePrefix);

}  // namespace zdb
