#include "bench/common/RecoveredInventory.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/SharedSettings.h"
#include "app/jobs/Recovery.h"
#include "platform/rtl/Clock.h"
#include "schema/DataFolder.h"
#include "tests/common/InventoryGenerator.h"
#include "tests/platform/os/TempFolder.h"

namespace tallyo::bench {

namespace {

const os::test::TempFolder& Folder() {
  static const os::test::TempFolder folder("tallyo-bench-inventory");
  return folder;
}

std::string Generate(const char* name, int32_t books) {
  const std::string path = Folder().File(name);
  tallyo::test::FixtureDatabase db(path);
  tallyo::test::InventoryGenerator({.Seed = 2026, .Items = kInventoryItems, .Books = books})
      .Write(db);
  db.Close();
  return path;
}

std::string Recovered(const std::string& generated) {
  rtl::TManualClock clock(InventoryToday());
  rtl::TScopedClock scoped(clock);
  const std::string path = CopyOf(generated, generated + "-recovered");
  Recover(path);
  return path;
}

}  // namespace

rtl::TDateTime InventoryToday() {
  return rtl::EncodeDateTime(2024, 6, 15, 12, 0, 0, 0);
}

const std::string& GeneratedInventory() {
  static const std::string path = Generate("generated", 40);
  return path;
}

const std::string& RecoveredInventory() {
  static const std::string path = Recovered(GeneratedInventory());
  return path;
}

const std::string& GeneratedOneBookInventory() {
  static const std::string path = Generate("generated-one-book", 1);
  return path;
}

const std::string& RecoveredOneBookInventory() {
  static const std::string path = Recovered(GeneratedOneBookInventory());
  return path;
}

std::string CopyOf(const std::string& from, const std::string& to) {
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
  return to;
}

void Recover(const std::string& dataFolder) {
  app::TDataMod dataMod(nullptr);
  dataMod.CorvaleDB->SetDatabaseFileName(schema::DatabaseFileIn(dataFolder));
  if (!dataMod.DataModCreate()) std::abort();
  app::DataMod = &dataMod;
  app::CurrentBookset = 0;
  dataMod.Journal.ProcessMode = 0;
  app::RunRecoveryWindow();
  dataMod.CloseTables();
  dataMod.DataModDestroy();
  app::DataMod = nullptr;
}

}  // namespace tallyo::bench
