// The small handlers of the item editor's fields: the view-mode guards of
// the drop-downs and edits beyond the window's own, the rules that keep
// related fields apart (a benefactor or a merchant; a box's location or
// the item's own), the place that refills its rooms, the keys each field
// refuses, the Enter key moving from field to field (with the bookset's
// EnterMovesFocus on), the current value's defaults, the percent's checks
// and the calendar buttons.
//
// Each handler looks at the page shown (TEditItem::ItemEditorPage) and does
// the part of that page; none writes to the database: amounts go into the
// editor's row (Items20), which OK stores and Cancel drops.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"

namespace app {

class TEditItem;

// Hooks the handlers to the editor's controls (its constructor calls it).
void AttachFieldHandlers(TEditItem& editor);

// The warranty chosen on page 7: its start and end in Label6 and Label7 in
// long form ("dd mmmm yyyy" day first, else "mmmm dd, yyyy"), both hidden
// without a warranty or when its row is not found.
void ShowWarrantyDates(TEditItem& editor);

// The end date the Value page's end calendar starts at when the end is
// empty: the start (its text when that is a date, else `defaultStart`)
// plus `years` years, 29 February becoming 28 February in a common year;
// day and month of two digits, the year of four, in the editor's date
// order and with its separator (EditorState.EditorDayFirst, EditorDashDates).
std::string ProjectedEndDateText(std::string_view startText, rtl::TDateTime defaultStart,
                                 int32_t years);

}  // namespace app
