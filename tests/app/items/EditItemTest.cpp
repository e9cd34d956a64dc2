// Covers: app/items/EditorPages, app/items/PageLayouts, app/items/OpenItemEditor,
//   app/items/EditorValuePage,
//   app/items/EditorLists
// The item editor in the running program: opened from the item lists in
// each mode and scope, switched by a second request, its pages against
// their tables in each mode, the page switch refused by a validator, the
// view-mode guards, the keys through the real dispatch, the moves at both
// ends of the scope, the close with its question, and a look at every page.
#include "app/items/EditItem.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemServices.h"
#include "app/items/PageLayouts.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Testing.h"
#include "schema/ListsFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/items/EditorFixture.h"

namespace apptest {
namespace {

using app::TEditItem;
using app::TEditorMode;
using app::TItemList;
using ui::testing::Click;
using ui::testing::Keys;
using ui::testing::ModalScript;

class EditItemTest : public EditorTest {
 protected:
  // The item shown has no buyer, as loaded (the fixture's lamp has one
  // without a sold date, which its amounts page refuses to leave).
  static void WithoutBuyer() {
    app::TCurrentItem& item = app::CurrentItem;
    item.BuyerName.Old = item.BuyerName.New = app::NoSelectionText;
    item.Buyer.Old = item.Buyer.New = 0;
  }

  // Runs `act`, during which the confirmation window comes up (with this
  // first line, when one is given) and is answered Yes or No.
  static void Confirming(bool yes, const std::string& firstLine, const std::function<void()>& act) {
    ModalScript script;
    script.Form<app::TfrmConfirm>([=](app::TfrmConfirm& f) {
      if (!firstLine.empty()) {
        EXPECT_EQ(f.label1->Caption(), firstLine);
      }
      EXPECT_EQ(f.Caption(), "CONFIRM?");
      Click(yes ? f.cmdYes : f.cmdNo);
      return ui::mrNone;
    });
    act();
    ui::testing::Idle();
    script.Verify();
  }

  // Closes the editor; an addition with input is dropped (Yes).
  static void CloseEditor(TEditItem* e) {
    if (app::ItemEditorShown.ItemEditorMode == TEditorMode::Add && app::NewItemHasData()) {
      Confirming(true, "", [e] { e->Close(); });
    } else {
      e->Close();
      ui::testing::Idle();
    }
  }

  static void ExpectNothingTakesInput(ui::TWinControl* parent) {
    for (int i = 0; i < parent->ControlCount(); ++i) {
      ui::TControl* child = parent->Controls(i);
      if (!child->Visible()) continue;
      if (auto* edit = dynamic_cast<ui::TEdit*>(child)) {
        EXPECT_TRUE(edit->ReadOnly()) << edit->Name() << " " << edit->Left() << "," << edit->Top();
      } else if (auto* memo = dynamic_cast<ui::TMemo*>(child)) {
        EXPECT_TRUE(memo->ReadOnly());
      } else if (auto* combo = dynamic_cast<ui::TComboBox*>(child)) {
        EXPECT_FALSE(combo->TabStop()) << combo->Left() << "," << combo->Top();
      } else if (auto* label = dynamic_cast<ui::TLabel*>(child)) {
        EXPECT_EQ(label->Caption().find('&'), std::string::npos) << label->Caption();
      }
      if (auto* inner = dynamic_cast<ui::TWinControl*>(child)) ExpectNothingTakesInput(inner);
    }
  }

  // The editor on the kitchen's lamp (the list's first item) in `mode`.
  TEditItem* OpenKitchen(TEditorMode mode) {
    TItemList* kitchen = OpenBook("Kitchen");
    if (!kitchen) return nullptr;
    Click(mode == TEditorMode::Add    ? static_cast<ui::TControl*>(kitchen->cmdNew)
          : mode == TEditorMode::Edit ? static_cast<ui::TControl*>(kitchen->cmdEdit)
                                      : static_cast<ui::TControl*>(kitchen->sbtnView));
    ui::testing::Idle();
    return Editor();
  }

  // The editor windows among the main window's children.
  int EditorsOpen() const {
    int count = 0;
    for (int i = 0; i < Main()->MDIChildCount(); ++i)
      if (dynamic_cast<TEditItem*>(Main()->MDIChildren(i)) && !Main()->MDIChildren(i)->Released())
        ++count;
    return count;
  }

  // The bottom buttons shown, left to right, with their lefts.
  static std::string ButtonRow(TEditItem* e) {
    const std::pair<ui::TBitBtn*, const char*> buttons[] = {
        {e->cmdOkay, "OK"},       {e->cmdAdd, "Add"},      {e->cmdChange, "Change"},
        {e->cmdCancel, "Cancel"}, {e->cmdFind, "Find"},    {e->cmdPrev, "Prev"},
        {e->cmdNext, "Next"},     {e->cmdDelete, "Delete"}};
    std::vector<std::pair<int, std::string>> shown;
    for (auto [button, name] : buttons)
      if (button->Visible()) shown.push_back({button->Left(), name});
    std::sort(shown.begin(), shown.end());
    std::string text;
    for (const auto& [left, name] : shown)
      text += (text.empty() ? "" : " ") + name + "@" + std::to_string(left);
    return text;
  }

