// Covers: app/main/BooksetRow.
// The option dialogs and their hub: nothing written without a change, each
// dialog's positions of the flag strings (the others kept), the failure
// message of a missing row, the key filters and Enter chains as tables, and
// the special rules of each dialog.
#include "app/main/OptionDialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/datamodel/DateTexts.h"
#include "app/main/EntryDefaults.h"
#include "app/main/ListFonts.h"
#include "platform/rtl/Numbers.h"
#include "schema/SystemFields.h"
#include "tests/app/main/MainTestSupport.h"

namespace app {
namespace {

using apptest::ExpectMsgBox;
using ui::testing::Click;
using ui::testing::Keys;
using ui::testing::ModalScript;

// As stored by the fixture.
constexpr const char* kOptions = "FFTFTTFFFFFF0FFFFTFFFFFF";  // SC2070
constexpr const char* kBeeps = "FFFFTFFFFFFFFFFFFFFFFFFF";    // SC1910

// Shows a dialog with the user's part; the part ends by OK or Cancel.
template <class T>
void ShowDialog(const std::function<void(T&, ModalScript&)>& act) {
  // The dialog has no owner, so the unique_ptr frees it. The script must be filled before
  // ShowModal, which returns only when the dialog has closed; returning mrNone leaves the result
  // to the button that act clicked.
  std::unique_ptr<T> dialog(ui::Create<T>(nullptr));
  ModalScript script;
  script.Form<T>([&](T& d) {
    act(d, script);
    return ui::mrNone;
  });
  dialog->ShowModal();
  // Verified after the dialog has closed, when every scripted step should have been used.
  script.Verify();
}

// The user's part for any of the dialogs: press OK.
struct AnyDialog {
  const char* name;
  // Takes the user's part in terms of the common base class, so that dialogs of different types
  // fit in one table.
  std::function<void(std::function<void(TOptionDialog&, ModalScript&)>)> run;
};
// T is fixed inside the lambda, while act sees just a TOptionDialog&. An act that needs a control
// of one particular dialog has to cast down to that same T.
template <class T>
AnyDialog Dialog(const char* name) {
  return {name, [](std::function<void(TOptionDialog&, ModalScript&)> act) {
            ShowDialog<T>([&](T& d, ModalScript& script) { act(d, script); });
          }};
}
// Later tests pick dialogs by index, 0 for backup to 5 for size and location, so a new entry
// belongs at the end.
const AnyDialog kDialogs[] = {
    Dialog<TfrmBackupOptionsZDB>("backup"),    Dialog<TfrmConfirmOptions>("confirm"),
    Dialog<TfrmCurrentValue>("current value"), Dialog<TfrmDateOptions>("dates"),
    Dialog<TfrmGeneralOptions>("general"),     Dialog<TfrmSizeLocOptions>("size and location"),
};

// Each test starts with an open bookset and the fixture's stored options. Tests that need other
// values, or a new start for each case, call TearDown and Open themselves; posts_ counts the
// writes.
class OptionDialogsTest : public apptest::BooksetTest {
 protected:
  void SetUp() override { Open(); }
};

TEST_F(OptionDialogsTest, OkWithoutAChangeWritesNothing) {
  // All the dialogs run on the same open bookset, so the count must stay at 0 through the whole
  // loop.
  for (const AnyDialog& dialog : kDialogs) {
    SCOPED_TRACE(dialog.name);
    dialog.run([](TOptionDialog& d, ModalScript&) { Click(d.cmdOk); });
    EXPECT_EQ(posts_, 0);
  }
  // Nor does Cancel after changes.
  ShowDialog<TfrmConfirmOptions>([](TfrmConfirmOptions& d, ModalScript&) {
    Click(d.ckbConfirmAdds);
    Click(d.cmdCancel);
  });
  EXPECT_EQ(posts_, 0);
  // Cancel must also leave the options in memory alone, not just the stored row.
  EXPECT_FALSE(Settings.ConfirmAdditions);
}

TEST_F(OptionDialogsTest, EachDialogWritesItsFieldsAndKeepsThePositionsOfOthers) {
  struct Case {
    const char* what;
    std::function<void()> user;
    // The fields to read back as text, including some the user did not touch, to show that they
    // keep their values.
    std::vector<std::pair<schema::FieldSpec, std::string>> stored;
    std::function<bool()> inMemory;
  };
  // Flag strings are compared whole. In the first case, counting from 1, additions turn position 4
  // from F to T and deletions turn position 6 from T to F; the T at 3, 5 and 18 and the '0' at 13
  // belong to others and must survive.
  const Case cases[] = {
      {"confirm: additions on, beep on messages",
       [] {
         ShowDialog<TfrmConfirmOptions>([](TfrmConfirmOptions& d, ModalScript&) {
           Click(d.ckbConfirmAdds);
           // Deletions are on in the fixture, so this click switches them off.
           Click(d.ckbConfirmDeletes);
           Click(d.ckbBeepMessages);
           Click(d.cmdOk);
         });
       },
       {{schema::system::Options, "FFTTTFFFFFFF0FFFFTFFFFFF"},
        {schema::system::BeepOptions, "FFFTTFFFFFFFFFFFFFFFFFFF"}},
       [] { return Settings.ConfirmAdditions && !Settings.ConfirmDeletions && BeepOnMessages; }},
      {"backup: only the days",
       [] {
         ShowDialog<TfrmBackupOptionsZDB>([](TfrmBackupOptionsZDB& d, ModalScript&) {
           // The index counts from 0 and the list starts at one day, so index 6 is 7 days. The
           // reminder itself stays off, and the days are stored all the same.
           ui::testing::Choose(d.cbxDays, 6);
           Click(d.cmdOk);
         });
       },
       {{schema::system::BackupReminderDays, "7"},
        {schema::system::BackupReminderOn, "False"},
        {schema::system::Options, kOptions}},
       [] { return Settings.BackupReminderDays == 7; }},
      {"backup: reminder and descriptions",
       [] {
         ShowDialog<TfrmBackupOptionsZDB>([](TfrmBackupOptionsZDB& d, ModalScript&) {
           Click(d.ckbReminderOn);
           EXPECT_TRUE(d.cbxDays->Enabled());
           // Sets position 12 of the option string and nothing else in it; the days keep the
           // fixture's 3.
           Click(d.ckbDescriptions);
           Click(d.cmdOk);
         });
       },
       {{schema::system::BackupReminderOn, "True"},
        {schema::system::BackupReminderDays, "3"},
        {schema::system::Options, "FFTFTTFFFFFT0FFFFTFFFFFF"}},
       [] { return Settings.BackupReminderOn && Settings.BackupDescriptionsOn; }},
      {"dates: day first with dashes",
       [] {
         ShowDialog<TfrmDateOptions>([](TfrmDateOptions& d, ModalScript&) {
           // Two flags make up the format: the first is T for day first, the second T for dashes.
           // Month first with dashes, in the next case, is therefore "FT".
           Click(d.rbnDayDash);
           Click(d.cmdOk);
         });
       },
       {{schema::system::DateFormat, "TT"}},
       [] { return DayFirstOption && DashDatesOption; }},
      {"dates: month first with dashes",
       [] {
         ShowDialog<TfrmDateOptions>([](TfrmDateOptions& d, ModalScript&) {
           Click(d.rbnMonthDash);
           Click(d.cmdOk);
         });
       },
       {{schema::system::DateFormat, "FT"}},
       [] { return !DayFirstOption && DashDatesOption; }},
      {"size: a room full limit needs every size",
       [] {
         ShowDialog<TfrmSizeLocOptions>([](TfrmSizeLocOptions& d, ModalScript&) {
           // This one click checks three other boxes, since a room limit cannot be worked out
           // without the sizes. With the item location that makes five of the seven flags T.
           Click(d.ckbRoomFull);
           EXPECT_TRUE(d.ckbBoxSize->Checked() && d.ckbItemSize->Checked() &&
                       d.ckbRoomSize->Checked());
           Click(d.ckbItemLocation);
           Click(d.cmdOk);
         });
       },
       {{schema::system::SizeOptions, "FTTTTFT"}},
       [] {
         return Settings.RoomFullLimitOn && Settings.RequireRoomSize &&
                Settings.RequireItemLocation;
       }},
      {"size: a box full limit checks box and item size, unchecking changes nothing else",
       [] {
         ShowDialog<TfrmSizeLocOptions>([](TfrmSizeLocOptions& d, ModalScript&) {
           Click(d.ckbBoxFull);
           EXPECT_FALSE(d.ckbRoomSize->Checked());
           // The second click takes the limit back, but the sizes it checked stay checked. The
           // stored string then has T for the box location (position 1) and the two sizes (3 and
           // 4), and F for the limit (6).
           Click(d.ckbBoxFull);
           EXPECT_TRUE(d.ckbBoxSize->Checked() && d.ckbItemSize->Checked());
           Click(d.ckbBoxLocation);
           Click(d.cmdOk);
         });
       },
       {{schema::system::SizeOptions, "TFTTFFF"}},
       [] { return Settings.RequireBoxSize && !Settings.BoxFullLimitOn; }},
      {"general: boxes, the sign and the grid years",
       [] {
         ShowDialog<TfrmGeneralOptions>([](TfrmGeneralOptions& d, ModalScript&) {
           EXPECT_TRUE(d.rbnMinus->Checked());
           EXPECT_FALSE(d.ckbMACRS->Enabled());
           EXPECT_FALSE(d.ckbClassicEnabled->Enabled());
           Click(d.ckbDeleteGuard);
           Click(d.ckbGrayedOut);
           Click(d.ckbEnterAsTab);
           Click(d.ckbMerchantRequired);
           // Choosing parentheses clears position 3 of the option string, the flag that had
           // rbnMinus checked at the start.
           Click(d.rbnParans);
           d.edtValueGridMax->SetText("12");
           Click(d.cmdOk);
         });
       },
       {{schema::system::DeleteGuardOn, "True"},
        {schema::system::GrayEmptyGrid, "True"},
        {schema::system::ValueGridYears, "12"},
        {schema::system::Options, "FFFFTTFTFTFF0FFFFTFFFFFF"}},
       [] {
         return Settings.DeleteGuardOn && Settings.GridGrayedOut && Settings.EnterMovesFocus &&
                Settings.MerchantRequired && !Settings.NegativeWithMinus &&
                Settings.ValueGridMaxYears == 12;
       }},
      {"current value: a percentage of the amount paid",
       [] {
         ShowDialog<TfrmCurrentValue>([](TfrmCurrentValue& d, ModalScript&) {
           // The basis and its rate are set together, because OK refuses a chosen basis whose rate
           // is zero.
           Click(d.rbnPaid);
           d.edtPaidRate->SetText("12.5");
           Click(d.cmdOk);
         });
       },
       {{schema::system::ValueBasis, "P"},
        {schema::system::PaidPercent, "12.5"},
        {schema::system::ReplacementPercent, "0"}},
       [] { return Settings.CurrentValueBasis == 'P' && Settings.PaidPercent == 12.5; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the fixture's row and the write count, so that no case sees the changes of the one
    // before.
    TearDown();
    Open();
    c.user();
    // However many fields a dialog changes, they go out in a single write.
    EXPECT_EQ(posts_, 1);
    for (const auto& [field, value] : c.stored) EXPECT_EQ(Stored(field.Name), value) << field.Name;
    EXPECT_TRUE(c.inMemory());
    // Row 0 is another bookset's.
    EXPECT_EQ(Stored("SC2070", 0), std::string(24, 'F'));
  }
}

TEST_F(OptionDialogsTest, CurrentValueWithBothEditsEmptyStoresZeroes) {
  TearDown();
  // Fractional rates check the way in as well: the edits must show 5.5 and 6.25 before they are
  // emptied.
  Open({{schema::system::ValueBasis, "P"},
        {schema::system::PaidPercent, 5.5},
        {schema::system::ReplacementPercent, 6.25}});
  ShowDialog<TfrmCurrentValue>([](TfrmCurrentValue& d, ModalScript&) {
    EXPECT_TRUE(d.rbnPaid->Checked());
    EXPECT_EQ(d.edtPaidRate->Text(), "5.5");
    EXPECT_EQ(d.edtReplaceRate->Text(), "6.25");
    d.edtPaidRate->SetText("");
    d.edtReplaceRate->SetText("");
    // With neither basis chosen, the check for a zero rate does not apply, so empty edits are
    // accepted and stored as 0.
    Click(d.rbnNone);
    Click(d.cmdOk);
  });
  EXPECT_EQ(Stored("SC1970"), "N");
  EXPECT_EQ(Stored("SC1980"), "0");
  EXPECT_EQ(Stored("SC1990"), "0");
}

TEST_F(OptionDialogsTest, AShortStoredFlagStringIsFilledOutWithF) {
  TearDown();
  // Both strings end before the positions the dialog sets: name changes are at 7 in the options
  // and beep on changes at 2 in the beeps. "TTT" must keep its three flags, gain F up to position
  // 6, then the T, then F up to 24.
  Open({{schema::system::Options, "TTT"}, {schema::system::BeepOptions, ""}});
  ShowDialog<TfrmConfirmOptions>([](TfrmConfirmOptions& d, ModalScript&) {
    Click(d.ckbNameChanges);
    Click(d.ckbBeepChanges);
    Click(d.cmdOk);
  });
  EXPECT_EQ(Stored("SC2070"), "TTTFFFTFFFFFFFFFFFFFFFFF");
  EXPECT_EQ(Stored("SC1910"), "FTFFFFFFFFFFFFFFFFFFFFFF");
}

TEST_F(OptionDialogsTest, GeneralOptionsStoreClassicOffAndTheGridYearsFromAnEmptyOrZeroEdit) {
  for (const char* typed : {"0", ""}) {
    SCOPED_TRACE(typed);
    TearDown();
    // The T at position 19 is the Windows classic option, as the assertion below confirms.
    Open({{schema::system::ValueGridYears, 15},
          {schema::system::Options, "FFFFFFFFFFFFFFFFFFTFFFFF"}});
    ASSERT_TRUE(Settings.WindowsClassicOption);
    ShowDialog<TfrmGeneralOptions>([typed](TfrmGeneralOptions& d, ModalScript&) {
      // The box shows unchecked although the option is on in memory, so OK writes F at position 19
      // without any click on it.
      EXPECT_FALSE(d.ckbClassicEnabled->Checked());
      EXPECT_EQ(d.edtValueGridMax->Text(), "15");
      // Both an empty edit and 0 are stored as 99, not as 0 and not as the former 15.
      d.edtValueGridMax->SetText(typed);
      Click(d.cmdOk);
    });
    EXPECT_EQ(Stored("SC2610"), "99");
    EXPECT_EQ(Stored("SC2070"), std::string(24, 'F'));
    EXPECT_FALSE(Settings.WindowsClassicOption);
  }
}

TEST_F(OptionDialogsTest, AMissingRowGivesTheFailureMessageAndKeepsTheDialogOpen) {
  struct Case {
    AnyDialog dialog;
    const char* message;
    // Each case needs a real change: without one, OK writes nothing and the missing row would go
    // unnoticed.
    std::function<void(TOptionDialog&)> change;
  };
  // The cast in each change must name the type that the same line's dialog creates, so the indexes
  // and the casts have to be kept in step.
  const Case cases[] = {
      {kDialogs[0], "Update of Backup Options FAILED",
       [](TOptionDialog& d) { Click(static_cast<TfrmBackupOptionsZDB&>(d).ckbDescriptions); }},
      {kDialogs[1], "Update of Confirmation Options FAILED",
       [](TOptionDialog& d) { Click(static_cast<TfrmConfirmOptions&>(d).ckbBeepAdds); }},
      {kDialogs[2], "Update of Current Value Options has FAILED",
       [](TOptionDialog& d) { static_cast<TfrmCurrentValue&>(d).edtReplaceRate->SetText("3"); }},
      {kDialogs[3], "Update of Date Options has FAILED",
       [](TOptionDialog& d) { Click(static_cast<TfrmDateOptions&>(d).rbnDaySlash); }},
      {kDialogs[4], "Update of General Options has FAILED",
       [](TOptionDialog& d) { Click(static_cast<TfrmGeneralOptions&>(d).ckbCategory); }},
      {kDialogs[5], "Update of Size & Location Options FAILED",
       [](TOptionDialog& d) { Click(static_cast<TfrmSizeLocOptions&>(d).ckbItemSize); }},
      {Dialog<TfrmGlobalDefaults>("entry defaults"), "Update of Global Defaults has FAILED",
       [](TOptionDialog& d) { Click(static_cast<TfrmGlobalDefaults&>(d).ckbPolicy); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog.name);
    TearDown();
    Open();
    // Deleted after Open, so the options are already in memory and the dialog can show them; only
    // the write finds no row.
    DeleteBooksetRow();
    c.dialog.run([&](TOptionDialog& d, ModalScript& script) {
      // Scripted before the click on OK, as the box is answered while that click is still running.
      ExpectMsgBox(script, c.message, "", msganswer::Ok);
      c.change(d);
      Click(d.cmdOk);
      // The failed write must not close the dialog, so Cancel is what ends it.
      EXPECT_EQ(d.ModalResult(), ui::mrNone);
      Click(d.cmdCancel);
    });
    EXPECT_EQ(posts_, 0);
  }
  // The in-memory options keep the new values.
  EXPECT_TRUE(Settings.EntryDefaults.UsePolicy);
}

TEST_F(OptionDialogsTest, BackupDaysAreCorrectedAndFollowTheReminder) {
  // Days run from 1 to 14: 0 becomes the default of 3, 20 is cut to 14, and the values within the
  // range stay. The list shows them with two digits.
  const struct {
    int32_t stored;
    const char* shown;
  } cases[] = {{0, "03"}, {20, "14"}, {1, "01"}, {14, "14"}, {9, "09"}};
  for (const auto& c : cases) {
    Settings.BackupReminderDays = c.stored;
    ShowDialog<TfrmBackupOptionsZDB>([&](TfrmBackupOptionsZDB& d, ModalScript&) {
      EXPECT_EQ(d.cbxDays->Text(), c.shown) << c.stored;
      EXPECT_FALSE(d.cbxDays->Enabled());
      Click(d.ckbReminderOn);
      EXPECT_TRUE(d.cbxDays->Enabled());
      // Clicking the reminder off again must disable the days once more; they follow the box both
      // ways.
      Click(d.ckbReminderOn);
      EXPECT_FALSE(d.cbxDays->Enabled());
      Click(d.cmdCancel);
    });
    // The corrected number is in memory although the dialog was cancelled, so the correction
    // happens on showing and not on OK.
    EXPECT_EQ(Settings.BackupReminderDays, rtl::StrToInt(c.shown));
  }
  // Text that is no number is refused by the conversion and writes nothing.
  ShowDialog<TfrmBackupOptionsZDB>([](TfrmBackupOptionsZDB& d, ModalScript& script) {
    d.cbxDays->SetText("x");
    script.Message("'x' is not a valid integer value", ui::mrOk);
    Click(d.cmdOk);
    // The refused conversion leaves the dialog open, so it still has to be closed.
    Click(d.cmdCancel);
  });
  EXPECT_EQ(posts_, 0);
}

TEST_F(OptionDialogsTest, BackupOptionsTakeTheSubstituteFontWithoutArial) {
  // Clears the record of installed fonts before the dialog is created, so that Arial counts as
  // absent.
  ListFontInstalled = {};
  ShowDialog<TfrmBackupOptionsZDB>([](TfrmBackupOptionsZDB& d, ModalScript&) {
    EXPECT_EQ(d.gbxReminder->Font()->Name(), "MS Sans Serif");
    // The controls are of different classes, so the list has to name their common base pointer
    // type.
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{d.lblStart, d.ckbReminderOn,
                                                                d.cbxDays, d.cmdOk, d.cmdHelp}) {
      EXPECT_EQ(c->Font()->Name(), "MS Sans Serif");
      EXPECT_EQ(c->Font()->Size(), 8);
    }
    Click(d.cmdCancel);
  });
}

TEST_F(OptionDialogsTest, CurrentValueRefusesAZeroRateForItsBasis) {
  const struct {
    bool paid;
    const char* rate;
    const char* message;
  } cases[] = {
      {true, "0", "Percentage of amount paid cannot be zero when amount paid is selected."},
      {true, "", "Percentage of amount paid cannot be zero when amount paid is selected."},
      {false, "0.0",
       "Percentage of replacement cost cannot be zero when replacement cost is selected."},
  };
  // Switched on so that the refusal message also beeps, which is counted below.
  BeepOnMessages = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Clears the count of beeps, so that the 1 expected below belongs to this case alone.
    ui::testing::Reset();
    ShowDialog<TfrmCurrentValue>([&](TfrmCurrentValue& d, ModalScript& script) {
      Click(c.paid ? d.rbnPaid : d.rbnReplace);
      (c.paid ? d.edtPaidRate : d.edtReplaceRate)->SetText(c.rate);
      script.Message(c.message, ui::mrOk);
      Click(d.cmdOk);
      // The focus must land in the edit of the chosen basis, where the user has to type the rate.
      EXPECT_EQ(d.ActiveControl(), c.paid ? d.edtPaidRate : d.edtReplaceRate);
      EXPECT_EQ(d.ModalResult(), ui::mrNone);
      Click(d.cmdCancel);
    });
    EXPECT_EQ(ui::testing::Beeps(), 1);
    EXPECT_EQ(posts_, 0);
  }
}

TEST_F(OptionDialogsTest, KeyFiltersOfTheNumberEdits) {
  // Each case types its keys one by one into a prepared text. The filter drops a key that would
  // break the rule and lets the following ones through: "12a-,3" gives 123, and "1..2" gives 1.2.
  const struct {
    const char* start;
    bool selectAll;
    const char* typed;
    const char* result;
  } rates[] = {
      {"", false, "0", ""},        // no leading zero into an empty edit
      {"", false, "123", "123"},   // three digits before the point
      {"", false, "1234", "123"},  // not four
      {"", false, "12.345", "12.345"},
      {"", false, "1.2345", "1.234"},  // three after it
      {"", false, "1..2", "1.2"},      // one point
      {"", false, "12a-,3", "123"},    // digits and the point only
      {"", false, ".5", ".5"},
      {"999.99", false, "9", "999.999"},
      {"12.5", true, "7", "7"},  // a selected text is replaced
      {"12.5", true, ".", "."},
      {"12.5", true, "x", "12.5"},
  };
  for (const auto& c : rates) {
    SCOPED_TRACE(std::string(c.start) + " + " + c.typed);
    ShowDialog<TfrmCurrentValue>([&](TfrmCurrentValue& d, ModalScript&) {
      d.edtPaidRate->SetFocus();
      d.edtPaidRate->SetText(c.start);
      if (c.selectAll)
        d.edtPaidRate->SelectAll();
      else
        d.edtPaidRate->SetSelStart(static_cast<int>(std::string(c.start).size()));
      Keys(&d).Type(c.typed);
      EXPECT_EQ(d.edtPaidRate->Text(), c.result);
      // Backspace is tried even on texts at their full length, such as "999.999", where a further
      // digit would be refused; an empty edit stays empty.
      if (!c.selectAll) {  // Backspace always passes
        const std::string result = c.result;
        Keys(&d).Press(ui::VK_BACK);
        EXPECT_EQ(d.edtPaidRate->Text(), result.substr(0, result.empty() ? 0 : result.size() - 1));
      }
      Click(d.cmdCancel);
    });
  }
  // The grid years take digits only, and two at most, so "123" stops at 12. A zero is fine after
  // another digit, as in 90.
  const struct {
    const char* start;
    bool selectAll;
    const char* typed;
    const char* result;
  } years[] = {
      {"", false, "123", "12"},
      {"", false, "a5.", "5"},
      {"99", true, "7", "7"},
      {"9", false, "0", "90"},
  };
  for (const auto& c : years) {
    SCOPED_TRACE(std::string(c.start) + " + " + c.typed);
    ShowDialog<TfrmGeneralOptions>([&](TfrmGeneralOptions& d, ModalScript&) {
      d.edtValueGridMax->SetFocus();
      d.edtValueGridMax->SetText(c.start);
      if (c.selectAll)
        d.edtValueGridMax->SelectAll();
      else
        d.edtValueGridMax->SetSelStart(static_cast<int>(std::string(c.start).size()));
      Keys(&d).Type(c.typed);
      EXPECT_EQ(d.edtValueGridMax->Text(), c.result);
      Click(d.cmdCancel);
    });
  }
}

// The controls Enter visits from the first, by name, until it reaches OK.
template <class T>
std::vector<std::string> EnterChainOf(std::function<void(T&)> prepare) {
  std::vector<std::string> visited;
  ShowDialog<T>([&](T& d, ModalScript&) {
    // With the Enter option on, OK must not be the default button, or the first Enter would close
    // the dialog instead of moving the focus.
    EXPECT_FALSE(d.cmdOk->Default());
    prepare(d);
    // The limit of 30 keeps a chain that never reaches OK from looping for ever; the Enter after
    // the loop would then fail its check for mrOk.
    for (int i = 0; i < 30 && d.ActiveControl() != d.cmdOk; ++i) {
      visited.push_back(d.ActiveControl()->Name());
      Keys(&d).Press(ui::VK_RETURN);
      EXPECT_EQ(d.ModalResult(), ui::mrNone);
    }
    Keys(&d).Press(ui::VK_RETURN);  // OK itself
    EXPECT_EQ(d.ModalResult(), ui::mrOk);
  });
  return visited;
}

TEST_F(OptionDialogsTest, EnterMovesAlongEachChainWhenTheOptionIsOn) {
  // Set before any dialog is created, since it decides whether OK becomes the default button.
  Settings.EnterMovesFocus = true;
  using Names = std::vector<std::string>;
  EXPECT_EQ(EnterChainOf<TfrmConfirmOptions>([](auto& d) { d.ckbConfirmAdds->SetFocus(); }),
            (Names{"ckbConfirmAdds", "ckbConfirmChanges", "ckbConfirmDeletes", "ckbNameChanges",
                   "ckbBeepAdds", "ckbBeepChanges", "ckbBeepDeletes", "ckbBeepMessages"}));
  // With the reminder off the chain goes straight from its box to OK, past the disabled days and
  // the descriptions too.
  EXPECT_EQ(EnterChainOf<TfrmBackupOptionsZDB>([](auto& d) { d.ckbReminderOn->SetFocus(); }),
            (Names{"ckbReminderOn"}));
  EXPECT_EQ(EnterChainOf<TfrmBackupOptionsZDB>([](auto& d) {
              Click(d.ckbReminderOn);
              d.ckbReminderOn->SetFocus();
            }),
            (Names{"ckbReminderOn", "cbxDays", "ckbDescriptions"}));
  // The rate of 5 is needed for the last Enter: with the replacement basis and a zero rate, OK
  // would be refused and the result would stay mrNone. The chain ends at rbnReplace, the button
  // that is checked.
  EXPECT_EQ(EnterChainOf<TfrmCurrentValue>([](auto& d) {
              Click(d.rbnReplace);
              d.edtReplaceRate->SetText("5");
              d.edtPaidRate->SetFocus();
            }),
            (Names{"edtPaidRate", "edtReplaceRate", "rbnReplace"}));
  // The chain ends at one button of the sign pair, the checked rbnMinus. The next check starts on
  // rbnParans and shows that it too leads straight to OK.
  EXPECT_EQ(
      EnterChainOf<TfrmGeneralOptions>([](auto& d) { d.ckbDeleteGuard->SetFocus(); }),
      (Names{"ckbDeleteGuard", "ckbMainWindow", "ckbCategory", "ckbGrayedOut", "ckbEnterAsTab",
             "ckbBenefactorRequired", "ckbMerchantRequired", "ckbBuyerRequired", "rbnMinus"}));
  EXPECT_EQ(EnterChainOf<TfrmGeneralOptions>([](auto& d) { d.rbnParans->SetFocus(); }),
            (Names{"rbnParans"}));
  EXPECT_EQ(EnterChainOf<TfrmSizeLocOptions>([](auto& d) { d.ckbBoxSize->SetFocus(); }),
            (Names{"ckbBoxSize", "ckbItemSize", "ckbRoomSize", "ckbBoxLocation", "ckbItemLocation",
                   "ckbBoxFull", "ckbRoomFull"}));
  // The dates have no chain: Enter on a button presses it.
  ShowDialog<TfrmDateOptions>([](TfrmDateOptions& d, ModalScript&) {
    // This dialog opens with the focus on OK, so the button has to be focused by hand before Enter
    // is tried.
    EXPECT_EQ(d.ActiveControl(), d.cmdOk);
    d.rbnDaySlash->SetFocus();
    Keys(&d).Press(ui::VK_RETURN);
    EXPECT_EQ(d.ActiveControl(), d.rbnDaySlash);
    Click(d.cmdCancel);
  });
}

TEST_F(OptionDialogsTest, WithoutTheOptionEnterPressesOk) {
  ShowDialog<TfrmConfirmOptions>([](TfrmConfirmOptions& d, ModalScript&) {
    // The reverse of the chains: here OK is the default button, so Enter in a check box closes the
    // dialog and saves the change made just before.
    EXPECT_TRUE(d.cmdOk->Default());
    d.ckbConfirmChanges->SetFocus();
    Click(d.ckbConfirmChanges);
    Keys(&d).Press(ui::VK_RETURN);
    EXPECT_EQ(d.ModalResult(), ui::mrOk);
  });
  EXPECT_EQ(posts_, 1);
  EXPECT_FALSE(Settings.ConfirmChanges);
}

TEST_F(OptionDialogsTest, DialogsSitWhereTheyBelongWithTheirHelp) {
  // The backup dialog is checked apart at the end, because it is centred on the desktop and has no
  // fixed left and top to compare.
  const struct {
    AnyDialog dialog;
    const char* caption;
    int help, left, top;
  } cases[] = {
      {kDialogs[1], "Confirm Options", 302, 367, 287},
      {kDialogs[2], "Current Value Options", 303, 354, 227},
      {kDialogs[3], "Date Options", 304, 322, 288},
      {kDialogs[4], "General Options", 306, 278, 273},
      {kDialogs[5], "Size & Location Options", 308, 381, 270},
  };
  for (const auto& c : cases) {
    c.dialog.run([&](TOptionDialog& d, ModalScript&) {
      EXPECT_EQ(d.Caption(), c.caption);
      EXPECT_EQ(d.HelpContext(), c.help);
      EXPECT_EQ(d.Left(), c.left);
      EXPECT_EQ(d.Top(), c.top);
      Click(d.cmdHelp);
      Click(d.cmdCancel);
    });
    // Stops the test when no help call was recorded, since back() on an empty list is undefined.
    ASSERT_FALSE(ui::testing::HelpCalls().empty());
    EXPECT_EQ(ui::testing::HelpCalls().back().context, c.help);
  }
  kDialogs[0].run([](TOptionDialog& d, ModalScript&) {
    EXPECT_EQ(d.Caption(), "Backup Options");
    EXPECT_EQ(d.HelpContext(), 301);
    EXPECT_EQ(d.Position(), ui::poDesktopCenter);
    Click(d.cmdCancel);
  });
}

TEST_F(OptionDialogsTest, TheHubOpensEachDialogAndReturnsTheFocusToItsButton) {
  std::unique_ptr<TfrmOptions> hub(ui::Create<TfrmOptions>(nullptr));
  ModalScript script;
  script.Form<TfrmOptions>([&](TfrmOptions& h) {
    EXPECT_EQ(h.Left(), 356);
    EXPECT_EQ(h.Top(), 233);
    EXPECT_EQ(h.HelpContext(), 300);
    // Each expectation is registered just before its button is clicked. The click returns only
    // after the opened dialog has been answered with Cancel, so the focus can be checked right
    // after it.
    const struct {
      ui::TBitBtn* button;
      std::function<void()> expect;
    } buttons[] = {
        {h.btnBackup, [&] { script.Form<TfrmBackupOptionsZDB>(ui::mrCancel); }},
        {h.btnConfirm, [&] { script.Form<TfrmConfirmOptions>(ui::mrCancel); }},
        {h.btnCurrentValue, [&] { script.Form<TfrmCurrentValue>(ui::mrCancel); }},
        {h.btnDateOptions, [&] { script.Form<TfrmDateOptions>(ui::mrCancel); }},
        {h.btnFonts, [&] { script.Form<TfrmListFonts>(ui::mrCancel); }},
        {h.btnGeneral, [&] { script.Form<TfrmGeneralOptions>(ui::mrCancel); }},
        {h.btnGlobal, [&] { script.Form<TfrmGlobalDefaults>(ui::mrCancel); }},
        {h.btnSize, [&] { script.Form<TfrmSizeLocOptions>(ui::mrCancel); }},
    };
    for (const auto& b : buttons) {
      b.expect();
      Click(b.button);
      EXPECT_EQ(h.ActiveControl(), b.button) << b.button->Caption();
    }
    // Escape closes the hub, which is why the script itself can return mrNone.
    Keys(&h).Press(ui::VK_ESCAPE);
    EXPECT_NE(h.ModalResult(), ui::mrNone);
    return ui::mrNone;
  });
  hub->ShowModal();
  script.Verify();
  // Eight dialogs were opened and cancelled from the hub, and none of them may have written.
  EXPECT_EQ(posts_, 0);
}

}  // namespace
}  // namespace app
