// Whole tables of rows: the row copy of the dataset (CopyDataSet) and the
// table's copy, import and restructure, with their progress steps and logs.
//
// Logs are plain text, every entry ending with one line break ("\n"); a
// row that cannot be posted is followed by an empty line.
#include <sys/stat.h>
#include <cmath>
#include <filesystem>

#include "engine/dataset/ZDBDataSet.h"
#include "engine/dataset/ZDBPrompts.h"
#include "engine/dataset/ZDBSessions.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBErrorSink.h"
#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBScopeGuard.h"
#include "platform/db/Field.h"
#include "platform/rtl/Collation.h"
#include "platform/rtl/Format.h"

namespace zdb {

namespace {

constexpr const char* kLineBreak = "\n";

// After a write the disk refused, the row's cancel may meet what the failed
// write left (a page stored only in part, which a read then refuses): the
// refused write is the failure to report.
void CancelAfterRefusedWrite(db::TDataSet& dest) noexcept {
  // The function is noexcept, so an exception leaving it would end the program; whatever Cancel
  // raises is reported here and the caller goes on to rethrow the refused write.
  try {
    dest.Cancel();
  } catch (...) {
    ReportError("cancelling a row after a refused write failed: %s", CurrentExceptionText());
  }
}

// Engine and runtime exceptions give their own Message(); what() serves for the rest.
std::string MessageOf(const std::exception& e) {
  if (const auto* z = dynamic_cast<const EZDBException*>(&e)) return z->Message();
  if (const auto* r = dynamic_cast<const rtl::Exception*>(&e)) return r->Message();
  return e.what();
}

// Source's field objects stand one to one beside its field definitions.
bool FieldsMatchDefs(db::TDataSet& source) {
  // Equal counts alone are not enough: the names must agree at each position, ignoring case.
  // CopyDataSet may then take field k for definition k instead of searching by name in each row.
  if (source.FieldCount() != source.FieldDefs().Count()) return false;
  for (int i = 0; i < source.FieldCount(); ++i)
    if (!rtl::SameText(source.Fields()[i]->FieldName(), source.FieldDefs()[i]->Name()))
      return false;
  return true;
}

// The field of dest that takes source field k's value.
db::TField* DestinationField(db::TDataSet& source, db::TDataSet& dest, db::TField& field,
                             bool mapByFieldNumber) {
  auto* from = dynamic_cast<TZDBTable*>(&source);
  auto* to = dynamic_cast<TZDBTable*>(&dest);
  // Matching by number lets a renamed field keep its data. If "Name" has FieldNo 2 and the
  // restructuring list holds FieldNo 2 at position 0 as "Title", the value goes to
  // dest.Fields()[0]. This needs the destination's fields in the order of the source's
  // restructuring list. Null means the field has no place in the new table.
  if (mapByFieldNumber && from && to) {
    const TZDBAdvFieldDef* def = from->AdvFieldDefs().Find(field.FieldName());
    if (!def) return nullptr;
    const TZDBAdvFieldDefs& target = from->RestructureFieldDefs();
    for (int32_t p = 0; p < target.Count(); ++p)
      if (target.GetItem(p)->FieldNo == def->FieldNo && def->FieldNo >= 0)
        return p < dest.FieldCount() ? dest.Fields()[p] : nullptr;
    return nullptr;
  }
  return dest.FindField(field.FieldName());
}

}  // namespace

// Inserts and posts one destination row for each source row, from first to last. Without logErrors
// the first problem is logged and raised; with it the copy goes on and the result is False. False
// also follows when the progress step asks to stop, and continueCopy then tells the two apart.
bool TZDBDataSet::CopyDataSet(rtl::TComponent* owner, db::TDataSet& source, db::TDataSet& dest,
                              int32_t maxPercent, int32_t minPercent,
                              const TZDBCopyProgress& progress, bool mapByFieldNumber,
                              bool logErrors, bool& continueCopy, std::string& log) {
  bool result = true;
  auto* ownerTable = dynamic_cast<TZDBTable*>(owner);
  const std::string tableName = ownerTable ? ownerTable->TableName() : "unknown";
  source.CheckBrowseMode();
  const int count = source.RecordCount();
  // Sets how many rows pass between progress steps, about one percent's worth. With 1000 rows from
  // 0 to 100 it is 1000 / 100 + 1 = 11; with 5000 rows 51, cut to 30 below. Equal bounds would
  // divide by zero and so take 1.
  int step = minPercent == maxPercent ? 1 : count / (maxPercent - minPercent) + 1;
  if (step > 30) step = 30;
  // Bounds in falling order can make the step zero or negative, and it is a divisor below.
  if (step < 1) step = 1;
  source.Refresh();
  const db::TBookmark bookmark = source.GetBookmark();
  // The source returns to the row it stood on however the copy ends, provided the bookmark is
  // still valid.
  TZDBOnExit back([&] {
    if (!bookmark.empty() && source.BookmarkValid(bookmark)) source.GotoBookmark(bookmark);
  });
  const bool oneToOne = FieldsMatchDefs(source);
  int32_t counter = 1;
  for (source.First(); !source.Eof();) {
    dest.Insert();
    for (int k = 0; k < source.FieldDefs().Count(); ++k) {
      const db::TFieldDef& def = *source.FieldDefs()[k];
      db::TField* from = oneToOne ? source.Fields()[k] : source.FindField(def.Name());
      if (!from) {
        const std::string message = rtl::Format(
            "Cannot copy table \"%s\". Field \"%s\" is of a type that cannot be handled",
            {tableName, def.Name()});
        log += message + kLineBreak;
        result = false;
        if (!logErrors) throw EZDBException(ecCopyFieldUnhandled, message);
        // With logErrors only this column is left out; the rest of the row is still copied.
        continue;
      }
      db::TField* to = DestinationField(source, dest, *from, mapByFieldNumber);
      // A column without a destination is dropped silently and does not affect the result.
      if (!to) continue;
      try {
        CopyTFieldValue(*from, *to);
      } catch (const EZDBWriteError&) {
        // A refused write is the disk's, never the row's.
        CancelAfterRefusedWrite(dest);
        throw;
      } catch (const std::exception& e) {
        log += rtl::Format(
                   "Error copying table \"%s\". Record #%d, field '%s' was copied with Null value "
                   "due to error: %s",
                   {tableName, counter, from->FieldName(), MessageOf(e)}) +
               kLineBreak;
        // The row is not lost: the field is set to Null and the remaining fields and the Post
        // follow.
        to->Clear();
        result = false;
        if (!logErrors) throw;
      }
    }
    try {
      dest.Post();
    } catch (const EZDBWriteError&) {
      CancelAfterRefusedWrite(dest);
      throw;
    } catch (const std::exception& e) {
      log += rtl::Format("Error copying table \"%s\". Record #%d was not imported due to error: %s",
                         {tableName, counter, MessageOf(e)}) +
             kLineBreak + kLineBreak;
      // Takes the dataset out of the insert, so the next row can start its own.
      dest.Cancel();
      result = false;
      if (!logErrors) throw;
    }
    ++counter;
    source.Next();
    // The counter is already one past the copied row, so counter - 1 rows are done. With 1000 rows
    // and a step of 11 the progress is called after rows 1, 12, 23 and so on; after row 12 it
    // gives 12 * 100 / 1000 = 1.2, rounded to 1. The test of count also keeps the division below
    // from dividing by zero.
    if ((counter - 2) % step == 0 && progress && count > 0) {
      const int32_t percent =
          minPercent + static_cast<int32_t>(std::nearbyint(static_cast<double>(counter - 1) *
                                                           (maxPercent - minPercent) / count));
      progress(percent, continueCopy);
      // The row just posted stays in the destination; stopping ends the loop but undoes nothing.
      if (!continueCopy) {
        log += std::string("Terminated by User.") + kLineBreak;
        result = false;
        break;
      }
    }
  }
  return result;
}

// ---------------------------------------------------------------------------
// Progress steps

void TZDBTable::BeginSteps(TZDBCopyKind kind) {
  const TZDBDataSetNotifyEvent& before = kind == TZDBCopyKind::Copy     ? BeforeCopy
                                         : kind == TZDBCopyKind::Import ? BeforeImport
                                                                        : BeforeRestructure;
  // A handler takes the place of the wait window. waitDialog_ then stays empty, which is how the
  // later steps know that there is no window to update or finish.
  if (before) {
    before(this);
    return;
  }
  if ((Database() && Database()->SilentMode()) || Temporary()) return;
  waitDialog_ = Prompts().MakeWaitWindow();
  waitDialog_->SetProgress(0);
  waitDialog_->ShowMessageText(kind == TZDBCopyKind::Copy     ? "Copy Table..."
                               : kind == TZDBCopyKind::Import ? "Import Table..."
                                                              : "Restructure Table...");
}

void TZDBTable::StepProgress(TZDBCopyKind kind, int32_t percent, bool& continueCopy) {
  const TZDBProgressEvent& handler = kind == TZDBCopyKind::Copy     ? OnCopyProgress
                                     : kind == TZDBCopyKind::Import ? OnImportProgress
                                                                    : OnRestructureProgress;
  if (handler) {
    handler(this, percent, continueCopy);
    return;
  }
  if (!waitDialog_) return;
  waitDialog_->SetProgress(percent);
  // The flag is overwritten at each step with the state of the window, so an abort takes effect at
  // the next progress step and not at once.
  continueCopy = !waitDialog_->Aborted();
}

void TZDBTable::EndSteps(TZDBCopyKind kind) {
  const TZDBDataSetNotifyEvent& after = kind == TZDBCopyKind::Copy     ? AfterCopy
                                        : kind == TZDBCopyKind::Import ? AfterImport
                                                                       : AfterRestructure;
  if (after) {
    after(this);
    return;
  }
  if (!waitDialog_) return;
  waitDialog_->FinishWait();
  waitDialog_.reset();
}

TZDBCopyProgress TZDBTable::StepsOf(TZDBCopyKind kind) {
  // The returned function keeps a bare pointer to this table and must not outlive it; the copies
  // here use it only during their own CopyDataSet call.
  return [this, kind](int32_t percent, bool& continueCopy) {
    StepProgress(kind, percent, continueCopy);
  };
}

// ---------------------------------------------------------------------------
// Copy

namespace {

// Compares device and inode, so two different paths or links to one file count as the same. An
// empty path or a file that cannot be examined gives False.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  if (a.empty() || b.empty() || ::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
    return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

bool TZDBTable::CopiesOntoItself(const std::string& newTableName, const std::string& destFileName) {
  // A different table name settles it at once; after that only the place matters. No file name
  // means this same database, "MEMORY" matches only an in-memory table, and a file path is
  // compared with the file of this database.
  if (!rtl::AnsiSameText(newTableName, TableName())) return false;
  if (destFileName.empty()) return true;
  if (rtl::SameText(destFileName, "MEMORY")) return InMemory();
  return !InMemory() && !Temporary() && Database() &&
         SameFile(Database()->DatabaseFileName(), destFileName);
}

bool TZDBTable::CopyTable(const std::string& newTableName, std::string& log, bool& continueCopy,
                          const std::string& destFileName, const TZDBSecret& destPassword,
                          bool logErrors, bool overwrite, bool copyIndexes, int32_t minPercent,
                          int32_t maxPercent) {
  bool result = false;
  const bool wasOpen = Active();
  db::TBookmark bookmark;
  if (wasOpen) {
    // The table is closed and opened again for the copy, so the position is kept in a bookmark and
    // sought again at the end.
    bookmark = GetBookmark();
    Close();
  }
  Open();
  std::unique_ptr<TZDBDatabase> made;
  bool started = false;
  // Runs on each way out, refusals and exceptions included. The destination table is declared
  // later and so destroyed earlier, which lets the database made for it be released here last.
  TZDBOnExit restore([&] {
    if (started) EndSteps(TZDBCopyKind::Copy);
    if (wasOpen) {
      if (!bookmark.empty() && BookmarkValid(bookmark)) GotoBookmark(bookmark);
    } else {
      Close();
    }
    made.reset();
  });
  const bool toMemory = rtl::SameText(destFileName, "MEMORY");
  const std::string shownFile = destFileName.empty() ? DatabaseName() : destFileName;
  // Gives each refusal one form: it raises, or with logErrors logs the message and returns False,
  // so a caller can write return refuse(...).
  auto refuse = [&](int32_t code, const std::string& message) {
    if (!logErrors) throw EZDBException(code, message);
    log += message + kLineBreak;
    return false;
  };
  if (CopiesOntoItself(newTableName, destFileName))
    return refuse(ecCopyOntoItself,
                  rtl::Format("Cannot copy table '%s.%s' into it self", {shownFile, TableName()}));
  std::string destDatabase = DatabaseName();
  if (toMemory) {
    destDatabase = "MEMORY";
  } else if (!destFileName.empty()) {
    made = std::make_unique<TZDBDatabase>(nullptr);
    TZDBSession* session = made->Session();
    std::string name = "TempDb";
    // Looks for a name the session does not use yet: with "TempDb" and "TempDb1" taken, the loop
    // ends at "TempDb2".
    for (int n = 1; session && session->FindDatabase(name); ++n)
      name = "TempDb" + std::to_string(n);
    made->SetDatabaseName(name);
    made->SetDatabaseFileName(destFileName);
    made->SetPassword(destPassword);
    try {
      made->SetConnected(true);
    } catch (const std::exception& e) {
      made.reset();
      // A refused write is raised even when errors are to be logged.
      if (!logErrors || dynamic_cast<const EZDBWriteError*>(&e)) throw;
      log += MessageOf(e) + kLineBreak;
      return false;
    }
    destDatabase = name;
  }
  // Checked before the destination is looked at or replaced, so a table that cannot be copied
  // whole costs no existing data. It raises with logErrors too.
  for (int i = 0; i < FieldDefs().Count(); ++i)
    if (!FindField(FieldDefs()[i]->Name()))
      throw EZDBException::CreateFmt(
          ecCopyNoFieldObject,
          "Cannot copy table \"%s\". Field object for field \"%s\" is not created.", TableName(),
          FieldDefs()[i]->Name());
  BeginSteps(TZDBCopyKind::Copy);
  // Set only after the start step has succeeded, so the exit guard runs the end step only for a
  // copy that was begun.
  started = true;
  TZDBTable dest(nullptr);
  if (made) dest.SetSessionName(made->SessionName());
  if (destFileName.empty()) {
    dest.SetSessionName(SessionName());
    if (Temporary()) dest.SetTemporary(true);
  }
  dest.SetDatabaseName(destDatabase);
  dest.SetTableName(newTableName);
  // CreateTable builds from these lists when they are not empty, so the copy gets the structure of
  // the restructuring lists.
  dest.AdvFieldDefs().Assign(RestructureFieldDefs());
  if (copyIndexes) dest.AdvIndexDefs().Assign(RestructureIndexDefs(), true);
  if (dest.Exists()) {
    if (overwrite) {
      dest.DeleteTable();
    } else {
      const std::string message = rtl::Format("Table '%s.%s' already exists",
                                              {toMemory ? "MEMORY" : shownFile, TableName()});
      return refuse(toMemory ? ecCopyMemoryTableExists : ecCopyTableExists, message);
    }
  }
  try {
    dest.CreateTable();
  } catch (const EZDBWriteError&) {
    throw;
  } catch (const std::exception& e) {
    const std::string message =
        rtl::Format("Create table '%s.%s' error: '%s'", {shownFile, TableName(), MessageOf(e)});
    return refuse(ecCopyCreateFailed, message);
  }
  dest.Open();
  // The copy works on a flag of its own that starts True; the caller's flag is written only when
  // the user stops.
  bool go = true;
  {
    // The inner block closes the destination before the outcome is worked out and before the exit
    // guard runs.
    TZDBOnExit closeDest([&] { dest.Close(); });
    CopyDataSet(this, *this, dest, maxPercent, minPercent, StepsOf(TZDBCopyKind::Copy), false,
                logErrors, go, log);
  }
  // Rows the copy logged do not make it fail; stopping before the end does.
  if (!go) continueCopy = false;
  result = go;
  return result;
}

// ---------------------------------------------------------------------------
// Import

bool TZDBTable::ImportTable(db::TDataSet& source, std::string& log,
                            const db::TIndexDefs* sourceIndexDefs) {
  SetFiltered(false);
  // The log may already hold entries from the caller, so success is judged at the end by whether
  // it has grown.
  const std::string startLog = log;
  CheckInactive();
  // All four lists are emptied: CreateTable prefers the dataset layer's lists, and entries left in
  // them would win over the definitions taken from the source.
  IndexDefs().Clear();
  AdvIndexDefs().Clear();
  FieldDefs().Clear();
  AdvFieldDefs().Clear();
  if (auto* engineSource = dynamic_cast<TZDBDataSet*>(&source)) {
    AdvFieldDefs().Assign(engineSource->AdvFieldDefs());
    AdvIndexDefs().Assign(engineSource->AdvIndexDefs(), true);
  } else {
    source.FieldDefs().Update();
    FieldDefs().Assign(source.FieldDefs());
    if (sourceIndexDefs) {
      for (int i = 0; i < sourceIndexDefs->Count(); ++i) {
        const db::TIndexDef& def = *(*sourceIndexDefs)[i];
        // An index without a field list cannot be expressed here and is skipped; its log entry
        // still makes the result False.
        if (def.Fields().empty()) {
          log += rtl::Format("Cannot import index '%s'. Index type is not supported, index skipped",
                             {def.Name()}) +
                 kLineBreak;
          continue;
        }
        db::TIndexDef* copy = IndexDefs().Add(def.Name(), def.Fields(), def.Options());
        copy->SetDescFields(def.DescFields());
      }
      // The name goes to the first unnamed index only; a second one stays unnamed.
      for (int i = 0; i < IndexDefs().Count(); ++i) {
        if (!IndexDefs()[i]->Name().empty()) continue;
        IndexDefs()[i]->SetName("idxPrimaryKey");
        break;
      }
    }
  }
  try {
    CreateTable();
  } catch (const std::exception& e) {
    log += "Error importing table. Cannot create table due to error: " + MessageOf(e) + kLineBreak;
    return false;
  }
  Open();
  // The lock is held for the whole copy. The guard below gives it back before closing, as closing
  // takes the cursor away.
  Cursor()->Lock();
  BeginSteps(TZDBCopyKind::Import);
  TZDBOnExit done([&] {
    EndSteps(TZDBCopyKind::Import);
    if (Cursor()) Cursor()->Unlock();
    Close();
  });
  std::string copyLog;
  bool continueCopy = true;
  // Errors are logged here, so bad fields and rows do not stop the import; a refused write still
  // raises and leaves through the guard.
  CopyDataSet(this, source, *this, 100, 0, StepsOf(TZDBCopyKind::Import), false, true, continueCopy,
              copyLog);
  if (!copyLog.empty())
    log += "Error importing table. Cannot copy data due to error: " + copyLog + kLineBreak;
  return log == startLog;
}

// ---------------------------------------------------------------------------
// Restructure

bool TZDBTable::RestructureTable(std::string& log) {
  // The old table is moved aside under a unique name, the new one is built and filled under the
  // old name, and only then are the old rows deleted. Until that last step a failure can be undone
  // by deleting the new table and renaming the old one back.
  CheckInactive();
  const std::string oldName = TableName();
  // The definitions to build come from the restructuring lists, which a
  // rename or an open would read again from the table.
  TZDBAdvFieldDefs fields;
  fields.Assign(RestructureFieldDefs());
  TZDBAdvIndexDefs indexes;
  indexes.Assign(RestructureIndexDefs(), false);
  const std::string temporaryName = MakeUniqueName("OLD_" + oldName + "_");
  RenameTable(temporaryName);
  try {
    bool result = true;
    TZDBTable fresh(nullptr);
    fresh.SetSessionName(SessionName());
    if (Temporary()) fresh.SetTemporary(true);
    fresh.SetDatabaseName(DatabaseName());
    fresh.SetTableName(oldName);
    fresh.AdvFieldDefs().Assign(fields);
    fresh.AdvIndexDefs().Assign(indexes, false);
    try {
      fresh.CreateTable();
    } catch (const EZDBException& e) {
      // This one failure is raised again under the restructure's own code and name, and the outer
      // handler puts the old name back. Other failures to create are logged and take the False
      // branch below.
      if (e.NativeError() == ecCreateTableInTransaction)
        throw EZDBException::CreateFmt(ecRestructureInTransaction,
                                       "Cannot perform '%s' operation on a database in transaction",
                                       "RestructureTable");
      log += "Error restructuring table. Cannot create table due to error: " + e.Message() +
             kLineBreak;
      result = false;
    }
    if (result) {
      fresh.Open();
      Open();
      // Opening has read the list again from the table. DestinationField looks up the new
      // positions in this table's list, so the wanted one has to be put back before the copy.
      RestructureFieldDefs().Assign(fields);
      const bool filtered = Filtered();
      BeginSteps(TZDBCopyKind::Restructure);
      {
        TZDBOnExit done([&] {
          EndSteps(TZDBCopyKind::Restructure);
          // The qualified call runs the base's version directly and not through virtual dispatch.
          if (filtered) db::TDataSet::SetFiltered(true);
          fresh.Close();
          Close();
        });
        // With the filter on, the copy would see only the matching rows, and the others would be
        // lost with the old table.
        if (filtered) SetFiltered(false);
        bool continueCopy = true;
        // Fields are matched by number and errors are not merely logged: any row that fails raises
        // and brings the old table back. A stop by the user gives False and does the same through
        // the branch below. The progress runs to 99.
        result = CopyDataSet(this, *this, fresh, 99, 0, StepsOf(TZDBCopyKind::Restructure), true,
                             false, continueCopy, log);
      }
    }
    if (result) {
      try {
        DeleteTable();
      } catch (const std::exception& e) {
        log += "Error restructuring table. Cannot delete table due to error: " + MessageOf(e) +
               kLineBreak;
        result = false;
      }
      // Only the component's name changes, as the new table already bears it. This also happens
      // when the delete failed; the old rows then remain under the temporary name.
      SetTableName(oldName);
    } else {
      // The unfinished table occupies the old name and must go before the rename can succeed.
      if (fresh.Exists()) fresh.DeleteTable();
      RenameTable(oldName);
    }
    return result;
  } catch (...) {
    if (Active()) Close();
    // The name tells how far the work got. While it is still the temporary one, the table under
    // the old name is the unfinished copy and is deleted before the rename. Once the old name is
    // back, the table bearing it must be left alone.
    if (TableName() != oldName) {
      TZDBTable made(nullptr);
      made.SetSessionName(SessionName());
      made.SetDatabaseName(DatabaseName());
      made.SetTableName(oldName);
      if (made.Exists()) made.DeleteTable();
      RenameTable(oldName);
    }
    throw;
  }
}

}  // namespace zdb
