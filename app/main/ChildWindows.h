// What the main window asks of its child windows beyond a form's own
// events: the children of the subsystems above it implement the interface
// of their kind, and the main window finds it on the active child for the
// pictures command.
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/RollUpWindows.h"

namespace app {

// The item lists (of a book, of a box, of all items).
class TItemListWindow {
 public:
  virtual ~TItemListWindow() = default;
  // The name of the item the list has selected; empty for none.
  virtual std::string SelectedItemName() const = 0;
};

// The book list.
class TBookListWindow {
 public:
  virtual ~TBookListWindow() = default;
  // Its pictures command: the picture window on the selected book.
  virtual void ShowBookPictures() = 0;
};

// The list browsers.
class TListBrowserWindow {
 public:
  virtual ~TListBrowserWindow() = default;
  // The subject of the browser's current row: its list-type letter, its
  // sub-key (the place of a room) and its entry number.
  virtual void CurrentSubject(char& kind, int32_t& subKey, int32_t& entry) const = 0;
  // The refresh pass marked it: its entries read again as `refresh` says,
  // before it repaints.
  virtual void RefreshEntries(const TListRefresh& refresh) = 0;
};

// The item editor.
class TItemEditorWindow {
 public:
  virtual ~TItemEditorWindow() = default;
  // The picture window on the item the editor shows.
  virtual void ShowItemPictures() = 0;
};

}  // namespace app
