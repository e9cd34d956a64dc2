// Covers: app/lists/ListChecks, app/lists/ListJournal
// The in-use checks find the reference they look for and only that one (a
// reference in a per-book copy does not count; a room is in use only in its
// own place); each letter's routine answers the first of its reasons not to
// delete an entry; the propagation rewrites every per-book copy of the renamed
// entry and nothing else; the journal's lines keep their fixed positions.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/lists/ListChecks.h"
#include "app/lists/ListJournal.h"
#include "app/main/BooksetSettings.h"
#include "schema/ListsFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

using verifier::test::Entry;

// These rows serve both table tests below, which post nothing themselves, so one set is enough.
// The numbers are spread so that an answer can be traced to one row: provider 5 stands in the
// warranty Service, adjuster 6 in the claim Storm, place 10 in the box Crate. A new row that
// reuses one of the numbers expected to be free turns that case into a used one.
class ListChecksTest : public RollUpTest {
 protected:
  Rows StartRows() override {
    Rows rows = RollUpRows();
    // References between entries, each of one kind only (the entries they
    // name need not exist for the checks).
    rows.push_back(Entry(0, "W", 0, 2, "Service", {{schema::lists::Provider, 5}}));
    // Storm serves two checks: 6 is asked for as an entity, 7 as a policy. Policy 7 itself is
    // added below as Claimed, because EntryUse needs a row to stand on.
    rows.push_back(Entry(0, "L", 0, 3, "Storm",
                         {{schema::lists::Adjuster, 6}, {schema::lists::ClaimPolicy, 7}}));
    // Boat is asked about from three sides. Its provider 8 is an entity in use, the same 8 asked
    // for as a place is free, and policy 3 itself stays free, because naming a provider is not
    // being named.
    rows.push_back(Entry(0, "I", 0, 3, "Boat", {{schema::lists::Provider, 8}}));
    // Book 25 makes this a per-book copy of the warranty above. Entity 9 would be reported as used
    // by a check that did not keep to the rows of book 0.
    rows.push_back(Entry(25, "W", 0, 2, "Service", {{schema::lists::Provider, 9}}));
    // Place and room count as a pair: with this box, room 3 is taken in place 10 and free in place
    // 11.
    rows.push_back(Entry(
        0, "X", 0, 3, "Crate",
        {{schema::lists::BoxPlace, 10}, {schema::lists::BoxRoom, 3}, {schema::lists::BoxZone, 4}}));
    // Place 12 is held by a room and by no box added here, so it is found only if PlaceInUse looks
    // at rooms as well as boxes.
    rows.push_back(Entry(0, "R", 12, 5, "Attic", {{schema::lists::RoomPlace, 12}}));
    // The copy carries 13, 6 and 14 where the master Crate has 10, 3 and 4, so a wrong hit on one
    // of them points to the copy.
    rows.push_back(Entry(25, "X", 0, 3, "Crate",
                         {{schema::lists::BoxPlace, 13},
                          {schema::lists::BoxRoom, 6},
                          {schema::lists::BoxZone, 14}}));
    // Entries with one reason each not to be deleted, or none.
    using verifier::test::Link;
    rows.push_back(Entry(0, "C", 0, 7, "Spare", {}));
    rows.push_back(Entry(0, "C", 0, 8, "Heavy", {{schema::lists::Pounds, 2}}));
    rows.push_back(Entry(0, "C", 0, 9, "Linked", {}));
    rows.push_back(Link("C", 0, 9, 25, "LAMP"));
    // Two reasons hold for this category at once, which is what makes the order of the answers
    // visible: Totals has to win over the link.
    rows.push_back(Entry(0, "C", 0, 10, "Both", {{schema::lists::ReplacementValue, 5}}));
    rows.push_back(Link("C", 0, 10, 25, "LAMP"));
    // Entity 5 is the provider of Service above and has a link too, so Referenced has to win over
    // ItemLinks.
    rows.push_back(Entry(0, "E", 0, 5, "Servicer", {}));
    rows.push_back(Link("E", 0, 5, 25, "LAMP"));
    rows.push_back(Entry(0, "E", 0, 20, "Seller", {}));
    rows.push_back(Link("E", 0, 20, 25, "LAMP"));
    rows.push_back(Entry(0, "E", 0, 21, "Nobody", {}));
    // Yard is place 10, where Crate stands, and it also counts a room: Referenced comes before
    // Totals. Barn has the count without a box and so answers Totals.
    rows.push_back(Entry(0, "P", 0, 10, "Yard", {{schema::lists::RoomCount, 1}}));
    rows.push_back(Entry(0, "P", 0, 30, "Barn", {{schema::lists::RoomCount, 1}}));
    rows.push_back(Entry(0, "P", 0, 31, "Field", {}));
    rows.push_back(Link("P", 0, 31, 25, "LAMP"));
    rows.push_back(Entry(0, "P", 0, 32, "Pond", {}));
    // The count of 3 is there to show that EntryUse answers Free for a zone even so.
    rows.push_back(Entry(0, "Z", 0, 5, "Roof", {{schema::lists::ItemCount, 3}}));
    rows.push_back(Entry(0, "I", 0, 7, "Claimed", {}));  // Storm's policy
    rows.push_back(Entry(0, "I", 0, 9, "Costly", {{schema::lists::PaidAmount, 5}}));
    rows.push_back(Entry(0, "I", 0, 11, "Insured", {}));
    rows.push_back(Link("I", 0, 11, 25, "LAMP"));
    rows.push_back(Entry(0, "W", 0, 3, "Cover", {{schema::lists::ItemCount, 1}}));
    rows.push_back(Link("W", 0, 3, 25, "LAMP"));
    return rows;
  }
};

