// Forms, the application object and the screen.
//
// A form is a top-level window, an MDI frame, a child of the MDI frame, or
// a borderless splash. Its outer size (Left/Top/Width/Height) and its client
// size differ by fixed frame metrics (FrameMetrics), the same on screen and
// offscreen.
//
// Key dispatch, in this order, for the focused control of a form:
//   1. menu shortcuts: the active MDI child's menu, the main form's menu
//      (hidden items included; not while a modal form is up), the popup
//      menus of the control and its parents; but a text field keeps its
//      standard editing keys (IsEditingKey, Controls.h);
//   2. dialog keys: Tab moves the focus (the form's fields first, then
//      its buttons, each in tab order), arrows move it off buttons, Enter
//      presses the focused or default button unless the control wants
//      Return, Esc presses the Cancel button;
//   3. OnKeyDown of the form (KeyPreview), then of the control; a Key set
//      to 0 stops the control's own key handling but not the character;
//   4. with Alt, a character fires the accelerators of the form's
//      controls, else opens the menu bar's menu of it (and is used up);
//      without Alt a letter is a letter, also on a button;
//   5. OnKeyPress of the form (KeyPreview), then of the control; a Key set
//      to #0 swallows the character;
//   6. the control's own handling (F1 opens help by context).
//
// OnPaint never runs inside a toolkit paint event: such an event queues one
// call, run when control returns to the message loop; Repaint() runs it at
// once. Every entry from the toolkit into handlers goes through one
// exception barrier (TApplication::HandleException).
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace ui {

class TMainMenu;
class TMenuItem;

namespace detail {
// What the form leaves to the toolkit widget of the focused control after
// dispatching a key: the key (possibly changed by a handler) and the
// character (possibly changed), each when it is still wanted.
struct KeyOutcome {
  bool key = false;
  uint16_t vk = 0;
  bool chr = false;
  char ch = 0;
};
}  // namespace detail

enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
using enum TFormStyle;
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter };
using enum TPosition;
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
using enum TWindowState;
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using enum TCloseAction;
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum class TTileMode { tbHorizontal, tbVertical };
using enum TTileMode;

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

// The frame around a form's client area.
struct TFrameMetrics {
  int Border = 0;   // each side
  int Caption = 0;  // title bar, including its bottom line
  int Menu = 0;     // menu bar
};

