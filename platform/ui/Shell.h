// Help by context and topic, and starting programs and documents.
//
// Programs start with an argument vector, never through a shell. Help
// topics are local HTML pages in the folder named by the application's help
// file: "<folder>/<context>.html" or "<folder>/<topic>.html", opened with
// the desktop's opener (xdg-open). A page that is missing, an opener that
// does not start, or one that ends finding no program for the page, is
// told in a box that names the page's path: the user is never left with
// nothing happening. Results follow the desktop's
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
// the desktop's opener; a missing file, or an opener that does not start,
// is told in a box with the file's path, and an opener that ends with a
// failure is told when it ends (from the event loop). True when the opener
// started.
bool ShowFile(const AnsiString& path, const AnsiString& what);

}  // namespace ui
