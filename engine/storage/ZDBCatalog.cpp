/*
 * Reads and writes the internal files that the rest of a database is found through. The system
 * directory starts at a fixed page and maps a one-byte kind to a first page, which is how the
 * table list and the sessions file are located. Directory and table list are edited as vectors in
 * memory: Load replaces the vector, the edits touch only the vector, and Save writes it out whole,
 * so an edit without a Save stays in memory. The sessions file works by byte locks instead: a
 * connected multi-user session holds the lock on one slot, and a single-user process takes them
 * all.
 */
#include "engine/storage/ZDBCatalog.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBByteLockGuard.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/ZDBDiskPageManager.h"
#include "engine/storage/ZDBPageManager.h"

namespace zdb {

namespace {

// Moves a to z up by 32 places, so 'a' (97) becomes 'A' (65). Other bytes come back unchanged,
// accented letters included, which keeps the result independent of the locale.
constexpr char FoldAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace

// ---------------------------------------------------------------------------
// System directory

TZDBSystemDirectory::TZDBSystemDirectory(TZDBPageManager* pageManager)
    : PageManager(pageManager), File(pageManager, ptFileSystemDirectory) {}

void TZDBSystemDirectory::CreateFile() {
  File.CreateFile(kEngineSessionID);
  // Load opens the directory at this constant page without looking it up anywhere, so a directory
  // that starts elsewhere could not be found again. It therefore has to be created before other
  // files take that page.
  if (File.StartPageNo != kSystemDirectoryPageNo) {
    throw EZDBException::CreateFmt(
        30392, "Error Creating SystemDirectory. SystemDirectoryPageNo=%d. Real PageNo=%d.",
        File.StartPageNo, kSystemDirectoryPageNo);
  }
}

void TZDBSystemDirectory::Load() {
  File.Open(kSystemDirectoryPageNo);
  std::vector<uint8_t> content;
  File.ReadContent(kEngineSessionID, TZDBCacheCheck::Validate, content);
  // The division rounds down, so trailing bytes that do not fill a whole entry are ignored.
  size_t count = content.size() / TZDBSystemDirectoryEntry::kSize;
  Entries.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // An entry is the kind in byte 0 followed by the page number as a little-endian Int32 in bytes
    // 1 to 4; Save must keep the same layout.
    const uint8_t* p = content.data() + i * TZDBSystemDirectoryEntry::kSize;
    Entries[i].Kind = p[0];
    Entries[i].FirstPageNo = LoadI32(p + 1);
  }
}

void TZDBSystemDirectory::Save() {
  std::vector<uint8_t> content(Entries.size() * TZDBSystemDirectoryEntry::kSize);
  for (size_t i = 0; i < Entries.size(); ++i) {
    uint8_t* p = content.data() + i * TZDBSystemDirectoryEntry::kSize;
    p[0] = Entries[i].Kind;
    StoreI32(p + 1, Entries[i].FirstPageNo);
  }
  File.WriteFile(kEngineSessionID, content.data(), 0, 0, static_cast<int32_t>(content.size()));
}

// Changes memory only and does not look for an entry of the same kind. FindEntry returns the first
// match, so a second entry of one kind would stay hidden behind the first.
void TZDBSystemDirectory::AddEntry(uint8_t kind, int32_t firstPageNo) {
  Entries.push_back({kind, firstPageNo});
}

int32_t TZDBSystemDirectory::FindEntry(uint8_t kind) const {
  for (const auto& e : Entries) {
    if (e.Kind == kind) return e.FirstPageNo;
  }
  // Page numbers and "not found" share the return value: -1 means that no entry has this kind.
  return -1;
}

// ---------------------------------------------------------------------------
// Table list

bool SameTableName(std::string_view a, std::string_view b) {
  // Folding never changes the length, so names of different length cannot match and the loop may
  // index both by one counter.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

TZDBTableListFile::TZDBTableListFile(TZDBPageManager* pageManager) : PageManager(pageManager) {}

void TZDBTableListFile::CheckOpen(const char* operation) const {
  if (!File) {
    throw EZDBException::CreateFmt(
        30389, "Cannot perform this operation (%s) on closed internal file", operation);
  }
}

// Works on a file object of its own, so File stays as it was and the new list is not open
// afterwards. The caller has to record the returned page, as the database creation does in the
// system directory, or the list cannot be found again.
int32_t TZDBTableListFile::CreateFile() {
  TZDBInternalDBTransactedAccessFile file(PageManager, ptTableList);
  file.CreateFile(kEngineSessionID);
  return file.StartPageNo;
}

void TZDBTableListFile::Open(int32_t startPageNo) {
  if (File) throw EZDBException(30393, "Table list file already opened.");
  File = std::make_unique<TZDBInternalDBTransactedAccessFile>(PageManager, ptTableList);
  File->Open(startPageNo);
}

void TZDBTableListFile::Close() {
  File.reset();
}

void TZDBTableListFile::Load() {
  CheckOpen("Load");
  std::vector<uint8_t> content;
  File->ReadContent(kEngineSessionID, TZDBCacheCheck::Validate, content);
  size_t count = content.size() / TZDBTableListRecord::kSize;
  // The records are built aside and moved into place at the end, so a read that throws leaves the
  // previous Records intact.
  std::vector<TZDBTableListRecord> records(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = content.data() + i * TZDBTableListRecord::kSize;
    // The name is a length byte followed by up to 255 characters, which fills bytes 0 to 255 at
    // most; the four Int32 fields follow from offset 256 and end at 272.
    records[i].TableName.assign(reinterpret_cast<const char*>(p + 1), p[0]);
    records[i].TableID = LoadI32(p + 256);
    records[i].MetaDataFirstPage = LoadI32(p + 260);
    records[i].MostUpdatedFirstPage = LoadI32(p + 264);
    records[i].LocksFirstPage = LoadI32(p + 268);
  }
  Records = std::move(records);
}

void TZDBTableListFile::Save() {
  CheckOpen("Save");
  // The buffer starts as zeros, so the bytes between the end of a short name and offset 256 are
  // written as zeros rather than as leftovers.
  std::vector<uint8_t> content(Records.size() * TZDBTableListRecord::kSize, 0);
  for (size_t i = 0; i < Records.size(); ++i) {
    uint8_t* p = content.data() + i * TZDBTableListRecord::kSize;
    const std::string& name = Records[i].TableName;
    size_t length = std::min<size_t>(name.size(), TZDBTableListRecord::kMaxNameLength);
    p[0] = static_cast<uint8_t>(length);
    std::memcpy(p + 1, name.data(), length);
    StoreI32(p + 256, Records[i].TableID);
    StoreI32(p + 260, Records[i].MetaDataFirstPage);
    StoreI32(p + 264, Records[i].MostUpdatedFirstPage);
    StoreI32(p + 268, Records[i].LocksFirstPage);
  }
  File->WriteFile(kEngineSessionID, content.data(), 0, 0, static_cast<int32_t>(content.size()));
}

// Position of the first record with this name, ignoring ASCII case, or -1. The position holds only
// until Records is next loaded or erased from.
int32_t TZDBTableListFile::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < Records.size(); ++i) {
    if (SameTableName(Records[i].TableName, name)) return static_cast<int32_t>(i);
  }
  return -1;
}

