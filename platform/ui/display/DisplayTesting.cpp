/*
 * Drives the program on a real X server as a user would. TXServer starts Xvfb and, if asked, a
 * window manager; AsUser then runs a case on a second thread while the calling thread keeps
 * handling events. The case's TUser sends keys and clicks through an X client and reads the
 * toolkit's state through Gui, which queues a call to the GUI thread and waits for it. Helpers
 * that touch widgets directly belong on the GUI thread, those that take a TUser on the user's
 * thread. Keys and clicks first wait, for a limited time, until toolkit and X server agree on who
 * has the keyboard.
 */
#include "platform/ui/display/DisplayTesting.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ui/StdCtrls.h"
#include "platform/ui/display/XClient.h"
#include "platform/ui/private/FormWidgets.h"
#include "platform/ui/private/QtSupport.h"
#include "platform/ui/private/TestHooks.h"

// POSIX leaves this declaration to the program.
extern char** environ;

namespace ui::display {

namespace {

using Clock = std::chrono::steady_clock;

// How long the server and the window manager may take to start.
constexpr auto kStartWait = 30s;
// How often a condition is asked again.
constexpr auto kPoll = 20ms;

// Asks `condition` on the calling thread until it holds or `wait` ends.
template <class F>
bool Eventually(F condition, std::chrono::milliseconds wait) {
  // The condition is asked before the clock, so it is tried at least once even with no wait. This
  // thread sleeps between tries: on the GUI thread nothing that depends on events could come true
  // meanwhile.
  const auto deadline = Clock::now() + wait;
  while (!condition()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
  return true;
}

// A file that cannot be opened gives an empty text, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts `argv` with `display` as DISPLAY, standard input and output on
// /dev/null and standard error appended to `log`.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& display,
            const std::string& log, int keepFd = -1, int keepAs = -1) {
  // The child gets a copy of this environment without its DISPLAY, so that the entry added below
  // is the only one. With `display` empty it gets none, as the X server itself is started.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
  if (!display.empty()) env.push_back("DISPLAY=" + display);
  // Both arrays only point into the strings of `env` and `copy`. Those vectors must be complete
  // before the pointers are taken, since growing them could move the strings, and must live until
  // the spawn.
  std::vector<char*> envp, args;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = argv;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Comes after the three standard descriptors are set. The duplicate does not inherit
  // close-on-exec, so the child keeps `keepAs` while the original pipe ends close.
  if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, keepAs);
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so the message is built from rc and not from
  // errno.
  if (rc != 0)
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(rc) +
                             " (scripts/install-deps installs it)");
  return pid;
}

// Does not block: waitpid gives 0 while the child runs and its pid once it has ended. That answer
// also reaps the child, so the process is reported as ended only once.
bool Exited(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

// Asks with SIGTERM, allows 10 seconds, then kills and waits for good, so that no zombie stays.
// The check for pid <= 0 matters: kill with -1 would signal every process it may. Setting pid to
// -1 makes a second call do nothing.
void End(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  const auto deadline = Clock::now() + 10s;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  pid = -1;
}

// The top-level window that holds a form: its own, or for an MDI child
// its frame's. A child has no X window of its own, and asking a child
// widget for one (winId) would make it native, which changes how the
// toolkit handles it: the helpers only ever name top-level windows.
QWidget* TopLevelOf(TForm* form) {
  QWidget* outer = detail::Access::FormPeer(form).outer;
  return outer ? outer->window() : nullptr;
}

// The X window of a top-level window the toolkit has made (0 before).
unsigned long WindowIdOf(QWidget* top) {
  // internalWinId only reads the id, where winId would create a window. A null widget or one
  // inside another window also gives 0.
  return top && top->isWindow() ? static_cast<unsigned long>(top->internalWinId()) : 0UL;
}

bool IsMdiChild(TForm* form) {
  return form->FormStyle() == fsMDIChild;
}

// The window the toolkit holds as active: its modal window while there is
// one, else the active window; null for none on the screen.
QWidget* ActiveTopLevel() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) w = QApplication::activeWindow();
  if (!w) return nullptr;
  w = w->window();
  // A modal window may be hidden and still be the toolkit's modal one; it cannot take keys, so it
  // counts as none.
  return w->isVisible() ? w : nullptr;
}

// A form is answered with its outer widget, so positions given relative to a form count from that
// widget's corner.
QWidget* WidgetOf(TControl* control) {
  return dynamic_cast<TForm*>(control)
             ? detail::Access::FormPeer(static_cast<TForm*>(control)).outer
             : detail::Access::Widget(control);
}

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

std::string Quoted(const std::string& text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

// A window for the log: its caption, class and X window.
std::string Described(QWidget* w) {
  if (!w) return "none";
  QWidget* top = w->window();
  std::string text = Quoted(detail::FromQ(top->windowTitle()));
  text += ' ';
  text += top->metaObject()->className();
  text += ' ';
  text += Hex(WindowIdOf(top));
  return text;
}

}  // namespace

// ---- TXServer

