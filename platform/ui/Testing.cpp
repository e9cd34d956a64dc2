/*
 * Lets test code act as the user and answers modal dialogs from a script written beforehand. A
 * ModalScript queues expectations; when a form, message, file dialog or printer set-up comes up,
 * the Script functions in ui::detail take the front expectation, compare it with what is shown,
 * and return its answer or report a failure. Keys and the click helpers work from the other side,
 * sending input to controls. The two sides share the single State behind S(), which also records
 * beeps, help calls, program starts and popups. A script must be alive before the code that opens
 * a modal runs, since a modal without one counts as a failure.
 */
#include "platform/ui/Testing.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <filesystem>
#include <optional>
#include <set>

#include "platform/rtl/Cp1252.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/private/FormWidgets.h"
#include "platform/ui/private/TestHooks.h"

namespace ui::testing {

// One awaited modal. The kind decides which fields count: match and fill for a form, lines and
// answer for a message, path, startsIn, save, cancel and anyFileKind for a file dialog, ok for the
// printer set-up. describe is used in failure texts only.
struct ModalScript::Expectation {
  enum class Kind { Form, Message, File, Printer };
  Expectation(Kind k, std::string d) : kind(k), describe(std::move(d)) {}
  Kind kind;
  std::string describe;
  std::function<bool(TForm*)> match;
  std::function<TModalResult(TForm*)> fill;
  std::vector<std::string> lines;
  TModalResult answer = mrNone;
  bool cancel = false;
  bool save = false;
  // Set for a cancelled file dialog, which then fits an open and a save dialog alike.
  bool anyFileKind = false;
  std::string path;
  // Unset means the starting folder is not checked; an empty string would still be compared.
  std::optional<std::string> startsIn;
  bool ok = false;
};

namespace {

// The harness's shared state. The script and the popup menus are borrowed pointers that nothing
// here deletes.
struct State {
  bool enabled = false;
  std::function<void(const std::string&)> fail;
  ModalScript* script = nullptr;
  int beeps = 0;
  std::vector<HelpCall> help;
  std::vector<ProgramStart> programs;
  std::vector<TPopupMenu*> popups;
  int programResult = 42;
  int screenWidth = 1024;
  int screenHeight = 768;
  std::set<std::string> hiddenFonts;
};

// The state is built on first use, so calls made during static initialisation find it ready.
State& S() {
  static State state;
  return state;
}

// Gives at least one line, so a text that splits into nothing becomes one empty line. Expected and
// shown messages both pass through here, which keeps them comparable.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines = SplitLines(text);
  if (lines.empty()) lines.emplace_back();
  return lines;
}

// Puts a message on one line for reports: the lines "Save?" and "Sure?" become "Save? / Sure?".
std::string Join(const std::vector<std::string>& lines) {
  std::string r;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) r += " / ";
    r += lines[i];
  }
  return r;
}

}  // namespace

// Gives the functions in ui::detail the script's own queue and log. Queue returns a reference, so
// erasing from it changes the script itself.
struct ScriptAccess {
  static std::vector<ModalScript::Expectation>& Queue(ModalScript* s) { return *s->queue_; }
  static void Log(ModalScript* s, std::string line) { s->log_.push_back(std::move(line)); }
};

void Enable(bool on) {
  S().enabled = on;
}
bool Enabled() {
  return S().enabled;
}
void SetFailureHandler(std::function<void(const std::string&)> handler) {
  S().fail = std::move(handler);
}

// Puts the records and simulated surroundings back to their initial values between tests. Test
// mode, the failure handler, a running script, the paint hooks and the key and mouse press counts
// keep their state.
void Reset() {
  State& s = S();
  s.beeps = 0;
  s.help.clear();
  s.programs.clear();
  s.popups.clear();
  s.programResult = 42;
  s.screenWidth = 1024;
  s.screenHeight = 768;
  s.hiddenFonts.clear();
  if (Screen) Screen->SetCursor(crDefault);
  if (detail::Access::ResetTerminated() && QCoreApplication::instance()) {
    // Terminate told the toolkit to quit, and from then on every event loop
    // it starts returns at once; only the end of an application loop takes
    // that back.
    QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    // The timer has to be queued before this call, because exec() blocks until something makes it
    // exit.
    QCoreApplication::exec();
  }
}

// ---- ModalScript

