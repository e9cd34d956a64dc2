// The main window of the forms layer's display tests: a File menu whose
// commands the test adds (each opens a window), and a panel to click on.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"

namespace uitest {

class TMainWindow : public ui::TForm {
 public:
  explicit TMainWindow(ui::TComponent* owner) : ui::TForm(owner) {
    SetCaption("Main window");
    SetBounds(40, 40, 700, 500);
    panel = new ui::TPanel(this);
    panel->SetParent(this);
    panel->SetBounds(20, 20, 300, 200);
    auto* menu = new ui::TMainMenu(this);
    file = new ui::TMenuItem(menu->Items());
    file->SetCaption("&File");
    menu->Items()->Add(file);
    SetMenu(menu);
  }
  void AddCommand(const std::string& caption, std::function<void()> run) {
    auto* item = new ui::TMenuItem(file);
    item->SetCaption(caption);
    item->OnClick = [run = std::move(run)](ui::TObject*) { run(); };
    file->Add(item);
  }
  ui::TPanel* panel;
  ui::TMenuItem* file;
};

}  // namespace uitest
