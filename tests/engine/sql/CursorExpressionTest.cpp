// Expressions over the cursors of real tables, compiled into the predicates
// storage tests and plans with: filters and SQL conditions
// navigated against brute force in every order, the index a filter's
// comparisons choose, MEMO values read by a filter, Locate conditions,
// field defaults that are expressions, and the errors on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/sql/ZDBExprPredicate.h"
#include "engine/sql/ZDBExprServices.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/sql/ZDBLexer.h"
#include "engine/storage/cursor/ZDBLocalBLOBStream.h"
#include "engine/storage/record/ZDBMemoryRecordManager.h"
#include "engine/storage/table/ZDBFieldManager.h"
#include "engine/storage/table/ZDBIndexManager.h"
#include "engine/storage/table/ZDBMemoryEngine.h"
#include "engine/storage/table/ZDBProcessDatabaseData.h"
#include "engine/storage/table/ZDBTableSearch.h"
#include "platform/rtl/Variant.h"
#include "tests/engine/storage/FileTestSupport.h"
#include "tests/engine/storage/NavigationCheck.h"
#include "tests/engine/storage/TableTestSupport.h"

namespace zdb {
namespace {

using test::NativeErrorOf;
using test::TableCursor;

// A memory table's records that count the records read from them.
class CountingRecords final : public TZDBMemoryRecordManager {
 public:
  using TZDBMemoryRecordManager::TZDBMemoryRecordManager;
  void ReadRecord(int32_t sessionID, TZDBRecordRequest& request) override {
    TZDBMemoryRecordManager::ReadRecord(sessionID, request);
    if (request.Buffer && request.Result == grrFound) ++Reads;
  }
  int64_t Reads = 0;
};

// A memory table whose record storage a test replaces.
class CountingTable final : public TZDBMemoryTableData {
 public:
  using TZDBMemoryTableData::TZDBMemoryTableData;
  // Makes the (empty) table count the records it reads.
  CountingRecords& CountReads() {
    const auto& records = static_cast<const TZDBMemoryRecordManager&>(*RecordManager());
    auto counting = std::make_unique<CountingRecords>(records.RecordBufferSize(), records.Delta());
    CountingRecords& result = *counting;
    SetRecordManager(std::move(counting));
    return result;
  }
};

class CountingDatabase final : public TZDBProcessDatabaseData {
 public:
  CountingDatabase() : TZDBProcessDatabaseData(TZDBTableKind::Memory) {}
  TZDBTableData* CreateTableData(TZDBCursor& cursor) override {
    TZDBSectionGuard lock(Section());
    return AddTableData(std::make_unique<CountingTable>(this, cursor.TableName()));
  }
};

struct Row {
  int32_t Slot;
  int32_t Id;
  std::optional<int32_t> A;
  int32_t B;
  std::string Name;
  std::string Memo;
};

using Predicate = std::function<bool(const Row&)>;

constexpr int32_t kName = 3;
constexpr int32_t kMemo = 4;

// Fields ID (unique), A (0 to 11, or NULL), B (0 to 49), Name (a few
// lower-case names), M (a MEMO); indexes IID, IA, IName.
class CursorExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    db_.SetExpressionServices(&ExpressionServices());
    session_.SetSessionID(0);
    cursor_.SetSession(&session_);
    cursor_.SetTableName("T");
    TZDBFieldDefs fields;
    for (const char* name : {"ID", "A", "B"}) {
      TZDBFieldDef* def = fields.AddFieldDef();
      def->Name = name;
      def->SetDataType(dtInteger, 0);
    }
    TZDBFieldDef* name = fields.AddFieldDef();
    name->Name = "Name";
    name->SetDataType(dtString, 12);
    TZDBFieldDef* memo = fields.AddFieldDef();
    memo->Name = "M";
    memo->SetDataType(dtMemo, 0);
    memo->BlockSize = 64;
    TZDBIndexDefs indexes;
    for (const auto& [index, field, unique] :
         {std::tuple{"IID", "ID", true}, {"IA", "A", false}, {"IName", "Name", false}}) {
      auto def = std::make_unique<TZDBIndexDef>();
      def->Name = index;
      def->SetColumns({field}, {""}, {""});
      def->Unique = unique ? 1 : 0;
      indexes.AddDef(std::move(def));
    }
    TZDBConstraintDefs constraints;
    table_ = static_cast<CountingTable*>(db_.GetTableData(cursor_));
    table_->CreateTable(&cursor_, fields, indexes, constraints);
    cursor_.Attach(*table_);
  }

