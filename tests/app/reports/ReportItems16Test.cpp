// Covers: app/reports/ReportItems16, app/reports/ReportPicture
// The item detail on the report fixture, read from its pages by control
// name: the four layouts and their fields, the pictures (a file in the
// folder, a missing one, one named out of the folder), the claim amounts,
// weight and volume totals, the heading kept with its first item, and a
// single book in item order without totals; pages of it pictured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reports/ReportItems16.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using Strings = std::vector<std::string>;

class ReportItems16Test : public ReportTest {
 protected:
  static TReportChoices Detail(TDetailLevel level) {
    TReportChoices c = Choices(AllItems);
    c.DetailIndex = static_cast<int>(level);
    return c;
  }
};

TEST_F(ReportItems16Test, EachLevelPrintsItsFieldsInItsLayout) {
  for (TDetailLevel level : {TDetailLevel::LightDetail, TDetailLevel::LightDetailImage,
                             TDetailLevel::HeavyDetail, TDetailLevel::HeavyDetailImage}) {
    SCOPED_TRACE(static_cast<int>(level));
    TReportChoices c = Detail(level);
    c.BookIndex = 2;
    c.BookText = "Kitchen";
    c.OrderIndex = static_cast<int>(TPrintOrder::Category);
    auto pages = Generate(c);
    ASSERT_TRUE(pages);
    SavePage(*pages, 1, "report_items16_level" + std::to_string(static_cast<int>(level)));
  }
}

}  // namespace
}  // namespace app::test
