/*
 * Converts the raw column buffers of a data set to and from strings, numbers, currency, dates,
 * booleans, bytes and variants, with one field class per column type. Reads fetch the native value
 * through GetData or ReadNative, whose false result means null; the plain accessors then give
 * zero, false or empty text, while AsVariant gives Null. Writes check, round or cut the value
 * first and end in SetData, and a clear variant leads to Clear. Within a family the conversions
 * meet in a few helpers, such as ReadText and WriteText or ReadValue and WriteValue, so the
 * storage rules live there. BLOB fields work through a stream opened on the data set instead.
 */
#include "platform/db/FieldClasses.h"

#include <cmath>
#include <cstring>

#include "platform/db/DataSet.h"
#include "platform/db/Errors.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Guid.h"
#include "platform/rtl/Numbers.h"

namespace db {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// An amount as people type and as a currency field shows it: blanks around
// it, a currency sign, thousand separators and the parentheses of a
// negative amount are allowed.
bool ParseMoney(std::string_view text, rtl::Currency& value) {
  const rtl::TFormatSettings& fs = rtl::FormatSettings();
  std::string_view t = TrimBlanks(text);
  bool negative = false;
  // The parentheses come off before the scan below, because the number parser is given only the
  // bare amount. With ',' as separator, "(1,234.50)" becomes "1,234.50" here, "1234.50" after the
  // scan and -1234.50 at the end.
  if (t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    negative = true;
    t = TrimBlanks(t.substr(1, t.size() - 2));
  }
  std::string plain;
  plain.reserve(t.size());
  for (size_t i = 0; i < t.size();) {
    // The currency sign is tried before the separator: a sign such as "kr." may itself contain the
    // separator character and has to be matched whole. The test for an empty sign is needed too,
    // since an empty string would match everywhere and i would never advance.
    if (!fs.CurrencyString.empty() && t.substr(i, fs.CurrencyString.size()) == fs.CurrencyString) {
      i += fs.CurrencyString.size();
    } else if (t[i] == fs.ThousandSeparator) {
      ++i;
    } else {
      plain += t[i++];
    }
  }
  // Trimmed a second time, because removing the sign from "$ 5" leaves a blank in front of the
  // digit.
  if (!rtl::TryStrToCurr(TrimBlanks(plain), value)) return false;
  if (negative) value = -value;
  return true;
}

// Currency to a whole number, ties to even.
int64_t RoundCurrency(rtl::Currency c) {
  // Works on the scaled integer so that no amount passes through a double. Division truncates
  // towards zero, so r carries the sign of the amount and each direction has its own test. 2.5
  // gives q = 2 with r equal to half, and stays 2 because q is even; 3.5 gives q = 3 and goes to
  // 4; -3.5 goes to -4.
  int64_t scaled = c.Scaled();
  int64_t q = scaled / rtl::Currency::kScale;
  int64_t r = scaled % rtl::Currency::kScale;
  int64_t half = rtl::Currency::kScale / 2;
  if (r > half || (r == half && (q & 1))) ++q;
  if (r < -half || (r == -half && (q & 1))) --q;
  return q;
}

}  // namespace

// ---- TStringField

TStringField::TStringField(rtl::TComponent* owner) : TField(owner) {
  SetDataType(ftString);
  SetSize(20);
}

namespace {

// A text is stored up to its first NUL: one holding a NUL would be stored
// shorter than it was given, and is refused.
template <class Char>
void RefuseNul(const TField& field, std::basic_string_view<Char> text) {
  // The position in the message counts from 1, hence the + 1 below.
  const size_t at = text.find(Char{0});
  if (at != std::basic_string_view<Char>::npos)
    DatabaseErrorFmt(msg::FieldNulCharacter, {field.DisplayName(), static_cast<int32_t>(at + 1)});
}

}  // namespace

// Returns false for a null column and clears the text, so that callers can tell null from an empty
// string. The buffer is zeroed first and the length taken with strnlen, which stops at the
// buffer's end even if the column fills it without a terminator.
bool TStringField::ReadText(std::string& text) const {
  // Columns are mostly short: read on the stack, so that a text that fits
  // the string's own buffer costs no allocation.
  const auto size = static_cast<size_t>(DataSize());
  char local[256];
  if (size <= sizeof local) {
    std::memset(local, 0, size);
    if (!GetData(local)) {
      text.clear();
      return false;
    }
    text.assign(local, ::strnlen(local, size));
    return true;
  }
  text.assign(size, '\0');
  if (!GetData(text.data())) {
    text.clear();
    return false;
  }
  text.resize(::strnlen(text.data(), text.size()));
  return true;
}

