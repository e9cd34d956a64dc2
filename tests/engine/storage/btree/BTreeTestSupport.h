// A small table in memory and a B-tree over it, for the key and tree tests.
//
// MemoryTable keeps records as plain values (a model) and as record buffers
// laid out by the field definitions; Oracle orders two model records the way
// an index must (NULL first, descending, case; a cut column by the text its
// key keeps, then by the whole value), written independently of the key
// code. TestTree runs tree operations from the root
// and checks the whole structure: every separator against its neighbours'
// subtrees, every level's links, the depth of every leaf.
//
// RecordSource and IndexFixture: a record index over a small table of
// the test's own, which keeps its records by record id (storage order is
// record-id order) and answers the index as its owner would; the fixture
// keeps the model that the index must match (records in key order, equal
// keys by record id).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/foundation/ZDBContainers.h"
#include "engine/foundation/ZDBLittleEndian.h"
#include "engine/storage/btree/ZDBBTree.h"
#include "engine/storage/btree/ZDBBTreeRecordIndex.h"
#include "engine/storage/table/ZDBMetaData.h"
#include "platform/rtl/Collation.h"
#include "tests/engine/storage/MemoryStoragePageManager.h"

namespace zdb::test {

// The page, tree and index calls below pass this session, and the destructors cancel the changes
// of the same one.
inline constexpr int32_t kSession = 0;

// A record id: PageNo Int32, then Slot UInt16.
struct Rid {
  int32_t PageNo = 0;
  uint16_t Slot = 0;
  // Packs the id into six bytes, page number first, so page 1 slot 2 becomes 01 00 00 00 02 00.
  // From reads the same layout back.
  std::array<uint8_t, 6> Bytes() const {
    std::array<uint8_t, 6> b{};
    StoreI32(b.data(), PageNo);
    StoreU16(b.data() + 4, Slot);
    return b;
  }
  // Reads six bytes at p, which must all be there.
  static Rid From(const uint8_t* p) { return {LoadI32(p), LoadU16(p + 4)}; }
  friend bool operator==(const Rid&, const Rid&) = default;
  // Orders by signed page number, then by slot. The Records map sorts by this, so it also fixes
  // the order in which Expected ranks equal keys.
  friend auto operator<=>(const Rid& a, const Rid& b) {
    return a.PageNo != b.PageNo ? a.PageNo <=> b.PageNo : a.Slot <=> b.Slot;
  }
};

// One field of a model record: a number or a text, or NULL.
struct Value {
  std::optional<int64_t> Number;
  std::optional<std::string> Text;
  // An empty text is not NULL, because its optional is set. Only a value with neither member set
  // counts as NULL.
  bool IsNull() const { return !Number && !Text; }
  static Value Null() { return {}; }
  static Value Of(int64_t v) { return {v, std::nullopt}; }
  static Value Of(std::string v) { return {std::nullopt, std::move(v)}; }
};

struct FieldSpec {
  std::string Name;
  TZDBSQLDataType Type;
  int32_t Size = 0;
};

// MaxIndexedSize counts bytes, not characters: 20 keeps ten characters of a wide text.
struct ColumnSpec {
  std::string Field;
  bool Descending = false;
  bool CaseInsensitive = false;
  int32_t MaxIndexedSize = 20;
};

class MemoryTable {
 public:
  // The offsets can be computed only once the whole field list is in place. Buffer depends on them
  // for its size and for where it stores the values.
  explicit MemoryTable(const std::vector<FieldSpec>& fields) {
    for (const FieldSpec& spec : fields) {
      TZDBFieldDef* def = Fields.AddFieldDef();
      def->Name = spec.Name;
      def->SetDataType(spec.Type, spec.Size);
    }
    Fields.CalcOffsets();
  }

