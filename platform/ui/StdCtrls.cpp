/*
 * Implements the standard controls (label, edit, memo, combo box, list box, check box, radio
 * button, group box, button) on top of Qt widgets. Each control owns its state and attaches one
 * widget in its constructor: either a Qt editor kept in step with that state, or a plain widget
 * that paints itself from it. Program changes travel from the setters to the widget, guarded so
 * that they do not return as user input. User changes come back through Qt signals and events,
 * which update the state first and then raise Change or Click. The item lists of the combo box and
 * list box call back on insertion and removal, so selected indexes follow their items.
 */
#include "platform/ui/StdCtrls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cstring>

#include "platform/rtl/Cp1252.h"
#include "platform/ui/Forms.h"
#include "platform/ui/private/QtSupport.h"

namespace ui {

using detail::Barrier;
using detail::FromQ;
using detail::Peer;
using detail::ToQ;
using detail::ToQColor;

namespace {

// The background roles are set for all colour groups, but the text roles only for Active and
// Inactive, so a disabled widget keeps the palette's own disabled text colour.
void ApplyColors(QWidget* w, TColor background, TColor text) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, ToQColor(background));
  pal.setColor(QPalette::Window, ToQColor(background));
  pal.setColor(QPalette::Button, ToQColor(background));
  pal.setColor(QPalette::Active, QPalette::Text, ToQColor(text));
  pal.setColor(QPalette::Inactive, QPalette::Text, ToQColor(text));
  pal.setColor(QPalette::Active, QPalette::WindowText, ToQColor(text));
  pal.setColor(QPalette::Inactive, QPalette::WindowText, ToQColor(text));
  pal.setColor(QPalette::Active, QPalette::ButtonText, ToQColor(text));
  pal.setColor(QPalette::Inactive, QPalette::ButtonText, ToQColor(text));
  w->setPalette(pal);
}

// Gives the horizontal part only; the caller adds the vertical alignment. Anything but right or
// centre counts as left.
int AlignFlags(TAlignment a) {
  switch (a) {
    case taRightJustify:
      return Qt::AlignRight;
    case taCenter:
      return Qt::AlignHCenter;
    default:
      return Qt::AlignLeft;
  }
}

// Draws text the way a disabled caption looks on the classic desktop.
void DrawEnabledText(QPainter& p, const QRect& r, int flags, std::string_view text, bool enabled,
                     const QColor& color) {
  // The white copy, one pixel down and to the right, has to be drawn first: the grey text then
  // covers it and leaves only a light edge.
  if (!enabled) {
    p.setPen(Qt::white);
    detail::DrawCaption(p, r.translated(1, 1), flags, text);
    p.setPen(ToQColor(clGrayText));
  } else {
    p.setPen(color);
  }
  detail::DrawCaption(p, r, flags, text);
}

// Puts a carriage return before every line feed, so "a\nb" becomes "a\r\nb". The input must hold
// bare line feeds, as QPlainTextEdit::toPlainText gives them; a text that already had "\r\n" would
// end up with "\r\r\n".
std::string ToCrLf(const QString& text) {
  std::string s = FromQ(text);
  std::string r;
  r.reserve(s.size() + s.size() / 16);
  for (char c : s) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

// Reduces each kind of line end to one line feed: "a\r\nb\rc" becomes "a\nb\nc", and a lone line
// feed passes through unchanged.
QString FromCrLf(std::string_view text) {
  std::string r;
  r.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      r += '\n';
      // Skips the line feed of a pair, which would otherwise show as an extra empty line.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      r += text[i];
    }
  }
  return ToQ(r);
}

}  // namespace

// ---- TLabel

namespace {
// Keeps no copy of the label's state but reads it at each paint, so a setter of TLabel only has to
// store its value and invalidate.
class LabelWidget : public Peer<QWidget> {
 public:
  explicit LabelWidget(TLabel* label) : Peer<QWidget>(label), label_(label) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    if (!label_->Transparent()) p.fillRect(rect(), ToQColor(label_->Color()));
    p.setFont(ToQFontOf(label_));
    int flags = AlignFlags(label_->Alignment());
    switch (label_->Layout()) {
      case tlCenter:
        flags |= Qt::AlignVCenter;
        break;
      case tlBottom:
        flags |= Qt::AlignBottom;
        break;
      default:
        flags |= Qt::AlignTop;
        break;
    }
    if (label_->WordWrap()) flags |= Qt::TextWordWrap;
    std::string text = label_->Caption();
    // The caption drawing takes '&' as the mark of an underlined letter and "&&" as a plain
    // ampersand. Doubling each one shows the text literally: "A & B" is passed on as "A && B".
    if (!label_->ShowAccelChar()) {
      std::string escaped;
      for (char c : text) {
        if (c == '&') escaped += '&';
        escaped += c;
      }
      text = escaped;
    }
    DrawEnabledText(p, rect(), flags, text, label_->EffectivelyEnabled(),
                    ToQColor(label_->Font()->Color()));
  }
  static QFont ToQFontOf(TLabel* l) { return detail::ToQFont(*l->Font()); }

 private:
  TLabel* label_;
};
}  // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner) {
  parentColor_ = true;
  width_ = 65;
  height_ = 13;
  AttachWidget(new LabelWidget(this));
}

void TLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout l) {
  layout_ = l;
  Invalidate();
}

// Switching it on fits the label at once. Switching it off leaves the current bounds, because
// AdjustSize then returns without doing anything.
void TLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  AdjustSize();
}

void TLabel::SetWordWrap(bool on) {
  wordWrap_ = on;
  AdjustSize();
  Invalidate();
}

void TLabel::SetTransparent(bool on) {
  transparent_ = on;
  Invalidate();
}

// The flag decides whether an '&' takes up room, so the label is measured again as well as
// repainted.
void TLabel::SetShowAccelChar(bool on) {
  showAccelChar_ = on;
  AdjustSize();
  Invalidate();
}