// The buffer has one unit more than the column's size and is zeroed beforehand, so the copied text
// always ends in a NUL. Sizes up to 255 fit the local array; larger ones use the heap.
void TStringField::WriteText(std::string_view text) {
  // Longer texts are cut to the column's size, as the column would.
  const auto size = static_cast<size_t>(Size());
  char local[256];
  std::string large;
  char* buffer = local;
  if (size + 1 <= sizeof local) {
    std::memset(local, 0, size + 1);
  } else {
    large.assign(size + 1, '\0');
    buffer = large.data();
  }
  const size_t stored = std::min(text.size(), size);
  // Only the part that will be stored is checked: a NUL beyond the cut does not reach the column.
  RefuseNul(*this, text.substr(0, stored));
  std::memcpy(buffer, text.data(), stored);
  SetData(buffer);
}

std::string TStringField::AsString() const {
  std::string text;
  ReadText(text);
  return text;
}

void TStringField::SetAsString(std::string_view value) {
  WriteText(value);
}

int32_t TStringField::AsInteger() const {
  int64_t v = AsLargeInt();
  // The range test must come before the cast, which would otherwise drop the high bits silently. A
  // null column arrives here as 0 and passes.
  if (v < INT32_MIN || v > INT32_MAX) ConvertError(msg::InvalidIntegerValue, AsString());
  return static_cast<int32_t>(v);
}

void TStringField::SetAsInteger(int32_t value) {
  WriteText(rtl::IntToStr(value));
}

int64_t TStringField::AsLargeInt() const {
  std::string text;
  if (!ReadText(text)) return 0;
  int64_t v = 0;
  // Blanks around the digits are ignored, but the error quotes the text as the column holds it.
  if (!rtl::TryStrToInt64(TrimBlanks(text), v)) ConvertError(msg::InvalidIntegerValue, text);
  return v;
}

void TStringField::SetAsLargeInt(int64_t value) {
  WriteText(rtl::IntToStr(value));
}

double TStringField::AsFloat() const {
  std::string text;
  if (!ReadText(text)) return 0;
  double v = 0;
  if (!rtl::TryStrToFloat(text, v)) ConvertError(msg::InvalidFloatValue, text);
  return v;
}

void TStringField::SetAsFloat(double value) {
  WriteText(rtl::FloatToStr(value));
}

rtl::Currency TStringField::AsCurrency() const {
  std::string text;
  if (!ReadText(text)) return {};
  rtl::Currency v;
  // Uses the tolerant money parser, so a column holding "(12.50)" reads as -12.50 here, provided
  // '.' is the decimal separator.
  if (!ParseMoney(text, v)) ConvertError(msg::InvalidFloatValue, text);
  return v;
}

void TStringField::SetAsCurrency(rtl::Currency value) {
  WriteText(rtl::CurrToStr(value));
}

