// Covers: app/items/EditItem
// The item editor on a real display, as a user drives it: the Edit button
// of a book's item list opens it with the keyboard, PgDn shows the next
// item, Alt and a digit another page, Cancel with unsaved input asks the
// modal question (No, its Enter, keeps the editor), and Escape closes it, giving the
// item list it came from the keyboard back; the claim action and the
// no-selection buttons of the insurance page take the mouse; the Value
// page's F9 shows the projection, and its No Changes button the item's
// first value alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/items/EditItem.h"
#include "app/main/BooksetSettings.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/ItemsFields.h"
#include "tests/app/items/EditorFixture.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using ui::display::TUser;

class EditItemDisplayTest : public EditorTest {
 protected:
  // The program started on `rows`, the main window and the kitchen's item
  // list brought up on the screen and the list's Edit button clicked:
  // `drive` runs on the user's thread with the editor that came up active
  // (`started` first, once the program has started). Then Escape closes the
  // editor (the item as it was loaded) and the item list it came from has
  // the keyboard again (its control that had the focus, the Edit button,
  // has it).
  void EditInTheKitchen(
      const Rows& rows, const std::function<void(TUser&, app::TEditItem*)>& drive,
      const std::function<void()>& started = [] {}) {
    ASSERT_TRUE(Run(rows));
    started();
    app::TItemList* list = OpenBook("Kitchen");
    ASSERT_NE(list, nullptr);
    ui::display::AsUser([&](TUser& user) {
      ASSERT_TRUE(ui::display::BringUp(user, Main()));
      ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(list); }));
      user.Click(list->cmdEdit);
      ASSERT_TRUE(user.WaitUntil([&] { return Editor() && ui::display::IsActive(Editor()); }));
      drive(user, Editor());
      if (HasFatalFailure()) return;
      user.Key("Escape");
      ASSERT_TRUE(user.WaitUntil(
          [] { return Editor() == nullptr && !app::ItemEditorShown.ItemEditorOpen; }));
      EXPECT_TRUE(ui::display::GetsKeyboard(user, list))
          << "the item list has not the keyboard: " << user.DescribeKeyboard();
    });
  }
};

TEST_F(EditItemDisplayTest, TheEditorTakesItsKeysAndAsksBeforeDroppingInput) {
  EditInTheKitchen(EditorRows(), [&](TUser& user, app::TEditItem* editor) {
    EXPECT_EQ(user.GuiValue<std::string>([&] { return editor->Caption(); }).value_or(""),
              "Edit Items In Book: Kitchen");
    user.Key("Next");
    ASSERT_TRUE(user.WaitUntil(
        [] { return rtl::AnsiUpperCase(app::CurrentItem.ItemName.Old) == "TOASTER"; }));
    user.Key("alt+2");
    ASSERT_TRUE(user.WaitUntil([&] { return app::PageNumber(editor->ItemEditorPage) == 2; }));
    // Input the page stored: Cancel asks, and No, the answer Enter gives,
    // keeps the editor.
    user.Gui([] { app::CurrentItem.Description.New = "A faster toaster"; });
    user.Click(editor->cmdCancel);
    ASSERT_TRUE(ui::display::WaitForModal(user, "CONFIRM?"));
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(
        user.WaitUntil([&] { return Editor() == editor && ui::display::IsActive(editor); }));
    user.Gui([] { app::CurrentItem.Description.New = app::CurrentItem.Description.Old; });
  });
}

// With the bookset's EnterMovesFocus on, Enter on a real display moves from
// field to field and presses no button, and the quantity takes no point.
TEST_F(EditItemDisplayTest, EnterMovesFromFieldToFieldAndTheQuantityTakesNoPoint) {
  EditInTheKitchen(
      EditorRows(),
      [&](TUser& user, app::TEditItem* editor) {
        auto focused = [&](ui::TWinControl* control) {
          return user.WaitUntil([&] { return editor->ActiveControl() == control; });
        };
        // Change mode starts on the status.
        ASSERT_TRUE(focused(editor->combobox2));
        for (ui::TWinControl* next : std::initializer_list<ui::TWinControl*>{
                 editor->CheckBox1, editor->cbxMadeBy, editor->edtModelNo, editor->edtSerialno,
                 editor->DBQuantity}) {
          user.Key("Return");
          ASSERT_TRUE(focused(next)) << next->Name();
        }
        EXPECT_EQ(Editor(), editor) << "no button was pressed";
        user.Gui([&] { editor->DBQuantity->SelectAll(); });
        for (const char* key : {"2", "period", "5"}) user.Key(key);
        EXPECT_TRUE(user.WaitUntil([&] { return editor->DBQuantity->Text() == "25"; }));
        // The item back as it was, so that Escape closes without a question.
        user.Gui([&] { editor->DBQuantity->SetText("1"); });
      },
      [] { app::Settings.EnterMovesFocus = true; });
}

