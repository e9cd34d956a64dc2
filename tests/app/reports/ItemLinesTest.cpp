// Covers: app/reports/ItemLines, app/reports/ReportWork, app/reports/ReportChoices
// The fillers that walk the items, on the report fixture: the lines of the
// work table in the order the templates read them, for each book choice,
// print order, status selection and location choice; the marks of the
// work table sorting where the templates need them under the engine's
// collation; a blank line; a fill that fails taking its lines back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/datamodel/RowFields.h"
#include "app/reports/ItemLines.h"
#include "app/reports/ReportWork.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
// The unassigned key as a string, to build expected lines with. The collation test further down
// checks that it sorts behind names such as ZEBRA, which is why unassigned groups are expected
// last.
const std::string Z(kUnassignedKey);

// Runs on the plain report fixture. The fills write to the shared work table through dm(), and
// Lines reads it back with the asked fields joined by "|".
class ItemLinesTest : public ReportTest {};

TEST_F(ItemLinesTest, AllItemsByBookListEveryItemOfAPassingStatusUnderItsBook) {
  TReportChoices c = Choices(AllItems);
  // Eight items give seven lines. The book key leads the sort, and the asterisks of "*** NOT FOUND
  // *** " put ORPHAN's group ahead of GARAGE. Its book number is -1, as are the group numbers that
  // this order has no use for.
  FillReportLines(c);
  // BROKEN's status is never listed; ORPHAN's book is missing.
  EXPECT_EQ(Lines({"RT0010", "RT0210", "RT0310", "RT0020", "RT0320", "RT0220", "RT0250"}),
            (std::vector<std::string>{
                "*** NOT FOUND *** |-1|*** NOT FOUND *** |ORPHAN|Orphan|-1|-1",
                "GARAGE|26|Garage|DRILL|Drill|-1|-1", "GARAGE|26|Garage|RADIO|Radio|-1|-1",
                "GARAGE|26|Garage|SAW|Saw|-1|-1", "KITCHEN|25|Kitchen|LAMP|Lamp|-1|-1",
                "KITCHEN|25|Kitchen|TOASTER|Toaster|-1|-1", "KITCHEN|25|Kitchen|VASE|Vase|-1|-1"}));
}

