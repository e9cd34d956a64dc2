// Covers: app/items/EditorProjection
// The Value page's buttons in the running program (today 15 June 2024):
// Calc and F9 show the projection of the item's schedule in the grid with
// "Ends" and what the grid shows, or the schedule's refusal with its field
// focused; the first value and the recorded changes come from the item's
// value history; Current Value puts the item's value into the base value
// once; Print hands the print box the item, and refuses while adding; the
// grid is emptied only by an input that leaves the schedule it shows, and
// "No Changes" shows the item's history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Messages.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "platform/ui/Testing.h"
#include "schema/ItemsFields.h"
#include "schema/ValuesFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/items/EditorFixture.h"

namespace apptest {
namespace {

using app::TEditItem;
using app::TEditorMode;
using ui::testing::Click;
using ui::testing::ModalScript;

// The print box as far as the editor reaches it: the request.
class TPrintSeen : public app::TReportPort {
 public:
  void PrintBox(const app::TPrintBoxRequest& request) override { Requests.push_back(request); }
  std::vector<app::TPrintBoxRequest> Requests;
};

class ValuePageTest : public EditorTest {
 protected:
  // The grid's rows, each "date|change|value", up to the first empty one.
  static std::vector<std::string> GridRows(TEditItem* e) {
    std::vector<std::string> rows;
    ui::TStringGrid& grid = *e->ValuesGrid;
    for (int row = 1; row < grid.RowCount() && !grid.Cells(0, row).empty(); ++row)
      rows.push_back(grid.Cells(0, row) + "|" + grid.Cells(1, row) + "|" + grid.Cells(2, row));
    return rows;
  }
  static std::string Focused(TEditItem* e) {
    const ui::TWinControl* active = e->ActiveControl();
    if (active == e->ValuesGrid) return "ValuesGrid";
    if (active == e->DBEdit1) return "DBEdit1";
    if (active == e->DBEdit5) return "DBEdit5";
    return "";
  }