TXServer::TXServer(int width, int height, bool windowManager) {
  std::string folder = std::filesystem::temp_directory_path().string();
  std::string pattern = folder + "/tallyo-xserver-XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable buffer that ends in a zero
  // byte.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int logFd = mkstemp(name.data());
  if (logFd < 0) throw std::runtime_error("cannot make the X server's log");
  // Only the file is needed: the children open it themselves, in append mode.
  close(logFd);
  log_ = name.data();

  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
  // The child's number must differ from the pipe's own, because a dup2 onto the same number leaves
  // close-on-exec set. With fds {3, 4} it is 3, which replaces the read end in the child only;
  // with a write end of 3 it is 4.
  const int keepAs = fds[1] == 3 ? 4 : 3;
  try {
    server_ = Spawn({"Xvfb", "-displayfd", std::to_string(keepAs), "-screen", "0",
                     std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten",
                     "tcp", "-noreset"},
                    "", log_, fds[1], keepAs);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  // With this copy of the write end closed, the server holds the last one, and read reports the
  // end of the pipe if the server dies.
  close(fds[1]);
  // The server writes its display number once it listens.
  std::string number;
  const auto deadline = Clock::now() + kStartWait;
  // The number may arrive in pieces, so it is gathered until its newline. The poll lasts at most
  // 100 ms, so that a server that has exited is noticed soon and not after the whole wait.
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd p{fds[0], POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buffer[32];
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      number.append(buffer, static_cast<size_t>(n));
    }
    if (Exited(server_)) {
      // Exited has reaped it, so Stop must not signal this number again.
      server_ = -1;
      break;
    }
  }
  close(fds[0]);
  if (number.find('\n') == std::string::npos) {
    Stop();
    throw std::runtime_error("Xvfb did not start: " + ReadFile(log_));
  }
  // "99" and a newline become the display ":99".
  number.erase(number.find('\n'));
  display_ = ":" + number;
  if (!windowManager) return;

  windowManager_ = Spawn({"openbox", "--sm-disable"}, display_, log_);
  bool running = false;
  try {
    TXClient client(display_);
    // The deadline is still the one set before the server's number was read: server and window
    // manager share kStartWait.
    while (Clock::now() < deadline && !Exited(windowManager_)) {
      // Up once a window of ours is taken: a window manager that has
      // announced itself may still drop what is mapped while it starts.
      if ((running = client.WindowManagerRuns() && client.WindowManagerTakesAWindow(2000))) break;
      std::this_thread::sleep_for(kPoll);
    }
  } catch (const std::runtime_error&) {
    running = false;
  }
  if (!running) {
    Stop();
    throw std::runtime_error("the window manager did not start: " + ReadFile(log_));
  }
}

TXServer::~TXServer() {
  Stop();
}

// The window manager is a client of the server and so ends first. The pids and the log's name are
// cleared, which lets the destructor call this again without effect.
void TXServer::Stop() {
  End(windowManager_);
  End(server_);
  if (!log_.empty()) std::filesystem::remove(log_);
  log_.clear();
}

