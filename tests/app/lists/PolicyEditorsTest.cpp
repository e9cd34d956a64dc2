// Covers: app/lists/Policy, app/lists/Warranty, app/lists/PolicyRecords, app/lists/EntryBoxes
// The policy and warranty editors on the roll-ups' inventory, today being
// 15 June 2024: the policy's name rules, provider and period; the provider's
// description taken over; the coverage's keys and the difference shown;
// the expiry table of the name cache, the open item editor's policy list
// and EditorChangedFlag; case-only renames refused; the change questions
// answered No from OK and from Change; Prev and Next in edit mode with the
// data-loss question; the deletion's refusals and a deletion; the locked
// "*not covered"; the warranty added,
// changed and deleted with and without a provider, a provider that lost
// its role still shown; the date boxes' keys, one table over every box;
// the calendar buttons. Every case that writes ends with Run All.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/datamodel/DateTexts.h"
#include "app/datamodel/forms/Calendar.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/lists/Entity.h"
#include "app/lists/EntryBoxes.h"
#include "app/lists/ListEditors.h"
#include "app/lists/ListJournal.h"
#include "app/lists/Policy.h"
#include "app/lists/Warranty.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/datamodel/RollUpFixture.h"
#include "tests/app/items/FakeEditorHost.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::Keys;
using ui::testing::ModalScript;
using verifier::test::Change;
using verifier::test::Entry;

// Drives the policy and warranty windows the way a user would, by typing and clicking, and then
// compares the stored rows, counters, name caches and the item editor's lists with what was
// entered. The fixture seeds a small inventory and puts a fake in the item editor's place; its Run
// helper shows one editor modally and lets a test's callback act inside it. A nested box or window
// has to be scripted before the click that raises it, because that click does not return until the
// box is answered. Results of a run are left in fixture members, and most writing tests close with
// ExpectVerified.
const rtl::TDateTime kJan1 = rtl::EncodeDate(2024, 1, 1);
// With kJan1 this puts the test's today, 15 June 2024, inside the seeded periods, so those
// policies start out in force. The calendar test also expects its calendar to open on this day,
// the stored end of both entries it edits.
const rtl::TDateTime kDec31 = rtl::EncodeDate(2024, 12, 31);

