// Covers: app/main/Startup, app/datamodel/DataMod
// The repair of a damaged database file as its user meets it, over two
// start files: a generated inventory of 2,000 items (recovered once, closed
// cleanly) and the delivered database. A copy is damaged one way: cut at
// 10, 50 or 90 per cent of its length, its last page torn at a page of the
// system's cache, the record page of the middle item zeroed, one bit of
// that item's name flipped, one bit of the root of the items' primary index
// flipped, or one bit of the items' table name in the table list; and it is
// closed cleanly (a damage the start does not meet at once is met first by
// the verifier's Run All, which marks the file) or marked as left in the
// middle of a change. Then the program starts as its user starts it, Yes to
// the repair question. Judged against what the damaged copy still holds:
// its rows on the pages that are there whole, and, in a file closed
// cleanly, the rows of a torn or damaged page that read back:
//   - a refused repair (a table of the schema unreadable, or every System
//     row) leaves the file byte for byte, alone in its folder, and says
//     which tables and where the file is;
//   - a repair keeps the file as it was byte for byte beside it, keeps per
//     table the rows the copy held (the items by their keys), says so in
//     the box (one line, or the tables that lost rows, or those that the
//     change the file was left in had not written in full) and in the log
//     beside the kept file (each table's line, each damaged page with its
//     reason, each row kept from a damaged page); the full recovery has
//     run, and the verifier's Run All passes on the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "engine/storage/page/ZDBPage.h"
#include "engine/storage/record/ZDBRecordPage.h"
#include "schema/DataFolder.h"
#include "schema/DeliveredDatabase.h"
#include "schema/ItemsFields.h"
#include "schema/SchemaCursor.h"
#include "tests/app/jobs/JobsTestSupport.h"
#include "tests/common/InventoryGenerator.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace app::test {
namespace {

constexpr int64_t kFirstPage = 380;
constexpr int64_t kPageSize = 4096;
constexpr int64_t kStateAt = 42;

int64_t PageStart(int32_t page) {
  return kFirstPage + page * kPageSize;
}

// The key of a row, as the repair's log writes it: the primary index's
// fields joined by ", ".
std::string KeyOf(const schema::Row& row) {
  std::string key;
  for (const std::string& name : row.Table().FindIndex(schema::kPrimaryIndexName)->FieldNames()) {
    if (!key.empty()) key += ", ";
    const schema::FieldValue& value = row.Get(name);
    if (const auto* text = std::get_if<std::string>(&value)) {
      key += *text;
    } else {
      key += std::to_string(std::get<int32_t>(value));
    }
  }
  return key;
}

// "1,894"
std::string Count(int64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string Caption(const schema::TableSpec& table) {
  return std::string(table.Name) + " (" + std::string(table.Component) + ")";
}

// A table of a start file: where each row is stored, and the geometry of
// its record pages.
struct StoredRow {
  zdb::TZDBRecordID ID;
  std::string Key;
};
struct StoredTable {
  const schema::TableSpec* Spec = nullptr;
  std::vector<StoredRow> Rows;
  int32_t RecordSize = 0;
  int32_t BitmapSize = 0;
  // The end of a row's slot in the file.
  int64_t SlotEnd(const zdb::TZDBRecordID& id) const {
    return PageStart(id.PageNo) + 40 + BitmapSize + (id.Slot + 1) * int64_t{RecordSize};
  }
};

struct StartFile {
  const char* Name = "";
  std::string Folder;
  std::vector<uint8_t> Bytes;
  std::vector<StoredTable> Tables;  // in the schema's order
  int32_t ItemsRoot = -1;           // root page of the items' primary index
  int32_t ListPage = -1;            // the table list's page
  StoredRow MiddleItem;             // the item in the middle of storage order
  int32_t ValueOffset = 0;          // where a stored item keeps its current value

  const StoredTable& Items() const {
    for (const StoredTable& t : Tables)
      if (t.Spec == &schema::kItemsTable) return t;
    throw std::logic_error("no items");
  }
};

StartFile ReadStart(const char* name, const std::string& folder) {
  StartFile start;
  start.Name = name;
  start.Folder = folder;
  start.Bytes = zdb::test::ReadWholeFile(schema::DatabaseFileIn(folder));
  tallyo::test::FixtureDatabase db(folder, tallyo::test::FixtureDatabase::Start::Existing);
  for (const schema::TableSpec* spec : schema::Tables()) {
    StoredTable table;
    table.Spec = spec;
    schema::SchemaCursor cursor(*db.Connect(), *spec);
    table.RecordSize = cursor.Cursor().FieldDefs().GetStoredRecordSize();
    table.BitmapSize = (zdb::RecordsPerPage(kPageSize - 40, table.RecordSize) + 7) / 8;
    cursor.First();
    while (cursor.Next()) {
      const schema::Row row = cursor.Current();
      table.Rows.push_back({cursor.Cursor().CurrentRecordID(), KeyOf(row)});
    }
    if (spec == &schema::kItemsTable) {
      start.ItemsRoot = cursor.Cursor().GetIndexDefs()->FindByName("idxPrimaryKey")->RootPageNo;
      start.MiddleItem = table.Rows[table.Rows.size() / 2];
      start.ValueOffset =
          cursor.Cursor().FieldDefs().FindByName(schema::items::CurrentValue.Name)->StoredOffset;
    }
    start.Tables.push_back(std::move(table));
  }
  db.Close();
  const int32_t pages = static_cast<int32_t>((start.Bytes.size() - kFirstPage) / kPageSize);
  for (int32_t p = 0; p < pages; ++p) {
    const uint8_t* page = start.Bytes.data() + PageStart(p);
    if (zdb::LoadI16(page + zdb::TZDBPageHeader::kPageType) == zdb::ptTableList &&
        zdb::LoadI32(page + zdb::TZDBPageHeader::kModificationID) != zdb::kFreedModificationID) {
      EXPECT_EQ(start.ListPage, -1) << "one live table list page";
      start.ListPage = p;
    }
  }
  return start;
}

enum class Kind {
  Cut,
  TornLastPage,
  ZeroedItemPage,
  FlippedItemBit,
  FlippedIndexBit,
  FlippedListBit
};

struct Damage {
  const char* Name;
  Kind What;
  int Percent = 0;
};

// A damaged copy: its bytes, and what of the start it lost.
struct Damaged {
  std::vector<uint8_t> Bytes;
  int64_t Held = 0;         // bytes of the start still there, from its start
  int32_t RecordPage = -1;  // the record page zeroed or flipped
  bool ListLost = false;    // the table list is gone or damaged
  bool MetLater = false;    // a file closed cleanly asks for no repair at its open
};

Damaged Apply(const StartFile& start, const Damage& damage) {
  Damaged d;
  d.Bytes = start.Bytes;
  const auto whole = static_cast<int64_t>(d.Bytes.size());
  d.Held = whole;
  const int32_t itemPage = start.MiddleItem.ID.PageNo;
  switch (damage.What) {
    case Kind::Cut:
      d.Held = whole * damage.Percent / 100;
      break;
    case Kind::TornLastPage: {
      // The file grew by its last page, whose write ended at the first
      // page of the system's cache inside it.
      const int64_t last = PageStart(static_cast<int32_t>((whole - kFirstPage) / kPageSize) - 1);
      d.Held = (last / 4096 + 1) * 4096;
      break;
    }
    case Kind::ZeroedItemPage:
      std::fill_n(d.Bytes.begin() + PageStart(itemPage), kPageSize, 0);
      d.RecordPage = itemPage;
      d.MetLater = true;
      break;
    case Kind::FlippedItemBit: {
      // A bit of the middle item's current value: the row still reads
      // back, with another amount.
      const int64_t slot = start.Items().SlotEnd(start.MiddleItem.ID) - start.Items().RecordSize;
      d.Bytes[slot + start.ValueOffset + 5] ^= 0x01;
      d.RecordPage = itemPage;
      d.MetLater = true;
      break;
    }
    case Kind::FlippedIndexBit:
      d.Bytes[PageStart(start.ItemsRoot) + 60] ^= 0x10;
      d.MetLater = true;
      break;
    case Kind::FlippedListBit: {
      const std::string name(schema::kItemsTable.Name);
      const auto page = d.Bytes.begin() + PageStart(start.ListPage);
      const auto at = std::search(page, page + kPageSize, name.begin(), name.end());
      EXPECT_NE(at, page + kPageSize);
      at[name.size() - 1] ^= 0x01;
      d.ListLost = true;
      d.MetLater = true;
      break;
    }
  }
  d.Bytes.resize(static_cast<size_t>(d.Held));
  if (start.ListPage >= 0 && PageStart(start.ListPage + 1) > d.Held) d.ListLost = true;
  return d;
}

// What a table of the damaged copy still holds for the repair.
struct Kept {
  int64_t Rows = 0;
  std::vector<std::string> FromDamagedPages;
  std::set<std::string> Keys;
  int32_t DamagedPage = -1;  // its page that is torn, zeroed or flipped
  const char* Reason = "";
};

Kept KeptOf(const StoredTable& table, const Damaged& d, bool cleanly) {
  Kept kept;
  for (const StoredRow& row : table.Rows) {
    const int32_t page = row.ID.PageNo;
    const bool whole = PageStart(page + 1) <= d.Held;
    bool keep = whole && page != d.RecordPage;
    if (page == d.RecordPage || (!whole && PageStart(page) < d.Held)) {
      kept.DamagedPage = page;
      kept.Reason = !whole ? "torn" : d.Bytes[PageStart(page)] == 0 ? "foreign" : "check sum";
      // What reads back of it, in a file no change was cut short in.
      const bool readsBack =
          whole ? d.Bytes[PageStart(page)] != 0 : table.SlotEnd(row.ID) <= d.Held;
      if (cleanly && readsBack) {
        keep = true;
        kept.FromDamagedPages.push_back(row.Key);
      }
    }
    if (!keep) continue;
    ++kept.Rows;
    kept.Keys.insert(row.Key);
  }
  return kept;
}

class RepairDamageTest : public ProgramFolderTest {
 protected:
  static void SetUpTestSuite() {
    starts_ = new zdb::test::TempFolder("tallyo-damage");
    rtl::TManualClock clock(verifier::test::FixtureToday());
    rtl::TScopedClock scoped(clock);
    const std::string inventory = starts_->File("inventory");
    {
      tallyo::test::FixtureDatabase db(inventory);
      tallyo::test::InventoryGenerator({.Seed = 11, .Items = 2000}).Write(db);
      db.Close();
    }
    {
      // As after an unclean end: the next start rebuilds every total.
      TDataMod dataMod(nullptr);
      dataMod.CorvaleDB->SetDatabaseFileName(schema::DatabaseFileIn(inventory));
      ASSERT_TRUE(dataMod.DataModCreate());
      zdb::TZDBTable& system = *dataMod.System;
      system.First();
      system.Edit();
      system.FieldByName("SC1090")->SetAsBoolean(true);
      system.Post();
      dataMod.CloseTables();
      dataMod.DataModDestroy();
    }
    {
      zdb::test::TempFolder instance("tallyo-instance");
      TProgramOnFolder program(inventory, instance.Path());
      ASSERT_TRUE(program.Start());
      ASSERT_TRUE(program.Exit());
    }
    ResetProgramState();
    const std::string delivered = starts_->File("delivered");
    schema::WriteDeliveredFiles(delivered, verifier::test::FixtureToday());
    files_ = new std::vector<StartFile>{ReadStart("the inventory", inventory),
                                        ReadStart("the delivered file", delivered)};
  }
  static void TearDownTestSuite() {
    delete files_;
    files_ = nullptr;
    delete starts_;
    starts_ = nullptr;
  }

  static zdb::test::TempFolder* starts_;
  static std::vector<StartFile>* files_;
};

zdb::test::TempFolder* RepairDamageTest::starts_ = nullptr;
std::vector<StartFile>* RepairDamageTest::files_ = nullptr;

// The names of the database file and of what is kept beside it.
std::vector<std::string> DatabaseNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(schema::kDatabaseFileName, 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string TextOf(const std::string& path) {
  const std::vector<uint8_t> bytes = zdb::test::ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST_F(RepairDamageTest, WhatADamagedFileStillHoldsIsKeptAndTheUserIsToldWhatWasLost) {
  const Damage damages[] = {
      {"cut at 10 %", Kind::Cut, 10},
      {"cut at 50 %", Kind::Cut, 50},
      {"cut at 90 %", Kind::Cut, 90},
      {"its last page torn", Kind::TornLastPage},
      {"a record page zeroed", Kind::ZeroedItemPage},
      {"a bit of a record flipped", Kind::FlippedItemBit},
      {"a bit of an index page flipped", Kind::FlippedIndexBit},
      {"a bit of the table list flipped", Kind::FlippedListBit},
  };
  for (const StartFile& start : *files_) {
    for (const Damage& damage : damages) {
      for (const bool cleanly : {true, false}) {
        SCOPED_TRACE(std::string(start.Name) + ", " + damage.Name +
                     (cleanly ? ", closed cleanly" : ", left in a change"));
        std::filesystem::remove_all(data_);
        std::filesystem::copy(start.Folder, data_, std::filesystem::copy_options::recursive);
        const std::string file = schema::DatabaseFileIn(data_);
        const std::string folder = std::filesystem::path(file).parent_path().string();
        const Damaged d = Apply(start, damage);
        zdb::test::WriteWholeFile(file, d.Bytes);
        if (!cleanly) {
          zdb::test::SetFileState(file, zdb::kStateCommitting);
        } else if (d.MetLater) {
          // Its user runs the verifier first, which meets the damage (in
          // a test, or at its open) and marks the file.
          try {
            EXPECT_FALSE(verifier::RunAllTests(file, &clock_).Passed);
          } catch (const zdb::EZDBDamagedPage&) {
          }
          EXPECT_EQ(zdb::test::ReadWholeFile(file)[kStateAt], zdb::kStateDamaged);
        }
        const std::vector<uint8_t> before = zdb::test::ReadWholeFile(file);
        const std::vector<std::string> beside = DatabaseNamesIn(folder);
        const std::string shown =
            (std::filesystem::canonical(folder) / schema::kDatabaseFileName).string();

        // What the copy still holds, table by table.
        std::vector<Kept> kept;
        for (const StoredTable& table : start.Tables) kept.push_back(KeptOf(table, d, cleanly));
        // A repair that leaves a table of the schema, or one of the file's
        // control rows, out is refused.
        const std::map<const schema::TableSpec*, std::string> controlRows = {
            {&schema::kSystemTable, "0"},
            {&schema::kBooksTable, "0, 0"},
            {&schema::kListsTable, "0, 0, 0, 0, 0"},
            {&schema::kAddressTable, "0, 0, 0"},
            {&schema::kItemsTable, "0, 0, 000000"}};
        std::vector<std::string> unreadable;
        for (size_t t = 0; t < start.Tables.size(); ++t) {
          const auto control = controlRows.find(start.Tables[t].Spec);
          const bool noControl =
              control != controlRows.end() && !kept[t].Keys.count(control->second);
          if (d.ListLost || noControl) unreadable.push_back(Caption(*start.Tables[t].Spec));
        }

        // What the user is to be told: the tables that lost rows (in a file
        // whose stored counts hold, or on a page that names the table), or
        // those the change cut short may not have written, or one line.
        const bool countsHold = cleanly || d.Held < static_cast<int64_t>(start.Bytes.size());
        std::vector<std::string> lines(start.Tables.size());
        std::string lostLines, differLines;
        size_t whole = 0;
        for (size_t t = 0; t < start.Tables.size(); ++t) {
          const StoredTable& table = start.Tables[t];
          const auto stored = static_cast<int64_t>(table.Rows.size());
          lines[t] = Caption(*table.Spec) + ": " + Count(kept[t].Rows) + " of " + Count(stored) +
                     (stored == 1 ? " row" : " rows") + " kept";
          if (!kept[t].FromDamagedPages.empty())
            lines[t] += ", " + Count(static_cast<int64_t>(kept[t].FromDamagedPages.size())) +
                        " of them from damaged pages";
          const bool differs = kept[t].Rows < stored || kept[t].DamagedPage >= 0;
          const bool named = kept[t].DamagedPage >= 0 && std::string(kept[t].Reason) != "foreign";
          if (differs && (countsHold || named)) {
            lostLines += lines[t] + "\n";
          } else {
            ++whole;
            if (differs) differLines += lines[t] + "\n";
          }
        }
        // The full recovery that follows a repair that lost rows says that a
        // file without item books has none.
        const bool recovers = !lostLines.empty() || !differLines.empty();
        const bool noBooks = start.Tables[1].Rows.size() == 1;

        bool started = false;
        std::vector<std::string> notices, warnings;
        std::string keptFile;
        {
          TProgramOnFolder program(data_, instance_.Path());
          program.ReadRepairWarnings();
          std::string tables = unreadable.size() == 1 ? "the table " : "the tables ";
          for (size_t i = 0; i < unreadable.size(); ++i)
            tables += (i == 0 ? "" : i + 1 == unreadable.size() ? " and " : ", ") + unreadable[i];
          program.ExpectAtStart([=](ui::testing::ModalScript& script) {
            if (!unreadable.empty()) {
              script.Message(
                  "Cannot convert database to the new format.\nThe repair could not "
                  "read " +
                      tables +
                      " of the database file, so the repaired file was not used. The "
                      "database file is as it was: " +
                      shown + " - Native error: 20238",
                  ui::mrOk);
            } else if (recovers && noBooks) {
              apptest::ExpectMsgBox(script, "No item books were found for snapshot recovery.", "",
                                    msganswer::Ok);
            }
          });
          started = program.Start();
          EXPECT_EQ(started, unreadable.empty());
          notices = program.RepairNotices();
          warnings = program.RepairWarnings();
          if (started) {
            const zdb::TZDBRepairReport* report = DataMod->CorvaleDB->LastRepair();
            ASSERT_NE(report, nullptr);
            keptFile = report->KeptFileName;
            ASSERT_EQ(report->Tables.size(), start.Tables.size());
            for (size_t t = 0; t < start.Tables.size(); ++t) {
              EXPECT_EQ(report->Tables[t].Kept, kept[t].Rows) << report->Tables[t].Caption;
              EXPECT_EQ(report->Tables[t].DamagedRows, kept[t].FromDamagedPages)
                  << report->Tables[t].Caption;
            }
            EXPECT_TRUE(program.Exit());
          }
        }
        ResetProgramState();
        if (!started) {
          EXPECT_TRUE(zdb::test::ReadWholeFile(file) == before) << "the file changed";
          EXPECT_EQ(DatabaseNamesIn(folder), beside);
          continue;
        }

        // The file as it was, beside the repaired one, with the log.
        ASSERT_EQ(keptFile.rfind(shown + ".damaged-", 0), 0u) << keptFile;
        EXPECT_EQ(keptFile.size(),
                  shown.size() + std::string_view(".damaged-20240615-120000").size());
        EXPECT_TRUE(zdb::test::ReadWholeFile(keptFile) == before) << "the file as it was";
        std::vector<std::string> expectedBeside = beside;
        for (const std::string& name : {keptFile, keptFile + ".txt"})
          expectedBeside.push_back(std::filesystem::path(name).filename().string());
        std::sort(expectedBeside.begin(), expectedBeside.end());
        EXPECT_EQ(DatabaseNamesIn(folder), expectedBeside);

        const std::string log = TextOf(keptFile + ".txt");
        for (size_t t = 0; t < start.Tables.size(); ++t) {
          EXPECT_NE(log.find("\n" + lines[t] + "\n"), std::string::npos) << lines[t] << "\n" << log;
          if (kept[t].DamagedPage >= 0) {
            const std::string page =
                "\n  page " + std::to_string(kept[t].DamagedPage) + " (" + kept[t].Reason + "): ";
            EXPECT_NE(log.find(page), std::string::npos) << page << "\n" << log;
          }
          for (const std::string& key : kept[t].FromDamagedPages)
            EXPECT_NE(log.find("\n  kept from a damaged page: " + key + "\n"), std::string::npos)
                << key;
        }
        const std::string where = "The file as it was is kept as " + keptFile +
                                  ".\nThe whole log of the repair is in " + keptFile + ".txt.";
        if (!lostLines.empty()) {
          EXPECT_EQ(notices, std::vector<std::string>{});
          EXPECT_EQ(
              warnings,
              std::vector<std::string>{
                  "The database file was repaired, but not all of it could be "
                  "read:\n" +
                  lostLines + (whole > 0 ? "The other tables were kept whole.\n" : "") + where});
        } else if (!differLines.empty()) {
          EXPECT_EQ(warnings, std::vector<std::string>{});
          EXPECT_EQ(notices, std::vector<std::string>{
                                 "The database file was repaired. It was left in the middle of a "
                                 "change, which had not written all of its rows:\n" +
                                 differLines + where});
        } else {
          EXPECT_EQ(warnings, std::vector<std::string>{});
          EXPECT_EQ(notices, std::vector<std::string>{
                                 "The database file was repaired and nothing was lost; the file "
                                 "as it was is kept as " +
                                 keptFile + "."});
        }

        // The items the copy held, by their keys; the verifier's Run All
        // on the result, after the full recovery.
        {
          tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Existing);
          std::set<std::string> keys;
          for (const schema::Row& item : db.Rows("Items")) keys.insert(KeyOf(item));
          db.Close();
          size_t items = 0;
          for (size_t t = 0; t < start.Tables.size(); ++t)
            if (start.Tables[t].Spec == &schema::kItemsTable) items = t;
          EXPECT_TRUE(keys == kept[items].Keys)
              << keys.size() << " items, not " << kept[items].Keys.size();
        }
        ExpectFileVerified(data_, &clock_);
      }
    }
  }
}

}  // namespace
}  // namespace app::test
