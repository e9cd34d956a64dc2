// Covers: app/datamodel/ItemTotals, app/datamodel/ReflectItemUpdate, app/datamodel/CurrentItem,
//   app/datamodel/RollUpWindows (the defaults the roll-ups call).
// The item road over a consistent inventory: items added with every kind of
// reference, each reference changed, the status, the value and the name
// changed, the items deleted; after every step the verifier passes and the
// rows that changed are exactly the expected ones.
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

using Changed = std::set<std::string>;

// Mixer: category Lamps, in Box B (so at Shed/Loft, zone North), condition
// Good, policy Auto, warranty Extended, made by and merchant Bob (one
// entity, two roles), owner Café; 1 cubic foot, 3 lb 2 oz.
TestItem Mixer() {
  TestItem t{.Book = 25,
             .Name = "Mixer",
             .Category = 2,
             .Condition = 1,
             .Policy = 2,
             .Warranty = 1,
             .Box = 2,
             .Place = 2,
             .Room = 2,
             .Zone = 1,
             .Roles = {0, 0, 0, 0, 0, 2, 2, 1},
             .Value = 30,
             .Paid = 25,
             .Replacement = 35,
             .HeightFeet = 1,
             .LengthFeet = 1,
             .WidthFeet = 1,
             .Pounds = 3,
             .Ounces = 2};
  return t;
}

// Radio: on the claim Flood for its repair, loose at Shed/Loft in zone
// North, no category and no policy; Bob benefactor, beneficiary and buyer,
// Café contingent beneficiary and borrower; 1 lb.
TestItem Radio() {
  TestItem t{.Book = 26,
             .Name = "Radio",
             .Status = "C",
             .Claim = 1,
             .Place = 2,
             .Room = 2,
             .Zone = 1,
             .Roles = {2, 2, 1, 1, 2, 0, 0, 0},
             .Value = 12,
             .Paid = 10,
             .Replacement = 15,
             .Repair = 8,
             .ClaimRepair = true,
             .Pounds = 1};
  return t;
}

const Changed kMixerAdded = {"+Cross 0/C/0/2/25/MIXER",
                             "+Cross 0/E/0/1/25/MIXER",
                             "+Cross 0/E/0/2/25/MIXER",
                             "+Cross 0/I/0/2/25/MIXER",
                             "+Cross 0/O/0/1/25/MIXER",
                             "+Cross 0/P/0/2/25/MIXER",
                             "+Cross 0/R/2/2/25/MIXER",
                             "+Cross 0/W/0/1/25/MIXER",
                             "+Cross 0/X/0/2/25/MIXER",
                             "+Cross 0/Z/0/1/25/MIXER",
                             "+Items 0/25/MIXER",
                             "+Lists 0/25/C/0/2",
                             "+Lists 0/25/I/0/2",
                             "+Lists 0/25/P/0/2",
                             "+Lists 0/25/R/2/2",
                             "+Lists 0/25/X/0/2",
                             "+Snapshot 0/C/0/2/0/2024",
                             "+Snapshot 0/E/0/2/A/2024",
                             "+Snapshot 0/E/0/2/M/2024",
                             "+Snapshot 0/I/0/2/0/2024",
                             "+Snapshot 0/P/0/2/0/2024",
                             "+Snapshot 0/R/2/2/0/2024",
                             "+Snapshot 0/W/0/1/0/2024",
                             "+Snapshot 0/X/0/2/0/2024",
                             "+Snapshot 25/C/0/2/0/2024",
                             "+Snapshot 25/I/0/2/0/2024",
                             "+Snapshot 25/P/0/2/0/2024",
                             "+Snapshot 25/R/2/2/0/2024",
                             "+Snapshot 25/X/0/2/0/2024",
                             "~Books 0/25",
                             "~Lists 0/0/C/0/2",
                             "~Lists 0/0/E/0/1",
                             "~Lists 0/0/E/0/2",
                             "~Lists 0/0/I/0/2",
                             "~Lists 0/0/O/0/1",
                             "~Lists 0/0/P/0/2",
                             "~Lists 0/0/R/2/2",
                             "~Lists 0/0/W/0/1",
                             "~Lists 0/0/X/0/2",
                             "~Snapshot 0/0/0/0/0/2024",
                             "~Snapshot 0/E/0/1/N/2024",
                             "~Snapshot 25/0/0/0/0/2024",
                             "~System 0"};

class ItemRoadTest : public RollUpTest {};

