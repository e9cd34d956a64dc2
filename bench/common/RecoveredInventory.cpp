/*
 * Builds the data folders in stages, each starting from a copy of an earlier one or working on the
 * folder in place. Generate writes a file without totals, Recover runs the recovery on it through
 * a data module, and YearlyValueRuns starts the whole program once per day. The public getters
 * hold their paths in function-local statics, so a first call also makes the folders it depends
 * on. Recover and ChangedInventory point the global app::DataMod at a local module and leave it
 * null, so neither may be called while another module is in use there.
 */
#include "bench/common/RecoveredInventory.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/jobs/Recovery.h"
#include "app/jobs/ValueUpdateAuto.h"
#include "bench/common/RunningProgram.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Testing.h"
#include "schema/DataFolder.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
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
  // Closed before the path is handed out, because callers go on to copy the folder.
  db.Close();
  return path;
}

void RecoverOn(const std::string& path, rtl::TDateTime day) {
  // The fixed clock holds for this call only; both objects go when it returns.
  rtl::TManualClock clock(day);
  rtl::TScopedClock scoped(clock);
  Recover(path);
}

// The value runs of the menu, each in its window on the program started
// that day, at the ends of 2021, 2022 and 2023, then on the inventory's
// day (the run the program asks for at its start once a change is due):
// the items' value history as a user's runs leave it, and no run due on
// the benchmarks' day.
void YearlyValueRuns(const std::string& path) {
  // The days must stay in ascending order, as each run continues on the file the one before it
  // left.
  for (const rtl::TDateTime day :
       {rtl::EncodeDateTime(2021, 12, 31, 12, 0, 0, 0),
        rtl::EncodeDateTime(2022, 12, 31, 12, 0, 0, 0),
        rtl::EncodeDateTime(2023, 12, 31, 12, 0, 0, 0), InventoryToday()}) {
    // The program works on its own copy of the folder, with the main window not shown.
    TRunningProgram program(path, {}, false, day);
    {
      std::unique_ptr<app::TfrmValueUpdateAuto> window(
          ui::Create<app::TfrmValueUpdateAuto>(nullptr));
      ui::testing::ModalScript script;
      // The answer has to be in place before ShowModal, which would otherwise wait for a user.
      script.Form<app::TfrmValueUpdateAuto>([](app::TfrmValueUpdateAuto&) { return ui::mrOk; });
      window->ShowModal();
    }
    // End closes the file but keeps the working folder, so the copy back must come after it and
    // before the program object goes at the end of the loop body.
    program.End();
    CopyOf(program.DataFolder(), path);
  }
}

