// A table component of the verifier's data module: one table of the schema
// opened through the engine's local cursor on the module's database
// component, with the dataset behaviour the tests rely on and nothing more.
//
//   - Open connects a disconnected database first, then stands on the first
//     row; Close lets the cursor go. A database that disconnects closes the
//     table (the component is one of the database's datasets).
//   - The current row: First, Last, Next (after the last row the end flag is
//     set and the row stays), Prior (before the first the start flag is set
//     and the row stays). The end flag is also set on an empty table.
//   - SetIndexName orders the rows by an index of the table, keeping the
//     current row; LocateKey and LocateNearestKey search the leading fields
//     of that index.
//   - Fields are read by name, and only the component's persistent fields:
//     any other name raises "Field '...' not found", as a dataset with
//     persistent fields does. A NULL reads as 0, empty or false; an amount
//     reads as the exact four-decimal Currency.
//   - A writable component edits the current row: Edit, the setters, Post.
//
// Field names are two letters and four digits: a name is found by its
// number in a table of slots, so that reading a field in a loop costs no
// search. The verifier names its fields by their constants of schema/; a
// constant of another table is not found.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/dataset/ZDBDatabase.h"
#include "platform/rtl/Currency.h"
#include "schema/Field.h"
#include "schema/Schema.h"

namespace zdb {
class TZDBLocalCursor;
}

namespace verifier {

// One value of a key search: a number or a text.
class KeyValue {
 public:
  KeyValue(int32_t value) : value_(value) {}
  KeyValue(const char* text) : value_(std::string(text)) {}
  KeyValue(std::string text) : value_(std::move(text)) {}
  const std::variant<int32_t, std::string>& Value() const { return value_; }

 private:
  std::variant<int32_t, std::string> value_;
};

class VerifyTable final : public zdb::TZDBDatabaseUser {
 public:
  // fields: the persistent fields, each a stored field of the table (their
  // constants of schema/).
  VerifyTable(zdb::TZDBDatabase& database, std::string component, const schema::TableSpec& table,
              bool readOnly, const std::vector<schema::FieldSpec>& fields);
  ~VerifyTable() override;
  VerifyTable(const VerifyTable&) = delete;
  VerifyTable& operator=(const VerifyTable&) = delete;

  const std::string& Component() const { return component_; }
  const schema::TableSpec& Table() const { return *table_; }
  bool ReadOnly() const { return readOnly_; }
  // The persistent fields, in the order given.
  const std::vector<std::string_view>& FieldNames() const { return fieldNames_; }

  // ---- open and close
  bool Active() const { return cursor_ != nullptr; }
  // Nothing when open.
  void Open();
  // Nothing when closed; a pending edit is dropped.
  void Close();

  // ---- order and search
  const std::string& IndexName() const { return indexName_; }
  // Raises for a name the table has no index of; an empty name reads the
  // rows in the order they are stored (no key search then).
  void SetIndexName(std::string_view name);
  // The first row whose leading key fields equal the values becomes
  // current: true. None: false, the position unchanged.
  bool LocateKey(std::initializer_list<KeyValue> values);
  // The first row whose leading key fields are at or after the values
  // becomes current: true. None: the last row becomes current with the end
  // flag clear, and false.
  bool LocateNearestKey(std::initializer_list<KeyValue> values);

  // ---- moving
  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return !hasRow_; }
  // Rows of the table.
  int64_t RecordCount();

  // ---- fields of the current row, by their constants of schema/ (the
  // field's slot found by its number) or by stored name
  int32_t Int(const schema::IntField& field) const { return Int(field.Name); }
  rtl::Currency Money(const schema::MoneyField& field) const { return Money(field.Name); }
  std::string Text(const schema::TextField& field) const { return Text(field.Name); }
  std::string_view TextView(const schema::TextField& field) const { return TextView(field.Name); }
  bool Flag(const schema::FlagField& field) const { return Flag(field.Name); }
  // A date or date-time field as days since 1899-12-30; 0 for none.
  double Date(const schema::DateField& field) const { return Date(field.Name); }
  int32_t Int(std::string_view field) const;
  rtl::Currency Money(std::string_view field) const;
  std::string Text(std::string_view field) const;
  // The text in the row buffer, valid until the cursor moves.
  std::string_view TextView(std::string_view field) const;
  bool Flag(std::string_view field) const;
  double Date(std::string_view field) const;

  // ---- editing (writable components)
  bool Editing() const { return editing_; }
  void Edit();
  void SetInt(const schema::IntField& field, int32_t value) { SetInt(field.Name, value); }
  void SetMoney(const schema::MoneyField& field, rtl::Currency value) {
    SetMoney(field.Name, value);
  }
  void SetInt(std::string_view field, int32_t value);
  void SetMoney(std::string_view field, rtl::Currency value);
  // Writes the row; a refusal raises the engine's error and drops the edit.
  void Post();
  void Cancel();

  // zdb::TZDBDatabaseUser
  void CloseForDatabase() override { Close(); }
  bool IsQuery() const override { return false; }

 private:
  struct Slot {
    int16_t FieldNo = -1;
    schema::FieldType Type = schema::FieldType::Int32;
  };

  const Slot& FieldSlot(std::string_view field) const;
  void RequireActive() const;
  void RequireRow() const;
  void RequireEditing(std::string_view field) const;
  // Reads the cursor's current record (kept in the buffer with its id).
  bool Read(uint8_t mode);
  bool Search(std::initializer_list<KeyValue> values, bool nearest);

  zdb::TZDBDatabase* database_;
  std::string component_;
  const schema::TableSpec* table_;
  bool readOnly_;
  std::vector<std::string_view> fieldNames_;
  // Slot of field number NNNN of the table's prefix, -1 when not persistent.
  std::array<Slot, 10000> slots_;

  std::unique_ptr<zdb::TZDBLocalCursor> cursor_;
  std::vector<uint8_t> buffer_;
  std::vector<uint8_t> old_;
  std::vector<uint8_t> key_;
  std::string indexName_;
  std::vector<int32_t> indexFields_;
  bool hasRow_ = false;
  bool bof_ = true;
  bool eof_ = true;
  bool editing_ = false;
};

}  // namespace verifier
