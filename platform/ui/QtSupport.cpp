#include "platform/ui/private/QtSupport.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QIcon>
#include <QPalette>
#include <QStyleFactory>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/db/Errors.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/FontMap.h"
#include "platform/ui/private/FormWidgets.h"
#include "platform/ui/private/TestHooks.h"

namespace ui {

namespace detail {

QString ToQ(std::string_view cp1252) {
  std::u16string u = rtl::Cp1252ToUtf16(cp1252);
  return QString(reinterpret_cast<const QChar*>(u.data()), static_cast<qsizetype>(u.size()));
}

std::string FromQ(const QString& text) {
  return rtl::Utf16ToCp1252(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                static_cast<size_t>(text.size())));
}

QColor ToQColor(TColor color) {
  TColor rgb = ColorToRGB(color);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QFont ToQFont(const TFont& font) {
  // Every paint asks for its controls' fonts, which are a handful the whole
  // program long: each is made once and handed out as a copy (copies share
  // the font's data). Kept to the end of the program, past the toolkit's
  // own fonts, so never destroyed.
  struct Made {
    AnsiString name;
    int size;
    int styles;
    QFont font;
  };
  static auto& made = *new std::vector<Made>();
  constexpr size_t kMostKept = 64;
  const TFontStyles style = font.Style();
  const int styles = (style.Contains(fsBold) ? 1 : 0) | (style.Contains(fsItalic) ? 2 : 0) |
                     (style.Contains(fsUnderline) ? 4 : 0) | (style.Contains(fsStrikeOut) ? 8 : 0);
  for (const Made& m : made) {
    if (m.size == font.Size() && m.styles == styles && m.name == font.Name()) return m.font;
  }
  QFont f(ToQ(MapFontName(font.Name())));
  f.setPixelSize(PointsToPixels(font.Size()));
  f.setBold((styles & 1) != 0);
  f.setItalic((styles & 2) != 0);
  f.setUnderline((styles & 4) != 0);
  f.setStrikeOut((styles & 8) != 0);
  f.setStyleStrategy(QFont::PreferAntialias);
  f.setHintingPreference(QFont::PreferFullHinting);
  if (made.size() < kMostKept) made.push_back({font.Name(), font.Size(), styles, f});
  return f;
}

Qt::CursorShape ToQCursor(TCursor cursor) {
  switch (cursor) {
    case crHourGlass:
      return Qt::WaitCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crCross:
      return Qt::CrossCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    case crNo:
      return Qt::ForbiddenCursor;
    case crAppStart:
      return Qt::BusyCursor;
    default:
      return Qt::ArrowCursor;
  }
}

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s;
  if (modifiers & Qt::ShiftModifier) s << ssShift;
  if (modifiers & Qt::ControlModifier) s << ssCtrl;
  if (modifiers & Qt::AltModifier) s << ssAlt;
  if (buttons & Qt::LeftButton) s << ssLeft;
  if (buttons & Qt::RightButton) s << ssRight;
  if (buttons & Qt::MiddleButton) s << ssMiddle;
  return s;
}

TMouseButton ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    default:
      return mbLeft;
  }
}

static int paintDepth = 0;

void ReportException(const std::exception* e) {
  if (!Application) return;
  std::string message = e ? e->what() : "An exception of an unknown kind was raised";
  if (paintDepth > 0) {
    // No message box can open while a window is drawn: it is shown once
    // control is back in the message loop.
    PostToLoop([message] { ReportException(nullptr, message); });
    return;
  }
  try {
    if (e)
      Application->HandleException(*e);
    else
      Application->HandleException(rtl::Exception(message));
  } catch (...) {
    // The handler itself failed; nothing more can be reported.
  }
}

void ReportException(const std::exception*, const std::string& message) {
  rtl::Exception deferred(message);
  ReportException(&deferred);
}

PaintScope::PaintScope() {
  ++paintDepth;
}
PaintScope::~PaintScope() {
  --paintDepth;
}
bool PaintScope::Active() {
  return paintDepth > 0;
}

void CheckNotPainting(const char* what) {
  if (PaintScope::Active())
    throw EInvalidOperation(std::string(what) + " is not allowed while a window is being drawn");
}

void EndModality(QWidget* window) {
  if (window->isVisible()) window->hide();
  window->setWindowModality(Qt::NonModal);
}

