// TZDBVariant: the engine's value of one storage type that may be NULL.
//
// Expression nodes compute into it, SQL parameters and field defaults are
// made of it. It holds the value in its stored form (ZDBTypes.h) in a block
// of ZDBMemoryManager, or borrows a buffer of its caller (a record buffer,
// another variant) that it never frees and never writes in place.
//
// The variant keeps its own type: setting an Integer into a STRING variant
// stores the digits as text. The empty string is never stored: setting one
// leaves the value NULL. NULL keeps the type, size and buffer, so that the
// next value of a fixed-size type lands in the same buffer.
//
// Stream form (SaveToStream / LoadFromStream):
//
//   offset  width  content
//   0       1      DataType (TZDBStorageDataType)
//   1       1      NullMarker: 0 = a value follows, 255 = NULL (nothing follows)
//   2       4      Size, Int32 little-endian           (only when not NULL)
//   6       Size   the value in its stored form        (only when not NULL)
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/foundation/ZDBConvert.h"
#include "engine/foundation/ZDBTypes.h"
#include "engine/foundation/ZDBValueOrder.h"

namespace rtl {
class TStream;
class Variant;
}  // namespace rtl

namespace zdb {

class TZDBVariant {
 public:
  static constexpr uint8_t kNullMarker = 255;

  explicit TZDBVariant(TZDBStorageDataType dataType = stNone) : dataType_(dataType) {}
  TZDBVariant(const TZDBVariant&) = delete;
  TZDBVariant& operator=(const TZDBVariant&) = delete;
  ~TZDBVariant();

  TZDBStorageDataType DataType() const { return dataType_; }
  int32_t Size() const { return size_; }
  // The value in its stored form; nullptr when there is no buffer.
  const void* Data() const { return data_; }
  bool Borrowed() const { return borrowed_; }
  uint8_t NullMarker() const { return nullMarker_; }

  // Drops the value (freeing an owned buffer): NULL of type newType.
  void Clear(TZDBStorageDataType newType);
  void SetNull() { nullMarker_ = kNullMarker; }
  bool IsNull() const { return nullMarker_ != 0 || data_ == nullptr; }
  // Raises 30016 on NULL.
  void CheckNotNull() const;

  // Takes source's type, size and null state; its bytes are copied into a
  // new block (copyData) or borrowed.
  void Assign(const TZDBVariant& source, bool copyData);
  // Takes a value in stored form: borrowed, or copied (into the own buffer
  // when it is owned and of exactly that size). Not NULL afterwards, unless
  // size is 0.
  void SetData(const void* buffer, int32_t size, bool copy, TZDBStorageDataType dataType);
  // SetData borrowing buffer, kept inline for the per-record reads of
  // fields.
  void Borrow(const void* buffer, int32_t size, TZDBStorageDataType dataType) {
    if (data_ && !borrowed_) Clear(dataType);
    data_ = const_cast<void*>(buffer);
    size_ = size;
    dataType_ = dataType;
    borrowed_ = buffer != nullptr;
    nullMarker_ = 0;
  }
  // Copies the stored value into buffer; false for NULL and for an empty
  // text. bufferSize -1 means "large enough"; a smaller one than Size raises
  // 20056.
  bool GetData(void* buffer, int32_t bufferSize) const;
  // Characters of a text value without its terminator; -1 for NULL and for
  // other types.
  int32_t GetStringLength() const;

  bool IsNumeric() const { return IsNumericStorageType(dataType_); }
  bool IsString() const { return IsStringStorageType(dataType_); }
  bool IsWideString() const { return IsWideStorageType(dataType_); }
  bool IsBlob() const { return IsBlobStorageType(dataType_); }
  bool IsDateTime() const { return IsDateTimeStorageType(dataType_); }

  // Writes / reads the stream form above. A damaged form (unknown type, a
  // size that does not fit the type or the stream, a text without its
  // terminator) raises the read code of its element.
  void SaveToStream(rtl::TStream& stream) const;
  void LoadFromStream(rtl::TStream& stream);

