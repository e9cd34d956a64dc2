/*
 * Reads and writes the rows behind an entity or place, and turns names and phone numbers into
 * their stored and shown forms. LoadEntityDetails fills a TEntityDetails for the form; the same
 * structure returns through TEntityRecords::Details, which the overrides read when a row is
 * written. Additions and changes meet in SaveAddressRow, which updates the Address row or inserts
 * a missing one, while a deletion removes that row and counts it in the System row. These paths
 * share the one DataMod->Address table, so each finds its row by key again before using it.
 */
#include "app/lists/EntityRecords.h"

#include <stdexcept>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "schema/AddressFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"

namespace app {

namespace {

namespace ad = schema::address;
namespace lists = schema::lists;

// Tells RenameEntryInItems which item columns to work on for a place and which serious errors to
// raise.
const TItemNameLink kItemsPlace = {
    TListType::Place, schema::items::Place, schema::items::PlaceName, "0072", "0073", "PLACE"};

// Address on its primary key at the entry's row.
bool LocateAddressRow(TListType letter, int32_t number) {
  // The table has to be open on its primary index before the search, and the key parts follow that
  // index: bookset, letter, number. A hit leaves the table standing on the row, which the callers
  // then read, edit or delete without another search.
  zdb::TZDBTable& address = *DataMod->Address;
  TDataMod::OpenOnFirstUse(address, schema::address::PrimaryIndex);
  return address.LocateKey({CurrentBookset, ToText(letter), number});
}

}  // namespace

// Separators fall away, so "555.123.4567" becomes "5551234567"; a text without digits gives an
// empty string.
std::string PhoneDigits(std::string_view text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  return digits;
}

// "5551234" becomes "555.1234" and "5551234567" becomes "555.123.4567", while eleven digits come
// back unbroken. PhoneDigits takes the full stops out again at the save, so they never reach the
// stored number.
std::string FormatPhoneNumber(std::string_view digits) {
  const std::string d(digits);
  if (d.size() == 7) return d.substr(0, 3) + "." + d.substr(3);
  if (d.size() == 10) return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6);
  return d;
}

std::string PersonDescription(std::string_view first, std::string_view middle,
                              std::string_view last) {
  std::string text;
  // Only trailing blanks are cut, and the joining blank is added only once some text is there:
  // "Ann ", "" and "Lee" give "Ann Lee", with no double blank for the missing middle name.
  for (std::string_view part : {first, middle, last}) {
    part = TrimSpacesRight(part);
    if (part.empty()) continue;
    if (!text.empty()) text.push_back(' ');
    text.append(part);
  }
  return text;
}

// A role is known everywhere by its position in this table: TEntityDetails::Roles, the form's
// check boxes and the numbers in CachedEntityRoles all count on it. Moving or inserting a line
// shifts them all, so they must change together.
const std::array<TEntityRole, kEntityRoleCount>& EntityRoles() {
  static const std::array<TEntityRole, kEntityRoleCount> roles = {{
      {"ckbAdjuster", " &0 Adjuster", lists::IsAdjuster, TNameCacheKind::None, true},
      {"ckbAppraiser", " &1 Appraiser", lists::IsAppraiser, TNameCacheKind::None, false},
      {"ckbBenefactor", " &2 Benefactor", lists::IsBenefactor, TNameCacheKind::Benefactor, true},
      {"ckbBeneficiary", " &3 Beneficiary", lists::IsBeneficiary, TNameCacheKind::Beneficiary,
       true},
      {"ckbBorrower", " &4 Borrower", lists::IsBorrower, TNameCacheKind::Borrower, true},
      {"ckbBuyer", " &5 Buyer", lists::IsBuyer, TNameCacheKind::Buyer, true},
      {"ckbInsurance", " &6 Insurance", lists::IsInsuranceProvider, TNameCacheKind::None, true},
      {"ckbManufacturer", " &7 Manufacturer", lists::IsMadeBy, TNameCacheKind::Manufacturer, true},
      {"ckbMerchant", " &8 Merchant", lists::IsMerchant, TNameCacheKind::Merchant, true},
      {"ckbOwner", " &9 Owner", lists::IsOwner, TNameCacheKind::Owner, true},
      {"ckbWarranty", " &Warranty", lists::IsWarrantyProvider, TNameCacheKind::None, true},
      {"ckbMover", " &V Mover", lists::IsMover, TNameCacheKind::None, false},
  }};
  return roles;
}

