// Covers: app/reports/ReportItems14, app/reports/GroupedTemplate
// The grouped listing on the grouped fixture, read from its pages by
// control name: each group's heading and footer with its subtotals, the
// book and grand totals and when they print, the columns and sums of each
// level and of the claims reports, the box headings with the empty box,
// the closed claims from the history, the status boxes, the breaks of
// "Force New Page for Each Entry", two runs in a row of different types;
// a PDF of each level and pages pictured.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/reports/ReportItems14.h"
#include "tests/app/reports/GroupedFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using Strings = std::vector<std::string>;

// The tests build a TReportChoices with the helpers here, hand it to Generate, and compare the
// texts it put on the pages under a control's name. Generate's optional second argument is a
// callback that changes the tables after the report's entries were gathered and before they are
// printed.
class ReportItems14Test : public GroupedReportTest {
 protected:
  // Works on its own copy of the choices, so a caller can derive several levels from one entry.
  // The level's enum value becomes the index directly, which holds just for reports whose detail
  // list has an entry for each level; the closed claims test sets its index by hand.
  static TReportChoices Level(TReportChoices c, TDetailLevel level) {
    c.DetailIndex = static_cast<int>(level);
    return c;
  }
  // Unassigned is switched on so that items without a category get a group of their own, expected
  // below as "*Unassigned" after "Tools".
  static TReportChoices AllCategories() {
    TReportChoices c = Entry(Categories, 0, "ALL CATEGORIES");
    c.Unassigned = true;
    return c;
  }
  // Sets an item's field between the fill and the pages.
  std::function<void()> SetItem(const char* item, const char* field, int value) {
    // The lambda copies the two pointers, not their text, so item and field must outlive the
    // callback; string literals do. A failed ASSERT_TRUE leaves just the lambda: the failure is
    // recorded, and the caller goes on with the item unchanged.
    return [=, this] {
      zdb::TZDBTable& items = *dm().Items;
      ASSERT_TRUE(items.LocateKey({0, item}));
      items.Edit();
      items.FieldByName(field)->SetAsInteger(value);
      items.Post();
    };
  }
};

// Follows the sums upward through three levels: the group footers add up to their book's totals,
// and the two books to the grand totals. Changing an item's value or book in the fixture therefore
// moves figures at each of these levels.
TEST_F(ReportItems14Test, EachGroupPrintsItsHeadingFooterAndSubtotalsEachBookItsTotals) {
  auto pages = Generate(AllCategories());
  ASSERT_TRUE(pages);
  SavePage(*pages, 2, "report_items14_categories");
  // One book a page, the book line naming the book of its lines.
  ASSERT_EQ(pages->Count(), 2);
  // Round brackets matter here: Strings(2, text) is two copies of the text, one for each page,
  // while Strings{text} is a list of one. Lists with commas in braces get an extra pair of round
  // brackets, as the macro would otherwise split them into several arguments.
  EXPECT_EQ(Texts(*pages, "QRTitle1"), Strings(2, "ITEMS IN ALL CATEGORIES"));
  EXPECT_EQ(Texts(*pages, "QRTitle2"),
            (Strings{"ALL ITEM BOOKS :  Garage", "ALL ITEM BOOKS :  Kitchen"}));
  EXPECT_EQ(Texts(*pages, "MyInfo", 1), Strings{"Descriptions"});
  EXPECT_EQ(Texts(*pages, "QRLabel10"), Strings(4, "CATEGORY:"));
  EXPECT_EQ(Texts(*pages, "QRLabel11"), (Strings{"Tools", "*Unassigned", "Tools", "*Unassigned"}));
  // The last argument limits the reading to page 2, the Kitchen book: Lamp and Toaster stand under
  // "Tools", Broken and Vase under "*Unassigned".
  EXPECT_EQ(Texts(*pages, "QRLabel20", 2), (Strings{"Lamp", "Toaster", "Broken", "Vase"}));
  EXPECT_EQ(Texts(*pages, "QRLabel50"), Strings(4, "Totals for Category"));
  EXPECT_EQ(Texts(*pages, "QRLabel59"), (Strings{"1", "2", "2", "2"}));
  EXPECT_EQ(Texts(*pages, "QRLabel53"), (Strings{"30.00", "95.50", "150.00", "17.25"}));
  // Garage counts 1 + 2 = 3 and Kitchen 2 + 2 = 4. The values go the same way: 30.00 + 95.50 =
  // 125.50 and 150.00 + 17.25 = 167.25.
  EXPECT_EQ(Texts(*pages, "QRLabel69"), (Strings{"3", "4"}));
  EXPECT_EQ(Texts(*pages, "QRLabel63"), (Strings{"125.50", "167.25"}));
  EXPECT_EQ(Texts(*pages, "QRLabel89"), Strings{"7"});
  EXPECT_EQ(Texts(*pages, "QRLabel83"), Strings{"292.75"});
  // Level 0: one sum, at the end of its column.
  EXPECT_TRUE(Texts(*pages, "QRLabel54").empty());
  const report::TDisplayItem* sum = pages->TextsOf("QRLabel53", 1)[0];
  const report::TDisplayItem* heading = pages->TextsOf("colValue", 1)[0];
  // The right edges are compared because amounts of different widths line up on that side; the
  // left edges could differ.
  EXPECT_EQ(sum->Box.Right, heading->Box.Right);
}

