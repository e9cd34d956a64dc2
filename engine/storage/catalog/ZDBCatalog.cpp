/*
 * Keeps a database file's root bookkeeping: the list of tables, the directory entry that says
 * where that list starts, and the byte locks that stand for connections. The directory must be
 * loaded, or given its entries, before the table list is opened, because the list finds its first
 * page through it. Table changes are made on records in memory; Save turns them into a fresh list
 * and has the directory switched to it, while Load reads both again and replaces what memory held.
 * The sessions part shares none of this state and works through locks alone.
 */
#include "engine/storage/catalog/ZDBCatalog.h"

#include <algorithm>
#include <cstring>

#include "engine/foundation/ZDBByteLockGuard.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/page/ZDBPageManager.h"

namespace zdb {

namespace {

constexpr char FoldAscii(char c) {
  // 'a' is 97 and becomes 65, 'A'. Bytes from 128 up fall outside the range whether char is signed
  // or not, so names that differ only in the case of an accented letter count as two names.
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

}  // namespace

// ---------------------------------------------------------------------------
// System directory

TZDBSystemDirectory::TZDBSystemDirectory(TZDBPageManager* pageManager)
    : pageManager_(pageManager), file_(pageManager, ptFileSystemDirectory) {}

void TZDBSystemDirectory::CreateFile() {
  file_.CreateFile(kEngineSessionID);
  if (file_.GetStartPageNo() != kSystemDirectoryPageNo) {
    throw EZDBException::CreateFmt(
        ecCatalogCreateDirectory,
        "Error Creating SystemDirectory. SystemDirectoryPageNo=%d. Real PageNo=%d.",
        file_.GetStartPageNo(), kSystemDirectoryPageNo);
  }
}

void TZDBSystemDirectory::Load() {
  file_.Open(kSystemDirectoryPageNo);
  std::vector<uint8_t> content;
  file_.ReadContent(kEngineSessionID, TZDBCacheCheck::Validate, content);
  // The division rounds down, so a tail shorter than one entry is ignored: 12 bytes give 2
  // entries.
  size_t count = content.size() / TZDBSystemDirectoryEntry::kSize;
  entries_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = content.data() + i * TZDBSystemDirectoryEntry::kSize;
    entries_[i].Kind = p[0];
    entries_[i].FirstPageNo = LoadI32(p + 1);
  }
}

void TZDBSystemDirectory::Save() {
  std::vector<uint8_t> content(entries_.size() * TZDBSystemDirectoryEntry::kSize);
  for (size_t i = 0; i < entries_.size(); ++i) {
    uint8_t* p = content.data() + i * TZDBSystemDirectoryEntry::kSize;
    p[0] = entries_[i].Kind;
    StoreI32(p + 1, entries_[i].FirstPageNo);
  }
  file_.WriteFile(kEngineSessionID, content.data(), 0, 0, static_cast<int32_t>(content.size()));
}

// Changes memory only; Save has to follow for the entry to reach the file.
void TZDBSystemDirectory::AddEntry(uint8_t kind, int32_t firstPageNo) {
  entries_.push_back({kind, firstPageNo});
}

// SwitchEntry relies on the first match winning: a second entry of the same kind further back
// stays hidden. A retired table list entry has kind 0x81, so a search for 1 passes over it.
int32_t TZDBSystemDirectory::FindEntry(uint8_t kind) const {
  for (const auto& e : entries_) {
    if (e.Kind == kind) return e.FirstPageNo;
  }
  return -1;
}

// Take entries {2,5} {1,9} and a switch of kind 1 to page 20. With no spare, one is appended, and
// the first image is {2,5} {1,9} {1,20}, where FindEntry still answers 9. The second is {2,5}
// {0x81,9} {1,20}, answering 20. A further switch to page 30 finds the retired entry ahead: the
// first image holds {0x81,30} {1,20}, the second {1,30} {1,20}, so 30 now comes first.
void TZDBSystemDirectory::SwitchEntry(uint8_t kind, int32_t firstPageNo) {
  const uint8_t retired = kind | kRetiredEntry;
  const auto isKind = [&](size_t i) { return entries_[i].Kind == kind; };
  size_t live = entries_.size();
  // The loop stops at the first hit, so live is the same entry FindEntry would answer with.
  for (size_t i = 0; i < entries_.size() && live == entries_.size(); ++i) {
    if (isKind(i)) live = i;
  }
  if (live == entries_.size()) {
    // No entry to switch (a damaged directory): the new one is all there is.
    AddEntry(kind, firstPageNo);
    Save();
    pageManager_->MarkLink(kEngineSessionID, kSystemDirectoryPageNo);
    return;
  }
  // The spare: behind the live entry (an entry of the kind or retired), or
  // else a retired one ahead of it, or else a new one at the end.
  size_t spare = entries_.size();
  for (size_t i = live + 1; i < entries_.size() && spare == entries_.size(); ++i) {
    if (isKind(i) || entries_[i].Kind == retired) spare = i;
  }
  bool ahead = false;
  for (size_t i = 0; i < live && spare == entries_.size(); ++i) {
    if (entries_[i].Kind == retired) spare = i, ahead = true;
  }
  // The appended entry's values are placeholders, overwritten before the first Save.
  if (spare == entries_.size()) entries_.push_back({retired, -1});

  // First image: the new page number where no reader takes it, the live
  // entry hiding the spare behind it, or the spare still retired.
  entries_[spare] = {ahead ? retired : kind, firstPageNo};
  Save();
  // Has to stand between the two saves: what was saved before it is the first image, what is saved
  // after it is the link. Merging the saves would change the page number and the kind byte
  // together.
  pageManager_->StageLink(kEngineSessionID, kSystemDirectoryPageNo);
  // Second image, the link: one kind byte.
  if (ahead) {
    entries_[spare].Kind = kind;
  } else {
    entries_[live].Kind = retired;
  }
  Save();
}

// ---------------------------------------------------------------------------
// Table list

bool SameTableName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

TZDBTableListFile::TZDBTableListFile(TZDBPageManager* pageManager, TZDBSystemDirectory* directory)
    : pageManager_(pageManager), directory_(directory) {}

void TZDBTableListFile::CheckOpen(const char* operation) const {
  if (!file_) {
    throw EZDBException::CreateFmt(ecInternalFileClosedOperation,
                                   "Cannot perform this operation (%s) on closed internal file",
                                   operation);
  }
}

// The local file object ends with the call, and the directory is not told of the new page. The
// caller has to enter the returned number under kTableListEntry before Open can find the list.
int32_t TZDBTableListFile::CreateFile() {
  TZDBInternalDBTransactedAccessFile file(pageManager_, ptTableList);
  file.CreateFile(kEngineSessionID);
  return file.GetStartPageNo();
}

// Reads no records; records_ is filled by Load.
void TZDBTableListFile::Open() {
  if (file_) throw EZDBException(ecCatalogListOpen, "Table list file already opened.");
  file_ = std::make_unique<TZDBInternalDBTransactedAccessFile>(pageManager_, ptTableList);
  file_->Open(directory_->FindEntry(kTableListEntry));
}

void TZDBTableListFile::Close() {
  file_.reset();
}

// Changes made to records_ since the last Save are lost here. The new records are gathered in a
// local vector and moved in at the end, so a read that throws leaves the former records in place.
void TZDBTableListFile::Load(TZDBListRead how) {
  CheckOpen("Load");
  // Another process, or a change that was dropped, may have switched the
  // directory to another list.
  directory_->Load();
  file_->Open(directory_->FindEntry(kTableListEntry));
  std::vector<uint8_t> content;
  if (how == TZDBListRead::Strict) {
    file_->ReadContent(kEngineSessionID, TZDBCacheCheck::Validate, content);
  } else {
    file_->ReadSoundContent(kEngineSessionID, content);
  }
  size_t count = content.size() / TZDBTableListRecord::kSize;
  std::vector<TZDBTableListRecord> records;
  records.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = content.data() + i * TZDBTableListRecord::kSize;
    TZDBTableListRecord r;
    // The length is one byte, at most 255, so the name cannot run past its 256-byte field into
    // TableID.
    r.TableName.assign(reinterpret_cast<const char*>(p + 1), p[0]);
    r.TableID = LoadI32(p + 256);
    r.MetaDataFirstPage = LoadI32(p + 260);
    r.MostUpdatedFirstPage = LoadI32(p + 264);
    r.LocksFirstPage = LoadI32(p + 268);
    // Strict takes each record as it stands. Under Salvage the first record of a name is kept and
    // later ones dropped; page number 0 passes, object id 0 does not.
    if (how == TZDBListRead::Salvage &&
        (r.TableName.empty() || r.TableID <= 0 || r.MetaDataFirstPage < 0 ||
         r.MostUpdatedFirstPage < 0 || r.LocksFirstPage < 0 ||
         std::any_of(records.begin(), records.end(), [&](const TZDBTableListRecord& o) {
           return SameTableName(o.TableName, r.TableName);
         }))) {
      continue;
    }
    records.push_back(std::move(r));
  }
  records_ = std::move(records);
}

