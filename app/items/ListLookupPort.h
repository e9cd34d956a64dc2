// The item editor's look-ups: the list editor of a letter opened in look-up
// mode (TListEditorMode::LookUp) on the entry a drop-down shows, modally,
// reading nothing back (what the user changes there comes back through
// EditorListSync.h). The list editors live above the item editor
// (app/lists): a port (app/datamodel/PortSlot.h) they install
// (InstallListEditors). Without them a look-up opens nothing.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "app/datamodel/PortSlot.h"

namespace app {

struct TListLookupRequest {
  // The editor's letter: E an entity, P a place, R a room, X a box, I a
  // policy, L a claim, W a warranty.
  TListType Letter = TListType::Entity;
  std::string Name;
  // Rooms: their place.
  int32_t PlaceNo = 0;
  std::string PlaceName;
};

class TListLookups {
 public:
  virtual ~TListLookups();
  virtual void Open(const TListLookupRequest& request);
};

inline TListLookups& ListLookups() {
  return TPortSlot<TListLookups>::Get();
}

}  // namespace app
