/*
 * Keeps one sorted name list per kind in memory and fills the lists from the Lists table.
 * ReloadNameCaches resets them and runs LoadNameCaches for each list type, which walks a key range
 * and appends the rows' names; UpdateNameCache later applies single edits. The lists share the
 * array caches, which NameCache indexes by the kind's place in kKinds. Searches are binary, so
 * Append and Add must both leave a list sorted by CompareNames.
 */
#include "app/main/NameCaches.h"

#include <array>
#include <utility>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/rtl/Collation.h"
#include "schema/ListsFields.h"

namespace app {
namespace {

// The kinds in the order their caches are loaded.
constexpr std::string_view kKinds = "ZXCOFBGYAMNPIW";
// The entity role caches and the flag each reads.
struct TRole {
  TNameCacheKind Kind;
  schema::FlagField Flag;
};
constexpr std::array<TRole, 7> kRoles = {
    {{TNameCacheKind::Benefactor, schema::lists::IsBenefactor},
     {TNameCacheKind::Beneficiary, schema::lists::IsBeneficiary},
     {TNameCacheKind::Borrower, schema::lists::IsBorrower},
     {TNameCacheKind::Buyer, schema::lists::IsBuyer},
     {TNameCacheKind::Manufacturer, schema::lists::IsMadeBy},
     {TNameCacheKind::Merchant, schema::lists::IsMerchant},
     {TNameCacheKind::Owner, schema::lists::IsOwner}}};

// A cache's index is its letter's position in kKinds: 'Z' is 0, 'F' is 4, 'W' is 13. Changing that
// string moves the caches with it.
std::array<TNameCache, kKinds.size()> caches;
const TStateReset kNameCachesReset([] { caches = {}; });

int CompareNames(std::string_view a, std::string_view b) {
  return rtl::CompareStringAnsi(a, b, rtl::kCompareIgnoreCase);
}

}  // namespace

void TNameCache::Reset() {
  lines_.Clear();
  lines_.Add(std::string(SeparatorText));
}

// The search starts at 1 to pass over the separator. With lines separator, Attic, Den, Loft and
// the name Cellar, mid 2 (Den) lowers high to 2, mid 1 (Attic) raises low to 2, and 2 is returned.
// On a cache with no lines it returns 1, which is past the end, so callers test the count first.
int TNameCache::LowerBound(std::string_view name) const {
  int low = 1, high = lines_.Count();
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (CompareNames(lines_[mid], name) < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

void TNameCache::Append(std::string name) {
  const int count = lines_.Count();
  // Rows normally arrive in order, so one comparison with the last line is enough. An equal name
  // goes after it: duplicates are kept here, unlike in Add.
  if (count < 2 || CompareNames(lines_[count - 1], name) <= 0) {
    lines_.Add(std::move(name));
    return;
  }
  // Rows the index holds out of this order (a stored upper-case name that
  // is not its typed name's): keep the cache sorted for the searches.
  int at = LowerBound(name);
  while (at < count && CompareNames(lines_[at], name) == 0) ++at;
  lines_.Insert(at, std::move(name));
}

void TNameCache::Add(std::string_view name) {
  if (lines_.Count() < 2) {
    lines_.Add(std::string(name));
    return;
  }
  if (CompareNames(lines_[0], name) == 0) return;
  const int at = LowerBound(name);
  if (at < lines_.Count() && CompareNames(lines_[at], name) == 0) return;
  lines_.Insert(at, std::string(name));
}

void TNameCache::Delete(std::string_view name) {
  if (lines_.Count() < 2) return;
  const int at = LowerBound(name);
  // Only one line goes, so when the loader appended the same name twice, the other stays.
  if (at < lines_.Count() && CompareNames(lines_[at], name) == 0) lines_.Delete(at);
}

TNameCache* NameCache(TNameCacheKind kind) {
  const size_t at = kKinds.find(ToChar(kind));
  return at == std::string_view::npos ? nullptr : &caches[at];
}

void LoadNameCaches(TListType listLetter) {
  zdb::TZDBTable& lists = *DataMod->Lists;
  const std::string letter = ToText(listLetter);
  // The range covers every name of the type: four leading fields.
  for (bool low : {true, false}) {
    if (low)
      lists.BeginRangeLow();
    else
      lists.BeginRangeHigh();
    rowfields::Field(lists, schema::lists::Bookset)->SetAsInteger(CurrentBookset);
    rowfields::Field(lists, schema::lists::Book)->SetAsInteger(0);
    rowfields::Field(lists, schema::lists::ListType)->SetAsString(letter);
    rowfields::Field(lists, schema::lists::Parent)->SetAsInteger(0);
  }
  // Set up before the range is applied, so an exception while reading cancels it too.
  zdb::TZDBOnExit cancel([&] { lists.CancelKeyRange(); });
  lists.ApplyKeyRange();

  db::TField* bookset = rowfields::Field(lists, schema::lists::Bookset);
  db::TField* book = rowfields::Field(lists, schema::lists::Book);
  db::TField* type = rowfields::Field(lists, schema::lists::ListType);
  db::TField* number = rowfields::Field(lists, schema::lists::Entry);
  db::TField* upperName = rowfields::Field(lists, schema::lists::UpperName);
  db::TField* name = rowfields::Field(lists, schema::lists::Name);
  std::array<db::TField*, kRoles.size()> roleFlags{};
  std::array<TNameCache*, kRoles.size()> roleCaches{};
  for (size_t i = 0; i < kRoles.size(); ++i) {
    roleFlags[i] = rowfields::Field(lists, kRoles[i].Flag);
    roleCaches[i] = NameCache(kRoles[i].Kind);
  }
  TNameCache* cache = NameCache(NameCacheKindOf(listLetter));
  for (lists.First(); !lists.Eof(); lists.Next()) {
    if (bookset->AsInteger() != CurrentBookset || book->AsInteger() != 0 ||
        type->AsString() != letter)
      break;
    if (listLetter == TListType::Entity) {
      // One entity can hold several roles, and its name then goes into several caches.
      for (size_t i = 0; i < kRoles.size(); ++i)
        if (roleFlags[i]->AsBoolean()) roleCaches[i]->Append(name->AsString());
      continue;
    }
    if (!cache) continue;
    if (listLetter == TListType::Category && number->AsInteger() <= 0) continue;
    if (listLetter == TListType::Policy && upperName->AsString().starts_with('*')) continue;
    cache->Append(name->AsString());
  }
}

void ReloadNameCaches() {
  // The index comes first because the key ranges are built on its leading fields. The resets come
  // before the loads because loading only appends, and a second load would double the names.
  DataMod->Lists->SetIndexName(schema::lists::ByNameIndex);
  for (TNameCache& cache : caches) cache.Reset();
  for (TListType letter :
       {TListType::Zone, TListType::Box, TListType::Category, TListType::Condition,
        TListType::Entity, TListType::Place, TListType::Policy, TListType::Warranty})
    LoadNameCaches(letter);
}

// For a rename that changes only the case, the delete must come first: after "den" to "Den" in the
// other order, the add would find an equal line and do nothing, and the delete would then remove
// it.
void UpdateNameCache(std::string_view name, TNameCacheKind kind, char action) {
  TNameCache* cache = NameCache(kind);
  if (!cache) return;
  if (action == 'A')
    cache->Add(name);
  else if (action == 'D')
    cache->Delete(name);
}

}  // namespace app
