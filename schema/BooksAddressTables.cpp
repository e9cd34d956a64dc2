// The Books table: the item books of a bookset with their running totals,
// window places and settings; row (bookset 0, book 0) is its control row
// (version number BK0380, version key BK0460). The Address table: the
// contact data of one entity ("E") or place ("P") per row; row (0, "0", 0)
// is its control row (version number AD0370, version key AD0085).
#include "schema/Schema.h"

namespace schema {
namespace {

using namespace fields;

// clang-format off
constexpr FieldSpec kBooksFields[] = {
    // bookset number; primary key part 1. Book 0 of bookset 0 is the Books control record ("BOOK
    // TABLE ZERO RECORD NOT FOUND." when missing)
    Int32("BK0000"),
    // book number; primary key part 2. Numbers 1-24 are reserved (not listed); item books are
    // numbered above 24 from System SC1380; at most 5000 books
    Int32("BK0005"),
    Str("BK0010", 24),  // book name in upper case (index ByName); unique per bookset
    Str("BK0020", 24),  // book name as typed (first character a letter, at least 4 characters)
    Str("BK0030", 40),  // book description
    // creator stamp: the product name literal "Tallyo", written when the book is created
    Str("BK0040", 24),
    DateTime("BK0050"),  // date-time the book was created
    Money("BK0060"),  // book total current value of its items
    // book editor setting Images (0-8): picture layout of the book detail report, above 0 overrides
    // the default
    Int16("BK0070"),
    // end of the book's year, month 1-12 (default 12); copied into each item (IT0655) for value
    // changes
    Int16("BK0080"),
    Int16("BK0130"),  // book notes window height
    Int16("BK0140"),  // book notes window left
    Int16("BK0150"),  // book notes window top
    Int16("BK0160"),  // book notes window width
    // view of the book's item-list window when it was last closed: 0 by item name, 1 by box, 2 by
    // category, 3 by place, 4 by room
    Int16("BK0170"),
    Float("BK0180"),  // reserved
    Str("BK0190", 1),  // reserved
    DateTime("BK0200"),  // reserved
    DateTime("BK0210"),  // reserved
    Int16("BK0230"),  // reserved
    Int16("BK0240"),  // reserved
    Int32("BK0260"),  // book total number of items
    Int16("BK0270"),  // height of the book's item-list window (243 for a new book)
    Int16("BK0280"),  // left of the book's item-list window (-1 = not yet placed)
    Int16("BK0290"),  // top of the book's item-list window (-1 = not yet placed)
    Int16("BK0300"),  // width of the book's item-list window (468 for a new book)
    Bool("BK0320"),  // item-list window flag, written false
    Money("BK0330"),  // book total replacement cost
    Money("BK0340"),  // book total amount paid
    Int16("BK0360"),  // reserved
    Int32("BK0370"),  // book total volume, cubic feet part
    // book total volume, cubic inches part (0-1727); in the Books control record: version number
    // 100 checked by the verifier
    Int16("BK0380"),
    Str("BK0390", 1),  // reserved
    Float("BK0400"),  // reserved
    Float("BK0410"),  // reserved
    Int32("BK0420"),  // reserved
    Int32("BK0430"),  // reserved
    Int32("BK0440"),  // reserved
    Int32("BK0450"),  // reserved
    // set to 0 when a book is created; in the Books control record: version key (32-bit integer
    // compared by the verifier's version test; value left to the implementer)
    Int32("BK0460"),
    Int16("BK0470"),  // reserved
    DateTime("BK0480"),  // reserved
    Int32("BK0490"),  // reserved
    Money("BK0500"),  // reserved
    Money("BK0510"),  // reserved
    Int32("BK0520"),  // reserved
    Int32("BK0530"),  // reserved
    Bool("BK0540"),  // reserved
    Money("BK0550"),  // reserved
    Str("BK0560", 1),  // reserved
    DateTime("BK0570"),  // reserved
    // book total current value just before the last appreciation/depreciation run (copied from
    // BK0060; printed against BK0060 in the value-change report)
    Money("BK0575"),
    Int32("BK0580"),  // reserved
    Int32("BK0590"),  // reserved
    Int32("BK0600"),  // reserved
    Int32("BK0610"),  // reserved
    Int32("BK0612"),  // reserved; never read or written
    Int32("BK0620"),  // reserved
    Int32("BK0630"),  // reserved
    Int32("BK0640"),  // reserved
    Int32("BK0650"),  // reserved
    Bool("BK0660"),  // reserved
    Bool("BK0670"),  // reserved
    Bool("BK0680"),  // reserved
    Bool("BK0690"),  // reserved
    Money("BK0710"),  // book status totals: total claim amount of its items on claims
    Money("BK0715"),  // book status totals: total current value of its items on claims
    // book status totals: number of its items claimed; in the Books control record: record total of
    // addresses (deletions window)
    Int32("BK0720"),
    Money("BK0730"),  // book status totals: total amount of items given away
    // book status totals: number of items given away; in the control record: record total of books
    Int32("BK0740"),
    Money("BK0750"),  // book status totals: total amount of lost items
    // book status totals: number of lost items; in the control record: record total of image
    // pointers
    Int32("BK0760"),
    Money("BK0770"),  // book status totals: total amount of owned items (status OWN)
    // book status totals: number of owned items; in the control record: record total of items
    Int32("BK0780"),
    Money("BK0790"),  // book status totals: total amount of recycled items
    // book status totals: number of recycled items; in the control record: record total of item
    // pointers
    Int32("BK0800"),
    Money("BK0810"),  // book status totals: total amount of items to sell
    // book status totals: number of items to sell; in the control record: record total of list-type
    // entries
    Int32("BK0820"),
    Money("BK0830"),  // book status totals: total amount of sold items
    Int32("BK0840"),  // book status totals: number of sold items
    Money("BK0850"),  // book status totals: total amount of stolen items
    Int32("BK0860"),  // book status totals: number of stolen items
    Money("BK0870"),  // book status totals: total amount of trashed items
    Int32("BK0880"),  // book status totals: number of trashed items
    Money("BK0890"),  // reserved
    Int32("BK0900"),  // reserved
    Money("BK0910"),  // reserved
    Str("BK0310", 1),  // view character of the book's item-list window ("0" for a new book)
    Int32("BK0920"),  // reserved
    Money("BK0930"),  // reserved
    Int32("BK0940"),  // reserved
    Money("BK0950"),  // reserved
    Int32("BK0960"),  // reserved
    Money("BK0970"),  // reserved
    Int32("BK0980"),  // reserved
    Money("BK0990"),  // reserved
    Int32("BK1000"),  // reserved
    Money("BK1010"),  // reserved
    Int32("BK1020"),  // reserved
    Int32("BK1030"),  // reserved
    Money("BK1040"),  // reserved
    Money("BK1050"),  // reserved
    Money("BK1060"),  // reserved
    Int32("BK1070"),  // reserved
    Money("BK1080"),  // reserved
    Money("BK1090"),  // reserved
    Money("BK1100"),  // reserved
    Memo("BK4010"),  // book notes (memo), edited in the book notes window
    Bool("BK4000"),  // book flag, false at creation; set by the recovery of book totals
    Int16("BK3010"),  // book total weight, ounces part (0-15)
    Int32("BK3000"),  // book total weight, pounds part
};
// clang-format on

constexpr IndexSpec kBooksIndexes[] = {
    {"idxPrimaryKey", "BK0000;BK0005", ixPrimary},
    {"ByName", "BK0000;BK0010", 0},
};

// clang-format off
constexpr FieldSpec kAddressFields[] = {
    Int32("AD0010"),  // bookset number; key part 1
    Str("AD0020", 1),  // list-type letter of the owning entry, "E" entity or "P" place; key part 2
    Int32("AD0030"),  // entry number of the owning entity or place (SR0030); key part 3
    Str("AD0040", 24),  // entry name in upper case
    Str("AD0050", 1),  // set to "1" when the row is created
    DateTime("AD0060"),  // date-time the row was created (the entry's creation date)
    // entity is a person (first/middle/last name used) rather than an organisation; false for
    // places
    Bool("AD0070"),
    Bool("AD0080"),  // set false when the row is created
    // organisation name of an entity that is not a person, or the name line of a place; in the
    // Address control record: version key string (9 characters compared by the verifier; value left
    // to the implementer)
    Str("AD0085", 68),
    Str("AD0090", 32),  // last name (person)
    Str("AD0100", 32),  // first name (person)
    Str("AD0110", 32),  // middle name (person)
    DateTime("AD0120"),  // set to a zero date when saved
    Str("AD0130", 32),  // address line 1
    Str("AD0140", 32),  // address line 2
    Str("AD0150", 24),  // city
    Str("AD0160", 24),  // state
    Str("AD0170", 12),  // zip code
    Str("AD0180", 12),  // reserved
    Bool("AD0190"),  // reserved
    Str("AD0200", 68),  // reserved
    Str("AD0210", 32),  // reserved
    Str("AD0220", 32),  // reserved
    Str("AD0230", 24),  // reserved
    Str("AD0240", 24),  // reserved
    Str("AD0250", 12),  // reserved
    Str("AD0260", 14),  // phone
    Str("AD0270", 6),  // phone extension
    Str("AD0280", 14),  // reserved
    Str("AD0290", 6),  // reserved
    Str("AD0300", 20),  // fax
    Str("AD0310", 68),  // contact person
    Str("AD0320", 64),  // e-mail
    Str("AD0330", 64),  // reserved
    Money("AD0340"),  // reserved
    DateTime("AD0350"),  // reserved
    Str("AD0360", 1),  // reserved
    // set to 0 when the row is created; in the Address control record: version number 100 checked
    // by the verifier
    Int16("AD0370"),
    DateTime("AD0380"),  // reserved
    DateTime("AD0390"),  // reserved
};
// clang-format on

constexpr IndexSpec kAddressIndexes[] = {
    {"idxPrimaryKey", "AD0010;AD0020;AD0030", ixPrimary},
};

}  // namespace

constinit const TableSpec kBooksTable = {"zd018002", "Books", kBooksFields, kBooksIndexes, {}};
constinit const TableSpec kAddressTable = {
    "zd018008", "Address", kAddressFields, kAddressIndexes, {}};

}  // namespace schema
