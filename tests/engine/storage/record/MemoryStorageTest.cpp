// The memory engine's storage: slots with holes against a model, and the
// header-less page manager whose pages keep their blocks.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/foundation/ZDBStream.h"
#include "engine/storage/page/ZDBMemoryPageManager.h"
#include "engine/storage/page/ZDBPage.h"
#include "engine/storage/record/ZDBMemoryRecordManager.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;

// Room for the Int32 that RecordOf stores at the front; the other four bytes stay zero.
constexpr int32_t kSize = 8;

std::vector<uint8_t> RecordOf(int32_t value) {
  std::vector<uint8_t> r(kSize, 0);
  StoreI32(r.data(), value);
  return r;
}

// The slot travels in the page number half of the record id and the other half stays 0. Bof or Eof
// starts a walk from outside the records, so the slot passed with them is only a placeholder.
TZDBRecordRequest Request(TZDBGetRecordMode mode, int32_t slot, uint8_t* buffer, bool bof = false,
                          bool eof = false) {
  TZDBRecordRequest r;
  r.Mode = mode;
  r.RecordID = {slot, 0};
  r.Buffer = buffer;
  r.Bof = bof;
  r.Eof = eof;
  return r;
}

// Every read of the manager agrees with the model: stepping both ways,
// current reads of every slot, positions and slots by position.
void ExpectMatchesModel(TZDBMemoryRecordManager& records, const std::map<int32_t, int32_t>& model) {
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(records.RecordCount(), static_cast<int64_t>(model.size()));
  uint8_t buffer[kSize];
  std::vector<int32_t> forward, backward, expected;
  for (const auto& [slot, value] : model) expected.push_back(slot);
  // The same request goes back into ReadRecord each turn and the loop sets only Mode again. The
  // walk therefore relies on ReadRecord leaving the found slot in the request and no longer
  // starting at the beginning.
  for (auto r = Request(grmNext, 0, buffer, true);; r.Mode = grmNext) {
    records.ReadRecord(0, r);
    if (r.Result != grrFound) {
      EXPECT_EQ(r.Result, grrAfterLast);
      break;
    }
    // A slot the model does not hold makes at() throw, which fails the test here.
    EXPECT_EQ(LoadI32(buffer), model.at(r.RecordID.PageNo));
    forward.push_back(r.RecordID.PageNo);
  }
  for (auto r = Request(grmPrior, 0, buffer, false, true);; r.Mode = grmPrior) {
    records.ReadRecord(0, r);
    if (r.Result != grrFound) {
      // With no records, a step back from the end answers grrAfterLast, not grrBeforeFirst.
      EXPECT_EQ(r.Result, model.empty() ? grrAfterLast : grrBeforeFirst);
      break;
    }
    // Inserting at the front turns the descending walk into ascending order, so it compares
    // directly with expected.
    backward.insert(backward.begin(), r.RecordID.PageNo);
  }
  EXPECT_EQ(forward, expected);
  EXPECT_EQ(backward, expected);
  int64_t position = 0;
  for (int32_t slot : expected) {
    // SlotOfPosition counts from 0 and PositionOfSlot from 1, so the increment has to come between
    // the two results. For slots 0 and 2, position 1 gives slot 2, and slot 2 gives position 2.
    EXPECT_EQ(records.SlotOfPosition(position), slot);
    EXPECT_EQ(records.PositionOfSlot(slot), ++position);
  }
  // Position now equals the record count, one past the last valid position.
  EXPECT_EQ(records.SlotOfPosition(position), -1);
  // Going up to the capacity also covers the holes and the slots after the last record, which must
  // not be found.
  for (int32_t slot = 0; slot < records.Capacity(); ++slot) {
    auto r = Request(grmCurrent, slot, buffer);
    records.ReadRecord(0, r);
    EXPECT_EQ(r.Result == grrFound, model.count(slot) == 1) << slot;
  }
  if (!model.empty()) {
    EXPECT_EQ(records.FirstSlot(), model.begin()->first);
    EXPECT_EQ(records.LastSlot(), model.rbegin()->first);
  }
}

TEST(MemoryRecordManager, RandomInsertsUpdatesAndDeletesMatchAModel) {
  std::mt19937 rng(7);
  // Slots soon run past the small 16, so growth happens in the middle of the random changes.
  TZDBMemoryRecordManager records(kSize, 16);
  std::map<int32_t, int32_t> model;
  for (int step = 0; step < 3000; ++step) {
    // 0 to 4 inserts, 5 to 7 deletes, 8 and 9 update. Inserts outnumber deletes, so the table
    // tends to grow.
    const uint32_t op = rng() % 10;
    if (op < 5 || model.empty()) {
      TZDBRecordID id;
      const int32_t value = static_cast<int32_t>(rng());
      ASSERT_TRUE(records.InsertRecord(0, RecordOf(value).data(), id));
      // Appended after the last record, or slot 0 in an empty table.
      const int32_t expected = model.empty() ? 0 : model.rbegin()->first + 1;
      EXPECT_EQ(id.PageNo, expected);
      model[id.PageNo] = value;
    } else {
      auto it = model.begin();
      // The model is not empty here, because an empty one takes the insert branch; otherwise the
      // modulo would divide by zero.
      std::advance(it, rng() % model.size());
      if (op < 8) {
        ASSERT_TRUE(records.DeleteRecord(0, {it->first, 0}));
        EXPECT_FALSE(records.DeleteRecord(0, {it->first, 0}));
        // A deleted slot takes no update.
        EXPECT_FALSE(records.UpdateRecord(0, RecordOf(1).data(), {it->first, 0}));
        // Erased last, as the calls above still read the slot through the iterator.
        model.erase(it);
      } else {
        const int32_t value = static_cast<int32_t>(rng());
        ASSERT_TRUE(records.UpdateRecord(0, RecordOf(value).data(), {it->first, 0}));
        it->second = value;
      }
    }
    // A full comparison walks every slot, so it runs only on every 250th step, beginning with step
    // 0.
    if (step % 250 == 0) ExpectMatchesModel(records, model);
  }
  ExpectMatchesModel(records, model);
}

