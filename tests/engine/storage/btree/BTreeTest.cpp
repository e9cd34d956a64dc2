/*
 * Checks the B-tree against models that are simple enough to be right: a sorted map of records or
 * page keys, a brute-force scan, exact node bytes, and nodes damaged by hand. Fixture feeds the
 * same change to a record table, the tree and the model, and its Verify compares the tree's leaves
 * with the model in both directions. The page-key tests use pages so small that a handful of
 * entries forces splits and merges, while BuildLeaves lays out a given set of leaves where random
 * inserts could not be steered precisely. The damage tests then expect a particular error code
 * instead of a wrong answer or an endless walk.
 */
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/storage/btree/ZDBBTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "engine/foundation/ZDBLittleEndian.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/btree/BTreeTestSupport.h"

namespace zdb::test {
namespace {

// A record index over a MemoryTable, with the model the tree must match.
struct Fixture {
  Fixture(const std::vector<FieldSpec>& fields, const std::vector<ColumnSpec>& columns,
          uint16_t pageSize, int32_t headerSize = kPageHeaderSize)
      : table(fields), oracle(table, columns) {
    auto index = MakeIndex(columns);
    keyRef.Init(*index, &table.Fields, table.Reader());
    // Leaf values are the six bytes of a Rid. The size is set before the tree is made, because the
    // tree works through a pointer to this same keyRef.
    keyRef.ValueSize = 6;
    tree = std::make_unique<TestTree>(pageSize, &keyRef, headerSize);
  }

  // Builds the index key of a record. The pointer kept by the key ref stays good while buffers
  // grows, because growing the outer vector moves the inner vectors without moving their bytes.
  // Verify clears buffers, so a key built before a Verify must not be used after it.
  std::vector<uint8_t> Key(const Record& values) {
    std::vector<uint8_t> buffer = table.Buffer(values);
    buffers.push_back(buffer);  // the key ref keeps a pointer to it
    // Zeroed first, so that any byte BuildKey might leave alone is the same in two keys of one
    // record; Verify compares keys byte for byte.
    std::vector<uint8_t> key(static_cast<size_t>(keyRef.KeySize), 0);
    keyRef.BuildKey(buffers.back().data(), key.data());
    return key;
  }

  // The rid must be new: emplace would keep the old record in the model while the tree took a
  // second entry. The record enters the table before the tree sees the key, as the key ref was
  // given the table's reader and may look the record up while comparing.
  void Insert(Rid rid, Record values) {
    table.Put(rid, values);
    std::vector<uint8_t> key = Key(values);
    tree->Insert(key.data(), rid.Bytes().data());
    model.emplace(rid, std::move(values));
  }

  // The key comes from the model, so the rid must be present, or at() throws. The table record is
  // erased only after the tree's delete, which may still need to read it. Model and table forget
  // the rid even when the tree did not find it; the caller checks the result.
  bool Delete(Rid rid) {
    std::vector<uint8_t> key = Key(model.at(rid));
    const bool found = tree->Delete(key.data(), rid.Bytes().data());
    model.erase(rid);
    table.Records.erase(rid);
    return found;
  }

  // Record ids in index order: by key, equal keys by record id.
  std::vector<Rid> Expected() {
    std::vector<Rid> rids;
    for (const auto& [rid, values] : model) rids.push_back(rid);
    // The order comes from the oracle's comparison of whole records, not from key bytes, so a
    // mistake in the key comparison cannot hide by appearing on both sides.
    std::stable_sort(rids.begin(), rids.end(), [&](const Rid& a, const Rid& b) {
      const int c = oracle.Compare(model.at(a), model.at(b));
      return c != 0 ? c < 0 : a < b;
    });
    return rids;
  }

  // Failure text showing up to two entries on either side of position i, as the tree has them and
  // as the model does. Indexing got by expected's size relies on Verify having compared the sizes
  // first. The streamed message is evaluated only when the assertion fails, so passing entries
  // cost nothing.
  std::string Describe(const std::vector<LeafEntry>& got, const std::vector<Rid>& expected,
                       size_t i) {
    std::string out;
    auto show = [&](const Rid& r) {
      std::string t;
      for (const Value& v : model.at(r)) {
        if (v.IsNull())
          t += " NULL";
        else if (v.Number)
          t += " " + std::to_string(*v.Number);
        else
          t += " '" + *v.Text + "'";
      }
      return t;
    };
    // The test for i > 2 keeps the unsigned subtraction from wrapping; for i = 1 the window is
    // entries 0 to 3.
    for (size_t k = (i > 2 ? i - 2 : 0); k < std::min(expected.size(), i + 3); ++k) {
      out += "\n got " + std::to_string(Rid::From(got[k].Value.data()).PageNo) +
             show(Rid::From(got[k].Value.data())) + "   expected " +
             std::to_string(expected[k].PageNo) + show(expected[k]);
    }
    return out;
  }

  // The tree holds exactly the model, in order, both ways, with the keys of
  // its records.
  void Verify() {
    // The structure is checked before the contents are walked. The ASSERT macros return only from
    // Verify itself, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    tree->Check();
    const std::vector<Rid> expected = Expected();
    const std::vector<LeafEntry> forward = tree->Leaves(true);
    ASSERT_EQ(forward.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(Rid::From(forward[i].Value.data()), expected[i])
          << "entry " << i << Describe(forward, expected, i);
      ASSERT_EQ(forward[i].Key, Key(model.at(expected[i]))) << "entry " << i;
    }
    // Walking backward must give the same entries reversed: with 5 entries, backward[0] is
    // expected[4].
    const std::vector<LeafEntry> backward = tree->Leaves(false);
    ASSERT_EQ(backward.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(Rid::From(backward[i].Value.data()), expected[expected.size() - 1 - i]);
    }
    // The loop above built a key, and so a kept buffer, for every record. Without this the random
    // test would pile them up at every step.
    buffers.clear();
  }

