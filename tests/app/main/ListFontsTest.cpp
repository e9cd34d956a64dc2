// The list font: its row heights, the stored font's fallback, and the
// dialog that chooses it.
#include "app/main/ListFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/datamodel/SharedSettings.h"
#include "app/datamodel/forms/Splash.h"
#include "platform/ui/Testing.h"
#include "schema/SystemFields.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/main/MainTestSupport.h"

using namespace app;
using namespace ui;
using apptest::ExpectMsgBox;
using ui::testing::Keys;
using ui::testing::ModalScript;

namespace {

// Covers the list font from stored fields to painted windows: the row height a font gives, the
// font loaded from its fields, the captions that draw with it, and the dialog and command that
// change it. Dialog tests go through Choose, which scripts the modal window before ChooseListFont
// opens it and hands the live form to the test. Command tests add a real System row and MDI
// children, so a choice can be followed into the database, Settings and the repaint. Font
// detection has to run before a dialog opens and is cleared afterwards.
TFont Font(const std::string& name, int size, TFontStyles style = {}) {
  TFont f;
  f.SetName(name);
  f.SetSize(size);
  f.SetStyle(style);
  return f;
}

// The sizes 8, 9, 10, 11, 12 and 14 are classes 1 to 6. Size 13 has no class of its own and takes
// class 1, so Courier New bold italic drops from 24 at size 12 to 19 at size 13.
TEST(ListRowHeight, ComesFromTheTableByFontStyleAndSizeClass) {
  struct Case {
    std::string name;
    TFontStyles style;
    int size, height;
  } cases[] = {
      {"Courier New", {fsBold, fsItalic}, 12, 24},  // font 4, style 4, size class 5
      {"Courier New", {fsBold, fsItalic}, 13, 19},  // a size not listed: class 1
      {"Arial", {}, 8, 19},
      {"Arial", {fsItalic}, 14, 28},
      {"Comic Sans MS", {fsBold}, 9, 21},
      {"Courier", {}, 12, 21},
      {"MS Sans Serif", {fsBold}, 14, 29},
      {"MS Serif", {fsItalic}, 10, 21},
      {"Times New Roman", {fsBold}, 14, 27},
      {"Times New Roman", {fsBold, fsItalic}, 11, 23},
      {"Verdana", {fsBold}, 12, 24},  // any other name: Arial's row
      {"Arial", {fsUnderline}, 10, 21},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ListRowHeightOf(Font(c.name, c.size, c.style)), c.height) << c.name << " " << c.size;
  // The table counts from 1 in font, style and size class, while the dialog's lists count from 0.
  // These are its two ends: Arial regular 8 gives 19, Times New Roman bold italic 14 gives 27.
  EXPECT_EQ(ListRowHeightTable(1, 1, 1), 19);
  EXPECT_EQ(ListRowHeightTable(7, 4, 6), 27);
}

TEST(ListFont, LoadsTheStoredFieldsAndFallsBackForAFontNotInstalled) {
  TFont f = LoadListFont("Courier New", clMaroon, 12, true, true);
  EXPECT_EQ(f.Name(), "Courier New");
  EXPECT_EQ(f.Size(), 12);
  EXPECT_TRUE(f.Style() == TFontStyles({fsBold, fsItalic}));
  EXPECT_EQ(f.Color(), clMaroon);
  // The last two arguments are bold, then italic. Setting one at a time shows a swap that the bold
  // italic case above would hide.
  EXPECT_TRUE(LoadListFont("Arial", clBlack, 9, false, true).Style() == TFontStyles({fsItalic}));
  EXPECT_TRUE(LoadListFont("Arial", clBlack, 9, true, false).Style() == TFontStyles({fsBold}));

  // One name is unknown altogether, the other is a list font hidden from the system. Both fall
  // back to MS Sans Serif 8 regular, losing the stored size 14 and bold but keeping the stored
  // colour.
  for (const std::string& missing : {std::string("No Such Font"), std::string("Comic Sans MS")}) {
    ui::testing::HideFont("Comic Sans MS");
    TFont g = LoadListFont(missing, clNavy, 14, true, false);
    EXPECT_EQ(g.Name(), "MS Sans Serif") << missing;
    EXPECT_EQ(g.Size(), 8);
    EXPECT_TRUE(g.Style() == TFontStyles());
    EXPECT_EQ(g.Color(), clNavy);
  }
}

TEST(ListFont, RepaintsTheWindowsThatDrawWithIt) {
  for (const char* caption : {"Boxes", "Categories", "Claims", "Conditions", "Entities",
                              "Insurance Policies", "Places", "Rooms: Home", "Warranties", "Zones",
                              "Item Books", "Item List: Attic", "Items in Box: B1", "ALL ITEMS"})
    EXPECT_TRUE(DrawsWithListFont(caption)) << caption;
  // Shortened forms such as "Box", "Item" and "ALL" must not match, nor an empty caption, although
  // longer captions with a variable tail like "Rooms: Home" do.
  for (const char* caption : {"Pictures", "Edit Item", "Box", "Item", "", "ALL"})
    EXPECT_FALSE(DrawsWithListFont(caption)) << caption;
}

// ---- The dialog

struct Fonts {
  // Detection looks at the fonts present at this moment, so a test that hides a font has to do so
  // before it creates this object.
  Fonts() { DetectListFonts(); }
  ~Fonts() {
    ListFontInstalled = {};
    FreeMessageWindows();
  }
};

// Runs the command on `font` with `act` as the user; true when changed.
bool Choose(TFont& font, std::function<void(TfrmListFonts&, ModalScript&)> act) {
  // The handler is registered first because ChooseListFont does not return until the dialog
  // closes. It returns mrNone, which leaves the closing to `act`: it must end with OK, Cancel or
  // Escape. `act` also gets the script, to queue windows that the dialog itself opens.
  ModalScript script;
  script.Form<TfrmListFonts>([&](TfrmListFonts& d) {
    act(d, script);
    return mrNone;
  });
  return ChooseListFont(font);
}

TEST(ListFontDialog, ShowsTheListFontAndTakesAChoiceFromTheLists) {
  Fonts fonts;
  TFont font = Font("Arial", 10, {fsBold});
  bool changed = Choose(font, [](TfrmListFonts& d, ModalScript&) {
    EXPECT_EQ(d.edtFont->Text(), "Arial");
    EXPECT_EQ(d.lbxFont->ItemIndex(), 0);
    EXPECT_EQ(d.edtStyle->Text(), "Bold");
    EXPECT_EQ(d.edtSize->Text(), "10");
    EXPECT_EQ(d.lbxSize->Items()->Items(),
              (std::vector<std::string>{"8", "9", "10", "11", "12", "14"}));
    EXPECT_EQ(d.lbxSize->ItemIndex(), 2);
    EXPECT_TRUE(d.edtFont->Focused());
    EXPECT_EQ(d.pnlSample->Font()->Name(), "Arial");

    // A click in a list copies the entry into its edit field, and the focus stays in the font
    // field.
    d.lbxFont->UserSelect(6, {});  // Times New Roman
    EXPECT_EQ(d.edtFont->Text(), "Times New Roman");
    EXPECT_TRUE(d.edtFont->Focused());
    // Indexes count from 0: style 3 is Bold Italic, and size 4 in 8, 9, 10, 11, 12, 14 is 12.
    d.lbxStyle->UserSelect(3, {});
    d.lbxSize->UserSelect(4, {});
    EXPECT_EQ(d.edtSize->Text(), "12");
    EXPECT_EQ(d.pnlSample->Font()->Name(), "Times New Roman");
    EXPECT_EQ(d.pnlSample->Font()->Size(), 12);
    EXPECT_TRUE(d.pnlSample->Font()->Style() == TFontStyles({fsBold, fsItalic}));
    ui::testing::Click(d.bbtnOk);
  });
  EXPECT_TRUE(changed);
  EXPECT_EQ(font.Name(), "Times New Roman");
  EXPECT_EQ(font.Size(), 12);
  EXPECT_TRUE(font.Style() == TFontStyles({fsBold, fsItalic}));
}

TEST(ListFontDialog, TypedNamesTakeTheListsSpelling) {
  Fonts fonts;
  TFont font = Font("Arial", 10);
  bool changed = Choose(font, [](TfrmListFonts& d, ModalScript&) {
    // A whole name matches whatever its case and is rewritten as the list spells it, which also
    // moves the list's selection.
    d.edtFont->SetText("times new roman");
    EXPECT_EQ(d.edtFont->Text(), "Times New Roman");
    EXPECT_EQ(d.lbxFont->ItemIndex(), 6);
    d.edtFont->SetText("Cour");  // begins two names, is none
    EXPECT_EQ(d.lbxFont->ItemIndex(), -1);
    d.edtFont->SetText("courier");
    EXPECT_EQ(d.edtFont->Text(), "Courier");
    EXPECT_EQ(d.lbxSize->Items()->Count(), 6) << "a typed name keeps the sizes of the font before";
    // Spaces around a typed style are ignored in the match.
    d.edtStyle->SetText(" italic ");
    EXPECT_EQ(d.edtStyle->Text(), "Italic");
    // Index 4 belongs to Arial's six sizes, still listed after the typed name. In Courier's own
    // list of 10 and 12 it would be index 1. The choice passes because 12 is a Courier size too.
    d.edtSize->SetText("12");
    EXPECT_EQ(d.lbxSize->ItemIndex(), 4);
    ui::testing::Click(d.bbtnOk);
  });
  EXPECT_TRUE(changed);
  EXPECT_EQ(font.Name(), "Courier");
  EXPECT_EQ(font.Size(), 12);
  EXPECT_TRUE(font.Style() == TFontStyles({fsItalic}));
}

TEST(ListFontDialog, RefusesWhatTheListsDoNotOffer) {
  Fonts fonts;
  struct Case {
    std::string font, style, size;
    std::string line1, line2;
  } cases[] = {
      {"Wingdings", "Regular", "10", "There is no font with that name.",
       "Choose a font from the list of fonts."},
      {"Arial", "Heavy", "10", "This font is not available in that style.",
       "Choose a style from the list of styles."},
      {"Arial", "Regular", "13", "The size is not valid for that font.",
       "Choose a size from the list of sizes."},
  };
  // Each case has one wrong field and two valid ones, so the message shows which check refused it.
  for (const Case& c : cases) {
    TFont font = Font("Arial", 10);
    bool changed = Choose(font, [&](TfrmListFonts& d, ModalScript& script) {
      d.edtFont->SetText(c.font);
      d.edtStyle->SetText(c.style);
      d.edtSize->SetText(c.size);
      // The answer is queued before the click, since the message box is modal and opens inside the
      // click on OK.
      ExpectMsgBox(script, c.line1, c.line2, app::msganswer::Ok);
      ui::testing::Click(d.bbtnOk);
      EXPECT_TRUE(d.Visible()) << "the dialog stays open";
      d.bbtnCancel->Click();
    });
    EXPECT_FALSE(changed);
    EXPECT_EQ(font.Name(), "Arial");
  }

  // Courier chosen in its list offers 10 and 12 only: a size 11 kept from
  // Arial is refused.
  TFont font = Font("Arial", 11);
  Choose(font, [](TfrmListFonts& d, ModalScript& script) {
    // Unlike a typed name, a pick in the list refills the sizes at once. The 11 taken over from
    // Arial then has no entry, hence index -1.
    d.lbxFont->UserSelect(2, {});
    EXPECT_EQ(d.lbxSize->Items()->Items(), (std::vector<std::string>{"10", "12"}));
    EXPECT_EQ(d.lbxSize->ItemIndex(), -1);
    ExpectMsgBox(script, "The size is not valid for that font.",
                 "Choose a size from the list of sizes.", app::msganswer::Ok);
    ui::testing::Click(d.bbtnOk);
    Keys(&d).Press(VK_ESCAPE);
  });
  EXPECT_EQ(font.Name(), "Arial");
}

TEST(ListFontDialog, RefusesEachFontThatIsNotInstalled) {
  for (const char* name : ListFontNames) {
    // Hidden before Fonts runs its detection, so that the dialog knows the name but finds it not
    // installed.
    ui::testing::HideFont(name);
    Fonts fonts;
    TFont font = Font("MS Sans Serif", 8);
    // The starting font must differ from the hidden one, so the MS Sans Serif pass starts from
    // Arial.
    if (std::string(name) == "MS Sans Serif") font = Font("Arial", 8);
    bool changed = Choose(font, [&](TfrmListFonts& d, ModalScript& script) {
      d.edtFont->SetText(name);
      // Courier comes in 10 and 12, so 8 could be refused for its size. With a valid size, the
      // missing font is the one reason left to refuse.
      d.edtSize->SetText(std::string(name) == "Courier" ? "10" : "8");
      ExpectMsgBox(script, "Font: " + std::string(name) + " is not available on this machine.", "",
                   app::msganswer::Ok);
      ui::testing::Click(d.bbtnOk);
      ui::testing::Click(d.bbtnCancel);
    });
    EXPECT_FALSE(changed) << name;
    // Resets the test interface between passes, so that a pass does not start with the font hidden
    // by the one before.
    ui::testing::Reset();
  }
}

TEST(ListFontDialog, CancelEscapeOrNoChangeChangesNothing) {
  Fonts fonts;
  // Two acts pick another font and abandon it; two press OK with the font as it was.
  // ChooseListFont reports false for both kinds, so its result means "changed", not "OK pressed".
  std::function<void(TfrmListFonts&, ModalScript&)> acts[] = {
      [](TfrmListFonts& d, ModalScript&) {
        d.lbxFont->UserSelect(3, {});
        ui::testing::Click(d.bbtnCancel);
      },
      [](TfrmListFonts& d, ModalScript&) {
        d.lbxFont->UserSelect(3, {});
        Keys(&d).Press(VK_ESCAPE);
      },
      [](TfrmListFonts& d, ModalScript&) { ui::testing::Click(d.bbtnOk); },
      [](TfrmListFonts& d, ModalScript&) {  // the same font chosen again
        d.lbxFont->UserSelect(0, {});
        ui::testing::Click(d.bbtnOk);
      },
  };
  for (auto& act : acts) {
    TFont font = Font("Arial", 9, {fsItalic});
    EXPECT_FALSE(Choose(font, act));
    EXPECT_EQ(font.Name(), "Arial");
    EXPECT_EQ(font.Size(), 9);
  }
}

TEST(ListFontDialog, ArrowsStepTheListsAndCtrlSOpensTheCredits) {
  Fonts fonts;
  TFont font = Font("Comic Sans MS", 8);
  bool changed = Choose(font, [](TfrmListFonts& d, ModalScript& script) {
    // Comic Sans MS is entry 1: Down reaches Courier at 2, two Ups reach Arial at 0, and a further
    // Up has nowhere to go.
    Keys(&d).Press(VK_DOWN);
    EXPECT_EQ(d.edtFont->Text(), "Courier");
    EXPECT_EQ(d.lbxSize->Items()->Count(), 2) << "stepping to a font refills the sizes";
    Keys(&d).Press(VK_UP).Press(VK_UP);
    EXPECT_EQ(d.edtFont->Text(), "Arial");
    Keys(&d).Press(VK_UP);
    EXPECT_EQ(d.edtFont->Text(), "Arial") << "the first stays";
    d.edtSize->SetFocus();
    // The arrows now step the sizes, because the focus is there: 8 to 9 to 10. The 8 has survived
    // the detour over Courier, which does not offer it.
    Keys(&d).Press(VK_DOWN).Press(VK_DOWN);
    EXPECT_EQ(d.edtSize->Text(), "10");
    Keys(&d).Press('1', {ssShift});
    EXPECT_EQ(d.edtSize->Text(), "10") << "keys with Shift are swallowed in the size";

    // Queued before Ctrl+S, which opens this window modally on top of the dialog.
    script.Form<TIntroClick>([](TIntroClick& w) {
      EXPECT_EQ(w.lblVersion->Caption(), "Version 1.08");
      return mrOk;
    });
    Keys(&d).Press('S', {ssCtrl});
    ui::testing::Click(d.bbtnOk);
  });
  EXPECT_TRUE(changed);
  EXPECT_EQ(font.Name(), "Arial");
  EXPECT_EQ(font.Size(), 10);
}

// ---- The command

class ListFontCommandTest : public apptest::BooksetTest {
 protected:
  void SetUp() override {
    DetectListFonts();
    // The dialog offers no colour, so a stored one lets a test see that changing the font carries
    // it along.
    Open({{schema::system::ListFontColor, 128}});
    frame_ = new TForm(nullptr);
    frame_->SetFormStyle(fsMDIForm);
    frame_->SetBounds(0, 0, 800, 600);
    Application->SetMainForm(frame_);
    frame_->Show();
    // Three of these captions draw with the list font; "Pictures" does not and shows that the
    // repaint is selective.
    for (const char* caption : {"Item Books", "Places", "Pictures", "Item List: Attic"}) {
      auto* child = new TForm(frame_);
      child->SetFormStyle(fsMDIChild);
      child->SetCaption(caption);
      child->OnPaint = [this, caption](TObject*) { painted_.push_back(caption); };
      child->Show();
    }
    // Lets the paints caused by showing the windows happen, then forgets them.
    ui::testing::Idle();
    painted_.clear();
  }
  void TearDown() override {
    // The application lets go of the frame before it is deleted. The children are owned by the
    // frame and go with it, and the base class closes the database last.
    Application->SetMainForm(nullptr);
    delete frame_;
    ui::testing::Idle();
    ListFontInstalled = {};
    BooksetTest::TearDown();
  }
  void Run(std::function<void(TfrmListFonts&)> act) {
    ModalScript script;
    script.Form<TfrmListFonts>([&](TfrmListFonts& d) {
      painted_.clear();  // what showing the dialog painted
      act(d);
      return mrNone;
    });
    // Goes through the whole command, where Choose calls the dialog's function alone: storing, row
    // height and repaint are included.
    ListFontCommand();
    script.Verify();
  }
  TForm* frame_ = nullptr;
  std::vector<std::string> painted_;
};

TEST_F(ListFontCommandTest, AChangedFontIsStoredGivesItsRowHeightAndRepaintsTheLists) {
  ASSERT_EQ(Settings.ListFont.Name(), "Arial");
  Run([](TfrmListFonts& d) {
    d.edtFont->SetText("Courier New");
    d.edtStyle->SetText("Bold Italic");
    d.edtSize->SetText("12");
    ui::testing::Click(d.bbtnOk);
  });
  // Name, colour, size and both style flags are written in a single post.
  EXPECT_EQ(posts_, 1);
  EXPECT_EQ(Stored("SC1450"), "Courier New");
  EXPECT_EQ(Stored("SC1460"), "128");  // the colour kept
  EXPECT_EQ(Stored("SC1470"), "12");
  // Reads the row on which Stored left the cursor, bookset 3's. The look at row 0 moves the
  // cursor, so it has to come after these.
  EXPECT_EQ(DataMod->System->FieldByName("SC1480")->AsBoolean(), true);
  EXPECT_EQ(DataMod->System->FieldByName("SC1490")->AsBoolean(), true);
  EXPECT_EQ(Stored("SC1450", 0), "");  // row 0 is another bookset's
  EXPECT_EQ(Settings.ListRowHeight, 24);
  // The order of painting does not matter, but a window painted twice would still fail the
  // comparison.
  std::sort(painted_.begin(), painted_.end());
  EXPECT_EQ(painted_, (std::vector<std::string>{"Item Books", "Item List: Attic", "Places"}));
}

TEST_F(ListFontCommandTest, CancelOrNoChangeStoresAndRepaintsNothing) {
  for (bool cancel : {true, false}) {
    Run([cancel](TfrmListFonts& d) {
      // The cancelled pass really changes the size, so an ignored Cancel would show as 14; the
      // other pass presses OK on an untouched dialog.
      if (cancel) d.edtSize->SetText("14");
      ui::testing::Click(cancel ? d.bbtnCancel : d.bbtnOk);
    });
    EXPECT_EQ(posts_, 0);
    EXPECT_TRUE(painted_.empty());
    EXPECT_EQ(Settings.ListFont.Size(), 10);
  }
}

TEST_F(ListFontCommandTest, WithoutTheBooksetsRowTheFontStillChangesForThisRun) {
  // Settings were loaded before the row goes, so the command still has a font to start from and
  // just nowhere to store the new one.
  DeleteBooksetRow();
  Run([](TfrmListFonts& d) {
    d.edtSize->SetText("14");
    ui::testing::Click(d.bbtnOk);
  });
  EXPECT_EQ(posts_, 0);
  EXPECT_EQ(Settings.ListFont.Size(), 14);
  // Arial regular 14 gives 27, taken from the new font although nothing was stored.
  EXPECT_EQ(Settings.ListRowHeight, 27);
  EXPECT_EQ(painted_.size(), 3u);
}

}  // namespace