  TPrintSeen print_;
  app::TPortGuard<app::TReportPort> printInstalled_{print_};
};

// Each item's schedule as stored; the page shown, then Calc (or F9).
TEST_F(ValuePageTest, CalcShowsTheScheduleOrItsRefusal) {
  Rows rows = EditorRows();
  using verifier::test::Change;
  // The lamp: +5.00 a year from 1 July 2024 up to 115.00.
  Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
         {{schema::items::ValueType, 3},
          {schema::items::UpdateTypeITX, 1},
          {schema::items::FixedAmount, 5},
          {schema::items::FinalValue, 115},
          {schema::items::StandardStartDate, 45474.0},
          {schema::items::ComputedValue, 100}});
  // The toaster: straight line from 200.00 over 4 years from 1 April 2024,
  // on the start's anniversaries.
  Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
         {{schema::items::ValueType, 7},
          {schema::items::UpdateTypeSVC, 0},
          {schema::items::BaseValue, 200},
          {schema::items::ChangeInYears, 4},
          {schema::items::BusinessStartDate, 45383.0},
          {schema::items::ComputedValue, 50}});
  // The drill: a fixed amount of none, refused.
  Change(rows, "Items", {{schema::items::UpperName, "DRILL"}},
         {{schema::items::ValueType, 6},
          {schema::items::UpdateTypeITX, 1},
          {schema::items::StandardStartDate, 45474.0},
          {schema::items::ComputedValue, 75.5}});
  // The saw: no changes, its first value alone.
  Change(rows, "Items", {{schema::items::UpperName, "SAW"}}, {{schema::items::ComputedValue, 20}});
  ASSERT_TRUE(Run(rows));
  struct Case {
    const char* book;
    const char* item;
    bool byKey;
    std::vector<std::string> grid;
    std::string ends, message, focused;
  } cases[] = {
      {"Kitchen",
       "LAMP",
       false,
       {"03/01/2024|First Value   |100.00", "07/01/2024|5.00|105.00", "07/01/2025|5.00|110.00",
        "07/01/2026|5.00|115.00"},
       " 07/01/2026",
       " GRID SHOWS: Value increase based on Fixed Amount.",
       "ValuesGrid"},
      {"Kitchen",
       "TOASTER",
       true,
       {"03/01/2024|First Value   |50.00", "04/01/2024|Base Value  |200.00",
        "04/01/2025|-50.00|150.00", "04/01/2026|-50.00|100.00", "04/01/2027|-50.00|50.00",
        "04/01/2028|-50.00|0.00"},
       " 04/01/2028",
       " GRID SHOWS: Value decrease using Straight-Line method.",
       "ValuesGrid"},
      {"Garage",
       "DRILL",
       true,
       {},
       "",
       " Fixed Amount must be greater than zero for value type selected.",
       "DBEdit5"},
      {"Garage",
       "SAW",
       false,
       {"03/01/2024|First Value   |20.00"},
       "",
       " GRID SHOWS: Current Value Only (no changes will be made)",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TEditItem* e = OpenIn(c.book, TEditorMode::Edit, c.item);
    ASSERT_NE(e, nullptr);
    Page(e, 5);
    EXPECT_EQ(GridRows(e), c.grid) << "the page opens on its projection";
    {
      ui::testing::Keys keys(e);
      if (c.byKey)
        keys.Press(ui::VK_F9);
      else
        Click(e->sbtnValuesGrid);
    }
    EXPECT_EQ(GridRows(e), c.grid);
    EXPECT_EQ(e->edtField1->Text(), c.ends);
    EXPECT_EQ(e->txtMessage->Text(), c.message);
    EXPECT_EQ(e->txtMessage->Color() == ui::clMaroon, c.grid.empty()) << "error colours";
    if (!c.focused.empty()) {
      EXPECT_EQ(Focused(e), c.focused);
    }
    EXPECT_FALSE(e->sbtnValuesGrid->Visible());
    // Only the straight line has a base value for Current Value to fill.
    EXPECT_EQ(e->sbtnCurrVal->Visible(), std::string(c.item) == "TOASTER");
    if (std::string(c.item) == "TOASTER") Screenshot(e, "value-page-straight-line");
    CloseGivingUp(e);
  }
  ExpectVerifiedAfterExit("after the projections");
}

// A percent type without its percent: the dialog with its help, the line,
// the percent focused and the grid empty, from the page's opening on.
TEST_F(ValuePageTest, APercentOfZeroIsRefusedWithItsDialog) {
  Rows rows = EditorRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::ValueType, 1},
                          {schema::items::StandardWorkAmount, 100},
                          {schema::items::StandardStartDate, 45474.0}});
  ASSERT_TRUE(Run(rows));
  TEditItem* e = OpenIn("Kitchen", TEditorMode::Edit, "LAMP");
  ASSERT_NE(e, nullptr);
  // The page opens on its projection, and Calc makes it again.
  for (int shown = 0; shown < 2; ++shown) {
    ModalScript script;
    script.Message("Percent is invalid. Please press the HELP button for more info.", ui::mrOk);
    if (shown == 0)
      Page(e, 5);
    else
      Click(e->sbtnValuesGrid);
  }
  EXPECT_EQ(e->txtMessage->Text(),
            " Percent cannot be zero, and cannot have more than 3 whole digits and 3 decimal "
            "digits.");
  EXPECT_EQ(Focused(e), "DBEdit1");
  EXPECT_TRUE(GridRows(e).empty());
  CloseGivingUp(e);
  ExitProgram();
}

