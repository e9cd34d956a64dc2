// Where the tests write the pictures of their windows: the folder
// "screenshots" beside the test program in the build folder, whatever the
// current folder is, so that no run of a test rewrites a file of the source
// tree. Pictures worth keeping are copied into the source tree's
// screenshots/ by hand.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/ui/Forms.h"
#include "platform/ui/Testing.h"

namespace tallyo::test {

// <build folder of the test program>/screenshots/<name>.png, its folder
// made.
inline std::string ScreenshotFile(const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}

// The form as its user sees it (shown modelessly first when hidden), as
// ScreenshotFile(name).
inline void Screenshot(ui::TForm* form, const std::string& name) {
  if (!form->Visible()) form->Show();
  EXPECT_TRUE(ui::testing::Grab(form, ScreenshotFile(name))) << name;
}

}  // namespace tallyo::test
