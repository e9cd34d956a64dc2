// Covers: app/jobs/ClaimClosing
// Closing the claim Flood with a repaired item (DRILL, with a picture) and
// a replaced one (RADIO, added on the claim in the kitchen): the History
// rows, the repaired item kept off the claim with its pictures copied, the
// replaced item gone with its links, the claim's book copies gone, the
// counters, the claim closed and the journal finished; the fresh closing
// that leaves the status to its caller, resumed phases, a missing claim.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/jobs/ClaimClosing.h"
#include "schema/HistoryFields.h"
#include "schema/ImagesFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

using verifier::test::Make;

class ClaimClosingTest : public JobsTest {
 protected:
  Rows StartRows() override {
    Rows rows = RollUpRows();
    // The drill, bought in 2022, as the claim editor leaves an item it
    // files: its status word CLAIM since the day the claim was filed.
    verifier::test::Change(rows, "Items", {{schema::items::UpperName, "DRILL"}},
                           {{schema::items::PurchaseDate, rtl::EncodeDate(2022, 12, 15)},
                            {schema::items::StatusWord, "CLAIM"},
                            {schema::items::StatusChangeDate, rtl::EncodeDate(2024, 5, 2)}});
    rows.push_back(Make("Images", {{schema::images::Bookset, 0},
                                   {schema::images::Marker, 0},
                                   {schema::images::SubjectKind, "0"},
                                   {schema::images::SubjectItem, "DRILL"},
                                   {schema::images::Picture, 0}}));
    return rows;
  }
  // The replaced item as the cases close it.
  virtual TestItem Radio() {
    TestItem radio;
    radio.Name = "Radio";
    radio.Status = "C";
    radio.Claim = 1;
    radio.Category = 1;
    radio.Value = 40;
    radio.Paid = 30;
    radio.Replacement = 50;
    radio.HeightFeet = radio.LengthFeet = radio.WidthFeet = 1;
    radio.Pounds = 2;
    return radio;
  }
  void SetUp() override {
    JobsTest::SetUp();
    ASSERT_TRUE(RunFullRecoveryWindow());
    AddItem(Radio());
    // A picture of the radio (the recovery took the old one under its
    // name away).
    zdb::TZDBTable& pictures = *dm().Images;
    TDataMod::OpenOnFirstUse(pictures, "idxPrimaryKey");
    pictures.Insert();
    pictures.FieldByName("IM0010")->SetAsInteger(0);
    pictures.FieldByName("IM0020")->SetAsInteger(0);
    pictures.FieldByName("IM0030")->SetAsString("0");
    pictures.FieldByName("IM0034")->SetAsInteger(0);
    pictures.FieldByName("IM0040")->SetAsInteger(0);
    pictures.FieldByName("IM0045")->SetAsString("RADIO");
    pictures.FieldByName("IM0050")->SetAsInteger(0);
    pictures.Post();
    ExpectVerified("Radio on the claim");
  }

  // The job run as the first paint (2) or the editor (10002) runs it.
  bool Close(int32_t mode, char phase = '1', int32_t claim = 1) {
    return RunClaimClosingJob(mode, phase, claim);
  }

  int32_t Counter(const char* field) { return IntAt(dm().System, {0}, field); }

  // The rows of the file now that start with `prefix` (and hold `part`).
  int Count(const TableDump& dump, const std::string& prefix, const std::string& part = {}) {
    int n = 0;
    for (const auto& [key, content] : dump)
      n += key.rfind(prefix, 0) == 0 && content.find(part) != std::string::npos;
    return n;
  }

