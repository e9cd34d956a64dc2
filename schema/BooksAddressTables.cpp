// The Books table: the item books of a bookset with their running totals,
// window places and settings; row (bookset 0, book 0) is its control row
// (version number BK0380, version key BK0460). The Address table: the
// contact data of one entity ("E") or place ("P") per row; row (0, "0", 0)
// is its control row (version number AD0370, version key AD0085).
#include "schema/AddressFields.h"
#include "schema/BooksFields.h"
#include "schema/Schema.h"

namespace schema {
namespace {

// Describes the Books and Address tables as constant data: for each, a list of fields in stored
// order and a list of indexes, joined in one table constant with the stored name and a readable
// name. The field constants come from the two field headers, and each list is checked for order
// while compiling, so nothing here runs at program start. The lists are local to this source, so
// other code reaches them through the two table constants at the end.
constexpr FieldSpec kBooksFields[] = {
    books::Bookset,       books::Book,          books::UpperName,      books::Name,
    books::Description,   books::Creator,       books::CreatedAt,      books::CurrentValue,
    books::PictureLayout, books::YearEndMonth,  books::NotesHeight,    books::NotesLeft,
    books::NotesTop,      books::NotesWidth,    books::ItemListView,   books::Reserved0180,
    books::Reserved0190,  books::Reserved0200,  books::Reserved0210,   books::Reserved0230,
    books::Reserved0240,  books::ItemCount,     books::ItemListHeight, books::ItemListLeft,
    books::ItemListTop,   books::ItemListWidth, books::ItemListFlag,   books::ReplacementValue,
    books::PaidAmount,    books::Reserved0360,  books::CubicFeet,      books::CubicInches,
    books::Reserved0390,  books::Reserved0400,  books::Reserved0410,   books::Reserved0420,
    books::Reserved0430,  books::Reserved0440,  books::Reserved0450,   books::VersionKey,
    books::Reserved0470,  books::Reserved0480,  books::Reserved0490,   books::Reserved0500,
    books::Reserved0510,  books::Reserved0520,  books::Reserved0530,   books::Reserved0540,
    books::Reserved0550,  books::Reserved0560,  books::Reserved0570,   books::ValueBeforeRun,
    books::Reserved0580,  books::Reserved0590,  books::Reserved0600,   books::Reserved0610,
    books::Reserved0612,  books::Reserved0620,  books::Reserved0630,   books::Reserved0640,
    books::Reserved0650,  books::Reserved0660,  books::Reserved0670,   books::Reserved0680,
    books::Reserved0690,  books::ClaimAmount,   books::ClaimValue,     books::ClaimItems,
    books::GiftAmount,    books::GiftItems,     books::LostAmount,     books::LostItems,
    books::OwnAmount,     books::OwnItems,      books::RecycleAmount,  books::RecycleItems,
    books::SellAmount,    books::SellItems,     books::SoldAmount,     books::SoldItems,
    books::StolenAmount,  books::StolenItems,   books::TrashAmount,    books::TrashItems,
    books::Reserved0890,  books::Reserved0900,  books::Reserved0910,   books::ItemListViewLetter,
    books::Reserved0920,  books::Reserved0930,  books::Reserved0940,   books::Reserved0950,
    books::Reserved0960,  books::Reserved0970,  books::Reserved0980,   books::Reserved0990,
    books::Reserved1000,  books::Reserved1010,  books::Reserved1020,   books::Reserved1030,
    books::Reserved1040,  books::Reserved1050,  books::Reserved1060,   books::Reserved1070,
    books::Reserved1080,  books::Reserved1090,  books::Reserved1100,   books::Notes,
    books::RecoveredFlag, books::Ounces,        books::Pounds,
};
// Stored order follows the position in each field constant, not the number in its name: BK0310 has
// position 87, right after BK0910 at 86, and the last four run BK4010, BK4000, BK3010, BK3000 at
// 107 to 110. Sorting the list by name would therefore break it. VersionNumber is a second name
// for CubicInches at position 31, so it has no entry of its own.
static_assert(InStoredOrder(kBooksFields));

// Index keys are strings of stored field names, so renaming a C++ constant leaves them valid, but
// changing a stored name means changing the key string too.
constexpr IndexSpec kBooksIndexes[] = {
    books::PrimaryIndex,
    books::ByNameIndex,
};

// The 40 entries hold positions 0 to 39. Reserved fields keep their places: without Reserved0180
// at 18, for example, Phone would no longer be entry 26.
constexpr FieldSpec kAddressFields[] = {
    address::Bookset,      address::ListType,      address::Entry,        address::UpperName,
    address::RowMark,      address::CreatedAt,     address::IsPerson,     address::Flag0080,
    address::Organisation, address::LastName,      address::FirstName,    address::MiddleName,
    address::SavedDate,    address::Address1,      address::Address2,     address::City,
    address::State,        address::Zip,           address::Reserved0180, address::Reserved0190,
    address::Reserved0200, address::Reserved0210,  address::Reserved0220, address::Reserved0230,
    address::Reserved0240, address::Reserved0250,  address::Phone,        address::PhoneExtension,
    address::Reserved0280, address::Reserved0290,  address::Fax,          address::Contact,
    address::Email,        address::Reserved0330,  address::Reserved0340, address::Reserved0350,
    address::Reserved0360, address::VersionNumber, address::Reserved0380, address::Reserved0390,
};
static_assert(InStoredOrder(kAddressFields));

// The list-type letter is part of the key, so entity 7 and place 7 of one bookset have separate
// rows.
constexpr IndexSpec kAddressIndexes[] = {
    address::PrimaryIndex,
};

}  // namespace

// constinit makes the compiler reject any initialiser that needs run-time work, so other static
// initialisers can read the table whatever their order.
constinit const TableSpec kBooksTable = {"zd018002", "Books", kBooksFields, kBooksIndexes, {}};
constinit const TableSpec kAddressTable = {
    "zd018008", "Address", kAddressFields, kAddressIndexes, {}};

}  // namespace schema
