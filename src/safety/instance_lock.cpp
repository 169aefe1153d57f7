#include "safety/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/paths.h"

namespace tolvane::safety {

namespace {

Failure already_running(int error_number) {
    return Failure{"Tolvane est déjà en cours d'exécution sur ce poste (" +
                   platform::os_error_text(error_number) + ")."};
}

// An exclusive lock on the open file, or the error number. The lock belongs
// to this open of the file: another open, in this process or another, is
// refused while it is held.
int lock_exclusively(int fd) {
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0 : errno;
}

// Opens the path and locks it; the descriptor, or the failure with the
// open's or the lock's error.
Result<int> open_locked(const std::filesystem::path& path, int flags, mode_t mode) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd < 0) return already_running(errno);
    if (const int error_number = lock_exclusively(fd); error_number != 0) {
        ::close(fd);
        return already_running(error_number);
    }
    return fd;
}

}  // namespace

InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : folder_fd_(other.folder_fd_), file_fd_(other.file_fd_) {
    other.folder_fd_ = -1;
    other.file_fd_ = -1;
}

InstanceLock::~InstanceLock() {
    if (file_fd_ >= 0) ::close(file_fd_);
    if (folder_fd_ >= 0) ::close(folder_fd_);
}

Result<InstanceLock> app_lock_acquire(const std::filesystem::path& data_dir) {
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec) return Failure{"create data dir: " + platform::os_error_text(ec.value())};

    // The folder first. app.lock can be deleted while the program runs (it
    // looks like a lock file left behind), and a second start would then
    // create and lock a new one; the folder cannot go without the data in
    // it, so a second start on the same data always meets this lock.
    auto folder = open_locked(data_dir, O_RDONLY | O_DIRECTORY, 0);
    if (!folder) return std::move(folder).error();

    // Opened for writing, created when missing, never truncated and never
    // written: the exclusion lives in the lock on the open file, not in the
    // file's content, so a file left by a killed process blocks nothing.
    auto file = open_locked(data_dir / "app.lock", O_WRONLY | O_CREAT, 0644);
    if (!file) {
        ::close(*folder);
        return std::move(file).error();
    }
    return InstanceLock(*folder, *file);
}

}  // namespace tolvane::safety
