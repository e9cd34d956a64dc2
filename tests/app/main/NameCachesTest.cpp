// The name caches: adding and deleting names by the list editors' rules
// (one order, case ignored, line 0 the separator), and loading all fourteen
// from a small inventory of several bookset, books and entity roles.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/main/NameCaches.h"
#include "platform/rtl/Cp1252.h"
#include "schema/ListsFields.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace app {
namespace {

using Lines = std::vector<std::string>;
// A std::string and not the bare constant, so that it can stand in the line lists and lend its
// c_str() to the cases that use the separator as a name.
const std::string kSep(SeparatorText);

// The kind must be one that has a cache: NameCache gives nullptr for others, such as Room, and the
// result is used here without a check.
Lines LinesOf(TNameCacheKind kind) {
  return NameCache(kind)->Lines().Items();
}

// Fills cache C with the lines after its separator line, as loaded.
void Fill(const Lines& lines) {
  TNameCache& cache = *NameCache(TNameCacheKind::Category);
  // Reset leaves the separator as the sole line, which is why the loop below starts at 1:
  // appending lines[0] as well would offer the separator a second time.
  cache.Reset();
  for (size_t i = 1; i < lines.size(); ++i) cache.Append(lines[i]);
}

// Each case refills the Category cache, applies one update and compares the whole list, so a name
// put in the wrong place, a lost neighbour and a duplicate all show up.
TEST(NameCache, AddAndDeleteKeepOneOrderAndIgnoreCase) {
  struct Case {
    const char* what;
    Lines before;
    const char* name;
    // 'A' adds and 'D' deletes; any other letter, such as the 'R' of the last case, must leave the
    // lines as they were.
    char action;
    Lines after;
  };
  // The mixed case is deliberate: in plain byte order "apple" would come after "Bench", since 'a'
  // is 0x61 and 'B' is 0x42, while with case ignored it comes first.
  const Lines bench = {kSep, "Bench", "cabinet"};
  // The accented name is written as two literals because 'c' is a hex digit and would otherwise be
  // read as part of the \xC9 escape. By its byte value that letter would sort after "Fig"; by its
  // base letter E it belongs between "Dog" and "Fig".
  const Case cases[] = {
      {"add before the first", bench, "apple", 'A', {kSep, "apple", "Bench", "cabinet"}},
      {"add between", bench, "BOX", 'A', {kSep, "Bench", "BOX", "cabinet"}},
      {"add at the end", bench, "desk", 'A', {kSep, "Bench", "cabinet", "desk"}},
      {"add a name held in another case", bench, "BENCH", 'A', bench},
      {"add the separator text", bench, kSep.c_str(), 'A', bench},
      {"add to the separator alone", {kSep}, "zebra", 'A', {kSep, "zebra"}},
      {"accented letters sort by their base letter",
       {kSep, "Dog", "Fig"},
       "\xC9"
       "clair",
       'A',
       {kSep, "Dog",
        "\xC9"
        "clair",
        "Fig"}},
      {"punctuation before digits before letters",
       {kSep, "7 Up", "Ace"},
       "_misc",
       'A',
       {kSep, "_misc", "7 Up", "Ace"}},
      {"delete in another case", bench, "CABINET", 'D', {kSep, "Bench"}},
      {"delete the first", bench, "bench", 'D', {kSep, "cabinet"}},
      // A name not held, before, between and after the names held.
      {"delete a name not held before the first", bench, "apple", 'D', bench},
      {"delete a name not held between", bench, "Bucket", 'D', bench},
      {"delete a name not held after the last", bench, "Chair", 'D', bench},
      {"delete from the separator alone", {kSep}, kSep.c_str(), 'D', {kSep}},
      {"another action", bench, "apple", 'R', bench},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fill(c.before);
    UpdateNameCache(c.name, TNameCacheKind::Category, c.action);
    EXPECT_EQ(LinesOf(TNameCacheKind::Category), c.after);
  }

  // A rename onto a cached name leaves one line of it.
  Fill({kSep, "Bench", "Chair", "Desk"});
  // A rename reaches the cache as a delete of the old name and an add of the new one. "desk"
  // matches the cached "Desk", so the add changes nothing and the cached spelling stays.
  UpdateNameCache("Chair", TNameCacheKind::Category, 'D');
  UpdateNameCache("desk", TNameCacheKind::Category, 'A');
  EXPECT_EQ(LinesOf(TNameCacheKind::Category), (Lines{kSep, "Bench", "Desk"}));

  // A kind that is no cache does nothing.
  EXPECT_EQ(NameCache(TNameCacheKind::Room), nullptr);
  // There is no list to compare here; the check is that the call returns without using the null
  // cache.
  UpdateNameCache("Den", TNameCacheKind::Room, 'A');

  // Names the loader reads out of order still go to their place.
  Fill({kSep, "b", "d", "a", "c"});
  EXPECT_EQ(LinesOf(TNameCacheKind::Category), (Lines{kSep, "a", "b", "c", "d"}));
}

// Writes a small Lists table to a temporary folder, then opens it through a real data module, so
// that the loader reads rows from storage as the program does.
class NameCachesLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      // The inner block ends the writer's life before the data module opens the same folder.
      tallyo::test::FixtureDatabase db(data_);
      // The type letter decides which cache a row belongs to. For "E" rows the roles decide
      // instead: they are the names of the flag fields to set to true, and one entity can appear
      // in several caches or in none.
      struct Entry {
        int32_t bookset, book;
        const char* type;
        int32_t number;
        const char* name;
        std::vector<const char*> roles;
      };
      // Numbers and names run in opposite orders in places: "tools" is entry 1 and "Garden" entry
      // 2, yet Garden must load first. The "L" row belongs to no cache, and neither does Cy, who
      // has no role.
      const Entry entries[] = {
          {0, 0, "C", 1, "tools", {}},
          {0, 0, "C", 2, "Garden", {}},
          {0, 25, "C", 1, "tools", {}},     // a book's copy
          {1, 0, "C", 5, "Elsewhere", {}},  // another bookset
          {0, 0, "O", 1, "Mint", {}},
          {0, 0, "P", 1, "House", {}},
          {0, 0, "Z", 1, "North", {}},
          {0, 0, "X", 1, "Blue Box", {}},
          {0, 0, "X", 2, "attic box", {}},
          {0, 0, "I", 1, "Home Policy", {}},
          {0, 0, "W", 1, "Oven Warranty", {}},
          {0, 0, "L", 1, "A Claim", {}},
          {0, 0, "E", 1, "Ann", {"SR0420", "SR0400"}},
          {0, 0, "E", 2, "Bob", {"SR0445", "SR0390", "SR0442", "SR0443", "SR0410"}},
          {0, 0, "E", 3, "Cy", {}},
          {0, 0, "E", 4, "Dee", {"SR0410"}},
      };
      for (const Entry& e : entries) {
        schema::Row row =
            tallyo::test::FixtureRow("Lists",
                                     {{schema::lists::Bookset, e.bookset},
                                      {schema::lists::Book, e.book},
                                      {schema::lists::ListType, e.type},
                                      {schema::lists::Entry, e.number},
                                      {schema::lists::UpperName, rtl::AnsiUpperCase(e.name)},
                                      {schema::lists::Name, e.name}},
                                     schema::Row(schema::kListsTable));
        for (const char* flag : e.roles) row.Set(flag, true);
        db.Add(row);
      }
      db.Close();
    }
    // DataModCreate is given no path, so the current folder has to be the data folder before it
    // runs.
    current_ = std::make_unique<tallyo::test::CurrentFolder>(data_);
    dataMod_ = std::make_unique<TDataMod>(nullptr);
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(dataMod_->DataModCreate());
    // The global is a plain pointer to the module that dataMod_ owns, so TearDown must clear it
    // once the module is freed.
    DataMod = dataMod_.get();
    CurrentBookset = 0;
  }
  void TearDown() override {
    dataMod_->DataModDestroy();
    dataMod_.reset();
    DataMod = nullptr;
    current_.reset();
    ResetProgramState();
  }

  // The order of these members matters: data_ is computed from folder_, and since members are
  // destroyed in reverse, the temporary folder outlives everything that uses it.
  zdb::test::TempFolder folder_;
  std::string data_ = folder_.File("data");
  std::unique_ptr<tallyo::test::CurrentFolder> current_;
  std::unique_ptr<TDataMod> dataMod_;
};

