/*
 * Keeps variable-length content inside the database as a chain of pages joined by next-page
 * numbers, with a small file header ahead of the content on the first page. The transacted class
 * works through a session's pages: WriteFile compresses, lets SetSize rebuild the chain, then
 * fills it, and the read methods walk the chain and decompress. The direct class works on byte
 * ranges through the disk page manager: Open loads the chain's page numbers into a table, from
 * which reads, writes and byte locks turn a content position into a page and offset. In both, a
 * start page of -1 means closed.
 */
#include "engine/storage/catalog/ZDBInternalFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "engine/foundation/ZDBCompression.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/page/ZDBPageManager.h"

namespace zdb {

namespace {

// Content begins this many data bytes into the first page and at data byte 0 of later pages. Chain
// walks therefore start with offset kHeader and set it to 0 after one page.
constexpr int32_t kHeader = TZDBInternalFileHeader::kSize;

// A chain that ends before the bytes its header promises.
[[noreturn]] void RaiseShortChain(int32_t fileSize, int32_t found, int32_t count) {
  throw EZDBException::CreateFmt(
      ecInternalFileRead,
      "Cannot Read %d bytes from internal file. FileSize=%d. ReadSize=%d, Count=%d", count,
      fileSize, found, count);
}

[[noreturn]] void RaiseDamagedCompressed() {
  throw EZDBException(ecInternalFileDecompress,
                      "Table file decompression error. Possible table corruption");
}

// The contents decompressed last on this thread, each with the stored
// bytes it came from. A table's definitions are read (and decompressed)
// again each time a statement opens a table no cursor holds: the same
// stored bytes give the same content, so a content seen before is taken
// from here. Only small contents are kept.
class TDecompressedContents {
 public:
  // With the two limits below, a thread keeps at most 16 * (64 KB + 1 MB) = 17 MB of stored and
  // decompressed bytes.
  static constexpr size_t kEntries = 16;
  static constexpr size_t kMaxStored = 64 * 1024;
  static constexpr size_t kMaxContent = 1024 * 1024;

  // Compares the whole stored bytes rather than a hash, so different content cannot be taken for a
  // match. The pointer leads into entries_ and holds only until the next Add on this thread, which
  // may move or overwrite the entry; ReadContent copies from it at once.
  const std::vector<uint8_t>* Find(uint8_t compression, int32_t size,
                                   const std::vector<uint8_t>& stored) {
    for (Entry& e : entries_) {
      if (e.Compression == compression && e.Size == size && e.Stored == stored) {
        e.Used = ++clock_;
        return &e.Content;
      }
    }
    return nullptr;
  }
  // Does not look for an equal entry: it relies on the caller having just missed in Find, or the
  // same content would fill two slots.
  void Add(uint8_t compression, int32_t size, const std::vector<uint8_t>& stored,
           const uint8_t* content, int32_t contentSize) {
    if (stored.size() > kMaxStored || static_cast<size_t>(contentSize) > kMaxContent) return;
    Entry* slot = nullptr;
    if (entries_.size() < kEntries) {
      slot = &entries_.emplace_back();
    } else {
      // When full, the entry longest unused gives way. With Used values 5, 9 and 7, the entry with
      // 5 is overwritten.
      slot = &*std::min_element(entries_.begin(), entries_.end(),
                                [](const Entry& a, const Entry& b) { return a.Used < b.Used; });
    }
    slot->Compression = compression;
    slot->Size = size;
    slot->Stored = stored;
    slot->Content.assign(content, content + contentSize);
    slot->Used = ++clock_;
  }

 private:
  struct Entry {
    uint8_t Compression = 0;
    int32_t Size = 0;
    std::vector<uint8_t> Stored;
    std::vector<uint8_t> Content;
    // The clock_ value at the last store or hit; a higher value means more recent use.
    uint64_t Used = 0;
  };
  std::vector<Entry> entries_;
  uint64_t clock_ = 0;
};

TDecompressedContents& DecompressedContents() {
  // One cache for each thread, so Find and Add need no lock.
  thread_local TDecompressedContents contents;
  return contents;
}

}  // namespace

// The pages met on a walk along a chain, so that a damaged chain that loops
// back on itself ends the walk instead of being gone round again. Nothing
// is allocated until a second page is met: one-page files pay nothing.
class TZDBInternalDBTransactedAccessFile::ChainPages {
 public:
  explicit ChainPages(int32_t first) : first_(first) {}
  // False when pageNo was met before.
  bool Add(int32_t pageNo) {
    // The start page goes in together with the second page, so a link back to the start counts as
    // met. For 7 -> 9 -> 7, Add(9) returns true and Add(7) false.
    if (seen_.empty()) seen_.insert(first_);
    return seen_.insert(pageNo).second;
  }

