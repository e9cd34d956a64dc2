// The Address table's stored fields ("zd018008"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. BooksAddressTables.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::address {

inline constexpr IntField Bookset = fields::Int32("AD0010", 0);  // bookset number; key part 1
// list-type letter of the owning entry, "E" entity or "P" place; key part 2
inline constexpr TextField ListType = fields::Str("AD0020", 1, 1);
// entry number of the owning entity or place (SR0030); key part 3
inline constexpr IntField Entry = fields::Int32("AD0030", 2);
inline constexpr TextField UpperName = fields::Str("AD0040", 3, 24);  // entry name in upper case
// set to "1" when the row is created
inline constexpr TextField RowMark = fields::Str("AD0050", 4, 1);
// date-time the row was created (the entry's creation date)
inline constexpr DateField CreatedAt = fields::DateTime("AD0060", 5);
// entity is a person (first/middle/last name used) rather than an organisation; false for places
inline constexpr FlagField IsPerson = fields::Bool("AD0070", 6);
// set false when the row is created
inline constexpr FlagField Flag0080 = fields::Bool("AD0080", 7);
// organisation name of an entity that is not a person, or the name line of a place; in the Address
// control record: version key string (9 characters compared by the verifier; value left to the
// implementer)
inline constexpr TextField Organisation = fields::Str("AD0085", 8, 68);
inline constexpr TextField LastName = fields::Str("AD0090", 9, 32);     // last name (person)
inline constexpr TextField FirstName = fields::Str("AD0100", 10, 32);   // first name (person)
inline constexpr TextField MiddleName = fields::Str("AD0110", 11, 32);  // middle name (person)
// set to a zero date when saved
inline constexpr DateField SavedDate = fields::DateTime("AD0120", 12);
inline constexpr TextField Address1 = fields::Str("AD0130", 13, 32);       // address line 1
inline constexpr TextField Address2 = fields::Str("AD0140", 14, 32);       // address line 2
inline constexpr TextField City = fields::Str("AD0150", 15, 24);           // city
inline constexpr TextField State = fields::Str("AD0160", 16, 24);          // state
inline constexpr TextField Zip = fields::Str("AD0170", 17, 12);            // zip code
inline constexpr TextField Reserved0180 = fields::Str("AD0180", 18, 12);   // reserved
inline constexpr FlagField Reserved0190 = fields::Bool("AD0190", 19);      // reserved
inline constexpr TextField Reserved0200 = fields::Str("AD0200", 20, 68);   // reserved
inline constexpr TextField Reserved0210 = fields::Str("AD0210", 21, 32);   // reserved
inline constexpr TextField Reserved0220 = fields::Str("AD0220", 22, 32);   // reserved
inline constexpr TextField Reserved0230 = fields::Str("AD0230", 23, 24);   // reserved
inline constexpr TextField Reserved0240 = fields::Str("AD0240", 24, 24);   // reserved
inline constexpr TextField Reserved0250 = fields::Str("AD0250", 25, 12);   // reserved
inline constexpr TextField Phone = fields::Str("AD0260", 26, 14);          // phone
inline constexpr TextField PhoneExtension = fields::Str("AD0270", 27, 6);  // phone extension
inline constexpr TextField Reserved0280 = fields::Str("AD0280", 28, 14);   // reserved
inline constexpr TextField Reserved0290 = fields::Str("AD0290", 29, 6);    // reserved
inline constexpr TextField Fax = fields::Str("AD0300", 30, 20);            // fax
inline constexpr TextField Contact = fields::Str("AD0310", 31, 68);        // contact person
inline constexpr TextField Email = fields::Str("AD0320", 32, 64);          // e-mail
inline constexpr TextField Reserved0330 = fields::Str("AD0330", 33, 64);   // reserved
inline constexpr MoneyField Reserved0340 = fields::Money("AD0340", 34);    // reserved
inline constexpr DateField Reserved0350 = fields::DateTime("AD0350", 35);  // reserved
inline constexpr TextField Reserved0360 = fields::Str("AD0360", 36, 1);    // reserved
// set to 0 when the row is created; in the Address control record: version number 100 checked by
// the verifier
inline constexpr IntField VersionNumber = fields::Int16("AD0370", 37);
inline constexpr DateField Reserved0380 = fields::DateTime("AD0380", 38);  // reserved
inline constexpr DateField Reserved0390 = fields::DateTime("AD0390", 39);  // reserved

// The indexes of the table, each with its key fields in key order and its
// options (schema/Schema.h); the table's index list is made of them.
inline constexpr Index PrimaryIndex{kPrimaryIndexName, "AD0010;AD0020;AD0030", ixPrimary};

}  // namespace schema::address