// Lists exactly the roles whose CacheKind is not None; a role that gains or loses a cache has to
// be changed in both places.
const std::array<size_t, 7>& CachedEntityRoles() {
  // Benefactor, beneficiary, borrower, buyer, manufacturer, merchant, owner.
  static const std::array<size_t, 7> order = {2, 3, 4, 5, 7, 8, 9};
  return order;
}

std::string EntityDescription(TListType letter, const TEntityDetails& details) {
  // The Person flag counts for entities only, so a place takes its Name box even if the flag is
  // set.
  if (letter == TListType::Entity && details.Person)
    return PersonDescription(details.First, details.Middle, details.Last);
  return std::string(TrimSpacesRight(details.FirmName));
}

bool LoadEntityDetails(const zdb::TZDBTable& lists, TListType letter, int32_t number,
                       TEntityDetails& details) {
  // Clearing first keeps the previous entry's values from showing through when the Address row is
  // missing. The role flags are read before that row is looked up, so they are filled even when
  // the answer is false.
  details = TEntityDetails{};
  if (letter == TListType::Entity)
    for (size_t i = 0; i < kEntityRoleCount; ++i)
      details.Roles[i] = rowfields::Flag(lists, EntityRoles()[i].Field);
  if (!LocateAddressRow(letter, number)) return false;
  const zdb::TZDBTable& a = *DataMod->Address;
  details.Person = letter == TListType::Entity && rowfields::Flag(a, ad::IsPerson);
  // Both kinds of name are loaded whatever the person flag says, so the form has the other kind at
  // hand when the user switches.
  details.FirmName = rowfields::Text(a, ad::Organisation);
  details.First = rowfields::Text(a, ad::FirstName);
  details.Middle = rowfields::Text(a, ad::MiddleName);
  details.Last = rowfields::Text(a, ad::LastName);
  details.Address1 = rowfields::Text(a, ad::Address1);
  details.Address2 = rowfields::Text(a, ad::Address2);
  details.City = rowfields::Text(a, ad::City);
  details.State = rowfields::Text(a, ad::State);
  details.Zip = rowfields::Text(a, ad::Zip);
  details.Phone = FormatPhoneNumber(rowfields::Text(a, ad::Phone));
  details.Extension = rowfields::Text(a, ad::PhoneExtension);
  details.Email = rowfields::Text(a, ad::Email);
  details.Contact = rowfields::Text(a, ad::Contact);
  details.Fax = rowfields::Text(a, ad::Fax);
  return true;
}

void TEntityRecords::WriteOwnFields(zdb::TZDBTable& row, const TListEntry&) {
  if (Letter() != TListType::Entity) return;
  // All twelve flags are written, the hidden ones too, so Details.Roles must carry their loaded
  // values or a save would clear them.
  for (size_t i = 0; i < kEntityRoleCount; ++i)
    rowfields::SetFlag(row, EntityRoles()[i].Field, Details.Roles[i]);
}

void TEntityRecords::SaveAddressRow(const TListEntry& entry) {
  // The handler for EAddressRowFailed stays first so that such an error is passed on as it is and
  // not wrapped again. Other rtl::Exception errors keep their message and change only their type.
  try {
    WriteAddressRow(entry);
  } catch (const EAddressRowFailed&) {
    throw;
  } catch (const rtl::Exception& e) {
    // The engine's errors and the dataset layer's alike.
    throw EAddressRowFailed(e.Message());
  }
}

