/*
 * Carries the part of a field that does not depend on its type, and the name table by which a
 * dataset finds its fields. A read tries the direct place in the record first, then the value
 * under validation, and last asks the dataset; a write goes straight to the dataset. Typed access
 * is refused here and opened by the field classes that support it. Binding and renaming need a
 * closed dataset and keep field, list and name table in step. At the end a column type is turned
 * into a field object of its class.
 */
#include "platform/db/Field.h"

#include <algorithm>
#include <cstring>

#include "platform/db/DataSet.h"
#include "platform/db/Errors.h"
#include "platform/db/FieldClasses.h"
#include "platform/rtl/Numbers.h"

namespace db {

namespace {

// 'a' (97) becomes 'A' (65); bytes outside a to z, accented letters among them, pass unchanged, so
// names that differ in the case of such a letter are different names.
unsigned char FoldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

}  // namespace

// ---- Time stamps

rtl::TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& s) {
  // Without year, month and day there is no calendar date to encode, so the result is 0 whatever
  // the time parts hold.
  if (s.Year == 0 && s.Month == 0 && s.Day == 0) return 0;
  return rtl::EncodeDateTime(s.Year, s.Month, s.Day, s.Hour, s.Minute, s.Second,
                             static_cast<int>(s.Fractions));
}

TSQLTimeStamp DateTimeToSQLTimeStamp(rtl::TDateTime value) {
  TSQLTimeStamp s;
  uint16_t y, mo, d, h, mi, sec, ms;
  rtl::DecodeDate(value, y, mo, d);
  rtl::DecodeTime(value, h, mi, sec, ms);
  s.Year = static_cast<int16_t>(y);
  s.Month = mo;
  s.Day = d;
  s.Hour = h;
  s.Minute = mi;
  s.Second = sec;
  s.Fractions = ms;
  return s;
}

const char* FieldTypeName(TFieldType type) {
  switch (type) {
    case ftString:
      return "String";
    case ftSmallint:
      return "SmallInt";
    case ftInteger:
      return "Integer";
    case ftWord:
      return "Word";
    case ftBoolean:
      return "Boolean";
    case ftFloat:
      return "Float";
    case ftCurrency:
      return "Currency";
    case ftBCD:
      return "BCD";
    case ftDate:
      return "Date";
    case ftTime:
      return "Time";
    case ftDateTime:
      return "DateTime";
    case ftBytes:
      return "Bytes";
    case ftVarBytes:
      return "VarBytes";
    case ftAutoInc:
      return "AutoInc";
    case ftBlob:
      return "Blob";
    case ftMemo:
      return "Memo";
    case ftGraphic:
      return "Graphic";
    case ftFmtMemo:
      return "FmtMemo";
    case ftFixedChar:
      return "FixedChar";
    case ftWideString:
      return "WideString";
    case ftLargeint:
      return "LargeInt";
    case ftGuid:
      return "Guid";
    case ftTimeStamp:
      return "TimeStamp";
    case ftWideMemo:
      return "WideMemo";
    default:
      return "Unknown";
  }
}

// ---- TField

TField::TField(rtl::TComponent* owner) : rtl::TComponent(owner) {}

TField::~TField() {
  if (!dataSet_) return;
  // The dataset keeps plain pointers in both lists, so a dying field has to leave them or they
  // would dangle.
  dataSet_->fields_.Remove(this);
  std::erase(dataSet_->lookupFields_, this);
}

void TField::CheckInactive() const {
  if (dataSet_) dataSet_->CheckInactive();
}

void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == dataSet_) return;
  CheckInactive();
  if (dataSet) dataSet->CheckInactive();
  // The checks come before the first change: a name already taken, or an open dataset on either
  // side, raises while the field is still bound as before.
  if (dataSet && !fieldName_.empty() && dataSet->fields_.FindField(fieldName_))
    DatabaseErrorFmt(msg::DuplicateFieldName, {fieldName_}, dataSet);
  if (dataSet_) dataSet_->fields_.Remove(this);
  dataSet_ = nullptr;
  fieldNo_ = 0;
  // The direct place describes a record of the dataset just left; size 0 switches it off, so that
  // later reads do not take bytes from there.
  directSize_ = 0;
  if (dataSet) {
    dataSet->fields_.Add(this);
    dataSet_ = dataSet;
  }
}

