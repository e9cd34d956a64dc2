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
#include "schema/ItemsFields.h"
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

  // The fixture with the kitchen's lamp and toaster 10 inches each way
  // (1000 cubic inches), and a third tool, a kettle, with one size 0.
  Rows StartRows() override {
    Rows rows = ReportRows();
    for (const char* item : {"LAMP", "TOASTER"})
      verifier::test::Change(rows, "Items", {{schema::items::UpperName, item}},
                             {{schema::items::HeightFeet, 0},
                              {schema::items::HeightInches, 10},
                              {schema::items::LengthFeet, 0},
                              {schema::items::LengthInches, 10},
                              {schema::items::WidthFeet, 0},
                              {schema::items::WidthInches, 10}});
    rows.push_back(verifier::test::Item(25, "Kettle",
                                        {{schema::items::Status, "1"},
                                         {schema::items::Category, 1},
                                         {schema::items::CategoryName, "Tools"},
                                         {schema::items::CurrentValue, 9},
                                         {schema::items::LengthFeet, 1},
                                         {schema::items::WidthFeet, 1}}));
    return rows;
  }
};

TEST_F(ReportItems16Test, EachLevelPrintsItsFieldsInItsLayout) {
  struct Case {
    TDetailLevel level;
    const char* layout;
    bool acquiredHow;
    bool heavy;
    size_t pictures;
  };
  const Case cases[] = {
      {TDetailLevel::LightDetail, "Light Detail", false, false, 0},
      {TDetailLevel::LightDetailImage, "Light Detail w/Image", true, false, 1},
      {TDetailLevel::HeavyDetail, "Heavy Detail", true, true, 0},
      {TDetailLevel::HeavyDetailImage, "Heavy Detail w/Image", true, true, 1},
  };
  for (const Case& test : cases) {
    const int level = static_cast<int>(test.level);
    SCOPED_TRACE(test.layout);
    TReportChoices c = Detail(test.level);
    c.BookIndex = 2;
    c.BookText = "Kitchen";
    c.OrderIndex = static_cast<int>(TPrintOrder::Category);
    auto pages = Generate(c);
    ASSERT_TRUE(pages);
    SavePage(*pages, 1, "report_items16_level" + std::to_string(level));
    EXPECT_EQ(Texts(*pages, "ReportType", 1), Strings{test.layout});
    EXPECT_EQ(Texts(*pages, "QRTitle2", 1), Strings{"ITEM BOOK:  Kitchen"});
    EXPECT_EQ(Texts(*pages, "QRTitle3", 1), Strings{"STATUS (ALL)"});
    EXPECT_EQ(Texts(*pages, "QRItemName"), (Strings{"Kettle", "Lamp", "Toaster", "Vase"}));
    EXPECT_EQ(Texts(*pages, "QRLabel140"), (Strings{"9.00", "100.00", "50.00", "12.25"}));
    EXPECT_EQ(Texts(*pages, "QRStatus"), (Strings{"Own", "Own", "Own", "Sell"}));
    // Bought from a merchant, or given by a benefactor.
    EXPECT_EQ(Texts(*pages, "QRAcquiredDate"), (Strings{"03/02/2019", "11/27/2020"}));
    EXPECT_EQ(Texts(*pages, "QRAcquiredFrom"), (Strings{"Caf\xE9", "Bob"}));
    EXPECT_EQ(Texts(*pages, "QRAcquiredHow"),
              test.acquiredHow ? (Strings{"Purchased", "Given To You"}) : Strings{});
    EXPECT_EQ(Texts(*pages, "QRModelNo"), test.heavy ? Strings{"L-200"} : Strings{});
    EXPECT_EQ(Texts(*pages, "QRCondition"), test.heavy ? Strings{"Good"} : Strings{});
    EXPECT_EQ(Texts(*pages, "QRWarranty"), test.heavy ? Strings{"Extended"} : Strings{});
    EXPECT_EQ(!Texts(*pages, "QRLabel4Volume").empty(), test.heavy);
    // The lamp's picture; the toaster's file is missing and the vase's
    // name leads out of the picture folder.
    EXPECT_EQ(Pictures(*pages), test.pictures);
    // (pdftotext puts one blank for two.)
    ExpectPdf(c, {"ALL ITEMS BY CATEGORY - LISTS BOXED ITEMS", "ITEM BOOK: Kitchen", test.layout,
                  "CATEGORY: TOOLS", "Lamp", "Totals For Category", "*UNASSIGNED"});
  }
}

