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
#include "app/datamodel/MessageBoxes.h"
#include "app/datamodel/SharedSettings.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ChildWindows.h"
#include "app/main/MainForm.h"
#include "app/main/MainServices.h"
#include "app/main/MainState.h"
#include "app/main/Startup.h"
#include "app/main/UserPassword.h"
#include "platform/db/Field.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1252.h"
#include "platform/ui/Testing.h"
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
      if (app::ItemListRefresh) ++Refreshes;
      app::ItemListRefresh = false;
    };
  }
  std::string SelectedItemName() const override { return Selected; }
  void ShowBookPictures() override { ++BookPictures; }
  void CurrentSubject(char& kind, int32_t& subKey, int32_t& entry) const override {
    kind = SubjectKind;
    subKey = 4;
    entry = 9;
  }

  int Paints = 0;
  int Refreshes = 0;
  int BookPictures = 0;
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
    app::RegisterMainServices({});
    app::CurrentBookset = 0;
    app::BeepOnMessages = false;
    app::StoredUserPassword.clear();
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
                                    {{"BK0000", bookset},
                                     {"BK0005", number},
                                     {"BK0010", rtl::AnsiUpperCase(name)},
                                     {"BK0020", name}},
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

  void RegisterStubs() {
    app::TMainServices s;
    s.NewBookList = [this](ui::TComponent* owner) {
      calls_.push_back("book list");
      return NewChild(owner, "Item Books", [] { app::BookListOpen = false; });
    };
    s.NewItemList = [this](ui::TComponent* owner) -> ui::TForm* {
      std::string caption;
      switch (app::ActiveItemListView) {
        case 6:
          caption = "Items In Box: " + app::RequestedBoxName;
          break;
        case 7:
          caption = "ALL ITEMS";
          break;
        default:
          caption = "Item List: " + app::SelectedBookName;
          break;
      }
      calls_.push_back("item list " + caption);
      bool all = app::ActiveItemListView == 7;
      return NewChild(owner, caption, [all] {
        if (all) app::AllItemsOpen = false;
      });
    };
    s.NewListing = [this](ui::TComponent* owner) {
      char letter = app::CurrentListLetter;
      calls_.push_back(std::string("browser ") + letter);
      return NewChild(owner, BrowserCaptionOf(letter),
                      [letter] { app::ListWindowOpen.Set(letter, false); });
    };
    s.NewImageWindow = [this](ui::TComponent* owner) {
      calls_.push_back("pictures " + std::string(1, app::ImageSubject.Kind) + " " +
                       std::to_string(app::ImageSubject.Entry));
      return NewChild(owner, "Pictures", [] { app::ImageWindowOpen = false; });
    };
    s.RunRecoveryWindow = [this](ui::TComponent*) {
      calls_.push_back("recovery " + std::to_string(app::DataMod->ProcessMode) +
                       (app::DataMod->Splash ? " under the splash" : ""));
      return true;
    };
    s.RunPendingClaimClose = [this] {
      calls_.push_back(std::string("claim close") +
                       (ui::Screen->Cursor() == ui::crHourGlass ? " hourglass" : ""));
    };
    s.FinishItemRename = [this] { calls_.push_back("finish rename"); };
    s.RunValueUpdateAuto = [this](const app::TValueRunRequest& r) {
      calls_.push_back("value run " + std::to_string(r.RunMode) + (r.ResumeRun ? " resume" : ""));
    };
    s.Backup = [this] { calls_.push_back("backup"); };
    s.Restore = [this] { calls_.push_back("restore"); };
    s.FindItem = [this](bool boxes) {
      calls_.push_back(std::string("find over ") + (boxes ? "boxes" : "books"));
    };
    s.CategoryItems = [this](const app::TCategoryItemsRequest& r) {
      calls_.push_back(std::string("move ") + r.MoveMode);
    };
    s.RoomItems = [this](const app::TRoomItemsRequest& r) {
      calls_.push_back(std::string("move location ") + r.MoveMode);
    };
    s.ItemRemoval = [this] { calls_.push_back("removal"); };
    s.RunValueChanges = [this] { calls_.push_back("value run menu"); };
    s.Totals = [this](const app::TTotalsRequest& r) {
      calls_.push_back(std::string("totals ") + r.Which + " " + std::to_string(r.BooksetNo));
    };
    s.ReportMenu = [this](const app::TReportMenuRequest& r) {
      calls_.push_back("report menu " + std::to_string(r.ReportKind) + " " + r.ListLetter);
    };
    s.ReportItems = [this](const app::TReportItemsRequest& r) {
      calls_.push_back("report items " + std::to_string(r.ReportType) + " " + r.StatusFlags);
    };
    app::RegisterMainServices(std::move(s));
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
