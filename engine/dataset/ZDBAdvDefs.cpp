/*
 * Copies, finds and edits the lists of field and index definitions. A list owns its definitions
 * through unique pointers, so the plain pointers that Add, GetItem and Find hand out stay good
 * while the list grows, until their definition is deleted or the list is cleared or refilled.
 * Names are compared in upper case, and copying a list builds new definitions, so source and copy
 * can be edited independently.
 */
#include "engine/dataset/ZDBAdvDefs.h"

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace zdb {

namespace {

[[noreturn]] void ListIndexError(int32_t index) {
  throw rtl::EListError(rtl::Format("List index out of bounds (%d)", index));
}

}  // namespace

void TZDBAdvFieldDef::Assign(const TZDBAdvFieldDef& source) {
  if (&source == this) return;
  Name = source.Name;
  FieldNo = source.FieldNo;
  DataType = source.DataType;
  Required = source.Required;
  Size = source.Size;
  DefaultValue.Assign(source.DefaultValue, true);
  MinValue.Assign(source.MinValue, true);
  MaxValue.Assign(source.MaxValue, true);
  AutoIncIncrement = source.AutoIncIncrement;
  AutoIncInitialValue = source.AutoIncInitialValue;
  AutoIncMinValue = source.AutoIncMinValue;
  AutoIncMaxValue = source.AutoIncMaxValue;
  AutoIncCycled = source.AutoIncCycled;
  BlobCompressionAlgorithm = source.BlobCompressionAlgorithm;
  BlobCompressionMode = source.BlobCompressionMode;
  BlobBlockSize = source.BlobBlockSize;
}

TZDBAdvFieldDef* TZDBAdvFieldDefs::GetItem(int32_t index) const {
  // Count itself is already outside: a list of three accepts 0 to 2.
  if (index < 0 || index >= Count()) ListIndexError(index);
  return items_[static_cast<size_t>(index)].get();
}

TZDBAdvFieldDef* TZDBAdvFieldDefs::Add() {
  items_.push_back(std::make_unique<TZDBAdvFieldDef>());
  return items_.back().get();
}

TZDBAdvFieldDef* TZDBAdvFieldDefs::Find(std::string_view name) const {
  const std::string wanted = rtl::AnsiUpperCase(name);
  for (const auto& def : items_)
    if (rtl::AnsiUpperCase(def->Name) == wanted) return def.get();
  return nullptr;
}

void TZDBAdvFieldDefs::Delete(std::string_view name) {
  const std::string wanted = rtl::AnsiUpperCase(name);
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (rtl::AnsiUpperCase((*it)->Name) == wanted) {
      // Erasing invalidates the iterator, so the method returns at once; only the first match
      // goes.
      items_.erase(it);
      return;
    }
  }
  throw EZDBException::CreateFmt(ecAdvFieldNotFound, "Field '%s' not found", name);
}

void TZDBAdvFieldDefs::Assign(const TZDBAdvFieldDefs& source) {
  // Without this check, clearing would destroy the definitions about to be copied.
  if (&source == this) return;
  items_.clear();
  for (const auto& def : source.items_) Add()->Assign(*def);
}

TZDBAdvIndexDef* TZDBAdvIndexDefs::GetItem(int32_t index) const {
  if (index < 0 || index >= Count()) ListIndexError(index);
  return items_[static_cast<size_t>(index)].get();
}

TZDBAdvIndexDef* TZDBAdvIndexDefs::Add() {
  items_.push_back(std::make_unique<TZDBAdvIndexDef>());
  return items_.back().get();
}

void TZDBAdvIndexDefs::Assign(const TZDBAdvIndexDefs& source, bool skipTemporary) {
  if (&source == this) return;
  items_.clear();
  for (const auto& def : source.items_) {
    // The name counts as well as the flag: with skipTemporary, an unflagged index called
    // "MyTemporary1" is left out too.
    if (skipTemporary &&
        (def->Temporary || rtl::AnsiUpperCase(def->Name).find("TEMPORARY") != std::string::npos))
      continue;
    *Add() = *def;
  }
}

}  // namespace zdb
