// Every window of Tallyo, each opened on a real display as the program
// opens it: the program as it runs (every subsystem's services), started
// on the item editor's inventory with its claims (EditorFixture.h), the
// main window up; one line per window kind in EveryWindow(), which the
// tests of what every window owes its user (tests/common/WindowChecks.h)
// go through. A new window gets a line here.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/forms/Calendar.h"
#include "app/datamodel/forms/FindDialog.h"
#include "app/datamodel/forms/MessageBoxes.h"
#include "app/datamodel/forms/SmallDialogs.h"
#include "app/datamodel/forms/Splash.h"
#include "app/items/FindItem.h"
#include "app/items/PictureAdd.h"
#include "app/items/PicturePrint.h"
#include "app/items/PictureRows.h"
#include "app/items/PictureWindow.h"
#include "app/jobs/CategoryItems.h"
#include "app/jobs/ExportItemsDialog.h"
#include "app/jobs/ImportItemsDialog.h"
#include "app/jobs/ItemRemoval.h"
#include "app/jobs/JobServices.h"
#include "app/jobs/RoomItems.h"
#include "app/jobs/ValueUpdateAuto.h"
#include "app/lists/Box.h"
#include "app/lists/Category.h"
#include "app/lists/Claim.h"
#include "app/lists/CloseClaim.h"
#include "app/lists/Entity.h"
#include "app/lists/FindType.h"
#include "app/lists/ListServices.h"
#include "app/lists/Listing.h"
#include "app/lists/NewList.h"
#include "app/lists/Policy.h"
#include "app/lists/Room.h"
#include "app/lists/Warranty.h"
#include "app/main/AboutBox.h"
#include "app/main/BackupDialogs.h"
#include "app/main/BookDialogs.h"
#include "app/main/EntryDefaults.h"
#include "app/main/ListFonts.h"
#include "app/main/OptionDialogs.h"
#include "app/main/Reminder.h"
#include "app/main/TotalsWindows.h"
#include "app/main/UserPassword.h"
#include "app/reports/PrintBox.h"
#include "app/reports/ReportMenu.h"
#include "app/reports/ReportOptions.h"
#include "app/reports/ReportServices.h"
#include "engine/dataset/forms/ZDBPasswordDialog.h"
#include "engine/dataset/forms/ZDBPromptForms.h"
#include "platform/report/Preview.h"
#include "platform/ui/display/DisplayTesting.h"
#include "tests/app/items/EditorFixture.h"
#include "tests/common/JpegEncode.h"
#include "tests/platform/os/TempFolder.h"

namespace apptest {

using ui::display::TUser;

// Starts the whole program for a test and offers a table of functions that each bring up one of
// its windows. A test calls Started, waits on MainUp and then runs an entry of EveryWindow(),
// which answers the form, or null when it did not come. Two threads take part: the entries run on
// the user's thread and hand work on the forms to the GUI thread. Child windows are opened with
// Gui, which returns when the work is done; modal ones are queued with GuiLater, because the call
// that shows them returns only when they close. The helpers in everywindow build on Child and
// Modal, and chain them where one window is reached through another.
class EveryWindowTest : public EditorTest {
 public:
  // GoogleTest makes a new fixture for each test, so this runs each time, before the test body can
  // call Started(); the services are therefore in place when the program starts.
  EveryWindowTest() {
    app::AddListServices();
    app::AddJobServices();
    app::AddReportServices();
    zdb::InstallPromptForms();
  }
  // Leaves no listing commands installed after the test. This body runs before the base class's
  // destructor, so the port is already empty while EditorTest is torn down.
  ~EveryWindowTest() override { app::InstallPort<app::TListingCommands>(nullptr); }

  // The program started on the inventory, the main window up with the
  // keyboard after its first paint (which opened the book list); false when
  // it did not come.
  bool Started() { return Run(ClaimRows()); }
  bool MainUp(TUser& user) {
    // The first paint is waited for only when BringUp succeeded. Without that wait, an entry could
    // open its window while the start is still opening the book list.
    return ui::display::BringUp(user, Main()) &&
           user.WaitUntil([] { return !app::StartUp.FirstPaint; });
  }

  // A backup of the inventory, in a folder of its own.
  std::string BackupFile() const {
    // A folder apart from the rest of data_, so the backup's files do not mix with those of the
    // running inventory. Creating it again is no error, so the method can be called twice.
    const std::string folder = data_ + "/backup";
    std::filesystem::create_directories(folder);
    // The same rows that Started() runs on, so the backup holds the content the program was
    // started with.
    verifier::test::WriteRows(folder, ClaimRows());
    return schema::DatabaseFileIn(folder);
  }

  using EditorTest::Books;
  using EditorTest::Editor;
  using EditorTest::ItemList;
  using EditorTest::Main;
  using EditorTest::OpenBook;

