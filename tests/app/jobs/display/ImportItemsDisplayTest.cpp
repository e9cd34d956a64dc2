// Covers: app/jobs/ImportItemsDialog
// File > Import Items... on a real display, by keys as a user types them:
// the file named in the open dialog (in the documents folder), the preview
// read (the encoding and separator it found, the matches, the refused
// row), a match changed, the suffix chosen for a name taken already,
// Import, the summary with its refused row saved beside the sheet, and the
// new items in the kitchen's item list; the user ends the program and the
// verifier's Run All passes on the closed file. Then a file the import
// cannot read told in its box, and a sheet of rooms without places put
// under a new place the user types, the amount paid its current value.
// And a long sheet: the progress bar advancing unit by unit, Escape
// (Cancel) stopping it after the unit being written, the units done kept
// in the file's order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/jobs/ImportItemsDialog.h"
#include "app/jobs/ItemImport.h"
#include "app/jobs/JobServices.h"
#include "app/jobs/JobWrites.h"
#include "app/main/ItemList.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/SystemFields.h"
#include "tests/app/jobs/ImportFixture.h"
#include "tests/app/main/display/DisplayProgram.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using ui::display::TUser;

class ImportItemsDisplayTest : public ImportTest {
 protected:
  ImportItemsDisplayTest() {
    app::AddJobServices();
    documents_ = (std::filesystem::path(data_).parent_path() / "Documents").string();
    std::filesystem::create_directories(documents_);
    if (const char* before = std::getenv("XDG_DOCUMENTS_DIR")) before_ = before;
    setenv("XDG_DOCUMENTS_DIR", documents_.c_str(), 1);
  }
  ~ImportItemsDisplayTest() override {
    if (before_.empty())
      unsetenv("XDG_DOCUMENTS_DIR");
    else
      setenv("XDG_DOCUMENTS_DIR", before_.c_str(), 1);
  }

  template <class Form>
  static Form* Shown() {
    for (int i = 0; i < ui::Screen->FormCount(); ++i)
      if (auto* form = dynamic_cast<Form*>(ui::Screen->Forms(i))) return form;
    return nullptr;
  }
  static void Shoot(TUser& user, const std::function<ui::TRect()>& where, const std::string& name) {
    const auto rect = user.GuiValue<ui::TRect>(where);
    ASSERT_TRUE(rect.has_value());
    ui::testing::SaveImage(user.ScreenImage(*rect), tallyo::test::ScreenshotFile(name));
  }
  template <class Form>
  static void Shoot(TUser& user, const std::string& name) {
    Shoot(
        user,
        [] {
          Form* form = Shown<Form>();
          return form ? ui::display::ScreenRect(form) : ui::TRect{};
        },
        name);
  }
  // Letters, digits, blanks and points as keys.
  static void Type(TUser& user, const std::string& text) {
    for (char c : text) user.Key(c == ' ' ? "space" : c == '.' ? "period" : std::string(1, c));
  }

  std::string documents_;
  std::string before_;
};

