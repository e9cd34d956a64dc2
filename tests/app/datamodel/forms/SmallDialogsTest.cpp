// Covers: app/datamodel/forms/Calendar, app/datamodel/forms/Openers, app/datamodel/forms/Splash,
//   app/datamodel/forms/Artwork.
// The small shared dialogs: notices, confirmation, colour and place
// choosers, the calendar, the splash and credits windows, and the openers
// of help and documents.
#include "app/datamodel/forms/SmallDialogs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/datamodel/forms/Calendar.h"
#include "app/datamodel/forms/Openers.h"
#include "app/datamodel/forms/Splash.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Testing.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/os/TempFolder.h"

using namespace app;
using namespace ui;
using ui::testing::Keys;
using ui::testing::ModalScript;

namespace {

// Runs each small dialog through its whole life: make it, set its public fields, register a
// ModalScript, show it, then read the result and the fields it wrote back. The order matters,
// since the dialogs lay themselves out and read their fields when shown, and the script must be
// waiting by then. Place names reach the chooser through an installed port, the calendar reads a
// clock the test controls, and help calls and program starts are recorded instead of carried out.
// Forms are made without an owner, so they outlive ShowModal and can be examined after closing.
template <class T>
std::unique_ptr<T> Make() {
  return std::unique_ptr<T>(Create<T>(nullptr));
}

const std::string kLong =
    "This notice carries a line much longer than the two hundred pixels of the box";

TEST(Notify, WidensForALongTextAndCentresItsButtons) {
  for (const std::string& text : {std::string("No records."), kLong}) {
    for (bool cancel : {false, true}) {
      auto f = Make<TfrmNotify>();
      f->lblNotify->SetCaption(text);
      f->ShowIcon(msgkind::Information);
      f->cmdCancel->SetVisible(cancel);
      // Taken before showing, because the dialog widens itself when it opens.
      int designWidth = f->Width();
      ModalScript script;
      script.Form<TfrmNotify>([&](TfrmNotify& n) {
        int w = n.lblNotify->Width();
        // The Left that centres one 75 pixel button: a width of 400 gives 200 - 37.5 = 162.5, cut
        // to 162.
        int centre = static_cast<int>(n.Width() / 2.0 - 37.5);
        if (w > 205) {
          // Up to 205 pixels the text fits the designed box. A 300 pixel text adds 95 for the
          // excess and 24 for margins, so the box grows by 119.
          EXPECT_EQ(n.Width(), designWidth + (w - 205) + 24);
          EXPECT_EQ(n.lblNotify->Left(), static_cast<int>(n.Width() / 2.0 - w / 2.0) + 12);
        } else {
          EXPECT_EQ(n.Width(), designWidth);
        }
        if (cancel) {
          EXPECT_TRUE(n.cmdCancel->Focused());
          // The two Left values lie equally far from the centred one: with centre 162, a pair at
          // 117 and 207 adds up to 324.
          EXPECT_EQ(n.cmdOkay->Left() + n.cmdCancel->Left(), 2 * centre) << "the pair is centred";
          EXPECT_LE(n.cmdOkay->Left() + 75, n.cmdCancel->Left());
          // Cancel has the focus whenever it shows, so Enter answers mrCancel here and mrOk in the
          // branch below.
          Keys(&n).Press(VK_RETURN);
        } else {
          EXPECT_EQ(n.cmdOkay->Left(), centre);
          Keys(&n).Press(VK_RETURN);
        }
        return mrNone;
      });
      EXPECT_EQ(f->ShowModal(), cancel ? mrCancel : mrOk) << text;
      EXPECT_TRUE(f->imgInfo->Visible());
      EXPECT_FALSE(f->imgWarning->Visible());
    }
  }
}

TEST(NotifyLong, FollowsItsLabelsWidthAndKeepsItsButtonRowTogether) {
  for (const std::string& text :
       {std::string("Delete?"), std::string("You are about to permanently delete a category."),
        kLong + kLong}) {
    auto f = Make<TfrmNotifyLong>();
    f->lblNotify->SetCaption(text);
    int designWidth = f->Width();
    ModalScript script;
    script.Form<TfrmNotifyLong>([&](TfrmNotifyLong& n) {
      int w = n.lblNotify->Width();
      // The width follows the label both ways from a designed 312, so a short text narrows the
      // box, but never below 269: the button row of 245 plus 24.
      EXPECT_EQ(n.Width(), std::max(designWidth + w - 312, 245 + 24)) << text;
      // 245 is three 75 pixel buttons set 85 apart, 2 * 85 + 75, and the row is centred as a
      // whole.
      EXPECT_EQ(n.cmdOkay->Left(), (n.Panel1->Width() - 245) / 2);
      EXPECT_EQ(n.cmdCancel->Left() - n.cmdOkay->Left(), 85);
      EXPECT_EQ(n.cmdHelp->Left() - n.cmdOkay->Left(), 170);
      Keys(&n).Press(VK_RETURN);  // Cancel is the default and has the focus
      return mrNone;
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
  }
  auto f = Make<TfrmNotifyLong>();
  f->SetHelpContext(614);
  ModalScript script;
  script.Form<TfrmNotifyLong>([](TfrmNotifyLong& n) {
    // Help leaves the dialog open, so the OK click after it can still close it with mrOk.
    ui::testing::Click(n.cmdHelp);
    ui::testing::Click(n.cmdOkay);
    return mrNone;
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  ASSERT_EQ(ui::testing::HelpCalls().size(), 1u);
  EXPECT_EQ(ui::testing::HelpCalls()[0].context, 614);
}

TEST(Confirm, HidesHelpWithoutAContextAndAnswersNoToEnterAndYesAsOk) {
  struct Case {
    // 0 means that there is no help topic: the Help button disappears and the other two take fixed
    // places.
    int32_t help;
    uint16_t key;  // 0: Yes clicked
    TModalResult result;
  } cases[] = {
      {0, VK_RETURN, mrCancel}, {0, VK_ESCAPE, mrCancel}, {826, VK_RETURN, mrCancel}, {0, 0, mrOk}};
  for (const Case& c : cases) {
    auto f = Make<TfrmConfirm>();
    f->SetCaption("CONFIRM?");
    f->label1->SetCaption("WARNING! Data entered for Add");
    f->Label2->SetCaption("will be erased. Are you sure?");
    f->HelpContextId = c.help;
    ModalScript script;
    script.Form<TfrmConfirm>([&](TfrmConfirm& d) {
      EXPECT_EQ(d.cmdHelp->Visible(), c.help > 0);
      if (c.help == 0) {
        // These places hold without Help; with a topic the context number is checked instead.
        EXPECT_EQ(d.cmdYes->Left(), 62);
        EXPECT_EQ(d.cmdNo->Left(), 173);
      } else {
        EXPECT_EQ(d.HelpContext(), c.help);
      }
      // Yes throws data away: Enter, the default, answers No.
      EXPECT_TRUE(d.cmdNo->Default());
      EXPECT_FALSE(d.cmdYes->Default());
      if (c.key)
        Keys(&d).Press(c.key);
      else
        ui::testing::Click(d.cmdYes);
      return mrNone;
    });
    EXPECT_EQ(f->ShowModal(), c.result);
  }
}

TEST(ColorChooser, ShowsTheChosenColourAndItsNameWhereTheCallerPutIt) {
  EXPECT_EQ(ListColor(8), RGB(255, 128, 64));
  EXPECT_EQ(ListColor(6), RGB(0, 128, 128));
  EXPECT_STREQ(ListColorName(9), "Black");
  // An index below the list falls back to the first colour.
  EXPECT_EQ(ListColor(-1), ListColor(0));

  auto f = Make<TfrmColor>();
  // The fields go in before showing: the index picks the colour first displayed, and the two
  // positions place the window.
  f->ColorIndex = 6;
  f->FormLeft = 300;
  f->FormTop = 200;
  ModalScript script;
  script.Form<TfrmColor>([](TfrmColor& c) {
    EXPECT_EQ(c.Left(), 300);
    EXPECT_EQ(c.Top(), 200);
    EXPECT_EQ(c.pnlColor->Caption(), "Teal");
    EXPECT_EQ(c.pnlColor->Color(), RGB(0, 128, 128));
    // The name's own colour changes with the colour behind it: silver on teal, grey on orange.
    EXPECT_EQ(c.pnlColor->Font()->Color(), clSilver);
    // Panels share the index of the colour list, so panel 8 is the orange of ListColor(8).
    ui::testing::Click(c.Panels[8]);
    EXPECT_EQ(c.pnlColor->Caption(), "Orange");
    EXPECT_EQ(c.pnlColor->Font()->Color(), clGray);
    return mrOk;
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  // The pick is written back to the field through which the caller passed its own choice.
  EXPECT_EQ(f->ColorIndex, 8);
}

// The place names the chooser is given.
struct TListedPlaces : TPlaceNames {
  // Public so that a test can swap the names between cases while the port stays installed.
  std::vector<AnsiString> Listed;
  std::vector<AnsiString> Names() override { return Listed; }
};

// The name asked for counts only when the chooser comes from the list window, and is matched
// without regard to case, so "garage" finds "Garage". Otherwise, or when the name is unknown like
// "Shed", the first place is taken. With nothing but the separator the offer is empty, and the
// name becomes empty too, even if "Attic" was asked for.
TEST(SelectPlace, OffersThePlacesWithoutTheUnassignedOne) {
  const std::string sep = "       --------------------";
  struct Case {
    std::vector<std::string> cache;
    bool fromList;
    std::string asked;
    std::vector<std::string> offered;
    std::string chosen;
  } cases[] = {
      {{sep}, true, "Attic", {}, ""},
      {{sep, "Attic", "Cellar", "Garage"}, false, "Garage", {"Attic", "Cellar", "Garage"}, "Attic"},
      {{sep, "Attic", "Cellar", "Garage"}, true, "garage", {"Attic", "Cellar", "Garage"}, "Garage"},
      {{sep, "Attic", "Cellar"}, true, "Shed", {"Attic", "Cellar"}, "Attic"},
      {{sep, "Attic"}, true, "Attic", {"Attic"}, "Attic"},
  };
  TListedPlaces places;
  // Declared after `places`, so the port is released before the object behind it is destroyed.
  TPortGuard<TPlaceNames> installed(places);
  for (const Case& c : cases) {
    // Replaces the names before the form is made, so that each chooser starts from its own case's
    // list.
    places.Listed = c.cache;
    auto f = Make<TfrmSelectPlace>();
    f->FromListWindow = c.fromList;
    f->PlaceName = c.asked;
    ModalScript script;
    script.Form<TfrmSelectPlace>([&](TfrmSelectPlace& d) {
      EXPECT_EQ(d.cbxPlace->Items()->Items(), c.offered);
      // The name is settled as soon as the dialog is open, before the user has chosen anything.
      EXPECT_EQ(d.PlaceName, c.chosen);
      return mrOk;
    });
    f->ShowModal();
    EXPECT_EQ(f->PlaceName, c.chosen);
  }
  // The user's choice becomes the place name.
  auto f = Make<TfrmSelectPlace>();
  ModalScript script;
  script.Form<TfrmSelectPlace>([](TfrmSelectPlace& d) {
    ui::testing::Choose(d.cbxPlace, 1);
    return mrOk;
  });
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_EQ(f->PlaceName, "Attic") << "the last case's cache holds only Attic";
}

// ---- The calendar

struct WindowGuard {
  // Puts back the global format settings, which creating a calendar changes, also when a test ends
  // early.
  ~WindowGuard() { rtl::ResetFormatSettings(); }
};

TEST(Calendar, SetsTheTwoDigitYearWindowAndStaysOnScreen) {
  WindowGuard guard;
  // A value other than the expected 30, so the check after Make proves that creating the form set
  // it.
  rtl::FormatSettings().TwoDigitYearCenturyWindow = 85;
  auto f = Make<TFrmCalendar>();
  EXPECT_EQ(rtl::FormatSettings().TwoDigitYearCenturyWindow, 30);
  EXPECT_FALSE(f->Accepted);

  struct Case {
    // Each axis is limited by itself: at 900, 100 only Left moves. At the bottom 28 pixels stay
    // free below the calendar, at the right none.
    int left, top, expectLeft, expectTop;
  } cases[] = {
      {100, 120, 100, 120},
      {1000, 760, 1024 - f->Width(), 768 - f->Height() - 28},  // the bottom right corner
      {900, 100, 1024 - f->Width(), 100},
  };
  for (const Case& c : cases) {
    auto cal = Make<TFrmCalendar>();
    cal->FormLeft = c.left;
    cal->FormTop = c.top;
    ModalScript script;
    script.Form<TFrmCalendar>([&](TFrmCalendar& d) {
      EXPECT_EQ(d.Left(), c.expectLeft);
      EXPECT_EQ(d.Top(), c.expectTop);
      return mrCancel;
    });
    cal->ShowModal();
  }
}

// A date box's calendar: opened on the box's date when it holds one (read
// in the user's order), else on now; the date accepted comes back in the
// user's format, anything else gives the box's text back as it was.
TEST(Calendar, PickDateFromCalendarOpensOnTheBoxsDateAndWritesTheOneAccepted) {
  const rtl::TDateTime now = rtl::EncodeDateTime(2024, 6, 15, 10, 0, 0, 0);
  // Fixes the time, so a box without a date opens on a known day. The clock is declared before its
  // scope and so outlives it.
  rtl::TManualClock clock(now);
  rtl::TScopedClock scoped(clock);
  const rtl::TDateTime apr2 = rtl::EncodeDate(2024, 4, 2);
  const rtl::TDateTime today = rtl::EncodeDate(2024, 6, 15);  // the calendar shows days
  struct Case {
    const char* text;
    // `dayFirst` rules both reading and writing, while `dash` changes only the separator written:
    // "25/03/2024" is read with slashes and April 2 comes back as "02-04-2024".
    bool dayFirst, dash, accept;
    // The left position asked for; -30 lies off the screen and is moved to 0.
    int left;
    rtl::TDateTime opensOn;
    const char* result;
    int shownLeft;
  } cases[] = {
      {"25/03/2024", true, false, true, 40, rtl::EncodeDate(2024, 3, 25), "02/04/2024", 40},
      {"25/03/2024", true, true, true, 40, rtl::EncodeDate(2024, 3, 25), "02-04-2024", 40},
      {"03/25/2024", false, false, true, -30, rtl::EncodeDate(2024, 3, 25), "04/02/2024", 0},
      {"13/45/2024", false, false, true, 40, today, "04/02/2024", 40},  // no date: now
      {"", false, true, true, 40, today, "04-02-2024", 40},
      {"03/25/2024", false, false, false, 40, rtl::EncodeDate(2024, 3, 25), "03/25/2024", 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.accept ? " accepted" : " left"));
    // One guard for each case, so no calendar starts with the settings left by the one before.
    WindowGuard guard;
    ModalScript script;
    script.Form<TFrmCalendar>([&](TFrmCalendar& d) {
      EXPECT_EQ(d.MonthCalendar1->Date(), c.opensOn);
      EXPECT_EQ(d.Left(), c.shownLeft);
      EXPECT_EQ(d.Top(), 90);
      EXPECT_TRUE(d.btnAccept->Visible());
      // Selects April 2 in every case, so a cancelled calendar has a changed selection to throw
      // away and must return the old text.
      d.MonthCalendar1->UserSelect(apr2);
      Keys(&d).Press(c.accept ? VK_RETURN : VK_ESCAPE);
      return mrNone;
    });
    const TCalendarPick pick = PickDateFromCalendar(c.text, c.left, 90, true, c.dayFirst, c.dash);
    // Confirms that the calendar was really shown before its result is judged.
    script.Verify();
    EXPECT_EQ(pick.Accepted, c.accept);
    EXPECT_EQ(pick.Text, c.result);
  }
  // Without Accept a click beside only looks.
  ModalScript script;
  script.Form<TFrmCalendar>([&](TFrmCalendar& d) {
    EXPECT_FALSE(d.btnAccept->Visible());
    d.MonthCalendar1->UserSelect(apr2);
    // With Accept hidden, a click on the form itself closes it, and the selected day does not
    // reach the text.
    ui::testing::Click(&d);
    return mrNone;
  });
  const TCalendarPick pick = PickDateFromCalendar("03/25/2024", 40, 90, false);
  EXPECT_FALSE(pick.Accepted);
  EXPECT_EQ(pick.Text, "03/25/2024");
}

// Below its button: the button's place on the screen through its parents,
// 101 to the left and 36 down.
TEST(Calendar, ItIsPlacedBelowItsButton) {
  auto form = Make<TForm>();
  form->SetLeft(200);
  form->SetTop(100);
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBounds(5, 7, 300, 200);
  auto* group = new TGroupBox(form.get());
  group->SetParent(panel);
  group->SetBounds(10, 20, 250, 150);
  auto* button = new TSpeedButton(form.get());
  button->SetParent(group);
  button->SetBounds(120, 30, 22, 22);
  const TCalendarPlace place = CalendarPlaceBelow(*button);
  // The Left values add up to 335, and 101 less is 234; the Top values add up to 157, and 36 more
  // is 193. Skipping one of the nested parents would shift the result by that parent's offset.
  EXPECT_EQ(place.Left, 200 + 5 + 10 + 120 - 101);
  EXPECT_EQ(place.Top, 100 + 7 + 20 + 30 + 36);
}

TEST(Calendar, EnterOrAcceptTakesTheDateAClickBesideOnlyReadsItEscapeLeavesIt) {
  const rtl::TDateTime preset = rtl::EncodeDate(2021, 3, 3);
  const rtl::TDateTime picked = rtl::EncodeDate(2021, 3, 17);
  enum How { Enter, AcceptButton, ClickBeside, Escape, Exit };
  struct Case {
    How how;
    bool accepted;
    // What SelectedDate must hold afterwards. A click beside the calendar updates it although
    // Accepted stays false, so a caller has to look at Accepted before taking the date over.
    rtl::TDateTime date;
  } cases[] = {{Enter, true, picked},
               {AcceptButton, true, picked},
               {ClickBeside, false, picked},
               {Escape, false, preset},
               {Exit, false, preset}};
  for (const Case& c : cases) {
    WindowGuard guard;
    auto cal = Make<TFrmCalendar>();
    cal->HasDate = true;
    cal->SelectedDate = preset;
    // Clicking beside is the ending of a calendar that only shows dates, so this case alone runs
    // without the Accept button.
    cal->ShowAccept = c.how != ClickBeside;
    ModalScript script;
    script.Form<TFrmCalendar>([&](TFrmCalendar& d) {
      EXPECT_EQ(d.MonthCalendar1->Date(), preset);
      EXPECT_EQ(d.btnAccept->Visible(), c.how != ClickBeside);
      // Moves the selection inside the control only; with Escape and Exit the field must still
      // hold the preset date.
      d.MonthCalendar1->UserSelect(picked);
      switch (c.how) {
        case Enter:
          Keys(&d).Press(VK_RETURN);
          break;
        case AcceptButton:
          ui::testing::Click(d.btnAccept);
          break;
        case ClickBeside:
          ui::testing::Click(&d);
          break;
        case Escape:
          Keys(&d).Press(VK_ESCAPE);
          break;
        case Exit:
          ui::testing::Click(d.bbtnExit);
          break;
      }
      return mrNone;
    });
    cal->ShowModal();
    EXPECT_EQ(cal->Accepted, c.accepted) << c.how;
    EXPECT_EQ(cal->SelectedDate, c.date) << c.how;
  }
  auto cal = Make<TFrmCalendar>();
  ModalScript script;
  script.Form<TFrmCalendar>([](TFrmCalendar& d) {
    // Help does not close the calendar, so the callback returns mrCancel to end it.
    ui::testing::Click(d.bbtnHelp);
    return mrCancel;
  });
  cal->ShowModal();
  ASSERT_EQ(ui::testing::HelpCalls().size(), 1u);
  EXPECT_EQ(ui::testing::HelpCalls()[0].context, 700);
}

// ---- Splash and credits

TEST(Splash, TakesTheHourglassWhileItShowsAndRightAlignsItsVersion) {
  // Starts from a known cursor, so the check at the end shows that it was restored.
  Screen->SetCursor(crDefault);
  {
    auto splash = Make<TIntroBox>();
    splash->lblVersion->SetCaption(" Version 1.08");
    splash->Show();
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    // The right edge stays at 392, 8 pixels inside the 400 pixel window, however long the version
    // text is.
    EXPECT_EQ(splash->lblVersion->Left() + splash->lblVersion->Width(), 392);
    EXPECT_EQ(splash->FormStyle(), fsStayOnTop);
    EXPECT_EQ(splash->ClientWidth(), 400);
    EXPECT_EQ(splash->ClientHeight(), 235);
  }
  // The splash was destroyed at the end of the block, which gives the cursor back.
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(Credits, ShowsTheVersionAndTheDesktopAndClosesAtAnyKeyOrClick) {
  // One round for each way out: a key, a click on the picture and a click on the window itself.
  for (int how = 0; how < 3; ++how) {
    ModalScript script;
    script.Form<TIntroClick>([how](TIntroClick& w) {
      // The text passed in is cut before "build 3", and the space in front of it stays.
      EXPECT_EQ(w.lblVersion->Caption(), "Version 1.08 ");
      EXPECT_EQ(w.lblWinOS->Caption(), "XP");
      EXPECT_EQ(w.lblVersion->Left() + w.lblVersion->Width(), 392);
      EXPECT_EQ(w.lblWinOS->Left() + w.lblWinOS->Width(), 392);
      if (how == 0) Keys(&w).Press('Q');
      if (how == 1) ui::testing::Click(w.Image1);
      if (how == 2) ui::testing::Click(&w);
      // Leaves the closing to the key or click; returning a result would hide that one of them
      // does nothing.
      return mrNone;
    });
    ShowCreditsWindow("Version 1.08 build 3", 8);
  }
}

// ---- Openers

TEST(Openers, OpenDocumentsThroughTheDesktopsOpenerAndSayWhenOneIsMissing) {
  os::test::TempFolder folder;
  std::string readme = folder.File("readme.txt");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // opened.
  std::ofstream(readme) << "Read me.\n";

  ShowProgramDocument(readme);
  ASSERT_EQ(ui::testing::ProgramStarts().size(), 1u);
  EXPECT_EQ(ui::testing::ProgramStarts()[0].program, "xdg-open");
  // The path goes over as one argument, not as part of a command line.
  EXPECT_EQ(ui::testing::ProgramStarts()[0].args, std::vector<std::string>{readme});

  // A missing document, and an opener that does not start: a box that
  // names the file either way.
  const std::string missing = folder.File("version_history.rtf");
  {
    ModalScript script;
    // The messages are expected in this order, so the missing document has to be opened before the
    // failing opener is tried.
    script
        .Message("The document was not found:\n" + missing +
                     "\n\nIt may not be written yet, or the program was installed without it.",
                 mrOk)
        .Message("No program could be started to open the document:\n" + readme +
                     "\n\nThe desktop's opener, xdg-open (Debian package xdg-utils), is missing "
                     "or did not start. Install it, or open the file yourself.",
                 mrOk);
    ShowProgramDocument(missing);
    // Set after the first call, which must fail on the missing file alone.
    ui::testing::SetProgramResult(2);  // the opener does not start
    ShowProgramDocument(readme);
  }
  // The first successful start and the failed one make two; a file that is not there is noticed
  // before any program is tried.
  EXPECT_EQ(ui::testing::ProgramStarts().size(), 2u) << "nothing starts for a missing file";

  EXPECT_TRUE(ShowHtmlHelp("Overview", 100));
  ASSERT_EQ(ui::testing::HelpCalls().size(), 1u);
  EXPECT_EQ(ui::testing::HelpCalls()[0].kind, "html");
  // The caller gives the bare name, and the opener adds the ".CHM" ending.
  EXPECT_EQ(ui::testing::HelpCalls()[0].topic, "Overview.CHM");
  EXPECT_EQ(ui::testing::HelpCalls()[0].context, 100);
}

}  // namespace