TEST_F(ItemLinesTest, EachBookChoiceAndOrderGroupsTheLinesAsTheTemplatesRead) {
  // A case names its book by a small code of its own, which the loop turns into the index and text
  // of the real choice.
  struct Case {
    const char* name;
    int book;  // 0 all, 1 consolidated, 2 one book (Kitchen)
    TPrintOrder order;
    std::vector<std::string> lines;
  };
  // A print order adds one key for each level it groups by: category and place one, room two. An
  // item without a room keeps its place, as VASE does under HOUSE, while one without a place has
  // the unassigned key at both levels.
  const std::vector<Case> cases = {
      {"consolidated by category: unassigned last",
       1,
       TPrintOrder::Category,
       {"*ALL|TOOLS|LAMP", "*ALL|TOOLS|RADIO", "*ALL|TOOLS|TOASTER", "*ALL|" + Z + "|DRILL",
        "*ALL|" + Z + "|ORPHAN", "*ALL|" + Z + "|SAW", "*ALL|" + Z + "|VASE"}},
      {"consolidated by room",
       1,
       TPrintOrder::Room,
       {"*ALL|HOUSE|CELLAR|LAMP", "*ALL|HOUSE|CELLAR|TOASTER", "*ALL|HOUSE|" + Z + "|VASE",
        "*ALL|SHED|LOFT|RADIO", "*ALL|" + Z + "|" + Z + "|DRILL", "*ALL|" + Z + "|" + Z + "|ORPHAN",
        "*ALL|" + Z + "|" + Z + "|SAW"}},
      {"one book by room",
       2,
       TPrintOrder::Room,
       {"KITCHEN|HOUSE|CELLAR|LAMP", "KITCHEN|HOUSE|CELLAR|TOASTER",
        "KITCHEN|HOUSE|" + Z + "|VASE"}},
      {"all books by place",
       0,
       TPrintOrder::Place,
       {"*** NOT FOUND *** |" + Z + "|ORPHAN", "GARAGE|SHED|RADIO", "GARAGE|" + Z + "|DRILL",
        "GARAGE|" + Z + "|SAW", "KITCHEN|HOUSE|LAMP", "KITCHEN|HOUSE|TOASTER",
        "KITCHEN|HOUSE|VASE"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The expected lines of this type include TOASTER, although it is the boxed item of the
    // fixture.
    TReportChoices c = Choices(AllItemsUnboxed);
    // Code 2 becomes index 3, the position used with Kitchen for this type; codes 0 and 1 already
    // are the indexes for all books and consolidated.
    c.BookIndex = test.book == 2 ? 3 : test.book;
    // Set for every case, but it narrows only the one with a named book: with index 0 or 1 the
    // lines of the other books are still expected.
    c.BookText = "Kitchen";
    // The order is chosen by position, so the values of TPrintOrder have to match the positions
    // that the fill reads from OrderIndex.
    c.OrderIndex = static_cast<int>(test.order);
    FillReportLines(c);
    EXPECT_EQ(Lines(), test.lines) << Joined(Lines());
  }
}

TEST_F(ItemLinesTest, TheNumbersAndDisplayNamesOfEachOrderGoBesideTheirKeys) {
  TReportChoices c = Choices(AllItems);
  c.BookIndex = 3;
  c.BookText = "Kitchen";
  c.OrderIndex = static_cast<int>(TPrintOrder::Room);
  FillReportLines(c);
  // Place and room numbers, then -1 for the level of the item itself. VASE has no room: its number
  // is 0 and its name empty, in contrast to the sort key, which would be the unassigned mark.
  EXPECT_EQ(
      Lines({"RT0020", "RT0220", "RT0230", "RT0240", "RT0320", "RT0330", "RT0340"}),
      (std::vector<std::string>{"HOUSE|1|1|-1|House|Cellar|Lamp",
                                "HOUSE|1|1|-1|House|Cellar|Toaster", "HOUSE|1|0|-1|House||Vase"}));
  // The text still says Kitchen from the fill above; index 1 makes the report consolidated all the
  // same, with "*ALL" as book key.
  c.BookIndex = 1;
  c.OrderIndex = static_cast<int>(TPrintOrder::Category);
  FillReportLines(c);
  // Only the first line is compared, that of LAMP. The consolidated book has the number 0 in this
  // order, and Tools the number 1.
  EXPECT_EQ(Lines({"RT0010", "RT0210", "RT0220", "RT0230", "RT0320", "RT0330"})[0],
            "*ALL|0|1|-1|Tools|Lamp");
  // The consolidated place line leaves the item's name out.
  c.OrderIndex = static_cast<int>(TPrintOrder::Place);
  FillReportLines(c);
  // Four fields are asked for and three come back: the fourth, which would hold the item's name,
  // is empty and so missing from the text.
  EXPECT_EQ(Lines({"RT0020", "RT0220", "RT0320", "RT0330"})[0], "HOUSE|1|House");
}

TEST_F(ItemLinesTest, OnlyTheCheckedStatusesAreListed) {
  TReportChoices c = Choices(AllItems);
  // Every box is cleared first, so the result depends on the two set next and not on the defaults.
  // RADIO, SAW and VASE have other statuses and drop out.
  c.Statuses.fill(false);
  c.SetChecked(TStatusBox::Own, true);
  c.SetChecked(TStatusBox::Claim, true);
  FillReportLines(c);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"*** NOT FOUND *** |ORPHAN", "GARAGE|DRILL",
                                               "KITCHEN|LAMP", "KITCHEN|TOASTER"}));
  // With no box checked the fill lists nothing; an empty selection does not count as all. The four
  // lines of the fill before must be gone too.
  c.Statuses.fill(false);
  FillReportLines(c);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(ItemLinesTest, ConsolidatedInItemOrderWritesNothingAndLeavesItemsOnItsRange) {
  TReportChoices c = Choices(AllItems);
  // A first fill for all books puts lines in the work table, so the comparison below can show that
  // the second fill neither adds to them nor clears them.
  FillReportLines(c);
  const std::vector<std::string> before = Lines();
  // Book index 1 with the item order still chosen is the combination for which the fill prepares
  // the cursor of Items in place of writing lines.
  c.BookIndex = 1;
  FillReportLines(c);
  // The template prints Items itself: the earlier lines stay.
  EXPECT_EQ(Lines(), before);
  zdb::TZDBTable& items = *dm().Items;
  EXPECT_EQ(items.IndexName(), "ByItemAll");
  std::vector<std::string> names;
  // Walks the table as the fill left it. No index or range is set here, since that state is what
  // the template depends on.
  for (items.First(); !items.Eof(); items.Next())
    names.push_back(rowfields::Text(items, schema::items::UpperName));
  EXPECT_EQ(names.size(), 9u);  // the control row, then the eight items in name order
  // Position 0 is the control row. BROKEN is in the range although the written reports never list
  // it, so the status selection has not been applied to these rows.
  EXPECT_EQ(names[1], "BROKEN");
  EXPECT_EQ(names.back(), "VASE");
}

