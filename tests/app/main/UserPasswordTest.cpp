// The user password: its stored form against an independent computation,
// verification, the six System fields of the bookset's row, the dialog's
// modes and key filter, and the menu command's set, change and remove.
#include "app/main/UserPassword.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "tests/app/main/MainTestSupport.h"

namespace app {
namespace {

using apptest::ExpectMsgBox;
using ui::testing::Click;
using ui::testing::Keys;
using ui::testing::ModalScript;

// The salt fills the first 8 of the 18 bytes that are encoded and the hash the other 10. Eighteen
// bytes make exactly 24 Base64 characters with no padding, and since the salt comes first both
// forms below begin with the same ten characters.
constexpr std::array<uint8_t, kPasswordSaltSize> kSalt = {0x5a, 0x17, 0xc3, 0x08,
                                                          0x9e, 0x41, 0xd2, 0x6b};

// Stored forms computed apart from this program (PBKDF2-HMAC-SHA256, 350000
// rounds, 10 bytes, after the salt, Base64): the stored form of another
// file, which must go on verifying.
constexpr const char* kAtticForm = "WhfDCJ5B0mvKK/M48fIfQ9lv";  // "Attic#2024"
constexpr const char* kCafeForm = "WhfDCJ5B0mv5SPcg3yrsrDQ2";   // "Caf\xE9" in code page 1252

TEST(PasswordForm, IsTheSaltedHashOfTheCodePageBytes) {
  EXPECT_EQ(StoredPasswordForm("Attic#2024", kSalt), kAtticForm);
  // The password is hashed as the single byte E9. Converting it to UTF-8 first would hash two
  // bytes, C3 A9, and passwords with accents stored earlier would stop verifying.
  EXPECT_EQ(StoredPasswordForm("Caf\xE9", kSalt), kCafeForm);

  // The stored form with one character changed.
  auto changed = [](size_t at, char to) {
    std::string form = kAtticForm;
    // The position must lie within the 24 characters. The table uses 0, 20 and 23.
    form[at] = to;
    return form;
  };
  // A malformed stored form must give a plain false, not an exception. The two changed forms that
  // are still good Base64 reach the comparison itself: X for W at position 0 turns the first salt
  // byte from 0x5a into 0x5e, and w for v at position 23 alters the end of the hash.
  const struct {
    std::string password;
    // A std::string is needed here because one case ends in a NUL byte. As a C string it would
    // shrink to 23 characters and merely repeat the case that is one character short.
    std::string stored;
    bool verifies;
  } cases[] = {
      {"Attic#2024", kAtticForm, true},
      {"attic#2024", kAtticForm, false},  // case counts
      {"Attic#202", kAtticForm, false},
      {"", kAtticForm, false},
      {"Caf\xE9", kCafeForm, true},
      {"Attic#2024", "", false},                                     // no password stored
      {"Attic#2024", std::string(kAtticForm).substr(0, 23), false},  // one character short
      {"Attic#2024", std::string(kAtticForm) + "=", false},          // one too many
      {"Attic#2024", changed(20, '.'), false},                       // not Base64
      {"Attic#2024", std::string(kAtticForm, 23) + '\0', false},     // not Base64
      {"Attic#2024", changed(23, 'w'), false},                       // another hash
      {"Attic#2024", changed(0, 'X'), false},                        // another salt
  };
  for (const auto& c : cases)
    EXPECT_EQ(VerifyUserPassword(c.password, c.stored), c.verifies)
        << c.password << " / " << c.stored;
}

class UserPasswordTest : public apptest::BooksetTest {
 protected:
  void SetUp() override { Open(); }
  // The six stored pieces, each 4 characters or all empty.
  std::vector<std::string> Pieces() {
    std::vector<std::string> pieces;
    // The order of these names is the order of the pieces in the stored form, and it does not
    // follow the field numbers. Reading them in another order would join the 24 characters
    // wrongly.
    for (const char* f : {"SC0240", "SC0465", "SC0080", "SC0325", "SC1005", "SC0155"})
      pieces.push_back(Stored(f));
    return pieces;
  }
};

// The hash follows from the password and the salt alone, so two different forms of the same
// password show that the salt was drawn anew. Each form carries its own salt, which is why both
// verify without anything else being kept.
TEST_F(UserPasswordTest, EachStoreDrawsANewSaltAndBothVerify) {
  WriteUserPassword("Shed$1");
  const std::string first = ReadUserPassword();
  // Six pieces of 4 characters hold the 24 characters exactly, so a longer salt or hash would not
  // fit these fields.
  for (const std::string& piece : Pieces()) EXPECT_EQ(piece.size(), 4u);
  WriteUserPassword("Shed$1");
  const std::string second = ReadUserPassword();
  EXPECT_NE(first, second);
  EXPECT_TRUE(VerifyUserPassword("Shed$1", first));
  EXPECT_TRUE(VerifyUserPassword("Shed$1", second));
  EXPECT_FALSE(VerifyUserPassword("shed$1", second));
  // Only the bookset's row holds it.
  EXPECT_EQ(Stored("SC0240", 0), "");
  // Loaded at the next start as the password to ask for.
  LoadBooksetSettings();
  EXPECT_EQ(Settings.StoredUserPassword, second);

  // An empty password is not hashed. It clears the six fields, and an empty stored form is how the
  // program knows that no password is set.
  WriteUserPassword("");
  EXPECT_EQ(ReadUserPassword(), "");
  EXPECT_EQ(Pieces(), std::vector<std::string>(6));
}

// The form goes into the fields directly instead of through WriteUserPassword. A split and a join
// that were wrong in the same way would agree with each other, but not with the layout written
// here.
TEST_F(UserPasswordTest, AStoredFormFromAnotherFileVerifies) {
  // This makes the bookset's row the current record, which the Edit below then changes. Without
  // the row there is nothing to edit, so the test stops here.
  ASSERT_TRUE(FindBooksetRecord(apptest::kBookset, ""));
  DataMod->System->Edit();
  const std::string form = kAtticForm;
  const char* fields[] = {"SC0240", "SC0465", "SC0080", "SC0325", "SC1005", "SC0155"};
  // Piece i starts at character 4 * i: SC0240 gets "WhfD" from 0, SC0465 gets "CJ5B" from 4, and
  // SC0155 gets the last four from 20.
  for (int i = 0; i < 6; ++i)
    DataMod->System->FieldByName(fields[i])->SetAsString(form.substr(i * 4, 4));
  DataMod->System->Post();
  EXPECT_EQ(ReadUserPassword(), form);
  EXPECT_TRUE(VerifyUserPassword("Attic#2024", ReadUserPassword()));
}

TEST_F(UserPasswordTest, AMissingRowIsAnErrorAndWritesNothing) {
  DeleteBooksetRow();
  EXPECT_THROW(ReadUserPassword(), rtl::Exception);
  EXPECT_THROW(WriteUserPassword("Shed$1"), rtl::Exception);
  // The write has to fail before any record is posted, so that no row is added or changed in place
  // of the missing one.
  EXPECT_EQ(posts_, 0);
}

// One dialog serves four tasks, chosen by the mode letter. In the table, old and fresh tell which
// of the two edits is shown, and the texts of hidden controls are placeholders that the checks
// below pass over.
TEST_F(UserPasswordTest, EachModeShowsItsControls) {
  const struct {
    char mode;
    const char* caption;
    int help;
    bool old, fresh, label1, label2, lock, lockKey;
    const char *oldText, *newText, *label1Text;
    int oldLeft, newTop;
  } modes[] = {
      {'S', "Set Password", 810, true, false, false, false, true, false,
       "Enter Password:", "&New Password:", "Enter password and leave new password", 60, 78},
      {'C', "Change Password", 812, true, true, true, true, false, false,
       "&Old Password:", "&New Password:", "Enter password and leave new password", 60, 78},
      {'X', "Confirm New Password", 811, true, false, true, false, false, false,
       "&New Password:", "&New Password:", "Reenter new password to confirm.", 60, 78},
      {'A', "Tallyo Password", 813, false, true, false, false, false, true, "Password for Tallyo",
       "&Enter Password:", "Enter password and leave new password", 68, 83},
  };
  for (const auto& m : modes) {
    SCOPED_TRACE(m.mode);
    std::unique_ptr<TfrmPassword> d(ui::Create<TfrmPassword>(nullptr));
    // The mode has to be set before ShowModal, because the controls are already arranged for it
    // when the script looks at them.
    d->Mode = m.mode;
    ModalScript script;
    // The handler runs while the dialog is up, and its return value closes the dialog. Returning
    // mrNone, as other tests here do, leaves the outcome to the button that was clicked.
    script.Form<TfrmPassword>([&](TfrmPassword& f) {
      EXPECT_EQ(f.Caption(), m.caption);
      EXPECT_EQ(f.HelpContext(), m.help);
      EXPECT_EQ(f.Left(), 377);
      EXPECT_EQ(f.Top(), 338);
      // This label shows in every mode. In mode A the edit beside it is hidden and the label
      // serves as a heading, "Password for Tallyo".
      EXPECT_TRUE(f.lblOld->Visible());
      EXPECT_EQ(f.edtOldWord->Visible(), m.old);
      EXPECT_EQ(f.lblNew->Visible(), m.fresh);
      EXPECT_EQ(f.edtNewWord->Visible(), m.fresh);
      EXPECT_EQ(f.Label1->Visible(), m.label1);
      EXPECT_EQ(f.Label2->Visible(), m.label2);
      EXPECT_EQ(f.ImageLock->Visible(), m.lock);
      EXPECT_EQ(f.ImageLocKA->Visible(), m.lockKey);
      EXPECT_EQ(f.lblOld->Caption(), m.oldText);
      if (m.fresh) {
        EXPECT_EQ(f.lblNew->Caption(), m.newText);
      }
      if (m.label1) {
        EXPECT_EQ(f.Label1->Caption(), m.label1Text);
      }
      EXPECT_EQ(f.lblOld->Left(), m.oldLeft);
      EXPECT_EQ(f.edtNewWord->Top(), m.newTop);
      // The label sits 4 pixels below the top of its edit and has to move with it: 82 for an edit
      // at 78, and 87 in mode A, where the edit is at 83.
      EXPECT_EQ(f.lblNew->Top(), m.newTop + 4);
      // Mode A hides the first edit, so the focus must start in the second one or typing would go
      // nowhere.
      EXPECT_EQ(f.ActiveControl(), m.old ? f.edtOldWord : f.edtNewWord);
      return ui::mrCancel;
    });
    d->ShowModal();
    script.Verify();
  }
}

TEST_F(UserPasswordTest, OnlyThePasswordCharactersCanBeTypedAndTheTextGoesAtClose) {
  std::unique_ptr<TfrmPassword> d(ui::Create<TfrmPassword>(nullptr));
  d->Mode = 'C';
  ModalScript script;
  script.Form<TfrmPassword>([&](TfrmPassword& f) {
    // Of the 15 characters typed 10 arrive. The space, the exclamation mark, the asterisk, the
    // full stop and the hyphen are dropped without a message.
    Keys(&f).Type("a b!*.Z9#$%&@-x");
    EXPECT_EQ(f.edtOldWord->Text(), "abZ9#$%&@x");
    // Backspace reaches the edit through the same keyboard route although it is no password
    // character, so the filter has to let it pass.
    Keys(&f).Press(ui::VK_BACK);
    EXPECT_EQ(f.edtOldWord->Text(), "abZ9#$%&@");
    f.edtNewWord->SetFocus();
    // An edit takes 24 characters at most, and the six typed beyond that are lost.
    Keys(&f).Type(std::string(30, 'q'));
    EXPECT_EQ(f.edtNewWord->Text(), std::string(24, 'q'));
    Click(f.cmdOk);
    return ui::mrNone;
  });
  EXPECT_EQ(d->ShowModal(), ui::mrOk);
  // The caller reads the entries from these two members after the dialog has closed. They must be
  // filled before the edits are cleared.
  EXPECT_EQ(std::string_view(d->OldPassword), "abZ9#$%&@");
  EXPECT_EQ(std::string_view(d->NewPassword), std::string(24, 'q'));
  EXPECT_EQ(d->edtOldWord->Text(), "");
  EXPECT_EQ(d->edtNewWord->Text(), "");
}

TEST_F(UserPasswordTest, EmptyEntriesAreRefusedAndAskedAgain) {
  const struct {
    char mode;
    const char* message;
  } cases[] = {{'S', "Please enter new password."},
               {'C', "Please enter current password."},
               {'X', "Please reenter new password."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    std::unique_ptr<TfrmPassword> d(ui::Create<TfrmPassword>(nullptr));
    d->Mode = c.mode;
    ModalScript script;
    script.Form<TfrmPassword>([&](TfrmPassword& f) {
      // The second edit is filled first, to show that the refusal looks at the first edit alone,
      // even in modes S and X, which hide the second.
      f.edtNewWord->SetText("Other1");
      Click(f.cmdOk);  // the message box below answers
      // A result of mrNone means the dialog is still open, and the focus is back in the empty edit
      // for another try.
      EXPECT_EQ(f.ModalResult(), ui::mrNone);
      EXPECT_EQ(f.ActiveControl(), f.edtOldWord);
      f.edtOldWord->SetText("Barn@7");
      Click(f.cmdOk);
      return ui::mrNone;
    });
    ExpectMsgBox(script, c.message, "", msganswer::Ok);
    EXPECT_EQ(d->ShowModal(), ui::mrOk);
    script.Verify();
    // Only mode C takes the new password from the second edit. Modes S and X have the user type it
    // into the first one, so there "Barn@7" is the result and "Other1" is ignored.
    EXPECT_EQ(std::string_view(d->NewPassword), c.mode == 'C' ? "Other1" : "Barn@7");
  }
  // At start an empty entry is an answer.
  std::unique_ptr<TfrmPassword> d(ui::Create<TfrmPassword>(nullptr));
  d->Mode = 'A';
  ModalScript script;
  script.Form<TfrmPassword>([](TfrmPassword& f) {
    Click(f.cmdOk);
    return ui::mrNone;
  });
  EXPECT_EQ(d->ShowModal(), ui::mrOk);
  EXPECT_TRUE(d->NewPassword.empty());
}

// The user's part in one showing of the dialog: fill the edits, then OK or
// Cancel.
void Answer(ModalScript& script, char mode, std::string oldText, std::string newText,
            bool ok = true) {
  // The texts are captured by copy because this function returns before the dialog is shown.
  // References to its parameters would dangle by the time the handler runs.
  script.Form<TfrmPassword>([=](TfrmPassword& f) {
    EXPECT_EQ(f.Mode, mode);
    f.edtOldWord->SetText(oldText);
    f.edtNewWord->SetText(newText);
    // The cast gives both branches of the conditional one pointer type.
    Click(ok ? static_cast<ui::TControl*>(f.cmdOk) : f.cmdCancel);
    return ui::mrNone;
  });
}

// The steps form one sequence: each starts with the password the step before left stored, so they
// cannot be reordered or run singly. With none stored the command opens in mode S, otherwise in
// mode C, and Answer checks that letter.
TEST_F(UserPasswordTest, TheCommandSetsChangesAndRemovesThePassword) {
  struct Step {
    const char* what;
    std::function<void(ModalScript&)> user;
    // The password that verifies afterwards (empty: none stored).
    const char* after;
  };
  const Step steps[] = {
      {"a first password, cancelled", [](ModalScript& s) { Answer(s, 'S', "Attic1", "", false); },
       ""},
      {"confirmation cancelled",
       [](ModalScript& s) {
         Answer(s, 'S', "Attic1", "");
         // In mode X the repeated password goes into the first edit, so it is the first text given
         // here.
         Answer(s, 'X', "Attic1", "", false);
       },
       ""},
      {"confirmation differs by case",
       [](ModalScript& s) {
         Answer(s, 'S', "Attic1", "");
         Answer(s, 'X', "attic1", "");
         ExpectMsgBox(s, "Password not confirmed. No changes made.", "", msganswer::Ok);
       },
       ""},
      {"a first password set",
       [](ModalScript& s) {
         Answer(s, 'S', "Attic1", "");
         Answer(s, 'X', "Attic1", "");
         ExpectMsgBox(s, "Password accepted.", "", msganswer::Ok);
       },
       "Attic1"},
      {"change with a wrong current password",
       [](ModalScript& s) {
         // No mode X dialog follows a wrong current password. The command refuses before it asks
         // for a confirmation.
         Answer(s, 'C', "attic1", "Cellar2");
         ExpectMsgBox(s, "Current password incorrect. Password not changed.", "", msganswer::Ok);
       },
       "Attic1"},
      {"change, not confirmed",
       [](ModalScript& s) {
         Answer(s, 'C', "Attic1", "Cellar2");
         Answer(s, 'X', "Cellar3", "");
         ExpectMsgBox(s, "Password not confirmed. No changes made.", "", msganswer::Ok);
       },
       "Attic1"},
      {"changed",
       [](ModalScript& s) {
         Answer(s, 'C', "Attic1", "Cellar2");
         Answer(s, 'X', "Cellar2", "");
         ExpectMsgBox(s, "Password accepted.", "", msganswer::Ok);
       },
       "Cellar2"},
      {"removed, without a confirmation",
       [](ModalScript& s) {
         // The empty second text in mode C is what asks for removal.
         Answer(s, 'C', "Cellar2", "");
         ExpectMsgBox(s, "Password removed.", "", msganswer::Ok);
       },
       ""},
  };
  // This is no valid stored form, and that is the point. The first step still opens in mode S,
  // which shows that the command goes by the bookset's row and not by this setting.
  Settings.StoredUserPassword = "loaded at start";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ModalScript script;
    step.user(script);
    UserPasswordCommand();
    script.Verify();
    const std::string stored = ReadUserPassword();
    // An empty text in the table means that nothing may be stored, which is compared directly,
    // since no password verifies against an empty form.
    if (*step.after)
      EXPECT_TRUE(VerifyUserPassword(step.after, stored));
    else
      EXPECT_EQ(stored, "");
  }
  // The password asked for at start stays the one loaded then.
  EXPECT_EQ(Settings.StoredUserPassword, "loaded at start");
}

}  // namespace
}  // namespace app