  // Makes the (empty) table count the records it reads.
  CountingRecords& CountReads() { return table_->CountReads(); }

  void Fill(int count, uint32_t seed) {
    static const char* const names[] = {"alice", "bob", "bert", "carl", "dora"};
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
      Row r{};
      r.Id = nextId_++;
      if (rng() % 8 != 0) r.A = static_cast<int32_t>(rng() % 12);
      r.B = static_cast<int32_t>(rng() % 50);
      r.Name = names[rng() % 5];
      for (uint32_t n = rng() % 6; n > 0; --n) r.Memo += static_cast<char>('v' + rng() % 5);
      Insert(r);
    }
    // Holes in the slots.
    for (int i = 0; i < count / 5; ++i) {
      auto it = rows_.begin();
      std::advance(it, rng() % rows_.size());
      Position(it->first);
      ASSERT_TRUE(cursor_.Delete());
      rows_.erase(it);
    }
  }
  void Insert(Row r) {
    cursor_.InitRecordBuffer(cursor_.RecordBuffer(), false);
    cursor_.SetInts({r.Id, r.A, r.B});
    const TZDBFieldDef& name = *cursor_.FieldDefs().GetFieldDef(kName);
    SetBufferBit(false, kName, cursor_.RecordBuffer());
    std::copy(r.Name.begin(), r.Name.end(), cursor_.RecordBuffer() + name.MemoryOffset);
    if (!r.Memo.empty()) {
      auto stream = table_->OpenBLOBStream(cursor_.SessionID(), cursor_.RecordBuffer(),
                                           TZDBLocalBLOBStream::kWrite, kMemo);
      stream->WriteBuffer(r.Memo.data(), static_cast<int32_t>(r.Memo.size()));
      stream->Modified = true;
      table_->WriteBLOBFromStream(cursor_.RecordBuffer(), kMemo, *stream);
    }
    ASSERT_TRUE(cursor_.Insert());
    r.Slot = cursor_.CurrentRecordID().PageNo;
    rows_[r.Slot] = r;
  }
  void Position(int32_t slot) {
    cursor_.RestorePosition({false, false, {slot, 0}});
    ASSERT_EQ(cursor_.GetRecord(grmCurrent), grrFound);
  }

  // The IDs of the rows that pass, in the order of the index ("" = slots).
  std::vector<int32_t> Expected(const std::string& index, const Predicate& passes) const {
    std::vector<Row> rows;
    for (const auto& [slot, r] : rows_) {
      if (passes(r)) rows.push_back(r);
    }
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& x, const Row& y) {
      if (index == "IA" && x.A != y.A) return x.A < y.A;  // NULL first
      if (index == "IName" && x.Name != y.Name) return x.Name < y.Name;
      return x.Slot < y.Slot;
    });
    std::vector<int32_t> ids;
    for (const Row& r : rows) ids.push_back(r.Id);
    return ids;
  }

  void SetFilter(const std::string& text) {
    cursor_.TakeFilter(CompileFilter(cursor_, text, false, false));
  }

  // The index the search of the cursor's conditions scans ("" = none);
  // "contradiction" when the conditions cannot all hold.
  std::string PlannedIndex() {
    TZDBTableLock lock(*table_);
    TZDBTableSearch search(*table_, cursor_, true, true);
    search.BuildScanConditions(nullptr, nullptr);
    if (!search.Plan()) return "contradiction";
    if (search.First < 0) return "";
    const auto* def = table_->IndexDefs().FindByObjectID(search.List[search.First]->IndexID);
    return def ? def->Name : "?";
  }

  CountingDatabase db_;
  test::TestSession session_;
  TableCursor cursor_;
  CountingTable* table_ = nullptr;
  std::map<int32_t, Row> rows_;
  int32_t nextId_ = 1;
};

