// The generated inventory of the tests and benchmarks (InventoryGenerator.h)
// as its user meets it, once the full recovery has given it its totals:
// every item opened in the item editor passes the editor's checks of every
// page and of a change, every claim passes the claim editor's checks of its
// status (a paid one also those of its closing), every room is offered
// among its place's rooms and every box where it stands by the location
// mover, and every box by the box mover; the verifier passes the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/datamodel/Lookups.h"
#include "app/items/ItemChecks.h"
#include "app/jobs/CategoryItems.h"
#include "app/jobs/Recovery.h"
#include "app/jobs/RoomItems.h"
#include "app/lists/ClaimChecks.h"
#include "app/lists/ClaimClosingChecks.h"
#include "app/main/BooksetSettings.h"
#include "app/main/JobPort.h"
#include "app/main/NameCaches.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/app/items/ItemsFixture.h"
#include "tests/app/lists/StoredClaim.h"
#include "tests/common/InventoryGenerator.h"

namespace app::test {
namespace {

namespace items = schema::items;
namespace lists = schema::lists;
using rowfields::Int;
using rowfields::Text;
using tallyo::test::InventoryGenerator;
using tallyo::test::InventoryShape;
using ui::testing::ModalScript;

constexpr InventoryShape kShape{.Seed = 11, .Items = 600, .Books = 4, .Boxes = 30};

class GeneratedInventoryUseTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    CloseDataModule();
    current_.reset();
    std::filesystem::remove_all(data_);
    {
      tallyo::test::FixtureDatabase db(data_);
      InventoryGenerator(kShape).Write(db);
      db.Close();
    }
    current_ = std::make_unique<CurrentFolder>(data_);
    OpenDataModule();
    DataMod->Journal.ProcessMode = 0;
    ASSERT_TRUE(RunRecoveryWindow());
    // The bookset's options and limits, as the program's first paint loads
    // them.
    LoadBooksetSettings();
    SetValueLimits();
    ReloadNameCaches();
  }

  // The keys of the rows of a list type's bookset-wide entries (and their
  // sub-keys), in key order.
  std::vector<std::pair<int32_t, int32_t>> Entries(const char* letter) {
    std::vector<std::pair<int32_t, int32_t>> found;
    zdb::TZDBTable& list = *dm().Lists;
    list.SetIndexName(lists::PrimaryIndex);
    for (list.LocateNearestKey({0, 0, letter}); !list.Eof(); list.Next()) {
      if (Int(list, lists::Book) != 0 || Text(list, lists::ListType) != letter) break;
      if (Int(list, lists::Entry) > 0)
        found.push_back({Int(list, lists::Parent), Int(list, lists::Entry)});
    }
    return found;
  }
  zdb::TZDBTable& EntryRow(const char* letter, int32_t parent, int32_t number) {
    return At(dm().Lists, {0, 0, letter, parent, number});
  }
  std::string Name(const char* letter, int32_t parent, int32_t number) {
    return Text(EntryRow(letter, parent, number), lists::Name);
  }
  static std::vector<std::string> Choices(ui::TComboBox* box) {
    std::vector<std::string> texts;
    for (int i = 1; i < box->Items()->Count(); ++i) texts.push_back(box->Items()->Strings(i));
    return texts;
  }
  static void Choose(ui::TComboBox* box, const std::string& text) {
    const int at = box->Items()->IndexOf(text);
    ASSERT_GE(at, 0) << text;
    box->UserChoose(at);
  }
  static bool Lists(ui::TListBox* lines, const std::string& name) {
    for (int i = 0; i < lines->Items()->Count(); ++i)
      if (lines->Items()->Strings(i).rfind(name + " ", 0) == 0) return true;
    return false;
  }
};

// What kind of item it is, in the words of the checks it meets.
std::set<std::string> KindsOf(const zdb::TZDBTable& row) {
  std::set<std::string> kinds = {"status " + Text(row, items::Status)};
  auto has = [&](const schema::IntField& field, const char* kind) {
    if (Int(row, field) > 0) kinds.insert(kind);
  };
  has(items::Box, "in a box");
  has(items::Room, "in a room");
  has(items::Zone, "in a zone");
  has(items::AsidePlace, "location aside");
  has(items::Merchant, "merchant");
  has(items::Benefactor, "benefactor");
  has(items::Buyer, "buyer");
  has(items::Borrower, "borrower");
  has(items::Beneficiary2, "two beneficiaries");
  has(items::Claim, rowfields::Flag(row, items::ClaimRepair) ? "claimed repair" : "claimed");
  if (Int(row, items::Quantity) > 1) kinds.insert("several");
  has(items::ValueType, "on a value schedule");
  return kinds;
}

