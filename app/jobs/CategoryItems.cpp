/*
 * Runs a modal dialog that moves chosen items from one category, item book or box to another, the
 * mode deciding which. Showing the window fills the choice lists, then the item list; a new From
 * choice, or a new book in category mode, reads the items again. Item rows are kept as fixed-width
 * text, and the item's key is cut back out of that text when it moves. Apply and OK share one
 * moving loop that passes over items held by the item editor; Apply then reloads, while OK closes.
 * Choice rows and their descriptions are matched by index alone, so they must be filled in step.
 * The tables belong to the shared data module, so loading a list moves their current row.
 */
#include "app/jobs/CategoryItems.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpWindows.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/Splash.h"
#include "app/items/EditorListSync.h"
#include "app/jobs/ItemMoves.h"
#include "app/main/BusyCursor.h"
#include "app/main/ItemEditorPort.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/ui/Dialogs.h"
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"

namespace app {

using namespace ui;
namespace items = schema::items;
namespace lists = schema::lists;
using rowfields::Int;

namespace {

constexpr TColor kMessageInfo = clTeal;
constexpr TColor kMessageError = clMaroon;
// More selected lines than this show the hourglass while they move.
constexpr int kBusyLines = 100;
// The book row of the category mode, which the other modes leave out.
constexpr int kBookRow = 24;
// A list line is laid out by position: characters 0 to 23 hold the name and 24 to 87 the
// description, 24 + 64 = 88 in all. AddItemLine builds it, and KeyOfLine and ItemListBox1DrawItem
// cut it at the same places, so the widths must change together.
constexpr int kNameWidth = 24;
constexpr int kDescriptionWidth = 64;
constexpr int kLineWidth = 88;

// The item editor holds this item and is not adding it.
bool HeldByEditor(const std::string& key, bool evenWhenAdding = false) {
  // The key must already be in KeyName form, since just the editor's name is converted here. With
  // evenWhenAdding set, an item that the editor is still adding counts as held too.
  return ItemEditorShown.ItemEditorOpen &&
         schema::KeyName(ItemEditorShown.CurrentItemName) == key &&
         (evenWhenAdding || ItemEditorShown.ItemEditorMode != TEditorMode::Add);
}

// The wording and help topic that differ between the modes. The moving, loading and printing code
// branches on the mode itself, so a new mode needs more than a row of texts.
struct TModeTexts {
  TMoveMode Mode;
  const char* Caption;
  const char* From;
  const char* To;
  int32_t Help;
  const char* Noun;
  const char* ApplyRefusal;  // after the key in Apply's box
  const char* OkRefusal;     // after the key in OK's warning box
  const char* PrintPrefix;
};
// An ampersand marks the letter that Alt picks, so these captions share one set of letters with
// the buttons and the Book label.
constexpr TModeTexts kModes[] = {
    {TMoveMode::Categories, "Move Items Between Categories", "From Cat&egory", "To Categ&ory", 261,
     "category", " cannot be changed.", " cannot be changed.", "Category: "},
    {TMoveMode::Books, "Move Items Between Books", "From &Book", "T&o Book", 240, "book",
     " cannot be moved.", " cannot be moved.", "Item Book: "},
    {TMoveMode::Boxes, "Move Items Between Boxes", "From &Box", "T&o Box", 250, "box",
     " cannot be moved. ", " cannot be moved.", "Box: "},
};
const TModeTexts& TextsOf(TMoveMode mode) {
  for (const TModeTexts& t : kModes)
    if (t.Mode == mode) return t;
  // A mode without a row gets the category texts, so callers have a valid reference in every case.
  return kModes[0];
}

// Row 0 of the book list in category mode. LoadCategoryItems recognises it by its index, not by
// this text, so it must stay the first row added.
const char* const kAllBooks = "*ALL BOOKS";
const char* const kAllBooksDescription = "List all items assigned to this category for all books.";
// Row 0 of both box lists. It is not a list entry, and the code tells it from real boxes by its
// index.
const char* const kNotInBoxes = "*ITEMS NOT IN BOXES";
const char* const kNoCategoryDescription = "             *** CATEGORY HAS NO DESCRIPTION ***";
const char* const kNoBoxDescription = "             *** BOX HAS NO DESCRIPTION ***";

// A combo box without a choice reports -1, which gives the static empty text here instead of a
// read outside the list. The result is a reference into the list, so it must not be kept across a
// reload.
const std::string& At(const std::vector<std::string>& list, int index) {
  static const std::string none;
  return index >= 0 && static_cast<size_t>(index) < list.size() ? list[index] : none;
}

}  // namespace

// Builds the window in its category form, the tallest one with three choice rows. FormShow renames
// the labels and closes up the book row for the other modes.
TfrmCategoryItems::TfrmCategoryItems(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetCaption("Move Items Between Categories");
  SetHelpContext(261);
  // Lets FormKeyDown see a key before the focused control does; without it F7 pressed in the item
  // list would not reach the form.
  SetKeyPreview(true);
  SetClientWidth(700);
  SetClientHeight(467);

  // Makes one choice row and hands its controls back through the reference parameters. The list
  // style allows no typing, so a combo's text is one of its rows or empty and can be looked up as
  // a name.
  auto row = [this](const char* caption, int top, TComboBox*& combo, TSpeedButton*& home,
                    TEdit*& edit) {
    TLabel* label = parts::Label(this, this, caption, 16, top + 4);
    combo = parts::Put<TComboBox>(this, this, 116, top, 180, 23);
    combo->SetStyle(csDropDownList);
    label->SetFocusControl(combo);
    home = parts::Put<TSpeedButton>(this, this, 298, top, 23, 23);
    home->SetCaption("<");
    home->SetHint("First choice");
    home->SetVisible(false);
    edit = parts::Put<TEdit>(this, this, 324, top, 360, 23);
    edit->SetReadOnly(true);
    edit->SetTabStop(false);
    edit->SetColor(clBtnFace);
    return label;
  };
  Label1 = row("From Cat&egory", 12, cbxFrom, btnHome1, Edit2);
  Label2 = row("To Categ&ory", 36, cbxTo, btnHome2, Edit3);
  lblBook = row("&Book", 60, cbxBook, btnHome3, Edit4);

  lblItem = parts::Label(this, this, "Item", 18, 92);
  lblItemDesc = parts::Label(this, this, "Description", 18 + 174, 92);
  ItemListBox1 = parts::Put<TListBox>(this, this, 16, 108, 668, 288);
  ItemListBox1->SetMultiSelect(true);
  // The box does not paint its own strings: ItemListBox1DrawItem draws two columns from ItemLines,
  // row for row.
  ItemListBox1->SetStyle(lbOwnerDrawFixed);
  ItemListBox1->SetItemHeight(16);
  lblItem->SetFocusControl(ItemListBox1);
  txtMessage = parts::Put<TEdit>(this, this, 16, 402, 668, 23);
  txtMessage->SetReadOnly(true);
  txtMessage->SetTabStop(false);
  txtMessage->Font()->SetStyle({fsBold});

  const int buttons = 432;
  cmdOK = parts::Button(this, this, TBitBtnKind::bkOK, "O&K", 16, buttons);
  // An OK button closes a modal window by its own result. With mrNone the closing is left to
  // cmdOKClick, which can refuse and keep the window open.
  cmdOK->SetModalResult(mrNone);
  cmdOK->SetDefault(true);
  cmdApply = parts::Button(this, this, TBitBtnKind::bkCustom, "&Apply", 98, buttons);
  cmdCancel = parts::Button(this, this, TBitBtnKind::bkCancel, "&Cancel", 180, buttons);
  cmdCancel->SetCancel(true);
  cmdSelectAll = parts::Button(this, this, TBitBtnKind::bkCustom, "Select A&ll", 262, buttons);
  cmdClearAll = parts::Button(this, this, TBitBtnKind::bkCustom, "Clea&r All", 344, buttons);
  cmdPrint = parts::Button(this, this, TBitBtnKind::bkCustom, "&Print", 426, buttons);
  cmdHelp = parts::Button(this, this, TBitBtnKind::bkHelp, "&Help", 609, buttons);
  sbtnHelp = parts::Put<TSpeedButton>(this, this, 668, 88, 16, 16);
  sbtnHelp->SetCaption("?");
  ClearMessage();

  cbxFrom->OnChange = [this](TObject*) { cbxFromChange(); };
  cbxTo->OnChange = [this](TObject*) { cbxToChange(); };
  cbxBook->OnChange = [this](TObject*) { cbxBookChange(); };
  btnHome1->OnClick = [this](TObject*) { btnHome1Click(); };
  btnHome2->OnClick = [this](TObject*) { btnHome2Click(); };
  btnHome3->OnClick = [this](TObject*) { btnHome3Click(); };
  ItemListBox1->OnDrawItem = [this](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    ItemListBox1DrawItem(index, rect, state);
  };
  cmdSelectAll->OnClick = [this](TObject*) { cmdSelectAllClick(); };
  cmdClearAll->OnClick = [this](TObject*) { cmdClearAllClick(); };
  cmdApply->OnClick = [this](TObject*) { cmdApplyClick(); };
  cmdOK->OnClick = [this](TObject*) { cmdOKClick(); };
  cmdPrint->OnClick = [this](TObject*) { cmdPrintClick(); };
  cmdHelp->OnClick = [this](TObject*) { sbtnHelpClick(); };
  sbtnHelp->OnClick = [this](TObject*) { sbtnHelpClick(); };
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
}

// ---- The message line.

void TfrmCategoryItems::ClearMessage() {
  // The colour is reset along with the text, because SayError leaves the line maroon.
  txtMessage->SetText("");
  txtMessage->SetColor(kMessageInfo);
  txtMessage->Font()->SetColor(clWhite);
}

// The line stays until the next ClearMessage. Handlers therefore clear first and load afterwards,
// so that a message raised while loading is still there when they end.
void TfrmCategoryItems::SayError(const std::string& line) {
  txtMessage->SetColor(kMessageError);
  txtMessage->Font()->SetColor(clWhite);
  txtMessage->SetText(line);
}

std::string TfrmCategoryItems::Noun() const {
  return TextsOf(MoveMode()).Noun;
}

// ---- Showing.

void TfrmCategoryItems::FormShow() {
  // The order counts in each branch below: the tables are opened, then the choice lists are
  // filled, then the source is chosen, and the items are loaded last because the loaders read the
  // choice.
  const TMoveMode mode = MoveMode();
  const TModeTexts& texts = TextsOf(mode);
  TDataMod& dm = *DataMod;
  TDataMod::OpenOnFirstUse(*dm.Cross, schema::cross::PrimaryIndex);
  TDataMod::OpenOnFirstUse(*dm.Items, items::PrimaryIndex);
  TDataMod::OpenOnFirstUse(*dm.Lists20, lists::PrimaryIndex);
  // Without the list font, the form's controls are set to MS Sans Serif 8. The cast passes over
  // components that are not controls and so have no font to set here.
  if (!ListFontInstalled[0]) {
    for (int i = 0; i < ComponentCount(); ++i)
      if (auto* control = dynamic_cast<TControl*>(Components(i))) {
        control->Font()->SetName("MS Sans Serif");
        control->Font()->SetSize(8);
      }
  }
  SetCaption(texts.Caption);
  Label1->SetCaption(texts.From);
  Label2->SetCaption(texts.To);
  SetHelpContext(texts.Help);
  // The category mode alone keeps the book row. Otherwise everything below it rises by 24 pixels:
  // the item list goes from 108 to 84 and the client height from 467 to 443. The shift is
  // relative, so a window must be shown once; RunCategoryItems makes a new one for each run.
  if (mode != TMoveMode::Categories) {
    for (TControl* c : std::initializer_list<TControl*>{lblBook, cbxBook, Edit4, btnHome3})
      c->SetVisible(false);
    btnHome1->SetVisible(true);
    btnHome2->SetVisible(true);
    for (TControl* c : std::initializer_list<TControl*>{
             lblItem, lblItemDesc, ItemListBox1, txtMessage, cmdOK, cmdCancel, cmdApply, cmdHelp,
             cmdPrint, cmdSelectAll, cmdClearAll, sbtnHelp})
      c->SetTop(c->Top() - kBookRow);
    SetClientHeight(ClientHeight() - kBookRow);
  }

  if (mode == TMoveMode::Boxes) {
    LoadBoxLists();
    SourceBoxNo = 0;
    cbxFrom->SetItemIndex(0);
    // A preset name that is not in the list leaves row 0 chosen, and LoadBoxItems goes by the row
    // first, so the items not in boxes are shown.
    if (!Request.PresetSource.empty()) {
      SourceBoxNo = ListEntryNumber(TListType::Box, Request.PresetSource);
      const int at = cbxFrom->Items()->IndexOf(Request.PresetSource);
      if (at >= 0) cbxFrom->SetItemIndex(at);
    }
    // To starts on the same row as From, so SameChoice refuses a move until one of them is
    // changed.
    cbxTo->SetItemIndex(cbxFrom->ItemIndex());
    Edit2->SetText(At(EntryDescriptions, cbxFrom->ItemIndex()));
    Edit3->SetText(Edit2->Text());
    LoadBoxItems();
  } else if (mode == TMoveMode::Categories) {
    // The book list comes first: it chooses row 0, and LoadCategoryItems would show nothing if the
    // book combo had no choice.
    LoadBookLists();
    SourceCategoryNo = Request.PresetSource.empty()
                           ? 0
                           : ListEntryNumber(TListType::Category, Request.PresetSource);
    LoadCategoryLists();
    for (TSpeedButton* b : {btnHome1, btnHome2, btnHome3}) b->SetVisible(true);
    const int at =
        Request.PresetSource.empty() ? -1 : cbxFrom->Items()->IndexOf(Request.PresetSource);
    if (cbxFrom->Items()->Count() > 0) cbxFrom->SetItemIndex(at >= 0 ? at : 0);
    cbxTo->SetItemIndex(cbxFrom->ItemIndex());
    Edit2->SetText(At(EntryDescriptions, cbxFrom->ItemIndex()));
    Edit3->SetText(Edit2->Text());
    LoadCategoryItems();
    cbxFrom->SetFocus();
  } else {
    LoadBookLists();
    if (cbxTo->Items()->Count() > 0) {
      cbxTo->SetItemIndex(0);
      Edit3->SetText(At(BookDescriptions, 0));
    } else {
      cbxTo->SetItemIndex(-1);
    }
    // With no books at all neither side has a choice and LoadBookItems leaves the list empty. A
    // preset book that is not found does not fall back to row 0, unlike in the other two modes.
    if (cbxTo->ItemIndex() < 0) {
      cbxFrom->SetItemIndex(-1);
    } else if (!Request.PresetSource.empty()) {
      const int at = cbxFrom->Items()->IndexOf(Request.PresetSource);
      if (at >= 0) {
        cbxFrom->SetItemIndex(at);
        Edit2->SetText(At(BookDescriptions, at));
      }
    } else {
      cbxFrom->SetItemIndex(0);
      Edit2->SetText(At(BookDescriptions, 0));
    }
    LoadBookItems();
  }
}

// ---- Choice lists.

void TfrmCategoryItems::LoadBookLists() {
  // Fills the Book list in category mode and both From and To in book mode. BookDescriptions gets
  // one entry for each row, with the all-books row counted, so a combo index can be used on it
  // directly.
  const bool categories = MoveMode() == TMoveMode::Categories;
  BookDescriptions.clear();
  if (categories) {
    cbxBook->Items()->Clear();
    cbxBook->Items()->Add(kAllBooks);
    BookDescriptions.push_back(kAllBooksDescription);
  } else {
    cbxFrom->Items()->Clear();
    cbxTo->Items()->Clear();
  }
  zdb::TZDBTable& books = *DataMod->Books;
  // In this index the rows of a bookset stand together in name order, so the loop can start at the
  // nearest key and stop at the first row of another bookset.
  books.SetIndexName(schema::books::ByNameIndex);
  // "25" sorts before every book name: they begin with a letter.
  books.LocateNearestKey({CurrentBookset, "25"});
  for (; !books.Eof() && Int(books, schema::books::Bookset) == CurrentBookset; books.Next()) {
    // Book numbers from 25 up can be chosen. MoveLine checks both of its books against the same
    // bound, and the print request carries 25 as its lowest book.
    if (Int(books, schema::books::Book) <= 24) continue;
    const std::string name = rowfields::Text(books, schema::books::Name);
    if (categories) {
      cbxBook->Items()->Add(name);
    } else {
      cbxFrom->Items()->Add(name);
      cbxTo->Items()->Add(name);
    }
    BookDescriptions.push_back(rowfields::Text(books, schema::books::Description));
  }
  // The table is shared, so it goes back to its primary index instead of being left in name order.
  books.SetIndexName(schema::books::PrimaryIndex);
  if (categories) {
    cbxBook->SetItemIndex(0);
    Edit4->SetText(At(BookDescriptions, 0));
  }
}

namespace {

// The master entries of a letter in name order, each its name and its
// description (or `noDescription`).
void LoadEntries(TListType letter, TComboBox* from, TComboBox* to,
                 std::vector<std::string>& descriptions, const char* noDescription) {
  zdb::TZDBTable& entries = *DataMod->Lists;
  entries.SetIndexName(lists::ByNameIndex);
  const std::string letterText = ToText(letter);
  // The key names book 0 and the letter, and the loop tests the same three fields again, because
  // the rows after the last match belong to another letter, book or bookset.
  if (entries.LocateKey({CurrentBookset, 0, letterText})) {
    for (;
         !entries.Eof() && Int(entries, lists::Bookset) == CurrentBookset &&
         Int(entries, lists::Book) == 0 && rowfields::Text(entries, lists::ListType) == letterText;
         entries.Next()) {
      std::string name = rowfields::Text(entries, lists::Name);
      // This one entry is shown in its key form; other names keep their stored spelling.
      if (name == "*unassigned") name = schema::KeyName(name);
      from->Items()->Add(name);
      to->Items()->Add(name);
      const std::string description = rowfields::Text(entries, lists::Description);
      // A description is added even when the stored one is empty. Leaving it out would shift all
      // later descriptions up by one row against the names.
      descriptions.push_back(description.empty() ? noDescription : description);
    }
  }
  entries.SetIndexName(lists::PrimaryIndex);
}

}  // namespace

// Chooses a row for To and, when there are no categories, clears both sides. The From row is left
// to FormShow, which knows the preset.
void TfrmCategoryItems::LoadCategoryLists() {
  cbxFrom->Items()->Clear();
  cbxTo->Items()->Clear();
  EntryDescriptions.clear();
  LoadEntries(TListType::Category, cbxFrom, cbxTo, EntryDescriptions, kNoCategoryDescription);
  if (cbxTo->Items()->Count() == 0) {
    cbxFrom->SetItemIndex(-1);
    cbxTo->SetItemIndex(-1);
    Edit2->SetText("");
    Edit3->SetText("");
    return;
  }
  cbxTo->SetItemIndex(0);
  Edit3->SetText(At(EntryDescriptions, 0));
}

// The row for unboxed items goes into both combos and the descriptions before the entries are
// added, so real boxes start at row 1. With boxes A and B the rows are 0 unboxed, 1 A and 2 B,
// which is why a row above 0 means a box elsewhere.
void TfrmCategoryItems::LoadBoxLists() {
  cbxFrom->Items()->Clear();
  cbxTo->Items()->Clear();
  EntryDescriptions.clear();
  cbxFrom->Items()->Add(kNotInBoxes);
  cbxTo->Items()->Add(kNotInBoxes);
  EntryDescriptions.emplace_back(kNotInBoxes);
  cbxFrom->SetItemIndex(0);
  cbxTo->SetItemIndex(0);
  LoadEntries(TListType::Box, cbxFrom, cbxTo, EntryDescriptions, kNoBoxDescription);
}

// ---- Item lists.

void TfrmCategoryItems::StartItemList() {
  // First half of a pair: a loader calls this, adds lines with AddItemLine, and must end with
  // EndItemList, which alone puts the lines into the list box.
  ItemListBox1->Items()->Clear();
  ItemLines.clear();
}

// Takes the item from the current row of the Items table, so the caller must have placed the table
// first.
void TfrmCategoryItems::AddItemLine() {
  const zdb::TZDBTable& it = *DataMod->Items;
  std::string line;
  line.reserve(kNameWidth + kDescriptionWidth);
  line += PadRight(rowfields::Field(it, items::ItemName)->AsString(), kNameWidth);
  line += PadRight(rowfields::Field(it, items::Description)->AsString(), kDescriptionWidth);
  // Holds the line to 88 characters whatever the padding returned.
  if (line.size() > kLineWidth) line.resize(kLineWidth);
  ItemLines.push_back(std::move(line));
}

void TfrmCategoryItems::EndItemList() {
  TStrings& lines = *ItemListBox1->Items();
  // The update bracket keeps the box from repainting after each added line.
  lines.BeginUpdate();
  for (const std::string& line : ItemLines) lines.Add(line);
  lines.EndUpdate();
  if (!ItemLines.empty()) {
    // In a list with multiple selection the item index moves just the focus; the line has to be
    // selected as well to count in SelCount and be moved.
    ItemListBox1->SetItemIndex(0);
    ItemListBox1->SetSelected(0, true);
  } else {
    ItemListBox1->SetItemIndex(-1);
  }
}

void TfrmCategoryItems::LoadCategoryItems() {
  StartItemList();
  const int book = cbxBook->ItemIndex();
  if (book < 0) return EndItemList();
  zdb::TZDBTable& it = *DataMod->Items;
  // For one book the index leads straight to the rows of that book and category. A book number of
  // 0 or less means the name was not resolved, and the list stays empty.
  if (book > 0) {
    it.SetIndexName(items::ByCategoryIndex);
    const int32_t bookNo = BookNumberOf(cbxBook->Text());
    if (bookNo > 0 && it.LocateKey({CurrentBookset, bookNo, SourceCategoryNo})) {
      for (; !it.Eof() && Int(it, items::Bookset) == CurrentBookset &&
             Int(it, items::Book) == bookNo && Int(it, items::Category) == SourceCategoryNo;
           it.Next())
        AddItemLine();
    }
  } else {
    // For all books the whole bookset is walked and each row's category is tested, so the lines
    // come in this index's order and not book by book.
    it.SetIndexName(items::ByItemAllIndex);
    // Tells a bookset without items from a category without items: the message appears in the
    // first case, while the second just leaves the list empty.
    bool any = false;
    if (it.LocateKey({CurrentBookset})) {
      for (; !it.Eof() && Int(it, items::Bookset) == CurrentBookset; it.Next()) {
        // The Items control row is no item.
        if (Int(it, items::Book) <= 24) continue;
        any = true;
        if (Int(it, items::Category) == SourceCategoryNo) AddItemLine();
      }
    }
    if (!any) SayError(" No items found.");
  }
  EndItemList();
}

void TfrmCategoryItems::LoadBookItems() {
  StartItemList();
  // No chosen book gives number 0, which skips the reading but still reaches EndItemList, so old
  // lines do not stay on show.
  const int32_t bookNo = cbxFrom->ItemIndex() < 0 ? 0 : BookNumberOf(cbxFrom->Text());
  if (bookNo > 0) {
    zdb::TZDBTable& it = *DataMod->Items;
    it.SetIndexName(items::PrimaryIndex);
    if (it.LocateKey({CurrentBookset, bookNo})) {
      for (;
           !it.Eof() && Int(it, items::Bookset) == CurrentBookset && Int(it, items::Book) == bookNo;
           it.Next())
        AddItemLine();
    }
  }
  EndItemList();
}

void TfrmCategoryItems::LoadBoxItems() {
  StartItemList();
  zdb::TZDBTable& it = *DataMod->Items;
  // The row decides what is listed: above 0 the items of SourceBoxNo, which must be set
  // beforehand; 0 the items whose box number is 0; -1 nothing.
  if (cbxFrom->ItemIndex() > 0) {
    if (SourceBoxNo > 0) {
      it.SetIndexName(items::ByBoxAllIndex);
      if (it.LocateKey({CurrentBookset, SourceBoxNo})) {
        for (; !it.Eof() && Int(it, items::Bookset) == CurrentBookset &&
               Int(it, items::Box) == SourceBoxNo;
             it.Next())
          AddItemLine();
      }
    }
  } else if (cbxFrom->ItemIndex() == 0) {
    it.SetIndexName(items::ByItemAllIndex);
    if (it.LocateKey({CurrentBookset})) {
      for (; !it.Eof() && Int(it, items::Bookset) == CurrentBookset; it.Next()) {
        if (Int(it, items::Box) != 0 || Int(it, items::Book) <= 0) continue;
        // An item open in the editor is left out of the unboxed list and named in the message
        // line. One that the editor is still adding is not left out, because the default test
        // passes over Add mode.
        if (HeldByEditor(rowfields::Text(it, items::UpperName))) {
          BeepForMessage();
          SayError(" " + ItemEditorShown.CurrentItemName + " excluded - " +
                   "item locked by the Item Detail window.");
          continue;
        }
        AddItemLine();
      }
    }
  }
  EndItemList();
}

void TfrmCategoryItems::ItemListBox1DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  // The list box and ItemLines are changed in separate steps, so the index is checked before a
  // line is read.
  if (index < 0 || static_cast<size_t>(index) >= ItemLines.size()) return;
  TCanvas& canvas = *ItemListBox1->Canvas();
  const bool selected = state.Contains(odSelected);
  canvas.Brush()->Color = selected ? clHighlight : clWindow;
  canvas.Font()->SetColor(selected ? clWhite : clBlack);
  canvas.FillRect(rect);
  const std::string& line = ItemLines[index];
  const std::string blanks(64, ' ');
  // Centres the text in the row: with a row of 16 and a text height of 13, (16 - 13) / 2 = 1 pixel
  // below the top.
  const int y = rect.Top + (rect.Height() - canvas.TextHeight("Ag")) / 2;
  // The offsets 2 and 174 put the columns under their headings, which stand at 18 and 18 + 174
  // while the list starts at 16. Of the 64 description characters 54 are drawn.
  canvas.TextOut(rect.Left + 2, y, line.substr(0, kNameWidth) + blanks);
  if (line.size() > kNameWidth)
    canvas.TextOut(rect.Left + 174, y, line.substr(kNameWidth, 54) + blanks);
  // The canvas serves all rows, so the pen colour is put back after the silver line between the
  // columns.
  const TColor pen = canvas.Pen()->Color;
  canvas.Pen()->Color = clSilver;
  canvas.MoveTo(168, rect.Top);
  canvas.LineTo(168, rect.Bottom);
  canvas.Pen()->Color = pen;
}

