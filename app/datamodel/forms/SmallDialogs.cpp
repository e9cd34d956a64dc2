/*
 * Builds five small modal dialogs in code: two notices, a confirmation, a colour chooser and a
 * place chooser. The constructors lay the controls out at fixed places and hook OnShow; the caller
 * then fills in texts and fields, and FormShow fits the layout to them as the window opens.
 * Anything FormShow reads must therefore be set between construction and showing. The two choosers
 * write into their public fields while the user is still picking, so those fields count only after
 * OK.
 */
#include "app/datamodel/forms/SmallDialogs.h"

#include <algorithm>

#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"

namespace app {

using namespace ui;
using parts::CentredOn;

// ---- TfrmNotify

namespace {
constexpr int kNotifyLabelWidth = 205;
// The distance of OK and Cancel from the centre when both show.
constexpr int kPairOffset = 45;
}  // namespace

TfrmNotify::TfrmNotify(TComponent* owner) : TForm(owner) {
  SetCaption("Corvale for Windows");
  SetHelpContext(1);
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetWidth(300);
  SetClientHeight(100);
  imgWarning = parts::Icon(this, this, mtWarning, 14, 12);
  imgQuestion = parts::Icon(this, this, mtConfirmation, 14, 12);
  imgInfo = parts::Icon(this, this, mtInformation, 14, 12);
  // The three icons share one spot, so no more than one may show. 0xFF is no known kind and hides
  // them all until the caller picks one.
  ShowIcon(0xFF);
  lblNotify = parts::Label(this, this, "", 64, 24);
  // An ampersand in the caller's text is shown as it stands instead of underlining the next
  // letter.
  lblNotify->SetShowAccelChar(false);
  cmdOkay = parts::Button(this, this, bkOK, "O&K", CentredOn(Width() / 2.0, 75), 62);
  // Left 0 is provisional: FormShow places Cancel, and only when the caller has made it visible.
  cmdCancel = parts::Button(this, this, bkCancel, "&Cancel", 0, 62);
  cmdCancel->Hide();
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmNotify::ShowIcon(uint8_t kind) {
  ShowKindIcon(imgInfo, imgQuestion, imgWarning, kind);
}

void TfrmNotify::FormShow() {
  int w = lblNotify->Width();
  if (w > kNotifyLabelWidth) {
    // The form grows by the excess over 205 plus 24, so a label 305 wide takes the width from 300
    // to 424. The growth is added to the current width, which counts on one show per form.
    SetWidth(Width() + (w - kNotifyLabelWidth) + 24);
    cmdOkay->SetLeft(CentredOn(Width() / 2.0, cmdOkay->Width()));
    lblNotify->SetLeft(CentredOn(Width() / 2.0, w) + 12);
  }
  if (cmdCancel->Visible()) {
    // OK and Cancel share the middle instead of covering each other.
    int middle = cmdOkay->Left();
    // OK's old left is the middle: the pair ends up 45 to either side of it, 90 apart.
    cmdOkay->SetLeft(middle - kPairOffset);
    cmdCancel->SetLeft(middle + kPairOffset);
    cmdCancel->SetTop(cmdOkay->Top());
    SetActiveControl(cmdCancel);
  }
}

// ---- TfrmNotifyLong

namespace {
constexpr int kLongLabelWidth = 312;
constexpr int kButtonStep = 85;
}  // namespace

TfrmNotifyLong::TfrmNotifyLong(TComponent* owner) : TForm(owner) {
  SetCaption("Tallyo for Windows");
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(64 + kLongLabelWidth + 24);
  SetClientHeight(104);
  Panel1 = parts::Put<TPanel>(this, this, 0, 0, 0, 0);
  Panel1->SetAlign(alClient);
  Image1 = parts::Icon(this, Panel1, mtWarning, 14, 12);
  lblNotify = parts::Label(this, Panel1, "", 64, 24);
  lblNotify->SetShowAccelChar(false);
  // Two steps of 85 and a last button of 75 make a row of 245; in the client width of 400 it
  // starts at 77.
  int row = 2 * kButtonStep + 75;
  int left = (ClientWidth() - row) / 2;
  cmdOkay = parts::Button(this, Panel1, bkOK, "O&K", left, 64);
  // The OK kind brings the default with it, so it is taken off here and given to Cancel: Enter
  // must not confirm a delete.
  cmdOkay->SetDefault(false);
  cmdCancel = parts::Button(this, Panel1, bkCancel, "&Cancel", left + kButtonStep, 64);
  cmdCancel->SetDefault(true);
  cmdHelp = parts::Button(this, Panel1, bkHelp, "&Help", left + 2 * kButtonStep, 64);
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmNotifyLong::FormShow() {
  int row = cmdHelp->Left() + cmdHelp->Width() - cmdOkay->Left();
  // The offsets are measured before OK moves, since both are relative to its left.
  int cancelOffset = cmdCancel->Left() - cmdOkay->Left();
  int helpOffset = cmdHelp->Left() - cmdOkay->Left();
  // The width follows the text both ways: a label of 412 adds 100, a short one shrinks the form.
  // The next line stops the shrinking where the button row plus 24 would no longer fit.
  SetWidth(Width() + lblNotify->Width() - kLongLabelWidth);
  if (Width() < row + 24) SetWidth(row + 24);
  // The panel fills the client area, so its width is right for centring only after the form has
  // been resized.
  cmdOkay->SetLeft((Panel1->Width() - row) / 2);
  cmdCancel->SetLeft(cmdOkay->Left() + cancelOffset);
  cmdHelp->SetLeft(cmdOkay->Left() + helpOffset);
  // Cancel answers Enter, as the default button of a delete notice should.
  SetActiveControl(cmdCancel);
}

// ---- TfrmConfirm

TfrmConfirm::TfrmConfirm(TComponent* owner) : TForm(owner) {
  SetCaption("Confirm?");
  SetBorderStyle(bsDialog);
  SetBorderIcons({biSystemMenu});
  SetPosition(poDesktopCenter);
  SetClientWidth(310);
  SetClientHeight(106);
  imgWarning = parts::Icon(this, this, mtWarning, 14, 12);
  imgQuestion = parts::Icon(this, this, mtConfirmation, 14, 12);
  // Both icons sit in the same place; the warning shows unless the caller swaps them.
  imgQuestion->Hide();
  label1 = parts::Label(this, this, "", 68, 18);
  Label2 = parts::Label(this, this, "", 88, 36);
  label1->SetShowAccelChar(false);
  Label2->SetShowAccelChar(false);
  // Yes throws what was typed away: Enter, the default, answers No.
  cmdYes = parts::Button(this, this, bkYes, "&Yes", 20, 70);
  cmdYes->SetDefault(false);
  // Replaces the result that comes with the Yes kind, so that callers test for mrOk as with an OK
  // button.
  cmdYes->SetModalResult(mrOk);
  // The Cancel kind under the caption No gives Escape and the button the same answer.
  cmdNo = parts::Button(this, this, bkCancel, "&No", 117, 70);
  cmdNo->SetDefault(true);
  cmdHelp = parts::Button(this, this, bkHelp, "&Help", 214, 70);
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmConfirm::FormShow() {
  // With a help context the three buttons stay where the constructor put them. With 0 or less,
  // Help goes and the other two spread out over the freed room.
  if (HelpContextId > 0) {
    SetHelpContext(HelpContextId);
  } else {
    cmdHelp->Hide();
    cmdYes->SetLeft(62);
    cmdNo->SetLeft(173);
  }
  SetActiveControl(cmdNo);
}

// ---- TfrmColor

namespace {

struct ListColorEntry {
  const char* name;
  TColor color;
};
// The position in this table is the colour index that callers pass in and read back, so the order
// must stay; ShowSample also picks out entry 8 by number.
constexpr ListColorEntry kListColors[9] = {
    {"Black", RGB(0, 0, 0)},     {"Maroon", RGB(128, 0, 0)},   {"Green", RGB(0, 128, 0)},
    {"Olive", RGB(128, 128, 0)}, {"Navy", RGB(0, 0, 128)},     {"Purple", RGB(128, 0, 128)},
    {"Teal", RGB(0, 128, 128)},  {"Gray", RGB(128, 128, 128)}, {"Orange", RGB(255, 128, 64)},
};

const ListColorEntry& ColorEntry(int32_t index) {
  // An index outside 0 to 8, such as -1 or 9, reads as entry 0, Black.
  return kListColors[index >= 0 && index < 9 ? index : 0];
}

}  // namespace

TColor ListColor(int32_t index) {
  return ColorEntry(index).color;
}

const char* ListColorName(int32_t index) {
  return ColorEntry(index).name;
}

TfrmColor::TfrmColor(TComponent* owner) : TForm(owner) {
  SetCaption("Change Color");
  SetBorderStyle(bsSingle);
  SetBorderIcons({});
  SetClientWidth(262);
  SetClientHeight(176);
  Label1 = parts::Label(this, this, "Click on color to select:", 12, 10);
  for (int i = 0; i < 9; ++i) {
    // Fills a grid of three by three, row by row: panel 5 is in column 2 of row 1, at left 104 and
    // top 64.
    TPanel* p = parts::Put<TPanel>(this, this, 12 + (i % 3) * 46, 30 + (i / 3) * 34, 40, 28);
    p->SetName(kListColors[i].name);
    p->SetColor(kListColors[i].color);
    p->SetBevelOuter(bvLowered);
    p->SetCursor(crHandPoint);
    p->OnClick = [this, i](TObject*) {
      // The index changes at the click, before OK or Cancel, so after Cancel it may differ from
      // what the caller passed in.
      ColorIndex = i;
      ShowSample();
    };
    Panels[i] = p;
  }
  pnlColor = parts::Put<TPanel>(this, this, 162, 30, 88, 96);
  pnlColor->SetBevelOuter(bvLowered);
  TFont font(*pnlColor->Font());
  font.SetStyle({fsBold});
  pnlColor->SetFont(font);
  cmdOK = parts::Button(this, this, bkOK, "O&K", 42, 140);
  cmdCancel = parts::Button(this, this, bkCancel, "&Cancel", 145, 140);
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmColor::ShowSample() {
  const ListColorEntry& e = ColorEntry(ColorIndex);
  pnlColor->SetColor(e.color);
  pnlColor->SetCaption(e.name);
  TFont font(*pnlColor->Font());
  // The caption is drawn on the colour itself; Orange takes gray lettering, the others silver.
  // Working on a copy of the panel's font keeps the bold style.
  font.SetColor(ColorIndex == 8 ? clGray : clSilver);
  pnlColor->SetFont(font);
}

void TfrmColor::FormShow() {
  ShowSample();
  // The caller's coordinates place this window, which has no centring of its own; left at 0 they
  // mean the top left corner.
  SetLeft(FormLeft);
  SetTop(FormTop);
}

// ---- TfrmSelectPlace

TPlaceNames::~TPlaceNames() = default;

TfrmSelectPlace::TfrmSelectPlace(TComponent* owner) : TForm(owner) {
  SetCaption("Select Place");
  SetHelpContext(675);
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetClientWidth(300);
  SetClientHeight(96);
  Panel1 = parts::Put<TPanel>(this, this, 0, 0, 0, 0);
  Panel1->SetAlign(alClient);
  Panel1->SetHelpContext(676);
  Label1 = parts::Label(this, Panel1, "Place:", 16, 20);
  cbxPlace = parts::Put<TComboBox>(this, Panel1, 60, 16, 224, 21);
  cbxPlace->SetStyle(csDropDownList);
  Label1->SetFocusControl(cbxPlace);
  cmdOK = parts::Button(this, Panel1, bkOK, "O&K", 60, 56);
  cmdCancel = parts::Button(this, Panel1, bkCancel, "&Cancel", 165, 56);
  cbxPlace->OnChange = [this](TObject*) { PlaceName = cbxPlace->Text(); };
  OnShow = [this](TObject*) { FormShow(); };
}

void TfrmSelectPlace::FormShow() {
  const std::vector<AnsiString> names = PlaceNames().Names();
  cbxPlace->Items()->BeginUpdate();
  cbxPlace->Items()->Clear();
  // Line 0 is the unassigned place, which is no place to choose.
  for (size_t i = 1; i < names.size(); ++i) cbxPlace->Items()->Add(names[i]);
  cbxPlace->Items()->EndUpdate();
  // Selects the first place, or nothing when the cache held no more than the unassigned line.
  cbxPlace->SetItemIndex(cbxPlace->Items()->Count() > 0 ? 0 : -1);
  if (FromListWindow && cbxPlace->Items()->Count() > 1) {
    int found = cbxPlace->Items()->IndexOf(PlaceName);
    // Not found (-1) and found at 0 both leave the first place selected, as set above.
    if (found > 0) cbxPlace->SetItemIndex(found);
  }
  // Takes over the selection at once, so that OK without touching the list still returns the place
  // shown. With no places the caller's name is replaced too.
  PlaceName = cbxPlace->Text();
  SetActiveControl(cbxPlace);
}

}  // namespace app
