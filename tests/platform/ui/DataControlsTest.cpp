// The data-aware edit, memo and grid over a small in-memory dataset: what
// they show, when typed text reaches the field, rebinding, refusals, and a
// grid that scrolls 10,000 records fetching only what comes into view.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/DBCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Testing.h"
#include "tests/common/MemDataSet.h"

using namespace ui;
using ui::testing::Keys;

namespace {

std::unique_ptr<dbtest::MemDataSet> MakeItems(int rows) {
  auto ds = std::make_unique<dbtest::MemDataSet>();
  ds->SetName("Items");
  ds->AddColumn("ID", db::ftInteger);
  ds->AddColumn("NAME", db::ftString, 12);
  ds->AddColumn("VALUE", db::ftCurrency);
  ds->AddColumn("NOTES", db::ftMemo);
  ds->SetOrderBy("ID");
  for (int i = 1; i <= rows; ++i)
    ds->AppendRow({rtl::Variant(int32_t{i}), rtl::Variant("Item " + std::to_string(i)),
                   rtl::Variant::FromCurrency(i * 15000), rtl::Null()});
  ds->Open();
  return ds;
}

// An editor like the application's list editors: a data-aware edit, a memo
// and a plain edit to move the focus to.
class EditorForm : public TForm {
 public:
  explicit EditorForm(db::TDataSet* ds) : TForm(nullptr) {
    SetBounds(0, 0, 400, 300);
    source = new TDataSource(this);
    source->SetDataSet(ds);
    value = new TDBEdit(this);
    value->SetParent(this);
    value->SetBounds(10, 10, 120, 21);
    value->SetDataSource(source);
    value->SetDataField("VALUE");
    notes = new TDBMemo(this);
    notes->SetParent(this);
    notes->SetBounds(10, 40, 200, 100);
    notes->SetDataSource(source);
    notes->SetDataField("NOTES");
    other = new TEdit(this);
    other->SetParent(this);
    other->SetBounds(10, 150, 120, 21);
  }
  TDataSource* source;
  TDBEdit* value;
  TDBMemo* notes;
  TEdit* other;
};

TEST(DataAwareEdit, ShowsTheFieldAndFollowsTheRecord) {
  auto ds = MakeItems(3);
  EditorForm form(ds.get());
  form.Show();
  form.other->SetFocus();
  EXPECT_EQ(form.value->Text(), "$1.50") << "the display text without the focus";
  int changes = 0;
  form.value->OnChange = [&](TObject*) { ++changes; };
  ds->Next();
  EXPECT_EQ(form.value->Text(), "$3.00");
  EXPECT_EQ(changes, 1) << "showing another record is a change of the edit";
  form.value->SetFocus();
  EXPECT_EQ(form.value->Text(), "3.00") << "the edit text with the focus";
  form.value->SetDataField("NAME");  // rebound while shown
  EXPECT_EQ(form.value->Text(), "Item 2");
  EXPECT_EQ(form.value->Field(), ds->FieldByName("NAME"));
  form.value->SetDataField("ID");
  EXPECT_EQ(form.value->Text(), "2");
  ds->Close();
  EXPECT_EQ(form.value->Text(), "");
  EXPECT_EQ(form.value->Field(), nullptr);
}

TEST(DataAwareEdit, TypedTextReachesTheFieldWhenTheFocusLeaves) {
  auto ds = MakeItems(2);
  EditorForm form(ds.get());
  form.Show();
  form.value->SetFocus();
  Keys(&form).Press(VK_END).Type("5");
  EXPECT_EQ(ds->State(), db::dsEdit) << "typing puts the dataset into edit state";
  EXPECT_EQ(form.value->Text(), "1.505");
  EXPECT_EQ(ds->FieldByName("VALUE")->AsString(), "1.5") << "not yet written";
  form.other->SetFocus();
  EXPECT_EQ(ds->FieldByName("VALUE")->AsString(), "1.505");
  EXPECT_EQ(form.value->Text(), "$1.51");
  EXPECT_TRUE(ds->Modified());
  ds->Post();
  EXPECT_EQ(rtl::VarToStr(ds->Stored(0, "VALUE")), "1.505");
}

// An edit hidden or disabled while it has the focus no longer has it: what
// it shows next is the display text (a page of controls that is left and
// one that shows the edit again over another field).
TEST(DataAwareEdit, AnEditHiddenOrDisabledWithTheFocusShowsTheDisplayText) {
  struct Case {
    const char* name;
    void (*take)(TDBEdit*);
    void (*give)(TDBEdit*);
  };
  const Case cases[] = {
      {"hidden", [](TDBEdit* e) { e->Hide(); }, [](TDBEdit* e) { e->Show(); }},
      {"disabled", [](TDBEdit* e) { e->SetEnabled(false); },
       [](TDBEdit* e) { e->SetEnabled(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto ds = MakeItems(3);
    EditorForm form(ds.get());
    form.Show();
    form.value->SetFocus();
    ASSERT_EQ(form.value->Text(), "1.50");
    c.take(form.value);
    ds->Next();
    EXPECT_EQ(form.value->Text(), "$3.00") << "the next record";
    c.give(form.value);
    form.value->SetDataField("ID");
    form.value->SetDataField("VALUE");
    EXPECT_EQ(form.value->Text(), "$3.00") << "bound again";
    form.value->SetFocus();
    EXPECT_EQ(form.value->Text(), "3.00") << "the focus back";
  }
}

TEST(DataAwareEdit, PendingTextIsWrittenByThePost) {
  auto ds = MakeItems(2);
  EditorForm form(ds.get());
  form.Show();
  form.value->SetFocus();
  Keys(&form).Press(VK_HOME).Type("1");
  EXPECT_EQ(form.value->Text(), "11.50");
  ds->Post();  // the focus never left
  EXPECT_EQ(rtl::VarToStr(ds->Stored(0, "VALUE")), "11.5");
  EXPECT_EQ(ds->State(), db::dsBrowse);
  // A move from edit state writes it too.
  Keys(&form).Press(VK_END).Type("9");
  ds->Next();
  EXPECT_EQ(rtl::VarToStr(ds->Stored(0, "VALUE")), "11.509");
}

TEST(DataAwareEdit, RefusesTypingItCannotStore) {
  auto ds = MakeItems(2);
  EditorForm form(ds.get());
  form.Show();
  form.source->SetAutoEdit(false);
  form.value->SetFocus();
  Keys(&form).Press(VK_END).Type("7");
  EXPECT_EQ(ds->State(), db::dsBrowse);
  EXPECT_EQ(form.value->Text(), "1.50") << "the text stays the field's";
  form.source->SetAutoEdit(true);
  form.value->SetReadOnly(true);
  Keys(&form).Press(VK_END).Type("7");
  EXPECT_EQ(ds->State(), db::dsBrowse);
  form.value->SetReadOnly(false);
  // Nor does a field that cannot be written.
  ds->FieldByName("VALUE")->SetReadOnly(true);
  Keys(&form).Press(VK_END).Type("7");
  EXPECT_EQ(ds->State(), db::dsBrowse);
  EXPECT_EQ(form.value->Text(), "1.50");
  ds->FieldByName("VALUE")->SetReadOnly(false);
  // A text the field does not take keeps the focus in the edit.
  Keys(&form).Press(VK_END).Type("x");
  EXPECT_EQ(ds->State(), db::dsEdit);
  ui::testing::ModalScript script;
  script.Message("'1.50x' is not a valid floating point value for field 'VALUE'", mrOk);
  Keys(&form).Press(VK_TAB);
  script.Verify();
  EXPECT_EQ(form.ActiveControl(), form.value);
  EXPECT_EQ(ds->FieldByName("VALUE")->AsString(), "1.5");
}

TEST(DataAwareMemo, EditsAMemoField) {
  auto ds = MakeItems(2);
  EditorForm form(ds.get());
  form.Show();
  EXPECT_EQ(form.notes->Text(), "");
  form.notes->SetFocus();
  Keys(&form).Type("Boxed");
  EXPECT_EQ(ds->State(), db::dsEdit);
  form.other->SetFocus();
  EXPECT_EQ(ds->FieldByName("NOTES")->AsString(), "Boxed");
  ds->Post();
  ds->Next();
  EXPECT_EQ(form.notes->Text(), "");
  ds->Prior();
  EXPECT_EQ(form.notes->Text(), "Boxed");
}

// A list window: a read-only grid with row selection over the dataset.
class ListForm : public TForm {
 public:
  explicit ListForm(db::TDataSet* ds) : TForm(nullptr) {
    SetBounds(0, 0, 400, 460);
    source = new TDataSource(this);
    source->SetDataSet(ds);
    grid = new TDBGrid(this);
    grid->SetParent(this);
    grid->SetOptions({dgTitles, dgColLines, dgRowLines, dgRowSelect, dgAlwaysShowSelection});
    grid->SetDefaultRowHeight(18);
    // Border 2 + 2, a title row and 20 record rows of 18 + 1.
    grid->SetBounds(0, 0, 380, 4 + 21 * 19);
    TColumn* name = grid->Columns()->Add();
    name->SetFieldName("NAME");
    name->Title()->SetCaption("Item");
    name->Title()->SetAlignment(taCenter);
    name->SetWidth(172);
    TColumn* value = grid->Columns()->Add();
    value->SetFieldName("VALUE");
    value->Title()->SetCaption("Value");
    value->SetWidth(100);
    grid->SetDataSource(source);
  }
  TDataSource* source;
  TDBGrid* grid;
};

TEST(DataAwareGrid, ScrollingTenThousandRecordsFetchesOnlyWhatComesIntoView) {
  auto ds = MakeItems(10000);
  ds->fetches = 0;
  ListForm form(ds.get());
  form.Show();
  TDBGrid* g = form.grid;
  ASSERT_EQ(g->VisibleDataRows(), 20);
  EXPECT_EQ(ds->BufferCount(), 20);
  EXPECT_EQ(ds->fetches, 19) << "the window grew from 1 to 20 records";
  EXPECT_EQ(g->RowCount(), 21);
  EXPECT_EQ(g->Row(), 1);
  ui::testing::GrabImage(&form);  // drawing reads the window, fetches nothing
  EXPECT_EQ(ds->fetches, 19);

  Keys keys(&form);
  for (int i = 0; i < 19; ++i) keys.Press(VK_DOWN);
  EXPECT_EQ(ds->fetches, 19) << "moving down the visible rows fetches nothing";
  EXPECT_EQ(g->Row(), 20);
  keys.Press(VK_DOWN);
  EXPECT_EQ(ds->fetches, 20) << "one row scrolls in";
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 21);
  EXPECT_EQ(g->Row(), 20);
  keys.Press(VK_NEXT);
  EXPECT_EQ(ds->fetches, 40) << "a page down brings in a page";
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 41);
  keys.Press(VK_END, {ssCtrl});
  EXPECT_EQ(ds->fetches, 60) << "the last page is read backwards from the end";
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 10000);
  EXPECT_EQ(g->Row(), 20);
  ui::testing::GrabImage(&form);
  EXPECT_EQ(ds->fetches, 60);

  // Walking the whole dataset down fetches each record once.
  keys.Press(VK_HOME, {ssCtrl});
  ds->fetches = 0;
  while (!ds->Eof()) keys.Press(VK_DOWN);
  EXPECT_EQ(ds->fetches, 10000 - 20);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 10000);
}

