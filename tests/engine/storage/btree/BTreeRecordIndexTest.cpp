/*
 * Checks a B-tree record index against an in-memory model by running both through the same changes
 * and comparing what they deliver. IndexFixture holds the index, its pages and a table of records;
 * its Expected list gives the key order that walks, scans and record numbers must reproduce. The
 * helpers in front collect record ids through the two reading interfaces, and Verify combines them
 * with the numbering calls. Later tests set positions, searches, prefix searches, uniqueness,
 * estimates and error codes against hand-made cases or a brute-force filter. Where pages are
 * rolled back, the tests restore the model by hand, since cancelling changes only the pages.
 */
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/btree/ZDBBTreeRecordIndex.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>

#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/btree/BTreeTestSupport.h"

namespace zdb::test {
namespace {

// Every record of the index in key order, read record by record through
// GetRecord from one end to the other. With the position cache each step
// continues from the remembered path; without, it searches the record again.
std::vector<Rid> WalkByGetRecord(IndexFixture& f, bool forward, bool useCache) {
  std::vector<Rid> rids;
  std::vector<uint8_t> buffer(static_cast<size_t>(f.source.GetRecordBufferSize()), 0);
  TZDBRecordRequest request;
  request.Mode = forward ? grmNext : grmPrior;
  // Bof with grmNext stands before the first record, Eof with grmPrior after the last one. The
  // same request then goes through the whole loop, so the record id and buffer filled by one call
  // are the starting position of the next.
  request.Bof = forward;
  request.Eof = !forward;
  request.Buffer = buffer.data();
  TZDBIndexPositionCache cache;
  for (;;) {
    // With the cache emptied before each call, the record has to be found again from its id and
    // the key values in the buffer. That path is tested separately from stepping on from a
    // remembered position.
    if (!useCache) cache.Invalidate();
    f.index.GetRecord(kSession, request, f.source.changeCounter, cache);
    if (request.Result != grrFound) {
      // An empty index has no first (last) record to step to.
      if (rids.empty() && request.Result == grrNotFound) break;
      // Only nonfatal checks are possible here, because a fatal gtest assertion needs a function
      // returning void. The list collected so far is returned even after a mismatch, and the
      // caller's comparison then fails on it as well.
      EXPECT_EQ(request.Result, forward ? grrAfterLast : grrBeforeFirst);
      EXPECT_EQ(forward ? request.Eof : request.Bof, true);
      break;
    }
    const Rid rid = RidOf(request.RecordID);
    // Comparing the whole buffer catches a step that reports the right id but loads another
    // record's values. It matters for the uncached walk too, where these bytes are the key of the
    // next search.
    EXPECT_EQ(buffer, f.Buffer(f.At(rid))) << "the record read is the one stepped to";
    rids.push_back(rid);
  }
  return rids;
}

// Every record id a scan delivers, from its first call on.
std::vector<Rid> Scan(IndexFixture& f, bool forward, const TZDBScanSearchCondition* start,
                      const TZDBScanSearchCondition* end) {
  std::vector<Rid> rids;
  auto state = f.index.CreateScanState();
  TZDBRecordID id;
  // Only the first call may pass First: a state that has already started rejects it with
  // ecRecordIndexScanStarted. The loop header therefore switches to Next after one delivery, and
  // an empty range ends the loop before its body runs.
  for (TZDBScanStep step = TZDBScanStep::First; f.index.ScanNext(
           kSession, {.Start = start, .End = end, .Forward = forward}, step, id, state.get());
       step = TZDBScanStep::Next) {
    rids.push_back(RidOf(id));
  }
  return rids;
}

// The list is taken by value, so the caller's copy keeps its order and can be compared forward and
// backward in turn.
std::vector<Rid> Reversed(std::vector<Rid> rids) {
  std::reverse(rids.begin(), rids.end());
  return rids;
}

// The index holds the model: stepped both ways, scanned both ways, and every
// record's number and the record at every number agree with its place.
void Verify(IndexFixture& f) {
  f.CheckTree();
  const std::vector<Rid> expected = f.Expected();
  // The forward walk uses the position cache and the backward walk does without it, so both ways
  // of positioning are covered by two passes instead of four. A fatal failure here leaves only
  // Verify, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
  ASSERT_EQ(WalkByGetRecord(f, true, true), expected);
  ASSERT_EQ(WalkByGetRecord(f, false, false), Reversed(expected));
  ASSERT_EQ(Scan(f, true, nullptr, nullptr), expected);
  ASSERT_EQ(Scan(f, false, nullptr, nullptr), Reversed(expected));
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::vector<uint8_t> buffer = f.Buffer(f.At(expected[i]));
    // Record numbers start at 1, so the entry at place i has number i + 1. The search needs the
    // record's key values as well as its id, hence the buffer built from the model.
    ASSERT_EQ(f.index.GetRecNo(kSession, IdOf(expected[i]), buffer.data()),
              static_cast<int64_t>(i) + 1)
        << "record " << expected[i].PageNo;
    TZDBRecordID id;
    // The inverse direction: asking for number i + 1 must give back the very id whose number was
    // just computed, which matters among equal keys, where only the record id separates the
    // entries.
    f.index.GetRecordIDAtRecNo(kSession, id, static_cast<int64_t>(i) + 1);
    ASSERT_EQ(RidOf(id), expected[i]) << "number " << i + 1;
  }
}

TEST(TZDBBTreeRecordIndex, RandomInsertsDeletesAndKeyUpdatesMatchTheModel) {
  for (const RandomCase& c : RandomCases()) {
    SCOPED_TRACE(c.name);
    IndexFixture f(c.fields, c.columns, c.pageSize, false, static_cast<uint16_t>(c.headerSize));
    // The fixed seed makes a failing run repeatable; the case name and the batch number in the
    // trace then say where it broke.
    std::mt19937 rng(20240612);
    std::vector<Rid> live;
    int32_t nextPage = -30;  // negative page numbers order before positive ones
    int32_t maxDepth = 0;
    for (int batch = 0; batch < 40; ++batch) {
      SCOPED_TRACE(batch);
      // Grow for most of the run, then shrink.
      const int growPercent = batch < 28 ? 60 : 15;
      for (int op = 0; op < 25; ++op) {
        // One roll picks the operation. At 60 percent growth, 0 to 59 inserts, 60 to 79 deletes
        // and 80 to 99 updates, so a batch of 25 gains about 10 records. At 15 percent the deletes
        // take 15 to 56, and a batch loses about 7.
        const int dice = static_cast<int>(rng() % 100);
        // An empty list forces an insert, since the other branches pick a victim with a modulo by
        // live.size(), which must not be zero.
        if (live.empty() || dice < growPercent) {
          // The page number rises with each insert, so no record id comes twice. The second part
          // is 65535 in a third of the inserts and 0 to 3 otherwise, which puts the largest 16-bit
          // value into the id order.
          const Rid rid{nextPage++, static_cast<uint16_t>(rng() % 3 == 0 ? 65535 : rng() % 4)};
          f.Insert(rid, c.generate(rng));
          live.push_back(rid);
        } else if (dice < growPercent + (100 - growPercent) / 2) {
          const size_t at = rng() % live.size();
          // The index entry goes first and the list entry after it, as the id is read from the
          // list.
          f.Delete(live[at]);
          live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
          f.Update(live[rng() % live.size()], c.generate(rng));
        }
      }
      ASSERT_NO_FATAL_FAILURE(Verify(f));
      // The depth of the path to the first entry is taken as the height of the tree. GoFirst
      // returns false on an empty index and the path is then not used.
      TZDBKeyPath path;
      if (f.index.GoFirst(kSession, path)) maxDepth = std::max(maxDepth, path.Depth);
      // Changes are committed after batches 3, 10, 17, 24, 31 and 38. In between, the operations
      // work on a mix of committed pages and pages the session has changed but not yet committed.
      if (batch % 7 == 3) f.source.pages.ApplyChanges(kSession);
    }
    // Guards the test itself: if a case never grew past two levels, splits and merges below the
    // root would go untested while everything else still passed.
    EXPECT_GE(maxDepth, 3);
  }
}

// Inserts that mostly go next to the one before (numbered names, as a
// spreadsheet holds them: "k10".."k19" lie between "k1" and "k2"), equal
// keys among them, and deletes that empty and merge leaves between them,
// in one transaction and across commits: an insert into the leaf the last
// one used must put its entry where the descent from the root would.
TEST(TZDBBTreeRecordIndex, InsertsNextToTheLastOneMatchTheModel) {
  IndexFixture f({{"N", dtInteger}, {"S", dtString, 20}}, {{"N"}, {"S", false, false, 100}}, 1024);
  std::mt19937 rng(20261226);
  std::vector<Rid> live;
  int32_t nextPage = 1;
  for (int batch = 0; batch < 40; ++batch) {
    SCOPED_TRACE(batch);
    for (int op = 0; op < 25; ++op) {
      // Numbers run from 0 to 999 over the whole test. An operation that deletes uses up its
      // number too, so some names are never inserted.
      const int n = batch * 25 + op;
      if (!live.empty() && rng() % 10 == 0) {
        // A run of neighbours deleted: leaves empty out and merge.
        const size_t at = rng() % live.size();
        // A run takes one to six records but no more than remain behind the chosen place. With 10
        // live records and at = 8, for example, at most 2 go.
        const size_t count = std::min<size_t>(live.size() - at, 1 + rng() % 6);
        for (size_t i = 0; i < count; ++i) f.Delete(live[at + i]);
        // The list is trimmed only after the loop, because the deletes read their ids from the
        // same range.
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at),
                   live.begin() + static_cast<std::ptrdiff_t>(at + count));
      }
      // Every fourth name twice, the second under the larger record id.
      const int copies = n % 4 == 0 ? 2 : 1;
      for (int c = 0; c < copies; ++c) {
        // Page numbers only rise, so the second copy of a name gets the larger record id and
        // belongs directly behind the first among equal keys.
        const Rid rid{nextPage++, 0};
        // The first column is 0 for n up to 299, 1 up to 599, 0 again up to 899 and 1 after that.
        // Each change moves the insertion point to the other half of the key range, away from the
        // leaf used last.
        f.Insert(rid, {Value::Of(n / 300 % 2), Value::Of("k" + std::to_string(n))});
        live.push_back(rid);
      }
    }
    ASSERT_NO_FATAL_FAILURE(Verify(f));
    // Commits follow batches 4, 13, 22 and 31, so a leaf remembered from the last insert is used
    // both within a transaction and after one has ended.
    if (batch % 9 == 4) f.source.pages.ApplyChanges(kSession);
  }
}

