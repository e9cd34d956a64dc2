/*
 * Turns a password into a salted hash in text form, keeps that text in six fields of the bookset's
 * row, and checks a typed password by hashing it again with the stored salt. UserPasswordCommand
 * drives it: an empty stored text asks for a first password, otherwise the current one must verify
 * before anything is written. One dialog class serves all prompts, and its Mode must be set before
 * it is shown, because the layout, the checks and the results follow from it. A new password is
 * written only after a second dialog repeats it.
 */
#include "app/main/UserPassword.h"

#include <cryptopp/misc.h>
#include <cryptopp/pwdbased.h>
#include <cryptopp/sha.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "app/datamodel/DataMod.h"
#include "app/datamodel/Lookups.h"
#include "app/datamodel/RowFields.h"
#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/TextTools.h"
#include "app/datamodel/forms/Artwork.h"
#include "app/datamodel/forms/FormParts.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/main/BooksetRow.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exception.h"
#include "schema/SystemFields.h"

namespace app {

using namespace ui;

namespace {

// The System fields of the six pieces, in the order they join.
constexpr schema::TextField kPieces[] = {
    schema::system::PasswordPiece1, schema::system::PasswordPiece2, schema::system::PasswordPiece3,
    schema::system::PasswordPiece4, schema::system::PasswordPiece5, schema::system::PasswordPiece6};
constexpr size_t kPieceLength = 4;
constexpr size_t kStoredBytes = kPasswordSaltSize + kPasswordHashSize;
static_assert(kStoredBytes * 4 == kStoredPasswordLength * 3, "18 bytes are 24 Base64 characters");

// A character's index here is its 6-bit value, for writing and for reading back: 'A' is 0, 'a' 26,
// '0' 52 and '/' 63.
constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

using TStoredBytes = std::array<uint8_t, kStoredBytes>;

// Wipes a buffer when the scope ends.
template <class T>
class TWipeOnExit {
 public:
  // Keeps only a reference, so the buffer has to outlive it: declared after the buffer, it is
  // destroyed first. The element count is passed as the length, so the elements have to be single
  // bytes.
  explicit TWipeOnExit(T& buffer) : buffer_(buffer) {}
  ~TWipeOnExit() { zdb::WipeBytes(buffer_.data(), buffer_.size()); }
  TWipeOnExit(const TWipeOnExit&) = delete;
  TWipeOnExit& operator=(const TWipeOnExit&) = delete;

 private:
  T& buffer_;
};

std::string Base64Of(const TStoredBytes& bytes) {
  std::string text;
  text.reserve(kStoredPasswordLength);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes make a 24-bit group, cut into four 6-bit indexes from the top: the bytes 1, 2, 3
    // give 0x010203, the indexes 0, 16, 8, 3 and the text "AQID". Reading i + 2 stays in range
    // because 18 divides by 3.
    const uint32_t group = uint32_t{bytes[i]} << 16 | uint32_t{bytes[i + 1]} << 8 | bytes[i + 2];
    for (int shift = 18; shift >= 0; shift -= 6) text.push_back(kBase64[(group >> shift) & 63]);
  }
  return text;
}

// The 18 bytes of a stored form; false unless it is 24 Base64 characters.
bool BytesOf(std::string_view text, TStoredBytes& bytes) {
  if (text.size() != kStoredPasswordLength) return false;
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    for (size_t j = 0; j < 4; ++j) {
      const char* at = std::strchr(kBase64, text[i + j]);
      // strchr also finds the terminating zero of the alphabet, so without the second test a zero
      // character in the text would pass as index 64.
      if (!at || text[i + j] == '\0') return false;
      group = group << 6 | static_cast<uint32_t>(at - kBase64);
    }
    bytes[i / 4 * 3] = static_cast<uint8_t>(group >> 16);
    bytes[i / 4 * 3 + 1] = static_cast<uint8_t>(group >> 8);
    bytes[i / 4 * 3 + 2] = static_cast<uint8_t>(group);
  }
  return true;
}

