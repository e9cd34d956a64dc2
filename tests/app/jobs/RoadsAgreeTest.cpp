// The roll-ups and the full recovery agree: from an inventory the recovery
// has made whole, items changed through the roll-ups leave every row of the
// file as a full recovery of a copy of it rebuilds it (date-time fields and
// deletion counters aside), and the verifier passes on both. The cases the
// two roads once counted apart, as a table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

class RoadsAgreeTest : public JobsTest {
 protected:
  void SetUp() override {
    JobsTest::SetUp();
    Restart(RollUpRows());
    ASSERT_TRUE(RunFullRecoveryWindow());
  }

 public:
  int32_t EntryInt(int32_t book, const char* letter, int32_t parent, int32_t number,
                   const char* field) {
    return IntAt(dm().Lists, {0, book, letter, parent, number}, field);
  }
  int32_t BookInt(int32_t book, const char* field) { return IntAt(dm().Books, {0, book}, field); }
  using JobsTest::AddItem;
  using JobsTest::ChangeItem;
  using JobsTest::DeleteItem;
  using JobsTest::RunFullRecoveryWindow;
};

// Kettle of the kitchen: category Lamps, loose at Shed/Loft in zone North,
// 1 lb 4 oz.
TestItem Kettle() {
  TestItem t;
  t.Book = 25;
  t.Name = "Kettle";
  t.Category = 2;
  t.Place = 2;
  t.Room = 2;
  t.Zone = 1;
  t.Value = 12.5;
  t.Paid = 10;
  t.Replacement = 14;
  t.Pounds = 1;
  t.Ounces = 4;
  return t;
}

struct AgreeCase {
  const char* Name;
  std::function<void(RoadsAgreeTest&)> Steps;
  std::function<void(RoadsAgreeTest&)> After;
};

std::vector<AgreeCase> Cases() {
  using T = RoadsAgreeTest;
  return {
      {"an item added, the file recovered, the item deleted: its category counts none",
       [](T& t) {
         t.AddItem(Kettle());
         ASSERT_TRUE(t.RunFullRecoveryWindow());
         t.DeleteItem();
       },
       [](T& t) {
         EXPECT_EQ(t.EntryInt(0, "C", 0, 2, "SR0140"), 0);
         EXPECT_EQ(t.EntryInt(0, "C", 0, 2, "SR1110"), 0);
         EXPECT_EQ(t.EntryInt(0, "Z", 0, 1, "SR1110"), 0);
       }},
      {"an item without a place leaves its book's unassigned place without size",
       [](T& t) {
         TestItem kettle = Kettle();
         kettle.Place = kettle.Room = kettle.Zone = 0;
         kettle.HeightFeet = kettle.LengthFeet = kettle.WidthFeet = 2;
         t.AddItem(kettle);
       },
       [](T& t) {
         EXPECT_EQ(t.EntryInt(25, "P", 0, 0, "SR0140"), 1);
         for (const char* field : {"SR0240", "SR0250", "SR3000", "SR3010"})
           EXPECT_EQ(t.EntryInt(25, "P", 0, 0, field), 0) << field;
       }},
      {"added into a box in zone North, taken out of the box with no zone",
       [](T& t) {
         TestItem kettle = Kettle();
         kettle.Box = 2;
         t.AddItem(kettle);
         kettle.Box = kettle.Zone = 0;
         t.ChangeItem(kettle);
       },
       [](T& t) { EXPECT_EQ(t.EntryInt(0, "Z", 0, 1, "SR0140"), 0); }},
      {"added loose in zone North, moved into a box there, deleted",
       [](T& t) {
         TestItem kettle = Kettle();
         t.AddItem(kettle);
         kettle.Box = 2;
         t.ChangeItem(kettle);
         EXPECT_EQ(t.EntryInt(0, "Z", 0, 1, "SR0140"), 0);
         kettle.Value = 20;
         t.ChangeItem(kettle);
         t.DeleteItem();
       },
       [](T& t) { EXPECT_EQ(t.EntryInt(0, "Z", 0, 1, "SR0140"), 0); }},
      {"an item of 1 lb -3 oz weighs 13 oz in every total",
       [](T& t) {
         TestItem kettle = Kettle();
         kettle.Book = 26;
         kettle.Pounds = 1;
         kettle.Ounces = -3;
         t.AddItem(kettle);
       },
       [](T& t) {
         // The saw's 2 lb and the kettle's 13 oz.
         EXPECT_EQ(t.BookInt(26, "BK3000"), 2);
         EXPECT_EQ(t.BookInt(26, "BK3010"), 13);
         EXPECT_EQ(t.EntryInt(26, "C", 0, 2, "SR3000"), 0);
         EXPECT_EQ(t.EntryInt(26, "C", 0, 2, "SR3010"), 13);
       }},
  };
}

TEST_F(RoadsAgreeTest, TheCasesTheRoadsOnceCountedApart) {
  KeepStartFolder();
  for (const AgreeCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    BackToStartFolder();
    c.Steps(*this);
    c.After(*this);
    EXPECT_EQ(RecoveredCopyDifferences(c.Name), "");
  }
}

}  // namespace
}  // namespace app::test