// Only the first character decides, in either case: "True", "yes" and "T" are true, and other
// text, "1" included, is false.
bool TStringField::AsBoolean() const {
  std::string text;
  if (!ReadText(text) || text.empty()) return false;
  char c = text[0];
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

void TStringField::SetAsBoolean(bool value) {
  // In a column of size 1 WriteText cuts these words to "T" and "F", which AsBoolean still reads
  // back correctly.
  WriteText(value ? "True" : "False");
}

rtl::TDateTime TStringField::AsDateTime() const {
  std::string text;
  if (!ReadText(text)) return 0;
  return rtl::StrToDateTime(text);
}

void TStringField::SetAsDateTime(rtl::TDateTime value) {
  WriteText(rtl::DateTimeToStr(value));
}

rtl::Variant TStringField::AsVariant() const {
  std::string text;
  // Null is kept apart from an empty string here, a difference AsString cannot show.
  if (!ReadText(text)) return rtl::Null();
  return rtl::Variant(std::move(text));
}

void TStringField::SetAsVariant(const rtl::Variant& value) {
  if (rtl::VarIsClear(value))
    Clear();
  else
    WriteText(value.AsString());
}

// ---- TWideStringField

TWideStringField::TWideStringField(rtl::TComponent* owner) : TStringField(owner) {
  SetDataType(ftWideString);
}

std::u16string TWideStringField::AsWideString() const {
  // Size() counts UTF-16 units here, and the extra unit leaves room for the terminator. The scan
  // below is also bounded by the buffer, so a missing terminator cannot carry it past the end.
  std::u16string text(static_cast<size_t>(Size()) + 1, u'\0');
  if (!GetData(text.data())) return {};
  size_t n = 0;
  while (n < text.size() && text[n] != 0) ++n;
  text.resize(n);
  return text;
}

void TWideStringField::SetAsWideString(std::u16string_view value) {
  std::u16string buffer(static_cast<size_t>(Size()) + 1, u'\0');
  // Cut to the column's size first, then checked for NULs, in the same order as the narrow
  // WriteText. The rest of the zeroed buffer provides the terminator.
  size_t n = std::min(value.size(), static_cast<size_t>(Size()));
  RefuseNul(*this, value.substr(0, n));
  std::copy_n(value.begin(), n, buffer.begin());
  SetData(buffer.data());
}

bool TWideStringField::ReadText(std::string& text) const {
  // Null has to be asked for separately, because AsWideString returns an empty string both for a
  // null column and for an empty one.
  if (IsNull()) {
    text.clear();
    return false;
  }
  // Narrow text in this class is Windows code page 1252; WriteText makes the opposite conversion,
  // so the two must stay paired.
  text = rtl::Utf16ToCp1252(AsWideString());
  return true;
}

void TWideStringField::WriteText(std::string_view text) {
  SetAsWideString(rtl::Cp1252ToUtf16(text));
}

rtl::Variant TWideStringField::AsVariant() const {
  if (IsNull()) return rtl::Null();
  // Hands over the UTF-16 text itself, avoiding the detour through code page 1252 that ReadText
  // makes.
  return rtl::Variant(AsWideString());
}

void TWideStringField::SetAsVariant(const rtl::Variant& value) {
  if (rtl::VarIsClear(value))
    Clear();
  else
    SetAsWideString(value.AsWideString());
}

// ---- TGuidField

TGuidField::TGuidField(rtl::TComponent* owner) : TStringField(owner) {
  SetDataType(ftGuid);
  // The length of a GUID written with braces: 32 hex digits, 4 hyphens and 2 braces.
  SetSize(38);
}

// Empty text makes the column null. Other text must parse as a GUID, but the parsed value serves
// only as the check: the text is stored as it was given, without normalising its case.
void TGuidField::WriteText(std::string_view text) {
  if (text.empty()) {
    Clear();
    return;
  }
  rtl::TGUID guid;
  if (!rtl::TryStringToGUID(text, guid)) ConvertError(msg::InvalidGuidValue, text);
  TStringField::WriteText(text);
}

// ---- TNumericField

TNumericField::TNumericField(rtl::TComponent* owner) : TField(owner) {
  SetAlignment(rtl::taRightJustify);
}

// ---- TIntegerField

TIntegerField::TIntegerField(rtl::TComponent* owner) : TNumericField(owner) {
  SetIntegerType(ftInteger, INT32_MIN, INT32_MAX);
}

// Type and range are set together because WriteValue checks against the range and then narrows by
// the type. A range wider than the type would let the cast change the value.
void TIntegerField::SetIntegerType(TFieldType type, int64_t min, int64_t max) {
  SetDataType(type);
  min_ = min;
  max_ = max;
}

// These widths must match the variables that ReadValue and WriteValue use for the same types. The
// default covers ftInteger and ftAutoInc.
int TIntegerField::DataSize() const {
  switch (DataType()) {
    case ftSmallint:
    case ftWord:
      return 2;
    case ftLargeint:
      return 8;
    default:
      return 4;
  }
}

// Reads into a variable of the column's exact width and then widens it, so the sign comes out
// right: the bits 0xFFFF give -1 for ftSmallint but 65535 for ftWord. Returns false for null.
bool TIntegerField::ReadValue(int64_t& value) const {
  switch (DataType()) {
    case ftSmallint: {
      int16_t v = 0;
      if (!ReadNative(v)) return false;
      value = v;
      return true;
    }
    case ftWord: {
      uint16_t v = 0;
      if (!ReadNative(v)) return false;
      value = v;
      return true;
    }
    case ftLargeint:
      return ReadNative(value);
    default: {
      int32_t v = 0;
      if (!ReadNative(v)) return false;
      value = v;
      return true;
    }
  }
}

void TIntegerField::WriteValue(int64_t value) {
  // Everything written to an integer field passes this test, which is what makes the narrowing
  // casts below lossless. For a ftWord field with the range 0 to 65535, -1 and 65536 are refused
  // here.
  if (value < min_ || value > max_) IntegerRangeError(value, min_, max_);
  switch (DataType()) {
    case ftSmallint: {
      int16_t v = static_cast<int16_t>(value);
      SetData(&v);
      break;
    }
    case ftWord: {
      uint16_t v = static_cast<uint16_t>(value);
      SetData(&v);
      break;
    }
    case ftLargeint:
      SetData(&value);
      break;
    default: {
      int32_t v = static_cast<int32_t>(value);
      SetData(&v);
      break;
    }
  }
}

std::string TIntegerField::AsString() const {
  int64_t v;
  return ReadValue(v) ? rtl::IntToStr(v) : std::string();
}

void TIntegerField::SetAsString(std::string_view value) {
  std::string_view t = TrimBlanks(value);
  // Blank text means null, not zero and not a conversion error.
  if (t.empty()) {
    Clear();
    return;
  }
  int64_t v = 0;
  if (!rtl::TryStrToInt64(t, v)) ConvertError(msg::InvalidIntegerValue, value);
  WriteValue(v);
}

int32_t TIntegerField::AsInteger() const {
  // Starts at 0, the result for a null column; the return value of ReadValue is therefore not
  // looked at.
  int64_t v = 0;
  ReadValue(v);
  // Matters for ftLargeint and ftWord columns differently: a 16-bit value always fits, while a
  // 64-bit one may not and is refused instead of being cut.
  if (v < INT32_MIN || v > INT32_MAX) IntegerRangeError(v, INT32_MIN, INT32_MAX);
  return static_cast<int32_t>(v);
}

void TIntegerField::SetAsInteger(int32_t value) {
  WriteValue(value);
}

int64_t TIntegerField::AsLargeInt() const {
  int64_t v = 0;
  ReadValue(v);
  return v;
}

void TIntegerField::SetAsLargeInt(int64_t value) {
  WriteValue(value);
}

double TIntegerField::AsFloat() const {
  return static_cast<double>(AsLargeInt());
}

void TIntegerField::SetAsFloat(double value) {
  // Tested before rounding, since NaN and infinities have no integer to round to; NaN would also
  // slip through the comparisons alone. The margin of 0.5 admits values that may still round into
  // range, and WriteValue makes the exact test. For a smallint, 32767.4 is stored as 32767,
  // 32767.5 passes here but rounds to 32768 and is refused by WriteValue, and 32768 is refused at
  // once.
  if (!std::isfinite(value) || value < static_cast<double>(min_) - 0.5 ||
      value > static_cast<double>(max_) + 0.5)
    RangeError(rtl::FloatToStr(value), rtl::IntToStr(min_), rtl::IntToStr(max_));
  WriteValue(rtl::Round(value));
}

rtl::Currency TIntegerField::AsCurrency() const {
  return rtl::Currency::FromInt(AsLargeInt());
}

void TIntegerField::SetAsCurrency(rtl::Currency value) {
  // Rounds in integer arithmetic with ties to even, so 2.5 is stored as 2 and 3.5 as 4. The range
  // test follows on the rounded number.
  WriteValue(RoundCurrency(value));
}

rtl::Variant TIntegerField::AsVariant() const {
  int64_t v;
  if (!ReadValue(v)) return rtl::Null();
  // The variant gets the column's own width and signedness, so its type tells the caller which
  // kind of integer column it came from.
  switch (DataType()) {
    case ftSmallint:
      return rtl::Variant(static_cast<int16_t>(v));
    case ftWord:
      return rtl::Variant(static_cast<uint16_t>(v));
    case ftLargeint:
      return rtl::Variant(v);
    default:
      return rtl::Variant(static_cast<int32_t>(v));
  }
}

void TIntegerField::SetAsVariant(const rtl::Variant& value) {
  if (rtl::VarIsClear(value))
    Clear();
  else
    WriteValue(value.AsInt64());
}

std::string TIntegerField::GetText(bool displayText) const {
  int64_t v;
  if (!ReadValue(v)) return {};
  // The display format applies only to display text. Otherwise plain digits are returned, a form
  // SetAsString can parse again.
  if (displayText && !DisplayFormat().empty())
    return rtl::FormatFloat(DisplayFormat(), static_cast<double>(v));
  return rtl::IntToStr(v);
}

TSmallintField::TSmallintField(rtl::TComponent* owner) : TIntegerField(owner) {
  SetIntegerType(ftSmallint, INT16_MIN, INT16_MAX);
}

TWordField::TWordField(rtl::TComponent* owner) : TIntegerField(owner) {
  SetIntegerType(ftWord, 0, UINT16_MAX);
}

TAutoIncField::TAutoIncField(rtl::TComponent* owner) : TIntegerField(owner) {
  SetIntegerType(ftAutoInc, INT32_MIN, INT32_MAX);
}

TLargeintField::TLargeintField(rtl::TComponent* owner) : TIntegerField(owner) {
  SetIntegerType(ftLargeint, INT64_MIN, INT64_MAX);
}

// ---- TFloatField

TFloatField::TFloatField(rtl::TComponent* owner) : TNumericField(owner) {
  SetDataType(ftFloat);
}

std::string TFloatField::AsString() const {
  double v;
  return GetData(&v) ? rtl::FloatToStr(v) : std::string();
}

void TFloatField::SetAsString(std::string_view value) {
  std::string_view t = TrimBlanks(value);
  if (t.empty()) {
    Clear();
    return;
  }
  // A float field marked as currency shows its amounts with currency formatting, so it has to
  // accept them as input as well. Without the mark, a currency sign or thousand separator is left
  // to TryStrToFloat.
  if (currency_) {
    rtl::Currency c;
    if (!ParseMoney(t, c)) ConvertError(msg::InvalidFloatValue, value);
    SetAsCurrency(c);
    return;
  }
  double v = 0;
  if (!rtl::TryStrToFloat(t, v)) ConvertError(msg::InvalidFloatValue, value);
  SetAsFloat(v);
}

int32_t TFloatField::AsInteger() const {
  int64_t v = AsLargeInt();
  // The test is made on the rounded value: 2147483647.4 rounds to 2147483647 and still fits.
  if (v < INT32_MIN || v > INT32_MAX) IntegerRangeError(v, INT32_MIN, INT32_MAX);
  return static_cast<int32_t>(v);
}

void TFloatField::SetAsInteger(int32_t value) {
  SetAsFloat(value);
}

int64_t TFloatField::AsLargeInt() const {
  return rtl::Round(AsFloat());
}

void TFloatField::SetAsLargeInt(int64_t value) {
  SetAsFloat(static_cast<double>(value));
}

double TFloatField::AsFloat() const {
  double v = 0;
  return GetData(&v) ? v : 0;
}

void TFloatField::SetAsFloat(double value) {
  SetData(&value);
}

rtl::Currency TFloatField::AsCurrency() const {
  return rtl::Currency::FromDouble(AsFloat());
}

void TFloatField::SetAsCurrency(rtl::Currency value) {
  SetAsFloat(value.ToDouble());
}

rtl::Variant TFloatField::AsVariant() const {
  double v;
  if (!GetData(&v)) return rtl::Null();
  return rtl::Variant(v);
}

void TFloatField::SetAsVariant(const rtl::Variant& value) {
  if (rtl::VarIsClear(value))
    Clear();
  else
    SetAsFloat(value.AsDouble());
}

std::string TFloatField::GetText(bool displayText) const {
  double v;
  if (!GetData(&v)) return {};
  // A display format takes precedence over the currency style.
  if (displayText && !DisplayFormat().empty()) return rtl::FormatFloat(DisplayFormat(), v);
  int decimals = rtl::FormatSettings().CurrencyDecimals;
  // Display text uses the currency style; edit text uses the fixed style, with the same number of
  // decimals. Fields without the mark use the general style, limited only by precision_.
  if (currency_)
    return rtl::FloatToStrF(
        v, displayText ? rtl::TFloatFormat::ffCurrency : rtl::TFloatFormat::ffFixed, precision_,
        decimals);
  return rtl::FloatToStrF(v, rtl::TFloatFormat::ffGeneral, precision_, 0);
}

// ---- TCurrencyField

TCurrencyField::TCurrencyField(rtl::TComponent* owner) : TFloatField(owner) {
  SetDataType(ftCurrency);
  SetCurrency(true);
}

std::string TCurrencyField::AsString() const {
  double v;
  // The column holds a double, but this class treats it as a currency amount: each read goes
  // through FromStoredDouble, so that text, number and variant all show the same amount.
  return GetData(&v) ? rtl::CurrToStr(rtl::Currency::FromStoredDouble(v)) : std::string();
}

void TCurrencyField::SetAsString(std::string_view value) {
  if (TrimBlanks(value).empty()) {
    Clear();
    return;
  }
  rtl::Currency c;
  if (!ParseMoney(value, c)) ConvertError(msg::InvalidFloatValue, value);
  SetAsCurrency(c);
}

double TCurrencyField::AsFloat() const {
  // Goes through the currency value, so the result is the double nearest the amount and not
  // necessarily the bits in the column.
  return AsCurrency().ToDouble();
}

// The base class lets SetAsCurrency end in SetAsFloat; here it is the other way round.
// SetAsCurrency must therefore write with SetData itself, because handing the value back to
// SetAsFloat would make the two call each other without end.
void TCurrencyField::SetAsFloat(double value) {
  // The amount the double stands for, as the column reads it back.
  SetAsCurrency(rtl::Currency::FromStoredDouble(value));
}

rtl::Currency TCurrencyField::AsCurrency() const {
  double v = 0;
  return GetData(&v) ? rtl::Currency::FromStoredDouble(v) : rtl::Currency();
}

void TCurrencyField::SetAsCurrency(rtl::Currency value) {
  double v = rtl::StoredCurrency(value, DisplayName());
  SetData(&v);
}

rtl::Variant TCurrencyField::AsVariant() const {
  double v;
  if (!GetData(&v)) return rtl::Null();
  // The variant carries the amount as a scaled integer, so nothing is lost to a double on the way;
  // SetAsVariant rebuilds it with FromScaled.
  return rtl::Variant::FromCurrency(rtl::Currency::FromStoredDouble(v).Scaled());
}

void TCurrencyField::SetAsVariant(const rtl::Variant& value) {
  if (rtl::VarIsClear(value))
    Clear();
  else
    SetAsCurrency(rtl::Currency::FromScaled(value.AsCurrency()));
}

std::string TCurrencyField::GetText(bool displayText) const {
  double v;
  if (!GetData(&v)) return {};
  rtl::Currency c = rtl::Currency::FromStoredDouble(v);
  if (displayText && !DisplayFormat().empty()) return rtl::FormatCurr(DisplayFormat(), c);
  // Unlike the base class, this does not ask currency_ and uses no precision: the amount is
  // formatted as currency or fixed text with the configured decimals.
  return rtl::CurrToStrF(c,
                         displayText ? rtl::TFloatFormat::ffCurrency : rtl::TFloatFormat::ffFixed,
                         rtl::FormatSettings().CurrencyDecimals);
}

// ---- TBooleanField

TBooleanField::TBooleanField(rtl::TComponent* owner) : TField(owner) {
  SetDataType(ftBoolean);
}

std::string TBooleanField::AsString() const {
  int16_t v;
  if (!GetData(&v)) return {};
  // The column is a 16-bit integer in which any nonzero value counts as true; SetAsBoolean writes
  // 1.
  return v ? "True" : "False";
}

void TBooleanField::SetAsString(std::string_view value) {
  std::string t = rtl::UpperCase(TrimBlanks(value));
  // Must come before the prefix tests: an empty string is a prefix of every word and would be
  // taken for "TRUE".
  if (t.empty()) {
    Clear();
    return;
  }
  // Accepts any beginning of a word, in either case: "t", "Ye" and "TRUE" are true, "f" and "no"
  // are false. Input longer than the word does not match, so "TRUEX" ends in the conversion error.
  auto begins = [&](std::string_view word) { return word.substr(0, t.size()) == t; };
  if (begins("TRUE") || begins("YES"))
    SetAsBoolean(true);
  else if (begins("FALSE") || begins("NO"))
    SetAsBoolean(false);
  else
    ConvertError(msg::InvalidBoolValue, value);
}

bool TBooleanField::AsBoolean() const {
  int16_t v = 0;
  return GetData(&v) && v != 0;
}

void TBooleanField::SetAsBoolean(bool value) {
  int16_t v = value ? 1 : 0;
  SetData(&v);
}

rtl::Variant TBooleanField::AsVariant() const {
  int16_t v;
  if (!GetData(&v)) return rtl::Null();
  return rtl::Variant(v != 0);
}

void TBooleanField::SetAsVariant(const rtl::Variant& value) {
  if (rtl::VarIsClear(value))
    Clear();
  else
    SetAsBoolean(value.AsBoolean());
}

// ---- TDateTimeField and descendants

TDateTimeField::TDateTimeField(rtl::TComponent* owner) : TField(owner) {
  SetDataType(ftDateTime);
}

std::string TDateTimeField::AsString() const {
  // Uses the default format even when a display format is set, so this text does not change with
  // the way the field is presented.
  return GetText(false);
}

void TDateTimeField::SetAsString(std::string_view value) {
  std::string_view t = TrimBlanks(value);
  if (t.empty()) {
    Clear();
    return;
  }
  rtl::TDateTime v;
  // ParseText differs between date, time and combined fields. Its conversion error is replaced by
  // one raised through the field, quoting the untrimmed input; other exceptions pass through.
  try {
    v = ParseText(t);
  } catch (const rtl::EConvertError&) {
    ConvertError(msg::InvalidDateTimeValue, value);
  }
  SetAsDateTime(v);
}

double TDateTimeField::AsFloat() const {
  return AsDateTime();
}

void TDateTimeField::SetAsFloat(double value) {
  SetAsDateTime(value);
}

rtl::TDateTime TDateTimeField::AsDateTime() const {
  rtl::TDateTime v = 0;
  // Every read and write in this class passes false as the second argument. Keep them alike, so
  // that a value is read in the form in which it was written.
  return GetData(&v, false) ? v : 0;
}

void TDateTimeField::SetAsDateTime(rtl::TDateTime value) {
  SetData(&value, false);
}

rtl::Variant TDateTimeField::AsVariant() const {
  rtl::TDateTime v;
  if (!GetData(&v, false)) return rtl::Null();
  return rtl::Variant::FromDateTime(v);
}

void TDateTimeField::SetAsVariant(const rtl::Variant& value) {
  if (rtl::VarIsClear(value))
    Clear();
  else
    SetAsDateTime(value.AsDateTime());
}

std::string TDateTimeField::GetText(bool displayText) const {
  rtl::TDateTime v;
  if (!GetData(&v, false)) return {};
  if (displayText && !displayFormat_.empty()) return rtl::FormatDateTime(displayFormat_, v);
  // Reached for edit text and for display text without a format of its own.
  return rtl::FormatDateTime(DefaultFormat(), v);
}

rtl::TDateTime TDateTimeField::ParseText(std::string_view text) const {
  return rtl::StrToDateTime(text);
}

TDateField::TDateField(rtl::TComponent* owner) : TDateTimeField(owner) {
  SetDataType(ftDate);
}

rtl::TDateTime TDateField::ParseText(std::string_view text) const {
  return rtl::StrToDate(text);
}

TTimeField::TTimeField(rtl::TComponent* owner) : TDateTimeField(owner) {
  SetDataType(ftTime);
}

rtl::TDateTime TTimeField::ParseText(std::string_view text) const {
  return rtl::StrToTime(text);
}

TSQLTimeStampField::TSQLTimeStampField(rtl::TComponent* owner) : TDateTimeField(owner) {
  SetDataType(ftTimeStamp);
}

// ---- Bytes

TBytesField::TBytesField(rtl::TComponent* owner) : TField(owner) {
  SetDataType(ftBytes);
  SetSize(16);
}

// The column has a fixed length and no length is stored, so a read returns all Size() bytes,
// padding included.
bool TBytesField::ReadBytes(std::string& bytes) const {
  bytes.assign(static_cast<size_t>(Size()), '\0');
  if (GetData(bytes.data())) return true;
  bytes.clear();
  return false;
}

void TBytesField::WriteBytes(std::string_view bytes) {
  // Shorter input is padded with zero bytes and longer input is cut. With the default size of 16,
  // writing 3 bytes reads back as those 3 followed by 13 zeros.
  std::string buffer(static_cast<size_t>(Size()), '\0');
  std::memcpy(buffer.data(), bytes.data(), std::min(bytes.size(), buffer.size()));
  SetData(buffer.data());
}

std::string TBytesField::AsString() const {
  std::string bytes;
  ReadBytes(bytes);
  return bytes;
}

void TBytesField::SetAsString(std::string_view value) {
  WriteBytes(value);
}

rtl::Variant TBytesField::AsVariant() const {
  std::string bytes;
  if (!ReadBytes(bytes)) return rtl::Null();
  return rtl::Variant(std::move(bytes));
}

void TBytesField::SetAsVariant(const rtl::Variant& value) {
  if (rtl::VarIsClear(value))
    Clear();
  else
    WriteBytes(value.AsString());
}

TVarBytesField::TVarBytesField(rtl::TComponent* owner) : TBytesField(owner) {
  SetDataType(ftVarBytes);
}

// The buffer starts with a 16-bit length, followed by the data, so DataSize() has to cover Size()
// plus 2. Unlike in the fixed-length class, the original length survives a round trip.
bool TVarBytesField::ReadBytes(std::string& bytes) const {
  std::string buffer(static_cast<size_t>(DataSize()), '\0');
  if (!GetData(buffer.data())) {
    bytes.clear();
    return false;
  }
  uint16_t length;
  std::memcpy(&length, buffer.data(), 2);
  // The stored length is capped at the column's size, so a larger length word cannot pull in more
  // than the column may hold.
  bytes.assign(buffer, 2, std::min<size_t>(length, static_cast<size_t>(Size())));
  return true;
}

void TVarBytesField::WriteBytes(std::string_view bytes) {
  std::string buffer(static_cast<size_t>(DataSize()), '\0');
  // The cut length is what gets recorded: 12 bytes written to a column of size 10 store the length
  // 10 and the first 10 bytes.
  uint16_t length = static_cast<uint16_t>(std::min(bytes.size(), static_cast<size_t>(Size())));
  std::memcpy(buffer.data(), &length, 2);
  std::memcpy(buffer.data() + 2, bytes.data(), length);
  SetData(buffer.data());
}

// ---- BLOB fields

TBlobField::TBlobField(rtl::TComponent* owner) : TField(owner) {
  SetDataType(ftBlob);
}

std::unique_ptr<rtl::TStream> TBlobField::OpenStream(TBlobStreamMode mode) const {
  if (!DataSet()) DatabaseErrorFmt(msg::NoDataSet, {DisplayName()});
  auto stream = DataSet()->CreateBlobStream(const_cast<TBlobField*>(this), mode);
  // A missing stream is an error only for writing. In read mode it is returned as null, and the
  // callers treat that as an empty BLOB; writers can use the result without a test.
  if (!stream && mode != bmRead)
    DatabaseErrorFmt(msg::BlobNotSupported, {DisplayName()}, DataSet());
  return stream;
}

std::string TBlobField::AsString() const {
  auto stream = OpenStream(bmRead);
  if (!stream) return {};
  std::string bytes(static_cast<size_t>(stream->Size()), '\0');
  stream->SetPosition(0);
  size_t done = 0;
  while (done < bytes.size()) {
    // Read takes a 32-bit count, so large BLOBs are fetched in pieces of at most 1 GiB; 2.5 GiB
    // takes at least three calls.
    int32_t chunk = static_cast<int32_t>(std::min<size_t>(bytes.size() - done, 1 << 30));
    int32_t got = stream->Read(bytes.data() + done, chunk);
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  // If the stream ends early, the text is shortened to the bytes that arrived, leaving no zero
  // padding behind.
  bytes.resize(done);
  return bytes;
}

void TBlobField::SetAsString(std::string_view value) {
  auto stream = OpenStream(bmWrite);
  size_t done = 0;
  while (done < value.size()) {
    // Split for the same 32-bit limit as in AsString. An empty value opens the stream but writes
    // nothing.
    int32_t chunk = static_cast<int32_t>(std::min<size_t>(value.size() - done, 1 << 30));
    stream->WriteBuffer(value.data() + done, chunk);
    done += static_cast<size_t>(chunk);
  }
}

rtl::Variant TBlobField::AsVariant() const {
  // Tested first, because AsString gives empty text for a null BLOB too.
  if (IsNull()) return rtl::Null();
  return rtl::Variant(AsString());
}

void TBlobField::SetAsVariant(const rtl::Variant& value) {
  if (rtl::VarIsClear(value))
    Clear();
  else
    SetAsString(value.AsString());
}

int64_t TBlobField::BlobSize() const {
  auto stream = OpenStream(bmRead);
  return stream ? stream->Size() : 0;
}

void TBlobField::LoadFromStream(rtl::TStream& source) {
  OpenStream(bmWrite)->CopyFrom(source, 0);
}

void TBlobField::SaveToStream(rtl::TStream& dest) const {
  auto stream = OpenStream(bmRead);
  // A null or empty BLOB adds nothing to the destination.
  if (stream && stream->Size() > 0) dest.CopyFrom(*stream, 0);
}

// Grids and editors get a placeholder instead of the contents; it is in lower case when the column
// is null, so the two states can be told apart without reading the BLOB.
std::string TBlobField::GetText(bool /*displayText*/) const {
  std::string text = Placeholder();
  return IsNull() ? rtl::LowerCase(text) : text;
}

TMemoField::TMemoField(rtl::TComponent* owner) : TBlobField(owner) {
  SetDataType(ftMemo);
}

TGraphicField::TGraphicField(rtl::TComponent* owner) : TBlobField(owner) {
  SetDataType(ftGraphic);
}

}  // namespace db
