#pragma once

// The bcrypt cost of the PINs that the tests store (see test_main.cpp), and
// the program's own cost for the tests that check it.

#include <cstdio>
#include <string>

#include "common/pin_hash.h"

namespace tolvane::testing {

inline constexpr int kCheapPinCost = 4;

// "$2b$NN$": how a hash stored at the current cost begins.
inline std::string stored_hash_prefix() {
    char text[8];
    std::snprintf(text, sizeof text, "$2b$%02d$", pin_hash::stored_cost());
    return text;
}

// Stores PINs at `cost` for one test and puts the cost before back after it.
class ScopedPinCost {
  public:
    explicit ScopedPinCost(int cost) : before_(pin_hash::stored_cost()) {
        pin_hash::set_stored_cost_for_tests(cost);
    }
    ~ScopedPinCost() { pin_hash::set_stored_cost_for_tests(before_); }
    ScopedPinCost(const ScopedPinCost&) = delete;
    ScopedPinCost& operator=(const ScopedPinCost&) = delete;

  private:
    int before_;
};

}  // namespace tolvane::testing
