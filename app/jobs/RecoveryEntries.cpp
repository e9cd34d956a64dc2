/*
 * Keeps the bookset's list rows in memory while their totals are rebuilt, and writes back only
 * what changed. Read takes in the table's current row, Make adds an entry the table lacks, and
 * Find hands out either for changing. Each entry holds its figures twice, as Stored in the table
 * and as Now; Write compares the two and then makes them equal. A figure is an index into
 * FigureFields, which gives its column.
 */
#include "app/jobs/RecoveryEntries.h"

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/EntryTotals.h"
#include "app/datamodel/RowFields.h"
#include "app/jobs/JobRows.h"
#include "app/jobs/JobWrites.h"
#include "engine/dataset/ZDBTable.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"

namespace app {

namespace {

struct TFigureField {
  schema::FieldSpec Field;
  bool Money;
};

// The Lists field of each figure, in the order of figure::.
const std::array<TFigureField, figure::Total>& FigureFields() {
  static const std::array<TFigureField, figure::Total> fields = [] {
    std::array<TFigureField, figure::Total> f;
    const TFigureField first[] = {
        {schema::lists::ItemCount, false},    {schema::lists::CurrentValue, true},
        {schema::lists::PaidAmount, true},    {schema::lists::ReplacementValue, true},
        {schema::lists::ClaimAmount, true},   {schema::lists::ItemsLocated, false},
        {schema::lists::LooseItems, false},   {schema::lists::BoxedItems, false},
        {schema::lists::UsagePercent, false}, {schema::lists::CubicFeet, false},
        {schema::lists::CubicInches, false},  {schema::lists::Pounds, false},
        {schema::lists::Ounces, false},       {schema::lists::RoomCount, false},
        {schema::lists::BoxesLocated, false}};
    // The 15 plain figures take positions 0 to 14 and each role the next four, so the first role
    // has 15 to 18. The order has to match figure::, and the number has to come to figure::Total,
    // because the array is filled without a check.
    size_t i = 0;
    for (const TFigureField& field : first) f[i++] = field;
    for (const TEntityRole& role : kEntityRoles) {
      f[i++] = {role.Value, true};
      f[i++] = {role.Paid, true};
      f[i++] = {role.Replacement, true};
      f[i++] = {role.Count, false};
    }
    return f;
  }();
  return fields;
}

// Money is held as its scaled integer, so all figures fit one array type and compare exactly.
int64_t ReadFigure(const db::TField* field, bool money) {
  return money ? field->AsCurrency().Scaled() : field->AsInteger();
}

void WriteFigure(db::TField* field, bool money, int64_t value) {
  if (money)
    jobrows::SetMoney(field, rtl::Currency::FromScaled(value));
  else
    jobrows::SetInt(field, value);
}

char FirstLetter(const db::TField* field) {
  const std::string text = field->AsString();
  return text.empty() ? ' ' : text[0];
}

}  // namespace

void TRecoveryEntries::BindFields(const zdb::TZDBTable& lists) {
  // The fields are looked up once, from the first table passed, and later calls ignore their
  // argument; Read must therefore be given DataMod->Lists, the table that Write edits.
  if (book_) return;
  const auto& fields = FigureFields();
  for (size_t i = 0; i < fields.size(); ++i)
    figureFields_[i] = rowfields::Field(lists, fields[i].Field);
  book_ = rowfields::Field(lists, schema::lists::Book);
  letter_ = rowfields::Field(lists, schema::lists::ListType);
  parent_ = rowfields::Field(lists, schema::lists::Parent);
  number_ = rowfields::Field(lists, schema::lists::Entry);
  keyName_ = rowfields::Field(lists, schema::lists::UpperName);
  name_ = rowfields::Field(lists, schema::lists::Name);
  description_ = rowfields::Field(lists, schema::lists::Description);
  status_ = rowfields::Field(lists, schema::lists::Status);
  sr0090_ = rowfields::Field(lists, schema::lists::BoxPlace);
  // This column and the next are also bound as the Rooms and Boxes figures; AddBoxesToLocations
  // reads a box's room number from this one.
  sr0100_ = rowfields::Field(lists, schema::lists::RoomCount);
  sr0110_ = rowfields::Field(lists, schema::lists::BoxesLocated);
}

TEntry& TRecoveryEntries::Read(const zdb::TZDBTable& lists) {
  BindFields(lists);
  TEntry entry;
  entry.Key = {book_->AsInteger(), static_cast<TListType>(FirstLetter(letter_)),
               parent_->AsInteger(), number_->AsInteger()};
  entry.KeyName = keyName_->AsString();
  entry.Name = name_->AsString();
  entry.Description = description_->AsString();
  entry.Status = FirstLetter(status_);
  entry.Sr0090 = sr0090_->AsInteger();
  entry.Sr0100 = sr0100_->AsInteger();
  entry.Sr0110 = sr0110_->AsInteger();
  entry.NewSr0090 = entry.Sr0090;
  const auto& fields = FigureFields();
  for (size_t i = 0; i < fields.size(); ++i)
    entry.Stored[i] = ReadFigure(figureFields_[i], fields[i].Money);
  // Equal at first, so a figure that no step touches is not written.
  entry.Now = entry.Stored;
  // Taken before the entry is added, so the size is its position. A key read twice leads Find to
  // the later entry.
  index_[entry.Key] = entries_.size();
  entries_.push_back(std::move(entry));
  return entries_.back();
}

TEntry* TRecoveryEntries::Find(const TEntryKey& key) {
  const auto found = index_.find(key);
  return found == index_.end() ? nullptr : &entries_[found->second];
}

// Meant for a key that Find does not know: a second entry with the same key would hide the first
// from Find, yet both would stay in entries_.
TEntry& TRecoveryEntries::Make(const TEntryKey& key) {
  TEntry entry;
  entry.Key = key;
  entry.InFile = false;
  index_[key] = entries_.size();
  entries_.push_back(std::move(entry));
  return entries_.back();
}

int32_t TRecoveryEntries::Write(TJobWrites& writes) {
  zdb::TZDBTable& lists = *DataMod->Lists;
  lists.SetIndexName(schema::lists::PrimaryIndex);
  BindFields(lists);
  const auto& fields = FigureFields();
  int32_t written = 0;
  for (TEntry& entry : entries_) {
    if (!entry.Changed()) continue;
    const TEntryKey& k = entry.Key;
    if (entry.InFile) {
      if (!lists.LocateKey({bookset_, k.Book, ToText(k.Letter), k.Parent, k.Number}))
        continue;  // gone since it was read: nothing to rebuild
      lists.Edit();
    } else {
      lists.Insert();
      DataMod->SetListRecordDefaults();
      rowfields::Field(lists, schema::lists::Bookset)->SetAsInteger(bookset_);
      book_->SetAsInteger(k.Book);
      letter_->SetAsString(ToText(k.Letter));
      parent_->SetAsInteger(k.Parent);
      number_->SetAsInteger(k.Number);
      jobrows::SetText(name_, entry.Name);
      jobrows::SetText(description_, entry.Description);
      entry.KeyNameChanged = true;
      // A new row is compared with zeros: a count of 3 is written, while a figure of 0 is left as
      // the defaults set it.
      entry.Stored = {};
      entry.Sr0090 = 0;
    }
    if (entry.KeyNameChanged) jobrows::SetText(keyName_, entry.KeyName);
    if (entry.NewSr0090 != entry.Sr0090) jobrows::SetInt(sr0090_, entry.NewSr0090);
    for (size_t i = 0; i < fields.size(); ++i)
      if (entry.Now[i] != entry.Stored[i])
        WriteFigure(figureFields_[i], fields[i].Money, entry.Now[i]);
    lists.Post();
    // Done only after Post, so a row whose Post raises keeps its differences, and a row once
    // inserted is edited by a later Write instead of inserted again.
    entry.Stored = entry.Now;
    entry.Sr0090 = entry.NewSr0090;
    entry.InFile = true;
    entry.KeyNameChanged = false;
    writes.Wrote();
    ++written;
  }
  return written;
}

}  // namespace app
