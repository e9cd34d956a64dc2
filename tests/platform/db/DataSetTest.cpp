// The dataset base over a small in-memory dataset: the state machine and
// the post-or-cancel rule of moves, failed posts, read-only refusals,
// navigation at the ends, filters, calculated fields, bookmarks, searches
// and events.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/platform/db/DbTestSupport.h"

namespace dbtest {
namespace {

// Runs the dataset base over small in-memory tables from MakeItems and checks the state, the
// current ID, the stored rows and the exact error text after each step. The state and key-entry
// tests are tables of lambdas, played in turn against a fresh dataset that stands on ID 20; the
// other tests are straight sequences in which each step starts from the position the one before
// left. Two views of the data are compared throughout: fields read the record being edited, while
// Lookup reads what is stored. Ids walks the whole dataset and leaves it at the end, so it comes
// after the checks of position.
std::string CurrentId(TDataSet& ds) {
  return ds.IsEmpty() ? "-" : ds.FieldByName("ID")->AsString();
}

// Lookup searches the stored rows without moving, so a pending edit does not show here. When no
// row has the ID, the Null it returns becomes "", which is how the tables mark a row that is gone.
std::string StoredName(MemDataSet& ds, int id) {
  return rtl::VarToStr(ds.Lookup("ID", rtl::Variant(int32_t{id}), "NAME"));
}

// One row of the state table. Both lambdas run with the event counters already attached, so posts
// and cancels count what setup and action cause together.
struct StateCase {
  const char* what;
  std::function<void(TDataSet&)> setup;  // from browse on ID 20
  std::function<void(TDataSet&)> action;
  TDataSetState state;
  const char* current;  // ID of the current record afterwards
  const char* ids;      // the rows afterwards
  const char* name20;   // stored NAME of ID 20 ("" when gone)
  int posts;
  int cancels;
};

// Leaves the dataset in dsEdit with a changed but unposted NAME; the caller decides how the edit
// ends.
void EditName(TDataSet& ds) {
  ds.Edit();
  ds.FieldByName("NAME")->SetAsString("Changed");
}
// Leaves an unposted new row. ID is a required column and also the sort key, so its value decides
// where the row lands once posted, not the position at which Insert was called.
void InsertId(TDataSet& ds, int id) {
  ds.Insert();
  ds.FieldByName("ID")->SetAsInteger(id);
  ds.FieldByName("NAME")->SetAsString("New");
}

TEST(DataSetStates, EditInsertAndTheMovesThatPostOrCancel) {
  auto none = [](TDataSet&) {};
  auto edited = [](TDataSet& ds) { EditName(ds); };
  // Differs from `edited` in that no field is written. That difference decides whether a later
  // move posts the row or cancels it.
  auto editing = [](TDataSet& ds) { ds.Edit(); };
  auto inserted = [](TDataSet& ds) { InsertId(ds, 15); };
  auto inserting = [](TDataSet& ds) { ds.Insert(); };
  auto next = [](TDataSet& ds) { ds.Next(); };
  // The two new-row cases show the rule in numbers. From ID 20, a filled row 15 is posted by Next
  // and the move then goes from 15 to 20. An untouched new row is cancelled, which returns to 20,
  // and the move goes on to 30.
  const std::vector<StateCase> cases = {
      {"Edit in browse", none, editing, dsEdit, "20", "10 20 30 40", "Item 2", 0, 0},
      {"Edit while editing does nothing", edited, editing, dsEdit, "20", "10 20 30 40", "Item 2", 0,
       0},
      {"Next posts a changed row", edited, next, dsBrowse, "30", "10 20 30 40", "Changed", 1, 0},
      {"Next cancels an unchanged row", editing, next, dsBrowse, "30", "10 20 30 40", "Item 2", 0,
       1},
      {"Prior posts", edited, [](TDataSet& ds) { ds.Prior(); }, dsBrowse, "10", "10 20 30 40",
       "Changed", 1, 0},
      {"First posts", edited, [](TDataSet& ds) { ds.First(); }, dsBrowse, "10", "10 20 30 40",
       "Changed", 1, 0},
      {"Last posts", edited, [](TDataSet& ds) { ds.Last(); }, dsBrowse, "40", "10 20 30 40",
       "Changed", 1, 0},
      {"Locate posts", edited, [](TDataSet& ds) { ds.Locate("ID", rtl::Variant(int32_t{40})); },
       dsBrowse, "40", "10 20 30 40", "Changed", 1, 0},
      {"Cancel restores", edited, [](TDataSet& ds) { ds.Cancel(); }, dsBrowse, "20", "10 20 30 40",
       "Item 2", 0, 1},
      {"Post stores", edited, [](TDataSet& ds) { ds.Post(); }, dsBrowse, "20", "10 20 30 40",
       "Changed", 1, 0},
      {"Delete while editing drops the edit", edited, [](TDataSet& ds) { ds.Delete(); }, dsBrowse,
       "30", "10 30 40", "", 0, 0},
      {"Next posts a filled new row", inserted, next, dsBrowse, "20", "10 15 20 30 40", "Item 2", 1,
       0},
      {"Next cancels an empty new row", inserting, next, dsBrowse, "30", "10 20 30 40", "Item 2", 0,
       1},
      {"Cancel drops a new row", inserted, [](TDataSet& ds) { ds.Cancel(); }, dsBrowse, "20",
       "10 20 30 40", "Item 2", 0, 1},
      {"Delete of a new row cancels it", inserted, [](TDataSet& ds) { ds.Delete(); }, dsBrowse,
       "20", "10 20 30 40", "Item 2", 0, 1},
      {"a posted new row stays current at its place", [](TDataSet& ds) { InsertId(ds, 35); },
       [](TDataSet& ds) { ds.Post(); }, dsBrowse, "35", "10 20 30 35 40", "Item 2", 1, 0},
      {"a changed key moves the row and keeps it current",
       [](TDataSet& ds) {
         // The key of row 20 becomes 45, which sorts after 40. The rows are then 10 30 40 45, and
         // a lookup of 20 finds nothing, hence the empty name.
         ds.Edit();
         ds.FieldByName("ID")->SetAsInteger(45);
       },
       [](TDataSet& ds) { ds.Post(); }, dsBrowse, "45", "10 30 40 45", "", 1, 0},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto ds = MakeItems(4);
    int posts = 0, cancels = 0;
    // Attached before setup runs, so that a post or cancel caused by the setup itself would show
    // up in the counts.
    ds->AfterPost = [&](TDataSet*) { ++posts; };
    ds->AfterCancel = [&](TDataSet*) { ++cancels; };
    // MakeItems opens on ID 10; one move in browse state reaches ID 20 and neither posts nor
    // cancels.
    ds->Next();
    c.setup(*ds);
    c.action(*ds);
    EXPECT_EQ(ds->State(), c.state);
    EXPECT_EQ(CurrentId(*ds), c.current);
    EXPECT_EQ(posts, c.posts);
    EXPECT_EQ(cancels, c.cancels);
    EXPECT_EQ(StoredName(*ds, 20), c.name20);
    // Ids starts with First, which would itself post or cancel a pending edit. The rows are
    // therefore listed only when the case has ended in browse state.
    if (ds->State() == dsBrowse) {
      EXPECT_EQ(Ids(*ds), c.ids);
    }
  }
}

// One row of the key-entry table. `reads` is taken before the key search and `found` after it,
// because the search moves the dataset.
struct KeyCase {
  const char* what;
  std::function<void(MemDataSet&)> steps;  // from browse on ID 20
  TDataSetState state;
  const char* reads;   // ID as the field reads it afterwards
  const char* found;   // the row a key search then finds ("no": none)
  const char* name20;  // stored NAME of ID 20
};

// After EditKey the field writes go to the search key, not to the current record, although the
// same field objects are used.
void EnterKey(MemDataSet& ds, int id) {
  ds.EditKey();
  ds.FieldByName("ID")->SetAsInteger(id);
}

TEST(DataSetStates, KeyEntryKeepsItsOwnBufferAndEndsOnTheBrowseCheck) {
  const std::vector<KeyCase> cases = {
      {"the key is what the fields read", [](MemDataSet& ds) { EnterKey(ds, 30); }, dsSetKey, "30",
       "30", "Item 2"},
      {"Post keeps the key",
       [](MemDataSet& ds) {
         // Post here stores the key and no row: the field reads the record's 20 again, while a
         // later search still uses 30.
         EnterKey(ds, 30);
         ds.Post();
       },
       dsBrowse, "20", "30", "Item 2"},
      {"a move keeps the key",
       [](MemDataSet& ds) {
         // The move starts from the record, not from the key: Next goes from 20 to 30, and the key
         // stays 40.
         EnterKey(ds, 40);
         ds.Next();
       },
       dsBrowse, "30", "40", "Item 2"},
      {"Cancel puts back the key before",
       [](MemDataSet& ds) {
         // The first key is kept by Post, the second is dropped by Cancel. The search therefore
         // finds 40, not 10.
         EnterKey(ds, 40);
         ds.Post();
         EnterKey(ds, 10);
         ds.Cancel();
       },
       dsBrowse, "20", "40", "Item 2"},
      {"Delete leaves key entry and deletes nothing",
       [](MemDataSet& ds) {
         // There was no earlier key to fall back on, so after the entry of 10 is dropped the
         // search finds nothing.
         EnterKey(ds, 10);
         ds.Delete();
       },
       dsBrowse, "20", "no", "Item 2"},
      {"Edit keeps the key and edits the record",
       [](MemDataSet& ds) {
         // The dataset passes straight from key entry to dsEdit on record 20. The search that
         // follows has to leave that unchanged edit as well, and ends in browse state.
         EnterKey(ds, 30);
         ds.Edit();
       },
       dsEdit, "20", "30", "Item 2"},
      {"a pending change is posted first",
       [](MemDataSet& ds) {
         // EditKey stores the changed NAME before it opens the key buffer. No key value has been
         // entered yet, so ID reads as empty and the search fails.
         EditName(ds);
         ds.EditKey();
       },
       dsSetKey, "", "no", "Changed"},
      {"a read-only key column takes a key",
       [](MemDataSet& ds) {
         // The field's read-only flag protects the record's column, and a key is not part of the
         // record.
         ds.FieldByName("ID")->SetReadOnly(true);
         EnterKey(ds, 30);
       },
       dsSetKey, "30", "30", "Item 2"},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto ds = MakeItems(4);
    ds->Next();
    c.steps(*ds);
    EXPECT_EQ(ds->State(), c.state);
    EXPECT_EQ(ds->FieldByName("ID")->AsString(), c.reads);
    // GotoKey ends key entry and moves on success, so the state and the field's text have to be
    // checked before this line.
    EXPECT_EQ(ds->GotoKey() ? CurrentId(*ds) : "no", c.found);
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(StoredName(*ds, 20), c.name20);
    // The same four rows in each case show that entering a key never adds, removes or renumbers a
    // record.
    EXPECT_EQ(Ids(*ds), "10 20 30 40");
  }

  // In key entry a control may write the index's columns only, even on a
  // dataset that refuses changes.
  auto ds = MakeItems(2);
  ds->SetReadOnly(true);
  ds->EditKey();
  // ID is the column the table is ordered by, so it can take a key value; NAME is not part of that
  // order.
  EXPECT_TRUE(ds->FieldByName("ID")->CanModify());
  EXPECT_FALSE(ds->FieldByName("NAME")->CanModify());
  ds->Cancel();
  // Once key entry ends, the read-only rule of the dataset applies to ID again.
  EXPECT_FALSE(ds->FieldByName("ID")->CanModify());
}

TEST(DataSetStates, PostAndCancelOutsideEditing) {
  auto ds = MakeItems(2);
  // Post demands an edit or insert state and raises without one, whereas Cancel is allowed in
  // browse state and does nothing. The "Items: " prefix is the name MakeItems gives the dataset.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Post(); }),
            "Items: Dataset not in edit or insert mode");
  ds->Cancel();  // nothing to cancel
  EXPECT_EQ(ds->State(), dsBrowse);
  // The second argument leaves the dataset closed; editing and moving then fail with the same
  // message.
  auto closed = MakeItems(2, false);
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { closed->Edit(); }),
            "Items: Cannot perform this operation on a closed dataset");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { closed->Next(); }),
            "Items: Cannot perform this operation on a closed dataset");
}

