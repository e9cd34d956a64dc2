// Covers: app/lists/Entity, app/lists/ListEditor
// The entity and place editor on the roll-ups' inventory: the name rules
// of both letters as one table (every refusal with its boxes and line,
// nothing written); a person added with roles reaches the caches of those
// roles, the open item editor's drop-downs and the journal; a renamed
// buyer takes its new name into the caches and the item editor while an
// unticked role drops it, and the items that name it show the new name; a
// place renamed while the item editor shows an item there is refused, and
// renamed otherwise reaches the items, the book's copy, the cache and the
// item lists; a rename in another letter case is stored; the totals panel
// and F2; the deletion refusals in their order; a deletion shows the
// neighbour, and deleting the only entity closes the window; the item
// editor's look-up opens the editor of E and P and leaves the caller's row
// on Lists where it was; a write the engine refuses names the row that
// failed (Lists or Address) and writes nothing; only the modes that type
// give their labels accelerators. Every case that writes ends with the
// verifier's Run All on the closed file.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/Lookups.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/items/EditorListSync.h"
#include "app/items/ListLookupPort.h"
#include "app/lists/Entity.h"
#include "app/lists/ListEditors.h"
#include "app/lists/ListJournal.h"
#include "app/lists/Listing.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "platform/db/Errors.h"
#include "platform/ui/StdCtrls.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "schema/SnapshotFields.h"
#include "schema/SystemFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::ModalScript;

using Fill = std::function<void(TfrmEntity&)>;

// The open item editor as its drop-downs: page 3 (benefactor, merchant,
// buyer) or page 2 (places).
class TEditorHost : public TEditorListHost {
 public:
  TEditorHost() : form_(new ui::TForm(nullptr)) {
    for (auto& combo : combos_) {
      combo = new ui::TComboBox(form_.get());
      combo->Items()->Add(std::string(SeparatorText));
    }
  }
  int32_t Page = 3;
  TEditorPage ShownPage() const override { return EditorPageOf(Page); }
  ui::TComboBox* Combo(TEditorCombo which) const override {
    return combos_[static_cast<int>(which)];
  }
  void RememberSelection(ui::TComboBox*) override {}
  void ClaimReopened() override {}
  void ShowClaimValue(bool, rtl::Currency) override {}
  std::string Lines(TEditorCombo which) const {
    std::string lines;
    const rtl::TStrings& items = *Combo(which)->Items();
    for (int i = 1; i < items.Count(); ++i) lines += (i > 1 ? "|" : "") + items[i];
    return lines;
  }

 private:
  std::unique_ptr<ui::TForm> form_;
  ui::TComboBox* combos_[6];
};

class EntityEditorTest : public RollUpTest {
 protected:
  Rows StartRows() override {
    Rows rows = RollUpRows();
    // The last numbers given: entity 2 (Bob), place 2 (Shed).
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextEntity, 3}, {schema::system::NextPlace, 3}});
    return rows;
  }
  void SetUp() override {
    RollUpTest::SetUp();
    Settings.MaxListEntries = 32000;
    Settings.ConfirmAdditions = Settings.ConfirmChanges = Settings.ConfirmNameChanges = false;
    Settings.EnterMovesFocus = false;
    Settings.ContactPanelShown = true;
    ReloadNameCaches();
  }
  void TearDown() override {
    CloseItemEditor();
    RollUpTest::TearDown();
  }
  void OpenItemEditor(int32_t page, TEditorMode mode) {
    host_.Page = page;
    before_ = SetEditorListHost(&host_);
    ItemEditorShown.ItemEditorOpen = true;
    ItemEditorShown.ItemEditorMode = mode;
  }
  void CloseItemEditor() {
    if (!ItemEditorShown.ItemEditorOpen) return;
    SetEditorListHost(before_);
    ItemEditorShown.ItemEditorOpen = false;
    ItemEditorShown.ItemEditorMode = TEditorMode::Closed;
    CurrentItem.PlaceName.Old.clear();
  }

  // Shows the editor of the letter in the mode on the name; `fill` acts for
  // the user and closes it (Cancel when still open). Answers the journal.
  std::vector<std::string> Run(TListType letter, TListEditorMode mode, const std::string& name,
                               const Fill& fill, ModalScript& script) {
    TJournalScope journal;
    script.Form<TfrmEntity>([&](TfrmEntity& f) {
      EXPECT_EQ(f.ListLetter, letter);
      fill(f);
      if (f.Visible() && f.ModalResult() == ui::mrNone) f.Close();
      return ui::mrNone;
    });
    shown_ = RunListEditor(letter, mode, name);
    return journal.Lines();
  }

  int32_t System(const char* field) { return IntAt(dm().System, {0}, field); }
  bool Has(TListType letter, const std::string& upper) {
    TDataMod::OpenOnFirstUse(*dm().Lists20, "ByName");
    return dm().Lists20->LocateKey({0, 0, ToText(letter), 0, upper});
  }
  zdb::TZDBTable& Row(TListType letter, const std::string& upper) {
    EXPECT_TRUE(Has(letter, upper)) << upper;
    return *dm().Lists20;
  }
  static bool Cached(TNameCacheKind kind, const std::string& name) {
    return NameCache(kind)->Lines().IndexOf(name) >= 0;
  }
  static void Tick(TfrmEntity& f, const char* box, bool on) {
    for (size_t i = 0; i < kEntityRoleCount; ++i)
      if (std::string(EntityRoles()[i].Box) == box) f.ckbRoles[i]->SetChecked(on);
  }

  TEditorHost host_;
  TEditorListHost* before_ = nullptr;
  std::string shown_;
};

