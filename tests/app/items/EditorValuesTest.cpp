// The item editor's value routines as tables: the status words both ways,
// the editor's date texts in the four orders and separators read back with
// the day and month swapped, amount texts cleaned of "$" and commas, and the
// percent limits.
#include "app/items/EditorValues.h"

#include <gtest/gtest.h>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/StateReset.h"
#include "app/items/EditorState.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"

namespace app {
namespace {

// Calls the editor's value routines directly on tables of inputs and expected results, with no
// form opened. The routines also read the global CurrentItem and EditorState, so the fixture
// resets both before each test and holds the clock at 15 June 2024. The date tests then set the
// day order, and where needed the item's dates, before they call a routine.
class EditorValuesTest : public ::testing::Test {
 protected:
  EditorValuesTest() {
    CurrentItem.Reset();
    EditorState.Reset();
  }
  // This body runs before the members are destroyed, so the program state is reset while the
  // manual clock still exists.
  ~EditorValuesTest() override { ResetProgramState(); }
  // Must stay declared before scoped_, which is built from it: members are constructed in this
  // order and destroyed in reverse.
  rtl::TManualClock clock_{rtl::EncodeDateTime(2024, 6, 15, 10, 30, 0, 0)};
  rtl::TScopedClock scoped_{clock_};
};

TEST_F(EditorValuesTest, StatusCodesAndWordsGoBothWays) {
  const std::pair<const char*, const char*> pairs[] = {
      {"1", "OWN"},  {"2", "GIFT"},   {"3", "LOST"},  {"4", "RECYCLE"}, {"5", "SELL"},
      {"6", "SOLD"}, {"7", "STOLEN"}, {"8", "TRASH"}, {"9", "DELETE"},  {"C", "CLAIM"}};
  for (auto [code, word] : pairs) {
    EXPECT_EQ(StatusCodeToWord(code), word);
    EXPECT_EQ(StatusWordToCode(word), code);
  }
  // Anything else: no word, no code (the page-1 line "Own" is not a word).
  for (const char* code : {"0", "", "c", "10", "A"})
    EXPECT_EQ(StatusCodeToWord(code), "BAD STATUS");
  // The match is exact in case and spacing, so "SOLD " with its trailing space fails. The "0"
  // returned for an unknown word is itself no valid code, as the loop above shows.
  for (const char* word : {"Own", "own", "", "SOLD "}) EXPECT_EQ(StatusWordToCode(word), "0");
}

TEST_F(EditorValuesTest, DateTextsAreReadInTheEditorsOrderWithEitherSeparator) {
  const rtl::TDateTime march15 = rtl::EncodeDate(2024, 3, 15);
  const rtl::TDateTime april3 = rtl::EncodeDate(2024, 4, 3);
  struct Case {
    bool dayFirst;
    const char* text;
    rtl::TDateTime date;
  };
  const Case cases[] = {
      {false, "03/15/2024", march15},
      {false, "03-15-2024", march15},
      {true, "15/03/2024", march15},
      {true, "15-03-2024", march15},
      // Day and month both fit: the order decides.
      {false, "04/03/2024", april3},
      {true, "03/04/2024", april3},
      {true, "3-4-2024", april3},
      {false, "", 0},
      {true, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.dayFirst ? " day first" : ""));
    // The order is read from this global, not passed in, so it has to be set before each call.
    EditorState.EditorDayFirst = c.dayFirst;
    EXPECT_EQ(EditorDateTextToDate(c.text), c.date);
  }
  EditorState.EditorDayFirst = true;
  // The same day with different separators counts as equal, so dates are compared, not characters:
  // as plain text "15-03-2024" sorts before "15/03/2024" and the answer would be false.
  EXPECT_TRUE(DateTextOnOrAfter("15-03-2024", "15/03/2024"));
  EXPECT_TRUE(DateTextOnOrAfter("16/03/2024", "15/03/2024"));
  EXPECT_FALSE(DateTextOnOrAfter("14/03/2024", "15/03/2024"));
}

TEST_F(EditorValuesTest, ADateIsComparedWithTodayOrThePurchase) {
  // Today is 15 June 2024; the item was bought on 1 March (or, without a
  // purchase date, acquired on 10 February).
  EditorState.EditorDayFirst = false;
  CurrentItem.PurchaseDate.New = "03/01/2024";
  CurrentItem.AcquiredDate.New = "02/10/2024";
  struct Case {
    const char* text;
    // againstPurchase compares with the purchase date instead of today, orEqual lets the same day
    // count, and before is the expected answer.
    bool againstPurchase, orEqual, before;
  };
  const Case cases[] = {
      {"06/15/2024", false, true, true},  {"06/15/2024", false, false, false},
      {"06/14/2024", false, false, true}, {"06/16/2024", false, true, false},
      {"03/01/2024", true, true, true},   {"03/01/2024", true, false, false},
      {"02/29/2024", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.againstPurchase ? " purchase" : " today") +
                 (c.orEqual ? " or equal" : ""));
    EXPECT_EQ(CompareEditorDate(c.text, c.againstPurchase, c.orEqual), c.before);
  }
  CurrentItem.PurchaseDate.New.clear();
  // With no purchase date the acquired date takes over. 10 February now equals the reference, so
  // only orEqual decides; against 1 March both calls would be true.
  EXPECT_TRUE(CompareEditorDate("02/10/2024", true, true));
  EXPECT_FALSE(CompareEditorDate("02/10/2024", true, false));
}

TEST_F(EditorValuesTest, AmountTextsLoseTheirDollarAndCommas) {
  // The result stays text, so "1234.50" keeps its last zero and a lone "$" leaves an empty string.
  const std::pair<const char*, const char*> cases[] = {{"$1,234.50", "1234.50"},
                                                       {"1,234,567.89", "1234567.89"},
                                                       {"$5", "5"},
                                                       {"", ""},
                                                       {"$", ""},
                                                       {"12.5", "12.5"},
                                                       // Only a leading "$" goes.
                                                       {"1$2", "1$2"}};
  for (auto [text, number] : cases) EXPECT_EQ(MoneyTextToNumberText(text), number) << text;
}

TEST_F(EditorValuesTest, APercentExceedsWithMoreThanThreeDigitsOnEitherSide) {
  struct Case {
    const char* text;
    bool zero, exceeds;
  };
  // 999.999 has three digits on each side and passes, while 1000 and 0.1234 have four on one side.
  // The leading zero of 0999 does not count. Empty text is neither zero nor too large, but
  // unreadable text such as "abc" is reported as exceeding.
  const Case cases[] = {
      {"1000", false, true},   {"0.1234", false, true}, {"999.999", false, false},
      {"0", true, false},      {"0.000", true, false},  {"12.5", false, false},
      {"-12.5", false, false}, {"0999", false, false},  {"", false, false},
      {"1e20", false, true},   {"abc", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TPercentCheck check = CheckPercentEntry(c.text);
    EXPECT_EQ(check.ReadsZero, c.zero);
    EXPECT_EQ(check.Exceeds, c.exceeds);
  }
}

}  // namespace
}  // namespace app
