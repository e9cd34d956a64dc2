// A commit that changes rows' memos, ended by a killed process or a power
// cut at each of its writes in turn. Afterwards every row the commit
// touched shows as before it or as after it, its memo included, and every
// other row keeps its memo. The two ways a memo went missing before:
//   - the record page stored with the row's new values but the new memo's
//     BLOB pages not (the row named pages that held nothing of it);
//   - the shared page of the old small memo stored without that memo while
//     the record page still held the old row (the old row lost its memo).
// Each case below is one commit over the same committed table: memos small
// (sharing BLOB pages) and large (pages of their own), given, replaced,
// dropped, deleted with their row (also with the last row of a record
// page), inserted, and all of these in one transaction. The power cut may
// also tear its last write; what that alone can cost is excused, and only
// then (CheckRepaired).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/storage/page/ZDBPage.h"
#include "platform/os/File.h"
#include "tests/engine/storage/DiskTableTestSupport.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::CatalogDiskTest;
using test::DiskCursor;
using test::DiskSession;
using test::ItemModel;
using test::ItemRow;

ItemRow Row(int32_t id, size_t memoSize, uint32_t version = 0) {
  ItemRow row = test::MakeItem(id, version);
  row.Memo.resize(memoSize);
  for (size_t i = 0; i < memoSize; ++i)
    row.Memo[i] = static_cast<char>('a' + (static_cast<size_t>(id) * 5 + version + i) % 26);
  return row;
}

struct Change {
  enum Kind { Insert, Update, Delete } kind;
  ItemRow row;  // Delete: only its ID counts
};

struct Case {
  const char* name;
  std::vector<Change> changes;  // more than one: in one transaction
};

// The committed rows every case starts from: small memos on one shared
// page, large ones, a row without one, fillers that fill the first record
// page, and row 50 alone on the next one.
constexpr int32_t kLonelyID = 50;
ItemModel Committed(int32_t fillers) {
  ItemModel rows;
  for (const ItemRow& row :
       {Row(1, 40), Row(2, 300), Row(3, 0), Row(4, 9000), Row(5, 100), Row(6, 5000)}) {
    rows[row.ID] = row;
  }
  for (int32_t id = 100; id < 100 + fillers; ++id) rows[id] = Row(id, 0);
  rows[kLonelyID] = Row(kLonelyID, 70);
  return rows;
}

std::vector<Case> Cases() {
  using C = Change;
  return {
      {"a small memo dropped", {{C::Update, Row(1, 0, 1)}}},
      {"a small memo replaced by a small one", {{C::Update, Row(2, 200, 1)}}},
      {"a small memo replaced by a large one", {{C::Update, Row(5, 7000, 1)}}},
      {"a row given its first memo", {{C::Update, Row(3, 6000, 1)}}},
      {"a row given a small memo", {{C::Update, Row(3, 90, 1)}}},
      {"a large memo replaced by a small one", {{C::Update, Row(4, 60, 1)}}},
      {"a large memo dropped", {{C::Update, Row(6, 0, 1)}}},
      {"a row with a small memo deleted", {{C::Delete, Row(2, 0)}}},
      {"a row with a large memo deleted", {{C::Delete, Row(4, 0)}}},
      {"the last row of a record page deleted", {{C::Delete, Row(kLonelyID, 0)}}},
      {"rows inserted with memos", {{C::Insert, Row(7, 50)}, {C::Insert, Row(8, 8000)}}},
      {"a transaction of every kind",
       {{C::Update, Row(1, 80, 1)},
        {C::Update, Row(2, 0, 1)},
        {C::Update, Row(4, 30, 1)},
        {C::Delete, Row(5, 0)},
        {C::Insert, Row(9, 120)},
        {C::Update, Row(3, 250, 1)},
        {C::Update, Row(9, 150, 1)},
        {C::Update, Row(6, 6500, 1)}}},
  };
}

