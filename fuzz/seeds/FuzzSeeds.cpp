// Writes the seed corpus of every fuzz target: a few small, valid inputs
// made by the engine itself, so that each short run starts from the stored
// forms it is meant to break rather than from nothing.
//
//   fuzz_seeds <folder> <Target>...   (re)creates <folder>/<Target>/seed-N
//
// Every input layout is the one its target's header comment describes. A
// target named without seeds here is an error: a new target brings its
// seeds along.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBCompressedBLOBStream.h"
#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBPPM.h"
#include "engine/foundation/ZDBStartup.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/sql/ZDBLexer.h"
#include "engine/storage/btree/ZDBBTree.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "platform/os/File.h"
#include "platform/rtl/Stream.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class Corpus {
 public:
  explicit Corpus(fs::path root) : root_(std::move(root)) {}

  int Count(const std::string& target) const {
    auto it = counts_.find(target);
    return it == counts_.end() ? 0 : it->second;
  }

  void Add(const std::string& target, const Bytes& input) {
    const fs::path dir = root_ / target;
    fs::create_directories(dir);
    const fs::path file = dir / ("seed-" + std::to_string(counts_[target]++));
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(input.data()),
              static_cast<std::streamsize>(input.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }

 private:
  fs::path root_;
  std::map<std::string, int> counts_;
};

Bytes Text(size_t size) {
  static const std::string words = "Lamp Table Chair Silver Ring Watch Desk Piano Vase Clock ";
  Bytes b;
  for (size_t i = 0; b.size() < size; ++i)
    b.push_back(static_cast<uint8_t>(words[i % words.size()]));
  return b;
}

