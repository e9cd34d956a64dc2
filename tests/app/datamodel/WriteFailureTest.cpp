// The words of a failed write: a full disk and a used-up quota said as
// such, anything else with the system's reason; the folder in each.
#include "app/datamodel/WriteFailure.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace app {
namespace {

TEST(WriteFailureText, NamesTheCauseAndTheFolder) {
  const struct {
    int Error;
    const char* Text;
  } cases[] = {
      {ENOSPC, "The disk is full: there is no room in /data/dbolibrary1."},
      {EDQUOT, "The disk quota is used up: there is no room in /data/dbolibrary1."},
      {EROFS, "Writing in /data/dbolibrary1 failed: Read-only file system."},
  };
  for (const auto& c : cases) EXPECT_EQ(WriteFailure(c.Error, "/data/dbolibrary1"), c.Text);
}

}  // namespace
}  // namespace app
