// Covers: app/reports/EntryLines, app/reports/LineWriting
// The filler of the grouped item reports on the grouped fixture: the
// lines of the work table in the order the templates read them, for each
// report type and the choices that narrow it (one entry, one book, the
// book choice, a location, a claim state, the beneficiaries), the empty
// box, the items without a category across books, the closed claims from
// the history, a chosen entry that is gone, and Cross given its index back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/reports/EntryLines.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "tests/app/reports/GroupedFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using Strings = std::vector<std::string>;
// The key that stands where an item has no category, room, zone or beneficiary. It sorts after
// names, so "GARAGE|" + Z + "|DRILL" is expected below "GARAGE|TOOLS|RADIO".
const std::string Z(kUnassignedKey);

class EntryLinesTest : public GroupedReportTest {};

// Every case goes through the same loop below: a fill with its choices, then the work table read
// back as text, one string a line with the fields joined by "|".
TEST_F(EntryLinesTest, EachTypeWritesTheLinesOfItsEntriesInTheOrderTheTemplatesRead) {
  struct Case {
    const char* name;
    TReportChoices choices;
    Strings lines;
    // The five group keys unless a case asks for more. Empty fields at the end of a line are
    // missing from its text, so "*ALL|BOX A|TOASTER" stands for five fields of which the last two
    // are empty. An empty field between others keeps its place.
    std::vector<const char*> fields = {"RT0010", "RT0020", "RT0030", "RT0040", "RT0050"};
  };
  // Takes the choices by value, changes that copy and returns it, so a case can alter one or two
  // choices inside the table without a variable of its own.
  auto with = [](TReportChoices c, const std::function<void(TReportChoices&)>& change) {
    change(c);
    return c;
  };
  // In these lines "*ALL" is the key of a level that is not split up, such as the book of a
  // consolidated report, and -1 is the number beside it. A named book has its own key and number:
  // GARAGE with 26.
  const std::vector<Case> cases = {
      {"all boxes: the empty box has one line of its own",
       Choices(BoxesByLocation),
       {"*ALL|BOX A|TOASTER|-1|1|Box A|Toaster", "*ALL|BOX B|~NONE|0|2|Box B"},
       {"RT0010", "RT0020", "RT0030", "RT0210", "RT0220", "RT0320", "RT0330"}},
      {"the boxes of a place", At(BoxesByLocation, "House", "", "", ""), {"*ALL|BOX A|TOASTER"}},
      {"the boxes of a place without a room",
       At(BoxesByLocation, "Shed", "UNASSIGNED", "", ""),
       {}},
      {"one box",
       with(Choices(BoxesByLocation),
            [](TReportChoices& c) {
              // For the box report the book choice holds a box, not a book. Index 2 with the text
              // "Box B" leaves Box A's line out, and since Box B has no items its one line carries
              // "~NONE" as item key.
              c.BookIndex = 2;
              c.BookText = "Box B";
            }),
       {"*ALL|BOX B|~NONE"}},
      {"all items in boxes: no line for an empty box",
       Choices(ItemsInBoxes),
       {"KITCHEN|BOX A|TOASTER"}},
      {"categories",
       Entry(Categories, 0, "ALL CATEGORIES"),
       {"GARAGE|TOOLS|RADIO", "KITCHEN|TOOLS|LAMP", "KITCHEN|TOOLS|TOASTER"}},
      {"categories and the items without one, last in each book",
       with(Entry(Categories, 0, "ALL CATEGORIES"), [](TReportChoices& c) { c.Unassigned = true; }),
       {"GARAGE|TOOLS|RADIO", "GARAGE|" + Z + "|DRILL", "GARAGE|" + Z + "|SAW",
        "KITCHEN|TOOLS|LAMP", "KITCHEN|TOOLS|TOASTER", "KITCHEN|" + Z + "|BROKEN",
        "KITCHEN|" + Z + "|VASE"}},
      {"one category of one book",
       with(Entry(Categories, 2, "Tools"),
            [](TReportChoices& c) {
              // Book index 3 is Garage here, after all books (0), consolidated (1) and Kitchen
              // (2). Likewise Tools has index 2 in the category list, behind the two fixed
              // entries. Of the three items in Tools, RADIO alone is in Garage.
              c.BookIndex = 3;
              c.BookText = "Garage";
            }),
       {"GARAGE|TOOLS|RADIO|26|1|Garage|Tools|Radio"},
       {"RT0010", "RT0020", "RT0030", "RT0210", "RT0220", "RT0310", "RT0320", "RT0330"}},
      {"only the items without a category, consolidated",
       with(Entry(Categories, 1, "*UNASSIGNED ONLY"), [](TReportChoices& c) { c.BookIndex = 1; }),
       {"*ALL|" + Z + "|BROKEN|-1", "*ALL|" + Z + "|DRILL|-1", "*ALL|" + Z + "|SAW|-1",
        "*ALL|" + Z + "|VASE|-1"},
       {"RT0010", "RT0020", "RT0030", "RT0210", "RT0310"}},
      {"all places by room",
       At(Locations, "", "", "", "ROOM"),
       {"GARAGE|SHED|LOFT|*ALL|RADIO", "KITCHEN|HOUSE|CELLAR|*ALL|LAMP",
        "KITCHEN|HOUSE|CELLAR|*ALL|TOASTER", "KITCHEN|HOUSE|" + Z + "|*ALL|VASE"}},
      {"all places by place, boxed items left out",
       At(LocationsUnboxed, "", "", "", "PLACE"),
       {"GARAGE|SHED|*ALL|*ALL|RADIO", "KITCHEN|HOUSE|*ALL|*ALL|LAMP",
        "KITCHEN|HOUSE|*ALL|*ALL|VASE"}},
      {"the boxed items of a place by zone",
       At(LocationsBoxed, "House", "", "", "ZONE"),
       {"KITCHEN|HOUSE|CELLAR|NORTH|TOASTER|1|1|1|North"},
       {"RT0010", "RT0020", "RT0030", "RT0040", "RT0050", "RT0220", "RT0230", "RT0240", "RT0340"}},
      {"a place without a room: the items of no room",
       At(Locations, "House", "UNASSIGNED", "", "ROOM"),
       {"KITCHEN|HOUSE|" + Z + "|*ALL|VASE"}},
      // Room 1 of House and room 1 of Shed: Cellar's links end where
      // Loft's begin.
      {"a room and the unassigned zone: its items of no zone",
       At(Locations, "House", "Cellar", "UNASSIGNED", "ZONE"),
       {"KITCHEN|HOUSE|CELLAR|" + Z + "|LAMP"}},
      {"a room and a zone",
       At(Locations, "House", "Cellar", "North", "ZONE"),
       {"KITCHEN|HOUSE|CELLAR|NORTH|TOASTER"}},
      {"open, filed and paid claims: the closing and the closed left out",
       Entry(Claims, 0, "ALL CLAIMS"),
       {"GARAGE|FLOOD|DRILL|HOME POLICY|26|1|1|Home Policy|2"},
       {"RT0010", "RT0020", "RT0030", "RT0040", "RT0210", "RT0220", "RT0240", "RT0340", "RT0350"}},
      {"open claims", Entry(Claims, 1, "ALL OPEN CLAIMS"), {}},
      {"filed claims", Entry(Claims, 2, "ALL FILED CLAIMS"), {"GARAGE|FLOOD|DRILL|HOME POLICY"}},
      {"policies with their provider",
       with(Entry(Policies, 0, "ALL POLICIES"), [](TReportChoices& c) { c.BookIndex = 1; }),
       {"*ALL|HOME POLICY|DRILL|CAF\xE9|-1|Caf\xE9", "*ALL|HOME POLICY|LAMP|CAF\xE9|-1|Caf\xE9"},
       {"RT0010", "RT0020", "RT0030", "RT0040", "RT0210", "RT0340"}},
      {"warranties with their provider",
       Entry(Warranties, 1, "Extended"),
       {"KITCHEN|EXTENDED|LAMP|BOB"}},
      // Bob's links are three items; the role field of the report decides.
      {"benefactors", Entry(Benefactors, 0, "ALL BENEFACTORS"), {"KITCHEN|BOB|TOASTER"}},
      {"sellers: the benefactor who sold the item too",
       Entry(Sellers, 0, "ALL SELLERS"),
       {"KITCHEN|BOB|TOASTER", "KITCHEN|CAF\xE9|LAMP"}},
      {"manufacturers", Entry(Manufacturers, 0, "ALL MANUFACTURERS"), {"GARAGE|BOB|DRILL"}},
      {"owners", Entry(Owners, 0, "ALL OWNERS"), {"GARAGE|BOB|DRILL", "KITCHEN|CAF\xE9|LAMP"}},
      {"beneficiaries by primary",
       Entry(Beneficiaries, 0, "PRIMARY"),
       {"KITCHEN|BOB|*ALL|LAMP|2|1|Bob|Caf\xE9", "KITCHEN|CAF\xC9|*ALL|TOASTER|1|0|Caf\xE9|" + Z},
       {"RT0010", "RT0020", "RT0030", "RT0040", "RT0220", "RT0230", "RT0320", "RT0330"}},
      {"beneficiaries by contingent",
       Entry(Beneficiaries, 1, "CONTINGENT"),
       {"KITCHEN|BOB|CAF\xC9|LAMP", "KITCHEN|CAF\xC9|" + Z + "|TOASTER"}},
      {"one primary beneficiary",
       with(Entry(Beneficiaries, 0, "PRIMARY"),
            [](TReportChoices& c) {
              // Index 2 is Bob, as index 1 means no beneficiary. LAMP has Bob as primary and
              // stays; TOASTER's primary is Café, so it drops out. TenIndex narrows the contingent
              // in the same way: 1 in the next case keeps TOASTER, which has none.
              c.NineIndex = 2;
              c.NineText = "Bob";
            }),
       {"KITCHEN|BOB|*ALL|LAMP"}},
      {"no contingent beneficiary",
       with(Entry(Beneficiaries, 0, "PRIMARY"), [](TReportChoices& c) { c.TenIndex = 1; }),
       {"KITCHEN|CAF\xC9|*ALL|TOASTER"}},
      {"closed claims from the history",
       Entry(ClosedClaims, 0, "ALL CLOSED CLAIMS"),
       {"*ALL|FIRE|KETTLE|HOME POLICY|0|2|1|Fire|Kettle|Home Policy",
        "*ALL|FIRE|KNIFE|HOME POLICY|0|2|1|Fire|Knife|Home Policy"},
       {"RT0010", "RT0020", "RT0030", "RT0040", "RT0210", "RT0220", "RT0240", "RT0320", "RT0330",
        "RT0340"}},
      {"one closed claim",
       Entry(ClosedClaims, 1, "Fire"),
       {"*ALL|FIRE|KETTLE|HOME POLICY", "*ALL|FIRE|KNIFE|HOME POLICY"}},
      {"a chosen entry that is gone", Entry(Policies, 1, "Old Policy"), {}},
  };
  // The cases share one database, so each pass starts from a known state: the box lines of another
  // report in the work table and a set index on Cross. A case that expects no lines thus also
  // proves that the fill removed the earlier ones.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A fill of another report before: nothing of it stays.
    FillEntryLines(Choices(BoxesByLocation));
    // Set after the box fill and just before the tested one, so the check at the end of the pass
    // can tell whether this fill gave the index back.
    dm().Cross->SetIndexName(schema::cross::ByItemIndex);
    FillEntryLines(test.choices);
    const Strings lines = Lines(test.fields);
    // Joined prints the lines found when a case fails, which shows a wrong order faster than the
    // comparison of two vectors.
    EXPECT_EQ(lines, test.lines) << Joined(lines);
    EXPECT_EQ(dm().Cross->IndexName(), schema::cross::ByItemIndex.Name);
  }
}

