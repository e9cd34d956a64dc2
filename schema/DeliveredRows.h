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

// The creator stamp of new books and list entries (BK0040, SR0120).
inline constexpr std::string_view kCreatorStamp = "Tallyo";

}  // namespace schema
