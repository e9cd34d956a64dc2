// The dataset layer's field and index lists and the converters between the
// dataset base's definitions, those lists and the engine's definitions.
#include "engine/dataset/ZDBDefConverters.h"
#include "engine/foundation/ZDBErrorCodes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/dataset/ZDBAdvDefs.h"
#include "platform/db/FieldDefs.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using testing::ErrorCodeOf;

// The pointer from the first Add is used again after a second Add, so the list must not move its
// items when it grows. The copy is taken before the source changes, which is what tells a deep
// copy from shared values.
TEST(AdvFieldDefs, FindAndDeleteIgnoreCaseAndCopiesAreDeep) {
  TZDBAdvFieldDefs list;
  TZDBAdvFieldDef* name = list.Add();
  name->Name = "NAME";
  name->DefaultValue.SetAsString("none");
  name->MinValue.SetAsInteger(3);
  list.Add()->Name = "Qty";
  // A new definition starts with these values: no field number yet, blob blocks of 100 * 1024
  // bytes and an autoincrement limit as wide as the type allows.
  EXPECT_EQ(name->FieldNo, -1);
  EXPECT_EQ(name->BlobBlockSize, 102400);
  EXPECT_EQ(name->AutoIncMaxValue, INT64_MAX);

  TZDBAdvFieldDefs copy;
  copy.Assign(list);
  name->DefaultValue.SetAsString("changed");
  ASSERT_NE(copy.Find("name"), nullptr);
  EXPECT_EQ(copy.Find("name")->DefaultValue.GetAsString(), "none");
  EXPECT_EQ(copy.Find("name")->MinValue.GetAsInteger(), 3);
  EXPECT_TRUE(copy.Find("name")->MaxValue.IsNull());

  // The item is stored as NAME, so both deletes depend on a match without case; the second finds
  // nothing left and must raise instead of passing silently.
  list.Delete("name");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0)->Name, "Qty");
  std::string message;
  EXPECT_EQ(ErrorCodeOf([&] { list.Delete("name"); }, &message), ecAdvFieldNotFound);
  // rfind from position 0 tests only how the message begins; whatever follows is left open.
  EXPECT_EQ(message.rfind("Field 'name' not found", 0), 0u) << message;
}

// Two separate signs make an index temporary. The second entry has only its name to show it, since
// its flag is not set, while sort1 has an ordinary name and only the flag.
TEST(AdvIndexDefs, AssignSkippingTemporaryDropsMarkedAndNamedOnes) {
  TZDBAdvIndexDefs source;
  source.Add()->Name = "idxPrimaryKey";
  source.Add()->Name = "ixTemporaryByName";
  TZDBAdvIndexDef* marked = source.Add();
  marked->Name = "sort1";
  marked->Temporary = true;
  TZDBAdvIndexDefs all, kept;
  all.Assign(source, false);
  kept.Assign(source, true);
  EXPECT_EQ(all.Count(), 3);
  ASSERT_EQ(kept.Count(), 1);
  EXPECT_EQ(kept.GetItem(0)->Name, "idxPrimaryKey");
}

class IndexBuildTest : public ::testing::Test {
 protected:
  IndexBuildTest() {
    for (const char* n : {"Code", "Book", "Name"}) {
      TZDBFieldDef* def = fields_.AddFieldDef();
      def->Name = n;
      // The columns are 30 wide, so the 20 that the cases expect where no size is given is not
      // simply the field's length.
      def->SetDataType(dtString, 30);
    }
  }
  TZDBFieldDefs fields_;
};

