// Pictures of the main window's small dialogs, written to "screenshots/"
// in the test's working folder, to be looked at.
#include <gtest/gtest.h>

#include <memory>

#include "app/datamodel/SharedSettings.h"
#include "app/main/AboutBox.h"
#include "app/main/ListFonts.h"
#include "tests/app/AppTestSupport.h"

using namespace app;
using namespace ui;
using apptest::Screenshot;

namespace {

TEST(Screenshots, MainWindowDialogs) {
  std::unique_ptr<TAboutBox> about(Create<TAboutBox>(nullptr));
  about->lblVersion->SetCaption("Version 1.08  +0003");
  Screenshot(about.get(), "about");

  std::unique_ptr<TfrmInstallWarning> warning(Create<TfrmInstallWarning>(nullptr));
  Screenshot(warning.get(), "install_warning");

  TFont font = LoadListFont("Times New Roman", clBlack, 12, true, false);
  std::unique_ptr<TfrmListFonts> fonts(Create<TfrmListFonts>(nullptr, &font));
  Screenshot(fonts.get(), "list_font");
}

}  // namespace
