#pragma once

// The shop-wide values a station keeps beside its network settings, as an
// operator types them and as a server station draws them: the shared token
// that every LAN request carries.

#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace tolvane::lan {

// Hexadecimal digits of a shared token (32 bytes).
inline constexpr std::size_t kSharedTokenBytes = 32;
inline constexpr std::size_t kSharedTokenDigits = 2 * kSharedTokenBytes;

// 32 bytes of the secure random source as 64 lowercase hex digits; the
// source's failure unchanged (there is never a weaker token).
Result<std::string> generate_shared_token();

// A token as the operator typed it (grouped with blanks, in either case):
// every white space removed wherever it is, letters lower-cased; none
// unless exactly 64 hexadecimal digits are left.
std::optional<std::string> normalize_shared_token(std::string_view typed);

}  // namespace tolvane::lan