// A start date the schedule cannot take: the box says why, in the words of
// the message line, for the standard types and the business types alike.
TEST_F(ValuePageTest, AStartDateRefusedSaysWhyInItsBox) {
  Rows rows = EditorRows();
  using verifier::test::Change;
  // The lamp: +5.00 a year from its purchase day, which is too early.
  Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
         {{schema::items::ValueType, 3},
          {schema::items::UpdateTypeITX, 1},
          {schema::items::FixedAmount, 5},
          {schema::items::StandardStartDate, 45352.0}});
  // The toaster: straight line from the day before its purchase.
  Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
         {{schema::items::ValueType, 7},
          {schema::items::UpdateTypeSVC, 0},
          {schema::items::BaseValue, 200},
          {schema::items::ChangeInYears, 4},
          {schema::items::BusinessStartDate, 45351.0}});
  ASSERT_TRUE(Run(rows));
  struct Case {
    const char* item;
    std::vector<std::string> box;
  } cases[] = {
      {"LAMP",
       {"START DATE IS INVALID", "Start date must be later than the purchase date of 03/01/2024."}},
      {"TOASTER",
       {"The start date is invalid.",
        "Start date cannot be older than the purchase date of 03/01/2024."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TEditItem* e = OpenIn("Kitchen", TEditorMode::Edit, c.item);
    ASSERT_NE(e, nullptr);
    {
      ModalScript script;
      ExpectMsgBox(script, c.box[0], c.box[1], app::msganswer::Ok);
      Page(e, 5);
    }
    EXPECT_EQ(e->txtMessage->Text(), " " + c.box[1]);
    CloseGivingUp(e);
  }
  ExitProgram();
}

// The value history: the first value, then every recorded change of a
// standard type, two Values records for thirteen changes; from the ninth
// row the grid grows and its amounts narrow; an amount past what a row
// prints shows so.
TEST_F(ValuePageTest, TheHistoryOfThirteenChangesSpansTwoRecordsAndGrowsTheGrid) {
  Rows rows = EditorRows();
  using verifier::test::Change;
  Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
         {{schema::items::ChangeApplied, true}, {schema::items::ComputedValue, 40}});
  Change(rows, "Values",
         {{schema::values::Bookset, 0},
          {schema::values::ItemKey, "LAMP"},
          {schema::values::Record, 1}},
         {{schema::values::RowCount, 2}});
  schema::Row second = verifier::test::Find(rows, "Values",
                                            {{schema::values::Bookset, 0},
                                             {schema::values::ItemKey, "LAMP"},
                                             {schema::values::Record, 1}});
  second.SetInt("CV0040", 2);
  rows.push_back(second);
  // Thirteen changes on the first of each month from January 2023: eleven
  // of 1.00, then one to 100,000,000.00 (above what a row prints) and one
  // of -9,999,999.99 (still printed).
  const double before[13] = {40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 100000000};
  const double after[13] = {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 100000000, 90000000.01};
  for (int n = 0; n < 13; ++n) {
    const int slot = n % 12, record = n / 12 + 1;
    // A slot's field: slot 1's number plus 100 a slot.
    auto field = [&](int first) {
      const int number = first + 100 * slot;
      std::string digits = std::to_string(number);
      return "CV" + std::string(4 - digits.size(), '0') + digits;
    };
    Change(rows, "Values",
           {{schema::values::Bookset, 0},
            {schema::values::ItemKey, "LAMP"},
            {schema::values::Record, record}},
           {{field(70), rtl::EncodeDate(2023 + (n / 12), n % 12 + 1, 1)},
            {field(90), before[n]},
            {field(100), after[n]},
            {field(160), true}});
  }
  // The toaster: eight changes in one record, nine rows with its first
  // value: the first row past the eighth.
  Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
         {{schema::items::ChangeApplied, true}, {schema::items::ComputedValue, 10}});
  rows.push_back(verifier::test::Make("Values", {{schema::values::Bookset, 0},
                                                 {schema::values::ItemKey, "TOASTER"},
                                                 {schema::values::Record, 1},
                                                 {schema::values::RowCount, 1}}));
  for (int slot = 0; slot < 8; ++slot) {
    const std::string n = std::to_string(slot);
    Change(rows, "Values",
           {{schema::values::Bookset, 0},
            {schema::values::ItemKey, "TOASTER"},
            {schema::values::Record, 1}},
           {{"CV0" + n + "70", rtl::EncodeDate(2023, slot + 1, 1)},
            {"CV0" + n + "90", 10.0 + slot},
            {"CV0" + std::to_string(slot + 1) + "00", 11.0 + slot},
            {"CV0" + std::to_string(slot + 1) + "60", true}});
  }
  ASSERT_TRUE(Run(rows));
  TEditItem* e = OpenIn("Kitchen", TEditorMode::Edit, "TOASTER");
  ASSERT_NE(e, nullptr);
  Page(e, 5);
  Click(e->sbtnValuesGrid);
  EXPECT_EQ(GridRows(e).size(), 9u);
  EXPECT_EQ(GridRows(e).back(), "08/01/2023|1.00|18.00");
  EXPECT_EQ(e->ValuesGrid->RowCount(), 10);
  EXPECT_EQ(e->ValuesGrid->ColWidths(1), 81);
  CloseGivingUp(e);
  e = OpenIn("Kitchen", TEditorMode::Edit, "LAMP");
  ASSERT_NE(e, nullptr);
  Page(e, 5);
  Click(e->sbtnValuesGrid);
  const std::vector<std::string> grid = GridRows(e);
  ASSERT_EQ(grid.size(), 14u);
  EXPECT_EQ(grid[0], "03/01/2024|First Value   |40.00");
  EXPECT_EQ(grid[1], "01/01/2023|1.00|41.00");
  EXPECT_EQ(grid[11], "11/01/2023|1.00|51.00");
  EXPECT_EQ(grid[12], "12/01/2023|99999949.00|** TOO BIG **");
  EXPECT_EQ(grid[13], "01/01/2024|-9999999.99|90000000.01");
  EXPECT_EQ(e->ValuesGrid->RowCount(), 15);
  EXPECT_EQ(e->ValuesGrid->ColWidths(1), 81);
  EXPECT_EQ(e->ValuesGrid->ColWidths(2), 81);
  CloseGivingUp(e);
  ExitProgram();
}

