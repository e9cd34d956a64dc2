// Opening help, programs and documents. Programs and documents start with
// an argument vector through the forms layer, never through a shell; a
// result of 32 or less is a failure (2: not found), as callers test it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Types.h"

namespace app {

using ui::AnsiString;

// Opens the HTML help "<helpFile>.CHM" at a context; true when a help
// window opened.
bool ShowHtmlHelp(const AnsiString& helpFile, int32_t context);
// The same, answering 1 for an opened help window and 0 for none.
int OpenChmHelp(const AnsiString& helpFile, int32_t context);

// Starts a program with its arguments in a working folder (empty: the
// current one), in a normal window.
int RunProgram(const AnsiString& program, const std::vector<AnsiString>& args,
               const AnsiString& folder);

// Opens a document in the desktop's viewer for its kind; 2 when there is no
// such file.
int OpenDocumentFile(const AnsiString& path);

// The Help menu's read-me and version history (plain or rich text) through
// the desktop's opener, else in the program's help window; a document that
// is missing is told in a box with the document's path.
void ShowProgramDocument(const AnsiString& path);

}  // namespace app
