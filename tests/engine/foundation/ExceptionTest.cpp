/*
 * Checks the finished text of an engine error, which is the message followed by the native code,
 * for both ways of building one. A table of ready-made exceptions is compared through the message,
 * the C string and the number, and a second test throws one and catches it by its base class.
 */
#include "engine/foundation/ZDBException.h"

#include <gtest/gtest.h>

namespace zdb {
namespace {

// The constructor pads the code to five places with zeros and CreateFmt pads it with spaces, so 42
// ends as 00042 in one form and as three spaces and 42 in the other.
TEST(EZDBException, MessageEndsWithTheCodeInEachConstructorsForm) {
  struct Case {
    EZDBException e;
    const char* message;
    int32_t code;
  } cases[] = {
      {EZDBException(30016, "Value is Null"), "Value is Null - Native error: 30016", 30016},
      {EZDBException(42, "Short"), "Short - Native error: 00042", 42},
      {EZDBException::CreateFmt(42, "Short"), "Short - Native error:    42", 42},
      {EZDBException::CreateFmt(30004, "Memory limit exceeded (Limit = %d bytes)", int64_t{1000}),
       "Memory limit exceeded (Limit = 1000 bytes) - Native error: 30004", 30004},
      {EZDBException::CreateFmt(10105, "Cannot open file. FileName = %s, Mode = %d",
                                std::string("a.dbo"), 2),
       "Cannot open file. FileName = a.dbo, Mode = 2 - Native error: 10105", 10105},
      // Arguments that do not fit the format never lose the error itself.
      {EZDBException::CreateFmt(10394, "Invalid bit no = %d", "text"),
       "Invalid bit no = %d Arguments are invalid! - Native error: 10394", 10394},
      {EZDBException::CreateFmt(10394, "Invalid bit no = %d, number of bits = %d", 5),
       "Invalid bit no = %d, number of bits = %d Arguments are invalid! - Native error: 10394",
       10394},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.e.Message(), c.message);
    EXPECT_STREQ(c.e.what(), c.message);
    EXPECT_EQ(c.e.NativeError(), c.code);
  }
}

TEST(EZDBException, IsCaughtAsTheRunTimeLibrarysException) {
  try {
    throw EZDBException(30001, "Invalid pointer");
  } catch (const rtl::Exception& e) {
    // The base class already holds the whole text, suffix included, so a handler that knows only
    // the base type still shows the code.
    EXPECT_EQ(e.Message(), "Invalid pointer - Native error: 30001");
  }
}

}  // namespace
}  // namespace zdb
