// Covers: app/reports/ReportItems12, app/reports/ItemTemplates, app/reports/ReportTemplates
// The simple listing on the report fixture, read from its pages by control
// name: the header's titles, book line and status line, the columns of
// each detail level, the lines the filters leave out or turn into error
// lines, the group headings, the totals carried per level and reset by
// each footer, the summary rule; a page of it pictured; the last page of a
// long list that holds the totals with the last line.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/reports/ItemTemplates.h"
#include "app/reports/ReportItems12.h"
#include "schema/ItemsFields.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using Strings = std::vector<std::string>;

// Each fixture test sets a TReportChoices, has Generate fill the work table and prepare the pages,
// then compares the texts drawn under a control name with literals worked out from the fixture's
// items. One test needs no database and calls the status wording functions directly. The derived
// fixture for the long list only replaces the starting rows, which the base SetUp writes before it
// opens the data module. Expected counts and sums depend on the items in ReportRows, so a change
// to an item there shifts the numbers in several tests here.
class ReportItems12Test : public ReportTest {
 protected:
  TReportItems12* Template() const {
    return dynamic_cast<TReportItems12*>(CreateReportForm("Items12")->Owner());
  }
};

TEST_F(ReportItems12Test, AllBooksByItemPrintsEachBookOnItsOwnPageWithItsTotals) {
  TReportChoices c = Choices(AllItems);
  auto pages = Generate(c);
  // Generate returns null when the template can't be created, so this check must come before pages
  // is dereferenced.
  ASSERT_TRUE(pages);
  // Pages are numbered from 1. SavePage checks for itself that page 2 exists, so it may run ahead
  // of the page count check.
  SavePage(*pages, 2, "report_items12_by_book");
  // The missing book, the garage, the kitchen: one page each.
  ASSERT_EQ(pages->Count(), 3);
  // Round brackets make three copies of one title, one for each page; braces, as in Strings{"3"},
  // make a list of the texts given.
  EXPECT_EQ(Texts(*pages, "QRTitle1"), Strings(3, "ALL ITEMS BY ITEM - LISTS BOXED ITEMS"));
  // The extra brackets around a list of several texts keep its commas from splitting the macro's
  // arguments.
  EXPECT_EQ(Texts(*pages, "QRTitle2"),
            (Strings{"ALL ITEM BOOKS :  *** NOT FOUND *** ", "ALL ITEM BOOKS :  GARAGE",
                     "ALL ITEM BOOKS :  KITCHEN"}));
  EXPECT_EQ(Texts(*pages, "QRTitle3", 1), Strings{"STATUS:  ALL"});
  // Fill sets this date as a fixed text, so it doesn't come from the clock.
  EXPECT_EQ(Texts(*pages, "MyDate", 1), Strings{"06/15/2024"});
  EXPECT_EQ(Texts(*pages, "QRSysData1", 3), Strings{"Page  3"});
  EXPECT_EQ(Texts(*pages, "MyInfo", 1), Strings{"Descriptions"});
  EXPECT_EQ(Texts(*pages, "QRLabel20", 2), (Strings{"Drill", "Radio", "Saw"}));
  EXPECT_EQ(Texts(*pages, "QRLabel23", 2), (Strings{"Claim", "Sold", "Gift"}));
  EXPECT_EQ(Texts(*pages, "QRLabel24", 2), (Strings{"75.50", "30.00", "20.00"}));
  // The book's totals on its page; the summary after the last book.
  EXPECT_EQ(Texts(*pages, "QRLabel59", 2), Strings{"3"});
  // Drill 75.50, Radio 30.00 and Saw 20.00 make 125.50.
  EXPECT_EQ(Texts(*pages, "QRLabel53", 2), Strings{"125.50"});
  // One orphan, three garage items and three kitchen items. Broken, with its status 9, is neither
  // listed nor counted when the list is split by book.
  EXPECT_EQ(Texts(*pages, "QRExpr1", 3), Strings{"7"});
  // 1.00 for the missing book, 125.50 for the garage and 162.25 for the kitchen (100.00 + 50.00 +
  // 12.25).
  EXPECT_EQ(Texts(*pages, "QRLabel73", 3), Strings{"288.75"});
  EXPECT_EQ(Texts(*pages, "QRLabel70").size(), 1u);
}

