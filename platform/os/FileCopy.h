// Whole-file copies that never leave a half-written target.
//
// CopyFileOver writes the copy into a work file beside the target
// ("<target>.part", in the target's folder, so that the rename stays on one
// file system), syncs it, renames it over the target and syncs the folder.
// Until the rename the target is as it was; after it the target is the
// whole copy. A failure (a full disk, a read error, a crash) leaves at most
// the work file, which the next copy to that target writes over. Reads and
// writes go through TFile, so TFileFaults reaches them.
//
// CopyFileAsNew does the same but gives the copy the target's name only
// when no file has it: an existing target is never replaced (EEXIST).
//
// KeepFileAs gives a file a second name beside it that stays the file as
// it is now when the first name comes to name another file (a repair puts
// its result there): a hard link where the file system has them, else a
// copy made as CopyFileAsNew makes one (a full disk then refuses it with
// ENOSPC); the folder is synced. An existing `kept` is never replaced
// (EEXIST).
//
// CopyFileOver calls `progress`, when given, after each part of the copy
// written, with the bytes written so far and the source's size.
//
// Both refuse a copy onto its own source (EINVAL), whatever names the two
// paths use for it.
//
// TFileOver writes a file of the caller's making the same way: Open makes the
// work file, Write appends, Commit renames it over the target (or, with
// replace false, gives it the name only when no file has it). An object
// destroyed or failed before its Commit removes its work file and leaves the
// target as it was.
//
// ReplaceFolder gives a folder written beside its target (`work`, in the
// target's parent) the target's name: an existing folder changes places
// with it in one step and is then removed, so that the target names the
// old folder or the whole new one, never a mixture; the parent is synced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/os/File.h"

namespace os {

using TCopyProgress = std::function<void(int64_t copied, int64_t size)>;

// The two paths name one existing file (the same device and inode).
bool SameFile(const std::string& a, const std::string& b);

bool CopyFileOver(const std::string& from, const std::string& to, int* error = nullptr,
                  const TCopyProgress& progress = {});
bool CopyFileAsNew(const std::string& from, const std::string& to, int* error = nullptr);
bool KeepFileAs(const std::string& path, const std::string& kept, int* error = nullptr);

class TFileOver {
 public:
  TFileOver() = default;
  TFileOver(const TFileOver&) = delete;
  TFileOver& operator=(const TFileOver&) = delete;
  ~TFileOver();

  bool Open(const std::string& target, int* error = nullptr);
  bool Write(std::string_view bytes, int* error = nullptr);
  bool Commit(int* error = nullptr, bool replace = true);
  // Removes the work file; the target stays as it was.
  void Abandon();
  const std::string& WorkPath() const { return work_; }

 private:
  TFile file_;
  std::string target_;
  std::string work_;
};

// A file (not a folder) named `target` is left alone (ENOTDIR); on a
// failure `work` keeps its files and `target` is as it was.
bool ReplaceFolder(const std::string& work, const std::string& target, int* error = nullptr);

}  // namespace os
