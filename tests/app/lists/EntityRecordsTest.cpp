// Covers: app/lists/EntityRecords
// The rows of entities and places: the phone's stored and shown forms and
// a person's description as tables; an addition writes the Lists row with
// its role flags and the Address row, and reads back as it was typed; a
// person turned into an organisation and back keeps both kinds of names;
// an entry without an Address row gets one at its next save; a place's new
// name reaches its items and its per-book copies; a deletion takes the
// Address row, the snapshots and counts both. Every case that writes ends
// with the verifier's Run All on the closed file.
#include "app/lists/EntityRecords.h"

#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/DataMod.h"
#include "schema/SystemFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

TEST(EntityTextsTest, PhonesAndDescriptions) {
  struct Phone {
    const char* typed;
    const char* stored;
    const char* shown;
  };
  // Ten digits are split 3-3-4 with dots and seven digits 3-4; the rows of five and eleven digits
  // are shown bare. The leading 1 of "+1 509 555 1234" is kept, which makes eleven digits, so that
  // number gets no dots.
  const Phone phones[] = {
      {"(509) 555-1234", "5095551234", "509.555.1234"},
      {"555-1234", "5551234", "555.1234"},
      {"12345", "12345", "12345"},
      {"", "", ""},
      {"+1 509 555 1234", "15095551234", "15095551234"},
  };
  for (const Phone& p : phones) {
    SCOPED_TRACE(p.typed);
    EXPECT_EQ(PhoneDigits(p.typed), p.stored);
    EXPECT_EQ(FormatPhoneNumber(PhoneDigits(p.typed)), p.shown);
    // Shown and stored convert without loss.
    EXPECT_EQ(PhoneDigits(FormatPhoneNumber(p.stored)), p.stored);
  }
  struct Person {
    const char *first, *middle, *last, *description;
  };
  // Blanks after each part are dropped before the parts are joined, and an empty part brings no
  // blank of its own: "Ann  ", "B " and "Lee " give "Ann B Lee", and an empty first name leaves
  // "Jo Lee" without a blank in front.
  const Person people[] = {
      {"Ann", "", "Lee", "Ann Lee"}, {"Ann  ", "B ", "Lee ", "Ann B Lee"},
      {"", "", "Lee", "Lee"},        {"", "Jo", "Lee", "Jo Lee"},
      {"Ann", "", "", "Ann"},        {"", "", "", ""},
  };
  for (const Person& p : people)
    EXPECT_EQ(PersonDescription(p.first, p.middle, p.last), p.description) << p.description;
}

class EntityRecordsTest : public RollUpTest {
 protected:
  // An addition takes its number from these counters, so they must stand past the highest number
  // in the rows. With 3 here, the first entity added becomes number 3 and leaves the counter at 4.
  Rows StartRows() override {
    Rows rows = RollUpRows();
    // The last numbers given: entity 2 (Bob), place 2 (Shed).
    verifier::test::Change(rows, "System", {{schema::system::Bookset, 0}},
                           {{schema::system::NextEntity, 3}, {schema::system::NextPlace, 3}});
    return rows;
  }
  // Reads the table at each call, so a value to compare with has to be taken before the write
  // under test.
  int32_t System(const char* field) { return IntAt(dm().System, {0}, field); }
  bool HasAddress(const char* letter, int32_t number) {
    // A test may be the first to touch Address, so the table is opened here on the index whose
    // order the key values below follow.
    TDataMod::OpenOnFirstUse(*dm().Address, "idxPrimaryKey");
    return dm().Address->LocateKey({0, letter, number});
  }
  std::string AddressText(const char* letter, int32_t number, const char* field) {
    return At(dm().Address, {0, letter, number}).FieldByName(field)->AsString();
  }
  // Starts from empty details and reads the stored rows, so nothing still held in a test's own
  // records can make a comparison pass.
  TEntityDetails Loaded(TListType letter, int32_t number) {
    TEntityDetails details;
    zdb::TZDBTable& lists = At(dm().Lists20, {0, 0, ToText(letter), 0, number});
    LoadEntityDetails(lists, letter, number, details);
    return details;
  }
};

TEST_F(EntityRecordsTest, AnAdditionWritesBothRowsAndReadsBackAsTyped) {
  TEntityRecords records(TListType::Entity);
  // A reference into the records, not a copy: filling d sets what Add will write.
  TEntityDetails& d = records.Details;
  d.Person = true;
  d.First = "Ann";
  d.Last = "Lee";
  d.Roles[5] = d.Roles[9] = true;  // buyer, owner
  d.Address1 = "1 Main St";
  d.City = "Spokane";
  d.Phone = "(509) 555-1234";
  d.Email = "ann@example.org";
  TListEntry entry;
  entry.Name = "Ann";
  // The caller works out the description and puts it in the entry; the row's SR0060 is then
  // expected to hold that text.
  entry.Description = EntityDescription(TListType::Entity, d);
  const int32_t count = System("SC0950");
  records.Add(entry);
  // Add puts the number it gave into the entry, and the later reads by number depend on that.
  EXPECT_EQ(entry.Number, 3);
  EXPECT_EQ(System("SC0880"), 4);
  EXPECT_EQ(System("SC0950"), count + 1);
  zdb::TZDBTable& row = At(dm().Lists20, {0, 0, "E", 0, 3});
  EXPECT_EQ(row.FieldByName("SR0060")->AsString(), "Ann Lee");
  // The two roles set above come back as SR0400 and SR0420. SR0390 belongs to a role left unset
  // and shows that the flags are not simply all written true.
  EXPECT_TRUE(row.FieldByName("SR0400")->AsBoolean());
  EXPECT_TRUE(row.FieldByName("SR0420")->AsBoolean());
  EXPECT_FALSE(row.FieldByName("SR0390")->AsBoolean());
  EXPECT_EQ(AddressText("E", 3, "AD0260"), "5095551234");
  // The Address row carries the entry's name in capitals, "Ann" as "ANN".
  EXPECT_EQ(AddressText("E", 3, "AD0040"), "ANN");
  EXPECT_EQ(AddressText("E", 3, "AD0050"), "1");
  // The phone is the one field that reads back differently, since only its digits are stored and
  // the dots are put in on loading. Everything else must equal what was typed.
  TEntityDetails expected = d;
  expected.Phone = "509.555.1234";
  EXPECT_EQ(Loaded(TListType::Entity, 3), expected);
  ExpectVerified("entity added");
}