  // The name of the editor's focused control, as the form declares it.
  static std::string FocusedName(TEditItem* e) {
    const ui::TWinControl* active = e->ActiveControl();
    const std::pair<const ui::TWinControl*, const char*> named[] = {
        {e->edtField1, "edtField1"}, {e->edtField2, "edtField2"}, {e->edtField3, "edtField3"},
        {e->combobox1, "combobox1"}, {e->combobox2, "combobox2"}, {e->combobox3, "combobox3"},
        {e->DBEdit1, "DBEdit1"},     {e->DBEdit2, "DBEdit2"},     {e->DBEdit3, "DBEdit3"},
        {e->DBMemo1, "DBMemo1"},     {e->CheckBox1, "CheckBox1"}, {e->cbxBox, "cbxBox"},
        {e->cmdOkay, "cmdOkay"},     {e->cmdCancel, "cmdCancel"}};
    for (auto [control, name] : named)
      if (control == active) return name;
    return active ? "another control" : "";
  }
};

// ---- Opening, in each mode and scope

TEST_F(EditItemTest, OpensFromTheItemListsInEachModeAndScope) {
  ASSERT_TRUE(Run(EditorRows()));
  struct Case {
    const char* list;  // the item list's caption
    const char* button;
    const char* caption;
    const char* mode;
    const char* message;
    const char* buttons;
    const char* focus;
    const char* item;  // the item shown
    int inScope;       // EditorListCount after the activation
  };
  const Case cases[] = {
      {"Item List: Kitchen", "New", "New Items For Book: Kitchen", "Add",
       " Please add your new item...", "OK@92 Add@235 Cancel@377", "edtField1", "", 2},
      {"Item List: Kitchen", "Edit", "Edit Items In Book: Kitchen", "Edit", " Edit mode",
       "OK@7 Change@83 Cancel@159 Find@235 Prev@311 Next@387 Delete@463", "combobox2", "Lamp", 2},
      {"Item List: Kitchen", "View", "View Items In Book: Kitchen", "View", " View mode",
       "Cancel@66 Find@179 Prev@292 Next@405", "cmdCancel", "Lamp", 2},
      {"Items In Box: Box A", "Edit", "Edit Items In Box: Box A", "Edit", " Edit mode",
       "OK@7 Change@83 Cancel@159 Find@235 Prev@311 Next@387 Delete@463", "combobox2", "Toaster",
       1},
      {"Items In Box: Box A", "View", "View Items In Box: Box A", "View", " View mode",
       "Cancel@66 Find@179 Prev@292 Next@405", "cmdCancel", "Toaster", 1},
      {"ALL ITEMS", "Edit", "Edit All Items", "Edit", " Edit mode",
       "OK@7 Change@83 Cancel@159 Find@235 Prev@311 Next@387 Delete@463", "combobox2", "Drill", 4},
      {"ALL ITEMS", "View", "View All Items", "View", " View mode",
       "Cancel@66 Find@179 Prev@292 Next@405", "cmdCancel", "Drill", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " " + c.button);
    const std::string list = c.list;
    if (list == "Item List: Kitchen") {
      OpenBook("Kitchen");
    } else if (list == "ALL ITEMS") {
      Main()->ItemsAllClick();
    } else {
      app::ItemListHandOver.RequestedBoxName = "Box A";
      Main()->ShowBoxItems();
    }
    TItemList* items = ItemList(list);
    ASSERT_NE(items, nullptr);
    const std::string button = c.button;
    Click(button == "New"    ? static_cast<ui::TControl*>(items->cmdNew)
          : button == "Edit" ? static_cast<ui::TControl*>(items->cmdEdit)
                             : static_cast<ui::TControl*>(items->sbtnView));
    ui::testing::Idle();
    TEditItem* e = Editor();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(app::ItemEditorShown.ItemEditorOpen);
    EXPECT_EQ(EditorsOpen(), 1);
    EXPECT_EQ(e->Caption(), c.caption);
    EXPECT_EQ(e->lblMode->Caption(), c.mode);
    EXPECT_EQ(e->txtMessage->Text(), c.message);
    EXPECT_EQ(e->txtMessage->Color(), ui::clTeal);
    EXPECT_EQ(ButtonRow(e), c.buttons);
    EXPECT_EQ(FocusedName(e), c.focus);
    EXPECT_EQ(app::CurrentItem.ItemName.Old, c.item);
    EXPECT_EQ(rtl::AnsiUpperCase(app::ItemEditorShown.CurrentItemName), rtl::AnsiUpperCase(c.item));
    EXPECT_EQ(app::EditorState.EditorListCount, c.inScope);
    EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 1);
    EXPECT_EQ(e->HelpContext(), 161);
    EXPECT_EQ(e->cmdPrint->Visible(), button != "New");
    // Enter presses OK while adding or changing, Close while viewing.
    const bool viewing = button == "View";
    EXPECT_EQ(e->cmdOkay->Default(), !viewing);
    EXPECT_EQ(e->cmdCancel->Default(), viewing);
    EXPECT_EQ(e->cmdCancel->Caption(), viewing ? "&Close" : "&Cancel");
    // Page 1's inputs take typing except while viewing; the status date
    // never does.
    EXPECT_EQ(e->edtField1->ReadOnly(), viewing);
    EXPECT_EQ(e->edtField1->TabStop(), !viewing);
    EXPECT_TRUE(e->edtField3->ReadOnly());
    EXPECT_EQ(e->label1->Caption(), viewing ? "Name" : "&Name");
    EXPECT_EQ(e->ComboNone1->Visible(), !viewing);
    e->Close();
    ui::testing::Idle();
    EXPECT_FALSE(app::ItemEditorShown.ItemEditorOpen);
    EXPECT_EQ(Editor(), nullptr);
    items->Close();
    ui::testing::Idle();
  }
  ExpectVerifiedAfterExit("opened in each mode");
}

TEST_F(EditItemTest, EnterMovingTheFocusLeavesNoDefaultButton) {
  ASSERT_TRUE(Run(EditorRows()));
  // The option that lets Enter move between fields.
  app::Settings.EnterMovesFocus = true;
  TEditItem* e = OpenKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  WithoutBuyer();
  for (int page = 1; page <= 8; ++page) {
    SCOPED_TRACE(page);
    Click(e->PageButton(page));
    EXPECT_EQ(app::PageNumber(e->ItemEditorPage), page);
    EXPECT_FALSE(e->cmdOkay->Default());
    EXPECT_FALSE(e->cmdCancel->Default());
  }
  ExitProgram();
}

// ---- A second request

TEST_F(EditItemTest, ASecondRequestSwitchesTheOneEditorAndAsksOnlyAboutUnsavedInput) {
  ASSERT_TRUE(Run(EditorRows()));
  TItemList* kitchen = OpenBook("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  Click(kitchen->cmdEdit);
  TEditItem* e = Editor();
  ASSERT_NE(e, nullptr);
  // The same item and mode again: nothing switches, nothing is asked.
  Click(kitchen->cmdEdit);
  ui::testing::Idle();
  EXPECT_EQ(Editor(), e);
  EXPECT_EQ(e->Caption(), "Edit Items In Book: Kitchen");
  // Unchanged: the view of the toaster follows without a question, on the
  // page shown (the notes page then says " Note ").
  Click(e->cmdNotes);
  ASSERT_EQ(app::PageNumber(e->ItemEditorPage), 4);
  kitchen->ItemTable->Last();
  Click(kitchen->sbtnView);
  ui::testing::Idle();
  EXPECT_EQ(Editor(), e);
  EXPECT_EQ(EditorsOpen(), 1);
  EXPECT_EQ(e->Caption(), "View Items In Book: Kitchen");
  EXPECT_EQ(e->lblMode->Caption(), "View");
  EXPECT_EQ(app::CurrentItem.ItemName.New, "Toaster");
  EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 4);
  EXPECT_EQ(e->groupbox1->Caption(), " Note ");
  EXPECT_TRUE(e->DBMemo1->ReadOnly());
  // A view switches to an addition without a question: from page 6 back
  // to page 1, with nothing of page 6 left.
  Click(e->cmdEstate);
  ASSERT_EQ(app::PageNumber(e->ItemEditorPage), 6);
  Click(kitchen->cmdNew);
  ui::testing::Idle();
  EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 1);
  EXPECT_EQ(e->groupbox1->Caption(), " Item ");
  EXPECT_EQ(e->Label4->Caption(), "Stat&us");
  EXPECT_FALSE(e->sbtnLook3->Visible());
  EXPECT_FALSE(e->DateBtn1->Visible());
  EXPECT_TRUE(e->cbxMadeBy->Visible());
  EXPECT_EQ(e->Caption(), "New Items For Book: Kitchen");
  EXPECT_EQ(app::DataMod->Items20->State(), db::dsInsert);
  EXPECT_EQ(FocusedName(e), "edtField1");

