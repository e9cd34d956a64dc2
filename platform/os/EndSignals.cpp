#include "platform/os/EndSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace os {

namespace {

// The write end, for the handler; -1 while no TEndSignals is installed.
volatile sig_atomic_t writeEnd = -1;

void OnEndSignal(int signal) {
  const int saved = errno;
  const unsigned char number = static_cast<unsigned char>(signal);
  // A full pipe already holds a request to end: this one adds nothing.
  [[maybe_unused]] const ssize_t ignored = ::write(writeEnd, &number, 1);
  errno = saved;
}

}  // namespace

TEndSignals::TEndSignals() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::runtime_error("cannot make the pipe for the end signals");
  read_ = ends[0];
  writeEnd = ends[1];
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, &oldTerm_);
  ::sigaction(SIGHUP, &action, &oldHangUp_);
}

TEndSignals::~TEndSignals() {
  ::sigaction(SIGTERM, &oldTerm_, nullptr);
  ::sigaction(SIGHUP, &oldHangUp_, nullptr);
  const int write = writeEnd;
  writeEnd = -1;
  ::close(write);
  ::close(read_);
}

std::vector<int> TEndSignals::Take() {
  std::vector<int> signals;
  unsigned char buffer[64];
  for (;;) {
    const ssize_t n = ::read(read_, buffer, sizeof buffer);
    if (n <= 0) break;
    signals.insert(signals.end(), buffer, buffer + n);
  }
  return signals;
}

}  // namespace os
