#pragma once

// The suggestion lists that the pages keep for their free-text fields
// (brands, colours, faults, categories, payment methods and accounts). The
// pages hold each list in their own storage and mirror every change here,
// so that every station and every reinstall sees the same lists. One row
// of `app_meta` per list: key "ui_suggestions:" followed by the list name,
// value the list as compact JSON array text. The back end does not know
// what the lists mean: any name of 1 to 120 bytes is accepted.

#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/ui_suggestions/ui_suggestions_records.h"

namespace tolvane::workspace {

// The prefix of the `app_meta` keys of the lists.
inline constexpr std::string_view kUiSuggestionsKeyPrefix = "ui_suggestions:";
// A list name, trimmed, holds 1 to this many bytes.
inline constexpr std::size_t kUiSuggestionsMaxKeyBytes = 120;
// A list holds at most this many elements as sent, blank ones included.
inline constexpr std::size_t kUiSuggestionsMaxItems = 2000;
// A stored element holds at most this many characters (code points).
inline constexpr std::size_t kUiSuggestionsMaxItemChars = 200;

// The elements as stored: each trimmed of white space, cut to its first
// 200 characters (the cut is not trimmed again), blank ones dropped, in
// the order sent, repeats kept.
std::vector<std::string> ui_suggestions_clean_items(const std::vector<std::string>& items);

// Command `ui_suggestions_get`: every list whose stored value is a JSON
// array of texts, by name. A row whose key or value is not a text, a key
// that does not really start with the prefix, and a value that does not
// read as an array of texts (logged as a warning under
// "app_lib::workspace::ui_suggestions") are left out; a failure while
// stepping through the rows ends the reading with the lists gathered so
// far. Preparing the statement can fail with the database's text.
Result<UiSuggestionsDto, CommandError> ui_suggestions_get(db::Connection& connection);

// Command `ui_suggestions_set` {key, items}: replaces the stored list of
// the trimmed `key` with the cleaned `items` ("[]" when none is left).
// Refuses, before the workspace is opened, a name that is blank or longer
// than 120 bytes ("Clé de suggestions invalide.") and more than 2000
// elements ("Liste de suggestions trop longue ({} entrées, maximum 2000).").
Status<CommandError> ui_suggestions_set(db::WorkspaceConnection workspace, const std::string& key,
                                        const std::vector<std::string>& items);

}  // namespace tolvane::workspace