TEST_F(NameCachesLoad, EveryKindFromItsRowsOfTheBookset) {
  ReloadNameCaches();
  // The names are listed without the separator, which the loop adds. Bob's five roles put him in
  // five caches; SR0410 is the one he shares with Dee, so both are merchants.
  const struct {
    TNameCacheKind kind;
    Lines names;
  } expected[] = {
      {TNameCacheKind::Category, {"Garden", "tools"}},  // not entry 0, nor the book's copy
      {TNameCacheKind::Condition, {"Mint"}},
      {TNameCacheKind::Place, {"House"}},
      {TNameCacheKind::Zone, {"North"}},
      {TNameCacheKind::Box, {"attic box", "Blue Box"}},
      {TNameCacheKind::Policy, {"Home Policy"}},  // not "*NOT COVERED"
      {TNameCacheKind::Warranty, {"Oven Warranty"}},
      {TNameCacheKind::Benefactor, {"Bob"}},
      {TNameCacheKind::Beneficiary, {"Bob"}},
      {TNameCacheKind::Borrower, {"Bob"}},
      {TNameCacheKind::Buyer, {"Ann"}},
      {TNameCacheKind::Manufacturer, {"Bob"}},
      {TNameCacheKind::Merchant, {"Bob", "Dee"}},
      {TNameCacheKind::Owner, {"Ann"}},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(ToText(e.kind));
    Lines lines = {kSep};
    lines.insert(lines.end(), e.names.begin(), e.names.end());
    EXPECT_EQ(LinesOf(e.kind), lines);
  }
  // The loader must leave the shared Lists table on this index, whatever it used while reading.
  EXPECT_EQ(DataMod->Lists->IndexName(), "ByName");

  // The range is gone: the whole table is reachable again.
  int rows = 0;
  // Sixteen of the rows counted are the entries added in SetUp; the other three do not come from
  // that table of entries.
  for (DataMod->Lists->First(); !DataMod->Lists->Eof(); DataMod->Lists->Next()) ++rows;
  EXPECT_EQ(rows, 19);

  // Loading again starts from the separator.
  UpdateNameCache("Shed", TNameCacheKind::Place, 'A');
  // "Shed" was added to the cache alone and has no row, so a reload drops it.
  ReloadNameCaches();
  EXPECT_EQ(LinesOf(TNameCacheKind::Place), (Lines{kSep, "House"}));

  // Another bookset.
  CurrentBookset = 1;
  ReloadNameCaches();
  EXPECT_EQ(LinesOf(TNameCacheKind::Category), (Lines{kSep, "Elsewhere"}));
  // Bookset 1 has no entities, and a kind without rows still keeps its separator line.
  EXPECT_EQ(LinesOf(TNameCacheKind::Merchant), (Lines{kSep}));
}

}  // namespace
}  // namespace app
