// Covers: app/lists/Category, app/jobs/RebuildTotals
// A category whose row still holds totals of items it no longer has
// (SR0140, SR1110 and the rest, as a crash could leave them) cannot be
// deleted; the full recovery rebuilds its totals to zero from the items,
// and then the category editor deletes it. Run All on the closed file.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/datamodel/forms/SmallDialogs.h"
#include "app/lists/Category.h"
#include "app/lists/ListEditors.h"
#include "app/main/BooksetSettings.h"
#include "schema/ListsFields.h"
#include "tests/app/jobs/JobsTestSupport.h"

namespace app::test {
namespace {

using ui::testing::Click;
using ui::testing::ModalScript;

class CategoryAfterRecoveryTest : public JobsTest {
 protected:
  // Deletes Lamps in its editor, `answers` expecting what it shows;
  // answers the message line.
  std::string DeleteLamps(const std::function<void(ModalScript&)>& answers) {
    ModalScript script;
    std::string line;
    script.Form<TfrmCategory>([&](TfrmCategory& f) {
      answers(script);
      Click(f.cmdDelete);
      line = f.txtMessage->Text();
      if (f.Visible() && f.ModalResult() == ui::mrNone) f.Close();
      return ui::mrNone;
    });
    RunListEditor(TListType::Category, TListEditorMode::Edit, "Lamps");
    return line;
  }
  bool HasLamps() {
    TDataMod::OpenOnFirstUse(*dm().Lists20, "ByName");
    return dm().Lists20->LocateKey({0, 0, "C", 0, "LAMPS"});
  }
};

TEST_F(CategoryAfterRecoveryTest, ACategoryEmptiedByTheFullRecoveryCanBeDeleted) {
  Rows rows = RollUpRows();
  verifier::test::Change(
      rows, "Lists",
      {{schema::lists::Book, 0}, {schema::lists::ListType, "C"}, {schema::lists::Entry, 2}},
      {{schema::lists::ItemCount, 1},
       {schema::lists::CurrentValue, 20},
       {schema::lists::ItemsLocated, 1},
       {schema::lists::LooseItems, 1}});
  Restart(rows);
  Settings.ConfirmAdditions = Settings.ConfirmChanges = Settings.ConfirmNameChanges = false;
  DeleteLamps([](ModalScript& script) {
    ExpectWarningBox(script, "Category is in use.", "Delete not allowed.");
  });
  EXPECT_TRUE(HasLamps());
  {
    ModalScript script;
    EXPECT_TRUE(RunFullRecoveryWindow());
  }
  EXPECT_EQ(IntAt(dm().Lists, {0, 0, "C", 0, 2}, "SR1110"), 0);
  EXPECT_EQ(DeleteLamps([](ModalScript& script) { script.Form<TfrmNotifyLong>(ui::mrOk); }),
            " Deletion of Lamps was successful.");
  EXPECT_FALSE(HasLamps());
  ExpectVerified("the emptied category deleted");
}

}  // namespace
}  // namespace app::test