std::unique_ptr<TXServer> StartDisplayForTests(bool windowManager) {
  auto server = std::make_unique<TXServer>(1280, 1024, windowManager);
  // Changes this process's own environment, so it must run before the QApplication is made, which
  // reads it to choose platform and display, and before other threads use the environment. The
  // caller keeps the returned server for as long as the display is used.
  setenv("DISPLAY", server->Display().c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  unsetenv("WAYLAND_DISPLAY");
  return server;
}

// ---- TUser

struct TUser::Impl {
  explicit Impl(const std::string& display) : x(display) {}
  TXClient x;
  // No wait for the keyboard has run out yet.
  bool settled = true;
  // TALLYO_DISPLAY_TRACE set: every key and click is logged with what the
  // toolkit and the X server held.
  bool trace = std::getenv("TALLYO_DISPLAY_TRACE") != nullptr;
  // The last press, apart from which the next one at another point comes
  // by more than the toolkit's double-click time (read once).
  int lastX = -100, lastY = -100;
  Clock::time_point lastClick;
  // Negative until PressAt has asked the toolkit.
  int doubleClickMs = -1;
};

TUser::TUser(const std::string& display) : impl_(std::make_unique<Impl>(display)) {}

TUser::~TUser() = default;

// The key is sent even when the wait ran out: WaitForTheKeyboard reports and does not throw.
// KeyNow sends it without any wait.
void TUser::Key(const std::string& chord) {
  WaitForTheKeyboard("the key " + chord);
  KeyNow(chord);
}

void TUser::KeyNow(const std::string& chord) {
  if (impl_->trace)
    std::fprintf(stderr, "display trace: key %s; %s\n", chord.c_str(), DescribeKeyboard().c_str());
  impl_->x.Key(chord);
}

bool TUser::WindowManagerRuns() {
  return impl_->x.WindowManagerRuns();
}

void TUser::WaitForTheKeyboard(const std::string& what) {
  // Once the keyboard did not settle, the case fails on its own checks:
  // the later keys and clicks wait only a moment, so that it ends soon.
  const auto wait = impl_->settled ? kWait : std::chrono::milliseconds(1000);
  if (Eventually([&] { return ActiveWindowHasKeyboard(); }, wait)) return;
  // Never set back, so one failed wait shortens the later ones for the rest of this TUser's life.
  impl_->settled = false;
  std::fprintf(stderr,
               "display test: %s went to the X server after %lld ms without the keyboard: %s\n",
               what.c_str(), static_cast<long long>(wait.count()), DescribeKeyboard().c_str());
}

void TUser::PressAt(int x, int y) {
  // A user moving the mouse to another point takes longer than the
  // toolkit's double-click time: two clicks at two places are two clicks
  // (the toolkit would take the second for a double click).
  if (impl_->doubleClickMs < 0)
    impl_->doubleClickMs = GuiValue<int>([] {
                             return QGuiApplication::styleHints()->mouseDoubleClickInterval();
                           }).value_or(500);
  const auto apart = std::chrono::milliseconds(impl_->doubleClickMs + 50);
  const auto since = Clock::now() - impl_->lastClick;
  // Presses within 4 pixels on both axes are not held apart, so that a double click stays
  // possible. Otherwise the rest of the time is slept: with an interval of 400 ms and a press 100
  // ms ago, apart is 450 ms and the sleep 350 ms.
  if ((std::abs(x - impl_->lastX) > 4 || std::abs(y - impl_->lastY) > 4) && since < apart)
    std::this_thread::sleep_for(apart - since);
  impl_->lastX = x;
  impl_->lastY = y;
  // Recorded before the press is sent, so callers send it right after PressAt.
  impl_->lastClick = Clock::now();
}

void TUser::Click(int x, int y) {
  WaitForTheKeyboard("a click");
  PressAt(x, y);
  impl_->x.Click(x, y);
  if (impl_->trace)
    std::fprintf(stderr, "display trace: click at %d,%d on %s; %s\n", x, y,
                 impl_->x.DescribePointer().c_str(), DescribeKeyboard().c_str());
}

namespace {

// Where a control is on the screen, once its window is there.
TRect ControlOnScreen(TUser& user, TControl* control) {
  // A window's place is asked for only once it is exposed. The result of the wait is not used: a
  // window that stays unexposed is still asked for its rectangle.
  user.WaitUntil([control] {
    QWidget* w = WidgetOf(control);
    QWindow* handle = w && w->isVisible() ? w->window()->windowHandle() : nullptr;
    return handle && handle->isExposed();
  });
  const auto r = user.GuiValue<TRect>([control] { return ScreenRect(control); });
  if (!r) throw std::runtime_error("the GUI thread did not answer where the control is");
  return *r;
}

}  // namespace

void TUser::Click(TControl* control) {
  // The middle of the control: with Left 100 and Right 180 the click goes to x 140.
  const TRect r = ControlOnScreen(*this, control);
  Click((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

void TUser::Click(TControl* control, int x, int y) {
  // Here x and y count from the control's top left corner, while the two-number Click takes screen
  // coordinates.
  const TRect r = ControlOnScreen(*this, control);
  Click(r.Left + x, r.Top + y);
}

void TUser::ClickWith(const std::vector<std::string>& modifiers, TControl* control, int x, int y) {
  const TRect r = ControlOnScreen(*this, control);
  WaitForTheKeyboard("a click");
  PressAt(r.Left + x, r.Top + y);
  impl_->x.Click(r.Left + x, r.Top + y, modifiers);
}

void TUser::Drag(TControl* control, int x0, int y0, int x1, int y1) {
  const TRect r = ControlOnScreen(*this, control);
  WaitForTheKeyboard("a drag");
  // Only the start of the drag is remembered as the last press, not the point where the button is
  // released.
  PressAt(r.Left + x0, r.Top + y0);
  impl_->x.Drag(r.Left + x0, r.Top + y0, r.Left + x1, r.Top + y1);
}

namespace {

// The X window of a top-level form for a request to the window manager.
unsigned long TopLevelWindowFor(TUser& user, TForm* form, const char* request) {
  std::string caption;
  bool child = false;
  // The form is read on the GUI thread, and the request to the X server is made from this one. If
  // the call did not run, `child` is still false and the caption empty, and the missing id raises
  // the error below.
  const auto id = user.GuiValue<unsigned long>([&] {
    caption = form->Caption();
    child = IsMdiChild(form);
    return child ? 0UL : WindowIdOf(TopLevelOf(form));
  });
  if (child)
    throw std::invalid_argument(std::string(request) + ": \"" + caption +
                                "\" is an MDI child, whose title bar and its buttons the program "
                                "draws itself: click them");
  if (!id || !*id) throw std::runtime_error("the form \"" + caption + "\" has no window");
  return *id;
}

}  // namespace

void TUser::CloseBox(TForm* form) {
  // Sends the request without waiting for the keyboard, which it does not need, or for the window
  // to go: a case waits for the outcome itself.
  impl_->x.AskToClose(TopLevelWindowFor(*this, form, "CloseBox"));
}

std::string TUser::ModalWindowActions() {
  const auto id = GuiValue<unsigned long>([] {
    QWidget* w = QApplication::activeModalWidget();
    return w ? WindowIdOf(w->window()) : 0UL;
  });
  if (!id || !*id) return "";
  // The names are joined by spaces without their common prefix: _NET_WM_ACTION_MOVE and
  // _NET_WM_ACTION_CLOSE give "MOVE CLOSE". A name without the prefix is kept whole.
  std::string actions;
  constexpr std::string_view kPrefix = "_NET_WM_ACTION_";
  for (const std::string& name : impl_->x.AllowedActions(*id)) {
    if (!actions.empty()) actions += ' ';
    actions += name.rfind(kPrefix, 0) == 0 ? name.substr(kPrefix.size()) : name;
  }
  return actions;
}

void TUser::CloseModalBox() {
  // Goes by the toolkit's modal widget rather than by a form, so it works for message boxes and
  // file dialogs too.
  const auto id = GuiValue<unsigned long>([] {
    QWidget* w = QApplication::activeModalWidget();
    return w ? WindowIdOf(w->window()) : 0UL;
  });
  if (!id || !*id) throw std::runtime_error("no modal window to close");
  impl_->x.AskToClose(*id);
}

void TUser::ClickModalButton(const std::string& caption) {
  const auto r = GuiValue<TRect>([&] { return ModalButtonRect(caption); });
  // ModalButtonRect gives an empty rectangle for a button it does not find; an unanswered call
  // ends in the same error.
  if (!r || r->Right <= r->Left)
    throw std::runtime_error("the modal window has no button " + caption);
  Click((r->Left + r->Right) / 2, (r->Top + r->Bottom) / 2);
}

void TUser::Activate(TForm* form) {
  if (!*GuiValue<bool>([form] { return IsMdiChild(form); })) {
    impl_->x.Activate(TopLevelWindowFor(*this, form, "Activate"));
    return;
  }
  // A child: its frame's window first, as a task bar picks it, then a
  // click on the child's title bar, left of its buttons.
  TForm* frame = *GuiValue<TForm*>([] {
    TForm* main = Application ? Application->MainForm() : nullptr;
    return main && main->FormStyle() == fsMDIForm ? main : nullptr;
  });
  if (!frame) throw std::runtime_error("an MDI child without its frame cannot be picked");
  // The frame is raised only if it lacks the keyboard and a window manager is there to do it.
  // Whether it got the keyboard is not checked here, and the click below is made in either case.
  if (!HasKeyboard(frame) && WindowManagerRuns()) {
    impl_->x.Activate(TopLevelWindowFor(*this, frame, "Activate"));
    GetsKeyboard(*this, frame);
  }
  const TRect r = ControlOnScreen(*this, form);
  const TFrameMetrics m = *GuiValue<TFrameMetrics>([form] { return form->FrameMetrics(); });
  // With a border of 4 and a caption 20 high the click lands 12 to the right of and 14 below the
  // child's corner, halfway down the title bar.
  Click(r.Left + m.Border + 8, r.Top + m.Border + m.Caption / 2);
}

bool TUser::ActiveWindowHasKeyboard() {
  // Toolkit and X server are asked separately, since either may lag behind the other when windows
  // change: the ids come from the GUI thread, the X focus is then compared with them here.
  std::vector<unsigned long> ids;
  if (!Gui([&] {
        if (QApplication::activePopupWidget()) {
          // An open menu takes every key that reaches one of the program's
          // windows (the toolkit hands it on), and it may open while no
          // window is active yet (right after a modal): a key reaches it
          // once the X focus is in any of them.
          for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) ids.push_back(WindowIdOf(w));
        } else {
          ids.push_back(WindowIdOf(ActiveTopLevel()));
        }
      }))
    return false;
  // An id of 0 stands for no window and must not be compared with the focus.
  for (unsigned long id : ids)
    if (id && impl_->x.HasFocus(id)) return true;
  return false;
}

bool TUser::HasKeyboard(TForm* form) {
  // An MDI child has no X window, so the X focus is checked on its frame, and the toolkit alone
  // tells whether the child is the active one and holds the focus.
  unsigned long id = 0;
  bool active = false;
  if (!Gui([&] {
        active = IsActive(form);
        if (active && IsMdiChild(form)) {
          // The toolkit's focus is in the child (or nowhere: keys then
          // reach the frame, which hands them to its active child).
          QWidget* outer = detail::Access::FormPeer(form).outer;
          QWidget* focus = QApplication::focusWidget();
          active = !focus || focus == outer || outer->isAncestorOf(focus);
        }
        id = WindowIdOf(TopLevelOf(form));
      }))
    return false;
  return active && id && impl_->x.HasFocus(id);
}

bool TUser::ModalHasKeyboard(const std::string& caption) {
  unsigned long id = 0;
  if (!Gui([&] {
        QWidget* w = QApplication::activeModalWidget();
        // Visible, active and of this caption, all on the GUI thread; the X focus is checked
        // afterwards. Two modal windows with the same caption are not told apart.
        if (w && w->isVisible() && w->isActiveWindow() &&
            detail::FromQ(w->windowTitle()) == caption)
          id = WindowIdOf(w->window());
      }))
    return false;
  return id && impl_->x.HasFocus(id);
}

std::string TUser::DescribeKeyboard() {
  // This text stays if the GUI thread does not take the call within 5 seconds; the X focus is
  // still described then.
  std::string toolkit = "the GUI thread did not answer";
  Gui(
      [&] {
        QWindow* focusWindow = QGuiApplication::focusWindow();
        QWidget* focus = QApplication::focusWidget();
        TControl* control = focus ? detail::ControlOf(focus) : nullptr;
        TForm* form = Screen ? Screen->ActiveForm() : nullptr;
        TForm* child = form ? form->ActiveMDIChild() : nullptr;
        toolkit = "toolkit: modal " + Described(QApplication::activeModalWidget());
        toolkit += ", active window " + Described(QApplication::activeWindow());
        toolkit += ", focus window ";
        toolkit += focusWindow ? Quoted(detail::FromQ(focusWindow->title())) + " " +
                                     Hex(static_cast<unsigned long>(focusWindow->winId()))
                               : std::string("none");
        toolkit += ", focus control ";
        if (!focus)
          toolkit += "none";
        else if (control && !control->Name().empty())
          toolkit += Quoted(control->Name());
        else
          toolkit += focus->metaObject()->className();
        toolkit += ", active form ";
        toolkit += form ? Quoted(form->Caption()) : std::string("none");
        if (child) {
          const TRect at = ScreenRect(child);
          toolkit += " (active child " + Quoted(child->Caption()) + " at " +
                     std::to_string(at.Left) + "," + std::to_string(at.Top) + ")";
        }
        if (QWidget* popup = QApplication::activePopupWidget())
          toolkit += ", menu open " + Hex(WindowIdOf(popup));
      },
      5s);
  return toolkit + "; X focus: " + impl_->x.DescribeFocus();
}

void TUser::Minimize(TForm* form) {
  impl_->x.Minimize(TopLevelWindowFor(*this, form, "Minimize"));
}

testing::Image TUser::ScreenImage(TRect rect) {
  testing::Image out;
  // Width and height are what the X client reports. Match gives 0 when they differ from the form's
  // own image.
  out.pixels = impl_->x.Pixels(rect.Left, rect.Top, rect.Right, rect.Bottom, out.width, out.height);
  return out;
}

namespace {

// One call handed to the GUI thread.
struct GuiCall {
  // Guards the three flags. It is not held while f runs, so that a caller whose wait ran out can
  // still see that the call has started.
  std::mutex m;
  std::condition_variable cv;
  std::function<void()> f;
  bool started = false;
  bool done = false;
  // Set by a caller that gave up before the call started. The call must then do nothing, because
  // what f refers to may be gone.
  bool abandoned = false;
  // The modal window on top when the call began.
  QWidget* modalAtStart = nullptr;
};

std::string CloseTopModal();

}  // namespace

bool TUser::Gui(const std::function<void()>& f, std::chrono::milliseconds timeout) {
  // Shared with the queued call, which may still be waiting in the queue after this function has
  // returned. Call it from the user's thread only: on the GUI thread the wait would block the very
  // loop that has to run the call.
  auto call = std::make_shared<GuiCall>();
  call->f = f;
  QMetaObject::invokeMethod(
      qApp,
      [call] {
        {
          std::lock_guard<std::mutex> lock(call->m);
          if (call->abandoned) return;
          call->started = true;
          call->modalAtStart = QApplication::activeModalWidget();
        }
        try {
          call->f();
        } catch (const std::exception& e) {
          // Stopped here, since an exception must not pass through the toolkit's event loop. The
          // call still counts as done, so Gui returns true after such a failure.
          std::fprintf(stderr, "display test: a call on the GUI thread raised: %s\n", e.what());
        }
        std::lock_guard<std::mutex> lock(call->m);
        call->done = true;
        call->cv.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock<std::mutex> lock(call->m);
  if (call->cv.wait_for(lock, timeout, [&] { return call->done; })) return true;
  if (call->started) {
    // It runs: what it refers to must outlive it. A call that opened a
    // modal window waits in it for a user who never comes (the window
    // should have been opened with GuiLater): it is closed from code,
    // which lets the call end, and the case fails saying so.
    std::string opened;
    while (!call->cv.wait_for(lock, timeout, [&] { return call->done; })) {
      // Unlocked because the running call needs the mutex to report that it is done. The nested
      // Gui gets through because the modal window's own message loop handles queued calls.
      lock.unlock();
      QWidget* const atStart = call->modalAtStart;
      Gui([&] {
        QWidget* now = QApplication::activeModalWidget();
        // Only a modal window that was not on top at the start is closed; one the case had opened
        // before stays. The caption of the first one is kept for the error.
        if (now && now != atStart && opened.empty()) opened = detail::FromQ(now->windowTitle());
        if (now && now != atStart) CloseTopModal();
      });
      lock.lock();
    }
    if (!opened.empty())
      throw std::runtime_error("a call on the GUI thread opened the modal window \"" + opened +
                               "\" and waited in it (open it with GuiLater)");
    return true;
  }
  // Still under the lock, so the call cannot start between the check above and this mark.
  call->abandoned = true;
  return false;
}

void TUser::GuiLater(std::function<void()> f) {
  // Returns at once, so whatever f captures by reference must live until the GUI thread gets to
  // it. The barrier treats its exceptions like those of a real handler.
  QMetaObject::invokeMethod(
      qApp, [f = std::move(f)] { detail::Barrier(f); }, Qt::QueuedConnection);
}

bool TUser::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    bool holds = false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Each try runs on the GUI thread, which handles other events between tries. At least 1 ms is
    // allowed, so that the condition is queued even when no time is left.
    if (Gui([&] { holds = condition(); }, std::max(left, std::chrono::milliseconds(1))) && holds)
      return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPoll);
  }
}

// ---- What the toolkit says

namespace {

TForm* FormOf(QWidget* window) {
  // Null for a window that is not a form's, such as a message box.
  return dynamic_cast<TForm*>(detail::ControlOf(window));
}

template <class T, class F>
void ForEachControl(TWinControl* parent, F&& f) {
  // Walks the tree depth first, a parent before its children. Visible is asked of the matching
  // control alone, not of the parents around it.
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (auto* t = dynamic_cast<T*>(c); t && t->Visible()) f(t);
    if (auto* wc = dynamic_cast<TWinControl*>(c)) ForEachControl<T>(wc, f);
  }
}

// Closes, from code, the modal window or menu on top; what it closed, ""
// for nothing.
std::string CloseTopModal() {
  // Menus go first: an open one takes the input ahead of the modal window.
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    return "a menu";
  }
  QWidget* w = QApplication::activeModalWidget();
  if (!w) return "";
  const std::string caption = detail::FromQ(w->windowTitle());
  if (!w->isVisible()) {
    // Hidden but still the modal window: give the others their input back.
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    detail::EndModality(w);
    return caption + " (hidden, still modal)";
  }
  // A modal form is given a result and a toolkit dialog is rejected, so that each ends as if
  // cancelled; for other windows only the modality is ended.
  if (TForm* form = FormOf(w); form && form->Modal()) {
    form->SetModalResult(mrCancel);
  } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
    dialog->reject();
  } else {
    detail::EndModality(w);
  }
  return caption;
}

}  // namespace