// Undoes the padding of AddItemLine: a line that starts with "Lamp" and 20 blanks gives "Lamp",
// then its key form. The view is taken from a reference into ItemLines, not from a temporary, so
// it stays valid while it is trimmed.
std::string TfrmCategoryItems::KeyOfLine(int index) const {
  return schema::KeyName(Trim(std::string_view(At(ItemLines, index)).substr(0, kNameWidth)));
}

// ---- Changing a choice.

void TfrmCategoryItems::cbxFromChange() {
  ClearMessage();
  const int index = cbxFrom->ItemIndex();
  switch (MoveMode()) {
    case TMoveMode::Books:
      Edit2->SetText(At(BookDescriptions, index));
      LoadBookItems();
      break;
    case TMoveMode::Categories:
      Edit2->SetText(At(EntryDescriptions, index));
      // The number must be set before the load, which filters by SourceCategoryNo and does not
      // look at the From text.
      SourceCategoryNo = ListEntryNumber(TListType::Category, cbxFrom->Text());
      LoadCategoryItems();
      break;
    default:
      Edit2->SetText(At(EntryDescriptions, index));
      // On row 0 the text is no box name, but LoadBoxItems goes by the row there and does not use
      // this number.
      SourceBoxNo = ListEntryNumber(TListType::Box, cbxFrom->Text());
      LoadBoxItems();
      break;
  }
}

