// Covers: app/reports/ReportItems24, app/reports/ReportLaunch
// The value history on the report fixture with value settings of every
// kind, read from its pages by control name: each value type's block
// (hidden base value, fixed amount, business dates and update type), the
// history's lines with their item's value type or no history at all, the
// book, run and consolidated totals with Print Grand Totals, a page for
// each item, the rules of the item-only layout, an item not found; the
// report run from the options; a PDF with and without the history; pages
// pictured.
#include "app/reports/ReportItems24.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/main/ReportPort.h"
#include "app/reports/ReportOptions.h"
#include "app/reports/ReportServices.h"
#include "platform/report/Preview.h"
#include "schema/ItemsFields.h"
#include "schema/ValuesFields.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using Strings = std::vector<std::string>;

class ReportItems24Test : public ReportTest {
 protected:
  // As long as a description may be: the block prints 48 of its 54.
  static constexpr const char* kLongDescription =
      "Four-slice toaster, crumb tray, bagel and defrost keys";

  // The lamp increases by 5 % of its base each year (its history as the
  // fixture has it), the toaster decreases by 2.5 % of its value, the vase
  // by a fixed amount each month, the drill declines at its year's end.
  Rows StartRows() override {
    Rows rows = ReportRows();
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                           {{schema::items::PercentChange, 5.0},
                            {schema::items::ChangeInYears, 10},
                            {schema::items::FinalValue, 200},
                            {schema::items::StandardWorkAmount, 100},
                            {schema::items::ComputedValue, 95},
                            {schema::items::StandardStartDate, rtl::EncodeDate(2020, 1, 31)},
                            {schema::items::StandardEndDate, rtl::EncodeDate(2030, 1, 31)},
                            {schema::items::LastChangeDate, rtl::EncodeDate(2024, 1, 31)},
                            {schema::items::NextChangeDate, rtl::EncodeDate(2025, 1, 31)},
                            {schema::items::UpdateTypeITX, 1}});
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
                           {{schema::items::ValueType, 5},
                            {schema::items::PercentChange, 2.5},
                            {schema::items::StandardWorkAmount, 60},
                            {schema::items::UpdateTypeITX, 0},
                            {schema::items::Description, kLongDescription}});
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "VASE"}},
                           {{schema::items::ValueType, 6},
                            {schema::items::FixedAmount, 1.5},
                            {schema::items::StandardWorkAmount, 99},
                            {schema::items::UpdateTypeITX, 0}});
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "DRILL"}},
                           {{schema::items::ValueType, 8},
                            {schema::items::PercentChange, 20.0},
                            {schema::items::ChangeInYears, 5},
                            {schema::items::BaseValue, 90},
                            {schema::items::BusinessStartDate, rtl::EncodeDate(2021, 3, 1)},
                            {schema::items::UpdateTypeSVC, 1},
                            {schema::items::UpdateTypeITX, 0}});
    // The saw has no value type but settings left from an earlier one.
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "SAW"}},
                           {{schema::items::PercentChange, 9.0},
                            {schema::items::FinalValue, 7},
                            {schema::items::StandardStartDate, rtl::EncodeDate(2020, 1, 1)}});
    return rows;
  }

  static TReportChoices History(bool withHistory, int book = 2, const char* bookText = "Kitchen") {
    TReportChoices c = Choices(ValueHistory);
    c.BookIndex = book;
    c.BookText = bookText;
    c.OrderIndex = withHistory ? 1 : 0;
    return c;
  }

  // The horizontal frame lines of a band on a page.
  static int Rules(const report::TPageList& pages, int page, const std::string& band) {
    int rules = 0;
    for (const report::TDisplayItem& item : pages.Pages[static_cast<size_t>(page - 1)].Items)
      if (item.Kind == report::ikLine && item.Control == band &&
          item.Box.Width() > item.Box.Height())
        ++rules;
    return rules;
  }
};