TEST_F(EntityEditorTest, NamesThatBreakARuleAreRefusedAndNothingIsWritten) {
  struct Case {
    const char* typed;
    // Message boxes; a warning box when `warning`.
    std::vector<std::string> boxes;
    bool warning;
    std::string line;  // "{W}" stands for the type word
  };
  const Case cases[] = {
      {"zzzz",
       {"The name of {a} cannot consist of only lowercase 'z's."},
       false,
       " Please enter a valid name for the new {w}."},
      {"abc",
       {"Location name entered is invalid.", "Four characters are required."},
       true,
       " The {W} name is invalid - minimum length required is 4 characters."},
      {"#abc", {"First character is invalid."}, false, " First character must be a alpha letter."},
      {"ab,cd",
       {"Special characters not valid for name"},
       false,
       " Special characters not valid for name"},
      {"ab.cd",
       {"Special characters not valid for name"},
       false,
       " Special characters not valid for name"},
      {"{taken}", {"{W} already exists."}, false, " {W} already exists..."},
  };
  {
    // A name the rules allow to be taken (Bob is too short to type).
    TEntityRecords records(TListType::Entity);
    TListEntry acme;
    acme.Letter = TListType::Entity;
    acme.Name = "Acme Co";
    records.Add(acme);
  }
  const int32_t entities = System("SC0950"), places = System("SC0960");
  for (TListType letter : {TListType::Entity, TListType::Place}) {
    const bool place = letter == TListType::Place;
    auto words = [&](std::string text) {
      for (auto [mark, value] :
           {std::pair<std::string, std::string>{"{W}", place ? "Location" : "Entity"},
            {"{w}", place ? "place" : "entity"},
            {"{a}", place ? "a place" : "an entity"},
            {"{taken}", place ? " shed " : "acme co"}})
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
          text.replace(at, mark.size(), value);
      return text;
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(words(c.typed));
      ModalScript script;
      std::string line;
      const auto journal = Run(
          letter, TListEditorMode::Add, "",
          [&](TfrmEntity& f) {
            f.txtName->SetText(words(c.typed));
            if (c.warning)
              ExpectWarningBox(script, c.boxes[0], c.boxes[1]);
            else
              for (const std::string& box : c.boxes)
                apptest::ExpectMsgBox(script, words(box), "", msganswer::Ok);
            Click(f.cmdAdd);
            line = f.txtMessage->Text();
          },
          script);
      EXPECT_EQ(line, words(c.line));
      EXPECT_TRUE(journal.empty());
    }
  }
  {
    // OK with nothing typed closes; Add says no entries were made.
    ModalScript script;
    Run(
        TListType::Entity, TListEditorMode::Add, "",
        [&](TfrmEntity& f) {
          apptest::ExpectMsgBox(script, "No entries were made", "", msganswer::Ok);
          Click(f.cmdAdd);
          EXPECT_EQ(f.txtMessage->Text(), " Add failed - no entries were made.");
          Click(f.cmdOkay);
          EXPECT_NE(f.ModalResult(), ui::mrNone);
        },
        script);
  }
  EXPECT_EQ(System("SC0950"), entities);
  EXPECT_EQ(System("SC0960"), places);
  ExpectVerified("nothing added");
}

