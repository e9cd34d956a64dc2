// The keys of the B+-trees and how they compare.
//
// A record index key is the concatenation of its columns in index order:
//
//   per column:  1 byte    null flag (1 = NULL, 0 = value present)
//                n bytes   the field's value as it stands in the record
//                          buffer (n = the field's MemorySize), or, for a
//                          truncated column, its first MaxIndexedSize bytes
//                          followed by 2 zero pad bytes
//
// A column is truncated when the index column's MaxIndexedSize is below the
// field's MemorySize (only the character and byte types can be). The value
// bytes of a NULL column stay zero. A full key holds every column at its full
// width; comparisons of truncated columns that are equal as far as the key
// goes fetch the full keys of both records to decide. Every cut column thus
// orders by its kept bytes first, then by its whole value.
//
// A page index key is a page number (Int32, no null flag).
//
// Leaf values (the bytes after a key in a leaf entry) compare with
// CompareEntryValues: 6-byte record ids by page number (signed) and slot
// (unsigned), anything else byte by byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBTypes.h"

namespace zdb {

class TZDBIndexDef;
class TZDBFieldDefs;

struct TZDBKeyColumn {
  int32_t KeyOffset = 0;
  int32_t FullKeyOffset = 0;
  int32_t BufferOffset = 0;
  int32_t FieldNo = 0;
  int32_t KeyLength = 0;
  int32_t FullLength = 0;
  int32_t PadLength = 0;
  uint8_t DataType = 0;
  uint8_t Descending = 0;
  uint8_t CaseInsensitive = 0;
};

// -1, 0 or 1: record ids (size 6) by PageNo then Slot, others bytewise.
int32_t CompareEntryValues(const uint8_t* value1, const uint8_t* value2, int32_t size);

// What a key comparison does with a cut column whose kept bytes are equal
// while either value fills them (so that the whole values may differ).
enum class TZDBKeyCompareMode : uint8_t {
  // The keys compare equal there; later columns are not looked at.
  KeptBytes,
  // The whole values of the two records decide; without RecordID2 the
  // comparison goes on with the next column.
  FullValues,
};

// How two keys are compared: the mode, and the records behind the keys that
// a FullValues comparison reads (in SessionID).
struct TZDBKeyComparison {
  TZDBKeyCompareMode Mode = TZDBKeyCompareMode::KeptBytes;
  int32_t SessionID = -1;
  // key1's record, or nullptr when key1 was built from RecordBuffer.
  const uint8_t* RecordID1 = nullptr;
  // key2's record (a leaf entry's value), or nullptr when not known.
  const uint8_t* RecordID2 = nullptr;
};

// A comparison of the bytes the keys hold, reading no record.
inline constexpr TZDBKeyComparison kKeptBytesOnly{};

// Sign of key1 against key2, two keys of one Int32 column: NULL first, then
// by value; direction -1 turns it round (TZDBBTreeKeyRef::Int32KeyDirection).
inline int32_t CompareInt32Key(const uint8_t* key1, const uint8_t* key2, int8_t direction) {
  int32_t r;
  if ((key1[0] | key2[0]) != 0) {
    r = static_cast<int32_t>(key2[0] != 0) - static_cast<int32_t>(key1[0] != 0);
  } else {
    int32_t a;
    int32_t b;
    std::memcpy(&a, key1 + 1, sizeof a);
    std::memcpy(&b, key2 + 1, sizeof b);
    r = (a > b) - (a < b);
  }
  return direction < 0 ? -r : r;
}

// How SetPartialLengths sets up a search key's character columns.
enum class TZDBKeyMatch : uint8_t {
  WholeValues,  // every column compares whole values
  Prefix,       // a text matches every value that starts with it
  // A text matches every value whose base characters start with its own,
  // whatever the accents and case (ZDBValueOrder.h). Unlike Prefix this
  // keeps key order: the matches of a Prefix search lie among these, and
  // these lie together in the index. Each prefix must fit the kept bytes of
  // a cut column.
  BasePrefix,
};

class TZDBBTreeKeyRef {
 public:
  TZDBBTreeKeyRef() = default;
  TZDBBTreeKeyRef(const TZDBBTreeKeyRef&) = delete;
  TZDBBTreeKeyRef& operator=(const TZDBBTreeKeyRef&) = delete;
  virtual ~TZDBBTreeKeyRef() = default;

  int32_t GetColumnCount() const { return static_cast<int32_t>(Columns.size()); }
  virtual void SetColumnCount(int32_t count);

  // Sign of key1 (the key searched for) against key2 (a tree entry) over the
  // first ColumnCount columns; `how` matters only to cut columns.
  virtual int32_t CompareKeys(const uint8_t* key1, const uint8_t* key2,
                              const TZDBKeyComparison& how) = 0;
  // CompareKeys, inline for keys of one Int32 column (Int32KeyDirection).
  int32_t CompareKeysInline(const uint8_t* key1, const uint8_t* key2, const TZDBKeyComparison& how);
  // The same over full keys.
  virtual int32_t CompareFullKeys(const uint8_t* key1, const uint8_t* key2) = 0;

  // Forgets what the last operation cached (the full form of its search
  // key); the trees call it when an operation starts.
  virtual void BeginOperation() {}

  // Zero-filled blocks of KeySize / FullKeySize bytes of ZDBMemoryManager.
  uint8_t* AllocKey() const;
  uint8_t* AllocFullKey() const;
  static void FreeKey(uint8_t*& buffer) noexcept;

