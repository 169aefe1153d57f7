#pragma once

// The trash folder "corbeille" of a base folder (the data folder, or the
// parent of a rotated backup folder): no data file of the program is ever
// deleted where it lies; it is moved here under a name that says when and
// why, and only the purge deletes what is here.
//
// An entry's name is "<local time %Y%m%d-%H%M%S>-<reason>-<file>": the
// reason with every character other than an ASCII letter or digit as "-",
// the file's own name with control characters, "/" and "\" as "-" (invalid
// UTF-8 as U+FFFD) and "fichier" in place of a name that is empty, "." or
// "..", cut so that the whole name stays within 240 bytes. So no reason and
// no file name can make an entry leave the folder. A name already taken
// gets ".2" ... ".999", then ".<process id>"; a move never replaces an
// entry (the test and the move are one step), and a move that finds every
// name taken fails and leaves the file where it is.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::safety {

inline constexpr std::string_view kTrashFolderName = "corbeille";
inline constexpr std::string_view kPurgeMarkerName = ".derniere-purge";
// The purge keeps the running total of the newest entries at or below this.
inline constexpr std::uint64_t kTrashSizeCap = 2'147'483'648ull;
// The newest entries that the age rule never deletes.
inline constexpr std::size_t kTrashKeptNewest = 20;
// Older entries than this go, once the clock is trusted.
inline constexpr std::chrono::seconds kTrashAgeLimit{2'592'000};
// A marker further back than this (or in the future) means the clock moved.
inline constexpr std::chrono::seconds kPurgeMarkerWindow{7'776'000};
// The longest entry name written, suffix excluded.
inline constexpr std::size_t kTrashEntryMaxBytes = 240;

inline constexpr std::string_view kClockSuspendedMessage =
    "Horloge du PC incohérente avec la dernière purge — purge par ANCIENNETÉ suspendue (seul le "
    "plafond de taille s'applique). Les archives sont conservées.";

// The trash folder of `base_dir`.
std::filesystem::path trash_dir(const std::filesystem::path& base_dir);

// The entry name for `file_path` archived at `moment` for `reason`
// (before any collision suffix).
std::string trash_entry_name(std::chrono::system_clock::time_point moment, std::string_view reason,
                             const std::filesystem::path& file_path);

// Moves `path` into the trash folder of `base_dir` (created with its
// parents), then its companions "-wal", "-shm" and "-journal" beside it to
// the entry's name with the same suffix (a companion that cannot move
// stays, silently). A rename that fails (another volume) becomes a copy
// and the removal of the source; a source that cannot be removed after its
// copy stays too, with a warning. Returns the entry's path, or
// "{path} : rien à archiver" (no such file), "création de la corbeille : {}"
// or "impossible d'archiver {path} vers la corbeille : {rename's error}";
// on a failure the file is where it was.
Result<std::filesystem::path> vault_move(const std::filesystem::path& path,
                                         const std::filesystem::path& base_dir,
                                         std::string_view reason);

// `vault_move` for callers that carry on whatever happens: a missing file
// is ignored without a word, any other failure is logged at error level
// ("{} — le fichier est CONSERVÉ en place, rien n'a été supprimé").
void vault_archive(const std::filesystem::path& path, const std::filesystem::path& base_dir,
                   std::string_view reason);

// The purge of the trash folder of `base_dir`, against clock::now() read
// once. Entries (the marker is none) newest first by modification time: once
// the running total of sizes passes 2 GiB, that entry and every older one
// go; beyond the 20 newest, an entry older than 30 days goes, unless the
// marker's time is in the future or more than 90 days back (the clock
// moved: the age rule is off and the marker kept). After an age pass the
// marker holds the time in seconds since 1970. A missing or unreadable
// folder is left alone; a failure on one entry is skipped silently.
void vault_purge(const std::filesystem::path& base_dir);

// The total size of the trash folder's entries, the marker excluded; an
// entry whose size cannot be read counts 0, a missing folder gives 0.
std::uint64_t vault_size_bytes(const std::filesystem::path& base_dir);

}  // namespace tolvane::safety