struct FilterCase {
  const char* Text;
  Predicate Passes;
  const char* Plan;  // the index scanned in storage order
};

bool Is(const std::optional<int32_t>& a, const std::function<bool(int32_t)>& f) {
  return a && f(*a);
}

const std::vector<FilterCase>& FilterCases() {
  static const std::vector<FilterCase> cases = {
      {"A > 3 AND A <= 7",
       [](const Row& r) { return Is(r.A, [](int a) { return a > 3 && a <= 7; }); }, "IA"},
      {"A = 5", [](const Row& r) { return r.A == 5; }, "IA"},
      // NULL fails a comparison of a number with a field, though the key
      // range below a value holds the NULL keys.
      {"A < 5", [](const Row& r) { return Is(r.A, [](int a) { return a < 5; }); }, "IA"},
      {"3 >= A AND B > 10",
       [](const Row& r) { return Is(r.A, [](int a) { return a <= 3; }) && r.B > 10; }, "IA"},
      {"9 <= A AND B < 20",
       [](const Row& r) { return Is(r.A, [](int a) { return a >= 9; }) && r.B < 20; }, "IA"},
      {"ID = 17", [](const Row& r) { return r.Id == 17; }, "IID"},
      {"A > 7 AND A < 3", [](const Row&) { return false; }, "contradiction"},
      {"B < 10 OR A = 2", [](const Row& r) { return r.B < 10 || r.A == 2; }, ""},
      {"A IS NULL", [](const Row& r) { return !r.A; }, "IA"},
      // Both bounds answer BETWEEN; NULL keys lie outside them, and a NULL
      // bound's range (the NULL keys) fails it.
      {"A BETWEEN 3 AND 6",
       [](const Row& r) { return Is(r.A, [](int a) { return a >= 3 && a <= 6; }); }, "IA"},
      {"A BETWEEN 6 AND 3", [](const Row&) { return false; }, "contradiction"},
      {"A BETWEEN NULL AND 6", [](const Row&) { return false; }, "IA"},
      {"A BETWEEN 2 AND 8 AND B > 10",
       [](const Row& r) { return Is(r.A, [](int a) { return a >= 2 && a <= 8; }) && r.B > 10; },
       "IA"},
      {"Name = 'bob' AND A < 6",
       [](const Row& r) { return r.Name == "bob" && Is(r.A, [](int a) { return a < 6; }); },
       "IName"},
      // Constants that an INTEGER key cannot hold, or that compare as text,
      // use no index.
      {"A = 2.5", [](const Row&) { return false; }, ""},
      {"A < 3.5", [](const Row& r) { return Is(r.A, [](int a) { return a <= 3; }); }, ""},
      {"A > '5'",
       [](const Row& r) { return Is(r.A, [](int a) { return std::to_string(a) > "5"; }); }, ""},
      // A prefix comparison uses no index.
      {"Name LIKE 'b%'", [](const Row& r) { return r.Name[0] == 'b'; }, ""},
      {"M LIKE '%z%'", [](const Row& r) { return r.Memo.find('z') != std::string::npos; }, ""},
      {"M IS NULL AND B >= 25", [](const Row& r) { return r.Memo.empty() && r.B >= 25; }, ""},
  };
  return cases;
}

// Filters give what brute force gives, in storage order, in the order of
// the index the filter scans and in the order of another index (each plan
// walks differently); the indexable ones choose their index.
TEST_F(CursorExpressionTest, FilteredNavigationEqualsBruteForce) {
  Fill(600, 7);
  for (const FilterCase& c : FilterCases()) {
    SCOPED_TRACE(c.Text);
    SetFilter(c.Text);
    cursor_.UseIndex("");
    EXPECT_EQ(PlannedIndex(), c.Plan);
    for (const std::string index : {"", "IA", "IName"}) {
      SCOPED_TRACE("order '" + index + "'");
      cursor_.UseIndex(index);
      uint8_t* const buffer = cursor_.RecordBuffer();
      test::ExpectNavigation(cursor_, Expected(index, c.Passes));
      // MEMO values were read through the buffer of each candidate.
      EXPECT_EQ(cursor_.RecordBuffer(), buffer);
    }
  }
}

