// Covers: app/items/EditorFieldHandlers
// The item editor's field handlers in the running program, through the
// keyboard's dispatch and real choices: view mode refusing every kind of
// control, the Enter key's moves with and without the bookset's option,
// the keys each field refuses, a benefactor or a merchant, the box's
// location or the item's own, the place refilling its rooms, the current
// value's defaults and the percent's checks; what is saved is judged by
// the verifier's Run All.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/forms/Calendar.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/items/EditItem.h"
#include "app/items/EditorFieldHandlers.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Testing.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/app/items/EditorFixture.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using app::TEditItem;
using app::TEditorMode;
using ui::testing::Click;
using ui::testing::Keys;
using ui::testing::ModalScript;

class EditorFieldsTest : public EditorTest {
 protected:
  // The inventory with Bob as a merchant, a benefactor, a maker, a
  // beneficiary, a borrower and an owner.
  static Rows FieldRows() {
    Rows rows = EditorRows();
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "E"}, {schema::lists::Entry, 2}},
        {{schema::lists::IsMerchant, true},
         {schema::lists::IsBenefactor, true},
         {schema::lists::IsMadeBy, true},
         {schema::lists::IsBeneficiary, true},
         {schema::lists::IsBorrower, true},
         {schema::lists::IsOwner, true}});
    return rows;
  }
  static std::string Lines(ui::TComboBox* list) {
    std::string text;
    for (int i = 0; i < list->Items()->Count(); ++i) text += (i ? "|" : "") + (*list->Items())[i];
    return text;
  }
};

const std::string kSep(app::NoSelectionText);

// A control of the editor, by its member.
template <auto Member>
ui::TWinControl* W(TEditItem& e) {
  return e.*Member;
}

// What an edit or a memo holds.
std::string Content(ui::TWinControl* control) {
  if (auto* edit = dynamic_cast<ui::TEdit*>(control)) return edit->Text();
  if (auto* memo = dynamic_cast<ui::TMemo*>(control)) return memo->Text();
  return {};
}

// ---- View mode

TEST_F(EditorFieldsTest, ViewModeRefusesChangesInEveryKindOfControl) {
  ASSERT_TRUE(Run(FieldRows()));
  TEditItem* e = OpenFromKitchen(TEditorMode::View);
  ASSERT_NE(e, nullptr);
  enum class Act { Choose, Type, Click };
  struct Case {
    int page;
    ui::TWinControl* (*control)(TEditItem&);
    Act act;
    bool message;  // the refusal is said
  };
  using F = TEditItem;
  const Case cases[] = {
      {1, W<&F::combobox1>, Act::Choose, true},    {1, W<&F::cbxMadeBy>, Act::Choose, true},
      {1, W<&F::cbxCondition>, Act::Choose, true}, {1, W<&F::CheckBox1>, Act::Click, true},
      {1, W<&F::edtColor>, Act::Type, false},      {1, W<&F::DBQuantity>, Act::Type, false},
      {2, W<&F::combobox1>, Act::Choose, true},    {2, W<&F::combobox3>, Act::Choose, true},
      {2, W<&F::cbxBox>, Act::Choose, true},       {2, W<&F::DBPounds>, Act::Type, false},
      {3, W<&F::combobox3>, Act::Choose, true},    {3, W<&F::edtField1>, Act::Type, false},
      {3, W<&F::DBEdit3>, Act::Type, false},       {4, W<&F::DBMemo1>, Act::Type, false},
      {7, W<&F::combobox3>, Act::Choose, true},    {8, W<&F::ckbStatement>, Act::Click, true},
      {8, W<&F::edtField1>, Act::Type, false},
  };
  for (const Case& c : cases) {
    if (app::PageNumber(e->ItemEditorPage) != c.page) Page(e, c.page);
    ui::TWinControl* control = c.control(*e);
    SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(&c - cases));
    ASSERT_TRUE(control->Visible());
    std::string before;
    if (auto* list = dynamic_cast<ui::TComboBox*>(control)) {
      ASSERT_GE(list->Items()->Count(), 2)
          << Lines(list) << "/" << e->Caption() << "/" << app::PageNumber(e->ItemEditorPage);
      before = list->Text();
      ui::testing::Choose(list, list->ItemIndex() == 1 ? 0 : 1);
      EXPECT_EQ(list->Text(), before);
    } else if (auto* box = dynamic_cast<ui::TCheckBox*>(control)) {
      const bool checked = box->Checked();
      Click(box);
      EXPECT_EQ(box->Checked(), checked);
    } else {
      before = Content(control);
      control->SetFocus();
      Keys(e).Type("9x");
      EXPECT_EQ(Content(control), before);
      ui::testing::MouseClick(control);
    }
    EXPECT_EQ(e->ActiveControl(), e->cmdCancel);
    EXPECT_EQ(e->txtMessage->Text(), c.message ? app::kViewModeRefusal : "");
  }
  CloseGivingUp(Editor());
  ExitProgram();
}

