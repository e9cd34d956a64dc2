// Field objects: one per column of a dataset (data fields) or per value the
// dataset computes for each row (calculated and lookup fields).
//
// A field reads and writes the record its dataset makes current for the
// dataset's state (the active record in browse, edit and insert; the record
// being filtered in the filter state; the record being calculated in the
// calculation state). A null value reads as 0, "" or false through the typed
// accessors; IsNull tells it apart, Clear writes it. Writing needs the
// dataset in edit or insert state (or key entry, filtering, calculation):
// otherwise EDatabaseError "Dataset not in edit or insert mode".
//
// Field data in record buffers ("native" forms, what a dataset's
// FetchFieldData delivers and PutFieldData receives), by type:
//   string, fixed char, GUID  Size bytes of code page 1252 text and a 0 byte
//   wide string               Size + 1 UTF-16 units, the last 0
//   smallint / word           int16 / uint16
//   integer, autoinc          int32
//   largeint                  int64
//   boolean                   int16, not 0 = true
//   float, currency           double (a currency field rounds it to 1/10,000)
//   date                      int32 days, 1 = 0001-01-01 (693594 = 1899-12-30)
//   time                      int32 milliseconds since midnight
//   date-time                 double: (TDateTime + 693594) x 86,400,000
//   time stamp                TSQLTimeStamp
//   bytes                     Size bytes; var bytes: uint16 length, Size bytes
//   BLOB, memo, graphic       no buffer data: read and written as streams
// Date and time fields exchange TDateTime values with the dataset through
// its ConvertFieldData step ("non-native" form).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FieldType.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

namespace db {

class TDataSet;
class TField;

enum class TFieldKind : uint8_t { fkData, fkCalculated, fkLookup };
using enum TFieldKind;

using TFieldNotifyEvent = rtl::TEvent<TField*>;

// The native form of a time stamp field.
struct TSQLTimeStamp {
  int16_t Year = 0;
  uint16_t Month = 0;
  uint16_t Day = 0;
  uint16_t Hour = 0;
  uint16_t Minute = 0;
  uint16_t Second = 0;
  uint32_t Fractions = 0;  // milliseconds
};

rtl::TDateTime SQLTimeStampToDateTime(const TSQLTimeStamp& stamp);
TSQLTimeStamp DateTimeToSQLTimeStamp(rtl::TDateTime value);

// The type's name as messages show it ("String", "Integer", "Currency").
const char* FieldTypeName(TFieldType type);

class TField : public rtl::TComponent {
 public:
  explicit TField(rtl::TComponent* owner);
  ~TField() override;

  // ---- Binding. These change only while the dataset is closed.
  TDataSet* DataSet() const { return dataSet_; }
  void SetDataSet(TDataSet* dataSet);
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name);
  // 1-based column number of a bound data field; -1 for calculated and
  // lookup fields; 0 while unbound.
  int FieldNo() const { return fieldNo_; }
  TFieldType DataType() const { return dataType_; }
  // Characters of a string field, bytes of a bytes field; 0 for the rest.
  int Size() const { return size_; }
  void SetSize(int size);
  // Bytes of the value in a record buffer (native form).
  virtual int DataSize() const { return 0; }
  // Where a calculated or lookup field keeps its flag byte, then its value,
  // in the dataset's calculated-field area.
  int Offset() const { return offset_; }
  TFieldKind FieldKind() const { return fieldKind_; }
  void SetFieldKind(TFieldKind kind);
  // Position in the dataset's field list; -1 without dataset.
  int Index() const;
  // A BLOB, memo or graphic field (a TBlobField).
  bool IsBlob() const;

  bool Required() const { return required_; }
  void SetRequired(bool on) { required_ = on; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  bool Visible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }

  // ---- Presentation
  const std::string& DisplayLabel() const { return displayLabel_; }
  void SetDisplayLabel(std::string label) { displayLabel_ = std::move(label); }
  // The label, or the field name when there is none.
  const std::string& DisplayName() const;
  // Characters a grid column shows by default.
  int DisplayWidth() const;
  void SetDisplayWidth(int width) { displayWidth_ = width; }
  rtl::TAlignment Alignment() const { return alignment_; }
  void SetAlignment(rtl::TAlignment alignment) { alignment_ = alignment; }