TEST_F(ReportItems24Test, EachValueTypeShowsItsSettings) {
  auto pages = Generate(History(false, 0, ""));
  ASSERT_TRUE(pages);
  SavePage(*pages, 3, "report_items24_items");
  EXPECT_EQ(pages->TextOf("QRTitle1"), "VALUE HISTORY FOR ITEMS");
  EXPECT_EQ(pages->TextOf("ReportType"), "Exclude History");
  EXPECT_EQ(pages->TextOf("ReportID"), "RP0370");
  EXPECT_EQ(pages->TextOf("QRTitle3"), "STATUS:  ALL");
  EXPECT_EQ(pages->TextOf("QRTitle4"), "Any Value Type");
  struct Case {
    const char *item, *status, *type, *percent, *years, *final, *baseCaption, *base, *original,
        *start, *end, *changesCaption, *changes;
  };
  // A block without a label: "-" (the base value hidden).
  const Case cases[] = {
      {"Lamp", "OWN", "Increase by % of Base Value", "5%", "10", "200.00", "Base Value:", "100.00",
       "95.00", "01/31/2020", "01/31/2030", "Changes:", "Yearly"},
      {"Toaster", "OWN", "Decrease by % of Current Value", "2.5%", "0", "0.00", "-", "-", "0.00",
       "", "", "Changes:", "Monthly"},
      {"Vase", "SELL", "Decrease by Fixed Amount", "0%", "0", "0.00", "Fixed Amount", "1.50",
       "0.00", "", "", "Changes:", "Monthly"},
      {"Drill", "CLAIM", "Declining Balance", "20%", "5", "0.00", "Base Value:", "90.00", "0.00",
       "03/01/2021", "", "Changes On:", "Year End"},
      // No value type: zeros, whatever is left in its fields.
      {"Saw", "GIFT", "*NO SELECTION", "0%", "0", "0.00", "Base Value:", "0.00", "0.00", "", "",
       "Changes:", ""},
  };
  const Strings names = Texts(*pages, "Item");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    int page = 0;
    for (int p = 1; p <= pages->Count() && !page; ++p)
      for (const std::string& name : Texts(*pages, "Item", p))
        if (name == c.item) page = p;
    ASSERT_NE(page, 0);
    // Each item's page holds its book's items in key order; find its row.
    const Strings onPage = Texts(*pages, "Item", page);
    const size_t row =
        static_cast<size_t>(std::find(onPage.begin(), onPage.end(), c.item) - onPage.begin());
    auto at = [&](const char* control) {
      const Strings texts = Texts(*pages, control, page);
      return row < texts.size() ? texts[row] : std::string("-");
    };
    EXPECT_EQ(at("Status"), c.status);
    EXPECT_EQ(at("ValueType"), c.type);
    EXPECT_EQ(at("Percent"), c.percent);
    EXPECT_EQ(at("Years"), c.years);
    EXPECT_EQ(at("Final"), c.final);
    // The base value shows on every block but those that hide it.
    const Strings bases = Texts(*pages, "capBase", page);
    if (std::string(c.baseCaption) == "-")
      EXPECT_LT(bases.size(), onPage.size());
    else
      EXPECT_NE(std::find(bases.begin(), bases.end(), c.baseCaption), bases.end());
    EXPECT_EQ(at("Original"), c.original);
    const Strings starts = Texts(*pages, "Start", page);
    EXPECT_EQ(std::find(starts.begin(), starts.end(), c.start) != starts.end(), *c.start != 0);
    const Strings captions = Texts(*pages, "capChanges", page);
    EXPECT_NE(std::find(captions.begin(), captions.end(), c.changesCaption), captions.end());
    const Strings changes = Texts(*pages, "Changes", page);
    EXPECT_EQ(std::find(changes.begin(), changes.end(), c.changes) != changes.end(),
              *c.changes != 0);
  }
  EXPECT_EQ(Texts(*pages, "Base", 3)[0], "100.00") << "the lamp's";
  EXPECT_EQ(Texts(*pages, "LastChange", 3)[0], "01/31/2024");
  EXPECT_EQ(Texts(*pages, "NextChange", 3)[0], "01/31/2025");
  EXPECT_EQ(Texts(*pages, "Acquired", 3)[0], "03/02/2019");
  EXPECT_EQ(Texts(*pages, "Condition", 3)[0], "Good");
  EXPECT_EQ(Texts(*pages, "Desc", 3)[1], std::string(kLongDescription).substr(0, 48));
  EXPECT_EQ(ValueTypeWord(12), "*** UNKNOWN ***");
  EXPECT_EQ(ValueTypeWord(-1), "*** UNKNOWN ***");
}