// A range on the cursor's index and a filter comparing the same column
// merge into one bound; with the range the tighter bound and another index
// answering the filter, the merged bound is still tested on every record.
TEST_F(CursorExpressionTest, ARangeAndAFilterOnItsColumnKeepTheTighterBound) {
  Fill(600, 5);
  cursor_.UseIndex("IA");
  struct Bound {
    std::optional<int32_t> Value;
    bool Exclusive;
  };
  const Bound lows[] = {{std::nullopt, false}, {2, false}, {2, true}, {5, false}};
  const Bound highs[] = {{std::nullopt, false}, {6, false}, {6, true}, {9, true}};
  const FilterCase filters[] = {
      {"A > 0 AND ID = 17", [](const Row& r) { return r.Id == 17 && r.A > 0; }, "IID"},
      {"A >= 1 AND ID <= 60", [](const Row& r) { return r.Id <= 60 && r.A >= 1; }, nullptr},
      {"A <= 10 AND Name = 'bob'",
       [](const Row& r) { return r.Name == "bob" && Is(r.A, [](int a) { return a <= 10; }); },
       nullptr},
      {"A < 11 AND (B < 10 OR Name = 'carl')",
       [](const Row& r) {
         return (r.B < 10 || r.Name == "carl") && Is(r.A, [](int a) { return a < 11; });
       },
       nullptr},
  };
  std::set<std::string> plans;
  for (const FilterCase& f : filters) {
    SetFilter(f.Text);
    for (const Bound& low : lows) {
      for (const Bound& high : highs) {
        if (!low.Value && !high.Value) continue;
        SCOPED_TRACE(std::string(f.Text) + " in (" + (low.Value ? std::to_string(*low.Value) : "") +
                     (low.Exclusive ? " excl" : "") + ", " +
                     (high.Value ? std::to_string(*high.Value) : "") +
                     (high.Exclusive ? " excl" : "") + ")");
        std::vector<uint8_t> lowKey = cursor_.Key({std::nullopt, low.Value.value_or(0)});
        std::vector<uint8_t> highKey = cursor_.Key({std::nullopt, high.Value.value_or(0)});
        cursor_.SetRange(low.Value ? lowKey.data() : nullptr, high.Value ? highKey.data() : nullptr,
                         1, 1, low.Exclusive, high.Exclusive);
        const std::string plan = PlannedIndex();
        plans.insert(plan);
        if (f.Plan) {
          EXPECT_EQ(plan, f.Plan);
        }
        test::ExpectNavigation(
            cursor_, Expected("IA", [&](const Row& r) {
              if (!f.Passes(r) || !r.A) return false;
              const int32_t a = *r.A;
              const bool aboveLow =
                  !low.Value || (low.Exclusive ? a > *low.Value : a >= *low.Value);
              const bool belowHigh =
                  !high.Value || (high.Exclusive ? a < *high.Value : a <= *high.Value);
              return aboveLow && belowHigh;
            }));
        cursor_.CancelRange();
      }
    }
  }
  // Both kinds of plan were met: the range's own index, and another one.
  EXPECT_TRUE(plans.count("IA"));
  EXPECT_TRUE(plans.count("IID") || plans.count("IName"));
}

