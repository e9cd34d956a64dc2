// Carrying one item's addition, change or deletion into everything outside
// its own row and its book's totals: the totals of every list entry it
// refers to (category, condition, policy, claim, warranty, the eight entity
// roles, box, place, room, zone), its links (Cross rows between the item
// and each entry), the status totals of the bookset and the book, the rows
// that carry its name (links, pictures, value history) when it is renamed
// or deleted, and the repaint of the list windows and item lists. The
// second half of the item road (ItemTotals.h).
//
// Entries are rolled in this order (letter, reference, Items field, entry 0
// rolled on add and delete / on change):
//   C category IT0070 yes/yes, O condition IT0420 no/no, I policy IT0290
//   yes/yes, L claim IT0460, W warranty IT0480, E the eight roles (order of
//   kEntityRoles), then the location: X box IT0080, P place IT0110 (entry
//   0 rolled), R room IT0100, Z zone IT0090.
// Entry 0 is the unassigned category, the not-covered policy and (at book
// level only) the unassigned place: each counts the items without such an
// entry, in the bookset and in each book.
// A boxed item is located where its box is (the box's bookset-level row:
// SR0090 place, SR0100 room, SR0110 zone) and counts in no zone, whether
// it is added, changed or deleted; on an addition it still gets a link to
// its own zone, on a change to its box's.
//
// Links are written once all entries are rolled; existing ones stay as they
// are. An entity named in two roles keeps its link while any role names it.
//
// Threads: the GUI thread only; the data module's shared cursors (Cross may
// be left on "ByItem").
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "platform/rtl/DateTime.h"

namespace zdb {
class TZDBTable;
}

namespace app {

// The bits of ReflectItemUpdate's operation. Callers pass Added, Changed,
// DeletedInEditor or DeletedFromList.
enum class TItemUpdate : uint8_t {
  Add = 1,
  Change = 2,
  Delete = 4,
  // The values come from CurrentItem; without it a deletion reads the row.
  FromCurrentItem = 8,
};
constexpr TItemUpdate operator|(TItemUpdate a, TItemUpdate b) {
  return static_cast<TItemUpdate>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
// Whether any of the bits of `bits` is set in `operation`.
constexpr bool HasAny(TItemUpdate operation, TItemUpdate bits) {
  return (static_cast<uint8_t>(operation) & static_cast<uint8_t>(bits)) != 0;
}
namespace itemupdate {
inline constexpr TItemUpdate Added = TItemUpdate::Add | TItemUpdate::FromCurrentItem;
inline constexpr TItemUpdate Changed = TItemUpdate::Change | TItemUpdate::FromCurrentItem;
inline constexpr TItemUpdate DeletedInEditor = TItemUpdate::Delete | TItemUpdate::FromCurrentItem;
// Deleted from an item list, before the row goes.
inline constexpr TItemUpdate DeletedFromList = TItemUpdate::Delete;
}  // namespace itemupdate

// bookNo: the item's book; cubicInches: the item's volume, read only by a
// deletion without FromCurrentItem (callers pass it negated); itemName: as
// typed (the New name for an addition or change, the Old one for a
// deletion). A deletion with FromCurrentItem first sets the New value of
// every reference of CurrentItem (status and entry numbers) to its Old one.
//
// Failures: a missing item row (deletion without CurrentItem) is the
// warning "[55]"; missing book or bookset rows are warnings ("[56]",
// "[57]", "[58]"); a missing old or new box ("0020", "0021") and more than
// 20 links ("0040") are serious errors, after which the call's rows are
// undone. Database errors reach the caller, with the call's rows undone.
void ReflectItemUpdate(TItemUpdate operation, int32_t bookNo, int32_t cubicInches,
                       const std::string& itemName);

// Inserts and posts the link (CurrentBookset, letter, parent, entry, book,
// itemKey) of the item (name as typed) on the Cross cursor given, created
// at `stamp`.
void InsertItemLink(zdb::TZDBTable& cross, TListType letter, int32_t parent, int32_t entry,
                    int32_t book, const std::string& itemKey, const std::string& itemName,
                    rtl::TDateTime stamp);

// The links an item is to have, collected by one roll and written at its
// end: at most 20 distinct (letter, parent, entry).
class TCrossSets {
 public:
  struct Slot {
    TListType Letter;
    int32_t Parent;
    int32_t Entry;
    rtl::TDateTime Stamp;
  };

  void Clear() { used_ = 0; }
  // Records a link unless it is recorded already; a 21st distinct one is
  // the serious error "0040".
  void Add(TListType letter, int32_t parent, int32_t entry, rtl::TDateTime stamp);
  // Inserts the recorded links of the item (book, name as typed) that Cross
  // does not hold yet. For an item just added (`added`), whose links can be
  // there only when an item of its name left them, Cross is not searched
  // first: the insert's own key check refuses such a link before writing
  // anything, and that link is then kept as it is.
  void Write(int32_t bookNo, const std::string& itemName, bool added = false) const;
  int Count() const { return used_; }
  const Slot& operator[](int i) const { return slots_[static_cast<size_t>(i)]; }

 private:
  std::array<Slot, 20> slots_{};
  int used_ = 0;
};

}  // namespace app
