// TVerifyDM: the verifier's data module. Its database component connects
// the inventory file exclusively while the module is being made: a file
// that is missing raises the engine's error out of the constructor, and so
// does one that another program holds or that cannot be written (which the
// engine would open read-only); its table components each carry exactly the
// persistent fields the tests read, and only `Lists` may be written.
//
// The System table stores no upper-case twin of the bookset name: its key
// name is the name as typed raised by KeyName (BooksetKeyName), the form
// the application gives it wherever it needs one.
#pragma once

#include <memory>
#include <string>

#include "engine/dataset/ZDBDatabase.h"
#include "platform/rtl/Classes.h"
#include "schema/DataFolder.h"
#include "verifier/VerifyTable.h"

namespace verifier {

class TVerifyDM : public rtl::TComponent {
 public:
  // databaseFileName: the file, relative to the current folder unless
  // absolute; connects it at once. databaseName: the database component's
  // name, which no other database of the process may have.
  explicit TVerifyDM(rtl::TComponent* owner = nullptr,
                     std::string databaseFileName = std::string(schema::kDatabasePath),
                     std::string databaseName = "corvale");
  ~TVerifyDM() override;

  // DatabaseName "corvale", exclusive, single user, 500 connections,
  // session "Default", connection kept when the last table closes.
  std::unique_ptr<zdb::TZDBDatabase> CorvaleDB;

  VerifyTable Bookset;
  VerifyTable Books;
  VerifyTable Lists;
  VerifyTable Lists20;
  VerifyTable Items;
  VerifyTable CrossRef;
  VerifyTable History;
  VerifyTable Snapshot;
  VerifyTable Address;
};

// The key name of the bookset on the current row of `Bookset`.
std::string BooksetKeyName(const VerifyTable& bookset);

}  // namespace verifier
