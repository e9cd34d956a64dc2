// The item record services' tests: the roll-ups' inventory (RollUpFixture.h)
// with the item editor's state as the editor leaves it before it calls a
// service: an item loaded in edit mode, or a new item prepared in add mode,
// in the book Kitchen (25).
#pragma once

#include <functional>
#include <string>

#include "app/datamodel/RowFields.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemSave.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {

class ItemsTest : public RollUpTest {
 protected:
  void SetUp() override {
    RollUpTest::SetUp();
    Settings.Reset();
    EditorState.Reset();
    ItemEditorShown.ItemEditorOpen = false;
    ItemEditorShown.CurrentBookNo = 25;
    ItemEditorShown.CurrentBookName = "Kitchen";
  }

  zdb::TZDBTable& Items20() { return *dm().Items20; }

  // The editor in edit mode on the item of book 25.
  void Edit(const std::string& name) {
    zdb::TZDBTable& row = Items20();
    if (row.State() == db::dsEdit || row.State() == db::dsInsert) row.Cancel();
    TDataMod::OpenOnFirstUse(row, "idxPrimaryKey");
    ASSERT_TRUE(row.LocateKey({0, ItemEditorShown.CurrentBookNo, schema::KeyName(name)})) << name;
    ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
    LoadCurrentItem();
    ItemEditorShown.CurrentItemName = CurrentItem.ItemName.Old;
    row.Edit();
  }
  // The editor in add mode on a prepared new item named `name`, bought on
  // 1 January 2024, in no location.
  void New(const std::string& name) {
    zdb::TZDBTable& row = Items20();
    if (row.State() == db::dsEdit || row.State() == db::dsInsert) row.Cancel();
    TDataMod::OpenOnFirstUse(row, "idxPrimaryKey");
    ItemEditorShown.ItemEditorMode = TEditorMode::Add;
    row.Insert();
    CurrentItem.Reset();
    PrepareNewItem();
    CurrentItem.ItemName.New = name;
    CurrentItem.PurchaseDate.New = "01/01/2024";
  }
  // A data-aware field of the editor (on Items20).
  void SetRow(const schema::IntField& field, int32_t value) {
    rowfields::SetInt(Items20(), field, value);
  }
  void SetRow(const schema::MoneyField& field, double value) {
    rowfields::SetMoney(Items20(), field, rtl::Currency::FromDouble(value));
  }
  // Box B (Shed, Loft) made 1 ft x 1 ft x 1 ft inside with its size limit
  // on; `more` sets other fields of its row before it is posted.
  void LimitBoxB(const std::function<void(zdb::TZDBTable&)>& more = {}) {
    zdb::TZDBTable& box = At(dm().Lists, {0, 0, "X", 0, 2});
    box.Edit();
    for (const schema::IntField& f :
         {schema::lists::HeightFeet, schema::lists::LengthFeet, schema::lists::WidthFeet})
      rowfields::SetInt(box, f, 1);
    rowfields::SetFlag(box, schema::lists::SizeLimitOn, true);
    if (more) more(box);
    box.Post();
  }
  // A cube of `feet` feet on the editor's row.
  void Cube(int32_t feet) {
    for (const schema::IntField& f :
         {schema::items::HeightFeet, schema::items::LengthFeet, schema::items::WidthFeet})
      SetRow(f, feet);
    for (const schema::IntField& f :
         {schema::items::HeightInches, schema::items::LengthInches, schema::items::WidthInches})
      SetRow(f, 0);
  }
  // The stored row of an item of book 25, on Items20 (the editor's state
  // there is dropped).
  zdb::TZDBTable& Stored(const std::string& name, int32_t book = 25) {
    zdb::TZDBTable& row = Items20();
    if (row.State() == db::dsEdit || row.State() == db::dsInsert) row.Cancel();
    return At(&row, {0, book, schema::KeyName(name)});
  }
  bool Exists(const std::string& name, int32_t book = 25) {
    zdb::TZDBTable& row = Items20();
    if (row.State() == db::dsEdit || row.State() == db::dsInsert) row.Cancel();
    TDataMod::OpenOnFirstUse(row, "idxPrimaryKey");
    return row.LocateKey({0, book, schema::KeyName(name)});
  }
};

}  // namespace app::test
