// Buttons, speed buttons, labels, timers, progress, gauge and calendar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Testing.h"

using namespace ui;
using ui::testing::Keys;
using ui::testing::ModalScript;

namespace {

// Tests build a TForm, place controls on it and act on them in two ways: through setters, as a
// program does, and through the ui::testing helpers, which play the user's keys and clicks.
// Handlers write to a local log or counter, so a test can tell which path fires an event and in
// what order. The form is shown before keys are sent or pixels are read. Help calls and popup
// menus are read back from records kept by the testing helpers. The drawing tests grab an image of
// the form and compare pixels at known control positions.
TEST(BitBtn, AKindBringsCaptionResultAndRole) {
  struct Case {
    TBitBtnKind kind;
    const char* caption;
    TModalResult result;
    bool isDefault, isCancel;
  };
  // Help and Close carry mrNone because their click acts by itself. Retry has a result but is
  // neither default nor cancel, so neither flag can be derived from the result alone.
  const Case cases[] = {
      {bkOK, "OK", mrOk, true, false},          {bkCancel, "Cancel", mrCancel, false, true},
      {bkYes, "&Yes", mrYes, true, false},      {bkNo, "&No", mrNo, false, true},
      {bkHelp, "&Help", mrNone, false, false},  {bkClose, "&Close", mrNone, false, false},
      {bkAbort, "Abort", mrAbort, false, true}, {bkRetry, "&Retry", mrRetry, false, false},
  };
  TForm form(nullptr);
  // The buttons pile up on one form, so OK and Yes are both default there; the checks read only
  // the button just made.
  for (const Case& c : cases) {
    auto* b = Put<TBitBtn>(&form, &form);
    b->SetKind(c.kind);
    EXPECT_EQ(b->Caption(), c.caption);
    EXPECT_EQ(b->ModalResult(), c.result) << c.caption;
    EXPECT_EQ(b->Default(), c.isDefault) << c.caption;
    EXPECT_EQ(b->Cancel(), c.isCancel) << c.caption;
  }
}

TEST(BitBtn, CloseAndHelpKindsActInsteadOfOnClick) {
  TForm form(nullptr);
  // The help button gets no context of its own, so the 700 recorded below comes from the form.
  form.SetHelpContext(700);
  std::vector<std::string> log;
  auto* close = Put<TBitBtn>(&form, &form);
  close->SetKind(bkClose);
  auto* help = Put<TBitBtn>(&form, &form);
  help->SetKind(bkHelp);
  auto* ok = Put<TBitBtn>(&form, &form);
  ok->SetKind(bkOK);
  // The handlers run after the loop has ended, so b is captured by value. Help and Close get one
  // too: if their kind did not replace OnClick, a "click" line would show up in the log.
  for (TBitBtn* b : {close, help, ok})
    b->OnClick = [&log, b](TObject*) { log.push_back("click " + b->Caption()); };
  form.OnClose = [&](TObject*, TCloseAction&) { log.push_back("close"); };
  form.Show();
  // Help goes first, since the click on Close hides the form.
  ui::testing::Click(help);
  ui::testing::Click(close);
  EXPECT_EQ(log, std::vector<std::string>{"close"});
  // The size is asserted, not just expected, because the next line indexes the first entry.
  ASSERT_EQ(ui::testing::HelpCalls().size(), 1u);
  EXPECT_EQ(ui::testing::HelpCalls()[0].context, 700);
  EXPECT_FALSE(form.Visible());

  // The script has to be set up before ShowModal, which returns only once the form is closed. It
  // returns mrNone itself, so the mrOk below can come only from the button that Enter pressed.
  ModalScript script;
  script.Form<TForm>([&](TForm& f) {
    f.SetActiveControl(nullptr);  // no button has the focus
    Keys(&f).Press(VK_RETURN);    // the OK kind is the default button
    return mrNone;
  });
  // Drops the "close" left by the first half.
  log.clear();
  EXPECT_EQ(form.ShowModal(), mrOk);
  // The button's own handler runs before the form's OnClose.
  EXPECT_EQ(log, (std::vector<std::string>{"click OK", "close"}));
}

TEST(BitBtn, DefaultAndCancelChangeAtRunTime) {
  TForm form(nullptr);
  Put<TEdit>(&form, &form);  // the first tab stop: Enter goes to the default
  auto* a = Put<TBitBtn>(&form, &form);
  auto* b = Put<TBitBtn>(&form, &form);
  a->SetModalResult(mrYes);
  b->SetModalResult(mrNo);
  a->SetDefault(true);
  form.Show();
  Keys(&form).Press(VK_RETURN);
  EXPECT_EQ(form.ModalResult(), mrYes);
  // The flag is taken from a by hand before b gets it, so the test does not depend on one button
  // clearing another's.
  a->SetDefault(false);
  b->SetDefault(true);
  // The form is not modal, so the mrYes of the first Enter stays in place until it is reset.
  form.SetModalResult(mrNone);
  Keys(&form).Press(VK_RETURN);
  EXPECT_EQ(form.ModalResult(), mrNo);
}

TEST(SpeedButton, AGroupKeepsOneDownAndNeverTakesTheFocus) {
  TForm form(nullptr);
  auto* edit = Put<TEdit>(&form, &form);
  auto* on = Put<TSpeedButton>(&form, &form);
  auto* off = Put<TSpeedButton>(&form, &form);
  std::vector<std::string> log;
  for (TSpeedButton* b : {on, off}) {
    b->SetGroupIndex(1);
    // Both handlers share one body; comparing b with on picks the word to log.
    b->OnClick = [&log, b, on](TObject*) { log.push_back(b == on ? "on" : "off"); };
  }
  // Pressed from code before the form is shown, this adds nothing to the log, which is still
  // compared in full below.
  off->SetDown(true);
  form.Show();
  EXPECT_EQ(form.ActiveControl(), edit);
  ui::testing::Click(on);
  EXPECT_TRUE(on->Down());
  EXPECT_FALSE(off->Down());
  EXPECT_EQ(form.ActiveControl(), edit);
  on->SetDown(false);  // a group without AllowAllUp keeps its button down
  EXPECT_TRUE(on->Down());
  off->SetDown(true);  // from code: no event
  EXPECT_FALSE(on->Down());
  ui::testing::Click(off);  // already down: still a click
  // Of the four changes tried, only the two user clicks are logged: the refused SetDown(false) and
  // the SetDown(true) from code leave no line.
  EXPECT_EQ(log, (std::vector<std::string>{"on", "off"}));
  // With AllowAllUp a click on the button that is down releases it, and the group may have none
  // down.
  off->SetAllowAllUp(true);
  ui::testing::Click(off);
  EXPECT_FALSE(off->Down());
}

TEST(Label, AutoSizeFollowsTheTextAndTheAcceleratorFocuses) {
  TForm form(nullptr);
  auto* label = Put<TLabel>(&form, &form);
  auto* edit = Put<TEdit>(&form, &form);
  auto* other = Put<TEdit>(&form, &form);
  label->SetCaption("&Name:");
  EXPECT_EQ(label->Width(), label->TextWidth());
  int narrow = label->Width();
  label->SetCaption("&Name of the book:");
  EXPECT_GT(label->Width(), narrow);
  // A font change must resize the label as well, without a new caption being set.
  label->Font()->SetSize(14);
  EXPECT_GT(label->Height(), 13);
  label->SetFocusControl(edit);
  form.Show();
  // The focus is moved away from the target first, so that Alt+N has a visible effect.
  other->SetFocus();
  Keys(&form).Press('N', ssAlt);
  EXPECT_EQ(form.ActiveControl(), edit);
  delete edit;
  EXPECT_EQ(label->FocusControl(), nullptr) << "a freed focus control is forgotten";
}

// The underlined accelerator letter is drawn apart from its neighbours, so
// a kerned pair ("To", "Va", "Ye") draws wider than the plain text: the
// auto-sized label holds the caption as painted, its last letter whole.
TEST(Label, AnAutoSizeLabelHoldsItsCaptionAsPainted) {
  for (const char* caption : {"&Total Coverage", "&Value", "&Year Made", "&Width", "Last &Year"}) {
    SCOPED_TRACE(caption);
    TForm form(nullptr);
    // Without a border the image's coordinates are the form's client coordinates, so a label's
    // Left and Top can index pixels directly.
    form.SetBorderStyle(bsNone);
    form.SetBounds(0, 0, 300, 80);
    // White is the background that the scan below tells apart from ink.
    form.SetColor(clWhite);
    auto* sized = Put<TLabel>(&form, &form);
    sized->SetCaption(caption);
    // The same caption with room to spare shows where the ink ends.
    auto* wide = Put<TLabel>(&form, &form);
    wide->SetAutoSize(false);
    // Placed below the first label and 40 pixels wider, so its caption is not cut at the width
    // under test.
    wide->SetBounds(10, 40, sized->Width() + 40, 20);
    wide->SetCaption(caption);
    sized->SetLeft(10);
    form.Show();
    ui::testing::Image img = ui::testing::GrabImage(&form);
    int lastInk = -1;
    // Columns are scanned from left to right, so lastInk ends as the rightmost column holding ink,
    // or stays -1 if nothing was drawn.
    for (int x = 0; x < wide->Width(); ++x)
      for (int y = 0; y < wide->Height(); ++y)
        if (img.Pixel(wide->Left() + x, wide->Top() + y) != clWhite) lastInk = x;
    ASSERT_GE(lastInk, 0) << "the caption is drawn";
    // Columns count from 0: a label 60 wide can show ink up to column 59, hence strictly less.
    EXPECT_LT(lastInk, sized->Width()) << "ink beyond the auto-sized width is cut";
  }
}

TEST(Label, ARightAlignedAutoSizeLabelKeepsItsRightEdge) {
  TForm form(nullptr);
  auto* label = Put<TLabel>(&form, &form);
  label->SetAutoSize(false);
  // Set while AutoSize is off, so the width stays 80 and the right edge is 100 + 80 = 180. When
  // the caption later resizes the label, Left has to move: a text 50 wide would start at 130.
  label->SetBounds(100, 0, 80, 13);
  label->SetAlignment(taRightJustify);
  label->SetAutoSize(true);
  label->SetCaption("1,234.00");
  EXPECT_EQ(label->Left() + label->Width(), 180);
}

TEST(Timer, FiresOnlyWhileEnabled) {
  TForm form(nullptr);
  auto* timer = new TTimer(&form);
  int ticks = 0;
  timer->OnTimer = [&](TObject*) { ++ticks; };
  ui::testing::FireTimer(timer);
  timer->SetEnabled(false);
  ui::testing::FireTimer(timer);
  timer->SetEnabled(true);
  // An interval of 0 stops the timer even though it is enabled again, so only the first of the
  // three firings counts.
  timer->SetInterval(0);
  ui::testing::FireTimer(timer);
  EXPECT_EQ(ticks, 1);
}

TEST(Progress, PositionsStayInRange) {
  TForm form(nullptr);
  auto* bar = Put<TProgressBar>(&form, &form);
  bar->SetRange(0, 50);
  bar->SetPosition(80);
  EXPECT_EQ(bar->Position(), 50);
  bar->SetPosition(-3);
  EXPECT_EQ(bar->Position(), 0);
  // From 0, two steps of 20 give 40, still below the maximum of 50.
  bar->SetStep(20);
  bar->StepIt();
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 40);
  auto* gauge = Put<TGauge>(&form, &form);
  gauge->SetMaxValue(400);
  gauge->SetProgress(100);
  // 100 of 400 is 25 percent.
  EXPECT_EQ(gauge->PercentDone(), 25);
  // 100 + 1000 would be 1100; the sum is held at the maximum of 400.
  gauge->AddProgress(1000);
  EXPECT_EQ(gauge->Progress(), 400);
  // A maximum of 0 leaves nothing to divide by, and the percentage is then 0.
  gauge->SetMaxValue(0);
  EXPECT_EQ(gauge->PercentDone(), 0);
}

