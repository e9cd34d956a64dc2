// Covers: app/lists/Room, app/lists/Box, app/lists/ListEditors
// The room and box editors on a real display, as a user drives them: from
// the rooms window New opens the room editor of its place with the keyboard
// in the name box, Tab goes on through the description and the size in
// reading order, typed letters and digits land there and Return adds the
// room, which the window then selects; from the boxes window the same with
// the location lists, a typed letter choosing the place; from the item
// editor's location page the room and box look-ups show the item's room
// and box read-only, and Escape gives the editor the keyboard back; Next and
// Prev of a room edited leave the keyboard in its description, and the box
// editor in front hands the item search its box's name. The pictures are
// taken from the display.
#include <gtest/gtest.h>

#include <string>

#include "app/items/EditItem.h"
#include "app/lists/Box.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/lists/Room.h"
#include "app/main/BooksetSettings.h"
#include "app/main/ItemSearchContext.h"
#include "app/main/MainForm.h"
#include "platform/ui/display/DisplayTesting.h"
#include "schema/ListsFields.h"
#include "schema/SystemFields.h"
#include "tests/app/items/EditorFixture.h"
#include "tests/app/lists/ListBrowsers.h"
#include "tests/common/Screenshots.h"

namespace apptest {
namespace {

using app::TfrmListing;
using ui::display::TUser;

class RoomBoxEditorsDisplayTest : public EditorTest {
 protected:
  RoomBoxEditorsDisplayTest() { app::AddListServices(); }
  ~RoomBoxEditorsDisplayTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  static Rows Inventory() {
    Rows rows = EditorRows();
    // Room and box numbers after the ones given.
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextRoom, 3}, {schema::system::NextBox, 3}});
    return rows;
  }
  TfrmListing* Browser(app::TListType letter) const { return BrowserOf(Main(), letter); }
  template <class T>
  static T* Modal() {
    return dynamic_cast<T*>(ui::Screen->ActiveForm());
  }
  // The control with the keyboard in the modal editor becomes the one
  // `name` calls `expected` (what it is when it does not).
  template <class T>
  static std::string Focused(TUser& user, const std::function<std::string(T&)>& name,
                             const std::string& expected) {
    // (WaitUntil asks on the GUI thread.)
    auto now = [&] {
      T* f = Modal<T>();
      return f ? name(*f) : std::string("(none)");
    };
    user.WaitUntil([&] { return now() == expected; });
    return user.GuiValue<std::string>(now).value_or("");
  }
  static void Type(TUser& user, const std::string& text) {
    for (char c : text) user.Key(c == ' ' ? "space" : std::string(1, c));
  }
};