  // Typed input of the new item: the next request asks, and No keeps the
  // addition.
  e->edtField2->SetText("A new chair");
  kitchen->ItemTable->First();
  Confirming(false, "WARNING! Data entered for Add", [&] { Click(kitchen->cmdEdit); });
  EXPECT_EQ(e->Caption(), "New Items For Book: Kitchen");
  EXPECT_EQ(app::CurrentItem.Description.New, "A new chair");
  EXPECT_EQ(app::DataMod->Items20->State(), db::dsInsert);
  // Yes drops it and edits the lamp.
  Confirming(true, "WARNING! Data entered for Add", [&] { Click(kitchen->cmdEdit); });
  EXPECT_EQ(e->Caption(), "Edit Items In Book: Kitchen");
  EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Lamp");
  EXPECT_EQ(app::DataMod->Items20->State(), db::dsEdit);
  // A change of the lamp asks with the change's words before the view.
  e->edtField2->SetText("A brighter lamp");
  kitchen->ItemTable->Last();
  Confirming(false, "WARNING! Changes entered for item", [&] { Click(kitchen->sbtnView); });
  EXPECT_EQ(e->Caption(), "Edit Items In Book: Kitchen");
  EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Lamp");
  EXPECT_EQ(EditorsOpen(), 1);
  e->edtField2->SetText(app::CurrentItem.Description.Old);
  ExpectVerifiedAfterExit("switched");
}

TEST_F(EditItemTest, AnEditorSwitchedToAnotherBookSaysSoOnce) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(TEditorMode::View);
  ASSERT_NE(e, nullptr);
  TItemList* garage = OpenBook("Garage");
  ASSERT_NE(garage, nullptr);
  // Another item list leaves the editor's row as the editor holds it.
  EXPECT_EQ(app::DataMod->Items20->State(), db::dsEdit);
  EXPECT_EQ(app::DataMod->Items20->FieldByName("IT0020")->AsString(), "LAMP");
  const int beeps = ui::testing::Beeps();
  Click(garage->sbtnView);
  ui::testing::Idle();
  ASSERT_EQ(Editor(), e);
  EXPECT_EQ(e->Caption(), "View Items In Book: Garage");
  EXPECT_EQ(e->txtMessage->Text(),
            " The book has changed. Please refer to the window's title bar.");
  EXPECT_EQ(e->txtMessage->Color(), ui::clMaroon);
  EXPECT_EQ(ui::testing::Beeps(), beeps + (app::BeepOnMessages ? 1 : 0));
  // The next paint has nothing to say.
  Click(e->cmdNotes);
  e->Repaint();
  EXPECT_EQ(e->txtMessage->Text(), "");
  ExitProgram();
}

