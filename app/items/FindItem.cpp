/*
 * Runs the modal item search, from the opener's request in ItemSearchContext to the window that
 * shows the hit. The constructor binds the dialog to the shared search settings, and showing it
 * turns the opener's caption into an index, two boundary keys and a hand-over mode. Find and Find
 * Next both walk ItemTable row by row through the Go methods, testing each item against the
 * pattern. A hit is copied back into the context and passed on according to ItemFindMode. Because
 * the constructor already reads the context, an opener must fill it in before the dialog is
 * created.
 */
#include "app/items/FindItem.h"

#include <algorithm>

#include <cmath>
#include <cstring>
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
// The last part of the high key, meant to sort behind the item names so that a search for it lands
// at the range's end.
const std::string kRangeEnd(24, 'z');

// The search's range: every item book, the opener's book, its box, every
// item (without the control row).
enum class TRange { Books, Book, Box, All };

// The dialog's place in System: its left in SC3450 and its top in SC3460
// (the schema's constants carry the other names).
const TFindPlaceFields kPlace{sys::ItemFindTop, sys::ItemFindLeft, sys::ItemFindMaximized,
                              sys::ItemFindCloses};

// A text shorter than the head compares unequal, so an empty caption begins with none of the
// heads.
bool Begins(const std::string& text, std::string_view head) {
  return text.compare(0, head.size(), head) == 0;
}

// The range and the hand-over of the opener's caption.
struct TScope {
  // The defaults are those of the main menu: every book, with the hit shown in the list of its
  // book.
  TRange Range = TRange::Books;
  int32_t Mode = 3;
};

// Matches the caption's beginning, case included, so a book or box name after the colon does not
// matter. "ALL ITEMS" matches "ALL" and gives every item with mode 2, while "Edit All Items" has
// an entry of its own with mode 1. An empty caption matches nothing and ends as every book with
// mode 3.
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

// Builds the extra controls and points state_ at the settings in ItemSearchContext, so choices
// made in the dialog outlive it. The direction is the exception: a global search is bound to the
// dialog's own forward_, which leaves the stored direction of local searches untouched.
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
  // The cursor is given just the fields that the walk, the match and the hand-over read.
  ItemTable = NewTableCursor(this, "ItemTable", schema::kItemsTable,
                             {items::Bookset, items::Book, items::UpperName, items::ItemName,
                              items::Description, items::Box});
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

// The cursor belongs to this dialog alone, so it is closed here; the shared tables of DataMod stay
// open.
TFindItem::~TFindItem() {
  if (ItemTable->Active()) ItemTable->Close();
}

bool TFindItem::Global() const {
  return ItemSearchContext.ItemFindGlobal;
}

// The stored books-or-boxes choice counts in a global search only; a local one ignores it and
// takes its range from the opener's caption.
bool TFindItem::OverBoxes() const {
  return Global() && !ItemSearchContext.ItemFindSettings.InBooks;
}

// Opens the cursor before fetching its field pointers, which the range tests and the matching then
// use for every row. ApplyRange needs them too, so this must have run before the dialog is shown.
void TFindItem::FormCreate() {
  ItemFindMode = 0;
  if (!FindBooksetRecord(CurrentBookset, ""))
    ShowAbortBox("0201", "SYSTEM CONTROL RECORD NOT FOUND", "");
  ItemTable->SetIndexName(items::PrimaryIndex);
  ItemTable->Open();
  auto field = [this](const schema::FieldSpec& spec) { return rowfields::Field(*ItemTable, spec); };
  bookset_ = field(items::Bookset);
  bookField_ = field(items::Book);
  boxField_ = field(items::Box);
  upperField_ = field(items::UpperName);
  nameField_ = field(items::ItemName);
  descriptionField_ = field(items::Description);
  // HandOver finds the hit again in this shared table when the item editor is to show it.
  TDataMod::OpenOnFirstUse(*DataMod->Items, items::PrimaryIndex);
  TDataMod::OpenOnFirstUse(*DataMod->Lists20, schema::lists::PrimaryIndex);
  // The caption first: the small layout makes room for it.
  SetCaption(Global() ? "Find Item - Global Search" : "Find Item - Local Search");
  TakeStoredPlace(*DataMod->System, kPlace, 136.5);
  (ItemSearchContext.ItemFindSettings.InBooks ? rbtnBook : rbtnBox)->SetChecked(true);
  ShowSettings();
}

// Fits the controls to the kind of search and then sets the range. A global search is put to
// forward and from the beginning before those four buttons are disabled, so what they show agrees
// with how it runs.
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
  Screen->SetCursor(StartUp.NormalCursor);
}

