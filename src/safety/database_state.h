#pragma once

// What a workspace database file is, asked before it is kept, backed up or
// imported: there or not, sound or damaged, holding business rows or not.
// The file is only read (SQLite may still make or drop its companion
// files); no connection stays open and nothing is reported but the state.

#include <filesystem>

namespace tolvane::safety {

enum class DatabaseFileState : int {
    Missing = 0,
    SoundEmpty = 1,
    SoundWithData = 2,
    Corrupt = 3,
    Indeterminate = 4,
};

// Missing when the file's metadata cannot be read; Indeterminate when it
// cannot be opened or a query fails for another reason than damage (busy
// beyond 10 s, locked, I/O); Corrupt when the integrity check reports
// damage or SQLite says corrupt or not a database; else SoundWithData when
// any of the sixteen business tables holds a row (soft-deleted ones
// included; a table that is absent is skipped), SoundEmpty otherwise.
DatabaseFileState classify_database_file(const std::filesystem::path& path);

}  // namespace tolvane::safety
