// A process that dies in the middle of committing record changes: a forked
// child deletes, updates and inserts records and commits with the file
// layer set to end it at its nth write; the parent reopens the file. Either
// the file is clean and holds the records before or after the commit, or it
// is marked for repair, and the repair scan gives every page its records
// from before or from after the commit, never a mix and never a record that
// was deleted before.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/os/File.h"
#include "tests/engine/storage/record/RecordTestSupport.h"

namespace zdb::test {
namespace {

class RecordCrashTest : public RecordStoreTest {
 protected:
  // The records of the committed file before the crash: 40 records on
  // pages of 4, the third page emptied and freed by a commit (its old
  // records stay in it under the freed mark).
  void SetUp() override {
    MakeStore(512, 96);
    std::vector<TZDBRecordID> ids;
    for (uint32_t i = 0; i < 40; ++i) {
      ids.push_back(Insert(i));
      before_[ids.back()] = Record(i);
    }
    Commit();
    for (size_t i = 8; i < 12; ++i) {
      ASSERT_TRUE(records_->DeleteRecord(kSession, ids[i]));
      before_.erase(ids[i]);
    }
    Commit();
    freed_ = ids[8].PageNo;
    root_ = records_->PageIndex.RootPageNo;
    records_.reset();
    pages_.reset();
    bytes_ = Bytes();
  }

  // Opens the file as it was before the commit under test.
  void OpenBefore() {
    records_.reset();
    pages_.reset();
    WriteWholeFile(path_, bytes_);
    pages_ = Open().manager;
    Attach(root_);
    records_->SetRecordCount(static_cast<int64_t>(before_.size()));
  }

  // The changes of the commit under test: a page emptied, holes made and
  // filled, records changed, new pages taken (the first of them the freed
  // page); the records afterwards.
  RecordModel Change() {
    RecordModel model = before_;
    std::vector<TZDBRecordID> ids;
    for (const auto& entry : before_) ids.push_back(entry.first);
    for (size_t i = 4; i < 8; ++i) {
      EXPECT_TRUE(records_->DeleteRecord(kSession, ids[i]));
      model.erase(ids[i]);
    }
    for (size_t i = 9; i < ids.size(); i += 5) {
      EXPECT_TRUE(records_->DeleteRecord(kSession, ids[i]));
      model.erase(ids[i]);
    }
    for (size_t i = 1; i < ids.size(); i += 3) {
      if (!model.count(ids[i])) continue;
      const std::vector<uint8_t> r = Record(static_cast<uint32_t>(1000 + i));
      EXPECT_TRUE(records_->UpdateRecord(kSession, r.data(), ids[i]));
      model[ids[i]] = r;
    }
    for (uint32_t i = 2000; i < 2020; ++i) model[Insert(i)] = Record(i);
    return model;
  }

  // Runs the commit in a child that ends at its nth write; its exit status.
  int CommitInChild(int nth) {
    return RunInChild([&] {
      OpenBefore();
      Change();
      os::TFileFaults::CrashAtWrite(nth, 0);
      Commit();
    });
  }

  RecordModel before_;
  std::vector<uint8_t> bytes_;
  int32_t root_ = -1;
  int32_t freed_ = -1;
};

TEST_F(RecordCrashTest, EveryPageHoldsItsRecordsFromBeforeOrAfterTheCommit) {
  OpenBefore();
  const RecordModel after = Change();
  std::map<int32_t, RecordModel> beforeByPage;
  std::map<int32_t, RecordModel> afterByPage;
  for (const auto& entry : before_) beforeByPage[entry.first.PageNo].insert(entry);
  for (const auto& entry : after) afterByPage[entry.first.PageNo].insert(entry);
  ASSERT_TRUE(afterByPage.count(freed_)) << "the commit should reuse the freed page";
  records_.reset();
  pages_->CancelChanges(kSession);
  pages_.reset();

  bool completed = false;
  int repairs = 0;
  for (int nth = 1; nth < 200 && !completed; ++nth) {
    SCOPED_TRACE(nth);
    records_.reset();
    pages_.reset();
    WriteWholeFile(path_, bytes_);
    const int status = CommitInChild(nth);
    auto r = Open();
    pages_ = std::move(r.manager);
    Attach(root_);
    if (status == 0) {
      completed = true;
      ASSERT_FALSE(r.needsRepair);
      records_->SetRecordCount(static_cast<int64_t>(after.size()));
      ExpectStore(after);
      continue;
    }
    ASSERT_EQ(status, os::TFileFaults::kCrashExitCode);
    if (!r.needsRepair) {
      // Nothing of the commit reached the file.
      records_->SetRecordCount(static_cast<int64_t>(before_.size()));
      ExpectStore(before_);
      continue;
    }
    ++repairs;
    pages_->FreeSpaceManager()->SetRepairMode(true);
    TZDBTableSalvage salvage;
    records_->RebuildPageIndex(kSession, salvage);
    pages_->FreeSpaceManager()->SetRepairMode(false);
    Commit();
    RecordModel found;
    for (const auto& [id, record] : Walk(true)) found[id] = record;
    ExpectStore(found);
    std::map<int32_t, RecordModel> foundByPage;
    for (const auto& entry : found) foundByPage[entry.first.PageNo].insert(entry);
    std::set<int32_t> pages;
    for (const auto* byPage : {&beforeByPage, &afterByPage, &foundByPage}) {
      for (const auto& entry : *byPage) pages.insert(entry.first);
    }
    for (int32_t p : pages) {
      const RecordModel& got = foundByPage[p];
      EXPECT_TRUE(got == beforeByPage[p] || got == afterByPage[p]) << "page " << p;
    }
    // The repaired file opens clean with what the repair found.
    Reopen();
    records_->SetRecordCount(static_cast<int64_t>(found.size()));
    ExpectStore(found);
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(repairs, 5);
}

}  // namespace
}  // namespace zdb::test
