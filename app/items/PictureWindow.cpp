/*
 * Shows the pictures of one subject in an MDI child window and lets the user move through them,
 * size them, and add, change, remove or print them. FormShow takes the subject and finds the
 * picture last shown; from then on ShowPicture loads the file of the row under the Images cursor
 * and refreshes Place, the zoom and the Adjust flag from that row. Moves save the options of the
 * picture being left before they go to the next row. PictureLoadState is '0' only while a picture
 * is really displayed, and zooming and printing depend on it. Closing the window stores its
 * placement and wrap setting.
 */
#include "app/items/PictureWindow.h"

#include <cctype>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/PictureAdd.h"
#include "app/items/PicturePrint.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/TotalsWindows.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "schema/ImagesFields.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;
namespace images = schema::images;

namespace {

// The least size of the window, which is also the size that ResetToSmall gives it.
constexpr int kMinWidth = 348;
constexpr int kMinHeight = 286;

// A tool button with the desktop theme's icon of that name, its text only
// where no theme has the icon.
TSpeedButton* Tool(TForm* form, TWinControl* parent, const char* icon, const char* caption,
                   const char* hint, int left, std::function<void()> click) {
  // Buttons created with a left of 0 get their real position from PlaceControls.
  auto* b = parts::Put<TSpeedButton>(form, parent, left, 4, 24, 22);
  if (TBitmap glyph = ThemeIcon(icon); !glyph.Empty())
    b->SetGlyph(glyph);
  else
    b->SetCaption(caption);
  b->SetHint(hint);
  b->SetFlat(true);
  b->OnClick = [click = std::move(click)](TObject*) { click(); };
  return b;
}

}  // namespace

// Expects the kind in upper case, as PictureSubjectNow delivers it. An unknown kind gives an empty
// word, for which FormShow and ShowPicture have texts that do without it.
const char* PictureKindWord(char kind) {
  switch (kind) {
    case '0':
      return "item";
    case 'B':
      return "item book";
    case 'C':
      return "category";
    case 'E':
      return "entity";
    case 'I':
      return "policy";
    case 'L':
      return "claim";
    case 'O':
      return "condition";
    case 'P':
      return "place";
    case 'R':
      return "room";
    case 'W':
      return "warranty";
    case 'X':
      return "box";
    case 'Z':
      return "zone";
    default:
      return "";
  }
}

