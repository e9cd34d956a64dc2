// Covers: app/jobs/RoomItems, app/jobs/RoomMoves
// The location mover on the inventory of the house with its cellar (the
// lamp loose there, the toaster in box A there, 10 x 10 x 9 inches) and the
// shed with its loft (box B in it, zone North) where the saw (also 900
// cubic inches) stands without a room; the drill has no place. What each
// From choice lists, items and boxes moved and the totals, links,
// snapshots and names left as a full recovery would make them, the carry
// of the volume pairs, a location without this year's snapshot, the
// refusals, the To side's resets, a preset place that is gone, and Print.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/datamodel/TextTools.h"
#include "app/jobs/RoomItems.h"
#include "app/main/MainState.h"
#include "app/main/NameCaches.h"
#include "app/main/ReportPort.h"
#include "schema/ItemsFields.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::ModalScript;
using verifier::test::Change;

class RoomItemsTest : public JobsTest {
 protected:
  Rows StartRows() override {
    Rows rows = RollUpRows();
    Change(rows, "Items", {{schema::items::UpperName, "TOASTER"}},
           {{schema::items::HeightInches, 10},
            {schema::items::LengthInches, 10},
            {schema::items::WidthInches, 9},
            {schema::items::Description, "Two slices"}});
    Change(rows, "Items", {{schema::items::UpperName, "SAW"}},
           {{schema::items::HeightInches, 10},
            {schema::items::LengthInches, 10},
            {schema::items::WidthInches, 9},
            {schema::items::Place, 2},
            {schema::items::PlaceName, "Shed"},
            {schema::items::Description, "Hand saw"}});
    return rows;
  }
  void SetUp() override {
    JobsTest::SetUp();
    // Totals, links and snapshots of the rows above, as the program keeps
    // them.
    ASSERT_TRUE(RunFullRecoveryWindow());
    ExpectVerified("the inventory to move");
    ReloadNameCaches();
    InstallPort<TReportPort>(&reports_);
  }

  // The dialog in `mode` with the presets, `act` run on it while it shows.
  void RunMover(TMoveMode mode, const std::function<void(TfrmRoomItems&, ModalScript&)>& act,
                std::string place = {}, std::string room = {}) {
    ModalScript script;
    script.Form<TfrmRoomItems>([&](TfrmRoomItems& w) {
      act(w, script);
      if (w.ModalResult() == ui::mrNone) w.Close();
      return ui::mrNone;
    });
    RunRoomItems(nullptr, {mode, std::move(place), std::move(room)});
    EXPECT_EQ(script.Pending(), 0);
  }
  static void Choose(ui::TComboBox* box, const std::string& text) {
    const int at = box->Items()->IndexOf(text);
    ASSERT_GE(at, 0) << text;
    box->UserChoose(at);
  }
  static std::vector<std::string> Names(TfrmRoomItems& w) {
    std::vector<std::string> names;
    for (int i = 0; i < w.ListBox->Items()->Count(); ++i)
      names.push_back(std::string(Trim(w.ListBox->Items()->Strings(i).substr(0, 24))) + "/" +
                      w.ListBox->Items()->Strings(i)[24]);
    return names;
  }
  static void SelectAll(TfrmRoomItems& w) { Click(w.cmdSelectAll); }

  std::string ItemText(int32_t book, const std::string& key, const char* field) {
    return At(dm().Items20, {0, book, key}).FieldByName(field)->AsString();
  }
  int32_t ItemInt(int32_t book, const std::string& key, const char* field) {
    return IntAt(dm().Items20, {0, book, key}, field);
  }
  int32_t Entry(const char* letter, int32_t parent, int32_t number, const char* field) {
    return IntAt(dm().Lists, {0, 0, letter, parent, number}, field);
  }
  // Every row is what a full recovery makes of the file, the zones' counts
  // too (which the verifier does not compare).
  void ExpectAsRecovered(const std::string& step) {
    SCOPED_TRACE(step);
    const TRecoveredCopy recovered = RecoverCopy();
    EXPECT_EQ(recovered.Differences, "");
    EXPECT_EQ(recovered.Failures, "");
    ExpectVerified(step);
  }

  TRecordedReportItems reports_;
};

