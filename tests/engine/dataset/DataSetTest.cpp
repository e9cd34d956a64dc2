// The dataset and table components over a disk table and a MEMORY table:
// the state machine, engine errors of record operations, read-only
// refusals, filters, field values of every engine type, persistent field
// subsets, key searches and ranges, emptying, memo defaults and BLOB
// streams.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/dataset/ZDBBLOBStream.h"
#include "engine/dataset/ZDBEngineError.h"
#include "engine/dataset/ZDBTable.h"
#include "engine/foundation/ZDBErrorCodes.h"
#include "engine/foundation/ZDBException.h"
#include "platform/db/DataSource.h"
#include "platform/db/FieldClasses.h"
#include "platform/rtl/Exception.h"
#include "tests/engine/dataset/DatasetTestSupport.h"
#include "tests/engine/dataset/TableTestSupport.h"
#include "tests/engine/foundation/ErrorCode.h"

namespace zdb {
namespace {

using test::DatabaseErrorOf;
using test::TableFieldSpec;
using test::TableIndexSpec;
using testing::ErrorCodeOf;

// The engine error a call raises: "" when none.
std::string EngineErrorOf(const std::function<void()>& f, int32_t* code = nullptr) {
  // Just EZDBEngineError is caught here; an exception of another type passes through to the test,
  // so a database error cannot be mistaken for an engine error.
  try {
    f();
  } catch (const EZDBEngineError& e) {
    // The code is written when an engine error is raised and otherwise left as the caller set it,
    // so callers start it at 0 before they read it.
    if (code) *code = e.ErrorCode();
    return e.Message();
  }
  return {};
}

// Each test runs twice, with the parameter passed to the test database: false for the disk table
// and true for the MEMORY table. Expectations therefore have to hold for both kinds.
class TableTest : public ::testing::TestWithParam<bool> {
 protected:
  // Book and Code are required and form the primary key together, so rows 30/A and 30/B can stand
  // side by side while a second 30/A collides. Note has the default "none", which the memo and
  // field value tests rely on. ByQty is a second index, without the unique flag.
  TableTest() {
    db_.CreateTable(
        "Items",
        {{"Book", dtInteger, 0, true},
         {"Code", dtString, 20, true},
         {"Qty", dtSmallInt},
         {"Price", dtCurrency},
         {"Note", dtMemo, 0, false, "none"},
         {"Stamp", dtDateTime}},
        {{"idxPrimaryKey", "Book;Code", kIndexPrimary | kIndexUnique}, {"ByQty", "Qty"}});
  }

  // Adds rows (book, code, qty) through a table component.
  void AddRows(const std::vector<std::tuple<int, std::string, int>>& rows) {
    // The rows go in through a component of their own, so a table the test already holds open has
    // to be refreshed before it is sure to show them.
    auto t = db_.Table("Items");
    t->Open();
    for (const auto& [book, code, qty] : rows) {
      t->Insert();
      t->FieldByName("Book")->SetAsInteger(book);
      t->FieldByName("Code")->SetAsString(code);
      t->FieldByName("Qty")->SetAsInteger(qty);
      t->Post();
    }
  }
  // The Code of every row in the table's order.
  static std::string Codes(TZDBTable& t) {
    // The walk starts at the first row wherever the table stands, and it moves the table, so a
    // test that needs a certain row afterwards must position itself again. Codes are joined by
    // single blanks: rows A, B and C give "A B C".
    std::string codes;
    for (test::DataSetWalk walk(t); !t.Eof(); walk.Next()) {
      if (!codes.empty()) codes += ' ';
      codes += t.FieldByName("Code")->AsString();
    }
    return codes;
  }

