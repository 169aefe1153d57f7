// Checks that each area's SQL keeps to the tables that the table -> area map
// (src/workspace/table_owners.txt) lets it use, and that the map and the
// schema name the same tables.
//
//   tolvane-table-owners [--uses] <source root> [<map>]
//
// --uses also prints every table use it finds, one a line.
//
// It reads the string literals of every C++ file under src/workspace (the
// adjacent ones joined, as the compiler joins them, those of a #define body
// included) and finds the tables of the SQL in them: INSERT INTO, REPLACE
// INTO, UPDATE, DELETE FROM, DROP TABLE and ALTER TABLE write a table, FROM
// and JOIN read one (a FROM list read past its subqueries). Names are
// compared without regard to case, as SQLite compares them. A literal that
// is exactly a table's name, or a table's name and its alias ("goods g"),
// names the table to a statement built from it (a descriptor such as the
// stock writes' one, a list query's FROM), and counts as a write by its
// file; the key of a wire description's `field("goods", ...)` is a JSON
// member name and names no table. A file belongs to the area of its folder, src/workspace/<area>/.
// The schema's tables are the CREATE TABLE statements of src/db/schema*.cpp
// and src/db/migration*.cpp. A `join` line of the map lets the area read the
// table as a `reader` line does; the two say why the read is there.
//
// What it cannot see: a table name that reaches the SQL from anything but a
// literal of the file (a parameter, a name read from the database, a
// literal joined to a statement by `+` rather than by the compiler), and a
// name that is not one of the schema's tables (a common table expression, a
// table-valued function), which it leaves aside.
//
// Every fault is printed as "<file>:<line>: <what>" and the exit code is 1;
// a clean tree prints one summary line and exits 0.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// ---- C++ source: its string literals --------------------------------------

// One run of adjacent string literals, joined, with the line it starts on.
struct Literal {
    int line = 0;
    std::string text;
    // The key of a wire description's `field("key", ...)`: a JSON member
    // name, never SQL, so never a descriptor even when it is a table's name.
    bool wire_key = false;
};

bool is_ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

bool is_ident_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The escapes that matter to SQL are decoded; any other stands as one
// control byte, which no name holds.
void append_escape(std::string_view source, std::size_t& i, std::string& out) {
    const char c = source[i];
    switch (c) {
        case 'n':
            out += '\n';
            ++i;
            return;
        case 't':
            out += '\t';
            ++i;
            return;
        case 'r':
            out += '\r';
            ++i;
            return;
        case '\\':
        case '"':
        case '\'':
        case '?':
            out += c;
            ++i;
            return;
        case 'x':
            ++i;
            while (i < source.size() && std::isxdigit(static_cast<unsigned char>(source[i]))) ++i;
            break;
        case 'u':
        case 'U': {
            const std::size_t digits = c == 'u' ? 4 : 8;
            ++i;
            for (std::size_t n = 0; n < digits && i < source.size(); ++n) ++i;
            break;
        }
        default:
            while (i < source.size() && source[i] >= '0' && source[i] <= '7') ++i;
            if (c < '0' || c > '7') ++i;
            break;
    }
    out += '\x01';
}

