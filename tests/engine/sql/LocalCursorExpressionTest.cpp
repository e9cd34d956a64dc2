// Filters and Locate through the local cursor of a MEMORY table, with the
// expression services the engine's start-up hands its databases: the
// filter's records counted and stepped in storage and index order, a filter
// over a MEMO field, a filter replaced by another, a filtered cursor that
// another cursor changes the table under, Locate by values and by a
// comparison, and a database without the services.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "engine/storage/table/ZDBDatabaseData.h"
#include "engine/storage/table/ZDBTableData.h"
#include "platform/rtl/Variant.h"
#include "tests/engine/storage/CursorTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;
using test::OpenCursor;

struct Item {
  int32_t Id;
  std::string Name;
  std::optional<int32_t> Qty;
  std::string Memo;
};

class LocalCursorExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.DatabaseName = "MEMORY";
    session_.SetConnected(true);
    test::CreateItemTable(session_, "Items");
    items_ = test::OpenTableCursor(session_, "Items");
    static const char* const names[] = {"bob", "alice", "bert", "carl"};
    for (int32_t i = 1; i <= 40; ++i) {
      Item item{i, names[i % 4], i % 7 == 0 ? std::nullopt : std::optional<int32_t>(i % 10),
                i % 3 == 0   ? "fizz"
                : i % 5 == 0 ? "buzz"
                             : ""};
      Insert(item);
      rows_.push_back(item);
    }
  }
  void TearDown() override {
    items_ = {};
    TZDBLocalCursor cursor;
    cursor.SetSession(&session_);
    cursor.SetTableName("Items");
    cursor.DeleteTable();
  }
  void Insert(const Item& item) {
    items_->InitRecordBuffer(items_.Buffer.data(), true);
    items_.SetInt(0, item.Id);
    items_.SetText(1, item.Name);
    items_.SetInt(2, item.Qty);
    items_->InsertRecord();
    if (!item.Memo.empty()) {
      TZDBLocalBLOBStream* memo = items_->OpenBLOB(3, bmWrite, TZDBRecordState::Inserting);
      memo->WriteBuffer(item.Memo.data(), static_cast<int32_t>(item.Memo.size()));
      memo->Modified = true;
      items_->CloseBLOB(3);
    }
    items_->PostRecord(true);
    ASSERT_EQ(items_->ResultCode(), rcOK);
  }
  // The IDs that pass, in ID order or by name (then ID).
  std::vector<int32_t> Expected(bool byName, const std::function<bool(const Item&)>& passes) {
    std::vector<Item> rows;
    std::copy_if(rows_.begin(), rows_.end(), std::back_inserter(rows), passes);
    if (byName) {
      std::stable_sort(rows.begin(), rows.end(),
                       [](const Item& a, const Item& b) { return a.Name < b.Name; });
    }
    std::vector<int32_t> ids;
    for (const Item& r : rows) ids.push_back(r.Id);
    return ids;
  }
  std::vector<int32_t> Stepped() {
    std::vector<int32_t> ids;
    items_->First();
    while (items_.Next()) ids.push_back(*items_.Int(0));
    return ids;
  }

  TZDBLocalSession session_;
  OpenCursor items_;
  std::vector<Item> rows_;
};

TEST_F(LocalCursorExpressionTest, FiltersCountAndStepInEveryOrder) {
  struct Case {
    const char* Filter;
    std::function<bool(const Item&)> Passes;
  };
  const Case cases[] = {
      {"QTY >= 5 AND NAME <> 'carl'",
       [](const Item& r) { return r.Qty && *r.Qty >= 5 && r.Name != "carl"; }},
      {"NAME = 'bert' OR QTY IS NULL", [](const Item& r) { return r.Name == "bert" || !r.Qty; }},
      {"MEMO = 'buzz'", [](const Item& r) { return r.Memo == "buzz"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Filter);
    items_->SetFilter(c.Filter, false, false);
    for (const bool byName : {false, true}) {
      items_->SetIndexName(byName ? "ByName" : "");
      const std::vector<int32_t> expected = Expected(byName, c.Passes);
      EXPECT_EQ(items_->GetRecordCount(), static_cast<int64_t>(expected.size()));
      EXPECT_EQ(Stepped(), expected);
    }
    items_->ClearFilter();
  }
  EXPECT_EQ(items_->GetRecordCount(), 40);
}

// A filter set over another one selects by the new one alone, in storage
// order (the selection kept by record) and in index order (kept by index
// position), whether or not the old one was counted or walked first.
TEST_F(LocalCursorExpressionTest, AReplacedFilterSelectsByTheNewOne) {
  struct Filter {
    const char* Text;
    std::function<bool(const Item&)> Passes;
  };
  const Filter first{"QTY >= 5", [](const Item& r) { return r.Qty && *r.Qty >= 5; }};
  const Filter second{"NAME = 'bob' OR QTY < 2",
                      [](const Item& r) { return r.Name == "bob" || (r.Qty && *r.Qty < 2); }};
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "by name" : "in storage order");
    items_->SetIndexName(byName ? "ByName" : "");
    items_->SetFilter(first.Text, false, false);
    EXPECT_EQ(items_->GetRecordCount(),
              static_cast<int64_t>(Expected(byName, first.Passes).size()));
    EXPECT_EQ(Stepped(), Expected(byName, first.Passes));
    items_->SetFilter(second.Text, false, false);
    EXPECT_EQ(items_->GetRecordCount(),
              static_cast<int64_t>(Expected(byName, second.Passes).size()));
    EXPECT_EQ(Stepped(), Expected(byName, second.Passes));
    // Walked before it is counted.
    items_->SetFilter(first.Text, false, false);
    EXPECT_EQ(Stepped(), Expected(byName, first.Passes));
    items_->ClearFilter();
  }
}

