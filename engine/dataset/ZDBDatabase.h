// TZDBDatabase: the component through which a program names and connects
// one database, the engine's "MEMORY" or "TEMP" database or a file.
//
// It belongs to one session (ZDBSessions.h) and holds the engine handle,
// a TZDBLocalSession, while connected. Datasets that use it join its
// dataset list; disconnecting closes them.
//
// Connecting (SetConnected(true)):
//   1. DatabaseName must be set ("Database name missing"), unless the
//      session made the component;
//   2. the session must exist (20002) and is started;
//   3. with HandleShared, a connected component of the same session and
//      name that shares too lends its handle, and nothing else happens;
//   4. otherwise, under the session lock: the file must exist ("Database
//      file '%s' does not exist"; not checked for a component the session
//      made); a handle connects. When the engine reports that the file
//      needs repair and SilentMode is off, a file older than format 2.99
//      gets the old-format notice, any other the repair question
//      (OnNeedRepair, else the prompt). A yes runs the repair with the
//      prompts suppressed (OnRepairCheck may refuse its result); any
//      failure of it is 20238 and leaves the component disconnected; then
//      the user is told what it kept (one line when it lost nothing, else
//      a warning; the report stays as LastRepair) and a new handle
//      connects. Then the
//      settings the file decided are read back (ReadOnly, cipher, page and
//      extent size, MaxConnections), and the session is told.
//   A wrong password (30445) asks for another: OnPassword, else nothing
//   under SilentMode, else the password prompt; a yes tries again with
//   the new Password. An OnPassword handler that answers yes without
//   changing Password ends the retries with 30445, so that it cannot
//   loop for ever.
//   After any failure the component is disconnected; Password keeps the
//   last text given.
//
// Questions and notices go through the engine's prompts (ZDBPrompts.h):
// without the forms layer they are answered as SilentMode answers them.
//
// Passwords are held only as TZDBSecret: never written into an error
// text, a log line or a caption.
//
// Shared handles: the handle is shared among the components that connect
// through it, and the last of them to let go disconnects it, so that a
// lender that disconnects first never leaves a borrower with a freed
// handle.
//
// Misuse raises the dataset base's EDatabaseError with the component's name
// and ": " in front ("Database name missing"); engine failures are
// EZDBException with their native code.
//
// Threads: the GUI thread only; the open, create and duplicate check run
// under the session lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/dataset/ZDBRepairReport.h"
#include "engine/dataset/ZDBSessions.h"
#include "engine/foundation/ZDBSecret.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Event.h"

namespace zdb {

class TZDBLocalSession;

// What a database component knows of a dataset that uses it.
class TZDBDatabaseUser {
 public:
  virtual ~TZDBDatabaseUser() = default;
  // Closes the dataset because its database disconnects; the dataset leaves
  // the database's list (RemoveDataSet) as it gives its use back.
  virtual void CloseForDatabase() = 0;
  // Queries are closed before the other datasets.
  virtual bool IsQuery() const = 0;
};

// Sender; var Continue: asked for a password, True retries.
using TZDBPasswordEvent = rtl::TEvent<rtl::TObject*, bool&>;
// Sender; var DoRepair: decides whether an improperly closed file is repaired.
using TZDBOnNeedRepairEvent = rtl::TEvent<rtl::TObject*, bool&>;
// Sender; PercentDone; var Continue: False stops.
using TZDBProgressEvent = rtl::TEvent<rtl::TObject*, int32_t, bool&>;
// Sender; the repair's report (its captions may be set); var Refusal: a
// text refuses the repaired file, which then never takes the file's place.
using TZDBRepairCheckEvent = rtl::TEvent<rtl::TObject*, TZDBRepairReport&, std::string&>;

class TZDBDatabase : public rtl::TComponent, public TZDBSessionMember {
 public:
  // Registers with the owner when it is a session, else with the owner's
  // automatically named session, else with the default session.
  explicit TZDBDatabase(rtl::TComponent* owner);
  // Disconnects (closing the datasets) and leaves the session; a failure to
  // disconnect goes to the engine's error sink.
  ~TZDBDatabase() override;

