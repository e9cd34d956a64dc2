// The History table (copies of items closed on a claim), the Cross table
// (one row per link between an item and a list entry), the Images table
// (per subject a control row with picture number 0 and its pictures from 1,
// chained by IM0090 and IM0100), the Reports work table (emptied and
// refilled before each report) and the MACRS table, which the application
// only ever closes.
#include "schema/CrossFields.h"
#include "schema/HistoryFields.h"
#include "schema/ImagesFields.h"
#include "schema/MacrsFields.h"
#include "schema/ReportsFields.h"
#include "schema/Schema.h"

namespace schema {
namespace {

// One entry per stored column of a history row. The order is part of the table's layout, so a
// column is added or moved here and in its header together.
constexpr FieldSpec kHistoryFields[] = {
    history::Kind,
    history::ClaimKey,
    history::ItemKey,
    history::Number,
    history::ItemName,
    history::Description,
    history::AddedDate,
    history::CategoryName,
    history::HistoryDate,
    history::RowMark,
    history::ComputedValue,
    history::HasPurchaseDate,
    history::CurrentValue,
    history::PaidAmount,
    history::ReplacementValue,
    history::PolicyName,
    history::ClaimRepair,
    history::RepairCost,
    history::WarrantyName,
    history::BoughtDate,
    history::MerchantDescription,
    history::MerchantName,
    history::ModelNumber,
    history::SerialNumber,
    history::ConditionName,
    history::Color,
    history::Quantity,
    history::HeightFeet,
    history::HeightInches,
    history::LengthFeet,
    history::LengthInches,
    history::WidthFeet,
    history::WidthInches,
    history::Pounds,
    history::Ounces,
    history::SoldAmount,
    history::SoldDate,
    history::BuyerDescription,
    history::BuyerName,
    history::AcquiredDate,
    history::BenefactorDescription,
    history::BenefactorName,
    history::OwnerDescription,
    history::OwnerName,
    history::MadeByDescription,
    history::MadeByName,
    history::ClaimName,
    history::Claim,
    history::BeneficiaryDescription,
    history::BeneficiaryName,
    history::Beneficiary2Description,
    history::Beneficiary2Name,
    history::Copy0920,
    history::Copy0930,
    history::Copy0940,
    history::Copy1110,
    history::Copy1120,
    history::Copy1130,
    history::Copy1140,
    history::Copy1150,
    history::Copy1160,
    history::Copy1170,
    history::Copy1180,
    history::Origin,
    history::Copy1220,
    history::Copy1230,
    history::Notes,
    history::ZeroDate,
    history::WrittenAt,
};
// Each constant carries its own position, as SR0030 carries 4 and SR0040 carries 5 in the Lists
// header, so list and header could drift apart. A list that fails this check stops the build.
static_assert(InStoredOrder(kHistoryFields));

// Key fields and options come with the constant, unlike kItemsIndexes, which spells them out, so a
// key is changed in the header.
constexpr IndexSpec kHistoryIndexes[] = {
    history::PrimaryIndex,
};

// The grid reads across, then down: ItemBook is the fifth column and ItemKey, on the next row, the
// sixth.
constexpr FieldSpec kCrossFields[] = {
    cross::Bookset, cross::ListType, cross::Parent,    cross::Entry,     cross::ItemBook,
    cross::ItemKey, cross::ItemName, cross::CreatedAt, cross::ChangedAt,
};
static_assert(InStoredOrder(kCrossFields));

// A row is filed under all four, so changing a key field moves it in each index that uses that
// field.
constexpr IndexSpec kCrossIndexes[] = {
    cross::PrimaryIndex,
    cross::ByTypeIndex,
    cross::ByItemIndex,
    cross::ByItem20Index,
};

// Control rows and picture rows share this one layout. Reserved columns hold their places: without
// Reserved0055, at position 7 counted from 0, ChangedAt would slide from 8 to 7 and no longer
// match the stored order.
constexpr FieldSpec kImagesFields[] = {
    images::Bookset,          images::Marker,       images::SubjectKind,  images::SubjectParent,
    images::SubjectNumber,    images::SubjectItem,  images::Picture,      images::Reserved0055,
    images::ChangedAt,        images::Reserved0065, images::Reserved0070, images::InPictureFolder,
    images::FileName,         images::Previous,     images::Next,         images::AdjustSize,
    images::NextNumber,       images::LastShown,    images::Reserved0140, images::Zoom,
    images::FolderFileName,   images::Autosize,     images::Reserved0180, images::Reserved0190,
    images::NumberOfPictures, images::Reserved0210, images::Reserved0220, images::Reserved0230,
    images::Reserved0240,     images::Reserved0250,
};
static_assert(InStoredOrder(kImagesFields));

constexpr IndexSpec kImagesIndexes[] = {
    images::PrimaryIndex,
};

// Seven runs of five numbered slots make up 35 of the 39 columns. The names do not tell what a
// slot holds, so the code that fills a report and the code that reads it must agree on each slot.
constexpr FieldSpec kReportsFields[] = {
    reports::Group1,    reports::Group2,   reports::Group3,   reports::Group4,   reports::Group5,
    reports::WrittenAt, reports::LineDate, reports::Number1,  reports::Number2,  reports::Number3,
    reports::Number4,   reports::Number5,  reports::Text1,    reports::Text2,    reports::Text3,
    reports::Text4,     reports::Text5,    reports::Amount1,  reports::Amount2,  reports::Amount3,
    reports::Amount4,   reports::Amount5,  reports::Integer1, reports::Integer2, reports::Integer3,
    reports::Integer4,  reports::Integer5, reports::Date1,    reports::Date2,    reports::Date3,
    reports::Date4,     reports::Date5,    reports::Flag1,    reports::Flag2,    reports::Flag3,
    reports::Flag4,     reports::Flag5,    reports::ReportId, reports::RunAt,
};
static_assert(InStoredOrder(kReportsFields));

constexpr IndexSpec kReportsIndexes[] = {
    reports::PrimaryIndex,
};

// A table needs one column; the application reads none.
constexpr FieldSpec kMacrsFields[] = {
    macrs::Column,
};
static_assert(InStoredOrder(kMacrsFields));

}  // namespace

// The tables stand outside the unnamed namespace so that other files can link to them, while their
// arrays stay private. With constinit the compiler refuses a table that needs code at start-up, so
// static initialisers elsewhere can read one whatever the initialisation order.
constinit const TableSpec kHistoryTable = {
    "zd018090", "History", kHistoryFields, kHistoryIndexes, {}};
constinit const TableSpec kCrossTable = {"zd018009", "Cross", kCrossFields, kCrossIndexes, {}};
constinit const TableSpec kImagesTable = {"zd018007", "Images", kImagesFields, kImagesIndexes, {}};
constinit const TableSpec kReportsTable = {
    "zd018027", "Reports", kReportsFields, kReportsIndexes, {}};
// The first empty braces mean no indexes, as C++ has no array of zero length to name here; the
// table therefore declares no primary key.
constinit const TableSpec kMacrsTable = {"zd018039", "MACRS", kMacrsFields, {}, {}};

}  // namespace schema