TEST_F(GeneratedInventoryUseTest, EveryItemPassesTheItemEditorsChecks) {
  std::vector<std::pair<int32_t, std::string>> stored;
  zdb::TZDBTable& all = *dm().Items;
  TDataMod::OpenOnFirstUse(all, items::PrimaryIndex);
  for (all.First(); !all.Eof(); all.Next())
    if (Int(all, items::Book) > 24)
      stored.push_back({Int(all, items::Book), Text(all, items::ItemName)});
  ASSERT_EQ(stored.size(), static_cast<size_t>(kShape.Items));

  std::set<std::string> kinds;
  for (const auto& [book, name] : stored) {
    SCOPED_TRACE(name);
    ItemEditorShown.CurrentBookNo = book;
    ItemEditorShown.CurrentBookName = "Book " + std::to_string(book);
    Edit(name);
    for (const std::set<std::string>& k = KindsOf(Items20()); const std::string& kind : k)
      kinds.insert(kind);
    for (TEditorPage page :
         {TEditorPage::Item, TEditorPage::Locate, TEditorPage::Amounts, TEditorPage::Value,
          TEditorPage::Estate, TEditorPage::Insure, TEditorPage::Docs})
      EXPECT_TRUE(ValidateEditorPage(page)) << static_cast<int>(page) << CurrentItem.ItemMessage;
    EXPECT_TRUE(CheckChangeItem().Passed) << CurrentItem.ItemMessage;
    Items20().Cancel();
  }
  const std::set<std::string> every = {
      "status 1", "status 2",       "status 3",           "status 4", "status 5",
      "status 6", "status 7",       "status 8",           "status 9", "status C",
      "in a box", "in a room",      "in a zone",          "merchant", "benefactor",
      "buyer",    "borrower",       "two beneficiaries",  "claimed",  "claimed repair",
      "several",  "location aside", "on a value schedule"};
  for (const std::string& kind : every) EXPECT_TRUE(kinds.count(kind)) << kind;
}

TEST_F(GeneratedInventoryUseTest, EveryClaimPassesTheClaimEditorsChecks) {
  std::set<TClaimStatus> statuses;
  for (const auto& [parent, number] : Entries("L")) {
    TClaimEntry claim = StoredClaim(EntryRow("L", parent, number));
    SCOPED_TRACE(claim.Name);
    statuses.insert(claim.Status);
    TClaimRefusal refusal;
    EXPECT_TRUE(ValidateClaim(claim, refusal)) << refusal.Line;
    if (claim.Status != TClaimStatus::Paid) continue;
    // A paid claim can be closed.
    claim.Status = TClaimStatus::Closing;
    EXPECT_TRUE(CheckClaimItemsForClosing(claim, refusal)) << refusal.Line;
    EXPECT_TRUE(ValidateClaim(claim, refusal)) << refusal.Line;
  }
  EXPECT_EQ(statuses,
            (std::set<TClaimStatus>{TClaimStatus::Open, TClaimStatus::Filed, TClaimStatus::Paid}));
}

TEST_F(GeneratedInventoryUseTest, EveryRoomAndBoxIsOfferedByTheMovers) {
  // The location mover: each place's rooms, and each box at its place, its
  // room and its zone.
  {
    ModalScript script;
    script.Form<TfrmRoomItems>([&](TfrmRoomItems& w) {
      for (const auto& [parent, place] : Entries("P")) {
        Choose(w.cbxPlaceFrom, Name("P", 0, place));
        std::vector<std::string> rooms;
        for (const auto& [roomPlace, room] : Entries("R"))
          if (roomPlace == place) rooms.push_back(Name("R", place, room));
        EXPECT_EQ(Choices(w.cbxRoomFrom), rooms) << place;
      }
      w.Close();
      return ui::mrNone;
    });
    RunRoomItems(nullptr, {TMoveMode::Items, "", ""});
    EXPECT_EQ(script.Pending(), 0);
  }
  {
    ModalScript script;
    script.Form<TfrmRoomItems>([&](TfrmRoomItems& w) {
      for (const auto& [parent, number] : Entries("X")) {
        zdb::TZDBTable& box = EntryRow("X", 0, number);
        const std::string name = Text(box, lists::Name);
        const int32_t place = Int(box, lists::BoxPlace), room = Int(box, lists::BoxRoom),
                      zone = Int(box, lists::BoxZone);
        SCOPED_TRACE(name);
        Choose(w.cbxPlaceFrom, Name("P", 0, place));
        Choose(w.cbxRoomFrom, Name("R", place, room));
        if (zone) Choose(w.cbxZoneFrom, Name("Z", 0, zone));
        EXPECT_TRUE(Lists(w.ListBox, name));
      }
      w.Close();
      return ui::mrNone;
    });
    RunRoomItems(nullptr, {TMoveMode::Boxes, "", ""});
    EXPECT_EQ(script.Pending(), 0);
  }
  // The box mover: every box among its From choices.
  {
    ModalScript script;
    script.Form<TfrmCategoryItems>([&](TfrmCategoryItems& w) {
      std::vector<std::string> boxes;
      for (const auto& [parent, number] : Entries("X")) boxes.push_back(Name("X", 0, number));
      std::vector<std::string> offered = Choices(w.cbxFrom);
      std::sort(boxes.begin(), boxes.end());
      std::sort(offered.begin(), offered.end());
      EXPECT_EQ(offered, boxes);
      w.Close();
      return ui::mrNone;
    });
    RunCategoryItems({TMoveMode::Boxes, "", ""});
    EXPECT_EQ(script.Pending(), 0);
  }
}

TEST_F(GeneratedInventoryUseTest, TheVerifierPassesTheRecoveredFile) {
  ExpectVerified("the generated inventory recovered");
}

}  // namespace
}  // namespace app::test