void TZDBTableListFile::AddTable(int32_t tableID, std::string_view name, int32_t metaDataFirstPage,
                                 int32_t mostUpdatedFirstPage, int32_t locksFirstPage) {
  // Cut before the duplicate check, so that the check compares what would really be stored: two
  // long names that differ only beyond kMaxNameLength count as the same table.
  std::string_view stored = name.substr(0, TZDBTableListRecord::kMaxNameLength);
  if (IndexOf(stored) != -1) {
    throw EZDBException::CreateFmt(30395, "Cannot create table. Table '%s' already exists",
                                   std::string(name));
  }
  TZDBTableListRecord record;
  record.TableName = std::string(stored);
  record.TableID = tableID;
  record.MetaDataFirstPage = metaDataFirstPage;
  record.MostUpdatedFirstPage = mostUpdatedFirstPage;
  record.LocksFirstPage = locksFirstPage;
  Records.push_back(std::move(record));
}

TZDBTableListRecord TZDBTableListFile::FindTable(std::string_view name) const {
  int32_t i = IndexOf(name);
  if (i == -1) {
    throw EZDBException::CreateFmt(30396, "Table '%s' not exists.", std::string(name));
  }
  // Returns a copy, which stays valid when a later Load or DeleteTable changes Records.
  return Records[static_cast<size_t>(i)];
}

void TZDBTableListFile::DeleteTable(std::string_view name) {
  int32_t i = IndexOf(name);
  if (i == -1) {
    throw EZDBException::CreateFmt(30405, "Table '%s' not exists.", std::string(name));
  }
  Records.erase(Records.begin() + i);
}

void TZDBTableListFile::RenameTable(std::string_view oldName, std::string_view newName) {
  int32_t i = IndexOf(oldName);
  if (i == -1) {
    throw EZDBException::CreateFmt(30397, "Table '%s' not exists.", std::string(oldName));
  }
  std::string_view stored = newName.substr(0, TZDBTableListRecord::kMaxNameLength);
  // A change of letter case only finds the record itself.
  int32_t other = IndexOf(stored);
  if (other != -1 && other != i) {
    throw EZDBException::CreateFmt(30398, "Cannot rename table. Table '%s' already exists",
                                   std::string(newName));
  }
  // Only the name changes; the table ID and the first pages stay, so the table's data is not
  // moved.
  Records[static_cast<size_t>(i)].TableName = std::string(stored);
}