TEST(DataAwareGrid, SelectingARowMovesTheDataSet) {
  auto ds = MakeItems(50);
  ListForm form(ds.get());
  form.Show();
  TDBGrid* g = form.grid;
  int clicks = 0;
  std::string clickedColumn;
  g->OnCellClick = [&](TColumn* column) {
    ++clicks;
    clickedColumn = column->FieldName();
  };
  ds->fetches = 0;
  ui::testing::ClickCell(g, 1, 5);
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 5);
  EXPECT_EQ(g->Row(), 5);
  EXPECT_EQ(ds->fetches, 0) << "the record was in the window";
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(clickedColumn, "VALUE");
  ui::testing::ClickCell(g, 0, 0);  // the title row is no record
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 5);
  // The dataset moved by code: the grid follows.
  ds->Locate("ID", rtl::Variant(int32_t{40}));
  EXPECT_EQ(g->Row(), 10) << "a search puts its record in the middle of the window";
  ds->Last();
  EXPECT_EQ(g->Row(), 20);
  ds->DisableControls();  // "with grid updates disabled"
  ds->First();
  EXPECT_EQ(g->Row(), 20) << "a disabled grid does not follow";
  ds->EnableControls();
  EXPECT_EQ(g->Row(), 1);
  // The columns take their fields by name: rebinding shows another field.
  g->Columns()->Items(1)->SetFieldName("ID");
  EXPECT_EQ(g->Columns()->Items(1)->Field(), ds->FieldByName("ID"));
  EXPECT_EQ(g->Columns()->Items(1)->Alignment(), taRightJustify) << "numbers align right";
}