TEST(ItemTemplates, TheStatusLineAndWordsFollowTheBoxes) {
  struct Case {
    std::vector<TStatusBox> checked;
    bool all;
    const char* line;
  };
  // The texts are compared to the blank: the colon stands differently for all statuses than for a
  // selection, a selection ends in a blank, and with no box checked there is no colon. Gift comes
  // before Own although its code, '2', is the higher one.
  const Case cases[] = {
      {{}, true, "STATUS:  ALL"},
      {{TStatusBox::Gift, TStatusBox::Own}, false, "STATUS :  Gift, Own "},
      {{TStatusBox::Trash}, false, "STATUS :  Trash "},
      {{}, false, "STATUS  "},
  };
  for (const Case& c : cases) {
    TReportChoices choices;
    // The fill must come first, as it overwrites every status and would wipe out boxes checked
    // before it.
    choices.Statuses.fill(c.all);
    for (TStatusBox box : c.checked) choices.SetChecked(box, true);
    EXPECT_EQ(StatusLine(choices), c.line);
  }
  // The second argument of StatusWord is the word for a code it doesn't know, which '9' and the
  // blank show.
  const std::pair<char, const char*> words[] = {{'1', "Own"},     {'2', "Gift"},  {'3', "Lost"},
                                                {'4', "Recycle"}, {'5', "Sell"},  {'6', "Sold"},
                                                {'7', "Stolen"},  {'8', "Trash"}, {'C', "Claim"},
                                                {'9', "other"},   {' ', "other"}};
  for (const auto& [code, word] : words) EXPECT_EQ(StatusWord(code, "other"), word) << code;
}

TEST_F(ReportItems12Test, EachGroupCarriesItsTotalsAndItsFooterResetsThem) {
  TReportChoices c = Choices(AllItems);
  c.OrderIndex = static_cast<int>(TPrintOrder::Category);
  c.DetailIndex = static_cast<int>(TDetailLevel::Amounts);
  auto pages = Generate(c);
  ASSERT_TRUE(pages);
  SavePage(*pages, 3, "report_items12_by_category");
  // The missing book, the garage, the kitchen; uncategorized items last.
  EXPECT_EQ(Texts(*pages, "QRLabel10"), Strings(5, "CATEGORY:"));
  // Categories start afresh in each book, so TOOLS and *UNASSIGNED come once for the garage and
  // again for the kitchen.
  EXPECT_EQ(Texts(*pages, "QRLabel11"),
            (Strings{"*UNASSIGNED", "TOOLS", "*UNASSIGNED", "TOOLS", "*UNASSIGNED"}));
  EXPECT_EQ(Texts(*pages, "QRLabel40"), Strings(5, "Totals For Category"));
  // In the garage only Radio is in Tools, while Drill and Saw have no category; in the kitchen
  // Lamp and Toaster are in Tools and Vase has none.
  EXPECT_EQ(Texts(*pages, "QRLabel49"), (Strings{"1", "1", "2", "2", "1"}));
  // The garage's uncategorized sum is 75.50 + 20.00 = 95.50. Had the Tools footer not reset its
  // sum, Radio's 30.00 would still be in it and give 125.50.
  EXPECT_EQ(Texts(*pages, "QRLabel43"), (Strings{"1.00", "30.00", "95.50", "150.00", "12.25"}));
  EXPECT_EQ(Texts(*pages, "QRLabel59"), (Strings{"1", "3", "3"}));
  // The book sums run across the category footers: 30.00 + 95.50 = 125.50 and 150.00 + 12.25 =
  // 162.25.
  EXPECT_EQ(Texts(*pages, "QRLabel53"), (Strings{"1.00", "125.50", "162.25"}));
  EXPECT_EQ(Texts(*pages, "QRExpr1"), Strings{"7"});
  EXPECT_EQ(Texts(*pages, "QRLabel73"), Strings{"288.75"});
  // Amounts: the sums' captions are hidden.
  EXPECT_TRUE(Texts(*pages, "QRLabel42").empty());
  EXPECT_TRUE(Texts(*pages, "QRLabel72").empty());
}

