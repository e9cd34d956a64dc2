// Covers: app/jobs/ValueUpdateAuto
// The value run on a real display, as its user runs it from the Edit menu:
// Yes to the question, the window with its counts and progress bar painted
// on the screen while the run holds the program, then its report asked for
// by its accelerator, and OK closing it with the keyboard back on the main
// window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/jobs/JobServices.h"
#include "app/jobs/ValueUpdateAuto.h"
#include "app/main/ReportPort.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/items/EditorFixture.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using ui::display::TUser;

class ValueRunDisplayTest : public EditorTest {
 protected:
  ValueRunDisplayTest() { app::AddJobServices(); }

  // The report port as far as the run reaches it: the report asked for.
  class TReportsSeen : public app::TReportPort {
   public:
    report::TReport* ValueChangesReport() override {
      ++Asked;
      return nullptr;
    }
    std::atomic<int> Asked = 0;
  } reports_;
  app::TPortGuard<app::TReportPort> reportsInstalled_{reports_};

  // The editor's inventory, the lamp (bought on 1 March 2024) +5.00 a year
  // from 2 March 2024 (due once), and 3,000 more items in the garage, each +1.00 a year from the
  // same day, so that the run shows its bar for a while.
  static Rows RunRows() {
    Rows rows = EditorRows();
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                           {{schema::items::ValueType, 3},
                            {schema::items::UpdateTypeITX, 1},
                            {schema::items::FixedAmount, 5},
                            {schema::items::StandardStartDate, 45353.0},
                            {schema::items::DerivedWorkAmount, 100}});
    for (int n = 0; n < 3000; ++n)
      rows.push_back(verifier::test::Item(26, "Filler " + std::to_string(n),
                                          {{schema::items::Status, "1"},
                                           {schema::items::ValueType, 3},
                                           {schema::items::UpdateTypeITX, 1},
                                           {schema::items::FixedAmount, 1},
                                           {schema::items::StandardStartDate, 45352.0},
                                           {schema::items::PurchaseDate, 45292.0},
                                           {schema::items::CurrentValue, 10},
                                           {schema::items::DerivedWorkAmount, 10}}));
    // Their stored totals: the start recovers them, as after a run that did
    // not end.
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::OpenFlag, true}});
    return rows;
  }
};

TEST_F(ValueRunDisplayTest, TheMenusRunPaintsItsProgressAndClosesWithOk) {
  ASSERT_TRUE(Run(RunRows()));
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    user.GuiLater([&] { Main()->RunValueChangesClick(); });
    ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo for Windows"));
    {
      // Each paint of the window while the run goes, seen on the screen.
      ui::display::TPaintWatch watch("Appreciation/Depreciation");
      user.ClickModalButton("Yes");
      int seen = 0;
      for (int paint = 0; paint < 400 && seen < 6; ++paint) {
        ui::display::TPainted painted;
        double match = 0;
        if (!watch.NextPaint(user, painted, match, std::chrono::seconds(5))) break;
        EXPECT_GT(match, 0.9) << "paint " << paint << " is not on the screen";
        ++seen;
        if (seen == 4)
          ui::testing::SaveImage(painted.image,
                                 tallyo::test::ScreenshotFile("value_run_display_running"));
      }
      EXPECT_GE(seen, 6) << "the window is painted while the run holds the program; shows "
                         << user.GuiValue<std::string>(ui::display::ModalText).value_or("");
    }
    // The run's end: its 3,000 items take as long as the machine needs (some
    // 40 s under the sanitizers on a busy machine), while its paints above
    // showed it going.
    app::TfrmValueUpdateAuto* window = nullptr;
    ASSERT_TRUE(user.WaitUntil(
        [&] {
          for (int i = 0; i < ui::Screen->FormCount(); ++i)
            if (auto* w = dynamic_cast<app::TfrmValueUpdateAuto*>(ui::Screen->Forms(i));
                w && w->cmdOk->Enabled())
              window = w;
          return window != nullptr;
        },
        std::chrono::minutes(3)));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Appreciation/Depreciation"));
    EXPECT_EQ(user.GuiValue<std::string>([&] { return window->pnlChanged->Caption(); }),
              std::string("3001  "));
    EXPECT_EQ(user.GuiValue<std::string>([&] { return window->pnlRead->Caption(); }),
              std::string("3004 "));
    ui::testing::SaveImage(user.ScreenImage(*user.GuiValue<ui::TRect>(
                               [&] { return ui::display::ScreenRect(window); })),
                           tallyo::test::ScreenshotFile("value_run_display_done"));
    // Alt+P asks for the report of the changes; the window stays.
    user.Key("alt+p");
    ASSERT_TRUE(user.WaitUntil([&] { return reports_.Asked == 1; }));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Appreciation/Depreciation"));
    // OK: the report was asked for, so no question; the window goes.
    user.Key("alt+k");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    EXPECT_TRUE(ui::display::GetsKeyboard(user, Main())) << user.DescribeKeyboard();
  });
  zdb::TZDBTable& items = *app::DataMod->Items;
  app::TDataMod::OpenOnFirstUse(items, "idxPrimaryKey");
  ASSERT_TRUE(items.LocateKey({0, 25, "LAMP"}));
  EXPECT_EQ(items.FieldByName("IT0140")->AsCurrency(), rtl::Currency::FromInt(105));
  ASSERT_TRUE(ExitOnDisplay());
  End();
  ExpectVerifiedClosed("the value run");
}

}  // namespace
}  // namespace apptest