std::vector<std::string> CloseModals(TUser& user) {
  std::vector<std::string> closed;
  // One window per round, the top one first. The limit ends the loop if a window refuses to close
  // or keeps coming back.
  for (int round = 0; round < 50; ++round) {
    std::string top;
    if (!user.Gui([&] { top = CloseTopModal(); }) || top.empty()) break;
    closed.push_back(top);
    // The next round starts once the top caption has changed. Two stacked windows with the same
    // caption use up the 5 seconds, and the next round then closes the second.
    user.WaitUntil(
        [&] {
          return QApplication::activePopupWidget() == nullptr &&
                 detail::FromQ(QApplication::activeModalWidget()
                                   ? QApplication::activeModalWidget()->windowTitle()
                                   : QString()) != top;
        },
        5s);
  }
  return closed;
}

void AsUser(const std::function<void(TUser&)>& user) {
  const char* display = std::getenv("DISPLAY");
  if (!display) throw std::runtime_error("no DISPLAY: the display tests start their own server");
  // An exception cannot leave the thread it was raised on, so it is kept and raised again after
  // the join. `raised` and `left` need no lock, as they are read only then; `done` is atomic
  // because the loop reads it while the thread runs.
  std::exception_ptr raised;
  std::vector<std::string> left;
  std::atomic<bool> done{false};
  std::thread thread([&] {
    try {
      TUser u(display);
      try {
        user(u);
      } catch (...) {
        raised = std::current_exception();
      }
      // Runs after a failed case too, since a modal window left open would keep its message loop
      // running under the next case.
      left = CloseModals(u);
    } catch (...) {
      // The case's own exception is kept in preference to one from the closing.
      if (!raised) raised = std::current_exception();
    }
    // Set before the empty call is queued: the other way round, the loop could wake, find it false
    // and sleep again.
    done = true;
    // Wakes the loop below.
    QMetaObject::invokeMethod(
        qApp, [] {}, Qt::QueuedConnection);
  });
  // Handles events itself: once the program has ended its message loop
  // (TApplication::Terminate), an event loop's exec returns at once.
  while (!done)
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  thread.join();
  if (raised) std::rethrow_exception(raised);
  // A window left open fails a case that otherwise passed; an exception from the case itself has
  // already been raised above.
  if (!left.empty()) {
    std::string names;
    for (const auto& n : left) names += (names.empty() ? "" : ", ") + n;
    throw std::runtime_error("left open, closed by the test: " + names);
  }
}