void PutLE(Bytes& b, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

Bytes Contents(rtl::TStream& s) {
  Bytes b(static_cast<size_t>(s.Size()));
  s.SetPosition(0);
  if (!b.empty()) s.Read(b.data(), static_cast<int32_t>(b.size()));
  return b;
}

// Algorithm byte, expected size (3 bytes), then the compressed data.
void DecompressBufferSeeds(Corpus& corpus) {
  const Bytes plain = Text(3000);
  // NONE stores the bytes as they are.
  Bytes none = {0};
  PutLE(none, plain.size(), 3);
  none.insert(none.end(), plain.begin(), plain.end());
  corpus.Add("DecompressBufferFuzz", none);
  for (uint8_t algorithm = 1; algorithm < 4; ++algorithm) {
    zdb::TZDBHeapBuffer packed;
    int32_t packedSize = 0;
    if (!zdb::CompressBuffer(static_cast<zdb::TZDBCompressionAlgorithm>(algorithm), 2, plain.data(),
                             static_cast<int32_t>(plain.size()), packed, packedSize)) {
      continue;  // a coder that is not there yet has no seed
    }
    Bytes input = {algorithm};
    PutLE(input, plain.size(), 3);
    input.insert(input.end(), packed.get(), packed.get() + packedSize);
    corpus.Add("DecompressBufferFuzz", input);
  }
}

// A 12-byte descriptor, then the inner stream of a value of a few blocks.
void BLOBStreamSeeds(Corpus& corpus) {
  const Bytes plain = Text(1000);
  for (uint8_t algorithm = 0; algorithm < 4; ++algorithm) {
    zdb::TZDBBLOBDescriptor d;
    d.CompressionAlgorithm = algorithm;
    d.CompressionMode = 1;
    d.BlockSize = 256;
    zdb::TZDBMemoryStream inner;
    try {
      zdb::TZDBCompressedBLOBStream s(inner, false, true, d);
      s.Write(plain.data(), static_cast<int32_t>(plain.size()));
      d = s.Descriptor();
    } catch (const zdb::EZDBException&) {
      continue;  // a coder that is not there yet has no seed
    }
    Bytes input = {d.CompressionAlgorithm, static_cast<uint8_t>(d.CompressionMode % 3), 0};
    PutLE(input, static_cast<uint64_t>(d.BlockSize), 2);
    input.push_back(static_cast<uint8_t>(d.BlockCount));
    PutLE(input, static_cast<uint64_t>(d.StartOffset), 2);
    PutLE(input, static_cast<uint64_t>(d.UncompressedSize), 4);
    const Bytes stored = Contents(inner);
    input.insert(input.end(), stored.begin(), stored.end());
    corpus.Add("BLOBStreamFuzz", input);
  }
}

// The model's order and memory in byte 0, the capacity (the plain length
// - 1) in the next two, then the coder's output after its header word.
void PPMDecodeSeeds(Corpus& corpus) {
  const Bytes plain = Text(1000);
  constexpr int kOrder = 4;
  constexpr int kMemoryMB = 2;
  Bytes packed(plain.size() + 64);
  const int32_t n =
      zdb::PPMCompressBuffer(plain.data(), static_cast<int32_t>(plain.size()), packed.data(),
                             static_cast<int32_t>(packed.size()), kOrder, kMemoryMB);
  if (n <= 4) throw std::runtime_error("PPM compression failed");
  Bytes input = {static_cast<uint8_t>((kOrder - 1) | (kMemoryMB - 1) << 4)};
  PutLE(input, plain.size() - 1, 2);
  input.insert(input.end(), packed.begin() + 4, packed.begin() + n);
  corpus.Add("PPMDecodeFuzz", input);
}

// The page count, the data areas of a page index tree's pages, then
// operations (kind, 16-bit key).
void BTreeNodeSeeds(Corpus& corpus) {
  constexpr uint16_t kPageSize = 256;
  constexpr int32_t kSession = 0;
  for (int keys : {5, 60}) {
    zdb::test::MemoryStoragePageManager pages(kPageSize);
    zdb::TZDBPageKeyRef keyRef;
    zdb::TZDBBTreePage root(&pages, &keyRef);
    root.NewPage(kSession);
    root.InitRoot();
    const int32_t rootPageNo = root.GetPageNo();
    root.ClosePage();
    for (int k = 0; k < keys; ++k) {
      uint8_t key[4];
      const uint8_t value[2] = {1, 0};
      zdb::StoreI32(key, (k * 37) % 101);
      root.OpenPage(kSession, rootPageNo);
      zdb::TZDBKeyPath path;
      root.Insert(kSession, key, path, value);
      root.ClosePage();
    }
    pages.ApplyChanges(kSession);
    if (rootPageNo != 0 || pages.stored.size() > 8) throw std::runtime_error("unexpected tree");
    Bytes input = {static_cast<uint8_t>(pages.stored.size() - 1)};
    for (const auto& [no, bytes] : pages.stored) {
      input.insert(input.end(), bytes.begin() + zdb::kPageHeaderSize, bytes.end());
    }
    for (uint8_t kind : {0, 1, 2, 0x0B, 4, 5}) {
      input.push_back(kind);
      PutLE(input, 37, 2);
    }
    corpus.Add("BTreeNodeFuzz", input);
  }
}

// A table's field, index and constraint lists, one after the other.
void MetaDataSeeds(Corpus& corpus) {
  zdb::TZDBFieldDefs fields;
  auto addField = [&](const char* name, zdb::TZDBSQLDataType type, int32_t size) {
    zdb::TZDBFieldDef* f = fields.AddFieldDef();
    f->Name = name;
    f->ObjectID = fields.GetCount();
    f->SetDataType(type, size);
    return f;
  };
  addField("ID", zdb::dtAutoInc, 0);
  addField("Name", zdb::dtString, 30)->DefaultValue.SetAsString("none");
  addField("Value", zdb::dtCurrency, 0);
  addField("Note", zdb::dtMemo, 0)->CompressionAlgorithm = 1;
  addField("Title", zdb::dtWideString, 10);
  fields.CalcOffsets();

  zdb::TZDBIndexDefs indexes;
  zdb::TZDBIndexDef* primary = indexes.AddIndexDef();
  primary->Name = "idxPrimaryKey";
  primary->Primary = 1;
  primary->Unique = 1;
  primary->SetColumns({"ID"}, {"ASC"}, {"CASE"});
  zdb::TZDBIndexDef* byName = indexes.AddIndexDef();
  byName->Name = "ByName";
  byName->SetColumns({"Name", "Title", "Value"}, {"ASC", "DESC", "ASC"},
                     {"NO_CASE", "CASE", "CASE"});

  zdb::TZDBConstraintDefs constraints;
  zdb::TZDBConstraintDefPrimary* pk = constraints.AddPrimaryKey();
  pk->Name = "C_PK$ID";
  pk->Pairs[2] = {"idxPrimaryKey", 1};
  pk->Columns.push_back({"ID", 1});
  zdb::TZDBConstraintDefNotNull* notNull = constraints.AddNotNull();
  notNull->Name = "NN";
  notNull->Pairs[2] = {"Name", 2};
  zdb::TZDBConstraintDefCheck* check = constraints.AddCheck();
  check->Name = "CK";
  check->MinValue.SetAsDouble(0);
  check->MaxValue.SetAsDouble(1e6);

  zdb::TZDBMemoryStream s;
  fields.SaveToStream(s);
  indexes.SaveToStream(s);
  constraints.SaveToStream(s);
  corpus.Add("MetaDataFuzz", Contents(s));
}

// A new database file of small pages, and one holding a few pages.
void OpenDatabaseSeeds(Corpus& corpus, const fs::path& scratch) {
  const std::string path = (scratch / "seed.dbo").string();
  for (int pagesToAdd : {0, 3}) {
    fs::remove(path);
    zdb::TZDBDiskPageManager m;
    m.CreateDatabase(path, {}, 512, 2);
    for (int i = 0; i < pagesToAdd; ++i) {
      zdb::TZDBPageRef page(m.AddNewPage(0, zdb::ptTableRecord));
      page->GetData()[0] = static_cast<uint8_t>(i + 1);
    }
    m.ApplyChanges(0);
    m.CloseDatabase();
    std::ifstream in(path, std::ios::binary);
    corpus.Add("OpenDatabaseFuzz", Bytes(std::istreambuf_iterator<char>(in), {}));
  }
  fs::remove(path);
}

}  // namespace

