// Covers: ZDBInternalFile, ZDBCatalog, ZDBDiskTableData, ZDBMetaData, ZDBDatabase, ZDBTable
//
// A small database file damaged one 32-bit field at a time: -1, 0,
// 0x7FFFFFFF and the file's length written at every offset of the first page
// of every internal file (page header, file header and the content stored
// there), and at every offset of each table's definitions before they are
// compressed. Each file is then opened and every table read, in storage
// order and along each index. Each must be read cleanly or refused with an
// engine error: never another exception, a crash or a walk without end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/catalog/ZDBInternalFile.h"
#include "engine/storage/page/ZDBPage.h"
#include "platform/db/Errors.h"
#include "tests/common/EngineErrorReports.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"

namespace zdb {
namespace {

constexpr size_t kPagesAt = 380;
constexpr size_t kPageSize = 4096;
constexpr size_t kFileHeaderAt = kPageHeaderSize;  // within a page
constexpr size_t kContentAt = kPageHeaderSize + TZDBInternalFileHeader::kSize;
// Far more steps than the fixture has rows: a walk that goes on is caught.
constexpr int kMaxSteps = 1000;

size_t PageAt(int32_t pageNo) {
  return kPagesAt + static_cast<size_t>(pageNo) * kPageSize;
}

struct InternalFile {
  std::string What;
  int32_t FirstPage;
  bool Transacted;
};

// The internal files of a sound file, from its system directory and table
// list (both one page long here).
std::vector<InternalFile> InternalFilesOf(const std::vector<uint8_t>& bytes) {
  std::vector<InternalFile> files{{"system directory", 2, true}};
  const uint8_t* directory = bytes.data() + PageAt(2);
  const int32_t entries = LoadI32(directory + kFileHeaderAt + 1) / 5;
  int32_t tableList = -1;
  for (int32_t i = 0; i < entries; ++i) {
    const uint8_t* e = directory + kContentAt + 5 * static_cast<size_t>(i);
    // The first entry of a kind is the live one.
    if (e[0] == 1 && tableList < 0) tableList = LoadI32(e + 1);
    if (e[0] == 2 && files.size() == 1) files.push_back({"sessions file", LoadI32(e + 1), false});
  }
  files.push_back({"table list", tableList, true});
  const uint8_t* list = bytes.data() + PageAt(tableList);
  const int32_t records = LoadI32(list + kFileHeaderAt + 1) / 272;
  for (int32_t i = 0; i < records; ++i) {
    const uint8_t* r = list + kContentAt + 272 * static_cast<size_t>(i);
    const std::string name(reinterpret_cast<const char*>(r + 1), r[0]);
    files.push_back({name + " definitions", LoadI32(r + 260), true});
    files.push_back({name + " counters", LoadI32(r + 264), true});
    files.push_back({name + " locks", LoadI32(r + 268), false});
  }
  return files;
}

class DamagedFileSweepTest : public ::testing::Test {
 protected:
  DamagedFileSweepTest() {
    using test::TableFieldSpec;
    db_.CreateTable("Notes",
                    {{"Id", dtInteger, 0, true},
                     {"Name", dtString, 20},
                     {"Note", dtMemo},
                     {"Packed", dtBlob, 0, false, nullptr, 1, 6}},
                    {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}, {"ByName", "Name"}});
    db_.CreateTable("Counts", {{"Id", dtAutoInc}, {"Amount", dtFloat}},
                    {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}});
    auto notes = db_.Table("Notes");
    notes->Open();
    for (int id = 1; id <= 4; ++id) {
      notes->Insert();
      notes->FieldByName("Id")->SetAsInteger(id);
      notes->FieldByName("Name")->SetAsString("name " + std::to_string(5 - id));
      // One memo spans several BLOB pages.
      notes->FieldByName("Note")->SetAsString(std::string(id == 2 ? 9000 : 30, char('a' + id)));
      notes->FieldByName("Packed")->SetAsString(std::string(3000, char('0' + id)));
      notes->Post();
    }
    notes->Close();
    auto counts = db_.Table("Counts");
    counts->Open();
    for (int i = 0; i < 3; ++i) {
      counts->Insert();
      counts->FieldByName("Amount")->SetAsFloat(i * 1.5);
      counts->Post();
    }
    counts->Close();
    file_ = db_.Database()->DatabaseFileName();
    db_.Database()->SetConnected(false);
    sound_ = test::ReadWholeFile(file_);
  }

