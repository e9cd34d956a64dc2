/*
 * Shows the items of a book, of a box across books or of the whole bookset in an MDI child window.
 * OnCreate takes the window's kind from ItemListHandOver, and FormShow restores the size and
 * starts the view. A view sets ViewKind and the index of ItemTable, then calls ApplyViewRange,
 * which gets counts and entry numbers from RecountView before it narrows the table. FormPaint lays
 * out the grid and, when ItemListRefresh is set, rereads the rows. The cursors of DataMod are
 * shared, so a lookup names its index first.
 */
#include "app/main/ItemList.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/ItemMaximum.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/ReflectItemUpdate.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/Today.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/BusyCursor.h"
#include "app/main/ItemEditorPort.h"
#include "app/main/ItemListLayout.h"
#include "app/main/ItemSearchContext.h"
#include "app/main/JobPort.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "app/main/ToolGlyphs.h"
#include "app/main/TotalsWindows.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Dialogs.h"
#include "schema/BooksFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "schema/Schema.h"
#include "schema/SystemFields.h"
#include "schema/UnitPair.h"

namespace app {

using namespace ui;

// FormResize returns at once while this is false. FormShow switches it off for the first of its
// two placing steps, and a scope guard switches it on again even if that step throws.
bool ItemListResizeEnabled = true;
// Set by ViewByEntry and ViewByRoomClick when the book has no entry to group by. FormShow clears
// it before it tries the book's stored view and falls back to the whole book if it comes back set.
bool ViewFallback = false;
// The UpperName of the current row, empty when there is none. It is shared by the item lists, so
// it tells of the window that wrote it last; FormActivate and ItemsGridColEnter bring it up to
// date.
std::string ItemListSelectedName;

// One cascade state serves the item lists together, so that a new window is placed in relation to
// the earlier ones. It is built on the first call.
TItemListCascade& ItemListCascade() {
  static TItemListCascade cascade;
  return cascade;
}

void ResetItemListState() {
  ItemListResizeEnabled = true;
  ViewFallback = false;
  ItemListSelectedName.clear();
  ItemListCascade() = {};
}

namespace {

// The end of every key range: the name that sorts after every item name.
const std::string kRangeEnd(24, 'z');
// Stands in the selectors for entry 0. It is recognised again by its text, in cbxSelectClick and
// FillRoomChoices, so the shown text and the compared text must stay this one constant.
constexpr const char* kNotAssigned = "*not assigned";
constexpr const char* kNumberMask = "#,##0.00";

db::TField* ListField(zdb::TZDBTable& lists, const schema::FieldSpec& field) {
  return rowfields::Field(lists, field);
}

// The data module's Lists cursor on "ByName" for a walk, its index back
// afterwards.
class TListsByName {
 public:
  // The index name is copied before it is changed. The members are initialised in the order of
  // their declaration, so lists_ must stay declared before index_, which is read through it.
  TListsByName() : lists_(*DataMod->Lists), index_(lists_.IndexName()) {
    lists_.SetIndexName(schema::lists::ByNameIndex);
  }
  // A destructor that lets an exception out ends the program, so a failure to set the index back
  // is caught here.
  ~TListsByName() {
    try {
      lists_.SetIndexName(index_);
    } catch (const std::exception&) {
      // The cursor stays on "ByName"; every user names its index.
    }
  }
  // A copy would set the index back a second time, possibly in the middle of another walk.
  TListsByName(const TListsByName&) = delete;
  TListsByName& operator=(const TListsByName&) = delete;
  zdb::TZDBTable& operator*() { return lists_; }