// ---- The Enter key

// With EnterMovesFocus on, Enter moves from field to field in the page's
// order, past read-only fields and by value type on the Value page, and
// presses no button.
TEST_F(EditorFieldsTest, EnterMovesFromFieldToFieldWithTheOptionOn) {
  ASSERT_TRUE(Run(FieldRows()));
  app::Settings.EnterMovesFocus = true;
  TEditItem* e = OpenFromKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  using F = TEditItem;
  using Get = ui::TWinControl* (*)(TEditItem&);
  struct Case {
    int page;
    Get from, to;
    // What the page shows first (null: as it is).
    std::function<void(TEditItem&)> before = {};
  };
  auto valueType = [](int type) {
    return [type](TEditItem& e) {
      ui::testing::Choose(e.combobox1, type);
      if (!e.DBEdit1->ReadOnly()) {
        e.DBEdit1->SetFocus();
        Keys(&e).Type("5");
      }
    };
  };
  const Case cases[] = {
      {1, W<&F::edtField1>, W<&F::combobox1>},
      {1, W<&F::combobox1>, W<&F::edtField2>},
      {1, W<&F::edtField2>, W<&F::combobox2>},
      {1, W<&F::combobox2>, W<&F::CheckBox1>},
      {1, W<&F::edtField3>, W<&F::CheckBox1>},
      {1, W<&F::CheckBox1>, W<&F::cbxMadeBy>},
      {1, W<&F::cbxMadeBy>, W<&F::edtModelNo>},
      {1, W<&F::edtModelNo>, W<&F::edtSerialno>},
      {1, W<&F::edtSerialno>, W<&F::DBQuantity>},
      {1, W<&F::DBQuantity>, W<&F::edtColor>},
      {1, W<&F::edtColor>, W<&F::cbxCondition>},
      {1, W<&F::cbxCondition>, W<&F::cmdOkay>},
      {2, W<&F::combobox1>, W<&F::combobox2>},
      {2, W<&F::combobox2>, W<&F::combobox3>},
      {2, W<&F::combobox3>, W<&F::cbxBox>},
      {2, W<&F::cbxBox>, W<&F::DBHeightFeet>},
      {2, W<&F::DBHeightFeet>, W<&F::DBHeightInches>},
      {2, W<&F::DBLengthInches>, W<&F::DBWidthFeet>},
      {2, W<&F::DBWidthInches>, W<&F::DBPounds>},
      {2, W<&F::DBPounds>, W<&F::DBOunces>},
      {2, W<&F::DBOunces>, W<&F::cmdOkay>},
      {3, W<&F::combobox3>, W<&F::edtField3>},
      // An editable acquired or sold date keeps the focus.
      {3, W<&F::edtField3>, W<&F::edtField3>},
      {3, W<&F::combobox1>, W<&F::edtField1>},
      {3, W<&F::edtField1>, W<&F::combobox2>},
      {3, W<&F::combobox2>, W<&F::edtField2>},
      {3, W<&F::edtField2>, W<&F::edtField2>},
      {3, W<&F::DBEdit3>, W<&F::DBEdit4>},
      {3, W<&F::DBEdit4>, W<&F::DBEdit2>},
      {3, W<&F::DBEdit2>, W<&F::DBEdit1>},
      {3, W<&F::DBEdit1>, W<&F::cmdOkay>},
      // A read-only replacement is passed over.
      {3, W<&F::DBEdit4>, W<&F::DBEdit1>, [](TEditItem& e) { e.DBEdit2->SetReadOnly(true); }},
      // The lamp's buyer goes, so that the page, without a sold date, can be
      // left.
      {3, W<&F::DBEdit4>, W<&F::cmdOkay>,
       [](TEditItem& e) {
         e.DBEdit1->SetReadOnly(true);
         ui::testing::Choose(e.combobox2, 0);
       }},
      // The lamp has no value type: the type goes to the grid.
      {5, W<&F::combobox1>, W<&F::ValuesGrid>},
      {5, W<&F::combobox1>, W<&F::DBEdit1>, valueType(1)},
      {5, W<&F::DBEdit1>, W<&F::combobox2>},
      {5, W<&F::combobox2>, W<&F::DBEdit2>},
      {5, W<&F::DBEdit2>, W<&F::DBEdit4>},
      {5, W<&F::DBEdit4>, W<&F::DBEdit3>},
      {5, W<&F::DBEdit3>, W<&F::edtField2>},
      {5, W<&F::edtField2>, W<&F::edtField3>},
      {5, W<&F::edtField3>, W<&F::ValuesGrid>},
      {5, W<&F::combobox1>, W<&F::combobox2>, valueType(3)},
      {5, W<&F::DBEdit4>, W<&F::DBEdit5>},
      {5, W<&F::DBEdit5>, W<&F::edtField2>},
      {5, W<&F::combobox1>, W<&F::combobox2>, valueType(7)},
      {5, W<&F::DBEdit4>, W<&F::DBEdit3>},
      // No changes again, so that the page can be left.
      {5, W<&F::combobox1>, W<&F::ValuesGrid>, valueType(0)},
      {6, W<&F::combobox2>, W<&F::combobox3>},
      {6, W<&F::combobox3>, W<&F::combobox1>},
      {6, W<&F::combobox1>, W<&F::edtField1>},
      {6, W<&F::edtField1>, W<&F::edtField2>},
      {6, W<&F::edtField2>, W<&F::cmdOkay>},
      {7, W<&F::combobox1>, W<&F::combobox2>},
      // Without a claim its amount is read-only: on to the warranty.
      {7, W<&F::combobox2>, W<&F::combobox3>},
      {7, W<&F::combobox3>, W<&F::cmdOkay>},
      {8, W<&F::CheckBox1>, W<&F::ckbCancelledCheck>},
      {8, W<&F::ckbCancelledCheck>, W<&F::ckbCardReceipt>},
      {8, W<&F::ckbCardReceipt>, W<&F::ckbStatement>},
      {8, W<&F::ckbStatement>, W<&F::CheckBox2>},
      {8, W<&F::CheckBox2>, W<&F::CheckBox3>},
      {8, W<&F::CheckBox3>, W<&F::CheckBox4>},
      {8, W<&F::CheckBox4>, W<&F::edtField1>},
      {8, W<&F::edtField1>, W<&F::combobox1>},
      {8, W<&F::combobox1>, W<&F::combobox2>},
      {8, W<&F::combobox2>, W<&F::cmdOkay>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + ", case " + std::to_string(&c - cases));
    if (app::PageNumber(e->ItemEditorPage) != c.page) Page(e, c.page);
    if (c.before) c.before(*e);
    c.from(*e)->SetFocus();
    ASSERT_EQ(e->ActiveControl(), c.from(*e));
    Keys(e).Press(ui::VK_RETURN);
    ASSERT_EQ(Editor(), e) << "no button was pressed";
    EXPECT_EQ(e->ActiveControl(), c.to(*e));
  }
  CloseGivingUp(Editor());
  EXPECT_EQ(Editor(), nullptr);
  ExitProgram();
}

