/*
 * Gives the tests a simple table over one engine cursor, holding a single current row in a buffer.
 * Opening sizes that buffer and goes to the first row; moves and searches refill it, and the typed
 * readers take their values from it by field name. A search needs an index chosen first, and a
 * change runs from Edit through the setters to Post or Cancel. Moving with First, Last, Next or
 * Prior posts a pending change, while closing drops it.
 */
#include "verifier/VerifyTable.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/dataset/ZDBEngineError.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBTypes.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/db/Errors.h"

namespace verifier {

using namespace zdb;
using schema::FieldType;

namespace {

// The number of a field name "XX0000" of the table's two letters, or -1.
int32_t FieldNumber(std::string_view name, std::string_view prefix) {
  // With prefix "SR", "SR0090" gives 90, while "SR009A" or a name with other letters gives -1.
  // Four digits keep the number at 9999 or below.
  if (name.size() != 6 || name.substr(0, 2) != prefix) return -1;
  int32_t number = 0;
  for (char c : name.substr(2)) {
    if (c < '0' || c > '9') return -1;
    number = number * 10 + (c - '0');
  }
  return number;
}

std::string_view PrefixOf(const schema::TableSpec& table) {
  // Takes the two letters from the table's first field, so the table description must have at
  // least one.
  return table.Fields.front().Name.substr(0, 2);
}

}  // namespace

// Only the fields listed here can be read or set later, even if the table has more. A name the
// table lacks is refused now, not at its first use. Nothing is opened yet.
VerifyTable::VerifyTable(TZDBDatabase& database, std::string component,
                         const schema::TableSpec& table, bool readOnly,
                         const std::vector<schema::FieldSpec>& fields)
    : database_(&database), component_(std::move(component)), table_(&table), readOnly_(readOnly) {
  for (const schema::FieldSpec& field : fields) fieldNames_.push_back(field.Name);
  const std::string_view prefix = PrefixOf(table);
  for (std::string_view name : fieldNames_) {
    const int32_t number = FieldNumber(name, prefix);
    const int32_t fieldNo = table.FieldIndex(name);
    if (number < 0 || fieldNo < 0) {
      throw std::invalid_argument(component_ + ": the table has no field " + std::string(name));
    }
    // The slot is found by the number in the name, so a later lookup is a plain array access. The
    // engine's own field number and the type are kept in it.
    slots_[static_cast<size_t>(number)] = {static_cast<int16_t>(fieldNo),
                                           table.Fields[static_cast<size_t>(fieldNo)].Type};
  }
}

// An exception leaving a destructor would end the program, so a failed close is reported and goes
// no further.
VerifyTable::~VerifyTable() {
  try {
    Close();
  } catch (...) {
    ReportError("Closing %s: %s", component_, CurrentExceptionText());
  }
}

// ---------------------------------------------------------------------------
// Open and close

void VerifyTable::Open() {
  if (Active()) return;
  if (!database_->Connected()) database_->SetConnected(true);
  // Kept local until the table is open and the buffers are set, so a failure on the way frees the
  // cursor and leaves the object without one.
  auto cursor = std::make_unique<TZDBLocalCursor>();
  cursor->SetSession(database_->Handle());
  cursor->SetTableName(table_->Name);
  TZDBCursorOptions options;
  options.ReadOnly = readOnly_;
  options.Exclusive = true;
  cursor->SetOptions(options);
  cursor->OpenTable(nullptr, nullptr, nullptr);
  cursor->InitFieldDefs();
  // The sizes are known only after the table has been opened. The cursor is handed the raw
  // addresses of both record buffers, so these must not be resized while it is open.
  const auto size = static_cast<size_t>(cursor->Layout().RecordBufferSize);
  buffer_.assign(size, 0);
  old_.assign(size, 0);
  key_.assign(static_cast<size_t>(cursor->Layout().KeyBufferSize), 0);
  cursor->SetRecordBuffer(buffer_.data());
  cursor->SetOldRecordBuffer(old_.data());
  cursor_ = std::move(cursor);
  database_->AddDataSet(this);
  editing_ = false;
  // An index chosen before opening is applied now. If the cursor does not take it, the name is
  // cleared, and a later search raises an error instead of using the wrong order.
  if (!indexName_.empty()) {
    cursor_->SetIndexName(indexName_);
    if (!cursor_->HasIndex()) indexName_.clear();
  }
  First();
}

void VerifyTable::Close() {
  if (!Active()) return;
  if (editing_) Cancel();
  // The member is emptied before the engine closes the table. If that raises an error, the cursor
  // is still freed and the object no longer refers to it.
  std::unique_ptr<TZDBLocalCursor> cursor = std::move(cursor_);
  hasRow_ = false;
  bof_ = eof_ = true;
  database_->RemoveDataSet(this);
  cursor->CloseTable();
}

void VerifyTable::RequireActive() const {
  if (!Active()) db::DatabaseError(component_ + ": " + std::string(db::msg::DataSetClosed));
}

void VerifyTable::RequireRow() const {
  RequireActive();
  if (!hasRow_) db::DatabaseError(component_ + ": " + std::string(db::msg::DataSetEmpty));
}

// ---------------------------------------------------------------------------
// Order and search

void VerifyTable::SetIndexName(std::string_view name) {
  // Cleared first, so an unknown name leaves no index chosen. The field numbers are kept in index
  // order for Search to fill. On a closed table the choice waits for Open.
  indexFields_.clear();
  indexName_.clear();
  if (!name.empty()) {
    const schema::IndexSpec* index = table_->FindIndex(name);
    if (!index) db::DatabaseError(component_ + ": Index '" + std::string(name) + "' not found");
    indexName_ = std::string(index->Name);
    for (const std::string& field : index->FieldNames())
      indexFields_.push_back(table_->FieldIndex(field));
  }
  if (!Active()) return;
  // The current record stays current in the new order.
  cursor_->SetIndexName(indexName_);
}

// The values fill the leading fields of the index in order. Fewer than the index has make a
// partial key: {0} on an index that begins with the bookset matches on the bookset alone. No
// values at all are refused, as are too many.
bool VerifyTable::Search(std::initializer_list<KeyValue> values, bool nearest) {
  RequireActive();
  if (indexName_.empty()) db::DatabaseError(component_ + ": No index currently active");
  if (values.size() == 0 || values.size() > indexFields_.size())
    db::DatabaseError(component_ + ": Too many key values");
  cursor_->InitKeyBuffer(key_.data());
  size_t i = 0;
  for (const KeyValue& value : values) {
    TZDBVariant v;
    if (const auto* number = std::get_if<int32_t>(&value.Value()))
      v.SetAsInteger(*number);
    else
      v.SetAsString(std::get<std::string>(value.Value()));
    cursor_->SetFieldValue(v, indexFields_[i++], key_.data(), false);
  }
  cursor_->PadStringFields(key_.data());
  cursor_->SetSearchKey(key_.data(), static_cast<int32_t>(values.size()));
  const bool found = cursor_->FindKey(nearest ? skGreaterOrEqual : skEqual);
  // Takes the search key away again, so that it does not stay set on the cursor after the search.
  cursor_->SetSearchKey(nullptr, 0);
  if (found && Read(grmCurrent)) {
    hasRow_ = true;
    bof_ = eof_ = false;
    return true;
  }
  if (!nearest) {
    // The position is unchanged; the buffer holds the current row again.
    if (hasRow_) Read(grmCurrent);
    return false;
  }
  // No key was high enough. The cursor goes to the last row, and the end mark Last sets is cleared
  // again, so callers must go by the false answer and not by Eof.
  Last();
  eof_ = false;
  return false;
}

bool VerifyTable::LocateKey(std::initializer_list<KeyValue> values) {
  return Search(values, false);
}

bool VerifyTable::LocateNearestKey(std::initializer_list<KeyValue> values) {
  return Search(values, true);
}

// ---------------------------------------------------------------------------
// Moving

bool VerifyTable::Read(uint8_t mode) {
  if (cursor_->GetRecord(static_cast<TZDBGetRecordMode>(mode)) != grrFound) return false;
  // The record id behind the data, as the dataset layer keeps it: a post
  // finds the record by it.
  cursor_->CurrentRecordID().Encode(buffer_.data() + cursor_->Layout().RecordIDOffset);
  return true;
}

// Places the cursor before the first row and steps onto it. The start mark is set even with a row
// present; the end mark is set only for an empty table.
void VerifyTable::First() {
  RequireActive();
  if (editing_) Post();
  cursor_->First();
  hasRow_ = Read(grmNext);
  bof_ = true;
  eof_ = !hasRow_;
}

void VerifyTable::Last() {
  RequireActive();
  if (editing_) Post();
  cursor_->Last();
  hasRow_ = Read(grmPrior);
  bof_ = !hasRow_;
  eof_ = true;
}

void VerifyTable::Next() {
  RequireActive();
  if (editing_) Post();
  if (!hasRow_) return;
  // Saved because a step past the last row finds nothing. The old position is then restored and
  // its row read again, so at Eof the last row is still current and readable.
  const TZDBCursorPosition position = cursor_->SavePosition();
  if (Read(grmNext)) {
    bof_ = eof_ = false;
    return;
  }
  cursor_->RestorePosition(position);
  Read(grmCurrent);
  eof_ = true;
}

// Mirrors Next: at the start the first row stays current and only the start mark changes. A
// backward loop must therefore test Bof after the step, or it would handle the first row twice.
void VerifyTable::Prior() {
  RequireActive();
  if (editing_) Post();
  if (!hasRow_) return;
  const TZDBCursorPosition position = cursor_->SavePosition();
  if (Read(grmPrior)) {
    bof_ = eof_ = false;
    return;
  }
  cursor_->RestorePosition(position);
  Read(grmCurrent);
  bof_ = true;
}

int64_t VerifyTable::RecordCount() {
  RequireActive();
  return cursor_->GetRecordCount();
}

// ---------------------------------------------------------------------------
// Fields

const VerifyTable::Slot& VerifyTable::FieldSlot(std::string_view field) const {
  const int32_t number = FieldNumber(field, PrefixOf(*table_));
  if (number >= 0) {
    const Slot& slot = slots_[static_cast<size_t>(number)];
    if (slot.FieldNo >= 0) {
      // The field is checked before the row, so a wrong name is reported as such even on an empty
      // table.
      RequireRow();
      return slot;
    }
  }
  db::DatabaseError(component_ + ": Field '" + std::string(field) + "' not found");
}

// A field without a value reads as 0, so callers cannot tell the two apart. Each width is read
// into a variable of its own size and then widened; a field of another type raises an error.
int32_t VerifyTable::Int(std::string_view field) const {
  const Slot& slot = FieldSlot(field);
  switch (slot.Type) {
    case FieldType::Int16: {
      int16_t value = 0;
      if (!cursor_->GetFieldData(slot.FieldNo, &value, buffer_.data())) return 0;
      return value;
    }
    case FieldType::Int32: {
      int32_t value = 0;
      if (!cursor_->GetFieldData(slot.FieldNo, &value, buffer_.data())) return 0;
      return value;
    }
    default:
      db::DatabaseError(component_ + ": Cannot access field '" + std::string(field) +
                        "' as type Integer");
  }
}

rtl::Currency VerifyTable::Money(std::string_view field) const {
  const Slot& slot = FieldSlot(field);
  if (slot.Type != FieldType::Currency) {
    db::DatabaseError(component_ + ": Cannot access field '" + std::string(field) +
                      "' as type Currency");
  }
  double value = 0;
  // A missing amount reads as zero, so it compares equal to a stored zero.
  if (!cursor_->GetFieldData(slot.FieldNo, &value, buffer_.data())) return {};
  return rtl::Currency::FromStoredDouble(value);
}

std::string VerifyTable::Text(std::string_view field) const {
  return std::string(TextView(field));
}

// The view points into the row buffer and holds only until the buffer is refilled or the table
// closed. Use Text for a value that must outlast a move.
std::string_view VerifyTable::TextView(std::string_view field) const {
  const Slot& slot = FieldSlot(field);
  if (slot.Type != FieldType::String) {
    db::DatabaseError(component_ + ": Cannot access field '" + std::string(field) +
                      "' as type String");
  }
  const TZDBFieldDef& def = *cursor_->FieldDefs().GetFieldDef(slot.FieldNo);
  const char* text = reinterpret_cast<const char*>(buffer_.data() + def.MemoryOffset);
  // Called without a target, just to learn whether the field has a value. The text itself is read
  // in place, up to its terminator or the field's full size.
  if (!cursor_->GetFieldData(slot.FieldNo, nullptr, buffer_.data())) return {};
  return std::string_view(text, strnlen(text, static_cast<size_t>(def.MemorySize)));
}

// Accepts both plain dates and timestamps and answers 0 where there is no date.
double VerifyTable::Date(std::string_view field) const {
  const Slot& slot = FieldSlot(field);
  if (slot.Type == FieldType::Date) {
    int32_t day = zdb::kZDBNoDate;
    if (!cursor_->GetFieldData(slot.FieldNo, &day, buffer_.data()) || day == zdb::kZDBNoDate)
      return 0;
    return zdb::ZDBDateToDateTime(day);
  }
  if (slot.Type != FieldType::DateTime) {
    db::DatabaseError(component_ + ": Cannot access field '" + std::string(field) +
                      "' as type DateTime");
  }
  zdb::TZDBTimeStamp stamp;
  if (!cursor_->GetFieldData(slot.FieldNo, &stamp, buffer_.data())) return 0;
  return zdb::ZDBTimeStampToDateTime(stamp);
}

bool VerifyTable::Flag(std::string_view field) const {
  const Slot& slot = FieldSlot(field);
  if (slot.Type != FieldType::Boolean) {
    db::DatabaseError(component_ + ": Cannot access field '" + std::string(field) +
                      "' as type Boolean");
  }
  const TZDBFieldDef& def = *cursor_->FieldDefs().GetFieldDef(slot.FieldNo);
  uint8_t bytes[8] = {};
  // A field wider than the local bytes would overrun them, so it reads as false. Otherwise one
  // byte other than zero is enough for true.
  if (def.MemorySize > static_cast<int32_t>(sizeof bytes)) return false;
  if (!cursor_->GetFieldData(slot.FieldNo, bytes, buffer_.data())) return false;
  for (int32_t i = 0; i < def.MemorySize; ++i)
    if (bytes[i] != 0) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Editing

void VerifyTable::Edit() {
  // Calling it again during an edit changes nothing. The row is copied for Cancel before the
  // engine is asked, and the editing state is set only once the engine has accepted.
  RequireRow();
  if (editing_) return;
  if (readOnly_) db::DatabaseError(component_ + ": " + std::string(db::msg::DataSetReadOnly));
  std::memcpy(old_.data(), buffer_.data(), buffer_.size());
  cursor_->EditRecord();
  RaiseEngineResult(cursor_->ResultCode(), cursor_->ErrorMessage());
  editing_ = true;
}

void VerifyTable::RequireEditing(std::string_view) const {
  if (!editing_) db::DatabaseError(component_ + ": " + std::string(db::msg::NotEditing));
}

void VerifyTable::SetInt(std::string_view field, int32_t value) {
  const Slot& slot = FieldSlot(field);
  RequireEditing(field);
  // A 16-bit field holds -32768 to 32767, so 40000 is refused here instead of being cut down to
  // another number.
  if (slot.Type == FieldType::Int16 && (value < INT16_MIN || value > INT16_MAX)) {
    db::DatabaseError(component_ + ": " + std::to_string(value) +
                      " is not a valid value for field '" + std::string(field) + "'");
  }
  TZDBVariant v;
  v.SetAsInteger(value);
  cursor_->SetFieldValue(v, slot.FieldNo, buffer_.data(), false);
}

void VerifyTable::SetMoney(std::string_view field, rtl::Currency value) {
  const Slot& slot = FieldSlot(field);
  RequireEditing(field);
  TZDBVariant v;
  v.SetAsCurrency(rtl::StoredCurrency(value, field));
  cursor_->SetFieldValue(v, slot.FieldNo, buffer_.data(), false);
}

void VerifyTable::Post() {
  RequireActive();
  if (!editing_) return;
  // Cleared before the engine is called, so a failed post does not leave the table in editing
  // state and the next move does not try it again.
  editing_ = false;
  cursor_->PostRecord(false);
  const int32_t code = cursor_->ResultCode();
  if (code != rcOK) {
    // The message is fetched before the cancel, which could replace it. The stored row is then
    // read back, so after the error the buffer no longer shows the refused values.
    const std::string message = cursor_->ErrorMessage();
    cursor_->CancelRecord(false);
    Read(grmCurrent);
    RaiseEngineError(code, message);
  }
  Read(grmCurrent);
}

void VerifyTable::Cancel() {
  if (!editing_) return;
  editing_ = false;
  cursor_->CancelRecord(false);
  // Puts back the copy Edit made, then reads the row afresh from the cursor.
  std::memcpy(buffer_.data(), old_.data(), buffer_.size());
  Read(grmCurrent);
}

}  // namespace verifier
