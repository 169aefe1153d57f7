/*
 * Wraps OpenSSL's AES-256-GCM, HKDF and random source behind results that carry an error text.
 * Sealing and opening follow the same path: a new context is prepared with key, nonce and
 * associated data, the text runs through it in slices, and a final call settles the tag, which
 * sealing appends and opening checks. Opening takes the tag apart from the ciphertext, so the last
 * 16 bytes of a sealed text have to be split off first. Owning pointers release the contexts on
 * every return.
 */
#include "common/cipher.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>

namespace tolvane::cipher {

namespace {

// The library's text for the oldest error queued on this thread (the
// queue is emptied), or `fallback` when none was queued.
std::string library_error(std::string_view fallback) {
    // Takes the oldest error, then drops the others so that they cannot be reported for a later,
    // unrelated failure.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return std::string(fallback);
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    return buffer;
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

struct PkeyContextFree {
    void operator()(EVP_PKEY_CTX* context) const { EVP_PKEY_CTX_free(context); }
};

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The update calls take int lengths: longer inputs go in slices.
constexpr std::size_t kSlice = std::size_t{1} << 30;

// Runs EVP_{Encrypt,Decrypt}Update over `input` into `output` (same
// length, GCM being a stream mode); false on a library failure.
template <class Update>
bool update_all(EVP_CIPHER_CTX* context, Update update, std::string_view input,
                std::string& output) {
    // Sized up front because the update call writes straight into the string's storage; for empty
    // input the loop does not run and the result is empty.
    output.resize(input.size());
    std::size_t done = 0;
    while (done < input.size()) {
        const std::size_t slice = std::min(kSlice, input.size() - done);
        int written = 0;
        if (update(context, reinterpret_cast<unsigned char*>(output.data()) + done, &written,
                   bytes_of(input) + done, static_cast<int>(slice)) != 1) {
            return false;
        }
        // The next slice is written at the advanced offset, so a shorter output would leave a gap.
        if (static_cast<std::size_t>(written) != slice) return false;
        done += slice;
    }
    return true;
}

// Prepares `context` for AES-256-GCM with `key` and `nonce` and feeds it
// the associated data; false on a library failure.
template <class Init, class Update>
bool start(EVP_CIPHER_CTX* context, Init init, Update update, const Key& key, const Nonce& nonce,
           std::string_view aad) {
    // Only the cipher is chosen here: the nonce length has to be set before the nonce itself is
    // passed by the second init call.
    if (init(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1) return false;
    if (EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize),
                            nullptr) != 1) {
        return false;
    }
    if (init(context, nullptr, nullptr, key.data(), nonce.data()) != 1) return false;
    if (!aad.empty()) {
        if (aad.size() > static_cast<std::size_t>(INT_MAX)) return false;
        int written = 0;
        // A null output marks the input as associated data, which has to go in before the text.
        if (update(context, nullptr, &written, bytes_of(aad), static_cast<int>(aad.size())) != 1) {
            return false;
        }
    }
    return true;
}

}  // namespace

Status<> random_fill(std::span<std::uint8_t> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // RAND_bytes takes an int length, so larger spans are filled in parts; an empty span
        // succeeds without a call.
        const std::size_t slice = std::min<std::size_t>(out.size() - done, INT_MAX);
        if (RAND_bytes(out.data() + done, static_cast<int>(slice)) != 1) {
            return Failure{"RAND_bytes: " + library_error("random generator failed")};
        }
        done += slice;
    }
    return ok_status();
}

Result<Key> random_key() {
    Key key{};
    if (auto filled = random_fill(key); !filled) return std::move(filled).error();
    return key;
}

Result<Nonce> random_nonce() {
    Nonce nonce{};
    if (auto filled = random_fill(nonce); !filled) return std::move(filled).error();
    return nonce;
}

Result<std::string> aes256_gcm_seal(const Key& key, const Nonce& nonce, std::string_view plaintext,
                                    std::string_view aad) {
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return Failure{library_error("cipher context allocation failed")};
    std::string out;
    if (!start(context.get(), EVP_EncryptInit_ex, EVP_EncryptUpdate, key, nonce, aad) ||
        !update_all(context.get(), EVP_EncryptUpdate, plaintext, out)) {
        return Failure{library_error("encryption failed")};
    }
    int final_written = 0;
    unsigned char tail[16];
    // GCM holds back no bytes, so nothing is written to the tail; the call completes the tag,
    // which can be fetched only afterwards.
    if (EVP_EncryptFinal_ex(context.get(), tail, &final_written) != 1) {
        return Failure{library_error("encryption failed")};
    }
    unsigned char tag[kTagSize];
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) !=
        1) {
        return Failure{library_error("encryption failed")};
    }
    out.append(reinterpret_cast<const char*>(tag), kTagSize);
    return out;
}

Result<std::string> aes256_gcm_open(const Key& key, const Nonce& nonce, std::string_view ciphertext,
                                    std::string_view tag, std::string_view aad) {
    if (tag.size() != kTagSize) return Failure{"authentication tag of the wrong size"};
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) return Failure{library_error("cipher context allocation failed")};
    std::string out;
    if (!start(context.get(), EVP_DecryptInit_ex, EVP_DecryptUpdate, key, nonce, aad) ||
        !update_all(context.get(), EVP_DecryptUpdate, ciphertext, out)) {
        // Earlier slices may already be decrypted, and their tag has not been checked.
        wipe(out.data(), out.size());
        return Failure{library_error("decryption failed")};
    }
    unsigned char expected[kTagSize];
    // The control call takes a pointer to non-const, hence the copy of the tag.
    std::copy(tag.begin(), tag.end(), expected);
    int final_written = 0;
    unsigned char tail[16];
    // Up to here the output is unverified plaintext; the tag has to be set before the final call,
    // which does the comparison.
    if (EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                            expected) != 1 ||
        EVP_DecryptFinal_ex(context.get(), tail, &final_written) != 1) {
        wipe(out.data(), out.size());
        // The fixed message below does not read the error queue, so it is emptied here;
        // library_error would otherwise pick up this older entry at a later failure.
        ERR_clear_error();
        return Failure{"authentication tag mismatch"};
    }
    return out;
}

Result<Key> hkdf_sha256(std::span<const std::uint8_t> input_key, std::string_view salt,
                        std::string_view info) {
    std::unique_ptr<EVP_PKEY_CTX, PkeyContextFree> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr));
    Key out{};
    // Holds the capacity on the way in and the number of bytes derived on the way out, which must
    // be the full 32.
    std::size_t length = out.size();
    if (!context || EVP_PKEY_derive_init(context.get()) != 1 ||
        EVP_PKEY_CTX_set_hkdf_md(context.get(), EVP_sha256()) != 1 ||
        EVP_PKEY_CTX_set1_hkdf_salt(context.get(), bytes_of(salt), static_cast<int>(salt.size())) !=
            1 ||
        EVP_PKEY_CTX_set1_hkdf_key(context.get(), input_key.data(),
                                   static_cast<int>(input_key.size())) != 1 ||
        EVP_PKEY_CTX_add1_hkdf_info(context.get(), bytes_of(info), static_cast<int>(info.size())) !=
            1 ||
        EVP_PKEY_derive(context.get(), out.data(), &length) != 1 || length != out.size()) {
        return Failure{"HKDF: " + library_error("key derivation failed")};
    }
    return out;
}

void wipe(void* data, std::size_t size) {
    // Unlike a plain memset on memory about to be released, OPENSSL_cleanse is not optimised away.
    if (data != nullptr && size > 0) OPENSSL_cleanse(data, size);
}

}  // namespace tolvane::cipher