void TField::SetFieldName(std::string name) {
  if (name == fieldName_) return;
  CheckInactive();
  if (dataSet_) {
    TField* other = dataSet_->fields_.FindField(name);
    // The lookup ignores case, so changing "Id" to "ID" finds this very field, which is no
    // conflict.
    if (other && other != this) DatabaseErrorFmt(msg::DuplicateFieldName, {name}, dataSet_);
    fieldName_ = std::move(name);
    // The slots hold the old name's hash and bytes; until they are rebuilt the field could not be
    // found by its new name.
    dataSet_->fields_.Reindex();
  } else {
    fieldName_ = std::move(name);
  }
}

void TField::SetSize(int size) {
  CheckInactive();
  size_ = size;
}

void TField::SetFieldKind(TFieldKind kind) {
  CheckInactive();
  fieldKind_ = kind;
}

int TField::Index() const {
  return dataSet_ ? dataSet_->fields_.IndexOf(this) : -1;
}

bool TField::IsBlob() const {
  // Tests the family rather than the type, so each type that FieldTypeFamily maps to one of these
  // three counts as a BLOB.
  TFieldType family = FieldTypeFamily(dataType_);
  return family == ftBlob || family == ftMemo || family == ftGraphic;
}

const std::string& TField::DisplayName() const {
  return displayLabel_.empty() ? fieldName_ : displayLabel_;
}

int TField::DisplayWidth() const {
  // A width set by hand wins if it is above 0. Otherwise a string of Size 30 shows 30 characters,
  // one of Size 0 still gets 1, and types not named below get 10.
  if (displayWidth_ > 0) return displayWidth_;
  switch (dataType_) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftGuid:
    case ftBytes:
    case ftVarBytes:
      return std::max(size_, 1);
    case ftSmallint:
    case ftWord:
      return 6;
    case ftBoolean:
      return 5;
    case ftDateTime:
    case ftTimeStamp:
      return 18;
    case ftLargeint:
      return 15;
    default:
      return 10;
  }
}

bool TField::IsNull() const {
  if (const int direct = ReadDirect(nullptr); direct >= 0) return direct == 0;
  return !GetData(nullptr);
}

bool TField::GetData(void* buffer, bool nativeFormat) const {
  if (const int direct = ReadDirect(buffer); direct >= 0) return direct != 0;
  if (!dataSet_) DatabaseErrorFmt(msg::NoDataSet, {DisplayName()});
  if (validating_) {
    // Validate points validating_ at itself to stand for a null, because a null pointer already
    // means that no validation is running.
    if (validating_ == &validating_) return false;  // a null being validated
    // The pending value is in native form, so it is either copied as DataSize bytes or converted
    // for callers that want the other form. Without a buffer only the answer "not null" is needed.
    if (buffer) {
      if (nativeFormat)
        std::memcpy(buffer, validating_, static_cast<size_t>(DataSize()));
      else
        dataSet_->ConvertFieldData(const_cast<TField*>(this), validating_, buffer, false);
    }
    return true;
  }
  return dataSet_->GetFieldData(this, buffer, nativeFormat);
}

void TField::SetData(const void* buffer, bool nativeFormat) {
  if (!dataSet_) DatabaseErrorFmt(msg::NoDataSet, {DisplayName()});
  dataSet_->SetFieldData(this, buffer, nativeFormat);
}

void TField::Validate(const void* buffer) {
  if (!OnValidate) return;
  // While the handler runs the field reads as the value being written.
  validating_ = buffer ? buffer : &validating_;
  try {
    OnValidate(this);
  } catch (...) {
    // The pointer must not outlive this call: it refers to the caller's buffer, and later reads
    // would keep returning the refused value. The exception travels on, so the caller does not go
    // on to store it.
    validating_ = nullptr;
    throw;
  }
  validating_ = nullptr;
}

