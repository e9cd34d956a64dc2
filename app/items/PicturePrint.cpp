/*
 * Asks how a picture should be printed and previews it as a one-band report. The setup dialog
 * yields the picture type, the automatic fit and a multiplier; RunPicturePrint copies these out
 * and passes them to NewPicturePrint. The file itself is loaded only when the band is about to
 * print, and PlacePrintedPicture then works out the position from the picture's real size.
 */
#include "app/items/PicturePrint.h"

#include <exception>

#include "app/datamodel/forms/FormParts.h"
#include "platform/report/Bands.h"
#include "platform/report/Printables.h"
#include "platform/rtl/Numbers.h"
#include "platform/ui/Graphics.h"

namespace app {

using namespace ui;

namespace {

constexpr int kBandWidth = 720;
constexpr int kBandHeight = 960;

}  // namespace

TfrmPrintImageSetup::TfrmPrintImageSetup(TComponent* owner) : TForm(owner) {
  SetCaption("Print Image");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetHelpContext(1610);
  SetClientWidth(300);
  SetClientHeight(150);
  gbxType = parts::Put<TGroupBox>(this, this, 12, 8, 150, 70);
  gbxType->SetCaption("Image Type ");
  rbtnPicture = parts::Put<TRadioButton>(this, gbxType, 12, 20, 120, 17);
  rbtnPicture->SetCaption(" &Picture");
  rbtnDocument = parts::Put<TRadioButton>(this, gbxType, 12, 42, 120, 17);
  rbtnDocument->SetCaption(" &Document");
  rbtnDocument->SetChecked(true);
  ckbAutoAdjust = parts::Put<TCheckBox>(this, this, 178, 16, 110, 17);
  ckbAutoAdjust->SetCaption(" &Auto Adjust");
  ckbAutoAdjust->SetChecked(true);
  Label1 = parts::Label(this, this, "&Multiplier", 178, 46);
  cbxMult = parts::Put<TComboBox>(this, this, 240, 42, 48, 23);
  for (char c = '1'; c <= '9'; ++c) cbxMult->Items()->Add(std::string(1, c));
  Label1->SetFocusControl(cbxMult);
  // Hidden at first because Auto Adjust starts checked; its click handler shows the multiplier
  // when the box is cleared.
  Label1->SetVisible(false);
  cbxMult->SetVisible(false);
  bbtnOk = parts::Button(this, this, bkOK, "O&K", 12, 110, 86);
  bbtnCancel = parts::Button(this, this, bkCancel, "&Cancel", 107, 110, 86);
  bbtnHelp = parts::Button(this, this, bkHelp, "&Help", 202, 110, 86);
  bbtnHelp->OnClick = [](TObject*) { Application->HelpContext(1610); };
  ckbAutoAdjust->OnClick = [this](TObject*) {
    const bool on = ckbAutoAdjust->Checked();
    Label1->SetVisible(!on);
    cbxMult->SetVisible(!on);
    if (on)
      bbtnOk->SetFocus();
    else
      cbxMult->SetFocus();
  };
  OnShow = [this](TObject*) {
    Multiplier = 0;
    cbxMult->SetItemIndex(0);
  };
  // Multiplier is settled on closing, so it is valid only after ShowModal has returned. The box's
  // text may be typed in: "3" gives 3, while "0", "12" or "abc" give 1.
  OnClose = [this](TObject*, TCloseAction&) {
    int value = 0;
    Multiplier = rtl::TryStrToInt(cbxMult->Text(), value) && value >= 1 && value <= 9 ? value : 1;
  };
}

// Automatic fit stretches the picture over the whole area. A multiplier below 2 keeps the natural
// size, centred in the area: 200 by 100 as picture type lands at left 2 + 517 / 2 = 260 and top
// 200 + 438 / 2 = 419. A larger picture hangs over on both sides.
TPrintPlacement PlacePrintedPicture(bool pictureType, bool autoAdjust, int multiplier, int width,
                                    int height) {
  TPrintPlacement p;
  p.Area = pictureType ? TRect{2, 200, 2 + 717, 200 + 538} : TRect{0, 0, kBandWidth, kBandHeight};
  p.Stretch = autoAdjust;
  if (autoAdjust || multiplier < 2) {
    if (!autoAdjust) {
      // The natural size in the middle of the area.
      const int left = p.Area.Left + (p.Area.Width() - width) / 2;
      const int top = p.Area.Top + (p.Area.Height() - height) / 2;
      p.Area = {left, top, left + width, top + height};
    }
    return p;
  }
  const int h = height * multiplier, w = width * multiplier;
  p.Stretch = true;
  // An enlargement that does not fit falls back to filling the area: 200 by 100 times 4 is 800
  // wide, more than 717.
  if (h > p.Area.Height() || w > p.Area.Width()) return p;
  // Centred in the whole band, not in the type's area: 200 by 100 times 3 is 600 by 300, at left
  // 60 and top 330.
  const int top = (kBandHeight - h) / 2, left = (kBandWidth - w) / 2;
  p.Area = {left, top, left + w, top + h};
  return p;
}

std::unique_ptr<report::TReport> NewPicturePrint(const std::string& file, bool pictureType,
                                                 bool autoAdjust, int multiplier) {
  auto rep = std::make_unique<report::TReport>(nullptr);
  rep->SetReportTitle("Print Image");
  auto* band = new report::TReportBand(rep.get(), rep.get(), report::TBandType::rbDetail);
  band->SetName("DetailBand1");
  band->SetHeight(kBandHeight);
  auto* image = new report::TReportImage(rep.get(), band);
  image->SetName("QRImage1");
  auto* missing = new report::TReportLabel(rep.get(), band);
  missing->SetName("QRLabel1");
  missing->SetCaption("IMAGE NOT FOUND");
  missing->Font()->SetSize(20);
  missing->SetAlignToBand(true);
  missing->SetAlignment(taCenter);
  missing->SetTop(400);
  // Stays off unless loading fails, when it takes the place of the image.
  missing->SetEnabled(false);
  // Runs after this function has returned, so the file name, the options and the control pointers
  // are captured by value.
  band->BeforePrint = [=](TObject*, bool&) {
    TPicture loaded;
    try {
      loaded.LoadFromFile(file);
    } catch (const std::exception&) {
      image->SetEnabled(false);
      missing->SetEnabled(true);
      return;
    }
    const TPrintPlacement at =
        PlacePrintedPicture(pictureType, autoAdjust, multiplier, loaded.Width(), loaded.Height());
    image->Picture()->Assign(loaded.Bitmap());
    image->SetStretch(at.Stretch);
    image->SetBounds(at.Area.Left, at.Area.Top, at.Area.Width(), at.Area.Height());
  };
  return rep;
}

void RunPicturePrint(const std::string& file) {
  bool pictureType, autoAdjust;
  int multiplier;
  {
    std::unique_ptr<TfrmPrintImageSetup> setup(Create<TfrmPrintImageSetup>(nullptr));
    if (setup->ShowModal() != mrOk) return;
    pictureType = setup->rbtnPicture->Checked();
    autoAdjust = setup->ckbAutoAdjust->Checked();
    multiplier = setup->Multiplier;
  }
  std::unique_ptr<report::TReport> rep = NewPicturePrint(file, pictureType, autoAdjust, multiplier);
  rep->Preview();
}

}  // namespace app