// SQL scripts of every statement form.
void SQLParseSeeds(Corpus& corpus) {
  const char* const scripts[] = {
      "SELECT * FROM t",
      "SELECT DISTINCT TOP 5, 2 a, b AS c, a + 1 x INTO MEMORY u FROM t WHERE a > 1 AND b IS NULL "
      "GROUP BY a HAVING COUNT(*) > 1 ORDER BY 1 DESC, c",
      "SELECT i.id, l.name FROM items i LEFT OUTER JOIN locs l ON i.loc = l.loc "
      "NATURAL JOIN x CROSS JOIN y FULL JOIN z USING (k)",
      "(SELECT a FROM t UNION ALL SELECT a FROM u) INTERSECT CORRESPONDING BY (a) SELECT a FROM v "
      "EXCEPT SELECT a FROM w ORDER BY a",
      "SELECT d.a FROM (SELECT a FROM t) d, MEMORY m PASSWORD 'p'; SELECT 1 FROM \"f.dbo\".t",
      "DROP VIEW v; CREATE; RENAME; INSERT INTO t VALUES (1)",
      // Data changes, with subqueries of every kind.
      "INSERT INTO MEMORY \"f.dbo\".t PASSWORD 'p' (a, [b c]) VALUES (1, 'x'), (2 + 3, NULL);"
      "INSERT INTO t (SELECT * FROM u WHERE a IN (SELECT b FROM v)); INSERT INTO t (a) SELECT 1 "
      "FROM u",
      "UPDATE t x SET t.a = a + 1, b = (SELECT MAX(c) FROM u WHERE u.k = t.k) WHERE EXISTS "
      "(SELECT * FROM v WHERE v.a > ALL (SELECT a FROM w)) AND a <> ANY (SELECT a FROM w);"
      "UPDATE t SET (a, b) = (SELECT c, d FROM u WHERE u.k = t.k) WHERE a NOT IN (SELECT a FROM "
      "u); DELETE FROM t WHERE a = (SELECT MIN(a) FROM t); DELETE FROM t, u",
      // Definitions and transactions.
      "CREATE TABLE IF NOT EXISTS t (id AUTOINC(LARGEINT, INCREMENT 5, STARTVALUE -3, CYCLED), "
      "IF NOT EXISTS n VARCHAR(30) NOT NULL DEFAULT 'x' UNIQUE, d DATE DEFAULT CURRENT_DATE, "
      "f FLOAT DEFAULT 1.5 MINVALUE -1 NOMAXVALUE, m BLOB BLOBCOMPRESSIONALGORITHM ZLIB "
      "BLOBCOMPRESSIONMODE 5 BLOBBLOCKSIZE 512, PRIMARY KEY p (id DESC), UNIQUE INDEX (n NOCASE, "
      "d ASC CASE), INDEX i (f))",
      "ALTER TABLE t ADD (IF NOT EXISTS c INTEGER, INDEX (c)); ALTER TABLE t DROP (c, d);"
      "ALTER TABLE t MODIFY (n VARCHAR(40)); ALTER TABLE t RENAME COLUMN n TO m; ALTER TABLE t "
      "RENAME TO u; RENAME TABLE u TO t; TRUNCATE TABLE t; DROP TABLE IF EXISTS t",
      "CREATE UNIQUE INDEX i ON MEMORY t (a DESC, b NOCASE, PASSWORD 'p'); DROP INDEX "
      "\"f.dbo\".t.i PASSWORD 'p'; DROP INDEX t.i; DROP INDEX i",
      "START TRANSACTION; COMMIT WORK FLUSH; ROLLBACK WORK; START; COMMIT x",
  };
  for (const char* script : scripts)
    corpus.Add("SQLParseFuzz", Bytes(script, script + std::strlen(script)));
  // Control bytes in literals, names and between tokens, and NULs (which
  // no command may hold) inside a literal and outside one.
  using namespace std::string_literals;
  const std::string controls[] = {
      "INSERT INTO t VALUES ('a\x01\x02\x1f\x7f\tb', [n\x1bm]); SELECT \x0b a\x0cFROM t"s,
      "INSERT INTO t VALUES ('ab\0cd'); SELECT LENGTH('x\0') FROM t"s,
      "SELECT a FROM t\0 WHERE b = 1"s,
  };
  for (const std::string& script : controls)
    corpus.Add("SQLParseFuzz", Bytes(script.begin(), script.end()));
  // Nesting at the parsers' limit and past it.
  auto repeat = [](std::string_view text, int32_t n) {
    std::string out;
    for (int32_t i = 0; i < n; ++i) out += text;
    return out;
  };
  for (const int32_t n : {zdb::kMaxSQLNesting, zdb::kMaxSQLNesting + 1}) {
    std::string derived = "SELECT a FROM " + repeat("(SELECT a FROM ", n) + "t";
    for (int32_t i = 0; i < n; ++i) derived += ") d" + std::to_string(i);
    // A FROM list of tables and joins, one level for each after the first.
    std::string tables = "SELECT t0.a FROM t t0";
    for (int32_t i = 1; i <= n; ++i) {
      const std::string name = "t" + std::to_string(i);
      tables += i % 2 ? ", t " + name : " LEFT JOIN t " + name + " ON t0.a = " + name + ".a";
    }
    const std::string deep[] = {
        derived,
        tables,
        "SELECT a FROM t WHERE " + repeat("(", n) + "a = 1" + repeat(")", n),
        "SELECT " + repeat("CASE WHEN a = 1 THEN ", n) + "1" + repeat(" END", n) + " FROM t",
        "SELECT a" + repeat(" * a", n) + " FROM t" + repeat(" UNION SELECT a FROM t", n),
    };
    for (const std::string& script : deep)
      corpus.Add("SQLParseFuzz", Bytes(script.begin(), script.end()));
  }
}