// With the option off the field keeps the focus and OK, the default
// button, saves.
TEST_F(EditorFieldsTest, EnterPressesOkWithTheOptionOff) {
  ASSERT_TRUE(Run(FieldRows()));
  TEditItem* e = OpenFromKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  ASSERT_TRUE(e->cmdOkay->Default());
  e->edtColor->SetFocus();
  Keys(e).Type("Green\r");
  ui::testing::Idle();
  EXPECT_EQ(Editor(), nullptr) << "OK saved and closed";
  zdb::TZDBTable& items = *app::DataMod->Items;
  items.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(items.LocateKey({0, 25, "LAMP"}));
  EXPECT_EQ(items.FieldByName("IT0210")->AsString(), "Green");
  ExpectVerifiedAfterExit("saved by Enter");
}

// ---- Keys refused

TEST_F(EditorFieldsTest, EachFieldRefusesTheKeysItHasNoUseFor) {
  ASSERT_TRUE(Run(FieldRows()));
  TEditItem* e = OpenFromKitchen(TEditorMode::Add);
  ASSERT_NE(e, nullptr);
  e->edtField1->SetText("Vase");
  using F = TEditItem;
  struct Case {
    int page;
    ui::TWinControl* (*field)(TEditItem&);
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {1, W<&F::DBQuantity>, "1.5-+", "15"},
      {2, W<&F::DBHeightFeet>, "+-", ""},
      {2, W<&F::DBPounds>, "+3-", "3"},
      {2, W<&F::DBOunces>, "1-2", "12"},
      {3, W<&F::DBEdit3>, "1e5E+-", "15"},
      // One decimal point on the amounts' pages.
      {3, W<&F::DBEdit2>, "1.2.5", "1.25"},
      // The purchase date takes a date's characters and two separators.
      {3, W<&F::edtField1>, "1a2//3-4", "12//34"},
      {3, W<&F::edtField1>, "\x08", "12//3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    if (app::PageNumber(e->ItemEditorPage) != c.page) Page(e, c.page);
    ui::TWinControl* field = c.field(*e);
    field->SetFocus();
    if (std::string(c.typed) != "\x08") static_cast<ui::TEdit*>(field)->SetText("");
    Keys(e).Type(c.typed);
    EXPECT_EQ(static_cast<ui::TEdit*>(field)->Text(), c.kept);
  }
  CloseGivingUp(Editor());
  ExitProgram();
}

// ---- A benefactor or a merchant

TEST_F(EditorFieldsTest, AnItemComesFromABenefactorOrAMerchantNeverBoth) {
  ASSERT_TRUE(Run(FieldRows()));
  TEditItem* e = OpenFromKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  Page(e, 3);
  ASSERT_EQ(e->edtField1->Text(), "03/01/2024");
  e->DBEdit3->SetFocus();
  Keys(e).Type(std::string(8, '\x08'));
  e->edtField3->SetFocus();
  // A benefactor: no merchant, no purchase date.
  Choose(e->combobox1, "Bob");
  Choose(e->combobox3, "Bob");
  EXPECT_EQ(e->combobox1->ItemIndex(), 0);
  EXPECT_EQ(e->edtField1->Text(), "");
  // While the gift stands, the purchase date takes no key.
  e->edtField1->SetFocus();
  Keys(e).Type("1");
  EXPECT_EQ(e->edtField1->Text(), "");
  EXPECT_EQ(e->txtMessage->Text(),
            " Purchase date cannot be entered if the Benefactor or Received Date is already "
            "specified.");
  EXPECT_EQ(e->txtMessage->Color(), ui::clMaroon);
  // An acquired date typed: still no merchant.
  e->edtField3->SetFocus();
  Keys(e).Type("02/01/2024");
  EXPECT_EQ(e->edtField3->Text(), "02/01/2024");
  // A merchant: the gift goes, the item's purchase date and paid amount
  // come back.
  Choose(e->combobox1, "Bob");
  EXPECT_EQ(e->combobox3->ItemIndex(), 0);
  EXPECT_EQ(e->edtField3->Text(), "");
  EXPECT_EQ(e->edtField1->Text(), "03/01/2024");
  EXPECT_EQ(app::DataMod->Items20->FieldByName("IT0150")->AsCurrency(),
            rtl::Currency::FromDouble(80));
  // Typing an acquired date drops the merchant and the purchase date.
  e->edtField3->SetFocus();
  Keys(e).Type("0");
  EXPECT_EQ(e->combobox1->ItemIndex(), 0);
  EXPECT_EQ(e->edtField1->Text(), "");
  CloseGivingUp(Editor());
  ExitProgram();
}

// ---- The location

TEST_F(EditorFieldsTest, APlaceOffersItsRoomsAndABoxShowsWhereTheBoxIs) {
  ASSERT_TRUE(Run(FieldRows()));
  TEditItem* e = OpenFromKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  Page(e, 2);
  ASSERT_EQ(e->combobox1->Text(), "House");
  ASSERT_EQ(e->combobox2->Text(), "Cellar");
  struct Step {
    std::function<void()> act;
    std::string place, rooms, room, zones, message;
  };
  const Step steps[] = {
      // The same place keeps its room.
      {[&] { Choose(e->combobox1, "House"); }, "House", kSep + "|Cellar", "Cellar", "", ""},
      {[&] { Choose(e->combobox1, "Shed"); }, "Shed", kSep + "|Loft", kSep, kSep, ""},
      {[&] { Choose(e->combobox1, "House"); }, "House", kSep + "|Cellar", kSep, kSep, ""},
      {[&] { Choose(e->combobox2, "Cellar"); }, "House", "", "Cellar", "", ""},
      // A box: its location, which the lists cannot change.
      {[&] { Choose(e->cbxBox, "Box B"); }, "Shed", "", "Loft", "",
       " Location displayed is for the box."},
      {[&] { Choose(e->combobox3, "North"); }, "Shed", "", "Loft", "",
       " Box selected, change not allowed."},
      // No box: the item's own again.
      {[&] { Click(e->cmdBoxNone); }, "House", "", "Cellar", "",
       " Location displayed is for the item."},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(&s - steps));
    s.act();
    EXPECT_EQ(e->combobox1->Text(), s.place);
    if (!s.rooms.empty()) {
      EXPECT_EQ(Lines(e->combobox2), s.rooms);
    }
    EXPECT_EQ(e->combobox2->Text(), s.room);
    if (!s.zones.empty()) {
      EXPECT_EQ(Lines(e->combobox3), s.zones);
    }
    EXPECT_EQ(e->txtMessage->Text(), s.message);
  }
  // Saved in the box: the item is where the box is, and the totals agree.
  Choose(e->cbxBox, "Box B");
  EXPECT_TRUE(app::CurrentItem.BoxAssigned);
  EXPECT_EQ(e->combobox3->Text(), "North");
  Click(e->cmdChange);
  EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
  zdb::TZDBTable& items = *app::DataMod->Items;
  items.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(items.LocateKey({0, 25, "LAMP"}));
  EXPECT_EQ(items.FieldByName("IT0080")->AsInteger(), 2);
  EXPECT_EQ(items.FieldByName("IT0110")->AsInteger(), 2);
  CloseGivingUp(Editor());
  ExpectVerifiedAfterExit("put in a box");
}