// The percent as the type changes: put aside for a type without one (3's
// 0, read-only), given back to a type that takes one, 200 for the double
// declining balance.
TEST_F(ValuePageTest, ThePercentIsPutAsideAndGivenBackAsTheTypeChanges) {
  Rows rows = EditorRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::ValueType, 1},
                          {schema::items::PercentChange, 5.0},
                          {schema::items::StandardWorkAmount, 60},
                          {schema::items::StandardStartDate, 45474.0}});
  ASSERT_TRUE(Run(rows));
  TEditItem* e = OpenIn("Kitchen", TEditorMode::Edit, "LAMP");
  ASSERT_NE(e, nullptr);
  Page(e, 5);
  struct Step {
    int type;
    double percent;
    bool readOnly;
  } steps[] = {{3, 0, true}, {1, 5, false}, {10, 200, true}, {8, 5, false}, {11, 0, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.type);
    ui::testing::Choose(e->combobox1, step.type);
    EXPECT_EQ(app::DataMod->Items20->FieldByName("IT0540")->AsFloat(), step.percent);
    EXPECT_EQ(e->DBEdit1->ReadOnly(), step.readOnly);
  }
  ui::testing::Choose(e->combobox1, 1);
  EXPECT_EQ(app::DataMod->Items20->FieldByName("IT0540")->AsFloat(), 5.0);
  CloseGivingUp(e);
  ExitProgram();
}

