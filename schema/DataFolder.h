// The files of a data folder, the folder that both programs make their
// current folder at start:
//
//   <data folder>/dbolibrary1/zddata001.dbo   the database
//   <data folder>/dbolibrary1/wsxqctrl.dfx    the window-state file
//   <data folder>/Images/                     the picture folder
//
// and where the data folder is when nobody names one.
#pragma once

#include <string>
#include <string_view>

namespace schema {

inline constexpr std::string_view kDatabaseFolderName = "dbolibrary1";
inline constexpr std::string_view kDatabaseFileName = "zddata001.dbo";
inline constexpr std::string_view kWindowStateFileName = "wsxqctrl.dfx";
inline constexpr std::string_view kPictureFolderName = "Images";
// The database file relative to the data folder, as the database
// components of both programs name it.
inline constexpr std::string_view kDatabasePath = "dbolibrary1/zddata001.dbo";

// The data folder of this user: $TALLYO_DATA when set, else
// $XDG_DATA_HOME/tallyo, else $HOME/.local/share/tallyo; empty when none of
// them is set (or none is an absolute path, for the XDG ones).
std::string DefaultDataFolder();

// <dataFolder>/dbolibrary1/zddata001.dbo.
std::string DatabaseFileIn(const std::string& dataFolder);

}  // namespace schema
