#include "engine/dataset/ZDBDatabaseRepair.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "engine/dataset/ZDBDatasetTexts.h"
#include "engine/dataset/ZDBPrompts.h"
#include "engine/dataset/ZDBSessions.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/page/ZDBDiskPageManager.h"
#include "engine/storage/table/ZDBDiskDatabaseData.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/os/File.h"
#include "platform/os/FileCopy.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"

namespace zdb {

namespace {

std::string MessageOf(const std::exception& e) {
  if (const auto* z = dynamic_cast<const EZDBException*>(&e)) return z->Message();
  if (const auto* r = dynamic_cast<const rtl::Exception*>(&e)) return r->Message();
  return e.what();
}

constexpr std::string_view kRepairInfix = ".repair-";
constexpr std::string_view kRepairSuffix = ".tmp";

constexpr std::string_view kKeptInfix = ".damaged-";
constexpr std::string_view kWorkSuffix = ".part";

bool EndsWith(std::string_view name, std::string_view end) {
  return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// Removes the new files that earlier repairs of this file left behind: the
// copies and new files, and a log's work file (os::TFileOver).
void RemoveLeftovers(const std::string& file) {
  namespace fs = std::filesystem;
  const fs::path path(file);
  const std::string stem = path.filename().string() + std::string(kRepairInfix);
  const std::string kept = path.filename().string() + std::string(kKeptInfix);
  std::error_code error;
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if ((name.rfind(stem, 0) == 0 && EndsWith(name, kRepairSuffix)) ||
        (name.rfind(kept, 0) == 0 && EndsWith(name, kWorkSuffix)))
      fs::remove(entry.path(), error);
  }
}

// A new, empty file beside `file` under a name no other file has.
std::string ReserveNewFile(const std::string& file) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device device;
  std::mt19937 random(device());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = file + std::string(kRepairInfix);
    for (int i = 0; i < 6; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
    name += kRepairSuffix;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) break;
  }
  throw EZDBException::CreateFmt(ecDatabaseRepairFailed, "Cannot create the repaired file of '%s'",
                                 file);
}

// The repair steps of a database: its events, else the engine's window.
struct RepairSteps {
  TZDBDatabase& database;
  std::unique_ptr<TZDBWaitProgress> window;

  void Before() {
    if (database.BeforeRepair) {
      database.BeforeRepair(&database);
      return;
    }
    if (database.SilentMode()) return;
    window = Prompts().MakeWaitWindow();
    window->SetProgress(0);
    window->ShowMessageText("Repairing Database...");
    window->ShowNow();
  }
  void Progress(int32_t percent, bool& continueCopy) {
    if (database.OnRepairProgress) {
      database.OnRepairProgress(&database, percent, continueCopy);
      return;
    }
    if (!window) return;
    window->ShowNow();
    window->SetProgress(percent);
    continueCopy = !window->Aborted();
  }
  void After() {
    if (database.AfterRepair) {
      database.AfterRepair(&database);
      return;
    }
    if (!window) return;
    window->FinishWait();
    window.reset();
  }
};

// The connected database's commits stop waiting for the disk.
void CommitWithoutSyncs(TZDBDatabase& database) {
  if (auto* data = dynamic_cast<TZDBDiskDatabaseData*>(database.Handle()->DatabaseData()))
    data->SetCommitSyncs(false);
}

// The bytes of the open file `from` into the new file `to`.
void CopyBytes(os::TFile& from, const std::string& to) {
  os::TFile out;
  const auto refused = [&](const std::string& path, int error) {
    return EZDBWriteError(EZDBException::CreateFmt(
        ecDatabaseRepairFailed, "Cannot Write to file: '%s'. ErrorCode:%d. ErrorMessage: %s", path,
        error, os::SysErrorMessage(error)));
  };
  if (!out.Open(to, os::TFileAccess::Write, os::TFileShare::None,
                os::TFileDisposition::CreateAlways))
    throw refused(to, out.LastError());
  std::vector<uint8_t> buffer(1 << 20);
  for (int64_t at = 0;; at += static_cast<int64_t>(buffer.size())) {
    int32_t got = 0;
    if (!from.ReadAt(buffer.data(), static_cast<int32_t>(buffer.size()), at, got))
      throw EZDBException::CreateFmt(ecDatabaseRepairFailed, "Cannot read '%s': %s", from.Path(),
                                     os::SysErrorMessage(from.LastError()));
    int32_t put = 0;
    if (got > 0 && !out.WriteAt(buffer.data(), got, at, put)) throw refused(to, out.LastError());
    if (got < static_cast<int32_t>(buffer.size())) break;
  }
  if (!out.Close()) throw refused(to, out.LastError());
}

