/*
 * Shows a help file in a single form built on demand around a THtmlView. ShowInHelpWindow reuses
 * the window recorded in the file-level pointer or makes one, opens the page, and records and
 * shows the window only once that has worked. Each page change comes back through PageChanged,
 * which refreshes the caption and the Back button. Closing frees the form, and its destructor
 * clears the pointer.
 */
#include "platform/ui/HelpWindow.h"

#include <QFileInfo>

#include "platform/ui/private/QtSupport.h"

namespace ui {

namespace {

THelpWindow* shown = nullptr;

// What the browser shows of a file: a rich-text document as its plain-text
// sibling when there is one.
AnsiString Readable(const AnsiString& path) {
  // "guide.v2.RTF" becomes "guide.v2.txt", since completeBaseName drops only the last suffix.
  // Without such a sibling the path goes through unchanged.
  const QFileInfo info(detail::ToQ(path));
  if (info.suffix().compare(QStringLiteral("rtf"), Qt::CaseInsensitive) != 0) return path;
  const QString text = info.path() + "/" + info.completeBaseName() + ".txt";
  return QFileInfo(text).isFile() ? detail::FromQ(text) : path;
}

}  // namespace

THelpWindow::THelpWindow(TComponent* owner) : TForm(owner) {
  SetCaption("Help");
  SetPosition(poScreenCenter);
  SetClientWidth(760);
  SetClientHeight(580);
  // ShowInHelpWindow gives the focus to View, so the form must see keys first for its Alt+Left
  // handler to run.
  SetKeyPreview(true);
  pnlButtons = new TPanel(this);
  pnlButtons->SetParent(this);
  pnlButtons->SetAlign(alTop);
  pnlButtons->SetHeight(36);
  pnlButtons->SetBevelOuter(bvNone);
  pnlButtons->SetCaption("");
  cmdBack = new TButton(this);
  cmdBack->SetParent(pnlButtons);
  cmdBack->SetBounds(6, 6, 80, 25);
  cmdBack->SetCaption("&Back");
  cmdBack->OnClick = [this](TObject*) { View->Back(); };
  cmdClose = new TButton(this);
  cmdClose->SetParent(pnlButtons);
  cmdClose->SetBounds(92, 6, 80, 25);
  cmdClose->SetCaption("&Close");
  cmdClose->SetCancel(true);
  cmdClose->OnClick = [this](TObject*) { Close(); };
  View = new THtmlView(this);
  View->SetParent(this);
  View->SetAlign(alClient);
  View->OnPageChange = [this](TObject*) { PageChanged(); };
  // Alt+Left goes back, as in a browser.
  OnKeyDown = [this](TObject*, uint16_t& key, TShiftState shift) {
    if (key == VK_LEFT && shift.Contains(ssAlt)) {
      View->Back();
      key = 0;
    }
  };
  OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  // No page is open yet, so this keeps the "Help" caption and disables Back.
  PageChanged();
}

THelpWindow::~THelpWindow() {
  if (shown == this) shown = nullptr;
}

void THelpWindow::PageChanged() {
  if (!View->Page().empty()) SetCaption(View->Title());
  cmdBack->SetEnabled(View->CanGoBack());
}

bool ShowInHelpWindow(const AnsiString& path) {
  THelpWindow* window = shown;
  // The application frees it at the end when it is still up.
  if (!window) window = new THelpWindow(Application);
  if (!window->View->Open(Readable(path))) {
    // Only a window made by this call is dropped; one already up stays with the page it had.
    if (!shown) delete window;
    return false;
  }
  shown = window;
  window->Show();
  window->BringToFront();
  window->View->SetFocus();
  return true;
}

THelpWindow* HelpWindow() {
  return shown;
}

}  // namespace ui
