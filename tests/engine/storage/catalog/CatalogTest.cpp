// The system directory and the table list over a page storage in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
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
// in a database file. Every image written to the system directory's page is
// kept.
struct CatalogStorage : MemoryStoragePageManager {
  CatalogStorage() : MemoryStoragePageManager(128) {
    Store(0, ptPFS, 0);
    Store(1, ptEAM, 0);
  }
  void WritePage(TZDBPage* page) override {
    MemoryStoragePageManager::WritePage(page);
    if (page->PageNo() == kSystemDirectoryPageNo) directoryWrites.push_back(stored.at(2));
  }
  std::vector<std::vector<uint8_t>> directoryWrites;
};

// The table list a stored image of the directory's page names: the first
// entry of kind 1 within the stored size; -1 when none.
int32_t NamedList(const std::vector<uint8_t>& page) {
  const uint8_t* data = page.data() + kPageHeaderSize;
  const int32_t count = LoadI32(data + 1) / TZDBSystemDirectoryEntry::kSize;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* entry = data + 10 + i * TZDBSystemDirectoryEntry::kSize;
    if (entry[0] == kTableListEntry) return LoadI32(entry + 1);
  }
  return -1;
}

// The pages of a stored chain, in order.
std::vector<int32_t> StoredChain(const MemoryStoragePageManager& pm, int32_t first) {
  std::vector<int32_t> chain;
  for (int32_t p = first; p >= 0 && chain.size() < 100;) {
    chain.push_back(p);
    p = LoadI32(pm.stored.at(p).data() + TZDBPageHeader::kNextPageNo);
  }
  return chain;
}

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
  EXPECT_EQ(NativeErrorOf([&] { dir.CreateFile(); }, &message), ecCatalogCreateDirectory);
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
  list.AddTable(test::ListRecord(7, "Items", 10));
  list.AddTable(test::ListRecord(8, "Books", 20));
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
  list.AddTable(test::ListRecord(1, "zd018016", 1));
  list.AddTable(test::ListRecord(2, "caf\xE9", 1));  // e acute in code page 1252
  struct Case {
    const char* name;
    int32_t index;
  };
  const Case cases[] = {{"ZD018016", 0}, {"Zd018016", 0},
                        {"CAF\xE9", 1},  {"CAF\xC9", -1},  // E acute does not fold
                        {"zd01801", -1}, {"zd0180166", -1}};
  for (const Case& c : cases) EXPECT_EQ(list.IndexOf(c.name), c.index) << c.name;

  EXPECT_EQ(NativeErrorOf([&] { list.AddTable(test::ListRecord(3, "ZD018016", 1)); }),
            ecCatalogTableExists);
  list.AddTable(test::ListRecord(4, "caf\xC9", 1));

  std::string longName(300, 'x');
  list.AddTable(test::ListRecord(5, longName, 1));
  EXPECT_EQ(Names().back(), std::string(255, 'x'));
  EXPECT_TRUE(list.TableExists(std::string(255, 'X')));
  EXPECT_EQ(NativeErrorOf([&] { list.AddTable(test::ListRecord(6, std::string(280, 'X'), 1)); }),
            ecCatalogTableExists);
}

TEST_F(TableListTest, DeleteAndRename) {
  list.AddTable(test::ListRecord(1, "A", 1));
  list.AddTable(test::ListRecord(2, "B", 2));
  list.AddTable(test::ListRecord(3, "C", 3));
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
  EXPECT_EQ(NativeErrorOf([&] { list.RenameTable("D", "a"); }, &message), ecCatalogRenameExists);
  EXPECT_NE(message.find("'a' already exists"), std::string::npos);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "d"}));

  EXPECT_EQ(NativeErrorOf([&] { list.FindTable("B"); }), ecCatalogTableNotFound);
  EXPECT_EQ(NativeErrorOf([&] { list.DeleteTable("B"); }), ecCatalogTableNotFoundByID);
  EXPECT_EQ(NativeErrorOf([&] { list.RenameTable("B", "E"); }, &message), ecCatalogRenameNotFound);
  EXPECT_NE(message.find("Table 'B' not exists."), std::string::npos);
}

