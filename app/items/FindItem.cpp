#include "app/items/FindItem.h"

#include <cmath>
#include <memory>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/items/EditItem.h"
#include "app/main/BooksetRow.h"
#include "app/main/BusyCursor.h"
#include "app/main/ItemEditorPort.h"
#include "app/main/ItemList.h"
#include "app/main/ItemSearchContext.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Dialogs.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;
namespace items = schema::items;
namespace sys = schema::system;

namespace {

// Item books are numbered from 25 on; a book number of at most 5025.
constexpr int32_t kFirstItemBook = 25;
constexpr int32_t kLastItemBook = 5025;
const std::string kRangeEnd(24, 'z');

// The search's range: every item book, the opener's book, its box, every
// item (without the control row).
enum class TRange { Books, Book, Box, All };

// The dialog's place in System: its left in SC3450 and its top in SC3460
// (the schema's constants carry the other names).
const schema::IntField& LeftField() {
  return sys::ItemFindTop;
}
const schema::IntField& TopField() {
  return sys::ItemFindLeft;
}

bool Begins(const std::string& text, std::string_view head) {
  return text.compare(0, head.size(), head) == 0;
}

// The range and the hand-over of the opener's caption.
struct TScope {
  TRange Range = TRange::Books;
  int32_t Mode = 3;
};

TScope ScopeOf(const std::string& caller) {
  struct TCaption {
    std::string_view head;
    TScope scope;
  };
  static constexpr TCaption kCaptions[] = {
      {"Edit Items In Book:", {TRange::Book, 1}}, {"Edit Items In Box:", {TRange::Box, 1}},
      {"Edit All Items", {TRange::All, 1}},       {"ALL", {TRange::All, 2}},
      {"Item List:", {TRange::Book, 2}},          {"Items In Box:", {TRange::Box, 2}},
  };
  for (const TCaption& c : kCaptions)
    if (Begins(caller, c.head)) return c.scope;
  // Another editor's caption (in view mode) searches every book, and a
  // hit shows in the list of its book, as from the main menu.
  return {TRange::Books, Begins(caller, "Edit") ? 1 : 3};
}

}  // namespace

