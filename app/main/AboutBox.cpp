/*
 * Builds two small dialogs in code and opens one help topic. The about box expects its caller to
 * set the version caption and the font choice before it is shown, since FormShow applies the fonts
 * as it opens. A click on the picture and Ctrl+S both lead to ShowCredits. The install warning
 * sets out a fixed text line by line and leaves the user's choice in NotAgain, to be read after it
 * closes.
 */
#include "app/main/AboutBox.h"

#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/Artwork.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/Openers.h"
#include "app/datamodel/forms/Splash.h"
#include "platform/ui/Dialogs.h"

namespace app {

using namespace ui;

namespace {

// The about box takes every key in its own key handler: its buttons answer
// no accelerator letter.
class TAboutButton : public TButton {
 public:
  using TButton::TButton;
  bool DialogChar(char) override { return false; }
};

// Accelerator handling is off, so an ampersand in a caption would be printed as it is. The font is
// a new one, not a copy of the label's, so only the name, size and style given here are carried
// into it.
TLabel* TextLabel(TForm* form, TWinControl* parent, const AnsiString& caption, int left, int top,
                  int size, TFontStyles style = {}) {
  TLabel* label = parts::Label(form, parent, caption, left, top);
  label->SetShowAccelChar(false);
  TFont font;
  font.SetName("Arial");
  font.SetSize(size);
  font.SetStyle(style);
  label->SetFont(font);
  return label;
}

}  // namespace

// ---- TAboutBox

TAboutBox::TAboutBox(TComponent* owner) : TForm(owner) {
  SetCaption("About Tallyo");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu, biMinimize});
  SetPosition(poDesktopCenter);
  SetHelpContext(12);
  // Lets the form's key handler see a key before the focused button does.
  SetKeyPreview(true);
  SetClientWidth(392);
  SetClientHeight(196);
  Panel1 = parts::Put<TPanel>(this, this, 8, 8, 376, 142);
  Panel1->SetBevelOuter(bvLowered);
  Image1 = parts::Put<TImage>(this, Panel1, 16, 16, 80, 80);
  Image1->Picture()->Assign(EmblemPicture(80, clBtnFace));
  Image1->SetCursor(crHandPoint);
  lblProduct = TextLabel(this, Panel1, "Tallyo", 112, 16, 18, {fsBold});
  lblDescription = TextLabel(this, Panel1, "Household Inventory", 114, 50, 10);
  lblVersion = TextLabel(this, Panel1, "", 114, 74, 9);
  TextLabel(this, Panel1, "A record of what you own, where it is", 114, 100, 8);
  TextLabel(this, Panel1, "and what it is worth.", 114, 116, 8);

  // Three buttons of 100 at 20, 146 and 272 stand 26 apart and leave 20 free at either end of the
  // 392 wide form.
  auto button = [this](const char* caption, int left) {
    auto* b = parts::Put<TAboutButton>(this, this, left, 160, 100, 27);
    b->SetCaption(caption);
    return b;
  };
  cmdOK = button("O&K", 20);
  cmdOK->SetModalResult(mrOk);
  cmdOK->SetDefault(true);
  cmdHelp = button("&Help", 146);
  cmdSystemInfo = button("&System Info", 272);

  cmdHelp->OnClick = [](TObject*) { Application->HelpContext(12); };
  cmdSystemInfo->OnClick = [](TObject*) {
    // A result below 32 means the program did not start, the convention of the Windows calls that
    // launch programs.
    if (RunProgram(kSystemInfoProgram, {}, ".") < 32) ShowMessage("Error running msinfo32.exe");
  };
  Image1->OnClick = [this](TObject*) { ShowCredits(); };
  // Escape has to be handled here because no button is marked as the cancel button. The key is
  // then zeroed whatever it was, so it does not go on to the focused button.
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
    if (key == VK_ESCAPE)
      Close();
    else if (key == 'S' && shift.Contains(ssCtrl))
      ShowCredits();
    key = 0;
  };
  OnShow = [this](TObject*) { FormShow(); };
}

