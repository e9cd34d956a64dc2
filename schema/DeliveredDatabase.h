// Writing the delivered files of a data folder (DataFolder.h): the database
// with every table and index of the schema and the delivered rows
// (DeliveredRows.h), the empty window-state file beside it, which the
// program reads and writes but never creates, and the picture folder.
//
// An existing database is never touched. The new file is built in a private
// folder beside its final place and then given its name with a rename that
// never replaces, so that the name appears only for a complete file and
// two writers racing for one folder cannot both win.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/rtl/DateTime.h"

namespace zdb {
class TZDBBaseSession;
}

namespace schema {

// A failure to write the delivered files; the message names the file or
// folder and the reason (the engine's or the system's message).
class DeliveredDatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The data folder holds a database already.
class DatabaseExistsError : public DeliveredDatabaseError {
 public:
  using DeliveredDatabaseError::DeliveredDatabaseError;
};

// Creates every table of the schema in the connected session's database and
// posts the delivered rows, the list entries dated `now`.
void WriteDeliveredTables(zdb::TZDBBaseSession& session, rtl::TDateTime now);

// Writes the delivered files into dataFolder, making the folders that are
// missing; the window-state file and the picture folder are kept when they
// exist. Needs the engine started. Raises DatabaseExistsError, before
// changing anything, when the database file exists, and
// DeliveredDatabaseError on any other failure, leaving no database file
// behind.
void WriteDeliveredFiles(const std::string& dataFolder, rtl::TDateTime now);

// Writes the delivered (empty) window-state file beside the database when
// the data folder has none (a folder some tool made, or one whose file was
// removed): without it no exit could keep the open windows. Raises
// DeliveredDatabaseError when it cannot be written.
void WriteMissingWindowState(const std::string& dataFolder);

}  // namespace schema