  // ---- Properties.
  bool Connected() const { return handle_ != nullptr; }
  // Nothing when value is the present state.
  void SetConnected(bool value);
  // The engine's version, "5.18 ".
  static std::string CurrentVersion();
  const std::string& DatabaseFileName() const { return databaseFileName_; }
  // A change disconnects first.
  void SetDatabaseFileName(std::string value);
  const std::string& DatabaseName() const { return databaseName_; }
  // Refused while connected and for a name another component of the
  // session has (unless both share handles).
  void SetDatabaseName(std::string value);
  bool Exclusive() const { return exclusive_; }
  void SetExclusive(bool value) { exclusive_ = value; }
  const TZDBSecret& Password() const { return password_; }
  void SetPassword(TZDBSecret value) { password_ = std::move(value); }
  // After connecting, what the engine granted.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  bool HandleShared() const { return handleShared_; }
  void SetHandleShared(bool value) { handleShared_ = value; }
  bool KeepConnection() const { return keepConnection_; }
  // Off while no dataset uses the database: disconnects.
  void SetKeepConnection(bool value);
  int32_t MaxConnections() const { return maxConnections_; }
  void SetMaxConnections(int32_t value) { maxConnections_ = value; }
  bool MultiUser() const { return multiUser_; }
  void SetMultiUser(bool value) { multiUser_ = value; }
  const std::string& SessionName() const override { return sessionName_; }
  // Refused while connected; a change joins the named session when it
  // exists.
  void SetSessionName(std::string value) override;
  bool SilentMode() const { return silentMode_; }
  void SetSilentMode(bool value) { silentMode_ = value; }
  bool DisableTempFiles() const { return disableTempFiles_; }
  void SetDisableTempFiles(bool value) { disableTempFiles_ = value; }

  // The engine settings handed to a new handle and read back from the file
  // after connecting. Set only on a disconnected component.
  uint8_t CryptoAlgorithm() const { return cryptoAlgorithm_; }
  void SetCryptoAlgorithm(uint8_t value);
  int32_t PageSize() const { return pageSize_; }
  void SetPageSize(int32_t value);
  int32_t ExtentPageCount() const { return extentPageCount_; }
  void SetExtentPageCount(int32_t value);

  // ---- Events.
  TZDBPasswordEvent OnPassword;
  TZDBOnNeedRepairEvent OnNeedRepair;
  // The steps of a repair; when unassigned, a progress window shows it.
  rtl::TNotifyEvent BeforeRepair;
  rtl::TNotifyEvent AfterRepair;
  TZDBProgressEvent OnRepairProgress;
  // Asked with what a repair found before its file takes the database
  // file's place.
  TZDBRepairCheckEvent OnRepairCheck;

  // ---- Operations.
  // Makes a new empty database file; the component stays disconnected. A
  // file of that name that is not empty is refused ("Database file '%s'
  // already exists and is not empty"); an empty one is taken.
  void CreateDatabase();
  // Deletes the file of the disconnected database; a failure to delete is
  // not reported.
  void DeleteDatabase();
  // Appends the table names; connects for it when disconnected and
  // disconnects again. Any failure is swallowed, leaving what was appended.
  void GetTableNames(std::vector<std::string>& names);
  // Connects when disconnected (and stays connected).
  bool TableExists(std::string_view name);
  void BeginTransaction();
  void CommitTransaction(bool flush);
  void RollbackTransaction();
  bool InTransaction() const;
  // Shrinks the file of the disconnected database by its free pages at the
  // end: connects exclusively for it and disconnects again, also on
  // failure; Exclusive is restored.
  void TruncateFreePages();
  // Closes every dataset in the list: queries first, from the front, then
  // the others from the back.
  void CloseDataSets();

