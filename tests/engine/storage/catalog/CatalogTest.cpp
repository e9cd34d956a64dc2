// The system directory and the table list over a page storage in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/catalog/ZDBCatalog.h"
#include "engine/storage/page/ZDBPage.h"
#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

namespace zdb {
namespace {

using test::MemoryStoragePageManager;
using test::NativeErrorOf;

// A storage whose pages 0 and 1 are taken, as the free-space maps take them
// in a database file.
struct CatalogStorage : MemoryStoragePageManager {
  CatalogStorage() : MemoryStoragePageManager(128) {
    Store(0, ptPFS, 0);
    Store(1, ptEAM, 0);
  }
};

TEST(SystemDirectoryTest, CreateSaveAndLoad) {
  CatalogStorage pm;
  TZDBSystemDirectory dir(&pm);
  dir.CreateFile();
  dir.AddEntry(kSessionsFileEntry, 3);
  dir.AddEntry(kTableListEntry, 4);
  dir.Save();
  pm.ApplyChanges(kEngineSessionID);
  EXPECT_EQ(TZDBPageHeader::Decode(pm.stored.at(kSystemDirectoryPageNo).data()).PageType,
            ptFileSystemDirectory);

  // Stored: 10 entry bytes behind the file header, kind 2 first.
  const uint8_t* content = pm.stored.at(2).data() + kPageHeaderSize + 10;
  EXPECT_EQ(content[0], 2);
  EXPECT_EQ(LoadI32(content + 1), 3);
  EXPECT_EQ(content[5], 1);
  EXPECT_EQ(LoadI32(content + 6), 4);

  TZDBSystemDirectory loaded(&pm);
  loaded.Load();
  EXPECT_EQ(loaded.FindEntry(kSessionsFileEntry), 3);
  EXPECT_EQ(loaded.FindEntry(kTableListEntry), 4);
  EXPECT_EQ(loaded.FindEntry(3), -1);
}

TEST(SystemDirectoryTest, MustStartAtPageTwo) {
  MemoryStoragePageManager pm(128);  // hands out page 0 first
  TZDBSystemDirectory dir(&pm);
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { dir.CreateFile(); }, &message), 30392);
  EXPECT_NE(message.find("SystemDirectoryPageNo=0. Real PageNo=2."), std::string::npos);
  pm.CancelChanges(kEngineSessionID);
}

class TableListTest : public ::testing::Test {
 protected:
  // A directory naming an empty list, stored.
  TableListTest() : dir(&pm), list(&pm, &dir) {
    dir.CreateFile();
    dir.AddEntry(kSessionsFileEntry, 99);
    startPageNo = list.CreateFile();
    dir.AddEntry(kTableListEntry, startPageNo);
    dir.Save();
    pm.ApplyChanges(kEngineSessionID);
    list.Open();
    list.Load();
  }
  ~TableListTest() override { pm.CancelChanges(kEngineSessionID); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    list.TableNames(names);
    return names;
  }

  CatalogStorage pm;
  TZDBSystemDirectory dir;
  TZDBTableListFile list;
  int32_t startPageNo = -1;
};

TEST_F(TableListTest, RecordsRoundTripAsStored) {
  list.AddTable(7, "Items", 10, 11, 12);
  list.AddTable(8, "Books", 20, 21, 22);
  list.Save();
  pm.ApplyChanges(kEngineSessionID);
  TZDBInternalDBTransactedAccessFile stored(&pm, ptTableList);
  stored.Open(list.StartPageNo());
  EXPECT_EQ(stored.GetUncompressedSize(kEngineSessionID), 2 * 272);

  std::vector<uint8_t> content;
  stored.ReadContent(kEngineSessionID, TZDBCacheCheck::Validate, content);
  const uint8_t* second = content.data() + 272;
  EXPECT_EQ(second[0], 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second + 1), 5), "Books");
  EXPECT_EQ(LoadI32(second + 256), 8);
  EXPECT_EQ(LoadI32(second + 268), 22);

  TZDBSystemDirectory otherDir(&pm);
  TZDBTableListFile other(&pm, &otherDir);
  otherDir.Load();
  other.Open();
  std::vector<std::string> names{"stale"};
  other.GetTableNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Items", "Books"}));
  const TZDBTableListRecord found = other.FindTable("BOOKS");
  EXPECT_EQ(test::Pages(found), std::vector<int32_t>({8, 20, 21, 22}));
}

// Only a to z fold; a name cut to 255 characters is found under its cut form.
TEST_F(TableListTest, NamesFoldAsciiLettersOnly) {
  list.AddTable(1, "zd018016", 1, 2, 3);
  list.AddTable(2, "caf\xE9", 1, 2, 3);  // e acute in code page 1252
  struct Case {
    const char* name;
    int32_t index;
  };
  const Case cases[] = {{"ZD018016", 0}, {"Zd018016", 0},
                        {"CAF\xE9", 1},  {"CAF\xC9", -1},  // E acute does not fold
                        {"zd01801", -1}, {"zd0180166", -1}};
  for (const Case& c : cases) EXPECT_EQ(list.IndexOf(c.name), c.index) << c.name;

  EXPECT_EQ(NativeErrorOf([&] { list.AddTable(3, "ZD018016", 1, 2, 3); }), 30395);
  list.AddTable(4, "caf\xC9", 1, 2, 3);

  std::string longName(300, 'x');
  list.AddTable(5, longName, 1, 2, 3);
  EXPECT_EQ(Names().back(), std::string(255, 'x'));
  EXPECT_TRUE(list.TableExists(std::string(255, 'X')));
  EXPECT_EQ(NativeErrorOf([&] { list.AddTable(6, std::string(280, 'X'), 1, 2, 3); }), 30395);
}

TEST_F(TableListTest, DeleteAndRename) {
  list.AddTable(1, "A", 1, 1, 1);
  list.AddTable(2, "B", 2, 2, 2);
  list.AddTable(3, "C", 3, 3, 3);
  list.DeleteTable("b");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));

  list.RenameTable("c", "D");
  EXPECT_EQ(list.IndexOf("d"), 1);
  EXPECT_EQ(list.FindTable("d").TableID, 3);
  // A change of case only is a rename of the record itself.
  list.RenameTable("d", "d");
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "d"}));

  // Renaming onto another table's name would leave two records of one name
  // and make the second table unreachable.
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { list.RenameTable("D", "a"); }, &message), 30398);
  EXPECT_NE(message.find("'a' already exists"), std::string::npos);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "d"}));

  EXPECT_EQ(NativeErrorOf([&] { list.FindTable("B"); }), 30396);
  EXPECT_EQ(NativeErrorOf([&] { list.DeleteTable("B"); }), 30405);
  EXPECT_EQ(NativeErrorOf([&] { list.RenameTable("B", "E"); }, &message), 30397);
  EXPECT_NE(message.find("Table 'B' not exists."), std::string::npos);
}

TEST_F(TableListTest, OpenAndClose) {
  EXPECT_EQ(NativeErrorOf([&] { list.Open(); }), 30393);
  list.Close();
  EXPECT_FALSE(list.IsOpen());
  EXPECT_EQ(NativeErrorOf([&] { list.Save(); }), 30389);
}

}  // namespace
}  // namespace zdb
