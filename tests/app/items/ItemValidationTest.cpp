// The page validators as a table of rule cases: what is entered, whether
// the page passes, the message line and the control to focus.
#include "app/items/ItemValidation.h"

#include "schema/ListsFields.h"
#include "tests/app/items/ItemsFixture.h"

namespace app::test {
namespace {

namespace items = schema::items;
namespace lists = schema::lists;

// The helpers post limits and dates straight into the stored list rows, so a validator that looks
// up the box, room or policy finds them there. SizeLoft and PolicyEnds also choose their row for
// the item. SizeBoxB does not, so a case that uses it must set BoxName itself.
class ItemValidationTest : public ItemsTest {
 protected:
  // Box B (Shed, Loft): 1 ft x 1 ft x 1 ft inside, its limit on, holding
  // `held` cubic inches, full or not.
  void SizeBoxB(int32_t held, bool full) {
    LimitBoxB([&](zdb::TZDBTable& box) {
      // The flag is set independently of the volume, so a case can have an empty box that is
      // marked full and show that the mark alone refuses an item.
      rowfields::SetFlag(box, lists::Full, full);
      // The volume held is stored as whole cubic feet plus the rest in cubic inches, 12 x 12 x 12
      // = 1728 to the foot: 1728 becomes 1 and 0, while 1 becomes 0 and 1.
      rowfields::SetInt(box, lists::CubicFeet, held / 1728);
      rowfields::SetInt(box, lists::CubicInches, held % 1728);
    });
  }
  // The Loft of the Shed 1 ft x 1 ft x 1 ft with its limit on, holding
  // `held` cubic inches, chosen for the item.
  void SizeLoft(int32_t held) {
    // Place 2 and room 2 are the Shed and its Loft. The row must be in edit before its fields are
    // set, and posted before the page looks it up.
    zdb::TZDBTable& room = At(dm().Lists, {0, 0, "R", 2, 2});
    room.Edit();
    for (const schema::IntField& f : {lists::HeightFeet, lists::LengthFeet, lists::WidthFeet})
      rowfields::SetInt(room, f, 1);
    rowfields::SetFlag(room, lists::SizeLimitOn, true);
    // Only the inches field is written here, not split into feet as for the box, so `held` should
    // stay below 1728; the cases pass 0 and 1.
    rowfields::SetInt(room, lists::CubicInches, held);
    room.Post();
    // The place has to be given along with the room, since the page refuses a room without one
    // before any size could matter.
    CurrentItem.PlaceName.New = "Shed";
    CurrentItem.RoomName.New = "Loft";
  }
  // The Auto policy ending on `day`, chosen for the item.
  void PolicyEnds(rtl::TDateTime day) {
    zdb::TZDBTable& policy = At(dm().Lists, {0, 0, "I", 0, 2});
    policy.Edit();
    // The last day still counts as covered: with today at 15 June 2024, an end on the 15th passes
    // and one on the 14th has expired.
    rowfields::SetDate(policy, lists::PolicyEnd, day);
    policy.Post();
    CurrentItem.PolicyName.New = "Auto";
  }
};

// Each case starts from the same stored inventory and the same settings, so cases can be added,
// removed or reordered freely. A rule with a limit is mostly tested by a pair, the last value that
// passes and the first one refused.
TEST_F(ItemValidationTest, EachPageRefusesWithItsMessageAndField) {
  struct Case {
    const char* what;
    // True opens a new item named Vase; false edits the stored Lamp. Some rules differ between the
    // two, such as the one for a status date older than the purchase.
    bool adding;
    // Runs after the item is opened, so what it enters replaces the values the item came with.
    std::function<void()> enter;
    std::function<bool()> validate;
    bool passes;
    // Compared exactly, including the leading space that some messages have and others lack; a
    // page that passes must leave the line empty.
    std::string message;
    // The number counts within its own page: 5 is the status date on the first page but the height
    // on the second. A 0 means the validator set no field, as the loop clears it beforehand.
    int32_t field;
  };
  auto page1 = [] { return ValidateItemName(); };
  auto page2 = [] { return ValidateLocationPage(); };
  auto page3 = [] { return ValidateAmountsPage(); };
  auto page5 = [] { return ValidateValuePage(); };
  auto page6 = [] { return ValidateEstatePage(); };
  auto page7 = [] { return ValidateInsurancePage(); };
  // Sold (or returned) on `day`, for the amount given.
  auto sold = [](const char* day, double amount) {
    // The helper only builds the entry step, which runs much later in the loop. The day and amount
    // are therefore captured by value, since the helper's parameters are gone by then. The helpers
    // below work the same way.
    return [day, amount] {
      CurrentItem.SoldDate.New = day;
      CurrentItem.SoldAmount.New = rtl::Currency::FromDouble(amount);
    };
  };
  // Type 3 or 6 by 1.00 from tomorrow, worth 10.00, ending and stopping
  // as given.
  auto fixedStep = [](int type, const char* end, double final) {
    // Type 3 raises the value and type 6 lowers it, so the final value is a floor of 10.00 for one
    // and a ceiling for the other: 9.99 is refused for type 3, 10.01 for type 6. A final value of
    // 0 means none is set, which is why type 3 passes with it.
    return [type, end, final] {
      CurrentItem.ValueType.New = type;
      CurrentItem.FixedAmount.New = rtl::Currency::FromInt(1);
      CurrentItem.StandardStartDate.New = "06/16/2024";
      CurrentItem.StandardEndDate.New = end;
      CurrentItem.CurrentValue.New = rtl::Currency::FromInt(10);
      CurrentItem.FinalValue.New = rtl::Currency::FromDouble(final);
    };
  };
  // Filed on the Flood claim of that day, for its replacement.
  auto claimed = [](rtl::TDateTime day) {
    // The replacement value of 10.00 satisfies the rule that a claimed amount be above zero,
    // leaving the claim's date as the only thing that can fail.
    return [day] {
      CurrentItem.ClaimName.New = "Flood";
      CurrentItem.ClaimDate = day;
      CurrentItem.ReplacementValue.New = rtl::Currency::FromInt(10);
    };
  };
  // An option of the bookset on, with or without the entry it asks for.
  auto required = [](bool TBooksetSettings::*option, TTextPair TCurrentItem::*entry, bool given,
                     std::function<void()> more) {
    // The option and the entry come in as pointers to members, so one helper serves the merchant,
    // benefactor and buyer rules. `more` adds what brings a rule into play: an acquired date for
    // the benefactor, a sold date and amount for the buyer.
    return [=] {
      Settings.*option = true;
      if (given) (CurrentItem.*entry).New = "Bob";
      more();
    };
  };
  // Type 7 or 8 over three years from the purchase day, costing 100.00,
  // with the percent, final value and end date given.
  auto business = [this](int type, double percent, double final, const char* end) {
    // Years and percent are written to the item's open row, while the other entries go into
    // CurrentItem; `this` is captured for the row access.
    return [this, type, percent, final, end] {
      CurrentItem.ValueType.New = type;
      SetRow(items::ChangeInYears, 3);
      rowfields::SetFloat(Items20(), items::PercentChange, percent);
      // The base value is the limit for the final value of these types: 100.00 passes and 100.01
      // is refused.
      CurrentItem.BaseValue.New = rtl::Currency::FromInt(100);
      CurrentItem.FinalValue.New = rtl::Currency::FromDouble(final);
      // The purchase day is the earliest start allowed, so the end date cases can build on it:
      // 01/02/2024 passes, 01/01/2024 is refused.
      CurrentItem.BusinessStartDate.New = "01/01/2024";
      CurrentItem.BusinessEndDate.New = end;
    };
  };
  // Filed on the Flood claim for its repair (or its replacement) at that
  // cost.
  auto claimedFor = [](bool repair, double cost) {
    // Only the amount that belongs to the chosen kind of claim is entered. The claim's day, 1
    // February 2024, lies after the purchase on 1 January, so the date rule cannot interfere.
    return [repair, cost] {
      CurrentItem.ClaimName.New = "Flood";
      CurrentItem.ClaimDate = rtl::EncodeDate(2024, 2, 1);
      CurrentItem.ClaimRepair.New = repair;
      (repair ? CurrentItem.RepairCost : CurrentItem.ReplacementValue).New =
          rtl::Currency::FromDouble(cost);
    };
  };
  auto lent = [](const char* borrowed, const char* returned) {
    // Equal dates pass. The refused case returns on 02/29/2024, which is the day before 03/01/2024
    // because 2024 is a leap year.
    return [borrowed, returned] {
      CurrentItem.BorrowerName.New = "Bob";
      CurrentItem.BorrowedDate.New = borrowed;
      CurrentItem.ReturnedDate.New = returned;
    };
  };
  // Calls such as sold("01/01/2024", 0.01) in this table only create the entry step; nothing is
  // entered until the loop runs it. Inside another lambda the step needs a second pair of
  // parentheses to run, as in sold("03/01/2024", 5)().
  const Case cases[] = {
      {"a fine new name", true, [] {}, page1, true, "", 0},
      {"no name", true, [] { CurrentItem.ItemName.New = ""; }, page1, false,
       " Please enter the item name.", 1},
      {"two characters", true, [] { CurrentItem.ItemName.New = "Ab"; }, page1, false,
       " The item name is invalid (minimum length permitted is 3 characters).", 1},
      {"three characters", true, [] { CurrentItem.ItemName.New = "Abc"; }, page1, true, "", 0},
      {"only z's", true, [] { CurrentItem.ItemName.New = "zz z"; }, page1, false,
       " Item name cannot consist of only lowercase 'z's.", 1},
      {"a digit first", true, [] { CurrentItem.ItemName.New = "1Vase"; }, page1, false,
       " First character must be a letter.", 1},
      {"the name of an item of another book", true, [] { CurrentItem.ItemName.New = "drill"; },
       page1, false, " drill already exists.", 1},
      {"the name of a box", true, [] { CurrentItem.ItemName.New = "Box B"; }, page1, false,
       " An item and box cannot have the same name.", 1},
      {"a status date before the purchase", false,
       [this] {
         // This must be a change, not an addition: for an added item that is sold, the page moves
         // the purchase date back to the status date instead of refusing, as the last test shows.
         CurrentItem.StatusChangeDate.New = "12/01/2023";
         // A quantity of zero is refused on this page too, so one is entered to leave the status
         // date as the deciding rule.
         SetRow(items::Quantity, 1);
       },
       page1, false, " STATUS CHANGED date cannot be less than the  purchase date of 01/01/2024.",
       5},
      {"a status date on the purchase day", false,
       [this] {
         CurrentItem.StatusChangeDate.New = "01/01/2024";
         SetRow(items::Quantity, 1);
       },
       page1, true, "", 0},
      {"no quantity", true, [this] { SetRow(items::Quantity, 0); }, page1, false,
       " Quantity must be greater than zero.", 9},
      {"a location required and given", true,
       [] {
         Settings.RequireItemLocation = true;
         CurrentItem.PlaceName.New = "Shed";
       },
       page2, true, "", 0},
      {"a location required and none", true, [] { Settings.RequireItemLocation = true; }, page2,
       false, " Item location is required.", 1},
      {"a size required and given", true,
       [this] {
         Settings.RequireItemSize = true;
         Cube(1);
       },
       page2, true, "", 0},
      {"a size required and none", true, [] { Settings.RequireItemSize = true; }, page2, false,
       " Item size is required.", 5},
      {"a size required and its length missing", true,
       [this] {
         // Height and width are given, so the focus goes to the missing length, field 7, instead
         // of field 5 as when no size is entered at all.
         Settings.RequireItemSize = true;
         SetRow(items::HeightFeet, 2);
         SetRow(items::WidthFeet, 2);
       },
       page2, false, " Item size is required.", 7},
      {"a room without a place", true, [] { CurrentItem.RoomName.New = "Loft"; }, page2, false,
       " A ROOM entry requires the selection of a place as well.", 1},
      {"a length of 0 with a height", true, [this] { SetRow(items::HeightFeet, 2); }, page2, false,
       " Length cannot be zero when size is entered.", 7},
      {"12 inches", true, [this] { SetRow(items::WidthInches, 12); }, page2, false,
       "Inches must be less than 12.", 10},
      {"11 inches each way", true,
       [this] {
         // Eleven is the largest inch value, since twelve must be entered as a foot.
         for (const schema::IntField& f :
              {items::HeightInches, items::LengthInches, items::WidthInches})
           SetRow(f, 11);
       },
       page2, true, "", 0},
      {"a negative inch", true, [this] { SetRow(items::HeightInches, -1); }, page2, false,
       "Inches cannot be less than zero.", 6},
      {"a negative ounce", true, [this] { SetRow(items::Ounces, -1); }, page2, false,
       "Ounces cannot be less than zero.", 12},
      {"16 ounces", true, [this] { SetRow(items::Ounces, 16); }, page2, false,
       "Ounces must be less than 16.", 12},
      {"15 ounces", true, [this] { SetRow(items::Ounces, 15); }, page2, true, "", 0},
      {"an oversized item", true,
       [this] {
         // The volume would be 30000 x 30000 x 30000 = 27,000,000,000,000 cubic feet, far beyond a
         // 32-bit integer, so the page has to refuse it and not let it wrap into a small number.
         SetRow(items::HeightFeet, 30000);
         SetRow(items::LengthFeet, 30000);
         SetRow(items::WidthFeet, 30000);
       },
       page2, false, " Item size is too large.", 5},
      {"a cube into a box holding one inch more than room", true,
       [this] {
         // One cubic inch held plus 1728 for the cube makes 1729, one more than the box's 1728.
         SizeBoxB(1, false);
         CurrentItem.BoxName.New = "Box B";
         Cube(1);
       },
       page2, false, " Item's size exceeds box limit.", 5},
      {"a cube into an empty box of its size", true,
       [this] {
         // 0 + 1728 equals the limit exactly, and filling a box to the brim is allowed.
         SizeBoxB(0, false);
         CurrentItem.BoxName.New = "Box B";
         Cube(1);
       },
       page2, true, "", 0},
      {"a cube staying in the box that holds exactly it", false,
       [this] {
         // The item is already part of the 1728 held. Its old volume has to come off before the
         // new one is added: 1728 - 1728 + 1728 = 1728 fits, whereas counting it twice would give
         // 3456.
         SizeBoxB(1728, false);
         // Old and new box must be the same for the item to count as staying; the old volume set
         // next is what gets taken off.
         CurrentItem.BoxName.Old = CurrentItem.BoxName.New = "Box B";
         CurrentItem.CubicInches.Old = 1728;
         Cube(1);
       },
       page2, true, "", 0},
      {"a cube into a room of its size holding one inch", true,
       [this] {
         // No box is chosen, so the room's own limit decides: 1 + 1728 is over 1728, and the
         // message names the room.
         SizeLoft(1);
         Cube(1);
       },
       page2, false, " Item's size exceeds room limit.", 5},
      {"a cube into an empty room of its size", true,
       [this] {
         SizeLoft(0);
         Cube(1);
       },
       page2, true, "", 0},
      {"a full box refuses a new item", true,
       [this] {
         // An item of one cubic inch would fit easily into the empty box, so only the full mark
         // can refuse it. The message is the same as for a volume that is too large.
         SizeBoxB(0, true);
         CurrentItem.BoxName.New = "Box B";
         SetRow(items::HeightInches, 1);
         SetRow(items::LengthInches, 1);
         SetRow(items::WidthInches, 1);
       },
       page2, false, " Item's size exceeds box limit.", 5},
      {"a paid amount with an acquired date", true,
       [this] {
         CurrentItem.AcquiredDate.New = "02/01/2024";
         SetRow(items::PaidAmount, 5);
       },
       page3, false, "Paid amount must be zero whenever an acquired date is specified.", 1},
      {"a benefactor without an acquired date", true,
       [] { CurrentItem.BenefactorName.New = "Bob"; }, page3, false,
       "Please enter the date item was received.", 10},
      {"a merchant required and given", true,
       required(&TBooksetSettings::MerchantRequired, &TCurrentItem::MerchantName, true, [] {}),
       page3, true, "", 0},
      {"a merchant required and none", true,
       required(&TBooksetSettings::MerchantRequired, &TCurrentItem::MerchantName, false, [] {}),
       page3, false, "Please specify the merchant who sold the item.", 5},
      {"a benefactor required and given", true,
       required(&TBooksetSettings::BenefactorRequired, &TCurrentItem::BenefactorName, true,
                [] { CurrentItem.AcquiredDate.New = "02/01/2024"; }),
       page3, true, "", 0},
      {"a benefactor required and none", true,
       required(&TBooksetSettings::BenefactorRequired, &TCurrentItem::BenefactorName, false,
                [] { CurrentItem.AcquiredDate.New = "02/01/2024"; }),
       page3, false, "Please specify the benefactor of the item.", 9},
      {"a buyer required and given", true,
       required(&TBooksetSettings::BuyerRequired, &TCurrentItem::BuyerName, true,
                [&] { sold("03/01/2024", 5)(); }),
       page3, true, "", 0},
      {"a buyer required and none", true,
       required(&TBooksetSettings::BuyerRequired, &TCurrentItem::BuyerName, false,
                [&] { sold("03/01/2024", 5)(); }),
       page3, false, "Please specify the BUYER for the item.", 7},
      {"a buyer without a sold date", true, [] { CurrentItem.BuyerName.New = "Bob"; }, page3, false,
       "Please enter the date the item was sold.", 8},
      // Bought on 1 January 2024.
      {"sold for a cent on the purchase day", true, sold("01/01/2024", 0.01), page3, true, "", 0},
      {"sold for nothing", true, sold("03/01/2024", 0), page3, false,
       "A sold date requires a selling price/sold amount.", 2},
      {"sold the day before the purchase", true, sold("12/31/2023", 5), page3, false,
       " Sold date cannot be older than the purchase date.", 8},
      {"a percent of 12.5", true,
       [] {
         CurrentItem.ValueType.New = 2;
         CurrentItem.PercentChange.New = 12.5;
         CurrentItem.StandardStartDate.New = "03/01/2025";
         // The percents that pass come with a value of 10.00. The refused ones leave it out, as
         // the message about the percent appears without it.
         CurrentItem.CurrentValue.New = rtl::Currency::FromInt(10);
       },
       page5, true, "", 0},
      {"a percent of 1000", true,
       [] {
         CurrentItem.ValueType.New = 2;
         CurrentItem.PercentChange.New = 1000;
         CurrentItem.StandardStartDate.New = "03/01/2025";
       },
       page5, false,
       "Percent must be no greater than 999.999 and have no more than 3 decimal digits.", 2},
      {"a percent of 999.999", true,
       [] {
         CurrentItem.ValueType.New = 2;
         // The largest percent accepted, with all three decimal digits in use; 1000 is the refused
         // neighbour.
         CurrentItem.PercentChange.New = 999.999;
         CurrentItem.StandardStartDate.New = "03/01/2025";
         CurrentItem.CurrentValue.New = rtl::Currency::FromInt(10);
       },
       page5, true, "", 0},
      {"a percent of 1.2345", true,
       [] {
         CurrentItem.ValueType.New = 2;
         // Well within the range, but its four decimal digits are one too many.
         CurrentItem.PercentChange.New = 1.2345;
         CurrentItem.StandardStartDate.New = "03/01/2025";
       },
       page5, false,
       "Percent must be no greater than 999.999 and have no more than 3 decimal digits.", 2},
      {"a start date in the past", true,
       [] {
         CurrentItem.ValueType.New = 3;
         CurrentItem.FixedAmount.New = rtl::Currency::FromInt(1);
         CurrentItem.StandardStartDate.New = "03/01/2024";
       },
       page5, false, " Start date must be a future date.", 7},
      // Today is 15 June 2024.
      {"a start date today", true,
       [] {
         CurrentItem.ValueType.New = 3;
         CurrentItem.FixedAmount.New = rtl::Currency::FromInt(1);
         // The start must lie strictly after today, so today is refused and 06/16/2024 in the next
         // case is the first day accepted.
         CurrentItem.StandardStartDate.New = "06/15/2024";
       },
       page5, false, " Start date must be a future date.", 7},
      {"a start date tomorrow", true,
       [] {
         CurrentItem.ValueType.New = 3;
         CurrentItem.FixedAmount.New = rtl::Currency::FromInt(1);
         CurrentItem.StandardStartDate.New = "06/16/2024";
       },
       page5, true, "", 0},
      {"an end date on its start day", true, fixedStep(3, "06/16/2024", 0), page5, false,
       " End date cannot be the same or older than the start date.", 8},
      {"an end date the day after its start", true, fixedStep(3, "06/17/2024", 0), page5, true, "",
       0},
      {"an increase stopping at its value", true, fixedStep(3, "", 10), page5, true, "", 0},
      {"an increase stopping a cent below its value", true, fixedStep(3, "", 9.99), page5, false,
       "Final Value cannot be less than the item's current value of 10.00.", 5},
      {"a decrease stopping at its value", true, fixedStep(6, "", 10), page5, true, "", 0},
      {"a decrease stopping a cent above its value", true, fixedStep(6, "", 10.01), page5, false,
       "Final Value cannot be greater than the item's current value of 10.00.", 5},
      {"declining by 0.001 %", true, business(8, 0.001, 0, ""), page5, true, "", 0},
      {"declining by 0 %", true, business(8, 0, 0, ""), page5, false,
       "Percentage must be greater than ZERO.", 2},
      {"a business type without years", true,
       [&] {
         // The helper's step is run at once and enters three years; the zero must be set after it
         // or it would be overwritten.
         business(7, 0, 0, "")();
         SetRow(items::ChangeInYears, 0);
       },
       page5, false, "Change In Years must be greater than zero for value type selected.", 3},
      {"a business type ending the day after its start", true, business(7, 0, 0, "01/02/2024"),
       page5, true, "", 0},
      {"a business type ending on its start day", true, business(7, 0, 0, "01/01/2024"), page5,
       false, " End Date must be newer than the start date.", 8},
      {"a business type stopping at its cost", true, business(7, 0, 100, ""), page5, true, "", 0},
      {"a business type stopping a cent above its cost", true, business(7, 0, 100.01, ""), page5,
       false, "Final Value must be less than the item's current value of 0.00.", 5},
      {"a business type from the purchase day", true,
       [this] {
         // Entered by hand without a percent, final value or end date, which shows that type 7
         // passes with none of them.
         CurrentItem.ValueType.New = 7;
         SetRow(items::ChangeInYears, 3);
         CurrentItem.BaseValue.New = rtl::Currency::FromInt(100);
         CurrentItem.BusinessStartDate.New = "01/01/2024";
       },
       page5, true, "", 0},
      {"a business type from the day before the purchase", true,
       [this] {
         CurrentItem.ValueType.New = 7;
         SetRow(items::ChangeInYears, 3);
         CurrentItem.BaseValue.New = rtl::Currency::FromInt(100);
         // One day before the purchase on 01/01/2024. The years and base value are valid, so the
         // start date is the only reason to refuse.
         CurrentItem.BusinessStartDate.New = "12/31/2023";
       },
       page5, false, " Start date cannot be older than the purchase date of 01/01/2024.", 7},
      {"a business type without a base value", true,
       [this] {
         CurrentItem.ValueType.New = 7;
         SetRow(items::ChangeInYears, 3);
         // This start lies after the purchase and the years are given, which leaves the missing
         // base value as the one broken rule.
         CurrentItem.BusinessStartDate.New = "03/01/2024";
       },
       page5, false, "Base value must be greater than zero for value type selected.", 4},
      {"the same beneficiary twice", true,
       [] { CurrentItem.BeneficiaryName.New = CurrentItem.Beneficiary2Name.New = "Bob"; }, page6,
       false, " Beneficiaries cannot be the same.", 5},
      {"returned on the day it was borrowed", true, lent("03/01/2024", "03/01/2024"), page6, true,
       "", 0},
      {"returned the day before it was borrowed", true, lent("03/01/2024", "02/29/2024"), page6,
       false, " Return date cannot be older than the borrowed date.", 3},
      {"a repair of a cent", true, claimedFor(true, 0.01), page7, true, "", 0},
      {"a repair of nothing", true, claimedFor(true, 0), page7, false,
       " The repair amount must be greater than zero.", 6},
      {"a replacement of a cent", true, claimedFor(false, 0.01), page7, true, "", 0},
      // The field to focus stays as it was.
      {"a replacement of nothing", true, claimedFor(false, 0), page7, false,
       " The replacement amount must be greater than zero.", 0},
      // Bought on 1 January 2024.
      {"a claim of the purchase day", true, claimed(rtl::EncodeDate(2024, 1, 1)), page7, true, "",
       0},
      {"a claim of the day before the purchase", true, claimed(rtl::EncodeDate(2023, 12, 31)),
       page7, false, " The claim date of 12/31/2023 is older than the purchase date 01/01/2024.",
       2},
      // Today is 15 June 2024.
      {"a policy that ends today", true, [this] { PolicyEnds(rtl::EncodeDate(2024, 6, 15)); },
       page7, true, "", 0},
      {"a policy that ended yesterday", true, [this] { PolicyEnds(rtl::EncodeDate(2024, 6, 14)); },
       page7, false, " Insurance Policy  AUTO  has expired.", 1},
  };
  // Settings is shared by all the cases, and some switch on options that require an entry. The
  // copy is put back before each case, or a required size would make later cases fail.
  const TBooksetSettings settings = Settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings = settings;
    if (c.adding) {
      New("Vase");
    } else {
      Edit("Lamp");
      // The Lamp gets the same purchase day as the new Vase, so the dates and messages in the
      // table hold for both.
      CurrentItem.PurchaseDate.New = "01/01/2024";
    }
    // Cleared so that a 0 found afterwards proves the validator left the field alone, as the
    // replacement of nothing expects.
    CurrentItem.ItemErrorField = 0;
    c.enter();
    bool passed = false;
    {
      // The size errors tell on the message line only.
      const std::string what = c.what;
      // Whether a message box is expected depends on the text of the case's name: a refused case
      // containing "size", "location" or "box" is taken to use the message line only, so "an
      // oversized item" gets no box but "12 inches" does. Renaming a case can change what is
      // scripted for it.
      const bool lineOnly = c.passes || what == "a length of 0 with a height" ||
                            what.find("size") != std::string::npos ||
                            what.find("location") != std::string::npos ||
                            what.find("box") != std::string::npos;
      ui::testing::ModalScript script;
      // The name of a box is the exception: its text contains "box", yet this refusal does open a
      // message box, which is answered with OK.
      if (!lineOnly || what == "the name of a box") script.Form<TfrmMsgBoxDX>(ui::mrOk);
      passed = c.validate();
    }
    ui::testing::Reset();
    EXPECT_EQ(passed, c.passes);
    EXPECT_EQ(CurrentItem.ItemMessage, c.message);
    EXPECT_EQ(CurrentItem.ItemErrorField, c.field);
    // Start the next case from the inventory.
    CloseDataModule();
    // The stored rows are put back while the data module is closed and are read afresh when it
    // reopens. Otherwise a box limit, a policy's end or an item left open would carry over into
    // the next case.
    verifier::test::WriteRows(data_, StartRows());
    OpenDataModule();
  }
}

// The validator does more than check: for an added item with status 6, sold, it changes the
// purchase date. The Vase starts as bought on 01/01/2024, and with a status date of 12/01/2023 the
// page passes and the purchase moves to that day.
TEST_F(ItemValidationTest, AnAddedItemSoldBeforeItsPurchaseIsBoughtOnItsStatusDate) {
  New("Vase");
  CurrentItem.Status.New = "6";
  CurrentItem.StatusChangeDate.New = "12/01/2023";
  EXPECT_TRUE(ValidateItemName());
  EXPECT_EQ(CurrentItem.PurchaseDate.New, "12/01/2023");
}

}  // namespace
}  // namespace app::test
