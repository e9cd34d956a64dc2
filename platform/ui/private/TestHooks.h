// Private to the forms layer: where the layer asks the test harness
// (Testing.h) instead of a user or the desktop. Outside test mode none of
// these is called except TestMode().
#pragma once

#ifndef TALLYO_UI_PRIVATE
#error "platform/ui/private holds headers of the forms layer alone"
#endif

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"

namespace ui {
class TPopupMenu;
class TMenuItem;
}  // namespace ui

namespace ui::detail {

bool TestMode();
// Reports a failed expectation to the test framework.
void Fail(const std::string& message);

// One scripted round of a modal form: fills the form, returns its answer.
// False when no expectation matched (the test has failed already).
bool ScriptFormModal(TForm* form, TModalResult& result);

enum class MessageKind { Dialog, ShowMessage, MessageBox, Exception };
struct MessageRequest {
  MessageKind kind = MessageKind::Dialog;
  std::string caption;
  std::string text;
  std::vector<TModalResult> buttons;  // what the user may answer
  TModalResult defaultAnswer = mrCancel;
};
TModalResult ScriptMessage(const MessageRequest& request);

enum class FileDialogKind { Open, Save };
// True with a file name chosen, false when cancelled. `initialDir` is the
// folder the dialog starts in.
bool ScriptFileDialog(FileDialogKind kind, const std::string& title, const std::string& initialDir,
                      std::string& fileName, bool mustExist);
bool ScriptPrinterSetup();

void RecordBeep(unsigned type);
void RecordHelp(const std::string& kind, int context, const std::string& topic);
// The result a started program or opened document reports (42: started).
int RecordProgramStart(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder);
void RecordPopup(TPopupMenu* menu);

int ScreenWidth();  // 0: not set
int ScreenHeight();
bool FontHidden(const std::string& name);

// The real-display tests watch what the layer paints at once: after Update
// or Repaint has drawn a form, the hook (when one is set) runs with it.
void SetPaintedHook(std::function<void(TForm*)> hook);
void FormPaintedNow(TForm* form);
// And they count a form's paints: the toolkit's paints of its client area
// (`handler` false) and the runs of its OnPaint (true).
void SetPaintCountHook(std::function<void(TForm*, bool handler)> hook);
void FormPaintCounted(TForm* form, bool handler);

// The key presses (modifiers left out) that the key bridge has taken from
// the toolkit for a form, dispatched or dropped: the real-display tests
// know from it that a key typed has been handled.
void KeyPressTaken();
int KeyPressesTaken();
// The same for the mouse: the presses the toolkit has handed to a form's
// controls (a window that a modal blocks is handed none).
void MousePressTaken();
int MousePressesTaken();

// Forms tell the bridge about menu changes.
void MenuChangedFor(TForm* form);

}  // namespace ui::detail
