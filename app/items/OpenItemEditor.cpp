/*
 * Serves an item list's request by bringing Items20 onto the right rows, then creating the editor
 * window or re-aiming the open one. The request is first copied into the shared ItemEditorShown
 * and EditorState, which the range setters read, so that copy has to come before a range is built.
 * RefindCurrentItem then decides whether there is an item to show. A switch asks about unsaved
 * input first and keeps a snapshot of the shared state to return to when the item is not found.
 */
#include "app/items/OpenItemEditor.h"

#include <array>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemStepping.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ItemEditorPort.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/rtl/Cp1252.h"
#include "schema/ItemsFields.h"
#include "schema/SystemFields.h"

namespace app {

namespace {

namespace items = schema::items;

const std::string kRangeEnd(24, 'z');

zdb::TZDBTable& Items20() {
  return *DataMod->Items20;
}

// The range of `index` over the names of the leading key `keys` sets.
template <class SetKeys>
void SetRange(const schema::Index& index, SetKeys keys) {
  zdb::TZDBTable& row = Items20();
  // A pending edit or insert is dropped here, not posted, so a caller has to ask about unsaved
  // input before it sets a range.
  if (row.State() == db::dsEdit || row.State() == db::dsInsert) row.Cancel();
  row.SetIndexName(index);
  row.CancelKeyRange();
  // Runs once for each bound with the same bookset and leading keys, so the two bounds differ in
  // the name alone: for book 12, (bookset, 12, "") and (bookset, 12, "zzz...").
  auto key = [&](const std::string& name) {
    rowfields::Field(row, items::Bookset)->SetAsInteger(CurrentBookset);
    keys(row);
    rowfields::Field(row, items::UpperName)->SetAsString(name);
  };
  row.BeginRangeLow();
  key("");
  row.BeginRangeHigh();
  key(kRangeEnd);
  row.ApplyKeyRange();
}

// Reads the view kind from EditorState, so TakeRequest or TServed::Restore must have run first.
void SetRangeForView() {
  switch (EditorState.ItemEditorViewKind) {
    case TItemListView::BoxInAllBooks:
      SetItems20BoxRange();
      break;
    case TItemListView::AllItems:
      SetItems20AllRange();
      break;
    default:
      SetItems20BookRange();
      break;
  }
}

void TakeRequest(const TEditorRequest& request) {
  ItemEditorShown.CurrentBookName = request.BookName;
  ItemEditorShown.CurrentBookNo = request.BookNo;
  ItemEditorShown.ItemEditorMode = request.Mode;
  ItemEditorShown.CurrentItemName = request.ItemName;
  EditorState.ItemEditorViewKind = request.ViewKind;
  // SetItems20BoxRange takes element 0, the EntryNo, as the box, so the order of the two matters.
  EditorState.ItemEditorViewKeys = {request.EntryNo, request.RoomNo};
  EditorState.EditorListCount = request.ItemsInView;
}

// Each count is the length of the text beside it; a changed text needs its count changed too.
bool IsEditorCaption(const std::string& caption) {
  auto head = [&](size_t n) { return TrimmedHead(caption, n); };
  return head(14) == "Edit All Items" || head(14) == "View All Items" ||
         head(18) == "Edit Items In Box:" || head(18) == "View Items In Box:" ||
         head(19) == "Edit Items In Book:" || head(19) == "View Items In Book:" ||
         head(19) == "New Items For Book:" || caption == "EditItem";
}

// The open editor among the main window's children, found by its caption.
TEditItem* FindEditorWindow() {
  if (!MainForm) return nullptr;
  for (int i = 0; i < MainForm->MDIChildCount(); ++i) {
    ui::TForm* child = MainForm->MDIChildren(i);
    // A released child is passed over, and the cast rejects another kind of window that bears such
    // a caption.
    if (IsEditorCaption(child->Caption()) && !child->Released())
      if (auto* editor = dynamic_cast<TEditItem*>(child)) return editor;
  }
  return nullptr;
}

void OpenNewEditor(const TEditorRequest& request) {
  TakeRequest(request);
  zdb::TZDBTable& row = Items20();
  if (!row.Active()) row.Open();
  if (request.Mode == TEditorMode::Add) {
    if (row.State() == db::dsEdit || row.State() == db::dsInsert) row.Cancel();
    row.Insert();
    CurrentItem.AcquiredDate.New.clear();
    CurrentItem.PurchaseDate.New.clear();
    PrepareNewItem();
  } else {
    SetRangeForView();
    // No window exists yet, so giving up means putting the cursor back; ItemEditorOpen stays false
    // and the next request opens afresh.
    if (!RefindCurrentItem()) {
      ui::Screen->SetCursor(EditorState.SavedCursor);
      return;
    }
  }
  if (MainForm) MainForm->MakeRoom();
  TEditItem* editor = ui::Create<TEditItem>(MainForm);
  ItemEditorShown.ItemEditorOpen = true;
  editor->Show();
  editor->Repaint();
}

// What the editor serves, kept to go back to when a switch finds nothing.
struct TServed {
  TEditorMode Mode;
  std::string BookName, ItemName;
  int32_t BookNo;
  TItemListView ViewKind;
  int32_t ListCount;
  std::array<int32_t, 2> ViewKeys;
  // The aggregate is filled by position, so the values must follow the order of the members; a new
  // member needs a place here and a line in Restore.
  static TServed Now() {
    return {ItemEditorShown.ItemEditorMode,  ItemEditorShown.CurrentBookName,
            ItemEditorShown.CurrentItemName, ItemEditorShown.CurrentBookNo,
            EditorState.ItemEditorViewKind,  EditorState.EditorListCount,
            EditorState.ItemEditorViewKeys};
  }
  void Restore() const {
    ItemEditorShown.ItemEditorMode = Mode;
    ItemEditorShown.CurrentBookName = BookName;
    ItemEditorShown.CurrentItemName = ItemName;
    ItemEditorShown.CurrentBookNo = BookNo;
    EditorState.ItemEditorViewKind = ViewKind;
    EditorState.EditorListCount = ListCount;
    EditorState.ItemEditorViewKeys = ViewKeys;
  }
};

// Items20 ready for the request: a new row, or on the requested item.
bool ReadyFor(TEditorMode mode) {
  zdb::TZDBTable& row = Items20();
  if (mode == TEditorMode::Add) {
    if (row.State() == db::dsEdit || row.State() == db::dsInsert) row.Cancel();
    row.Insert();
    return true;
  }
  // Only this path can fail, when the item is not in the range; adding succeeds without a search.
  SetRangeForView();
  return RefindCurrentItem();
}

void SwitchEditor(TEditItem& editor, const TEditorRequest& request) {
  editor.StoreItemEditorPage();
  const TEditorMode mode = ItemEditorShown.ItemEditorMode;
  // In add mode the same book is enough. Otherwise the name, compared without regard to case, and
  // the view kind must match too. The same request leaves row and input alone and just brings the
  // window forward.
  const bool same =
      request.Mode == mode && request.BookNo == ItemEditorShown.CurrentBookNo &&
      (mode == TEditorMode::Add || (rtl::AnsiUpperCase(request.ItemName) ==
                                        rtl::AnsiUpperCase(ItemEditorShown.CurrentItemName) &&
                                    request.ViewKind == EditorState.ItemEditorViewKind));
  zdb::TZDBTable& row = Items20();
  if (!same) {
    if (mode == TEditorMode::Add) {
      // Answering No returns before the shared state has changed, so the editor keeps its row and
      // input.
      if (NewItemHasData() && !ConfirmDiscardItemEntry('1')) return;
      if (row.State() == db::dsInsert) row.Cancel();
    } else if (mode == TEditorMode::Edit) {
      if (CountItemChanges() > 0 && !ConfirmDiscardItemEntry('2')) return;
      // The handlers are off while Cancel drops the edit, and the guard attaches them again at the
      // end of this branch, before the new request is taken.
      editor.DetachValueEditHandlers();
      zdb::TZDBOnExit attach([&] { editor.AttachValueEditHandlers(); });
      if (request.Mode == TEditorMode::Add) {
        CurrentItem.AcquiredDate.New.clear();
        CurrentItem.PurchaseDate.New.clear();
      }
      if (row.State() == db::dsEdit) row.Cancel();
    }
    const TServed before = TServed::Now();
    TakeRequest(request);
    if (!ReadyFor(request.Mode)) {
      // Nothing found: the editor goes on with what it served.
      before.Restore();
      // Runs after Restore because the range is built from the restored values. An editor that was
      // adding lost its row to the Cancel above and gets a fresh one, hence the reload.
      ReadyFor(before.Mode);
      if (before.Mode == TEditorMode::Add) EditorState.ItemEditorReload = true;
    } else {
      EditorState.ItemEditorReload = true;
    }
  }
  if (editor.WindowState() == ui::wsMinimized) editor.SetWindowState(ui::wsNormal);
  editor.Repaint();
  editor.BringToFront();
}

}  // namespace

void SetItems20BookRange() {
  SetRange(items::PrimaryIndex, [](zdb::TZDBTable& row) {
    rowfields::Field(row, items::Book)->SetAsInteger(ItemEditorShown.CurrentBookNo);
  });
}

void SetItems20BoxRange() {
  SetRange(items::ByBoxAllIndex, [](zdb::TZDBTable& row) {
    rowfields::Field(row, items::Box)->SetAsInteger(EditorState.ItemEditorViewKeys[0]);
  });
}

void SetItems20AllRange() {
  SetRange(items::ByItemAllIndex, [](zdb::TZDBTable&) {});
}

void OpenItemEditor(const TEditorRequest& request) {
  if (!ItemEditorShown.ItemEditorOpen) {
    // Saved before the hourglass replaces it, so that a failed open can put it back.
    EditorState.SavedCursor = ui::Screen->Cursor();
    ui::Screen->SetCursor(ui::crHourGlass);
    OpenNewEditor(request);
    return;
  }
  if (TEditItem* editor = FindEditorWindow()) SwitchEditor(*editor, request);
}

void SaveItemEditorPosition() {
  // With the flag cleared, the next OpenItemEditor creates a new window instead of looking for
  // this one.
  ItemEditorShown.ItemEditorOpen = false;
  WriteSystemRow(CurrentBookset, "0209", [](zdb::TZDBTable& system) {
    rowfields::Field(system, schema::system::ItemEditorLeft)->SetAsInteger(Settings.ItemEditorLeft);
    rowfields::Field(system, schema::system::ItemEditorTop)->SetAsInteger(Settings.ItemEditorTop);
  });
}

}  // namespace app