// A storage error during Post must not lose what was typed. The test runs once for a changed row
// and once for a new one, since both keep their own state after the failure.
TEST(DataSetStates, AFailedPostKeepsTheStateAndTheEditedValues) {
  for (bool insert : {false, true}) {
    SCOPED_TRACE(insert ? "insert" : "edit");
    auto ds = MakeItems(3);
    if (insert)
      InsertId(*ds, 25);
    else
      EditName(*ds);
    ds->FieldByName("VALUE")->SetAsString("7.25");
    // The in-memory storage raises this text on each post until the string is cleared, which lets
    // the same edit fail twice and then succeed.
    ds->postError = "Record is locked";
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Post(); }), "Record is locked");
    EXPECT_EQ(ds->State(), insert ? dsInsert : dsEdit);
    EXPECT_TRUE(ds->Modified());
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), insert ? "New" : "Changed");
    EXPECT_EQ(ds->FieldByName("VALUE")->AsCurrency(), rtl::StrToCurr("7.25"));
    // A move cannot leave the row either: its post fails the same way.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Next(); }), "Record is locked");
    EXPECT_EQ(ds->State(), insert ? dsInsert : dsEdit);
    // With the error gone, the same buffer is posted without entering the values again.
    ds->postError.clear();
    ds->Post();
    EXPECT_EQ(ds->State(), dsBrowse);
    EXPECT_EQ(ds->FieldByName("NAME")->AsString(), insert ? "New" : "Changed");
    // The new row 25 brings three rows to four; the edit leaves the count at three.
    EXPECT_EQ(ds->RecordCount(), insert ? 4 : 3);
  }
}

