// The eight pages of the item editor as data: for each page the shared
// controls it uses, where they stand, what they say and in which order the
// Tab key takes them, the group box around them, the help context, and the
// notice of the page button pressed again. The layout of a page
// (TEditItem::LayOutPage) places these and shows them; leaving the page
// (TEditItem::LeaveItemPage) hides exactly what it showed.
//
// A row stands for a line of a page: a label with its caption and the
// control it names (its accelerator focuses it), the control's place and
// size, its longest text and tab place, the Items field a data-aware edit
// is bound to, and up to two small buttons beside it (look-up, no
// selection or calendar) with their hints. Positions are inside the
// control's parent (groupbox1, or Panel1 and Panel2 for the controls of
// pages 1 and 2 that stand below the group box); kKeep keeps the form's
// value. Captions carry the accelerators of the add and edit modes; view
// mode shows them without.
//
// Threads: the GUI thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <span>

#include "schema/Schema.h"

namespace ui {
class TControl;
}

namespace app {

class TEditItem;

namespace layout {

inline constexpr int kKeep = INT_MIN;

// One control of the form, by its member.
using TControlRef = ui::TControl* (*)(TEditItem&);
template <auto Member>
ui::TControl* Ref(TEditItem& form) {
  return form.*Member;
}

// What a small button beside a control does: its mode state follows.
enum class TButtonRole : uint8_t { LookUp, NoSelection, Calendar };

struct TSideButton {
  TControlRef button = nullptr;
  int left = 0, top = 0;
  const char* hint = nullptr;
  TButtonRole role = TButtonRole::LookUp;
};

struct TFieldRow {
  TControlRef label = nullptr;  // none: the control has its own caption
  int labelLeft = kKeep, labelTop = kKeep;
  const char* caption = nullptr;  // the label's, or the control's own
  TControlRef control = nullptr;
  int left = kKeep, top = kKeep, width = kKeep, height = kKeep;
  int maxLength = -1;  // -1: as it is
  const schema::FieldSpec* field = nullptr;
  TSideButton side[2] = {};
};

// A control the page shows besides its rows (a bevel, the grid, a panel),
// with its bounds (kKeep: as it is) and caption or hint.
struct TExtra {
  TControlRef control = nullptr;
  int left = kKeep, top = kKeep, width = kKeep, height = kKeep;
  const char* caption = nullptr;
  const char* hint = nullptr;
};

struct TPageLayout {
  int page = 0;
  int helpContext = 0;
  const char* groupCaption = "";      // add and edit mode
  const char* viewGroupCaption = "";  // view mode
  // The group box's own bounds (pages 1 and 2); kKeep: the common ones.
  int groupLeft = kKeep, groupTop = kKeep, groupWidth = kKeep, groupHeight = kKeep;
  std::span<const TFieldRow> rows;
  std::span<const TExtra> extras;
  // The notice of the page's button pressed while the page is shown.
  const char* notice = "";
};

// The layout of page 1 to 8.
const TPageLayout& PageLayout(int page);

// The group box of the pages 3 to 8 (the Value page: left 9, width 520).
inline constexpr int kGroupLeft = 14, kGroupTop = 6, kGroupWidth = 515, kGroupHeight = 194;
inline constexpr int kValueGroupLeft = 9, kValueGroupWidth = 520;

// The lines of the Value page's value type list; the line is the value
// type (IT0600). The last is offered only with MacrsEnabled.
inline constexpr const char* kValueTypeLines[] = {
    " *NO CHANGES",
    "Increase by % of Base Value",
    "Increase by % of Curr. Value",
    "Increase by a Fixed Amount",
    "Decrease by % of Base Value",
    "Decrease by % of Curr. Value",
    "Decrease by a Fixed Amount",
    "Straight-Line",
    "Declining-Balance",
    "Declining-Balance-SL",
    "Double-Declining-Balance",
    "Sum-of-Years-Digits",
    "GDS DB 200% HY",
};

}  // namespace layout
}  // namespace app
