// Driving forms on a real X display, for the tests that run where users
// do (the test label "display").
//
// The headless test mode (Testing.h) answers every modal for the user and
// paints offscreen: it cannot see a window that stays modal, input that no
// longer reaches a window, or a window that is never drawn on the screen.
// These helpers run the forms on an X server of the test's own (Xvfb with a
// window manager) with the test mode off, and act as a user would: keys and
// clicks go to the X server, which hands them to whichever window it
// chooses, and what the screen shows is read back from the server.
//
// Threads: the test's body runs on the GUI thread and hands the user's part
// to AsUser, which runs it on a thread of its own while the GUI thread runs
// the message loop; modal loops nest inside it as they would for a user.
// The user's thread asks the GUI thread for the state of the forms with
// Gui() and waits for conditions with WaitUntil(), never with fixed sleeps.
//
// Who has the keyboard. A user types into the window they see has it: the
// one the toolkit holds as active (its modal window while there is one),
// once the X server has given that window the input focus. The two do not
// move together: after a modal closes the toolkit may hold the window below
// as active a moment before the window manager has moved the X focus there
// (a key typed then reaches no window, or the closed one), and on a loaded
// machine that moment is long. So:
//   - Key() and Click() first wait (up to kWait) until the X focus is in
//     the window the toolkit holds as active (ActiveWindowHasKeyboard), and
//     then type or click; a key typed while nothing settles is typed all
//     the same after the wait (a message on the standard error says what
//     the toolkit and the X server held), the test's own checks fail, and
//     the user's later waits last a second only. KeyNow()
//     types at once, for a case about where a key goes when no window has
//     the keyboard.
//   - HasKeyboard(form) is the check a case makes that a given form has
//     it: the toolkit holds the form active (an MDI child: it is the active
//     child of its frame, the frame's window is the active window, and the
//     toolkit's focus is in the child) and the X focus is in the form's
//     top-level window (an MDI child's is its frame's: children have no X
//     window of their own, and the helpers never give them one).
//     GetsKeyboard(user, form) waits for it; WaitForModal(user, caption)
//     for a modal window.
//   - Activate(form) picks a window as a user does: a top-level window
//     from the task bar (the window manager's request), an MDI child by a
//     click on its title bar (after its frame's window was picked). Close
//     box and minimise button of an MDI child are the program's own, drawn
//     in its title bar: CloseBox() and Minimize() refuse an MDI child
//     (click its buttons instead).
//   - DescribeKeyboard() says what the toolkit and the X server hold, for
//     the message of a check that failed. With TALLYO_DISPLAY_TRACE set in
//     the environment every key and click is logged with it on the
//     standard error (for runs under load: ctest --output-on-failure).
//
//   ui::display::AsUser([&](ui::display::TUser& user) {
//     user.Key("alt+e");
//     ASSERT_TRUE(user.WaitUntil([] { return ui::display::MenuOpen(); }));
//     user.Key("o");
//     ASSERT_TRUE(ui::display::WaitForModal(user, "Options"));
//     user.Key("Escape");
//     ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
//     EXPECT_EQ(ui::display::TakesInput(user, main, main->Panel, 'F'), "");
//   });
#pragma once

#include <sys/types.h>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Testing.h"

namespace ui::display {

using namespace std::chrono_literals;

// How long a condition may take on a loaded machine before it counts as
// never met.
constexpr std::chrono::milliseconds kWait = 20s;

// ---- The X server of a test program.

// Xvfb on a display number it picks itself, with a window manager unless
// asked to run bare (as some desktops and kiosks do: then the program
// alone decides which window has the keyboard), both ended (by their
// process ids) when the object goes.
class TXServer {
 public:
  // Starts both and waits until both answer; throws std::runtime_error
  // (with what the server wrote) when either does not start.
  explicit TXServer(int width = 1280, int height = 1024, bool windowManager = true);
  ~TXServer();
  TXServer(const TXServer&) = delete;
  TXServer& operator=(const TXServer&) = delete;

  // ":N", as DISPLAY takes it.
  const std::string& Display() const { return display_; }

 private:
  void Stop();
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  std::string display_;
  std::string log_;
};

// For a test program's main, before TApplication::Initialize: starts the
// server (with a window manager, or bare) and points the toolkit at it
// (DISPLAY, the xcb platform); the test mode stays off.
std::unique_ptr<TXServer> StartDisplayForTests(bool windowManager = true);

// ---- The user.

class TUser {
 public:
  explicit TUser(const std::string& display);
  ~TUser();
  TUser(const TUser&) = delete;
  TUser& operator=(const TUser&) = delete;

