// The rows of entities (list type E) and places (P): one bookset-level
// Lists row and one Address row of the same bookset, letter and number.
//
//   Lists    SR0040/SR0050 the name, SR0060 the description (a person's
//            first, middle and last names joined by single blanks, empty
//            parts left out; an organisation's or a place's Name box), an
//            entity's twelve role flags
//   Address  AD0040 the upper-case name, AD0070 person, AD0085 the
//            organisation's or place's name, AD0090/AD0100/AD0110 a
//            person's last, first and middle names, the address lines,
//            city, state, zip, AD0260 the phone's digits, extension, fax,
//            contact, e-mail; the names of the other kind stay as stored
//            (turning a person into an organisation and back shows the old
//            names again)
//
// The record service (TEntityRecords) writes both rows of an addition or a
// change in one transaction (a failed Address write raises
// EAddressRowFailed), and on a place's new name the items' stored
// place names (IT0130) and the per-book copies; on a deletion it takes the
// Address row with the entry. An entry shown without an Address row gets
// one at its next save.
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/lists/ListEntryRecord.h"
#include "platform/db/Errors.h"
#include "schema/Field.h"

namespace app {

// The digits of a text, in order.
std::string PhoneDigits(std::string_view text);
// 7 digits as "ddd.dddd", 10 as "ddd.ddd.dddd", anything else unchanged.
std::string FormatPhoneNumber(std::string_view digits);
// First, middle and last name without trailing blanks, joined by single
// blanks, empty parts left out.
std::string PersonDescription(std::string_view first, std::string_view middle,
                              std::string_view last);

// The role check boxes of an entity, in the form's order; CacheKind is the
// name cache (and item editor drop-down) the role fills, None for none.
struct TEntityRole {
  const char* Box;
  const char* Caption;
  schema::FlagField Field;
  TNameCacheKind CacheKind;
  bool Shown;  // the appraiser and mover boxes are hidden, written back as loaded
};
inline constexpr size_t kEntityRoleCount = 12;
const std::array<TEntityRole, kEntityRoleCount>& EntityRoles();
// The seven cached roles in the order every routine visits them: F, B, G,
// Y, A, M, N (indexes into EntityRoles()).
const std::array<size_t, 7>& CachedEntityRoles();

// What the form shows of an entity or place besides the name.
struct TEntityDetails {
  bool Person = false;
  std::string FirmName;  // AD0085: organisation or place name
  std::string First, Middle, Last;
  std::array<bool, kEntityRoleCount> Roles{};
  std::string Address1, Address2, City, State, Zip;
  std::string Phone;  // as shown
  std::string Extension, Email, Contact, Fax;
  bool operator==(const TEntityDetails&) const = default;
};

// The description an entry of these details gets.
std::string EntityDescription(TListType letter, const TEntityDetails& details);

// Fills the details from the Address row of the entry (number) and the role
// flags of the Lists row `lists` stands on; answers whether the Address row
// exists (when it does not, the address fields are left empty).
bool LoadEntityDetails(const zdb::TZDBTable& lists, TListType letter, int32_t number,
                       TEntityDetails& details);

// A database error of the Address row's write, told apart from those of
// the Lists row so that the editor names the row that failed.
class EAddressRowFailed : public db::EDatabaseError {
 public:
  using EDatabaseError::EDatabaseError;
};

class TEntityRecords : public TListRecordService {
 public:
  explicit TEntityRecords(TListType letter) : TListRecordService(letter, "0177") {}

  // The details Add and Change write (the editor sets them first).
  TEntityDetails Details;
  // After a Delete: what the editor tells the user of the entry's Address
  // row ("ERROR: Address not found [48]" when it had none); empty when the
  // row went with the entry.
  std::string AddressProblem;

 protected:
  void WriteOwnFields(zdb::TZDBTable& lists, const TListEntry& entry) override;
  void AddOwnRows(const TListEntry& entry) override;
  void PropagateChange(const TListEntry& before, const TListEntry& after) override;
  void DeleteOwnRows(const TListEntry& entry) override;

 private:
  void SaveAddressRow(const TListEntry& entry);
  void WriteAddressRow(const TListEntry& entry);
};

// IT0130 := the new name for every item the place's Cross rows link;
// serious errors "0072" (an item is missing) and "0073" (its place
// differs).
void RenamePlaceInItems(int32_t place, std::string_view newName);

}  // namespace app
