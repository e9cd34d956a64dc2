// Covers: app/reports/ReportItems12, app/reports/ItemTemplates, app/reports/ReportTemplates
// The simple listing on the report fixture, read from its pages by control
// name: the header's titles, book line and status line, the columns of
// each detail level, the lines the filters leave out or turn into error
// lines, the group headings, the totals carried per level and reset by
// each footer, the summary rule; a page of it pictured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reports/ItemTemplates.h"
#include "app/reports/ReportItems12.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using Strings = std::vector<std::string>;

class ReportItems12Test : public ReportTest {
 protected:
  TReportItems12* Template() const {
    return dynamic_cast<TReportItems12*>(CreateReportForm("Items12")->Owner());
  }
};

TEST_F(ReportItems12Test, AllBooksByItemPrintsEachBookOnItsOwnPageWithItsTotals) {
  TReportChoices c = Choices(AllItems);
  auto pages = Generate(c);
  ASSERT_TRUE(pages);
  SavePage(*pages, 2, "report_items12_by_book");
  // The missing book, the garage, the kitchen: one page each.
  ASSERT_EQ(pages->Count(), 3);
  EXPECT_EQ(Texts(*pages, "QRTitle1"), Strings(3, "ALL ITEMS BY ITEM - LISTS BOXED ITEMS"));
  EXPECT_EQ(Texts(*pages, "QRTitle2"),
            (Strings{"ALL ITEM BOOKS :  *** NOT FOUND *** ", "ALL ITEM BOOKS :  GARAGE",
                     "ALL ITEM BOOKS :  KITCHEN"}));
  EXPECT_EQ(Texts(*pages, "QRTitle3", 1), Strings{"STATUS:  ALL"});
  EXPECT_EQ(Texts(*pages, "MyDate", 1), Strings{"06/15/2024"});
  EXPECT_EQ(Texts(*pages, "QRSysData1", 3), Strings{"Page  3"});
  EXPECT_EQ(Texts(*pages, "MyInfo", 1), Strings{"Descriptions"});
  EXPECT_EQ(Texts(*pages, "QRLabel20", 2), (Strings{"Drill", "Radio", "Saw"}));
  EXPECT_EQ(Texts(*pages, "QRLabel23", 2), (Strings{"Claim", "Sold", "Gift"}));
  EXPECT_EQ(Texts(*pages, "QRLabel24", 2), (Strings{"75.50", "30.00", "20.00"}));
  // The book's totals on its page; the summary after the last book.
  EXPECT_EQ(Texts(*pages, "QRLabel59", 2), Strings{"3"});
  EXPECT_EQ(Texts(*pages, "QRLabel53", 2), Strings{"125.50"});
  EXPECT_EQ(Texts(*pages, "QRExpr1", 3), Strings{"7"});
  EXPECT_EQ(Texts(*pages, "QRLabel73", 3), Strings{"288.75"});
  EXPECT_EQ(Texts(*pages, "QRLabel70").size(), 1u);
}

}  // namespace
}  // namespace app::test
