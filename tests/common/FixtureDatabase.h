// Test databases of the application's schema, for the tests of the
// application, the verifier and the schema: a data folder with a fresh
// database file (the delivered one, or every table empty), rows added by
// table and field name, rows read back in key order, and the integrity
// check of every table.
//
//   FixtureDatabase db(folder.Path());
//   db.Add("Items", {{schema::items::Book, 25}, {schema::items::UpperName, "LAMP"},
//                    {schema::items::CurrentValue, 12.5}});
//
// A field not named keeps its blank value (0, false, empty, no date). A
// value converts to its field's type where nothing is lost: a whole number
// serves every number field, a fraction a currency (to 1/10,000), float or
// date field, a text a text or memo field; anything else, an unknown field
// or a text too long for its field raises std::invalid_argument.
//
// The fixture's session stays connected while it lives (Close ends it);
// components of the program under test that open the same file join it.
//
// No test framework here, so that benchmarks can use it too.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "schema/DataFolder.h"
#include "schema/DeliveredDatabase.h"
#include "schema/Row.h"
#include "schema/Schema.h"
#include "schema/SchemaCursor.h"
#include "tests/common/TableIntegrity.h"
#include "tests/common/WalkBound.h"

namespace tallyo::test {

// The moment a fixture dates its delivered list entries: 9 March 2024.
inline rtl::TDateTime FixtureNow() {
  return rtl::EncodeDateTime(2024, 3, 9, 14, 30, 5, 0);
}

// A value for a field named in a test.
class FixtureValue {
 public:
  FixtureValue(int value) : value_(static_cast<int64_t>(value)) {}
  FixtureValue(int64_t value) : value_(value) {}
  FixtureValue(double value) : value_(value) {}
  FixtureValue(bool value) : value_(value) {}
  FixtureValue(const char* text) : value_(std::string(text)) {}
  FixtureValue(std::string text) : value_(std::move(text)) {}
  FixtureValue(rtl::Currency value) : value_(value) {}

  // The value in the form a field of that type holds.
  schema::FieldValue For(const schema::FieldSpec& field) const {
    using schema::FieldType;
    const FieldType type = field.Type;
    const bool isDouble =
        type == FieldType::Float || type == FieldType::DateTime || type == FieldType::Date;
    if (const auto* whole = std::get_if<int64_t>(&value_)) {
      if ((type == FieldType::Int16 || type == FieldType::Int32) && *whole >= INT32_MIN &&
          *whole <= INT32_MAX)
        return static_cast<int32_t>(*whole);
      if (type == FieldType::Currency) return rtl::Currency::FromInt(*whole);
      if (isDouble) return static_cast<double>(*whole);
    } else if (const auto* fraction = std::get_if<double>(&value_)) {
      if (type == FieldType::Currency) return rtl::Currency::FromDouble(*fraction);
      if (isDouble) return *fraction;
    } else if (const auto* flag = std::get_if<bool>(&value_)) {
      if (type == FieldType::Boolean) return *flag;
    } else if (const auto* text = std::get_if<std::string>(&value_)) {
      if (type == FieldType::String || type == FieldType::Memo) return *text;
    } else if (type == FieldType::Currency) {
      return std::get<rtl::Currency>(value_);
    }
    throw std::invalid_argument("a value of another kind for " + std::string(field.Name));
  }

 private:
  std::variant<int64_t, double, bool, std::string, rtl::Currency> value_;
};

// A field named by its typed constant of schema/ ({schema::lists::Name,
// "Auto"}, as the program names it) or, where the stored name is the point,
// by that name.
struct FixtureField {
  FixtureField(const schema::FieldSpec& field, FixtureValue value)
      : Name(field.Name), Value(std::move(value)) {}
  FixtureField(std::string_view name, FixtureValue value) : Name(name), Value(std::move(value)) {}

