// Covers: app/reports/ReportItems40, app/reports/ReportTemplates
// The automatic value changes (RP0400) on the report fixture with the
// lines a value run leaves in Reports: asked through the report port as
// the value run asks (RunReportById previews it), read from its pages by
// control name: each book on its page with its lines, percents, items'
// descriptions and value types, and its totals against the stored ones;
// the bookset's totals; a missing item and a missing book; the date
// options of each request; the one-line report without lines; a PDF.
#include "app/reports/ReportItems40.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/main/ReportPort.h"
#include "app/reports/ReportServices.h"
#include "platform/report/Preview.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ReportsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {
namespace {

using Strings = std::vector<std::string>;
namespace rt = schema::reports;

class ReportItems40Test : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    AddReportServices();
  }

  // The kitchen worth 140.00 before the run (150.00 now, as the fixture
  // has it), the garage 0.00 (95.50 now); the bookset 240.00 (245.50).
  Rows StartRows() override {
    Rows rows = ReportRows();
    verifier::test::Change(
        rows, "Books", {{schema::books::Book, 25}},
        {{schema::books::ValueBeforeRun, 140}, {schema::books::Description, "Pots and pans"}});
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::ValueBeforeRun, 240}});
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
                           {{schema::items::ValueType, 5}});
    // A second bookset without books or items, worth 7.00 before the run.
    rows.push_back(verifier::test::Make(
        "System", {{schema::system::Bookset, 1}, {schema::system::ValueBeforeRun, 7}}));
    return rows;
  }

  // A line of the value run, as it writes one for a changed item.
  void AddChange(const char* bookKey, int32_t book, const char* bookName, const char* itemName,
                 double before, double after, rtl::TDateTime day) {
    zdb::TZDBTable& reports = *dm().Reports;
    reports.Insert();
    ClearReportsRow();
    rowfields::SetText(reports, rt::Group1, bookKey);
    rowfields::SetText(reports, rt::Group2, rtl::AnsiUpperCase(itemName));
    rowfields::SetText(reports, rt::Group3, std::to_string(DateToYmdNumber(day)));
    rowfields::SetInt(reports, rt::Number1, book);
    rowfields::SetText(reports, rt::Text1, bookName);
    rowfields::SetText(reports, rt::Text2, itemName);
    const rtl::Currency b = rtl::Currency::FromDouble(before), a = rtl::Currency::FromDouble(after);
    rowfields::SetMoney(reports, rt::Amount1, b);
    rowfields::SetMoney(reports, rt::Amount2, a);
    rowfields::SetMoney(reports, rt::Amount3, a - b);
    rowfields::SetDate(reports, rt::Date1, day);
    rowfields::SetText(reports, rt::ReportId, "RP0400");
    reports.Post();
  }

  // The lines of a run over the kitchen (two items), the garage (one item
  // that no longer exists) and a book without its row.
  void WriteRunLines() {
    OpenEmptyReports();
    const rtl::TDateTime june1 = rtl::EncodeDate(2024, 6, 1);
    AddChange("KITCHEN", 25, "Kitchen", "Lamp", 100, 110, june1);
    AddChange("KITCHEN", 25, "Kitchen", "Toaster", 50, 45, rtl::EncodeDate(2024, 5, 31));
    AddChange("GARAGE", 26, "Garage", "Ghost", 0, 10, june1);
    AddChange("SHED", 30, "Shed", "Orphan", 2, 1, june1);
  }

  // The report as the value run's Print Report asks for it, previewed.
  std::shared_ptr<const report::TPageList> Run(bool dayFirst = false, bool dashDates = false,
                                               int32_t bookset = 0) {
    TDataMod& d = dm();
    d.ReportId = "RP0400";
    d.ReportBookset = bookset;
    d.ReportVariant = 0;
    d.ReportPrimaryImage = false;
    d.ReportDayFirst = dayFirst;
    d.ReportDashDates = dashDates;
    ui::testing::ModalScript script;
    script.Form<report::TPreviewForm>(ui::mrOk);
    const size_t before = report::testing::Runs().size();
    RunReportById();
    script.Verify();
    EXPECT_EQ(report::testing::Runs().size(), before + 1) << "one generation";
    return report::testing::Runs().empty() ? nullptr : report::testing::Runs().back();
  }
};