// The purchase date's calendar on a real display: it takes the keyboard,
// starts at today for an empty date, an arrow moves it a day on, Enter
// accepts, and the day is written back.
TEST_F(EditItemDisplayTest, ThePurchaseDatesCalendarWritesTheDayAccepted) {
  EditInTheKitchen(EditorRows(), [&](TUser& user, app::TEditItem* editor) {
    user.Key("alt+3");
    ASSERT_TRUE(user.WaitUntil([&] { return app::PageNumber(editor->ItemEditorPage) == 3; }));
    user.Gui([&] { editor->edtField1->SetText(""); });
    user.Click(editor->DateBtn2);
    // The calendar is a borderless window without a caption.
    ASSERT_TRUE(ui::display::WaitForModal(user, ""));
    user.Key("Right");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([&] { return editor->edtField1->Text() == "06/16/2024"; }))
        << user.GuiValue<std::string>([&] { return editor->edtField1->Text(); }).value_or("?");
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::IsActive(editor); }));
    // The item back as it was, so that Escape closes without a question.
    user.Gui([&] { editor->edtField1->SetText("03/01/2024"); });
  });
}

// The insurance page on a real display: a claim chosen shows its claim
// action, the mouse on " Repair Item" makes the amount the repair cost,
// and the no-selection button beside the claim takes it away again, the
// amount locked on the replacement cost.
TEST_F(EditItemDisplayTest, TheClaimActionAndTheClaimsNoSelectionButtonTakeTheMouse) {
  EditInTheKitchen(ClaimRows(), [&](TUser& user, app::TEditItem* editor) {
    user.Key("alt+7");
    ASSERT_TRUE(user.WaitUntil([&] { return app::PageNumber(editor->ItemEditorPage) == 7; }));
    // The flood, as the drop-down's choice gives it.
    user.Gui([&] {
      editor->combobox2->SetItemIndex(editor->combobox2->Items()->IndexOf("Flood"));
      editor->combobox2->OnClick(editor->combobox2);
      editor->combobox2->OnChange(editor->combobox2);
    });
    ASSERT_TRUE(user.WaitUntil([&] { return editor->RadioButton2->Visible(); }));
    user.Click(editor->RadioButton2);
    ASSERT_TRUE(user.WaitUntil([&] {
      return app::CurrentItem.ClaimRepair.New && editor->Label8->Caption() == "Repair C&ost";
    }));
    EXPECT_EQ(user.GuiValue<std::string>([&] { return editor->DBEdit1->DataField(); }).value_or(""),
              "IT0530");
    user.Click(editor->ComboNone2);
    ASSERT_TRUE(user.WaitUntil([&] {
      return editor->combobox2->ItemIndex() == 0 && !editor->RadioButton2->Enabled() &&
             editor->DBEdit1->ReadOnly();
    }));
    EXPECT_EQ(app::CurrentItem.Status.New, "1");
  });
}