 private:
  zdb::TZDBTable& lists_;
  std::string index_;
};

// Walks the rows of a book's entries of one letter from the cursor's
// current row (the caller located the first) while they are of that
// bookset, book and letter.
template <class F>
void WalkEntries(zdb::TZDBTable& lists, int32_t book, const char* letter, F each) {
  // The first row that does not match ends the walk, so the cursor must be on an index that keeps
  // the rows of one bookset, book and letter together. The callback must not move this cursor,
  // since Next goes on from where it stands; a return inside the callback skips just that row.
  for (; !lists.Eof(); lists.Next()) {
    if (ListField(lists, schema::lists::Bookset)->AsInteger() != CurrentBookset ||
        ListField(lists, schema::lists::Book)->AsInteger() != book ||
        ListField(lists, schema::lists::ListType)->AsString() != letter)
      return;
    each();
  }
}

// The "ALL ITEMS" filter, in force while Filtered is on: the control row
// (book 0) stays out. A condition the engine evaluates itself, not a
// handler: the engine then keeps the rows it accepts in step with every
// change of Items (a handler's answers it must ask again at each refresh,
// every row of the bookset).
const std::string kAllItemsFilter = std::string(schema::items::Book.Name) + " > 0";

bool SelectorShows(const TComboBox* combo, const char* text) {
  return combo->Text() == text;
}

}  // namespace

TForm* NewItemList(TComponent* owner) {
  return Create<TItemList>(owner);
}

// ---- Construction

TItemList::TItemList(TComponent* owner) : TForm(owner) {
  SetFormStyle(fsMDIChild);
  // The form sees a key before the focused control does, so FormKeyDown also works while the grid
  // or a selector has the focus.
  SetKeyPreview(true);
  SetHelpContext(150);
  SetConstraints({468, 243, 0, 0});
  SetShowHint(true);
  Font()->SetName("Courier New");
  SetBounds(0, 0, kItemListSmallWidth, kItemListSmallHeight);

  ButtonPanel = new TPanel(this);
  ButtonPanel->SetParent(this);
  ButtonPanel->SetBounds(0, 0, ClientWidth(), 30);
  ButtonPanel->SetBevelOuter(bvNone);
  ButtonPanel->SetColor(clTeal);
  // Makes one button of the upper panel. The buttons are no tab stops, so the Tab key passes them
  // by; they are reached by mouse or by the Alt key of their caption.
  auto button = [this](const char* caption, const char* hint, int left) {
    auto* b = parts::Put<TButton>(this, ButtonPanel, left, 2, 73, 25);
    b->SetCaption(caption);
    b->SetHint(hint);
    b->SetTabStop(false);
    b->Font()->SetName("Arial");
    return b;
  };
  cmdNew = button("&New", "New Item [Alt+N]", 3);
  cmdEdit = button("Edi&t", "Edit Item [Alt+T]", 78);
  cmdFind = button("F&ind", "Find Item [Alt+I]", 153);
  cmdDelete = button("&Delete", "Delete Item [Alt+D]", 228);
  cmdPrint = button("&Print", "Print Items [Alt+P]", 316);
  cmdClose = button("&Close", "Close Window [Alt+C]", 391);
  // Move, New and the blank button share the place at 3, and one of them shows at a time: New in a
  // book window, Move in a box window (FormShow) and the blank one in the all-items window
  // (OnCreate).
  cmdAdd = button("&Move", "Move Items [Alt+M]", 3);
  cmdAdd->SetVisible(false);
  cmdOut = button("&Out", "Take Item Out Of Box [Alt+O]", 78);
  cmdOut->SetVisible(false);
  cmdBlank = button("", "", 3);
  cmdBlank->SetVisible(false);
  cmdBlank->SetEnabled(false);
  cmdNew->OnClick = [this](TObject*) { cmdNewClick(); };
  cmdEdit->OnClick = [this](TObject*) { cmdEditClick(); };
  cmdClose->OnClick = [this](TObject*) { cmdCloseClick(); };
  cmdFind->OnClick = [this](TObject*) { cmdFindClick(); };
  cmdDelete->OnClick = [this](TObject*) { cmdDeleteClick(); };
  cmdPrint->OnClick = [this](TObject*) { cmdPrintClick(); };
  cmdAdd->OnClick = [this](TObject*) { cmdAddClick(); };

  lblSelect = parts::Label(this, this, "Bo&x", 14, 36);
  lblSelect->Font()->SetName("Arial");
  cbxSelect = parts::Put<TComboBox>(this, this, 51, 32, 220, 23);
  cbxSelect->SetStyle(csDropDownList);
  cbxSelect->Font()->SetName("Arial");
  lblSelect->SetFocusControl(cbxSelect);
  lblRoom = parts::Label(this, this, "Roo&m", 295, 36);
  lblRoom->Font()->SetName("Arial");
  cbxRoom = parts::Put<TComboBox>(this, this, 343, 32, 220, 23);
  cbxRoom->SetStyle(csDropDownList);
  cbxRoom->Font()->SetName("Arial");
  lblRoom->SetFocusControl(cbxRoom);
  // Click and change lead to the same method, which compares the text with LastChoice. When one
  // choice raises both events, the second call finds the text unchanged and does nothing.
  cbxSelect->OnClick = [this](TObject*) { cbxSelectClick(); };
  cbxSelect->OnChange = [this](TObject*) { cbxSelectClick(); };
  cbxSelect->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
    // Enter takes the choice if it differs from the last one applied. LastChoice is noted first,
    // so a click event for the same text does not apply it again, and key 0 marks the key as used.
    // With Alt held the key is left to the combo box.
    if (key == VK_RETURN && !shift.Contains(ssAlt) && cbxSelect->Text() != LastChoice) {
      LastChoice = cbxSelect->Text();
      ApplyViewRange();
      key = 0;
    }
  };
  cbxRoom->OnClick = [this](TObject*) { cbxRoomClick(); };
  cbxRoom->OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
    // Noted for cbxRoomClick, which must tell a step with the arrow keys from a real choice. With
    // room 0 applied, Down moves to room 1 and its click is passed over; Enter then finds 1
    // different from LastRoomIndex 0 and applies the range.
    roomKey_ = key;
    if (key == VK_RETURN && !shift.Contains(ssAlt) && cbxRoom->ItemIndex() != LastRoomIndex) {
      ApplyViewRange();
      LastRoomIndex = cbxRoom->ItemIndex();
      key = 0;
    }
  };

  // The window has a cursor of its own, so its index, range and filter stay apart from those of
  // other lists and of DataMod->Items. The fields named here include those that ApplyViewRange
  // fills as key parts; one left out could not be set there.
  ItemTable = NewTableCursor(this, "ItemTable", schema::kItemsTable,
                             {schema::items::Bookset,      schema::items::Book,
                              schema::items::UpperName,    schema::items::ItemName,
                              schema::items::Description,  schema::items::Status,
                              schema::items::StatusWord,   schema::items::Category,
                              schema::items::CategoryName, schema::items::Box,
                              schema::items::BoxName,      schema::items::Zone,
                              schema::items::ZoneName,     schema::items::Room,
                              schema::items::Place,        schema::items::RoomName,
                              schema::items::PlaceName,    schema::items::CurrentValue,
                              schema::items::PaidAmount,   schema::items::ReplacementValue,
                              schema::items::HeightFeet,   schema::items::HeightInches,
                              schema::items::LengthFeet,   schema::items::LengthInches,
                              schema::items::WidthFeet,    schema::items::WidthInches,
                              schema::items::Claim,        schema::items::RepairCost,
                              schema::items::Hold,         schema::items::Pounds,
                              schema::items::Ounces});
  // Sets the condition without switching it on. ShowAllBooksView turns Filtered on, and the other
  // views turn it off.
  ItemTable->SetFilter(kAllItemsFilter);
  dsItemTable = new db::TDataSource(this);
  dsItemTable->SetDataSet(ItemTable);

  ItemsGrid = parts::Put<TDBGrid>(this, this, 0, 30, ClientWidth(), 116);
  ItemsGrid->SetDataSource(dsItemTable);
  ItemsGrid->SetReadOnly(true);
  // The whole row is marked as one, and dgAlwaysShowSelection keeps the mark visible while a
  // selector or another window has the focus.
  ItemsGrid->SetOptions({dgTitles, dgColLines, dgRowLines, dgRowSelect, dgAlwaysShowSelection});
  ItemsGrid->SetFixedColor(clYellow);
  // Column change, cell click and key release all end in ItemsGridColEnter, so that the selected
  // name and the picture window follow the current row however it was reached.
  ItemsGrid->OnColEnter = [this](TObject*) { ItemsGridColEnter(); };
  ItemsGrid->OnCellClick = [this](TColumn*) { ItemsGridColEnter(); };
  ItemsGrid->OnKeyUp = [this](TObject*, uint16_t&, TShiftState) { ItemsGridColEnter(); };
  ItemsGrid->OnDblClick = [this](TObject*) {
    // The selection is brought up to date first, so that the edit starts from the row that was
    // clicked.
    ItemsGridColEnter();
    cmdEditClick();
  };

  txtEmptyMsg = parts::Put<TEdit>(this, this, 0, 0, 156, 22);
  txtEmptyMsg->SetBorderStyle(bsNone);
  txtEmptyMsg->SetReadOnly(true);
  txtEmptyMsg->SetTabStop(false);
  txtEmptyMsg->SetText("BOOK IS EMPTY");
  txtEmptyMsg->Font()->SetName("Arial");
  txtEmptyMsg->Font()->SetSize(12);
  txtEmptyMsg->Font()->SetStyle({fsBold});
  txtEmptyMsg->SetVisible(false);

  BottomPanel = new TPanel(this);
  BottomPanel->SetParent(this);
  BottomPanel->SetBounds(0, ClientHeight() - 66, ClientWidth(), 66);
  BottomPanel->SetBevelOuter(bvNone);
  auto tool = [this](const char* name, const char* hint, int left) {
    auto* b = parts::Put<TSpeedButton>(this, BottomPanel, left, 32, 25, 25);
    b->SetName(name);
    b->SetHint(hint);
    b->SetFlat(true);
    // The name is also the key to the picture, so a renamed button needs a glyph of the same name.
    b->SetGlyph(ToolGlyph(name));
    return b;
  };
  sbtnViewMode = tool("sbtnViewMode", "Switch View (F12) ", 4);
  sbtnView = tool("sbtnView", "View Item (F4) ", 30);
  sbtnReset = tool("sbtnReset", "Small Window (F5) ", 56);
  sbtnAllColumns = tool("sbtnAllColumns", "All Columns (F6) ", 82);
  sbtnViewMode->OnClick = [this](TObject*) { sbtnViewModeClick(); };
  sbtnView->OnClick = [this](TObject*) { sbtnViewClick(); };
  sbtnReset->OnClick = [this](TObject*) { sbtnResetClick(); };
  sbtnAllColumns->OnClick = [this](TObject*) { sbtnAllColumnsClick(); };
  cmdHelp = parts::Button(this, BottomPanel, TBitBtnKind::bkCustom, "?", 0, 32, 25, 25);
  cmdHelp->SetHint("Help [F1] ");
  cmdHelp->SetTabStop(false);
  cmdHelp->OnClick = [this](TObject*) { Application->HelpContext(HelpContext()); };
  auto total = [this](const char* caption) {
    TLabel* label = parts::Label(this, BottomPanel, caption, 0, 15);
    // Without this an ampersand in a caption would be taken as the mark of an access key and not
    // be shown.
    label->SetShowAccelChar(false);
    label->Font()->SetName("Arial");
    label->Font()->SetSize(9);
    return label;
  };
  lblTotalItems = total("Total Items in Book");
  txtTotalItems = total("0");
  lblTotalValue = total("Total Value in Book");
  txtTotalValue = total("0.00");
  txtTotalItems->SetAlignment(taRightJustify);
  txtTotalValue->SetAlignment(taRightJustify);
  // Never shown. The width of its 26 characters in the list's font becomes ColumnUnit, from which
  // the column widths are worked out, so a changed text would change the columns.
  lblFontTest = parts::Label(this, this, "12345678901234567890123456", 0, 0);
  lblFontTest->SetVisible(false);

  BuildMenus();
  SetMenu(MainMenu1);
  ItemsGrid->SetPopupMenu(PopupMenu1);

  OnCreate = [this](TObject*) {
    // FormCreate: the window's kind and, for a book, what the Books
    // cursor shows of it.
    ItemListResizeEnabled = true;
    ViewKind = ItemListHandOver.ActiveItemListView;
    BoxName = ItemListHandOver.RequestedBoxName;
    BookItemCount = 0;
    if (IsBookWindow(ViewKind)) {
      // The row is read without being looked up, so Books must already stand on the requested book
      // when the window is created. BookNo, taken from it here, is the key of the later lookups of
      // this book.
      zdb::TZDBTable& books = *DataMod->Books;
      BookItemCount = ItemCount = rowfields::Field(books, schema::books::ItemCount)->AsInteger();
      ItemValue = rowfields::Field(books, schema::books::CurrentValue)->AsCurrency();
      BookName = ItemListHandOver.SelectedBookName;
      BookNo = rowfields::Field(books, schema::books::Book)->AsInteger();
      SetCaption("Item List: " + ItemListHandOver.SelectedBookName);
    }
    if (ViewKind == TItemListView::AllItems) {
      cmdNew->SetVisible(false);
      cmdBlank->SetVisible(true);
    }
    // Makes room for the selectors: they reach from 32 to 55 (32 + 23), and the grid moves from 30
    // to 56. LayoutRows later sets the top that suits the view.
    ItemsGrid->SetTop(ItemsGrid->Top() + 26);
    for (TControl* c : std::initializer_list<TControl*>{lblSelect, cbxSelect, lblRoom, cbxRoom})
      c->SetVisible(false);
    // The table opens without a range here; the view that FormShow starts narrows it.
    ItemTable->SetIndexName(schema::items::PrimaryIndex);
    ItemTable->Open();
  };
  OnShow = [this](TObject*) { FormShow(); };
  OnActivate = [this](TObject*) { FormActivate(); };
  OnPaint = [this](TObject*) { FormPaint(); };
  OnResize = [this](TObject*) { FormResize(); };
  OnClose = [this](TObject*, TCloseAction& action) { FormClose(action); };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
}

TItemList::~TItemList() = default;

