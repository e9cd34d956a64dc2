// Covers: ZDBDiskPageManager, ZDBDatabase, ZDBTable
//
// A cleanly closed file with one damaged page: a record page, an index
// page, a BLOB page and the table list, each zeroed or with one bit of its
// data flipped. Every read that reaches the page, in storage order or
// along an index, stops with the damaged-page error naming the file and
// the page, never with other data; the file is marked so that its next
// open asks for a repair, which keeps of the damaged page the records that
// still read back, and lists them.
// Pages written before every page kept its check sum (a CRC of 0) still
// read.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBRepairReport.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/page/ZDBPage.h"
#include "tests/common/EngineErrorReports.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"

namespace zdb {
namespace {

constexpr size_t kPagesAt = 380;
constexpr size_t kPageSize = 4096;
constexpr size_t kStateAt = 42;
constexpr int kRows = 300;

size_t PageAt(int32_t pageNo) {
  return kPagesAt + static_cast<size_t>(pageNo) * kPageSize;
}

class DamagedPageReadTest : public ::testing::Test {
 protected:
  DamagedPageReadTest() {
    using test::TableFieldSpec;
    db_.CreateTable("Notes", {{"Id", dtInteger, 0, true}, {"Name", dtString, 40}, {"Note", dtMemo}},
                    {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}, {"ByName", "Name"}});
    auto notes = db_.Table("Notes");
    notes->Open();
    for (int id = 1; id <= kRows; ++id) {
      notes->Insert();
      notes->FieldByName("Id")->SetAsInteger(id);
      notes->FieldByName("Name")->SetAsString("Item " + std::to_string(1000 - id));
      // Every tenth row has a memo of two BLOB pages.
      if (id % 10 == 0) notes->FieldByName("Note")->SetAsString(std::string(6000, 'm'));
      notes->Post();
    }
    notes->Close();
    file_ = db_.Database()->DatabaseFileName();
    db_.Database()->SetConnected(false);
    sound_ = test::ReadWholeFile(file_);
  }

  // The first or the last page of the type (past the map pages).
  int32_t PageOfType(int16_t type, bool last = false) const {
    int32_t found = -1;
    for (int32_t pageNo = 2; PageAt(pageNo + 1) <= sound_.size(); ++pageNo) {
      if (LoadI16(sound_.data() + PageAt(pageNo) + TZDBPageHeader::kPageType) != type) continue;
      found = pageNo;
      if (!last) break;
    }
    if (found < 0) ADD_FAILURE() << "no page of type " << type;
    return found;
  }

  // Connects and reads every table, in storage order or along the index;
  // "" when all of it read, else the first error's text (the damaged
  // page's file and number in *damage).
  std::string ReadAll(const std::string& index, EZDBDamagedPage** damage) {
    try {
      db_.Database()->SetConnected(true);
      std::vector<std::string> names;
      db_.Database()->GetTableNames(names);
      for (const std::string& name : names) {
        TZDBTable table(nullptr);
        table.SetDatabaseName(db_.Name());
        table.SetTableName(name);
        table.Open();
        table.SetIndexName(index);
        for (test::DataSetWalk walk(table); !table.Eof(); walk.Next()) {
          for (int f = 0; f < table.FieldCount(); ++f) table.Fields()[f]->AsString();
        }
      }
    } catch (const EZDBDamagedPage& e) {
      caught_ = e;
      *damage = &*caught_;
      Disconnect();
      return e.Message();
    } catch (const std::exception& e) {
      Disconnect();
      return e.what();
    }
    Disconnect();
    return {};
  }

  void Disconnect() {
    try {
      db_.Database()->SetConnected(false);
    } catch (const std::exception&) {
    }
  }