// ---- Entering and leaving the amounts

TEST_F(EditorFieldsTest, TheCurrentValueSendsTheFocusOnWhereItCannotBeTyped) {
  ASSERT_TRUE(Run(FieldRows()));
  struct Case {
    TEditorMode mode;
    int page;
    bool lockCurrentValue;
    ui::TWinControl* (*to)(TEditItem&);
  };
  using F = TEditItem;
  const Case cases[] = {
      {TEditorMode::Edit, 3, false, W<&F::DBEdit1>},
      // Locked by a value type or a claim: on to OK.
      {TEditorMode::Edit, 3, true, W<&F::cmdOkay>},
      // The percent of "No changes": on to the grid.
      {TEditorMode::Edit, 5, false, W<&F::ValuesGrid>},
      {TEditorMode::View, 3, false, W<&F::cmdCancel>},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    TEditItem* e = OpenFromKitchen(c.mode);
    ASSERT_NE(e, nullptr);
    if (c.mode == TEditorMode::Edit) {
      Page(e, 3);
      // The lamp's buyer goes, so that the page, without a sold date, can be
      // left.
      ui::testing::Choose(e->combobox2, 0);
    }
    if (app::PageNumber(e->ItemEditorPage) != c.page) Page(e, c.page);
    if (c.lockCurrentValue) e->DBEdit1->SetReadOnly(true);
    e->DBEdit1->SetFocus();
    EXPECT_EQ(e->ActiveControl(), c.to(*e));
    CloseGivingUp(Editor());
  }
  // Amounts left empty on page 3 hold 0, the sold amount shown as such.
  TEditItem* e = OpenFromKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  Page(e, 3);
  for (ui::TDBEdit* amount : {e->DBEdit1, e->DBEdit4}) {
    amount->SetFocus();
    Keys(e).Type(std::string(12, '\x08'));
  }
  e->DBEdit2->SetFocus();
  EXPECT_EQ(app::DataMod->Items20->FieldByName("IT0140")->AsCurrency(), rtl::Currency());
  EXPECT_FALSE(app::DataMod->Items20->FieldByName("IT0140")->IsNull());
  EXPECT_EQ(e->DBEdit4->Text(), "$0.00");
  CloseGivingUp(Editor());
  ExitProgram();
}