// The Value page's keys on a real display: F3 puts the current value into
// the base value of a base-percent type (and then says it has it), F9 runs
// the projection, here refused for its percent of zero with its dialog;
// after each box the editor has the keyboard again.
TEST_F(EditItemDisplayTest, TheValuePagesCalculationKeysActAndGiveTheKeyboardBack) {
  EditInTheKitchen(EditorRows(), [&](TUser& user, app::TEditItem* editor) {
    user.Key("alt+5");
    ASSERT_TRUE(user.WaitUntil([&] { return app::PageNumber(editor->ItemEditorPage) == 5; }));
    int type = 0;
    rtl::Currency base;
    user.Gui([&] {
      type = editor->combobox1->ItemIndex();
      base = app::DataMod->Items20->FieldByName("IT0720")->AsCurrency();
      editor->combobox1->SetItemIndex(1);  // increase by a percent of the base value
    });
    user.Key("F3");
    ASSERT_TRUE(user.WaitUntil([] {
      return app::DataMod->Items20->FieldByName("IT0720")->AsCurrency() ==
             app::CurrentItem.CurrentValue.New;
    })) << user.DescribeKeyboard();
    for (auto [key, what] :
         {std::pair{"F3", "Base Value already is equal to the current value."},
          std::pair{"F9", "Percent is invalid. Please press the HELP button for more info."}}) {
      SCOPED_TRACE(key);
      user.Key(key);
      ASSERT_TRUE(user.WaitUntil([&, what = what] {
        return ui::display::ModalText().find(what) != std::string::npos;
      })) << user.DescribeKeyboard();
      user.Key("Return");
      ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
      ASSERT_TRUE(ui::display::GetsKeyboard(user, editor)) << user.DescribeKeyboard();
    }
    EXPECT_EQ(user.GuiValue<std::string>([&] { return editor->txtMessage->Text(); }),
              std::string(" Percent cannot be zero, and cannot have more than 3 whole digits and "
                          "3 decimal digits."));
    // The item back as it was, so that Escape closes without a question.
    user.Gui([&] {
      app::DataMod->Items20->FieldByName("IT0720")->SetAsCurrency(base);
      editor->combobox1->SetItemIndex(type);
    });
  });
}

// However the editor closes (OK on a new item and Yes to its question, by
// keys; Escape; a click on Cancel), the item list it was opened from has
// the keyboard again, and its keys move its selection.
TEST_F(EditItemDisplayTest, EachClosingGivesTheItemListItCameFromTheKeyboard) {
  ASSERT_TRUE(Run(EditorRows()));
  app::Settings.ConfirmAdditions = true;
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    user.Key("ctrl+b");
    user.Key("ctrl+Home");
    user.Key("Down");
    user.Key("alt+o");
    ASSERT_TRUE(user.WaitUntil([&] { return ItemList("Item List: Kitchen") != nullptr; }));
    app::TItemList* list = ItemList("Item List: Kitchen");
    const std::vector<std::function<void(app::TEditItem*)>> closings = {
        [&](app::TEditItem*) {
          for (const char* key :
               {"alt+n", "M", "i", "x", "e", "r", "alt+q", "End", "shift+Home", "1"})
            user.Key(key);
          user.Key("alt+k");
          ASSERT_TRUE(ui::display::WaitForModal(user, "Confirm"));
          user.Key("alt+y");
        },
        [&](app::TEditItem*) { user.Key("Escape"); },
        [&](app::TEditItem* editor) { user.Click(editor->cmdCancel); },
    };
    for (size_t i = 0; i < closings.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_TRUE(ui::display::GetsKeyboard(user, list)) << user.DescribeKeyboard();
      user.Key(i == 0 ? "alt+n" : "alt+t");
      ASSERT_TRUE(user.WaitUntil([&] { return Editor() && ui::display::IsActive(Editor()); }));
      ASSERT_TRUE(ui::display::GetsKeyboard(user, Editor()));
      closings[i](Editor());
      ASSERT_TRUE(user.WaitUntil(
          [] { return Editor() == nullptr && ui::display::ModalCaption().empty(); }));
      EXPECT_TRUE(ui::display::GetsKeyboard(user, list)) << user.DescribeKeyboard();
      const std::string before =
          *user.GuiValue<std::string>([] { return app::ItemListSelectedName; });
      user.Key(before == "LAMP" ? "Down" : "Home");
      EXPECT_TRUE(user.WaitUntil([&] { return app::ItemListSelectedName != before; }))
          << "the list takes its keys";
      EXPECT_TRUE(user.WaitUntil([&] { return Main()->ActiveMDIChild() == list; }));
    }
    ASSERT_TRUE(ExitByTheFileMenu(user));
  });
  End();
  ExpectVerifiedClosed("an item added");
}

