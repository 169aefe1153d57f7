#include "safety/instance_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/paths.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using tolvane::testing::TempDir;

namespace tolvane::safety {
namespace {

std::string already_running(int error_number) {
    return "Tolvane est déjà en cours d'exécution sur ce poste (" +
           platform::os_error_text(error_number) + ").";
}

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names of every entry below a folder, to show that a refused start
// changed nothing there.
std::string listing(const fs::path& dir) {
    std::string names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        names += entry.path().lexically_relative(dir).string() + "\n";
    }
    return names;
}

TEST(InstanceLock, firstStartCreatesDataFolderAndEmptyLockFile) {
    TempDir tmp;
    fs::path data = tmp / "share" / "com.tolvane.app";
    auto lock = app_lock_acquire(data);
    ASSERT_TRUE(lock.ok()) << lock.error().message;
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_TRUE(fs::is_regular_file(data / "app.lock"));
    EXPECT_EQ(fs::file_size(data / "app.lock"), 0u);
    EXPECT_EQ(listing(data), "app.lock\n");
}

TEST(InstanceLock, secondAcquireIsRefusedWhileFirstIsHeld) {
    TempDir tmp;
    fs::path data = tmp / "data";
    auto first = app_lock_acquire(data);
    ASSERT_TRUE(first.ok()) << first.error().message;
    std::string before = listing(data);

    // Another open of the same file, as another instance would make.
    auto second = app_lock_acquire(data);
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.error().message, already_running(EWOULDBLOCK));
    EXPECT_EQ(listing(data), before);
    EXPECT_EQ(fs::file_size(data / "app.lock"), 0u);
}

// app.lock deleted while the first instance runs, then left missing or made
// anew (by hand, or by someone's clean-up): the second start is still
// refused, and a refused start does not bring a missing file back.
TEST(InstanceLock, deletingTheLockFileDoesNotLetASecondInstanceIn) {
    struct Case {
        const char* what;
        bool recreate;
    };
    const Case cases[] = {{"deleted", false}, {"deleted and recreated", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        fs::path data = tmp / "data";
        std::optional<InstanceLock> first;
        {
            auto taken = app_lock_acquire(data);
            ASSERT_TRUE(taken.ok()) << taken.error().message;
            first.emplace(std::move(taken).value());
        }
        ASSERT_TRUE(fs::remove(data / "app.lock"));
        if (c.recreate) std::ofstream(data / "app.lock").close();
        const std::string before = listing(data);

        auto second = app_lock_acquire(data);
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error().message, already_running(EWOULDBLOCK));
        EXPECT_EQ(listing(data), before);

        // Once the first lets go, the next start takes the folder again and
        // makes app.lock when it is missing.
        first.reset();
        auto third = app_lock_acquire(data);
        ASSERT_TRUE(third.ok()) << third.error().message;
        EXPECT_EQ(listing(data), "app.lock\n");
    }
}

TEST(InstanceLock, releasedLockCanBeTakenAgainWithoutTouchingTheFile) {
    TempDir tmp;
    fs::path data = tmp / "data";
    {
        auto first = app_lock_acquire(data);
        ASSERT_TRUE(first.ok()) << first.error().message;
    }
    // Bytes that the program itself never writes: they show whether a later
    // start truncates or rewrites the file.
    const std::string content = "left by someone\n\x01\x02";
    {
        std::ofstream out(data / "app.lock", std::ios::binary | std::ios::trunc);
        out << content;
    }
    for (int start = 0; start < 2; ++start) {
        auto again = app_lock_acquire(data);
        ASSERT_TRUE(again.ok()) << again.error().message;
        EXPECT_EQ(read_all(data / "app.lock"), content);
    }
    EXPECT_EQ(fs::file_size(data / "app.lock"), content.size());
}

TEST(InstanceLock, movedLockKeepsHoldingIt) {
    TempDir tmp;
    std::optional<InstanceLock> kept;
    {
        auto lock = app_lock_acquire(tmp.path());
        ASSERT_TRUE(lock.ok()) << lock.error().message;
        kept.emplace(std::move(lock).value());
    }
    // The moved-from object is gone; the moved-to one still holds the lock.
    EXPECT_FALSE(app_lock_acquire(tmp.path()).ok());
    kept.reset();
    EXPECT_TRUE(app_lock_acquire(tmp.path()).ok());
}

TEST(InstanceLock, lockFileIsNotInheritedByStartedPrograms) {
    TempDir tmp;
    auto lock = app_lock_acquire(tmp.path());
    ASSERT_TRUE(lock.ok()) << lock.error().message;
    // The lock file, opened for writing, and the folder, opened for reading.
    struct Case {
        fs::path target;
        int access;
    };
    const Case cases[] = {{fs::canonical(tmp / "app.lock"), O_WRONLY},
                          {fs::canonical(tmp.path()), O_RDONLY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        int found = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
            std::error_code ec;
            fs::path points_to = fs::read_symlink(entry.path(), ec);
            if (ec || points_to != c.target) continue;
            ++found;
            int fd = std::stoi(entry.path().filename().string());
            int flags = ::fcntl(fd, F_GETFD);
            EXPECT_NE(flags & FD_CLOEXEC, 0) << "fd " << fd << " would leak into child programs";
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_ACCMODE, c.access);
        }
        EXPECT_EQ(found, 1);
    }
}