  // Members are destroyed in reverse order, so the tree goes before the keyRef it points to, and
  // the keyRef before the table it reads from.
  MemoryTable table;
  Oracle oracle;
  TZDBRecordKeyRef keyRef;
  std::unique_ptr<TestTree> tree;
  std::map<Rid, Record> model;
  std::vector<std::vector<uint8_t>> buffers;
};

TEST(TZDBBTree, RandomInsertsAndDeletesMatchTheModelAfterEveryStep) {
  for (const RandomCase& c : RandomCases()) {
    SCOPED_TRACE(c.name);
    Fixture f(c.fields, c.columns, c.pageSize, c.headerSize);
    // A fixed seed, so a failing step can be run again; the traces name the case and the step.
    std::mt19937 rng(20240611);
    std::vector<Rid> live;
    int32_t maxDepth = 0;
    int32_t nextPage = -40;  // negative page numbers order before positive ones
    // Seven in ten of the first 900 steps insert, a net gain of about 0.4 * 900 = 360 entries.
    // After that only two in ten do, losing about 0.6 * 500 = 300, so splits and merges both get
    // long runs and some 60 entries remain for the final part.
    for (int step = 0; step < 1400; ++step) {
      SCOPED_TRACE(step);
      // Grow for most of the run, then shrink.
      const bool grow = step < 900 ? rng() % 10 < 7 : rng() % 10 < 2;
      if (grow || live.empty()) {
        // Page numbers are never reused, so every rid is unique, as Insert requires. The second
        // part reaches 65535, the top of its unsigned 16-bit range.
        const Rid rid{nextPage++, static_cast<uint16_t>(rng() % 3 == 0 ? 65535 : rng() % 4)};
        f.Insert(rid, c.generate(rng));
        live.push_back(rid);
      } else {
        const size_t at = rng() % live.size();
        ASSERT_TRUE(f.Delete(live[at]));
        live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
      }
      ASSERT_NO_FATAL_FAILURE(f.Verify());
      maxDepth = std::max(maxDepth, f.tree->Depth());
      // Applying the changes now and then makes later steps work on pages already applied as well
      // as on pages changed since.
      if (step % 97 == 0) f.tree->Pages.ApplyChanges(kSession);
    }
    // Guards the test itself: at this depth there was an inner level between root and leaves, so
    // inner pages were split too.
    EXPECT_GE(maxDepth, 3);
    // A deleted entry is not found twice.
    if (!live.empty()) {
      // The tree is called directly because Fixture's Delete would drop the record from model and
      // table at once. The second attempt needs the same key and a record that can still be read,
      // so the bookkeeping follows by hand.
      const Rid gone = live.back();
      std::vector<uint8_t> key = f.Key(f.model.at(gone));
      ASSERT_TRUE(f.tree->Delete(key.data(), gone.Bytes().data()));
      EXPECT_FALSE(f.tree->Delete(key.data(), gone.Bytes().data()));
      f.model.erase(gone);
      f.table.Records.erase(gone);
      live.pop_back();
    }
    // Emptied completely, the tree is one empty leaf on the root's page.
    std::shuffle(live.begin(), live.end(), rng);
    for (const Rid& rid : live) {
      ASSERT_TRUE(f.Delete(rid));
      ASSERT_NO_FATAL_FAILURE(f.Verify());
    }
    TZDBBTreePage root(&f.tree->Pages, &f.keyRef);
    root.OpenPage(kSession, f.tree->Root);
    EXPECT_EQ(root.IsRoot(), 1);
    EXPECT_EQ(root.IsLeaf(), 1);
    EXPECT_EQ(root.EntryCount(), 0);
  }
}

TEST(TZDBBTree, PageKeyTreeReachesDepthFourAndEmptiesAgain) {
  TZDBPageKeyRef keyRef;
  // Of the 56-byte data area 18 bytes are the node header. The 38 left take six leaf entries of 4
  // + 2 bytes, or four inner entries of a 4-byte key and a 4-byte child page number.
  TestTree tree(96, &keyRef);  // 6 leaf entries, 4 inner entries per page
  std::mt19937 rng(7);
  std::map<int32_t, uint16_t> model;
  // The map iterates in signed order, so this also proves that page keys compare as numbers:
  // compared as raw bytes, -1 (FF FF FF FF) would come last instead of just before 0.
  auto verify = [&] {
    tree.Check();
    const std::vector<LeafEntry> leaves = tree.Leaves();
    ASSERT_EQ(leaves.size(), model.size());
    size_t i = 0;
    for (const auto& [page, value] : model) {
      ASSERT_EQ(LoadI32(leaves[i].Key.data()), page);
      ASSERT_EQ(LoadU16(leaves[i].Value.data()), value);
      ++i;
    }
  };
  int32_t maxDepth = 0;
  for (int step = 0; step < 1500; ++step) {
    // Keys from -2000 to 2000. A key drawn again is deleted, so the steps toggle keys; as most
    // draws hit absent keys, the tree still grows to around a thousand entries.
    const int32_t page = static_cast<int32_t>(rng() % 4001) - 2000;
    uint8_t key[4];
    StoreI32(key, page);
    auto it = model.find(page);
    if (it == model.end()) {
      uint8_t value[2];
      const auto v = static_cast<uint16_t>(rng());
      StoreU16(value, v);
      tree.Insert(key, value);
      model[page] = v;
    } else {
      uint8_t value[2];
      // Delete finds an entry by key and value together, so it needs the value stored with the
      // key, not just the key.
      StoreU16(value, it->second);
      ASSERT_TRUE(tree.Delete(key, value));
      model.erase(it);
    }
    ASSERT_NO_FATAL_FAILURE(verify());
    maxDepth = std::max(maxDepth, tree.Depth());
  }
  // Depth three holds at most 4 * 4 * 6 = 96 entries, so a tree of many hundreds must be deeper
  // than that.
  EXPECT_GE(maxDepth, 4);
  while (!model.empty()) {
    auto it = model.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(rng() % model.size()));
    uint8_t key[4];
    uint8_t value[2];
    StoreI32(key, it->first);
    StoreU16(value, it->second);
    ASSERT_TRUE(tree.Delete(key, value));
    model.erase(it);
    ASSERT_NO_FATAL_FAILURE(verify());
  }
  // Depth counts the root, so an emptied tree has depth 1: merges have taken away every level
  // above the last leaf.
  EXPECT_EQ(tree.Depth(), 1);
}

// Inserts whose first, second or third page allocation fails (a full
// disk) while leaves and inner pages split: a failed insert leaves the tree
// exactly as it was, and gives back every page it took.
TEST(TZDBBTree, AnInsertWhoseSplitCannotHaveAPageChangesNothing) {
  TZDBPageKeyRef keyRef;
  TestTree tree(96, &keyRef);  // 6 leaf entries, 4 inner entries per page
  std::mt19937 rng(9);
  std::map<int32_t, uint16_t> model;
  int failures = 0;
  int32_t maxDepth = 0;
  for (int step = 0; step < 1200; ++step) {
    const int32_t page = static_cast<int32_t>(rng() % 100000);
    if (model.count(page)) continue;
    uint8_t key[4];
    uint8_t value[2];
    StoreI32(key, page);
    StoreU16(value, static_cast<uint16_t>(page));
    // Every other insert may fail, so that the tree still grows.
    tree.Pages.failAllocationIn = step % 2 ? 1 + static_cast<int>(rng() % 3) : 0;
    // The model takes the key only when nothing was raised. An armed insert can still succeed, for
    // instance when the third allocation is set to fail but the insert splits one leaf and needs
    // fewer pages.
    if (NativeErrorOf([&] { tree.Insert(key, value); }) == 0) {
      model[page] = static_cast<uint16_t>(page);
    } else {
      ++failures;
    }
    // Disarms a countdown that the insert did not use up, so nothing later meets it.
    tree.Pages.failAllocationIn = 0;
    // Checked after failed and successful inserts alike. A half-done split would show here as
    // broken structure, or below as a missing or extra key.
    tree.Check();
    const std::vector<LeafEntry> leaves = tree.Leaves();
    ASSERT_EQ(leaves.size(), model.size()) << step;
    size_t i = 0;
    for (const auto& entry : model) ASSERT_EQ(LoadI32(leaves[i++].Key.data()), entry.first);
    maxDepth = std::max(maxDepth, tree.Depth());
    if (step % 50 == 0) tree.Pages.ApplyChanges(kSession);
  }
  EXPECT_GE(maxDepth, 4);
  // Without enough failures the test would pass while proving nothing.
  EXPECT_GT(failures, 50);
  for (const auto& [page, value] : model) {
    uint8_t key[4];
    uint8_t bytes[2];
    StoreI32(key, page);
    StoreU16(bytes, value);
    ASSERT_TRUE(tree.Delete(key, bytes));
  }
  // Once all entries are gone only the root page may be in use. A page that a failed insert had
  // taken and not given back would still be counted here.
  tree.Pages.ApplyChanges(kSession);
  EXPECT_EQ(tree.Pages.used.size(), 1u);
}

TEST(TZDBBTree, NaNKeysOfDamagedRecordsKeepEveryEntryFindable) {
  // NaN equal to every number would send searches down the wrong side.
  MemoryTable table({{"F", dtFloat}});
  TZDBRecordKeyRef keyRef;
  keyRef.Init(*MakeIndex({{"F"}}), &table.Fields);
  keyRef.ValueSize = 6;
  TestTree tree(256, &keyRef);
  std::mt19937 rng(5);
  std::vector<std::pair<std::vector<uint8_t>, Rid>> entries;
  // A quarter of the keys, 75, are NaN. With at least 8 bytes of number and 6 of value they need
  // over 1000 bytes, so they spread over several 256-byte pages; the other keys repeat among 0 to
  // 49.
  for (int32_t i = 0; i < 300; ++i) {
    const double v =
        i % 4 == 0 ? std::numeric_limits<double>::quiet_NaN() : static_cast<double>(rng() % 50);
    std::vector<uint8_t> key(static_cast<size_t>(keyRef.KeySize), 0);
    // The key is put together by hand, with no record behind it: the number goes after the first
    // byte, which stays zero.
    std::memcpy(key.data() + 1, &v, 8);
    entries.push_back({key, Rid{i, 0}});
    tree.Insert(key.data(), Rid{i, 0}.Bytes().data());
  }
  tree.Check();
  std::shuffle(entries.begin(), entries.end(), rng);
  for (const auto& [key, rid] : entries) {
    TZDBKeyPath path;
    // Equal keys differ only in their rid, so finding one NaN entry among 75 depends on keys and
    // rids both having a consistent order. Entries go in random order, so the searches also meet a
    // tree that keeps merging.
    ASSERT_TRUE(tree.FindEntry(key.data(), rid.Bytes().data(), path)) << rid.PageNo;
    ASSERT_TRUE(tree.Delete(key.data(), rid.Bytes().data())) << rid.PageNo;
  }
  tree.Check();
  EXPECT_TRUE(tree.Leaves().empty());
}

// ---- positioning by a condition ----

// Brute force over the ordered entries: the record a scan for (kind,
// forward) must start on, over the first `columns` key columns.
std::optional<Rid> ExpectedStart(Fixture& f, const std::vector<Rid>& order, const Record& probe,
                                 TZDBScanKind kind, bool forward, int columns) {
  // The order given covers all key columns, so records that agree on the first columns still stand
  // side by side, and the first and last hit are the ends of one run.
  auto cmp = [&](const Rid& rid) { return f.oracle.Compare(f.model.at(rid), probe, columns); };
  auto matches = [&](const Rid& rid) { return Relation(cmp(rid), kind); };
  std::vector<Rid> hits;
  for (const Rid& rid : order) {
    if (matches(rid)) hits.push_back(rid);
  }
  if (hits.empty()) return std::nullopt;
  // Ranges that reach an end of the index start there.
  switch (kind) {
    // With keys 10, 20, 20, 30 and probe 20: "less or equal" starts at 10 forward and at the
    // second 20 backward; "greater or equal" starts at the first 20 forward and at 30 backward;
    // "equal" starts at the first or the second 20. With no hits at all there is no start, even
    // for a range that would begin at an end of the index.
    case skNone:
      return forward ? order.front() : order.back();
    case skLess:
    case skLessOrEqual:
      return forward ? order.front() : hits.back();
    case skGreater:
    case skGreaterOrEqual:
      return forward ? hits.front() : order.back();
    default:
      return forward ? hits.front() : hits.back();
  }
}

TEST(TZDBBTree, FindByConditionMatchesBruteForceForEveryKindAndDirection) {
  // A number that may be NULL and a cut, case-insensitive text: probes reach
  // before the first key, into a run of duplicates that spans leaves, between
  // keys and after the last.
  Fixture f({{"N", dtInteger}, {"S", dtString, 40}}, {{"N"}, {"S", false, true, 20}}, 256);
  // The texts p + "duo", p + "dup" and p + "dupa" agree in the 20 characters the key column keeps,
  // so the key's text alone cannot tell them apart.
  const std::string p = "abcdefghijklmnopqrstu";  // 21 characters: beyond the key
  int32_t next = 1;
  std::mt19937 rng(3);
  for (int i = 0; i < 120; ++i) {
    // Numbers are 0, 2, 4 or 6, which leaves gaps for the probes: -1 lies below them, 3 between
    // two of them and 99 above.
    const Value n = rng() % 9 == 0 ? Value::Null() : Value::Of(static_cast<int64_t>(rng() % 4) * 2);
    const Value s =
        rng() % 9 == 0 ? Value::Null() : Value::Of(p.substr(0, rng() % 22) + "xy"[rng() % 2]);
    f.Insert({next++, 0}, {n, s});
  }
  // Sixteen records that differ only in their rid. At 20 bytes of text and 6 of rid at the least,
  // they need 416 bytes, more than one 256-byte page.
  for (int i = 0; i < 16; ++i) f.Insert({next++, 0}, {Value::Of(4), Value::Of(p + "DUP")});
  ASSERT_NO_FATAL_FAILURE(f.Verify());

  // The run of duplicates spans at least two leaves.
  {
    // The probe is lower case while the stored text ends in "DUP", so a match also shows that case
    // is ignored. The last level of a path is the leaf, so different page numbers there mean that
    // the run crosses a leaf boundary.
    std::vector<uint8_t> key = f.Key({Value::Of(4), Value::Of(p + "dup")});
    TZDBKeyPath first;
    TZDBKeyPath last;
    ASSERT_TRUE(f.tree->FindByCondition(true, skEqual, key.data(), first));
    ASSERT_TRUE(f.tree->FindByCondition(false, skEqual, key.data(), last));
    ASSERT_NE(first.Levels[first.Depth - 1].PageNo, last.Levels[last.Depth - 1].PageNo);
  }

  std::vector<Record> probes = {
      {Value::Null(), Value::Null()},
      {Value::Null(), Value::Of("a")},
      {Value::Of(-1), Value::Of("zzz")},
      {Value::Of(0), Value::Null()},
      {Value::Of(3), Value::Of(p)},
      {Value::Of(4), Value::Of(p + "dup")},
      {Value::Of(4), Value::Of(p + "duo")},
      {Value::Of(4), Value::Of(p + "dupa")},
      {Value::Of(6), Value::Of(p.substr(0, 5) + "x")},
      {Value::Of(99), Value::Null()},
  };
  for (const auto& [rid, values] : f.model) probes.push_back(values);  // every stored key

  // Computed once over both columns: the tree stays sorted by both even when a search compares
  // only the first.
  const std::vector<Rid> order = f.Expected();
  for (int columns : {2, 1}) {
    // The tree sees this through its pointer to keyRef. With one column, all records with the same
    // N count as equal, which makes much longer runs. It must be set back to 2 before FindEntry,
    // which relies on the full order.
    f.keyRef.ColumnCount = columns;
    for (size_t pi = 0; pi < probes.size(); ++pi) {
      // Runs through the scan kinds as integers, so it relies on skNone being the lowest value and
      // skGreaterOrEqual the highest.
      for (int kind = skNone; kind <= skGreaterOrEqual; ++kind) {
        for (bool forward : {true, false}) {
          SCOPED_TRACE(::testing::Message() << "columns " << columns << " probe " << pi << " kind "
                                            << kind << (forward ? " forward" : " backward"));
          std::vector<uint8_t> key = f.Key(probes[pi]);
          TZDBKeyPath path;
          const bool found =
              f.tree->FindByCondition(forward, static_cast<TZDBScanKind>(kind), key.data(), path);
          const std::optional<Rid> expected = ExpectedStart(
              f, order, probes[pi], static_cast<TZDBScanKind>(kind), forward, columns);
          ASSERT_EQ(found, expected.has_value());
          // The path is read only after a hit; without one there is no entry it could name.
          if (found) {
            ASSERT_EQ(Rid::From(f.tree->EntryAt(path).Value.data()), *expected);
          }
        }
      }
    }
  }
  f.keyRef.ColumnCount = 2;

  // FindEntry finds every record, those of the duplicate run in both leaves.
  for (const auto& [rid, values] : f.model) {
    std::vector<uint8_t> key = f.Key(values);
    TZDBKeyPath path;
    ASSERT_TRUE(f.tree->FindEntry(key.data(), rid.Bytes().data(), path)) << rid.PageNo;
    EXPECT_EQ(Rid::From(f.tree->EntryAt(path).Value.data()), rid);
  }
  // A record of the table that the index does not hold.
  const Record dup = {Value::Of(4), Value::Of(p + "DUP")};
  // The record is put in the table but not in the tree. Its key equals that of the sixteen
  // duplicates, so only the rid can show that it is absent, and the search must get past the whole
  // run to say so.
  f.table.Put({9999, 0}, dup);
  std::vector<uint8_t> key = f.Key(dup);
  TZDBKeyPath path;
  EXPECT_FALSE(f.tree->FindEntry(key.data(), Rid{9999, 0}.Bytes().data(), path));
}

TEST(TZDBBTree, GreaterThanTheLastKeyFindsNothingButGreaterOrEqualFindsIt) {
  TZDBPageKeyRef keyRef;
  TestTree tree(96, &keyRef);
  // Forty keys, 0 to 390 in steps of 10, at six to a leaf: the ends tested below are ends of the
  // whole tree, not of a single page.
  for (int32_t page = 0; page < 40; ++page) {
    uint8_t key[4];
    uint8_t value[2] = {1, 0};
    StoreI32(key, page * 10);
    tree.Insert(key, value);
  }
  uint8_t last[4];
  StoreI32(last, 390);
  TZDBKeyPath path;
  // The search comes to the last leaf and finds nothing after 390. It must report that, not return
  // a path beyond the last entry.
  EXPECT_FALSE(tree.FindByCondition(true, skGreater, last, path));
  ASSERT_TRUE(tree.FindByCondition(true, skGreaterOrEqual, last, path));
  EXPECT_EQ(LoadI32(tree.EntryAt(path).Key.data()), 390);
  // Backward scans: the last entry below, and nothing below the first.
  ASSERT_TRUE(tree.FindByCondition(false, skLess, last, path));
  EXPECT_EQ(LoadI32(tree.EntryAt(path).Key.data()), 380);
  uint8_t first[4];
  StoreI32(first, 0);
  EXPECT_FALSE(tree.FindByCondition(false, skLess, first, path));
}

// ---- node format ----

// The data area of a page: the node header and what follows.
std::vector<uint8_t> NodeBytes(TestTree& tree, int32_t pageNo, size_t count) {
  // Returns a copy, because the page handle ends with this function. The count must stay within
  // the data area.
  TZDBBTreePage page(&tree.Pages, tree.KeyRef);
  page.OpenPage(kSession, pageNo);
  return std::vector<uint8_t>(page.GetData(), page.GetData() + count);
}

TEST(TZDBBTree, RootSplitGivesTwoLinkedLeavesUnderAZeroSeparator) {
  TZDBPageKeyRef keyRef;
  TestTree tree(96, &keyRef);  // data area 56: 6 leaf entries of 6 bytes
  // As the checks below use the node header: byte 0 is 1 on the root and 0 on a split-off leaf,
  // byte 1 is the leaf flag, the previous and next page numbers are at 2 and 6 with -1 for none,
  // the key size is at 12 and the entry count at 14. Entries begin at 18.
  EXPECT_EQ(NodeBytes(tree, tree.Root, 18),
            (std::vector<uint8_t>{1, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 4, 0,
                                  0, 0, 0, 0}));
  // Six entries fill the root leaf, so the seventh splits it: 100 to 300 go left, 400 to 700 go
  // right.
  for (int32_t k = 1; k <= 7; ++k) {
    uint8_t key[4];
    uint8_t value[2];
    StoreI32(key, k * 100);
    StoreU16(value, static_cast<uint16_t>(k));
    tree.Insert(key, value);
  }
  // Seven entries: the root now points to leaves of 3 and 4 entries.
  const std::vector<uint8_t> root = NodeBytes(tree, tree.Root, 18 + 2 * 8);
  // An inner entry is the 4-byte key followed by the child page number, so the children are found
  // at 18 + 4 and 18 + 8 + 4.
  const int32_t left = LoadI32(root.data() + 18 + 4);
  const int32_t right = LoadI32(root.data() + 18 + 8 + 4);
  EXPECT_EQ(std::vector<uint8_t>(root.begin(), root.begin() + 18),
            (std::vector<uint8_t>{1, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 4, 0,
                                  2, 0, 0, 0}));
  EXPECT_EQ(LoadI32(root.data() + 18), 0) << "entry 0 carries a zero key";
  EXPECT_EQ(LoadI32(root.data() + 18 + 8), 400) << "entry 1 carries the right leaf's first key";

  // Numbers are stored low byte first: the left leaf's last key, 300, is 44 + 1 * 256 and appears
  // as 44, 1, 0, 0.
  std::vector<uint8_t> l = NodeBytes(tree, left, 18 + 3 * 6);
  std::vector<uint8_t> r = NodeBytes(tree, right, 18 + 4 * 6);
  EXPECT_EQ(l[0], 0);
  EXPECT_EQ(l[1], 1);
  EXPECT_EQ(LoadI32(l.data() + 2), -1);
  EXPECT_EQ(LoadI32(l.data() + 6), right);
  EXPECT_EQ(l[10], 1) << "split-off pages keep the root mark";
  EXPECT_EQ(LoadU16(l.data() + 14), 3);
  EXPECT_EQ(LoadI32(r.data() + 2), left);
  EXPECT_EQ(LoadI32(r.data() + 6), -1);
  EXPECT_EQ(LoadU16(r.data() + 14), 4);
  // Entries: the key, then the value.
  EXPECT_EQ(std::vector<uint8_t>(l.begin() + 18, l.end()),
            (std::vector<uint8_t>{100, 0, 0, 0, 1, 0, 200, 0, 0, 0, 2, 0, 44, 1, 0, 0, 3, 0}));
  tree.Check();
}

// Builds a tree by hand: a root over leaves holding the given keys.
int32_t BuildLeaves(TestTree& tree, const std::vector<std::vector<int32_t>>& leaves) {
  // Nothing is checked here, so damaged shapes can start from it. The caller gives ascending keys
  // and at least one per leaf. On 88-byte pages the root has 30 bytes for 8-byte entries, so at
  // most three leaves fit.
  TZDBPageManager* pm = &tree.Pages;
  std::vector<int32_t> pages;
  for (const auto& keys : leaves) {
    TZDBBTreePage leaf(pm, tree.KeyRef);
    leaf.NewPage(kSession);
    leaf.SetIsLeaf(1);
    leaf.SetKeySize(4);
    for (int32_t k : keys) {
      uint8_t key[4];
      uint8_t value[2] = {1, 0};
      StoreI32(key, k);
      leaf.Controller().InsertEntryAt(key, value, leaf.EntryCount());
    }
    pages.push_back(leaf.GetPageNo());
  }
  TZDBBTreePage root(pm, tree.KeyRef);
  root.OpenPage(kSession, tree.Root);
  root.SetIsLeaf(0);
  // A second pass, because a leaf's next link needs the page number of a leaf that the first pass
  // had not yet made.
  for (size_t i = 0; i < pages.size(); ++i) {
    TZDBBTreePage leaf(pm, tree.KeyRef);
    leaf.OpenPage(kSession, pages[i]);
    leaf.SetPrevPageNo(i == 0 ? -1 : pages[i - 1]);
    leaf.SetNextPageNo(i + 1 == pages.size() ? -1 : pages[i + 1]);
    uint8_t child[4];
    StoreI32(child, pages[i]);
    // The first child is entered without a key, since no search needs a lower bound for it. Each
    // other child is entered under its leaf's first key: 20 for a second leaf of 20, 21, 22.
    root.Controller().InsertEntryAt(i == 0 ? nullptr : leaf.EntryKey(0), child,
                                    static_cast<int32_t>(i));
  }
  return static_cast<int32_t>(pages.size());
}

std::vector<int32_t> Keys(TestTree& tree) {
  std::vector<int32_t> keys;
  for (const LeafEntry& e : tree.Leaves()) keys.push_back(LoadI32(e.Key.data()));
  return keys;
}

// Uses the value that BuildLeaves gives every entry; with another value Delete would not find the
// entry.
bool DeleteKey(TestTree& tree, int32_t k) {
  uint8_t key[4];
  uint8_t value[2] = {1, 0};
  StoreI32(key, k);
  return tree.Delete(key, value);
}

TEST(TZDBBTree, UnderFilledLeafMergesIntoItsLeftNeighbourOnlyWhenBothFit) {
  TZDBPageKeyRef keyRef;
  // 88-byte pages: 48-byte data areas hold 5 leaf entries exactly.
  struct Case {
    const char* name;
    std::vector<std::vector<int32_t>> leaves;
    int32_t removed;
    int32_t pagesAfter;  // leaves left under the root
  };
  // Removing 22 leaves two entries in the middle leaf. In the first case 2 + 2 = 4 stay below the
  // five a page holds, so the leaves merge. In the second, both neighbours are full and 5 + 2 = 7
  // cannot fit, so three leaves remain.
  const Case cases[] = {
      {"left neighbour has room", {{10, 11}, {20, 21, 22}, {30, 31, 32, 33, 34}}, 22, 2},
      {"neither neighbour has room",
       {{10, 11, 12, 13, 14}, {20, 21, 22}, {30, 31, 32, 33, 34}},
       22,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTree tree(88, &keyRef);
    BuildLeaves(tree, c.leaves);
    tree.Check();
    ASSERT_TRUE(DeleteKey(tree, c.removed));
    tree.Check();
    std::vector<int32_t> expected;
    for (const auto& keys : c.leaves)
      for (int32_t k : keys)
        if (k != c.removed) expected.push_back(k);
    EXPECT_EQ(Keys(tree), expected);
    TZDBBTreePage root(&tree.Pages, &keyRef);
    root.OpenPage(kSession, tree.Root);
    EXPECT_EQ(root.EntryCount(), c.pagesAfter);
  }
}

TEST(TZDBBTree, EmptiedLeafBetweenTwoFullNeighboursLeavesTheTree) {
  // Neither neighbour can take even nothing (the merge test is strict), yet
  // the empty page must go.
  TZDBPageKeyRef keyRef;
  TestTree tree(88, &keyRef);
  BuildLeaves(tree, {{10, 11, 12, 13, 14}, {20, 21}, {30, 31, 32, 33, 34}});
  ASSERT_TRUE(DeleteKey(tree, 20));
  ASSERT_TRUE(DeleteKey(tree, 21));
  tree.Check();
  EXPECT_EQ(Keys(tree), (std::vector<int32_t>{10, 11, 12, 13, 14, 30, 31, 32, 33, 34}));
  TZDBBTreePage root(&tree.Pages, &keyRef);
  root.OpenPage(kSession, tree.Root);
  EXPECT_EQ(root.EntryCount(), 2);
  // The emptied leaf is released exactly once, neither lost nor freed twice.
  EXPECT_EQ(tree.Pages.RemovedPagesOf(kSession)->size(), 1u);
}

TEST(TZDBBTree, FreePagesReleasesEveryPageOrAllButTheRoot) {
  for (TZDBRootPage rootPage : {TZDBRootPage::Keep, TZDBRootPage::Free}) {
    const bool keepRoot = rootPage == TZDBRootPage::Keep;
    TZDBPageKeyRef keyRef;
    TestTree tree(96, &keyRef);
    for (int32_t k = 0; k < 200; ++k) {
      uint8_t key[4];
      uint8_t value[2] = {0, 0};
      StoreI32(key, k);
      tree.Insert(key, value);
    }
    tree.Check();
    // Counted before anything is freed. 200 keys at six to a leaf need at least 34 leaves, so the
    // tree has inner levels for the freeing to work through.
    const int32_t pages = tree.PageCountInTree();
    ASSERT_GT(pages, 20);
    TZDBBTreePage root(&tree.Pages, &keyRef);
    root.OpenPage(kSession, tree.Root);
    root.FreePages(kSession, rootPage);
    const std::vector<int32_t>& removed = *tree.Pages.RemovedPagesOf(kSession);
    EXPECT_EQ(static_cast<int32_t>(removed.size()), keepRoot ? pages - 1 : pages);
    EXPECT_EQ(std::count(removed.begin(), removed.end(), tree.Root), keepRoot ? 0 : 1);
    // A set drops repeats, so equal sizes mean that no page was freed twice.
    EXPECT_EQ(std::set<int32_t>(removed.begin(), removed.end()).size(), removed.size());
  }
}

// ---- damaged nodes ----

TEST(TZDBBTree, DamagedNodesRaiseInsteadOfReadingOutOfBounds) {
  struct Case {
    const char* name;
    std::function<void(TestTree&, int32_t leftLeaf)> damage;
    int32_t code;
  };
  const Case cases[] = {
      {"entry count beyond the page",
       [](TestTree& t, int32_t leaf) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, leaf);
         p.SetEntryCount(60000);
       },
       ecBTreeIntegrity},
      {"key size of another tree",
       [](TestTree& t, int32_t leaf) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, leaf);
         p.SetKeySize(5);
       },
       ecBTreeIntegrity},
      {"reserved bytes that fill the page",
       [](TestTree& t, int32_t leaf) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, leaf);
         p.SetExtraSize(60000);
       },
       ecBTreeIntegrity},
      {"negative child page number",
       [](TestTree& t, int32_t) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, t.Root);
         StoreI32(p.EntryValue(0), -7);
       },
       ecBTreeIntegrity},
      {"child that is the root itself",
       [](TestTree& t, int32_t) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, t.Root);
         StoreI32(p.EntryValue(0), t.Root);
       },
       ecBTreeIntegrity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZDBPageKeyRef keyRef;
    TestTree tree(88, &keyRef);
    BuildLeaves(tree, {{10, 11, 12}, {20, 21, 22}});
    int32_t leftLeaf;
    {
      // The root's handle is confined to this block, so the page is no longer open here when the
      // damage is done.
      TZDBBTreePage root(&tree.Pages, &keyRef);
      root.OpenPage(kSession, tree.Root);
      leftLeaf = LoadI32(root.EntryValue(0));
    }
    c.damage(tree, leftLeaf);
    uint8_t key[4];
    uint8_t value[2] = {1, 0};
    // 5 sorts below every key, so each descent takes entry 0 and runs into the damage, whether it
    // is in the left leaf or in the root's first child number.
    StoreI32(key, 5);
    EXPECT_EQ(NativeErrorOf([&] { tree.Insert(key, value); }), c.code);
    EXPECT_EQ(NativeErrorOf([&] {
                TZDBKeyPath path;
                tree.FindByCondition(true, skGreaterOrEqual, key, path);
              }),
              c.code);
    EXPECT_EQ(NativeErrorOf([&] { tree.Leaves(); }), c.code);
    // Only some error is required, as the integrity check may notice the damage under a different
    // code.
    EXPECT_NE(NativeErrorOf([&] { tree.Check(); }), 0);
  }
}

