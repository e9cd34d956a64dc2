#include "app/items/ListLookupPort.h"

#include "app/main/NotBuilt.h"

namespace app {

TListLookups::~TListLookups() = default;

void TListLookups::Open(const TListLookupRequest& request) {
  ShowNotBuilt(ListEditorName(request.Letter));
}

}  // namespace app