// What the header of the connected source counts of its pages, and what
// the file holds of them.
void NoteFilePages(TZDBDatabase& source, TZDBRepairReport& report) {
  auto* data = dynamic_cast<TZDBDiskDatabaseData*>(source.Handle()->DatabaseData());
  if (!data || !data->DiskPageManager()) return;
  TZDBDiskPageManager& pages = *data->DiskPageManager();
  report.HeaderPages = pages.GetHeader().TotalPageCount;
  report.LeftInCommit = pages.OpenedInCommit();
  report.FilePages = pages.FilePageCount();
  report.FileEndsInsidePage = pages.FileEndsInsidePage();
}

// The primary index's fields of each record of the open table, "0, 25,
// LAMP" ("?" for a record that cannot be found).
std::vector<std::string> RowKeys(TZDBTable& table, const std::vector<TZDBRecordID>& ids) {
  std::vector<std::string> keys;
  if (ids.empty()) return keys;
  std::vector<std::string> fields;
  table.IndexDefs().Update();
  for (int i = 0; i < table.IndexDefs().Count() && fields.empty(); ++i) {
    const db::TIndexDef& def = *table.IndexDefs()[i];
    if (def.Options().Contains(db::ixPrimary)) fields = db::SplitFieldNames(def.Fields());
  }
  if (fields.empty() && table.FieldCount() > 0) fields = {table.Fields()[0]->FieldName()};
  for (const TZDBRecordID& id : ids) {
    std::string key;
    try {
      db::TBookmark bookmark(TZDBRecordID::kSize + 1, 0);
      id.Encode(bookmark.data());
      table.GotoBookmark(bookmark);
      for (const std::string& name : fields) {
        if (!key.empty()) key += ", ";
        key += table.FieldByName(name)->AsString();
      }
    } catch (const std::exception&) {
      key.assign(1, '?');
    }
    keys.push_back(key);
  }
  return keys;
}

// Every table of the report that the connected destination holds, with
// its rows.
void CountKeptRows(TZDBDatabase& dest, TZDBRepairReport& report) {
  for (TZDBRepairTable& noted : report.Tables) {
    TZDBTable table(nullptr);
    table.SetSessionName(dest.SessionName());
    table.SetDatabaseName(dest.DatabaseName());
    table.SetTableName(noted.Name);
    noted.Copied = table.Exists();
    if (!noted.Copied) continue;
    table.Open();
    noted.Kept = table.RecordCount();
    table.Close();
  }
}

// The name `kept` beside `file` in the form of `shown` (the file's
// absolute name).
std::string ShownAs(const std::string& shown, const std::string& file, const std::string& kept) {
  return shown + kept.substr(file.size());
}

