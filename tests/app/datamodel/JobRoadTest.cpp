// Covers: app/datamodel/ItemTotals (the job road).
// The job road: ItemDelta posted by PostItemDelta into the bookset, the
// book and the item's entries, with the status totals, the snapshots of the
// posting month and the months since a back date; a blank status refused
// before anything is touched; BookLevelOnly leaving the bookset level of
// the entries alone.
#include "app/datamodel/Snapshots.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

using Changed = std::set<std::string>;

class JobRoadTest : public RollUpTest {
 protected:
  // An item of the garage in the status, at Shed/Loft (zone North),
  // category Tools, policy Auto, condition Good, warranty Extended, Bob
  // its merchant and owner; on the claim Flood when its status is "C".
  static TestItem GarageItem(const std::string& status) {
    TestItem t;
    t.Book = 26;
    t.Name = "Item" + status;
    t.Status = status;
    t.Category = 1;
    t.Place = 2;
    t.Room = 2;
    t.Zone = 1;
    t.Policy = 2;
    t.Condition = 1;
    t.Warranty = 1;
    t.Claim = status == "C" ? 1 : 0;
    t.Roles = {0, 0, 0, 0, 0, 0, 2, 2};
    t.Value = 20;
    t.Paid = 15;
    t.Replacement = 25;
    return t;
  }

  // The job's contribution of the item: its entries and a value change.
  static void FillDelta(const TestItem& t, rtl::Currency value) {
    ClearItemDelta();
    TItemDelta& d = DataMod->ItemDelta;
    d.ItemName = t.Name;
    d.Status = static_cast<TItemStatus>(t.Status[0]);
    d.Book = t.Book;
    d.Value = value;
    if (t.Status == "C") d.ClaimValue = value;
    d.Category = t.Category;
    d.Place = t.Place;
    d.Room = t.Room;
    d.Zone = t.Zone;
    d.Policy = t.Policy;
    d.Condition = t.Condition;
    d.Warranty = t.Warranty;
    d.Claim = t.Claim;
    d.Merchant = t.Roles[6];
    d.Owner = t.Roles[7];
  }

  // A value change of the item back-dated to (2024, month) and posted on 15
  // June 2024; the item's row then holds `now`, as the job writes it.
  void PostBackdated(const TestItem& t, rtl::Currency change, int32_t month, rtl::Currency now) {
    FillDelta(t, change);
    DataMod->ItemDelta.Backdate = true;
    DataMod->ItemDelta.Year = 2024;
    DataMod->ItemDelta.Month = month;
    PostItemDelta(2024, 6, 15);
    DataMod->ItemDelta.Backdate = false;
    SetItemValue(t, now);
  }

  // The item's row takes the job's new value, as the job writes it.
  void SetItemValue(const TestItem& t, rtl::Currency value) {
    zdb::TZDBTable& items = At(dm().Items20, {0, t.Book, schema::KeyName(t.Name)});
    items.Edit();
    items.FieldByName("IT0140")->SetAsCurrency(value);
    items.Post();
  }
};

// The status totals of a bookset row (S) and a book row (B), "1" to "8".
struct StatusFields {
  std::string Status;
  const char* SystemAmount;
  const char* SystemCount;
  const char* BookAmount;
  const char* BookCount;
};
const StatusFields kStatusFields[] = {
    {"1", "SC2230", "SC2240", "BK0770", "BK0780"}, {"2", "SC2190", "SC2200", "BK0730", "BK0740"},
    {"3", "SC2210", "SC2220", "BK0750", "BK0760"}, {"4", "SC2250", "SC2260", "BK0790", "BK0800"},
    {"5", "SC2270", "SC2280", "BK0810", "BK0820"}, {"6", "SC2290", "SC2300", "BK0830", "BK0840"},
    {"7", "SC2310", "SC2320", "BK0850", "BK0860"}, {"8", "SC2330", "SC2340", "BK0870", "BK0880"},
};