void ActivateWindow(QWidget* window) {
  QWindow* handle = window->windowHandle();
  // A window hidden and shown again at once (a kept form that comes back
  // as soon as it is closed) can still be the toolkit's focus window when
  // it is shown: the toolkit holds back a loss of focus until it knows
  // where the focus went, and the window system gives the same window the
  // keyboard again. The widgets, though, dropped it as their active window
  // when it was hidden, and as the focus window never changes, nothing
  // tells them again: the window would take no input. They are told here
  // what the toolkit already holds, and the window system is asked all
  // the same (the widgets' own request is dropped for a window the toolkit
  // takes for the focus window; without a window manager nobody else gives
  // the window the keyboard back).
  if (handle && QGuiApplication::focusWindow() == handle &&
      QApplication::activeWindow() != window) {
    QApplication::setActiveWindow(window);
    handle->requestActivate();
    return;
  }
  window->activateWindow();
}

namespace {
int holdDepth = 0;
std::vector<std::function<void()>>& Held() {
  static std::vector<std::function<void()>> held;
  return held;
}
// How long a window just shown may take to reach the screen before it is
// painted all the same (a window manager that never maps it, say).
constexpr int kExposeWaitMs = 2000;
}  // namespace

HandlerHold::HandlerHold() {
  ++holdDepth;
}

HandlerHold::~HandlerHold() {
  if (--holdDepth > 0) return;
  std::vector<std::function<void()>> held = std::move(Held());
  Held().clear();
  for (auto& f : held) PostToLoop(std::move(f));
}

bool HandlerHold::Active() {
  return holdDepth > 0;
}

void PostToLoop(std::function<void()> f) {
  QTimer::singleShot(0, qApp, [f = std::move(f)]() mutable {
    if (HandlerHold::Active())
      Held().push_back(std::move(f));
    else
      f();
  });
}

namespace {

// Ends a wait once the window system has put the window on the screen.
class ExposeWatch : public QObject {
 public:
  ExposeWatch(QWindow* window, QEventLoop& loop) : window_(window), loop_(loop) {
    window_->installEventFilter(this);
  }
  ~ExposeWatch() override { window_->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Expose && window_->isExposed()) loop_.quit();
    return false;
  }

 private:
  QWindow* window_;
  QEventLoop& loop_;
};

}  // namespace

void PaintNow(QWidget* widget) {
  if (!widget->isVisible()) return;
  QWidget* top = widget->window();
  QWindow* handle = top->windowHandle();
  if (!TestMode() && handle && !handle->isExposed()) {
    // Shown a moment ago: the window system has not put it on the screen
    // yet, and a window not on the screen keeps nothing that is drawn into
    // it. Only the toolkit's own work runs meanwhile.
    HandlerHold hold;
    QEventLoop loop;
    ExposeWatch watch(handle, loop);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(kExposeWaitMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers);
  }
  widget->repaint();
}

bool UnseenModal() {
  return !TestMode() && QGuiApplication::platformName() == "offscreen";
}

void TellUnseenModal(const std::string& caption, const std::string& text,
                     const std::string& answer) {
  if (!UnseenModal()) return;
  const std::string said = answer.empty() ? std::string("waiting for an answer nobody can give")
                                          : "answered \"" + answer + "\"";
  std::fprintf(stderr, "%s: a window nobody can see (offscreen): %s%s%s; %s\n",
               QCoreApplication::applicationName().toLocal8Bit().constData(),
               rtl::Cp1252ToUtf8(caption).c_str(), caption.empty() || text.empty() ? "" : ": ",
               rtl::Cp1252ToUtf8(text).c_str(), rtl::Cp1252ToUtf8(said).c_str());
}

static const char* kControlProperty = "tallyoControl";

void RegisterWidget(QWidget* widget, TControl* control) {
  widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(control)));
}

TControl* ControlOf(const QObject* object) {
  for (const QObject* o = object; o; o = o->parent()) {
    QVariant v = o->property(kControlProperty);
    if (v.isValid()) return static_cast<TControl*>(v.value<void*>());
  }
  return nullptr;
}

void Access::SetImage(TBitmap& b, QImage image) {
  // Bitmaps are 32 bits a pixel (TBitmap::Bits).
  if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
    image = image.convertToFormat(QImage::Format_ARGB32);
  b.data_ = std::make_shared<TBitmap::Data>();
  b.data_->image = std::move(image);
}

void DrawCaption(QPainter& p, const QRect& rect, int flags, std::string_view caption) {
  p.drawText(rect, flags | Qt::TextShowMnemonic, ToQ(caption));
}