TEST_F(ItemRoadTest, AddsItemsWithEveryKindOfReference) {
  ExpectVerified("start");
  windows_.OpenLetters = "CILWXPRE";
  ExpectStep(
      "add Mixer", [&] { AddItem(Mixer()); }, kMixerAdded);
  // The browsers of the entries rolled are repainted (not the entities'),
  // and the book list hears of the book's new totals.
  EXPECT_EQ(windows_.RefreshLetters, "CIWXPR");
  EXPECT_EQ(windows_.ListRefreshes, 1);
  EXPECT_EQ(windows_.BookLines, std::vector<std::string>{"Kitchen 1 30 3 180"});

  ExpectStep("add Radio", [&] { AddItem(Radio()); },
             {"+Cross 0/E/0/1/26/RADIO",
              "+Cross 0/E/0/2/26/RADIO",
              "+Cross 0/L/0/1/26/RADIO",
              "+Cross 0/P/0/2/26/RADIO",
              "+Cross 0/R/2/2/26/RADIO",
              "+Cross 0/Z/0/1/26/RADIO",
              "+Items 0/26/RADIO",
              "+Lists 0/26/P/0/2",
              "+Lists 0/26/R/2/2",
              "+Snapshot 0/C/0/0/0/2024",
              "+Snapshot 0/E/0/1/2/2024",
              "+Snapshot 0/E/0/1/G/2024",
              "+Snapshot 0/E/0/2/B/2024",
              "+Snapshot 0/E/0/2/F/2024",
              "+Snapshot 0/E/0/2/Y/2024",
              "+Snapshot 26/C/0/0/0/2024",
              "+Snapshot 26/P/0/2/0/2024",
              "+Snapshot 26/R/2/2/0/2024",
              "-Images 0/0/0/0/0/RADIO/0",
              "~Books 0/26",
              "~Lists 0/0/C/0/0",
              "~Lists 0/0/E/0/1",
              "~Lists 0/0/E/0/2",
              "~Lists 0/0/I/0/0",
              "~Lists 0/0/L/0/1",
              "~Lists 0/0/P/0/2",
              "~Lists 0/0/R/2/2",
              "~Lists 0/0/Z/0/1",
              "~Lists 0/26/C/0/0",
              "~Lists 0/26/I/0/0",
              "~Snapshot 0/0/0/0/0/2024",
              "~Snapshot 0/P/0/2/0/2024",
              "~Snapshot 0/R/2/2/0/2024",
              "~Snapshot 26/0/0/0/0/2024",
              "~System 0"});
}

