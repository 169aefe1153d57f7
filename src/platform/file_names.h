#pragma once

// Names for files that the program creates in the user's own folders
// (Downloads): making a name that a page or a server suggested safe to
// create there, and finding the first name not yet taken, "x.xlsx", then
// "x (2).xlsx", "x (3).xlsx" ...

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::platform {

// The last numbered candidate that the free-name search tries.
inline constexpr int kLastFreeNameNumber = 999;

// A file name split before its extension: "liste.xlsx" gives "liste" and
// ".xlsx", "archive.tar.gz" gives "archive.tar" and ".gz". A dot that opens
// or ends the name starts no extension (".profile", "notes.").
struct NameParts {
    std::string stem;
    std::string extension;
};
NameParts split_extension(std::string_view name);

// A suggested file name made safe to create inside a folder: only the part
// after its last "/" or "\" is kept, control characters are dropped, white
// space and dots are removed from its start and white space from its end,
// and a name longer than 200 bytes is cut to 200 (keeping an extension of
// at most 16 bytes, never inside a UTF-8 sequence). What is left, when
// empty, gives `fallback`.
std::string safe_file_name(std::string_view suggested, std::string_view fallback);

// The first free name in `folder`: `name` itself, then "<stem> (2)<ext>"
// ... "<stem> (<last>)<ext>". A candidate is free when nothing of that name
// exists (not even a dangling link). Nothing when every candidate is taken.
// Only a test: another writer may take the name before it is used.
std::optional<std::filesystem::path> first_free_path(const std::filesystem::path& folder,
                                                     std::string_view name, std::string_view stem,
                                                     std::string_view extension,
                                                     int last = kLastFreeNameNumber);

// The same candidates in the same order, but the first free one is created
// there and then, empty, with mode 0666 less the umask, exclusively and
// never through a link, so that no other writer can have it any more.
// Fails with "no free name for <name> in <folder>" when every candidate is
// taken, and with the system's error when one cannot be created for another
// reason than its existence. A candidate for which `held` answers true
// counts as taken too: a name that a writer of this process still holds
// although its file is not (or no longer) there.
Result<std::filesystem::path> create_first_free_file(
    const std::filesystem::path& folder, std::string_view name, std::string_view stem,
    std::string_view extension, int last = kLastFreeNameNumber,
    const std::function<bool(const std::filesystem::path&)>& held = {});

}  // namespace tolvane::platform
