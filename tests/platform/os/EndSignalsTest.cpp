// The end signals: SIGTERM and SIGHUP reach the pipe, in order, and the
// process goes on; SIGINT is not taken; the handlers found before come
// back when the object goes. A pipe filled by a storm of signals neither
// blocks the handler nor changes errno, and one Take empties it; a read
// that waits in another thread when a signal comes goes on waiting.
#include "platform/os/EndSignals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace os {
namespace {

volatile sig_atomic_t before = 0;
void Before(int) {
  before = before + 1;
}

bool Readable(int fd, int waitMs = 0) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, waitMs) == 1;
}

TEST(EndSignalsTest, TermAndHangUpWaitInThePipeAndTheOldHandlersComeBack) {
  std::signal(SIGTERM, Before);
  std::signal(SIGHUP, Before);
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
  std::raise(SIGHUP);
  EXPECT_EQ(before, 2);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
}

TEST(EndSignalsTest, AStormOfSignalsNeitherBlocksNorChangesErrno) {
  TEndSignals signals;
  // More than a pipe holds: the handler's write fails on a full pipe and
  // must neither wait nor leave its error behind.
  // A handler that waited would never come back: the alarm ends the test.
  ::alarm(60);
  for (int i = 0; i < 70000; ++i) std::raise(i % 2 ? SIGHUP : SIGTERM);
  errno = 0;
  std::raise(SIGTERM);
  EXPECT_EQ(errno, 0);
  ::alarm(0);
  const std::vector<int> taken = signals.Take();
  EXPECT_GE(taken.size(), 4096u);
  EXPECT_EQ(taken.size() % 2, 0u) << "the full pipe took the last ones";
  EXPECT_EQ(taken[0], SIGTERM);
  EXPECT_EQ(taken[1], SIGHUP);
  EXPECT_FALSE(Readable(signals.ReadFd())) << "one Take empties the pipe";
}

// The system call a thread of this process waits in (-1 while it runs).
long WaitingIn(pid_t thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
  std::string first;
  in >> first;
  return first.empty() || first == "running" ? -1 : std::stol(first);
}

TEST(EndSignalsTest, AReadWaitingInAnotherThreadGoesOnWaiting) {
  TEndSignals signals;
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  std::atomic<pid_t> reader{0};
  std::atomic<long> got{-2};
  std::atomic<int> error{0};
  std::thread waiting([&] {
    reader = static_cast<pid_t>(::syscall(SYS_gettid));
    char byte = 0;
    got = ::read(ends[0], &byte, 1);
    error = errno;
  });
  // The signal goes to the thread once it waits in its read.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((reader == 0 || WaitingIn(reader) != SYS_read) &&
         std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(WaitingIn(reader), SYS_read);
  ::pthread_kill(waiting.native_handle(), SIGTERM);
  ASSERT_TRUE(Readable(signals.ReadFd(), 20000)) << "the handler ran";
  ASSERT_EQ(::write(ends[1], "x", 1), 1);
  waiting.join();
  EXPECT_EQ(got, 1) << "the read ended with " << std::strerror(error);
  EXPECT_EQ(signals.Take(), std::vector<int>{SIGTERM});
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace os