TEST(InstanceLock, unopenableLockFileGivesTheSameMessageWithItsCause) {
    TempDir tmp;
    // A folder in place of app.lock cannot be opened for writing, even by root.
    fs::create_directories(tmp / "app.lock");
    auto lock = app_lock_acquire(tmp.path());
    ASSERT_FALSE(lock.ok());
    EXPECT_EQ(lock.error().message, already_running(EISDIR));
    EXPECT_TRUE(fs::is_directory(tmp / "app.lock"));

    // The refused start let go of the folder: once app.lock can be made,
    // the next start is granted.
    fs::remove(tmp / "app.lock");
    auto after = app_lock_acquire(tmp.path());
    EXPECT_TRUE(after.ok()) << after.error().message;
}

TEST(InstanceLock, dataFolderThatCannotBeCreated) {
    TempDir tmp;
    {
        std::ofstream out(tmp / "blocker");
        out << "a file where a folder should be";
    }
    for (const fs::path& data : {tmp / "blocker", tmp / "blocker" / "com.tolvane.app"}) {
        SCOPED_TRACE(data);
        auto lock = app_lock_acquire(data);
        ASSERT_FALSE(lock.ok());
        EXPECT_EQ(lock.error().message, "create data dir: " + platform::os_error_text(ENOTDIR));
        EXPECT_EQ(read_all(tmp / "blocker"), "a file where a folder should be");
    }
}

// A child process takes the lock and holds it until told to let go, or until
// it is killed; the parent plays the second start.
class LockHolder {
  public:
    explicit LockHolder(const fs::path& data) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            auto lock = app_lock_acquire(data);
            char status = lock.ok() ? 'y' : 'n';
            (void)!::write(ready[1], &status, 1);
            char ignored;
            (void)!::read(release[0], &ignored, 1);
            ::_exit(lock.ok() ? 0 : 3);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char status = 0;
        held_ = ::read(ready[0], &status, 1) == 1 && status == 'y';
        ::close(ready[0]);
    }
    ~LockHolder() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (release_ >= 0) ::close(release_);
    }

    bool held() const { return held_; }

    // Lets the child end normally and returns its exit status.
    int release() {
        ::close(release_);
        release_ = -1;
        return wait();
    }
    // Ends the child the hard way, as a crash would.
    void kill() {
        ::kill(pid_, SIGKILL);
        wait();
    }

  private:
    int wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t pid_ = -1;
    int release_ = -1;
    bool held_ = false;
};

TEST(InstanceLock, anotherProcessHoldingTheLockRefusesThisOne) {
    TempDir tmp;
    fs::path data = tmp / "data";
    LockHolder other(data);
    ASSERT_TRUE(other.held());

    auto refused = app_lock_acquire(data);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, already_running(EWOULDBLOCK));

    EXPECT_EQ(other.release(), 0);
    auto after = app_lock_acquire(data);
    EXPECT_TRUE(after.ok()) << after.error().message;
}

TEST(InstanceLock, anotherProcessKeepsTheFolderWhenItsLockFileIsDeleted) {
    TempDir tmp;
    fs::path data = tmp / "data";
    LockHolder other(data);
    ASSERT_TRUE(other.held());
    ASSERT_TRUE(fs::remove(data / "app.lock"));

    auto refused = app_lock_acquire(data);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, already_running(EWOULDBLOCK));
    EXPECT_FALSE(fs::exists(data / "app.lock"));

    std::ofstream(data / "app.lock").close();
    auto refused_again = app_lock_acquire(data);
    ASSERT_FALSE(refused_again.ok());
    EXPECT_EQ(refused_again.error().message, already_running(EWOULDBLOCK));

    EXPECT_EQ(other.release(), 0);
    auto after = app_lock_acquire(data);
    EXPECT_TRUE(after.ok()) << after.error().message;
}

TEST(InstanceLock, killedHolderLeavesNothingThatBlocks) {
    TempDir tmp;
    LockHolder other(tmp.path());
    ASSERT_TRUE(other.held());
    ASSERT_FALSE(app_lock_acquire(tmp.path()).ok());

    other.kill();
    ASSERT_TRUE(fs::exists(tmp / "app.lock"));
    auto after = app_lock_acquire(tmp.path());
    EXPECT_TRUE(after.ok()) << after.error().message;
    EXPECT_EQ(fs::file_size(tmp / "app.lock"), 0u);
}

TEST(InstanceLock, differentDataFoldersDoNotExcludeEachOther) {
    TempDir tmp;
    auto one = app_lock_acquire(tmp / "station-a");
    auto two = app_lock_acquire(tmp / "station-b");
    EXPECT_TRUE(one.ok()) << one.error().message;
    EXPECT_TRUE(two.ok()) << two.error().message;
}

}  // namespace
}  // namespace tolvane::safety