void TZDBTableListFile::Save() {
  CheckOpen("Save");
  // Zero filling gives the unused rest of each name field a fixed content.
  std::vector<uint8_t> content(records_.size() * TZDBTableListRecord::kSize, 0);
  for (size_t i = 0; i < records_.size(); ++i) {
    uint8_t* p = content.data() + i * TZDBTableListRecord::kSize;
    const std::string& name = records_[i].TableName;
    // The length must fit the single byte at p[0]; 256 would be stored as 0.
    size_t length = std::min<size_t>(name.size(), TZDBTableListRecord::kMaxNameLength);
    p[0] = static_cast<uint8_t>(length);
    std::memcpy(p + 1, name.data(), length);
    StoreI32(p + 256, records_[i].TableID);
    StoreI32(p + 260, records_[i].MetaDataFirstPage);
    StoreI32(p + 264, records_[i].MostUpdatedFirstPage);
    StoreI32(p + 268, records_[i].LocksFirstPage);
  }
  const int32_t count = static_cast<int32_t>(content.size());
  // A list this commit made already is nobody's stored list yet.
  if (pageManager_->IsNewPage(kEngineSessionID, file_->GetStartPageNo())) {
    file_->WriteFile(kEngineSessionID, content.data(), 0, 0, count);
    return;
  }
  // The new list is written in full before the directory learns its page number. file_ is replaced
  // last, so an error on the way leaves it on the old list.
  auto fresh = std::make_unique<TZDBInternalDBTransactedAccessFile>(pageManager_, ptTableList);
  fresh->CreateFile(kEngineSessionID);
  fresh->WriteFile(kEngineSessionID, content.data(), 0, 0, count);
  directory_->SwitchEntry(kTableListEntry, fresh->GetStartPageNo());
  // The old list goes back to free space once the switch is stored.
  file_->DeleteFile(kEngineSessionID);
  file_ = std::move(fresh);
}