// ---- The pages

// Every page of every mode: what the page's table places stands where it
// says and nothing of another page is left showing; no two inputs overlap
// and each lies inside the window; captions carry their accelerators
// except while viewing; the page's button is blue; each page is pictured.
TEST_F(EditItemTest, EachPageStandsAsItsTableSaysInEachMode) {
  ASSERT_TRUE(Run(EditorRows()));
  for (TEditorMode mode : {TEditorMode::Add, TEditorMode::Edit, TEditorMode::View}) {
    TEditItem* e = OpenKitchen(mode);
    ASSERT_NE(e, nullptr);
    const bool viewing = mode == TEditorMode::View;
    const char* modeName = mode == TEditorMode::Add ? "add" : viewing ? "view" : "edit";
    if (mode == TEditorMode::Add) e->edtField1->SetText("Chair");
    if (mode == TEditorMode::Edit) WithoutBuyer();
    for (int page = 1; page <= 8; ++page) {
      SCOPED_TRACE(std::string(modeName) + " page " + std::to_string(page));
      Click(e->PageButton(page));
      ASSERT_EQ(app::PageNumber(e->ItemEditorPage), page) << e->txtMessage->Text();
      EXPECT_EQ(e->HelpContext(), 160 + page);
      for (int other = 1; other <= 8; ++other)
        EXPECT_EQ(e->PageButton(other)->Font()->Color(), other == page ? ui::clBlue : ui::clBlack);
      const app::layout::TPageLayout& layout = app::layout::PageLayout(page);
      std::set<ui::TControl*> expected;
      for (const app::layout::TFieldRow& row : layout.rows) {
        ui::TControl* control = row.control(*e);
        expected.insert(control);
        if (row.label) expected.insert(row.label(*e));
        // Page 5's base value and fixed amount share a place: the value
        // type shows one.
        if (control == e->DBEdit3 || control == e->DBEdit5) continue;
        // Page 7's claim action shows only for an item on a claim.
        if (control == e->RadioButton1 || control == e->RadioButton2) continue;
        EXPECT_TRUE(control->Visible()) << control->Name();
        if (row.left != app::layout::kKeep) {
          EXPECT_EQ(control->Left(), row.left) << control->Name();
        }
        if (row.top != app::layout::kKeep) {
          EXPECT_EQ(control->Top(), row.top) << control->Name();
        }
        if (row.width != app::layout::kKeep) {
          EXPECT_EQ(control->Width(), row.width) << control->Name();
        }
        if (row.label) {
          ui::TControl* label = row.label(*e);
          expected.insert(label);
          EXPECT_TRUE(label->Visible()) << label->Name();
          // The accelerator of the caption of the table (a caption a rule
          // of the page words otherwise has none).
          const bool accelerated =
              std::string(row.caption).find('&') != std::string::npos &&
              ui::StripHotkey(label->Caption()) == ui::StripHotkey(row.caption);
          EXPECT_EQ(label->Caption().find('&') != std::string::npos, accelerated && !viewing)
              << label->Name() << " " << label->Caption();
        }
        for (const app::layout::TSideButton& side : row.side) {
          if (!side.button) continue;
          ui::TControl* button = side.button(*e);
          expected.insert(button);
          if (side.role == app::layout::TButtonRole::LookUp) {
            EXPECT_TRUE(button->Visible()) << button->Name();
          } else if (viewing) {
            EXPECT_FALSE(button->Visible()) << button->Name();
          }
        }
        if (auto* edit = dynamic_cast<ui::TEdit*>(control); edit && viewing) {
          EXPECT_TRUE(edit->ReadOnly()) << control->Name();
        }
        if (auto* combo = dynamic_cast<ui::TComboBox*>(control); combo && viewing) {
          EXPECT_FALSE(combo->TabStop()) << control->Name();
        }
      }
      for (const app::layout::TExtra& extra : layout.extras) expected.insert(extra.control(*e));
      // While viewing, nothing that shows takes typing, a choice by Tab or
      // an accelerator, down to the group boxes of page 2.
      if (viewing) ExpectNothingTakesInput(e->Panel1);
      // Nothing else of the group box or of the panel below it shows
      // (page 2's panel and group boxes hold their own controls).
      std::vector<ui::TControl*> inputs;
      for (ui::TWinControl* parent : {static_cast<ui::TWinControl*>(e->groupbox1),
                                      static_cast<ui::TWinControl*>(e->Panel1)}) {
        for (int i = 0; i < parent->ControlCount(); ++i) {
          ui::TControl* child = parent->Controls(i);
          if (child == e->groupbox1 || !child->Visible()) continue;
          EXPECT_TRUE(expected.count(child)) << child->Name() << " shows";
          EXPECT_GE(child->Left(), 0) << child->Name();
          EXPECT_GE(child->Top(), 0) << child->Name();
          EXPECT_LE(child->Left() + child->Width(), parent->Width()) << child->Name();
          EXPECT_LE(child->Top() + child->Height(), parent->Height()) << child->Name();
          if (dynamic_cast<ui::TWinControl*>(child) && !dynamic_cast<ui::TGroupBox*>(child) &&
              !dynamic_cast<ui::TPanel*>(child))
            inputs.push_back(child);
        }
      }
      // Page 5's base value and fixed amount share a place: one shows.
      for (size_t a = 0; a < inputs.size(); ++a)
        for (size_t b = a + 1; b < inputs.size(); ++b) {
          const ui::TControl* x = inputs[a];
          const ui::TControl* y = inputs[b];
          const bool overlap =
              x->Left() < y->Left() + y->Width() && y->Left() < x->Left() + x->Width() &&
              x->Top() < y->Top() + y->Height() && y->Top() < x->Top() + x->Height();
          EXPECT_FALSE(overlap) << x->Name() << " and " << y->Name();
        }
      EXPECT_EQ(e->groupbox1->Caption(), page == 2 ? std::string()
                                         : viewing ? layout.viewGroupCaption
                                                   : layout.groupCaption);
      if (mode != TEditorMode::Edit)
        Screenshot(e, std::string("item_editor_") + modeName + "_page" + std::to_string(page));
    }
    Click(e->PageButton(1));
    CloseEditor(e);
    ASSERT_EQ(Editor(), nullptr) << modeName;
  }
  ExitProgram();
}