class PolicyEditorsTest : public RollUpTest {
 protected:
  // Acme Insurance (E 3) provides policies and warranties, Bob warranties
  // only; Auto (I 2) runs through 2024 with Acme, Boat Cover (I 3) has a
  // claim filed on it, Home Policy covers 100.00 of 210.00; Dryer Care
  // (W 2) is provided by Bea, who has no provider role.
  Rows StartRows() override {
    // Entry numbers in these rows are what other rows refer to: a provider, a claim's policy and a
    // snapshot name their entry by number, so renumbering one row means changing its references
    // too.
    Rows rows = RollUpRows();
    // The counters match the rows once the ones below are added: policies 1 to 3 give a next
    // number of 4 and a count of 3, entities 1 to 4 give 5 and 4, warranties 1 and 2 give 3 and 2.
    // A row added here needs its pair raised as well.
    Change(rows, "System", {{schema::system::Bookset, 0}},
           {{schema::system::NextPolicy, 4},
            {schema::system::PolicyCount, 3},
            {schema::system::NextEntity, 5},
            {schema::system::EntityCount, 4},
            {schema::system::NextWarranty, 3},
            {schema::system::WarrantyCount, 2}});
    Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "E"}, {schema::lists::Entry, 2}},
        {{schema::lists::IsWarrantyProvider, true}, {schema::lists::Description, "Robert Brown"}});
    rows.push_back(Entry(0, "E", 0, 3, "Acme Insurance",
                         {{schema::lists::IsInsuranceProvider, true},
                          {schema::lists::IsWarrantyProvider, true},
                          {schema::lists::Description, "Acme Insurance Ltd"}}));
    // The empty role list matters: a new warranty offers two providers, Acme and Bob, while the
    // edit window of Dryer Care must offer three because that warranty already points at entity 4.
    rows.push_back(Entry(0, "E", 0, 4, "Bea", {}));
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 2}},
           {{schema::lists::Provider, 3},
            {schema::lists::PolicyNumber, "A-1"},
            {schema::lists::Coverage, 500},
            {schema::lists::PolicyStart, kJan1},
            {schema::lists::PolicyEnd, kDec31},
            {schema::lists::Description, "Car"}});
    // Coverage of 100 against 210 of insured items gives a difference of -110, which the
    // difference test reads. The same amounts make this the policy whose deletion is refused for
    // amounts that are not zero.
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 1}},
           {{schema::lists::Provider, 3},
            {schema::lists::Coverage, 100},
            {schema::lists::PolicyStart, kJan1},
            {schema::lists::PolicyEnd, kDec31}});
    rows.push_back(
        Entry(0, "I", 0, 3, "Boat Cover",
              {{schema::lists::PolicyStart, kJan1}, {schema::lists::PolicyEnd, kDec31}}));
    // Auto's month of June, empty.
    rows.push_back(verifier::test::Snapshot(0, "I", 0, 2, "0", 2024, {{6, 0, 0, 0, 0}}));
    // The claim points at policy 3, Boat Cover, which is seeded without coverage or provider, so
    // its deletion is refused because of the claim and not because of amounts.
    Change(rows, "Lists",
           {{schema::lists::Book, 0}, {schema::lists::ListType, "L"}, {schema::lists::Entry, 1}},
           {{schema::lists::ClaimPolicy, 3}});
    // The contract number, the contact and the provider are all filled so that the edit window has
    // stored values to show; the end date is also the one the view-mode calendar opens on.
    rows.push_back(Entry(0, "W", 0, 2, "Dryer Care",
                         {{schema::lists::Provider, 4},
                          {schema::lists::ContractNumber, "D-7"},
                          {schema::lists::WarrantyStart, kJan1},
                          {schema::lists::WarrantyEnd, kDec31},
                          {schema::lists::ProviderContact, "Dana"}}));
    return rows;
  }
  void SetUp() override {
    RollUpTest::SetUp();
    Settings.MaxListEntries = 32000;
    // With the questions off a click on OK, Add or Change saves straight away, so a test scripts
    // just the boxes it is about. The test of the change questions turns two of them on again for
    // itself.
    Settings.ConfirmAdditions = Settings.ConfirmChanges = Settings.ConfirmNameChanges = false;
    Settings.EnterMovesFocus = false;
    Settings.NegativeWithMinus = false;
    // Dates are thus written month first with slashes, 15 June as 06/15/2024. These options
    // outlive a test, and the calendar test leaves both switched on, so they have to be put back
    // here before every test.
    DayFirstOption = DashDatesOption = false;
    // The caches live outside the fixture, so they are filled again after the base set-up;
    // otherwise they could still hold the names an earlier test added or renamed.
    ReloadNameCaches();
    // The call hands back the host that was installed before, and TearDown puts it back. The fake
    // is a member of the fixture, so a pointer to it left installed would dangle once the test
    // object is destroyed.
    before_ = SetEditorListHost(&host_);
    host_.Page = 7;
    // Combo1 stands for the item editor's policy list and Combo3 for its warranty list. Both start
    // in step with the seeded rows, so a later difference comes from what the policy and warranty
    // editors did to them.
    host_.Fill(TEditorCombo::Combo1, {"Auto", "Boat Cover", "Home Policy"});
    host_.Fill(TEditorCombo::Combo3, {"Dryer Care", "Extended"});
    ItemEditorShown.ItemEditorOpen = true;
  }
  void TearDown() override {
    // The earlier host goes back before the base class tears down, so that nothing run there can
    // still reach the fake of this test.
    SetEditorListHost(before_);
    ItemEditorShown.ItemEditorOpen = false;
    RollUpTest::TearDown();
  }

  // Shows the editor of the letter in the mode on the name; `act` acts for
  // the user while it is shown (Cancel closes it when it stays open).
  // Answers the journal; the editor's flag and shown name are kept.
  template <class Form>
  std::vector<std::string> Run(TListType letter, TListEditorMode mode, const std::string& name,
                               const std::function<void(Form&)>& act, ModalScript& script) {
    // The scope is opened before the editor is built and read after it has closed, so it takes in
    // the lines written during the whole life of the window.
    TJournalScope journal;
    // Registered before ShowModal, since that call returns only when the window has closed. The
    // callback closes a window that `act` left open, as after a refusal, because otherwise the
    // test would hang; returning mrNone leaves the result to the window's own buttons.
    script.Form<Form>([&](Form& f) {
      act(f);
      if (f.Visible() && f.ModalResult() == ui::mrNone) f.Close();
      return ui::mrNone;
    });
    std::unique_ptr<TListEditor> editor = NewListEditor(letter);
    editor->EditorMode = mode;
    // The name is the editor's input: in Edit and View it says which entry to load, so it must be
    // in the box before the window is shown. Tests in Add mode pass an empty name.
    editor->edtName->SetText(name);
    editor->ShowModal();
    script.Verify();
    // The flag and the shown name are copied out here because the editor is destroyed when this
    // function returns.
    changed_ = editor->EditorChangedFlag;
    shown_ = editor->ShownEntryName;
    return journal.Lines();
  }
  void Policy(TListEditorMode mode, const std::string& name,
              const std::function<void(TfrmPolicy&)>& act, ModalScript& script) {
    Run<TfrmPolicy>(TListType::Policy, mode, name, act, script);
  }
  void Warranty(TListEditorMode mode, const std::string& name,
                const std::function<void(TfrmWarranty&)>& act, ModalScript& script) {
    Run<TfrmWarranty>(TListType::Warranty, mode, name, act, script);
  }

  // Reads one field of bookset 0's System row. As used below, SC0930 is the number of policies and
  // SC0860 the number the next one gets; SC1180 and SC1190 are the same pair for warranties.
  int32_t System(const char* field) { return IntAt(dm().System, {0}, field); }
  // A Cross row of a kitchen item to the entry.
  void AddLink(const char* letter, int32_t entry, const std::string& item) {
    // Writes the Cross row alone and adjusts no totals or counts of the linked entry. The file is
    // therefore out of step while the link stands, which is why the policy deletion test removes
    // it before calling ExpectVerified. The item's name is stored twice, once as its key form and
    // once as written.
    zdb::TZDBTable& cross = *dm().Cross;
    TDataMod::OpenOnFirstUse(cross, "idxPrimaryKey");
    cross.Insert();
    cross.FieldByName("XR0010")->SetAsInteger(0);
    cross.FieldByName("XR0020")->SetAsString(letter);
    cross.FieldByName("XR0024")->SetAsInteger(0);
    cross.FieldByName("XR0030")->SetAsInteger(entry);
    cross.FieldByName("XR0040")->SetAsInteger(25);
    cross.FieldByName("XR0050")->SetAsString(schema::KeyName(item));
    cross.FieldByName("XR0060")->SetAsString(item);
    cross.Post();
  }
  // Finds a list's main row by number; the second key part, 0 here, is 25 or 26 for the per-book
  // copies. The answer is the shared table standing on that row, so read its fields before looking
  // up another row.
  zdb::TZDBTable& ListRow(const char* letter, int32_t number) {
    return At(dm().Lists20, {0, 0, letter, 0, number});
  }
  // Looks the main row up by its upper-case name, so callers pass AUTO or a name run through
  // schema::KeyName, not the name as typed.
  bool Has(const char* letter, const std::string& upper) {
    TDataMod::OpenOnFirstUse(*dm().Lists20, "ByName");
    return dm().Lists20->LocateKey({0, 0, letter, 0, upper});
  }
  static std::string Cache(TNameCacheKind kind) {
    std::string names;
    const auto& lines = NameCache(kind)->Lines();
    for (int i = 1; i < lines.Count(); ++i) names += (i > 1 ? "|" : "") + lines[i];
    return names;
  }
  // Reads the list held by the fake host, not the policy window, so it shows what the editor
  // passed on to the item editor.
  std::string EditorPolicies() const {
    return TFakeEditorHost::Lines(host_.At(TEditorCombo::Combo1));
  }
  // Types into a box as its user does.
  static void TypeInto(ui::TForm& f, ui::TWinControl* box, const std::string& keys) {
    // Keys go to the box that has the focus, so it is set first. Typing runs the box's key filter,
    // which SetText does not show; tests of dropped characters must come through here.
    box->SetFocus();
    Keys(&f).Type(keys);
  }

  TFakeEditorHost host_;
  TEditorListHost* before_ = nullptr;
  // Overwritten by every Run, as is shown_, so a test reads them before it opens the next editor.
  bool changed_ = false;
  std::string shown_;
};

// ---- Policies

