// The list font: the one font of the book list, the item lists and the list
// browsers, chosen from seven fonts (ListFontNames), four styles and a few
// sizes per font, and the grid row height that goes with it.
//
// Stored in the bookset's System row as name, colour, size, bold, italic;
// LoadListFont turns those into the font (a name that is not an installed
// screen font falls back to "MS Sans Serif" 8), and ListRowHeightOf gives the
// row height. The stored names are the desktop names; the forms layer's
// font map draws them with the installed fonts.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

using ui::AnsiString;

// Row heights in pixels by font (1 Arial and any other name, 2 Comic Sans
// MS, 3 Courier, 4 Courier New, 5 MS Sans Serif, 6 MS Serif, 7 Times New
// Roman), style (1 regular, 2 italic, 3 bold, 4 bold italic) and size class
// (1 size 8 or any size not listed, 2 size 9, 3 size 10, 4 size 11, 5 size
// 12, 6 size 14); all indexes 1-based.
int ListRowHeightTable(int fontIndex, int styleIndex, int sizeClass);
// The row height of the list grids for a font.
int ListRowHeightOf(const ui::TFont& font);

// The list font from its stored fields.
ui::TFont LoadListFont(const AnsiString& name, ui::TColor colour, int32_t size, bool bold,
                       bool italic);

// True for a child window whose grid draws in the list font, by its
// caption: the list browsers, the book list and the item lists.
bool DrawsWithListFont(const AnsiString& caption);

class TfrmListFonts : public ui::TForm {
 public:
  // `listFont` is the font shown at first and set by OK.
  TfrmListFonts(ui::TComponent* owner, ui::TFont* listFont);

  ui::TLabel* lblFont;
  ui::TEdit* edtFont;
  ui::TListBox* lbxFont;
  ui::TLabel* lblFontStyle;
  ui::TEdit* edtStyle;
  ui::TListBox* lbxStyle;
  ui::TLabel* lblSize;
  ui::TEdit* edtSize;
  ui::TListBox* lbxSize;
  ui::TGroupBox* gbxSample;
  ui::TPanel* pnlSample;
  ui::TBitBtn* bbtnOk;
  ui::TBitBtn* bbtnCancel;
  ui::TBitBtn* bbtnHelp;

  // Set by Cancel and Escape; cleared as the dialog shows.
  bool Cancelled = false;

 private:
  void FormShow();
  void FillSizes(const AnsiString& fontName);
  void UpdateSample();
  // A font or style typed: the list's item of that name (case ignored) is
  // selected and its spelling put into the edit.
  void NameTyped(ui::TEdit* edit, ui::TListBox* list);
  void SizeTyped();
  // Copies the list's selected item into its edit (the size list refilled
  // for a font), updates the sample and gives the edit the focus.
  void TakeFromList(ui::TListBox* list);
  void FormKeyDown(uint16_t& key, ui::TShiftState shift);
  void OkClick();

  ui::TFont* listFont_;
  bool quiet_ = false;    // change handlers do nothing while set
  bool eatChar_ = false;  // the key just swallowed brings no character
};

// The list font command: shows the dialog for `listFont`; true when the
// user changed its name, size or style (the caller then stores it, derives
// the row height and repaints the windows that draw with it).
bool ChooseListFont(ui::TFont& listFont);

// The main window's list font command (also the options hub's): chooses
// ListFont; when it changed, stores it in the bookset's System row (when
// the row is there), derives ListRowHeight and repaints the main window's
// children that draw with it.
void ListFontCommand();

}  // namespace app