// A running count, so callers compare a value from before the key with a later one.
int KeyPressesTaken() {
  return detail::KeyPressesTaken();
}

int MousePressesTaken() {
  return detail::MousePressesTaken();
}

bool ClickArrives(TUser& user, TControl* control, int x, int y) {
  const auto before = user.GuiValue<int>(MousePressesTaken);
  if (!before) return false;
  // Two negative numbers mean the middle of the control.
  if (x < 0 && y < 0)
    user.Click(control);
  else
    user.Click(control, x, y);
  // The count is not tied to a control: it shows that a press reached the program, not which
  // control took it.
  if (user.WaitUntil([&] { return MousePressesTaken() > *before; })) return true;
  std::fprintf(stderr, "display test: a click did not reach the program: %s\n",
               user.DescribeKeyboard().c_str());
  return false;
}

std::string ModalCaption() {
  QWidget* w = QApplication::activeModalWidget();
  return w ? detail::FromQ(w->windowTitle()) : "";
}

bool WaitForModal(TUser& user, const std::string& caption) {
  // Uses Eventually and not WaitUntil: ModalHasKeyboard itself calls Gui, which cannot be answered
  // from inside a condition that already runs on the GUI thread. GetsKeyboard does the same for
  // this reason.
  if (Eventually([&] { return user.ModalHasKeyboard(caption); }, kWait)) return true;
  std::fprintf(stderr, "display test: the modal \"%s\" did not get the keyboard: %s\n",
               caption.c_str(), user.DescribeKeyboard().c_str());
  return false;
}

