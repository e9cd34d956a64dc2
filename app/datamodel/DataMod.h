// The data module: the application's one home for the database. It owns
// the database component CorvaleDB and every table component through which
// the application reads and writes its twelve tables, a data source per
// cursor for the data-aware controls, and the work fields the business
// rules pass between them. It is made once, before the main window, and
// lives until the program ends (the global DataMod).
//
// Cursors. System, Books and Lists open when the data module is created
// (DataModCreate), each on "idxPrimaryKey". The others open on first use:
// a routine that needs one calls OpenOnFirstUse with the index it needs.
// Every cursor stays open until CloseTables, which also disconnects the
// database (and so closes Reports too: disconnecting closes every dataset
// of the database); ReopenTables opens System, Books and Lists again.
//
// Field subsets. Lists40, Items and Images20 show only some of their
// table's fields; a row they insert leaves the others blank, a row they
// edit keeps them. Lists has every stored field and the calculated SR7000
// (ListsCalcFields). The other cursors show every stored field; MACRS has
// no persistent fields and is only ever closed.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/datamodel/DataModRecords.h"
#include "app/datamodel/Measures.h"
#include "engine/dataset/ZDBDatabase.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/Classes.h"

namespace db {
class TCurrencyField;
class TField;
}  // namespace db

namespace report {
class TReport;
}

namespace schema {
class Row;
struct FieldSpec;
struct TableSpec;
}  // namespace schema

namespace app {

class TIntroBox;

// Names of the database component.
inline constexpr std::string_view kDatabaseAlias = "corvale";
inline constexpr std::string_view kSessionName = "Default";

// A cursor of the application's database on one of its tables, owned by
// `owner`, showing only `fields` (every stored field when empty); closed.
zdb::TZDBTable* NewTableCursor(rtl::TComponent* owner, std::string name,
                               const schema::TableSpec& table,
                               std::initializer_list<schema::FieldSpec> fields = {});

class TDataMod : public rtl::TComponent {
 public:
  // Makes the components; nothing is opened (DataModCreate does).
  explicit TDataMod(rtl::TComponent* owner);
  ~TDataMod() override;

  // ---- The database and its cursors (owned by the data module).
  zdb::TZDBDatabase* CorvaleDB;
  zdb::TZDBTable* System;
  zdb::TZDBTable* Books;
  zdb::TZDBTable* Lists;
  zdb::TZDBTable* Lists20;
  zdb::TZDBTable* Lists30;
  zdb::TZDBTable* Lists40;
  zdb::TZDBTable* Items;
  zdb::TZDBTable* Items20;
  zdb::TZDBTable* Address;
  zdb::TZDBTable* Cross;
  zdb::TZDBTable* Cross20;
  zdb::TZDBTable* Images;
  zdb::TZDBTable* Images20;
  zdb::TZDBTable* Snapshot;
  zdb::TZDBTable* Values;
  zdb::TZDBTable* History;
  zdb::TZDBTable* Reports;
  zdb::TZDBTable* MACRS;

  // ---- Data sources; dsHistory, dsCross20 and dsValues have no dataset.
  db::TDataSource* dsSystem;
  db::TDataSource* dsBooks;
  db::TDataSource* dsItems;
  db::TDataSource* dsItems20;
  db::TDataSource* dsLists;  // AutoEdit off
  db::TDataSource* dsLists20;
  db::TDataSource* dsLists30;
  db::TDataSource* dsLists40;
  db::TDataSource* dsAddress;
  db::TDataSource* dsImages;
  db::TDataSource* dsImages20;
  db::TDataSource* dsCross;
  db::TDataSource* dsSnapshot;
  db::TDataSource* dsMACRS;
  db::TDataSource* dsReports;
  db::TDataSource* dsHistory;
  db::TDataSource* dsCross20;
  db::TDataSource* dsValues;

  // The calculated field of Lists: coverage less replacement of a policy.
  db::TCurrencyField* ListsSR7000;