ModalScript::ModalScript() : queue_(std::make_unique<std::vector<Expectation>>()) {
  // Fail can return, and then the new script takes over from the one that was running.
  if (S().script) detail::Fail("A ModalScript is already running");
  S().script = this;
}

// Expectations still queued are reported here, so a test that forgets to open a dialog fails
// without calling Verify itself. The comparison keeps an older script from unhooking a newer one
// that has replaced it.
ModalScript::~ModalScript() {
  Verify();
  if (S().script == this) S().script = nullptr;
}

void ModalScript::Add(Expectation e) {
  queue_->push_back(std::move(e));
}

void ModalScript::AddForm(std::string className, std::function<bool(TForm*)> match,
                          std::function<TModalResult(TForm*)> fill) {
  // match decides whether the shown form is the expected one; fill then plays the user and returns
  // the modal result. The class name serves the failure text only.
  Expectation e(Expectation::Kind::Form, "form of class " + className);
  e.match = std::move(match);
  e.fill = std::move(fill);
  Add(std::move(e));
}

ModalScript& ModalScript::Message(std::string text, TModalResult answer) {
  return Message(Lines(text), answer);
}

ModalScript& ModalScript::Message(const std::vector<std::string>& lines, TModalResult answer) {
  Expectation e(Expectation::Kind::Message, "message \"" + Join(lines) + "\"");
  e.lines = lines;
  e.answer = answer;
  Add(std::move(e));
  return *this;
}

ModalScript& ModalScript::OpenFile(std::string path) {
  // The description is built from path before path is moved into the expectation; the order
  // matters here and in the other file expectations.
  Expectation e(Expectation::Kind::File, "open dialog choosing \"" + path + "\"");
  e.path = std::move(path);
  Add(std::move(e));
  return *this;
}

ModalScript& ModalScript::SaveFile(std::string path) {
  Expectation e(Expectation::Kind::File, "save dialog choosing \"" + path + "\"");
  e.path = std::move(path);
  e.save = true;
  Add(std::move(e));
  return *this;
}

ModalScript& ModalScript::SaveFileFrom(std::string startsIn, std::string path) {
  Expectation e(Expectation::Kind::File,
                "save dialog starting in \"" + startsIn + "\", choosing \"" + path + "\"");
  e.path = std::move(path);
  e.startsIn = std::move(startsIn);
  e.save = true;
  Add(std::move(e));
  return *this;
}

ModalScript& ModalScript::CancelFile() {
  Expectation e(Expectation::Kind::File, "file dialog, cancelled");
  e.cancel = true;
  e.anyFileKind = true;
  Add(std::move(e));
  return *this;
}

ModalScript& ModalScript::PrinterSetup(bool ok) {
  Expectation e(Expectation::Kind::Printer,
                ok ? "printer set-up, confirmed" : "printer set-up, cancelled");
  e.ok = ok;
  Add(std::move(e));
  return *this;
}

int ModalScript::Pending() const {
  return static_cast<int>(queue_->size());
}

// Clearing the queue keeps the destructor from reporting the same expectations again after an
// explicit call.
void ModalScript::Verify() {
  for (const auto& e : *queue_) detail::Fail("Expected modal never shown: " + e.describe);
  queue_->clear();
}

const std::vector<std::string>& ModalScript::Log() const {
  return log_;
}

// ---- Keys

void Keys::Send(bool press, uint16_t key, TShiftState shift, const std::string& text) {
  // In an MDI frame the keys go to the active child, if there is one, and otherwise to the frame
  // itself.
  TForm* form = form_;
  if (form->FormStyle() == fsMDIForm && form->ActiveMDIChild()) form = form->ActiveMDIChild();
  TWinControl* c = detail::Access::Active(form);
  // With no active control, the form's client widget receives the key.
  QWidget* w = c ? detail::Access::Widget(c) : detail::Access::FormPeer(form).client;
  Qt::KeyboardModifiers mods = Qt::NoModifier;
  if (shift.Contains(ssShift)) mods |= Qt::ShiftModifier;
  if (shift.Contains(ssCtrl)) mods |= Qt::ControlModifier;
  if (shift.Contains(ssAlt)) mods |= Qt::AltModifier;
  // An explicit text wins; without one the text is worked out from the key and the shift state.
  QString qtext = text.empty() ? detail::TextOfKey(key, shift) : detail::ToQ(text);
  QKeyEvent ev(press ? QEvent::KeyPress : QEvent::KeyRelease, detail::QtKeyOf(key), mods, qtext);
  // sendEvent delivers at once, so the handlers have run when Send returns and the event can live
  // on the stack.
  QCoreApplication::sendEvent(w, &ev);
}

