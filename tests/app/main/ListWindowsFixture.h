// The book list and the item lists in the program as it runs: the
// verifier's consistent inventory (the kitchen, 25, with LAMP and TOASTER;
// the garage, 26, with DRILL on a claim and SAW) in Arial 10, the program
// started on it on 15 June 2024 with the real list windows and the stubs of
// ProgramFixture.h for everything above the main window, the book list
// opened by the first paint (the window-state file is empty), and the
// verifier's Run All on the closed file as the judge of every change.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/main/BookList.h"
#include "app/main/ItemList.h"
#include "app/main/ListWindows.h"
#include "app/main/Reminder.h"
#include "schema/DataFolder.h"
#include "schema/SystemFields.h"
#include "tests/app/datamodel/RollUpFixture.h"
#include "tests/app/main/ProgramFixture.h"
#include "tests/common/Screenshots.h"
#include "verifier/VerifyOracle.h"

namespace apptest {

using verifier::test::Rows;

class ListWindowsTest : public ProgramTest {
 protected:
  ListWindowsTest() {
    clock_.SetNow(verifier::test::FixtureToday());
    // The program's own list windows in place of their stubs.
    app::AddListWindowServices();
  }

  // The rows the program starts on: the inventory in the list font.
  static Rows StartRows() {
    Rows rows = app::test::RollUpRows();
    verifier::test::Change(
        rows, "System", {{schema::system::Bookset, 0}},
        {{schema::system::ListFontName, "Arial"}, {schema::system::ListFontSize, 10}});
    return rows;
  }

  // Writes the rows and the empty window-state file beside them, starts
  // the program and shows its main window; false when it did not start.
  bool Run(const Rows& rows = StartRows()) {
    verifier::test::WriteRows(data_, rows);
    const std::filesystem::path database = schema::DatabaseFileIn(data_);
    std::ofstream(database.parent_path() / schema::kWindowStateFileName, std::ios::binary);
    if (!StartAndShow()) return false;
    return Main() != nullptr && !app::StartUp.FirstPaint;
  }

  app::TBookList* Books() const { return app::OpenBookList(); }

  // Opens the item list of a book as the book list does, and lets it paint.
  app::TItemList* OpenBook(const std::string& name) {
    app::ItemListHandOver.SelectedBookName = name;
    Main()->ShowItems();
    ui::testing::Idle();
    return ItemList("Item List: " + name);
  }

  // The item list child of that caption, or null.
  app::TItemList* ItemList(const std::string& caption) const {
    return dynamic_cast<app::TItemList*>(Main()->FindChild(caption));
  }

  // The user ends the program (the backup reminder answered Exit). Only
  // the headless mode answers the reminder from a script: on a real
  // display it waits for its user (ExitByTheFileMenu, DisplayProgram.h).
  void ExitProgram() {
    ASSERT_TRUE(ui::testing::Enabled())
        << "on a real display the user ends the program: ExitByTheFileMenu, then End";
    {
      ui::testing::ModalScript script;
      script.Form<app::TfrmReminder>(ui::mrCancel);
      Main()->Close();
      ui::testing::Idle();
    }
    End();
  }

  // The program ends, then Run All of the verifier on the file passes.
  void ExpectVerifiedAfterExit(const std::string& step) {
    ExitProgram();
    if (HasFatalFailure()) return;
    ExpectVerifiedClosed(step);
  }

  // Run All of the verifier on the file of the program that has ended.
  void ExpectVerifiedClosed(const std::string& step) {
    SCOPED_TRACE(step);
    const verifier::VerifyRunResult result =
        verifier::RunAllTests(schema::DatabaseFileIn(data_), &clock_);
    std::string lines;
    for (const std::string& line : result.Lines) lines += line + "\n";
    EXPECT_TRUE(result.Passed) << lines;
    EXPECT_EQ(result.Error, "");
  }

  // The grid's cells of a row, "|"-separated (the hidden column too).
  std::string RowText(int row) const {
    std::string text;
    for (int col = 0; col < 5; ++col) {
      if (col) text += "|";
      text += Books()->BookListGrid->Cells(col, row);
    }
    return text;
  }

  // The window as its user sees it, beside the test program.
  static void Screenshot(ui::TForm* form, const std::string& name) {
    tallyo::test::Screenshot(form, name);
  }
};

}  // namespace apptest