// OnPostError can turn a failed post into another attempt through its `action` argument, and then
// Post returns without raising.
TEST(DataSetStates, PostErrorHandlerCanRetry) {
  auto ds = MakeItems(2);
  EditName(*ds);
  ds->postError = "Table is locked";
  int calls = 0;
  ds->OnPostError = [&](TDataSet*, const EDatabaseError& e, TDataAction& action) {
    EXPECT_STREQ(e.what(), "Table is locked");
    ++calls;
    // Cleared before daRetry is set; otherwise the second attempt would fail and call the handler
    // again.
    ds->postError.clear();  // the lock went away
    action = daRetry;
  };
  ds->Post();
  // One call means that the first attempt failed and the retry went through.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(StoredName(*ds, 10), "Changed");
}

// ID is added as a required column, so a new row without it is refused. The error names the field,
// the dataset stays in dsInsert, and the stored row count is unchanged.
TEST(DataSetStates, RequiredFieldsAreCheckedBeforeTheStoragePosts) {
  auto ds = MakeItems(1);
  ds->Insert();
  ds->FieldByName("NAME")->SetAsString("No id");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Post(); }), "Items: Field 'ID' must have a value");
  EXPECT_EQ(ds->State(), dsInsert);
  EXPECT_EQ(ds->RowCount(), 1);
}

