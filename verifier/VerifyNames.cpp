// The name tests: every upper-case key name against the name as typed, and
// the location names items repeat from their entries.
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "verifier/Verifier.h"
#include "verifier/VerifyFigures.h"

namespace verifier {

using schema::IsKeyNameOf;

// Takes the tables one after the other and never stops at a bad name, so one run reports them all.
// Bad books, list entries and items are logged by name, while the cross references get a single
// line for the whole table. A table without rows for the bookset only sets a status line and does
// not fail the test.
void Verifier::VerifySubjectCase() {
  bool passed = true;

  // The bookset keeps its name as typed only, and its key name is formed
  // from it (BooksetKeyName): the rows are walked, and nothing can differ.
  VerifyTable& bookset = dm_->Bookset;
  bookset.First();
  Status(" Verify BOOKSET subject case test begins...");

  VerifyTable& books = dm_->Books;
  Status(" Verify BOOK subject case test begins...");
  // Lands on the first row of bookset 0, and the loop ends at the first row of another bookset.
  // Both need the primary index, which is set when the tables are opened and not here.
  if (!books.LocateKey({0})) {
    Status(" No books found for bookset: 0");
  } else {
    for (; !books.Eof() && books.Int(schema::books::Bookset) == 0; books.Next()) {
      if (IsKeyNameOf(books.TextView(schema::books::UpperName),
                      books.TextView(schema::books::Name)))
        continue;
      // Books have no FAILED line of their own; a bad name shows in this line and in the verdict
      // at the end.
      Append("Bad subject case BOOKS: " + books.Text(schema::books::UpperName));
      passed = false;
    }
  }

  VerifyTable& lists = dm_->Lists;
  Status(" Verify LIST subject case test begins...");
  if (!lists.LocateKey({0})) {
    Status(" No lists found for bookset: 0");
  } else {
    // Kept apart from passed, so that a bad book name does not bring up the FAILED line of the
    // lists.
    bool sectionPassed = true;
    for (; !lists.Eof() && lists.Int(schema::lists::Bookset) == 0; lists.Next()) {
      if (IsKeyNameOf(lists.TextView(schema::lists::UpperName),
                      lists.TextView(schema::lists::Name)))
        continue;
      Append("Bad subject case LIST: " + lists.Text(schema::lists::UpperName));
      sectionPassed = false;
    }
    if (!sectionPassed) {
      Failed("Lists verify subject case: FAILED");
      passed = false;
    }
  }

  VerifyTable& cross = dm_->CrossRef;
  Status(" Verify CROSS subject case test begins...");
  // Asks only whether the bookset has links at all. It looks up by key and so must come before the
  // index is changed below.
  if (!cross.LocateKey({0})) {
    Status(" No cross referecnes found for bookset: 0");
  } else {
    // No line names a row, so the rows are read in the order they are
    // stored, the quickest way through the largest table.
    bool sectionPassed = true;
    cross.SetIndexName("");
    for (cross.First(); !cross.Eof(); cross.Next()) {
      // In stored order a row of another bookset says nothing about the rows after it, so it is
      // skipped and the walk goes on.
      if (cross.Int(schema::cross::Bookset) != 0) continue;
      // Once one name has failed, the && skips the comparison for the remaining rows, as a further
      // bad name would not change the one line written.
      sectionPassed = sectionPassed && IsKeyNameOf(cross.TextView(schema::cross::ItemKey),
                                                   cross.TextView(schema::cross::ItemName));
    }
    // Run All sets the indexes once, before its first test, so a test that changes one has to put
    // it back for those that follow.
    cross.SetIndexName(schema::cross::PrimaryIndex);
    if (!sectionPassed) {
      Failed("Cross reference verify subject case: FAILED");
      passed = false;
    }
  }

  VerifyTable& items = dm_->Items;
  Status(" Verify ITEMS subject case test begins...");
  if (!items.LocateKey({0})) {
    Status(" No items found for bookset: 0");
  } else {
    bool sectionPassed = true;
    for (; !items.Eof() && items.Int(schema::items::Bookset) == 0; items.Next()) {
      if (IsKeyNameOf(items.TextView(schema::items::UpperName),
                      items.TextView(schema::items::ItemName)))
        continue;
      Append("Item failed: " + items.Text(schema::items::UpperName));
      sectionPassed = false;
    }
    if (!sectionPassed) {
      Failed("Items verify subject case: FAILED");
      passed = false;
    }
  }

  if (passed)
    Append("Verify Subject Case: PASSED");
  else
    Failed("Verify Subject Case: FAILED");
}

// Checks each item from book 25 on against the master entries (book 0) of its box, place, room and
// zone: the entry must exist, and its name must equal the copy the item keeps. A number of 0 or
// below means that the item has no such location, and nothing is looked up for it.
void Verifier::VerifyItemLocationNames() {
  VerifyTable& items = dm_->Items;
  VerifyTable& lists = dm_->Lists;
  // The search may land on a later key, so the bookset and book are checked again below. Its
  // result is kept first, so that an empty table can be reported with a message of its own.
  const bool found = items.LocateNearestKey({0, 25});
  if (items.IsEmpty()) {
    Append("No items found in file...");
    return;
  }
  // A failed search is tested before the fields, so they are read only when the cursor was placed
  // on a row.
  if (!found || items.Int(schema::items::Bookset) != 0 || items.Int(schema::items::Book) <= 24) {
    Append("No items found for bookset...");
    return;
  }
  lists.SetIndexName(schema::lists::PrimaryIndex);
  bool passed = true;
  auto wrong = [&](const char* line) {
    Append(line);
    passed = false;
  };
  for (; !items.Eof() && items.Int(schema::items::Bookset) == 0; items.Next()) {
    const int32_t box = items.Int(schema::items::Box);
    const int32_t place = items.Int(schema::items::Place);
    const int32_t room = items.Int(schema::items::Room);
    const int32_t zone = items.Int(schema::items::Zone);
    if (box > 0) {
      // The key is bookset, book, letter, parent and number; boxes, places and zones have the
      // parent 0.
      if (!lists.LocateKey({0, 0, "X", 0, box})) {
        wrong("Box not found for item...");
      } else {
        if (lists.Text(schema::lists::Name) != items.Text(schema::items::BoxName))
          wrong("Box name is wrong...");
        // An item in a box must be where the box is. If box 4 stands in room 5 and an item in it
        // names room 6, the room line is written even when both rooms exist. These checks come
        // before the lookups below, which move the cursor off the box's row.
        if (lists.Int(schema::lists::BoxPlace) != place)
          wrong("Place for item is not the same for box...");
        if (lists.Int(schema::lists::BoxRoom) != room)
          wrong("Room for item is not the same for box...");
        if (lists.Int(schema::lists::BoxZone) != zone)
          wrong("Zone for item is not the same for box...");
      }
    }
    if (place > 0) {
      if (!lists.LocateKey({0, 0, "P", 0, place}))
        wrong("Place not found for item...");
      else if (lists.Text(schema::lists::Name) != items.Text(schema::items::PlaceName))
        wrong("Place name is wrong...");
    }
    // A room is found only under its place: room 5 of place 2 has the key {0, 0, "R", 2, 5}. An
    // item with a room but no place is therefore not looked up here.
    if (place > 0 && room > 0) {
      if (!lists.LocateKey({0, 0, "R", place, room}))
        wrong("Room not found for item...");
      else if (lists.Text(schema::lists::Name) != items.Text(schema::items::RoomName))
        wrong("Room name is wrong...");
    }
    if (zone > 0) {
      if (!lists.LocateKey({0, 0, "Z", 0, zone}))
        wrong("Zone not found for item...");
      else if (lists.Text(schema::lists::Name) != items.Text(schema::items::ZoneName))
        wrong("Zone name is wrong...");
    }
  }
  if (passed)
    Append("Verify Item Location Names: PASSED");
  else
    Failed("Verify Item Location Names : FAILED");
  StatusOnly(" Verify Item Location Names completed.");
}

}  // namespace verifier
