// Covers: app/lists/ClaimLists
// The claim editor's policy and adjuster lists and the policy's coverage
// copied into the claim, on the roll-ups' inventory (Home Policy and Auto,
// "*NOT COVERED"; Bob made a claims adjuster; claim Flood).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lists/ClaimLists.h"
#include "schema/ListsFields.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

// Checks both lists in one pass, then puts one claim record in edit mode and copies coverage into
// it several times, so each copy starts from the value the previous one left.
class ClaimListsTest : public RollUpTest {
 protected:
  Rows StartRows() override {
    Rows rows = RollUpRows();
    // Entry 2 is the one expected after the separator line; the flag set here puts Bob in the
    // adjuster list.
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "E"}, {schema::lists::Entry, 2}},
        {{schema::lists::IsAdjuster, true}});
    verifier::test::Change(
        rows, "Lists",
        {{schema::lists::Book, 0}, {schema::lists::ListType, "I"}, {schema::lists::Entry, 2}},
        {{schema::lists::Coverage, 500}});
    return rows;
  }
};

TEST_F(ClaimListsTest, ThePoliciesButNotCoveredTheAdjustersAndThePolicysCoverage) {
  EXPECT_EQ(ClaimPolicyNames(), (std::vector<std::string>{"Auto", "Home Policy"}));
  EXPECT_EQ(AdjusterLines(), (std::vector<std::string>{std::string(kAdjusterSeparator), "Bob"}));
  zdb::TZDBTable& claim = *dm().Lists30;
  TDataMod::OpenOnFirstUse(claim, "idxPrimaryKey");
  ASSERT_TRUE(claim.LocateKey({0, 0, "L", 0, 1}));
  claim.Edit();
  // The lower-case name still finds Auto and brings its 500: the lookup ignores letter case.
  CopyPolicyCoverage(claim, "auto");
  EXPECT_EQ(claim.FieldByName("SR0470")->AsCurrency(), rtl::Currency::FromInt(500));
  // An empty policy name is no error; it sets the coverage to zero.
  CopyPolicyCoverage(claim, "");
  EXPECT_EQ(claim.FieldByName("SR0470")->AsCurrency(), rtl::Currency());
  // Restores 500 first, so that a failed lookup that cleared the field would show in the last
  // check.
  CopyPolicyCoverage(claim, "Auto");
  {
    ui::testing::ModalScript script;
    // The abort text carries the name in capitals, BOAT for Boat.
    ExpectAbort(script, "0041", "INSURANCE POLICY SELECTED NOT FOUND.", "Policy = BOAT.");
    EXPECT_THROW(CopyPolicyCoverage(claim, "Boat"), ESeriousError);
    script.Verify();
  }
  EXPECT_EQ(claim.FieldByName("SR0470")->AsCurrency(), rtl::Currency::FromInt(500))
      << "left as it was";
  claim.Post();
  ExpectVerified("a claim's coverage copied");
}

}  // namespace
}  // namespace app::test