TEST_F(ReportItems40Test, EachBookPrintsItsChangesAndItsTotalsAgainstTheStoredOnes) {
  WriteRunLines();
  auto pages = Run();
  ASSERT_TRUE(pages);
  SavePage(*pages, 1, "report_items40");
  // One book a page, in the order of the lines' keys.
  ASSERT_EQ(pages->Count(), 3);
  struct Page {
    const char* book;
    Strings items, dates, old, now, change, percent, descriptions, types;
    const char *bookDesc, *changes, *total, *oldTotal, *newTotal, *bookPercent;
  };
  const Page expected[] = {
      {"ITEM BOOK:  Garage",
       {"Ghost"},
       {"06/01/2024"},
       {"0.00"},
       {"10.00"},
       {"10.00"},
       {"0.0"},
       {"*** ITEM NOT FOUND ***"},
       {},
       "",
       "1",
       "10.00",
       "0.00",
       "95.50",
       "0.0%"},
      {"ITEM BOOK:  Kitchen",
       {"Lamp", "Toaster"},
       {"06/01/2024", "05/31/2024"},
       {"100.00", "50.00"},
       {"110.00", "45.00"},
       {"10.00", "-5.00"},
       {"10.0", "-10.0"},
       {"Brass desk lamp with a green shade", ""},
       {"Increase by % of Base Value", "Decrease by % of Current Value"},
       "Pots and pans",
       "2",
       "5.00",
       "140.00",
       "150.00",
       "7.1%"},
      {"ITEM BOOK:  Shed",
       {"Orphan"},
       {"06/01/2024"},
       {"2.00"},
       {"1.00"},
       {"-1.00"},
       {"-50.0"},
       {""},
       {"*No Changes"},
       "*** BOOK NOT FOUND ***",
       "1",
       "-1.00",
       "0.00",
       "0.00",
       "0.0%"},
  };
  for (int p = 1; p <= 3; ++p) {
    const Page& e = expected[p - 1];
    SCOPED_TRACE(e.book);
    EXPECT_EQ(Texts(*pages, "QRTitle2", p), Strings{e.book});
    EXPECT_EQ(Texts(*pages, "ReportID", p), Strings{"RP0400"});
    EXPECT_EQ(Texts(*pages, "myDate", p), Strings{"06/15/2024"});
    EXPECT_EQ(Texts(*pages, "lblItem", p), e.items);
    EXPECT_EQ(Texts(*pages, "lblDate", p), e.dates);
    EXPECT_EQ(Texts(*pages, "lblOldValue", p), e.old);
    EXPECT_EQ(Texts(*pages, "lblNewValue", p), e.now);
    EXPECT_EQ(Texts(*pages, "lblChange", p), e.change);
    EXPECT_EQ(Texts(*pages, "lblPercent", p), e.percent);
    Strings descriptions = Texts(*pages, "lblDescription", p);
    // An empty description prints nothing.
    Strings wanted;
    for (const std::string& d : e.descriptions)
      if (!d.empty()) wanted.push_back(d);
    EXPECT_EQ(descriptions, wanted);
    EXPECT_EQ(Texts(*pages, "lblValueType", p), e.types);
    EXPECT_EQ(pages->TextOf("lblBookName", p), std::string(e.book).substr(12));
    EXPECT_EQ(pages->TextOf("lblBookDesc", p), e.bookDesc);
    EXPECT_EQ(pages->TextOf("lblBookChanges", p), e.changes);
    EXPECT_EQ(pages->TextOf("lblBookTotalChange", p), e.total);
    EXPECT_EQ(pages->TextOf("lblBookOldTotal", p), e.oldTotal);
    EXPECT_EQ(pages->TextOf("lblBookNewTotal", p), e.newTotal);
    EXPECT_EQ(pages->TextOf("lblBookPercent", p), e.bookPercent);
  }
  // The bookset's stored totals, and the count of every line.
  EXPECT_EQ(pages->TextOf("lblGrandTotalChange", 3), "5.50");
  EXPECT_EQ(pages->TextOf("lblGrandOldTotal", 3), "240.00");
  EXPECT_EQ(pages->TextOf("lblGrandNewTotal", 3), "245.50");
  EXPECT_EQ(pages->TextOf("lblGrandPercent", 3), "2.3%");
  EXPECT_EQ(pages->TextOf("lblGrandChanges", 3), "4");
  EXPECT_TRUE(Texts(*pages, "lblGrandChanges", 2).empty()) << "the summary at the end only";
}

