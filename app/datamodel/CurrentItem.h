// The record of the item the item editor shows, adds or changes, and the
// one instance of it (CurrentItem) that the editor, the item record
// services and the roll-ups below them share for the whole run.
//
// Every item field the editor handles is a pair: Old, as the item was read
// from its row (or as a new item starts), and New, as the user edited it.
// The roll-ups read both side by side to move an item's totals from its old
// entries to its new ones.
//
// Conventions of the record:
//   - A reference to a list entry is two pairs: XxxName, the entry's name as
//     typed, and Xxx, its number (what the item row stores). An unassigned
//     reference, or one whose entry is not found, holds number 0 and the name
//     NoSelectionText.
//   - Dates are texts in the user's date format (empty: no date), except
//     NextChangeDate, CreatedAt, LastChangedAt and ClaimDate.
//   - Money is Currency; sizes and weights are 32-bit (the row stores
//     16-bit values); texts have any length (the row cuts them).
//   - CubicInches and ClaimAmount are derived (ItemCubicInches,
//     ItemClaimAmount below), stored nowhere.
//
// Who may change what: the item record services (loading, preparing a new
// item) and the item editor's pages write the pairs and single values; the
// item editor's save services and the roll-ups read them (a deletion rolled
// from CurrentItem first sets each reference's New value to its Old one).
// Reset puts the record back as the program starts (the tests between
// cases). New state of the item editor lives in its form or an app/items
// object, never in this record unless the record's definition has it.
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/datamodel/SharedSettings.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace app {

// The name of an unassigned reference: the separator line of the lists.
inline constexpr std::string_view NoSelectionText = SeparatorText;

// An item field as loaded (Old) and as edited (New).
template <class T>
struct TOldNew {
  T Old{};
  T New{};
  bool Changed() const { return !(Old == New); }
};

using TTextPair = TOldNew<std::string>;
using TIntPair = TOldNew<int32_t>;
using TShortPair = TOldNew<int16_t>;
using TMoneyPair = TOldNew<rtl::Currency>;
using TFlagPair = TOldNew<bool>;

struct TCurrentItem {
  // ---- Pairs, in the order of the record (the Items field each mirrors).
  TTextPair ItemName;  // IT0030 (the key IT0020 is derived when saving)
  TTextPair CategoryName;
  TIntPair Category;  // IT0070
  TTextPair Description;
  TTextPair Status;  // IT0060, one character
  TTextPair StatusChangeDate;
  TFlagPair Hold;
  TTextPair MadeByName;
  TIntPair MadeBy;  // IT0520
  TTextPair ModelNumber;
  TTextPair SerialNumber;
  TIntPair Quantity;
  TTextPair ConditionName;
  TIntPair Condition;  // IT0420
  TTextPair Color;
  TTextPair PlaceName;
  TIntPair Place;  // IT0110
  TTextPair RoomName;
  TIntPair Room;  // IT0100, a room of the place
  TTextPair ZoneName;
  TIntPair Zone;  // IT0090
  TTextPair BoxName;
  TIntPair Box;  // IT0080
  TIntPair HeightFeet, HeightInches, LengthFeet, LengthInches, WidthFeet, WidthInches;
  TIntPair CubicInches;  // derived: ItemCubicInches
  TIntPair Pounds;       // IT3000
  TIntPair Ounces;       // IT3010
  TTextPair BenefactorName;
  TIntPair Benefactor;  // IT0445
  TTextPair AcquiredDate;
  TTextPair MerchantName;
  TIntPair Merchant;  // IT0180
  TTextPair PurchaseDate;
  TTextPair BuyerName;
  TIntPair Buyer;  // IT0310
  TTextPair SoldDate;
  TMoneyPair CurrentValue;  // IT0140
  TMoneyPair ValueBeforeEdit;
  TMoneyPair ReplacementValue;  // IT0160
  TMoneyPair PaidAmount;        // IT0150
  TMoneyPair SoldAmount;
  TTextPair Notes;
  TShortPair ValueType;  // 0 to 11
  TOldNew<double> PercentChange;
  TShortPair ChangeInYears;
  TMoneyPair FinalValue;
  TMoneyPair FixedAmount;
  TTextPair BusinessStartDate, BusinessEndDate;
  TShortPair UpdateTypeSVC;
  TMoneyPair BaseValue;
  TTextPair StandardStartDate, StandardEndDate;
  TShortPair UpdateTypeITX;
  TMoneyPair StandardWorkAmount;
  TMoneyPair DerivedWorkAmount;
  TOldNew<rtl::TDateTime> NextChangeDate;
  TTextPair BorrowerName;
  TIntPair Borrower;  // IT0490
  TTextPair BorrowedDate, ReturnedDate;
  TTextPair BeneficiaryName;
  TIntPair Beneficiary;  // IT0430
  TTextPair Beneficiary2Name;
  TIntPair Beneficiary2;  // IT0440
  TTextPair PolicyName;
  TIntPair Policy;  // IT0290
  TTextPair ClaimName;
  TIntPair Claim;          // IT0460
  TFlagPair ClaimRepair;   // IT0470: the claim is for the repair cost
  TMoneyPair RepairCost;   // IT0530
  TMoneyPair ClaimAmount;  // derived: ItemClaimAmount
  TTextPair WarrantyName;
  TIntPair Warranty;  // IT0480
  // Documents held.
  TFlagPair Appraisal, CancelledCheck, CardReceipt, Statement, OriginalReceipt, OwnersManual,
      Photograph;
  TTextPair Location;  // where the documents are
  TTextPair DocumentBoxName;
  TIntPair DocumentBox;  // IT0340
  TTextPair OwnerName;
  TIntPair Owner;  // IT0450

  // ---- Single values.
  rtl::TDateTime CreatedAt = 0;      // IT0050; today for a new item
  rtl::TDateTime LastChangedAt = 0;  // IT0830; CreatedAt for a new item
  rtl::TDateTime ClaimDate = 0;      // the event date of the item's claim
  std::string ClaimStatus;           // that claim's status code; empty when none
  bool BoxAssigned = false;          // the Old box names an existing box
  bool ItemReloaded = false;         // set by each load
  std::string ItemMessage;           // the editor's message line
  int32_t ItemErrorField = 0;        // control to focus after a refusal
  // 16 x Pounds + Ounces of Old and New, set by the change service for the
  // roll-up.
  int32_t OldTotalOunces = 0;
  int32_t NewTotalOunces = 0;

  void Reset() { *this = TCurrentItem{}; }
};

// The item in the editor (one for the run).
extern TCurrentItem CurrentItem;

// The eight entity roles in the order the roll-ups take them: benefactor,
// beneficiary, contingent beneficiary, borrower, buyer, made by, merchant,
// owner.
inline constexpr TIntPair TCurrentItem::*kItemRoles[8] = {
    &TCurrentItem::Benefactor, &TCurrentItem::Beneficiary, &TCurrentItem::Beneficiary2,
    &TCurrentItem::Borrower,   &TCurrentItem::Buyer,       &TCurrentItem::MadeBy,
    &TCurrentItem::Merchant,   &TCurrentItem::Owner};

// An item's volume in cubic inches: height x length x width, each 12 x feet
// + inches, when all three are above 0, else 0. A volume beyond 32 bits
// raises rtl::EIntOverflow.
int32_t ItemCubicInches(int32_t heightFeet, int32_t heightInches, int32_t lengthFeet,
                        int32_t lengthInches, int32_t widthFeet, int32_t widthInches);

// An item's claim amount: 0 on no claim, else the repair cost when the claim
// is for the repair, else the replacement value.
inline rtl::Currency ItemClaimAmount(int32_t claim, bool claimRepair, rtl::Currency repairCost,
                                     rtl::Currency replacementValue) {
  if (claim <= 0) return {};
  return claimRepair ? repairCost : replacementValue;
}

}  // namespace app