TEST(TZDBBTree, DamagedNeighbourLinksAreRefusedInsteadOfMergedInto) {
  // Deleting 22 leaves the middle leaf under-filled and able to merge into
  // its left neighbour; a damaged link must not make its entries vanish.
  struct Case {
    const char* name;
    int32_t prevOfMiddle;  // index of the leaf the middle one names as its left, -1: itself
  };
  for (const Case& c : {Case{"left link to itself", -1}, Case{"left link to the right leaf", 2}}) {
    SCOPED_TRACE(c.name);
    TZDBPageKeyRef keyRef;
    TestTree tree(88, &keyRef);
    BuildLeaves(tree, {{10, 11}, {20, 21, 22}, {30, 31, 32, 33, 34}});
    std::vector<int32_t> leaves;
    {
      TZDBBTreePage root(&tree.Pages, &keyRef);
      root.OpenPage(kSession, tree.Root);
      for (int32_t i = 0; i < root.EntryCount(); ++i) leaves.push_back(LoadI32(root.EntryValue(i)));
      TZDBBTreePage middle(&tree.Pages, &keyRef);
      middle.OpenPage(kSession, leaves[1]);
      middle.SetPrevPageNo(c.prevOfMiddle < 0 ? leaves[1] : leaves[c.prevOfMiddle]);
    }
    EXPECT_EQ(NativeErrorOf([&] { DeleteKey(tree, 22); }), ecBTreeIntegrity);
    // The refusal comes after 22 has been removed: the delete itself stands, only the merge does
    // not happen, and all other entries can still be read.
    EXPECT_EQ(Keys(tree), (std::vector<int32_t>{10, 11, 20, 21, 30, 31, 32, 33, 34}));
  }
}