void TfrmCategoryItems::cbxToChange() {
  ClearMessage();
  // A new target changes its description alone; the item list depends on the source and is not
  // read again.
  Edit3->SetText(At(MoveMode() == TMoveMode::Books ? BookDescriptions : EntryDescriptions,
                    cbxTo->ItemIndex()));
}

void TfrmCategoryItems::cbxBookChange() {
  ClearMessage();
  Edit4->SetText(At(BookDescriptions, cbxBook->ItemIndex()));
  LoadCategoryItems();
}

void TfrmCategoryItems::btnHome1Click() {
  ClearMessage();
  // Already on the first row there is nothing to do, which spares a reload and keeps the user's
  // selection.
  if (cbxFrom->ItemIndex() == 0 || cbxFrom->Items()->Count() == 0) return;
  cbxFrom->SetItemIndex(0);
  // Setting the index in code does not raise the combo's change event, so the handler is called by
  // hand; otherwise the description and items would still be those of the old choice.
  cbxFromChange();
}

void TfrmCategoryItems::btnHome2Click() {
  ClearMessage();
  if (cbxTo->ItemIndex() == 0 || cbxTo->Items()->Count() == 0) return;
  cbxTo->SetItemIndex(0);
  cbxToChange();
}

void TfrmCategoryItems::btnHome3Click() {
  ClearMessage();
  if (cbxBook->ItemIndex() == 0 || cbxBook->Items()->Count() == 0) return;
  cbxBook->SetItemIndex(0);
  cbxBookChange();
}

