// Help by context and topic, and starting programs and documents.
//
// Programs start with an argument vector, never through a shell. Help
// topics are local HTML pages in the folder named by the application's help
// file: "<folder>/<context>.html" or "<folder>/<topic>.html", opened with
// the desktop's opener (xdg-open), the user's browser. When the opener does
// not start, or ends finding no program for the page, the program's own
// help window shows it (HelpWindow.h); a page that is missing, or one that
// window cannot read, is told in a box that names the page's path: the
// user is never left with nothing happening. Results follow the desktop's
// convention: a value above 32 means started, 32 or less failed (2: file
// not found).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace ui {

// Opens the help page of a context number (0 opens the contents page).
bool OpenHelpContext(const AnsiString& helpFile, int context);
bool OpenHelpTopic(const AnsiString& helpFile, const AnsiString& topic);
// The HTML help file's page of a context number.
bool OpenHtmlHelp(const AnsiString& helpFile, int context);

// Starts a program with its arguments in a working folder (empty: current).
int RunProgram(const AnsiString& program, const std::vector<AnsiString>& args,
               const AnsiString& folder);
// Opens a document with the desktop's opener.
int OpenDocument(const AnsiString& document, const AnsiString& folder);
// Opens a file of the program's own (`what`: "help page", "document") with
// the desktop's opener, else in the help window: at once when the opener
// does not start, and when it ends with a failure (from the event loop). A
// missing file is told in a box with the file's path. True when the opener
// started or the help window shows the file.
bool ShowFile(const AnsiString& path, const AnsiString& what);

}  // namespace ui
