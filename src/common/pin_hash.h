#pragma once

// bcrypt hashes of operator PINs, in the standard 60-character text form
// ("$2b$12$" + 22 characters of salt + 31 of hash). Callers trim the PIN
// first; these functions hash and compare exactly the bytes they are given
// (bcrypt itself reads only the first 72).

#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::pin_hash {

// The bcrypt cost every stored PIN uses.
inline constexpr int kDefaultCost = 12;

// The cost of the hashes that the program stores from now on: kDefaultCost,
// unless a test program lowered it for its own run.
int stored_cost();
// For test programs only (each PIN they hash would otherwise take about
// 0.3 s): the hashes stored from now on use `cost` (4..31; anything else is
// ignored). Existing hashes keep their own cost, which their check reads.
void set_stored_cost_for_tests(int cost);

// A fresh hash of `pin`: 16 bytes from the kernel's random source as the
// salt, version 2b, the given cost (4..31). A failure of the random source
// or of the hashing, or a PIN holding a NUL byte (which bcrypt would cut
// short), is a failure; there is never a weaker fallback.
Result<std::string> hash_pin(std::string_view pin, int cost = kDefaultCost);

// True when `pin` hashes to `hash` under the hash's own salt and cost. The
// two texts are compared in constant time. A `hash` that is not a standard
// bcrypt text ($2a$, $2b$ or $2y$, 60 characters), or a failure of the
// hashing, is a failure, not a mismatch.
Result<bool> verify_pin(std::string_view pin, std::string_view hash);

}  // namespace tolvane::pin_hash
