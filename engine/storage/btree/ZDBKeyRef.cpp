/*
 * Turns table records into flat byte keys for a B+-tree and orders such keys against each other.
 * Init lays out the columns and works out which shortcuts apply; BuildKey then writes keys in that
 * layout, and SetPartialLengths may narrow a search to prefixes. CompareKeys runs a plain loop
 * when no column is a text, and otherwise reads whole records only where a cut text leaves the
 * order open and the caller asks for it. Those reads go through buffers the object owns and
 * reuses, so they must not overlap on one object, and BeginOperation has to separate operations.
 * Page-number keys need none of this and compare as plain integers.
 */
#include "engine/storage/btree/ZDBKeyRef.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBTypes.h"
#include "engine/foundation/ZDBValueOrder.h"
#include "engine/storage/table/ZDBMetaData.h"

namespace zdb {

namespace {

// Four bytes of page number, then two of slot.
constexpr int32_t kRecordIDSize = 6;

// memcmp may return any positive or negative number, while callers rely on exactly -1, 0 or 1.
inline int32_t Sign(int v) {
  return (v > 0) - (v < 0);
}

// Texts and byte strings: the columns that may be cut or compared in part.
inline bool ComparesAsText(TZDBStorageDataType type) {
  return IsStringStorageType(type) || type == stBytes;
}

// True when a cut column's value may go on beyond the key: the text fills
// every byte kept (no terminator before the pad bytes).
bool FillsTruncatedWidth(uint8_t type, const uint8_t* value, int32_t kept) {
  // The length counts characters, so a wide text of 20 kept bytes is full at 10 characters.
  const auto t = static_cast<TZDBStorageDataType>(type);
  return StoredTextLength(t, value, kept) == (IsWideStorageType(t) ? kept / 2 : kept);
}

// The types CompareStoredValues orders (the others raise there).
bool HasStoredOrder(TZDBStorageDataType type) {
  return IsStringStorageType(type) || IsNumericStorageType(type) || IsDateTimeStorageType(type) ||
         type == stLogical || type == stBytes;
}

// Offset of the first byte where a and b differ within size bytes, or size:
// one pass, eight bytes at a time (the lowest set bit of a little-endian
// word's difference lies in its first differing byte).
size_t FirstDifference(const uint8_t* a, const uint8_t* b, size_t size) {
  size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    // XOR leaves zero bytes where the words agree. If the third byte is the first to differ, the
    // lowest set bit lies between 16 and 23, and dividing by 8 gives offset 2.
    const uint64_t difference = LoadU64(a + at) ^ LoadU64(b + at);
    if (difference != 0) return at + static_cast<size_t>(std::countr_zero(difference) / 8);
  }
  while (at < size && a[at] == b[at]) ++at;
  return at;
}

}  // namespace

int32_t CompareEntryValues(const uint8_t* value1, const uint8_t* value2, int32_t size) {
  // The size alone selects this order, so every 6-byte value is read as a record id. Plain memcmp
  // would be wrong here: page 256 is stored as 00 01 00 00 and would sort before page 1, stored as
  // 01 00 00 00.
  if (size == kRecordIDSize) {
    const int32_t p1 = LoadI32(value1);
    const int32_t p2 = LoadI32(value2);
    if (p1 != p2) return p1 < p2 ? -1 : 1;
    const uint16_t s1 = LoadU16(value1 + 4);
    const uint16_t s2 = LoadU16(value2 + 4);
    return (s1 > s2) - (s1 < s2);
  }
  return Sign(std::memcmp(value1, value2, static_cast<size_t>(size)));
}

// ---- TZDBBTreeKeyRef ----

void TZDBBTreeKeyRef::SetColumnCount(int32_t count) {
  Columns.resize(static_cast<size_t>(count));
}

// The caller owns the block and gives it back through FreeKey. KeySize must already be set, and a
// later Init with another layout makes the block the wrong size.
uint8_t* TZDBBTreeKeyRef::AllocKey() const {
  return static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(KeySize));
}

uint8_t* TZDBBTreeKeyRef::AllocFullKey() const {
  return static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(FullKeySize));
}

void TZDBBTreeKeyRef::FreeKey(uint8_t*& buffer) noexcept {
  ZDBMemoryManager->ReleaseMem(buffer);
}