struct TSizeConstraints {
  int MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;  // 0: none
};

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  // ---- Appearance and placement.
  TFormStyle FormStyle() const { return formStyle_; }
  void SetFormStyle(TFormStyle style);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition Position() const { return position_; }
  void SetPosition(TPosition position) { position_ = position; }
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);
  TSizeConstraints Constraints() const { return constraints_; }
  void SetConstraints(TSizeConstraints c);
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool on) { keyPreview_ = on; }
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);
  TFrameMetrics FrameMetrics() const;
  TRect ClientRect() const override;
  void SetBounds(int left, int top, int width, int height) override;

  // ---- Showing and closing.
  void Show();
  void SetVisible(bool visible) override;
  // Shows the form modally and returns its modal result. In test mode the
  // next expectation of the running ModalScript answers for the user.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result);
  bool Modal() const { return modal_; }
  // Asks OnCloseQuery, runs OnClose and carries out its action (hide,
  // minimise, free); a modal form ends its modal state with mrCancel.
  void Close();
  bool CloseQuery();
  // Frees the form once control returns to the message loop; it leaves the
  // MDI child list and the screen at once.
  void Release();
  bool Released() const { return released_; }
  void Invalidate() override;
  void Repaint() override;
  void Update() override;
  // Brings a shown form up and activates it (an MDI child among its siblings).
  void BringToFront() override;

  // ---- Focus.
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);
  // Moves the focus to the next (or previous) tab stop; true when it moved.
  bool SelectNext(TWinControl* current, bool forward);
  bool Active() const;

  // ---- MDI frame.
  int MDIChildCount() const { return static_cast<int>(mdiChildren_.size()); }
  // Children in z-order: 0 is the active one.
  TForm* MDIChildren(int index) const;
  TForm* ActiveMDIChild() const { return mdiChildren_.empty() ? nullptr : mdiChildren_.front(); }
  TTileMode TileMode() const { return tileMode_; }
  void SetTileMode(TTileMode mode) { tileMode_ = mode; }
  void Tile();
  void Cascade();
  void ArrangeIcons();
  void Next();
  void Previous();
  // The client area of the MDI frame that the children live in.
  TRect MDIClientRect() const;

  // The menu bar as shown: the form's main menu with the active MDI child's
  // items merged by group index.
  std::vector<TMenuItem*> MergedMenuItems() const;
  // The item of the frame's menu under which the open children are listed
  // (after a separator, the active one checked; choosing one brings it
  // forward); null for none.
  TMenuItem* WindowMenu() const { return windowMenu_; }
  void SetWindowMenu(TMenuItem* item);
  // The children that the window menu lists, in its order (at most nine).
  std::vector<TForm*> WindowMenuChildren() const;

  // Runs once, after the constructor, when the form is made with ui::Create
  // (a form with this handler that was made otherwise refuses to show).
  TNotifyEvent OnCreate;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  // Runs before the form is freed by Free, Release (Close with caFree) or
  // its owner; a plain delete skips it.
  TNotifyEvent OnDestroy;

  // Runs after construction: fires OnCreate once. ui::Create does it.
  void AfterConstruction();
  bool Created() const { return created_; }

 protected:
  friend struct detail::Access;
  friend class TApplication;
  friend class TControl;
  friend class TWinControl;

  QWidget* ClientWidget() const override;
  TRect AlignRect() const override;
  void AlignControls() override;
  void BeforeDestruction() override;
  void BoundsChanged(bool moved, bool resized) override;
  void SyncGeometry() override;
  void TextChanged() override;
  void ColorChanged() override;
  virtual void DoClose(TCloseAction& action) { OnClose(this, action); }
  virtual void DoShow() { OnShow(this); }
  virtual void DoHide() { OnHide(this); }
  virtual void Paint() { OnPaint(this); }
  virtual void Activate() { OnActivate(this); }
  virtual void Deactivate() { OnDeactivate(this); }

 public:
  struct Peer;  // the toolkit's widgets behind the form (private to the layer)

 private:
  void BuildPeer();
  void ApplyWindowFlags();
  void CheckCreated() const;
  void ApplyPosition();
  void CloseModal();
  TModalResult RunModalLoop();
  TModalResult RunScriptedModal();
  // Offscreen, where nobody can answer: answers as Enter (else Escape)
  // would, saying so on the standard error; true when the form has closed
  // (or gone).
  bool AnswerUnseen();
  void QueuePaint();
  void RunQueuedPaint();
  // Draws the window on the screen now (Update, Repaint).
  void PaintWindowNow();
  void ControlRemoved(TControl* control);
  void ControlHiddenOrDisabled(TControl* control);
  void FocusChanged(TWinControl* from, TWinControl* to);
  void FocusFirst();
  detail::KeyOutcome DispatchKeyDown(uint16_t key, TShiftState shift, char ch);
  void DispatchKeyUp(uint16_t key, TShiftState shift);
  bool DialogKey(TWinControl* control, uint16_t key, TShiftState shift);
  bool TakesNoKeys();
  bool MenuKey(TWinControl* control, uint16_t key, TShiftState shift);
  bool DialogCharAll(char ch);
  void HelpKey(TWinControl* control);
  void UserFocus(TWinControl* control);
  void UserActivate();
  void UserResized(int clientWidth, int clientHeight);
  void UserMoved(int left, int top);
  TForm* MdiFrame() const;
  void MdiAdd(TForm* child);
  void MdiRemove(TForm* child);
  void MdiActivate(TForm* child);
  // An MDI child made the active one: the window system's keyboard focus
  // goes to its active control (its first tab stop when it has none).
  void TakeKeyboard();
  void MenuChanged();
  void ApplyConstraints(int& width, int& height) const;

  TFormStyle formStyle_ = fsNormal;
  TBorderStyle borderStyle_ = bsSizeable;
  TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
  TPosition position_ = poDesigned;
  TWindowState windowState_ = wsNormal;
  TRect normalBounds_;
  TSizeConstraints constraints_;
  bool keyPreview_ = false;
  TMainMenu* menu_ = nullptr;
  TMenuItem* windowMenu_ = nullptr;
  TWinControl* activeControl_ = nullptr;
  TWinControl* entered_ = nullptr;  // the control whose OnEnter ran last
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool created_ = false;
  bool released_ = false;
  bool paintQueued_ = false;
  bool shownOnce_ = false;
  std::vector<TForm*> mdiChildren_;
  TTileMode tileMode_ = tbHorizontal;
  std::unique_ptr<Peer> peer_;
  std::function<void()> exitModalLoop_;
};

