// The window-state file: the records, the windows of the last exit
// reopened in their stacking order at the next start, other booksets'
// records, short and missing files, the picture window's subject, failed
// writes (a record, every record, the new file's creation, its sync), and
// windows brought back inside the frame.
#include "app/main/WindowState.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/MainForm.h"
#include "app/main/MainState.h"
#include "app/main/Reminder.h"
#include "platform/os/File.h"
#include "platform/ui/Testing.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/main/ProgramFixture.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using ui::testing::ModalScript;

// The tests below build the expected files with the program's own function. The next test pins its
// output to literal strings, so the other tests can rely on it.
std::string Record(const std::string& bookset, const std::string& key) {
  return app::WindowStateRecord(bookset, key);
}

// Two fields of 12 characters, filled up with blanks and with no separator or line end. The
// bookset is put in capitals and the key keeps its case. A longer key is cut, so "The Big Living
// Room" becomes "The Big Livi".
TEST(WindowStateRecord, IsTheBooksetAndTheKeyIn24Bytes) {
  EXPECT_EQ(Record("Household", "BOOKLIST"), "HOUSEHOLD   BOOKLIST    ");
  EXPECT_EQ(Record("Home", "The Big Living Room"), "HOME        The Big Livi");
  EXPECT_EQ(Record("Home", "BOX12"), "HOME        BOX12       ");

  using Records = std::vector<std::string>;
  const std::string a = Record("HOME", "BOOKLIST"), b = Record("HOME", "ITEMSALL");
  EXPECT_EQ(app::WindowStateRecords(""), Records{});
  EXPECT_EQ(app::WindowStateRecords("HOME       "), Records{}) << "11 bytes hold no record";
  EXPECT_EQ(app::WindowStateRecords(a + b), (Records{a, b}));
  // Two records and 6 more bytes make 54. The reader takes whole blocks of 24 and ignores the
  // rest.
  EXPECT_EQ(app::WindowStateRecords(a + b + "HOME  "), (Records{a, b}))
      << "a last record cut short is dropped";
}

// Some captions are matched by their beginning, as with "Item List: " or "Pictures", others as a
// whole: "Categories" is a list browser, but "Categories 2" is nothing known and leaves no record.
TEST(WindowStateEntry, ComesFromTheCaptionInTheTablesOrder) {
  using Kind = app::TWindowStateEntry::Kind;
  struct Case {
    const char* caption;
    Kind kind;
    // For a box this is its name, while the file holds its number, as in BOX3. The name has to be
    // looked up when the record is written, and the number when it is read.
    const char* key;
    // A blank means that there is none. The list browsers have the same letter in both columns,
    // whereas the book list, ALL ITEMS and the pictures have a geometry but no list letter.
    char geometry, list;
  } cases[] = {
      {"View Item", Kind::ItemEditor, "", ' ', ' '},
      {"New  ", Kind::ItemEditor, "", ' ', ' '},
      {"Item Books", Kind::Geometry, "BOOKLIST", 'B', ' '},
      {"ALL ITEMS", Kind::Geometry, "ITEMSALL", 'A', ' '},
      {"Categories", Kind::Geometry, "CategoryList", 'C', 'C'},
      {"Claims", Kind::Geometry, "ClaimList", 'L', 'L'},
      {"Insurance", Kind::Geometry, "PolicyList", 'I', 'I'},
      {"Places", Kind::Geometry, "PlaceList", 'P', 'P'},
      {"Rooms in House", Kind::Geometry, "RoomList", 'R', 'R'},
      {"Pictures - LAMP", Kind::Geometry, "Pictures", 'M', ' '},
      {"Zones", Kind::Geometry, "ZoneList", 'Z', 'Z'},
      {"Boxes", Kind::Geometry, "BoxList", 'X', 'X'},
      {"Warranties", Kind::Geometry, "WarrantyList", 'W', 'W'},
      {"Conditions", Kind::Geometry, "Condition", 'O', 'O'},
      {"Entities", Kind::Geometry, "EntityList", 'E', 'E'},
      {"Items In Box: Crate", Kind::Box, "Crate", ' ', ' '},
      {"Item List: Attic", Kind::Book, "Attic", ' ', ' '},
      {"Categories 2", Kind::None, "", ' ', ' '},
      {"Bookset Totals", Kind::None, "", ' ', ' '},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    app::TWindowStateEntry e = app::WindowStateEntryOf(c.caption);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.key, c.key);
    EXPECT_EQ(e.geometryKind, c.geometry);
    EXPECT_EQ(e.listLetter, c.list);
  }
  // An unknown letter yields a null pointer, so a caller must check the result before using it as
  // the next line does.
  EXPECT_EQ(app::GeometryFields('Q'), nullptr);
  EXPECT_EQ((*app::GeometryFields('B'))[0].Name, "SC0480");
}

