// Field and index definitions: what a dataset's columns and indexes are,
// as the dataset reads them from its storage (or a program sets them to
// create a table). Names are found without regard to case.
//
// Both lists belong to a dataset and can be stale: Update() asks the
// dataset to read them again (TDataSet::ReadFieldDefs, ReadIndexDefs) when
// they are. A change made by a program (Add, Clear, Assign outside Update)
// tells the dataset (TDataSet::MarkDefsChanged).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FieldType.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Set.h"

namespace db {

class TDataSet;
class TField;

class TFieldDef {
 public:
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TFieldType DataType() const { return dataType_; }
  void SetDataType(TFieldType type) { dataType_ = type; }
  int Size() const { return size_; }
  void SetSize(int size) { size_ = size; }
  bool Required() const { return required_; }
  void SetRequired(bool on) { required_ = on; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  // 1-based column number (the position in the list unless set).
  int FieldNo() const { return fieldNo_; }
  void SetFieldNo(int fieldNo) { fieldNo_ = fieldNo; }

  // A field of the type's class for this column, owned by `owner` and not
  // yet given to a dataset; null for a type without a field class.
  TField* CreateField(rtl::TComponent* owner) const;

 private:
  std::string name_;
  TFieldType dataType_ = ftUnknown;
  int size_ = 0;
  int fieldNo_ = 0;
  bool required_ = false;
  bool readOnly_ = false;
};

// What the field and the index definitions have in common: a list of owned
// definitions found by name, read again through the dataset when stale.
template <class Def>
class TDefinitionList {
 public:
  explicit TDefinitionList(TDataSet* dataSet) : dataSet_(dataSet) {}
  TDefinitionList(const TDefinitionList&) = delete;
  TDefinitionList& operator=(const TDefinitionList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // -1 when there is none.
  int IndexOf(std::string_view name) const;
  void Clear();
  void Assign(const TDefinitionList& source);
  bool Updated() const { return updated_; }
  void SetUpdated(bool on) { updated_ = on; }

 protected:
  Def* Append(std::unique_ptr<Def> def);
  // Reads the definitions again through the dataset's `read` when stale.
  void UpdateWith(void (TDataSet::*read)());

  TDataSet* dataSet_;
  std::vector<std::unique_ptr<Def>> items_;

 private:
  void Changed();
  bool updated_ = false;
  bool updating_ = false;
};

class TFieldDefs : public TDefinitionList<TFieldDef> {
 public:
  explicit TFieldDefs(TDataSet* dataSet) : TDefinitionList(dataSet) {}

  // Raises "Field index out of range".
  TFieldDef* Items(int index) const;
  TFieldDef* operator[](int index) const { return Items(index); }
  // A new definition at the end, numbered by its position.
  TFieldDef* Add(std::string name, TFieldType type, int size = 0, bool required = false);
  // Raises "Field '%s' not found" (prefixed by the dataset's name).
  TFieldDef* Find(std::string_view name) const;
  void Update();
};

enum TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive };
using TIndexOptions = rtl::TSet<TIndexOption>;

class TIndexDef {
 public:
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Column names separated by ";".
  const std::string& Fields() const { return fields_; }
  void SetFields(std::string fields) { fields_ = std::move(fields); }
  // Columns sorted descending / compared without regard to case; empty: as
  // the options say for all columns.
  const std::string& DescFields() const { return descFields_; }
  void SetDescFields(std::string fields) { descFields_ = std::move(fields); }
  const std::string& CaseInsFields() const { return caseInsFields_; }
  void SetCaseInsFields(std::string fields) { caseInsFields_ = std::move(fields); }
  TIndexOptions Options() const { return options_; }
  void SetOptions(TIndexOptions options) { options_ = options; }

 private:
  std::string name_, fields_, descFields_, caseInsFields_;
  TIndexOptions options_;
};

class TIndexDefs : public TDefinitionList<TIndexDef> {
 public:
  explicit TIndexDefs(TDataSet* dataSet) : TDefinitionList(dataSet) {}

  // Raises rtl::EListError for an index outside the list.
  TIndexDef* Items(int index) const;
  TIndexDef* operator[](int index) const { return Items(index); }
  TIndexDef* Add(std::string name, std::string fields, TIndexOptions options = {});
  // Raises "Index '%s' not found".
  TIndexDef* Find(std::string_view name) const;
  // The index for a ";"-separated field list: the first one with exactly
  // those columns, else the first whose columns begin with them; with
  // `caseInsensitive` only case-insensitive indexes count. Null when none.
  TIndexDef* GetIndexForFields(std::string_view fields, bool caseInsensitive) const;
  // The same without regard to the case option; none raises
  // "No index for fields '%s'".
  TIndexDef* FindIndexForFields(std::string_view fields) const;
  void Update();

 private:
  TIndexDef* Search(std::string_view fields, bool anyCase, bool caseInsensitive) const;
};

// Splits a field list at ";" (blanks around names dropped, empty names
// skipped).
std::vector<std::string> SplitFieldNames(std::string_view names);

}  // namespace db