bool GetsKeyboard(TUser& user, TForm* form, std::chrono::milliseconds timeout) {
  return Eventually([&] { return user.HasKeyboard(form); }, timeout);
}

std::string ModalText() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) return "";
  if (auto* box = qobject_cast<QMessageBox*>(w)) return detail::FromQ(box->text());
  TForm* form = FormOf(w);
  return form ? detail::LabelTexts(form) : "";
}

std::string ModalFileDialogFolder() {
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  return dialog ? dialog->directory().absolutePath().toStdString() : std::string();
}

TRect ModalButtonRect(const std::string& caption) {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) return {};
  // Applied to both texts, so that accelerator marks and padding do not count: " &Yes " matches
  // "Yes".
  auto plain = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
  };
  for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
    if (!b->isVisible() || plain(detail::FromQ(b->text())) != plain(caption)) continue;
    const QPoint at = b->mapToGlobal(QPoint(0, 0));
    return Rect(at.x(), at.y(), at.x() + b->width(), at.y() + b->height());
  }
  // Buttons the toolkit does not hold as QAbstractButton are looked for among the form's own
  // controls. The first match wins, since `found` is no longer empty after it.
  TRect found;
  if (TForm* form = FormOf(w))
    ForEachControl<TButton>(form, [&](TButton* b) {
      if (found.Right <= found.Left && b->Visible() && plain(b->Caption()) == plain(caption))
        found = ScreenRect(b);
    });
  return found;
}

TRect ModalRect() {
  QWidget* w = QApplication::activeModalWidget();
  if (!w) return {};
  // The corner and size are the window's content, without the title bar and borders that the
  // window manager adds.
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  return Rect(at.x(), at.y(), at.x() + w->width(), at.y() + w->height());
}

bool MenuOpen() {
  QWidget* popup = QApplication::activePopupWidget();
  // The type is checked because other popups, such as the list of a combo box, are not menus.
  return popup && qobject_cast<QMenu*>(popup) && popup->isVisible();
}

namespace {

// The menu titles of the active window's menu bar, as the user reads them.
std::vector<QAction*> MenuBarActions() {
  std::vector<QAction*> actions;
  QWidget* window = QApplication::activeWindow();
  if (!window) return actions;
  // The search goes through the whole tree of widgets, so bars that belong to another window are
  // left out.
  for (QMenuBar* bar : window->findChildren<QMenuBar*>())
    if (bar->isVisible() && bar->window() == window)
      for (QAction* a : bar->actions())
        if (a->isVisible() && !a->isSeparator()) actions.push_back(a);
  return actions;
}

}  // namespace

std::string MenuBarTitles() {
  std::string titles;
  for (QAction* a : MenuBarActions()) {
    if (!titles.empty()) titles += ' ';
    // The accelerator marks stay in, so a bar may read "&File &Edit".
    titles += detail::FromQ(a->text());
  }
  return titles.empty() ? "no menu bar" : titles;
}

int MenuBarMenuObjects() {
  int count = 0;
  // Counts menu objects whether shown or not, so menus that were replaced but still belong to the
  // bar show up as a growing number.
  if (QWidget* window = QApplication::activeWindow())
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
      count += static_cast<int>(bar->findChildren<QMenu*>().size());
  return count;
}

namespace {

// The active window's menu bar shows an enabled menu that Alt and the
// letter open.
bool MenuBarHolds(char letter) {
  // The title "&File" has the mnemonic Alt+F; the letter is made upper case, so 'f' and 'F' find
  // the same menu.
  const QKeySequence wanted(QString("Alt+") + QChar(letter).toUpper());
  for (QAction* a : MenuBarActions())
    if (a->isEnabled() && QKeySequence::mnemonic(a->text()) == wanted) return true;
  return false;
}

}  // namespace