// ---- The warranty

TEST_F(EditorFieldsTest, TheWarrantyChosenShowsItsDatesInTheEditorsOrder) {
  Rows rows = FieldRows();
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "W"}, {schema::lists::Entry, 1}},
      {{schema::lists::WarrantyStart, 45292.0}, {schema::lists::WarrantyEnd, 46387.0}});
  ASSERT_TRUE(Run(rows));
  for (bool dayFirst : {false, true}) {
    SCOPED_TRACE(dayFirst);
    app::DayFirstOption = dayFirst;
    TEditItem* e = OpenFromKitchen(TEditorMode::Edit);
    ASSERT_NE(e, nullptr);
    Page(e, 7);
    Choose(e->combobox3, "Extended");
    EXPECT_TRUE(e->Label6->Visible());
    EXPECT_EQ(e->Label6->Caption(), dayFirst ? "01 January 2024" : "January 01, 2024");
    EXPECT_EQ(e->Label7->Caption(), dayFirst ? "31 December 2026" : "December 31, 2026");
    // Day first, the days stand one under the other at the right.
    EXPECT_EQ(e->Label6->Width() == e->Label7->Width(), dayFirst);
    EXPECT_EQ(e->Label6->Alignment() == ui::taRightJustify, dayFirst);
    ui::testing::Choose(e->combobox3, 0);
    EXPECT_FALSE(e->Label6->Visible());
    EXPECT_FALSE(e->Label7->Visible());
    CloseGivingUp(Editor());
  }
  app::DayFirstOption = false;
  ExitProgram();
}