// The label asks to be told when the linked control is freed, and withdraws that request from the
// previous control first. Null just removes the link.
void TLabel::SetFocusControl(TWinControl* control) {
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = control;
  if (control) control->FreeNotification(this);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TControl::Notification(component, operation);
  // Drops the link when the linked control goes away; DialogChar would otherwise use a dangling
  // pointer.
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

// Returns the width of the widest line, or 0 for an empty text. When '&' has no special meaning,
// each line is measured as it stands.
int TLabel::TextWidth() const {
  QFontMetrics fm(detail::ToQFont(font_));
  int w = 0;
  for (const auto& line : SplitLines(text_)) {
    if (!showAccelChar_) {
      w = std::max(w, fm.horizontalAdvance(ToQ(line)));
      continue;
    }
    // The underlined letter is laid out apart from its neighbours (no
    // kerning across it), so the caption is measured in the same pieces.
    std::string before, letter, after;
    // Splits the line at its underlined letter: "Sa&ve && go" gives "Sa", "v" and "e & go". Only
    // the first single '&' marks a letter; a later one, or one at the end of the line, is dropped
    // and adds no width.
    for (size_t i = 0; i < line.size(); ++i) {
      std::string& piece = letter.empty() ? before : after;
      if (line[i] != '&') {
        piece += line[i];
      } else if (i + 1 < line.size() && line[i + 1] == '&') {
        piece += '&';
        ++i;
      } else if (letter.empty() && i + 1 < line.size()) {
        letter = line[++i];
      }
    }
    const int pieces = fm.horizontalAdvance(ToQ(before)) + fm.horizontalAdvance(ToQ(letter)) +
                       fm.horizontalAdvance(ToQ(after));
    // Kerning can make the joined text narrower or wider than its pieces, so the larger of the two
    // measures is taken.
    w = std::max({w, pieces, fm.horizontalAdvance(ToQ(before + letter + after))});
  }
  return w;
}

int TLabel::TextHeight() const {
  QFontMetrics fm(detail::ToQFont(font_));
  // An empty caption still counts as one line, so an auto-sized label never shrinks to height 0.
  int lines = std::max<int>(1, static_cast<int>(SplitLines(text_).size()));
  return fm.height() * lines;
}

void TLabel::AdjustSize() {
  if (!autoSize_) return;
  // A wrapped label keeps its width and only its height follows the text. The width is raised to
  // at least 1 to give the measurement a usable rectangle, and the large height is only there so
  // as not to limit it. The result is never lower than one line.
  if (wordWrap_) {
    QFontMetrics fm(detail::ToQFont(font_));
    QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width_), 100000),
                              Qt::TextWordWrap | Qt::TextShowMnemonic, ToQ(text_));
    SetBounds(left_, top_, width_, std::max(r.height(), fm.height()));
    return;
  }
  int w = TextWidth(), h = TextHeight();
  // A right-aligned label grows to the left, a centred one both ways.
  int left = left_;
  // With left 100 and width 65, a text of width 40 moves a right-aligned label to 125, so its
  // right edge stays at 165. A centred one moves to 112, since 25 / 2 is 12.
  if (alignment_ == taRightJustify)
    left = left_ + width_ - w;
  else if (alignment_ == taCenter)
    left = left_ + (width_ - w) / 2;
  SetBounds(left, top_, w, h);
}

void TLabel::TextChanged() {
  AdjustSize();
  Invalidate();
}

void TLabel::FontChanged() {
  TControl::FontChanged();
  AdjustSize();
}

// Once the letter matches, the key counts as used even if the linked control cannot take the focus
// at the moment. Without a linked control, or when the label is disabled, the key is left for
// others.
bool TLabel::DialogChar(char ch) {
  if (!focusControl_ || !showAccelChar_ || !EffectivelyEnabled() || !IsAccel(ch, text_))
    return false;
  if (focusControl_->CanFocus()) focusControl_->SetFocus();
  return true;
}

// ---- TEdit

namespace {

// The editor's limit: maxLength (none: 32767), but never below the text a
// program set, which would cut it.
void ApplyMaxLength(QLineEdit* w, int maxLength, const std::string& text) {
  // With maxLength 10 and a text of 14 characters the limit becomes 14, since
  // QLineEdit::setMaxLength truncates a longer text.
  int limit = maxLength > 0 ? maxLength : 32767;
  w->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
}

class EditWidget : public Peer<QLineEdit> {
 public:
  // Qt emits textEdited for edits by the user but not for setText, so text set by the program does
  // not come back through here.
  explicit EditWidget(TEdit* edit) : Peer<QLineEdit>(edit) {
    QObject::connect(this, &QLineEdit::textEdited, [edit](const QString& t) {
      Barrier([&] { detail::Access::EditEdited(edit, FromQ(t)); });
    });
  }
};
}  // namespace

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
  tabStop_ = true;
  color_ = clWindow;
  width_ = 121;
  height_ = 21;
  AttachWidget(new EditWidget(this));
  static_cast<QLineEdit*>(widget_)->setMaxLength(32767);
  ColorChanged();
}

void TEdit::SyncText() {
  auto* w = static_cast<QLineEdit*>(widget_);
  // Leaving an equal text alone keeps the user's cursor position and selection, which setText
  // would reset.
  if (w->text() == ToQ(text_)) return;
  QSignalBlocker block(w);
  // The limit has to be raised before the text is set, because QLineEdit cuts new text to the
  // limit in force.
  ApplyMaxLength(w, maxLength_, text_);
  w->setText(ToQ(text_));
}

void TEdit::TextChanged() {
  Change();
}

// Takes over what the user typed. The editor already shows it, and modified_ is set before Change,
// so a handler that runs from there sees both the new text and the flag.
void TEdit::UserEdited(AnsiString text) {
  if (text == text_) return;
  // Overwrites the old characters while text_ still holds them, before the new text replaces it.
  // Unlike a plain memset, explicit_bzero is not optimised away.
  if (passwordChar_) explicit_bzero(text_.data(), text_.size());
  SetTextSilently(std::move(text));
  modified_ = true;
  Change();
}

void TEdit::WipeText() {
  // The overwrite must come before clear(), since it takes its length from size(). After that the
  // editor is emptied too, and TextChanged reports the change.
  explicit_bzero(text_.data(), text_.size());
  text_.clear();
  SyncText();
  TextChanged();
}

void TEdit::SetMaxLength(int n) {
  maxLength_ = n;
  ApplyMaxLength(static_cast<QLineEdit*>(widget_), n, text_);
}

void TEdit::SetReadOnly(bool on) {
  readOnly_ = on;
  static_cast<QLineEdit*>(widget_)->setReadOnly(on);
}

// The character works as a switch: zero shows the text, any other value hides it behind the mask
// character that Qt's style chooses.
void TEdit::SetPasswordChar(char c) {
  passwordChar_ = c;
  static_cast<QLineEdit*>(widget_)->setEchoMode(c ? QLineEdit::Password : QLineEdit::Normal);
}

void TEdit::SetBorderStyle(TBorderStyle style) {
  borderStyle_ = style;
  static_cast<QLineEdit*>(widget_)->setFrame(style != bsNone);
}

void TEdit::ColorChanged() {
  TWinControl::ColorChanged();
  ApplyColors(widget_, color_, font_.Color());
}

// The font object carries the text colour, so a font change has to renew the palette too.
void TEdit::FontChanged() {
  TWinControl::FontChanged();
  ApplyColors(widget_, color_, font_.Color());
}

// With a selection the cursor can be at either end of it, so Qt's selection start is used; without
// one, the cursor position is the start.
int TEdit::SelStart() const {
  auto* w = static_cast<QLineEdit*>(widget_);
  return w->hasSelectedText() ? w->selectionStart() : w->cursorPosition();
}

// Clamps the position to the text, from 0 up to just behind the last character. Moving the cursor
// this way also drops any selection.
void TEdit::SetSelStart(int start) {
  auto* w = static_cast<QLineEdit*>(widget_);
  w->setCursorPosition(std::clamp(start, 0, static_cast<int>(text_.size())));
}

int TEdit::SelLength() const {
  auto* w = static_cast<QLineEdit*>(widget_);
  return w->hasSelectedText() ? static_cast<int>(w->selectedText().size()) : 0;
}