// A linear search. The index holds only until records_ changes, as a deletion moves later records.
int32_t TZDBTableListFile::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < records_.size(); ++i) {
    if (SameTableName(records_[i].TableName, name)) return static_cast<int32_t>(i);
  }
  return -1;
}

// The search uses the name as it will be stored: a name of 300 characters is refused when its
// first 255 match an existing table. The record stays in memory until Save.
void TZDBTableListFile::AddTable(TZDBTableListRecord record) {
  const std::string_view name = record.TableName;
  if (IndexOf(name.substr(0, TZDBTableListRecord::kMaxNameLength)) != -1) {
    throw EZDBException::CreateFmt(
        ecCatalogTableExists, "Cannot create table. Table '%s' already exists", std::string(name));
  }
  if (record.TableName.size() > TZDBTableListRecord::kMaxNameLength) {
    record.TableName.resize(TZDBTableListRecord::kMaxNameLength);
  }
  records_.push_back(std::move(record));
}

// The answer is a copy; changing it does not change the list.
TZDBTableListRecord TZDBTableListFile::FindTable(std::string_view name) const {
  int32_t i = IndexOf(name);
  if (i == -1) {
    throw EZDBException::CreateFmt(ecCatalogTableNotFound, "Table '%s' not exists.",
                                   std::string(name));
  }
  return records_[static_cast<size_t>(i)];
}

// Only the record goes. The pages it names are not freed here.
void TZDBTableListFile::DeleteTable(std::string_view name) {
  int32_t i = IndexOf(name);
  if (i == -1) {
    throw EZDBException::CreateFmt(ecCatalogTableNotFoundByID, "Table '%s' not exists.",
                                   std::string(name));
  }
  records_.erase(records_.begin() + i);
}

// The record keeps its place, object id and page numbers; only the name changes.
void TZDBTableListFile::RenameTable(std::string_view oldName, std::string_view newName) {
  int32_t i = IndexOf(oldName);
  if (i == -1) {
    throw EZDBException::CreateFmt(ecCatalogRenameNotFound, "Table '%s' not exists.",
                                   std::string(oldName));
  }
  std::string_view stored = newName.substr(0, TZDBTableListRecord::kMaxNameLength);
  // A change of letter case only finds the record itself.
  int32_t other = IndexOf(stored);
  if (other != -1 && other != i) {
    throw EZDBException::CreateFmt(ecCatalogRenameExists,
                                   "Cannot rename table. Table '%s' already exists",
                                   std::string(newName));
  }
  records_[static_cast<size_t>(i)].TableName = std::string(stored);
}

void TZDBTableListFile::GetTableNames(std::vector<std::string>& names) {
  Load();
  TableNames(names);
}