TEST_F(ReportItems12Test, SuppressedLinesCountNowhereAndErrorLinesOnlyInTheGrandCount) {
  struct Case {
    const char* name;
    std::function<void(TReportChoices&)> choose;
    // Runs after the work table is filled and before the pages are made, so it can change an item
    // that already has a line. Empty for the cases that change nothing.
    std::function<void()> between;
    Strings garage;
    std::string grandCount;
    std::string grandValue;
  };
  // Leaving out the held Radio takes one from the count and 30.00 from the sum. Deleting Saw takes
  // 20.00 from the sum but leaves the count at 7, as its line still prints, under the key SAW
  // instead of the name. The deletion lasts for the rest of the test, so that case has to stay
  // last.
  const Case cases[] = {
      {"every line", [](TReportChoices&) {}, {}, {"Drill", "Radio", "Saw"}, "7", "288.75"},
      {"the removal leaves held items out",
       [](TReportChoices& c) { c.CallerId = TReportCaller::ItemRemoval; },
       {},
       {"Drill", "Saw"},
       "6",
       "258.75"},
      {"a line whose item is gone",
       [](TReportChoices&) {},
       [this] {
         // A failed assertion here leaves only this lambda; the test itself goes on to make the
         // pages.
         ASSERT_TRUE(dm().Items->Locate("IT0020", "SAW", {}));
         dm().Items->Delete();
       },
       {"Drill", "Radio", "SAW"},
       "7",
       "268.75"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TReportChoices c = Choices(AllItems);
    test.choose(c);
    auto pages = Generate(c, test.between);
    ASSERT_TRUE(pages);
    EXPECT_EQ(Texts(*pages, "QRLabel20", 2), test.garage);
    EXPECT_EQ(Texts(*pages, "QRExpr1"), Strings{test.grandCount});
    EXPECT_EQ(Texts(*pages, "QRLabel73"), Strings{test.grandValue});
    if (test.between) {
      EXPECT_EQ(Texts(*pages, "QRLabel21", 2).back(), "ERROR: *** ITEM NOT FOUND ***");
      // The book's own count leaves the error line out.
      EXPECT_EQ(Texts(*pages, "QRLabel59", 2), Strings{"2"});
    }
  }
  // No boxed items: the boxed toaster is not listed nor counted.
  TReportChoices c = Choices(AllItemsUnboxed);
  // Saw is still deleted from the loop above, so the checks that follow look only at titles and at
  // the kitchen on page 3.
  auto pages = Generate(c);
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "QRTitle1", 1), Strings{"ALL ITEMS BY ITEM - NO BOXED ITEMS"});
  EXPECT_EQ(Texts(*pages, "QRLabel20", 3), (Strings{"Lamp", "Vase"}));
  EXPECT_EQ(Texts(*pages, "QRLabel59", 3), Strings{"2"});
}

TEST_F(ReportItems12Test, ConsolidatedByItemPrintsItemsWithTheInvalidStatusAsAnErrorLine) {
  TReportChoices c = Choices(AllItems);
  // Book choice 0 is all books one by one, 1 is consolidated, and 2 is the single book named in
  // BookText.
  c.BookIndex = 1;
  auto pages = Generate(c);
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "QRTitle2"), Strings{"ITEM BOOKS:  CONSOLIDATED"});
  // Items of all books are merged by name, and Broken, absent from the list by book, now has a
  // line.
  EXPECT_EQ(Texts(*pages, "QRLabel20"),
            (Strings{"Broken", "Drill", "Lamp", "Orphan", "Radio", "Saw", "Toaster", "Vase"}));
  EXPECT_EQ(Texts(*pages, "QRLabel21")[0], "*** ERROR: Item has an invalid status \"9\"");
  // COUNT takes the error line; the sums do not.
  EXPECT_EQ(Texts(*pages, "QRExpr1"), Strings{"8"});
  // Broken's value of 5 stays out; with it the sum would be 293.75.
  EXPECT_EQ(Texts(*pages, "QRLabel73"), Strings{"288.75"});
  // The consolidated list has no book footer.
  EXPECT_TRUE(Texts(*pages, "QRLabel59").empty());
}