TEST_F(ItemLinesTest, TheUnassignedPlacesOfTheLocationReports) {
  struct Case {
    const char* name;
    TItemReport type;
    TLocationChoice place;
    // The location reports take their order as text, "PLACE", "ROOM" or "ZONE", unlike the print
    // orders above, which go by index.
    const char* order;
    std::vector<std::string> lines;
  };
  // Levels below the chosen order hold "*ALL", levels within it a name or the unassigned key. By
  // place, DRILL reads "GARAGE|" + Z + "|*ALL|*ALL|DRILL"; by zone, all three levels are
  // unassigned. ORPHAN's missing book gives an empty key here, which sorts first.
  const std::vector<Case> cases = {
      {"type 4, the unassigned place",
       Locations,
       TLocationChoice::Unassigned,
       "PLACE",
       {"|" + Z + "|*ALL|*ALL|ORPHAN", "GARAGE|" + Z + "|*ALL|*ALL|DRILL",
        "GARAGE|" + Z + "|*ALL|*ALL|SAW"}},
      {"type 14, all places by zone: no boxed item",
       LocationsUnboxed,
       TLocationChoice::All,
       "ZONE",
       {"|" + Z + "|" + Z + "|" + Z + "|ORPHAN", "GARAGE|SHED|LOFT|" + Z + "|RADIO",
        "GARAGE|" + Z + "|" + Z + "|" + Z + "|DRILL", "GARAGE|" + Z + "|" + Z + "|" + Z + "|SAW",
        "KITCHEN|HOUSE|CELLAR|" + Z + "|LAMP", "KITCHEN|HOUSE|" + Z + "|NORTH|VASE"}},
      {"type 16, all places by room: boxed items only",
       LocationsBoxed,
       TLocationChoice::All,
       "ROOM",
       {"KITCHEN|HOUSE|CELLAR|*ALL|TOASTER"}},
      {"type 16, the unassigned place: none boxed",
       LocationsBoxed,
       TLocationChoice::Unassigned,
       "PLACE",
       {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TReportChoices c = Choices(test.type);
    // Room and zone stay as Choices gave them, so a case is narrowed by its place and its type
    // alone.
    c.Place = test.place;
    c.OrderText = test.order;
    // Calls the filler that walks the items directly, so these lines come from the location fields
    // of the items whatever filler a full report would take.
    FillLocationLinesFromItems(c);
    EXPECT_EQ(Lines(), test.lines) << Joined(Lines());
  }
  // One book: its text as shown, the numbers of the item's location.
  TReportChoices c = Choices(Locations);
  c.BookIndex = 2;
  c.BookText = "Kitchen";
  c.OrderText = "ZONE";
  FillLocationLinesFromItems(c);
  // After the book come the numbers of place, room and zone with their names in the same order,
  // then the item. A missing level is 0 with an empty name: LAMP has zone 0, VASE room 0 but zone
  // 1 (North). VASE comes last because its room key is the unassigned one.
  EXPECT_EQ(Lines({"RT0010", "RT0310", "RT0210", "RT0220", "RT0230", "RT0240", "RT0320", "RT0330",
                   "RT0340", "RT0350"}),
            (std::vector<std::string>{"KITCHEN|Kitchen|25|1|1|0|House|Cellar||Lamp",
                                      "KITCHEN|Kitchen|25|1|1|0|House|Cellar||Toaster",
                                      "KITCHEN|Kitchen|25|1|0|1|House||North|Vase"}));
}

TEST_F(ItemLinesTest, TheItemsWithoutAPrimaryBeneficiaryThatAreOwnedOrForSale) {
  // The primary choice is left at its default; this filler lists the items that have no primary
  // beneficiary, so TOASTER is not among them.
  TReportChoices c = Choices(Beneficiaries);
  // The status boxes play no part.
  c.Statuses.fill(false);
  FillReportLines(c);
  // The keys in capitals, both captions as stored ("*Unassigned").
  EXPECT_EQ(Lines({"RT0010", "RT0020", "RT0030", "RT0040", "RT0210", "RT0310", "RT0320", "RT0330",
                   "RT0340"}),
            (std::vector<std::string>{
                "|*UNASSIGNED|*UNASSIGNED|ORPHAN|30||*Unassigned|*Unassigned|Orphan",
                "KITCHEN|*UNASSIGNED|*UNASSIGNED|LAMP|25|Kitchen|*Unassigned|*Unassigned|Lamp",
                "KITCHEN|*UNASSIGNED|*UNASSIGNED|VASE|25|Kitchen|*Unassigned|*Unassigned|Vase"}));
  // Consolidated, the lines share the book key "*ALL", so the item name decides the order and LAMP
  // now comes before ORPHAN. The book number becomes -1 and its caption "*All".
  c.BookIndex = 1;
  FillReportLines(c);
  EXPECT_EQ(
      Lines({"RT0010", "RT0040", "RT0210", "RT0310"}),
      (std::vector<std::string>{"*ALL|LAMP|-1|*All", "*ALL|ORPHAN|-1|*All", "*ALL|VASE|-1|*All"}));
}

TEST_F(ItemLinesTest, TheValueHistoryListsEachItemsChangesOrNothingThenItsClosingLine) {
  TReportChoices c = Choices(ValueHistory);
  c.BookIndex = 2;
  c.BookText = "Kitchen";
  // With the history included an item has one line for each change, keyed by its date as yyyymmdd
  // so that text order is date order. The closing line has 99999999 and follows any date; "~NONE"
  // stands in for an item without changes and sorts before the closing line.
  c.OrderIndex = 1;  // INCLUDE HISTORY
  FillReportLines(c);
  // Slot 2 is not in use; record 2 is missing, so record 3 is never read.
  EXPECT_EQ(Lines({"RT0010", "RT0020", "RT0030", "RT0210", "RT0310", "RT0320", "RT0400", "RT0410",
                   "RT0500", "RT0510"}),
            (std::vector<std::string>{"KITCHEN|LAMP|20230131|25|Kitchen|Lamp|110|105|1|2",
                                      "KITCHEN|LAMP|20240131|25|Kitchen|Lamp|105|100|1|2",
                                      "KITCHEN|LAMP|99999999|25|Kitchen|Lamp|0|0|-1|-1",
                                      // a new row's other fields: none
                                      "KITCHEN|TOASTER|~NONE|25|Kitchen|Toaster",
                                      "KITCHEN|TOASTER|99999999|25|Kitchen|Toaster|0|0|-1|-1",
                                      "KITCHEN|VASE|~NONE|25|Kitchen|Vase",
                                      "KITCHEN|VASE|99999999|25|Kitchen|Vase|0|0|-1|-1"}))
      << Joined(Lines());
}

TEST_F(ItemLinesTest, TheValueSetupListsOneLineAnItemAndValueChangesOnlyThoseWithAValueType) {
  TReportChoices c = Choices(ValueHistory);
  // Without the history an item has a single line and the date key plays no part. ORPHAN keeps its
  // book number 30, though the book's key is empty.
  c.OrderIndex = 0;  // EXCLUDE HISTORY
  FillReportLines(c);
  EXPECT_EQ(
      Lines({"RT0010", "RT0020", "RT0210"}),
      (std::vector<std::string>{"|ORPHAN|30", "GARAGE|DRILL|26", "GARAGE|RADIO|26", "GARAGE|SAW|26",
                                "KITCHEN|LAMP|25", "KITCHEN|TOASTER|25", "KITCHEN|VASE|25"}));
  // Leaves only items with a value type, which of all eight is LAMP.
  c.DetailIndex = 1;  // VALUE CHANGES ONLY
  c.BookIndex = 1;
  FillReportLines(c);
  // The consolidated line still holds the item's own book number, 25, beside the "*ALL" key and
  // caption. The beneficiary lines have -1 in that field.
  EXPECT_EQ(Lines({"RT0010", "RT0020", "RT0210", "RT0310"}),
            (std::vector<std::string>{"*ALL|LAMP|25|*ALL"}));
}

TEST_F(ItemLinesTest, TheMarksSortWhereTheTemplatesNeedThemUnderTheEnginesCollation) {
  // Each pair: the first sorts before the second, whatever the order the
  // lines were written in.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"*ALL", "0"},
      {"*ALL", "AARDVARK"},
      {"*** NOT FOUND *** ", "AARDVARK"},
      {"~NONE", "0"},
      {"~NONE", "20240131"},
      {"~NONE", "AARDVARK"},
      {"20240131", "99999999"},
      {"19991231", "20000101"},
      {"ZEBRA", Z},
      {"ZZZZZZZZZZZZZZZZZZZZZZZ", Z},
      {"\xDC"
       "BER",
       Z},  // an accented letter sorts beside its base letter
      {"YACHT", Z},
  };
  // Starts from an empty work table, so the rows read back are exactly those inserted below.
  OpenEmptyReports();
  zdb::TZDBTable& reports = *dm().Reports;
  for (size_t i = 0; i < pairs.size(); ++i) {
    // The text that has to sort second is written first. If the lines came back in the order of
    // writing, every pair would be the wrong way round.
    for (const std::string& text : {pairs[i].second, pairs[i].first}) {
      reports.Insert();
      // Fills the new row's fields with their blank values before the two keys are set. It has to
      // come after Insert, as it works on the row being added, and before the keys, which it would
      // otherwise clear.
      ClearReportLine();
      // The pair's number as first key keeps the pairs apart. Starting at 100 gives twelve keys of
      // three digits, 100 to 111, which sort as text in number order; plain 9 would come after 10.
      rowfields::SetText(reports, schema::reports::Group1, std::to_string(100 + i));
      rowfields::SetText(reports, schema::reports::Group2, text);
      reports.Post();
    }
  }
  const std::vector<std::string> lines = Lines({"RT0020"});
  // Must hold before the loop, which reads up to position 2 * 12 - 1 = 23.
  ASSERT_EQ(lines.size(), 2 * pairs.size());
  for (size_t i = 0; i < pairs.size(); ++i) {
    EXPECT_EQ(lines[2 * i], pairs[i].first);
    EXPECT_EQ(lines[2 * i + 1], pairs[i].second);
  }
}

TEST_F(ItemLinesTest, ABlankLineHoldsMinusOneInItsNumbersAndNothingElse) {
  OpenEmptyReports();
  zdb::TZDBTable& reports = *dm().Reports;
  reports.Insert();
  ClearReportLine();
  reports.Post();
  // Thirteen fields are asked for and twelve show, as the last is empty. Not every number is -1:
  // RT0400 is 0. The date 12/30/1899 is day zero of the date type, so it means that no date was
  // set.
  EXPECT_EQ(Lines({"RT0010", "RT0050", "RT0060", "RT0210", "RT0250", "RT0310", "RT0400", "RT0500",
                   "RT0540", "RT0600", "RT0700", "RT0740", "RT9000"}),
            (std::vector<std::string>{"|||-1|-1||0|-1|-1|12/30/1899|False|False"}));
}

TEST_F(ItemLinesTest, AFillThatFailsTakesItsLinesBack) {
  TReportChoices c = Choices(AllItems);
  // A good fill first, so that there are earlier lines and the failing fill has something to
  // clear.
  FillReportLines(c);
  // The books cannot be read at the first line: the fill raises and leaves
  // no line half written.
  dm().Books->Close();
  EXPECT_ANY_THROW(FillReportLines(c));
  // Opened again before the checks, so that the shared data module is whole for whatever runs
  // next.
  dm().Books->Open();
  // Neither new lines nor those of the first fill remain: a failed report leaves an empty work
  // table, not the previous report.
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(dm().CorvaleDB->InTransaction());
  // Browse state shows that the line begun when the error came was cancelled too; a pending insert
  // would leave the table in another state.
  EXPECT_EQ(dm().Reports->State(), db::dsBrowse);
}

TEST_F(ItemLinesTest, TheReportDateAndTimeFollowTheTwoDateOptions) {
  struct Case {
    bool dayFirst;
    bool dashes;
    const char* date;
  };
  const Case cases[] = {{true, true, "07-03-2024"},
                        {true, false, "07/03/2024"},
                        {false, true, "03-07-2024"},
                        {false, false, "03/07/2024"}};
  // Day 7 and month 3 differ, so a swapped order shows in the text, and 13:05 shows the change to
  // a twelve-hour clock.
  clock_.SetNow(rtl::EncodeDateTime(2024, 3, 7, 13, 5, 0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    // The options are read from the shared ReportUnit, not passed in, so they must be set before
    // either function is called.
    ReportUnit.Choices.DayFirst = c.dayFirst;
    ReportUnit.Choices.DashDates = c.dashes;
    EXPECT_EQ(FormatReportDate(rtl::EncodeDate(2024, 3, 7)), c.date);
    // Takes the moment from the fixture's clock and stores both texts in ReportUnit. The date has
    // to agree with what FormatReportDate gives for the same day.
    SetReportDateTime();
    EXPECT_EQ(ReportUnit.ReportDateText, c.date);
    EXPECT_EQ(ReportUnit.ReportTimeText, "01:05 pm");
  }
}

TEST_F(ItemLinesTest, TheCursorsARunChangedAreGivenBack) {
  // A known index set before the cursors are saved, and a different one from what the fill leaves
  // behind.
  dm().Items->SetIndexName("idxPrimaryKey");
  const TReportCursors saved = SaveReportCursors();
  TReportChoices c = Choices(AllItems);
  // Consolidated in item order is the fill that leaves Items on another index with a range, so
  // there is something to give back.
  c.BookIndex = 1;
  FillReportLines(c);
  // Makes sure that the fill did move the cursor; without that, the check after the restore would
  // pass even if nothing were restored.
  ASSERT_EQ(dm().Items->IndexName(), "ByItemAll");
  // Two more changes made by hand, a filter on Books and an index on Lists40, to cover cursors
  // that this fill may not touch.
  dm().Books->SetFiltered(true);
  dm().Lists40->SetIndexName("ByName");
  RestoreReportCursors(saved);
  EXPECT_EQ(dm().Items->IndexName(), "idxPrimaryKey");
  EXPECT_EQ(dm().Lists40->IndexName(), saved.Lists40Index);
  EXPECT_EQ(dm().Lists->IndexName(), "idxPrimaryKey");
  EXPECT_FALSE(dm().Books->Filtered());
  // No range left: the first item is the bookset's first of all.
  dm().Items->First();
  EXPECT_FALSE(dm().Items->Eof());
}

}  // namespace
}  // namespace app::test
