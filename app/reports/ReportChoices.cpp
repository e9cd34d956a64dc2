/*
 * Turns the list indexes and status boxes held in a TReportChoices record into answers for the
 * report code. A status letter goes through StatusBoxOf to its box, and IsStatusChecked then looks
 * that box up in Statuses.
 */
#include "app/reports/ReportChoices.h"

#include "app/datamodel/Codes.h"

namespace app {

// For closed claims index 1 gives 2, Amounts, and index 0 stays Descriptions; other types use the
// index unchanged.
TDetailLevel TReportChoices::DetailLevel() const {
  // The closed claims' list has no locations entry.
  if (ReportType == TItemReport::ClosedClaims && DetailIndex > 0)
    return static_cast<TDetailLevel>(DetailIndex + 1);
  return static_cast<TDetailLevel>(DetailIndex);
}

bool TReportChoices::AllStatusesSelected() const {
  for (bool on : Statuses)
    if (!on) return false;
  return true;
}

bool TReportChoices::NoStatusChecked() const {
  for (bool on : Statuses)
    if (on) return false;
  return true;
}

bool TReportChoices::IsStatusChecked(char status) const {
  TStatusBox box;
  // StatusBoxOf leaves box unset when it returns false, so the && must keep Checked from reading
  // it.
  return StatusBoxOf(status, box) && Checked(box);
}

bool StatusBoxOf(char status, TStatusBox& box) {
  switch (static_cast<TItemStatus>(status)) {
    case TItemStatus::Own:
      box = TStatusBox::Own;
      return true;
    case TItemStatus::Gift:
      box = TStatusBox::Gift;
      return true;
    case TItemStatus::Lost:
      box = TStatusBox::Lost;
      return true;
    case TItemStatus::Recycle:
      box = TStatusBox::Recycle;
      return true;
    case TItemStatus::Sell:
      box = TStatusBox::Sell;
      return true;
    case TItemStatus::Sold:
      box = TStatusBox::Sold;
      return true;
    case TItemStatus::Stolen:
      box = TStatusBox::Stolen;
      return true;
    case TItemStatus::Trash:
      box = TStatusBox::Trash;
      return true;
    case TItemStatus::Claim:
      box = TStatusBox::Claim;
      return true;
    default:
      return false;
  }
}

}  // namespace app