Keys& Keys::Down(uint16_t key, TShiftState shift) {
  Send(true, key, shift, {});
  return *this;
}

Keys& Keys::Up(uint16_t key, TShiftState shift) {
  Send(false, key, shift, {});
  return *this;
}

Keys& Keys::Press(uint16_t key, TShiftState shift) {
  Send(true, key, shift, {});
  Send(false, key, shift, {});
  return *this;
}

// Turns each character into a key press and release, choosing the virtual key and Shift state that
// produce it.
Keys& Keys::Type(std::string_view text) {
  static const uint16_t kCandidates[] = {VK_SPACE,     VK_OEM_1,      VK_OEM_PLUS, VK_OEM_COMMA,
                                         VK_OEM_MINUS, VK_OEM_PERIOD, VK_OEM_2,    VK_OEM_3,
                                         VK_OEM_4,     VK_OEM_5,      VK_OEM_6,    VK_OEM_7};
  for (char ch : text) {
    unsigned char u = static_cast<unsigned char>(ch);
    uint16_t vk = 0;
    TShiftState shift;
    if (u >= 'a' && u <= 'z') {
      // Letter keys carry the capital's code: 'a' is 97, and 97 - 32 gives 65, the code of 'A',
      // sent here without Shift.
      vk = static_cast<uint16_t>(u - 32);
    } else if (u >= 'A' && u <= 'Z') {
      vk = u;
      shift << ssShift;
    } else if (u >= '0' && u <= '9') {
      vk = u;
    } else if (u == '\r' || u == '\n') {
      vk = VK_RETURN;
    } else if (u == '\t') {
      vk = VK_TAB;
    } else if (u == 8) {
      vk = VK_BACK;
    } else {
      QString want = detail::ToQ(std::string(1, ch));
      // Searches for a key whose text is the wanted character, unshifted keys first. The !vk tests
      // make the first match stand. Digit keys are tried only with Shift, since plain digits were
      // handled above.
      for (bool sh : {false, true}) {
        TShiftState s = sh ? TShiftState(ssShift) : TShiftState();
        for (uint16_t c : kCandidates)
          if (!vk && detail::TextOfKey(c, s) == want) {
            vk = c;
            shift = s;
          }
        for (uint16_t c = '0'; c <= '9' && !vk; ++c)
          if (sh && detail::TextOfKey(c, s) == want) {
            vk = c;
            shift = s;
          }
      }
    }
    std::string t(1, ch);
    // A character that no key produces goes out as key 0 with its text attached. For a found key
    // the text stays empty and Send derives it.
    Send(true, vk, shift, vk ? std::string() : t);
    Send(false, vk, shift, vk ? std::string() : t);
  }
  return *this;
}

// ---- User actions

void Click(TControl* control) {
  // The focus moves before the click, so the exit and enter handling of the controls comes ahead
  // of the click handler. A form is not asked to focus itself.
  detail::Barrier([&] {
    auto* wc = dynamic_cast<TWinControl*>(control);
    if (wc && wc->Focusable() && wc->CanFocus())
      if (TForm* f = wc->ParentForm(); f && f != wc) detail::Access::UserFocus(f, wc);
    detail::Access::UserClick(control);
  });
}

void DblClick(TControl* control) {
  detail::Barrier([&] { detail::Access::DblClick(control); });
}

void Choose(TComboBox* combo, int index) {
  detail::Barrier([&] {
    // Focus comes first here too; a combo box that cannot take it still gets the choice.
    if (TForm* f = combo->ParentForm(); f && combo->CanFocus()) detail::Access::UserFocus(f, combo);
    combo->UserChoose(index);
  });
}

void MouseClick(TControl* control) {
  detail::Barrier([&] {
    auto* wc = dynamic_cast<TWinControl*>(control);
    if (wc && wc->Focusable() && wc->CanFocus())
      if (TForm* f = wc->ParentForm(); f && f != wc) detail::Access::UserFocus(f, wc);
    // The click lands in the middle, rounded down: a control of 75 by 25 is hit at (37, 12), in
    // its own coordinates.
    const int x = control->Width() / 2, y = control->Height() / 2;
    detail::Access::MouseDown(control, mbLeft, {ssLeft}, x, y);
    detail::Access::MouseUp(control, mbLeft, {}, x, y);
  });
}