TEST_F(EntityEditorTest, NamesWithinTheRulesAreAddedWithTheirDescriptions) {
  struct Case {
    TListType letter;
    const char* name;
    bool person;
    const char *first, *middle, *last;
    const char* description;
  };
  const Case cases[] = {
      {TListType::Entity, "3M Co", false, "Three M Company", "", "", "Three M Company"},
      {TListType::Entity, "Ann@Home", true, "Ann", "", "Lee", "Ann Lee"},
      {TListType::Entity, "Jo #2-x/9", true, "", "", "Lee", "Lee"},
      {TListType::Place, "Barn", false, "The old barn ", "", "", "The old barn"},
  };
  const int32_t entities = System("SC0950"), places = System("SC0960");
  std::vector<std::string> journal;
  windows_.OpenLetters = "P";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalScript script;
    const auto lines = Run(
        c.letter, TListEditorMode::Add, "",
        [&](TfrmEntity& f) {
          f.txtName->SetText(c.name);
          if (c.letter == TListType::Entity) f.ckbPerson->SetChecked(c.person);
          f.txtFirstName->SetText(c.first);
          f.txtMiddleName->SetText(c.middle);
          f.txtLastName->SetText(c.last);
          Click(f.cmdAdd);
          EXPECT_EQ(f.txtMessage->Text(), " " + std::string(c.name) + " added successfully.");
          EXPECT_EQ(f.txtName->Text(), "");
        },
        script);
    journal.insert(journal.end(), lines.begin(), lines.end());
    EXPECT_EQ(Row(c.letter, schema::KeyName(c.name)).FieldByName("SR0060")->AsString(),
              c.description);
  }
  // Entities by the journal, places by the browser's refresh pass.
  EXPECT_EQ(journal, (std::vector<std::string>{JournalAddLine("3M Co", "Three M Company"),
                                               JournalAddLine("Ann@Home", "Ann Lee"),
                                               JournalAddLine("Jo #2-x/9", "Lee")}));
  EXPECT_EQ(windows_.ListRefreshes, 1);
  EXPECT_EQ(windows_.LastRefresh.Action, TListRefreshAction::Added);
  EXPECT_EQ(windows_.LastRefresh.Name, "Barn");
  EXPECT_EQ(System("SC0950"), entities + 3);
  EXPECT_EQ(System("SC0960"), places + 1);
  EXPECT_EQ(Settings.PlaceCount, places + 1);
  EXPECT_TRUE(Cached(TNameCacheKind::Place, "Barn"));
  ExpectVerified("four added");
}

TEST_F(EntityEditorTest, APersonWithRolesReachesTheirCachesAndTheItemEditor) {
  OpenItemEditor(3, TEditorMode::Edit);
  ModalScript script;
  const auto journal = Run(
      TListType::Entity, TListEditorMode::Add, "",
      [&](TfrmEntity& f) {
        f.txtName->SetText("Ann Lee");
        f.txtFirstName->SetText("Ann");
        f.txtLastName->SetText("Lee");
        f.txtPhone->SetText("(509) 555-1234");
        f.txtAddress2->SetText("  Flat 2");
        for (const char* role : {"ckbBuyer", "ckbMerchant", "ckbAdjuster"}) Tick(f, role, true);
        Click(f.cmdOkay);
        EXPECT_NE(f.ModalResult(), ui::mrNone);
      },
      script);
  EXPECT_EQ(journal, std::vector<std::string>{JournalAddLine("Ann Lee", "Ann Lee")});
  EXPECT_TRUE(Cached(TNameCacheKind::Buyer, "Ann Lee"));
  EXPECT_TRUE(Cached(TNameCacheKind::Merchant, "Ann Lee"));
  for (TNameCacheKind kind :
       {TNameCacheKind::Benefactor, TNameCacheKind::Beneficiary, TNameCacheKind::Borrower,
        TNameCacheKind::Manufacturer, TNameCacheKind::Owner})
    EXPECT_FALSE(Cached(kind, "Ann Lee")) << ToText(kind);
  EXPECT_EQ(host_.Lines(TEditorCombo::Combo2), "Ann Lee");  // buyer
  EXPECT_EQ(host_.Lines(TEditorCombo::Combo1), "Ann Lee");  // merchant
  EXPECT_EQ(host_.Lines(TEditorCombo::Combo3), "");         // benefactor
  zdb::TZDBTable& row = Row(TListType::Entity, "ANN LEE");
  EXPECT_TRUE(row.FieldByName("SR0400")->AsBoolean());
  EXPECT_TRUE(row.FieldByName("SR0441")->AsBoolean());
  EXPECT_FALSE(row.FieldByName("SR0420")->AsBoolean());
  const int32_t number = row.FieldByName("SR0030")->AsInteger();
  EXPECT_EQ(number, 3);
  zdb::TZDBTable& address = At(dm().Address, {0, "E", number});
  EXPECT_EQ(address.FieldByName("AD0260")->AsString(), "5095551234");
  // Line 2 is not trimmed.
  EXPECT_EQ(address.FieldByName("AD0140")->AsString(), "  Flat 2");
  EXPECT_TRUE(address.FieldByName("AD0070")->AsBoolean());
  ExpectVerified("a person added");
}

