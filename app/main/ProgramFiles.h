// Where the program finds the files it ships with: its help pages ("help")
// and the read-me and version history documents ("docs"). Installed, they
// are in "<prefix>/share/tallyo" beside "<prefix>/bin/tallyo"; a program
// run from its build tree takes those of the source tree ("desktop").
#pragma once

#include <string>

namespace app {

// The folder of the program's shipped files (absolute; no trailing "/").
std::string ProgramFilesFolder();
// The folder of the help pages, the application's help file.
std::string HelpFolder();
// A shipped document by name ("readme.txt").
std::string ProgramDocument(const std::string& name);

}  // namespace app
