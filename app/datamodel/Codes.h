// The one-character codes the application stores or passes on, each a type
// of its own: an enumerator's value is the stored character, so that
// ToChar and ToText give the stored form, a stored character is read with
// a static_cast (it is not checked: an unknown one is kept as it is, as
// the stored rows have it), and a code of the wrong kind fails to compile.
// The item list's views are the one code here that is a number.
//
// Who may change what: an enumerator is added only with the stored form it
// stands for; the characters never change (they are in the files).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace app {

// The list types (SR0020, XR0020, XM0020, AD0020, the name caches' kinds).
enum class TListType : char {
  Category = 'C',
  Box = 'X',
  Zone = 'Z',
  Room = 'R',
  Place = 'P',
  Entity = 'E',
  Policy = 'I',
  Condition = 'O',
  Claim = 'L',
  Warranty = 'W',
  // No list type: a book's or the bookset's own snapshot, an item's links.
  None = '0',
  // No list type chosen yet (in memory only).
  Unset = ' ',
};

// The kinds of names that the name caches and the item editor's drop-downs
// keep (app/main/NameCaches.h, app/items/EditorListSync.h): a list type's
// entries under its own letter, an entity's under the letters of its roles.
enum class TNameCacheKind : char {
  Category = 'C',
  Condition = 'O',
  Place = 'P',
  Room = 'R',
  Zone = 'Z',
  Box = 'X',
  Policy = 'I',
  Claim = 'L',
  Warranty = 'W',
  // The entities by role.
  Benefactor = 'F',
  Beneficiary = 'B',
  Borrower = 'G',
  Buyer = 'Y',
  Manufacturer = 'A',
  Merchant = 'M',
  Owner = 'N',
  // No cache (an entity role that fills none).
  None = ' ',
};
// The kind a list type's entries are kept under; an entity's (kept under
// its roles) and a type without entries have none.
constexpr TNameCacheKind NameCacheKindOf(TListType type) {
  switch (type) {
    case TListType::Entity:
    case TListType::None:
    case TListType::Unset:
      return TNameCacheKind::None;
    default:
      return static_cast<TNameCacheKind>(static_cast<char>(type));
  }
}

// The item statuses (IT0060); only Own to Trash keep status totals.
enum class TItemStatus : char {
  Own = '1',
  Gift = '2',
  Lost = '3',
  Recycle = '4',
  Sell = '5',
  Sold = '6',
  Stolen = '7',
  Trash = '8',
  Delete = '9',
  Claim = 'C',
  // An empty status field.
  Blank = ' ',
};

// The statuses that keep status totals, in the order of their fields.
inline constexpr TItemStatus kTotalledStatuses[8] = {
    TItemStatus::Own,  TItemStatus::Gift, TItemStatus::Lost,   TItemStatus::Recycle,
    TItemStatus::Sell, TItemStatus::Sold, TItemStatus::Stolen, TItemStatus::Trash};
// The place of a totalled status in kTotalledStatuses; -1 for the others.
constexpr int TotalledStatusIndex(TItemStatus status) {
  const char c = static_cast<char>(status);
  return c >= '1' && c <= '8' ? c - '1' : -1;
}
// The status a stored text begins with; Blank for an empty one.
inline TItemStatus ItemStatusOf(const std::string& stored) {
  return stored.empty() ? TItemStatus::Blank : static_cast<TItemStatus>(stored[0]);
}

// The statuses of a claim (SR0070 of a claim's row).
enum class TClaimStatus : char {
  Open = '1',
  Filed = '2',
  Paid = '3',
  Closing = '4',
  Closed = '5',
  // No claim, or an empty status field.
  None = ' ',
};
// The status a stored text begins with; None for an empty one.
inline TClaimStatus ClaimStatusOf(const std::string& stored) {
  return stored.empty() ? TClaimStatus::None : static_cast<TClaimStatus>(stored[0]);
}

// What the item editor does with its item.
enum class TEditorMode : char {
  Closed = ' ',
  Add = 'A',
  Edit = 'E',
  View = 'V',
};

// The views of an item list window, and what the item editor, the item
// search and the print box learn of the list that called them. A book's
// window keeps its last view, WholeBook to PlaceAndRoom, in BK0170 (a
// number, as the enumerator's value).
enum class TItemListView : int32_t {
  // A book's window just made: it takes its stored view as it shows.
  NewBookWindow = -1,
  // A book's items: all of them, or those of one box, category, place, or
  // place and room.
  WholeBook = 0,
  BoxInBook = 1,
  Category = 2,
  Place = 3,
  PlaceAndRoom = 4,
  // The items of one box across the books, and every item of the bookset.
  BoxInAllBooks = 6,
  AllItems = 7,
  // A box's or the all-items window while it is being set up.
  SettingUp = 9,
};
// A book's window, its view taken or not yet.
constexpr bool IsBookWindow(TItemListView view) {
  return static_cast<int32_t>(view) < 5;
}
// One of a book's views (WholeBook to PlaceAndRoom).
constexpr bool IsBookView(TItemListView view) {
  return view >= TItemListView::WholeBook && view <= TItemListView::PlaceAndRoom;
}
// A book's view of one entry's items, with its selector (BoxInBook to
// PlaceAndRoom).
constexpr bool IsEntryView(TItemListView view) {
  return view >= TItemListView::BoxInBook && view <= TItemListView::PlaceAndRoom;
}

// Whether the code is one of `letters` (list types "CLPRX": the types that
// keep a size).
template <class Code>
requires std::is_enum_v<Code> && std::is_same_v < std::underlying_type_t<Code>,
char > constexpr bool IsOneOf(Code code, std::string_view letters) {
  return letters.find(static_cast<char>(code)) != std::string_view::npos;
}

// What a list editor does with its entry: adds one, changes it, shows it,
// or shows it for a look-up from the item editor (a view that the look-up
// reads back).
enum class TListEditorMode : char {
  Add = 'A',
  Edit = 'E',
  View = 'V',
  LookUp = '1',
};

// The stored character of a code.
template <class Code>
requires std::is_enum_v<Code> && std::is_same_v < std::underlying_type_t<Code>,
char > constexpr char ToChar(Code code) {
  return static_cast<char>(code);
}
// The stored one-character text of a code.
template <class Code>
requires std::is_enum_v<Code> && std::is_same_v < std::underlying_type_t<Code>,
char > std::string ToText(Code code) {
  return std::string(1, ToChar(code));
}

}  // namespace app