bool TField::IsIndexField() const {
  return dataSet_ && fieldKind_ == fkData && dataSet_->IsCurrentIndexField(this);
}

bool TField::CanModify() const {
  // Calculated and lookup values are the dataset's to compute. A key being
  // entered takes the columns of the current index, read-only or not.
  if (!dataSet_ || !dataSet_->Active() || fieldKind_ != fkData) return false;
  if (dataSet_->State() == dsSetKey) return IsIndexField();
  return !readOnly_ && dataSet_->CanModify();
}

std::string TField::GetText(bool /*displayText*/) const {
  return AsString();
}

void TField::AccessError(const char* typeName) const {
  // This never returns, which is why the accessors below that call it need no return statement.
  DatabaseErrorFmt(msg::FieldAccess, {DisplayName(), typeName}, dataSet_);
}

void TField::RangeError(std::string_view value, std::string_view min, std::string_view max) const {
  // An ERangeError is not an EDatabaseError, so handlers for the latter do not catch it, and the
  // message carries no dataset name. The arguments follow the text's order: value, field, lowest,
  // highest.
  throw rtl::ERangeError(rtl::Format(msg::FieldRange, {value, DisplayName(), min, max}));
}

void TField::IntegerRangeError(int64_t value, int64_t min, int64_t max) const {
  RangeError(rtl::IntToStr(value), rtl::IntToStr(min), rtl::IntToStr(max));
}

void TField::ConvertError(std::string_view message, std::string_view text) const {
  throw rtl::EConvertError(rtl::Format(message, {text, DisplayName()}));
}

std::string TField::AsString() const {
  // The base accessors all refuse; a field class overrides those its type can serve. AsInteger on
  // a field shown as "Photo", if not overridden, raises "Cannot access field 'Photo' as type
  // Integer".
  AccessError("String");
}
void TField::SetAsString(std::string_view) {
  AccessError("String");
}
int32_t TField::AsInteger() const {
  AccessError("Integer");
}
void TField::SetAsInteger(int32_t) {
  AccessError("Integer");
}
int64_t TField::AsLargeInt() const {
  AccessError("LargeInt");
}
void TField::SetAsLargeInt(int64_t) {
  AccessError("LargeInt");
}
double TField::AsFloat() const {
  AccessError("Float");
}
void TField::SetAsFloat(double) {
  AccessError("Float");
}
rtl::Currency TField::AsCurrency() const {
  AccessError("Currency");
}
void TField::SetAsCurrency(rtl::Currency) {
  AccessError("Currency");
}
bool TField::AsBoolean() const {
  AccessError("Boolean");
}
void TField::SetAsBoolean(bool) {
  AccessError("Boolean");
}
rtl::TDateTime TField::AsDateTime() const {
  AccessError("DateTime");
}
void TField::SetAsDateTime(rtl::TDateTime) {
  AccessError("DateTime");
}
rtl::Variant TField::AsVariant() const {
  AccessError("Variant");
}
void TField::SetAsVariant(const rtl::Variant&) {
  AccessError("Variant");
}

// ---- TFields