// ---- The current value's defaults

// A new item's current value follows its paid amount or its replacement
// value by the bookset's percent, only while it is 0.
TEST_F(EditorFieldsTest, ANewItemsCurrentValueFollowsThePaidOrReplacementPercent) {
  ASSERT_TRUE(Run(FieldRows()));
  struct Case {
    char basis;
    ui::TDBEdit* TEditItem::*typedInto;
    const char* amount;
    const char* currentBefore;  // typed first into the current value
    double expected;
  };
  const Case cases[] = {
      {'R', &TEditItem::DBEdit2, "100", "", 80},
      {'P', &TEditItem::DBEdit3, "40", "", 32},
      // The other basis's amount sets nothing.
      {'R', &TEditItem::DBEdit3, "40", "", 0},
      {'N', &TEditItem::DBEdit2, "100", "", 0},
      // A current value of its own stays.
      {'R', &TEditItem::DBEdit2, "100", "55", 55},
  };
  app::Settings.PaidPercent = 80;
  app::Settings.ReplacementPercent = 80;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    app::Settings.CurrentValueBasis = c.basis;
    TEditItem* e = OpenFromKitchen(TEditorMode::Add);
    ASSERT_NE(e, nullptr);
    e->edtField1->SetText("Vase " + std::to_string(&c - cases));
    Page(e, 3);
    if (*c.currentBefore) {
      e->DBEdit1->SetFocus();
      Keys(e).Type(c.currentBefore);
    }
    (e->*c.typedInto)->SetFocus();
    Keys(e).Type(c.amount);
    // Leaving the amount, and entering the current value.
    e->DBEdit1->SetFocus();
    EXPECT_EQ(app::DataMod->Items20->FieldByName("IT0140")->AsCurrency(),
              rtl::Currency::FromDouble(c.expected));
    CloseGivingUp(Editor());
  }
  // The basis 'P' at 50 %, saved with OK: the item's value on its row.
  app::Settings.CurrentValueBasis = 'P';
  app::Settings.PaidPercent = 50;
  TEditItem* e = OpenFromKitchen(TEditorMode::Add);
  ASSERT_NE(e, nullptr);
  e->edtField1->SetText("Vase");
  e->DBQuantity->SetText("1");
  Page(e, 3);
  e->edtField1->SetText("03/01/2024");
  e->DBEdit3->SetFocus();
  Keys(e).Type("60");
  e->DBEdit2->SetFocus();
  {
    ModalScript script;
    Click(e->cmdOkay);
    ui::testing::Idle();
  }
  ASSERT_EQ(Editor(), nullptr);
  zdb::TZDBTable& items = *app::DataMod->Items;
  items.SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(items.LocateKey({0, 25, "VASE"}));
  EXPECT_EQ(items.FieldByName("IT0140")->AsCurrency(), rtl::Currency::FromDouble(30));
  ExpectVerifiedAfterExit("valued from its paid amount");
}

