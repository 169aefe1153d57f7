/*
 * Fills buffers from getrandom and spells such bytes as hexadecimal, passing a failure of the
 * source on to the caller.
 */
#include "common/secure_random.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tolvane {

Status<> secure_random_bytes(std::span<std::uint8_t> out) {
    std::size_t filled = 0;
    while (filled < out.size()) {
        // Asks only for what is left: with 256 of 300 bytes filled, the next call requests 44 at
        // offset 256.
        const ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            // Saved first, because building the text may change errno.
            const int error = errno;
            return Failure{std::string("getrandom: ") + std::strerror(error) + " (os error " +
                           std::to_string(error) + ")"};
        }
        filled += static_cast<std::size_t>(got);
    }
    return ok_status();
}

Result<std::string> secure_random_hex(std::size_t bytes) {
    std::vector<std::uint8_t> raw(bytes);
    if (auto filled = secure_random_bytes(raw); !filled) return std::move(filled).error();
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes * 2);
    for (std::uint8_t b : raw) {
        // High half first: 0xA7 gives "a7".
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
    }
    return out;
}

}  // namespace tolvane
