#include "app/main/BackupPictures.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "app/datamodel/RowFields.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/os/File.h"
#include "platform/os/FileCopy.h"
#include "platform/rtl/Cp1252.h"
#include "schema/ImagesFields.h"

namespace app {

namespace {

namespace fs = std::filesystem;
namespace images = schema::images;

bool IsPlainFile(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The two files hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
  std::error_code ea, eb;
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

std::string WithoutFinalSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace

bool IsBarePictureName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

std::vector<std::string> PicturesNamed(zdb::TZDBTable& t) {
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
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (extension ? backup.substr(0, dot) : backup) + ".images";
}

std::string PictureWorkFolder(const std::string& pictureFolder) {
  return WithoutFinalSlash(pictureFolder) + ".part";
}

std::string PictureSafetyFolder(const std::string& pictureFolder) {
  return WithoutFinalSlash(pictureFolder) + ".bak";
}

bool StagePictures(const std::vector<std::string>& names, const std::string& from,
                   const std::string& work, int* error) {
  std::error_code ec;
  fs::remove_all(work, ec);
  if (!fs::create_directory(work, ec)) {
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

TPictureMoveIn::TPictureMoveIn(std::string work, std::string pictureFolder)
    : work_(std::move(work)),
      folder_(WithoutFinalSlash(pictureFolder)),
      safety_(PictureSafetyFolder(pictureFolder)) {}

bool TPictureMoveIn::Run(int* error) {
  std::error_code ec;
  fs::create_directories(folder_, ec);
  fs::remove_all(safety_, ec);
  fs::create_directory(safety_, ec);
  int e = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(work_, ec)) {
    const std::string name = entry.path().filename().string();
    const std::string staged = entry.path().string();
    const std::string live = Joined(folder_, name);
    struct stat st {};
    const bool there = ::lstat(live.c_str(), &st) == 0;
    if (there && IsPlainFile(live) && SameBytes(staged, live)) continue;
    if (there && !os::RenameNoReplace(live, Joined(safety_, name), &e)) break;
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
    os::DeleteFile(live);
    std::rename(Joined(safety_, name).c_str(), live.c_str());
  }
  added_.clear();
  replaced_.clear();
  os::SyncFolder(folder_);
}

void TPictureMoveIn::Finish() {
  std::error_code ignored;
  fs::remove_all(work_, ignored);
}

}  // namespace app