  test::TableDatabase db_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(DiskAndMemory, TableTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Memory" : "Disk"; });

// Follows one table through edits ended by a move, by Close and by Cancel, then reads the rows
// back after a reopen, so the values checked come from the table and not from the edit buffer.
TEST_P(TableTest, EditsPostOrCancelOnMovesAndSurviveAReopen) {
  AddRows({{30, "A", 1}, {30, "B", 2}, {31, "C", 3}});
  auto t = db_.Table("Items", "idxPrimaryKey");
  t->Open();
  EXPECT_EQ(t->State(), db::dsBrowse);
  EXPECT_EQ(t->RecordCount(), 3);
  EXPECT_EQ(Codes(*t), "A B C");

  t->First();
  t->Edit();
  EXPECT_EQ(t->State(), db::dsEdit);
  t->FieldByName("Qty")->SetAsInteger(10);
  t->Next();  // a modified record is posted by the move
  EXPECT_EQ(t->State(), db::dsBrowse);
  EXPECT_EQ(t->FieldByName("Code")->AsString(), "B");
  t->Edit();
  t->Next();  // an unmodified one is cancelled
  t->Edit();
  t->FieldByName("Qty")->SetAsInteger(99);
  t->Close();  // closing discards the change

  t->Open();
  std::string qtys;
  for (test::DataSetWalk walk(*t); !t->Eof(); walk.Next())
    qtys += t->FieldByName("Qty")->AsString() + ",";
  // Row A keeps the 10 that Next posted, B was edited without a change, and C still has 3 because
  // Close dropped the 99.
  EXPECT_EQ(qtys, "10,2,3,");

  t->Last();
  t->Delete();
  EXPECT_EQ(t->RecordCount(), 2);
  // Row 29/Z would sort ahead of the others in the primary key, so if Cancel let it through, both
  // the count and the codes below would show it.
  t->Insert();
  t->FieldByName("Book")->SetAsInteger(29);
  t->FieldByName("Code")->SetAsString("Z");
  t->Cancel();
  EXPECT_EQ(t->RecordCount(), 2);
  EXPECT_EQ(Codes(*t), "A B");
}

// Two components open the same table, and one deletes the row the other is editing. The failed
// post must leave the editor in edit state, so that the program can decide what to do with the
// user's values.
TEST_P(TableTest, APostAfterAnotherDeletedTheRowKeepsTheEditUntilCancelled) {
  AddRows({{30, "A", 1}, {30, "B", 2}});
  auto editor = db_.Table("Items", "idxPrimaryKey");
  auto other = db_.Table("Items", "idxPrimaryKey");
  editor->Open();
  other->Open();
  editor->Edit();
  editor->FieldByName("Qty")->SetAsInteger(7);
  // Nothing has moved this component since Open, so it stands on the first row of the primary key,
  // the same 30/A that the editor has changed.
  other->Delete();  // row A
  int32_t code = 0;
  std::string message = EngineErrorOf([&] { editor->Post(); }, &code);
  EXPECT_EQ(code, -6);
  EXPECT_EQ(message.rfind("Engine Error # -6 ", 0), 0u) << message;
  EXPECT_EQ(editor->State(), db::dsEdit);
  // Cancel is what gives up the edit of the vanished row; the view read afterwards holds B alone.
  editor->Cancel();
  EXPECT_EQ(editor->State(), db::dsBrowse);
  EXPECT_EQ(Codes(*editor), "B");
}

// Two refusals of Post are told apart by exception type: the duplicate key comes back as an engine
// error with a code, the missing value as a database error naming the field.
TEST_P(TableTest, AKeyViolationRaisesTheCursorsMessageAndARequiredFieldTheBasesCheck) {
  AddRows({{30, "A", 1}});
  auto t = db_.Table("Items");
  t->Open();
  t->Insert();
  t->FieldByName("Book")->SetAsInteger(30);
  t->FieldByName("Code")->SetAsString("A");
  int32_t code = 0;
  std::string message = EngineErrorOf([&] { t->Post(); }, &code);
  EXPECT_NE(code, 0) << message;
  // The failed post leaves the insert open with its values, so changing Code from A to B is enough
  // for the next Post to store 30/B.
  EXPECT_EQ(t->State(), db::dsInsert);
  t->FieldByName("Code")->SetAsString("B");
  t->Post();
  t->Insert();
  t->FieldByName("Book")->SetAsInteger(30);
  EXPECT_EQ(DatabaseErrorOf([&] { t->Post(); }), "Field 'Code' must have a value");
  t->Cancel();
  // The two rows are 30/A from the setup and the corrected 30/B; the insert without a Code was
  // cancelled.
  EXPECT_EQ(t->RecordCount(), 2);
}

TEST_P(TableTest, AReadOnlyTableRefusesEveryChange) {
  AddRows({{30, "A", 1}});
  auto t = db_.Table("Items");
  // The flag is set before Open, while the table is still closed.
  t->SetReadOnly(true);
  t->Open();
  // Edit and Insert are refused with a database error message, whereas Delete and a BLOB stream
  // opened for writing are refused with engine error codes, so the checks need two different
  // helpers.
  EXPECT_EQ(DatabaseErrorOf([&] { t->Edit(); }), "Cannot modify a read-only dataset");
  EXPECT_EQ(DatabaseErrorOf([&] { t->Insert(); }), "Cannot modify a read-only dataset");
  EXPECT_EQ(ErrorCodeOf([&] { t->Delete(); }), ecDataSetDeleteReadOnly);
  EXPECT_EQ(ErrorCodeOf([&] { t->CreateBlobStream(t->FieldByName("Note"), db::bmWrite); }),
            ecDataSetBlobReadOnly);
  EXPECT_EQ(t->RecordCount(), 1);
}

// The filter text and the handler are applied together: a row has to pass both. Removing one
// leaves the other in force, and both are without effect on the view while Filtered is off.
TEST_P(TableTest, FiltersByTextAndHandlerAndAHandlerRejectingAllEmptiesTheView) {
  AddRows({{30, "A", 1}, {30, "B", 5}, {31, "C", 9}});
  auto t = db_.Table("Items", "idxPrimaryKey");
  t->SetFilter("Qty > 3");
  t->SetFiltered(true);
  t->Open();
  EXPECT_EQ(Codes(*t), "B C");
  t->SetOnFilterRecord(
      [](db::TDataSet* ds, bool& accept) { accept = ds->FieldByName("Code")->AsString() != "C"; });
  // The text Qty > 3 lets B and C through and the handler then rejects C, leaving B.
  EXPECT_EQ(Codes(*t), "B");
  t->SetFilter("");
  // With the text cleared the handler alone decides, so A, whose Qty of 1 failed the text, comes
  // back.
  EXPECT_EQ(Codes(*t), "A B");
  t->SetOnFilterRecord([](db::TDataSet*, bool& accept) { accept = false; });
  t->First();
  // With no row accepted the table is at both ends at once, which is how an empty view shows
  // itself.
  EXPECT_TRUE(t->Eof());
  EXPECT_TRUE(t->Bof());
  t->SetFiltered(false);
  EXPECT_EQ(Codes(*t), "A B C");
  // A filtered search without Filtered uses the handler for itself.
  t->SetOnFilterRecord(
      [](db::TDataSet* ds, bool& accept) { accept = ds->FieldByName("Qty")->AsInteger() > 4; });
  // Filtered is off here, yet the search stops just on rows the handler accepts: B with 5, then C
  // with 9, then no more. The view read afterwards still has all three rows.
  EXPECT_TRUE(t->FindFirst());
  EXPECT_EQ(t->FieldByName("Code")->AsString(), "B");
  EXPECT_TRUE(t->FindNext());
  EXPECT_EQ(t->FieldByName("Code")->AsString(), "C");
  EXPECT_FALSE(t->FindNext());
  EXPECT_EQ(Codes(*t), "A B C");
}

// A filter handler is called only while Filtered is on (or for a filtered
// search): with Filtered off the cursor has no record filter, so that no
// row is read through it to build a record bitmap, at open or at a range
// change; and the view, its count and its record numbers follow every
// change of the handler, the range and Filtered.
TEST_P(TableTest, AFilterHandlerIsCalledOnlyWhileFiltered) {
  AddRows({{30, "A", 1}, {30, "B", 5}, {31, "C", 9}, {32, "D", 7}});
  // Both handlers count into the same variable, so a step can tell whether a handler ran without
  // knowing which one was installed.
  int calls = 0;
  const auto byQty = [&calls](db::TDataSet* ds, bool& accept) {
    ++calls;
    accept = ds->FieldByName("Qty")->AsInteger() > 3;
  };
  const auto notC = [&calls](db::TDataSet* ds, bool& accept) {
    ++calls;
    accept = ds->FieldByName("Code")->AsString() != "C";
  };
  // Both ends of the range belong to it, so books 30 to 31 keep A, B and C and leave out D, which
  // has book 32.
  const auto bookRange = [](TZDBTable& t) {
    t.BeginRangeLow();
    t.FieldByName("Book")->SetAsInteger(30);
    t.BeginRangeHigh();
    t.FieldByName("Book")->SetAsInteger(31);
    t.ApplyKeyRange();
  };
  const auto filtered = [](bool on) { return [on](TZDBTable& t) { t.SetFiltered(on); }; };
  // The called flag serves two checks: whether the handler ran during the step, and whether the
  // cursor has a record filter after it.
  struct Step {
    const char* name;
    std::function<void(TZDBTable&)> change;
    bool called;
    const char* codes;
  };
  // The steps build on one another: each starts with the range, handler and Filtered state the
  // previous one left. Inserting, removing or reordering a step changes what the later ones should
  // expect.
  const Step steps[] = {
      {"open with a handler, unfiltered", [](TZDBTable& t) { t.Open(); }, false, "A B C D"},
      {"a range", bookRange, false, "A B C"},
      {"filtered on", filtered(true), true, "B C"},
      {"another handler while on", [&](TZDBTable& t) { t.SetOnFilterRecord(notC); }, true, "A B"},
      {"filtered off", filtered(false), false, "A B C"},
      {"another handler while off", [&](TZDBTable& t) { t.SetOnFilterRecord(byQty); }, false,
       "A B C"},
      {"the range cancelled", [](TZDBTable& t) { t.CancelKeyRange(); }, false, "A B C D"},
      {"the range again", bookRange, false, "A B C"},
      {"filtered on over the range", filtered(true), true, "B C"},
      {"the range cancelled while on", [](TZDBTable& t) { t.CancelKeyRange(); }, true, "B C D"},
      {"the handler removed while on", [](TZDBTable& t) { t.SetOnFilterRecord({}); }, false,
       "A B C D"},
      {"a handler set while on", [&](TZDBTable& t) { t.SetOnFilterRecord(byQty); }, true, "B C D"},
      {"filtered off again", filtered(false), false, "A B C D"},
      {"a filtered search, then the view",
       [&](TZDBTable& t) {
         // The search calls the handler itself even though Filtered is off. The counter is checked
         // and then set back to 0, so that the calls counted for this step are those of reading
         // the view afterwards.
         EXPECT_TRUE(t.FindFirst());
         EXPECT_EQ(t.FieldByName("Code")->AsString(), "B");
         EXPECT_GT(calls, 0);
         calls = 0;
       },
       false, "A B C D"},
      {"reopened unfiltered",
       [](TZDBTable& t) {
         t.Close();
         t.Open();
       },
       false, "A B C D"},
  };
  // The view read whole, its count and the record numbers of its ends.
  struct Read {
    std::string codes;
    int64_t count = 0, first = 0, last = 0;
  };
  // Reads the view in three ways, by walking it, by its count and by the record numbers of its
  // ends, because each of them has to follow a change of filter or range. It leaves the table on
  // the first row.
  const auto read = [](TZDBTable& t) {
    Read r;
    r.codes = Codes(t);
    r.count = t.RecordCount();
    t.Last();
    r.last = t.RecNo();
    t.First();
    r.first = t.RecNo();
    return r;
  };
  auto t = db_.Table("Items", "idxPrimaryKey");
  // The handler is installed before the first step opens the table, so that step shows that an
  // open with a handler but without Filtered does not call it.
  t->SetOnFilterRecord(byQty);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Reset before the change and not after it, so that handler calls made by the change itself
    // are counted along with those of the reading.
    calls = 0;
    step.change(*t);
    const Read r = read(*t);
    EXPECT_EQ(calls > 0, step.called) << calls;
    EXPECT_EQ(t->Cursor()->HasFilter(), step.called);
    EXPECT_EQ(r.codes, step.codes);
    // The codes are single letters with blanks between them, so n rows make 2n - 1 characters: "A
    // B C" has 5, and (5 + 1) / 2 gives 3. Longer codes would break this count.
    const int64_t shown = static_cast<int64_t>((r.codes.size() + 1) / 2);
    EXPECT_EQ(r.count, shown);
    EXPECT_EQ(r.first, 1);
    EXPECT_EQ(r.last, shown);
  }
}

// A filter that compares a field with a constant passes no row whose field
// is NULL, whatever the field's type and the comparison: NULL is no value
// less or greater than any, nor unequal to one.
TEST_P(TableTest, AFilterComparisonPassesNoNullFieldOfAnyType) {
  db_.CreateTable("Nulls",
                  {{"Id", dtInteger, 0, true},
                   {"Name", dtString, 10},
                   {"Qty", dtInteger},
                   {"Small", dtSmallInt},
                   {"Ratio", dtFloat},
                   {"Price", dtCurrency},
                   {"Added", dtDate},
                   {"Stamp", dtDateTime},
                   {"Flag", dtLogical}},
                  {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}});
  auto t = db_.Table("Nulls", "idxPrimaryKey");
  t->Open();
  // Row 1 gets the high values, row 3 the low ones, and row 2 just its Id, so that its other
  // fields stay NULL.
  for (int id : {1, 2, 3}) {
    t->Insert();
    t->FieldByName("Id")->SetAsInteger(id);
    if (id != 2) {
      const bool high = id == 1;
      t->FieldByName("Name")->SetAsString(high ? "m" : "b");
      t->FieldByName("Qty")->SetAsInteger(high ? 5 : 1);
      t->FieldByName("Small")->SetAsInteger(high ? 5 : 1);
      t->FieldByName("Ratio")->SetAsFloat(high ? 5 : 1);
      // The scaled amount counts ten-thousandths, so 50000 is 5 and 10000 is 1, on either side of
      // the constant 3 in the filter.
      t->FieldByName("Price")->SetAsCurrency(rtl::Currency::FromScaled(high ? 50000 : 10000));
      // Day 45001 is 2023-03-16 and day 45005 is 2023-03-20, so the filter date 2023-03-18 lies
      // between them.
      t->FieldByName("Added")->SetAsDateTime(high ? 45005 : 45001);
      t->FieldByName("Stamp")->SetAsDateTime(high ? 45005.5 : 45001.5);
      t->FieldByName("Flag")->SetAsBoolean(high);
    }
    t->Post();
  }
  struct Field {
    const char* name;
    const char* constant;  // between the two values
  };
  // No constant equals a stored value, so for each operator it is known whether the low row
  // passes: Qty 1 passes "Qty < 3" and "Qty <> 3" but not "Qty = 3".
  const Field fields[] = {{"Name", "'k'"},
                          {"Qty", "3"},
                          {"Small", "3"},
                          {"Ratio", "3.5"},
                          {"Price", "3"},
                          {"Added", "'2023-03-18'"},
                          {"Stamp", "'2023-03-18 12:00:00'"}};
  // The ids of the rows the filter passes.
  const auto passing = [&](const std::string& filter) {
    // Sets the text, reads the ids that pass and turns Filtered off again. The ids are single
    // digits written without separators, so the callers can look for a row by its digit.
    t->SetFilter(filter);
    t->SetFiltered(true);
    std::string ids;
    for (test::DataSetWalk walk(*t); !t->Eof(); walk.Next())
      ids += t->FieldByName("Id")->AsString();
    t->SetFiltered(false);
    return ids;
  };
  for (const Field& f : fields) {
    for (const std::string op : {"<", "<=", ">", ">=", "=", "<>"}) {
      const std::string filter = std::string(f.name) + " " + op + " " + f.constant;
      SCOPED_TRACE(filter);
      const std::string ids = passing(filter);
      // Id 2 is the row of NULLs. It must be missing even for "<>", where a comparison that took
      // NULL for an ordinary value would let it through.
      EXPECT_EQ(ids.find('2'), std::string::npos) << ids;
      // The rows with values pass as their values say.
      const bool lowPasses = op == "<" || op == "<=" || op == "<>";
      EXPECT_EQ(ids.find('3') != std::string::npos, lowPasses) << ids;
    }
  }
  // A logical field has no value between two others, so it is tested apart with equality and
  // inequality, and the check is again that the NULL row stays out.
  for (const char* filter : {"Flag = TRUE", "Flag = FALSE", "Flag <> TRUE"}) {
    SCOPED_TRACE(filter);
    EXPECT_EQ(passing(filter).find('2'), std::string::npos);
  }
}

// Locate moves the table to the row it finds, while Lookup returns a value of the found row and
// leaves the table where it was.
TEST_P(TableTest, LocateAndLookupFindByFieldValues) {
  AddRows({{30, "A", 1}, {30, "B", 5}, {31, "C", 9}});
  auto t = db_.Table("Items", "idxPrimaryKey");
  t->Open();
  // The values of the array pair up with the field names in the list: 31 with Book and "C" with
  // Code.
  EXPECT_TRUE(t->Locate("Book;Code", rtl::VarArrayOf({rtl::Variant(31), rtl::Variant("C")})));
  EXPECT_EQ(t->FieldByName("Qty")->AsInteger(), 9);
  EXPECT_TRUE(t->Locate("Code", rtl::Variant("b"), {db::loCaseInsensitive}));
  EXPECT_EQ(t->FieldByName("Qty")->AsInteger(), 5);
  EXPECT_EQ(t->Lookup("Code", rtl::Variant("C"), "Qty").AsInteger(), 9);
  // A search that finds nothing gives a Null variant. The checks after it show that neither Lookup
  // moved the table: it is still on B, and Next goes from there to C.
  EXPECT_TRUE(t->Lookup("Code", rtl::Variant("Q"), "Qty").IsNull());
  EXPECT_EQ(t->FieldByName("Code")->AsString(), "B");
  t->Next();
  EXPECT_EQ(t->FieldByName("Code")->AsString(), "C");
}

// In primary key order the rows are 30/A, 30/C, 31/B and 32/A. Code A occurs twice and book 30
// twice, so a search has to use both columns to tell them apart.
TEST_P(TableTest, KeySearchesAndRangesOverATwoColumnIndex) {
  AddRows({{30, "A", 1}, {30, "C", 2}, {31, "B", 3}, {32, "A", 4}});
  auto t = db_.Table("Items", "idxPrimaryKey");
  t->Open();
  // The found flag is compared just for exact searches; LocateNearestKey is judged by the row it
  // ends on.
  struct Case {
    std::vector<rtl::Variant> key;
    bool nearest;
    bool found;
    const char* at;  // Code after the search
  } cases[] = {
      {{30, "C"}, false, true, "C"},  {{31}, false, true, "B"},  // a prefix of the key
      {{30, "B"}, false, false, "B"},                            // not found: the record stays
      {{30, "B"}, true, true, "C"},                              // nearest: the next greater key
      {{31, "B"}, true, true, "B"},   {{30}, true, true, "A"},   // nearest: an existing key
      {{99}, true, true, "A"},  // nearest past the end: the last row
  };
  t->Last();
  t->Prior();  // on 31/B
  // The cases share one table and run in order. The exact search for 30/B fails and is expected to
  // stay on Code B, which is the row the search for 31 just before it reached.
  for (const Case& c : cases) {
    if (c.nearest) {
      t->LocateNearestKey(c.key);
    } else {
      EXPECT_EQ(t->LocateKey(c.key), c.found);
    }
    EXPECT_EQ(t->FieldByName("Code")->AsString(), c.at);
  }
  // Code A alone could also be row 30/A; book 32 proves that the search for 99 ended on the last
  // row.
  EXPECT_EQ(t->FieldByName("Book")->AsInteger(), 32);
  // The index has two columns, so a third key value has no field to go with.
  EXPECT_EQ(DatabaseErrorOf([&] { t->LocateKey({30, "A", 1}); }), "Field index out of range");

  // A range over the first column, both ends included.
  int scrolls = 0;
  t->AfterScroll = [&](db::TDataSet*) { ++scrolls; };
  t->BeginRangeLow();
  t->FieldByName("Book")->SetAsInteger(30);
  t->BeginRangeHigh();
  t->FieldByName("Book")->SetAsInteger(31);
  // While a range end is being filled in, a field outside the active index is refused, since Qty
  // has no part in a key of Book and Code.
  EXPECT_EQ(ErrorCodeOf([&] { t->FieldByName("Qty")->SetAsInteger(1); }), ecDataSetNotIndexField);
  t->ApplyKeyRange();
  // Filling in both ends scrolls nothing; the single event belongs to applying the range, which
  // puts the table on its first row.
  EXPECT_EQ(scrolls, 1);
  EXPECT_EQ(t->FieldByName("Code")->AsString(), "A");
  // The handler is removed before the walk, whose own moves would otherwise be counted.
  t->AfterScroll = nullptr;
  EXPECT_EQ(Codes(*t), "A C B");
  // The same range again moves nothing.
  t->Last();
  scrolls = 0;
  t->AfterScroll = [&](db::TDataSet*) { ++scrolls; };
  t->BeginRangeLow();
  t->FieldByName("Book")->SetAsInteger(30);
  t->BeginRangeHigh();
  t->FieldByName("Book")->SetAsInteger(31);
  t->ApplyKeyRange();
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(t->FieldByName("Code")->AsString(), "B");
  t->AfterScroll = nullptr;
  t->CancelKeyRange();
  EXPECT_EQ(t->RecordCount(), 4);
  // Both columns, one row.
  t->BeginRangeLow();
  t->FieldByName("Book")->SetAsInteger(30);
  t->FieldByName("Code")->SetAsString("C");
  t->BeginRangeHigh();
  t->FieldByName("Book")->SetAsInteger(30);
  t->FieldByName("Code")->SetAsString("C");
  t->ApplyKeyRange();
  EXPECT_EQ(Codes(*t), "C");
  t->CancelKeyRange();

  // Storage order: no index to search.
  t->SetIndexName("");
  // An empty index name means storage order, in which there is no key to search by.
  EXPECT_EQ(DatabaseErrorOf([&] { t->LocateKey({30}); }), "No index currently active");
  EXPECT_EQ(ErrorCodeOf([&] { t->SetIndexName("NoSuch"); }), ecDataSetIndexNotFound);
  t->SetIndexName("ByQty");
  EXPECT_TRUE(t->LocateKey({3}));
  EXPECT_EQ(t->FieldByName("Code")->AsString(), "B");
  // Choosing an index by its fields clears the index name, so the two properties do not both claim
  // the choice. The codes then come in Book and Code order again.
  t->SetIndexFieldNames("Book;Code");
  EXPECT_EQ(t->IndexName(), "");
  EXPECT_EQ(t->IndexFieldNames(), "Book;Code");
  EXPECT_EQ(Codes(*t), "A C B A");
}

// A post that takes its row out of the view (a key range, a filter by text
// or by handler) leaves the dataset on the row of the view that followed
// the row (the one before it at the end; empty when none is left), as a
// deletion does: a loop that moves every row out of the view reaches each
// one, and the next Edit edits.
TEST_P(TableTest, APostThatTakesTheRowOutOfTheViewStandsOnTheRowThatFollowed) {
  // Each view shows the rows with book 1 by a different mechanism, and the same sequence of posts
  // must give the same positions in all three.
  struct View {
    const char* name;
    std::function<void(TZDBTable&)> apply;
  };
  const View views[] = {
      {"a range",
       [](TZDBTable& t) {
         t.BeginRangeLow();
         t.FieldByName("Book")->SetAsInteger(1);
         t.BeginRangeHigh();
         t.FieldByName("Book")->SetAsInteger(1);
         t.ApplyKeyRange();
       }},
      {"a filter",
       [](TZDBTable& t) {
         t.SetFilter("Book = 1");
         t.SetFiltered(true);
       }},
      {"a filter handler",
       [](TZDBTable& t) {
         t.SetOnFilterRecord([](db::TDataSet* ds, bool& accept) {
           accept = ds->FieldByName("Book")->AsInteger() == 1;
         });
         t.SetFiltered(true);
       }},
  };
  // Book and Code of every row of the table.
  const auto whole = [&] {
    auto all = db_.Table("Items", "idxPrimaryKey");
    all->Open();
    std::string rows;
    for (test::DataSetWalk walk(*all); !all->Eof(); walk.Next())
      rows += all->FieldByName("Book")->AsString() + all->FieldByName("Code")->AsString() + " ";
    return rows;
  };
  // Changing Book is what takes the row out of the view. The state is checked because Edit on an
  // empty view would not be editing a row.
  const auto moveTo = [](TZDBTable& t, int book) {
    t.Edit();
    EXPECT_EQ(t.State(), db::dsEdit);
    t.FieldByName("Book")->SetAsInteger(book);
    t.Post();
  };
  for (const View& view : views) {
    SCOPED_TRACE(view.name);
    db_.Table("Items")->EmptyTable();
    AddRows({{1, "A", 1}, {1, "B", 2}, {1, "C", 3}, {9, "Z", 4}});
    auto t = db_.Table("Items", "idxPrimaryKey");
    t->Open();
    view.apply(*t);
    std::string visited;
    // The loop has no Next on purpose: the post already stands on the following row. After A
    // leaves, the table is on B, and a Next would skip to C.
    for (t->First(); !t->Eof();) {
      visited += t->FieldByName("Code")->AsString();
      moveTo(*t, 5);
      if (!t->IsEmpty()) {
        EXPECT_FALSE(t->Bof() && t->Eof());
        // The row that left was the first of the view, so the one that followed it takes over
        // record number 1.
        EXPECT_EQ(t->RecNo(), 1);
      }
    }
    EXPECT_EQ(visited, "ABC");
    // Row 9/Z was outside the view from the start and must be unchanged, while A, B and C now have
    // book 5.
    EXPECT_EQ(whole(), "5A 5B 5C 9Z ");
    EXPECT_TRUE(t->IsEmpty());
    EXPECT_TRUE(t->Bof() && t->Eof());
    EXPECT_EQ(t->RecordCount(), 0);

    // The last row of the view: the one before it; an insert: the row it
    // was inserted at.
    t->Close();
    t->EmptyTable();
    AddRows({{1, "A", 1}, {1, "B", 2}, {1, "C", 3}, {9, "Z", 4}});
    t->Open();
    view.apply(*t);
    t->Last();
    moveTo(*t, 5);
    // C was the last row of the view and nothing follows it, so the table falls back to B, the
    // second of the two rows left.
    EXPECT_EQ(t->FieldByName("Code")->AsString(), "B");
    EXPECT_EQ(t->RecNo(), 2);
    // Row 7/Q is inserted while the table stands on B and never enters the view, so the table
    // returns to B and the count stays at 2.
    t->Insert();
    t->FieldByName("Book")->SetAsInteger(7);
    t->FieldByName("Code")->SetAsString("Q");
    t->Post();
    EXPECT_EQ(t->FieldByName("Code")->AsString(), "B");
    EXPECT_EQ(t->RecordCount(), 2);
    t->First();
    moveTo(*t, 5);
    EXPECT_EQ(t->FieldByName("Code")->AsString(), "B");
    EXPECT_EQ(t->RecordCount(), 1);
    EXPECT_FALSE(t->Bof() && t->Eof());
    // A row that stays in the view stays current.
    t->Edit();
    // Qty takes no part in the range or the filters, so this post keeps B in the view and the
    // table on it.
    t->FieldByName("Qty")->SetAsInteger(20);
    t->Post();
    EXPECT_EQ(t->FieldByName("Code")->AsString(), "B");
    EXPECT_EQ(whole(), "1B 5A 5C 7Q 9Z ");
  }
}

// Delete in edit state deletes the row as it is stored, whatever the edit
// changed (its key too), and ends the edit; nothing blames another process.
TEST_P(TableTest, DeleteWhileEditingDeletesTheStoredRow) {
  AddRows({{30, "A", 1}, {30, "B", 2}, {31, "C", 3}});
  auto t = db_.Table("Items", "idxPrimaryKey");
  t->Open();
  struct Case {
    const char* changed;  // the field the edit changes ("" none)
    const char* left;     // the rows after the deletion
  };
  // The cases consume the rows one after another: the first deletes A, the second B although its
  // Code has been changed to Q, and the third C with an edit that changed nothing.
  for (const Case& c : {Case{"Qty", "B C"}, Case{"Code", "C"}, Case{"", ""}}) {
    SCOPED_TRACE(c.changed);
    t->First();
    t->Edit();
    if (std::string(c.changed) == "Qty") t->FieldByName("Qty")->SetAsInteger(77);
    if (std::string(c.changed) == "Code") t->FieldByName("Code")->SetAsString("Q");
    t->Delete();
    EXPECT_EQ(t->State(), db::dsBrowse);
    EXPECT_EQ(Codes(*t), c.left);
  }
  AddRows({{30, "A", 1}, {30, "B", 2}});
  // The new rows were added through another component, so the open table has to be refreshed to
  // show them.
  t->Refresh();
  t->Last();
  t->Edit();
  t->FieldByName("Qty")->SetAsInteger(9);
  t->Delete();
  EXPECT_EQ(Codes(*t), "A");
  t->First();
  // The edited Qty of 9 went away with row B; A still has its own 1, so the deletion did not write
  // the edit into the neighbouring row.
  EXPECT_EQ(t->FieldByName("Qty")->AsInteger(), 1);
}

// Setting the index name posts a pending edit even when the name is the one already in use, so
// code that sets it can count on browse state afterwards.
TEST_P(TableTest, AnIndexChosenTwiceInEditPostsEachTime) {
  AddRows({{30, "A", 1}, {30, "B", 2}});
  auto t = db_.Table("Items", "idxPrimaryKey");
  t->Open();
  int posts = 0;
  t->AfterPost = [&](db::TDataSet*) { ++posts; };
  for (int i = 0; i < 2; ++i) {
    t->Edit();
    // The two rounds store different values, 20 and then 21, so the final check proves that the
    // second post reached the table and not just that an event was raised.
    t->FieldByName("Qty")->SetAsInteger(20 + i);
    t->SetIndexName("idxPrimaryKey");
  }
  EXPECT_EQ(posts, 2);
  EXPECT_EQ(t->FieldByName("Qty")->AsInteger(), 21);
}

// The refusal must come before anything is deleted, which the unchanged count of 2 shows. After
// Close the same call removes the rows but keeps the table, so it still exists and opens.
TEST_P(TableTest, EmptyTableRefusesAnOpenTableAndEmptiesAClosedOne) {
  AddRows({{30, "A", 1}, {30, "B", 2}});
  auto t = db_.Table("Items");
  t->Open();
  EXPECT_EQ(DatabaseErrorOf([&] { t->EmptyTable(); }),
            "Cannot perform this operation on an open dataset");
  EXPECT_EQ(t->RecordCount(), 2);
  t->Close();
  t->EmptyTable();
  t->Open();
  EXPECT_EQ(t->RecordCount(), 0);
  EXPECT_TRUE(t->Exists());
  auto missing = db_.Table("NoSuchTable");
  EXPECT_FALSE(missing->Exists());
}

TEST_P(TableTest, MemoDefaultsAndBlobStreams) {
  auto t = db_.Table("Items");
  t->Open();
  t->Insert();
  t->FieldByName("Book")->SetAsInteger(30);
  t->FieldByName("Code")->SetAsString("A");
  // The default is already in the field during the insert, before Post, and the program has
  // written nothing to Note.
  EXPECT_EQ(t->FieldByName("Note")->AsString(), "none");
  t->Post();
  EXPECT_EQ(t->FieldByName("Note")->AsString(), "none");

  db::TField* note = t->FieldByName("Note");
  // After Post the table is in browse state, where a stream for writing is refused; the one for
  // reading below needs no edit.
  EXPECT_EQ(ErrorCodeOf([&] { t->CreateBlobStream(note, db::bmWrite); }), ecDataSetBlobNotEditing);
  int changes = 0;
  db::TDataSource source(nullptr);
  struct Watch : db::TDataLink {
    int* count;
    // A notice with a field tells that this field changed, one without a field concerns the whole
    // record. Just the first kind is counted here.
    void RecordChanged(db::TField* f) override {
      if (f) ++*count;
    }
  } watch;
  watch.count = &changes;
  source.SetDataSet(t.get());
  watch.SetDataSource(&source);
  {
    // The size is that of the default "none", 4 bytes. The inner block ends the stream before the
    // notices are counted, so that closing a reading stream is shown to raise none either.
    auto read = t->CreateBlobStream(note, db::bmRead);
    EXPECT_EQ(read->Size(), 4);
  }
  EXPECT_EQ(changes, 0);
  t->Edit();
  {
    auto write = t->CreateBlobStream(note, db::bmWrite);
    EXPECT_EQ(write->Size(), 0);  // emptied before the first write
    write->WriteBuffer("x", 1);
  }
  // Counted after the block has destroyed the writing stream: opening, emptying, writing and
  // closing together make one field notice.
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(static_cast<db::TBlobField*>(note)->Modified());
  t->Post();
  EXPECT_EQ(t->FieldByName("Note")->AsString(), "x");
  // The link is detached before the table is closed and reopened, so it takes no part in the
  // notices of that.
  watch.SetDataSource(nullptr);
  t->Close();
  t->Open();
  EXPECT_EQ(t->FieldByName("Note")->AsString(), "x");
}

// Values a program sets alike on many new records are taken from one and
// written into the next in one step: NULLs and values alike, the BLOB and
// the fields outside the range left as they stand, one notice of the whole
// record; values of another open of the table write nothing.
TEST_P(TableTest, FieldValuesTakenFromOneNewRecordFillTheNextInOneStep) {
  auto t = db_.Table("Items", "idxPrimaryKey");
  t->Open();
  // The range runs from Qty to Stamp and so includes Price and the memo Note; Book and Code lie
  // before it.
  const int32_t qtyNo = t->FieldByName("Qty")->FieldNo();
  const int32_t stampNo = t->FieldByName("Stamp")->FieldNo();
  // In browse state there is no new record to take values from, and the result carries Opening 0.
  // Putting values outside an edit is an error instead.
  EXPECT_EQ(t->TakeFieldValues(qtyNo, stampNo).Opening, 0u);
  EXPECT_EQ(ErrorCodeOf([&] { t->PutFieldValues({}); }), ecDataSetNotEditing);
  t->Insert();
  t->FieldByName("Book")->SetAsInteger(30);
  t->FieldByName("Code")->SetAsString("A");
  t->FieldByName("Price")->SetAsCurrency(rtl::Currency::FromScaled(125000));
  t->FieldByName("Stamp")->SetAsDateTime(45001.5);
  const TZDBDataSet::TFieldValues values = t->TakeFieldValues(qtyNo, stampNo);  // Qty NULL
  t->Post();

  int whole = 0, fields = 0;
  db::TDataSource source(nullptr);
  struct Watch : db::TDataLink {
    int* whole;
    int* fields;
    void RecordChanged(db::TField* f) override { ++*(f ? fields : whole); }
  } watch;
  watch.whole = &whole;
  watch.fields = &fields;
  source.SetDataSet(t.get());
  watch.SetDataSource(&source);
  t->Insert();
  EXPECT_FALSE(t->Modified());
  // The insert sends notices of its own, so both counters are cleared to leave just those of
  // PutFieldValues.
  whole = fields = 0;
  ASSERT_TRUE(t->PutFieldValues(values));
  EXPECT_EQ(whole, 1);
  EXPECT_EQ(fields, 0);
  EXPECT_TRUE(t->Modified());
  t->FieldByName("Book")->SetAsInteger(30);
  t->FieldByName("Code")->SetAsString("B");
  // Qty and Price are set to other values first, so the second put has to overwrite them: Qty goes
  // back to NULL and Price from 1 to 12.5. Code lies outside the range and stays B.
  t->FieldByName("Qty")->SetAsInteger(7);
  t->FieldByName("Price")->SetAsCurrency(rtl::Currency::FromScaled(10000));
  ASSERT_TRUE(t->PutFieldValues(values));
  EXPECT_EQ(whole, 2);
  EXPECT_EQ(t->FieldByName("Code")->AsString(), "B");
  t->Post();
  watch.SetDataSource(nullptr);
  t->Close();
  t->Open();
  ASSERT_TRUE(t->LocateKey({rtl::Variant(30), rtl::Variant("B")}));
  EXPECT_TRUE(t->FieldByName("Qty")->IsNull());
  EXPECT_EQ(t->FieldByName("Price")->AsCurrency(), rtl::Currency::FromScaled(125000));
  EXPECT_DOUBLE_EQ(t->FieldByName("Stamp")->AsDateTime(), 45001.5);
  EXPECT_EQ(t->FieldByName("Note")->AsString(), "none");

  t->Insert();
  t->FieldByName("Qty")->SetAsInteger(7);
  // The values were taken before the table was closed and reopened, so they belong to an earlier
  // opening. The put returns false and the 7 in Qty stays.
  EXPECT_FALSE(t->PutFieldValues(values));
  EXPECT_EQ(t->FieldByName("Qty")->AsInteger(), 7);
  t->Cancel();
}

TEST_P(TableTest, APersistentSubsetInAnotherOrderWithACalculatedField) {
  AddRows({{30, "A", 1}, {30, "B", 2}});
  auto t = db_.Table("Items", "idxPrimaryKey");
  // Fields created before Open replace the full set the table would otherwise offer. Here Qty
  // comes before Code, the reverse of the table's order, and Book is left out, so a value fetched
  // by position instead of by name would show up wrong.
  auto* qty = new db::TSmallintField(t.get());
  qty->SetFieldName("Qty");
  qty->SetDataSet(t.get());
  auto* code = new db::TStringField(t.get());
  code->SetFieldName("Code");
  code->SetSize(20);
  code->SetDataSet(t.get());
  auto* label = new db::TStringField(t.get());
  label->SetFieldName("Label");
  label->SetSize(30);
  // Label has no column in the table; its value comes from the OnCalcFields handler below, which
  // joins Code and Qty.
  label->SetFieldKind(db::fkCalculated);
  label->SetDataSet(t.get());
  t->OnCalcFields = [&](db::TDataSet*) {
    label->SetAsString(code->AsString() + "/" + qty->AsString());
  };
  t->Open();
  EXPECT_EQ(t->FieldCount(), 3);
  std::string labels;
  for (test::DataSetWalk walk(*t); !t->Eof(); walk.Next()) labels += label->AsString() + " ";
  EXPECT_EQ(labels, "A/1 B/2 ");
  t->First();
  t->Edit();
  qty->SetAsInteger(8);
  // The calculated field follows the change of Qty during the edit, before anything is posted.
  EXPECT_EQ(label->AsString(), "A/8");
  t->Post();
  EXPECT_EQ(t->FindField("Book"), nullptr);
  // The primary key begins with Book, which has no field in this subset, so a search by it is
  // refused. ByQty needs just Qty, which is there, and its search reaches B with the label
  // recalculated.
  EXPECT_EQ(DatabaseErrorOf([&] { t->LocateKey({30, "B"}); }), "Cannot access index field 'Book'");
  t->SetIndexName("ByQty");
  EXPECT_TRUE(t->LocateKey({2}));
  EXPECT_EQ(label->AsString(), "B/2");
}

TEST_P(TableTest, TwoTablesHoldTheDatabaseUntilTheLastCloses) {
  auto a = db_.Table("Items");
  auto b = db_.Table("Items");
  a->Open();
  b->Open();
  ASSERT_NE(a->Database(), nullptr);
  // The pointer is kept in a local because the table's own Database becomes null when it closes,
  // while the connection must still be checked through it.
  TZDBDatabase* database = a->Database();
  EXPECT_EQ(b->Database(), database);
  a->Close();
  EXPECT_EQ(a->Database(), nullptr);
  // Closing the first table leaves the connection up, since the second one still uses it.
  EXPECT_TRUE(database->Connected());
  b->Close();
  EXPECT_EQ(b->Database(), nullptr);

  // This table comes from no test database and has just a table name. Its failed Open must leave
  // no database attached.
  auto blank = std::make_unique<TZDBTable>(nullptr);
  blank->SetTableName("Items");
  EXPECT_EQ(DatabaseErrorOf([&] { blank->Open(); }), "DatabaseName property is blank");
  EXPECT_EQ(blank->Database(), nullptr);
}

// Every engine type through a field and back, after a reopen.
TEST_P(TableTest, EveryEngineTypeRoundTripsAndNarrowIntegersRefuseWhatTheyCannotHold) {
  db_.CreateTable("Types",
                  {{"Id", dtInteger},         {"Ch", dtChar, 5},     {"Str", dtString, 12},
                   {"Wide", dtWideString, 6}, {"Short", dtShortInt}, {"Small", dtSmallInt},
                   {"Int", dtInteger},        {"Large", dtLargeInt}, {"Byte", dtByte},
                   {"Word", dtWord},          {"Card", dtCardinal},  {"AutoB", dtAutoIncByte},
                   {"Single", dtSingle},      {"Float", dtFloat},    {"Ext", dtExtended},
                   {"Bool", dtLogical},       {"Money", dtCurrency}, {"Day", dtDate},
                   {"Time", dtTime},          {"Stamp", dtDateTime}, {"TS", dtTimeStamp},
                   {"Blob", dtBlob},          {"Memo", dtMemo},      {"Guid", dtGuid}},
                  {{"idxPrimaryKey", "Id", kIndexPrimary | kIndexUnique}});
  auto t = db_.Table("Types");
  t->Open();
  t->Insert();
  // The field is looked up by name at each call, so after the reopen further down the same lambda
  // reaches the fields of the new opening.
  auto f = [&](const char* name) { return t->FieldByName(name); };
  f("Id")->SetAsInteger(1);
  f("Ch")->SetAsString("abc");
  f("Str")->SetAsString("hello world");
  static_cast<db::TWideStringField*>(f("Wide"))->SetAsWideString(u"\u00e9t\u00e9");
  f("Short")->SetAsInteger(-100);
  f("Small")->SetAsInteger(-30000);
  f("Int")->SetAsInteger(2000000000);
  f("Large")->SetAsLargeInt(int64_t{1} << 40);
  f("Byte")->SetAsInteger(255);
  f("Word")->SetAsInteger(65535);
  // 4000000000 is above the largest signed 32-bit integer, 2147483647, so this unsigned field is
  // written and read as a large integer.
  f("Card")->SetAsLargeInt(4000000000);
  // 1.5, 3.25 and -2.75 are exact in binary, so even the narrow Single gives back the same number
  // and no tolerance is needed.
  f("Single")->SetAsFloat(1.5);
  f("Float")->SetAsFloat(3.25);
  f("Ext")->SetAsFloat(-2.75);
  f("Bool")->SetAsBoolean(true);
  f("Money")->SetAsCurrency(rtl::Currency::FromScaled(123456));
  f("Day")->SetAsDateTime(45000);
  // This is the last millisecond of the day, 86399999 of 86400000, as a fraction of a day. It
  // catches a conversion that cuts off instead of rounding, or that runs over into the next day.
  const rtl::TDateTime lastMs = (86400000.0 - 1) / 86400000.0;
  f("Time")->SetAsDateTime(lastMs);
  f("Stamp")->SetAsDateTime(45000.75);
  f("TS")->SetAsDateTime(45001.5);
  // The length is given because the first byte is zero; without it the string would end there and
  // be empty.
  f("Blob")->SetAsString(std::string("\x00\x01\x02", 3));
  f("Memo")->SetAsString("memo text");
  f("Guid")->SetAsString("{01234567-89AB-CDEF-0123-456789ABCDEF}");

  struct Refused {
    const char* field;
    int64_t value;
  } refused[] = {{"Byte", 300}, {"Byte", -1},   {"Short", 200},
                 {"Card", -1},  {"AutoB", 256}, {"Card", int64_t{1} << 32}};
  for (const Refused& r : refused) {
    // The refusal comes when the value is set, not at Post. The values set earlier have to survive
    // it, as the checks of Byte, Short and Card after the reopen show.
    EXPECT_THROW(f(r.field)->SetAsLargeInt(r.value), rtl::ERangeError) << r.field << r.value;
  }
  t->Post();
  t->Close();
  t->Open();
  EXPECT_EQ(f("Ch")->AsString(), "abc");
  EXPECT_EQ(f("Str")->AsString(), "hello world");
  EXPECT_EQ(static_cast<db::TWideStringField*>(f("Wide"))->AsWideString(), u"\u00e9t\u00e9");
  EXPECT_EQ(f("Short")->AsInteger(), -100);
  EXPECT_EQ(f("Small")->AsInteger(), -30000);
  EXPECT_EQ(f("Int")->AsInteger(), 2000000000);
  EXPECT_EQ(f("Large")->AsLargeInt(), int64_t{1} << 40);
  EXPECT_EQ(f("Byte")->AsInteger(), 255);
  EXPECT_EQ(f("Word")->AsInteger(), 65535);
  EXPECT_EQ(f("Card")->AsLargeInt(), 4000000000);
  EXPECT_DOUBLE_EQ(f("Single")->AsFloat(), 1.5);
  EXPECT_DOUBLE_EQ(f("Float")->AsFloat(), 3.25);
  EXPECT_DOUBLE_EQ(f("Ext")->AsFloat(), -2.75);
  EXPECT_TRUE(f("Bool")->AsBoolean());
  EXPECT_EQ(f("Money")->AsCurrency().Scaled(), 123456);
  EXPECT_DOUBLE_EQ(f("Day")->AsDateTime(), 45000);
  int32_t ms = 0;
  // GetData gives the stored form, whole milliseconds since midnight, so the comparison is exact
  // and not through a floating point fraction.
  EXPECT_TRUE(f("Time")->GetData(&ms));
  EXPECT_EQ(ms, 86399999);
  EXPECT_DOUBLE_EQ(f("Stamp")->AsDateTime(), 45000.75);
  EXPECT_DOUBLE_EQ(f("TS")->AsDateTime(), 45001.5);
  EXPECT_EQ(f("Blob")->AsString(), std::string("\x00\x01\x02", 3));
  EXPECT_EQ(f("Memo")->AsString(), "memo text");
  EXPECT_EQ(f("Guid")->AsString(), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
  // The text form has 32 hexadecimal digits, 4 hyphens and 2 braces, 38 characters in all.
  EXPECT_EQ(f("Guid")->Size(), 38);
  int32_t day = 0;
  EXPECT_TRUE(f("Day")->GetData(&day));
  // The stored form of a date is a whole day number that lies 693594 above the date value the
  // program sets, so 45000 is stored as 738594.
  EXPECT_EQ(day, 693594 + 45000);
}

}  // namespace
}  // namespace zdb
