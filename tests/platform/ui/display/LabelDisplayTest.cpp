// Labels as the X server shows them: an auto-sized label whose accelerator
// letter kerns with its neighbour ("To", "Va", "Ye": the underlined letter
// is laid out apart) holds its caption whole, its last letter uncut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/display/DisplayTesting.h"

namespace {

using namespace ui;
using ui::display::TUser;

TEST(LabelDisplayTest, AnAutoSizeLabelShowsItsLastLetterWhole) {
  const std::vector<std::string> captions = {"&Total Coverage", "&Value", "&Year Made",
                                             "Last &Year"};
  TForm* form = Create<TForm>(nullptr);
  form->SetCaption("Labels");
  form->SetBounds(60, 60, 320, 60 + 60 * static_cast<int>(captions.size()));
  form->SetColor(clWhite);
  Application->SetMainForm(form);
  std::vector<TLabel*> sized, wide;
  for (size_t i = 0; i < captions.size(); ++i) {
    const int top = 10 + 60 * static_cast<int>(i);
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(10, top, 10, 13);
    label->SetCaption(captions[i]);
    sized.push_back(label);
    // The same caption with room to spare shows where its ink ends.
    auto* roomy = new TLabel(form);
    roomy->SetParent(form);
    roomy->SetAutoSize(false);
    roomy->SetBounds(10, top + 25, label->Width() + 40, 20);
    roomy->SetCaption(captions[i]);
    wide.push_back(roomy);
  }
  form->Show();
  ui::display::AsUser([&](TUser& user) {
    ASSERT_TRUE(ui::display::BringUp(user, form));
    for (size_t i = 0; i < captions.size(); ++i) {
      SCOPED_TRACE(captions[i]);
      auto inkEnd = [&](TLabel* label) {
        const TRect rect = *user.GuiValue<TRect>([&] { return ui::display::ScreenRect(label); });
        const ui::testing::Image image = user.ScreenImage(rect);
        int last = -1;
        for (int x = 0; x < image.width; ++x)
          for (int y = 0; y < image.height; ++y)
            if (image.Pixel(x, y) != clWhite) last = x;
        return last;
      };
      const int width = *user.GuiValue<int>([&] { return sized[i]->Width(); });
      const int roomyEnd = inkEnd(wide[i]);
      ASSERT_GE(roomyEnd, 0) << "the caption is on the screen";
      EXPECT_LT(roomyEnd, width) << "ink beyond the auto-sized width is cut";
      EXPECT_EQ(inkEnd(sized[i]), roomyEnd) << "the auto-sized label shows all of it";
    }
  });
  Application->SetMainForm(nullptr);
  delete form;
}

}  // namespace