void TfrmCategoryItems::cmdSelectAllClick() {
  ClearMessage();
  TBusyCursor busy;
  for (int i = 0; i < ItemListBox1->Items()->Count(); ++i) ItemListBox1->SetSelected(i, true);
}

void TfrmCategoryItems::cmdClearAllClick() {
  ClearMessage();
  for (int i = 0; i < ItemListBox1->Items()->Count(); ++i) ItemListBox1->SetSelected(i, false);
  ItemListBox1->SetItemIndex(-1);
}

// ---- Moving.

bool TfrmCategoryItems::SameChoice() {
  // From and To are filled with the same names in the same order, so equal rows mean the same
  // entry. Two empty choices, both -1, count as the same and are refused too.
  if (cbxFrom->ItemIndex() != cbxTo->ItemIndex()) return false;
  const std::string noun = Noun();
  ShowMsgBox("The TO " + noun + " cannot be the same as the " + "FROM " + noun + ".", "",
             msgkind::Warning, msgbuttons::Ok);
  SayError(" The TO " + noun + " cannot be the same " + "as the FROM " + noun + ".");
  return true;
}

// Moves one item, given by its key form, with the From and To choices as they stand now. The
// caller has already passed over items held by the editor.
void TfrmCategoryItems::MoveLine(const std::string& key) {
  switch (MoveMode()) {
    case TMoveMode::Categories: {
      // FormClose reads this flag to decide whether the category windows need a refresh.
      ItemsMoved = true;
      const std::string target = cbxTo->Text();
      const int32_t targetNo = ListEntryNumber(TListType::Category, target);
      MoveItemToCategory(key, ListEntryNumber(TListType::Category, cbxFrom->Text()), targetNo,
                         target);
      if (ItemEditorShown.ItemEditorOpen && ItemEditorShown.ItemEditorMode == TEditorMode::View &&
          schema::KeyName(ItemEditorShown.CurrentItemName) == key)
        SyncEditorCategory(key, cbxTo->ItemIndex() == 0 ? std::string() : target);
      break;
    }
    case TMoveMode::Books: {
      // Both numbers are kept in members because RefreshBookLists needs them after the loop has
      // ended.
      FromBookNo = BookNumberOf(cbxFrom->Text());
      if (FromBookNo <= 24)
        ShowAbortBox("0097", "FROM BOOK NUMBER IS INVALID",
                     "BOOK NO. " + std::to_string(FromBookNo));
      ToBookNo = BookNumberOf(cbxTo->Text());
      if (ToBookNo <= 24)
        ShowAbortBox("0098", "TO BOOK NUMBER IS INVALID", "BOOK NO. " + std::to_string(ToBookNo));
      if (FromBookNo == ToBookNo)
        ShowAbortBox("0099", "FROM AND TO BOOKS ARE THE SAME",
                     "BOOK NO. " + std::to_string(FromBookNo));
      // The totals feed both rows of the book list. An item worth 50 is reported as -1 item and
      // -50 for the From book and as 1 item and 50 for the To book, each with that book's own
      // count and value.
      const TBookMoveTotals totals = MoveItemToBook(key, FromBookNo, ToBookNo);
      // The book list's rows and running totals follow the two books.
      RollUpWindows().BookTotalsChanged(cbxFrom->Text(), -1, -totals.ItemValue, totals.FromItems,
                                        totals.FromValue);
      RollUpWindows().BookTotalsChanged(cbxTo->Text(), 1, totals.ItemValue, totals.ToItems,
                                        totals.ToValue);
      break;
    }
    default: {
      ItemsMoved = true;
      // Row 0 means out of any box, which is passed on as box number 0; the name is looked up for
      // real boxes alone.
      const int32_t box =
          cbxTo->ItemIndex() > 0 ? ListEntryNumber(TListType::Box, cbxTo->Text()) : 0;
      MoveItemToBox(key, box);
      if (ItemEditorShown.ItemEditorOpen && ItemEditorShown.ItemEditorMode == TEditorMode::View &&
          schema::KeyName(ItemEditorShown.CurrentItemName) == key)
        ItemEditorPort().ReloadViewedItem();
      break;
    }
  }
}