// Writes 10 bytes to `hash` and reads 8 from `salt`; the caller owns both buffers and wipes the
// hash. The zero after the length is a purpose byte that PBKDF2 does not use.
void PasswordHash(std::string_view password, const uint8_t* salt, uint8_t* hash) {
  CryptoPP::PKCS5_PBKDF2_HMAC<CryptoPP::SHA256> kdf;
  kdf.DeriveKey(hash, kPasswordHashSize, 0,
                reinterpret_cast<const CryptoPP::byte*>(password.data()), password.size(), salt,
                kPasswordSaltSize, kPasswordIterations);
}

std::array<uint8_t, kPasswordSaltSize> NewSalt() {
  std::array<uint8_t, kPasswordSaltSize> salt{};
  size_t got = 0;
  // getrandom may hand over fewer bytes than asked, or be interrupted by a signal, so the loop
  // goes on behind the bytes already drawn. Any other error raises, so a partly filled salt is
  // never returned.
  while (got < salt.size()) {
    const ssize_t n = getrandom(salt.data() + got, salt.size() - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw rtl::Exception(std::string("Cannot draw a password salt: ") + std::strerror(errno));
    }
    got += static_cast<size_t>(n);
  }
  return salt;
}

// The text without leading and trailing blanks, with no copy left behind.
zdb::TZDBSecret TrimmedSecret(std::string_view text) {
  // Works on positions in the caller's text, so no trimmed string is left in memory. Only blanks
  // count, not tabs: " ab " ends with begin 1 and end 3, and blanks alone leave both equal, which
  // gives an empty secret.
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return zdb::TZDBSecret(text.substr(begin, end - begin));
}

// Finds the bookset's row or raises. ReadUserPassword needs the search as well as the check, since
// it reads the fields of the row found here.
void RequireBooksetRow() {
  if (!FindBooksetRecord(CurrentBookset, ""))
    throw rtl::Exception("The System row of bookset " + std::to_string(CurrentBookset) +
                         " is missing.");
}

}  // namespace

std::string StoredPasswordForm(std::string_view password,
                               const std::array<uint8_t, kPasswordSaltSize>& salt) {
  TStoredBytes bytes{};
  TWipeOnExit wipe(bytes);
  std::memcpy(bytes.data(), salt.data(), salt.size());
  // The hash is derived straight behind the 8 salt bytes, so no second buffer holds it and one
  // wipe covers both.
  PasswordHash(password, salt.data(), bytes.data() + kPasswordSaltSize);
  return Base64Of(bytes);
}

bool VerifyUserPassword(std::string_view password, std::string_view stored) {
  TStoredBytes bytes{};
  if (!BytesOf(stored, bytes)) return false;
  std::array<uint8_t, kPasswordHashSize> hash{};
  TWipeOnExit wipe(hash);
  PasswordHash(password, bytes.data(), hash.data());
  // Takes the same time wherever the first difference lies, so the time does not tell how many
  // bytes agreed.
  return CryptoPP::VerifyBufsEqual(hash.data(), bytes.data() + kPasswordSaltSize, hash.size());
}

std::string ReadUserPassword() {
  RequireBooksetRow();
  std::string stored;
  for (const schema::TextField& piece : kPieces) stored += rowfields::Text(*DataMod->System, piece);
  return stored;
}

void WriteUserPassword(std::string_view password) {
  // The form is made before WriteBooksetRow is called, so a failed salt draw leaves the row
  // untouched. An empty password skips the hashing, and its empty text clears all six fields.
  const std::string stored =
      password.empty() ? std::string() : StoredPasswordForm(password, NewSalt());
  const bool written = WriteBooksetRow([&](zdb::TZDBTable& system) {
    for (size_t i = 0; i < std::size(kPieces); ++i)
      rowfields::Field(system, kPieces[i])
          ->SetAsString(stored.empty() ? std::string()
                                       : stored.substr(i * kPieceLength, kPieceLength));
  });
  // A write that did not happen becomes the missing-row exception when the row cannot be found.
  if (!written) RequireBooksetRow();
}

bool IsPasswordChar(char ch) {
  return IsAsciiLetterOrDigit(ch) || ch == '#' || ch == '$' || ch == '%' || ch == '&' || ch == '@';
}