  std::string_view Name;
  FixtureValue Value;
};

// A row of the table (by stored or component name), fields set by name.
inline schema::Row FixtureRow(std::string_view table, std::initializer_list<FixtureField> fields,
                              schema::Row base) {
  for (const FixtureField& f : fields) {
    const schema::FieldSpec* spec = base.Table().FindField(f.Name);
    if (!spec)
      throw std::invalid_argument(std::string(table) + " has no field " + std::string(f.Name));
    base.Set(f.Name, f.Value.For(*spec));
  }
  return base;
}

inline const schema::TableSpec& FixtureTable(std::string_view name) {
  const schema::TableSpec* table = schema::FindTable(name);
  if (!table) throw std::invalid_argument("no table " + std::string(name));
  return *table;
}

class FixtureDatabase {
 public:
  enum class Start {
    Delivered,  // the delivered database (tallyo-mkdb's)
    Empty,      // every table, no row
    Existing,   // the database the data folder holds
  };

  // Writes the data folder's database (it must hold none, unless Existing)
  // and connects.
  explicit FixtureDatabase(std::string dataFolder, Start start = Start::Delivered,
                           rtl::TDateTime now = FixtureNow())
      : folder_(std::move(dataFolder)) {
    if (start == Start::Existing) {
      Connect();
    } else if (start == Start::Delivered) {
      schema::WriteDeliveredFiles(folder_, now);
      Connect();
    } else {
      std::filesystem::create_directories(folder_ + "/" + std::string(schema::kDatabaseFolderName));
      Session().CreateDatabase();
      Connect();
      for (const schema::TableSpec* table : schema::Tables())
        schema::CreateSchemaTable(*session_, *table);
    }
  }

  const std::string& DataFolder() const { return folder_; }
  std::string DatabaseFile() const { return schema::DatabaseFileIn(folder_); }

  // Adds a row; a refused row raises the engine's error.
  FixtureDatabase& Add(const schema::Row& row) {
    schema::SchemaCursor(*Connect(), row.Table()).Insert(row);
    return *this;
  }
  // Adds a row of the table, starting blank.
  FixtureDatabase& Add(std::string_view table, std::initializer_list<FixtureField> fields) {
    return Add(FixtureRow(table, fields, schema::Row(FixtureTable(table))));
  }

  // The rows of the table in the order of its primary index.
  std::vector<schema::Row> Rows(std::string_view table) {
    const schema::TableSpec& spec = FixtureTable(table);
    schema::SchemaCursor cursor(*Connect(), spec);
    if (spec.FindIndex(schema::kPrimaryIndexName)) cursor.SetIndex(schema::kPrimaryIndexName);
    cursor.First();
    std::vector<schema::Row> rows;
    zdb::test::WalkBound bound;
    while (cursor.Next()) {
      bound.Step();
      rows.push_back(cursor.Current());
    }
    return rows;
  }

  // Raises when a table of the file is damaged.
  void CheckIntegrity() {
    for (const schema::TableSpec* table : schema::Tables()) {
      schema::SchemaCursor cursor(*Connect(), *table);
      zdb::test::CheckTableIntegrity(cursor.Cursor());
    }
  }

  // The fixture's session, connected.
  zdb::TZDBLocalSession* Connect() {
    if (!session_ || !session_->IsConnected()) Session().SetConnected(true);
    return session_.get();
  }
  // Ends the fixture's connection (the next call connects again).
  void Close() {
    if (session_) session_->SetConnected(false);
  }

 private:
  zdb::TZDBLocalSession& Session() {
    if (!session_) {
      session_ = std::make_unique<zdb::TZDBLocalSession>();
      session_->DatabaseName = "fixture";
      session_->DatabaseFileName = DatabaseFile();
    }
    return *session_;
  }

  std::string folder_;
  std::unique_ptr<zdb::TZDBLocalSession> session_;
};

// Makes a folder the current folder while it lives, as the programs make
// their data folder; the folder before comes back at its end.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace tallyo::test
