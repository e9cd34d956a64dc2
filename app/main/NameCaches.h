// The name caches: one sorted list of entry names per kind (TNameCacheKind,
// app/datamodel/Codes.h) that the drop-downs of the item editor, the report options, the
// entry defaults, the place chooser and the item movers offer, so that none
// of them reads the Lists table. They are loaded with the bookset's
// settings (ReloadNameCaches) and kept in step by the list editors
// (UpdateNameCache on every add, rename and delete).
//
//   kind  cache of            Lists rows of type  condition
//   C     categories          C                   entry number above 0
//   O     conditions          O
//   P     places              P
//   Z     zones               Z
//   X     boxes               X
//   I     insurance policies  I                   name not beginning "*"
//   W     warranties          W
//   F B G Y A M N  benefactors, beneficiaries, borrowers, buyers,
//         manufacturers, merchants, owners: entities (E) with the role
//         flag SR0445, SR0390, SR0442, SR0400, SR0443, SR0410, SR0420
//
// Line 0 of a cache is the separator text; the names (SR0050, as typed)
// follow in one order, the order of the Lists index "ByName" (the
// collation, case ignored), as loaded and as added: a name added while the
// program runs stands where the next start would load it, and a look-up is
// a binary search. A cache with fewer than two lines holds no entry.
//
// Threads: the GUI thread only.
#pragma once

#include <string>
#include <string_view>

#include "app/datamodel/Codes.h"
#include "platform/rtl/Classes.h"

namespace app {

class TNameCache {
 public:
  int Count() const { return lines_.Count(); }
  const std::string& operator[](int line) const { return lines_[line]; }
  // The lines as the drop-downs take them.
  const rtl::TStrings& Lines() const { return lines_; }

  // Empties the cache and gives it line 0, the separator text.
  void Reset();
  // Adds a name as the loader reads it; a name out of order still goes to
  // its place.
  void Append(std::string name);
  // Adds a name at its place; nothing when a line (line 0 included) equals
  // it, case ignored. A cache of fewer than two lines takes it at its end.
  void Add(std::string_view name);
  // Deletes the first line from line 1 on that equals the name, case
  // ignored; nothing when there is none.
  void Delete(std::string_view name);

 private:
  // The first line from line 1 on that does not sort before the name.
  int LowerBound(std::string_view name) const;
  rtl::TStringList lines_;
};

// The cache of a kind; null for a kind without one (Room, Claim, None).
TNameCache* NameCache(TNameCacheKind kind);

// Appends the names of the bookset-level entries of the list type to its
// cache (for an entity to the seven role caches), reading DataMod->Lists on the
// index "ByName" under a key range that it cancels however it ends. The
// caller has reset the caches.
void LoadNameCaches(TListType listLetter);
// Resets every cache and loads it from the bookset in force (Lists is left
// on "ByName").
void ReloadNameCaches();
// Keeps one cache in step with a list editor: Action 'A' adds the name, 'D'
// deletes it (a rename is a delete of the old name and an add of the new
// one). A kind without a cache, or any other action, does nothing.
void UpdateNameCache(std::string_view name, TNameCacheKind kind, char action);

}  // namespace app