void TfrmCategoryItems::MoveSelected(bool fromOk) {
  const TModeTexts& texts = TextsOf(MoveMode());
  // Rows are not taken out of the list while items move, so the indexes hold throughout the loop;
  // the caller reloads or closes afterwards.
  for (int i = ItemListBox1->Items()->Count() - 1; i >= 0; --i) {
    if (!ItemListBox1->Selected(i)) continue;
    const std::string key = KeyOfLine(i);
    // OK's refusal between books goes by the name alone.
    if (HeldByEditor(key, fromOk && MoveMode() == TMoveMode::Books)) {
      BeepForMessage();
      if (fromOk)
        ShowWarningBox(key + texts.OkRefusal, "Locked by ITEM DETAIL window.", 0, 0,
                       msgkind::Warning);
      else
        ShowMsgBox(key + texts.ApplyRefusal, "Item locked by ITEM DETAIL window,", msgkind::Warning,
                   msgbuttons::Ok);
      // A held item is refused by itself, and the other selected lines still move.
      continue;
    }
    MoveLine(key);
  }
}

void TfrmCategoryItems::RefreshBookLists() {
  if (!MainForm) return;
  for (const int32_t book : {FromBookNo, ToBookNo}) {
    // A number of 0 or less names no book, so there is nothing to refresh for it.
    if (book <= 0) continue;
    // The hand-over record has to be filled before each call, as it tells the main window's list
    // which book is meant and that the refresh is a quiet one.
    ItemListHandOver.ItemToRefind.Book = book;
    ItemListHandOver.QuietItemListRefresh = true;
    MainForm->RefreshBookItemList();
  }
}