// An option with an empty column list covers all columns, as in the second case; a list narrows
// it, so in the third only Book ignores case. Sizes go by position and an empty entry still holds
// its place: "5;;9" gives 5, the default 20, then 9. Names may be parted by comma or semicolon,
// with blanks around them.
TEST_F(IndexBuildTest, ColumnsTakeTheirDirectionCaseAndSize) {
  struct Case {
    const char* fields;
    const char* desc;
    const char* caseIns;
    const char* sizes;
    uint8_t options;
    const char* expected;  // per column: A/D, C/I, size
  } cases[] = {
      {"Code,Book", "Book", "", "", 0, "AC20 DC20"},
      {"Code;Book", "", "", "", kIndexDescending, "DC20 DC20"},
      {"Code;Book", "", "book", "7;", kIndexCaseInsensitive, "AC7 AI20"},
      {"Code; Book ;Name", "", "", "5;;9", kIndexCaseInsensitive, "AI5 AI20 AI9"},
  };
  for (const Case& c : cases) {
    TZDBIndexDef def;
    BuildEngineIndexDef("ix", c.fields, fields_, c.sizes, c.caseIns, c.desc, false, c.options, def);
    // Each column becomes one short word, so a single comparison checks the number of columns,
    // their order and their three attributes.
    std::string got;
    for (int32_t i = 0; i < def.GetColumnCount(); ++i) {
      const TZDBIndexColumn& col = def.GetColumn(i);
      if (!got.empty()) got += ' ';
      got += col.Descending ? 'D' : 'A';
      got += col.CaseInsensitive ? 'I' : 'C';
      got += std::to_string(col.MaxIndexedSize);
    }
    EXPECT_EQ(got, c.expected) << c.fields << " / " << c.desc << " / " << c.caseIns;
  }
}

TEST_F(IndexBuildTest, ARefusedDefinitionNamesWhatIsMissing) {
  TZDBIndexDef def;
  EXPECT_EQ(
      ErrorCodeOf([&] { BuildEngineIndexDef("", "Code", fields_, "", "", "", false, 0, def); }),
      ecAdvIndexNameEmpty);
  // The field list is not empty text here, but it splits into no names at all, which counts as
  // having no fields.
  EXPECT_EQ(
      ErrorCodeOf([&] { BuildEngineIndexDef("ix", " ; ", fields_, "", "", "", false, 0, def); }),
      ecAdvIndexNoFields);
  std::string message;
  EXPECT_EQ(ErrorCodeOf(
                [&] { BuildEngineIndexDef("ix", "Code;Room", fields_, "", "", "", false, 0, def); },
                &message),
            ecAdvIndexFieldMissing);
  EXPECT_EQ(message.rfind("Cannot find index field 'Room'", 0), 0u) << message;
}

// The steps depend on each other: the index conversion resolves its columns in the engine fields,
// so these are built first, and only a further AdvToEngineDefs call, now given the filled indexes,
// can derive constraints from them.
TEST_F(IndexBuildTest, KeyIndexesGiveTheirConstraintsAndAnEngineIndexReadsBack) {
  TZDBAdvFieldDefs list;
  for (const char* n : {"Code", "Book"}) {
    TZDBAdvFieldDef* f = list.Add();
    f->Name = n;
    f->DataType = dtInteger;
  }
  list.GetItem(0)->Required = true;
  list.GetItem(1)->MaxValue.SetAsInteger(99);
  TZDBAdvIndexDefs indexes;
  TZDBAdvIndexDef* unique = indexes.Add();
  unique->Name = "ByCode";
  unique->Fields = "Code,Book";
  unique->Options = kIndexUnique;
  TZDBAdvIndexDef* primary = indexes.Add();
  primary->Name = "idxPrimaryKey";
  primary->Fields = "Book";
  // Both flags are set, yet this index gives one constraint, C_PK$Book, and no unique one beside
  // it.
  primary->Options = kIndexPrimary | kIndexUnique;
  TZDBAdvIndexDef* plain = indexes.Add();
  plain->Name = "Plain";
  plain->Fields = "Code";

  TZDBFieldDefs engineFields;
  TZDBIndexDefs engineIndexes;
  TZDBConstraintDefs constraints;
  AdvToEngineDefs(list, engineFields, engineIndexes, false, constraints);
  AdvIndexListToEngine(indexes, engineFields, engineIndexes);
  AdvToEngineDefs(list, engineFields, engineIndexes, false, constraints);
  std::vector<std::string> names;
  for (int32_t i = 0; i < constraints.GetCount(); ++i)
    names.push_back(std::to_string(constraints.GetConstraintDef(i)->Kind) + " " +
                    constraints.GetConstraintDef(i)->Name);
  // Kind 3 comes from Code being required and kind 4 from the maximum on Book; a single bound is
  // enough for a check. The key constraints follow, named after their columns, and Plain adds
  // none.
  EXPECT_EQ(names, (std::vector<std::string>{"3 ", "4 ", "2 C_Unique$Code$Book", "0 C_PK$Book"}));
  EXPECT_EQ(constraints.GetConstraintDef(0)->Pairs[2].Name, "Code");

  // A temporary table keeps the key constraints only.
  AdvToEngineDefs(list, engineFields, engineIndexes, true, constraints);
  // The count falls from four to two, so each call refills the list instead of adding to it.
  EXPECT_EQ(constraints.GetCount(), 2);

  TZDBAdvIndexDefs back;
  EngineIndexListToAdv(engineIndexes, back);
  ASSERT_EQ(back.Count(), 3);
  // The fields went in as "Code,Book"; reading back joins them with semicolons, the form the base
  // lookup below is given.
  EXPECT_EQ(back.GetItem(0)->Fields, "Code;Book");
  EXPECT_EQ(back.GetItem(0)->Options, kIndexUnique);
  // No sizes were set in the list, so the engine's default is written out for each column.
  EXPECT_EQ(back.GetItem(0)->ColumnSizes, "20;20");
  EXPECT_EQ(back.GetItem(1)->Options, kIndexUnique | kIndexPrimary);
  EXPECT_EQ(back.GetItem(2)->Options, 0);

  db::TIndexDefs baseDefs(nullptr);
  AdvIndexToIndexDefs(back, baseDefs);
  ASSERT_EQ(baseDefs.Count(), 3);
  EXPECT_TRUE(baseDefs[1]->Options().Contains(db::ixPrimary));
  EXPECT_TRUE(baseDefs[1]->Options().Contains(db::ixUnique));
  EXPECT_EQ(baseDefs.FindIndexForFields("Code;Book")->Name(), "ByCode");
  // ByCode also begins with Code and stands earlier, but the index on exactly this field is the
  // one found.
  EXPECT_EQ(baseDefs.FindIndexForFields("Code")->Name(), "Plain");
}

