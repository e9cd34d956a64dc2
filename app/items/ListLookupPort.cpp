/*
 * Default look-up port: notes the missing service and answers no name.
 */
#include "app/items/ListLookupPort.h"

namespace app {

TListLookups::~TListLookups() = default;

std::string TListLookups::Open(const TListLookupRequest&) {
  NoteMissingService("the list editors' look-ups");
  return {};
}

}  // namespace app