// ---- The percent of the Value page

TEST_F(EditorFieldsTest, APercentTypeRefusesAZeroOrTooLongPercent) {
  ASSERT_TRUE(Run(FieldRows()));
  TEditItem* e = OpenFromKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  Page(e, 5);
  struct Case {
    int type;
    const char* typed;
    const char* box;  // the warning, or none
  };
  const Case cases[] = {
      {1, "", "Percent is required for value type selected."},
      {4, "0", "Percent is required for value type selected."},
      {1, "1000", "Percent can have no more than 3 whole digits and 3 decimal digits."},
      {2, "1.2345", "Percent can have no more than 3 whole digits and 3 decimal digits."},
      {1, "999.999", nullptr},
      // The fixed amounts need no percent.
      {3, "", nullptr},
  };
  const std::string erase(10, '\x08');
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    // A refused percent keeps the focus: mended, it lets the type change.
    if (e->ActiveControl() == e->DBEdit1) Keys(e).Type(erase + "5");
    ui::testing::Choose(e->combobox1, c.type);
    // The fixed amounts take no percent: theirs is 0, not to be typed.
    ASSERT_EQ(e->DBEdit1->ReadOnly(), c.type == 3);
    if (c.type == 3) {
      EXPECT_EQ(app::DataMod->Items20->FieldByName("IT0540")->AsFloat(), 0.0);
      continue;
    }
    e->DBEdit1->SetFocus();
    Keys(e).Type(erase + c.typed);
    {
      ModalScript script;
      if (c.box)
        script.Form<app::TfrmWarning>([&](app::TfrmWarning& box) {
          EXPECT_EQ(box.lblWarning->Caption(), c.box);
          return ui::mrOk;
        });
      e->DBEdit2->SetFocus();
    }
    if (c.box) {
      EXPECT_EQ(e->ActiveControl(), e->DBEdit1) << "the percent keeps the focus";
      EXPECT_EQ(e->txtMessage->Text(),
                " Percent cannot be zero, and cannot have more than 3 whole digits and 3 "
                "decimal digits.");
      EXPECT_EQ(e->txtMessage->Color(), ui::clMaroon);
    } else {
      EXPECT_EQ(e->ActiveControl(), e->DBEdit2);
    }
  }
  // An empty percent reads 0.
  EXPECT_EQ(e->DBEdit1->Text(), "0");
  ui::testing::Choose(e->combobox1, 0);
  CloseGivingUp(Editor());
  ExitProgram();
}

// ---- The calendar

TEST_F(EditorFieldsTest, TheCalendarStartsAtTheFieldsDateAndWritesTheOneAccepted) {
  ASSERT_TRUE(Run(FieldRows()));
  TEditItem* e = OpenFromKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  Page(e, 3);
  // The purchase date's calendar starts at it; the date accepted is
  // written back and the gift's side cleared.
  Choose(e->combobox3, "Bob");
  e->edtField1->SetText("03/01/2024");
  {
    ModalScript script;
    script.Form<app::TFrmCalendar>([](app::TFrmCalendar& c) {
      EXPECT_EQ(c.SelectedDate, rtl::EncodeDate(2024, 3, 1));
      EXPECT_TRUE(c.ShowAccept);
      c.Accepted = true;
      c.SelectedDate = rtl::EncodeDate(2024, 4, 2);
      return ui::mrOk;
    });
    Click(e->DateBtn2);
  }
  EXPECT_EQ(e->edtField1->Text(), "04/02/2024");
  EXPECT_EQ(e->ActiveControl(), e->edtField1);
  EXPECT_EQ(e->combobox3->ItemIndex(), 0);
  // Not accepted: nothing changes.
  {
    ModalScript script;
    script.Form<app::TFrmCalendar>(ui::mrCancel);
    Click(e->dateBtn3);
  }
  EXPECT_EQ(e->edtField2->Text(), "");
  CloseGivingUp(Editor());
  ExitProgram();
}

