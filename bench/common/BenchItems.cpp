/*
 * Brings the shared Items20 row and the editor's global state into the condition an add, change or
 * delete starts from. PrepareBenchItem and LoadBenchItem each leave the row open for writing,
 * which SetBenchItemValue counts on.
 */
#include "bench/common/BenchItems.h"

#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/SharedSettings.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/main/MainState.h"
#include "platform/db/Field.h"
#include "platform/rtl/Currency.h"
#include "schema/KeyName.h"

namespace tallyo::bench {

void PrepareBenchItem(int n) {
  zdb::TZDBTable& row = *app::DataMod->Items20;
  // A row already being inserted is used again, so repeated calls do not start a second insert.
  if (row.State() != db::dsInsert) row.Insert();
  app::ItemEditorShown.ItemEditorMode = app::TEditorMode::Add;
  app::PrepareNewItem();
  app::TCurrentItem& c = app::CurrentItem;
  c.ItemName.New = "Bench Item " + std::to_string(n);
  c.PurchaseDate.New = "01/01/2024";
  row.FieldByName("IT0140")->SetAsCurrency(rtl::Currency::FromInt(25));
  row.FieldByName("IT0230")->SetAsInteger(1);
  row.FieldByName("IT0250")->SetAsInteger(1);
  row.FieldByName("IT0270")->SetAsInteger(1);
  row.FieldByName("IT3000")->SetAsInteger(2);
}

void SetBenchItemValue(int value) {
  app::DataMod->Items20->FieldByName("IT0140")->SetAsCurrency(rtl::Currency::FromInt(value));
}

void LoadBenchItem(int n) {
  zdb::TZDBTable& row = *app::DataMod->Items20;
  // The previous call leaves the row in edit state; its pending changes are dropped before the
  // table moves to another record.
  if (row.State() == db::dsInsert || row.State() == db::dsEdit) row.Cancel();
  row.LocateKey({app::CurrentBookset, app::ItemEditorShown.CurrentBookNo,
                 schema::KeyName("Bench Item " + std::to_string(n))});
  app::ItemEditorShown.ItemEditorMode = app::TEditorMode::Edit;
  app::LoadCurrentItem();
  row.Edit();
}

}  // namespace tallyo::bench