// A change of the list is written to new pages: the body of the commit
// holds the new list and the directory's first image, which still names the
// old list; after an ordering point the directory's link image names the
// new one; after another the old list's pages are freed. Saved again before
// its commit, the new list is written in place.
TEST_F(TableListTest, AChangedListGoesToNewPagesAndTheDirectorySwitchesLast) {
  list.AddTable(test::ListRecord(7, "Items", 10));
  list.Save();
  const int32_t fresh = list.StartPageNo();
  EXPECT_NE(fresh, startPageNo);
  list.AddTable(test::ListRecord(8, "Books", 20));
  list.Save();
  EXPECT_EQ(list.StartPageNo(), fresh);
  const std::vector<int32_t> oldChain = StoredChain(pm, startPageNo);
  pm.directoryWrites.clear();
  pm.log.clear();
  pm.ApplyChanges(kEngineSessionID);

  const std::vector<std::string>& log = pm.log;
  const auto sync = std::find(log.begin(), log.end(), "sync 30514");
  ASSERT_NE(sync, log.end());
  EXPECT_NE(std::find(log.begin(), sync, "write 2"), sync);
  for (auto it = log.begin(); it != sync; ++it) EXPECT_EQ(it->rfind("write ", 0), 0u) << *it;
  std::vector<std::string> rest(sync + 1, log.end());
  std::vector<std::string> expected{"write 2", "sync 30515"};
  for (int32_t page : oldChain) expected.push_back("free " + std::to_string(page));
  EXPECT_EQ(rest, expected);
  ASSERT_EQ(pm.directoryWrites.size(), 2u);
  EXPECT_EQ(NamedList(pm.directoryWrites[0]), startPageNo);
  EXPECT_EQ(NamedList(pm.directoryWrites[1]), fresh);

  // Read as stored, by a list of its own.
  TZDBSystemDirectory otherDir(&pm);
  otherDir.Load();
  TZDBTableListFile other(&pm, &otherDir);
  other.Open();
  other.Load();
  EXPECT_EQ(other.StartPageNo(), fresh);
  EXPECT_EQ(test::Pages(other.FindTable("books")), std::vector<int32_t>({8, 20, 21, 22}));

  // Switched again and again, the directory keeps one spare entry.
  for (int32_t i = 0; i < 5; ++i) {
    list.AddTable(test::ListRecord(100 + i, std::string(1, static_cast<char>('K' + i)), 1));
    list.Save();
    pm.ApplyChanges(kEngineSessionID);
    EXPECT_EQ(LoadI32(pm.stored.at(2).data() + kPageHeaderSize + 1), 15);
    EXPECT_EQ(NamedList(pm.stored.at(2)), list.StartPageNo());
  }
}

// Every write of the directory's page during a switch, cut after any number
// of bytes (the rest of the page as it was before that write), still names
// a whole list: the old one or the new one. Over several switches, so that
// the spare entry is met behind the live one and ahead of it.
TEST_F(TableListTest, ADirectoryWriteTornAnywhereNamesTheOldListOrTheNew) {
  for (int32_t round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    const std::vector<uint8_t> before = pm.stored.at(kSystemDirectoryPageNo);
    const int32_t oldList = list.StartPageNo();
    list.AddTable(test::ListRecord(round + 1, std::string(1, static_cast<char>('K' + round)), 1));
    list.Save();
    pm.directoryWrites.clear();
    pm.ApplyChanges(kEngineSessionID);
    const int32_t newList = list.StartPageNo();
    ASSERT_EQ(pm.directoryWrites.size(), 2u);
    // Stored alone, the body's image keeps the old list.
    EXPECT_EQ(NamedList(pm.directoryWrites[0]), oldList);
    std::vector<uint8_t> previous = before;
    for (const std::vector<uint8_t>& image : pm.directoryWrites) {
      for (size_t cut = 0; cut <= image.size(); ++cut) {
        std::vector<uint8_t> torn = previous;
        std::copy(image.begin(), image.begin() + static_cast<ptrdiff_t>(cut), torn.begin());
        const int32_t named = NamedList(torn);
        EXPECT_TRUE(named == oldList || named == newList) << cut << ": " << named;
      }
      previous = image;
    }
    EXPECT_EQ(NamedList(previous), newList);
  }
}

// A damaged list read for a repair gives the whole records of its sound
// chain and leaves out records that cannot be a table's; read strictly it
// is refused.
TEST_F(TableListTest, ASalvagedListKeepsTheWholeRecordsOfItsSoundChain) {
  list.AddTable(test::ListRecord(1, "A", 1));
  list.AddTable(test::ListRecord(2, "B", 4));
  list.AddTable(test::ListRecord(3, "C", 7));
  list.AddTable(test::ListRecord(4, "D", 10));
  list.Save();
  pm.ApplyChanges(kEngineSessionID);
  const std::vector<int32_t> chain = StoredChain(pm, list.StartPageNo());
  // Record B (content bytes 272 to 543) made zeros: no name, no table.
  for (int32_t at = 272; at < 544; ++at) {
    const int32_t offset = at + 10;
    pm.stored.at(chain.at(static_cast<size_t>(offset / 88)))[kPageHeaderSize + offset % 88] = 0;
  }
  // The page after the one where record D (bytes 816 to 1087) starts taken
  // by something else: the chain ends inside D.
  pm.stored.at(chain.at((816 + 10) / 88 + 1))[TZDBPageHeader::kPageType] = ptTableRecord;
  pm.ForgetCache();

  EXPECT_EQ(NativeErrorOf([&] { list.Load(); }), ecPageTypeMismatch);
  list.Load(TZDBListRead::Salvage);
  EXPECT_EQ(Names(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(test::Pages(list.FindTable("C")), std::vector<int32_t>({3, 7, 8, 9}));
}

TEST_F(TableListTest, OpenAndClose) {
  EXPECT_EQ(NativeErrorOf([&] { list.Open(); }), ecCatalogListOpen);
  list.Close();
  EXPECT_FALSE(list.IsOpen());
  EXPECT_EQ(NativeErrorOf([&] { list.Save(); }), ecInternalFileClosedOperation);
}

}  // namespace
}  // namespace zdb