TEST(TZDBBTreeRecordIndex, UpdateWithUnchangedKeyColumnsLeavesTheTreeAlone) {
  // The only key column is S, and it ignores case: a change of N or of the letters' case leaves
  // the key as it was.
  IndexFixture f({{"N", dtInteger}, {"S", dtString, 10}}, {{"S", false, true}}, 256);
  f.Insert({1, 0}, {Value::Of(1), Value::Of("abc")});
  // Committing the insert empties the session's set of changes, so a page reported as changed
  // below can only come from the update.
  f.source.pages.ApplyChanges(kSession);
  // Another field, and the key's case under a case-insensitive column.
  f.Update({1, 0}, {Value::Of(2), Value::Of("ABC")});
  // Either answer counts as untouched: no list at all for the session, or a list without pages.
  const TZDBSortedPageList* changed = f.source.pages.ChangedPagesOf(kSession);
  EXPECT_TRUE(changed == nullptr || changed->Count() == 0);
  ASSERT_NO_FATAL_FAILURE(Verify(f));
}

TEST(TZDBBTreeRecordIndex, CreateIndexTakesEveryRecordAndRebuildStartsAfresh) {
  IndexFixture f({{"N", dtInteger}}, {{"N", true}}, 128);
  // The records go straight into the table, past the index, so only the rebuild can bring them in.
  // The keys i % 7 repeat, 0 to 3 nine times and 4 to 6 eight times, and the column is descending.
  for (int32_t i = 0; i < 60; ++i) f.source.table.Put({i, 0}, {Value::Of(i % 7)});
  const int32_t oldRoot = f.index.IndexDef.RootPageNo;
  f.index.RebuildIndex(kSession);
  EXPECT_NE(f.index.IndexDef.RootPageNo, -1);
  // The old root must be among the session's removed pages; otherwise the rebuilt tree would leave
  // the previous one behind as pages nobody refers to.
  const std::vector<int32_t>* removed = f.source.pages.RemovedPagesOf(kSession);
  ASSERT_NE(removed, nullptr);
  EXPECT_NE(std::find(removed->begin(), removed->end(), oldRoot), removed->end());
  ASSERT_NO_FATAL_FAILURE(Verify(f));

  // Clearing keeps the root as an empty leaf.
  const int32_t root = f.index.IndexDef.RootPageNo;
  // ClearIndex empties the tree but not the table, so the model's records are cleared separately.
  // Verify then runs on an empty index, where a walk ends with grrNotFound instead of an
  // end-of-range result.
  f.index.ClearIndex(kSession);
  f.source.table.Records.clear();
  EXPECT_EQ(f.index.IndexDef.RootPageNo, root);
  ASSERT_NO_FATAL_FAILURE(Verify(f));
}

// ---- positioning ----

TEST(TZDBBTreeRecordIndex, GetRecordAtTheEnds) {
  IndexFixture f({{"N", dtInteger}}, {{"N"}}, 128);
  std::vector<uint8_t> buffer(static_cast<size_t>(f.source.GetRecordBufferSize()), 0);
  TZDBIndexPositionCache cache;
  TZDBRecordRequest request;
  request.Buffer = buffer.data();
  request.Mode = grmNext;
  request.Bof = true;
  // An empty index has no first record.
  f.index.GetRecord(kSession, request, 0, cache);
  EXPECT_EQ(request.Result, grrNotFound);

  for (int32_t i = 0; i < 3; ++i) f.Insert({i, 0}, {Value::Of(i)});
  // One step from a given position. The starting flags take precedence over the starting record,
  // so in rows with bof or eof set the value of from does not influence the result.
  struct Case {
    bool bof, eof;
    TZDBGetRecordMode mode;
    int32_t from;
    TZDBGetRecordResult result;
    int32_t to;  // the record found, or -1
    bool bofAfter, eofAfter;
  };
  const Case cases[] = {
      {true, false, grmNext, 0, grrFound, 0, false, false},
      {false, true, grmPrior, 0, grrFound, 2, false, false},
      {false, false, grmNext, 2, grrAfterLast, -1, false, true},
      {false, false, grmPrior, 0, grrBeforeFirst, -1, true, false},
      {false, false, grmNext, 1, grrFound, 2, false, false},
      // Nothing lies before the start or after the end.
      {true, false, grmPrior, 0, grrBeforeFirst, -1, true, false},
      {false, true, grmNext, 0, grrAfterLast, -1, false, true},
      // A record the index does not hold.
      {false, false, grmNext, 9, grrNotFound, -1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << c.from << " mode " << int(c.mode));
    // The previous row leaves its result and end flags in the request, so it is built anew; a
    // leftover Eof would change the starting position of the next row.
    request = {};
    request.Buffer = buffer.data();
    request.Mode = c.mode;
    request.Bof = c.bof;
    request.Eof = c.eof;
    // The starting position consists of the id and the matching key values in the buffer. For id 9
    // both are well formed but no entry has them, and the answer is grrNotFound without an end
    // flag.
    request.RecordID = {c.from, 0};
    const std::vector<uint8_t> own = f.Buffer({Value::Of(c.from)});
    std::memcpy(buffer.data(), own.data(), own.size());
    // Without this a path remembered from the row before could answer the step, and the search by
    // key would not be exercised.
    cache.Invalidate();
    f.index.GetRecord(kSession, request, f.source.changeCounter, cache);
    EXPECT_EQ(request.Result, c.result);
    EXPECT_EQ(request.Bof, c.bofAfter);
    EXPECT_EQ(request.Eof, c.eofAfter);
    if (c.to >= 0) {
      EXPECT_EQ(RidOf(request.RecordID), (Rid{c.to, 0}));
      // After a hit the cache must name the index and the record found, since a later step
      // continues from them. The record id is kept there in encoded form and has to be decoded
      // before comparing.
      EXPECT_EQ(cache.IndexID, 7);
      EXPECT_EQ(RidOf(TZDBRecordID::Decode(cache.RecordID)), (Rid{c.to, 0}));
    }
  }
}

