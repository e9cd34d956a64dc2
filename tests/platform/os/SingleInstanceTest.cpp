// One instance per user: the private folder, the lock held for the
// holder's life, and the wake-up of the holder by a second process.
#include "platform/os/SingleInstance.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "tests/platform/os/TempFolder.h"

namespace {

constexpr uint32_t kId = 572;
constexpr int32_t kReply = 7002;
const std::string kText = "wake-up text";

std::string WithZero(const std::string& text) {
  return text + std::string(1, '\0');
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Runs `second` in a child process (its exit status is its verdict) while
// this process serves the lock's socket; the child's exit status.
int RunBeside(os::TInstanceLock& holder, const std::function<int()>& second) {
  pid_t child = ::fork();
  if (child == 0) ::_exit(second());
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int status = -1;
  while (std::chrono::steady_clock::now() < give_up) {
    pollfd p{holder.ListenFd(), POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) holder.Serve();
    if (::waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, &status, 0);
  return 101;
}

// What a second start does: fails to take the lock, sends `data`, and
// exits 0 when the reply is `expected` (nullopt: no reply at all).
std::function<int()> SecondStart(const std::string& folder, const std::string& data,
                                 std::optional<int32_t> expected) {
  return [=] {
    os::TInstanceLock mine(folder, kText, kReply);
    if (mine.Acquire()) return 2;  // the first's lock must hold
    if (mine.Error() != 0) return 3;
    return os::SendToInstance(folder, kId, data, 5000) == expected ? 0 : 4;
  };
}

// A sender of a header claiming `length` bytes, then `data`: exits 0 when
// the holder closes the connection without a reply.
std::function<int()> RawMessage(const std::string& folder, uint32_t length,
                                const std::string& data) {
  return [=] {
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::string path = folder + "/wake";
    path.copy(a.sun_path, path.size());
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return 5;
    uint8_t header[8] = {0x3C, 0x02, 0, 0};  // 572
    for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>(length >> (8 * i));
    if (::write(s, header, 8) != 8) return 6;
    if (!data.empty() && ::write(s, data.data(), data.size()) != ssize_t(data.size())) return 6;
    char reply[4];
    return ::read(s, reply, 4) == 0 ? 0 : 7;
  };
}

TEST(InstanceFolder, IsPrivateToTheUserAndFallsBackWhenTheRuntimeFolderIsNot) {
  os::test::TempFolder temp;
  std::string runtime = temp.File("run");
  std::string fallback = temp.File("tmp");
  ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
  ASSERT_EQ(::mkdir(fallback.c_str(), 01777), 0);
  std::string uid = std::to_string(::geteuid());

  int error = -1;
  std::string folder = os::InstanceFolder("tallyo", runtime, fallback, &error);
  EXPECT_EQ(folder, runtime + "/tallyo");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(os::InstanceFolder("tallyo", runtime, fallback), folder) << "found again";

  struct Case {
    const char* what;
    std::string runtime;
  } fallbacks[] = {
      {"unset", ""},
      {"relative", "run"},
      {"missing", temp.File("nowhere")},
  };
  for (const Case& c : fallbacks)
    EXPECT_EQ(os::InstanceFolder("tallyo", c.runtime, fallback), fallback + "/tallyo-" + uid)
        << c.what;
  ASSERT_EQ(::chmod(runtime.c_str(), 0755), 0);
  EXPECT_EQ(os::InstanceFolder("tallyo", runtime, fallback), fallback + "/tallyo-" + uid)
      << "a runtime folder others may enter is not used";

  // A folder of the name that others may enter, or a link put there, is
  // refused rather than used.
  ASSERT_EQ(::chmod((fallback + "/tallyo-" + uid).c_str(), 0755), 0);
  EXPECT_EQ(os::InstanceFolder("tallyo", "", fallback, &error), "");
  EXPECT_EQ(error, EPERM);
  ASSERT_EQ(::symlink(runtime.c_str(), (fallback + "/other-" + uid).c_str()), 0);
  EXPECT_EQ(os::InstanceFolder("other", "", fallback, &error), "");
  EXPECT_EQ(error, EPERM);
}

TEST(InstanceLock, IsHeldForTheHoldersLifeOnly) {
  os::test::TempFolder temp;
  auto first = std::make_unique<os::TInstanceLock>(temp.Path(), kText, kReply);
  ASSERT_TRUE(first->Acquire());
  EXPECT_GE(first->ListenFd(), 0);
  EXPECT_EQ(ModeOf(temp.File("lock")), 0600u);

  // Another open of the lock, even in this process, finds it taken.
  os::TInstanceLock second(temp.Path(), kText, kReply);
  EXPECT_FALSE(second.Acquire());
  EXPECT_EQ(second.Error(), 0);
  EXPECT_EQ(second.ListenFd(), -1);

  first.reset();
  EXPECT_TRUE(second.Acquire()) << "the lock goes with its holder";
}

TEST(InstanceLock, ASecondProcessWakesTheHolderAndGetsTheReply) {
  os::test::TempFolder temp;
  os::TInstanceLock holder(temp.Path(), kText, kReply);
  ASSERT_TRUE(holder.Acquire());
  int wakes = 0;
  holder.OnWake = [&] { ++wakes; };

  struct Case {
    const char* what;
    uint32_t id;
    std::string data;
    int wakes;
  } cases[] = {
      {"the wake text", kId, WithZero(kText), 1},
      {"another identifier: only the text counts", 4711, WithZero(kText), 1},
      {"the text without its zero", kId, kText, 1},
      {"bytes after the zero are not read", kId, WithZero(kText) + "tail", 1},
      {"another text", kId, WithZero("hello"), 0},
      {"a longer text", kId, WithZero(kText + "!"), 0},
      {"no data", kId, "", 0},
  };
  for (const Case& c : cases) {
    wakes = 0;
    std::string folder = temp.Path();
    int status = RunBeside(holder, [&] {
      os::TInstanceLock mine(folder, kText, kReply);
      if (mine.Acquire() || mine.Error() != 0) return 2;
      return os::SendToInstance(folder, c.id, c.data, 5000) == kReply ? 0 : 4;
    });
    EXPECT_EQ(status, 0) << c.what;
    EXPECT_EQ(wakes, c.wakes) << c.what;
  }
}

TEST(InstanceLock, RefusesOtherUsersAndOversizedOrLateMessagesWithoutAnswering) {
  os::test::TempFolder temp;
  os::TInstanceLock holder(temp.Path(), kText, kReply);
  ASSERT_TRUE(holder.Acquire());
  holder.SetTimeout(200);
  int wakes = 0;
  holder.OnWake = [&] { ++wakes; };

  // Another user's process, as the socket's credentials would tell it.
  holder.SetPeerUidFunction([](int, uid_t* uid) {
    *uid = ::geteuid() + 1;
    return true;
  });
  EXPECT_EQ(RunBeside(holder, SecondStart(temp.Path(), WithZero(kText), std::nullopt)), 0);
  holder.SetPeerUidFunction([](int, uid_t*) { return false; });
  EXPECT_EQ(RunBeside(holder, SecondStart(temp.Path(), WithZero(kText), std::nullopt)), 0);
  EXPECT_EQ(wakes, 0);
  holder.SetPeerUidFunction([](int, uid_t* uid) {
    *uid = ::geteuid();
    return true;
  });

  // A length above the cap is not read at all; a message that stops
  // half-way is dropped when its time is up. Neither is answered.
  EXPECT_EQ(RunBeside(holder, RawMessage(temp.Path(), 4089, "")), 0);
  EXPECT_EQ(RunBeside(holder, RawMessage(temp.Path(), 20, "wake")), 0);
  EXPECT_EQ(wakes, 0);
  // The sender refuses to send more than the cap.
  EXPECT_EQ(os::SendToInstance(temp.Path(), kId, std::string(os::kMaxInstanceMessage, 'x'), 100),
            std::nullopt);

  // The holder still serves a proper wake-up afterwards.
  EXPECT_EQ(RunBeside(holder, SecondStart(temp.Path(), WithZero(kText), kReply)), 0);
  EXPECT_EQ(wakes, 1);
}

}  // namespace