  // The record buffer of a model record.
  std::vector<uint8_t> Buffer(const std::vector<Value>& values) const {
    // Starting from zeros leaves the NULL bits clear and ends texts with a zero without storing
    // it. The values must come in field order, one for each field.
    std::vector<uint8_t> buffer(static_cast<size_t>(Fields.GetRecordSize()), 0);
    for (int32_t i = 0; i < Fields.GetCount(); ++i) {
      const TZDBFieldDef& field = *Fields.GetFieldDef(i);
      const Value& v = values[static_cast<size_t>(i)];
      if (v.IsNull()) {
        // The NULL bit is numbered by the field's position, counted from the start of the buffer.
        // The field's own bytes stay zero.
        SetBufferBit(true, i, buffer.data());
        continue;
      }
      uint8_t* at = buffer.data() + field.MemoryOffset;
      switch (field.BaseType) {
        case stInteger:
          // Only the low 32 bits are stored while Oracle compares the full 64-bit number, so model
          // values for this type must fit in an Int32 for the two to agree.
          StoreI32(at, static_cast<int32_t>(*v.Number));
          break;
        case stLargeInt:
          StoreU64(at, static_cast<uint64_t>(*v.Number));
          break;
        case stString:
        case stFixedChar:
          // The last byte of the field is left as the terminating zero. A longer text is cut here
          // but not in Oracle, so test texts must fit their field.
          std::memcpy(at, v.Text->data(), std::min<size_t>(v.Text->size(), field.MemorySize - 1));
          break;
        case stWideString:
        case stFixedWideChar:
          // Each byte becomes the low half of a 16-bit unit, and the high half stays zero. The
          // bound spares the last unit as terminator: with a MemorySize of 32, c stops at 14,
          // which makes 15 characters.
          for (size_t c = 0; c < v.Text->size() && 2 * c + 2 < size_t(field.MemorySize); ++c) {
            at[2 * c] = static_cast<uint8_t>((*v.Text)[c]);
          }
          break;
        default:
          ADD_FAILURE() << "type not modelled";
      }
    }
    return buffer;
  }

  // Adds the record or replaces the one under the same id. No index is told, so a caller that
  // keeps an index must update it separately.
  void Put(Rid rid, std::vector<Value> values) { Records[rid] = std::move(values); }

  // The returned function holds a pointer to this table, which must outlive it, and looks records
  // up at call time, so later changes are seen. A missing record yields false with the buffer
  // untouched, yet still counts in Reads. The copy stops at the shorter of the record and the
  // caller's size.
  TZDBRecordReader Reader() {
    return [this](int32_t, const uint8_t* rid, uint8_t* buffer, int32_t size) {
      ++Reads;
      auto it = Records.find(Rid::From(rid));
      if (it == Records.end()) return false;
      std::vector<uint8_t> b = Buffer(it->second);
      std::memcpy(buffer, b.data(), std::min<size_t>(b.size(), static_cast<size_t>(size)));
      return true;
    };
  }

  TZDBFieldDefs Fields;
  std::map<Rid, std::vector<Value>> Records;
  int Reads = 0;
};

// Columns enter the key in the order given. ObjectID and Unique are not set here; IndexFixture
// fills them in afterwards.
inline std::unique_ptr<TZDBIndexDef> MakeIndex(const std::vector<ColumnSpec>& columns) {
  auto index = std::make_unique<TZDBIndexDef>();
  index->Name = "idx";
  for (const ColumnSpec& spec : columns) {
    auto column = std::make_unique<TZDBIndexColumn>();
    column->FieldName = spec.Field;
    column->Descending = spec.Descending ? 255 : 0;
    column->CaseInsensitive = spec.CaseInsensitive ? 255 : 0;
    column->MaxIndexedSize = spec.MaxIndexedSize;
    index->Columns.push_back(std::move(column));
  }
  return index;
}

// Orders model records by index columns, as the index must.
class Oracle {
 public:
  // Each column must name a field of the table, since the number found is used at once to fetch
  // the definition. What Compare needs is copied, so no reference to the table is kept.
  Oracle(const MemoryTable& table, const std::vector<ColumnSpec>& columns) {
    for (const ColumnSpec& c : columns) {
      const int32_t no = table.Fields.IndexOfName(c.Field);
      const TZDBFieldDef& field = *table.Fields.GetFieldDef(no);
      // A cut column orders by the bytes the key keeps first, then by the
      // whole value.
      const int32_t kept = c.MaxIndexedSize < field.MemorySize ? c.MaxIndexedSize : -1;
      // A limit equal to the field's memory size is not a cut: with the limit at 20, a field of 20
      // bytes gets -1 and one of 21 bytes gets 20.
      columns_.push_back({no, field.BaseType, c.Descending, c.CaseInsensitive, kept});
    }
  }