TEST_F(EditItemTest, ThePageShownOnlyBeepsItsNoticeAndAPageIsLeftOnlyWhenItsCheckPasses) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(TEditorMode::Add);
  ASSERT_NE(e, nullptr);
  // Its own button: the notice, no check.
  Click(e->cmdItem);
  EXPECT_EQ(e->txtMessage->Text(), " Item page already displayed.");
  // Without a name page 1 is not left: the check's message in error
  // colours and the focus on the name.
  {
    ModalScript script;
    ExpectMsgBox(script, " Please enter the item name.", "", app::msganswer::Ok);
    Click(e->cmdAmount);
    script.Verify();
  }
  EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 1);
  EXPECT_EQ(e->txtMessage->Text(), " Please enter the item name.");
  EXPECT_EQ(e->txtMessage->Color(), ui::clMaroon);
  EXPECT_EQ(FocusedName(e), "edtField1");
  EXPECT_TRUE(e->edtField1->Visible());
  // A named item goes on to page 3; a date there that is no date keeps
  // the user on page 3 with the focus on that date.
  e->edtField1->SetText("Chair");
  Click(e->cmdAmount);
  ASSERT_EQ(app::PageNumber(e->ItemEditorPage), 3);
  EXPECT_EQ(e->txtMessage->Color(), ui::clTeal);
  EXPECT_FALSE(e->edtField2->ReadOnly());
  e->edtField2->SetText("13/45/2020");
  {
    ModalScript script;
    script.Form<app::TfrmMsgBoxDX>(ui::mrOk);
    Click(e->cmdDocs);
  }
  EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 3);
  EXPECT_EQ(e->txtMessage->Color(), ui::clMaroon);
  EXPECT_EQ(e->ActiveControl(), e->edtField2) << e->txtMessage->Text();
  e->edtField2->SetText("");
  Click(e->cmdDocs);
  EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 8);
  // Viewing: every page is open whatever its values.
  CloseEditor(e);
  ASSERT_EQ(Editor(), nullptr);
  e = OpenKitchen(TEditorMode::View);
  ASSERT_NE(e, nullptr);
  app::CurrentItem.ItemName.New.clear();
  Click(e->cmdAmount);
  EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 3);
  EXPECT_EQ(FocusedName(e), "cmdCancel");
  ExitProgram();
}

TEST_F(EditItemTest, ADeleteStatusIsTakenBackByEveryPageButTheItemPage) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  app::TCurrentItem& item = app::CurrentItem;
  const std::string status = item.Status.Old;
  // Delete chosen on the item page (its first line in change mode).
  ASSERT_EQ(e->combobox2->Items()->Strings(0), "Delete");
  e->combobox2->SetItemIndex(0);
  item.PlaceName.New = app::NoSelectionText;
  item.Place.New = 0;
  Click(e->cmdItem);
  EXPECT_EQ(item.Status.New, "9");
  Click(e->cmdLocation);
  EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 2);
  EXPECT_EQ(item.Status.New, status);
  EXPECT_EQ(item.Place.New, item.Place.Old);
  EXPECT_EQ(item.PlaceName.New, item.PlaceName.Old);
  ExitProgram();
}

// The amounts page left while its current value has the focus: the
// insurance page shows the replacement cost in the same edit, as an amount
// with its dollar sign (the focus went with the page).
TEST_F(EditItemTest, TheInsurancePageShowsItsAmountAsAnAmountAfterTheAmountsPageHadTheFocus) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  WithoutBuyer();
  Page(e, 3);
  e->DBEdit1->SetFocus();
  ASSERT_EQ(e->DBEdit1->DataField(), "IT0140");
  Page(e, 7);
  ASSERT_EQ(e->DBEdit1->DataField(), "IT0160");
  EXPECT_EQ(e->DBEdit1->Text(), e->DBEdit1->Field()->DisplayText());
  EXPECT_EQ(e->DBEdit1->Text().substr(0, 1), "$");
  ExitProgram();
}

// ---- View mode