TEST(TZDBBTreeRecordIndex, StepsBothWaysFromTheRememberedPathFollowTheKeyOrder) {
  // Steps that turn back, run across leaves and go on after the table
  // changed, each from the path the previous one remembered.
  IndexFixture f({{"N", dtInteger}}, {{"N"}}, 128);
  // Since 37 and 50 share no factor, the 150 records spread over the keys 0 to 49 with exactly
  // three each; key 37, for instance, belongs to records 1, 51 and 101.
  for (int32_t i = 0; i < 150; ++i) f.Insert({i, 0}, {Value::Of((i * 37) % 50)});
  std::vector<uint8_t> buffer(static_cast<size_t>(f.source.GetRecordBufferSize()), 0);
  TZDBIndexPositionCache cache;
  TZDBRecordRequest request;
  request.Buffer = buffer.data();
  request.Mode = grmNext;
  request.Bof = true;
  f.index.GetRecord(kSession, request, f.source.changeCounter, cache);
  std::vector<Rid> order = f.Expected();
  // The expected position, as an index into order. It is moved along with every step and looked up
  // again after each change of the table.
  size_t at = 0;
  ASSERT_EQ(RidOf(request.RecordID), order[at]);
  std::mt19937 rng(5);
  int32_t next = 150;
  for (int32_t move = 0; move < 600; ++move) {
    // Mostly on in one direction, sometimes back.
    bool forward = rng() % 4 != 0;
    // This happens at moves 75, 225, 375 and 525. The condition on the size leaves a record beyond
    // the one deleted, so the forced step forward still has somewhere to go.
    if (move % 150 == 75 && at + 2 < order.size()) {
      // The table changes: a new record, and the next one goes; the walk
      // goes on forward.
      f.Insert({next++, 0}, {Value::Of(static_cast<int64_t>(rng() % 50))});
      // Both the insert and the delete can shift places, so the current record is kept by id and
      // its place is found again in the fresh order. The new record may itself land directly
      // behind it and is then the one expected next.
      const Rid current = order[at];
      f.Delete(order[at + 1]);
      order = f.Expected();
      at = static_cast<size_t>(std::find(order.begin(), order.end(), current) - order.begin());
      forward = true;
    }
    // The walk turns at either end and never steps off, which is why grrFound can be demanded for
    // every move. Three moves in four go forward, a drift of half a record per move, so the far
    // end is reached after roughly 300 of the 600 moves.
    if (at == 0) forward = true;
    if (at + 1 == order.size()) forward = false;
    at = forward ? at + 1 : at - 1;
    request.Mode = forward ? grmNext : grmPrior;
    f.index.GetRecord(kSession, request, f.source.changeCounter, cache);
    ASSERT_EQ(request.Result, grrFound) << "move " << move;
    ASSERT_EQ(RidOf(request.RecordID), order[at]) << "move " << move;
    ASSERT_EQ(buffer, f.Buffer(f.At(order[at]))) << "move " << move;
  }
}

TEST(TZDBBTreeRecordIndex, RememberedPathIsCheckedAgainstThePages) {
  // The position cache is keyed by the table's change counter, which a
  // rollback leaves where it was: the remembered path must still be checked.
  IndexFixture f({{"N", dtInteger}}, {{"N"}}, 128);
  // Only even keys from 0 to 38 are stored, leaving gaps in which the later inserts shift the
  // entries in front of the remembered one.
  for (int32_t i = 0; i < 40; i += 2) f.Insert({i, 0}, {Value::Of(i)});
  f.source.pages.ApplyChanges(kSession);
  std::vector<uint8_t> buffer = f.Buffer({Value::Of(10)});
  TZDBIndexPositionCache cache;
  TZDBRecordRequest request;
  request.Mode = grmNext;
  // The cache is still empty, so record 10 is found by its key; the step to 12 then leaves the
  // path to 12 in the cache.
  request.RecordID = {10, 0};
  request.Buffer = buffer.data();
  f.index.GetRecord(kSession, request, f.source.changeCounter, cache);
  ASSERT_EQ(RidOf(request.RecordID), (Rid{12, 0}));

  // Entries before it shift the remembered path; then the session rolls back.
  const int32_t counter = f.source.changeCounter;
  // Six entries, 1 to 11, go in before 12, which is the reason for the counter value of counter +
  // 6 passed next. The path to 12 taken before them no longer leads to 12.
  for (int32_t i = 1; i < 12; i += 2) f.Insert({i, 0}, {Value::Of(i)});
  request.Mode = grmNext;
  f.index.GetRecord(kSession, request, counter + 6, cache);  // from 12, with the cache
  EXPECT_EQ(RidOf(request.RecordID), (Rid{14, 0}));
  // Cancelling restores the pages only. The six records are removed from the model by hand, and
  // the change counter is set to the value the cache was last used with, so the counter gives no
  // hint that the entries moved back.
  f.source.pages.CancelChanges(kSession);
  for (int32_t i = 1; i < 12; i += 2) f.source.table.Records.erase({i, 0});
  f.source.changeCounter = counter + 6;

  request.Mode = grmPrior;
  // The cached path to 14 was taken with six more entries in front of it. Used unchecked it would
  // step from the wrong entry; checked against the page, it leads from 14 back to 12 and then to
  // 10.
  f.index.GetRecord(kSession, request, f.source.changeCounter, cache);
  EXPECT_EQ(RidOf(request.RecordID), (Rid{12, 0}));
  request.Mode = grmPrior;
  f.index.GetRecord(kSession, request, f.source.changeCounter, cache);
  EXPECT_EQ(RidOf(request.RecordID), (Rid{10, 0}));
}

// A table with duplicates, NULLs and a second column, for the searches.
struct SearchFixture : IndexFixture {
  SearchFixture()
      : IndexFixture({{"A", dtInteger}, {"B", dtString, 12}}, {{"A"}, {"B", false, true}}, 160) {
    Fill(*this);
  }
  static void Fill(IndexFixture& f);
};

void SearchFixture::Fill(IndexFixture& f) {
  std::mt19937 rng(11);
  for (int32_t i = 0; i < 150; ++i) {
    // Column A is NULL in about a tenth of the records and otherwise an even number from 0 to 10.
    // A probe with 5 thus falls between stored keys, while 4 and 10 meet long runs of duplicates.
    const Value a =
        rng() % 10 == 0 ? Value::Null() : Value::Of(static_cast<int64_t>(rng() % 6) * 2);
    // The letters a and A, and likewise b and B, are equal under the second column, which ignores
    // case, so equal keys occur whose bytes differ.
    const Value b = rng() % 7 == 0 ? Value::Null() : Value::Of(std::string(1, "abcAB"[rng() % 5]));
    // Page numbers may repeat, but the second part is the loop counter and keeps the ids distinct.
    // Random pages also make the id order among equal keys differ from the order of insertion.
    f.Insert({static_cast<int32_t>(rng() % 1000), static_cast<uint16_t>(i)}, {a, b});
  }
}

