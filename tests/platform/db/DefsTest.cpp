// Field and index definitions and statement parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/Params.h"
#include "tests/platform/db/DbTestSupport.h"

namespace dbtest {
namespace {

// The dataset stays closed throughout, so the count of 0 and then 5 shows that the definitions
// come from Update and not from an open. Lookups by name go through Find, which throws on an
// unknown name, and IndexOf, which answers -1 instead.
TEST(FieldDefs, ReadFromTheDataSetWhenStaleAndFoundWithoutCase) {
  auto ds = MakeItems(1, false);
  TFieldDefs& defs = ds->FieldDefs();
  EXPECT_EQ(defs.Count(), 0);
  defs.Update();  // reads them without opening the dataset
  EXPECT_FALSE(ds->Active());
  ASSERT_EQ(defs.Count(), 5);
  EXPECT_EQ(defs.Find("name")->Size(), 12);
  EXPECT_EQ(defs.Find("ID")->FieldNo(), 1);
  EXPECT_TRUE(defs.Find("ID")->Required());
  EXPECT_EQ(defs.IndexOf("nothing"), -1);
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { defs.Find("nothing"); }),
            "Items: Field 'nothing' not found");
  // With five definitions the valid positions run from 0 to 4, so 5 is the first one refused.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { defs.Items(5); }), "Items: Field index out of range");
  // The field is made with a null owner, so nothing else frees it and the test deletes it at the
  // end.
  TField* f = defs.Find("VALUE")->CreateField(nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(dynamic_cast<TCurrencyField*>(f), nullptr);
  EXPECT_EQ(f->FieldName(), "VALUE");
  delete f;
}

TEST(IndexDefs, FindIndexForFieldsPrefersTheExactListThenALeadingPart) {
  // The index list belongs to no dataset here, which is why the messages below carry no "Items: "
  // in front.
  TIndexDefs indexes(nullptr);
  indexes.Add("idxPrimaryKey", "IT0000;IT0010;IT0020", {ixPrimary, ixUnique});
  indexes.Add("ByItemAll", "IT0000;IT0020");
  indexes.Add("ByName", "SR0000;SR0040", {ixCaseInsensitive});
  struct Case {
    const char* fields;
    const char* index;
  };
  // "IT0000;IT0020" goes to ByItemAll although idxPrimaryKey was added first and also begins with
  // IT0000: an exact list wins. "IT0000" alone leads both indexes, and the one added first is
  // given. The second case shows that letter case and blanks round the semicolon don't count.
  for (const Case& c : std::vector<Case>{{"IT0000;IT0020", "ByItemAll"},
                                         {"it0000 ; it0010", "idxPrimaryKey"},
                                         {"IT0000", "idxPrimaryKey"},
                                         {"SR0000;SR0040", "ByName"}}) {
    SCOPED_TRACE(c.fields);
    EXPECT_EQ(indexes.FindIndexForFields(c.fields)->Name(), c.index);
  }
  // The flag decides whether a case-insensitive index will do: ByName is one, so it is found with
  // true and passed over with false. GetIndexForFields answers null when nothing fits, where
  // FindIndexForFields throws.
  EXPECT_EQ(indexes.GetIndexForFields("SR0000", true)->Name(), "ByName");
  EXPECT_EQ(indexes.GetIndexForFields("SR0000", false), nullptr);
  EXPECT_EQ(indexes.GetIndexForFields("IT0020", false), nullptr) << "not a leading column";
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { indexes.FindIndexForFields("IT0020"); }),
            "No index for fields 'IT0020'");
  EXPECT_EQ(indexes.Find("byname")->Options(), TIndexOptions{ixCaseInsensitive});
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { indexes.Find("ByBox"); }), "Index 'ByBox' not found");
}

TEST(Params, ParsingNamesFromAStatement) {
  struct Case {
    const char* sql;
    std::vector<std::string> names;
  };
  // A repeated name is listed at each place it stands. Colons inside quotes are text, and the
  // doubled quote in 'it''s :no' does not end the literal. A double colon is a cast, a quoted name
  // may hold a blank, and a colon with no name after it gives nothing.
  for (const Case& c : std::vector<Case>{
           {"SELECT * FROM Items WHERE IT0000 = :Bookset AND IT0020 >= :Name", {"Bookset", "Name"}},
           {"UPDATE T SET A = :a, B = :a", {"a", "a"}},
           {"SELECT ':not', \"a:b\", 'it''s :no' FROM T WHERE X = :yes", {"yes"}},
           {"SELECT a::int, \":\" FROM T", {}},
           {"WHERE X = :\"my name\" AND Y=:y2_$#", {"my name", "y2_$#"}},
           {"WHERE X = : AND Y = :", {}},
       }) {
    SCOPED_TRACE(c.sql);
    // A fresh list for each statement, so that the count below speaks of this statement alone.
    TParams params;
    EXPECT_EQ(params.ParseSQL(c.sql, false), c.names);
    EXPECT_EQ(params.Count(), 0) << "without create nothing is made";
  }
  TParams params;
  params.ParseSQL("X = :a AND Y = :B AND Z = :A", true);
  EXPECT_EQ(params.Count(), 2) << "one parameter per name, whatever its case";
}

TEST(Params, ValuesTypesAndBinding) {
  TParams params;
  TParam* book = params.CreateParam(ftUnknown, "Book");
  TParam* name = params.CreateParam(ftString, "Name");
  // A parameter is unbound until a value is set, and reading it then gives null or 0 and does not
  // throw.
  EXPECT_FALSE(book->Bound());
  EXPECT_TRUE(book->IsNull());
  EXPECT_EQ(book->AsInteger(), 0);
  book->SetValue(rtl::Variant(int32_t{25}));
  EXPECT_TRUE(book->Bound());
  EXPECT_EQ(book->DataType(), ftInteger) << "the type follows the first value";
  // The type given at creation does not hold the value to it: a currency set on the ftString
  // parameter turns it into ftCurrency.
  name->SetAsCurrency(rtl::StrToCurr("1.25"));
  EXPECT_EQ(name->DataType(), ftCurrency);
  EXPECT_EQ(name->AsCurrency(), rtl::StrToCurr("1.25"));
  EXPECT_EQ(params.ParamByName("book"), book);
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { params.ParamByName("Room"); }),
            "Parameter 'Room' not found");

  TParams other;
  other.CreateParam(ftUnknown, "BOOK")->SetAsInteger(30);
  other.CreateParam(ftString, "Room")->SetAsString("Attic");
  // BOOK matches Book without regard to case and takes 30, while Room has no partner here and is
  // not added.
  params.AssignValues(other);
  EXPECT_EQ(book->AsInteger(), 30);
  EXPECT_EQ(params.Count(), 2) << "only parameters of the same name take values";
  // Clearing drops the value and the binding but leaves the type learned from the earlier value.
  book->Clear();
  EXPECT_FALSE(book->Bound());
  EXPECT_EQ(book->DataType(), ftInteger);

  auto ds = MakeItems(1);
  // The field hands over its type together with its value, 1.5 in the first row.
  name->AssignField(*ds->FieldByName("VALUE"));
  EXPECT_EQ(name->DataType(), ftCurrency);
  EXPECT_EQ(name->AsCurrency(), rtl::StrToCurr("1.5"));
}

}  // namespace
}  // namespace dbtest
