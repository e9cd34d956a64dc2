// The last two tests of the sequence: the room counts of places, and the
// version marks of the five control rows.
#include "schema/AddressFields.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"
#include "schema/VersionKeys.h"
#include "verifier/Verifier.h"
#include "verifier/VerifyFigures.h"

namespace verifier {

// Holds the RoomCount stored on a place's row against a recount of its room rows. Lists and
// Lists20 are two components on the same table: the outer loop walks the places on one while the
// inner loop moves the other, so counting does not disturb the outer position.
void Verifier::VerifyRoomTotalsForPlaces() {
  VerifyTable& bookset = dm_->Bookset;
  VerifyTable& lists = dm_->Lists;
  VerifyTable& rooms = dm_->Lists20;
  if (!bookset.LocateKey({0})) {
    Failed("Verify Room Totals for Places: FAILED.");
    Status(" Bookset record not found.");
    return;
  }
  // A bypass is logged with Append, not Failed, so it leaves AllTestsPassed as it was.
  if (bookset.Int(schema::system::PlaceCount) <= 0) {
    Append("Bookset Total Places := 0");
    Append("Verify Room Totals for Places BYPASSED.");
    Status(" There are no places for the bookset.");
    return;
  }
  // Both loops stop at the first row outside their group, which is right only while rows come in
  // key order: bookset, book, list type, parent, entry.
  lists.SetIndexName(schema::lists::PrimaryIndex);
  rooms.SetIndexName(schema::lists::PrimaryIndex);
  bool passed = true;
  // Nothing at or after the first place: no place to walk.
  const bool any = lists.LocateNearestKey({0, 0, "P", 0, 1});
  for (; any && !lists.Eof(); lists.Next()) {
    // The nearest key may already be a row of another kind, so the first row is tested like the
    // later ones.
    if (lists.Int(schema::lists::Bookset) != 0 || lists.Int(schema::lists::Book) > 0 ||
        lists.Text(schema::lists::ListType) != "P" || lists.Int(schema::lists::Parent) != 0) {
      break;
    }
    const int64_t stored = lists.Int(schema::lists::RoomCount);
    if (stored < 1) continue;
    const int32_t place = lists.Int(schema::lists::Entry);
    const int32_t book = lists.Int(schema::lists::Book);
    int64_t count = 0;
    // For place 7 the search starts at {0, 0, "R", 7, 1} and counts rows until the parent is no
    // longer 7; with 3 stored and 3 found the line ends in "has 3 rooms - Rooms found = 3."
    if (rooms.LocateNearestKey({0, 0, "R", place, 1})) {
      for (; !rooms.Eof(); rooms.Next()) {
        if (rooms.Int(schema::lists::Bookset) != 0 || rooms.Int(schema::lists::Book) != book ||
            rooms.Text(schema::lists::ListType) != "R" ||
            rooms.Int(schema::lists::Parent) != place) {
          break;
        }
        ++count;
      }
    }
    const std::string head = "Place " + lists.Text(schema::lists::UpperName) + "[" + Num(place) +
                             "] has " + Num(stored) + " rooms - ";
    if (count == stored) {
      Append(head + "Rooms found = " + Num(count) + ".");
    } else {
      Append(head + "Found = " + Num(count) + ".");
      // The walk goes on, so a later mismatch still gets its own line, and the FAILED result is
      // written once at the end.
      passed = false;
    }
  }
  if (passed)
    Append("Verify Room Totals for Places: PASSED.");
  else
    Failed("Verify Room Totals for Places: FAILED.");
}

// Checks the control rows of five tables with one lambda: the row must exist, then its version key
// must match, then its version number. The chain of && stops at the first failure, so at most one
// FAILED line is written.
void Verifier::VerifyVersionLocking() {
  Append("Verify Version Locking for 100 in progress...");
  log_->RepaintLog();
  TVerifyDM& dm = *dm_;
  const std::string key = std::to_string(schema::kVersionKeys.Integer);
  // The key values given to LocateKey below are those of the primary index.
  for (VerifyTable* t : {&dm.Bookset, &dm.Books, &dm.Lists, &dm.Address, &dm.Items})
    t->SetIndexName(schema::kPrimaryIndexName);
  // Each row is looked up only when the rows before it passed.
  auto check = [&](VerifyTable& table, auto locate, const schema::FieldSpec& keyField,
                   const schema::IntField& numberField, const char* missing, const char* keyLine,
                   const char* numberLine) {
    if (!locate()) {
      Failed("Verify Version Locking: FAILED.");
      // A missing row is explained in the status, a wrong key or number by a second log line.
      Status(missing);
      return false;
    }
    // The key field may be text or an integer; its declared type picks the constant to expect, and
    // both sides are compared as strings.
    const bool textKey = keyField.Type == schema::FieldType::String;
    const std::string stored = textKey ? table.Text(keyField.Name) : Num(table.Int(keyField.Name));
    const std::string expected = textKey ? std::string(schema::kVersionKeys.Text) : key;
    if (stored != expected) {
      Failed("Verify Version Locking: FAILED.");
      Append(keyLine);
      return false;
    }
    if (table.Int(numberField) != schema::kVersionNumber) {
      Failed("Verify Version Locking: FAILED.");
      Append(numberLine);
      return false;
    }
    return true;
  };
  const bool passed =
      check(
          dm.Bookset, [&] { return dm.Bookset.LocateKey({0}); }, schema::system::VersionKey,
          schema::system::VersionNumber, "Bookset record not found.", "System Version Key Invalid.",
          "System Version Number Invalid.") &&
      check(
          dm.Books,
          [&] {
            return dm.Books.LocateKey({0, 0});
          },
          schema::books::VersionKey, schema::books::VersionNumber,
          "Book control record  not found.", "Book Version Key Invalid.",
          "Book Version Number Invalid.") &&
      check(
          dm.Lists,
          [&] {
            return dm.Lists.LocateKey({0, 0, "0", 0, 0});
          },
          schema::lists::VersionKey, schema::lists::VersionNumber,
          "List control record  not found.", "Lists Version Key Invalid.",
          "Lists Version Number Invalid.") &&
      check(
          dm.Address,
          [&] {
            // This table's version key is read from the Organisation field.
            return dm.Address.LocateKey({0, "0", 0});
          },
          schema::address::Organisation, schema::address::VersionNumber,
          "Address control record  not found.", "Address Version Key Invalid.",
          "Address Version Number Invalid.") &&
      check(
          dm.Items,
          [&] {
            return dm.Items.LocateKey({0, 0, "000000"});
          },
          schema::items::VersionKey, schema::items::VersionNumber,
          "Items control record  not found.", "Items Version Key Invalid.",
          "Items Version Number Invalid.");
  if (!passed) return;
  Append("Verify Version Locking 100: PASSED.");
  Status(" Verify process for Version Locking is done.");
}

}  // namespace verifier
