// Small dialogs that many windows share: the notification, the long
// notification of the list editors' deletes, the yes/no confirmation, the
// colour chooser and the place chooser. Each is created by its caller, which
// fills the fields named here, shows it modally, reads its result and frees
// it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/datamodel/PortSlot.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace app {

using ui::AnsiString;

// A notice with OK (and Cancel when the caller shows it). The caller sets
// lblNotify's text and shows one of the images.
class TfrmNotify : public ui::TForm {
 public:
  explicit TfrmNotify(ui::TComponent* owner);

  ui::TLabel* lblNotify;
  ui::TImage* imgWarning;
  ui::TImage* imgQuestion;
  ui::TImage* imgInfo;
  ui::TBitBtn* cmdOkay;
  ui::TBitBtn* cmdCancel;  // hidden unless the caller shows it

  // Shows the image of a message kind (0 information, 1 question, 2
  // warning), hiding the others.
  void ShowIcon(uint8_t kind);

 private:
  void FormShow();
};

// The delete notice of the list editors: OK, Cancel (the default) and Help.
// The caller sets the caption, lblNotify's text and the help context.
class TfrmNotifyLong : public ui::TForm {
 public:
  explicit TfrmNotifyLong(ui::TComponent* owner);

  ui::TPanel* Panel1;
  ui::TImage* Image1;
  ui::TLabel* lblNotify;
  ui::TBitBtn* cmdOkay;
  ui::TBitBtn* cmdCancel;
  ui::TBitBtn* cmdHelp;

 private:
  void FormShow();
};

// Yes (modal result OK) or No (Cancel, also Escape and the close box). The
// caller sets the caption, the two lines with their lefts, and
// HelpContextId (0: no Help button).
class TfrmConfirm : public ui::TForm {
 public:
  explicit TfrmConfirm(ui::TComponent* owner);

  ui::TLabel* label1;
  ui::TLabel* Label2;
  ui::TImage* imgWarning;
  ui::TImage* imgQuestion;
  ui::TBitBtn* cmdYes;
  ui::TBitBtn* cmdNo;
  ui::TBitBtn* cmdHelp;

  int32_t HelpContextId = 0;

 private:
  void FormShow();
};

// The nine colours a list window may take, by index 0 to 8 (an index
// outside reads as 0).
ui::TColor ListColor(int32_t index);
const char* ListColorName(int32_t index);

class TfrmColor : public ui::TForm {
 public:
  explicit TfrmColor(ui::TComponent* owner);

  ui::TLabel* Label1;
  ui::TPanel* Panels[9];  // Black, Maroon, Green, Olive, Navy, Purple, Teal, Gray, Orange
  ui::TPanel* pnlColor;   // the sample
  ui::TBitBtn* cmdOK;
  ui::TBitBtn* cmdCancel;

  int32_t ColorIndex = 0;  // in and out (read it when the result is OK)
  int32_t FormLeft = 0;
  int32_t FormTop = 0;

 private:
  void FormShow();
  void ShowSample();
};

// Where the place chooser takes its names from: the place name cache, line
// 0 the unassigned place. A port (app/datamodel/PortSlot.h) that the main
// window installs with its name caches; the default has no names.
class TPlaceNames {
 public:
  virtual ~TPlaceNames();
  virtual std::vector<AnsiString> Names() { return {}; }
};
inline TPlaceNames& PlaceNames() {
  return TPortSlot<TPlaceNames>::Get();
}

class TfrmSelectPlace : public ui::TForm {
 public:
  explicit TfrmSelectPlace(ui::TComponent* owner);

  ui::TPanel* Panel1;
  ui::TLabel* Label1;
  ui::TComboBox* cbxPlace;
  ui::TBitBtn* cmdOK;
  ui::TBitBtn* cmdCancel;

  AnsiString PlaceName;         // in and out
  bool FromListWindow = false;  // in: preselect PlaceName

 private:
  void FormShow();
};

}  // namespace app