TEST(TZDBBTreeRecordIndex, ScanNextMatchesBruteForce) {
  SearchFixture f;
  const std::vector<Rid> order = f.Expected();
  const std::vector<Record> probes = {
      {Value::Null(), Value::Null()},  {Value::Null(), Value::Of("b")},
      {Value::Of(-1), Value::Null()},  {Value::Of(4), Value::Null()},
      {Value::Of(4), Value::Of("B")},  {Value::Of(5), Value::Of("a")},
      {Value::Of(10), Value::Of("c")}, {Value::Of(99), Value::Null()},
  };
  // A condition stores a bare pointer to its key, so the buffers live here for the whole test.
  // They are complete before the first condition is made.
  std::vector<std::vector<uint8_t>> keys;
  for (const Record& p : probes) keys.push_back(f.Buffer(p));
  // Builds a condition on the first one or two columns of a probe. With one column, the probe's
  // value for B is present in the key buffer but must not influence the search.
  auto condition = [&](size_t probe, TZDBScanKind kind, int columns) {
    auto c = std::make_unique<TZDBScanSearchCondition>(true);
    c->Kind = kind;
    c->Key = keys[probe].data();
    c->KeySize = static_cast<int32_t>(keys[probe].size());
    c->KeyFieldCount = columns;
    return c;
  };
  // The records in scan order after `after` that stand in each condition's
  // relation to its probe.
  auto brute = [&](bool forward, const TZDBScanSearchCondition* start,
                   const TZDBScanSearchCondition* end, std::optional<Rid> after) {
    // Finds the probe behind a condition by the address of its key buffer, so the model compares
    // field values and does not have to interpret key bytes.
    auto probeOf = [&](const TZDBScanSearchCondition* c) -> const Record& {
      for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].data() == c->Key) return probes[i];
      }
      throw std::logic_error("unknown probe");
    };
    std::vector<Rid> rids;
    // Without a starting record the whole order counts. Otherwise everything up to and including
    // that record is skipped, because a resumed scan goes on after it and does not deliver it
    // again.
    bool past = !after.has_value();
    for (const Rid& rid : forward ? order : Reversed(order)) {
      if (!past) {
        past = rid == *after;
        continue;
      }
      // Every record is tested against both conditions with no early end, so the model does not
      // assume that the matches lie side by side; a scan that stops too soon or runs too far shows
      // up as a difference.
      bool in = true;
      for (const TZDBScanSearchCondition* c : {start, end}) {
        if (c != nullptr) {
          in = in && Relation(f.oracle.Compare(f.At(rid), probeOf(c), c->KeyFieldCount), c->Kind);
        }
      }
      if (in) rids.push_back(rid);
    }
    return rids;
  };
  for (size_t p = 0; p < probes.size(); ++p) {
    for (int kind = skEqual; kind <= skGreaterOrEqual; ++kind) {
      for (int columns : {1, 2}) {
        for (bool forward : {true, false}) {
          SCOPED_TRACE(::testing::Message() << "probe " << p << " kind " << kind << " columns "
                                            << columns << (forward ? " forward" : " backward"));
          auto start = condition(p, static_cast<TZDBScanKind>(kind), columns);
          ASSERT_EQ(Scan(f, forward, start.get(), nullptr),
                    brute(forward, start.get(), nullptr, std::nullopt));
          // A range closed by a second condition on another probe.
          for (size_t q : {size_t{3}, size_t{6}}) {
            // The closing condition bounds the far side of the scan: an upper bound going forward,
            // a lower one going backward. The parity of kind alternates between strict and
            // inclusive bounds. Many of these ranges are empty, such as one starting above 99, and
            // must deliver nothing.
            const TZDBScanKind closing = forward ? (kind % 2 == 0 ? skLess : skLessOrEqual)
                                                 : (kind % 2 == 0 ? skGreater : skGreaterOrEqual);
            auto end = condition(q, closing, 1);
            ASSERT_EQ(Scan(f, forward, start.get(), end.get()),
                      brute(forward, start.get(), end.get(), std::nullopt));
          }
        }
      }
    }
  }
  // A scan resumed at any record continues after it, within the range; an
  // equality's range ends where its key does (duplicates over several
  // leaves, the second column descending and case-insensitive).
  for (const auto& [p, kind, columns] :
       {std::tuple{3, skGreaterOrEqual, 1}, std::tuple{4, skEqual, 1}, std::tuple{4, skEqual, 2}}) {
    auto start = condition(static_cast<size_t>(p), kind, columns);
    for (size_t i = 0; i < order.size(); ++i) {
      for (bool forward : {true, false}) {
        SCOPED_TRACE(::testing::Message()
                     << "probe " << p << " kind " << kind << " columns " << columns << " resume at "
                     << i << (forward ? " forward" : ""));
        const std::vector<uint8_t> buffer = f.Buffer(f.At(order[i]));
        // The state is new although the first call says Next, so it holds no position. The scan
        // has to find its place from the id and the values in ResumeRecord; from then on id is
        // both the last delivery and the output.
        auto state = f.index.CreateScanState();
        std::vector<Rid> got;
        TZDBRecordID id = IdOf(order[i]);
        const TZDBIndexScan scan{
            .Start = start.get(), .Forward = forward, .ResumeRecord = buffer.data()};
        while (f.index.ScanNext(kSession, scan, TZDBScanStep::Next, id, state.get())) {
          got.push_back(RidOf(id));
        }
        // The starting record may lie outside the range. Resuming forward from A = 2 with the
        // condition A >= 4 delivers the whole range, while resuming backward from there delivers
        // nothing.
        ASSERT_EQ(got, brute(forward, start.get(), nullptr, order[i]));
      }
    }
  }
}

// Each search may start in the leaf the one before it found its entry in:
// probes in turn one above another, each kind both ways (a backward search
// keeps a leaf that an equal key's first entries may lie before), on runs of
// equal keys over several leaves; then again after deletions that merge
// leaves away, after insertions that split them, and after a rollback.
TEST(TZDBBTreeRecordIndex, SearchesFromTheLeafFoundLastMatchTheModel) {
  IndexFixture f({{"N", dtInteger}}, {{"N"}}, 128);
  // As 7 and 40 share no factor, the 240 records give each key from 0 to 39 exactly six entries.
  for (int32_t i = 0; i < 240; ++i) f.Insert({i, 0}, {Value::Of((i * 7) % 40)});
  // Fixes the state that the rollback near the end of the test returns to; everything after it
  // stays uncommitted until then.
  f.source.pages.ApplyChanges(kSession);
  auto checkAll = [&](const char* stage) {
    const std::vector<Rid> order = f.Expected();
    // The probes run from one below the smallest original key to two above the largest, so
    // searches that find nothing at either end are part of the sequence.
    for (int64_t v = -1; v <= 41; ++v) {
      std::vector<uint8_t> key = f.Buffer({Value::Of(v)});
      for (int kind = skEqual; kind <= skGreaterOrEqual; ++kind) {
        for (bool forward : {false, true}) {
          SCOPED_TRACE(::testing::Message() << stage << ": probe " << v << " kind " << kind
                                            << (forward ? " forward" : " backward"));
          // The condition and the scan state are made afresh for every scan. What carries over
          // from one search to the next can therefore only sit in the index.
          TZDBScanSearchCondition c(true);
          c.Kind = static_cast<TZDBScanKind>(kind);
          c.Key = key.data();
          c.KeySize = static_cast<int32_t>(key.size());
          c.KeyFieldCount = 1;
          std::vector<Rid> expected;
          for (const Rid& rid : forward ? order : Reversed(order)) {
            if (Relation(f.oracle.Compare(f.At(rid), {Value::Of(v)}, 1), c.Kind)) {
              expected.push_back(rid);
            }
          }
          ASSERT_EQ(Scan(f, forward, &c, nullptr), expected);
        }
      }
    }
  };
  checkAll("built");
  // The last leaf splits after a search found an entry in it: a search from
  // it must see the leaves split off to its right.
  f.Insert({999, 0}, {Value::Of(45)});
  for (int64_t v = 30; v <= 44; ++v) {
    std::vector<uint8_t> key = f.Buffer({Value::Of(v)});
    TZDBScanSearchCondition c(true);
    c.Kind = skGreaterOrEqual;
    c.Key = key.data();
    c.KeySize = static_cast<int32_t>(key.size());
    c.KeyFieldCount = 1;
    // This scan comes first on purpose: it lets the index find an entry near the end before the
    // inserts split the leaves there.
    const std::vector<Rid> before = Scan(f, true, &c, nullptr);
    for (int32_t i = 0; i < 30; ++i)
      f.Insert({static_cast<int32_t>(1000 + 100 * v + i), 0}, {Value::Of(44)});
    // The new keys are all 44, which is at or above every probe from 30 to 44, so exactly 30 more
    // entries must appear. They are deleted again to give the next round the same start; ids from
    // 1000 + 100 * v on keep the rounds apart.
    ASSERT_EQ(Scan(f, true, &c, nullptr).size(), before.size() + 30) << "probe " << v;
    for (int32_t i = 0; i < 30; ++i) f.Delete({static_cast<int32_t>(1000 + 100 * v + i), 0});
  }
  f.Delete({999, 0});
  // Most entries of the middle keys go: leaves merge and are freed.
  for (int32_t i = 0; i < 240; ++i) {
    // Of the keys 12 to 27 only 15, 20 and 25 survive, because i * 7 % 40 is a multiple of 5
    // exactly when i is. That removes 78 of the 96 entries in this stretch and leaves whole keys
    // missing between full ones.
    const int64_t n = (i * 7) % 40;
    if (n >= 12 && n < 28 && i % 5 != 0) f.Delete({i, 0});
  }
  checkAll("deleted");
  // These 160 records add eight entries to each key from 10 to 29, filling the stretch thinned out
  // before, so that the leaves there split again.
  for (int32_t i = 240; i < 400; ++i) f.Insert({i, 0}, {Value::Of((i * 3) % 20 + 10)});
  checkAll("inserted");
  // The index returns to the 240 committed entries without a single call to it. The model is
  // rebuilt directly in the table, as inserting through the fixture would change the tree that is
  // to be tested.
  f.source.pages.CancelChanges(kSession);
  f.source.table.Records.clear();
  for (int32_t i = 0; i < 240; ++i) f.source.table.Put({i, 0}, {Value::Of((i * 7) % 40)});
  checkAll("rolled back");
}

