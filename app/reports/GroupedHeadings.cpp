/*
 * Turns the report choices into the wording and layout of the grouped item reports: titles, group
 * captions and footers, band heights, the book heading and the decision on a grand summary.
 * GroupedTitles and GroupedBands each start from a default result and fill it in by report type,
 * so what a case leaves alone keeps its default. Both tell the listing from the other kinds
 * through the kind argument. BookLine, GroupedSummaryPrints and GroupedItemKeyColumn answer from
 * their arguments alone; no state is kept between calls. The captions and key columns have to
 * match the group columns that FillEntryLines writes into each line.
 */
#include "app/reports/GroupedHeadings.h"

#include "app/datamodel/Lookups.h"
#include "app/reports/ItemTemplates.h"
#include "platform/rtl/Cp1252.h"
#include "schema/ReportsFields.h"

namespace app {

namespace {

using enum TItemReport;

bool IsLocation(TItemReport type) {
  return IsType(type, {Locations, LocationsUnboxed, LocationsBoxed});
}

// The words of the entry reports 6 to 10 and 18.
struct TEntityWords {
  const char* Plural;
  const char* Singular;
  const char* Lower;
  const char* Lead;  // the title's first words
};
// Owners is the default branch, so a type outside the entity reports would get the owner's words;
// both callers test IsEntityReport first.
TEntityWords EntityWords(TItemReport type) {
  switch (type) {
    case Policies:
      return {"POLICIES", "POLICY", "policy", "ITEMS ON "};
    case Warranties:
      return {"WARRANTIES", "WARRANTY", "warranty", "ITEMS ON "};
    case Benefactors:
      return {"BENEFACTORS", "BENEFACTOR", "benefactor", "ITEMS FROM "};
    case Manufacturers:
      return {"MANUFACTURERS", "MANUFACTURER", "manufacturer", "ITEMS FROM "};
    case Sellers:
      return {"SELLERS", "SELLER", "seller", "ITEMS FROM "};
    default:
      return {"OWNERS", "OWNER", "owner", "ITEMS FOR "};
  }
}

bool IsEntityReport(TItemReport type) {
  return IsType(type, {Policies, Warranties, Benefactors, Manufacturers, Sellers, Owners});
}

// "ALL <what>" when the list's text is it, else the caption and the text.
std::string LocationPart(const std::string& text, const char* all, const char* caption) {
  // The comparison ignores case, but a chosen name keeps its own spelling: "All Places" gives "ALL
  // PLACES", while "Garage" gives "Place: Garage".
  const std::string upper = rtl::AnsiUpperCase(text);
  return upper == all ? std::string(all) : caption + text;
}

}  // namespace

// With place "Home" and both other lists on their ALL entry, the line reads "Place: Home > ALL
// ROOMS > ALL ZONES".
std::string LocationLine(const TReportChoices& c) {
  return LocationPart(c.PlaceText, "ALL PLACES", "Place: ") + " > " +
         LocationPart(c.RoomText, "ALL ROOMS", "Room: ") + " > " +
         LocationPart(c.ZoneText, "ALL ZONES", "Zone: ");
}

// firstGroup2 is read only for closed claims with an entry chosen. The header height goes with the
// title lines in use: 37 for Title1 alone, 39 with Title2, 54 with Title3, 68 with Title3 and
// Title4. A title added to a case needs its height changed too.
TGroupedTitles GroupedTitles(const TReportChoices& c, TGroupedKind kind,
                             const std::string& firstGroup2) {
  const bool listing = kind == TGroupedKind::Listing;
  const TItemReport type = c.ReportType;
  const int entry = c.OrderIndex;
  TGroupedTitles t;
  t.BookLine = type != BoxesByLocation && type != ClosedClaims;
  t.ShowInfo = listing && IsType(type, {Categories, Locations, LocationsUnboxed, LocationsBoxed,
                                        Beneficiaries, ItemsInBoxes});
  // The status line: the listing's always names the boxes.
  const std::string status =
      listing || type == ItemsInBoxes ? BuildStatusFilterText(c) : StatusLine(c);
  switch (type) {
    case BoxesByLocation: {
      // For this type the book list holds boxes, so index 0 means all of them and BookText is a
      // box name. At index 3 with the text "Attic 2", the listing shows "BOX & ITEMS" over "BOX:
      // ATTIC 2"; the other kinds keep the location line.
      const bool oneBox = c.BookIndex >= 1;
      if (listing) {
        t.Title1 = oneBox                            ? "BOX & ITEMS"
                   : c.Place != TLocationChoice::All ? "BOXES & ITEMS"
                                                     : "ALL BOXES & ITEMS";
        t.Title2 = oneBox ? "BOX:  " + rtl::AnsiUpperCase(c.BookText) : LocationLine(c);
      } else {
        t.Title1 = oneBox ? "ITEMS IN A BOX" : "ALL ITEMS IN BOXES";
        t.Title2 = LocationLine(c);
      }
      t.HeaderHeight = 39;
      break;
    }
    case Categories:
      t.Title1 = entry == 0   ? "ITEMS IN ALL CATEGORIES"
                 : entry == 1 ? (listing ? "ITEMS WITH NO CATEGORIES" : "ITEMS IN ALL CATEGORIES")
                              : "ITEMS IN A CATEGORY";
      t.Title3 = status;
      t.HeaderHeight = 54;
      break;
    case Locations:
    case LocationsUnboxed:
    case LocationsBoxed:
      // A book index of 2 or more gives the narrower title even when every place is included.
      t.Title1 = c.Place == TLocationChoice::All && c.BookIndex < 2 ? "ITEMS AT ALL LOCATIONS"
                                                                    : "ITEMS AT LOCATIONS";
      t.Title1 += type == Locations          ? " - Include Boxed Items"
                  : type == LocationsUnboxed ? " - Exclude Boxed Items"
                                             : " - Boxed Items Only";
      t.Title3 = status;
      t.Title4 = LocationLine(c);
      t.HeaderHeight = 68;
      break;
    case Claims: {
      static constexpr const char* kClaims[] = {"ITEMS ON ALL CLAIMS", "ITEMS ON ALL OPEN CLAIMS",
                                                "ITEMS ON ALL FILED CLAIMS",
                                                "ITEMS ON ALL PAID CLAIMS"};
      // The bounds keep the index inside the four-element table; entries from 4 up are single
      // claims.
      t.Title1 = entry >= 0 && entry <= 3 ? kClaims[entry] : "ITEMS ON A CLAIM";
      t.HeaderHeight = 37;
      break;
    }
    case Beneficiaries: {
      const int primary = c.NineIndex;
      t.Title1 = primary == 0   ? "ITEMS WITH BENEFICIARIES"
                 : primary == 1 ? "ITEMS WITH NO BENEFICIARIES"
                                : "ITEMS WITH A BENEFICIARY";
      t.Title3 = primary == 0   ? "PRIMARY BENEFICIARIES:  ALL"
                 : primary == 1 ? "PRIMARY BENEFICIARIES:  *UNASSIGNED"
                                : "BENEFICIARY:  " + rtl::AnsiUpperCase(c.OrderText);
      // An unassigned primary settles the contingent line whatever TenIndex holds: NineIndex 1
      // with TenIndex 4 still prints *UNASSIGNED. A negative TenIndex counts as ALL.
      if (primary == 1 || c.TenIndex == 1)
        t.Title4 = "CONTINGENT BENEFICIARIES:  *UNASSIGNED";
      else if (c.TenIndex <= 0)
        t.Title4 = "CONTINGENT BENEFICIARIES:  ALL";
      else
        t.Title4 = "CONTINGENT BENEFICIARY:  " + rtl::AnsiUpperCase(c.TenText);
      t.HeaderHeight = 68;
      break;
    }
    case ClosedClaims:
      t.Title1 = entry <= 0 ? "ITEMS ON ALL CLOSED CLAIMS" : "ITEMS ON A CLOSED CLAIM";
      t.Title2 = entry <= 0 ? "CLOSED CLAIMS :  ALL" : "CLOSED CLAIM :  " + firstGroup2;
      t.HeaderHeight = 39;
      break;
    case ItemsInBoxes:
      if (listing || c.BookIndex < 2)
        t.Title1 = entry <= 0 ? "ALL ITEMS IN ALL BOXES"
                              : "ALL ITEMS IN BOX:  " + rtl::AnsiUpperCase(c.OrderText);
      else
        t.Title1 = entry <= 0 ? "ITEMS IN ALL BOXES FOR AN ITEM BOOK"
                              : "ITEMS IN BOX:  " + rtl::AnsiUpperCase(c.OrderText);
      t.Title3 = status;
      t.HeaderHeight = 54;
      break;
    default:
      if (IsEntityReport(type)) {
        const TEntityWords words = EntityWords(type);
        // Sellers at entry 0 gives "ITEMS FROM ALL SELLERS", at entry 3 "ITEMS FROM SELLER". Types
        // that are not entity reports leave with the default titles.
        t.Title1 = entry <= 0 ? std::string(words.Lead) + "ALL " + words.Plural
                              : std::string(words.Lead) + words.Singular;
        t.HeaderHeight = 37;
      }
      break;
  }
  return t;
}

TGroupedBands GroupedBands(const TReportChoices& c, TGroupedKind kind) {
  const bool listing = kind == TGroupedKind::Listing;
  const TItemReport type = c.ReportType;
  TGroupedBands b;
  switch (type) {
    case BoxesByLocation:
    case ItemsInBoxes:
      // Boxes by location never get a book band; items in boxes lose it only in a consolidated
      // listing.
      b.Book = type == ItemsInBoxes && (!listing || !c.Consolidated());
      b.Group2Height = 59;
      b.Group2Caption = "BOX:";
      b.Group2Footer = "Totals for Box";
      b.NameGap = 0;
      b.BoxHeading = true;
      break;
    case Categories:
    case Claims:
      b.Book = !listing || c.AllBooks();
      b.Group2Height = listing ? 23 : 20;
      b.Group2Caption = type == Categories ? "CATEGORY:" : "CLAIM:";
      b.Group2Footer = type == Categories ? "Totals for Category" : "Totals for Claim";
      b.NameGap = 16;
      if (type == Claims) b.Partner = "POLICY:";
      break;
    case Locations:
    case LocationsUnboxed:
    case LocationsBoxed: {
      const std::string order = rtl::AnsiUpperCase(c.OrderText);
      b.Book = true;
      // The bands nest by print order: PLACE opens neither, ROOM opens the room band, ZONE opens
      // room and zone. Any text other than PLACE opens the room band.
      b.Group3 = order != "PLACE";
      b.Group4 = order == "ZONE";
      b.Lines = b.Group3;
      b.Group2Height = 18;
      b.Group2Caption = "PLACE:";
      b.Group2Footer = "Totals for Place";
      b.Group3Caption = "ROOM:";
      b.Group3Footer = "Totals for Room";
      b.Group4Caption = "ZONE:";
      b.Group4Footer = "Totals for Zone";
      break;
    }
    case Beneficiaries:
      b.Book = c.AllBooks();
      // OrderIndex is the print order here, not an entry; 1 groups by contingent inside each
      // primary.
      b.Group3 = c.OrderIndex == 1;
      b.Group2Height = listing ? 23 : 18;
      b.Group2Caption = "PRIMARY:";
      b.Group2Footer = "Total for Primary";
      b.Group3Caption = "CONTINGENT:";
      b.Group3Primary = "PRIMARY:";
      b.Group3Footer = "Total for Contingent";
      break;
    case ClosedClaims:
      b.Group2Height = listing ? 22 : 23;
      b.Group2Caption = listing ? "CLAIM:" : "CLOSED CLAIM:";
      b.Group2Footer = "Totals for Closed Claim";
      b.Partner = "POLICY:";
      break;
    default:
      if (IsEntityReport(type)) {
        const TEntityWords words = EntityWords(type);
        b.Book = !c.Consolidated();
        b.Group2Height = 23;
        b.Group2Caption = std::string(words.Singular) + ":";
        b.Group2Footer = std::string("Totals for ") + words.Lower + ":";
        // Only these two entity reports have a provider in their lines.
        if (type == Policies || type == Warranties) b.Partner = "PROVIDER:";
      }
      break;
  }
  return b;
}

// Returns false and leaves line untouched for the two types whose BookLine flag GroupedTitles
// clears, so the two tests must change together. Items in boxes use bookKey and ignore bookNo;
// with all books, the other types look the name up from bookNo instead.
bool BookLine(const TReportChoices& c, const std::string& bookKey, int32_t bookNo,
              std::string& line) {
  const TItemReport type = c.ReportType;
  if (type == BoxesByLocation || type == ClosedClaims) return false;
  if (type == ItemsInBoxes) {
    if (c.AllBooks())
      line = "ALL ITEM BOOKS:  " + rtl::AnsiUpperCase(bookKey);
    else if (c.Consolidated())
      line = "CONSOLIDATED";
    else
      line = "FOR ONLY ITEM BOOK:  " + rtl::AnsiUpperCase(bookKey);
    return true;
  }
  line = c.AllBooks() ? "ALL ITEM BOOKS :  " + BookNameOf(bookNo) : "ITEM BOOK :  " + c.BookText;
  return true;
}

// GrandTotals switched off overrides every case below.
bool GroupedSummaryPrints(const TReportChoices& c) {
  if (!c.GrandTotals) return false;
  switch (c.ReportType) {
    case BoxesByLocation:
      // A single chosen box forms one group, whose footer already carries the total.
      return c.BookIndex == 0;
    case Categories:
    case Claims:
      // Only the two conditions together suppress the summary: entry 2 across all books still
      // prints one.
      return !(c.Consolidated() && c.OrderIndex > 0);
    case ClosedClaims:
      return c.OrderIndex <= 0;
    case ItemsInBoxes:
      return !(c.SingleBook() && c.OrderIndex > 0);
    default:
      // The entry choice plays no part here; a book index of 2 suppresses the summary even when
      // all entries are listed.
      return c.BookIndex <= 1;
  }
}

// The match is exact, so a state such as "4" gives "*Unknown".
std::string ClaimStateWord(const std::string& state) {
  if (state == "1") return "OPEN";
  if (state == "2") return "FILED";
  if (state == "3") return "PAID";
  if (state == "5") return "CLOSED";
  return "*Unknown";
}

// The item's key sits below the deepest group a report can have, and stays there when a print
// order leaves room, zone or contingent ungrouped, since those columns then hold "*ALL". Changing
// the column in the row filler means changing it here.
TLineItemFields GroupedItemKeyColumn(TItemReport type) {
  namespace rt = schema::reports;
  if (IsLocation(type)) return {&rt::Group5, &rt::Text5};
  if (type == Beneficiaries) return {&rt::Group4, &rt::Text4};
  return {&rt::Group3, &rt::Text3};
}

}  // namespace app
