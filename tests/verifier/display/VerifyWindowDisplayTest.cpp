// TallyoVerify's window on a real display: a user runs a test and Run All
// through their keys, and the window takes keys and clicks again after
// each. A new button or dialog gets one line in the table below. Run All
// on a file with a damaged page tells the damage in one box at its end.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Clock.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/common/DamagedPages.h"
#include "tests/common/Screenshots.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/verifier/VerifierFixture.h"
#include "verifier/forms/Verify.h"

namespace verifier::test {
namespace {

using ui::display::TUser;

struct ButtonCase {
  const char* name;
  const char* key;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
  *os << c.name;
}

const ButtonCase kButtons[] = {
    {"run_all", "alt+a"},        {"bookset_totals", "alt+b"}, {"monthly_snapshots", "alt+m"},
    {"clear_memo", "alt+c"},     {"room_places", "alt+p"},    {"item_status_dates", "alt+d"},
    {"claim_policies", "alt+i"},
};

class VerifyWindowDisplayTest : public ::testing::TestWithParam<ButtonCase> {
 protected:
  void SetUp() override {
    WriteRows(folder_.Path(), ConsistentRows());
    Damage(schema::DatabaseFileIn(folder_.Path()));
    form_ = ui::Create<TfrmVerify>(nullptr);
    ui::Application->SetMainForm(form_);
    VerifyDM = new TVerifyDM(nullptr, schema::DatabaseFileIn(folder_.Path()));
    form_->Show();
  }
  void TearDown() override {
    ui::Application->SetMainForm(nullptr);
    delete form_;
    delete VerifyDM;
    VerifyDM = nullptr;
  }
  // The file before the verifier opens it.
  virtual void Damage(const std::string&) {}

  zdb::test::TempFolder folder_;
  rtl::TManualClock clock_{FixtureToday()};
  rtl::TScopedClock useClock_{clock_};
  TfrmVerify* form_ = nullptr;
};

TEST_P(VerifyWindowDisplayTest, AButtonsKeyRunsItAndTheWindowTakesInputAfterwards) {
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, form_));
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      const auto before = user.GuiValue<int>([&] { return form_->Memo1->Lines()->Count(); });
      user.Key(GetParam().key);
      // The run writes its log (Clear Memo empties it).
      ASSERT_TRUE(user.WaitUntil([&] {
        const int lines = form_->Memo1->Lines()->Count();
        return std::string(GetParam().name) == "clear_memo" ? lines == 0 : lines > 0;
      })) << "the memo had "
          << *before << " lines";
      EXPECT_EQ(*user.GuiValue<std::string>(ui::display::ModalCaption), "");
      // A click on the window beside the memo.
      EXPECT_EQ(ui::display::TakesInput(user, form_, form_, 0, 8, 200), "");
    }
  });
}

// Run All as its user sees it on the screen: the log ends with the tests of
// what every file holds, and the whole run passed.
TEST_F(VerifyWindowDisplayTest, RunAllShowsTheTestsOfWhatEveryFileHolds) {
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, form_));
    user.Key("alt+a");
    ASSERT_TRUE(user.WaitUntil([&] {
      const int lines = form_->Memo1->Lines()->Count();
      return lines > 0 && form_->Memo1->Lines()->Strings(lines - 1) == "RUNNING ALL TESTS: PASSED";
    }));
    const auto text = user.GuiValue<std::string>([&] { return form_->Memo1->Text(); });
    for (const char* line :
         {"Verify Room Places: PASSED.", "Verify Item Status Dates and Quantities: PASSED.",
          "Verify Claim Policies: PASSED."})
      EXPECT_NE(text->find(line), std::string::npos) << line;
    ui::testing::SaveImage(
        user.ScreenImage(*user.GuiValue<ui::TRect>([&] { return ui::display::ScreenRect(form_); })),
        tallyo::test::ScreenshotFile("verify_run_all_display"));
  });
}

// The record page of the items damaged before the verifier opens the file.
class VerifyDamagedFileDisplayTest : public VerifyWindowDisplayTest {
 protected:
  void Damage(const std::string& file) override {
    const int32_t pageNo = tallyo::test::FlipBitInRecordPageWith(file, "SAW");
    ASSERT_GE(pageNo, 0);
    damage_ = tallyo::test::DamagedPageText(file, pageNo);
  }
  std::string damage_;
};

// Run All on the damaged file as its user sees it: the run goes on to its
// end, one box names the file and the page, and once it is closed the log
// shows the damage where the tests met it and the window takes input.
TEST_F(VerifyDamagedFileDisplayTest, RunAllTellsTheDamageInOneBoxAndGoesOn) {
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, form_));
    user.Key("alt+a");
    ASSERT_TRUE(user.WaitUntil([] { return !ui::display::ModalText().empty(); }));
    EXPECT_EQ(*user.GuiValue<std::string>(ui::display::ModalText), damage_);
    ui::testing::SaveImage(
        user.ScreenImage(*user.GuiValue<ui::TRect>([&] { return ui::display::ScreenRect(form_); })),
        tallyo::test::ScreenshotFile("verify_run_all_damaged_display"));
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalText().empty(); }));
    const auto text = user.GuiValue<std::string>([&] { return form_->Memo1->Text(); });
    EXPECT_NE(text->find(damage_), std::string::npos);
    EXPECT_NE(text->find("Verify Claim Policies: PASSED."), std::string::npos);
    EXPECT_NE(text->find("RUNNING ALL TESTS: FAILED"), std::string::npos);
    EXPECT_EQ(ui::display::TakesInput(user, form_, form_, 0, 8, 200), "");
  });
}

INSTANTIATE_TEST_SUITE_P(Buttons, VerifyWindowDisplayTest, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace verifier::test
