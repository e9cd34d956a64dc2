/*
 * Acts as a user at an X display over a connection of its own: XTest events stand for keys, clicks
 * and drags, client messages to the root window ask the window manager for what its buttons and a
 * task bar do, and queries read back focus, pointer, properties and pixels. Windows are passed as
 * plain X ids and points as root window coordinates. The calls that send input or requests end
 * with XSync, so the X server has processed them on return; the program and the window manager may
 * still have to react, which a caller must wait for.
 */
#include "platform/ui/display/XClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <time.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <stdexcept>

namespace ui::display {

namespace {

Display* D(void* display) {
  return static_cast<Display*>(display);
}

// Xlib's default handler ends the process on a protocol error. A window may vanish between
// learning its id and asking about it, so errors are dropped here and the callers go by the return
// values of their calls.
int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

// The error handler belongs to the whole process, not to this connection. When the display cannot
// be opened the constructor throws, so the destructor never runs with a null display.
TXClient::TXClient(const std::string& display) {
  XSetErrorHandler(IgnoreXErrors);
  display_ = XOpenDisplay(display.c_str());
  if (!display_) throw std::runtime_error("cannot reach the display " + display);
}

TXClient::~TXClient() {
  XCloseDisplay(D(display_));
}

bool TXClient::WindowManagerRuns() {
  Display* dpy = D(display_);
  Atom check = XInternAtom(dpy, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int rc = XGetWindowProperty(dpy, DefaultRootWindow(dpy), check, 0, 1, False, XA_WINDOW,
                                    &type, &format, &items, &after, &data);
  // A missing property, or one of another type, still returns Success but with no items, so the
  // item count decides.
  const bool found = rc == Success && data && items == 1;
  if (data) XFree(data);
  return found;
}

std::vector<std::string> TXClient::AllowedActions(unsigned long window) {
  Display* dpy = D(display_);
  const Atom allowed = XInternAtom(dpy, "_NET_WM_ALLOWED_ACTIONS", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<std::string> names;
  if (XGetWindowProperty(dpy, static_cast<Window>(window), allowed, 0, 64, False, XA_ATOM, &type,
                         &format, &items, &after, &data) == Success &&
      data && format == 32) {
    // Xlib hands out format 32 data as an array of longs, also where a long has 64 bits. Atom has
    // that size, so the cast holds; an array of 32-bit integers would not.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < items; ++i) {
      char* name = XGetAtomName(dpy, atoms[i]);
      if (!name) continue;
      names.emplace_back(name);
      XFree(name);
    }
  }
  if (data) XFree(data);
  return names;
}

// Tests the window manager by its work: maps a small window and looks for it in the root's client
// list. Looks are 20 ms apart and only the pauses count towards the limit, so ms = 100 gives at
// most five looks, and 0 gives none and returns false.
bool TXClient::WindowManagerTakesAWindow(int ms) {
  Display* dpy = D(display_);
  const Window root = DefaultRootWindow(dpy);
  const Window probe = XCreateSimpleWindow(dpy, root, 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(dpy, probe);
  XSync(dpy, False);
  const Atom clients = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
  bool listed = false;
  for (int waited = 0; waited < ms && !listed; waited += 20) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy, root, clients, 0, 4096, False, XA_WINDOW, &type, &format, &items,
                           &after, &data) == Success &&
        data) {
      const auto* list = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long i = 0; i < items; ++i)
        if (list[i] == probe) listed = true;
    }
    if (data) XFree(data);
    if (!listed) {
      struct timespec pause {
        0, 20 * 1000 * 1000
      };
      nanosleep(&pause, nullptr);
    }
  }
  // Destroyed whether it was listed or not, so that no probe stays on the screen for the tests to
  // meet.
  XDestroyWindow(dpy, probe);
  XSync(dpy, False);
  return listed;
}

