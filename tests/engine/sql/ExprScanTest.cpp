#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/sql/ZDBExprScan.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/sql/ZDBCursorFieldSource.h"
#include "engine/sql/ZDBExprPredicate.h"
#include "engine/sql/ZDBExpression.h"
#include "engine/storage/table/ZDBTableSearch.h"
#include "tests/engine/foundation/ErrorCode.h"
#include "tests/engine/sql/ExprTestSupport.h"
#include "tests/engine/storage/btree/BTreeTestSupport.h"

namespace zdb {
namespace {

using testing::Shape;
using testing::TTestRecords;

class ExprScan : public ::testing::Test {
 protected:
  ExprScan()
      : records_({{"BK0005", dtInteger},
                  {"Name", dtString, 20},
                  {"A", dtInteger},
                  {"B", dtInteger},
                  {"X", dtInteger},
                  {"Notes", dtMemo}}) {
    records_.Add();
    AddIndex("ByBK", 1, {{"BK0005", false, false}});
    AddIndex("ByBKDesc", 2, {{"BK0005", true, false}});
    AddIndex("ByNameNoCase", 3, {{"Name", false, true}});
    AddIndex("ByName", 4, {{"Name", false, false}});
    AddIndex("ByAB", 5, {{"A", false, false}, {"B", false, false}});
    AddIndex("ByX", 6, {{"X", false, false}});
    TZDBIndexDef* temp = AddIndex("Temp", 7, {{"X", false, false}});
    temp->Temporary = 1;
    temp->OwnerSessionID = 3;
    AddIndex("ByNotes", 8, {{"Notes", false, false}});
  }

  struct Column {
    const char* name;
    bool descending;
    bool noCase;
  };
  TZDBIndexDef* AddIndex(const char* name, int32_t id, std::vector<Column> columns) {
    TZDBIndexDef* def = indexes_.AddIndexDef();
    def->Name = name;
    def->ObjectID = id;
    for (const Column& c : columns) {
      def->SetColumnCount(def->GetColumnCount() + 1);
      TZDBIndexColumn& col = def->GetColumn(def->GetColumnCount() - 1);
      col.FieldName = c.name;
      col.Descending = c.descending ? 255 : 0;
      col.CaseInsensitive = c.noCase ? 255 : 0;
    }
    return def;
  }

  // "index:kind:values" of each key condition, values of the key columns.
  std::string Describe(const TZDBScanSearchConditionArray& conditions) {
    std::string out;
    for (int32_t i = 0; i < conditions.Count(); ++i) {
      const TZDBScanSearchCondition& c = *conditions[i];
      if (c.Predicate) continue;
      if (!out.empty()) out += " ";
      const auto* def = static_cast<TZDBIndexDef*>(indexes_.FindByObjectID(c.IndexID));
      out += def->Name + ":" + std::to_string(c.Kind) + ":";
      for (int32_t k = 0; k < c.KeyFieldCount; ++k) {
        const int32_t no = records_.GetFieldDefs().IndexOfName(def->GetColumn(k).FieldName);
        const TZDBFieldDef& f = *records_.GetFieldDefs().GetFieldDef(no);
        if (k) out += ",";
        if ((c.Key[no >> 3] >> (no & 7)) & 1) {
          out += "NULL";
        } else {
          TZDBVariant v;
          v.SetData(c.Key + f.MemoryOffset, f.MemorySize, false, f.BaseType);
          out += v.GetAsString();
        }
      }
    }
    return out;
  }

  // The filter's predicate over records_.
  std::unique_ptr<TZDBExprPredicate> Predicate(std::string_view filter,
                                               bool caseInsensitive = false, bool partial = false) {
    auto e = std::make_unique<TZDBExpression>();
    e->ParseCondition(&records_, filter, caseInsensitive, partial);
    return std::make_unique<TZDBExprPredicate>(
        std::move(e), nullptr, std::vector<std::unique_ptr<TZDBCursorFieldSource>>{});
  }

