#pragma once

// The system's secure random source.

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

namespace tolvane {

// Fills `out` from the kernel's random source, retrying interruptions and
// short reads. Fails with "getrandom: {system text} (os error N)"; a caller
// never falls back to a weaker source.
Status<> secure_random_bytes(std::span<std::uint8_t> out);

// `bytes` random bytes written as lower-case hexadecimal.
Result<std::string> secure_random_hex(std::size_t bytes);

}  // namespace tolvane
