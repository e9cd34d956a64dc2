// The checks of an item's pages before it is added or changed: one
// validator per page of the item editor, and the size, weight and capacity
// checks of the location page.
//
// A validator reads the New values of CurrentItem (which the editor stores
// from its page first, its drop-downs' choices among them), the fields of
// Items20 that the editor's data-aware controls edit (quantity, sizes,
// weight, paid amount, percent, years) and the bookset's options. It
// answers true when the page is acceptable. On a refusal it puts the line
// for the editor's message field into CurrentItem.ItemMessage (most texts
// begin with a blank), usually shows a warning box, and names the control
// to focus in CurrentItem.ItemErrorField (numbered per page as the editor
// numbers them); nothing is written. Date texts that pass are rewritten in
// the record's date format in CurrentItem.
//
// Beyond the pages' own rules: a negative foot, inch, pound or ounce is
// refused as 12 inches or 16 ounces are (the volume and weight pairs assume
// none comes in), and an item of more than 2,147,483,647 cubic inches is
// too large (its volume is taken in 64 bits, as everywhere).
//
// Threads: the GUI thread only.
#pragma once

namespace app {

// Page 1: the name (and, adding, that no item or box has it), the category
// when required, the status date, the quantity, the status date against the
// purchase or acquired date.
bool ValidateItemName();
// Page 2: the location when required, a room's place, the size, the weight.
bool ValidateLocationPage();
// Page 3: paid amount, benefactor, merchant, buyer and their dates, a
// claim's limits on selling.
bool ValidateAmountsPage();
// Page 5: the value type's dates and set-up.
bool ValidateValuePage();
bool ValidateStandardValueType();
bool ValidateBusinessValueType();
// Page 6: beneficiaries, borrower and the borrowing dates.
bool ValidateEstatePage();
// Page 7: the policy, the claim.
bool ValidateInsurancePage();
// Page 8: always accepted.
bool ValidateDocumentsPage();

// True when an inch field (Items20) is 12 or more, or a size field below 0.
bool CheckSizeInches();
// True when the ounces (Items20) are 16 or more, or the weight is below 0.
bool CheckOunces();
// True when the size is refused: required and missing, partly missing,
// too large, or more than the box or room can take.
bool ValidateItemSize();
// True when the item would not fit into its New box (room).
bool BoxCapacityExceeded();
bool RoomCapacityExceeded();

}  // namespace app