TEST(DataAwareGrid, ResizingChangesTheWindowAndAnEmptyDataSetShowsOneBlankRow) {
  auto ds = MakeItems(3);
  ListForm form(ds.get());
  form.Show();
  EXPECT_EQ(form.grid->RowCount(), 4) << "a title and three records";
  form.grid->SetBounds(0, 0, 380, 4 + 11 * 19);
  EXPECT_EQ(form.grid->VisibleDataRows(), 10);
  EXPECT_EQ(ds->BufferCount(), 10);
  ds->Close();
  EXPECT_EQ(form.grid->RowCount(), 2);
  auto empty = MakeItems(0);
  form.source->SetDataSet(empty.get());
  EXPECT_EQ(form.grid->RowCount(), 2);
  ui::testing::GrabImage(&form);
}

// The vertical bar stands for the records while there are two or more,
// however few rows the window shows: with one record there is nothing to
// move to.
TEST(DataAwareGrid, TheScrollBarStandsForTwoRecordsOrMore) {
  for (const auto& [records, bar] : {std::pair{0, false}, {1, false}, {2, true}, {3, true}}) {
    SCOPED_TRACE(records);
    auto ds = MakeItems(records);
    ListForm form(ds.get());
    form.Show();
    EXPECT_EQ(form.grid->ClientWidth(), 380 - 4 - (bar ? 16 : 0));
  }
}

}  // namespace