TEST_F(ReportItems16Test, TheTotalsCarryWeightVolumeAndClaimAmounts) {
  TReportChoices c = Detail(TDetailLevel::HeavyDetail);
  c.OrderIndex = static_cast<int>(TPrintOrder::Category);
  auto pages = Generate(c);
  ASSERT_TRUE(pages);
  // The kitchen's tools: 1000 + 1000 cubic inches and the kettle's none
  // (one of its sizes is 0); 10 lb 10 oz + 12 oz.
  const Strings volumes = Texts(*pages, "QRLabel4Volume");
  const Strings weights = Texts(*pages, "QRLabel4Weight");
  const Strings titles = Texts(*pages, "QRLabel11");
  ASSERT_EQ(titles.size(), volumes.size());
  const size_t kitchenTools = titles.size() - 2;
  EXPECT_EQ(titles[kitchenTools], "TOOLS");
  EXPECT_EQ(volumes[kitchenTools], "1 FT.  272 IN.");
  EXPECT_EQ(weights[kitchenTools], "11 LBS.  6 OZ.");
  // The claimed drill shows its repair cost; the claim totals show since
  // every status (so the claim box) is checked.
  const Strings claims = Texts(*pages, "QRLabel530");
  const Strings names = Texts(*pages, "QRItemName");
  ASSERT_EQ(claims.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(claims[i], names[i] == "Drill" ? "30.00" : "0.00") << names[i];
  EXPECT_EQ(Texts(*pages, "QRLabel78"), Strings{"30.00"});
  // Without the claim box the claim totals are left out.
  c.SetChecked(TStatusBox::Claim, false);
  pages = Generate(c);
  ASSERT_TRUE(pages);
  EXPECT_TRUE(Texts(*pages, "QRLabel78").empty());
  EXPECT_EQ(Texts(*pages, "QRLabel530"), Strings(Texts(*pages, "QRItemName").size(), "0.00"));
}

TEST_F(ReportItems16Test, AHeadingShortOfRoomForItsFirstItemMovesToTheNextPage) {
  struct Case {
    TDetailLevel level;
    int pageOfUnassigned;
  };
  // Page header 57, heading 22, three items and the footer: at level 6
  // (243 each) 864 are used and 96 left, short of 265; at level 3 (92 each)
  // 411 are used.
  for (const Case& test :
       {Case{TDetailLevel::HeavyDetailImage, 2}, Case{TDetailLevel::LightDetail, 1}}) {
    SCOPED_TRACE(static_cast<int>(test.level));
    TReportChoices c = Detail(test.level);
    c.BookIndex = 2;
    c.BookText = "Kitchen";
    c.OrderIndex = static_cast<int>(TPrintOrder::Category);
    auto pages = Generate(c);
    ASSERT_TRUE(pages);
    EXPECT_EQ(Texts(*pages, "QRLabel11", test.pageOfUnassigned).back(), "*UNASSIGNED");
    EXPECT_EQ(Texts(*pages, "QRItemName", test.pageOfUnassigned).back(), "Vase");
    if (test.pageOfUnassigned == 2) {
      SavePage(*pages, 2, "report_items16_heading_moved");
      EXPECT_EQ(Texts(*pages, "QRLabel11", 1), Strings{"TOOLS"});
    }
  }
}

TEST_F(ReportItems16Test, OneBookInItemOrderPrintsNoTotals) {
  TReportChoices c = Detail(TDetailLevel::LightDetail);
  c.BookIndex = 2;
  c.BookText = "Garage";
  auto pages = Generate(c);
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "QRItemName"), (Strings{"Drill", "Radio", "Saw"}));
  for (const char* total : {"QRLabel50", "QRLabel59", "QRLabel70", "QRLabel79", "QRLabel40"})
    EXPECT_TRUE(Texts(*pages, total).empty()) << total;
}

}  // namespace
}  // namespace app::test
