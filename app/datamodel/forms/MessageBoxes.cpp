/*
 * Shows the program's message, warning and serious-error boxes. The first two are single windows,
 * made on first need and reused: the caller's texts and choices are put in, showing the window
 * runs FormShow, which lays it out anew, and for the message box FormClose turns the modal result
 * into the answer returned. While a TMessagesKept lives, keptLines diverts the texts of both to a
 * list and no window opens. The serious-error box is built for each error and leaves by throwing
 * ESeriousError.
 */
#include "app/datamodel/forms/MessageBoxes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/ErrorSink.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/DamagedFile.h"
#include "app/datamodel/forms/FormParts.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Numbers.h"

namespace app {

using namespace ui;
using parts::CentredOn;

namespace {

constexpr int kButtonTop = 57;
constexpr int kButtonWidth = 75;
// The narrowest box for two buttons a quarter of its width in from its
// sides: they stand 24 pixels apart (0.54 * 322 - 150).
constexpr int kTwoButtonsWidth = 322;

// The button set a Buttons value behaves as.
int32_t ButtonSet(int32_t buttons) {
  // The two sets whose second button is the default are matched whole before the bit tests, which
  // can only return the plain sets. Where both bits are set, OK and Cancel win over Yes and No.
  if (buttons == msgbuttons::OkCancelDefaultCancel || buttons == msgbuttons::YesNoDefaultNo)
    return buttons;
  if (buttons & 1) return msgbuttons::OkCancel;
  if (buttons & 4) return msgbuttons::YesNo;
  return msgbuttons::Ok;
}

// A label for a message line: a text from the program, whose "&" is shown.
TLabel* MessageLine(TForm* form, TWinControl* parent, int left, int top) {
  // Without this an "&" in a message, as in a file name, would vanish and underline the next
  // character.
  TLabel* label = parts::Label(form, parent, "", left, top);
  label->SetShowAccelChar(false);
  return label;
}

// Plain pointers: the windows must go before the toolkit does, by
// FreeMessageWindows, never in the static destructors at exit.
TfrmMsgBoxDX* msgBoxWindow = nullptr;
TfrmWarning* warningWindow = nullptr;

}  // namespace

// At most one of the three icons is left visible; a kind that is none of them hides them all.
void ShowKindIcon(TImage* info, TImage* question, TImage* warning, uint8_t kind) {
  info->SetVisible(kind == msgkind::Information);
  question->SetVisible(kind == msgkind::Question);
  warning->SetVisible(kind == msgkind::Warning);
}

// ---- The message box

TfrmMsgBoxDX::TfrmMsgBoxDX(TComponent* owner) : TForm(owner) {
  SetCaption("Tallyo for Windows");
  SetBorderStyle(bsDialog);
  SetBorderIcons({});
  SetClientWidth(300);
  SetClientHeight(94);
  imgInfo = parts::Icon(this, this, mtInformation, 16, 12);
  imgQuestion = parts::Icon(this, this, mtConfirmation, 16, 12);
  imgWarning = parts::Icon(this, this, mtWarning, 16, 12);
  ShowIcon(0xFF);
  Line1 = MessageLine(this, this, 72, 14);
  Line2 = MessageLine(this, this, 72, 30);
  // The left of 0 is provisional: FormShow places the buttons once the width of the text is known.
  BitBtn1 = parts::Button(this, this, bkOK, "O&K", 0, kButtonTop);
  BitBtn2 = parts::Button(this, this, bkCancel, "&Cancel", 0, kButtonTop);
  BitBtn1->Hide();
  BitBtn2->Hide();
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

void TfrmMsgBoxDX::ShowIcon(uint8_t kind) {
  ShowKindIcon(imgInfo, imgQuestion, imgWarning, kind);
}

// The window is reused, so whatever an earlier show may have changed is set again here: line
// places, widths, button kinds, defaults and focus. The order matters, since the centring and the
// button places need the final width.
void TfrmMsgBoxDX::FormShow() {
  int32_t set = ButtonSet(Buttons);
  int buttonTop = kButtonTop;
  Line1->SetTop(14);
  Line2->SetTop(30);
  if (Line2->Caption().empty()) {
    Line2->Hide();
    Line1->SetTop(18);
    buttonTop -= 2;
  } else {
    Line2->Show();
  }

  SetWidth(72 + std::max(Line1->Width(), Line2->Width()) + 36);
  // Two buttons keep a gap between them however short the text.
  if (ButtonSet(Buttons) != msgbuttons::Ok)
    SetClientWidth(std::max(ClientWidth(), kTwoButtonsWidth));
  SetWidth(std::max(Width(), ui::TitleBarWidth(Caption())));
  SetLeft(CentredOn(Screen->Width() / 2.0, Width()));
  SetTop(CentredOn(Screen->Height() / 2.0, Height()));

  bool yesNo = set == msgbuttons::YesNo || set == msgbuttons::YesNoDefaultNo;
  // The caption and the modal result follow the kind, so that the ones given here stand whatever
  // the kind brings with it.
  BitBtn1->SetKind(yesNo ? bkYes : bkOK);
  BitBtn1->SetCaption(yesNo ? "&Yes" : "O&K");
  BitBtn1->SetModalResult(yesNo ? mrYes : mrOk);
  BitBtn2->SetKind(yesNo ? bkNo : bkCancel);
  BitBtn2->SetCaption(yesNo ? "&No" : "&Cancel");
  BitBtn2->SetModalResult(yesNo ? mrNo : mrCancel);
  // Neither button is default (nor cancels) until the set says so.
  for (TBitBtn* b : {BitBtn1, BitBtn2}) {
    b->SetDefault(false);
    b->SetCancel(false);
  }
  BitBtn1->SetTop(buttonTop);
  BitBtn2->SetTop(buttonTop);
  BitBtn1->SetTabOrder(0);
  BitBtn1->Show();
  if (set == msgbuttons::Ok) {
    BitBtn2->Hide();
    BitBtn1->SetLeft(CentredOn(ClientWidth() / 2.0, kButtonWidth));
    BitBtn1->SetDefault(true);
  } else {
    // For a client width of 322 this gives 74 (74.06 rounded), and the second button goes to 322 -
    // 75 - 74 = 173, leaving 24 pixels after the first button's end at 149.
    int first = static_cast<int>(rtl::Round(ClientWidth() * 0.23));
    BitBtn1->SetLeft(first);
    BitBtn2->SetLeft(ClientWidth() - kButtonWidth - first);
    BitBtn2->Show();
    BitBtn2->SetCancel(true);  // Escape cancels, or answers No
    bool secondIsDefault =
        set == msgbuttons::OkCancelDefaultCancel || set == msgbuttons::YesNoDefaultNo;
    (secondIsDefault ? BitBtn2 : BitBtn1)->SetDefault(true);
    // The first button took tab place 0 above; the default button now takes it, in line with the
    // focus set below.
    if (secondIsDefault) BitBtn2->SetTabOrder(0);
    SetActiveControl(secondIsDefault ? BitBtn2 : BitBtn1);
  }
  if (set == msgbuttons::Ok) SetActiveControl(BitBtn1);
  BeepForMessage();
}

// Closing the box by any way other than the first button counts as Cancel or No. With a single
// button every way of closing answers Ok.
void TfrmMsgBoxDX::FormClose() {
  switch (ButtonSet(Buttons)) {
    case msgbuttons::Ok:
      Answer = msganswer::Ok;
      break;
    case msgbuttons::OkCancel:
    case msgbuttons::OkCancelDefaultCancel:
      Answer = ModalResult() == mrOk ? msganswer::Ok : msganswer::Cancel;
      break;
    default:
      Answer = ModalResult() == mrYes ? msganswer::Yes : msganswer::No;
      break;
  }
}

namespace {

// The lines kept instead of shown while a TMessagesKept lives.
std::vector<std::string>* keptLines = nullptr;

// Joins the two lines to one entry, without the leading blanks of the first: "  File not found"
// and "Try again" become "File not found Try again". If nothing is left of the first line, the
// second stands alone.
void Keep(const std::string& line1, const std::string& line2) {
  std::string line = line1;
  while (!line.empty() && line.front() == ' ') line.erase(0, 1);
  if (!line2.empty()) line += (line.empty() ? "" : " ") + line2;
  keptLines->push_back(line);
}

}  // namespace

// The innermost object collects the lines. The one before it is remembered and put back by the
// destructor, so these objects must end in the reverse order of their making. Lines kept by an
// inner object are not passed to the outer one.
TMessagesKept::TMessagesKept() : outer_(keptLines) {
  keptLines = &lines_;
}

TMessagesKept::~TMessagesKept() {
  keptLines = outer_;
}

// Returns the answer as a msganswer value. It may also not return, since EndIfFileDamaged raises
// ETerminate when this run has met a damaged page; that check comes first, so it holds for kept
// messages too.
int32_t ShowMsgBox(const AnsiString& line1, const AnsiString& line2, uint8_t kind,
                   int32_t buttons) {
  // What a handler caught and tells may come of a damaged file: then that
  // ends the run instead.
  EndIfFileDamaged();
  if (keptLines) {
    Keep(line1, line2);
    // The answer that lets nothing go ahead.
    return buttons == msgbuttons::Ok ? msganswer::Ok
           : buttons == msgbuttons::YesNo || buttons == msgbuttons::YesNoDefaultNo
               ? msganswer::No
               : msganswer::Cancel;
  }
  TfrmMsgBoxDX* box = MsgBoxWindow();
  box->ShowIcon(kind);
  box->Line1->SetCaption(line1);
  box->Line2->SetCaption(line2);
  box->Buttons = buttons;
  // Clears the answer of the previous show, since the same window serves every call; FormClose
  // sets the new one.
  box->Answer = -1;
  BeepForMessage();
  box->ShowModal();
  return box->Answer;
}

// ---- The warning box

namespace {
constexpr int kWarningWidth = 298;
// The widest text that the normal box width of 298 takes; FormShow widens the box by whatever
// exceeds it.
constexpr int kWarningNarrow = 189;
constexpr int kWarningOkLeft = 102;
}  // namespace

TfrmWarning::TfrmWarning(TComponent* owner) : TForm(owner) {
  SetCaption("Tallyo For Windows");
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetWidth(kWarningWidth);
  SetClientHeight(122);
  Panel1 = parts::Put<TPanel>(this, this, 0, 0, 0, 0);
  Panel1->SetAlign(alClient);
  imgWarning = parts::Icon(this, Panel1, mtWarning, 14, 16);
  imgInfo = parts::Icon(this, Panel1, mtInformation, 14, 16);
  imgQuestion = parts::Icon(this, Panel1, mtConfirmation, 14, 16);
  imgInfo->Hide();
  imgQuestion->Hide();
  lblWarning = MessageLine(this, Panel1, 68, 21);
  lblWarning2 = MessageLine(this, Panel1, 68, 53);
  bbtnOkay = parts::Button(this, Panel1, bkOK, "O&K", kWarningOkLeft, 85);
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmWarning::FormShow() {
  if (lblWarning2->Caption().empty()) {
    lblWarning2->Hide();
    // With one line only, it stands halfway between the two usual tops, 21 and 53.
    lblWarning->SetTop(37);
  } else {
    lblWarning2->Show();
    lblWarning->SetTop(21);
  }
  lblWarning->SetLeft(left1_);
  lblWarning2->SetLeft(left2_);
  // Undoes the widening of an earlier show before the new texts are measured.
  SetWidth(kWarningWidth);
  bbtnOkay->SetLeft(kWarningOkLeft);
  int w1 = lblWarning->Width();
  int w2 = lblWarning2->Visible() ? lblWarning2->Width() : 0;
  int wider = std::max(w1, w2);
  if (wider > kWarningNarrow) {
    SetWidth(kWarningWidth + wider - kWarningNarrow);
    bbtnOkay->SetLeft(CentredOn(Panel1->Width() / 2.0, bbtnOkay->Width()));
  } else if (wider < kWarningNarrow) {
    lblWarning->SetLeft(CentredOn(148, w1));
    lblWarning2->SetLeft(CentredOn(148, w2));
  }
  SetActiveControl(bbtnOkay);
}

// A left of 0 stands for the usual 68. In keeping mode the lines are stored and the call returns
// at once, as there is no answer to give.
void ShowWarningBox(const AnsiString& line1, const AnsiString& line2, int32_t left1, int32_t left2,
                    uint8_t kind, int32_t helpContext) {
  if (keptLines) {
    Keep(line1, line2);
    return;
  }
  TfrmWarning* box = WarningWindow();
  ShowKindIcon(box->imgInfo, box->imgQuestion, box->imgWarning, kind);
  box->lblWarning->SetCaption(line1);
  box->lblWarning2->SetCaption(line2);
  box->left1_ = left1 == 0 ? 68 : left1;
  box->left2_ = left2 == 0 ? 68 : left2;
  BeepForMessage();
  // The window outlives this call, so its own help context is remembered and put back for the next
  // caller.
  const int32_t ownHelp = box->HelpContext();
  if (helpContext != 0) box->SetHelpContext(helpContext);
  box->ShowModal();
  box->SetHelpContext(ownHelp);
}

// Makes whichever of the two windows does not exist yet, so repeated calls do nothing more. They
// have no owner to free them; FreeMessageWindows has to.
void CreateMessageWindows() {
  if (!msgBoxWindow) msgBoxWindow = Create<TfrmMsgBoxDX>(nullptr);
  if (!warningWindow) warningWindow = Create<TfrmWarning>(nullptr);
}

void FreeMessageWindows() {
  TComponent::Free(msgBoxWindow);
  TComponent::Free(warningWindow);
  // Cleared so that a later MsgBoxWindow or WarningWindow makes a new window instead of returning
  // a freed one.
  msgBoxWindow = nullptr;
  warningWindow = nullptr;
}

TfrmMsgBoxDX* MsgBoxWindow() {
  CreateMessageWindows();
  return msgBoxWindow;
}

TfrmWarning* WarningWindow() {
  CreateMessageWindows();
  return warningWindow;
}

// ---- The serious-error box

TfrmAbortBox::TfrmAbortBox(TComponent* owner) : TForm(owner) {
  SetCaption("Tallyo ");
  SetHelpContext(135);
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu, biMinimize});
  SetPosition(poDesktopCenter);
  SetClientWidth(380);
  SetClientHeight(164);
  Panel1 = parts::Put<TPanel>(this, this, 8, 8, 364, 110);
  Panel1->SetBevelOuter(bvLowered);
  imgStop = parts::Icon(this, Panel1, mtError, 10, 12);
  lblSeriousError = parts::Label(this, Panel1, "A Serious Error Has Occurred", 60, 12);
  lblErrorID = MessageLine(this, Panel1, 60, 38);
  lblErrorMsg1 = MessageLine(this, Panel1, 60, 60);
  lblErrorMsg2 = MessageLine(this, Panel1, 60, 80);
  lblErrorCause = MessageLine(this, Panel1, 60, 104);
  TFont font;
  font.SetName("Arial");
  font.SetSize(9);
  for (TLabel* l : {lblErrorID, lblErrorMsg1, lblErrorMsg2, lblErrorCause}) l->SetFont(font);
  font.SetSize(11);
  font.SetStyle({fsBold});
  font.SetColor(clMaroon);
  lblSeriousError->SetFont(font);
  cmdAbort = parts::Button(this, this, bkAbort, "&Abort", 0, 128);
  cmdHelp = parts::Button(this, this, bkHelp, "&Help", 0, 128);
  cmdAbort->OnClick = [](TObject*) { Application->Terminate(); };
  OnShow = [this](TObject*) { FormShow(); };
}

// Fonts come first, then the cause line, then the widths, because the label widths measured for
// the box depend on the font and on which labels are visible.
void TfrmAbortBox::FormShow() {
  if (!ListFontInstalled[0]) {
    TFont substitute;
    substitute.SetName("MS Sans Serif");
    substitute.SetSize(8);
    for (TLabel* l : {lblSeriousError, lblErrorID, lblErrorMsg1, lblErrorMsg2, lblErrorCause}) {
      // A copy of the label's own font, so that the headline keeps its bold style and colour and
      // only name and size change.
      TFont f(*l->Font());
      f.SetName(substitute.Name());
      f.SetSize(substitute.Size());
      l->SetFont(f);
    }
    cmdAbort->SetFont(substitute);
    cmdHelp->SetFont(substitute);
  }
  // A cause takes a line more; long lines widen the box rather than being
  // cut.
  const bool cause = !lblErrorCause->Caption().empty();
  lblErrorCause->SetVisible(cause);
  const int more = cause ? 24 : 0;
  SetClientHeight(164 + more);
  Panel1->SetHeight(110 + more);
  cmdAbort->SetTop(128 + more);
  cmdHelp->SetTop(128 + more);
  int widest = 0;
  for (TLabel* l : {lblSeriousError, lblErrorID, lblErrorMsg1, lblErrorMsg2, lblErrorCause})
    if (l->Visible()) widest = std::max(widest, l->Width());
  SetClientWidth(std::max(380, 60 + widest + 32));
  Panel1->SetWidth(ClientWidth() - 16);
  // The two buttons are centred 48 pixels to either side of the middle: at a client width of 380,
  // with buttons 75 wide, their lefts are 104 and 200.
  cmdAbort->SetLeft(CentredOn(ClientWidth() / 2.0 - 48, cmdAbort->Width()));
  cmdHelp->SetLeft(CentredOn(ClientWidth() / 2.0 + 48, cmdHelp->Width()));
  SetActiveControl(cmdAbort);
}

// The base class is initialised first, so the full text is put together before the parts are moved
// into the members. Id "12" with "Disk full" and no second line gives "Error Id: 12 Disk full".
ESeriousError::ESeriousError(std::string errorId, std::string line1, std::string line2)
    : ETerminate("Error Id: " + errorId + " " + line1 + (line2.empty() ? "" : " " + line2)),
      errorId_(std::move(errorId)),
      line1_(std::move(line1)),
      line2_(std::move(line2)) {}

void ShowAbortBox(const AnsiString& errorId, const AnsiString& line1, const AnsiString& line2) {
  ShowAbortBox(errorId, line1, line2, "");
}

// Does not return normally: it reports the error, shows the box, terminates the application and
// throws. The cause goes into the report and the box, but not into the exception's text.
void ShowAbortBox(const AnsiString& errorId, const AnsiString& line1, const AnsiString& line2,
                  const AnsiString& cause) {
  ESeriousError error(errorId, line1, line2);
  ReportTold(rtl::Cp1252ToUtf8(error.Message() + (cause.empty() ? "" : " " + cause)));
  {
    std::unique_ptr<TfrmAbortBox> box(Create<TfrmAbortBox>(nullptr));
    box->lblErrorID->SetCaption("Error Id: " + errorId);
    box->lblErrorMsg1->SetCaption(line1);
    box->lblErrorMsg2->SetCaption(line2);
    box->lblErrorCause->SetCaption(cause);
    MessageBeep(0);
    // Only ETerminate is held back here, so that the ESeriousError below is what the caller
    // receives; any other exception from the box passes on.
    try {
      box->ShowModal();
    } catch (const ETerminate&) {
      // The program is ending already; this error is the one to tell.
    }
  }
  Application->Terminate();
  throw error;
}

// Goes through ShowMsgBox, so it can be kept instead of shown and can raise ETerminate for a
// damaged file. The answer is dropped, as there is only one button.
void Warn(const AnsiString& line1, const AnsiString& line2) {
  ShowMsgBox(line1, line2, msgkind::Warning, msgbuttons::Ok);
}

void Inform(const AnsiString& line1, const AnsiString& line2) {
  ShowMsgBox(line1, line2, msgkind::Information, msgbuttons::Ok);
}

// Sounds only when the BeepOnMessages setting is on, unlike MessageSound, which always sounds.
void BeepForMessage() {
  if (BeepOnMessages) MessageBeep(0);
}

void ShowNormalCursor() {
  // Tested so that the call does nothing while there is no screen object.
  if (Screen) Screen->SetCursor(crDefault);
}

void MessageSound() {
  MessageBeep(0);
}

}  // namespace app