TEST_F(ImportItemsDisplayTest, AUserImportsASheetByKeysIntoTheKitchen) {
  ASSERT_TRUE(Run(EditorRows()));
  std::ofstream(documents_ + "/sheet.csv", std::ios::binary)
      << "Name;Price;Colour;Shelf\r\nVase;12,50;blue;top\r\nLamp;1;red;low\r\n"
         "Jug;lots;green;low\r\n";
  app::TItemList* list = OpenBook("Kitchen");
  ASSERT_NE(list, nullptr);
  const std::string itemsBefore = list->txtTotalItems->Caption();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    user.Key("alt+f");
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    user.Key("i");
    ASSERT_TRUE(user.WaitUntil([] { return !ui::display::ModalFileDialogFolder().empty(); }));
    EXPECT_EQ(user.GuiValue<std::string>(ui::display::ModalFileDialogFolder).value_or(""),
              std::filesystem::canonical(documents_).string());
    ASSERT_TRUE(ui::display::WaitForModal(user, "Import Items From"));
    Shoot(
        user,
        [] {
          // The file dialog's frame: from its Cancel button's window up is
          // the toolkit's; the screen around the button is enough to see
          // the folder and the name typed.
          const ui::TRect cancel = ui::display::ModalButtonRect("Cancel");
          return ui::TRect{std::max(0, cancel.Right - 620), std::max(0, cancel.Bottom - 420),
                           cancel.Right + 10, cancel.Bottom + 10};
        },
        "import_items_display_file");
    Type(user, "sheet.csv");
    user.Key("Return");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Import Items"));

    // The preview as read: semicolons, UTF-8, the names matched, the row
    // whose amount is no amount and the lamp taken already.
    auto form = [] { return Shown<app::TfrmImportItems>(); };
    EXPECT_EQ(user.GuiValue<std::string>([&] { return form()->lblRead->Caption(); }),
              std::string("Read as UTF-8; dates as 2024-03-01 or MM/DD/YYYY; 3 rows."));
    EXPECT_EQ(user.GuiValue<int>([&] { return form()->cbxSeparator->ItemIndex(); }), 1);
    EXPECT_EQ(user.GuiValue<std::string>([&] { return (*form()->lstColumns->Items())[2]; }),
              std::string("Colour  ->  Color"));
    EXPECT_EQ(user.GuiValue<std::string>([&] { return form()->grdPreview->Cells(1, 1); }),
              std::string("12.5"));
    EXPECT_EQ(
        user.GuiValue<std::string>([&] { return form()->memRefused->Lines()->Text(); }),
        std::string("Line 3: the Item \"Lamp\": an item or box of that name exists already.\r\n"
                    "Line 4: the Amount Paid \"lots\" is not an amount.\r\n"));

    // The colour left out: its line chosen in the list, then the first
    // choice of "Goes into".
    user.Key("alt+c");
    user.Key("Down");
    user.Key("Down");
    ASSERT_TRUE(user.WaitUntil([&] { return form()->cbxMatch->Text() == "Color"; }));
    user.Key("alt+g");
    user.Key("Home");
    ASSERT_TRUE(user.WaitUntil([&] {
      return (*form()->lstColumns->Items())[2] == "Colour  ->  (left out)" &&
             form()->grdPreview->ColCount() == 2;
    }));

    // The lamp imported under the suffix offered.
    user.Key("alt+t");
    user.Key("Down");
    ASSERT_TRUE(user.WaitUntil([&] {
      return form()->edtSuffix->Enabled() && form()->memRefused->Lines()->Text().find(
                                                 "Renamed, as their names are taken:\r\n"
                                                 "  Line 3: Lamp (2)") != std::string::npos;
    }));
    EXPECT_EQ(user.GuiValue<std::string>([&] { return form()->grdPreview->Cells(0, 2); }),
              std::string("Lamp (2)"));
    Shoot<app::TfrmImportItems>(user, "import_items_display_preview");
    user.Key("alt+i");

    ASSERT_TRUE(user.WaitUntil([] { return Shown<app::TfrmImportSummary>() != nullptr; }));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Import Items"));
    auto summary = [] { return Shown<app::TfrmImportSummary>(); };
    EXPECT_EQ(user.GuiValue<std::string>([&] { return summary()->lblImported->Caption(); }),
              std::string("2 items were imported."));
    EXPECT_EQ(user.GuiValue<std::string>([&] { return summary()->lblRefused->Caption(); }),
              std::string("1 row was refused."));
    Shoot<app::TfrmImportSummary>(user, "import_items_display_summary");
    user.Key("alt+s");
    ASSERT_TRUE(user.WaitUntil([] { return !ui::display::ModalFileDialogFolder().empty(); }));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Save Refused Rows"));
    // The name offered, in the documents folder.
    user.Key("Return");
    ASSERT_TRUE(
        user.WaitUntil([] { return ui::display::ModalText().find("1 refused row was") == 0; }));
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([&] { return summary() && ui::display::IsActive(summary()); }));
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    // The kitchen's list shows them.
    EXPECT_TRUE(user.WaitUntil([&] { return list->txtTotalItems->Caption() != itemsBefore; }))
        << itemsBefore;
    Shoot(
        user, [&] { return ui::display::ScreenRect(list); }, "import_items_display_list");
    ASSERT_TRUE(ExitByTheFileMenu(user));
  });
  End();
  ExpectVerifiedClosed("the import on a real display");
  std::ifstream saved(documents_ + "/refused rows.csv", std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(saved), {});
  EXPECT_EQ(bytes,
            "Line,Reason,Name,Price,Colour,Shelf\r\n"
            "4,\"Line 4: the Amount Paid \"\"lots\"\" is not an amount.\",Jug,lots,green,low\r\n");
}

