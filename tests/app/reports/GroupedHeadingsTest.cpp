// Covers: app/reports/GroupedHeadings
// The page headers of the grouped reports on their pages, per type and
// template (the listing's, and the detail's where they differ): the title lines, as many as the
// header's height shows (37 or 39 two, 54 three, 68 four), the book line and MyInfo; the group
// captions of each type; the headings of a beneficiary report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/reports/GroupedHeadings.h"
#include "tests/app/reports/GroupedFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using Strings = std::vector<std::string>;

// Reads the headers from generated pages, so these tests run the fill and the template as well as
// the title texts. A wrong title can therefore also come from the lines underneath.
class GroupedHeadingsTest : public GroupedReportTest {
 protected:
  // The header's lines of page 1 in order (the titles, then MyInfo).
  Strings HeaderLines(const TReportChoices& c) {
    // Without pages the result is an empty list, which fails the comparison in the caller instead
    // of reading through an empty result.
    auto pages = Generate(c);
    Strings lines;
    if (!pages) return lines;
    // The labels are read in this fixed order, not by their position on the page. A label without
    // a text on page 1 adds nothing, so a header that shows two lines gives a list of two.
    for (const char* label : {"QRTitle1", "QRTitle2", "QRTitle3", "QRTitle4", "MyInfo"})
      for (const std::string& text : Texts(*pages, label, 1)) lines.push_back(text);
    return lines;
  }
};

TEST_F(GroupedHeadingsTest, EachTypeTitlesItsPagesWithTheLinesItsHeaderHolds) {
  // The nine statuses with all boxes checked. The space at the end belongs to the printed text and
  // has to stay for the comparison to hold.
  const std::string status =
      "STATUS :  Claim, Gift, Lost, Own, Recycle, Sell, Sold, Stolen, Trash ";
  // The box report takes its box from the book choice, so index 1 with "Box A" changes the title
  // from "ALL BOXES & ITEMS" to "BOX & ITEMS" and names the box in capitals.
  TReportChoices box = Choices(BoxesByLocation);
  box.BookIndex = 1;
  box.BookText = "Box A";
  TReportChoices noCategories = Entry(Categories, 1, "*UNASSIGNED ONLY");
  noCategories.BookIndex = 1;
  noCategories.BookText = "CONSOLIDATED";
  // Only the primary is set to unassigned here, through NineIndex. The expected header still names
  // both the primary and the contingent as "*UNASSIGNED".
  TReportChoices unassigned = Entry(Beneficiaries, 0, "PRIMARY");
  unassigned.NineIndex = 1;
  unassigned.BookIndex = 2;
  unassigned.BookText = "Kitchen";
  struct Case {
    TReportChoices choices;
    Strings lines;
  };
  // A type with "ALL ITEM BOOKS" chosen still names one book in its second line, that of the page:
  // Garage for the filed claim, since Flood's item DRILL is there. With no item the name stays
  // empty.
  const Case cases[] = {
      // 39 high: two lines.
      {Choices(BoxesByLocation), {"ALL BOXES & ITEMS", "ALL PLACES > ALL ROOMS > ALL ZONES"}},
      {box, {"BOX & ITEMS", "BOX:  BOX A"}},
      {Entry(ClosedClaims, 1, "Fire"), {"ITEMS ON A CLOSED CLAIM", "CLOSED CLAIM :  FIRE"}},
      // 37: two.
      {Entry(Claims, 2, "ALL FILED CLAIMS"),
       {"ITEMS ON ALL FILED CLAIMS", "ALL ITEM BOOKS :  Garage"}},
      // No item is on a paid claim: the one page carries its titles alone.
      {Entry(Claims, 3, "ALL PAID CLAIMS"), {"ITEMS ON ALL PAID CLAIMS", "ALL ITEM BOOKS :  "}},
      {Entry(Warranties, 1, "Extended"), {"ITEMS ON WARRANTY", "ALL ITEM BOOKS :  Kitchen"}},
      {Entry(Owners, 0, "ALL OWNERS"), {"ITEMS FOR ALL OWNERS", "ALL ITEM BOOKS :  Garage"}},
      {Entry(Manufacturers, 0, "ALL MANUFACTURERS"),
       {"ITEMS FROM ALL MANUFACTURERS", "ALL ITEM BOOKS :  Garage"}},
      // 54: three, and MyInfo.
      {noCategories,
       {"ITEMS WITH NO CATEGORIES", "ITEM BOOK :  CONSOLIDATED", status, "Descriptions"}},
      {Entry(ItemsInBoxes, 1, "Box A"),
       {"ALL ITEMS IN BOX:  BOX A", "ALL ITEM BOOKS:  KITCHEN", status, "Descriptions"}},
      // 68: four.
      {At(LocationsUnboxed, "House", "Cellar", "", "ROOM"),
       {"ITEMS AT LOCATIONS - Exclude Boxed Items", "ALL ITEM BOOKS :  Kitchen", status,
        "Place: House > Room: Cellar > ALL ZONES", "Descriptions"}},
      {unassigned,
       {"ITEMS WITH NO BENEFICIARIES", "ITEM BOOK :  Kitchen",
        "PRIMARY BENEFICIARIES:  *UNASSIGNED", "CONTINGENT BENEFICIARIES:  *UNASSIGNED",
        "Descriptions"}},
  };
  for (const Case& test : cases) {
    // The first title names the case in a failure message, so a case needs at least one expected
    // line.
    SCOPED_TRACE(test.lines[0]);
    EXPECT_EQ(HeaderLines(test.choices), test.lines);
  }
}

