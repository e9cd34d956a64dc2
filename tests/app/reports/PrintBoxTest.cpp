// Covers: app/reports/PrintBox, app/reports/ReportServices
// The print box as the item list and the item editor open it through the
// report port: what it shows for each view of the caller's list, the
// request each list button hands the report options (and what they then
// show), an empty list that leaves only the list reports, the detail's
// options kept for the next dialog of the run, and the detail, which
// leaves the work table holding only its parameter row; Escape, Close and
// Help; a picture of the dialog.
#include "app/reports/PrintBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/RowFields.h"
#include "app/main/ReportPort.h"
#include "app/reports/ReportOptions.h"
#include "app/reports/ReportServices.h"
#include "platform/report/Preview.h"
#include "schema/ReportsFields.h"
#include "tests/app/reports/ReportFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using ui::testing::Click;
using ui::testing::ModalScript;

class PrintBoxTest : public ReportTest {
 protected:
  // The dialog as the user sees it, beside the test program.
  static void SavePicture(TfrmPrintBox& f, const std::string& name) {
    EXPECT_TRUE(ui::testing::Grab(&f, tallyo::test::ScreenshotFile(name)));
  }

  void SetUp() override {
    ReportTest::SetUp();
    AddReportServices();
  }

  // The kitchen's list in a view, on its lamp.
  static TPrintBoxRequest Request(TItemListView view, const std::string& entry = "",
                                  const std::string& room = "") {
    TPrintBoxRequest r;
    r.BooksetNo = 0;
    r.MinBookNo = 25;
    r.ItemName = "Lamp";
    r.BookName = "Kitchen";
    r.BookNo = 25;
    r.FromItemList = IsEntryView(view);
    r.ViewKind = view;
    r.EntryName = entry;
    r.EntryNo = entry.empty() ? -1 : 1;
    r.SubEntryName = room;
    r.SubEntryNo = room.empty() ? -1 : 1;
    return r;
  }

  // Opens the box through the report port, lets `user` look and act, and
  // closes it.
  void Open(const TPrintBoxRequest& request, ModalScript& script,
            std::function<void(TfrmPrintBox&)> user) {
    script.Form<TfrmPrintBox>([&](TfrmPrintBox& f) {
      user(f);
      return ui::mrCancel;
    });
    ReportPort().PrintBox(request);
  }
};

