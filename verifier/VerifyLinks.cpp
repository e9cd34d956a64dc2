// The tests of the links between items and list entries: the number of
// cross references against the items' references, and the entities' role
// totals against the items linked to them.
#include <array>
#include <unordered_map>

#include "verifier/ItemIndex.h"
#include "verifier/Verifier.h"
#include "verifier/VerifyFigures.h"

namespace verifier {

namespace {

// The reference fields of an item to entries of the other list types.
constexpr const char* kEntryFields[] = {"IT0080", "IT0070", "IT0460", "IT0420", "IT0110",
                                        "IT0290", "IT0100", "IT0480", "IT0090"};

// The eight entity roles in roll-up order: the item field naming the
// entity, the entity's stored count, value, paid and replacement, and the
// line that reports a difference.
struct EntityRole {
  const char* ItemField;
  const char* Count;
  const char* Value;
  const char* Paid;
  const char* Replacement;
  const char* FailureLine;
  bool DetailLines;
};
constexpr EntityRole kEntityRoles[8] = {
    {"IT0445", "SR0830", "SR0800", "SR0810", "SR0820",
     "Benefactor totals failed for Entity: ", false},
    {"IT0430", "SR0870", "SR0840", "SR0850", "SR0860",
     "Beneficiary totals failed for Entity: ", true},
    {"IT0440", "SR0910", "SR0880", "SR0890", "SR0900",
     "Beneficiary 2 totals failed for Entity: ", true},
    {"IT0490", "SR0500", "SR0470", "SR0480", "SR0490",
     "Borrower totals failed for Entity: ", false},
    {"IT0310", "SR0540", "SR0510", "SR0520", "SR0530", "Buyer totals failed for Entity: ", false},
    {"IT0520", "SR0580", "SR0550", "SR0560", "SR0570", "MadeBy totals failed for Entity: ", false},
    {"IT0180", "SR0620", "SR0590", "SR0600", "SR0610",
     "Merchant totals failed for Entity: ", false},
    {"IT0450", "SR0660", "SR0630", "SR0640", "SR0650", "Owner totals failed for Entity: ", false},
};

// The cross references the current item should have: one per entry it
// refers to, and one per distinct entity among its roles.
int64_t ExpectedReferences(const VerifyTable& items) {
  int64_t count = 0;
  for (const char* field : kEntryFields)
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
  items.SetIndexName("idxPrimaryKey");
  if (!items.LocateNearestKey({0, 25}) || items.Eof() || items.Int("IT0000") != 0 ||
      items.Int("IT0010") <= 24) {
    Append("Verify Items with All Cross References: NO ITEMS FOUND.");
    StatusOnly(" No Items were found for Bookset: " + BooksetKeyName(bookset));
    Append("Total cross references = " + Num(references) + ".");
    Append("Total item references = 0.");
    return;
  }
  int64_t expected = 0;
  while (!items.Eof() && items.Int("IT0000") == 0) {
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
  lists.SetIndexName("idxPrimaryKey");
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
      if (cross.Int("XR0010") != 0 || cross.TextView("XR0020") != "E") continue;
      const LinkedItem* item = index.Find(cross.Int("XR0040"), cross.TextView("XR0050"));
      if (!item) continue;
      const int32_t entity = cross.Int("XR0030");
      EntitySums& sums = linked[entityKey(cross.Int("XR0024"), entity)];
      // An item that names the entity in several roles adds to each.
      for (size_t r = 0; r < 8; ++r) {
        if (item->Roles[r] != entity) continue;
        ++sums[r].Count;
        sums[r].Value += item->Figures.Value;
        sums[r].Paid += item->Figures.Paid;
        sums[r].Replacement += item->Figures.Replacement;
      }
    }
    cross.SetIndexName("idxPrimaryKey");
  }

  lists.LocateKey({0, 0, "E"});
  bool passed = true;
  int64_t counted = 0;
  while (!lists.Eof() && lists.Int("SR0000") == 0 && lists.Text("SR0020") == "E") {
    Status("Processing List Record: " + Num(++counted));
    const auto found = linked.find(entityKey(lists.Int("SR0024"), lists.Int("SR0030")));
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
      Append(role.FailureLine + lists.Text("SR0040"));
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