// The selection grows from the current SelStart and is cut at the end of the text: with 10
// characters, start 7 and length 5, it covers 3.
void TEdit::SetSelLength(int length) {
  auto* w = static_cast<QLineEdit*>(widget_);
  int start = SelStart();
  int n = std::clamp(length, 0, static_cast<int>(text_.size()) - start);
  w->setSelection(start, n);
}

AnsiString TEdit::SelText() const {
  return FromQ(static_cast<QLineEdit*>(widget_)->selectedText());
}

// Replaces the selection, or inserts at the cursor when there is none. With "cd" selected in
// "abcdef", the text "XYZ" gives "abXYZef" and leaves the cursor at 5. Start and length are read
// first, because SetText can change the editor's selection.
void TEdit::SetSelText(std::string_view text) {
  int start = SelStart(), len = SelLength();
  std::string t = text_;
  t.replace(static_cast<size_t>(start), static_cast<size_t>(len), text);
  SetText(t);
  SetSelStart(start + static_cast<int>(text.size()));
}

void TEdit::SelectAll() {
  static_cast<QLineEdit*>(widget_)->selectAll();
}

void TEdit::DoEnter() {
  // Selects before the base class handles the entry, so whatever runs from there can still set
  // another selection.
  if (autoSelect_) SelectAll();
  TWinControl::DoEnter();
}

// ---- TMemo

class TMemo::MemoLines : public TStrings {
 public:
  explicit MemoLines(TMemo* memo) : memo_(memo) {}

 protected:
  // A memo's text exists three times: in text_, in this list and in the widget. Changes made
  // through the list enter here, and LinesChanged carries them to the other two.
  void ChangedHook() override { memo_->LinesChanged(); }

 private:
  TMemo* memo_;
};

namespace {
class MemoWidget : public Peer<QPlainTextEdit> {
 public:
  explicit MemoWidget(TMemo* memo) : Peer<QPlainTextEdit>(memo) {
    setTabChangesFocus(false);
    // Unlike QLineEdit's textEdited, textChanged also fires when the program sets the text. The
    // syncing flag, raised by TMemo::SyncText, tells the two apart.
    QObject::connect(this, &QPlainTextEdit::textChanged, [this, memo] {
      if (syncing) return;
      Barrier([&] { detail::Access::MemoEdited(memo, ToCrLf(toPlainText())); });
    });
  }
  bool syncing = false;
};
}  // namespace

TMemo::TMemo(TComponent* owner) : TWinControl(owner), lines_(std::make_unique<MemoLines>(this)) {
  tabStop_ = true;
  color_ = clWindow;
  width_ = 185;
  height_ = 89;
  AttachWidget(new MemoWidget(this));
  // Both calls act on widget_, so they have to come after AttachWidget.
  SetScrollBars(ssNone);
  ColorChanged();
}

TMemo::~TMemo() = default;

void TMemo::SetText(AnsiString text) {
  // Setting the same text again is dropped here, so it causes no reload and raises no Change.
  if (text == text_) return;
  TControl::SetText(std::move(text));
}

// setPlainText emits textChanged before it returns, so the flag has to be up around the call;
// without it the program's text would be handled as typed by the user.
void TMemo::SyncText() {
  auto* w = static_cast<MemoWidget*>(widget_);
  w->syncing = true;
  w->setPlainText(FromCrLf(text_));
  w->syncing = false;
}

// Refills the list from text_. syncingLines_ stays up until after EndUpdate, so a change report
// from any of these steps ends at once in LinesChanged instead of writing the text back.
void TMemo::ReloadLines() {
  syncingLines_ = true;
  lines_->BeginUpdate();
  lines_->Clear();
  for (auto& line : SplitLines(text_)) lines_->Add(std::move(line));
  lines_->EndUpdate();
  syncingLines_ = false;
}

void TMemo::TextChanged() {
  ReloadLines();
  Change();
}

void TMemo::LinesChanged() {
  if (syncingLines_) return;
  std::string text = lines_->Text();
  if (text == text_) return;
  // Notes whether the new text is the old one with something added, such as a further line in a
  // log. This has to be decided before text_ is replaced, and an empty old text counts as well.
  // SyncText resets the cursor to the start, so after an addition the view is moved back to the
  // end.
  const bool appended = text.size() > text_.size() && text.compare(0, text_.size(), text_) == 0;
  SetTextSilently(std::move(text));
  SyncText();
  if (appended) {
    auto* w = static_cast<MemoWidget*>(widget_);
    w->moveCursor(QTextCursor::End);
    w->ensureCursorVisible();
  }
  Change();
}

// Counts text blocks, not screen rows: a long line wrapped over several rows is one line here.
int TMemo::FirstVisibleLine() const {
  const auto* w = static_cast<const MemoWidget*>(widget_);
  return w->cursorForPosition(QPoint(0, 0)).blockNumber();
}

// The widget already has this text, so only text_ and the list are updated. Calling SyncText here
// would reset the user's cursor in the middle of typing.
void TMemo::UserEdited(AnsiString text) {
  if (text == text_) return;
  SetTextSilently(std::move(text));
  ReloadLines();
  Change();
}

