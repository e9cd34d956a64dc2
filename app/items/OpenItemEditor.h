// Opening the item editor for a request of an item list, or switching the
// open one to it; the ranges of the editor's cursor Items20 for the list
// the editor serves; and storing the editor's position when it closes.
//
//   view of the list       index           range of Items20
//   6 a box, all books     ByBoxAll        (bookset, the box, *)
//   7 all items            ByItemAll       (bookset, *)
//   any other              idxPrimaryKey   (bookset, the book, *)
// where * runs from the empty name to 24 "z".
//
// Threads: the GUI thread only.
#pragma once

namespace app {

struct TEditorRequest;

// Opens the editor for the request (mode, book, item, the list's view, its
// two keys and its count), or switches the open editor to it: asking
// before unsaved input is dropped (No keeps the editor as it was), and
// re-initialised at its next paint. An item that is not found opens
// nothing (or leaves the open editor's content as it was).
void OpenItemEditor(const TEditorRequest& request);

void SetItems20BookRange();
void SetItems20BoxRange();
void SetItems20AllRange();

// The editor is closed: ItemEditorOpen cleared, its left and top (as its
// last paint recorded them) stored in the bookset's System row.
void SaveItemEditorPosition();

}  // namespace app
