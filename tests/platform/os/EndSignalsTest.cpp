// The end signals: SIGTERM and SIGHUP reach the pipe, in order, and the
// process goes on; SIGINT is not taken; the handlers found before come
// back when the object goes.
#include "platform/os/EndSignals.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>
#include <vector>

namespace os {
namespace {

volatile sig_atomic_t before = 0;
void Before(int) {
  before = before + 1;
}

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) == 1;
}

TEST(EndSignalsTest, TermAndHangUpWaitInThePipeAndTheOldHandlersComeBack) {
  std::signal(SIGTERM, Before);
  struct sigaction interrupt {};
  ::sigaction(SIGINT, nullptr, &interrupt);
  {
    TEndSignals signals;
    EXPECT_FALSE(Readable(signals.ReadFd()));
    EXPECT_TRUE(signals.Take().empty());
    std::raise(SIGTERM);
    std::raise(SIGHUP);
    EXPECT_TRUE(Readable(signals.ReadFd()));
    EXPECT_EQ(signals.Take(), (std::vector<int>{SIGTERM, SIGHUP}));
    EXPECT_FALSE(Readable(signals.ReadFd()));
    // SIGINT is not one of them.
    struct sigaction now {};
    ::sigaction(SIGINT, nullptr, &now);
    EXPECT_EQ(now.sa_handler, interrupt.sa_handler);
  }
  EXPECT_EQ(before, 0);
  std::raise(SIGTERM);
  EXPECT_EQ(before, 1);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace
}  // namespace os
