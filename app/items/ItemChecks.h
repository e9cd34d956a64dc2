// The item editor's own checks before an item is added or changed, beside
// the pages' validators (ItemValidation.h): the name not yet taken, the
// location and size the options require, the capacity of the item's box
// or room, the item maximum and the value limits.
//
// Like the validators they read the New values of CurrentItem and the
// fields of Items20 the editor's data-aware controls edit, show their
// warning box themselves, and on a refusal leave the message bar's text in
// CurrentItem.ItemMessage (with its leading blank) and the control to focus
// in CurrentItem.ItemErrorField; they write nothing. A refusal that belongs
// to the location page also names that page, so that the editor shows it
// before it focuses the field.
//
// Value limits: an item's current value may not pass MaxItemValue, nor its
// book's total MaxBookValue. A change tests the book's total without the
// item's old value, which the total already holds: a change that keeps a
// book's total as it is never reaches the limit.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>

#include "app/items/EditorPage.h"

namespace app {

enum class TItemSave : char { Add = 'A', Change = 'E' };

// The outcome of the whole check of an addition or change.
struct TItemCheck {
  bool Passed = true;
  // The page the refusal is to be shown on (Locate), or None for the page
  // shown.
  TEditorPage Page = TEditorPage::None;
  // Whether the refused field takes the focus (the capacity refusals of a
  // change leave it where it is).
  bool Focus = true;
};

// The validator of an editor page (Notes has none and passes).
bool ValidateEditorPage(TEditorPage page);

// The item location (place or box) when the option requires one.
bool CheckItemLocation(TItemSave save);
// Height, length and width all above 0 when the option requires a size.
bool CheckItemSize(TItemSave save);
// The item's current value and its book's total against their limits.
bool CheckValueLimits(TItemSave save);

// Every check of an addition, with the page shown validated first.
TItemCheck CheckAddItem(TEditorPage pageShown);
// The checks of a change that follow the validation of the page shown.
TItemCheck CheckChangeItem();

}  // namespace app
