// Encrypted database files: data areas enciphered on writing and deciphered
// on reading with every algorithm, the check block and the password, plain
// map and direct-file pages, a commit that cannot encipher, and a catalogue
// read back after reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/page/ZDBPageCipher.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/os/File.h"
#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::CatalogDiskTest;
using test::DiskSession;
using test::DiskTest;
using test::NativeErrorOf;

constexpr int32_t kFixedArea = 380;
constexpr int32_t kPage = 4096;
constexpr int32_t kCheckBlock = 76 + 4;
constexpr int32_t kCheckCRC = 76 + 260;

bool Contains(const std::vector<uint8_t>& bytes, std::string_view text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// A data area that says what it is, so that it can be looked for in a file.
std::vector<uint8_t> Content(int32_t size, const std::string& label) {
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  for (int32_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<uint8_t>(label[static_cast<size_t>(i) % label.size()]);
  }
  return bytes;
}

TEST_F(DiskTest, EncryptedPagesAreStoredEncipheredWithACheckedCRC) {
  TZDBPassword password{"secret", Twofish_128};
  auto m = Create(4096, 8, password);
  EXPECT_TRUE(m->IsEncrypted());
  int32_t pageNo;
  {
    TZDBPageRef page(m->AddNewPage(0, ptTableRecord));
    pageNo = page->PageNo();
    std::memset(page->GetData(), 0x11, 100);
  }
  m->ApplyChanges(0);
  {
    // The page object keeps its plain bytes after the write.
    TZDBPageRef page(m->GetPage(0, pageNo, TZDBCacheCheck::Validate, ptTableRecord));
    EXPECT_EQ(page->GetData()[99], 0x11);
  }
  m->CloseDatabase();

  std::vector<uint8_t> stored = StoredPage(pageNo);
  EXPECT_EQ(std::memcmp(stored.data(), "ZDBP", 4), 0);  // header plain
  EXPECT_EQ(stored[8], ptTableRecord);
  EXPECT_EQ(stored[20], Twofish_128);
  EXPECT_NE(stored[40], 0x11);         // data enciphered
  EXPECT_EQ(StoredPage(0)[40], 0x07);  // map page plain
  EXPECT_EQ(Bytes()[43], 0xFF);

  EXPECT_EQ(NativeErrorOf([&] {
              Open(false, false, false, {"wrong", Twofish_128});
            }),
            ecPageManagerIncorrectPassword);
  EXPECT_EQ(NativeErrorOf([&] { Open(false, false, false, {}); }), ecPageManagerIncorrectPassword);
  {
    // The right password with another algorithm: the file's algorithm wins.
    auto r = Open(false, false, false, {"secret", Rijndael_128});
    EXPECT_EQ(r.manager->GetPasswordRecord().CryptoAlgorithm, Twofish_128);
    EXPECT_EQ(First(*r.manager, pageNo), 0x11);
  }

  std::vector<uint8_t> bytes = Bytes();
  bytes[kFixedArea + pageNo * kPage + 500] ^= 1;
  test::WriteWholeFile(path_, bytes);
  auto r = Open(false, false, false, password);
  std::string message;
  EXPECT_EQ(NativeErrorOf([&] { First(*r.manager, pageNo); }, &message), ecPageManagerPageChecksum);
  EXPECT_NE(message.find("PageNo: 2"), std::string::npos);
  // The damaged page was not kept: the next read fails the same way.
  EXPECT_EQ(NativeErrorOf([&] { First(*r.manager, pageNo); }), ecPageManagerPageChecksum);
}

TEST_F(DiskTest, EveryAlgorithmStoresPagesThatReopenOnlyWithThePassword) {
  for (uint8_t algorithm = 0; algorithm <= 7; ++algorithm) {
    for (int32_t pageSize : {512, 4096}) {
      const std::string name(CryptoAlgorithmName(algorithm));
      const std::string what = name + " " + std::to_string(pageSize);
      const TZDBPassword password{"pass " + name, algorithm};
      const int32_t dataSize = pageSize - 40;
      std::vector<int32_t> pageNos;
      {
        auto m = Create(static_cast<int16_t>(pageSize), 8, password);
        for (int i = 0; i < 3; ++i) {
          TZDBPageRef page(m->AddNewPage(0, ptTableRecord));
          std::vector<uint8_t> plain = Content(dataSize, "plain page " + std::to_string(i) + ";");
          std::memcpy(page->GetData(), plain.data(), plain.size());
          pageNos.push_back(page->PageNo());
        }
        m->ApplyChanges(0);
      }
      const std::vector<uint8_t> file = Bytes();
      EXPECT_FALSE(Contains(file, "plain page")) << what;
      for (int i = 0; i < 3; ++i) {
        const uint8_t* stored = file.data() + kFixedArea + pageNos[i] * pageSize;
        std::vector<uint8_t> plain = Content(dataSize, "plain page " + std::to_string(i) + ";");
        EXPECT_EQ(stored[TZDBPageHeader::kCryptoAlgorithm], algorithm) << what;
        EXPECT_EQ(LoadU32(stored + TZDBPageHeader::kCRC32), UpdateCRC32(0, plain.data(), dataSize))
            << what;
        // The data area is the page cipher's output for the plain bytes.
        ASSERT_TRUE(EncryptPageData(algorithm, plain.data(), dataSize, password.Password));
        EXPECT_EQ(std::memcmp(stored + 40, plain.data(), plain.size()), 0) << what;
      }
      // The check block deciphers with the password to bytes of the stored CRC.
      std::vector<uint8_t> check(file.begin() + kCheckBlock, file.begin() + kCheckBlock + 256);
      ASSERT_TRUE(DecryptPageData(algorithm, check.data(), 256, password.Password));
      EXPECT_EQ(UpdateCRC32(0, check.data(), 256), LoadU32(file.data() + kCheckCRC)) << what;
      EXPECT_EQ(file[76 + 2], algorithm);

      EXPECT_EQ(NativeErrorOf([&] {
                  Open(false, false, false, {"pass", algorithm});
                }),
                ecPageManagerIncorrectPassword)
          << what;
      auto r = Open(false, false, false, password);
      for (int i = 0; i < 3; ++i) {
        TZDBPageRef page(
            r.manager->GetPage(0, pageNos[i], TZDBCacheCheck::Validate, ptTableRecord));
        std::vector<uint8_t> plain = Content(dataSize, "plain page " + std::to_string(i) + ";");
        EXPECT_EQ(std::memcmp(page->GetData(), plain.data(), plain.size()), 0) << what;
      }
    }
  }
}

TEST_F(DiskTest, PagesOfDirectFilesStayPlainInAnEncryptedDatabase) {
  auto m = Create(4096, 8, {"pw", DES_Triple});
  int32_t pageNo;
  {
    TZDBPageRef page(m->AddNewPage(kEngineSessionID, ptTableLocks));
    page->SetEncrypt(false);
    page->GetData()[0] = 0x42;
    pageNo = page->PageNo();
  }
  m->ApplyChanges(kEngineSessionID);
  uint8_t direct = 0;
  m->ReadFromPage(&direct, pageNo, 1, 40);
  EXPECT_EQ(direct, 0x42);
  m->CloseDatabase();

  auto r = Open(false, false, false, {"pw", DES_Triple});
  TZDBPageRef page(r.manager->GetPage(0, pageNo, TZDBCacheCheck::Validate, ptTableLocks));
  EXPECT_EQ(page->GetData()[0], 0x42);
}

// An algorithm without a cipher would leave every page plain in a file
// that claims to be encrypted.
TEST_F(DiskTest, AnUnknownAlgorithmIsRefusedBeforeTheFileExists) {
  std::string message;
  EXPECT_EQ(NativeErrorOf(
                [&] {
                  Create(4096, 8, {"pw", 8});
                },
                &message),
            ecPageManagerCipherUnknown);
  EXPECT_NE(message.find("Unknown encryption algorithm: 8"), std::string::npos);
  EXPECT_FALSE(os::FileExists(path_));
  // Without a password the algorithm means nothing.
  EXPECT_FALSE(Create(4096, 8, {"", 200})->IsEncrypted());
}

// Ciphers that fail: one makes no keys, one makes keys that cannot encipher.
struct NoKeys : TZDBPageCipher {
  std::unique_ptr<TZDBPageKey> CreateKey(uint8_t, std::string_view) const noexcept override {
    return nullptr;
  }
};
struct FailingKeys : TZDBPageCipher {
  struct Key : TZDBPageKey {
    bool Encrypt(uint8_t*, int32_t) noexcept override { return false; }
    bool Decrypt(uint8_t*, int32_t) noexcept override { return false; }
  };
  std::unique_ptr<TZDBPageKey> CreateKey(uint8_t, std::string_view) const noexcept override {
    return std::make_unique<Key>();
  }
};

TEST_F(DiskTest, APageThatCannotBeEncipheredIsNeverWrittenInTheClear) {
  static const NoKeys noKeys;
  static const FailingKeys failingKeys;
  EXPECT_EQ(NativeErrorOf([&] {
              Create(4096, 8, {"pw", Blowfish}, &noKeys);
            }),
            ecPageManagerCipherCheckBlock);
  EXPECT_FALSE(os::FileExists(path_));

  auto m = Create(4096, 8, {"pw", Blowfish});
  const int32_t pageNo = NewPage(*m, 1);
  m->ApplyChanges(0);
  auto writePlain = [&] {
    TZDBPageRef page(m->GetPage(0, pageNo, TZDBCacheCheck::Validate, ptTableRecord));
    std::vector<uint8_t> plain = Content(kPage - 40, "clear text;");
    std::memcpy(page->GetData(), plain.data(), plain.size());
    page->SetDirty(true);
  };

  // No key: the commit fails before it writes anything.
  m->SetPageCipher(noKeys);
  writePlain();
  const std::vector<uint8_t> before = Bytes();
  EXPECT_EQ(NativeErrorOf([&] { m->ApplyChanges(0); }), ecPageManagerCipherCommit);
  EXPECT_EQ(Bytes(), before);

  // A key that fails: the page is not written, and the file is marked.
  m->SetPageCipher(failingKeys);
  EXPECT_EQ(NativeErrorOf([&] { m->ApplyChanges(0); }), ecPageManagerPageEncipher);
  EXPECT_FALSE(Contains(Bytes(), "clear text"));
  EXPECT_EQ(StoredHeader().State, kStateCommitting);

  // With the cipher back the commit goes through, enciphered.
  m->SetPageCipher(DefaultPageCipher());
  m->ApplyChanges(0);
  EXPECT_FALSE(Contains(Bytes(), "clear text"));
  m->CloseDatabase();
  auto r = Open(false, false, false, {"pw", Blowfish});
  EXPECT_EQ(First(*r.manager, pageNo), 'c');
}

// The catalogue's transacted files are enciphered, its sessions file stays
// plain; after closing, the tables are found again only with the password.
TEST_F(CatalogDiskTest, AnEncryptedCatalogueReadsBackAfterReopening) {
  const TZDBPassword password{"catalogue key", Twofish_256};
  auto create = NewData();
  create->SetPassword(password);
  create->CreateDatabase();
  {
    auto data = NewData();
    data->SetPassword(password);
    DiskSession session(data.get());
    data->ConnectSession(&session);
    EXPECT_TRUE(data->IsEncrypted());
    data->LockAllTables();
    data->AddTable(test::ListRecord(11, "zd018001", 100));
    data->AddTable(test::ListRecord(12, "zd018002", 200));
    CommitEngineSession(*data);
    data->UnlockAllTables();
    data->DisconnectSession(&session);
  }
  EXPECT_FALSE(Contains(Bytes(), "zd018001"));

  for (const TZDBPassword& wrong : {TZDBPassword{"catalogue", Twofish_256}, TZDBPassword{}}) {
    auto data = NewData();
    data->SetPassword(wrong);
    DiskSession session(data.get());
    EXPECT_EQ(NativeErrorOf([&] { data->ConnectSession(&session); }),
              ecPageManagerIncorrectPassword);
    EXPECT_FALSE(data->IsOpen());
  }

  auto data = NewData();
  data->SetPassword({"catalogue key", Rijndael_128});
  DiskSession session(data.get());
  data->ConnectSession(&session);
  EXPECT_EQ(data->GetPasswordRecord().CryptoAlgorithm, Twofish_256);  // the file's choice
  std::vector<std::string> names;
  data->GetTableNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"zd018001", "zd018002"}));
  const TZDBTableListRecord found = data->FindTable("zd018002");
  EXPECT_EQ(test::Pages(found), std::vector<int32_t>({12, 200, 201, 202}));
  data->DisconnectSession(&session);
}

}  // namespace
}  // namespace zdb
