#include "app/main/MainState.h"

#include "app/datamodel/StateReset.h"
#include "app/main/BookList.h"
#include "app/main/ItemList.h"

namespace app {

uint32_t SplashShownAt = 0;
std::string StartFolder;
std::string DataFolder;
std::string PictureFolder;
bool FirstPaint = true;
bool RestoringWindows = true;
bool WindowsClosing = false;
bool WindowsReloading = false;
bool ForceFullRecovery = false;
ui::TCursor NormalCursor = ui::crDefault;

TItemToRefind ItemToRefind;
bool ItemListRefresh = false;
bool QuietItemListRefresh = false;
bool ShowAllAfterFind = false;
TItemListView ActiveItemListView = TItemListView::NewBookWindow;
std::string SelectedBookName;
std::string SelectedBookKey;
std::string RequestedBoxName;
TListTypeFlags ListWindowRefresh;
TListTypeFlags ListWindowOpen;
bool ListRefreshRunning = false;
TImageSubject ImageSubject;
TImageSubject RequestedImageSubject;
bool BookListOpen = false;
bool AllItemsOpen = false;
bool ImageWindowOpen = false;

bool ItemEditorOpen = false;
TEditorMode ItemEditorMode = TEditorMode::Closed;
int32_t CurrentBookNo = 0;
std::string CurrentBookName;
std::string CurrentItemName;

namespace {
const TStateReset kMainStateReset(ResetMainState);
}  // namespace

bool TListTypeFlags::operator[](TListType letter) const {
  size_t i = ListTypeLetters.find(ToChar(letter));
  return i != std::string_view::npos && flags_[i];
}

void TListTypeFlags::Set(TListType letter, bool on) {
  size_t i = ListTypeLetters.find(ToChar(letter));
  if (i != std::string_view::npos) flags_[i] = on;
}

bool TListTypeFlags::Any() const {
  for (bool on : flags_)
    if (on) return true;
  return false;
}

void ResetMainState() {
  SplashShownAt = 0;
  StartFolder.clear();
  DataFolder.clear();
  PictureFolder.clear();
  FirstPaint = true;
  RestoringWindows = true;
  WindowsClosing = false;
  WindowsReloading = false;
  ForceFullRecovery = false;
  NormalCursor = ui::crDefault;
  ItemToRefind = {};
  ItemListRefresh = false;
  QuietItemListRefresh = false;
  ShowAllAfterFind = false;
  ActiveItemListView = TItemListView::NewBookWindow;
  SelectedBookName.clear();
  SelectedBookKey.clear();
  RequestedBoxName.clear();
  ListWindowRefresh.ClearAll();
  ListWindowOpen.ClearAll();
  ListRefreshRunning = false;
  ImageSubject = {};
  RequestedImageSubject = {};
  BookListOpen = false;
  AllItemsOpen = false;
  ImageWindowOpen = false;
  ItemEditorOpen = false;
  ItemEditorMode = TEditorMode::Closed;
  CurrentBookNo = 0;
  CurrentBookName.clear();
  CurrentItemName.clear();
  ResetBookListState();
  ResetItemListState();
}

}  // namespace app