// ---- prefix searches ----

struct PrefixCase {
  const char* name;
  std::vector<FieldSpec> fields;
  std::vector<ColumnSpec> columns;
  bool onlyEqual;  // cut columns: the prefix relation beyond equality is not modelled
};

// The words of the prefix tests: accents, case, the sharp s (two base
// letters) and the soft hyphen (no base letter at all) around "ab".
std::vector<std::string> PrefixWords() {
  // Several words are written as two adjacent literals, because a hexadecimal escape takes every
  // hex digit that follows: in one literal, the b and a after E1 would become part of the number.
  std::vector<std::string> words = {"ab",
                                    "aba",
                                    "\xE1"
                                    "ba",
                                    "abb",
                                    "Abc",
                                    "AB",
                                    "a",
                                    "ac",
                                    "aa",
                                    "\xC1"
                                    "B",
                                    "ss",
                                    "\xDF",
                                    "\xDF"
                                    "a",
                                    "ssa",
                                    "\xAD"
                                    "ab",
                                    "b",
                                    "abacus",
                                    ""};
  std::mt19937 rng(8);
  const std::string alphabet = "aAbBs\xE1\xC1\xDF\xAD";
  for (int i = 0; i < 60; ++i) {
    std::string w;
    // Lengths run from 0 to 5, so empty words and ones shorter than most prefixes occur among the
    // 60 random words, besides the 18 fixed ones.
    const int n = static_cast<int>(rng() % 6);
    for (int k = 0; k < n; ++k) w.push_back(alphabet[rng() % alphabet.size()]);
    words.push_back(w);
  }
  return words;
}

TEST(TZDBBTreeRecordIndex, PrefixScansFindEveryEntryBeginningWithThePrefix) {
  const std::vector<PrefixCase> cases = {
      {"text", {{"T", dtString, 12}}, {{"T"}}, false},
      {"text without case, descending", {{"T", dtString, 12}}, {{"T", true, true}}, false},
      {"wide text without case", {{"T", dtWideString, 12}}, {{"T", false, true}}, false},
      {"a number, then text", {{"N", dtInteger}, {"T", dtString, 12}}, {{"N"}, {"T"}}, false},
      {"text cut to 3 bytes", {{"T", dtString, 12}}, {{"T", false, false, 3}}, true},
  };
  const std::vector<std::string> words = PrefixWords();
  for (const PrefixCase& pc : cases) {
    SCOPED_TRACE(pc.name);
    IndexFixture f(pc.fields, pc.columns, 160);
    const bool twoColumns = pc.fields.size() == 2;
    const size_t textField = twoColumns ? 1 : 0;
    const bool wide = pc.fields[textField].Type == dtWideString;
    // The text is the last key column in every case, alone or behind a number, so its flags decide
    // how the prefix relation is computed.
    const ColumnSpec& textColumn = pc.columns.back();
    const uint32_t flags = textColumn.CaseInsensitive ? uint32_t{rtl::kCompareIgnoreCase} : 0u;
    int32_t next = 0;
    for (const std::string& w : words) {
      // Every word goes in twice: as a duplicate key in a one-column index, or under the numbers 0
      // and 1 in the two-column one.
      for (int copy = 0; copy < 2; ++copy) {
        Record r = twoColumns ? Record{Value::Of(copy), Value::Of(w)} : Record{Value::Of(w)};
        // Records 5, 18, 31 and so on get NULL in place of the word, which makes 12 among the 156
        // records. In the two-column case they fall under both numbers.
        if (next % 13 == 5) r[textField] = Value::Null();
        f.Insert({next++, 0}, r);
      }
    }
    const std::vector<Rid> order = f.Expected();

    // Turns each byte into the code unit of the same value. The loop variable must be unsigned: a
    // signed E1 would be extended to FFE1 and become another character.
    auto widen = [](const std::string& t) {
      std::u16string u;
      for (unsigned char ch : t) u.push_back(ch);
      return u;
    };
    // The sign of an entry's text against the prefix: in the base-character
    // order, then (alike there) in the prefix comparison.
    auto textRelation = [&](const std::string& prefix, const Value& entry) {
      // NULL first, last in a descending column.
      if (entry.IsNull()) return textColumn.Descending ? 1 : -1;
      const std::string& e = *entry.Text;
      const auto n = static_cast<int32_t>(prefix.size());
      // This step compares base letters only. It can already decide the relation; the finer
      // comparison below matters only when it finds the two alike.
      int c = wide ? rtl::CompareBasePrefixWide(widen(prefix), widen(e))
                   : rtl::CompareBasePrefixAnsi(prefix, e);
      if (c == 0) {
        // Both lengths are limited to that of the prefix, so the rest of a longer entry has no
        // effect. The flags bring in the column's handling of case.
        c = wide ? rtl::CompareStringWide(widen(prefix), widen(e), flags, n, n)
                 : rtl::CompareStringAnsi(prefix, e, flags, n, n);
      }
      // The comparisons put the prefix first, while the result must describe the entry, so the
      // sign is turned for an ascending column. For prefix b and entry a, c is 1 and the result is
      // -1: the entry lies before. A descending column reverses that once more, which leaves c as
      // it is.
      c = (c > 0) - (c < 0);
      return textColumn.Descending ? c : -c;
    };
    std::vector<Record> probes;
    for (const char* p : {"ab", "Ab",
                          "\xE1"
                          "b",
                          "a", "ss", "\xDF", "", "abac", "abacu"}) {
      probes.push_back(twoColumns ? Record{Value::Of(1), Value::Of(p)} : Record{Value::Of(p)});
    }
    // A NULL probe has no characters to match, so a partial search has to treat it as a whole
    // value. In the two-column case it stands under the number 0, the other probes under 1.
    probes.push_back(twoColumns ? Record{Value::Of(0), Value::Null()} : Record{Value::Null()});
    for (const Record& probe : probes) {
      const std::vector<uint8_t> key = f.Buffer(probe);
      for (const TZDBScanKind kind : {skEqual, skGreaterOrEqual, skLess}) {
        // For the shortened column only equality has a model, so the two ordered kinds are left
        // out there.
        if (pc.onlyEqual && kind != skEqual) continue;
        for (const bool forward : {true, false}) {
          const Value& text = probe[textField];
          SCOPED_TRACE(::testing::Message()
                       << "prefix '" << (text.IsNull() ? "NULL" : *text.Text) << "' kind "
                       << int(kind) << (forward ? " forward" : " backward"));
          TZDBScanSearchCondition condition(true);
          condition.Kind = kind;
          condition.Key = const_cast<uint8_t*>(key.data());
          condition.KeyFieldCount = twoColumns ? 2 : 1;
          // Partial turns the condition into a prefix search. It concerns the last key column
          // only; the number in front must still match as a whole.
          condition.Partial = true;
          std::vector<Rid> expected;
          for (const Rid& rid : forward ? order : Reversed(order)) {
            const Record& values = f.At(rid);
            // The number decides first: an entry with 0 lies before a probe with 1 whatever its
            // text. The prefix relation is consulted only when the numbers are equal.
            int c = 0;
            if (twoColumns) c = f.oracle.Compare(values, probe, 1);
            if (c == 0) {
              c = text.IsNull() ? f.oracle.Compare(values, probe)
                                : textRelation(*text.Text, values[textField]);
            }
            if (Relation(c, kind)) expected.push_back(rid);
          }
          const std::vector<Rid> got = Scan(f, forward, &condition, nullptr);
          // Compared by hand rather than by an assertion, so that the message shows the texts of
          // the entries instead of their ids. The test ends at the first difference.
          if (got != expected) {
            auto show = [&](const std::vector<Rid>& v) {
              std::string t;
              for (const Rid& r : v) {
                const Value& x = f.At(r)[textField];
                t += "[" + (x.IsNull() ? std::string("NULL") : *x.Text) + "]";
              }
              return t;
            };
            ADD_FAILURE() << "got " << show(got) << "\nexp " << show(expected);
            return;
          }
        }
      }
    }
  }
}

