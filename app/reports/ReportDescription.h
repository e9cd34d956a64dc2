// The paragraph of the report options form that tells in words what the
// chosen options will print, fragment by fragment. Its wording is the
// program's own, slips included ("assiged", the double blank of "have not
// been  assigned", "beneficary" elsewhere): texts stay as users know them.
//
// NAME in the fragments is the trimmed text of the chosen entry in upper
// case; STATUSES the checked statuses as "CLAIM", "GIFT", "LOST", "OWN",
// "RECYCLE", "SELL", "SOLD", "STOLEN", "TRASH" in that order, joined by
// ", " with " or " before the last.
#pragma once

#include <string>

#include "app/reports/ReportChoices.h"

namespace app {

// The whole paragraph for the choices.
std::string ReportDescription(const TReportChoices& choices);

// The fragments.
std::string DetailLead(TDetailLevel level);
std::string BookSentence(const TReportChoices& choices);
// The location lists in words, with the noun "boxes" or "items".
std::string LocationPhrase(const TReportChoices& choices, const std::string& noun);
std::string CheckedStatusWords(const TReportChoices& choices);
std::string BoxReportDescription(const TReportChoices& choices);

}  // namespace app