// A name beside the database file for the file as it is now,
// "<file>.damaged-YYYYMMDD-HHMMSS" (with "-2", "-3", ... when that is taken
// by another file), given to it (os::KeepFileAs); answers it. A kept name
// that already is the file (a repair cut short after keeping it) serves
// again.
std::string KeepOriginal(const std::string& file) {
  {
    namespace fs = std::filesystem;
    const fs::path path(file);
    const std::string stem = path.filename().string() + std::string(kKeptInfix);
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(stem, 0) != 0) continue;
      const std::string kept = file + name.substr(path.filename().string().size());
      if (os::SameFile(file, kept)) return kept;
    }
  }
  std::string stamp(kKeptInfix);
  stamp += rtl::FormatDateTime("yyyymmdd-hhnnss", rtl::Now());
  for (int n = 1;; ++n) {
    std::string suffix = stamp;
    if (n > 1) {
      suffix += '-';
      suffix += std::to_string(n);
    }
    const std::string kept = file + suffix;
    int error = 0;
    if (os::KeepFileAs(file, kept, &error)) return kept;
    if (error == EEXIST && n < 1000) continue;
    const std::string cause = rtl::Format("Cannot keep the file as it was as '%s': %s",
                                          {kept, os::SysErrorMessage(error)});
    if (error == ENOSPC || error == EDQUOT)
      throw EZDBWriteError(EZDBException(ecDatabaseRepairFailed, cause));
    throw EZDBException(ecDatabaseRepairFailed, cause);
  }
}

// The whole log of the repair into `path`, written beside and renamed into
// place.
void WriteRepairLog(const TZDBRepairReport& report, const std::string& path) {
  const std::string text =
      report.LogText(rtl::FormatDateTime("d mmmm yyyy \"at\" hh:nn:ss", rtl::Now()));
  os::TFileOver out;
  int error = 0;
  if (!out.Open(path, &error) || !out.Write(text, &error) || !out.Commit(&error)) {
    const std::string cause = rtl::Format("Cannot write the repair log '%s': %s",
                                          {report.LogFileName, os::SysErrorMessage(error)});
    if (error == ENOSPC || error == EDQUOT)
      throw EZDBWriteError(EZDBException(ecDatabaseRepairFailed, cause));
    throw EZDBException(ecDatabaseRepairFailed, cause);
  }
}

}  // namespace