TEST_F(EditItemTest, ViewModeUndoesChangesToDropDownsCheckBoxesAndRadioButtons) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(TEditorMode::View);
  ASSERT_NE(e, nullptr);
  auto expectRefused = [&](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(e->txtMessage->Text(), app::kViewModeRefusal);
    EXPECT_EQ(e->txtMessage->Color(), ui::clMaroon);
    EXPECT_EQ(FocusedName(e), "cmdCancel");
  };
  // The value type list of page 5.
  Click(e->cmdValue);
  ASSERT_EQ(app::PageNumber(e->ItemEditorPage), 5);
  const int shown = e->combobox1->ItemIndex();
  ASSERT_GT(e->combobox1->Items()->Count(), 3);
  ui::testing::Choose(e->combobox1, 3);
  EXPECT_EQ(e->combobox1->ItemIndex(), shown);
  expectRefused("drop-down");
  // A document check box of page 8.
  Click(e->cmdDocs);
  const bool held = e->CheckBox1->Checked();
  Click(e->CheckBox1);
  EXPECT_EQ(e->CheckBox1->Checked(), held);
  expectRefused("check box");
  // The claim action of page 7.
  Click(e->cmdSecure);
  const bool replace = e->RadioButton1->Checked();
  const bool repair = e->RadioButton2->Checked();
  Click(e->RadioButton2);
  EXPECT_EQ(e->RadioButton1->Checked(), replace);
  EXPECT_EQ(e->RadioButton2->Checked(), repair);
  expectRefused("radio button");
  ExitProgram();
}

// ---- Keys and moves

TEST_F(EditItemTest, TheKeysWorkThroughTheKeyboardsDispatch) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  Keys keys(e);
  // PgUp on the first item: it stays, with the end's message.
  keys.Press(ui::VK_PRIOR);
  EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Lamp");
  EXPECT_EQ(e->txtMessage->Text(), " First item already displayed.");
  EXPECT_EQ(e->txtMessage->Color(), ui::clMaroon);
  keys.Press(ui::VK_NEXT);
  EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Toaster");
  EXPECT_EQ(app::CurrentItem.ItemName.New, "Toaster");
  EXPECT_EQ(e->txtItemName->Text(), " Toaster");
  EXPECT_EQ(e->txtMessage->Color(), ui::clTeal);
  keys.Press(ui::VK_NEXT);
  EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Toaster");
  EXPECT_EQ(e->txtMessage->Text(), " Last item already displayed.");
  keys.Press(ui::VK_HOME, {ui::ssCtrl});
  EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Lamp");
  keys.Press(ui::VK_END, {ui::ssCtrl});
  EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Toaster");
  keys.Press(ui::VK_PRIOR, {ui::ssCtrl});
  EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Lamp");
  // Home and End alone move nothing.
  keys.Press(ui::VK_END);
  EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Lamp");
  // Alt and a page's digit: that page.
  WithoutBuyer();
  keys.Press('3', {ui::ssAlt});
  EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 3);
  // The function keys no page gives a meaning are used up: nothing moves.
  for (uint16_t key : {ui::VK_F2, ui::VK_F4, ui::VK_F5, ui::VK_F6, ui::VK_F9, ui::VK_F11}) {
    keys.Press(key);
    EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Lamp") << key;
    EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 3) << key;
  }
  // On the notes page F5 and F6 page the notes, never the items.
  keys.Press('4', {ui::ssAlt});
  ASSERT_EQ(app::PageNumber(e->ItemEditorPage), 4);
  EXPECT_EQ(FocusedName(e), "DBMemo1");
  keys.Press(ui::VK_F6);
  keys.Press(ui::VK_F5);
  EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Lamp");
  EXPECT_EQ(app::PageNumber(e->ItemEditorPage), 4);
  // F1 reaches the page's help.
  const size_t helps = ui::testing::HelpCalls().size();
  keys.Press(ui::VK_F1);
  ASSERT_EQ(ui::testing::HelpCalls().size(), helps + 1);
  EXPECT_EQ(ui::testing::HelpCalls().back().context, 164);
  // Escape closes the unchanged item without a question.
  keys.Press('1', {ui::ssAlt});
  keys.Press(ui::VK_ESCAPE);
  ui::testing::Idle();
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_FALSE(app::ItemEditorShown.ItemEditorOpen);

  // Adding: the moves do nothing and their buttons are hidden.
  e = OpenKitchen(TEditorMode::Add);
  ASSERT_NE(e, nullptr);
  Keys adding(e);
  for (auto [key, shift] :
       std::initializer_list<std::pair<uint16_t, ui::TShiftState>>{{ui::VK_PRIOR, {}},
                                                                   {ui::VK_NEXT, {}},
                                                                   {ui::VK_HOME, {ui::ssCtrl}},
                                                                   {ui::VK_END, {ui::ssCtrl}}}) {
    adding.Press(key, shift);
    EXPECT_EQ(app::DataMod->Items20->State(), db::dsInsert);
    EXPECT_EQ(e->txtMessage->Text(), "");
  }
  EXPECT_FALSE(e->cmdPrev->Visible());
  EXPECT_FALSE(e->cmdNext->Visible());
  EXPECT_FALSE(e->cmdFind->Visible());
  CloseEditor(e);

  // Viewing: Enter presses Close.
  e = OpenKitchen(TEditorMode::View);
  ASSERT_NE(e, nullptr);
  Keys(e).Press(ui::VK_NEXT);
  EXPECT_EQ(app::ItemEditorShown.CurrentItemName, "Toaster");
  EXPECT_EQ(FocusedName(e), "cmdCancel");
  Keys(e).Press(ui::VK_RETURN);
  ui::testing::Idle();
  EXPECT_EQ(Editor(), nullptr);
  ExpectVerifiedAfterExit("keys");
}