TFindItem::TFindItem(TComponent* owner) : TFindDialog(owner) {
  SetName("FindItem");
  SetCaption("Find Item");
  cbxWhat = cbxFind;
  gbxWhere = parts::Put<TGroupBox>(this, this, 8, 146, 140, 56);
  gbxWhere->SetCaption("Where");
  auto radio = [this](const char* caption, int top) {
    auto* r = parts::Put<TRadioButton>(this, gbxWhere, 10, top, 124, 17);
    r->SetCaption(caption);
    return r;
  };
  rbtnBook = radio("Item in boo&ks", 16);
  rbtnBox = radio("Item in bo&xes", 34);
  rbtnBook->OnClick = [this](TObject*) { BooksOrBoxes(true); };
  rbtnBox->OnClick = [this](TObject*) { BooksOrBoxes(false); };
  StatusBar = new TStatusBar(this);
  StatusBar->SetParent(this);
  StatusBar->SetAlign(alBottom);
  ItemTable = NewTableCursor(this, "ItemTable", schema::kItemsTable,
                             {items::Bookset, items::Book, items::UpperName, items::ItemName,
                              items::Description, items::Box});
  ItemTable->SetOnFilterRecord(&AcceptBookItemRow);
  SearchOver(ItemTable);

  TItemSearchContext& context = ItemSearchContext;
  TItemFindSettings& settings = context.ItemFindSettings;
  state_ = {&settings.CaseSensitive,
            &settings.WholeWords,
            Global() ? &forward_ : &settings.Forward,
            context.ItemFindCaller.empty() ? &settings.GlobalFromStart : &settings.LocalFromStart,
            &settings.Field,
            &context.ItemFindHistory,
            &context.LastItemFindText};
  OnCreate = [this](TObject*) { FormCreate(); };
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

TFindItem::~TFindItem() {
  if (ItemTable->Active()) ItemTable->Close();
}

bool TFindItem::Global() const {
  return ItemSearchContext.ItemFindGlobal;
}

bool TFindItem::OverBoxes() const {
  return Global() && !ItemSearchContext.ItemFindSettings.InBooks;
}

void TFindItem::FormCreate() {
  ItemFindMode = 0;
  if (!FindBooksetRecord(CurrentBookset, ""))
    ShowAbortBox("0201", "SYSTEM CONTROL RECORD NOT FOUND", "");
  const zdb::TZDBTable& system = *DataMod->System;
  const int32_t left = rowfields::Int(system, LeftField());
  const int32_t top = rowfields::Int(system, TopField());
  FullLayout = rowfields::Flag(system, sys::ItemFindMaximized);
  ckbClose->SetChecked(rowfields::Flag(system, sys::ItemFindCloses));
  ItemTable->SetIndexName(items::PrimaryIndex);
  ItemTable->Open();
  TDataMod::OpenOnFirstUse(*DataMod->Items, items::PrimaryIndex);
  TDataMod::OpenOnFirstUse(*DataMod->Lists20, schema::lists::PrimaryIndex);
  if (FullLayout)
    bbtnMaximumClick();
  else
    bbtnMinimumClick();
  if (static_cast<int16_t>(left) < 0) {
    SetLeft(static_cast<int32_t>(std::lround(Screen->Width() / 2.0 - Width() / 2.0)));
    SetTop(static_cast<int32_t>(std::lround(Screen->Height() / 2.0 - 136.5)));
  } else {
    SetLeft(left);
    SetTop(top);
  }
  (ItemSearchContext.ItemFindSettings.InBooks ? rbtnBook : rbtnBox)->SetChecked(true);
  ShowSettings();
  SetCaption(Global() ? "Find Item - Global Search" : "Find Item - Local Search");
}

void TFindItem::FormShow() {
  const bool global = Global();
  SetHelpContext(global ? 814 : 153);
  if (global) {
    rbtnForward->SetChecked(true);
    rbtnBegin->SetChecked(true);
  }
  for (TControl* c :
       std::initializer_list<TControl*>{rbtnForward, rbtnBackward, rbtnBegin, rbtnCurrent})
    c->SetEnabled(!global);
  gbxWhere->SetVisible(global && FullLayout);
  rbtnGlobal->SetChecked(global);
  rbtnLocal->SetChecked(!global);
  rbtnGlobal->SetEnabled(false);
  rbtnLocal->SetEnabled(false);
  ApplyRange();
  StatusBar->SetSimpleText("");
  Screen->SetCursor(NormalCursor);
}

void TFindItem::ApplyRange() {
  const TItemSearchContext& context = ItemSearchContext;
  const TScope scope = ScopeOf(context.ItemFindCaller);
  ItemFindMode = scope.Mode;
  zdb::TZDBTable& table = *ItemTable;
  table.CancelKeyRange();
  table.SetFiltered(scope.Range == TRange::All);
  switch (scope.Range) {
    case TRange::Box:
      table.SetIndexName(items::ByBoxAllIndex);
      break;
    case TRange::All:
      table.SetIndexName(items::ByItemAllIndex);
      break;
    default:
      table.SetIndexName(items::PrimaryIndex);
      break;
  }
  // The fields of the range's index and a key of them.
  const bool byBook = scope.Range == TRange::Book || scope.Range == TRange::Books;
  const bool byBox = scope.Range == TRange::Box;
  std::vector<const schema::FieldSpec*> fields{&items::Bookset};
  if (byBox) fields.push_back(&items::Box);
  if (byBook) fields.push_back(&items::Book);
  fields.push_back(&items::UpperName);
  auto key = [&](int32_t book, const std::string& name) {
    std::vector<rtl::Variant> values{CurrentBookset};
    if (byBox) values.push_back(context.FoundItemBox);
    if (byBook) values.push_back(book);
    values.push_back(name);
    return values;
  };
  auto set = [&](const std::vector<rtl::Variant>& values) {
    for (size_t i = 0; i < fields.size(); ++i)
      rowfields::Field(table, *fields[i])->SetAsVariant(values[i]);
  };
  const bool books = scope.Range == TRange::Books;
  table.BeginRangeLow();
  set(key(books ? kFirstItemBook : context.FoundItemBook, ""));
  table.BeginRangeHigh();
  set(key(books ? kLastItemBook : context.FoundItemBook, kRangeEnd));
  table.ApplyKeyRange();
  // A search from the current position starts on the opener's item.
  if (!context.StartKey.empty() && !table.IsEmpty())
    if (!table.LocateKey(key(context.StartBook, context.StartKey))) table.First();
}

bool TFindItem::MatchesCurrent(const TFindPattern& pattern) {
  const zdb::TZDBTable& row = *ItemTable;
  if (boxesOnly_ && rowfields::Int(row, items::Box) <= 0) return false;
  return pattern.Matches(rowfields::Text(row, items::ItemName),
                         rowfields::Text(row, items::UpperName),
                         rowfields::Text(row, items::Description));
}

bool TFindItem::SearchItems(bool fromFind, std::string_view text) {
  const TItemFindSettings& settings = ItemSearchContext.ItemFindSettings;
  const bool global = Global();
  const bool forward = *state_.Forward;
  const bool fromStart = global ? settings.GlobalFromStart : settings.LocalFromStart;
  boxesOnly_ = OverBoxes();
  if (fromFind && fromStart && !(forward ? GoFirst() : GoLast())) return false;
  if (ItemTable->IsEmpty()) return false;
  const TFindPattern pattern(text, How());
  for (;;) {
    if (MatchesCurrent(pattern)) return true;
    if (forward ? GoNext() : GoPrior()) continue;
    // A global search ends at the last book; a local one asks.
    if (global) return false;
    if (!AskToWrap() || !(forward ? GoFirst() : GoLast())) return false;
  }
}

void TFindItem::ShowSearching() {
  StatusBar->SetSimpleText(OverBoxes() ? " Searching boxes..." : "Searching...");
  Repaint();
}

void TFindItem::cmdFindClick() {
  TBusyCursor busy;
  ShowSearching();
  const std::string text = cbxWhat->Text();
  ItemSearchContext.LastItemFindText = text;
  AddToHistory(text);
  if (!SearchItems(true, text)) {
    BeepForMessage();
    MessageDlg(OverBoxes() ? "Item was not found in a box. Try searching item books  instead of "
                             "boxes."
                           : "No occurrences were found.",
               mtInformation, {mbOK});
    RemoveDuplicates();
    cbxWhat->SetItemIndex(0);
    StatusBar->SetSimpleText(" No item found");
    if (cbxWhat->CanFocus()) cbxWhat->SetFocus();
    return;
  }
  RemoveDuplicates();
  cbxWhat->SetText(text);
  HandOver(true);
}

void TFindItem::cmdFindNextClick() {
  TBusyCursor busy;
  ShowSearching();
  // The question at the end of the range comes in a global search too; a
  // No ends the search.
  if (!Step()) {
    StatusBar->SetSimpleText("");
    return;
  }
  if (!SearchItems(false, ItemSearchContext.LastItemFindText)) {
    StatusBar->SetSimpleText(" No more items found");
    if (cbxWhat->CanFocus()) cbxWhat->SetFocus();
    return;
  }
  HandOver(false);
}

void TFindItem::HandOver(bool fromFind) {
  TItemSearchContext& context = ItemSearchContext;
  const zdb::TZDBTable& row = *ItemTable;
  context.FoundItemName = rowfields::Text(row, items::ItemName);
  context.FoundItemBook = rowfields::Int(row, items::Book);
  context.FoundItemBox = rowfields::Int(row, items::Box);
  switch (ItemFindMode) {
    case 1: {
      zdb::TZDBTable& all = *DataMod->Items;
      all.SetIndexName(items::PrimaryIndex);
      TEditItem* editor = OpenEditItem();
      if (!editor || !all.LocateKey({CurrentBookset, context.FoundItemBook,
                                     rowfields::Text(row, items::UpperName)})) {
        Warn(fromFind ? "Error in Find Function [180]" : "Error in Find Function [181]");
        return;
      }
      editor->ShowFoundItem();
      break;
    }
    case 2:
      if (MainForm) MainForm->GoToFoundItemInActiveList(context.FoundItemName);
      break;
    default:
      if (MainForm)
        MainForm->GoToFoundItem(
            {context.FoundItemName, context.FoundItemBook, context.FoundItemBox, OverBoxes()});
      break;
  }
  if (ckbClose->Checked()) {
    SetModalResult(mrOk);
    return;
  }
  StatusBar->SetSimpleText(" FOUND  '" + context.FoundItemName + "'");
  cmdFindNext->SetEnabled(true);
  cmdFindNext->SetDefault(true);
  cmdFind->SetDefault(false);
}

void TFindItem::BooksOrBoxes(bool inBooks) {
  ItemSearchContext.ItemFindSettings.InBooks = inBooks;
  rbtnBook->SetChecked(inBooks);
  rbtnBox->SetChecked(!inBooks);
  StatusBar->SetSimpleText("");
  const bool any = !cbxWhat->Text().empty();
  cmdFind->SetEnabled(any);
  cmdFind->SetDefault(any);
  cmdFindNext->SetEnabled(false);
  cmdFindNext->SetDefault(false);
}

void TFindItem::SettingChanged() {
  StatusBar->SetSimpleText("");
}

void TFindItem::FormKeyDown(uint16_t& key, TShiftState shift) {
  StatusBar->SetSimpleText("");
  // F3 is no key of the item search.
  if (key != VK_F3) TFindDialog::FormKeyDown(key, shift);
}

void TFindItem::bbtnMaximumClick() {
  TFindDialog::bbtnMaximumClick();
  SetHeight(273);
  SetWidth(414);
  const bool local = !ItemSearchContext.ItemFindCaller.empty();
  gbxStart->SetVisible(local);
  gbxWhere->SetVisible(!local);
  KeepOnScreen();
}

void TFindItem::bbtnMinimumClick() {
  TFindDialog::bbtnMinimumClick();
  SetHeight(165);
  SetWidth(297);
  gbxWhere->SetVisible(false);
}

void TFindItem::FormClose() {
  ItemTable->CancelKeyRange();
  const bool written = WriteBooksetRow([this](zdb::TZDBTable& system) {
    rowfields::SetInt(system, LeftField(), Left());
    rowfields::SetInt(system, TopField(), Top());
    rowfields::SetFlag(system, sys::ItemFindMaximized, FullLayout);
    rowfields::SetFlag(system, sys::ItemFindCloses, ckbClose->Checked());
  });
  if (!written) ShowAbortBox("0202", "SYSTEM CONTROL RECORD NOT FOUND", "");
  Screen->SetCursor(NormalCursor);
}

void ShowItemSearch() {
  std::unique_ptr<TFindItem> dialog(Create<TFindItem>(MainForm));
  dialog->ShowModal();
}

void FindItemGlobally(bool overBoxes) {
  TItemSearchContext& context = ItemSearchContext;
  context.ItemFindCaller.clear();
  context.ItemFindGlobal = true;
  context.ItemFindSettings.InBooks = !overBoxes;
  ShowItemSearch();
}

void FindItemInList(const TItemListFind& request) {
  TItemSearchContext& context = ItemSearchContext;
  context.ItemFindCaller = request.CallerCaption;
  context.ItemFindGlobal = false;
  context.FoundItemBook = request.BookNo;
  context.FoundItemBox = request.BoxNo;
  context.FoundItemName.clear();
  ShowItemSearch();
}

}  // namespace app
