// A program run in the test's own process: a data folder with a database of
// the test's making (or none, for the program to write), the instance lock
// in a private folder of the test, the clock standing still (the splash
// does not wait), and stubs for the windows and jobs of the subsystems above
// the main window that log every call. The child windows the stubs make are
// plain MDI children with the captions the real ones take.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ChildWindows.h"
#include "app/main/ItemEditorPort.h"
#include "app/main/JobPort.h"
#include "app/main/ListPort.h"
#include "app/main/ListWindows.h"
#include "app/main/MainForm.h"
#include "app/main/MainServices.h"
#include "app/main/MainState.h"
#include "app/main/ReportPort.h"
#include "app/main/Startup.h"
#include "app/main/UserPassword.h"
#include "platform/db/Field.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Testing.h"
#include "schema/BooksFields.h"
#include "schema/DeliveredRows.h"
#include "tests/app/AppTestSupport.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace apptest {

using tallyo::test::FixtureField;

// The values of a row read back.
inline int32_t Int(const schema::Row& row, std::string_view field) {
  return std::get<int32_t>(row.Get(field));
}
inline bool Flag(const schema::Row& row, std::string_view field) {
  return std::get<bool>(row.Get(field));
}
inline std::string Text(const schema::Row& row, std::string_view field) {
  return std::get<std::string>(row.Get(field));
}
inline double Time(const schema::Row& row, std::string_view field) {
  return std::get<double>(row.Get(field));
}

// A child window as the main window sees one: its caption, a close that
// frees it and clears its open flag, its paints counted.
class TStubChild : public ui::TForm,
                   public app::TItemListWindow,
                   public app::TBookListWindow,
                   public app::TListBrowserWindow {
 public:
  TStubChild(ui::TComponent* owner, std::string caption, std::function<void()> onClose = {})
      : ui::TForm(owner) {
    SetFormStyle(ui::fsMDIChild);
    SetCaption(std::move(caption));
    SetBounds(0, 0, 300, 200);
    OnClose = [this, onClose](ui::TObject*, ui::TCloseAction& action) {
      action = ui::caFree;
      if (onClose) onClose();
    };
    OnPaint = [this](ui::TObject*) {
      ++Paints;
      if (app::ItemListHandOver.ItemListRefresh) ++Refreshes;
      app::ItemListHandOver.ItemListRefresh = false;
    };
  }
  std::string SelectedItemName() const override { return Selected; }
  void ShowBookPictures() override { ++BookPictures; }
  void CurrentSubject(char& kind, int32_t& subKey, int32_t& entry) const override {
    kind = SubjectKind;
    subKey = 4;
    entry = 9;
  }
  void RefreshEntries(const app::TListRefresh& refresh) override {
    Reloads.push_back(std::string(1, static_cast<char>(refresh.Action)) + refresh.Name);
  }

  int Paints = 0;
  int Refreshes = 0;
  int BookPictures = 0;
  // The refresh passes' reloads: the action's letter and the name.
  std::vector<std::string> Reloads;
  std::string Selected;
  char SubjectKind = 'X';
};

