// Covers: app/jobs/ImportCells
// Each kind of item column read from a CSV value at its edges: the text at
// its field's width and one past, the yes-flag's spellings, amounts that
// are empty, zero or negative, whole numbers at the ends of 32 bits, and
// dates on 29 February and on the 31st of a 30-day month.
#include "app/jobs/ImportCells.h"

#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/DateTexts.h"
#include "platform/rtl/Currency.h"

namespace app {
namespace {

const TItemColumn& ColumnNamed(const std::string& header) {
  for (const TItemColumn& c : ItemColumns())
    if (header == c.Header) return c;
  ADD_FAILURE() << "no column " << header;
  return ItemColumns().front();
}

// The value read as the preview shows it, or "!" and the reason.
std::string Read(const std::string& header, const std::string& raw) {
  TCell cell;
  std::string reason;
  const TItemColumn& column = ColumnNamed(header);
  if (!ReadCell({rtl::TextEncoding::Windows1252, ','}, column, raw, cell, reason))
    return "!" + reason;
  return CellText(column, cell);
}

TEST(ImportCells, EachTextColumnTakesItsWidthAndRefusesOneMore) {
  int texts = 0;
  for (const TItemColumn& c : ItemColumns()) {
    const bool memo = c.Kind == TItemColumnKind::Text && c.Field->Size == 0;
    if ((c.Kind != TItemColumnKind::Text && c.Kind != TItemColumnKind::Entry) || memo) continue;
    SCOPED_TRACE(c.Header);
    ++texts;
    const size_t width = c.Kind == TItemColumnKind::Entry ? 24 : static_cast<size_t>(c.Field->Size);
    EXPECT_EQ(Read(c.Header, std::string(width, 'w')), std::string(width, 'w'));
    EXPECT_EQ(Read(c.Header, std::string(width + 1, 'w')),
              "!is longer than " + std::to_string(width) + " characters");
  }
  EXPECT_GT(texts, 20);
  // A memo has no width.
  EXPECT_EQ(Read("Notes", std::string(5000, 'n')).size(), 5000u);
}

TEST(ImportCells, EachKindReadsItsValuesAtTheirEdges) {
  const bool dayFirst = DayFirstOption;
  const bool dashes = DashDatesOption;
  DayFirstOption = false;
  DashDatesOption = false;
  const struct {
    const char* column;
    const char* raw;
    const char* read;  // as stored and shown; "!" and the reason when refused
  } cases[] = {
      {"Item", "", ""},
      {"Item", "  Lamp  ", "  Lamp  "},
      {"Hold", "x", "Yes"},
      {"Hold", "yes", "Yes"},
      {"Hold", "TRUE", "Yes"},
      {"Hold", "1", "Yes"},
      {"Hold", "Y", "Yes"},
      {"Hold", "", "No"},
      {"Hold", "no", "No"},
      {"Hold", "False", "No"},
      {"Hold", "0", "No"},
      {"Hold", "maybe", "!is neither Yes nor No"},
      {"Amount Paid", "", "0"},
      {"Amount Paid", "  ", "0"},
      {"Amount Paid", "0", "0"},
      {"Amount Paid", "-0.01", "-0.01"},
      {"Amount Paid", "(5)", "-5"},
      {"Amount Paid", "$1,200.50", "1200.5"},
      {"Amount Paid", "12 dollars", "!is not an amount"},
      {"Quantity", "", "0"},
      {"Quantity", " 0 ", "0"},
      {"Quantity", "-3", "-3"},
      {"Quantity", "2147483647", "2147483647"},
      {"Quantity", "2147483648", "!is not a whole number"},
      {"Quantity", "1.5", "!is not a whole number"},
      {"Percent Change", "", "0"},
      {"Percent Change", "2.5", "2.5"},
      {"Percent Change", "a lot", "!is not a number"},
      {"Purchase Date", "", ""},
      {"Purchase Date", "2024-02-29", "02/29/2024"},
      {"Purchase Date", "2023-02-29",
       "!is not a date (2024-03-01, or as the program's date option writes it)"},
      {"Purchase Date", "2024-04-30", "04/30/2024"},
      {"Purchase Date", "2024-04-31",
       "!is not a date (2024-03-01, or as the program's date option writes it)"},
      {"Purchase Date", "2024-4-301",
       "!is not a date (2024-03-01, or as the program's date option writes it)"},
      {"Purchase Date", "+024-04-30",
       "!is not a date (2024-03-01, or as the program's date option writes it)"},
      {"Purchase Date", "04/31/2024",
       "!is not a date (2024-03-01, or as the program's date option writes it)"},
      {"Purchase Date", "12/31/2024", "12/31/2024"},
      {"Status", "", "OWN"},
      {"Status", "lost", "LOST"},
      {"Status", "DELETE", "DELETE"},
      {"Status", "C", "CLAIM"},
      {"Status", "lost it", "!is not a status (OWN, CLAIM, GIFT, ...)"},
      {"Category", "'=Misc", "=Misc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Read(c.column, c.raw), c.read) << c.column << " \"" << c.raw << "\"";
  DayFirstOption = dayFirst;
  DashDatesOption = dashes;
}

}  // namespace
}  // namespace app