TfrmImage::TfrmImage(TComponent* owner) : TForm(owner) {
  SetCaption("Pictures");
  SetFormStyle(fsMDIChild);
  SetHelpContext(420);
  // Lets the form's OnKeyDown see the keys before the focused control, so paging and Escape also
  // work from the percent box.
  SetKeyPreview(true);
  TSizeConstraints limits;
  limits.MinWidth = kMinWidth;
  limits.MinHeight = kMinHeight;
  SetConstraints(limits);
  const TWindowPlacement& at = Settings.PictureWindowPlacement;
  // A stored position below 0 becomes 0 and a stored size below the minimum is raised to it, so a
  // placement of zeros opens at the top left with 348 x 286.
  SetBounds(at.Left >= 0 ? at.Left : 0, at.Top >= 0 ? at.Top : 0,
            at.Width >= kMinWidth ? at.Width : kMinWidth,
            at.Height >= kMinHeight ? at.Height : kMinHeight);

  pnlControl = parts::Put<TPanel>(this, this, 0, 0, kMinWidth, 30);
  pnlControl->SetAlign(alBottom);
  pnlControl->SetCaption("");
  // Its buttons show pictures only: each says what it does when the mouse
  // rests on it.
  pnlControl->SetShowHint(true);
  ScrollBox = parts::Put<TScrollBox>(this, this, 0, 0, kMinWidth, 200);
  ScrollBox->SetAlign(alClient);
  lblText = parts::Label(this, ScrollBox, "", 12, 12);
  lblText->SetShowAccelChar(false);
  pnlImage = parts::Put<TPanel>(this, ScrollBox, 0, 0, 100, 100);
  pnlImage->SetBevelOuter(bvLowered);
  pnlImage->SetCaption("");
  Image = parts::Put<TImage>(this, pnlImage, 2, 2, 96, 96);
  Image->SetAlign(alClient);
  Image->SetStretch(true);

  // On and Off are two buttons over one toggle, so each acts only when the state differs; a click
  // on the one already in force must not switch it back.
  sbtnExpandOn =
      Tool(this, pnlControl, "zoom-fit-best", "+", "Image Adjust On [F5-Toggles]", 4, [this] {
        if (!Adjust) ToggleAdjust();
      });
  sbtnExpandOff =
      Tool(this, pnlControl, "zoom-original", "-", "Image Adjust Off [F5-Toggles]", 28, [this] {
        if (Adjust) ToggleAdjust();
      });
  // Buttons of one non-zero group release each other, so setting one down is enough to show the
  // state. The autosize pair further on forms group 2.
  sbtnExpandOn->SetGroupIndex(1);
  sbtnExpandOff->SetGroupIndex(1);
  sbtnExpandOff->SetDown(true);
  cbxPercent = parts::Put<TComboBox>(this, pnlControl, 56, 4, 62, 22);
  cbxPercent->SetHint("Picture Size");
  cbxPercent->SetMaxLength(5);
  for (const char* z : {"500%", "450%", "400%", "350%", "300%", "250%", "200%", "150%", "100%",
                        "75%", "50%", "25%"})
    cbxPercent->Items()->Add(z);
  cbxPercent->SetText("100%");
  sbtnFirst = Tool(this, pnlControl, "go-first", "|<", "First Picture", 0, [this] { MoveFirst(); });
  sbtnPrev =
      Tool(this, pnlControl, "go-previous", "<", "Previous Picture", 0, [this] { MovePrevious(); });
  sbtnNext = Tool(this, pnlControl, "go-next", ">", "Next Picture", 0, [this] { MoveNext(); });
  sbtnLast = Tool(this, pnlControl, "go-last", ">|", "Last Picture", 0, [this] { MoveLast(); });
  sbtnClingOn =
      Tool(this, pnlControl, "window-maximize", "[]", "Autosize On [F6-Toggles]", 0, [this] {
        if (!Settings.PictureAutosize) ToggleAutosize();
      });
  sbtnClingOff =
      Tool(this, pnlControl, "window-restore", "][", "Autosize Off [F6-Toggles]", 0, [this] {
        if (Settings.PictureAutosize) ToggleAutosize();
      });
  sbtnClingOn->SetGroupIndex(2);
  sbtnClingOff->SetGroupIndex(2);
  sbtnClingOff->SetDown(true);
  sbtnHelp = Tool(this, pnlControl, "help-contents", "?", "Help [F1]", 0,
                  [] { Application->HelpContext(420); });
  // The options are saved while Place still names the picture; without a picture there is no row
  // to save them to.
  sbtnClose = Tool(this, pnlControl, "window-close", "X", "Close Window [Esc]", 0, [this] {
    if (Place.Current >= 0) SavePictureOptions();
    Close();
  });
  pnlControl->OnResize = [this](TObject*) { PlaceControls(); };
  OnResize = [this](TObject*) { PlaceControls(); };

  // The commands: in the popup menu and in the View menu merged into the
  // main menu.
  PopupMenu1 = new TPopupMenu(this);
  MainMenu1 = new TMainMenu(this);
  TMenuItem* view = new TMenuItem(MainMenu1->Items());
  view->SetCaption("&View");
  view->SetGroupIndex(2);
  MainMenu1->Items()->Add(view);
  AddMenuItem(view, "&Deletion Totals", [] {
    ShowTotalsWindow({TTotalsKind::Deletions, CurrentBookset});
  });
  AddMenuItem(view, "&Item Totals", [] {
    ShowTotalsWindow({TTotalsKind::Bookset, CurrentBookset});
  });
  AddMenuItem(view, "&List Type Totals", [] {
    ShowTotalsWindow({TTotalsKind::ListTypes, CurrentBookset});
  });
  AddMenuItem(view, "&Status Totals", [] {
    ShowTotalsWindow({TTotalsKind::Statuses, CurrentBookset});
  });
  AddMenuItem(view, "-", {});
  TMenuItem* parents[2] = {PopupMenu1->Items(), view};
  // Index 0 of the menu arrays is the popup menu and index 1 the View menu. Code that checks or
  // enables a command must go through both entries to keep the menus alike.
  for (int i = 0; i < 2; ++i) {
    mnuAdd[i] = AddMenuItem(parents[i], "&Add Image", [this] { AddImage(); });
    mnuChange[i] = AddMenuItem(parents[i], "&Change Image", [this] { ChangeImage(); });
    mnuRemove[i] = AddMenuItem(parents[i], "&Remove Image", [this] { RemoveImage(); });
    AddMenuItem(parents[i], "-", {});
    mnuAdjust[i] = AddMenuItem(parents[i], "Adj&ust Image Size", [this] { ToggleAdjust(); });
    mnuAutosize[i] = AddMenuItem(parents[i], "Autosi&ze Window", [this] { ToggleAutosize(); });
    mnuItemName[i] = AddMenuItem(parents[i], "Item &Name", [this] {
      Settings.PictureShowItemName = !Settings.PictureShowItemName;
      for (TMenuItem* m : mnuItemName) m->SetChecked(Settings.PictureShowItemName);
    });
    mnuItemName[i]->SetVisible(false);
    TMenuItem* small = AddMenuItem(parents[i], "Reset T&o Small", {});
    const struct {
      const char* caption;
      TSmallCorner corner;
    } corners[] = {{"Current location", TSmallCorner::Current},
                   {"Lower-left corner", TSmallCorner::LowerLeft},
                   {"Lower-right corner", TSmallCorner::LowerRight},
                   {"Upper-left corner", TSmallCorner::UpperLeft},
                   {"Upper-right corner", TSmallCorner::UpperRight}};
    for (const auto& c : corners)
      AddMenuItem(small, c.caption, [this, corner = c.corner] { ResetToSmall(corner); });
    mnuWrap[i] = AddMenuItem(parents[i], "&Wrap Images", [this] { ToggleWrap(); });
    AddMenuItem(parents[i], "-", {});
    mnuPrint[i] = AddMenuItem(parents[i], "Print I&mage", [this] { PrintImage(); });
    AddMenuItem(parents[i], "Cl&ose Window", [this] {
      if (Place.Current >= 0) SavePictureOptions();
      Close();
    });
  }
  SetMenu(MainMenu1);
  ScrollBox->SetPopupMenu(PopupMenu1);
  Image->SetPopupMenu(PopupMenu1);

  cbxPercent->OnKeyPress = [this](TObject*, char& key) {
    // The window's own keys (Escape closes it) are no typing.
    if (static_cast<unsigned char>(key) < 32 && key != '\b' && key != '\r') {
      key = 0;
      return;
    }
    if (PictureLoadState != '0') {
      key = 0;
      Warn("Percent cannot be changed when there is no image displayed.");
      cbxPercent->SetText("100%");
      FocusControls();
      return;
    }
    // A typed percent takes effect on Enter or when the box loses the focus, not with each digit.
    if (key == '\r') {
      key = 0;
      ApplyZoom();
      return;
    }
    if (!std::isdigit(static_cast<unsigned char>(key)) && key != '\b' && key != '.') key = 0;
  };
  cbxPercent->OnExit = [this](TObject*) { ApplyZoom(); };
  // An entry picked from the list applies at once; text that matches no selected entry waits for
  // Enter or the loss of focus.
  cbxPercent->OnChange = [this](TObject*) {
    if (cbxPercent->ItemIndex() >= 0) ApplyZoom();
  };
  OnShow = [this](TObject*) { FormShow(); };
  OnClose = [this](TObject*, TCloseAction& action) {
    // The placement has to be read before the form frees itself.
    FormClose();
    action = caFree;
  };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
    const bool ctrl = shift.Contains(ssCtrl);
    const bool alt = shift.Contains(ssAlt);
    bool handled = true;
    if (key == VK_ESCAPE || (alt && (key == 'C' || key == 'X'))) {
      if (Place.Current >= 0) SavePictureOptions();
      Close();
    } else if (key == VK_HOME || (ctrl && key == VK_PRIOR)) {
      MoveFirst();
    } else if (key == VK_END || (ctrl && key == VK_NEXT)) {
      MoveLast();
    } else if (key == VK_PRIOR) {
      MovePrevious();
    } else if (key == VK_NEXT) {
      MoveNext();
    } else if (key == VK_F5) {
      ToggleAdjust();
    } else if (key == VK_F6) {
      ToggleAutosize();
    } else {
      handled = false;
    }
    // A key used here is cleared so that the focused control does not act on it as well; other
    // keys go on unchanged.
    if (handled) key = 0;
  };
}

