// Covers: app/lists/FindType
// The list-entry search (on the find dialogs' shared design of
// app/datamodel/forms/FindDialog): the dialog over the roll-ups' inventory with its
// questions at the end of the range, the wrap from the current position
// that asks nothing, Find Next searching the last Find's text, the history
// of 30 texts without duplicates, the rooms of one place only and no
// per-book copy, and its place and layout kept in the bookset's row.
#include "app/lists/FindType.h"

#include <gtest/gtest.h>
#include <cmath>

#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Testing.h"
#include "tests/app/datamodel/RollUpFixture.h"
#include "tests/common/Screenshots.h"

namespace app::test {
namespace {

using ui::testing::ModalScript;

constexpr const char* kAtEnd =
    "Tallyo has searched to the end of the file. Do you want to continue the search from the "
    "beginning of the file?";
constexpr const char* kNone = "No occurrences were found.";

class FindTypeTest : public RollUpTest {
 protected:
  void SetUp() override {
    RollUpTest::SetUp();
    ListFind.Reset();
    ListFind.FindHistory = new rtl::TStringList();
  }
  void TearDown() override {
    ui::testing::Reset();
    RollUpTest::TearDown();
  }

  // Shows the dialog, which the script's form drives (its later
  // expectations are met while it runs); found_ takes the names it found.
  void Show(ModalScript& script) {
    std::unique_ptr<TfrmFindType> dialog(ui::Create<TfrmFindType>(nullptr, request_));
    dialog->ShowFoundEntry = [this](const std::string& name) { found_.push_back(name); };
    dialog->ShowModal();
    script.Verify();
  }
  // A Find of the text.
  static void Find(TfrmFindType& f, const std::string& text) {
    f.cbxFind->SetText(text);
    f.cmdFindClick();
  }

