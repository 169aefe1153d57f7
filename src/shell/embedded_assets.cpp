/*
 * Turns an address path into one of the compressed files by trying a short list of keys until one
 * exists and decompresses. One route returns the decompressed bytes, the other the stored stream;
 * both use the same candidates and the same test, so they choose the same file. Whether a file
 * decompresses is kept in an atomic flag per file, which lets lookups from several threads share
 * one object without a lock. The table holds views of the paths and compressed bytes, not copies.
 */
#include "shell/embedded_assets.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace tolvane::shell {
namespace {

// The value of one hex digit in either case, or -1 for any other character, which percent_decode
// takes as "not an escape".
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%XX" to its byte; a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Both digits must lie inside the text, so "100%" and "a%4" pass through unchanged. In
        // "a%20b" the digits 2 and 0 give 2 * 16 + 0 = 32, a space.
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hex_value(s[i + 1]);
            const int lo = hex_value(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Skips the two digits; the loop's own step skips the "%". The decoded byte is not
                // looked at again, so "%2541" becomes "%41" and not "A".
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// The whole stream, or nothing: a stream that is cut short, has bytes after
// its end or is not Brotli at all gives no file.
std::optional<std::string> decompress(std::span<const std::uint8_t> compressed) {
    BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (state == nullptr) return std::nullopt;
    std::string out;
    std::array<std::uint8_t, 64 * 1024> buffer;
    const std::uint8_t* next_in = compressed.data();
    std::size_t available_in = compressed.size();
    // Set so that the loop is entered; the decoder has not run yet.
    BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    // All input is supplied at once, so only a full buffer is a reason to go on. A request for
    // more input means the stream was cut short, and it ends the loop as an error does.
    while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::uint8_t* next_out = buffer.data();
        std::size_t available_out = buffer.size();
        result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                               &next_out, nullptr);
        // The decoder lowers available_out by what it wrote, so the difference is the filled part
        // of the buffer. The last round is usually a partial one.
        out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
    }
    // Freed before the result is judged, so that both returns below are covered.
    BrotliDecoderDestroyInstance(state);
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
    return out;
}

// The text after the last dot, in lower case: "/img/LOGO.PNG" gives "png". A dot before the last
// slash belongs to a folder, so "/v1.2/readme" has no extension.
std::string lower_extension(std::string_view path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
        return {};
    }
    std::string ext(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

}  // namespace

// Only views are stored, so the path texts and compressed bytes behind `files` must outlive this
// object.
EmbeddedAssets::EmbeddedAssets(std::vector<EmbeddedFile> files)
    : checked_(std::make_unique<std::atomic<std::uint8_t>[]>(files.size())) {  // all kUnchecked
    files_.reserve(files.size());
    for (const EmbeddedFile& f : files) {
        // The map's size before the insertion serves as the index. When a path appears twice the
        // first entry stays and the size does not grow, so indexes remain unique and within
        // checked_.
        files_.emplace(f.path, Entry{f.compressed, files_.size()});
    }
}

bool EmbeddedAssets::contains(std::string_view key) const { return files_.count(key) != 0; }

std::vector<EmbeddedFile> EmbeddedAssets::files() const {
    std::vector<EmbeddedFile> out;
    out.reserve(files_.size());
    for (const auto& [path, entry] : files_) out.push_back({path, entry.compressed});
    // The map has no useful order of its own; sorting makes the list the same on each call.
    std::sort(out.begin(), out.end(),
              [](const EmbeddedFile& a, const EmbeddedFile& b) { return a.path < b.path; });
    return out;
}

// Decompresses on every call, since the bytes are not cached, and records the outcome, which
// spares stored() its own check of that file.
std::optional<ServedFile> EmbeddedAssets::serve(std::string_view key) const {
    const auto it = files_.find(key);
    if (it == files_.end()) return std::nullopt;
    auto bytes = decompress(it->second.compressed);
    // Relaxed order is enough: the flag stands for itself and no other data is published through
    // it.
    checked_[it->second.index].store(bytes ? kServable : kBroken, std::memory_order_relaxed);
    if (!bytes) return std::nullopt;
    return ServedFile{std::string(key), content_type_for(key), std::move(*bytes)};
}

// Gives the stored stream without decompressing it, except the first time, when the flag is still
// unknown. The result's `compressed` is a view into the embedded data, while its path and type are
// copies.
std::optional<StoredFile> EmbeddedAssets::stored(std::string_view key) const {
    const auto it = files_.find(key);
    if (it == files_.end()) return std::nullopt;
    std::atomic<std::uint8_t>& checked = checked_[it->second.index];
    if (checked.load(std::memory_order_relaxed) == kUnchecked) {
        // Two threads may both check a file the first time; they agree.
        checked.store(decompress(it->second.compressed) ? kServable : kBroken,
                      std::memory_order_relaxed);
    }
    if (checked.load(std::memory_order_relaxed) != kServable) return std::nullopt;
    return StoredFile{std::string(key), content_type_for(key), it->second.compressed};
}

// "/orders/" gives "/orders", "/orders.html", "/orders/index.html" and "/index.html", in that
// order. Both "" and "/" start with "/index.html".
std::array<std::string, 4> EmbeddedAssets::candidates(std::string_view address_path) {
    // Done before decoding, so only a literal slash is dropped; one written as "%2F" at the end
    // stays part of the key.
    if (!address_path.empty() && address_path.back() == '/') address_path.remove_suffix(1);
    std::string path = percent_decode(address_path);
    // The leading slash is removed and put back below, so addresses with and without one lead to
    // the same key.
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (path.empty()) path = "index.html";
    const std::string key = "/" + path;
    return {key, key + ".html", key + "/index.html", std::string("/index.html")};
}

// A file that does not decompress is treated as absent, so the next
// candidate gets its turn.
std::optional<ServedFile> EmbeddedAssets::lookup(std::string_view address_path) const {
    for (const std::string& candidate : candidates(address_path)) {
        if (auto served = serve(candidate)) return served;
    }
    return std::nullopt;
}

std::optional<StoredFile> EmbeddedAssets::lookup_stored(std::string_view address_path) const {
    for (const std::string& candidate : candidates(address_path)) {
        if (auto found = stored(candidate)) return found;
    }
    return std::nullopt;
}

std::string content_type_for(std::string_view path) {
    static const std::pair<std::string_view, std::string_view> kTypes[] = {
        {"html", "text/html; charset=utf-8"},
        {"htm", "text/html; charset=utf-8"},
        {"js", "text/javascript"},
        {"mjs", "text/javascript"},
        {"css", "text/css"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"ico", "image/vnd.microsoft.icon"},
        {"woff2", "font/woff2"},
        {"woff", "font/woff"},
        {"ttf", "font/ttf"},
        {"json", "application/json"},
    };
    const std::string ext = lower_extension(path);
    // The first match wins, and the extension is already in lower case, so entries in the table
    // must be in lower case too.
    for (const auto& [e, type] : kTypes) {
        if (ext == e) return std::string(type);
    }
    return "application/octet-stream";
}

}  // namespace tolvane::shell
