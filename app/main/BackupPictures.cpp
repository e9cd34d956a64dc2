/*
 * Gathers, copies, checks and swaps in the picture files that travel with a backup. A backup
 * passes the names from PicturesNamed to StagePictures, then runs WritePictureList on the work
 * folder, so the list describes just what was staged. A restore holds the backup against its list
 * with PicturesNotAsListed, stages the same way, and lets TPictureMoveIn rename the staged files
 * in, noting each move so that PutBack can undo it. Stored names are turned into UTF-8 only where
 * they meet the file system; names read from a folder or a list are used as found.
 */
#include "app/main/BackupPictures.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

#include "app/datamodel/RowFields.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBCompression.h"
#include "platform/os/File.h"
#include "platform/os/FileCopy.h"
#include "platform/rtl/Cp1252.h"
#include "schema/ImagesFields.h"

namespace app {

namespace {

namespace fs = std::filesystem;
namespace images = schema::images;

// lstat does not follow links, so a symbolic link to a picture is not a plain file and counts as
// missing throughout.
bool IsPlainFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The two files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
  // A failed file_size returns the same value for either file, so two unreadable files would look
  // equal without the checks of ea and eb.
  if (fs::file_size(a, ea) != fs::file_size(b, eb) || ea || eb) return false;
  std::FILE* fa = std::fopen(a.c_str(), "rb");
  std::FILE* fb = std::fopen(b.c_str(), "rb");
  bool same = fa && fb;
  char ba[65536], bb[65536];
  while (same) {
    const size_t na = std::fread(ba, 1, sizeof ba, fa);
    const size_t nb = std::fread(bb, 1, sizeof bb, fb);
    same = na == nb && std::equal(ba, ba + na, bb);
    if (na == 0) break;
  }
  if (fa) std::fclose(fa);
  if (fb) std::fclose(fb);
  return same;
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Stops at one character so that the root "/" survives.
std::string WithoutFinalSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

// Only a whole name of "." or ".." is refused; "..a.jpg" passes. Refusing kPictureList keeps the
// list from listing itself.
bool IsBarePictureName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name != kPictureList &&
         name.find('/') == std::string_view::npos;
}

namespace {

struct TPictureSum {
  uint64_t Size = 0;
  uint32_t Crc = 0;
  bool operator==(const TPictureSum&) const = default;
};

// The size and check sum of a plain file; false when it cannot be read.
bool SumOf(const std::string& path, TPictureSum& sum) {
  if (!IsPlainFile(path)) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  sum = {};
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    sum.Size += n;
    sum.Crc = zdb::UpdateCRC32(sum.Crc, buffer, static_cast<int32_t>(n));
  }
  // fread returns 0 at the end and on an error alike; only ferror tells a full sum from a partial
  // one.
  const bool read = !std::ferror(f);
  std::fclose(f);
  return read;
}

// The list of `listFolder`, by file name; false when there is none or it
// cannot be read.
bool ReadPictureList(const std::string& listFolder, std::map<std::string, TPictureSum>& list) {
  std::FILE* f = std::fopen(Joined(listFolder, std::string(kPictureList)).c_str(), "rb");
  if (!f) return false;
  std::string text;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    unsigned long long size = 0;
    unsigned crc = 0;
    int used = 0;
    // %n is not counted, so a good line gives 2, and `used` is where the name starts. In "1234
    // 0a1b2c3d cat 1.jpg" that is 4 + 1 + 8 + 1 = 14, and the rest, inner blank included, is the
    // name. Lines of another form or without a name are skipped.
    if (std::sscanf(line.c_str(), "%llu %8x %n", &size, &crc, &used) != 2 || used <= 0 ||
        static_cast<size_t>(used) >= line.size())
      continue;
    list[line.substr(static_cast<size_t>(used))] = {size, crc};
  }
  return true;
}

}  // namespace

bool WritePictureList(const std::string& folder, int* error) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (IsBarePictureName(name) && IsPlainFile(entry.path().string())) names.push_back(name);
  }
  if (ec) {
    if (error) *error = ec.value();
    return false;
  }
  // Folder order is unspecified; sorting gives the same pictures the same list.
  std::sort(names.begin(), names.end());
  std::string text;
  for (const std::string& name : names) {
    TPictureSum sum;
    if (!SumOf(Joined(folder, name), sum)) {
      if (error) *error = EIO;
      return false;
    }
    // The longest head is 20 digits, a blank, 8 digits, a blank and the final zero: 31 bytes.
    char head[40];
    std::snprintf(head, sizeof head, "%llu %08x ", static_cast<unsigned long long>(sum.Size),
                  static_cast<unsigned>(sum.Crc));
    text += head + name + "\n";
  }
  os::TFileOver list;
  return list.Open(Joined(folder, std::string(kPictureList)), error) && list.Write(text, error) &&
         list.Commit(error);
}

bool HasPictureList(const std::string& listFolder) {
  return IsPlainFile(Joined(listFolder, std::string(kPictureList)));
}

