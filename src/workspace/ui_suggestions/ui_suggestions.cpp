/*
 * Keeps named lists of texts as rows of `app_meta` and reads them back, both paths joined by one
 * key prefix. Writing checks the name and the count, cleans the elements and turns them into JSON
 * text, and only then opens the workspace for a single upsert. Reading selects by prefix and
 * decodes row by row, passing over what it cannot use, so that one bad row does not hide the other
 * lists.
 */
#include "workspace/ui_suggestions/ui_suggestions.h"

#include <string>
#include <utility>

#include "common/decode.h"
#include "common/json.h"
#include "common/log.h"
#include "common/text.h"
#include "common/try.h"
#include "common/utf8.h"
#include "db/connection.h"
#include "db/rows.h"

namespace tolvane::workspace {

namespace {

using db::SqlValue;

constexpr std::string_view kLogTarget = "app_lib::workspace::ui_suggestions";
constexpr std::string_view kInvalidKey = "Clé de suggestions invalide.";

// SQLite's LIKE also ignores ASCII case by default, so a key such as "UI_Suggestions:x" can match
// here; the prefix test in the reader drops it.
constexpr std::string_view kSelectSql = "SELECT key, value FROM app_meta WHERE key LIKE ?1";
// The conflict clause needs a unique index or primary key on `key`; saving a list again then
// replaces its value in place.
constexpr std::string_view kUpsertSql =
    "INSERT INTO app_meta(key, value) VALUES(:key, :value) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

// The list that a stored value holds, or the reason it holds none.
Result<std::vector<std::string>, Failure> read_list(std::string_view value) {
    // Malformed JSON and JSON of another shape both end as a Failure, so the caller handles them
    // alike.
    auto parsed = json::parse(value);
    if (!parsed) return Failure{std::move(parsed).error().message};
    return decode::Decoder<std::vector<std::string>>::read(*parsed);
}

}  // namespace

std::vector<std::string> ui_suggestions_clean_items(const std::vector<std::string>& items) {
    std::vector<std::string> kept;
    kept.reserve(items.size());
    for (const std::string& item : items) {
        // Trimming before the cut keeps leading blanks from using up the limit: three spaces and
        // 200 letters keep all 200 letters.
        const std::string_view cut =
            utf8::first_characters(trim_white_space(item), kUiSuggestionsMaxItemChars);
        if (!cut.empty()) kept.emplace_back(cut);
    }
    return kept;
}

Result<UiSuggestionsDto, CommandError> ui_suggestions_get(db::Connection& connection) {
    TV_TRY(stmt, lift(connection.prepare(kSelectSql)));
    // The bound value is only a view of this string, which as a named local outlives the stepping
    // below.
    const std::string pattern = std::string(kUiSuggestionsKeyPrefix) + "%";
    TV_CHECK(lift(stmt.bind(1, SqlValue{std::string_view(pattern)})));
    UiSuggestionsDto reply;
    for (;;) {
        auto row = stmt.step();
        // A failure part-way keeps what was read before it.
        if (!row || !*row) break;
        auto key = stmt.column_text(0);
        auto value = stmt.column_text(1);
        if (!key || !value) continue;
        // LIKE lets "_" stand for any character: only the true prefix counts.
        if (!key->starts_with(kUiSuggestionsKeyPrefix)) continue;
        // "ui_suggestions:brands" gives "brands"; a key that is the bare prefix gives an empty
        // name.
        std::string name = key->substr(kUiSuggestionsKeyPrefix.size());
        auto list = read_list(*value);
        if (!list) {
            log::get(kLogTarget)
                .warn("Liste de suggestions « {} » illisible, ignorée : {}", name,
                      list.error().message);
            continue;
        }
        reply.lists.insert_or_assign(std::move(name), std::move(list).value());
    }
    return reply;
}

Status<CommandError> ui_suggestions_set(db::WorkspaceConnection workspace, const std::string& key,
                                        const std::vector<std::string>& items) {
    // The size below counts bytes, not characters: 61 times "é" is 122 bytes in UTF-8 and is
    // refused.
    const std::string_view name = trim_white_space(key);
    if (name.empty() || name.size() > kUiSuggestionsMaxKeyBytes) {
        return CommandError{std::string(kInvalidKey)};
    }
    if (items.size() > kUiSuggestionsMaxItems) {
        return CommandError{"Liste de suggestions trop longue (" + std::to_string(items.size()) +
                            " entrées, maximum " + std::to_string(kUiSuggestionsMaxItems) + ")."};
    }
    const std::string text = json::write(encode::to_value(ui_suggestions_clean_items(items)));
    const db::NamedValues values{
        {"key", std::string(kUiSuggestionsKeyPrefix) + std::string(name)}, {"value", text}};
    // `opened` has to stay in scope until the upsert has run, because `connection` refers to what
    // it holds.
    TV_TRY(opened, lift(workspace.open()));
    db::Connection& connection = *opened;
    TV_CHECK(lift(db::execute_named(connection, kUpsertSql, values)));
    return Unit{};
}

}  // namespace tolvane::workspace