TEST_F(PolicyEditorsTest, APolicysNameProviderAndPeriodAreCheckedBeforeAnythingIsWritten) {
  // The box holds a heading and sometimes a second line; the line is the message text in the
  // window. Both are compared exactly, so leading and doubled blanks in the table are part of the
  // expected text.
  struct Case {
    const char* name;
    const char* provider;  // empty: none chosen
    const char* start;
    const char* end;
    std::vector<std::string> box;
    std::string line;
  };
  // Each row breaks one rule and passes the ones checked before it. "Hom" has three characters
  // where four are needed, "-Home" is long enough but begins wrongly, "auto" differs from the
  // stored Auto in letter case alone, and an end of 1 March lies one day before its start of 2
  // March.
  const Case cases[] = {
      {"Hom",
       "Acme Insurance",
       "01/01/2024",
       "12/31/2024",
       {"Policy name entered is invalid.", "Four character minimum  is required"},
       " The policy name is invalid - minimum length required is 4 characters."},
      {"-Home",
       "Acme Insurance",
       "01/01/2024",
       "12/31/2024",
       {"First character is invalid."},
       " First character must be a letter."},
      {"Home.",
       "Acme Insurance",
       "01/01/2024",
       "12/31/2024",
       {"Special characters not valid for name"},
       " Special characters not valid for name"},
      {"Ho,me",
       "Acme Insurance",
       "01/01/2024",
       "12/31/2024",
       {"Special characters not valid for name"},
       " Special characters not valid for name"},
      {"auto",
       "Acme Insurance",
       "01/01/2024",
       "12/31/2024",
       {"Policy already exists."},
       " Policy already exists..."},
      {"Home Contents",
       "",
       "01/01/2024",
       "12/31/2024",
       {"Insurance company required.", "Providers are entities with the role 6 Insurance."},
       " An insurance company/provider is required"},
      {"Home Contents",
       "Acme Insurance",
       "1/1/2024x",
       "12/31/2024",
       {"Invalid policy start date."},
       " Please enter a valid start date for the policy."},
      {"Home Contents",
       "Acme Insurance",
       "01/01/2024",
       "",
       {"Invalid policy end date."},
       " Please enter a valid end date for the policy."},
      {"Home Contents",
       "Acme Insurance",
       "03/02/2024",
       "03/01/2024",
       {"End date older than start date."},
       " Policy end date cannot be older than  the policy start date."},
  };
  // Both counters are read first and must be the same after the whole table: a refused addition
  // may neither raise the count nor use up a number.
  const int32_t count = System("SC0930"), next = System("SC0860");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + c.start + " " + c.end);
    ModalScript script;
    std::string line;
    ui::TWinControl* focused = nullptr;
    Policy(
        TListEditorMode::Add, "",
        [&](TfrmPolicy& f) {
          f.edtName->SetText(c.name);
          // An empty provider leaves the box as a new policy shows it, with nothing chosen, which
          // is what the provider case needs.
          if (*c.provider) f.cbxCompany->SetItemIndex(f.cbxCompany->Items()->IndexOf(c.provider));
          f.edtStartDate->SetText(c.start);
          f.edtEndDate->SetText(c.end);
          ExpectWarning(script, c.box[0], c.box.size() > 1 ? c.box[1] : "");
          // OK: the window stays open on a refusal, the focus where the
          // check put it.
          Click(f.cmdOkay);
          // No modal result means the refusal kept the window open although OK was clicked; Run
          // closes it afterwards.
          EXPECT_EQ(f.ModalResult(), ui::mrNone);
          line = f.txtMessage->Text();
          focused = f.ActiveControl();
          if (!*c.provider) {
            EXPECT_EQ(focused, f.cbxCompany) << "the focus in the provider box";
          }
        },
        script);
    EXPECT_EQ(line, c.line);
  }
  EXPECT_EQ(System("SC0930"), count);
  EXPECT_EQ(System("SC0860"), next);
  ExpectVerified("nothing added");
}