TEST_F(RoomItemsTest, EachFromChoiceListsWhatStandsThere) {
  struct Case {
    const char* place;
    const char* room;  // empty: unassigned
    const char* zone;  // empty: unassigned
    const char* book;  // empty: all books
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      // The house's items without a room: none (the lamp is in the cellar).
      {"House", "", "", "", {}},
      // The cellar without a zone: the lamp; the boxed toaster never.
      {"House", "Cellar", "", "", {"Lamp/I"}},
      {"House", "Cellar", "North", "", {}},
      {"Shed", "", "", "", {"Saw/I"}},
      {"Shed", "", "", "Kitchen", {}},
      // Without a place: the drill.
      {kUnassignedChoice, "", "", "", {"Drill/I"}},
      {kUnassignedChoice, "", "", "Garage", {"Drill/I"}},
      {kUnassignedChoice, "", "", "Kitchen", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.place) + "/" + c.room + "/" + c.zone + "/" + c.book);
    RunMover(TMoveMode::Items, [&](TfrmRoomItems& w, ModalScript&) {
      Choose(w.cbxPlaceFrom, c.place);
      if (*c.room) Choose(w.cbxRoomFrom, c.room);
      if (*c.zone) Choose(w.cbxZoneFrom, c.zone);
      if (*c.book) Choose(w.cbxBook, c.book);
      EXPECT_EQ(Names(w), c.lines);
    });
  }
  // Box mode: the boxes standing at the choice.
  const std::pair<std::vector<const char*>, std::vector<std::string>> boxes[] = {
      {{"House"}, {}},           {{"House", "Cellar"}, {"Box A/X"}},
      {{"Shed", "Loft"}, {}},    {{"Shed", "Loft", "North"}, {"Box B/X"}},
      {{kUnassignedChoice}, {}},
  };
  for (const auto& [choice, lines] : boxes) {
    SCOPED_TRACE(choice[0]);
    RunMover(TMoveMode::Boxes, [&](TfrmRoomItems& w, ModalScript&) {
      EXPECT_EQ(w.Caption(), "Move Boxes Between Locations");
      EXPECT_FALSE(w.cbxBook->Visible());
      Choose(w.cbxPlaceFrom, choice[0]);
      if (choice.size() > 1) Choose(w.cbxRoomFrom, choice[1]);
      if (choice.size() > 2) Choose(w.cbxZoneFrom, choice[2]);
      EXPECT_EQ(Names(w), lines);
    });
  }
}

TEST_F(RoomItemsTest, ItemsMoveWithTheirTotalsLinksAndNames) {
  // The lamp to the loft of the shed in zone North, with Apply; the list
  // then shows the cellar without it.
  RunMover(TMoveMode::Items, [&](TfrmRoomItems& w, ModalScript&) {
    Choose(w.cbxPlaceFrom, "House");
    Choose(w.cbxRoomFrom, "Cellar");
    Choose(w.cbxPlaceTo, "Shed");
    Choose(w.cbxRoomTo, "Loft");
    Choose(w.cbxZoneTo, "North");
    EXPECT_EQ(w.ToZoneNo, 1);
    SelectAll(w);
    Click(w.cmdApply);
    EXPECT_EQ(Names(w), std::vector<std::string>{});
    EXPECT_EQ(w.ListBox->ItemIndex(), -1);
  });
  EXPECT_EQ(ItemInt(25, "LAMP", "IT0110"), 2);
  EXPECT_EQ(ItemText(25, "LAMP", "IT0130"), "Shed");
  EXPECT_EQ(ItemInt(25, "LAMP", "IT0100"), 2);
  EXPECT_EQ(ItemText(25, "LAMP", "IT0120"), "Loft");
  EXPECT_EQ(ItemInt(25, "LAMP", "IT0090"), 1);
  EXPECT_EQ(ItemText(25, "LAMP", "IT0094"), "North");
  EXPECT_EQ(windows_.ItemListRefreshes, 1);
  EXPECT_EQ(windows_.RefreshLetters, "PR");
  ExpectAsRecovered("the lamp in the loft");

  // The saw and the drill: the saw to no place at all, the drill to the
  // house without a room (zone 0, no zone name), with OK.
  RunMover(TMoveMode::Items, [&](TfrmRoomItems& w, ModalScript&) {
    Choose(w.cbxPlaceFrom, "Shed");
    SelectAll(w);
    Click(w.cmdOK);
    EXPECT_EQ(w.ModalResult(), ui::mrOk);
  });
  RunMover(TMoveMode::Items, [&](TfrmRoomItems& w, ModalScript&) {
    Choose(w.cbxPlaceFrom, kUnassignedChoice);
    EXPECT_EQ(Names(w), (std::vector<std::string>{"Drill/I", "Saw/I"}));
    w.ListBox->SetSelected(0, true);
    Choose(w.cbxPlaceTo, "House");
    Click(w.cmdOK);
  });
  EXPECT_EQ(ItemInt(26, "SAW", "IT0110"), 0);
  EXPECT_EQ(ItemText(26, "SAW", "IT0130"), "");
  EXPECT_EQ(ItemInt(26, "DRILL", "IT0110"), 1);
  EXPECT_EQ(ItemInt(26, "DRILL", "IT0100"), 0);
  EXPECT_EQ(ItemInt(26, "DRILL", "IT0090"), 0);
  EXPECT_EQ(ItemText(26, "DRILL", "IT0094"), "");
  ExpectAsRecovered("the saw without a place, the drill in the house");
}

