/*
 * Keeps a session's sequence values in a vector that owns them and is searched from the front.
 * StoreSequenceValue changes a stored value in place and goes through AddSequenceValue for a new
 * id, so a pointer got from a search lasts until its value is replaced or removed.
 */
#include "engine/storage/table/ZDBSession.h"

#include <algorithm>

#include "platform/rtl/Cp1252.h"

namespace zdb {

void TZDBBaseSession::AddSequenceValue(std::unique_ptr<TZDBSessionNamedObjectSequenceValue> value) {
  TZDBSessionNamedObjectSequenceValue* old = value->ObjectID == -1
                                                 ? FindSequenceValueByName(value->Name)
                                                 : FindSequenceValueByID(value->ObjectID);
  if (old) {
    // Compared by address, so just the value found goes, even if others share its name.
    std::erase_if(sequenceValues_, [old](const auto& v) { return v.get() == old; });
  }
  sequenceValues_.push_back(std::move(value));
}

TZDBSessionNamedObjectSequenceValue* TZDBBaseSession::FindSequenceValueByName(
    std::string_view name) {
  const std::string key = rtl::AnsiUpperCase(name);
  for (const auto& v : sequenceValues_) {
    if (rtl::AnsiUpperCase(v->Name) == key) return v.get();
  }
  return nullptr;
}

TZDBSessionNamedObjectSequenceValue* TZDBBaseSession::FindSequenceValueByID(int32_t objectID) {
  for (const auto& v : sequenceValues_) {
    if (v->ObjectID == objectID) return v.get();
  }
  return nullptr;
}

void TZDBBaseSession::RemoveSequenceValue(int32_t objectID) {
  auto it = std::find_if(sequenceValues_.begin(), sequenceValues_.end(),
                         [objectID](const auto& v) { return v->ObjectID == objectID; });
  if (it != sequenceValues_.end()) sequenceValues_.erase(it);
}

void TZDBBaseSession::StoreSequenceValue(int32_t objectID, int64_t lastValue) {
  if (TZDBSessionNamedObjectSequenceValue* v = FindSequenceValueByID(objectID)) {
    v->LastValue = lastValue;
    return;
  }
  // This value has an empty Name, so a search for a field's name does not find it.
  AddSequenceValue(std::make_unique<TZDBSessionNamedObjectSequenceValue>(objectID, lastValue));
}

}  // namespace zdb
