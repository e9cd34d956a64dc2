// The disk record manager over a database file: random changes against a
// model, every read mode from every kind of start, where inserts find room,
// pages given back, the counters, repair and inserts that fail.
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/record/ZDBDiskRecordManager.h"
#include "engine/storage/record/ZDBRecordSalvage.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/foundation/ZDBException.h"
#include "engine/foundation/ZDBStream.h"
#include "platform/os/File.h"
#include "tests/engine/storage/record/RecordTestSupport.h"

namespace zdb::test {
namespace {

// The pages the maps hold in use that are record pages of the table.
std::set<int32_t> UsedRecordPagesOf(TZDBDiskPageManager& pages, int32_t session, int32_t tableID) {
  std::set<int32_t> used;
  const int32_t count = pages.GetPageCount();
  for (int32_t pageNo = 1; pageNo < count; ++pageNo) {
    if (pages.IsMapPage(pageNo) || !pages.FreeSpaceManager()->IsPageUsed(pageNo)) continue;
    try {
      TZDBPageRef page = pages.GetPage(session, pageNo, TZDBCacheCheck::Validate, kAnyPageType);
      if (page->PageType() == ptTableRecord && page->TableID() == tableID) used.insert(pageNo);
    } catch (const EZDBDamagedPage&) {
      // Taken by a change whose write the disk refused, and never written:
      // no page of the table.
    }
  }
  return used;
}

// 512-byte pages and 96-byte records: 4 records a page, so a few thousand
// records make hundreds of pages and an index of several leaves.
TEST_F(RecordStoreTest, RandomChangesMatchAModel) {
  MakeStore(512, 96);
  ASSERT_EQ(records_->RecordsPerPage(), 4);
  std::mt19937 rng(5);
  RecordModel model;
  uint32_t seed = 0;
  const std::vector<uint8_t> none(static_cast<size_t>(MemorySize()), 0);
  for (int step = 1; step <= 6000; ++step) {
    const uint32_t pick = rng() % 100;
    // Grow for the first half, then shrink until nearly empty.
    const bool grow = step < 3000 ? pick < 65 : pick < 30;
    if (grow || model.empty()) {
      ++seed;
      const TZDBRecordID id = Insert(seed);
      ASSERT_EQ(model.count(id), 0u) << "an id in use was handed out again";
      model[id] = Record(seed);
    } else {
      auto it = model.begin();
      std::advance(it, rng() % model.size());
      const TZDBRecordID id = it->first;
      if (pick % 3 == 0) {
        ++seed;
        const std::vector<uint8_t> r = Record(seed);
        ASSERT_TRUE(records_->UpdateRecord(kSession, r.data(), id));
        it->second = r;
      } else {
        ASSERT_TRUE(records_->DeleteRecord(kSession, id));
        model.erase(it);
        // Gone for every operation, and its id free for an insert only.
        EXPECT_FALSE(records_->DeleteRecord(kSession, id));
        EXPECT_FALSE(records_->UpdateRecord(kSession, none.data(), id));
        if (records_->RecordCount() > 0) {
          EXPECT_EQ(Read(grmCurrent, id).Result, grrNotFound);
        }
      }
    }
    if (step % 97 == 0) Commit();
    if (step % 1500 == 0) {
      Commit();
      EXPECT_FALSE(Reopen());
    }
    if (step % 500 == 0) {
      SCOPED_TRACE(step);
      ExpectStore(model);
    }
  }
  Commit();
  ExpectStore(model);
}

// Records on pages A, B and C of 4 slots each (512-byte pages), with slot
// 1 of A deleted, every record of B deleted in this session (the page is
// removed but still the table's until the commit), D emptied and freed by
// an earlier commit, and X a record page of another table.
class ReadRecordTest : public RecordStoreTest {
 protected:
  void SetUp() override {
    MakeStore(512, 96);
    for (uint32_t i = 0; i < 16; ++i) ids_.push_back(Insert(i));
    {
      TZDBPageRef x = pages_->AddNewPage(kSession, ptTableRecord);
      x->SetTableID(kTableID + 1);
      x->GetData()[0] = 0x0F;
      x_ = x->PageNo();
    }
    Commit();
    for (int i = 12; i < 16; ++i) ASSERT_TRUE(records_->DeleteRecord(kSession, ids_[i]));
    Commit();
    ASSERT_FALSE(pages_->FreeSpaceManager()->IsPageUsed(ids_[12].PageNo));
    for (int i : {1, 4, 5, 6, 7}) ASSERT_TRUE(records_->DeleteRecord(kSession, ids_[i]));
  }
  std::vector<TZDBRecordID> ids_;
  int32_t x_ = 0;
};

TEST_F(ReadRecordTest, EveryModeFromEveryStart) {
  const TZDBRecordID none{};
  const TZDBRecordID a0 = ids_[0], a1 = ids_[1], a2 = ids_[2], a3 = ids_[3];
  const TZDBRecordID b1 = ids_[5], c0 = ids_[8], c3 = ids_[11], d0 = ids_[12];
  const TZDBRecordID x0{x_, 0};
  struct Case {
    const char* what;
    TZDBGetRecordMode mode;
    TZDBRecordID from;
    bool bof, eof;
    TZDBGetRecordResult result;
    TZDBRecordID found;
  };
  const Case cases[] = {
      {"BOF next", grmNext, c3, true, false, grrFound, a0},
      {"BOF prior", grmPrior, c3, true, false, grrBeforeFirst, none},
      {"BOF current", grmCurrent, a0, true, false, grrNotFound, none},
      {"EOF prior", grmPrior, a0, false, true, grrFound, c3},
      {"EOF next", grmNext, a0, false, true, grrAfterLast, none},
      {"EOF current", grmCurrent, a0, false, true, grrNotFound, none},
      {"current", grmCurrent, a2, false, false, grrFound, a2},
      {"current deleted", grmCurrent, a1, false, false, grrNotFound, none},
      {"current slot past the page", grmCurrent, {a0.PageNo, 9}, false, false, grrNotFound, none},
      {"next over a hole", grmNext, a0, false, false, grrFound, a2},
      {"next from a deleted record", grmNext, a1, false, false, grrFound, a2},
      {"next to the next page", grmNext, a3, false, false, grrFound, c0},
      {"next from the last", grmNext, c3, false, false, grrAfterLast, none},
      {"prior to the prior page", grmPrior, c0, false, false, grrFound, a3},
      {"prior over a hole", grmPrior, a2, false, false, grrFound, a0},
      {"prior from the first", grmPrior, a0, false, false, grrBeforeFirst, none},
      // B lost its index entry with its last record: the walk goes on with
      // the nearest pages.
      {"next from a removed page", grmNext, b1, false, false, grrFound, c0},
      {"prior from a removed page", grmPrior, b1, false, false, grrFound, a3},
      {"current on a removed page", grmCurrent, b1, false, false, grrNotFound, none},
      // D and X are not the table's pages.
      {"next from a freed page", grmNext, d0, false, false, grrAfterLast, none},
      {"prior from a freed page", grmPrior, d0, false, false, grrFound, c3},
      {"current on a freed page", grmCurrent, d0, false, false, grrNotFound, none},
      {"next from another table's page", grmNext, x0, false, false, grrAfterLast, none},
      {"prior from another table's page", grmPrior, x0, false, false, grrFound, c3},
      {"current on another table's page", grmCurrent, x0, false, false, grrNotFound, none},
  };
  std::vector<uint8_t> buffer(static_cast<size_t>(MemorySize()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool withBuffer : {true, false}) {
      std::fill(buffer.begin(), buffer.end(), 0xEE);
      const TZDBRecordRequest r =
          Read(c.mode, c.from, c.bof, c.eof, withBuffer ? buffer.data() : nullptr);
      ASSERT_EQ(r.Result, c.result);
      if (c.result != grrFound) continue;
      EXPECT_EQ(r.RecordID, c.found);
      EXPECT_FALSE(r.Bof);
      EXPECT_FALSE(r.Eof);
      if (withBuffer) {
        const auto at = std::find(ids_.begin(), ids_.end(), c.found) - ids_.begin();
        EXPECT_EQ(buffer, Record(static_cast<uint32_t>(at)));
      }
    }
  }

  // An empty table answers "after the last" whatever the request.
  for (int i = 0; i < 16; ++i) {
    if (i != 1 && (i < 4 || i > 7) && i < 12) {
      ASSERT_TRUE(records_->DeleteRecord(kSession, ids_[static_cast<size_t>(i)]));
    }
  }
  ASSERT_EQ(records_->RecordCount(), 0);
  for (auto mode : {grmCurrent, grmNext, grmPrior}) {
    for (const auto& [bof, eof] : {std::pair{false, false}, {true, false}, {false, true}}) {
      EXPECT_EQ(Read(mode, a0, bof, eof).Result, grrAfterLast);
    }
  }
  EXPECT_EQ(records_->GetRecordNoLimit(kSession), 1);
}

// A walk that holds each page while it visits its records sees what single
// steps see, from every kind of start and in both directions, stops where
// its visitor says, and holds no page afterwards.
TEST_F(ReadRecordTest, AWalkVisitsWhatSingleStepsVisit) {
  struct Start {
    TZDBRecordID from;
    bool bof, eof;
  };
  std::vector<Start> starts = {{{}, true, false},
                               {{}, false, true},
                               {ids_[5], false, false},
                               {ids_[12], false, false},
                               {{x_, 0}, false, false}};
  for (const TZDBRecordID& id : ids_) starts.push_back({id, false, false});
  std::vector<uint8_t> buffer(static_cast<size_t>(MemorySize()));
  for (const Start& s : starts) {
    for (const auto mode : {grmNext, grmPrior}) {
      SCOPED_TRACE(::testing::Message() << "from page " << s.from.PageNo << " slot " << s.from.Slot
                                        << (s.bof ? " bof" : "") << (s.eof ? " eof" : "")
                                        << (mode == grmNext ? " next" : " prior"));
      // What single steps give.
      std::vector<std::pair<TZDBRecordID, std::vector<uint8_t>>> steps;
      TZDBRecordRequest step = Read(mode, s.from, s.bof, s.eof, buffer.data());
      const TZDBGetRecordResult end = [&] {
        while (step.Result == grrFound) {
          steps.emplace_back(step.RecordID, buffer);
          step = Read(mode, step.RecordID, false, false, buffer.data());
        }
        return step.Result;
      }();
      // The walk, whole and stopped after each record.
      for (size_t stopAfter = 0; stopAfter <= steps.size(); ++stopAfter) {
        TZDBRecordRequest walk;
        walk.Mode = mode;
        walk.RecordID = s.from;
        walk.Bof = s.bof;
        walk.Eof = s.eof;
        walk.Buffer = buffer.data();
        std::vector<std::pair<TZDBRecordID, std::vector<uint8_t>>> seen;
        records_->ReadRecords(kSession, walk, [&](const TZDBRecordRequest& at) {
          seen.emplace_back(at.RecordID, buffer);
          return seen.size() != stopAfter;
        });
        if (stopAfter == 0) {
          EXPECT_EQ(seen, steps);
          EXPECT_EQ(walk.Result, end);
        } else {
          ASSERT_EQ(seen.size(), stopAfter);
          EXPECT_TRUE(std::equal(seen.begin(), seen.end(), steps.begin()));
          EXPECT_EQ(walk.Result, grrFound);
          EXPECT_EQ(walk.RecordID, steps[stopAfter - 1].first);
        }
      }
    }
  }
  EXPECT_NO_THROW(Commit()) << "a page was left in use";
}

TEST_F(ReadRecordTest, ThePhysicalPositionsCountOnlyRecordsInUse) {
  const int64_t count = records_->RecordCount();
  ASSERT_EQ(count, 7);
  EXPECT_EQ(records_->GetPhysicalRecNo(kSession, ids_[0]), 1);
  EXPECT_EQ(records_->GetPhysicalRecNo(kSession, ids_[3]), 3);
  EXPECT_EQ(records_->GetPhysicalRecNo(kSession, ids_[8]), 4);
  TZDBRecordID id;
  records_->GotoPhysicalRecNo(kSession, id, 7);
  EXPECT_EQ(id, ids_[11]);
  EXPECT_EQ(NativeErrorOf([&] { records_->GotoPhysicalRecNo(kSession, id, count + 1); }),
            ecPageIndexRecNoBeyondCount);
  EXPECT_EQ(NativeErrorOf([&] { records_->GotoPhysicalRecNo(kSession, id, 0); }),
            ecPageIndexRecNoBeyondCount);
  EXPECT_EQ(NativeErrorOf([&] { records_->GetPhysicalRecNo(kSession, ids_[5]); }),
            ecPageIndexPageToRecNo);
  EXPECT_EQ(records_->GetApproxRecNo(kSession, ids_[11]), 3);
  EXPECT_EQ(records_->GetRecordNoLimit(kSession),
            (static_cast<int64_t>(ids_[8].PageNo) + 1) * records_->RecordsPerPage());
}

// A read finds the page it read last again without a look-up, and another
// cached page without taking a use of it; what it reads must still be what a
// look-up would give after every kind of change: another session's change
// (unseen until its commit) and commit, the session's own change, rollback
// and delete, and a page dropped from the cache. The second pass reads a
// record of another page before each read, so that the page read last is
// never the one asked for.
TEST_F(RecordStoreTest, ARepeatedReadFollowsEveryChangeOfItsPage) {
  for (const bool elsewhereFirst : {false, true}) {
    SCOPED_TRACE(elsewhereFirst ? "another page read in between" : "the same page again");
    MakeStore(512, 96);
    const TZDBRecordID id = Insert(1);
    const TZDBRecordID neighbour = Insert(2);
    ASSERT_EQ(id.PageNo, neighbour.PageNo);
    TZDBRecordID elsewhere = neighbour;
    for (uint32_t seed = 10; elsewhere.PageNo == id.PageNo; ++seed) elsewhere = Insert(seed);
    Commit();
    constexpr int32_t kOther = 1;
    std::vector<uint8_t> buffer(static_cast<size_t>(MemorySize()));
    const auto read = [&](int32_t session, const TZDBRecordID& at) -> int64_t {
      TZDBRecordRequest request;
      request.Mode = grmCurrent;
      request.RecordID = at;
      request.Buffer = buffer.data();
      records_->ReadRecord(session, request);
      if (request.Result != grrFound) return -1;
      return LoadI32(buffer.data() + fields_.FieldDefs().GetFieldDef(0)->MemoryOffset);
    };
    const auto seen = [&](int32_t session) -> int64_t {
      if (elsewhereFirst) {
        EXPECT_GE(read(session, elsewhere), 10);
      }
      return read(session, id);
    };
    const auto update = [&](int32_t session, uint32_t seed) {
      const std::vector<uint8_t> r = Record(seed);
      ASSERT_TRUE(records_->UpdateRecord(session, r.data(), id));
    };
    const struct {
      const char* what;
      std::function<void()> change;
      int64_t mine;
      int64_t others;
    } steps[] = {
        {"nothing", [] {}, 1, 1},
        {"another session's change", [&] { update(kOther, 3); }, 1, 3},
        {"its commit", [&] { pages_->ApplyChanges(kOther); }, 3, 3},
        {"the session's own change", [&] { update(kSession, 4); }, 4, 3},
        {"its rollback", [&] { pages_->CancelChanges(kSession); }, 3, 3},
        {"a cache without room", [&] { pages_->SetCacheCapacity(0); }, 3, 3},
        {"a change read back while the cache keeps nothing",
         [&] {
           update(kSession, 5);
           Commit();
         },
         5, 5},
        {"a delete", [&] { ASSERT_TRUE(records_->DeleteRecord(kSession, id)); }, -1, 5},
    };
    for (const auto& step : steps) {
      SCOPED_TRACE(step.what);
      step.change();
      // Twice each: the second read finds the page read by the first.
      for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(seen(kSession), step.mine);
        EXPECT_EQ(seen(kOther), step.others);
      }
      EXPECT_EQ(seen(kSession), step.mine);
    }
    pages_->CancelChanges(kSession);
  }
}

// A read by id of a page that no list holds, in a file opened as the
// program opens its own (plain, single user, writable), comes from the
// file's mapping in place and leaves the cache as it was; every other
// file reads the page into the cache (an enciphered page must be
// deciphered, a shared or read-only file is not mapped). Each way gives
// the records as stored, and a page the cache holds is read from it.
TEST_F(RecordStoreTest, AReadByIdOfAnUncachedPageIsInPlaceOnlyInAPlainFileOfItsOwn) {
  const TZDBPassword key{"in place", Twofish_128};
  const struct {
    const char* what;
    TZDBPassword password;
    bool readOnly;
    bool multiUser;
    bool inPlace;
  } cases[] = {
      {"plain, single user", {}, false, false, true},
      {"enciphered", key, false, false, false},
      {"read-only", {}, true, false, false},
      {"multi-user", {}, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MakeStore(512, 96, c.password);
    std::vector<TZDBRecordID> ids;
    for (uint32_t seed = 1; seed <= 24; ++seed) ids.push_back(Insert(seed));
    Commit();
    Reopen(c.readOnly, c.multiUser, c.password);
    std::vector<uint8_t> buffer(static_cast<size_t>(MemorySize()));
    // Twice: the second pass finds the pages the first one cached, if any.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < ids.size(); ++i) {
        const TZDBRecordRequest r = Read(grmCurrent, ids[i], false, false, buffer.data());
        ASSERT_EQ(r.Result, grrFound) << i;
        EXPECT_EQ(buffer, Record(static_cast<uint32_t>(i + 1))) << i;
        EXPECT_EQ(pages_->SharedCache().Find(ids[i].PageNo) == nullptr, c.inPlace) << i;
      }
    }
    // A page the cache holds (taken for a change) is read from the cache:
    // the session sees its change before the commit.
    const std::vector<uint8_t> changed = Record(99);
    if (!c.readOnly) {
      ASSERT_TRUE(records_->UpdateRecord(kSession, changed.data(), ids[0]));
      ASSERT_EQ(Read(grmCurrent, ids[0], false, false, buffer.data()).Result, grrFound);
      EXPECT_EQ(buffer, changed);
      pages_->CancelChanges(kSession);
    }
    records_.reset();
    pages_.reset();
  }
}

