/*
 * Lays out index keys from record buffers and orders them for the index tree. Init fixes where
 * each indexed column sits in the short key, which may hold only the start of a long text, and in
 * the full key, which holds whole values. BuildKey fills a short key and remembers its record
 * buffer. CompareKeys works on short keys and, when kept bytes cannot decide, builds full keys
 * from that buffer or from records fetched through the reader. Full keys and the record read are
 * held in buffers owned by the object, so comparing changes its state. Page keys are a plain
 * integer and need none of this.
 */
#include "engine/storage/ZDBKeyRef.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBTypes.h"
#include "engine/storage/ZDBMetaData.h"
#include "platform/rtl/Collation.h"

namespace zdb {

namespace {

// Four bytes of a signed number followed by two of an unsigned one, as CompareEntryValues reads
// them.
constexpr int32_t kRecordIDSize = 6;

// Reduces a result to -1, 0 or 1, so that negating it for a descending column cannot overflow.
inline int32_t Sign(int v) {
  return (v > 0) - (v < 0);
}

// Values follow one-byte NULL flags in a key and may be unaligned, hence the copies. Comparing
// instead of subtracting keeps extreme values from overflowing.
template <class T>
inline int32_t CompareLoaded(const uint8_t* p1, const uint8_t* p2) {
  T a;
  T b;
  std::memcpy(&a, p1, sizeof(T));
  std::memcpy(&b, p2, sizeof(T));
  return (a > b) - (a < b);
}

// Floating values in a total order, as a tree needs it: NaN (which a
// damaged record may hold) equals NaN and sorts after every number.
template <class T>
inline int32_t CompareFloating(T a, T b) {
  if (a < b) return -1;
  if (a > b) return 1;
  // Also makes -0.0 equal to 0.0. Past this line at least one of the two is NaN.
  if (a == b) return 0;
  const bool nanA = a != a;
  const bool nanB = b != b;
  return static_cast<int32_t>(nanA) - static_cast<int32_t>(nanB);
}

template <class T>
inline int32_t CompareLoadedFloating(const uint8_t* p1, const uint8_t* p2) {
  T a;
  T b;
  std::memcpy(&a, p1, sizeof(T));
  std::memcpy(&b, p2, sizeof(T));
  return CompareFloating(a, b);
}

// Code units of a wide text stored in at most avail bytes (up to its zero
// unit); the bytes need not be aligned.
inline int32_t WideLength(const uint8_t* p, int32_t avail) {
  // An odd last byte is ignored: 7 bytes hold at most 3 units.
  const int32_t units = avail / 2;
  for (int32_t i = 0; i < units; ++i) {
    if (p[2 * i] == 0 && p[2 * i + 1] == 0) return i;
  }
  return units;
}

// Copies a stored wide text into aligned code units, on the stack when short.
class WideText {
 public:
  WideText(const uint8_t* p, int32_t units) : size_(units) {
    // Up to 128 units stay in the object; only longer texts cost a heap allocation, which matters
    // because this runs for each wide text comparison that is not settled by equal bytes.
    char16_t* dest = units <= kInline ? inline_ : (heap_.resize(units), heap_.data());
    for (int32_t i = 0; i < units; ++i) {
      // Builds each unit from its low and high byte, so neither alignment nor the host's byte
      // order matters.
      dest[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    }
    data_ = dest;
  }
  // The view points into this object and is valid only while it lives.
  std::u16string_view View() const { return {data_, static_cast<size_t>(size_)}; }

 private:
  static constexpr int32_t kInline = 128;
  char16_t inline_[kInline];
  std::vector<char16_t> heap_;
  const char16_t* data_ = nullptr;
  int32_t size_;
};

// Orders two present values of one column's type; avail is the bytes each
// value may occupy (a stored text ends at its terminator or there), length
// the characters to compare (-1 = whole texts). Same-type rules of the
// engine's value comparison, without any conversion.
int32_t CompareColumnValues(uint8_t type, const uint8_t* p1, const uint8_t* p2, int32_t avail,
                            bool ignoreCase, int32_t length) {
  const uint32_t flags = ignoreCase ? uint32_t{rtl::kCompareIgnoreCase} : 0u;
  switch (type) {
    case stFixedChar:
    case stString:
    case stBytes: {
      const auto* c1 = reinterpret_cast<const char*>(p1);
      const auto* c2 = reinterpret_cast<const char*>(p2);
      // The bound matters: a text that fills its whole field has no terminator. Byte strings take
      // the same path, so for them too nothing after the first zero byte is compared.
      std::string_view s1(c1, strnlen(c1, static_cast<size_t>(avail)));
      std::string_view s2(c2, strnlen(c2, static_cast<size_t>(avail)));
      // Identical bytes are equal under the collation as well, so the costlier call is skipped.
      if (length < 0 && s1 == s2) return 0;
      return Sign(rtl::CompareStringAnsi(s1, s2, flags, length, length));
    }
    case stFixedWideChar:
    case stWideString: {
      const int32_t n1 = WideLength(p1, avail);
      const int32_t n2 = WideLength(p2, avail);
      // Equal bytes need neither the aligned copies nor the collation call.
      if (n1 == n2 && std::memcmp(p1, p2, static_cast<size_t>(2 * n1)) == 0) return 0;
      WideText w1(p1, n1);
      WideText w2(p2, n2);
      return Sign(rtl::CompareStringWide(w1.View(), w2.View(), flags, length, length));
    }
    case stShortInt:
      return CompareLoaded<int8_t>(p1, p2);
    case stSmallInt:
      return CompareLoaded<int16_t>(p1, p2);
    case stInteger:
    case stDate:
    case stTime:
      return CompareLoaded<int32_t>(p1, p2);
    case stLargeInt:
      return CompareLoaded<int64_t>(p1, p2);
    case stByte:
      return CompareLoaded<uint8_t>(p1, p2);
    case stWord:
      return CompareLoaded<uint16_t>(p1, p2);
    case stCardinal:
      return CompareLoaded<uint32_t>(p1, p2);
    case stSingle:
      return CompareLoadedFloating<float>(p1, p2);
    case stFloat:
    case stCurrency:
      return CompareLoadedFloating<double>(p1, p2);
    case stExtended:
      return CompareFloating(ReadExtended(p1), ReadExtended(p2));
    case stDateTime: {
      // The first four bytes decide; the second four only break a tie.
      const int32_t r = CompareLoaded<int32_t>(p1, p2);
      return r != 0 ? r : CompareLoaded<int32_t>(p1 + 4, p2 + 4);
    }
    case stLogical: {
      // Any nonzero value is true, so stored 1 and 0xFFFF compare equal; False sorts before True.
      const bool a = LoadU16(p1) != 0;
      const bool b = LoadU16(p2) != 0;
      return static_cast<int32_t>(a) - static_cast<int32_t>(b);
    }
    default:
      // A type without a case above has no defined order, so it raises rather than being given an
      // arbitrary one.
      throw EZDBException::CreateFmt(30047, "Unknown DataType: '%s'",
                                     StorageTypeName(static_cast<TZDBStorageDataType>(type)));
  }
}

// True when a truncated column's value may go on beyond the key: the text
// fills every byte kept (no terminator before the pad bytes).
bool FillsTruncatedWidth(uint8_t type, const uint8_t* value, int32_t kept) {
  // The width counts in units here: with 20 kept bytes, a wide text fills them when its first 10
  // units hold no zero unit.
  if (IsWideStorageType(static_cast<TZDBStorageDataType>(type))) {
    return WideLength(value, kept) == kept / 2;
  }
  return std::memchr(value, 0, static_cast<size_t>(kept)) == nullptr;
}

}  // namespace

// A six-byte value is compared as a record ID, number by number, since a byte comparison of
// little-endian numbers would put 256 (00 01 00 00) before 1 (01 00 00 00). Any other size is
// ordered by its raw bytes.
int32_t CompareEntryValues(const uint8_t* value1, const uint8_t* value2, int32_t size) {
  if (size == kRecordIDSize) {
    const int32_t r = CompareLoaded<int32_t>(value1, value2);
    if (r != 0) return r;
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

uint8_t* TZDBBTreeKeyRef::AllocKey() const {
  return static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(KeySize));
}

// Sized for whole values, so it fits BuildFullKey; a buffer from AllocKey may be too small for
// that.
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

// The cached full key goes with its buffer, so its source must be reset too; otherwise
// FullKeyOfSearchKey would take a new, unfilled buffer for a finished key.
void TZDBRecordKeyRef::ReleaseBuffers() noexcept {
  ZDBMemoryManager->ReleaseMem(recordBuffer_);
  ZDBMemoryManager->ReleaseMem(fullKey1_);
  ZDBMemoryManager->ReleaseMem(fullKey2_);
  fullKey1Source_ = FullKeySource::None;
}

void TZDBRecordKeyRef::SetColumnCount(int32_t count) {
  TZDBBTreeKeyRef::SetColumnCount(count);
  // -1 means that the whole value is compared. The list must stay as long as Columns, because the
  // comparisons index both with the same number.
  PartialLengths.assign(static_cast<size_t>(count), -1);
}

// Computes the layout that the other methods rely on, so it must succeed before any key is built.
// For an integer of 4 bytes followed by a text of 51 bytes cut to 20, the columns take 5 and 23
// bytes of the short key (KeySize 28), and 5 and 52 bytes of the full key (FullKeySize 57).
void TZDBRecordKeyRef::Init(const TZDBIndexDef& indexDef, const TZDBFieldDefs* fieldDefs,
                            TZDBRecordReader reader, int32_t recordSize) {
  // The old buffers were sized for the previous layout and record size.
  ReleaseBuffers();
  RecordBuffer = nullptr;
  const int32_t count = indexDef.GetColumnCount();
  SetColumnCount(count);
  ColumnCount = count;
  KeySize = 0;
  FullKeySize = 0;
  if (fieldDefs == nullptr) throw EZDBException(20045, "Pointer is nil");

  for (int32_t i = 0; i < count; ++i) {
    const TZDBIndexColumn& indexColumn = indexDef.GetColumn(i);
    const int32_t fieldNo = fieldDefs->IndexOfName(indexColumn.FieldName);
    if (fieldNo < 0) {
      throw EZDBException::CreateFmt(20043, "Cannot find index field '%s'", indexColumn.FieldName);
    }
    const TZDBFieldDef& field = *fieldDefs->GetFieldDef(fieldNo);
    if (IsBlobStorageType(field.BaseType)) {
      throw EZDBException::CreateFmt(
          20295,
          "Cannot index BLOB field '%s'. Direct indexing of BLOB fields is not supported yet, "
          "please use CAST(blob_field, string) function to convert BLOB field to a string "
          "expression before indexing.",
          field.Name);
    }
    TZDBKeyColumn& column = Columns[i];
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
    // A negative MaxIndexedSize means no cut, and a limit that the field does not exceed leaves it
    // whole.
    if (cuttable && indexColumn.MaxIndexedSize >= 0 &&
        indexColumn.MaxIndexedSize < field.MemorySize) {
      // One flag byte, the kept bytes and two pad bytes. The zero pad ends a text that fills its
      // kept bytes, for narrow and wide units alike.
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
  reader_ = std::move(reader);
  // A negative size asks for the record size of the field definitions.
  recordSize_ = recordSize >= 0 ? recordSize : fieldDefs->GetRecordSize();
}

// Keeps the pointer to the record, not a copy: a later CompareKeys may build the full search key
// from it, so the buffer must stay alive and unchanged until then.
void TZDBRecordKeyRef::BuildKey(const uint8_t* buffer, uint8_t* key) {
  RecordBuffer = buffer;
  fullKey1Source_ = FullKeySource::None;
  // Every byte is written, so that a key depends only on its record even in
  // a reused buffer: NULL values and pad bytes are zero.
  for (const TZDBKeyColumn& column : Columns) {
    uint8_t* dest = key + column.KeyOffset;
    if (GetBufferBit(column.FieldNo, buffer)) {
      dest[0] = 1;
      std::memset(dest + 1, 0, static_cast<size_t>(column.KeyLength - 1));
      continue;
    }
    dest[0] = 0;
    // For a text cut to 20 bytes this is 23 - 2 - 1 = 20.
    const int32_t kept = column.KeyLength - column.PadLength - 1;
    std::memcpy(dest + 1, buffer + column.BufferOffset, static_cast<size_t>(kept));
    if (column.PadLength > 0)
      std::memset(dest + 1 + kept, 0, static_cast<size_t>(column.PadLength));
  }
}

// Same form as a short key but without cuts or pad bytes. It leaves RecordBuffer alone, so it can
// serve either side of a comparison.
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
  // Allocated at the first read only, as many indexes never need a whole record to compare keys.
  if (recordBuffer_ == nullptr && recordSize_ > 0) {
    recordBuffer_ = static_cast<uint8_t*>(ZDBMemoryManager->AllocMem(recordSize_));
  }
  // A missing reader, a record size of zero and a failed read all end in the same error, because
  // without the record the order of the two keys cannot be known.
  if (!reader_ || recordBuffer_ == nullptr ||
      !reader_(sessionID, recordID, recordBuffer_, recordSize_)) {
    throw EZDBException(20170, "Cannot retrieve record for index");
  }
  BuildFullKey(recordBuffer_, fullKey);
}

// Prepares a prefix search: each text column that is not NULL is then compared only over the
// length of the search text, so "abc" gives 3 and matches "abcdef". Lengths count characters, not
// bytes, and stay in force until the next call or a new column count.
void TZDBRecordKeyRef::SetPartialLengths(const uint8_t* buffer, bool partial) {
  for (size_t i = 0; i < Columns.size(); ++i) {
    const TZDBKeyColumn& column = Columns[i];
    const auto type = static_cast<TZDBStorageDataType>(column.DataType);
    if (!partial || GetBufferBit(column.FieldNo, buffer) || !IsStringStorageType(type)) {
      PartialLengths[i] = -1;
      continue;
    }
    const uint8_t* value = buffer + column.BufferOffset;
    const int32_t size = column.FullLength - 1;
    PartialLengths[i] =
        IsWideStorageType(type)
            ? WideLength(value, size)
            : static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(value), size));
  }
  // The buffer may have been refilled since the full key was cached from it.
  fullKey1Source_ = FullKeySource::None;
}

// Gives the full form of the first key and reuses it across calls, since a tree search compares
// one search key with many entries. A record ID takes precedence over the buffer left by BuildKey;
// nullptr means that neither is there.
const uint8_t* TZDBRecordKeyRef::FullKeyOfSearchKey(const uint8_t* recordID1, int32_t sessionID) {
  if (fullKey1_ == nullptr) fullKey1_ = AllocFullKey();
  if (recordID1 != nullptr) {
    if (fullKey1Source_ != FullKeySource::Record ||
        std::memcmp(fullKey1RecordID_, recordID1, kRecordIDSize) != 0) {
      // Cleared before the read: if that raises, a half-built key must not pass for the cached
      // one.
      fullKey1Source_ = FullKeySource::None;
      BuildFullKeyFromRecord(recordID1, fullKey1_, sessionID);
      std::memcpy(fullKey1RecordID_, recordID1, kRecordIDSize);
      fullKey1Source_ = FullKeySource::Record;
    }
    return fullKey1_;
  }
  if (RecordBuffer == nullptr) return nullptr;
  if (fullKey1Source_ != FullKeySource::Buffer) {
    BuildFullKey(RecordBuffer, fullKey1_);
    fullKey1Source_ = FullKeySource::Buffer;
  }
  return fullKey1_;
}

int32_t TZDBRecordKeyRef::CompareKeys(const uint8_t* key1, const uint8_t* key2, bool fullCompare,
                                      int32_t sessionID, const uint8_t* recordID1,
                                      const uint8_t* recordID2) {
  // ColumnCount may be set below the number of columns to compare leading columns only.
  const int32_t count = std::min<int32_t>(ColumnCount, GetColumnCount());
  const uint8_t* full1 = nullptr;
  bool full2Built = false;
  for (int32_t i = 0; i < count; ++i) {
    const TZDBKeyColumn& column = Columns[i];
    const uint8_t* c1 = key1 + column.KeyOffset;
    const uint8_t* c2 = key2 + column.KeyOffset;
    int32_t r;
    if (c1[0] != 0 || c2[0] != 0) {
      // Two NULLs are equal, and a NULL sorts before any value; a descending column reverses this
      // below.
      r = (c1[0] != 0 && c2[0] != 0) ? 0 : (c1[0] != 0 ? -1 : 1);
    } else {
      const int32_t valueLength = column.KeyLength - column.PadLength;
      const int32_t partial = PartialLengths[i];
      // The cap includes the flag byte, so it lies one above the kept bytes and never shortens
      // what is compared.
      const int32_t length = partial < 0 ? -1 : std::min(partial, valueLength);
      r = CompareColumnValues(column.DataType, c1 + 1, c2 + 1, column.KeyLength - 1,
                              column.CaseInsensitive != 0, length);
      if (r == 0 && column.PadLength > 0) {
        // Equal as far as the key goes: the values may still differ beyond
        // the kept bytes when either of them fills them all.
        // A prefix match looks only at its first characters: known when
        // they lie within the kept bytes.
        const int32_t kept = column.KeyLength - 3;
        const bool wide = IsWideStorageType(static_cast<TZDBStorageDataType>(column.DataType));
        // With 20 kept bytes, a prefix of 5 narrow characters is settled by the key, but one of 25
        // is not; for wide text the limit is 10 characters.
        const bool unknown = partial >= 0 ? partial > (wide ? kept / 2 : kept)
                                          : FillsTruncatedWidth(column.DataType, c1 + 1, kept) ||
                                                FillsTruncatedWidth(column.DataType, c2 + 1, kept);
        if (unknown) {
          // Later columns must not decide while this one is undecided, so the keys count as equal
          // at once.
          if (!fullCompare) return 0;
          // Without a second record, or a full form of the first key, the column stays equal and
          // the next one is compared.
          if (recordID2 != nullptr) {
            if (full1 == nullptr) full1 = FullKeyOfSearchKey(recordID1, sessionID);
            if (full1 != nullptr) {
              // Reading a record is costly, so it happens at most once per call and serves later
              // cut columns too. It overwrites recordBuffer_, which is harmless as the first full
              // key has its own buffer.
              if (!full2Built) {
                if (fullKey2_ == nullptr) fullKey2_ = AllocFullKey();
                BuildFullKeyFromRecord(recordID2, fullKey2_, sessionID);
                full2Built = true;
              }
              // The whole values decide this column; the next ones compare
              // as usual, kept bytes first, so that every column orders by
              // its kept bytes, then by its whole value, whichever values
              // happen to fill their kept bytes.
              r = CompareColumnValues(column.DataType, full1 + column.FullKeyOffset + 1,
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

// Needs no record, since full keys hold whole values. NULLs, descending columns and prefix lengths
// follow the rules of CompareKeys.
int32_t TZDBRecordKeyRef::CompareFullKeys(const uint8_t* key1, const uint8_t* key2) {
  const int32_t count = std::min<int32_t>(ColumnCount, GetColumnCount());
  for (int32_t i = 0; i < count; ++i) {
    const TZDBKeyColumn& column = Columns[i];
    const uint8_t* c1 = key1 + column.FullKeyOffset;
    const uint8_t* c2 = key2 + column.FullKeyOffset;
    int32_t r;
    if (c1[0] != 0 || c2[0] != 0) {
      r = (c1[0] != 0 && c2[0] != 0) ? 0 : (c1[0] != 0 ? -1 : 1);
    } else {
      r = CompareColumnValues(column.DataType, c1 + 1, c2 + 1, column.FullLength - 1,
                              column.CaseInsensitive != 0, PartialLengths[i]);
    }
    if (r != 0) return column.Descending != 0 ? -r : r;
  }
  return 0;
}

// ---- TZDBPageKeyRef ----

TZDBPageKeyRef::TZDBPageKeyRef() {
  // One signed 4-byte number without a NULL flag, unlike the record keys, so its lengths are 4 and
  // not 5.
  SetColumnCount(1);
  ColumnCount = 1;
  TZDBKeyColumn& column = Columns[0];
  column.KeyLength = 4;
  column.FullLength = 4;
  column.DataType = stInteger;
  KeySize = 4;
  FullKeySize = 4;
  ValueSize = 2;
}

// Reads the number at the very start of each key; the full comparison, session and record IDs have
// no bearing on it.
int32_t TZDBPageKeyRef::CompareKeys(const uint8_t* key1, const uint8_t* key2, bool, int32_t,
                                    const uint8_t*, const uint8_t*) {
  const int32_t a = LoadI32(key1);
  const int32_t b = LoadI32(key2);
  return (a > b) - (a < b);
}

}  // namespace zdb
