// Covers: app/lists/Room, app/lists/SizedEditor, app/lists/ListEditor
// The room editor on the barn's inventory (BoxFixture.h): the name rules as
// one table (every refusal with its box and line, nothing written), the
// same name in two places; a room added counts in its place and keeps the
// Limit default; a rename reaches the items in it and the room's per-book
// copies, a change of size alone neither, a rename in another letter case
// is stored, and a rename is refused while the item editor shows an item
// of that room (its description is not); each deletion refusal in its
// order, and a deletion that takes the room out of its place's count; the
// look-up of a room that is missing ends the program. Every case that
// writes ends with the verifier's Run All on the closed file.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/datamodel/forms/SmallDialogs.h"
#include "app/items/EditorListSync.h"
#include "app/lists/ListEditors.h"
#include "app/lists/ListJournal.h"
#include "app/lists/Room.h"
#include "app/main/BooksetSettings.h"
#include "app/main/MainState.h"
#include "platform/ui/StdCtrls.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/lists/BoxFixture.h"
#include "tests/common/Screenshots.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::ModalScript;

using Fill = std::function<void(TfrmRoom&)>;

class RoomEditorTest : public SizedEditorTest {
 protected:
  // Shows the room editor of the place in the mode on the name; `fill`
  // acts for the user (Cancel when the window is still open after it).
  // Answers the journal.
  std::vector<std::string> Run(TListEditorMode mode, int32_t place, const std::string& name,
                               const Fill& fill, ModalScript& script) {
    TJournalScope journal;
    script.Form<TfrmRoom>([&](TfrmRoom& f) {
      fill(f);
      if (f.Visible() && f.ModalResult() == ui::mrNone) f.Close();
      return ui::mrNone;
    });
    shown_ = RunListEditor(TListType::Room, mode, name, place);
    script.Verify();
    return journal.Lines();
  }
  bool Has(int32_t place, const std::string& upper) {
    TDataMod::OpenOnFirstUse(*dm().Lists20, "ByName");
    return dm().Lists20->LocateKey({0, 0, "R", place, upper});
  }
  static void Size(TfrmRoom& f, std::initializer_list<int> feetAndInches) {
    std::vector<int> v(feetAndInches);
    ui::TEdit* edits[] = {f.edtHeightFeet,    f.edtHeight_Inches, f.edtLengthFeet,
                          f.edtLength_Inches, f.edtWidthFeet,     f.edtWidth_Inches};
    for (size_t i = 0; i < 6; ++i) edits[i]->SetText(std::to_string(v[i]));
  }
  std::string shown_;
};

TEST_F(RoomEditorTest, ThePicturesOfTheRoomEditor) {
  ModalScript script;
  Run(
      TListEditorMode::Add, 3, "",
      [](TfrmRoom& f) {
        EXPECT_EQ(f.Caption(), " New Room");
        EXPECT_EQ(f.txtPlaceName->Text(), "Barn");
        f.edtRoom->SetText("Tack Room");
        f.edtDescription->SetText("Saddles and bridles");
        Size(f, {8, 0, 10, 0, 12, 0});
        // A room's width takes three digits and more (a box's two).
        f.edtFeet[2]->SetText("");
        f.edtFeet[2]->SetFocus();
        ui::testing::Keys(&f).Type("150");
        EXPECT_EQ(f.edtFeet[2]->Text(), "150");
        tallyo::test::Screenshot(&f, "room-editor-add");
      },
      script);
  Run(
      TListEditorMode::Edit, 3, "Hayloft",
      [](TfrmRoom& f) {
        EXPECT_EQ(f.Caption(), " Edit Room");
        EXPECT_EQ(f.DBItems->Text(), "1");
        tallyo::test::Screenshot(&f, "room-editor-edit");
      },
      script);
}

