/*
 * Makes suggested texts usable as file names and finds names not yet taken in a folder. Both
 * free-name functions run the same search, which builds the candidates in order and leaves the
 * test to a probe: one probe only looks, the other creates the file. The PDF functions reduce a
 * name to ASCII and place it with the probe that only looks.
 */
#include "platform/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/text.h"
#include "common/utf8.h"
#include "platform/paths.h"

namespace tolvane::platform {

namespace fs = std::filesystem;

namespace {

// Limits count bytes, not characters. A 200-byte name that gains " (999)" has 206 bytes, still
// under the 255 that common Linux file systems allow.
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kMaxKeptExtensionBytes = 16;
constexpr std::size_t kMaxPdfNameBytes = 128;

// ASCII white space only: the space and the bytes 9 to 13.
bool is_blank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }
bool is_continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// The first `size` bytes of `text`, shortened further so that no UTF-8
// sequence is cut.
std::string_view cut_at_character(std::string_view text, std::size_t size) {
    // text[size] is the first byte dropped; while it continues a sequence, the cut moves back.
    // "aé" is 61 c3 a9: a cut at 2 would drop a9, so it moves to 1 and leaves "a". The early
    // return also keeps that index inside the text.
    if (text.size() <= size) return text;
    while (size > 0 && is_continuation(static_cast<unsigned char>(text[size]))) --size;
    return text.substr(0, size);
}

std::string candidate_name(std::string_view name, std::string_view stem, std::string_view extension,
                           int number) {
    // Number 1 stands for the plain name, so the first numbered candidate is "x (2).xlsx".
    if (number < 2) return std::string(name);
    std::string out(stem);
    out += " (";
    out += std::to_string(number);
    out += ')';
    out += extension;
    return out;
}

// Seen from the searcher: taken means that the probe has secured the candidate and the search
// succeeds, not that the name is in use. A name in use is busy and moves the search on.
enum class Probe { taken, busy, stop };

// Tries `name`, then the numbered candidates, until `probe` has the
// candidate (taken) or gives up (stop); nothing unless a candidate was taken.
template <class ProbeFn>
std::optional<fs::path> search(const fs::path& folder, std::string_view name, std::string_view stem,
                               std::string_view extension, int last, ProbeFn&& probe) {
    // The test for 1 lets the plain name be tried even when `last` is below 1.
    for (int number = 1; number == 1 || number <= last; ++number) {
        fs::path candidate = folder / candidate_name(name, stem, extension, number);
        switch (probe(candidate)) {
            case Probe::taken:
                return candidate;
            case Probe::stop:
                return std::nullopt;
            case Probe::busy:
                break;
        }
    }
    return std::nullopt;
}

bool passes_stem_filter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

bool ends_with_pdf_any_case(std::string_view s) {
    // Keeps the subtraction below from wrapping round on short names.
    if (s.size() < 4) return false;
    std::string_view tail = s.substr(s.size() - 4);
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    return tail[0] == '.' && lower(tail[1]) == 'p' && lower(tail[2]) == 'd' &&
           lower(tail[3]) == 'f';
}

}  // namespace

NameParts split_extension(std::string_view name) {
    std::size_t dot = name.rfind('.');
    // The extension keeps its dot, so stem and extension joined always give back the name.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) {
        return {std::string(name), {}};
    }
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

std::string safe_file_name(std::string_view suggested, std::string_view fallback) {
    // Both separators count: "C:\docs\a.txt" gives "a.txt". A text that ends in a separator leaves
    // nothing and ends up as the fallback.
    if (std::size_t slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) {
        suggested.remove_prefix(slash + 1);
    }
    std::string name;
    name.reserve(suggested.size());
    // Control characters go before the trimming, since one in front of a dot would otherwise
    // shield that dot from it.
    for (char c : suggested) {
        if (!is_control(static_cast<unsigned char>(c))) name += c;
    }
    // Dots and blanks are removed in any mixture, so ".." becomes empty and cannot name the parent
    // folder.
    std::size_t begin = 0;
    while (begin < name.size() && (name[begin] == '.' || is_blank(name[begin]))) ++begin;
    std::size_t end = name.size();
    while (end > begin && is_blank(name[end - 1])) --end;
    name = name.substr(begin, end - begin);
    if (name.size() > kMaxNameBytes) {
        // The stem gives way to the extension: 250 bytes followed by ".xlsx" keep 195 bytes of
        // stem, 200 in all. An extension over 16 bytes is treated as part of the stem and cut with
        // it.
        NameParts parts = split_extension(name);
        if (parts.extension.size() > kMaxKeptExtensionBytes) parts = {name, {}};
        name = std::string(cut_at_character(parts.stem, kMaxNameBytes - parts.extension.size())) +
               parts.extension;
    }
    if (name.empty()) return std::string(fallback);
    return name;
}