// A SQL condition set on the cursor binds to its fields and holds together
// with the filter; the caller keeps it, and another cursor of the table
// shares it, walked in another order in between.
TEST_F(CursorExpressionTest, SqlConditionHoldsWithTheFilter) {
  Fill(300, 3);
  TZDBExpression condition;
  TZDBLexer lexer("A BETWEEN 2 AND 8 AND Name <> 'carl'", nullptr);
  lexer.NextCommand();
  condition.ParseBooleanExpression(nullptr, &lexer);
  const std::shared_ptr<TZDBExprPredicate> compiled =
      CompileCondition(condition, cursor_, nullptr, nullptr);
  cursor_.SetCondition(compiled);
  TableCursor other;
  other.SetSession(&session_);
  other.SetTableName("T");
  other.Attach(*table_);
  other.SetCondition(compiled);
  other.UseIndex("IName");
  const Predicate inCondition = [](const Row& r) {
    return Is(r.A, [](int a) { return a >= 2 && a <= 8; }) && r.Name != "carl";
  };
  for (const std::string index : {"", "IA"}) {
    SCOPED_TRACE("order '" + index + "'");
    cursor_.UseIndex(index);
    test::ExpectNavigation(cursor_, Expected(index, inCondition));
    test::ExpectNavigation(other, Expected("IName", inCondition));
    SetFilter("B >= 30");
    test::ExpectNavigation(
        cursor_, Expected(index, [&](const Row& r) { return inCondition(r) && r.B >= 30; }));
    test::ExpectNavigation(other, Expected("IName", inCondition));
    cursor_.TakeFilter(nullptr);
  }
  cursor_.SetCondition(nullptr);
  EXPECT_EQ(cursor_.GetRecordCount(), static_cast<int64_t>(rows_.size()));
}

// Locate goes to the first record in the cursor's order that meets the
// condition and the cursor's own filter; not found, the cursor stays.
TEST_F(CursorExpressionTest, LocateConditionsFindTheFirstInCursorOrder) {
  Fill(200, 9);
  auto locate = [&](std::unique_ptr<TZDBExprPredicate> condition) -> std::optional<int32_t> {
    if (!table_->LocateRecord(cursor_, condition.get())) return std::nullopt;
    return cursor_.Int(0);
  };
  auto first = [&](const std::string& index, const Predicate& p) -> std::optional<int32_t> {
    const std::vector<int32_t> ids = Expected(index, p);
    if (ids.empty()) return std::nullopt;
    return ids.front();
  };
  TZDBVariant eight;
  eight.SetAsInteger(8);
  for (const std::string index : {"", "IA", "IName"}) {
    SCOPED_TRACE("order '" + index + "'");
    cursor_.UseIndex(index);
    EXPECT_EQ(locate(CompileKeyCondition(cursor_, "Name", rtl::Variant("BERT"), true, false)),
              first(index, [](const Row& r) { return r.Name == "bert"; }));
    EXPECT_EQ(
        locate(CompileKeyCondition(cursor_, "Name;A", rtl::VarArrayOf({"b", 4}), false, true)),
        first(index, [](const Row& r) { return r.Name[0] == 'b' && r.A == 4; }));
    EXPECT_EQ(locate(CompileFieldCondition(cursor_, "A", eight, 5)),
              first(index, [](const Row& r) { return Is(r.A, [](int a) { return a >= 8; }); }));
    SetFilter("B < 10");
    EXPECT_EQ(locate(CompileFieldCondition(cursor_, "A", eight, 5)), first(index, [](const Row& r) {
                return r.B < 10 && Is(r.A, [](int a) { return a >= 8; });
              }));
    cursor_.TakeFilter(nullptr);

    Position(rows_.begin()->first);
    const TZDBRecordID at = cursor_.CurrentRecordID();
    EXPECT_EQ(locate(CompileKeyCondition(cursor_, "Name", rtl::Variant("zed"), false, false)),
              std::nullopt);
    EXPECT_EQ(cursor_.CurrentRecordID(), at);
    EXPECT_FALSE(cursor_.Bof() || cursor_.Eof());
  }
}

