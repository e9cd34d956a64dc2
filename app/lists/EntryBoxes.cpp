/*
 * Fills and reads the provider drop-downs, filters keys in date and amount boxes, and moves focus
 * for the editors that use them. A drop-down holds names only: ShowProvider turns an entity number
 * into a name, and ProviderNumber turns the chosen name back into a number. LoadProviderList drops
 * the choice, so ShowProvider has to come after it. The key and mouse handlers set here keep a
 * pointer to their box or a reference to the editor, which must live as long as they can fire.
 */
#include "app/lists/EntryBoxes.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/DateTexts.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/Calendar.h"
#include "app/lists/Entity.h"
#include "app/lists/ListEditors.h"
#include "app/lists/PolicyRecords.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ToolGlyphs.h"
#include "platform/rtl/Cp1252.h"

namespace app {

using namespace ui;

void LoadProviderList(TComboBox* box, const schema::FlagField& role) {
  box->Items()->Clear();
  for (const std::string& name : ProviderNames(role)) box->Items()->Add(name);
  box->SetItemIndex(-1);
}

void ShowProvider(TComboBox* box, int32_t provider) {
  box->SetItemIndex(-1);
  if (provider <= 0) return;
  const std::string name = ListEntryName(TListType::Entity, provider);
  if (name.empty()) return;
  auto& lines = *box->Items();
  int at = lines.IndexOf(name);
  if (at < 0) {
    const std::string upper = rtl::AnsiUpperCase(name);
    at = lines.Count();
    // The first line greater in upper case marks the place: "Baker" goes before "Clark" in
    // "Adams", "Clark", while "Zorn" passes every line and goes to the end.
    for (int i = 0; i < lines.Count(); ++i)
      if (rtl::AnsiUpperCase(lines[i]) > upper) {
        at = i;
        break;
      }
    lines.Insert(at, name);
  }
  box->SetItemIndex(at);
}

std::string ProviderText(const TComboBox* box) {
  // The index decides, not the text, so text in the box without a chosen line counts as no
  // provider.
  return box->ItemIndex() < 0 ? std::string() : std::string(box->Text());
}

int32_t ProviderNumber(const TComboBox* box) {
  const std::string name = ProviderText(box);
  return name.empty() ? 0 : ListEntryNumber(TListType::Entity, name);
}

void MakeDateBox(TEdit* box, bool deleteKey) {
  box->SetMaxLength(10);
  box->OnKeyPress = [box, deleteKey](TObject*, char& key) {
    // Backspace has to pass before the date check, which judges a key against the text already in
    // the box. Setting the key to 0 drops it.
    if (key == '\b' || (deleteKey && key == 127)) return;
    if (!IsDateKeyAllowed(box->Text(), key)) key = 0;
  };
}

void PickDateForBox(TListEditor& editor, TEdit* box, const TControl& button, TWinControl* via) {
  editor.ClearMessage();
  const bool typing =
      editor.EditorMode == TListEditorMode::Add || editor.EditorMode == TListEditorMode::Edit;
  const TCalendarPlace place = CalendarPlaceBelow(button);
  const TCalendarPick pick =
      PickDateFromCalendar(std::string(box->Text()), place.Left, place.Top, typing);
  // In the other modes the calendar is only looked at, so its result is discarded and the box
  // stays unchanged.
  if (!typing) return;
  box->SetText(pick.Text);
  via->SetFocus();
  box->SetFocus();
}

void AmountKeyPress(const TEdit* box, char& key) {
  // A full stop passes in "12" but not in "12.5".
  if ((key == '.' && HasDecimalPoint(box->Text())) || key == '+' || key == '-' || key == 'E' ||
      key == 'e')
    key = 0;
}

void ClearMessageOnPress(TListEditor& editor, std::initializer_list<TControl*> boxes) {
  for (TControl* box : boxes)
    box->OnMouseDown = [&editor](TObject*, TMouseButton, TShiftState, int, int) {
      if (!editor.KeepsMessage()) editor.ClearMessage();
      if (editor.EditorMode == TListEditorMode::View ||
          editor.EditorMode == TListEditorMode::LookUp)
        editor.cmdCancel->SetFocus();
    };
}

TSpeedButton* GlyphButton(TForm* form, TWinControl* parent, const char* glyph, const char* hint,
                          int left, int top) {
  auto* button = parts::Put<TSpeedButton>(form, parent, left, top, 22, 22);
  button->SetGlyph(ToolGlyph(glyph));
  button->SetHint(hint);
  button->SetShowHint(true);
  return button;
}

bool MoveFocusOnEnter(uint16_t& key, TWinControl* to) {
  // A false answer leaves the key untouched, so the caller can still handle it.
  if (key != VK_RETURN || !Settings.EnterMovesFocus || !to) return false;
  to->SetFocus();
  key = 0;
  return true;
}

void ShowProviderInfo(const std::string& provider) {
  if (provider.empty()) return;
  TfrmEntity entity(nullptr, TListType::Entity);
  entity.UseCursor(*DataMod->Lists30);
  entity.EditorMode = TListEditorMode::LookUp;
  entity.edtName->SetText(provider);
  entity.ShowModal();
}

void ProviderButtonClick(TComboBox* box, const schema::FlagField& role, TListEditorMode mode) {
  const bool typing = mode == TListEditorMode::Add || mode == TListEditorMode::Edit;
  // With names in the list, or outside modes A and E, the button only looks up the choice, which
  // does nothing when none is made.
  if (!typing || box->Items()->Count() > 0) {
    ShowProviderInfo(ProviderText(box));
    return;
  }
  const std::string added = AddListEntry(TListType::Entity, 0, &role, DataMod->Lists30);
  if (added.empty()) return;
  // The refill brings in the new entity but clears the choice, so it is chosen afterwards;
  // ShowProvider also puts the name in if it was saved without the role.
  LoadProviderList(box, role);
  ShowProvider(box, ListEntryNumber(TListType::Entity, added));
}

std::string DateBoxText(rtl::TDateTime date) {
  return date > 0 ? DateToUserText(DayFirstOption, DashDatesOption, date) : std::string();
}

}  // namespace app
