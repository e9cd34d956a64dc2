// What the item record services give the main window through its item
// editor port (app/main/ItemEditorPort.h): whether the item being added
// holds data, whether the item being edited was changed, and the discard
// question, which the main window's exit asks; the item search of the main
// menu and of the item lists. The program and the crash
// harness install them at start; the editor window's own entries come
// with it.
#pragma once

namespace app {

void AddItemServices();

}  // namespace app
