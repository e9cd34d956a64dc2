// A read-only browser of the program's own pages: local HTML files (with
// their style sheet and pictures) and plain-text files, over the toolkit's
// text browser. A link to another local file opens it in place and a link
// to a place in the page scrolls there; a link off the machine goes to the
// desktop's opener. Back returns along the pages opened. The title is the
// page's <title>, else its file name. Paths are code page 1252 texts, as
// everywhere in the layer.
//
// Threads: the GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Types.h"

namespace ui {

class THtmlView : public TWinControl {
 public:
  explicit THtmlView(TComponent* owner);
  ~THtmlView() override;

  // Shows the file, the pages shown before it kept for Back; false (and
  // nothing changes) when it cannot be read.
  bool Open(const AnsiString& path);
  // Follows a link of the page shown, its target as the page writes it
  // (relative to the page, "#place", or a URL); what a click on it does.
  void FollowLink(const AnsiString& href);
  // The page before the one shown; nothing when there is none.
  bool CanGoBack() const { return history_.size() > 1; }
  void Back();

  // The file shown (empty before the first).
  AnsiString Page() const { return history_.empty() ? AnsiString() : history_.back(); }
  const AnsiString& Title() const { return title_; }
  // The text of the page shown, without its markup.
  AnsiString PlainText() const;

  // After a new page is shown (by Open, a link or Back).
  TNotifyEvent OnPageChange;

  TKeyWants KeyWants() const override { return {false, true, false, false, false}; }

 private:
  bool Load(const AnsiString& path);

  std::vector<AnsiString> history_;
  AnsiString title_;
};

}  // namespace ui