namespace {

// CopyDatabaseTo; a scratch source is a copy of the database that only
// this copy uses, whose repair-mode mends need not wait for the disk.
bool CopyTables(TZDBDatabase& source, const std::string& newFileName, std::string& log, bool repair,
                const TZDBSecret& password, uint8_t cryptoAlgorithm, int32_t pageSize,
                int32_t extentPageCount, int32_t maxConnections, const rtl::TNotifyEvent& before,
                const TZDBProgressEvent& progress, const rtl::TNotifyEvent& after,
                TZDBRepairReport* report, bool scratchSource) {
  if (source.DatabaseName().empty()) db::DatabaseError(texts::DatabaseNameMissing, &source);
  if (!Sessions()) throw EZDBException(ecDatasetInvalidSessionName, "Invalid session name ''");
  Sessions()->GetSession(source.SessionName());
  source.CheckDisconnected();
  bool result = false;
  if (before) before(&source);
  log.clear();
  const bool exclusive = source.Exclusive();
  const bool silent = source.SilentMode();
  std::unique_ptr<TZDBDatabase> dest;
  TZDBOnExit finish([&] {
    dest.reset();
    source.SetExclusive(exclusive);
    source.SetSilentMode(silent);
    if (after) after(&source);
  });
  dest = std::make_unique<TZDBDatabase>(nullptr);
  try {
    dest->SetSessionName(source.SessionName());
    dest->SetDatabaseName(MakeUniqueName("TempDatabase"));
    dest->SetDatabaseFileName(newFileName);
    dest->SetPassword(password);
    dest->SetCryptoAlgorithm(cryptoAlgorithm);
    dest->SetPageSize(pageSize);
    dest->SetExtentPageCount(extentPageCount);
    dest->SetMaxConnections(maxConnections);
    dest->CreateDatabase();
    dest->SetConnected(true);
    // A repaired file is not the database until it is complete and closed
    // (closing syncs it) and renamed: the row commits of the copy need not
    // each wait for the disk.
    if (repair) CommitWithoutSyncs(*dest);
  } catch (const std::exception& e) {
    // A disk that refuses the new file's writes ends a repair with its
    // cause, as it does outside repair.
    if (repair && dynamic_cast<const EZDBWriteError*>(&e)) throw;
    const std::string message = rtl::Format("Create database error: '%s'", {MessageOf(e)});
    log += message;
    if (repair) return false;
    throw EZDBException(ecCopyDatabaseCreateFailed, message);
  }
  source.SetExclusive(true);
  source.SetSilentMode(true);
  source.SetConnected(true);
  source.SetSilentMode(silent);
  if (scratchSource) CommitWithoutSyncs(source);
  if (report) NoteFilePages(source, *report);
  bool stopped = false;
  {
    TZDBOnExit leave([&] {
      if (source.Handle()) source.Handle()->SetRepairMode(false);
      source.SetConnected(false);
    });
    source.Handle()->SetRepairMode(true);
    std::vector<std::string> names;
    source.GetTableNames(names);
    const int32_t n = static_cast<int32_t>(names.size());
    for (int32_t i = 0; i < n && !stopped; ++i) {
      bool continueCopy = true;
      TZDBRepairTable* noted = nullptr;
      if (report) {
        report->Tables.push_back({});
        noted = &report->Tables.back();
        noted->Name = noted->Caption = names[static_cast<size_t>(i)];
      }
      try {
        TZDBTable table(nullptr);
        table.SetSessionName(source.SessionName());
        table.SetDatabaseName(source.DatabaseName());
        table.SetTableName(names[static_cast<size_t>(i)]);
        if (repair) table.RepairOnOpen();
        if (noted) {
          if (auto* data = dynamic_cast<TZDBDiskDatabaseData*>(source.Handle()->DatabaseData())) {
            if (auto salvage = data->TakeSalvage(noted->Name)) noted->Salvage = std::move(*salvage);
          }
        }
        table.Open();
        if (noted) noted->DamagedRows = RowKeys(table, noted->Salvage.FromDamagedPages);
        table.Close();
        table.OnCopyProgress = [&](rtl::TObject*, int32_t percent, bool& go) {
          if (progress) progress(&source, percent, go);
        };
        table.BeforeCopy = [](rtl::TObject*) {};
        table.AfterCopy = [](rtl::TObject*) {};
        std::string tableLog;
        table.CopyTable(names[static_cast<size_t>(i)], tableLog, continueCopy, newFileName,
                        password, repair, false, true, i * 100 / n, (i + 1) * 100 / n);
        log += tableLog;
        if (noted) noted->Problems += tableLog;
      } catch (const EZDBWriteError&) {
        // The disk refused a write: no table of the new file can be trusted.
        throw;
      } catch (const std::exception& e) {
        const std::string message = rtl::Format("Problem occured while copying table '%s': '%s'",
                                                {names[static_cast<size_t>(i)], MessageOf(e)});
        log += message;
        if (!repair) throw EZDBException(ecCopyDatabaseTableFailed, message);
        if (noted) noted->Problems += message + "\n";
      }
      stopped = !continueCopy;
    }
  }
  if (stopped) return false;
  if (progress) {
    bool ignored = true;
    progress(&source, 100, ignored);
  }
  if (report) CountKeptRows(*dest, *report);
  dest->SetConnected(false);
  dest->TruncateFreePages();
  result = repair || log.empty();
  return result;
}

}  // namespace

bool CopyDatabaseTo(TZDBDatabase& source, const std::string& newFileName, std::string& log,
                    bool repair, const TZDBSecret& password, uint8_t cryptoAlgorithm,
                    int32_t pageSize, int32_t extentPageCount, int32_t maxConnections,
                    const rtl::TNotifyEvent& before, const TZDBProgressEvent& progress,
                    const rtl::TNotifyEvent& after) {
  return CopyTables(source, newFileName, log, repair, password, cryptoAlgorithm, pageSize,
                    extentPageCount, maxConnections, before, progress, after, nullptr, false);
}