// The close group is set from the right edge, each button from its neighbour, and the move buttons
// around the middle. On a panel 348 wide the move buttons start at 130, 154, 178 and 202 and the
// right group at 237, which just clears the percent box ending at 118 and the last move button
// ending at 226.
void TfrmImage::PlaceControls() {
  const int w = pnlControl->Width();
  sbtnClose->SetLeft(w - 32);
  sbtnHelp->SetLeft(sbtnClose->Left() - 24);
  sbtnClingOff->SetLeft(sbtnHelp->Left() - 29);
  sbtnClingOn->SetLeft(sbtnClingOff->Left() - 26);
  sbtnFirst->SetLeft(w / 2 - 44);
  sbtnPrev->SetLeft(w / 2 - 20);
  sbtnNext->SetLeft(w / 2 + 4);
  sbtnLast->SetLeft(w / 2 + 28);
}

// Takes the focus out of the percent box. That runs the box's OnExit and so ApplyZoom, which is
// why the moves call this only after ShowPicture has put the new picture's percent there. CanFocus
// is asked first because SetFocus on a hidden or disabled control raises an error.
void TfrmImage::FocusControls() {
  if (pnlControl->CanFocus()) pnlControl->SetFocus();
}

// Puts a text in place of the picture. It leaves PictureLoadState alone, so the caller sets that
// itself; ShowPicture undoes the colour and the hidden panel.
void TfrmImage::ShowMessageArea(const AnsiString& text, TColor colour) {
  ScrollBox->SetColor(clBlack);
  pnlImage->SetVisible(false);
  lblText->SetCaption(text);
  lblText->Font()->SetColor(colour);
  lblText->SetVisible(true);
}

