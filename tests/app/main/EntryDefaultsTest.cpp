// The entry defaults dialog: its lists from the name caches, the defaults
// and rooms it shows, the click rules of the use boxes as a table, what OK
// stores (the box default for this run only) and its Enter chain.
#include "app/main/EntryDefaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "schema/SystemFields.h"
#include "tests/app/main/MainTestSupport.h"

namespace app {
namespace {

using ui::testing::Click;
using ui::testing::Keys;
using ui::testing::ModalScript;
using Names = std::vector<std::string>;

Names ItemsOf(ui::TComboBox* combo) {
  return combo->Items()->Items();
}

// Each test sets Settings, runs the dialog through ShowDialog and then looks at what Settings or
// the stored fields hold. The names come from the data that Open() makes ready, so their numbers
// matter throughout: a default is an entry's number, not its place in the list. The places, for
// instance, are listed as Barn, House, Shed but are numbered 3, 1, 2.
class EntryDefaultsTest : public apptest::BooksetTest {
 protected:
  void SetUp() override { Open(); }

  // Runs one modal session: act is called with the form while ShowModal is running. The step
  // returns mrNone, so act has to close the dialog itself by clicking OK or Cancel. The script is
  // passed on as well, so that act can queue the message boxes its own clicks will open.
  void ShowDialog(const std::function<void(TfrmGlobalDefaults&, ModalScript&)>& act) {
    std::unique_ptr<TfrmGlobalDefaults> dialog(ui::Create<TfrmGlobalDefaults>(nullptr));
    ModalScript script;
    script.Form<TfrmGlobalDefaults>([&](TfrmGlobalDefaults& d) {
      act(d, script);
      return ui::mrNone;
    });
    dialog->ShowModal();
    script.Verify();
  }
};

TEST_F(EntryDefaultsTest, ShowsTheCachedNamesTheDefaultsAndTheRoomsOfTheDefaultPlace) {
  Settings.EntryDefaults.Beneficiary = 2;            // Bob
  Settings.EntryDefaults.ContingentBeneficiary = 7;  // no longer there: the first name
  Settings.EntryDefaults.Box = 2;
  Settings.EntryDefaults.Policy = 1;
  // Number 3 is Cy, who stands second in the owner list, so a lookup by list position would fail
  // here.
  Settings.EntryDefaults.Owner = 3;
  Settings.EntryDefaults.Place = 1;
  // Number 2 counts among the rooms of place 1, House, so the place must be applied before the
  // room can be found.
  Settings.EntryDefaults.Room = 2;
  Settings.EntryDefaults.UsePolicy = true;
  Settings.EntryDefaults.UseRoom = true;
  ShowDialog([](TfrmGlobalDefaults& d, ModalScript&) {
    EXPECT_EQ(ItemsOf(d.cbxBeneficiary), (Names{"Ann", "Bob"}));
    EXPECT_EQ(ItemsOf(d.cbxBeneficiary2), (Names{"Ann", "Bob"}));
    EXPECT_EQ(ItemsOf(d.cbxBox), (Names{"Blue Box", "Crate"}));
    EXPECT_EQ(ItemsOf(d.cbxPolicy), (Names{"Home Policy"}));
    EXPECT_EQ(ItemsOf(d.cbxOwner), (Names{"Ann", "Cy"}));
    EXPECT_EQ(ItemsOf(d.cbxPlace), (Names{"Barn", "House", "Shed"}));
    EXPECT_EQ(ItemsOf(d.cbxRoom), (Names{"Kitchen", "Attic"}));  // by number
    EXPECT_EQ(ItemsOf(d.cbxWarranty), (Names{"Oven Warranty"}));
    EXPECT_EQ(d.cbxBeneficiary->Text(), "Bob");
    EXPECT_EQ(d.cbxBeneficiary2->Text(), "Ann");
    EXPECT_EQ(d.cbxBox->Text(), "Crate");
    EXPECT_EQ(d.cbxOwner->Text(), "Cy");
    EXPECT_EQ(d.cbxPlace->Text(), "House");
    EXPECT_EQ(d.cbxRoom->Text(), "Attic");
    EXPECT_TRUE(d.ckbPolicy->Checked());
    EXPECT_TRUE(d.ckbRoom->Checked());
    EXPECT_FALSE(d.ckbBox->Checked());

    // Another place: its rooms, the first selected; a place without rooms.
    ui::testing::Choose(d.cbxPlace, 2);
    EXPECT_EQ(ItemsOf(d.cbxRoom), (Names{"Bench"}));
    EXPECT_EQ(d.cbxRoom->Text(), "Bench");
    // Barn has no rooms. The room list must be emptied and its selection dropped to -1, not left
    // on Bench from the place before.
    ui::testing::Choose(d.cbxPlace, 0);
    EXPECT_TRUE(ItemsOf(d.cbxRoom).empty());
    EXPECT_EQ(d.cbxRoom->ItemIndex(), -1);
    Click(d.cmdCancel);
  });
}

TEST_F(EntryDefaultsTest, OkStoresTheNumbersAndFlagsAndTheBoxOnlyForThisRun) {
  ShowDialog([](TfrmGlobalDefaults& d, ModalScript&) {
    // Bob has to be chosen before the two use boxes are clicked: with Ann in both lists the second
    // click would be refused.
    ui::testing::Choose(d.cbxBeneficiary, 1);
    Click(d.ckbBeneficiary);
    Click(d.ckbBeneficiary2);  // Ann, another one
    ui::testing::Choose(d.cbxBox, 1);
    Click(d.ckbBox);
    Click(d.ckbWarranty);
    ui::testing::Choose(d.cbxPlace, 2);  // Shed, whose room is Bench
    Click(d.cmdOk);
  });
  // One post carries all the changed fields together.
  EXPECT_EQ(posts_, 1);
  const struct {
    schema::FieldSpec field;
    // In UseDefaults the four T's are the four boxes clicked above. The numbers are stored whether
    // or not their box is checked: the owner is written as 1 although its use box was left alone.
    const char* value;
  } stored[] = {
      {schema::system::UseDefaults, "TTTFFFFT"},  {schema::system::DefaultBeneficiary, "2"},
      {schema::system::DefaultBeneficiary2, "1"}, {schema::system::DefaultPolicy, "1"},
      {schema::system::DefaultOwner, "1"},        {schema::system::DefaultPlace, "2"},
      {schema::system::DefaultRoom, "1"},         {schema::system::DefaultWarranty, "1"}};
  for (const auto& s : stored) EXPECT_EQ(Stored(s.field.Name), s.value) << s.field.Name;
  EXPECT_EQ(Settings.EntryDefaults.Box, 2);
  EXPECT_TRUE(Settings.EntryDefaults.UseBox);
  EXPECT_EQ(Settings.EntryDefaults.Room, 1);

  // The next start: the flag comes back, the box does not.
  LoadBooksetSettings();
  EXPECT_TRUE(Settings.EntryDefaults.UseBox);
  // Box 0 matches no entry, which is why the dialog below falls back to the first box while its
  // use box stays checked.
  EXPECT_EQ(Settings.EntryDefaults.Box, 0);
  EXPECT_EQ(Settings.EntryDefaults.Beneficiary, 2);
  ShowDialog([](TfrmGlobalDefaults& d, ModalScript&) {
    EXPECT_EQ(d.cbxBox->Text(), "Blue Box");  // the first box
    EXPECT_TRUE(d.ckbBox->Checked());
    Click(d.cmdCancel);
  });
}

TEST_F(EntryDefaultsTest, OkWithTheDefaultsAsShownWritesNothing) {
  // Every number must be the one the dialog would show by itself, or OK would find a difference
  // and post. Barn is number 3 and has no rooms, hence room 0.
  Settings.EntryDefaults = {1, 1, 1, 1,
                            1, 3, 0, 1};  // Ann, Ann, Blue Box, policy, Ann, Barn, no room
  ShowDialog([](TfrmGlobalDefaults& d, ModalScript&) { Click(d.cmdOk); });
  EXPECT_EQ(posts_, 0);
  // A default whose entry has gone shows the first name, and OK stores it.
  Settings.EntryDefaults.Owner = 9;
  ShowDialog([](TfrmGlobalDefaults& d, ModalScript&) { Click(d.cmdOk); });
  // Owner 9 matches no name, so Ann is shown, and OK replaces 9 with her number, 1.
  EXPECT_EQ(posts_, 1);
  EXPECT_EQ(Stored("SC2390"), "1");
}

TEST_F(EntryDefaultsTest, TheUseBoxesRefuseWhatCannotBeADefault) {
  struct Case {
    const char* what;
    // Brings the dialog into the state that the click on the box under test has to judge.
    std::function<void(TfrmGlobalDefaults&)> before;
    std::function<ui::TCheckBox*(TfrmGlobalDefaults&)> clicked;
    const char* message;  // null: accepted
    // Whether the click beeps once with BeepOnMessages on. The missing first beneficiary is the
    // one refusal in the table that stays silent.
    bool beeps;
  };
  // Both helpers take a pointer to a member, so that a table row can name a control before any
  // dialog exists; it is applied to the form of that row's run.
  auto empty = [](ui::TComboBox* TfrmGlobalDefaults::*combo) {
    return [combo](TfrmGlobalDefaults& d) { (d.*combo)->Items()->Clear(); };
  };
  auto box = [](ui::TCheckBox* TfrmGlobalDefaults::*check) {
    return [check](TfrmGlobalDefaults& d) { return d.*check; };
  };
  using D = TfrmGlobalDefaults;
  const Case cases[] = {
      {"no beneficiary", empty(&D::cbxBeneficiary), box(&D::ckbBeneficiary),
       "No beneficiary selected.", false},
      {"no second beneficiary", empty(&D::cbxBeneficiary2), box(&D::ckbBeneficiary2),
       "No beneficiary selected.", true},
      {"the same beneficiaries", [](D& d) { Click(d.ckbBeneficiary2); }, box(&D::ckbBeneficiary),
       "Default beneficiaries cannot be the same.", true},
      {"the same beneficiaries, the other way", [](D& d) { Click(d.ckbBeneficiary); },
       box(&D::ckbBeneficiary2), "Default beneficiaries cannot be the same.", true},
      {"other beneficiaries",
       [](D& d) {
         Click(d.ckbBeneficiary);
         // The second list moves to Bob while the first stays on Ann, so the two differ and the
         // click is accepted.
         ui::testing::Choose(d.cbxBeneficiary2, 1);
       },
       box(&D::ckbBeneficiary2), nullptr, false},
      {"no box", empty(&D::cbxBox), box(&D::ckbBox), "No box selected.", true},
      {"a box with a place", [](D& d) { Click(d.ckbPlace); }, box(&D::ckbBox),
       "Default box is not allowed when place or room is selected.", true},
      {"a box with a room",
       [](D& d) {
         ui::testing::Choose(d.cbxPlace, 1);  // House, which has rooms
         Click(d.ckbRoom);
       },
       box(&D::ckbBox), "Default box is not allowed when place or room is selected.", true},
      {"a place with a box", [](D& d) { Click(d.ckbBox); }, box(&D::ckbPlace),
       "Default place is not allowed when box is selected.", true},
      {"a room with a box",
       [](D& d) {
         // House gives the room list entries, which leaves the checked box as the reason for the
         // refusal.
         ui::testing::Choose(d.cbxPlace, 1);
         Click(d.ckbBox);
       },
       box(&D::ckbRoom), "Default room is not allowed when box is selected.", true},
      {"no place", empty(&D::cbxPlace), box(&D::ckbPlace), "No place selected.", true},
      {"no room", [](D& d) { ui::testing::Choose(d.cbxPlace, 0); }, box(&D::ckbRoom),
       "No room selected.", true},
      {"no policy", empty(&D::cbxPolicy), box(&D::ckbPolicy), "No insurance policy specified.",
       true},
      {"no owner", empty(&D::cbxOwner), box(&D::ckbOwner), "No owner selected.", true},
      {"no warranty", empty(&D::cbxWarranty), box(&D::ckbWarranty), "No warranty specified.", true},
      {"a place alone", [](D&) {}, box(&D::ckbPlace), nullptr, false},
  };
  BeepOnMessages = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The beeps are compared for each case alone, so the count must start again from zero.
    ui::testing::Reset();
    ShowDialog([&](D& d, ModalScript& script) {
      c.before(d);
      ui::TCheckBox* clicked = c.clicked(d);
      // The message box opens inside the click, so its answer must be queued before it.
      if (c.message) script.Message(c.message, ui::mrOk);
      Click(clicked);
      // A refused click must leave the box unchecked, not merely show the message.
      EXPECT_EQ(clicked->Checked(), c.message == nullptr);
      script.Verify();
      Click(d.cmdCancel);
    });
    EXPECT_EQ(ui::testing::Beeps(), c.beeps ? 1 : 0);
  }
}

TEST_F(EntryDefaultsTest, EnterMovesThroughEveryListAndUseBoxWhenTheOptionIsOn) {
  Settings.EnterMovesFocus = true;
  ShowDialog([](TfrmGlobalDefaults& d, ModalScript&) {
    // With the option on, OK must not be the default button, or Enter could press it instead of
    // moving on.
    EXPECT_FALSE(d.cmdOk->Default());
    d.cbxBeneficiary->SetFocus();
    Names visited;
    // The chain has 16 stops, so the limit of 20 only ends a run that never reaches OK; such a run
    // gives a longer list and fails the comparison. The loop stops on OK without pressing Enter
    // there, so the dialog is still open for Cancel.
    for (int i = 0; i < 20 && d.ActiveControl() != d.cmdOk; ++i) {
      visited.push_back(d.ActiveControl()->Name());
      Keys(&d).Press(ui::VK_RETURN);
    }
    EXPECT_EQ(visited,
              (Names{"cbxBeneficiary", "ckbBeneficiary", "cbxBeneficiary2", "ckbBeneficiary2",
                     "cbxBox", "ckbBox", "cbxPolicy", "ckbPolicy", "cbxOwner", "ckbOwner",
                     "cbxPlace", "ckbPlace", "cbxRoom", "ckbRoom", "cbxWarranty", "ckbWarranty"}));
    Click(d.cmdCancel);
  });
}

}  // namespace
}  // namespace app
