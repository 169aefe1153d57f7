#include "platform/paths.h"

#include "common/secure_random.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace tolvane::platform {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kAppFolderName = "com.tolvane.app";

// An environment variable's value when it is set to an absolute path; the
// XDG rules say that a relative value is to be ignored.
std::optional<fs::path> absolute_env(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') return std::nullopt;
    return fs::path(value);
}

Result<fs::path> home_dir() {
    if (auto home = absolute_env("HOME")) return *home;
    return Failure{"HOME is not set to an absolute path"};
}

// A path in a form where "/home/ana", "/home/ana/" and "/home/./ana" agree.
fs::path folder_key(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (normal.has_relative_path() && normal.filename().empty()) normal = normal.parent_path();
    return normal;
}

void skip_blanks(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

// Reads one entry of user-dirs.dirs, a shell fragment of lines such as
//     XDG_DOCUMENTS_DIR="$HOME/Documents"
// whose values are either absolute or start with "$HOME". Returns nothing
// when the file or the entry is missing or malformed, and when the entry
// names the home folder itself (the way a user switches a folder off).
std::optional<fs::path> user_dir_entry(std::string_view key, const fs::path& home) {
    fs::path config_home = absolute_env("XDG_CONFIG_HOME").value_or(home / ".config");
    std::ifstream in(config_home / "user-dirs.dirs");
    if (!in) return std::nullopt;

    std::optional<fs::path> found;
    std::string line;
    while (std::getline(in, line)) {
        std::string_view rest = line;
        skip_blanks(rest);
        if (!rest.starts_with(key)) continue;
        rest.remove_prefix(key.size());
        skip_blanks(rest);
        if (!rest.starts_with("=\"")) continue;
        rest.remove_prefix(2);

        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < rest.size(); ++i) {
            char c = rest[i];
            if (c == '\\' && i + 1 < rest.size()) {
                value += rest[++i];
            } else if (c == '"') {
                closed = true;
                break;
            } else {
                value += c;
            }
        }
        if (!closed) continue;

        fs::path resolved;
        if (value == "$HOME" || value.starts_with("$HOME/")) {
            std::string tail = value.substr(5);
            while (!tail.empty() && tail.front() == '/') tail.erase(0, 1);
            resolved = tail.empty() ? home : home / tail;
        } else if (!value.empty() && value.front() == '/') {
            resolved = value;
        } else {
            continue;
        }
        // A later line overrides an earlier one, as it would in the shell.
        found = resolved;
    }
    if (found && folder_key(*found) == folder_key(home)) return std::nullopt;
    return found;
}

Result<fs::path> user_dir(std::string_view key, std::string_view fallback) {
    auto home = home_dir();
    if (!home) return home.error();
    if (auto entry = user_dir_entry(key, *home)) return *entry;
    return *home / fallback;
}

// Random letters and digits for temporary names; never a guessable counter.
Result<std::string> random_name_part() {
    constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::array<std::uint8_t, 16> bytes{};
    if (auto filled = secure_random_bytes(bytes); !filled) return std::move(filled).error();
    std::string part;
    part.reserve(bytes.size());
    for (unsigned char b : bytes) part += alphabet[b % alphabet.size()];
    return part;
}

// strerror_r comes in a GNU flavour (returns the text) and an XSI flavour
// (fills the buffer); these two overloads take whichever the C library has.
[[maybe_unused]] const char* pick_error_text(const char* returned, const char*) { return returned; }
[[maybe_unused]] const char* pick_error_text(int returned, const char* buffer) {
    return returned == 0 ? buffer : "Unknown error";
}