// Brings the two menu entries and the button pair in line with Adjust; it does not lay out the
// picture.
void TfrmImage::CheckAdjust() {
  for (TMenuItem* m : mnuAdjust) m->SetChecked(Adjust);
  (Adjust ? sbtnExpandOn : sbtnExpandOff)->SetDown(true);
}

void TfrmImage::FormShow() {
  PlaceControls();
  // Set before the early returns below, so that each of them leaves the window in the state
  // without a picture, where zooming and printing are refused.
  PictureLoadState = '1';
  PictureFile.clear();
  LastMoveForward = true;
  Subject = PictureSubjectNow();
  for (TMenuItem* m : mnuAutosize) m->SetChecked(Settings.PictureAutosize);
  (Settings.PictureAutosize ? sbtnClingOn : sbtnClingOff)->SetDown(true);
  for (TMenuItem* m : mnuWrap) m->SetChecked(Settings.PictureWrapImages);
  for (TMenuItem* m : mnuItemName) m->SetChecked(Settings.PictureShowItemName);
  // With Current at -1 the move commands and the saving of options do nothing until ShowPicture
  // fills the place.
  Place = TPicturePlace{-1, -1, -1, -1, -1};
  // A scope below 0 marks a subject that cannot hold pictures yet, so the three commands that
  // write rows are switched off.
  const bool unsaved = PictureWindow.ImageSubject.Scope < 0;
  for (int i = 0; i < 2; ++i) {
    mnuAdd[i]->SetEnabled(!unsaved);
    mnuChange[i]->SetEnabled(!unsaved);
    mnuRemove[i]->SetEnabled(!unsaved);
  }
  SetCaption("Pictures");
  cbxPercent->SetText("100%");
  if (unsaved) {
    ShowMessageArea("No images to display...", clAqua);
    return;
  }
  const std::string word = PictureKindWord(Subject.Kind);
  if (!LocatePicture(Subject, 0) || rowfields::Text(*DataMod->Images, images::FileName).empty()) {
    for (TMenuItem* m : mnuRemove) m->SetEnabled(false);
    ShowMessageArea(
        word.empty() ? AnsiString("No image defined...") : "No image defined for " + word + "...",
        clAqua);
    return;
  }
  zdb::TZDBTable& t = *DataMod->Images;
  // First and Last are set here because ShowPicture refreshes only the other three numbers. On
  // picture 0 the Previous field holds the number of the last picture.
  Place.First = 0;
  Place.Last = rowfields::Int(t, images::Previous);
  const int32_t lastShown = rowfields::Int(t, images::LastShown);
  // The search also moves the cursor to the picture to show. With 0 stored no search is needed, as
  // the cursor already stands on picture 0.
  if (lastShown > 0 && !LocatePicture(Subject, lastShown)) {
    Warn("Error: Image last shown not found [165]");
    for (TMenuItem* m : mnuRemove) m->SetEnabled(false);
    ShowMessageArea("image last shown not found [165]", clRed);
    return;
  }
  ShowCurrentRow();
  SavePictureOptions();
  SaveLastShownPicture();
}

