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

// PDF files in the Downloads folder: the name rule and the placement that
// both PDF commands share.

// Every character outside A-Z, a-z, 0-9, "_", "-" and "." becomes one "_",
// whatever its length in bytes; the result is pure ASCII.
std::string file_stem_underscores(std::string_view text);

// Trimmed of Unicode white space, filtered by file_stem_underscores,
// "document.pdf" when nothing is left, "document" put in front of a name
// that starts with "." (which would be hidden: ".pdf" gives "document.pdf",
// ".bashrc" gives "document.bashrc.pdf"), ".pdf" appended unless it already
// ends so (in any case), then cut to 128 bytes with ".pdf" appended again
// unless the cut keeps a lower-case ".pdf" ending: at most 132 bytes, never
// starting with ".".
std::string pdf_file_name_sanitize(std::string_view name);

// The first free destination for `name` in `folder`: the name itself, else
// "<stem> (2).pdf" to "<stem> (999).pdf", else "<stem>-<process id>.pdf"
// untested. The stem drops a final lower-case ".pdf". An entry of any kind
// (a dangling link included) makes a candidate taken.
std::filesystem::path pdf_unique_download_path(const std::filesystem::path& folder,
                                               std::string_view name);

}  // namespace tolvane::platform
