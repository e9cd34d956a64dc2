// Covers: app/items/EditorLookups, app/items/ListLookupPort
// The item editor's list traffic in the running program: an entry added,
// renamed and removed elsewhere reaches the drop-down of the page shown in
// each mode, the selection following a rename, and nothing on the other
// pages; the look-up buttons hand the chosen entry to the list editor of
// its letter, or show their notice when nothing is chosen.
#include "app/items/EditorLookups.h"

#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/items/EditItem.h"
#include "app/items/EditorListSync.h"
#include "app/items/EditorState.h"
#include "app/items/ItemRecord.h"
#include "app/items/ItemServices.h"
#include "app/items/ListLookupPort.h"
#include "app/lists/Entity.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/main/MainState.h"
#include "platform/ui/Testing.h"
#include "schema/SystemFields.h"
#include "tests/app/items/EditorFixture.h"

namespace apptest {
namespace {

using app::TEditItem;
using app::TEditorMode;
using ui::testing::Click;

class TRecordingLookups : public app::TListLookups {
 public:
  std::string Calls;
  std::string Open(const app::TListLookupRequest& r) override {
    Calls += std::string(Calls.empty() ? "" : " ") + app::ToChar(r.Letter) + ":" + r.Name;
    if (r.Letter == app::TListType::Room) Calls += "@" + std::to_string(r.PlaceNo) + r.PlaceName;
    if (r.Add) Calls += "+" + std::string(r.Role ? r.Role->Name : "");
    return r.Add ? Added : r.Name;
  }
  std::string Added;
};

class EditorLookupsTest : public EditorTest {
 protected:
  ~EditorLookupsTest() override { app::InstallPort<app::TListLookups>(nullptr); }

  // The editor on the kitchen's lamp in `mode`.
  TEditItem* OpenKitchen(TEditorMode mode) { return OpenFromKitchen(mode); }

  // A drop-down as the pages fill it, with the line of `selected` chosen
  // (none for an empty name).
  static void Fill(ui::TComboBox* list, std::initializer_list<const char*> names,
                   const std::string& selected = "") {
    list->Clear();
    list->Items()->Add(std::string(app::NoSelectionText));
    for (const char* name : names) list->Items()->Add(name);
    const int line = selected.empty() ? 0 : list->Items()->IndexOf(selected);
    list->SetItemIndex(line);
  }