ItemModel After(const ItemModel& before, const Case& c) {
  ItemModel rows = before;
  for (const Change& change : c.changes) {
    if (change.kind == Change::Delete)
      rows.erase(change.row.ID);
    else
      rows[change.row.ID] = change.row;
  }
  return rows;
}

class BlobCommitCrashTest : public CatalogDiskTest {
 protected:
  void SetUp() override {
    CatalogDiskTest::SetUp();
    auto data = NewData(8);
    data->CreateDatabase();
    DiskSession session(data.get());
    data->ConnectSession(&session);
    data->SetCommitSyncs(false);
    test::CreateItemsTable(*data, session);
    {
      DiskCursor cursor(&session, "Items");
      cursor.Open(*data);
      ItemModel first = Committed(0);
      first.erase(kLonelyID);
      for (const auto& [id, row] : first) {
        ASSERT_TRUE(cursor.InsertItem(row));
        pages_[id] = cursor.CurrentRecordID().PageNo;
      }
      // Rows without memos until the next one takes a new record page.
      const int32_t firstPage = pages_[1];
      for (;;) {
        const ItemRow filler = Row(100 + fillers_, 0);
        ASSERT_TRUE(cursor.InsertItem(filler));
        if (cursor.CurrentRecordID().PageNo != firstPage) {
          ASSERT_TRUE(cursor.Delete());
          break;
        }
        pages_[filler.ID] = firstPage;
        ++fillers_;
      }
      ASSERT_TRUE(cursor.InsertItem(Committed(fillers_).at(kLonelyID)));
      pages_[kLonelyID] = cursor.CurrentRecordID().PageNo;
      ASSERT_NE(pages_[kLonelyID], firstPage);
    }
    data->DisconnectSession(&session);
    start_ = Bytes();
    ASSERT_EQ(Check(Committed(fillers_), Committed(fillers_), {}), "");
  }

  // Runs the case's commit in a child that setFault(nth) ends, for nth = 1,
  // 2, ... until a run completes, and checks the file each run left;
  // tornWrites: the fault may store a write in part.
  // setFault empty: every place a killed process can end a write
  // (test::KillPlaces), which may tear a page as a power cut does.
  void Sweep(const Case& c, bool tornWrites, const std::function<void(int)>& setFault) {
    const ItemModel before = Committed(fillers_);
    const ItemModel after = After(before, c);
    const auto work = [&](const std::function<void()>& setIt, const std::function<void()>& report) {
      auto data = NewData(8);
      DiskSession session(data.get());
      data->ConnectSession(&session);
      DiskCursor cursor(&session, "Items");
      cursor.Open(*data);
      setIt();
      const bool transaction = c.changes.size() > 1;
      if (transaction) session.StartTransaction();
      for (const Change& change : c.changes) {
        const bool done = change.kind == Change::Insert ? cursor.InsertItem(change.row)
                          : change.kind == Change::Update
                              ? cursor.UpdateItem(change.row)
                              : cursor.SeekID(change.row.ID) && cursor.Delete();
        if (!done) ::_exit(3);
      }
      if (transaction) session.Commit(false);
      report();
      cursor.Close();
      data->DisconnectSession(&session);
      os::TFileFaults::Reset();
    };
    std::vector<std::function<void()>> faults;
    std::vector<std::string> names;
    if (setFault) {
      for (int nth = 1; nth < 1000; ++nth) {
        faults.push_back([setFault, nth] { setFault(nth); });
        names.push_back("write " + std::to_string(nth));
      }
    } else {
      // The places are counted from the commit's first write.
      test::WriteWholeFile(path_, start_);
      const auto places =
          test::KillPlacesFrom([&](const std::function<void()>& begin) { work(begin, [] {}); });
      for (const test::TKillPlace& place : places) {
        faults.push_back([place] { test::SetKill(place); });
        names.push_back(test::Describe(place));
      }
    }
    bool completed = false;
    for (size_t i = 0; i < faults.size() && !completed; ++i) {
      test::WriteWholeFile(path_, start_);
      const auto [status, returned] =
          test::RunReportingChild([&](const auto& report) { work(faults[i], report); });
      if (status == 0) {
        completed = true;
      } else if (status != os::TFileFaults::kCrashExitCode) {
        ADD_FAILURE() << c.name << ", " << names[i] << ": the commit failed (" << status << ")";
        return;
      }
      const ItemModel& expected = returned > 0 ? after : before;
      EXPECT_EQ(Check(before, expected, c, tornWrites), "") << c.name << ", " << names[i];
    }
    EXPECT_TRUE(completed) << c.name;
  }

