/*
 * Keeps files that are no longer wanted in a trash folder under a base folder, and empties that
 * folder by total size and by age. `vault_move` gives a file a dated name, moves it together with
 * its SQLite side files and never overwrites an entry; `vault_archive` wraps it for callers that
 * only need the outcome logged. `vault_purge` lists the folder, compares the clock with a marker
 * file left by the last pass, deletes, and then renews the marker. That marker is the only state
 * carried from one run to the next, and the listing and size functions leave it out.
 */
#include "safety/vault.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "common/clock.h"
#include "common/local_time.h"
#include "common/log.h"
#include "common/text.h"
#include "common/utf8.h"
#include "db/amounts.h"
#include "platform/file_moves.h"

namespace tolvane::safety {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLogTarget = "app_lib::db_vault";
// Its 7 bytes are also the room that `trash_entry_name` reserves for the file part.
constexpr std::string_view kFallbackFileName = "fichier";
constexpr int kLastCollisionNumber = 999;
// SQLite derives these names from the database's name, so they must follow it under its new one.
constexpr std::string_view kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};
// A marker longer than this is no number of seconds.
constexpr std::size_t kMarkerMaxBytes = 64;

// Looks at the link itself, not its target: a dangling link can still be archived, and one that
// occupies a name in the trash counts as taking it.
bool metadata_readable(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

// Control characters, DEL, the range up to 0x9f and both kinds of slash. A slash would split the
// entry name into folders; the others would garble listings and log lines.
bool is_name_breaker(char32_t c) {
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == U'/' || c == U'\\';
}

// The archived file's own name as it may stand inside an entry name.
std::string entry_file_part(const fs::path& file_path, std::size_t room) {
    std::string cleaned;
    utf8::for_each_scalar(file_path.filename().native(), [&](char32_t c) {
        if (is_name_breaker(c)) {
            cleaned.push_back('-');
        } else {
            utf8::append(cleaned, c);
        }
    });
    // A path ending in a slash has an empty file name, and "." or ".." would not name a file of
    // its own.
    if (cleaned.empty() || cleaned == "." || cleaned == "..") cleaned = kFallbackFileName;
    // Cut within `room` bytes, never inside a character.
    std::size_t end = 0;
    // For "aéb" and a room of 2, "a" ends at byte 1 and "é" would end at byte 3, so the cut falls
    // after "a".
    while (end < cleaned.size()) {
        const std::size_t next = end + utf8::decode(cleaned, end).length;
        if (next > room) break;
        end = next;
    }
    cleaned.resize(end);
    // When not even the first character fits, the fallback name is used; the caller always leaves
    // room for it.
    return cleaned.empty() ? std::string(kFallbackFileName) : cleaned;
}

// Numbers up to 999 give ".2", ".3" and so on; the one attempt after that uses the process id. The
// suffix is added after the name was cut, so it comes on top of `kTrashEntryMaxBytes`.
std::string collision_suffix(int number) {
    if (number <= kLastCollisionNumber) return "." + std::to_string(number);
    return "." + std::to_string(::getpid());
}

struct PurgeEntry {
    fs::path path;
    clock::TimePoint modified;
    std::uint64_t size = 0;
};

// Compares with `max - a`, which cannot wrap. In 8 bits, 250 + 10 would wrap to 4, but 10 > 255 -
// 250 yields 255. A wrapped total would drop below the size cap and spare entries that must go.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return b > std::numeric_limits<std::uint64_t>::max() - a
               ? std::numeric_limits<std::uint64_t>::max()
               : a + b;
}

bool is_marker(const fs::directory_entry& entry) {
    return entry.path().filename().native() == kPurgeMarkerName;
}

// The entries of the trash folder with their times and sizes (following
// links), the marker and what cannot be read left out; nothing when the
// folder cannot be listed.
std::optional<std::vector<PurgeEntry>> list_entries(const fs::path& folder) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    std::vector<PurgeEntry> entries;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const fs::directory_entry& entry = *it;
        if (is_marker(entry)) continue;
        std::error_code meta;
        const auto size = fs::file_size(entry.path(), meta);
        if (meta) continue;
        const auto written = fs::last_write_time(entry.path(), meta);
        if (meta) continue;
        // File times have their own clock and epoch; `to_sys` brings them to the system clock so
        // that they can be compared with `clock::now()`.
        entries.push_back(PurgeEntry{entry.path(),
                                     std::chrono::time_point_cast<clock::TimePoint::duration>(
                                         std::chrono::file_clock::to_sys(written)),
                                     static_cast<std::uint64_t>(size)});
    }
    return entries;
}

