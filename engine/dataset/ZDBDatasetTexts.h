// The messages with which the dataset components refuse misuse. They are
// raised as the dataset base's EDatabaseError, prefixed with the refusing
// component's name (db::DatabaseError); the engine's own failures are
// EZDBException with a native code.
#pragma once

#include <string_view>

namespace zdb::texts {

// Sessions.
inline constexpr std::string_view SessionNameMissing = "Session name missing";
inline constexpr std::string_view SessionAutoNamed =
    "Cannot modify SessionName while AutoSessionName is enabled";
inline constexpr std::string_view SessionActive =
    "Cannot perform this operation on an active session";
inline constexpr std::string_view DuplicateSessionName = "Duplicate session name '%s'";
inline constexpr std::string_view AutoSessionNotSingle =
    "Cannot enable AutoSessionName property with more than one session on a form or data-module";
inline constexpr std::string_view SessionAddedToAutoNamed =
    "Cannot add a session to the form or data-module while session '%s' has AutoSessionName "
    "enabled";

// Database components.
inline constexpr std::string_view DatabaseNameMissing = "Database name missing";
inline constexpr std::string_view DatabaseFileMissing = "Database file '%s' does not exist";
inline constexpr std::string_view DatabaseFileExists =
    "Database file '%s' already exists and is not empty";
inline constexpr std::string_view DatabaseOpen =
    "Cannot perform this operation on an open database";
inline constexpr std::string_view DatabaseClosed =
    "Cannot perform this operation on a closed database";
inline constexpr std::string_view DatabaseInTransaction =
    "Database is already within a transaction";
inline constexpr std::string_view DuplicateDatabaseName = "Duplicate database name '%s'";

// The questions and notices of connecting.
inline constexpr std::string_view OldFormatNotice =
    "Database file you are opening is of old format.\n"
    "It will be converted to the current database format now.\n"
    "It is recommended to make a backup of the database before continuing.";
inline constexpr std::string_view RepairQuestion =
    "Database file was not correctly closed last time. Do you want to repair it?";
// The same for a file found damaged in this run; %s is what was found.
inline constexpr std::string_view DamagedRepairQuestion = "%s\n\nDo you want to repair it?";

}  // namespace zdb::texts
