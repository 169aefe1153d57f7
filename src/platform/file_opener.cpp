/*
 * Opens files through one replaceable opener shared by the whole process, which by default starts
 * xdg-open. Every access to that opener happens under one mutex, while the opener itself runs
 * outside it. Scoped replacements must end in the reverse order of their creation, since each puts
 * back the opener that it found.
 */
#include "platform/file_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/paths.h"

extern char** environ;

namespace tolvane::platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpenerProgram = "xdg-open";

std::mutex& opener_mutex() {
    static std::mutex m;
    return m;
}

// Callers must hold opener_mutex. The static is set up on first use, so it is ready even for calls
// made during static initialisation.
FileOpener& installed_opener() {
    static FileOpener opener = open_with_default_application;
    return opener;
}

bool holds_control_character(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

}  // namespace

Status<> open_with_default_application(const fs::path& path) {
    if (holds_control_character(path.native())) {
        return Failure{"the path holds a control character"};
    }
    std::error_code ec;
    // An absolute path starts with "/", so a file named "-x" cannot be read as an option by the
    // opener program.
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return Failure{os_error_text(ec.value())};
    // argv wants writable char pointers, hence the local strings in place of constants.
    std::string program = kOpenerProgram;
    std::string argument = absolute.native();
    char* argv[] = {program.data(), argument.data(), nullptr};

    pid_t child = 0;
    const int rc = ::posix_spawnp(&child, kOpenerProgram, nullptr, nullptr, argv, environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) return Failure{std::string(kOpenerProgram) + ": " + os_error_text(rc)};
    // The viewer may stay open long after the command has answered: the
    // child is waited for on a thread of its own, so that it leaves no
    // zombie behind.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return Unit{};
}

Status<> open_file(const fs::path& path) {
    // The opener is copied and called after the lock is released; one that calls open_file or
    // installs another opener would otherwise deadlock on the mutex.
    FileOpener opener;
    {
        std::lock_guard lock(opener_mutex());
        opener = installed_opener();
    }
    return opener(path);
}

void install_file_opener(FileOpener opener) {
    std::lock_guard lock(opener_mutex());
    installed_opener() = std::move(opener);
}

ScopedFileOpener::ScopedFileOpener(FileOpener opener) {
    std::lock_guard lock(opener_mutex());
    previous_ = std::exchange(installed_opener(), std::move(opener));
}

ScopedFileOpener::~ScopedFileOpener() {
    std::lock_guard lock(opener_mutex());
    installed_opener() = std::move(previous_);
}

}  // namespace tolvane::platform