  // Over the first `count` columns (-1: all).
  int Compare(const std::vector<Value>& a, const std::vector<Value>& b, int count = -1) const {
    // A count below the number of columns compares by a leading part of the key, as a search on
    // the first columns would. It must not exceed the number of columns.
    const size_t n = count < 0 ? columns_.size() : static_cast<size_t>(count);
    for (size_t i = 0; i < n; ++i) {
      const Col& c = columns_[i];
      const Value& x = a[static_cast<size_t>(c.FieldNo)];
      const Value& y = b[static_cast<size_t>(c.FieldNo)];
      int r;
      if (x.IsNull() || y.IsNull()) {
        // NULL ranks lowest here, but the sign is turned below for a descending column, so there
        // NULLs end up last.
        r = x.IsNull() && y.IsNull() ? 0 : (x.IsNull() ? -1 : 1);
      } else if (x.Number) {
        // Comparing instead of subtracting avoids overflow when two large numbers have opposite
        // signs.
        r = *x.Number < *y.Number ? -1 : (*x.Number > *y.Number ? 1 : 0);
      } else {
        const uint32_t flags = c.CaseInsensitive ? uint32_t{rtl::kCompareIgnoreCase} : 0u;
        const bool wide = IsWideStorageType(c.Type);
        auto text = [&](const std::string& t, int32_t chars) {
          return chars < 0 ? t : t.substr(0, static_cast<size_t>(chars));
        };
        auto compare = [&](int32_t chars) {
          const int v =
              wide ? rtl::CompareStringWide(Widen(text(*x.Text, chars)),
                                            Widen(text(*y.Text, chars)), flags)
                   : rtl::CompareStringAnsi(text(*x.Text, chars), text(*y.Text, chars), flags);
          // Reduces the result to -1, 0 or 1, whatever size of number the collation returns.
          return (v > 0) - (v < 0);
        };
        // The kept part has to decide first, because a collation may rank two whole texts
        // differently from their beginnings. Kept is in bytes, so 20 means the first ten
        // characters of a wide text. Only a tie there, or an uncut column, leads to the whole
        // texts.
        r = c.Kept >= 0 ? compare(wide ? c.Kept / 2 : c.Kept) : 0;
        if (r == 0) r = compare(-1);
      }
      // The first column that differs settles the order; later columns are not looked at.
      if (r != 0) return c.Descending ? -r : r;
    }
    return 0;
  }

