/*
 * Holds the main window's shared records and puts them back to their start values, either one by
 * one through the registered resets or together through ResetMainState.
 */
#include "app/main/MainState.h"

#include "app/datamodel/StateReset.h"
#include "app/main/BookList.h"
#include "app/main/ItemList.h"

namespace app {

TStartUp StartUp;
TOpenWindows OpenWindows;
TPictureWindowState PictureWindow;
TItemListHandOver ItemListHandOver;
TItemEditorShown ItemEditorShown;

namespace {
const TStateReset kStartUpReset([] { StartUp = {}; });
const TStateReset kOpenWindowsReset([] { OpenWindows = {}; });
const TStateReset kPictureWindowReset([] { PictureWindow = {}; });
const TStateReset kItemListHandOverReset([] { ItemListHandOver = {}; });
const TStateReset kItemEditorShownReset([] { ItemEditorShown = {}; });
const TStateReset kListStatesReset([] {
  ResetBookListState();
  ResetItemListState();
});
}  // namespace

bool TListTypeFlags::operator[](TListType letter) const {
  // The letter's position in ListTypeLetters is its flag's index: L is at 2. An unknown letter
  // gives npos, which must be tested before the array is touched.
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

// Covers the same records and list states as the resets above; a new record needs a line in both.
void ResetMainState() {
  StartUp = {};
  OpenWindows = {};
  PictureWindow = {};
  ItemListHandOver = {};
  ItemEditorShown = {};
  ResetBookListState();
  ResetItemListState();
}

}  // namespace app