TEST_F(ItemRoadTest, MovesTheTotalsOfEachChangedReference) {
  TestItem t = Mixer();
  AddItem(t);
  t.Category = 1;
  ExpectStep("category", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER", "~Lists 0/0/C/0/1", "~Lists 0/0/C/0/2", "~Lists 0/25/C/0/1",
              "~Lists 0/25/C/0/2", "~Snapshot 0/C/0/1/0/2024", "~Snapshot 0/C/0/2/0/2024",
              "~Snapshot 25/C/0/1/0/2024", "~Snapshot 25/C/0/2/0/2024", "-Cross 0/C/0/2/25/MIXER",
              "+Cross 0/C/0/1/25/MIXER", "~System 0"});
  t.Condition = 0;
  ExpectStep("condition", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER", "~Lists 0/0/O/0/1", "-Cross 0/O/0/1/25/MIXER", "~System 0"});
  // Off a policy the item counts in the not-covered entry, in the bookset
  // and in its book.
  t.Policy = 0;
  ExpectStep("policy off", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER", "~Lists 0/0/I/0/2", "~Lists 0/25/I/0/2", "~Lists 0/0/I/0/0",
              "~Lists 0/25/I/0/0", "~Snapshot 0/I/0/2/0/2024", "~Snapshot 25/I/0/2/0/2024",
              "-Cross 0/I/0/2/25/MIXER", "~System 0"});
  t.Policy = 1;
  ExpectStep("policy on", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER", "~Lists 0/0/I/0/0", "~Lists 0/25/I/0/0", "~Lists 0/0/I/0/1",
              "~Lists 0/25/I/0/1", "+Snapshot 0/I/0/1/0/2024", "+Snapshot 25/I/0/1/0/2024",
              "+Cross 0/I/0/1/25/MIXER"});
  t.Warranty = 0;
  ExpectStep("warranty", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER", "~Lists 0/0/W/0/1", "~Snapshot 0/W/0/1/0/2024",
              "-Cross 0/W/0/1/25/MIXER", "~System 0"});
  // Bob stays the merchant: his link stays; Café, the owner, has one.
  t.Roles[5] = 1;
  ExpectStep("made by", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER", "~Lists 0/0/E/0/1", "~Lists 0/0/E/0/2",
              "~Snapshot 0/E/0/2/A/2024", "+Snapshot 0/E/0/1/A/2024"});
  t.Roles[6] = 0;
  ExpectStep("merchant", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER", "~Lists 0/0/E/0/2", "~Snapshot 0/E/0/2/M/2024",
              "-Cross 0/E/0/2/25/MIXER", "~System 0"});
  // Into Box A: the location follows the box (House, Cellar, no zone); a
  // boxed item counts in no zone, whichever its box stands in.
  const int32_t north = IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140");
  t.Box = 1;
  t.Place = 1;
  t.Room = 1;
  t.Zone = 0;
  ExpectStep("box", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER",         "~System 0",
              "~Lists 0/0/X/0/1",          "~Lists 0/0/X/0/2",
              "~Lists 0/25/X/0/1",         "~Lists 0/25/X/0/2",
              "~Lists 0/0/P/0/1",          "~Lists 0/0/P/0/2",
              "~Lists 0/25/P/0/1",         "~Lists 0/25/P/0/2",
              "~Lists 0/0/R/1/1",          "~Lists 0/0/R/2/2",
              "~Lists 0/25/R/1/1",         "~Lists 0/25/R/2/2",
              "~Snapshot 0/X/0/1/0/2024",  "~Snapshot 0/X/0/2/0/2024",
              "~Snapshot 25/X/0/1/0/2024", "~Snapshot 25/X/0/2/0/2024",
              "~Snapshot 0/P/0/1/0/2024",  "~Snapshot 0/P/0/2/0/2024",
              "~Snapshot 25/P/0/1/0/2024", "~Snapshot 25/P/0/2/0/2024",
              "~Snapshot 0/R/1/1/0/2024",  "~Snapshot 0/R/2/2/0/2024",
              "~Snapshot 25/R/1/1/0/2024", "~Snapshot 25/R/2/2/0/2024",
              "-Cross 0/X/0/2/25/MIXER",   "+Cross 0/X/0/1/25/MIXER",
              "-Cross 0/P/0/2/25/MIXER",   "+Cross 0/P/0/1/25/MIXER",
              "-Cross 0/R/2/2/25/MIXER",   "+Cross 0/R/1/1/25/MIXER",
              "-Cross 0/Z/0/1/25/MIXER"});
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140"), north);
  // Out of the box, loose at Shed/Loft in zone North.
  t.Box = 0;
  t.Place = 2;
  t.Room = 2;
  t.Zone = 1;
  ExpectStep("loose", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER",         "~System 0",
              "~Lists 0/0/X/0/1",          "~Lists 0/25/X/0/1",
              "~Lists 0/0/P/0/1",          "~Lists 0/0/P/0/2",
              "~Lists 0/25/P/0/1",         "~Lists 0/25/P/0/2",
              "~Lists 0/0/R/1/1",          "~Lists 0/0/R/2/2",
              "~Lists 0/25/R/1/1",         "~Lists 0/25/R/2/2",
              "~Lists 0/0/Z/0/1",          "~Snapshot 0/X/0/1/0/2024",
              "~Snapshot 25/X/0/1/0/2024", "~Snapshot 0/P/0/1/0/2024",
              "~Snapshot 0/P/0/2/0/2024",  "~Snapshot 25/P/0/1/0/2024",
              "~Snapshot 25/P/0/2/0/2024", "~Snapshot 0/R/1/1/0/2024",
              "~Snapshot 0/R/2/2/0/2024",  "~Snapshot 25/R/1/1/0/2024",
              "~Snapshot 25/R/2/2/0/2024", "-Cross 0/X/0/1/25/MIXER",
              "-Cross 0/P/0/1/25/MIXER",   "+Cross 0/P/0/2/25/MIXER",
              "-Cross 0/R/1/1/25/MIXER",   "+Cross 0/R/2/2/25/MIXER",
              "+Cross 0/Z/0/1/25/MIXER"});
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140"), north + 1);
  // Into Box B at the same place and room: the place and room take the item
  // out as a loose one and back in as a boxed one (their links deleted,
  // counted, and written again); the zone, which the box stands in too, no
  // longer counts it but keeps its link.
  t.Box = 2;
  ExpectStep("box at the same place", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER", "~Lists 0/0/X/0/2", "~Lists 0/25/X/0/2", "~Lists 0/0/P/0/2",
              "~Lists 0/25/P/0/2", "~Lists 0/0/R/2/2", "~Lists 0/25/R/2/2", "~Lists 0/0/Z/0/1",
              "~Snapshot 0/X/0/2/0/2024", "~Snapshot 25/X/0/2/0/2024", "~Snapshot 0/P/0/2/0/2024",
              "~Snapshot 25/P/0/2/0/2024", "~Snapshot 0/R/2/2/0/2024", "~Snapshot 25/R/2/2/0/2024",
              "+Cross 0/X/0/2/25/MIXER", "~System 0"});
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "P", 0, 2}, "SR0140"), 0);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "P", 0, 2}, "SR1130"), 1);
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140"), north);
  // Deleted from the box: the zone's count is where it started.
  DeleteItem();
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140"), north);
}

