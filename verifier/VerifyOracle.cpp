/*
 * Runs all tests on one database file with the log kept in memory and returns its lines, status
 * and verdict. An error rethrown by RunAll becomes text in the result; one from opening reaches
 * the caller.
 */
#include "verifier/VerifyOracle.h"

#include <exception>

#include "verifier/Verifier.h"

namespace verifier {

VerifyRunResult RunAllTests(const std::string& databaseFile, const rtl::TClock* clock,
                            const std::string& databaseName) {
  TVerifyDM dm(nullptr, databaseFile, databaseName);
  LinesLog log;
  Verifier verifier(dm, log, clock);
  VerifyRunResult result;
  try {
    verifier.RunAll();
  } catch (const std::exception& e) {
    result.Error = e.what();
  }
  result.Lines = log.Lines();
  result.Status = log.Status();
  result.Passed = verifier.AllTestsPassed();
  return result;
}

}  // namespace verifier
