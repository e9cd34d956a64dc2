// The engine's prompts as windows of the forms layer: the password dialog,
// the old-format notice, the repair question and the repair's warnings as
// message dialogs, and TfrmWait as the progress window.
//
// A program with forms installs them once at start, after the forms layer
// is initialised; without them the engine answers as SilentMode does.
#pragma once

namespace zdb {

void InstallPromptForms();
// Puts the silent answers back.
void RemovePromptForms();

}  // namespace zdb