// Engine definitions as a cursor holds them: ids given by the table.
class EngineDefsTest : public ::testing::Test {
 protected:
  EngineDefsTest() {
    Add("ID", dtAutoInc, 0, 1);
    Add("Name", dtString, 40, 2);
    Add("Key", dtGuid, 38, 3);
    Add("Qty", dtInteger, 0, 4);
    for (int32_t id : {1, 2}) {
      TZDBConstraintDefNotNull* nn = constraints_.AddNotNull();
      // Constraints refer to their column by id in Pairs[2], not by name, so a renamed field keeps
      // them.
      nn->Pairs[2].ObjectID = id;
    }
    TZDBConstraintDefCheck* check = constraints_.AddCheck();
    check->Pairs[2].ObjectID = 4;
    check->MinValue.SetAsInteger(0);
    check->MaxValue.SetAsInteger(500);
    // No field has id 99. The conversions raise nothing for it, unlike a not-null or check
    // constraint whose field is missing.
    constraints_.AddUnique()->Pairs[2].ObjectID = 99;
  }
  void Add(const char* name, TZDBSQLDataType type, int32_t size, int32_t id) {
    TZDBFieldDef* def = fields_.AddFieldDef();
    def->Name = name;
    def->SetDataType(type, size);
    def->ObjectID = id;
  }
  TZDBFieldDefs fields_;
  TZDBConstraintDefs constraints_;
};

TEST_F(EngineDefsTest, BaseDefinitionsAreRequiredByNotNullExceptAutoincrement) {
  db::TFieldDefs defs(nullptr);
  EngineToFieldDefs(fields_, constraints_, defs);
  ASSERT_EQ(defs.Count(), 4);
  EXPECT_EQ(defs[0]->DataType(), db::ftAutoInc);
  // ID has a not-null constraint too, but an autoincrement column is not marked required here; the
  // list built by EngineToAdv does mark it.
  EXPECT_FALSE(defs[0]->Required());
  EXPECT_TRUE(defs[1]->Required());
  EXPECT_EQ(defs[1]->Size(), 40);
  EXPECT_EQ(defs[2]->DataType(), db::ftGuid);
  // The engine's GUID column has size 38, while the base definition carries 0.
  EXPECT_EQ(defs[2]->Size(), 0);
  EXPECT_FALSE(defs[3]->Required());
  EXPECT_TRUE(FieldDefsHaveName(defs, "qty"));
  EXPECT_FALSE(FieldDefsHaveName(defs, "qt"));

  TZDBFieldDefs engine;
  FieldDefsToEngineDefs(defs, engine);
  EXPECT_EQ(engine.GetFieldDef(1)->AdvancedType, dtString);
  EXPECT_EQ(engine.GetFieldDef(1)->Size, 40);
}