void ClickCell(TCustomGrid* grid, int col, int row) {
  detail::Barrier([&] {
    // The cell is selected before its rectangle is read, so the mouse position fits the grid as
    // the selection leaves it. One pixel in from the top left corner is enough to hit the cell.
    grid->UserSelectCell(col, row);
    TRect r = grid->CellRect(col, row);
    detail::Access::MouseDown(grid, mbLeft, {ssLeft}, r.Left + 1, r.Top + 1);
    detail::Access::MouseUp(grid, mbLeft, {}, r.Left + 1, r.Top + 1);
  });
}

void DblClickCell(TCustomGrid* grid, int col, int row) {
  // A complete single click precedes the double click, so handlers for both run, in that order.
  ClickCell(grid, col, row);
  detail::Barrier([&] { detail::Access::DblClick(grid); });
}

void FireTimer(TTimer* timer) {
  // Calls the handler directly, without waiting for the interval; an inactive timer does nothing.
  if (timer->Active()) detail::Barrier([&] { timer->OnTimer(timer); });
}

void Idle() {
  // The tests' stand-in for the message loop: an ended program stops here.
  try {
    if (Application) Application->ProcessMessages();
  } catch (const ETerminate&) {
  }
}

// ---- Records

int Beeps() {
  return S().beeps;
}
// A reference to the live record: later calls add to it and Reset empties it, so copy it to keep a
// snapshot.
const std::vector<HelpCall>& HelpCalls() {
  return S().help;
}
const std::vector<ProgramStart>& ProgramStarts() {
  return S().programs;
}
const std::vector<TPopupMenu*>& Popups() {
  return S().popups;
}
void SetProgramResult(int result) {
  S().programResult = result;
}
void SetScreenSize(int width, int height) {
  S().screenWidth = width;
  S().screenHeight = height;
}
void HideFont(const std::string& name) {
  S().hiddenFonts.insert(name);
}

// ---- Pictures of forms

TColor Image::Pixel(int x, int y) const {
  // Points outside the picture give clNone instead of reading past the pixels.
  if (x < 0 || y < 0 || x >= width || y >= height) return clNone;
  // Rows are stored one after another from the top: in a picture 100 wide, (5, 2) is element 2 *
  // 100 + 5 = 205. Each element is 0xRRGGBB.
  uint32_t p = pixels[static_cast<size_t>(y) * width + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

Image GrabImage(TForm* form) {
  // Pending messages are handled first, so the picture shows their effects.
  Idle();
  QImage img = detail::RenderForm(form);
  Image out;
  out.width = img.width();
  out.height = img.height();
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // Reads each pixel as 32 bits, so RenderForm must return an image in a 32-bit format. Masking
    // drops the alpha byte, leaving only colour to compare.
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < out.width; ++x)
      out.pixels[static_cast<size_t>(y) * out.width + x] = line[x] & 0xFFFFFF;
  }
  return out;
}

// Returns false when the PNG cannot be written.
bool Grab(TForm* form, const std::string& pngPath) {
  Idle();
  QImage img = detail::RenderForm(form);
  return img.save(QString::fromStdString(pngPath), "PNG");
}

bool SaveImage(const Image& image, const std::string& pngPath) {
  // An empty picture is refused. Otherwise pixels must hold width * height elements, because the
  // loops below do not check its size.
  if (image.width <= 0 || image.height <= 0) return false;
  QImage img(image.width, image.height, QImage::Format_RGB32);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      img.setPixel(x, y, 0xFF000000u | image.pixels[static_cast<size_t>(y) * image.width + x]);
  return img.save(QString::fromStdString(pngPath), "PNG");
}

bool GrabMenu(TForm* frame, TMenuItem* item, const std::string& pngPath) {
  Idle();
  QMenu menu;
  detail::BuildMenu(&menu, item);
  // Only the frame's own window menu gets the list of open windows; frame may be null for other
  // menus.
  if (frame && item == frame->WindowMenu()) detail::AddWindowList(&menu, frame);
  // The menu is never popped up, so it has to be styled and sized by hand before its size is used
  // for the image.
  menu.ensurePolished();
  menu.adjustSize();
  QImage img(menu.size(), QImage::Format_RGB32);
  img.fill(Qt::white);
  menu.render(&img);
  return img.save(QString::fromStdString(pngPath), "PNG");
}

}  // namespace ui::testing