  // A key as the X server names it, with modifiers joined by "+": "Return",
  // "Escape", "F12", "alt+e", "ctrl+a", "shift+Tab". A capital letter is
  // typed with Shift. Key waits first until the window the toolkit holds
  // as active has the X focus (see the top of this file); KeyNow types at
  // once, wherever the X server sends it.
  void Key(const std::string& chord);
  void KeyNow(const std::string& chord);
  // A left click at a point of the screen, at the centre of a control, or
  // at a point of a control's own area; each waits as Key does, the last
  // two also until the control's window is on the screen. A click at
  // another point than the last comes after the toolkit's double-click
  // time, as a user's would (else the toolkit takes it for a double click).
  void Click(int x, int y);
  void Click(TControl* control);
  void Click(TControl* control, int x, int y);
  // The same click at a point of a control's own area with modifier keys
  // ("ctrl", "shift", "alt") held down around it.
  void ClickWith(const std::vector<std::string>& modifiers, TControl* control, int x, int y);
  // The left button held from one point of a control's own area to
  // another, waiting as Click does.
  void Drag(TControl* control, int x0, int y0, int x1, int y1);
  // A window manager runs on the display (without one, nothing answers
  // CloseBox, Minimize and a top-level window's Activate).
  bool WindowManagerRuns();
  // What the window manager does for the close box of a form's window and
  // for its minimise button; std::invalid_argument for an MDI child.
  void CloseBox(TForm* form);
  void Minimize(TForm* form);
  // The user picks the form's window: a top-level one as a task bar does,
  // an MDI child by a click on its title bar.
  void Activate(TForm* form);
  // The window the toolkit holds as active (its modal window while there
  // is one) has the X focus: what is typed now reaches the window the user
  // sees active. While a menu is open: the X focus is in any window of the
  // program (the menu takes the keys they get). False while the toolkit
  // holds no window as active.
  bool ActiveWindowHasKeyboard();
  // The form has the keyboard, for the toolkit and for the X server alike
  // (what is typed now reaches it; an MDI child: see the top of this
  // file); the same for the window that holds the application's modal,
  // when its caption is this.
  bool HasKeyboard(TForm* form);
  bool ModalHasKeyboard(const std::string& caption);
  // What the toolkit holds (its modal, active and focus windows and the
  // control with the focus) and where the X server's focus is, one line.
  std::string DescribeKeyboard();
  // What the window manager offers for the window that holds the
  // application's modal (the buttons and menu of its title bar), as it
  // names the actions without their prefix ("CLOSE MOVE MINIMIZE ..."),
  // one space apart; "" for none, or no modal.
  std::string ModalWindowActions();
  // The close box of the window that holds the application's modal (a
  // form or a message box), and a click on its button with this caption.
  void CloseModalBox();
  void ClickModalButton(const std::string& caption);
  // What the screen shows in a rectangle, read from the X server (also
  // while the GUI thread is busy).
  testing::Image ScreenImage(TRect rect);

  // Runs `f` on the GUI thread and waits for it; false when the GUI thread
  // did not run it within `timeout` (busy, or in a loop that handles no
  // queued calls). `f` must not open a modal window (use GuiLater).
  bool Gui(const std::function<void()>& f, std::chrono::milliseconds timeout = kWait);
  template <class R>
  std::optional<R> GuiValue(const std::function<R()>& f,
                            std::chrono::milliseconds timeout = kWait) {
    std::optional<R> value;
    if (!Gui([&] { value = f(); }, timeout)) return std::nullopt;
    return value;
  }
  // Queues `f` for the GUI thread without waiting (what opens a modal
  // window from code).
  void GuiLater(std::function<void()> f);
  // Asks `condition` on the GUI thread until it holds; false when it did
  // not hold within `timeout`.
  bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kWait);

  struct Impl;

 private:
  // Waits until ActiveWindowHasKeyboard, kWait at most; logs what was held
  // when it did not come.
  void WaitForTheKeyboard(const std::string& what);
  // Before a press at a point: keeps it apart from the last one (see
  // Click).
  void PressAt(int x, int y);
  std::unique_ptr<Impl> impl_;
};

// Runs `user` on a thread of its own while the calling (GUI) thread runs
// the message loop, and returns when it has ended. Every modal window and
// menu it left open is closed from code first; then AsUser throws
// std::runtime_error naming them, as it rethrows what `user` threw.
void AsUser(const std::function<void(TUser&)>& user);
// On the user's thread: closes, from code, every modal window and menu the
// program holds, the top one first (a form as its Cancel does, a message
// box as its Escape); the captions of what it closed.
std::vector<std::string> CloseModals(TUser& user);

// ---- What the toolkit says (on the GUI thread).

