/*
 * Keeps a dataset's column and index definitions, builds field objects from column definitions and
 * picks an index for a list of columns. Update reaches the dataset's reader through UpdateWith,
 * which runs it only while the list is stale. Add goes through Append to Changed, which tells the
 * dataset unless such a read is running. The shared list methods are templates defined here, so
 * both element types are instantiated explicitly for other sources to link against.
 */
#include "platform/db/FieldDefs.h"

#include "platform/db/DataSet.h"
#include "platform/db/Errors.h"
#include "platform/rtl/Collation.h"

namespace db {

// An empty text gives an empty list, and blanks inside a name stay: " A B ; ;C" gives "A B" and
// "C".
std::vector<std::string> SplitFieldNames(std::string_view names) {
  std::vector<std::string> result;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string_view::npos) end = names.size();
    std::string_view name = names.substr(start, end - start);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!name.empty()) result.emplace_back(name);
    // With no separator left, end is the text's size, so start passes it and the loop ends; for
    // "A;" (size 2) start goes 0, 2, 3.
    start = end + 1;
  }
  return result;
}

// ---- TFieldDef

TField* TFieldDef::CreateField(rtl::TComponent* owner) const {
  TField* field = CreateFieldOfType(dataType_, owner);
  if (!field) return nullptr;
  field->SetFieldName(name_);
  // A GUID column's size, or a size of 0 or less, is not passed on; the field keeps the size it
  // was created with.
  if (dataType_ != ftGuid && size_ > 0) field->SetSize(size_);
  field->SetRequired(required_);
  field->SetReadOnly(readOnly_);
  return field;
}

// ---- The shared part

template <class Def>
int TDefinitionList<Def>::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (rtl::SameText(items_[i]->Name(), name)) return static_cast<int>(i);
  return -1;
}

template <class Def>
void TDefinitionList<Def>::Clear() {
  // Pointers handed out earlier by Items, Find or Add die here.
  items_.clear();
  Changed();
}

template <class Def>
void TDefinitionList<Def>::Assign(const TDefinitionList& source) {
  // If both were one list, clearing it would destroy the definitions before they were copied.
  if (&source == this) return;
  items_.clear();
  for (const auto& def : source.items_) items_.push_back(std::make_unique<Def>(*def));
  Changed();
}

template <class Def>
Def* TDefinitionList<Def>::Append(std::unique_ptr<Def> def) {
  items_.push_back(std::move(def));
  Changed();
  return items_.back().get();
}

template <class Def>
void TDefinitionList<Def>::UpdateWith(void (TDataSet::*read)()) {
  if (updated_ || !dataSet_) return;
  updating_ = true;
  try {
    (dataSet_->*read)();
  } catch (...) {
    // The flag must drop here too, or later changes would no longer reach the dataset. The list
    // still counts as stale, so the next Update reads again.
    updating_ = false;
    throw;
  }
  updating_ = false;
  updated_ = true;
}

template <class Def>
void TDefinitionList<Def>::Changed() {
  if (!updating_ && dataSet_) dataSet_->MarkDefsChanged();
}

template class TDefinitionList<TFieldDef>;
template class TDefinitionList<TIndexDef>;

// ---- TFieldDefs

TFieldDef* TFieldDefs::Items(int index) const {
  if (index < 0 || index >= Count()) DatabaseError(msg::FieldIndexError, dataSet_);
  return items_[static_cast<size_t>(index)].get();
}

TFieldDef* TFieldDefs::Add(std::string name, TFieldType type, int size, bool required) {
  auto def = std::make_unique<TFieldDef>();
  def->SetName(std::move(name));
  def->SetDataType(type);
  def->SetSize(size);
  def->SetRequired(required);
  def->SetFieldNo(Count() + 1);
  return Append(std::move(def));
}

TFieldDef* TFieldDefs::Find(std::string_view name) const {
  int i = IndexOf(name);
  if (i < 0) DatabaseErrorFmt(msg::FieldNotFound, {name}, dataSet_);
  return items_[static_cast<size_t>(i)].get();
}

void TFieldDefs::Update() {
  UpdateWith(&TDataSet::ReadFieldDefs);
}

// ---- TIndexDefs

TIndexDef* TIndexDefs::Items(int index) const {
  if (index < 0 || index >= Count())
    throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
  return items_[static_cast<size_t>(index)].get();
}

TIndexDef* TIndexDefs::Add(std::string name, std::string fields, TIndexOptions options) {
  auto def = std::make_unique<TIndexDef>();
  def->SetName(std::move(name));
  def->SetFields(std::move(fields));
  def->SetOptions(options);
  return Append(std::move(def));
}

TIndexDef* TIndexDefs::Find(std::string_view name) const {
  int i = IndexOf(name);
  if (i < 0) DatabaseErrorFmt(msg::IndexNotFound, {name}, dataSet_);
  return items_[static_cast<size_t>(i)].get();
}

// Two passes, the exact one first: for "A;B" with indexes on "A;B;C" and then "A;B", the first
// pass refuses three columns against two and returns the second index, where the prefix pass alone
// would return the first. Column order counts, so an index on "B;A" does not match.
TIndexDef* TIndexDefs::Search(std::string_view fields, bool anyCase, bool caseInsensitive) const {
  std::vector<std::string> wanted = SplitFieldNames(fields);
  if (wanted.empty()) return nullptr;
  auto columnsMatch = [&](const TIndexDef& def, bool exact) {
    std::vector<std::string> columns = SplitFieldNames(def.Fields());
    if (columns.size() < wanted.size() || (exact && columns.size() != wanted.size())) return false;
    for (size_t i = 0; i < wanted.size(); ++i)
      if (!rtl::SameText(columns[i], wanted[i])) return false;
    return true;
  };
  for (bool exact : {true, false})
    for (const auto& def : items_) {
      // The option must equal the request, so asking with false passes over the case-insensitive
      // indexes.
      if (!anyCase && def->Options().Contains(ixCaseInsensitive) != caseInsensitive) continue;
      if (columnsMatch(*def, exact)) return def.get();
    }
  return nullptr;
}

TIndexDef* TIndexDefs::GetIndexForFields(std::string_view fields, bool caseInsensitive) const {
  return Search(fields, false, caseInsensitive);
}

TIndexDef* TIndexDefs::FindIndexForFields(std::string_view fields) const {
  TIndexDef* def = Search(fields, true, false);
  if (!def) DatabaseErrorFmt(msg::NoIndexForFields, {fields}, dataSet_);
  return def;
}

void TIndexDefs::Update() {
  UpdateWith(&TDataSet::ReadIndexDefs);
}

}  // namespace db
