/*
 * Moves whole rows between the Row type and an engine table through one open cursor. The
 * constructor opens the table and lends the cursor two record buffers; Insert and Post encode a
 * row into the first, while Next fetches a record that Current decodes. To read, a caller may
 * choose an index, then calls First, and calls Next before each Current. Fields are addressed by
 * position, so the stored fields must stand in the schema's order, which DatabaseMismatch
 * verifies.
 */
#include "schema/SchemaCursor.h"

#include <string>

#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "schema/EngineDefinitions.h"

namespace schema {

using namespace zdb;

SchemaCursor::SchemaCursor(TZDBBaseSession& session, const TableSpec& table)
    : table_(&table), cursor_(std::make_unique<TZDBLocalCursor>()) {
  cursor_->SetSession(&session);
  cursor_->SetTableName(table.Name);
  cursor_->OpenTable(nullptr, nullptr, nullptr);
  cursor_->InitFieldDefs();
  // The record size is read from the layout only after the table has been opened and its fields
  // set up.
  const auto size = static_cast<size_t>(cursor_->Layout().RecordBufferSize);
  buffer_.assign(size, 0);
  old_.assign(size, 0);
  // The cursor receives raw pointers, so neither vector may be resized or reassigned while it is
  // in use.
  cursor_->SetRecordBuffer(buffer_.data());
  cursor_->SetOldRecordBuffer(old_.data());
}

SchemaCursor::~SchemaCursor() {
  // An exception leaving a destructor would end the program, so a failed close is reported
  // instead.
  try {
    cursor_->CloseTable();
  } catch (...) {
    ReportError("Closing table %s: %s", std::string(table_->Name), CurrentExceptionText());
  }
}

int32_t SchemaCursor::Post(const Row& row) {
  // The buffer is reset first because it still holds the previous record, and fields skipped below
  // would otherwise keep that record's values.
  cursor_->InitRecordBuffer(buffer_.data(), true);
  cursor_->InsertRecord();
  for (size_t i = 0; i < row.Values().size(); ++i) {
    const auto fieldNo = static_cast<int32_t>(i);
    const FieldAssignment& a = row.Values()[i];
    TZDBVariant v;
    switch (a.Field->Type) {
      case FieldType::Int16:
        // Narrowing loses nothing here, since Fits refused any value outside the 16-bit range when
        // the row was filled.
        v.SetAsSmallInt(static_cast<int16_t>(std::get<int32_t>(a.Value)));
        break;
      case FieldType::Int32:
        v.SetAsInteger(std::get<int32_t>(a.Value));
        break;
      case FieldType::Boolean:
        v.SetAsBoolean(std::get<bool>(a.Value));
        break;
      case FieldType::Currency:
        v.SetAsCurrency(rtl::StoredCurrency(std::get<rtl::Currency>(a.Value), a.Field->Name));
        break;
      case FieldType::Float:
        v.SetAsDouble(std::get<double>(a.Value));
        break;
      case FieldType::DateTime:
        v.SetAsDateTime(std::get<double>(a.Value));
        break;
      case FieldType::Date:
        v.SetAsDate(std::get<double>(a.Value));
        break;
      case FieldType::String:
        // An empty text is not written, so the field stays as the buffer reset left it. The
        // continue belongs to the field loop and skips SetFieldValue.
        if (std::get<std::string>(a.Value).empty()) continue;
        v.SetAsString(std::get<std::string>(a.Value));
        break;
      case FieldType::Memo: {
        const std::string& text = std::get<std::string>(a.Value);
        if (text.empty()) continue;
        // Memo text goes through a BLOB stream opened for the record being inserted, so it must be
        // written between InsertRecord and PostRecord.
        TZDBLocalBLOBStream* writer =
            cursor_->OpenBLOB(fieldNo, bmWrite, TZDBRecordState::Inserting);
        writer->WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
        writer->Modified = true;
        cursor_->CloseBLOB(fieldNo);
        // The stream has already stored the text; falling through would set the field from the
        // unset variant.
        continue;
      }
    }
    cursor_->SetFieldValue(v, fieldNo, buffer_.data(), false);
  }
  cursor_->PostRecord(true);
  // A refused row comes back as a code for the caller to inspect; Insert turns anything but rcOK
  // into an exception.
  return cursor_->ResultCode();
}

void SchemaCursor::Insert(const Row& row) {
  const int32_t code = Post(row);
  if (code == rcOK) return;
  // The engine's message is preferred, with a general one when it is empty; the table name is
  // added in both cases.
  std::string message = cursor_->ErrorMessage();
  if (message.empty()) message = "Cannot insert a row";
  throw EZDBException(code, message + " (table " + std::string(table_->Name) + ")");
}

void SchemaCursor::SetIndex(std::string_view indexName) {
  cursor_->SetIndexName(indexName);
}

void SchemaCursor::First() {
  cursor_->First();
}

bool SchemaCursor::Next() {
  // Every result other than a found record ends the reading, so false does not tell the end of the
  // table from another outcome.
  if (cursor_->GetRecord(grmNext) != grrFound) return false;
  // The record id behind the data, as the dataset layer keeps it: the
  // BLOB reads find the record by it.
  cursor_->CurrentRecordID().Encode(buffer_.data() + cursor_->Layout().RecordIDOffset);
  return true;
}

Row SchemaCursor::Current() const {
  // The new row starts with blank values, so fields skipped below still hold a value of the right
  // kind.
  Row row(*table_);
  for (size_t i = 0; i < table_->Fields.size(); ++i) {
    const auto fieldNo = static_cast<int32_t>(i);
    const FieldSpec& field = table_->Fields[i];
    if (field.Type == FieldType::Memo) {
      TZDBLocalBLOBStream* reader = cursor_->OpenBLOB(fieldNo, bmRead, TZDBRecordState::Browsing);
      // The text is sized from the stream before reading. An empty memo skips the read and gives
      // an empty text.
      std::string text(static_cast<size_t>(reader->Size()), '\0');
      reader->SetPosition(0);
      if (!text.empty()) reader->ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
      cursor_->CloseBLOB(fieldNo);
      row.SetText(field.Name, text);
      continue;
    }
    TZDBVariant v;
    cursor_->GetFieldValue(v, fieldNo, false);
    // A null is left as the blank value, so a reader of the row cannot tell a null number from 0
    // or a null text from an empty one.
    if (v.IsNull()) continue;
    switch (field.Type) {
      case FieldType::Int16:
        row.SetInt(field.Name, v.GetAsSmallInt());
        break;
      case FieldType::Int32:
        row.SetInt(field.Name, v.GetAsInteger());
        break;
      case FieldType::Boolean:
        row.SetFlag(field.Name, v.GetAsBoolean());
        break;
      case FieldType::Currency:
        row.SetMoney(field.Name, rtl::Currency::FromStoredDouble(v.GetAsCurrency()));
        break;
      case FieldType::Float:
        row.SetFloat(field.Name, v.GetAsDouble());
        break;
      case FieldType::DateTime:
        row.SetDateTime(field.Name, v.GetAsDateTime());
        break;
      case FieldType::Date:
        // Date and DateTime are both doubles in a row and share this setter; only the variant's
        // getter differs.
        row.SetDateTime(field.Name, v.GetAsDate());
        break;
      case FieldType::String:
        // The row checks the value again, so a stored text longer than the schema's size raises
        // std::invalid_argument.
        row.SetText(field.Name, v.GetAsString());
        break;
      case FieldType::Memo:
        break;
    }
  }
  return row;
}

void CreateSchemaTable(TZDBBaseSession& session, const TableSpec& table) {
  TZDBFieldDefs fields;
  TZDBIndexDefs indexes;
  TZDBConstraintDefs constraints;
  // The engine's field, index and constraint definitions are all derived from the schema table, so
  // a created table follows the same constants that DatabaseMismatch compares against.
  BuildEngineDefinitions(table, fields, indexes, constraints);
  TZDBLocalCursor creator;
  creator.SetSession(&session);
  creator.SetTableName(table.Name);
  creator.CreateTable(fields, indexes, constraints);
}

}  // namespace schema
