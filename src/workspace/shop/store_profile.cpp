/*
 * Reads and saves the shop's single profile row, together with the logo file that row points to by
 * extension. Saving parses the submitted data URL first, then runs the blank-form guard, the row
 * update, the file swap and the read-back inside one write transaction. Both commands end in the
 * same read function, so a save answers with what is stored, not with what was sent. Row and file
 * are separate stores, and the order of steps keeps them in agreement: a new file is placed after
 * the row update succeeds, and removed files go after the transaction.
 */
#include "workspace/shop/store_profile.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "common/base64.h"
#include "common/log.h"
#include "common/text.h"
#include "common/try.h"
#include "db/connection.h"
#include "db/data_dir.h"
#include "db/rows.h"
#include "db/write_transaction.h"
#include "platform/file_moves.h"
#include "platform/paths.h"
#include "safety/vault.h"

namespace tolvane::workspace {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogTarget = "app_lib::workspace::store_profile";
constexpr std::string_view kReplacedReason = "logo-remplace";
constexpr std::string_view kRemovedReason = "logo-supprime";

const std::string& select_sql() {
    // Built once, on the first call. The column list comes from the row's description, so a column
    // added there is read here without touching this text.
    static const std::string sql =
        "SELECT " + db::select_list<StoreProfileRow>() + " FROM store_profile WHERE id = 1";
    return sql;
}

const std::string& update_sql() {
    static const std::string sql = "UPDATE store_profile SET " +
                                   db::update_assignments<StoreProfileRow>() +
                                   ", updated_at = datetime('now') WHERE id = 1";
    return sql;
}

struct MediaType {
    std::string_view media_type;
    std::string_view extension;
};

// The media types a new logo is stored under with an extension of its own.
constexpr MediaType kAcceptedMediaTypes[] = {
    {"image/png", "png"},   {"image/jpeg", "jpg"}, {"image/jpg", "jpg"},
    {"image/webp", "webp"}, {"image/gif", "gif"},  {"image/bmp", "bmp"},
};

// The media type a stored logo is sent back with.
std::string_view media_type_of(std::string_view extension) {
    // Takes "jpeg" as well as "jpg": new logos are stored only as "jpg", but a row may name
    // either. "bin" falls through to the last line.
    if (extension == "png") return "image/png";
    if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
    if (extension == "webp") return "image/webp";
    if (extension == "gif") return "image/gif";
    if (extension == "bmp") return "image/bmp";
    return "application/octet-stream";
}

bool is_logo_extension(std::string_view extension) {
    // Compares byte for byte, so "PNG" is not a logo extension, and neither is the empty text that
    // marks a profile without a logo.
    return std::find(kLogoExtensions.begin(), kLogoExtensions.end(), extension) !=
           kLogoExtensions.end();
}

fs::path logo_path(const fs::path& data_dir, std::string_view extension) {
    return data_dir / (std::string(kLogoFileStem) + "." + std::string(extension));
}

bool is_plain_file(const fs::path& path) {
    // symlink_status does not follow links, so a symbolic link under a logo's name does not count
    // as a logo file. The error_code overload makes a missing file answer false instead of
    // throwing.
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::regular && !ec;
}

template <class Texts>
bool all_texts_blank(const Texts& t) {
    // A template because the submitted record and the stored row share these nine member names.
    // The logo is left out on purpose of the count: a form carrying only a logo still counts as
    // blank.
    for (const std::string* text :
         {&t.store_name, &t.nif, &t.rc, &t.ai, &t.nis, &t.address, &t.phone, &t.fax, &t.email}) {
        if (!trim_white_space(*text).empty()) return false;
    }
    return true;
}

StoreProfileRow row_of(const StoreProfileDto& p, std::string logo_ext) {
    // Filled by position, and every member is a string, so a changed order in StoreProfileRow
    // would still compile and store texts in the wrong columns. Trimming happens later, through
    // the column descriptions.
    return StoreProfileRow{p.store_name, p.nif,   p.rc,  p.ai,    p.nis,
                           p.address,    p.phone, p.fax, p.email, std::move(logo_ext)};
}

// Every logo file but `kept` goes to the trash for `reason`.
void archive_logo_files(const fs::path& data_dir, std::string_view reason,
                        std::string_view kept = {}) {
    for (std::string_view extension : kLogoExtensions) {
        // With the default empty `kept` nothing matches, so every logo file goes.
        if (extension == kept) continue;
        const fs::path path = logo_path(data_dir, extension);
        if (is_plain_file(path)) safety::vault_archive(path, data_dir, reason);
    }
}

// Puts a new logo in place: written whole beside its final name first, so
// that a failed write touches no stored logo; then the old file of that
// name goes to the trash and the new one takes the name (a failed rename
// brings the old one back); then the logos of the other extensions go.
Status<CommandError> put_logo(const fs::path& data_dir, const LogoImage& logo) {
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    if (ec) return CommandError{"Dossier logo: " + platform::os_error_text(ec.value())};
    const fs::path target = logo_path(data_dir, logo.extension);
    auto written = platform::write_file_beside(target, logo.bytes);
    if (!written) return CommandError{"Écriture logo: " + written.error().message};

    // Holds the old file's place in the trash, so that a failed rename can be undone; stays empty
    // when there was no old file or it could not be moved.
    std::optional<fs::path> set_aside;
    if (is_plain_file(target)) {
        auto moved = safety::vault_move(target, data_dir, kReplacedReason);
        if (moved) {
            set_aside = std::move(moved).value();
        } else {
            // It stays, and the new logo replaces it.
            log::get(kLogTarget).error("{}", moved.error().message);
        }
    }
    if (std::rename(written->c_str(), target.c_str()) != 0) {
        // errno is read before the cleanup below, whose own system calls could overwrite it.
        const std::string reason = platform::os_error_text(errno);
        fs::remove(*written, ec);
        if (set_aside) (void)platform::rename_no_replace(*set_aside, target);
        return CommandError{"Écriture logo: " + reason};
    }
    // Runs only once the new logo has its name. When a jpg replaces a png, store_logo.png stays in
    // place until store_logo.jpg exists.
    archive_logo_files(data_dir, kReplacedReason, logo.extension);
    return Unit{};
}

Result<StoreProfileRow, CommandError> read_stored(db::Connection& connection) {
    return lift(db::query_row<StoreProfileRow>(connection, select_sql()));
}

}  // namespace

