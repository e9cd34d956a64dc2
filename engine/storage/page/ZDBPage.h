// A page of a database and its 40-byte header.
//
// Every storage cuts what it keeps into pages of one size (PageSize). A page
// of the database file starts with this header, followed by the data area of
// PageSize - 40 bytes (the in-memory engines use pages without a header):
//
//   offset  size  field             value when initialised; meaning
//   0       4     Signature         "ZDBP"
//   4       Int32 ModificationID    0; random 0..$3FFFFFFE when allocated, + 1
//                                   at every write (0 again at $7FFFFFFD);
//                                   $7FFFFFFF = freed/unreadable
//   8       Int16 PageType          0; a TZDBPageType
//   10      Int32 NextPageNo        -1; next page of a chain (internal files)
//   14      Int32 CRC32             0; CRC of the data area; 0 = not kept
//   18      2     reserved          0
//   20      Byte  CryptoAlgorithm   0; cipher the data area was written with
//   21      Byte  reserved          0
//   22      Int32 TableID           -1; owning table of a record page
//   26      Int32 reserved          -1
//   30      Int32 reserved          0
//   34      6     reserved          0
//
// All integers are little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/ZDBLittleEndian.h"

namespace zdb {

class TZDBPageManager;
class TZDBSortedPageList;

inline constexpr int32_t kPageHeaderSize = 40;
inline constexpr char kPageSignature[4] = {'Z', 'D', 'B', 'P'};
// ModificationID of a page that was freed or could not be read.
inline constexpr int32_t kFreedModificationID = 0x7FFFFFFF;
// Where a written page's ModificationID wraps to 0: every page that was
// written and read back carries at most this value, so anything above it
// is a freed or unreadable page.
inline constexpr int32_t kModificationIDWrap = 0x7FFFFFFD;
// Largest ModificationID handed to a newly allocated page.
inline constexpr int32_t kMaxNewModificationID = 0x3FFFFFFE;
// ExpectedType of GetPage that accepts any page type.
inline constexpr int16_t kAnyPageType = 255;

enum TZDBPageType : int16_t {
  ptUnknown = 0,
  ptEmpty = 1,
  ptEAM = 2,
  ptPFS = 3,
  ptFileSystemDirectory = 4,
  ptActiveSessionList = 5,
  ptTableList = 6,
  ptTableLocks = 7,
  ptTableMetaData = 8,
  ptTableMostUpdated = 9,
  ptTableRecord = 10,
  ptTableBlob = 11,
  ptTableIndex = 12,
};

// The display name of a page type ("TableRecord Page"); a type outside 0..12
// raises 30382.
std::string PageTypeName(int32_t pageType);

// Nothing when found equals expected; otherwise raises "Wrong page type..."
// with both display names and the caller's native code.
void CheckPageType(int32_t found, int32_t expected, int32_t nativeError);

// Field offsets of the page header and accessors on a raw page buffer.
struct TZDBPageHeader {
  static constexpr int kSignature = 0;
  static constexpr int kModificationID = 4;
  static constexpr int kPageType = 8;
  static constexpr int kNextPageNo = 10;
  static constexpr int kCRC32 = 14;
  static constexpr int kCryptoAlgorithm = 20;
  static constexpr int kTableID = 22;
  static constexpr int kReserved26 = 26;

  // Writes the initial header into a zero-filled buffer.
  static void Init(uint8_t* buffer);

  // The decoded fields, for callers that read a header on its own.
  char Signature[4] = {};
  int32_t ModificationID = 0;
  int16_t PageType = 0;
  int32_t NextPageNo = -1;
  uint32_t CRC32 = 0;
  uint8_t CryptoAlgorithm = 0;
  int32_t TableID = -1;

  static TZDBPageHeader Decode(const uint8_t* buffer);
};

// A page's validity stamp for one session (see ZDBPagesCacheValidity.h).
struct TZDBPageStamp {
  int32_t Value = 0;
  bool Valid = false;
};

// One page in memory. Page objects are made and destroyed by their manager;
// callers hold them through a TZDBPageRef (from GetPage or AddNewPage),
// which gives the use back exactly once, and call SetDirty after changing
// the bytes.
class TZDBPage {
 public:
  explicit TZDBPage(TZDBPageManager* manager);
  ~TZDBPage();
  TZDBPage(const TZDBPage&) = delete;
  TZDBPage& operator=(const TZDBPage&) = delete;

