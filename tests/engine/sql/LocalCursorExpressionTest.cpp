// Filters and Locate through the local cursor of a MEMORY table, with the
// expression services the engine's start-up installs: the filter's records
// counted and stepped in storage and index order, a filter over a MEMO
// field, and Locate by values and by a comparison.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/ZDBVariant.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/cursor/ZDBLocalCursor.h"
#include "engine/storage/cursor/ZDBLocalSession.h"
#include "platform/rtl/Variant.h"
#include "tests/engine/storage/LocalCursorTestSupport.h"

namespace zdb {
namespace {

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
    cursor.Session = &session_;
    cursor.TableName = "Items";
    cursor.DeleteTable();
  }
  void Insert(const Item& item) {
    items_->InitRecordBuffer(items_.Buffer.data(), true);
    items_.SetInt(0, item.Id);
    items_.SetText(1, item.Name);
    items_.SetInt(2, item.Qty);
    items_->InsertRecord();
    if (!item.Memo.empty()) {
      TZDBLocalBLOBStream* memo = items_->OpenBLOB(true, false, 3, bmWrite, false);
      memo->WriteBuffer(item.Memo.data(), static_cast<int32_t>(item.Memo.size()));
      memo->Modified = true;
      items_->CloseBLOB(3);
    }
    items_->PostRecord(true);
    ASSERT_EQ(items_->ResultCode, rcOK);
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

}  // namespace
}  // namespace zdb
