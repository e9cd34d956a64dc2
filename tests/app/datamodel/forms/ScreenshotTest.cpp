// Pictures of the shared windows as their users see them, written to
// the build folder (tests/common/Screenshots.h), to be looked at.
#include <gtest/gtest.h>

#include <memory>

#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/Calendar.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/datamodel/forms/Splash.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/app/AppTestSupport.h"

using namespace app;
using namespace ui;
using apptest::Screenshot;

namespace {

// Fills each shared window with sample texts and passes it to Screenshot with a picture name. The
// message and warning boxes are kept windows shared by the program, so they are refilled for each
// picture and freed at the end; the other windows are made without an owner and belong to a
// unique_ptr. Global state touched on the way, such as format settings and the font table, is put
// back.
template <class T>
std::unique_ptr<T> Make() {
  return std::unique_ptr<T>(Create<T>(nullptr));
}

TEST(Screenshots, SharedWindows) {
  DetectListFonts();

  TfrmMsgBoxDX* box = MsgBoxWindow();
  box->ShowIcon(msgkind::Question);
  box->Line1->SetCaption("Restore from the following backup?");
  box->Line2->SetCaption("/home/ann/backups/inventory-2024.dbo");
  box->Buttons = msgbuttons::YesNoDefaultNo;
  Screenshot(box, "msgbox_yes_no");
  // The same window serves again, so its icon, both lines and its buttons are all set anew;
  // anything left out would show the question's values.
  box->ShowIcon(msgkind::Warning);
  box->Line1->SetCaption("There are no places for rooms to exist.");
  box->Line2->SetCaption("");
  box->Buttons = msgbuttons::Ok;
  Screenshot(box, "msgbox_ok");

  TfrmWarning* warning = WarningWindow();
  warning->lblWarning->SetCaption("Total value below zero");
  warning->lblWarning2->SetCaption("for book Attic [312]");
  Screenshot(warning, "warning");

  auto abort = Make<TfrmAbortBox>();
  abort->lblErrorID->SetCaption("Error Id: 0194");
  abort->lblErrorMsg1->SetCaption("BOOK TABLE ZERO RECORD NOT FOUND.");
  Screenshot(abort.get(), "abort");

  auto notify = Make<TfrmNotify>();
  notify->lblNotify->SetCaption("There are no records to edit!");
  notify->ShowIcon(msgkind::Information);
  // Shown here so that the picture has both buttons.
  notify->cmdCancel->Show();
  Screenshot(notify.get(), "notify");

  auto notifyLong = Make<TfrmNotifyLong>();
  notifyLong->SetCaption("DELETE CATEGORY: Kitchen appliances");
  notifyLong->lblNotify->SetCaption("You are about to permanently delete a category.");
  notifyLong->SetHelpContext(614);
  Screenshot(notifyLong.get(), "notify_long");

  auto confirm = Make<TfrmConfirm>();
  confirm->SetCaption("CONFIRM?");
  confirm->label1->SetCaption("WARNING! Data entered for Add");
  confirm->Label2->SetCaption("will be erased. Are you sure?");
  Screenshot(confirm.get(), "confirm");

  auto color = Make<TfrmColor>();
  color->ColorIndex = 8;
  color->FormLeft = 200;
  color->FormTop = 150;
  Screenshot(color.get(), "color");

  struct TTwoPlaces : TPlaceNames {
    std::vector<AnsiString> Names() override {
      // The first entry is a separator standing for no place; the chooser leaves it out of its
      // list.
      return {"       --------------------", "Beach house", "Home"};
    }
  } places;
  {
    // Must be installed before the chooser is made, and goes out of scope before `places` does.
    TPortGuard<TPlaceNames> installed(places);
    auto place = Make<TfrmSelectPlace>();
    Screenshot(place.get(), "select_place");
  }

  auto calendar = Make<TFrmCalendar>();
  calendar->HasDate = true;
  calendar->ShowAccept = true;
  calendar->SelectedDate = rtl::EncodeDate(2024, 5, 17);
  Screenshot(calendar.get(), "calendar");
  // Creating a calendar changes the global two-digit-year window, so the settings are restored
  // here.
  rtl::ResetFormatSettings();

  auto splash = Make<TIntroBox>();
  splash->lblVersion->SetCaption(" Version 1.08");
  splash->lblPgmLoad->SetCaption("program loading - please wait...");
  splash->lblPgmLoad->Show();
  Screenshot(splash.get(), "splash");
  // Frees the splash at once, because it holds the hourglass cursor until it is destroyed.
  splash.reset();

  auto credits = Make<TIntroClick>();
  credits->lblVersion->SetCaption("Version 1.08");
  credits->lblWinOS->SetCaption("XP");
  Screenshot(credits.get(), "credits");

  // Undoes DetectListFonts, so later tests do not depend on the fonts of this machine.
  ListFontInstalled = {};
  FreeMessageWindows();
}

}  // namespace