  // Sets a value given in the stored form of valueType (the zero-terminated
  // text for the character types), converting it into the variant's own
  // type when that differs; a variant of type stNone takes valueType.
  // valueSize is the stored size of a MEMO, WIDEMEMO, BLOB, BYTES or
  // VARBYTES value (-1: BYTES and VARBYTES keep the variant's former size).
  void SetValue(const void* value, TZDBStorageDataType valueType, int32_t valueSize = -1);
  // The value in the stored form of destType. For the character types dest
  // is a std::string (ANSI) or std::u16string (wide) that receives the text;
  // NULL gives the empty text. For other types dest receives the stored
  // value; NULL raises 30016.
  void GetValue(void* dest, TZDBStorageDataType destType) const;

  // Converts the held value into t (a NULL just takes the type).
  void ConvertTo(TZDBStorageDataType t);
  // ConvertTo, but a value that does not convert becomes a NULL of type t.
  void SetDataType(TZDBStorageDataType t);

  // Typed access; each setter stores through SetValue and each getter reads
  // through GetValue, so a variant of another type converts.
  void SetAsShortInt(int8_t v) { SetValue(&v, stShortInt); }
  int8_t GetAsShortInt() const { return Get<int8_t>(stShortInt); }
  void SetAsSmallInt(int16_t v) { SetValue(&v, stSmallInt); }
  int16_t GetAsSmallInt() const { return Get<int16_t>(stSmallInt); }
  void SetAsInteger(int32_t v) { SetValue(&v, stInteger); }
  int32_t GetAsInteger() const { return Get<int32_t>(stInteger); }
  void SetAsLargeInt(int64_t v) { SetValue(&v, stLargeInt); }
  int64_t GetAsLargeInt() const { return Get<int64_t>(stLargeInt); }
  void SetAsByte(uint8_t v) { SetValue(&v, stByte); }
  uint8_t GetAsByte() const { return Get<uint8_t>(stByte); }
  void SetAsWord(uint16_t v) { SetValue(&v, stWord); }
  uint16_t GetAsWord() const { return Get<uint16_t>(stWord); }
  void SetAsCardinal(uint32_t v) { SetValue(&v, stCardinal); }
  uint32_t GetAsCardinal() const { return Get<uint32_t>(stCardinal); }
  void SetAsSingle(float v) { SetValue(&v, stSingle); }
  float GetAsSingle() const { return Get<float>(stSingle); }
  void SetAsDouble(double v) { SetValue(&v, stFloat); }
  double GetAsDouble() const { return Get<double>(stFloat); }
  void SetAsExtended(long double v);
  long double GetAsExtended() const;
  void SetAsDateValue(int32_t day) { SetValue(&day, stDate); }
  int32_t GetAsDateValue() const { return Get<int32_t>(stDate); }
  void SetAsTimeValue(int32_t ms) { SetValue(&ms, stTime); }
  int32_t GetAsTimeValue() const { return Get<int32_t>(stTime); }
  void SetAsTimeStamp(const TZDBTimeStamp& ts) { SetValue(&ts, stDateTime); }
  TZDBTimeStamp GetAsTimeStamp() const { return Get<TZDBTimeStamp>(stDateTime); }
  // LOGICAL is a 16-bit boolean; true is stored as $FFFF.
  void SetAsBoolean(bool v);
  bool GetAsBoolean() const { return Get<uint16_t>(stLogical) != 0; }
  void SetAsCurrency(double v) { SetValue(&v, stCurrency); }
  double GetAsCurrency() const { return Get<double>(stCurrency); }
  void SetAsString(std::string_view s);
  std::string GetAsString() const;
  void SetAsWideString(std::u16string_view s);
  std::u16string GetAsWideString() const;