// With no provider of the role yet, the button beside the provider box
// makes one: the entity editor in mode Add with the role's box checked (the
// policy's insurer, the warranty's provider), and the box chooses the new
// entity; the policy's own row keeps what was typed.
TEST_F(PolicyEditorsTest, WithNoProviderYetItsButtonAddsOneWithTheRoleAndTheBoxChoosesIt) {
  struct Case {
    TListType letter;
    size_t role;  // in EntityRoles()
    const char* name;
  } cases[] = {{TListType::Policy, 6, "Best Insurers"}, {TListType::Warranty, 10, "Fix It Inc"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalScript script;
    // Scripts the entity editor that the provider button opens on top of the policy or warranty
    // window. It answers mrNone because the click on its own OK decides the result.
    auto entity = [&] {
      script.Form<TfrmEntity>([&](TfrmEntity& e) {
        EXPECT_EQ(e.EditorMode, TListEditorMode::Add);
        // Goes through every role so that a second box checked by mistake fails too, not just a
        // missing one.
        for (size_t i = 0; i < kEntityRoleCount; ++i)
          EXPECT_EQ(e.ckbRoles[i]->Checked(), i == c.role) << EntityRoles()[i].Box;
        e.txtName->SetText(c.name);
        e.txtFirstName->SetText(c.name);
        Click(e.cmdOkay);
        return ui::mrNone;
      });
    };
    // Takes the box, button and name box as arguments so that both windows go through the same
    // steps. Neither OK nor Add is clicked in the outer window, so the typed entry is dropped when
    // Run closes it and just the two providers are stored.
    auto add = [&](ui::TComboBox* box, ui::TSpeedButton* button, ui::TEdit* name) {
      name->SetText("Typed First");
      // As a bookset without a provider of the role shows it.
      box->Items()->Clear();
      entity();
      Click(button);
      EXPECT_EQ(ProviderText(box), c.name);
      EXPECT_EQ(name->Text(), "Typed First");
    };
    if (c.letter == TListType::Policy)
      Policy(
          TListEditorMode::Add, "",
          [&](TfrmPolicy& f) { add(f.cbxCompany, f.cmdCompanyInfo, f.edtName); }, script);
    else
      Warranty(
          TListEditorMode::Add, "",
          [&](TfrmWarranty& f) { add(f.cbxProvider, f.btnProviderInfo, f.edtName); }, script);
    EXPECT_TRUE(Has("E", schema::KeyName(c.name)));
  }
  ExpectVerified("two providers added");
}

// Two additions from one window: the first by Add, which stores the policy and clears the name for
// another, the second by OK, which stores and closes.
TEST_F(PolicyEditorsTest, APolicyIsAddedWithItsFieldsAndTheProvidersDescriptionWhenItHasNone) {
  windows_.OpenLetters = "I";
  const int32_t count = System("SC0930"), next = System("SC0860");
  ModalScript script;
  Policy(
      TListEditorMode::Add, "",
      [&](TfrmPolicy& f) {
        EXPECT_EQ(f.Caption(), " New Policy");
        EXPECT_FALSE(f.DBItems->Visible());
        EXPECT_EQ(f.txtMessage->Text(), " Enter new insurance policy now.");
        EXPECT_EQ(f.edtStartDate->Text(), "06/15/2024") << "today";
        EXPECT_EQ(f.edtEndDate->Text(), "");
        EXPECT_EQ(f.cbxCompany->Items()->Count(), 1) << "Acme alone insures";
        // Blanks inside the name; start and end on one day.
        f.edtName->SetText("Home Contents");
        f.cbxCompany->SetItemIndex(0);
        // One-digit month, dashes and a two-digit year are read as 15 June 2024. The start still
        // holds today's date, so the two are equal, which shows that a one-day period is accepted.
        f.edtEndDate->SetText("6-15-24");
        // The blanks around the number are dropped on saving: the row is expected to hold "HC-9".
        TypeInto(f, f.DBPolicyNo, "  HC-9 ");
        // Traced key by key: 2, 5, 0 and 0 stay, then the first full stop, 5 and 0; the plus, the
        // minus, both letters E and the second full stop are swallowed. That leaves 2500.50.
        TypeInto(f, f.DBCoverage, "2+5-0e0.5.E0");
        EXPECT_EQ(f.DBCoverage->Text(), "2500.50") << "a second full stop, signs and E dropped";
        Click(f.cmdAdd);
        EXPECT_EQ(f.txtMessage->Text(), " Home Contents policy added successfully.");
        EXPECT_EQ(f.edtName->Text(), "");
        // Because the provider survives Add, the second policy below is saved without choosing one
        // again; with an empty box it would be refused.
        EXPECT_EQ(ProviderText(f.cbxCompany), "Acme Insurance") << "the provider stays chosen";
        // A description of its own stays; a name that begins with a digit
        // passes; the end already passed.
        f.edtName->SetText("1st Floor");
        f.edtDescription->SetText("Upstairs");
        f.edtStartDate->SetText("01/01/2023");
        // One day before today, so the policy is already expired when it is added. It must enter
        // the cache but stay out of the item editor's list, which the two comparisons after the
        // run tell apart.
        f.edtEndDate->SetText("06/14/2024");
        Click(f.cmdOkay);
      },
      script);
  EXPECT_EQ(System("SC0930"), count + 2);
  EXPECT_EQ(System("SC0860"), next + 2);
  // New numbers are handed out in the order of saving, so the first policy has the number read
  // before the run and the second the one after it.
  zdb::TZDBTable& home = ListRow("I", next);
  EXPECT_EQ(home.FieldByName("SR0050")->AsString(), "Home Contents");
  // No description was typed, so the policy took that of entity 3, its provider. The second policy
  // had "Upstairs" typed and keeps it.
  EXPECT_EQ(home.FieldByName("SR0060")->AsString(), "Acme Insurance Ltd");
  EXPECT_EQ(home.FieldByName("SR0260")->AsInteger(), 3);
  EXPECT_EQ(home.FieldByName("SR0280")->AsString(), "HC-9");
  EXPECT_EQ(home.FieldByName("SR0285")->AsCurrency(), rtl::Currency::FromDouble(2500.5));
  EXPECT_EQ(home.FieldByName("SR0290")->AsDateTime(), rtl::EncodeDate(2024, 6, 15));
  EXPECT_EQ(home.FieldByName("SR0300")->AsDateTime(), rtl::EncodeDate(2024, 6, 15));
  EXPECT_EQ(home.FieldByName("SR0270")->AsCurrency(), rtl::Currency());
  EXPECT_EQ(ListRow("I", next + 1).FieldByName("SR0060")->AsString(), "Upstairs");
  // Both in the cache; the expired one not in the item editor's list.
  EXPECT_EQ(Cache(TNameCacheKind::Policy), "1st Floor|Auto|Boat Cover|Home Contents|Home Policy");
  EXPECT_EQ(EditorPolicies(), "Auto|Boat Cover|Home Contents|Home Policy");
  EXPECT_EQ(windows_.LastRefresh.Action, TListRefreshAction::Added);
  ExpectVerified("two added");
}

// The expiry table, today being 15 June 2024: each change as the user makes
// it in the edit window of one policy.
TEST_F(PolicyEditorsTest, RenamesAndExpiryKeepTheCacheTheItemEditorAndTheFlagInStep) {
  // The flag follows the step between expired and in force, not the rename. Moving the end from 31
  // December to 14 June takes the policy out of force and sets it; renaming Vans to Truck while
  // both ends are past leaves it unset.
  struct Case {
    const char* what;
    const char* from;
    const char* to;
    const char* end;
    const char* cache;
    const char* editor;
    bool flag;
  };
  // The rows build on one another: each opens the policy under the name the row before gave it, so
  // they cannot be reordered or run alone. The end is inclusive, as 06/15/2024 on 15 June still
  // counts as in force.
  const Case cases[] = {
      {"the end moved before today", "Auto", "Auto", "06/14/2024", "Auto|Boat Cover|Home Policy",
       "Boat Cover|Home Policy", true},
      {"and back (today is still in force)", "Auto", "Auto", "06/15/2024",
       "Auto|Boat Cover|Home Policy", "Auto|Boat Cover|Home Policy", true},
      {"renamed in force", "Auto", "Motor", "12/31/2024", "Boat Cover|Home Policy|Motor",
       "Boat Cover|Home Policy|Motor", false},
      {"renamed and expired", "Motor", "Vans", "06/01/2024", "Boat Cover|Home Policy|Vans",
       "Boat Cover|Home Policy", true},
      {"renamed while expired", "Vans", "Truck", "06/01/2024", "Boat Cover|Home Policy|Truck",
       "Boat Cover|Home Policy", false},
      {"renamed back into force", "Truck", "Lorry", "07/01/2024", "Boat Cover|Home Policy|Lorry",
       "Boat Cover|Home Policy|Lorry", true},
      {"only its number", "Lorry", "Lorry", "07/01/2024", "Boat Cover|Home Policy|Lorry",
       "Boat Cover|Home Policy|Lorry", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModalScript script;
    Policy(
        TListEditorMode::Edit, c.from,
        [&](TfrmPolicy& f) {
          EXPECT_EQ(f.edtName->Text(), c.from);
          f.edtName->SetText(c.to);
          f.edtEndDate->SetText(c.end);
          // The index in the table makes a different policy number for every row, N-0 to N-6. In
          // the last row that number is the only thing that differs, so without it there would be
          // nothing to save.
          f.DBPolicyNo->SetText("N-" + std::to_string(&c - cases));
          Click(f.cmdOkay);
          EXPECT_NE(f.ModalResult(), ui::mrNone) << f.txtMessage->Text();
        },
        script);
    EXPECT_EQ(Cache(TNameCacheKind::Policy), c.cache);
    EXPECT_EQ(EditorPolicies(), c.editor);
    EXPECT_EQ(changed_, c.flag);
    EXPECT_EQ(shown_, c.to);
  }
  // After four renames the policy is still number 2; a rename changes the name in the row and
  // keeps the number other rows refer to.
  EXPECT_EQ(ListRow("I", 2).FieldByName("SR0300")->AsDateTime(), rtl::EncodeDate(2024, 7, 1));
  // Its per-book copies are none: Home Policy's kitchen copy keeps its name.
  EXPECT_EQ(At(dm().Lists20, {0, 25, "I", 0, 1}).FieldByName("SR0050")->AsString(), "Home Policy");
  ExpectVerified("renamed and moved");
}

// A new spelling in capitals meets the policy's own stored name in the upper-case index, so it is
// taken for a duplicate. A really different name passes and must also reach the copies kept under
// books 25 and 26.
TEST_F(PolicyEditorsTest, ARenameReachesTheCopiesAndOneInLetterCaseOnlyIsRefused) {
  ModalScript script;
  Policy(
      TListEditorMode::Edit, "Home Policy",
      [&](TfrmPolicy& f) {
        f.edtName->SetText("HOME POLICY");
        ExpectWarning(script, "Policy already exists.");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Policy already exists...");
        f.edtName->SetText("House Policy");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
        EXPECT_EQ(
            f.edtName->Text(),
            "House Policy");  // Nothing more to change: said, without a box; a date written with
        // the other separator is the same date.
        f.edtStartDate->SetText("01-01-2024");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " No changes were made - request ignored");
        // F3 and F7 do nothing; F2 and F5 beep.
        for (auto [key, beeps] : {std::pair{ui::VK_F2 + 1, 0}, std::pair{ui::VK_F2 + 5, 0},
                                  std::pair{ui::VK_F2 + 0, 1}, std::pair{ui::VK_F2 + 3, 1}}) {
          // The beep counter runs on through the test, so only the difference around one key press
          // says whether that key beeped.
          const int before = ui::testing::Beeps();
          Keys(&f).Press(static_cast<uint16_t>(key));
          EXPECT_EQ(ui::testing::Beeps() - before, beeps) << key;
        }
      },
      script);
  for (int book : {25, 26})
    EXPECT_EQ(At(dm().Lists20, {0, book, "I", 0, 1}).FieldByName("SR0050")->AsString(),
              "House Policy");
  EXPECT_EQ(EditorPolicies(), "Auto|Boat Cover|House Policy");
  ExpectVerified("renamed with its copies");
}

// With the change questions on: a No to either keeps the policy as it is
// stored and says so, OK's first with the new name, Change's and the name
// question's with the old one (the name question also puts it back).
TEST_F(PolicyEditorsTest, TheChangeQuestionsAnsweredNoWriteNothingAndSaySo) {
  Settings.ConfirmChanges = Settings.ConfirmNameChanges = true;
  struct Case {
    const char* what;
    bool ok;  // OK, else Change
    // In the order the questions come: first whether to change the policy, then whether to change
    // its name. A No to the first ends the matter, so those rows hold one answer and the second
    // box is not expected.
    std::vector<ui::TModalResult> answers;
    const char* line;
    const char* nameAfter;
  };
  const Case cases[] = {
      {"OK, the change refused",
       true,
       {ui::mrNo},
       " Insurance policy HOUSE COVER was not changed.",
       "House Cover"},
      {"Change, the change refused",
       false,
       {ui::mrNo},
       " HOME POLICY was not changed.",
       "House Cover"},
      {"OK, the new name refused",
       true,
       {ui::mrYes, ui::mrNo},
       " HOME POLICY was not changed.",
       "Home Policy"},
      {"Change, the new name refused",
       false,
       {ui::mrYes, ui::mrNo},
       " HOME POLICY was not changed.",
       "Home Policy"},
  };
  // Every row opens Home Policy again, which works only because no row before it wrote the new
  // name; the dumps taken before and after confirm that no table changed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TableDump before = DumpNow();
    ModalScript script;
    Policy(
        TListEditorMode::Edit, "Home Policy",
        [&](TfrmPolicy& f) {
          f.edtName->SetText("House Cover");
          script.Message("Are you sure you want to change this policy?", c.answers[0]);
          if (c.answers.size() > 1)
            script.Message("Are you sure you want to change the policy name?", c.answers[1]);
          Click(c.ok ? f.cmdOkay : f.cmdChange);
          EXPECT_EQ(f.ModalResult(), ui::mrNone) << "the editor stays";
          EXPECT_EQ(f.txtMessage->Text(), c.line);
          EXPECT_EQ(f.edtName->Text(), c.nameAfter);
          EXPECT_EQ(f.ActiveControl(), f.edtName);
        },
        script);
    EXPECT_EQ(Changes(before, DumpNow()), std::set<std::string>{});
  }
  // Both answered Yes, OK writes the new name and closes.
  ModalScript script;
  Policy(
      TListEditorMode::Edit, "Home Policy",
      [&](TfrmPolicy& f) {
        f.edtName->SetText("House Cover");
        script.Message("Are you sure you want to change this policy?", ui::mrYes);
        script.Message("Are you sure you want to change the policy name?", ui::mrYes);
        Click(f.cmdOkay);
        EXPECT_NE(f.ModalResult(), ui::mrNone);
      },
      script);
  EXPECT_TRUE(Has("I", "HOUSE COVER"));
  ExpectVerified("renamed after both questions");
}