  // Opens the file as it is now and reads every table; "" for a clean read
  // or an engine error (the first one's text in firstError_), else what
  // went wrong.
  std::string OpenAndReadAll() {
    firstError_.clear();
    try {
      db_.Database()->SetConnected(true);
      std::vector<std::string> names;
      db_.Database()->GetTableNames(names);
      for (const std::string& name : names) {
        std::string failure = ReadTable(name);
        if (!failure.empty()) return failure;
      }
    } catch (const EZDBException& e) {
      Refused(e.Message());
    } catch (const db::EDatabaseError& e) {
      Refused(e.Message());
    } catch (const std::exception& e) {
      return std::string("an exception other than the engine's: ") + e.what();
    }
    try {
      db_.Database()->SetConnected(false);
    } catch (const EZDBException&) {
    } catch (const db::EDatabaseError&) {
    }
    return {};
  }

  // "" when the table reads, in storage order and along each of its
  // indexes, or is refused with an engine error.
  std::string ReadTable(const std::string& name) {
    try {
      TZDBTable table(nullptr);
      table.SetDatabaseName(db_.Name());
      table.SetTableName(name);
      table.Open();
      table.IndexDefs().Update();
      std::vector<std::string> orders{""};
      for (int i = 0; i < table.IndexDefs().Count(); ++i)
        orders.push_back(table.IndexDefs()[i]->Name());
      for (const std::string& index : orders) {
        table.SetIndexName(index);
        int steps = 0;
        for (test::DataSetWalk walk(table); !table.Eof(); walk.Next()) {
          for (int f = 0; f < table.FieldCount(); ++f) table.Fields()[f]->AsString();
          if (++steps > kMaxSteps) return name + " has no end along '" + index + "'";
        }
      }
    } catch (const EZDBException& e) {
      Refused(e.Message());
    } catch (const db::EDatabaseError& e) {
      Refused(e.Message());
    }
    return {};
  }

  // Writes bytes as the file, with the CRC of the damaged page made to
  // match (the damage should reach what reads the page), reads it and
  // reports a failure with `what`.
  void Sweep(std::vector<uint8_t> bytes, size_t page, const std::string& what) {
    uint8_t* header = bytes.data() + page;
    if (LoadU32(header + TZDBPageHeader::kCRC32) ==
            LoadU32(sound_.data() + page + TZDBPageHeader::kCRC32) &&
        LoadU32(header + TZDBPageHeader::kCRC32) != 0) {
      StoreU32(header + TZDBPageHeader::kCRC32,
               UpdateCRC32(0, header + kPageHeaderSize, kPageSize - kPageHeaderSize));
    }
    test::WriteWholeFile(file_, bytes);
    std::string failure = OpenAndReadAll();
    if (!failure.empty()) ADD_FAILURE() << what << ": " << failure;
  }
  void Refused(const std::string& message) {
    if (firstError_.empty()) firstError_ = message;
  }

  std::vector<int32_t> Values() const {
    return {-1, 0, 0x7FFFFFFF, static_cast<int32_t>(sound_.size())};
  }

  testing::TExpectedErrorReports reports_;
  test::TableDatabase db_{false};
  std::string file_;
  std::vector<uint8_t> sound_;
  std::string firstError_;
};