// The caption a list browser of a type takes.
inline std::string BrowserCaptionOf(char letter) {
  switch (letter) {
    case 'X':
      return "Boxes";
    case 'C':
      return "Categories";
    case 'L':
      return "Claims";
    case 'O':
      return "Conditions";
    case 'E':
      return "Entities";
    case 'I':
      return "Insurance";
    case 'P':
      return "Places";
    case 'R':
      return "Rooms in House";
    case 'W':
      return "Warranties";
    case 'Z':
      return "Zones";
  }
  return "?";
}

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    std::filesystem::create_directories(data_);
    RegisterStubs();
  }
  ~ProgramTest() override {
    run_.reset();
    app::ResetProgramState();
    ui::testing::Reset();
  }

  // A database of the delivered rows, System row 0 changed by `row0`, and
  // further rows; an empty window-state file beside it unless told.
  void Build(std::initializer_list<FixtureField> row0 = {},
             const std::vector<schema::Row>& more = {}, bool stateFile = true,
             const std::vector<FixtureField>& moreRow0 = {}) {
    tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Empty);
    for (schema::Row row : schema::DeliveredRows(tallyo::test::FixtureNow())) {
      if (&row.Table() == &schema::kSystemTable) {
        row = tallyo::test::FixtureRow("System", row0, row);
        for (const FixtureField& f : moreRow0) row = tallyo::test::FixtureRow("System", {f}, row);
      }
      db.Add(row);
    }
    for (const schema::Row& row : more) db.Add(row);
    db.Close();
    if (stateFile) WriteStateFile("");
  }
  // The System row of another bookset: the delivered one renumbered.
  static schema::Row BooksetRow(int32_t bookset, std::string name,
                                std::initializer_list<FixtureField> fields = {}) {
    schema::Row row = schema::SystemControlRow();
    row.SetInt("SC0000", bookset).SetText("SC0015", std::move(name));
    return tallyo::test::FixtureRow("System", fields, row);
  }
  static schema::Row BookRow(int32_t bookset, int32_t number, const std::string& name) {
    return tallyo::test::FixtureRow("Books",
                                    {{schema::books::Bookset, bookset},
                                     {schema::books::Book, number},
                                     {schema::books::UpperName, rtl::AnsiUpperCase(name)},
                                     {schema::books::Name, name}},
                                    schema::Row(schema::kBooksTable));
  }

  std::string StateFile(const char* name = "wsxqctrl.dfx") const {
    return data_ + "/dbolibrary1/" + name;
  }
  void WriteStateFile(const std::string& bytes) {
    std::filesystem::create_directories(data_ + "/dbolibrary1");
    FILE* f = std::fopen(StateFile().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  std::string ReadFile(const std::string& path) const {
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
      std::fclose(f);
    }
    return bytes;
  }

  // Steps 1 to 9 of the start.
  bool Start() {
    run_ = std::make_unique<app::TProgramRun>();
    app::TStartOptions options;
    options.InstanceFolder = instance_.Path();
    options.DataFolder = data_;
    return run_->Start(options);
  }
  // The main window shows: its show, activation and first paint.
  void Show() {
    run_->Main()->Show();
    ui::testing::Idle();
  }
  bool StartAndShow() {
    if (!Start()) return false;
    Show();
    return true;
  }
  app::TMainForm* Main() const { return run_ ? run_->Main() : nullptr; }
  // The user closes the main window.
  void Exit() {
    Main()->Close();
    ui::testing::Idle();
  }
  // The process ends as it is: after Exit, or in the middle of its run.
  void End() { run_.reset(); }

  // A field of a bookset's System row as the file holds it (the program's
  // run ended).
  schema::Row SystemRow(int32_t bookset) {
    tallyo::test::FixtureDatabase db(data_, tallyo::test::FixtureDatabase::Start::Existing);
    for (const schema::Row& row : db.Rows("System"))
      if (Int(row, "SC0000") == bookset) return row;
    ADD_FAILURE() << "no System row " << bookset;
    return schema::Row(schema::kSystemTable);
  }
  // The same while the program runs, through its own cursor.
  db::TField* Live(const char* field, int32_t bookset = -1) {
    EXPECT_TRUE(app::FindBooksetRecord(bookset < 0 ? app::CurrentBookset : bookset, ""));
    return app::DataMod->System->FieldByName(field);
  }

  // System row 0 fields that store a password.
  static std::vector<FixtureField> PasswordFields(std::string_view password) {
    std::string stored = app::StoredPasswordForm(password, {1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<FixtureField> fields;
    const char* names[] = {"SC0240", "SC0465", "SC0080", "SC0325", "SC1005", "SC0155"};
    for (int i = 0; i < 6; ++i) fields.push_back({names[i], stored.substr(4 * i, 4)});
    return fields;
  }
  // The user's answer to the password asked at start, logged as "password".
  void AnswerPassword(ui::testing::ModalScript& script, std::string typed, bool ok = true) {
    script.Form<app::TfrmPassword>([this, typed, ok](app::TfrmPassword& f) {
      calls_.push_back("password");
      EXPECT_EQ(f.Mode, 'A');
      f.edtNewWord->SetText(typed);
      ui::testing::Click(ok ? static_cast<ui::TControl*>(f.cmdOk) : f.cmdCancel);
      return ui::mrNone;
    });
  }

  // The calls of the stubs, in order ("recovery 0", "book list", ...).
  std::vector<std::string> calls_;
  // The child windows the stubs made.
  std::vector<TStubChild*> children_;

  TStubChild* NewChild(ui::TComponent* owner, std::string caption,
                       std::function<void()> onClose = {}) {
    auto* child = ui::Create<TStubChild>(owner, std::move(caption), std::move(onClose));
    children_.push_back(child);
    return child;
  }

  // The stubs of the ports, one per port; a test that changes an entry
  // derives from the stub and installs it with a TPortGuard.
  class TStub {
   public:
    explicit TStub(ProgramTest& test) : test_(test) {}

   protected:
    void Log(std::string call) { test_.calls_.push_back(std::move(call)); }
    TStubChild* NewChild(ui::TComponent* owner, std::string caption,
                         std::function<void()> onClose = {}) {
      return test_.NewChild(owner, std::move(caption), std::move(onClose));
    }

   private:
    ProgramTest& test_;
  };

  class TStubListWindows : public app::TListWindowMakers, protected TStub {
   public:
    explicit TStubListWindows(ProgramTest& test) : TStub(test) {}
    ui::TForm* NewBookList(ui::TComponent* owner) override {
      Log("book list");
      return NewChild(owner, "Item Books", [] { app::OpenWindows.BookListOpen = false; });
    }
    ui::TForm* NewItemList(ui::TComponent* owner) override {
      std::string caption;
      switch (app::ItemListHandOver.ActiveItemListView) {
        case app::TItemListView::BoxInAllBooks:
          caption = "Items In Box: " + app::ItemListHandOver.RequestedBoxName;
          break;
        case app::TItemListView::AllItems:
          caption = "ALL ITEMS";
          break;
        default:
          caption = "Item List: " + app::ItemListHandOver.SelectedBookName;
          break;
      }
      Log("item list " + caption);
      bool all = app::ItemListHandOver.ActiveItemListView == app::TItemListView::AllItems;
      return NewChild(owner, caption, [all] {
        if (all) app::OpenWindows.AllItemsOpen = false;
      });
    }
  };

  class TStubItemEditor : public app::TItemEditorPort, protected TStub {
   public:
    explicit TStubItemEditor(ProgramTest& test) : TStub(test) {}
    void OpenItemEditor(const app::TEditorRequest& r) override {
      Log(std::string("editor ") + static_cast<char>(r.Mode) + " " + std::to_string(r.BookNo) +
          " " + r.ItemName);
    }
    void FindItem(bool boxes) override {
      Log(std::string("find over ") + (boxes ? "boxes" : "books"));
    }
    void FindInItemList(const app::TItemListFind& r) override {
      Log("list find " + r.CallerCaption + " " + std::to_string(r.BookNo) + " view " +
          std::to_string(static_cast<int>(r.ViewKind)) + " box " + r.BoxName + " " +
          std::to_string(r.BoxNo));
    }
    ui::TForm* NewImageWindow(ui::TComponent* owner) override {
      Log("pictures " + std::string(1, app::PictureWindow.ImageSubject.Kind) + " " +
          std::to_string(app::PictureWindow.ImageSubject.Entry));
      return NewChild(owner, "Pictures", [] { app::PictureWindow.ImageWindowOpen = false; });
    }
  };

  class TStubLists : public app::TListPort, protected TStub {
   public:
    explicit TStubLists(ProgramTest& test) : TStub(test) {}
    ui::TForm* NewListing(ui::TComponent* owner, app::TListType letter) override {
      Log(std::string("browser ") + app::ToChar(letter));
      return NewChild(owner, BrowserCaptionOf(app::ToChar(letter)),
                      [letter] { app::OpenWindows.ListWindowOpen.Set(letter, false); });
    }
  };

  class TStubJobs : public app::TJobPort, protected TStub {
   public:
    explicit TStubJobs(ProgramTest& test) : TStub(test) {}
    bool RunRecoveryWindow(ui::TComponent*) override {
      Log("recovery " + std::to_string(app::DataMod->Journal.ProcessMode) +
          (app::DataMod->Splash ? " under the splash" : ""));
      return true;
    }
    void RunPendingClaimClose() override {
      Log(std::string("claim close") +
          (ui::Screen->Cursor() == ui::crHourGlass ? " hourglass" : ""));
    }
    void FinishItemRename() override { Log("finish rename"); }
    void ValueRun(const app::TValueRunRequest& r) override {
      Log("value run " + std::to_string(r.RunMode) + (r.ResumeRun ? " resume" : ""));
    }
    void CategoryItems(const app::TCategoryItemsRequest& r) override {
      Log(std::string("move ") + static_cast<char>(r.MoveMode));
    }
    void RoomItems(const app::TRoomItemsRequest& r) override {
      Log(std::string("move location ") + static_cast<char>(r.MoveMode));
    }
    void ItemRemoval() override { Log("removal"); }
  };

  class TStubReports : public app::TReportPort, protected TStub {
   public:
    explicit TStubReports(ProgramTest& test) : TStub(test) {}
    void PrintBox(const app::TPrintBoxRequest& r) override {
      Log("print box " + r.ItemName + " " + r.BookName + " " + std::to_string(r.BookNo) + " view " +
          std::to_string(static_cast<int>(r.ViewKind)) + (r.FromItemList ? " list " : " ") +
          r.EntryName + " " + std::to_string(r.EntryNo) + " " + r.SubEntryName + " " +
          std::to_string(r.SubEntryNo));
    }
    void ReportMenu(const app::TReportMenuRequest& r) override {
      Log("report menu " + std::to_string(static_cast<int32_t>(r.ReportKind)) + " " +
          app::ToChar(r.ListLetter));
    }
    void ReportItems(const app::TReportItemsRequest& r) override {
      Log("report items " + std::to_string(static_cast<int>(r.ReportType)) + " " + r.StatusFlags);
    }
  };

  TStubListWindows stubListWindows_{*this};
  TStubItemEditor stubItemEditor_{*this};
  TStubLists stubLists_{*this};
  TStubJobs stubJobs_{*this};
  TStubReports stubReports_{*this};

  void RegisterStubs() {
    app::InstallPort<app::TListWindowMakers>(&stubListWindows_);
    app::InstallPort<app::TItemEditorPort>(&stubItemEditor_);
    app::InstallPort<app::TListPort>(&stubLists_);
    app::InstallPort<app::TJobPort>(&stubJobs_);
    app::InstallPort<app::TReportPort>(&stubReports_);
  }

  zdb::test::TempFolder folder_;
  std::string data_ = folder_.File("data");
  zdb::test::TempFolder instance_{"tallyo-instance"};
  rtl::TManualClock clock_{rtl::EncodeDateTime(2025, 6, 14, 10, 30, 0, 0)};
  rtl::TScopedClock scopedClock_{clock_};
  tallyo::test::CurrentFolder current_{std::filesystem::current_path().string()};
  std::unique_ptr<app::TProgramRun> run_;
};

}  // namespace apptest