TEST_F(RecordStoreTest, PagesBelongToTheTableByTheirHeaderUnlessRepairingOrOld) {
  MakeStore(4096, 100);
  struct Case {
    const char* what;
    bool repair;
    double version;
    int32_t modificationID;
    int16_t type;
    int32_t tableID;
    bool owned;
  };
  const Case cases[] = {
      {"the table's page", false, 5.18, 100, ptTableRecord, kTableID, true},
      {"highest read id", false, 5.18, 2147483645, ptTableRecord, kTableID, true},
      {"unreadable", false, 5.18, 2147483646, ptTableRecord, kTableID, false},
      {"freed", false, 5.18, kFreedModificationID, ptTableRecord, kTableID, false},
      {"a BLOB page", false, 5.18, 100, ptTableBlob, kTableID, false},
      {"another table", false, 5.18, 100, ptTableRecord, kTableID + 1, false},
      {"repairing", true, 5.18, kFreedModificationID, ptTableBlob, kTableID + 1, true},
      {"old file", false, 2.98, kFreedModificationID, ptTableBlob, kTableID + 1, true},
      {"oldest new file", false, 2.99, 100, ptTableBlob, kTableID, false},
  };
  TZDBPageRef page = pages_->AddNewPage(kSession, ptTableRecord);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pages_->FreeSpaceManager()->SetRepairMode(c.repair);
    SetStoredVersion(c.version);
    page->SetModificationID(c.modificationID);
    page->SetPageType(c.type);
    page->SetTableID(c.tableID);
    EXPECT_EQ(records_->IsPageOfTable(*page), c.owned);
  }
  page.Reset();
  pages_->CancelChanges(kSession);
  pages_->FreeSpaceManager()->SetRepairMode(false);
  SetStoredVersion(kDatabaseVersion);
}