// Reads the file again first, which discards edits not yet saved; TableNames lists what is already
// in memory.
void TZDBTableListFile::GetTableNames(std::vector<std::string>& names) {
  Load();
  TableNames(names);
}

void TZDBTableListFile::TableNames(std::vector<std::string>& names) const {
  names.clear();
  names.reserve(Records.size());
  for (const auto& r : Records) names.push_back(r.TableName);
}

// ---------------------------------------------------------------------------
// Sessions file

TZDBActiveSessionsFile::TZDBActiveSessionsFile(TZDBDiskPageManager* pageManager)
    : PageManager(pageManager) {}

int32_t TZDBActiveSessionsFile::CreateFile(int32_t slots) {
  TZDBInternalDBDirectAccessFile file(PageManager, ptActiveSessionList);
  file.CreateFile(slots);
  return file.StartPageNo;
}

void TZDBActiveSessionsFile::Open(int32_t startPageNo) {
  // Kept in a local until its size is known, so an open that throws leaves File and Slots as they
  // were.
  auto file = std::make_unique<TZDBInternalDBDirectAccessFile>(PageManager, ptActiveSessionList);
  file->Open(startPageNo);
  int32_t stored = file->GetSize();
  // The usable size is negative when the stored one is.
  Slots = std::max(0, std::min(stored, file->Size));
  File = std::move(file);
}

void TZDBActiveSessionsFile::Close() {
  File.reset();
  Slots = 0;
}

void TZDBActiveSessionsFile::CheckOpen() const {
  if (!File) {
    throw EZDBException::CreateFmt(
        20156, "Cannot perform this operation (%s) on closed internal file", "Sessions");
  }
}

// Runs body between taking and releasing the file lock and passes its result on. The result is
// held in a variable across the release, so body must return something; that is why callers with
// nothing to report return true. A failed release raises unlockError although body has already
// done its work.
template <class Body>
auto TZDBActiveSessionsFile::UnderFileLock(int32_t unlockError, Body&& body) {
  CheckOpen();
  // The operation goes on without the lock when it cannot be had; only a
  // lock that was taken is given back.
  TZDBByteLockGuard lock(*File, &TZDBInternalDBDirectAccessFile::LockFile,
                         &TZDBInternalDBDirectAccessFile::UnlockFile, PageManager->LockRetry());
  const bool locked = lock.Held();
  auto result = body();
  if (locked && !lock.Release()) throw EZDBException(unlockError, "Cannot unlock sessions file");
  return result;
}

int32_t TZDBActiveSessionsFile::ConnectSlot() {
  // Without multi-user mode no slot is locked and the session number is 0, even when the file is
  // not open.
  if (!PageManager->IsMultiUser()) return 0;
  return UnderFileLock(20093, [this] {
    for (int32_t slot = 0; slot < Slots; ++slot) {
      // Trying the lock is also the test for a free slot: with slots 0 and 1 taken elsewhere, the
      // first success is slot 2, which becomes the session's number.
      if (File->LockByte(slot)) return slot;
    }
    throw EZDBException(20094,
                        "Cannot connect session. Maximum connections quantity exceeded or "
                        "database is open in single-user mode");
  });
}

void TZDBActiveSessionsFile::DisconnectSlot(int32_t slot) {
  if (!PageManager->IsMultiUser()) return;
  UnderFileLock(20096, [&] {
    // The range test comes first, so a number outside 0 to Slots - 1 never reaches UnlockByte; it
    // raises the same 20095 as a failed unlock.
    if (slot < 0 || slot >= Slots || !File->UnlockByte(slot)) {
      throw EZDBException(20095, "Cannot disconnect session");
    }
    return true;
  });
}

bool TZDBActiveSessionsFile::LockAllSlots() {
  return UnderFileLock(20240, [this] {
    // Looks at the whole range before taking anything, so when a slot is in use the answer is
    // false and no slot lock is left behind.
    if (File->IsRegionLocked(0, Slots)) return false;
    for (int32_t slot = 0; slot < Slots; ++slot) File->LockByte(slot);
    return true;
  });
}

void TZDBActiveSessionsFile::UnlockAllSlots() {
  UnderFileLock(20241, [this] {
    for (int32_t slot = 0; slot < Slots; ++slot) File->UnlockByte(slot);
    return true;
  });
}

}  // namespace zdb