 private:
  int32_t first_;
  std::unordered_set<int32_t> seen_;
};

// Takes the fields as stored, without a range check. A damaged header can give negative sizes, so
// users of the result must test them before sizing anything.
TZDBInternalFileHeader TZDBInternalFileHeader::Decode(const uint8_t* data) {
  TZDBInternalFileHeader h;
  h.HeaderSize = data[kHeaderSize];
  h.Size = LoadI32(data + kSizeField);
  h.UncompressedSize = LoadI32(data + kUncompressedSize);
  h.Compression = data[kCompression];
  return h;
}

void TZDBInternalFileHeader::Encode(uint8_t* data) const {
  data[kHeaderSize] = HeaderSize;
  StoreI32(data + kSizeField, Size);
  StoreI32(data + kUncompressedSize, UncompressedSize);
  data[kCompression] = Compression;
}

// Rounds size plus file header up to whole pages, and gives 1 even for an empty or negative size,
// because the header needs a page. With 4056 data bytes in a page, 4056 - kHeader bytes of content
// fit in one page and one byte more takes two. The sum is made in 64 bits, so a size near the
// int32_t limit does not overflow.
int32_t PagesNeeded(int64_t size, int32_t pageDataSize) {
  int64_t pages = (std::max<int64_t>(size, 0) + kHeader + pageDataSize - 1) / pageDataSize;
  return static_cast<int32_t>(std::max<int64_t>(pages, 1));
}

// ---------------------------------------------------------------------------
// Transacted files

TZDBInternalDBTransactedAccessFile::TZDBInternalDBTransactedAccessFile(TZDBPageManager* pageManager,
                                                                       int16_t pageType)
    : pageManager_(pageManager), pageType_(pageType) {}

void TZDBInternalDBTransactedAccessFile::CheckOpen(const char* operation) const {
  if (startPageNo_ == -1) {
    throw EZDBException::CreateFmt(ecInternalFileClosedOperation,
                                   "Cannot perform this operation (%s) on closed internal file",
                                   operation);
  }
}

TZDBPageRef TZDBInternalDBTransactedAccessFile::TakePage(int32_t sessionID, int32_t pageNo,
                                                         TZDBCacheCheck check) {
  return pageManager_->GetPage(sessionID, pageNo, check, pageType_);
}

// Reads no page, so a wrong number shows up only at the first access. Passing -1 keeps the start
// page already set.
void TZDBInternalDBTransactedAccessFile::Open(int32_t startPageNo) {
  if (startPageNo != -1) startPageNo_ = startPageNo;
}

void TZDBInternalDBTransactedAccessFile::CreateFile(int32_t sessionID) {
  if (startPageNo_ != -1) {
    throw EZDBException::CreateFmt(
        ecInternalFileCreateExists,
        "Cannot create Internal file. File already exists. StartPageNo=%d", startPageNo_);
  }
  TZDBPageRef page(pageManager_->AddNewPage(sessionID, pageType_));
  TZDBInternalFileHeader header;
  header.Encode(page->GetData());
  page->SetDirty(true);
  // Set last, so that a failure to get the page leaves the object closed.
  startPageNo_ = page->PageNo();
}

void TZDBInternalDBTransactedAccessFile::DeleteFile(int32_t sessionID, int32_t startPageNo) {
  int32_t pageNo = startPageNo == -1 ? startPageNo_ : startPageNo;
  // A damaged chain may loop back on itself; each page goes once.
  std::unordered_set<int32_t> seen;
  const int32_t first = pageNo;
  while (pageNo >= 0 && seen.insert(pageNo).second) {
    int32_t next;
    try {
      TZDBPageRef page(TakePage(sessionID, pageNo, TZDBCacheCheck::Validate));
      // The link must be taken before RemovePage gives the page up. The page reference also ends
      // with this block, ahead of the removal.
      next = page->NextPageNo();
    } catch (const EZDBException&) {
      // Failing on the first page means nothing has been removed yet, so the error goes to the
      // caller and the file stays open. Further along, earlier pages are already gone; the walk
      // just ends, and pages beyond the unreadable one stay allocated.
      if (pageNo == first) throw;
      break;
    }
    pageManager_->RemovePage(sessionID, pageNo);
    pageNo = next;
  }
  startPageNo_ = -1;
}

TZDBInternalFileSize TZDBInternalDBTransactedAccessFile::GetSize(int32_t sessionID,
                                                                 TZDBCacheCheck check) {
  CheckOpen("GetSize");
  TZDBPageRef first(TakePage(sessionID, startPageNo_, check));
  return {TZDBInternalFileHeader::Decode(first->GetData()), first->IsRead()};
}

int32_t TZDBInternalDBTransactedAccessFile::GetUncompressedSize(int32_t sessionID) {
  return GetSize(sessionID, TZDBCacheCheck::Validate).Header.UncompressedSize;
}

// Gives the chain the page count newSize needs and rewrites the header; the caller then writes the
// content. Shrinking a stored three-page file to one page runs no pass of the building loop: the
// first page's link becomes -1, both tail pages are removed and the first page is marked as a
// link.
void TZDBInternalDBTransactedAccessFile::SetSize(int32_t sessionID, int32_t newSize,
                                                 uint8_t compression, int32_t uncompressedSize) {
  CheckOpen("SetSize");
  const int32_t dataSize = pageManager_->PageDataSize();
  TZDBPageRef first(TakePage(sessionID, startPageNo_, TZDBCacheCheck::Validate));
  TZDBInternalFileHeader header = TZDBInternalFileHeader::Decode(first->GetData());
  // A negative stored size says nothing about the old tail, so the new size bounds the walk
  // instead.
  const int32_t oldSize = header.Size < 0 ? newSize : header.Size;
  // The tail is the chain without its first page, hence the 1 taken off. PagesNeeded never returns
  // less than 1, so the result cannot wrap below zero in size_t.
  const size_t oldTailPages = static_cast<size_t>(PagesNeeded(oldSize, dataSize) - 1);
  const size_t newTailPages = static_cast<size_t>(PagesNeeded(newSize, dataSize) - 1);

  // The old tail, as far as the chain holds it: a link that loops back into
  // the file (or into the tail) ends it.
  std::vector<int32_t> oldTail;
  ChainPages chain(startPageNo_);
  for (int32_t next = first->NextPageNo();
       next >= 0 && oldTail.size() < oldTailPages && chain.Add(next);) {
    oldTail.push_back(next);
    TZDBPageRef page(TakePage(sessionID, next, TZDBCacheCheck::Validate));
    next = page->NextPageNo();
  }

  // The new tail. A page the session allocated and never stored is written
  // again in place; a stored one is replaced by a new page holding the same
  // bytes, so that the file as stored stays whole, old tail and all, until
  // its first page points at the new tail. That page is a link of the
  // commit (written after the tail), and the old tail is freed only once it
  // is stored (ApplyChanges). A file one page long before and after is
  // rewritten in place.
  std::vector<bool> kept(oldTail.size(), false);
  // Holds the page that previous points to. Moving the next page in lets the former one go, which
  // must come after its link has been set.
  TZDBPageRef last;
  TZDBPage* previous = first.get();
  for (size_t i = 0; i < newTailPages; ++i) {
    TZDBPageRef page;
    // Old and new tail pages are paired by index. With two stored tail pages growing to three,
    // three pages are added: the first two receive copies, the third has no old page to copy, and
    // both old pages are removed below.
    if (i < oldTail.size() && pageManager_->IsNewPage(sessionID, oldTail[i])) {
      page = TakePage(sessionID, oldTail[i], TZDBCacheCheck::Validate);
      kept[i] = true;
    } else {
      page = pageManager_->AddNewPage(sessionID, pageType_);
      if (i < oldTail.size()) {
        TZDBPageRef old(TakePage(sessionID, oldTail[i], TZDBCacheCheck::Validate));
        std::memcpy(page->GetData(), old->GetData(), static_cast<size_t>(dataSize));
      }
    }
    previous->SetNextPageNo(page->PageNo());
    previous->SetDirty(true);
    last = std::move(page);
    previous = last.get();
  }
  // Cuts the chain behind the new last page. A kept page may still carry its old link, which would
  // lead on into pages about to be removed.
  previous->SetNextPageNo(-1);
  previous->SetDirty(true);
  last.Reset();
  for (size_t i = 0; i < oldTail.size(); ++i) {
    // Covers replaced pages as well as those beyond a shorter new tail, including pages this
    // session had only just allocated.
    if (!kept[i]) pageManager_->RemovePage(sessionID, oldTail[i]);
  }
  // Needed when a tail existed before or exists now, since then the first page's link decides
  // which tail belongs to the file. A new first page is left out.
  if ((!oldTail.empty() || newTailPages > 0) && !first->IsNew()) {
    pageManager_->MarkLink(sessionID, startPageNo_);
  }

  header.HeaderSize = kHeader;
  header.Size = newSize;
  header.UncompressedSize = uncompressedSize;
  header.Compression = compression;
  header.Encode(first->GetData());
  first->SetDirty(true);
}

template <class Sink>
int32_t TZDBInternalDBTransactedAccessFile::WalkStored(int32_t sessionID, TZDBCacheCheck check,
                                                       int32_t count, Sink&& sink) {
  // Passes up to count stored bytes to sink in chain order and returns how many it passed. A short
  // or looping chain raises nothing here; callers compare the result with count. The pointer given
  // to sink leads into a page held only for that pass, so sink must copy the bytes.
  const int32_t dataSize = pageManager_->PageDataSize();
  int32_t done = 0;
  int32_t pageNo = startPageNo_;
  int32_t offset = kHeader;
  ChainPages chain(pageNo);
  while (done < count && pageNo >= 0) {
    TZDBPageRef page(TakePage(sessionID, pageNo, check));
    // With 4056 data bytes and count 5000, the first piece is 4056 - kHeader bytes and the second
    // the remaining 944 + kHeader.
    int32_t n = std::min(dataSize - offset, count - done);
    sink(page->GetData() + offset, n);
    done += n;
    offset = 0;
    pageNo = page->NextPageNo();
    // A page met again holds no further content: the chain ends.
    if (done < count && pageNo >= 0 && !chain.Add(pageNo)) break;
  }
  return done;
}

void TZDBInternalDBTransactedAccessFile::ReadFile(int32_t sessionID, void* buffer,
                                                  TZDBCacheCheck check, int32_t count) {
  CheckOpen("ReadFile");
  const TZDBInternalFileHeader header = GetSize(sessionID, check).Header;
  const int32_t size = header.Size;
  const int32_t uncompressed = header.UncompressedSize;
  const uint8_t compression = header.Compression;
  // The limit is the content size, not the stored size, which is smaller for content that
  // compressed well.
  if (uncompressed < count) {
    throw EZDBException::CreateFmt(ecInternalFileReadSize,
                                   "Cannot Read internal file. FileSize=%d. ReadSize=%d",
                                   uncompressed, count);
  }
  if (count <= 0) return;
  if (compression == 0) {
    auto* out = static_cast<uint8_t*>(buffer);
    // Uncompressed content goes straight into the caller's buffer, so after a short chain is
    // reported the buffer may be partly filled.
    int32_t found = WalkStored(sessionID, check, count, [&](const uint8_t* p, int32_t n) {
      std::memcpy(out, p, static_cast<size_t>(n));
      out += n;
    });
    if (found < count) RaiseShortChain(size, found, count);
    return;
  }
  std::vector<uint8_t> content;
  // Compressed content is decompressed whole, even when count asks for a few bytes of it.
  ReadContent(sessionID, check, content);
  // ReadContent fetches the header again, so its size may differ from the one tested above;
  // without this test the copy could run past the end of content.
  if (static_cast<int64_t>(content.size()) < count) RaiseDamagedCompressed();
  std::memcpy(buffer, content.data(), static_cast<size_t>(count));
}

void TZDBInternalDBTransactedAccessFile::ReadContent(int32_t sessionID, TZDBCacheCheck check,
                                                     std::vector<uint8_t>& content) {
  CheckOpen("ReadFile");
  const TZDBInternalFileHeader header = GetSize(sessionID, check).Header;
  const int32_t size = header.Size;
  const int32_t uncompressed = header.UncompressedSize;
  const uint8_t compression = header.Compression;
  // No content: whatever bytes are stored, none of them is content.
  if (uncompressed <= 0) {
    content.clear();
    return;
  }
  // Compressed content needs stored bytes; a stored size that is not
  // positive is damage, refused before anything is sized by it.
  if (compression != 0 && size <= 0) RaiseDamagedCompressed();
  // Uncompressed content is measured by UncompressedSize; Size counts only for compressed content,
  // as the number of bytes to feed the decompressor.
  const int32_t stored = compression == 0 ? uncompressed : size;
  // Filled as the chain is walked: a stored size beyond the chain sizes
  // nothing.
  std::vector<uint8_t> bytes;
  int32_t found = WalkStored(sessionID, check, stored, [&](const uint8_t* p, int32_t n) {
    bytes.insert(bytes.end(), p, p + n);
  });
  if (found < stored) {
    if (compression != 0) RaiseDamagedCompressed();
    RaiseShortChain(size, found, stored);
  }
  if (compression == 0) {
    content = std::move(bytes);
    return;
  }
  TDecompressedContents& seen = DecompressedContents();
  // Looked up only after the chain has been read, because the stored bytes are the key. A hit
  // saves the decompression, not the page reads.
  if (const std::vector<uint8_t>* known = seen.Find(compression, uncompressed, bytes)) {
    content = *known;
    return;
  }
  TZDBHeapBuffer out;
  int32_t outSize = uncompressed;
  // A result of another length than the header promises is damage too, even if the decompressor
  // reports success.
  if (!DecompressBuffer(static_cast<TZDBCompressionAlgorithm>(compression), bytes.data(), stored,
                        out, outSize) ||
      outSize != uncompressed) {
    RaiseDamagedCompressed();
  }
  content.assign(out.get(), out.get() + outSize);
  // Reached only after a decompression of the right length, so damaged content never enters the
  // cache.
  seen.Add(compression, uncompressed, bytes, out.get(), outSize);
}

// Returns as much uncompressed content as can be relied on: the walk stops without an error at the
// first later page that cannot be read, is not intact or was met before. Callers must expect fewer
// bytes than the header states. Failure to fetch the first page for its header still raises.
void TZDBInternalDBTransactedAccessFile::ReadSoundContent(int32_t sessionID,
                                                          std::vector<uint8_t>& content) {
  CheckOpen("ReadFile");
  content.clear();
  const TZDBInternalFileHeader header = GetSize(sessionID, TZDBCacheCheck::Validate).Header;
  // A compressed stream cut short has no usable leading part here, so compressed content is
  // returned whole or the read raises.
  if (header.Compression != 0) {
    ReadContent(sessionID, TZDBCacheCheck::Validate, content);
    return;
  }
  // A negative size becomes 0 before the cast; otherwise it would turn into a huge size_t and the
  // walk would take in the entire chain.
  const size_t wanted = static_cast<size_t>(std::max(header.UncompressedSize, 0));
  const int32_t dataSize = pageManager_->PageDataSize();
  int32_t offset = kHeader;
  ChainPages chain(startPageNo_);
  for (int32_t pageNo = startPageNo_; pageNo >= 0 && content.size() < wanted;) {
    TZDBPageRef page;
    try {
      page = TakePage(sessionID, pageNo, TZDBCacheCheck::Validate);
    } catch (const EZDBException&) {
      break;
    }
    if (!pageManager_->IsPageIntact(*page)) break;
    const size_t n = std::min(static_cast<size_t>(dataSize - offset), wanted - content.size());
    content.insert(content.end(), page->GetData() + offset, page->GetData() + offset + n);
    offset = 0;
    pageNo = page->NextPageNo();
    if (pageNo >= 0 && !chain.Add(pageNo)) break;
  }
}

void TZDBInternalDBTransactedAccessFile::WriteFile(int32_t sessionID, const void* buffer,
                                                   uint8_t compressionLevel, uint8_t compression,
                                                   int32_t count) {
  CheckOpen("WriteFile");
  const auto* data = static_cast<const uint8_t*>(buffer);
  int32_t stored = std::max(count, 0);
  TZDBHeapBuffer compressed;
  // Nothing to compress: an empty content is stored as it is.
  if (stored == 0) compression = 0;
  // Compression comes before any page is touched, so a failure here leaves the file as it was. On
  // success stored becomes the compressed length, which sizes the chain, while count goes into the
  // header as the content size.
  if (compression != 0) {
    if (!CompressBuffer(static_cast<TZDBCompressionAlgorithm>(compression), compressionLevel,
                        buffer, count, compressed, stored)) {
      throw EZDBException(ecInternalFileCompress, "Table file compression error");
    }
    data = compressed.get();
  }
  // Must come before the filling loop: it replaces stored tail pages with new ones, so the loop
  // writes over no tail page of the stored file.
  SetSize(sessionID, stored, compression, std::max(count, 0));

  const int32_t dataSize = pageManager_->PageDataSize();
  int32_t done = 0;
  int32_t pageNo = startPageNo_;
  int32_t offset = kHeader;
  ChainPages chain(pageNo);
  while (done < stored) {
    if (pageNo < 0) RaiseShortChain(stored, done, stored);
    TZDBPageRef page(TakePage(sessionID, pageNo, TZDBCacheCheck::Validate));
    int32_t n = std::min(dataSize - offset, stored - done);
    std::memcpy(page->GetData() + offset, data + done, static_cast<size_t>(n));
    page->SetDirty(true);
    done += n;
    offset = 0;
    pageNo = page->NextPageNo();
    // Going round a loop would write content over the file header.
    if (done < stored && pageNo >= 0 && !chain.Add(pageNo)) RaiseShortChain(stored, done, stored);
  }
}

// ---------------------------------------------------------------------------
// Direct files

namespace {

[[noreturn]] void RaiseBeyondSize(int32_t size, int64_t position) {
  throw EZDBException::CreateFmt(ecInternalFileSeek,
                                 "Seek position bigger then file size. FileSize=%d. Position=%d",
                                 size, position);
}

}  // namespace

TZDBInternalDBDirectAccessFile::TZDBInternalDBDirectAccessFile(TZDBDiskPageManager* pageManager,
                                                               int16_t pageType)
    : pageManager_(pageManager), pageType_(pageType), pages_(0, 10, 100) {}

void TZDBInternalDBDirectAccessFile::CheckOpen(const char* operation) const {
  if (startPageNo_ == -1) {
    throw EZDBException::CreateFmt(ecInternalFileClosed,
                                   "Cannot perform this operation (%s) on closed internal file",
                                   operation);
  }
}

// Allocates the full chain at once, as later writes cannot extend it. The page table is not filled
// here; Open does that, and positional access needs it.
void TZDBInternalDBDirectAccessFile::CreateFile(int32_t size) {
  if (startPageNo_ != -1) {
    throw EZDBException::CreateFmt(
        ecInternalFileExists, "Cannot create Internal file. File already exists. StartPageNo=%d",
        startPageNo_);
  }
  TZDBPageRef first(pageManager_->AddNewPage(kEngineSessionID, pageType_));
  TZDBInternalFileHeader header;
  header.Size = size;
  header.Encode(first->GetData());
  first->SetDirty(true);
  first->SetEncrypt(false);
  int32_t firstPageNo = first->PageNo();

  int32_t pages = PagesNeeded(size, pageManager_->PageDataSize());
  // Holds the latest page until its successor has a number to be linked to.
  TZDBPageRef last = std::move(first);
  for (int32_t i = 1; i < pages; ++i) {
    TZDBPageRef added(pageManager_->AddNewPage(kEngineSessionID, pageType_));
    added->SetEncrypt(false);
    last->SetNextPageNo(added->PageNo());
    last->SetDirty(true);
    last = std::move(added);
  }
  // The object counts as open only once the whole chain has been allocated.
  startPageNo_ = firstPageNo;
  size_ = size;
}

void TZDBInternalDBDirectAccessFile::DeleteFile(int32_t startPageNo) {
  int32_t pageNo = startPageNo == -1 ? startPageNo_ : startPageNo;
  std::unordered_set<int32_t> seen;
  while (pageNo >= 0 && seen.insert(pageNo).second) {
    TZDBPageHeader header;
    // Checks the page type before the page is removed, so a link into a page of another type
    // raises instead of freeing that page. The false reads the header complete with its first
    // byte.
    ReadPageHeader(pageNo, header, false);
    pageManager_->RemovePage(kEngineSessionID, pageNo);
    pageNo = header.NextPageNo;
  }
  startPageNo_ = -1;
  size_ = 0;
  pages_.SetSize(0);
}

// Walks the chain once, checking each page's type, and stores the page numbers for Locate. The
// start page is set before the walk because GetSize refuses a closed file.
void TZDBInternalDBDirectAccessFile::Open(int32_t startPageNo) {
  startPageNo_ = startPageNo;
  pages_.SetSize(0);
  // Any exception below closes the object again, so no half-loaded page table stays in use.
  TZDBOnFailure reset([&] {
    startPageNo_ = -1;
    size_ = 0;
    pages_.SetSize(0);
  });
  const int32_t dataSize = pageManager_->PageDataSize();
  size_ = GetSize();
  // Pages up to the one holding byte Size - 1.
  int32_t count = static_cast<int32_t>((std::max<int64_t>(size_, 1) - 1 + kHeader) / dataSize) + 1;
  int32_t pageNo = startPageNo;
  int32_t firstNext = -1;
  std::unordered_set<int32_t> seen;
  for (int32_t i = 0; i < count; ++i) {
    // A chain shorter than its size, or one that loops, is damaged.
    if (pageNo < 0 || (count > 1 && !seen.insert(pageNo).second)) {
      // The first figure is the content held by the pages found so far: after two pages of 4056
      // data bytes, 8112 - kHeader.
      RaiseBeyondSize(
          static_cast<int32_t>(std::min<int64_t>(int64_t{i} * dataSize - kHeader, INT32_MAX)),
          size_);
    }
    TZDBPageHeader header;
    ReadPageHeader(pageNo, header, true);
    pages_.Append(pageNo);
    if (i == 0) firstNext = header.NextPageNo;
    pageNo = header.NextPageNo;
  }
  // A one-page file may be addressed up to the end of its page, whatever size its header states.
  // This widens reads and byte locks; DirectWriteBuffer still tests against the stored size.
  if (firstNext == -1) size_ = dataSize - kHeader;
}

// Reads the stored header at each call; size_ may differ from it for a one-page file.
int32_t TZDBInternalDBDirectAccessFile::GetSize() {
  CheckOpen("GetSize");
  uint8_t bytes[kHeader];
  pageManager_->ReadFromPage(bytes, startPageNo_, kHeader, kPageHeaderSize);
  return TZDBInternalFileHeader::Decode(bytes).Size;
}

void TZDBInternalDBDirectAccessFile::ReadPageHeader(int32_t pageNo, TZDBPageHeader& header,
                                                    bool skipFirstByte) {
  uint8_t bytes[kPageHeaderSize] = {};
  // Byte 0 of the start page is the byte LockFile locks, and where locks are mandatory, reading it
  // could fail while another process holds it. When skipped it decodes as 0.
  const uint16_t skip = skipFirstByte ? 1 : 0;
  pageManager_->ReadFromPage(bytes + skip, pageNo, kPageHeaderSize - skip, skip);
  header = TZDBPageHeader::Decode(bytes);
  if (header.PageType != pageType_) {
    throw EZDBException::CreateFmt(
        ecInternalFilePageType, "Invalid PageType found: %d but expecting: %d",
        static_cast<int32_t>(header.PageType), static_cast<int32_t>(pageType_));
  }
}

void TZDBInternalDBDirectAccessFile::Locate(int32_t position, int32_t& pageNo,
                                            int32_t& offsetInPage) const {
  // A position equal to size_ passes, as the place just behind the content. It still raises below
  // when the content ends exactly at a page end, because no page follows.
  if (position < 0 || position > size_) RaiseBeyondSize(size_, position);
  const int32_t dataSize = pageManager_->PageDataSize();
  int64_t at = int64_t{position} + kHeader;
  int32_t index = static_cast<int32_t>(at / dataSize);
  if (index >= pages_.Count()) RaiseBeyondSize(size_, position);
  pageNo = pages_[index];
  // The offset counts from the start of the page, page header included. With 4056 data bytes,
  // position 4056 - kHeader gives index 1 and offset kPageHeaderSize.
  offsetInPage = static_cast<int32_t>(at % dataSize) + kPageHeaderSize;
}

// The chain was loaded by Open and never changes while the file exists, so
// the next page comes from the chain it loaded, not from a read of each page
// header.
template <class Piece>
void TZDBInternalDBDirectAccessFile::ForEachPiece(int32_t count, int32_t position,
                                                  Piece piece) const {
  // Locate checks the start position only. Pieces end with the last page of the table, so a count
  // reaching further is cut there without an error.
  int32_t pageNo, offset;
  Locate(position, pageNo, offset);
  int32_t index =
      static_cast<int32_t>((int64_t{position} + kHeader) / pageManager_->PageDataSize());
  const int32_t pageSize = pageManager_->PageSize();
  for (int32_t remaining = count; remaining > 0;) {
    int32_t n = std::min(pageSize - offset, remaining);
    piece(pageNo, offset, n);
    remaining -= n;
    if (++index >= pages_.Count()) break;
    pageNo = pages_[index];
    offset = kPageHeaderSize;
  }
}

void TZDBInternalDBDirectAccessFile::DirectReadBuffer(void* buffer, int32_t count,
                                                      int32_t position) {
  CheckOpen("DirectReadBuffer");
  if (count <= 0) return;
  auto* out = static_cast<uint8_t*>(buffer);
  ForEachPiece(count, position, [&](int32_t pageNo, int32_t offset, int32_t n) {
    pageManager_->ReadFromPage(out, pageNo, static_cast<uint16_t>(n),
                               static_cast<uint16_t>(offset));
    out += n;
  });
}

void TZDBInternalDBDirectAccessFile::DirectWriteBuffer(const void* buffer, int32_t count,
                                                       int32_t position) {
  CheckOpen("DirectWriteBuffer");
  int32_t stored = GetSize();
  // Tested against the stored size, not size_, and summed in 64 bits so that a large position plus
  // count cannot wrap and pass.
  if (int64_t{position} + count > stored) {
    throw EZDBException::CreateFmt(
        ecInternalFileWriteBeyondEnd,
        "Cannot write after end of file. FileSize=%d. Position=%d, Count=%d", stored, position,
        count);
  }
  if (count <= 0) return;
  const auto* in = static_cast<const uint8_t*>(buffer);
  ForEachPiece(count, position, [&](int32_t pageNo, int32_t offset, int32_t n) {
    pageManager_->WriteToPage(in, pageNo, static_cast<uint16_t>(n), static_cast<uint16_t>(offset));
    in += n;
  });
}

// Locks a byte of the page header. Content offsets from Locate start at kPageHeaderSize or later,
// so this lock never meets one taken by LockByte or LockRegion.
bool TZDBInternalDBDirectAccessFile::LockFile() {
  CheckOpen("LockFile");
  return pageManager_->LockPageByte(startPageNo_, 0);
}

bool TZDBInternalDBDirectAccessFile::UnlockFile() {
  CheckOpen("UnlockFile");
  return pageManager_->UnlockPageByte(startPageNo_, 0);
}

bool TZDBInternalDBDirectAccessFile::LockByte(int32_t position) {
  CheckOpen("LockByte");
  int32_t pageNo, offset;
  Locate(position, pageNo, offset);
  return pageManager_->LockPageByte(pageNo, offset);
}

bool TZDBInternalDBDirectAccessFile::UnlockByte(int32_t position) {
  CheckOpen("UnlockByte");
  int32_t pageNo, offset;
  Locate(position, pageNo, offset);
  return pageManager_->UnlockPageByte(pageNo, offset);
}

bool TZDBInternalDBDirectAccessFile::IsByteLocked(int32_t position) {
  CheckOpen("IsByteLocked");
  int32_t pageNo, offset;
  Locate(position, pageNo, offset);
  return pageManager_->IsPageByteLocked(pageNo, offset);
}

// A region must lie within one page, as it is taken as a single lock. With 4056 data bytes, ten
// bytes from position 4050 - kHeader would run into the next page, so the result is false and
// nothing is locked.
bool TZDBInternalDBDirectAccessFile::LockRegion(int32_t position, int32_t count) {
  CheckOpen("LockRegion");
  if (count <= 0) return false;
  int32_t firstPage, firstOffset, lastPage, lastOffset;
  Locate(position, firstPage, firstOffset);
  Locate(position + count - 1, lastPage, lastOffset);
  if (firstPage != lastPage || lastOffset - firstOffset != count - 1) return false;
  return pageManager_->LockPageRegion(firstPage, firstOffset, count);
}

// Locates the start only, since a region locked by LockRegion lies on one page. Position and count
// should be those given to LockRegion.
bool TZDBInternalDBDirectAccessFile::UnlockRegion(int32_t position, int32_t count) {
  CheckOpen("UnlockRegion");
  if (count <= 0) return false;
  int32_t pageNo, offset;
  Locate(position, pageNo, offset);
  return pageManager_->UnlockPageRegion(pageNo, offset, count);
}

// Unlike LockRegion, accepts a range over several pages and tests it page by page, returning true
// at the first page with a lock in the range.
bool TZDBInternalDBDirectAccessFile::IsRegionLocked(int32_t position, int32_t count) {
  CheckOpen("IsRegionLocked");
  if (count <= 0) return false;
  int64_t last = int64_t{position} + count - 1;
  // Tested in 64 bits before the cast to int32_t below, which could otherwise turn an end far too
  // large into a valid position.
  if (last > size_) RaiseBeyondSize(size_, last);
  int32_t firstPage, firstOffset, lastPage, lastOffset;
  Locate(position, firstPage, firstOffset);
  Locate(static_cast<int32_t>(last), lastPage, lastOffset);
  const int32_t dataSize = pageManager_->PageDataSize();
  const int32_t firstIndex = static_cast<int32_t>((int64_t{position} + kHeader) / dataSize);
  const int32_t lastIndex = static_cast<int32_t>((last + kHeader) / dataSize);
  if (firstIndex == lastIndex)
    return pageManager_->IsPageRegionLocked(firstPage, firstOffset, count);
  const int32_t pageSize = pageManager_->PageSize();
  for (int32_t index = firstIndex; index < lastIndex; ++index) {
    int32_t offset = index == firstIndex ? firstOffset : kPageHeaderSize;
    if (pageManager_->IsPageRegionLocked(pages_[index], offset, pageSize - offset)) return true;
  }
  // The part on the last page, both ends included. With 4096-byte pages and a 40-byte page header,
  // ten bytes from offset 4090 leave 6 on the first page and end at offset 43 of the next: 43 - 40
  // + 1 = 4.
  return pageManager_->IsPageRegionLocked(lastPage, kPageHeaderSize,
                                          lastOffset - kPageHeaderSize + 1);
}

}  // namespace zdb