// For each status, a value change of 10.00 back-dated to March 2024 and
// posted on 15 June: the general totals and the status's own move at
// bookset and book level, every other status total stays, the snapshot
// months from March on follow, and the verifier passes.
TEST_F(JobRoadTest, PostsABackDatedValueChangeForEachStatus) {
  const rtl::Currency ten = rtl::Currency::FromInt(10);
  for (const std::string status : {"1", "2", "3", "4", "5", "6", "7", "8", "C", "9"}) {
    SCOPED_TRACE("status " + status);
    const TestItem item = GarageItem(status);
    AddItem(item);
    auto statusTotals = [&] {
      std::vector<int64_t> totals;
      for (const StatusFields& f : kStatusFields) {
        totals.push_back(MoneyAt(dm().System, {0}, f.SystemAmount).Scaled());
        totals.push_back(IntAt(dm().System, {0}, f.SystemCount));
        totals.push_back(MoneyAt(dm().Books, {0, 26}, f.BookAmount).Scaled());
        totals.push_back(IntAt(dm().Books, {0, 26}, f.BookCount));
      }
      for (const char* f : {"SC2170", "SC2175"})
        totals.push_back(MoneyAt(dm().System, {0}, f).Scaled());
      for (const char* f : {"BK0710", "BK0715"})
        totals.push_back(MoneyAt(dm().Books, {0, 26}, f).Scaled());
      totals.push_back(IntAt(dm().System, {0}, "SC2180"));
      totals.push_back(IntAt(dm().Books, {0, 26}, "BK0720"));
      return totals;
    };
    const std::vector<int64_t> before = statusTotals();
    const rtl::Currency booksetValue = MoneyAt(dm().System, {0}, "SC1640");
    const rtl::Currency bookValue = MoneyAt(dm().Books, {0, 26}, "BK0060");
    const std::vector<rtl::Currency> booksetMonths = SnapshotValues({0, "0", 0, 0, "0", 2024});
    const std::vector<rtl::Currency> categoryMonths = SnapshotValues({26, "C", 0, 1, "0", 2024});

    PostBackdated(item, ten, 3, rtl::Currency::FromInt(30));

    EXPECT_EQ(MoneyAt(dm().System, {0}, "SC1640"), booksetValue + ten);
    EXPECT_EQ(MoneyAt(dm().Books, {0, 26}, "BK0060"), bookValue + ten);
    std::vector<int64_t> expected = before;
    for (size_t i = 0; i < 8; ++i) {
      if (kStatusFields[i].Status != status) continue;
      expected[4 * i] += ten.Scaled();
      expected[4 * i + 2] += ten.Scaled();
    }
    if (status == "C") {
      expected[33] += ten.Scaled();  // SC2175
      expected[35] += ten.Scaled();  // BK0715
    }
    EXPECT_EQ(statusTotals(), expected);
    // January and February as they were; March to May gained the change;
    // June on hold the new total.
    for (const auto& [key, months, total] :
         {std::tuple{std::vector<rtl::Variant>{0, "0", 0, 0, "0", 2024}, booksetMonths,
                     booksetValue + ten},
          std::tuple{std::vector<rtl::Variant>{26, "C", 0, 1, "0", 2024}, categoryMonths,
                     MoneyAt(dm().Lists, {0, 26, "C", 0, 1}, "SR0150")}}) {
      const std::vector<rtl::Currency> after = SnapshotValues(key);
      for (int m = 1; m <= 12; ++m) {
        const size_t i = static_cast<size_t>(m - 1);
        const rtl::Currency want = m < 3 ? months[i] : m < 6 ? months[i] + ten : total;
        EXPECT_EQ(after[i], want) << m;
      }
    }
    ExpectVerified("status " + status);
  }
}

// A value change back-dated into the posting month itself is no earlier
// month: it posts as an undated change (no serious error "0203"), the
// totals and the posting month on move and the months before stay.
TEST_F(JobRoadTest, AChangeBackDatedIntoThePostingMonthPostsAsAnUndatedOne) {
  const TestItem item = GarageItem("1");
  AddItem(item);
  const rtl::Currency ten = rtl::Currency::FromInt(10);
  const rtl::Currency bookValue = MoneyAt(dm().Books, {0, 26}, "BK0060");
  const std::vector<rtl::Currency> months = SnapshotValues({26, "C", 0, 1, "0", 2024});
  PostBackdated(item, ten, 6, rtl::Currency::FromInt(30));
  EXPECT_EQ(MoneyAt(dm().Books, {0, 26}, "BK0060"), bookValue + ten);
  const std::vector<rtl::Currency> after = SnapshotValues({26, "C", 0, 1, "0", 2024});
  for (size_t m = 0; m < 12; ++m) EXPECT_EQ(after[m], m < 5 ? months[m] : months[m] + ten) << m;
  ExpectVerified("back-dated into the posting month");
}