// A record of the largest size that leaves one slot on a page is taken, one
// byte more is refused; the slots and the bitmap then fill the data area.
TEST_F(RecordStoreTest, RecordsMustLeaveOneSlotOnAPage) {
  struct Case {
    int16_t pageSize;
    int32_t recordSize;
    int32_t perPage;  // 0: refused
  };
  const Case cases[] = {{4096, 4054, 1},   {4096, 4055, 0},  {4096, 2027, 2}, {4096, 100, 40},
                        {512, 470, 1},     {512, 471, 0},    {512, 1, 418},   {32767, 32725, 1},
                        {32767, 32726, 0}, {32767, 1, 29089}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pageSize) + " " + std::to_string(c.recordSize));
    if (c.perPage == 0) {
      EXPECT_EQ(NativeErrorOf([&] { MakeStore(c.pageSize, c.recordSize); }),
                ecRecordTooLargeForPage);
      continue;
    }
    if (c.recordSize < 6) {
      EXPECT_EQ(zdb::RecordsPerPage(c.pageSize - 40, c.recordSize), c.perPage);
      continue;
    }
    MakeStore(c.pageSize, c.recordSize);
    EXPECT_EQ(records_->RecordSize(), c.recordSize);
    ASSERT_EQ(records_->RecordsPerPage(), c.perPage);
    RecordModel model;
    for (uint32_t i = 0; i < static_cast<uint32_t>(c.perPage) + 1; ++i) {
      model[Insert(i)] = Record(i);
    }
    Commit();
    ASSERT_EQ(Reopen(), false);
    ExpectStore(model);
  }
}