void TfrmImage::ShowCurrentRow() {
  ShowPicture(PictureFileOfRow());
}

// The file is that of the row under the cursor, and the links, zoom and flags are read from the
// same row, so the cursor must be on the picture before the call. A file that fails to load still
// updates Place, which lets the user move on past it.
void TfrmImage::ShowPicture(const std::string& file) {
  zdb::TZDBTable& t = *DataMod->Images;
  for (TMenuItem* m : mnuRemove) m->SetEnabled(true);
  PictureLoadState = '0';
  PictureFile = file;
  ScrollBox->SetColor(clBtnFace);
  pnlImage->SetVisible(true);
  lblText->SetCaption("");
  lblText->SetVisible(false);
  const std::string word = PictureKindWord(Subject.Kind);
  if (file.empty()) {
    PictureLoadState = '1';
    ShowMessageArea(
        word.empty() ? AnsiString("No image defined...") : "No image defined for " + word + "...",
        clAqua);
  } else {
    // Each kind of failure gets its own state and text. Handlers are tried in order, so the
    // general one stands last.
    try {
      Image->Picture()->LoadFromFile(file);
      Image->SetHint(rowfields::Text(t, images::FolderFileName));
    } catch (const EOutOfResources&) {
      PictureLoadState = '3';
      ShowMessageArea("Out of resources...", clFuchsia);
    } catch (const EFOpenError&) {
      PictureLoadState = '2';
      ShowMessageArea(
          word.empty() ? AnsiString("Image missing...") : "Image missing for " + word + "...",
          clFuchsia);
    } catch (const EInOutError&) {
      PictureLoadState = '4';
      ShowMessageArea("Image I/O error...", clFuchsia);
    } catch (const std::exception&) {
      PictureLoadState = '5';
      ShowMessageArea("Image load failed...", clFuchsia);
    }
  }
  // Drops the picture shown before; otherwise the natural size read below would still be that of
  // the old one.
  if (PictureLoadState != '0') Image->Picture()->Clear();
  Place.Current = rowfields::Int(t, images::Picture);
  Place.Prior = Place.Current == 0 ? 0 : rowfields::Int(t, images::Previous);
  Place.Next = rowfields::Int(t, images::Next);
  ZoomPercent = rowfields::Int(t, images::Zoom);
  // The control row is created with a zoom of 0, which counts as 100 here. The upper bound is the
  // same 500 that ApplyZoom keeps to.
  if (ZoomPercent <= 0) ZoomPercent = 100;
  if (ZoomPercent > 500) ZoomPercent = 500;
  NaturalHeight = Image->Picture()->Height();
  NaturalWidth = Image->Picture()->Width();
  cbxPercent->SetText(std::to_string(ZoomPercent) + "%");
  // Place.Last must already be right at this point. A single picture is first and last at once and
  // shows both marks.
  const bool first = Place.Current == 0, last = Place.Current == Place.Last;
  SetCaption(first && last ? "Pictures [First][Last]"
             : first       ? "Pictures [First]"
             : last        ? "Pictures [Last]"
                           : "Pictures");
  Adjust = rowfields::Flag(t, images::AdjustSize);
  CheckAdjust();
  if (Place.Current >= 0) LayOut();
}

