// Covers: app/datamodel/forms/DamagedFile, app/datamodel/DataMod
//
// A cleanly closed inventory with one damaged page: met at the start, the
// program asks whether to repair the file, and a no ends the start with
// what was found; met while the program runs, by a handler of the program
// or by the barrier, one box says what was found and that the next start
// offers the repair (once, whatever follows from the same damage), the
// program ends, and the file is left as it was, marked for that repair (the
// engine's tests show the next open asking for it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/forms/DamagedFile.h"
#include "app/main/ListPort.h"
#include "app/main/MainForm.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "engine/foundation/ZDBException.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Testing.h"
#include "tests/app/AppErrorReports.h"
#include "tests/app/main/ProgramFixture.h"
#include "tests/common/DamagedPages.h"
#include "tests/common/EngineErrorReports.h"

namespace apptest {
namespace {

using ui::testing::ModalScript;

using tallyo::test::kFilePagesAt;
using tallyo::test::kFilePageSize;
using tallyo::test::kFileStateAt;

class DamagedFileTest : public ProgramTest {
 protected:
  DamagedFileTest() { zdb::InstallPromptForms(); }
  ~DamagedFileTest() override { zdb::RemovePromptForms(); }

  std::string DatabaseFile() const { return data_ + "/dbolibrary1/zddata001.dbo"; }

  // The last record page of the file holding `text`, one bit of its data
  // flipped; answers the page number.
  int32_t DamageRecordPageWith(const std::string& text) {
    const int32_t found = tallyo::test::FlipBitInRecordPageWith(DatabaseFile(), text);
    damaged_ = zdb::test::ReadWholeFile(DatabaseFile());
    return found;
  }

  // The engine's text of the damage of that page, as the data module's
  // database names the file.
  static std::string DamageText(int32_t pageNo) {
    return tallyo::test::DamagedPageText("dbolibrary1/zddata001.dbo", pageNo);
  }

  // The file as the damage left it, but for the repair mark.
  void ExpectFileKeptAndMarked() {
    std::vector<uint8_t> bytes = zdb::test::ReadWholeFile(DatabaseFile());
    ASSERT_EQ(bytes.size(), damaged_.size());
    EXPECT_EQ(bytes[kFileStateAt], zdb::kStateDamaged) << "marked for repair";
    bytes[kFileStateAt] = damaged_[kFileStateAt];
    // The pages the closing tables store their counters on may change;
    // the damaged page may not.
    EXPECT_EQ(0, std::memcmp(bytes.data() + kFilePagesAt + damagedPage_ * kFilePageSize,
                             damaged_.data() + kFilePagesAt + damagedPage_ * kFilePageSize,
                             kFilePageSize));
  }

  static void ReadEveryBook() {
    zdb::TZDBTable& books = *app::DataMod->Books;
    for (books.First(); !books.Eof(); books.Next()) books.Fields()[0]->AsString();
  }
  void EndsWithItsBox(const std::function<void()>& reach);

  std::vector<uint8_t> damaged_;
  int32_t damagedPage_ = -1;
};

TEST_F(DamagedFileTest, ADamagedPageAtTheStartAsksForTheRepairAndANoEndsTheStart) {
  // The start reads the books' one record page.
  Build({}, {BookRow(0, 25, "Garage")});
  damagedPage_ = DamageRecordPageWith("GARAGE");
  ASSERT_GE(damagedPage_, 0);
  TExpectedAppReports appReports;
  zdb::testing::TExpectedErrorReports engineReports;
  {
    ModalScript script;
    script.Message(DamageText(damagedPage_) + "\n\nDo you want to repair it?", ui::mrNo);
    script.Message(DamageText(damagedPage_), ui::mrOk);
    EXPECT_FALSE(Start());
  }
  End();
  ExpectFileKeptAndMarked();
  appReports.TakeTold();
  engineReports.Take();
}

// The program started on a file whose last book page is damaged, and
// `reach` run: it reads every book. One box tells the damage and the
// program ends; a later error of the same damage shows no box again.
void DamagedFileTest::EndsWithItsBox(const std::function<void()>& reach) {
  // Enough books for several record pages: the start reads the first only.
  std::vector<schema::Row> books;
  for (int32_t n = 0; n < 300; ++n)
    books.push_back(BookRow(0, 25 + n, "Book " + std::to_string(n)));
  Build({}, books);
  damagedPage_ = DamageRecordPageWith("Book 299");
  ASSERT_GE(damagedPage_, 0);

  // The box browser reads every book: it reaches the damaged page.
  struct TReadingLists : TStubLists {
    using TStubLists::TStubLists;
    ui::TForm* NewListing(ui::TComponent* owner, app::TListType letter) override {
      ReadEveryBook();
      return TStubLists::NewListing(owner, letter);
    }
  } reading{*this};
  app::TPortGuard<app::TListPort> installed(reading);
  ASSERT_TRUE(StartAndShow());
  const std::string told =
      "The inventory file is damaged, and Tallyo ends now so that nothing more is lost.\n\n" +
      DamageText(damagedPage_) +
      "\n\nThe file is kept as it is. The next start of Tallyo offers to repair it.";
  TExpectedAppReports appReports;
  zdb::testing::TExpectedErrorReports engineReports;
  {
    ModalScript script;
    script.Message(told, ui::mrOk);
    reach();
    ui::testing::Idle();
    // Told once: what follows from the same damage ends without a box.
    EXPECT_THROW(app::EndIfFileDamaged(), ui::ETerminate);
    script.Verify();
  }
  EXPECT_TRUE(ui::Application->Aborted());
  EXPECT_TRUE(ui::Application->Terminated());
  End();
  ExpectFileKeptAndMarked();
  // The box is in the program's report of what it told.
  const std::vector<std::string> reports = appReports.TakeTold();
  EXPECT_NE(std::find(reports.begin(), reports.end(), told), reports.end());
  engineReports.Take();
}

TEST_F(DamagedFileTest, ADamagedPageWhileRunningEndsTheProgramWithItsBox) {
  EndsWithItsBox([this] { ui::testing::Click(Main()->sbtnBox); });
}

// Met where no handler of the program catches it (a timer's work): the
// barrier tells it and ends the program the same way.
TEST_F(DamagedFileTest, ADamagedPageMetOutsideAnyHandlerEndsTheProgramWithItsBox) {
  EndsWithItsBox([this] {
    ui::TTimer timer(Main());
    timer.OnTimer = [](ui::TObject*) { ReadEveryBook(); };
    ui::testing::FireTimer(&timer);
  });
}

// Caught by a handler that tells its own error: the damage's box comes
// instead of that one, and the program ends the same way.
TEST_F(DamagedFileTest, ADamagedPageAHandlerTellsEndsTheProgramWithItsBox) {
  EndsWithItsBox([this] {
    ui::TTimer timer(Main());
    timer.OnTimer = [](ui::TObject*) {
      try {
        ReadEveryBook();
      } catch (const std::exception& e) {
        app::ShowMsgBox(e.what(), "The books could not be read.", app::msgkind::Warning,
                        app::msgbuttons::Ok);
      }
    };
    ui::testing::FireTimer(&timer);
  });
}

}  // namespace
}  // namespace apptest