// Whether book totals and grand totals print depends on the report type together with the book
// choice, so the table sets similar choices side by side. One book of categories has grand totals
// and no book totals, while one book of policies has it the other way round.
TEST_F(ReportItems14Test, TheBookAndGrandTotalsPrintByTypeAndBookChoice) {
  struct Case {
    const char* name;
    TReportChoices choices;
    bool book;
    bool grand;
  };
  // Index 1 stands for the consolidated books in the category and policy cases, and 2 for a single
  // named book. In the "one box" case the same two fields carry a box instead, so the index has no
  // meaning apart from the report type.
  auto book = [](TReportChoices c, int index, const std::string& text) {
    c.BookIndex = index;
    c.BookText = text;
    return c;
  };
  TReportChoices noGrand = Entry(Policies, 0, "ALL POLICIES");
  noGrand.GrandTotals = false;
  // The box is chosen through the entry and the book through the book fields, so this case narrows
  // both at once and expects neither kind of total.
  TReportChoices boxOfBook = book(Entry(ItemsInBoxes, 1, "Box A"), 2, "Kitchen");
  const Case cases[] = {
      {"categories of all books", AllCategories(), true, true},
      {"categories consolidated", book(AllCategories(), 1, "CONSOLIDATED"), false, true},
      {"one category consolidated", book(Entry(Categories, 2, "Tools"), 1, "CONSOLIDATED"), false,
       false},
      {"categories of one book", book(AllCategories(), 2, "Kitchen"), false, true},
      {"policies of one book", book(Entry(Policies, 0, "ALL POLICIES"), 2, "Kitchen"), true, false},
      {"policies consolidated", book(Entry(Policies, 0, "ALL POLICIES"), 1, "CONSOLIDATED"), false,
       true},
      {"policies without grand totals", noGrand, true, false},
      {"all boxes", Choices(BoxesByLocation), false, true},
      {"one box", book(Choices(BoxesByLocation), 1, "Box A"), false, false},
      {"a box of one book", boxOfBook, false, false},
      {"one closed claim", Entry(ClosedClaims, 1, "Fire"), false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto pages = Generate(test.choices);
    // A fatal assertion returns from the whole test, so the cases after a failed run are not
    // tried; the trace above names the case that stopped it.
    ASSERT_TRUE(pages);
    // Just the presence of a total is compared with the flag; the amounts are checked in other
    // tests.
    EXPECT_EQ(!Texts(*pages, "QRLabel60").empty(), test.book);
    EXPECT_EQ(!Texts(*pages, "lblGrandTotals").empty(), test.grand);
    // The expected title is fixed to Kitchen, so a new single-book case must use that book. Items
    // in boxes are excepted because their title line is worded differently, as the test of a
    // second run shows.
    if (test.choices.SingleBook() && test.choices.ReportType != ItemsInBoxes) {
      EXPECT_EQ(Texts(*pages, "QRTitle2", 1), Strings{"ITEM BOOK :  Kitchen"});
    }
  }
}

TEST_F(ReportItems14Test, EachLevelHasItsColumnsAndSumsTheClaimsReportsTheirOwn) {
  using Column = std::pair<const char*, Strings>;
  // Only the labels named in lines are compared, so a column left out of a case is not checked. A
  // label paired with an empty list does check something: that nothing was printed under it.
  struct Case {
    const char* name;
    TReportChoices choices;
    Strings captions;  // colDescription, colCreated, colStatus, colValue
    std::vector<Column> lines;
    Strings sums;  // of the group 2 footer
  };
  const Case cases[] = {
      {"claims, descriptions",
       Entry(Claims, 0, "ALL CLAIMS"),
       {"DESCRIPTION", "ACQUIRED", "TYPE", "CLAIM AMOUNT"},
       {{"QRLabel20", {"Drill"}}, {"QRLabel23", {"Repair"}}, {"QRLabel24", {"30.00"}}},
       {"30.00"}},
      {"claims, locations: counts only",
       Level(Entry(Claims, 0, "ALL CLAIMS"), TDetailLevel::Locations),
       {"BOX", "PLACE", "ROOM", "ZONE"},
       {{"QRLabel20", {"Drill"}}},
       {}},
      {"claims, amounts",
       Level(Entry(Claims, 0, "ALL CLAIMS"), TDetailLevel::Amounts),
       {"DESCRIPTION", "CURRENT VALUE", "AMOUNT PAID", "CLAIM VALUE"},
       {{"QRLabel22", {"75.50"}}, {"QRLabel23", {"70.00"}}, {"QRLabel24", {"30.00"}}},
       {"75.50", "70.00", "30.00"}},
      {"sellers, amounts",
       Level(Entry(Sellers, 0, "ALL SELLERS"), TDetailLevel::Amounts),
       {"DESCRIPTION", "CURRENT VALUE", "REPLACEMENT", "AMOUNT PAID"},
       {{"QRLabel20", {"Toaster", "Lamp"}},
        {"QRLabel21", {"Brass desk lamp with a green"}},
        {"QRLabel23", {"60.00", "120.00"}}},
       {"50.00", "60.00", "40.00", "100.00", "120.00", "80.00"}},
      {"categories, locations",
       Level(Entry(Categories, 2, "Tools"), TDetailLevel::Locations),
       {"BOX", "PLACE", "ROOM", "ZONE"},
       {{"QRLabel20", {"Radio", "Lamp", "Toaster"}},
        {"QRLabel21", {"Box A"}},
        {"QRLabel22", {"Shed", "House", "House"}},
        {"QRLabel24", {"North"}}},
       {}},
      {"places by place, locations: no place column",
       Level(At(Locations, "", "", "", "PLACE"), TDetailLevel::Locations),
       {"BOX", "", "ROOM", "ZONE"},
       {{"QRLabel22", {}}, {"QRLabel23", {"Loft", "Cellar", "Cellar"}}},
       {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto pages = Generate(test.choices);
    ASSERT_TRUE(pages);
    Strings captions;
    for (const char* col : {"colDescription", "colCreated", "colStatus", "colValue"})
      captions.push_back(pages->TextOf(col, 1));
    EXPECT_EQ(captions, test.captions);
    for (const auto& [label, texts] : test.lines) EXPECT_EQ(Texts(*pages, label), texts) << label;
    Strings sums;
    // Texts returns one label's texts over all groups, so the outer loop walks the footers,
    // counted by their item counts, and the inner one the sums within a footer. For the sellers
    // this gives 50.00, 60.00, 40.00 and then 100.00, 120.00, 80.00. The size check skips sums
    // that a level does not print.
    for (size_t i = 0; i < Texts(*pages, "QRLabel59").size(); ++i)
      for (const char* label : {"QRLabel53", "QRLabel54", "QRLabel55"})
        if (i < Texts(*pages, label).size()) sums.push_back(Texts(*pages, label)[i]);
    EXPECT_EQ(sums, test.sums);
    // QRLabel52 is the caption that names a lone sum. Exactly one collected sum stands for level 0
    // here because that case has a single group; a level 0 case with two groups would collect two
    // sums and need another condition.
    EXPECT_EQ(Texts(*pages, "QRLabel52").empty(), test.sums.size() != 1);
  }
  // The location reports by place: room and zone at 351 and 538.
  auto pages = Generate(Level(At(Locations, "", "", "", "PLACE"), TDetailLevel::Locations));
  ASSERT_TRUE(pages);
  // Without the place column the remaining ones take other positions, so one caption and one line
  // text are measured: the room caption must begin at 399 and the zone text at 586.
  EXPECT_EQ(pages->TextsOf("colStatus", 1)[0]->Box.Left, 48 + 351);
  EXPECT_EQ(pages->TextsOf("QRLabel24", 2)[0]->Box.Left, 48 + 538);
}

// The claim heading reuses controls that box headings also use: QRBoxEmptyMsg holds the policy's
// name, and lblPlace and BoxPlace the claim's status. The same heading is expected in both rounds,
// since the change comes after the report's entries were gathered; just the item's line differs.
TEST_F(ReportItems14Test, AClaimHeadingShowsItsStateAndPolicyAnItemOnNoClaimNoAmount) {
  // The drill taken off its claim after the fill: no claim type, 0.00.
  for (bool onClaim : {true, false}) {
    SCOPED_TRACE(onClaim);
    auto pages = Generate(Entry(Claims, 0, "ALL CLAIMS"),
                          onClaim ? std::function<void()>() : SetItem("DRILL", "IT0460", 0));
    ASSERT_TRUE(pages);
    if (onClaim) SavePage(*pages, 1, "report_items14_claims");
    EXPECT_EQ(Texts(*pages, "QRTitle1"), Strings{"ITEMS ON ALL CLAIMS"});
    EXPECT_EQ(Texts(*pages, "QRLabel10"), Strings{"CLAIM:"});
    EXPECT_EQ(Texts(*pages, "QRLabel11"), Strings{"Flood"});
    EXPECT_EQ(Texts(*pages, "QRLabel12"), Strings{"POLICY:"});
    EXPECT_EQ(Texts(*pages, "QRBoxEmptyMsg"), Strings{"Home Policy"});
    EXPECT_EQ(Texts(*pages, "lblPlace"), Strings{"Claim Status:"});
    EXPECT_EQ(Texts(*pages, "BoxPlace"), Strings{"FILED"});
    // Off its claim, the item prints no claim type at all, hence an empty list, whereas the amount
    // on the next line still prints, as 0.00.
    EXPECT_EQ(Texts(*pages, "QRLabel23"), onClaim ? Strings{"Repair"} : Strings{});
    EXPECT_EQ(Texts(*pages, "QRLabel24"), Strings{onClaim ? "30.00" : "0.00"});
  }
}

// Box B has no items, yet it must print its heading, its two messages and a footer with count 0,
// and be included in the number of boxes.
TEST_F(ReportItems14Test, BoxHeadingsShowTheirLocationAndTheEmptyBoxCountsAsABox) {
  auto pages = Generate(Choices(BoxesByLocation));
  ASSERT_TRUE(pages);
  SavePage(*pages, 1, "report_items14_boxes");
  EXPECT_EQ(Texts(*pages, "QRTitle1"), Strings{"ALL BOXES & ITEMS"});
  EXPECT_EQ(Texts(*pages, "QRTitle2"), Strings{"ALL PLACES > ALL ROOMS > ALL ZONES"});
  EXPECT_EQ(Texts(*pages, "QRLabel11"), (Strings{"Box A", "Box B"}));
  // Two boxes but one text: just one of them prints a description, so this list cannot be matched
  // to the boxes by index.
  EXPECT_EQ(Texts(*pages, "lblBoxDesc"), Strings{"Kitchen things"});
  EXPECT_EQ(Texts(*pages, "QRLabel12"), Strings(2, "Location >"));
  EXPECT_EQ(Texts(*pages, "BoxPlace"), (Strings{"House", "Shed"}));
  EXPECT_EQ(Texts(*pages, "BoxRoom"), (Strings{"Cellar", "Loft"}));
  EXPECT_EQ(Texts(*pages, "QRBoxEmptyMsg"), Strings{"<> THIS BOX IS EMPTY <>"});
  EXPECT_EQ(Texts(*pages, "QRLabel26"), Strings{"**** THERE ARE NO ITEMS IN THIS BOX ****"});
  EXPECT_EQ(Texts(*pages, "QRLabel20"), Strings{"Toaster"});
  EXPECT_EQ(Texts(*pages, "QRLabel59"), (Strings{"1", "0"}));
  // Two boxes, one item.
  EXPECT_EQ(Texts(*pages, "QRlabel86"), Strings{"BOXES:"});
  // The empty box is counted here, while the item total on the next line stays at the single
  // Toaster.
  EXPECT_EQ(Texts(*pages, "QRLabel87"), Strings{"2"});
  EXPECT_EQ(Texts(*pages, "QRLabel89"), Strings{"1"});
  // The boxes of one place: its title.
  pages = Generate(At(BoxesByLocation, "Shed", "", "", ""));
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "QRTitle1"), Strings{"BOXES & ITEMS"});
  // The chosen place takes the position of "ALL PLACES"; the levels left blank keep their "ALL"
  // wording.
  EXPECT_EQ(Texts(*pages, "QRTitle2"), Strings{"Place: Shed > ALL ROOMS > ALL ZONES"});
  EXPECT_EQ(Texts(*pages, "QRLabel11"), Strings{"Box B"});
}

// Checks the two detail levels of closed claims and then a history row that vanishes before
// printing. Kettle and Knife are the two items of the one closed claim, Fire, so the footer sums
// are sums of two lines: 45.00 + 12.50 = 57.50.
TEST_F(ReportItems14Test, ClosedClaimsPrintFromTheHistoryAndSumTheirClaimAmounts) {
  struct Case {
    TDetailLevel level;
    Strings columns;  // QRLabel22 to QRLabel24, item by item
    Strings sums;
  };
  const Case cases[] = {
      {TDetailLevel::Descriptions,
       {"04/05/2018", "Replace", "45.00", "12/24/2021", "Repair", "12.50"},
       {"57.50"}},
      {TDetailLevel::Amounts,
       {"40.00", "30.00", "45.00", "20.00", "15.00", "12.50"},
       {"60.00", "45.00", "57.50"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.level));
    // (The closed claims' detail list has no locations entry.)
    TReportChoices c = Entry(ClosedClaims, 0, "ALL CLOSED CLAIMS");
    // Amounts is the second entry of this shorter list, so its index is 1; the shared Level helper
    // casts the enum value and would not allow for the gap.
    c.DetailIndex = test.level == TDetailLevel::Amounts ? 1 : 0;
    auto pages = Generate(c);
    ASSERT_TRUE(pages);
    EXPECT_EQ(Texts(*pages, "QRTitle1"), Strings{"ITEMS ON ALL CLOSED CLAIMS"});
    EXPECT_EQ(Texts(*pages, "QRTitle2"), Strings{"CLOSED CLAIMS :  ALL"});
    EXPECT_EQ(Texts(*pages, "QRLabel10"), Strings{"CLAIM:"});
    EXPECT_EQ(Texts(*pages, "QRLabel11"), Strings{"Fire"});
    EXPECT_EQ(Texts(*pages, "QRBoxEmptyMsg"), Strings{"Home Policy"});
    EXPECT_EQ(Texts(*pages, "QRLabel20"), (Strings{"Kettle", "Knife"}));
    Strings columns;
    // The two rounds are the two items, and the inner loop collects an item's three columns before
    // going on to the next. This relies on both items printing a text in each of the three
    // columns, as they do at both levels tested.
    for (size_t i = 0; i < 2; ++i)
      for (const char* label : {"QRLabel22", "QRLabel23", "QRLabel24"})
        columns.push_back(Texts(*pages, label)[i]);
    EXPECT_EQ(columns, test.columns);
    Strings sums;
    // One label after another is enough because there is a single group. With a second group the
    // sums would come out by label and not by footer.
    for (const char* label : {"QRLabel53", "QRLabel54", "QRLabel55"})
      for (const std::string& text : Texts(*pages, label)) sums.push_back(text);
    EXPECT_EQ(sums, test.sums);
    EXPECT_EQ(Texts(*pages, "QRLabel89"), Strings{"2"});
    // Level 0 names the footer's sum, in plain type.
    if (test.level == TDetailLevel::Descriptions) {
      EXPECT_EQ(Texts(*pages, "QRLabel52"), Strings{"Claim Amount:"});
      EXPECT_FALSE(pages->TextsOf("QRLabel52")[0]->Font.Style.Contains(ui::fsBold));
    }
  }
  // A history row gone since the fill: its error line, not counted.
  auto pages = Generate(Entry(ClosedClaims, 0, "ALL CLOSED CLAIMS"), [this] {
    zdb::TZDBTable& history = *dm().History;
    ASSERT_TRUE(history.LocateKey({"L", "FIRE", "KNIFE"}));
    // The report already holds the knife among its entries, so deleting the row now leaves an
    // entry whose record cannot be found when its line is printed.
    history.Delete();
  });
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "QRLabel21")[1], "*** ERROR: ITEM NOT FOUND IN HISTORY ***");
  EXPECT_EQ(Texts(*pages, "QRLabel89"), Strings{"1"});
  // The knife's 12.50 is missing from the former 57.50, so a lost item adds neither to the count
  // nor to the sum.
  EXPECT_EQ(Texts(*pages, "QRLabel83"), Strings{"45.00"});
}

