#pragma once

// What the benchmarks share: a private data folder (mkdtemp: unique name,
// mode 0700) made the program's XDG data home for the life of the process,
// removed at exit, and a way to stop at once on a failed preparation.

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace tolvane::bench {

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

class BenchFolder {
public:
    BenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tolvane-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) fail("mkdtemp failed");
        root_ = pattern;
        ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // The data folder the program derives from the XDG data home.
    std::filesystem::path data_dir() const { return root_ / "com.tolvane.app"; }

private:
    std::filesystem::path root_;
};

}  // namespace tolvane::bench
