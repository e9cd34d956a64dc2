/*
 * Looks up the fonts, styles and sizes a list may be drawn in, runs the dialog that picks among
 * them, and turns the pick into a font and a row height. The dialog pairs three edits with three
 * list boxes: typing selects a list item, a click or an arrow key fills the edit, and both paths
 * end in the sample. The flag quiet_ keeps text set by code from being taken for typing. The
 * caller's font is written only by an OK that passes its checks. ListFontCommand then stores the
 * font, derives the row height and repaints the windows concerned.
 */
#include "app/main/ListFonts.h"

#include <array>

#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/WindowsVersion.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/Splash.h"
#include "app/main/BooksetRow.h"
#include "app/main/BooksetSettings.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Numbers.h"

namespace app {

using namespace ui;

namespace {

// clang-format off
constexpr int kRowHeights[7][4][6] = {
    {{19, 20, 21, 22, 23, 27}, {19, 20, 21, 22, 24, 28}, {19, 20, 21, 23, 24, 27}, {18, 20, 21, 22, 23, 28}},
    {{20, 22, 23, 25, 28, 31}, {20, 21, 23, 26, 28, 32}, {21, 21, 24, 26, 28, 32}, {20, 21, 23, 26, 28, 32}},
    {{18, 18, 18, 18, 21, 21}, {18, 18, 18, 18, 21, 21}, {18, 18, 18, 18, 21, 21}, {18, 18, 18, 18, 21, 21}},
    {{19, 20, 21, 22, 23, 26}, {20, 21, 22, 23, 24, 26}, {19, 21, 21, 22, 23, 27}, {19, 21, 21, 23, 24, 27}},
    {{18, 18, 21, 21, 25, 29}, {18, 18, 21, 21, 25, 29}, {18, 18, 21, 21, 25, 29}, {18, 18, 21, 21, 25, 29}},
    {{18, 18, 21, 21, 24, 26}, {18, 18, 21, 21, 24, 26}, {18, 18, 21, 21, 24, 26}, {18, 18, 21, 21, 24, 26}},
    {{19, 20, 20, 22, 24, 26}, {19, 20, 20, 22, 24, 26}, {18, 20, 20, 22, 24, 27}, {19, 20, 21, 23, 24, 27}},
};
// clang-format on

constexpr std::array<const char*, 4> kStyles = {"Regular", "Italic", "Bold", "Bold Italic"};

// The sizes each list font offers, in font order.
const std::vector<int>& SizesOf(int fontIndex) {
  // The cases below are 0-based places in ListFontNames, so reordering those names means changing
  // the cases and the rows of kRowHeights too. An index outside 0 to 6, such as the -1 of an
  // unknown name, gets the empty list.
  static const std::vector<int> full = {8, 9, 10, 11, 12, 14};
  static const std::vector<int> courier = {10, 12};
  static const std::vector<int> ms = {8, 10, 12, 14};
  static const std::vector<int> none;
  switch (fontIndex) {
    case 0:
    case 1:
    case 3:
    case 6:
      return full;
    case 2:
      return courier;
    case 4:
    case 5:
      return ms;
    default:
      return none;
  }
}

// The 0-based index of the list font of that name (case ignored), or -1.
int FontIndexOf(const std::string& name) {
  // Only whole names match: " courier " gives the index of Courier, while "Cour" gives -1.
  std::string key = rtl::AnsiUpperCase(Trim(name));
  for (size_t i = 0; i < ListFontNames.size(); ++i)
    if (rtl::AnsiUpperCase(ListFontNames[i]) == key) return static_cast<int>(i);
  return -1;
}

// The 0-based index of a typed style name, or -1. The same numbering serves StyleOf, and the
// height table once 1 is added.
int StyleIndexOf(const std::string& style) {
  std::string key = rtl::AnsiUpperCase(Trim(style));
  for (size_t i = 0; i < kStyles.size(); ++i)
    if (rtl::AnsiUpperCase(kStyles[i]) == key) return static_cast<int>(i);
  return -1;
}

// The inverse of the style index; 0 and any number outside 1 to 3 give the regular style.
TFontStyles StyleOf(int styleIndex) {
  switch (styleIndex) {
    case 1:
      return {fsItalic};
    case 2:
      return {fsBold};
    case 3:
      return {fsBold, fsItalic};
    default:
      return {};
  }
}

// Unlike the overload for typed text this never returns -1: font styles other than bold and italic
// are ignored, so the result can index kStyles unchecked.
int StyleIndexOf(TFontStyles style) {
  bool bold = style.Contains(fsBold), italic = style.Contains(fsItalic);
  return bold && italic ? 3 : bold ? 2 : italic ? 1 : 0;
}

// The first of `names` whose upper-case form begins with the typed text.
template <class Names>
int FirstBeginningWith(const Names& names, const std::string& typed) {
  // Empty text begins every name, so it gives 0 for a list that has items. A caller that needs the
  // full name must compare it itself, as NameTyped does.
  std::string key = rtl::AnsiUpperCase(Trim(typed));
  for (size_t i = 0; i < names.size(); ++i)
    if (rtl::AnsiUpperCase(names[i]).starts_with(key)) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The indexes are not checked: they must lie in 1 to 7, 1 to 4 and 1 to 6, or the read leaves the
// table. For example (1, 3, 4) reads kRowHeights[0][2][3], which is 23.
int ListRowHeightTable(int fontIndex, int styleIndex, int sizeClass) {
  return kRowHeights[fontIndex - 1][styleIndex - 1][sizeClass - 1];
}

// Maps any font into the table's ranges, so the look-up can't go outside it. Arial bold 11 becomes
// font 1, style 3, class 4 and gives 23; an unlisted name in regular 13 becomes 1, 1, 1 and gives
// 19.
int ListRowHeightOf(const TFont& font) {
  int index = FontIndexOf(font.Name());
  int fontIndex = index < 0 ? 1 : index + 1;  // any other name takes Arial's row
  int sizeClass = 1;
  switch (font.Size()) {
    case 9:
      sizeClass = 2;
      break;
    case 10:
      sizeClass = 3;
      break;
    case 11:
      sizeClass = 4;
      break;
    case 12:
      sizeClass = 5;
      break;
    case 14:
      sizeClass = 6;
      break;
    default:
      break;
  }
  return ListRowHeightTable(fontIndex, StyleIndexOf(font.Style()) + 1, sizeClass);
}

// The fallback drops the stored size and style together with the name, since they were chosen for
// a font that can't be used; the colour is kept either way.
TFont LoadListFont(const AnsiString& name, TColor colour, int32_t size, bool bold, bool italic) {
  TFont font;
  font.SetColor(colour);
  if (Screen->FontInstalled(name)) {
    font.SetName(name);
    font.SetSize(size);
    font.SetStyle(StyleOf(bold && italic ? 3 : bold ? 2 : italic ? 1 : 0));
  } else {
    font.SetName("MS Sans Serif");
    font.SetSize(8);
  }
  return font;
}

// Compares only the first four or seven characters, because captions may go on with a name: "Item
// Li" covers the item list of any book. A caption shorter than the prefix does not match.
bool DrawsWithListFont(const AnsiString& caption) {
  static const char* const kFour[] = {"Boxe", "Cate", "Clai", "Cond", "Enti",
                                      "Insu", "Plac", "Room", "Warr", "Zone"};
  static const char* const kSeven[] = {"Item Bo", "Item Li", "Items i", "ALL ITE"};
  for (const char* p : kFour)
    if (caption.compare(0, 4, p) == 0) return true;
  for (const char* p : kSeven)
    if (caption.compare(0, 7, p) == 0) return true;
  return false;
}

// ---- The dialog

TfrmListFonts::TfrmListFonts(TComponent* owner, TFont* listFont)
    : TForm(owner), listFont_(listFont) {
  SetCaption("List Font");
  SetBorderStyle(bsDialog);
  SetPosition(poDesktopCenter);
  SetHelpContext(826);
  // The form must see keys before the focused edit does, or FormKeyDown could not act on Escape
  // and the arrow keys.
  SetKeyPreview(true);
  SetClientWidth(448);
  SetClientHeight(232);

  lblFont = parts::Label(this, this, "&Font:", 8, 8);
  edtFont = parts::Put<TEdit>(this, this, 8, 24, 160, 21);
  lbxFont = parts::Put<TListBox>(this, this, 8, 46, 160, 108);
  lblFontStyle = parts::Label(this, this, "Font st&yle:", 176, 8);
  edtStyle = parts::Put<TEdit>(this, this, 176, 24, 110, 21);
  lbxStyle = parts::Put<TListBox>(this, this, 176, 46, 110, 108);
  lblSize = parts::Label(this, this, "&Size:", 294, 8);
  edtSize = parts::Put<TEdit>(this, this, 294, 24, 56, 21);
  lbxSize = parts::Put<TListBox>(this, this, 294, 46, 56, 108);
  // The labels carry the accelerator keys, which must lead to the edits.
  lblFont->SetFocusControl(edtFont);
  lblFontStyle->SetFocusControl(edtStyle);
  lblSize->SetFocusControl(edtSize);
  for (const char* name : ListFontNames) lbxFont->Items()->Add(name);
  for (const char* style : kStyles) lbxStyle->Items()->Add(style);
  // Tab goes from edit to edit and passes over the lists; the keyboard reaches their items through
  // the arrow keys in FormKeyDown.
  for (TListBox* list : {lbxFont, lbxStyle, lbxSize}) {
    list->SetTabStop(false);
    list->OnClick = [this, list](TObject*) { TakeFromList(list); };
  }

  gbxSample = parts::Put<TGroupBox>(this, this, 8, 162, 342, 62);
  gbxSample->SetCaption(" Sample ");
  pnlSample = parts::Put<TPanel>(this, gbxSample, 8, 18, 326, 36);
  pnlSample->SetCaption("AaBbCcXxYyZz  0123456789");
  pnlSample->SetBevelOuter(bvLowered);
  // The sample must hold a font of its own and not follow the font of the group box around it.
  pnlSample->SetParentFont(false);

  bbtnOk = parts::Button(this, this, bkOK, "O&K", 362, 24);
  bbtnOk->SetModalResult(mrNone);  // closes only when the choice is valid
  bbtnCancel = parts::Button(this, this, bkCancel, "&Cancel", 362, 56);
  bbtnHelp = parts::Button(this, this, bkHelp, "&Help", 362, 88);

  edtFont->OnChange = [this](TObject*) { NameTyped(edtFont, lbxFont); };
  edtStyle->OnChange = [this](TObject*) { NameTyped(edtStyle, lbxStyle); };
  edtSize->OnChange = [this](TObject*) { SizeTyped(); };
  bbtnOk->OnClick = [this](TObject*) { OkClick(); };
  bbtnCancel->OnClick = [this](TObject*) { Cancelled = true; };
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) { FormKeyDown(key, shift); };
  // Clearing a key in the key-down handler does not hold back the character that follows it, so it
  // is dropped here. The flag is spent on one character.
  OnKeyPress = [this](TObject*, char& key) {
    if (eatChar_) key = 0;
    eatChar_ = false;
  };
  OnShow = [this](TObject*) { FormShow(); };
}

// Fills the controls from the caller's font with the change handlers silenced, as each SetText
// would otherwise act as typing. A font name that is not in the list is still shown in the edit,
// with nothing selected.
void TfrmListFonts::FormShow() {
  Cancelled = false;
  quiet_ = true;
  edtFont->SetText(listFont_->Name());
  lbxFont->SetItemIndex(lbxFont->Items()->IndexOf(listFont_->Name()));
  edtStyle->SetText(kStyles[static_cast<size_t>(StyleIndexOf(listFont_->Style()))]);
  lbxStyle->SetItemIndex(lbxStyle->Items()->IndexOf(edtStyle->Text()));
  // The size list depends on the font, so it is filled before the size is looked up in it.
  FillSizes(edtFont->Text());
  edtSize->SetText(rtl::IntToStr(listFont_->Size()));
  lbxSize->SetItemIndex(lbxSize->Items()->IndexOf(edtSize->Text()));
  pnlSample->SetFont(*listFont_);
  quiet_ = false;
  SetActiveControl(edtFont);
}

// Refills the size list for a font; an unknown name leaves it empty. The size edit is not changed:
// going from Arial 11 to Courier, which offers 10 and 12, leaves "11" in the edit with no item
// selected.
void TfrmListFonts::FillSizes(const AnsiString& fontName) {
  lbxSize->Items()->BeginUpdate();
  lbxSize->Items()->Clear();
  int index = FontIndexOf(fontName);
  if (index >= 0)
    for (int size : SizesOf(index)) lbxSize->Items()->Add(rtl::IntToStr(size));
  lbxSize->Items()->EndUpdate();
  lbxSize->SetItemIndex(lbxSize->Items()->IndexOf(std::string(Trim(edtSize->Text()))));
}

// Changes the sample only when font and style are both complete names, so it keeps its last valid
// look during typing.
void TfrmListFonts::UpdateSample() {
  int font = FontIndexOf(edtFont->Text());
  int style = StyleIndexOf(edtStyle->Text());
  if (font < 0 || style < 0) return;
  // Starting from the present sample font keeps its colour.
  TFont sample(*pnlSample->Font());
  sample.SetName(ListFontNames[static_cast<size_t>(font)]);
  sample.SetStyle(StyleOf(style));
  int item = lbxSize->Items()->IndexOf(std::string(Trim(edtSize->Text())));
  // A size that is not in the list is sampled at the list's first size; the edit keeps what was
  // typed.
  if (item < 0 && lbxSize->Items()->Count() > 0) item = 0;
  if (item >= 0) sample.SetSize(rtl::StrToIntDef(lbxSize->Items()->Strings(item), sample.Size()));
  pnlSample->SetFont(sample);
}

void TfrmListFonts::NameTyped(TEdit* edit, TListBox* list) {
  if (quiet_) return;
  // Deselected first, so that a half-typed name leaves no stale selection behind.
  list->SetItemIndex(-1);
  const std::vector<std::string>& names = list->Items()->Items();
  int found = FirstBeginningWith(names, edit->Text());
  if (found < 0) {
    list->SetTopIndex(0);
    return;
  }
  const std::string& name = names[static_cast<size_t>(found)];
  // Only the first item beginning with the text is tested for being the whole name. A name must
  // therefore stand in the list before longer ones that begin with it, as Bold does before Bold
  // Italic.
  if (rtl::AnsiUpperCase(name) != rtl::AnsiUpperCase(Trim(edit->Text()))) return;
  list->SetItemIndex(found);
  // Writing the list's spelling back would call this handler again; quiet_ stops that.
  quiet_ = true;
  edit->SetText(name);
  quiet_ = false;
  UpdateSample();
  edit->SetFocus();
}

// Sizes are matched whole, never by their beginning, so "1" selects nothing while "10" selects its
// item if the list has one.
void TfrmListFonts::SizeTyped() {
  if (quiet_) return;
  int item = lbxSize->Items()->IndexOf(std::string(Trim(edtSize->Text())));
  lbxSize->SetItemIndex(item);
  if (item >= 0)
    UpdateSample();
  else
    lbxSize->SetTopIndex(0);
}

void TfrmListFonts::TakeFromList(TListBox* list) {
  if (list->ItemIndex() < 0) return;
  TEdit* edit = list == lbxFont ? edtFont : list == lbxStyle ? edtStyle : edtSize;
  // Held over both steps, so that neither the new text nor the refilled sizes run the change
  // handlers; the sample is updated once, afterwards.
  quiet_ = true;
  edit->SetText(list->Items()->Strings(list->ItemIndex()));
  if (list == lbxFont) FillSizes(edtFont->Text());
  quiet_ = false;
  UpdateSample();
  edit->SetFocus();
}

void TfrmListFonts::FormKeyDown(uint16_t& key, TShiftState shift) {
  TWinControl* focused = ActiveControl();
  // Shift and Alt combinations are swallowed in the size edit, before any other key is looked at.
  if (focused == edtSize && (shift.Contains(ssShift) || shift.Contains(ssAlt))) {
    key = 0;
    eatChar_ = true;
    return;
  }
  if (key == VK_ESCAPE) {
    key = 0;
    eatChar_ = true;
    Cancelled = true;
    // The caller's font has not been touched at this point, so closing is enough to cancel.
    Close();
  } else if (key == 'S' && shift.Contains(ssCtrl)) {
    key = 0;
    eatChar_ = true;
    ShowCreditsWindow(ProgramVersionText, WindowsVersionCode);
  } else if ((key == VK_DOWN || key == VK_UP) &&
             (focused == edtFont || focused == edtStyle || focused == edtSize)) {
    TListBox* list = focused == edtFont ? lbxFont : focused == edtStyle ? lbxStyle : lbxSize;
    int at = list->ItemIndex();
    // With nothing selected (-1), Down goes to item 0 and Up stays at -1. At either end, and in an
    // empty list, the position does not change and the test below returns.
    int to =
        key == VK_DOWN ? (at < list->Items()->Count() - 1 ? at + 1 : at) : (at > 0 ? at - 1 : at);
    key = 0;
    if (to == at || to < 0) return;
    list->SetItemIndex(to);
    TakeFromList(list);
  }
}

// Checks font, style and size in turn and stops at the first that fails, with the dialog still
// open. The caller's font is written only after the last check, so a refused OK changes no part of
// it.
void TfrmListFonts::OkClick() {
  int font = FontIndexOf(edtFont->Text());
  int style = StyleIndexOf(edtStyle->Text());
  // ListFontInstalled runs parallel to ListFontNames, so the name's index serves both.
  if (font >= 0 && !ListFontInstalled[static_cast<size_t>(font)]) {
    ShowMsgBox("Font: " + edtFont->Text() + " is not available on this machine.", "",
               msgkind::Warning, msgbuttons::Ok);
    return;
  }
  if (font < 0) {
    ShowMsgBox("There is no font with that name.", "Choose a font from the list of fonts.",
               msgkind::Information, msgbuttons::Ok);
    return;
  }
  if (style < 0) {
    ShowMsgBox("This font is not available in that style.",
               "Choose a style from the list of styles.", msgkind::Information, msgbuttons::Ok);
    return;
  }
  int size = lbxSize->Items()->IndexOf(std::string(Trim(edtSize->Text())));
  if (size < 0) {
    ShowMsgBox("The size is not valid for that font.", "Choose a size from the list of sizes.",
               msgkind::Information, msgbuttons::Ok);
    return;
  }
  listFont_->SetName(ListFontNames[static_cast<size_t>(font)]);
  listFont_->SetStyle(StyleOf(style));
  listFont_->SetSize(rtl::StrToIntDef(lbxSize->Items()->Strings(size), listFont_->Size()));
  // The button itself has no modal result, so this line is what ends the dialog.
  SetModalResult(mrOk);
}

bool ChooseListFont(TFont& listFont) {
  // The dialog writes straight into listFont, so the old values are copied first to compare with.
  AnsiString name = listFont.Name();
  int size = listFont.Size();
  TFontStyles style = listFont.Style();
  bool cancelled;
  {
    std::unique_ptr<TfrmListFonts> dialog(Create<TfrmListFonts>(nullptr, &listFont));
    dialog->ShowModal();
    cancelled = dialog->Cancelled;
  }
  // A dialog closed by other means than OK, Cancel or Escape leaves Cancelled unset, but the font
  // is then unwritten and the comparison gives false.
  if (cancelled) return false;
  return listFont.Name() != name || listFont.Size() != size || !(listFont.Style() == style);
}

void ListFontCommand() {
  if (!ChooseListFont(Settings.ListFont)) return;
  WriteBooksetRow(StoreListFont);
  // Must precede the repaints below, so that the lists draw with the height that fits the new
  // font.
  Settings.ListRowHeight = ListRowHeightOf(Settings.ListFont);
  TForm* frame = Application ? Application->MainForm() : nullptr;
  if (!frame) return;
  for (int i = 0; i < frame->MDIChildCount(); ++i)
    if (TForm* child = frame->MDIChildren(i); DrawsWithListFont(child->Caption())) child->Repaint();
}

}  // namespace app
