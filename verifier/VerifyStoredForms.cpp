// The tests of what every file of the program holds and its windows rely
// on, beside the totals and references the other tests compare:
//   - Room Places: a room's place (SR0090) is the place its key names
//     (SR0024), master and book copies alike: the room choices of the item
//     editor and the movers offer a room under the place its SR0090 names.
//   - Item Status Dates and Quantities: every item has its status date
//     (IT0065) and a quantity (IT0220) of at least one, as the item editor
//     refuses to save one without.
//   - Claim Policies: a claim past OPEN (filed, paid, closing, closed) names
//     a policy (SR0275) that exists, as the claim editor refuses to file one
//     without.
// Each writes a line per row at fault and one result line; none writes to
// the file.
#include <string>

#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"
#include "verifier/Verifier.h"
#include "verifier/VerifyFigures.h"

namespace verifier {

namespace lists = schema::lists;
namespace items = schema::items;

namespace {

// "book-letter-parent-number-NAME", as the list tests name an entry.
std::string EntryText(const VerifyTable& row) {
  return Num(row.Int(lists::Book)) + "-" + row.Text(lists::ListType) + "-" +
         Num(row.Int(lists::Parent)) + "-" + Num(row.Int(lists::Entry)) + "-" +
         row.Text(lists::UpperName);
}

}  // namespace

void Verifier::VerifyRoomPlaces() {
  Status(" Verify room places in progress...");
  VerifyTable& rows = dm_->Lists;
  rows.SetIndexName(schema::kPrimaryIndexName);
  bool passed = true;
  if (rows.LocateKey({0})) {
    for (; !rows.Eof() && rows.Int(lists::Bookset) == 0; rows.Next()) {
      if (rows.TextView(lists::ListType) != "R" ||
          rows.Int(lists::RoomPlace) == rows.Int(lists::Parent))
        continue;
      if (passed) Append("Room places are not the places of the rooms...");
      Append(EntryText(rows) + " Place: " + Num(rows.Int(lists::RoomPlace)));
      passed = false;
    }
  }
  if (passed)
    Append("Verify Room Places: PASSED.");
  else
    Failed("Verify Room Places: FAILED.");
  Status(" Verify Room Places completed.");
}

void Verifier::VerifyItemStatusDates() {
  Status(" Verify item status dates and quantities in progress...");
  VerifyTable& rows = dm_->Items;
  rows.SetIndexName(schema::kPrimaryIndexName);
  bool passed = true;
  auto fault = [&](const char* heading, const std::string& line) {
    if (passed) Append("Items without a status date or a quantity...");
    Append(std::string(heading) + rows.Text(items::UpperName) +
           " Book: " + Num(rows.Int(items::Book)) + line);
    passed = false;
  };
  if (rows.LocateKey({0})) {
    for (; !rows.Eof() && rows.Int(items::Bookset) == 0; rows.Next()) {
      // The control row has book 0.
      if (rows.Int(items::Book) <= 0) continue;
      if (rows.Date(items::StatusChangeDate) == 0) fault("No status date: ", "");
      if (const int32_t quantity = rows.Int(items::Quantity); quantity < 1)
        fault("No quantity: ", " Quantity: " + Num(quantity));
    }
  }
  if (passed)
    Append("Verify Item Status Dates and Quantities: PASSED.");
  else
    Failed("Verify Item Status Dates and Quantities: FAILED.");
  Status(" Verify Item Status Dates and Quantities completed.");
}

void Verifier::VerifyClaimPolicies() {
  Status(" Verify claim policies in progress...");
  VerifyTable& claims = dm_->Lists;
  VerifyTable& policies = dm_->Lists20;
  claims.SetIndexName(schema::kPrimaryIndexName);
  policies.SetIndexName(schema::kPrimaryIndexName);
  bool passed = true;
  if (claims.LocateKey({0, 0, "L"})) {
    for (; !claims.Eof() && claims.Int(lists::Bookset) == 0 && claims.Int(lists::Book) == 0 &&
           claims.TextView(lists::ListType) == "L";
         claims.Next()) {
      const std::string status = claims.Text(lists::Status);
      // OPEN, or an empty status, needs no policy yet.
      if (status.empty() || status == "1") continue;
      const int32_t policy = claims.Int(lists::ClaimPolicy);
      if (policy > 0 && policies.LocateKey({0, 0, "I", 0, policy})) continue;
      if (passed) Append("Claims past OPEN without their policy...");
      Append(EntryText(claims) + " Status: " + status + " Policy: " + Num(policy));
      passed = false;
    }
  }
  if (passed)
    Append("Verify Claim Policies: PASSED.");
  else
    Failed("Verify Claim Policies: FAILED.");
  Status(" Verify Claim Policies completed.");
}

}  // namespace verifier