void TEntityRecords::WriteAddressRow(const TListEntry& entry) {
  zdb::TZDBTable& a = *DataMod->Address;
  if (LocateAddressRow(Letter(), entry.Number)) {
    a.Edit();
  } else {
    // The creation values; every text the save does not write stays empty.
    a.Insert();
    // Bookset, letter and number are the key LocateAddressRow searches by. With other values here
    // the next save would miss this row and insert another.
    rowfields::SetInt(a, ad::Bookset, CurrentBookset);
    rowfields::SetText(a, ad::ListType, ToText(Letter()));
    rowfields::SetInt(a, ad::Entry, entry.Number);
    rowfields::SetText(a, ad::RowMark, "1");
    rowfields::SetDate(a, ad::CreatedAt, rtl::Now());
    // Only a starting value: the branches below set the flag again for entities and places alike.
    rowfields::SetFlag(a, ad::IsPerson, true);
    rowfields::SetFlag(a, ad::Flag0080, false);
    rowfields::SetFlag(a, ad::Reserved0190, false);
    rowfields::SetMoney(a, ad::Reserved0340, rtl::Currency());
    rowfields::SetDate(a, ad::Reserved0350, 0);
    rowfields::SetDate(a, ad::Reserved0380, 0);
    rowfields::SetDate(a, ad::Reserved0390, 0);
    rowfields::SetInt(a, ad::VersionNumber, 0);
  }
  rowfields::SetText(a, ad::UpperName, schema::KeyName(entry.Name));
  if (Letter() == TListType::Entity) {
    rowfields::SetFlag(a, ad::IsPerson, Details.Person);
    if (Details.Person) {
      rowfields::SetText(a, ad::LastName, Details.Last);
      rowfields::SetText(a, ad::FirstName, Details.First);
      rowfields::SetText(a, ad::MiddleName, Details.Middle);
    } else {
      rowfields::SetText(a, ad::Organisation, Details.FirmName);
    }
  } else {
    rowfields::SetFlag(a, ad::IsPerson, false);
    rowfields::SetText(a, ad::Organisation, Details.FirmName);
  }
  rowfields::SetDate(a, ad::SavedDate, 0);
  rowfields::SetText(a, ad::Address1, Details.Address1);
  rowfields::SetText(a, ad::Address2, Details.Address2);
  rowfields::SetText(a, ad::City, Details.City);
  rowfields::SetText(a, ad::State, Details.State);
  rowfields::SetText(a, ad::Zip, Details.Zip);
  rowfields::SetText(a, ad::Reserved0180, "");
  // Only the phone is reduced to digits; extension and fax are stored as typed.
  rowfields::SetText(a, ad::Phone, PhoneDigits(Details.Phone));
  rowfields::SetText(a, ad::PhoneExtension, Details.Extension);
  rowfields::SetText(a, ad::Fax, Details.Fax);
  rowfields::SetText(a, ad::Contact, Details.Contact);
  rowfields::SetText(a, ad::Email, Details.Email);
  a.Post();
}

void TEntityRecords::AddOwnRows(const TListEntry& entry) {
  SaveAddressRow(entry);
}

void TEntityRecords::PropagateChange(const TListEntry& before, const TListEntry& after) {
  SaveAddressRow(after);
  // The names are compared by key, so a change that leaves the key the same does not touch the
  // items. If the Address write fails, its exception leaves before this test and no item is
  // renamed.
  if (Letter() == TListType::Place && schema::KeyName(before.Name) != schema::KeyName(after.Name))
    RenamePlaceInItems(after.Number, after.Name);
}

void TEntityRecords::DeleteOwnRows(const TListEntry& entry) {
  // The editor keeps one service object for its deletions, so a message from an earlier one must
  // not remain.
  AddressProblem.clear();
  DeleteEntrySnapshots(Letter(), entry.Parent, entry.Number);
  // An entry without its Address row (a damaged file) is deleted all the
  // same; the editor says so.
  if (!LocateAddressRow(Letter(), entry.Number)) {
    AddressProblem = "ERROR: Address not found [48]";
    return;
  }
  DataMod->Address->Delete();
  // The System row has to be found before it is edited below. By now the Address row is already
  // deleted, so a failure here affects only the count.
  if (!FindBooksetRecord(CurrentBookset, "")) {
    // The row's count goes uncounted; the deletion's own count of the
    // entry then ends it with the serious error.
    AddressProblem = "ERROR: Bookset not found [49]";
    return;
  }
  zdb::TZDBTable& system = *DataMod->System;
  system.Edit();
  rowfields::SetInt(system, schema::system::AddressesDeleted,
                    rowfields::Int(system, schema::system::AddressesDeleted) + 1);
  system.Post();
}

void RenamePlaceInItems(int32_t place, std::string_view newName) {
  RenameEntryInItems(kItemsPlace, place, newName);
}

}  // namespace app