void TMemo::SetScrollBars(TScrollStyle s) {
  scrollBars_ = s;
  auto* w = static_cast<QPlainTextEdit*>(widget_);
  bool h = s == ssHorizontal || s == ssBoth, v = s == ssVertical || s == ssBoth;
  // The bars are either always on or always off, never shown as needed, so the room for the text
  // does not change while it grows.
  w->setHorizontalScrollBarPolicy(h ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  w->setVerticalScrollBarPolicy(v ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  // A horizontal scroll bar means lines do not wrap.
  SetWordWrap(wordWrap_ && !h);
}

void TMemo::SetReadOnly(bool on) {
  readOnly_ = on;
  static_cast<QPlainTextEdit*>(widget_)->setReadOnly(on);
}

void TMemo::SetWordWrap(bool on) {
  wordWrap_ = on;
  static_cast<QPlainTextEdit*>(widget_)->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth
                                                            : QPlainTextEdit::NoWrap);
}

void TMemo::ColorChanged() {
  TWinControl::ColorChanged();
  ApplyColors(widget_, color_, font_.Color());
}

// ---- TComboBox

class TComboBox::ComboItems : public TStrings {
 public:
  explicit ComboItems(TComboBox* combo) : combo_(combo) {}

 protected:
  void ChangedHook() override { combo_->ItemsChanged(); }
  // Index-wise reports let the combo box move its selected index along with the item; ChangedHook
  // then has the widget's list rebuilt.
  void Removing(int index) override { combo_->ItemRemoving(index); }
  void Inserted(int index) override { combo_->ItemInserted(index); }

 private:
  TComboBox* combo_;
};

namespace {
class ComboWidget : public Peer<QComboBox> {
 public:
  explicit ComboWidget(TComboBox* combo) : Peer<QComboBox>(combo), combo_(combo) {
    // Qt emits activated only when the user picks an item, also when it is the current one again,
    // and not for setCurrentIndex.
    QObject::connect(this, &QComboBox::activated,
                     [combo](int index) { Barrier([&] { combo->UserChoose(index); }); });
  }
  // Has to run after each switch to an editable box, because Qt then creates a new line editor
  // without this connection. A second call for the same editor would report every edit twice.
  void ConnectEdit() {
    if (QLineEdit* e = lineEdit()) {
      QObject::connect(e, &QLineEdit::textEdited, [c = combo_](const QString& t) {
        Barrier([&] { detail::Access::ComboEdited(c, FromQ(t)); });
      });
    }
  }
  void showPopup() override {
    // The handler runs before the list opens, so items it adds or removes are already in place
    // when the list is shown.
    Barrier([&] { combo_->OnDropDown(combo_); });
    QComboBox::showPopup();
  }

 private:
  TComboBox* combo_;
};
}  // namespace

TComboBox::TComboBox(TComponent* owner)
    : TWinControl(owner), items_(std::make_unique<ComboItems>(this)) {
  tabStop_ = true;
  color_ = clWindow;
  width_ = 145;
  height_ = 21;
  auto* w = new ComboWidget(this);
  AttachWidget(w);
  w->setEditable(true);
  // Stops Qt from adding typed text to its own list on Enter, which would put the widget out of
  // step with items_.
  w->setInsertPolicy(QComboBox::NoInsert);
  w->ConnectEdit();
  w->setMaxVisibleItems(dropDownCount_);
  ColorChanged();
}

TComboBox::~TComboBox() = default;

void TComboBox::DoEnter() {
  // A box that is not editable has no line editor, so there is nothing to select.
  if (QLineEdit* edit = static_cast<QComboBox*>(widget_)->lineEdit()) edit->selectAll();
  TWinControl::DoEnter();
}

void TComboBox::SetStyle(TComboBoxStyle style) {
  if (style == style_) return;
  style_ = style;
  auto* w = static_cast<ComboWidget*>(widget_);
  QSignalBlocker block(w);
  w->setEditable(style == csDropDown);
  if (style == csDropDown) {
    w->setInsertPolicy(QComboBox::NoInsert);
    // A box that is no longer editable can show nothing but its items, so free text that belongs
    // to no item is cleared.
    w->ConnectEdit();
  } else if (itemIndex_ < 0) {
    SetTextSilently({});
  }
  SyncText();
  ColorChanged();
}

// An index outside the list, such as 3 with three items, counts as -1 and empties the text.
// Neither Click nor Change is raised here; UserChoose does that for a choice by the user.
void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_->Count()) index = -1;
  itemIndex_ = index;
  if (index >= 0)
    SetTextSilently(items_->Strings(index));
  else
    SetTextSilently({});
  SyncText();
}

// In the list style the text only serves to find an item, and one that is not found clears the
// selection. Otherwise the text is kept as given, along with the index of the equal item or -1.
void TComboBox::SetText(AnsiString text) {
  int index = items_->IndexOf(text);
  if (style_ == csDropDownList) {
    SetItemIndex(index);
    return;
  }
  itemIndex_ = index;
  SetTextSilently(std::move(text));
  SyncText();
}

void TComboBox::SyncText() {
  auto* w = static_cast<QComboBox*>(widget_);
  QSignalBlocker block(w);
  // The index goes first, because setting it makes Qt overwrite the editor's text with that of the
  // item; the edit text then puts the control's own text back. The line editor is an object of its
  // own, so its signals are blocked separately.
  w->setCurrentIndex(itemIndex_);
  if (style_ == csDropDown && w->lineEdit()) {
    QSignalBlocker blockEdit(w->lineEdit());
    w->setEditText(ToQ(text_));
  }
}

// Rebuilds Qt's whole list from items_. Clearing and refilling disturb Qt's current index and edit
// text, so SyncText has to come last to restore both.
void TComboBox::ItemsChanged() {
  auto* w = static_cast<QComboBox*>(widget_);
  QSignalBlocker block(w);
  w->clear();
  QStringList list;
  for (const auto& s : items_->Items()) list << ToQ(s);
  w->addItems(list);
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  SyncText();
}

// A negative index drops the selection, as does removing the selected item; the list style then
// loses its text too, while an editable box keeps it. Removing item 1 with item 4 selected moves
// the index to 3.
void TComboBox::ItemRemoving(int index) {
  if (index < 0 || index == itemIndex_) {
    itemIndex_ = -1;
    if (style_ == csDropDownList) SetTextSilently({});
  } else if (index < itemIndex_) {
    --itemIndex_;
  }
}

void TComboBox::ItemInserted(int index) {
  // With item 2 selected, an insertion at 2 or before moves the index to 3, while one at 3 leaves
  // it alone.
  if (itemIndex_ >= 0 && index <= itemIndex_) ++itemIndex_;
}

// The text is cleared explicitly, since removing the items leaves the text of an editable box as
// it is.
void TComboBox::Clear() {
  items_->Clear();
  itemIndex_ = -1;
  SetTextSilently({});
  SyncText();
}

void TComboBox::SetMaxLength(int n) {
  maxLength_ = n;
  if (auto* e = static_cast<QComboBox*>(widget_)->lineEdit()) e->setMaxLength(n > 0 ? n : 32767);
}

void TComboBox::SetDropDownCount(int n) {
  dropDownCount_ = n;
  static_cast<QComboBox*>(widget_)->setMaxVisibleItems(std::max(1, n));
}

bool TComboBox::DroppedDown() const {
  auto* w = static_cast<QComboBox*>(widget_);
  return w->view() && w->view()->isVisible();
}

// Opening the list from the program goes through ComboWidget::showPopup, so OnDropDown is raised
// just as for the user.
void TComboBox::SetDroppedDown(bool on) {
  auto* w = static_cast<QComboBox*>(widget_);
  if (on)
    w->showPopup();
  else
    w->hidePopup();
}

// The index and text are in place before Click and then Change are raised, so handlers see the new
// choice. An index outside the list is ignored.
void TComboBox::UserChoose(int index) {
  if (index < 0 || index >= items_->Count()) return;
  SetItemIndex(index);
  Click();
  Change();
}

// Typed text no longer stands for an item, so the index is dropped before Change is raised. The
// editor is not written back, which leaves the user's cursor where it is.
void TComboBox::UserEdited(AnsiString text) {
  if (text == text_) return;
  SetTextSilently(std::move(text));
  itemIndex_ = -1;
  Change();
}

void TComboBox::ColorChanged() {
  TWinControl::ColorChanged();
  ApplyColors(widget_, color_, font_.Color());
}

void TComboBox::FontChanged() {
  TWinControl::FontChanged();
  ApplyColors(widget_, color_, font_.Color());
}

// ---- TListBox

class TListBox::ListItems : public TStrings {
 public:
  explicit ListItems(TListBox* list) : list_(list) {}

 protected:
  void ChangedHook() override { list_->ItemsChanged(); }
  // These reports keep the selection flags and the current index with their items; ChangedHook
  // then brings the scrolling up to date.
  void Removing(int index) override { list_->ItemRemoving(index); }
  void Inserted(int index) override { list_->ItemInserted(index); }

 private:
  TListBox* list_;
};