bool OpenMenuByKey(TUser& user, const std::string& chord) {
  const char letter = chord.empty() ? 0 : chord.back();
  // The chord is pressed a second time only if the first press reached a window as a plain key; a
  // missing menu or a lost key ends the attempt at once.
  for (int press = 0; press < 2; ++press) {
    // As a user presses it: once the menu bar shows the menu.
    if (!user.WaitUntil([&] { return MenuBarHolds(letter); })) {
      std::fprintf(stderr, "display test: the menu bar has no menu for %s: %s\n", chord.c_str(),
                   user.GuiValue<std::string>(MenuBarTitles).value_or("").c_str());
      return false;
    }
    // Read before the key is sent, or a fast arrival would already be in it.
    const int before = *user.GuiValue<int>(KeyPressesTaken);
    user.Key(chord);
    bool taken = false;
    if (!user.WaitUntil([&] {
          taken = KeyPressesTaken() > before;
          return MenuOpen() || taken;
        })) {
      std::fprintf(stderr, "display test: %s neither opened a menu nor reached a window: %s; %s\n",
                   chord.c_str(), user.GuiValue<std::string>(MenuBarTitles).value_or("").c_str(),
                   user.DescribeKeyboard().c_str());
      return false;
    }
    if (*user.GuiValue<bool>(MenuOpen)) return true;
    std::fprintf(stderr, "display test: %s reached a window as a plain key: %s; %s\n",
                 chord.c_str(), user.GuiValue<std::string>(MenuBarTitles).value_or("").c_str(),
                 user.DescribeKeyboard().c_str());
  }
  return false;
}

bool IsActive(TForm* form) {
  QWidget* top = TopLevelOf(form);
  // For an MDI child both must hold: its frame is the active window and the child is the active
  // one in it.
  return top && top->isActiveWindow() && (!IsMdiChild(form) || form->Active());
}

bool Exposed(TForm* form) {
  QWidget* outer = detail::Access::FormPeer(form).outer;
  QWindow* handle = outer ? outer->window()->windowHandle() : nullptr;
  return handle && handle->isExposed();
}

bool OnScreen(TForm* form) {
  QWidget* outer = detail::Access::FormPeer(form).outer;
  // The handle below belongs to the top-level window, so for an MDI child it would say exposed
  // while the child itself is hidden or minimised. The form's own widget is therefore asked first.
  if (!outer || !outer->isVisible() || outer->isMinimized()) return false;
  QWindow* handle = outer->window()->windowHandle();
  return handle && handle->isExposed();
}

bool BringUp(TUser& user, TForm* form) {
  if (!user.WaitUntil([&] { return OnScreen(form); })) return false;
  // A new window normally gets the keyboard by itself; it is activated from outside only if that
  // has not happened within 2 seconds.
  if (GetsKeyboard(user, form, 2s)) return true;
  user.Activate(form);
  return GetsKeyboard(user, form);
}

TRect ScreenRect(TControl* control) {
  QWidget* w = WidgetOf(control);
  // The GUI thread's view of the control, in the screen coordinates that TUser::Click takes; empty
  // without a widget.
  if (!w) return {};
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  return Rect(at.x(), at.y(), at.x() + w->width(), at.y() + w->height());
}

std::string TakesInput(TUser& user, TForm* form, TControl* target, char menuAccel, int x, int y) {
  std::string failures;
  auto fail = [&](const std::string& what) { failures += (failures.empty() ? "" : "; ") + what; };
  int keys = 0, clicks = 0;
  TKeyEvent oldKey;
  TMouseEvent oldMouse;
  bool oldPreview = false;
  // The handlers are wrapped, not replaced: each counts and then calls the old one, so the program
  // behaves as before. If this call does not run, it is abandoned and the handlers are untouched.
  if (!user.Gui([&] {
        oldKey = form->OnKeyDown;
        oldPreview = form->KeyPreview();
        // With the preview on, the form sees the key whichever of its controls has the focus.
        form->SetKeyPreview(true);
        form->OnKeyDown = [&keys, oldKey](TObject* sender, uint16_t& key, TShiftState shift) {
          if (key == VK_F12) ++keys;
          oldKey(sender, key, shift);
        };
        oldMouse = target->OnMouseDown;
        target->OnMouseDown = [&clicks, oldMouse](TObject* sender, TMouseButton button,
                                                  TShiftState shift, int x, int y) {
          ++clicks;
          oldMouse(sender, button, shift, x, y);
        };
      }))
    return "the GUI thread does not answer";
  if (!GetsKeyboard(user, form))
    fail("the window never got the keyboard (" + user.DescribeKeyboard() + ")");
  user.Key("F12");
  if (!user.WaitUntil([&] { return keys > 0; }))
    fail("a key did not reach the window (" + user.DescribeKeyboard() + ")");
  if (x >= 0 && y >= 0)
    user.Click(target, x, y);
  else
    user.Click(target);
  if (!user.WaitUntil([&] { return clicks > 0; }))
    fail("a click did not reach the window (" + user.DescribeKeyboard() + ")");
  // Zero means that the form has no menu to try; 'F' is sent as alt+f.
  if (menuAccel) {
    user.Key(std::string("alt+") +
             static_cast<char>(std::tolower(static_cast<unsigned char>(menuAccel))));
    if (!user.WaitUntil(MenuOpen)) {
      fail("its menu did not open (" + user.DescribeKeyboard() + ")");
    } else {
      user.Key("Escape");
      if (!user.WaitUntil([] { return !MenuOpen(); })) fail("Escape did not close its menu");
    }
  }
  // The wrapped handlers refer to the counters of this function, so the old ones must be back
  // before it returns.
  user.Gui([&] {
    form->OnKeyDown = oldKey;
    form->SetKeyPreview(oldPreview);
    target->OnMouseDown = oldMouse;
  });
  return failures;
}

// ---- Painting on the screen