// Types a chord: every part but the last is a modifier, the last is a keysym name. "ctrl+A"
// becomes Control and Shift down, a down, a up, Shift up, Control up. Since "+" separates the
// parts, the plus key goes by its name, "plus". An unknown name throws before the first event is
// sent, so no key stays held.
void TXClient::Key(const std::string& chord) {
  Display* dpy = D(display_);
  std::vector<std::string> parts;
  std::string part;
  std::stringstream in(chord);
  while (std::getline(in, part, '+')) parts.push_back(part);
  if (parts.empty()) return;
  std::vector<KeyCode> modifiers;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::string m = parts[i];
    std::transform(m.begin(), m.end(), m.begin(), [](unsigned char c) { return std::tolower(c); });
    const KeySym sym = m == "ctrl" || m == "control" ? XK_Control_L
                       : m == "alt"                  ? XK_Alt_L
                       : m == "shift"                ? XK_Shift_L
                                                     : NoSymbol;
    if (sym == NoSymbol) throw std::invalid_argument("no modifier " + parts[i]);
    modifiers.push_back(XKeysymToKeycode(dpy, sym));
  }
  std::string name = parts.back();
  // Only a single capital letter is turned into Shift and its small letter; longer names such as
  // "Return" or "F12" keep their case, which XStringToKeysym needs.
  if (name.size() == 1 && std::isupper(static_cast<unsigned char>(name[0]))) {
    modifiers.push_back(XKeysymToKeycode(dpy, XK_Shift_L));
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
  }
  const KeySym sym = XStringToKeysym(name.c_str());
  if (sym == NoSymbol) throw std::invalid_argument("no key " + parts.back());
  const KeyCode code = XKeysymToKeycode(dpy, sym);
  for (KeyCode m : modifiers) XTestFakeKeyEvent(dpy, m, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  // The modifiers are released last pressed first. The server keeps the key state for all clients,
  // so one left down would change every later key and click.
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it)
    XTestFakeKeyEvent(dpy, *it, False, CurrentTime);
  XSync(dpy, False);
}

// Modifier names must be in lower case here, and "control" is not taken, unlike in Key. They are
// all looked up before the pointer moves, so a wrong name throws with nothing sent.
void TXClient::Click(int x, int y, const std::vector<std::string>& modifiers) {
  Display* dpy = D(display_);
  std::vector<KeyCode> held;
  for (const std::string& m : modifiers) {
    const KeySym sym = m == "ctrl"    ? XK_Control_L
                       : m == "alt"   ? XK_Alt_L
                       : m == "shift" ? XK_Shift_L
                                      : NoSymbol;
    if (sym == NoSymbol) throw std::invalid_argument("no modifier " + m);
    held.push_back(XKeysymToKeycode(dpy, sym));
  }
  XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
  XSync(dpy, False);
  for (KeyCode k : held) XTestFakeKeyEvent(dpy, k, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  for (auto it = held.rbegin(); it != held.rend(); ++it)
    XTestFakeKeyEvent(dpy, *it, False, CurrentTime);
  XSync(dpy, False);
}

void TXClient::Drag(int x0, int y0, int x1, int y1) {
  Display* dpy = D(display_);
  XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x0, y0, CurrentTime);
  XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
  XSync(dpy, False);
  // The pointer goes in steps so that the window sees movement with the button down, not one jump.
  // Multiplying before dividing makes the last step land exactly on the end: from x 10 to 20 the
  // stops are 12, 15, 17 and 20.
  constexpr int kSteps = 4;
  for (int step = 1; step <= kSteps; ++step) {
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x0 + (x1 - x0) * step / kSteps,
                         y0 + (y1 - y0) * step / kSteps, CurrentTime);
    XSync(dpy, False);
  }
  XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
  XSync(dpy, False);
}

bool TXClient::HasFocus(unsigned long window) {
  Display* dpy = D(display_);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  const Window root = DefaultRootWindow(dpy);
  // The focus may be in a descendant of the window asked about, so the walk climbs from the focus
  // window towards the root. None and PointerRoot are special values, not windows, and must not
  // reach XQueryTree. A window that vanishes on the way makes the query fail, which counts as no
  // focus.
  while (focus != None && focus != PointerRoot && focus != root) {
    if (focus == window) return true;
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, focus, &rootReturn, &parent, &children, &count)) return false;
    if (children) XFree(children);
    focus = parent;
  }
  return false;
}

namespace {

// The name of a window or of the first named window inside it ("" for
// none within a few levels).
std::string NameIn(Display* dpy, Window window, int depth = 0) {
  char* name = nullptr;
  if (XFetchName(dpy, window, &name) && name) {
    std::string found = name;
    XFree(name);
    return found;
  }
  // Names are read at depths 0 to 3, the window itself and three levels below it. A window
  // manager's frame may have no name of its own while the program's window inside it has one.
  if (depth >= 3) return "";
  Window rootReturn = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(dpy, window, &rootReturn, &parent, &children, &count)) return "";
  std::string found;
  for (unsigned int i = 0; i < count && found.empty(); ++i)
    found = NameIn(dpy, children[i], depth + 1);
  if (children) XFree(children);
  return found;
}