// The constraints' ids are looked up in the full field list, the second argument. Name is in it
// but not visible, so its not-null constraint is passed over; an id missing from the full list
// raises.
TEST_F(EngineDefsTest, TheListCarriesRequiredAndBoundsOfVisibleFields) {
  // A projection that shows Qty under another name and leaves Name out.
  TZDBFieldDefs visible;
  for (int32_t i : {0, 3}) {
    TZDBFieldDef* def = visible.AddFieldDef();
    def->Assign(*fields_.GetFieldDef(i));
  }
  // After the rename only the id copied by Assign, 4, still ties this field to its bounds of 0 and
  // 500.
  visible.GetFieldDef(1)->Name = "Amount";
  TZDBAdvFieldDefs list;
  EngineToAdv(visible, fields_, constraints_, list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItem(0)->FieldNo, 1);
  EXPECT_TRUE(list.GetItem(0)->Required);
  EXPECT_EQ(list.GetItem(1)->Name, "Amount");
  EXPECT_EQ(list.GetItem(1)->MinValue.GetAsInteger(), 0);
  EXPECT_EQ(list.GetItem(1)->MaxValue.GetAsInteger(), 500);

  struct {
    // The lambdas capture nothing and so convert to plain function pointers; the spelled-out
    // return type brings both constraint classes to their common base.
    TZDBConstraintDef* (*add)(TZDBConstraintDefs&);
    int32_t code;
  } broken[] = {
      {[](TZDBConstraintDefs& c) -> TZDBConstraintDef* { return c.AddNotNull(); },
       ecAdvNotNullFieldMissing},
      {[](TZDBConstraintDefs& c) -> TZDBConstraintDef* { return c.AddCheck(); },
       ecAdvCheckFieldMissing},
  };
  for (auto& b : broken) {
    TZDBConstraintDefs constraints;
    b.add(constraints)->Pairs[2].ObjectID = 77;
    std::string message;
    EXPECT_EQ(ErrorCodeOf([&] { EngineToAdv(fields_, fields_, constraints, list); }, &message),
              b.code);
    EXPECT_EQ(message.rfind("Field #77 not found", 0), 0u) << message;
  }
}

TEST(DefConverters, BaseAndListDefinitionsRoundTrip) {
  db::TFieldDefs defs(nullptr);
  defs.Add("Name", db::ftString, 24, true);
  defs.Add("Price", db::ftCurrency);
  TZDBAdvFieldDefs list;
  FieldDefsToAdv(defs, list);
  EXPECT_EQ(list.GetItem(0)->DataType, dtString);
  EXPECT_EQ(list.GetItem(1)->DataType, dtCurrency);
  db::TFieldDefs back(nullptr);
  AdvToFieldDefs(list, back);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back[0]->Name(), "Name");
  EXPECT_EQ(back[0]->Size(), 24);
  EXPECT_TRUE(back[0]->Required());
  EXPECT_EQ(back[1]->DataType(), db::ftCurrency);

  db::TIndexDefs indexDefs(nullptr);
  indexDefs.Add("ByName", "Name", {db::ixUnique, db::ixCaseInsensitive})->SetDescFields("Name");
  TZDBAdvIndexDefs indexList;
  IndexDefsToAdv(indexDefs, indexList);
  // The descending column shows only in DescFields; Options gets no descending bit, which would
  // stand for the whole index.
  EXPECT_EQ(indexList.GetItem(0)->Options, kIndexUnique | kIndexCaseInsensitive);
  EXPECT_EQ(indexList.GetItem(0)->DescFields, "Name");
  EXPECT_TRUE(indexList.GetItem(0)->ColumnSizes.empty());
  EXPECT_FALSE(indexList.GetItem(0)->Temporary);

  // Unlike the column sizes, an empty entry among names is dropped: "B;;C" gives two names, not
  // three.
  EXPECT_EQ(SplitFieldList("A, B;;C"), (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
}  // namespace zdb
