// Moving the item editor to the previous or next item of the list that
// opened it, on the editor's cursor Items20 within its range (the view's
// index and keys), and finding the item shown again in that list.
//
// Threads: the GUI thread only.
#pragma once

namespace app {

// The item before (toFirst: the first of the list) the one shown; true
// when the editor now shows another item. At the list's start AtFirstItem
// is set and the item shown is found again ("[86]" when it is gone); with
// unsaved changes the user is asked first and No stays.
bool StepToPreviousItem(bool toFirst);
// The mirror: the next (toLast: the last) item, AtLastItem, "[87]".
bool StepToNextItem(bool toLast);

// Items20 on the item CurrentItemName within the view again, CurrentItem
// reloaded, Items20 in edit state; false when it is not found.
bool RefindCurrentItem();

}  // namespace app