  // What is wrong with the file after a run ("" = nothing). Marked
  // consistent: the rows exactly as committed (or as after the
  // interrupted commit, when it was stored whole). Marked for repair (the
  // table opened with its repair): CheckRepaired.
  std::string Check(const ItemModel& before, const ItemModel& committed, const Case& c,
                    bool tornWrites = false) {
    const std::set<int32_t> torn = test::TornPages(Bytes(), 4096, ptTableRecord);
    auto data = NewData(8);
    DiskSession session(data.get());
    std::string problems;
    try {
      data->ConnectSession(&session);
    } catch (const std::exception& e) {
      return std::string("open: ") + e.what();
    }
    data->SetCommitSyncs(false);
    const bool repair = session.NeedsRepair();
    try {
      if (repair) data->SetRepairMode(true);
      DiskCursor cursor(&session, "Items");
      cursor.SetOption(&TZDBCursorOptions::RepairOnOpen, repair);
      cursor.Open(*data);
      if (!repair) {
        problems = test::CheckItems(cursor, committed);
        if (!problems.empty() && test::CheckItems(cursor, After(before, c)).empty())
          problems.clear();
      } else {
        problems =
            CheckRepaired(cursor, before, c, tornWrites, tornWrites ? torn : std::set<int32_t>{});
      }
    } catch (const std::exception& e) {
      problems += std::string("reading: ") + e.what();
    }
    data->DisconnectSession(&session);
    return problems;
  }

  // Every row the case touched as before or as after it, its memo
  // included, every other row as committed; with torn writes (a power cut
  // may store its last write in part), but for what they alone may cost.
  std::string CheckRepaired(DiskCursor& cursor, const ItemModel& before, const Case& c,
                            bool tornWrites, const std::set<int32_t>& torn) {
    test::TornWriteExcuses excuses;
    if (tornWrites) {
      excuses = {torn, pages_};
      for (const Change& change : c.changes) {
        auto old = before.find(change.row.ID);
        if (change.kind != Change::Insert && old != before.end() && test::HasSmallMemo(old->second))
          excuses.smallMemos = true;
      }
    }
    std::set<int32_t> unreadable;
    const ItemModel shown = test::ShownItems(cursor, unreadable);
    return test::CrashedItemsProblems(shown, unreadable, before, After(before, c), excuses);
  }

  std::vector<uint8_t> start_;
  int32_t fillers_ = 0;
  // The record page of each committed row.
  std::map<int32_t, int32_t> pages_;
};

// Killed before any write of the commit or at any 4 KB page boundary
// inside one: a page half old, half new is judged as a power cut's.
TEST_F(BlobCommitCrashTest, AKilledCommitLeavesEveryRowWithItsMemoAsBeforeOrAsAfter) {
  for (const Case& c : Cases()) Sweep(c, true, {});
}

TEST_F(BlobCommitCrashTest, APowerCutInACommitLeavesEveryRowWithItsMemoAsBeforeOrAsAfter) {
  for (uint32_t seed = 1; seed <= test::PowerCutSeedCount(3); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (const Case& c : Cases())
      Sweep(c, true, [seed](int nth) { os::TFileFaults::CutPowerAtWrite(nth, seed); });
  }
}

}  // namespace
}  // namespace zdb