TEST(MemoryRecordManager, SlotsHolesAndGrowth) {
  TZDBMemoryRecordManager records(kSize, 1000);
  TZDBRecordID id;
  for (int32_t i = 0; i < 10; ++i) ASSERT_TRUE(records.InsertRecord(0, RecordOf(i).data(), id));
  EXPECT_EQ(records.Capacity(), 1000);
  ASSERT_TRUE(records.DeleteRecord(0, {8, 0}));
  // Slots 0-7 and 9: position 9 (1-based) is slot 9, and slot 9 is the 9th.
  EXPECT_EQ(records.SlotOfPosition(8), 9);
  EXPECT_EQ(records.PositionOfSlot(9), 9);
  // A new record is appended after the last slot, leaving the hole.
  ASSERT_TRUE(records.InsertRecord(0, RecordOf(10).data(), id));
  EXPECT_EQ(id.PageNo, 10);
  uint8_t buffer[kSize];
  auto next = Request(grmNext, 10, buffer);
  records.ReadRecord(0, next);
  EXPECT_EQ(next.Result, grrAfterLast);
  auto prior = Request(grmPrior, 0, buffer);
  records.ReadRecord(0, prior);
  EXPECT_EQ(prior.Result, grrBeforeFirst);
  // The approximate position stays between 1 and the count.
  EXPECT_EQ(records.GetApproxRecNo(0, {0, 0}), 1);
  // Slots 0 to 7, 9 and 10 are in use, so slot 10 holds the tenth record. Slot 11 lies within the
  // capacity but holds none, hence -1 below.
  EXPECT_EQ(records.GetApproxRecNo(0, {10, 0}), 10);
  EXPECT_EQ(records.GetApproxRecNo(0, {11, 0}), -1);

  // Emptied by deletes: the next record takes slot 0 again.
  for (int32_t slot : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10})
    ASSERT_TRUE(records.DeleteRecord(0, {slot, 0}));
  ASSERT_TRUE(records.InsertRecord(0, RecordOf(5).data(), id));
  EXPECT_EQ(id.PageNo, 0);

  // The 1001st record grows the slots from 1000 to 2000.
  for (int32_t i = 1; i < 1000; ++i) ASSERT_TRUE(records.InsertRecord(0, RecordOf(i).data(), id));
  // Slot 0 was taken above and the loop filled 1 to 999: exactly full, and not yet grown.
  EXPECT_EQ(records.Capacity(), 1000);
  ASSERT_TRUE(records.InsertRecord(0, RecordOf(1000).data(), id));
  EXPECT_EQ(records.Capacity(), 2000);
  EXPECT_EQ(id.PageNo, 1000);

  // Emptying moves the change counter on: what was built on the records is
  // out of date.
  const int32_t counter = records.ChangeCounter();
  records.EmptyTable(0);
  EXPECT_NE(records.ChangeCounter(), counter);
  EXPECT_EQ(records.RecordCount(), 0);
  EXPECT_EQ(NativeErrorOf([] { TZDBMemoryRecordManager zero(0, 10); }), ecMemoryRecordSize);
}