TEST(TZDBBTree, CyclicChildLinksStopAtThePathLimit) {
  // Two inner pages pointing at each other: every descent would recurse
  // forever.
  TZDBPageKeyRef keyRef;
  TestTree tree(88, &keyRef);
  BuildLeaves(tree, {{10, 11, 12}, {20, 21, 22}});
  TZDBBTreePage a(&tree.Pages, &keyRef);
  a.NewPage(kSession);
  a.SetKeySize(4);
  uint8_t child[4];
  // The loop is closed in two steps: page a gets the root as its only child, and below the root's
  // first child becomes a.
  StoreI32(child, tree.Root);
  a.Controller().InsertEntryAt(nullptr, child, 0);
  {
    TZDBBTreePage root(&tree.Pages, &keyRef);
    root.OpenPage(kSession, tree.Root);
    StoreI32(root.EntryValue(0), a.GetPageNo());
    a.SetNextPageNo(LoadI32(root.EntryValue(1)));  // links stay plausible
  }
  a.ClosePage();
  uint8_t key[4];
  uint8_t value[2] = {1, 0};
  // 5 lies below the second separator, 20, so the descent takes entry 0 on each page and goes
  // root, a, root, a until the key path has no room left.
  StoreI32(key, 5);
  EXPECT_EQ(NativeErrorOf([&] { tree.Insert(key, value); }), ecKeyPathInvalid);
  EXPECT_EQ(NativeErrorOf([&] {
              TZDBKeyPath path;
              tree.FindByCondition(true, skGreaterOrEqual, key, path);
            }),
            ecKeyPathInvalid);
  EXPECT_EQ(NativeErrorOf([&] {
              TZDBBTreePage root(&tree.Pages, &keyRef);
              root.OpenPage(kSession, tree.Root);
              root.GetFirstKey(kSession, key);
            }),
            ecKeyPathInvalid);
  EXPECT_EQ(NativeErrorOf([&] {
              TZDBBTreePage root(&tree.Pages, &keyRef);
              root.OpenPage(kSession, tree.Root);
              TZDBKeyPath path;
              root.CheckIntegrity(kSession, path);
            }),
            ecBTreeCheckCircularLinks);
}