// The compressed definitions of a table with a stored size that is not
// positive: refused as the damaged compressed file it is, before any
// allocation is sized by it.
TEST_F(DamagedFileSweepTest, DefinitionsWithANegativeOrZeroStoredSizeAreADecompressionError) {
  const std::vector<InternalFile> files = InternalFilesOf(sound_);
  ASSERT_EQ(files.size(), 9u);
  const InternalFile& definitions = files[3];
  ASSERT_EQ(definitions.What, "Notes definitions");
  for (int32_t size : {-1, 0, INT32_MIN}) {
    std::vector<uint8_t> bytes = sound_;
    uint8_t* page = bytes.data() + PageAt(definitions.FirstPage);
    StoreI32(page + kFileHeaderAt + TZDBInternalFileHeader::kSizeField, size);
    // With its check sum to match, so that the damage reaches the reader.
    StoreU32(page + TZDBPageHeader::kCRC32,
             UpdateCRC32(0, page + kPageHeaderSize, kPageSize - kPageHeaderSize));
    test::WriteWholeFile(file_, bytes);
    EXPECT_EQ(OpenAndReadAll(), "") << size;
    EXPECT_NE(firstError_.find("Table file decompression error. Possible table corruption"),
              std::string::npos)
        << size << ": " << firstError_;
  }
  reports_.Take();
}

TEST_F(DamagedFileSweepTest, EveryFieldOfEveryInternalFilesFirstPageIsReadOrRefused) {
  ASSERT_EQ(OpenAndReadAll(), "");
  const std::vector<InternalFile> files = InternalFilesOf(sound_);
  ASSERT_EQ(files.size(), 9u);
  for (const InternalFile& file : files) {
    const size_t page = PageAt(file.FirstPage);
    const int32_t stored = LoadI32(sound_.data() + page + kFileHeaderAt + 1);
    // Direct files hold lock bytes, no fields.
    const size_t end = file.Transacted ? kContentAt + std::min<size_t>(static_cast<size_t>(stored),
                                                                       kPageSize - kContentAt)
                                       : kContentAt;
    for (size_t at = 0; at + 4 <= end; ++at) {
      for (int32_t value : Values()) {
        std::vector<uint8_t> bytes = sound_;
        StoreI32(bytes.data() + page + at, value);
        Sweep(std::move(bytes), page,
              file.What + ", offset " + std::to_string(at) + " := " + std::to_string(value));
      }
    }
  }
  reports_.Take();
}

// The definitions are stored compressed: their own fields are damaged before
// compression, the damaged form stored in place of the sound one.
TEST_F(DamagedFileSweepTest, EveryFieldOfATablesDefinitionsIsReadOrRefused) {
  for (const InternalFile& file : InternalFilesOf(sound_)) {
    if (file.What.find("definitions") == std::string::npos) continue;
    const size_t page = PageAt(file.FirstPage);
    const uint8_t* header = sound_.data() + page + kFileHeaderAt;
    ASSERT_EQ(header[TZDBInternalFileHeader::kCompression], 1) << file.What;
    TZDBHeapBuffer plain;
    int32_t plainSize = LoadI32(header + TZDBInternalFileHeader::kUncompressedSize);
    ASSERT_TRUE(DecompressBuffer(TZDBCompressionAlgorithm::ZLIB, sound_.data() + page + kContentAt,
                                 LoadI32(header + TZDBInternalFileHeader::kSizeField), plain,
                                 plainSize));
    const std::vector<uint8_t> content(plain.get(), plain.get() + plainSize);
    for (size_t at = 0; at + 4 <= content.size(); ++at) {
      for (int32_t value : Values()) {
        std::vector<uint8_t> damaged = content;
        StoreI32(damaged.data() + at, value);
        TZDBHeapBuffer packed;
        int32_t packedSize = 0;
        ASSERT_TRUE(CompressBuffer(TZDBCompressionAlgorithm::ZLIB, 1, damaged.data(),
                                   static_cast<int32_t>(damaged.size()), packed, packedSize));
        ASSERT_LE(static_cast<size_t>(packedSize), kPageSize - kContentAt);
        std::vector<uint8_t> bytes = sound_;
        StoreI32(bytes.data() + page + kFileHeaderAt + TZDBInternalFileHeader::kSizeField,
                 packedSize);
        std::memcpy(bytes.data() + page + kContentAt, packed.get(),
                    static_cast<size_t>(packedSize));
        Sweep(
            std::move(bytes), page,
            file.What + ", content offset " + std::to_string(at) + " := " + std::to_string(value));
      }
    }
  }
  reports_.Take();
}

}  // namespace
}  // namespace zdb