// A file of bookset 0 ("Household") with a book "Attic" (25) and a box
// "Crate" (3); backed up yesterday, so that no exit asks.
class WindowStateTest : public ProgramTest {
 protected:
  void BuildInventory(bool stateFile = true) {
    // Entry 3 under list type X is what a BOX3 record refers to.
    schema::Row crate = tallyo::test::FixtureRow("Lists",
                                                 {{schema::lists::Bookset, 0},
                                                  {schema::lists::ListType, "X"},
                                                  {schema::lists::Entry, 3},
                                                  {schema::lists::UpperName, "CRATE"},
                                                  {schema::lists::Name, "Crate"}},
                                                 schema::Row(schema::kListsTable));
    // Book 26 has a name of 19 characters, too long for the 12 of a record's key. The tests of cut
    // names depend on it.
    Build({{schema::system::LastBackup, 45821.0}},
          {BookRow(0, 25, "Attic"), BookRow(0, 26, "The Big Living Room"), crate}, stateFile);
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    // Child 0 is the active window, so the captions run from the front of the stack to the back.
    for (int i = 0; i < Main()->MDIChildCount(); ++i)
      captions.push_back(Main()->MDIChildren(i)->Caption());
    return captions;
  }
  // The calls of the earlier run are cleared so that calls_ holds just what the new start opens. A
  // failed ASSERT_TRUE in a helper leaves the helper and not the test, so the test goes on after
  // it.
  void Restart() {
    End();
    ui::testing::Reset();
    calls_.clear();
    ASSERT_TRUE(StartAndShow());
  }
};