// Refusals come from three places: the dataset's read-only flag, its state, and the single field's
// flag. Each has its own message, so the texts tell which rule was applied.
TEST(DataSetStates, ReadOnlyRefusals) {
  auto ds = MakeItems(2);
  ds->SetReadOnly(true);
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Edit(); }),
            "Items: Cannot modify a read-only dataset");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Insert(); }),
            "Items: Cannot modify a read-only dataset");
  // Delete is the storage's to refuse.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->Delete(); }), "Items: Dataset is in read only mode");
  // None of the refused calls has changed the state or removed a row.
  EXPECT_EQ(ds->State(), dsBrowse);
  EXPECT_EQ(ds->RowCount(), 2);

  // The dataset is writable again, but a field still cannot be written in browse state.
  ds->SetReadOnly(false);
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->FieldByName("NAME")->SetAsString("x"); }),
            "Items: Dataset not in edit or insert mode");
  // A read-only field does not keep the dataset from entering dsEdit; the refusal comes when the
  // field is written, and ID stays writable.
  ds->FieldByName("NAME")->SetReadOnly(true);
  ds->Edit();
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->FieldByName("NAME")->SetAsString("x"); }),
            "Items: Field 'NAME' cannot be modified");
  EXPECT_FALSE(ds->FieldByName("NAME")->CanModify());
  EXPECT_TRUE(ds->FieldByName("ID")->CanModify());
}