// A boxed item's zone: added into Box B (zone North) and taken out of the
// box with no zone, North counts nothing; added loose in North, moved into
// Box B and deleted, North counts nothing either.
TEST_F(ItemRoadTest, ABoxedItemCountsInNoZoneOnAnyPath) {
  const auto north = [&] { return IntAt(dm().Lists, {0, 0, "Z", 0, 1}, "SR0140"); };
  const int32_t start = north();
  TestItem t = Mixer();
  AddItem(t);
  EXPECT_EQ(north(), start);
  t.Box = 0;
  t.Zone = 0;
  ChangeItem(t);
  EXPECT_EQ(north(), start);
  DeleteItem();

  TestItem loose = Mixer();
  loose.Box = 0;
  AddItem(loose);
  EXPECT_EQ(north(), start + 1);
  ChangeItem(Mixer());
  EXPECT_EQ(north(), start);
  DeleteItem();
  EXPECT_EQ(north(), start);
  ExpectVerified("a boxed item's zone");
}

// Lamp as the inventory holds it.
TestItem Lamp() {
  TestItem t{.Book = 25,
             .Name = "Lamp",
             .Category = 1,
             .Policy = 1,
             .Place = 1,
             .Room = 1,
             .Roles = {0, 0, 0, 0, 1, 0, 0, 1},
             .Value = 100,
             .Paid = 80,
             .Replacement = 120,
             .HeightFeet = 1,
             .LengthFeet = 1,
             .WidthFeet = 1,
             .WidthInches = 6,
             .Pounds = 10,
             .Ounces = 10};
  return t;
}