TEST_F(EntityEditorTest, ARenamedBuyerTakesItsNewNameEverywhereAndAnUntickedRoleDropsIt) {
  // Café is the buyer of Lamp (IT0310 = 1); its name breaks today's
  // rules, so the first save renames it too.
  OpenItemEditor(3, TEditorMode::Edit);
  std::vector<std::string> journal;
  {
    ModalScript script;
    journal = Run(
        TListType::Entity, TListEditorMode::Edit, "Caf\xE9",
        [&](TfrmEntity& f) {
          EXPECT_EQ(f.Caption(), " Edit Entity");
          f.txtName->SetText("Corner Cafe");
          Tick(f, "ckbBuyer", true);
          Tick(f, "ckbMerchant", true);
          Click(f.cmdChange);
          EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
          // Renamed again, merchant unticked in the same save.
          f.txtName->SetText("Corner Bistro");
          Tick(f, "ckbMerchant", false);
          Click(f.cmdOkay);
        },
        script);
  }
  EXPECT_EQ(shown_, "Corner Bistro");
  EXPECT_EQ(journal,
            (std::vector<std::string>{JournalRenameLine("Caf\xE9", "Corner Cafe", ""),
                                      JournalRenameLine("Corner Cafe", "Corner Bistro", "")}));
  EXPECT_TRUE(Cached(TNameCacheKind::Buyer, "Corner Bistro"));
  for (const char* old : {"Caf\xE9", "Corner Cafe"}) {
    EXPECT_FALSE(Cached(TNameCacheKind::Buyer, old)) << old;
    EXPECT_FALSE(Cached(TNameCacheKind::Merchant, old)) << old;
  }
  EXPECT_FALSE(Cached(TNameCacheKind::Merchant, "Corner Bistro"));
  EXPECT_EQ(host_.Lines(TEditorCombo::Combo2), "Corner Bistro");
  EXPECT_EQ(host_.Lines(TEditorCombo::Combo1), "");
  // The items name it by its number.
  TDataMod::OpenOnFirstUse(*dm().Items, "ByItemAll");
  ASSERT_TRUE(dm().Items->LocateKey({0, "LAMP"}));
  EXPECT_EQ(ListEntryName(TListType::Entity, dm().Items->FieldByName("IT0310")->AsInteger()),
            "Corner Bistro");
  // It was shown without an Address row and got one.
  TDataMod::OpenOnFirstUse(*dm().Address, "idxPrimaryKey");
  EXPECT_TRUE(dm().Address->LocateKey({0, "E", 1}));
  ExpectVerified("renamed");
}

// A rename in another letter case is no clash with the entry itself: it
// is stored, writes no rename line, and the caches and the book's copy
// take the new spelling.
TEST_F(EntityEditorTest, ARenameInAnotherLetterCaseIsStored) {
  OpenItemEditor(3, TEditorMode::Edit);
  struct Case {
    TListType letter;
    const char* before;
    const char* after;
    TNameCacheKind cache;
  };
  {
    // A buyer, so that a cache holds the name.
    ModalScript script;
    Run(
        TListType::Entity, TListEditorMode::Add, "",
        [&](TfrmEntity& f) {
          f.txtName->SetText("Ann Lee");
          f.txtFirstName->SetText("Ann");
          f.txtLastName->SetText("Lee");
          Tick(f, "ckbBuyer", true);
          Click(f.cmdOkay);
        },
        script);
  }
  const Case cases[] = {{TListType::Entity, "Ann Lee", "ANN LEE", TNameCacheKind::Buyer},
                        {TListType::Place, "House", "HOUSE", TNameCacheKind::Place}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    std::vector<std::string> journal;
    {
      ModalScript script;  // no box: nothing is refused
      journal = Run(
          c.letter, TListEditorMode::Edit, c.before,
          [&](TfrmEntity& f) {
            f.txtName->SetText(c.after);
            Click(f.cmdChange);
            EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
            Click(f.cmdOkay);
          },
          script);
    }
    EXPECT_EQ(shown_, c.after);
    EXPECT_EQ(Row(c.letter, c.after).FieldByName("SR0050")->AsString(), c.after);
    for (const std::string& line : journal) EXPECT_NE(line.substr(0, 1), "G") << line;
    // The cache holds the name in its new spelling only.
    const rtl::TStrings& names = NameCache(c.cache)->Lines();
    int spelled = 0;
    for (int i = 0; i < names.Count(); ++i)
      if (schema::KeyName(names[i]) == c.after) {
        EXPECT_EQ(names[i], c.after);
        ++spelled;
      }
    EXPECT_EQ(spelled, 1);
  }
  // The open item editor's buyer list.
  EXPECT_EQ(host_.Lines(TEditorCombo::Combo2), "ANN LEE");
  // The kitchen's copy of the house; its items keep the name they show
  // until a rename changes its upper case.
  EXPECT_EQ(At(dm().Lists20, {0, 25, "P", 0, 1}).FieldByName("SR0050")->AsString(), "HOUSE");
  ExpectVerified("renamed in another letter case");
}

