// The plan of an item report's run (View Onscreen, Print Report): which
// filler writes the lines, whether an empty work table stops the run,
// which template prints them and from which data set.
//
//   types          filler                      empty table      template (0-2 / 3-6)
//   1, 15          the item walk (ItemLines)   checked, unless  ITEMS12 / ITEMS16
//                  nothing consolidated by     consolidated by
//                  ITEM: Items is printed      ITEM
//   13             the value history walk      checked (2nd)    ITEMS24, made once
//                                                               lines exist
//   17             the entry walk              checked (2nd)    ITEMS14 / ITEMS18
//   4, 14, 16      the location walk for the   checked          ITEMS14 / ITEMS18
//                  unassigned place (or all
//                  places with Include
//                  Unassigned), else entries
//   11             the unassigned              checked          ITEMS14 / ITEMS18
//                  beneficiaries' walk, else
//                  entries
//   other types    the entry walk              checked          ITEMS14 / ITEMS18
#pragma once

#include "app/reports/ReportChoices.h"

namespace app {

enum class TReportFiller {
  ItemLines,      // FillReportLines
  LocationLines,  // FillLocationLinesFromItems
  EntryLines,     // the fillers that walk list entries
};

enum class TEmptyCheck {
  None,
  Checked,         // "There are no records to print for the report selected."
  CheckedForThis,  // "There are no records to print for this report."
};

struct TItemReportPlan {
  TReportFiller Filler = TReportFiller::EntryLines;
  TEmptyCheck Check = TEmptyCheck::Checked;
  const char* Template = "Items14";  // the key of CreateReportForm
  bool PrintsItems = false;          // the template prints Items itself
  bool PicturesFirst = false;        // Images opened before the fill
};

TItemReportPlan PlanItemReport(const TReportChoices& choices);

// The two detail levels that print the item's picture.
bool WithPicture(TDetailLevel level);

}  // namespace app
