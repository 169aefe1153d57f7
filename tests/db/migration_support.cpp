#include "migration_support.h"

#include "db/connection.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace tolvane::testing {
namespace {

// The result is taken by value and its payload moved out, so T need not be copyable. The exception
// text starts with `what`, which is often the SQL itself.
template <class T>
T must(db::DbResult<T> result, std::string_view what) {
    if (!result) throw std::runtime_error(std::string(what) + ": " + result.error().message);
    return std::move(result).value();
}

// Table and index names cannot be bound as parameters, so they are quoted into the SQL. An inner
// quote is doubled: a"b becomes "a""b".
std::string quote_name(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// A run of blanks is only remembered and becomes one space before the next other character, so
// leading and trailing blanks vanish. Blanks inside SQL string literals shrink too.
std::string collapse_blanks(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// A value with its storage class: NULL, i:12, r:1.5, t:'text', b:0aff.
std::string value_text(const db::Statement& row, int index) {
    // Each accessor result is dereferenced only in the case of its own column type.
    switch (row.column_type(index)) {
        case db::ColumnType::Null:
            return "NULL";
        case db::ColumnType::Integer:
            return "i:" + std::to_string(*row.column_int64(index));
        case db::ColumnType::Real: {
            char buffer[64];
            // Seventeen significant digits tell any two different doubles apart, so a changed REAL
            // cannot hide behind rounding.
            std::snprintf(buffer, sizeof buffer, "r:%.17g", *row.column_double(index));
            return buffer;
        }
        case db::ColumnType::Text:
            return "t:'" + *row.column_text(index) + "'";
        case db::ColumnType::Blob: {
            std::string out = "b:";
            // Two hex digits and the terminating null.
            char hex[3];
            for (auto byte : row.column_blob(index)) {
                std::snprintf(hex, sizeof hex, "%02x", byte);
                out += hex;
            }
            return out;
        }
    }
    return "?";
}

// A PRAGMA result value as plain text: NULL, the integer or the text.
std::string text_or_null(const db::Statement& row, int index) {
    switch (row.column_type(index)) {
        case db::ColumnType::Null:
            return "NULL";
        case db::ColumnType::Integer:
            return std::to_string(*row.column_int64(index));
        case db::ColumnType::Text:
            return *row.column_text(index);
        // Reals and blobs keep the tagged form of value_text. Untagged text 'NULL' and a real NULL
        // look alike here, so data rows go through query_rows instead.
        default:
            return value_text(row, index);
    }
}

std::vector<std::vector<std::string>> raw_rows(db::Connection& connection, std::string_view sql) {
    auto stmt = must(connection.prepare(sql), sql);
    std::vector<std::vector<std::string>> rows;
    for (;;) {
        if (!must(stmt.step(), sql)) break;
        std::vector<std::string> row;
        for (int i = 0; i < stmt.column_count(); ++i) row.push_back(text_or_null(stmt, i));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The filtered form leaves out tables SQLite makes itself, such as sqlite_sequence.
std::vector<std::string> table_names(db::Connection& connection, bool with_internal) {
    std::vector<std::string> names;
    for (auto& row : raw_rows(
             connection, with_internal ? "SELECT name FROM sqlite_master WHERE type = "
                                         "'table' ORDER BY name"
                                       : "SELECT name FROM sqlite_master WHERE type = "
                                         "'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")) {
        names.push_back(row[0]);
    }
    return names;
}

std::string index_condition(db::Connection& connection, const std::string& index) {
    auto stmt = must(connection.prepare("SELECT sql FROM sqlite_master WHERE name = ?1"), "sql");
    const db::SqlValue params[] = {std::string_view(index)};
    (void)stmt.bind_all(params);
    if (!must(stmt.step(), "sql") || stmt.column_type(0) != db::ColumnType::Text) return {};
    std::string sql = collapse_blanks(*stmt.column_text(0));
    auto where = sql.find(" WHERE ");
    return where == std::string::npos ? std::string() : sql.substr(where + 7);
}

}  // namespace

std::filesystem::path test_data(std::string_view name) {
    return std::filesystem::path(TOLVANE_TEST_DATA_DIR) / name;
}

db::Connection open_plain(const std::filesystem::path& path) {
    return must(db::Connection::open(path, db::kOpenReadWrite | db::kOpenCreate | db::kOpenUri),
                "open " + path.string());
}

// The connection lives only for this call: settings of the session end with it, while those kept
// in the file, such as the WAL journal mode, stay.
void run_script(const std::filesystem::path& path, std::string_view sql) {
    auto connection = open_plain(path);
    if (auto done = connection.exec(sql); !done) {
        throw std::runtime_error("script: " + done.error().message);
    }
}

void load_fixture(const std::filesystem::path& path, std::string_view fixture) {
    run_script(path, read_file(test_data(fixture)));
}

// Throws on failure, so tests that expect a refusal call create_workspace_database themselves.
db::Connection migrated(const std::filesystem::path& path) {
    auto connection = db::create_workspace_database(path);
    if (!connection) throw std::runtime_error("migration failed: " + connection.error().message);
    return std::move(connection).value();
}

// A row of 1, 'a' and NULL becomes "i:1 | t:'a' | NULL".
std::vector<std::string> query_rows(db::Connection& connection, std::string_view sql) {
    auto stmt = must(connection.prepare(sql), sql);
    std::vector<std::string> rows;
    for (;;) {
        if (!must(stmt.step(), sql)) break;
        std::string line;
        for (int i = 0; i < stmt.column_count(); ++i) {
            if (i > 0) line += " | ";
            line += value_text(stmt, i);
        }
        rows.push_back(std::move(line));
    }
    return rows;
}

std::string schema_dump(db::Connection& connection) {
    std::ostringstream out;
    for (const auto& table : table_names(connection, false)) {
        out << "table " << table << "\n";
        for (auto& c : raw_rows(connection, "PRAGMA table_info(" + quote_name(table) + ")")) {
            // The cells are position, name, type, not-null flag, default and primary key rank. A
            // column without a default prints default=NULL.
            out << "  column " << c[0] << " " << c[1] << " " << c[2] << " "
                << (c[3] == "1" ? "notnull" : "null") << " default=" << c[4] << " pk=" << c[5]
                << "\n";
        }
        std::vector<std::string> keys;
        // Cell 3 is the local column, 2 the parent table and 4 the parent column. The lines are
        // sorted because SQLite's listing order follows the declarations, not the names.
        for (auto& k : raw_rows(connection, "PRAGMA foreign_key_list(" + quote_name(table) + ")")) {
            keys.push_back("  foreign_key " + k[3] + " -> " + k[2] + "(" + k[4] +
                           ") on_update=" + k[5] + " on_delete=" + k[6]);
        }
        std::sort(keys.begin(), keys.end());
        for (auto& k : keys) out << k << "\n";

        auto indexes = raw_rows(connection, "PRAGMA index_list(" + quote_name(table) + ")");
        // Sorted by name, since the listing order depends on when each index was created; its
        // sequence number in cell 0 is left out for the same reason.
        std::sort(indexes.begin(), indexes.end(),
                  [](const auto& a, const auto& b) { return a[1] < b[1]; });
        for (auto& index : indexes) {
            std::string columns;
            for (auto& col :
                 raw_rows(connection, "PRAGMA index_xinfo(" + quote_name(index[1]) + ")")) {
                // SQLite also lists the rowid it appends to an index, with 0 in cell 5.
                if (col[5] != "1") continue;  // key columns only
                if (!columns.empty()) columns += ", ";
                columns += col[2] + (col[3] == "1" ? " DESC" : "");
            }
            out << "  index " << index[1] << " unique=" << index[2] << " origin=" << index[3]
                << " partial=" << index[4] << " on (" << columns << ")";
            if (index[4] == "1") out << " where " << index_condition(connection, index[1]);
            out << "\n";
        }
    }
    return out.str();
}

// Each kept line gets a newline, as in schema_dump, so the two strings can be compared directly.
std::string golden_schema() {
    std::istringstream in(read_file(test_data("schema_v24.golden")));
    std::string out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        out += line + "\n";
    }
    return out;
}

// Column lines are gathered until another kind of line ends their table's block, then written
// sorted. "  column 3 price REAL" becomes "  column price REAL".
std::string ignoring_column_order(const std::string& dump) {
    std::istringstream in(dump);
    std::string out;
    std::vector<std::string> columns;
    auto flush = [&] {
        std::sort(columns.begin(), columns.end());
        for (auto& c : columns) out += c + "\n";
        columns.clear();
    };
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  column ", 0) == 0) {
            // "  column <position> <name> ..." without the position.
            std::size_t position_end = line.find(' ', 9);
            columns.push_back("  column" + line.substr(position_end));
            continue;
        }
        flush();
        out += line + "\n";
    }
    // Writes the columns of a last table that has no key or index lines after them.
    flush();
    return out;
}

// Sorting by rowid makes the row order independent of the query plan, and requires that each table
// has a rowid. Schema SQL is compared as text, so column order counts here.
std::string full_dump(db::Connection& connection) {
    std::ostringstream out;
    for (auto& row :
         raw_rows(connection,
                  "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name")) {
        out << row[0] << " " << row[1] << " on " << row[2] << ": " << collapse_blanks(row[3])
            << "\n";
    }
    out << "user_version " << query_int(connection, "PRAGMA user_version") << "\n";
    for (const auto& table : table_names(connection, true)) {
        out << "rows " << table << "\n";
        for (auto& row :
             query_rows(connection, "SELECT * FROM " + quote_name(table) + " ORDER BY rowid")) {
            out << "  " << row << "\n";
        }
    }
    return out.str();
}

std::vector<std::string> warnings_in(const LogCapture& capture) {
    std::istringstream in(capture.text());
    std::vector<std::string> found;
    constexpr std::string_view kLevel = "warning ";
    for (std::string line; std::getline(in, line);) {
        // Only lines that begin with the level match; the level is cut off.
        if (line.rfind(kLevel, 0) == 0) found.push_back(line.substr(kLevel.size()));
    }
    return found;
}

// The text must equal the whole warning line; a part of it does not match.
bool has_warning(const LogCapture& capture, std::string_view text) {
    auto found = warnings_in(capture);
    return std::find(found.begin(), found.end(), text) != found.end();
}

}  // namespace tolvane::testing