TEST(DataSetNavigation, EndsAndEmptyDataSets) {
  auto ds = MakeItems(3);
  EXPECT_TRUE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  // Prior on the first row stays there and leaves Bof set.
  ds->Prior();
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(CurrentId(*ds), "10");
  ds->Last();
  EXPECT_TRUE(ds->Eof());
  EXPECT_FALSE(ds->Bof());
  // First and two moves reach ID 30, the last row. Eof is still false there, and becomes true when
  // a further Next finds nothing, so a loop on Eof also visits the last row.
  ds->First();
  ds->Next();
  ds->Next();
  EXPECT_FALSE(ds->Eof()) << "on the last row, not past it";
  ds->Next();
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(CurrentId(*ds), "30") << "Next past the last row stays on it";
  // MoveBy returns how many records it really moved, without a sign. From ID 30 a step forward
  // gives 0, and five steps back give 2 because the walk ends at ID 10 and sets Bof.
  EXPECT_EQ(ds->MoveBy(1), 0);
  EXPECT_EQ(ds->MoveBy(-5), 2);
  EXPECT_TRUE(ds->Bof());
  EXPECT_EQ(CurrentId(*ds), "10");
  // Record numbers start at 1, so SetRecNo(3) goes to ID 30.
  EXPECT_EQ(ds->RecNo(), 1);
  ds->SetRecNo(3);
  EXPECT_EQ(CurrentId(*ds), "30");

  auto empty = MakeItems(0);
  EXPECT_TRUE(empty->Bof());
  EXPECT_TRUE(empty->Eof());
  EXPECT_TRUE(empty->IsEmpty());
  // Moves on an empty dataset are harmless, but Delete needs a record and raises.
  empty->Next();
  empty->Last();
  EXPECT_TRUE(empty->Bof() && empty->Eof());
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { empty->Delete(); }),
            "Items: Cannot perform this operation on an empty dataset");
  empty->Edit();  // on an empty dataset: a new record
  EXPECT_EQ(empty->State(), dsInsert);
  // Cancelling the new record brings the dataset back to empty, with both end flags set.
  empty->Cancel();
  EXPECT_TRUE(empty->Bof() && empty->Eof());
}

// From ID 20 in 10 20 30, the first Delete lands on 30. Deleting 30 leaves no next row, so 10
// becomes current, and the third Delete empties the dataset.
TEST(DataSetNavigation, DeleteLandsOnTheNextRowOrThePreviousAfterTheLast) {
  auto ds = MakeItems(3);
  ds->Next();
  ds->Delete();
  EXPECT_EQ(CurrentId(*ds), "30");
  ds->Delete();
  EXPECT_EQ(CurrentId(*ds), "10") << "the last row went: the previous one is current";
  ds->Delete();
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_TRUE(ds->Bof() && ds->Eof());
}