void TItemList::BuildMenus() {
  MainMenu1 = new TMainMenu(this);
  TMenuItem* view = AddMenuItem(MainMenu1->Items(), "&View");
  // The menus of an MDI child merge into the main window's menu by group index, which decides
  // whether this menu replaces one there or is put between them.
  view->SetGroupIndex(2);
  TMenuItem* deletions = AddMenuItem(view, "&Deletion Totals", [] {
    if (MainForm) MainForm->DeletionTotals1Click();
  });
  deletions->SetVisible(false);
  deletions->SetEnabled(false);
  AddMenuItem(view, "&Item Totals", [] {
    if (MainForm) MainForm->TotalsClick(TTotalsKind::Bookset);
  });
  AddMenuItem(view, "&List Type Totals", [] {
    if (MainForm) MainForm->TotalsClick(TTotalsKind::ListTypes);
  });
  AddMenuItem(view, "&Status Totals", [] {
    if (MainForm) MainForm->TotalsClick(TTotalsKind::Statuses);
  });
  AddMenuItem(view, "-");
  AddMenuItem(
      view, "View Pict&ures",
      [] {
        if (MainForm) MainForm->sbtnImagesClick();
      },
      ShortCut(VK_F10, {}));
  AddMenuItem(view, "-");
  AddMenuItem(
      view, "View S&elected Item", [this] { ViewItemClick(); }, ShortCut(VK_F4, {}));
  N5 = AddMenuItem(view, "-");
  // Both menus are built from this table, so ViewItems and PopupViewItems have the same order. The
  // menu actions copy the method pointer out of it, because the table is gone when BuildMenus
  // returns.
  const std::pair<const char*, void (TItemList::*)()> kViews[] = {
      {"View &All Items", &TItemList::ViewAllItemsClick},
      {"View By Bo&x", &TItemList::ViewByBoxClick},
      {"View By &Category", &TItemList::ViewByCategoryClick},
      {"View By &Place", &TItemList::ViewByPlaceClick},
      {"View By &Room", &TItemList::ViewByRoomClick}};
  for (int i = 0; i < 5; ++i)
    ViewItems[i] =
        AddMenuItem(view, kViews[i].first, [this, f = kViews[i].second] { (this->*f)(); });
  N6 = AddMenuItem(view, "-");
  // The position is the column mode: entry 1, the locations, calls SetColumnMode with '1'.
  // SetModeMenus relies on the same order, so the entries here and in kPopupModes must not be
  // rearranged.
  const char* kModes[] = {"View Descrip&tions", "View L&ocations", "View &Amounts"};
  for (int i = 0; i < 3; ++i)
    ModeItems[i] =
        AddMenuItem(view, kModes[i], [this, i] { SetColumnMode(static_cast<char>('0' + i)); });

  PopupMenu1 = new TPopupMenu(this);
  TMenuItem* popup = PopupMenu1->Items();
  EditItem1 = AddMenuItem(popup, "&Edit Item", [this] { cmdEditClick(); });
  ViewItem1 = AddMenuItem(popup, "&View Item", [this] { sbtnViewClick(); });
  N2 = AddMenuItem(popup, "-");
  for (int i = 0; i < 5; ++i)
    PopupViewItems[i] =
        AddMenuItem(popup, kViews[i].first, [this, f = kViews[i].second] { (this->*f)(); });
  AddMenuItem(popup, "-");
  const char* kPopupModes[] = {"View Descrip&tions", "View Loca&tions", "View &Amounts"};
  for (int i = 0; i < 3; ++i)
    PopupModeItems[i] = AddMenuItem(popup, kPopupModes[i],
                                    [this, i] { SetColumnMode(static_cast<char>('0' + i)); });
  AddMenuItem(popup, "-");
  AddMenuItem(popup, "&Close", [this] { cmdCloseClick(); });
}

std::string TItemList::SelectedItemName() const {
  return ItemListSelectedName;
}

// Gives an empty text for a closed or empty table, so callers such as ItemsGridColEnter need not
// ask first whether there is a row.
std::string TItemList::Current(const schema::FieldSpec& field) const {
  if (!ItemTable->Active() || ItemTable->IsEmpty()) return {};
  return rowfields::Field(*ItemTable, field)->AsString();
}

// Without a current row the start is book -1 and an empty key. The row count is checked as well as
// the table, since RowsInView comes from stored counts and not from the cursor.
void TItemList::NoteSearchStart() const {
  const bool any = RowsInView > 0 && ItemTable->Active() && !ItemTable->IsEmpty();
  ItemSearchContext.StartBook = any ? rowfields::Int(*ItemTable, schema::items::Book) : -1;
  ItemSearchContext.StartKey = any ? Current(schema::items::UpperName) : std::string();
}

// SetFocus raises an error on a control that is hidden or disabled, which can be the case while
// the window is still being shown.
void TItemList::FocusGrid() {
  if (ItemsGrid->CanFocus()) ItemsGrid->SetFocus();
}

// ---- Showing

void TItemList::FormShow() {
  // Works in a fixed order: open the shared cursors, read the stored column mode and placement,
  // place the window, start the view, then settle the empty message and the totals. The view comes
  // after the placing because its layout uses the client size.
  ItemCount = 0;
  ItemValue = rtl::Currency();
  // setCursor_ notes that this window switched the hourglass on. An hourglass already showing
  // belongs to the caller and is not noted; FormClose sets the normal cursor when the note is
  // still there.
  if (Screen->Cursor() != crHourGlass) {
    Screen->SetCursor(crHourGlass);
    setCursor_ = true;
  }
  TDataMod& dm = *DataMod;
  TDataMod::OpenOnFirstUse(*dm.Items, schema::items::PrimaryIndex);
  // Items20 is the item editor's own row while it is open: its index, range
  // and pending edit stay as the editor set them.
  if (!ItemEditorShown.ItemEditorOpen)
    TDataMod::OpenOnFirstUse(*dm.Items20, schema::items::PrimaryIndex);
  TDataMod::OpenOnFirstUse(*dm.Lists20, schema::lists::PrimaryIndex);
  LastClientWidth = ClientWidth();
  ItemsGrid->SetFont(Settings.ListFont);
  for (TLabel* label : {lblTotalItems, txtTotalItems, lblTotalValue, txtTotalValue})
    label->Font()->SetName(Settings.ListFont.Name());
  lblFontTest->SetFont(Settings.ListFont);
  ColumnUnit = lblFontTest->TextWidth();
  const std::string mode =
      rowfields::Field(*dm.Books, schema::books::ItemListViewLetter)->AsString();
  // A blank stands for no stored mode. It equals none of '0', '1' and '2', so SetModeMenus then
  // leaves the three mode entries enabled. Box and all-items windows replace this value below from
  // their own records.
  ColumnMode = mode.empty() ? ' ' : mode[0];

  TWindowPlacement place;
  if (IsBookWindow(ViewKind)) {
    zdb::TZDBTable& books = *dm.Books;
    // The order is height, left, top, width, here and in the two other cases, and it matches the
    // kFields tables in SaveWindowPlacement. A change on one side must be made on the other.
    place = {rowfields::Field(books, schema::books::ItemListHeight)->AsInteger(),
             rowfields::Field(books, schema::books::ItemListLeft)->AsInteger(),
             rowfields::Field(books, schema::books::ItemListTop)->AsInteger(),
             rowfields::Field(books, schema::books::ItemListWidth)->AsInteger()};
  } else if (ViewKind == TItemListView::BoxInAllBooks) {
    SetHelpContext(151);
    for (int i = 0; i < 5; ++i) ViewItems[i]->SetVisible(false);
    N6->SetVisible(false);
    BoxNo = ListEntryNumber(TListType::Box, BoxName);
    zdb::TZDBTable& lists = *dm.Lists;
    lists.SetIndexName(schema::lists::PrimaryIndex);
    // Book 0 holds the entries that count over all books. The parts of the key are bookset, book,
    // letter, parent and entry, with parent 0 for a box.
    if (lists.LocateKey({CurrentBookset, 0, "X", 0, BoxNo})) {
      // On a box row of book 0 these four fields hold no item counts but the window's height,
      // left, top and width, as SaveWindowPlacement writes them.
      place = {ListField(lists, schema::lists::BorrowerItems)->AsInteger(),
               ListField(lists, schema::lists::BuyerItems)->AsInteger(),
               ListField(lists, schema::lists::MadeByItems)->AsInteger(),
               ListField(lists, schema::lists::MerchantItems)->AsInteger()};
      RowsInView = ListField(lists, schema::lists::ItemCount)->AsInteger();
      const std::string boxMode = ListField(lists, schema::lists::BoxView)->AsString();
      ColumnMode = boxMode.empty() ? ' ' : boxMode[0];
    }
    cmdNew->SetVisible(false);
    cmdAdd->SetVisible(true);
  } else if (ViewKind == TItemListView::AllItems) {
    SetHelpContext(152);
    N5->SetVisible(false);
    for (int i = 0; i < 5; ++i) ViewItems[i]->SetVisible(false);
    if (FindBooksetRecord(CurrentBookset, "")) {
      zdb::TZDBTable& system = *dm.System;
      place = {rowfields::Field(system, schema::system::AllItemsListHeight)->AsInteger(),
               rowfields::Field(system, schema::system::AllItemsListLeft)->AsInteger(),
               rowfields::Field(system, schema::system::AllItemsListTop)->AsInteger(),
               rowfields::Field(system, schema::system::AllItemsListWidth)->AsInteger()};
      RowsInView = rowfields::Field(system, schema::system::ItemCount)->AsInteger();
      const std::string options = rowfields::Field(system, schema::system::Options)->AsString();
      // The mode is the 13th character of the options, at index 12. A text of 12 characters or
      // fewer has no such place and gives the blank mode.
      ColumnMode = options.size() >= 13 ? options[12] : ' ';
    }
  }
  if (!IsBookWindow(ViewKind)) {
    N2->SetVisible(false);
    for (int i = 0; i < 5; ++i) PopupViewItems[i]->SetVisible(false);
  }
  SetModeMenus();

  // A window never placed cascades; a stored one is kept inside the frame.
  int height = place.Height > 0 ? place.Height : kItemListSmallHeight;
  int width = place.Width > 0 ? place.Width : kItemListSmallWidth;
  int left = place.Left, top = place.Top;
  if (left < 0 && MainForm) {
    const TRect area = MainForm->MDIClientRect();
    // Its first size shows a good part of the list, within the frame.
    const int first =
        Height() - ClientHeight() +
        ItemListClientHeightFor(kItemListFirstRows, ButtonPanel->Height(), Settings.ListRowHeight);
    height = std::max(height, std::min(first, area.Height() - 10));
    const TItemListOrigin at =
        CascadeItemList(ItemListCascade(), width, height, area.Width(), area.Height());
    left = at.Left;
    top = at.Top;
  }
  ItemsGrid->SetHeight(116);
  ItemListResizeEnabled = false;
  {
    zdb::TZDBOnExit enabled([] { ItemListResizeEnabled = true; });
    // If the window already has the wanted size, placing it would change nothing; height 0 makes
    // sure there is a change. The placing below uses width 1 with FormResize switched off, and the
    // one after the block the real width with it on, so the columns are not laid out for the steps
    // between.
    if (Height() == height && Width() == width) SetHeight(0);
    PlaceInFrame(this, height, std::max(0, left), std::max(0, top), 1);
  }
  PlaceInFrame(this, height, std::max(0, left), std::max(0, top), width);
  // The layout of the final size, also when no size change reached the
  // window (the designed one): its buttons then end inside it.
  FormResize();
  txtEmptyMsg->SetColor(Settings.GridGrayedOut ? clBtnFace : clWindow);

  if (IsBookWindow(ViewKind)) {
    // Must be cleared before the stored view is tried, as the flag may still be set from another
    // window.
    ViewFallback = false;
    ItemsGrid->SetFixedColor(clYellow);
    switch (static_cast<TItemListView>(
        rowfields::Field(*DataMod->Books, schema::books::ItemListView)->AsInteger())) {
      case TItemListView::BoxInBook:
        ViewByBoxClick();
        break;
      case TItemListView::Category:
        ViewByCategoryClick();
        break;
      case TItemListView::Place:
        ViewByPlaceClick();
        break;
      case TItemListView::PlaceAndRoom:
        ViewByRoomClick();
        break;
      default:
        ViewAllItemsClick();
        break;
    }
    // Two cases lead to the whole book. A stored view without entries sets ViewFallback. An empty
    // book is refused by GroupedViewWanted without setting the flag, but then ViewKind is still
    // NewBookWindow, which the second test catches.
    if (ViewFallback || ViewKind == TItemListView::NewBookWindow) ViewAllItemsClick();
  } else if (ViewKind == TItemListView::BoxInAllBooks) {
    if (BoxName.empty()) {
      // This way out does not reach the end of the method, so the normal cursor is set here,
      // before the message waits for the user, and the note for FormClose is cleared.
      Screen->SetCursor(StartUp.NormalCursor);
      ShowMsgBox("ERROR: No box was specified [69]", "", msgkind::Warning, msgbuttons::Ok);
      setCursor_ = false;
      return;
    }
    // ShowBoxView returns at once when ViewKind already names its view, which it does here from
    // the hand-over. The neutral value lets the first call through; the all-items case below does
    // the same.
    ViewKind = TItemListView::SettingUp;
    ShowBoxView();
  } else {
    ViewKind = TItemListView::SettingUp;
    ShowAllBooksView();
  }

  // A book window is judged by the count of the book, not by that of the view it opened with.
  const int32_t toCheck =
      ViewKind == TItemListView::BoxInAllBooks || ViewKind == TItemListView::AllItems
          ? RowsInView
          : BookItemCount;
  if (toCheck <= 0) {
    SetEmptyMessage();
    CentreEmptyMessage(true);
    txtEmptyMsg->SetVisible(true);
    for (TLabel* l : {lblTotalItems, txtTotalItems, lblTotalValue, txtTotalValue})
      l->SetVisible(false);
  } else {
    txtEmptyMsg->SetVisible(false);
  }
  if (RowsInView > 0) {
    ItemListSelectedName = Current(schema::items::UpperName);
  } else {
    EditItem1->SetEnabled(false);
    ViewItem1->SetEnabled(false);
    ItemListSelectedName.clear();
  }
  ShowTotals();
  Screen->SetCursor(StartUp.NormalCursor);
}