// ---- TZDBRecordKeyRef ----

TZDBRecordKeyRef::~TZDBRecordKeyRef() {
  ReleaseBuffers();
}

// The full keys and the record buffer are allocated on first use, guarded by tests for nullptr, so
// these pointers have to be null after the release.
void TZDBRecordKeyRef::ReleaseBuffers() noexcept {
  ZDBMemoryManager->ReleaseMem(recordBuffer_);
  ZDBMemoryManager->ReleaseMem(fullKey1_);
  ZDBMemoryManager->ReleaseMem(fullKey2_);
  fullKey1Source_ = FullKeySource::None;
}

// Resizing also drops any prefix lengths: -1 makes each column compare whole until
// SetPartialLengths is called.
void TZDBRecordKeyRef::SetColumnCount(int32_t count) {
  TZDBBTreeKeyRef::SetColumnCount(count);
  PartialLengths.assign(static_cast<size_t>(count), -1);
}

void TZDBRecordKeyRef::Init(const TZDBIndexDef& indexDef, const TZDBFieldDefs* fieldDefs,
                            TZDBRecordReader reader) {
  // The old buffers were sized for the previous columns and record, so they go before the sizes
  // change.
  ReleaseBuffers();
  RecordBuffer = nullptr;
  const int32_t count = indexDef.GetColumnCount();
  SetColumnCount(count);
  ColumnCount = count;
  KeySize = 0;
  FullKeySize = 0;
  if (fieldDefs == nullptr) throw EZDBException(ecKeyRefNoFieldDefs, "Pointer is nil");

  for (int32_t i = 0; i < count; ++i) {
    const TZDBIndexColumn& indexColumn = indexDef.GetColumn(i);
    const int32_t fieldNo = fieldDefs->IndexOfName(indexColumn.FieldName);
    if (fieldNo < 0) {
      throw EZDBException::CreateFmt(ecKeyRefFieldNotFound, "Cannot find index field '%s'",
                                     indexColumn.FieldName);
    }
    const TZDBFieldDef& field = *fieldDefs->GetFieldDef(fieldNo);
    if (IsBlobStorageType(field.BaseType)) {
      throw EZDBException::CreateFmt(
          ecKeyRefBlobField,
          "Cannot index BLOB field '%s'. Direct indexing of BLOB fields is not supported yet, "
          "please use CAST(blob_field, string) function to convert BLOB field to a string "
          "expression before indexing.",
          field.Name);
    }
    TZDBKeyColumn& column = Columns[i];
    // Offsets are running sums of the lengths before. For a 4-byte integer followed by a 41-byte
    // text cut to 20, the integer takes key bytes 0 to 4 and the text starts at 5 with KeyLength
    // 23 and FullLength 42, giving KeySize 28 and FullKeySize 47.
    column.KeyOffset = KeySize;
    column.FullKeyOffset = FullKeySize;
    column.BufferOffset = field.MemoryOffset;
    column.FieldNo = fieldNo;
    column.DataType = field.BaseType;
    column.Descending = indexColumn.Descending != 0 ? 1 : 0;
    column.CaseInsensitive = indexColumn.CaseInsensitive != 0 ? 1 : 0;
    // Only texts and byte strings can be cut: a fixed-size value is never
    // longer than the default width, and a cut number would not compare.
    const bool cuttable = IsStringStorageType(field.BaseType) || field.BaseType == stBytes ||
                          field.BaseType == stVarBytes;
    // A negative MaxIndexedSize means no limit, and a limit equal to the field's size cuts
    // nothing, so neither gets pad bytes.
    if (cuttable && indexColumn.MaxIndexedSize >= 0 &&
        indexColumn.MaxIndexedSize < field.MemorySize) {
      // The kept bytes plus one null flag and two pad bytes.
      column.KeyLength = indexColumn.MaxIndexedSize + 3;
      column.PadLength = 2;
    } else {
      column.KeyLength = field.MemorySize + 1;
      column.PadLength = 0;
    }
    column.FullLength = field.MemorySize + 1;
    KeySize += column.KeyLength;
    FullKeySize += column.FullLength;
  }
  numbersOnly_ = std::none_of(Columns.begin(), Columns.end(), [](const TZDBKeyColumn& column) {
    return ComparesAsText(static_cast<TZDBStorageDataType>(column.DataType));
  });
  // Counting stops at the first cut column, since equal kept bytes do not prove equal values, and
  // at the first type without an order, whose comparison must still raise instead of being
  // skipped. An integer, a cut text and another integer give 1.
  bytewiseColumns_ = 0;
  while (bytewiseColumns_ < count && Columns[bytewiseColumns_].PadLength == 0 &&
         HasStoredOrder(static_cast<TZDBStorageDataType>(Columns[bytewiseColumns_].DataType))) {
    ++bytewiseColumns_;
  }
  columnAtByte_.assign(static_cast<size_t>(KeySize), 0);
  for (int32_t i = 1; i < count; ++i) {
    // Each column overwrites the map from its own offset to the end, so later columns win. With
    // key lengths 5 and 23, bytes 0 to 4 map to column 0 and bytes 5 to 27 to column 1.
    std::fill(columnAtByte_.begin() + Columns[i].KeyOffset, columnAtByte_.end(),
              static_cast<uint16_t>(i));
  }
  Int32KeyDirection = 0;
  oneText_ = count == 1 && static_cast<TZDBStorageDataType>(Columns[0].DataType) == stString;
  // The pad bytes of a cut column count too: a text cut to 20 bytes has KeyLength 23 and gives 22
  // here.
  TextKeyLength = oneText_ ? Columns[0].KeyLength - 1 : 0;
  TextKeyDirection = oneText_ && Columns[0].Descending != 0 ? -1 : 1;
  if (count == 1) {
    const TZDBKeyColumn& column = Columns[0];
    const auto type = static_cast<TZDBStorageDataType>(column.DataType);
    // Length 5 is the null flag and a 4-byte value, the exact layout CompareInt32Key reads.
    if ((type == stInteger || type == stDate || type == stTime) && column.KeyLength == 5) {
      Int32KeyDirection = column.Descending != 0 ? -1 : 1;
    }
  }
  reader_ = std::move(reader);
  recordSize_ = fieldDefs->GetRecordSize();
}

