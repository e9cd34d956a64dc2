// A process that dies in the middle of a commit: a forked child commits with
// the file layer set to end it at its nth write, then the parent reopens the
// file.
#include <gtest/gtest.h>

#include "platform/os/File.h"
#include "tests/engine/storage/DiskTestSupport.h"

namespace zdb {
namespace {

using test::DiskTest;

class CommitCrashTest : public DiskTest {
 protected:
  // Runs the commit under test in a child that ends at its nth write,
  // keeping `keep` bytes of it; the child's exit status.
  int CommitInChild(int nth, int32_t keep) {
    return test::RunInChild([&] {
      auto r = Open();
      SetFirst(*r.manager, 2, 20);
      SetFirst(*r.manager, 3, 30);
      r.manager->RemovePage(0, 4);
      NewPage(*r.manager, 60);
      os::TFileFaults::CrashAtWrite(nth, keep);
      r.manager->ApplyChanges(0);
    });
  }
};

TEST_F(CommitCrashTest, ReopenAfterACrashReportsTheNeedForRepair) {
  {
    auto m = Create();
    for (int i = 0; i < 4; ++i) NewPage(*m, 1);  // pages 2..5
    m->ApplyChanges(0);
  }
  const std::vector<uint8_t> before = Bytes();

  bool completed = false;
  for (int nth = 1; nth < 100 && !completed; ++nth) {
    test::WriteWholeFile(path_, before);
    int status = CommitInChild(nth, 0);
    auto r = Open();
    if (status == 0) {
      // The commit had fewer writes than nth: it completed.
      completed = true;
      EXPECT_FALSE(r.needsRepair);
      EXPECT_EQ(First(*r.manager, 2), 20);
      EXPECT_EQ(First(*r.manager, 6), 60);
      EXPECT_EQ(r.manager->GetHeader()->ChangeCounter, 2);
      continue;
    }
    ASSERT_EQ(status, os::TFileFaults::kCrashExitCode) << nth;
    // Nothing written before the first write (State 1) ended the process;
    // any later crash leaves State 1 behind.
    EXPECT_EQ(r.needsRepair, nth > 1) << nth;
    EXPECT_EQ(r.manager->GetHeader()->ChangeCounter, 1) << nth;
    if (nth == 1) {
      EXPECT_EQ(First(*r.manager, 2), 1);
      EXPECT_EQ(First(*r.manager, 3), 1);
    }
  }
  EXPECT_TRUE(completed);

  // A header write cut right after the State byte also counts.
  test::WriteWholeFile(path_, before);
  ASSERT_EQ(CommitInChild(1, 43), os::TFileFaults::kCrashExitCode);
  EXPECT_TRUE(Open().needsRepair);
}

}  // namespace
}  // namespace zdb