  // The end every closing of Flood reaches, whatever way it went.
  void ExpectClosed(const TableDump& before, const TableDump& after) {
    EXPECT_EQ(Count(after, "History L/FLOOD/"), 2);
    EXPECT_EQ(Count(after, "History L/FLOOD/DRILL"), 1);
    EXPECT_EQ(Count(after, "History L/FLOOD/RADIO"), 1);
    // The repaired item stays, off the claim and without its link; its
    // picture stays and is copied under the claim.
    ASSERT_EQ(after.count("Items 0/26/DRILL"), 1u);
    const std::string& drill = after.at("Items 0/26/DRILL");
    EXPECT_NE(drill.find("IT0460=0;"), std::string::npos);
    // Owned again, as the item list shows it: no status word, its status
    // date the day it was bought.
    EXPECT_NE(drill.find("IT0060=1;"), std::string::npos);
    EXPECT_NE(drill.find("IT0066=;"), std::string::npos) << drill;
    EXPECT_EQ(At(dm().Items, {0, 26, "DRILL"}).FieldByName("IT0065")->AsDateTime(),
              rtl::EncodeDate(2022, 12, 15));
    EXPECT_EQ(Count(after, "Cross 0/L/0/1/"), 0);
    EXPECT_EQ(Count(after, "Cross ", "XR0050=DRILL;"),
              Count(before, "Cross ", "XR0050=DRILL;") - 1);
    EXPECT_EQ(after.count("Images 0/0/0/0/0/DRILL/0"), 1u);
    EXPECT_EQ(after.count("Images 0/1/0/0/0/DRILL/0"), 1u);
    // The replaced item goes with every link; its picture moves.
    EXPECT_EQ(after.count("Items 0/25/RADIO"), 0u);
    EXPECT_EQ(Count(after, "Cross ", "XR0050=RADIO;"), 0);
    EXPECT_EQ(after.count("Images 0/0/0/0/0/RADIO/0"), 0u);
    EXPECT_EQ(after.count("Images 0/1/0/0/0/RADIO/0"), 1u);
    // The claim's copies in the books go, its own entry is closed.
    EXPECT_EQ(Count(after, "Lists 0/25/L/"), 0);
    EXPECT_EQ(Count(after, "Lists 0/26/L/"), 0);
    ASSERT_EQ(after.count("Lists 0/0/L/0/1"), 1u);
    EXPECT_NE(after.at("Lists 0/0/L/0/1").find("SR0070=5;"), std::string::npos);
    EXPECT_NE(after.at("System 0").find("SC0095=2;"), std::string::npos);
    EXPECT_NE(after.at("System 0").find("SC0096=7;"), std::string::npos);
  }
};

TEST_F(ClaimClosingTest, AResumedClosingSettlesEveryItemAndFinishesTheJournal) {
  // A copy of the claim in the kitchen, as an older file may hold: it goes.
  zdb::TZDBTable& lists = *dm().Lists;
  lists.Insert();
  dm().SetListRecordDefaults();
  lists.FieldByName("SR0000")->SetAsInteger(0);
  lists.FieldByName("SR0010")->SetAsInteger(25);
  lists.FieldByName("SR0020")->SetAsString("L");
  lists.FieldByName("SR0024")->SetAsInteger(0);
  lists.FieldByName("SR0030")->SetAsInteger(1);
  lists.FieldByName("SR0040")->SetAsString("FLOOD");
  lists.FieldByName("SR0050")->SetAsString("Flood");
  lists.Post();
  const TableDump before = StableNow();
  const int copies = Count(before, "Lists 0/25/L/") + Count(before, "Lists 0/26/L/");
  ASSERT_EQ(copies, 1);
  const int radioLinks = Count(before, "Cross ", "XR0050=RADIO;");
  ASSERT_GT(radioLinks, 1);
  const int32_t entries = Counter("SC1730"), links = Counter("SC1760"), items = Counter("SC1770");
  EXPECT_TRUE(Close(2));
  const TableDump after = StableNow();
  ExpectClosed(before, after);
  EXPECT_EQ(Counter("SC1730"), entries + copies);
  EXPECT_EQ(Counter("SC1760"), links + 1 + radioLinks) << "Drill's claim link and Radio's links";
  EXPECT_EQ(Counter("SC1770"), items + 1);
  ExpectVerified("closed");
  // Every total the closing left is what a full recovery makes of the file.
  EXPECT_EQ(RecoveredCopyDifferences("closed"), "");
}