TEST(TZDBBTree, InnerPagesSharingChildrenCannotMakeWalksExponential) {
  // Thirty inner levels whose two entries point to one page each: a walk
  // that tries both children on every level would take 2^30 steps. The
  // level links are made to agree (each page its own neighbour).
  TZDBPageKeyRef keyRef;
  TestTree tree(96, &keyRef);
  uint8_t separator[4];
  StoreI32(separator, 100);
  uint8_t value[2] = {1, 0};
  // Both entries lead to the same child, one without a key and one under 100, so either choice at
  // any level reaches the same page below.
  auto share = [&](TZDBBTreePage& page, int32_t childPageNo) {
    uint8_t child[4];
    StoreI32(child, childPageNo);
    page.Controller().InsertEntryAt(nullptr, child, 0);
    page.Controller().InsertEntryAt(separator, child, 1);
  };
  int32_t below;
  {
    TZDBBTreePage leaf(&tree.Pages, &keyRef);
    leaf.NewPage(kSession);
    leaf.SetIsLeaf(1);
    leaf.SetKeySize(4);
    uint8_t key[4];
    StoreI32(key, 1);
    leaf.Controller().InsertEntryAt(key, value, 0);
    below = leaf.GetPageNo();
    leaf.SetPrevPageNo(below);
    leaf.SetNextPageNo(below);
  }
  // Built from the bottom up, with below naming the page made last. These 29 pages and the root
  // give the thirty inner levels; the one leaf under them holds only key 1, so a search for 100
  // finds nothing and is tempted to try the other child.
  for (int level = 0; level < 29; ++level) {
    TZDBBTreePage inner(&tree.Pages, &keyRef);
    inner.NewPage(kSession);
    inner.SetKeySize(4);
    share(inner, below);
    below = inner.GetPageNo();
    inner.SetPrevPageNo(below);
    inner.SetNextPageNo(below);
  }
  {
    TZDBBTreePage root(&tree.Pages, &keyRef);
    root.OpenPage(kSession, tree.Root);
    root.SetIsLeaf(0);
    share(root, below);
  }
  TZDBBTreePage root(&tree.Pages, &keyRef);
  root.OpenPage(kSession, tree.Root);
  TZDBKeyPath path;
  const std::pair<const char*, std::function<void()>> walks[] = {
      {"search",
       [&] {
         root.FindByCondition(kSession, {skEqual, separator, true}, path);
       }},
      {"backward search",
       [&] {
         root.FindByCondition(kSession, {skEqual, separator, false}, path);
       }},
      {"entry", [&] { root.FindEntry(kSession, separator, path, value); }},
      {"check", [&] { root.CheckIntegrity(kSession, path); }},
      {"free", [&] { root.FreePages(kSession, TZDBRootPage::Keep); }},
  };
  // The expected code is not ecKeyPathInvalid: the tree is not too deep for the path, so the walks
  // must notice the sharing itself. The path is cleared because a walk that raised may leave
  // levels in it. Freeing comes last, as it is the one walk meant to change the pages.
  for (const auto& [name, walk] : walks) {
    path.Clear();
    EXPECT_EQ(NativeErrorOf(walk), ecBTreeIntegrity) << name;
  }
}

