// Covers: app/datamodel/forms/FindDialog
// The match of one entry by the find dialogs, as a table: case, whole words
// and where to look. The shared dialog's Find, Find Next, questions,
// history and layouts run in the list-entry search's tests
// (tests/app/lists/FindTypeTest.cpp).
#include "app/datamodel/forms/FindDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/Cp1252.h"

namespace app {
namespace {

TEST(MatchEntryTest, CaseWholeWordsAndWhereToLook) {
  struct Case {
    const char* text;
    TFindHow how;
    const char* typed;
    const char* description;
    bool hit;
  };
  const TFindHow plain{}, cased{true, false, 0}, whole{false, true, 0};
  const TFindHow nameOnly{false, false, 1}, descriptionOnly{false, false, 2};
  const Case cases[] = {
      {"lamp", plain, "Lamp", "desk light", true},
      {"lamp", cased, "Lamp", "desk light", false},
      {"Lamp", cased, "Lamp", "", true},
      {"LIGHT", plain, "Lamp", "desk light", true},
      {"lamp", whole, "Desk Lamp", "", true},
      {"lamp", whole, "Lamp", "", true},
      {"lamp", whole, "Lamps", "", false},
      {"lamp", whole, "Lamp, brass", "", false},
      {"desk", whole, "Lamp", "desk light", true},
      {"desk", nameOnly, "Lamp", "desk light", false},
      {"lamp", descriptionOnly, "Lamp", "desk light", false},
      {"light", descriptionOnly, "Lamp", "desk light", true},
      // A description is upper-cased by the code page's rules.
      {"caf\xE9", plain, "Lamp", "Caf\xC9 table", true},
      {"CAF\xC9", cased, "Lamp", "caf\xE9 table", false},
      // Whole words at the ends, across a blank, or longer than the field.
      {"desk light", whole, "Lamp", "desk light", true},
      {"sk li", whole, "Lamp", "desk light", false},
      {" desk", whole, "Lamp", "desk light", false},
      {"lamp", whole, "", "", false},
      {"brass desk lamp", plain, "Lamp", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + c.typed + " / " + c.description);
    EXPECT_EQ(MatchEntry(c.text, c.how, c.typed, rtl::AnsiUpperCase(c.typed), c.description),
              c.hit);
  }
}

}  // namespace
}  // namespace app
