// The end of a run that meets a damaged database file.
//
// The engine refuses every page read from the disk that fails its check
// sum (zdb::EZDBDamagedPage) and marks the file so that the next open asks
// whether to repair it. At start the data module asks that question at once
// (TDataMod::DataModCreate). Met later, while the program runs, the program
// tells the user in one box what was found and that the next start offers
// the repair, and ends, as the serious-error box does (no close handler
// runs, nothing more is written; the data module disconnects the database
// as the program's objects go). The error ends there whether it reaches the
// exception barrier or a handler that catches it and says so in a message
// box (ShowMsgBox asks EndIfFileDamaged first): the engine's record of the
// damaged pages it met tells, also where a layer passed the error on as a
// text of its own.
#pragma once

#include <exception>
#include <string>

namespace app {

// What the user is told, from the engine's text of the damage.
std::string DamagedFileText(const std::string& damage);

// The engine's text of the damage behind e, or of one met in the data
// module's file during this run ("" when there is none).
std::string DamageBehind(const std::exception& e);

// Installs the barrier's handler: a damaged file ends the program with its
// box; every other exception is shown as the barrier shows it.
void InstallDamagedFileEnd();

// When this run met a damaged page in the data module's file: its box, and
// the end (ui::ETerminate raised). Else nothing.
void EndIfFileDamaged();

}  // namespace app