TEST_F(RoomBoxEditorsDisplayTest, TheEditorsTakeTheirKeysInReadingOrderFromTheirBrowsers) {
  ASSERT_TRUE(Run(Inventory()));
  app::Settings.RoomListPlace = 1;
  Main()->OpenRoomList();
  TfrmListing* rooms = Browser(app::TListType::Room);
  ASSERT_NE(rooms, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(rooms); }));
    user.Activate(rooms);
    user.Click(rooms->cmdNew);
    ASSERT_TRUE(ui::display::WaitForModal(user, " New Room"));
    auto field = [](app::TfrmRoom& f) -> std::string {
      ui::TWinControl* at = f.ActiveControl();
      if (at == f.edtRoom) return "room";
      if (at == f.edtDescription) return "description";
      for (size_t i = 0; i < 3; ++i) {
        if (at == f.edtFeet[i]) return "feet " + std::to_string(i);
        if (at == f.edtInches[i]) return "inches " + std::to_string(i);
      }
      return "other";
    };
    EXPECT_EQ(Focused<app::TfrmRoom>(user, field, "room"), "room");
    Type(user, "Pantry");
    user.Key("Tab");
    EXPECT_EQ(Focused<app::TfrmRoom>(user, field, "description"), "description");
    Type(user, "Shelves");
    for (const char* expected : {"feet 0", "inches 0", "feet 1", "inches 1", "feet 2"}) {
      user.Key("Tab");
      ASSERT_EQ(Focused<app::TfrmRoom>(user, field, expected), expected);
      // Letters are no size; digits are.
      Type(user, "x7");
    }
    ASSERT_TRUE(user.WaitUntil([] {
      auto* f = Modal<app::TfrmRoom>();
      return f && f->edtRoom->Text() == "Pantry" && f->edtDescription->Text() == "Shelves" &&
             f->edtHeightFeet->Text() == "7" && f->edtWidthFeet->Text() == "7";
    }));
    user.Gui([] {
      EXPECT_TRUE(ui::testing::Grab(Modal<app::TfrmRoom>(),
                                    tallyo::test::ScreenshotFile("room-editor-display")));
    });
    // Height 7 ft, length 7 ft 7 in, width 7 ft: a whole size.
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(user.WaitUntil([&] { return rooms->SelectedName() == "Pantry"; }));
  });

  Main()->OpenListBrowser(app::TListType::Box);
  TfrmListing* boxes = Browser(app::TListType::Box);
  ASSERT_NE(boxes, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(boxes); }));
    user.Activate(boxes);
    user.Click(boxes->cmdNew);
    ASSERT_TRUE(ui::display::WaitForModal(user, " New Box"));
    auto field = [](app::TfrmBox& f) -> std::string {
      ui::TWinControl* at = f.ActiveControl();
      if (at == f.txtBox) return "box";
      if (at == f.txtDescription) return "description";
      if (at == f.cbxPlace) return "place";
      if (at == f.cbxRoom) return "room";
      if (at == f.cbxZone) return "zone";
      if (at == f.edtFeet[0]) return "height";
      return "other";
    };
    EXPECT_EQ(Focused<app::TfrmBox>(user, field, "box"), "box");
    Type(user, "Tote");
    user.Key("Tab");
    EXPECT_EQ(Focused<app::TfrmBox>(user, field, "description"), "description");
    user.Key("Tab");
    EXPECT_EQ(Focused<app::TfrmBox>(user, field, "place"), "place");
    // A letter chooses the place that begins with it; its rooms follow (the
    // pantry just added with the cellar).
    Type(user, "h");
    ASSERT_TRUE(user.WaitUntil([] {
      auto* f = Modal<app::TfrmBox>();
      return f && f->cbxPlace->Text() == "House" && f->cbxRoom->Items()->Count() == 3;
    }));
    user.Key("Tab");
    EXPECT_EQ(Focused<app::TfrmBox>(user, field, "room"), "room");
    Type(user, "c");
    ASSERT_TRUE(user.WaitUntil([] {
      auto* f = Modal<app::TfrmBox>();
      return f && f->cbxRoom->Text() == "Cellar";
    }));
    user.Key("Tab");
    EXPECT_EQ(Focused<app::TfrmBox>(user, field, "zone"), "zone");
    user.Key("Tab");
    EXPECT_EQ(Focused<app::TfrmBox>(user, field, "height"), "height");
    user.Gui([] {
      EXPECT_TRUE(ui::testing::Grab(Modal<app::TfrmBox>(),
                                    tallyo::test::ScreenshotFile("box-editor-display")));
    });
    user.Key("Return");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }))
        << *user.GuiValue<std::string>(ui::display::ModalText);
    ASSERT_TRUE(user.WaitUntil([&] { return boxes->SelectedName() == "Tote"; }));
  });
  EXPECT_EQ(app::ListEntryNumber(app::TListType::Place, "House"), 1);
}