TEST_F(ImportItemsDisplayTest, ABrokenFileIsToldAndRoomsWithoutPlacesGoUnderThePlaceTyped) {
  Rows rows = EditorRows();
  // The next numbers after the fixture's entries.
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::NextCategory, 3},
                          {schema::system::NextPlace, 3},
                          {schema::system::NextRoom, 3}});
  ASSERT_TRUE(Run(rows));
  std::ofstream(documents_ + "/broken.csv", std::ios::binary)
      << "Item,Notes\r\nVase,\"an open quote\r\nthat never closes\r\n";
  std::ofstream(documents_ + "/rooms.csv", std::ios::binary)
      << "Name,Location,Price\r\nSofa,Porch,300\r\nOar,Boathouse,20\r\n";
  auto form = [] { return Shown<app::TfrmImportItems>(); };
  auto open = [&](TUser& user, const std::string& file) {
    user.Key("alt+f");
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    user.Key("i");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Import Items From"));
    Type(user, file);
    user.Key("Return");
  };
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    open(user, "broken.csv");
    ASSERT_TRUE(user.WaitUntil(
        [] { return ui::display::ModalText().find("The file cannot be imported.") == 0; }));
    EXPECT_NE(user.GuiValue<std::string>(ui::display::ModalText)
                  .value_or("")
                  .find("Line 2: a quoted field is not closed."),
              std::string::npos);
    Shoot(
        user,
        [] {
          const ui::TRect ok = ui::display::ModalButtonRect("OK");
          return ui::TRect{std::max(0, ok.Left - 330), std::max(0, ok.Top - 150), ok.Right + 330,
                           ok.Bottom + 12};
        },
        "import_items_display_broken");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));

    open(user, "rooms.csv");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Import Items"));
    EXPECT_EQ(user.GuiValue<std::string>([&] { return form()->lblValueNote->Caption(); }),
              std::string("No column gives the current value: it will be the amount paid."));
    EXPECT_EQ(user.GuiValue<bool>([&] { return form()->cbxRoomPlace->Enabled(); }), true);
    EXPECT_EQ(user.GuiValue<std::string>([&] { return form()->cbxRoomPlace->Text(); }),
              std::string("House"));
    // A new place typed over the one offered.
    user.Key("alt+p");
    user.Key("ctrl+a");
    Type(user, "Lake Cabin");
    user.Key("Tab");
    ASSERT_TRUE(user.WaitUntil([&] {
      return form()->lblRoomPlaceNote->Caption() == "A new place: made with the missing entries.";
    }));
    EXPECT_NE(user.GuiValue<std::string>([&] { return form()->memRefused->Lines()->Text(); })
                  .value_or("")
                  .find("  Place Lake Cabin\r\n"),
              std::string::npos);
    user.Key("alt+e");
    ASSERT_TRUE(user.WaitUntil([&] { return form()->ckbCreate->Checked(); }));
    Shoot<app::TfrmImportItems>(user, "import_items_display_rooms");
    user.Key("alt+i");
    ASSERT_TRUE(user.WaitUntil([] { return Shown<app::TfrmImportSummary>() != nullptr; }));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Import Items"));
    EXPECT_EQ(user.GuiValue<std::string>(
                  [&] { return Shown<app::TfrmImportSummary>()->lblImported->Caption(); }),
              std::string("2 items were imported."));
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(ExitByTheFileMenu(user));
  });
  End();
  ExpectVerifiedClosed("rooms under a new place");
}