// ---- The dialog

namespace {

constexpr int kEditLeft = 164;
constexpr int kOldTop = 52;
constexpr int kNewTop = 82;
constexpr int kLabelLeft = 60;

TEdit* PasswordEdit(TForm* form, int top) {
  TEdit* edit = parts::Put<TEdit>(form, form, kEditLeft, top - 4, 160, 21);
  edit->SetMaxLength(static_cast<int>(kStoredPasswordLength));
  edit->SetPasswordChar('*');
  return edit;
}

// Both lock pictures share one spot and start hidden; FormShow shows at most one of them.
TImage* Lock(TForm* form, bool withKey) {
  TImage* image = parts::Put<TImage>(form, form, 12, 30, 40, 40);
  image->Picture()->Assign(LockPicture(40, clBtnFace, withKey));
  image->Hide();
  return image;
}

}  // namespace

TfrmPassword::TfrmPassword(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(poDesigned);
  SetClientWidth(340);
  SetClientHeight(150);
  Label1 = parts::Label(this, this, "Enter password and leave new password", kLabelLeft, 10);
  Label2 = parts::Label(this, this, "blank to remove password.", kLabelLeft, 26);
  lblOld = parts::Label(this, this, "Enter Password:", kLabelLeft, kOldTop);
  edtOldWord = PasswordEdit(this, kOldTop);
  lblOld->SetFocusControl(edtOldWord);
  lblNew = parts::Label(this, this, "&New Password:", kLabelLeft, kNewTop);
  edtNewWord = PasswordEdit(this, kNewTop);
  lblNew->SetFocusControl(edtNewWord);
  ImageLock = Lock(this, false);
  ImageLocKA = Lock(this, true);
  // OK is given no modal result here: OkClick checks the edits first and sets mrOk only when they
  // pass.
  cmdOk = parts::Button(this, this, bkCustom, "O&K", 62, 114);
  cmdOk->SetDefault(true);
  cmdCancel = parts::Button(this, this, bkCancel, "&Cancel", 144, 114);
  cmdCancel->SetModalResult(mrCancel);
  cmdHelp = parts::Button(this, this, bkHelp, "&Help", 226, 114);

  cmdOk->OnClick = [this](TObject*) { OkClick(); };
  for (TEdit* edit : {edtOldWord, edtNewWord})
    edit->OnKeyPress = [this](TObject*, char& key) { KeyFilter(key); };
  OnShow = [this](TObject*) { FormShow(); };
  // The typed texts go as the dialog closes, whatever closed it.
  OnClose = [this](TObject*, TCloseAction&) {
    edtOldWord->WipeText();
    edtNewWord->WipeText();
  };
}

// Lays the dialog out for Mode, which is set after construction and so cannot be used in the
// constructor. In modes S and X the edit named for the old password takes the new one; mode A
// hides it, reads edtNewWord and uses lblOld as a heading. Both results are cleared first, so a
// cancelled dialog leaves them empty.
void TfrmPassword::FormShow() {
  SetLeft(377);
  SetTop(338);
  OldPassword.clear();
  NewPassword.clear();
  const bool change = Mode == 'C', confirm = Mode == 'X', ask = Mode == 'A';
  lblOld->Show();
  edtOldWord->SetVisible(!ask);
  lblNew->SetVisible(change || ask);
  edtNewWord->SetVisible(change || ask);
  Label1->SetVisible(change || confirm);
  Label2->SetVisible(change);
  ImageLock->SetVisible(Mode == 'S');
  ImageLocKA->SetVisible(ask);
  lblOld->SetLeft(ask ? 68 : kLabelLeft);
  lblNew->SetTop(ask ? kNewTop + 5 : kNewTop);
  edtNewWord->SetTop(ask ? kNewTop + 1 : kNewTop - 4);
  switch (Mode) {
    case 'C':
      SetCaption("Change Password");
      SetHelpContext(812);
      lblOld->SetCaption("&Old Password:");
      lblNew->SetCaption("&New Password:");
      break;
    case 'X':
      SetCaption("Confirm New Password");
      SetHelpContext(811);
      lblOld->SetCaption("&New Password:");
      Label1->SetCaption("Reenter new password to confirm.");
      break;
    case 'A':
      SetCaption("Tallyo Password");
      SetHelpContext(813);
      lblOld->SetCaption("Password for Tallyo");
      lblNew->SetCaption("&Enter Password:");
      break;
    default:
      SetCaption("Set Password");
      SetHelpContext(810);
      lblOld->SetCaption("Enter Password:");
      break;
  }
  SetActiveControl(ask ? edtNewWord : edtOldWord);
}

