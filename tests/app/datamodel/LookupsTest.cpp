// Covers: app/datamodel/Lookups, app/datamodel/LookupMemo
// The data module's look-ups on a small inventory: names and numbers of
// books, entries and rooms in the bookset in force, the index each leaves
// set and the position a miss keeps, moving one cursor onto another's row
// by every index, the serious errors of those moves, the picture rows of a
// subject and the emptied report line; the look-ups held for a job of many
// saves, against their searches and every change of their tables.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/LookupMemo.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/StateReset.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "platform/db/Field.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Testing.h"
#include "schema/BooksFields.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/KeyName.h"
#include "schema/ListsFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/common/FixtureDatabase.h"
#include "tests/engine/storage/FileTestSupport.h"

namespace app {
namespace {

using tallyo::test::CurrentFolder;
using tallyo::test::FixtureDatabase;
using zdb::test::TempFolder;

const std::string kSeparator = "       --------------------";

using apptest::ExpectAbort;

// Runs `call`, which must end in the serious error `id`.
void ExpectSeriousError(const std::function<void()>& call, const std::string& id,
                        const std::string& line1, const std::string& line2) {
  SCOPED_TRACE(id);
  {
    ui::testing::ModalScript script;
    ExpectAbort(script, id, line1, line2);
    try {
      call();
      ADD_FAILURE() << "no serious error";
    } catch (const ESeriousError& e) {
      EXPECT_EQ(e.ErrorId(), id);
    }
  }
  ui::testing::Reset();
}

// Puts a key range on the cursor: the leading index fields equal to values.
void KeyRange(zdb::TZDBTable* cursor, const std::vector<std::string>& fields,
              const std::vector<rtl::Variant>& values) {
  for (bool low : {true, false}) {
    if (low)
      cursor->BeginRangeLow();
    else
      cursor->BeginRangeHigh();
    for (size_t i = 0; i < fields.size(); ++i)
      cursor->FieldByName(fields[i])->SetAsVariant(values[i]);
  }
  cursor->ApplyKeyRange();
}

class LookupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      FixtureDatabase db(data_);
      // Books of bookset 0, and a book of bookset 1 that shares a name.
      db.Add("Books", {{schema::books::Bookset, 0},
                       {schema::books::Book, 25},
                       {schema::books::UpperName, "KITCHEN"},
                       {schema::books::Name, "Kitchen"}})
          .Add("Books", {{schema::books::Bookset, 0},
                         {schema::books::Book, 26},
                         {schema::books::UpperName, "GARAGE"},
                         {schema::books::Name, "Garage"}})
          .Add("Books", {{schema::books::Bookset, 1},
                         {schema::books::Book, 27},
                         {schema::books::UpperName, "ATTIC"},
                         {schema::books::Name, "Attic"}})
          // A stored key raises only "a" to "z": the accented letter stays.
          .Add("Books", {{schema::books::Bookset, 0},
                         {schema::books::Book, 28},
                         {schema::books::UpperName, "CAF\xE9"},
                         {schema::books::Name, "Caf\xE9"}});
      struct Entry {
        int32_t bookset, book;
        const char* type;
        int32_t subKey, number;
        const char* name;
      };
      for (const Entry& e : {Entry{0, 0, "C", 0, 1, "Tools"}, Entry{0, 25, "C", 0, 1, "Tools"},
                             Entry{0, 0, "C", 0, 2, "Lamps"}, Entry{0, 0, "E", 0, 4, "Ann Bell"},
                             Entry{0, 0, "P", 0, 1, "House"}, Entry{0, 0, "P", 0, 2, "Shed"},
                             Entry{0, 0, "R", 1, 3, "Den"}, Entry{0, 0, "R", 2, 3, "Loft"},
                             Entry{0, 0, "X", 0, 7, "Blue Box"}, Entry{1, 0, "C", 0, 9, "Other"},
                             Entry{0, 0, "R", 2, 4, "Caf\xE9"}}) {
        db.Add("Lists", {{schema::lists::Bookset, e.bookset},
                         {schema::lists::Book, e.book},
                         {schema::lists::ListType, e.type},
                         {schema::lists::Parent, e.subKey},
                         {schema::lists::Entry, e.number},
                         {schema::lists::UpperName, schema::KeyName(e.name)},
                         {schema::lists::Name, e.name}});
      }
      struct Item {
        int32_t book;
        const char* name;
        int32_t category, box, place, room;
      };
      for (const Item& i : {Item{25, "LAMP", 2, 0, 1, 3}, Item{25, "RAKE", 1, 7, 2, 3},
                            Item{26, "LAMP", 1, 7, 1, 3}, Item{26, "SAW", 1, 0, 2, 3}}) {
        db.Add("Items", {{schema::items::Bookset, 0},
                         {schema::items::Book, i.book},
                         {schema::items::UpperName, i.name},
                         {schema::items::ItemName, i.name},
                         {schema::items::Category, i.category},
                         {schema::items::Box, i.box},
                         {schema::items::Place, i.place},
                         {schema::items::Room, i.room}});
      }
      // Pictures: the item LAMP's control row and two pictures, a picture
      // of LAMPS (the next subject on the index), one of LAMP under a claim.
      struct Image {
        int32_t marker;
        const char* kind;
        const char* name;
        int32_t number;
      };
      for (const Image& i :
           {Image{0, "0", "LAMP", 0}, Image{0, "0", "LAMP", 1}, Image{0, "0", "LAMP", 2},
            Image{0, "0", "LAMPS", 1}, Image{3, "0", "LAMP", 1}, Image{0, "0", "CAF\xE9", 1}}) {
        db.Add("Images", {{schema::images::Bookset, 0},
                          {schema::images::Marker, i.marker},
                          {schema::images::SubjectKind, i.kind},
                          {schema::images::SubjectItem, i.name},
                          {schema::images::Picture, i.number}});
      }
      db.Close();
    }
    current_ = std::make_unique<CurrentFolder>(data_);
    dataMod_ = std::make_unique<TDataMod>(nullptr);
    ASSERT_TRUE(dataMod_->DataModCreate());
    DataMod = dataMod_.get();
    CurrentBookset = 0;
  }
  void TearDown() override {
    if (dataMod_) dataMod_->DataModDestroy();
    dataMod_.reset();
    DataMod = nullptr;
    current_.reset();
    ResetProgramState();
  }

  TDataMod& dm() { return *dataMod_; }
  static std::string Text(zdb::TZDBTable* t, const char* field) {
    return t->FieldByName(field)->AsString();
  }
  static int32_t Int(zdb::TZDBTable* t, const char* field) {
    return t->FieldByName(field)->AsInteger();
  }

  TempFolder folder_;
  std::string data_ = folder_.File("data");
  rtl::TManualClock clock_{rtl::EncodeDateTime(2025, 6, 14, 10, 30, 0, 0)};
  rtl::TScopedClock scopedClock_{clock_};
  std::unique_ptr<CurrentFolder> current_;
  std::unique_ptr<TDataMod> dataMod_;
};