void TfrmCategoryItems::ReloadItems() {
  switch (MoveMode()) {
    case TMoveMode::Categories:
      LoadCategoryItems();
      break;
    case TMoveMode::Books:
      RefreshBookLists();
      LoadBookItems();
      break;
    default:
      LoadBoxItems();
      break;
  }
}

// Applies the move and keeps the window open. The tests run in a fixed order, empty list, same
// choice, nothing selected, and the first that fails ends the click with both a box and a message
// line.
void TfrmCategoryItems::cmdApplyClick() {
  ClearMessage();
  if (ItemLines.empty()) {
    ShowMsgBox("There are no items to be applied.", "Please select the items you want to move.",
               msgkind::Warning, msgbuttons::Ok);
    SayError(" There are no items to apply.");
    return;
  }
  if (SameChoice()) return;
  if (ItemListBox1->SelCount() == 0) {
    ShowMsgBox("No items selected.", "", msgkind::Warning, msgbuttons::Ok);
    SayError(" No items selected.");
    return;
  }
  // The hourglass is made when needed and lasts to the end of the method, so it covers the reload
  // as well. With 100 selected lines it is not shown, with 101 it is.
  std::optional<TBusyCursor> busy;
  if (ItemListBox1->SelCount() > kBusyLines) busy.emplace();
  MoveSelected(false);
  // Reading the items again takes the moved ones off the list, while refused ones stay and can be
  // tried later.
  ReloadItems();
}

