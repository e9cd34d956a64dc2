// The rows the delivered database holds before its first use, and the
// defaults every new list entry starts from.
//
// A fresh database holds one bookset, number 0, whose System row is also
// the control row of the whole file; the control rows of Books, Lists,
// Address and Items with the version marks (VersionKeys.h); and the two
// bookset-wide entries the application never creates itself: category 0
// "*UNASSIGNED" and policy 0 "*NOT COVERED". The rows are returned in the
// order they are to be posted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "schema/Row.h"

namespace schema {

// Every stored field of a new list entry, before its caller sets the key,
// the names and its type's fields: bookset and entry number -1 (a row not
// yet given its key), status "1", box view "0", the creator stamp, created
// at `now`, and blank everything else.
Row ListEntryDefaults(rtl::TDateTime now);

Row SystemControlRow();
Row BooksControlRow();
Row ListsControlRow(rtl::TDateTime now);
Row AddressControlRow();
Row ItemsControlRow();
Row UnassignedCategoryRow(rtl::TDateTime now);
Row NotCoveredPolicyRow(rtl::TDateTime now);

// All of the above, System row first; `now` dates the list entries.
std::vector<Row> DeliveredRows(rtl::TDateTime now);

// The texts of an entry number 0: upper-case key name (SR0040), name as
// typed (SR0050) and description (SR0060).
struct EntryZeroTexts {
  std::string_view KeyName, Name, Description;
};
// The bookset-wide entries number 0, as delivered and as the full recovery
// makes them again when they are missing.
inline constexpr EntryZeroTexts kUnassignedCategory = {"*UNASSIGNED", "*unassigned",
                                                       "Not assigned to a category"};
inline constexpr EntryZeroTexts kNotCoveredPolicy = {"*NOT COVERED", "*not covered",
                                                     "Not covered by insurance"};
// A book's own entries number 0 of categories and places, as every road
// makes them.
inline constexpr EntryZeroTexts kBookUnassignedCategory = {"*UNASSIGNED", "*unassigned",
                                                           "Not Assigned To A Category"};
inline constexpr EntryZeroTexts kBookUnassignedPlace = {"*UNASSIGNED", "*unassigned",
                                                        "Not Assigned To A Place"};

// A new book's entries number 0 as the book dialog words them: category
// and policy as the bookset's (kUnassignedCategory, kNotCoveredPolicy), and
// its place.
inline constexpr EntryZeroTexts kNewBookPlace = {"*UNASSIGNED", "*unassigned",
                                                 "Not assigned to a place"};

// Entry 0 of a list type of `book` (0: the bookset's), on the defaults of
// a new entry.
Row EntryZeroRow(rtl::TDateTime now, int32_t book, const char* letter, const EntryZeroTexts& texts);

// A new item book of bookset 0 as the book dialog writes it: its number and
// names, created at `now`, its year ending in December, its item list
// window never placed; no total.
Row NewBookRow(int32_t number, const std::string& name, const std::string& description,
               rtl::TDateTime now);

// The creator stamp of new books and list entries (BK0040, SR0120).
inline constexpr std::string_view kCreatorStamp = "Tallyo";

}  // namespace schema