std::vector<Literal> string_literals(std::string_view source) {
    std::vector<Literal> literals;
    int line = 1;
    // Whether the last token was a literal, so that the next one joins it.
    bool joining = false;
    // The last word, and whether `field(` was just read.
    std::string_view last_word;
    bool field_open = false;
    std::size_t i = 0;
    const std::size_t n = source.size();
    auto start_literal = [&](int at) {
        if (!joining) literals.push_back(Literal{at, {}, field_open});
        joining = true;
        field_open = false;
    };
    while (i < n) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            while (i < n && source[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(source[i] == '*' && source[i + 1] == '/')) {
                if (source[i] == '\n') ++line;
                ++i;
            }
            i += 2;
            continue;
        }
        if (c == '\\' && i + 1 < n && source[i + 1] == '\n') {
            // A line continued, as inside a #define: white space.
            ++line;
            i += 2;
            continue;
        }
        if (c == '#') {
            // The lines of #include (its file name is no SQL) and of the
            // directives that carry no code are passed over; a #define's
            // body is read as code, its literals with the others. A '#'
            // inside a body (a stringizing one) is only punctuation.
            std::size_t word = i + 1;
            while (word < n && (source[word] == ' ' || source[word] == '\t')) ++word;
            std::size_t end = word;
            while (end < n && is_ident_char(source[end])) ++end;
            const std::string_view directive = source.substr(word, end - word);
            if (directive == "include" || directive == "pragma" || directive == "error" ||
                directive == "warning" || directive == "line") {
                while (i < n && source[i] != '\n') {
                    if (source[i] == '\\' && i + 1 < n && source[i + 1] == '\n') {
                        ++line;
                        ++i;
                    }
                    ++i;
                }
            } else {
                ++i;
            }
            joining = false;
            continue;
        }
        if (is_ident_start(c)) {
            const std::size_t begin = i;
            while (i < n && is_ident_char(source[i])) ++i;
            const std::string_view word = source.substr(begin, i - begin);
            const bool quote_follows = i < n && source[i] == '"';
            if (quote_follows &&
                (word == "R" || word == "u8R" || word == "LR" || word == "uR" || word == "UR")) {
                // R"delimiter( ... )delimiter"
                const std::size_t open = source.find('(', i + 1);
                if (open == std::string_view::npos) return literals;
                const std::string closing =
                    ")" + std::string(source.substr(i + 1, open - i - 1)) + "\"";
                const std::size_t close = source.find(closing, open + 1);
                if (close == std::string_view::npos) return literals;
                start_literal(line);
                const std::string_view body = source.substr(open + 1, close - open - 1);
                literals.back().text += body;
                line += static_cast<int>(std::count(body.begin(), body.end(), '\n'));
                i = close + closing.size();
                while (i < n && is_ident_char(source[i])) ++i;  // a suffix such as sv
                continue;
            }
            if (quote_follows && (word == "u8" || word == "L" || word == "u" || word == "U")) {
                continue;  // the prefix of a plain literal, read next
            }
            joining = false;
            last_word = word;
            field_open = false;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c)) != 0 ||
            (c == '.' && i + 1 < n &&
             std::isdigit(static_cast<unsigned char>(source[i + 1])) != 0)) {
            // A number, whose digit separators are no character literal.
            ++i;
            while (i < n) {
                const char d = source[i];
                if ((d == '+' || d == '-') && std::strchr("eEpP", source[i - 1]) != nullptr) {
                    ++i;
                } else if (is_ident_char(d) || d == '.') {
                    ++i;
                } else if (d == '\'' && i + 1 < n && is_ident_char(source[i + 1])) {
                    ++i;
                } else {
                    break;
                }
            }
            joining = false;
            continue;
        }
        if (c == '\'') {
            ++i;
            while (i < n && source[i] != '\'' && source[i] != '\n') {
                if (source[i] == '\\') ++i;
                ++i;
            }
            ++i;
            joining = false;
            continue;
        }
        if (c == '"') {
            start_literal(line);
            ++i;
            std::string& text = literals.back().text;
            while (i < n && source[i] != '"' && source[i] != '\n') {
                if (source[i] == '\\' && i + 1 < n) {
                    ++i;
                    append_escape(source, i, text);
                } else {
                    text += source[i++];
                }
            }
            ++i;
            while (i < n && is_ident_char(source[i])) ++i;  // a suffix such as sv
            continue;
        }
        joining = false;
        field_open = c == '(' && last_word == "field";
        last_word = {};
        ++i;
    }
    return literals;
}

// ---- SQL: the tables a statement names ------------------------------------

struct Token {
    enum Kind { Word, Name, Punct } kind;
    std::string text;        // a word upper-cased, a quoted name as written
    std::string exact;       // a word as written
    std::size_t offset = 0;  // where it starts in the statement
};