TEST_F(ReportItems14Test, TheStatusBoxesLeaveLinesOutAndAnUnknownStatusPrintsItsWord) {
  // Every status: the item marked for deletion (status 9, which has no
  // box) prints "UNKNOWN" and counts.
  auto pages = Generate(AllCategories());
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "QRLabel20", 2)[2], "Broken");
  EXPECT_EQ(Texts(*pages, "QRLabel23", 2)[2], "UNKNOWN");
  // Own and Sell: those statuses only; the item marked for deletion is
  // neither, and neither lists nor counts.
  TReportChoices c = AllCategories();
  // The boxes are cleared first because the choices may start with others checked; the two set
  // afterwards are then the whole selection.
  c.Statuses.fill(false);
  c.SetChecked(TStatusBox::Own, true);
  c.SetChecked(TStatusBox::Sell, true);
  pages = Generate(c);
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "QRLabel20"), (Strings{"Lamp", "Toaster", "Vase"}));
  EXPECT_EQ(Texts(*pages, "QRLabel89"), Strings{"3"});
  // The blank after "Sell" is part of the printed text and must stay in the comparison.
  EXPECT_EQ(Texts(*pages, "QRTitle3", 1), Strings{"STATUS :  Own, Sell "});
  // The claims report has no status boxes.
  c.ReportType = Claims;
  // The choices still carry the categories order and the Own and Sell boxes. The order is reset to
  // the new report's first entry, but the boxes are left as they are: Drill was absent under them
  // in the categories report and must appear here.
  c.OrderIndex = 0;
  pages = Generate(c);
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "QRLabel20"), Strings{"Drill"});
}