TEST(MonthCalendar, CodeSetsQuietlyAndTheUsersChoiceClicks) {
  TForm form(nullptr);
  auto* cal = Put<TMonthCalendar>(&form, &form);
  int clicks = 0;
  cal->OnClick = [&](TObject*) { ++clicks; };
  cal->SetMinDate(rtl::EncodeDate(1900, 1, 1));
  cal->SetMaxDate(rtl::EncodeDate(2030, 12, 31));
  // A date is a whole number of days and the fraction is the time, so 0.75 adds 18:00.
  cal->SetDate(rtl::EncodeDate(2024, 2, 29) + 0.75);
  EXPECT_EQ(cal->Date(), rtl::EncodeDate(2024, 2, 29)) << "the time of day is dropped";
  // Past the maximum date the calendar takes the maximum instead of refusing the call.
  cal->SetDate(rtl::EncodeDate(2040, 1, 1));
  EXPECT_EQ(cal->Date(), rtl::EncodeDate(2030, 12, 31));
  EXPECT_EQ(clicks, 0);
  cal->UserSelect(rtl::EncodeDate(2001, 5, 6));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(cal->Date(), rtl::EncodeDate(2001, 5, 6));
}

// The arrows and page keys move the day chosen, as on the keyboard: the
// calendar's grid of days takes them.
TEST(MonthCalendar, TheKeysMoveTheDayChosen) {
  TForm form(nullptr);
  auto* cal = Put<TMonthCalendar>(&form, &form);
  form.Show();
  cal->SetFocus();
  // Set before the handler is attached, so the count below covers the keys alone.
  cal->SetDate(rtl::EncodeDate(2024, 3, 1));
  int clicks = 0;
  cal->OnClick = [&](TObject*) { ++clicks; };
  // Each move starts where the last one ended: March 1, a day on to 2, a week on to 9, a day back
  // to 8, then a month on to April 8.
  const std::pair<uint16_t, rtl::TDateTime> moves[] = {
      {VK_RIGHT, rtl::EncodeDate(2024, 3, 2)},
      {VK_DOWN, rtl::EncodeDate(2024, 3, 9)},
      {VK_LEFT, rtl::EncodeDate(2024, 3, 8)},
      {VK_NEXT, rtl::EncodeDate(2024, 4, 8)},
  };
  for (auto [key, day] : moves) {
    Keys(&form).Press(key);
    EXPECT_EQ(cal->Date(), day) << key;
  }
  EXPECT_EQ(clicks, 4);
}