  // ---- Lookup fields: the value of LookupResultField in the row of
  // LookupDataSet whose LookupKeyFields equal this dataset's KeyFields.
  TDataSet* LookupDataSet() const { return lookupDataSet_; }
  void SetLookupDataSet(TDataSet* dataSet) { lookupDataSet_ = dataSet; }
  const std::string& KeyFields() const { return keyFields_; }
  void SetKeyFields(std::string names) { keyFields_ = std::move(names); }
  const std::string& LookupKeyFields() const { return lookupKeyFields_; }
  void SetLookupKeyFields(std::string names) { lookupKeyFields_ = std::move(names); }
  const std::string& LookupResultField() const { return lookupResultField_; }
  void SetLookupResultField(std::string name) { lookupResultField_ = std::move(name); }

  // ---- Values of the current record
  bool IsNull() const;
  void Clear() { SetData(nullptr); }
  virtual std::string AsString() const;
  virtual void SetAsString(std::string_view value);
  virtual int32_t AsInteger() const;
  virtual void SetAsInteger(int32_t value);
  virtual int64_t AsLargeInt() const;
  virtual void SetAsLargeInt(int64_t value);
  virtual double AsFloat() const;
  virtual void SetAsFloat(double value);
  virtual rtl::Currency AsCurrency() const;
  virtual void SetAsCurrency(rtl::Currency value);
  virtual bool AsBoolean() const;
  virtual void SetAsBoolean(bool value);
  virtual rtl::TDateTime AsDateTime() const;
  virtual void SetAsDateTime(rtl::TDateTime value);
  // Null for a null value; Null or Empty clears the field.
  virtual rtl::Variant AsVariant() const;
  virtual void SetAsVariant(const rtl::Variant& value);
  rtl::Variant Value() const { return AsVariant(); }
  void SetValue(const rtl::Variant& value) { SetAsVariant(value); }
  // The value as a data-aware control edits it, and as it shows it (through
  // DisplayFormat where the field has one).
  std::string Text() const { return GetText(false); }
  virtual void SetText(std::string_view text) { SetAsString(text); }
  std::string DisplayText() const { return GetText(true); }

  // The raw value (see the forms at the top); null buffers read only the
  // null state and write a null. GetData answers false for a null.
  bool GetData(void* buffer, bool nativeFormat = true) const;
  void SetData(const void* buffer, bool nativeFormat = true);

  // Checks a value about to be written (native form): runs OnValidate,
  // during which the field reads as that value. Datasets call it before
  // they store a data field's value.
  virtual void Validate(const void* buffer);
  TFieldNotifyEvent OnValidate;

  // A column of the dataset's current index.
  bool IsIndexField() const;
  // Whether a control may write the field now: a data field of a dataset
  // that allows changes, the field not read-only; in key entry, a column of
  // the current index.
  bool CanModify() const;

 protected:
  void SetDataType(TFieldType type) { dataType_ = type; }
  virtual std::string GetText(bool displayText) const;
  [[noreturn]] void AccessError(const char* typeName) const;
  [[noreturn]] void RangeError(std::string_view value, std::string_view min,
                               std::string_view max) const;
  // The same for a whole number (out of the readers' way).
  [[noreturn, gnu::noinline, gnu::cold]] void IntegerRangeError(int64_t value, int64_t min,
                                                                int64_t max) const;
  [[noreturn]] void ConvertError(std::string_view message, std::string_view text) const;
  void CheckInactive() const;
  // GetData of a native value of T's size, at the direct place without a
  // call when one of that size is in force (defined in DataSet.h, for the
  // field classes' readers).
  template <class T>
  bool ReadNative(T& value) const;

 private:
  // A read at the direct place: 1 a value (copied when buffer is given), 0
  // a null, -1 no direct place in force now (defined in DataSet.h).
  inline int ReadDirect(void* buffer) const;