TEST(TZDBBTreeRecordIndex, EqualScanDeliversTheKeyInRecordIdOrder) {
  IndexFixture f({{"N", dtInteger}}, {{"N"}}, 128);
  // Pages fall from 100 to 71 as the records go in, so the order of insertion is the reverse of
  // the id order expected among equal keys.
  for (int32_t i = 0; i < 30; ++i) f.Insert({100 - i, 0}, {Value::Of(i % 3)});
  const std::vector<uint8_t> key = f.Buffer({Value::Of(1)});
  TZDBScanSearchCondition equal(true);
  equal.Kind = skEqual;
  equal.Key = const_cast<uint8_t*>(key.data());
  equal.KeyFieldCount = 1;
  std::vector<Rid> expected;
  // Key 1 belongs to i = 1, 4, up to 28. Counting down from 28 gives the pages 72, 75, up to 99,
  // that is, the ten ids in rising order.
  for (int32_t i = 28; i >= 1; i -= 3) expected.push_back({100 - i, 0});
  EXPECT_EQ(Scan(f, true, &equal, nullptr), expected);
}

TEST(TZDBBTreeRecordIndex, GetRecordNearKeyFindsTheNeighboursOfAVanishedRecord) {
  SearchFixture f;
  const std::vector<Rid> order = f.Expected();
  std::vector<uint8_t> buffer(static_cast<size_t>(f.source.GetRecordBufferSize()), 0);
  for (size_t i = 0; i < order.size(); i += 3) {
    SCOPED_TRACE(i);
    // The record leaves the index (another session deleted it); its values
    // stay in the cursor's buffer.
    const Record values = f.At(order[i]);
    f.Delete(order[i]);
    for (bool forward : {true, false}) {
      const std::vector<uint8_t> own = f.Buffer(values);
      // The key to search near comes from the buffer, so the vanished record's values are put back
      // before each direction. The previous search may have found a neighbour and left other
      // contents.
      std::memcpy(buffer.data(), own.data(), own.size());
      TZDBRecordRequest request;
      request.Mode = forward ? grmNext : grmPrior;
      request.RecordID = IdOf(order[i]);
      request.Buffer = buffer.data();
      TZDBIndexPositionCache cache;
      f.index.GetRecordNearKey(kSession, request, f.source.changeCounter, cache);
      // The places refer to the order before the deletion: the neighbours of record i are still i
      // + 1 and i - 1, and the first record has none before it.
      const bool atEnd = forward ? i + 1 == order.size() : i == 0;
      if (atEnd) {
        EXPECT_EQ(request.Result, forward ? grrAfterLast : grrBeforeFirst);
      } else {
        ASSERT_EQ(request.Result, grrFound);
        EXPECT_EQ(RidOf(request.RecordID), order[forward ? i + 1 : i - 1]);
      }
    }
    // Puts the record back under its old id, so that order is valid again for the next round.
    f.Insert(order[i], values);
  }
}

TEST(TZDBBTreeRecordIndex, IsKeyFreeInUniqueIndexesTreatsNullAsEqual) {
  // The last argument makes the index unique. The second index below has the same columns without
  // it and must call every key free, even the one it holds.
  IndexFixture unique({{"A", dtInteger}, {"B", dtInteger}}, {{"A"}, {"B"}}, 128, true);
  unique.Insert({1, 0}, {Value::Of(1), Value::Null()});
  unique.Insert({2, 0}, {Value::Null(), Value::Null()});
  unique.Insert({3, 0}, {Value::Of(1), Value::Of(2)});
  struct Case {
    Record key;
    bool free;
  };
  // NULL counts as a value equal to itself, so a second key of 1 and NULL is refused. A key is
  // free as soon as one column differs, as NULL and 1 does from NULL and NULL.
  const Case cases[] = {
      {{Value::Of(1), Value::Null()}, false}, {{Value::Null(), Value::Null()}, false},
      {{Value::Of(1), Value::Of(2)}, false},  {{Value::Of(1), Value::Of(3)}, true},
      {{Value::Null(), Value::Of(1)}, true},  {{Value::Of(2), Value::Null()}, true},
  };
  IndexFixture plain({{"A", dtInteger}, {"B", dtInteger}}, {{"A"}, {"B"}}, 128);
  plain.Insert({1, 0}, {Value::Of(1), Value::Null()});
  for (const Case& c : cases) {
    const std::vector<uint8_t> buffer = unique.Buffer(c.key);
    EXPECT_EQ(unique.index.IsKeyFree(kSession, buffer.data()), c.free);
    EXPECT_TRUE(plain.index.IsKeyFree(kSession, buffer.data()));
  }
  // An update that keeps its key is free; one onto another record's key is not.
  const std::vector<uint8_t> own = unique.Buffer({Value::Of(1), Value::Of(2)});
  const std::vector<uint8_t> taken = unique.Buffer({Value::Of(1), Value::Null()});
  // The key 1 and 2 is in the index, but it is the record's own old key and so no obstacle. The
  // second check moves the same record onto the key that record 1 holds.
  EXPECT_TRUE(unique.index.IsKeyFreeForUpdate(kSession, own.data(), own.data()));
  EXPECT_FALSE(unique.index.IsKeyFreeForUpdate(kSession, own.data(), taken.data()));
}

TEST(TZDBBTreeRecordIndex, EstimateRangeCountFromTwoDescents) {
  IndexFixture f({{"N", dtInteger}}, {{"N"}}, 128);
  for (int32_t i = 0; i < 200; ++i) f.Insert({i, 0}, {Value::Of(i)});
  // The caller provides the key storage, because the condition only points to it. Reusing k1 for a
  // later condition changes the key behind the earlier one, so each condition is used up before
  // its buffer is filled again.
  auto condition = [&](int64_t v, TZDBScanKind kind, std::vector<uint8_t>& key) {
    key = f.Buffer({Value::Of(v)});
    auto c = std::make_unique<TZDBScanSearchCondition>(true);
    c->Kind = kind;
    c->Key = key.data();
    c->KeyFieldCount = 1;
    return c;
  };
  std::vector<uint8_t> k1;
  std::vector<uint8_t> k2;
  auto beyond = condition(500, skGreater, k1);
  EXPECT_EQ(f.index.EstimateRangeCount(kSession, beyond.get(), beyond.get(), 200), 0);
  auto all = condition(-1, skGreater, k1);
  auto below = condition(1000, skLess, k2);
  // The upper bound is passed first and the lower one second. With bounds outside the stored keys
  // 0 to 199, the estimate must be the full count of 200.
  EXPECT_EQ(f.index.EstimateRangeCount(kSession, below.get(), all.get(), 200), 200);
  auto low = condition(50, skGreaterOrEqual, k1);
  auto high = condition(149, skLessOrEqual, k2);
  const int64_t estimate = f.index.EstimateRangeCount(kSession, high.get(), low.get(), 200);
  // The range from 50 to 149 holds 100 records. The result is an estimate from where the two
  // bounds fall in the tree, so whole values from 89 to 109 are accepted.
  EXPECT_NEAR(static_cast<double>(estimate), 99.0, 10.0);
}

