// Small helpers that build the controls of the application's forms: each
// control is owned by its form and placed on a parent with its geometry.
#pragma once

#include <string>

#include "app/datamodel/TextTools.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/StdCtrls.h"

namespace app::parts {

template <class T>
T* Put(ui::TForm* form, ui::TWinControl* parent, int left, int top, int width, int height) {
  T* control = new T(form);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

// An auto-sized label.
inline ui::TLabel* Label(ui::TForm* form, ui::TWinControl* parent, const ui::AnsiString& caption,
                         int left, int top) {
  auto* label = new ui::TLabel(form);
  label->SetParent(parent);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetCaption(caption);
  return label;
}

// A bitmap button of a kind (its role and glyph) with the form's caption.
inline ui::TBitBtn* Button(ui::TForm* form, ui::TWinControl* parent, ui::TBitBtnKind kind,
                           const ui::AnsiString& caption, int left, int top, int width = 75,
                           int height = 25) {
  auto* button = Put<ui::TBitBtn>(form, parent, left, top, width, height);
  button->SetKind(kind);
  button->SetCaption(caption);
  return button;
}

// The standard icon of a message type, centred in a square image.
inline ui::TImage* Icon(ui::TForm* form, ui::TWinControl* parent, ui::TMsgDlgType type, int left,
                        int top, int box = 40, int size = 32) {
  auto* image = Put<ui::TImage>(form, parent, left, top, box, box);
  image->SetCenter(true);
  image->Picture()->Assign(ui::MessageIcon(type, size));
  return image;
}

// The control's text trimmed as Trim does, written back into the control
// (which changes nothing when it was trimmed already).
inline std::string TrimText(ui::TControl* control) {
  std::string trimmed(Trim(control->Text()));
  control->SetText(trimmed);
  return trimmed;
}

// Left of a width centred on `centre` (the texts' truncating division).
inline int CentredOn(double centre, int width) {
  return static_cast<int>(centre - width / 2.0);
}

}  // namespace app::parts
