// The picture window: the pictures of one subject (ImageSubject: an item,
// an item book or a list entry), one at a time, walked first, previous,
// next and last through the display sequence of PictureRows.h. Each
// picture keeps its zoom (1 to 500 %) and its Adjust and Autosize options;
// the subject keeps the picture last shown; the window keeps its place and
// its options in the bookset's System row. At most one exists, a child of
// the main window, which re-targets it by running its OnShow again.
//
// A picture file that cannot be loaded never raises: the window says why
// and keeps the reason in PictureLoadState ('0' shown, '1' no picture, '2'
// file missing, '3' out of resources, '4' read error, '5' load failed).
//
// Threads: the GUI thread only.
#pragma once

#include <string>

#include "app/items/PictureRows.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace app {

using ui::AnsiString;

class TfrmImage : public ui::TForm {
 public:
  explicit TfrmImage(ui::TComponent* owner);

  ui::TScrollBox* ScrollBox;
  ui::TLabel* lblText;
  ui::TPanel* pnlImage;
  ui::TImage* Image;
  ui::TPanel* pnlControl;
  ui::TSpeedButton* sbtnExpandOn;
  ui::TSpeedButton* sbtnExpandOff;
  ui::TComboBox* cbxPercent;
  ui::TSpeedButton* sbtnFirst;
  ui::TSpeedButton* sbtnPrev;
  ui::TSpeedButton* sbtnNext;
  ui::TSpeedButton* sbtnLast;
  ui::TSpeedButton* sbtnClingOn;
  ui::TSpeedButton* sbtnClingOff;
  ui::TSpeedButton* sbtnHelp;
  ui::TSpeedButton* sbtnClose;
  ui::TPopupMenu* PopupMenu1;
  ui::TMainMenu* MainMenu1;
  // The picture commands, once in the popup menu and once in View.
  ui::TMenuItem* mnuAdd[2];
  ui::TMenuItem* mnuChange[2];
  ui::TMenuItem* mnuRemove[2];
  ui::TMenuItem* mnuAdjust[2];
  ui::TMenuItem* mnuAutosize[2];
  ui::TMenuItem* mnuWrap[2];
  ui::TMenuItem* mnuItemName[2];  // hidden
  ui::TMenuItem* mnuPrint[2];

  // The window's state.
  TPictureSubject Subject;
  TPicturePlace Place;
  std::string PictureFile;
  int NaturalHeight = 0, NaturalWidth = 0;
  int ZoomPercent = 100;
  bool Adjust = false;
  bool LastMoveForward = true;
  char PictureLoadState = '1';

  // Shows the current Images row's picture from `file`.
  void ShowPicture(const std::string& file);
  void SavePictureOptions();
  void SaveLastShownPicture();
  void LayoutAtZoom();
  void LayoutFitWindow();

  // The commands.
  void MoveFirst();
  void MoveLast();
  void MovePrevious();
  void MoveNext();
  // Applies the zoom box's text.
  void ApplyZoom();
  void ToggleAdjust();
  void ToggleAutosize();
  void ToggleWrap();
  // The smallest size, placed as chosen (in the main window's client
  // area), Autosize turned off.
  enum class TSmallCorner { Current, LowerLeft, LowerRight, UpperLeft, UpperRight };
  void ResetToSmall(TSmallCorner corner);
  void AddImage();
  void ChangeImage();
  void RemoveImage();
  void PrintImage();

 private:
  void FormShow();
  void FormClose();
  void ShowMessageArea(const AnsiString& text, ui::TColor colour);
  void LayOut();
  void ShowCurrentRow();
  void MoveTo(int32_t target, const char* missing);
  void CheckAdjust();
  void FocusControls();
  void PlaceControls();
};

// The window as the main window's item editor port makes it.
ui::TForm* NewPictureWindow(ui::TComponent* owner);

// The kind word of a subject kind ("item", "item book", "category", ...);
// empty for an unknown kind.
const char* PictureKindWord(char kind);

}  // namespace app