// With an index of several leaves, an insert takes a free slot on a page of
// the last or the first leaf only; a page listed between keeps its hole and
// a new page is taken instead, whose header names the table.
TEST_F(RecordStoreTest, InsertsLookForRoomOnTheFirstAndLastLeafOnly) {
  MakeStore(512, 96);
  std::vector<TZDBRecordID> ids;
  for (uint32_t i = 0; i < 1200; ++i) ids.push_back(Insert(i));
  Commit();
  std::vector<int32_t> pages;
  records_->PageIndex.GetPages(kSession, pages);
  ASSERT_EQ(pages.size(), 300u);
  TZDBKeyPath path;
  ASSERT_TRUE(records_->PageIndex.GoFirst(kSession, path));
  ASSERT_GE(path.Depth, 2) << "the index should have several leaves";

  const TZDBRecordID middle = ids[600];
  ASSERT_TRUE(records_->DeleteRecord(kSession, middle));
  const TZDBRecordID fresh = Insert(5000);
  EXPECT_NE(fresh.PageNo, middle.PageNo);
  EXPECT_EQ(fresh.Slot, 0);
  {
    TZDBPageRef page = pages_->GetPage(kSession, fresh.PageNo, TZDBCacheCheck::Validate, 10);
    EXPECT_EQ(page->TableID(), kTableID);
    EXPECT_EQ(page->PageType(), ptTableRecord);
  }
  // The new page fills first (it sorts into the last leaf).
  for (uint32_t i = 1; i < 4; ++i) EXPECT_EQ(Insert(5000 + i).PageNo, fresh.PageNo);
  // Then a hole on the first page is found, lowest slot first.
  ASSERT_TRUE(records_->DeleteRecord(kSession, ids[2]));
  ASSERT_TRUE(records_->DeleteRecord(kSession, ids[1]));
  EXPECT_EQ(Insert(6000), ids[1]);
  EXPECT_EQ(Insert(6001), ids[2]);
  // The middle page still has its hole.
  EXPECT_EQ(Read(grmCurrent, middle).Result, grrNotFound);
}