TEST_F(PrintBoxTest, EachViewShowsItsEntriesAndHandsTheOptionsItsRequest) {
  struct Case {
    const char* name;
    TPrintBoxRequest request;
    bool viewButton;  // false: Print Items in Item Book (or Box, All Items)
    // Shown.
    const char *view1Label, *view1, *view2, *itemsButton, *bookLabel, *book;
    // Handed to the options (type None: they do not open).
    TItemReport type;
    int32_t bookChoice;
    const char *presetBook, *presetEntry, *place, *room;
    // What the options then show: the book list's and the place list's
    // chosen entries.
    const char *optionsBook, *optionsPlace;
  };
  const Case cases[] = {
      {"the book", Request(TItemListView::WholeBook), false, nullptr, "", "",
       " Print Items in Item &Book", "Item Book", " Kitchen", AllItems, 2, "Kitchen", "", "", "",
       "Kitchen", ""},
      {"a box's items", Request(TItemListView::BoxInBook, "Box A"), true, "     Box", " Box A", "",
       " Print Items in Item &Book", "Item Book", " Kitchen", ItemsInBoxes, 2, "Kitchen", "Box A",
       "", "", "Kitchen", ""},
      {"a box's book", Request(TItemListView::BoxInBook, "Box A"), false, "     Box", " Box A", "",
       " Print Items in Item &Book", "Item Book", " Kitchen", AllItems, 2, "Kitchen", "", "", "",
       "Kitchen", ""},
      {"a category", Request(TItemListView::Category, "Tools"), true, "   Category", " Tools", "",
       " Print Items in Item &Book", "Item Book", " Kitchen", Categories, 2, "Kitchen", "Tools", "",
       "", "Kitchen", ""},
      {"a place", Request(TItemListView::Place, "House"), true, "    Place", " House", "",
       " Print Items in Item &Book", "Item Book", " Kitchen", Locations, 2, "Kitchen", "House",
       "House", "", "Kitchen", "House"},
      {"no place", Request(TItemListView::Place, "*not assigned"), true, "    Place",
       " *not assigned", "", " Print Items in Item &Book", "Item Book", " Kitchen", Locations, 2,
       "Kitchen", "*not assigned", "*UNASSIGNED", "", "Kitchen", "UNASSIGNED"},
      // The place and room as the list's view may hold them, padded: the
      // options take them trimmed.
      {"a place's room", Request(TItemListView::PlaceAndRoom, "House ", "Cellar "), true,
       "    Place", " House ", " Cellar ", " Print Items in Item &Book", "Item Book", " Kitchen",
       Locations, 2, "Kitchen", "House ", "House", "Cellar", "Kitchen", "House"},
      {"a box of every book", Request(TItemListView::BoxInAllBooks, "Box A"), false, nullptr, "",
       "", " Print All Items In &Box", "      Box", " Box A", BoxesByLocation, 0, "", "Box A", "",
       "", "Box A", ""},
      {"every book", Request(TItemListView::AllItems), false, nullptr, "", "", " Print All Item&s",
       "Item Book", "              ALL ITEM BOOKS", AllItems, 1, "", "", "", "", "CONSOLIDATED",
       ""},
      {"a view the box does not know", Request(static_cast<TItemListView>(5)), false, nullptr, "",
       "", " Print Items in Item &Book", "Item Book", " Kitchen", None, 0, "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalScript script;
    TReportItemsRequest handed;
    std::string optionsBook, optionsPlace;
    Open(c.request, script, [&](TfrmPrintBox& f) {
      EXPECT_EQ(f.Caption(), "Print Item or Items");
      EXPECT_TRUE(f.gbxItem->Enabled());
      EXPECT_EQ(f.txtItemName->Text(), " Lamp");
      EXPECT_EQ(f.bbtnPrintView->Enabled(), c.request.FromItemList);
      EXPECT_EQ(f.lblView1->Visible(), c.view1Label != nullptr);
      if (c.view1Label) {
        EXPECT_EQ(f.lblView1->Caption(), c.view1Label);
      }
      EXPECT_EQ(f.txtView1->Text(), c.view1);
      EXPECT_EQ(f.txtView1->Enabled(), c.view1Label != nullptr);
      EXPECT_EQ(f.lblView2->Visible(), *c.view2 != 0);
      EXPECT_EQ(f.txtView2->Text(), c.view2);
      EXPECT_EQ(f.bbtnPrintItems->Caption(), c.itemsButton);
      EXPECT_EQ(f.lblBook->Caption(), c.bookLabel);
      EXPECT_EQ(f.txtBookName->Text(), c.book);
      if (c.type != None)
        script.Form<TfrmReportItems>([&](TfrmReportItems& options) {
          handed = options.Request;
          optionsBook = ChosenText(options.cbxItemBook);
          optionsPlace = ChosenText(options.cbxPlace);
          return ui::mrCancel;
        });
      Click(c.viewButton ? f.bbtnPrintView : f.bbtnPrintItems);
    });
    script.Verify();
    if (c.type == None) {
      EXPECT_EQ(handed.ReportType, None) << "nothing opened";
      continue;
    }
    EXPECT_EQ(handed.ReportType, c.type);
    EXPECT_EQ(handed.CallerId, TReportCaller::PrintDialog);
    EXPECT_EQ(handed.BooksetNo, 0);
    EXPECT_EQ(handed.MinBookNo, 25);
    EXPECT_EQ(handed.BookChoice, c.bookChoice);
    EXPECT_EQ(handed.PresetBook, c.presetBook);
    EXPECT_EQ(handed.PresetEntry, c.presetEntry);
    EXPECT_EQ(handed.PresetPlace, c.place);
    EXPECT_EQ(handed.PresetRoom, c.room);
    EXPECT_EQ(handed.PresetZone, "");
    EXPECT_EQ(handed.StatusFlags, "TTTTTTTTTT");
    EXPECT_EQ(optionsBook, c.optionsBook);
    if (*c.optionsPlace) {
      EXPECT_EQ(optionsPlace, c.optionsPlace);
    }
  }
}

TEST_F(PrintBoxTest, AnEmptyListLeavesOnlyTheListReports) {
  TPrintBoxRequest r = Request(TItemListView::Category, "Tools");
  r.ItemName.clear();
  ModalScript script;
  Open(r, script, [&](TfrmPrintBox& f) {
    EXPECT_FALSE(f.gbxItem->Enabled());
    EXPECT_FALSE(f.bbtnPrintDetail->EffectivelyEnabled());
    EXPECT_EQ(f.ActiveControl(), f.bbtnPrintItems);
    EXPECT_EQ(f.txtItemName->Text(), " ");
    EXPECT_TRUE(f.bbtnPrintView->Enabled());
  });
  script.Verify();
}

TEST_F(PrintBoxTest, TheDetailsOptionsStayForTheNextDialogOfTheRun) {
  // The first of the run: heavy detail without the picture.
  ModalScript script;
  Open(Request(TItemListView::WholeBook), script, [&](TfrmPrintBox& f) {
    EXPECT_EQ(f.ActiveControl(), f.bbtnPrintDetail);
    EXPECT_TRUE(f.rbtnHeavyDetail->Checked());
    EXPECT_FALSE(f.rbtnLightDetail->Checked());
    EXPECT_FALSE(f.cbxPrimaryImage->Checked());
    SavePicture(f, "print_box");
    f.rbtnLightDetail->SetChecked(true);
    f.cbxPrimaryImage->SetChecked(true);
  });
  // The next starts with what the last one chose, whatever way it closed.
  Open(Request(TItemListView::WholeBook), script, [&](TfrmPrintBox& f) {
    EXPECT_TRUE(f.rbtnLightDetail->Checked());
    EXPECT_FALSE(f.rbtnHeavyDetail->Checked());
    EXPECT_TRUE(f.cbxPrimaryImage->Checked());
  });
  script.Verify();
  ResetProgramState();
  EXPECT_TRUE(PrintBoxUnit.PrintBoxHeavyDetail);
  EXPECT_FALSE(PrintBoxUnit.PrintBoxPrimaryImage);
}

TEST_F(PrintBoxTest, TheDetailLeavesOnlyItsParameterRowInTheWorkTable) {
  // Lines of an earlier report first.
  Fill(Choices(AllItems));
  ASSERT_GT(Lines().size(), 1u);
  TPrintBoxRequest r = Request(TItemListView::WholeBook);
  r.ItemName = "Toaster";
  r.DayFirst = true;
  ModalScript script;
  Open(r, script, [&](TfrmPrintBox& f) {
    f.rbtnLightDetail->SetChecked(true);
    script.Form<report::TPreviewForm>(ui::mrOk);
    Click(f.bbtnPrintDetail);
  });
  script.Verify();
  // The request the report read.
  EXPECT_EQ(dm().ReportId, "RP0500");
  EXPECT_EQ(dm().ReportVariant, 1);
  EXPECT_FALSE(dm().ReportPrimaryImage);
  EXPECT_TRUE(dm().ReportDayFirst);
  EXPECT_FALSE(dm().ReportDashDates);
  EXPECT_FALSE(dm().Reports->Active()) << "closed after the preview";
  EXPECT_EQ(
      Lines({"RT0010", "RT0020", "RT0030", "RT0210", "RT0220", "RT0310", "RT0320", "RT0330",
             "RT0410", "RT0510", "RT0610", "RT0710"}),
      std::vector<std::string>{"KITCHEN||TOASTER|25|0|Kitchen||Toaster|0|0|12/30/1899|False"});
  // The first columns of each kind and the run's fields stay as a new row
  // has them.
  zdb::TZDBTable& reports = *dm().Reports;
  reports.First();
  for (const char* untouched : {"RT0400", "RT0500", "RT0600", "RT0700", "RT9000", "RT9010"})
    EXPECT_TRUE(reports.FieldByName(untouched)->IsNull()) << untouched;
  EXPECT_EQ(rowfields::Date(reports, schema::reports::WrittenAt), clock_.Now());
  // The detail printed from that row.
  ASSERT_FALSE(report::testing::Runs().empty());
  EXPECT_EQ(report::testing::Runs().back()->TextOf("QRItemName"), "Toaster");
  // The request's bookset is the one the detail reads: the toaster is not
  // in bookset 1.
  r.BooksetNo = 1;
  Open(r, script, [&](TfrmPrintBox& f) {
    script.Form<report::TPreviewForm>(ui::mrOk);
    Click(f.bbtnPrintDetail);
  });
  script.Verify();
  EXPECT_EQ(dm().ReportBookset, 1);
  EXPECT_EQ(report::testing::Runs().back()->TextOf("QRDescription"),
            "*** ERROR: ITEM NOT FOUND ***");
}

TEST_F(PrintBoxTest, EscapeAndCloseCloseItAndHelpOpensItsPage) {
  // A box left open would take an expectation the script does not have.
  const std::function<void(TfrmPrintBox&)> closings[] = {
      [](TfrmPrintBox& f) { ui::testing::Keys(&f).Press(ui::VK_ESCAPE); },
      [](TfrmPrintBox& f) { Click(f.bbtnClose); },
  };
  for (const auto& close : closings) {
    ModalScript script;
    script.Form<TfrmPrintBox>([&](TfrmPrintBox& f) {
      Click(f.bbtnHelp);
      close(f);
      return ui::mrNone;
    });
    ReportPort().PrintBox(Request(TItemListView::WholeBook));
    script.Verify();
    ASSERT_FALSE(ui::testing::HelpCalls().empty());
    EXPECT_EQ(ui::testing::HelpCalls().back().context, 1390);
  }
}

}  // namespace
}  // namespace app::test
