// The field classes, one per kind of column value.
//
// Texts: numbers read and write plain decimal texts ("1234.5"); a currency
// field shows "$1,234.50" (negative "($1,234.50)") and edits "1234.50", and
// takes texts with or without the currency sign, thousand separators and
// the parentheses of a negative amount. A DisplayFormat mask
// ("###,###,##0.00;(###,###,##0.00)") replaces the display form of numbers,
// dates and times. Converting a text that is no number or date raises
// rtl::EConvertError naming the field; a number outside the column's range
// raises rtl::ERangeError; a string field cuts a longer text to its size
// without a word.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/Stream.h"

namespace db {

// ---- Texts

class TStringField : public TField {
 public:
  explicit TStringField(rtl::TComponent* owner);

  int DataSize() const override { return Size() + 1; }
  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  int32_t AsInteger() const override;
  void SetAsInteger(int32_t value) override;
  int64_t AsLargeInt() const override;
  void SetAsLargeInt(int64_t value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  rtl::Currency AsCurrency() const override;
  void SetAsCurrency(rtl::Currency value) override;
  // True when the text begins with T, t, Y or y.
  bool AsBoolean() const override;
  void SetAsBoolean(bool value) override;
  rtl::TDateTime AsDateTime() const override;
  void SetAsDateTime(rtl::TDateTime value) override;
  rtl::Variant AsVariant() const override;
  void SetAsVariant(const rtl::Variant& value) override;

 protected:
  // The stored text and whether it is not null.
  virtual bool ReadText(std::string& text) const;
  virtual void WriteText(std::string_view text);
};

// UTF-16 text; the 8-bit accessors convert through code page 1252.
class TWideStringField : public TStringField {
 public:
  explicit TWideStringField(rtl::TComponent* owner);

  int DataSize() const override { return (Size() + 1) * 2; }
  std::u16string AsWideString() const;
  void SetAsWideString(std::u16string_view value);
  rtl::Variant AsVariant() const override;
  void SetAsVariant(const rtl::Variant& value) override;

 protected:
  bool ReadText(std::string& text) const override;
  void WriteText(std::string_view text) override;
};

// A GUID in its 38-character text form ("{...}"); other texts are refused.
class TGuidField : public TStringField {
 public:
  explicit TGuidField(rtl::TComponent* owner);

 protected:
  void WriteText(std::string_view text) override;
};

// ---- Numbers

class TNumericField : public TField {
 public:
  explicit TNumericField(rtl::TComponent* owner);

  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(std::string format) { displayFormat_ = std::move(format); }

 private:
  std::string displayFormat_;
};

// Whole numbers: integer, smallint, word, autoinc and largeint columns,
// each checked against its range when written.
class TIntegerField : public TNumericField {
 public:
  explicit TIntegerField(rtl::TComponent* owner);

  int DataSize() const override;
  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  int32_t AsInteger() const override;
  void SetAsInteger(int32_t value) override;
  int64_t AsLargeInt() const override;
  void SetAsLargeInt(int64_t value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  rtl::Currency AsCurrency() const override;
  void SetAsCurrency(rtl::Currency value) override;
  rtl::Variant AsVariant() const override;
  void SetAsVariant(const rtl::Variant& value) override;

 protected:
  // The column type and its range.
  void SetIntegerType(TFieldType type, int64_t min, int64_t max);
  std::string GetText(bool displayText) const override;
  bool ReadValue(int64_t& value) const;
  void WriteValue(int64_t value);

 private:
  int64_t min_ = INT32_MIN;
  int64_t max_ = INT32_MAX;
};

class TSmallintField : public TIntegerField {
 public:
  explicit TSmallintField(rtl::TComponent* owner);
};

class TWordField : public TIntegerField {
 public:
  explicit TWordField(rtl::TComponent* owner);
};

class TAutoIncField : public TIntegerField {
 public:
  explicit TAutoIncField(rtl::TComponent* owner);
};

class TLargeintField : public TIntegerField {
 public:
  explicit TLargeintField(rtl::TComponent* owner);
};

class TFloatField : public TNumericField {
 public:
  explicit TFloatField(rtl::TComponent* owner);

  int DataSize() const override { return 8; }
  // Shown as money ("$1,234.50").
  bool Currency() const { return currency_; }
  void SetCurrency(bool on) { currency_ = on; }
  // Significant digits of the display text.
  int Precision() const { return precision_; }
  void SetPrecision(int digits) { precision_ = digits; }

  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  int32_t AsInteger() const override;
  void SetAsInteger(int32_t value) override;
  int64_t AsLargeInt() const override;
  void SetAsLargeInt(int64_t value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  rtl::Currency AsCurrency() const override;
  void SetAsCurrency(rtl::Currency value) override;
  rtl::Variant AsVariant() const override;
  void SetAsVariant(const rtl::Variant& value) override;

 protected:
  std::string GetText(bool displayText) const override;

 private:
  bool currency_ = false;
  int precision_ = 15;
};

// A money column: the double the dataset holds, read as the application's
// fixed point (rtl::Currency::FromStoredDouble); written by rtl::StoredCurrency.
class TCurrencyField : public TFloatField {
 public:
  explicit TCurrencyField(rtl::TComponent* owner);

  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  rtl::Currency AsCurrency() const override;
  void SetAsCurrency(rtl::Currency value) override;
  rtl::Variant AsVariant() const override;
  void SetAsVariant(const rtl::Variant& value) override;

