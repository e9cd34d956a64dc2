/*
 * Decides whether a database file can be taken over, in two stages that stop at the first failure.
 * CheckPages opens the file itself and reads the schema's tables through ReadWholeTable; only a
 * Sound result leads CheckInventoryFile on to copy the file and run the verifier on the copy.
 * Errors raised on the way are caught and turned into a verdict with a reason, so the caller reads
 * the outcome from TFileCheck.
 */
#include "verifier/FileCheck.h"

#include <exception>
#include <memory>
#include <string>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDiskTableData.h"
#include "platform/os/File.h"
#include "platform/os/FileCopy.h"
#include "schema/Schema.h"
#include "schema/SchemaCheck.h"
#include "schema/SchemaCursor.h"
#include "verifier/VerifyOracle.h"

namespace verifier {

namespace {

TFileCheck Verdict(TFileVerdict verdict, std::string reason) {
  return {verdict, std::move(reason)};
}

std::string TableName(const schema::TableSpec& table) {
  return std::string(table.Name) + " (" + std::string(table.Component) + ")";
}

// Every record of the table read with all its fields, every index tree
// walked; raises the engine's error at the first page that does not read.
void ReadWholeTable(zdb::TZDBBaseSession& session, const schema::TableSpec& table) {
  schema::SchemaCursor cursor(session, table);
  // The integrity check belongs to disk table data; for another kind the cast gives null and only
  // the record loop below reads the table.
  if (auto* disk = dynamic_cast<zdb::TZDBDiskTableData*>(cursor.Cursor().GetTableData()))
    disk->CheckIntegrity(cursor.Cursor().SessionID());
  cursor.SetIndex("");
  cursor.First();
  while (cursor.Next()) cursor.Current();
}

// The pages and tables of the file, opened read-only.
TFileCheck CheckPages(const std::string& file) {
  zdb::TZDBDatabase database(nullptr);
  database.SetSessionName("Default");
  database.SetDatabaseName("InventoryCheck");
  database.SetDatabaseFileName(file);
  database.SetExclusive(true);
  database.SetReadOnly(true);
  database.SetMultiUser(false);
  database.SetSilentMode(true);
  // Both answers are no: a repair would write to the file, and there is nobody here to give
  // another password.
  database.OnNeedRepair = [](rtl::TObject*, bool& repair) { repair = false; };
  database.OnPassword = [](rtl::TObject*, bool& retry) { retry = false; };
  try {
    database.SetConnected(true);
  } catch (const std::exception& e) {
    return Verdict(TFileVerdict::Foreign, std::string("it cannot be opened: ") + e.what());
  }
  TFileCheck check;
  try {
    if (const std::string mismatch = schema::DatabaseMismatch(*database.Handle());
        !mismatch.empty()) {
      check = Verdict(TFileVerdict::Foreign, "it is not a database of this program: " + mismatch);
    } else {
      for (const schema::TableSpec* table : schema::Tables()) {
        // Caught table by table so that the reason can name the table; the first bad one ends the
        // loop and later tables stay unread.
        try {
          ReadWholeTable(*database.Handle(), *table);
        } catch (const zdb::EZDBException& e) {
          // The engine's code says what it found; its whole message is
          // more than a user can act on.
          check = Verdict(TFileVerdict::Damaged, "its table " + TableName(*table) +
                                                     " cannot be read (error " +
                                                     std::to_string(e.NativeError()) + ")");
          break;
        } catch (const std::exception& e) {
          check = Verdict(TFileVerdict::Damaged,
                          "its table " + TableName(*table) + " cannot be read: " + e.what());
          break;
        }
      }
    }
  } catch (const std::exception& e) {
    check = Verdict(TFileVerdict::Damaged,
                    std::string("its list of tables cannot be read: ") + e.what());
  }
  try {
    database.SetConnected(false);
  } catch (const std::exception&) {
    // Only read: nothing to lose in a failed close.
  }
  return check;
}

// The first line of the log that tells a failure.
std::string FirstFailure(const VerifyRunResult& run) {
  // The search is case-sensitive and returns the whole line, such as "Verify Room Totals for
  // Places: FAILED."; with no such line the last one stands in, and an empty log gives an empty
  // string.
  for (const std::string& line : run.Lines)
    if (line.find("FAILED") != std::string::npos) return line;
  return run.Lines.empty() ? std::string() : run.Lines.back();
}

}  // namespace

TFileCheck CheckInventoryFile(const std::string& file, const std::string& workCopy,
                              const rtl::TClock* clock) {
  TFileCheck check = CheckPages(file);
  if (check.Verdict != TFileVerdict::Sound) return check;
  int error = 0;
  if (!os::CopyFileOver(file, workCopy, &error))
    return Verdict(TFileVerdict::Unchecked, os::SysErrorMessage(error));
  VerifyRunResult run;
  // An exception becomes run.Error instead of leaving the function, so the copy is deleted below
  // on this path too.
  try {
    run = RunAllTests(workCopy, clock, "InventoryCheckRun");
  } catch (const std::exception& e) {
    run.Error = e.what();
  }
  os::DeleteFile(workCopy);
  // Tested before Passed, so that a run cut short is reported by its error and not as totals that
  // disagree.
  if (!run.Error.empty())
    return Verdict(TFileVerdict::Damaged, "the verifier cannot read it: " + run.Error);
  if (!run.Passed)
    return Verdict(TFileVerdict::Damaged,
                   "its totals do not agree with its items (" + FirstFailure(run) + ")");
  return check;
}

}  // namespace verifier