TEST_F(GroupedHeadingsTest, TheDetailTemplateTitlesSomeTypesItsOwnWay) {
  // Works on a copy, so the listing choices passed in stay as they were. Switching DetailIndex is
  // what selects the other template; the book is set along with it.
  auto detail = [](TReportChoices c, int book, const std::string& bookText) {
    c.DetailIndex = static_cast<int>(TDetailLevel::LightDetail);
    c.BookIndex = book;
    c.BookText = bookText;
    return c;
  };
  TReportChoices someStatuses = detail(Entry(ItemsInBoxes, 1, "Box A"), 2, "Kitchen");
  // One unchecked box takes its word out of the status line: the last case ends in "Stolen " where
  // the one before it ends in "Trash ".
  someStatuses.SetChecked(TStatusBox::Trash, false);
  struct Case {
    TReportChoices choices;
    Strings lines;
  };
  // The same choices can read differently from the listing: "*UNASSIGNED ONLY" is "ITEMS WITH NO
  // CATEGORIES" there and "ITEMS IN ALL CATEGORIES" here, with "STATUS:  ALL" in place of the nine
  // words.
  const Case cases[] = {
      {detail(Choices(BoxesByLocation), 0, ""),
       {"ALL ITEMS IN BOXES", "ALL PLACES > ALL ROOMS > ALL ZONES"}},
      {detail(Choices(BoxesByLocation), 1, "Box A"),
       {"ITEMS IN A BOX", "ALL PLACES > ALL ROOMS > ALL ZONES"}},
      {detail(Entry(Categories, 1, "*UNASSIGNED ONLY"), 1, "CONSOLIDATED"),
       {"ITEMS IN ALL CATEGORIES", "ITEM BOOK :  CONSOLIDATED", "STATUS:  ALL"}},
      {detail(Entry(ItemsInBoxes, 0, "ALL BOXES"), 2, "Kitchen"),
       {"ITEMS IN ALL BOXES FOR AN ITEM BOOK", "FOR ONLY ITEM BOOK:  KITCHEN",
        "STATUS :  Claim, Gift, Lost, Own, Recycle, Sell, Sold, Stolen, Trash "}},
      {someStatuses,
       {"ITEMS IN BOX:  BOX A", "FOR ONLY ITEM BOOK:  KITCHEN",
        "STATUS :  Claim, Gift, Lost, Own, Recycle, Sell, Sold, Stolen "}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.lines[0]);
    EXPECT_EQ(HeaderLines(test.choices), test.lines);
  }
}

