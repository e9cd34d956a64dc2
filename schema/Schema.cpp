/*
 * Answers lookups in the constant table definitions by scanning them in order for an exact name.
 * Results point at the definitions themselves, and an unknown name gives nullptr or -1, so callers
 * must test before use.
 */
#include "schema/Schema.h"

#include <array>

namespace schema {

std::vector<std::string> IndexSpec::FieldNames() const {
  std::vector<std::string> names;
  std::string_view rest = Fields;
  while (!rest.empty()) {
    const size_t end = rest.find(';');
    // Without a further separator end is npos and substr takes the whole remainder, so
    // "RT0010;RT0020" gives two names and an empty list gives none.
    names.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  return names;
}

const FieldSpec* TableSpec::FindField(std::string_view name) const {
  const int32_t i = FieldIndex(name);
  return i < 0 ? nullptr : &Fields[static_cast<size_t>(i)];
}

int32_t TableSpec::FieldIndex(std::string_view name) const {
  for (size_t i = 0; i < Fields.size(); ++i) {
    if (Fields[i].Name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

const IndexSpec* TableSpec::FindIndex(std::string_view name) const {
  for (const IndexSpec& index : Indexes) {
    if (index.Name == name) return &index;
  }
  return nullptr;
}

namespace {

constexpr std::array<const TableSpec*, 12> kTables = {
    &kSystemTable,   &kBooksTable, &kListsTable,  &kImagesTable,  &kAddressTable, &kCrossTable,
    &kSnapshotTable, &kItemsTable, &kValuesTable, &kReportsTable, &kMacrsTable,   &kHistoryTable,
};

}  // namespace

std::span<const TableSpec* const> Tables() {
  return kTables;
}

const TableSpec* FindTable(std::string_view nameOrComponent) {
  for (const TableSpec* table : Tables()) {
    // Either name reaches the same table: "zd018001" and "System" both find the first one.
    if (table->Name == nameOrComponent || table->Component == nameOrComponent) return table;
  }
  return nullptr;
}

}  // namespace schema