  // A picture of book 1 on file and in its rows, as the picture window's
  // subject.
  void PictureOfTheFirstBook() {
    const std::string photo = data_ + "/shelf.jpg";
    // A grey ramp from left to right: red, green and blue all get x * 4. The last column has x =
    // 59 and gives 236, which fits in a byte; from x = 64 on the value would be 256 and wrap to 0.
    const std::vector<uint8_t> jpeg = fixtures::EncodeJpeg(
        60, 40, false, 80, [](int x, int, uint8_t* p) { p[0] = p[1] = p[2] = x * 4; });
    // Binary mode keeps the JPEG bytes unchanged. The file is closed before the rows are added, so
    // the buffered bytes are written out by the time a window can look for the picture.
    if (FILE* f = std::fopen(photo.c_str(), "wb")) {
      std::fwrite(jpeg.data(), 1, jpeg.size(), f);
      std::fclose(f);
    }
    app::PictureWindow.ImageSubject = {0, 'B', 0, 1, ""};
    app::TPicturePlace place;
    app::AddPictureRows(place, app::PictureSubjectNow(), false, {photo, false, "shelf.jpg"});
  }
};

// ---- Opening a window as the program does.

// The modal form of this class that the toolkit holds as the application's
// modal window, or null (on the GUI thread).
template <class T>
T* ModalOf() {
  // The class alone is not enough, as modal windows can be stacked: Options stays open beneath a
  // dialog opened from it. Comparing with ModalCaption() picks the one on top. Two stacked forms
  // of the same class and caption could not be told apart. The cast also accepts classes derived
  // from T.
  for (int i = 0; i < ui::Screen->FormCount(); ++i)
    if (auto* form = dynamic_cast<T*>(ui::Screen->Forms(i));
        form && form->Modal() && form->Visible() && ui::display::ModalCaption() == form->Caption())
      return form;
  // Callers that poll read null as "not yet" and ask again until their wait runs out.
  return nullptr;
}

// On the user's thread: `open` queued for the GUI thread (it shows the
// window modally), then the modal form of class T with the keyboard; null
// when it did not come.
template <class T>
T* Modal(TUser& user, std::function<void()> open) {
  // Queued and not waited for: the function shows a modal window and returns only when that
  // closes, so waiting here would keep this thread from ever reaching the window.
  user.GuiLater(std::move(open));
  T* form = nullptr;
  // The predicate stores the form it finds in the local variable, so the wait ends with the
  // pointer already at hand. It looks the form up anew on each try, as the queued function may not
  // have run yet.
  if (!user.WaitUntil([&] { return (form = ModalOf<T>()) != nullptr; })) return nullptr;
  // The caption is read on the GUI thread, which owns the form, and copied into a string this
  // thread can keep.
  const std::string caption = *user.GuiValue<std::string>([&] { return form->Caption(); });
  // ModalOf has shown that the form is visible and modal; this further wait is what makes sure of
  // the keyboard, so that keys sent next reach this form.
  return ui::display::WaitForModal(user, caption) ? form : nullptr;
}

// On the user's thread: `open` run on the GUI thread, then the child of the
// main window that `find` gives, on the screen with the keyboard; null when
// it did not come.
inline ui::TForm* Child(TUser& user, const std::function<void()>& open,
                        const std::function<ui::TForm*()>& find) {
  // Run and waited for, unlike in Modal: a child window is not modal, so opening it returns. The
  // search below therefore starts after the opening function has finished.
  user.Gui(open);
  ui::TForm* child = nullptr;
  // The assignment is part of the test: a null from find ends it before OnScreen is asked, and the
  // last form found stays in child for the code below.
  if (!user.WaitUntil([&] { return (child = find()) && ui::display::OnScreen(child); }))
    return nullptr;
  // Being on the screen does not yet mean having the keyboard, so the child is brought up before
  // it is answered.
  return ui::display::BringUp(user, child) ? child : nullptr;
}

// Gives the first child of the picture window's class, or null while there is none, which lets
// Pictures call it repeatedly as it waits.
inline app::TfrmImage* PictureWindowOf(app::TMainForm* main) {
  for (int i = 0; i < main->MDIChildCount(); ++i)
    if (auto* w = dynamic_cast<app::TfrmImage*>(main->MDIChildren(i))) return w;
  return nullptr;
}

// The name is a plain pointer, so it must point to text that lives as long as the entry; the
// string literals in the table do.
struct TWindowKind {
  const char* name;
  // On the user's thread, the program started and its main window up:
  // opens the window and answers it once it has the keyboard (null when it
  // did not come).
  std::function<ui::TForm*(TUser&, EveryWindowTest&)> open;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// TWindowKind and keep this signature. Without it a parameter of this type would be printed as raw
// bytes.
inline void PrintTo(const TWindowKind& w, std::ostream* os) {
  *os << w.name;
}

namespace everywindow {

using Test = EveryWindowTest;

inline ui::TForm* BookList(TUser& user, Test& t) {
  return Child(
      user, [&] { t.Main()->Open1Click(); }, [] { return app::OpenBookList(); });
}
// The window is found by its full caption, so the item list of another book is not mistaken for
// the kitchen's.
inline ui::TForm* Kitchen(TUser& user, Test& t) {
  return Child(
      user, [&] { t.OpenBook("Kitchen"); },
      [&]() -> ui::TForm* { return t.ItemList("Item List: Kitchen"); });
}
// The book list with the kitchen picked.
inline app::TBookList* KitchenPicked(TUser& user, Test& t) {
  // A dynamic_cast of null gives null, so the one test below covers both a book list that did not
  // come and a form of another class.
  auto* books = dynamic_cast<app::TBookList*>(BookList(user, t));
  if (!books) return nullptr;
  // The grid needs the focus before the key is sent, or the letter would go to whichever control
  // holds it.
  user.Gui([&] { books->BookListGrid->SetFocus(); });
  user.Key("k");
  // The key arrives as user input and takes effect some time later. The book dialogs are opened
  // from buttons that work on the selected book, so the list is answered only once the hand-over
  // names the kitchen.
  return user.WaitUntil([] { return app::ItemListHandOver.SelectedBookName == "Kitchen"; })
             ? books
             : nullptr;
}
// The item editor on the kitchen's first item, on a page.
inline ui::TForm* EditorOnPage(TUser& user, Test& t, int page) {
  // The editor is reached through the item list, so a list that did not come ends the attempt
  // here.
  auto* list = dynamic_cast<app::TItemList*>(Kitchen(user, t));
  if (!list) return nullptr;
  ui::TForm* editor = Child(
      user, [&] { list->cmdEdit->Click(); }, [] { return Test::Editor(); });
  // Page 1 is taken as the page the editor opens on: for it no page button is clicked and no page
  // number is checked.
  if (!editor || page == 1) return editor;
  user.Gui([&] { Test::Editor()->PageButton(page)->Click(); });
  // Clicking the button is not taken as proof. For page 5, the editor is answered only when
  // PageNumber reads 5, and null is answered if that does not happen in time.
  return user.WaitUntil([&] { return app::PageNumber(Test::Editor()->ItemEditorPage) == page; })
             ? editor
             : nullptr;
}
inline ui::TForm* Browser(TUser& user, Test& t, app::TListType letter) {
  return Child(
      user,
      [&] {
        // Rooms have a command of their own and need a place to list, so the place is set first,
        // within the same call on the GUI thread. The other letters go straight to
        // OpenListBrowser.
        if (letter == app::TListType::Room) {
          app::Settings.RoomListPlace = 1;
          t.Main()->OpenRoomList();
        } else {
          t.Main()->OpenListBrowser(letter);
        }
      },
      [&]() -> ui::TForm* {
        // Browsers of different lists share the class TfrmListing, so the letter is compared as
        // well; otherwise a browser already open on another list could be answered.
        for (int i = 0; i < t.Main()->MDIChildCount(); ++i)
          if (auto* b = dynamic_cast<app::TfrmListing*>(t.Main()->MDIChildren(i));
              b && b->ListLetter == letter)
            return b;
        return nullptr;
      });
}
// With withOne set, a picture is put on file and the window shown on it; without it, the window is
// opened by the images button and no picture is added.
inline ui::TForm* Pictures(TUser& user, Test& t, bool withOne) {
  return Child(
      user,
      [&] {
        if (withOne) {
          // The file, its rows and the subject must be ready before the window is shown, so this
          // comes first, in the same call on the GUI thread.
          t.PictureOfTheFirstBook();
          t.Main()->ShowImageWindow();
        } else {
          t.Main()->sbtnImagesClick();
        }
      },
      [&]() -> ui::TForm* {
        app::TfrmImage* w = PictureWindowOf(t.Main());
        // With a picture, finding the window is not enough: it counts only when its
        // PictureLoadState is '0', so the entry does not answer a window still on its way to that
        // state. Without a picture the window is accepted as soon as it is there.
        return w && (!withOne || w->PictureLoadState == '0') ? w : nullptr;
      });
}
// This window stays open and modal when FromOptions opens a further dialog from it, so a test then
// has two modal windows to close, the inner one first.
inline app::TfrmOptions* Options(TUser& user, Test& t) {
  return Modal<app::TfrmOptions>(user, [&] { t.Main()->OptionsClick(); });
}
// The button is passed as a pointer to a member of TfrmOptions, so one helper serves all the
// sub-dialogs. T must be the class that this button opens, or the wait ends with null.
template <class T>
T* FromOptions(TUser& user, Test& t, ui::TBitBtn* app::TfrmOptions::*button) {
  app::TfrmOptions* options = Options(user, t);
  if (!options) return nullptr;
  // Both pointers are captured by value, because the function is queued and may still be pending
  // when this helper gives up and returns.
  return Modal<T>(user, [options, button] { (options->*button)->Click(); });
}
// The letter picks the browser and T the editor its New button opens, and the two must match. The
// pairing is not one to one: Entity and Place both lead to TfrmEntity, Zone and Condition both to
// TfrmNewList.
template <class T>
T* FromBrowser(TUser& user, Test& t, app::TListType letter) {
  auto* browser = dynamic_cast<app::TfrmListing*>(Browser(user, t, letter));
  if (!browser) return nullptr;
  return Modal<T>(user, [browser] { browser->cmdNew->Click(); });
}
// For windows made directly instead of through a command of the program. The optional setUp
// prepares the form before it is shown; its default is an empty function.
template <class T>
T* Made(TUser& user, Test& t, std::function<void(T&)> setUp = {}) {
  // setUp is copied into the queued function, since this helper's own parameter is gone once the
  // helper has returned.
  return Modal<T>(user, [&t, setUp] {
    // The form is owned here and destroyed when ShowModal returns, so the pointer that Made
    // answers is good only while the window is open.
    std::unique_ptr<T> form(ui::Create<T>(t.Main()));
    // An empty std::function tests as false and must not be called. A given one runs after the
    // form is made and before it is shown, so the window comes up with the values already in
    // place.
    if (setUp) setUp(*form);
    form->ShowModal();
  });
}

}  // namespace everywindow

// Every window kind, one line each.
inline const std::vector<TWindowKind>& EveryWindow() {
  using namespace everywindow;
  using app::TListType;
  // Built on the first call and kept until the program ends, so references to its entries stay
  // good. The names use only lower-case letters, digits and underscores, which GoogleTest also
  // accepts in the names of parameterised tests.
  static const std::vector<TWindowKind> kinds = {
      // ---- The main window and its children.
      {"main_window",
       [](TUser& user, Test& t) -> ui::TForm* {
         // Child 0 is closed again and again because the list shrinks with each close; an index
         // counting upwards would skip every second window. The loop relies on Close taking the
         // child off the list.
         user.Gui([&] {
           while (t.Main()->MDIChildCount() > 0) t.Main()->MDIChildren(0)->Close();
         });
         return ui::display::BringUp(user, t.Main()) ? t.Main() : nullptr;
       }},
      {"book_list", BookList},
      {"item_list", Kitchen},
      {"all_items",
       [](TUser& user, Test& t) {
         // Found by its caption, the same way as the kitchen's list, but through the main window's
         // FindChild.
         return Child(
             user, [&] { t.Main()->ItemsAllClick(); },
             [&] { return t.Main()->FindChild("ALL ITEMS"); });
       }},
      {"item_editor_page1", [](TUser& u, Test& t) { return EditorOnPage(u, t, 1); }},
      {"item_editor_page2", [](TUser& u, Test& t) { return EditorOnPage(u, t, 2); }},
      {"item_editor_page3", [](TUser& u, Test& t) { return EditorOnPage(u, t, 3); }},
      {"item_editor_page4", [](TUser& u, Test& t) { return EditorOnPage(u, t, 4); }},
      {"item_editor_page5", [](TUser& u, Test& t) { return EditorOnPage(u, t, 5); }},
      {"item_editor_page6", [](TUser& u, Test& t) { return EditorOnPage(u, t, 6); }},
      {"item_editor_page7", [](TUser& u, Test& t) { return EditorOnPage(u, t, 7); }},
      {"item_editor_page8", [](TUser& u, Test& t) { return EditorOnPage(u, t, 8); }},
      {"browser_boxes", [](TUser& u, Test& t) { return Browser(u, t, TListType::Box); }},
      {"browser_categories", [](TUser& u, Test& t) { return Browser(u, t, TListType::Category); }},
      {"browser_claims", [](TUser& u, Test& t) { return Browser(u, t, TListType::Claim); }},
      {"browser_conditions", [](TUser& u, Test& t) { return Browser(u, t, TListType::Condition); }},
      {"browser_entities", [](TUser& u, Test& t) { return Browser(u, t, TListType::Entity); }},
      {"browser_policies", [](TUser& u, Test& t) { return Browser(u, t, TListType::Policy); }},
      {"browser_places", [](TUser& u, Test& t) { return Browser(u, t, TListType::Place); }},
      {"browser_rooms", [](TUser& u, Test& t) { return Browser(u, t, TListType::Room); }},
      {"browser_warranties", [](TUser& u, Test& t) { return Browser(u, t, TListType::Warranty); }},
      {"browser_zones", [](TUser& u, Test& t) { return Browser(u, t, TListType::Zone); }},
      {"pictures_none", [](TUser& u, Test& t) { return Pictures(u, t, false); }},
      {"pictures", [](TUser& u, Test& t) { return Pictures(u, t, true); }},
      // ---- The main window's dialogs.
      {"about",
       [](TUser& u, Test& t) {
         return Modal<app::TAboutBox>(u, [&t] { t.Main()->About1Click(); });
       }},
      {"credits",
       [](TUser& u, Test& t) {
         return Modal<app::TIntroClick>(u, [&t] { t.Main()->IntroScreenClick(); });
       }},
      {"install_warning", [](TUser& u, Test& t) { return Made<app::TfrmInstallWarning>(u, t); }},
      {"password",
       [](TUser& u, Test& t) {
         return Modal<app::TfrmPassword>(u, [&t] { t.Main()->Password1Click(); });
       }},
      {"list_font",
       [](TUser& u, Test& t) {
         return Modal<app::TfrmListFonts>(u, [&t] { t.Main()->Fonts1Click(); });
       }},
      {"options", [](TUser& u, Test& t) { return Options(u, t); }},
      {"options_backup",
       [](TUser& u, Test& t) {
         // The answered dialog lies on top of Options, which is still modal beneath it.
         return FromOptions<app::TfrmBackupOptionsZDB>(u, t, &app::TfrmOptions::btnBackup);
       }},
      {"options_confirm",
       [](TUser& u, Test& t) {
         return FromOptions<app::TfrmConfirmOptions>(u, t, &app::TfrmOptions::btnConfirm);
       }},
      {"options_current_value",
       [](TUser& u, Test& t) {
         return FromOptions<app::TfrmCurrentValue>(u, t, &app::TfrmOptions::btnCurrentValue);
       }},
      {"options_dates",
       [](TUser& u, Test& t) {
         return FromOptions<app::TfrmDateOptions>(u, t, &app::TfrmOptions::btnDateOptions);
       }},
      {"options_general",
       [](TUser& u, Test& t) {
         return FromOptions<app::TfrmGeneralOptions>(u, t, &app::TfrmOptions::btnGeneral);
       }},
      {"options_entry_defaults",
       [](TUser& u, Test& t) {
         return FromOptions<app::TfrmGlobalDefaults>(u, t, &app::TfrmOptions::btnGlobal);
       }},
      {"options_size_location",
       [](TUser& u, Test& t) {
         return FromOptions<app::TfrmSizeLocOptions>(u, t, &app::TfrmOptions::btnSize);
       }},
      {"totals_bookset",
       [](TUser& u, Test& t) {
         // One command serves several totals windows; the kind passed to it decides which class
         // comes up, so kind and class must be changed together.
         return Modal<app::TfrmItemTotals>(
             u, [&t] { t.Main()->TotalsClick(app::TTotalsKind::Bookset); });
       }},
      {"totals_list_types",
       [](TUser& u, Test& t) {
         return Modal<app::TfrmListTypes>(
             u, [&t] { t.Main()->TotalsClick(app::TTotalsKind::ListTypes); });
       }},
      {"totals_statuses",
       [](TUser& u, Test& t) {
         return Modal<app::TfrmStatusTotals>(
             u, [&t] { t.Main()->TotalsClick(app::TTotalsKind::Statuses); });
       }},
      {"totals_deletions",
       [](TUser& u, Test& t) {
         return Modal<app::TfrmDeletions>(u, [&t] { t.Main()->DeletionTotals1Click(); });
       }},
      {"backup_reminder", [](TUser& u, Test& t) { return Made<app::TfrmReminder>(u, t); }},
      {"backup_description",
       [](TUser& u, Test& t) {
         // TfrmConfirmRestore serves two entries. Here RestoreMode is turned off; the
         // restore_confirm entry leaves it as the form was created and fills in a backup file
         // instead.
         return Made<app::TfrmConfirmRestore>(
             u, t, [](app::TfrmConfirmRestore& f) { f.RestoreMode = false; });
       }},
      {"restore_warning", [](TUser& u, Test& t) { return Made<app::TfrmRestoreWarning>(u, t); }},
      {"restore_confirm",
       [](TUser& u, Test& t) {
         return Made<app::TfrmConfirmRestore>(u, t, [&t](app::TfrmConfirmRestore& f) {
           // The right-hand side is evaluated once, so a single backup is written and both fields
           // get the same path. The file really exists, in keeping with the flag set next.
           f.BackupFileName = f.BackupFileOnDisk = t.BackupFile();
           f.BackupExists = true;
         });
       }},
      {"select_place",
       [](TUser& u, Test& t) {
         // This command asks for the place first. Browser goes round that question by setting
         // RoomListPlace itself and calling OpenRoomList.
         return Modal<app::TfrmSelectPlace>(u, [&t] { t.Main()->Room1Click(); });
       }},
      {"message_box",
       [](TUser& u, Test&) {
         // ShowMsgBox puts its box up modally, so it is queued through Modal like a form's own
         // ShowModal.
         return Modal<app::TfrmMsgBoxDX>(u, [] {
           app::ShowMsgBox("Backup was not run.", "", app::msgkind::Information,
                           app::msgbuttons::Ok);
         });
       }},
      {"question_box",
       [](TUser& u, Test&) {
         return Modal<app::TfrmMsgBoxDX>(u, [] {
           app::ShowMsgBox("Backup already exists. Do you want to replace it?", "",
                           app::msgkind::Question, app::msgbuttons::YesNo);
         });
       }},
      {"restore_question",
       [](TUser& u, Test&) {
         // The second text is only shown in the box; this entry creates no file of that name.
         return Modal<app::TfrmMsgBoxDX>(u, [] {
           app::ShowMsgBox("Restore from the following backup?", "/tmp/a.dbo",
                           app::msgkind::Question, app::msgbuttons::YesNoDefaultNo);
         });
       }},
      {"warning_box",
       [](TUser& u, Test&) {
         // ShowWarningBox has a form class of its own, so waiting for TfrmMsgBoxDX here would end
         // with null.
         return Modal<app::TfrmWarning>(u, [] {
           app::ShowWarningBox("Name must be at least four characters.", "", 68, 68,
                               app::msgkind::Warning);
         });
       }},
      {"serious_error_box", [](TUser& u, Test& t) { return Made<app::TfrmAbortBox>(u, t); }},
      {"notice", [](TUser& u, Test& t) { return Made<app::TfrmNotify>(u, t); }},
      {"long_notice", [](TUser& u, Test& t) { return Made<app::TfrmNotifyLong>(u, t); }},
      {"colour", [](TUser& u, Test& t) { return Made<app::TfrmColor>(u, t); }},
      {"close_claim", [](TUser& u, Test& t) { return Made<app::TfrmCloseClaim>(u, t); }},
      {"database_password", [](TUser& u, Test& t) { return Made<zdb::TZDBPassDialog>(u, t); }},
      // ---- The book list's dialogs.
      {"new_book",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   // KitchenPicked answers null when the list did not come or the
                                   // book was not selected, and the entry passes that on without
                                   // clicking anything.
                                   app::TBookList* books = KitchenPicked(u, t);
                                   return books ? Modal<app::TNewBook>(
                                                      u, [books] { books->sbtnNew->Click(); })
                                                : nullptr;
                                 }},
      {"edit_book",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   app::TBookList* books = KitchenPicked(u, t);
                                   return books ? Modal<app::TEditBook>(
                                                      u, [books] { books->sbtnEdit->Click(); })
                                                : nullptr;
                                 }},
      {"book_notes",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   app::TBookList* books = KitchenPicked(u, t);
                                   return books ? Modal<app::TBookMemo>(
                                                      u, [books] { books->sbtnNotes->Click(); })
                                                : nullptr;
                                 }},
      {"delete_book",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   // The click leads only to the dialog. The entry returns with it
                                   // still open and unanswered, so a test that cancels it keeps
                                   // the kitchen.
                                   app::TBookList* books = KitchenPicked(u, t);
                                   return books ? Modal<app::TDeleteBook>(
                                                      u, [books] { books->sbtnDelete->Click(); })
                                                : nullptr;
                                 }},
      // ---- The item editor's dialogs.
      {"calendar",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   // The date button is clicked only after page 3 is showing; if
                                   // the editor or the page did not come, the entry stops here.
                                   if (!EditorOnPage(u, t, 3)) return nullptr;
                                   // The editor is looked up when the queued function runs, so no
                                   // pointer to it has to be carried over.
                                   return Modal<app::TFrmCalendar>(
                                       u, [] { Test::Editor()->DateBtn2->Click(); });
                                 }},
      {"discard_question",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   // Any page would give an editor; what matters is that it is
                                   // open with an item loaded before the description is changed
                                   // below.
                                   if (!EditorOnPage(u, t, 2)) return nullptr;
                                   return Modal<app::TfrmConfirm>(u, [] {
                                     // The change is made before Cancel is clicked, in the same
                                     // call on the GUI thread, so the editor holds an unsaved
                                     // description when it is told to close.
                                     app::CurrentItem.Description.New = "A faster toaster";
                                     Test::Editor()->cmdCancel->Click();
                                   });
                                 }},
      // ---- The item search, from the main menu and from an item list.
      {"item_search_global",
       [](TUser& u,
          Test&
              t) { return Modal<app::TFindItem>(u, [&t] { t.Main()->FindGlobalClick_New(false); }); }},
      {"item_search_local",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   // Opens the same class as the global search above, but from the
                                   // Find button of an item list, so that list has to be open
                                   // first.
                                   auto* list = dynamic_cast<app::TItemList*>(Kitchen(u, t));
                                   return list ? Modal<app::TFindItem>(
                                                     u, [list] { list->cmdFind->Click(); })
                                               : nullptr;
                                 }},
      // ---- The list editors, from their browsers.
      {"category_editor",
       [](TUser& u, Test& t) { return FromBrowser<app::TfrmCategory>(u, t, TListType::Category); }},
      {"entity_editor",
       [](TUser& u, Test& t) { return FromBrowser<app::TfrmEntity>(u, t, TListType::Entity); }},
      {"place_editor",
       [](TUser& u, Test& t) { return FromBrowser<app::TfrmEntity>(u, t, TListType::Place); }},
      {"policy_editor",
       [](TUser& u, Test& t) { return FromBrowser<app::TfrmPolicy>(u, t, TListType::Policy); }},
      {"warranty_editor",
       [](TUser& u, Test& t) { return FromBrowser<app::TfrmWarranty>(u, t, TListType::Warranty); }},
      {"room_editor",
       [](TUser& u, Test& t) { return FromBrowser<app::TfrmRoom>(u, t, TListType::Room); }},
      {"box_editor",
       [](TUser& u, Test& t) { return FromBrowser<app::TfrmBox>(u, t, TListType::Box); }},
      {"claim_editor",
       [](TUser& u, Test& t) { return FromBrowser<app::TfrmClaim>(u, t, TListType::Claim); }},
      {"zone_editor",
       [](TUser& u, Test& t) { return FromBrowser<app::TfrmNewList>(u, t, TListType::Zone); }},
      {"condition_editor",
       [](TUser& u, Test& t) { return FromBrowser<app::TfrmNewList>(u, t, TListType::Condition); }},
      {"entry_search",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   // The entity editor must be up and have the keyboard first,
                                   // because the search is opened from its Find button and lies on
                                   // top of it.
                                   if (!FromBrowser<app::TfrmEntity>(u, t, TListType::Entity))
                                     return nullptr;
                                   return Modal<app::TfrmFindType>(u, [] {
                                     // Looked up afresh on the GUI thread. If the editor is gone
                                     // by then, nothing is clicked, and the surrounding Modal
                                     // answers null when its wait runs out.
                                     if (auto* editor = ModalOf<app::TfrmEntity>())
                                       editor->cmdFind->Click();
                                   });
                                 }},
      // ---- The picture window's dialogs.
      {"picture_add",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   // Opened with a picture loaded, so the menu command is clicked
                                   // on a window that has reached its final load state.
                                   auto* w = dynamic_cast<app::TfrmImage*>(Pictures(u, t, true));
                                   return w ? Modal<app::TfrmImageAdd>(
                                                  u, [w] { w->mnuAdd[0]->Click(); })
                                            : nullptr;
                                 }},
      {"picture_print_setup",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   // Printing needs a picture to print, so this entry too starts
                                   // from the window with one.
                                   auto* w = dynamic_cast<app::TfrmImage*>(Pictures(u, t, true));
                                   return w ? Modal<app::TfrmPrintImageSetup>(
                                                  u, [w] { w->mnuPrint[0]->Click(); })
                                            : nullptr;
                                 }},
      // ---- The reports.
      {"report_options",
       [](TUser& u,
          Test&
              t) { return Modal<app::TfrmReportItems>(u, [&t] { t.Main()->ReportsMenu1Click(1); }); }},
      {"report_options_locations",
       [](TUser& u,
          Test&
              t) { return Modal<app::TfrmReportItems>(u, [&t] { t.Main()->ReportsMenu1Click(4); }); }},
      {"report_menu_books",
       [](TUser& u, Test& t) {
         return Modal<app::TfrmReportMenu>(u, [&t] { t.Main()->ItemBooks1Click(); });
       }},
      {"report_menu_boxes",
       [](TUser& u, Test& t) {
         // The book, box and room menus share the class TfrmReportMenu; the list type passed here
         // is what tells this one from the room entry below.
         return Modal<app::TfrmReportMenu>(
             u, [&t] { t.Main()->PrintListTypeClick(app::TListType::Box); });
       }},
      {"report_menu_rooms",
       [](TUser& u, Test& t) {
         return Modal<app::TfrmReportMenu>(
             u, [&t] { t.Main()->PrintListTypeClick(app::TListType::Room); });
       }},
      {"print_box",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   // The print box is reached from the item list's own Print
                                   // button, so the kitchen's list is opened first.
                                   auto* list = dynamic_cast<app::TItemList*>(Kitchen(u, t));
                                   return list ? Modal<app::TfrmPrintBox>(
                                                     u, [list] { list->cmdPrint->Click(); })
                                               : nullptr;
                                 }},
      {"print_preview",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   // Two steps: the report options come up modally, and their View
                                   // button then opens the preview over them. If the options did
                                   // not come, no preview is asked for.
                                   auto* options = Modal<app::TfrmReportItems>(
                                       u, [&t] { t.Main()->ReportsMenu1Click(1); });
                                   return options
                                              ? Modal<report::TPreviewForm>(
                                                    u, [options] { options->bbtnView->Click(); })
                                              : nullptr;
                                 }},
      // ---- The item jobs: the value run from the menu, at its end.
      {"value_run",
       [](TUser& u, Test& t) -> ui::
                                 TForm* {
                                   // Modal does not fit here, as the command first asks a question
                                   // and shows the run's window only after the answer. The command
                                   // is queued because it does not return while either of them is
                                   // open.
                                   u.GuiLater([&t] { t.Main()->RunValueChangesClick(); });
                                   // The question is recognised by its caption, and must have the
                                   // keyboard before its button is clicked.
                                   if (!ui::display::WaitForModal(u, "Tallyo for Windows"))
                                     return nullptr;
                                   // Answering Yes lets the run begin; its window is waited for
                                   // below.
                                   u.ClickModalButton("Yes");
                                   app::TfrmValueUpdateAuto* window = nullptr;
                                   // The window appears while the run is still going. Waiting for
                                   // its OK button to be enabled answers it at the end of the run,
                                   // when its content no longer changes.
                                   if (!u.WaitUntil([&] {
                                         // Asked again on each try, so the pointer is null until
                                         // the window exists and is tested before the button is
                                         // read.
                                         window = ModalOf<app::TfrmValueUpdateAuto>();
                                         return window && window->cmdOk->Enabled();
                                       }))
                                     return nullptr;
                                   return ui::display::WaitForModal(u, "Appreciation/Depreciation")
                                              ? window
                                              : nullptr;
                                 }},
      // ---- The item mover, each mode from its menu command.
      {"item_mover_books",
       [](TUser& u, Test& t) -> ui::TForm* {
         // The three item mover entries wait for the same class, so only the menu command decides
         // the mode; a wrong command would still bring up a window and go unnoticed here.
         return Modal<app::TfrmCategoryItems>(
             u, [&t] { t.Main()->TransferItemsBetweenBooks1Click(); });
       }},
      {"item_mover_boxes",
       [](TUser& u, Test& t) -> ui::TForm* {
         return Modal<app::TfrmCategoryItems>(
             u, [&t] { t.Main()->TransferItemsBetweenBoxes1Click(); });
       }},
      {"item_mover_categories",
       [](TUser& u, Test& t) -> ui::TForm* {
         return Modal<app::TfrmCategoryItems>(
             u, [&t] { t.Main()->TransferItemsBetweenCategories1Click(); });
       }},
      // ---- The item export, from the File menu.
      {"export_items",
       [](TUser& u, Test& t) -> ui::TForm* {
         // The command is found by its menu captions, including the & that marks the access key,
         // so a change to either caption has to be made here too.
         return Modal<app::TfrmExportItems>(
             u, [&t] { t.Main()->MenuItem({"&File", "Expor&t Items..."})->Click(); });
       }},
      // ---- The location mover, each mode from its menu command; the
      // removal by status and its counts.
      {"location_mover_items",
       [](TUser& u, Test& t) -> ui::TForm* {
         // Both location mover entries use one command and one class; the TMoveMode argument alone
         // separates moving items from moving boxes.
         return Modal<app::TfrmRoomItems>(
             u, [&t] { t.Main()->TransferItemsBetweenLocations1Click(app::TMoveMode::Items); });
       }},
      {"location_mover_boxes",
       [](TUser& u, Test& t) -> ui::TForm* {
         return Modal<app::TfrmRoomItems>(
             u, [&t] { t.Main()->TransferItemsBetweenLocations1Click(app::TMoveMode::Boxes); });
       }},
      {"item_removal",
       [](TUser& u, Test& t) -> ui::TForm* {
         return Modal<app::TfrmItemRemoval>(u, [&t] { t.Main()->RemoveItemsByStatus1Click(); });
       }},
      {"items_removed",
       [](TUser& u, Test& t) -> ui::TForm* {
         return Modal<app::TfrmRemoveTotals>(u, [&t] {
           // A local object, destroyed when ShowModal returns, so the answered pointer is good
           // only while the window is open.
           app::TfrmRemoveTotals counts(t.Main());
           // Set before the window is shown. Total and Sold get the same number so that the counts
           // agree with each other: all 1234 removed items were sold.
           counts.Total = counts.Sold = 1234;
           counts.ShowModal();
         });
       }},
      {"import_items",
       [](TUser& u, Test& t) -> ui::TForm* {
         // Static, so the folder is not destroyed when this function returns with the import
         // window still open on its file. Later calls use the same folder and write the sheet
         // anew.
         static const os::test::TempFolder folder("tallyo-every-window");
         const std::string file = folder.File("sheet.csv");
         // Binary mode keeps the \r\n line ends as written. The quotes hold the comma of
         // "$1,200.50" inside one field, so the Vase row has four fields like the heading; the
         // Lamp row leaves Place empty. The stream is a temporary, so the file is closed at the
         // end of this statement, before the window opens it.
         std::ofstream(file, std::ios::binary)
             << "Name,Price,Place,Shelf\r\nVase,\"$1,200.50\",Attic,top\r\nLamp,1,,low\r\n";
         // Made cannot be used, as this form's constructor also takes the file name. The name is
         // captured by value because the local string is gone once the entry returns.
         return Modal<app::TfrmImportItems>(u, [&t, file] {
           std::unique_ptr<app::TfrmImportItems> form(
               new app::TfrmImportItems(t.Main(), file));
           form->ShowModal();
         });
       }},
      // ---- The splash, as the start shows it.
      {"splash",
       [](TUser& user, Test& t) -> ui::
                                    TForm* {
                                      // Filled in on the GUI thread; since Gui waits for its
                                      // function to finish, the pointer is set when the code below
                                      // uses it.
                                      app::TIntroBox* splash = nullptr;
                                      user.Gui([&] {
                                        splash = ui::Create<app::TIntroBox>(t.Main());
                                        // Shown without being modal, so the call returns and Gui
                                        // can be used. No owning pointer is kept here, because the
                                        // splash must stay up after the entry returns.
                                        splash->Show();
                                      });
                                      // Only its being on the screen is waited for; unlike Child,
                                      // this entry does not call BringUp.
                                      return user.WaitUntil(
                                                 [&] { return ui::display::OnScreen(splash); })
                                                 ? splash
                                                 : nullptr;
                                    }},
  };
  // Callers share this one table by reference, and it is const, so a test cannot change the
  // entries that another goes through.
  return kinds;
}

}  // namespace apptest
