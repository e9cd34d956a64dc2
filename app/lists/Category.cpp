/*
 * Builds the category editor's window and gives the common list editor the steps that differ for
 * categories. TfrmCategory passes the base its texts, the unit's kept values and its own record
 * service; the base calls back into the overrides here when a category is changed, deleted or
 * refused. A changed name goes through PropagateChange to the items, and a deletion takes the
 * snapshot rows. The figures are bound to DataMod->dsLists, so they follow that source's current
 * row and no code here copies them.
 */
#include "app/lists/Category.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "engine/dataset/ZDBTable.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;

namespace {

namespace lists = schema::lists;

// The unit's values, kept for the run.
TListEditorUnit categoryUnit;
// The unit lives outside any form, so its values outlast a closed window; this function puts them
// back to their defaults.
const TStateReset kUnitReset([] { categoryUnit = {}; });

// Ties the category type to the two item fields that repeat it, number and name, for the shared
// RenameEntryInItems.
const TItemNameLink kItemsCategory = {
    TListType::Category, schema::items::Category, schema::items::CategoryName, "0087", "0088",
    "CATEGORY"};

}  // namespace

// Built on the first call and kept, so the returned reference stays valid until the program ends.
// The assignments must follow StandardEditorTexts, whose result they adjust.
const TListEditorTexts& CategoryEditorTexts() {
  static const TListEditorTexts texts = [] {
    TListEditorTexts t =
        StandardEditorTexts(TListType::Category, "category", "Category", "categories", 3);
    t.HelpNew = 611;
    t.HelpEdit = 613;
    t.HelpDelete = 614;
    t.HelpDataLoss = 828;
    t.NameLabel = "Ca&tegory";
    return t;
  }();
  return texts;
}

void RenameCategoryInItems(int32_t number, std::string_view newName) {
  RenameEntryInItems(kItemsCategory, number, newName);
}

// Names are compared by their key form: a new spelling with the same key leaves the items
// untouched.
void TCategoryRecords::PropagateChange(const TListEntry& before, const TListEntry& after) {
  if (schema::KeyName(before.Name) != schema::KeyName(after.Name))
    RenameCategoryInItems(after.Number, after.Name);
}

void TCategoryRecords::DeleteOwnRows(const TListEntry& entry) {
  DeleteEntrySnapshots(TListType::Category, 0, entry.Number);
}

TfrmCategory::TfrmCategory(TComponent* owner)
    : TListEditor(owner, CategoryEditorTexts(), categoryUnit, records_) {
  SetCaption("CATEGORY");
  SetClientWidth(467);
  SetClientHeight(466);
  edtCategory = edtName;

  // The box starts 64 to the right of its label, and the label sits 3 lower to line up with the
  // box's text. For "Replace" at 230 the box covers 294 to 404, inside the frame's 435.
  auto data = [this](TWinControl* parent, const char* caption, const schema::FieldSpec& field,
                     int left, int top) {
    parts::Label(this, parent, caption, left, top + 3);
    auto* edit = parts::Put<TDBEdit>(this, parent, left + 64, top, 110, 23);
    edit->SetDataSource(DataMod->dsLists);
    edit->SetDataField(std::string(field.Name));
    edit->SetReadOnly(true);
    edit->SetTabStop(false);
    edit->SetColor(clBtnFace);
    return edit;
  };
  gbxTotals = parts::Put<TGroupBox>(this, this, 16, 108, 435, 84);
  gbxTotals->SetCaption(" Total Amounts ");
  DBValue = data(gbxTotals, "Value", lists::CurrentValue, 12, 20);
  DBPaid = data(gbxTotals, "Paid", lists::PaidAmount, 12, 50);
  DBReplace = data(gbxTotals, "Replace", lists::ReplacementValue, 230, 20);
  DBItems = data(gbxTotals, "Items", lists::ItemCount, 230, 50);
  gbxVolume = parts::Put<TGroupBox>(this, this, 16, 200, 212, 84);
  gbxVolume->SetCaption(" Volume ");
  DBFeet = data(gbxVolume, "Cu. Feet", lists::CubicFeet, 12, 20);
  DBInches = data(gbxVolume, "Cu. Inches", lists::CubicInches, 12, 50);
  gbxWeight = parts::Put<TGroupBox>(this, this, 239, 200, 212, 84);
  gbxWeight->SetCaption(" Weight ");
  DBPounds = data(gbxWeight, "Pounds", lists::Pounds, 12, 20);
  DBOunces = data(gbxWeight, "Ounces", lists::Ounces, 12, 50);
  // Frames the other list types fill; empty here.
  gbxLocation = parts::Put<TGroupBox>(this, this, 16, 292, 140, 48);
  gbxSize = parts::Put<TGroupBox>(this, this, 163, 292, 140, 48);
  gbxUsage = parts::Put<TGroupBox>(this, this, 310, 292, 141, 48);
  for (TGroupBox* frame : {gbxLocation, gbxSize, gbxUsage}) frame->SetVisible(false);
}

// Totals ends after its box; for the other reasons the text also stays in the editor's message
// line once the box is closed.
void TfrmCategory::RefuseDeletion(TEntryUse use, const TListEntry&) {
  if (use == TEntryUse::Totals) {
    ShowWarningBox("Category is in use.", "Delete not allowed.", 0, 0, msgkind::Information);
    return;
  }
  ShowMsgBox("Category is in use - delete not allowed.", "", msgkind::Warning, msgbuttons::Ok);
  SayError(" Category is in use - delete not allowed.");
}

}  // namespace app