TEST_F(RoomItemsTest, ABoxCarriesItsFiguresWithCarriesAndItsItemsAlong) {
  const int32_t houseBoxes = Entry("P", 0, 1, "SR0110"), houseItems = Entry("P", 0, 1, "SR0140");
  const int32_t shedBoxes = Entry("P", 0, 2, "SR0110"), shedItems = Entry("P", 0, 2, "SR0140");
  // The saw's 900 cubic inches in the shed; the house has the lamp's
  // 2,592 and box A's 900.
  ASSERT_EQ(Entry("P", 0, 2, "SR0240"), 0);
  ASSERT_EQ(Entry("P", 0, 2, "SR0250"), 900);
  ASSERT_EQ(Entry("P", 0, 1, "SR0240"), 2);
  ASSERT_EQ(Entry("P", 0, 1, "SR0250"), 36);
  RunMover(TMoveMode::Boxes, [&](TfrmRoomItems& w, ModalScript&) {
    Choose(w.cbxPlaceFrom, "House");
    Choose(w.cbxRoomFrom, "Cellar");
    Choose(w.cbxPlaceTo, "Shed");
    w.ListBox->SetSelected(0, true);
    Click(w.cmdOK);
  });
  EXPECT_EQ(Entry("P", 0, 1, "SR0110"), houseBoxes - 1);
  EXPECT_EQ(Entry("P", 0, 1, "SR0140"), houseItems - 1);
  EXPECT_EQ(Entry("P", 0, 2, "SR0110"), shedBoxes + 1);
  EXPECT_EQ(Entry("P", 0, 2, "SR0140"), shedItems + 1);
  // 900 + 900 cubic inches: one foot and 72 inches; the house's 36 inches
  // borrow a foot: one foot and 864 inches.
  EXPECT_EQ(Entry("P", 0, 2, "SR0240"), 1);
  EXPECT_EQ(Entry("P", 0, 2, "SR0250"), 72);
  EXPECT_EQ(Entry("P", 0, 1, "SR0240"), 1);
  EXPECT_EQ(Entry("P", 0, 1, "SR0250"), 864);
  EXPECT_EQ(Entry("X", 0, 1, "SR0090"), 2);
  EXPECT_EQ(Entry("X", 0, 1, "SR0100"), 0);
  // The toaster went along.
  EXPECT_EQ(ItemInt(25, "TOASTER", "IT0110"), 2);
  EXPECT_EQ(ItemText(25, "TOASTER", "IT0130"), "Shed");
  EXPECT_EQ(ItemInt(25, "TOASTER", "IT0100"), 0);
  EXPECT_EQ(windows_.RefreshLetters, "XPR");
  ExpectAsRecovered("box A in the shed");

  // Box B from the loft in zone North to the house's cellar without a zone.
  const int32_t north = Entry("Z", 0, 1, "SR0140");
  RunMover(TMoveMode::Boxes, [&](TfrmRoomItems& w, ModalScript&) {
    Choose(w.cbxPlaceFrom, "Shed");
    Choose(w.cbxRoomFrom, "Loft");
    Choose(w.cbxZoneFrom, "North");
    Choose(w.cbxPlaceTo, "House");
    Choose(w.cbxRoomTo, "Cellar");
    SelectAll(w);
    Click(w.cmdApply);
    EXPECT_EQ(Names(w), std::vector<std::string>{});
  });
  // The zone never counted the box (nor the items in it): it stays.
  EXPECT_EQ(Entry("Z", 0, 1, "SR0140"), north);
  EXPECT_EQ(north, 0);
  EXPECT_EQ(Entry("X", 0, 2, "SR0110"), 0);
  ExpectAsRecovered("box B in the cellar");
}

