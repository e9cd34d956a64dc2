#include "app/lists/ListChecks.h"

#include <string>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/main/BooksetSettings.h"
#include "schema/ListsFields.h"

namespace app {

namespace lists = schema::lists;

namespace {

// One pass over the bookset-wide rows of a letter; true at the first row
// that `hit` accepts.
template <class Hit>
bool AnyMasterRow(TListType letter, Hit hit) {
  zdb::TZDBTable& list = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(list, schema::lists::PrimaryIndex);
  list.SetIndexName(schema::lists::PrimaryIndex);
  const std::string type = ToText(letter);
  if (!list.LocateKey({CurrentBookset, 0, type})) return false;
  db::TField* bookset = rowfields::Field(list, lists::Bookset);
  db::TField* book = rowfields::Field(list, lists::Book);
  db::TField* kind = rowfields::Field(list, lists::ListType);
  for (; !list.Eof(); list.Next()) {
    if (bookset->AsInteger() != CurrentBookset || book->AsInteger() != 0 ||
        kind->AsString() != type)
      return false;
    if (hit(list)) return true;
  }
  return false;
}

bool Refers(TListType letter, const schema::IntField& field, int32_t number) {
  return AnyMasterRow(letter,
                      [&](zdb::TZDBTable& row) { return rowfields::Int(row, field) == number; });
}

// Only the letters a to z become capitals (the stored key of a name).
std::string UpperAscii(std::string_view name) {
  std::string upper(name);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

bool EntityInUse(int32_t entity) {
  return !Refers(TListType::Policy, lists::Provider, entity) &&
         !Refers(TListType::Claim, lists::Adjuster, entity) &&
         !Refers(TListType::Warranty, lists::Provider, entity);
}

bool PlaceInUse(int32_t place) {
  return !Refers(TListType::Room, lists::RoomPlace, place) &&
         !Refers(TListType::Box, lists::BoxPlace, place);
}

bool RoomInUse(int32_t room) {
  const int32_t place = Settings.RoomListPlace;
  return !AnyMasterRow(TListType::Box, [&](zdb::TZDBTable& box) {
    return rowfields::Int(box, lists::BoxRoom) == room &&
           rowfields::Int(box, lists::BoxPlace) == place;
  });
}

bool ZoneInUse(int32_t zone) {
  return !Refers(TListType::Box, lists::BoxZone, zone);
}

bool PolicyInUse(int32_t policy) {
  return !Refers(TListType::Claim, lists::ClaimPolicy, policy);
}

void PropagateListEntryName(std::string_view name, std::string_view description, TListType letter,
                            int32_t subKey, int32_t entryNo) {
  zdb::TZDBTable& list = *DataMod->Lists20;
  TDataMod::OpenOnFirstUse(list, schema::lists::ByTypeNoIndex);
  list.SetIndexName(schema::lists::ByTypeNoIndex);
  const std::string type = ToText(letter);
  if (!list.LocateKey({CurrentBookset, type, subKey, entryNo})) return;
  const std::string upper = UpperAscii(name);
  for (; !list.Eof(); list.Next()) {
    if (rowfields::Int(list, lists::Bookset) != CurrentBookset ||
        rowfields::Text(list, lists::ListType) != type ||
        rowfields::Int(list, lists::Parent) != subKey ||
        rowfields::Int(list, lists::Entry) != entryNo)
      return;
    if (rowfields::Int(list, lists::Book) == 0) continue;
    list.Edit();
    rowfields::SetText(list, lists::UpperName, upper);
    rowfields::SetText(list, lists::Name, name);
    rowfields::SetText(list, lists::Description, description);
    list.Post();
  }
}

}  // namespace app