enum class MarkerVerdict { age_rule_on, clock_moved };

// The clock check against the marker of the last age pass.
MarkerVerdict check_marker(const fs::path& marker, clock::TimePoint now) {
    std::ifstream in(marker, std::ios::binary);
    // No marker, or one whose text is not a number, gives nothing to compare with, so the age rule
    // stays on.
    if (!in) return MarkerVerdict::age_rule_on;
    // One byte more than the limit is requested, which is how a marker that is too long shows
    // itself.
    std::string text(kMarkerMaxBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMarkerMaxBytes) return MarkerVerdict::age_rule_on;
    std::string_view digits = trim_white_space(text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return MarkerVerdict::age_rule_on;
    }
    // A number past what a moment can hold lies in the future.
    constexpr std::int64_t kLargest = std::numeric_limits<std::int64_t>::max() / 1'000'000'000;
    std::int64_t seconds = 0;
    for (char c : digits) {
        // The limit is 9,223,372,036 seconds. For "9223372037" the loop holds 922337203 at the
        // last digit, and (9223372036 - 7) / 10 is 922337202, so the number is refused;
        // "9223372036" still passes. Testing before the multiplication keeps the sum from
        // overflowing.
        if (seconds > (kLargest - (c - '0')) / 10) return MarkerVerdict::clock_moved;
        seconds = seconds * 10 + (c - '0');
    }
    const clock::TimePoint marked{std::chrono::seconds(seconds)};
    // A marker from the future means the clock has gone back since the last pass.
    if (marked > now) return MarkerVerdict::clock_moved;
    const auto back = std::chrono::floor<std::chrono::seconds>(now - marked);
    // A gap beyond the window is treated as a forward jump of the clock, which would make every
    // entry look old at once.
    if (back > kPurgeMarkerWindow) return MarkerVerdict::clock_moved;
    return MarkerVerdict::age_rule_on;
}

void write_marker(const fs::path& folder, clock::TimePoint now) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return;
    // Rounded down, so a marker written at 100.7 reads 100 and is not in the future for a check
    // made in the same second.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(now.time_since_epoch()).count();
    std::ofstream out(folder / kPurgeMarkerName, std::ios::binary | std::ios::trunc);
    out << seconds;
}

void delete_entry(const PurgeEntry& entry, std::string_view reason) {
    std::error_code ec;
    // `fs::remove` returns false without an error for a file already gone, so only real deletions
    // are logged.
    if (fs::remove(entry.path, ec) && !ec) {
        log::get(kLogTarget).info("Corbeille purgée ({}) : {}", reason, entry.path.string());
    }
}

}  // namespace

fs::path trash_dir(const fs::path& base_dir) { return base_dir / kTrashFolderName; }

std::string trash_entry_name(clock::TimePoint moment, std::string_view reason,
                             const fs::path& file_path) {
    std::string name = format_local_time(moment, "%Y%m%d-%H%M%S");
    name += '-';
    name += db::file_stem_alnum(reason);
    name += '-';
    // A reason too long for the name keeps room for the file's first bytes.
    const std::size_t used = std::min(name.size(), kTrashEntryMaxBytes - kFallbackFileName.size());
    name.resize(used);
    name += entry_file_part(file_path, kTrashEntryMaxBytes - used);
    return name;
}