// Backspace arrives as a character too and has to pass, or typing could not be corrected; a zero
// drops the key.
void TfrmPassword::KeyFilter(char& key) {
  if (key != '\b' && !IsPasswordChar(key)) key = 0;
}

// Takes the edits into the results, trimmed, and closes with mrOk. A refusal returns before the
// modal result is set, so the dialog stays open with the focus in the edit concerned.
void TfrmPassword::OkClick() {
  auto refuse = [this](const char* text, TEdit* edit) {
    ShowMsgBox(text, "", msgkind::Warning, msgbuttons::Ok);
    edit->SetFocus();
  };
  switch (Mode) {
    case 'S':
      if (edtOldWord->Text().empty()) return refuse("Please enter new password.", edtOldWord);
      NewPassword = TrimmedSecret(edtOldWord->Text());
      break;
    case 'C':
      if (edtOldWord->Text().empty()) return refuse("Please enter current password.", edtOldWord);
      OldPassword = TrimmedSecret(edtOldWord->Text());
      // May be empty: UserPasswordCommand takes that as the wish to remove the password.
      NewPassword = TrimmedSecret(edtNewWord->Text());
      break;
    case 'X':
      if (TrimmedSecret(edtOldWord->Text()).empty())
        return refuse("Please reenter new password.", edtOldWord);
      NewPassword = TrimmedSecret(edtOldWord->Text());
      break;
    default:
      NewPassword = TrimmedSecret(edtNewWord->Text());
      break;
  }
  SetModalResult(mrOk);
}

// ---- The menu command

namespace {

// Shows the dialog in a mode; true for OK, with its results taken before
// it is freed.
bool AskPassword(char mode, zdb::TZDBSecret& oldPassword, zdb::TZDBSecret& newPassword) {
  std::unique_ptr<TfrmPassword> dialog(
      Create<TfrmPassword>(Application ? Application->MainForm() : nullptr));
  dialog->Mode = mode;
  const bool ok = dialog->ShowModal() == mrOk;
  oldPassword = std::move(dialog->OldPassword);
  newPassword = std::move(dialog->NewPassword);
  return ok;
}

// Asks for the new password again and stores it when both agree.
void ConfirmAndStore(const zdb::TZDBSecret& password) {
  zdb::TZDBSecret unused, again;
  if (!AskPassword('X', unused, again)) return;
  if (!(again == password)) {
    ShowMsgBox("Password not confirmed. No changes made.", "", msgkind::Warning, msgbuttons::Ok);
    return;
  }
  WriteUserPassword(password);
  ShowMsgBox("Password accepted.", "", msgkind::Information, msgbuttons::Ok);
}

}  // namespace

void UserPasswordCommand() {
  const std::string stored = ReadUserPassword();
  const char mode = stored.empty() ? 'S' : 'C';
  zdb::TZDBSecret oldPassword, newPassword;
  if (!AskPassword(mode, oldPassword, newPassword)) return;
  if (mode == 'S') return ConfirmAndStore(newPassword);
  // Checked before the new text is looked at, so neither a change nor a removal gets past a wrong
  // current password.
  if (!VerifyUserPassword(oldPassword, stored)) {
    ShowMsgBox("Current password incorrect. Password not changed.", "", msgkind::Warning,
               msgbuttons::Ok);
    return;
  }
  if (!newPassword.empty()) return ConfirmAndStore(newPassword);
  // Clears the six fields, so the next call of this command finds an empty text and starts in mode
  // S.
  WriteUserPassword({});
  ShowMsgBox("Password removed.", "", msgkind::Warning, msgbuttons::Ok);
}

}  // namespace app