void DrawEdges(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.setPen(topLeft);
  p.drawLine(r.topLeft(), r.topRight());
  p.drawLine(r.topLeft(), r.bottomLeft());
  p.setPen(bottomRight);
  p.drawLine(r.bottomLeft(), r.bottomRight());
  p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace detail

// ---- The application object

namespace {

QPalette ClassicPalette() {
  using detail::ToQColor;
  QPalette pal;
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    pal.setColor(group, QPalette::Window, ToQColor(clBtnFace));
    pal.setColor(group, QPalette::WindowText, ToQColor(clWindowText));
    pal.setColor(group, QPalette::Base, ToQColor(clWindow));
    pal.setColor(group, QPalette::AlternateBase, ToQColor(clBtnFace));
    pal.setColor(group, QPalette::Text, ToQColor(clWindowText));
    pal.setColor(group, QPalette::Button, ToQColor(clBtnFace));
    pal.setColor(group, QPalette::ButtonText, ToQColor(clBtnText));
    pal.setColor(group, QPalette::Light, ToQColor(clBtnHighlight));
    pal.setColor(group, QPalette::Midlight, ToQColor(cl3DLight));
    pal.setColor(group, QPalette::Mid, ToQColor(clBtnShadow));
    pal.setColor(group, QPalette::Dark, ToQColor(clBtnShadow));
    pal.setColor(group, QPalette::Shadow, ToQColor(cl3DDkShadow));
    pal.setColor(group, QPalette::Highlight, ToQColor(clHighlight));
    pal.setColor(group, QPalette::HighlightedText, ToQColor(clHighlightText));
    pal.setColor(group, QPalette::ToolTipBase, ToQColor(clInfoBk));
    pal.setColor(group, QPalette::ToolTipText, ToQColor(clInfoText));
  }
  pal.setColor(QPalette::Disabled, QPalette::Window, ToQColor(clBtnFace));
  pal.setColor(QPalette::Disabled, QPalette::Button, ToQColor(clBtnFace));
  pal.setColor(QPalette::Disabled, QPalette::Base, ToQColor(clBtnFace));
  pal.setColor(QPalette::Disabled, QPalette::Text, ToQColor(clGrayText));
  pal.setColor(QPalette::Disabled, QPalette::WindowText, ToQColor(clGrayText));
  pal.setColor(QPalette::Disabled, QPalette::ButtonText, ToQColor(clGrayText));
  pal.setColor(QPalette::Disabled, QPalette::Light, ToQColor(clBtnHighlight));
  return pal;
}

}  // namespace

void TApplication::Initialize(int& argc, char** argv) {
  if (Application) return;
  // The toolkit ends the process when it finds no display; the user is
  // told why instead.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") &&
      !std::getenv("WAYLAND_DISPLAY")) {
    const char* program = argc > 0 && argv[0] ? argv[0] : "the program";
    // Qt's offscreen platform alone gives a screen of 800 x 600, too small
    // for the programs: the hint names what works.
    std::fprintf(stderr,
                 "%s: no display to open its windows on (DISPLAY and WAYLAND_DISPLAY are "
                 "unset): start it in a desktop session, or with scripts/run of its source "
                 "folder, which runs it unseen on the offscreen platform with a screen large "
                 "enough (QT_QPA_PLATFORM=offscreen:configfile=build/release/"
                 "offscreen-screen.json, the screen file that scripts/run writes)\n",
                 program);
    std::exit(1);
  }
  static int storedArgc = argc;
  static char** storedArgv = argv;
  auto* app = new QApplication(storedArgc, storedArgv);
  app->setStyle(QStyleFactory::create("Windows"));
  app->setPalette(ClassicPalette());
  TFont standard;
  app->setFont(detail::ToQFont(standard));
  app->setQuitOnLastWindowClosed(false);
  // Icons the desktop's theme lacks (or a session without one) come from
  // the theme installed with the program.
  if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == "hicolor")
    QIcon::setFallbackThemeName("Adwaita");
  Application = new TApplication();
  Screen = new TScreen();
  detail::InstallKeyBridge();
  // Exceptions the dataset layer may not let travel (a filter handler's, a
  // freed stream's notice) go where every other one goes.
  db::SetExceptionHandler([](const std::exception& e) {
    if (Application) Application->HandleException(e);
  });
}

// ---- Screen fonts

std::vector<AnsiString> TScreen::Fonts() const {
  std::vector<AnsiString> names;
  QStringList families = QFontDatabase::families();
  for (const AnsiString& name : DesktopFontNames()) {
    if (detail::FontHidden(name)) continue;
    if (families.contains(detail::ToQ(MapFontName(name)), Qt::CaseInsensitive))
      names.push_back(name);
  }
  for (const QString& f : families) {
    AnsiString n = detail::FromQ(f);
    if (!detail::FontHidden(n) && std::find(names.begin(), names.end(), n) == names.end())
      names.push_back(n);
  }
  return names;
}

bool TScreen::FontInstalled(const AnsiString& name) const {
  for (const AnsiString& n : Fonts())
    if (n == name) return true;
  return false;
}

}  // namespace ui