namespace {
// The frame's width on each side. The painted frame, the scroll bar's place and the client area
// all depend on it.
constexpr int kListBorder = 2;

// Used where a wrong index is an error of the caller. SetItemIndex is more lenient and takes an
// index outside the list as -1.
void CheckListIndex(int index, int count) {
  if (index < 0 || index >= count)
    throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Selects the item alone (none for -1).
void SelectOnly(std::vector<bool>& selected, int index) {
  // The index is not checked here, so it must be -1 or below the size of the vector.
  std::fill(selected.begin(), selected.end(), false);
  if (index >= 0) selected[static_cast<size_t>(index)] = true;
}

// Draws the rows and owns the scroll bar, while the position itself belongs to the list box.
// Mouse, wheel and bar only pass wishes to TListBox, which clamps them and calls Layout.
class ListBoxWidget : public Peer<QWidget> {
 public:
  explicit ListBoxWidget(TListBox* list) : Peer<QWidget>(list), list_(list) {
    setFocusPolicy(Qt::StrongFocus);
    bar_ = new QScrollBar(Qt::Vertical, this);
    bar_->hide();
    QObject::connect(bar_, &QScrollBar::valueChanged,
                     [list](int v) { Barrier([&] { list->SetTopIndex(v); }); });
  }
  // Has to run after any change to the item count, row height, size or top index. With 20 items
  // and 6 visible rows the bar runs from 0 to 14, where the last page is just full.
  void Layout() {
    int count = list_->Items()->Count(), visible = list_->VisibleItemCount();
    bool need = count > visible;
    // Setting the range can change the bar's value; unblocked, that would call SetTopIndex, and so
    // Layout again, halfway through.
    QSignalBlocker block(bar_);
    bar_->setVisible(need);
    if (need) {
      // The bar's width of 16 must match the 16 that ClientRect leaves free for it.
      bar_->setGeometry(width() - kListBorder - 16, kListBorder, 16, height() - 2 * kListBorder);
      bar_->setRange(0, count - visible);
      bar_->setPageStep(visible);
      bar_->setValue(list_->TopIndex());
    }
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override { Layout(); }
  void mousePressEvent(QMouseEvent* e) override {
    Peer<QWidget>::mousePressEvent(e);
    if (e->button() != Qt::LeftButton) return;
    int index = list_->ItemAtPos(
        {static_cast<int>(e->position().x()), static_cast<int>(e->position().y())}, true);
    // A click below the last item gives -1 and leaves the selection alone.
    if (index >= 0) Barrier([&] { list_->UserSelect(index, detail::ShiftOf(e->modifiers())); });
  }
  void wheelEvent(QWheelEvent* e) override {
    // One wheel notch is 120 units and scrolls three rows: a delta of -240 is two notches down and
    // raises the top index by 6. SetTopIndex clamps the result.
    int steps = e->angleDelta().y() / 120;
    Barrier([&] { list_->SetTopIndex(list_->TopIndex() - steps * 3); });
  }

 private:
  TListBox* list_;
  QScrollBar* bar_;
};

void ListBoxWidget::paintEvent(QPaintEvent*) {
  detail::PaintScope scope;
  QPainter p(this);
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.rect = rect();
  frame.lineWidth = kListBorder;
  frame.state |= QStyle::State_Sunken;
  p.fillRect(rect(), ToQColor(list_->Color()));
  style()->drawPrimitive(QStyle::PE_Frame, &frame, &p, this);
  TRect client = list_->ClientRect();
  // Keeps a partly visible last row from being painted over the frame.
  p.setClipRect(QRect(client.Left, client.Top, client.Width(), client.Height()));
  TCanvas& canvas = *list_->Canvas();
  // Lends the painter to the list's canvas for this paint only. It has to be taken back at the
  // end, because the painter dies with this function.
  detail::Access::Painter(canvas) = &p;
  int h = list_->ItemHeight();
  for (int i = list_->TopIndex(); i < list_->Items()->Count(); ++i) {
    TRect r = list_->ItemRect(i);
    if (r.Top >= client.Bottom) break;
    bool selected = list_->MultiSelect() ? list_->Selected(i) : i == list_->ItemIndex();
    TOwnerDrawState state;
    if (selected) state << odSelected;
    if (i == list_->ItemIndex() && list_->Focused()) state << odFocused;
    if (!list_->EffectivelyEnabled()) state << odDisabled;
    // Font and brush are set afresh for each row, since a draw handler may have changed them for
    // the row before.
    canvas.Font()->Assign(*list_->Font());
    canvas.Brush()->Style = bsSolid;
    canvas.Brush()->Color = selected ? clHighlight : list_->Color();
    if (selected) canvas.Font()->SetColor(clHighlightText);
    // An owner-drawn row is left entirely to the handler, its background included; the colours for
    // the row's state are already set on the canvas.
    if (list_->Style() == lbOwnerDrawFixed && list_->OnDrawItem) {
      Barrier([&] { list_->OnDrawItem(list_, i, r, state); });
    } else {
      canvas.FillRect(r);
      canvas.TextOut(r.Left + 2, r.Top + (h - canvas.TextHeight("Ag")) / 2,
                     list_->Items()->Strings(i));
    }
    // Drawn after the row's content, which would otherwise cover it.
    if (state.Contains(odFocused)) {
      QStyleOptionFocusRect f;
      f.initFrom(this);
      f.rect = QRect(r.Left, r.Top, r.Width(), r.Height());
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, &p, this);
    }
  }
  detail::Access::Painter(canvas) = nullptr;
}
}  // namespace

TListBox::TListBox(TComponent* owner)
    : TWinControl(owner),
      items_(std::make_unique<ListItems>(this)),
      canvas_(std::make_unique<TCanvas>()) {
  tabStop_ = true;
  color_ = clWindow;
  width_ = 121;
  height_ = 97;
  AttachWidget(new ListBoxWidget(this));
}

TListBox::~TListBox() = default;

// The stored height counts only for owner-drawn lists; the others follow the font, with one pixel
// added.
int TListBox::ItemHeight() const {
  if (style_ == lbOwnerDrawFixed) return itemHeight_;
  return QFontMetrics(detail::ToQFont(font_)).height() + 1;
}

void TListBox::SetItemHeight(int h) {
  itemHeight_ = std::max(1, h);
  static_cast<ListBoxWidget*>(widget_)->Layout();
}

void TListBox::SetStyle(TListBoxStyle style) {
  style_ = style;
  static_cast<ListBoxWidget*>(widget_)->Layout();
}

// With width 121 the right edge is at 119, or at 103 when the rows do not fit and the scroll bar
// takes its 16 pixels. The lower bounds keep a very small list from getting a negative size.
TRect TListBox::ClientRect() const {
  int scroll = items_->Count() * ItemHeight() > height_ - 2 * kListBorder ? 16 : 0;
  return Rect(kListBorder, kListBorder, std::max(kListBorder, width_ - kListBorder - scroll),
              std::max(kListBorder, height_ - kListBorder));
}

// Counts whole rows only: height 97 and rows of 14 give 93 / 14 = 6. The result is at least 1, so
// that paging and MakeVisible always have a row to work with.
int TListBox::VisibleItemCount() const {
  return std::max(1, (height_ - 2 * kListBorder) / std::max(1, ItemHeight()));
}

// Works for any index: rows above the top one get a position above the client area. With top index
// 3 and rows of 14, item 5 starts at 2 + 2 * 14 = 30.
TRect TListBox::ItemRect(int index) const {
  TRect c = ClientRect();
  int h = ItemHeight();
  int top = c.Top + (index - topIndex_) * h;
  return Rect(c.Left, top, c.Right, top + h);
}

int TListBox::ItemAtPos(TPoint p, bool existing) const {
  TRect c = ClientRect();
  if (p.X < c.Left || p.X >= c.Right || p.Y < c.Top) return -1;
  int index = topIndex_ + (p.Y - c.Top) / std::max(1, ItemHeight());
  // Behind the last item the answer is -1 if an existing item is asked for, otherwise the item
  // count, the place where a new item would go.
  if (index >= items_->Count()) return existing ? -1 : items_->Count();
  return index;
}

// With multiple selection only the current item moves and the selection flags stay as they are.
// Click is not raised, unlike in MoveTo.
void TListBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_->Count()) index = -1;
  itemIndex_ = index;
  if (!multiSelect_) SelectOnly(selected_, index);
  if (index >= 0) MakeVisible(index);
  Invalidate();
}