namespace {

// CopyDatabaseTo of `source` in repair mode, with the settings and the
// repair steps of `database`.
bool Rebuild(TZDBDatabase& database, TZDBDatabase& source, const std::string& newFileName,
             std::string& log, TZDBRepairReport* report) {
  auto steps = std::make_shared<RepairSteps>(RepairSteps{database, nullptr});
  return CopyTables(
      source, newFileName, log, true, database.Password(), database.CryptoAlgorithm(),
      database.PageSize(), database.ExtentPageCount(), database.MaxConnections(),
      [steps](rtl::TObject*) { steps->Before(); },
      [steps](rtl::TObject*, int32_t percent, bool& go) { steps->Progress(percent, go); },
      [steps](rtl::TObject*) { steps->After(); }, report, &source != &database);
}

}  // namespace

bool RebuildInto(TZDBDatabase& database, const std::string& newFileName, std::string& log) {
  return Rebuild(database, database, newFileName, log, nullptr);
}

TZDBRepairReport RepairDatabaseFile(TZDBDatabase& database, std::string& log) {
  log.clear();
  const std::string file = database.DatabaseFileName();
  TZDBRepairReport report;
  {
    std::error_code error;
    report.FileName = std::filesystem::absolute(file, error).lexically_normal().string();
    if (error) report.FileName = file;
  }
  RemoveLeftovers(file);
  // No other program writes the file until the repaired one has replaced
  // it.
  os::TFile hold;
  if (!hold.Open(file, os::TFileAccess::Read, os::TFileShare::Read,
                 os::TFileDisposition::OpenExisting)) {
    if (hold.LastError() == EBUSY)
      throw EZDBException::CreateFmt(ecDatabaseRepairFailed,
                                     "Cannot repair '%s': it is in use by another program", file);
    throw EZDBException::CreateFmt(ecDatabaseRepairFailed, "Cannot open '%s': %s", file,
                                   os::SysErrorMessage(hold.LastError()));
  }
  // The new files, removed on every way out but the one that renames.
  std::vector<std::string> made;
  TZDBOnExit removeMade([&] {
    std::error_code error;
    for (const std::string& name : made) std::filesystem::remove(name, error);
  });
  const std::string copy = ReserveNewFile(file);
  made.push_back(copy);
  CopyBytes(hold, copy);
  const std::string fresh = ReserveNewFile(file);
  made.push_back(fresh);
  bool rebuilt = false;
  {
    TZDBDatabase source(nullptr);
    source.SetSessionName(database.SessionName());
    source.SetDatabaseName(MakeUniqueName("RepairSource"));
    source.SetDatabaseFileName(copy);
    source.SetPassword(database.Password());
    rebuilt = Rebuild(database, source, fresh, log, &report);
  }
  if (!rebuilt) {
    if (log.empty()) log = "Unknown error";
    return report;
  }
  // The program decides whether the result may take the file's place.
  report.RepairedFileName = fresh;
  if (database.OnRepairCheck) {
    std::string refusal;
    database.OnRepairCheck(&database, report, refusal);
    if (!refusal.empty()) throw EZDBException(ecDatabaseRepairFailed, refusal);
  }
  // The file as it is stays beside, under a name of its own, before the
  // new one takes its name: from here on a crash leaves the old file or the
  // new one under the database's name, and the old one kept.
  // Until the rename both go again on a failure (the file keeps its name).
  const std::string kept = KeepOriginal(file);
  made.push_back(kept);
  report.KeptFileName = ShownAs(report.FileName, file, kept);
  report.LogFileName = report.KeptFileName + ".txt";
  report.Replaced = true;
  made.push_back(kept + ".txt");
  WriteRepairLog(report, kept + ".txt");
  // The new file is complete and closed (closing syncs it): it takes the
  // old one's place in one step.
  if (std::rename(fresh.c_str(), file.c_str()) != 0) {
    const int error = errno;
    throw EZDBException::CreateFmt(ecDatabaseRepairFailed, "Cannot replace '%s': %s", file,
                                   os::SysErrorMessage(error));
  }
  // The copy alone goes now.
  made.resize(1);
  report.RepairedFileName.clear();
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  os::SyncFolder(folder.empty() ? "." : folder.string());
  return report;
}

void InstallDatabaseRepair() {
  TZDBDatabase::SetRepairRoutine(&RepairDatabaseFile);
}

}  // namespace zdb