// Disables the entry of the mode in use, in the main menu and the popup menu alike. Mode '1'
// disables the entry at index 1 and enables the two others.
void TItemList::SetModeMenus() {
  for (int i = 0; i < 3; ++i) {
    const bool current = ColumnMode == '0' + i;
    ModeItems[i]->SetEnabled(!current);
    PopupModeItems[i]->SetEnabled(!current);
  }
}

// ---- Views

void TItemList::ApplyViewRange() {
  // Must come first: for the grouped views and the box window it sets EntryNo, and for the room
  // view RoomNo, and the key below is built from them. In the other order the range would be that
  // of the entry chosen before.
  RecountView();
  zdb::TZDBTable& items = *ItemTable;
  items.DisableControls();
  // The guard switches the controls on again at the end of the method, also after an exception, so
  // the grid does not show the steps in between and cannot stay frozen.
  zdb::TZDBOnExit enable([&] { items.EnableControls(); });
  items.CancelKeyRange();
  // Fills one end of the range. The fields set must be the parts of the index the view chose
  // before the call. For category 7 in book 3 the ends are bookset, 3, 7 with an empty name and
  // bookset, 3, 7 with the name of 24 z's, so every name between them is in the range.
  auto key = [&](const std::string& name) {
    rowfields::Field(items, schema::items::Bookset)->SetAsInteger(CurrentBookset);
    // The box window and the all-items window run over all books, so no book number belongs in
    // their key.
    if (IsBookView(ViewKind)) rowfields::Field(items, schema::items::Book)->SetAsInteger(BookNo);
    switch (ViewKind) {
      case TItemListView::BoxInBook:
      case TItemListView::BoxInAllBooks:
        rowfields::Field(items, schema::items::Box)->SetAsInteger(EntryNo);
        break;
      case TItemListView::Category:
        rowfields::Field(items, schema::items::Category)->SetAsInteger(EntryNo);
        break;
      case TItemListView::Place:
        rowfields::Field(items, schema::items::Place)->SetAsInteger(EntryNo);
        break;
      case TItemListView::PlaceAndRoom:
        rowfields::Field(items, schema::items::Place)->SetAsInteger(EntryNo);
        rowfields::Field(items, schema::items::Room)->SetAsInteger(RoomNo);
        break;
      default:
        break;
    }
    rowfields::Field(items, schema::items::UpperName)->SetAsString(name);
  };
  items.BeginRangeLow();
  key("");
  items.BeginRangeHigh();
  key(kRangeEnd);
  items.ApplyKeyRange();
}

// Takes the counts and values from the stored totals in Books, Lists and System; it does not count
// rows. Besides RowsInView, ItemCount and ItemValue it sets EntryNo or RoomNo for the views that
// need them, which ApplyViewRange depends on.
void TItemList::RecountView() {
  TDataMod& dm = *DataMod;
  if (IsBookWindow(ViewKind)) {
    zdb::TZDBTable& books = *dm.Books;
    // A lookup runs along the current index, and other code may have left the shared cursor on a
    // different one.
    books.SetIndexName(schema::books::PrimaryIndex);
    if (!books.LocateKey({CurrentBookset, BookNo})) {
      ShowMsgBox("ERROR: Book not found [68]", "", msgkind::Warning, msgbuttons::Ok);
      // With the book gone the counts and the value become zero, and the lookup of the view's
      // entry is skipped.
      BookItemCount = RowsInView = ItemCount = 0;
      ItemValue = rtl::Currency();
      ShowTotals();
      return;
    }
    BookItemCount = ItemCount = rowfields::Field(books, schema::books::ItemCount)->AsInteger();
    ItemValue = rowfields::Field(books, schema::books::CurrentValue)->AsCurrency();
    ShowTotals();
  }
  zdb::TZDBTable& lists20 = *dm.Lists20;
  switch (ViewKind) {
    case TItemListView::WholeBook:
      RowsInView = BookItemCount;
      break;
    case TItemListView::BoxInBook:
      RowsInView = EntryItemCount('X', cbxSelect->Text());
      break;
    case TItemListView::Category:
      RowsInView = EntryItemCount('C', cbxSelect->Text());
      break;
    case TItemListView::Place:
      RowsInView = EntryItemCount('P', cbxSelect->Text());
      break;
    case TItemListView::PlaceAndRoom:
      // EntryNo, the place, is not looked up here as in the other grouped views. ViewByRoomClick
      // and cbxSelectClick must have set it and filled the room selector before they get here.
      RoomNo = RoomNumberOf(EntryNo, cbxRoom->Text());
      lists20.SetIndexName(schema::lists::PrimaryIndex);
      // A room's row carries its place as the parent, so the key is bookset, book, "R", place,
      // room; room 2 is thus looked up within its own place.
      RowsInView = lists20.LocateKey({CurrentBookset, BookNo, "R", EntryNo, RoomNo})
                       ? ListField(lists20, schema::lists::ItemsLocated)->AsInteger()
                       : 0;
      break;
    case TItemListView::BoxInAllBooks:
      EntryNo = ListEntryNumber(TListType::Box, BoxName);
      lists20.SetIndexName(schema::lists::PrimaryIndex);
      if (lists20.LocateKey({CurrentBookset, 0, "X", 0, EntryNo})) {
        RowsInView = ItemCount = ListField(lists20, schema::lists::ItemCount)->AsInteger();
        ItemValue = ListField(lists20, schema::lists::CurrentValue)->AsCurrency();
      } else {
        RowsInView = ItemCount = 0;
        ItemValue = rtl::Currency();
      }
      ShowTotals();
      break;
    case TItemListView::AllItems:
      if (FindBooksetRecord(CurrentBookset, "")) {
        RowsInView = ItemCount =
            rowfields::Field(*dm.System, schema::system::ItemCount)->AsInteger();
        ItemValue = rowfields::Field(*dm.System, schema::system::CurrentValue)->AsCurrency();
      } else {
        ShowMsgBox("ERROR: Bookset not found [71]", "", msgkind::Warning, msgbuttons::Ok);
        RowsInView = ItemCount = 0;
        ItemValue = rtl::Currency();
      }
      ShowTotals();
      break;
    default:
      break;
  }
}