// Sets the index, the bounds and both boundary keys, then places the cursor for a search from the
// current position. The index has to be chosen before the keys are built, because the parts of a
// key must follow the fields of that index.
void TFindItem::ApplyRange() {
  const TItemSearchContext& context = ItemSearchContext;
  const TScope scope = ScopeOf(context.ItemFindCaller);
  ItemFindMode = scope.Mode;
  zdb::TZDBTable& table = *ItemTable;
  // The range's index, and the field after the bookset that bounds it.
  int32_t low = 0, high = 0;
  switch (scope.Range) {
    case TRange::Books:
      table.SetIndexName(items::PrimaryIndex);
      lead_ = bookField_;
      low = kFirstItemBook;
      high = kLastItemBook;
      break;
    case TRange::Book:
      table.SetIndexName(items::PrimaryIndex);
      lead_ = bookField_;
      // For an item list, FoundItemBook is the list's own book here, as set by FindItemInList;
      // HandOver later overwrites it with the book of a hit. The bounds are copied into lowLead_
      // and highLead_, so the range itself does not move.
      low = high = context.FoundItemBook;
      break;
    case TRange::Box:
      table.SetIndexName(items::ByBoxAllIndex);
      lead_ = boxField_;
      low = high = context.FoundItemBox;
      break;
    case TRange::All:
      table.SetIndexName(items::ByItemAllIndex);
      lead_ = nullptr;
      break;
  }
  // For book 30 the low key is bookset, 30, empty name and the high key is bookset, 30, kRangeEnd.
  // Over every item there is no bounding field, so the keys are just bookset and name.
  lowKey_ = {CurrentBookset};
  if (lead_) lowKey_.push_back(low);
  lowKey_.push_back(std::string());
  highKey_ = lowKey_;
  // Part 1 is the bounding field, directly after the bookset. Low and high differ here only for
  // the range of every book, 25 to 5025.
  if (lead_) highKey_[1] = high;
  highKey_.back() = kRangeEnd;
  lowLead_ = low;
  highLead_ = high;
  // A search from the current position starts on the opener's item.
  std::vector<rtl::Variant> start = lowKey_;
  if (lead_ == bookField_) start[1] = context.StartBook;
  start.back() = context.StartKey;
  // With no start item, or one that is not found or lies outside the range, the search starts on
  // the range's first item instead.
  if (context.StartKey.empty() || !table.LocateKey(start) || !OnItem()) {
    GoFirst();
    return;
  }
  // The box and all-items ranges hold one name in several books: on to the
  // opener's own.
  if (lead_ == bookField_) return;
  // If no row of the same name belongs to the opener's book, the cursor returns to this first one
  // rather than staying on a different name.
  const auto first = table.GetBookmark();
  while (bookField_->AsInteger() != context.StartBook) {
    table.Next();
    if (table.Eof() || !OnItem() || upperField_->AsString() != context.StartKey) {
      table.GotoBookmark(first);
      return;
    }
  }
}

// Compares the bookset first and then the bounding field; the name plays no part. With the bounds
// 25 and 5025, book 10 gives -1, book 25 gives 0 and book 6000 gives 1. Without a bounding field
// each row of the bookset is inside.
int TFindItem::Where() const {
  const int32_t bookset = bookset_->AsInteger();
  if (bookset != CurrentBookset) return bookset < CurrentBookset ? -1 : 1;
  if (!lead_) return 0;
  const int32_t lead = lead_->AsInteger();
  return lead < lowLead_ ? -1 : lead > highLead_ ? 1 : 0;
}

bool TFindItem::OnItem() const {
  // The control row (book 0) lies in the all-items range but is no item.
  return !ItemTable->IsEmpty() && Where() == 0 && bookField_->AsInteger() > 0;
}

// The range is tested before the book number, so the skipping stops as soon as a row lies outside.
// On false the cursor may stand on no item of the range, and callers that go on must place it
// again, as GoNext and GoPrior do.
bool TFindItem::SkipTo(bool forward) {
  zdb::TZDBTable& table = *ItemTable;
  if (table.IsEmpty()) return false;
  for (;;) {
    if (Where() != 0) return false;
    if (bookField_->AsInteger() > 0) return true;
    forward ? table.Next() : table.Prior();
    if (forward ? table.Eof() : table.Bof()) return false;
  }
}

bool TFindItem::GoFirst() {
  ItemTable->LocateNearestKey(lowKey_);
  return SkipTo(true);
}

bool TFindItem::GoLast() {
  zdb::TZDBTable& table = *ItemTable;
  table.LocateNearestKey(highKey_);
  // The nearest row to the high key can already belong to the next book, box or bookset; one step
  // back returns to the range's end.
  if (!table.IsEmpty() && Where() > 0) table.Prior();
  return SkipTo(false);
}

// On false the cursor is not left outside: it is back on the last item, from where a later step or
// a wrap can start. GoPrior mirrors this at the first item.
bool TFindItem::GoNext() {
  zdb::TZDBTable& table = *ItemTable;
  table.Next();
  if (!table.Eof() && SkipTo(true)) return true;
  // Past the end the search stands on the range's last item again.
  GoLast();
  return false;
}