  std::string KeyConditions(std::string_view filter, bool caseInsensitive = false,
                            bool partial = false, int32_t session = 1) {
    std::unique_ptr<TZDBExprPredicate> p = Predicate(filter, caseInsensitive, partial);
    TZDBScanSearchConditionArray conditions;
    conditions.AddPredicate(p.get());
    DeriveKeyConditions(conditions, indexes_, session);
    return Describe(conditions);
  }

  TTestRecords records_;
  TZDBIndexDefs indexes_;
};

TEST_F(ExprScan, KeyConditionsPerOperatorAndIndex) {
  struct Case {
    const char* filter;
    const char* conditions;
  };
  const Case cases[] = {
      {"BK0005 > 24", "ByBK:3:24 ByBKDesc:2:24"},
      {"24 < BK0005", "ByBK:3:24 ByBKDesc:2:24"},
      {"BK0005 = 24", "ByBK:1:24 ByBKDesc:1:24"},
      {"BK0005 <= 24", "ByBK:4:24 ByBKDesc:5:24"},
      {"24 <= BK0005", "ByBK:5:24 ByBKDesc:4:24"},
      {"BK0005 <> 24", ""},
      {"BK0005 = 24 OR X = 1", ""},
      {"NOT BK0005 = 24", ""},
      {"BK0005 + 0 = 24", ""},
      {"BK0005 = A", ""},
      {"BK0005 IN (1, 2)", ""},
      {"X > 1 AND (BK0005 = 2 AND Name = 'a')", "ByX:3:1 ByBK:1:2 ByBKDesc:1:2 ByName:1:a"},
      {"Name = 'abc'", "ByName:1:abc"},
      {"Name LIKE 'ab%'", ""},
      {"UPPER(Name) = 'SMITH'", "ByNameNoCase:1:SMITH"},
      {"UPPER(Name) = 'Smith'", ""},
      {"LOWER(Name) = 'smith'", "ByNameNoCase:1:smith"},
      {"Name = '123456789012345678901234'", ""},
      {"X IS NOT NULL", "ByX:3:NULL"},
      {"X IS NULL", "ByX:1:NULL"},
      {"A = 1 AND B = 2", "ByAB:1:1,2"},
      {"B = 2 AND A = 1", "ByAB:1:1,2"},
      {"A = 1 AND B > 2", "ByAB:1:1"},
      {"A > 1 AND B = 2", "ByAB:3:1"},
      {"A = 1 AND B IS NULL", "ByAB:1:1,NULL"},
      {"Notes = 'x'", ""},
      // The key is the constant in the field's type, ordered as the field:
      // only a constant that keeps its value there and compares in the
      // field's order (a number against text compares as text) gives one.
      {"BK0005 >= 2.0", "ByBK:5:2 ByBKDesc:4:2"},
      {"BK0005 = 2.5", ""},
      {"BK0005 < 3.5", ""},
      {"BK0005 > '5'", ""},
      {"BK0005 = 99999999999", ""},
      {"Name = 5", "ByName:1:5"},
      // BETWEEN bounds a number column from both sides (the order of the
      // index decides which bound is which); text and partial bounds give
      // none.
      {"BK0005 BETWEEN 3 AND 9", "ByBK:5:3 ByBK:4:9 ByBKDesc:4:3 ByBKDesc:5:9"},
      {"BK0005 NOT BETWEEN 3 AND 9", ""},
      {"BK0005 BETWEEN 3 AND 9.5", ""},
      {"Name BETWEEN 'a' AND 'c'", ""},
      {"BK0005 + 1 BETWEEN 3 AND 9", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(KeyConditions(c.filter), c.conditions);
  }
  // The expression's case rule must match the index's.
  EXPECT_EQ(KeyConditions("Name = 'abc'", true), "ByNameNoCase:1:abc");
  EXPECT_EQ(KeyConditions("Name = 'Sm*'", false, true), "");
  // A temporary index serves only the session that made it.
  EXPECT_EQ(KeyConditions("X = 5", false, false, 3), "ByX:1:5 Temp:1:5");
}

// A key condition names the parts of the predicate its key range answers;
// the predicate itself stays as it was.
TEST_F(ExprScan, KeyConditionsNameThePartsTheyAnswer) {
  struct Case {
    const char* filter;
    const char* answers;  // per key condition, the parts it answers
  };
  const Case cases[] = {
      {"BK0005 > 24 AND Name = 'b' AND X = 1", "ByBK:0 ByBKDesc:0 ByName:1 ByX:2"},
      // A range below a value holds the NULL keys, which the comparison
      // refuses: it is still tested.
      {"24 >= BK0005 AND X + 0 = 1", "ByBK: ByBKDesc:"},
      {"X = 1", "ByX:0"},
      // A filter's nested AND is flattened, its parts last; an extension
      // answers its part too.
      {"(A = 1 AND X IS NULL) AND B = 2", "ByAB:1,0 ByX:2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    std::unique_ptr<TZDBExprPredicate> p = Predicate(c.filter);
    const std::string before = Shape(p->Expression().Root());
    TZDBScanSearchConditionArray conditions;
    conditions.AddPredicate(p.get());
    DeriveKeyConditions(conditions, indexes_, 1);
    std::string answers;
    for (int32_t i = 0; i < conditions.Count(); ++i) {
      const TZDBScanSearchCondition& k = *conditions[i];
      if (k.Predicate) continue;
      if (!answers.empty()) answers += " ";
      answers += static_cast<TZDBIndexDef*>(indexes_.FindByObjectID(k.IndexID))->Name + ":";
      for (size_t a = 0; a < k.Answers.size(); ++a) {
        EXPECT_EQ(k.Answers[a].Predicate, p.get());
        answers += (a ? "," : "") + std::to_string(k.Answers[a].Part);
      }
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(Shape(p->Expression().Root()), before);
  }
  // The unused derived conditions go; the chosen one moves with them.
  std::unique_ptr<TZDBExprPredicate> p = Predicate("BK0005 > 24 AND Name = 'b' AND X = 1");
  TZDBScanSearchConditionArray conditions;
  conditions.AddPredicate(p.get());
  DeriveKeyConditions(conditions, indexes_, 1);
  int32_t first = 1, second = -1;  // ByBK
  RemoveUnusedKeyConditions(conditions, first, second);
  EXPECT_EQ(Describe(conditions), "ByBK:3:24");
  EXPECT_EQ(first, 1);
}

// A part answers True, False or NULL; the parts tested together pass only
// when each is True.
TEST_F(ExprScan, TestPartsPassesWhenEveryPartNamedIsTrue) {
  uint8_t* record = records_.Add();
  records_.SetInt(record, "A", 1);
  records_.SetInt(record, "B", 2);
  std::unique_ptr<TZDBExprPredicate> p = Predicate("A = 1 AND B = 3 AND X = 4 AND B = 2");
  ASSERT_EQ(p->PartCount(), 4);
  const TZDBRecordRow row{record, nullptr};
  struct Case {
    std::vector<int32_t> parts;
    bool passes;
  };
  const Case cases[] = {{{}, true},   {{0}, true},  {{0, 3}, true},
                        {{1}, false}, {{2}, false}, {{0, 2, 3}, false}};
  for (const Case& c : cases) EXPECT_EQ(p->TestParts(row, c.parts), c.passes);
  EXPECT_FALSE(p->Test(row));
}

TEST_F(ExprScan, NodesWithoutABindingOrIndexColumns) {
  TZDBExpression e;
  e.ParseCondition(nullptr, "X = 1", false, false);
  TZDBScanSearchConditionArray conditions;
  EXPECT_EQ(testing::ErrorCodeOf(
                [&] { e.Root()->AddScanCondition(conditions, *indexes_.FindByName("ByX"), {}); }),
            ecScanRangeFieldUnbound);
  TZDBIndexDef empty;
  TZDBExpression bound;
  bound.ParseCondition(&records_, "X IS NULL", false, false);
  EXPECT_EQ(testing::ErrorCodeOf([&] { bound.Root()->AddScanCondition(conditions, empty, {}); }),
            ecScanKeyIndexEmpty);
}

// The fields of a table of the record-index tests, for field nodes.
class TTableFields : public TZDBExprFieldSource {
 public:
  explicit TTableFields(const test::MemoryTable& table) : table_(table) {}
  const TZDBFieldDefs& GetFieldDefs() const override { return table_.Fields; }
  const TZDBFieldDefs* GetVisibleFieldDefs() const override { return nullptr; }
  const uint8_t* GetRecordBuffer() const override { return nullptr; }
  int32_t GetRecordBufferSize() const override { return table_.Fields.GetRecordSize(); }
  void ReadBlob(const uint8_t*, int32_t, std::string& bytes) override { bytes.clear(); }

 private:
  const test::MemoryTable& table_;
};

// A filter on an indexed table reads only the records of its key range: the
// B-tree record index scans from the key condition the filter yields, the
// rest of the filter is tested on the records delivered, and the result is
// that of a full scan.
TEST(ExprScanOverIndex, FilterReadsOnlyItsKeyRange) {
  test::IndexFixture f({{"BK0005", dtInteger}, {"Name", dtString, 20}}, {{"BK0005"}}, 512);
  for (int i = 0; i < 300; ++i) {
    f.Insert(test::Rid{i / 50 + 1, static_cast<uint16_t>(i % 50)},
             {test::Value::Of((i * 37) % 100), test::Value::Of(i % 3 ? "bob" : "alice")});
  }
  TZDBIndexDefs defs;
  defs.AddIndexDef()->Assign(f.index.IndexDef);
  TTableFields fields(f.source.table);

  struct Case {
    const char* filter;
    size_t read;  // records in the key range
  };
  const Case cases[] = {
      {"BK0005 > 90 AND Name LIKE 'b%'", 27},
      {"90 < BK0005 AND Name LIKE 'b%'", 27},
      {"BK0005 = 42", 3},
      {"BK0005 <= 2 AND Name = 'alice'", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    auto e = std::make_unique<TZDBExpression>();
    e->ParseCondition(&fields, c.filter, false, false);
    const TZDBExprPredicate p(std::move(e), nullptr, {});
    size_t expected = 0;
    for (const auto& [rid, values] : f.source.table.Records) {
      const std::vector<uint8_t> buffer = f.Buffer(values);
      expected += p.Test({buffer.data(), nullptr});
    }

    TZDBScanSearchConditionArray conditions;
    conditions.AddPredicate(&p);
    DeriveKeyConditions(conditions, defs, test::kSession);
    ASSERT_EQ(conditions.Count(), 2);
    int32_t first = 1, second = -1;
    RemoveUnusedKeyConditions(conditions, first, second);
    // The scan tests the parts its key range does not answer.
    std::vector<int32_t> rest;
    for (int32_t part = 0; part < p.PartCount(); ++part) {
      bool answered = false;
      for (const TZDBPredicatePart& a : conditions[first]->Answers) answered |= a.Part == part;
      if (!answered) rest.push_back(part);
    }
    size_t read = 0, found = 0;
    auto state = f.index.CreateScanState();
    TZDBRecordID id;
    for (TZDBScanStep step = TZDBScanStep::First;
         f.index.ScanNext(test::kSession, {.Start = conditions[first]}, step, id, state.get());
         step = TZDBScanStep::Next) {
      ++read;
      const std::vector<uint8_t> buffer = f.Buffer(f.At(test::RidOf(id)));
      found += p.TestParts({buffer.data(), nullptr}, rest);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(read, c.read) << "of " << f.source.table.Records.size() << " records";
  }
}

}  // namespace
}  // namespace zdb
