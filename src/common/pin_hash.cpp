/*
 * Hashes PINs with bcrypt through the crypt library and checks them against existing hashes.
 * Hashing draws a random salt, combines it with the cost into a setting string and runs crypt on a
 * copy of the PIN. Checking passes the whole existing hash as the setting, so crypt takes the salt
 * and cost from its start. The process-wide stored cost is not read by hash_pin, which works with
 * the cost it is given.
 */
#include "common/pin_hash.h"

#include "common/secure_random.h"

#include <crypt.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

namespace tolvane::pin_hash {
namespace {

std::atomic<int> g_stored_cost{kDefaultCost};

constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kBcryptLength = 60;

std::string errno_text(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

// Checks the prefix, the two cost digits and the dollar sign at index 6; the 53 characters after
// that are not examined.
bool is_bcrypt_text(std::string_view hash) {
    if (hash.size() != kBcryptLength) return false;
    std::string_view prefix = hash.substr(0, 4);
    if (prefix != "$2a$" && prefix != "$2b$" && prefix != "$2y$") return false;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(hash[4]) && digit(hash[5]) && hash[6] == '$';
}

// crypt_rn into a zeroed work area that is wiped again afterwards.
struct CryptArea {
    CryptArea() { std::memset(&data, 0, sizeof data); }
    // explicit_bzero is not optimized away, as a memset on an object about to die could be.
    ~CryptArea() { explicit_bzero(&data, sizeof data); }
    struct crypt_data data;
};

Result<std::string> run_crypt(const std::string& phrase, const std::string& setting) {
    auto area = std::make_unique<CryptArea>();
    // Cleared so that a failure which sets no errno reads "unknown error" instead of an older
    // call's error.
    errno = 0;
    const char* out = ::crypt_rn(phrase.c_str(), setting.c_str(), &area->data,
                                 static_cast<int>(sizeof area->data));
    // crypt reports failure as null or as a text starting with '*', which no valid hash does.
    if (out == nullptr || out[0] == '*') return Failure{"crypt: " + errno_text(errno)};
    return std::string(out);
}

// Wipes a copy of the PIN when it goes.
struct SecretText {
    explicit SecretText(std::string_view text) : value(text) {}
    ~SecretText() { explicit_bzero(value.data(), value.size()); }
    std::string value;
};

}  // namespace

int stored_cost() { return g_stored_cost.load(std::memory_order_relaxed); }

void set_stored_cost_for_tests(int cost) {
    if (cost >= 4 && cost <= 31) g_stored_cost.store(cost, std::memory_order_relaxed);
}

Result<std::string> hash_pin(std::string_view pin, int cost) {
    if (pin.find('\0') != std::string_view::npos) return Failure{"PIN contains a NUL byte"};
    // The cost is an exponent: 12 means 2^12 = 4096 rounds, and each step up doubles the work.
    if (cost < 4 || cost > 31) return Failure{"bcrypt cost out of range"};

    std::array<std::uint8_t, kSaltBytes> salt{};
    if (auto filled = secure_random_bytes(salt); !filled) return std::move(filled).error();

    std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> setting{};
    errno = 0;
    const char* made = ::crypt_gensalt_rn(
        "$2b$", static_cast<unsigned long>(cost), reinterpret_cast<const char*>(salt.data()),
        static_cast<int>(salt.size()), setting.data(), static_cast<int>(setting.size()));
    // Wiped before the result is checked, so the failure return leaves no salt behind either.
    explicit_bzero(salt.data(), salt.size());
    if (made == nullptr || setting[0] == '*') {
        return Failure{"crypt_gensalt: " + errno_text(errno)};
    }

    SecretText phrase(pin);
    auto hashed = run_crypt(phrase.value, setting.data());
    if (!hashed) return std::move(hashed).error();
    if (!is_bcrypt_text(*hashed) || hashed->compare(0, 4, "$2b$") != 0) {
        return Failure{"crypt: unexpected hash form"};
    }
    return hashed;
}

Result<bool> verify_pin(std::string_view pin, std::string_view hash) {
    if (!is_bcrypt_text(hash)) return Failure{"not a bcrypt hash"};
    // crypt would stop at the NUL and compare only the part before it. hash_pin refuses such a
    // PIN, so here it is a plain mismatch.
    if (pin.find('\0') != std::string_view::npos) return false;

    SecretText phrase(pin);
    auto hashed = run_crypt(phrase.value, std::string(hash));
    if (!hashed) return std::move(hashed).error();
    // The loop below indexes both texts by the length of `hash`, so the lengths must agree first.
    if (hashed->size() != hash.size()) return false;

    unsigned char difference = 0;
    // Collects the differing bits of all 60 positions without leaving early, so the time does not
    // show where the first difference lies.
    for (std::size_t i = 0; i < hash.size(); ++i) {
        difference |= static_cast<unsigned char>((*hashed)[i] ^ hash[i]);
    }
    return difference == 0;
}

}  // namespace tolvane::pin_hash