void TfrmCategoryItems::cmdOKClick() {
  ClearMessage();
  // Nothing selected is no error here: OK then just closes. Since EndItemList selects the first
  // line, OK right after a load that found items does have a selection and goes on to SameChoice.
  if (ItemLines.empty() || ItemListBox1->SelCount() == 0) {
    SetModalResult(mrOk);
    return;
  }
  if (SameChoice()) return;
  {
    // The inner block ends the hourglass before the window is told to close.
    std::optional<TBusyCursor> busy;
    if (ItemListBox1->SelCount() > kBusyLines) busy.emplace();
    MoveSelected(true);
    // The window's own list is not reloaded because it is about to close; the main window's book
    // lists are still brought up to date.
    if (MoveMode() == TMoveMode::Books) RefreshBookLists();
  }
  SetModalResult(mrOk);
}

// ---- Print.

void TfrmCategoryItems::cmdPrintClick() {
  ClearMessage();
  const TMoveMode mode = MoveMode();
  const TModeTexts& texts = TextsOf(mode);
  if (ItemLines.empty()) {
    ShowMsgBox("There are no items to print.", "", msgkind::Warning, msgbuttons::Ok);
    SayError(" There are no items to print for the " + std::string(texts.PrintPrefix) +
             schema::KeyName(cbxFrom->Text()));
    return;
  }
  TReportItemsRequest request;
  const std::string from(Trim(cbxFrom->Text()));
  // The mode and the chosen row pick the report. A book or a box is passed by name, while the
  // unboxed row has no name to pass and gets a report type of its own.
  if (mode == TMoveMode::Books) {
    request.ReportType = TItemReport::AllItems;
    request.BookChoice = 2;
    request.PresetBook = from;
  } else if (mode == TMoveMode::Boxes && cbxFrom->ItemIndex() > 0) {
    request.ReportType = TItemReport::BoxesByLocation;
    request.BookChoice = 2;
    request.PresetEntry = cbxFrom->Text();
  } else if (mode == TMoveMode::Boxes) {
    request.ReportType = TItemReport::AllItemsUnboxed;
    request.BookChoice = 1;
  } else {
    request.ReportType = TItemReport::Categories;
    // The book row goes on as the choice itself. Row 0, all books, leaves PresetBook empty.
    request.BookChoice = cbxBook->ItemIndex();
    request.PresetBook = cbxBook->ItemIndex() > 0 ? std::string(Trim(cbxBook->Text())) : "";
    // Row 0 of the categories is sent under this fixed name, not under the text shown in the
    // combo.
    request.PresetEntry = cbxFrom->ItemIndex() == 0 ? "*UNASSIGNED" : from;
  }
  request.CallerId = TReportCaller::ItemMover;
  request.BooksetNo = CurrentBookset;
  request.MinBookNo = 25;
  request.DayFirst = DayFirstOption;
  request.DashDates = DashDatesOption;
  request.StatusFlags = "TTTTTTTTTT";
  ReportPort().ReportItems(request);
}