  std::vector<std::string> found_;
  TListFindRequest request_{TListType::Category, 0};
};

TEST_F(FindTypeTest, AnEntryNotFoundAsksAtTheEndAndSaysSo) {
  ListFind.FindCaseSensitive = true;
  ModalScript script;
  script.Form<TfrmFindType>([](TfrmFindType& f) {
    EXPECT_EQ(f.Caption(), "Find Category");
    EXPECT_EQ(f.HelpContext(), 816);
    Find(f, "lamps");
    return ui::mrCancel;
  });
  script.Message(kAtEnd, ui::mrNo).Message(kNone, ui::mrOk);
  Show(script);
  EXPECT_TRUE(found_.empty());
}

TEST_F(FindTypeTest, FromTheCurrentPositionTheLastEntryGoesOnAtTheFirstWithoutAsking) {
  ModalScript script;
  script.Form<TfrmFindType>([](TfrmFindType& f) {
    Find(f, "tools");  // the last entry: *UNASSIGNED, LAMPS, TOOLS
    f.rbtnCurrent->SetChecked(true);
    f.rbtnCurrent->OnClick(f.rbtnCurrent);
    Find(f, "unassigned");
    return ui::mrCancel;
  });
  Show(script);
  EXPECT_EQ(found_, (std::vector<std::string>{"TOOLS", "*UNASSIGNED"}));
}

TEST_F(FindTypeTest, FindNextSearchesTheLastFindsTextAndEachEntryOnce) {
  ModalScript script;
  script.Form<TfrmFindType>([](TfrmFindType& f) {
    f.cbxSearch->SetItemIndex(1);  // names only
    f.cbxSearch->OnChange(f.cbxSearch);
    Find(f, "ool");  // TOOLS only: the kitchen's copy of Tools is never found
    f.cbxFind->SetText("lamps");
    f.cbxFindChange();
    EXPECT_FALSE(f.cmdFindNext->Enabled());
    f.cmdFindNextClick();
    return ui::mrCancel;
  });
  script.Message(kAtEnd, ui::mrYes);
  Show(script);
  EXPECT_EQ(found_, (std::vector<std::string>{"TOOLS", "TOOLS"}));
}

TEST_F(FindTypeTest, TheHistoryKeepsThirtyTextsNewestFirstWithoutDuplicates) {
  for (int i = 1; i <= 30; ++i) ListFind.FindHistory->Add("t" + std::to_string(i));
  ModalScript script;
  script.Form<TfrmFindType>([](TfrmFindType& f) {
    EXPECT_EQ(f.cbxFind->Items()->Count(), 30);
    Find(f, "t5");
    Find(f, "tools");
    return ui::mrCancel;
  });
  script.Message(kAtEnd, ui::mrNo).Message(kNone, ui::mrOk);
  Show(script);
  const rtl::TStringList& history = *ListFind.FindHistory;
  ASSERT_EQ(history.Count(), 30);
  EXPECT_EQ(history[0], "tools");
  EXPECT_EQ(history[1], "t5");
  EXPECT_EQ(history[2], "t1");
  int fives = 0;
  for (int i = 0; i < history.Count(); ++i) fives += history[i] == "t5";
  EXPECT_EQ(fives, 1);
  EXPECT_EQ(history[29], "t29") << "the oldest went";
  EXPECT_EQ(ListFind.FindText, "tools");
}

TEST_F(FindTypeTest, ARoomSearchSeesOnlyTheRoomsOfItsPlace) {
  request_ = {TListType::Room, 1};  // the house: Cellar; the shed's Loft is not searched
  ModalScript script;
  script.Form<TfrmFindType>([](TfrmFindType& f) {
    EXPECT_EQ(f.Caption(), "Find Room");
    Find(f, "loft");
    Find(f, "cellar");
    return ui::mrCancel;
  });
  script.Message(kAtEnd, ui::mrNo).Message(kNone, ui::mrOk);
  Show(script);
  EXPECT_EQ(found_, (std::vector<std::string>{"CELLAR"}));
}

TEST_F(FindTypeTest, ThePlaceAndLayoutAreKeptAndCloseOnFindCloses) {
  // Never placed: centred. Closed short at the screen's right edge.
  {
    ModalScript script;
    script.Form<TfrmFindType>([](TfrmFindType& f) {
      EXPECT_EQ(f.Left(), std::lround(ui::Screen->Width() / 2.0 - f.Width() / 2.0));
      EXPECT_EQ(f.Top(), std::lround(ui::Screen->Height() / 2.0 - f.Height() / 2.0));
      EXPECT_TRUE(f.gbxOptions->Visible() == f.FullLayout);
      f.bbtnMinimumClick();
      tallyo::test::Screenshot(&f, "find-type-short");
      f.SetLeft(ui::Screen->Width() - f.Width());
      f.SetTop(10);
      f.ckbClose->SetChecked(true);
      return ui::mrCancel;
    });
    Show(script);
  }
  EXPECT_EQ(IntAt(dm().System, {0}, "SC3420"), ui::Screen->Width() - 278);
  EXPECT_EQ(IntAt(dm().System, {0}, "SC3430"), 10);
  ModalScript script;
  script.Form<TfrmFindType>([](TfrmFindType& f) {
    EXPECT_FALSE(f.FullLayout);
    EXPECT_FALSE(f.gbxOptions->Visible());
    EXPECT_EQ(f.Left(), ui::Screen->Width() - 278);
    f.bbtnMaximumClick();
    EXPECT_EQ(f.Left() + f.Width(), ui::Screen->Width()) << "back on the screen";
    tallyo::test::Screenshot(&f, "find-type-full");
    Find(f, "lamps");
    EXPECT_EQ(f.ModalResult(), ui::mrOk) << "close on find";
    return f.ModalResult();
  });
  Show(script);
  EXPECT_EQ(found_, (std::vector<std::string>{"LAMPS"}));
  ExpectVerified("the dialog wrote its place");
}

}  // namespace
}  // namespace app::test