void TfrmImage::LayOut() {
  if (Adjust)
    LayoutFitWindow();
  else
    LayoutAtZoom();
}

void TfrmImage::LayoutAtZoom() {
  // The alignment goes first: a panel still aligned to the client area would not keep the bounds
  // set below.
  pnlImage->SetAlign(alNone);
  // The natural size plus 4 units for the panel's edge is scaled as a whole. At 200% a picture of
  // 300 x 200 gives a panel of 608 x 408, and with autosize a window of 620 x 476. The size
  // constraints still hold, so a small picture does not shrink the window below its minimum.
  const int h = static_cast<int>(ZoomPercent / 100.0 * (NaturalHeight + 4));
  const int w = static_cast<int>(ZoomPercent / 100.0 * (NaturalWidth + 4));
  pnlImage->SetBounds(0, 0, w, h);
  if (Settings.PictureAutosize && PictureLoadState == '0') {
    SetHeight(h + 68);
    SetWidth(w + 12);
  }
}

// The panel fills the scroll box and the stretched image fills the panel, so the picture follows
// later changes of the window size without another call. ZoomPercent stays stored for when Adjust
// is turned off.
void TfrmImage::LayoutFitWindow() {
  pnlImage->SetAlign(alClient);
}

// Must run before another picture is shown, because ShowPicture overwrites Adjust and ZoomPercent
// with the values of the new row. It leaves the cursor on the current picture.
void TfrmImage::SavePictureOptions() {
  if (Place.Current < 0) return;
  if (!LocatePicture(Subject, Place.Current)) {
    Warn("Current Image not found.", "Error Code: 0148.");
    return;
  }
  zdb::TZDBTable& t = *DataMod->Images;
  // Nothing is posted when the row already holds the same values, so merely paging through
  // pictures does not rewrite their rows.
  if (rowfields::Flag(t, images::AdjustSize) == Adjust &&
      rowfields::Flag(t, images::Autosize) == Settings.PictureAutosize &&
      rowfields::Int(t, images::Zoom) == ZoomPercent)
    return;
  PostRowEdit(t, [&] {
    rowfields::SetFlag(t, images::AdjustSize, Adjust);
    rowfields::SetFlag(t, images::Autosize, Settings.PictureAutosize);
    rowfields::SetInt(t, images::Zoom, ZoomPercent);
  });
}

// The number is kept in the control row, so the cursor goes to picture 0 and then back to the
// current picture, whose row the other methods expect it on.
void TfrmImage::SaveLastShownPicture() {
  if (Place.Current < 0) return;
  if (!LocatePicture(Subject, 0)) return;
  zdb::TZDBTable& t = *DataMod->Images;
  if (rowfields::Int(t, images::LastShown) != Place.Current)
    PostRowEdit(t, [&] { rowfields::SetInt(t, images::LastShown, Place.Current); });
  LocatePicture(Subject, Place.Current);
}

void TfrmImage::MoveTo(int32_t target, const char* missing) {
  if (!LocatePicture(Subject, target)) {
    BeepForMessage();
    Warn(missing);
    // Place has not changed yet, so the old picture stays on the screen and the cursor returns to
    // its row.
    LocatePicture(Subject, Place.Current);
    return;
  }
  ShowCurrentRow();
  // Comes after the picture is shown, as only then does Place.Current hold the new number.
  SaveLastShownPicture();
}

void TfrmImage::MoveFirst() {
  if (Place.Current < 0 || Place.First < 0) return;
  SavePictureOptions();
  // On the first picture already, only its options are saved and the file is not loaded again.
  if (Place.Current != Place.First)
    MoveTo(Place.First, "Error: Read of first image has FAILED [168]");
  FocusControls();
}

void TfrmImage::MoveLast() {
  if (Place.Current < 0 || Place.Last < 0) return;
  SavePictureOptions();
  if (Place.Current != Place.Last) MoveTo(Place.Last, "Error: Read of last image has FAILED [171]");
  FocusControls();
}