TEST_F(ReportItems24Test, TheHistoryListsEachChangeWithTheItemsValueTypeOrSaysThereIsNone) {
  TReportChoices c = History(true);
  auto pages = Generate(c);
  ASSERT_TRUE(pages);
  SavePage(*pages, 1, "report_items24_history");
  EXPECT_EQ(pages->TextOf("ReportType"), "Include History");
  EXPECT_EQ(pages->TextOf("QRTitle2"), "ITEM BOOK:  Kitchen");
  EXPECT_EQ(Texts(*pages, "hdrItem"), (Strings{"Lamp", "Toaster", "Vase"}));
  EXPECT_EQ(Texts(*pages, "colChanged").size(), 3u) << "each heading has the columns";
  // The lamp's two changes, then the others' none; closing lines print
  // nothing.
  EXPECT_EQ(Texts(*pages, "lblChanged"),
            (Strings{"01/31/2023", "01/31/2024", "*** NO VALUE HISTORY FOR ITEM ***",
                     "*** NO VALUE HISTORY FOR ITEM ***"}));
  EXPECT_EQ(Texts(*pages, "lblOldValue"), (Strings{"110.00", "105.00"}));
  EXPECT_EQ(Texts(*pages, "lblNewValue"), (Strings{"105.00", "100.00"}));
  EXPECT_EQ(Texts(*pages, "lblValueType"),
            (Strings{"Increase by % of Base Value", "Increase by % of Base Value"}));
  EXPECT_TRUE(Texts(*pages, "Item").empty()) << "no block in the lines";
  // One book: its totals, no grand totals.
  EXPECT_EQ(pages->TextOf("QRBookFooter2Count"), "3");
  EXPECT_EQ(pages->TextOf("QRBookFooter2Value"), "162.25");
  EXPECT_EQ(pages->TextOf("SummaryBand1Count"), "");
}

