/*
 * Checks that the data folder holds a database file, runs the verifier's tests on it, and turns
 * the outcome into text on two streams and an exit status.
 */
#include "tools/VerifyFile.h"

#include <exception>
#include <filesystem>
#include <ostream>

#include "schema/DataFolder.h"
#include "verifier/VerifyOracle.h"

namespace tallyo {

int VerifyDataFolder(const std::string& dataFolder, std::ostream& out, std::ostream& err,
                     const rtl::TClock* clock) {
  const std::string file = schema::DatabaseFileIn(dataFolder);
  std::error_code ec;
  // With the error_code overload a path that cannot be examined counts as no file instead of
  // throwing.
  if (!std::filesystem::is_regular_file(file, ec)) {
    err << "no database file " << file << "\n";
    return 1;
  }
  verifier::VerifyRunResult result;
  try {
    result = verifier::RunAllTests(file, clock);
  } catch (const std::exception& e) {
    err << file << ": " << e.what() << "\n";
    return 1;
  }
  for (const std::string& line : result.Lines) out << line << "\n";
  out << result.Status << "\n";
  if (!result.Error.empty()) err << result.Error << "\n";
  return result.Passed ? 0 : 1;
}

}  // namespace tallyo
