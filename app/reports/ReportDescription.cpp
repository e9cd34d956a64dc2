/*
 * Builds the options paragraph from one sentence pattern per report type and the chosen entries.
 * ReportDescription starts from the detail level's lead, adds fragments for entry, location and
 * books, and ends most types in WithTail, which adds the closing sentences or replaces the whole
 * text with an error. Claims, value history, boxes by location and items in boxes finish their
 * text themselves. The fragments carry their own blanks and full stops, so the order of joining
 * matters.
 */
#include "app/reports/ReportDescription.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/Cp1252.h"

namespace app {

namespace {

using enum TItemReport;

const char* const kNoStatus = "ERROR: No status values have been selected.";

// The entry chosen in the entry list (the print order's list) in words.
std::string EntryName(const TReportChoices& c) {
  return rtl::AnsiUpperCase(c.OrderText);
}

// For these types WithTail looks at the status boxes. Value history is not listed because
// ReportDescription tests its boxes itself.
bool StatusTypes(TItemReport type) {
  return IsType(type, {AllItems, Categories, Locations, LocationsUnboxed, AllItemsUnboxed});
}

// The paragraph so far with what ends the paragraph of most types; with
// no status checked where statuses count, the error text alone.
std::string WithTail(const TReportChoices& c, std::string text) {
  const TItemReport type = c.ReportType;
  // This comes first because the error replaces the text built so far instead of being added to
  // it.
  if (StatusTypes(type) && c.NoStatusChecked()) return kNoStatus;
  // With all nine boxes checked the sentence is left out; with OWN and SELL checked it reads "Only
  // items having a status of OWN or SELL will be listed."
  if (StatusTypes(type) && !c.AllStatusesSelected())
    text += "Only items having a status of " + CheckedStatusWords(c) + " will be listed.";
  if (type == Categories && c.OrderIndex == 0)
    text += c.Unassigned ? " Items with no assigned category will be included."
                         : " Items with no assigned category will be excluded.";
  // Beneficiaries arrive with only the lead and " for items", so the rest of their text is made
  // here. NineIndex and TenIndex follow one scheme: 0 all, 1 none, otherwise the named entry.
  if (type == Beneficiaries) {
    if (c.NineIndex == 0)
      text += " with primary: ALL BENEFICIARIES";
    else if (c.NineIndex == 1)
      text += " with no beneficiaries. ";
    else
      text += " with primary beneficiary: " + rtl::AnsiUpperCase(c.NineText);
    // Without a primary beneficiary the contingent list is not mentioned. The index 1 text above
    // has already closed its sentence, while the other two run on into the words added here.
    if (c.NineIndex != 1) {
      if (c.TenIndex == 0)
        text +=
            " and contingent: ALL BENEFICIARIES (includes items without a contingent "
            "beneficiary). ";
      else if (c.TenIndex == 1)
        text += " and no contingent beneficiaries. ";
      else
        text += " and a contingent beneficiary: " + rtl::AnsiUpperCase(c.TenText) + ". ";
    }
    text += c.OrderIndex == 1 ? "Items will be listed by Contingent Beneficiary. "
                              : "Items will be listed by Primary Beneficiary. ";
    text += BookSentence(c);
  }
  // The range goes by the numeric values of TItemReport, so renumbering that enum changes which
  // types get this sentence. Claims and value history bypass this function and add the same words
  // themselves.
  if (c.Consolidated() && (IsType(type, {AllItems, AllItemsUnboxed, LocationsUnboxed, Owners}) ||
                           (static_cast<int>(type) >= 3 && static_cast<int>(type) <= 11)))
    text += " Item Books will be CONSOLIDATED.";
  if (type == Beneficiaries)
    text += " Includes only those items that are owned (item must have a status of OWN or SELL).";
  if (IsType(type, {LocationsUnboxed, AllItemsUnboxed}))
    text += " Items stored in boxes will not be listed.";
  if (type == LocationsBoxed) text += " Only items stored in boxes will be listed.";
  return text;
}

// The entry lists of types 6 to 10, 12 and 18: the text for all entries
// and the prefix of one.
struct TEntryWords {
  TItemReport Type;
  const char* All;
  const char* One;
};
// All is a closed phrase with a trailing blank; One stays open for the entry name and its full
// stop. Both follow " for items", so Owners with index 0 gives " for items for ALL OWNERS. ".
constexpr TEntryWords kEntryWords[] = {
    {Policies, " on ALL POLICIES. ", " on policy: "},
    {Warranties, " on ALL WARRANTIES. ", " on warranty: "},
    {Benefactors, " from ALL BENEFACTORS. ", " from benefactor: "},
    {Manufacturers, " from ALL MANUFACTURERS. ", " from manufacturer: "},
    {Sellers, " from ALL SELLERS. ", " from seller: "},
    {ClosedClaims, " on ALL CLOSED CLAIMS. ", " on claim: "},
    {Owners, " for ALL OWNERS. ", " for owner: "},
};

}  // namespace

// The lead has no full stop, so callers can go on with " for items" or close it themselves.
std::string DetailLead(TDetailLevel level) {
  switch (level) {
    case TDetailLevel::Descriptions:
      return "Produces a simple list of item DESCRIPTIONS";
    case TDetailLevel::Locations:
      return "Produces a simple list of item LOCATIONS";
    case TDetailLevel::Amounts:
      return "Produces a simple list of item AMOUNTS";
    case TDetailLevel::LightDetail:
      return "Produces a light detail listing";
    case TDetailLevel::LightDetailImage:
      return "Produces a light detail listing along with the item's primary image";
    case TDetailLevel::HeavyDetail:
      return "Produces a heavy detail listing";
    case TDetailLevel::HeavyDetailImage:
      return "Produces a heavy detail listing along with the item's primary image";
  }
  // Reached for a value outside the enum, which the cast of a list index in DetailLevel can
  // produce; the paragraph then starts without a lead.
  return {};
}

std::string BookSentence(const TReportChoices& c) {
  if (c.SingleBook())
    return "Includes items from only Item Book: " + rtl::AnsiUpperCase(c.BookText) + ". ";
  return "Includes items from all Item Books. ";
}

// Goes down from place to room to zone and stops at the first list that is not on a named entry,
// so a room or zone choice below an all or unassigned place has no effect. Place HOME with all
// rooms starts "the place: HOME, in ALL ROOMS." The Unassigned option is read only when all places
// are chosen.
std::string LocationPhrase(const TReportChoices& c, const std::string& noun) {
  const std::string place = rtl::AnsiUpperCase(c.PlaceText);
  const std::string room = rtl::AnsiUpperCase(c.RoomText);
  switch (c.Place) {
    case TLocationChoice::All:
      return c.Unassigned ? "ALL PLACES. This includes those " + noun +
                                " that are not assigned to any specific place. "
                          : "ALL PLACES. ";
    case TLocationChoice::Unassigned:
      return "have no location. ";
    case TLocationChoice::Named:
      break;
  }
  switch (c.Room) {
    case TLocationChoice::All:
      return "the place: " + place + ", in ALL ROOMS. This includes those " + noun +
             " that are not assigned to any specific room. ";
    case TLocationChoice::Unassigned:
      return "the place: " + place + ", but have not been  assigned to a specific room. ";
    case TLocationChoice::Named:
      break;
  }
  switch (c.Zone) {
    case TLocationChoice::All:
      return "the place: " + place + ", in the room: " + room + ", in ALL ZONES. Includes those " +
             noun + " not assiged to any specific zone. ";
    case TLocationChoice::Unassigned:
      return "the place: " + place + ", in the room: " + room +
             ", but have not been assigned to a specific zone. ";
    case TLocationChoice::Named:
      break;
  }
  return "the place: " + place + ", in the room: " + room +
         ", in the zone: " + rtl::AnsiUpperCase(c.ZoneText) + ". ";
}

std::string CheckedStatusWords(const TReportChoices& c) {
  // The words must stay in the order of TStatusBox, since one index reads both this table and
  // Statuses.
  static constexpr const char* kWords[kStatusBoxCount] = {
      "CLAIM", "GIFT", "LOST", "OWN", "RECYCLE", "SELL", "SOLD", "STOLEN", "TRASH"};
  std::vector<const char*> checked;
  for (int i = 0; i < kStatusBoxCount; ++i)
    if (c.Statuses[static_cast<size_t>(i)]) checked.push_back(kWords[i]);
  std::string text;
  for (size_t i = 0; i < checked.size(); ++i) {
    // With CLAIM, OWN and SELL checked, i = 1 adds ", " and i = 2, the last, adds " or ", giving
    // "CLAIM, OWN or SELL". A single word gets no joint.
    if (i > 0) text += i + 1 == checked.size() ? " or " : ", ";
    text += checked[i];
  }
  return text;
}

std::string BoxReportDescription(const TReportChoices& c) {
  std::string text = DetailLead(c.DetailLevel());
  // The order list holds the boxes for this report: index 0 is all boxes, any other index one box
  // by name.
  const bool allBoxes = c.OrderIndex == 0;
  text +=
      allBoxes ? " for all items in ALL BOXES. " : " for all items in box: " + EntryName(c) + ". ";
  if (c.AllBooks())
    text +=
        "Items from all Item Books will be included. Items in boxes will be listed by Box within "
        "each Item Book.";
  else if (c.Consolidated())
    text += "Items from all Item Books will be listed. Item Books will be consolidated.";
  else
    text += "Only items from Item Book: " + rtl::AnsiUpperCase(c.BookText) + " will be listed.";
  if (allBoxes && c.NewPage) text += " Each box will print on a new page.";
  return text;
}

std::string ReportDescription(const TReportChoices& c) {
  const TItemReport type = c.ReportType;
  const std::string lead = DetailLead(c.DetailLevel());
  switch (type) {
    case AllItems:
    case AllItemsUnboxed: {
      static constexpr const char* kOrders[] = {"ITEM", "CATEGORY", "PLACE", "ROOM"};
      const std::string tail = c.AllBooks() ? " within each Item Book. " : ". ";
      std::string text = lead + ".";
      // Room order names two levels and so has its own text. For the others the clamp keeps the
      // index inside the table: 7 would be read as 2, PLACE.
      if (c.Order() == TPrintOrder::Room)
        text += " Items will be listed in ROOM sequence for each PLACE" + tail;
      else
        text += std::string(" Items will be listed in ") + kOrders[std::clamp(c.OrderIndex, 0, 2)] +
                " sequence" + tail;
      return WithTail(c, text + BookSentence(c));
    }
    case BoxesByLocation: {
      std::string text = lead + " for items stored in ";
      // Here the book list holds boxes: from index 1 on BookText is a box name, and the location
      // lists play no part.
      if (c.BookIndex >= 1)
        return text + "the box: " + rtl::AnsiUpperCase(c.BookText) +
               ". All items in the box will be listed.";
      const bool unplaced = c.Place == TLocationChoice::Unassigned;
      text += unplaced ? "only those BOXES that " : "ALL BOXES that ";
      if (!unplaced) text += "are located in ";
      text += LocationPhrase(c, "boxes");
      if (c.Place == TLocationChoice::All)
        text += " Includes boxes that have no location. All items in each box will be listed.";
      return text;
    }
    case Categories: {
      std::string text = lead + " for items ";
      if (c.OrderIndex == 0)
        text += "within ALL CATEGORIES. ";
      else if (c.OrderIndex == 1)
        text += "with no assigned category. ";
      else
        text += "in category: " + EntryName(c) + ". ";
      return WithTail(c, text + BookSentence(c));
    }
    case Locations:
    case LocationsUnboxed:
    case LocationsBoxed: {
      std::string text = lead;
      text += c.Place == TLocationChoice::Unassigned
                  ? " for items that have no location. "
                  : " for items located in " + LocationPhrase(c, "items");
      // The order's text is used, not its index, because the entries of this list come and go.
      text += BookSentence(c) + "Items will be listed by " + c.OrderText + ". ";
      return WithTail(c, text);
    }
    case Claims: {
      static constexpr const char* kClaims[] = {
          "on ALL CLAIMS (includes open, filed and paid claims). ", "on all OPEN claims. ",
          "on all FILED claims. ", "on all PAID claims. "};
      std::string text = lead + " for items ";
      // Indexes 0 to 3 are the fixed entries; from 4 on the list names a claim. The range test
      // also keeps the index within the table.
      text += c.OrderIndex >= 0 && c.OrderIndex <= 3 ? std::string(kClaims[c.OrderIndex])
                                                     : "on claim: " + EntryName(c) + ". ";
      text += BookSentence(c);
      if (c.Consolidated()) text += " Item Books will be CONSOLIDATED.";
      return text;
    }
    case Beneficiaries:
      return WithTail(c, lead + " for items");
    case ValueHistory: {
      if (c.NoStatusChecked()) return kNoStatus;
      std::string text = "Produces a report showing the value setup information for an item. ";
      text += c.OrderIndex == 0 ? "Excludes" : "Includes";
      text += " value change history. ";
      text += c.SingleBook() ? "The report will include items from only Item Book: " +
                                   rtl::AnsiUpperCase(c.BookText)
                             : "The report will include  all items from all Item Books";
      const bool changesOnly = c.DetailIndex == 1;
      if (changesOnly)
        text +=
            " where an appreciation or depreciation method is selected (whether active or "
            "inactive)";
      // For one book with changes only and OWN checked, the text runs on "(whether active or
      // inactive) and having a status of OWN."; in the other cases the "and" is left out.
      if (!c.AllStatusesSelected())
        text +=
            (changesOnly && c.SingleBook() ? " and having a status of " : " having a status of ") +
            CheckedStatusWords(c);
      text += ".";
      if (c.Consolidated()) text += " Item Books will be CONSOLIDATED.";
      return text;
    }
    case ItemsInBoxes:
      return BoxReportDescription(c);
    default:
      break;
  }
  // The remaining types differ in little but their words, so the table serves them. A type in
  // neither the switch nor the table gives an empty string.
  for (const TEntryWords& words : kEntryWords) {
    if (words.Type != type) continue;
    std::string text = lead + " for items";
    text += c.OrderIndex == 0 ? std::string(words.All) : words.One + EntryName(c) + ". ";
    if (type != ClosedClaims) text += BookSentence(c);
    return WithTail(c, text);
  }
  return {};
}

}  // namespace app