TEST_F(ReportItems24Test, BooksTotalsAndGrandTotalsByTheBookChoice) {
  struct Case {
    const char* name;
    int book;
    bool history, grandTotals;
    int pages;
    Strings bookCounts;
    const char* grandCount;
    const char* title2;
  };
  const Case cases[] = {
      // Every book on a page of its own: the one without a row, the
      // garage, the kitchen.
      {"all books", 0, false, true, 3, {"1", "3", "3"}, "7", "ALL ITEM BOOKS:  Garage"},
      {"all books without grand totals", 0, true, false, 3, {"1", "3", "3"}, "", ""},
      // One run of pages (0: as many as the items take).
      {"consolidated", 1, false, true, 0, {}, "7", "CONSOLIDATED"},
      {"consolidated history", 1, true, true, 0, {}, "7", "CONSOLIDATED"},
      {"consolidated without grand totals", 1, false, false, 0, {}, "", "CONSOLIDATED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReportChoices choices = History(c.history, c.book, "");
    choices.GrandTotals = c.grandTotals;
    auto pages = Generate(choices);
    ASSERT_TRUE(pages);
    if (c.pages) {
      EXPECT_EQ(pages->Count(), c.pages);
    }
    const char* footer = c.history ? "QRBookFooter2Count" : "QRBookFooterCount";
    EXPECT_EQ(Texts(*pages, footer), c.bookCounts);
    EXPECT_EQ(pages->TextOf("SummaryBand1Count"), c.grandCount);
    if (*c.grandCount) {
      EXPECT_EQ(pages->TextOf("SummaryBand1Value"), "288.75");
    }
    if (*c.title2) {
      EXPECT_EQ(pages->TextOf("QRTitle2", c.pages == 3 ? 2 : 1), c.title2);
    }
  }
}

TEST_F(ReportItems24Test, WithANewPageForEachEntryEveryItemStartsAPage) {
  for (bool history : {false, true}) {
    SCOPED_TRACE(history);
    TReportChoices c = History(history);
    c.NewPage = true;
    auto pages = Generate(c);
    ASSERT_TRUE(pages);
    ASSERT_EQ(pages->Count(), 3);
    const char* name = history ? "hdrItem" : "Item";
    EXPECT_EQ(Texts(*pages, name, 1), Strings{"Lamp"});
    EXPECT_EQ(Texts(*pages, name, 2), Strings{"Toaster"});
    EXPECT_EQ(Texts(*pages, name, 3), Strings{"Vase"});
  }
}

TEST_F(ReportItems24Test, EachItemsBlockIsFramedWithARuleOverEachBooksFirstAndEverySixth) {
  // Frames close every block at its bottom; the rule is the top line of
  // the first block of a book, and of every sixth after it.
  auto pages = Generate(History(false, 0, ""));
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->Count(), 3);
  EXPECT_EQ(Rules(*pages, 2, "DetailBand1"), 3 + 1) << "the garage's";
  EXPECT_EQ(Rules(*pages, 3, "DetailBand1"), 3 + 1) << "the kitchen's: the book starts again";
  // After a framed block the book's totals draw no line of their own.
  EXPECT_EQ(Rules(*pages, 3, "QRBookFooter"), 0);
  // Seven items in one run: six fill a page, the seventh has its rule at
  // the top of the next; the summary after it draws none.
  pages = Generate(History(false, 1, ""));
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->Count(), 2);
  EXPECT_EQ(Texts(*pages, "Item", 1).size(), 6u);
  EXPECT_EQ(Rules(*pages, 1, "DetailBand1"), 6 + 1);
  EXPECT_EQ(Rules(*pages, 2, "DetailBand1"), 1 + 1);
  EXPECT_EQ(Rules(*pages, 2, "SummaryBand1"), 0);
}

TEST_F(ReportItems24Test, AnItemNotFoundPrintsItsNameAndIsNotCounted) {
  auto deleting = [&](const char* key) {
    return [this, key] {
      zdb::TZDBTable& items = *dm().Items;
      items.SetIndexName("ByItemAll");
      ASSERT_TRUE(items.LocateKey({0, key}));
      items.Delete();
    };
  };
  auto pages = Generate(History(false), deleting("VASE"));
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "Item"), (Strings{"Lamp", "Toaster", "Vase"}));
  EXPECT_EQ(Texts(*pages, "Desc").back(), "*** ITEM NOT FOUND ***");
  EXPECT_EQ(pages->TextOf("QRBookFooterCount"), "2");
  EXPECT_EQ(pages->TextOf("QRBookFooterValue"), "150.00");
  // In the history a heading not found shows nothing of the item before
  // it; its changes still print, with no value type of their own. (Each
  // run lacks the items deleted before it.)
  pages = Generate(History(true), deleting("TOASTER"));
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "hdrItem"), (Strings{"Lamp", "Toaster"}));
  EXPECT_EQ(Texts(*pages, "hdrDesc").back(), "*** ITEM NOT FOUND ***");
  EXPECT_EQ(Texts(*pages, "hdrValueType"), Strings{"Increase by % of Base Value"});
  EXPECT_EQ(Texts(*pages, "hdrCurrent"), Strings{"100.00"});
  EXPECT_EQ(pages->TextOf("QRBookFooter2Count"), "1");
  pages = Generate(History(true), deleting("LAMP"));
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "hdrItem"), Strings{"Lamp"});
  EXPECT_EQ(Texts(*pages, "lblOldValue"), (Strings{"110.00", "105.00"}));
  EXPECT_TRUE(Texts(*pages, "lblValueType").empty());
  EXPECT_EQ(pages->TextOf("QRBookFooter2Count"), "0");
}

