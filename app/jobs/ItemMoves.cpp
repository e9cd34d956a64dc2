/*
 * Moves one item to another category, book or box by rewriting its Items row and taking its share
 * out of the old owner's totals and into the new one's. The category and book moves read the share
 * before the edit, then fill the shared DataMod->ItemDelta twice, with sign -1 and +1, and post it
 * through PostToday before they adjust the Cross links. The box move hands its totals to
 * ShiftItemLocationTotals, once before and once after the row is rewritten. Each move commits its
 * TRollUpTransaction after its last write, and all of them shift the cursors and indexes of the
 * data module's shared tables.
 */
#include "app/jobs/ItemMoves.h"

#include "app/datamodel/CurrentItem.h"
#include "app/datamodel/DataMod.h"
#include "app/datamodel/ItemTotals.h"
#include "app/datamodel/LocationMoves.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/Messages.h"
#include "app/datamodel/RollUpTransaction.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/Today.h"
#include "engine/dataset/ZDBTable.h"
#include "platform/rtl/Clock.h"
#include "schema/BooksFields.h"
#include "schema/CrossFields.h"
#include "schema/ItemsFields.h"
#include "schema/ListsFields.h"

namespace app {

namespace items = schema::items;
namespace cross = schema::cross;
using rowfields::Int;
using rowfields::Money;
using rowfields::SetInt;
using rowfields::SetText;
using rowfields::Text;

namespace {

// What an item adds to the totals, read from its row.
struct TItemShare {
  rtl::Currency Value, Paid, Replacement, Repair;
  int32_t CubicInches = 0, Ounces = 0;
  TItemStatus Status = TItemStatus::Blank;
};

// Reads the row the cursor stands on, so the item must be located first and the share taken before
// an edit. Sizes are folded into cubic inches and weight into ounces: 2 pounds 3 ounces become 2 *
// kOuncesPerPound + 3.
TItemShare ShareOf(const zdb::TZDBTable& it) {
  TItemShare s;
  s.Value = Money(it, items::CurrentValue);
  s.Paid = Money(it, items::PaidAmount);
  s.Replacement = Money(it, items::ReplacementValue);
  s.Repair = Money(it, items::RepairCost);
  s.CubicInches = ItemCubicInches(Int(it, items::HeightFeet), Int(it, items::HeightInches),
                                  Int(it, items::LengthFeet), Int(it, items::LengthInches),
                                  Int(it, items::WidthFeet), Int(it, items::WidthInches));
  s.Ounces = Int(it, items::Pounds) * kOuncesPerPound + Int(it, items::Ounces);
  // Only the first character counts; substr on an empty status gives an empty text and does not
  // throw.
  s.Status = ItemStatusOf(Text(it, items::Status).substr(0, 1));
  return s;
}

// The item's share with the sign of `sign` (-1 out, +1 in).
void FillShare(TItemDelta& d, const TItemShare& s, int32_t sign) {
  // The sign itself is the item count. An item worth 120.00 posts count -1 and value -120.00, then
  // +1 and +120.00, so a total that covers both owners ends where it began.
  d.ItemCount = sign;
  d.Value = s.Value * sign;
  d.Paid = s.Paid * sign;
  d.Replacement = s.Replacement * sign;
  d.CubicInches = s.CubicInches * sign;
  d.Ounces = s.Ounces * sign;
  d.Status = s.Status;
  d.Backdate = false;
  d.Year = d.Month = 0;
}

// PostItemDelta is given only the date: DataMod->ItemDelta must be filled and Today set by
// TakeToday before this call.
void PostToday() {
  PostItemDelta(Today.Year, Today.Month, Today.Day);
}

}  // namespace

// The item stays in its book, so the two deltas differ only in sign and category, and whatever is
// summed by book nets to zero.
void MoveItemToCategory(const std::string& key, int32_t source, int32_t target,
                        const std::string& targetName) {
  TakeToday();
  zdb::TZDBTable& it = *DataMod->Items;
  TDataMod::OpenOnFirstUse(it, items::ByItemAllIndex);
  it.SetIndexName(items::ByItemAllIndex);
  if (!it.LocateKey({CurrentBookset, key})) ShowAbortBox("0095", "ITEM " + key + " NOT FOUND.", "");
  const TItemShare share = ShareOf(it);
  // The name as the row holds it, kept for a newly made link; the key serves only to find rows.
  const std::string typedName = Text(it, items::ItemName);

  TRollUpTransaction transaction;
  it.Edit();
  SetInt(it, items::Category, target);
  // Category 0 stores an empty name, whatever targetName the caller passed.
  SetText(it, items::CategoryName, target != 0 ? targetName : std::string());
  const int32_t book = Int(it, items::Book);
  it.Post();

  TItemDelta& d = DataMod->ItemDelta;
  // Moving from category 4 to 9 posts category 4 with count -1 first, then category 9 with count
  // +1.
  for (const int32_t sign : {-1, 1}) {
    // The delta is one shared record and FillShare sets only some of its fields, so leftovers of
    // an earlier posting must go before each pass.
    ClearItemDelta();
    d.ItemName = key;
    d.Book = book;
    FillShare(d, share, sign);
    d.Category = sign < 0 ? source : target;
    PostToday();
  }

  // The unassigned category keeps no link; a real one exactly one per item.
  zdb::TZDBTable& links = *DataMod->Cross;
  TDataMod::OpenOnFirstUse(links, cross::PrimaryIndex);
  links.SetIndexName(cross::PrimaryIndex);
  const std::string letter = ToText(TListType::Category);
  // Four cases: 4 to 9 renumbers the link, 4 to 0 deletes it, 0 to 9 inserts one, and 0 to 0
  // touches no link.
  if (source > 0) {
    if (!links.LocateKey({CurrentBookset, letter, 0, source, book, key}))
      AbortRollUp("0096", "CROSS REFERENCE NOT FOUND FOR ITEM.");
    if (target != 0) {
      links.Edit();
      // Entry is part of the key just searched, so the link changes its place in the index; no
      // walk goes on from here.
      SetInt(links, cross::Entry, target);
      links.Post();
    } else {
      links.Delete();
    }
  } else if (target > 0) {
    links.Insert();
    SetInt(links, cross::Bookset, CurrentBookset);
    SetText(links, cross::ListType, letter);
    SetInt(links, cross::Parent, 0);
    SetInt(links, cross::Entry, target);
    SetInt(links, cross::ItemBook, book);
    SetText(links, cross::ItemKey, key);
    SetText(links, cross::ItemName, typedName);
    rowfields::SetDate(links, cross::CreatedAt, rtl::Now());
    rowfields::SetDate(links, cross::ChangedAt, 0);
    links.Post();
  }
  transaction.Commit();
}

// The search key includes the old book, so the item is found only if it really is in fromBook.
TBookMoveTotals MoveItemToBook(const std::string& key, int32_t fromBook, int32_t toBook) {
  TakeToday();
  zdb::TZDBTable& it = *DataMod->Items;
  TDataMod::OpenOnFirstUse(it, items::PrimaryIndex);
  it.SetIndexName(items::PrimaryIndex);
  if (!it.LocateKey({CurrentBookset, fromBook, key}))
    ShowAbortBox("0101", "ITEM " + key + " NOT FOUND.", "BOOK NO. " + std::to_string(fromBook));
  const TItemShare share = ShareOf(it);
  // An item on a claim carries its claim figures with it.
  const bool onClaim = share.Status == TItemStatus::Claim && Int(it, items::Claim) >= 1;
  // The claimed sum is the repair cost when the claim is for repair, else the replacement value:
  // with repair 40 and replacement 150 the flag selects 40. Off a claim it stays zero.
  const rtl::Currency claimAmount =
      !onClaim ? rtl::Currency()
               : (rowfields::Flag(it, items::ClaimRepair) ? share.Repair : share.Replacement);

  // Kept in a local record because ItemDelta is refilled on both passes; the item keeps these
  // references, and only the book differs.
  TItemDelta refs;
  refs.Box = Int(it, items::Box);
  refs.Category = Int(it, items::Category);
  refs.Claim = Int(it, items::Claim);
  refs.Place = Int(it, items::Place);
  refs.Policy = Int(it, items::Policy);
  refs.Room = Int(it, items::Room);
  refs.Warranty = Int(it, items::Warranty);
  refs.Zone = Int(it, items::Zone);
  refs.Benefactor = Int(it, items::Benefactor);
  refs.Beneficiary = Int(it, items::Beneficiary);
  refs.Beneficiary2 = Int(it, items::Beneficiary2);
  refs.Borrower = Int(it, items::Borrower);
  refs.Buyer = Int(it, items::Buyer);
  refs.MadeBy = Int(it, items::MadeBy);
  refs.Merchant = Int(it, items::Merchant);
  refs.Owner = Int(it, items::Owner);

  TRollUpTransaction transaction;
  it.Edit();
  // Book is part of the index in use, so the post moves the row within it; everything needed from
  // the row has been read by now.
  SetInt(it, items::Book, toBook);
  it.Post();

  TItemDelta& d = DataMod->ItemDelta;
  for (const int32_t sign : {-1, 1}) {
    ClearItemDelta();
    d = refs;
    d.BookLevelOnly = true;
    // A book's unassigned place counts its items without a place too.
    d.CountUnassignedPlace = true;
    d.ItemName = key;
    d.Book = sign < 0 ? fromBook : toBook;
    // Must follow the assignment of refs, which replaces the whole record and would wipe the
    // share.
    FillShare(d, share, sign);
    d.ClaimAmount = claimAmount * sign;
    d.ClaimValue = (onClaim ? share.Value : rtl::Currency()) * sign;
    d.ClaimItems = onClaim ? sign : 0;
    d.Repair = share.Repair * sign;
    d.Condition = 0;
    PostToday();
  }

  // Every link of the item that carried the old book.
  zdb::TZDBTable& links = *DataMod->Cross;
  TDataMod::OpenOnFirstUse(links, cross::ByItem20Index);
  links.SetIndexName(cross::ByItem20Index);
  // An item without links is no error here. The walk ends at the first row of another item or
  // bookset.
  if (links.LocateKey({CurrentBookset, key})) {
    while (!links.Eof() && Int(links, cross::Bookset) == CurrentBookset &&
           Text(links, cross::ItemKey) == key) {
      if (Int(links, cross::ItemBook) == fromBook) {
        links.Edit();
        SetInt(links, cross::ItemBook, toBook);
        links.Post();
      }
      links.Next();
    }
  }

  // Read after both posts and before the commit, so the figures returned already reflect the move.
  TBookMoveTotals totals;
  totals.ItemValue = share.Value;
  zdb::TZDBTable& books = *DataMod->Books;
  books.SetIndexName(schema::books::PrimaryIndex);
  if (!books.LocateKey({CurrentBookset, fromBook}))
    AbortRollUp("0102", "BOOK " + std::to_string(fromBook) + " NOT FOUND.");
  totals.FromItems = Int(books, schema::books::ItemCount);
  totals.FromValue = Money(books, schema::books::CurrentValue);
  if (!books.LocateKey({CurrentBookset, toBook}))
    AbortRollUp("0103", "BOOK " + std::to_string(toBook) + " NOT FOUND.");
  totals.ToItems = Int(books, schema::books::ItemCount);
  totals.ToValue = Money(books, schema::books::CurrentValue);
  transaction.Commit();
  return totals;
}

void MoveItemToBox(const std::string& key, int32_t box) {
  TRollUpTransaction transaction;
  // The old location must leave the totals while the row still names it; the second call, after
  // the Post, works from the new one.
  ShiftItemLocationTotals(key, TShiftPhase::TakeOut);
  zdb::TZDBTable& it = *DataMod->Items;
  it.SetIndexName(items::ByItemAllIndex);
  if (!it.LocateKey({CurrentBookset, key})) AbortRollUp("0107", "ITEM '" + key + "' NOT FOUND.");

  // These zeros and the empty name are what box 0 writes: the item then has no place, room or
  // zone.
  int32_t place = 0, room = 0, zone = 0;
  std::string boxName;
  if (box > 0) {
    zdb::TZDBTable& lists = *DataMod->Lists20;
    TDataMod::OpenOnFirstUse(lists, schema::lists::PrimaryIndex);
    lists.SetIndexName(schema::lists::PrimaryIndex);
    if (lists.LocateKey({CurrentBookset, 0, ToText(TListType::Box), 0, box})) {
      boxName = Text(lists, schema::lists::Name);
      place = Int(lists, schema::lists::BoxPlace);
      room = Int(lists, schema::lists::BoxRoom);
      zone = Int(lists, schema::lists::BoxZone);
    }
  }
  const std::string placeName = place > 0 ? ListEntryName(TListType::Place, place) : "";
  // A room's name is looked up by place and room together, so without a place it stays empty.
  const std::string roomName = place > 0 && room > 0 ? RoomNameOf(place, room) : "";
  const std::string zoneName = zone > 0 ? ListEntryName(TListType::Zone, zone) : "";

  it.Edit();
  SetInt(it, items::Box, box);
  SetText(it, items::BoxName, boxName);
  SetInt(it, items::Place, place);
  SetText(it, items::PlaceName, placeName);
  SetInt(it, items::Room, room);
  SetText(it, items::RoomName, roomName);
  SetInt(it, items::Zone, zone);
  SetText(it, items::ZoneName, zoneName);
  it.Post();
  ShiftItemLocationTotals(key, TShiftPhase::PutIn);
  transaction.Commit();
}

}  // namespace app
