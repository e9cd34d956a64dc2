// The description of the report options as a table: a report type and its
// choices against the paragraph they give, each type's wording, the
// location phrases, the status words and the error text.
#include "app/reports/ReportDescription.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace app {
namespace {

using enum TItemReport;
using L = TLocationChoice;

// Checks every status and leaves the other fields at their defaults, so a case sets only what it
// is about. With nothing more, AllItems gives a simple list in ITEM sequence from all Item Books,
// with no status sentence.
TReportChoices All(TItemReport type) {
  TReportChoices c;
  c.ReportType = type;
  c.Statuses.fill(true);
  return c;
}

// Clears the statuses first, because All has checked every one of them. Its signature matches
// Case::choose, so a case can also name it directly in place of a lambda.
void OwnAndSell(TReportChoices& c) {
  c.Statuses.fill(false);
  c.SetChecked(TStatusBox::Own, true);
  c.SetChecked(TStatusBox::Sell, true);
}

// Index 2 stands for one named book; the cases use 0, the default, for all books and 1 for
// consolidated ones. The name is given in mixed case because the paragraph must turn it into
// capitals: Kitchen becomes KITCHEN.
void Book(TReportChoices& c, const char* name) {
  c.BookIndex = 2;
  c.BookText = name;
}

// Fills in all three texts whatever the choices are. A case with All or Unassigned therefore also
// proves that the text of that level stays out of the paragraph.
void Place(TReportChoices& c, L place, L room = L::All, L zone = L::All) {
  c.Place = place;
  c.PlaceText = "House";
  c.Room = room;
  c.RoomText = "Cellar";
  c.Zone = zone;
  c.ZoneText = "North";
}

// One row of the table: choose changes the choices that All made for the type, and paragraph is
// the whole text expected from them.
struct Case {
  const char* name;
  TItemReport type;
  std::function<void(TReportChoices&)> choose;
  std::string paragraph;
};

// Ends without a full stop because the types go on differently, some with a new sentence and
// others with "for items". Cases with another detail choice spell out their own opening.
const char* const kLead = "Produces a simple list of item DESCRIPTIONS";

TEST(ReportDescription, EachTypeAndChoiceGivesItsParagraph) {
  // A std::string, since the rows join it to literals with +, which two plain character pointers
  // do not allow.
  const std::string lead = kLead;
  const std::vector<Case> cases = {
      {"all items, all statuses, by item", AllItems, [](TReportChoices&) {},
       lead + ". Items will be listed in ITEM sequence within each Item Book. Includes items from "
              "all Item Books. "},
      {"no boxed items, consolidated by room, two statuses", AllItemsUnboxed,
       [](TReportChoices& c) {
         // The three indexes are independent: 1 consolidates the books, order 3 gives ROOM
         // sequence and detail 3 the light listing. The consolidated sentence comes in addition to
         // the one about all Item Books.
         c.BookIndex = 1;
         c.OrderIndex = 3;
         c.DetailIndex = 3;
         OwnAndSell(c);
       },
       "Produces a light detail listing. Items will be listed in ROOM sequence for each PLACE. "
       "Includes items from all Item Books. Only items having a status of OWN or SELL will be "
       "listed. Item Books will be CONSOLIDATED. Items stored in boxes will not be listed."},
      {"one book by category, heavy with image", AllItems,
       [](TReportChoices& c) {
         Book(c, "Kitchen");
         c.OrderIndex = 1;
         c.DetailIndex = 6;
       },
       "Produces a heavy detail listing along with the item's primary image. Items will be listed "
       "in CATEGORY sequence. Includes items from only Item Book: KITCHEN. "},
      {"no status", AllItems, [](TReportChoices& c) { c.Statuses.fill(false); },
       "ERROR: No status values have been selected."},
      {"one box", BoxesByLocation,
       [](TReportChoices& c) {
         // For this type the book fields choose a box: index 1 with the text Box A gives "the box:
         // BOX A".
         c.BookIndex = 1;
         c.BookText = "Box A";
       },
       lead + " for items stored in the box: BOX A. All items in the box will be listed."},
      {"all boxes at all places", BoxesByLocation, [](TReportChoices& c) { Place(c, L::All); },
       lead + " for items stored in ALL BOXES that are located in ALL PLACES.  Includes boxes "
              "that have no location. All items in each box will be listed."},
      {"boxes without a place", BoxesByLocation, [](TReportChoices& c) { Place(c, L::Unassigned); },
       lead + " for items stored in only those BOXES that have no location. "},
      {"all categories with the unassigned, one book", Categories,
       [](TReportChoices& c) {
         // With one book chosen, the sentence for the unassigned items still follows the one that
         // names the book.
         Book(c, "Kitchen");
         c.Unassigned = true;
         // Detail 1 changes the word DESCRIPTIONS to LOCATIONS, so this paragraph cannot start
         // with lead.
         c.DetailIndex = 1;
       },
       "Produces a simple list of item LOCATIONS for items within ALL CATEGORIES. Includes items "
       "from only Item Book: KITCHEN.  Items with no assigned category will be included."},
      {"one category, three statuses", Categories,
       [](TReportChoices& c) {
         // For categories, order 0 means all of them, 1 the items without one, and 2 here a
         // category named by OrderText.
         c.OrderIndex = 2;
         c.OrderText = "Tools";
         OwnAndSell(c);
         // Gift is checked last but comes out first, as GIFT, OWN or SELL: the words keep their
         // own order, not the order of checking.
         c.SetChecked(TStatusBox::Gift, true);
       },
       lead + " for items in category: TOOLS. Includes items from all Item Books. Only items "
              "having a status of GIFT, OWN or SELL will be listed."},
      {"the uncategorised, consolidated", Categories,
       [](TReportChoices& c) {
         c.OrderIndex = 1;
         c.BookIndex = 1;
       },
       lead + " for items with no assigned category. Includes items from all Item Books.  Item "
              "Books will be CONSOLIDATED."},
      {"a place, a room and a zone", Locations,
       [](TReportChoices& c) {
         Place(c, L::Named, L::Named, L::Named);
         // For the location types OrderText is the word after "listed by", while for categories or
         // claims it is the name of the chosen entry.
         c.OrderText = "ZONE";
       },
       lead + " for items located in the place: HOUSE, in the room: CELLAR, in the zone: NORTH. "
              "Includes items from all Item Books. Items will be listed by ZONE. "},
      {"no location, no boxed items", LocationsUnboxed,
       [](TReportChoices& c) {
         // Room and zone stay at All, yet neither is mentioned: without a place the phrase ends at
         // "have no location".
         Place(c, L::Unassigned);
         c.OrderText = "PLACE";
       },
       lead + " for items that have no location. Includes items from all Item Books. Items will "
              "be listed by PLACE.  Items stored in boxes will not be listed."},
      {"a place in all rooms, boxed only", LocationsBoxed,
       [](TReportChoices& c) {
         // The room defaults to All, which brings the sentence about items without a room even
         // though Unassigned is not set. The zone is not mentioned until a room is named.
         Place(c, L::Named);
         c.OrderText = "ROOM";
       },
       lead + " for items located in the place: HOUSE, in ALL ROOMS. This includes those items "
              "that are not assigned to any specific room. Includes items from all Item Books. "
              "Items will be listed by ROOM.  Only items stored in boxes will be listed."},
      {"a place without a room", Locations,
       [](TReportChoices& c) {
         Place(c, L::Named, L::Unassigned);
         c.OrderText = "PLACE";
       },
       lead + " for items located in the place: HOUSE, but have not been  assigned to a specific "
              "room. Includes items from all Item Books. Items will be listed by PLACE. "},
      {"a room in all zones", Locations,
       [](TReportChoices& c) {
         Place(c, L::Named, L::Named, L::All);
         c.OrderText = "ZONE";
       },
       lead + " for items located in the place: HOUSE, in the room: CELLAR, in ALL ZONES. "
              "Includes those items not assiged to any specific zone. Includes items from all "
              "Item Books. Items will be listed by ZONE. "},
      {"a room without a zone", Locations,
       [](TReportChoices& c) {
         Place(c, L::Named, L::Named, L::Unassigned);
         c.OrderText = "ZONE";
       },
       lead + " for items located in the place: HOUSE, in the room: CELLAR, but have not been "
              "assigned to a specific zone. Includes items from all Item Books. Items will be "
              "listed by ZONE. "},
      {"all places with the unplaced", Locations,
       [](TReportChoices& c) {
         Place(c, L::All);
         // For all places the sentence about unplaced items goes with this flag. The box report
         // above has its own wording for boxes without a location and gives it with the flag
         // unset.
         c.Unassigned = true;
         c.OrderText = "PLACE";
       },
       lead + " for items located in ALL PLACES. This includes those items that are not "
              "assigned to any specific place. Includes items from all Item Books. Items will be "
              "listed by PLACE. "},
      {"a claim, consolidated", Claims,
       [](TReportChoices& c) {
         // Claims have group entries before the named ones: 3 is all PAID claims, as the next case
         // shows, and 4 here is the claim in OrderText.
         c.OrderIndex = 4;
         c.OrderText = "Flood";
         c.BookIndex = 1;
       },
       lead + " for items on claim: FLOOD. Includes items from all Item Books.  Item Books will "
              "be CONSOLIDATED."},
      {"the paid claims", Claims, [](TReportChoices& c) { c.OrderIndex = 3; },
       lead + " for items on all PAID claims. Includes items from all Item Books. "},
      {"all policies", Policies, [](TReportChoices&) {},
       lead + " for items on ALL POLICIES. Includes items from all Item Books. "},
      {"a seller, consolidated", Sellers,
       [](TReportChoices& c) {
         c.OrderIndex = 2;
         // The byte E9 is a small e with acute in Windows-1252 and C9 is its capital, so the
         // upper-casing must reach beyond ASCII. A hex escape takes in every hex digit after it,
         // so a letter from a to f must not follow directly.
         c.OrderText = "Caf\xE9";
         c.BookIndex = 1;
       },
       lead + " for items from seller: CAF\xC9. Includes items from all Item Books.  Item Books "
              "will be CONSOLIDATED."},
      {"an owner in one book", Owners,
       [](TReportChoices& c) {
         c.OrderIndex = 1;
         c.OrderText = "Bob";
         Book(c, "Garage");
       },
       lead + " for items for owner: BOB. Includes items from only Item Book: GARAGE. "},
      {"a closed claim: its second entry is AMOUNTS", ClosedClaims,
       [](TReportChoices& c) {
         c.OrderIndex = 1;
         c.OrderText = "Fire";
         // The same index gives LOCATIONS for categories. This type also has no sentence about
         // Item Books, though the book choice is left at its default.
         c.DetailIndex = 1;
       },
       "Produces a simple list of item AMOUNTS for items on claim: FIRE. "},
      {"a primary beneficiary, by contingent, consolidated", Beneficiaries,
       [](TReportChoices& c) {
         // NineIndex chooses the primary beneficiary: 0 all, 1 none, 2 here the one in NineText.
         // TenIndex stays 0, which reads as all contingents, and OrderIndex 1 lists by contingent.
         // The closing sentence on OWN or SELL appears although every status is checked.
         c.NineIndex = 2;
         c.NineText = "Caf\xE9";
         c.OrderIndex = 1;
         c.BookIndex = 1;
       },
       lead + " for items with primary beneficiary: CAF\xC9 and contingent: ALL BENEFICIARIES "
              "(includes items without a contingent beneficiary). Items will be listed by "
              "Contingent Beneficiary. Includes items from all Item Books.  Item Books will be "
              "CONSOLIDATED. Includes only those items that are owned (item must have a status "
              "of OWN or SELL)."},
      {"no beneficiaries", Beneficiaries, [](TReportChoices& c) { c.NineIndex = 1; },
       lead + " for items with no beneficiaries. Items will be listed by Primary Beneficiary. "
              "Includes items from all Item Books.  Includes only those items that are owned "
              "(item must have a status of OWN or SELL)."},
      {"all primaries, a contingent", Beneficiaries,
       [](TReportChoices& c) {
         // The contingent is named at index 3 here, while the primary above was named at 2.
         c.TenIndex = 3;
         c.TenText = "Bob";
       },
       lead + " for items with primary: ALL BENEFICIARIES and a contingent beneficiary: BOB. "
              "Items will be listed by Primary Beneficiary. Includes items from all Item Books. "
              " Includes only those items that are owned (item must have a status of OWN or "
              "SELL)."},
      {"value history of one book's changes, one status", ValueHistory,
       [](TReportChoices& c) {
         c.OrderIndex = 1;
         c.DetailIndex = 1;
         Book(c, "Kitchen");
         // A single status is written without a comma or "or", and ends the sentence about the
         // items.
         c.Statuses.fill(false);
         c.SetChecked(TStatusBox::Own, true);
       },
       "Produces a report showing the value setup information for an item. Includes value "
       "change history. The report will include items from only Item Book: KITCHEN where an "
       "appreciation or depreciation method is selected (whether active or inactive) and having "
       "a status of OWN."},
      {"value setup, consolidated", ValueHistory, [](TReportChoices& c) { c.BookIndex = 1; },
       "Produces a report showing the value setup information for an item. Excludes value "
       "change history. The report will include  all items from all Item Books. Item Books will "
       "be CONSOLIDATED."},
      {"value history of all books, two statuses", ValueHistory, OwnAndSell,
       "Produces a report showing the value setup information for an item. Excludes value "
       "change history. The report will include  all items from all Item Books having a status "
       "of OWN or SELL."},
      {"value history without a status", ValueHistory,
       [](TReportChoices& c) { c.Statuses.fill(false); },
       "ERROR: No status values have been selected."},
      {"all boxes, a page each", ItemsInBoxes, [](TReportChoices& c) { c.NewPage = true; },
       lead + " for all items in ALL BOXES. Items from all Item Books will be included. Items in "
              "boxes will be listed by Box within each Item Book. Each box will print on a new "
              "page."},
      {"one box of one book", ItemsInBoxes,
       [](TReportChoices& c) {
         c.OrderIndex = 1;
         c.OrderText = "Box A";
         Book(c, "Garage");
         // Set on purpose for a single box: the sentence about a new page belongs to ALL BOXES and
         // must not appear here.
         c.NewPage = true;
       },
       lead + " for all items in box: BOX A. Only items from Item Book: GARAGE will be listed."},
      {"all boxes consolidated", ItemsInBoxes, [](TReportChoices& c) { c.BookIndex = 1; },
       lead + " for all items in ALL BOXES. Items from all Item Books will be listed. Item Books "
              "will be consolidated."},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Fresh choices for each row, so nothing set by one case carries over to the next.
    TReportChoices c = All(test.type);
    test.choose(c);
    // Compares the whole text, so double spaces and a space at the end count as well.
    EXPECT_EQ(ReportDescription(c), test.paragraph);
  }
}

TEST(ReportDescription, TheStatusWordsJoinWithCommasAndOrBeforeTheLast) {
  TReportChoices c = All(AllItems);
  // Asked directly, the function lists all nine words; in the paragraphs a full set of statuses
  // gives no status sentence.
  EXPECT_EQ(CheckedStatusWords(c), "CLAIM, GIFT, LOST, OWN, RECYCLE, SELL, SOLD, STOLEN or TRASH");
  c.Statuses.fill(false);
  EXPECT_EQ(CheckedStatusWords(c), "");
  c.SetChecked(TStatusBox::Trash, true);
  EXPECT_EQ(CheckedStatusWords(c), "TRASH");
  // Trash is already checked, yet CLAIM comes first; with two words there is only "or" and no
  // comma.
  c.SetChecked(TStatusBox::Claim, true);
  EXPECT_EQ(CheckedStatusWords(c), "CLAIM or TRASH");
}

}  // namespace
}  // namespace app
