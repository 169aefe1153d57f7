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

}  // namespace

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

Result<InstanceLock> app_lock_acquire(const std::filesystem::path& data_dir) {
    std::error_code ec;
    std::filesystem::create_directories(data_dir, ec);
    if (ec) return Failure{"create data dir: " + platform::os_error_text(ec.value())};

    // Opened for writing, created when missing, never truncated and never
    // written: the exclusion lives in the lock on the open file, not in the
    // file's content, so a file left by a killed process blocks nothing.
    const std::filesystem::path lock_path = data_dir / "app.lock";
    int fd = ::open(lock_path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return already_running(errno);

    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        int error_number = errno;
        ::close(fd);
        return already_running(error_number);
    }
    return InstanceLock(fd);
}

}  // namespace tolvane::safety
