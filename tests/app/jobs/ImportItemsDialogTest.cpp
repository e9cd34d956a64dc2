// Covers: app/jobs/ImportItemsDialog, app/jobs/ImportMatches
// File > Import Items... as its user runs it: the file chosen, the window
// showing how it was read, its column matches (one changed by the user), the
// preview and the refused rows, Import into the chosen book and the summary
// with its refused rows saved; Cancel writes nothing; the user's own
// matches preset at the next import.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/datamodel/DataMod.h"
#include "app/jobs/ImportItemsDialog.h"
#include "app/jobs/ImportMatches.h"
#include "app/jobs/JobServices.h"
#include "app/main/MainState.h"
#include "platform/os/File.h"
#include "platform/ui/Testing.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/items/EditorFixture.h"

namespace apptest {
namespace {

using ui::testing::ModalScript;

class ImportItemsDialogTest : public EditorTest {
 protected:
  ImportItemsDialogTest() { app::AddJobServices(); }
  std::string Path(const std::string& name) const {
    return (std::filesystem::path(data_).parent_path() / name).string();
  }
};

TEST_F(ImportItemsDialogTest, TheFileMenusImportShowsThePreviewAndImportsWhatPasses) {
  ASSERT_TRUE(Run(EditorRows()));
  const std::string file = Path("sheet.csv");
  std::ofstream(file, std::ios::binary)
      << "Name;Price;Colour;Shelf\r\nVase;12,50;blue;top\r\nLamp;1;red;low\r\n";
  for (bool import : {false, true}) {
    SCOPED_TRACE(import ? "import" : "cancel");
    ModalScript script;
    script.OpenFile(file);
    script.Form<app::TfrmImportItems>([&](app::TfrmImportItems& f) {
      EXPECT_EQ(f.cbxSeparator->ItemIndex(), 1);
      EXPECT_EQ(f.lblRead->Caption(), "Read as UTF-8; dates as 2024-03-01 or MM/DD/YYYY; 2 rows.");
      EXPECT_EQ((*f.lstColumns->Items())[0], "Name  ->  Item");
      EXPECT_EQ((*f.lstColumns->Items())[3], "Shelf  ->  (left out)");
      // The user puts the shelf into the document location.
      f.lstColumns->SetItemIndex(3);
      f.ColumnClick();
      EXPECT_EQ(f.cbxMatch->ItemIndex(), 0);
      ui::testing::Choose(f.cbxMatch, 1 + 66);  // Document Location
      EXPECT_EQ((*f.lstColumns->Items())[3], "Shelf  ->  Document Location");
      EXPECT_EQ(f.grdPreview->Cells(0, 0), "Item");
      EXPECT_EQ(f.grdPreview->Cells(1, 1), "12.5");
      EXPECT_EQ(f.memRefused->Lines()->Text().find(
                    "Line 3: the Item \"Lamp\": an item or box of that name exists already."),
                0u);
      if (!import) return ui::mrCancel;
      ui::testing::Click(f.bbtnImport);
      return f.ModalResult();
    });
    if (import)
      script.Form<app::TfrmImportSummary>([&](app::TfrmImportSummary& s) {
        EXPECT_EQ(s.lblImported->Caption(), "1 item was imported.");
        EXPECT_EQ(s.lblRefused->Caption(), "1 row was refused.");
        return ui::mrOk;
      });
    Main()->MenuItem({"&File", "&Import Items..."})->Click();
    script.Verify();
    zdb::TZDBTable& items = *app::DataMod->Items;
    app::TDataMod::OpenOnFirstUse(items, schema::items::ByItemAllIndex);
    EXPECT_EQ(items.LocateKey({0, std::string("VASE")}), import);
  }
  ExpectVerifiedAfterExit("import");
}

// The suffix chosen in the window: the taken name renamed in the preview and
// by the import, with the suffix as typed last; a blank one is refused
// before anything is written.
TEST_F(ImportItemsDialogTest, TheSuffixChosenRenamesTheTakenNameAndABlankOneIsRefused) {
  ASSERT_TRUE(Run(EditorRows()));
  const std::string file = Path("taken.csv");
  std::ofstream(file, std::ios::binary) << "Name\r\nLamp\r\nVase\r\n";
  {
    ModalScript script;
    script.OpenFile(file);
    script.Form<app::TfrmImportItems>([&](app::TfrmImportItems& f) {
      EXPECT_FALSE(f.edtSuffix->Enabled());
      ui::testing::Choose(f.cbxTaken, 1);
      EXPECT_TRUE(f.edtSuffix->Enabled());
      EXPECT_EQ(f.grdPreview->Cells(0, 1), "Lamp (2)");
      EXPECT_EQ(f.memRefused->Lines()->Text(),
                "Renamed, as their names are taken:\r\n  Line 2: Lamp (2)\r\n");
      f.edtSuffix->SetText("  ");
      ui::testing::Click(f.bbtnImport);
      EXPECT_FALSE(f.Imported);
      f.edtSuffix->SetText(" #2");
      ui::testing::Click(f.bbtnImport);
      return f.ModalResult();
    });
    app::test::ExpectWarning(script, "Please type the suffix for item names taken already.");
    script.Form<app::TfrmImportSummary>([](app::TfrmImportSummary& s) {
      EXPECT_EQ(s.lblImported->Caption(), "2 items were imported.");
      EXPECT_EQ(s.lblRefused->Caption(), "0 rows were refused.");
      return ui::mrOk;
    });
    Main()->MenuItem({"&File", "&Import Items..."})->Click();
    script.Verify();
  }
  zdb::TZDBTable& items = *app::DataMod->Items;
  app::TDataMod::OpenOnFirstUse(items, schema::items::ByItemAllIndex);
  EXPECT_TRUE(items.LocateKey({0, schema::KeyName("Lamp #2")}));
  ExpectVerifiedAfterExit("import");
}

// The matches the user changed and imported with are preset at the next
// import of a file with those headers (before the synonyms); a cancelled
// import keeps nothing, and a kept match to a column the program does not
// have is passed over.
TEST_F(ImportItemsDialogTest, TheUsersOwnMatchesArePresetAtTheNextImport) {
  ASSERT_TRUE(Run(EditorRows()));
  const std::string kept = app::StartUp.DataFolder + "/" + app::kImportMatchesFile;
  const std::string first = Path("first.csv");
  std::ofstream(first, std::ios::binary) << "Name,Colour,Shelf,Price\r\nVase,blue,top,5\r\n";
  for (bool import : {false, true}) {
    SCOPED_TRACE(import ? "import" : "cancel");
    ModalScript script;
    script.OpenFile(first);
    script.Form<app::TfrmImportItems>([&](app::TfrmImportItems& f) {
      EXPECT_EQ((*f.lstColumns->Items())[1], "Colour  ->  Color");
      for (auto [line, match] :
           {std::pair{1, "(left out)"}, {2, "Document Location"}, {3, "Current Value"}}) {
        f.lstColumns->SetItemIndex(line);
        f.ColumnClick();
        ui::testing::Choose(f.cbxMatch, f.cbxMatch->Items()->IndexOf(match));
      }
      if (!import) return ui::mrCancel;
      ui::testing::Click(f.bbtnImport);
      return f.ModalResult();
    });
    if (import)
      script.Form<app::TfrmImportSummary>([](app::TfrmImportSummary&) { return ui::mrOk; });
    Main()->MenuItem({"&File", "&Import Items..."})->Click();
    script.Verify();
    EXPECT_EQ(std::filesystem::exists(kept), import);
  }
  // A kept match to a column the program no longer has.
  std::ofstream(kept, std::ios::binary | std::ios::app) << "Name,Gross Weight\r\n";

  const std::string next = Path("next.csv");
  std::ofstream(next, std::ios::binary) << "SHELF;colour;Name;price\r\nJug;red;Jug;7\r\n";
  {
    ModalScript script;
    script.OpenFile(next);
    script.Form<app::TfrmImportItems>([&](app::TfrmImportItems& f) {
      EXPECT_EQ((*f.lstColumns->Items())[0], "SHELF  ->  Document Location");
      EXPECT_EQ((*f.lstColumns->Items())[1], "colour  ->  (left out)");
      EXPECT_EQ((*f.lstColumns->Items())[2], "Name  ->  Item");
      EXPECT_EQ((*f.lstColumns->Items())[3], "price  ->  Current Value");
      return ui::mrCancel;
    });
    Main()->MenuItem({"&File", "&Import Items..."})->Click();
    script.Verify();
  }
  ExpectVerifiedAfterExit("imports");
}

}  // namespace
}  // namespace apptest