  // Rebuilds the database file in place (the disconnected database) and
  // answers what it did (ZDBRepairReport.h); `log` receives the problems
  // of a repair that ended without a result (the file then as it was). The
  // routine is installed by the repair; until one is, it raises 20238.
  TZDBRepairReport RepairDatabase(std::string& log);
  using TRepairRoutine = std::function<TZDBRepairReport(TZDBDatabase& database, std::string& log)>;
  // The report of the repair the last connection ran; nullptr when it ran
  // none.
  const TZDBRepairReport* LastRepair() const { return lastRepair_.get(); }
  // Installs the repair routine; answers the one installed before.
  static TRepairRoutine SetRepairRoutine(TRepairRoutine routine);
  // The repair question as the prompts ask it when no OnNeedRepair handler
  // answers (what a read found damaged, else that the file was not closed
  // correctly), for a handler that only prepares for it; False while a
  // repair runs.
  bool PromptRepair();

  // ---- For the session and the datasets.
  // The engine handle while connected, else nullptr.
  TZDBLocalSession* Handle() const { return handle_.get(); }
  // The session the component is registered with; nullptr once it is gone.
  TZDBSession* Session() const { return session_; }
  bool SessionMade() const { return sessionMade_; }
  bool HandleBorrowed() const { return handleBorrowed_; }
  int32_t UseCount() const { return useCount_; }
  int32_t DataSetCount() const { return static_cast<int32_t>(dataSets_.size()); }
  TZDBDatabaseUser* DataSets(int32_t index) const {
    return dataSets_.at(static_cast<size_t>(index));
  }
  void AddDataSet(TZDBDatabaseUser* dataSet);
  void RemoveDataSet(TZDBDatabaseUser* dataSet);
  // Raises "Cannot perform this operation on a closed database" when
  // disconnected, and the open-database refusal when connected.
  void CheckConnected() const;
  void CheckDisconnected() const;

 private:
  friend class TZDBSession;

  void OpenDatabase();
  void CloseDatabase();
  // Disconnects; a failure goes to the engine's error sink (destructors
  // never raise).
  void CloseQuietly() noexcept;
  void CheckDatabaseName() const;
  // Joins the session named by SessionName; with mustExist, a missing one is
  // 20002 and the session is started.
  void BindSession(bool mustExist);
  // Another component of the session with that name, unless both share
  // handles.
  TZDBDatabase* FindNameClash(std::string_view name) const;
  void CheckDuplicateName(std::string_view name);
  void CheckCanChange() const;
  // One connection attempt: a handle connects, and a file that needs repair
  // is repaired when the user (or OnNeedRepair) agrees.
  void ConnectHandle();
  bool NoticeOldFormat();
  bool AskRepair();
  // Asked after a wrong password; True retries with Password.
  bool AskPassword();
  // The repair of the open sequence: prompts suppressed, its log shown, any
  // failure turned into 20238.
  void RepairOnOpen();
  std::shared_ptr<TZDBLocalSession> MakeHandle() const;
  void ReadBackSettings();
  // The session's database went away (it is being destroyed).
  void SessionGone();

  std::string databaseFileName_;
  std::string databaseName_;
  std::string sessionName_;
  TZDBSecret password_;
  bool exclusive_ = false;
  bool readOnly_ = false;
  bool handleShared_ = false;
  bool keepConnection_ = true;
  bool multiUser_ = false;
  bool silentMode_ = false;
  bool disableTempFiles_ = false;
  int32_t maxConnections_ = 500;
  uint8_t cryptoAlgorithm_ = 0;
  int32_t pageSize_ = 4096;
  int32_t extentPageCount_ = 8;

  std::shared_ptr<TZDBLocalSession> handle_;
  TZDBSession* session_ = nullptr;
  std::vector<TZDBDatabaseUser*> dataSets_;
  int32_t useCount_ = 0;
  bool handleBorrowed_ = false;
  bool sessionMade_ = false;
  bool suppressPrompts_ = false;
  bool destroying_ = false;
  std::unique_ptr<TZDBRepairReport> lastRepair_;
};

}  // namespace zdb