TEST(DataSetFilters, AFilterThatRejectsEveryRowGivesBofAndEof) {
  auto ds = MakeItems(5);
  int asked = 0;
  ds->SetOnFilterRecord([&](TDataSet* d, bool& accept) {
    ++asked;
    // While the handler runs the dataset is in dsFilter, and the fields read the row being tested
    // instead of the current record.
    EXPECT_EQ(d->State(), dsFilter);
    accept = false;
  });
  ds->SetFiltered(true);
  ds->First();
  EXPECT_TRUE(ds->Bof());
  EXPECT_TRUE(ds->Eof());
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->RecordCount(), 0);
  // A lower bound, because a row may be tested more than once; each of the five has to be asked
  // about at least once to be rejected.
  EXPECT_GE(asked, 5);
  ds->SetFiltered(false);
  EXPECT_EQ(Ids(*ds), "10 20 30 40 50");

  // A handler that accepts some rows; one that raises reports and accepts.
  ds->SetOnFilterRecord([](TDataSet* d, bool& accept) {
    int id = d->FieldByName("ID")->AsInteger();
    // This raises before `accept` is assigned, so ID 30 appears in the result because a raising
    // handler counts as accepting the row.
    if (id == 30) throw rtl::Exception("filter failed");
    accept = id > 20;
  });
  std::vector<std::string> reported;
  // The exception handler is shared by the layer and refers to the local `reported`, so it must be
  // removed before the test returns.
  db::SetExceptionHandler([&](const std::exception& e) { reported.push_back(e.what()); });
  ds->SetFiltered(true);
  EXPECT_EQ(Ids(*ds), "30 40 50");
  EXPECT_FALSE(reported.empty());
  EXPECT_EQ(reported.front(), "filter failed");
  db::SetExceptionHandler(nullptr);
}

TEST(DataSetCalcFields, ComputedOnEveryFetchAndAgainWhileEditing) {
  // Left closed so that the fields can be created first. Fields that exist before Open replace the
  // full set the dataset would otherwise make, which is why NAME is not found later.
  auto ds = MakeItems(3, false);
  // Persistent fields: two of the columns and a calculated one.
  auto* id = new TIntegerField(ds.get());
  id->SetFieldName("ID");
  id->SetDataSet(ds.get());
  auto* value = new TCurrencyField(ds.get());
  value->SetFieldName("VALUE");
  value->SetDataSet(ds.get());
  auto* doubled = new TCurrencyField(ds.get());
  doubled->SetFieldName("DOUBLED");
  doubled->SetFieldKind(fkCalculated);
  doubled->SetDataSet(ds.get());
  int calcs = 0;
  ds->OnCalcFields = [&](TDataSet* d) {
    ++calcs;
    // This state lets a calculated field be written although the dataset is not being edited.
    EXPECT_EQ(d->State(), dsCalcFields);
    doubled->SetAsCurrency(value->AsCurrency() * 2);
  };
  ds->Open();
  // Row 1 holds 1.50, so the doubled value is 3. The field has no column behind it, which its
  // field number of -1 shows.
  EXPECT_EQ(doubled->AsString(), "3");
  EXPECT_EQ(doubled->FieldNo(), -1);
  EXPECT_TRUE(ds->FindField("NAME") == nullptr) << "persistent fields give only their columns";
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->FieldByName("NAME"); }),
            "Items: Field 'NAME' not found");
  // Opening may already have run the calculation several times, so the test compares with this
  // count and not with a fixed number.
  int before = calcs;
  ds->Next();
  EXPECT_EQ(doubled->AsString(), "6");
  EXPECT_GT(calcs, before) << "a fetch computes the new record's fields";

  // With automatic calculation off, typing 10 leaves the old 6 standing. With it on, the same
  // input gives 20 at once, before the post.
  ds->SetAutoCalcFields(false);
  ds->Edit();
  value->SetAsString("10");
  EXPECT_EQ(doubled->AsString(), "6") << "without AutoCalcFields a change waits for the next fetch";
  ds->Cancel();
  ds->SetAutoCalcFields(true);
  ds->Edit();
  value->SetAsString("10");
  EXPECT_EQ(doubled->AsString(), "20");
  ds->Post();
  EXPECT_EQ(doubled->AsString(), "20");
  // A calculation may not write the record itself.
  ds->OnCalcFields = [&](TDataSet*) { value->SetAsInteger(1); };
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->First(); }),
            "Items: Dataset not in edit or insert mode");
  // Without the raising handler, later fetches work again.
  ds->OnCalcFields = nullptr;
  ds->Close();
}