// ---- The layer's side of the harness

namespace ui::detail {

using testing::Join;
using testing::ModalScript;
using testing::S;
using testing::ScriptAccess;
using Kind = ModalScript::Expectation::Kind;

bool TestMode() {
  return S().enabled;
}

namespace {
std::function<void(TForm*)>& PaintedHook() {
  static std::function<void(TForm*)> hook;
  return hook;
}
}  // namespace

void SetPaintedHook(std::function<void(TForm*)> hook) {
  PaintedHook() = std::move(hook);
}

// Does nothing until a hook is set; setting an empty function switches the hook off again.
void FormPaintedNow(TForm* form) {
  if (PaintedHook()) PaintedHook()(form);
}

namespace {
std::function<void(TForm*, bool)>& PaintCountHook() {
  static std::function<void(TForm*, bool)> hook;
  return hook;
}
}  // namespace

void SetPaintCountHook(std::function<void(TForm*, bool)> hook) {
  PaintCountHook() = std::move(hook);
}

void FormPaintCounted(TForm* form, bool handler) {
  if (PaintCountHook()) PaintCountHook()(form, handler);
}

namespace {
// The key and mouse presses handed to the forms so far.
int keyPresses = 0;
// Both counts only grow, and Reset leaves them alone, so a test should compare two readings.
int mousePresses = 0;
}  // namespace

void KeyPressTaken() {
  ++keyPresses;
}

int KeyPressesTaken() {
  return keyPresses;
}

void MousePressTaken() {
  ++mousePresses;
}

int MousePressesTaken() {
  return mousePresses;
}

// Without a handler the message goes to stderr and the caller carries on, so code that reports a
// failure must still produce a usable result.
void Fail(const std::string& message) {
  if (S().fail)
    S().fail(message);
  else
    fprintf(stderr, "ui test failure: %s\n", message.c_str());
}

namespace {

// The next expectation, when it is of `kind`; otherwise the test fails.
ModalScript::Expectation* Next(Kind kind, const std::string& what) {
  // Returns a pointer into the queue and leaves the entry there: the caller must call Pop, and
  // must not use the pointer afterwards.
  ModalScript* script = S().script;
  if (!script) {
    Fail("Unexpected " + what + " (no ModalScript is running)");
    return nullptr;
  }
  // Logged before any check, so the log also holds modals that were not expected.
  ScriptAccess::Log(script, what);
  auto& queue = ScriptAccess::Queue(script);
  if (queue.empty()) {
    Fail("Unexpected " + what + " (no expectation is left)");
    return nullptr;
  }
  if (queue.front().kind != kind) {
    Fail("Unexpected " + what + "; expected " + queue.front().describe);
    // The expectation that did not fit is dropped. With a message and then a form queued, a form
    // shown first fails and uses up the message; the next form meets the form's expectation.
    queue.erase(queue.begin());
    return nullptr;
  }
  return &queue.front();
}

// Needs a running script with a non-empty queue, which a non-null result from Next guarantees.
void Pop() {
  auto& queue = ScriptAccess::Queue(S().script);
  queue.erase(queue.begin());
}

}  // namespace

// Returns true when the script has handled the form and set result; on false, result is left as it
// was.
bool ScriptFormModal(TForm* form, TModalResult& result) {
  std::string what = "modal form \"" + form->Caption() + "\" (" + typeid(*form).name() + ")";
  ModalScript::Expectation* e = Next(Kind::Form, what);
  if (!e) return false;
  if (!e->match(form)) {
    Fail("Unexpected " + what + "; expected " + e->describe);
    Pop();
    return false;
  }
  // fill is moved out and its entry removed before it runs, because it may open further modals,
  // and those must find their own expectations at the front.
  auto fill = std::move(e->fill);
  Pop();
  try {
    result = fill(form);
  } catch (const std::exception& ex) {
    Fail("The script for " + what + " raised: " + ex.what());
    // A script that throws counts as a cancelled form, so the program under test goes on and the
    // exception does not travel through it.
    result = mrCancel;
  }
  return true;
}

// What an unscripted message is answered with: the way out of it (Cancel,
// else No, else OK), never its default, so that a program that asks again
// and again on a wrong answer (a search that wraps for ever, say) stops at
// once instead of running the test into its time limit. An unscripted form
// is cancelled likewise.
namespace {
TModalResult WayOut(const MessageRequest& request) {
  // The order of this list decides, not that of the buttons: Yes and No give mrNo. If none of the
  // three is offered, the request's default is returned.
  for (const TModalResult out : {mrCancel, mrNo, mrOk})
    if (std::find(request.buttons.begin(), request.buttons.end(), out) != request.buttons.end())
      return out;
  return request.defaultAnswer;
}
}  // namespace

TModalResult ScriptMessage(const MessageRequest& request) {
  CheckNotPainting("A message box");
  // Indexed by the request's kind, so the order must follow that enumeration.
  const char* kinds[] = {"message dialog", "message", "message box", "exception message"};
  std::string what = std::string(kinds[static_cast<int>(request.kind)]) + " \"" +
                     testing::Join(testing::Lines(request.text)) + "\"";
  ModalScript::Expectation* e = Next(Kind::Message, what);
  if (!e) return WayOut(request);
  std::vector<std::string> lines = testing::Lines(request.text);
  bool same = lines == e->lines;
  // The answer and description are copied out because Pop destroys the expectation e points to.
  TModalResult answer = e->answer;
  std::string expected = e->describe;
  Pop();
  if (!same) {
    Fail("Unexpected " + what + "; expected " + expected);
    return WayOut(request);
  }
  // A user could not press a button that is not there, so such an answer is a failure even when
  // the text matched.
  if (std::find(request.buttons.begin(), request.buttons.end(), answer) == request.buttons.end()) {
    Fail("The answer " + std::string(ModalResultName(answer)) + " is not a button of " + what);
    return WayOut(request);
  }
  return answer;
}

bool ScriptFileDialog(FileDialogKind kind, const std::string& title, const std::string& initialDir,
                      std::string& fileName, bool mustExist) {
  bool save = kind == FileDialogKind::Save;
  std::string what = std::string(save ? "save" : "open") + " dialog \"" + title + "\"";
  ModalScript::Expectation* e = Next(Kind::File, what);
  if (!e) return false;
  // A copy, because the entry is removed before the checks that still read it. Whatever their
  // outcome, the expectation is used up.
  ModalScript::Expectation copy = *e;
  Pop();
  if (!copy.anyFileKind && copy.save != save) {
    Fail("Unexpected " + what + "; expected " + copy.describe);
    return false;
  }
  // Compared character by character, so a trailing separator or different case is a mismatch. This
  // comes before the cancel test.
  if (copy.startsIn && *copy.startsIn != initialDir) {
    Fail("The " + what + " starts in \"" + initialDir + "\"; expected " + copy.describe);
    return false;
  }
  if (copy.cancel) return false;
  // The script's path is in code page 1252 and is converted for this check only; the caller
  // receives it unconverted.
  if (mustExist && !std::filesystem::exists(rtl::Cp1252ToUtf8(copy.path))) {
    Fail("The " + what + " only accepts existing files; \"" + copy.path + "\" does not exist");
    return false;
  }
  fileName = copy.path;
  return true;
}

bool ScriptPrinterSetup() {
  ModalScript::Expectation* e = Next(Kind::Printer, "printer set-up");
  if (!e) return false;
  bool ok = e->ok;
  Pop();
  return ok;
}

void RecordBeep(unsigned) {
  ++S().beeps;
}

void RecordHelp(const std::string& kind, int context, const std::string& topic) {
  S().help.push_back({kind, context, topic});
}

// Starts nothing: the call is recorded and the result set by SetProgramResult is returned.
int RecordProgramStart(const std::string& program, const std::vector<std::string>& args,
                       const std::string& folder) {
  S().programs.push_back({program, args, folder});
  return S().programResult;
}

void RecordPopup(TPopupMenu* menu) {
  S().popups.push_back(menu);
}

// Gives 0 outside test mode, even if SetScreenSize has been called.
int ScreenWidth() {
  return S().enabled ? S().screenWidth : 0;
}
int ScreenHeight() {
  return S().enabled ? S().screenHeight : 0;
}
// Matches the exact name, including case, and does not depend on test mode.
bool FontHidden(const std::string& name) {
  return S().hiddenFonts.count(name) > 0;
}

}  // namespace ui::detail
