// The set-up a new user's journeys share: the program's real start on a
// fresh data folder (the delivered database written) with every port the
// program installs, its exit, and the steps a user repeats through the
// forms layer's scripts (a book made in the book list, a category in the
// list browser, the item editor's pages filled, a list entry found in a
// drop-down, the book list's row of a book).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/items/EditItem.h"
#include "app/items/EditorState.h"
#include "app/lists/Category.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/main/BackupDialogs.h"
#include "app/main/BookDialogs.h"
#include "app/main/BookList.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ItemList.h"
#include "app/main/MainState.h"
#include "app/reports/ReportServices.h"
#include "schema/DataFolder.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/jobs/JobsTestSupport.h"
#include "tests/app/jobs/ProgramStart.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "verifier/VerifyOracle.h"

namespace app::test {

using apptest::ExpectMsgBox;
using ui::testing::Click;
using ui::testing::ModalScript;

class FirstUseJourney : public ProgramFolderTest {
 protected:
  void TearDown() override {
    program_.reset();
    ProgramFolderTest::TearDown();
  }

  void Start() {
    // Every port, as the program installs them.
    program_ = std::make_unique<TProgramOnFolder>(data_, instance_.Path(), [] {
      AddListServices();
      AddReportServices();
    });
    ASSERT_TRUE(program_->Start());
  }
  // The user closes the main window; backed up today, no reminder comes.
  void Exit() {
    {
      ModalScript script;
      program_->Main()->Close();
      ui::testing::Idle();
      script.Verify();
    }
    EXPECT_TRUE(ui::Application->Terminated());
    program_.reset();
  }

  void NewBook(TBookList* books, const std::string& name) {
    ModalScript script;
    script.Form<TNewBook>([&](TNewBook& d) {
      d.txtBook->SetText(name);
      d.txtDescription->SetText("The " + name + " of the house");
      Click(d.cmdOK);
      return ui::mrNone;
    });
    Click(books->sbtnNew);
    script.Verify();
  }

  // A category made in the list browser's New, as the Lists menu opens it.
  void NewCategory(const std::string& name) {
    program_->Main()->OpenListBrowser(TListType::Category);
    ui::testing::Idle();
    TfrmListing* browser = Browser();
    ASSERT_NE(browser, nullptr);
    ModalScript script;
    script.Form<TfrmCategory>([&](TfrmCategory& f) {
      f.edtCategory->SetText(name);
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Click(browser->cmdNew);
    script.Verify();
    browser->Close();
    ui::testing::Idle();
  }
  TfrmListing* Browser() {
    for (int i = 0; i < program_->Main()->MDIChildCount(); ++i)
      if (auto* b = dynamic_cast<TfrmListing*>(program_->Main()->MDIChildren(i))) return b;
    return nullptr;
  }

  TItemList* Kitchen() {
    return dynamic_cast<TItemList*>(program_->Main()->FindChild("Item List: Kitchen"));
  }
  // The kitchen's list with the named item selected, as the user clicks it.
  TItemList* KitchenAt(const std::string& upperName) {
    TItemList* list = Kitchen();
    if (!list) return nullptr;
    zdb::TZDBTable& rows = *list->ItemTable;
    for (rows.First(); !rows.Eof(); rows.Next())
      if (rows.FieldByName("IT0020")->AsString() == upperName) return list;
    ADD_FAILURE() << upperName << " is not in the kitchen's list";
    return list;
  }
  static void Choose(ui::TComboBox* list, const std::string& line) {
    for (int i = 0; i < list->Items()->Count(); ++i)
      if ((*list->Items())[i] == line) return ui::testing::Choose(list, i);
    ADD_FAILURE() << line << " is not in the list";
  }
  static void Page(TEditItem* e, int page) {
    Click(e->PageButton(page));
    ui::testing::Idle();
    ASSERT_EQ(PageNumber(e->ItemEditorPage), page) << e->txtMessage->Text();
  }

  struct TNewItem {
    std::string name, category, description, purchased, paid, value, pounds, notes;
    bool receipt = false;
  };
  // Where an item stands (page 2); empty: nothing chosen.
  struct TWhere {
    std::string place, room, box;
  };
  // The pages the user fills for a new item: the item, its place in the
  // house (weight and size), its purchase and amounts, notes, the
  // insurance page and the documents.
  void FillPages(TEditItem* e, const TNewItem& item, const TWhere& where = {}) {
    Page(e, 1);
    e->edtField1->SetText(item.name);
    Choose(e->combobox1, item.category);
    e->edtField2->SetText(item.description);
    e->DBQuantity->SetText("1");
    Page(e, 2);
    if (!where.place.empty()) Choose(e->combobox1, where.place);
    if (!where.room.empty()) Choose(e->combobox2, where.room);
    if (!where.box.empty()) Choose(e->cbxBox, where.box);
    e->DBPounds->SetText(item.pounds);
    e->DBHeightInches->SetText("9");
    e->DBLengthInches->SetText("8");
    e->DBWidthInches->SetText("6");
    Page(e, 3);
    e->edtField1->SetText(item.purchased);
    e->DBEdit3->SetText(item.paid);
    e->DBEdit1->SetText(item.value);
    Page(e, 4);
    e->DBMemo1->SetText(item.notes);
    Page(e, 7);
    // A file without policies offers none.
    if (!policiesKept_) {
      EXPECT_EQ(e->combobox1->Items()->Count(), 1);
    }
    Page(e, 8);
    if (item.receipt && !e->CheckBox1->Checked()) Click(e->CheckBox1);
  }
  TEditItem* Editor() { return OpenEditItem(); }
  static int BookRowOf(TBookList* books, const std::string& name) {
    for (int row = 0; row < books->BookListGrid->RowCount(); ++row)
      if (books->BookListGrid->Cells(0, row) == name) return row;
    ADD_FAILURE() << name << " is not in the book list";
    return 1;
  }

  // The File menu's Backup into that file, without descriptions.
  void BackUpTo(const std::string& backup) {
    Settings.BackupDescriptionsOn = false;
    ModalScript script;
    script.SaveFile(backup);
    ExpectMsgBox(script, "Backup completed successfully.", "", msganswer::Ok);
    program_->Main()->BackupZDBClick();
    script.Verify();
  }
  // The File menu's Restore of that backup: the warning, the file, Yes.
  void RestoreFrom(const std::string& backup) {
    ModalScript script;
    script.Form<TfrmRestoreWarning>(ui::mrOk);
    script.OpenFile(backup);
    script.Form<TfrmMsgBoxDX>([](TfrmMsgBoxDX& box) {
      Click(box.BitBtn1);
      return ui::mrNone;
    });
    ExpectMsgBox(script, "Backup restored successfully.", apptest::KeptInventoryLine(),
                 msganswer::Ok);
    program_->Main()->RestoreZDBClick();
    script.Verify();
  }

  int32_t StoredItems() {
    EXPECT_TRUE(FindBooksetRecord(CurrentBookset, ""));
    return DataMod->System->FieldByName("SC1630")->AsInteger();
  }

  std::unique_ptr<TProgramOnFolder> program_;
  bool policiesKept_ = false;
};

}  // namespace app::test
