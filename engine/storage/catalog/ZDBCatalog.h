// The catalogue of a database file: the system directory, the table list and
// the sessions file. All three are internal files (ZDBInternalFile.h) read and
// written on behalf of the engine's own session -2.
//
// System directory: a transacted file whose first page is always page 2.
// Its content is a row of 5-byte entries:
//
//   offset  size   field
//   0       Byte   Kind         1 = table list, 2 = sessions file
//   1       Int32  FirstPageNo  first page of that file
//
// A new database stores kind 2 first, then kind 1. The first entry of a
// kind names its file; a kind with bit 7 set (kRetiredEntry) is an entry
// of that kind out of use, kept as the spare of the next switch
// (SwitchEntry).
//
// Table list: a transacted file whose content is a row of 272-byte records,
// no header of its own:
//
//   offset  size       field
//   0       256 bytes  TableName             length byte, then up to 255
//                                            characters (code page 1252)
//   256     Int32      TableID               object id of the table
//   260     Int32      MetaDataFirstPage     first page of its metadata file
//   264     Int32      MostUpdatedFirstPage  first page of its change counters
//   268     Int32      LocksFirstPage        first page of its lock file
//
// Names compare with only the ASCII letters a to z folded to upper case;
// every other byte compares as stored.
//
// A changed table list is never written over the stored one: Save writes
// it whole to new pages, switches the system directory's entry to them and
// removes the old pages, all in the engine session's next commit, where the
// directory's page is a link (ZDBPageManager.h): written after the new list
// is stored, the old list freed after it is. A commit cut short, by a crash
// or a power cut, leaves the old list or the new one, each whole, and never
// touches the entry of a table it did not change. The directory's entry
// itself changes in two writes of one byte each way (SwitchEntry), so that
// even a torn write of its page leaves it naming one of the two lists.
//
// Sessions file: a direct file of one byte per connection slot. The byte
// values are never read or written; a connection owns slot n by holding the
// byte lock of content byte n for its whole life, and the slot number is its
// session id. A single-user open holds every slot byte. Locks of a process
// that ends go with its file handle, so a crashed process frees its slots.
// Every operation on the slots runs under the file's own lock (the first byte
// of its first page).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/catalog/ZDBInternalFile.h"

namespace zdb {

class TZDBPageManager;
class TZDBDiskPageManager;

// Page of the system directory in every database.
inline constexpr int32_t kSystemDirectoryPageNo = 2;
// Entry kinds of the system directory.
inline constexpr uint8_t kTableListEntry = 1;
inline constexpr uint8_t kSessionsFileEntry = 2;
// Added to a kind: an entry of that kind out of use.
inline constexpr uint8_t kRetiredEntry = 0x80;

struct TZDBSystemDirectoryEntry {
  static constexpr int32_t kSize = 5;
  uint8_t Kind = 0;
  int32_t FirstPageNo = -1;
};

class TZDBSystemDirectory {
 public:
  explicit TZDBSystemDirectory(TZDBPageManager* pageManager);
  TZDBSystemDirectory(const TZDBSystemDirectory&) = delete;
  TZDBSystemDirectory& operator=(const TZDBSystemDirectory&) = delete;

  // Creates the directory's file; 30392 unless it starts at page 2.
  void CreateFile();
  // Opens the file at page 2 and reads every entry.
  void Load();
  // Writes every entry, uncompressed.
  void Save();
  void AddEntry(uint8_t kind, int32_t firstPageNo);
  // FirstPageNo of the first entry of that kind; -1 when none.
  int32_t FindEntry(uint8_t kind) const;
  // Points the entry of `kind` at firstPageNo, in the engine session's
  // next commit. Two images of the directory are written: the first adds
  // the new page number in a spare entry that the live one hides (or that
  // is retired), the second, a link of the commit, changes one kind byte:
  // the live entry retires, or the spare one comes into use ahead of it.
  // Each image differs from the one before it only where no reader looks,
  // or in one byte, so a write of either cut anywhere leaves the entry
  // naming the old file or the new one. At most one spare entry is kept.
  void SwitchEntry(uint8_t kind, int32_t firstPageNo);

