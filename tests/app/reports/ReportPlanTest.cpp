// Covers: app/reports/ReportPlan
// Which filler, which empty-table check, which template and which data set
// each item report runs with, for its type, detail level, book choice,
// print order and location choices.
#include "app/reports/ReportPlan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace app {
namespace {

using enum TItemReport;

// Runs PlanItemReport over a table of report choices and compares the filler, empty check,
// template and two flags of the plan it returns with the row's expectations. Each row starts from
// a fresh TReportChoices, gets its type and then its choose function, so a row names just what
// differs from the defaults. A separate test checks WithPicture alone, over the detail levels 0 to
// 6.
struct Case {
  const char* name;
  TItemReport type;
  std::function<void(TReportChoices&)> choose;
  TReportFiller filler;
  TEmptyCheck check;
  std::string templateKey;
  bool printsItems;
  // An image level alone does not make this true: level 4 on AllItems does, yet level 6 on
  // BoxesByLocation, which runs EntryLines, expects false.
  bool picturesFirst;
};

TEST(ReportPlan, EachTypeAndLevelRunsItsFillerAndTemplate) {
  // The index is captured by value because the inner lambda runs after this call has returned;
  // level(4) yields a function that sets DetailIndex to 4.
  auto level = [](int index) { return [index](TReportChoices& c) { c.DetailIndex = index; }; };
  // A function that does nothing, since calling an empty std::function would throw.
  const auto none = [](TReportChoices&) {};
  using F = TReportFiller;
  using E = TEmptyCheck;
  const Case cases[] = {
      {"all items, descriptions", AllItems, none, F::ItemLines, E::Checked, "Items12", false,
       false},
      {"all items, amounts", AllItems, level(2), F::ItemLines, E::Checked, "Items12", false, false},
      {"all items, light detail", AllItems, level(3), F::ItemLines, E::Checked, "Items16", false,
       false},
      {"all items, light detail with image", AllItems, level(4), F::ItemLines, E::Checked,
       "Items16", false, true},
      {"no boxed items, heavy detail with image", AllItemsUnboxed, level(6), F::ItemLines,
       E::Checked, "Items16", false, true},
      {"consolidated by item prints Items", AllItems, [](TReportChoices& c) { c.BookIndex = 1; },
       F::ItemLines, E::None, "Items12", true, false},
      {"consolidated by category fills the table", AllItemsUnboxed,
       [](TReportChoices& c) {
         // The same book choice as in the row before, but with OrderIndex 1 the plan fills the
         // table again, so PrintsItems is false and the empty check is back.
         c.BookIndex = 1;
         c.OrderIndex = 1;
       },
       F::ItemLines, E::Checked, "Items12", false, false},
      {"one book by item fills the table", AllItems, [](TReportChoices& c) { c.BookIndex = 2; },
       F::ItemLines, E::Checked, "Items12", false, false},
      {"value history, any level", ValueHistory, level(1), F::ItemLines, E::CheckedForThis,
       "Items24", false, false},
      {"items in boxes", ItemsInBoxes, none, F::EntryLines, E::CheckedForThis, "Items14", false,
       false},
      {"items in boxes, heavy detail", ItemsInBoxes, level(5), F::EntryLines, E::CheckedForThis,
       "Items18", false, false},
      {"locations, unassigned place", Locations,
       [](TReportChoices& c) { c.Place = TLocationChoice::Unassigned; }, F::LocationLines,
       E::Checked, "Items14", false, false},
      {"unboxed locations, all places with the unassigned", LocationsUnboxed,
       [](TReportChoices& c) { c.Unassigned = true; }, F::LocationLines, E::Checked, "Items14",
       false, false},
      {"boxed locations, all places", LocationsBoxed, none, F::EntryLines, E::Checked, "Items14",
       false, false},
      {"locations, a named place with the unassigned checked", Locations,
       [](TReportChoices& c) {
         // With a named place the Unassigned flag does not lead to LocationLines; the row for all
         // places, which sets the same flag, does expect them.
         c.Place = TLocationChoice::Named;
         c.Unassigned = true;
         c.DetailIndex = 3;
       },
       F::EntryLines, E::Checked, "Items18", false, false},
      {"beneficiaries, unassigned only", Beneficiaries, [](TReportChoices& c) { c.NineIndex = 1; },
       F::ItemLines, E::Checked, "Items14", false, false},
      {"beneficiaries, all", Beneficiaries, none, F::EntryLines, E::Checked, "Items14", false,
       false},
      {"categories", Categories, none, F::EntryLines, E::Checked, "Items14", false, false},
      {"boxes by location with an image level", BoxesByLocation, level(6), F::EntryLines,
       E::Checked, "Items18", false, false},
      {"owners", Owners, none, F::EntryLines, E::Checked, "Items14", false, false},
      // The closed claims' detail list has no locations entry: index 2 is
      // light detail.
      {"closed claims, index 1 is amounts", ClosedClaims, level(1), F::EntryLines, E::Checked,
       "Items14", false, false},
      {"closed claims, index 2 is light detail", ClosedClaims, level(2), F::EntryLines, E::Checked,
       "Items18", false, false},
  };
  // The rows are independent: a failed EXPECT lets the loop go on, and the trace adds the row's
  // name to the message.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TReportChoices c;
    c.ReportType = test.type;
    // Runs after the type is set and before the plan is made, so the plan sees both.
    test.choose(c);
    const TItemReportPlan plan = PlanItemReport(c);
    EXPECT_EQ(plan.Filler, test.filler);
    EXPECT_EQ(plan.Check, test.check);
    EXPECT_EQ(plan.Template, test.templateKey);
    EXPECT_EQ(plan.PrintsItems, test.printsItems);
    EXPECT_EQ(plan.PicturesFirst, test.picturesFirst);
  }
}

TEST(ReportPlan, OnlyTheTwoImageLevelsWantPictures) {
  // Comparing with the condition tests both directions: 4 and 6 must give true, and 0, 1, 2, 3 and
  // 5 must give false.
  for (int level = 0; level <= 6; ++level)
    EXPECT_EQ(WithPicture(static_cast<TDetailLevel>(level)), level == 4 || level == 6) << level;
}

}  // namespace
}  // namespace app