TEST_F(EntityEditorTest, APlaceTheItemEditorShowsCannotBeRenamedUntilItAddsInstead) {
  windows_.OpenLetters = "P";
  Settings.ContactPanelShown = false;
  CurrentItem.PlaceName.Old = "House";
  OpenItemEditor(2, TEditorMode::View);
  host_.Combo(TEditorCombo::Combo1)->Items()->Add("House");
  {
    ModalScript script;
    Run(
        TListType::Place, TListEditorMode::Edit, "House",
        [&](TfrmEntity& f) {
          EXPECT_EQ(f.Caption(), " Edit Place");
          // The totals panel, as the last place editor left it; F2 switches.
          EXPECT_TRUE(f.dbTotals[3]->Visible());
          EXPECT_EQ(f.dbTotals[3]->Text(), "2");
          EXPECT_FALSE(f.txtPhone->Visible());
          EXPECT_EQ(f.lblF2->Caption(), "F2 = Contact");
          ui::testing::Keys(&f).Press(ui::VK_F2);
          EXPECT_TRUE(f.txtPhone->Visible());
          EXPECT_TRUE(Settings.ContactPanelShown);
          f.txtName->SetText("Main House");
          apptest::ExpectMsgBox(
              script,
              "Item locked by ITEM DETAIL window. Please close the ITEM DETIAL window first.", "",
              msganswer::Ok);
          Click(f.cmdChange);
          EXPECT_EQ(f.txtMessage->Text(), " Place locked by Item Detail Window.");
          // The editor adds a new item now.
          ItemEditorShown.ItemEditorMode = TEditorMode::Add;
          Click(f.cmdChange);
          EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
        },
        script);
  }
  TDataMod::OpenOnFirstUse(*dm().Items, "ByItemAll");
  for (const char* item : {"LAMP", "TOASTER"}) {
    ASSERT_TRUE(dm().Items->LocateKey({0, item})) << item;
    EXPECT_EQ(dm().Items->FieldByName("IT0130")->AsString(), "Main House") << item;
  }
  EXPECT_EQ(At(dm().Lists20, {0, 25, "P", 0, 1}).FieldByName("SR0050")->AsString(), "Main House");
  EXPECT_TRUE(Cached(TNameCacheKind::Place, "Main House"));
  EXPECT_FALSE(Cached(TNameCacheKind::Place, "House"));
  EXPECT_EQ(host_.Lines(TEditorCombo::Combo1), "Main House");
  EXPECT_EQ(windows_.ItemListRefreshes, 1);
  EXPECT_EQ(windows_.ListRefreshes, 1);
  ExpectVerified("place renamed");
}

TEST_F(EntityEditorTest, EnterMovesThroughTheBoxesAndTheZipCodeTakesDigitsOnly) {
  Settings.EnterMovesFocus = true;
  ModalScript script;
  Run(
      TListType::Entity, TListEditorMode::Add, "",
      [&](TfrmEntity& f) {
        std::vector<const ui::TControl*> seen;
        f.txtName->SetFocus();
        for (int i = 0; i < 16; ++i) {
          ui::testing::Keys(&f).Press(ui::VK_RETURN);
          seen.push_back(f.ActiveControl());
        }
        const std::vector<const ui::TControl*> expected = {
            f.ckbPerson,   f.txtFirstName, f.txtMiddleName, f.txtLastName,
            f.txtAddress1, f.txtAddress2,  f.txtCity,       f.txtState,
            f.txtZipCode,  f.txtContact,   f.txtPhone,      f.txtPhoneExt,
            f.txtEmail,    f.edtFax,       f.ckbRoles[0],   f.ckbRoles[2]};
        EXPECT_EQ(seen, expected);
        // F2 beeps in an entity editor.
        const int beeps = ui::testing::Beeps();
        ui::testing::Keys(&f).Press(ui::VK_F2);
        EXPECT_EQ(ui::testing::Beeps(), beeps + 1);
        f.txtZipCode->SetFocus();
        ui::testing::Keys(&f).Type("12a-3.4 5");
        EXPECT_EQ(f.txtZipCode->Text(), "12-345");
        f.txtZipCode->SetText("");
      },
      script);
}

