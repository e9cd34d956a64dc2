/*
 * Draws two borderless windows over the same backdrop: the start-up box, which holds the hourglass
 * cursor while it lives, and the credits window, which closes at a click or key. Shared helpers
 * make the backdrop, titles and text labels. Right-hand texts are placed by their measured width,
 * so they must be aligned again after a caption changes.
 */
#include "app/datamodel/forms/Splash.h"

#include <memory>

#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/Artwork.h"
#include "app/datamodel/forms/FormParts.h"

namespace app {

using namespace ui;

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 235;
// Right-aligned texts end here, 8 short of the window's width of 400.
constexpr int kRightEdge = 392;

TImage* Backdrop(TForm* form) {
  auto* image = parts::Put<TImage>(form, form, 0, 0, kWidth, kHeight);
  image->Picture()->Assign(SplashPicture());
  return image;
}

TLabel* TextLabel(TForm* form, const AnsiString& caption, int left, int top, int size, TColor color,
                  TFontStyles style = {}) {
  TLabel* label = parts::Label(form, form, caption, left, top);
  label->SetTransparent(true);
  TFont font;
  font.SetName("Arial");
  font.SetSize(size);
  font.SetColor(color);
  font.SetStyle(style);
  label->SetFont(font);
  return label;
}

// The program's name over the backdrop, as the splash and credits show it.
void Titles(TForm* form, TLabel*& title, TLabel*& subtitle) {
  title = TextLabel(form, "TALLYO", 182, 52, 30, clWhite, {fsBold});
  subtitle = TextLabel(form, "Household Inventory", 184, 104, 13, RGB(214, 178, 92));
}

// The client area is exactly the backdrop's size, so the picture covers the whole window.
void BorderlessCentred(TForm* form) {
  form->SetBorderStyle(bsNone);
  form->SetPosition(poScreenCenter);
  form->SetClientWidth(kWidth);
  form->SetClientHeight(kHeight);
}

}  // namespace

// ---- TIntroBox

TIntroBox::TIntroBox(TComponent* owner) : TForm(owner) {
  BorderlessCentred(this);
  SetFormStyle(fsStayOnTop);
  Image1 = Backdrop(this);
  Titles(this, lblTitle, lblSubtitle);
  lblMotto = TextLabel(this, "Everything you own, in one place.", 184, 130, 9, clSilver);
  lblVersion = TextLabel(this, "", 0, 208, 9, clAqua);
  lblPgmLoad = TextLabel(this, "", 12, 208, 9, clWhite);
  lblPgmLoad->Hide();
  OnShow = [this](TObject*) { FormShow(); };
}

TIntroBox::~TIntroBox() {
  // Puts the old cursor back only if FormShow took it, and only while the Screen object still
  // exists.
  if (cursorTaken_ && Screen) Screen->SetCursor(savedCursor_);
}

void TIntroBox::FormShow() {
  // Saved once only: a second show would otherwise save the hourglass as the cursor to restore.
  if (!cursorTaken_) {
    savedCursor_ = Screen->Cursor();
    cursorTaken_ = true;
  }
  Screen->SetCursor(crHourGlass);
  // Done at show time, when the caller's version text is in: a label 92 wide starts at 300.
  lblVersion->SetLeft(kRightEdge - lblVersion->Width());
}

// ---- TIntroClick

TIntroClick::TIntroClick(TComponent* owner) : TForm(owner) {
  BorderlessCentred(this);
  // Lets the form see a key before any control does, so that any key closes the window.
  SetKeyPreview(true);
  Image1 = Backdrop(this);
  Titles(this, lblTitle, lblSubtitle);
  lblCredits =
      TextLabel(this, "Made with Qt, zlib, bzip2, libjpeg and Crypto++", 12, 208, 8, clSilver);
  lblVersion = TextLabel(this, "Version 9.99a", 0, 150, 10, clAqua, {fsBold});
  lblWinOS = TextLabel(this, "", 0, 8, 8, clSilver);
  lblVersion->SetCaption("   version.dll");
  AlignLabels();

  auto close = [this](TObject*) { Close(); };
  auto pressClose = [this](TObject*, TMouseButton, TShiftState, int, int) { Close(); };
  OnClick = close;
  // The backdrop covers the form and receives the clicks itself, so it needs the same handlers.
  Image1->OnClick = close;
  OnMouseDown = pressClose;
  Image1->OnMouseDown = pressClose;
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
    // Zero marks the key as used up, so nothing else acts on it.
    key = 0;
    Close();
  };
  OnShow = [this](TObject*) { AlignLabels(); };
}

void TIntroClick::AlignLabels() {
  lblVersion->SetLeft(kRightEdge - lblVersion->Width());
  lblWinOS->SetLeft(kRightEdge - lblWinOS->Width());
}

void ShowCreditsWindow(const std::string& versionText, uint8_t windowsVersionCode) {
  std::unique_ptr<TIntroClick> credits(Create<TIntroClick>(nullptr));
  // Keeps at most 13 characters, enough for "Version 9.99a"; a shorter text passes whole.
  credits->lblVersion->SetCaption(versionText.substr(0, 13));
  credits->lblWinOS->SetCaption(std::string(WindowsVersionName(windowsVersionCode)));
  credits->AlignLabels();
  // Returns only after the window has closed; the pointer then frees it.
  credits->ShowModal();
}

}  // namespace app
