#pragma once

#include <filesystem>

#include "common/result.h"

namespace tolvane::safety {

// The instance lock of a data folder, held for the process's life so that a
// second instance on the same folder is refused: an exclusive lock on the
// open data folder itself, and one on the open "app.lock" inside it. The
// folder's lock is what no one can walk around: deleting or replacing
// app.lock while the program runs does not let a second instance in.
// Move-only; both are let go when it ends.
class InstanceLock {
  public:
    InstanceLock(int folder_fd, int file_fd) : folder_fd_(folder_fd), file_fd_(file_fd) {}
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    InstanceLock(const InstanceLock&) = delete;

  private:
    int folder_fd_ = -1;
    int file_fd_ = -1;
};

// Creates the data folder (failure "create data dir: {}"), then opens the
// folder and takes an exclusive lock on it, then opens or creates
// "app.lock" there for writing without truncating it and takes an exclusive
// lock on that too. While another process holds them the result is
// "Tolvane est déjà en cours d'exécution sur ce poste ({})." with the
// system's error text (this message stands for every failure of the opens
// and locks). A refused start changes nothing in the folder: the folder's
// lock is tried first, so app.lock is not even created.
Result<InstanceLock> app_lock_acquire(const std::filesystem::path& data_dir);

}  // namespace tolvane::safety