// ---- Keys, help and closing.

void TfrmCategoryItems::FormKeyDown(uint16_t& key, TShiftState shift) {
  // Any key that reaches the form clears the message line, even one that is not handled below.
  ClearMessage();
  if (key == VK_ESCAPE) {
    // Setting the key to 0 marks it as used, so the focused control does not act on it as well.
    key = 0;
    SetModalResult(mrCancel);
  } else if (key == VK_F7) {
    key = 0;
    ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
    ItemListBox1->SetFocus();
  } else if (key == 'S' && shift.Contains(ssAlt)) {
    // Alt+S is swallowed without any action.
    key = 0;
  }
}

void TfrmCategoryItems::sbtnHelpClick() {
  Application->HelpContext(HelpContext());
}

void TfrmCategoryItems::FormClose() {
  TRollUpWindows& windows = RollUpWindows();
  switch (MoveMode()) {
    case TMoveMode::Categories:
      // Categories refresh the other windows just when something was moved, while boxes do so at
      // every close. Books need nothing here, because Apply and OK have already refreshed their
      // lists.
      if (!ItemsMoved) break;
      windows.RefreshItemLists();
      windows.SetListWindowRefresh(TListType::Category);
      windows.RefreshListWindows({});
      break;
    case TMoveMode::Boxes:
      // The windows are marked first, because the refresh call that follows acts on all of them
      // together.
      for (TListType letter : {TListType::Box, TListType::Place, TListType::Room})
        windows.SetListWindowRefresh(letter);
      windows.RefreshListWindows({});
      windows.RefreshItemLists();
      break;
    default:
      break;
  }
}

void RunCategoryItems(const TCategoryItemsRequest& request) {
  std::unique_ptr<TfrmCategoryItems> window = std::make_unique<TfrmCategoryItems>(nullptr);
  // The request must be in place before ShowModal, since FormShow reads the mode and the preset
  // from the window. The window has no owner, so the unique pointer frees it. Its result is not
  // used: moves made with Apply stand even if the user then cancels.
  window->Request = request;
  window->ShowModal();
}

}  // namespace app
