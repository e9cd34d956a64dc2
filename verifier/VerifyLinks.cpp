// The tests of the links between items and list entries: the number of
// cross references against the items' references, and the entities' role
// totals against the items linked to them.
#include <array>
#include <unordered_map>

#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "verifier/ItemIndex.h"
#include "verifier/Verifier.h"
#include "verifier/VerifyFigures.h"

namespace verifier {

namespace {

// The reference fields of an item to entries of the other list types.
constexpr schema::IntField kEntryFields[] = {
    schema::items::Box,       schema::items::Category, schema::items::Claim,
    schema::items::Condition, schema::items::Place,    schema::items::Policy,
    schema::items::Room,      schema::items::Warranty, schema::items::Zone};

// The eight entity roles in roll-up order: the item field naming the
// entity, the entity's stored count, value, paid and replacement, and the
// line that reports a difference.
struct EntityRole {
  schema::IntField ItemField;
  schema::IntField Count;
  schema::MoneyField Value;
  schema::MoneyField Paid;
  schema::MoneyField Replacement;
  const char* FailureLine;
  bool DetailLines;
};
constexpr EntityRole kEntityRoles[8] = {
    {schema::items::Benefactor, schema::lists::BenefactorItems, schema::lists::BenefactorValue,
     schema::lists::BenefactorPaid, schema::lists::BenefactorReplacement,
     "Benefactor totals failed for Entity: ", false},
    {schema::items::Beneficiary, schema::lists::BeneficiaryItems, schema::lists::BeneficiaryValue,
     schema::lists::BeneficiaryPaid, schema::lists::BeneficiaryReplacement,
     "Beneficiary totals failed for Entity: ", true},
    {schema::items::Beneficiary2, schema::lists::Beneficiary2Items,
     schema::lists::Beneficiary2Value, schema::lists::Beneficiary2Paid,
     schema::lists::Beneficiary2Replacement, "Beneficiary 2 totals failed for Entity: ", true},
    {schema::items::Borrower, schema::lists::BorrowerItems, schema::lists::BorrowerValue,
     schema::lists::BorrowerPaid, schema::lists::BorrowerReplacement,
     "Borrower totals failed for Entity: ", false},
    {schema::items::Buyer, schema::lists::BuyerItems, schema::lists::BuyerValue,
     schema::lists::BuyerPaid, schema::lists::BuyerReplacement,
     "Buyer totals failed for Entity: ", false},
    {schema::items::MadeBy, schema::lists::MadeByItems, schema::lists::MadeByValue,
     schema::lists::MadeByPaid, schema::lists::MadeByReplacement,
     "MadeBy totals failed for Entity: ", false},
    {schema::items::Merchant, schema::lists::MerchantItems, schema::lists::MerchantValue,
     schema::lists::MerchantPaid, schema::lists::MerchantReplacement,
     "Merchant totals failed for Entity: ", false},
    {schema::items::Owner, schema::lists::OwnerItems, schema::lists::OwnerValue,
     schema::lists::OwnerPaid, schema::lists::OwnerReplacement,
     "Owner totals failed for Entity: ", false},
};

// The cross references the current item should have: one per entry it
// refers to, and one per distinct entity among its roles.
int64_t ExpectedReferences(const VerifyTable& items) {
  int64_t count = 0;
  for (const schema::IntField& field : kEntryFields)
    if (items.Int(field) > 0) ++count;
  int32_t seen[8];
  int seenCount = 0;
  for (const EntityRole& role : kEntityRoles) {
    const int32_t entity = items.Int(role.ItemField);
    bool repeated = false;
    for (int i = 0; i < seenCount; ++i) repeated = repeated || seen[i] == entity;
    seen[seenCount++] = entity;
    if (entity > 0 && !repeated) ++count;
  }
  return count;
}

}  // namespace

void Verifier::VerifyItemsWithCrossReferences() {
  VerifyTable& bookset = dm_->Bookset;
  VerifyTable& items = dm_->Items;
  if (!bookset.LocateKey({0})) {
    Failed("Verify Items with All Cross References: FAILED.");
    Append("ERROR: Bookset record not found.");
    return;
  }
  const int64_t references = dm_->CrossRef.RecordCount();
  items.SetIndexName(schema::items::PrimaryIndex);
  if (!items.LocateNearestKey({0, 25}) || items.Eof() || items.Int(schema::items::Bookset) != 0 ||
      items.Int(schema::items::Book) <= 24) {
    Append("Verify Items with All Cross References: NO ITEMS FOUND.");
    StatusOnly(" No Items were found for Bookset: " + BooksetKeyName(bookset));
    Append("Total cross references = " + Num(references) + ".");
    Append("Total item references = 0.");
    return;
  }
  int64_t expected = 0;
  while (!items.Eof() && items.Int(schema::items::Bookset) == 0) {
    expected += ExpectedReferences(items);
    items.Next();
  }
  if (references == expected)
    Append("Verify Items with All Cross References: PASSED.");
  else
    Failed("Verify Items with All Cross References: FAILED.");
  Append("Total cross references = " + Num(references) + ".");
  Append("Total item references = " + Num(expected) + ".");
  StatusOnly(" Verify Items with All Cross References completed.");
}

void Verifier::VerifyEntityTotals() {
  VerifyTable& lists = dm_->Lists;
  VerifyTable& cross = dm_->CrossRef;
  lists.SetIndexName(schema::lists::PrimaryIndex);
  // Without entities, which message is written depends on whether the
  // bookset has list rows at all, not on where an earlier test left the
  // cursor.
  if (!lists.LocateKey({0, 0, "E"})) {
    if (!lists.LocateKey({0})) {
      Append("No List Types were found for the bookset.");
      Status(" No List Types were found for bookset: 0");
    } else {
      Append("No Entity types were found for the bookset");
      Status(" No Entities were found for the bookset: 0");
    }
    return;
  }
  // The role sums of every entity from one pass over its links (in the
  // order they are stored: sums do not depend on it); Items and CrossRef
  // are left on "idxPrimaryKey".
  struct RoleSums {
    int64_t Count = 0;
    rtl::Currency Value, Paid, Replacement;
  };
  using EntitySums = std::array<RoleSums, 8>;
  std::unordered_map<uint64_t, EntitySums> linked;
  auto entityKey = [](int32_t parent, int32_t number) {
    return (uint64_t{static_cast<uint32_t>(parent)} << 32) | static_cast<uint32_t>(number);
  };
  {
    const ItemIndex& index = LinkedItems();
    cross.SetIndexName("");
    for (cross.First(); !cross.IsEmpty() && !cross.Eof(); cross.Next()) {
      if (cross.Int(schema::cross::Bookset) != 0 || cross.TextView(schema::cross::ListType) != "E")
        continue;
      const LinkedItem* item =
          index.Find(cross.Int(schema::cross::ItemBook), cross.TextView(schema::cross::ItemKey));
      if (!item) continue;
      const int32_t entity = cross.Int(schema::cross::Entry);
      EntitySums& sums = linked[entityKey(cross.Int(schema::cross::Parent), entity)];
      // An item that names the entity in several roles adds to each.
      for (size_t r = 0; r < 8; ++r) {
        if (item->Roles[r] != entity) continue;
        ++sums[r].Count;
        sums[r].Value += item->Figures.Value;
        sums[r].Paid += item->Figures.Paid;
        sums[r].Replacement += item->Figures.Replacement;
      }
    }
    cross.SetIndexName(schema::cross::PrimaryIndex);
  }

  lists.LocateKey({0, 0, "E"});
  bool passed = true;
  int64_t counted = 0;
  while (!lists.Eof() && lists.Int(schema::lists::Bookset) == 0 &&
         lists.Text(schema::lists::ListType) == "E") {
    Status("Processing List Record: " + Num(++counted));
    const auto found =
        linked.find(entityKey(lists.Int(schema::lists::Parent), lists.Int(schema::lists::Entry)));
    const EntitySums sums = found == linked.end() ? EntitySums{} : found->second;
    for (size_t r = 0; r < 8; ++r) {
      const EntityRole& role = kEntityRoles[r];
      const int64_t count = lists.Int(role.Count);
      const rtl::Currency value = lists.Money(role.Value);
      const rtl::Currency paid = lists.Money(role.Paid);
      const rtl::Currency replacement = lists.Money(role.Replacement);
      if (count == sums[r].Count && value == sums[r].Value && paid == sums[r].Paid &&
          replacement == sums[r].Replacement) {
        continue;
      }
      // A role's failure line is no result line of the test.
      Append(role.FailureLine + lists.Text(schema::lists::UpperName));
      passed = false;
      if (!role.DetailLines) continue;
      Append("List Total = " + Num(count) + " Items = " + Num(sums[r].Count));
      Append("List Value = " + Plain(value) + " Items Value = " + Plain(sums[r].Value));
      Append("List Paid = " + Plain(paid) + " Items Paid = " + Plain(sums[r].Paid));
      Append("List Replace = " + Plain(replacement) +
             " Items Replace = " + Plain(sums[r].Replacement));
    }
    lists.Next();
  }
  if (passed)
    Append("Verify Entity Totals: PASSED");
  else
    Failed("Verify Entity Totals : FAILED");
  Status(" Verify Entity Totals completed.");
}

}  // namespace verifier
