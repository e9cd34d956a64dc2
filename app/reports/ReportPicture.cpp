/*
 * Turns the picture names held in Images rows into loaded pictures. ReportPicturePath resolves a
 * name to a file path or to an empty string, LoadReportPicture loads that file or leaves the
 * picture empty, and the two functions after it choose the row and the name field to read. Both of
 * these work on the shared Images table and can leave it on another row than before.
 */
#include "app/reports/ReportPicture.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "platform/os/File.h"
#include "platform/rtl/Cp1252.h"
#include "schema/ImagesFields.h"

namespace app {

namespace fs = std::filesystem;

std::string ReportPicturePath(const std::string& pictureFolder, bool inPictureFolder,
                              std::string_view storedName) {
  std::string name(storedName);
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty()) return {};
  const fs::path given(rtl::Cp1252ToUtf8(name));
  std::error_code ec;
  fs::path file;
  if (given.is_absolute()) {
    // The picture folder's own field names a file in it, never elsewhere.
    if (inPictureFolder) return {};
    // weakly_canonical accepts a path whose last parts do not exist, so a missing file gets
    // through here and is turned down by the regular file test below, which also looks at this
    // call's error code.
    file = fs::weakly_canonical(given, ec);
  } else {
    // The folder is resolved as well as the file, because PathInside compares the two: with a
    // folder reached through a link, a resolved file would not lie under the unresolved name. With
    // the folder /data/pics, the name "..\a.bmp" resolves to /data/a.bmp and gives an empty
    // result.
    const fs::path folder = fs::weakly_canonical(fs::path(rtl::Cp1252ToUtf8(pictureFolder)), ec);
    if (ec) return {};
    file = fs::weakly_canonical(folder / given, ec);
    if (ec || !os::PathInside(folder.string(), file.string())) return {};
  }
  if (ec || !fs::is_regular_file(file, ec)) return {};
  const std::string utf8 = file.string();
  std::string path = rtl::Utf8ToCp1252(utf8);
  // A name the code page cannot hold is not the file's.
  if (rtl::Cp1252ToUtf8(path) != utf8) return {};
  return path;
}

bool LoadReportPicture(const std::string& pictureFolder, bool inPictureFolder,
                       std::string_view storedName, ui::TPicture& picture) {
  picture.Clear();
  const std::string path = ReportPicturePath(pictureFolder, inPictureFolder, storedName);
  if (path.empty()) return false;
  try {
    picture.LoadFromFile(path);
  } catch (const rtl::Exception&) {
    // A damaged or foreign file: the report goes on without the picture.
    picture.Clear();
    return false;
  }
  return !picture.Empty();
}

TItemPicture LoadItemPicture(int32_t bookset, int32_t marker, const std::string& itemKey,
                             const std::string& pictureFolder, ui::TPicture& picture) {
  namespace im = schema::images;
  zdb::TZDBTable& images = *DataMod->Images;
  TDataMod::OpenOnFirstUse(images, im::PrimaryIndex);
  // Cleared before the lookup, so that NoRow too leaves no picture of an earlier item behind.
  picture.Clear();
  // The key parts are bookset, marker, subject kind, parent, number, item and image number, in the
  // order LoadPictureChain uses.
  if (!images.LocateKey({bookset, marker, "0", 0, 0, itemKey, 0})) return TItemPicture::NoRow;
  const bool inFolder = rowfields::Flag(images, im::InPictureFolder);
  const std::string name = rowfields::Text(images, inFolder ? im::FolderFileName : im::FileName);
  return LoadReportPicture(pictureFolder, inFolder, name, picture) ? TItemPicture::Loaded
                                                                   : TItemPicture::Unreadable;
}

int LoadPictureChain(const std::string& pictureFolder, std::span<ui::TPicture* const> pictures) {
  namespace im = schema::images;
  zdb::TZDBTable& images = *DataMod->Images;
  // The subject's key is copied before the walk, since each LocateKey moves the table off the
  // starting row. The table must already be open on the primary index, as nothing here opens it.
  const int32_t bookset = rowfields::Int(images, im::Bookset);
  const int32_t marker = rowfields::Int(images, im::Marker);
  const std::string kind = rowfields::Text(images, im::SubjectKind);
  const int32_t parent = rowfields::Int(images, im::SubjectParent);
  const int32_t number = rowfields::Int(images, im::SubjectNumber);
  const std::string item = rowfields::Text(images, im::SubjectItem);
  int loaded = 0;
  for (ui::TPicture* picture : pictures) {
    const bool inFolder = rowfields::Flag(images, im::InPictureFolder);
    const std::string name = rowfields::Text(images, inFolder ? im::FolderFileName : im::FileName);
    LoadReportPicture(pictureFolder, inFolder, name, *picture);
    // Counts the turn whether or not the file loaded. With three pictures and next numbers 4 and
    // then 0, two have their turn, 2 is returned and the third picture is left untouched.
    ++loaded;
    const int32_t next = rowfields::Int(images, im::Next);
    // The count also ends a chain whose next numbers lead back to an earlier row.
    if (next == 0 || loaded == static_cast<int>(pictures.size())) break;
    if (!images.LocateKey({bookset, marker, kind, parent, number, item, next})) break;
  }
  return loaded;
}

}  // namespace app