std::string upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// A table's name as SQLite compares it: ASCII letters without case.
std::string table_key(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::vector<Token> sql_tokens(std::string_view sql) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    const std::size_t n = sql.size();
    while (i < n) {
        const char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c)) != 0) {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const std::size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
        } else if (c == '\'') {
            // A text value ('' inside it is a quote).
            ++i;
            while (i < n) {
                if (sql[i] == '\'' && i + 1 < n && sql[i + 1] == '\'') {
                    i += 2;
                } else if (sql[i] == '\'') {
                    ++i;
                    break;
                } else {
                    ++i;
                }
            }
            tokens.push_back({Token::Punct, "'", "'", i});
        } else if (c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = sql.find(close, i + 1);
            const std::size_t stop = end == std::string_view::npos ? n : end;
            const std::string name(sql.substr(i + 1, stop - i - 1));
            tokens.push_back({Token::Name, name, name, i});
            i = stop == n ? n : stop + 1;
        } else if (is_ident_start(c)) {
            const std::size_t begin = i;
            while (i < n && is_ident_char(sql[i])) ++i;
            const std::string_view word = sql.substr(begin, i - begin);
            tokens.push_back({Token::Word, upper(word), std::string(word), begin});
        } else {
            tokens.push_back({Token::Punct, std::string(1, c), std::string(1, c), i});
            ++i;
        }
    }
    return tokens;
}

enum class Use { Read, Write };

struct TableUse {
    Use use;
    std::string table;
};

// The words after a table that end its clause rather than name its alias.
bool ends_table_clause(const Token& token) {
    static const std::set<std::string, std::less<>> words = {
        "WHERE", "LEFT",   "RIGHT",     "INNER",   "OUTER",  "CROSS",   "NATURAL",
        "FULL",  "JOIN",   "ON",        "USING",   "GROUP",  "ORDER",   "LIMIT",
        "UNION", "EXCEPT", "INTERSECT", "HAVING",  "WINDOW", "INDEXED", "NOT",
        "SET",   "VALUES", "RETURNING", "DEFAULT", "SELECT", "OFFSET"};
    return token.kind != Token::Word || words.count(token.text) != 0;
}

std::vector<TableUse> table_uses(std::string_view sql) {
    const std::vector<Token> t = sql_tokens(sql);
    std::vector<TableUse> uses;
    const auto word_at = [&](std::size_t k, std::string_view word) {
        return k < t.size() && t[k].kind == Token::Word && t[k].text == word;
    };
    const auto punct_at = [&](std::size_t k, std::string_view mark) {
        return k < t.size() && t[k].kind == Token::Punct && t[k].text == mark;
    };
    // The table named at k (schema.table counts as table), lower-cased, or
    // "" when none is; k moves past it.
    const auto table_at = [&](std::size_t& k, bool read) -> std::string {
        if (k >= t.size() || t[k].kind == Token::Punct) return "";
        std::string name = t[k].exact;
        ++k;
        if (k + 1 < t.size() && punct_at(k, ".") && t[k + 1].kind != Token::Punct) {
            name = t[k + 1].exact;
            k += 2;
        }
        // FROM f(...) reads a table-valued function; INSERT INTO t(...) names columns.
        if (read && punct_at(k, "(")) return "";
        return table_key(name);
    };
    // Past the parenthesis that opens at k (a subquery) and its match.
    const auto skip_parenthesis = [&](std::size_t& k) {
        int depth = 0;
        do {
            if (punct_at(k, "(")) ++depth;
            if (punct_at(k, ")")) --depth;
            ++k;
        } while (k < t.size() && depth > 0);
    };
    for (std::size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind != Token::Word) continue;
        const std::string& w = t[k].text;
        std::size_t at = k + 1;
        if (w == "INSERT" || w == "UPDATE") {
            if (word_at(at, "OR")) at += 2;
            if (w == "INSERT") {
                if (!word_at(at, "INTO")) continue;
                ++at;
            }
            const std::string name = table_at(at, false);
            if (!name.empty()) uses.push_back({Use::Write, name});
            // INSERT OR REPLACE INTO t is one write, not a second REPLACE INTO.
            k = at - 1;
        } else if ((w == "DROP" || w == "ALTER") && word_at(at, "TABLE")) {
            ++at;
            if (word_at(at, "IF") && word_at(at + 1, "EXISTS")) at += 2;
            const std::string name = table_at(at, false);
            if (!name.empty()) uses.push_back({Use::Write, name});
        } else if (w == "REPLACE" && word_at(at, "INTO")) {
            ++at;
            const std::string name = table_at(at, false);
            if (!name.empty()) uses.push_back({Use::Write, name});
        } else if (w == "DELETE" && word_at(at, "FROM")) {
            ++at;
            const std::string name = table_at(at, false);
            if (!name.empty()) uses.push_back({Use::Write, name});
            k = at - 1;
        } else if (w == "JOIN") {
            const std::string name = table_at(at, true);
            if (!name.empty()) uses.push_back({Use::Read, name});
        } else if (w == "FROM") {
            // FROM a [AS] [x], (SELECT ...) [AS] [y], b ... (a subquery's
            // own tables are read where its FROM stands).
            while (true) {
                if (punct_at(at, "(")) {
                    skip_parenthesis(at);
                } else {
                    const std::string name = table_at(at, true);
                    if (name.empty()) break;
                    uses.push_back({Use::Read, name});
                }
                if (word_at(at, "AS"))
                    at += 2;
                else if (at < t.size() && !ends_table_clause(t[at]))
                    ++at;
                if (!(at < t.size() && t[at].kind == Token::Punct && t[at].text == ",")) break;
                ++at;
            }
        }
    }
    return uses;
}

