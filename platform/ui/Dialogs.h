// Message dialogs, the plain message box, file dialogs and printer set-up.
//
// In test mode every one of them is answered by the running
// testing::ModalScript instead of a user.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Classes.h"
#include "platform/ui/Graphics.h"

namespace ui {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
using enum TMsgDlgType;
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbHelp };
using TMsgDlgButtons = TSet<TMsgDlgBtn>;
inline const TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};

// The standard message dialog: caption "Warning", "Error", "Information" or
// "Confirm" by type, the buttons asked for (Help opens `helpContext`).
TModalResult MessageDlg(const AnsiString& message, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext = 0);
// A message with OK, captioned with the application's title.
void ShowMessage(const AnsiString& message);

// The icon the standard message dialog shows for a type, `size` pixels
// square with a transparent background; empty for mtCustom. For the
// program's own message windows, so that they look like the standard ones.
TBitmap MessageIcon(TMsgDlgType type, int size = 32);
// An icon of the desktop's icon theme by its standard name ("go-first",
// "zoom-in"; the theme's symbolic drawing of it when it has one),
// `size` pixels square; empty when neither the desktop's theme nor the
// one installed with the program (Adwaita) has it.
TBitmap ThemeIcon(const AnsiString& name, int size = 16);

// The plain system message box; flags and answers as the desktop's.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6,
                     IDNO = 7;
int MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags);

enum TOpenOption {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofFileMustExist,
  ofPathMustExist
};
using TOpenOptions = TSet<TOpenOption>;

// The open and save dialogs. Filter: "Jpeg (*.jpg)|*.jpg|All files (*.*)|*.*",
// FilterIndex counts from 1.
class TOpenDialog : public TComponent {
 public:
  explicit TOpenDialog(TComponent* owner) : TComponent(owner) {}
  AnsiString Title;
  AnsiString Filter;
  int FilterIndex = 1;
  AnsiString InitialDir;
  AnsiString FileName;
  AnsiString DefaultExt;
  TOpenOptions Options{ofHideReadOnly};
  int HelpContext = 0;
  // True when a file was chosen (in FileName).
  virtual bool Execute();

 protected:
  virtual bool Saving() const { return false; }
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}

 protected:
  bool Saving() const override { return true; }
};

// The printer and page choice the printer set-up dialog keeps for the
// report layer.
struct TPrinterSettings {
  AnsiString PrinterName;  // empty: the default printer
  bool Landscape = false;
  AnsiString PaperName = "Letter";
  int Copies = 1;
};
TPrinterSettings& PrinterSettings();

class TPrinterSetupDialog : public TComponent {
 public:
  explicit TPrinterSetupDialog(TComponent* owner) : TComponent(owner) {}
  // True when the user confirmed; the choice is in PrinterSettings().
  bool Execute();
};

}  // namespace ui
