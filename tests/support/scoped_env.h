#pragma once

// Sets or clears environment variables for one test and puts back what was
// there before when it goes out of scope.

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvane::testing {

class ScopedEnv {
  public:
    // Each entry is a variable and its value for the test; std::nullopt
    // removes the variable.
    using Entry = std::pair<std::string, std::optional<std::string>>;

    explicit ScopedEnv(std::initializer_list<Entry> entries) {
        for (const auto& [name, value] : entries) {
            const char* before = std::getenv(name.c_str());
            saved_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
            apply(name, value);
        }
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) apply(it->first, it->second);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    static void apply(const std::string& name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

    std::vector<Entry> saved_;
};

}  // namespace tolvane::testing
