// Covers: app/reports/ReportLaunch
// View Onscreen and Print Report in the options of the item reports: the
// refusals before anything is written, the empty work table, a template
// made once and run again with fresh lines, the consolidated listing of
// Items whatever the work table holds, printing from the preview (the
// pages generated once), each preview captioned with the type's title,
// and the cursors given back on every way out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/reports/ReportOptions.h"
#include "app/reports/ReportTemplates.h"
#include "platform/report/Preview.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using Strings = std::vector<std::string>;
using ui::testing::Choose;
using ui::testing::Click;
using ui::testing::ModalScript;

class ReportLaunchTest : public ReportTest {
 protected:
  // The options of `type` from the main menu; `user` acts in them and adds
  // to `script` the answers to what they show.
  void Run(TItemReport type, ModalScript& script, std::function<void(TfrmReportItems&)> user) {
    TReportItemsRequest r;
    r.ReportType = type;
    r.BooksetNo = 0;
    r.MinBookNo = 25;
    r.BookChoice = -1;
    auto form = std::make_unique<TfrmReportItems>(ui::Application);
    form->Request = r;
    script.Form<TfrmReportItems>([&](TfrmReportItems& f) {
      user(f);
      return ui::mrCancel;
    });
    form->ShowModal();
    script.Verify();
  }

  // The preview, closed at once.
  static void Previewed(ModalScript& script) { script.Form<report::TPreviewForm>(ui::mrCancel); }
};

TEST_F(ReportLaunchTest, RefusalsComeBeforeAnyLine) {
  // A line left by an earlier report stays: nothing was written.
  struct Case {
    const char* name;
    TItemReport type;
    std::function<void(TfrmReportItems&)> choose;
    Strings message;
  };
  const Case cases[] = {
      {"an unknown type",
       static_cast<TItemReport>(19),
       [](TfrmReportItems&) {},
       {"The report selected is not currently available at this time."}},
      {"the same beneficiary twice",
       Beneficiaries,
       [](TfrmReportItems& f) {
         Choose(f.cbxNine, 2);
         Choose(f.cbxTen, 2);
       },
       {"The primary and contingent beneficiary cannot be the same entity."}},
      {"no status",
       AllItems,
       [](TfrmReportItems& f) { Click(f.bbtnClearAll); },
       {"You must select at least one status value.", "Normally you would select the OWN status."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillReportLines(Choices(AllItems));
    const size_t before = Lines().size();
    ModalScript script;
    Run(c.type, script, [&](TfrmReportItems& f) {
      c.choose(f);
      apptest::ExpectMsgBox(script, c.message[0], c.message.size() > 1 ? c.message[1] : "",
                            msganswer::Ok);
      Click(f.bbtnView);
      if (c.type == AllItems) {
        EXPECT_EQ(f.ActiveControl(), f.ckbOwn);
      }
    });
    EXPECT_EQ(Lines().size(), before);
    EXPECT_TRUE(report::testing::Runs().empty());
  }
}

TEST_F(ReportLaunchTest, AnEmptyTableStopsTheRunAndGivesTheCursorsBack) {
  dm().Items->SetIndexName("idxPrimaryKey");
  ModalScript script;
  Run(AllItems, script, [&](TfrmReportItems& f) {
    // Only TRASH: no item of the fixture has it.
    Click(f.bbtnClearAll);
    Click(f.ckbTrash);
    apptest::ExpectMsgBox(script, "There are no records to print for the report selected.", "",
                          msganswer::Ok);
    Click(f.bbtnView);
    EXPECT_EQ(f.ActiveControl(), f.cbxItemBook);
    // The value history's own message; its template is not made.
    f.Request.ReportType = ValueHistory;
    apptest::ExpectMsgBox(script, "There are no records to print for this report.", "",
                          msganswer::Ok);
    Click(f.bbtnView);
  });
  EXPECT_TRUE(report::testing::Runs().empty());
  EXPECT_FALSE(ReportFormCreated("Items24"));
  EXPECT_EQ(dm().Items->IndexName(), "idxPrimaryKey");
  EXPECT_FALSE(dm().Books->Filtered());
}

TEST_F(ReportLaunchTest, ATemplateIsMadeOnceAndEachRunPrintsItsOwnLines) {
  dm().Items->SetIndexName("idxPrimaryKey");
  ModalScript script;
  Run(AllItems, script, [&](TfrmReportItems& f) {
    Click(f.bbtnSelectAll);
    Previewed(script);
    Click(f.bbtnView);
    report::TReport* first = f.ActiveReport;
    ASSERT_NE(first, nullptr);
    // One book now, and consolidated by item: Items itself, whatever the
    // work table still holds.
    Choose(f.cbxItemBook, 2);
    Previewed(script);
    Click(f.bbtnView);
    EXPECT_EQ(f.ActiveReport, first);
    Choose(f.cbxItemBook, 1);
    Previewed(script);
    Click(f.bbtnView);
    EXPECT_EQ(f.ActiveReport->DataSet(), dm().Items);
  });
  const auto& runs = report::testing::Runs();
  ASSERT_EQ(runs.size(), 3u);
  // Every item of the books but the one of status 9.
  EXPECT_EQ(Texts(*runs[0], "QRLabel20").size(), 7u);
  EXPECT_EQ(Texts(*runs[1], "QRLabel20"), (Strings{"Drill", "Radio", "Saw"}));
  // Consolidated by item: the items of books 25 and above in name order,
  // the invalid status as an error line.
  EXPECT_EQ(Texts(*runs[2], "QRLabel20"),
            (Strings{"Broken", "Drill", "Lamp", "Orphan", "Radio", "Saw", "Toaster", "Vase"}));
  EXPECT_EQ(Texts(*runs[2], "QRTitle2"), Strings{"ITEM BOOKS:  CONSOLIDATED"});
  // After each run Items has its index back.
  EXPECT_EQ(dm().Items->IndexName(), "idxPrimaryKey");
}

TEST_F(ReportLaunchTest, PrintingFromThePreviewPrintsThePagesGeneratedOnce) {
  ModalScript script;
  Run(AllItems, script, [&](TfrmReportItems& f) {
    Click(f.bbtnSelectAll);
    script.Form<report::TPreviewForm>([](report::TPreviewForm& preview) {
      Click(preview.btnPrint);
      return ui::mrCancel;
    });
    Click(f.bbtnView);
    // Print Report prints without a preview.
    Click(f.bbtnPrint);
  });
  const auto& runs = report::testing::Runs();
  const auto& printed = report::testing::Printed();
  ASSERT_EQ(runs.size(), 2u);
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0], runs[0]);
  EXPECT_EQ(printed[1], runs[1]);
  // The grand totals of the one generation, not doubled.
  EXPECT_EQ(Texts(*printed[0], "QRExpr1"), Texts(*runs[1], "QRExpr1"));
}