// Returns the final path of the archived file. On failure the source is still in its place, and a
// missing source fails before the trash folder is created.
Result<fs::path> vault_move(const fs::path& path, const fs::path& base_dir,
                            std::string_view reason) {
    std::error_code ec;
    (void)fs::symlink_status(path, ec);
    if (ec || !metadata_readable(path)) return Failure{path.string() + " : rien à archiver"};

    const fs::path folder = trash_dir(base_dir);
    fs::create_directories(folder, ec);
    if (ec) return Failure{"création de la corbeille : " + platform::os_error_text(ec.value())};

    const std::string name = trash_entry_name(clock::now(), reason, path);
    std::optional<fs::path> moved_to;
    std::string rename_error;
    // Attempt 1 uses the bare name, 2 to 999 add their number, and 1000 adds the process id.
    for (int number = 1; number <= kLastCollisionNumber + 1 && !moved_to; ++number) {
        const fs::path candidate = folder / (number == 1 ? name : name + collision_suffix(number));
        if (metadata_readable(candidate)) continue;
        auto renamed = platform::rename_no_replace(path, candidate);
        if (renamed) {
            moved_to = candidate;
            break;
        }
        rename_error = renamed.error().text;
        // Taken between the test and the move: the next name.
        if (renamed.error().error_number == EEXIST) continue;
        // A rename can fail where a copy works, for example between two file systems. The copy
        // does not overwrite either.
        auto copied = platform::copy_file_no_replace(path, candidate);
        if (copied) {
            moved_to = candidate;
            std::error_code removed;
            fs::remove(path, removed);
            // The content is already in the trash, so this counts as archived and the file merely
            // exists twice.
            if (removed) {
                log::get(kLogTarget)
                    .warn("{} copié vers la corbeille mais non supprimé de sa place : {}",
                          path.string(), platform::os_error_text(removed.value()));
            }
            break;
        }
        // Only a taken name is worth another attempt; a full disk, say, would fail under the next
        // name too.
        if (copied.error().error_number != EEXIST) break;
    }
    if (!moved_to) {
        // Empty when each name was found taken by the test and no rename was ever tried.
        if (rename_error.empty()) rename_error = platform::os_error_text(EEXIST);
        return Failure{"impossible d'archiver " + path.string() +
                       " vers la corbeille : " + rename_error};
    }

    // Built on the name finally used: an entry "x.db.2" gets "x.db.2-wal". Runs after the main
    // move, so a failure there leaves database and side files together.
    for (std::string_view suffix : kCompanionSuffixes) {
        fs::path companion = path;
        companion += suffix;
        if (!metadata_readable(companion)) continue;
        fs::path target = *moved_to;
        target += suffix;
        (void)platform::rename_no_replace(companion, target);
    }
    log::get(kLogTarget).warn("Archivé ({}) : {} → {}", reason, path.string(), moved_to->string());
    return *moved_to;
}

// An absent file is no error and logs nothing. A failed move is logged but not reported back, so a
// caller that must know uses `vault_move`.
void vault_archive(const fs::path& path, const fs::path& base_dir, std::string_view reason) {
    if (!metadata_readable(path)) return;
    auto moved = vault_move(path, base_dir, reason);
    if (!moved) {
        log::get(kLogTarget)
            .error("{} — le fichier est CONSERVÉ en place, rien n'a été supprimé",
                   moved.error().message);
    }
}

void vault_purge(const fs::path& base_dir) {
    const clock::TimePoint now = clock::now();
    const fs::path folder = trash_dir(base_dir);
    auto listed = list_entries(folder);
    if (!listed) return;
    std::vector<PurgeEntry>& entries = *listed;
    // Newest first, since both rules below spare the start of the list.
    std::stable_sort(entries.begin(), entries.end(), [](const PurgeEntry& a, const PurgeEntry& b) {
        return a.modified > b.modified;
    });

    const bool age_rule =
        check_marker(folder / kPurgeMarkerName, now) == MarkerVerdict::age_rule_on;
    if (!age_rule) log::get(kLogTarget).error("{}", kClockSuspendedMessage);

    std::uint64_t total = 0;
    for (std::size_t position = 0; position < entries.size(); ++position) {
        const PurgeEntry& entry = entries[position];
        total = saturating_add(total, entry.size);
        // The total also counts deleted entries, so once it passes the cap all older ones go: with
        // a cap of 10 and sizes 6, 5, 1 the totals are 6, 11, 12 and the last two are deleted.
        // This rule needs no clock check and ignores `kTrashKeptNewest`.
        if (total > kTrashSizeCap) {
            delete_entry(entry, "plafond de taille atteint");
        } else if (age_rule && position >= kTrashKeptNewest && entry.modified <= now &&
                   std::chrono::floor<std::chrono::seconds>(now - entry.modified) >
                       kTrashAgeLimit) {
            // Reached only past the newest `kTrashKeptNewest` entries, and never for a file dated
            // in the future.
            delete_entry(entry, "> 30 j");
        }
    }
    // While the clock is in doubt the marker stays as it was; renewing it would turn the doubtful
    // time into the reference for the next pass.
    if (age_rule) write_marker(folder, now);
}

// A folder that cannot be opened counts as 0, the same as an empty one, and an entry whose size
// cannot be read is passed over.
std::uint64_t vault_size_bytes(const fs::path& base_dir) {
    std::error_code ec;
    fs::directory_iterator it(trash_dir(base_dir), ec);
    if (ec) return 0;
    std::uint64_t total = 0;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (is_marker(*it)) continue;
        std::error_code meta;
        const auto size = it->file_size(meta);
        if (!meta) total = saturating_add(total, static_cast<std::uint64_t>(size));
    }
    return total;
}

}  // namespace tolvane::safety