 private:
  // Widens byte by byte, matching the units that Buffer writes. Going through unsigned char keeps
  // bytes from 0x80 up from turning into sign-extended values.
  static std::u16string Widen(const std::string& s) {
    std::u16string w;
    for (unsigned char ch : s) w.push_back(ch);
    return w;
  }
  struct Col {
    int32_t FieldNo;
    TZDBStorageDataType Type;
    bool Descending;
    bool CaseInsensitive;
    int32_t Kept;  // bytes of a cut column kept in the key, -1 when not cut
  };
  std::vector<Col> columns_;
};

// ---- the model tests' tables ----

using Record = std::vector<Value>;
using Generator = std::function<Record(std::mt19937&)>;

// Whether c, the sign of an entry's key against a condition's, stands in
// the condition's relation.
inline bool Relation(int c, TZDBScanKind kind) {
  switch (kind) {
    case skEqual:
      return c == 0;
    case skLess:
      return c < 0;
    case skGreater:
      return c > 0;
    case skLessOrEqual:
      return c <= 0;
    case skGreaterOrEqual:
      return c >= 0;
    default:
      // A kind outside the five relations puts no bound on the entry.
      return true;
  }
}

// A random text: a random part of prefix, then up to maxSuffix characters
// of alphabet.
inline std::string RandomText(std::mt19937& rng, const std::string& prefix, const char* alphabet,
                              int maxSuffix) {
  // The length drawn runs from 0 to the full prefix, both included, so texts often share a
  // beginning and may be empty.
  std::string s = prefix.substr(0, rng() % (prefix.size() + 1));
  const int n = static_cast<int>(rng() % (maxSuffix + 1));
  // The alphabet must not be empty when a suffix is drawn, as its length is the divisor.
  for (int i = 0; i < n; ++i) s.push_back(alphabet[rng() % std::strlen(alphabet)]);
  return s;
}

// Turns about one value in eight into NULL. The value is drawn before this draw, so a NULL uses up
// as many random numbers as the value it replaces.
inline Value MaybeNull(std::mt19937& rng, Value v) {
  return rng() % 8 == 0 ? Value::Null() : v;
}

// One setup for a randomized test. The generator must return its values in the order of fields,
// while columns may pick and order them freely.
struct RandomCase {
  const char* name;
  std::vector<FieldSpec> fields;
  std::vector<ColumnSpec> columns;
  uint16_t pageSize;
  // kPageHeaderSize for pages of the database file; 0 for the header-less
  // pages of the in-memory engines.
  int32_t headerSize;
  Generator generate;
};

inline std::vector<RandomCase> RandomCases() {
  const std::string longPrefix = "abcdefghijklmnopqrstuv";  // passes the 20 kept bytes
  std::string hugePrefix;                                   // passes 300 kept bytes
  while (hugePrefix.size() < 320) hugePrefix += "the quick brown fox ";
  // The generators capture the prefixes by value because they are called after these locals are
  // gone. Their small value ranges make equal keys frequent, and the smaller pages fill after few
  // entries.
  return {
      {"integers with duplicates and NULLs",
       {{"N", dtInteger}},
       {{"N"}},
       128,
       kPageHeaderSize,
       [](std::mt19937& rng) {
         // Eleven values from -5 to 5. The cast comes before the subtraction, which would wrap
         // around in unsigned arithmetic.
         return Record{MaybeNull(rng, Value::Of(static_cast<int64_t>(rng() % 11) - 5))};
       }},
      {"cut text, no case, descending, after a number",
       {{"N", dtInteger}, {"S", dtString, 40}},
       {{"N"}, {"S", true, true, 20}},
       256,
       kPageHeaderSize,
       [longPrefix](std::mt19937& rng) {
         // Prefixes of 20 to 22 characters agree in all 20 kept bytes, so such texts can be told
         // apart only by their records.
         return Record{MaybeNull(rng, Value::Of(static_cast<int64_t>(rng() % 2))),
                       MaybeNull(rng, Value::Of(RandomText(rng, longPrefix, "aAbB", 4)))};
       }},
      {"cut wide text, descending large integers",
       {{"W", dtWideString, 15}, {"L", dtLargeInt}},
       {{"W", false, false, 20}, {"L", true}},
       256,
       kPageHeaderSize,
       [](std::mt19937& rng) {
         // Multiples of 2^40 from -2 to 2, with 0 to 2 added below. The numbers differ in both
         // their high and their low halves, so comparing just one half would give a wrong order.
         const int64_t big = (int64_t{1} << 40) * (static_cast<int64_t>(rng() % 5) - 2);
         // The prefix has 11 characters and the key keeps ten (20 bytes), so a full prefix and its
         // suffix differ from others only past the cut.
         return Record{MaybeNull(rng, Value::Of(RandomText(rng, "abcdefghijk", "aAbB", 3))),
                       MaybeNull(rng, Value::Of(big + static_cast<int64_t>(rng() % 3)))};
       }},
      {"two cut texts, the first without case",
       {{"A", dtString, 30}, {"B", dtString, 30}},
       {{"A", false, true, 6}, {"B", true, false, 5}},
       160,
       kPageHeaderSize,
       [](std::mt19937& rng) {
         // Both columns can be cut: A keeps 6 of up to 11 characters and B keeps 5 of up to 9. A
         // tie on the kept bytes of A must be settled on its whole text before B counts.
         return Record{MaybeNull(rng, Value::Of(RandomText(rng, "abcdefgh", "aAb", 3))),
                       MaybeNull(rng, Value::Of(RandomText(rng, "xyzuvw", "xX", 3)))};
       }},
      // The in-memory engines' pages: 4096 bytes without a page header. Long
      // keys keep the entries per page few enough for a deep tree.
      {"header-less pages: long cut text without case, then a number",
       {{"S", dtString, 400}, {"N", dtInteger}},
       {{"S", false, true, 300}, {"N", true}},
       4096,
       0,
       [hugePrefix](std::mt19937& rng) {
         return Record{MaybeNull(rng, Value::Of(RandomText(rng, hugePrefix, "aAbB", 3))),
                       MaybeNull(rng, Value::Of(static_cast<int64_t>(rng() % 3)))};
       }},
      {"header-less pages: long cut wide text, descending",
       {{"W", dtWideString, 200}, {"N", dtInteger}},
       {{"W", true, false, 260}, {"N"}},
       4096,
       0,
       [hugePrefix](std::mt19937& rng) {
         // The prefix is limited to 140 characters so that the text, at most 143 long, fits the
         // field of 200. It still passes the 130 characters that 260 bytes keep.
         return Record{
             MaybeNull(rng, Value::Of(RandomText(rng, hugePrefix.substr(0, 140), "ab", 3))),
             Value::Of(static_cast<int64_t>(rng() % 5))};
       }},
  };
}

// Holds copies of the bytes, so an entry stays usable after its page is closed or the tree
// changes.
struct LeafEntry {
  std::vector<uint8_t> Key;
  std::vector<uint8_t> Value;
};

// A tree on its own page manager, operated from its root.
class TestTree {
 public:
  // The key reference is borrowed and must outlive the tree. The page is allocated first, then set
  // up as an empty root, and its number is kept for all later operations.
  TestTree(uint16_t pageSize, TZDBBTreeKeyRef* keyRef, int32_t headerSize = kPageHeaderSize)
      : Pages(pageSize, 1000, headerSize), KeyRef(keyRef) {
    TZDBBTreePage root(&Pages, KeyRef);
    root.NewPage(kSession);
    root.InitRoot();
    Root = root.GetPageNo();
  }