TEST_F(RoomItemsTest, ALocationWithoutThisYearsSnapshotGetsOneCarriedFromDecember) {
  // The shed's 2024 row gone, a 2023 row with its December.
  Rows rows = StartRows();
  rows.push_back(verifier::test::Snapshot(0, "P", 0, 2, "0", 2023, {{12, 7, 70, 60, 80}}));
  Restart(rows);
  ASSERT_TRUE(RunFullRecoveryWindow());
  ReloadNameCaches();
  zdb::TZDBTable& snapshots = *dm().Snapshot;
  TDataMod::OpenOnFirstUse(snapshots, "idxPrimaryKey");
  if (snapshots.LocateKey({0, "P", 0, 2, "0", 2024})) snapshots.Delete();
  ASSERT_FALSE(snapshots.LocateKey({0, "P", 0, 2, "0", 2024}));
  RunMover(TMoveMode::Boxes, [&](TfrmRoomItems& w, ModalScript&) {
    Choose(w.cbxPlaceFrom, "House");
    Choose(w.cbxRoomFrom, "Cellar");
    Choose(w.cbxPlaceTo, "Shed");
    SelectAll(w);
    Click(w.cmdOK);
  });
  const std::vector<rtl::Currency> values = SnapshotValues({0, "P", 0, 2, "0", 2024});
  for (int month = 1; month <= 5; ++month)
    EXPECT_EQ(values[month - 1], rtl::Currency::FromInt(70)) << month;
  const rtl::Currency shed = MoneyAt(dm().Lists, {0, 0, "P", 0, 2}, "SR0150");
  for (int month = 6; month <= 12; ++month) EXPECT_EQ(values[month - 1], shed) << month;
  ExpectVerified("the shed's new snapshot row");
}

TEST_F(RoomItemsTest, NothingSelectedOrTheSameLocationIsRefused) {
  RunMover(TMoveMode::Items, [&](TfrmRoomItems& w, ModalScript& script) {
    Choose(w.cbxPlaceFrom, "House");
    Choose(w.cbxRoomFrom, "Cellar");
    w.cmdClearAllClick();
    apptest::ExpectMsgBox(script, "No items are selected.", "", msganswer::Ok);
    Click(w.cmdApply);
    EXPECT_EQ(w.txtMessage->Text(), " No items selected.");
    EXPECT_EQ(w.txtMessage->Color(), ui::clMaroon);
    // The same place, room and zone on both sides.
    SelectAll(w);
    Choose(w.cbxPlaceTo, "House");
    Choose(w.cbxRoomTo, "Cellar");
    apptest::ExpectMsgBox(script, "ERROR: The FROM and TO locations are the same.",
                          "Please enter a different TO location.", msganswer::Ok);
    Click(w.cmdApply);
    EXPECT_EQ(w.txtMessage->Text(), " FROM and TO locations cannot be the same.");
    // OK with nothing selected closes without a word.
    w.cmdClearAllClick();
    Click(w.cmdOK);
    EXPECT_EQ(w.ModalResult(), ui::mrOk);
  });
  EXPECT_EQ(ItemInt(25, "LAMP", "IT0100"), 1);
}

TEST_F(RoomItemsTest, TheToSideResetsItsZoneAndTheHomeButtonsGoBack) {
  RunMover(TMoveMode::Items, [&](TfrmRoomItems& w, ModalScript&) {
    Choose(w.cbxPlaceTo, "Shed");
    EXPECT_EQ(w.cbxRoomTo->Items()->Count(), 2);
    EXPECT_EQ(w.cbxZoneTo->Items()->Count(), 1);
    Choose(w.cbxRoomTo, "Loft");
    Choose(w.cbxZoneTo, "North");
    EXPECT_EQ(w.ToZoneNo, 1);
    // Another room (here the unassigned one): the zone goes back to none.
    w.cbxRoomTo->UserChoose(0);
    EXPECT_EQ(w.ToZoneNo, 0);
    EXPECT_EQ(w.cbxZoneTo->Items()->Count(), 1);
    Choose(w.cbxRoomTo, "Loft");
    EXPECT_EQ(w.cbxZoneTo->ItemIndex(), 0);
    Choose(w.cbxZoneTo, "North");
    Click(w.btnZoneHomeTo);
    EXPECT_EQ(w.ToZoneNo, 0);
    Click(w.btnPlaceHomeTo);
    EXPECT_EQ(w.ToPlaceNo, 0);
    EXPECT_EQ(w.ToRoomNo, 0);
    // The From zone's home button: the unassigned zone, and its list.
    Choose(w.cbxPlaceFrom, "House");
    Choose(w.cbxRoomFrom, "Cellar");
    Choose(w.cbxZoneFrom, "North");
    EXPECT_EQ(Names(w), std::vector<std::string>{});
    Click(w.btnZoneHome);
    EXPECT_EQ(w.FromZoneNo, 0);
    EXPECT_EQ(Names(w), std::vector<std::string>{"Lamp/I"});
  });
}