 protected:
  std::string GetText(bool displayText) const override;
};

class TBooleanField : public TField {
 public:
  explicit TBooleanField(rtl::TComponent* owner);

  int DataSize() const override { return 2; }
  // "True" or "False".
  std::string AsString() const override;
  // "" clears; otherwise a beginning of True, False, Yes or No, in any case.
  void SetAsString(std::string_view value) override;
  bool AsBoolean() const override;
  void SetAsBoolean(bool value) override;
  rtl::Variant AsVariant() const override;
  void SetAsVariant(const rtl::Variant& value) override;
};

// ---- Dates and times

// A date and time of day; the base of the date, time and time stamp fields.
class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(rtl::TComponent* owner);

  int DataSize() const override { return 8; }
  const std::string& DisplayFormat() const { return displayFormat_; }
  void SetDisplayFormat(std::string format) { displayFormat_ = std::move(format); }

  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  double AsFloat() const override;
  void SetAsFloat(double value) override;
  rtl::TDateTime AsDateTime() const override;
  void SetAsDateTime(rtl::TDateTime value) override;
  rtl::Variant AsVariant() const override;
  void SetAsVariant(const rtl::Variant& value) override;

 protected:
  std::string GetText(bool displayText) const override;
  // The format of the text when DisplayFormat is empty.
  virtual const char* DefaultFormat() const { return "c"; }
  virtual rtl::TDateTime ParseText(std::string_view text) const;

 private:
  std::string displayFormat_;
};

class TDateField : public TDateTimeField {
 public:
  explicit TDateField(rtl::TComponent* owner);
  int DataSize() const override { return 4; }

 protected:
  const char* DefaultFormat() const override { return "ddddd"; }
  rtl::TDateTime ParseText(std::string_view text) const override;
};

class TTimeField : public TDateTimeField {
 public:
  explicit TTimeField(rtl::TComponent* owner);
  int DataSize() const override { return 4; }

 protected:
  const char* DefaultFormat() const override { return "tt"; }
  rtl::TDateTime ParseText(std::string_view text) const override;
};

class TSQLTimeStampField : public TDateTimeField {
 public:
  explicit TSQLTimeStampField(rtl::TComponent* owner);
  int DataSize() const override { return static_cast<int>(sizeof(TSQLTimeStamp)); }
};

// ---- Bytes

// Fixed bytes; the text and Variant forms are the raw bytes as a string.
class TBytesField : public TField {
 public:
  explicit TBytesField(rtl::TComponent* owner);

  int DataSize() const override { return Size(); }
  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  rtl::Variant AsVariant() const override;
  void SetAsVariant(const rtl::Variant& value) override;

 protected:
  virtual bool ReadBytes(std::string& bytes) const;
  virtual void WriteBytes(std::string_view bytes);
};

// Up to Size bytes, stored after a 16-bit length.
class TVarBytesField : public TBytesField {
 public:
  explicit TVarBytesField(rtl::TComponent* owner);
  int DataSize() const override { return Size() + 2; }

 protected:
  bool ReadBytes(std::string& bytes) const override;
  void WriteBytes(std::string_view bytes) override;
};

// BLOB values, read and written whole through the dataset's BLOB streams.
class TBlobField : public TField {
 public:
  explicit TBlobField(rtl::TComponent* owner);

  std::string AsString() const override;
  void SetAsString(std::string_view value) override;
  rtl::Variant AsVariant() const override;
  void SetAsVariant(const rtl::Variant& value) override;
  int64_t BlobSize() const;
  void LoadFromStream(rtl::TStream& stream);
  void SaveToStream(rtl::TStream& stream) const;
  // Written through a stream since the record was last posted or cancelled;
  // the dataset releases the field's BLOB then.
  bool Modified() const { return modified_; }
  void SetModified(bool on) { modified_ = on; }

 protected:
  std::string GetText(bool displayText) const override;
  // "(BLOB)", shown in lower case for a null value.
  virtual const char* Placeholder() const { return "(BLOB)"; }
  // A stream of the dataset; only a read may find none.
  std::unique_ptr<rtl::TStream> OpenStream(TBlobStreamMode mode) const;

 private:
  bool modified_ = false;
};

class TMemoField : public TBlobField {
 public:
  explicit TMemoField(rtl::TComponent* owner);

 protected:
  const char* Placeholder() const override { return "(MEMO)"; }
};

class TGraphicField : public TBlobField {
 public:
  explicit TGraphicField(rtl::TComponent* owner);

 protected:
  const char* Placeholder() const override { return "(GRAPHIC)"; }
};

}  // namespace db
