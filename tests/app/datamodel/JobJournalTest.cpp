// Covers: app/datamodel/JobJournal
// A job's start in the journal leaves nothing of the job before it: the
// book, number, count and names an earlier job (a rename, a book deletion)
// left on the System row go back to 0 and empty.
#include <gtest/gtest.h>

#include <string>

#include "app/datamodel/JobJournal.h"
#include "tests/app/datamodel/RollUpFixture.h"

namespace app::test {
namespace {

class JobJournalTest : public RollUpTest {};

TEST_F(JobJournalTest, AStartWritesItsJobAndClearsWhatTheJobBeforeLeft) {
  struct Case {
    const char* name;
    TJobJournalStart start;
    const char* journal;  // SC0090 to SC0150, ";"-separated
  };
  const Case cases[] = {
      {"a claim closing",
       {.Kind = 2, .Phase = '1', .ListLetter = 'C', .Entry = 7},
       "2;1;1;0;0;C;7;0;;;"},
      {"the value run", {.Kind = 5}, "5;1;0;0;0;0;0;0;;;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zdb::TZDBTable& system = At(dm().System, {0});
    system.Edit();
    system.FieldByName("SC0090")->SetAsInteger(4);
    system.FieldByName("SC0095")->SetAsString("2");
    system.FieldByName("SC0096")->SetAsString("3");
    system.FieldByName("SC0100")->SetAsInteger(31);
    system.FieldByName("SC0110")->SetAsInteger(12);
    system.FieldByName("SC0114")->SetAsString("X");
    system.FieldByName("SC0120")->SetAsInteger(9);
    system.FieldByName("SC0130")->SetAsInteger(40);
    system.FieldByName("SC0140")->SetAsString("OLD NAME");
    system.FieldByName("SC0150")->SetAsString("NEW NAME");
    system.Post();

    system.Edit();
    SetJobJournalStart(system, c.start);
    system.Post();

    zdb::TZDBTable& written = At(dm().System, {0});
    std::string journal;
    for (const char* field : {"SC0090", "SC0095", "SC0096", "SC0100", "SC0110", "SC0114", "SC0120",
                              "SC0130", "SC0140", "SC0150"})
      journal += written.FieldByName(field)->AsString() + ";";
    EXPECT_EQ(journal, c.journal);
  }
}

}  // namespace
}  // namespace app::test