TEST_F(RoomItemsTest, PresetsChooseTheFromSideAndAGonePlaceEmptiesTheDialog) {
  Settings.RoomListPlace = 1;
  RunMover(
      TMoveMode::Items,
      [&](TfrmRoomItems& w, ModalScript&) {
        EXPECT_EQ(w.cbxPlaceFrom->Text(), "House");
        EXPECT_EQ(w.cbxRoomFrom->Text(), "Cellar");
        EXPECT_EQ(w.FromRoomNo, 1);
        EXPECT_EQ(Names(w), std::vector<std::string>{"Lamp/I"});
      },
      "House", "Cellar");
  RunMover(
      TMoveMode::Items,
      [&](TfrmRoomItems& w, ModalScript&) {
        EXPECT_EQ(w.txtMessage->Text(), "ERROR: PLACE (Barn) NOT FOUND.");
        EXPECT_EQ(w.cbxPlaceFrom->Items()->Count(), 0);
        EXPECT_EQ(w.cbxBook->Items()->Count(), 0);
        EXPECT_EQ(w.ListBox->Items()->Count(), 0);
        EXPECT_EQ(w.FromPlaceNo, 0);
      },
      "Barn");
}

TEST_F(RoomItemsTest, PrintHandsTheFromChoiceToTheReports) {
  RunMover(TMoveMode::Items, [&](TfrmRoomItems& w, ModalScript&) {
    Choose(w.cbxPlaceFrom, "House");
    Choose(w.cbxRoomFrom, "Cellar");
    Choose(w.cbxBook, "Kitchen");
    Click(w.cmdPrint);
  });
  ASSERT_EQ(reports_.Requests.size(), 1u);
  const TReportItemsRequest& r = reports_.Requests[0];
  EXPECT_EQ(r.ReportType, TItemReport::LocationsUnboxed);
  EXPECT_EQ(r.CallerId, TReportCaller::LocationMover);
  EXPECT_EQ(r.BookChoice, 2);
  EXPECT_EQ(r.PresetBook, "Kitchen");
  EXPECT_EQ(r.StatusFlags, "TTTTTTTTTT");
  EXPECT_EQ(r.PresetPlace, "House");
  EXPECT_EQ(r.PresetRoom, "Cellar");
  EXPECT_EQ(r.PresetZone, "*UNASSIGNED");

  // Box mode: the list report menu for boxes at the From location.
  RunMover(TMoveMode::Boxes, [&](TfrmRoomItems& w, ModalScript&) {
    Choose(w.cbxPlaceFrom, "House");
    Choose(w.cbxRoomFrom, "Cellar");
    Click(w.cmdPrint);
  });
  ASSERT_EQ(reports_.MenuRequests.size(), 1u);
  const TReportMenuRequest& menu = reports_.MenuRequests[0];
  EXPECT_EQ(menu.ReportKind, TReportKind::ListTypes);
  EXPECT_EQ(menu.ListLetter, TListType::Box);
  EXPECT_EQ(menu.BookName, " ");
  EXPECT_EQ(menu.BookNo, -1);
  EXPECT_EQ(menu.PresetName1, "House");
  EXPECT_EQ(menu.PresetName2, "Cellar");
  EXPECT_EQ(menu.PresetName3, "*UNASSIGNED");
  EXPECT_EQ(menu.Selection, "");
  // Nothing at the choice: nothing to print.
  RunMover(TMoveMode::Boxes, [&](TfrmRoomItems& w, ModalScript& script) {
    Choose(w.cbxPlaceFrom, "House");
    apptest::ExpectMsgBox(script, "There are no items to print.", "", msganswer::Ok);
    Click(w.cmdPrint);
    EXPECT_EQ(w.txtMessage->Text(),
              " There are no boxes to print for the  FROM location selected.");
  });
}

}  // namespace
}  // namespace app::test