  testing::TExpectedErrorReports reports_;
  test::TableDatabase db_{false};
  std::string file_;
  std::vector<uint8_t> sound_;
  std::optional<EZDBDamagedPage> caught_;
};

TEST_F(DamagedPageReadTest, EveryReadOfADamagedPageNamesTheFileAndThePage) {
  struct Kind {
    const char* What;
    int16_t Type;
    bool Last;
  };
  // The table's last record page is read only by id along the index (in
  // place in the file's mapping, not through the cache) and in storage
  // order.
  const Kind kinds[] = {{"record page", ptTableRecord, false},
                        {"last record page", ptTableRecord, true},
                        {"index page", ptTableIndex, false},
                        {"BLOB page", ptTableBlob, false},
                        {"table list", ptTableList, false}};
  enum class Damage { Zeroed, FlippedBit };
  for (const Kind& kind : kinds) {
    const int32_t pageNo = PageOfType(kind.Type, kind.Last);
    ASSERT_GE(pageNo, 0) << kind.What;
    for (Damage damage : {Damage::Zeroed, Damage::FlippedBit}) {
      for (const std::string index : {"", "ByName"}) {
        const std::string what = std::string(kind.What) +
                                 (damage == Damage::Zeroed ? " zeroed" : " with a flipped bit") +
                                 (index.empty() ? ", storage order" : ", along " + index);
        std::vector<uint8_t> bytes = sound_;
        uint8_t* page = bytes.data() + PageAt(pageNo);
        if (damage == Damage::Zeroed) {
          std::memset(page, 0, kPageSize);
        } else {
          // A bit of the data area past the page's first bytes: a record,
          // a key or a BLOB's content, not its header.
          page[kPageHeaderSize + 300] ^= 0x08;
        }
        test::WriteWholeFile(file_, bytes);

        EZDBDamagedPage* found = nullptr;
        const std::string message = ReadAll(index, &found);
        ASSERT_NE(found, nullptr) << what << ": " << message;
        EXPECT_EQ(found->NativeError(), ecPageDamaged) << what;
        EXPECT_EQ(found->FileName(), file_) << what;
        EXPECT_EQ(found->PageNo(), pageNo) << what;
        EXPECT_NE(message.find(file_), std::string::npos) << what << ": " << message;
        EXPECT_NE(message.find("page " + std::to_string(pageNo)), std::string::npos)
            << what << ": " << message;
        // Marked for repair, the damaged page untouched.
        const std::vector<uint8_t> after = test::ReadWholeFile(file_);
        EXPECT_EQ(after[kStateAt], kStateDamaged) << what;
        EXPECT_EQ(0, std::memcmp(after.data() + PageAt(pageNo), page, kPageSize)) << what;
      }
    }
  }
  reports_.Take();
}

TEST_F(DamagedPageReadTest, TheNextOpenAsksForTheRepair) {
  const int32_t pageNo = PageOfType(ptTableRecord);
  std::vector<uint8_t> bytes = sound_;
  bytes[PageAt(pageNo) + kPageHeaderSize + 100] ^= 1;
  test::WriteWholeFile(file_, bytes);
  EZDBDamagedPage* found = nullptr;
  ReadAll("", &found);
  ASSERT_NE(found, nullptr);

  test::ScriptedPrompts prompts;
  prompts.repairAnswers = {false};
  db_.Database()->SetConnected(true);
  EXPECT_EQ(prompts.asked, std::vector<std::string>{"repair"});
  Disconnect();

  // Repaired: of the damaged page only the record whose text no longer
  // ends inside its field is gone; the others are kept, each listed as
  // kept from a damaged page, and every row reads as it was written.
  prompts.repairAnswers = {true};
  db_.Database()->SetConnected(true);
  const TZDBRepairReport* report = db_.Database()->LastRepair();
  ASSERT_NE(report, nullptr);
  ASSERT_EQ(report->Tables.size(), 1u);
  const TZDBRepairTable& repaired = report->Tables[0];
  ASSERT_EQ(repaired.Salvage.DamagedPages.size(), 1u);
  const TZDBDamagedPage& damaged = repaired.Salvage.DamagedPages[0];
  EXPECT_EQ(damaged.PageNo, pageNo);
  EXPECT_EQ(damaged.Loss, TZDBPageLoss::CheckSum);
  EXPECT_EQ(damaged.Kept, damaged.Records - 1);
  EXPECT_EQ(repaired.DamagedRows.size(), static_cast<size_t>(damaged.Kept));
  EXPECT_EQ(repaired.Kept, kRows - 1);
  EXPECT_TRUE(report->LostAnything()) << "rows kept from a damaged page are to be looked at";
  std::set<std::string> listed(repaired.DamagedRows.begin(), repaired.DamagedRows.end());
  auto notes = db_.Table("Notes");
  notes->Open();
  int rows = 0;
  size_t fromDamaged = 0;
  for (test::DataSetWalk walk(*notes); !notes->Eof(); walk.Next()) {
    ++rows;
    const int id = notes->FieldByName("Id")->AsInteger();
    EXPECT_EQ(notes->FieldByName("Name")->AsString(), "Item " + std::to_string(1000 - id));
    fromDamaged += listed.count(std::to_string(id));
  }
  EXPECT_EQ(rows, kRows - 1);
  EXPECT_EQ(fromDamaged, listed.size())
      << "a row listed as kept from the damaged page is not there";
  notes->Close();
  Disconnect();
  reports_.Take();
}

// The run goes on after the damage was found: a commit of another table,
// and the close, leave the file marked as found damaged, not as left in a
// change (whose repair would take nothing of the damaged page).
TEST_F(DamagedPageReadTest, ACommitAfterTheDamageWasFoundKeepsItsMark) {
  const int32_t pageNo = PageOfType(ptTableRecord);
  db_.Database()->SetConnected(true);
  db_.CreateTable("Other", {{"Id", dtInteger, 0, true}},
                  {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}});
  Disconnect();
  std::vector<uint8_t> bytes = test::ReadWholeFile(file_);
  bytes[PageAt(pageNo) + kPageHeaderSize + 100] ^= 1;
  test::WriteWholeFile(file_, bytes);
  EZDBDamagedPage* found = nullptr;
  db_.Database()->SetConnected(true);
  try {
    auto notes = db_.Table("Notes");
    notes->Open();
    for (test::DataSetWalk walk(*notes); !notes->Eof(); walk.Next()) {
      notes->FieldByName("Name")->AsString();
    }
  } catch (const EZDBDamagedPage& e) {
    caught_ = e;
    found = &*caught_;
  }
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(test::ReadWholeFile(file_)[kStateAt], kStateDamaged);
  auto other = db_.Table("Other");
  other->Open();
  other->Insert();
  other->FieldByName("Id")->SetAsInteger(1);
  other->Post();
  EXPECT_EQ(test::ReadWholeFile(file_)[kStateAt], kStateDamaged) << "after the commit";
  other->Close();
  Disconnect();
  EXPECT_EQ(test::ReadWholeFile(file_)[kStateAt], kStateDamaged) << "after the close";
  reports_.Take();
}