TEST_F(RoomEditorTest, NamesAreCheckedInTheirOrderAndUniqueWithinTheirPlace) {
  struct Case {
    const char* typed;
    std::vector<std::string> boxes;  // message boxes, one line each (two: one box)
    std::string line;
    bool added;
  };
  const Case cases[] = {
      {"2nd Bedroom", {}, " 2nd Bedroom added successfully.", true},
      {"Bed/Bath", {}, " Bed/Bath added successfully.", true},
      // Loft is a room of the shed, not of the barn.
      {"Loft", {}, " Loft added successfully.", true},
      {"stall", {"Room already exists."}, " Room already exists...", false},
      {"Den.",
       {"Special characters not valid for name"},
       " Special characters not valid for name",
       false},
      {"Den+",
       {"Special characters not valid for name"},
       " Special characters not valid for name",
       false},
      {"Ab",
       {"Item name entered is invalid.", "At least three characters are required."},
       " The room name is invalid - minimum length required is 3 characters.",
       false},
      {"zzz",
       {"The room name cannot consist of only lowercase 'z's."},
       " Please enter a valid name for the new room.",
       false},
      {"#Den", {"First character is invalid."}, " First character must be a alpha letter.", false},
  };
  const int32_t rooms = IntAt(dm().System, {0}, "SC0970");
  int added = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ModalScript script;
    std::string line;
    Run(
        TListEditorMode::Add, 3, "",
        [&](TfrmRoom& f) {
          f.edtRoom->SetText(c.typed);
          if (c.boxes.size() == 2)
            apptest::ExpectMsgBox(script, c.boxes[0], c.boxes[1], msganswer::Ok);
          else
            for (const std::string& box : c.boxes) ExpectWarning(script, box);
          Click(f.cmdAdd);
          line = f.txtMessage->Text();
        },
        script);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(Has(3, schema::KeyName(c.typed)), c.added || std::string(c.typed) == "stall");
    added += c.added;
  }
  EXPECT_EQ(IntAt(dm().System, {0}, "SC0970"), rooms + added);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "P", 0, 3}, "SR0100"), 2 + added);
  ExpectVerified("three rooms added to the barn");
}

// A new room: its number from SC0890, counted in SC0970 and its place's
// SR0100, the Limit box as the option sets it, the size typed.
TEST_F(RoomEditorTest, ARoomAddedCountsInItsPlace) {
  Settings.RoomFullLimitOn = true;
  windows_.OpenLetters = "PRX";
  ModalScript script;
  Run(
      TListEditorMode::Add, 4, "",
      [&](TfrmRoom& f) {
        EXPECT_TRUE(f.ckbLimitOn->Checked());
        EXPECT_EQ(f.txtUsage->Caption(), "  0%");
        f.edtRoom->SetText("Workbench");
        Size(f, {8, 0, 10, 0, 12, 0});
        Click(f.cmdOkay);
        EXPECT_NE(f.ModalResult(), ui::mrNone);
      },
      script);
  zdb::TZDBTable& room = At(dm().Lists, {0, 0, "R", 4, 5});
  EXPECT_EQ(room.FieldByName("SR0050")->AsString(), "Workbench");
  EXPECT_EQ(room.FieldByName("SR0090")->AsInteger(), 4);
  EXPECT_EQ(room.FieldByName("SR0200")->AsInteger(), 12);
  EXPECT_TRUE(room.FieldByName("SR0390")->AsBoolean());
  EXPECT_FALSE(room.FieldByName("SR0230")->AsBoolean());
  EXPECT_EQ(IntAt(dm().System, {0}, "SC0890"), 6);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "P", 0, 4}, "SR0100"), 1);
  EXPECT_EQ(windows_.RefreshLetters, "PR");
  ExpectVerified("a room in the garage");
}

// The stall holds the crate with the widget and the gadget: a new name
// reaches both items and the books' copies; a new size alone neither.
TEST_F(RoomEditorTest, ARenameReachesTheItemsAndTheCopiesAndASizeAloneNeither) {
  windows_.OpenLetters = "PRXC";
  ModalScript script;
  TableDump before = DumpNow();
  Run(
      TListEditorMode::Edit, 3, "Stall",
      [](TfrmRoom& f) {
        f.edtRoom->SetText("Pen");
        Click(f.cmdOkay);
      },
      script);
  EXPECT_EQ(Changes(before, DumpNow()),
            (std::set<std::string>{"~Lists 0/0/R/3/3", "~Lists 0/25/R/3/3", "~Lists 0/26/R/3/3",
                                   "~Items 0/25/WIDGET", "~Items 0/26/GADGET"}));
  EXPECT_EQ(At(dm().Items, {0, 26, "GADGET"}).FieldByName("IT0120")->AsString(), "Pen");
  EXPECT_EQ(At(dm().Lists, {0, 25, "R", 3, 3}).FieldByName("SR0040")->AsString(), "PEN");
  EXPECT_EQ(windows_.ItemListRefreshes, 1);
  EXPECT_EQ(windows_.RefreshLetters, "PRX") << "the boxes show their rooms";
  ExpectVerified("stall renamed pen");

  before = DumpNow();
  Run(
      TListEditorMode::Edit, 3, "Pen",
      [](TfrmRoom& f) {
        Size(f, {7, 6, 10, 0, 9, 0});
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
        EXPECT_EQ(f.txtUsage->Caption(), "  0%");
      },
      script);
  EXPECT_EQ(Changes(before, DumpNow()), (std::set<std::string>{"~Lists 0/0/R/3/3"}));
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "R", 3, 3}, "SR0170"), 6);
  EXPECT_EQ(windows_.ItemListRefreshes, 1);
  ExpectVerified("pen resized");
}