TEST_F(EntityEditorTest, ViewModeUndoesEveryTick) {
  ModalScript script;
  Run(
      TListType::Entity, TListEditorMode::View, "Bob",
      [&](TfrmEntity& f) {
        EXPECT_EQ(f.Caption(), " View Entity");
        EXPECT_FALSE(f.cmdChange->Visible());
        EXPECT_TRUE(f.txtFirstName->ReadOnly());
        f.ckbPerson->Toggle();
        EXPECT_EQ(f.txtMessage->Text(), " Changes not allowed in VIEW mode.");
        EXPECT_TRUE(f.ckbPerson->Checked());
        f.ckbRoles[5]->Toggle();
        EXPECT_FALSE(f.ckbRoles[5]->Checked());
        EXPECT_EQ(f.ActiveControl(), f.cmdCancel);
      },
      script);
}

// A write refused by the engine names the row that failed: the Lists row
// in the information colours, the Address row in the error colours; the
// transaction takes the other row back, so nothing is written.
TEST_F(EntityEditorTest, AFailedWriteNamesTheRowThatFailedAndWritesNothing) {
  struct Case {
    TListType letter;
    TListEditorMode mode;
    const char* name;   // the entry edited, "" in add mode
    bool addressFails;  // else the Lists row's
    const char* box;
    const char* line;
    ui::TColor colour;
  };
  const Case cases[] = {
      {TListType::Entity, TListEditorMode::Add, "", true, "Add of Address failed [43]",
       " Add of address failed.", ui::clMaroon},
      {TListType::Entity, TListEditorMode::Edit, "Bob", true, "Edit of Address failed [42]",
       " Change of address failed.", ui::clMaroon},
      {TListType::Place, TListEditorMode::Add, "", true, "Add of Address failed [43]",
       " Add of address failed.", ui::clMaroon},
      {TListType::Entity, TListEditorMode::Add, "", false, "Add of Dana failed [41]",
       " Add to List table failed.", ui::clTeal},
      {TListType::Entity, TListEditorMode::Edit, "Bob", false, "Edit of Dana failed [40]",
       " Change of List table failed.", ui::clTeal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.mode) + (c.addressFails ? " Address" : " Lists"));
    const int32_t next = System(c.letter == TListType::Place ? "SC0870" : "SC0880");
    const int32_t count = System(c.letter == TListType::Place ? "SC0960" : "SC0950");
    zdb::TZDBTable& refusing = c.addressFails ? *dm().Address : *dm().Lists;
    refusing.BeforePost = [](db::TDataSet*) { db::DatabaseError("the disk refused the row"); };
    ModalScript script;
    std::string line;
    ui::TColor colour = ui::clNone;
    Run(
        c.letter, c.mode, c.name,
        [&](TfrmEntity& f) {
          f.txtName->SetText("Dana");
          f.txtCity->SetText("Springfield");
          script.Message(c.box, ui::mrOk);
          Click(c.mode == TListEditorMode::Add ? f.cmdAdd : f.cmdChange);
          line = f.txtMessage->Text();
          colour = f.txtMessage->Color();
        },
        script);
    refusing.BeforePost = nullptr;
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(colour, c.colour);
    EXPECT_FALSE(Has(c.letter, "DANA"));
    if (*c.name) {
      EXPECT_TRUE(Has(c.letter, "BOB"));
    }
    EXPECT_EQ(System(c.letter == TListType::Place ? "SC0870" : "SC0880"), next);
    EXPECT_EQ(System(c.letter == TListType::Place ? "SC0960" : "SC0950"), count);
  }
  ExpectVerified("every failed write taken back");
}

// The captions of the labels the window shows that hold an accelerator.
void CollectAccelerators(const ui::TControl* control, std::vector<std::string>& found) {
  if (!control->Visible()) return;
  if (auto* label = dynamic_cast<const ui::TLabel*>(control)) {
    const std::string caption = label->Caption();
    if (caption.find('&') != std::string::npos) found.push_back(caption);
  }
  if (auto* parent = dynamic_cast<const ui::TWinControl*>(control))
    for (int i = 0; i < parent->ControlCount(); ++i)
      CollectAccelerators(parent->Controls(i), found);
}