// The claim editor's closing: phases 1 to 5, the claim's status and the
// journal's end left to it; a start after it stopped there finishes both.
TEST_F(ClaimClosingTest, AFreshClosingLeavesTheStatusToItsCallerAndAStartFinishesIt) {
  const TableDump before = StableNow();
  EXPECT_TRUE(Close(10002));
  TableDump after = StableNow();
  EXPECT_NE(after.at("System 0").find("SC0096=6;"), std::string::npos);
  EXPECT_NE(after.at("System 0").find("SC0095=1;"), std::string::npos)
      << "the editor writes the end";
  EXPECT_EQ(after.at("Lists 0/0/L/0/1").find("SR0070=5;"), std::string::npos);
  EXPECT_EQ(Count(after, "History L/FLOOD/"), 2);
  EXPECT_TRUE(Close(2, '6'));
  ExpectClosed(before, StableNow());
  ExpectVerified("closed at the next start");
}

// A start that finds the closing at a later phase than the items' rows
// (every item settled, their links gone) has nothing more to settle and
// ends as the whole closing does; a claim that is gone stops it.
TEST_F(ClaimClosingTest, AResumedPhaseFindsItsWorkDoneAndAMissingClaimStopsTheClosing) {
  const TableDump before = StableNow();
  ASSERT_TRUE(Close(10002));
  for (char phase : {'2', '3', '4', '5'}) {
    SCOPED_TRACE(phase);
    EXPECT_TRUE(Close(2, phase));
  }
  ExpectClosed(before, StableNow());
  // A run stopped after a replaced item went, its links not yet (no
  // recovery ran in between): the item is passed over, its link goes.
  zdb::TZDBTable& links = *dm().Cross;
  TDataMod::OpenOnFirstUse(links, "idxPrimaryKey");
  links.Insert();
  links.FieldByName("XR0010")->SetAsInteger(0);
  links.FieldByName("XR0020")->SetAsString("L");
  links.FieldByName("XR0024")->SetAsInteger(0);
  links.FieldByName("XR0030")->SetAsInteger(1);
  links.FieldByName("XR0040")->SetAsInteger(25);
  links.FieldByName("XR0050")->SetAsString("RADIO");
  links.FieldByName("XR0060")->SetAsString("Radio");
  links.Post();
  EXPECT_TRUE(Close(2, '3'));
  ExpectClosed(before, StableNow());
  ExpectVerified("resumed again and again");
  ui::testing::ModalScript script;
  ExpectAbort(script, "0066", "CLAIM 9 NOT FOUND.", "");
  EXPECT_THROW(Close(2, '1', 9), ESeriousError);
  script.Verify();
}

// A replaced item in a condition and with a buyer takes itself out of the
// condition's and the buyer's totals too, as a full recovery counts them.
class ClaimClosingOfAConditionedBoughtItemTest : public ClaimClosingTest {
 protected:
  TestItem Radio() override {
    TestItem radio = ClaimClosingTest::Radio();
    radio.Condition = 1;
    radio.Roles[4] = 2;  // the buyer
    return radio;
  }
};

TEST_F(ClaimClosingOfAConditionedBoughtItemTest, LeavesTheTotalsAFullRecoveryMakes) {
  const TableDump before = StableNow();
  EXPECT_TRUE(Close(2));
  ExpectClosed(before, StableNow());
  ExpectVerified("closed");
  EXPECT_EQ(RecoveredCopyDifferences("closed"), "");
}

// The History row the closing writes for each item records the item as it
// was, field by field: each copied field, the names of the entries it
// names, the claim's own texts and the closing's date. The radio's fields
// are all told apart (sizes, roles, the texts and numbers no total reads),
// so that a field copied from its neighbour shows.
class ClaimClosingHistoryTest : public ClaimClosingTest {
 protected:
  TestItem Radio() override {
    TestItem radio = ClaimClosingTest::Radio();
    radio.Condition = 1;
    radio.Warranty = 1;
    radio.Policy = 1;
    radio.HeightFeet = 1;
    radio.HeightInches = 2;
    radio.LengthFeet = 3;
    radio.LengthInches = 4;
    radio.WidthFeet = 5;
    radio.WidthInches = 6;
    radio.Pounds = 7;
    radio.Ounces = 8;
    // Benefactor, beneficiary, beneficiary 2, borrower, buyer, made by,
    // merchant, owner.
    radio.Roles = {1, 2, 1, 0, 2, 1, 1, 2};
    return radio;
  }
};