TEST_F(ReportLaunchTest, AGroupedReportRunsItsListingOrItsDetailByTheLevel) {
  ModalScript script;
  Run(Categories, script, [&](TfrmReportItems& f) {
    // The options' first entries: all categories, the descriptions.
    Click(f.bbtnSelectAll);
    Previewed(script);
    Click(f.bbtnView);
    EXPECT_EQ(f.ActiveReport, CreateReportForm("Items14"));
    Choose(f.cbxDetailLevel, static_cast<int>(TDetailLevel::HeavyDetail));
    Previewed(script);
    Click(f.bbtnView);
    EXPECT_EQ(f.ActiveReport, CreateReportForm("Items18"));
    // The garage's tools (its radio is not linked): nothing to print.
    Choose(f.cbxPrintOrder, 2);
    Choose(f.cbxItemBook, 2);
    apptest::ExpectMsgBox(script, "There are no records to print for the report selected.", "",
                          msganswer::Ok);
    Click(f.bbtnView);
  });
  const auto& runs = report::testing::Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(Texts(*runs[0], "QRTitle1", 1), Strings{"ITEMS IN ALL CATEGORIES"});
  EXPECT_EQ(Texts(*runs[0], "QRLabel20"), (Strings{"Lamp", "Toaster"}));
  EXPECT_EQ(Texts(*runs[1], "QRItemName"), (Strings{"Lamp", "Toaster"}));
  EXPECT_EQ(Texts(*runs[1], "ReportType", 1), Strings{"Heavy Detail"});
}

TEST_F(ReportLaunchTest, EachPreviewIsCaptionedWithTheTitleOfTheReportChosen) {
  // One template serves several types, so the caption follows the type of
  // each run, not the template made first.
  struct Case {
    TItemReport type;
    TDetailLevel level;
    const char* report;
    const char* caption;
  };
  const Case cases[] = {
      {AllItems, TDetailLevel::Descriptions, "Items12",
       "Print Preview - ALL ITEMS (Includes Boxed Items)"},
      {AllItemsUnboxed, TDetailLevel::Descriptions, "Items12",
       "Print Preview - ALL ITEMS (Excludes Boxed Items)"},
      {AllItems, TDetailLevel::HeavyDetail, "Items16",
       "Print Preview - ALL ITEMS (Includes Boxed Items)"},
      {Categories, TDetailLevel::Descriptions, "Items14", "Print Preview - ITEMS IN CATEGORIES"},
      {Locations, TDetailLevel::Descriptions, "Items14",
       "Print Preview - ITEMS AT LOCATIONS (Includes Items In Boxes)"},
      {Categories, TDetailLevel::HeavyDetail, "Items18", "Print Preview - ITEMS IN CATEGORIES"},
      {ValueHistory, TDetailLevel::Descriptions, "Items24", "Print Preview - VALUE HISTORY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::string caption;
    ModalScript script;
    Run(c.type, script, [&](TfrmReportItems& f) {
      if (c.level != TDetailLevel::Descriptions)
        Choose(f.cbxDetailLevel, static_cast<int>(c.level));
      Click(f.bbtnSelectAll);
      script.Form<report::TPreviewForm>([&](report::TPreviewForm& preview) {
        caption = preview.Caption();
        return ui::mrCancel;
      });
      Click(f.bbtnView);
      EXPECT_EQ(f.ActiveReport, CreateReportForm(c.report));
    });
    EXPECT_EQ(caption, c.caption);
  }
}

}  // namespace
}  // namespace app::test
