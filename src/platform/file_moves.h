#pragma once

// Moving, copying and writing files so that nothing already in place is
// ever replaced by accident: the moves and copies refuse a target that
// exists, and a file that must replace another is written whole under a
// temporary name beside it before it is renamed over it.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::platform {

// What a move or copy that failed ran into: the system's error number
// (EEXIST when the target was already taken) and its text as the program
// writes it (os_error_text).
struct FileError {
    int error_number = 0;
    std::string text;
};

// Renames `from` to `to` unless something (a dangling link included)
// already has the name `to`; then fails with EEXIST and changes nothing.
// On a file system whose rename cannot refuse a taken target, a hard link
// and the removal of the old name do the same.
Status<FileError> rename_no_replace(const std::filesystem::path& from,
                                    const std::filesystem::path& to);

// Copies the bytes of the file `from` into a new file `to`, created
// exclusively (never through a link) with mode 0600 and flushed to disk;
// fails with EEXIST when `to` is taken. A copy that fails half-way removes
// what it wrote.
Status<FileError> copy_file_no_replace(const std::filesystem::path& from,
                                       const std::filesystem::path& to);

// Writes `bytes` whole into a new file beside `target`, named
// "<target name>.<unique part>.tmp", created exclusively (never through a
// link) with mode 0600 and flushed to disk; returns its path, for the
// caller to rename over `target`. On a failure nothing is left behind and
// the failure is the system's error text.
Result<std::filesystem::path> write_file_beside(const std::filesystem::path& target,
                                                std::string_view bytes);

// Writes `bytes` as the file `target`, replacing what stands there only
// once the new content is complete: a new file in the same folder, named
// write_file_beside, then renamed over `target`. On any failure the
// temporary file is removed and `target` is as it was. The failure is the
// system's error text.
Status<> write_file_replacing(const std::filesystem::path& target, std::string_view bytes);

// The bytes of the file at `path`; a failure is the system's error text.
Result<std::string> read_file_bytes(const std::filesystem::path& path);

}  // namespace tolvane::platform
