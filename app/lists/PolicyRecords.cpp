/*
 * Moves the details of policies and warranties between their Lists rows and plain structs, and
 * looks up the entities that may provide them. The two Read functions take a row as the cursor has
 * it. The record classes work the other way: a caller fills Details, and WriteOwnFields copies it
 * into the row being saved. The two provider lookups share the Lists20 cursor, so each call moves
 * it and selects the name index.
 */
#include "app/lists/PolicyRecords.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "engine/dataset/ZDBTable.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"

namespace app {

namespace lists = schema::lists;

// The row's list type is not checked, so the cursor must already stand on a policy. Whatever is
// read here has its counterpart in TPolicyRecords::WriteOwnFields; a new field belongs in both.
TPolicyDetails ReadPolicyDetails(const zdb::TZDBTable& row) {
  TPolicyDetails d;
  d.Provider = rowfields::Int(row, lists::Provider);
  d.PolicyNumber = rowfields::Text(row, lists::PolicyNumber);
  d.Coverage = rowfields::Money(row, lists::Coverage);
  d.Start = rowfields::Date(row, lists::PolicyStart);
  d.End = rowfields::Date(row, lists::PolicyEnd);
  return d;
}

TWarrantyDetails ReadWarrantyDetails(const zdb::TZDBTable& row) {
  TWarrantyDetails d;
  d.Contract = rowfields::Text(row, lists::ContractNumber);
  d.Provider = rowfields::Int(row, lists::Provider);
  // Policies keep their coverage in this same column (SR0285), so reading the wrong type of row
  // gives a plausible but false amount.
  d.Deductible = rowfields::Money(row, lists::Deductible);
  d.Cost = rowfields::Money(row, lists::WarrantyCost);
  d.Start = rowfields::Date(row, lists::WarrantyStart);
  d.End = rowfields::Date(row, lists::WarrantyEnd);
  d.Contact = rowfields::Text(row, lists::ProviderContact);
  d.Phone = rowfields::Text(row, lists::ProviderPhone);
  d.Extension = rowfields::Text(row, lists::ProviderPhoneExtension);
  d.Email = rowfields::Text(row, lists::ProviderEmail);
  d.Fax = rowfields::Text(row, lists::ProviderFax);
  return d;
}

// The values come from Details and not from the entry. The two totals are set only while null, so
// a later change keeps the amounts already there.
void TPolicyRecords::WriteOwnFields(zdb::TZDBTable& row, const TListEntry&) {
  rowfields::SetInt(row, lists::Provider, Details.Provider);
  rowfields::SetText(row, lists::PolicyNumber, Details.PolicyNumber);
  rowfields::SetMoney(row, lists::Coverage, Details.Coverage);
  rowfields::SetDate(row, lists::PolicyStart, Details.Start);
  rowfields::SetDate(row, lists::PolicyEnd, Details.End);
  // The totals the policy's window shows read 0, not empty.
  for (const schema::MoneyField& total : {lists::CurrentValue, lists::ReplacementValue})
    if (rowfields::Field(row, total)->IsNull()) rowfields::SetMoney(row, total, {});
}

void TPolicyRecords::DeleteOwnRows(const TListEntry& entry) {
  // The 0 stands where a room passes its place's number: a policy belongs to no other entry.
  DeleteEntrySnapshots(TListType::Policy, 0, entry.Number);
}

// All eleven values are written each time, so a caller that changes one should start from
// ReadWarrantyDetails; a member left at its default replaces the stored value.
void TWarrantyRecords::WriteOwnFields(zdb::TZDBTable& row, const TListEntry&) {
  rowfields::SetText(row, lists::ContractNumber, Details.Contract);
  rowfields::SetInt(row, lists::Provider, Details.Provider);
  rowfields::SetMoney(row, lists::Deductible, Details.Deductible);
  rowfields::SetMoney(row, lists::WarrantyCost, Details.Cost);
  rowfields::SetDate(row, lists::WarrantyStart, Details.Start);
  rowfields::SetDate(row, lists::WarrantyEnd, Details.End);
  rowfields::SetText(row, lists::ProviderContact, Details.Contact);
  rowfields::SetText(row, lists::ProviderPhone, Details.Phone);
  rowfields::SetText(row, lists::ProviderPhoneExtension, Details.Extension);
  rowfields::SetText(row, lists::ProviderEmail, Details.Email);
  rowfields::SetText(row, lists::ProviderFax, Details.Fax);
}

void TWarrantyRecords::DeleteOwnRows(const TListEntry& entry) {
  DeleteEntrySnapshots(TListType::Warranty, 0, entry.Number);
}

std::vector<std::string> ProviderNames(const schema::FlagField& role) {
  zdb::TZDBTable& entities = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(entities, lists::ByNameIndex);
  entities.SetIndexName(lists::ByNameIndex);
  std::vector<std::string> names;
  // Starts at the first entity of the bookset by giving only the leading key parts. The walk then
  // ends at the first row that is no entity, or at the table's end.
  entities.LocateNearestKey({CurrentBookset, 0, ToText(TListType::Entity)});
  for (; !entities.Eof() && IsEntryOf(entities, TListType::Entity, 0); entities.Next())
    if (rowfields::Flag(entities, role)) names.push_back(rowfields::Text(entities, lists::Name));
  return names;
}

std::string ProviderDescription(const std::string& name) {
  zdb::TZDBTable& entities = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(entities, lists::ByNameIndex);
  entities.SetIndexName(lists::ByNameIndex);
  // The name is searched in its key form. An unknown name and an entity with an empty description
  // give the same empty result.
  if (!entities.LocateKey({CurrentBookset, 0, ToText(TListType::Entity), 0, schema::KeyName(name)}))
    return {};
  return rowfields::Text(entities, lists::Description);
}

}  // namespace app
