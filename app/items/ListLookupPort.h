// The item editor's look-ups: the list editor of a letter opened in look-up
// mode (TListEditorMode::LookUp) on the entry a drop-down shows, modally,
// reading nothing back (what the user changes there comes back through
// EditorListSync.h); for a drop-down without an entry yet, in mode Add. The list editors live above
// the item editor (app/lists): a port (app/datamodel/PortSlot.h) they install (InstallListEditors).
// Without them a look-up opens nothing.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/datamodel/PortSlot.h"
#include "schema/Field.h"

namespace app {

struct TListLookupRequest {
  // The editor's letter: E an entity, P a place, R a room, X a box, I a
  // policy, L a claim, W a warranty.
  TListType Letter = TListType::Entity;
  std::string Name;
  // Rooms: their place.
  int32_t PlaceNo = 0;
  std::string PlaceName;
  // The drop-down has no entry yet: the editor adds one (an entity with
  // the box of Role checked) instead of showing Name.
  bool Add = false;
  const schema::FlagField* Role = nullptr;
};

class TListLookups {
 public:
  virtual ~TListLookups();
  // Answers the name the editor showed last (in Add: the entry added;
  // empty when none was).
  virtual std::string Open(const TListLookupRequest& request);
};

inline TListLookups& ListLookups() {
  return TPortSlot<TListLookups>::Get();
}

}  // namespace app
