// Schema tables in a test database through the storage layer's local
// cursor: creating a table from the schema, posting a schema row and
// reading the current record back as one.
#pragma once

#include <cstring>
#include <string>

#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "schema/EngineDefinitions.h"
#include "schema/Row.h"
#include "tests/engine/storage/CursorTestSupport.h"

namespace schema::test {

using zdb::test::OpenCursor;

// The schema's description is first turned into the engine's field, index and constraint lists,
// and a cursor used for this alone creates the table from them. PostRow and ReadRow then need an
// OpenCursor on that table.
inline void CreateSchemaTable(zdb::TZDBBaseSession& session, const TableSpec& table) {
  zdb::TZDBFieldDefs fields;
  zdb::TZDBIndexDefs indexes;
  zdb::TZDBConstraintDefs constraints;
  BuildEngineDefinitions(table, fields, indexes, constraints);
  zdb::TZDBLocalCursor creator;
  creator.SetSession(&session);
  creator.SetTableName(std::string(table.Name));
  creator.CreateTable(fields, indexes, constraints);
}

// Inserts the row through the cursor (open on the row's table); the
// cursor's result code. Empty texts and memos are left NULL.
inline int32_t PostRow(OpenCursor& cursor, const Row& row) {
  cursor->InitRecordBuffer(cursor.Buffer.data(), true);
  cursor->InsertRecord();
  // The position in the row serves as the engine's field number, counted from 0, and ReadRow uses
  // the position in the table's Fields the same way. The two orders must agree, or values land in
  // the wrong columns.
  for (size_t i = 0; i < row.Values().size(); ++i) {
    const auto fieldNo = static_cast<int32_t>(i);
    const FieldAssignment& a = row.Values()[i];
    zdb::TZDBVariant v;
    switch (a.Field->Type) {
      case FieldType::Int16:
        // Rows hold an Int16 as int32_t, and the cast checks no range, so the value must already
        // lie from -32768 to 32767.
        v.SetAsSmallInt(static_cast<int16_t>(std::get<int32_t>(a.Value)));
        break;
      case FieldType::Int32:
        v.SetAsInteger(std::get<int32_t>(a.Value));
        break;
      case FieldType::Boolean:
        v.SetAsBoolean(std::get<bool>(a.Value));
        break;
      case FieldType::Currency:
        v.SetAsCurrency(std::get<rtl::Currency>(a.Value).ToDouble());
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
        if (std::get<std::string>(a.Value).empty()) continue;
        v.SetAsString(std::get<std::string>(a.Value));
        break;
      case FieldType::Memo: {
        const std::string& text = std::get<std::string>(a.Value);
        if (text.empty()) continue;
        // Memo text goes through a BLOB stream instead of SetFieldValue, which is why this case
        // ends with continue: v was never set and must not be written to the field.
        zdb::TZDBLocalBLOBStream* writer =
            cursor->OpenBLOB(fieldNo, zdb::bmWrite, zdb::TZDBRecordState::Inserting);
        writer->WriteBuffer(text.data(), static_cast<int32_t>(text.size()));
        writer->Modified = true;
        cursor->CloseBLOB(fieldNo);
        continue;
      }
    }
    cursor->SetFieldValue(v, fieldNo, cursor.Buffer.data(), false);
  }
  cursor->PostRecord(true);
  // The caller must look at this code, since nothing here checks whether the post succeeded.
  return cursor->ResultCode();
}

// The cursor's current record (read with Next or Seek) as a row of table;
// NULL reads as the blank value.
inline Row ReadRow(OpenCursor& cursor, const TableSpec& table) {
  // The row begins with blank values, so skipping a NULL field below is enough to make it read as
  // blank; an empty text that PostRow left NULL thus comes back empty.
  Row row(table);
  for (size_t i = 0; i < table.Fields.size(); ++i) {
    const auto fieldNo = static_cast<int32_t>(i);
    const FieldSpec& field = table.Fields[i];
    if (field.Type == FieldType::Memo) {
      zdb::TZDBLocalBLOBStream* reader =
          cursor->OpenBLOB(fieldNo, zdb::bmRead, zdb::TZDBRecordState::Browsing);
      // The string gets its full size first because ReadBuffer fills it in place; a memo of size 0
      // skips the read and gives an empty text.
      std::string text(static_cast<size_t>(reader->Size()), '\0');
      reader->SetPosition(0);
      if (!text.empty()) reader->ReadBuffer(text.data(), static_cast<int32_t>(text.size()));
      cursor->CloseBLOB(fieldNo);
      row.SetText(field.Name, text);
      continue;
    }
    zdb::TZDBVariant v;
    cursor->GetFieldValue(v, fieldNo, false);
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
        row.SetMoney(field.Name, rtl::Currency::FromDouble(v.GetAsCurrency()));
        break;
      case FieldType::Float:
        row.SetFloat(field.Name, v.GetAsDouble());
        break;
      case FieldType::DateTime:
        row.SetDateTime(field.Name, v.GetAsDateTime());
        break;
      case FieldType::Date:
        row.SetDateTime(field.Name, v.GetAsDate());
        break;
      case FieldType::String:
        row.SetText(field.Name, v.GetAsString());
        break;
      // Not reached: memos have already gone on to the next field above.
      case FieldType::Memo:
        break;
    }
  }
  return row;
}

}  // namespace schema::test