void TListBox::SetTopIndex(int index) {
  int maxTop = std::max(0, items_->Count() - VisibleItemCount());
  index = std::clamp(index, 0, maxTop);
  // Stopping at an unchanged position avoids needless layouts, for instance when the wheel turns
  // at either end of the list.
  if (index == topIndex_) return;
  topIndex_ = index;
  static_cast<ListBoxWidget*>(widget_)->Layout();
}

// Scrolls no further than needed: with top index 0 and 6 visible rows, item 8 gives top index 3
// and becomes the last visible row.
void TListBox::MakeVisible(int index) {
  if (index < topIndex_)
    SetTopIndex(index);
  else if (index >= topIndex_ + VisibleItemCount())
    SetTopIndex(index - VisibleItemCount() + 1);
}

void TListBox::SetMultiSelect(bool on) {
  multiSelect_ = on;
  // multiSelect_ is already off here, so SetItemIndex reduces the selection to the current item.
  if (!on) SetItemIndex(itemIndex_);
  Invalidate();
}

bool TListBox::Selected(int index) const {
  CheckListIndex(index, items_->Count());
  return selected_[static_cast<size_t>(index)];
}

void TListBox::SetSelected(int index, bool on) {
  CheckListIndex(index, items_->Count());
  if (!multiSelect_) {
    // In a single-selection list, deselecting the current item leaves none selected, while
    // deselecting another item changes nothing.
    SetItemIndex(on ? index : (index == itemIndex_ ? -1 : itemIndex_));
    return;
  }
  selected_[static_cast<size_t>(index)] = on;
  Invalidate();
}

