// The countdown of row writes: every post, delete and emptying of a table
// counts one, before it is made, and the armed action runs at the nth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dataset/ZDBRowWrites.h"
#include "engine/dataset/ZDBTable.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"

namespace zdb {
namespace {

class RowWritesTest : public ::testing::Test {
 protected:
  RowWritesTest() {
    db_.CreateTable("Rows", {{"Id", dtInteger, 0, true}, {"Name", dtString, 20}},
                    {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}});
  }
  ~RowWritesTest() override { TZDBRowWrites::Disarm(); }

  void Insert(TZDBTable& t, int32_t id) {
    t.Insert();
    t.FieldByName("Id")->SetAsInteger(id);
    t.FieldByName("Name")->SetAsString("row " + std::to_string(id));
    t.Post();
  }
  int32_t Rows(TZDBTable& t) {
    int32_t n = 0;
    for (test::DataSetWalk walk(t); !t.Eof(); walk.Next()) ++n;
    return n;
  }

  test::TableDatabase db_{false};
};

TEST_F(RowWritesTest, PostsDeletesAndEmptyingCountOneEachAndTheNthRunsTheAction) {
  std::vector<int64_t> reachedAt;
  TZDBRowWrites::Arm(4, [&] { reachedAt.push_back(TZDBRowWrites::Counted()); });
  auto t = db_.Table("Rows", "idxPrimaryKey");
  t->Open();
  Insert(*t, 1);
  Insert(*t, 2);
  ASSERT_TRUE(t->LocateKey({rtl::Variant(1)}));
  t->Edit();
  t->FieldByName("Name")->SetAsString("changed");
  t->Post();  // the third
  EXPECT_EQ(TZDBRowWrites::Counted(), 3);
  EXPECT_TRUE(reachedAt.empty());
  t->Delete();  // the fourth: the action runs before the row goes
  ASSERT_EQ(reachedAt, std::vector<int64_t>{4});
  EXPECT_EQ(Rows(*t), 1);
  // A cancelled edit and reading write nothing; the action ran once.
  t->First();
  t->Edit();
  t->Cancel();
  EXPECT_EQ(TZDBRowWrites::Counted(), 4);
  t->Close();
  t->EmptyTable();
  EXPECT_EQ(TZDBRowWrites::Counted(), 5);
  EXPECT_EQ(reachedAt.size(), 1u);
  t->Open();
  EXPECT_EQ(Rows(*t), 0);
}

TEST_F(RowWritesTest, ADisarmedCountdownOnlyCounts) {
  bool reached = false;
  TZDBRowWrites::Arm(1, [&] { reached = true; });
  TZDBRowWrites::Disarm();
  auto t = db_.Table("Rows", "idxPrimaryKey");
  t->Open();
  Insert(*t, 7);
  EXPECT_FALSE(reached);
  EXPECT_EQ(TZDBRowWrites::Counted(), 1);
}

}  // namespace
}  // namespace zdb