TEST_F(EntityEditorTest, OnlyTheModesThatTypeGiveTheirLabelsAccelerators) {
  struct Case {
    TListType letter;
    TListEditorMode mode;
    const char* name;
    std::vector<std::string> accelerators;
  };
  const std::vector<std::string> personBoxes = {"&Entity:", "&First:", "&Middle:", "&Last:"};
  const Case cases[] = {
      {TListType::Entity, TListEditorMode::Edit, "Bob", personBoxes},
      {TListType::Entity, TListEditorMode::View, "Bob", {}},
      {TListType::Entity, TListEditorMode::LookUp, "Bob", {}},
      {TListType::Place, TListEditorMode::View, "Shed", {}},
      {TListType::Place, TListEditorMode::LookUp, "Shed", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToText(c.mode) + " " + c.name);
    ModalScript script;
    std::vector<std::string> found;
    Run(
        c.letter, c.mode, c.name,
        [&](TfrmEntity& f) {
          if (c.letter == TListType::Entity) {
            EXPECT_TRUE(f.ckbPerson->Checked());
          }
          CollectAccelerators(&f, found);
        },
        script);
    // Edit mode's address labels have theirs too; only the name's are listed.
    if (c.accelerators.empty()) {
      EXPECT_EQ(found, c.accelerators);
    } else {
      for (const std::string& caption : c.accelerators)
        EXPECT_NE(std::find(found.begin(), found.end(), caption), found.end()) << caption;
    }
  }
}

// Bob provides the Auto policy; Barn holds an item but no room or box.
class EntityDeleteRefusalTest : public EntityEditorTest {
 protected:
  Rows StartRows() override {
    Rows rows = EntityEditorTest::StartRows();
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 2}},
        {{schema::lists::Provider, 2}});
    rows.push_back(verifier::test::Entry(0, "P", 0, 3, "Barn", {{schema::lists::ItemCount, 1}}));
    return rows;
  }
};

TEST_F(EntityDeleteRefusalTest, DeletionsAreRefusedInTheirOrder) {
  struct Case {
    TListType letter;
    const char* name;
    std::function<void(TfrmEntity&)> before;  // nothing when empty
    std::string box;                          // a warning box when `line2` is set
    std::string line2;
    std::string line;
  };
  const Case cases[] = {
      {TListType::Entity, "Bob", [](TfrmEntity& f) { f.txtCity->SetText("Leeds"); },
       "Changes have been made.", "Delete not allowed.",
       " Changes were made - deletion not allowed"},
      {TListType::Entity, "Bob", nullptr, " BOB is in use - deletion not allowed", "",
       "  BOB is in use - deletion not allowed"},
      {TListType::Entity, "Caf\xE9", nullptr, "Entity is in use - deletion not allowed.", "",
       " Entity is in use - deletion not allowed."},
      {TListType::Place, "Shed", nullptr, "Location SHED is in use - deletion not allowed", "",
       " Location SHED is in use - deletion not allowed"},
      {TListType::Place, "Barn", nullptr, "Place is in use - deletion not allowed.", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    ModalScript script;
    std::string line;
    const auto journal = Run(
        c.letter, TListEditorMode::Edit, c.name,
        [&](TfrmEntity& f) {
          if (c.before) c.before(f);
          if (!c.line2.empty())
            ExpectWarningBox(script, c.box, c.line2);
          else
            apptest::ExpectMsgBox(script, c.box, "", msganswer::Ok);
          Click(f.cmdDelete);
          line = f.txtMessage->Text();
          if (c.before) f.txtCity->SetText("");
        },
        script);
    EXPECT_EQ(line, c.line);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(Has(c.letter, schema::KeyName(c.name)));
  }
}

TEST_F(EntityEditorTest, ADeletionTakesTheRowsAndShowsTheNeighbour) {
  const int32_t count = System("SC0950"), deleted = System("SC1730");
  // Bob renamed (his name is too short for today's rules) as an owner,
  // with an Address row.
  {
    ModalScript script;
    Run(
        TListType::Entity, TListEditorMode::Edit, "Bob",
        [&](TfrmEntity& f) {
          f.txtName->SetText("Bobby");
          Tick(f, "ckbOwner", true);
          Click(f.cmdOkay);
        },
        script);
  }
  ASSERT_TRUE(Cached(TNameCacheKind::Owner, "Bobby"));
  const int32_t addresses = System("SC1750");
  OpenItemEditor(8, TEditorMode::Edit);
  host_.Combo(TEditorCombo::Combo2)->Items()->Add("Bobby");
  ModalScript script;
  std::string after;
  const auto journal = Run(
      TListType::Entity, TListEditorMode::Edit, "Bobby",
      [&](TfrmEntity& f) {
        script.Form<TfrmNotifyLong>([](TfrmNotifyLong& n) {
          EXPECT_EQ(n.Caption(), "DELETE ENTITY: Bobby");
          EXPECT_EQ(n.lblNotify->Caption(), "You are about to permanently delete an entity.");
          EXPECT_EQ(n.HelpContext(), 643);
          return ui::mrOk;
        });
        // Café, shown next, has no Address row.
        apptest::ExpectMsgBox(script, "Address for location not found[44].", "", msganswer::Ok);
        Click(f.cmdDelete);
        after = f.txtName->Text();
        EXPECT_EQ(f.txtMessage->Text(), " Delete of Entity Bobby successful.");
      },
      script);
  EXPECT_EQ(after, "Caf\xE9");
  EXPECT_EQ(journal, std::vector<std::string>{JournalDeleteLine("Bobby")});
  EXPECT_FALSE(Has(TListType::Entity, "BOBBY"));
  EXPECT_EQ(System("SC0950"), count - 1);
  EXPECT_EQ(System("SC1730"), deleted + 1);
  EXPECT_EQ(System("SC1750"), addresses + 1);
  EXPECT_FALSE(Cached(TNameCacheKind::Owner, "Bobby"));
  EXPECT_EQ(host_.Lines(TEditorCombo::Combo2), "");
  ExpectVerified("deleted");
}

// Bob is the bookset's only entity: Café and what names it are gone.
class OnlyEntityTest : public EntityEditorTest {
 protected:
  Rows StartRows() override {
    Rows rows = EntityEditorTest::StartRows();
    using verifier::test::Change;
    using verifier::test::Drop;
    Drop(rows, "Lists",
         {{schema::lists::Book, 0}, {schema::lists::ListType, "E"}, {schema::lists::Entry, 1}});
    for (const char* item : {"LAMP", "TOASTER"})
      Drop(rows, "Cross", {{schema::cross::ListType, "E"}, {schema::cross::ItemKey, item}});
    for (const char* role : {"N", "Y", "B"})
      Drop(rows, "Snapshot", {{schema::snapshot::ListType, "E"}, {schema::snapshot::Role, role}});
    Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
           {{schema::items::Buyer, 0}, {schema::items::Owner, 0}});
    Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
           {{schema::items::Beneficiary, 0}});
    Change(rows, "System", {{schema::system::Bookset, 0}}, {{schema::system::EntityCount, 1}});
    return rows;
  }
};