// For each record, the lookup field takes BOOK from items, finds the same BOOK in books and shows
// that row's TITLE. Key 9 has no match and gives an empty text.
TEST(DataSetCalcFields, LookupFieldsFollowTheirKeys) {
  auto books = std::make_unique<MemDataSet>();
  books->AddColumn("BOOK", ftInteger);
  books->AddColumn("TITLE", ftString, 20);
  books->AppendRow({rtl::Variant(int32_t{1}), rtl::Variant("Kitchen")});
  books->AppendRow({rtl::Variant(int32_t{2}), rtl::Variant("Garage")});
  books->Open();
  auto items = std::make_unique<MemDataSet>();
  items->AddColumn("NAME", ftString, 10);
  items->AddColumn("BOOK", ftInteger);
  items->AppendRow({rtl::Variant("Kettle"), rtl::Variant(int32_t{1})});
  items->AppendRow({rtl::Variant("Drill"), rtl::Variant(int32_t{2})});
  items->AppendRow({rtl::Variant("Lost"), rtl::Variant(int32_t{9})});
  // Once the lookup field is created by hand, the ordinary columns need fields of their own too,
  // or NAME and BOOK would be missing after Open.
  for (const char* name : {"NAME", "BOOK"}) {
    auto* f = name[0] == 'N' ? static_cast<TField*>(new TStringField(items.get()))
                             : static_cast<TField*>(new TIntegerField(items.get()));
    f->SetFieldName(name);
    if (name[0] == 'N') f->SetSize(10);
    f->SetDataSet(items.get());
  }
  auto* title = new TStringField(items.get());
  title->SetFieldName("BOOKTITLE");
  title->SetFieldKind(fkLookup);
  // The looked-up dataset, the key on each side and the result column together define the lookup;
  // here both key columns happen to be called BOOK.
  title->SetLookupDataSet(books.get());
  title->SetKeyFields("BOOK");
  title->SetLookupKeyFields("BOOK");
  title->SetLookupResultField("TITLE");
  title->SetDataSet(items.get());
  items->Open();
  std::string seen;
  for (items->First(); !items->Eof(); items->Next()) {
    seen += '[';
    seen += title->AsString();
    seen += ']';
  }
  EXPECT_EQ(seen, "[Kitchen][Garage][]");
  EXPECT_EQ(books->RecNo(), 1) << "a look-up does not move the looked-up dataset";

  // A lookup field freed while the dataset is open is computed no more.
  delete title;
  // Going to the end and back makes the dataset fetch records again, which would touch the freed
  // field if it were still on the list to compute.
  items->Last();
  items->First();
  EXPECT_EQ(items->FieldByName("NAME")->AsString(), "Kettle");
}

TEST(DataSetBookmarks, GoBackCompareAndValidate) {
  auto ds = MakeItems(5);
  ds->Next();
  TBookmark second = ds->GetBookmark();
  ds->Last();
  TBookmark last = ds->GetBookmark();
  // The comparison follows row order: ID 20 comes before ID 50. An empty bookmark counts as after
  // a real one.
  EXPECT_EQ(ds->CompareBookmarks(second, last), -1);
  EXPECT_EQ(ds->CompareBookmarks(last, second), 1);
  EXPECT_EQ(ds->CompareBookmarks(last, last), 0);
  EXPECT_EQ(ds->CompareBookmarks({}, last), 1);
  ds->GotoBookmark(second);
  EXPECT_EQ(CurrentId(*ds), "20");
  // Going to the bookmark clears the Eof that Last had set.
  EXPECT_FALSE(ds->Eof());
  ds->Delete();
  EXPECT_FALSE(ds->BookmarkValid(second));
  EXPECT_TRUE(ds->BookmarkValid(last));
  // A bookmark of a deleted row raises; it does not fall back to a neighbour.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { ds->GotoBookmark(second); }), "Items: Record not found");
  ds->Insert();
  EXPECT_TRUE(ds->GetBookmark().empty()) << "a new record has no bookmark yet";
  ds->Cancel();
}

