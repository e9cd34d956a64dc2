/*
 * Ties the toolkit's read notifier to a component: an activation runs OnReady inside the exception
 * barrier, and the enabled state lives in the notifier alone.
 */
#include "platform/ui/Watch.h"

#include <QSocketNotifier>

#include "platform/ui/private/QtSupport.h"

namespace ui {

struct TReadWatch::Peer {
  QSocketNotifier notifier;
  Peer(int fd) : notifier(fd, QSocketNotifier::Read) {}
};

TReadWatch::TReadWatch(TComponent* owner, int fd)
    : TComponent(owner), fd_(fd), peer_(std::make_unique<Peer>(fd)) {
  // A weak token: once it has expired, an activation does nothing.
  std::weak_ptr<void> alive = Alive();
  QObject::connect(&peer_->notifier, &QSocketNotifier::activated, [this, alive] {
    if (!alive.expired()) detail::Barrier([&] { OnReady(this); });
  });
}

TReadWatch::~TReadWatch() = default;

bool TReadWatch::Enabled() const {
  return peer_->notifier.isEnabled();
}

void TReadWatch::SetEnabled(bool on) {
  peer_->notifier.setEnabled(on);
}

}  // namespace ui