// Defaults whose text is an expression are evaluated for each new record;
// a number, or a text that reads as a field name, stays a constant.
TEST_F(CursorExpressionTest, ExpressionDefaultsAreEvaluated) {
  TZDBFieldDefs fields;
  struct Default {
    const char* Name;
    TZDBSQLDataType Type;
    const char* Text;
    const char* Value;
  };
  const Default defaults[] = {
      {"N", dtInteger, "1 + 2", "3"},     {"S", dtString, "'ab' || 'cd'", "abcd"},
      {"U", dtString, "UPPER('x')", "X"}, {"C", dtInteger, "5", "5"},
      {"T", dtString, "abc", "abc"},
  };
  for (const Default& d : defaults) {
    TZDBFieldDef* def = fields.AddFieldDef();
    def->Name = d.Name;
    def->SetDataType(d.Type, d.Type == dtString ? 10 : 0);
    def->DefaultValue.SetAsString(d.Text);
  }
  TableCursor cursor;
  cursor.SetSession(&session_);
  cursor.SetTableName("D");
  TZDBIndexDefs indexes;
  TZDBConstraintDefs constraints;
  TZDBTableData& table = *db_.GetTableData(cursor);
  table.CreateTable(&cursor, fields, indexes, constraints);
  cursor.Attach(table);
  cursor.InitRecordBuffer(cursor.RecordBuffer(), false);
  table.ApplyDefaultValues(nullptr, cursor.RecordBuffer());
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(defaults)); ++i) {
    SCOPED_TRACE(defaults[i].Text);
    TZDBVariant value;
    cursor.GetFieldValue(value, i, true);
    ASSERT_FALSE(value.IsNull());
    EXPECT_EQ(value.GetAsString(), defaults[i].Value);
  }
}

// A filter whose comparisons an index answers reads the records of its key
// range only (at most once to test the rest of the filter and once more to
// show the passing ones); a filter no index answers reads every record.
TEST_F(CursorExpressionTest, IndexedFilterReadsOnlyItsKeyRange) {
  CountingRecords& records = CountReads();
  Fill(600, 7);
  struct Case {
    const char* Text;
    Predicate InRange;  // the records of the key range the filter scans
    Predicate Passes;
  };
  const Case cases[] = {
      {"A > 9 AND B < 20", [](const Row& r) { return Is(r.A, [](int a) { return a > 9; }); },
       [](const Row& r) { return Is(r.A, [](int a) { return a > 9; }) && r.B < 20; }},
      {"A = 4", [](const Row& r) { return r.A == 4; }, [](const Row& r) { return r.A == 4; }},
      {"ID <= 30 AND B >= 25", [](const Row& r) { return r.Id <= 30; },
       [](const Row& r) { return r.Id <= 30 && r.B >= 25; }},
      {"A + 0 > 9 AND B < 20", [](const Row&) { return true; },
       [](const Row& r) { return Is(r.A, [](int a) { return a > 9; }) && r.B < 20; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    SetFilter(c.Text);
    cursor_.UseIndex("");
    const size_t inRange = Expected("", c.InRange).size();
    const std::vector<int32_t> passing = Expected("", c.Passes);
    records.Reads = 0;
    EXPECT_EQ(test::StepAll(cursor_, true), passing);
    EXPECT_GE(records.Reads, static_cast<int64_t>(inRange));
    EXPECT_LE(records.Reads, static_cast<int64_t>(inRange + passing.size()));
  }
}

TEST_F(CursorExpressionTest, Errors) {
  Fill(20, 1);
  EXPECT_EQ(NativeErrorOf([&] { CompileFilter(cursor_, "  ", false, false); }),
            ecExprConditionBlank);
  EXPECT_EQ(NativeErrorOf([&] { CompileFilter(cursor_, "Q = 1", false, false); }),
            ecExprFieldNotFound);
  EXPECT_EQ(NativeErrorOf([&] { table_->LocateRecord(cursor_, nullptr); }),
            ecTableLocateNoCondition);

  // A MEMO field cannot be read without a table behind the cursor.
  test::TestCursor loose;
  loose.UseFields(cursor_.FieldDefs());
  std::vector<uint8_t> record(static_cast<size_t>(cursor_.Layout().RecordBufferSize), 0);
  loose.SetRecordBuffer(record.data());
  const std::unique_ptr<TZDBExprPredicate> memo = CompileFilter(loose, "M = 'x'", false, false);
  EXPECT_EQ(NativeErrorOf([&] { memo->Test({record.data(), nullptr}); }), ecExprNoFieldSource);
}

}  // namespace
}  // namespace zdb
