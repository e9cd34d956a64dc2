#include "app/items/ListLookupPort.h"

#include "app/main/NotBuilt.h"

namespace app {

namespace {

const char* EditorName(TListType letter) {
  switch (letter) {
    case TListType::Place:
    case TListType::Entity:
      return "the entity and place editor";
    case TListType::Room:
      return "the room editor";
    case TListType::Box:
      return "the box editor";
    case TListType::Policy:
      return "the policy editor";
    case TListType::Claim:
      return "the claim editor";
    case TListType::Warranty:
      return "the warranty editor";
    default:
      return "the list editor";
  }
}

}  // namespace

TListLookups::~TListLookups() = default;

void TListLookups::Open(const TListLookupRequest& request) {
  ShowNotBuilt(EditorName(request.Letter));
}

}  // namespace app