// A room edited from the rooms window: Next and Prev step among the place's
// rooms with the keyboard in the description; the box editor, in front,
// hands the item search its box's name to search from.
TEST_F(RoomBoxEditorsDisplayTest, StepsLeaveTheRoomsDescriptionAndTheBoxEditorHandsItsName) {
  Rows rows = Inventory();
  rows.push_back(verifier::test::Entry(0, "R", 1, 2, "Attic", {{schema::lists::RoomPlace, 1}}));
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "P"}, {schema::lists::Entry, 1}},
      {{schema::lists::RoomCount, 2}});
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::RoomCount, 2}});
  ASSERT_TRUE(Run(rows));
  app::Settings.RoomListPlace = 1;
  Main()->OpenRoomList();
  TfrmListing* rooms = Browser(app::TListType::Room);
  ASSERT_NE(rooms, nullptr);
  ASSERT_TRUE(rooms->FindRow("Attic"));
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(rooms); }));
    user.Activate(rooms);
    user.Click(rooms->cmdEdit);
    ASSERT_TRUE(ui::display::WaitForModal(user, " Edit Room"));
    auto field = [](app::TfrmRoom& f) -> std::string {
      ui::TWinControl* at = f.ActiveControl();
      return f.edtRoom->Text() + " " +
             (at == f.edtDescription ? "description"
              : at == f.edtRoom      ? "room"
                                     : "other");
    };
    EXPECT_EQ(Focused<app::TfrmRoom>(user, field, "Attic room"), "Attic room");
    user.Gui([] { ui::testing::Click(Modal<app::TfrmRoom>()->cmdNext); });
    EXPECT_EQ(Focused<app::TfrmRoom>(user, field, "Cellar description"), "Cellar description");
    // The keyboard is in the description: what is typed lands there.
    const std::string description =
        user.GuiValue<std::string>([] { return Modal<app::TfrmRoom>()->edtDescription->Text(); })
            .value_or("");
    auto shown = [](const std::string& text) {
      auto* f = Modal<app::TfrmRoom>();
      return f && f->edtDescription->Text() == text;
    };
    Type(user, "x");
    ASSERT_TRUE(user.WaitUntil([&] { return shown(description + "x"); }));
    user.Gui([] {
      EXPECT_TRUE(ui::testing::Grab(Modal<app::TfrmRoom>(),
                                    tallyo::test::ScreenshotFile("room-editor-stepped-display")));
    });
    // Prev comes once the letter is gone again (else the editor rightly
    // asks whether to drop the change).
    user.Key("BackSpace");
    ASSERT_TRUE(user.WaitUntil([&] { return shown(description); }));
    user.Gui([] { ui::testing::Click(Modal<app::TfrmRoom>()->cmdPrev); });
    EXPECT_EQ(Focused<app::TfrmRoom>(user, field, "Attic description"), "Attic description");
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
  });

  Main()->OpenListBrowser(app::TListType::Box);
  TfrmListing* boxes = Browser(app::TListType::Box);
  ASSERT_NE(boxes, nullptr);
  ASSERT_TRUE(boxes->FindRow("Box A"));
  app::ItemSearchContext.StartBook = 25;
  app::ItemSearchContext.StartKey = "LAMP";
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(boxes); }));
    user.Activate(boxes);
    user.Click(boxes->cmdEdit);
    ASSERT_TRUE(ui::display::WaitForModal(user, " Edit Box"));
    EXPECT_TRUE(user.WaitUntil([] {
      return app::ItemSearchContext.StartKey == "BOX A" && app::ItemSearchContext.StartBook == -1;
    }));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
  });
}

// The item editor's look-ups of the lamp's room and of the toaster's box.
TEST_F(RoomBoxEditorsDisplayTest, TheItemEditorsLookUpsShowTheRoomAndTheBox) {
  ASSERT_TRUE(Run(Inventory()));
  app::TItemList* list = OpenBook("Kitchen");
  ASSERT_NE(list, nullptr);
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, Main()));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::OnScreen(list); }));
    user.Click(list->cmdEdit);
    ASSERT_TRUE(user.WaitUntil([&] { return Editor() && ui::display::IsActive(Editor()); }));
    app::TEditItem* editor = Editor();
    user.Key("alt+2");
    ASSERT_TRUE(user.WaitUntil([&] { return app::PageNumber(editor->ItemEditorPage) == 2; }));
    user.Click(editor->sbtnLook2);
    ASSERT_TRUE(ui::display::WaitForModal(user, " View Room"));
    EXPECT_TRUE(user.WaitUntil([] {
      auto* f = Modal<app::TfrmRoom>();
      return f && f->edtRoom->Text() == "Cellar" && f->txtPlaceName->Text() == "House" &&
             f->edtRoom->ReadOnly() && !f->cmdFind->Enabled();
    }));
    user.Gui([] {
      EXPECT_TRUE(ui::testing::Grab(Modal<app::TfrmRoom>(),
                                    tallyo::test::ScreenshotFile("room-editor-lookup-display")));
    });
    // A letter typed in a view changes nothing.
    Type(user, "x");
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::IsActive(editor); }));
    // The toaster, in Box A.
    user.Key("Next");
    ASSERT_TRUE(user.WaitUntil(
        [] { return rtl::AnsiUpperCase(app::CurrentItem.ItemName.Old) == "TOASTER"; }));
    user.Click(editor->sbtnBoxInfo);
    ASSERT_TRUE(ui::display::WaitForModal(user, " View Box"));
    EXPECT_TRUE(user.WaitUntil([] {
      auto* f = Modal<app::TfrmBox>();
      return f && f->txtBox->Text() == "Box A" && f->cbxPlace->Text() == "House" &&
             f->cbxRoom->Text() == "Cellar" && !f->cbxPlace->TabStop();
    }));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return ui::display::ModalCaption().empty(); }));
    ASSERT_TRUE(user.WaitUntil([&] { return ui::display::IsActive(editor); }));
    user.Key("Escape");
    ASSERT_TRUE(user.WaitUntil([] { return Editor() == nullptr; }));
  });
}

}  // namespace
}  // namespace apptest