TEST_F(ClaimClosingHistoryTest, EachItemsHistoryRowRecordsItFieldByField) {
  using namespace schema;
  {
    zdb::TZDBTable& it = At(dm().Items20, {0, 25, "RADIO"});
    it.Edit();
    rowfields::SetText(it, items::Description, "Kitchen radio");
    rowfields::SetText(it, items::ModelNumber, "KR-9");
    rowfields::SetText(it, items::SerialNumber, "SN 4471");
    rowfields::SetText(it, items::Color, "Teal");
    rowfields::SetText(it, items::Origin, "P");
    rowfields::SetText(it, items::Notes, "Bought at the fair");
    rowfields::SetInt(it, items::Quantity, 9);
    int32_t reserved = 920;
    for (const IntField* field :
         {&items::Reserved0920, &items::Reserved0930, &items::Reserved0940, &items::Reserved1110,
          &items::Reserved1120, &items::Reserved1130, &items::Reserved1140, &items::Reserved1150,
          &items::Reserved1160, &items::Reserved1170, &items::Reserved1180, &items::Reserved1220,
          &items::Reserved1230})
      rowfields::SetInt(it, *field, reserved += 10);
    rowfields::SetMoney(it, items::SoldAmount, rtl::Currency::FromInt(17));
    rowfields::SetDate(it, items::SoldDate, rtl::EncodeDate(2023, 2, 3));
    // Acquired, not bought: the History row's date is the acquired one.
    rowfields::SetDate(it, items::PurchaseDate, 0);
    rowfields::SetDate(it, items::AcquiredDate, rtl::EncodeDate(2022, 4, 5));
    it.Post();
  }
  const TableDump before = DumpNow();
  ASSERT_TRUE(Close(2));
  const TableDump after = DumpNow();

  // The value of a field in a dumped row.
  const auto value = [](const TableDump& dump, const std::string& row, const FieldSpec& field) {
    const auto found = dump.find(row);
    if (found == dump.end()) return std::string("(no row ") + row + ")";
    const std::string name = std::string(field.Name) + "=";
    const std::string& content = found->second;
    for (size_t at = 0; at < content.size();) {
      const size_t end = content.find(';', at);
      if (content.compare(at, name.size(), name) == 0)
        return content.substr(at + name.size(), end - at - name.size());
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return std::string("(no field ") + std::string(field.Name) + ")";
  };
  const std::pair<const FieldSpec*, const FieldSpec*> copied[] = {
      {&history::ItemKey, &items::UpperName},
      {&history::ItemName, &items::ItemName},
      {&history::Description, &items::Description},
      {&history::CategoryName, &items::CategoryName},
      {&history::ComputedValue, &items::ComputedValue},
      {&history::CurrentValue, &items::CurrentValue},
      {&history::PaidAmount, &items::PaidAmount},
      {&history::ReplacementValue, &items::ReplacementValue},
      {&history::ClaimRepair, &items::ClaimRepair},
      {&history::RepairCost, &items::RepairCost},
      {&history::ModelNumber, &items::ModelNumber},
      {&history::SerialNumber, &items::SerialNumber},
      {&history::Color, &items::Color},
      {&history::Quantity, &items::Quantity},
      {&history::HeightFeet, &items::HeightFeet},
      {&history::HeightInches, &items::HeightInches},
      {&history::LengthFeet, &items::LengthFeet},
      {&history::LengthInches, &items::LengthInches},
      {&history::WidthFeet, &items::WidthFeet},
      {&history::WidthInches, &items::WidthInches},
      {&history::Pounds, &items::Pounds},
      {&history::Ounces, &items::Ounces},
      {&history::SoldAmount, &items::SoldAmount},
      {&history::SoldDate, &items::SoldDate},
      {&history::AcquiredDate, &items::AcquiredDate},
      {&history::Claim, &items::Claim},
      {&history::Copy0920, &items::Reserved0920},
      {&history::Copy0930, &items::Reserved0930},
      {&history::Copy0940, &items::Reserved0940},
      {&history::Copy1110, &items::Reserved1110},
      {&history::Copy1120, &items::Reserved1120},
      {&history::Copy1130, &items::Reserved1130},
      {&history::Copy1140, &items::Reserved1140},
      {&history::Copy1150, &items::Reserved1150},
      {&history::Copy1160, &items::Reserved1160},
      {&history::Copy1170, &items::Reserved1170},
      {&history::Copy1180, &items::Reserved1180},
      {&history::Copy1220, &items::Reserved1220},
      {&history::Copy1230, &items::Reserved1230},
      {&history::Origin, &items::Origin},
      {&history::Notes, &items::Notes},
  };
  // The entries an item names, by its number field: the History row holds
  // their names (and an entity's description).
  struct TNamed {
    const FieldSpec* number;
    const char* letter;
    const FieldSpec* name;
    const FieldSpec* description;
  };
  const TNamed named[] = {
      {&items::Policy, "I", &history::PolicyName, nullptr},
      {&items::Warranty, "W", &history::WarrantyName, nullptr},
      {&items::Condition, "O", &history::ConditionName, nullptr},
      {&items::Merchant, "E", &history::MerchantName, &history::MerchantDescription},
      {&items::Buyer, "E", &history::BuyerName, &history::BuyerDescription},
      {&items::Benefactor, "E", &history::BenefactorName, &history::BenefactorDescription},
      {&items::Owner, "E", &history::OwnerName, &history::OwnerDescription},
      {&items::MadeBy, "E", &history::MadeByName, &history::MadeByDescription},
      {&items::Beneficiary, "E", &history::BeneficiaryName, &history::BeneficiaryDescription},
      {&items::Beneficiary2, "E", &history::Beneficiary2Name, &history::Beneficiary2Description},
  };
  for (const auto& [book, key] : {std::pair{25, "RADIO"}, std::pair{26, "DRILL"}}) {
    SCOPED_TRACE(key);
    const std::string item = "Items 0/" + std::to_string(book) + "/" + key;
    const std::string row = std::string("History L/FLOOD/") + key;
    for (const auto& [to, from] : copied)
      EXPECT_EQ(value(after, row, *to), value(before, item, *from)) << to->Name;
    for (const TNamed& n : named) {
      const std::string number = value(before, item, *n.number);
      const std::string entry = std::string("Lists 0/0/") + n.letter + "/0/" + number;
      const bool none = number == "0";
      EXPECT_EQ(value(after, row, *n.name), none ? "" : value(before, entry, lists::Name))
          << n.name->Name;
      if (n.description) {
        EXPECT_EQ(value(after, row, *n.description),
                  none ? "" : value(before, entry, lists::Description))
            << n.description->Name;
      }
    }
    EXPECT_EQ(value(after, row, history::Kind), "L");
    EXPECT_EQ(value(after, row, history::ClaimKey), "FLOOD");
    EXPECT_EQ(value(after, row, history::ClaimName), "Flood");
    EXPECT_EQ(value(after, row, history::Number), "0");
    EXPECT_EQ(value(after, row, history::RowMark), "1");
    const bool bought = std::stod(value(before, item, items::PurchaseDate)) != 0;
    EXPECT_EQ(value(after, row, history::HasPurchaseDate), bought ? "1" : "0");
    EXPECT_EQ(value(after, row, history::BoughtDate),
              value(before, item, bought ? items::PurchaseDate : items::AcquiredDate));
    EXPECT_EQ(std::floor(std::stod(value(after, row, history::AddedDate))),
              std::floor(std::stod(value(before, item, items::CreatedAt))));
  }
  // The radio's texts reached its row (the table above compares them with
  // themselves only if both were read).
  EXPECT_EQ(value(after, "History L/FLOOD/RADIO", history::Color), "Teal");
  EXPECT_EQ(value(after, "History L/FLOOD/RADIO", history::Copy1230), "1050");
  EXPECT_EQ(value(after, "History L/FLOOD/RADIO", history::BuyerName), "Bob");
}

}  // namespace
}  // namespace app::test