// CSV files as spreadsheets write them: byte 0 picks the separator and the
// size of the pieces (CsvReadFuzz.cpp).
void CsvReadSeeds(Corpus& corpus) {
  const char* files[] = {
      "\x20"
      "Book,Item,Amount Paid\r\nHome,Lamp,12.50\r\nHome,\"Chair, oak\",\"1,200\"\r\n",
      "\x05\xEF\xBB\xBFName;Price\nSofa;\"say \"\"hi\"\"\"\n\"two\r\nlines\";3\n",
      "\x02"
      "Caf\xE9,\x80\r\n\r\n'=SUM(A1),x\r",
  };
  for (const char* f : files) corpus.Add("CsvReadFuzz", Bytes(f, f + std::strlen(f)));
  // The shapes of the files people have, as the import's tests hold them:
  // prices and no value, rooms without places, prefixed headers, code page
  // 1252 with US dates and dollar amounts, a byte-order mark, and the
  // broken ones (a quote left open on a later line, a zero byte, a letter).
  // The first byte chooses the separator and the pieces (CsvReadFuzz.cpp).
  const std::string shapes[] = {
      "\x20Item,Purchase Price,Purchase Date\r\nChair,$120.00,2024-03-01\r\n",
      "\x06Name,Location,Cost\r\nSofa,Cellar,300\r\nKite,,5\r\n",
      "\x01inv_item-name;inv_estimated-value;asset.room\r\nBlender;12,50;Porch\r\n",
      "\x20Item,Purchase Date,Amount Paid\r\nR\xE9veil,03/15/2024,\"$1,250.00\"\r\n",
      "\x08\xEF\xBB\xBFItem,Notes\r\nCaf\xC3\xA9 Table,\xE2\x82\xAC 5 off\r\n",
      "\x20Item,Notes\r\nVase,ok\r\nJug,\"starts here\r\nand runs on\r\n",
      std::string("\x04\x89PNG\r\n\x1A\n\x00\x00", 11),
      "\x20"
      "Dear Sir,\r\nplease find my list enclosed.\r\n",
  };
  for (const std::string& f : shapes) corpus.Add("CsvReadFuzz", Bytes(f.begin(), f.end()));
}

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <corpus folder> <target>...\n", argv[0]);
    return 2;
  }
  try {
    zdb::FoundationStartup();
    const fs::path root = argv[1];
    fs::remove_all(root);
    fs::create_directories(root);
    Corpus corpus(root);
    DecompressBufferSeeds(corpus);
    BLOBStreamSeeds(corpus);
    BTreeNodeSeeds(corpus);
    MetaDataSeeds(corpus);
    OpenDatabaseSeeds(corpus, root);
    PPMDecodeSeeds(corpus);
    SQLParseSeeds(corpus);
    CsvReadSeeds(corpus);
    zdb::FoundationShutdown();
    for (int i = 2; i < argc; ++i) {
      if (corpus.Count(argv[i]) == 0) {
        std::fprintf(stderr, "fuzz_seeds: no seeds for %s; add them to fuzz/seeds/FuzzSeeds.cpp\n",
                     argv[i]);
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "fuzz_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