// A change between a standard and a business type: the rhythm list and the
// start date of the type's kind (a business start empty: today), the cost
// taken from the item's value when none is set; back again, the standard
// schedule as it was.
TEST_F(ValuePageTest, TheScheduleFollowsTheKindOfTheTypeChosen) {
  Rows rows = EditorRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::ValueType, 3},
                          {schema::items::UpdateTypeITX, 1},
                          {schema::items::FixedAmount, 5},
                          {schema::items::StandardStartDate, 45474.0}});
  ASSERT_TRUE(Run(rows));
  TEditItem* e = OpenIn("Kitchen", TEditorMode::Edit, "LAMP");
  ASSERT_NE(e, nullptr);
  Page(e, 5);
  ASSERT_EQ(e->edtField2->Text(), "07/01/2024");
  ui::testing::Choose(e->combobox1, 7);
  EXPECT_EQ((*e->combobox2->Items())[0], "Start Date");
  EXPECT_EQ(e->combobox2->ItemIndex(), 0);
  EXPECT_EQ(e->edtField2->Text(), "06/15/2024");
  EXPECT_EQ(e->edtField3->Text(), "");
  EXPECT_EQ(app::DataMod->Items20->FieldByName("IT0580")->AsCurrency(),
            app::CurrentItem.CurrentValue.New);
  ui::testing::Choose(e->combobox1, 1);
  EXPECT_EQ((*e->combobox2->Items())[0], "Monthly");
  EXPECT_EQ(e->combobox2->Text(), "Yearly");
  EXPECT_EQ(e->edtField2->Text(), "07/01/2024");
  CloseGivingUp(e);
  ExitProgram();
}

// After a projection the grid stays while an amount typed reads as the
// amount it was made from ("60" for 60.00, empty for 0.00); any other
// amount, the percent, the years and the dates empty it and offer Calc.
TEST_F(ValuePageTest, TheGridEmptiesOnlyWhenAnInputLeavesTheScheduleItShows) {
  Rows rows = EditorRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::ValueType, 1},
                          {schema::items::PercentChange, 5.0},
                          {schema::items::StandardWorkAmount, 60},
                          {schema::items::UpdateTypeITX, 1},
                          {schema::items::StandardStartDate, 45474.0},
                          {schema::items::ComputedValue, 100}});
  ASSERT_TRUE(Run(rows));
  TEditItem* e = OpenIn("Kitchen", TEditorMode::Edit, "LAMP");
  ASSERT_NE(e, nullptr);
  Page(e, 5);
  struct Case {
    ui::TEdit* field;
    const char* text;
    bool empties;
  } cases[] = {
      {e->DBEdit3, "60", false},
      {e->DBEdit4, "", false},
      {e->DBEdit4, "0", false},
      {e->DBEdit3, "61", true},
      {e->DBEdit4, "200", true},
      {e->DBEdit1, "5.0", true},
      {e->DBEdit2, "2", true},
      {e->edtField2, "07/02/2024", true},
      {e->edtField3, "07/01/2030", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field->Name()) + " \"" + c.text + "\"");
    Click(e->sbtnValuesGrid);
    ASSERT_FALSE(GridRows(e).empty());
    ASSERT_FALSE(e->sbtnValuesGrid->Visible());
    c.field->SetText(c.text);
    EXPECT_EQ(GridRows(e).empty(), c.empties);
    EXPECT_EQ(e->sbtnValuesGrid->Visible(), c.empties);
  }
  CloseGivingUp(e);
  ExitProgram();
}

