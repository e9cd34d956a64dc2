// The rows of the delivered database and the new-entry defaults as field
// lists: what a row accepts, the version marks of the control rows, and the
// settings of a fresh bookset as the program reads them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>

#include "platform/rtl/DateTime.h"
#include "schema/DeliveredRows.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "schema/VersionKeys.h"

namespace schema {
namespace {

// Puts one value at a time into a System row. A value that fits must come back from Get equal to
// what went in; one that does not must make Set throw std::invalid_argument. Values are not
// converted to the field's type: SC0190 takes false but refuses the integer 0, and SC1640 takes a
// Currency but refuses 1.0.
TEST(RowTest, RefusesWhatItsFieldCannotHold) {
  struct Case {
    const char* field;
    // An int16 field takes its value as an int32_t too, so the range needs a check of its own: for
    // SC0090, 32767 goes in while 32768 and -32769 are refused.
    FieldValue value;
    bool fits;
  } cases[] = {
      {"SC0090", int32_t{32767}, true},      // int16
      {"SC0090", int32_t{32768}, false},     //
      {"SC0090", int32_t{-32769}, false},    //
      {"SC0000", int32_t{INT32_MIN}, true},  // int32
      {"SC0000", true, false},               //
      {"SC0015", std::string(12, 'x'), true},
      {"SC0015", std::string(13, 'x'), false},
      {"SC0190", false, true},
      {"SC0190", int32_t{0}, false},
      {"SC1640", rtl::Currency::FromScaled(1), true},
      {"SC1640", 1.0, false},
      {"SC1980", 99.5, true},
      {"SC3400", std::string(5000, 'm'), true},  // memo
      {"SC0170", std::string("2024-01-01"), false},
  };
  for (const Case& c : cases) {
    // A new row for each case, so that a value left by an earlier case cannot satisfy this one.
    Row row(kSystemTable);
    if (c.fits) {
      row.Set(c.field, c.value);
      EXPECT_EQ(row.Get(c.field), c.value) << c.field;
    } else {
      EXPECT_THROW(row.Set(c.field, c.value), std::invalid_argument) << c.field;
    }
  }
  Row row(kSystemTable);
  // A field name the table does not accept is refused on writing and on reading alike. Get is
  // given no value to object to, so its exception can only come from the name.
  EXPECT_THROW(row.SetInt("SC0010", 1), std::invalid_argument);
  EXPECT_THROW(row.Get("SR7000"), std::invalid_argument);
}

TEST(RowTest, TakesItsTablesConstantsAndRefusesAnotherTables) {
  Row row(kSystemTable);
  // The setters return the row, which lets calls be chained. JobKind is set through its constant
  // and read back below by the plain name SC0090, which shows that both reach the same field.
  row.SetInt(system::JobKind, 4).SetText(system::BooksetName, "HOME");
  EXPECT_EQ(row.Get("SC0090"), FieldValue(int32_t{4}));
  EXPECT_EQ(row.Get(system::BooksetName), FieldValue(std::string("HOME")));
  // Naming the field by its constant does not bypass the range check: 32768 is one past the int16
  // limit, just as in the test above.
  EXPECT_THROW(row.SetInt(system::JobKind, 32768), std::invalid_argument);
  EXPECT_THROW(row.SetInt(lists::Book, 1), std::invalid_argument);               // another table's
  EXPECT_THROW(Row(kListsTable).Get(lists::Difference), std::invalid_argument);  // calculated
}

TEST(RowTest, ANewRowHoldsEveryFieldBlankInStoredOrder) {
  for (const TableSpec* table : Tables()) {
    Row row(*table);
    // This has to be an ASSERT: the loop below uses one index for both lists and would run past
    // the end of a shorter row.
    ASSERT_EQ(row.Values().size(), table->Fields.size());
    for (size_t i = 0; i < table->Fields.size(); ++i) {
      // Compares addresses, not contents: a row's entry points at the table's own field
      // description. The equal order also lets other code index Values() with a position from
      // FieldIndex.
      EXPECT_EQ(row.Values()[i].Field, &table->Fields[i]);
      EXPECT_EQ(row.Values()[i].Value, BlankValue(table->Fields[i].Type));
    }
  }
  // The loop above takes BlankValue's word for what blank is. These two lines pin it down: a blank
  // text is an empty string and a blank float is 0.0.
  EXPECT_EQ(Row(kSystemTable).Get("SC0040"), FieldValue(std::string()));
  EXPECT_EQ(Row(kSystemTable).Get("SC2010"), FieldValue(0.0));
}

// The same defaults whatever the entry becomes; a caller that sets only
// the bookset and number makes a bookset-level row without a type letter.
TEST(DeliveredRowsTest, ListEntryDefaults) {
  const rtl::TDateTime now = rtl::EncodeDateTime(2024, 3, 9, 14, 30, 5, 0);
  const Row row = ListEntryDefaults(now);
  // Holds just the defaults that differ from blank. A field missing from this map is expected to
  // be blank, so a new default in ListEntryDefaults must be added here as well.
  const std::map<std::string_view, FieldValue> set = {
      {"SR0000", int32_t{-1}},      {"SR0030", int32_t{-1}},           {"SR0070", std::string("1")},
      {"SR0072", std::string("0")}, {"SR0120", std::string("Tallyo")}, {"SR0130", now},
  };
  for (const FieldAssignment& a : row.Values()) {
    const auto found = set.find(a.Field->Name);
    EXPECT_EQ(a.Value, found == set.end() ? BlankValue(a.Field->Type) : found->second)
        << a.Field->Name;
  }
  EXPECT_EQ(row.Get("SR0010"), FieldValue(int32_t{0}));
  EXPECT_EQ(row.Get("SR0020"), FieldValue(std::string()));
}

// Where the verifier finds each control row and what it compares there.
TEST(DeliveredRowsTest, ControlRowsCarryTheVersionMarks) {
  const rtl::TDateTime now = 45000.5;
  struct Case {
    Row row;
    // The fields and values that locate the row. Number fields hold 0, and text fields hold zeros
    // as characters, "0" or "000000", so an empty text would not match.
    std::vector<std::pair<const char*, FieldValue>> key;
    const char* versionKey;
    const char* versionNumber;
  } cases[] = {
      {SystemControlRow(), {{"SC0000", int32_t{0}}}, "SC1600", "SC2600"},
      {BooksControlRow(), {{"BK0000", int32_t{0}}, {"BK0005", int32_t{0}}}, "BK0460", "BK0380"},
      {ListsControlRow(now),
       {{"SR0000", int32_t{0}},
        {"SR0010", int32_t{0}},
        {"SR0020", std::string("0")},
        {"SR0024", int32_t{0}},
        {"SR0030", int32_t{0}}},
       "SR0960",
       "SR0870"},
      {AddressControlRow(),
       {{"AD0010", int32_t{0}}, {"AD0020", std::string("0")}, {"AD0030", int32_t{0}}},
       "AD0085",
       "AD0370"},
      {ItemsControlRow(),
       {{"IT0000", int32_t{0}}, {"IT0010", int32_t{0}}, {"IT0020", std::string("000000")}},
       "IT1030",
       "IT0280"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row.Table().Component));
    for (const auto& [field, value] : c.key) EXPECT_EQ(c.row.Get(field), value) << field;
    // The version key is kept as text in some tables and as an integer in others, so the field's
    // declared type decides which form of kVersionKeys to expect.
    const FieldValue expectedKey = c.row.Table().FindField(c.versionKey)->Type == FieldType::String
                                       ? FieldValue(std::string(kVersionKeys.Text))
                                       : FieldValue(kVersionKeys.Integer);
    EXPECT_EQ(c.row.Get(c.versionKey), expectedKey);
    EXPECT_EQ(c.row.Get(c.versionNumber), FieldValue(int32_t{100}));
  }
  EXPECT_EQ(kVersionKeys.Text.size(), 9u);
  EXPECT_EQ(kVersionKeys.Text.find_first_not_of("0123456789"), std::string_view::npos);
  EXPECT_EQ(ItemsControlRow().Get("IT0030"), FieldValue(std::string("000000")));
}

// The settings a fresh bookset starts with, as the bookset settings and the
// option dialogs read them: flag strings at full width, the reminder, the
// numbering, no password, windows never placed.
TEST(DeliveredRowsTest, TheFirstSystemRowIsAFreshBookset) {
  const Row row = SystemControlRow();
  // std::get throws if the field holds another type, so these two helpers check the type of a
  // setting as well as fetching it.
  const auto text = [&](const char* f) { return std::get<std::string>(row.Get(f)); };
  const auto number = [&](const char* f) { return std::get<int32_t>(row.Get(f)); };
  struct Width {
    const char* field;
    size_t width;
  } widths[] = {{"SC0180", 2}, {"SC1910", 24}, {"SC2070", 24},
                {"SC2350", 7}, {"SC2430", 8},  {"SC1020", 20}};
  for (const Width& w : widths) {
    EXPECT_EQ(text(w.field).size(), w.width) << w.field;
    // A text shorter than its field is accepted by Set, so a flag string that lost a character
    // would go unnoticed without this check. Flags are picked by position, as with index 12 of
    // SC2070 below, and need the full width.
    EXPECT_EQ(text(w.field).size(), static_cast<size_t>(kSystemTable.FindField(w.field)->Size));
  }
  // Ten zeros followed by ten F characters, which makes the 20 characters required above.
  EXPECT_EQ(text("SC1020"), "0000000000FFFFFFFFFF");
  EXPECT_EQ(text("SC2070")[12], '0');  // the all-items window's column mode
  EXPECT_EQ(number("SC1390"), 0);
  EXPECT_EQ(row.Get("SC1090"), FieldValue(false));
  EXPECT_EQ(row.Get("SC0190"), FieldValue(true));
  EXPECT_EQ(number("SC0420"), 3);
  EXPECT_EQ(number("SC1380"), 25);
  EXPECT_EQ(number("SC0380"), -1);
  EXPECT_EQ(row.Get("SC2010"), FieldValue(0.0));
  // These two texts only have to be present; their wording is left open.
  EXPECT_FALSE(text("SC0015").empty());
  EXPECT_FALSE(text("SC0040").empty());
  for (const char* piece : {"SC0240", "SC0465", "SC0080", "SC0325", "SC1005", "SC0155"}) {
    EXPECT_EQ(text(piece), "") << piece;
  }
  for (const char* next : {"SC0840", "SC0850", "SC0860", "SC0870", "SC0880", "SC0890", "SC0900",
                           "SC0910", "SC1130", "SC1190"}) {
    EXPECT_EQ(number(next), 1) << next;
  }
  for (const char* count : {"SC0920", "SC0930", "SC0940", "SC0950", "SC0960", "SC0970", "SC0980",
                            "SC0990", "SC1120", "SC1180", "SC1370", "SC1630"}) {
    EXPECT_EQ(number(count), 0) << count;
  }
  // Every window kind's height, left, top and width (the item editor and
  // the find dialogs: left and top).
  for (const char* place : {"SC0330", "SC0480", "SC0520", "SC0560", "SC0600", "SC0640", "SC0680",
                            "SC0720", "SC0760", "SC0800", "SC1140", "SC1200", "SC1410", "SC1870"}) {
    // Only the first field of each group is named. The other three are reached by position, which
    // works because a row keeps its table's field order. A field inserted inside a group would
    // shift this check onto the wrong fields.
    const int32_t first = kSystemTable.FieldIndex(place);
    for (int32_t i = first; i < first + 4; ++i) {
      const FieldAssignment& a = row.Values()[static_cast<size_t>(i)];
      EXPECT_EQ(a.Value, FieldValue(int32_t{-1})) << a.Field->Name;
    }
  }
  for (const char* place : {"SC1030", "SC1040", "SC3420", "SC3430", "SC3450", "SC3460"}) {
    EXPECT_EQ(number(place), -1) << place;
  }
}

TEST(DeliveredRowsTest, TheBooksetLevelEntriesZero) {
  const rtl::TDateTime now = 45000.25;
  const std::vector<Row> rows = DeliveredRows(now);
  std::set<std::string_view> tables;
  // The set merges rows of the same table: Lists delivers three rows, its control row, a category
  // and a policy, but adds one name here.
  for (const Row& row : rows) tables.insert(row.Table().Component);
  EXPECT_EQ(tables, (std::set<std::string_view>{"System", "Books", "Lists", "Address", "Items"}));
  // Both rows have number 0 in bookset 0, so the letter in SR0020 is what tells the category from
  // the policy.
  struct Case {
    Row row;
    const char* letter;
    const char* key;
    const char* name;
    const char* description;
  } cases[] = {
      {UnassignedCategoryRow(now), "C", "*UNASSIGNED", "*unassigned", "Not assigned to a category"},
      {NotCoveredPolicyRow(now), "I", "*NOT COVERED", "*not covered", "Not covered by insurance"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.row.Get("SR0000"), FieldValue(int32_t{0}));
    EXPECT_EQ(c.row.Get("SR0010"), FieldValue(int32_t{0}));
    EXPECT_EQ(c.row.Get("SR0020"), FieldValue(std::string(c.letter)));
    EXPECT_EQ(c.row.Get("SR0030"), FieldValue(int32_t{0}));
    EXPECT_EQ(c.row.Get("SR0040"), FieldValue(std::string(c.key)));
    EXPECT_EQ(c.row.Get("SR0050"), FieldValue(std::string(c.name)));
    EXPECT_EQ(c.row.Get("SR0060"), FieldValue(std::string(c.description)));
    // The time passed in must arrive unchanged. The comparison is exact, with no rounding to
    // milliseconds, because the row has not been through the engine.
    EXPECT_EQ(c.row.Get("SR0130"), FieldValue(now));
  }
}

}  // namespace
}  // namespace schema