TEST_F(GroupedHeadingsTest, TheBookLineNamesTheBookOfEachPage) {
  // The two owners have their items in different books, which gives two pages. Texts without a
  // page number collects a label over all of them, so each list below has one entry a page.
  auto pages = Generate(Entry(Owners, 0, "ALL OWNERS"));
  ASSERT_TRUE(pages);
  // Bob's drill in the garage, Café's lamp in the kitchen.
  EXPECT_EQ(Texts(*pages, "QRTitle2"),
            (Strings{"ALL ITEM BOOKS :  Garage", "ALL ITEM BOOKS :  Kitchen"}));
  EXPECT_EQ(Texts(*pages, "QRLabel11"), (Strings{"Bob", "Caf\xE9"}));
  EXPECT_EQ(Texts(*pages, "QRLabel50"), (Strings{"Totals for owner:", "Totals for owner:"}));
}

TEST_F(GroupedHeadingsTest, ABeneficiaryReportByContingentHeadsEachContingentWithItsPrimary) {
  // The fill gives two lines, LAMP under Bob and Café, TOASTER under Café and no contingent. Both
  // are groups of their own at either level, so every caption and total is expected twice.
  auto pages = Generate(Entry(Beneficiaries, 1, "CONTINGENT"));
  ASSERT_TRUE(pages);
  EXPECT_EQ(Texts(*pages, "QRLabel10"), (Strings{"PRIMARY:", "PRIMARY:"}));
  EXPECT_EQ(Texts(*pages, "QRLabel11"), (Strings{"Bob", "Caf\xE9"}));
  EXPECT_EQ(Texts(*pages, "lblRoomRoom"), (Strings{"CONTINGENT:", "CONTINGENT:"}));
  // A missing contingent prints as "*Unassigned", not as the sort key that its line holds.
  EXPECT_EQ(Texts(*pages, "RoomRoom"), (Strings{"Caf\xE9", "*Unassigned"}));
  EXPECT_EQ(Texts(*pages, "QRLabel4A"), (Strings{"PRIMARY:", "PRIMARY:"}));
  EXPECT_EQ(Texts(*pages, "QRLabel4B"), (Strings{"Bob", "Caf\xE9"}));
  EXPECT_EQ(Texts(*pages, "QRLabel40"), (Strings{"Total for Contingent", "Total for Contingent"}));
  EXPECT_EQ(Texts(*pages, "QRLabel50"), (Strings{"Total for Primary", "Total for Primary"}));
  // Each value 8 to the right of its caption.
  const auto caption = pages->TextsOf("lblRoomRoom")[0];
  // Taken from the first group, like the caption, so that the two boxes compared belong to the
  // same heading.
  const auto value = pages->TextsOf("RoomRoom")[0];
  EXPECT_EQ(value->Box.Left, caption->Box.Right + 8);
}

TEST(GroupedHeadings, TheClaimStatesAndTheLocationLine) {
  // State 4, a claim that is closing, has no word of its own and reads "*Unknown" like an empty
  // state.
  const std::pair<const char*, const char*> states[] = {{"1", "OPEN"},   {"2", "FILED"},
                                                        {"3", "PAID"},   {"4", "*Unknown"},
                                                        {"5", "CLOSED"}, {"", "*Unknown"}};
  for (const auto& [code, word] : states) EXPECT_EQ(ClaimStateWord(code), word) << code;
  // Only the three texts are set, since the line is made from them. A text for all is put in
  // capitals, "all places" giving "ALL PLACES", while a name keeps its case and gets its level in
  // front: "Zone: North".
  TReportChoices c;
  c.PlaceText = "all places";
  c.RoomText = "ALL ROOMS";
  c.ZoneText = "North";
  EXPECT_EQ(LocationLine(c), "ALL PLACES > ALL ROOMS > Zone: North");
}

}  // namespace
}  // namespace app::test