std::optional<fs::path> first_free_path(const fs::path& folder, std::string_view name,
                                        std::string_view stem, std::string_view extension,
                                        int last) {
    // lstat looks at the entry itself; stat would follow a dangling link and report the name as
    // missing.
    return search(folder, name, stem, extension, last, [](const fs::path& candidate) {
        struct stat st {};
        return ::lstat(candidate.c_str(), &st) != 0 ? Probe::taken : Probe::busy;
    });
}

Result<fs::path> create_first_free_file(const fs::path& folder, std::string_view name,
                                        std::string_view stem, std::string_view extension, int last,
                                        const std::function<bool(const fs::path&)>& held) {
    // Stays 0 unless the probe stopped on an error, which tells "cannot create" from "every name
    // taken" after the search.
    int failure = 0;
    std::optional<fs::path> created =
        search(folder, name, stem, extension, last, [&failure, &held](const fs::path& candidate) {
            // Asked before the open, so that no file is created under a held name. An empty `held`
            // is skipped.
            if (held && held(candidate)) return Probe::busy;
            int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                            0666);
            if (fd >= 0) {
                ::close(fd);
                return Probe::taken;
            }
            if (errno == EEXIST) return Probe::busy;
            // An error such as a missing permission would most likely meet the next candidates
            // too, so the search ends.
            failure = errno;
            return Probe::stop;
        });
    if (created) return *created;
    if (failure != 0) {
        return Failure{"cannot create a file in " + folder.string() + ": " +
                       os_error_text(failure)};
    }
    return Failure{"no free name for " + std::string(name) + " in " + folder.string()};
}

std::string file_stem_underscores(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Works on whole characters, so the two bytes of "ü" give one "_": "müller" becomes
        // "m_ller". The loop needs a length of at least 1 from decode to move on.
        auto d = utf8::decode(text, i);
        out += passes_stem_filter(d.scalar) ? static_cast<char>(d.scalar) : '_';
        i += d.length;
    }
    return out;
}

std::string pdf_file_name_sanitize(std::string_view name) {
    // Trimming comes first, because the filter would turn outer spaces into underscores: " a b "
    // gives "a_b".
    std::string out = file_stem_underscores(trim_white_space(name));
    if (out.empty()) out = "document.pdf";
    // A name that would be hidden in the folder gets the visible stem in
    // front of it, the rest kept as typed: ".pdf" gives "document.pdf",
    // ".bashrc" "document.bashrc.pdf".
    if (out.front() == '.') out.insert(0, "document");
    if (!ends_with_pdf_any_case(out)) out += ".pdf";
    // The text is ASCII by now, so a cut at any byte is clean. 200 letters become 204 bytes with
    // ".pdf", are cut to 128 letters and get ".pdf" again: 132 bytes.
    if (out.size() > kMaxPdfNameBytes) {
        out.resize(kMaxPdfNameBytes);
        if (!out.ends_with(".pdf")) out += ".pdf";
    }
    return out;
}

fs::path pdf_unique_download_path(const fs::path& folder, std::string_view name) {
    std::string_view stem = name;
    // "a.pdf" is followed by "a (2).pdf", but "a.PDF" keeps its ending in the stem and is followed
    // by "a.PDF (2).pdf".
    if (stem.size() >= 4 && stem.ends_with(".pdf")) stem.remove_suffix(4);
    if (auto free = first_free_path(folder, name, stem, ".pdf", kLastFreeNameNumber)) {
        return *free;
    }
    return folder / (std::string(stem) + "-" + std::to_string(::getpid()) + ".pdf");
}

}  // namespace tolvane::platform