TEST_F(EntityRecordsTest, APersonTurnedIntoAnOrganisationAndBackKeepsBothNames) {
  TEntityRecords records(TListType::Entity);
  records.Details.Person = true;
  records.Details.First = "Ann";
  records.Details.Last = "Lee";
  TListEntry entry;
  entry.Name = "Ann";
  records.Add(entry);
  // Copied after Add so that it carries the new number; Change takes the entry as it was and as it
  // is to be.
  const TListEntry before = entry;
  // First and Last stay filled in while Person is turned off, so the save below has both kinds of
  // names to write.
  records.Details.Person = false;
  records.Details.FirmName = "Lee Antiques";
  entry.Description = EntityDescription(TListType::Entity, records.Details);
  records.Change(before, entry);
  EXPECT_EQ(AddressText("E", entry.Number, "AD0100"), "Ann");
  EXPECT_EQ(AddressText("E", entry.Number, "AD0085"), "Lee Antiques");
  TEntityDetails back = Loaded(TListType::Entity, entry.Number);
  EXPECT_FALSE(back.Person);
  EXPECT_EQ(back.First, "Ann");
  // Only the flag in memory is turned back. The description comes out as "Ann Lee" because the
  // first and last names were still stored and loaded while the entry was an organisation.
  back.Person = true;
  EXPECT_EQ(EntityDescription(TListType::Entity, back), "Ann Lee");
  ExpectVerified("person and organisation");
}

TEST_F(EntityRecordsTest, AnEntryWithoutAnAddressRowGetsOneAtItsNextSave) {
  // Bob starts with a Lists row alone; if an Address row were already there, the checks after the
  // save would prove nothing.
  ASSERT_FALSE(HasAddress("E", 2));
  TEntityRecords records(TListType::Entity);
  zdb::TZDBTable& bob = At(dm().Lists20, {0, 0, "E", 0, 2});
  const TListEntry before = ReadListEntry(bob);
  // The result is false when there is no Address row to read, and the details can still be filled
  // in and saved afterwards.
  EXPECT_FALSE(LoadEntityDetails(bob, TListType::Entity, 2, records.Details));
  records.Details.Phone = "555-1234";
  // The entry itself is the same before and after, so the save has to make the Address row on
  // account of the details alone.
  records.Change(before, before);
  EXPECT_TRUE(HasAddress("E", 2));
  EXPECT_EQ(AddressText("E", 2, "AD0260"), "5551234");
  EXPECT_EQ(AddressText("E", 2, "AD0040"), "BOB");
  ExpectVerified("address row made");
}

TEST_F(EntityRecordsTest, APlacesNewNameReachesItsItemsAndCopies) {
  TEntityRecords records(TListType::Place);
  zdb::TZDBTable& house = At(dm().Lists20, {0, 0, "P", 0, 1});
  const TListEntry before = ReadListEntry(house);
  // Change saves the details along with the entry, so the place's own are loaded first rather than
  // saving empty ones over them.
  LoadEntityDetails(house, TListType::Place, 1, records.Details);
  TListEntry after = before;
  after.Name = "Home";
  records.Change(before, after);
  // An item holds its place's name as text in IT0130, so a rename has to rewrite the item rows as
  // well as the place's row.
  for (const char* item : {"LAMP", "TOASTER"}) {
    TDataMod::OpenOnFirstUse(*dm().Items, "ByItemAll");
    ASSERT_TRUE(dm().Items->LocateKey({0, item}));
    EXPECT_EQ(dm().Items->FieldByName("IT0130")->AsString(), "Home") << item;
  }
  // The second key value is 0 in the place's main row and 25 in the copy checked here.
  EXPECT_EQ(At(dm().Lists20, {0, 25, "P", 0, 1}).FieldByName("SR0050")->AsString(), "Home");
  EXPECT_TRUE(HasAddress("P", 1));
  ExpectVerified("place renamed");
}

TEST_F(EntityRecordsTest, ADeletionTakesTheAddressRowAndCountsIt) {
  TEntityRecords records(TListType::Entity);
  TListEntry entry;
  entry.Name = "Temp";
  records.Add(entry);
  // Read after Add, which itself raises SC0950, so the differences below come from the deletion
  // alone: SC0950 falls by one while SC1730 and SC1750 each rise by one.
  const int32_t count = System("SC0950"), entries = System("SC1730"), addresses = System("SC1750");
  records.Delete(entry);
  EXPECT_FALSE(HasAddress("E", entry.Number));
  EXPECT_EQ(System("SC0950"), count - 1);
  EXPECT_EQ(System("SC1730"), entries + 1);
  EXPECT_EQ(System("SC1750"), addresses + 1);
  ExpectVerified("entity deleted");
}

}  // namespace
}  // namespace app::test