// Calc by key on a real display for a type 3 item (the lamp, +5.00 a year
// from 1 July 2024 up to 115.00) and, the next item, a type 8 one (the
// toaster, 20 % declining balance of 1,000.00 over 3 years from 1 April
// 2024): the grid painted with the projection, looked at in a screenshot.
TEST_F(EditItemDisplayTest, CalcShowsTheProjectionOfATypeThreeAndATypeEightItem) {
  Rows rows = EditorRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::ValueType, 3},
                          {schema::items::UpdateTypeITX, 1},
                          {schema::items::FixedAmount, 5},
                          {schema::items::FinalValue, 115},
                          {schema::items::StandardStartDate, 45474.0},
                          {schema::items::ComputedValue, 100}});
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
                         {{schema::items::ValueType, 8},
                          {schema::items::PercentChange, 20.0},
                          {schema::items::UpdateTypeSVC, 0},
                          {schema::items::BaseValue, 1000},
                          {schema::items::ChangeInYears, 3},
                          {schema::items::BusinessStartDate, 45383.0},
                          {schema::items::ComputedValue, 50}});
  EditInTheKitchen(rows, [&](TUser& user, app::TEditItem* editor) {
    struct Step {
      const char* item;
      const char* lastRow;
      const char* shot;
    } steps[] = {{"LAMP", "07/01/2026|5.00|115.00", "value_page_type3_display"},
                 {"TOASTER", "04/01/2027|-128.00|512.00", "value_page_type8_display"}};
    for (const Step& step : steps) {
      SCOPED_TRACE(step.item);
      if (std::string(step.item) == "TOASTER") {
        user.Key("alt+1");
        ASSERT_TRUE(user.WaitUntil([&] { return app::PageNumber(editor->ItemEditorPage) == 1; }));
        user.Key("Next");
        ASSERT_TRUE(user.WaitUntil(
            [] { return rtl::AnsiUpperCase(app::CurrentItem.ItemName.Old) == "TOASTER"; }));
      }
      user.Key("alt+5");
      ASSERT_TRUE(user.WaitUntil([&] { return app::PageNumber(editor->ItemEditorPage) == 5; }));
      user.Key("F9");
      std::string last;
      ASSERT_TRUE(user.WaitUntil([&] {
        ui::TStringGrid& grid = *editor->ValuesGrid;
        int row = 1;
        while (row + 1 < grid.RowCount() && !grid.Cells(0, row + 1).empty()) ++row;
        last = grid.Cells(0, row) + "|" + grid.Cells(1, row) + "|" + grid.Cells(2, row);
        return last == step.lastRow;
      })) << last
          << " / " << user.DescribeKeyboard();
      ASSERT_TRUE(ui::display::GetsKeyboard(user, editor)) << user.DescribeKeyboard();
      ui::testing::SaveImage(user.ScreenImage(*user.GuiValue<ui::TRect>(
                                 [&] { return ui::display::ScreenRect(editor); })),
                             tallyo::test::ScreenshotFile(step.shot));
    }
  });
}

// "No Changes" beside the value type, clicked: the grid shows the item's
// first value alone, Calc goes and the line says what the grid shows.
TEST_F(EditItemDisplayTest, NoChangesByItsButtonShowsTheFirstValueAlone) {
  Rows rows = EditorRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::ValueType, 3},
                          {schema::items::UpdateTypeITX, 1},
                          {schema::items::FixedAmount, 5},
                          {schema::items::StandardStartDate, 45474.0},
                          {schema::items::ComputedValue, 100}});
  EditInTheKitchen(rows, [&](TUser& user, app::TEditItem* editor) {
    user.Key("alt+5");
    ASSERT_TRUE(user.WaitUntil([&] { return app::PageNumber(editor->ItemEditorPage) == 5; }));
    ASSERT_TRUE(user.WaitUntil([&] { return editor->ValuesGrid->Cells(1, 2) == "5.00"; }));
    user.Click(editor->ComboNone1);
    ASSERT_TRUE(user.WaitUntil([&] {
      const ui::TStringGrid& grid = *editor->ValuesGrid;
      return editor->combobox1->ItemIndex() == 0 && grid.Cells(2, 1) == "100.00" &&
             grid.Cells(0, 2).empty();
    })) << user.DescribeKeyboard();
    EXPECT_EQ(*user.GuiValue<bool>([&] { return editor->sbtnValuesGrid->Visible(); }), false);
    EXPECT_EQ(*user.GuiValue<std::string>([&] { return editor->txtMessage->Text(); }),
              " GRID SHOWS: Current Value Only (no changes will be made)");
    ui::testing::SaveImage(user.ScreenImage(*user.GuiValue<ui::TRect>(
                               [&] { return ui::display::ScreenRect(editor); })),
                           tallyo::test::ScreenshotFile("value_page_no_changes_display"));
    // The schedule as loaded again, so that Escape drops nothing.
    ASSERT_TRUE(user.Gui([&] { ui::testing::Choose(editor->combobox1, 3); }));
  });
}

}  // namespace
}  // namespace apptest
