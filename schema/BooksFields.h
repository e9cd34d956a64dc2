// The Books table's stored fields ("zd018002"): one typed constant each
// (schema/Field.h), in stored order, with what it holds. BooksAddressTables.cpp
// lists them as the table's fields.
//
// Who may change what: a field is added, retyped or moved only here and in
// that list, together (the stored files change with it); a constant may be
// renamed, or given a second name where its meaning depends on the row.
#pragma once

#include "schema/Field.h"

namespace schema::books {

// bookset number; primary key part 1. Book 0 of bookset 0 is the Books control record ("BOOK TABLE
// ZERO RECORD NOT FOUND." when missing)
inline constexpr IntField Bookset = fields::Int32("BK0000", 0);
// book number; primary key part 2. Numbers 1-24 are reserved (not listed); item books are numbered
// above 24 from System SC1380; at most 5000 books
inline constexpr IntField Book = fields::Int32("BK0005", 1);
// book name in upper case (index ByName); unique per bookset
inline constexpr TextField UpperName = fields::Str("BK0010", 2, 24);
// book name as typed (first character a letter, at least 4 characters)
inline constexpr TextField Name = fields::Str("BK0020", 3, 24);
inline constexpr TextField Description = fields::Str("BK0030", 4, 40);  // book description
// creator stamp: the product name literal "Tallyo", written when the book is created
inline constexpr TextField Creator = fields::Str("BK0040", 5, 24);
// date-time the book was created
inline constexpr DateField CreatedAt = fields::DateTime("BK0050", 6);
// book total current value of its items
inline constexpr MoneyField CurrentValue = fields::Money("BK0060", 7);
// book editor setting Images (0-8): picture layout of the book detail report, above 0 overrides the
// default
inline constexpr IntField PictureLayout = fields::Int16("BK0070", 8);
// end of the book's year, month 1-12 (default 12); copied into each item (IT0655) for value changes
inline constexpr IntField YearEndMonth = fields::Int16("BK0080", 9);
inline constexpr IntField NotesHeight = fields::Int16("BK0130", 10);  // book notes window height
inline constexpr IntField NotesLeft = fields::Int16("BK0140", 11);    // book notes window left
inline constexpr IntField NotesTop = fields::Int16("BK0150", 12);     // book notes window top
inline constexpr IntField NotesWidth = fields::Int16("BK0160", 13);   // book notes window width
// view of the book's item-list window when it was last closed: 0 by item name, 1 by box, 2 by
// category, 3 by place, 4 by room
inline constexpr IntField ItemListView = fields::Int16("BK0170", 14);
inline constexpr FloatField Reserved0180 = fields::Float("BK0180", 15);    // reserved
inline constexpr TextField Reserved0190 = fields::Str("BK0190", 16, 1);    // reserved
inline constexpr DateField Reserved0200 = fields::DateTime("BK0200", 17);  // reserved
inline constexpr DateField Reserved0210 = fields::DateTime("BK0210", 18);  // reserved
inline constexpr IntField Reserved0230 = fields::Int16("BK0230", 19);      // reserved
inline constexpr IntField Reserved0240 = fields::Int16("BK0240", 20);      // reserved
inline constexpr IntField ItemCount = fields::Int32("BK0260", 21);  // book total number of items
// height of the book's item-list window (243 for a new book)
inline constexpr IntField ItemListHeight = fields::Int16("BK0270", 22);
// left of the book's item-list window (-1 = not yet placed)
inline constexpr IntField ItemListLeft = fields::Int16("BK0280", 23);
// top of the book's item-list window (-1 = not yet placed)
inline constexpr IntField ItemListTop = fields::Int16("BK0290", 24);
// width of the book's item-list window (468 for a new book)
inline constexpr IntField ItemListWidth = fields::Int16("BK0300", 25);
// item-list window flag, written false
inline constexpr FlagField ItemListFlag = fields::Bool("BK0320", 26);
// book total replacement cost
inline constexpr MoneyField ReplacementValue = fields::Money("BK0330", 27);
inline constexpr MoneyField PaidAmount = fields::Money("BK0340", 28);  // book total amount paid
inline constexpr IntField Reserved0360 = fields::Int16("BK0360", 29);  // reserved
// book total volume, cubic feet part
inline constexpr IntField CubicFeet = fields::Int32("BK0370", 30);
// book total volume, cubic inches part (0-1727); in the Books control record: version number 100
// checked by the verifier
inline constexpr IntField CubicInches = fields::Int16("BK0380", 31);
inline constexpr IntField VersionNumber = CubicInches;
inline constexpr TextField Reserved0390 = fields::Str("BK0390", 32, 1);  // reserved
inline constexpr FloatField Reserved0400 = fields::Float("BK0400", 33);  // reserved
inline constexpr FloatField Reserved0410 = fields::Float("BK0410", 34);  // reserved
inline constexpr IntField Reserved0420 = fields::Int32("BK0420", 35);    // reserved
inline constexpr IntField Reserved0430 = fields::Int32("BK0430", 36);    // reserved
inline constexpr IntField Reserved0440 = fields::Int32("BK0440", 37);    // reserved
inline constexpr IntField Reserved0450 = fields::Int32("BK0450", 38);    // reserved
// set to 0 when a book is created; in the Books control record: version key (32-bit integer
// compared by the verifier's version test; value left to the implementer)
inline constexpr IntField VersionKey = fields::Int32("BK0460", 39);
inline constexpr IntField Reserved0470 = fields::Int16("BK0470", 40);      // reserved
inline constexpr DateField Reserved0480 = fields::DateTime("BK0480", 41);  // reserved
inline constexpr IntField Reserved0490 = fields::Int32("BK0490", 42);      // reserved
inline constexpr MoneyField Reserved0500 = fields::Money("BK0500", 43);    // reserved
inline constexpr MoneyField Reserved0510 = fields::Money("BK0510", 44);    // reserved
inline constexpr IntField Reserved0520 = fields::Int32("BK0520", 45);      // reserved
inline constexpr IntField Reserved0530 = fields::Int32("BK0530", 46);      // reserved
inline constexpr FlagField Reserved0540 = fields::Bool("BK0540", 47);      // reserved
inline constexpr MoneyField Reserved0550 = fields::Money("BK0550", 48);    // reserved
inline constexpr TextField Reserved0560 = fields::Str("BK0560", 49, 1);    // reserved
inline constexpr DateField Reserved0570 = fields::DateTime("BK0570", 50);  // reserved
// book total current value just before the last appreciation/depreciation run (copied from BK0060;
// printed against BK0060 in the value-change report)
inline constexpr MoneyField ValueBeforeRun = fields::Money("BK0575", 51);
inline constexpr IntField Reserved0580 = fields::Int32("BK0580", 52);  // reserved
inline constexpr IntField Reserved0590 = fields::Int32("BK0590", 53);  // reserved
inline constexpr IntField Reserved0600 = fields::Int32("BK0600", 54);  // reserved
inline constexpr IntField Reserved0610 = fields::Int32("BK0610", 55);  // reserved
// reserved; never read or written
inline constexpr IntField Reserved0612 = fields::Int32("BK0612", 56);
inline constexpr IntField Reserved0620 = fields::Int32("BK0620", 57);  // reserved
inline constexpr IntField Reserved0630 = fields::Int32("BK0630", 58);  // reserved
inline constexpr IntField Reserved0640 = fields::Int32("BK0640", 59);  // reserved
inline constexpr IntField Reserved0650 = fields::Int32("BK0650", 60);  // reserved
inline constexpr FlagField Reserved0660 = fields::Bool("BK0660", 61);  // reserved
inline constexpr FlagField Reserved0670 = fields::Bool("BK0670", 62);  // reserved
inline constexpr FlagField Reserved0680 = fields::Bool("BK0680", 63);  // reserved
inline constexpr FlagField Reserved0690 = fields::Bool("BK0690", 64);  // reserved
// book status totals: total claim amount of its items on claims
inline constexpr MoneyField ClaimAmount = fields::Money("BK0710", 65);
// book status totals: total current value of its items on claims
inline constexpr MoneyField ClaimValue = fields::Money("BK0715", 66);
// book status totals: number of its items claimed; in the Books control record: record total of
// addresses (deletions window)
inline constexpr IntField ClaimItems = fields::Int32("BK0720", 67);
// book status totals: total amount of items given away
inline constexpr MoneyField GiftAmount = fields::Money("BK0730", 68);
// book status totals: number of items given away; in the control record: record total of books
inline constexpr IntField GiftItems = fields::Int32("BK0740", 69);
// book status totals: total amount of lost items
inline constexpr MoneyField LostAmount = fields::Money("BK0750", 70);
// book status totals: number of lost items; in the control record: record total of image pointers
inline constexpr IntField LostItems = fields::Int32("BK0760", 71);
// book status totals: total amount of owned items (status OWN)
inline constexpr MoneyField OwnAmount = fields::Money("BK0770", 72);
// book status totals: number of owned items; in the control record: record total of items
inline constexpr IntField OwnItems = fields::Int32("BK0780", 73);
// book status totals: total amount of recycled items
inline constexpr MoneyField RecycleAmount = fields::Money("BK0790", 74);
// book status totals: number of recycled items; in the control record: record total of item
// pointers
inline constexpr IntField RecycleItems = fields::Int32("BK0800", 75);
// book status totals: total amount of items to sell
inline constexpr MoneyField SellAmount = fields::Money("BK0810", 76);
// book status totals: number of items to sell; in the control record: record total of list-type
// entries
inline constexpr IntField SellItems = fields::Int32("BK0820", 77);
// book status totals: total amount of sold items
inline constexpr MoneyField SoldAmount = fields::Money("BK0830", 78);
// book status totals: number of sold items
inline constexpr IntField SoldItems = fields::Int32("BK0840", 79);
// book status totals: total amount of stolen items
inline constexpr MoneyField StolenAmount = fields::Money("BK0850", 80);
// book status totals: number of stolen items
inline constexpr IntField StolenItems = fields::Int32("BK0860", 81);
// book status totals: total amount of trashed items
inline constexpr MoneyField TrashAmount = fields::Money("BK0870", 82);
// book status totals: number of trashed items
inline constexpr IntField TrashItems = fields::Int32("BK0880", 83);
inline constexpr MoneyField Reserved0890 = fields::Money("BK0890", 84);  // reserved
inline constexpr IntField Reserved0900 = fields::Int32("BK0900", 85);    // reserved
inline constexpr MoneyField Reserved0910 = fields::Money("BK0910", 86);  // reserved
// view character of the book's item-list window ("0" for a new book)
inline constexpr TextField ItemListViewLetter = fields::Str("BK0310", 87, 1);
inline constexpr IntField Reserved0920 = fields::Int32("BK0920", 88);     // reserved
inline constexpr MoneyField Reserved0930 = fields::Money("BK0930", 89);   // reserved
inline constexpr IntField Reserved0940 = fields::Int32("BK0940", 90);     // reserved
inline constexpr MoneyField Reserved0950 = fields::Money("BK0950", 91);   // reserved
inline constexpr IntField Reserved0960 = fields::Int32("BK0960", 92);     // reserved
inline constexpr MoneyField Reserved0970 = fields::Money("BK0970", 93);   // reserved
inline constexpr IntField Reserved0980 = fields::Int32("BK0980", 94);     // reserved
inline constexpr MoneyField Reserved0990 = fields::Money("BK0990", 95);   // reserved
inline constexpr IntField Reserved1000 = fields::Int32("BK1000", 96);     // reserved
inline constexpr MoneyField Reserved1010 = fields::Money("BK1010", 97);   // reserved
inline constexpr IntField Reserved1020 = fields::Int32("BK1020", 98);     // reserved
inline constexpr IntField Reserved1030 = fields::Int32("BK1030", 99);     // reserved
inline constexpr MoneyField Reserved1040 = fields::Money("BK1040", 100);  // reserved
inline constexpr MoneyField Reserved1050 = fields::Money("BK1050", 101);  // reserved
inline constexpr MoneyField Reserved1060 = fields::Money("BK1060", 102);  // reserved
inline constexpr IntField Reserved1070 = fields::Int32("BK1070", 103);    // reserved
inline constexpr MoneyField Reserved1080 = fields::Money("BK1080", 104);  // reserved
inline constexpr MoneyField Reserved1090 = fields::Money("BK1090", 105);  // reserved
inline constexpr MoneyField Reserved1100 = fields::Money("BK1100", 106);  // reserved
// book notes (memo), edited in the book notes window
inline constexpr TextField Notes = fields::Memo("BK4010", 107);
// book flag, false at creation; set by the recovery of book totals
inline constexpr FlagField RecoveredFlag = fields::Bool("BK4000", 108);
// book total weight, ounces part (0-15)
inline constexpr IntField Ounces = fields::Int16("BK3010", 109);
inline constexpr IntField Pounds = fields::Int32("BK3000", 110);  // book total weight, pounds part

// The indexes of the table, each with its key fields in key order and its
// options (schema/Schema.h); the table's index list is made of them.
inline constexpr Index PrimaryIndex{kPrimaryIndexName, "BK0000;BK0005", ixPrimary};
inline constexpr Index ByNameIndex{"ByName", "BK0000;BK0010", 0};

}  // namespace schema::books