  static std::string Lines(ui::TComboBox* list) {
    std::string text;
    for (int i = 1; i < list->Items()->Count(); ++i)
      text += (i > 1 ? "|" : "") + list->Items()->Strings(i);
    return text;
  }
};

TEST_F(EditorLookupsTest, EntriesChangedElsewhereReachThePageShownInEachMode) {
  ASSERT_TRUE(Run(EditorRows()));
  for (TEditorMode mode : {TEditorMode::Edit, TEditorMode::View, TEditorMode::Add}) {
    SCOPED_TRACE(app::ToChar(mode));
    TEditItem* e = OpenKitchen(mode);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(app::PageNumber(e->ItemEditorPage), 1);
    ui::TComboBox* categories = e->combobox1;
    Fill(categories, {"Lamps", "Tools"}, mode == TEditorMode::Add ? "" : "Tools");
    Fill(e->combobox3, {});
    app::AddEditorListEntry("Garden", app::TNameCacheKind::Category);
    app::RenameEditorListEntry("Tools", "Hardware", app::TNameCacheKind::Category);
    app::RemoveEditorListEntry("Lamps", app::TNameCacheKind::Category);
    EXPECT_EQ(Lines(categories), "Garden|Hardware");
    EXPECT_EQ(categories->ItemIndex() > 0 ? categories->Text() : std::string(),
              mode == TEditorMode::Add ? "" : "Hardware");
    // Zones are on page 2, which is not shown.
    app::AddEditorListEntry("South", app::TNameCacheKind::Zone);
    EXPECT_EQ(Lines(e->combobox3).find("South"), std::string::npos);
    // The renamed category stands in the item's page now: closing a change
    // asks as closing an addition with input does.
    if (mode != TEditorMode::View) e->StoreItemEditorPage();
    const bool asks = (mode == TEditorMode::Add && app::NewItemHasData()) ||
                      (mode == TEditorMode::Edit && app::CountItemChanges() > 0);
    ui::testing::ModalScript script;
    if (asks)
      script.Form<app::TfrmConfirm>([](app::TfrmConfirm& f) {
        Click(f.cmdYes);
        return ui::mrNone;
      });
    e->Close();
    ui::testing::Idle();
    ASSERT_EQ(app::OpenEditItem(), nullptr);
  }
  // No editor: nothing to reach.
  EXPECT_EQ(app::EditorListHost(), nullptr);
}

TEST_F(EditorLookupsTest, ALookUpOpensTheEditorOfItsLetterOnTheChosenEntry) {
  ASSERT_TRUE(Run(EditorRows()));
  TRecordingLookups lookups;
  app::InstallPort<app::TListLookups>(&lookups);
  TEditItem* e = OpenKitchen(TEditorMode::View);
  ASSERT_NE(e, nullptr);
  Click(e->cmdLocation);
  ASSERT_EQ(app::PageNumber(e->ItemEditorPage), 2);
  Fill(e->combobox1, {"House", "Shed"}, "House");
  Fill(e->combobox2, {"Cellar"}, "Cellar");
  Fill(e->cbxBox, {"Box A", "Box B"});
  Click(e->sbtnLook1);
  Click(e->sbtnLook2);
  EXPECT_EQ(lookups.Calls, "P:House R:Cellar@1House");
  // No box chosen: the notice, in error colours, and nothing opens.
  Click(e->sbtnBoxInfo);
  EXPECT_EQ(e->txtMessage->Text(), " No Box specified.");
  EXPECT_EQ(e->txtMessage->Color(), ui::clMaroon);
  EXPECT_EQ(lookups.Calls, "P:House R:Cellar@1House");
  // No room: the room's notice, also with a place chosen.
  e->combobox2->SetItemIndex(0);
  Click(e->sbtnLook2);
  EXPECT_EQ(e->txtMessage->Text(), " No Room specified.");
  Click(e->cmdItem);
  Fill(e->cbxMadeBy, {"Bob"});
  Click(e->sbtnMadeByInfo);
  EXPECT_EQ(e->txtMessage->Text(), " No Manufacturer specified.");
}

// A drop-down without an entry yet: outside View its button adds one in the
// list's editor (an entity with the drop-down's role), the drop-down
// chooses it and the item takes it; in View the notice says none is chosen.
TEST_F(EditorLookupsTest, ADropDownWithoutEntriesAddsOneWithItsRoleAndChoosesIt) {
  app::AddListServices();
  Rows rows = EditorRows();
  // The next entity's number, after Bob's.
  verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                         {{schema::system::NextEntity, 3}});
  ASSERT_TRUE(Run(rows));
  {
    TRecordingLookups recorded;
    app::InstallPort<app::TListLookups>(&recorded);
    TEditItem* e = OpenKitchen(TEditorMode::View);
    ASSERT_NE(e, nullptr);
    Fill(e->cbxMadeBy, {});
    Click(e->sbtnMadeByInfo);
    EXPECT_EQ(e->txtMessage->Text(), " No Manufacturer specified.");
    EXPECT_EQ(recorded.Calls, "");
    e->Close();
    ui::testing::Idle();
  }
  app::AddListServices();
  TEditItem* e = OpenKitchen(TEditorMode::Edit);
  ASSERT_NE(e, nullptr);
  {
    ui::testing::ModalScript script;
    script.Form<app::TfrmEntity>([](app::TfrmEntity& f) {
      EXPECT_EQ(f.EditorMode, app::TListEditorMode::Add);
      for (size_t i = 0; i < app::kEntityRoleCount; ++i)
        EXPECT_EQ(f.ckbRoles[i]->Checked(),
                  std::string(app::EntityRoles()[i].Box) == "ckbManufacturer");
      f.txtName->SetText("Maker Co");
      f.txtFirstName->SetText("Maker Co");
      Click(f.cmdOkay);
      return ui::mrNone;
    });
    Fill(e->cbxMadeBy, {});
    Click(e->sbtnMadeByInfo);
    script.Verify();
  }
  EXPECT_EQ(e->cbxMadeBy->Text(), "Maker Co");
  e->StoreItemEditorPage();
  EXPECT_EQ(app::CurrentItem.MadeByName.New, "Maker Co");
  CloseGivingUp(e);
  app::InstallPort<app::TListingCommands>(nullptr);
}

}  // namespace
}  // namespace apptest