// The table a literal names when it is a table's name alone or with its
// alias ("goods", "goods g", "goods AS g"), lower-cased; else "".
std::string descriptor_table(std::string_view literal) {
    const std::vector<Token> t = sql_tokens(literal);
    const bool plain = !t.empty() && t.size() <= 3 &&
                       std::all_of(t.begin(), t.end(),
                                   [](const Token& token) { return token.kind == Token::Word; });
    if (!plain) return "";
    if (t.size() == 3 && t[1].text != "AS") return "";
    if (t.size() > 1 && t.back().text == "AS") return "";
    return table_key(t[0].exact);
}

// ---- the map ----------------------------------------------------------------

struct MapLine {
    int line = 0;
    std::vector<std::string> words;
};

struct Moving {
    int line = 0;
    std::string area;
    Use use;
    std::string table;
    bool seen = false;
};

struct OwnerMap {
    std::map<std::string, std::string> owner;              // table -> area
    std::map<std::string, int> owner_line;                 // table -> line of the map
    std::map<std::string, std::set<std::string>> readers;  // area -> tables
    std::map<std::string, std::set<std::string>> joins;    // area -> tables
    std::map<std::string, std::set<std::string>> shared;   // table -> areas
    std::vector<Moving> moving;
    // Every table the map names, with the line that names it.
    std::vector<std::pair<std::string, int>> named;
};

std::string read_file(const fs::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ok = static_cast<bool>(in) || in.eof();
    return text.str();
}