Result<std::optional<LogoImage>, CommandError> logo_data_url_read(std::string_view text) {
    const std::string_view url = trim_white_space(text);
    // An empty result is not a failure: to a save it means that no new logo was sent.
    if (url.empty()) return std::optional<LogoImage>{};
    constexpr std::string_view kScheme = "data:";
    const std::size_t comma = url.find(',');
    if (!url.starts_with(kScheme) || comma == std::string_view::npos) {
        return refusal(kLogoInvalidUrl);
    }
    // Cannot underflow: the text starts with "data:", which holds no comma, so `comma` is at least
    // 5. For "data:image/png;base64,AAAA" the comma is at 21, the header is the 16 characters
    // "image/png;base64" and the media type "image/png".
    const std::string_view header = url.substr(kScheme.size(), comma - kScheme.size());
    if (header.find("base64") == std::string_view::npos) return refusal(kLogoNotBase64);
    const std::size_t semicolon = header.find(';');
    // Without a semicolon the whole header is taken, so "data:base64,AAAA" has the media type
    // "base64" and is kept as "bin".
    const std::string_view media_type = header.substr(0, semicolon);
    // Any other media type is kept as bytes under "bin"; the image itself is
    // never looked at.
    const auto accepted =
        std::find_if(std::begin(kAcceptedMediaTypes), std::end(kAcceptedMediaTypes),
                     [&](const MediaType& m) { return m.media_type == media_type; });
    const std::string_view extension =
        accepted == std::end(kAcceptedMediaTypes) ? std::string_view("bin") : accepted->extension;

    auto bytes = base64::decode(trim_white_space(url.substr(comma + 1)));
    if (!bytes) return CommandError{"Décodage logo: " + bytes.error().message};
    // The limit applies to the decoded bytes and is inclusive: 2,097,152 pass, one more is
    // refused.
    if (bytes->size() > kLogoMaxBytes) return refusal(kLogoTooLarge);
    if (bytes->empty()) return std::optional<LogoImage>{};
    return std::optional<LogoImage>{LogoImage{std::string(extension), std::move(*bytes)}};
}

