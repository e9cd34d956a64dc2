// The work records the data module carries between the business rules: one
// item's contribution to the stored totals (the job road of the roll-ups),
// the figures of a snapshot month, and the December figures carried into a
// new year.
#pragma once

#include <cstdint>
#include <string>

#include "app/datamodel/Codes.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"

namespace app {

struct TItemDelta {
  // Filled by callers for their own use; the posting does not read it.
  std::string ItemName;
  // Own to Trash or Claim select the status totals; Blank after a clear,
  // which the posting refuses.
  TItemStatus Status = TItemStatus::Blank;
  int32_t Book = 0;
  // Post the list entries at book level only.
  bool BookLevelOnly = false;
  // Leave the claim entry's totals alone.
  bool KeepClaimTotals = false;
  int32_t ItemCount = 0;
  rtl::Currency Value;
  rtl::Currency Paid;
  rtl::Currency Replacement;
  // Filled by callers; the posting does not read it.
  rtl::Currency Repair;
  rtl::Currency ClaimAmount;
  rtl::Currency ClaimValue;
  int32_t ClaimItems = 0;
  int32_t CubicInches = 0;
  int32_t Ounces = 0;
  // Numbers of the item's list entries (0 none or unassigned).
  int32_t Box = 0, Category = 0, Claim = 0, Condition = 0, Place = 0, Policy = 0, Room = 0,
          Warranty = 0, Zone = 0;
  // Entity numbers of the item's eight roles (0 none).
  int32_t Benefactor = 0, Beneficiary = 0, Beneficiary2 = 0, Borrower = 0, Buyer = 0, MadeBy = 0,
          Merchant = 0, Owner = 0;
  // With Place 0, post the book-level unassigned place row too.
  bool CountUnassignedPlace = false;
  // The change belongs to an earlier month (Month, Year); a clear keeps
  // these three.
  bool Backdate = false;
  int32_t Month = 0;
  int32_t Year = 0;
};

// The job journal in memory: what the bookset's System row records of a
// long job (SC0090 to SC0150, the JobJournal), for the job that resumes it
// or that its starter sets up. The first paint loads it when the journal
// says a job is running (TMainForm::ResumeJob); the book list sets it for a
// deletion it starts; the recovery window takes a copy when it is made and
// hands it to the job it runs. Who may change what: only the resume and the
// starters write it; the jobs read the window's copy.
struct TJobJournal {
  int32_t ProcessMode = 0;     // SC0090: the job (0 the full recovery)
  char JobStep = '\0';         // SC0095: "1" running, "2" finished, "0" idle
  char JobPhase = '\0';        // SC0096
  int32_t JobBook = 0;         // SC0100
  int32_t JobNumber = 0;       // SC0110
  char JobListLetter = '\0';   // SC0114
  int32_t ClaimToClose = 0;    // SC0120: the entry (the claim) of the job
  int32_t JobCount = 0;        // SC0130
  std::string JobText1;        // SC0140: the old item name of a rename
  std::string JobText2;        // SC0150: the new item name of a rename
  int32_t ClaimItemCount = 0;  // the closing claim's item count (not stored)

  void Reset() { *this = TJobJournal{}; }
};

// The change that UpdateHistoricalValues records in an item's value
// history (ValueHistory.h), or looks for: its callers (the item record
// services, the value calculation, the recovery) fill every member they
// need before each call; the result comes back in HistoryResult. Who may
// change what: the callers set the request, UpdateHistoricalValues only
// HistoryResult; the members keep their values between calls.
struct THistoryChange {
  int16_t HistoryMode = 0;  // 1 record the change, 4 look for it, other: nothing
  bool HistoryResult = false;
  std::string HistoryItemName;  // upper case (IT0020)
  rtl::TDateTime HistoryChangeDate = 0;
  bool HistoryFlag = false;  // the slot flag: the user typed the value
  rtl::TDateTime HistoryStartDate = 0;
  rtl::TDateTime HistoryEndDate = 0;
  int16_t HistoryValueType = 0;
  int16_t HistoryUpdateType = 0;  // -1 for none
  rtl::Currency HistoryValueBefore;
  rtl::Currency HistoryValueAfter;
  rtl::TDateTime HistoryPurchaseDate = 0;  // else the acquired date
  double HistoryPercent = 0;
  int16_t HistoryYears = 0;
  rtl::Currency HistoryBase;
  rtl::Currency HistoryFinal;
  rtl::Currency HistoryFixed;
  int16_t HistoryYearEnd = 0;

  void Reset() { *this = THistoryChange{}; }
};

// The totals of one snapshot month, and the December figures carried
// forward into a new year: the same four figures.
struct TSnapshotFigures {
  int32_t Count = 0;
  rtl::Currency Value;
  rtl::Currency Paid;
  rtl::Currency Replacement;
};

}  // namespace app
