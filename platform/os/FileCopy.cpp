/*
 * Builds new content under a second name and moves it into place with a rename. Both copy
 * functions share one helper, which reads the source in chunks into a TFileOver; its Commit
 * flushes, renames and syncs the folder, in that order. A non-empty work path marks a TFileOver as
 * open. A failure before the rename ends in Abandon, which clears that path, so a later Write or
 * Commit gets EBADF until the next Open.
 */
#include "platform/os/FileCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/os/File.h"

namespace os {

namespace {

constexpr int32_t kChunk = 1 << 20;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// An error of 0 is reported as EIO, so a failure never looks like success to a caller who tests
// only the number.
bool Failed(int* error, int e) {
  if (error) *error = e == 0 ? EIO : e;
  return false;
}

// Writes the whole of `from` into the work file of `target`.
bool WriteWorkFile(const std::string& from, TFileOver& target, int& e,
                   const TCopyProgress& progress) {
  TFile source;
  if (!source.Open(from, TFileAccess::Read, TFileShare::Read, TFileDisposition::OpenExisting)) {
    e = source.LastError();
    return false;
  }
  int64_t size = 0;
  if (!source.GetSize(size)) {
    e = source.LastError();
    return false;
  }
  // The extra byte keeps the buffer non-empty for an empty source, whose first read then finds the
  // end. A 3 MiB file is read as 1048577, 1048577 and 1048574 bytes, then 0.
  std::vector<char> buffer(static_cast<size_t>(std::min<int64_t>(size, kChunk)) + 1);
  int64_t at = 0;
  for (;;) {
    int32_t got = 0;
    if (!source.ReadAt(buffer.data(), static_cast<int32_t>(buffer.size()), at, got)) {
      e = source.LastError();
      return false;
    }
    if (got == 0) break;
    if (!target.Write(std::string_view(buffer.data(), static_cast<size_t>(got)), &e)) return false;
    at += got;
    if (progress) progress(at, size);
  }
  return true;
}

bool Copy(const std::string& from, const std::string& to, bool replace, int* error,
          const TCopyProgress& progress = {}) {
  if (error) *error = 0;
  if (SameFile(from, to)) return Failed(error, EINVAL);
  // Opening the target empties its work file, so a source that is that very file would be lost
  // before it was read.
  if (SameFile(from, to + ".part")) return Failed(error, EINVAL);
  TFileOver target;
  int e = 0;
  if (!target.Open(to, &e) || !WriteWorkFile(from, target, e, progress) ||
      !target.Commit(&e, replace))
    return Failed(error, e);
  return true;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  // stat follows links, so a link and its file count as one; a path that does not exist matches
  // nothing, which lets a new target through.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool CopyFileOver(const std::string& from, const std::string& to, int* error,
                  const TCopyProgress& progress) {
  return Copy(from, to, true, error, progress);
}

bool CopyFileAsNew(const std::string& from, const std::string& to, int* error) {
  return Copy(from, to, false, error);
}

bool KeepFileAs(const std::string& path, const std::string& kept, int* error) {
  if (error) *error = 0;
  if (::link(path.c_str(), kept.c_str()) != 0) {
    const int e = errno;
    // A file system without hard links gets a copy.
    if (e != EPERM && e != ENOTSUP && e != EOPNOTSUPP && e != EMLINK && e != ENOSYS)
      return Failed(error, e);
    return CopyFileAsNew(path, kept, error);
  }
  int e = 0;
  if (!SyncFolder(FolderOf(kept), &e)) return Failed(error, e);
  return true;
}

TFileOver::~TFileOver() {
  Abandon();
}

void TFileOver::Abandon() {
  if (work_.empty()) return;
  // Closed first, since DeleteFile refuses a file that a TFile still has open.
  file_.Close();
  DeleteFile(work_);
  work_.clear();
}

bool TFileOver::Open(const std::string& target, int* error) {
  Abandon();
  if (error) *error = 0;
  target_ = target;
  work_ = target + ".part";
  if (!file_.Open(work_, TFileAccess::Write, TFileShare::None, TFileDisposition::CreateAlways) ||
      !file_.SetSize(0)) {
    const int e = file_.LastError();
    Abandon();
    return Failed(error, e);
  }
  return true;
}

bool TFileOver::Write(std::string_view bytes, int* error) {
  if (work_.empty()) return Failed(error, EBADF);
  while (!bytes.empty()) {
    // One write per call where it fits one: the caller's pieces are the writes.
    const int32_t count = static_cast<int32_t>(std::min<size_t>(bytes.size(), 1u << 30));
    int32_t put = 0;
    if (!file_.Write(bytes.data(), count, put) || put != count) {
      const int e = file_.LastError() != 0 ? file_.LastError() : ENOSPC;
      Abandon();
      return Failed(error, e);
    }
    bytes.remove_prefix(static_cast<size_t>(count));
  }
  return true;
}

bool TFileOver::Commit(int* error, bool replace) {
  if (work_.empty()) return Failed(error, EBADF);
  int e = 0;
  // The data goes to disk before the rename, so the target's name cannot become durable ahead of
  // its contents; the first error is the one kept.
  if (!file_.Flush()) e = file_.LastError();
  if (!file_.Close() && e == 0) e = file_.LastError();
  if (e == 0) {
    if (replace) {
      if (std::rename(work_.c_str(), target_.c_str()) != 0) e = errno;
    } else {
      RenameNoReplace(work_, target_, &e);
    }
  }
  if (e != 0) {
    Abandon();
    return Failed(error, e);
  }
  // The work name is gone; clearing it keeps a later Abandon from deleting a file that someone
  // else has since made there.
  work_.clear();
  if (!SyncFolder(FolderOf(target_), &e)) return Failed(error, e);
  if (error) *error = 0;
  return true;
}

bool ReplaceFolder(const std::string& work, const std::string& target, int* error) {
  if (error) *error = 0;
  struct stat st {};
  int e = 0;
  // lstat does not follow links, so a symbolic link at target is refused with ENOTDIR even when it
  // leads to a folder.
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno != ENOENT) return Failed(error, errno);
    if (!RenameNoReplace(work, target, &e)) return Failed(error, e);
  } else if (!S_ISDIR(st.st_mode)) {
    return Failed(error, ENOTDIR);
  } else if (renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    e = errno;
    if (e != EINVAL && e != ENOSYS && e != ENOTSUP) return Failed(error, e);
    // A file system without the exchange: the old folder steps aside for
    // the moment of the rename.
    const std::string aside = target + ".old";
    std::error_code ignored;
    // A leftover folder with files in it would make the rename below fail.
    std::filesystem::remove_all(aside, ignored);
    if (std::rename(target.c_str(), aside.c_str()) != 0) return Failed(error, errno);
    if (std::rename(work.c_str(), target.c_str()) != 0) {
      // Saved before the rename back, which may change errno.
      e = errno;
      std::rename(aside.c_str(), target.c_str());
      return Failed(error, e);
    }
    // The old folder takes the free work name, so the removal below serves both ways of swapping.
    std::rename(aside.c_str(), work.c_str());
  }
  // `work` holds the old folder now, if there was one; what of it cannot
  // be removed the next folder written there removes.
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  if (!SyncFolder(FolderOf(target), &e)) return Failed(error, e);
  return true;
}

}  // namespace os