// The checks answer true when nothing refers to the entry and false when something does, the
// reverse of what their names suggest. EntityInUse(5) is false because Service names entity 5.
TEST_F(ListChecksTest, EachCheckFindsItsReferenceAndOnlyThatOne) {
  struct Case {
    const char* what;
    std::function<bool()> check;
    bool free;
  };
  // The place is set when the check runs, not when the table is built. Set while building, the
  // last one, 13, would hold for the three room cases.
  auto room = [](int32_t place, int32_t room) {
    return [place, room] {
      Settings.RoomListPlace = place;
      return RoomInUse(room);
    };
  };
  const Case cases[] = {
      {"the provider of a warranty", [] { return EntityInUse(5); }, false},
      {"the adjuster of a claim", [] { return EntityInUse(6); }, false},
      {"the provider of a policy", [] { return EntityInUse(8); }, false},
      {"an entity named only by a per-book copy", [] { return EntityInUse(9); }, true},
      {"an entity nothing names", [] { return EntityInUse(77); }, true},
      {"the place of a box", [] { return PlaceInUse(10); }, false},
      {"the place of a room", [] { return PlaceInUse(12); }, false},
      {"a place named by a per-book copy only", [] { return PlaceInUse(13); }, true},
      {"a policy's provider number is no place", [] { return PlaceInUse(8); }, true},
      {"the room of a box in its place", room(10, 3), false},
      {"a room of that number in another place", room(11, 3), true},
      {"a room named by a per-book copy only", room(13, 6), true},
      {"the zone of a box", [] { return ZoneInUse(4); }, false},
      {"a zone named by a per-book copy only", [] { return ZoneInUse(14); }, true},
      {"the policy of a claim", [] { return PolicyInUse(7); }, false},
      {"a policy no claim is filed on", [] { return PolicyInUse(3); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.check(), c.free);
  }
}

TEST_F(ListChecksTest, EachLettersRoutineAnswersTheFirstReasonOfItsOrder) {
  struct Case {
    const char* what;
    TListType letter;
    int32_t number;
    TEntryUse use;
  };
  const Case cases[] = {
      {"a category without totals or items", TListType::Category, 7, TEntryUse::Free},
      {"a category with a weight", TListType::Category, 8, TEntryUse::Totals},
      {"a category an item links to", TListType::Category, 9, TEntryUse::ItemLinks},
      {"a category's totals come before its links", TListType::Category, 10, TEntryUse::Totals},
      {"a warranty's provider, also linked", TListType::Entity, 5, TEntryUse::Referenced},
      {"an entity an item links to", TListType::Entity, 20, TEntryUse::ItemLinks},
      {"an entity nothing names", TListType::Entity, 21, TEntryUse::Free},
      {"a box's place with a room", TListType::Place, 10, TEntryUse::Referenced},
      {"a place with a room", TListType::Place, 30, TEntryUse::Totals},
      {"a place an item links to", TListType::Place, 31, TEntryUse::ItemLinks},
      {"a place nothing names", TListType::Place, 32, TEntryUse::Free},
      {"a policy with an amount paid", TListType::Policy, 9, TEntryUse::Totals},
      {"a policy a claim is filed on", TListType::Policy, 7, TEntryUse::Referenced},
      {"a policy an item links to", TListType::Policy, 11, TEntryUse::ItemLinks},
      {"a policy only a provider names", TListType::Policy, 3, TEntryUse::Free},
      {"a warranty an item links to, its totals aside", TListType::Warranty, 3,
       TEntryUse::ItemLinks},
      {"a warranty nothing links to", TListType::Warranty, 2, TEntryUse::Free},
      {"a letter whose editor is still to come", TListType::Zone, 5, TEntryUse::Free},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This is Lists itself and not a copy of the row, so the last expectation can tell whether
    // EntryUse moved it. A caller that goes on to work with the current row depends on its
    // staying.
    zdb::TZDBTable& row = At(dm().Lists, {0, 0, ToText(c.letter), 0, c.number});
    EXPECT_EQ(EntryUse(c.letter, row), c.use);
    EXPECT_EQ(row.FieldByName("SR0030")->AsInteger(), c.number) << "Lists stays on the entry";
  }
}

class PropagationTest : public RollUpTest {};

TEST_F(PropagationTest, ARenameReachesEveryPerBookCopyAndNothingElse) {
  // The editor has written the master row; the propagation does the copies
  // (Home Policy has one in each book).
  zdb::TZDBTable& master = At(dm().Lists, {0, 0, "I", 0, 1});
  // SR0040 is the name in capitals, SR0050 the name as typed and SR0060 the description; the
  // copies must end up with the same three values.
  master.Edit();
  master.FieldByName("SR0040")->SetAsString("HOUSE POLICY");
  master.FieldByName("SR0050")->SetAsString("House Policy");
  master.FieldByName("SR0060")->SetAsString("Fire and theft");
  master.Post();
  // The second part of a row's path is its book, so the two rows are the copies in books 25 and
  // 26. The master was posted before this step and is not expected among its changes.
  ExpectStep(
      "renamed",
      [] { PropagateListEntryName("House Policy", "Fire and theft", TListType::Policy, 0, 1); },
      {"~Lists 0/25/I/0/1", "~Lists 0/26/I/0/1"});
  for (int book : {25, 26}) {
    zdb::TZDBTable& copy = At(dm().Lists, {0, book, "I", 0, 1});
    EXPECT_EQ(copy.FieldByName("SR0040")->AsString(), "HOUSE POLICY");
    EXPECT_EQ(copy.FieldByName("SR0050")->AsString(), "House Policy");
    EXPECT_EQ(copy.FieldByName("SR0060")->AsString(), "Fire and theft");
  }
}

TEST_F(PropagationTest, AnEntryWithoutCopiesChangesNothingAndOnlyAToZAreCapitalised) {
  ExpectStep("no copies", [] { PropagateListEntryName("Shed 2", "", TListType::Place, 0, 2); }, {});
  // The kitchen's copy of Tools takes the key with only a to z capitalised.
  PropagateListEntryName("Caf\xE9 tools", "", TListType::Category, 0, 1);
  // The byte E9 stays as it is while the letters around it are capitalised. Capitals by the full
  // Windows code page would give C9 here.
  EXPECT_EQ(At(dm().Lists, {0, 25, "C", 0, 1}).FieldByName("SR0040")->AsString(), "CAF\xE9 TOOLS");
}

// The action letter is followed by a name field of 24 characters, so "Attic" gets 19 spaces. The
// description starts at position 25, or at 49 in a rename, whose second name field lies between. A
// longer name is cut: 30 M's become 24. A delete line is not padded, so the reader must accept a
// line that ends inside the name field.
TEST(ListJournalTest, EachKindOfLineKeepsItsFixedPositions) {
  const std::string pad20(20, ' ');
  struct Case {
    std::string line;
    std::string bytes;
    TJournalLine read;
  };
  const Case cases[] = {
      {JournalAddLine("Attic", "Top floor"),
       "AAttic" + std::string(19, ' ') + "Top floor",
       {'A', "Attic", "", "Top floor"}},
      {JournalChangeLine("Loft", ""), "CLoft" + pad20, {'C', "Loft", "", ""}},
      {JournalRenameLine("Attic", "Loft", "Top floor"),
       "GAttic" + std::string(19, ' ') + "Loft" + pad20 + "Top floor",
       {'G', "Attic", "Loft", "Top floor"}},
      {JournalDeleteLine("Tools"), "DTools", {'D', "Tools", "", ""}},
      // A name of the full width and one longer than it keep the fields
      // after them where they belong.
      {JournalRenameLine(std::string(24, 'N'), std::string(30, 'M'), "d"),
       "G" + std::string(24, 'N') + std::string(24, 'M') + "d",
       {'G', std::string(24, 'N'), std::string(24, 'M'), "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(c.line, c.bytes);
    const TJournalLine read = ReadJournalLine(c.line);
    EXPECT_EQ(read.Action, c.read.Action);
    EXPECT_EQ(read.Name, c.read.Name);
    EXPECT_EQ(read.NewName, c.read.NewName);
    EXPECT_EQ(read.Description, c.read.Description);
  }
  // One action letter and 24 characters of name: the padding stays even when no description
  // follows.
  EXPECT_EQ(JournalAddLine("Attic", "").size(), 25u);
}

TEST(ListJournalTest, OnlyAnEditorShownByTheBrowserFindsAJournal) {
  AppendJournalLine(JournalDeleteLine("Tools"));  // no journal: nothing
  EXPECT_EQ(ListChangeJournal(), nullptr);
  {
    // The scope is the journal for as long as it lives. Its single line also shows that the line
    // appended before it was dropped and not kept for later.
    TJournalScope scope;
    AppendJournalLine(JournalDeleteLine("Tools"));
    EXPECT_EQ(scope.Lines(), std::vector<std::string>{"DTools"});
  }
  EXPECT_EQ(ListChangeJournal(), nullptr);
}

}  // namespace
}  // namespace app::test