// A new book already begins a page, so the option must not add another break before that book's
// first group. Two books of two categories thus take four pages, with no blank one between the
// books.
TEST_F(ReportItems14Test, ANewPageForEachEntryBreaksOnceAfterABooksBreak) {
  struct Case {
    const char* name;
    TReportChoices choices;
    // The group names page by page.
    std::vector<Strings> pages;
  };
  auto newPage = [](TReportChoices c, bool on) {
    c.NewPage = on;
    return c;
  };
  TReportChoices sellers = Entry(Sellers, 0, "ALL SELLERS");
  sellers.BookIndex = 1;
  const Case cases[] = {
      {"categories of all books",
       newPage(AllCategories(), true),
       {{"Tools"}, {"*Unassigned"}, {"Tools"}, {"*Unassigned"}}},
      {"without the option",
       newPage(AllCategories(), false),
       {{"Tools", "*Unassigned"}, {"Tools", "*Unassigned"}}},
      {"sellers consolidated", newPage(sellers, true), {{"Bob"}, {"Caf\xE9"}}},
      {"places of all books",
       newPage(At(Locations, "", "", "", "PLACE"), true),
       {{"Shed"}, {"House"}}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto pages = Generate(test.choices);
    ASSERT_TRUE(pages);
    // Must be a fatal check: the loop below uses the page number as an index into the expected
    // pages, and equal counts keep it in range. Pages are numbered from 1 and the vector from 0,
    // hence p - 1.
    ASSERT_EQ(pages->Count(), static_cast<int>(test.pages.size()));
    for (int p = 1; p <= pages->Count(); ++p)
      EXPECT_EQ(Texts(*pages, "QRLabel11", p), test.pages[static_cast<size_t>(p - 1)]) << p;
  }
}

// The runs share one fixture, so headings, captions or sums that a run leaves behind would show in
// the next one. The order goes from categories to boxes to policies and back to categories, with a
// different heading layout at each change.
TEST_F(ReportItems14Test, ASecondRunOfAnotherTypeKeepsNothingOfTheFirst) {
  // Boxes after categories: their headings, captions and box totals.
  auto pages = Generate(AllCategories());
  ASSERT_TRUE(pages);
  TReportChoices boxes = Entry(ItemsInBoxes, 0, "ALL BOXES");
  pages = Generate(boxes);
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "QRTitle1"), Strings{"ALL ITEMS IN ALL BOXES"});
  EXPECT_EQ(Texts(*pages, "QRTitle2"), Strings{"ALL ITEM BOOKS:  KITCHEN"});
  EXPECT_EQ(Texts(*pages, "QRLabel10"), Strings{"BOX:"});
  EXPECT_EQ(Texts(*pages, "QRLabel50"), Strings{"Totals for Box"});
  EXPECT_EQ(Texts(*pages, "QRLabel89"), Strings{"1"});
  // One box and not two: this report of items in boxes leaves out the empty Box B, which the
  // report of boxes by location counts.
  EXPECT_EQ(Texts(*pages, "QRLabel87"), Strings{"1"});
  EXPECT_EQ(Texts(*pages, "QRLabel83"), Strings{"50.00"});
  // Policies at level 2 after boxes: no box heading, no box count.
  TReportChoices policies = Level(Entry(Policies, 0, "ALL POLICIES"), TDetailLevel::Amounts);
  pages = Generate(policies);
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "QRLabel10"), (Strings{"POLICY:", "POLICY:"}));
  EXPECT_EQ(Texts(*pages, "QRLabel12"), (Strings{"PROVIDER:", "PROVIDER:"}));
  // The control that can carry a box's empty message must now hold the provider's name for both
  // policies.
  EXPECT_EQ(Texts(*pages, "QRBoxEmptyMsg"), (Strings{"Caf\xE9", "Caf\xE9"}));
  EXPECT_TRUE(Texts(*pages, "lblBoxDesc").empty());
  EXPECT_TRUE(Texts(*pages, "QRLabel87").empty());
  EXPECT_EQ(Texts(*pages, "QRLabel50"), (Strings{"Totals for policy:", "Totals for policy:"}));
  EXPECT_EQ(Texts(*pages, "QRLabel89"), Strings{"2"});
  EXPECT_EQ(Texts(*pages, "QRLabel83"), Strings{"175.50"});
  EXPECT_EQ(Texts(*pages, "QRLabel85"), Strings{"150.00"});
  // Categories again: the first run's totals were not carried.
  pages = Generate(AllCategories());
  ASSERT_TRUE(pages);
  // The same 7 as in a first run; a count carried over from any of the earlier runs would make it
  // larger.
  EXPECT_EQ(Texts(*pages, "QRLabel89"), Strings{"7"});
  EXPECT_TRUE(Texts(*pages, "QRLabel12").empty());
}