void TZDBRecordKeyRef::BuildKey(const uint8_t* buffer, uint8_t* key) {
  // Only the pointer is kept. The buffer must stay alive and unchanged while comparisons may still
  // build the full search key from it.
  RecordBuffer = buffer;
  // A cached full key may come from the previous buffer, even when the address is the same.
  fullKey1Source_ = FullKeySource::None;
  // Every byte is written, so that a key depends only on its record even in
  // a reused buffer: NULL values and pad bytes are zero.
  for (const TZDBKeyColumn& column : Columns) {
    uint8_t* dest = key + column.KeyOffset;
    // A set bit at the field's number marks the value as NULL.
    if (GetBufferBit(column.FieldNo, buffer)) {
      dest[0] = 1;
      std::memset(dest + 1, 0, static_cast<size_t>(column.KeyLength - 1));
      continue;
    }
    dest[0] = 0;
    // For a text cut to 20 bytes this is 23 - 2 - 1 = 20; for an uncut 4-byte integer it is 5 - 0
    // - 1 = 4.
    const int32_t kept = column.KeyLength - column.PadLength - 1;
    std::memcpy(dest + 1, buffer + column.BufferOffset, static_cast<size_t>(kept));
    if (column.PadLength > 0)
      std::memset(dest + 1 + kept, 0, static_cast<size_t>(column.PadLength));
  }
}

// Unlike BuildKey this leaves RecordBuffer and the cached search key alone, so it can run in the
// middle of a comparison.
void TZDBRecordKeyRef::BuildFullKey(const uint8_t* buffer, uint8_t* fullKey) const {
  for (const TZDBKeyColumn& column : Columns) {
    uint8_t* dest = fullKey + column.FullKeyOffset;
    if (GetBufferBit(column.FieldNo, buffer)) {
      dest[0] = 1;
      std::memset(dest + 1, 0, static_cast<size_t>(column.FullLength - 1));
      continue;
    }
    dest[0] = 0;
    std::memcpy(dest + 1, buffer + column.BufferOffset, static_cast<size_t>(column.FullLength - 1));
  }
}

