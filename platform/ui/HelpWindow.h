// The program's own help window, for when the desktop's opener cannot show
// a help page or document: a window of its own (not modal) with the page in
// a text browser (HtmlView.h), its links, a Back button and the page's
// title as its caption. There is one: asking again shows the new page in
// it and brings it forward. A rich-text document shows as its plain-text
// sibling (the same name with ".txt"), which the browser can read.
//
// Threads: the GUI thread only.
#pragma once

#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

class THelpWindow : public TForm {
 public:
  explicit THelpWindow(TComponent* owner);
  ~THelpWindow() override;

  TPanel* pnlButtons;
  TButton* cmdBack;
  TButton* cmdClose;
  THtmlView* View;

 private:
  void PageChanged();
};

// Shows the file in the help window, made when none is up; false (and no
// window) when the file cannot be read.
bool ShowInHelpWindow(const AnsiString& path);
// The help window while it is up; null otherwise.
THelpWindow* HelpWindow();

}  // namespace ui