// A book's copy of a room that the job road makes names its place, as the
// item road's and the full recovery's copies do.
TEST_F(JobRoadTest, ABooksNewCopyOfARoomNamesItsPlace) {
  TestItem item = GarageItem("1");
  item.Place = item.Room = 1;  // House, Cellar: no copy in the garage yet
  item.Zone = 0;
  AddItem(item);
  zdb::TZDBTable& copy = At(dm().Lists, {0, 26, "R", 1, 1});
  copy.Edit();
  copy.FieldByName("SR0090")->SetAsInteger(0);
  copy.Post();
  FillDelta(item, rtl::Currency::FromInt(10));
  DataMod->ItemDelta.Backdate = false;
  PostItemDelta(2024, 6, 15);
  SetItemValue(item, rtl::Currency::FromInt(30));
  EXPECT_EQ(IntAt(dm().Lists, {0, 26, "R", 1, 1}, "SR0090"), 1);
  // A copy the job road makes itself.
  ClearItemDelta();
  TItemDelta& d = DataMod->ItemDelta;
  d.Status = TItemStatus::Own;
  d.Book = 26;
  d.Place = d.Room = 2;
  d.Backdate = false;
  TDataMod::OpenOnFirstUse(*dm().Lists, "idxPrimaryKey");
  ASSERT_FALSE(dm().Lists->LocateKey({0, 26, "R", 2, 2}));
  PostItemDelta(2024, 6, 15);
  EXPECT_EQ(IntAt(dm().Lists, {0, 26, "R", 2, 2}, "SR0090"), 2);
  ExpectVerified("the job road's room copies");
}

TEST_F(JobRoadTest, ABlankOrUnknownStatusStopsBeforeAnythingIsTouched) {
  for (char status : {' ', 'X'}) {
    const TableDump before = DumpNow();
    FillDelta(GarageItem("1"), rtl::Currency::FromInt(10));
    DataMod->ItemDelta.Status = static_cast<TItemStatus>(status);
    {
      ui::testing::ModalScript script;
      ExpectAbort(script, "0104", std::string("ITEM STATUS \"") + status + "\" NOT VALID.", "");
      EXPECT_THROW(PostItemDelta(2024, 6, 15), ESeriousError);
    }
    ui::testing::Reset();
    EXPECT_EQ(Changes(before, DumpNow()), Changed{});
  }
}

// The book-level road of a move between books: the bookset-level rows of
// boxes, places, rooms, categories, claims, policies and warranties stay;
// conditions, zones and entities still move at bookset level.
TEST_F(JobRoadTest, BookLevelOnlyLeavesTheBooksetLevelOfMostEntriesAlone) {
  TestItem item = GarageItem("1");
  item.Box = 2;  // Box B is at Shed/Loft, zone North
  AddItem(item);
  const TableDump before = DumpNow();
  FillDelta(item, rtl::Currency::FromInt(-20));
  TItemDelta& d = DataMod->ItemDelta;
  d.BookLevelOnly = true;
  d.Box = 2;
  d.Claim = 1;
  d.ItemCount = -1;
  d.Backdate = false;
  PostItemDelta(2024, 6, 15);
  EXPECT_EQ(
      Changes(before, DumpNow()),
      (Changed{"~System 0", "~Books 0/26", "~Snapshot 0/0/0/0/0/2024", "~Snapshot 26/0/0/0/0/2024",
               "~Lists 0/26/X/0/2", "~Snapshot 26/X/0/2/0/2024", "~Lists 0/26/P/0/2",
               "~Snapshot 26/P/0/2/0/2024", "~Lists 0/26/R/2/2", "~Snapshot 26/R/2/2/0/2024",
               "~Lists 0/26/C/0/1", "~Snapshot 26/C/0/1/0/2024", "~Lists 0/0/O/0/1",
               "~Lists 0/26/I/0/2", "~Snapshot 26/I/0/2/0/2024", "~Lists 0/0/Z/0/1",
               "~Lists 0/0/E/0/2", "~Snapshot 0/E/0/2/M/2024", "~Snapshot 0/E/0/2/N/2024"}));
}

}  // namespace
}  // namespace app::test