// ---- Closing

TEST_F(EditItemTest, ClosingAsksOnlyAboutUnsavedChangesAndKeepsThePlace) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  // A change: the close box asks; No keeps the editor.
  e->edtField2->SetText("A brighter lamp");
  Confirming(false, "Data entered for item will be lost!", [e] { e->Close(); });
  ASSERT_EQ(Editor(), e);
  EXPECT_TRUE(app::ItemEditorShown.ItemEditorOpen);
  // Saved (as OK marks it): nothing is asked.
  e->ItemSaved = true;
  e->SetBounds(40, 30, e->Width(), e->Height());
  e->Close();
  ui::testing::Idle();
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_FALSE(app::ItemEditorShown.ItemEditorOpen);
  EXPECT_NE(app::DataMod->Items20->State(), db::dsEdit);
  // The place is the bookset's: the next editor opens there.
  zdb::TZDBTable& system = *app::DataMod->System;
  system.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(system.LocateKey({0}));
  EXPECT_EQ(system.FieldByName("SC1040")->AsInteger(), 40);
  EXPECT_EQ(system.FieldByName("SC1030")->AsInteger(), 30);
  e = OpenKitchen(TEditorMode::View);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Left(), 40);
  EXPECT_EQ(e->Top(), 30);

  // While the main window closes all its children nothing is asked.
  Click(ItemList("Item List: Kitchen")->cmdEdit);
  e->edtField2->SetText("A brighter lamp");
  app::OpenWindows.WindowsClosing = true;
  e->Close();
  ui::testing::Idle();
  app::OpenWindows.WindowsClosing = false;
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_NE(app::DataMod->Items20->State(), db::dsEdit);
  ExpectVerifiedAfterExit("closed");
}

TEST_F(EditItemTest, TheEditorOpensCentredUntilItWasPlacedAndEndsTheHourglass) {
  ASSERT_TRUE(Run(EditorRows()));
  app::Settings.ItemEditorLeft = -1;
  // Opened while the screen shows the hourglass: its first paint ends it.
  ui::Screen->SetCursor(ui::crHourGlass);
  TEditItem* e = OpenKitchen(TEditorMode::View);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(ui::Screen->Cursor(), app::StartUp.NormalCursor);
  EXPECT_NEAR(e->Left(), Main()->Width() / 2 - e->Width() / 2, 1);
  EXPECT_NEAR(e->Top(), Main()->Height() / 2 - e->Height() / 2, 1);
  ExitProgram();
}

// ---- The lists of the pages

