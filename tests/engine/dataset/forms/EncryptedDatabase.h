// An encrypted database file in a folder of the test's and a database
// component on it, not connected, with the engine's dialogs installed as the
// programs install them: connecting asks for the password.
#pragma once

#include <string>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "tests/platform/os/TempFolder.h"

namespace zdb::test {

class TEncryptedDatabase {
 public:
  // The file's password.
  static constexpr const char* kPassword = "s3cret";

  TEncryptedDatabase() {
    InstallPromptForms();
    TZDBDatabase maker(nullptr);
    maker.SetDatabaseName("maker");
    maker.SetDatabaseFileName(file);
    maker.SetCryptoAlgorithm(Twofish_128);
    maker.SetPassword(kPassword);
    maker.CreateDatabase();
    database.SetName("Database");
    database.SetDatabaseName("corvale");
    database.SetDatabaseFileName(file);
  }
  ~TEncryptedDatabase() {
    database.SetConnected(false);
    RemovePromptForms();
  }
  TEncryptedDatabase(const TEncryptedDatabase&) = delete;
  TEncryptedDatabase& operator=(const TEncryptedDatabase&) = delete;

  os::test::TempFolder folder{"tallyo-password"};
  std::string file = folder.File("zddata001.dbo");
  TZDBDatabase database{nullptr};
};

}  // namespace zdb::test