// The first recovery gives the value runs a file with its totals made; the second brings the
// totals up to date with what those runs changed. The generated folder itself stays as it was.
std::string Recovered(const std::string& generated) {
  const std::string path = CopyOf(generated, generated + "-recovered");
  RecoverOn(path, InventoryToday());
  YearlyValueRuns(path);
  // Every total and snapshot as the recovery makes them on the day.
  RecoverOn(path, InventoryToday());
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

const std::string& ThousandInBoxOneInventory() {
  static const os::test::TempFolder folder("tallyo-bench-box");
  static const std::string path = ChangedInventory(folder.File("data"), [](app::TDataMod& dataMod) {
    namespace lists = schema::lists;
    namespace it = schema::items;
    using app::rowfields::Int;
    using app::rowfields::SetInt;
    using app::rowfields::SetText;
    zdb::TZDBTable& items = *dataMod.Items;
    app::TDataMod::OpenOnFirstUse(items, it::PrimaryIndex);
    // Counts what box 1 already holds among items with a positive book number, so that only the
    // shortfall is moved: with 960 there, 40 follow.
    int32_t inBox = 0;
    for (items.First(); !items.Eof(); items.Next())
      if (Int(items, it::Book) > 0 && Int(items, it::Box) == 1) ++inBox;
    zdb::TZDBTable& box = *dataMod.Lists;
    box.SetIndexName(lists::PrimaryIndex);
    if (!box.LocateKey({0, 0, "X", 0, 1})) std::abort();
    // The box's location and names are read once here, since every moved item gets the same ones.
    const int32_t place = Int(box, lists::BoxPlace), room = Int(box, lists::BoxRoom),
                  zone = Int(box, lists::BoxZone);
    const std::string boxName = app::rowfields::Text(box, lists::Name);
    const std::string placeName = app::ListEntryName(app::TListType::Place, place);
    const std::string roomName = app::RoomNameOf(place, room);
    const std::string zoneName = zone > 0 ? app::ListEntryName(app::TListType::Zone, zone) : "";
    for (items.First(); !items.Eof() && inBox < 1000; items.Next()) {
      // Passes over items already in box 1, counted above, and those with a box number below 1.
      // Should the items run out, the box ends with fewer than 1,000.
      if (Int(items, it::Book) <= 0 || Int(items, it::Box) < 2) continue;
      ++inBox;
      items.Edit();
      SetInt(items, it::Box, 1);
      // The row stores names beside the numbers, so both are written together to keep them in
      // agreement.
      SetText(items, it::BoxName, boxName);
      SetInt(items, it::Place, place);
      SetText(items, it::PlaceName, placeName);
      SetInt(items, it::Room, room);
      SetText(items, it::RoomName, roomName);
      SetInt(items, it::Zone, zone);
      SetText(items, it::ZoneName, zoneName);
      items.Post();
    }
  });
  return path;
}

::app::TBoxLocation AnotherLocation(const ::app::TBoxLocation& at) {
  // The modulo steps wrap the last place, room or zone round to the first. With 5 rooms per place,
  // room 10 is number 5 within its place, and 5 % 5 + 1 makes the result room 1 of the next place.
  // A zone of 0 becomes zone 1.
  const tallyo::test::InventoryShape shape;
  const int32_t place = at.Place % shape.Places + 1;
  const int32_t room = (at.Room - 1) % shape.RoomsPerPlace + 1;
  return {
      place,
      tallyo::test::InventoryGenerator::RoomNumber(shape, place, room % shape.RoomsPerPlace + 1),
      at.Zone % shape.Zones + 1};
}

std::string CopyOf(const std::string& from, const std::string& to) {
  // The old target goes first, so no file of an earlier copy is left among the new ones. `from`
  // and `to` must differ, or the source is deleted before it is copied.
  std::filesystem::remove_all(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
  return to;
}

void Recover(const std::string& dataFolder) {
  app::TDataMod dataMod(nullptr);
  dataMod.CorvaleDB->SetDatabaseFileName(schema::DatabaseFileIn(dataFolder));
  if (!dataMod.DataModCreate()) std::abort();
  // Set only once the module has opened, and cleared before the local object is destroyed, so the
  // global does not point at a dead module.
  app::DataMod = &dataMod;
  app::CurrentBookset = 0;
  dataMod.Journal.ProcessMode = 0;
  app::RunRecoveryWindow();
  dataMod.CloseTables();
  dataMod.DataModDestroy();
  app::DataMod = nullptr;
}

std::string ChangedInventory(const std::string& to,
                             const std::function<void(::app::TDataMod&)>& change) {
  const std::string data = CopyOf(GeneratedInventory(), to);
  {
    ::app::TDataMod dataMod(nullptr);
    dataMod.CorvaleDB->SetDatabaseFileName(schema::DatabaseFileIn(data));
    if (!dataMod.DataModCreate()) std::abort();
    ::app::DataMod = &dataMod;
    ::app::CurrentBookset = 0;
    change(dataMod);
    dataMod.CloseTables();
    dataMod.DataModDestroy();
    ::app::DataMod = nullptr;
  }
  // The clock is set after the change, so `change` itself runs under whatever clock the caller
  // has. The block above has closed its module by now, and Recover opens the file with one of its
  // own.
  rtl::TManualClock clock(InventoryToday());
  rtl::TScopedClock scoped(clock);
  Recover(data);
  return data;
}

}  // namespace tallyo::bench
