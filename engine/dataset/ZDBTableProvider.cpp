// The table's answers to a data provider: key fields, the table name, the
// default order, index definitions and a range from parameters.
#include "engine/dataset/ZDBDefConverters.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/db/Field.h"

namespace zdb {

namespace {

bool HasOptions(const db::TIndexDef& def, db::TIndexOptions options) {
  // All the asked options must be present. An empty set matches every index, so ProviderIndexDefs
  // then returns the whole list.
  return (def.Options() & options) == options;
}

}  // namespace

std::string TZDBTable::ProviderKeyFields() {
  if (!Exists()) return {};
  IndexDefs().Update();
  // A table without field objects cannot be asked for a field, so then every index counts as
  // complete.
  const bool noFields = FieldCount() == 0;
  for (int i = 0; i < IndexDefs().Count(); ++i) {
    const db::TIndexDef& def = *IndexDefs()[i];
    // The first unique or primary index in list order whose fields are all there gives the key; a
    // primary one has no precedence here.
    if (!HasOptions(def, db::ixUnique) && !HasOptions(def, db::ixPrimary)) continue;
    bool allThere = true;
    for (const std::string& name : SplitFieldList(def.Fields()))
      allThere = allThere && (noFields || FindField(name) != nullptr);
    if (allThere) return def.Fields();
  }
  // With no usable index all the fields together serve as the key, joined as in ID;Name.
  FieldDefs().Update();
  std::string names;
  for (int i = 0; i < FieldDefs().Count(); ++i) {
    if (!names.empty()) names += ';';
    names += FieldDefs()[i]->Name();
  }
  return names;
}

void TZDBTable::ProviderSetCommandText(std::string_view text) {
  if (!text.empty()) SetTableName(std::string(text));
}

std::optional<db::TIndexDef> TZDBTable::ProviderDefaultOrder() {
  IndexDefs().Update();
  // A field counts as present if it has either a field object or a definition, so this also works
  // before field objects are made.
  auto fieldsExist = [&](const db::TIndexDef& def) {
    for (const std::string& name : SplitFieldList(def.Fields()))
      if (!FindField(name) && !FieldDefsHaveName(FieldDefs(), name)) return false;
    return true;
  };
  // The index chosen on the table comes first, looked up by its field list or by its name. If it
  // is unknown or lacks a field, the search below decides.
  if (!indexChoice_.empty()) {
    const db::TIndexDef* chosen = byFields_ ? IndexDefs().GetIndexForFields(indexChoice_, false)
                                            : (IndexDefs().IndexOf(indexChoice_) >= 0
                                                   ? IndexDefs()[IndexDefs().IndexOf(indexChoice_)]
                                                   : nullptr);
    if (chosen && fieldsExist(*chosen)) return *chosen;
  }
  // The whole list is searched for a primary index before any unique one: with a unique index
  // first and the primary second, the primary is returned.
  for (db::TIndexOption wanted : {db::ixPrimary, db::ixUnique}) {
    for (int i = 0; i < IndexDefs().Count(); ++i) {
      const db::TIndexDef& def = *IndexDefs()[i];
      if (HasOptions(def, wanted) && fieldsExist(def)) return def;
    }
  }
  return std::nullopt;
}

std::vector<db::TIndexDef> TZDBTable::ProviderIndexDefs(db::TIndexOptions options) {
  IndexDefs().Update();
  std::vector<db::TIndexDef> defs;
  for (int i = 0; i < IndexDefs().Count(); ++i)
    if (HasOptions(*IndexDefs()[i], options)) defs.push_back(*IndexDefs()[i]);
  return defs;
}

void TZDBTable::ProviderSetParams(const db::TParams& params) {
  if (params.Count() > 0) {
    if (!Active()) Open();
    // Both ends get the same values, so the range holds the records equal to the parameters. A
    // parameter without a name goes to the index field at its own position.
    for (bool high : {false, true}) {
      if (high)
        BeginRangeHigh();
      else
        BeginRangeLow();
      for (int i = 0; i < params.Count(); ++i) {
        const db::TParam& param = *params[i];
        db::TField* field =
            param.Name().empty() ? IndexFieldByPosition(i) : FieldByName(param.Name());
        field->SetAsVariant(param.Value());
      }
    }
    // The range is the answer: a reset, which closes and reopens, would
    // drop it again.
    ApplyKeyRange();
    return;
  }
  // No parameters means no range: the old one is dropped before the reset.
  if (Active()) CancelKeyRange();
  ProviderReset();
}

}  // namespace zdb