  // ---- Work fields (zero, false or empty at creation).
  report::TReport* CurrentReport = nullptr;
  bool SplashActive = false;
  bool ReportDayFirst = false;
  bool ReportDashDates = false;
  std::string ReportId;
  int32_t ReportVariant = 0;
  bool ReportPrimaryImage = false;
  int32_t ReportBookset = 0;
  TItemDelta ItemDelta;
  TSnapshotFigures SnapshotCarry;
  app::VolumeWork VolumeWork;
  app::WeightWork WeightWork;
  TJobJournal Journal;
  // The repair of the file at its open lost rows: the next full recovery
  // rebuilds the totals of filed and paid claims from their items too.
  bool RepairLostRows = false;
  THistoryChange HistoryChange;
  TSnapshotFigures SnapshotFigures;

  // ---- Life cycle.
  // Prepares the unit's state and opens System, Books and Lists (opening
  // System connects the database, which asks the repair question when the
  // file was not closed correctly). A database error on the way ends the
  // program: its message goes to stderr and to a plain message box, and
  // the application is told to terminate; the caller creates the main
  // window and the message loop then ends at once. Any other exception
  // travels on. Answers whether the tables are open. A damaged page met on
  // the way (the engine has marked the file) disconnects and connects once
  // more, which asks whether the file is to be repaired; met again, it
  // ends the program as any database error does.
  bool DataModCreate();
  // Frees ListFind.FindHistory and its two texts.
  void DataModDestroy();
  // Opens System, Books and Lists again on "idxPrimaryKey" after a copy
  // of the database file (connecting the database again).
  void ReopenTables();
  // Closes every cursor in a fixed order and disconnects the database.
  void CloseTables();
  void SetCurrentReport(report::TReport* report) { CurrentReport = report; }

  // Opens a cursor that opens on first use when it is not active, and sets
  // its index (an empty name: storage order).
  static void OpenOnFirstUse(zdb::TZDBTable& cursor, std::string_view indexName);

  // ---- List-entry defaults: the current row of the cursor, which the
  // caller has put into insert state, gets a value in every stored field
  // it shows (see ListEntryDefaults in schema/DeliveredRows.h); nothing is
  // posted.
  void SetListRecordDefaults() { SetListEntryDefaults(*Lists); }
  void SetLists20RecordDefaults() { SetListEntryDefaults(*Lists20); }
  void SetLists30RecordDefaults() { SetListEntryDefaults(*Lists30); }
  static void SetListEntryDefaults(zdb::TZDBTable& cursor);
  // Sets every data field of the cursor's row that `row` holds (a blank
  // text as no value), but those named in `leaveOut`.
  static void SetFieldsFrom(zdb::TZDBTable& cursor, const schema::Row& row,
                            std::initializer_list<schema::FieldSpec> leaveOut = {});

  // The splash window that DataModCreate and ReopenTables write their
  // progress texts on (while SplashActive and LegacyWindows); set by the
  // program while the window is up.
  TIntroBox* Splash = nullptr;

 private:
  // DataModCreate's connect and opens, once.
  bool ConnectAndOpenTables();
  // OnCalcFields of Lists.
  void ListsCalcFields();
  // The progress text of loading or reloading on the splash window.
  void ShowProgress(std::string_view text);
  // Field pointers of Lists that ListsCalcFields reads, bound on open.
  db::TField* listType_ = nullptr;
  db::TField* listCoverage_ = nullptr;
  db::TField* listReplacement_ = nullptr;
};

// The data module of the running program (null until the program makes
// it): the program and the test fixtures set it; the rest reads it. Its
// work fields are written by the routines that fill them for the next
// (ItemDelta by the item and job roads, Journal by the resume and the
// starters of a job, the report fields by the report menu).
extern TDataMod* DataMod;

// The list find dialog's settings for the run, one object (ListFind), each
// member named as the dialog names the setting. Who may change what: the data
// module makes the history at its creation and frees it, with the two
// texts, at its destruction; the list find dialog reads and sets the rest.
struct TListFind {
  rtl::TStringList* FindHistory = nullptr;  // owned
  bool FindCaseSensitive = false;
  bool FindWholeWords = false;
  bool FindForward = true;
  bool FindFromStart = true;
  int16_t FindFieldChoice = 0;
  int32_t FindParent = 0;
  std::string FindStartName;
  std::string FindText;

  // Frees the history and puts every member back to its value at the
  // program's start.
  void Reset();
};
extern TListFind ListFind;

}  // namespace app