std::string Hex(unsigned long id) {
  std::ostringstream s;
  s << "0x" << std::hex << id;
  return s.str();
}

}  // namespace

namespace {

// A window, its top-level window below the root and the name inside that.
std::string DescribeWindow(Display* dpy, Window window) {
  const Window root = DefaultRootWindow(dpy);
  if (window == None) return "none";
  if (window == PointerRoot) return "pointer root";
  if (window == root) return "root";
  Window top = window;
  // Climbs until the parent is the root. If a query fails because the window is gone, the last
  // window reached stands as the top one. The result reads like 0x1c00007 (top 0x600012,
  // "Options").
  for (;;) {
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, top, &rootReturn, &parent, &children, &count)) break;
    if (children) XFree(children);
    if (parent == root || parent == None) break;
    top = parent;
  }
  return Hex(window) + " (top " + Hex(top) + ", \"" + NameIn(dpy, top) + "\")";
}

}  // namespace

std::string TXClient::DescribeFocus() {
  Display* dpy = D(display_);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(dpy, &focus, &revert);
  return DescribeWindow(dpy, focus);
}

std::string TXClient::DescribePointer() {
  Display* dpy = D(display_);
  Window rootReturn = None, child = None;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  Window at = DefaultRootWindow(dpy);
  // Down to the innermost window under the pointer.
  while (XQueryPointer(dpy, at, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask) &&
         child != None)
    at = child;
  return DescribeWindow(dpy, at) + " at " + std::to_string(rootX) + "," + std::to_string(rootY);
}

namespace {

// A request to the window manager about a window, as the user's tools
// (a pager, a task bar) send it.
void AskWindowManager(Display* dpy, unsigned long window, const char* request, long l0, long l1) {
  // Zeroed first, so the data fields not set below go out as 0.
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = XInternAtom(dpy, request, False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  // A window manager selects SubstructureRedirect on the root window, so an event sent there with
  // this mask reaches it, not the window concerned. Without one the request has no effect.
  XSendEvent(dpy, DefaultRootWindow(dpy), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &e);
  XSync(dpy, False);
}

// The source indication of the EWMH standard for pagers and other tools acting for the user; a
// window manager may treat a request from an ordinary application more strictly.
constexpr long kFromUserTools = 2;

}  // namespace

// The time comes first and the source second in this message; _NET_ACTIVE_WINDOW in Activate has
// them the other way round.
void TXClient::AskToClose(unsigned long window) {
  AskWindowManager(D(display_), window, "_NET_CLOSE_WINDOW", CurrentTime, kFromUserTools);
}

void TXClient::Activate(unsigned long window) {
  AskWindowManager(D(display_), window, "_NET_ACTIVE_WINDOW", kFromUserTools, CurrentTime);
}

void TXClient::Minimize(unsigned long window) {
  Display* dpy = D(display_);
  XIconifyWindow(dpy, window, DefaultScreen(dpy));
  XSync(dpy, False);
}

// Reads a screen rectangle, right and bottom excluded, row by row from the top. It is cut to the
// screen first: left -10 and right 50 give a width of 50 that starts at screen column 0, so
// callers must go by the returned width and height. When nothing is left, or the server gives no
// image, the result is empty and both sizes are 0.
std::vector<uint32_t> TXClient::Pixels(int left, int top, int right, int bottom, int& width,
                                       int& height) {
  Display* dpy = D(display_);
  width = height = 0;
  left = std::max(0, left);
  top = std::max(0, top);
  right = std::min(DisplayWidth(dpy, DefaultScreen(dpy)), right);
  bottom = std::min(DisplayHeight(dpy, DefaultScreen(dpy)), bottom);
  std::vector<uint32_t> pixels;
  if (right <= left || bottom <= top) return pixels;
  XImage* image =
      XGetImage(dpy, DefaultRootWindow(dpy), left, top, static_cast<unsigned>(right - left),
                static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap);
  if (!image) return pixels;
  width = right - left;
  height = bottom - top;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  // XGetPixel deals with the image's depth and byte order; the mask keeps the low 24 bits, so
  // padding or alpha bits cannot upset a comparison of colours.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

}  // namespace ui::display