TEST_F(WindowStateTest, ExitAndRestartReopenTheWindowsInTheirStackingOrder) {
  BuildInventory();
  ASSERT_TRUE(StartAndShow());  // the book list: nothing in the file
  // ShowItems and ShowBoxItems take no arguments. They find the book or box in the hand-over,
  // which therefore has to be filled before each call.
  app::ItemListHandOver.SelectedBookName = "Attic";
  Main()->ShowItems();
  app::ItemListHandOver.RequestedBoxName = "Crate";
  Main()->ShowBoxItems();
  Main()->OpenListBrowser(app::TListType::Category);
  Main()->ItemsAllClick();
  const std::vector<std::string> stacked = {"ALL ITEMS", "Categories", "Items In Box: Crate",
                                            "Item List: Attic", "Item Books"};
  EXPECT_EQ(Captions(), stacked);
  // Child 0 is ALL ITEMS, the window opened last. Its new bounds should turn up in the bookset's
  // row after the exit.
  Main()->MDIChildren(0)->SetBounds(10, 20, 330, 240);
  Exit();
  EXPECT_FALSE(app::OpenWindows.ListWindowOpen[app::TListType::Category]);
  End();

  // The file lists the windows from back to front, the reverse of the captions above. Reopening
  // them in file order puts each on top of the one before, so the active window has to be the last
  // record.
  const std::string written = Record("Household", "BOOKLIST") + Record("Household", "Attic") +
                              Record("Household", "BOX3") + Record("Household", "CategoryList") +
                              Record("Household", "ITEMSALL");
  EXPECT_EQ(ReadFile(StateFile()), written);
  EXPECT_EQ(ReadFile(StateFile("wsxqctrl.xxx")), "") << "the file before this write";
  // The records go into this file first, and it takes the place of the old one once it is
  // complete. None may be left after a good exit.
  EXPECT_FALSE(std::filesystem::exists(StateFile("wsxqctrl.new")));
  schema::Row row0 = SystemRow(0);
  EXPECT_EQ(Int(row0, "SC1870"), 240);  // ALL ITEMS: height, left, top, width
  EXPECT_EQ(Int(row0, "SC1880"), 10);
  EXPECT_EQ(Int(row0, "SC1890"), 20);
  EXPECT_EQ(Int(row0, "SC1900"), 330);
  EXPECT_EQ(Int(row0, "SC0510"), 300) << "the book list's width";

  ui::testing::Reset();
  calls_.clear();
  ASSERT_TRUE(StartAndShow());
  EXPECT_EQ(calls_, (std::vector<std::string>{"book list", "item list Item List: Attic",
                                              "item list Items In Box: Crate", "browser C",
                                              "item list ALL ITEMS"}));
  EXPECT_EQ(Captions(), stacked) << "the active one at exit is active again";
  Exit();
  End();
  EXPECT_EQ(ReadFile(StateFile()), written);
  // The safety copy is now the file from the first exit. As the same windows were open both times,
  // it equals the new one.
  EXPECT_EQ(ReadFile(StateFile("wsxqctrl.xxx")), written);
}

TEST_F(WindowStateTest, AnotherBooksetsRecordsAreSkippedAndGoneAfterTheNextExit) {
  BuildInventory();
  // The second record is given its bookset in small letters, but Record puts it in capitals, so it
  // belongs to the open bookset.
  WriteStateFile(Record("Other", "BOOKLIST") + Record("household", "ITEMSALL") +
                 Record("Other", "Attic"));
  ASSERT_TRUE(StartAndShow());
  // The book list opens by itself only when no record reopens a window, so it is missing here.
  EXPECT_EQ(calls_, std::vector<std::string>{"item list ALL ITEMS"});
  Exit();
  End();
  // The exit writes the file afresh from the windows that are open and carries nothing over, so
  // the records of the other bookset disappear.
  EXPECT_EQ(ReadFile(StateFile()), Record("Household", "ITEMSALL"));
}

