// Internal files: byte streams kept in chains of pages of the database.
//
// A file is identified by the number of its first page. The pages of a file
// are linked through their page header's NextPageNo (-1 ends the chain) and
// all carry the file's page type. Their data areas (D = PageDataSize bytes
// each), taken in chain order, hold the file header and then the content:
//
//   data offset  size   field
//   0            Byte   HeaderSize        10
//   1            Int32  Size              bytes of content as stored (after
//                                         compression)
//   5            Int32  UncompressedSize  bytes before compression (0 in
//                                         direct files)
//   9            Byte   Compression       algorithm of the stored content
//                                         (0 = none)
//   10           ...    content
//
// Content byte p lies on the chain's page (p + 10) div D, at data offset
// (p + 10) mod D (page offset + 40). A file of n content bytes needs
// PagesNeeded(n) = max(1, ceil((n + 10) / D)) pages.
//
// Two kinds:
//   - transacted files go through the page cache for one session, so their
//     changes follow that session's commit and rollback; the whole content
//     is read and written at once, optionally compressed (catalogue, table
//     metadata, change counters);
//   - direct files are read and written in place in the file, bypassing the
//     cache, the cipher and the transactions; they never change size after
//     creation and are the shared memory through which processes coordinate
//     with byte locks on their content (sessions file, table lock files).
//     Their pages are stored plain even in an encrypted database.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/storage/page/ZDBPageManager.h"

namespace zdb {

class TZDBPageManager;
class TZDBDiskPageManager;

struct TZDBInternalFileHeader {
  static constexpr int32_t kSize = 10;
  static constexpr int kHeaderSize = 0;
  static constexpr int kSizeField = 1;
  static constexpr int kUncompressedSize = 5;
  static constexpr int kCompression = 9;

  uint8_t HeaderSize = kSize;
  int32_t Size = 0;
  int32_t UncompressedSize = 0;
  uint8_t Compression = 0;

  static TZDBInternalFileHeader Decode(const uint8_t* data);
  void Encode(uint8_t* data) const;
};

// What GetSize reads: the stored file header, and whether the first page was
// just read from storage (another process may have changed the file).
struct TZDBInternalFileSize {
  TZDBInternalFileHeader Header;
  bool IsRead = false;
};

// Pages of a chain that hold size content bytes behind the file header.
int32_t PagesNeeded(int64_t size, int32_t pageDataSize);

// A file read and written whole through a page manager, for one session at
// a time. Holds no page between operations.
class TZDBInternalDBTransactedAccessFile {
 public:
  TZDBInternalDBTransactedAccessFile(TZDBPageManager* pageManager, int16_t pageType);
  TZDBInternalDBTransactedAccessFile(const TZDBInternalDBTransactedAccessFile&) = delete;
  TZDBInternalDBTransactedAccessFile& operator=(const TZDBInternalDBTransactedAccessFile&) = delete;

  // Attaches the object to the file starting at startPageNo (-1 is ignored);
  // nothing is read.
  void Open(int32_t startPageNo);
  // A new empty file of one page; 30383 when the object has a file already.
  void CreateFile(int32_t sessionID);
  // Removes every page of the chain (startPageNo -1: the object's own file)
  // and closes the object. A link past the first page that leads to a page
  // that is not the file's (another type, unreadable) ends the chain there:
  // that page belongs to something else.
  void DeleteFile(int32_t sessionID, int32_t startPageNo = -1);

  // The stored header, from the first page.
  TZDBInternalFileSize GetSize(int32_t sessionID, TZDBCacheCheck check);
  int32_t GetUncompressedSize(int32_t sessionID);
  // Gives the chain the pages newSize stored bytes need and stores the
  // header fields, keeping the bytes the pages held. The tail behind the
  // first page is never changed in place once stored: stored tail pages are
  // replaced by new ones (pages the session allocated since its commit are
  // reused), the first page becomes a link of the commit, written after the
  // new tail, and the old tail is freed after that (ZDBPageManager.h). A
  // commit cut short thus leaves the file as it was or as it was written,
  // never a first page whose size and link describe pages not stored; only
  // a first page torn in its own write is lost, as any page written in place.
  void SetSize(int32_t sessionID, int32_t newSize, uint8_t compression, int32_t uncompressedSize);
  // The first count bytes of the (decompressed) content. 30387 when the
  // content is shorter than count.
  void ReadFile(int32_t sessionID, void* buffer, TZDBCacheCheck check, int32_t count);
  // The whole (decompressed) content. The buffer grows with the pages
  // actually found, so a damaged size cannot make it large.
  void ReadContent(int32_t sessionID, TZDBCacheCheck check, std::vector<uint8_t>& content);
  // As much of an uncompressed file's content as its chain holds whole, for
  // the repair of a damaged file: the walk ends at a page that cannot be
  // taken as the file's (unreadable, another type, failing its check) or
  // that comes again. A compressed file is read as ReadContent reads it.
  void ReadSoundContent(int32_t sessionID, std::vector<uint8_t>& content);
  // Replaces the content with count bytes, compressed with the algorithm at
  // the level when compression is not 0.
  void WriteFile(int32_t sessionID, const void* buffer, uint8_t compressionLevel,
                 uint8_t compression, int32_t count);

