#pragma once

// The front-end files carried inside the program, Brotli-compressed, and the
// lookup that turns a page address into one of them: decompressed (lookup) or
// as stored (lookup_stored, for a client that takes the Brotli stream itself).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tolvane::shell {

struct EmbeddedFile {
    std::string_view path;  // from the output root, with a leading "/"
    std::span<const std::uint8_t> compressed;
};

struct ServedFile {
    std::string path;  // the key that was served ("/index.html")
    std::string content_type;
    std::string bytes;  // uncompressed
};

struct StoredFile {
    std::string path;  // the key that was served ("/index.html")
    std::string content_type;
    std::span<const std::uint8_t> compressed;  // the stored Brotli stream, whole
};

class EmbeddedAssets {
  public:
    explicit EmbeddedAssets(std::vector<EmbeddedFile> files);

    // The program's own files, built in from the front end's build output.
    static const EmbeddedAssets& builtin();

    // Address path (no query, no fragment) to file, with the fallbacks: drop
    // one trailing "/", percent-decode, empty means "index.html"; then the
    // key, key + ".html", key + "/index.html", "index.html". Not found only
    // when even "index.html" is missing or fails to decompress.
    std::optional<ServedFile> lookup(std::string_view address_path) const;
    // The file that lookup() serves for the same address, as it is stored.
    // Each file is decompressed once, at its first lookup, to know whether
    // it is servable; the answer is kept.
    std::optional<StoredFile> lookup_stored(std::string_view address_path) const;

    std::size_t size() const { return files_.size(); }
    bool contains(std::string_view key) const;
    // Every stored file, ordered by path.
    std::vector<EmbeddedFile> files() const;

  private:
    struct Entry {
        std::span<const std::uint8_t> compressed;
        std::size_t index = 0;  // into checked_
    };
    enum Checked : std::uint8_t { kUnchecked, kServable, kBroken };

    // The keys that lookup() tries, in order.
    static std::array<std::string, 4> candidates(std::string_view address_path);
    std::optional<ServedFile> serve(std::string_view key) const;
    std::optional<StoredFile> stored(std::string_view key) const;

    std::unordered_map<std::string_view, Entry> files_;
    // Whether each file decompresses, once known; read from any thread.
    std::unique_ptr<std::atomic<std::uint8_t>[]> checked_;
};

// Content type from the file's extension (HTML, JavaScript, CSS, SVG, PNG,
// ICO, woff2, woff, TrueType, JSON; octet-stream otherwise).
std::string content_type_for(std::string_view path);

}  // namespace tolvane::shell