  TZDBPageManager* Manager() const { return manager_; }
  int32_t PageNo() const { return pageNo_; }
  // Storages number a page in AllocatePage, before it joins any list.
  void SetPageNo(int32_t pageNo) { pageNo_ = pageNo; }

  // A zero-filled block of PageSize bytes (an owned one), then InitHeader.
  void AllocateBuffer();
  // An owned block of at least PageSize bytes (the one the page owns
  // already, if any) whose contents are left as they are, for a read that
  // fills or zeroes every byte.
  void ReserveBuffer();
  void FreeBuffer();
  // Writes the initial header values (nothing for a manager without headers).
  void InitHeader();
  // Makes the page use a block it does not own (the in-memory engines hand
  // out their own page blocks); a block the page owned is freed first.
  void BorrowBuffer(uint8_t* buffer);
  bool OwnsBuffer() const { return ownsBuffer_; }

  uint8_t* GetBuffer() const { return buffer_; }
  uint8_t* GetData() const;
  int32_t GetDataSize() const;
  int32_t GetPageSize() const;
  int32_t GetHeaderSize() const;
  // Gives the buffer newSize bytes (at least PageSize): an owned block is
  // resized, a borrowed one copied into a new owned block. Raises 20038 for a
  // page without buffer and 20039 for a size below PageSize.
  void SetBufferSize(int32_t newSize);
  // Multi-user file pages only: reads the page again when another process
  // wrote it since it was read. False when that read failed (the buffer then
  // holds no page and must not be used again).
  bool RefreshIfChanged();

  // Changed by its session since it was read or last written.
  bool IsDirty() const { return dirty_; }
  void SetDirty(bool dirty) { dirty_ = dirty; }
  // Open uses: GetPage/AddNewPage minus releases.
  int32_t UseCount() const { return useCount_; }
  // The session that last took the page.
  int32_t SessionID() const { return sessionID_; }
  // Read from storage during its current use.
  bool IsRead() const { return isRead_; }
  // False for pages stored in plain even in an encrypted database.
  bool Encrypt() const { return encrypt_; }
  void SetEncrypt(bool encrypt) { encrypt_ = encrypt; }
  // Allocated by its session and not stored yet: nothing stored refers to
  // it, so the session may rewrite it in place whatever it held.
  bool IsNew() const { return isNew_; }

  // The validity stamp of a session; nullptr when none was remembered.
  const TZDBPageStamp* StampOf(int32_t sessionID) const;
  void SetStamp(int32_t sessionID, TZDBPageStamp stamp);

  // Header fields (the page must have a buffer and a header).
  // Inline: every record read checks them.
  int32_t ModificationID() const { return LoadI32(buffer_ + TZDBPageHeader::kModificationID); }
  void SetModificationID(int32_t value);
  int16_t PageType() const { return LoadI16(buffer_ + TZDBPageHeader::kPageType); }
  void SetPageType(int16_t value);
  int32_t NextPageNo() const;
  void SetNextPageNo(int32_t value);
  uint32_t CRC32() const;
  void SetCRC32(uint32_t value);
  uint8_t CryptoAlgorithm() const;
  void SetCryptoAlgorithm(uint8_t value);
  int32_t TableID() const { return LoadI32(buffer_ + TZDBPageHeader::kTableID); }
  void SetTableID(int32_t value);

 private:
  friend class TZDBSortedPageList;
  friend class TZDBPageManager;
  // Back to the state after construction, keeping an owned buffer of
  // PageSize bytes for the next use (the manager recycles page objects).
  bool Recycle();

