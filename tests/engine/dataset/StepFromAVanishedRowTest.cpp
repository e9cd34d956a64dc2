// Covers: TZDBTable, TZDBTableData (steps through a record bitmap by index
// position)
//
// A table component stands on a row that another component of the same
// session then deletes, or whose key it changes: a step from it moves to
// the row of the view after (or before) the place where the row stood, or
// to the view's end, over an index with a key range, a filter, both, or
// neither (the plain step the others must agree with).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/dataset/ZDBTable.h"
#include "platform/db/FieldClasses.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"

namespace zdb {
namespace {

using Key = std::pair<int, std::string>;  // Book, Code: the index's order

struct View {
  const char* name;
  std::function<void(TZDBTable&)> apply;
};

const View kViews[] = {
    {"no view", [](TZDBTable&) {}},
    {"a range", [](TZDBTable& t) { test::SetIntRange(t, "Book", 1, 1); }},
    {"a filter",
     [](TZDBTable& t) {
       t.SetFilter("Book = 1");
       t.SetFiltered(true);
     }},
    {"a range and a filter",
     [](TZDBTable& t) {
       test::SetIntRange(t, "Book", 1, 1);
       t.SetFilter("Qty < 50");
       t.SetFiltered(true);
     }},
    {"a range and a filter handler",
     [](TZDBTable& t) {
       test::SetIntRange(t, "Book", 1, 8);
       t.SetOnFilterRecord([](db::TDataSet* ds, bool& accept) {
         accept =
             ds->FieldByName("Book")->AsInteger() == 1 && ds->FieldByName("Qty")->AsInteger() < 50;
       });
       t.SetFiltered(true);
     }},
};

// What the other component does to the row the first one stands on.
enum class Change { Delete, MoveOutOfTheBook, RenameWithinTheBook };

struct Case {
  const char* name;
  const char* at;  // the Code of the row stood on (all in book 1)
  Change change;
  bool forward;
};

const Case kCases[] = {
    {"delete, next", "B", Change::Delete, true},
    {"delete, prior", "B", Change::Delete, false},
    {"delete a row after a hidden one, prior", "D", Change::Delete, false},
    {"delete a row before a hidden one, next", "B", Change::Delete, true},
    {"delete the first row, prior", "A", Change::Delete, false},
    {"delete the first row, next", "A", Change::Delete, true},
    {"delete the last row, next", "E", Change::Delete, true},
    {"delete the last row, prior", "E", Change::Delete, false},
    {"move out of the book, next", "B", Change::MoveOutOfTheBook, true},
    {"move out of the book, prior", "D", Change::MoveOutOfTheBook, false},
    {"rename within the book, next", "B", Change::RenameWithinTheBook, true},
    {"rename within the book, prior", "B", Change::RenameWithinTheBook, false},
};

class StepFromAVanishedRowTest : public ::testing::TestWithParam<bool> {
 protected:
  StepFromAVanishedRowTest() {
    db_.CreateTable(
        "Items", {{"Book", dtInteger, 0, true}, {"Code", dtString, 20, true}, {"Qty", dtSmallInt}},
        {{"idxPrimaryKey", "Book;Code", kIndexPrimary | kIndexUnique}});
  }

  void Fill() {
    auto t = db_.Table("Items");
    t->EmptyTable();
    t->Open();
    // Book 1 holds A to E; C is hidden by the Qty filters.
    const std::tuple<int, const char*, int> rows[] = {
        {0, "Y", 1}, {1, "A", 1}, {1, "B", 2}, {1, "C", 50}, {1, "D", 4}, {1, "E", 5}, {9, "Z", 6}};
    for (const auto& [book, code, qty] : rows) {
      t->Insert();
      t->FieldByName("Book")->SetAsInteger(book);
      t->FieldByName("Code")->SetAsString(code);
      t->FieldByName("Qty")->SetAsInteger(qty);
      t->Post();
    }
  }

  static Key KeyOf(TZDBTable& t) {
    return {t.FieldByName("Book")->AsInteger(), t.FieldByName("Code")->AsString()};
  }

  // The rows the view shows, read by a component of its own.
  std::vector<Key> Visible(const View& view) {
    auto t = db_.Table("Items", "idxPrimaryKey");
    t->Open();
    view.apply(*t);
    std::vector<Key> keys;
    for (test::DataSetWalk walk(*t); !t->Eof(); walk.Next()) keys.push_back(KeyOf(*t));
    return keys;
  }

  test::TableDatabase db_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(DiskAndMemory, StepFromAVanishedRowTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

TEST_P(StepFromAVanishedRowTest, AStepMovesFromWhereTheRowStoodOrToTheEnd) {
  for (const View& view : kViews) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(view.name) + ": " + c.name);
      Fill();
      auto t = db_.Table("Items", "idxPrimaryKey");
      t->Open();
      view.apply(*t);
      for (t->First(); !t->Eof() && t->FieldByName("Code")->AsString() != c.at;) t->Next();
      ASSERT_FALSE(t->Eof());
      Key from = KeyOf(*t);

      auto other = db_.Table("Items", "idxPrimaryKey");
      other->Open();
      ASSERT_TRUE(other->LocateKey({rtl::Variant(1), rtl::Variant(std::string(c.at))}));
      if (c.change == Change::Delete) {
        other->Delete();
      } else {
        other->Edit();
        if (c.change == Change::MoveOutOfTheBook) {
          other->FieldByName("Book")->SetAsInteger(5);
        } else {
          other->FieldByName("Code")->SetAsString("DD");
        }
        other->Post();
      }
      other->Close();

      // A row still in the view steps from its new place, as a plain step
      // does; one gone from it from where it stood.
      const std::vector<Key> visible = Visible(view);
      const Key moved = c.change == Change::MoveOutOfTheBook ? Key{5, c.at} : Key{1, "DD"};
      if (c.change != Change::Delete &&
          std::find(visible.begin(), visible.end(), moved) != visible.end()) {
        from = moved;
      }
      std::string expected = c.forward ? "(end)" : "(start)";
      if (c.forward) {
        const auto it = std::upper_bound(visible.begin(), visible.end(), from);
        if (it != visible.end()) expected = std::to_string(it->first) + it->second;
      } else {
        const auto it = std::lower_bound(visible.begin(), visible.end(), from);
        if (it != visible.begin()) expected = std::to_string((it - 1)->first) + (it - 1)->second;
      }

      std::string reached;
      try {
        if (c.forward) {
          t->Next();
        } else {
          t->Prior();
        }
        if (c.forward ? t->Eof() : t->Bof()) {
          reached = c.forward ? "(end)" : "(start)";
        } else {
          const Key at = KeyOf(*t);
          reached = std::to_string(at.first) + at.second;
        }
      } catch (const std::exception& e) {
        reached = std::string("raised: ") + e.what();
      }
      EXPECT_EQ(reached, expected);
      // The view goes on from there, whole.
      EXPECT_EQ(t->RecordCount(), static_cast<int64_t>(visible.size()));
      std::vector<Key> walked;
      for (test::DataSetWalk walk(*t); !t->Eof(); walk.Next()) walked.push_back(KeyOf(*t));
      EXPECT_EQ(walked, visible);
    }
  }
}

}  // namespace
}  // namespace zdb
