#pragma once

// The front-end files carried inside the program, Brotli-compressed, and the
// lookup that turns a page address into one of them.

#include <cstdint>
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

    std::size_t size() const { return files_.size(); }
    bool contains(std::string_view key) const;

private:
    std::optional<ServedFile> serve(std::string_view key) const;
    std::unordered_map<std::string_view, std::span<const std::uint8_t>> files_;
};

// Content type from the file's extension (HTML, JavaScript, CSS, SVG, PNG,
// ICO, woff2, woff, TrueType, JSON; octet-stream otherwise).
std::string content_type_for(std::string_view path);

}  // namespace tolvane::shell