  TZDBPageManager* manager_;
  int32_t pageNo_ = -1;
  uint8_t* buffer_ = nullptr;
  bool ownsBuffer_ = true;
  bool dirty_ = false;
  int32_t useCount_ = 0;
  // The list that holds the page: the shared cache or a session's changed
  // pages; nullptr for a page that was dropped from its list while in use
  // (it is destroyed at its last release).
  TZDBSortedPageList* list_ = nullptr;
  int32_t sessionID_ = -2;
  bool isRead_ = false;
  // The last read from storage failed: the buffer holds zeros, which the
  // shared cache must not keep once this use ends.
  bool unreadable_ = false;
  bool encrypt_ = true;
  bool isNew_ = false;
  // Per-session validity stamps, index SessionID + 2.
  std::vector<TZDBPageStamp> sessionValidity_;
  // Links of the least-recently-used order of the list that holds the page.
  TZDBPage* lruPrev_ = nullptr;
  TZDBPage* lruNext_ = nullptr;
  // The list's link count when the page was last made the most recent.
  uint32_t linkedAt_ = 0;
  // The buffer was given another size than PageSize.
  bool resized_ = false;
};

// One use of a page: the only way to hold a page of a page manager. Made by
// GetPage and AddNewPage; the use is given back exactly once, when the
// reference is reset, reassigned or destroyed. (A reference made by
// BorrowHintedPage holds a page without a use, for a short read on the
// manager's terms, and gives nothing back.) A release cannot raise out of
// a reference: a failure is reported on the standard error stream (in
// ReportFailedRelease, the one place that does).
class TZDBPageRef {
 public:
  TZDBPageRef() = default;
  TZDBPageRef(TZDBPageRef&& other) noexcept : page_(other.page_), counted_(other.counted_) {
    other.page_ = nullptr;
    other.counted_ = true;
  }
  // Inline with Reset: every page open and close passes through them, most
  // often over an empty reference.
  TZDBPageRef& operator=(TZDBPageRef&& other) noexcept {
    if (this != &other) {
      Reset();
      page_ = other.page_;
      counted_ = other.counted_;
      other.page_ = nullptr;
      other.counted_ = true;
    }
    return *this;
  }
  TZDBPageRef(const TZDBPageRef&) = delete;
  TZDBPageRef& operator=(const TZDBPageRef&) = delete;
  ~TZDBPageRef() { Reset(); }

  TZDBPage* get() const { return page_; }
  TZDBPage* operator->() const { return page_; }
  TZDBPage& operator*() const { return *page_; }
  explicit operator bool() const { return page_ != nullptr; }
  // A page held without a use (BorrowHintedPage).
  bool IsBorrowed() const { return page_ != nullptr && !counted_; }
  // Gives the use back now.
  void Reset() noexcept {
    if (page_ == nullptr) return;
    if (!counted_) {
      page_ = nullptr;
      counted_ = true;
      return;
    }
    Release();
  }

 private:
  friend class TZDBPageManager;
  // Reset of a page held with a use.
  void Release() noexcept;
  // Takes over one use the manager counted for the page; counted False:
  // a borrowed page, for which no use was counted (BorrowHintedPage).
  explicit TZDBPageRef(TZDBPage* page, bool counted = true) : page_(page), counted_(counted) {}

  TZDBPage* page_ = nullptr;
  bool counted_ = true;
};

// A view of one page, used by the B-tree and the page indexes: it holds the
// page's use while the view has a page.
class TZDBPageController {
 public:
  TZDBPageController() = default;
  TZDBPageController(const TZDBPageController&) = delete;
  TZDBPageController& operator=(const TZDBPageController&) = delete;

  TZDBPage* Page() const { return page_.get(); }
  bool IsPageBorrowed() const { return page_.IsBorrowed(); }
  int32_t GetPageNo() const { return page_->PageNo(); }
  int32_t GetPageSize() const { return page_->GetPageSize(); }
  void SetDirty(bool dirty) { page_->SetDirty(dirty); }
  uint8_t* GetData() const { return page_->GetData(); }
  int32_t GetDataSize() const { return page_->GetDataSize(); }
  void SetBufferSize(int32_t newSize) { page_->SetBufferSize(newSize); }

 protected:
  // Holds page (the page held so far is given back first).
  void Hold(TZDBPageRef page) { page_ = std::move(page); }
  // Gives the page back.
  void Drop() noexcept { page_.Reset(); }

 private:
  TZDBPageRef page_;
};

}  // namespace zdb