TEST_F(ReportItems24Test, TheOptionsPreviewTheReportOnceItHasLines) {
  AddReportServices();
  ui::testing::ModalScript script;
  TReportItemsRequest r;
  r.ReportType = ValueHistory;
  script.Form<TfrmReportItems>([&](TfrmReportItems& f) {
    ui::testing::Choose(f.cbxPrintOrder, 1);  // INCLUDE HISTORY
    script.Form<report::TPreviewForm>(ui::mrOk);
    ui::testing::Click(f.bbtnView);
    return ui::mrCancel;
  });
  ReportPort().ReportItems(r);
  script.Verify();
  ASSERT_FALSE(report::testing::Runs().empty());
  const auto& pages = *report::testing::Runs().back();
  EXPECT_EQ(pages.TextOf("QRTitle1"), "VALUE HISTORY FOR ITEMS");
  EXPECT_EQ(pages.TextOf("ReportType"), "Include History");
  EXPECT_TRUE(ReportFormCreated("Items24"));
}

TEST_F(ReportItems24Test, ThePdfHoldsTheBlocksWithAndWithoutTheHistory) {
  ExpectPdf(History(false),
            {"VALUE HISTORY FOR ITEMS", "RP0370", "ITEM BOOK: Kitchen", "Exclude History", "Lamp",
             "Increase by % of Base Value", "Fixed Amount", "Item Book Totals", "162.25"});
  ExpectPdf(History(true),
            {"VALUE HISTORY FOR ITEMS", "Include History", "CHANGED", "OLD VALUE", "01/31/2023",
             "110.00", "*** NO VALUE HISTORY FOR ITEM ***", "Total Value on Report:"});
}

// The lamp with more changes, so that the vase's heading comes near the
// foot of the kitchen's page: the parameter is their number and the page
// the vase's heading must be on.
class ReportItems24LongHistoryTest : public ReportItems24Test,
                                     public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  Rows StartRows() override {
    Rows rows = ReportItems24Test::StartRows();
    // Record 1 holds two changes and record 3 one; record 2, which
    // joins them, and records 4 and on hold the more.
    for (int record = 2, left = GetParam().first; left > 0; ++record) {
      if (record == 3) {
        --left;
        continue;
      }
      schema::Row values = verifier::test::Make("Values", {{schema::values::Bookset, 0},
                                                           {schema::values::ItemKey, "LAMP"},
                                                           {schema::values::Record, record}});
      for (int slot = 0; slot < 12 && left > 0; ++slot, --left) {
        const schema::values::SlotFields& fields = schema::values::Slots[slot];
        values.SetDateTime(fields.ChangeDate,
                           rtl::EncodeDate(2024, 2, 1) + 30.0 * (12 * record + slot));
        values.SetMoney(fields.ValueBefore, rtl::Currency::FromInt(100));
        values.SetMoney(fields.ValueAfter, rtl::Currency::FromInt(99));
        values.SetFlag(fields.InUse, true);
      }
      rows.push_back(values);
    }
    return rows;
  }
};

// Page header 68, the lamp 158 + 19 a line and its closing line, the
// toaster 158 + 38: with 16 more lines 783 are used and the vase's 177
// fit; with 17, 802, and the heading alone would.
INSTANTIATE_TEST_SUITE_P(Lines, ReportItems24LongHistoryTest,
                         ::testing::Values(std::pair{16, 1}, std::pair{17, 2}));

TEST_P(ReportItems24LongHistoryTest, AHeadingWithoutRoomForOneLineOfItsHistoryBeginsThePage) {
  const auto [extra, pageOfVase] = GetParam();
  auto pages = Generate(History(true));
  ASSERT_TRUE(pages);
  ASSERT_GE(pages->Count(), pageOfVase) << "the book's totals may begin the next";
  const Strings headings = Texts(*pages, "hdrItem", pageOfVase);
  const Strings lines = Texts(*pages, "lblChanged", pageOfVase);
  ASSERT_FALSE(headings.empty());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(headings.back(), "Vase");
  EXPECT_EQ(lines.back(), "*** NO VALUE HISTORY FOR ITEM ***") << "the heading's line with it";
  EXPECT_EQ(Texts(*pages, "lblChanged").size(), static_cast<size_t>(2 + extra + 2));
}

}  // namespace
}  // namespace app::test