 private:
  TZDBPageManager* pageManager_;
  TZDBInternalDBTransactedAccessFile file_;
  // In stored order.
  std::vector<TZDBSystemDirectoryEntry> entries_;
};

struct TZDBTableListRecord {
  static constexpr int32_t kSize = 272;
  static constexpr int32_t kMaxNameLength = 255;
  std::string TableName;
  int32_t TableID = 0;
  int32_t MetaDataFirstPage = -1;
  int32_t MostUpdatedFirstPage = -1;
  int32_t LocksFirstPage = -1;
};

// True when the names are equal with ASCII letters folded to upper case.
bool SameTableName(std::string_view a, std::string_view b);

// How the table list is read: Strict raises for any damage; Salvage (the
// repair of a file marked for it) takes the whole records of the list as
// far as its chain is sound, and drops records that cannot be a table's
// (no name, no object id, a page number below 0, a name met before).
enum class TZDBListRead : uint8_t { Strict, Salvage };

class TZDBTableListFile {
 public:
  // The list the directory names; the directory is the list's own.
  TZDBTableListFile(TZDBPageManager* pageManager, TZDBSystemDirectory* directory);
  TZDBTableListFile(const TZDBTableListFile&) = delete;
  TZDBTableListFile& operator=(const TZDBTableListFile&) = delete;

  // A new empty table list; the answer is its first page. The object stays
  // closed.
  int32_t CreateFile();
  // Attaches the object to the list the directory names; 30393 when a file
  // is open already.
  void Open();
  void Close();
  bool IsOpen() const { return file_ != nullptr; }

  // Reads the directory again, then every record of the list it names.
  void Load(TZDBListRead how = TZDBListRead::Strict);
  // Writes every record, uncompressed, to new pages and switches the
  // directory to them (a list made in the same commit is written again in
  // place): see the head of this file.
  void Save();
  // The list's first page; -1 while closed.
  int32_t StartPageNo() const { return file_ ? file_->GetStartPageNo() : -1; }

  // Index of the first record of that name; -1 when none.
  int32_t IndexOf(std::string_view name) const;
  // 30395 when the name exists; longer names are cut to 255 characters.
  void AddTable(TZDBTableListRecord record);
  // The record of that name; 30396 when absent.
  TZDBTableListRecord FindTable(std::string_view name) const;
  // 30405 when absent; later records move up.
  void DeleteTable(std::string_view name);
  // 30397 when oldName is absent; 30398 when newName belongs to another
  // record (two records of one name would hide the second table).
  void RenameTable(std::string_view oldName, std::string_view newName);
  bool TableExists(std::string_view name) const { return IndexOf(name) != -1; }
  // Reloads the list, then the names in stored order.
  void GetTableNames(std::vector<std::string>& names);
  // The names of the list as loaded, in stored order.
  void TableNames(std::vector<std::string>& names) const;

 private:
  void CheckOpen(const char* operation) const;

  TZDBPageManager* pageManager_;
  TZDBSystemDirectory* directory_;
  // Nil while closed.
  std::unique_ptr<TZDBInternalDBTransactedAccessFile> file_;
  // As loaded, with the changes made since; Save writes them.
  std::vector<TZDBTableListRecord> records_;
};

// The connection slots of a database file.
class TZDBActiveSessionsFile {
 public:
  explicit TZDBActiveSessionsFile(TZDBDiskPageManager* pageManager);
  TZDBActiveSessionsFile(const TZDBActiveSessionsFile&) = delete;
  TZDBActiveSessionsFile& operator=(const TZDBActiveSessionsFile&) = delete;

  // A new sessions file of `slots` bytes; the answer is its first page. The
  // object stays closed.
  int32_t CreateFile(int32_t slots);
  // Slots := the stored size, at most the usable size.
  void Open(int32_t startPageNo);
  void Close();

  // A free slot of a multi-user open, held until DisconnectSlot; 0 when the
  // database is not open in multi-user mode. 20094 when every slot is taken.
  int32_t ConnectSlot();
  // Multi-user only; 20095 when the slot was not held.
  void DisconnectSlot(int32_t slot);
  // A single-user open takes every slot byte, unless another handle holds
  // one: then nothing is taken and the answer is False. The bytes are
  // taken as one range lock where they lie on one page (two calls, not
  // one per slot: a process that opens the file for one statement would
  // spend more on them than on the statement); a multi-user open finds
  // each of its bytes held all the same.
  bool LockAllSlots();
  void UnlockAllSlots();

  // The number of connection slots of the open file; 0 while closed.
  int32_t Slots() const { return slots_; }

 private:
  // Runs body under the file's own lock (tried through the page manager's
  // lock retry policy, about 90 seconds; then body runs all the same). A
  // lock taken that cannot be given back after body raises "Cannot unlock
  // sessions file" with unlockError.
  template <class Body>
  auto UnderFileLock(int32_t unlockError, Body&& body);
  void CheckOpen() const;

  TZDBDiskPageManager* pageManager_;
  // Nil while closed.
  std::unique_ptr<TZDBInternalDBDirectAccessFile> file_;
  int32_t slots_ = 0;
  // LockAllSlots took the slot bytes as one range.
  bool slotsAsOneRange_ = false;
};

}  // namespace zdb