std::string logo_data_url(std::string_view extension, std::string_view bytes) {
    return "data:" + std::string(media_type_of(extension)) + ";base64," + base64::encode(bytes);
}

Result<StoreProfileDto, CommandError> store_profile_read(db::Connection& connection,
                                                         const fs::path& data_dir) {
    TV_TRY(row, read_stored(connection));
    // Also filled by position; the last two values are the logo's data URL, set below if there is
    // a file to send, and `logo_removed`.
    StoreProfileDto profile{row.store_name, row.nif, row.rc,    row.ai, row.nis, row.address,
                            row.phone,      row.fax, row.email, {},     false};
    const std::string_view extension = trim_white_space(row.logo_ext);
    // Only a logo's own names are read: the row never leads outside them.
    if (!is_logo_extension(extension)) return profile;
    const fs::path path = logo_path(data_dir, extension);
    if (!is_plain_file(path)) return profile;
    auto bytes = platform::read_file_bytes(path);
    if (!bytes) return CommandError{"Lecture logo: " + bytes.error().message};
    if (!bytes->empty()) profile.logo_data_url = logo_data_url(extension, *bytes);
    return profile;
}

Result<StoreProfileDto, CommandError> store_profile_get(db::Connection& connection) {
    TV_TRY(data_dir, lift(db::workspace_data_dir()));
    return store_profile_read(connection, data_dir);
}

Result<StoreProfileDto, CommandError> store_profile_save(db::Connection& connection,
                                                         const StoreProfileDto& profile) {
    TV_TRY(data_dir, lift(db::workspace_data_dir()));
    // Read before anything is locked; refused only after the form's guard.
    auto logo = logo_data_url_read(profile.logo_data_url);
    // Set inside the transaction but acted on after it, hence declared out here.
    bool remove_logo = false;
    auto saved =
        db::in_write_transaction(connection, [&]() -> Result<StoreProfileDto, CommandError> {
            // Read inside the transaction, so the guard judges the same row that the update
            // overwrites. A blank form over a row that is itself blank passes.
            TV_TRY(stored, read_stored(connection));
            if (all_texts_blank(profile) && !all_texts_blank(stored)) {
                return refusal(kEmptyFormRefused);
            }
            if (!logo) return logo.error();
            // Starting from the stored extension is what keeps the logo when the form sends
            // neither a new one nor a removal.
            std::string logo_ext = stored.logo_ext;
            if (*logo) {
                // A new logo wins over `logo_removed`, which is looked at only when none was sent.
                logo_ext = (*logo)->extension;
            } else if (profile.logo_removed) {
                logo_ext.clear();
                remove_logo = true;
            }
            // Comes before the file work, so a failed update leaves the logo files untouched.
            TV_CHECK(lift(db::execute_named(connection, update_sql(),
                                            db::update_values(row_of(profile, logo_ext)))));
            if (*logo) TV_CHECK(put_logo(data_dir, **logo));
            // Sees the update just made, being on the same connection. After a removal the cleared
            // extension already gives an empty logo here, although the files are still in the
            // folder.
            return store_profile_read(connection, data_dir);
        });
    // The row names no logo any more: the files go once that is stored.
    if (saved && remove_logo) archive_logo_files(data_dir, kRemovedReason);
    return saved;
}

}  // namespace tolvane::workspace