  int32_t KeySize = 0;
  int32_t FullKeySize = 0;
  uint16_t ValueSize = 0;
  int32_t ColumnCount = 0;
  // 1 (ascending) or -1 (descending) when every key is one Int32 column
  // (INTEGER, DATE, TIME: its null flag, then its value) that CompareKeys
  // orders as CompareInt32Key does, so that a tree may compare such keys
  // inline; 0 otherwise.
  int8_t Int32KeyDirection = 0;
  // The bytes of the one narrow text column (after its null flag) while
  // every key is that column compared whole (not a prefix), so that a tree
  // may look for the two texts' first difference inline
  // (QuickTextOrder, ZDBValueOrder.h) before CompareKeys; 0 otherwise.
  // TextKeyDirection is 1, or -1 for a descending column.
  int32_t TextKeyLength = 0;
  int8_t TextKeyDirection = 1;
  std::vector<TZDBKeyColumn> Columns;
  // The record buffer the last search key was built from.
  const uint8_t* RecordBuffer = nullptr;
};

inline int32_t TZDBBTreeKeyRef::CompareKeysInline(const uint8_t* key1, const uint8_t* key2,
                                                  const TZDBKeyComparison& how) {
  if (Int32KeyDirection != 0 && ColumnCount >= 1) {
    return CompareInt32Key(key1, key2, Int32KeyDirection);
  }
  return CompareKeys(key1, key2, how);
}

// Reads the current version of a record into buffer (bufferSize bytes);
// False when the record is not found.
using TZDBRecordReader = std::function<bool(int32_t sessionID, const uint8_t* recordID,
                                            uint8_t* buffer, int32_t bufferSize)>;

class TZDBRecordKeyRef : public TZDBBTreeKeyRef {
 public:
  TZDBRecordKeyRef() = default;
  ~TZDBRecordKeyRef() override;

  void SetColumnCount(int32_t count) override;

  // Builds the columns of indexDef over the table's field definitions
  // (20045 when there are none; 20043 for a missing field, 20295 for a BLOB
  // field). reader fetches records, into buffers of the record size of
  // fieldDefs, for the full comparison of cut columns.
  void Init(const TZDBIndexDef& indexDef, const TZDBFieldDefs* fieldDefs,
            TZDBRecordReader reader = nullptr);

  // Writes the stored key of the record in buffer; remembers buffer as
  // RecordBuffer.
  void BuildKey(const uint8_t* buffer, uint8_t* key);
  void BuildFullKey(const uint8_t* buffer, uint8_t* fullKey) const;
  // Reads the record and writes its full key; 20170 when it cannot be read.
  void BuildFullKeyFromRecord(const uint8_t* recordID, uint8_t* fullKey, int32_t sessionID);
  // Prefix, BasePrefix: each non-NULL character column compares only as
  // many characters as buffer's value has; WholeValues: whole values (buffer
  // is not read).
  void SetPartialLengths(const uint8_t* buffer, TZDBKeyMatch match);

  int32_t CompareKeys(const uint8_t* key1, const uint8_t* key2,
                      const TZDBKeyComparison& how) override;
  int32_t CompareFullKeys(const uint8_t* key1, const uint8_t* key2) override;
  void BeginOperation() override { fullKey1Source_ = FullKeySource::None; }

  // Characters to compare per column for a partial match, -1 = all.
  std::vector<int32_t> PartialLengths;

 private:
  enum class FullKeySource : uint8_t { None, Buffer, Record };

  // One column's present values: the search key's (value1) against an
  // entry's, by the value order or, for a prefix in BasePrefix mode, the
  // base-character order of prefixes.
  int32_t CompareColumn(TZDBStorageDataType type, const uint8_t* value1, const uint8_t* value2,
                        int32_t avail, bool ignoreCase, int32_t length) const;
  // CompareKeys of keys with a text or byte column.
  int32_t CompareKeysWithTexts(const uint8_t* key1, const uint8_t* key2,
                               const TZDBKeyComparison& how);
  // The full key of the search key, kept for the whole operation.
  const uint8_t* FullKeyOfSearchKey(const uint8_t* recordID1, int32_t sessionID);
  void ReleaseBuffers() noexcept;

  TZDBRecordReader reader_;
  int32_t recordSize_ = 0;
  uint8_t* recordBuffer_ = nullptr;  // records read for full keys
  uint8_t* fullKey1_ = nullptr;
  uint8_t* fullKey2_ = nullptr;
  FullKeySource fullKey1Source_ = FullKeySource::None;
  uint8_t fullKey1RecordID_[6] = {};
  // Partial columns compare in the base-character order of prefixes.
  bool basePrefix_ = false;
  // No column is a text or byte string: none is cut or compared in part,
  // and a comparison never reads a record.
  bool numbersOnly_ = false;
  // The key is one narrow text column (CompareKeysWithTexts decides most
  // comparisons at the texts' first difference).
  bool oneText_ = false;
  // The leading columns whose equal bytes are equal values in every mode
  // (none of them cut, each of a type with an order): a comparison starts
  // at the first of them where the two keys' bytes differ.
  int32_t bytewiseColumns_ = 0;
  // The column each byte of a key belongs to.
  std::vector<uint16_t> columnAtByte_;
};

// The key of a page index: one ascending signed Int32 page number.
class TZDBPageKeyRef : public TZDBBTreeKeyRef {
 public:
  TZDBPageKeyRef();

  int32_t CompareKeys(const uint8_t* key1, const uint8_t* key2,
                      const TZDBKeyComparison& how) override;
  int32_t CompareFullKeys(const uint8_t* key1, const uint8_t* key2) override {
    return CompareKeys(key1, key2, kKeptBytesOnly);
  }
};

}  // namespace zdb