TEST(DataSetSearches, LocateAndLookup) {
  auto ds = MakeItems(5);
  ds->Next();
  int scrolls = 0;
  ds->AfterScroll = [&](TDataSet*) { ++scrolls; };
  // Lower-case "item 4" matches "Item 4" because of the option passed.
  EXPECT_TRUE(ds->Locate("NAME", rtl::Variant("item 4"), {loCaseInsensitive}));
  EXPECT_EQ(CurrentId(*ds), "40");
  EXPECT_EQ(scrolls, 1);
  // Several key columns are separated by semicolons, and the array gives their values in the same
  // order.
  EXPECT_TRUE(ds->Locate("ID;NAME", rtl::VarArrayOf({int32_t{30}, "Item 3"})));
  EXPECT_EQ(CurrentId(*ds), "30");
  EXPECT_FALSE(ds->Locate("NAME", rtl::Variant("Nothing")));
  EXPECT_EQ(CurrentId(*ds), "30") << "a failed search does not move";
  // Two successful searches gave two scroll events, and the failed one gave none.
  EXPECT_EQ(scrolls, 2);

  EXPECT_TRUE(rtl::VarIsNull(ds->Lookup("ID", rtl::Variant(int32_t{99}), "NAME")));
  // With several result columns, Lookup returns an array in the order they are named. Currency
  // compares in ten-thousandths: row 5 holds 5 * 15000 = 75000, that is 7.50.
  rtl::Variant found = ds->Lookup("ID", rtl::Variant(int32_t{50}), "NAME;VALUE");
  EXPECT_EQ(found[0].AsString(), "Item 5");
  EXPECT_EQ(found[1].AsCurrency(), 75000);
  EXPECT_EQ(CurrentId(*ds), "30") << "a look-up does not move";
}

TEST(DataSetEvents, OrderAroundEditingAndNewRecords) {
  auto ds = MakeItems(2);
  std::string log;
  // Builds a handler that appends its tag to the shared log, so the final string shows the order
  // across all the events.
  auto note = [&](const char* what) { return [&log, what](TDataSet*) { log += what; }; };
  ds->BeforeInsert = note("bi ");
  ds->AfterInsert = note("ai ");
  ds->BeforePost = note("bp ");
  ds->AfterPost = note("ap ");
  ds->BeforeScroll = note("bs ");
  ds->AfterScroll = note("as ");
  ds->BeforeEdit = note("be ");
  ds->AfterEdit = note("ae ");
  ds->OnNewRecord = [&](TDataSet* d) {
    log += "new ";
    d->FieldByName("ID")->SetAsInteger(15);
  };
  ds->Insert();
  EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 15);
  EXPECT_FALSE(ds->Modified()) << "OnNewRecord's values do not count as a change";
  ds->FieldByName("NAME")->SetAsString("x");
  ds->Post();
  ds->Edit();
  // Insert gives "bi bs new ai as", with OnNewRecord between the two scroll events. Post adds "bp
  // ap" without a scroll, and Edit adds "be ae".
  EXPECT_EQ(log, "bi bs new ai as bp ap be ae ");
}

// Unlike a move, Close does not post a changed row. Both the stored row and the reopened dataset
// show the old name.
TEST(DataSetEvents, ClosingInEditStateDiscardsTheChange) {
  auto ds = MakeItems(2);
  EditName(*ds);
  ds->Close();
  EXPECT_EQ(ds->State(), dsInactive);
  EXPECT_EQ(rtl::VarToStr(ds->Stored(0, "NAME")), "Item 1");
  ds->Open();
  EXPECT_EQ(ds->FieldByName("NAME")->AsString(), "Item 1");
}

TEST(DataSetTypes, EDatabaseErrorIsTheLayersError) {
  // Code that catches rtl::Exception therefore also catches database errors.
  static_assert(std::is_base_of_v<rtl::Exception, EDatabaseError>);
  // With no dataset to name, the message comes without the "Items: " kind of prefix.
  TDataSet* none = nullptr;
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { DatabaseError("plain", none); }), "plain");
}

}  // namespace
}  // namespace dbtest