TEST(TZDBBTree, CheckIntegrityReportsDisorderAndBrokenLinks) {
  struct Case {
    const char* name;
    std::function<void(TestTree&)> damage;
    int32_t code;
  };
  auto leafAt = [](TestTree& t, int i) {
    TZDBBTreePage root(&t.Pages, t.KeyRef);
    root.OpenPage(kSession, t.Root);
    return LoadI32(root.EntryValue(i));
  };
  // Each case breaks one rule of leaves 10-12, 20-22 and 30-32 in a tree that passed Check, so the
  // code returned can be tied to that rule.
  const Case cases[] = {
      {"keys out of order in a leaf",
       [&](TestTree& t) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, leafAt(t, 1));
         // The leaf now reads 29, 21, 22.
         StoreI32(p.EntryKey(0), 29);
       },
       ecBTreeIntegrity},
      {"equal keys with values out of order",
       [&](TestTree& t) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, leafAt(t, 1));
         StoreI32(p.EntryKey(0), 21);
         // Key 21 now appears twice with values 9 and 1, and equal keys must be ordered by value.
         StoreU16(p.EntryValue(0), 9);
       },
       ecBTreeIntegrity},
      {"broken previous link",
       [&](TestTree& t) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, leafAt(t, 1));
         p.SetPrevPageNo(leafAt(t, 2));
       },
       ecBTreeLeafLinkBefore},
      {"broken next link",
       [&](TestTree& t) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, leafAt(t, 0));
         p.SetNextPageNo(leafAt(t, 2));
       },
       20034},
      {"separators out of order",
       [&](TestTree& t) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, t.Root);
         // The separators now read 35, then 30, while the leaves themselves are untouched.
         StoreI32(p.EntryKey(1), 35);
       },
       ecBTreeCheckKeyOrder},
      {"left subtree above its separator",
       [&](TestTree& t) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, leafAt(t, 0));
         // The first leaf becomes 10, 11, 25: still sorted in itself, but 25 exceeds the separator
         // 20 that follows it.
         StoreI32(p.EntryKey(2), 25);
       },
       ecBTreeCheckLeftKey},
      {"right subtree below its separator",
       [&](TestTree& t) {
         TZDBBTreePage p(&t.Pages, t.KeyRef);
         p.OpenPage(kSession, leafAt(t, 2));
         // The last leaf becomes 29, 31, 32: sorted, but starting below its own separator, 30.
         StoreI32(p.EntryKey(0), 29);
       },
       ecBTreeCheckRightKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TZDBPageKeyRef keyRef;
    TestTree tree(88, &keyRef);
    BuildLeaves(tree, {{10, 11, 12}, {20, 21, 22}, {30, 31, 32}});
    tree.Check();
    c.damage(tree);
    EXPECT_EQ(NativeErrorOf([&] {
                TZDBBTreePage root(&tree.Pages, &keyRef);
                root.OpenPage(kSession, tree.Root);
                TZDBKeyPath path;
                root.CheckIntegrity(kSession, path);
              }),
              c.code);
  }
}

