// Covers: app/reports/ReportItems14, app/reports/ReportItems18, app/reports/EntryLines
// The grand totals of every grouped report type, in both templates,
// against a sum of the fixture's rows that SQL makes (the links of the
// type joined with their items, the items without a category, the
// history of the closed claims): the same items counted, the same current
// value summed; the detail leaves the item of an unknown status out.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/reports/ItemTemplates.h"
#include "engine/dataset/ZDBQuery.h"
#include "tests/app/reports/GroupedFixture.h"

namespace app::test {
namespace {

using enum TItemReport;
using Strings = std::vector<std::string>;

struct TSum {
  int64_t Count = 0;
  rtl::Currency Value;
};

class GroupedTotalsTest : public GroupedReportTest {
 protected:
  // The count and the value sum that a query answers.
  static TSum Query(const std::string& sql) {
    zdb::TZDBQuery query(nullptr);
    query.SetDatabaseName(std::string(kDatabaseAlias));
    query.SQL().SetText(sql);
    query.Open();
    TSum sum;
    sum.Count = query.Fields()[0]->AsInteger();
    sum.Value = query.Fields()[1]->AsCurrency();
    query.Close();
    return sum;
  }
  // The links of a letter joined with their items, under `where`.
  static TSum Linked(const std::string& letter, const std::string& where,
                     const std::string& status) {
    return Query(
        "SELECT COUNT(*), SUM(i.IT0140) FROM zd018009 x JOIN zd018016 i ON i.IT0000 = x.XR0010 "
        "AND i.IT0020 = x.XR0050 WHERE x.XR0010 = 0 AND x.XR0020 = '" +
        letter + "'" + (where.empty() ? "" : " AND " + where) + status);
  }
};

TEST_F(GroupedTotalsTest, EveryTypesGrandTotalsAreTheSumOfItsItems) {
  struct Case {
    const char* name;
    TReportChoices choices;
    std::function<TSum(const std::string&)> expected;  // the status condition
  };
  TReportChoices categories = Entry(Categories, 0, "ALL CATEGORIES");
  categories.Unassigned = true;
  auto role = [](const char* field) {
    return [field](const std::string& status) {
      return Linked("E", std::string("i.") + field + " = x.XR0030", status);
    };
  };
  const Case cases[] = {
      {"boxes", Choices(BoxesByLocation), [](const std::string& s) { return Linked("X", "", s); }},
      {"items in boxes", Entry(ItemsInBoxes, 0, "ALL BOXES"),
       [](const std::string& s) { return Linked("X", "", s); }},
      {"categories and the items without one", categories,
       [](const std::string& s) {
         const TSum linked = Linked("C", "", s);
         const TSum none = Query(
             "SELECT COUNT(*), SUM(i.IT0140) FROM zd018016 i JOIN zd018002 b ON b.BK0000 = "
             "i.IT0000 AND b.BK0005 = i.IT0010 WHERE i.IT0000 = 0 AND i.IT0010 >= 25 AND i.IT0070 "
             "= 0" +
             s);
         return TSum{linked.Count + none.Count, linked.Value + none.Value};
       }},
      {"places", At(Locations, "", "", "", "ROOM"),
       [](const std::string& s) { return Linked("P", "", s); }},
      {"places, no boxed items", At(LocationsUnboxed, "", "", "", "ROOM"),
       [](const std::string& s) { return Linked("P", "i.IT0080 = 0", s); }},
      {"places, boxed items only", At(LocationsBoxed, "", "", "", "ZONE"),
       [](const std::string& s) { return Linked("P", "i.IT0080 > 0", s); }},
      {"claims", Entry(Claims, 0, "ALL CLAIMS"),
       [](const std::string& s) {
         return Linked("L",
                       "x.XR0030 IN (SELECT SR0030 FROM zd018005 WHERE SR0010 = 0 AND SR0020 = "
                       "'L' AND SR0070 IN ('1', '2', '3'))",
                       s);
       }},
      {"policies", Entry(Policies, 0, "ALL POLICIES"),
       [](const std::string& s) { return Linked("I", "", s); }},
      {"warranties", Entry(Warranties, 0, "ALL WARRANTIES"),
       [](const std::string& s) { return Linked("W", "", s); }},
      {"benefactors", Entry(Benefactors, 0, "ALL BENEFACTORS"), role("IT0445")},
      {"manufacturers", Entry(Manufacturers, 0, "ALL MANUFACTURERS"), role("IT0520")},
      {"sellers", Entry(Sellers, 0, "ALL SELLERS"), role("IT0180")},
      {"owners", Entry(Owners, 0, "ALL OWNERS"), role("IT0450")},
      {"beneficiaries", Entry(Beneficiaries, 0, "PRIMARY"),
       [](const std::string& s) {
         return Linked("E", "i.IT0430 = x.XR0030 AND i.IT0060 IN ('1', '5')", s);
       }},
      {"closed claims", Entry(ClosedClaims, 0, "ALL CLOSED CLAIMS"),
       [](const std::string&) {
         return Query(
             "SELECT COUNT(*), SUM(h.XH0110) FROM zd018090 h JOIN zd018005 l ON l.SR0040 = "
             "h.XH0020 WHERE h.XH0010 = 'L' AND l.SR0000 = 0 AND l.SR0010 = 0 AND l.SR0020 = 'L' "
             "AND l.SR0070 = '5'");
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // The listing of amounts, whose first sum is the current value, counts
    // every status; the detail leaves an unknown one out.
    TReportChoices listing = test.choices;
    listing.DetailIndex = listing.ReportType == ClosedClaims ? 1 : 2;
    auto pages = Generate(listing);
    ASSERT_TRUE(pages);
    TSum sum = test.expected("");
    ASSERT_GT(sum.Count, 0);
    EXPECT_EQ(Texts(*pages, "QRLabel89"), Strings{CountText(sum.Count)});
    EXPECT_EQ(Texts(*pages, "QRLabel83"), Strings{AmountText(sum.Value)});
    TReportChoices detail = test.choices;
    detail.DetailIndex = listing.ReportType == ClosedClaims ? 2 : 3;
    pages = Generate(detail);
    ASSERT_TRUE(pages);
    sum = test.expected(" AND i.IT0060 <> '9'");
    EXPECT_EQ(Texts(*pages, "QRLabel72"), Strings{CountText(sum.Count)});
    EXPECT_EQ(Texts(*pages, "QRLabel73"), Strings{AmountText(sum.Value)});
  }
}

}  // namespace
}  // namespace app::test
