#pragma once

#include <filesystem>

#include "common/result.h"

namespace tolvane::safety {

// The open "app.lock" of the data folder, held for the process's life so
// that a second instance on the same folder is refused.
class InstanceLock {
public:
    explicit InstanceLock(int fd) : fd_(fd) {}
    ~InstanceLock();
    InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    InstanceLock& operator=(InstanceLock&&) = delete;
    InstanceLock(const InstanceLock&) = delete;

private:
    int fd_ = -1;
};

// Creates the data folder (failure "create data dir: {}"), then opens or
// creates "app.lock" there for writing without truncating it and takes an
// exclusive lock on it; while another process holds it the result is
// "Tolvane est déjà en cours d'exécution sur ce poste ({})." with the
// system's error text (this message stands for every failure of the open).
Result<InstanceLock> app_lock_acquire(const std::filesystem::path& data_dir);

}  // namespace tolvane::safety
