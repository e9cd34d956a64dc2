#include "app/items/ListLookupPort.h"

namespace app {

TListLookups::~TListLookups() = default;

void TListLookups::Open(const TListLookupRequest&) {
  NoteMissingService("the list editors' look-ups");
}

}  // namespace app