TEST(MemoryPageManager, NumbersAreReusedWithTheirBlocks) {
  TZDBMemoryPageManager pages;
  EXPECT_EQ(pages.PageSize(), 4096);
  EXPECT_EQ(pages.PageHeaderSize(), 0);
  std::vector<int32_t> numbers;
  for (int i = 0; i < 3; ++i) {
    TZDBPageRef page = pages.AddNewPage(0, ptTableIndex);
    numbers.push_back(page->PageNo());
    // The page works on the manager's block.
    EXPECT_EQ(page->GetBuffer(), pages.PageBuffer(page->PageNo()));
    // Marks the blocks 10, 11 and 12; page 1's 11 is looked for again after the page is freed and
    // reused.
    page->GetData()[0] = static_cast<uint8_t>(10 + i);
  }
  pages.ApplyChanges(0);
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(pages.Capacity(), TZDBMemoryPageManager::kGrowth);
  EXPECT_EQ(pages.GetPageCount(), 3);

  // Freed and taken again: the same number, the same block, its bytes kept.
  uint8_t* block = pages.PageBuffer(1);
  pages.RemovePage(0, 1);
  pages.ApplyChanges(0);
  EXPECT_EQ(pages.GetPageCount(), 2);
  {
    TZDBPageRef again = pages.AddNewPage(0, ptTableIndex);
    EXPECT_EQ(again->PageNo(), 1);
    EXPECT_EQ(again->GetBuffer(), block);
    // 10 + 1, written when page 1 was first added.
    EXPECT_EQ(again->GetData()[0], 11);
  }
  pages.ApplyChanges(0);

  // A page grown for a split is copied back and uses the block again.
  {
    TZDBPageRef page = pages.GetPage(0, 2, TZDBCacheCheck::None, kAnyPageType);
    // The larger size no longer fits the manager's 4096-byte block, so the change below reaches
    // that block only through ApplyChanges.
    page->SetBufferSize(4096 + 64);
    page->GetData()[1] = 99;
    page->SetDirty(true);
  }
  pages.ApplyChanges(0);
  // With a header size of 0, data offset 1 is also offset 1 of the block.
  EXPECT_EQ(pages.PageBuffer(2)[1], 99);

  // Pages 3 to 50 bring the total to 51, which takes a second growth step. Reset lets go of each
  // page at once.
  for (int i = 3; i < 51; ++i) pages.AddNewPage(0, ptTableIndex).Reset();
  EXPECT_EQ(pages.Capacity(), 2 * TZDBMemoryPageManager::kGrowth);
  pages.ApplyChanges(0);

  // Built by hand with a number the manager never gave out. Reading and freeing it report the same
  // code, writing one of its own.
  TZDBPage stray(&pages);
  stray.SetPageNo(77);
  EXPECT_EQ(NativeErrorOf([&] { pages.ReadPage(&stray); }), ecMemoryPageNotAllocated);
  EXPECT_EQ(NativeErrorOf([&] { pages.WritePage(&stray); }), ecMemoryPageWriteNotAllocated);
  EXPECT_EQ(NativeErrorOf([&] { pages.FreePage(77); }), ecMemoryPageNotAllocated);
}

TEST(MemoryPageManager, SavedAndLoadedWithEveryCountChecked) {
  TZDBMemoryPageManager pages;
  for (int i = 0; i < 4; ++i) {
    TZDBPageRef page = pages.AddNewPage(0, ptTableIndex);
    // Each page holds its number plus one, so page 3 must show 4 after loading.
    page->GetData()[7] = static_cast<uint8_t>(i + 1);
  }
  pages.ApplyChanges(0);
  // Leaves a hole in the saved numbers; the loaded manager must know it and give out 2 next.
  pages.RemovePage(0, 2);
  pages.ApplyChanges(0);
  TZDBMemoryStream saved;
  pages.SaveToStream(saved);

  TZDBMemoryPageManager loaded;
  saved.SetPosition(0);
  loaded.LoadFromStream(saved);
  EXPECT_EQ(loaded.Capacity(), pages.Capacity());
  EXPECT_EQ(loaded.GetPageCount(), 3);
  EXPECT_FALSE(loaded.IsAllocated(2));
  EXPECT_EQ(loaded.PageBuffer(3)[7], 4);
  EXPECT_EQ(loaded.AddNewPage(0, ptTableIndex)->PageNo(), 2);
  loaded.ApplyChanges(0);

  // Offset, bad value, expected code.
  struct Damage {
    int64_t offset;
    int32_t value;
    int32_t code;
  };
  // Each case overwrites one Int32 in a full copy, so the code must come from that field alone. 60
  // is beyond the capacity, since the test above needs a second growth step for 51 pages.
  for (const Damage& d :
       {Damage{0, -1, ecMemoryPagesReadCapacity}, Damage{4, 60, ecMemoryPagesReadMaxPageNo},
        Damage{8, 0, ecMemoryPagesReadGrowth}, Damage{16, 9, ecMemoryPagesReadAllocated}}) {
    TZDBMemoryStream bad;
    saved.SetPosition(0);
    // A count of 0 copies the whole stream. The fields ahead of the damaged one must be intact, or
    // loading would stop earlier with another code.
    bad.CopyFrom(saved, 0);
    bad.SetPosition(d.offset);
    uint8_t bytes[4];
    StoreI32(bytes, d.value);
    bad.WriteBuffer(bytes, 4);
    bad.SetPosition(0);
    // A new manager for each case, so that a failed load leaves nothing behind for the next.
    TZDBMemoryPageManager target;
    EXPECT_EQ(NativeErrorOf([&] { target.LoadFromStream(bad); }), d.code) << d.offset;
  }
  TZDBMemoryStream cut;
  saved.SetPosition(0);
  // The missing 100 bytes are less than one page, so the counts at the front still load and
  // reading fails in the pages.
  cut.CopyFrom(saved, saved.Size() - 100);
  cut.SetPosition(0);
  TZDBMemoryPageManager target;
  EXPECT_EQ(NativeErrorOf([&] { target.LoadFromStream(cut); }), ecMemoryPagesReadPages);
}

}  // namespace
}  // namespace zdb