TEST_F(ReportItems12Test, TheSummaryPrintsByTheBookChoiceAndTheGrandTotalsBox) {
  struct Case {
    const char* name;
    int book;
    bool grandTotals;
    int pages;
    bool summary;
    bool bookTotals;
  };
  // The box decides on the summary only for all item books: the consolidated list prints it with
  // the box off, and a single book leaves it out with the box on.
  const Case cases[] = {
      {"all item books with grand totals", 0, true, 3, true, true},
      {"all item books without", 0, false, 3, false, true},
      {"consolidated, whatever the box", 1, false, 1, true, false},
      {"one book", 2, true, 1, false, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TReportChoices c = Choices(AllItems);
    c.BookIndex = test.book;
    if (test.book == 2) c.BookText = "Garage";
    c.OrderIndex = static_cast<int>(TPrintOrder::Place);
    c.GrandTotals = test.grandTotals;
    auto pages = Generate(c);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->Count(), test.pages);
    EXPECT_EQ(Texts(*pages, "QRLabel70").size(), test.summary ? 1u : 0u);
    EXPECT_EQ(!Texts(*pages, "QRLabel59").empty(), test.bookTotals);
    if (test.book == 2) {
      EXPECT_EQ(Texts(*pages, "QRTitle2"), Strings{"ITEM BOOK :  GARAGE"});
    }
  }
}

TEST_F(ReportItems12Test, EachLevelPrintsItsColumnsAndEachTemplateLevelItsPdf) {
  using Column = std::pair<const char*, Strings>;
  struct Case {
    TDetailLevel level;
    const char* info;
    Strings captions;
    // The kitchen's lamp, toaster and vase (empty texts print nothing).
    std::vector<Column> kitchen;
    bool subTotal;
  };
  // The same four labels carry other columns at each level. A list shorter than three means that
  // some items have no text there: only Toaster is in a box, and only Vase has a zone. Toaster has
  // no purchase date and shows its acquired date, while Vase shows Unknown. The narrower
  // description column at the Amounts level cuts off Lamp's last word.
  const Case cases[] = {
      {TDetailLevel::Descriptions,
       "Descriptions",
       {"DESCRIPTION", "ACQUIRED", "STATUS", "CURRENT VALUE"},
       {{"QRLabel21", {"Brass desk lamp with a green shade"}},
        {"QRLabel22", {"03/02/2019", "11/27/2020", "Unknown"}},
        {"QRLabel23", {"Own", "Own", "Sell"}},
        {"QRLabel24", {"100.00", "50.00", "12.25"}}},
       true},
      {TDetailLevel::Locations,
       "Locations",
       {"BOX", "PLACE", "ROOM", "ZONE"},
       {{"QRLabel21", {"Box A"}},
        {"QRLabel22", {"House", "House", "House"}},
        {"QRLabel23", {"Cellar", "Cellar"}},
        {"QRLabel24", {"North"}}},
       false},
      {TDetailLevel::Amounts,
       "Amounts",
       {"DESCRIPTION", "CURRENT VALUE", "REPLACEMENT", "AMOUNT PAID"},
       {{"QRLabel21", {"Brass desk lamp with a green"}},
        {"QRLabel22", {"100.00", "50.00", "12.25"}},
        {"QRLabel23", {"120.00", "60.00", "15.00"}},
        {"QRLabel24", {"80.00", "40.00", "0.00"}}},
       false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.info);
    TReportChoices c = Choices(AllItems);
    c.DetailIndex = static_cast<int>(test.level);
    auto pages = Generate(c);
    ASSERT_TRUE(pages);
    EXPECT_EQ(Texts(*pages, "MyInfo", 1), Strings{test.info});
    Strings captions;
    // The order must match the captions in the cases, from the first column to the last.
    for (const char* col : {"colDescription", "colCreated", "colStatus", "colValue"})
      captions.push_back(pages->TextOf(col, 1));
    EXPECT_EQ(captions, test.captions);
    for (const auto& [label, texts] : test.kitchen)
      EXPECT_EQ(Texts(*pages, label, 3), texts) << label;
    // Level 1 shows counts only.
    EXPECT_EQ(!Texts(*pages, "QRLabel52").empty(), test.subTotal);
    // The grand value is missing at the Locations level and printed at the other two.
    EXPECT_EQ(Texts(*pages, "QRLabel73").empty(), test.level == TDetailLevel::Locations);
    // (pdftotext puts one blank for two.)
    ExpectPdf(c, {"ALL ITEMS BY ITEM - LISTS BOXED ITEMS", "ALL ITEM BOOKS : KITCHEN",
                  test.captions[1], "Lamp", "Item Book Totals", "GRAND TOTALS"});
  }
}