// Makes `dir` with mode 0700 when missing, then uses whatever is at that
// place, whether we made it or found it, only when it is plainly ours: a
// real folder, not a link to elsewhere, owned by this user and closed to
// everyone else.
Result<fs::path> private_folder(const fs::path& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return Failure{"create " + dir.string() + ": " + os_error_text(errno)};
    }

    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) {
        return Failure{"inspect " + dir.string() + ": " + os_error_text(errno)};
    }
    if (S_ISLNK(st.st_mode)) {
        return Failure{"refusing temporary folder " + dir.string() + ": it is a symbolic link"};
    }
    if (!S_ISDIR(st.st_mode)) {
        return Failure{"refusing temporary folder " + dir.string() + ": not a directory"};
    }
    if (st.st_uid != ::getuid()) {
        return Failure{"refusing temporary folder " + dir.string() + ": owned by user " +
                       std::to_string(st.st_uid)};
    }
    if ((st.st_mode & 077) != 0 || (st.st_mode & 0700) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return Failure{"refusing temporary folder " + dir.string() + ": mode " + mode +
                       " instead of 0700"};
    }
    return dir;
}

}  // namespace

Result<fs::path> app_data_dir() {
    if (auto data_home = absolute_env("XDG_DATA_HOME")) return *data_home / kAppFolderName;
    if (auto home = absolute_env("HOME")) return *home / ".local" / "share" / kAppFolderName;
    return Failure{"neither XDG_DATA_HOME nor HOME is set to an absolute path"};
}

Result<fs::path> app_config_dir() {
    if (auto config_home = absolute_env("XDG_CONFIG_HOME")) return *config_home / kAppFolderName;
    if (auto home = absolute_env("HOME")) return *home / ".config" / kAppFolderName;
    return Failure{"neither XDG_CONFIG_HOME nor HOME is set to an absolute path"};
}

Result<fs::path> documents_dir() { return user_dir("XDG_DOCUMENTS_DIR", "Documents"); }

Result<fs::path> downloads_dir() { return user_dir("XDG_DOWNLOAD_DIR", "Downloads"); }

Result<fs::path> private_temp_dir() {
    fs::path dir;
    if (auto runtime = absolute_env("XDG_RUNTIME_DIR")) {
        dir = *runtime / "tolvane";
    } else {
        std::error_code ec;
        fs::path system_temp = fs::temp_directory_path(ec);
        if (ec) return Failure{"temporary folder: " + os_error_text(ec.value())};
        dir = system_temp / ("tolvane-" + std::to_string(::getuid()));
    }

    return private_folder(dir);
}

Result<fs::path> private_temp_sub_folder(std::string_view name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/\\") != std::string_view::npos ||
        std::any_of(name.begin(), name.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return Failure{"refusing temporary sub-folder name"};
    }
    auto dir = private_temp_dir();
    if (!dir) return dir.error();
    return private_folder(*dir / std::string(name));
}

Result<fs::path> create_private_temp_file(std::string_view prefix, std::string_view suffix) {
    if (prefix.find('/') != std::string_view::npos || suffix.find('/') != std::string_view::npos) {
        return Failure{"temporary file name parts must not contain '/'"};
    }
    auto dir = private_temp_dir();
    if (!dir) return dir.error();

    constexpr int kAttempts = 100;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        auto part = random_name_part();
        if (!part) return part.error();
        fs::path path = *dir / (std::string(prefix) + *part + std::string(suffix));
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            return Failure{"create " + path.string() + ": " + os_error_text(errno)};
        }
        // The creation mode passes through the umask; state it once more so
        // the file is readable and writable by its owner whatever the umask.
        int chmod_rc = ::fchmod(fd, 0600);
        int chmod_errno = errno;
        ::close(fd);
        if (chmod_rc != 0) {
            ::unlink(path.c_str());
            return Failure{"chmod " + path.string() + ": " + os_error_text(chmod_errno)};
        }
        return path;
    }
    return Failure{"no free temporary file name in " + dir->string() + " after " +
                   std::to_string(kAttempts) + " attempts"};
}

std::string os_error_text(int error_number) {
    char buffer[256] = {};
    const char* text = pick_error_text(::strerror_r(error_number, buffer, sizeof buffer), buffer);
    return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace tolvane::platform