void TZDBRecordKeyRef::BuildFullKeyFromRecord(const uint8_t* recordID, uint8_t* fullKey,
                                              int32_t sessionID) {
  // One record buffer serves both sides of a comparison. That works because each record is copied
  // out into its own full key before the next one is read.
  if (recordBuffer_ == nullptr && recordSize_ > 0) {
    recordBuffer_ = static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(recordSize_));
  }
  // A missing reader, a record size of zero and a failed read all end in the same exception,
  // before fullKey is written.
  if (!reader_ || recordBuffer_ == nullptr ||
      !reader_(sessionID, recordID, recordBuffer_, recordSize_)) {
    throw EZDBException(ecKeyRefNoRecord, "Cannot retrieve record for index");
  }
  BuildFullKey(recordBuffer_, fullKey);
}

void TZDBRecordKeyRef::SetPartialLengths(const uint8_t* buffer, TZDBKeyMatch match) {
  basePrefix_ = match == TZDBKeyMatch::BasePrefix;
  for (size_t i = 0; i < Columns.size(); ++i) {
    const TZDBKeyColumn& column = Columns[i];
    const auto type = static_cast<TZDBStorageDataType>(column.DataType);
    // The mode is tested first so that buffer is never touched for WholeValues. NULLs and columns
    // that are not character strings, byte strings included, have no prefix and compare whole.
    if (match == TZDBKeyMatch::WholeValues || GetBufferBit(column.FieldNo, buffer) ||
        !IsStringStorageType(type)) {
      PartialLengths[i] = kWholeText;
      continue;
    }
    PartialLengths[i] = StoredTextLength(type, buffer + column.BufferOffset, column.FullLength - 1);
  }
  // The inline text shortcut compares whole texts, so a prefix search must switch it off; a later
  // call with WholeValues switches it on again.
  TextKeyLength = oneText_ && !basePrefix_ && PartialLengths[0] < 0 ? Columns[0].KeyLength - 1 : 0;
  fullKey1Source_ = FullKeySource::None;
}

// Returns a buffer this object owns, which the next call for another record overwrites. The
// session is not part of what identifies the cached key, so a change of session needs
// BeginOperation first.
const uint8_t* TZDBRecordKeyRef::FullKeyOfSearchKey(const uint8_t* recordID1, int32_t sessionID) {
  if (fullKey1_ == nullptr) fullKey1_ = AllocFullKey();
  if (recordID1 != nullptr) {
    if (fullKey1Source_ != FullKeySource::Record ||
        std::memcmp(fullKey1RecordID_, recordID1, kRecordIDSize) != 0) {
      // Marked empty before the read, so that an exception leaves no key that counts as cached.
      fullKey1Source_ = FullKeySource::None;
      BuildFullKeyFromRecord(recordID1, fullKey1_, sessionID);
      std::memcpy(fullKey1RecordID_, recordID1, kRecordIDSize);
      fullKey1Source_ = FullKeySource::Record;
    }
    return fullKey1_;
  }
  // With neither a record id nor a buffer there is no whole value to fetch; the caller then treats
  // the cut column as equal and goes on.
  if (RecordBuffer == nullptr) return nullptr;
  if (fullKey1Source_ != FullKeySource::Buffer) {
    BuildFullKey(RecordBuffer, fullKey1_);
    fullKey1Source_ = FullKeySource::Buffer;
  }
  return fullKey1_;
}

int32_t TZDBRecordKeyRef::CompareColumn(TZDBStorageDataType type, const uint8_t* value1,
                                        const uint8_t* value2, int32_t avail, bool ignoreCase,
                                        int32_t length) const {
  // A NULL or non-text column has a negative length and keeps the ordinary order even in a
  // BasePrefix search. ignoreCase plays no part in the base-character order.
  if (basePrefix_ && length >= 0 && IsStringStorageType(type)) {
    return CompareStoredTextBasePrefix(type, value1, value2, avail, length);
  }
  return CompareStoredValues(type, value1, value2, avail, ignoreCase, length);
}