TEST(TZDBBTree, ChildOperationsOnALeafAndDeletesFromAnEmptyPageRaise) {
  TZDBPageKeyRef keyRef;
  TestTree tree(88, &keyRef);
  // A new tree's root is an empty leaf, so it serves for both conditions: it has no children to
  // insert or remove, and no entry to delete.
  TZDBBTreePage root(&tree.Pages, &keyRef);
  root.OpenPage(kSession, tree.Root);
  TZDBKeyPath path;
  EXPECT_EQ(NativeErrorOf([&] { root.InsertChild(kSession, nullptr, path, 3); }),
            ecBTreeLeafHasNoChild);
  EXPECT_EQ(NativeErrorOf([&] { root.RemoveChildEntry(kSession, path, true, nullptr); }),
            ecBTreeInternal);
  EXPECT_EQ(NativeErrorOf([&] { root.Controller().DeleteEntryAt(0); }), ecBTreePageEmpty);
  // Searching an empty tree is not an error, only a miss. The key may be null because skNone
  // compares with nothing.
  EXPECT_FALSE(root.FindByCondition(kSession, {skNone, nullptr, true}, path));
}

TEST(TZDBBTree, KeyTooLongForThePageIsRefusedWhenTheRootIsMade) {
  MemoryTable table({{"S", dtString, 60}});
  auto index = MakeIndex({{"S", false, false, 100}});  // not cut: 62-byte keys
  TZDBRecordKeyRef keyRef;
  keyRef.Init(*index, &table.Fields);
  keyRef.ValueSize = 6;
  // Set up without TestTree, whose construction already makes the root, so that the error can be
  // caught at InitRoot. A 62-byte key and 6-byte value make 68 bytes; two such entries need 136,
  // more than the whole 128-byte page.
  MemoryStoragePageManager pages(128);
  TZDBBTreePage root(&pages, &keyRef);
  root.NewPage(kSession);
  EXPECT_EQ(NativeErrorOf([&] { root.InitRoot(); }), ecBTreeIntegrity);
  // The page is closed before the session's changes are dropped, as the allocation made for the
  // refused root is not to be kept.
  root.ClosePage();
  pages.CancelChanges(kSession);
}

}  // namespace
}  // namespace zdb::test