TEST(ProjectedEndDateText, AddsTheYearsToTheStartAndKeepsADayOfTheMonth) {
  const rtl::TDateTime fallback = rtl::EncodeDate(2020, 7, 4);
  struct Case {
    const char* start;
    int years;
    bool dayFirst, dash;
    const char* end;
  };
  const Case cases[] = {
      {"02/29/2008", 1, false, false, "02/28/2009"}, {"02/29/2008", 4, false, false, "02/29/2012"},
      {"29-02-2008", 1, true, true, "28-02-2009"},   {"", 3, false, false, "07/04/2023"},
      {"not a date", 0, true, false, "04/07/2020"},
  };
  for (const Case& c : cases) {
    app::EditorState.EditorDayFirst = c.dayFirst;
    app::EditorState.EditorDashDates = c.dash;
    EXPECT_EQ(app::ProjectedEndDateText(c.start, fallback, c.years), c.end) << c.start;
  }
  app::EditorState.Reset();
}

// ---- The pages filled in

// Each page of the lamp in change mode with what a user fills in, pictured
// (item_editor_change_page1..8 beside the test program).
TEST_F(EditorFieldsTest, EachPageFilledInChangeModeIsPictured) {
  Rows rows = FieldRows();
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "W"}, {schema::lists::Entry, 1}},
      {{schema::lists::WarrantyStart, 45292.0}, {schema::lists::WarrantyEnd, 46387.0}});
  // Made on 1 March 2024, last changed on 10 June.
  verifier::test::Change(
      rows, "Items", {{schema::items::UpperName, "LAMP"}},
      {{schema::items::CreatedAt, 45352.4}, {schema::items::LastChangedAt, 45453.6}});
  ASSERT_TRUE(Run(rows));
  TEditItem* e = OpenFromKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  auto shoot = [&](int page) { Screenshot(e, "item_editor_change_page" + std::to_string(page)); };
  auto type = [&](ui::TWinControl* field, const std::string& text) {
    field->SetFocus();
    Keys(e).Type(std::string(30, '\x08')).Type(text);
  };
  type(e->edtField2, "A brass reading lamp with a green shade");
  Choose(e->cbxMadeBy, "Bob");
  type(e->edtModelNo, "RL-200");
  type(e->edtSerialno, "SN 0042-7781");
  type(e->edtColor, "Brass");
  Choose(e->cbxCondition, "Good");
  shoot(1);
  Page(e, 2);
  Choose(e->combobox3, "North");
  type(e->DBPounds, "4");
  type(e->DBOunces, "8");
  shoot(2);
  Page(e, 3);
  ui::testing::Choose(e->combobox2, 0);
  Choose(e->combobox1, "Bob");
  type(e->DBEdit2, "135.50");
  shoot(3);
  Page(e, 4);
  type(e->DBMemo1, "Bought at the spring fair; the shade was replaced in 2024.");
  shoot(4);
  Page(e, 6);
  Choose(e->combobox2, "Bob");
  Choose(e->combobox1, "Bob");
  type(e->edtField1, "05/01/2024");
  shoot(6);
  Page(e, 7);
  Choose(e->combobox3, "Extended");
  shoot(7);
  Page(e, 8);
  for (ui::TCheckBox* box : {e->CheckBox1, e->ckbCardReceipt, e->CheckBox3}) Click(box);
  type(e->edtField1, "Desk drawer, study");
  Choose(e->combobox2, "Bob");
  shoot(8);
  Page(e, 5);
  ui::testing::Choose(e->combobox1, 1);
  type(e->DBEdit1, "5");
  type(e->DBEdit2, "3");
  type(e->DBEdit3, "100");
  type(e->edtField2, "03/01/2024");
  // Type 1's base is the base amount the value calculation reads.
  EXPECT_EQ(app::DataMod->Items20->FieldByName("IT0720")->AsCurrency(), rtl::Currency::FromInt(100))
      << "the base value takes typing once a type is chosen";
  shoot(5);
  ui::testing::Choose(e->combobox1, 0);
  CloseGivingUp(Editor());
  ExitProgram();
}

}  // namespace
}  // namespace apptest