TEST_F(ItemRoadTest, FollowsTheStatusTheValueAndTheName) {
  TestItem t = Mixer();
  t.Condition = 0;
  t.Warranty = 0;
  AddItem(t);
  // Nothing but notes changed: no entry, no status total; the item lists
  // are repainted all the same.
  const int repaints = windows_.ItemListRefreshes;
  ExpectStep("notes only", [&] { ChangeItem(t); }, {});
  EXPECT_EQ(windows_.ItemListRefreshes, repaints + 1);
  // Own to sell: only the status totals move.
  t.Status = "5";
  ExpectStep("status", [&] { ChangeItem(t); }, {"~Items 0/25/MIXER", "~System 0", "~Books 0/25"});
  // Onto the claim Flood (for its replacement cost).
  t.Status = "C";
  t.Claim = 1;
  ExpectStep("claim", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER", "~Lists 0/0/L/0/1", "+Cross 0/L/0/1/25/MIXER", "~System 0",
              "~Books 0/25"});
  // A new value reaches every entry that keeps amounts, and the claim's
  // status totals.
  t.Value = 45;
  ExpectStep("value", [&] { ChangeItem(t); },
             {"~Items 0/25/MIXER",
              "~System 0",
              "~Books 0/25",
              "~Snapshot 0/0/0/0/0/2024",
              "~Snapshot 25/0/0/0/0/2024",
              "~Lists 0/0/C/0/2",
              "~Lists 0/25/C/0/2",
              "~Snapshot 0/C/0/2/0/2024",
              "~Snapshot 25/C/0/2/0/2024",
              "~Lists 0/0/I/0/2",
              "~Lists 0/25/I/0/2",
              "~Snapshot 0/I/0/2/0/2024",
              "~Snapshot 25/I/0/2/0/2024",
              "~Lists 0/0/L/0/1",
              "~Lists 0/0/E/0/1",
              "~Lists 0/0/E/0/2",
              "~Snapshot 0/E/0/1/N/2024",
              "~Snapshot 0/E/0/2/A/2024",
              "~Snapshot 0/E/0/2/M/2024",
              "~Lists 0/0/X/0/2",
              "~Lists 0/25/X/0/2",
              "~Snapshot 0/X/0/2/0/2024",
              "~Snapshot 25/X/0/2/0/2024",
              "~Lists 0/0/P/0/2",
              "~Lists 0/25/P/0/2",
              "~Snapshot 0/P/0/2/0/2024",
              "~Snapshot 25/P/0/2/0/2024",
              "~Lists 0/0/R/2/2",
              "~Lists 0/25/R/2/2",
              "~Snapshot 0/R/2/2/0/2024",
              "~Snapshot 25/R/2/2/0/2024"});
  EXPECT_EQ(windows_.ItemListRefreshes, repaints + 4);

  // A new name moves the links, the pictures and the value history.
  CurrentItem.Reset();
  book_ = 25;
  FillNew(Lamp());
  Reload();
  TestItem renamed = Lamp();
  renamed.Name = "Lampshade";
  ExpectStep(
      "rename", [&] { ChangeItem(renamed); },
      {"-Items 0/25/LAMP", "+Items 0/25/LAMPSHADE", "-Cross 0/C/0/1/25/LAMP",
       "+Cross 0/C/0/1/25/LAMPSHADE", "-Cross 0/E/0/1/25/LAMP", "+Cross 0/E/0/1/25/LAMPSHADE",
       "-Cross 0/I/0/1/25/LAMP", "+Cross 0/I/0/1/25/LAMPSHADE", "-Cross 0/P/0/1/25/LAMP",
       "+Cross 0/P/0/1/25/LAMPSHADE", "-Cross 0/R/1/1/25/LAMP", "+Cross 0/R/1/1/25/LAMPSHADE",
       "-Images 0/0/0/0/0/LAMP/0", "+Images 0/0/0/0/0/LAMPSHADE/0", "-Images 0/0/0/0/0/LAMP/1",
       "+Images 0/0/0/0/0/LAMPSHADE/1", "-Values 0/LAMP/1", "+Values 0/LAMPSHADE/1"});
  // A new case alone: the links repeat the name as now typed.
  renamed.Name = "LampShade";
  ExpectStep("new case", [&] { ChangeItem(renamed); },
             {"~Items 0/25/LAMPSHADE", "~Cross 0/C/0/1/25/LAMPSHADE", "~Cross 0/E/0/1/25/LAMPSHADE",
              "~Cross 0/I/0/1/25/LAMPSHADE", "~Cross 0/P/0/1/25/LAMPSHADE",
              "~Cross 0/R/1/1/25/LAMPSHADE"});
  EXPECT_EQ(At(dm().Cross, {0, "C", 0, 1, 25, "LAMPSHADE"}).FieldByName("XR0060")->AsString(),
            "LampShade");
}

