/*
 * Checks how a filter text becomes index key conditions, and that scanning by such a condition
 * finds the same records as testing the whole filter on each one. The order of calls matters:
 * parse, add the expression to the condition array, build the index conditions, drop those of the
 * indexes not chosen, detach the comparisons the scan answers, scan, then reattach them. Entry 0
 * of the array holds the filter itself, so key conditions start at position 1. The fixture tests
 * compare conditions and expression trees as text, while the last test runs a real B-tree scan and
 * counts what it reads.
 */
#include "engine/sql/ZDBExprScan.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/sql/ZDBExpression.h"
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
    // Shares column X with ByX but belongs to session 3. KeyConditions builds for session 1 by
    // default, so Temp appears in a result only when a test passes 3.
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
      // Grows the key by one column and fills the last slot, so the order of the list is the order
      // of the key: ByAB gets A in slot 0 and B in slot 1.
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
      // Skips the entry that carries the filter expression, which has no index or key to print.
      if (c.Expression) continue;
      if (!out.empty()) out += " ";
      const auto* def = static_cast<TZDBIndexDef*>(indexes_.FindByObjectID(c.IndexID));
      out += def->Name + ":" + std::to_string(c.Kind) + ":";
      // KeyFieldCount can be smaller than the index's column count: "A = 1 AND B > 2" fills only A
      // of ByAB and prints one value.
      for (int32_t k = 0; k < c.KeyFieldCount; ++k) {
        const int32_t no = records_.GetFieldDefs().IndexOfName(def->GetColumn(k).FieldName);
        const TZDBFieldDef& f = *records_.GetFieldDefs().GetFieldDef(no);
        if (k) out += ",";
        // The key is laid out like a record: a bitmap with one bit per field, set for NULL, and
        // values at the field's own offset. The bit is found by field number, not by position in
        // the index: X is field 4, so byte 0, bit 4.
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

  // Builds the conditions as the given session would see them and returns them as text, so nothing
  // in the result depends on the local expression or array.
  std::string KeyConditions(std::string_view filter, bool caseInsensitive = false,
                            bool partial = false, int32_t session = 1) {
    TZDBExpression e;
    e.ParseCondition(&records_, filter, caseInsensitive, partial);
    TZDBScanSearchConditionArray conditions;
    conditions.AddExpression(&e);
    BuildIndexConditions(conditions, indexes_, session);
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
  // Kinds read 1 for =, 2 for <, 3 for >, 4 for <= and 5 for >=, in index order. A constant on the
  // left flips the operator and a descending index flips it again: "24 <= BK0005" is >= on the
  // field, so 5 on ByBK and 4 on ByBKDesc. IS NOT NULL becomes "greater than NULL" because NULL
  // keys sort first.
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    EXPECT_EQ(KeyConditions(c.filter), c.conditions);
  }
  // The expression's case rule must match the index's.
  EXPECT_EQ(KeyConditions("Name = 'abc'", true), "ByNameNoCase:1:abc");
  // With the partial flag set, 'Sm*' yields no key condition, although plain equality on Name
  // would use ByName.
  EXPECT_EQ(KeyConditions("Name = 'Sm*'", false, true), "");
  // A temporary index serves only the session that made it.
  EXPECT_EQ(KeyConditions("X = 5", false, false, 3), "ByX:1:5 Temp:1:5");
}