namespace {

uint64_t Load8(const char* p) {
  uint64_t v;
  // memcpy reads at any alignment, which a cast pointer may not. The byte order does not matter,
  // as words are only compared with words loaded the same way.
  std::memcpy(&v, p, 8);
  return v;
}

uint32_t Load4(const char* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A name's bytes as two words and its hash. The words are the first and
// the last eight bytes; for a shorter name the first and last four, or for
// one of up to three bytes its first, middle and last: every byte of a name
// of up to 16 is in them. The hash mixes them once, with bit 5 of every
// byte cleared, so that names equal without regard to case hash alike
// (their other bytes are equal anyway).
struct NameKey {
  uint64_t head, tail, hash;
};

inline NameKey KeyOf(std::string_view name) {
  const char* p = name.data();
  const size_t n = name.size();
  NameKey key{0, 0, 0};
  // The two words overlap when the name is shorter than both together: "CustomerNo" gives
  // "Customer" and "stomerNo", "Price" gives "Pric" and "rice", "ID" gives I, D, D. "A" and "AAA"
  // give the same words, so whoever compares them must compare the length too.
  if (n >= 8) {
    key.head = Load8(p);
    key.tail = Load8(p + n - 8);
  } else if (n >= 4) {
    key.head = Load4(p);
    key.tail = Load4(p + n - 4);
  } else if (n > 0) {
    key.head = uint64_t{static_cast<unsigned char>(p[0])} |
               uint64_t{static_cast<unsigned char>(p[n / 2])} << 8 |
               uint64_t{static_cast<unsigned char>(p[n - 1])} << 16;
  }
  constexpr uint64_t kNoCase = ~0x2020202020202020ull;
  // Clearing bit 5 also makes some unlike characters equal, such as '[' and '{'. That costs at
  // most a collision, since a matching hash is always followed by a comparison of the names.
  uint64_t h = (key.head & kNoCase) ^ ((key.tail & kNoCase) * 0x9E3779B97F4A7C15ull) ^ n;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  key.hash = h;
  return key;
}

// The same name in any case.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  if (std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(static_cast<unsigned char>(a[i])) != FoldAscii(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

TField* TFields::Fields(int index) const {
  if (index < 0 || index >= Count()) DatabaseError(msg::FieldIndexError, dataSet_);
  return list_[static_cast<size_t>(index)];
}

TField* TFields::FindField(std::string_view name) const {
  // With no named field there is no table, and the mask below would wrap around instead of
  // limiting the index.
  if (slots_.empty()) return nullptr;
  const NameKey key = KeyOf(name);
  const auto hash = static_cast<uint32_t>(key.hash);
  const size_t mask = slots_.size() - 1;
  for (size_t i = key.hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    // An empty slot ends the search. There always is one, because at most half of the slots are
    // filled.
    if (!slot.field) return nullptr;
    if (slot.hash != hash) continue;
    if (slot.size == name.size() && name.size() <= 16 && slot.head == key.head &&
        slot.tail == key.tail)
      return slot.field;
    // The hash fits but the words do not settle it: the case differs, the name is longer than 16
    // bytes, or another name shares the hash. The second search starts again at the first slot and
    // compares whole names.
    return FindSpeltOtherwise(name, key.hash);
  }
}

TField* TFields::FindSpeltOtherwise(std::string_view name, size_t hash) const {
  // The start slot comes from the same low bits of the hash that Place used, so the same run of
  // slots is walked.
  const size_t mask = slots_.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (!slot.field) return nullptr;
    if (slot.hash == static_cast<uint32_t>(hash) && SameName(slot.field->FieldName(), name))
      return slot.field;
  }
}

TField* TFields::FieldByName(std::string_view name) const {
  TField* f = FindField(name);
  if (!f) DatabaseErrorFmt(msg::FieldNotFound, {name}, dataSet_);
  return f;
}

TField* TFields::FieldByName(std::string_view name, int place) const {
  const auto at = static_cast<size_t>(place);
  if (place >= 0 && at < places_.size()) {
    TField* kept = places_[at];
    // The kept field counts only if its name is spelt exactly as asked. Asking for "id" where the
    // field is "ID" still works, but searches each time.
    if (kept && kept->FieldName() == name) return kept;
  }
  TField* f = FieldByName(name);
  if (place >= 0 && place < kMaxPlaces) {
    // Grows just far enough: place 5 in an empty list makes six entries, the first five null.
    // Places outside the range are searched but not kept.
    if (at >= places_.size()) places_.resize(at + 1, nullptr);
    places_[at] = f;
  }
  return f;
}

TField* TFields::FieldByNumber(int fieldNo) const {
  for (TField* f : list_)
    if (f->FieldNo() == fieldNo && f->FieldKind() == fkData) return f;
  return nullptr;
}

int TFields::IndexOf(const TField* field) const {
  auto it = std::find(list_.begin(), list_.end(), field);
  return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

void TFields::Add(TField* field) {
  list_.push_back(field);
  places_.clear();
  if (field->FieldName().empty()) return;
  // Keeps the table at most half full. Eight slots take four names; for the fifth, 10 > 8 rebuilds
  // it with 16. The first name always comes this way, as the table is still empty.
  if (2 * (named_ + 1) > static_cast<int>(slots_.size())) {
    Reindex();
  } else {
    Place(field);
  }
}

void TFields::Remove(TField* field) {
  auto it = std::find(list_.begin(), list_.end(), field);
  if (it == list_.end()) return;
  list_.erase(it);
  // A slot cannot just be emptied: searches stop at a gap and would miss names placed beyond it.
  // The rebuild also brings forward a second field of the same name that the removed one had
  // hidden.
  Reindex();
}

void TFields::Clear() {
  list_.clear();
  Reindex();
}

void TFields::Place(TField* field) {
  const std::string& name = field->FieldName();
  const NameKey key = KeyOf(name);
  const auto hash = static_cast<uint32_t>(key.hash);
  const size_t mask = slots_.size() - 1;
  size_t i = key.hash & mask;
  // Needs a table with a free slot, which Add and Reindex see to. If the name is already there in
  // any case, the newcomer stays in the list but gets no slot.
  for (; slots_[i].field; i = (i + 1) & mask)
    if (slots_[i].hash == hash && SameName(slots_[i].field->FieldName(), name)) return;
  slots_[i] = {hash, static_cast<uint32_t>(name.size()), field, key.head, key.tail};
  ++named_;
}

void TFields::Reindex() {
  places_.clear();
  int named = 0;
  for (const TField* f : list_) named += f->FieldName().empty() ? 0 : 1;
  // Doubles from 8 until there are two slots per name: 4 names keep 8, 5 names need 16. A power of
  // two lets the mask replace a division.
  size_t size = 8;
  while (size < 2 * static_cast<size_t>(named)) size *= 2;
  slots_.assign(named > 0 ? size : 0, Slot{});
  named_ = 0;
  // Goes through the list in order, so that of two equal names the earlier field is the one found.
  for (TField* f : list_)
    if (!f->FieldName().empty()) Place(f);
}

// ---- Default field classes

TField* CreateFieldOfType(TFieldType type, rtl::TComponent* owner) {
  TField* f = nullptr;
  // Chooses by family, so related types can share a class; only ftAutoInc is told apart again
  // within its family. An unknown family returns before any object is made.
  switch (FieldTypeFamily(type)) {
    case ftString:
      f = new TStringField(owner);
      break;
    case ftWideString:
      f = new TWideStringField(owner);
      break;
    case ftGuid:
      f = new TGuidField(owner);
      break;
    case ftSmallint:
      f = new TSmallintField(owner);
      break;
    case ftInteger:
      f = type == ftAutoInc ? new TAutoIncField(owner) : new TIntegerField(owner);
      break;
    case ftWord:
      f = new TWordField(owner);
      break;
    case ftLargeint:
      f = new TLargeintField(owner);
      break;
    case ftBoolean:
      f = new TBooleanField(owner);
      break;
    case ftFloat:
      f = new TFloatField(owner);
      break;
    case ftCurrency:
      f = new TCurrencyField(owner);
      break;
    case ftDate:
      f = new TDateField(owner);
      break;
    case ftTime:
      f = new TTimeField(owner);
      break;
    case ftDateTime:
      f = new TDateTimeField(owner);
      break;
    case ftTimeStamp:
      f = new TSQLTimeStampField(owner);
      break;
    case ftBytes:
      f = new TBytesField(owner);
      break;
    case ftVarBytes:
      f = new TVarBytesField(owner);
      break;
    case ftBlob:
      f = new TBlobField(owner);
      break;
    case ftMemo:
      f = new TMemoField(owner);
      break;
    case ftGraphic:
      f = new TGraphicField(owner);
      break;
    default:
      return nullptr;
  }
  // Stores the exact column type, not its family, so DataType still tells apart types that share a
  // class.
  f->SetDataType(type);
  return f;
}

}  // namespace db
