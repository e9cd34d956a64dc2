// The item editor's eight pages, numbered as their buttons are ("&1-Item"
// to "&8-Docs"). The number is what the page buttons (TEditItem::
// PageButton) and the layouts (layout::PageLayout) are counted by.
#pragma once

#include <cstdint>

namespace app {

enum class TEditorPage : int32_t {
  // No page: a check that names none, the page shown stays.
  None = 0,
  Item = 1,
  Locate = 2,
  Amounts = 3,
  Notes = 4,
  Value = 5,
  Estate = 6,
  Insure = 7,
  Docs = 8,
};

constexpr int32_t PageNumber(TEditorPage page) {
  return static_cast<int32_t>(page);
}
constexpr TEditorPage EditorPageOf(int32_t number) {
  return static_cast<TEditorPage>(number);
}

}  // namespace app
