// The item editor's small value routines: the status words, the date texts
// the editor reads back, amount texts cleaned for a number field, and the
// percent limit of the Value page.
//
// Status codes and words (the page-1 line of each is the word in mixed
// case, "Sold" and "Claim" only offered alone):
//   "1" OWN  "2" GIFT  "3" LOST  "4" RECYCLE  "5" SELL  "6" SOLD
//   "7" STOLEN  "8" TRASH  "9" DELETE  "C" CLAIM
//
// The editor's date texts are written in the order and with the separator
// of the date options as they were when the editor was made
// (EditorState.EditorDayFirst, EditorDashDates); they are read back
// accepting "-" or "/", day first when the editor's option says so.
//
// Threads: the GUI thread only.
#pragma once

#include <string>
#include <string_view>

#include "app/datamodel/ValueTypes.h"
#include "platform/rtl/DateTime.h"
#include "schema/Field.h"

namespace app {

// The word of a status code; "BAD STATUS" for any other code.
std::string StatusCodeToWord(std::string_view code);
// The code of an upper-case status word; "0" for any other text (the
// page-1 line "Own" included).
std::string StatusWordToCode(std::string_view word);

// The date of an editor date text; 0 for an empty text. The text has been
// accepted by its page's check; one that is no date raises
// rtl::EConvertError.
rtl::TDateTime EditorDateTextToDate(std::string_view text);
// Whether the date of the text is before (orEqual: on or before) the
// reference: today, or with againstPurchase the item's New purchase date
// (its acquired date when the purchase date is empty).
bool CompareEditorDate(std::string_view text, bool againstPurchase, bool orEqual);
// Whether the first date is on or after the second.
bool DateTextOnOrAfter(std::string_view first, std::string_view second);

// The amount text without a leading "$" and without its thousands commas:
// "$1,234.50" gives "1234.50"; an empty text stays empty.
std::string MoneyTextToNumberText(std::string_view text);

// The percent text read as a number and written in its shortest form:
// whether it reads as 0 (the caller then shows "0" and stores 0), and
// whether its digits before or after the decimal point, each group read as
// a whole number, exceed 999. An empty text does neither; a text that is
// no number exceeds.
struct TPercentCheck {
  bool ReadsZero = false;
  bool Exceeds = false;
};
TPercentCheck CheckPercentEntry(std::string_view text);

// The Value page's base field for a value type: the current value (IT0140)
// for types 0, 2 and 5, the base amount (IT0720) for the other standard
// types, the cost (IT0580) for the business types.
schema::MoneyField BaseFieldOf(TValueType type);
// The types whose base Current Value [F3] fills from the item's value: 1, 4
// and the business types.
bool TakesCurrentValueAsBase(TValueType type);

}  // namespace app
