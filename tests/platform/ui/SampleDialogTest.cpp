// A sample dialog with every control of the layer, drawn offscreen to
// "sample_dialog.png" in the build folder (tests/common/Screenshots.h), to
// be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "platform/rtl/DateTime.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Testing.h"
#include "tests/common/Screenshots.h"
#include "tests/platform/os/TempFolder.h"

using namespace ui;

namespace {

// A small landscape: sky, a sun and a green hill, as a JPEG file.
std::string WriteLandscape(const std::string& path) {
  const int w = 120, h = 90;
  // Pixels are packed three bytes each, row after row from the top, so (x, y) starts at (y * 120 +
  // x) * 3; (10, 2) starts at byte 750.
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
      // The hill's edge waves between rows 52 and 72, and y grows downwards, so greater rows are
      // ground. The sun reaches down to about row 35 and never meets it.
      double hill = 62 + 10 * std::sin(x / 18.0);
      double sun = std::hypot(x - 88, y - 24);
      if (y > hill) {
        // The ground is at most 37 rows deep (89 - 52), so green stays below 158 and fits its
        // byte.
        p[0] = 40, p[1] = static_cast<uint8_t>(120 + (y - hill)), p[2] = 40;
      } else if (sun < 11) {
        p[0] = 250, p[1] = 210, p[2] = 60;
      } else {
        p[0] = static_cast<uint8_t>(90 + y), p[1] = static_cast<uint8_t>(150 + y / 2), p[2] = 235;
      }
    }
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  // The error handler must be in place before jpeg_create_compress, which may already report
  // through it.
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  FILE* f = fopen(path.c_str(), "wb");
  jpeg_stdio_dest(&info, f);
  info.image_width = w;
  info.image_height = h;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; the quality follows
  // because the defaults would overwrite it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline itself, so the loop needs no counter of its own.
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = &rgb[static_cast<size_t>(info.next_scanline) * w * 3];
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Finishing writes out what the compressor still holds, so it must come before fclose; the
  // library leaves closing the file to its caller.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  fclose(f);
  return path;
}