TEST_F(ReportItems12Test, TheRoomOrderHeadsEachRoomWithItsPlace) {
  TReportChoices c = Choices(AllItems);
  c.BookIndex = 2;
  c.BookText = "Kitchen";
  c.OrderIndex = static_cast<int>(TPrintOrder::Room);
  auto pages = Generate(c);
  ASSERT_TRUE(pages);
  SavePage(*pages, 1, "report_items12_by_room");
  EXPECT_EQ(Texts(*pages, "QRTitle1"), Strings{"ALL ITEMS BY ROOM - LISTS BOXED ITEMS"});
  EXPECT_EQ(Texts(*pages, "QRLabel10"), Strings{"PLACE:"});
  EXPECT_EQ(Texts(*pages, "QRLabel11"), Strings{"HOUSE"});
  // The vase has no room: its heading comes last.
  EXPECT_EQ(Texts(*pages, "QRLabel14"), (Strings{"Cellar", "*Unassigned"}));
  EXPECT_EQ(Texts(*pages, "QRLabel7"), (Strings{"For Place:", "For Place:"}));
  EXPECT_EQ(Texts(*pages, "QRLabel8"), (Strings{"HOUSE", "HOUSE"}));
  // Lamp and Toaster are in the Cellar, and Vase has no room; the place and book footers below add
  // them up to 3.
  EXPECT_EQ(Texts(*pages, "QRLabel39"), (Strings{"2", "1"}));
  EXPECT_EQ(Texts(*pages, "QRLabel49"), Strings{"3"});
  EXPECT_EQ(Texts(*pages, "QRLabel59"), Strings{"3"});
}

// Fifty items more in the kitchen: the consolidated list by item fills
// its first page to the line (58 of the 59 lines a page holds), so that
// the grand totals need a page of their own.
class LongReportTest : public ReportItems12Test {
 protected:
  Rows StartRows() override {
    Rows rows = ReportRows();
    for (int i = 1; i <= 50; ++i) {
      // The leading zero makes the names sort in number order, and all of them fall between Drill
      // and Lamp, so Vase remains the last line.
      const std::string name = std::string("Item ") + (i < 10 ? "0" : "") + std::to_string(i);
      rows.push_back(verifier::test::Item(
          25, name, {{schema::items::Status, "1"}, {schema::items::CurrentValue, 1}}));
    }
    return rows;
  }
};

TEST_F(LongReportTest, TheLastPageHoldsTheTotalsWithTheLastLine) {
  TReportChoices c = Choices(AllItems);
  c.BookIndex = 1;
  auto pages = Generate(c);
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->Count(), 2);
  // The list has 8 + 50 = 58 lines. All would fit on page 1, but the last one moves over so that
  // the totals don't stand alone on page 2.
  EXPECT_EQ(Texts(*pages, "QRLabel20", 1).size(), 57u);
  EXPECT_EQ(Texts(*pages, "QRLabel20", 2), Strings{"Vase"});
  EXPECT_EQ(Texts(*pages, "QRLabel70", 2), Strings{"GRAND TOTALS"});
  // The count takes in Broken's error line.
  EXPECT_EQ(Texts(*pages, "QRExpr1", 2), Strings{"58"});
  SavePage(*pages, 2, "all_items_last_page");
  // The PDF's last page: the page's headers, the last line and the totals.
  report::TReport* report = Bind(Fill(c));
  ASSERT_NE(report, nullptr);
  const std::string sink = folder_.File("pdf");
  std::filesystem::create_directories(sink);
  report::SetOutputSink(sink);
  report->Preview();
  // The sink outlives the report object, so it is set back right after the preview, before an
  // assertion can end the test.
  report::SetOutputSink("");
  ASSERT_FALSE(report::testing::SinkFiles().empty());
  const std::string text = reporttest::PdfText(report::testing::SinkFiles().back());
  // pdftotext ends each page with a form feed, so the text after the first one is page 2.
  const size_t feed = text.find('\f');
  ASSERT_NE(feed, std::string::npos);
  const std::string last = text.substr(feed + 1);
  for (const char* part : {"Page 2", "Vase", "GRAND TOTALS", "ITEMS: 58"})
    EXPECT_NE(last.find(part), std::string::npos) << part << " in\n" << last;
  // Toaster is printed on page 1; finding it here would mean that the text wasn't cut at the page
  // break.
  EXPECT_EQ(last.find("Toaster"), std::string::npos) << last;
}

}  // namespace
}  // namespace app::test