std::vector<std::string> PicturesNotAsListed(const std::vector<std::string>& names,
                                             const std::string& folder,
                                             const std::string& listFolder) {
  std::map<std::string, TPictureSum> list;
  // An absent list also ends here and names every picture, so the caller asks HasPictureList first
  // to let a backup without one through.
  if (!ReadPictureList(listFolder, list)) return names;
  std::vector<std::string> differing;
  for (const std::string& name : names) {
    const auto listed = list.find(rtl::Cp1252ToUtf8(name));
    // A picture already missing when the backup was made was never staged, so its absence from the
    // list is no damage.
    if (listed == list.end()) continue;
    TPictureSum sum;
    if (!SumOf(Joined(folder, listed->first), sum) || !(sum == listed->second))
      differing.push_back(name);
  }
  return differing;
}

std::vector<std::string> PicturesNamed(zdb::TZDBTable& t) {
  // Several rows may name one picture; the set keeps it once and in order.
  std::set<std::string> names;
  for (t.First(); !t.Eof(); t.Next()) {
    if (!rowfields::Flag(t, images::InPictureFolder)) continue;
    std::string name = rowfields::Text(t, images::FolderFileName);
    if (IsBarePictureName(name)) names.insert(std::move(name));
  }
  return {names.begin(), names.end()};
}

std::vector<std::string> MissingPictures(const std::vector<std::string>& names,
                                         const std::string& folder) {
  std::vector<std::string> missing;
  for (const std::string& name : names)
    if (!IsPlainFile(Joined(folder, rtl::Cp1252ToUtf8(name)))) missing.push_back(name);
  return missing;
}

std::string BackupPictureFolder(const std::string& backup) {
  const size_t slash = backup.find_last_of('/');
  const size_t dot = backup.find_last_of('.');
  // A dot in a folder name is no extension: "/b.old/set" gives "/b.old/set.images", "/b/set.dbo"
  // gives "/b/set.images".
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (extension ? backup.substr(0, dot) : backup) + ".images";
}

std::string PictureWorkFolder(const std::string& pictureFolder) {
  // With the slash left on, "/d/Images/" would give "/d/Images/.part", inside the live folder,
  // instead of "/d/Images.part" beside it.
  return WithoutFinalSlash(pictureFolder) + ".part";
}

std::string PictureFolderPath(const std::string& pictureFolder) {
  return WithoutFinalSlash(pictureFolder);
}

bool StagePictures(const std::vector<std::string>& names, const std::string& from,
                   const std::string& work, int* error) {
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!fs::create_directory(work, ec)) {
    // create_directory returns false without an error when the folder still exists, hence EEXIST.
    if (error) *error = ec ? ec.value() : EEXIST;
    return false;
  }
  for (const std::string& name : names) {
    const std::string file = rtl::Cp1252ToUtf8(name);
    const std::string source = Joined(from, file);
    if (!IsPlainFile(source)) continue;
    if (!os::CopyFileAsNew(source, Joined(work, file), error)) {
      fs::remove_all(work, ec);
      return false;
    }
  }
  return true;
}

TPictureMoveIn::TPictureMoveIn(std::string work, std::string pictureFolder, std::string safety)
    : work_(std::move(work)),
      folder_(WithoutFinalSlash(pictureFolder)),
      safety_(std::move(safety)) {}

bool TPictureMoveIn::Run(int* error) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // Leftovers here would block the renames into the safety folder, which do not replace.
  fs::remove_all(safety_, ec);
  fs::create_directory(safety_, ec);
  int e = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(work_, ec)) {
    const std::string name = entry.path().filename().string();
    const std::string staged = entry.path().string();
    const std::string live = Joined(folder_, name);
    struct stat st {};
    const bool there = ::lstat(live.c_str(), &st) == 0;
    // The staged twin stays in the work folder for Finish to remove, and PutBack has nothing to
    // undo for it.
    if (there && IsPlainFile(live) && SameBytes(staged, live)) continue;
    if (there && !os::RenameNoReplace(live, Joined(safety_, name), &e)) break;
    // Noted before the second rename: if that one fails, PutBack still brings the old picture
    // back. A replaced name never enters added_.
    if (there) replaced_.push_back(name);
    if (!os::RenameNoReplace(staged, live, &e)) break;
    if (!there) added_.push_back(name);
  }
  if (e == 0 && ec) e = ec.value();
  if (e == 0) os::SyncFolder(folder_, &e);
  if (e == 0) os::SyncFolder(safety_, &e);
  if (e != 0) {
    PutBack();
    if (error) *error = e;
    return false;
  }
  return true;
}

void TPictureMoveIn::PutBack() {
  for (const std::string& name : added_) os::DeleteFile(Joined(folder_, name));
  for (const std::string& name : replaced_) {
    const std::string live = Joined(folder_, name);
    // Nothing lies here when Run stopped between its two renames.
    os::DeleteFile(live);
    std::rename(Joined(safety_, name).c_str(), live.c_str());
  }
  // With both lists empty a further PutBack moves nothing, and Replaced turns false.
  added_.clear();
  replaced_.clear();
  os::SyncFolder(folder_);
}

void TPictureMoveIn::Finish() {
  std::error_code ignored;
  fs::remove_all(work_, ignored);
  // is_empty gives false for a folder that does not exist, so Finish also works when Run was never
  // called.
  if (fs::is_empty(safety_, ignored)) fs::remove(safety_, ignored);
}

}  // namespace app