double Match(const testing::Image& screen, const testing::Image& own) {
  // The result is the share of equal pixels, 0 to 1; the check for an empty image also keeps the
  // division below from dividing by zero.
  if (screen.width != own.width || screen.height != own.height || own.pixels.empty()) return 0;
  size_t same = 0;
  for (size_t i = 0; i < own.pixels.size(); ++i)
    if (screen.pixels[i] == own.pixels[i]) ++same;
  return static_cast<double>(same) / static_cast<double>(own.pixels.size());
}

// The handshake between the painting GUI thread and the waiting user's thread, guarded by m.
// `armed` lets the hook take one paint, `painted` tells the user that it is there, and `released`
// lets the GUI thread go on. It starts armed, so a paint before the first NextPaint is caught too.
struct TPaintWatch::State {
  std::mutex m;
  std::condition_variable cv;
  std::string caption;
  bool armed = true;
  bool painted = false;
  bool released = false;
  TPainted paint;
};

namespace {

// The form's window as it draws itself, without the frame.
testing::Image OwnImage(TForm* form) {
  TForm::Peer& peer = detail::Access::FormPeer(form);
  testing::Image out;
  if (!peer.outer) return out;
  // At least 1 by 1, since an image without an area could not be painted on.
  QImage image(std::max(1, peer.outer->width()), std::max(1, peer.outer->height()),
               QImage::Format_RGB32);
  ++peer.suppressPaintQueue;
  peer.outer->render(&image, QPoint(0, 0), QRegion(),
                     QWidget::DrawChildren | QWidget::DrawWindowBackground);
  --peer.suppressPaintQueue;
  out.width = image.width();
  out.height = image.height();
  out.pixels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
  for (int y = 0; y < out.height; ++y) {
    // Rows are read one by one, as the image may pad them. The mask drops the unused top byte, so
    // 0xFF102030 becomes 0x102030 and can be compared with the screen's pixels.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] =
          line[x] & 0xFFFFFF;
  }
  return out;
}

}  // namespace

TPaintWatch::TPaintWatch(std::string caption) : state_(std::make_shared<State>()) {
  state_->caption = std::move(caption);
  std::weak_ptr<State> weak = state_;
  detail::SetPaintedHook([weak](TForm* form) {
    std::shared_ptr<State> s = weak.lock();
    if (!s) return;
    std::unique_lock<std::mutex> lock(s->m);
    if (!s->armed || (!s->caption.empty() && form->Caption() != s->caption)) return;
    // Disarmed before the form is drawn again below, so that a paint this causes returns at once.
    // The lock is released as well, because the mutex cannot be taken twice by one thread.
    s->armed = false;
    lock.unlock();
    TPainted paint;
    paint.caption = form->Caption();
    paint.screen = ScreenRect(form);
    paint.image = OwnImage(form);
    lock.lock();
    s->paint = std::move(paint);
    s->painted = true;
    s->released = false;
    s->cv.notify_all();
    // The window stands as painted until the user has looked.
    s->cv.wait_for(lock, kWait, [&] { return s->released; });
  });
}

TPaintWatch::~TPaintWatch() {
  // Set to null rather than to an earlier hook, so two watches must not overlap.
  detail::SetPaintedHook(nullptr);
}

bool TPaintWatch::NextPaint(TUser& user, TPainted& result, double& match,
                            std::chrono::milliseconds timeout) {
  std::shared_ptr<State> s = state_;
  {
    // `painted` is not cleared here: a paint caught since the watch was made is returned at once.
    std::unique_lock<std::mutex> lock(s->m);
    s->armed = true;
    if (!s->cv.wait_for(lock, timeout, [&] { return s->painted; })) {
      s->armed = false;
      return false;
    }
    s->painted = false;
    result = s->paint;
  }
  // The X server draws what the program sent in its own time: read until
  // the screen shows the paint, or the time is up.
  match = 0;
  const auto deadline = Clock::now() + 10s;
  for (;;) {
    // The GUI thread is held in the hook meanwhile, so only the X server may be asked here: a Gui
    // call would not be answered. The best share so far is kept, and a low one still returns true,
    // so the caller judges `match`.
    match = std::max(match, Match(user.ScreenImage(result.screen), result.image));
    if (match >= 0.99 || Clock::now() >= deadline) break;
    std::this_thread::sleep_for(kPoll);
  }
  std::lock_guard<std::mutex> lock(s->m);
  s->armed = false;
  // Lets the GUI thread out of the hook; without it the program would stand still until kWait ran
  // out.
  s->released = true;
  s->cv.notify_all();
  return true;
}

// ---- Idle.

struct TPaintCount::State {
  // Kept by form, with its latest caption. There is no lock: the hook writes on the GUI thread, so
  // Clear and ByCaption belong there too.
  std::map<TForm*, std::pair<std::string, Counts>> counts;
};

TPaintCount::TPaintCount() : state_(std::make_shared<State>()) {
  std::weak_ptr<State> weak = state_;
  detail::SetPaintCountHook([weak](TForm* form, bool handler) {
    std::shared_ptr<State> s = weak.lock();
    if (!s) return;
    auto& [caption, c] = s->counts[form];
    caption = form->Caption();
    // A paint counts either for the form's paint handler or for its window, as the hook says.
    ++(handler ? c.handler : c.window);
  });
}

TPaintCount::~TPaintCount() {
  detail::SetPaintCountHook(nullptr);
}

void TPaintCount::Clear() {
  state_->counts.clear();
}

std::map<std::string, TPaintCount::Counts> TPaintCount::ByCaption() const {
  std::map<std::string, Counts> out;
  for (const auto& [form, named] : state_->counts) {
    // Forms with the same caption are added up: 2 and 3 window paints give 5.
    Counts& c = out[named.first];
    c.window += named.second.window;
    c.handler += named.second.handler;
  }
  return out;
}

double ProcessorSeconds() {
  // User and system time of all threads of this process since it started, without the X server and
  // the window manager. Callers take the difference of two calls; 1 s and 500000 microseconds read
  // as 1.5.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace ui::display
