/*
 * Tests the CSV export at two levels: the functions that turn scaled amounts and dates into text,
 * and a whole file that is written, committed and compared byte by byte.
 */
#include "app/datamodel/CsvExport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/rtl/DateTime.h"
#include "tests/platform/os/TempFolder.h"

namespace {

TEST(CsvExport, AmountsAndDatesAsASpreadsheetReadsThem) {
  struct Amount {
    int64_t scaled;
    const char* text;
  } amounts[] = {{0, "0"},
                 {125000, "12.5"},
                 {-30000, "-3"},
                 {1, "0.0001"},
                 {-1, "-0.0001"},
                 {123456789, "12345.6789"},
                 {INT64_MIN, "-922337203685477.5808"}};
  // Amounts count ten-thousandths, so 125000 is 12.5. INT64_MIN is included because its positive
  // counterpart does not fit in 64 bits.
  for (const Amount& a : amounts) EXPECT_EQ(app::PlainAmountText(a.scaled), a.text) << a.text;
  EXPECT_EQ(app::IsoDateText(0), "");
  EXPECT_EQ(app::IsoDateText(rtl::EncodeDate(2024, 3, 1)), "2024-03-01");
  EXPECT_EQ(app::IsoDateText(rtl::EncodeDate(1899, 12, 29)), "1899-12-29");  // before day 0
  EXPECT_EQ(app::IsoDateText(rtl::EncodeDateTime(2024, 12, 31, 23, 59, 0, 0)), "2024-12-31");
}

TEST(CsvExport, TextsReachTheFileAsUtf8InOnePiece) {
  os::test::TempFolder folder{"tallyo-csvexport"};
  const std::string target = folder.File("out.csv");
  app::TCsvExportFile file;
  ASSERT_TRUE(file.Open(target));
  file.Text("Caf\xE9 \x80");
  file.Plain("1.5");
  ASSERT_TRUE(file.EndRow());
  file.Text("=1+1");
  ASSERT_TRUE(file.EndRow());
  // Nothing under the target's name before the commit.
  EXPECT_FALSE(std::filesystem::exists(target));
  ASSERT_TRUE(file.Commit()) << file.Error();
  std::ifstream in(target, std::ios::binary);
  // The single bytes E9 and 80 come out as two and three bytes of UTF-8. The text starting with
  // "=" gains an apostrophe, which keeps a spreadsheet from running it as a formula, and rows end
  // in CR LF.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "Caf\xC3\xA9 \xE2\x82\xAC,1.5\r\n'=1+1\r\n");

  app::TCsvExportFile nowhere;
  // The folder "missing" is not there, so opening already fails.
  EXPECT_FALSE(nowhere.Open(folder.File("missing/out.csv")));
  EXPECT_NE(nowhere.Error().find("could not be written"), std::string::npos) << nowhere.Error();
}

}  // namespace