TEST(Panel, AlignedChildrenStayInsideTheBevels) {
  TForm form(nullptr);
  auto* panel = Put<TPanel>(&form, &form);
  panel->SetBounds(0, 0, 200, 100);
  panel->SetBevelInner(bvLowered);
  panel->SetBorderWidth(2);
  auto* memo = Put<TMemo>(panel, &form);
  memo->SetAlign(alClient);
  // The inset of 4 is the border width of 2 plus one pixel for each bevel; the outer bevel is
  // there without being set.
  EXPECT_EQ(memo->BoundsRect(), Rect(4, 4, 196, 96));
}

TEST(Popup, RightClickMenusAreRecordedNotShown) {
  TForm form(nullptr);
  auto* popup = new TPopupMenu(&form);
  int popups = 0;
  popup->OnPopup = [&](TObject*) { ++popups; };
  popup->Popup(10, 10);
  EXPECT_EQ(popups, 1);
  ASSERT_EQ(ui::testing::Popups().size(), 1u);
  EXPECT_EQ(ui::testing::Popups()[0], popup);
}

}  // namespace

namespace {

TEST(ListBox, OwnerDrawnMultiSelectList) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(0, 0, 200, 200);
  auto* list = Put<TListBox>(&form, &form);
  list->SetBounds(0, 0, 150, 100);
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(20);
  list->SetMultiSelect(true);
  // Without extended selection a choice toggles its own row and leaves the others alone.
  list->SetExtendedSelect(false);
  list->Items()->SetText("a\r\nb\r\nc\r\nd\r\ne\r\nf");
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  // The handler paints the whole row in a colour that tells its state, so one pixel is enough to
  // read the selection from the image.
  list->OnDrawItem = [&](TWinControl*, int index, TRect rect, TOwnerDrawState state) {
    list->Canvas()->Brush()->Color = state.Contains(odSelected) ? clMaroon : clTeal;
    list->Canvas()->FillRect(rect);
    list->Canvas()->TextOut(rect.Left + 2, rect.Top + 2, list->Items()->Strings(index));
  };
  form.Show();
  EXPECT_EQ(list->VisibleItemCount(), 4) << "96 pixels inside the border hold four rows of 20";
  list->UserSelect(1, {});
  list->UserSelect(3, {});
  list->UserSelect(1, {});  // a plain multi-select list toggles
  EXPECT_EQ(clicks, 3);
  EXPECT_FALSE(list->Selected(1));
  EXPECT_TRUE(list->Selected(3));
  EXPECT_EQ(list->SelCount(), 1);
  ui::testing::Image img = ui::testing::GrabImage(&form);
  TRect r3 = list->ItemRect(3), r2 = list->ItemRect(2);
  // Three pixels in from the right end lies well clear of the letter drawn at the left.
  EXPECT_EQ(img.Pixel(r3.Right - 3, r3.Top + 3), clMaroon);
  EXPECT_EQ(img.Pixel(r2.Right - 3, r2.Top + 3), clTeal);
  list->SetItemIndex(5);
  // Six items, four of them visible: showing index 5 as the last row puts index 2 at the top.
  EXPECT_EQ(list->TopIndex(), 2) << "the item index is scrolled into view";
  // Item 3 becomes item 2 and must take its selected state along.
  list->Items()->Delete(0);
  EXPECT_TRUE(list->Selected(2)) << "selections move with their items";
}