// The caption of the window that the toolkit holds as the application's
// modal window (a form or a message box), "" for none.
std::string ModalCaption();
// Waits until the modal window with this caption is up and has the
// keyboard; false when it did not come.
bool WaitForModal(TUser& user, const std::string& caption);
// Waits until the form has the keyboard (TUser::HasKeyboard); false when
// it did not come within `timeout`.
bool GetsKeyboard(TUser& user, TForm* form, std::chrono::milliseconds timeout = kWait);
// The texts of the modal window's labels, joined by " / ".
std::string ModalText();
// The folder the modal file dialog shows (as the file system names it),
// "" when the modal window is no file dialog.
std::string ModalFileDialogFolder();
// Where the modal window's button with this caption ('&' left out) is on
// the screen; empty for none.
TRect ModalButtonRect(const std::string& caption);
// Where the modal window itself is on the screen; empty for none.
TRect ModalRect();
// A drop-down menu is open.
bool MenuOpen();
// On the user's thread: presses Alt and a menu's letter ("alt+v") and waits
// until its menu is open. A press that reached a window as a plain key (the
// window not yet holding its menu bar's letters) is pressed once more; a
// press that may still be on its way never is, since a second Alt and letter
// would close the menu the first one opens. False when no menu opened.
bool OpenMenuByKey(TUser& user, const std::string& chord);
// The menu titles of the active window's menu bar ("&File &View"), and the
// menus its bars hold as objects, shown or not (a number that does not grow
// however often the program changes its menus).
std::string MenuBarTitles();
int MenuBarMenuObjects();
// The key presses (Shift, Ctrl and Alt left out) that have reached a form
// so far, handled or dropped: a case that types keys which change nothing
// waits for this count to grow by them.
int KeyPressesTaken();
// The same for mouse presses handed to a form's controls.
int MousePressesTaken();
// On the user's thread: a click at a point of the control's own area (its
// centre for -1, -1), then a wait until the program has it; false when it
// did not arrive. The window manager holds a press on a window until it
// has given that window the focus (its click-to-focus binding), while
// keys go on to the program at once: a key typed right after a click may
// overtake it, and the late press then moves the caret or the selection
// the keys made. A case that types into what it clicked clicks so.
bool ClickArrives(TUser& user, TControl* control, int x = -1, int y = -1);
// The toolkit holds the form's window as the active one; for an MDI child:
// the child is its frame's active child and the frame's window is active.
bool IsActive(TForm* form);
// A form's window is on the screen and not minimised.
bool OnScreen(TForm* form);
// The window system shows the form's window (it has exposed it, and not
// taken it off the screen since).
bool Exposed(TForm* form);
// On the user's thread: waits until the form is on the screen and, unless
// it soon has the keyboard, picks it (Activate) and waits until it has;
// false when it did not come.
bool BringUp(TUser& user, TForm* form);
// Where a control is on the screen (for a form: its window without the
// frame that the window manager draws; an MDI child with the frame the
// program draws).
TRect ScreenRect(TControl* control);

// Checks that a form takes input again: once it has the keyboard, a key
// reaches its OnKeyDown, a click on `target` (at its centre, or at a point
// of its own area) reaches the target's OnMouseDown, and, when `menuAccel`
// is not 0, Alt with it opens a menu that Escape closes. "" when all
// arrived, else what did not. Call it on the user's thread.
std::string TakesInput(TUser& user, TForm* form, TControl* target, char menuAccel, int x = -1,
                       int y = -1);

// ---- Painting on the screen.

// A form as the layer painted it at once (Update, Repaint): its own image
// of its window (no frame) and where the window is on the screen.
struct TPainted {
  std::string caption;
  TRect screen;
  testing::Image image;
};

// The share (0 to 1) of the pixels of `own` that the screen shows in the
// same place.
double Match(const testing::Image& screen, const testing::Image& own);

// Watches the layer's painting at once of forms with the caption (all
// forms for ""): at each such paint the GUI thread stops until the user's
// thread has looked at the screen. The watch lasts as long as the object.
class TPaintWatch {
 public:
  explicit TPaintWatch(std::string caption);
  ~TPaintWatch();
  TPaintWatch(const TPaintWatch&) = delete;
  TPaintWatch& operator=(const TPaintWatch&) = delete;

  // On the user's thread: waits for the next such paint, then, while the
  // GUI thread stands still, reads the screen until it shows what the form
  // painted or `timeout` ends; false when no paint came within `timeout`.
  // `result` gets the paint and the best match seen.
  bool NextPaint(TUser& user, TPainted& result, double& match,
                 std::chrono::milliseconds timeout = kWait);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// ---- Idle.

// Counts the paints of every form while it lasts: the toolkit's paints of
// a form's client area and the runs of its OnPaint. Made, read and ended
// on the GUI thread (through TUser::Gui from the user's).
class TPaintCount {
 public:
  struct Counts {
    int window = 0;   // the toolkit painted the form's client area
    int handler = 0;  // its OnPaint ran
  };
  TPaintCount();
  ~TPaintCount();
  TPaintCount(const TPaintCount&) = delete;
  TPaintCount& operator=(const TPaintCount&) = delete;

  // Starts the counts again from 0.
  void Clear();
  // The counts of the forms that painted since the last Clear, by caption
  // (forms of one caption add up).
  std::map<std::string, Counts> ByCaption() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The processor time the test program has used so far, all its threads,
// in seconds.
double ProcessorSeconds();

}  // namespace ui::display