TEST_F(ExprScan, ChosenComparisonsLeaveTheFilterDuringTheScan) {
  TZDBExpression e;
  e.ParseCondition(&records_, "BK0005 > 24 AND Name = 'b' AND X = 1", false, false);
  TZDBScanSearchConditionArray conditions;
  conditions.AddExpression(&e);
  BuildIndexConditions(conditions, indexes_, 1);
  ASSERT_EQ(Describe(conditions), "ByBK:3:24 ByBKDesc:2:24 ByName:1:b ByX:1:1");
  // Both are positions in the condition array, and -1 means there is no second condition.
  int32_t first = 1, second = -1;  // the scan uses ByBK
  RemoveUnusedIndexConditions(conditions, first, second);
  EXPECT_EQ(Describe(conditions), "ByBK:3:24");
  EXPECT_EQ(first, 1);
  DetachChosenConditions(conditions, first, second);
  EXPECT_EQ(Shape(e.Root()), "AND(=(Name,'b'),=!(X,1))");
  // The comparison comes back as the last operand, not in its old place. The order under AND
  // changes, but not the result.
  ReattachChosenConditions(conditions, first, second);
  EXPECT_EQ(Shape(e.Root()), "AND(=(Name,'b'),=!(X,1),>!(BK0005,24))");

  struct Case {
    const char* filter;
    const char* during;  // the filter while the scan over the first key condition runs
    const char* after;
  };
  const Case cases[] = {
      // A range below a value holds the NULL keys, which the comparison
      // refuses: it stays in the filter.
      {"24 >= BK0005 AND X + 0 = 1", "AND(>=!(24,BK0005),=!(sum(X,0),1))",
       "AND(>=!(24,BK0005),=!(sum(X,0),1))"},
      // A lone comparison leaves an empty expression.
      {"X = 1", "", "=!(X,1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    TZDBExpression filter;
    filter.ParseCondition(&records_, c.filter, false, false);
    TZDBScanSearchConditionArray scan;
    scan.AddExpression(&filter);
    BuildIndexConditions(scan, indexes_, 1);
    int32_t chosen = 1, none = -1;
    RemoveUnusedIndexConditions(scan, chosen, none);
    DetachChosenConditions(scan, chosen, none);
    // A filter emptied by detaching is compared as empty text instead of handing its root to
    // Shape.
    EXPECT_EQ(filter.IsEmptyCondition() ? "" : Shape(filter.Root()), c.during);
    ReattachChosenConditions(scan, chosen, none);
    EXPECT_EQ(Shape(filter.Root()), c.after);
  }
}

// Parsing without a field source succeeds; the error comes only when the node is asked for a scan
// condition. The second case has a bound field but an index with no columns.
TEST_F(ExprScan, NodesWithoutABindingOrIndexColumns) {
  TZDBExpression e;
  e.ParseCondition(nullptr, "X = 1", false, false);
  TZDBScanSearchConditionArray conditions;
  EXPECT_EQ(testing::ErrorCodeOf(
                [&] { e.Root()->AddScanCondition(conditions, *indexes_.FindByName("ByX"), &e); }),
            20054);
  TZDBIndexDef empty;
  TZDBExpression bound;
  bound.ParseCondition(&records_, "X IS NULL", false, false);
  EXPECT_EQ(
      testing::ErrorCodeOf([&] { bound.Root()->AddScanCondition(conditions, empty, &bound); }),
      20255);
}

// The fields of a table of the record-index tests, for field nodes.
class TTableFields : public TZDBExprFieldSource {
 public:
  // Keeps a reference, so the table must outlive this object.
  explicit TTableFields(const test::MemoryTable& table) : table_(table) {}
  const TZDBFieldDefs& GetFieldDefs() const override { return table_.Fields; }
  const TZDBFieldDefs* GetVisibleFieldDefs() const override { return nullptr; }
  // There is no current record here; the test hands each record to the expression through
  // SetRecordBuffer before evaluating it.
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
  // 37 and 100 share no factor, so each key from 0 to 99 occurs exactly three times: 42 comes from
  // i = 66, 166 and 266. Of the three records with one key, exactly one is "alice".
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
  // Keys 91 to 99 give 9 * 3 = 27 reads, of which 18 are "bob". Keys 0 to 2 give 9 reads, and as
  // no key is NULL the range below 2 holds nothing more.
  const Case cases[] = {
      {"BK0005 > 90 AND Name LIKE 'b%'", 27},
      {"90 < BK0005 AND Name LIKE 'b%'", 27},
      {"BK0005 = 42", 3},
      {"BK0005 <= 2 AND Name = 'alice'", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    TZDBExpression e;
    e.ParseCondition(&fields, c.filter, false, false);
    // Counts the matches with the complete filter over all records. This must happen before
    // detaching, which takes comparisons out of the same expression.
    size_t expected = 0;
    for (const auto& [rid, values] : f.source.table.Records) {
      const std::vector<uint8_t> buffer = f.Buffer(values);
      e.SetRecordBuffer(buffer.data(), false);
      expected += e.GetBooleanValue();
    }

    TZDBScanSearchConditionArray conditions;
    conditions.AddExpression(&e);
    BuildIndexConditions(conditions, defs, test::kSession);
    // One entry for the filter and one for the single index, which makes position 1 the scan's
    // condition.
    ASSERT_EQ(conditions.Count(), 2);
    int32_t first = 1, second = -1;
    RemoveUnusedIndexConditions(conditions, first, second);
    DetachChosenConditions(conditions, first, second);
    size_t read = 0, found = 0;
    // The same state goes to each ScanNext call of this scan; the step is First once and Next from
    // then on.
    auto state = f.index.CreateScanState();
    TZDBRecordID id;
    for (TZDBScanStep step = TZDBScanStep::First;
         f.index.ScanNext(test::kSession, {.Start = conditions[first]}, step, id, state.get());
         step = TZDBScanStep::Next) {
      // Counted before the remaining filter is tested, so this measures the key range and not the
      // matches.
      ++read;
      const std::vector<uint8_t> buffer = f.Buffer(f.At(test::RidOf(id)));
      e.SetRecordBuffer(buffer.data(), false);
      // "BK0005 = 42" leaves nothing to test, so each delivered record counts and the short
      // circuit avoids evaluating an empty expression.
      found += e.IsEmptyCondition() || e.GetBooleanValue();  // all taken by the scan
    }
    ReattachChosenConditions(conditions, first, second);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(read, c.read) << "of " << f.source.table.Records.size() << " records";
  }
}

}  // namespace
}  // namespace zdb
