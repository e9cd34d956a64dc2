// The item search's hand-over and its settings for the run, one record
// (ItemSearchContext). The three openers of the item search (the main
// window's Edit menu, an item list's Find, the item editor's Find) set its
// request part before the search shows; the search writes the found item
// into it; the settings, the history and the last text are shared by every
// opening for the rest of the run.
//
// Who may change what: the openers the request (caller, global flag, the
// book or box searched, the start); the search the found item, the
// settings, the history and the last text; an item list, as it is
// activated, the start (its current item), and the box editor (its box's
// name, which no item bears). The rest of the program reads.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/Classes.h"

namespace app {

// What the search dialog's controls set; the program starts with these.
struct TItemFindSettings {
  int16_t Field = 0;  // 0 name and description, 1 name only, 2 description only
  bool CaseSensitive = false;
  bool WholeWords = false;
  bool Forward = true;
  bool InBooks = true;  // a global search looks in books, not in boxes
  bool LocalFromStart = false;
  bool GlobalFromStart = true;
};

struct TItemSearchContext {
  // ---- The request.
  // The caption of the opening window ("Edit Items In Book: Kitchen",
  // "Item List: Kitchen", "ALL ITEMS", ...); empty from the main menu.
  std::string ItemFindCaller;
  // A search over every item book (the main menu's).
  bool ItemFindGlobal = true;
  // The book searched, then the found item's book.
  int32_t FoundItemBook = 0;
  // The box searched (a box's list, the editor over a box), then the found
  // item's box (0 none).
  int32_t FoundItemBox = 0;
  // The found item's name as typed.
  std::string FoundItemName;
  // Where a search from the current position starts: the opener's current
  // item, by its book and upper-case name (no name: the first of the
  // range).
  int32_t StartBook = -1;
  std::string StartKey;

  // ---- Kept for the run.
  TItemFindSettings ItemFindSettings;
  // At most 30 earlier texts, newest first.
  rtl::TStringList ItemFindHistory;
  std::string LastItemFindText;

  // Back to the program's start.
  void Reset();
};

extern TItemSearchContext ItemSearchContext;

}  // namespace app