// Prev and Next step among the place's rooms and leave the focus on the
// description, where one reads or changes the room stepped to; First keeps
// it on the name.
TEST_F(RoomEditorTest, PrevAndNextLeaveTheFocusOnTheDescription) {
  ModalScript script;
  std::vector<std::string> seen;
  Run(
      TListEditorMode::Edit, 3, "Stall",
      [&](TfrmRoom& f) {
        auto note = [&](const char* step) {
          seen.push_back(std::string(step) + " " + f.edtRoom->Text() + " " +
                         (f.ActiveControl() == f.edtDescription ? "description"
                          : f.ActiveControl() == f.edtRoom      ? "name"
                                                                : "elsewhere"));
        };
        Click(f.cmdPrev);
        note("prev");
        Click(f.cmdNext);
        note("next");
        ui::testing::Keys(&f).Press(ui::VK_HOME, ui::TShiftState{ui::ssCtrl});
        note("first");
      },
      script);
  EXPECT_EQ(seen, (std::vector<std::string>{"prev Hayloft description", "next Stall description",
                                            "first Hayloft name"}));
}

// A new spelling of the same name is stored, and its items follow.
TEST_F(RoomEditorTest, ARenameInAnotherLetterCaseIsStored) {
  ModalScript script;
  std::string line;
  Run(
      TListEditorMode::Edit, 3, "Stall",
      [&](TfrmRoom& f) {
        f.edtRoom->SetText("STALL");
        Click(f.cmdChange);
        line = f.txtMessage->Text();
      },
      script);
  EXPECT_EQ(line, " Change was successful");
  EXPECT_EQ(At(dm().Lists, {0, 0, "R", 3, 3}).FieldByName("SR0050")->AsString(), "STALL");
  EXPECT_EQ(At(dm().Items, {0, 25, "WIDGET"}).FieldByName("IT0120")->AsString(), "STALL");
  ExpectVerified("stall spelled in capitals");
}

// The item editor shows the bale, in the hayloft: the hayloft keeps its
// name, and takes a new description; once the editor adds an item instead,
// it takes a new name.
TEST_F(RoomEditorTest, ARoomTheItemEditorShowsIsNotRenamed) {
  ItemEditorShown.ItemEditorOpen = true;
  ItemEditorShown.ItemEditorMode = TEditorMode::Edit;
  CurrentItem.PlaceName.Old = "Barn";
  CurrentItem.RoomName.Old = "Hayloft";
  ModalScript script;
  Run(
      TListEditorMode::Edit, 3, "Hayloft",
      [&](TfrmRoom& f) {
        f.edtRoom->SetText("Upper Loft");
        apptest::ExpectMsgBox(script,
                              "Item assigned to this room is locked by the ITEM DETAIL window.",
                              "Room name cannot be changed at this time.", msganswer::Ok);
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Room locked by ITEM DETAIL window.");
        f.edtRoom->SetText("Hayloft");
        f.edtDescription->SetText("Over the stalls");
        Click(f.cmdOkay);
      },
      script);
  zdb::TZDBTable& room = At(dm().Lists, {0, 0, "R", 3, 4});
  EXPECT_EQ(room.FieldByName("SR0050")->AsString(), "Hayloft");
  EXPECT_EQ(room.FieldByName("SR0060")->AsString(), "Over the stalls");
  ExpectVerified("hayloft described");

  // An item being added holds nothing stored in the room yet; a rename
  // with a partial size is refused by the size check before it.
  ItemEditorShown.ItemEditorMode = TEditorMode::Add;
  Run(
      TListEditorMode::Edit, 3, "Hayloft",
      [&](TfrmRoom& f) {
        f.edtRoom->SetText("Upper Loft");
        Size(f, {8, 0, 0, 0, 0, 0});
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Length cannot be zero when size is entered.");
        Size(f, {0, 0, 0, 0, 0, 0});
        Click(f.cmdChange);
        EXPECT_EQ(f.txtMessage->Text(), " Change was successful");
      },
      script);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "R", 3, 4}, "SR0160"), 0);
  EXPECT_EQ(At(dm().Lists, {0, 0, "R", 3, 4}).FieldByName("SR0050")->AsString(), "Upper Loft");
  ExpectVerified("hayloft renamed while an item is added");
}

