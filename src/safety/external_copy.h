#pragma once

// The copies of the workspace outside the data folder: one verified
// portable archive in the default external folder (the user's Documents,
// from the XDG user directories, joined with "Tolvane/Sauvegardes") and one
// in the configured folder's "Tolvane" (safety/backup_config.h), each
// folder then rotated as the internal backups are. A target that fails (no
// room, unplugged, unwritable) is logged and the next one still gets its
// copy; the call never fails towards its caller.
//
// Copy names: "tolvane-<kind>-<local time stamp>.tvb", one time stamp for
// every target of a call. Automatic copies ("auto", exact case) leave the
// attachments out while their fingerprint (count, byte sum, newest time of
// the files under "attachments" and of the "store_logo.*" files) equals
// the one stored after the last copy that carried them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane::safety {

inline constexpr std::string_view kDefaultExternalSubpath = "Tolvane/Sauvegardes";
inline constexpr std::string_view kAttachmentsFingerprintKey =
    "last_external_attachments_fingerprint";
inline constexpr std::string_view kConfiguredDestinationKind = "destination-configuree";

// The default external folder, created; none (logged) when no base gives
// one. Bases: the Documents folder, "$HOME/Documents", "$HOME".
std::optional<std::filesystem::path> default_external_backup_dir();

// "<count>:<byte sum>:<newest modification in seconds since 1970>".
std::string attachments_fingerprint(const std::filesystem::path& data_dir);
void store_attachments_fingerprint(const std::filesystem::path& data_dir,
                                   std::string_view fingerprint);

// The path of the first verified copy, or none.
std::optional<std::filesystem::path> backup_copy_external(std::string_view kind);

}  // namespace tolvane::safety
