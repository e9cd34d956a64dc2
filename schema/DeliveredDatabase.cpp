/*
 * Builds a new database under a private folder and moves the finished file to its final name.
 * WriteDeliveredFiles checks for an existing database, prepares the folders and window-state file,
 * then builds, renames and syncs, in that order. The steps share no state but the paths passed
 * between them, and Fail turns their errors into DeliveredDatabaseError.
 */
#include "schema/DeliveredDatabase.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/os/File.h"
#include "schema/DataFolder.h"
#include "schema/DeliveredRows.h"
#include "schema/SchemaCursor.h"

namespace schema {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& path, const std::string& why) {
  throw DeliveredDatabaseError(what + " " + path + ": " + why);
}

void MakeFolder(const std::string& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) Fail("Cannot make the folder", path, ec.message());
}

// An empty file, unless one exists.
void MakeEmptyFile(const std::string& path) {
  if (os::FileExists(path)) return;
  os::TFile file;
  // Close is tried only after a successful open, and a failure of either is reported through
  // LastError.
  if (!file.Open(path, os::TFileAccess::Write, os::TFileShare::None,
                 os::TFileDisposition::CreateAlways) ||
      !file.Close()) {
    Fail("Cannot write", path, os::SysErrorMessage(file.LastError()));
  }
}

// The database file at path, written and closed.
void WriteDatabaseFile(const std::string& path, rtl::TDateTime now) {
  zdb::TZDBLocalSession session;
  // A name of its own, so that it never joins a database the process has
  // open under the programs' name.
  session.DatabaseName = "delivered";
  session.DatabaseFileName = path;
  session.CreateDatabase();
  session.SetConnected(true);
  WriteDeliveredTables(session, now);
  // Disconnected here because the caller renames the file next.
  session.SetConnected(false);
}

// Removes the private build folder on every way out.
class BuildFolder {
 public:
  // When this throws, no folder was made and the destructor does not run, so nothing is left to
  // remove.
  explicit BuildFolder(const std::string& parent) {
    int error = 0;
    path_ = os::CreateUniqueFolder(parent, ".new-database", &error);
    if (path_.empty()) Fail("Cannot make a folder in", parent, os::SysErrorMessage(error));
  }
  ~BuildFolder() {
    // The error_code overload keeps the destructor from throwing, which could end the program
    // during unwinding; a folder that cannot be removed is left behind.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  BuildFolder(const BuildFolder&) = delete;
  BuildFolder& operator=(const BuildFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

void WriteDeliveredTables(zdb::TZDBBaseSession& session, rtl::TDateTime now) {
  // All tables are created before the first row is inserted, since each row goes to the table it
  // names itself.
  for (const TableSpec* table : Tables()) CreateSchemaTable(session, *table);
  for (const Row& row : DeliveredRows(now)) SchemaCursor(session, row.Table()).Insert(row);
}

void WriteMissingWindowState(const std::string& dataFolder) {
  // Makes no folder, so the database folder must exist already.
  const std::string databaseFolder = dataFolder + "/" + std::string(kDatabaseFolderName);
  MakeEmptyFile(databaseFolder + "/" + std::string(kWindowStateFileName));
}

void WriteDeliveredFiles(const std::string& dataFolder, rtl::TDateTime now) {
  const std::string databaseFolder = dataFolder + "/" + std::string(kDatabaseFolderName);
  const std::string databaseFile = DatabaseFileIn(dataFolder);
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link counts as an existing database.
  // The type is tested rather than ec, because ec may also be set when the file is merely not
  // found.
  const fs::file_type type = fs::symlink_status(databaseFile, ec).type();
  if (type == fs::file_type::none) Fail("Cannot look for", databaseFile, ec.message());
  if (type != fs::file_type::not_found) {
    throw DatabaseExistsError("The database " + databaseFile +
                              " exists already; it is left as it is.");
  }
  MakeFolder(databaseFolder);
  MakeFolder(dataFolder + "/" + std::string(kPictureFolderName));
  MakeEmptyFile(databaseFolder + "/" + std::string(kWindowStateFileName));

  // Declared outside the try block so that the folder outlives the rename; it is removed on return
  // or throw.
  BuildFolder build(databaseFolder);
  const std::string built = build.Path() + "/" + std::string(kDatabaseFileName);
  try {
    WriteDatabaseFile(built, now);
  } catch (const std::exception& e) {
    // The message names the final path, not the temporary one the engine was writing to.
    Fail("Cannot write the database", databaseFile, e.what());
  }
  int error = 0;
  if (!os::RenameNoReplace(built, databaseFile, &error)) {
    // EEXIST means the name appeared after the check above, while this call was building.
    if (error == EEXIST) {
      throw DatabaseExistsError("The database " + databaseFile +
                                " was made by someone else meanwhile; it is left as it is.");
    }
    Fail("Cannot write the database", databaseFile, os::SysErrorMessage(error));
  }
  // The new name is an entry in the folder, so the folder itself is synced to make the rename last
  // through a crash.
  if (!os::SyncFolder(databaseFolder, &error)) {
    Fail("Cannot sync the folder", databaseFolder, os::SysErrorMessage(error));
  }
}

}  // namespace schema