// "No Changes" (its button, F2 and the type's line 0) shows the item's
// first value and its recorded changes, as Calc shows them for type 0.
TEST_F(ValuePageTest, NoChangesShowsWhatTheItemHasBeenWorth) {
  Rows rows = EditorRows();
  using verifier::test::Change;
  Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
         {{schema::items::ValueType, 3},
          {schema::items::UpdateTypeITX, 1},
          {schema::items::FixedAmount, 5},
          {schema::items::StandardStartDate, 45474.0},
          {schema::items::ChangeApplied, true},
          {schema::items::ComputedValue, 40}});
  Change(rows, "Values",
         {{schema::values::Bookset, 0},
          {schema::values::ItemKey, "LAMP"},
          {schema::values::Record, 1}},
         {{schema::values::RowCount, 1},
          {schema::values::Slots[0].ChangeDate, rtl::EncodeDate(2024, 4, 1)},
          {schema::values::Slots[0].ValueBefore, 40},
          {schema::values::Slots[0].ValueAfter, 45},
          {schema::values::Slots[0].InUse, true}});
  ASSERT_TRUE(Run(rows));
  TEditItem* e = OpenIn("Kitchen", TEditorMode::Edit, "LAMP");
  ASSERT_NE(e, nullptr);
  Page(e, 5);
  const std::vector<std::string> history = {"03/01/2024|First Value   |40.00",
                                            "04/01/2024|5.00|45.00"};
  for (const char* how : {"button", "F2", "type"}) {
    SCOPED_TRACE(how);
    ui::testing::Choose(e->combobox1, 3);
    ASSERT_TRUE(GridRows(e).empty());
    if (std::string(how) == "button")
      Click(e->ComboNone1);
    else if (std::string(how) == "F2")
      ui::testing::Keys(e).Press(ui::VK_F2);
    else
      ui::testing::Choose(e->combobox1, 0);
    EXPECT_EQ(GridRows(e), history);
    EXPECT_FALSE(e->sbtnValuesGrid->Visible());
    EXPECT_EQ(e->txtMessage->Text(), " GRID SHOWS: Current Value Only (no changes will be made)");
  }
  Click(e->sbtnValuesGrid);
  EXPECT_EQ(GridRows(e), history) << "as Calc shows type 0";
  CloseGivingUp(e);
  ExitProgram();
}

// A change saved from the Value page: the grid shows the schedule as
// stored, Change keeps the focus and the line says the item changed; Run
// All passes on the file.
TEST_F(ValuePageTest, AChangeSavedFromTheValuePageShowsItsProjection) {
  Rows rows = EditorRows();
  verifier::test::Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
                         {{schema::items::ValueType, 3},
                          {schema::items::UpdateTypeITX, 1},
                          {schema::items::FixedAmount, 5},
                          {schema::items::StandardStartDate, 45474.0},
                          {schema::items::ComputedValue, 100}});
  ASSERT_TRUE(Run(rows));
  TEditItem* e = OpenIn("Kitchen", TEditorMode::Edit, "LAMP");
  ASSERT_NE(e, nullptr);
  Page(e, 5);
  e->DBEdit4->SetFocus();
  ui::testing::Keys(e).Type("110");
  Click(e->cmdChange);
  EXPECT_EQ(e->txtMessage->Text(), " Item Changed.");
  EXPECT_EQ(e->ActiveControl(), e->cmdChange);
  EXPECT_EQ(GridRows(e),
            (std::vector<std::string>{"03/01/2024|First Value   |100.00", "07/01/2024|5.00|105.00",
                                      "07/01/2025|5.00|110.00"}));
  {
    ModalScript script;
    e->Close();
    ui::testing::Idle();
  }
  ExpectVerifiedAfterExit("after a change saved from the Value page");
}

// Current Value and F3: the base value of a base-percent type or of a
// business type takes the item's current value; a second press says it
// already has it, in its type's words.
TEST_F(ValuePageTest, CurrentValuePutsTheItemsValueIntoTheBaseValueOnce) {
  Rows rows = EditorRows();
  using verifier::test::Change;
  Change(rows, "Items", {{schema::items::UpperName, "LAMP"}},
         {{schema::items::ValueType, 1},
          {schema::items::PercentChange, 5.0},
          {schema::items::StandardWorkAmount, 60},
          {schema::items::StandardStartDate, 45474.0}});
  Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
         {{schema::items::ValueType, 8},
          {schema::items::PercentChange, 20.0},
          {schema::items::BaseValue, 10},
          {schema::items::ChangeInYears, 5},
          {schema::items::BusinessStartDate, 45383.0}});
  ASSERT_TRUE(Run(rows));
  struct Case {
    const char* item;
    const char* field;
    const char* already;
    bool byKey;
  } cases[] = {
      {"LAMP", "IT0720", "Base Value already is equal to the current value.", false},
      {"TOASTER", "IT0580", "Base Value is already equal to the current value.", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    TEditItem* e = OpenIn("Kitchen", TEditorMode::Edit, c.item);
    ASSERT_NE(e, nullptr);
    Page(e, 5);
    // The base value's field is the type's, with the button beside it.
    EXPECT_EQ(e->DBEdit3->DataField(), c.field);
    EXPECT_TRUE(e->sbtnCurrVal->Visible());
    const rtl::Currency current = app::CurrentItem.CurrentValue.New;
    ASSERT_NE(app::DataMod->Items20->FieldByName(c.field)->AsCurrency(), current);
    ui::testing::Keys keys(e);
    auto press = [&] {
      if (c.byKey)
        keys.Press(ui::VK_F3);
      else
        Click(e->sbtnCurrVal);
    };
    press();
    EXPECT_EQ(app::DataMod->Items20->FieldByName(c.field)->AsCurrency(), current);
    {
      ModalScript script;
      ExpectMsgBox(script, c.already, "", app::msganswer::Ok);
      press();
    }
    CloseGivingUp(e);
  }
  ExitProgram();
}

