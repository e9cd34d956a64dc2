// Covers: verifier/VerifyRunner, verifier/forms/Verify
//
// TallyoVerify on an inventory with one damaged page of its items: Run All
// goes on past each test that meets the damage, which shows what was found
// and fails, while the tests that read no item pass; the run fails, the
// engine's error is handed on at its end, and the file is left as it
// was but marked, so that the next start of Tallyo offers the repair.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "engine/foundation/ZDBException.h"
#include "engine/storage/page/ZDBDatabaseHeader.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/Testing.h"
#include "tests/app/AppErrorReports.h"
#include "tests/app/main/ProgramFixture.h"
#include "tests/common/DamagedPages.h"
#include "tests/common/EngineErrorReports.h"
#include "tests/verifier/VerifierFixture.h"
#include "verifier/forms/Verify.h"

namespace verifier::test {
namespace {

using ui::testing::ModalScript;

// The memo's lines by the header of the test that wrote them.
std::map<std::string, std::vector<std::string>> SectionsOf(const TfrmVerify& form) {
  std::map<std::string, std::vector<std::string>> sections;
  std::string header;
  const auto* lines = form.Memo1->Lines();
  for (int i = 0; i < lines->Count(); ++i) {
    const std::string line = lines->Strings(i);
    if (line.starts_with("----")) {
      header = line;
      sections[header];
    } else if (!header.empty() && !line.starts_with("****") && !line.starts_with("RUNNING")) {
      sections[header].push_back(line);
    }
  }
  return sections;
}

class DamagedFileRunAllTest : public apptest::ProgramTest {
 protected:
  DamagedFileRunAllTest() { zdb::InstallPromptForms(); }
  ~DamagedFileRunAllTest() override { zdb::RemovePromptForms(); }
};

TEST_F(DamagedFileRunAllTest, RunAllTellsTheDamageAndTheNextStartOffersTheRepair) {
  WriteRows(data_, ConsistentRows());
  WriteStateFile("");
  const std::string file = schema::DatabaseFileIn(data_);
  const int32_t pageNo = tallyo::test::FlipBitInRecordPageWith(file, "SAW");
  ASSERT_GE(pageNo, 0);
  const std::vector<uint8_t> damaged = zdb::test::ReadWholeFile(file);
  const std::string damage = tallyo::test::DamagedPageText(file, pageNo);

  {
    rtl::TManualClock clock{FixtureToday()};
    rtl::TScopedClock useClock{clock};
    zdb::testing::TExpectedErrorReports engineReports;
    TfrmVerify* form = ui::Create<TfrmVerify>(nullptr);
    VerifyDM = new TVerifyDM(nullptr, file);
    // Without a display the click hands the run's first error on; on one
    // the toolkit's handler tells it in a box (the display case).
    try {
      form->cmdRunAll->Click();
      ADD_FAILURE() << "Run All raised nothing";
    } catch (const zdb::EZDBDamagedPage& e) {
      EXPECT_EQ(std::string(e.what()), damage);
    }
    const auto lines = form->Memo1->Lines();
    ASSERT_GT(lines->Count(), 0);
    EXPECT_EQ(lines->Strings(lines->Count() - 1), "RUNNING ALL TESTS: FAILED");
    EXPECT_FALSE(form->AllTestsPassed());
    const auto sections = SectionsOf(*form);
    // Every test ran; those that read the items fail with the damage,
    // those that read none pass as on the sound file.
    EXPECT_EQ(sections.size(), 15u);
    for (const char* header : {"---- VERIFY BOOKSET TOTALS WITH ALL ITEMS ----",
                               "---- VERIFY BOOK TOTALS WITH ALL ITEMS ----",
                               "---- VERIFY ITEMS WITH ALL CROSS REFERENCES ----",
                               "---- VERIFY ITEM STATUS DATES AND QUANTITIES ----"}) {
      SCOPED_TRACE(header);
      ASSERT_TRUE(sections.contains(header));
      ASSERT_FALSE(sections.at(header).empty());
      EXPECT_EQ(sections.at(header).back(), damage);
    }
    const std::map<std::string, std::vector<std::string>> sound = {
        {"---- VERIFY BOOKSET WITH LIST TYPE COUNTS ----",
         {"Verify Bookset with List Types: PASSED."}},
        {"---- VERIFY ROOM PLACES ----", {"Verify Room Places: PASSED."}},
        {"---- VERIFY CLAIM POLICIES ----", {"Verify Claim Policies: PASSED."}},
    };
    for (const auto& [header, expected] : sound) EXPECT_EQ(sections.at(header), expected);
    EXPECT_FALSE(VerifyDM->CorvaleDB->Connected());
    delete form;
    delete VerifyDM;
    VerifyDM = nullptr;
    engineReports.Take();
  }

  // The file as it was, but marked for the repair.
  std::vector<uint8_t> bytes = zdb::test::ReadWholeFile(file);
  ASSERT_EQ(bytes.size(), damaged.size());
  EXPECT_EQ(bytes[tallyo::test::kFileStateAt], zdb::kStateDamaged) << "marked for repair";
  bytes[tallyo::test::kFileStateAt] = damaged[tallyo::test::kFileStateAt];
  EXPECT_TRUE(bytes == damaged);

  // Tallyo starts in a process of its own, which knows nothing of what the
  // verifier met: the mark asks for the repair.
  zdb::ForgetDamagedPages(file);
  apptest::TExpectedAppReports appReports;
  zdb::testing::TExpectedErrorReports engineReports;
  {
    ModalScript script;
    script.Message(std::string(zdb::texts::RepairQuestion), ui::mrNo);
    Start();
  }
  End();
  appReports.TakeTold();
  engineReports.Take();
}

}  // namespace
}  // namespace verifier::test