// Another cursor inserts, edits and deletes records the filter selects or
// drops; the filtered cursor then posts one of its own. Its count and walk
// show every change, its own and the other cursor's.
TEST_F(LocalCursorExpressionTest, AFilteredCursorSeesAnotherCursorsChanges) {
  const auto passes = [](const Item& r) { return r.Qty && *r.Qty >= 5; };
  const auto byId = [&](int32_t id) {
    return std::find_if(rows_.begin(), rows_.end(), [id](const Item& r) { return r.Id == id; });
  };
  for (const bool byName : {false, true}) {
    SCOPED_TRACE(byName ? "by name" : "in storage order");
    // Records 6 and 8 selected, 11 not (and 16, 18, 21 the same way).
    const int32_t base = byName ? 10 : 0;
    items_->SetIndexName(byName ? "ByName" : "");
    items_->SetFilter("QTY >= 5", false, false);
    ASSERT_EQ(Stepped(), Expected(byName, passes));

    OpenCursor other = test::OpenTableCursor(session_, "Items");
    other->SetIndexName("ByID");
    const int32_t next = rows_.back().Id + 1;
    ASSERT_EQ(other.InsertItem(next, "dan", 9), rcOK);  // selected
    rows_.push_back({next, "dan", 9, ""});
    // An edit that drops a selected record, and one that selects another.
    for (const auto& [id, qty] : {std::pair{base + 6, 1}, std::pair{base + 11, 7}}) {
      ASSERT_TRUE(other.Seek(0, id));
      other.KeepOld();
      other.SetInt(2, qty);
      other->EditRecord();
      other->PostRecord(false);
      ASSERT_EQ(other->ResultCode(), rcOK);
      byId(id)->Qty = qty;
    }
    ASSERT_TRUE(other.Seek(0, base + 8));
    other->DeleteRecord();
    ASSERT_EQ(other->ResultCode(), rcOK);
    rows_.erase(byId(base + 8));

    ASSERT_EQ(items_.InsertItem(next + 1, "eve", 6), rcOK);
    rows_.push_back({next + 1, "eve", 6, ""});
    EXPECT_EQ(items_->GetRecordCount(), static_cast<int64_t>(Expected(byName, passes).size()));
    EXPECT_EQ(Stepped(), Expected(byName, passes));
    items_->ClearFilter();
  }
}

TEST_F(LocalCursorExpressionTest, LocateByValuesAndByComparison) {
  items_->SetIndexName("ByName");
  ASSERT_TRUE(items_->Locate("NAME", rtl::Variant("BERT"), true, false));
  EXPECT_EQ(*items_.Int(0), 2);  // the first bert by name, then ID
  ASSERT_TRUE(items_->Locate("NAME;QTY", rtl::VarArrayOf({"car", 3}), false, true));
  EXPECT_EQ(*items_.Int(0), 3);
  TZDBVariant eight;
  eight.SetAsInteger(8);
  ASSERT_TRUE(items_->LocateByValue("QTY", 5, eight));  // QTY >= 8, alice first by name
  EXPECT_EQ(*items_.Int(0), 9);
  EXPECT_FALSE(items_->Locate("NAME", rtl::Variant("zed"), false, false));
  EXPECT_EQ(*items_.Int(0), 9);
}

// The conditions are compiled by the expression services of the table's
// database: a database without them sets no filter and locates nothing.
TEST_F(LocalCursorExpressionTest, WithoutExpressionServicesNoConditionCompiles) {
  TZDBDatabaseData& database = items_->GetTableData()->Database();
  TZDBExpressionServices* const services = database.ExpressionServices();
  ASSERT_NE(services, nullptr);
  database.SetExpressionServices(nullptr);
  const int32_t filter = NativeErrorOf([&] { items_->SetFilter("QTY > 1", false, false); });
  const int32_t locate =
      NativeErrorOf([&] { items_->Locate("NAME", rtl::Variant("bob"), false, false); });
  database.SetExpressionServices(services);
  EXPECT_EQ(filter, ecTableConstraintUnsupported);
  EXPECT_EQ(locate, ecTableConstraintUnsupported);
  EXPECT_EQ(items_->GetRecordCount(), 40);
}

}  // namespace
}  // namespace zdb