// Has a side effect that its callers count on: EntryNo becomes the number of the named entry.
// Without a row for that entry in this book the count is 0.
int32_t TItemList::EntryItemCount(char letter, const std::string& name) {
  EntryNo = ListEntryNumber(static_cast<TListType>(letter), name);
  zdb::TZDBTable& lists20 = *DataMod->Lists20;
  lists20.SetIndexName(schema::lists::PrimaryIndex);
  if (!lists20.LocateKey({CurrentBookset, BookNo, std::string(1, letter), 0, EntryNo})) return 0;
  // For places the items are counted in ItemsLocated, for boxes and categories in ItemCount.
  return ListField(lists20, letter == 'P' ? schema::lists::ItemsLocated : schema::lists::ItemCount)
      ->AsInteger();
}

// Lists the names of the book's entries of one letter that have items. With entry 0 holding 3
// items, "Coins" 2 and "Stamps" none, the choices are "*not assigned" and "Coins"; without
// unassignedToo just "Coins".
std::vector<std::string> TItemList::EntryChoices(char letter, bool unassignedToo) {
  std::vector<std::string> choices;
  TListsByName byName;
  zdb::TZDBTable& lists = *byName;
  const std::string type(1, letter);
  const schema::IntField& count =
      letter == 'P' ? schema::lists::ItemsLocated : schema::lists::ItemCount;
  // The key gives just its first three parts, so the cursor lands on the first row of this letter.
  // If there is none, it lands on some other row, where WalkEntries stops at once.
  lists.LocateNearestKey({CurrentBookset, BookNo, type});
  WalkEntries(lists, BookNo, type.c_str(), [&] {
    const int32_t items = ListField(lists, count)->AsInteger();
    if (ListField(lists, schema::lists::Entry)->AsInteger() == 0) {
      if (unassignedToo && items > 0) choices.emplace_back(kNotAssigned);
    } else if (items > 0) {
      choices.push_back(ListField(lists, schema::lists::Name)->AsString());
    }
  });
  return choices;
}

// Does nothing when the whole book is already in view, which also makes the repeated call from
// FormShow harmless.
void TItemList::ViewAllItemsClick() {
  if (ViewKind == TItemListView::WholeBook) return;
  ViewKind = TItemListView::WholeBook;
  ItemTable->SetFiltered(false);
  txtEmptyMsg->SetVisible(false);
  // The index must be set before the range, because ApplyViewRange fills the key parts that go
  // with ViewKind and the range runs along the current index.
  ItemTable->SetIndexName(schema::items::PrimaryIndex);
  ApplyViewRange();
  for (TControl* c : std::initializer_list<TControl*>{lblSelect, cbxSelect, lblRoom, cbxRoom})
    c->SetVisible(false);
  LayoutRows();
  FocusGrid();
}

// Answers false for two reasons: the book is empty, which the user is told, or the view is already
// the current one, which passes silently.
bool TItemList::GroupedViewWanted(TItemListView view) {
  if (BookItemCount <= 0) {
    Inform("This book is empty!");
    return false;
  }
  return ViewKind != view;
}

// The common end of the grouped views. The caller must have set ViewKind, the index of ItemTable
// and the selectors, since the count and the range are taken from them.
void TItemList::ShowGroupedView() {
  ApplyViewRange();
  // With a single row the next paint goes through the full refresh of FormPaint and not just the
  // layout.
  if (RowsInView == 1) ItemListHandOver.ItemListRefresh = true;
  LayoutColumns();
  LayoutRows();
  ItemsGridColEnter();
  FocusGrid();
}

void TItemList::ViewByEntry(TItemListView view, char letter) {
  if (!GroupedViewWanted(view)) return;
  // The choices are gathered before anything of the window changes, so a book without such entries
  // keeps its current view. Boxes leave out the unassigned items; categories and places offer
  // them.
  const std::vector<std::string> choices = EntryChoices(letter, letter != 'X');
  if (choices.empty()) {
    static constexpr const char* kNothing[] = {
        "No boxes designated for this book.",
        "No categories designated for this book - check boxes.",
        "No places designated for this book - check boxes."};
    // The view's number less 1 picks the text here and the index below. Both tables therefore have
    // to follow the enum's order of BoxInBook, Category and Place, which stand for 1, 2 and 3.
    Inform(kNothing[static_cast<int32_t>(view) - 1]);
    ViewFallback = true;
    return;
  }
  ViewKind = view;
  ItemTable->SetFiltered(false);
  txtEmptyMsg->SetVisible(false);
  cbxSelect->Items()->Clear();
  for (const std::string& c : choices) cbxSelect->Items()->Add(c);
  cbxSelect->SetItemIndex(0);
  static constexpr const schema::Index* kIndexes[] = {
      &schema::items::ByBoxIndex, &schema::items::ByCategoryIndex, &schema::items::ByPlaceIndex};
  ItemTable->SetIndexName(*kIndexes[static_cast<int32_t>(view) - 1]);
  EntryNo = 0;
  // For categories and places the first entry counts as chosen already, so picking it again does
  // nothing. For boxes the last choice stays empty, so even the first entry is applied again when
  // it is clicked.
  LastChoice = view == TItemListView::BoxInBook ? std::string() : cbxSelect->Text();
  ShowGroupedView();
}

void TItemList::ViewByBoxClick() {
  ViewByEntry(TItemListView::BoxInBook, 'X');
}

void TItemList::ViewByCategoryClick() {
  ViewByEntry(TItemListView::Category, 'C');
}

void TItemList::ViewByPlaceClick() {
  ViewByEntry(TItemListView::Place, 'P');
}

void TItemList::ViewByRoomClick() {
  if (!GroupedViewWanted(TItemListView::PlaceAndRoom)) return;
  // A set drops repeated names and sorts them: two rooms of the place "House" give it once in the
  // selector.
  std::set<std::string> places;
  {
    TListsByName byName;
    zdb::TZDBTable& lists = *byName;
    // The places are looked up with Lists20, because the walk goes on from the current row of
    // Lists, which a lookup there would move.
    zdb::TZDBTable& lists20 = *DataMod->Lists20;
    lists20.SetIndexName(schema::lists::PrimaryIndex);
    lists.LocateNearestKey({CurrentBookset, BookNo, "R"});
    WalkEntries(lists, BookNo, "R", [&] {
      const int32_t place = ListField(lists, schema::lists::BoxPlace)->AsInteger();
      // A room counts if it is a real entry with items in it, and if its place exists as an entry
      // of this book. Rooms without a place are left out.
      if (ListField(lists, schema::lists::Entry)->AsInteger() > 0 &&
          ListField(lists, schema::lists::ItemsLocated)->AsInteger() > 0 && place > 0 &&
          lists20.LocateKey({CurrentBookset, BookNo, "P", 0, place}))
        places.insert(ListField(lists20, schema::lists::Name)->AsString());
    });
  }
  if (places.empty()) {
    Inform("No rooms designated for this book.");
    ViewFallback = true;
    return;
  }
  ViewKind = TItemListView::PlaceAndRoom;
  ItemTable->SetFiltered(false);
  txtEmptyMsg->SetVisible(false);
  cbxSelect->Items()->Clear();
  cbxRoom->Items()->Clear();
  for (const std::string& p : places) cbxSelect->Items()->Add(p);
  cbxSelect->SetItemIndex(0);
  // Needed before the two calls that follow: FillRoomChoices takes the rooms of this place, and
  // for this view RecountView uses EntryNo as it finds it.
  EntryNo = ListEntryNumber(TListType::Place, cbxSelect->Text());
  ItemTable->SetIndexName(schema::items::ByRoomIndex);
  FillRoomChoices(EntryNo);
  if (cbxRoom->Items()->Count() > 0) cbxRoom->SetItemIndex(0);
  ShowGroupedView();
}

// Shows one box over all books. The lime title row sets it apart from the yellow of a book and the
// aqua of all items. RecountView finds the box by BoxName, so the name is set before
// ApplyViewRange.
void TItemList::ShowBoxView() {
  if (ViewKind == TItemListView::BoxInAllBooks) return;
  ViewKind = TItemListView::BoxInAllBooks;
  ItemTable->SetFiltered(false);
  txtEmptyMsg->SetVisible(false);
  BoxName = ItemListHandOver.RequestedBoxName;
  ItemsGrid->SetFixedColor(clLime);
  SetCaption("Items In Box: " + BoxName);
  ItemTable->SetIndexName(schema::items::ByBoxAllIndex);
  ApplyViewRange();
  for (TControl* c : std::initializer_list<TControl*>{lblSelect, cbxSelect, lblRoom, cbxRoom})
    c->SetVisible(false);
  FocusGrid();
}

void TItemList::ShowAllBooksView() {
  if (ViewKind == TItemListView::AllItems) return;
  ViewKind = TItemListView::AllItems;
  {
    // The grid shows the view once it stands, not each step to it (each
    // would count the rows of the filter, index and range of that step).
    ItemTable->DisableControls();
    zdb::TZDBOnExit enable([&] { ItemTable->EnableControls(); });
    ItemTable->SetFiltered(true);
    txtEmptyMsg->SetVisible(false);
    ItemsGrid->SetFixedColor(clAqua);
    SetCaption("ALL ITEMS");
    ItemTable->SetIndexName(schema::items::ByItemAllIndex);
    // Switches the controls off and on again itself; the outer guard keeps the grid quiet until
    // the whole block is done.
    ApplyViewRange();
  }
  for (TControl* c : std::initializer_list<TControl*>{lblSelect, cbxSelect, lblRoom, cbxRoom})
    c->SetVisible(false);
  FocusGrid();
}

