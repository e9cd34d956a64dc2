// Parsing SQL scripts from untrusted text: every command is split into
// tokens and its statement parsed (queries into their parse trees), never
// executed. Every failure must be an EZDBException, never a crash, an
// out-of-bounds access or a loop that does not end; a text that holds a NUL
// byte is refused whole, before any command is parsed (a literal cut there
// would store less than was written).
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/dataset/ZDBEngineStartup.h"
#include "engine/foundation/ZDBException.h"
#include "engine/sql/ZDBLexer.h"
#include "engine/sql/ZDBQueryContext.h"
#include "engine/sql/ZDBSQLDefinitionTable.h"
#include "engine/sql/ZDBSQLProcessor.h"

namespace {

// A query that parses only: anything that would open a table refuses.
class ParseOnlyQuery final : public zdb::TZDBQueryContext {
 public:
  std::string DatabaseName() const override { return "FUZZ"; }
  std::string SessionName() const override { return "Default"; }
  bool InMemory() const override { return false; }
  bool MultiUser() const override { return false; }
  bool DisableTempFiles() const override { return false; }
  bool ReadOnlyDatabase() const override { return true; }
  zdb::TZDBLocalSession& SessionOf(std::string_view, bool) override { Refuse(); }
  std::unique_ptr<zdb::TZDBExternalDatabase> OpenDatabase(std::string_view, std::string_view,
                                                          const zdb::TZDBSecret&) override {
    Refuse();
  }
  void ImportTable(zdb::TZDBSQLTable&, const zdb::TZDBIntoTarget&) override { Refuse(); }
  const zdb::TZDBRetryPolicy& TableLockRetry() const override { return retry_; }
  const zdb::TZDBRetryPolicy& StatementLockRetry() const override { return retry_; }
  const zdb::TZDBRetryPolicy& DataChangeLockRetry() const override { return retry_; }
  const zdb::TZDBRetryPolicy& UpdateAttemptRetry() const override { return retry_; }
  std::unique_ptr<zdb::TZDBDefinitionTable> OpenDefinitionTable(const zdb::TZDBStatementTableName&,
                                                                std::string_view) override {
    Refuse();
  }
  void BeginTransaction() override { Refuse(); }
  void CommitTransaction(bool) override { Refuse(); }
  void RollbackTransaction() override { Refuse(); }

 private:
  [[noreturn]] static void Refuse() { throw zdb::EZDBException(10304, "parse only"); }
  zdb::TZDBRetryPolicy retry_;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zdb::EngineStartup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Long enough to nest past the parsers' limit in every way.
  if (size > 65536) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ParseOnlyQuery query;
  zdb::TZDBSQLProcessor processor(query);
  try {
    zdb::TZDBLexer lexer(text, &processor.Params);
    if (text.find('\0') != std::string_view::npos) std::abort();
    // Each command is parsed once, also when an earlier one failed.
    for (int32_t i = 0; i < lexer.CommandCount(); ++i) {
      try {
        if (!processor.ParseCommand(lexer)) break;
      } catch (const zdb::EZDBException&) {
      }
    }
  } catch (const zdb::EZDBException&) {
  }
  return 0;
}
