// Why a file could not be written, in the words a message gives the user:
// a full disk (or a used-up quota) said as such, with the folder that had
// no room; any other failure with the system's reason and the folder.
#pragma once

#include <string>

namespace app {

// `folder` as the file system names it; the text in code page 1252, one
// sentence with its stop: "The disk is full: there is no room in
// /home/ann/.local/share/tallyo/dbolibrary1."
std::string WriteFailure(int error, const std::string& folder);

}  // namespace app
