// The dialog that takes a file for a new picture (mode 'A') or for the
// picture shown (mode 'C'): it checks the file, copies it into the picture
// folder when the user asks for that, and writes the Images rows through
// PictureRows.h.
//
// Where a picture's file lies (PictureStoreMode): 0 where the user chose
// it (the row names the full path, opened read-only); 1 copied into the
// picture folder, under the new name when one is given; 2 and 3 already in
// the picture folder. A new name is a bare file name (no separator, not
// "." or ".."), and the copy into the folder never replaces a file.
//
// Threads: the GUI thread only.
#pragma once

#include <string>

#include "platform/ui/Buttons.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

using ui::AnsiString;

class TfrmImage;

class TfrmImageAdd : public ui::TForm {
 public:
  TfrmImageAdd(ui::TComponent* owner, TfrmImage* window);

  ui::TLabel* lblFile;
  ui::TEdit* edtFile;
  ui::TButton* bbtnBrowse;
  ui::TButton* cmdImageFolder;
  ui::TGroupBox* gbxLocation;
  ui::TRadioButton* rbtnImageLoc;
  ui::TRadioButton* rbtnImageFolder;
  ui::TLabel* lblName;
  ui::TEdit* edtImage;
  ui::TLabel* lblNote;
  ui::TRadioButton* rbtnBefore;
  ui::TRadioButton* rbtnAfter;
  ui::TBitBtn* bbtnOkay;
  ui::TBitBtn* bbtnCancel;
  ui::TBitBtn* bbtnHelp;

  char ImageMode = 'A';
  int PictureStoreMode = 0;

  // Whether the file edit's file may become a picture (messages shown,
  // focus set); fills PictureStoreMode.
  bool ValidatePictureFile();

 private:
  void FormShow();
  void OkClick();
  void Browse(bool pictureFolder);
  void ShowNameControls();
  bool StorePictureFile(std::string& fileName, bool& inFolder, std::string& folderName);
  void RememberPictureChoice();

  TfrmImage* window_;
  std::string lastFolder_;
  char choice_ = 'F';
  std::string target_;  // mode 1: where the copy goes
};

// The picture window's Add ('A') and Change ('C'): the dialog shown and
// freed, then the window shows the current picture again.
void RunPictureAdd(TfrmImage& window, char mode);

// Whether `ext` (with its dot, any case) is one of the picture formats
// offered: .bmp, .emf, .ico, .jpg, .wmf.
bool IsPictureExtension(const std::string& ext);

}  // namespace app
