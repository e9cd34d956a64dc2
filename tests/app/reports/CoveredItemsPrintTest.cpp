// Covers: app/jobs/OpenType (Print)
// Print of the covered-items window through the report options it opens:
// the listing of items on policies, preset to the policy shown, from the
// window as its caller, previewed on its pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/jobs/OpenType.h"
#include "app/reports/ReportOptions.h"
#include "app/reports/ReportServices.h"
#include "platform/report/Preview.h"
#include "platform/report/Testing.h"
#include "platform/ui/Testing.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::ModalScript;

class CoveredItemsPrintTest : public ReportTest {};

TEST_F(CoveredItemsPrintTest, PrintListsThePolicysItemsThroughTheReportOptions) {
  AddReportServices();
  ModalScript script;
  script.Form<TfrmOpenType>([&](TfrmOpenType& w) {
    Click(w.cmdPrint);
    return ui::mrCancel;
  });
  script.Form<TfrmReportItems>([&](TfrmReportItems& f) {
    EXPECT_EQ(f.Request.ReportType, TItemReport::Policies);
    EXPECT_EQ(f.Request.CallerId, TReportCaller::CoveredItems);
    EXPECT_EQ(f.Request.PresetEntry, "Home Policy");
    script.Form<report::TPreviewForm>(ui::mrOk);
    Click(f.bbtnView);
    return ui::mrCancel;
  });
  ShowCoveredItems({TListType::Policy, 1});
  script.Verify();
  ASSERT_FALSE(report::testing::Runs().empty());
  const report::TPageList& pages = *report::testing::Runs().back();
  EXPECT_EQ(pages.TextOf("QRTitle1"), "ITEMS ON POLICY");
  EXPECT_EQ(Texts(pages, "QRLabel11"), (std::vector<std::string>{"Home Policy"}));
  EXPECT_EQ(Texts(pages, "QRLabel20"), (std::vector<std::string>{"Drill", "Lamp"}));
}

}  // namespace
}  // namespace app::test
