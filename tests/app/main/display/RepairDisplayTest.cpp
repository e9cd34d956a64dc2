// Covers: app/main/Startup
// The repair at the start on a real display, by keys as its user answers:
// Return to the repair question, then the box that says what the repair
// kept comes up on the screen, with the keyboard, naming the file as it was
// (one line when nothing was lost; the tables that lost rows, where the
// file as it was and the log are, as a warning), and Return closes it; the
// program goes on to its main window, and the verifier's Run All passes on
// the file it leaves. A repair that cannot read the tables of the schema is
// refused in a box naming them and the file, which stays as it was, and the
// program ends. Each box is saved as a picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "platform/ui/Forms.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/DataFolder.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/Screenshots.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "verifier/VerifyOracle.h"

namespace {

using ui::display::TUser;

struct RepairCase {
  const char* name;
  // Damages the delivered file's bytes.
  void (*damage)(std::vector<uint8_t>& bytes);
  const char* caption;  // of the box that says what the repair kept
  const char* begins;   // its text's beginning
  const char* picture;
  // The repair is refused: the program ends after the box, the file as it
  // was, nothing beside it.
  bool refused = false;
};

void PrintTo(const RepairCase& c, std::ostream* os) {
  *os << c.name;
}

class RepairDisplayTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(RepairDisplayTest, TheBoxOfWhatTheRepairKeptIsOnTheScreen) {
  const RepairCase& c = GetParam();
  apptest::TDisplayProgram program;
  const std::string file = schema::DatabaseFileIn(program.DataFolder());
  std::vector<uint8_t> bytes = zdb::test::ReadWholeFile(file);
  c.damage(bytes);
  zdb::test::WriteWholeFile(file, bytes);
  const std::string kept = (std::filesystem::canonical(std::filesystem::path(file).parent_path()) /
                            schema::kDatabaseFileName)
                               .string() +
                           ".damaged-20250614-103000";
  const std::string folder = std::filesystem::path(file).parent_path().string();
  const auto beside = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> namesBefore = beside();
  zdb::InstallPromptForms();
  bool started = false;
  bool ended = false;
  ui::display::AsUser([&](TUser& user) {
    user.GuiLater([&] {
      started = program.Start();
      ended = true;
    });
    ASSERT_TRUE(ui::display::WaitForModal(user, "Confirm"));
    EXPECT_EQ(*user.GuiValue<std::string>(ui::display::ModalText),
              std::string(zdb::texts::RepairQuestion));
    user.Key("Return");
    ASSERT_TRUE(ui::display::WaitForModal(user, c.caption))
        << *user.GuiValue<std::string>(ui::display::ModalCaption);
    const std::string text = *user.GuiValue<std::string>(ui::display::ModalText);
    EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text;
    EXPECT_NE(text.find(c.refused ? kept.substr(0, kept.find(".damaged-")) : kept),
              std::string::npos)
        << text;
    const ui::TRect box = *user.GuiValue<ui::TRect>(ui::display::ModalRect);
    EXPECT_GT(box.Right - box.Left, 200);
    EXPECT_LE(box.Right, 1280);
    ui::testing::SaveImage(user.ScreenImage(box), tallyo::test::ScreenshotFile(c.picture));
    user.Key("Return");
    // A repair that lost rows runs the full recovery, which finds no item
    // book in the delivered file.
    if (std::string(c.caption) == "Warning") {
      ASSERT_TRUE(ui::display::WaitForModal(user, "Tallyo for Windows"));
      user.Key("Return");
    }
    ASSERT_TRUE(user.WaitUntil([&] { return ended; }, std::chrono::seconds(60)));
    if (!c.refused) {
      ASSERT_TRUE(program.BringUpMain(user));
    }
  });
  EXPECT_EQ(started, !c.refused);
  if (!c.refused) {
    EXPECT_TRUE(apptest::ExitOnDisplay());
  }
  program.End();
  zdb::RemovePromptForms();
  if (c.refused) {
    EXPECT_TRUE(zdb::test::ReadWholeFile(file) == bytes) << "the file changed";
    EXPECT_EQ(beside(), namesBefore);
    return;
  }
  EXPECT_TRUE(zdb::test::ReadWholeFile(kept) == bytes) << "the file as it was";
  const verifier::VerifyRunResult verified = verifier::RunAllTests(file, nullptr);
  EXPECT_TRUE(verified.Passed) << verified.Error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepairDisplayTest,
    ::testing::Values(
        RepairCase{"left in a change: nothing lost",
                   [](std::vector<uint8_t>& b) { b[42] = zdb::kStateCommitting; }, "Information",
                   "The database file was repaired and nothing was lost; the file as it was is "
                   "kept as ",
                   "repair_nothing_lost_display"},
        RepairCase{"a damaged list page: its rows kept from it",
                   [](std::vector<uint8_t>& b) {
                     // A letter of an entry's description, found damaged.
                     const std::string text = "Not assigned to a category";
                     auto at = std::search(b.begin(), b.end(), text.begin(), text.end());
                     ASSERT_NE(at, b.end());
                     *at ^= 0x01;
                     b[42] = zdb::kStateDamaged;
                   },
                   "Warning", "The database file was repaired, but not all of it could be read:",
                   "repair_rows_lost_display"},
        RepairCase{"cut at a tenth: refused",
                   [](std::vector<uint8_t>& b) { b.resize(b.size() / 10); }, "Tallyo",
                   "Cannot convert database to the new format.", "repair_refused_display", true}),
    [](const ::testing::TestParamInfo<RepairCase>& info) {
      return std::string(info.index == 0   ? "NothingLost"
                         : info.index == 1 ? "DamagedPage"
                                           : "Refused");
    });

}  // namespace
