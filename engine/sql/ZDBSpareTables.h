// TZDBSpareTables: result tables of "TEMP" that finished statements let go
// of, kept empty for a later statement of the same script whose result has
// the same columns, so that a script of many small queries does not make
// and delete a table at every one.
//
// What is kept is the table alone: it is emptied (records, BLOB values)
// and its cursor closed, and the statement that takes it opens it through
// a table component of its own, as any cursor opens a table made earlier.
// Nothing of the cursor that filled it (filters, ranges, an index chosen,
// a read-only mark, a projection) reaches the next user. Only a table
// without indexes or constraints, which no other cursor has open, is kept;
// the others, and those beyond kMaxKept, are deleted as before.
//
// The processor running a script owns one (TZDBQueryContext::SpareTables)
// and deletes what it still keeps when it goes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zdb {

class TZDBFieldDefs;
class TZDBLocalSession;
class TZDBSQLTable;
struct TZDBCursorOptions;

class TZDBSpareTables {
 public:
  static constexpr size_t kMaxKept = 8;

  TZDBSpareTables() = default;
  // Deletes the tables still kept (a failure goes to the error sink).
  ~TZDBSpareTables();
  TZDBSpareTables(const TZDBSpareTables&) = delete;
  TZDBSpareTables& operator=(const TZDBSpareTables&) = delete;

  // A kept table of session whose fields are fields (names, types, sizes
  // and BLOB settings alike, in order), made with the same DisableTempFiles,
  // opened with options as a table component that created it; nullptr when
  // none is kept.
  std::unique_ptr<TZDBSQLTable> Take(TZDBLocalSession& session, const TZDBFieldDefs& fields,
                                     const TZDBCursorOptions& options);
  // table goes: kept when it can be (see above), else deleted with it.
  // Never raises.
  void Keep(std::unique_ptr<TZDBSQLTable> table) noexcept;

  size_t Count() const { return spares_.size(); }

 private:
  struct Spare {
    TZDBLocalSession* Session = nullptr;
    std::string TableName;
    std::shared_ptr<const TZDBFieldDefs> Fields;
    bool DisableTempFiles = false;
  };
  std::vector<Spare> spares_;
};

}  // namespace zdb
