// Driving forms from tests, without a display.
//
// In test mode the forms run on the toolkit's offscreen platform. A modal
// form, a message, a file dialog or the printer set-up asks the running
// ModalScript for the user's answer: expectations are met in order, and a
// modal nobody expected fails the test with its caption and texts, as does
// an expectation left over when the script ends. Keys go through the same
// dispatch as a real keyboard's. Beeps, help calls, popup menus and program
// starts are recorded instead of performed.
//
// What the test mode skips, and the real-display tests (label "display",
// platform/ui/display/DisplayTesting.h) cover instead: modality (a modal
// form here runs its script with no nested message loop and no window is
// ever the toolkit's modal window, so a window that stays modal or blocks
// the others cannot show), the window system's input (keys and clicks are
// handed to the dispatch directly, never through the window that has the
// keyboard), activation and focus by the window manager, and painting on a
// screen (windows paint offscreen at once; a window shown before a busy
// step is never waited for). Every window that the program shows also gets
// a case in the display tests.
//
//   testing::ModalScript script;
//   script.Form<TNewBook>([](TNewBook& f) { f.txtName->SetText("Attic"); return mrOk; })
//         .Message("Book was not deleted.", mrOk);
//   testing::Keys(list).Type("N").Press(VK_F5, ssCtrl);
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/ui/Forms.h"

namespace ui {
class TMenuItem;
class TComboBox;
class TListBox;
class TPopupMenu;
class TCustomGrid;
class TStringGrid;
class TTimer;
}  // namespace ui

namespace ui::testing {

// Switches the layer to test mode (the tests' main does it once); off, the
// layer asks the user and the desktop again.
void Enable(bool on = true);
bool Enabled();
// Where failed expectations are reported (the tests' main routes them to
// the test framework).
void SetFailureHandler(std::function<void(const std::string&)> handler);
// Clears the records and settings below, and a terminated application's
// flag (between tests).
void Reset();

class ModalScript {
 public:
  ModalScript();
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // The next modal is a form of class T (or derived); `fill` acts for the
  // user and returns the modal result, or mrNone to keep what its clicks
  // set. A form that refuses to close takes the next expectation for it.
  template <class T>
  ModalScript& Form(std::function<TModalResult(T&)> fill) {
    AddForm(
        typeid(T).name(), [](TForm* f) { return dynamic_cast<T*>(f) != nullptr; },
        [fill](TForm* f) { return fill(*dynamic_cast<T*>(f)); });
    return *this;
  }
  // The next modal is a form of class T, answered with `result` untouched.
  template <class T>
  ModalScript& Form(TModalResult result) {
    return Form<T>([result](T&) { return result; });
  }
  // The next modal is a message (dialog, message box, reported exception)
  // with exactly this text, or these lines.
  ModalScript& Message(std::string text, TModalResult answer);
  ModalScript& Message(const std::vector<std::string>& lines, TModalResult answer);
  // The next modal is an open or save dialog; the user picks `path`.
  ModalScript& OpenFile(std::string path);
  ModalScript& SaveFile(std::string path);
  // The same, the dialog starting in the folder `startsIn`.
  ModalScript& SaveFileFrom(std::string startsIn, std::string path);
  // The next modal is a file dialog the user cancels.
  ModalScript& CancelFile();
  ModalScript& PrinterSetup(bool ok);

  int Pending() const;
  // Fails the test for expectations not met yet, and drops them.
  void Verify();
  // Every modal shown while the script ran, one line each.
  const std::vector<std::string>& Log() const;

  struct Expectation;

 private:
  void AddForm(std::string className, std::function<bool(TForm*)> match,
               std::function<TModalResult(TForm*)> fill);
  void Add(Expectation e);
  std::vector<std::string> log_;
  std::unique_ptr<std::vector<Expectation>> queue_;
  friend struct ScriptAccess;
};

// Key presses sent to the focused control of a form (the active MDI child
// of a frame), through the keyboard's dispatch.
class Keys {
 public:
  explicit Keys(TForm* form) : form_(form) {}
  // Press and release; the character follows a US keyboard.
  Keys& Press(uint16_t key, TShiftState shift = {});
  // Each character of a code page 1252 text as typed.
  Keys& Type(std::string_view text);
  Keys& Down(uint16_t key, TShiftState shift = {});
  Keys& Up(uint16_t key, TShiftState shift = {});

 private:
  void Send(bool press, uint16_t key, TShiftState shift, const std::string& text);
  TForm* form_;
};

// User actions, each through the exception barrier as a real one.
void Click(TControl* control);
void DblClick(TControl* control);
void Choose(TComboBox* combo, int index);
// A user's press and release of the left button in the middle of the
// control: the focus, OnMouseDown, OnMouseUp and the click the release
// makes (Click above fires the click alone).
void MouseClick(TControl* control);
// A user's click on a cell of a grid (selects it, then OnClick).
void ClickCell(TCustomGrid* grid, int col, int row);
void DblClickCell(TCustomGrid* grid, int col, int row);
void FireTimer(TTimer* timer);
// Runs what waits in the message queue (queued paint handlers, releases).
// As the message loop would, it ends quietly when the program was ended by
// an ETerminate.
void Idle();

struct HelpCall {
  std::string kind;  // "context", "topic" or "html"
  int context = 0;
  std::string topic;
};
struct ProgramStart {
  std::string program;
  std::vector<std::string> args;
  std::string folder;
};
int Beeps();
const std::vector<HelpCall>& HelpCalls();
const std::vector<ProgramStart>& ProgramStarts();
const std::vector<TPopupMenu*>& Popups();
// What started programs report (42: started; 2: not found).
void SetProgramResult(int result);

// The screen size the forms see (test mode starts at 1024 x 768).
void SetScreenSize(int width, int height);
// Makes a font name count as not installed.
void HideFont(const std::string& name);

// The form as the desktop would show it, frame included.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top first
  TColor Pixel(int x, int y) const;
};
Image GrabImage(TForm* form);
// Writes the form's image as a PNG file; true when written.
bool Grab(TForm* form, const std::string& pngPath);
// Writes an image (a screen's, say) as a PNG file; true when written.
bool SaveImage(const Image& image, const std::string& pngPath);
// Writes a menu item's drop-down (its items as the menu bar opens them; for
// the frame's window menu with the list of children) as a PNG file.
bool GrabMenu(TForm* frame, TMenuItem* item, const std::string& pngPath);

}  // namespace ui::testing