bool TFindItem::GoPrior() {
  zdb::TZDBTable& table = *ItemTable;
  table.Prior();
  if (!table.Bof() && SkipTo(false)) return true;
  GoFirst();
  return false;
}

// The view points into the buffer and holds until the next read into it. Each of the three fields
// has its own buffer, so reading one does not disturb the text of another. A text that fills the
// whole buffer without a closing zero is still cut at the buffer's size.
std::string_view TFindItem::ReadText(const db::TField& field, std::string& buffer) {
  // Sized once: the texts of every further row are read without an
  // allocation.
  buffer.assign(static_cast<size_t>(field.DataSize()), '\0');
  if (!field.GetData(buffer.data())) return {};
  return {buffer.data(), ::strnlen(buffer.data(), buffer.size())};
}

bool TFindItem::MatchesCurrent(const TFindPattern& pattern) {
  // Comes before the texts are read, so a search over boxes spends no field reads on unboxed
  // items.
  if (boxesOnly_ && boxField_->AsInteger() <= 0) return false;
  return pattern.MatchesFields([this](TEntryField field) {
    switch (field) {
      case TEntryField::TypedName:
        return ReadText(*nameField_, nameText_);
      case TEntryField::UpperName:
        return ReadText(*upperField_, upperText_);
      default:
        return ReadText(*descriptionField_, descriptionText_);
    }
  });
}

// Tests the row the cursor stands on before moving. Find therefore either jumps to an end of the
// range first or starts on the current item, while Find Next must have stepped off the last hit
// beforehand or it would find the same item again.
bool TFindItem::SearchItems(bool fromFind, std::string_view text) {
  const TItemFindSettings& settings = ItemSearchContext.ItemFindSettings;
  const bool global = Global();
  const bool forward = *state_.Forward;
  const bool fromStart = global ? settings.GlobalFromStart : settings.LocalFromStart;
  // Fixed once per search, since MatchesCurrent reads it for every row.
  boxesOnly_ = OverBoxes();
  if (fromFind && fromStart && !(forward ? GoFirst() : GoLast())) return false;
  // The cursor stands on an item of the range unless the range has none.
  if (!OnItem()) return false;
  const TFindPattern pattern(text, How());
  for (;;) {
    if (MatchesCurrent(pattern)) return true;
    if (forward ? GoNext() : GoPrior()) continue;
    // A global search ends at the last book; a local one asks.
    if (global) return false;
    // After a wrap the loop can pass the whole range again without a hit; it then asks anew at the
    // end, and a No is what stops it.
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
  // Find Next searches for this stored text, not for what the box holds by then.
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

// Copies the hit's name, book and box into the context first, because the windows that show it
// read them from there or receive them from it. With the close box checked the dialog then ends
// with mrOk; otherwise it stays open with Find Next as the default button.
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
      // The editor shows the row of the shared Items table, so that table is moved to the hit by
      // bookset, book and upper-case name. If there is no editor or no such row, the warning
      // appears and the dialog stays open, even with the close box checked.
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

// A changed choice starts a new search: Find Next is disabled until Find has had a hit again, and
// Find is available only when there is a text to look for.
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

// The shared layout comes first and this dialog's own size after it. The position is corrected
// last, since it depends on the final size.
void TFindItem::bbtnMaximumClick() {
  TFindDialog::bbtnMaximumClick();
  SetHeight(273);
  SetWidth(414);
  // The start group and the books-or-boxes group exclude each other: a search with an opener's
  // caption shows the first, one from the main menu the second.
  const bool local = !ItemSearchContext.ItemFindCaller.empty();
  gbxStart->SetVisible(local);
  gbxWhere->SetVisible(!local);
  KeepOnScreen();
}

void TFindItem::bbtnMinimumClick() {
  TFindDialog::bbtnMinimumClick();
  SetHeight(165);
  // As narrow as its fields allow, but with room for its caption.
  SetWidth(std::max(297, ui::TitleBarWidth(Caption())));
  gbxWhere->SetVisible(false);
}

// Place and layout are written to the bookset's row at each close, whether or not anything was
// found.
void TFindItem::FormClose() {
  const bool written =
      WriteBooksetRow([this](zdb::TZDBTable& system) { StorePlace(system, kPlace); });
  if (!written) ShowAbortBox("0202", "SYSTEM CONTROL RECORD NOT FOUND", "");
  Screen->SetCursor(StartUp.NormalCursor);
}

void ShowItemSearch() {
  std::unique_ptr<TFindItem> dialog(Create<TFindItem>(MainForm));
  dialog->ShowModal();
}

// The cleared caption is what makes ScopeOf choose every book and mode 3.
void FindItemGlobally(bool overBoxes) {
  TItemSearchContext& context = ItemSearchContext;
  context.ItemFindCaller.clear();
  context.ItemFindGlobal = true;
  context.ItemFindSettings.InBooks = !overBoxes;
  ShowItemSearch();
}

// The book and box given here become the bounds of the range in ApplyRange; which of the two is
// used depends on the caption.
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
