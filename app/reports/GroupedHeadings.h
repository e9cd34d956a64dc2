// What the two templates of the grouped item reports (the listing ITEMS14
// and the detail ITEMS18; report types 2 to 12, 14, 16, 17 and 18) print
// at the head of each page and of each group, worked out from the run's
// choices: the four title lines and the page header's height, the book
// line, the bands that group the lines, the captions of the headings and
// footers, and the field of a line that names its item.
//
// The page header shows as many title lines as its height holds: 37 and 39
// the first two, 54 three, 68 all four. The book line replaces the second
// title each time it prints, for every type but 2 and 12.
//
// Groups: the book band on RT0010, group 2 on RT0020, group 3 on
// RT0020+RT0030, group 4 on RT0020+RT0030+RT0040:
//   2          group 2 the box
//   3, 5       the book (listing: all item books only), the category or claim
//   4, 14, 16  the book, the place, the room (unless by PLACE), the zone (by
//              ZONE)
//   6-10, 18   the book (not consolidated), the entry
//   11         the book (all item books only), the primary beneficiary, the
//              contingent one (by CONTINGENT)
//   12         the closed claim
//   17         the book (listing: not consolidated), the box
//
// Threads: any; the book line reads the data module's Books (BookNameOf).
#pragma once

#include <cstdint>
#include <string>

#include "app/reports/ReportChoices.h"
#include "schema/Field.h"

namespace app {

// Which of the two templates asks: where they differ, the tables say.
enum class TGroupedKind { Listing, Detail };

struct TGroupedTitles {
  std::string Title1, Title2, Title3, Title4;
  int HeaderHeight = 68;
  // The book line replaces Title2 when it prints.
  bool BookLine = false;
  // The listing's MyInfo (the detail level's name) shows.
  bool ShowInfo = false;
};
// `firstGroup2`: RT0020 of the run's first line (the closed claim of type 12).
TGroupedTitles GroupedTitles(const TReportChoices& choices, TGroupedKind kind,
                             const std::string& firstGroup2);

struct TGroupedBands {
  bool Book = false;
  bool Group3 = false;
  bool Group4 = false;
  int Group2Height = 23;
  std::string Group2Caption, Group2Footer;
  std::string Group3Caption, Group3Footer;
  std::string Group4Caption, Group4Footer;
  // The second caption of the type 11 room heading ("PRIMARY:").
  std::string Group3Primary;
  // Where the group name begins: this far right of the end of its caption,
  // or at 52 when 0.
  int NameGap = 8;
  // Location reports with a room group: lines above the place heading and
  // around the room heading (and below the zone heading).
  bool Lines = false;
  // The box heading: "Location >" and the box's place, room and zone.
  bool BoxHeading = false;
  // The provider or policy after the group name ("PROVIDER:", "POLICY:").
  std::string Partner;
};
TGroupedBands GroupedBands(const TReportChoices& choices, TGroupedKind kind);

// "ALL PLACES", or "Place: " and the place, then " > " and the same for the
// room and the zone.
std::string LocationLine(const TReportChoices& choices);

// The book line of the line being printed (its RT0010 and RT0210); false
// when the type keeps the set-up text.
bool BookLine(const TReportChoices& choices, const std::string& bookKey, int32_t bookNo,
              std::string& line);

// Whether the grand totals print: Print Grand Totals checked and, by type,
// all boxes (2); not one entry of the consolidated books (3, 5); all
// closed claims (12); not one box of one book (17); all item books or
// consolidated (the others).
bool GroupedSummaryPrints(const TReportChoices& choices);

// The word of a claim's state in its heading: "OPEN", "FILED", "PAID",
// "CLOSED", or "*Unknown".
std::string ClaimStateWord(const std::string& state);

// The fields of a line that hold its item's key and its name as typed:
// RT0030/RT0330 (types 2, 3, 5 to 10, 17, 18), RT0050/RT0350 (4, 14, 16),
// RT0040/RT0340 (11); for type 12 the History row's item key and name.
struct TLineItemFields {
  const schema::TextField* Key;
  const schema::TextField* Name;
};
TLineItemFields GroupedItemKeyColumn(TItemReport type);

}  // namespace app
