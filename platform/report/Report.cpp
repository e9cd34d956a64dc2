/*
 * Keeps a report's pointers to its data set and bands and runs its generations. Notification drops
 * a pointer when its component is removed. Prepare hands the work to TGenerator and returns the
 * finished pages.
 */
#include "platform/report/Report.h"

#include <algorithm>

#include "platform/report/Generator.h"
#include "platform/report/Testing.h"
#include "platform/ui/Testing.h"

namespace report {

TReport::TReport(ui::TComponent* owner) : TComponent(owner) {}

TReport::~TReport() = default;

void TReport::SetDataSet(db::TDataSet* dataSet) {
  if (dataSet_ && dataSet_ != dataSet) RemoveFreeNotification(dataSet_);
  dataSet_ = dataSet;
  if (dataSet_) FreeNotification(dataSet_);
}

TReportBand* TReport::Bands(int index) const {
  if (index < 0 || index >= BandCount()) throw rtl::EListError("List index out of bounds");
  return bands_[static_cast<size_t>(index)];
}

void TReport::Notification(ui::TComponent* component, ui::TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != ui::opRemove) return;
  if (component == dataSet_) dataSet_ = nullptr;
  bands_.erase(std::remove(bands_.begin(), bands_.end(), component), bands_.end());
}

std::shared_ptr<const TPageList> TReport::Prepare() {
  if (generating_) throw EReportError(Name() + ": the report is generating already");
  generating_ = true;
  // Lowers the flag on every way out, so an exception thrown through Run does not block the next
  // Prepare.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{generating_};
  std::shared_ptr<const TPageList> pages = detail::TGenerator(*this).Run();
  // Only completed runs are recorded: an exception leaves before this line.
  if (ui::testing::Enabled()) testing::detail::AddRun(pages);
  return pages;
}

}  // namespace report