void TZDBTableListFile::TableNames(std::vector<std::string>& names) const {
  names.clear();
  names.reserve(records_.size());
  for (const auto& r : records_) names.push_back(r.TableName);
}

// ---------------------------------------------------------------------------
// Sessions file

TZDBActiveSessionsFile::TZDBActiveSessionsFile(TZDBDiskPageManager* pageManager)
    : pageManager_(pageManager) {}

int32_t TZDBActiveSessionsFile::CreateFile(int32_t slots) {
  TZDBInternalDBDirectAccessFile file(pageManager_, ptActiveSessionList);
  file.CreateFile(slots);
  return file.GetStartPageNo();
}

// The file is opened through a local pointer, so a failure leaves the object's former file and
// slot count as they were.
void TZDBActiveSessionsFile::Open(int32_t startPageNo) {
  auto file = std::make_unique<TZDBInternalDBDirectAccessFile>(pageManager_, ptActiveSessionList);
  file->Open(startPageNo);
  int32_t stored = file->GetSize();
  // The usable size is negative when the stored one is.
  slots_ = std::max(0, std::min(stored, file->UsableSize()));
  file_ = std::move(file);
}

void TZDBActiveSessionsFile::Close() {
  file_.reset();
  slots_ = 0;
}

void TZDBActiveSessionsFile::CheckOpen() const {
  if (!file_) {
    throw EZDBException::CreateFmt(ecInternalFileClosed,
                                   "Cannot perform this operation (%s) on closed internal file",
                                   "Sessions");
  }
}

// The body must return a value, because its result is held until the lock is released; this is why
// bodies with nothing to report return true. When the body throws, the unlock check is skipped and
// the body's own error goes on.
template <class Body>
auto TZDBActiveSessionsFile::UnderFileLock(int32_t unlockError, Body&& body) {
  CheckOpen();
  // The operation goes on without the lock when it cannot be had; only a
  // lock that was taken is given back.
  TZDBByteLockGuard lock(*file_, &TZDBInternalDBDirectAccessFile::LockFile,
                         &TZDBInternalDBDirectAccessFile::UnlockFile, pageManager_->LockRetry());
  const bool locked = lock.Held();
  auto result = body();
  if (locked && !lock.Release()) throw EZDBException(unlockError, "Cannot unlock sessions file");
  return result;
}

int32_t TZDBActiveSessionsFile::ConnectSlot() {
  if (!pageManager_->IsMultiUser()) return 0;
  return UnderFileLock(ecSessionsConnectLocked, [this] {
    for (int32_t slot = 0; slot < slots_; ++slot) {
      // Taking the lock is itself the claim, with no separate test before it. Two processes
      // therefore cannot get the same slot even when the file lock could not be had. With slots 0
      // and 1 held elsewhere, the answer is 2.
      if (file_->LockByte(slot)) return slot;
    }
    throw EZDBException(ecSessionsNoFreeSlot,
                        "Cannot connect session. Maximum connections quantity exceeded or "
                        "database is open in single-user mode");
  });
}

void TZDBActiveSessionsFile::DisconnectSlot(int32_t slot) {
  if (!pageManager_->IsMultiUser()) return;
  UnderFileLock(ecSessionsDisconnectLocked, [&] {
    // The range is tested first, so UnlockByte is not called for a byte outside the slots.
    if (slot < 0 || slot >= slots_ || !file_->UnlockByte(slot)) {
      throw EZDBException(ecSessionsDisconnect, "Cannot disconnect session");
    }
    return true;
  });
}

bool TZDBActiveSessionsFile::LockAllSlots() {
  return UnderFileLock(ecSessionsCheckLocked, [this] {
    // Testing the whole range first means a refusal leaves no slot byte to give back.
    if (file_->IsRegionLocked(0, slots_)) return false;
    // One range where it can be had; else (a chain of pages, or a byte
    // taken since the test) each byte, as many as can be had.
    slotsAsOneRange_ = file_->LockRegion(0, slots_);
    if (!slotsAsOneRange_)
      for (int32_t slot = 0; slot < slots_; ++slot) file_->LockByte(slot);
    return true;
  });
}

// Gives the bytes back in the shape LockAllSlots recorded, one range or single bytes.
void TZDBActiveSessionsFile::UnlockAllSlots() {
  UnderFileLock(ecSessionsClearLocked, [this] {
    if (slotsAsOneRange_) {
      file_->UnlockRegion(0, slots_);
    } else {
      // Results are ignored, since LockAllSlots may not have got every byte.
      for (int32_t slot = 0; slot < slots_; ++slot) file_->UnlockByte(slot);
    }
    slotsAsOneRange_ = false;
    return true;
  });
}

}  // namespace zdb