TEST(TZDBBTreeRecordIndex, ApplyDistinctKeepsTheFirstOfEqualKeys) {
  IndexFixture f({{"A", dtInteger}, {"B", dtInteger}}, {{"A"}, {"B"}}, 128);
  f.Insert({1, 0}, {Value::Of(1), Value::Of(5)});
  f.Insert({2, 0}, {Value::Of(1), Value::Of(6)});
  f.Insert({3, 0}, {Value::Of(2), Value::Of(5)});
  // The bitmap by index position, here a set of positions.
  struct PathSet : TZDBIndexPathSet {
    // The capacity is the index's entries per node; a path becomes a single number with it, and
    // only numbers formed with the same capacity can be compared.
    explicit PathSet(int32_t capacity) : capacity(capacity) {}
    bool IsPathIncluded(int32_t, const TZDBKeyPath& path) override {
      return included.count(path.ToPosition(capacity)) != 0;
    }
    void ExcludePath(int32_t, const TZDBKeyPath& path) override {
      included.erase(path.ToPosition(capacity));
    }
    int32_t capacity;
    std::set<int64_t> included;
  };
  PathSet set(f.index.GetNodeCapacity());
  std::vector<int64_t> positions;
  TZDBKeyPath path;
  // Collects the positions in key order: the first belongs to the key 1 and 5, the second to 1 and
  // 6, the third to 2 and 5.
  for (bool more = f.index.GoFirst(kSession, path); more; more = f.index.MoveNext(kSession, path)) {
    positions.push_back(path.ToPosition(set.capacity));
  }
  set.included.insert(positions.begin(), positions.end());
  // On the first column alone, the entries 1 and 5 and 1 and 6 are equal, so the second of them
  // leaves the set and the first and third positions remain.
  f.index.ApplyDistinct(kSession, &set, 1);
  EXPECT_EQ(set.included, (std::set<int64_t>{positions[0], positions[2]}));
  // Over both columns nothing is equal; an excluded entry does not count.
  set.included = {positions[1], positions[2]};
  f.index.ApplyDistinct(kSession, &set, 2);
  EXPECT_EQ(set.included, (std::set<int64_t>{positions[1], positions[2]}));
  // Comparing by one column must be limited to that call. If the index kept the shortened column
  // count, later searches would ignore column B.
  EXPECT_EQ(f.index.KeyRef.ColumnCount, 2);
}

TEST(TZDBBTreeRecordIndex, RecordIdsByPositionNumberAndStalePaths) {
  IndexFixture f({{"N", dtInteger}}, {{"N"}}, 128);
  for (int32_t i = 0; i < 100; ++i) f.Insert({i, 0}, {Value::Of(i)});
  const int32_t capacity = f.index.GetNodeCapacity();
  // An entry takes 9 bytes here, and the integer division drops the space left at the end of the
  // page that is too small for another one.
  EXPECT_EQ(capacity, (128 - kPageHeaderSize) / (5 + 4));
  std::vector<int64_t> positions;
  TZDBKeyPath path;
  for (bool more = f.index.GoFirst(kSession, path); more; more = f.index.MoveNext(kSession, path)) {
    positions.push_back(path.ToPosition(capacity));
  }
  ASSERT_EQ(positions.size(), 100u);
  for (int32_t i = 0; i < 100; ++i) {
    TZDBKeyPath byNumber;
    // A position number must lead back to the same entry as the path it came from, provided the
    // same capacity is used both ways.
    byNumber.FromPosition(positions[static_cast<size_t>(i)], capacity);
    TZDBRecordID id;
    f.index.GetRecordIDByPath(kSession, byNumber, id);
    EXPECT_EQ(RidOf(id), (Rid{i, 0}));
  }
  // One level too many or too few.
  TZDBKeyPath stale;
  TZDBRecordID id;
  // Starts from a valid path and adds a level below the leaf. The variants after it end above the
  // leaf and have no level at all; each must raise an error rather than deliver an id read from
  // the wrong place.
  stale.FromPosition(positions.front(), capacity);
  stale.Push(-1, 0, 0);
  EXPECT_EQ(NativeErrorOf([&] { f.index.GetRecordIDByPath(kSession, stale, id); }),
            ecRecordIndexInvalidPosition);
  stale.FromPosition(positions.front(), capacity);
  stale.Pop();
  EXPECT_EQ(NativeErrorOf([&] { f.index.GetRecordIDByPath(kSession, stale, id); }),
            ecRecordIndexInvalidPosition);
  stale.Clear();
  EXPECT_EQ(NativeErrorOf([&] { f.index.GetRecordIDByPath(kSession, stale, id); }),
            ecRecordIndexInvalidPosition);
  // Once the tree shrank to one leaf, a position taken before points past
  // its entries.
  for (int32_t i = 1; i < 100; ++i) f.Delete({i, 0});
  // The position of the former last entry was valid when taken. With a single record left, it has
  // to be recognised as outdated from the pages alone.
  stale.FromPosition(positions.back(), capacity);
  EXPECT_EQ(NativeErrorOf([&] { f.index.GetRecordIDByPath(kSession, stale, id); }),
            ecRecordIndexInvalidPosition);
}

TEST(TZDBBTreeRecordIndex, RecordNumbersAtTheEdges) {
  IndexFixture f({{"N", dtInteger}}, {{"N"}}, 128);
  TZDBRecordID id;
  EXPECT_EQ(NativeErrorOf([&] { f.index.GetRecordIDAtRecNo(kSession, id, 1); }),
            ecRecordIndexEmpty);
  // Keys fall as ids rise: record 0 has key 49 and number 50, record 49 has key 0 and number 1. A
  // mix-up of id order and key order would therefore show.
  for (int32_t i = 0; i < 50; ++i) f.Insert({i, 0}, {Value::Of(49 - i)});
  const std::vector<uint8_t> last = f.Buffer({Value::Of(49)});
  EXPECT_EQ(f.index.GetRecNo(kSession, {0, 0}, last.data()), 50);
  const std::vector<uint8_t> first = f.Buffer({Value::Of(0)});
  EXPECT_EQ(f.index.GetRecNo(kSession, {49, 0}, first.data()), 1);
  // The key exists, but not with this record id, so the answer is -1 and not the number of the
  // entry that shares the key.
  EXPECT_EQ(f.index.GetRecNo(kSession, {77, 0}, first.data()), -1);
  EXPECT_EQ(NativeErrorOf([&] { f.index.GetRecordIDAtRecNo(kSession, id, 51); }),
            ecRecordIndexRecNoBeyondCount);
  // Number 0 is accepted and gives the first record, as number 1 does, whereas a number past the
  // count raises an error.
  f.index.GetRecordIDAtRecNo(kSession, id, 0);
  EXPECT_EQ(RidOf(id), (Rid{49, 0}));
  // Counts taken before a change are not used after it.
  f.Delete({49, 0});
  EXPECT_EQ(f.index.GetRecNo(kSession, {0, 0}, last.data()), 49);
  f.index.GetRecordIDAtRecNo(kSession, id, 49);
  EXPECT_EQ(RidOf(id), (Rid{0, 0}));
}