// The constructor builds the whole window. Each control's bounds are relative to its parent, the
// first argument of Put, so moving a group box moves its contents along. The test repeats several
// of these numbers and must change with them.
class TSampleDialog : public TForm {
 public:
  explicit TSampleDialog(const std::string& picture) : TForm(nullptr) {
    SetCaption("Item Details - Sample");
    SetBorderStyle(bsSingle);
    SetBorderIcons({biSystemMenu, biMinimize});
    SetPosition(poScreenCenter);
    SetHelpContext(420);

    auto* menu = new TMainMenu(this);
    for (const char* caption : {"&File", "&Edit", "&View", "&Help"}) {
      auto* item = new TMenuItem(this);
      item->SetCaption(caption);
      menu->Items()->Add(item);
    }
    SetMenu(menu);
    SetClientWidth(640);
    SetClientHeight(470);

    auto* buttons = Put<TPanel>(this, this);
    buttons->SetHeight(32);
    buttons->SetAlign(alTop);
    buttons->SetColor(clTeal);
    // Buttons 64 wide at steps of 68 leave gaps of 4: they start at 6, 74, 142, 210 and 278. That
    // leaves x at 346, so the page button starts at 358.
    int x = 6;
    for (const char* caption : {"&New", "&Open", "Edi&t", "&Delete", "&Close"}) {
      auto* b = Put<TSpeedButton>(buttons, this);
      b->SetBounds(x, 4, 64, 24);
      b->SetCaption(caption);
      x += 68;
    }
    auto* page = Put<TSpeedButton>(buttons, this);
    page->SetBounds(x + 12, 4, 64, 24);
    page->SetCaption("&1-Item");
    page->Font()->SetColor(clBlue);
    // The group comes before the pressed state: in the VCL a speed button with group index 0
    // cannot stay down.
    page->SetGroupIndex(1);
    page->SetDown(true);

    auto* status = Put<TStatusBar>(this, this);
    status->SetSimpleText(" Ready - 12 items, total value $4,870.00");

    // Item group.
    auto* item = Put<TGroupBox>(this, this);
    item->SetBounds(8, 40, 300, 170);
    item->SetCaption(" Item ");
    Label(item, "&Name:", 12, 22);
    auto* name = Put<TEdit>(item, this);
    name->SetBounds(90, 18, 196, 21);
    name->SetText("Antique clock");
    name->SetAutoSelect(false);
    Label(item, "Ca&tegory:", 12, 49);
    auto* category = Put<TComboBox>(item, this);
    category->SetStyle(csDropDownList);
    category->SetBounds(90, 45, 196, 21);
    category->Items()->SetText("Appliances\r\nFurniture\r\nJewellery\r\nTools");
    category->SetItemIndex(1);
    Label(item, "&Status:", 12, 76);
    auto* state = Put<TComboBox>(item, this);
    state->SetBounds(90, 72, 120, 21);
    state->Items()->SetText("Own\r\nGift\r\nLost");
    state->SetText("Own");
    auto* hold = Put<TCheckBox>(item, this);
    hold->SetBounds(90, 100, 90, 17);
    hold->SetCaption("&Hold");
    auto* insured = Put<TCheckBox>(item, this);
    insured->SetBounds(190, 100, 96, 17);
    insured->SetCaption("&Insured");
    insured->SetChecked(true);
    auto* line = Put<TBevel>(item, this);
    line->SetBounds(12, 125, 276, 2);
    line->SetShape(bsTopLine);
    auto* replace = Put<TRadioButton>(item, this);
    replace->SetBounds(90, 136, 90, 17);
    replace->SetCaption("&Replace");
    replace->SetChecked(true);
    auto* repair = Put<TRadioButton>(item, this);
    repair->SetBounds(190, 136, 90, 17);
    repair->SetCaption("Re&pair");

    // Picture group.
    auto* pictureBox = Put<TGroupBox>(this, this);
    pictureBox->SetBounds(316, 40, 120, 170);
    pictureBox->SetCaption(" Picture ");
    auto* frame = Put<TPanel>(pictureBox, this);
    frame->SetBounds(10, 22, 100, 78);
    frame->SetBevelOuter(bvLowered);
    auto* image = Put<TImage>(frame, this);
    image->SetAlign(alClient);
    image->SetStretch(true);
    image->SetCursor(crHandPoint);
    // The picture must be read completely here, because the test deletes the file as soon as the
    // constructor returns.
    image->Picture()->LoadFromFile(picture);
    auto* caption = Put<TLabel>(pictureBox, this);
    // Without automatic sizing the label keeps its width of 100, which gives the centred text
    // room.
    caption->SetAutoSize(false);
    caption->SetAlignment(taCenter);
    caption->SetBounds(10, 106, 100, 13);
    caption->SetCaption("landscape.jpg");
    auto* zoom = Put<TComboBox>(pictureBox, this);
    zoom->SetBounds(30, 130, 60, 21);
    zoom->Items()->SetText("50%\r\n100%\r\n200%");
    zoom->SetText("100%");

    auto* calendar = Put<TMonthCalendar>(this, this);
    calendar->SetBounds(444, 44, 188, 166);
    calendar->SetDate(rtl::EncodeDate(2024, 3, 14));

    // Value history grid, owner-drawn: amounts right-aligned.
    grid = Put<TStringGrid>(this, this);
    // The columns add up to 400 of the 428 pixels, leaving room for the scroll bar. Eight rows of
    // 17 need 136 pixels, more than the height of 126, so the rows have to scroll.
    grid->SetBounds(8, 218, 428, 126);
    grid->SetColCount(4);
    grid->SetRowCount(8);
    grid->SetFixedCols(0);
    grid->SetDefaultRowHeight(17);
    grid->SetOptions({goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect});
    grid->SetScrollBars(ssVertical);
    const int widths[] = {80, 170, 90, 60};
    const char* heads[] = {"Date", "Event", "Value", "Items"};
    for (int c = 0; c < 4; ++c) {
      grid->SetColWidths(c, widths[c]);
      grid->SetCells(c, 0, heads[c]);
    }
    const char* rows[][4] = {{"01/15/2021", "Purchased", "1,200.00", "1"},
                             {"06/30/2022", "Appraised", "1,450.00", "1"},
                             {"12/31/2022", "Appreciation 5%", "1,522.50", "1"},
                             {"12/31/2023", "Appreciation 5%", "1,598.63", "1"},
                             {"03/14/2024", "Repaired", "1,650.00", "1"},
                             {"04/01/2024", "Insured", "1,650.00", "1"},
                             {"05/20/2024", "Moved to attic", "1,650.00", "1"}};
    // Row 0 holds the headings, so data row r goes to grid row r + 1; the seven entries fill the
    // eight rows.
    for (int r = 0; r < 7; ++r)
      for (int c = 0; c < 4; ++c) grid->SetCells(c, r + 1, rows[r][c]);
    // Grid row 3 is the third entry, the first "Appreciation 5%"; the test looks for the highlight
    // there.
    grid->SetRow(3);
    // With default drawing off, the handler below has to paint both the background and the text of
    // a cell.
    grid->SetDefaultDrawing(false);
    grid->OnDrawCell = [this](TObject*, int c, int r, TRect rect, TGridDrawState s) {
      TCanvas* cv = grid->Canvas();
      // Fixed cells are tested first, so a heading keeps its own look even if it is also marked
      // selected.
      if (s.Contains(gdFixed)) {
        cv->Brush()->Color = clBtnFace;
        cv->Font()->SetStyle({fsBold});
      } else if (s.Contains(gdSelected)) {
        cv->Brush()->Color = clHighlight;
        cv->Font()->SetColor(clWhite);
      } else {
        cv->Brush()->Color = clWindow;
        cv->Font()->SetColor(clBlack);
      }
      cv->FillRect(rect);
      const AnsiString& text = grid->Cells(c, r);
      // Value and Items end 5 pixels before the cell's right edge, while their headings stay on
      // the left. In a cell ending at 340, a text 50 wide starts at 285.
      int left = c >= 2 && r > 0 ? rect.Right - 5 - cv->TextWidth(text) : rect.Left + 2;
      cv->TextOut(left, rect.Top + 2, text);
    };

    auto* notes = Put<TMemo>(this, this);
    notes->SetBounds(444, 218, 188, 60);
    notes->SetScrollBars(ssVertical);
    notes->Lines()->Add("Bought at the county auction;");
    notes->Lines()->Add("case refinished in 2024.");
    auto* places = Put<TListBox>(this, this);
    places->SetBounds(444, 284, 188, 60);
    // Multiple selection is turned on first so that both Attic (0) and Living room (3) can be
    // selected.
    places->SetMultiSelect(true);
    places->Items()->SetText("Attic\r\nBasement\r\nGarage\r\nLiving room\r\nStudy");
    places->SetSelected(0, true);
    places->SetSelected(3, true);

    Label(this, "Progress:", 8, 357);
    auto* progress = Put<TProgressBar>(this, this);
    progress->SetBounds(64, 355, 180, 16);
    progress->SetPosition(60);
    Label(this, "Gauge:", 254, 357);
    auto* gauge = Put<TGauge>(this, this);
    gauge->SetBounds(296, 353, 140, 20);
    gauge->SetForeColor(clNavy);
    gauge->SetProgress(35);

    auto* scroll = Put<TScrollBox>(this, this);
    scroll->SetBounds(444, 352, 188, 54);
    // The labels start at 4, 20, 36 and 52; the last ends at 65, below the box's height of 54, so
    // there is something to scroll to.
    for (int i = 0; i < 4; ++i) {
      auto* l = Put<TLabel>(scroll, this);
      l->SetBounds(6, 4 + i * 16, 150, 13);
      l->SetCaption("Document " + std::to_string(i + 1) + ": receipt, photo");
    }

    auto* ok = Put<TBitBtn>(this, this);
    ok->SetKind(bkOK);
    ok->SetBounds(320, 418, 75, 25);
    auto* cancel = Put<TBitBtn>(this, this);
    cancel->SetKind(bkCancel);
    // The caption follows SetKind, which in the VCL sets a caption of its own and would replace
    // this one.
    cancel->SetCaption("&Cancel");
    cancel->SetBounds(400, 418, 75, 25);
    auto* help = Put<TBitBtn>(this, this);
    help->SetKind(bkHelp);
    help->SetBounds(480, 418, 75, 25);
    auto* apply = Put<TButton>(this, this);
    apply->SetCaption("&Apply");
    apply->SetBounds(560, 418, 75, 25);
    auto* timer = new TTimer(this);
    timer->SetEnabled(false);
  }

