// Covers: app/reports/ReportItems18, app/reports/ItemBlock, app/reports/ReportPicture
// The grouped item detail on the grouped fixture with a fuller Box A and
// kitchen, read from its pages by control name: the four layouts, the
// sums of weight and volume carried in pounds and ounces, feet and inches,
// the box counts and the empty box's line, the invalid status and missing
// items, the claim amounts by type, the closed claims from the history with
// their pictures, the heading moved to the next page when it and one block
// do not fit, the separator lines, the breaks for a new page per entry,
// the summary rules; a PDF of each level and pages pictured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reports/ReportItems18.h"
#include "schema/ItemsFields.h"
#include "tests/app/reports/GroupedFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using Strings = std::vector<std::string>;

class ReportItems18Test : public GroupedReportTest {
 protected:
  // Box A holds the lamp (10 x 10 x 10 inches, 15 oz), the toaster (the
  // same size, 3 oz), a mixer (the same size; on the Flood claim, to be
  // replaced for 30.00), a scale of height 0 and the item of status 9;
  // the kitchen's tools are the lamp, the toaster and the mixer.
  Rows StartRows() override {
    using verifier::test::Change;
    using verifier::test::Item;
    using verifier::test::Link;
    Rows rows = GroupedRows();
    const std::initializer_list<tallyo::test::FixtureField> cube = {
        {schema::items::HeightFeet, 0}, {schema::items::HeightInches, 10},
        {schema::items::LengthFeet, 0}, {schema::items::LengthInches, 10},
        {schema::items::WidthFeet, 0},  {schema::items::WidthInches, 10}};
    Change(rows, "Items", {{schema::items::UpperName, "LAMP"}}, cube);
    Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
           {{schema::items::Box, 1},
            {schema::items::BoxName, "Box A"},
            {schema::items::Pounds, 0},
            {schema::items::Ounces, 15}});
    Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}}, cube);
    Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}}, {{schema::items::Ounces, 3}});
    Change(rows, "Items", {{schema::items::UpperName, "BROKEN"}},
           {{schema::items::Box, 1}, {schema::items::BoxName, "Box A"}});
    rows.push_back(Item(25, "Mixer",
                        {{schema::items::Status, "1"},
                         {schema::items::Category, 1},
                         {schema::items::CategoryName, "Tools"},
                         {schema::items::Box, 1},
                         {schema::items::BoxName, "Box A"},
                         {schema::items::Claim, 1},
                         {schema::items::CurrentValue, 20},
                         {schema::items::ReplacementValue, 30}}));
    Change(rows, "Items", {{schema::items::UpperName, "MIXER"}}, cube);
    rows.push_back(Item(25, "Scale",
                        {{schema::items::Status, "1"},
                         {schema::items::Box, 1},
                         {schema::items::BoxName, "Box A"},
                         {schema::items::CurrentValue, 5},
                         {schema::items::LengthFeet, 0},
                         {schema::items::LengthInches, 10},
                         {schema::items::WidthFeet, 0},
                         {schema::items::WidthInches, 10}}));
    for (const char* item : {"Lamp", "Mixer", "Scale", "Broken"})
      rows.push_back(Link("X", 0, 1, 25, item));
    rows.push_back(Link("C", 0, 1, 25, "Mixer"));
    rows.push_back(Link("L", 0, 1, 25, "Mixer"));
    return rows;
  }

  static TReportChoices Level(TReportChoices c, TDetailLevel level) {
    // (The closed claims' list has no locations entry.)
    c.DetailIndex = static_cast<int>(level) - (c.ReportType == ClosedClaims ? 1 : 0);
    return c;
  }
  static TReportChoices Kitchen(TReportChoices c) {
    c.BookIndex = 2;
    c.BookText = "Kitchen";
    return c;
  }
  static TReportChoices Categories() {
    TReportChoices c = Entry(TItemReport::Categories, 0, "ALL CATEGORIES");
    c.Unassigned = true;
    return c;
  }
  // The lines a band drew on a page.
  static int Lines(const report::TPageList& pages, const std::string& band, int page) {
    int lines = 0;
    for (const report::TDisplayItem& item : pages.Pages[static_cast<size_t>(page - 1)].Items)
      if (item.Kind == report::ikLine && item.Control == band) ++lines;
    return lines;
  }
};