// Sorting by zone nests three groups, so the PDF must hold totals for zone, room and place as well
// as for the book and the whole report. The level's name and one of its column captions are the
// texts that change from case to case.
TEST_F(ReportItems14Test, EachLevelMakesItsPdf) {
  struct Case {
    TDetailLevel level;
    const char* info;
    const char* column;
  };
  for (const Case& test : {Case{TDetailLevel::Descriptions, "Descriptions", "ACQUIRED"},
                           Case{TDetailLevel::Locations, "Locations", "PLACE"},
                           Case{TDetailLevel::Amounts, "Amounts", "REPLACEMENT"}}) {
    SCOPED_TRACE(test.info);
    // (pdftotext puts one blank for two.)
    ExpectPdf(Level(At(Locations, "", "", "", "ZONE"), test.level),
              {"ITEMS AT ALL LOCATIONS - Include Boxed Items", "ALL ITEM BOOKS : Kitchen",
               test.info, test.column, "PLACE: House", "Cellar", "North", "Totals for Zone",
               "Totals for Room", "Totals for Place", "Item Book Totals", "GRAND TOTALS"});
  }
  auto pages = Generate(At(Locations, "", "", "", "ZONE"));
  ASSERT_TRUE(pages);
  SavePage(*pages, 2, "report_items14_locations_by_zone");
}

}  // namespace
}  // namespace app::test
