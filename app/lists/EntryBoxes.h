// The boxes the policy and warranty editors share: the provider drop-down
// (the entities of one role, and the provider of the entry shown even when
// it has lost the role), the two date boxes of a period with their
// calendar buttons, and the amount boxes' keys.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/datamodel/forms/FormParts.h"
#include "app/lists/ListEditor.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"
#include "schema/Field.h"

namespace app {

// The drop-down holds the providers of the role (ProviderNames), nothing
// chosen.
void LoadProviderList(ui::TComboBox* box, const schema::FlagField& role);
// The drop-down chooses the entity of that number (none for 0 or less): an
// entity the list lacks (it lost its role) is put in first, at the place of
// its name in upper case.
void ShowProvider(ui::TComboBox* box, int32_t provider);
// The provider chosen; empty for none.
std::string ProviderText(const ui::TComboBox* box);
// The entity number of the provider chosen; 0 for none.
int32_t ProviderNumber(const ui::TComboBox* box);

// A date box of the editor: digits and two separators (IsDateKeyAllowed),
// Backspace (and with `deleteKey` character 127), at most 10 characters.
// Enter is the form's.
void MakeDateBox(ui::TEdit* box, bool deleteKey);
// The box's calendar button: the editor's message line cleared, the
// calendar below the button on the box's date; in modes A and E Accept is
// offered and the box takes what the calendar gives, and the focus by way
// of `via` (the Help button), as after a user's click.
void PickDateForBox(TListEditor& editor, ui::TEdit* box, const ui::TControl& button,
                    ui::TWinControl* via);

// An amount box's keys: a second full stop, the signs and the letters E and
// e are dropped.
void AmountKeyPress(const ui::TEdit* box, char& key);

// A mouse press in one of the boxes clears the editor's message line
// (unless the editor keeps it, KeepsMessage); in modes V and 1 the focus
// goes to Cancel.
void ClearMessageOnPress(TListEditor& editor, std::initializer_list<ui::TControl*> boxes);

// A box of the form with its label (an accelerator's focus control) at
// labelLeft on the box's line; maxLength 0: none.
template <class E>
E* LabelledBox(ui::TForm* form, ui::TWinControl* parent, ui::TLabel*& label, const char* caption,
               int left, int top, int width, int labelLeft, int maxLength = 0) {
  auto* box = parts::Put<E>(form, parent, left, top, width, 23);
  if (maxLength > 0) box->SetMaxLength(maxLength);
  label = parts::Label(form, parent, caption, labelLeft, top + 3);
  label->SetFocusControl(box);
  return box;
}
// A small button with a tool glyph and its hint.
ui::TSpeedButton* GlyphButton(ui::TForm* form, ui::TWinControl* parent, const char* glyph,
                              const char* hint, int left, int top);

// Enter with the option on moves the focus to `to` (when there is one)
// and is dropped: true when it did.
bool MoveFocusOnEnter(uint16_t& key, ui::TWinControl* to);

// The provider's entity editor in look-up mode, on a cursor of its own so
// that the row being edited below keeps what is typed; nothing for none.
void ShowProviderInfo(const std::string& provider);
// The provider button of an editor in `mode`: ShowProviderInfo; but while
// the drop-down holds no provider of the role yet (in modes A and E), the
// entity editor adds one with the role's box checked, on that cursor of its
// own, and the drop-down, filled again, chooses it.
void ProviderButtonClick(ui::TComboBox* box, const schema::FlagField& role, TListEditorMode mode);

// The date text a box shows of a stored date (empty for none).
std::string DateBoxText(rtl::TDateTime date);

}  // namespace app