// Print: the item's request to the print box from the book's list (view
// 0) and from ALL ITEMS (7); while adding, the box and the line, nothing
// asked.
// While an item is added its first value is the value typed for it (the
// one its save stores), not the empty row's.
TEST_F(ValuePageTest, AnItemBeingAddedShowsTheValueTypedAsItsFirstValue) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenIn("Kitchen", TEditorMode::Add, "");
  ASSERT_NE(e, nullptr);
  e->edtField1->SetText("Chair");
  app::CurrentItem.CurrentValue.New = rtl::Currency::FromScaled(300000);
  app::CurrentItem.PurchaseDate.New = "03/01/2024";
  Page(e, 5);
  Click(e->sbtnValuesGrid);
  EXPECT_EQ(GridRows(e), std::vector<std::string>{"03/01/2024|First Value   |30.00"});
  CloseGivingUp(e);
  ExitProgram();
}

TEST_F(ValuePageTest, PrintHandsThePrintBoxTheItemAndRefusesWhileAdding) {
  ASSERT_TRUE(Run(EditorRows()));
  TEditItem* e = OpenIn("Kitchen", TEditorMode::Edit, "LAMP");
  ASSERT_NE(e, nullptr);
  Click(e->cmdPrint);
  ASSERT_EQ(print_.Requests.size(), 1u);
  const app::TPrintBoxRequest& r = print_.Requests.front();
  EXPECT_EQ(r.ItemName, "Lamp");
  EXPECT_EQ(r.BookName, "Kitchen");
  EXPECT_EQ(r.BookNo, 25);
  EXPECT_EQ(r.MinBookNo, 25);
  EXPECT_EQ(r.BooksetNo, 0);
  EXPECT_FALSE(r.FromItemList);
  EXPECT_EQ(r.ViewKind, app::TItemListView::WholeBook);
  EXPECT_EQ(r.EntryNo, -1);
  EXPECT_EQ(r.SubEntryNo, -1);
  // Opened from ALL ITEMS, the request names that view.
  app::EditorState.ItemEditorViewKind = app::TItemListView::AllItems;
  Click(e->cmdPrint);
  ASSERT_EQ(print_.Requests.size(), 2u);
  EXPECT_EQ(print_.Requests.back().ViewKind, app::TItemListView::AllItems);
  CloseGivingUp(e);
  e = OpenIn("Kitchen", TEditorMode::Add, "");
  ASSERT_NE(e, nullptr);
  {
    ModalScript script;
    ExpectMsgBox(script, "Print button not valid in ADD mode", "", app::msganswer::Ok);
    e->cmdPrintClick();
  }
  EXPECT_EQ(e->txtMessage->Text(), "Print button not valid in ADD mode.");
  EXPECT_EQ(print_.Requests.size(), 2u);
  CloseGivingUp(e);
  ExitProgram();
}

}  // namespace
}  // namespace apptest