TEST_F(DamagedPageReadTest, AReadOnlyOpenRefusesTheDamagedPageAndLeavesTheFileAsItWas) {
  const int32_t pageNo = PageOfType(ptTableIndex);
  std::vector<uint8_t> bytes = sound_;
  bytes[PageAt(pageNo) + kPageHeaderSize + 200] ^= 0x40;
  test::WriteWholeFile(file_, bytes);
  db_.Database()->SetReadOnly(true);
  EZDBDamagedPage* found = nullptr;
  ReadAll("ByName", &found);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->PageNo(), pageNo);
  EXPECT_EQ(test::ReadWholeFile(file_), bytes);
  reports_.Take();
}

TEST_F(DamagedPageReadTest, PagesWithoutAKeptCheckSumReadAsBefore) {
  // A file written before every page kept its CRC: the field is 0.
  std::vector<uint8_t> bytes = sound_;
  for (int32_t pageNo = 2; PageAt(pageNo + 1) <= bytes.size(); ++pageNo) {
    StoreU32(bytes.data() + PageAt(pageNo) + TZDBPageHeader::kCRC32, 0);
  }
  test::WriteWholeFile(file_, bytes);
  for (const std::string index : {"", "ByName"}) {
    EZDBDamagedPage* found = nullptr;
    EXPECT_EQ(ReadAll(index, &found), "") << index;
  }
  EXPECT_EQ(test::ReadWholeFile(file_)[kStateAt], 2);
}

// Pages a transaction took and that never reached the file before it was
// rolled back are freed over their zeros: a cursor still standing on one of
// its rows reads them as no data, never as damage.
TEST_F(DamagedPageReadTest, PagesOfARolledBackTransactionAreNoDamage) {
  db_.Database()->SetConnected(true);
  auto notes = db_.Table("Notes");
  notes->Open();
  db_.Database()->BeginTransaction();
  for (int id = kRows + 1; id <= kRows + 200; ++id) {
    notes->Insert();
    notes->FieldByName("Id")->SetAsInteger(id);
    notes->FieldByName("Name")->SetAsString("New " + std::to_string(id));
    notes->Post();
  }
  db_.Database()->RollbackTransaction();
  EXPECT_NO_THROW(notes->Refresh());
  int rows = 0;
  for (notes->First(); !notes->Eof(); notes->Next()) ++rows;
  EXPECT_EQ(rows, kRows);
  notes->Close();
  db_.Database()->SetConnected(false);
  EXPECT_EQ(test::ReadWholeFile(file_)[kStateAt], 2) << "the file is not marked";
}

}  // namespace
}  // namespace zdb
