// The test databases that the tests of both programs build: rows added by
// field name with their values converted to the fields' types, read back in
// key order, and what a fixture refuses.
#include "tests/common/FixtureDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/foundation/ZDBException.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace tallyo::test {
namespace {

using schema::Row;

TEST(FixtureDatabaseTest, RowsAreAddedByFieldNameAndReadBackInKeyOrder) {
  zdb::test::TempFolder folder;
  FixtureDatabase db(folder.Path(), FixtureDatabase::Start::Empty);
  // The table is named once as Items and once as zd018016, and both rows must land in the same
  // table. LAMP is added before BED under the same IT0000 and IT0010, so reading BED first proves
  // key order rather than the order of insertion.
  db.Add("Items", {{"IT0000", 0},
                   {"IT0010", 25},
                   {"IT0020", "LAMP"},
                   {"IT0140", 12.5},
                   {"IT0150", 3},
                   {"IT0350", true},
                   {"IT0050", 45000},
                   {"IT9010", "notes"}})
      .Add("zd018016", {{"IT0000", 0},
                        {"IT0010", 25},
                        {"IT0020", "BED"},
                        {"IT0140", rtl::Currency::FromScaled(1)}});
  const std::vector<Row> items = db.Rows("Items");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(std::get<std::string>(items[0].Get("IT0020")), "BED");
  // A currency counts ten-thousandths: 1 scaled is 0.0001, 12.5 is 125000 and the integer 3 is
  // 30000.
  EXPECT_EQ(std::get<rtl::Currency>(items[0].Get("IT0140")).Scaled(), 1);
  const Row& lamp = items[1];
  EXPECT_EQ(std::get<int32_t>(lamp.Get("IT0010")), 25);
  EXPECT_EQ(std::get<rtl::Currency>(lamp.Get("IT0140")).Scaled(), 125000);
  EXPECT_EQ(std::get<rtl::Currency>(lamp.Get("IT0150")).Scaled(), 30000);
  EXPECT_TRUE(std::get<bool>(lamp.Get("IT0350")));
  EXPECT_EQ(std::get<double>(lamp.Get("IT0050")), 45000.0);
  EXPECT_EQ(std::get<std::string>(lamp.Get("IT9010")), "notes");
  EXPECT_EQ(std::get<std::string>(lamp.Get("IT0030")), "");  // not named: blank
  EXPECT_TRUE(db.Rows("Lists").empty());

  struct Refusal {
    const char* what;
    // Held as a function so that the throw happens inside EXPECT_THROW in the loop, not while the
    // array is being built.
    std::function<void()> add;
  };
  const Refusal refused[] = {
      {"unknown table",
       [&] {
         db.Add("Stock", {{"IT0000", 0}});
       }},
      {"unknown field",
       [&] {
         db.Add("Items", {{"XX0000", 0}});
       }},
      {"text for a number",
       [&] {
         db.Add("Items", {{"IT0010", "25"}});
       }},
      {"fraction for an integer",
       [&] {
         db.Add("Items", {{"IT0010", 2.5}});
       }},
      {"number for a flag",
       [&] {
         db.Add("Items", {{"IT0350", 1}});
       }},
      {"text too long",
       [&] {
         db.Add("Items", {{"IT0020", std::string(25, 'A')}});
       }},
      {"int16 out of range",
       [&] {
         // 40000 fits the int32_t in which a row holds such a field but not an int16, whose
         // largest value is 32767; a plain narrowing cast would give -25536.
         db.Add("Items", {{"IT0230", 40000}});
       }},
  };
  for (const Refusal& r : refused) EXPECT_THROW(r.add(), std::invalid_argument) << r.what;
  // The engine refuses a second item of a key.
  EXPECT_THROW(db.Add("Items", {{"IT0000", 0}, {"IT0010", 25}, {"IT0020", "BED"}}),
               zdb::EZDBException);
  // Still only BED and LAMP: a refused addition, whether turned down by the fixture or by the
  // engine, leaves no row in the table.
  EXPECT_EQ(db.Rows("Items").size(), 2u);
  db.CheckIntegrity();
}

}  // namespace
}  // namespace tallyo::test