constexpr int kRows = 4000;
constexpr int kUnit = 20;

TEST_F(ImportItemsDisplayTest, TheProgressAdvancesAndCancelKeepsTheUnitsDone) {
  ASSERT_TRUE(Run(EditorRows()));
  // Units of 20 rows, each committed: the bar moves at each.
  {
    std::ofstream sheet(documents_ + "/long.csv", std::ios::binary);
    sheet << "Item,Purchase Date,Amount Paid\r\n";
    for (int n = 1; n <= kRows; ++n) sheet << "Long item " << n << ",2024-03-01," << n << "\r\n";
  }
  app::TJobWrites::SetBatchRows(kUnit);
  auto form = [] { return Shown<app::TfrmImportItems>(); };
  int32_t imported = 0;
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([] { return !app::StartUp.FirstPaint; }));
    user.Key("alt+f");
    ASSERT_TRUE(user.WaitUntil(ui::display::MenuOpen));
    user.Key("i");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Import Items From"));
    Type(user, "long.csv");
    user.Key("Return");
    ASSERT_TRUE(ui::display::WaitForModal(user, "Import Items"));
    EXPECT_EQ(user.GuiValue<bool>([&] { return form()->Progress->Visible(); }), false);
    user.Key("alt+i");
    // The bar shows and moves on: seen at one unit, then at a later one.
    ASSERT_TRUE(user.WaitUntil([&] {
      return form() && form()->Progress->Visible() && form()->Progress->Position() >= kUnit;
    }));
    const int first = user.GuiValue<int>([&] { return form()->Progress->Position(); }).value_or(0);
    ASSERT_TRUE(user.WaitUntil([&] { return form()->Progress->Position() > first; }));
    EXPECT_EQ(user.GuiValue<int>([&] { return form()->Progress->Max(); }), kRows);
    Shoot<app::TfrmImportItems>(user, "import_items_display_progress");
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return Shown<app::TfrmImportSummary>() != nullptr; }));
    ASSERT_TRUE(ui::display::WaitForModal(user, "Import Items"));
    auto summary = [] { return Shown<app::TfrmImportSummary>(); };
    const std::string stopped =
        user.GuiValue<std::string>([&] { return summary()->lblStopped->Caption(); }).value_or("");
    EXPECT_NE(stopped.find(": You cancelled the import.\r\n"), std::string::npos) << stopped;
    EXPECT_NE(stopped.find("; the rows before it are kept."), std::string::npos) << stopped;
    Shoot<app::TfrmImportSummary>(user, "import_items_display_cancelled");
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    // The rows imported are the file's first ones (-1: not so).
    imported = user.GuiValue<int32_t>([] {
                     int32_t n = 0;
                     bool gap = false;
                     for (int i = 1; i <= kRows; ++i) {
                       const bool present = FindItem("Long item " + std::to_string(i));
                       if (present && gap) return -1;
                       if (present) ++n;
                       gap = !present;
                     }
                     return n;
                   })
                   .value_or(-2);
    ASSERT_TRUE(ExitByTheFileMenu(user));
  });
  app::TJobWrites::SetBatchRows(0);
  End();
  // Whole units, the first of the file, none after the cancel.
  EXPECT_GT(imported, kUnit);
  EXPECT_LT(imported, kRows);
  EXPECT_EQ(imported % kUnit, 0) << imported;
  ExpectVerifiedClosed("an import cancelled");
}

}  // namespace
}  // namespace apptest