void TAboutBox::FormShow() {
  if (!HasArial) {
    // The font is copied and only its name replaced, which keeps the size and style. The change is
    // made on each show, so HasArial and SubstituteFontName must be set before that.
    TFont font(*lblVersion->Font());
    font.SetName(SubstituteFontName);
    lblVersion->SetFont(font);
    for (TButton* b : {cmdOK, cmdHelp, cmdSystemInfo}) {
      TFont f(*b->Font());
      f.SetName(SubstituteFontName);
      b->SetFont(f);
    }
  }
  SetActiveControl(cmdOK);
}

void TAboutBox::ShowCredits() {
  ShowCreditsWindow(lblVersion->Caption(), WindowsVersionCode);
  // Returns the focus to OK, whichever way the credits were opened.
  cmdOK->SetFocus();
}

// ---- TfrmInstallWarning

namespace {

// Each row has room for seven lines, and shorter paragraphs are filled up with null pointers. The
// first paragraph uses all seven, so an eighth line needs a larger bound.
const char* const kParagraphs[][7] = {
    {"   Re-installing this software product will erase any information you have already "
     "entered.",
     "To save your information, be sure to run a backup before performing a re-install of this ",
     "software product. The backup option is located in the File menu. You can also run a",
     "backup by clicking on the diskette button located on the tool bar. Save the backup to a ",
     "folder on your hard drive, or to another hard drive, if you have more than one. You can",
     "also save the backup to a zip, flash or diskette drive. If your diskette capacity is small, "
     "it ",
     "is very likely you will exceed its capacity at some point in the near future."},
    {"   When the backup has completed successfully, then re-install the software. When the",
     "re-install has finished, then restore your backup using the Restore option in the File "
     "menu."},
    {"   Remember that a restore of a backup or a re-install of the software will always erase",
     "your current information. If you don't want to lose it, then create a backup that you can",
     "use to restore from. Backups are always a major part of practicing safe computing."},
};

}  // namespace

TfrmInstallWarning::TfrmInstallWarning(TComponent* owner) : TForm(owner) {
  SetCaption("PLEASE READ THIS WARNING CAREFULLY");
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  SetPosition(poDesktopCenter);
  SetClientWidth(576);
  SetClientHeight(318);
  Panel1 = parts::Put<TPanel>(this, this, 8, 8, 560, 262);
  Panel1->SetColor(clWhite);
  Panel1->SetBevelOuter(bvLowered);
  lblHeading = TextLabel(this, Panel1, "Backup First!", 16, 10, 14, {fsBold});
  // Works on a copy of the heading's font, so that the bold 14 point Arial stays and only the
  // colour changes.
  TFont heading(*lblHeading->Font());
  heading.SetColor(clMaroon);
  lblHeading->SetFont(heading);
  // Lines are 16 apart with 10 more after a paragraph. The paragraphs of 7, 2 and 3 lines start at
  // 42, 164 and 206, and the last line at 238, inside the panel's height of 262. More text needs a
  // taller panel.
  int top = 42;
  for (const auto& paragraph : kParagraphs) {
    for (const char* line : paragraph) {
      // The first null marks the end of a short paragraph.
      if (!line) break;
      TextLabel(this, Panel1, line, 16, top, 9);
      top += 16;
    }
    top += 10;
  }
  ckbNotAgain = parts::Put<TCheckBox>(this, this, 16, 284, 260, 17);
  ckbNotAgain->SetCaption(" Do not show this message again.");
  cmdOK = parts::Button(this, this, bkOK, "O&K", 484, 280);
  ckbNotAgain->OnClick = [this](TObject*) { NotAgain = ckbNotAgain->Checked(); };
  OnShow = [this](TObject*) {
    // Cleared on every show, so a form shown twice does not carry over the earlier answer.
    NotAgain = false;
    ckbNotAgain->SetChecked(false);
    SetActiveControl(cmdOK);
  };
}

void OpenUninstallTopic() {
  Application->HelpJump("uninstall");
}

}  // namespace app