// Prev and Next in edit mode step among the policies in name order; a
// change typed and not saved asks before it is left, and a No stays on it.
TEST_F(PolicyEditorsTest, PrevAndNextInEditModeStepAndAskBeforeAChangeIsLost) {
  const TableDump before = DumpNow();
  ModalScript script;
  // One entry per step: the name shown, the message line and where the focus is. For the step that
  // was cancelled the focus is left out, so that entry ends after the second bar.
  std::vector<std::string> seen;
  Policy(
      TListEditorMode::Edit, "Boat Cover",
      [&](TfrmPolicy& f) {
        // Where the focus went, after a step.
        auto note = [&](bool stepped = true) {
          seen.push_back(f.edtName->Text() + "|" + f.txtMessage->Text() +
                         (!stepped                         ? ""
                          : f.ActiveControl() == f.edtName ? "|name"
                                                           : "|elsewhere"));
        };
        Click(f.cmdPrev);
        note();
        Click(f.cmdNext);
        note();
        Click(f.cmdNext);
        note();
        Click(f.cmdNext);
        note();
        // Makes an unsaved change, so the next two clicks on Prev raise the confirmation. Cancel
        // stays on Home Policy, OK goes on to Boat Cover.
        f.DBPolicyNo->SetText("H-9");
        script.Form<TfrmConfirm>(ui::mrCancel);
        Click(f.cmdPrev);
        note(false);
        script.Form<TfrmConfirm>(ui::mrOk);
        Click(f.cmdPrev);
        note();
      },
      script);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Auto||name",
                      "Boat Cover||name",
                      "Home Policy||name",
                      "Home Policy| Last Policy is displayed|name",
                      "Home Policy|",
                      "Boat Cover||name",
                  }));
  // Leaving with OK drops the typed number; it does not save it, so the dumps must be equal.
  EXPECT_EQ(Changes(before, DumpNow()), std::set<std::string>{}) << "the typed number is gone";
}

TEST_F(PolicyEditorsTest, TheDifferenceIsShownNegativeInParenthesesOrWithAMinus) {
  for (bool minus : {false, true}) {
    SCOPED_TRACE(minus ? "with a minus" : "in parentheses");
    Settings.NegativeWithMinus = minus;
    ModalScript script;
    Policy(
        TListEditorMode::View, "Home Policy",
        [&](TfrmPolicy& f) {
          // Coverage less insured amount: 100.00 - 210.00 = -110.00, written with a minus or in
          // parentheses according to the option.
          EXPECT_EQ(f.DBDifference->Text(), minus ? "-110.00" : "(110.00)");
          EXPECT_EQ(f.DBItems->Text(), "2");
          EXPECT_FALSE(f.StartCalendar->Visible()) << "no calendars in view mode";
          EXPECT_FALSE(f.cbxCompany->Enabled());
          EXPECT_TRUE(f.DBCoverage->ReadOnly());
          EXPECT_EQ(f.lblCompany->Caption(), "Company");
        },
        script);
  }
  // The coverage typed: the difference follows.
  Settings.NegativeWithMinus = false;
  ModalScript script;
  Policy(
      TListEditorMode::Edit, "Home Policy",
      [&](TfrmPolicy& f) {
        TypeInto(f, f.DBCoverage, "300");
        EXPECT_EQ(f.DBCoverage->Text(), "300");
        // Moving the focus away ends the entry in the coverage box, and then the difference is
        // read: 300.00 - 210.00 = 90.00. The window is closed without OK, so the typed coverage is
        // not stored.
        f.DBPolicyNo->SetFocus();
        EXPECT_EQ(f.DBDifference->Text(), "90.00");
      },
      script);
}