  // Drops the session's pending changes. Exceptions are swallowed because one leaving a destructor
  // would end the test program.
  ~TestTree() {
    try {
      Pages.CancelChanges(kSession);
    } catch (...) {
    }
  }

  void Insert(const uint8_t* key, const uint8_t* value) {
    // Announces a new operation to the key reference before any page is touched, as the other key
    // operations here do. Root is never reassigned, so the tree has to keep its root on the same
    // page when it grows or shrinks.
    KeyRef->BeginOperation();
    TZDBBTreePage root(&Pages, KeyRef);
    root.OpenPage(kSession, Root);
    TZDBKeyPath path;
    root.Insert(kSession, key, path, value);
  }

  // The value is passed along with the key because a key may occur more than once. The result is
  // the one the root page reports.
  bool Delete(const uint8_t* key, const uint8_t* value) {
    KeyRef->BeginOperation();
    TZDBBTreePage root(&Pages, KeyRef);
    root.OpenPage(kSession, Root);
    TZDBKeyPath path;
    return root.Delete(kSession, key, path, value);
  }

  bool FindEntry(const uint8_t* key, const uint8_t* value, TZDBKeyPath& path) {
    KeyRef->BeginOperation();
    TZDBBTreePage root(&Pages, KeyRef);
    root.OpenPage(kSession, Root);
    // The caller may reuse a path that still holds the levels of an earlier search.
    path.Clear();
    return root.FindEntry(kSession, key, path, value);
  }

  bool FindByCondition(bool forward, TZDBScanKind kind, const uint8_t* key, TZDBKeyPath& path) {
    KeyRef->BeginOperation();
    TZDBBTreePage root(&Pages, KeyRef);
    root.OpenPage(kSession, Root);
    path.Clear();
    return root.FindByCondition(kSession, {kind, key, forward}, path);
  }

  // The leaf entry a path ends on.
  LeafEntry EntryAt(const TZDBKeyPath& path) {
    // The last level of the path is the leaf, so the path must have at least one level and must
    // come from a search made since the last change to the tree.
    const TZDBKeyPathLevel& leaf = path.Levels[path.Depth - 1];
    TZDBBTreePage page(&Pages, KeyRef);
    page.OpenPage(kSession, leaf.PageNo);
    return Entry(page, leaf.EntryNo);
  }

  // Every leaf entry, along the leaf links from GoFirst (forward) or GoLast.
  std::vector<LeafEntry> Leaves(bool forward = true) {
    std::vector<LeafEntry> entries;
    TZDBKeyPath path;
    {
      TZDBBTreePage root(&Pages, KeyRef);
      root.OpenPage(kSession, Root);
      const bool any = forward ? root.GoFirst(kSession, path) : root.GoLast(kSession, path);
      // An empty tree has no entry to stand on, so the list stays empty and no link is followed.
      if (!any) return entries;
    }
    int32_t pageNo = path.Levels[path.Depth - 1].PageNo;
    // A page number of -1 ends the chain. The walk uses only the sibling links and never goes back
    // through the parents, so a broken link shows up as missing entries.
    while (pageNo != -1) {
      TZDBBTreePage page(&Pages, KeyRef);
      page.OpenPage(kSession, pageNo);
      const int32_t n = page.EntryCount();
      // Going backward, each page is read from its end: three entries are taken as 2, 1, 0. The
      // result is then the exact reverse of the forward list.
      for (int32_t i = 0; i < n; ++i) entries.push_back(Entry(page, forward ? i : n - 1 - i));
      pageNo = forward ? page.NextPageNo() : page.PrevPageNo();
    }
    return entries;
  }