int32_t TZDBRecordKeyRef::CompareKeys(const uint8_t* key1, const uint8_t* key2,
                                      const TZDBKeyComparison& how) {
  // Keys with a text or byte column need the longer way; the loop below ignores how, because it
  // never needs a record.
  if (!numbersOnly_) return CompareKeysWithTexts(key1, key2, how);
  // The short way of every search over numbers and dates: each column whole.
  const int32_t count = std::min<int32_t>(ColumnCount, GetColumnCount());
  const TZDBKeyColumn* column = Columns.data();
  for (int32_t i = 0; i < count; ++i, ++column) {
    const uint8_t* c1 = key1 + column->KeyOffset;
    const uint8_t* c2 = key2 + column->KeyOffset;
    const int32_t r = (c1[0] | c2[0]) != 0
                          ? CompareNulls(c1[0] != 0, c2[0] != 0)
                          : CompareStoredValues(static_cast<TZDBStorageDataType>(column->DataType),
                                                c1 + 1, c2 + 1, kUnbounded, false, kWholeText);
    // The sign is turned after the NULL test as well, so a descending column also reverses where
    // NULLs stand.
    if (r != 0) return column->Descending != 0 ? -r : r;
  }
  return 0;
}

int32_t TZDBRecordKeyRef::CompareKeysWithTexts(const uint8_t* key1, const uint8_t* key2,
                                               const TZDBKeyComparison& how) {
  const int32_t count = std::min<int32_t>(ColumnCount, GetColumnCount());
  // A key of one narrow text compared whole: most comparisons are decided
  // where the two texts first differ, before the general way below.
  if (count == 1 && oneText_ && !basePrefix_ && PartialLengths[0] < 0) {
    const TZDBKeyColumn& column = Columns[0];
    const uint8_t* c1 = key1 + column.KeyOffset;
    const uint8_t* c2 = key2 + column.KeyOffset;
    if ((c1[0] | c2[0]) == 0) {
      const int32_t r = QuickTextOrder(c1 + 1, c2 + 1, static_cast<size_t>(column.KeyLength - 1));
      // Only -1 and 1 settle the order. Any other result falls through to the general way, which
      // also handles cut texts that are equal so far.
      if (r == -1 || r == 1) return column.Descending != 0 ? -r : r;
    }
  }
  // Columns whose bytes are the same in both keys compare equal: the leading
  // ones of a key (a bookset, a book, a list type) mostly are.
  int32_t first = 0;
  if (const int32_t skippable = std::min(count, bytewiseColumns_); skippable > 0) {
    // The range ends where the first column that cannot be skipped begins, or at the end of the
    // key when there is none.
    const int32_t end = skippable < GetColumnCount() ? Columns[skippable].KeyOffset : KeySize;
    const auto at = static_cast<int32_t>(FirstDifference(key1, key2, static_cast<size_t>(end)));
    if (at == end) {
      first = skippable;
      if (first == count) return 0;
    } else {
      // Columns before the differing byte are equal. With two 5-byte columns, a difference at byte
      // 7 starts the loop at column 1. Differing bytes need not mean differing values, as with
      // texts that ignore case, so the loop still compares that column and may move on.
      first = columnAtByte_[static_cast<size_t>(at)];
    }
  }
  const uint8_t* full1 = nullptr;
  // Key 2 is usually another entry on each call, so its full key is not cached between calls, but
  // one call with several cut columns reads the record only once.
  bool full2Built = false;
  for (int32_t i = first; i < count; ++i) {
    const TZDBKeyColumn& column = Columns[i];
    const uint8_t* c1 = key1 + column.KeyOffset;
    const uint8_t* c2 = key2 + column.KeyOffset;
    const auto type = static_cast<TZDBStorageDataType>(column.DataType);
    int32_t r;
    if (c1[0] != 0 || c2[0] != 0) {
      r = CompareNulls(c1[0] != 0, c2[0] != 0);
    } else if (!ComparesAsText(type)) {
      // Numbers, dates and the like: whole, never cut, no partial length.
      r = CompareStoredValues(type, c1 + 1, c2 + 1, kUnbounded, false, kWholeText);
    } else {
      const int32_t valueLength = column.KeyLength - column.PadLength;
      const int32_t partial = PartialLengths[i];
      // A prefix is limited to one more than the kept bytes: 30 characters over 20 kept bytes
      // become 21. Uncut columns are unaffected, as their valueLength exceeds the field's size.
      const int32_t length = partial < 0 ? kWholeText : std::min(partial, valueLength);
      r = CompareColumn(type, c1 + 1, c2 + 1, column.KeyLength - 1, column.CaseInsensitive != 0,
                        length);
      if (r == 0 && column.PadLength > 0) {
        // Equal as far as the key goes: the values may still differ beyond
        // the kept bytes when either of them fills them all.
        // A prefix match looks only at its first characters: known when
        // they lie within the kept bytes.
        const int32_t kept = column.KeyLength - 3;
        // For a wide text with 20 kept bytes, a prefix of 10 characters is settled by the key,
        // while one of 11 is not. For whole values, if neither text fills the kept bytes, both end
        // inside them and their equality is final.
        const bool unknown = partial >= 0 ? partial > (IsWideStorageType(type) ? kept / 2 : kept)
                                          : FillsTruncatedWidth(column.DataType, c1 + 1, kept) ||
                                                FillsTruncatedWidth(column.DataType, c2 + 1, kept);
        if (unknown) {
          // Later columns order entries only within equal whole values, so letting them decide
          // here could contradict the order of the tree.
          if (how.Mode == TZDBKeyCompareMode::KeptBytes) return 0;
          if (how.RecordID2 != nullptr) {
            if (full1 == nullptr) full1 = FullKeyOfSearchKey(how.RecordID1, how.SessionID);
            if (full1 != nullptr) {
              if (!full2Built) {
                if (fullKey2_ == nullptr) fullKey2_ = AllocFullKey();
                BuildFullKeyFromRecord(how.RecordID2, fullKey2_, how.SessionID);
                full2Built = true;
              }
              // The whole values decide this column; the next ones compare
              // as usual, kept bytes first, so that every column orders by
              // its kept bytes, then by its whole value, whichever values
              // happen to fill their kept bytes.
              r = CompareColumn(type, full1 + column.FullKeyOffset + 1,
                                fullKey2_ + column.FullKeyOffset + 1, column.FullLength - 1,
                                column.CaseInsensitive != 0, partial);
            }
          }
        }
      }
    }
    if (r != 0) return column.Descending != 0 ? -r : r;
  }
  return 0;
}