TEST_F(EditItemTest, TheLocationAndClaimListsFollowTheListTable) {
  Rows rows = EditorRows();
  // Both claims on the home policy: the flood open, the fire closed.
  for (const char* claim : {"FLOOD", "FIRE"})
    verifier::test::Change(rows, "Lists",
                           {{schema::lists::ListType, "L"}, {schema::lists::UpperName, claim}},
                           {{schema::lists::ClaimPolicy, 1}});
  // The cellar's place, as the room editor writes it.
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "R"}, {schema::lists::Entry, 1}},
      {{schema::lists::RoomPlace, 1}});
  ASSERT_TRUE(Run(rows));
  TEditItem* e = OpenKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  WithoutBuyer();
  auto lines = [](ui::TComboBox* list) {
    std::string text;
    for (int i = 0; i < list->Items()->Count(); ++i)
      text += (i ? "|" : "") + (i == 0 && list->Items()->Strings(i) == app::NoSelectionText
                                    ? std::string("-")
                                    : list->Items()->Strings(i));
    return text;
  };
  auto fill = [](ui::TComboBox* list, std::initializer_list<const char*> names) {
    list->Clear();
    list->Items()->Add(std::string(app::NoSelectionText));
    for (const char* name : names) list->Items()->Add(name);
  };
  Click(e->cmdLocation);
  ASSERT_EQ(app::PageNumber(e->ItemEditorPage), 2);
  // The rooms of a place, in name order; none without a place.
  e->FillRoomList("Shed");
  EXPECT_EQ(lines(e->combobox2), "-|Loft");
  EXPECT_EQ(e->combobox2->ItemIndex(), 0);
  e->FillRoomList("House");
  EXPECT_EQ(lines(e->combobox2), "-|Cellar");
  e->FillRoomList("");
  EXPECT_EQ(lines(e->combobox2), "-");

  // A box found by name takes the place, room and zone of its row, which
  // then cannot be chosen; without a box the item's own come back.
  fill(e->cbxBox, {"Box A", "Box B"});
  fill(e->combobox1, {"House", "Shed"});
  fill(e->combobox3, {"North"});
  app::TCurrentItem& item = app::CurrentItem;
  item.BoxName.New = "Box B";
  e->FindEditorBox(0, "Box B", true);
  EXPECT_TRUE(item.BoxAssigned);
  EXPECT_EQ(e->cbxBox->Text(), "Box B");
  e->SyncLocationWithBox();
  EXPECT_EQ(e->combobox1->Text(), "Shed");
  EXPECT_EQ(e->combobox2->Text(), "Loft");
  EXPECT_EQ(e->combobox3->Text(), "North");
  EXPECT_EQ(e->groupbox1->Caption(), " Box Location ");
  EXPECT_EQ(e->groupbox1->Font()->Color(), ui::clMaroon);
  EXPECT_FALSE(e->combobox1->Enabled());
  EXPECT_EQ(FocusedName(e), "cbxBox");
  // By number the same box; a box that is not there selects nothing.
  e->FindEditorBox(2, "", false);
  EXPECT_TRUE(item.BoxAssigned);
  e->FindEditorBox(9, "", false);
  EXPECT_FALSE(item.BoxAssigned);
  EXPECT_EQ(e->cbxBox->ItemIndex(), 0);
  e->FindEditorBox(0, std::string(app::NoSelectionText), true);
  EXPECT_FALSE(item.BoxAssigned);
  item.PlaceName.New = "House";
  item.RoomName.New = "Cellar";
  item.ZoneName.New = app::NoSelectionText;
  e->SyncLocationWithBox();
  EXPECT_EQ(e->combobox1->Text(), "House");
  EXPECT_EQ(e->combobox2->Text(), "Cellar");
  EXPECT_EQ(e->combobox3->ItemIndex(), 0);
  EXPECT_EQ(e->groupbox1->Caption(), " Item Location ");
  EXPECT_EQ(e->groupbox1->Font()->Color(), ui::clTeal);
  EXPECT_TRUE(e->combobox1->Enabled());
  EXPECT_EQ(FocusedName(e), "combobox1");
  e->RevertStatusAndLocation();

  // The claims of a policy: its open ones, and the item's own whatever its
  // state, which then locks the policy and the claim while changing.
  Click(e->cmdSecure);
  ASSERT_EQ(app::PageNumber(e->ItemEditorPage), 7);
  fill(e->combobox1, {"Auto", "Home Policy"});
  e->combobox1->SetItemIndex(2);
  item.ClaimName.New = app::NoSelectionText;
  e->FillClaimList();
  EXPECT_EQ(lines(e->combobox2), "-|Flood");
  EXPECT_TRUE(e->combobox1->Enabled());
  item.ClaimName.New = "Fire";
  e->FillClaimList();
  EXPECT_EQ(lines(e->combobox2), "-|Fire|Flood");
  EXPECT_FALSE(e->combobox1->Enabled());
  EXPECT_FALSE(e->combobox2->Enabled());
  e->combobox1->SetItemIndex(1);
  e->FillClaimList();
  EXPECT_EQ(lines(e->combobox2), "-");
  e->combobox1->SetItemIndex(0);
  e->FillClaimList();
  EXPECT_EQ(lines(e->combobox2), "-");
  // A warranty's dates, or false.
  EXPECT_TRUE(e->LoadWarrantyDates("Extended"));
  EXPECT_FALSE(e->LoadWarrantyDates("Lifetime"));
  item.ClaimName.New = item.ClaimName.Old;
  // The page shows the item's own lists again, as the exit stores them.
  e->ShowItemEditorPage();
  ExitProgram();
}

TEST_F(EditItemTest, TheValueFieldsAreShadedByValueType) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(TEditorMode::View);
  ASSERT_NE(e, nullptr);
  Click(e->cmdValue);
  ASSERT_EQ(app::PageNumber(e->ItemEditorPage), 5);
  // Grey: the fields the type does not use.
  struct Case {
    int type;
    bool percentGrey, baseGrey, othersGrey;
  };
  const Case cases[] = {{0, true, true, true},    {1, false, false, false}, {2, false, true, false},
                        {3, true, false, false},  {5, false, true, false},  {7, true, false, false},
                        {8, false, false, false}, {11, true, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    e->combobox1->SetItemIndex(c.type);
    e->ShadeValueFields();
    EXPECT_EQ(e->DBEdit1->Color(), c.percentGrey ? ui::clGray : ui::clWindow);
    EXPECT_EQ(e->DBEdit3->Color(), c.baseGrey ? ui::clGray : ui::clWindow);
    for (ui::TControl* other : std::initializer_list<ui::TControl*>{
             e->DBEdit2, e->DBEdit4, e->DBEdit5, e->edtField2, e->edtField3}) {
      EXPECT_EQ(other->Color(), c.othersGrey ? ui::clGray : ui::clWindow);
      EXPECT_EQ(other->Font()->Color(), c.othersGrey ? ui::clWhite : ui::clBlack);
    }
  }
  ExitProgram();
}

}  // namespace
}  // namespace apptest

namespace apptest {
namespace {

// The item page's labels below the group box stand level with their boxes:
// each the same distance below its box's top.
TEST_F(EditItemTest, TheItemPagesLabelsStandLevelWithTheirBoxes) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  const std::pair<ui::TLabel*, ui::TControl*> rows[] = {
      {e->lblMadeBy, e->cbxMadeBy},     {e->lblModelNo, e->edtModelNo},
      {e->lblSerialNo, e->edtSerialno}, {e->lblQuantity, e->DBQuantity},
      {e->lblColor, e->edtColor},       {e->lblCondition, e->cbxCondition}};
  for (const auto& [label, box] : rows) {
    SCOPED_TRACE(label->Caption());
    EXPECT_EQ(label->Top() - box->Top(), rows[0].first->Top() - rows[0].second->Top());
  }
  ExitProgram();
}

}  // namespace
}  // namespace apptest