  TLabel* Label(TWinControl* parent, const char* caption, int left, int top) {
    auto* l = Put<TLabel>(parent, this);
    l->SetLeft(left);
    l->SetTop(top);
    l->SetCaption(caption);
    return l;
  }

  // Kept as a member because the draw handler uses it at each painting, long after the
  // constructor, and the test asks it for a cell's place.
  TStringGrid* grid;
};

TEST(SampleDialog, RendersEveryControlAtItsGeometry) {
  // The screen size comes before the dialog, whose centred position depends on it: (1024 - 646) /
  // 2 puts its left edge at 189.
  ui::testing::SetScreenSize(1024, 768);
  const os::test::TempFolder folder("tallyo-sample");
  const std::string picture = folder.File("landscape.jpg");
  WriteLandscape(picture);
  TSampleDialog dialog(picture);
  std::filesystem::remove(picture);
  dialog.Show();
  EXPECT_EQ(dialog.ClientWidth(), 640);
  EXPECT_EQ(dialog.Width(), 640 + 6);
  EXPECT_EQ(dialog.Height(), 470 + 6 + 19 + 19) << "frame, title bar and menu bar";
  EXPECT_EQ(dialog.Left(), (1024 - dialog.Width()) / 2);

  ui::testing::Image img = ui::testing::GrabImage(&dialog);
  // A wrong size stops the test here, before pixels are read at places computed from it.
  ASSERT_EQ(img.width, dialog.Width());
  ASSERT_EQ(img.height, dialog.Height());
  EXPECT_EQ(img.Pixel(3, 8), ColorToRGB(clActiveCaption)) << "the title bar";
  // The client area starts at (3, 41), below the frame, title bar and menu bar. Row 30 of the
  // panel lies under the buttons, which end at 28, so the panel's own colour shows.
  TPoint panel = {3 + 400, 3 + 19 + 19 + 30};
  EXPECT_EQ(img.Pixel(panel.X, panel.Y), ColorToRGB(clTeal)) << "the button panel";
  TRect row = dialog.grid->CellRect(1, 3);
  // To the client origin this adds the grid's place (8, 218) and its border of 2. The point is
  // near the right end of the Event cell, away from its left-aligned text.
  EXPECT_EQ(img.Pixel(3 + 8 + 2 + row.Right - 4, 3 + 19 + 19 + 218 + 2 + row.Top + 1),
            ColorToRGB(clHighlight))
      << "the selected grid row";
  EXPECT_TRUE(ui::testing::Grab(&dialog, tallyo::test::ScreenshotFile("sample_dialog")));
}

}  // namespace