TEST_F(ReportItems18Test, EachLevelLaysItsBlockOut) {
  struct Case {
    TDetailLevel level;
    const char* layout;
    int height;
    bool heavy;
    bool acquiredHow;
    size_t pictures;
  };
  const Case cases[] = {
      {TDetailLevel::LightDetail, "Light Detail", 92, false, false, 0},
      {TDetailLevel::LightDetailImage, "Light Detail w/Image", 177, false, true, 1},
      {TDetailLevel::HeavyDetail, "Heavy Detail", 192, true, true, 0},
      {TDetailLevel::HeavyDetailImage, "Heavy Detail w/Image", 243, true, true, 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.layout);
    const TReportChoices c = Level(Entry(Warranties, 0, "ALL WARRANTIES"), test.level);
    auto pages = Generate(c);
    ASSERT_TRUE(pages);
    SavePage(*pages, 1, "report_items18_level" + std::to_string(static_cast<int>(test.level)));
    EXPECT_EQ(Texts(*pages, "ReportType"), Strings{test.layout});
    EXPECT_EQ(pages->TextsOf("ReportType")[0]->Box.Left, 48 + (test.pictures ? 612 : 640));
    EXPECT_EQ(Texts(*pages, "QRItemName"), Strings{"Lamp"});
    EXPECT_EQ(Texts(*pages, "QRBookName"), Strings{"Kitchen"});
    EXPECT_EQ(Texts(*pages, "QRStatus"), Strings{"Own"});
    EXPECT_EQ(Texts(*pages, "QRDescription"), Strings{"Brass desk lamp with a green shade"});
    EXPECT_EQ(Texts(*pages, "QRLabel160"), Strings{"120.00"});
    EXPECT_EQ(Texts(*pages, "QRAcquiredFRom"), Strings{"Caf\xE9"});
    EXPECT_EQ(Texts(*pages, "QRAcquiredHow"), test.acquiredHow ? Strings{"Purchased"} : Strings{});
    EXPECT_EQ(Texts(*pages, "QRModelNo"), test.heavy ? Strings{"L-200"} : Strings{});
    EXPECT_EQ(Texts(*pages, "QRBeneficiary"), test.heavy ? Strings{"Bob"} : Strings{});
    EXPECT_EQ(Texts(*pages, "QRHeightInches"), test.heavy ? Strings{"10"} : Strings{});
    EXPECT_EQ(Texts(*pages, "QROunces"), test.heavy ? Strings{"15"} : Strings{});
    // The footers: weight and volume at the heavy levels only.
    EXPECT_EQ(Texts(*pages, "QRLabel53"), Strings{"100.00"});
    EXPECT_EQ(!Texts(*pages, "QRLabel5WeightCaption").empty(), test.heavy);
    EXPECT_EQ(Pictures(*pages), test.pictures);
    // The block is the level's height: the footer follows it.
    const int blockTop = pages->TextsOf("capItemName")[0]->Box.Top - (test.pictures ? 7 : 7);
    EXPECT_EQ(pages->TextsOf("QRLabel50")[0]->Box.Top, blockTop + test.height + 5);
    ExpectPdf(
        c, {"ITEMS ON ALL WARRANTIES", "ALL ITEM BOOKS : Kitchen", test.layout,
            "WARRANTY: Extended", "PROVIDER: Bob", "Lamp", "Totals for warranty:", "GrandTotals"});
  }
}

TEST_F(ReportItems18Test, TheBoxTotalsCarryOuncesIntoPoundsAndInchesIntoFeet) {
  auto pages = Generate(Level(Choices(BoxesByLocation), TDetailLevel::HeavyDetail));
  ASSERT_TRUE(pages);
  SavePage(*pages, 2, "report_items18_boxes");
  EXPECT_EQ(Texts(*pages, "QRTitle1", 1), Strings{"ALL ITEMS IN BOXES"});
  // Box A's items by name; the item of status 9 as its error block.
  EXPECT_EQ(Texts(*pages, "QRItemName"), (Strings{"Broken", "Lamp", "Mixer", "Scale", "Toaster"}));
  EXPECT_EQ(Texts(*pages, "QRDescription")[0], "*** ERROR: Item has an invalid status \"9\"");
  // Three of 1,000 cubic inches and one of height 0; 15 and 3 ounces.
  EXPECT_EQ(Texts(*pages, "QRLabel52"), (Strings{"4", "0"}));
  EXPECT_EQ(Texts(*pages, "QRLabel58")[0], "1");
  EXPECT_EQ(Texts(*pages, "QRLabel59")[0], "1272");
  EXPECT_EQ(Texts(*pages, "QRLabel56")[0], "1");
  EXPECT_EQ(Texts(*pages, "QRLabel57")[0], "2");
  // The mixer's claim, in a box report.
  EXPECT_EQ(Texts(*pages, "QRLabel5J"), Strings(2, "Claim Amount:"));
  EXPECT_EQ(Texts(*pages, "QRLabel51"), (Strings{"30.00", "0.00"}));
  // Box B: its heading, the mark, the child band's line; a box, no item.
  EXPECT_EQ(Texts(*pages, "QRLabel11"), (Strings{"Box A", "Box B"}));
  EXPECT_EQ(Texts(*pages, "QRBoxEmptyMsg"), Strings{"<> THIS BOX IS EMPTY <>"});
  EXPECT_EQ(Texts(*pages, "QRNONE"), Strings{"**** THERE ARE NO ITEMS IN THIS BOX ****"});
  EXPECT_EQ(Texts(*pages, "lblBoxes70"), Strings{"Boxes:"});
  EXPECT_EQ(Texts(*pages, "QRBoxes70"), Strings{"2"});
  EXPECT_EQ(Texts(*pages, "QRLabel72"), Strings{"4"});
  EXPECT_EQ(Texts(*pages, "QRLabel73"), Strings{"175.00"});
  // Light detail: counts and money only.
  pages = Generate(Level(Choices(BoxesByLocation), TDetailLevel::LightDetail));
  ASSERT_TRUE(pages);
  EXPECT_TRUE(Texts(*pages, "QRLabel58").empty());
  EXPECT_TRUE(Texts(*pages, "QRLabel5VolumeCaption").empty());
  EXPECT_EQ(Texts(*pages, "QRLabel53"), (Strings{"175.00", "0.00"}));
}

