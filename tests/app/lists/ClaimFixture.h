// The claim tests' inventory and claim: the roll-ups' inventory
// (RollUpFixture.h) with the Auto policy (2) in force from 1 January 2023
// to 31 May 2024 and the drill bought on 15 December 2022; the claim Flood
// (1) on Auto, event on 1 May 2024, its one item the drill, claimed for
// 30, as the claim editor shows it. Dates are typed month first with
// slashes, entries are not limited.
#pragma once

#include "app/datamodel/DateTexts.h"
#include "app/lists/ClaimChecks.h"
#include "app/main/BooksetSettings.h"
#include "platform/rtl/DateTime.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {

class ClaimTest : public RollUpTest {
 protected:
  Rows StartRows() override {
    Rows rows = RollUpRows();
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 2}},
        {{schema::lists::PolicyStart, rtl::EncodeDate(2023, 1, 1)},
         {schema::lists::PolicyEnd, rtl::EncodeDate(2024, 5, 31)}});
    verifier::test::Change(rows, "Items",
                           {{schema::items::Book, 26}, {schema::items::UpperName, "DRILL"}},
                           {{schema::items::PurchaseDate, rtl::EncodeDate(2022, 12, 15)}});
    return rows;
  }
  void SetUp() override {
    RollUpTest::SetUp();
    Settings.MaxListEntries = 32000;
    DayFirstOption = DashDatesOption = false;
  }

  // Flood in mode E, open: it passes every check.
  static TClaimEntry Flood() {
    TClaimEntry e;
    e.Mode = TListEditorMode::Edit;
    e.Name = e.LoadedName = "Flood";
    e.PolicyName = e.LoadedPolicyName = "Auto";
    e.EventDate = "05/01/2024";
    e.Number = 1;
    e.UpperName = "FLOOD";
    e.Items = 1;
    e.ClaimAmount = rtl::Currency::FromDouble(30);
    return e;
  }
  // Flood with the status given and every paper filing and paying ask for:
  // the claim number C-17, filed on 2 May 2024, 25 received on 20 May.
  static TClaimEntry FloodWithPapers(TClaimStatus status) {
    TClaimEntry e = Flood();
    e.Status = status;
    e.ClaimNumber = "C-17";
    e.DateFiled = "05/02/2024";
    e.DateReceived = "05/20/2024";
    e.AmountReceived = rtl::Currency::FromDouble(25);
    return e;
  }
};

}  // namespace app::test