void TfrmImage::MovePrevious() {
  // The direction is noted even when the move itself does not happen; RemoveImage uses it to
  // choose the picture shown next. MoveFirst and MoveLast leave it as it is.
  LastMoveForward = false;
  if (Place.Current < 0) return;
  SavePictureOptions();
  if (Place.First == Place.Last) return;
  int32_t target = Place.Prior;
  // Picture 0 has 0 as its Prior, so going back from it needs its own target, the last picture,
  // and is allowed only with wrapping.
  if (Place.Current == 0) {
    if (!Settings.PictureWrapImages) return;
    target = Place.Last;
  }
  MoveTo(target, "Error: Read of previous image has FAILED [169]");
  FocusControls();
}

void TfrmImage::MoveNext() {
  LastMoveForward = true;
  if (Place.Current < 0) return;
  SavePictureOptions();
  if (Place.First == Place.Last) return;
  int32_t target = Place.Next;
  // The Next of the last picture is 0, which would lead to the first one by itself; the test is
  // needed to stop there when wrapping is off.
  if (Place.Current == Place.Last) {
    if (!Settings.PictureWrapImages) return;
    target = 0;
  }
  MoveTo(target, "Error: Read of next image has FAILED [170]");
  FocusControls();
}

void TfrmImage::ApplyZoom() {
  if (PictureLoadState != '0') {
    cbxPercent->SetText("100%");
    return;
  }
  const std::string text = cbxPercent->Text();
  if (text.empty()) {
    Warn("Percent entered is invalid.");
    return;
  }
  std::string digits;
  // Keeps only the digits, so the text "150%" set by the window or picked from the list reads as
  // 150.
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  if (digits.empty()) {
    Warn("Percent of image actual size is required.", "100% is always the default value.");
    cbxPercent->SetFocus();
    return;
  }
  // More than four digits are not converted, as a long run of them could overflow an int; 501
  // stands for them and is cut to 500 below. "1000%" is converted and also ends as 500, while 0 is
  // refused and leaves the old zoom in force.
  int value = digits.size() > 4 ? 501 : std::stoi(digits);
  if (value == 0) {
    cbxPercent->SetFocus();
    return;
  }
  if (value > 500) value = 500;
  ZoomPercent = value;
  cbxPercent->SetText(std::to_string(value) + "%");
  // With Adjust on the picture goes on filling the window, and the new percent is only stored.
  LayOut();
  SavePictureOptions();
}

// Serves F5, both menus and the button pair. Without a picture the flag and its marks still
// change, but SavePictureOptions writes nothing.
void TfrmImage::ToggleAdjust() {
  Adjust = !Adjust;
  CheckAdjust();
  LayOut();
  SavePictureOptions();
}

void TfrmImage::ToggleAutosize() {
  // The setting holds for the window as a whole: ShowPicture does not read the row's Autosize flag
  // back when another picture comes up.
  Settings.PictureAutosize = !Settings.PictureAutosize;
  for (TMenuItem* m : mnuAutosize) m->SetChecked(Settings.PictureAutosize);
  (Settings.PictureAutosize ? sbtnClingOn : sbtnClingOff)->SetDown(true);
  // Turning autosize on fits the window to the panel at once, with the same additions as in
  // LayoutAtZoom; turning it off leaves the window size as it is.
  if (Settings.PictureAutosize && PictureLoadState == '0') {
    SetHeight(pnlImage->Height() + 68);
    SetWidth(pnlImage->Width() + 12);
  }
  SavePictureOptions();
}

void TfrmImage::ResetToSmall(TSmallCorner corner) {
  int left = Left(), top = Top();
  // The owner is taken as the frame whose client area the corners refer to, so the corner
  // positions need an owner that is a form.
  TForm* frame = Owner() ? dynamic_cast<TForm*>(Owner()) : nullptr;
  const int frameWidth = frame ? frame->ClientWidth() : 0;
  const int frameHeight = frame ? frame->ClientHeight() : 0;
  const bool right = corner == TSmallCorner::LowerRight || corner == TSmallCorner::UpperRight;
  const bool lower = corner == TSmallCorner::LowerLeft || corner == TSmallCorner::LowerRight;
  if (corner != TSmallCorner::Current) {
    // In a client area of 1024 x 700 the lower right corner gives left 1024 - 348 - 4 = 672 and
    // top 700 - 286 - 40 = 374.
    left = right ? frameWidth - kMinWidth - 4 : 0;
    top = lower ? frameHeight - kMinHeight - 40 : 0;
  }
  SetBounds(left, top, kMinWidth, kMinHeight);
  // With autosize still on, the next layout at zoom would resize the window to the picture again.
  Settings.PictureAutosize = false;
  for (TMenuItem* m : mnuAutosize) m->SetChecked(false);
  sbtnClingOff->SetDown(true);
  SavePictureOptions();
}