TEST_F(WindowStateTest, AShortFileOrNoneOpensTheBookList) {
  struct Case {
    const char* name;
    bool exists;
    std::string bytes;
    std::vector<std::string> calls;
  } cases[] = {
      {"empty", true, "", {"book list"}},
      {"11 bytes", true, "HOUSEHOLD  ", {"book list"}},
      {"a record and a part",
       true,
       Record("Household", "ITEMSALL") + "HOUSEH",
       {"item list ALL ITEMS"}},
      // A folder without the file (a tool made it) gets the delivered one.
      {"missing", false, "", {"book list"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, since the exit of the case before has written a file
    // there.
    std::filesystem::remove_all(data_);
    BuildInventory(c.exists);
    if (c.exists) WriteStateFile(c.bytes);
    calls_.clear();
    ASSERT_TRUE(StartAndShow());
    EXPECT_EQ(calls_, c.calls);
    EXPECT_TRUE(std::filesystem::exists(StateFile()));
    Exit();
    End();
    // The exit records the one window that was opened, so a damaged or missing file is whole again
    // after a single run.
    EXPECT_EQ(ReadFile(StateFile()),
              Record("Household", c.calls[0] == "book list" ? std::string("BOOKLIST")
                                                            : std::string("ITEMSALL")));
    ui::testing::Reset();
  }
  // Gone while the program runs: the exit says so and makes none.
  ASSERT_TRUE(StartAndShow());
  // The start above found the file, and it goes away only now. An exit must not quietly create a
  // new one in its place.
  std::filesystem::remove(StateFile());
  {
    ModalScript script;
    ExpectMsgBox(script, "Could not find Active Forms File", "wsxqctrl.dfx", 1);
    Exit();
  }
  End();
  EXPECT_FALSE(std::filesystem::exists(StateFile()));
}

TEST_F(WindowStateTest, ABoxRecordNamingNoBoxReopensNothing) {
  BuildInventory();
  // Entry 99 does not exist and "ab" is no number. Either could end up as a box number of zero or
  // less if it were not refused, so the valid BOX3 comes last to show that reading goes on past
  // them.
  WriteStateFile(Record("Household", "BOX99") + Record("Household", "BOXab") +
                 Record("Household", "BOX3"));
  ASSERT_TRUE(StartAndShow());
  EXPECT_EQ(calls_, std::vector<std::string>{"item list Items In Box: Crate"})
      << "a box that is gone, or no number, opens no window of no box";
}

TEST_F(WindowStateTest, ABookNameLongerThanTheKeyComesBackCutAndIsNotFound) {
  BuildInventory();
  ASSERT_TRUE(StartAndShow());
  app::ItemListHandOver.SelectedBookName = "The Big Living Room";
  Main()->ShowItems();
  Exit();
  End();
  // The expected record is built from the cut name and has the same 24 bytes as one built from the
  // full name. The part that was cut cannot be recovered at the next start.
  EXPECT_EQ(ReadFile(StateFile()),
            Record("Household", "BOOKLIST") + Record("Household", "The Big Livi"));
  ui::testing::Reset();
  calls_.clear();
  ModalScript script;
  // The program looks for a book called exactly "The Big Livi". It does not try names that merely
  // begin that way, so the user gets this warning.
  script.Form<app::TfrmWarning>([](app::TfrmWarning& box) {
    EXPECT_EQ(box.lblWarning->Caption(), "Unable to find Item Book: The Big Livi");
    return ui::mrOk;
  });
  ASSERT_TRUE(StartAndShow());
  // The failed lookup must not make an item list window, so the book list is the one call.
  EXPECT_EQ(calls_, std::vector<std::string>{"book list"});
}

TEST_F(WindowStateTest, ThePictureWindowReopensOnItsSubject) {
  BuildInventory();
  ASSERT_TRUE(StartAndShow());
  // The subject has to be in place before the window is shown. Its record in the file says just
  // "Pictures", so the entry 5, the 2 and the letter R are kept in the bookset's row instead, as
  // the checks below show.
  app::PictureWindow.ImageSubject = {0, 'R', 2, 5, ""};
  Main()->ShowImageWindow();
  Exit();
  End();
  schema::Row row0 = SystemRow(0);
  EXPECT_EQ(Int(row0, "SC0380"), 5);
  EXPECT_EQ(Int(row0, "SC0395"), 2);
  EXPECT_EQ(Text(row0, "SC0400"), "R");
  Restart();
  EXPECT_EQ(calls_, (std::vector<std::string>{"book list", "pictures R 5"}));

  // Closed before the exit: its record is gone and nothing reopens it; a
  // stale record with no subject stored reopens nothing either.
  for (int i = Main()->MDIChildCount() - 1; i >= 0; --i)
    if (Main()->MDIChildren(i)->Caption() == "Pictures") Main()->MDIChildren(i)->Close();
  Exit();
  End();
  // A value of -1 means that no subject is stored. Without it the next start would find the old
  // entry 5.
  EXPECT_EQ(Int(SystemRow(0), "SC0380"), -1);
  // The record is put back by hand, so the file asks for a picture window while the row has no
  // subject for it.
  WriteStateFile(Record("Household", "Pictures"));
  Restart();
  EXPECT_EQ(calls_, std::vector<std::string>{"book list"});
}

TEST_F(WindowStateTest, AFailedWriteLosesItsRecordAndAFailedSyncKeepsTheOldFile) {
  // Item lists only: they write nothing to the database as they close, so
  // that the faults meet the window-state file's own writes.
  BuildInventory();
  // With this record the start reopens an item list and does not fall back on the book list, whose
  // geometry would be written to the database as it closes.
  WriteStateFile(Record("Household", "Attic"));
  ASSERT_TRUE(StartAndShow());
  app::ItemListHandOver.SelectedBookName = "The Big Living Room";
  Main()->ShowItems();
  app::ItemListHandOver.RequestedBoxName = "Crate";
  Main()->ShowBoxItems();
  {
    ModalScript script;
    // One message covers the failed record, and the save goes on with the next window.
    script.Message("error on writing to wsxqctrl.dfx\n\nThe disk is full: there is no room in " +
                       app::StartUp.DataFolder + ". Only the list of open windows was not saved.",
                   ui::mrOk);
    // The first write is the safety copy's, the second the first record's.
    os::TFileFaults::ShortenWrite(3, 10);
    // The windows are written from back to front: Attic with write 2, the long book name with
    // write 3 and the box with write 4. Write 3 stops after 10 of its 24 bytes.
    Main()->SaveActiveForms();
    os::TFileFaults::Reset();
  }
  // The 10 bytes of the broken record must not stay in the file. They would shift BOX3 off its
  // 24-byte boundary and make it unreadable.
  EXPECT_EQ(ReadFile(StateFile()), Record("Household", "Attic") + Record("Household", "BOX3"));
  // Saving also closes the windows, which is why each later part of this test opens one again
  // first.
  EXPECT_EQ(Main()->MDIChildCount(), 0);

  const std::string before = ReadFile(StateFile());
  app::ItemListHandOver.SelectedBookName = "Attic";
  Main()->ShowItems();
  {
    ModalScript script;
    ExpectMsgBox(script, "Stream error on creating " + StateFile() + "[178]",
                 "Writing in " + app::StartUp.DataFolder +
                     " failed: Input/output error. Only the list of open windows was not saved.",
                 1);
    // By the second sync the records are written but not known to be on the disk. The new file
    // must be given up at this point, before it replaces the old one.
    os::TFileFaults::FailSync(2, EIO);  // the first is the safety copy's
    Main()->SaveActiveForms();
    os::TFileFaults::Reset();
  }
  EXPECT_EQ(ReadFile(StateFile()), before) << "the old records stay";
  EXPECT_FALSE(std::filesystem::exists(StateFile("wsxqctrl.new")));

  // No record could be written: told once, and the last file stays.
  Main()->ShowItems();
  {
    ModalScript script;
    script.Message("error on writing to wsxqctrl.dfx\n\nThe disk is full: there is no room in " +
                       app::StartUp.DataFolder + ". Only the list of open windows was not saved.",
                   ui::mrOk);
    os::TFileFaults::FillDisk(2);  // the first write is the safety copy's
    Main()->SaveActiveForms();
    // The faults are lifted before the files are read and the next part starts, so that they do
    // not spoil anything but the save.
    os::TFileFaults::Reset();
  }
  EXPECT_EQ(ReadFile(StateFile()), before) << "the old records stay";
  EXPECT_FALSE(std::filesystem::exists(StateFile("wsxqctrl.new")));

  // The new file cannot be made: why, and the last file stays.
  Main()->ShowItems();
  // A directory of the same name makes the creation fail with a real error of the operating
  // system, without any simulated fault.
  std::filesystem::create_directory(StateFile("wsxqctrl.new"));
  {
    ModalScript script;
    ExpectMsgBox(script, "Error on creating " + StateFile() + "[177]",
                 "Writing in " + app::StartUp.DataFolder +
                     " failed: Is a directory. Only the list of open windows was not saved.",
                 1);
    Main()->SaveActiveForms();
  }
  std::filesystem::remove(StateFile("wsxqctrl.new"));
  EXPECT_EQ(ReadFile(StateFile()), before) << "the old records stay";
}

// An exit on a full disk: the safety copy of the file, its first write,
// fails; the box says why and where, the file keeps the last exit's
// records, and the database, written in place, is closed as at any exit.
TEST_F(WindowStateTest, AnExitOnAFullDiskSaysWhyAndLosesOnlyTheListOfWindows) {
  BuildInventory();
  // An item list is reopened instead of the book list, so closing the windows does not write a
  // geometry to the database on the full disk.
  WriteStateFile(Record("Household", "Attic"));
  ASSERT_TRUE(StartAndShow());
  app::ItemListHandOver.SelectedBookName = "The Big Living Room";
  Main()->ShowItems();
  {
    ModalScript script;
    // The box is handled as a form here, unlike in the other tests, so that its title and both
    // lines can be checked and a picture taken before it is answered.
    script.Form<app::TfrmMsgBoxDX>([](app::TfrmMsgBoxDX& box) {
      EXPECT_EQ(box.Caption(), "Tallyo for Windows");
      EXPECT_EQ(box.Line1->Caption(), "ERROR: Copy of Active Forms file FAILED [101]");
      EXPECT_EQ(box.Line2->Caption(), "The disk is full: there is no room in " +
                                          app::StartUp.DataFolder +
                                          ". Only the list of open windows was not saved.");
      tallyo::test::Screenshot(&box, "exit_full_disk");
      ui::testing::Click(box.BitBtn1);
      return ui::mrNone;
    });
    // With 0 the very first write fails, which is the safety copy's. The save stops there and
    // never gets to the records.
    os::TFileFaults::FillDisk(0);
    Exit();
    os::TFileFaults::Reset();
    script.Verify();
  }
  End();
  // The record of the last exit is still there, and the book opened in this run is not added.
  EXPECT_EQ(ReadFile(StateFile()), Record("Household", "Attic"));
  EXPECT_FALSE(std::get<bool>(SystemRow(0).Get("SC1090"))) << "the file is marked closed";
}

TEST_F(WindowStateTest, RestoredWindowsComeBackInsideTheFrame) {
  BuildInventory();
  WriteStateFile(Record("Household", "ITEMSALL"));
  // The stub is changed in one point, the item list it makes. The other windows come from the base
  // as usual.
  struct TFarItemList : TStubListWindows {
    using TStubListWindows::TStubListWindows;
    ui::TForm* NewItemList(ui::TComponent* owner) override {
      TStubChild* child = NewChild(owner, "ALL ITEMS");
      // The size of 300 by 200 fits the frame, so the position alone has to be corrected.
      child->SetBounds(5000, 4000, 300, 200);  // placed on a far larger screen
      return child;
    }
  } far{*this};
  // The makers must be exchanged before the program starts, because the windows are reopened
  // during the start. The guard is declared after the object it installs, so it is destroyed first
  // and does not outlive it.
  app::TPortGuard<app::TListWindowMakers> installed(far);
  ASSERT_TRUE(StartAndShow());
  ui::TRect area = Main()->MDIClientRect();
  // The next line reads child 0, so the test must stop here if there is none.
  ASSERT_EQ(Main()->MDIChildCount(), 1);
  // The window moves just far enough to be wholly visible and ends in the lower right corner. In
  // an area of 1000 by 700 it would stand at 700, 500 with its size unchanged.
  EXPECT_EQ(Main()->MDIChildren(0)->BoundsRect(),
            ui::Bounds(area.Width() - 300, area.Height() - 200, 300, 200));
}

}  // namespace
}  // namespace apptest
