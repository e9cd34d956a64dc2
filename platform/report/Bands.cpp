/*
 * Keeps the raw pointers between a report, its bands, their controls and child bands in step with
 * the components' lifetimes. Constructors enter a band in its report's list, and a child band also
 * in its parent's, and the order of these entries is the order of printing. When a component is
 * removed, Notification clears what pointed to it, each subclass adding its own pointer after the
 * base class has dealt with the shared ones.
 */
#include "platform/report/Bands.h"

#include <algorithm>

#include "platform/report/PageList.h"
#include "platform/report/Printables.h"
#include "platform/report/Report.h"

namespace report {

// Compares addresses only, so an item that is not in the list changes nothing; the others keep
// their order.
template <class T>
static void Erase(std::vector<T*>& list, const ui::TComponent* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// ---- TReportBand

TReportBand::TReportBand(ui::TComponent* owner, TReport* report, TBandType type)
    : TComponent(owner), report_(report), type_(type) {
  if (report_) {
    report_->bands_.push_back(this);
    FreeNotification(report_);
  }
}

TReportBand::~TReportBand() = default;

int TReportBand::Width() const {
  return kBodyWidth;
}

TReportControl* TReportBand::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) throw rtl::EListError("List index out of bounds");
  return controls_[static_cast<size_t>(index)];
}

TReportChildBand* TReportBand::Children(int index) const {
  if (index < 0 || index >= ChildCount()) throw rtl::EListError("List index out of bounds");
  return children_[static_cast<size_t>(index)];
}

void TReportBand::Notification(ui::TComponent* component, ui::TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation != ui::opRemove) return;
  if (component == report_) report_ = nullptr;
  Erase(controls_, component);
  Erase(children_, component);
}

// ---- TReportGroup

TReportGroup::TReportGroup(ui::TComponent* owner, TReport* report)
    : TReportBand(owner, report, rbGroupHeader) {}

TReportGroup::~TReportGroup() = default;

void TReportGroup::SetFooterBand(TReportBand* footer) {
  // A null footer passes this check and detaches the present one.
  if (footer && footer->BandType() != rbGroupFooter)
    throw EReportError("The footer of group " + Name() + " must be a group footer band");
  // Setting the same footer again must not cancel its notification, or footer_ could outlive the
  // band it points to.
  if (footer_ && footer_ != footer) RemoveFreeNotification(footer_);
  footer_ = footer;
  if (footer_) FreeNotification(footer_);
}

void TReportGroup::Notification(ui::TComponent* component, ui::TOperation operation) {
  TReportBand::Notification(component, operation);
  if (operation == ui::opRemove && component == footer_) footer_ = nullptr;
}

// ---- TReportChildBand

TReportChildBand::TReportChildBand(ui::TComponent* owner, TReport* report, TReportBand* parent)
    : TReportBand(owner, report, rbChild), parent_(parent) {
  // Without a parent the band gets no turn, because the generator reaches child bands only through
  // children_.
  if (parent_) {
    parent_->children_.push_back(this);
    FreeNotification(parent_);
  }
}

TReportChildBand::~TReportChildBand() = default;

void TReportChildBand::Notification(ui::TComponent* component, ui::TOperation operation) {
  TReportBand::Notification(component, operation);
  if (operation == ui::opRemove && component == parent_) parent_ = nullptr;
}

}  // namespace report