TEST_F(ItemRoadTest, TakesDeletedItemsOutOfEverything) {
  AddItem(Mixer());
  ExpectStep("delete in the editor", [&] { DeleteItem(); },
             {"-Items 0/25/MIXER",
              "~System 0",
              "~Books 0/25",
              "~Snapshot 0/0/0/0/0/2024",
              "~Snapshot 25/0/0/0/0/2024",
              "~Lists 0/0/C/0/2",
              "~Lists 0/25/C/0/2",
              "~Snapshot 0/C/0/2/0/2024",
              "~Snapshot 25/C/0/2/0/2024",
              "~Lists 0/0/O/0/1",
              "~Lists 0/0/I/0/2",
              "~Lists 0/25/I/0/2",
              "~Snapshot 0/I/0/2/0/2024",
              "~Snapshot 25/I/0/2/0/2024",
              "~Lists 0/0/W/0/1",
              "~Snapshot 0/W/0/1/0/2024",
              "~Lists 0/0/E/0/1",
              "~Lists 0/0/E/0/2",
              "~Snapshot 0/E/0/1/N/2024",
              "~Snapshot 0/E/0/2/A/2024",
              "~Snapshot 0/E/0/2/M/2024",
              "~Lists 0/0/X/0/2",
              "~Lists 0/25/X/0/2",
              "~Snapshot 0/X/0/2/0/2024",
              "~Snapshot 25/X/0/2/0/2024",
              "~Lists 0/0/P/0/2",
              "~Lists 0/25/P/0/2",
              "~Snapshot 0/P/0/2/0/2024",
              "~Snapshot 25/P/0/2/0/2024",
              "~Lists 0/0/R/2/2",
              "~Lists 0/25/R/2/2",
              "~Snapshot 0/R/2/2/0/2024",
              "~Snapshot 25/R/2/2/0/2024",
              "-Cross 0/C/0/2/25/MIXER",
              "-Cross 0/E/0/1/25/MIXER",
              "-Cross 0/E/0/2/25/MIXER",
              "-Cross 0/I/0/2/25/MIXER",
              "-Cross 0/O/0/1/25/MIXER",
              "-Cross 0/P/0/2/25/MIXER",
              "-Cross 0/R/2/2/25/MIXER",
              "-Cross 0/W/0/1/25/MIXER",
              "-Cross 0/X/0/2/25/MIXER",
              "-Cross 0/Z/0/1/25/MIXER"});
  AddItem(Radio());
  ExpectStep("delete from the item list", [&] { DeleteFromList(26, "Radio"); },
             {"-Items 0/26/RADIO",
              "-Values 0/RADIO/1",
              "~System 0",
              "~Books 0/26",
              "~Snapshot 0/0/0/0/0/2024",
              "~Snapshot 26/0/0/0/0/2024",
              "~Lists 0/0/C/0/0",
              "~Lists 0/26/C/0/0",
              "~Snapshot 0/C/0/0/0/2024",
              "~Snapshot 26/C/0/0/0/2024",
              "~Lists 0/0/I/0/0",
              "~Lists 0/26/I/0/0",
              "~Lists 0/0/L/0/1",
              "~Lists 0/0/E/0/1",
              "~Lists 0/0/E/0/2",
              "~Snapshot 0/E/0/1/2/2024",
              "~Snapshot 0/E/0/1/G/2024",
              "~Snapshot 0/E/0/2/B/2024",
              "~Snapshot 0/E/0/2/F/2024",
              "~Snapshot 0/E/0/2/Y/2024",
              "~Lists 0/0/P/0/2",
              "~Lists 0/26/P/0/2",
              "~Snapshot 0/P/0/2/0/2024",
              "~Snapshot 26/P/0/2/0/2024",
              "~Lists 0/0/R/2/2",
              "~Lists 0/26/R/2/2",
              "~Snapshot 0/R/2/2/0/2024",
              "~Snapshot 26/R/2/2/0/2024",
              "~Lists 0/0/Z/0/1",
              "-Cross 0/E/0/1/26/RADIO",
              "-Cross 0/E/0/2/26/RADIO",
              "-Cross 0/L/0/1/26/RADIO",
              "-Cross 0/P/0/2/26/RADIO",
              "-Cross 0/R/2/2/26/RADIO",
              "-Cross 0/Z/0/1/26/RADIO"});
  // A boxed item of the inventory, deleted from its list.
  ExpectStep("delete Toaster from the item list", [&] { DeleteFromList(25, "Toaster"); },
             {"-Items 0/25/TOASTER",
              "~System 0",
              "~Books 0/25",
              "~Snapshot 0/0/0/0/0/2024",
              "~Snapshot 25/0/0/0/0/2024",
              "~Lists 0/0/C/0/1",
              "~Lists 0/25/C/0/1",
              "~Snapshot 0/C/0/1/0/2024",
              "~Snapshot 25/C/0/1/0/2024",
              "~Lists 0/0/I/0/0",
              "~Lists 0/25/I/0/0",
              "~Lists 0/0/E/0/1",
              "~Snapshot 0/E/0/1/B/2024",
              "~Lists 0/0/X/0/1",
              "~Lists 0/25/X/0/1",
              "~Snapshot 0/X/0/1/0/2024",
              "~Snapshot 25/X/0/1/0/2024",
              "~Lists 0/0/P/0/1",
              "~Lists 0/25/P/0/1",
              "~Snapshot 0/P/0/1/0/2024",
              "~Snapshot 25/P/0/1/0/2024",
              "~Lists 0/0/R/1/1",
              "~Lists 0/25/R/1/1",
              "~Snapshot 0/R/1/1/0/2024",
              "~Snapshot 25/R/1/1/0/2024",
              "-Cross 0/C/0/1/25/TOASTER",
              "-Cross 0/E/0/1/25/TOASTER",
              "-Cross 0/P/0/1/25/TOASTER",
              "-Cross 0/R/1/1/25/TOASTER",
              "-Cross 0/X/0/1/25/TOASTER"});
}

}  // namespace
}  // namespace app::test
