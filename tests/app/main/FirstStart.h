// A first start of the program that holds the instance lock of a folder
// and serves the wake-ups in a thread of its own, for the tests of a later
// start.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <string>
#include <thread>

#include "app/main/InstanceCheck.h"
#include "platform/os/SingleInstance.h"

namespace apptest {

class TFirstStart {
 public:
  explicit TFirstStart(const std::string& folder)
      : lock_(folder, app::kWakeUpText, app::kWakeUpReply) {
    held_ = lock_.Acquire();
    EXPECT_TRUE(held_) << "the first start holds the lock";
    lock_.OnWake = [this] { ++wakes_; };
    holder_ = std::thread([this] {
      while (held_ && !stop_) {
        pollfd p{lock_.ListenFd(), POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) lock_.Serve();
      }
    });
  }
  ~TFirstStart() {
    stop_ = true;
    holder_.join();
  }
  TFirstStart(const TFirstStart&) = delete;
  TFirstStart& operator=(const TFirstStart&) = delete;

  int Wakes() const { return wakes_; }

 private:
  os::TInstanceLock lock_;
  bool held_ = false;
  std::atomic<int> wakes_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread holder_;
};

}  // namespace apptest