TEST_F(PolicyEditorsTest, DeletionsAreRefusedForAmountsClaimsAndItemsAndOtherwiseDone) {
  // An item's link to Auto (its totals aside).
  AddLink("I", 2, "Radio");
  struct Case {
    const char* name;
    std::string text;
  };
  // Each policy has its own reason to be refused: Home Policy its amounts, Boat Cover the seeded
  // claim, Auto the link added above. The texts begin with a blank, and the message line puts
  // another in front.
  const Case cases[] = {
      {"Home Policy", " HOME POLICY amounts not zero - delete not allowed."},
      {"Boat Cover", " BOAT COVER has claims. Delete not allowed."},
      {"Auto", " AUTO is in use -  Delete not allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalScript script;
    Policy(
        TListEditorMode::Edit, c.name,
        [&](TfrmPolicy& f) {
          ExpectWarning(script, c.text);
          Click(f.cmdDelete);
          EXPECT_EQ(f.txtMessage->Text(), " " + c.text);
        },
        script);
    EXPECT_TRUE(Has("I", schema::KeyName(c.name)));
  }
  // An assertion and not an expectation, because Delete acts on the row the table stands on; going
  // on after a failed look-up could remove a different link. With the link gone, nothing holds
  // Auto any more.
  ASSERT_TRUE(dm().Cross->LocateKey({0, "I", 0, 2, 25, "RADIO"}));
  dm().Cross->Delete();
  const int32_t count = System("SC0930");
  ModalScript script;
  std::vector<std::string> journal = Run<TfrmPolicy>(
      TListType::Policy, TListEditorMode::Edit, "Auto",
      [&](TfrmPolicy& f) {
        f.DBPolicyNo->SetText("changed");
        ExpectWarningBox(script, "Changes have been made.", "Delete not allowed.");
        Click(f.cmdDelete);
        EXPECT_EQ(f.txtMessage->Text(), " Changes have been made - delete not allowed.");
        // Typing the stored number back makes the window count as unchanged, so the deletion may
        // go on. What counts is the difference from the stored row, not that something was once
        // typed.
        f.DBPolicyNo->SetText("A-1");
        script.Form<TfrmNotifyLong>([](TfrmNotifyLong& n) {
          EXPECT_EQ(n.Caption(), "DELETE POLICY: Auto");
          EXPECT_EQ(n.lblNotify->Caption(), "You are about to permanently delete a policy.");
          return ui::mrOk;
        });
        Click(f.cmdDelete);
        EXPECT_EQ(f.txtMessage->Text(), " Delete of Auto was successful.");
        // Auto is first in name order, so the window stays open and moves on to the following
        // policy, Boat Cover.
        EXPECT_EQ(f.edtName->Text(), "Boat Cover") << "its neighbour";
      },
      script);
  EXPECT_EQ(journal, std::vector<std::string>{"DAuto"});
  EXPECT_FALSE(Has("I", "AUTO"));
  TDataMod::OpenOnFirstUse(*dm().Snapshot, "ByType");
  // The seeded June snapshot of policy 2 is looked up by letter and number; one left behind would
  // belong to a policy that no longer exists.
  EXPECT_FALSE(dm().Snapshot->LocateKey({"I", 0, 2})) << "its snapshots went with it";
  EXPECT_EQ(System("SC0930"), count - 1);
  EXPECT_EQ(EditorPolicies(), "Boat Cover|Home Policy");
  ExpectVerified("Auto deleted");
}

// This entry is protected even in Edit mode: its name is read-only, the provider, coverage and
// calendar are hidden and Delete is off, so OK has nothing to save and just closes.
TEST_F(PolicyEditorsTest, TheNotCoveredPolicyIsShownLockedAndOkClosesWithoutWriting) {
  ModalScript script;
  Policy(
      TListEditorMode::Edit, "*not covered",
      [&](TfrmPolicy& f) {
        EXPECT_EQ(f.txtMessage->Text(), " This policy type cannot be changed.");
        EXPECT_TRUE(f.edtName->ReadOnly());
        EXPECT_FALSE(f.cbxCompany->Visible());
        EXPECT_FALSE(f.DBCoverage->Visible());
        EXPECT_FALSE(f.StartCalendar->Visible());
        EXPECT_FALSE(f.cmdDelete->Enabled());
        Click(f.cmdOkay);
        EXPECT_NE(f.ModalResult(), ui::mrNone);
      },
      script);
  // A policy that is not there: the window stays open and says so.
  ExpectWarning(script, "NOWHERE not found!");
  Policy(
      TListEditorMode::View, "Nowhere",
      [&](TfrmPolicy& f) {
        EXPECT_TRUE(f.Visible());
        EXPECT_EQ(f.txtMessage->Text(), " NOWHERE not found!");
      },
      script);
}

// ---- Warranties

TEST_F(PolicyEditorsTest, AWarrantyIsAddedChangedAndDeletedWithOrWithoutAProvider) {
  ModalScript script;
  const int32_t count = System("SC1180"), next = System("SC1190");
  Warranty(
      TListEditorMode::Add, "",
      [&](TfrmWarranty& f) {
        EXPECT_EQ(f.Caption(), " New Warranty");
        EXPECT_FALSE(f.cmdFind->Enabled());
        EXPECT_EQ(f.cbxProvider->Items()->Count(), 2)
            << "Acme and Bob";  // A provider alone is an entry made: the name is asked for.
        f.cbxProvider->SetItemIndex(0);
        ExpectWarning(script, "Please enter the warranty name.");
        Click(f.cmdAdd);
        f.cbxProvider->SetItemIndex(-1);
        // Two characters, one short of the warranty's minimum of three; a policy name needs four.
        f.edtName->SetText("Wa");
        ExpectWarning(script, "Warranty name entered is invalid.",
                      "Three characters are required.");
        Click(f.cmdAdd);
        EXPECT_EQ(f.txtMessage->Color(), ui::clMaroon);
        // The provider was cleared above and the warranty is still accepted, unlike a policy. Its
        // row then holds 0 as provider.
        f.edtName->SetText("Washer");
        f.edtEndDate->SetText("12/31/2026");
        f.edtContact->SetText(" Sam ");
        Click(f.cmdAdd);
        EXPECT_EQ(f.txtMessage->Text(), " Warranty added successfully.");
        f.edtName->SetText("Oven");
        f.cbxProvider->SetItemIndex(1);
        f.edtEndDate->SetText("12/31/2025");
        TypeInto(f, f.DBDeductible, "5.5.0");
        EXPECT_EQ(f.DBDeductible->Text(), "5.50");
        Click(f.cmdOkay);
      },
      script);
  EXPECT_EQ(System("SC1180"), count + 2);
  zdb::TZDBTable& washer = ListRow("W", next);
  EXPECT_EQ(washer.FieldByName("SR0260")->AsInteger(), 0) << "no provider";
  EXPECT_EQ(washer.FieldByName("SR0460")->AsString(), "Sam");
  EXPECT_EQ(washer.FieldByName("SR0340")->AsDateTime(), rtl::EncodeDate(2026, 12, 31));
  zdb::TZDBTable& oven = ListRow("W", next + 1);
  EXPECT_EQ(oven.FieldByName("SR0260")->AsInteger(), 2) << "Bob";
  EXPECT_EQ(oven.FieldByName("SR0285")->AsCurrency(), rtl::Currency::FromDouble(5.5));
  EXPECT_EQ(Cache(TNameCacheKind::Warranty), "Dryer Care|Extended|Oven|Washer");
  EXPECT_EQ(TFakeEditorHost::Lines(host_.At(TEditorCombo::Combo3)),
            "Dryer Care|Extended|Oven|Washer");
  ExpectVerified("two warranties added");  // Bea lost her provider role: still shown, in her place;
                                           // the created
  // date with slashes whatever the option; the change of the name only
  // reaches the cache and the item editor.
  DashDatesOption = true;
  Warranty(
      TListEditorMode::Edit, "Dryer Care",
      [&](TfrmWarranty& f) {
        EXPECT_EQ(f.lblCreateDate->Caption(), "03/09/2024");
        EXPECT_EQ(f.edtEndDate->Text(), "12-31-2024");
        std::vector<std::string> lines;
        for (int i = 0; i < f.cbxProvider->Items()->Count(); ++i)
          lines.push_back((*f.cbxProvider->Items())[i]);
        EXPECT_EQ(lines, (std::vector<std::string>{"Acme Insurance", "Bea", "Bob"}));
        EXPECT_EQ(f.cbxProvider->Text(), "Bea");
        EXPECT_EQ(f.edtContract->Text(), "D-7");
        // An end before the start is refused.
        f.edtStartDate->SetText("01-01-2025");
        ExpectWarning(script, "Invalid end date.");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Warranty end date cannot be older than the start date.");
        f.edtStartDate->SetText("01-01-2024");
        f.edtName->SetText("Dryer Plan");
        // Taking the provider out is a change like any other: the row goes from entity 4 to 0, as
        // checked after the run.
        f.cbxProvider->SetItemIndex(-1);
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
      },
      script);
  DashDatesOption = false;
  EXPECT_EQ(ListRow("W", 2).FieldByName("SR0260")->AsInteger(), 0);
  EXPECT_EQ(Cache(TNameCacheKind::Warranty), "Dryer Plan|Extended|Oven|Washer");
  EXPECT_EQ(TFakeEditorHost::Lines(host_.At(TEditorCombo::Combo3)),
            "Dryer Plan|Extended|Oven|Washer");
  ExpectVerified("a warranty changed");  // Only an amount typed is a change.
  Warranty(
      TListEditorMode::Edit, "Washer",
      [&](TfrmWarranty& f) {
        // Nothing but the cost is touched, then nothing but the deductible, so each click shows
        // that an amount typed just before it is noticed as a change by itself.
        TypeInto(f, f.DBCost, "75");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
        TypeInto(f, f.DBDeductible, "9");
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
      },
      script);
  EXPECT_EQ(ListRow("W", next).FieldByName("SR0380")->AsCurrency(), rtl::Currency::FromDouble(75));
  // The field SR0285 is shared between the letters: a policy keeps its coverage in it, a warranty
  // its deductible.
  EXPECT_EQ(ListRow("W", next).FieldByName("SR0285")->AsCurrency(), rtl::Currency::FromDouble(9));
  Warranty(
      TListEditorMode::Edit, "Oven",
      [&](TfrmWarranty& f) {
        script.Form<TfrmNotifyLong>([](TfrmNotifyLong& n) {
          EXPECT_EQ(n.Caption(), "DELETE WARRANTY: Oven");
          return ui::mrOk;
        });
        Click(f.cmdDelete);
        // The warranty's text differs from the policy's, with the name in capitals and no leading
        // blank, and is compared exactly.
        EXPECT_EQ(f.txtMessage->Text(), "Delete of OVEN successful.");
      },
      script);
  EXPECT_FALSE(Has("W", "OVEN"));
  EXPECT_EQ(System("SC1180"), count + 1);
  EXPECT_EQ(Cache(TNameCacheKind::Warranty), "Dryer Plan|Extended|Washer");
  ExpectVerified("a warranty deleted");
}

TEST_F(PolicyEditorsTest, AWarrantyAnItemLinksToIsNotDeleted) {
  // Extended is warranty 1. The link alone, with no amount behind it, is enough to refuse the
  // deletion.
  AddLink("W", 1, "Lamp");
  ModalScript script;
  Warranty(
      TListEditorMode::Edit, "Extended",
      [&](TfrmWarranty& f) {
        ExpectWarning(script, "Warranty is in use - delete not allowed");
        Click(f.cmdDelete);
        EXPECT_EQ(f.txtMessage->Text(), " Warranty is in use - delete not allowed");
      },
      script);
  EXPECT_TRUE(Has("W", "EXTENDED"));
}

// ---- Enter and the provider's look-up

// With the option Enter walks the policy's fields to OK, without it the
// focus stays; the provider's button shows its entity in look-up on a
// cursor of its own (the coverage typed on the policy's row survives it
// and is saved), and nothing without a provider.
TEST_F(PolicyEditorsTest, EnterWalksTheFieldsAndTheProviderIsLookedUpBesideTheTypedRow) {
  ModalScript script;
  // The provider box lists Acme but has nothing chosen, so the button opens no window and none is
  // scripted. With an empty list the same button opens the entity editor in Add mode, as tested
  // above.
  Policy(
      TListEditorMode::Add, "", [&](TfrmPolicy& f) { Click(f.cmdCompanyInfo); }, script);
  Settings.EnterMovesFocus = true;
  Policy(
      TListEditorMode::Edit, "Auto",
      [&](TfrmPolicy& f) {
        f.edtName->SetFocus();
        // The order in which Enter is expected to visit the fields, starting from the name. It
        // passes over the buttons beside them and ends on OK, which gets the focus but is not
        // pressed.
        const ui::TControl* walk[] = {f.cbxCompany, f.DBDescription, f.DBPolicyNo, f.edtStartDate,
                                      f.edtEndDate, f.DBCoverage,    f.cmdOkay};
        for (const ui::TControl* next : walk) {
          Keys(&f).Press(ui::VK_RETURN);
          EXPECT_EQ(f.ActiveControl(), next);
        }
        // The box is emptied before typing so that the new coverage does not join the 500 already
        // there. The 750 is then still unsaved when the look-up opens over it.
        f.DBCoverage->SetText("");
        TypeInto(f, f.DBCoverage, "750");
        script.Form<TfrmEntity>([](TfrmEntity& e) {
          EXPECT_EQ(e.EditorMode, TListEditorMode::LookUp);
          EXPECT_EQ(e.edtName->Text(), "Acme Insurance");
          return ui::mrCancel;
        });
        Click(f.cmdCompanyInfo);
        EXPECT_EQ(f.DBCoverage->Text(), "750");
        Click(f.cmdOkay);
      },
      script);
  EXPECT_EQ(ListRow("I", 2).FieldByName("SR0285")->AsCurrency(), rtl::Currency::FromDouble(750));
  Settings.EnterMovesFocus = false;
  Warranty(
      TListEditorMode::Edit, "Dryer Care",
      [&](TfrmWarranty& f) {
        script.Form<TfrmEntity>([](TfrmEntity& e) {
          EXPECT_EQ(e.edtName->Text(), "Bea") << "a provider without the role";
          return ui::mrCancel;
        });
        Click(f.btnProviderInfo);
        f.edtName->SetFocus();
        // With the option off, Enter in the name box acts as a click on OK and closes the window,
        // instead of moving to the next field.
        Keys(&f).Press(ui::VK_RETURN);
        EXPECT_NE(f.ModalResult(), ui::mrNone) << "without the option Enter is OK's";
      },
      script);
  ExpectVerified("a policy's coverage changed beside its provider's look-up");
}

// The buttons in two rows of four under the fields, Add in Change's place
// between OK and Cancel; in mode A the second row is hidden and the
// policy's message line moves up under the first (the warranty keeps the
// second row, its buttons off).
TEST_F(PolicyEditorsTest, TheButtonsStandInTheirRowsAndTheMessageLineUnderThem) {
  // `adding` says which of Add and Change fills the second place; `oneRow` says that the second
  // row is hidden. They are separate because a new warranty has Add visible and still keeps its
  // second row, while a new policy does not.
  auto check = [](TListEditor& f, bool adding, bool oneRow) {
    EXPECT_EQ(f.cmdAdd->Visible(), adding);
    ui::TControl* second = adding ? f.cmdAdd : f.cmdChange;
    const ui::TControl* row[] = {f.cmdOkay, second, f.cmdCancel, f.cmdHelp};
    for (size_t i = 1; i < std::size(row); ++i) {
      EXPECT_EQ(row[i]->Top(), f.cmdOkay->Top()) << i;
      EXPECT_GT(row[i]->Left(), row[i - 1]->Left() + row[i - 1]->Width()) << i;
    }
    EXPECT_EQ(f.cmdFind->Left(), f.cmdOkay->Left());
    EXPECT_GT(f.cmdFind->Top(), f.cmdOkay->Top() + f.cmdOkay->Height());
    EXPECT_EQ(f.cmdFind->Visible(), !oneRow);
    // The message line is measured against the lowest visible row: it must start below that row's
    // bottom edge, by less than 16, and end inside the window.
    const ui::TControl* above = oneRow ? f.cmdOkay : f.cmdFind;
    EXPECT_GT(f.txtMessage->Top(), above->Top() + above->Height());
    EXPECT_LT(f.txtMessage->Top(), above->Top() + above->Height() + 16);
    EXPECT_LE(f.txtMessage->Top() + f.txtMessage->Height(), f.ClientHeight());
  };
  ModalScript script;
  for (TListEditorMode mode : {TListEditorMode::Add, TListEditorMode::Edit}) {
    const bool adding = mode == TListEditorMode::Add;
    SCOPED_TRACE(adding ? "add" : "edit");
    Policy(
        mode, adding ? "" : "Auto", [&](TfrmPolicy& f) { check(f, adding, adding); }, script);
    Warranty(
        mode, adding ? "" : "Extended", [&](TfrmWarranty& f) { check(f, adding, false); }, script);
  }
}

// ---- The date boxes and their calendars

// One table over every box that takes a date: what typing each key leaves.
TEST_F(PolicyEditorsTest, EveryDateBoxTakesDigitsAndTwoSeparatorsOnly) {
  // One of the two function pointers is set and the other is null, and the loop opens the window
  // whose pointer is set. A new date box needs just another row here.
  struct Box {
    const char* what;
    ui::TEdit* (*policy)(TfrmPolicy&);
    ui::TEdit* (*warranty)(TfrmWarranty&);
  };
  const Box boxes[] = {
      {"policy start", [](TfrmPolicy& f) { return f.edtStartDate; }, nullptr},
      {"policy end", [](TfrmPolicy& f) { return f.edtEndDate; }, nullptr},
      {"warranty start", nullptr, [](TfrmWarranty& f) { return f.edtStartDate; }},
      {"warranty end", nullptr, [](TfrmWarranty& f) { return f.edtEndDate; }},
  };
  struct Typed {
    const char* keys;
    const char* kept;
  };
  // The filter counts characters and does not judge the date: "1a2//3-4" loses the letter and the
  // third separator and becomes "12//34", which is no date at all. Blanks, full stops and commas
  // are not separators here, so "1 2.3,4" leaves 1234.
  const Typed typings[] = {
      {"1a2//3-4", "12//34"},  // a third separator and a letter swallowed
      {"03-15-2024/", "03-15-2024"},
      {"1 2.3,4", "1234"},
      {"12/\x08\x08", "1"},  // Backspace always
  };
  auto check = [&](ui::TForm& f, ui::TEdit* box) {
    for (const Typed& t : typings) {
      SCOPED_TRACE(t.keys);
      // A new entry may already show a date, and the typing before left its own text, whose
      // separators would count towards the two allowed; each typing therefore starts from an empty
      // box.
      box->SetText("");
      TypeInto(f, box, t.keys);
      EXPECT_EQ(box->Text(), t.kept);
    }
  };
  for (const Box& b : boxes) {
    SCOPED_TRACE(b.what);
    ModalScript script;
    if (b.policy)
      Policy(
          TListEditorMode::Add, "", [&](TfrmPolicy& f) { check(f, b.policy(f)); }, script);
    else
      Warranty(
          TListEditorMode::Add, "", [&](TfrmWarranty& f) { check(f, b.warranty(f)); }, script);
  }
}

TEST_F(PolicyEditorsTest, TheCalendarWritesTheDateAcceptedInAddAndEditAndNothingInView) {
  DayFirstOption = true;
  DashDatesOption = true;
  ModalScript script;
  // Scripts the calendar for the next click on a calendar button. The callback runs after this
  // function has returned, so it holds its own copies of the two flags. A day is picked in every
  // case, and Enter or Escape decides whether it is taken.
  auto pick = [&](bool offered, bool accept) {
    script.Form<TFrmCalendar>([=](TFrmCalendar& d) {
      EXPECT_EQ(d.btnAccept->Visible(), offered);
      EXPECT_EQ(d.MonthCalendar1->Date(), kDec31);
      d.MonthCalendar1->UserSelect(rtl::EncodeDate(2025, 4, 2));
      Keys(&d).Press(accept ? ui::VK_RETURN : ui::VK_ESCAPE);
      return ui::mrNone;
    });
  };
  Policy(
      TListEditorMode::Edit, "Auto",
      [&](TfrmPolicy& f) {
        EXPECT_EQ(f.edtEndDate->Text(), "31-12-2024");
        pick(true, false);
        Click(f.EndCalendar);
        EXPECT_EQ(f.edtEndDate->Text(), "31-12-2024") << "nothing accepted";
        pick(true, true);
        Click(f.EndCalendar);
        // The picked 2 April 2025 is written in the format of the options set above, day first
        // with dashes, and the focus goes to the box that received it.
        EXPECT_EQ(f.edtEndDate->Text(), "02-04-2025");
        EXPECT_EQ(f.ActiveControl(), f.edtEndDate);
      },
      script);
  Warranty(
      TListEditorMode::View, "Dryer Care",
      [&](TfrmWarranty& f) {
        // The warranty keeps its calendar button in View, where the policy hides it. The calendar
        // then comes without its Accept button and is there for looking only.
        EXPECT_TRUE(f.BtnEndCalendar->Visible());
        pick(false, false);
        Click(f.BtnEndCalendar);
        EXPECT_EQ(f.edtEndDate->Text(), "31-12-2024");
        EXPECT_NE(f.ActiveControl(), f.edtEndDate) << "nothing written, no focus moved";
      },
      script);
}

}  // namespace
}  // namespace app::test
