// The full data recovery in its window: the totals, counters, cross
// references and snapshots rebuilt from the items, judged by the verifier.
#include <gtest/gtest.h>

#include "app/jobs/FullRecovery.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

class FullRecoveryTest : public JobsTest {};

TEST_F(FullRecoveryTest, TheConsistentInventoryComesOutVerified) {
  EXPECT_TRUE(RunFullRecoveryWindow());
  ExpectVerified("recovered");
}

}  // namespace
}  // namespace app::test
