/*
 * Edits table rows in place, with one edit-and-post routine under both System row writers. The
 * bookset number leads to the row, the caller's function sets the fields, and the post follows.
 */
#include "app/main/BooksetRow.h"

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/SharedSettings.h"
#include "engine/foundation/ZDBScopeGuard.h"

namespace app {

bool WriteBooksetRow(const std::function<void(zdb::TZDBTable& system)>& write) {
  return WriteSystemRow(CurrentBookset, "", write);
}

bool WriteSystemRow(int32_t bookset, std::string_view errorId,
                    const std::function<void(zdb::TZDBTable& system)>& write) {
  zdb::TZDBTable& system = *DataMod->System;
  if (!FindBooksetRecord(bookset, errorId)) return false;
  PostRowEdit(system, [&] { write(system); });
  return true;
}

void PostRowEdit(zdb::TZDBTable& cursor, const std::function<void()>& write) {
  cursor.Edit();
  // Set up after Edit has succeeded, so it covers a failure in the caller's function as well as in
  // Post.
  zdb::TZDBOnFailure cancel([&] { cursor.Cancel(); });
  write();
  cursor.Post();
}

std::string WithOptionFlags(std::string_view stored, size_t width,
                            std::initializer_list<std::pair<size_t, bool>> flags) {
  std::string text(stored);
  if (text.size() < width) text.append(width - text.size(), 'F');
  // Positions outside the text are skipped, never added.
  for (auto [position, on] : flags)
    if (position >= 1 && position <= text.size()) text[position - 1] = on ? 'T' : 'F';
  return text;
}

}  // namespace app