// Takes keys from BuildFullKey, not BuildKey, since the offsets differ. Whole values are present,
// so no record is read and the partial lengths apply without a limit.
int32_t TZDBRecordKeyRef::CompareFullKeys(const uint8_t* key1, const uint8_t* key2) {
  const int32_t count = std::min<int32_t>(ColumnCount, GetColumnCount());
  for (int32_t i = 0; i < count; ++i) {
    const TZDBKeyColumn& column = Columns[i];
    const uint8_t* c1 = key1 + column.FullKeyOffset;
    const uint8_t* c2 = key2 + column.FullKeyOffset;
    const auto type = static_cast<TZDBStorageDataType>(column.DataType);
    int32_t r;
    if (c1[0] != 0 || c2[0] != 0) {
      r = CompareNulls(c1[0] != 0, c2[0] != 0);
    } else if (!ComparesAsText(type)) {
      r = CompareStoredValues(type, c1 + 1, c2 + 1, kUnbounded, false, kWholeText);
    } else {
      r = CompareColumn(type, c1 + 1, c2 + 1, column.FullLength - 1, column.CaseInsensitive != 0,
                        PartialLengths[i]);
    }
    if (r != 0) return column.Descending != 0 ? -r : r;
  }
  return 0;
}

// ---- TZDBPageKeyRef ----

TZDBPageKeyRef::TZDBPageKeyRef() {
  SetColumnCount(1);
  ColumnCount = 1;
  TZDBKeyColumn& column = Columns[0];
  column.KeyLength = 4;
  column.FullLength = 4;
  column.DataType = stInteger;
  // There is no null flag, so the value starts at byte 0. Int32KeyDirection stays 0 for that
  // reason: CompareInt32Key would take the first byte of the page number for a flag.
  KeySize = 4;
  FullKeySize = 4;
  ValueSize = 2;
}

int32_t TZDBPageKeyRef::CompareKeys(const uint8_t* key1, const uint8_t* key2,
                                    const TZDBKeyComparison&) {
  const int32_t a = LoadI32(key1);
  const int32_t b = LoadI32(key2);
  // Comparing instead of subtracting avoids overflow for page numbers far apart, such as
  // -2147483648 and 1.
  return (a > b) - (a < b);
}

}  // namespace zdb