TEST_F(ReportItems40Test, EachRequestTakesItsOwnDateOptions) {
  WriteRunLines();
  struct Case {
    bool dayFirst, dash;
    const char *today, *line;
  };
  report::TReport* first = nullptr;
  for (const Case& c :
       {Case{false, false, "06/15/2024", "06/01/2024"},
        Case{true, true, "15-06-2024", "01-06-2024"}, Case{true, false, "15/06/2024", "01/06/2024"},
        Case{false, true, "06-15-2024", "06-01-2024"}}) {
    SCOPED_TRACE(c.today);
    auto pages = Run(c.dayFirst, c.dash);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->TextOf("myDate", 1), c.today);
    EXPECT_EQ(pages->TextOf("lblDate", 1), c.line);
    EXPECT_EQ(pages->TextOf("myTime", 1), "12:00 pm");
    EXPECT_EQ(pages->TextOf("lblGrandChanges", pages->Count()), "4") << "counted from zero";
    // One form for the run of the program, the current report each time.
    if (!first) first = dm().CurrentReport;
    EXPECT_EQ(dm().CurrentReport, first);
    EXPECT_EQ(dm().CurrentReport, PreparedReport("RP0400"));
  }
}

TEST_F(ReportItems40Test, WithoutLinesOneLineSaysNoUpdatesArePendingWithZeroTotals) {
  // Lines of an earlier run first, so that the totals must start again.
  WriteRunLines();
  ASSERT_TRUE(Run());
  OpenEmptyReports();
  auto pages = Run();
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->Count(), 1);
  EXPECT_EQ(Texts(*pages, "lblDescription"), Strings{"*** NO VALUE UPDATES PENDING ***"});
  for (const char* empty :
       {"lblItem", "lblOldValue", "lblPercent", "lblPercentSign", "lblValueType", "lblBookName"})
    EXPECT_TRUE(Texts(*pages, empty).empty()) << empty;
  EXPECT_EQ(pages->TextOf("lblGrandChanges"), "0");
  EXPECT_EQ(pages->TextOf("lblGrandOldTotal"), "0.00");
  EXPECT_EQ(pages->TextOf("lblGrandNewTotal"), "0.00");
  EXPECT_EQ(pages->TextOf("lblGrandPercent"), "0.0%");
  // No book: neither the heading's book line nor a book's totals.
  for (const char* none : {"QRTitle2", "lblBookCaption", "lblBookDesc"})
    EXPECT_TRUE(Texts(*pages, none).empty()) << none;
  SavePage(*pages, 1, "report_items40_no_changes");
  // The next run with lines names its books again.
  WriteRunLines();
  pages = Run();
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->TextOf("QRTitle2", 1), "ITEM BOOK:  Garage");
}

TEST_F(ReportItems40Test, ItemsAndBooksAreLookedUpInTheRequestsBookset) {
  // The lines name bookset 0's books and items: asked for bookset 1, none
  // is its own, and the totals are its own.
  WriteRunLines();
  auto pages = Run(false, false, 1);
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "lblDescription"), Strings(4, "*** ITEM NOT FOUND ***"));
  EXPECT_EQ(Texts(*pages, "lblBookDesc"), Strings(3, "*** BOOK NOT FOUND ***"));
  EXPECT_EQ(pages->TextOf("lblGrandOldTotal", 3), "7.00");
  EXPECT_EQ(ValueChangeTypeText(12), "*** Value Type is Unknown ***");
  EXPECT_EQ(ValueChangeTypeText(-1), "*** Value Type is Unknown ***");
}

TEST_F(ReportItems40Test, ThePdfHoldsTheBooksTheirLinesAndTheTotals) {
  WriteRunLines();
  const std::string sink = folder_.File("pdf");
  std::filesystem::create_directories(sink);
  report::SetOutputSink(sink);
  dm().ReportId = "RP0400";
  RunReportById();
  report::SetOutputSink("");
  ASSERT_FALSE(report::testing::SinkFiles().empty());
  const std::string text = reporttest::PdfText(report::testing::SinkFiles().back());
  for (const char* part :
       {"Automatic Value Changes", "RP0400", "ITEM BOOK: Kitchen", "Item / Description",
        "Date Changed", "Lamp", "Brass desk lamp with a green shade", "Increase by % of Base Value",
        "110.00", "10.0", "Pots and pans", "Old Total Value:", "140.00", "7.1%",
        "*** ITEM NOT FOUND ***", "*** BOOK NOT FOUND ***", "Grand Total For All Items", "245.50"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}

}  // namespace
}  // namespace app::test