// Creates a form (or any component) and runs its OnCreate.
template <class T, class... Args>
T* Create(Args&&... args) {
  T* object = new T(std::forward<Args>(args)...);
  if constexpr (std::is_base_of_v<TForm, T>) object->AfterConstruction();
  return object;
}

using TExceptionEvent = TEvent<TObject*, const std::exception&>;

// Raised to end the program at once, from any depth below a handler. It is
// deliberately no std::exception, so that no handler of database, engine or
// conversion errors takes it for one of its own and goes on. The layer's
// exception barrier ends the message loop (TApplication::Terminate: no
// form's close handler runs), and every modal loop and ProcessMessages that
// it ended raises it again in its caller, so that the steps after them do
// not run either. The program's main catches what reaches it.
class ETerminate {
 public:
  explicit ETerminate(std::string message) : message_(std::move(message)) {}
  virtual ~ETerminate() = default;
  const std::string& Message() const noexcept { return message_; }

 private:
  std::string message_;
};

class TApplication : public TComponent {
 public:
  // Creates the toolkit's application object and the layer's globals
  // (Application, Screen). Call once at the start of main.
  static void Initialize(int& argc, char** argv);

  const AnsiString& Title() const { return title_; }
  void SetTitle(AnsiString title) { title_ = std::move(title); }
  const AnsiString& HelpFile() const { return helpFile_; }
  void SetHelpFile(AnsiString file) { helpFile_ = std::move(file); }
  TForm* MainForm() const { return mainForm_; }
  // Creates a form; the first one created this way is the main form.
  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    T* form = Create<T>(std::forward<Args>(args)...);
    if (!mainForm_) mainForm_ = form;
    return form;
  }
  void SetMainForm(TForm* form) { mainForm_ = form; }

  // Shows the main form and runs the message loop until Terminate.
  void Run();
  // Ends the message loop as soon as control returns to it; no form's
  // close handler runs.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Terminates because an ETerminate reached a barrier; from then on each
  // modal loop and ProcessMessages raises it again when it returns.
  void TerminateBy(std::exception_ptr reason);
  bool Aborted() const { return static_cast<bool>(abortReason_); }
  // Raises the ETerminate that ended the program, if one did.
  void RaiseIfAborted() const;
  // Handles pending window messages, queued paint handlers and releases.
  void ProcessMessages();
  // Minimises the application (its main form, when it has one). Restore
  // brings it back and fires OnRestore, as a restore by the user through
  // the desktop does.
  void Minimize();
  void Restore();
  bool Minimized() const;
  // Shows the message of an exception that a handler let through
  // (OnException instead, when assigned).
  void HandleException(const std::exception& e);
  void ShowException(const std::exception& e);
  // Help by context number or topic name, from the help file.
  bool HelpContext(int context);
  bool HelpJump(const AnsiString& topic);

  TExceptionEvent OnException;
  // The application came back from being minimised.
  TNotifyEvent OnRestore;

 private:
  friend class TForm;
  friend struct detail::Access;
  TApplication() : TComponent(nullptr) {}
  // The desktop minimised or restored the main form.
  void MainFormMinimized(bool minimized);
  AnsiString title_;
  AnsiString helpFile_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool minimized_ = false;
  std::exception_ptr abortReason_;
};

class TScreen : public TComponent {
 public:
  int Width() const;
  int Height() const;
  TCursor Cursor() const { return cursor_; }
  // One global cursor: an assignment replaces the previous one.
  void SetCursor(TCursor cursor);
  TForm* ActiveForm() const { return activeForm_; }
  int FormCount() const { return static_cast<int>(forms_.size()); }
  TForm* Forms(int index) const;
  // Names of the installed screen fonts: the desktop names the forms store
  // whose mapped font is present, then the font families themselves.
  std::vector<AnsiString> Fonts() const;
  bool FontInstalled(const AnsiString& name) const;

 private:
  friend class TApplication;
  friend class TForm;
  friend struct detail::Access;
  TScreen() : TComponent(nullptr) {}
  TCursor cursor_ = crDefault;
  TForm* activeForm_ = nullptr;
  std::vector<TForm*> forms_;
};

extern TApplication* Application;
extern TScreen* Screen;

// The narrowest window whose title bar shows `caption` whole: the window
// manager centres it in its own bold font, a quarter wider than ours,
// between the window's icon and its three buttons.
int TitleBarWidth(const std::string& caption);

// Sounds the system beep (recorded in test mode).
void Beep();
void MessageBeep(unsigned type);

}  // namespace ui