// ---- Selectors

void TItemList::cbxSelectClick() {
  // Both the click and the change event arrive here, so an unchanged text ends the call.
  if (cbxSelect->Text() == LastChoice) return;
  if (ViewKind == TItemListView::PlaceAndRoom) {
    EntryNo = SelectorShows(cbxSelect, kNotAssigned)
                  ? 0
                  : ListEntryNumber(TListType::Place, cbxSelect->Text());
    // Must come before ApplyViewRange: RecountView reads the room from cbxRoom, which would
    // otherwise still show a room of the former place.
    FillRoomChoices(EntryNo);
  }
  txtEmptyMsg->SetVisible(false);
  ApplyViewRange();
  if (RowsInView == 0) {
    SetEmptyMessage();
    CentreEmptyMessage(true);
    txtEmptyMsg->SetVisible(true);
    for (TLabel* l : {lblTotalItems, txtTotalItems, lblTotalValue, txtTotalValue})
      l->SetVisible(false);
  }
  // Noted after the range stands, so that if ApplyViewRange throws, the same choice can be tried
  // again.
  LastChoice = cbxSelect->Text();
  if (RowsInView == 1) ItemListHandOver.ItemListRefresh = true;
  LayoutColumns();
  LayoutRows();
}

void TItemList::cbxRoomClick() {
  // A click that comes from an arrow key is passed over, and the range waits for Enter. The key is
  // cleared so that the next click, by mouse, is taken as a choice.
  if (roomKey_ == VK_UP || roomKey_ == VK_DOWN) {
    roomKey_ = 0;
    return;
  }
  if (cbxRoom->ItemIndex() == LastRoomIndex) return;
  ApplyViewRange();
  LastRoomIndex = cbxRoom->ItemIndex();
}

// Rebuilds the room selector for one place and selects its first room. For unassigned items it
// stays empty with room 0. It borrows Lists20, whose former index the guard sets back on leaving.
void TItemList::FillRoomChoices(int32_t placeNo) {
  cbxRoom->Items()->Clear();
  RoomNo = 0;
  if (SelectorShows(cbxSelect, kNotAssigned)) return;
  zdb::TZDBTable& lists20 = *DataMod->Lists20;
  const std::string index = lists20.IndexName();
  lists20.SetIndexName(schema::lists::ByNameIndex);
  zdb::TZDBOnExit back([&] { lists20.SetIndexName(index); });
  lists20.LocateNearestKey({CurrentBookset, BookNo, "R", placeNo});
  WalkEntries(lists20, BookNo, "R", [&] {
    // Leaves just this row out; the walk goes on. It starts at this place but runs to the end of
    // the book's rooms, so rows of other places turn up and have to be passed over.
    if (ListField(lists20, schema::lists::Parent)->AsInteger() != placeNo) return;
    if (ListField(lists20, schema::lists::ItemCount)->AsInteger() <= 0) return;
    // Entry 0 holds the items without a room. It goes to the top wherever its row stands in the
    // index.
    if (ListField(lists20, schema::lists::Entry)->AsInteger() == 0)
      cbxRoom->Items()->Insert(0, kNotAssigned);
    else
      cbxRoom->Items()->Add(ListField(lists20, schema::lists::Name)->AsString());
  });
  if (cbxRoom->Items()->Count() > 0) cbxRoom->SetItemIndex(0);
}

// Puts the text before the first greater one, compared by character code, so "Zoo" comes before
// "attic". The asterisk is lower than letters and digits, which keeps "*not assigned" at the top.
// The list must already be in this order for the place to be right.
void TItemList::InsertChoiceSorted(TComboBox* combo, const std::string& text) {
  TStrings& items = *combo->Items();
  for (int i = 0; i < items.Count(); ++i)
    if (items[i] > text) {
      items.Insert(i, text);
      return;
    }
  items.Add(text);
}

namespace {

// The names of a book's entries of a letter (rooms: of one place) above 0
// with items, that the selector does not hold yet, added in order.
void Refill(TComboBox* combo, zdb::TZDBTable& lists, int32_t book, const char* letter,
            int32_t place) {
  WalkEntries(lists, book, letter, [&] {
    // A place of -1 switches this test off; boxes, categories and places pass it, having no place
    // to compare.
    if (place >= 0 && ListField(lists, schema::lists::Parent)->AsInteger() != place) return;
    if (ListField(lists, schema::lists::Entry)->AsInteger() <= 0) return;
    if (ListField(lists, schema::lists::ItemCount)->AsInteger() <= 0) return;
    const std::string name = ListField(lists, schema::lists::Name)->AsString();
    // Names are added but not taken out, so an entry that has lost its items stays in the selector
    // until the view is chosen anew.
    if (combo->Items()->IndexOf(name) < 0) TItemList::InsertChoiceSorted(combo, name);
  });
}

}  // namespace

void TItemList::RefillBoxChoices() {
  TListsByName byName;
  (*byName).LocateNearestKey({CurrentBookset, BookNo, "X"});
  Refill(cbxSelect, *byName, BookNo, "X", -1);
}

void TItemList::RefillCategoryChoices() {
  TListsByName byName;
  (*byName).LocateNearestKey({CurrentBookset, BookNo, "C"});
  Refill(cbxSelect, *byName, BookNo, "C", -1);
}

void TItemList::RefillPlaceChoices() {
  TListsByName byName;
  (*byName).LocateNearestKey({CurrentBookset, BookNo, "P"});
  Refill(cbxSelect, *byName, BookNo, "P", -1);
}

// Works on Lists20 and not on Lists, so it saves and restores the index itself, where the other
// refills leave that to TListsByName.
void TItemList::RefillRoomChoices(int32_t placeNo) {
  zdb::TZDBTable& lists20 = *DataMod->Lists20;
  const std::string index = lists20.IndexName();
  lists20.SetIndexName(schema::lists::ByNameIndex);
  zdb::TZDBOnExit back([&] { lists20.SetIndexName(index); });
  lists20.LocateNearestKey({CurrentBookset, BookNo, "R", placeNo});
  Refill(cbxRoom, lists20, BookNo, "R", placeNo);
}

// ---- Totals and the empty message

void TItemList::ShowTotals() {
  TLabel* labels[] = {lblTotalItems, txtTotalItems, lblTotalValue, txtTotalValue};
  const char* captions[2] = {nullptr, nullptr};
  if (IsBookView(ViewKind)) {
    captions[0] = "Total Items in Book";
    captions[1] = "Total Value in Book";
  } else if (ViewKind == TItemListView::BoxInAllBooks) {
    captions[0] = "Total Items in Box";
    captions[1] = "Total Value in Box";
  } else if (ViewKind == TItemListView::AllItems) {
    captions[0] = "Total Items in All Books";
    captions[1] = "Total Value in All Books";
  }
  // A window still being set up has no captions, and a view without rows has no totals to show; in
  // both cases the four labels are hidden.
  if (RowsInView <= 0 || !captions[0]) {
    for (TLabel* l : labels) l->SetVisible(false);
    return;
  }
  const int size = ItemsGrid->Font()->Size() < 9 ? 8 : 9;
  for (TLabel* l : labels) {
    l->Font()->SetSize(size);
    l->SetVisible(true);
  }
  // The texts are set before anything is measured, because the widths used below depend on them.
  txtTotalItems->SetCaption(AddThousandsCommas(std::to_string(ItemCount)));
  txtTotalValue->SetCaption(rtl::FormatCurr(kNumberMask, ItemValue));
  lblTotalItems->SetCaption(captions[0]);
  lblTotalValue->SetCaption(captions[1]);
  const int w = std::max(txtTotalItems->Width(), txtTotalValue->Width());
  // Centres captions and figures as one block, 36 right of the middle to clear the tool buttons.
  // With a panel of 600, figures 80 wide and a caption of 140, c is 336 and h is (80 + 140 + 48) /
  // 2 = 134: the captions start at 202, the figures end at 470, and 48 stay free between them.
  const int c = BottomPanel->Width() / 2 + 36;
  const int h = (w + lblTotalItems->Width() + 48) / 2;
  lblTotalItems->SetBounds(c - h, 15, lblTotalItems->Width(), lblTotalItems->Height());
  lblTotalValue->SetBounds(c - h, 32, lblTotalValue->Width(), lblTotalValue->Height());
  txtTotalItems->SetLeft(c + h - txtTotalItems->Width());
  txtTotalItems->SetTop(15);
  txtTotalValue->SetLeft(c + h - txtTotalValue->Width());
  txtTotalValue->SetTop(32);
}

void TItemList::SetEmptyMessage() {
  struct Message {
    TItemListView view;
    const char* text;
    int width;
  };
  using enum TItemListView;
  // Each text has its own width, and the centring relies on it. A view not listed, such as one
  // being set up, keeps the text that was there.
  static constexpr Message kMessages[] = {
      {WholeBook, "BOOK IS EMPTY", 156},    {BoxInBook, "BOX IS EMPTY", 139},
      {BoxInAllBooks, "BOX IS EMPTY", 139}, {Category, "CATEGORY IS EMPTY", 206},
      {Place, "PLACE IS EMPTY", 162},       {PlaceAndRoom, "ROOM IS EMPTY", 157},
      {AllItems, "NO ITEMS EXIST", 156}};
  for (const Message& m : kMessages)
    if (m.view == ViewKind) {
      txtEmptyMsg->SetText(m.text);
      txtEmptyMsg->SetWidth(m.width);
    }
}