// Takes effect with the next move or removal; the setting is written to the bookset row when the
// window closes.
void TfrmImage::ToggleWrap() {
  Settings.PictureWrapImages = !Settings.PictureWrapImages;
  for (TMenuItem* m : mnuWrap) m->SetChecked(Settings.PictureWrapImages);
}

void TfrmImage::AddImage() {
  if (PictureWindow.ImageSubject.Scope < 0) return;
  RunPictureAdd(*this, 'A');
  FocusControls();
}

void TfrmImage::ChangeImage() {
  if (Place.Current < 0) return;
  // Puts the cursor on the row to be changed before the dialog takes over, and stops here if that
  // row has gone.
  if (!LocatePicture(Subject, Place.Current)) {
    BeepForMessage();
    ShowMessage("Image record not found.");
    return;
  }
  RunPictureAdd(*this, 'C');
  FocusControls();
}

void TfrmImage::RemoveImage() {
  if (Place.Current < 0) return;
  BeepForMessage();
  if (ShowMsgBox("Current image will be removed from display sequence. Are you sure?", "",
                 msgkind::Question, msgbuttons::YesNoDefaultNo) != msganswer::Yes)
    return;
  // On failure the message has already been shown and Place is unchanged, so the picture on the
  // screen is still the current one.
  if (!RemoveCurrentPicture(Place, Subject, LastMoveForward, Settings.PictureWrapImages)) return;
  // The last picture of the subject has gone. State '1' makes zooming and printing refuse, and
  // Remove stays disabled until ShowPicture enables it again.
  if (Place.Current < 0) {
    for (TMenuItem* m : mnuRemove) m->SetEnabled(false);
    PictureLoadState = '1';
    const std::string word = PictureKindWord(Subject.Kind);
    ShowMessageArea("No image defined for " + word + "...", clAqua);
    SetCaption("Pictures");
    return;
  }
  const TPicturePlace kept = Place;
  // No search is needed, as the removal leaves the cursor on the new current picture.
  ShowCurrentRow();
  Place.Last = kept.Last;
  SaveLastShownPicture();
  FocusControls();
}

void TfrmImage::PrintImage() {
  // In the other states PictureFile may be empty or name a file that did not load.
  if (PictureLoadState != '0') {
    Warn("There is no image displayed.");
    FocusControls();
    return;
  }
  RunPicturePrint(PictureFile);
}

void TfrmImage::FormClose() {
  TWindowPlacement& at = Settings.PictureWindowPlacement;
  // The values follow the member order of TWindowPlacement: height, left, top, width. As this
  // writes through a reference into Settings, the next picture window opens at the same place.
  at = {Height(), Left(), Top(), Width()};
  WriteBooksetRow([&](zdb::TZDBTable& system) {
    rowfields::SetInt(system, schema::system::PictureWindowHeight, at.Height);
    rowfields::SetInt(system, schema::system::PictureWindowLeft, at.Left);
    rowfields::SetInt(system, schema::system::PictureWindowTop, at.Top);
    rowfields::SetInt(system, schema::system::PictureWindowWidth, at.Width);
    rowfields::SetFlag(system, schema::system::PictureShowsItemName, Settings.PictureShowItemName);
    rowfields::SetFlag(system, schema::system::PictureWrapsImages, Settings.PictureWrapImages);
  });
  PictureWindow.ImageWindowOpen = false;
}

// The owner also serves ResetToSmall as the frame for its corners, so it should be the form that
// holds the child windows.
TForm* NewPictureWindow(TComponent* owner) {
  return Create<TfrmImage>(owner);
}

}  // namespace app
