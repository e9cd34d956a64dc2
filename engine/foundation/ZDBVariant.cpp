/*
 * Implements a value that carries its storage type, size and null marker beside a data block,
 * which it either owns (from ZDBMemoryManager) or borrows. SetValue converts its input to the type
 * the value already has, and a value of type stNone takes over the type of the input. GetValue
 * converts on the way out and leaves the value as it is. Arithmetic turns this value into the
 * promoted type of both operands, reads the other operand in that type and writes the result back
 * into this value. CompareOther answers frequent pairs of types at once and leaves the rest to
 * CompareValues.
 */
#include "engine/foundation/ZDBVariant.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <type_traits>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBMemory.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/foundation/ZDBValueOrder.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Variant.h"

namespace zdb {

namespace {

// Copies the bytes out instead of casting the pointer, so p may have any alignment.
template <class T>
T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

[[noreturn]] void RaiseNull() {
  throw EZDBException(ecValueIsNull, "Value is Null");
}

// Types whose stored size does not depend on a declared length.
bool IsFixedSizeType(TZDBStorageDataType t) {
  // The range test relies on the order of the enum: a type inserted between stShortInt and
  // stDateTime counts as fixed in size here, which SetValue and LoadFromStream then act on.
  return (t >= stShortInt && t <= stDateTime) || t == stLogical || t == stCurrency;
}

// Tells whether p points into the block, whose end is exclusive: in a block of 8 bytes, offset 7
// is inside and offset 8 is not. A null block contains nothing. The setters ask this before they
// free or replace the block.
bool Inside(const void* p, const void* block, int32_t size) {
  auto* b = static_cast<const unsigned char*>(block);
  auto* q = static_cast<const unsigned char*>(p);
  return block && q >= b && q < b + size;
}

// Length in units of a text of at most `units` units, up to its terminator.
size_t AnsiLength(const void* p, int32_t size) {
  return size <= 0 ? 0 : strnlen(static_cast<const char*>(p), static_cast<size_t>(size));
}
size_t WideLength(const void* p, int32_t size) {
  // size counts bytes, so an odd last byte is ignored: 7 bytes hold at most 3 units. The bound
  // keeps the scan inside the buffer when no terminator is there.
  auto* s = static_cast<const char16_t*>(p);
  size_t units = size <= 0 ? 0 : static_cast<size_t>(size) / 2, n = 0;
  while (n < units && s[n] != 0) ++n;
  return n;
}

}  // namespace

TZDBVariant::~TZDBVariant() {
  // A borrowed block belongs to someone else and is left alone. Without a memory manager nothing
  // is released, so a value may be destroyed after the manager is gone.
  if (data_ && !borrowed_ && ZDBMemoryManager) ZDBMemoryManager->ReleaseMem(data_);
}

void TZDBVariant::Clear(TZDBStorageDataType newType) {
  // The members are reset before the block is freed, so the value is already a consistent null of
  // the new type when the memory manager is called. A borrowed block is only forgotten.
  void* old = borrowed_ ? nullptr : data_;
  data_ = nullptr;
  dataType_ = newType;
  size_ = 0;
  borrowed_ = false;
  nullMarker_ = kNullMarker;
  if (old) ZDBMemoryManager->FreeAndNillMem(old);
}

void TZDBVariant::CheckNotNull() const {
  if (IsNull()) RaiseNull();
}

void TZDBVariant::TakeBlock(void* block, int32_t size, TZDBStorageDataType t) {
  // Takes over ownership of block, which must come from ZDBMemoryManager, since that is where it
  // is released later. It must not be the current data_, because Clear frees that first.
  Clear(t);
  data_ = block;
  size_ = size;
  nullMarker_ = 0;
}

void TZDBVariant::Assign(const TZDBVariant& source, bool copyData) {
  // Without this test, Clear would free the very data that is to be copied.
  if (&source == this) return;
  Clear(source.dataType_);
  // Size and marker are set after Clear, which resets both. A null source passes on its type, size
  // and marker, but no block.
  size_ = source.size_;
  nullMarker_ = source.nullMarker_;
  if (source.IsNull()) return;
  if (copyData) {
    data_ = ZDBMemoryManager->GetMem(source.size_);
    std::memcpy(data_, source.data_, static_cast<size_t>(source.size_));
  } else {
    // The value now points into the source's block, so the source must keep that block unchanged
    // in place for as long as this value uses it.
    data_ = source.data_;
    borrowed_ = true;
  }
}

void TZDBVariant::SetData(const void* buffer, int32_t size, bool copy,
                          TZDBStorageDataType dataType) {
  if (!copy) {
    Borrow(buffer, size, dataType);
    return;
  }
  // An owned block of the right size is reused. memmove is needed because buffer may overlap that
  // block. The type may change here without any conversion: the bytes are taken as they are and
  // only labelled dataType.
  if (data_ && !borrowed_ && size_ == size) {
    std::memmove(data_, buffer, static_cast<size_t>(size));
  } else {
    std::string keep;
    if (Inside(buffer, data_, size_)) {  // the source lies in the buffer about to go
      // Clear would free the bytes that buffer points to, so they are saved first and buffer is
      // pointed at the copy.
      keep.assign(static_cast<const char*>(buffer), static_cast<size_t>(size));
      buffer = keep.data();
    }
    Clear(dataType);
    if (size > 0) {
      data_ = ZDBMemoryManager->GetMem(size);
      std::memcpy(data_, buffer, static_cast<size_t>(size));
    }
  }
  dataType_ = dataType;
  size_ = size;
  // The value counts as present even when size is 0 and no block was allocated.
  nullMarker_ = 0;
}

bool TZDBVariant::GetData(void* buffer, int32_t bufferSize) const {
  // Returns false and leaves buffer untouched for a null, and likewise for a text of at most one
  // byte, which has room for a terminator only.
  if (IsNull() || (IsString() && size_ <= 1)) return false;
  // A bufferSize of -1 skips the check; the caller must then provide room for size_ bytes.
  if (bufferSize != -1 && bufferSize < size_)
    throw EZDBException(ecValueBufferTooSmall, "Buffer size exceeded");
  std::memcpy(buffer, data_, static_cast<size_t>(size_));
  return true;
}

int32_t TZDBVariant::GetStringLength() const {
  if (!IsString() || IsNull()) return -1;
  // The length is in characters without the terminator: "abc" takes 4 bytes as STRING and 8 as
  // WIDESTRING, and both give 3. The -1 for nulls and other types equals kWholeText, so
  // CompareOther can pass it on as it is.
  return IsWideString() ? size_ / 2 - 1 : size_ - 1;
}

// ---- stream form ----

void TZDBVariant::SaveToStream(rtl::TStream& stream) const {
  // The order is type, marker, size, data, and LoadFromStream reads in the same order. A null ends
  // after its marker. The marker is written as 0 or kNullMarker, whatever other non-zero marker
  // was loaded before.
  const uint8_t marker = IsNull() ? kNullMarker : 0;
  WriteU8(stream, dataType_, ecValueWriteType);
  WriteU8(stream, marker, ecValueWriteMarker);
  if (marker != 0) return;
  WriteI32(stream, size_, ecValueWriteSize);
  WriteStreamChecked(data_, size_, stream, ecValueWriteData);
}

void TZDBVariant::LoadFromStream(rtl::TStream& stream) {
  // The value is cleared first, and data_ is set only after the last check has passed, so a load
  // that throws leaves no half-read data behind. The type may already have been set by then.
  Clear(stNone);
  const uint8_t type = ReadU8(stream, ecValueReadType);
  // The check must come before the cast, as the byte may be a number that no storage type has.
  if (type > kStorageTypeCount)
    throw EZDBException::CreateFmt(ecValueReadType, "Unknown data type %d in stored value", type);
  dataType_ = TZDBStorageDataType(type);
  const uint8_t marker = ReadU8(stream, ecValueReadMarker);
  // Any non-zero marker means null and is kept as it was read; no size or data follows it.
  if (marker != 0) {
    nullMarker_ = marker;
    return;
  }
  const int32_t size = ReadI32(stream, ecValueReadSize);
  const TZDBStorageDataType t = dataType_;
  // The size comes from the stream and is tested before anything is allocated for it. Fixed types
  // need their exact size, so an INTEGER with a size of 5 is refused; wide types need whole UTF-16
  // units; and no size may exceed what is left in the stream. A damaged size thus cannot request a
  // huge block.
  bool fits = size > 0 && t != stNone;
  if (fits && IsFixedSizeType(t)) fits = size == GetDataSize(t, 0);
  if (fits && IsWideStorageType(t)) fits = size >= 2 && size % 2 == 0;
  if (fits) fits = size <= stream.Size() - stream.Position();
  if (!fits)
    throw EZDBException::CreateFmt(ecValueReadSize, "Invalid size %d of a stored %s value", size,
                                   StorageTypeName(t));
  TZDBMemBlock block(size);
  ReadStreamChecked(block.data(), size, stream, ecValueReadData);
  const uint8_t* b = block.data();
  // Text comparison may read up to the terminator without knowing the size, so a text lacking one
  // must not get in. Wide texts need two zero bytes at the end; the size check above ensures that
  // b[size - 2] exists.
  const bool terminated =
      !IsStringStorageType(t) ||
      (IsWideStorageType(t) ? b[size - 1] == 0 && b[size - 2] == 0 : b[size - 1] == 0);
  if (!terminated) {
    throw EZDBException::CreateFmt(ecValueReadData, "Stored %s value without its terminator",
                                   StorageTypeName(t));
  }
  // Release hands the bytes to this value, which from here on has to free them.
  data_ = block.Release();
  size_ = size;
  nullMarker_ = 0;
}

// ---- general access ----

void TZDBVariant::SetValue(const void* value, TZDBStorageDataType valueType, int32_t valueSize) {
  // Overwrites in place when the type is the same and the owned block already fits. Texts are
  // excluded because their length varies and an empty one is treated as null. A negative valueSize
  // for BYTES or VARBYTES means the current size, so value must then offer size_ bytes. memmove
  // allows value to lie in this same block.
  if (dataType_ == valueType && data_ && !borrowed_ && !IsStringStorageType(valueType) &&
      (IsFixedSizeType(valueType) || valueSize == size_ ||
       (valueSize < 0 && (valueType == stBytes || valueType == stVarBytes)))) {
    std::memmove(data_, value, static_cast<size_t>(size_));
    nullMarker_ = 0;
    return;
  }
  // Clear sets size_ to 0, but the length of BYTES and VARBYTES below may still have to come from
  // the old size.
  const int32_t oldSize = size_;
  std::string keep;
  if (data_ && Inside(value, data_, size_)) {  // the value lies in the buffer about to go
    // The whole block is copied, because valueSize may be unknown, and value is moved to the same
    // offset in the copy: a pointer to byte 4 of the block becomes keep.data() + 4. The two zero
    // bytes end a narrow or a wide text.
    keep.assign(static_cast<const char*>(data_), static_cast<size_t>(size_));
    keep.append(2, '\0');
    value = keep.data() + (static_cast<const char*>(value) - static_cast<const char*>(data_));
  }
  if (data_) Clear(dataType_);
  // Only an untyped value adopts the type of the input. Otherwise the declared type stays, and the
  // input is converted to it further down.
  if (dataType_ == stNone) dataType_ = valueType;
  borrowed_ = false;
  // A null pointer or an empty text stores nothing: the Clear above has already made the old
  // content null, and the method ends before the marker is set to present.
  if (IsStringStorageType(valueType)) {
    if (!value) return;
    bool empty = IsWideStorageType(valueType) ? *static_cast<const char16_t*>(value) == 0
                                              : *static_cast<const char*>(value) == 0;
    if (empty) return;
  }
  if (dataType_ == valueType) {
    // A BLOB of size 0 gets no block but is still marked present below, which keeps it apart from
    // a null.
    if (IsBlobStorageType(valueType) && valueSize >= 0) {
      if (valueSize > 0) {
        data_ = ZDBMemoryManager->GetMem(valueSize);
        std::memcpy(data_, value, static_cast<size_t>(valueSize));
      }
      size_ = valueSize;
    } else {
      int32_t bytesLength = 0;
      // The length passed on is the size less one: a valueSize of 11 gives 10. Without a valueSize
      // the size before Clear is used in the same way, and 0 if there was none.
      if (valueType == stBytes || valueType == stVarBytes)
        bytesLength = valueSize >= 1 ? valueSize - 1 : (oldSize >= 1 ? oldSize - 1 : 0);
      CopyValueToNewMemory(valueType, value, data_, size_, bytesLength);
    }
  } else {
    // The old content is gone by now, so a conversion that throws leaves no value behind.
    // ConvertTo differs: it keeps the old value on failure.
    data_ = ConvertValue(value, valueSize, valueType, dataType_, size_);
  }
  nullMarker_ = 0;
}

void TZDBVariant::GetValue(void* dest, TZDBStorageDataType destType) const {
  // What dest points to depends on destType: a std::u16string for wide texts, a std::string for
  // other texts, and a raw buffer for everything else. A null reads as an empty text.
  if (IsStringStorageType(destType)) {
    if (IsWideStorageType(destType)) {
      auto& out = *static_cast<std::u16string*>(dest);
      if (IsNull()) {
        out.clear();
      } else if (dataType_ == stFixedWideChar || dataType_ == stWideString) {
        out.assign(static_cast<const char16_t*>(data_), WideLength(data_, size_));
      } else {
        TZDBConvertedValue c;
        ConvertValueInto(data_, size_, dataType_, destType, c);
        out.assign(static_cast<const char16_t*>(c.Data()), WideLength(c.Data(), c.Size()));
      }
    } else {
      auto& out = *static_cast<std::string*>(dest);
      if (IsNull()) {
        out.clear();
      } else if (dataType_ == stFixedChar || dataType_ == stString) {
        out.assign(static_cast<const char*>(data_), AnsiLength(data_, size_));
      } else if (dataType_ == stBlob) {
        // A BLOB read as text: its bytes but the last (the terminator a text
        // stored into it carries).
        out.assign(static_cast<const char*>(data_), size_ > 0 ? size_ - 1 : 0);
      } else {
        TZDBConvertedValue c;
        ConvertValueInto(data_, size_, dataType_, destType, c);
        out.assign(static_cast<const char*>(c.Data()), AnsiLength(c.Data(), c.Size()));
      }
    }
    return;
  }
  // A raw buffer has no way to show a null, so reading one is an error.
  if (IsNull()) RaiseNull();
  if (dataType_ == destType) {
    // Copies size_ bytes without knowing the room in dest, so the caller must provide enough for
    // this value.
    std::memcpy(dest, data_, static_cast<size_t>(size_));
    return;
  }
  TZDBConvertedValue c;
  ConvertValueInto(data_, size_, dataType_, destType, c);
  std::memcpy(dest, c.Data(), static_cast<size_t>(c.Size()));
}

void TZDBVariant::ConvertTo(TZDBStorageDataType t) {
  if (dataType_ == t) return;
  if (IsNull()) {
    Clear(t);
    return;
  }
  int32_t newSize = 0;
  void* block;
  // The MEMO's bytes are copied whole and a terminator is added, as its buffer need not have one:
  // 5 bytes become a STRING of size 6.
  if (dataType_ == stMemo && t == stString) {
    newSize = size_ + 1;
    block = ZDBMemoryManager->GetMem(newSize);
    std::memcpy(block, data_, static_cast<size_t>(size_));
    static_cast<char*>(block)[size_] = 0;
  } else {
    block = ConvertValue(data_, size_, dataType_, t, newSize);
  }
  // The old block is freed only here, after the new one is complete. If the conversion throws, the
  // value keeps its type and data.
  TakeBlock(block, newSize, t);
}

void TZDBVariant::SetDataType(TZDBStorageDataType t) {
  if (IsNull()) {
    Clear(t);
    return;
  }
  // Unlike ConvertTo, this does not report a failed conversion: the type changes in any case, and
  // content that cannot be converted is lost, leaving a null of type t.
  try {
    ConvertTo(t);
  } catch (const std::exception&) {
    Clear(t);
  }
}

// ---- typed access ----

void TZDBVariant::SetAsExtended(long double v) {
  unsigned char b[kExtendedSize];
  WriteExtended(b, v);
  SetValue(b, stExtended);
}

long double TZDBVariant::GetAsExtended() const {
  unsigned char b[16];
  GetValue(b, stExtended);
  return ReadExtended(b);
}

void TZDBVariant::SetAsBoolean(bool v) {
  // True is stored with all bits set, though comparison and arithmetic take any non-zero word as
  // true.
  uint16_t w = v ? 0xFFFF : 0;
  SetValue(&w, stLogical);
}

void TZDBVariant::SetAsDateTime(TDateTime v) {
  TZDBTimeStamp ts;
  DateTimeToZDBTimeStamp(ts, v);
  SetAsTimeStamp(ts);
}

void TZDBVariant::SetText(std::string_view s) {
  // The text ends at its first zero character. Without one, find returns npos and min picks the
  // full size.
  s = s.substr(0, std::min(s.size(), s.find('\0')));
  if (dataType_ == stNone || dataType_ == stString || dataType_ == stFixedChar) {
    // Own type, or none yet: straight into a new block.
    std::string keep;
    // s may view this value's own block, which Clear is about to free, so the text is copied
    // first.
    if (data_ && Inside(s.data(), data_, size_)) {
      keep.assign(s);
      s = keep;
    }
    TZDBStorageDataType t = dataType_ == stNone ? stString : dataType_;
    Clear(t);
    // An empty text stays null, just as Clear left it; SetValue treats empty texts the same way.
    if (s.empty()) return;
    void* block = ZDBMemoryManager->GetMem(static_cast<int64_t>(s.size()) + 1);
    std::memcpy(block, s.data(), s.size());
    static_cast<char*>(block)[s.size()] = 0;
    TakeBlock(block, static_cast<int32_t>(s.size() + 1), t);
    return;
  }
  // A string_view need not end in a zero, but SetValue looks for one, so it gets a terminated
  // copy.
  std::string text(s);
  SetValue(text.c_str(), stString);
}

void TZDBVariant::SetWideText(std::u16string_view s) {
  s = s.substr(0, std::min(s.size(), s.find(u'\0')));
  // The copy supplies the terminator and also keeps the text alive should s view this value's own
  // block.
  std::u16string text(s);
  SetValue(text.c_str(), stWideString);
}

void TZDBVariant::SetAsString(std::string_view s) {
  SetText(s);
}

std::string TZDBVariant::GetAsString() const {
  std::string s;
  GetValue(&s, stString);
  return s;
}

void TZDBVariant::SetAsWideString(std::u16string_view s) {
  SetWideText(s);
}

std::u16string TZDBVariant::GetAsWideString() const {
  std::u16string s;
  GetValue(&s, stWideString);
  return s;
}

// ---- the class library's Variant ----

void TZDBVariant::SetAsVariant(const rtl::Variant& v) {
  const rtl::TVarType type = v.VarType();
  switch (type) {
    case rtl::varEmpty:
    case rtl::varNull:
      SetNull();
      return;
    case rtl::varSmallint:
      SetAsSmallInt(static_cast<int16_t>(v.AsInteger()));
      return;
    case rtl::varInteger:
      SetAsInteger(v.AsInteger());
      return;
    case rtl::varSingle:
      SetAsSingle(static_cast<float>(v.AsDouble()));
      return;
    case rtl::varDouble:
      SetAsDouble(v.AsDouble());
      return;
    case rtl::varCurrency:
      // The Variant's currency is an integer scaled by 10,000: 125000 becomes 12.5.
      SetAsCurrency(static_cast<double>(v.AsCurrency()) / 10000.0);
      return;
    case rtl::varDate:
      SetAsDateTime(v.AsDateTime());
      return;
    case rtl::varOleStr:
      SetAsWideString(v.AsWideString());
      return;
    case rtl::varBoolean:
      SetAsBoolean(v.AsBoolean());
      return;
    case rtl::varShortInt:
      SetAsShortInt(static_cast<int8_t>(v.AsInteger()));
      return;
    case rtl::varByte:
      SetAsByte(static_cast<uint8_t>(v.AsInteger()));
      return;
    case rtl::varWord:
      SetAsWord(static_cast<uint16_t>(v.AsInteger()));
      return;
    case rtl::varLongWord:
      // Read through 64 bits, because values above 2147483647 do not fit a signed 32-bit integer.
      SetAsCardinal(static_cast<uint32_t>(v.AsInt64()));
      return;
    case rtl::varInt64:
      SetAsLargeInt(v.AsInt64());
      return;
    default:
      if (type >= 256 && type <= 287) {
        SetAsString(v.AsString());
        return;
      }
      throw EZDBException::CreateFmt(ecValueFromVariantType, "Unsupported Variant Type %s",
                                     std::to_string(type));
  }
}

void TZDBVariant::GetAsVariant(rtl::Variant& v) const {
  // Types do not all survive this way out: SINGLE, EXTENDED and CURRENCY leave as double, and a
  // BLOB leaves as text without its last byte. BYTES, VARBYTES, MEMO and WIDEMEMO raise an error.
  if (IsNull()) {
    v = rtl::Null();
    return;
  }
  switch (dataType_) {
    case stFixedChar:
    case stString:
    case stBlob:
      v = rtl::Variant(GetAsString());
      return;
    case stFixedWideChar:
    case stWideString:
      v = rtl::Variant(GetAsWideString());
      return;
    case stShortInt:
      v = rtl::Variant(GetAsShortInt());
      return;
    case stSmallInt:
      v = rtl::Variant(GetAsSmallInt());
      return;
    case stInteger:
      v = rtl::Variant(GetAsInteger());
      return;
    case stLargeInt:
      v = rtl::Variant(GetAsLargeInt());
      return;
    case stByte:
      v = rtl::Variant(GetAsByte());
      return;
    case stWord:
      v = rtl::Variant(GetAsWord());
      return;
    case stCardinal:
      v = rtl::Variant(GetAsCardinal());
      return;
    case stSingle:
    case stFloat:
    case stExtended:
    case stCurrency:
      v = rtl::Variant(GetAsDouble());
      return;
    case stDate:
      v = rtl::Variant::FromDateTime(GetAsDate());
      return;
    case stTime:
      v = rtl::Variant::FromDateTime(GetAsTime());
      return;
    case stDateTime:
      v = rtl::Variant::FromDateTime(GetAsDateTime());
      return;
    case stLogical:
      v = rtl::Variant(GetAsBoolean());
      return;
    default:
      throw EZDBException::CreateFmt(ecValueToVariantType, "Unsupported Variant Type %s",
                                     StorageTypeName(dataType_));
  }
}

// ---- arithmetic ----

void TZDBVariant::StoreOwn(const void* value, int32_t size) {
  // Writes a result in the current type, so size must match dataType_. Borrowed data is never
  // overwritten: the result then goes into a new block, and the owner's bytes stay as they were.
  if (data_ && !borrowed_ && size_ == size) {
    std::memcpy(data_, value, static_cast<size_t>(size));
    nullMarker_ = 0;
    return;
  }
  void* block = ZDBMemoryManager->GetMem(size);
  std::memcpy(block, value, static_cast<size_t>(size));
  TakeBlock(block, size, dataType_);
}

void TZDBVariant::Negate() {
  // A null stays null. Signed and unsigned types of one width share a case, because subtracting
  // from 0 in unsigned arithmetic gives the same bits for both and wraps without error: SHORTINT
  // -128 stays -128, and WORD 1 becomes 65535. A LOGICAL is inverted. Types not listed, TIME and
  // DATETIME among them, raise an error.
  if (IsNull()) return;
  switch (dataType_) {
    case stShortInt:
    case stByte: {
      auto v = static_cast<uint8_t>(0u - Load<uint8_t>(data_));
      StoreOwn(&v, 1);
      break;
    }
    case stSmallInt:
    case stWord: {
      auto v = static_cast<uint16_t>(0u - Load<uint16_t>(data_));
      StoreOwn(&v, 2);
      break;
    }
    case stInteger:
    case stCardinal:
    case stDate: {
      uint32_t v = 0u - Load<uint32_t>(data_);
      StoreOwn(&v, 4);
      break;
    }
    case stLargeInt: {
      uint64_t v = 0u - Load<uint64_t>(data_);
      StoreOwn(&v, 8);
      break;
    }
    case stSingle: {
      float v = -Load<float>(data_);
      StoreOwn(&v, 4);
      break;
    }
    case stFloat:
    case stCurrency: {
      double v = -Load<double>(data_);
      StoreOwn(&v, 8);
      break;
    }
    case stExtended: {
      unsigned char b[kExtendedSize];
      WriteExtended(b, -ReadExtended(data_));
      StoreOwn(b, kExtendedSize);
      break;
    }
    case stLogical: {
      uint16_t v = Load<uint16_t>(data_) == 0 ? 0xFFFF : 0;
      StoreOwn(&v, 2);
      break;
    }
    default:
      throw EZDBException::CreateFmt(ecValueNegateNotNumeric,
                                     "Cannot invert value with not numeric type '%s'",
                                     StorageTypeName(dataType_));
  }
}

namespace {

// The run-time library's floating-point errors, raised where its unmasked
// processor would trap instead of yielding infinities and NaNs.
long double CheckedFloat(long double a, long double b, long double r) {
  // A NaN made from operands that are not NaN, such as infinity minus infinity, is an invalid
  // operation, and an infinity made from finite operands is an overflow. A NaN or infinity that
  // was already an operand passes through.
  if (std::isnan(r) && !std::isnan(a) && !std::isnan(b))
    throw rtl::EInvalidOp("Invalid floating point operation");
  if (std::isinf(r) && std::isfinite(a) && std::isfinite(b))
    throw rtl::EOverflow("Floating point overflow");
  return r;
}

long double FloatDivide(long double a, long double b) {
  // Division is stricter than adding and multiplying: a NaN operand raises here. The zero test
  // comes before the division, and 0 / 0 is told apart from x / 0 by its own error.
  if (std::isnan(a) || std::isnan(b)) throw rtl::EInvalidOp("Invalid floating point operation");
  if (b == 0) {
    if (a == 0) throw rtl::EInvalidOp("Invalid floating point operation");
    throw rtl::EZeroDivide("Floating point division by zero");
  }
  return CheckedFloat(a, b, a / b);
}

[[noreturn]] void RaiseDivByZero() {
  throw rtl::EDivByZero("Division by zero");
}

// Integer division in 32 or 64 bits, refusing what the processor traps on.
template <class S>
S SignedDivide(S a, S b) {
  if (b == 0) RaiseDivByZero();
  // The quotient would be one above the largest value: -2147483648 / -1 is 2147483648, which 32
  // signed bits cannot hold.
  if (b == -1 && a == std::numeric_limits<S>::min()) throw rtl::EIntOverflow("Integer overflow");
  return a / b;
}

// The wrapping integer operations of one width; U is the unsigned type of
// that width, signed values arrive as their two's complement bits.
template <class U>
U IntegerOp(U a, U b, int op, bool isSigned) {
  using S = std::make_signed_t<U>;
  // op is the number of an Op: 0 adds, 1 multiplies and anything else divides. Results are cut to
  // the width of U, so 200 + 100 in a BYTE gives 300 - 256 = 44.
  switch (op) {
    case 0:
      return static_cast<U>(a + b);
    case 1:
      // Narrow operands would be promoted to signed int, where 65535 * 65535 = 4294836225
      // overflows, which is undefined. In unsigned the product wraps as intended.
      return static_cast<U>(static_cast<std::common_type_t<U, unsigned>>(a) * b);
    default:
      // Only division has to know the sign: the byte 0xFF divided by 2 is 127 as BYTE, but -1 / 2
      // = 0 as SHORTINT.
      if (!isSigned) {
        if (b == 0) RaiseDivByZero();
        return static_cast<U>(a / b);
      }
      if constexpr (sizeof(U) < 4) {
        // Narrow values divide as 32-bit integers: -128 / -1 is 128, cut.
        return static_cast<U>(SignedDivide<int32_t>(static_cast<S>(a), static_cast<S>(b)));
      } else {
        return static_cast<U>(SignedDivide<S>(static_cast<S>(a), static_cast<S>(b)));
      }
  }
}

}  // namespace

void TZDBVariant::Add(const TZDBVariant& other) {
  Arithmetic(other, Op::Add);
}
void TZDBVariant::Multiply(const TZDBVariant& other) {
  Arithmetic(other, Op::Multiply);
}

void TZDBVariant::Divide(const TZDBVariant& other) {
  // Engine errors pass with their own code. Other exceptions, such as EDivByZero from
  // SignedDivide, become an ecValueDivision error with the same text. Add and Multiply have no
  // such wrapper, so their floating-point errors reach the caller as rtl exceptions.
  try {
    Arithmetic(other, Op::Divide);
  } catch (const EZDBException&) {
    throw;
  } catch (const std::exception& e) {
    throw EZDBException::CreateFmt(ecValueDivision, "Division error: %s", e.what());
  }
}

void TZDBVariant::Arithmetic(const TZDBVariant& other, Op op) {
  // Both tables are indexed by Op, so their order must follow that of the enum, as must the cases
  // in IntegerOp.
  static constexpr int32_t kCodes[] = {ecValueAddNotNumeric, ecValueMultiplyNotNumeric,
                                       ecValueDivideNotNumeric};
  static constexpr const char* kSigns[] = {"+", "*", "/"};
  const int opIndex = static_cast<int>(op);
  // Adding treats a null text as empty. A text plus null stays as it is, and a null text plus a
  // value becomes a copy of that value, type included: a null STRING plus INTEGER 5 is then
  // INTEGER 5. For other types a null on either side gives null.
  if (op == Op::Add) {
    if (other.IsNull()) {
      if (!IsString()) SetNull();
      return;
    }
    if (IsNull()) {
      if (IsString()) Assign(other, true);
      return;
    }
  } else if (IsNull() || other.IsNull()) {
    SetNull();
    return;
  }
  const TZDBStorageDataType t = PromoteTypes(dataType_, other.dataType_, false);
  // Texts can be added, which joins them, but not multiplied or divided.
  if (t == stNone || (op != Op::Add && IsStringStorageType(t)))
    throw EZDBException::CreateFmt(kCodes[opIndex], "Not numeric argument in numeric operator '%s'",
                                   kSigns[opIndex]);
  // This value keeps the promoted type after the operation, even if it had another one before. The
  // cases below rely on data_ holding that type.
  ConvertTo(t);
  switch (t) {
    case stFixedChar:
    case stString: {
      // The joined text is built in a string of its own before SetText replaces the block, so
      // other may be this same value.
      std::string s = GetAsString();
      s += other.GetAsString();
      SetText(s);
      return;
    }
    case stFixedWideChar:
    case stWideString: {
      std::u16string s = GetAsWideString();
      s += other.GetAsWideString();
      SetWideText(s);
      return;
    }
    default:
      break;
  }
  unsigned char b[16];
  other.GetValue(b, t);  // other's value in this type
  switch (t) {
    case stShortInt:
    case stByte: {
      uint8_t r =
          IntegerOp<uint8_t>(Load<uint8_t>(data_), Load<uint8_t>(b), opIndex, t == stShortInt);
      StoreOwn(&r, 1);
      return;
    }
    case stSmallInt:
    case stWord: {
      uint16_t r =
          IntegerOp<uint16_t>(Load<uint16_t>(data_), Load<uint16_t>(b), opIndex, t == stSmallInt);
      StoreOwn(&r, 2);
      return;
    }
    case stInteger:
    case stCardinal:
    case stDate:
    case stTime: {
      uint32_t r =
          IntegerOp<uint32_t>(Load<uint32_t>(data_), Load<uint32_t>(b), opIndex, t != stCardinal);
      StoreOwn(&r, 4);
      return;
    }
    case stLargeInt: {
      uint64_t r = IntegerOp<uint64_t>(Load<uint64_t>(data_), Load<uint64_t>(b), opIndex, true);
      StoreOwn(&r, 8);
      return;
    }
    case stSingle:
    case stFloat:
    case stCurrency:
    case stExtended: {
      // All floating types are computed as long double and narrowed at the end.
      long double x = t == stSingle     ? Load<float>(data_)
                      : t == stExtended ? ReadExtended(data_)
                                        : Load<double>(data_);
      long double y = t == stSingle     ? Load<float>(b)
                      : t == stExtended ? ReadExtended(b)
                                        : Load<double>(b);
      long double r = op == Op::Add        ? CheckedFloat(x, y, x + y)
                      : op == Op::Multiply ? CheckedFloat(x, y, x * y)
                                           : FloatDivide(x, y);
      if (t == stSingle) {
        auto f = static_cast<float>(r);
        // The result may fit long double and still be too large for the stored type: 1e30 * 1e30 =
        // 1e60 is finite in r but infinite as a float. CheckedFloat cannot see that, so it is
        // tested after narrowing.
        if (std::isinf(f) && std::isfinite(r)) throw rtl::EOverflow("Floating point overflow");
        StoreOwn(&f, 4);
      } else if (t == stExtended) {
        unsigned char e[kExtendedSize];
        WriteExtended(e, r);
        StoreOwn(e, kExtendedSize);
      } else {
        auto d = static_cast<double>(r);
        if (std::isinf(d) && std::isfinite(r)) throw rtl::EOverflow("Floating point overflow");
        StoreOwn(&d, 8);
      }
      return;
    }
    case stDateTime: {
      auto x = Load<TZDBTimeStamp>(data_);
      auto y = Load<TZDBTimeStamp>(b);
      TZDBTimeStamp r;
      if (op == Op::Add && (x.Date == kZDBNoDate || y.Date == kZDBNoDate)) {
        // A time without a date (a TIME made into a time stamp) adds no days.
        r.Date = x.Date == kZDBNoDate ? y.Date : x.Date;
      } else {
        r.Date = static_cast<int32_t>(IntegerOp<uint32_t>(
            static_cast<uint32_t>(x.Date), static_cast<uint32_t>(y.Date), opIndex, true));
      }
      r.Time = static_cast<int32_t>(IntegerOp<uint32_t>(
          static_cast<uint32_t>(x.Time), static_cast<uint32_t>(y.Time), opIndex, true));
      // Full days in the time move into the date: 18 h + 12 h is 108,000,000 ms, which becomes one
      // day and 21,600,000 ms (6 h). The date must be increased before the remainder replaces the
      // time.
      if (r.Time > kMSecsPerDay - 1) {
        r.Date = static_cast<int32_t>(static_cast<uint32_t>(r.Date) +
                                      static_cast<uint32_t>(r.Time / kMSecsPerDay));
        r.Time %= kMSecsPerDay;
      }
      StoreOwn(&r, 8);
      return;
    }
    case stLogical: {
      // LOGICAL values combine as an "or", and the result is stored as 0xFFFF or 0 whatever
      // non-zero words came in.
      uint16_t r = (Load<uint16_t>(data_) != 0 || Load<uint16_t>(b) != 0) ? 0xFFFF : 0;
      StoreOwn(&r, 2);
      return;
    }
    default:
      throw EZDBException::CreateFmt(
          kCodes[opIndex], "Not numeric argument in numeric operator '%s'", kSigns[opIndex]);
  }
}

// ---- comparison ----

namespace {

// MEMO, WIDEMEMO and BYTES buffers need not end in a terminator, which the
// text comparison reads up to: such values are compared from a copy that
// has one.
// The integer types every value of which a double holds exactly.
bool IsNarrowInteger(TZDBStorageDataType t) {
  return t == stShortInt || t == stSmallInt || t == stInteger || t == stByte || t == stWord;
}

double NarrowIntegerOf(const TZDBVariant& v) {
  // To be called only for types that IsNarrowInteger accepts: the default case reads four bytes as
  // INTEGER.
  switch (v.DataType()) {
    case stShortInt:
      return detail::LoadAs<int8_t>(v.Data());
    case stSmallInt:
      return detail::LoadAs<int16_t>(v.Data());
    case stByte:
      return detail::LoadAs<uint8_t>(v.Data());
    case stWord:
      return detail::LoadAs<uint16_t>(v.Data());
    default:
      return detail::LoadAs<int32_t>(v.Data());
  }
}

const void* Terminated(const TZDBVariant& v, std::string& copy) {
  const TZDBStorageDataType t = v.DataType();
  // Values that need no copy are returned in place. Otherwise the result points into copy, which
  // must outlive its use. Two zero bytes are added so that a WIDEMEMO ends in a full UTF-16
  // terminator as well.
  if (v.IsNull() || (t != stMemo && t != stWideMemo && t != stBytes)) return v.Data();
  copy.assign(static_cast<const char*>(v.Data()), static_cast<size_t>(v.Size()));
  copy.append(2, '\0');
  return copy.data();
}

}  // namespace

TZDBCompareResult TZDBVariant::CompareOther(const TZDBVariant& other, bool rawResult,
                                            bool useOtherLength, bool ignoreCase) const {
  // Two present values of one type that is no text, or an integer of 32
  // bits or fewer against a FLOAT (the comparisons of filters and
  // searches, most of them): their order at once, as CompareValues would
  // give it (an integer meets a FLOAT as the FLOAT it converts to exactly).
  if (!IsNull() && !other.IsNull()) {
    if (dataType_ == stInteger && other.dataType_ == stInteger) {
      const int32_t a = detail::LoadAs<int32_t>(Data());
      const int32_t b = detail::LoadAs<int32_t>(other.Data());
      return a < b ? crLess : (a > b ? crGreater : crEqual);
    }
    // Either side may be the FLOAT. The operands keep their places, so the sign needs no turning
    // round.
    const bool floatLeft = dataType_ == stFloat && IsNarrowInteger(other.dataType_);
    if (floatLeft || (other.dataType_ == stFloat && IsNarrowInteger(dataType_))) {
      const double a = floatLeft ? detail::LoadAs<double>(Data()) : NarrowIntegerOf(*this);
      const double b = floatLeft ? NarrowIntegerOf(other) : detail::LoadAs<double>(other.Data());
      const int32_t sign = detail::OrderOfFloating(a, b);
      return sign < 0 ? crLess : (sign > 0 ? crGreater : crEqual);
    }
  }
  if (dataType_ == other.dataType_ && !IsNull() && !other.IsNull()) {
    switch (dataType_) {
      case stShortInt:
      case stSmallInt:
      case stInteger:
      case stDate:
      case stTime:
      case stLargeInt:
      case stByte:
      case stWord:
      case stCardinal:
      case stSingle:
      case stFloat:
      case stCurrency:
      case stDateTime:
      case stLogical: {
        // The last three arguments matter to texts alone. EXTENDED and the texts are not in this
        // list and go on to CompareValues.
        const int32_t sign =
            CompareStoredValues(dataType_, Data(), other.Data(), kUnbounded, false, kWholeText);
        return sign < 0 ? crLess : (sign > 0 ? crGreater : crEqual);
      }
      default:
        break;
    }
  }
  // With useOtherLength, the length of other limits the comparison to that many characters, as a
  // search by prefix needs: against "ab" only the first two count. If other is null or no text,
  // the length is -1 and whole values are compared.
  const int32_t length = useOtherLength ? other.GetStringLength() : -1;
  // Both copies are declared here because the pointers Terminated returns may lead into them and
  // must stay valid through the call.
  std::string copy1, copy2;
  TZDBCompareResult r =
      CompareValues(Terminated(*this, copy1), Terminated(other, copy2), dataType_, other.dataType_,
                    IsNull(), other.IsNull(), ignoreCase, length);
  // Raw results let the caller see which side was null. Otherwise they are folded into the order
  // of CompareNulls: null before every value and equal to null.
  if (rawResult) return r;
  switch (r) {
    case crLeftNull:
      return crLess;
    case crRightNull:
      return crGreater;
    case crBothNull:
      return crEqual;
    default:
      return r;
  }
}

}  // namespace zdb
