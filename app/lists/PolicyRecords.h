// The rows of insurance policies (list type I) and warranties (W): their
// record services (ListEntryRecord.h) with the fields each type keeps in its
// Lists row besides the name and description, and the entities that may
// provide them.
//
//   policy    SR0260 provider (entity number, 0 none), SR0280 policy number,
//             SR0285 total coverage, SR0290 / SR0300 the period; a new
//             policy's SR0150 and SR0270 are 0
//   warranty  SR0320 contract number, SR0260 provider, SR0285 deductible,
//             SR0380 cost, SR0330 / SR0340 the period, SR0460 contact,
//             SR0360 phone, SR0365 extension, SR0450 e-mail, SR0366 fax
//
// A deletion takes the entry's snapshot rows; its System row missing is
// the serious error "0178" (policies) or "0180" (warranties).
//
// Threads: the GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/lists/ListEntryRecord.h"
#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "schema/Field.h"

namespace zdb {
class TZDBTable;
}

namespace app {

struct TPolicyDetails {
  int32_t Provider = 0;
  std::string PolicyNumber;
  rtl::Currency Coverage;
  rtl::TDateTime Start = 0, End = 0;
};

struct TWarrantyDetails {
  std::string Contract;
  int32_t Provider = 0;
  rtl::Currency Deductible, Cost;
  rtl::TDateTime Start = 0, End = 0;
  std::string Contact, Phone, Extension, Email, Fax;
};

// The details of the row a cursor on Lists stands on.
TPolicyDetails ReadPolicyDetails(const zdb::TZDBTable& lists);
TWarrantyDetails ReadWarrantyDetails(const zdb::TZDBTable& lists);

class TPolicyRecords : public TListRecordService {
 public:
  TPolicyRecords() : TListRecordService(TListType::Policy, "0178") {}
  // What Add and Change write.
  TPolicyDetails Details;

 protected:
  void WriteOwnFields(zdb::TZDBTable& lists, const TListEntry& entry) override;
  void DeleteOwnRows(const TListEntry& entry) override;
};

class TWarrantyRecords : public TListRecordService {
 public:
  TWarrantyRecords() : TListRecordService(TListType::Warranty, "0180") {}
  TWarrantyDetails Details;

 protected:
  void WriteOwnFields(zdb::TZDBTable& lists, const TListEntry& entry) override;
  void DeleteOwnRows(const TListEntry& entry) override;
};

// The names (as typed) of the bookset's entities with the role flag on
// (lists::IsInsuranceProvider, IsWarrantyProvider), in name order.
std::vector<std::string> ProviderNames(const schema::FlagField& role);

// The description (SR0060) of the entity of that name, which a policy
// without one of its own takes; empty when there is none.
std::string ProviderDescription(const std::string& name);

}  // namespace app