  // The tree's own check, then the whole structure.
  void Check() {
    {
      TZDBBTreePage root(&Pages, KeyRef);
      root.OpenPage(kSession, Root);
      TZDBKeyPath path;
      root.CheckIntegrity(kSession, path);
    }
    // What an earlier check collected must go first, or old page numbers would mix with the
    // present ones.
    levels_.clear();
    leafDepth_ = -1;
    // Fills levels_ with the pages of each depth from left to right, the order that the sibling
    // links are compared with below.
    CheckPage(Root, 0, true);
    for (const auto& [depth, pages] : levels_) {
      for (size_t i = 0; i < pages.size(); ++i) {
        TZDBBTreePage page(&Pages, KeyRef);
        page.OpenPage(kSession, pages[i]);
        // Both ends of a level must link to -1. A failed ASSERT leaves only this function, so the
        // calling test goes on unless it looks for a fatal failure.
        ASSERT_EQ(page.PrevPageNo(), i == 0 ? -1 : pages[i - 1]) << "level " << depth;
        ASSERT_EQ(page.NextPageNo(), i + 1 == pages.size() ? -1 : pages[i + 1])
            << "level " << depth;
      }
    }
  }

  // Follows the first child down and counts the root as 1, so a tree whose root is a leaf has
  // depth 1.
  int32_t Depth() {
    int32_t depth = 1;
    int32_t pageNo = Root;
    for (;;) {
      TZDBBTreePage page(&Pages, KeyRef);
      page.OpenPage(kSession, pageNo);
      if (page.IsLeaf() || page.EntryCount() == 0) return depth;
      pageNo = LoadI32(page.EntryValue(0));
      ++depth;
    }
  }

  // Counts the pages seen by the last Check: 0 before the first one, and out of date once the tree
  // has changed since.
  int32_t PageCountInTree() {
    int32_t count = 0;
    for (const auto& [depth, pages] : levels_) count += static_cast<int32_t>(pages.size());
    return count;
  }

  MemoryStoragePageManager Pages;
  TZDBBTreeKeyRef* KeyRef;
  int32_t Root = -1;

 private:
  LeafEntry Entry(const TZDBBTreePage& page, int32_t i) {
    LeafEntry e;
    e.Key.assign(page.EntryKey(i), page.EntryKey(i) + page.KeySize());
    e.Value.assign(page.EntryValue(i), page.EntryValue(i) + page.GetValueSize());
    return e;
  }

  // Compares by the kept bytes alone, so two cut keys that differ only past the cut count as
  // equal. The separator checks therefore allow equality.
  int Cmp(const uint8_t* a, const uint8_t* b) { return KeyRef->CompareKeys(a, b, kKeptBytesOnly); }

  // Returns the first and last key of the subtree.
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> CheckPage(int32_t pageNo, int32_t depth,
                                                                  bool isRoot) {
    TZDBBTreePage page(&Pages, KeyRef);
    page.OpenPage(kSession, pageNo);
    EXPECT_EQ(page.IsRoot() != 0, isRoot) << "page " << pageNo;
    // Pages are noted before their children and children are visited in entry order, which gives
    // each level its left-to-right order.
    levels_[depth].push_back(pageNo);
    const int32_t n = page.EntryCount();
    // Only the root may be without entries, as in a new tree.
    if (!isRoot) {
      EXPECT_GT(n, 0) << "empty page " << pageNo << " left in the tree";
    }
    std::vector<uint8_t> first;
    std::vector<uint8_t> last;
    if (page.IsLeaf()) {
      // The first leaf reached sets the depth that the other leaves must match.
      if (leafDepth_ == -1) leafDepth_ = depth;
      EXPECT_EQ(depth, leafDepth_) << "leaf " << pageNo;
      if (n > 0) {
        first.assign(page.EntryKey(0), page.EntryKey(0) + page.KeySize());
        last.assign(page.EntryKey(n - 1), page.EntryKey(n - 1) + page.KeySize());
      }
      return {first, last};
    }
    std::vector<uint8_t> previousLast;
    for (int32_t i = 0; i < n; ++i) {
      const auto [childFirst, childLast] = CheckPage(LoadI32(page.EntryValue(i)), depth + 1, false);
      // The separator of entry 0 is not checked, since no subtree lies to its left. An empty child
      // has no first key to compare.
      if (i > 0 && !childFirst.empty()) {
        EXPECT_LE(Cmp(page.EntryKey(i), childFirst.data()), 0)
            << "separator " << i << " of page " << pageNo << " above its subtree";
      }
      if (i > 0 && !previousLast.empty()) {
        // Together with the check above this bounds a separator from both sides: if the left
        // subtree ends at 3 and its own begins at 7, anything from 3 to 7 passes.
        EXPECT_LE(Cmp(previousLast.data(), page.EntryKey(i)), 0)
            << "separator " << i << " of page " << pageNo << " below the left subtree";
      }
      // The range of an inner page runs from the first key of its first child to the last key of
      // its last child, taken from the leaves and not from the separators.
      if (i == 0) first = childFirst;
      last = childLast;
      previousLast = childLast;
    }
    return {first, last};
  }

