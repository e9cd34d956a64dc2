/*
 * Builds the verifier's data module: a database component, and table components that each get a
 * list of the fields to carry. MakeDatabase only configures the database; the TVerifyDM
 * constructor binds the tables to it, connects, and then refuses a file that came up read-only or
 * whose tables do not match the schema. A constructor that returns therefore leaves a connected
 * database, with the tables still to be opened for the tests. The destructor drops the database
 * ahead of the tables.
 */
#include "verifier/VerifyDM.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/db/Errors.h"
#include "schema/AddressFields.h"
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/HistoryFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/SchemaCheck.h"
#include "schema/SnapshotFields.h"
#include "schema/SystemFields.h"

namespace verifier {

namespace {

using Fields = std::vector<schema::FieldSpec>;

// The totals here are the stored side of a test's comparison. PlaceCount, for instance, decides
// whether the room totals test runs or is bypassed, and VersionKey and VersionNumber are what
// version locking compares.
Fields BooksetFields() {
  using namespace schema::system;
  // No SC0010: the file keeps the bookset's name as typed only.
  return {
      Bookset,      BooksetName,      CategoryCount, PolicyCount,   ConditionCount, EntityCount,
      PlaceCount,   RoomCount,        ZoneCount,     BoxCount,      ClaimCount,     WarrantyCount,
      BookCount,    VersionKey,       CubicFeet,     CubicInches,   ItemCount,      CurrentValue,
      PaidAmount,   ReplacementValue, ClaimAmount,   ClaimValue,    ClaimItems,     GiftAmount,
      GiftItems,    LostAmount,       LostItems,     OwnAmount,     OwnItems,       RecycleAmount,
      RecycleItems, SellAmount,       SellItems,     SoldAmount,    SoldItems,      StolenAmount,
      StolenItems,  TrashAmount,      TrashItems,    VersionNumber, Pounds,         Ounces};
}

// The sums come per status as an amount and an item count, such as GiftAmount with GiftItems;
// claims have ClaimValue as well.
Fields BooksFields() {
  using namespace schema::books;
  return {Bookset,          Book,       UpperName,     Name,         CurrentValue, ItemCount,
          ReplacementValue, PaidAmount, CubicFeet,     CubicInches,  VersionKey,   ClaimAmount,
          ClaimValue,       ClaimItems, GiftAmount,    GiftItems,    LostAmount,   LostItems,
          OwnAmount,        OwnItems,   RecycleAmount, RecycleItems, SellAmount,   SellItems,
          SoldAmount,       SoldItems,  StolenAmount,  StolenItems,  TrashAmount,  TrashItems,
          Pounds,           Ounces};
}

// One table holds several list types, told apart by ListType, so this list mixes fields of
// different types: RoomCount is read on "P" rows, for example. Each of the eight roles brings four
// fields, Value, Paid, Replacement and Items, 32 in all. Lists20, on the same table, gets a
// shorter list of its own, enough to walk rows by key.
Fields ListsFields() {
  using namespace schema::lists;
  return {Bookset,
          Book,
          ListType,
          Parent,
          Entry,
          UpperName,
          Name,
          Status,
          BoxPlace,
          RoomCount,
          BoxesLocated,
          ItemCount,
          CurrentValue,
          HeightFeet,
          HeightInches,
          LengthFeet,
          LengthInches,
          CubicFeet,
          CubicInches,
          PaidAmount,
          ReplacementValue,
          ClaimPolicy,
          Coverage,
          ProviderContact,
          BorrowerValue,
          BorrowerPaid,
          BorrowerReplacement,
          BorrowerItems,
          BuyerValue,
          BuyerPaid,
          BuyerReplacement,
          BuyerItems,
          MadeByValue,
          MadeByPaid,
          MadeByReplacement,
          MadeByItems,
          MerchantValue,
          MerchantPaid,
          MerchantReplacement,
          MerchantItems,
          OwnerValue,
          OwnerPaid,
          OwnerReplacement,
          OwnerItems,
          BenefactorValue,
          BenefactorPaid,
          BenefactorReplacement,
          BenefactorItems,
          BeneficiaryValue,
          BeneficiaryPaid,
          BeneficiaryReplacement,
          BeneficiaryItems,
          Beneficiary2Value,
          Beneficiary2Paid,
          Beneficiary2Replacement,
          Beneficiary2Items,
          VersionKey,
          ItemsLocated,
          LooseItems,
          BoxedItems,
          Pounds,
          Ounces};
}

// ItemIndex depends on this list: it reads Bookset, Book, UpperName, Box, Claim and the eight role
// fields, such as Merchant and Owner.
Fields ItemsFields() {
  using namespace schema::items;
  return {Bookset,
          Book,
          UpperName,
          ItemName,
          Status,
          StatusChangeDate,
          StatusWord,
          Category,
          Box,
          BoxName,
          Zone,
          ZoneName,
          Room,
          Place,
          RoomName,
          PlaceName,
          CurrentValue,
          PaidAmount,
          ReplacementValue,
          PurchaseDate,
          Merchant,
          Quantity,
          HeightFeet,
          HeightInches,
          LengthFeet,
          LengthInches,
          WidthFeet,
          WidthInches,
          Policy,
          Buyer,
          AcquiredDate,
          DocumentBox,
          Condition,
          Beneficiary,
          Beneficiary2,
          Benefactor,
          Owner,
          Claim,
          ClaimRepair,
          Warranty,
          Borrower,
          MadeBy,
          RepairCost,
          PercentChange,
          BusinessStartDate,
          BaseValue,
          ChangeInYears,
          ValueType,
          LastAppliedDate,
          FinalValue,
          FixedAmount,
          AppliedChanges,
          UpdateTypeSVC,
          ChangeApplied,
          BusinessEndDate,
          StandardStartDate,
          StandardEndDate,
          UpdateTypeITX,
          StandardWorkAmount,
          DerivedWorkAmount,
          NextChangeDate,
          ValueBeforeLastChange,
          LastChangeDate,
          VersionKey,
          Pounds,
          Ounces};
}

// Carries the three measures in feet and inches, the six numbers VolumeOf takes, and the weight as
// Pounds and Ounces.
Fields HistoryFields() {
  using namespace schema::history;
  return {Kind,         ClaimKey,   ItemKey,          Number,
          CurrentValue, PaidAmount, ReplacementValue, ClaimRepair,
          RepairCost,   HeightFeet, HeightInches,     LengthFeet,
          LengthInches, WidthFeet,  WidthInches,      Pounds,
          Ounces};
}

Fields SnapshotFields() {
  using namespace schema::snapshot;
  Fields fields = {Book, ListType, Parent, Entry, Role, Year};
  // Each entry of Months adds five fields after the six listed above, so n months give 6 + 5n
  // fields: 66 for twelve. An entry added to Months is picked up here without a change.
  for (const MonthFields& m : Months)
    fields.insert(fields.end(),
                  {m.ItemCount, m.CurrentValue, m.PaidAmount, m.ReplacementValue, m.Written});
  return fields;
}

std::unique_ptr<zdb::TZDBDatabase> MakeDatabase(std::string fileName, std::string databaseName) {
  auto database = std::make_unique<zdb::TZDBDatabase>(nullptr);
  database->SetName("CorvaleDB");
  database->SetSessionName("Default");
  database->SetDatabaseName(std::move(databaseName));
  database->SetDatabaseFileName(std::move(fileName));
  database->SetExclusive(true);
  database->SetMultiUser(false);
  database->SetMaxConnections(500);
  // A repair that would leave a table of the schema out never takes the
  // file's place.
  database->OnRepairCheck = [](rtl::TObject*, zdb::TZDBRepairReport& report, std::string& refusal) {
    schema::CheckRepairedTables(report, refusal);
  };
  return database;
}

}  // namespace

// Members are built in the order the class declares them, and CorvaleDB comes first there, so the
// tables can take a reference to it. The flag after the table name marks a component as read-only;
// it is false for Lists alone, the one table a test writes to.
TVerifyDM::TVerifyDM(rtl::TComponent* owner, std::string databaseFileName, std::string databaseName)
    : rtl::TComponent(owner),
      CorvaleDB(MakeDatabase(std::move(databaseFileName), std::move(databaseName))),
      Bookset(*CorvaleDB, "Bookset", schema::kSystemTable, true, BooksetFields()),
      Books(*CorvaleDB, "Books", schema::kBooksTable, true, BooksFields()),
      Lists(*CorvaleDB, "Lists", schema::kListsTable, false, ListsFields()),
      Lists20(*CorvaleDB, "Lists20", schema::kListsTable, true,
              {schema::lists::Bookset, schema::lists::Book, schema::lists::ListType,
               schema::lists::Parent, schema::lists::Entry, schema::lists::UpperName}),
      Items(*CorvaleDB, "Items", schema::kItemsTable, true, ItemsFields()),
      CrossRef(*CorvaleDB, "CrossRef", schema::kCrossTable, true,
               {schema::cross::Bookset, schema::cross::ListType, schema::cross::Parent,
                schema::cross::Entry, schema::cross::ItemBook, schema::cross::ItemKey,
                schema::cross::ItemName}),
      History(*CorvaleDB, "History", schema::kHistoryTable, true, HistoryFields()),
      Snapshot(*CorvaleDB, "Snapshot", schema::kSnapshotTable, true, SnapshotFields()),
      Address(*CorvaleDB, "Address", schema::kAddressTable, true,
              {schema::address::Bookset, schema::address::ListType, schema::address::Entry,
               schema::address::Organisation, schema::address::VersionNumber}) {
  SetName("VerifyDM");
  // A failed open raises from here. When an exception leaves a constructor, the destructor of that
  // class does not run, so the two refusals below disconnect by themselves before they raise.
  CorvaleDB->SetConnected(true);
  // The engine opens a file it cannot have for writing read-only, as it
  // does when another program holds it; the verifier must have it alone.
  if (CorvaleDB->ReadOnly()) {
    CorvaleDB->SetConnected(false);
    db::DatabaseError("Cannot open database file '" + CorvaleDB->DatabaseFileName() +
                          "' exclusively: another program has it open, or it cannot be written",
                      CorvaleDB.get());
  }
  // A file whose tables are not the program's is not checked at all.
  if (const std::string mismatch = schema::DatabaseMismatch(*CorvaleDB->Handle());
      !mismatch.empty()) {
    // mismatch is a string of its own, so its text outlives the handle it was found through.
    CorvaleDB->SetConnected(false);
    db::DatabaseError("Database file '" + CorvaleDB->DatabaseFileName() +
                          "' is not a database of this program: " + mismatch + ".",
                      CorvaleDB.get());
  }
}

// Members go in reverse order of declaration, so without the reset the tables would be destroyed
// first and CorvaleDB last. After it CorvaleDB is null, and nothing that runs later in the
// destruction may use it.
TVerifyDM::~TVerifyDM() {
  // The tables close with the connection; the database component then
  // forgets them before they go.
  CorvaleDB.reset();
}

// Works on the row the table stands on and moves nothing, so the caller must have found the
// bookset row first, as with LocateKey({0}).
std::string BooksetKeyName(const VerifyTable& bookset) {
  return schema::KeyName(bookset.Text(schema::system::BooksetName));
}

}  // namespace verifier
