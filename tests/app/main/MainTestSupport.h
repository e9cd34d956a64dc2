// A small inventory for the main window's dialogs: System row 0 names
// bookset 3 as the last active one, whose row holds the options; entries of
// bookset 3 for the name caches (entities with roles, boxes, policies,
// places with rooms, warranties); the settings loaded as at start. Posts of
// the System cursor are counted, so that a test can see that nothing was
// written.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/BooksetSettings.h"
#include "platform/db/Field.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Testing.h"
#include "schema/BooksFields.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace apptest {

// Gives a test a real database in a temporary folder, opened through TDataMod as the program does.
// Open writes the rows and closes the file, makes its folder current, creates the data module,
// publishes it as app::DataMod and loads the settings. A test calls Open before it touches
// app::DataMod or Settings; Stored and DeleteBooksetRow then work on the shared System cursor.
// TearDown undoes this in reverse, so that global state does not reach the next test.
inline constexpr int32_t kBookset = 3;

class BooksetTest : public ::testing::Test {
 protected:
  // `system` gives further fields of bookset 3's row.
  void Open(std::initializer_list<tallyo::test::FixtureField> system = {}) {
    {
      // The inner block ends the writer's life before the data module opens the same file.
      tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Empty);
      db.Add("System", {{schema::system::Bookset, 0},
                        {schema::system::LastActiveBookset, kBookset},
                        {schema::system::Options, "FFFFFFFFFFFFFFFFFFFFFFFF"}});
      // Starts from an empty System row, so fields not named here keep the defaults of
      // schema::Row.
      schema::Row row =
          tallyo::test::FixtureRow("System",
                                   {{schema::system::Bookset, kBookset},
                                    {schema::system::BooksetName, "HOME"},
                                    {schema::system::DateFormat, "FF"},
                                    {schema::system::BackupReminderDays, 3},
                                    {schema::system::ListFontName, "Arial"},
                                    {schema::system::ListFontSize, 10},
                                    {schema::system::BeepOptions, "FFFFTFFFFFFFFFFFFFFFFFFF"},
                                    {schema::system::ValueBasis, "N"},
                                    {schema::system::Options, "FFTFTTFFFFFF0FFFFTFFFFFF"},
                                    {schema::system::SizeOptions, "FFFFFFF"},
                                    {schema::system::UseDefaults, "FFFFFFFF"},
                                    {schema::system::ValueGridYears, 99}},
                                   schema::Row(schema::kSystemTable));
      // Each extra field is laid over the row built so far, so it replaces a value given above,
      // and the last of two for the same field wins.
      for (const tallyo::test::FixtureField& f : system)
        row = tallyo::test::FixtureRow("System", {f}, row);
      db.Add(row);
      db.Add("Books", {{schema::books::Bookset, 0}, {schema::books::Book, 0}});
      struct Entry {
        const char* type;
        int32_t parent, number;
        const char* name;
        std::vector<const char*> roles;
      };
      // Numbers restart within a type and parent, so a number alone identifies nothing. A room's
      // parent is its place's number: Kitchen and Attic lie in House (1), Bench in Shed (2), and
      // Barn (3) has no rooms.
      const Entry entries[] = {
          {"E", 0, 1, "Ann", {"SR0390", "SR0420"}},  // beneficiary and owner
          {"E", 0, 2, "Bob", {"SR0390"}},
          {"E", 0, 3, "Cy", {"SR0420"}},
          {"X", 0, 1, "Blue Box", {}},
          {"X", 0, 2, "Crate", {}},
          {"I", 0, 0, "*NOT COVERED", {}},
          {"I", 0, 1, "Home Policy", {}},
          {"P", 0, 1, "House", {}},
          {"P", 0, 2, "Shed", {}},
          {"P", 0, 3, "Barn", {}},
          {"R", 1, 1, "Kitchen", {}},
          {"R", 1, 2, "Attic", {}},
          {"R", 2, 1, "Bench", {}},
          {"W", 0, 1, "Oven Warranty", {}},
      };
      for (const Entry& e : entries) {
        // The upper-case name is derived from the name, "Blue Box" giving "BLUE BOX", so the two
        // cannot drift apart. RoomPlace repeats the parent and is 0 for entries other than rooms.
        schema::Row entry =
            tallyo::test::FixtureRow("Lists",
                                     {{schema::lists::Bookset, kBookset},
                                      {schema::lists::ListType, e.type},
                                      {schema::lists::Parent, e.parent},
                                      {schema::lists::Entry, e.number},
                                      {schema::lists::UpperName, rtl::AnsiUpperCase(e.name)},
                                      {schema::lists::Name, e.name},
                                      {schema::lists::RoomPlace, e.parent}},
                                     schema::Row(schema::kListsTable));
        // The roles are field names of the Lists row, each set to true; Ann gets both, Bob and Cy
        // one each.
        for (const char* flag : e.roles) entry.Set(flag, true);
        db.Add(entry);
      }
      db.Close();
    }
    // Comes before the data module, which is given no path.
    current_ = std::make_unique<tallyo::test::CurrentFolder>(data_);
    dataMod_ = std::make_unique<app::TDataMod>(nullptr);
    // A failure here leaves Open at once; TearDown still destroys the data module, as it tests
    // dataMod_ and not app::DataMod.
    ASSERT_TRUE(dataMod_->DataModCreate());
    app::DataMod = dataMod_.get();
    {
      ui::testing::ModalScript script;
      app::LoadBooksetSettings();
    }
    // Counting starts after the settings are loaded, so posts made by the load are not taken for
    // the test's own.
    posts_ = 0;
    app::DataMod->System->AfterPost = [this](db::TDataSet*) { ++posts_; };
  }

  void TearDown() override {
    if (dataMod_) dataMod_->DataModDestroy();
    // The module is destroyed while its folder is still current, and the pointer to it is cleared
    // before the program state is reset.
    dataMod_.reset();
    app::DataMod = nullptr;
    current_.reset();
    app::ResetProgramState();
    app::FreeMessageWindows();
    ui::testing::Reset();
  }

  // A field of a bookset's System row as stored.
  std::string Stored(std::string_view field, int32_t bookset = kBookset) {
    // Moves the System cursor to the row and leaves it there, so later direct reads of System see
    // this bookset.
    EXPECT_TRUE(app::FindBooksetRecord(bookset, ""));
    return app::DataMod->System->FieldByName(field)->AsString();
  }
  // Takes bookset 3's row away, so that a write finds none.
  void DeleteBooksetRow() {
    // Delete takes the row under the cursor, so the test stops here rather than delete another
    // bookset's.
    ASSERT_TRUE(app::FindBooksetRecord(kBookset, ""));
    app::DataMod->System->Delete();
    posts_ = 0;
  }

  int posts_ = 0;
  // Declared before data_, whose initial value asks it for a path. Members die in reverse order,
  // so the folder outlives the data module and the current-folder guard.
  zdb::test::TempFolder folder_;
  std::string data_ = folder_.File("data");
  std::unique_ptr<tallyo::test::CurrentFolder> current_;
  std::unique_ptr<app::TDataMod> dataMod_;
};

}  // namespace apptest
