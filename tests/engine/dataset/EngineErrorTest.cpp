// The engine's record results as exceptions: the text of every result code,
// the cursor's own message for -8, codes without a text, and the class
// through which a database-error handler catches them.
#include <gtest/gtest.h>

#include <string>

#include "engine/dataset/ZDBEngineError.h"
#include "engine/storage/cursor/ZDBCursor.h"
#include "platform/db/Errors.h"

namespace zdb {
namespace {

struct ResultCase {
  int32_t code;
  const char* text;  // given with the code (only -8 uses it)
  const char* message;
};

TEST(EngineError, EveryResultCodeHasItsMessageAndIsADatabaseError) {
  const ResultCase cases[] = {
      {-1, "", "Engine Error # -1 Error adding record"},
      {-2, "", "Engine Error # -2 Error updating record"},
      {-3, "", "Engine Error # -3 Error deleting record"},
      {-4, "", "Engine Error # -4 Error updating record - record was modified by other process"},
      {-5, "", "Engine Error # -5 Error deleting record - record was modified by other process"},
      {-6, "", "Engine Error # -6 Error updating record - record was deleted by other process"},
      {-7, "", "Engine Error # -7 Error deleting record - record was deleted by other process"},
      {-8, "Field 'Qty' must be at least 1", "Engine Error # -8 Field 'Qty' must be at least 1"},
      {-8, "", "Engine Error # -8 "},
      {-9, "ignored", "Engine Error # -9 Cannot update record in temporary mode"},
      {-10, "", "Engine Error # -10 Cannot delete record in temporary mode"},
      {-11, "", "Engine Error # -11 Cannot cancel operation in temporary mode"},
      {-12, "", "Engine Error # -12 Record is locked"},
      {-13, "", "Engine Error # -13 Table is locked"},
      // Codes outside the table have no text: the message ends with the blank.
      {5, "ignored", "Engine Error # 5 "},
      {-14, "", "Engine Error # -14 "},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.code);
    try {
      RaiseEngineResult(c.code, c.text);
      ADD_FAILURE() << "nothing raised";
    } catch (const db::EDatabaseError& e) {
      EXPECT_EQ(e.Message(), c.message);
      auto* engine = dynamic_cast<const EZDBEngineError*>(&e);
      ASSERT_NE(engine, nullptr);
      EXPECT_EQ(engine->ErrorCode(), c.code);
      EXPECT_EQ("Engine Error # " + std::to_string(c.code) + " " + engine->ErrorText(), c.message);
    }
  }
}

TEST(EngineError, SuccessRaisesNothing) {
  EXPECT_NO_THROW(RaiseEngineResult(rcOK, "ignored"));
  EXPECT_THROW(RaiseEngineError(rcRecordLocked, ""), EZDBEngineError);
}

}  // namespace
}  // namespace zdb
