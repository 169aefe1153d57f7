#pragma once

// Opening a file with the user's default application for its type, as a
// double click in the file manager would. The file's path reaches the
// opener program as an argument of its own; no shell ever reads it.

#include <filesystem>
#include <functional>

#include "common/result.h"

namespace tolvane::platform {

// What opens a file; a failure is the text to show after the caller's
// own words.
using FileOpener = std::function<Status<>(const std::filesystem::path&)>;

// Starts "xdg-open <path>" (found on PATH) with the path made absolute and
// does not wait for the viewer: the child is reaped in the background. A
// path that holds a NUL or another control character is refused before
// anything is started; a program that cannot be started fails with the
// system's error text.
Status<> open_with_default_application(const std::filesystem::path& path);

// Opens `path` with the opener installed for this process, that of
// `open_with_default_application` unless a `ScopedFileOpener` holds
// another.
Status<> open_file(const std::filesystem::path& path);

// Puts `opener` in place of the default one for its lifetime (tests and
// the test host, which must not start viewers).
class ScopedFileOpener {
  public:
    explicit ScopedFileOpener(FileOpener opener);
    ~ScopedFileOpener();
    ScopedFileOpener(const ScopedFileOpener&) = delete;
    ScopedFileOpener& operator=(const ScopedFileOpener&) = delete;

  private:
    FileOpener previous_;
};

// Installs `opener` for the rest of the process.
void install_file_opener(FileOpener opener);

}  // namespace tolvane::platform