// Deleting the last record of a page removes the page from the index and
// gives it back when the session commits; record ids on other pages do not
// move. Emptying and dropping give back every page, down to the maps as
// they were.
TEST_F(RecordStoreTest, FreeingGivesBackEveryPage) {
  MakeStore(4096, 100);
  ASSERT_EQ(records_->RecordsPerPage(), 40);
  const std::vector<uint8_t> empty = MapPages();
  RecordModel model;
  std::vector<TZDBRecordID> ids;
  for (uint32_t i = 0; i < 100; ++i) {
    ids.push_back(Insert(i));
    model[ids.back()] = Record(i);
  }
  Commit();
  const int32_t middle = ids[40].PageNo;
  ASSERT_EQ(ids[79].PageNo, middle);
  for (int i = 79; i >= 40; --i) {
    ASSERT_TRUE(records_->DeleteRecord(kSession, ids[static_cast<size_t>(i)]));
    model.erase(ids[static_cast<size_t>(i)]);
  }
  const std::vector<int32_t>* removed = pages_->RemovedPagesOf(kSession);
  ASSERT_NE(removed, nullptr);
  EXPECT_EQ(*removed, std::vector<int32_t>{middle});
  ExpectStore(model);
  Commit();
  EXPECT_FALSE(pages_->FreeSpaceManager()->IsPageUsed(middle));
  EXPECT_FALSE(Reopen());
  ExpectStore(model);

  for (const auto& entry : model) ASSERT_TRUE(records_->DeleteRecord(kSession, entry.first));
  Commit();
  EXPECT_EQ(MapPages(), empty);
  ExpectStore({});

  for (uint32_t i = 0; i < 500; ++i) Insert(i);
  Commit();
  EXPECT_NE(MapPages(), empty);
  records_->EmptyTable(kSession);
  EXPECT_EQ(records_->RecordCount(), 0);
  EXPECT_EQ(records_->ChangeCounter(), 0);
  Commit();
  EXPECT_EQ(MapPages(), empty);
  ExpectStore({});

  for (uint32_t i = 0; i < 500; ++i) Insert(i);
  Commit();
  records_->DropStorage(kSession);
  EXPECT_EQ(records_->PageIndex.RootPageNo, -1);
  Commit();
  // Pages 0 and 1 are the maps; nothing else is in use.
  for (int32_t p = 2; p < pages_->GetPageCount(); ++p) {
    EXPECT_FALSE(pages_->FreeSpaceManager()->IsPageUsed(p)) << p;
  }
}

