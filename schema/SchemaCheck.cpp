/*
 * Compares a database with the schema in two situations. DatabaseMismatch opens each schema table
 * in a connected session and stops at the first difference in its fields or indexes.
 * CheckRepairedTables judges a repair by its report and, when there is a repaired file, by opening
 * that file read-only and looking for the control rows. Both return their findings as text, and an
 * empty answer or an untouched refusal means nothing was found wrong.
 */
#include "schema/SchemaCheck.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/dataset/ZDBRepairReport.h"
#include "engine/foundation/ZDBTypes.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "schema/EngineDefinitions.h"
#include "schema/Row.h"
#include "schema/Schema.h"
#include "schema/SchemaCursor.h"

namespace schema {

using namespace zdb;

namespace {

// "zd018001 (System)".
std::string Caption(const TableSpec& table) {
  std::string text(table.Name);
  text.append(" (").append(table.Component).append(")");
  return text;
}

std::string Named(const TableSpec& table) {
  return "table " + Caption(table);
}

// "<table>: <what> <name> <how>".
std::string Problem(const TableSpec& table, std::string_view what, std::string_view name,
                    std::string_view how) {
  std::string text = Named(table);
  text.append(": ").append(what).append(" ").append(name).append(" ").append(how);
  return text;
}

// A size of 0 leaves out the brackets, which is how types other than String are shown.
std::string TypeText(TZDBSQLDataType type, int32_t size) {
  std::string text = SQLTypeName(type);
  if (size > 0) text.append("(").append(std::to_string(size)).append(")");
  return text;
}

// What of the table's stored fields does not fit ("" when all do).
std::string FieldMismatch(const TableSpec& table, const TZDBFieldDefs& stored) {
  // Walks the schema's fields, not the stored ones, so extra stored fields at the end are
  // accepted. An extra field further forward shifts those behind it and is reported as the first
  // shifted field being out of its place.
  const int32_t count = stored.GetCount();
  for (size_t i = 0; i < table.Fields.size(); ++i) {
    const FieldSpec& field = table.Fields[i];
    const auto at = static_cast<int32_t>(i);
    const TZDBFieldDef* def = at < count ? stored.GetFieldDef(at) : nullptr;
    if (!def || def->Name != field.Name) {
      // Looked up by name only to choose the wording: a field found at another position is
      // misplaced, one not found at all is missing.
      const TZDBFieldDef* elsewhere = stored.FindByName(field.Name);
      return Problem(table, "field", field.Name, elsewhere ? "is out of its place" : "is missing");
    }
    // Sizes count only for String fields; for other types both sides become 0, so whatever size
    // the engine keeps for them cannot cause a mismatch.
    const int32_t size = field.Type == FieldType::String ? field.Size : 0;
    const int32_t storedSize = field.Type == FieldType::String ? def->Size : 0;
    if (def->AdvancedType != EngineType(field.Type) || storedSize != size) {
      std::string how = "is ";
      how.append(TypeText(def->AdvancedType, storedSize))
          .append(", not ")
          .append(TypeText(EngineType(field.Type), size));
      return Problem(table, "field", field.Name, how);
    }
  }
  return {};
}

std::string IndexMismatch(const TableSpec& table, const TZDBIndexDefs& stored) {
  for (const IndexSpec& index : table.Indexes) {
    const TZDBIndexDef* def = stored.FindByName(index.Name);
    // A temporary index does not count as the schema's index, even under the right name.
    if (!def || def->Temporary) return Problem(table, "index", index.Name, "is missing");
    const std::vector<std::string> fields = index.FieldNames();
    // The column count is compared first because the loop below indexes the schema's names by the
    // stored column number; with equal counts it cannot run past them.
    bool same = def->GetColumnCount() == static_cast<int32_t>(fields.size()) &&
                (def->Unique != 0) == index.IsUnique() && (def->Primary != 0) == index.IsPrimary();
    for (int32_t c = 0; same && c < def->GetColumnCount(); ++c) {
      const TZDBIndexColumn& column = def->GetColumn(c);
      // Case sensitivity is one option for the whole index in the schema but is stored per column,
      // so every key column must agree with it. A descending column never matches.
      same = column.FieldName == fields[static_cast<size_t>(c)] && column.Descending == 0 &&
             (column.CaseInsensitive != 0) == index.IsCaseInsensitive();
    }
    if (!same) return Problem(table, "index", index.Name, "has other keys");
  }
  return {};
}

}  // namespace

std::string DatabaseMismatch(TZDBBaseSession& session) {
  std::vector<std::string> names;
  session.GetTableNames(names);
  for (const TableSpec* table : Tables()) {
    bool found = false;
    for (const std::string& name : names) found = found || name == table->Name;
    if (!found) return Named(*table) + " is missing";
    TZDBLocalCursor cursor;
    cursor.SetSession(&session);
    cursor.SetTableName(table->Name);
    cursor.OpenTable(nullptr, nullptr, nullptr);
    cursor.InitFieldDefs();
    // Fields are checked before indexes, so a missing key field is reported as the field and not
    // as an index with other keys.
    std::string problem = FieldMismatch(*table, cursor.FieldDefs());
    if (problem.empty()) problem = IndexMismatch(*table, cursor.IndexDefs());
    // Closed before the result is looked at, so a mismatch does not return with the table still
    // open.
    cursor.CloseTable();
    if (!problem.empty()) return problem;
  }
  return {};
}

// The control rows of the file, each the first row of its table by the
// primary index: the bookset row 0 and the rows that carry the version
// marks (VersionKeys.h).
struct ControlRow {
  const TableSpec* Table;
  // Expected values of the leading key fields, in the order of the primary index.
  std::vector<FieldValue> Key;
};

const std::vector<ControlRow>& ControlRows() {
  // Each text is built as a std::string so that it takes the variant's text alternative, the one a
  // String field's value is compared in.
  static const std::vector<ControlRow> rows = {
      {&kSystemTable, {0}},
      {&kBooksTable, {0, 0}},
      {&kListsTable, {0, 0, std::string("0"), 0, 0}},
      {&kAddressTable, {0, std::string("0"), 0}},
      {&kItemsTable, {0, 0, std::string("000000")}},
  };
  return rows;
}

// Whether the first row of the table by the primary index is its control
// row; false when the table cannot be read.
bool HoldsControlRow(TZDBLocalSession& session, const ControlRow& control) {
  try {
    // The cursor lives inside the try block, so its table is closed on every way out, before the
    // caller disconnects the session.
    SchemaCursor cursor(session, *control.Table);
    cursor.SetIndex(kPrimaryIndexName);
    cursor.First();
    // An empty table has no first row and therefore lacks its control row.
    if (!cursor.Next()) return false;
    const Row first = cursor.Current();
    // The index is used without a null test: every table listed in ControlRows must define one
    // named kPrimaryIndexName.
    const std::vector<std::string> names =
        control.Table->FindIndex(kPrimaryIndexName)->FieldNames();
    // Variants are equal only when both alternative and value agree, so the key must be written in
    // the field's own kind. The first differing key field decides.
    for (size_t i = 0; i < names.size() && i < control.Key.size(); ++i)
      if (!(first.Get(names[i]) == control.Key[i])) return false;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The tables of the repaired file whose control row it lacks; every one of
// them when the file cannot be opened.
std::vector<const TableSpec*> LackingControlRows(const std::string& file) {
  TZDBLocalSession session;
  session.DatabaseName = "RepairCheck";
  session.DatabaseFileName = file;
  // The check only reads, so the repaired file is opened without write access.
  session.ReadOnly = true;
  bool opened = true;
  try {
    session.SetConnected(true);
  } catch (const std::exception&) {
    opened = false;
  }
  std::vector<const TableSpec*> lacking;
  // With a file that did not open, the first test alone adds every control table and no cursor is
  // created on the unconnected session.
  for (const ControlRow& control : ControlRows())
    if (!opened || !HoldsControlRow(session, control)) lacking.push_back(control.Table);
  if (opened) session.SetConnected(false);
  return lacking;
}

void CheckRepairedTables(TZDBRepairReport& report, std::string& refusal) {
  std::vector<const TableSpec*> lacking;
  // Without a repaired file name the control rows are not looked at, and the report's Copied marks
  // alone decide.
  if (!report.RepairedFileName.empty()) lacking = LackingControlRows(report.RepairedFileName);
  std::vector<std::string> missing;
  for (const TableSpec* table : Tables()) {
    // Starts as false, so a schema table that the report does not list at all counts as missing.
    bool copied = false;
    for (TZDBRepairTable& repaired : report.Tables) {
      if (repaired.Name != table->Name) continue;
      repaired.Caption = Caption(*table);
      copied = repaired.Copied;
    }
    // Without its control row a table is no longer the program's: neither
    // program can use the file.
    if (std::find(lacking.begin(), lacking.end(), table) != lacking.end()) copied = false;
    if (!copied) missing.push_back(Caption(*table));
  }
  // An acceptable repair leaves refusal as the caller passed it; the captions have been set by
  // then either way.
  if (missing.empty()) return;
  std::string tables = missing.size() == 1 ? "the table " : "the tables ";
  for (size_t i = 0; i < missing.size(); ++i) {
    // Joins the captions as a sentence would: three become "A, B and C", with ", " before the
    // second and " and " before the last.
    if (i > 0) tables += i + 1 == missing.size() ? " and " : ", ";
    tables += missing[i];
  }
  refusal = "The repair could not read " + tables +
            " of the database file, so the repaired file was not used. The database file is as "
            "it was: " +
            report.FileName;
}

}  // namespace schema