  // The file's first page; -1 while the object has no file.
  int32_t GetStartPageNo() const { return startPageNo_; }

 private:
  class ChainPages;

  void CheckOpen(const char* operation) const;
  TZDBPageRef TakePage(int32_t sessionID, int32_t pageNo, TZDBCacheCheck check);
  // Hands the first count stored bytes of the chain to sink, page by page;
  // the answer is how many the chain held.
  template <class Sink>
  int32_t WalkStored(int32_t sessionID, TZDBCacheCheck check, int32_t count, Sink&& sink);

  TZDBPageManager* pageManager_;
  int32_t startPageNo_ = -1;
  int16_t pageType_;
};

// A file read and written in place, shared live between processes. Created
// with a fixed size; Open loads its chain of pages once.
class TZDBInternalDBDirectAccessFile {
 public:
  TZDBInternalDBDirectAccessFile(TZDBDiskPageManager* pageManager, int16_t pageType);
  TZDBInternalDBDirectAccessFile(const TZDBInternalDBDirectAccessFile&) = delete;
  TZDBInternalDBDirectAccessFile& operator=(const TZDBInternalDBDirectAccessFile&) = delete;

  // A new file of size bytes in pages of the engine's session -2, stored
  // plain; they reach the file when that session's changes are applied.
  // 20157 when the object has a file already.
  void CreateFile(int32_t size);
  // Removes the pages of the chain (startPageNo -1: the object's own file)
  // and closes the object.
  void DeleteFile(int32_t startPageNo = -1);
  // Attaches the object to the file and loads its chain. The usable size of
  // a one-page file is its whole data area.
  void Open(int32_t startPageNo);

  // The stored size, read from the file.
  int32_t GetSize();
  // The 40-byte page header of a page of the file, read from the file;
  // without its first byte when skipFirstByte (it may be locked by another
  // process). 20155 when the page type is not the file's.
  void ReadPageHeader(int32_t pageNo, TZDBPageHeader& header, bool skipFirstByte);
  // The page of the chain and the offset inside that page (page header
  // included) of a content position; 20159 beyond the usable size.
  void Locate(int32_t position, int32_t& pageNo, int32_t& offsetInPage) const;
  void DirectReadBuffer(void* buffer, int32_t count, int32_t position);
  // 20158 when position + count passes the stored size.
  void DirectWriteBuffer(const void* buffer, int32_t count, int32_t position);

  // The file's own lock, the first byte of its first page: the mutex of
  // read-modify sequences between processes.
  bool LockFile();
  bool UnlockFile();
  // Byte locks of single content bytes.
  bool LockByte(int32_t position);
  bool UnlockByte(int32_t position);
  bool IsByteLocked(int32_t position);
  // True when another handle holds a lock on any of the count bytes.
  bool IsRegionLocked(int32_t position, int32_t count);
  // The count bytes from position as one range lock, where they lie on one
  // page (False otherwise, or when any of them is held elsewhere); the
  // unlock must name the same range.
  bool LockRegion(int32_t position, int32_t count);
  bool UnlockRegion(int32_t position, int32_t count);

  // The file's first page; -1 while the object has no file.
  int32_t GetStartPageNo() const { return startPageNo_; }
  // The usable size of the content (the chain's room once opened).
  int32_t UsableSize() const { return size_; }
  // The pages of the chain in order.
  const TZDBIntegerArray& Pages() const { return pages_; }

 private:
  void CheckOpen(const char* operation) const;
  // Walks the pages that count content bytes from position lie on, calling
  // piece(pageNo, offsetInPage, n) for each part in order.
  template <class Piece>
  void ForEachPiece(int32_t count, int32_t position, Piece piece) const;

  TZDBDiskPageManager* pageManager_;
  int32_t startPageNo_ = -1;
  int16_t pageType_;
  // The usable size of the content.
  int32_t size_ = 0;
  // The pages of the chain in order.
  TZDBIntegerArray pages_;
};

}  // namespace zdb
