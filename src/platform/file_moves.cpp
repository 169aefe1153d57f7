/*
 * Moves, copies, writes and reads files through POSIX calls and hands errors back as values. The
 * moves and copies return a FileError with the number, so that a caller can tell a taken target
 * from other failures; the writers and the reader return only the text. A replacing write first
 * has write_file_beside complete and flush a temporary file, then renames it over the target.
 * errno is saved before any clean-up call, which could overwrite it.
 */
#include "platform/file_moves.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/paths.h"

namespace tolvane::platform {

namespace fs = std::filesystem;

namespace {

FileError file_error(int error_number) {
    return FileError{error_number, os_error_text(error_number)};
}

// Writes the whole buffer to an open descriptor; 0 or the error number.
int write_all(int fd, const char* data, std::size_t size) {
    // write() may take fewer bytes than it was given, so the loop goes on from where it stopped:
    // of 100 bytes with 60 taken, the next round offers the last 40. An empty buffer makes no call
    // and succeeds.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Closes a descriptor written to, after flushing it; 0 or the error number.
int flush_and_close(int fd) {
    int error_number = 0;
    // The descriptor is closed even when the flush failed, and the first error is the one kept.
    if (::fsync(fd) != 0) error_number = errno;
    if (::close(fd) != 0 && error_number == 0) error_number = errno;
    return error_number;
}

// A part of a temporary name that no other writer of this process uses.
std::string unique_part() {
    // The process id separates processes and the atomic counter separates calls and threads within
    // one: process 4321 gets "4321-1", then "4321-2".
    static std::atomic<unsigned long> counter{0};
    return std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1) + 1);
}

}  // namespace

Status<FileError> rename_no_replace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return Unit{};
    }
    const int error_number = errno;
    // These three errors can mean that the kernel or the file system does not know the flag. Every
    // other error, EEXIST among them, is a real answer and ends the move here.
    if (error_number != EINVAL && error_number != ENOSYS && error_number != ENOTSUP) {
        return file_error(error_number);
    }
    // No RENAME_NOREPLACE here: link() refuses a taken name just as well.
    if (::link(from.c_str(), to.c_str()) != 0) return file_error(errno);
    // With the old name still in place the file would have two names, so the new link is taken
    // away again.
    if (::unlink(from.c_str()) != 0) {
        const int saved = errno;
        ::unlink(to.c_str());
        return file_error(saved);
    }
    return Unit{};
}

Status<FileError> copy_file_no_replace(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return file_error(errno);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        const int saved = errno;
        ::close(in);
        return file_error(saved);
    }
    int error_number = 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_number = errno;
            break;
        }
        if (n == 0) break;
        error_number = write_all(out, buffer, static_cast<std::size_t>(n));
        if (error_number != 0) break;
    }
    ::close(in);
    // The output is flushed and closed after a failed copy too, but an error from reading or
    // writing takes precedence over one from closing.
    const int closed = flush_and_close(out);
    if (error_number == 0) error_number = closed;
    if (error_number != 0) {
        ::unlink(to.c_str());
        return file_error(error_number);
    }
    return Unit{};
}

Result<fs::path> write_file_beside(const fs::path& target, std::string_view bytes) {
    fs::path temporary = target;
    // += adds to the last part of the path without a separator, so "a.txt" becomes
    // "a.txt.4321-1.tmp" in the same folder. A later rename therefore stays within one folder.
    temporary += "." + unique_part() + ".tmp";
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Failure{os_error_text(errno)};
    int error_number = write_all(fd, bytes.data(), bytes.size());
    const int closed = flush_and_close(fd);
    if (error_number == 0) error_number = closed;
    if (error_number != 0) {
        ::unlink(temporary.c_str());
        return Failure{os_error_text(error_number)};
    }
    return temporary;
}

Status<> write_file_replacing(const fs::path& target, std::string_view bytes) {
    auto temporary = write_file_beside(target, bytes);
    if (!temporary) return std::move(temporary).error();
    // rename() swaps the entry in one step, so a reader opens either the old file or the new one.
    // The target takes on the temporary file's 0600 mode, whatever its mode was before.
    if (::rename(temporary->c_str(), target.c_str()) != 0) {
        const int error_number = errno;
        ::unlink(temporary->c_str());
        return Failure{os_error_text(error_number)};
    }
    return ok_status();
}

Result<std::string> read_file_bytes(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Failure{os_error_text(errno)};
    std::string bytes;
    char buffer[64 * 1024];
    // Reads until read() returns 0 instead of asking for the size first; an empty file gives an
    // empty string, not a failure.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error_number = errno;
            ::close(fd);
            return Failure{os_error_text(error_number)};
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

}  // namespace tolvane::platform