  friend class TDataSet;
  friend class TFields;
  friend TField* CreateFieldOfType(TFieldType type, rtl::TComponent* owner);

  TDataSet* dataSet_ = nullptr;
  TDataSet* lookupDataSet_ = nullptr;
  const void* validating_ = nullptr;
  // Where the dataset's active record holds the native value in browse
  // state, when the dataset has named such a place (TDataSet::
  // SetDirectPlace): a read there takes the bytes itself, without the
  // dataset's FetchFieldData. Size 0: no place.
  int directOffset_ = 0;
  int directNullBit_ = 0;
  uint8_t directSize_ = 0;
  std::string fieldName_;
  std::string displayLabel_;
  std::string keyFields_, lookupKeyFields_, lookupResultField_;
  int fieldNo_ = 0;
  int size_ = 0;
  int offset_ = 0;
  int displayWidth_ = 0;
  TFieldType dataType_ = ftUnknown;
  TFieldKind fieldKind_ = fkData;
  rtl::TAlignment alignment_ = rtl::taLeftJustify;
  bool required_ = false;
  bool readOnly_ = false;
  bool visible_ = true;
};

// The fields of a dataset, in order, found by name without regard to case.
class TFields {
 public:
  explicit TFields(TDataSet* dataSet) : dataSet_(dataSet) {}
  TFields(const TFields&) = delete;
  TFields& operator=(const TFields&) = delete;

  int Count() const { return static_cast<int>(list_.size()); }
  // Raises "Field index out of range".
  TField* Fields(int index) const;
  TField* operator[](int index) const { return Fields(index); }
  // Null when the dataset has no such field.
  TField* FindField(std::string_view name) const;
  // Raises "Field '%s' not found" (prefixed by the dataset's name).
  TField* FieldByName(std::string_view name) const;
  // FieldByName for a caller that gives each name it asks for a number of
  // its own, below kMaxPlaces (the application: a stored field's place in
  // its table): the field found is kept under the number, and a later call
  // with that number and the same name takes it without a search, until
  // the fields change. A number given with another name is searched anew.
  TField* FieldByName(std::string_view name, int place) const;
  static constexpr int kMaxPlaces = 1024;
  // The bound data field of that column number, or null.
  TField* FieldByNumber(int fieldNo) const;
  int IndexOf(const TField* field) const;
  std::vector<TField*>::const_iterator begin() const { return list_.begin(); }
  std::vector<TField*>::const_iterator end() const { return list_.end(); }

 private:
  friend class TDataSet;
  friend class TField;
  void Add(TField* field);
  void Remove(TField* field);
  void Clear();

  // Programs find fields by name on every row they read, so the names sit
  // in an open-addressed table (linear probing, a power of two at least
  // twice the named fields); the first of two fields with one name is the
  // one found. Names fold ASCII case only: they are plain identifiers.
  // Each slot keeps its name's hash (case folded) and its bytes as two
  // words, which hold the whole of a name of up to 16 bytes: a name spelt
  // as declared is found without reading the field.
  struct Slot {
    uint32_t hash = 0;
    uint32_t size = 0;
    TField* field = nullptr;
    uint64_t head = 0, tail = 0;
  };
  // The search by every byte and without regard to case: the rare path of
  // a name spelt otherwise than declared, or longer than 16 bytes.
  TField* FindSpeltOtherwise(std::string_view name, size_t hash) const;
  void Place(TField* field);
  void Reindex();

  TDataSet* dataSet_;
  std::vector<TField*> list_;
  std::vector<Slot> slots_;
  int named_ = 0;
  // The fields found by FieldByName(name, place), by place; cleared
  // whenever a field comes, goes or is renamed.
  mutable std::vector<TField*> places_;
};

// The field class that a dataset makes for a column of this type (default
// fields), owned by `owner`; null for a type without a field class.
TField* CreateFieldOfType(TFieldType type, rtl::TComponent* owner);

}  // namespace db