TEST_F(ReportItems18Test, ClaimAmountsShowInAClaimsReportAndNotInASellersReport) {
  struct Case {
    const char* name;
    TReportChoices choices;
    Strings items;
    Strings claims;  // of the blocks
    bool totals;     // "Claim Amount:" in the footers and the summary
  };
  const Case cases[] = {
      {"claims",
       Level(Entry(Claims, 0, "ALL CLAIMS"), TDetailLevel::HeavyDetail),
       {"Drill", "Mixer"},
       {"30.00", "30.00"},
       true},
      {"sellers",
       Level(Entry(Sellers, 0, "ALL SELLERS"), TDetailLevel::HeavyDetail),
       {"Toaster", "Lamp"},
       {"0.00", "0.00"},
       false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    auto pages = Generate(test.choices);
    ASSERT_TRUE(pages);
    EXPECT_EQ(Texts(*pages, "QRItemName"), test.items);
    EXPECT_EQ(Texts(*pages, "QRLabel530"), test.claims);
    EXPECT_EQ(!Texts(*pages, "QRLabel5J").empty(), test.totals);
    EXPECT_EQ(!Texts(*pages, "QRLabel6J").empty(), test.totals);
    EXPECT_EQ(Texts(*pages, "QRLabel71"), test.totals ? Strings{"60.00"} : Strings{});
  }
}

TEST_F(ReportItems18Test, AClosedClaimPrintsItsItemsFromTheHistoryWithTheClaimsPictures) {
  for (TDetailLevel level : {TDetailLevel::HeavyDetail, TDetailLevel::HeavyDetailImage}) {
    const bool picture = level == TDetailLevel::HeavyDetailImage;
    SCOPED_TRACE(picture);
    auto pages = Generate(Level(Entry(ClosedClaims, 0, "ALL CLOSED CLAIMS"), level));
    ASSERT_TRUE(pages);
    if (picture) SavePage(*pages, 1, "report_items18_closed_claims");
    EXPECT_EQ(Texts(*pages, "QRLabel10"), Strings{"CLOSED CLAIM:"});
    EXPECT_EQ(Texts(*pages, "QRLabel11"), Strings{"Fire"});
    EXPECT_EQ(Texts(*pages, "QRItemName"), (Strings{"Kettle", "Knife"}));
    EXPECT_EQ(Texts(*pages, "QRStatus"), Strings(2, "Closed Claim"));
    EXPECT_TRUE(Texts(*pages, "QRBookName").empty());
    EXPECT_EQ(Texts(*pages, "QRClaimType"), (Strings{"Replace", "Repair"}));
    EXPECT_EQ(Texts(*pages, "QRLabel530"), (Strings{"45.00", "12.50"}));
    EXPECT_EQ(Texts(*pages, "QRAcquiredDate"), Strings{"04/05/2018"});
    EXPECT_EQ(Texts(*pages, "QRAcquiredFRom"), (Strings{"Caf\xE9", "Bob"}));
    EXPECT_EQ(Texts(*pages, "QRAcquiredHow"), (Strings{"Purchased", "Given To You"}));
    EXPECT_EQ(Texts(*pages, "QRClaimName"), (Strings{"Fire", "Fire"}));
    // 1 lb and 3 oz, each item once.
    EXPECT_EQ(Texts(*pages, "QRLabel52"), Strings{"2"});
    EXPECT_EQ(Texts(*pages, "QRLabel56"), Strings{"1"});
    EXPECT_EQ(Texts(*pages, "QRLabel57"), Strings{"3"});
    EXPECT_EQ(Texts(*pages, "QRLabel72"), Strings{"2"});
    // The kettle's picture is kept under the claim's number.
    EXPECT_EQ(Pictures(*pages), picture ? 1u : 0u);
  }
}

TEST_F(ReportItems18Test, MissingItemsAndPicturesPrintTheirBlocksWithoutCounting) {
  auto pages = Generate(Level(Kitchen(Categories()), TDetailLevel::LightDetailImage), [this] {
    zdb::TZDBTable& items = *dm().Items;
    ASSERT_TRUE(items.LocateKey({0, "MIXER"}));
    items.Delete();
  });
  ASSERT_TRUE(pages);
  // The mixer's line names it; the toaster's picture file is missing and
  // the vase's leads out of the picture folder: one picture, the lamp's.
  EXPECT_EQ(Texts(*pages, "QRItemName")[1], "Mixer");
  EXPECT_EQ(Texts(*pages, "QRDescription")[1], "*** ERROR: ITEM NOT FOUND ***");
  EXPECT_EQ(Pictures(*pages), 1u);
  EXPECT_EQ(Texts(*pages, "QRLabel52")[0], "2");
}

TEST_F(ReportItems18Test, AHeadingShortOfRoomForItsFirstBlockBeginsTheNextPage) {
  struct Case {
    TDetailLevel level;
    int pageOfUnassigned;
  };
  // Header 54, heading 20, three blocks and the footer: at level 6 859 are
  // used, 101 left, short of 20 + 243; at level 3 406.
  for (const Case& test :
       {Case{TDetailLevel::HeavyDetailImage, 2}, Case{TDetailLevel::LightDetail, 1}}) {
    SCOPED_TRACE(static_cast<int>(test.level));
    auto pages = Generate(Level(Kitchen(Categories()), test.level));
    ASSERT_TRUE(pages);
    EXPECT_EQ(Texts(*pages, "QRLabel11", test.pageOfUnassigned).back(), "*Unassigned");
    EXPECT_EQ(Texts(*pages, "QRLabel11", 1).front(), "Tools");
    if (test.pageOfUnassigned == 2) {
      SavePage(*pages, 2, "report_items18_heading_moved");
      EXPECT_EQ(Texts(*pages, "QRLabel50", 1), Strings{"Totals for Category"});
      // The book line on the next page too.
      EXPECT_EQ(Texts(*pages, "QRTitle2", 2), Strings{"ITEM BOOK :  Kitchen"});
    }
  }
}

TEST_F(ReportItems18Test, BlocksAreSeparatedButTheFirstUnderAHeading) {
  auto pages = Generate(Level(Kitchen(Categories()), TDetailLevel::LightDetail));
  ASSERT_TRUE(pages);
  // Tools: lamp, mixer, toaster; unassigned: broken, scale, vase.
  EXPECT_EQ(Texts(*pages, "QRItemName"),
            (Strings{"Lamp", "Mixer", "Toaster", "Broken", "Scale", "Vase"}));
  EXPECT_EQ(Lines(*pages, "DetailBand1", 1), 4);
}

TEST_F(ReportItems18Test, ANewPageForEachEntryAndTheSummaryRules) {
  TReportChoices c = Level(Categories(), TDetailLevel::LightDetail);
  c.NewPage = true;
  auto pages = Generate(c);
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->Count(), 4);
  for (int p = 1; p <= 4; ++p) EXPECT_EQ(Texts(*pages, "QRLabel11", p).size(), 1u) << p;
  // Owners without Print Grand Totals: no summary; with it, one.
  c = Level(Entry(Owners, 0, "ALL OWNERS"), TDetailLevel::LightDetail);
  for (bool grand : {false, true}) {
    c.GrandTotals = grand;
    pages = Generate(c);
    ASSERT_TRUE(pages);
    EXPECT_EQ(!Texts(*pages, "lblGrandTotals").empty(), grand);
  }
  // One book: no summary whatever the box says.
  pages = Generate(Kitchen(c));
  ASSERT_TRUE(pages);
  EXPECT_TRUE(Texts(*pages, "lblGrandTotals").empty());
  EXPECT_FALSE(Texts(*pages, "QRLabel60").empty());
}

}  // namespace
}  // namespace app::test