TEST_F(RecordStoreTest, CountersAndTheRootRoundTrip) {
  MakeStore(4096, 100);
  for (uint32_t i = 0; i < 50; ++i) Insert(i);
  EXPECT_EQ(records_->ChangeCounter(), 50);

  // Counter block: ChangeCounter, then the low 32 bits of RecordCount.
  uint8_t block[12] = {};
  int32_t offset = 2;
  records_->SetChangeCounter(-5);
  records_->SetRecordCount((int64_t{1} << 32) + 50);
  records_->SaveCounters(block, offset);
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(LoadI32(block + 2), -5);
  EXPECT_EQ(LoadI32(block + 6), 50);
  StoreI32(block + 6, -7);
  offset = 2;
  records_->LoadCounters(block, 12, offset);
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(records_->RecordCount(), -7);
  EXPECT_EQ(records_->ChangeCounter(), -5);
  for (int32_t at : {5, -1, 12}) {
    offset = at;
    EXPECT_EQ(NativeErrorOf([&] { records_->LoadCounters(block, 12, offset); }),
              ecTableHeaderInvalid);
  }

  // The index's sum decides: a count that differs is refused, one that
  // agrees in the 32 bits a stored count keeps is made whole.
  records_->SetRecordCount(49);
  EXPECT_EQ(NativeErrorOf([&] { records_->CheckRecordCount(kSession); }), ecPageIndexRecordCount);
  records_->SetRecordCount((int64_t{1} << 32) + 50);
  records_->CheckRecordCount(kSession);
  EXPECT_EQ(records_->RecordCount(), 50);

  TZDBMemoryStream stream;
  records_->SaveToStream(stream);
  EXPECT_EQ(stream.Size(), 4);
  const int32_t root = records_->PageIndex.RootPageNo;
  records_->PageIndex.SetRootPageNo(-1);
  stream.SetPosition(0);
  records_->LoadFromStream(stream);
  EXPECT_EQ(records_->PageIndex.RootPageNo, root);
  EXPECT_EQ(NativeErrorOf([&] { records_->LoadFromStream(stream); }), ecPageIndexReadRoot);
}

// A record page that the map gives back without the freed mark on the page
// itself (a release stored in the map only, a lower page and a higher one):
// repair leaves both out, and finds every other page of the table.
TEST_F(RecordStoreTest, RebuildPageIndexSkipsPagesTheMapHoldsFree) {
  MakeStore(512, 96);
  RecordModel model = InsertCommitted(120);
  std::vector<int32_t> pages;
  records_->PageIndex.GetPages(kSession, pages);
  ASSERT_GT(pages.size(), 20u);
  const int32_t lower = pages[3];
  const int32_t higher = pages[pages.size() - 5];
  for (const int32_t pageNo : {lower, higher}) {
    pages_->FreeSpaceManager()->FreePage(pageNo);
    std::erase_if(model, [&](const auto& entry) { return entry.first.PageNo == pageNo; });
  }
  records_->SetRecordCount(0);
  TZDBTableSalvage salvage;
  records_->RebuildPageIndex(kSession, salvage);
  EXPECT_EQ(records_->RecordCount(), static_cast<int64_t>(model.size()));
  ExpectStore(model);
  std::vector<int32_t> rebuilt;
  records_->PageIndex.GetPages(kSession, rebuilt);
  std::erase_if(pages, [&](int32_t p) { return p == lower || p == higher; });
  EXPECT_EQ(rebuilt, pages);
  Commit();
}

// The rebuild noted one page it could not take whole, this one.
void ExpectNotedOnly(const TZDBTableSalvage& salvage, const TZDBDamagedPage& expected) {
  ASSERT_EQ(salvage.DamagedPages.size(), 1u);
  const auto fields = [](const TZDBDamagedPage& p) {
    return std::make_tuple(p.PageNo, PageLossText(p.Loss), p.Records, p.Kept, p.Certain);
  };
  EXPECT_EQ(fields(salvage.DamagedPages[0]), fields(expected))
      << "page, loss, records, kept, certain";
}

