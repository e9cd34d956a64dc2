// The main window's child windows: finding one by caption, opening or
// bringing forward the book list, item lists, browsers and the picture
// window, repainting those whose data changed, and Cascade and Arrange.
#include <algorithm>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ChildWindows.h"
#include "app/main/ItemEditorPort.h"
#include "app/main/ListPort.h"
#include "app/main/ListWindows.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/WindowLayout.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/rtl/Cp1252.h"
#include "schema/BooksFields.h"

namespace app {

using namespace ui;

namespace {

// substr stops at the caption's end, so a caption shorter than the prefix compares unequal.
bool Starts(const AnsiString& caption, std::string_view prefix) {
  return std::string_view(caption).substr(0, prefix.size()) == prefix;
}

// The trailing space belongs to the caption: a book or box name is appended directly, and
// FindChild needs the result to match exactly.
constexpr std::string_view kItemList = "Item List: ";
constexpr std::string_view kBoxItems = "Items In Box: ";
constexpr std::string_view kAllItems = "ALL ITEMS";

bool IsItemList(const AnsiString& caption) {
  return Starts(caption, "Item List:") || Starts(caption, "Items In Box:") || caption == kAllItems;
}

// A snapshot of the children from the active one down, each checked to be
// alive before it is used: a repaint may close others.
struct TChildSnapshot {
  std::vector<std::pair<TForm*, std::weak_ptr<void>>> children;
  explicit TChildSnapshot(const TForm& frame) {
    for (int i = 0; i < frame.MDIChildCount(); ++i)
      children.emplace_back(frame.MDIChildren(i), frame.MDIChildren(i)->Alive());
  }
  template <class F>
  void ForEach(F f) const {
    // The weak pointer is tested first, because even asking a destroyed child whether it is
    // released would touch freed memory.
    for (const auto& [child, alive] : children)
      if (!alive.expired() && !child->Released()) f(child);
  }
};

// Shows a child the main window just made (a made child may show itself).
void ShowMade(TForm* child) {
  if (child && !child->Released()) child->Show();
}

}  // namespace

// The whole caption must match, case included; the first match from the active window down is
// returned.
TForm* TMainForm::FindChild(const AnsiString& caption) const {
  for (int i = 0; i < MDIChildCount(); ++i)
    if (MDIChildren(i)->Caption() == caption) return MDIChildren(i);
  return nullptr;
}

// Children are numbered from the active one down, so the last is the one at the bottom. With a
// limit of 5 and 5 open, that one closes and the new window makes 5 again. A limit of 0 or less
// means no limit.
void TMainForm::MakeRoom() {
  if (Settings.MaxOpenWindows > 0 && MDIChildCount() >= Settings.MaxOpenWindows)
    MDIChildren(MDIChildCount() - 1)->Close();
}

// Brings the selected book's list forward, or makes it when no child has its caption.
// SelectedBookName must be set first; an unknown book ends in a warning before any window is
// closed to make room.
void TMainForm::ShowItems() {
  if (TForm* open = FindChild(std::string(kItemList) + ItemListHandOver.SelectedBookName)) {
    open->Show();
    open->Update();
    return;
  }
  ItemListHandOver.SelectedBookKey = rtl::AnsiUpperCase(ItemListHandOver.SelectedBookName);
  // The look-up leaves the Books cursor on the book's row, which the new
  // window reads.
  if (BookNumberOf(ItemListHandOver.SelectedBookName) < 0) {
    ShowWarningBox("Unable to find Item Book: " + ItemListHandOver.SelectedBookName, "", 0, 0,
                   msgkind::Warning);
    return;
  }
  MakeRoom();
  ItemListHandOver.ActiveItemListView = TItemListView::NewBookWindow;
  TForm* list = ListWindowMakers().NewItemList(this);
  // Raised once the list is made and before ShowMade, so that the showing finds it set.
  ItemListHandOver.ItemListRefresh = true;
  ShowMade(list);
}

void TMainForm::ShowBoxItems() {
  const std::string wanted = rtl::AnsiUpperCase(ItemListHandOver.RequestedBoxName);
  for (int i = 0; i < MDIChildCount(); ++i) {
    TForm* child = MDIChildren(i);
    const AnsiString& caption = child->Caption();
    // The prefix with its space is 14 characters long, so "Items In Box: Attic" yields "Attic".
    // Box names are compared in upper case, hence the loop in place of FindChild.
    if (caption.size() > 15 && Starts(caption, "Items In Box:") &&
        rtl::AnsiUpperCase(caption.substr(14)) == wanted) {
      child->Show();
      child->Update();
      return;
    }
  }
  MakeRoom();
  ItemListHandOver.ActiveItemListView = TItemListView::BoxInAllBooks;
  TForm* list = ListWindowMakers().NewItemList(this);
  ItemListHandOver.ItemListRefresh = true;
  ShowMade(list);
  // Tested again because showing the window may have released it, and the maker may have returned
  // none.
  if (list && !list->Released()) list->Update();
}

void TMainForm::ItemsAllClick() {
  if (TForm* open = FindChild(std::string(kAllItems))) {
    open->Show();
    open->Update();
    return;
  }
  ItemListHandOver.ActiveItemListView = TItemListView::AllItems;
  MakeRoom();
  TForm* list = ListWindowMakers().NewItemList(this);
  ItemListHandOver.ItemListRefresh = true;
  ShowMade(list);
  // Set only when a window was really made, so a missing maker does not leave the flag on.
  if (list) OpenWindows.AllItemsOpen = true;
}

void TMainForm::ShowBook() {
  MakeRoom();
  if (TForm* books = FindChild("Item Books")) books->Show();
}

void TMainForm::Load_frmListing(TListType letter) {
  // The flag, not a search of the children, decides whether a browser is open; ShowList then finds
  // it by its caption.
  if (OpenWindows.ListWindowOpen[letter]) {
    ShowList(letter);
    return;
  }
  try {
    MakeRoom();
    TForm* browser = ListPort().NewListing(this, letter);
    // The open flag is still off here, so the next request tries again.
    if (!browser) return;
    OpenWindows.ListWindowOpen.Set(letter, true);
    ShowMade(browser);
  } catch (const std::exception&) {
    BeepForMessage();
    ShowMsgBox("CreateForm for 'frmListing' FAILED. [" + ToText(letter) + "]",
               "TMainForm.Load_frmListing in cMain.pas.", msgkind::Warning, msgbuttons::Ok);
  }
}

namespace {

const char* BrowserCaption(char letter) {
  switch (letter) {
    case 'C':
      return "Categories";
    case 'L':
      return "Claims";
    case 'I':
      return "Insurance";
    case 'P':
      return "Places";
    case 'R':
      return "Rooms in";
    case 'Z':
      return "Zones";
    case 'X':
      return "Boxes";
    case 'O':
      return "Conditions";
    case 'E':
      return "Entities";
    case 'W':
      return "Warranties";
    // ShowList does nothing for a letter without a caption.
    default:
      return nullptr;
  }
}

}  // namespace

void TMainForm::ShowList(TListType letter) {
  const char* caption = BrowserCaption(ToChar(letter));
  if (!caption) return;
  for (int i = 0; i < MDIChildCount(); ++i) {
    TForm* child = MDIChildren(i);
    // The room browser's caption goes on after "Rooms in", so only those 8 characters are
    // compared; the others must match whole.
    bool match = letter == TListType::Room ? child->Caption().substr(0, 8) == caption
                                           : child->Caption() == caption;
    if (!match) continue;
    if (letter == TListType::Room) child->Repaint();
    child->Show();
    return;
  }
}

void TMainForm::ShowImageWindow() {
  // While the flag is on no second picture window is made, even when no child with that caption is
  // found.
  if (PictureWindow.ImageWindowOpen) {
    for (int i = 0; i < MDIChildCount(); ++i)
      if (Starts(MDIChildren(i)->Caption(), "Pictures")) {
        MDIChildren(i)->Show();
        return;
      }
    return;
  }
  MakeRoom();
  PictureWindow.ImageWindowOpen = true;
  // Covers an exception during the making. A maker that returns nullptr raises none, so the flag
  // is taken back by hand below.
  zdb::TZDBOnFailure notOpen([] { PictureWindow.ImageWindowOpen = false; });
  TForm* pictures = ItemEditorPort().NewImageWindow(this);
  if (!pictures) {
    PictureWindow.ImageWindowOpen = false;
    return;
  }
  ShowMade(pictures);
}

// Hands the requested subject to the open picture window, and returns early when it already shows
// that subject.
void TMainForm::SyncImageWindow() {
  if (!PictureWindow.ImageWindowOpen) return;
  const TImageSubject& want = PictureWindow.RequestedImageSubject;
  TImageSubject& now = PictureWindow.ImageSubject;
  if (now.Scope == want.Scope && now.Kind == want.Kind && now.SubKey == want.SubKey &&
      now.Entry == want.Entry && now.Name == rtl::AnsiUpperCase(want.Name))
    return;
  now.Scope = want.Scope;
  now.Kind = want.Kind;
  now.SubKey = want.SubKey;
  now.Entry = want.Entry;
  // The name is kept in upper case, which is why the test above folds the wanted one; it is kept
  // only for kind '0'.
  now.Name = want.Kind == '0' ? rtl::AnsiUpperCase(want.Name) : std::string();
  for (int i = 0; i < MDIChildCount(); ++i) {
    TForm* child = MDIChildren(i);
    if (Starts(child->Caption(), "Pictures")) {
      // The window is already visible, so its show handler is run by hand. ImageSubject must be
      // complete before this.
      child->OnShow(child);
      return;
    }
  }
}

template <class Pred>
void TMainForm::RefreshListsWhere(Pred matches) {
  // Quiet for the whole round. Repaint draws at once, so the flag is still on while each list
  // works, and the guard turns it off even when a repaint throws.
  ItemListHandOver.QuietItemListRefresh = true;
  zdb::TZDBOnExit loud([] { ItemListHandOver.QuietItemListRefresh = false; });
  TChildSnapshot(*this).ForEach([&](TForm* child) {
    if (!matches(child->Caption())) return;
    // Raised anew for each child, so that a list which lowers it does not deprive the next one.
    ItemListHandOver.ItemListRefresh = true;
    child->Repaint();
  });
}

void TMainForm::RefreshItemLists() {
  RefreshListsWhere(IsItemList);
}

void TMainForm::RefreshBoxAndAllItemLists() {
  RefreshListsWhere([](const AnsiString& c) { return Starts(c, kBoxItems) || c == kAllItems; });
}

// Refreshes only the list of the book whose number is in ItemToRefind; nothing happens when that
// window is not open.
void TMainForm::RefreshBookItemList() {
  if (TForm* list =
          FindChild(std::string(kItemList) + BookNameOf(ItemListHandOver.ItemToRefind.Book))) {
    ItemListHandOver.ItemListRefresh = true;
    list->Repaint();
  }
}

// Refreshes the windows a saved item can appear in: its book's list, the lists of its old and new
// boxes, and the list of all items. The re-find fields are set first, so that each list can find
// the item again under its saved values.
void TMainForm::RefreshAfterItemSave(const TSavedItem& saved) {
  ItemListHandOver.QuietItemListRefresh = false;
  ItemListHandOver.ItemToRefind.Name = saved.Name;
  ItemListHandOver.ItemToRefind.Category = saved.Category;
  ItemListHandOver.ItemToRefind.Place = saved.Place;
  ItemListHandOver.ItemToRefind.Room = saved.Room;

  const std::string book = std::string(kItemList) + ItemEditorShown.CurrentBookName;
  std::string box2, box3;          // captions of the box windows to refresh
  std::string box2Name, box3Name;  // and the boxes they re-find on
  auto boxCaption = [](const std::string& name) { return std::string(kBoxItems) + name; };
  // An added item has no old box. Otherwise, moving from box 3 to 7 refreshes both, from 3 to none
  // only box 3, from none to 7 only box 7, and staying in 3 refreshes it once.
  if (saved.Mode == 'A') {
    if (saved.NewBox > 0) box2 = boxCaption(box2Name = saved.NewBoxName);
  } else if (saved.OldBox > 0 || saved.NewBox > 0) {
    if (saved.OldBox == saved.NewBox) {
      box2 = boxCaption(box2Name = saved.NewBoxName);
    } else if (saved.OldBox > 0) {
      box2 = boxCaption(box2Name = saved.OldBoxName);
      if (saved.NewBox > 0) box3 = boxCaption(box3Name = saved.NewBoxName);
    } else {
      box2 = boxCaption(box2Name = saved.NewBoxName);
    }
  }
  // BoxName is shared by the lists, so it is set just before the repaint of the window it is meant
  // for.
  TChildSnapshot(*this).ForEach([&](TForm* child) {
    const AnsiString& caption = child->Caption();
    if (caption == book)
      ItemListHandOver.ItemToRefind.BoxName = saved.NewBoxName;
    else if (!box2.empty() && caption == box2)
      ItemListHandOver.ItemToRefind.BoxName = box2Name;
    else if (!box3.empty() && caption == box3)
      ItemListHandOver.ItemToRefind.BoxName = box3Name;
    else if (caption != kAllItems)
      return;
    ItemListHandOver.ItemListRefresh = true;
    child->Repaint();
  });
}

// Repaints the browsers whose letters are flagged. Conditions and Zones are not in the table, so
// their flags alone start nothing.
void TMainForm::RefreshListWindows(const TListRefresh& refresh) {
  static constexpr std::pair<char, std::string_view> kRepainted[] = {
      {'X', "Boxes"},     {'C', "Categories"}, {'L', "Claims"}, {'E', "Entities"},
      {'I', "Insurance"}, {'P', "Places"},     {'R', "Rooms"},  {'W', "Warranties"}};
  bool any = false;
  for (auto [letter, prefix] : kRepainted)
    any = any || OpenWindows.ListWindowRefresh[static_cast<TListType>(letter)];
  if (!any) return;
  OpenWindows.ListRefreshRunning = true;
  // The flags are cleared only after the round, because every child is tested against them, and
  // also when a repaint throws.
  zdb::TZDBOnExit done([] {
    OpenWindows.ListWindowRefresh.ClearAll();
    OpenWindows.ListRefreshRunning = false;
  });
  TChildSnapshot(*this).ForEach([&](TForm* child) {
    for (auto [letter, prefix] : kRepainted)
      if (OpenWindows.ListWindowRefresh[static_cast<TListType>(letter)] &&
          Starts(child->Caption(), prefix)) {
        // Only real browser windows are given the changed entries; any other child with a matching
        // caption is just repainted.
        if (auto* browser = dynamic_cast<TListBrowserWindow*>(child))
          browser->RefreshEntries(refresh);
        child->Repaint();
        // Leaves the work on this child only; ForEach goes on with the next.
        return;
      }
  });
}

// An editor in another mode is left alone, so that a reload can't replace what the user is
// entering.
void TMainForm::RefreshItemEditorView() {
  if (!ItemEditorShown.ItemEditorOpen || ItemEditorShown.ItemEditorMode != TEditorMode::View)
    return;
  ItemEditorPort().ReloadViewedItem();
}

void TMainForm::CloseBoxItemsWindow() {
  // An empty name would search for the bare prefix.
  if (ItemListHandOver.ItemToRefind.BoxName.empty()) return;
  if (TForm* box = FindChild(std::string(kBoxItems) + ItemListHandOver.ItemToRefind.BoxName))
    box->Close();
}

void TMainForm::CloseBookItemList() {
  const std::string caption = std::string(kItemList) + ItemListHandOver.SelectedBookName;
  // Closing a child may change the list of children, so the walk goes over a snapshot.
  TChildSnapshot(*this).ForEach([&](TForm* child) {
    if (child->Caption() == caption) child->Close();
  });
}

// A book is in use while the item editor is open on it or its item list is open. Without a main
// window only the editor counts.
bool BookInUse(const std::string& bookName) {
  if (ItemEditorShown.ItemEditorOpen &&
      rtl::AnsiUpperCase(ItemEditorShown.CurrentBookName) == rtl::AnsiUpperCase(bookName))
    return true;
  return MainForm && MainForm->FindChild(std::string(kItemList) + bookName) != nullptr;
}

// Shows a found item in its box's list when the search went over boxes and the box has a number
// and a name, otherwise in its book's list. An open list is refreshed before it is shown; a
// missing one is made. The re-find name is set before either path.
void TMainForm::GoToFoundItem(const TFoundItem& found) {
  ItemListHandOver.ShowAllAfterFind = true;
  ItemListHandOver.QuietItemListRefresh = false;
  ItemListHandOver.ItemToRefind.Name = found.Name;
  std::string boxName;
  if (found.OverBoxes) {
    boxName = ListEntryName(TListType::Box, found.Box);
    ItemListHandOver.ItemToRefind.BoxName = ItemListHandOver.RequestedBoxName = boxName;
    ItemListHandOver.ActiveItemListView = TItemListView::BoxInAllBooks;
  }
  if (!found.OverBoxes || found.Box <= 0 || boxName.empty()) {
    const std::string bookName = BookNameOf(found.Book);
    ItemListHandOver.ActiveItemListView = TItemListView::WholeBook;
    if (TForm* open = FindChild(std::string(kItemList) + bookName)) {
      ItemListHandOver.ItemListRefresh = true;
      open->Repaint();
      open->Show();
      return;
    }
    MakeRoom();
    zdb::TZDBTable& books = *DataMod->Books;
    // Moves the Books cursor to the book's row, which the edit below then changes; a book that is
    // not found opens nothing.
    if (books.LocateKey({CurrentBookset, found.Book})) {
      // The book's window opens in its by-name view.
      PostRowEdit(books,
                  [&] { rowfields::Field(books, schema::books::ItemListView)->SetAsInteger(0); });
      ItemListHandOver.SelectedBookName = bookName;
      // The first call makes the window; the second finds it by its caption, shows it and updates
      // it.
      ShowItems();
      ShowItems();
    }
    return;
  }
  if (TForm* open = FindChild(std::string(kBoxItems) + ItemListHandOver.RequestedBoxName)) {
    ItemListHandOver.ItemListRefresh = true;
    open->Repaint();
    open->Show();
    return;
  }
  MakeRoom();
  ItemListHandOver.ActiveItemListView = TItemListView::BoxInAllBooks;
  // The first call makes the box's window. The re-find box and the refresh flag are then set for
  // the second call, which finds the window open and updates it.
  ShowBoxItems();
  ItemListHandOver.ItemToRefind.BoxName = ItemListHandOver.RequestedBoxName;
  ItemListHandOver.ItemListRefresh = true;
  ShowBoxItems();
}

// Works on the active child whatever it shows, and opens none when there is no active child.
void TMainForm::GoToFoundItemInActiveList(const std::string& foundName) {
  ItemListHandOver.ShowAllAfterFind = true;
  ItemListHandOver.QuietItemListRefresh = false;
  ItemListHandOver.ItemToRefind.Name = foundName;
  ItemListHandOver.ItemListRefresh = true;
  if (TForm* active = ActiveMDIChild()) {
    active->Repaint();
    active->Show();
  }
}

// The reverse of the child order, so the active window comes last and is also placed last.
// Children of no known kind are left out.
std::vector<TForm*> TMainForm::ChildrenBottomToTop() const {
  std::vector<TForm*> children;
  for (int i = MDIChildCount() - 1; i >= 0; --i)
    if (ChildKindOf(MDIChildren(i)->Caption()) != TChildKind::None)
      children.push_back(MDIChildren(i));
  return children;
}

namespace {

void PlaceChild(TForm* child, const TChildPlace& p) {
  // A maximized or minimized child is restored first, so that the bounds apply to its normal
  // state.
  if (child->WindowState() != wsNormal) child->SetWindowState(wsNormal);
  child->SetBounds(p.Left, p.Top, p.Width, p.Height);
  child->Update();
}

}  // namespace

void TMainForm::CascadeWindowsClick() {
  std::vector<TForm*> children = ChildrenBottomToTop();
  std::vector<TChildKind> kinds;
  for (TForm* child : children) kinds.push_back(ChildKindOf(child->Caption()));
  // With a picture window among them, autosizing is turned off before the places are applied, and
  // it stays off afterwards.
  if (std::find(kinds.begin(), kinds.end(), TChildKind::Pictures) != kinds.end())
    Settings.PictureAutosize = false;
  // Children, kinds and places share one index, so the layout must return a place for each kind,
  // in the same order.
  std::vector<TChildPlace> places = CascadeLayout(kinds);
  for (size_t i = 0; i < children.size(); ++i) PlaceChild(children[i], places[i]);
}

void TMainForm::ArrangeWindowsClick() {
  std::vector<TForm*> children = ChildrenBottomToTop();
  std::vector<TArrangedChild> arranged;
  for (TForm* child : children)
    arranged.push_back({ChildKindOf(child->Caption()), child->Height()});
  TRect area = MDIClientRect();
  // The count passed covers all children, including those left out of the arranged ones. The
  // callback places a child and returns the height it really took, which may differ from the one
  // asked for.
  ArrangeLayout(arranged, MDIChildCount(), area.Width(), area.Height(),
                [&](size_t i, const TChildPlace& p) {
                  PlaceChild(children[i], p);
                  return children[i]->Height();
                });
}

void TMainForm::TileWindows1Click() {
  Tile();
}

void TMainForm::Maximize1Click() {
  SetWindowState(WindowState() == wsMaximized ? wsNormal : wsMaximized);
}

// A negative value keeps the child's present one. Size is cut to the client area before the
// position is limited, as the limits depend on it: in an area 1000 wide, a width of 400 at left
// 800 moves to 600, and a width of 1200 becomes 1000 at left 0. Without a main window nothing is
// limited.
void PlaceInFrame(TForm* child, int32_t height, int32_t left, int32_t top, int32_t width) {
  int h = height >= 0 ? height : child->Height();
  int l = left >= 0 ? left : child->Left();
  int t = top >= 0 ? top : child->Top();
  int w = width >= 0 ? width : child->Width();
  if (MainForm) {
    TRect area = MainForm->MDIClientRect();
    w = std::min(w, area.Width());
    h = std::min(h, area.Height());
    l = std::clamp(l, 0, std::max(0, area.Width() - w));
    t = std::clamp(t, 0, std::max(0, area.Height() - h));
  }
  child->SetBounds(l, t, w, h);
}

}  // namespace app