TEST_F(LookupsTest, NamesAndNumbersInTheBooksetInForceAndTheIndexEachLeaves) {
  struct Case {
    const char* what;
    std::function<std::string()> call;
    std::string expected;
    zdb::TZDBTable* TDataMod::*cursor;
    const char* indexAfter;
  };
  using std::to_string;
  const Case cases[] = {
      {"book name", [] { return BookNameOf(26); }, "Garage", &TDataMod::Books, "idxPrimaryKey"},
      {"book name, other bookset", [] { return BookNameOf(27); }, "", &TDataMod::Books,
       "idxPrimaryKey"},
      {"book number, small letters", [] { return to_string(BookNumberOf("kitchen")); }, "25",
       &TDataMod::Books, "ByName"},
      {"book number, none", [] { return to_string(BookNumberOf("Attic")); }, "-1", &TDataMod::Books,
       "ByName"},
      {"book number, accented", [] { return to_string(BookNumberOf("caf\xE9")); }, "28",
       &TDataMod::Books, "ByName"},
      {"entry name", [] { return ListEntryName(TListType::Box, 7); }, "Blue Box",
       &TDataMod::Lists20, "idxPrimaryKey"},
      {"entry name of 0", [] { return ListEntryName(TListType::Box, 0); }, "", &TDataMod::Lists20,
       "idxPrimaryKey"},
      {"entry name, none", [] { return ListEntryName(TListType::Category, 9); }, "",
       &TDataMod::Lists20, "idxPrimaryKey"},
      {"entry number, any case",
       [] { return to_string(ListEntryNumber(TListType::Entity, "ann BELL")); }, "4",
       &TDataMod::Lists20, "idxPrimaryKey"},
      {"entry number of book 0",
       [] { return to_string(ListEntryNumber(TListType::Category, "tools")); }, "1",
       &TDataMod::Lists20, "idxPrimaryKey"},
      {"entry number, none",
       [] { return to_string(ListEntryNumber(TListType::Category, "Other")); }, "0",
       &TDataMod::Lists20, "idxPrimaryKey"},
      {"room number", [] { return to_string(RoomNumberOf(2, "LOFT")); }, "3", &TDataMod::Lists20,
       "idxPrimaryKey"},
      {"room number, accented", [] { return to_string(RoomNumberOf(2, "CAF\xE9")); }, "4",
       &TDataMod::Lists20, "idxPrimaryKey"},
      {"room number, other place", [] { return to_string(RoomNumberOf(1, "Loft")); }, "0",
       &TDataMod::Lists20, "idxPrimaryKey"},
      {"room name", [] { return RoomNameOf(1, 3); }, "Den", &TDataMod::Lists20, "idxPrimaryKey"},
      {"room name, place 0", [] { return RoomNameOf(0, 3); }, "", &TDataMod::Lists20,
       "idxPrimaryKey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(), c.expected);
    EXPECT_EQ((dm().*c.cursor)->IndexName(), c.indexAfter);
  }

  // A search by name leaves Lists20 on "ByName" unless it was on the
  // primary index before.
  dm().Lists20->SetIndexName("ByTypeNo");
  EXPECT_EQ(ListEntryNumber(TListType::Place, "Shed"), 2);
  EXPECT_EQ(dm().Lists20->IndexName(), "ByName");
  dm().Lists20->SetIndexName("ByTypeNo");
  EXPECT_EQ(RoomNumberOf(1, "Den"), 3);
  EXPECT_EQ(dm().Lists20->IndexName(), "ByName");

  // Another bookset in force finds its own rows.
  CurrentBookset = 1;
  EXPECT_EQ(BookNameOf(27), "Attic");
  EXPECT_EQ(BookNumberOf("kitchen"), -1);
  EXPECT_EQ(ListEntryNumber(TListType::Category, "Other"), 9);
  EXPECT_EQ(ListEntryNumber(TListType::Category, "Tools"), 0);
}

TEST_F(LookupsTest, AMissKeepsThePositionAndRefusedNamesSearchNothing) {
  ASSERT_EQ(ListEntryName(TListType::Place, 2), "Shed");
  EXPECT_EQ(ListEntryName(TListType::Place, 5), "");
  EXPECT_EQ(Text(dm().Lists20, "SR0050"), "Shed");
  EXPECT_EQ(ListEntryNumber(TListType::Place, "Barn"), 0);
  EXPECT_EQ(Text(dm().Lists20, "SR0050"), "Shed");
  ASSERT_EQ(BookNumberOf("Garage"), 26);
  EXPECT_EQ(BookNumberOf("Cellar"), -1);
  EXPECT_EQ(Int(dm().Books, "BK0005"), 26);

  // Names that mean no entry, and rooms by ListEntryNumber, answer 0
  // without opening Lists20.
  dm().Lists20->Close();
  EXPECT_EQ(ListEntryNumber(TListType::Category, "*UNASSIGNED"), 0);
  EXPECT_EQ(ListEntryNumber(TListType::Box, kSeparator), 0);
  EXPECT_EQ(ListEntryNumber(TListType::Room, "Den"), 0);
  EXPECT_EQ(RoomNumberOf(1, kSeparator), 0);
  EXPECT_EQ(RoomNumberOf(0, "Den"), 0);
  EXPECT_FALSE(dm().Lists20->Active());
}

TEST_F(LookupsTest, FindBooksetRecordMissingEndsTheProgramOnlyWithAnErrorId) {
  EXPECT_TRUE(FindBooksetRecord(0, "0214"));
  EXPECT_EQ(Int(dm().System, "SC0000"), 0);
  EXPECT_FALSE(FindBooksetRecord(4, ""));
  ui::Screen->SetCursor(ui::crHourGlass);
  ExpectSeriousError([] { FindBooksetRecord(4, "0215"); }, "0215", "BOOKSET RECORD 4 NOT FOUND",
                     "");
  EXPECT_EQ(ui::Screen->Cursor(), ui::crDefault);
}

TEST_F(LookupsTest, PositioningFindsTheSourceRowByEveryIndexOfTheTarget) {
  TDataMod::OpenOnFirstUse(*dm().Items, "idxPrimaryKey");
  TDataMod::OpenOnFirstUse(*dm().Items20, "idxPrimaryKey");
  // Items20 on book 26's LAMP: book 25 has one too, which comes first on
  // the indexes without the book; the move still reaches the source's row.
  ASSERT_TRUE(dm().Items20->LocateKey({0, 26, "LAMP"}));
  for (const char* index :
       {"idxPrimaryKey", "ByBox", "ByBoxAll", "ByCategory", "ByItemAll", "ByPlace", "ByRoom"}) {
    SCOPED_TRACE(index);
    dm().Items->SetIndexName(index);
    dm().Items->First();
    PositionItemsOnItems20();
    EXPECT_EQ(Int(dm().Items, "IT0010"), 26);
    EXPECT_EQ(Text(dm().Items, "IT0020"), "LAMP");
    EXPECT_EQ(dm().Items->IndexName(), index);
  }
  dm().Items->SetIndexName("ByBox");
  ASSERT_TRUE(dm().Items->LocateKey({0, 25, 7, "RAKE"}));
  dm().Items20->SetIndexName("ByCategory");
  PositionItems20OnItems();
  EXPECT_EQ(Text(dm().Items20, "IT0020"), "RAKE");

  // Lists20 on the bookset-wide Tools and on book 25's copy of it, which the
  // indexes without the book hold under the same key.
  TDataMod::OpenOnFirstUse(*dm().Lists30, "idxPrimaryKey");
  TDataMod::OpenOnFirstUse(*dm().Lists20, "idxPrimaryKey");
  for (int32_t book : {0, 25}) {
    ASSERT_TRUE(dm().Lists20->LocateKey({0, book, "C", 0, 1}));
    for (const char* index : {"idxPrimaryKey", "ByName", "ByType", "ByTypeNo"}) {
      SCOPED_TRACE(std::string(index) + " book " + std::to_string(book));
      for (zdb::TZDBTable* target : {dm().Lists, dm().Lists30}) {
        target->SetIndexName(index);
        target->First();
        if (target == dm().Lists)
          PositionListsOnLists20();
        else
          PositionLists30OnLists20();
        EXPECT_EQ(Text(target, "SR0020"), "C") << target->Name();
        EXPECT_EQ(Text(target, "SR0050"), "Tools") << target->Name();
        EXPECT_EQ(Int(target, "SR0010"), book) << target->Name();
      }
    }
  }
}

TEST_F(LookupsTest, PositioningOnAnUnknownIndexOrAMissingRowIsASeriousError) {
  TDataMod::OpenOnFirstUse(*dm().Items, "");
  TDataMod::OpenOnFirstUse(*dm().Items20, "idxPrimaryKey");
  TDataMod::OpenOnFirstUse(*dm().Lists30, "");
  ASSERT_EQ(ListEntryName(TListType::Room, 3), "");  // rooms have a place
  ASSERT_EQ(RoomNameOf(2, 3), "Loft");
  ASSERT_TRUE(dm().Items20->LocateKey({0, 25, "RAKE"}));
  ExpectSeriousError(PositionItemsOnItems20, "0152", "INVALID INDEX FOR ITEMS.", "");
  dm().Items20->SetIndexName("");
  dm().Items->SetIndexName("ByItemAll");
  ASSERT_TRUE(dm().Items->LocateKey({0, "SAW"}));
  ExpectSeriousError(PositionItems20OnItems, "0154", "INVALID INDEX FOR ITEMS.", "");
  ExpectSeriousError(PositionLists30OnLists20, "0162", "INVALID INDEX FOR LIST TYPE.", "");

  // A row the target cannot reach: a range on another book.
  dm().Items20->SetIndexName("idxPrimaryKey");
  ASSERT_TRUE(dm().Items20->LocateKey({0, 25, "RAKE"}));
  dm().Items->SetIndexName("idxPrimaryKey");
  KeyRange(dm().Items, {"IT0000", "IT0010"}, {0, 26});
  ExpectSeriousError(PositionItemsOnItems20, "0153", "ITEM RAKE NOT FOUND.", "");
  ASSERT_EQ(Text(dm().Items, "IT0020"), "LAMP");  // the first row of the range
  KeyRange(dm().Items20, {"IT0000", "IT0010"}, {0, 25});
  ExpectSeriousError(PositionItems20OnItems, "0155", "ITEM LAMP NOT FOUND.", "");
  KeyRange(dm().Lists, {"SR0000", "SR0010", "SR0020"}, {0, 0, "C"});
  ExpectSeriousError(PositionListsOnLists20, "0157", "LIST TYPE LOFT NOT FOUND.", "TYPE = CODE R.");
  dm().Lists30->SetIndexName("ByType");
  KeyRange(dm().Lists30, {"SR0000", "SR0020"}, {0, "C"});
  ExpectSeriousError(PositionLists30OnLists20, "0163", "LIST TYPE LOFT NOT FOUND.",
                     "TYPE CODE = R.");
}

TEST_F(LookupsTest, DeleteEntryImagesRemovesTheSubjectsRowsAndCountsThem) {
  auto system = [&](const char* field) {
    EXPECT_TRUE(FindBooksetRecord(0, "0214"));
    return dm().System->FieldByName(field)->AsVariant();
  };
  const int32_t before = system("SC1740").AsInteger();

  // No pictures: nothing deleted, nothing counted.
  DeleteEntryImages('0', 0, 0, 0, "Saw");
  EXPECT_EQ(system("SC1740").AsInteger(), before);
  EXPECT_FALSE(system("SC1820").AsBoolean());

  DeleteEntryImages('0', 0, 0, 0, "lamp");
  EXPECT_EQ(system("SC1740").AsInteger(), before + 3);
  EXPECT_TRUE(system("SC1820").AsBoolean());
  EXPECT_EQ(dm().Images->IndexName(), "idxPrimaryKey");
  std::vector<std::string> left;
  for (dm().Images->First(); !dm().Images->Eof(); dm().Images->Next()) {
    left.push_back(std::to_string(Int(dm().Images, "IM0020")) + ":" + Text(dm().Images, "IM0045") +
                   ":" + std::to_string(Int(dm().Images, "IM0050")));
  }
  EXPECT_EQ(left, (std::vector<std::string>{"0:CAF\xE9:1", "0:LAMPS:1", "3:LAMP:1"}));

  // The last subject of the table: the walk ends at the end.
  DeleteEntryImages('0', 3, 0, 0, "LAMP");
  EXPECT_EQ(system("SC1740").AsInteger(), before + 4);

  // A name with an accented letter finds the rows stored under its key.
  DeleteEntryImages('0', 0, 0, 0, "Caf\xE9");
  EXPECT_EQ(system("SC1740").AsInteger(), before + 5);
}

// A row of a table written through a cursor of its own, as any other
// window or job writes it: the held look-ups see it by the table's change.
void AddRow(zdb::TZDBTable* cursor,
            const std::vector<std::pair<schema::FieldSpec, rtl::Variant>>& fields) {
  TDataMod::OpenOnFirstUse(*cursor, "idxPrimaryKey");
  cursor->Insert();
  for (const auto& [field, value] : fields)
    cursor->FieldByName(std::string(field.Name))->SetAsVariant(value);
  cursor->Post();
}
void AddEntry(const char* letter, int32_t parent, int32_t number, const std::string& name) {
  namespace l = schema::lists;
  AddRow(DataMod->Lists, {{l::Bookset, 0},
                          {l::Book, 0},
                          {l::ListType, letter},
                          {l::Parent, parent},
                          {l::Entry, number},
                          {l::UpperName, schema::KeyName(name)},
                          {l::Name, name}});
}
// The bookset-level entry's row on Lists, to change or delete.
zdb::TZDBTable& EntryRow(const char* letter, int32_t parent, int32_t number) {
  zdb::TZDBTable& lists = *DataMod->Lists;
  TDataMod::OpenOnFirstUse(lists, "idxPrimaryKey");
  EXPECT_TRUE(lists.LocateKey({0, 0, letter, parent, number}));
  return lists;
}
void SetEntry(const char* letter, int32_t number, const char* field, const std::string& value) {
  zdb::TZDBTable& lists = EntryRow(letter, 0, number);
  lists.Edit();
  lists.FieldByName(field)->SetAsString(value);
  lists.Post();
}

// Every look-up that a held scope keeps answers as its search does: the
// same number, name or figure and the index the search leaves set, for
// names the collation finds equal in other bytes, names longer than the
// key field, entries and rows that are not there; asked first and asked
// again.
TEST_F(LookupsTest, HeldLookUpsAnswerAsTheirSearchesDo) {
  // Boxes the collation finds under other bytes: "Strasse" for "STRAßE",
  // and a name with an ignorable control byte.
  AddEntry("X", 0, 8, "Strasse");
  AddEntry("X", 0, 9, "Tin\x01 Can");
  using std::to_string;
  auto number = [](TListType letter, std::string name) {
    return [letter, name] { return to_string(ListEntryNumber(letter, name)); };
  };
  auto figures = [](int32_t book) {
    return [book] {
      TBookFigures f;
      if (!ReadBookFigures(book, f)) return std::string("none");
      return f.Name + "/" + to_string(f.YearEndMonth) + "/" + to_string(f.ItemCount) + "/" +
             rtl::CurrToStr(f.CurrentValue);
    };
  };
  const std::pair<const char*, std::function<std::string()>> questions[] = {
      {"box", number(TListType::Box, "blue box")},
      {"box, upper case", number(TListType::Box, "BLUE BOX")},
      {"box, trailing blank", number(TListType::Box, "Blue Box ")},
      {"box, sharp s", number(TListType::Box,
                              "Stra\xDF"
                              "e")},
      {"box, without the control byte", number(TListType::Box, "Tin Can")},
      {"box, none", number(TListType::Box, "Lamp")},
      {"box, longer than its field", number(TListType::Box, "Blue Box" + std::string(30, ' '))},
      {"category", number(TListType::Category, "tools")},
      {"category of another bookset", number(TListType::Category, "Other")},
      {"room", [] { return to_string(RoomNumberOf(2, "loft")); }},
      {"room of another place", [] { return to_string(RoomNumberOf(1, "Loft")); }},
      {"entry name", [] { return ListEntryName(TListType::Box, 8); }},
      {"entry name, none", [] { return ListEntryName(TListType::Category, 9); }},
      {"room name", [] { return RoomNameOf(1, 3); }},
      {"item", [] { return to_string(ItemNameTaken("lamp")); }},
      {"item, none", [] { return to_string(ItemNameTaken("Drill")); }},
      {"book name", [] { return BookNameOf(26); }},
      {"book", figures(25)},
      {"book, none", figures(27)},
  };
  for (const auto& [what, ask] : questions) {
    SCOPED_TRACE(what);
    dm().Lists20->SetIndexName("ByTypeNo");
    const std::string searched = ask();
    const std::string lists20Index = dm().Lists20->IndexName();
    const TLookupsHeld held;
    for (int time = 1; time <= 2; ++time) {
      dm().Lists20->SetIndexName("ByTypeNo");
      EXPECT_EQ(ask(), searched) << "asked " << time;
      EXPECT_EQ(dm().Lists20->IndexName(), lists20Index) << "asked " << time;
    }
  }
}

// A held answer lasts while its table is unchanged: an entry made,
// renamed, retyped or deleted, a box made or renamed, an item added, a
// book's figure changed or a picture made, through any cursor, is seen by
// the next question; so is a rollback, which takes the table's change
// counter back to a value it passes again.
TEST_F(LookupsTest, HeldLookUpsSeeEveryChangeOfTheirTable) {
  using std::to_string;
  auto pictures = [&] {
    EXPECT_TRUE(FindBooksetRecord(0, "0214"));
    const int32_t before = Int(dm().System, "SC1740");
    DeleteEntryImages('0', 0, 0, 0, "Saw");
    EXPECT_TRUE(FindBooksetRecord(0, "0214"));
    return to_string(Int(dm().System, "SC1740") - before);
  };
  struct Case {
    const char* what;
    std::function<std::string()> ask;
    std::function<void()> change;
    std::string before, after;
  };
  const Case cases[] = {
      {"an entry made", [] { return to_string(ListEntryNumber(TListType::Category, "Garden")); },
       [] { AddEntry("C", 0, 3, "Garden"); }, "0", "3"},
      {"an entry renamed", [] { return to_string(ListEntryNumber(TListType::Category, "Lamps")); },
       [] {
         SetEntry("C", 2, "SR0040", "LIGHTS");
         SetEntry("C", 2, "SR0050", "Lights");
       },
       "2", "0"},
      {"a name retyped, its key kept", [] { return ListEntryName(TListType::Category, 2); },
       [] { SetEntry("C", 2, "SR0050", "LIGHTS"); }, "Lights", "LIGHTS"},
      {"an entry deleted", [] { return to_string(RoomNumberOf(1, "Den")); },
       [] { EntryRow("R", 1, 3).Delete(); }, "3", "0"},
      {"a box made", [] { return to_string(ListEntryNumber(TListType::Box, "Crate")); },
       [] { AddEntry("X", 0, 8, "Crate"); }, "0", "8"},
      {"a box renamed", [] { return to_string(ListEntryNumber(TListType::Box, "Blue Box")); },
       [] { SetEntry("X", 7, "SR0040", "RED BOX"); }, "7", "0"},
      {"an item added", [] { return to_string(ItemNameTaken("Drill")); },
       [&] {
         AddRow(dm().Items, {{schema::items::Bookset, 0},
                             {schema::items::Book, 25},
                             {schema::items::UpperName, "DRILL"},
                             {schema::items::ItemName, "Drill"}});
       },
       "0", "1"},
      {"a book's count changed",
       [] {
         TBookFigures f;
         ReadBookFigures(25, f);
         return to_string(f.ItemCount);
       },
       [&] {
         zdb::TZDBTable& books = *dm().Books;
         books.SetIndexName("idxPrimaryKey");
         ASSERT_TRUE(books.LocateKey({0, 25}));
         books.Edit();
         books.FieldByName("BK0260")->SetAsInteger(5);
         books.Post();
       },
       "0", "5"},
      {"a picture made", pictures,
       [&] {
         namespace im = schema::images;
         AddRow(dm().Images20, {{im::Bookset, 0},
                                {im::Marker, 0},
                                {im::SubjectKind, "0"},
                                {im::SubjectParent, 0},
                                {im::SubjectNumber, 0},
                                {im::SubjectItem, "SAW"},
                                {im::Picture, 1}});
       },
       "0", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TLookupsHeld held;
    EXPECT_EQ(c.ask(), c.before);
    EXPECT_EQ(c.ask(), c.before);
    c.change();
    EXPECT_EQ(c.ask(), c.after);
  }

  // An entry made in a transaction and rolled back, then another made: the
  // change counter is where it stood with the first.
  const TLookupsHeld held;
  {
    TRollUpTransaction transaction;
    AddEntry("C", 0, 4, "Hall");
    EXPECT_EQ(ListEntryNumber(TListType::Category, "Hall"), 4);
  }
  AddEntry("C", 0, 5, "Porch");
  EXPECT_EQ(ListEntryNumber(TListType::Category, "Hall"), 0);
}

// Answers kept from one scope for a later one (an import's preview, then
// its run) are used in that scope only, and only while their tables are as
// they were: what changed between the two scopes is seen.
TEST_F(LookupsTest, AnswersKeptForALaterScopeSeeTheChangesMadeBetween) {
  std::shared_ptr<TLookupMemo> kept;
  {
    const TLookupsHeld held(kept);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(TLookupMemo::Held(), kept.get());
    EXPECT_EQ(ListEntryNumber(TListType::Category, "Garden"), 0);
    EXPECT_EQ(ListEntryNumber(TListType::Category, "Lamps"), 2);
    EXPECT_FALSE(ItemNameTaken("Drill"));
  }
  EXPECT_EQ(TLookupMemo::Held(), nullptr);
  AddEntry("C", 0, 3, "Garden");
  AddRow(dm().Items, {{schema::items::Bookset, 0},
                      {schema::items::Book, 25},
                      {schema::items::UpperName, "DRILL"},
                      {schema::items::ItemName, "Drill"}});
  const TLookupsHeld held(kept);
  EXPECT_EQ(TLookupMemo::Held(), kept.get());
  EXPECT_EQ(ListEntryNumber(TListType::Category, "Garden"), 3);
  EXPECT_EQ(ListEntryNumber(TListType::Category, "Lamps"), 2);
  EXPECT_TRUE(ItemNameTaken("Drill"));
}

// An answer held moves no cursor: a caller that reads the found entry's row
// has Lists20 put on it, with the index its search leaves (a search by name
// leaves "ByName" unless the index was the primary one).
TEST_F(LookupsTest, AHeldAnswerPutsLists20OnTheEntryWhenItsRowIsRead) {
  const TLookupsHeld held;
  struct Case {
    const char* what;
    std::function<bool()> ask;
    const char* name;
    const char* index;
  };
  const Case cases[] = {
      {"by name", [] { return ListEntryNumber(TListType::Box, "blue box") == 7; }, "Blue Box",
       "ByName"},
      {"by number", [] { return ListEntryName(TListType::Place, 2) == "Shed"; }, "Shed",
       "idxPrimaryKey"},
      {"a room by name", [] { return RoomNumberOf(2, "Loft") == 3; }, "Loft", "ByName"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.ask());
    ASSERT_TRUE(c.ask());
    dm().Lists20->First();
    const std::string first = Text(dm().Lists20, "SR0050");
    ASSERT_NE(first, c.name);
    ASSERT_TRUE(c.ask());
    EXPECT_EQ(Text(dm().Lists20, "SR0050"), first);
    dm().Lists20->SetIndexName("ByTypeNo");
    ShowFoundListEntry();
    EXPECT_EQ(Text(dm().Lists20, "SR0050"), c.name);
    EXPECT_EQ(dm().Lists20->IndexName(), c.index);
  }
}

TEST_F(LookupsTest, ClearReportsRowEmptiesEveryFieldAndStampsTheLine) {
  TDataMod::OpenOnFirstUse(*dm().Reports, "idxPrimaryKey");
  zdb::TZDBTable& reports = *dm().Reports;
  reports.Insert();
  reports.FieldByName("RT0010")->SetAsString("KITCHEN");
  reports.FieldByName("RT0210")->SetAsInteger(12);
  reports.FieldByName("RT0070")->SetAsDateTime(rtl::EncodeDate(2020, 1, 2));
  ClearReportsRow();
  for (int i = 0; i < reports.FieldCount(); ++i) {
    db::TField* f = reports.Fields()[i];
    SCOPED_TRACE(f->FieldName());
    if (f->FieldName() == "RT0060") {
      EXPECT_EQ(f->AsDateTime(), clock_.Now());
    } else if (f->DataType() == db::ftString || f->DataType() == db::ftMemo) {
      EXPECT_EQ(f->AsString(), "");
    } else if (f->DataType() == db::ftBoolean) {
      EXPECT_FALSE(f->AsBoolean());
    } else {
      EXPECT_EQ(f->AsFloat(), 0.0);
    }
  }
  reports.Cancel();
}

}  // namespace
}  // namespace app