  // TDateTime forms, through the day number, the milliseconds and the time
  // stamp.
  void SetAsDate(TDateTime v) { SetAsDateValue(DateTimeToZDBDate(v)); }
  TDateTime GetAsDate() const { return ZDBDateToDateTime(GetAsDateValue()); }
  void SetAsTime(TDateTime v) { SetAsTimeValue(DateTimeToZDBTime(v)); }
  TDateTime GetAsTime() const { return ZDBTimeToDateTime(GetAsTimeValue()); }
  void SetAsDateTime(TDateTime v);
  TDateTime GetAsDateTime() const { return ZDBTimeStampToDateTime(GetAsTimeStamp()); }

  // Exchange with the class library's Variant. Empty and Null make the
  // value NULL (keeping the type); a Variant type without a counterpart
  // raises 30113. MEMO, WIDEMEMO, BYTES and VARBYTES have no Variant form
  // (30114); NULL gives Null.
  void SetAsVariant(const rtl::Variant& v);
  void GetAsVariant(rtl::Variant& v) const;

  // Arithmetic of the expression language, in place; integers wrap in
  // their width. Add also concatenates texts.
  void Negate();
  void Add(const TZDBVariant& other);
  void Multiply(const TZDBVariant& other);
  void Divide(const TZDBVariant& other);

  // Orders this value before, with or after other. With rawResult the NULL
  // results come back as they are; otherwise NULL orders before every
  // value and two NULLs are equal. useOtherLength compares texts only up to
  // the length of other's text.
  TZDBCompareResult Compare(const TZDBVariant& other, bool rawResult, bool useOtherLength,
                            bool ignoreCase) const {
    // Two present INTEGERs or FLOATs (most comparisons of filters and
    // searches) are ordered here, without the call: an INTEGER meets a FLOAT
    // as the FLOAT it converts to exactly, and NaN orders after every number.
    if (nullMarker_ == 0 && other.nullMarker_ == 0 && data_ && other.data_) {
      if (dataType_ == stInteger && other.dataType_ == stInteger) {
        int32_t a;
        int32_t b;
        std::memcpy(&a, data_, sizeof a);
        std::memcpy(&b, other.data_, sizeof b);
        return a < b ? crLess : (a > b ? crGreater : crEqual);
      }
      if ((dataType_ == stFloat || dataType_ == stInteger) &&
          (other.dataType_ == stFloat || other.dataType_ == stInteger)) {
        const int32_t sign = detail::OrderOfFloating(FloatOrIntegerOf(), other.FloatOrIntegerOf());
        return sign < 0 ? crLess : (sign > 0 ? crGreater : crEqual);
      }
    }
    return CompareOther(other, rawResult, useOtherLength, ignoreCase);
  }

 private:
  template <class T>
  T Get(TZDBStorageDataType t) const {
    T v;
    GetValue(&v, t);
    return v;
  }
  // Stores a fixed-size result of the variant's own type: in place when the
  // buffer is owned and of that size, else in a new block.
  void StoreOwn(const void* value, int32_t size);
  void TakeBlock(void* block, int32_t size, TZDBStorageDataType t);
  void SetText(std::string_view s);
  void SetWideText(std::u16string_view s);
  enum class Op : uint8_t { Add, Multiply, Divide };
  void Arithmetic(const TZDBVariant& other, Op op);
  TZDBCompareResult CompareOther(const TZDBVariant& other, bool rawResult, bool useOtherLength,
                                 bool ignoreCase) const;
  // The present value of a FLOAT or INTEGER as a double.
  double FloatOrIntegerOf() const {
    if (dataType_ == stFloat) {
      double d;
      std::memcpy(&d, data_, sizeof d);
      return d;
    }
    int32_t i;
    std::memcpy(&i, data_, sizeof i);
    return i;
  }

  void* data_ = nullptr;
  int32_t size_ = 0;
  TZDBStorageDataType dataType_ = stNone;
  bool borrowed_ = false;
  uint8_t nullMarker_ = kNullMarker;
};

}  // namespace zdb