// FormResize passes false for top, so a resize moves the message sideways only. A window 468 wide
// with a message of 156 puts it at 234 - 78 = 156.
void TItemList::CentreEmptyMessage(bool top) {
  txtEmptyMsg->SetLeft(static_cast<int>(Width() / 2.0 - txtEmptyMsg->Width() / 2.0));
  if (top) txtEmptyMsg->SetTop(ClientHeight() / 2 - 7);
  txtEmptyMsg->BringToFront();
}

// Used by LayoutRows for the whole-book view; the other views show their message where they change
// the range or refresh.
void TItemList::ShowEmptyIfNone() {
  if (RowsInView != 0) {
    txtEmptyMsg->SetVisible(false);
    return;
  }
  txtEmptyMsg->SetColor(Settings.GridGrayedOut ? clBtnFace : clWindow);
  txtEmptyMsg->SetTop(ClientHeight() / 2 - 7);
  txtEmptyMsg->SetLeft(ClientWidth() / 2 - txtEmptyMsg->Width() / 2);
  txtEmptyMsg->SetVisible(true);
  txtEmptyMsg->BringToFront();
  for (TLabel* l : {lblTotalItems, txtTotalItems, lblTotalValue, txtTotalValue})
    l->SetVisible(false);
}

// ---- Layout

void TItemList::LayoutColumns() {
  // The columns follow from the mode, the grid's width, ColumnUnit and the number of rows, so
  // those have to be up to date before the call. Existing columns are reused: surplus ones go from
  // the end, new ones are added there, and a field name is set just where it differs.
  TDBGridColumns& columns = *ItemsGrid->Columns();
  const std::vector<TItemListColumn> wanted =
      ItemListColumns(ColumnMode, ItemsGrid->Width(), ColumnUnit, RowsInView, LegacyWindows);
  while (columns.Count() > static_cast<int>(wanted.size())) columns.Delete(columns.Count() - 1);
  while (columns.Count() < static_cast<int>(wanted.size())) columns.Add();
  for (size_t i = 0; i < wanted.size(); ++i) {
    TColumn* column = columns[static_cast<int>(i)];
    if (column->FieldName() != wanted[i].Field) column->SetFieldName(std::string(wanted[i].Field));
    column->Title()->SetCaption(std::string(wanted[i].Title));
    column->Title()->SetAlignment(taCenter);
    column->SetWidth(wanted[i].Width);
  }
  ShowTotals();
}

// Collects the sizes and settings, lets ItemListRowsLayout work out the positions and applies
// them. RowsInView must be current. The grid's height is kept from going below zero, which a very
// low window could otherwise cause.
void TItemList::LayoutRows() {
  txtEmptyMsg->SetColor(Settings.GridGrayedOut ? clBtnFace : clWindow);
  TItemListRowsInput in;
  in.ViewKind = ViewKind;
  in.ClientWidth = ClientWidth();
  in.ClientHeight = ClientHeight();
  in.ButtonPanelHeight = ButtonPanel->Height();
  in.RowHeight = Settings.ListRowHeight;
  in.RowsInView = RowsInView;
  in.GrayedOut = Settings.GridGrayedOut;
  const TItemListRows r = ItemListRowsLayout(in);
  ItemsGrid->SetDefaultRowHeight(Settings.ListRowHeight);
  ItemsGrid->SetBounds(0, r.GridTop, ClientWidth(), std::max(0, r.GridHeight));
  lblSelect->SetVisible(r.ShowSelect);
  cbxSelect->SetVisible(r.ShowSelect);
  lblRoom->SetVisible(r.ShowRoom);
  cbxRoom->SetVisible(r.ShowRoom);
  if (r.ShowSelect) {
    lblSelect->SetCaption(std::string(r.SelectCaption));
    lblSelect->SetLeft(r.SelectLabelLeft);
    lblSelect->SetTop(r.SelectLabelTop);
    cbxSelect->SetLeft(r.SelectLeft);
    cbxSelect->SetTop(r.SelectTop);
  }
  if (r.ShowRoom) {
    lblRoom->SetLeft(r.RoomLabelLeft);
    lblRoom->SetTop(r.RoomLabelTop);
    cbxRoom->SetLeft(r.RoomLeft);
    cbxRoom->SetTop(r.RoomTop);
  }
  if (ViewKind == TItemListView::WholeBook) ShowEmptyIfNone();
}

// The one way to change the mode for the menus and the tool button, so menus and columns stay in
// step. The mode is stored when the window closes.
void TItemList::SetColumnMode(char mode) {
  ColumnMode = mode;
  SetModeMenus();
  LayoutColumns();
}

void TItemList::sbtnViewModeClick() {
  // The columns change one after the other; with the controls off the grid is not filled anew for
  // each of them.
  ItemTable->DisableControls();
  zdb::TZDBOnExit enable([this] { ItemTable->EnableControls(); });
  SetColumnMode(NextColumnMode(ColumnMode));
}

void TItemList::sbtnResetClick() {
  // A maximised window has to become a normal one first, so that the small size applies to what is
  // on the screen.
  SetWindowState(wsNormal);
  if (RowsInView == 1) ItemListHandOver.ItemListRefresh = true;
  SetBounds(Left(), Top(), kItemListSmallWidth, kItemListSmallHeight);
}

void TItemList::sbtnAllColumnsClick() {
  if (RowsInView == 1) ItemListHandOver.ItemListRefresh = true;
  const int wide = AllColumnsClientWidth(ColumnUnit);
  // Only widens: a window that already shows all columns stays as it is. After widening, the left
  // edge is moved if needed to keep the window within the frame.
  if (ClientWidth() >= wide) return;
  SetClientWidth(wide);
  if (MainForm) SetLeft(KeepInsideLeft(Left(), Width(), MainForm->MDIClientRect().Width()));
}

void TItemList::FormResize() {
  if (!ItemListResizeEnabled) return;
  const int cw = ClientWidth(), ch = ClientHeight();
  BottomPanel->SetBounds(0, ch - 66, cw, 66);
  ButtonPanel->SetBounds(0, 0, cw, ButtonPanel->Height());
  ItemsGrid->SetWidth(cw);
  for (TButton* b : {cmdNew, cmdEdit, cmdFind, cmdDelete}) b->SetTop(2);
  // Print and Close keep to the right edge. At the client width of 468 this gives 316 and 391, the
  // places the constructor sets.
  cmdPrint->SetBounds(cw - 152, 2, cmdPrint->Width(), cmdPrint->Height());
  cmdClose->SetBounds(cw - 77, 2, cmdClose->Width(), cmdClose->Height());
  // Columns and rows are laid out here when the window gets narrower; for a wider one the layout
  // comes with the paint that follows.
  if (cw < LastClientWidth) {
    LayoutColumns();
    LayoutRows();
  }
  LastClientWidth = cw;
  if (RowsInView == 1) ItemListHandOver.ItemListRefresh = true;
  // The panel is 66 high, so the tool buttons stay at 32, as they were made.
  const int bottom = BottomPanel->Height() - 34;
  cmdHelp->SetBounds(BottomPanel->Width() - 34, bottom, cmdHelp->Width(), cmdHelp->Height());
  for (TSpeedButton* b : {sbtnReset, sbtnViewMode, sbtnView, sbtnAllColumns}) b->SetTop(bottom);
  if (txtEmptyMsg->Visible()) CentreEmptyMessage(false);
}

// ---- Painting and refreshing

