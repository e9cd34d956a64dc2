#include "platform/rtl/Guid.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "platform/rtl/Exception.h"

using namespace rtl;

TEST(Guid, TextFormRoundTrips) {
  TGUID g;
  g.D1 = 0x0123ABCD;
  g.D2 = 0x00EF;
  g.D3 = 0x4A5B;
  g.D4 = {0x8C, 0x0D, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB};
  EXPECT_EQ(GUIDToString(g), "{0123ABCD-00EF-4A5B-8C0D-0123456789AB}");
  EXPECT_EQ(StringToGUID("{0123ABCD-00EF-4A5B-8C0D-0123456789AB}"), g);
  EXPECT_EQ(StringToGUID("{0123abcd-00ef-4a5b-8c0d-0123456789ab}"), g);  // lower case reads too
  EXPECT_EQ(GUIDToString(TGUID{}), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, MalformedTextsAreRefused) {
  const char* bad[] = {
      "",
      "0123ABCD-00EF-4A5B-8C0D-0123456789AB",     // no braces
      "{0123ABCD-00EF-4A5B-8C0D-0123456789AB",    // one brace
      "{0123ABCD-00EF-4A5B-8C0D-0123456789AB} ",  // trailing blank
      " {0123ABCD-00EF-4A5B-8C0D-0123456789AB}",
      "{0123ABCD00EF-4A5B-8C0D-0123456789ABC}",  // hyphen missing
      "{0123ABC-D00EF-4A5B-8C0D-0123456789AB}",  // hyphen moved
      "{0123ABCD-00EF-4A5B-8C0D-012345-789AB}",  // hyphen among the last digits
      "{0123ABCG-00EF-4A5B-8C0D-0123456789AB}",  // not a hex digit
      "{+123ABCD-00EF-4A5B-8C0D-0123456789AB}",
  };
  for (const char* t : bad) {
    TGUID g;
    EXPECT_FALSE(TryStringToGUID(t, g)) << t;
    try {
      StringToGUID(t);
      ADD_FAILURE() << t;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), std::string("'") + t + "' is not a valid GUID value");
    }
  }
}

TEST(Guid, CreatedGuidsAreRandomVersionFour) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const TGUID g = CreateGUID();
    EXPECT_EQ(g.D3 >> 12, 4);         // version
    EXPECT_EQ(g.D4[0] & 0xC0, 0x80);  // variant
    const std::string s = GUIDToString(g);
    EXPECT_EQ(StringToGUID(s), g);
    EXPECT_TRUE(seen.insert(s).second) << s;
  }
}

// The random bytes come from a pool: a child process after fork must not
// hand out the ones its parent hands out next.
TEST(Guid, AChildProcessNeverRepeatsItsParentsNextGuid) {
  CreateGUID();  // the pool holds bytes now
  int channel[2];
  ASSERT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const TGUID g = CreateGUID();
    const ssize_t written = write(channel[1], &g, sizeof g);
    _exit(written == static_cast<ssize_t>(sizeof g) ? 0 : 1);
  }
  close(channel[1]);
  TGUID theirs;
  ASSERT_EQ(read(channel[0], &theirs, sizeof theirs), static_cast<ssize_t>(sizeof theirs));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(CreateGUID(), theirs);
}
