// Covers: app/main/ReportPort, app/main/JobPort (the entries the list types
//   and the print paths call).
// RunReportById previews the report of prepared lines its id names through
// the report port; without the reports nothing is previewed or shown, and
// without the jobs no entry shows a window or runs anything: each says once
// on the standard error that its part is missing.
#include "app/main/ReportPort.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/JobPort.h"
#include "app/main/MainState.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/Testing.h"
#include "tests/app/AppErrorReports.h"
#include "tests/app/AppTestSupport.h"

namespace app {
namespace {

class ReportPortTest : public ::testing::Test {
 protected:
  ReportPortTest() {
    dataMod_ = std::make_unique<TDataMod>(nullptr);
    DataMod = dataMod_.get();
    CreateMessageWindows();
    OpenWindows.RestoringWindows = false;
  }
  ~ReportPortTest() override {
    FreeMessageWindows();
    OpenWindows.RestoringWindows = true;
    DataMod = nullptr;
    dataMod_.reset();
    ResetPorts();
    ui::testing::Reset();
  }

  std::unique_ptr<TDataMod> dataMod_;
};

// The report forms, one report each; what was asked is recorded.
class TPreparedReports : public TReportPort {
 public:
  report::TReport values{nullptr}, single{nullptr};
  std::string Asked;
  report::TReport* ValueChangesReport() override {
    Asked += "V";
    return &values;
  }
  report::TReport* SingleItemReport() override {
    Asked += "S";
    return &single;
  }
};

TEST_F(ReportPortTest, TheReportOfTheIdIsPreviewedAndMadeTheCurrentReport) {
  TPreparedReports reports;
  TPortGuard<TReportPort> installed(reports);
  struct Case {
    const char* id;
    const char* asked;
    report::TReport* previewed;
  } cases[] = {{"RP0123", "", nullptr},
               {"", "", nullptr},
               {"RP0400", "V", &reports.values},
               {"RP0500", "S", &reports.single}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    reports.Asked.clear();
    DataMod->SetCurrentReport(nullptr);
    DataMod->ReportId = c.id;
    ui::testing::ModalScript script;
    if (c.previewed)
      script.Form<report::TPreviewForm>([](report::TPreviewForm&) { return ui::mrOk; });
    RunReportById();
    script.Verify();
    EXPECT_EQ(reports.Asked, c.asked);
    EXPECT_EQ(DataMod->CurrentReport, c.previewed);
  }
}

TEST_F(ReportPortTest, WithoutTheReportsNothingIsPreviewedOrShown) {
  for (const char* id : {"RP0400", "RP0500"}) {
    SCOPED_TRACE(id);
    ui::testing::ModalScript script;  // no box, no preview
    DataMod->ReportId = id;
    RunReportById();
    ReportPort().PrintBox({});
    script.Verify();
    EXPECT_EQ(DataMod->CurrentReport, nullptr);
  }
}

TEST_F(ReportPortTest, WithoutTheJobsAnEntryShowsNothingAndRunsNothing) {
  TJobPort jobs;
  struct Case {
    const char* entry;
    std::function<void()> call;
  } cases[] = {
      {"covered items",
       [&] {
         jobs.CoveredItems({TListType::Claim, 3});
       }},
      {"claim closing",
       [&] {
         EXPECT_FALSE(jobs.CloseClaim({3, 2})) << "nothing ran";
       }},
  };
  apptest::TExpectedAppReports told;
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.entry);
      ui::testing::ModalScript script;  // no box, no window
      c.call();
      script.Verify();
    }
  EXPECT_EQ(told.TakeTold(),
            (std::vector<std::string>{"the window of covered items is not part of this build",
                                      "the claim closing is not part of this build"}))
      << "each told once on the standard error";
}

}  // namespace
}  // namespace app
