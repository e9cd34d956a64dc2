/*
 * Keeps the program's one item search record and hands its Reset to a TStateReset object, so a
 * field added to the record must be restored there too.
 */
#include "app/main/ItemSearchContext.h"

#include "app/datamodel/StateReset.h"

namespace app {

TItemSearchContext ItemSearchContext;

void TItemSearchContext::Reset() {
  ItemFindCaller.clear();
  ItemFindGlobal = true;
  FoundItemBook = 0;
  FoundItemBox = 0;
  FoundItemName.clear();
  StartBook = -1;
  StartKey.clear();
  ItemFindSettings = {};
  ItemFindHistory.Clear();
  LastItemFindText.clear();
}

namespace {
const TStateReset kItemSearchReset([] { ItemSearchContext.Reset(); });
}  // namespace

}  // namespace app