int TListBox::SelCount() const {
  // Without multiple selection there is no count to give, and -1 says so.
  if (!multiSelect_) return -1;
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

// Brings the flags to the number of items and pulls the current and top index back into range.
// Layout comes last, because it reads the top index.
void TListBox::ItemsChanged() {
  selected_.resize(static_cast<size_t>(items_->Count()), false);
  if (itemIndex_ >= items_->Count()) itemIndex_ = -1;
  int maxTop = std::max(0, items_->Count() - VisibleItemCount());
  if (topIndex_ > maxTop) topIndex_ = maxTop;
  static_cast<ListBoxWidget*>(widget_)->Layout();
}

// A negative index means that all items go. Otherwise the item's flag is erased, so the flags
// behind it move up together with their items.
void TListBox::ItemRemoving(int index) {
  if (index < 0) {
    selected_.clear();
    itemIndex_ = -1;
    topIndex_ = 0;
    return;
  }
  selected_.erase(selected_.begin() + index);
  if (index == itemIndex_)
    itemIndex_ = -1;
  else if (index < itemIndex_)
    --itemIndex_;
}

void TListBox::ItemInserted(int index) {
  selected_.insert(selected_.begin() + index, false);
  if (itemIndex_ >= 0 && index <= itemIndex_) ++itemIndex_;
}

// Moves the current item for keys and plain clicks, clamped to the list. Shift selects a range,
// Ctrl or simple multiple selection moves without selecting, and anything else selects the item
// alone. Click is raised even if the item was current already.
void TListBox::MoveTo(int index, TShiftState shift) {
  int count = items_->Count();
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  if (multiSelect_ && extendedSelect_ && shift.Contains(ssShift)) {
    // The anchor stays put while Shift is held: from anchor 2, going to 5 selects 2 to 5, and
    // going on to 1 selects 1 to 2. Without an anchor the current item becomes it.
    if (anchor_ < 0) anchor_ = itemIndex_ < 0 ? index : itemIndex_;
    int a = std::min(anchor_, index), b = std::max(anchor_, index);
    for (int i = 0; i < count; ++i) selected_[static_cast<size_t>(i)] = i >= a && i <= b;
    itemIndex_ = index;
  } else if (multiSelect_ && (shift.Contains(ssCtrl) || !extendedSelect_)) {
    itemIndex_ = index;
  } else {
    anchor_ = index;
    SelectOnly(selected_, index);
    itemIndex_ = index;
  }
  MakeVisible(index);
  Invalidate();
  Click();
}

void TListBox::UserSelect(int index, TShiftState shift) {
  if (index < 0 || index >= items_->Count()) return;
  if (CanFocus() && !Focused()) SetFocus();
  // Here a click flips the one item and leaves the others selected, and the item becomes the
  // anchor for a later Shift range. Other clicks go through MoveTo.
  if (multiSelect_ && (!extendedSelect_ || shift.Contains(ssCtrl))) {
    selected_[static_cast<size_t>(index)] = !selected_[static_cast<size_t>(index)];
    itemIndex_ = index;
    anchor_ = index;
    Invalidate();
    Click();
    return;
  }
  MoveTo(index, shift);
}

void TListBox::UserDblClick() {
  OnDblClick(this);
}

bool TListBox::DefaultKeyDown(uint16_t& key, TShiftState shift) {
  int page = VisibleItemCount();
  int at = itemIndex_;
  switch (key) {
    case VK_UP:
      MoveTo(at <= 0 ? 0 : at - 1, shift);
      return true;
    case VK_DOWN:
      MoveTo(at + 1, shift);
      return true;
    case VK_PRIOR:
      // A page move keeps one row in common: with 6 visible rows, item 10 goes to 5 here and to 15
      // for page down. MoveTo clamps what goes beyond the list.
      MoveTo(at - page + 1, shift);
      return true;
    case VK_NEXT:
      // With no current item, page down goes to the last row of the first page, item 5 with 6
      // visible rows.
      MoveTo(at < 0 ? page - 1 : at + page - 1, shift);
      return true;
    case VK_HOME:
      MoveTo(0, shift);
      return true;
    case VK_END:
      MoveTo(items_->Count() - 1, shift);
      return true;
    default:
      return false;
  }
}

bool TListBox::DefaultKeyPress(char& key) {
  unsigned char c = static_cast<unsigned char>(key);
  // Flips the current item without moving, which completes the Ctrl and simple multiple-selection
  // moves of MoveTo.
  if (key == ' ' && multiSelect_ && itemIndex_ >= 0) {
    selected_[static_cast<size_t>(itemIndex_)] = !selected_[static_cast<size_t>(itemIndex_)];
    Invalidate();
    Click();
    return true;
  }
  if (c < 32) return false;
  // Jumps to the next item that starts with the character.
  int count = items_->Count();
  unsigned char up = rtl::AnsiUpperChar(c);
  // Starts behind the current item, wraps round and tries the current one last: with 5 items and
  // item 3 current the order is 4, 0, 1, 2, 3. Typing a letter again thus steps through its items.
  // An empty list never enters the loop, so the division by count is never by zero.
  for (int step = 1; step <= count; ++step) {
    int i = (itemIndex_ + step) % count;
    const auto& s = items_->Strings(i);
    if (!s.empty() && rtl::AnsiUpperChar(static_cast<unsigned char>(s[0])) == up) {
      MoveTo(i, {});
      return true;
    }
  }
  return false;
}

// ---- Check boxes and radio buttons

namespace {
class CheckWidget : public Peer<QWidget> {
 public:
  // Serves both check boxes and radio buttons. The radio flag must match the control's class,
  // because paintEvent casts the control by it.
  CheckWidget(TWinControl* control, bool radio) : Peer<QWidget>(control), radio_(radio) {
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    auto* c = static_cast<TWinControl*>(control_);
    if (c->Color() != clNone) p.fillRect(rect(), ToQColor(c->Color()));
    QStyleOptionButton o;
    o.initFrom(this);
    // The focus state is removed so that the style does not show it on the indicator; the focus
    // rectangle goes round the caption below.
    o.state &= ~QStyle::State_HasFocus;
    if (!c->EffectivelyEnabled()) o.state &= ~QStyle::State_Enabled;
    bool leftText = false;
    if (radio_) {
      auto* r = static_cast<TRadioButton*>(c);
      o.state |= r->Checked() ? QStyle::State_On : QStyle::State_Off;
      leftText = r->Alignment() == taLeftJustify;
    } else {
      auto* b = static_cast<TCheckBox*>(c);
      o.state |= b->State() == cbChecked  ? QStyle::State_On
                 : b->State() == cbGrayed ? QStyle::State_NoChange
                                          : QStyle::State_Off;
      leftText = b->Alignment() == taLeftJustify;
    }
    QStyle::PrimitiveElement ind =
        radio_ ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox;
    int iw = style()->pixelMetric(radio_ ? QStyle::PM_ExclusiveIndicatorWidth
                                         : QStyle::PM_IndicatorWidth);
    int ih = style()->pixelMetric(radio_ ? QStyle::PM_ExclusiveIndicatorHeight
                                         : QStyle::PM_IndicatorHeight);
    int ix = leftText ? width() - iw : 0;
    o.rect = QRect(ix, (height() - ih) / 2, iw, ih);
    o.palette.setColor(QPalette::Base, Qt::white);
    style()->drawPrimitive(ind, &o, &p, this);
    // Leaves 4 pixels between indicator and caption: with width 97 and an indicator of 13, the
    // caption starts at 17 and is 80 wide.
    QRect text = leftText ? QRect(0, 0, width() - iw - 4, height())
                          : QRect(iw + 4, 0, width() - iw - 4, height());
    p.setFont(detail::ToQFont(*c->Font()));
    int flags = Qt::AlignVCenter | Qt::AlignLeft;
    DrawEnabledText(p, text, flags, c->Caption(), c->EffectivelyEnabled(),
                    ToQColor(c->Font()->Color()));
    if (c->Focused()) {
      QRect tr =
          p.fontMetrics().boundingRect(text, flags | Qt::TextShowMnemonic, ToQ(c->Caption()));
      QStyleOptionFocusRect f;
      f.initFrom(this);
      f.rect = tr.adjusted(-1, 0, 1, 0);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, &p, this);
    }
  }

 private:
  bool radio_;
};
}  // namespace

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  tabStop_ = true;
  parentColor_ = true;
  width_ = 97;
  height_ = 17;
  AttachWidget(new CheckWidget(this, false));
}

// Raises Click for every real change, also one made by the program; setting the same state again
// does nothing.
void TCheckBox::SetState(TCheckBoxState state) {
  if (state == state_) return;
  state_ = state;
  Invalidate();
  Click();
}

void TCheckBox::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}

// With allowGrayed_ the order is unchecked, grayed, checked and back to unchecked; without it,
// grayed is skipped. A box that is grayed anyway still goes on to checked.
void TCheckBox::Toggle() {
  switch (state_) {
    case cbUnchecked:
      SetState(allowGrayed_ ? cbGrayed : cbChecked);
      break;
    case cbChecked:
      SetState(cbUnchecked);
      break;
    case cbGrayed:
      SetState(cbChecked);
      break;
  }
}

void TCheckBox::UserClick() {
  if (CanFocus() && !Focused()) SetFocus();
  Toggle();
}

bool TCheckBox::DefaultKeyPress(char& key) {
  if (key != ' ') return false;
  Toggle();
  return true;
}

bool TCheckBox::DialogChar(char ch) {
  if (!IsAccel(ch, text_) || !CanFocus()) return false;
  SetFocus();
  // The focus may not have arrived despite SetFocus, and then the state is left alone. The key
  // counts as used either way.
  if (Focused()) Toggle();
  return true;
}

void TCheckBox::TextChanged() {
  Invalidate();
}

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
  parentColor_ = true;
  width_ = 113;
  height_ = 17;
  AttachWidget(new CheckWidget(this, true));
}

// The radio buttons of one parent form a group, and checking one clears the others. The tab stop
// follows the check, so Tab reaches only the checked button of the group.
void TRadioButton::SetChecked(bool on) {
  if (on == checked_) return;
  checked_ = on;
  tabStop_ = on;
  if (on && parent_) {
    for (int i = 0; i < parent_->ControlCount(); ++i)
      if (auto* r = dynamic_cast<TRadioButton*>(parent_->Controls(i)); r && r != this) {
        // The fields are set directly rather than through SetChecked, so the buttons that go off
        // raise no Click.
        r->checked_ = false;
        r->tabStop_ = false;
        r->Invalidate();
      }
  }
  Invalidate();
  if (on) Click();
}

void TRadioButton::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}

void TRadioButton::UserClick() {
  if (CanFocus() && !Focused()) SetFocus();
  SetChecked(true);
}

bool TRadioButton::DefaultKeyPress(char& key) {
  if (key != ' ') return false;
  SetChecked(true);
  return true;
}

bool TRadioButton::DialogChar(char ch) {
  if (!IsAccel(ch, text_) || !CanFocus()) return false;
  SetFocus();
  if (Focused()) SetChecked(true);
  return true;
}

void TRadioButton::TextChanged() {
  Invalidate();
}

