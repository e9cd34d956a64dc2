/*
 * Looks up the texts a control printed, matching its name without regard to case. TextOf builds on
 * TextsOf.
 */
#include "platform/report/PageList.h"

#include "platform/rtl/Cp1252.h"

namespace report {

std::vector<const TDisplayItem*> TPageList::TextsOf(const std::string& control, int page) const {
  // The pointers lead into Pages, so they hold only while the list lives and its items are not
  // moved.
  std::vector<const TDisplayItem*> found;
  std::string key = rtl::AnsiUpperCase(control);
  for (const TPage& p : Pages) {
    if (page != 0 && p.Number != page) continue;
    for (const TDisplayItem& item : p.Items)
      if (item.Kind == ikText && rtl::AnsiUpperCase(item.Control) == key) found.push_back(&item);
  }
  return found;
}

AnsiString TPageList::TextOf(const std::string& control, int page) const {
  std::vector<const TDisplayItem*> found = TextsOf(control, page);
  return found.empty() ? AnsiString() : found.front()->Text;
}

}  // namespace report