TEST_F(OnlyEntityTest, DeletingTheOnlyEntityClosesTheWindow) {
  ModalScript script;
  bool closed = false;
  const int32_t addresses = System("SC1750");
  Run(
      TListType::Entity, TListEditorMode::Edit, "Bob",
      [&](TfrmEntity& f) {
        script.Form<TfrmNotifyLong>(ui::mrOk);
        // Bob has no Address row: the deletion goes on and says so.
        apptest::ExpectMsgBox(script, "ERROR: Address not found [48]", "", msganswer::Ok);
        ExpectWarningBox(script, "There are no more entities to edit. This window will now close.",
                         "");
        Click(f.cmdDelete);
        closed = f.ModalResult() != ui::mrNone || !f.Visible();
      },
      script);
  EXPECT_TRUE(closed);
  EXPECT_FALSE(Has(TListType::Entity, "BOB"));
  EXPECT_EQ(System("SC0950"), 0);
  EXPECT_EQ(System("SC1750"), addresses);
  ExpectVerified("the only entity deleted");
}

TEST_F(EntityEditorTest, TheItemEditorsLookUpOpensTheEditorOfEntitiesAndPlaces) {
  InstallListEditors();
  struct Case {
    TListType letter;
    const char* name;
    const char* caption;
  };
  for (const Case& c : {Case{TListType::Entity, "Bob", " View Entity"},
                        Case{TListType::Place, "Shed", " View Place"}}) {
    SCOPED_TRACE(c.name);
    ModalScript script;
    script.Form<TfrmEntity>([&](TfrmEntity& f) {
      EXPECT_EQ(f.EditorMode, TListEditorMode::LookUp);
      EXPECT_EQ(f.Caption(), c.caption);
      EXPECT_EQ(f.txtName->Text(), c.name);
      EXPECT_FALSE(f.cmdFind->Enabled());
      EXPECT_FALSE(f.cmdNext->Enabled());
      // Centred on the desktop as laid out.
      EXPECT_EQ(f.Left(), std::max(0, (ui::Screen->Width() - f.Width()) / 2));
      EXPECT_EQ(f.Top(), std::max(0, (ui::Screen->Height() - f.Height()) / 2));
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    // The caller stands on Lists at a row of its own, which it keeps.
    ASSERT_TRUE(LocateListEntry(*DataMod->Lists, TListType::Category, 0, "TOOLS"));
    TListLookupRequest request;
    request.Letter = c.letter;
    request.Name = c.name;
    ListLookups().Open(request);
    EXPECT_EQ(dm().Lists->FieldByName("SR0050")->AsString(), "Tools");
    EXPECT_EQ(dm().Lists->IndexName(), "ByName");
  }
}

}  // namespace
}  // namespace app::test