  std::map<int32_t, std::vector<int32_t>> levels_;
  int32_t leafDepth_ = -1;
};

inline TZDBRecordID IdOf(Rid rid) {
  return {rid.PageNo, rid.Slot};
}
inline Rid RidOf(const TZDBRecordID& id) {
  return {id.PageNo, id.Slot};
}

// The table as an index sees it: records by id, read as a record manager
// reads them, a change counter and the page manager of the tree.
class RecordSource : public TZDBIndexOwner {
 public:
  RecordSource(const std::vector<FieldSpec>& fields, uint16_t pageSize,
               uint16_t pageHeaderSize = kPageHeaderSize)
      : table(fields), pages(pageSize, 1000, pageHeaderSize) {}

  const TZDBFieldDefs* GetFieldDefs() override { return &table.Fields; }
  TZDBPageManager* GetIndexPageManager(const TZDBIndexDef&) override { return &pages; }
  int32_t GetRecordBufferSize() override { return table.Fields.GetRecordSize(); }
  int32_t GetChangeCounter() override { return changeCounter; }

  void ReadRecord(int32_t, TZDBRecordRequest& request) override {
    ++reads;
    auto& records = table.Records;
    auto found = records.end();
    const Rid at = RidOf(request.RecordID);
    // With no records at all the answer is after-last in whatever mode was asked, even for the
    // current record.
    if (records.empty()) {
      request.Result = grrAfterLast;
      return;
    }
    // Outside the records, only a step inward succeeds: from before the first record to the first
    // one, or from after the last record to the last one. If both flags are set, Bof takes
    // precedence.
    if (request.Bof || request.Eof) {
      if (request.Mode == grmCurrent ||
          (request.Bof ? request.Mode == grmPrior : request.Mode == grmNext)) {
        request.Result = request.Mode == grmCurrent ? grrNotFound
                         : request.Bof              ? grrBeforeFirst
                                                    : grrAfterLast;
        return;
      }
      found = request.Bof ? records.begin() : std::prev(records.end());
    } else if (request.Mode == grmCurrent) {
      found = records.find(at);
      if (found == records.end()) {
        request.Result = grrNotFound;
        return;
      }
    } else if (request.Mode == grmNext) {
      // The record at the given id need not exist any more: with ids 1 and 3 stored, the next
      // after 2 is 3.
      found = records.upper_bound(at);
      if (found == records.end()) {
        request.Result = grrAfterLast;
        return;
      }
    } else {
      // Finds the first id not below the given one and steps back from it. With ids 1 and 3
      // stored, the record before either 2 or 3 is 1.
      found = records.lower_bound(at);
      if (found == records.begin()) {
        request.Result = grrBeforeFirst;
        return;
      }
      --found;
    }
    // The position is changed only on success; a failed read leaves the id and both flags as the
    // caller set them.
    request.RecordID = IdOf(found->first);
    request.Bof = false;
    request.Eof = false;
    request.Result = grrFound;
    // Without a buffer the request only moves the position. With one, the whole record is copied,
    // so it must hold GetRecordBufferSize bytes.
    if (request.Buffer != nullptr) {
      const std::vector<uint8_t> buffer = table.Buffer(found->second);
      std::memcpy(request.Buffer, buffer.data(), buffer.size());
    }
  }