TEST(Edit, MaxLengthStopsTypingButNotCode) {
  TForm form(nullptr);
  auto* edit = Put<TEdit>(&form, &form);
  edit->SetMaxLength(3);
  form.Show();
  Keys(&form).Type("abcd");
  EXPECT_EQ(edit->Text(), "abc");
  edit->SetText("longer text");
  EXPECT_EQ(edit->Text(), "longer text");
  edit->SetReadOnly(true);
  Keys(&form).Press(VK_END).Type("z");
  EXPECT_EQ(edit->Text(), "longer text");
}

TEST(Edit, CodePage1252TextSurvivesTheWidget) {
  TForm form(nullptr);
  auto* edit = Put<TEdit>(&form, &form);
  form.Show();
  // A hex escape takes in every hex digit that follows it, so the space after \x80 keeps the 5 out
  // of the escape.
  std::string text = "Caf\xE9 \x80 5 \x93quoted\x94";  // e acute, euro sign, curly quotes
  edit->SetText(text);
  Keys(&form).Press(VK_END).Type("\xE9");
  EXPECT_EQ(edit->Text(), text + "\xE9");
}

}  // namespace

namespace {

// A combo box takes its parent's font colour as it changes, as an edit does:
// in a group box whose caption turns from grey to teal it looks as one
// placed in a group box that was teal from the start.
TEST(ComboBox, ItsLookFollowsTheParentsFontColour) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(0, 0, 440, 130);
  // The focus stays off the combo boxes.
  auto* edit = Put<TEdit>(&form, &form);
  edit->SetBounds(0, 105, 60, 21);
  // The first combo is made in a grey group that then turns teal; the second group is teal
  // throughout.
  TComboBox* combos[2];
  for (int i = 0; i < 2; ++i) {
    auto* group = Put<TGroupBox>(&form, &form);
    // The groups differ only by an offset of 220, so pixel x of the first matches 220 + x of the
    // second.
    group->SetBounds(220 * i, 0, 220, 100);
    group->Font()->SetColor(i == 0 ? clGray : clTeal);
    TComboBox* combo = Put<TComboBox>(group, &form);
    combo->SetBounds(10, 30, 180, 21);
    combo->SetStyle(csDropDownList);
    combo->Items()->Add("ALL PLACES");
    combo->SetItemIndex(0);
    group->Font()->SetColor(clTeal);
    combos[i] = combo;
  }
  form.Show();
  form.SetActiveControl(edit);
  EXPECT_EQ(combos[0]->Font()->Color(), clTeal);
  ui::testing::Image img = ui::testing::GrabImage(&form);
  int differ = 0;
  // These ranges are the combo's own bounds, 180 by 21 at (10, 30), so the group captions are not
  // compared.
  for (int y = 30; y < 51; ++y)
    for (int x = 10; x < 190; ++x) differ += img.Pixel(x, y) != img.Pixel(220 + x, y);
  EXPECT_EQ(differ, 0);
}

}  // namespace