TEST_F(RoomEditorTest, EachDeletionRefusalInItsOrder) {
  struct Case {
    const char* what;
    const char* room;
    std::function<void()> damage;  // a file where only a later rule holds
    std::string box;
  };
  auto emptyStall = [this] {
    // The stall's totals are gone (a damaged file): the crate still names
    // it, and the items' links.
    zdb::TZDBTable& lists = At(dm().Lists, {0, 0, "R", 3, 3});
    lists.Edit();
    for (const char* f :
         {"SR0110", "SR0140", "SR0240", "SR0250", "SR1110", "SR1130", "SR3000", "SR3010"})
      lists.FieldByName(f)->SetAsInteger(0);
    for (const char* f : {"SR0150", "SR0265", "SR0270"})
      lists.FieldByName(f)->SetAsCurrency(rtl::Currency());
    lists.Post();
  };
  const Case cases[] = {
      {"a box in it", "Stall", [] {}, "Room amounts greater than zero - delete not allowed."},
      {"a loose item in it", "Hayloft", [] {},
       "Room amounts greater than zero - delete not allowed."},
      {"a box names it", "Stall", emptyStall, " STALL is in use - deletion not allowed"},
      {"an item links to it", "Stall",
       [this] {
         zdb::TZDBTable& box = At(dm().Lists, {0, 0, "X", 0, 3});
         box.Edit();
         box.FieldByName("SR0100")->SetAsInteger(0);
         box.Post();
       },
       " STALL is in use - deletion not allowed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    ModalScript script;
    std::string line;
    Run(
        TListEditorMode::Edit, 3, c.room,
        [&](TfrmRoom& f) {
          ExpectWarning(script, c.box);
          Click(f.cmdDelete);
          line = f.txtMessage->Text();
        },
        script);
    EXPECT_EQ(line, " " + c.box);
    EXPECT_TRUE(Has(3, schema::KeyName(c.room)));
  }
}

TEST_F(RoomEditorTest, ADeletedRoomLeavesItsPlaceAndTheRoomCount) {
  {
    // A room of the garage, with a snapshot and a picture of its own.
    ModalScript script;
    Run(
        TListEditorMode::Add, 4, "",
        [](TfrmRoom& f) {
          f.edtRoom->SetText("Attic");
          Click(f.cmdOkay);
        },
        script);
  }
  const int32_t rooms = IntAt(dm().System, {0}, "SC0970");
  const int32_t next = IntAt(dm().System, {0}, "SC0890");
  ModalScript script;
  std::vector<std::string> journal = Run(
      TListEditorMode::Edit, 4, "Attic",
      [&](TfrmRoom& f) {
        script.Form<TfrmNotifyLong>([](TfrmNotifyLong& notice) {
          EXPECT_EQ(notice.Caption(), "DELETE ROOM: Attic");
          EXPECT_EQ(notice.lblNotify->Caption(), "You are about to permanently delete a room.");
          return ui::mrOk;
        });
        ExpectWarningBox(script, " There are no more rooms to edit.",
                         "This window will now close.");
        Click(f.cmdDelete);
      },
      script);
  EXPECT_EQ(journal, std::vector<std::string>{"DAttic"});
  EXPECT_FALSE(Has(4, "ATTIC"));
  EXPECT_EQ(IntAt(dm().System, {0}, "SC0970"), rooms - 1);
  EXPECT_EQ(IntAt(dm().System, {0}, "SC0890"), next) << "a number is given once";
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "P", 0, 4}, "SR0100"), 0);
  ExpectVerified("the attic deleted");
}

// The item editor's look-up of a room that is not there: the box, then the
// serious error.
TEST_F(RoomEditorTest, TheLookUpOfAMissingRoomEndsTheProgram) {
  ModalScript script;
  ExpectWarning(script, "GHOST not found!");
  apptest::ExpectAbort(script, "0039", "GHOST NOT FOUND.", "");
  EXPECT_THROW(RunListEditor(TListType::Room, TListEditorMode::LookUp, "Ghost", 3), ESeriousError);
  script.Verify();
}

}  // namespace
}  // namespace app::test
