// Waking the GUI thread when a file descriptor can be read.
//
// A service below the forms layer that waits on a descriptor (a listening
// socket, a pipe) stays free of the toolkit: it hands the descriptor to a
// TReadWatch, and the message loop runs OnReady, through the exception
// barrier, whenever something waits to be read. OnReady must read or accept
// what is waiting, or it runs again at once. The descriptor stays the
// caller's: the watch never reads or closes it.
#pragma once

#include <memory>

#include "platform/ui/Classes.h"
#include "platform/ui/Event.h"

namespace ui {

class TReadWatch : public TComponent {
 public:
  TReadWatch(TComponent* owner, int fd);
  ~TReadWatch() override;
  TReadWatch(const TReadWatch&) = delete;
  TReadWatch& operator=(const TReadWatch&) = delete;

  int Fd() const { return fd_; }
  bool Enabled() const;
  void SetEnabled(bool on);

  TNotifyEvent OnReady;

 private:
  struct Peer;
  int fd_;
  std::unique_ptr<Peer> peer_;
};

}  // namespace ui