// A record page whose data fails its check sum costs what of it does not
// read back: with a sound slot directory every record whose own form reads
// back is kept (a text that does not end inside its field does not), the
// page mended so that it passes its check; a directory that counts other
// than the table's index or marks a slot past the last, or a file left in
// the middle of a change (where such a page is one the change was
// writing), skips the page whole.
TEST_F(RecordStoreTest, ADamagedRecordPageKeepsWhatReadsBack) {
  enum class Keeps { All, AllButTheThird, None };
  struct Case {
    const char* name;
    // Damages the stored page's data area: its slots begin at `slots`,
    // `size` bytes each; `used` of them hold records; N and S are where
    // a record keeps its fields; a page has `perPage` slots.
    std::function<void(uint8_t* data, int32_t slots, int32_t size, int32_t used, int32_t n,
                       int32_t s, int32_t perPage)>
        damage;
    bool leftInChange;
    Keeps keeps;
  };
  const auto flipValue = [](uint8_t* d, int32_t slots, int32_t size, int32_t, int32_t n, int32_t,
                            int32_t) { d[slots + 2 * size + n] ^= 0x04; };
  const Case cases[] = {
      {"a bit of a value", flipValue, false, Keeps::All},
      {"a byte after the end of the third's text",
       [](uint8_t* d, int32_t slots, int32_t size, int32_t, int32_t, int32_t s, int32_t) {
         d[slots + 2 * size + s + 15] = 'x';
       },
       false, Keeps::AllButTheThird},
      {"a free slot marked in use",
       [](uint8_t* d, int32_t, int32_t, int32_t used, int32_t, int32_t, int32_t) {
         d[used / 8] |= static_cast<uint8_t>(1u << (used % 8));
       },
       false, Keeps::None},
      {"the bit of the first slot past the last set",
       [](uint8_t* d, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t perPage) {
         ASSERT_NE(perPage % 8, 0) << "the directory's last byte has bits past the last slot";
         d[perPage / 8] |= static_cast<uint8_t>(1u << (perPage % 8));
       },
       false, Keeps::None},
      {"a bit of a value, in a file left in a change", flipValue, true, Keeps::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeTextStore(512);
    RecordModel model;
    for (uint32_t i = 0; i < 40; ++i) {
      const std::vector<uint8_t> r = TextRecord(i);
      TZDBRecordID id;
      ASSERT_TRUE(records_->InsertRecord(kSession, r.data(), id));
      model[id] = r;
    }
    Commit();
    // The table's last page, which has free slots.
    std::vector<int32_t> pages;
    records_->PageIndex.GetPages(kSession, pages);
    const int32_t pageNo = pages.back();
    std::vector<TZDBRecordID> onPage;
    for (const auto& entry : model)
      if (entry.first.PageNo == pageNo) onPage.push_back(entry.first);
    const auto used = static_cast<int32_t>(onPage.size());
    ASSERT_GE(used, 3);
    ASSERT_LT(used, records_->RecordsPerPage());

    const TZDBFieldDefs& defs = fields_.FieldDefs();
    std::vector<uint8_t> file = ReadWholeFile(path_);
    uint8_t* data = file.data() + pages_->GetPageOffset(pageNo) + 40;
    c.damage(data, (records_->RecordsPerPage() + 7) / 8, records_->RecordSize(), used,
             defs.GetFieldDef(0)->StoredOffset, defs.GetFieldDef(1)->StoredOffset,
             records_->RecordsPerPage());
    // Marked for repair: left in a change, or found damaged by a read.
    file[42] = c.leftInChange ? kStateCommitting : kStateDamaged;
    WriteWholeFile(path_, file);
    ASSERT_TRUE(Reopen());

    std::vector<TZDBRecordID> kept;
    for (size_t i = 0; i < onPage.size(); ++i) {
      const bool keep = c.keeps == Keeps::All || (c.keeps == Keeps::AllButTheThird && i != 2);
      if (keep) kept.push_back(onPage[i]);
      if (!keep) model.erase(onPage[i]);
    }
    if (c.keeps == Keeps::All) {
      // It reads back with the value the damage left.
      uint8_t* n = model[onPage[2]].data() + defs.GetFieldDef(0)->MemoryOffset;
      StoreI32(n, LoadI32(n) ^ 0x04);
    }
    const TZDBTableSalvage salvage = Rebuild();
    ExpectNotedOnly(
        salvage, {pageNo, TZDBPageLoss::CheckSum, used, static_cast<int32_t>(kept.size()), true});
    EXPECT_EQ(salvage.FromDamagedPages, kept);
    EXPECT_EQ(salvage.FoundCount, static_cast<int64_t>(model.size()));
    ExpectStore(model);
    Commit();
    // The mended page passes its check where damaged pages are refused.
    std::vector<uint8_t> stored = ReadWholeFile(path_);
    stored[42] = kStateConsistent;
    WriteWholeFile(path_, stored);
    EXPECT_FALSE(Reopen());
    ExpectStore(model);
  }
}

// A page the old index lists that is no longer the table's is noted with
// the records the index counted on it, none kept, and the other pages'
// records are kept: another table's page (lost whatever state the file was
// left in), and a page of zeros, a freed page or one past the end of a file
// cut short (each may be one a commit cut short had not written yet).
TEST_F(RecordStoreTest, RebuildPageIndexNotesEveryListedPageThatIsNoLongerTheTables) {
  struct Case {
    const char* name;
    // Damages the page at `at` of the file.
    std::function<void(std::vector<uint8_t>& file, size_t at)> damage;
    bool last;  // the table's last page (else one in the middle)
    TZDBPageLoss loss;
    bool certain;
  };
  const Case cases[] = {
      {"another table's page",
       [](std::vector<uint8_t>& f, size_t at) {
         StoreI32(f.data() + at + TZDBPageHeader::kTableID, kTableID + 1);
       },
       false, TZDBPageLoss::Foreign, true},
      {"a page of zeros",
       [](std::vector<uint8_t>& f, size_t at) { std::fill_n(f.begin() + at, 512, 0); }, false,
       TZDBPageLoss::Foreign, false},
      {"a freed page",
       [](std::vector<uint8_t>& f, size_t at) {
         StoreI32(f.data() + at + TZDBPageHeader::kModificationID, kFreedModificationID);
       },
       false, TZDBPageLoss::Foreign, false},
      {"a page past the end of the file", [](std::vector<uint8_t>& f, size_t at) { f.resize(at); },
       true, TZDBPageLoss::Unreadable, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeStore(512, 96);
    RecordModel model = InsertCommitted(120);
    std::vector<std::pair<int32_t, int32_t>> listed;
    records_->PageIndex.GetEntries(kSession, listed);
    ASSERT_GT(listed.size(), 4u);
    const auto [pageNo, count] = c.last ? listed.back() : listed[listed.size() / 2];
    std::erase_if(model, [&](const auto& entry) { return entry.first.PageNo == pageNo; });
    std::vector<uint8_t> file = ReadWholeFile(path_);
    c.damage(file, static_cast<size_t>(pages_->GetPageOffset(pageNo)));
    file[42] = kStateCommitting;
    WriteWholeFile(path_, file);
    Reopen();

    const TZDBTableSalvage salvage = Rebuild();
    ExpectNotedOnly(salvage, {pageNo, c.loss, count, 0, c.certain});
    EXPECT_EQ(salvage.FoundCount, static_cast<int64_t>(model.size()));
    ExpectStore(model);
    Commit();
  }
}

// Repair finds every allocated record page of the table by its header and
// nothing else: not another table's page, not a page of the table without
// records, not a freed page that still holds its old records, also when the
// free-space map was updated for it but its new content never written.
TEST_F(RecordStoreTest, RebuildPageIndexFindsEveryPageOfTheTable) {
  MakeStore(512, 96);
  RecordModel model;
  std::vector<TZDBRecordID> ids;
  for (uint32_t i = 0; i < 400; ++i) {
    ids.push_back(Insert(i));
    model[ids.back()] = Record(i);
  }
  int32_t other = 0;
  int32_t blank = 0;
  {
    TZDBPageRef page = pages_->AddNewPage(kSession, ptTableRecord);
    page->SetTableID(kTableID + 1);
    page->GetData()[0] = 0x0F;
    other = page->PageNo();
    TZDBPageRef empty = pages_->AddNewPage(kSession, ptTableRecord);
    empty->SetTableID(kTableID);
    blank = empty->PageNo();
  }
  Commit();
  // Pages emptied and freed, and holes elsewhere.
  for (size_t i = 0; i < ids.size(); ++i) {
    if ((i >= 100 && i < 120) || i % 9 == 0) {
      ASSERT_TRUE(records_->DeleteRecord(kSession, ids[i]));
      model.erase(ids[i]);
    }
  }
  Commit();
  const int32_t freed = ids[100].PageNo;
  ASSERT_FALSE(pages_->FreeSpaceManager()->IsPageUsed(freed));
  const int64_t count = records_->RecordCount();
  const int32_t changes = records_->ChangeCounter();

  for (const bool repairMode : {false, true}) {
    SCOPED_TRACE(repairMode);
    pages_->FreeSpaceManager()->SetRepairMode(repairMode);
    // Another session takes the freed page: the map marks it in use at
    // once, while its content waits for that session's commit.
    int32_t taken = 0;
    {
      TZDBPageRef page = pages_->AddNewPage(1, ptTableBlob);
      taken = page->PageNo();
    }
    records_->SetRecordCount(0);
    TZDBTableSalvage salvage;
    records_->RebuildPageIndex(kSession, salvage);
    pages_->CancelChanges(1);
    EXPECT_EQ(records_->RecordCount(), count);
    EXPECT_EQ(records_->ChangeCounter(), changes);
    pages_->FreeSpaceManager()->SetRepairMode(false);
    EXPECT_EQ(taken, freed);
    ExpectStore(model);
    std::vector<int32_t> pages;
    records_->PageIndex.GetPages(kSession, pages);
    for (int32_t p : {other, blank, freed}) {
      EXPECT_EQ(std::count(pages.begin(), pages.end(), p), 0) << p;
    }
    Commit();
  }
}

// Inserts on a disk that fails at one write after another (the file grows
// as pages are taken): the insert that meets the failure answers False and
// leaves nothing behind, and the session commits what came before it.
TEST_F(RecordStoreTest, AnInsertThatFailsLeavesNoTrace) {
  MakeStore(512, 96);
  for (uint32_t i = 0; i < 40; ++i) Insert(i);
  Commit();
  const int32_t root = records_->PageIndex.RootPageNo;
  const int64_t count = records_->RecordCount();
  records_.reset();
  pages_.reset();
  const std::vector<uint8_t> before = Bytes();
  RecordModel base;
  {
    pages_ = Open().manager;
    Attach(root);
    records_->SetRecordCount(count);
    for (const auto& [id, r] : Walk(true)) base[id] = r;
  }

  int failures = 0;
  bool completed = false;
  for (int nth = 1; nth < 2000 && !completed; ++nth) {
    SCOPED_TRACE(nth);
    records_.reset();
    pages_.reset();
    WriteWholeFile(path_, before);
    pages_ = Open().manager;
    Attach(root);
    records_->SetRecordCount(count);
    RecordModel model = base;
    os::TFileFaults::FailWrite(nth, ENOSPC);
    os::TFileFaults::FailWrite(nth + 1, ENOSPC);
    completed = true;
    for (uint32_t i = 100; i < 500; ++i) {
      const std::vector<uint8_t> r = Record(i);
      TZDBRecordID id;
      bool inserted = false;
      try {
        inserted = records_->InsertRecord(kSession, r.data(), id);
      } catch (const EZDBWriteError& e) {
        // The cause travels with the failure.
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos);
      }
      if (!inserted) {
        completed = false;
        ++failures;
        break;
      }
      model[id] = r;
    }
    os::TFileFaults::Reset();
    EXPECT_EQ(records_->RecordCount(), static_cast<int64_t>(model.size()));
    ExpectStore(model);
    Commit();
    // A page the failed insert took is indexed or given back, never left in
    // use outside the index.
    std::vector<int32_t> indexed;
    records_->PageIndex.GetPages(kSession, indexed);
    EXPECT_EQ(UsedRecordPagesOf(*pages_, kSession, kTableID),
              std::set<int32_t>(indexed.begin(), indexed.end()));
    Reopen();
    ExpectStore(model);
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(failures, 0);
}

}  // namespace
}  // namespace zdb::test
