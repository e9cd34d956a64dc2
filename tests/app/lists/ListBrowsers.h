// The list browser of a letter among the main window's children.
#pragma once

#include "app/lists/Listing.h"
#include "app/main/MainForm.h"

namespace apptest {

// Null when no browser of the letter is open.
inline app::TfrmListing* BrowserOf(const app::TMainForm* main, app::TListType letter) {
  for (int i = 0; i < main->MDIChildCount(); ++i)
    if (auto* b = dynamic_cast<app::TfrmListing*>(main->MDIChildren(i));
        b && b->ListLetter == letter)
      return b;
  return nullptr;
}

}  // namespace apptest