// ---- TGroupBox

namespace {
class GroupBoxWidget : public Peer<QWidget> {
 public:
  explicit GroupBoxWidget(TGroupBox* box) : Peer<QWidget>(box), box_(box) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    detail::PaintScope scope;
    QPainter p(this);
    p.fillRect(rect(), ToQColor(box_->Color()));
    QFont f = detail::ToQFont(*box_->Font());
    p.setFont(f);
    QFontMetrics fm(f);
    // The frame starts at half the caption's height, so its top line runs through the middle of
    // the caption.
    int top = fm.height() / 2;
    QRect frame(0, top, width(), height() - top);
    // An etched frame: shadow line with a highlight beside it.
    p.setPen(ToQColor(clBtnShadow));
    // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's size. The two
    // outlines, one pixel apart, therefore together just fill the frame.
    p.drawRect(frame.adjusted(0, 0, -2, -2));
    p.setPen(Qt::white);
    p.drawRect(frame.adjusted(1, 1, -1, -1));
    if (!box_->Caption().empty()) {
      // The '&' mark takes no room on screen, so it is removed before measuring. The filled
      // rectangle then interrupts the frame line behind the caption.
      QString text = ToQ(StripHotkey(box_->Caption()));
      QRect tr(8, 0, fm.horizontalAdvance(text) + 4, fm.height());
      p.fillRect(tr, ToQColor(box_->Color()));
      DrawEnabledText(p, tr.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, box_->Caption(),
                      box_->EffectivelyEnabled(), ToQColor(box_->Font()->Color()));
    }
  }

 private:
  TGroupBox* box_;
};
}  // namespace

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
  parentColor_ = true;
  width_ = 185;
  height_ = 105;
  AttachWidget(new GroupBoxWidget(this));
}

// The area for aligned children starts below the caption and stays 2 pixels inside the other
// edges: at 185 by 105 with a font height of 13 it runs from (2, 13) to (183, 103).
TRect TGroupBox::AlignRect() const {
  int th = QFontMetrics(detail::ToQFont(font_)).height();
  return Rect(2, th, std::max(2, width_ - 2), std::max(th, height_ - 2));
}

bool TGroupBox::DialogChar(char ch) {
  if (!IsAccel(ch, text_) || !CanFocus()) return false;
  if (TForm* f = ParentForm()) {
    // A group box passes the focus on to the first control in its tab order that can take it. The
    // key counts as used even if there is none.
    for (TWinControl* c : TabOrderList())
      if (c->TabStop() && c->CanFocus()) {
        f->SetActiveControl(c);
        break;
      }
  }
  return true;
}

void TGroupBox::TextChanged() {
  Invalidate();
}

// ---- TButton

namespace {
class ButtonWidget : public Peer<QWidget> {
 public:
  explicit ButtonWidget(TButton* button) : Peer<QWidget>(button), button_(button) {
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton) {
      down_ = true;
      update();
    }
    Peer<QWidget>::mousePressEvent(e);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    // The button is up again before the base class handles the release, so it is not left looking
    // pressed while code run from there is at work.
    down_ = false;
    update();
    Peer<QWidget>::mouseReleaseEvent(e);
  }

 private:
  TButton* button_;
  bool down_ = false;
};
}  // namespace

namespace detail {
void PaintButtonFace(QWidget* w, QPainter& p, TButton* button, bool down);
}

void ButtonWidget::paintEvent(QPaintEvent*) {
  detail::PaintScope scope;
  QPainter p(this);
  detail::PaintButtonFace(this, p, button_, down_);
}

namespace detail {
// Whether Enter would press this button now: the focused button, or the
// default one while no other button has the focus.
bool ButtonActive(TButton* button) {
  // With an OK button as default, focus in an edit field makes OK active, while focus on Cancel
  // makes only Cancel active. Without a form the default flag alone decides.
  TForm* f = button->ParentForm();
  TWinControl* focused = f ? f->ActiveControl() : nullptr;
  if (dynamic_cast<TButton*>(focused)) return focused == button;
  return button->Default();
}

void PaintButtonFace(QWidget* w, QPainter& p, TButton* button, bool down) {
  QStyleOptionButton o;
  o.initFrom(w);
  o.state &= ~QStyle::State_HasFocus;
  if (!button->EffectivelyEnabled()) o.state &= ~QStyle::State_Enabled;
  if (down)
    o.state |= QStyle::State_Sunken;
  else
    o.state |= QStyle::State_Raised;
  if (ButtonActive(button)) o.features |= QStyleOptionButton::DefaultButton;
  o.palette.setColor(QPalette::Button, ToQColor(clBtnFace));
  w->style()->drawControl(QStyle::CE_PushButtonBevel, &o, &p, w);
  QRect content = w->rect().adjusted(4, 4, -4, -4);
  // The content moves one pixel with the pressed bevel, while the focus rectangle below keeps its
  // place.
  if (down) content.translate(1, 1);
  p.setFont(detail::ToQFont(*button->Font()));
  detail::Access::PaintButtonContent(button, p, content);
  if (button->Focused()) {
    QStyleOptionFocusRect f;
    f.initFrom(w);
    f.rect = w->rect().adjusted(4, 4, -4, -4);
    w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &f, &p, w);
  }
}
}  // namespace detail

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  tabStop_ = true;
  width_ = 75;
  height_ = 25;
  AttachWidget(new ButtonWidget(this));
}

void TButton::SetDefault(bool on) {
  default_ = on;
  // The whole form is repainted, since the change can alter which button is drawn as the active
  // one.
  if (TForm* f = ParentForm()) f->Invalidate();
  Invalidate();
}

void TButton::Click() {
  // The form's modal result is set before the base class raises the click, so a handler can still
  // change it.
  if (modalResult_ != mrNone)
    if (TForm* f = ParentForm()) f->SetModalResult(modalResult_);
  TWinControl::Click();
}

bool TButton::DefaultKeyPress(char& key) {
  if (key != ' ') return false;
  Click();
  return true;
}

// The accelerator presses the button without moving the focus to it.
bool TButton::DialogChar(char ch) {
  if (!IsAccel(ch, text_) || !CanFocus()) return false;
  Click();
  return true;
}

void TButton::TextChanged() {
  Invalidate();
}

void TButton::PaintContent(QPainter& p, const QRect& r) {
  DrawEnabledText(p, r, Qt::AlignCenter, text_, EffectivelyEnabled(), ToQColor(font_.Color()));
}

// ---- Entries from the widgets

namespace detail {
// The widgets hand their edits to the controls through these functions. The text is taken by value
// and moved on, so it is not copied again on the way.
void Access::EditEdited(TEdit* e, std::string text) {
  e->UserEdited(std::move(text));
}
void Access::MemoEdited(TMemo* m, std::string text) {
  m->UserEdited(std::move(text));
}
void Access::ComboEdited(TComboBox* c, std::string text) {
  c->UserEdited(std::move(text));
}
void Access::PaintButtonContent(TButton* b, QPainter& p, const QRect& r) {
  b->PaintContent(p, r);
}
}  // namespace detail

}  // namespace ui
