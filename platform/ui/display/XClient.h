// A connection of the display tests' own to the X server: input through
// the server's test extension, requests to the window manager, and what
// the screen shows. Kept apart from the toolkit's headers, with which the
// X headers' names collide.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui::display {

class TXClient {
 public:
  // Throws std::runtime_error when the display cannot be reached.
  explicit TXClient(const std::string& display);
  ~TXClient();
  TXClient(const TXClient&) = delete;
  TXClient& operator=(const TXClient&) = delete;

  // A window manager has announced itself on the screen.
  bool WindowManagerRuns();
  // Maps a window of its own and waits, up to `ms`, until the window
  // manager lists it among its clients (a window manager still starting
  // may drop the request; then the caller asks again).
  bool WindowManagerTakesAWindow(int ms);
  // A key as the server names it with modifiers joined by "+" ("alt+e",
  // "Return", "shift+Tab"); a capital letter is typed with Shift. Throws
  // std::invalid_argument for a name the server does not know.
  void Key(const std::string& chord);
  // A left click, with the modifier keys ("ctrl", "shift", "alt") held
  // down around it.
  void Click(int x, int y, const std::vector<std::string>& modifiers = {});
  // The left button pressed at one point, the pointer moved with it held
  // to another in a few steps, and released there.
  void Drag(int x0, int y0, int x1, int y1);
  // What the window manager lets the user do with a window of the
  // program's (its title bar's buttons and menu), as it names the actions:
  // "_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE", ...
  std::vector<std::string> AllowedActions(unsigned long window);
  // The server gives the keyboard to this window (or one inside it).
  bool HasFocus(unsigned long window);
  // The window the server gives the keyboard to, its top-level window
  // below the root (the window manager's frame, when one runs) and the
  // name of the client window inside it, for the log of a test that
  // failed: "0x400007 (frame 0x200005, \"Main window\")", "none", "root".
  std::string DescribeFocus();
  // The same for the window under the pointer.
  std::string DescribePointer();
  // What the window manager does for a window's close box and for its
  // minimise button.
  void AskToClose(unsigned long window);
  // What a task bar does when the user picks the window.
  void Activate(unsigned long window);
  void Minimize(unsigned long window);
  // The screen's pixels in a rectangle (clipped to the screen), 0x00RRGGBB
  // rows top first; width and height as clipped.
  std::vector<uint32_t> Pixels(int left, int top, int right, int bottom, int& width, int& height);

 private:
  void* display_;
};

}  // namespace ui::display
