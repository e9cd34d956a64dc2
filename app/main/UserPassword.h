// The user password: the dialog that asks for it, its stored form in the
// bookset's System row, and the menu command that sets, changes and removes
// it.
//
// Stored form: 24 characters, the Base64 text (standard alphabet, no
// padding) of 18 bytes, kept as six 4-character pieces in the System fields
// SC0240, SC0465, SC0080, SC0325, SC1005 and SC0155, in this order:
//
//   bytes 0-7    salt, drawn from the system's random source for each store
//   bytes 8-17   the first 10 bytes of PBKDF2-HMAC-SHA256 of the password's
//                code page 1252 bytes with that salt, kPasswordIterations
//                rounds
//
// Six empty fields mean that no password is set. The number of rounds is
// part of the stored form's meaning: changing it makes every stored
// password fail.
//
// Passwords are secrets: the dialog's results wipe themselves, its edits
// are wiped as it closes, and no routine here writes one anywhere but the
// hash. A stored form is compared in constant time.
//
// Threads: the GUI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/foundation/ZDBSecret.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

using ui::AnsiString;

// PBKDF2 rounds: about 100 ms on the machine the program was made on.
inline constexpr uint32_t kPasswordIterations = 350000;
inline constexpr size_t kPasswordSaltSize = 8;
inline constexpr size_t kPasswordHashSize = 10;
inline constexpr size_t kStoredPasswordLength = 24;

// The stored form of a password with a given salt.
std::string StoredPasswordForm(std::string_view password,
                               const std::array<uint8_t, kPasswordSaltSize>& salt);
// True when `stored` is a stored form and the password's hash with its
// salt equals its hash bytes; false for an empty or malformed `stored`.
bool VerifyUserPassword(std::string_view password, std::string_view stored);

// The stored form in the bookset's System row (the six fields joined; empty
// when no password is set). A missing row raises rtl::Exception.
std::string ReadUserPassword();
// Stores a password in the bookset's row with a new salt; an empty one
// clears the six fields. A missing row raises rtl::Exception; an engine
// error while posting leaves the row unchanged.
void WriteUserPassword(std::string_view password);

// The characters a password may hold.
bool IsPasswordChar(char ch);

class TfrmPassword : public ui::TForm {
 public:
  explicit TfrmPassword(ui::TComponent* owner);

  ui::TLabel* Label1;
  ui::TLabel* Label2;
  ui::TLabel* lblOld;
  ui::TEdit* edtOldWord;
  ui::TLabel* lblNew;
  ui::TEdit* edtNewWord;
  ui::TImage* ImageLock;
  ui::TImage* ImageLocKA;
  ui::TBitBtn* cmdOk;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdHelp;

  // Set by the caller before showing: 'S' set a first password, 'C' change
  // or remove, 'X' confirm the new one, 'A' ask at start.
  char Mode = 'S';
  // The results, set by OK.
  zdb::TZDBSecret OldPassword;
  zdb::TZDBSecret NewPassword;

 private:
  void FormShow();
  void OkClick();
  void KeyFilter(char& key);
};

// The menu command: sets a first password (confirmed in a second dialog),
// or changes or removes the stored one after checking the current one.
// The password asked for at start stays the one loaded then.
void UserPasswordCommand();

}  // namespace app