void TItemList::FormPaint() {
  // Without ItemListRefresh a paint checks the current row, takes over the font settings and lays
  // out the grid. With it, the rows and counts are read again and the item named in the hand-over
  // is sought. While the windows are closing nothing is touched.
  if (OpenWindows.WindowsClosing) return;
  TDataMod& dm = *DataMod;
  zdb::TZDBTable& items = *ItemTable;
  if (items.Active() && !items.IsEmpty()) {
    // The current row's item may have gone meanwhile.
    zdb::TZDBTable& all = *dm.Items;
    // The shared Items cursor is borrowed for the lookup and gets its former index back at once.
    const std::string index = all.IndexName();
    all.SetIndexName(schema::items::ByItemAllIndex);
    const bool there = all.LocateKey({CurrentBookset, Current(schema::items::UpperName)});
    all.SetIndexName(index);
    // Leaves the row of an item that no longer exists. If it was the last one, Next runs past the
    // end, and Last brings the cursor back to a real row.
    if (!there) items.Next();
    if (items.Eof()) items.Last();
  }
  ItemsGrid->SetFont(Settings.ListFont);
  for (TLabel* label : {lblTotalItems, txtTotalItems, lblTotalValue, txtTotalValue})
    label->Font()->SetName(Settings.ListFont.Name());
  lblFontTest->SetFont(Settings.ListFont);
  ColumnUnit = lblFontTest->TextWidth();
  if (!ItemListHandOver.ItemListRefresh) {
    LayoutColumns();
    LayoutRows();
    return;
  }
  if (!items.Active()) {
    LayoutColumns();
    LayoutRows();
    ItemListHandOver.ItemListRefresh = false;
    return;
  }
  if (ItemListHandOver.ShowAllAfterFind) {
    // A request for one refresh, so it is cleared before it is acted on.
    ItemListHandOver.ShowAllAfterFind = false;
    if (IsEntryView(ViewKind)) ViewAllItemsClick();
  }
  items.Refresh();
  // Follows the refresh and comes before the layout, because the columns and rows are laid out for
  // the new count.
  RecountView();
  if (!ItemListHandOver.QuietItemListRefresh) {
    LayoutColumns();
    LayoutRows();
  }
  // Upper case, as it is compared with UpperName in the index. The box window makes an exception
  // while the editor changes an item that came from this box: its row is sought by the name before
  // the change.
  std::string refind = rtl::AnsiUpperCase(ItemListHandOver.ItemToRefind.Name);
  if (ViewKind == TItemListView::BoxInAllBooks && ItemEditorShown.ItemEditorOpen &&
      ItemEditorShown.ItemEditorMode == TEditorMode::Edit && CurrentItem.Box.Old == BoxNo)
    refind = rtl::AnsiUpperCase(CurrentItem.ItemName.Old);
  const bool any = RowsInView > 0;
  EditItem1->SetEnabled(any);
  ViewItem1->SetEnabled(any);
  if (any) {
    txtEmptyMsg->SetVisible(false);
  } else {
    SetEmptyMessage();
    CentreEmptyMessage(true);
    txtEmptyMsg->SetVisible(true);
    for (TLabel* l : {lblTotalItems, txtTotalItems, lblTotalValue, txtTotalValue})
      l->SetVisible(false);
  }
  // A quiet refresh ends here: the columns and the current row stay as they are, and both flags
  // are cleared.
  if (ItemListHandOver.QuietItemListRefresh) {
    LayoutRows();
    ItemListHandOver.QuietItemListRefresh = false;
    ItemListHandOver.ItemListRefresh = false;
    return;
  }
  // Tells whether the item sought belongs to the entry in view. If category 3 is shown and the
  // item is now in category 5, the search is left out, as the nearest key would move the selection
  // to an unrelated row.
  bool here = true;
  switch (ViewKind) {
    case TItemListView::BoxInBook:
      here = ItemListHandOver.ItemToRefind.BoxName == cbxSelect->Text();
      break;
    case TItemListView::Category:
      here = ItemListHandOver.ItemToRefind.Category == EntryNo;
      break;
    case TItemListView::Place:
      here = ItemListHandOver.ItemToRefind.Place == EntryNo;
      break;
    case TItemListView::PlaceAndRoom:
      here = ItemListHandOver.ItemToRefind.Place == EntryNo &&
             ItemListHandOver.ItemToRefind.Room == RoomNo;
      break;
    default:
      here = ViewKind == TItemListView::WholeBook || ViewKind == TItemListView::BoxInAllBooks ||
             ViewKind == TItemListView::AllItems;
      break;
  }
  if (here) items.LocateNearestKey(ViewKey(refind));
  // Each way out of the refresh clears the flag; left set, it would repeat the whole work at every
  // paint.
  ItemListHandOver.ItemListRefresh = false;
}

// Makes this window the one that the shared state describes: its view, its search start and its
// selected name. The selector is refilled too, since entries may have gained their first items
// while another window was in use.
void TItemList::FormActivate() {
  if (OpenWindows.WindowsClosing) return;
  ItemListHandOver.ActiveItemListView = ViewKind;
  ItemListSelectedName.clear();
  NoteSearchStart();
  ItemsGrid->SetFont(Settings.ListFont);
  for (TLabel* label : {lblTotalItems, txtTotalItems, lblTotalValue, txtTotalValue})
    label->Font()->SetName(Settings.ListFont.Name());
  switch (ViewKind) {
    case TItemListView::BoxInBook:
      RefillBoxChoices();
      break;
    case TItemListView::Category:
      RefillCategoryChoices();
      break;
    case TItemListView::Place:
      RefillPlaceChoices();
      break;
    case TItemListView::PlaceAndRoom:
      RefillRoomChoices(EntryNo);
      break;
    default:
      break;
  }
  ItemsGridColEnter();
}

void TItemList::ItemsGridColEnter() {
  ItemListHandOver.SelectedBookName = BookName;
  ItemListSelectedName = RowsInView > 0 ? Current(schema::items::UpperName) : std::string();
  if (!PictureWindow.ImageWindowOpen) return;
  // Scope 0 goes with an item, -1 with no item; the name is then normally empty. The whole subject
  // is filled in before the picture window is told to follow.
  PictureWindow.RequestedImageSubject.Scope = RowsInView > 0 ? 0 : -1;
  PictureWindow.RequestedImageSubject.Kind = '0';
  PictureWindow.RequestedImageSubject.SubKey = 0;
  PictureWindow.RequestedImageSubject.Entry = 0;
  PictureWindow.RequestedImageSubject.Name = Current(schema::items::UpperName);
  if (MainForm) MainForm->SyncImageWindow();
}

void TItemList::FormClose(TCloseAction& action) {
  // The window must be back to normal before its placement is saved, or the maximised size would
  // be stored as its own.
  SetWindowState(wsNormal);
  SaveWindowPlacement();
  ItemTable->Close();
  if (ViewKind == TItemListView::AllItems) OpenWindows.AllItemsOpen = false;
  // Closing an MDI child would by default just minimise it; this frees the window.
  action = caFree;
  if (setCursor_) {
    Screen->SetCursor(StartUp.NormalCursor);
    setCursor_ = false;
  }
}

// Stores the placement and the column mode where FormShow reads them: in the Books row of a book,
// the Lists row of a box or the System row of the bookset. Nothing is written when nothing has
// changed, or when the row is not found.
void TItemList::SaveWindowPlacement() {
  TDataMod& dm = *DataMod;
  const int32_t h = Height(), l = Left(), t = Top(), w = Width();
  const std::string mode(1, ColumnMode);
  // Compares with the stored row. The four fields have to be in the order height, left, top,
  // width, as in write below.
  auto differs = [&](zdb::TZDBTable& row, const schema::IntField* fields) {
    return rowfields::Field(row, fields[0])->AsInteger() != h ||
           rowfields::Field(row, fields[1])->AsInteger() != l ||
           rowfields::Field(row, fields[2])->AsInteger() != t ||
           rowfields::Field(row, fields[3])->AsInteger() != w;
  };
  auto write = [&](zdb::TZDBTable& row, const schema::IntField* fields) {
    rowfields::Field(row, fields[0])->SetAsInteger(h);
    rowfields::Field(row, fields[1])->SetAsInteger(l);
    rowfields::Field(row, fields[2])->SetAsInteger(t);
    rowfields::Field(row, fields[3])->SetAsInteger(w);
  };
  if (IsBookView(ViewKind)) {
    static constexpr schema::IntField kFields[] = {
        schema::books::ItemListHeight, schema::books::ItemListLeft, schema::books::ItemListTop,
        schema::books::ItemListWidth};
    zdb::TZDBTable& books = *dm.Books;
    books.SetIndexName(schema::books::PrimaryIndex);
    if (!books.LocateKey({CurrentBookset, BookNo})) return;
    if (!differs(books, kFields) &&
        rowfields::Field(books, schema::books::ItemListView)->AsInteger() ==
            static_cast<int32_t>(ViewKind) &&
        rowfields::Field(books, schema::books::ItemListViewLetter)->AsString() == mode)
      return;
    PostRowEdit(books, [&] {
      write(books, kFields);
      rowfields::Field(books, schema::books::ItemListView)
          ->SetAsInteger(static_cast<int32_t>(ViewKind));
      rowfields::Field(books, schema::books::ItemListViewLetter)->SetAsString(mode);
      rowfields::Field(books, schema::books::ItemListFlag)->SetAsBoolean(false);
    });
  } else if (ViewKind == TItemListView::BoxInAllBooks) {
    static constexpr schema::IntField kFields[] = {
        schema::lists::BorrowerItems, schema::lists::BuyerItems, schema::lists::MadeByItems,
        schema::lists::MerchantItems};
    zdb::TZDBTable& lists = *dm.Lists;
    lists.SetIndexName(schema::lists::PrimaryIndex);
    if (!lists.LocateKey({CurrentBookset, 0, "X", 0, BoxNo})) return;
    if (!differs(lists, kFields) &&
        rowfields::Field(lists, schema::lists::BoxView)->AsString() == mode)
      return;
    PostRowEdit(lists, [&] {
      write(lists, kFields);
      rowfields::Field(lists, schema::lists::BoxView)->SetAsString(mode);
    });
  } else if (ViewKind == TItemListView::AllItems) {
    static constexpr schema::IntField kFields[] = {
        schema::system::AllItemsListHeight, schema::system::AllItemsListLeft,
        schema::system::AllItemsListTop, schema::system::AllItemsListWidth};
    if (!FindBooksetRecord(CurrentBookset, "")) return;
    zdb::TZDBTable& system = *dm.System;
    std::string options = rowfields::Field(system, schema::system::Options)->AsString();
    // A text too short to hold the mode counts as a change, so it is extended and stored even if
    // the window has not moved.
    const bool sameMode = options.size() >= 13 && options[12] == ColumnMode;
    if (!differs(system, kFields) && sameMode) return;
    // Pads with 'F' up to the place of the mode and leaves longer texts whole. Three characters
    // get ten 'F' added, the last of which is then replaced by the mode at index 12.
    if (options.size() < 13) options.resize(13, 'F');
    options[12] = ColumnMode;
    PostRowEdit(system, [&] {
      write(system, kFields);
      rowfields::Field(system, schema::system::Options)->SetAsString(options);
    });
    // Keeps the loaded settings in step with the row just written.
    Settings.AllItemsColumnMode = ColumnMode;
  }
}

}  // namespace app