std::vector<MapLine> map_lines(const std::string& text) {
    std::vector<MapLine> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const std::size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        MapLine line{number, {}};
        for (std::string word; words >> word;) line.words.push_back(word);
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

// ---- the check ----------------------------------------------------------------

struct Faults {
    std::vector<std::string> lines;
    void add(const std::string& where, int line, const std::string& what) {
        lines.push_back(where + ":" + std::to_string(line) + ": " + what);
    }
};

bool is_source(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".inc";
}

std::string relative_text(const fs::path& path, const fs::path& root) {
    return path.lexically_relative(root).generic_string();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const bool list_uses = !args.empty() && args[0] == "--uses";
    if (list_uses) args.erase(args.begin());
    if (args.size() != 1 && args.size() != 2) {
        std::fprintf(stderr, "usage: %s [--uses] <source root> [<table -> area map>]\n", argv[0]);
        return 2;
    }
    const fs::path root = fs::path(args[0]).lexically_normal();
    const fs::path areas_dir = root / "src" / "workspace";
    const bool own_map = args.size() == 2;
    const fs::path map_path = own_map ? fs::path(args[1]) : areas_dir / "table_owners.txt";
    const std::string map_name =
        own_map ? map_path.generic_string() : relative_text(map_path, root);
    Faults faults;

    // The schema's tables, each with the file that creates it.
    std::map<std::string, std::pair<std::string, int>> schema;
    std::error_code error;
    std::vector<fs::path> schema_files;
    for (const auto& entry : fs::directory_iterator(root / "src" / "db", error)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() == ".cpp" &&
            (name.rfind("schema", 0) == 0 || name.rfind("migration", 0) == 0)) {
            schema_files.push_back(entry.path());
        }
    }
    std::sort(schema_files.begin(), schema_files.end());
    for (const fs::path& file : schema_files) {
        bool ok = false;
        const std::string source = read_file(file, ok);
        if (!ok) {
            std::fprintf(stderr, "%s: cannot read it\n", file.generic_string().c_str());
            return 2;
        }
        for (const Literal& literal : string_literals(source)) {
            const std::vector<Token> t = sql_tokens(literal.text);
            for (std::size_t k = 0; k + 2 < t.size(); ++k) {
                if (!(t[k].kind == Token::Word && t[k].text == "CREATE" &&
                      t[k + 1].kind == Token::Word && t[k + 1].text == "TABLE")) {
                    continue;
                }
                std::size_t at = k + 2;
                if (at + 2 < t.size() && t[at].text == "IF" && t[at + 1].text == "NOT" &&
                    t[at + 2].text == "EXISTS") {
                    at += 3;
                }
                if (at < t.size() && t[at].kind != Token::Punct) {
                    const std::string_view before =
                        std::string_view(literal.text).substr(0, t[at].offset);
                    const int line = literal.line + static_cast<int>(std::count(
                                                        before.begin(), before.end(), '\n'));
                    schema.emplace(table_key(t[at].exact),
                                   std::make_pair(relative_text(file, root), line));
                }
            }
        }
    }
    if (schema.empty()) {
        std::fprintf(stderr,
                     "%s: no CREATE TABLE found under src/db (schema*.cpp, migration*.cpp)\n",
                     root.generic_string().c_str());
        return 2;
    }

    // The map.
    bool map_read = false;
    const std::string map_text = read_file(map_path, map_read);
    if (!map_read || map_text.empty()) {
        std::fprintf(stderr, "%s: cannot read the table -> area map\n", map_name.c_str());
        return 2;
    }
    OwnerMap owners;
    for (const MapLine& line : map_lines(map_text)) {
        const std::vector<std::string>& w = line.words;
        const std::string& kind = w[0];
        if (kind == "owner" && w.size() == 3) {
            if (owners.owner.count(w[1]) != 0) {
                faults.add(map_name, line.line,
                           "table " + w[1] + " is given a second owner (first on line " +
                               std::to_string(owners.owner_line[w[1]]) + ")");
                continue;
            }
            owners.owner[w[1]] = w[2];
            owners.owner_line[w[1]] = line.line;
            owners.named.emplace_back(w[1], line.line);
        } else if ((kind == "reader" || kind == "join") && w.size() >= 3) {
            auto& tables = kind == "reader" ? owners.readers[w[1]] : owners.joins[w[1]];
            for (std::size_t k = 2; k < w.size(); ++k) {
                tables.insert(w[k]);
                owners.named.emplace_back(w[k], line.line);
            }
        } else if (kind == "shared" && w.size() >= 3) {
            for (std::size_t k = 2; k < w.size(); ++k) owners.shared[w[1]].insert(w[k]);
            owners.named.emplace_back(w[1], line.line);
        } else if (kind == "moving" && w.size() == 4 && (w[2] == "writes" || w[2] == "reads")) {
            owners.moving.push_back(
                Moving{line.line, w[1], w[2] == "writes" ? Use::Write : Use::Read, w[3]});
            owners.named.emplace_back(w[3], line.line);
        } else {
            faults.add(map_name, line.line,
                       "cannot read this line (owner <table> <area> | reader <area> <table>... | "
                       "join <area> <table>... | shared <table> <area>... | "
                       "moving <area> writes|reads <table>)");
        }
    }
    for (const auto& [table, line] : owners.named) {
        if (schema.count(table) == 0) {
            faults.add(map_name, line, "table " + table + " is not in the schema");
        }
    }
    for (const auto& [table, created] : schema) {
        if (owners.owner.count(table) == 0) {
            faults.add(created.first, created.second,
                       "the schema's table " + table + " has no owner in " + map_name);
        }
    }

    // Every area's SQL.
    std::vector<fs::path> sources;
    for (const auto& entry : fs::recursive_directory_iterator(areas_dir, error)) {
        if (entry.is_regular_file() && is_source(entry.path())) sources.push_back(entry.path());
    }
    if (error) {
        std::fprintf(stderr, "%s: %s\n", areas_dir.generic_string().c_str(),
                     error.message().c_str());
        return 2;
    }
    std::sort(sources.begin(), sources.end());
    std::size_t statements = 0;
    for (const fs::path& file : sources) {
        const fs::path inside = file.lexically_relative(areas_dir);
        const std::string where = relative_text(file, root);
        const std::string area = std::distance(inside.begin(), inside.end()) > 1
                                     ? inside.begin()->generic_string()
                                     : std::string();
        bool ok = false;
        const std::string source = read_file(file, ok);
        if (!ok) {
            std::fprintf(stderr, "%s: cannot read it\n", file.generic_string().c_str());
            return 2;
        }
        // One fault per file, table and use: its first line.
        std::set<std::pair<std::string, int>> reported;
        for (const Literal& literal : string_literals(source)) {
            std::vector<TableUse> uses;
            if (std::string named = literal.wire_key ? "" : descriptor_table(literal.text);
                schema.count(named) != 0) {
                uses.push_back({Use::Write, named});
            } else {
                uses = table_uses(literal.text);
            }
            for (const TableUse& use : uses) {
                if (schema.count(use.table) == 0) continue;
                ++statements;
                const bool writes = use.use == Use::Write;
                const std::string verb = writes ? "writes" : "reads";
                if (list_uses) {
                    std::printf("%s:%d: %s %s %s\n", where.c_str(), literal.line,
                                area.empty() ? "(no area)" : area.c_str(), verb.c_str(),
                                use.table.c_str());
                }
                if (area.empty()) {
                    if (reported.insert({use.table, 2}).second) {
                        faults.add(where, literal.line,
                                   "SQL outside an area folder " + verb + " " + use.table +
                                       " (a body belongs in src/workspace/<area>/)");
                    }
                    continue;
                }
                const std::string& owner =
                    owners.owner.count(use.table) != 0 ? owners.owner.at(use.table) : std::string();
                if (owner == area) continue;
                const auto shared = owners.shared.find(use.table);
                if (shared != owners.shared.end() && shared->second.count(area) != 0) continue;
                if (!writes) {
                    const auto reader = owners.readers.find(area);
                    if (reader != owners.readers.end() && reader->second.count(use.table) != 0) {
                        continue;
                    }
                    const auto join = owners.joins.find(area);
                    if (join != owners.joins.end() && join->second.count(use.table) != 0) continue;
                }
                bool moving = false;
                for (Moving& move : owners.moving) {
                    if (move.area == area && move.table == use.table && move.use == use.use) {
                        move.seen = true;
                        moving = true;
                    }
                }
                if (moving) continue;
                if (!reported.insert({use.table, writes ? 1 : 0}).second) continue;
                const std::string owned = owner.empty() ? "which has no owner in the map"
                                                        : "which the " + owner + " area owns";
                faults.add(where, literal.line,
                           "the " + area + " area " + verb + " " + use.table + ", " + owned +
                               (writes ? "; only the owner writes a table (call its functions)"
                                       : "; the map declares no reader or join that lets it"));
            }
        }
    }
    for (const Moving& move : owners.moving) {
        if (!move.seen) {
            faults.add(map_name, move.line,
                       "being moved: the " + move.area + " area no longer " +
                           (move.use == Use::Write ? "writes " : "reads ") + move.table +
                           "; remove this line");
        }
    }

    if (!faults.lines.empty()) {
        for (const std::string& line : faults.lines) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "table owners: %zu fault(s)\n", faults.lines.size());
        return 1;
    }
    std::printf("table owners: %zu tables, %zu files, %zu table uses, each one the map allows\n",
                schema.size(), sources.size(), statements);
    return 0;
}