  MemoryTable table;
  MemoryStoragePageManager pages;
  // IndexFixture raises this once per completed change, and the index reads it through
  // GetChangeCounter. A test that alters the table directly has to raise it itself.
  int32_t changeCounter = 0;
  int reads = 0;
};

struct IndexFixture {
  IndexFixture(const std::vector<FieldSpec>& fields, const std::vector<ColumnSpec>& columns,
               uint16_t pageSize, bool unique = false, uint16_t pageHeaderSize = kPageHeaderSize)
      : source(fields, pageSize, pageHeaderSize),
        oracle(source.table, columns),
        index(&source),
        def(MakeIndex(columns)) {
    def->ObjectID = 7;
    def->Unique = unique ? 1 : 0;
    // The table is still empty here, so the build finds no records and entries arrive later
    // through Insert.
    index.CreateIndex(kSession, *def, TZDBIndexBuild::FromRecords);
  }

  ~IndexFixture() {
    try {
      source.pages.CancelChanges(kSession);
    } catch (...) {
    }
  }

  std::vector<uint8_t> Buffer(const Record& values) const { return source.table.Buffer(values); }

  // The cursor stores bare pointers into the buffers, so both must stay alive and unchanged while
  // it is in use. Without an old buffer that pointer is null.
  TZDBCursorRecord Cursor(Rid rid, const std::vector<uint8_t>& buffer,
                          const std::vector<uint8_t>* old = nullptr) const {
    TZDBCursorRecord cursor;
    cursor.SessionID = kSession;
    cursor.RecordBuffer = buffer.data();
    cursor.OldRecordBuffer = old != nullptr ? old->data() : nullptr;
    cursor.RecordID = IdOf(rid);
    return cursor;
  }

  // The record goes into the table before its key is inserted, so the index can already read it
  // through its owner. The counter rises only after the index call has returned.
  void Insert(Rid rid, Record values) {
    source.table.Put(rid, values);
    const std::vector<uint8_t> buffer = Buffer(values);
    index.InsertKey(Cursor(rid, buffer));
    ++source.changeCounter;
  }

  // Mirrors Insert: the key is removed while the record can still be read, and only then is the
  // record erased. An unknown id throws from at before anything changes.
  void Delete(Rid rid) {
    const std::vector<uint8_t> buffer = Buffer(source.table.Records.at(rid));
    index.DeleteKey(Cursor(rid, buffer));
    source.table.Records.erase(rid);
    ++source.changeCounter;
  }

  // As the table data updates a record: the old entry goes before the
  // record is written, the new one comes after.
  void Update(Rid rid, Record values) {
    // Both buffers are made before the first call because Put overwrites the old values, and the
    // second call still needs them. The two calls count as one change.
    const std::vector<uint8_t> old = Buffer(source.table.Records.at(rid));
    const std::vector<uint8_t> now = Buffer(values);
    index.UpdateKey(Cursor(rid, now, &old), true);
    source.table.Put(rid, values);
    index.UpdateKey(Cursor(rid, now, &old), false);
    ++source.changeCounter;
  }

  const Record& At(Rid rid) const { return source.table.Records.at(rid); }

  // Record ids in index order: by key, equal keys by record id.
  std::vector<Rid> Expected() const {
    std::vector<Rid> rids;
    for (const auto& [rid, values] : source.table.Records) rids.push_back(rid);
    // Breaking ties by id leaves no two records equal, so there is exactly one expected order:
    // equal keys at page 1, slots 2 and 0, come out as slot 0, then slot 2.
    std::stable_sort(rids.begin(), rids.end(), [&](const Rid& a, const Rid& b) {
      const int c = oracle.Compare(At(a), At(b));
      return c != 0 ? c < 0 : a < b;
    });
    return rids;
  }

  // Runs only the tree's own check, from the root page number held in the index's definition
  // rather than in def.
  void CheckTree() {
    TZDBBTreePage root(&source.pages, &index.KeyRef);
    root.OpenPage(kSession, index.IndexDef.RootPageNo);
    TZDBKeyPath path;
    root.CheckIntegrity(kSession, path);
  }

  // The order of these members matters: oracle reads the fields of source and index keeps a
  // pointer to it, so source must be built first and destroyed last.
  RecordSource source;
  Oracle oracle;
  TZDBBTreeRecordIndex index;
  std::unique_ptr<TZDBIndexDef> def;
};

}  // namespace zdb::test