// Kitchen's items all without a category, and Garage's first one: each
// book's walk ends at its last item.
TEST_F(EntryLinesTest, TheItemsWithoutACategoryAreListedOnceUnderTheirOwnBook) {
  zdb::TZDBTable& items = *dm().Items;
  // LocateKey below searches by the parts of the current index, here 0 and the item's name in
  // capitals, so the table must be on this index first.
  TDataMod::OpenOnFirstUse(items, schema::items::ByItemAllIndex);
  for (const char* item : {"LAMP", "TOASTER"}) {
    // An ASSERT, because Edit would otherwise change whatever row the cursor is on.
    ASSERT_TRUE(items.LocateKey({0, item}));
    items.Edit();
    // Zero means no category. Only the item's own field changes; the test leaves the links in
    // Cross alone, so the expected lines follow the field.
    items.FieldByName("IT0070")->SetAsInteger(0);
    items.Post();
  }
  TReportChoices c = Entry(Categories, 1, "*UNASSIGNED ONLY");
  FillEntryLines(c);
  // Two lines for Garage and four for Kitchen, none twice. RADIO is absent because it still has
  // its category, and ORPHAN because its book 30 does not exist. BROKEN is listed here although
  // the fillers that walk the items drop its status.
  EXPECT_EQ(Lines({"RT0010", "RT0020", "RT0030", "RT0210", "RT0310", "RT0330"}),
            (Strings{"GARAGE|" + Z + "|DRILL|26|Garage|Drill", "GARAGE|" + Z + "|SAW|26|Garage|Saw",
                     "KITCHEN|" + Z + "|BROKEN|25|Kitchen|Broken",
                     "KITCHEN|" + Z + "|LAMP|25|Kitchen|Lamp",
                     "KITCHEN|" + Z + "|TOASTER|25|Kitchen|Toaster",
                     "KITCHEN|" + Z + "|VASE|25|Kitchen|Vase"}));
  // One book: only its items.
  c.BookIndex = 2;
  // The same choices with one book named: the four Kitchen lines above remain and Garage's DRILL
  // and SAW go.
  c.BookText = "Kitchen";
  FillEntryLines(c);
  EXPECT_EQ(Lines().size(), 4u);
}

}  // namespace
}  // namespace app::test