TEST(TZDBBTreeRecordIndex, RecordNumbersFollowCommitsAndRollbacks) {
  // The leaf counts are kept between calls; a rollback, or another
  // session's commit, changes what a session sees without passing through
  // the index or (a rollback) the table's change counter.
  IndexFixture f({{"N", dtInteger}}, {{"N"}}, 128);
  for (int32_t i = 0; i < 60; ++i) f.Insert({i, 0}, {Value::Of(2 * i)});
  f.source.pages.ApplyChanges(kSession);
  constexpr int32_t kOther = 1;
  const std::vector<uint8_t> last = f.Buffer({Value::Of(118)});
  auto recNo = [&](int32_t session) { return f.index.GetRecNo(session, {59, 0}, last.data()); };
  // Both sessions ask once before the changes, so that leaf counts are already kept for them and
  // an outdated count could be noticed afterwards.
  ASSERT_EQ(recNo(kSession), 60);
  ASSERT_EQ(recNo(kOther), 60);

  // Session 0 adds records in front, sees them and rolls back.
  const int32_t counter = f.source.changeCounter;
  // The keys -1 to -30 all sort before the stored ones, so the number of the last record rises by
  // exactly 30, from 60 to 90.
  for (int32_t i = 0; i < 30; ++i) f.Insert({100 + i, 0}, {Value::Of(-1 - i)});
  EXPECT_EQ(recNo(kSession), 90);
  f.source.pages.CancelChanges(kSession);
  for (int32_t i = 0; i < 30; ++i) f.source.table.Records.erase({100 + i, 0});
  // Sets the counter to its value after the 30 inserts, as a rollback does not turn it back. The
  // kept counts can then not be told outdated by the counter.
  f.source.changeCounter = counter + 30;
  EXPECT_EQ(recNo(kSession), 60);

  // Session 0 adds them again and commits: session 1 sees them then.
  for (int32_t i = 0; i < 30; ++i) f.Insert({100 + i, 0}, {Value::Of(-1 - i)});
  // The new entries are not committed yet, so the other session must still count 60 while the
  // first one works with 90.
  EXPECT_EQ(recNo(kOther), 60);
  f.source.pages.ApplyChanges(kSession);
  EXPECT_EQ(recNo(kOther), 90);
  TZDBRecordID id;
  f.index.GetRecordIDAtRecNo(kOther, id, 1);
  // The smallest key is now -30. It was given out at i = 29 and belongs to record 129.
  EXPECT_EQ(RidOf(id), (Rid{129, 0}));
}

TEST(TZDBBTreeRecordIndex, ErrorsOfMissingTreesAndBadArguments) {
  IndexFixture f({{"N", dtInteger}}, {{"N"}}, 128);
  f.Insert({1, 0}, {Value::Of(1)});
  const std::vector<uint8_t> buffer = f.Buffer({Value::Of(1)});
  const std::vector<uint8_t> other = f.Buffer({Value::Of(2)});
  TZDBRecordID id;
  TZDBKeyPath path;
  TZDBIndexPositionCache cache;
  TZDBRecordRequest next;
  next.Mode = grmNext;
  next.Buffer = const_cast<uint8_t*>(buffer.data());
  TZDBScanSearchCondition condition(true);
  condition.Kind = skEqual;
  condition.Key = const_cast<uint8_t*>(buffer.data());
  condition.KeyFieldCount = 1;
  auto state = f.index.CreateScanState();

  // Misuse, with the tree in place.
  EXPECT_EQ(NativeErrorOf([&] {
              // The key is in the index, but under record 1 and not 5. Deleting must go by key and
              // id together and refuse, instead of removing another record's entry.
              f.index.DeleteKey(f.Cursor({5, 0}, buffer));
            }),
            ecRecordIndexDeleteKey);
  EXPECT_EQ(NativeErrorOf([&] {
              // Here the old key with record 5 is the pair that does not exist. The update must
              // report that and not go on to insert the new key.
              f.index.UpdateKey(f.Cursor({5, 0}, other, &buffer), true);
            }),
            ecRecordIndexUpdateOldKey);
  TZDBRecordRequest current;
  current.Mode = grmCurrent;
  EXPECT_EQ(NativeErrorOf([&] { f.index.GetRecord(kSession, current, 0, cache); }),
            ecRecordIndexCurrentMode);
  EXPECT_EQ(NativeErrorOf([&] { f.index.ComparePaths(nullptr, &path); }),
            ecRecordIndexComparePath1);
  EXPECT_EQ(NativeErrorOf([&] { f.index.ComparePaths(&path, nullptr); }),
            ecRecordIndexComparePath2);
  EXPECT_EQ(NativeErrorOf([&] { f.index.ApplyDistinct(kSession, nullptr, 1); }),
            ecRecordIndexNoBitmap);
  EXPECT_EQ(
      NativeErrorOf([&] { f.index.ScanNext(kSession, {}, TZDBScanStep::First, id, nullptr); }),
      ecRecordIndexNoCondition);
  // A successful first call starts the state; a second First on it has to fail, since it would
  // silently restart a running scan.
  ASSERT_TRUE(f.index.ScanNext(kSession, {}, TZDBScanStep::First, id, state.get()));
  EXPECT_EQ(
      NativeErrorOf([&] { f.index.ScanNext(kSession, {}, TZDBScanStep::First, id, state.get()); }),
      ecRecordIndexScanStarted);
  // The state goes back to the index by itself and is lent again as a
  // scan not started.
  TZDBIndexScanState* const lent = state.get();
  state.reset();
  state = f.index.CreateScanState();
  // The same address shows that the index keeps returned states for reuse. The scan after it
  // starts with First again, which works only if the started mark was cleared in between.
  EXPECT_EQ(state.get(), lent);
  EXPECT_TRUE(f.index.ScanNext(kSession, {}, TZDBScanStep::First, id, state.get()));
  // The path has not been filled by any call so far, so it has no level to read a value from or to
  // step on.
  EXPECT_EQ(NativeErrorOf([&] { f.index.GetValueAtPath(kSession, path); }),
            ecRecordIndexInvalidPosition);
  EXPECT_EQ(NativeErrorOf([&] { f.index.MoveNext(kSession, path); }), ecRecordIndexStepEmpty);
  EXPECT_EQ(NativeErrorOf([&] { f.index.MovePrior(kSession, path); }), ecRecordIndexStepEmpty);

  // Without a tree, every operation that needs the root.
  f.index.DropIndex(kSession);
  // Each operation is paired with its own error code, which tells the failing call apart. The
  // operations are only stored here and run in the loop below, after the tree has been dropped;
  // none of them may create a new root, or the following ones would not fail.
  const std::pair<int32_t, std::function<void()>> cases[] = {
      {ecRecordIndexDropNoRoot, [&] { f.index.DropIndex(kSession); }},
      {ecRecordIndexClearNoRoot, [&] { f.index.ClearIndex(kSession); }},
      {ecRecordIndexFirstNoRoot, [&] { f.index.GoFirst(kSession, path); }},
      {ecRecordIndexLastNoRoot, [&] { f.index.GoLast(kSession, path); }},
      {ecRecordIndexGetRecordNoRoot, [&] { f.index.GetRecord(kSession, next, 0, cache); }},
      {ecRecordIndexFindPathNoRoot,
       [&] {
         f.index.FindRecordPath(kSession, {1, 0}, path, buffer.data());
       }},
      {ecRecordIndexEstimateNoRoot,
       [&] { f.index.EstimateRangeCount(kSession, &condition, &condition, 1); }},
      {ecRecordIndexKeyFreeNoRoot, [&] { f.index.IsKeyFree(kSession, buffer.data()); }},
      {ecRecordIndexChangeNoRoot,
       [&] {
         f.index.InsertKey(f.Cursor({2, 0}, buffer));
       }},
      {ecRecordIndexNearKeyNoRoot, [&] { f.index.GetRecordNearKey(kSession, next, 0, cache); }},
  };
  for (const auto& [code, operation] : cases) EXPECT_EQ(NativeErrorOf(operation), code);
}

}  // namespace
}  // namespace zdb::test
