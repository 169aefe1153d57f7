/*
 * Checks text folding and the search conditions built on it, first by calling the C++ functions
 * directly and then by running SQL against a real SQLite database. A typed term goes through
 * tv_norm_text, then search_tokens, then build_search_clause or build_match_clause, which give SQL
 * text with its parameters in placeholder order. The column side is folded inside SQLite by the
 * same rules, so both sides meet in one spelling. The TvNormSql fixture opens a database and
 * registers the SQL functions before each of its tests. Clause texts are compared word for word,
 * so rewording the generated SQL means changing the expectations here too.
 */
#include "db/text_fold.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "db/rows.h"
#include "support/temp_dir.h"

using tolvane::testing::TempDir;

namespace tolvane::db {
namespace {

// One row of the folding table; what is printed when the row fails, since the input itself may be
// invisible characters or invalid bytes.
struct FoldCase {
    const char* what;
    std::string input;
    std::string folded;
};

// The malformed rows fix how many U+FFFD come out. E2 82 is a good start of a three-byte character
// that ends too soon, so the pair becomes one. E0 must be followed by A0 to BF, so in E0 80
// neither byte belongs to a sequence and two come out. ED A0 80 gives three for the same reason:
// ED allows 80 to 9F as its second byte.
TEST(TextFold, foldTable) {
    const FoldCase cases[] = {
        // Letter case and Latin accents.
        {"accents and case", "ÉCRAN Cassé", "ecran casse"},
        {"a family", "ÀÁÂÃÄÅ àáâãäå", "aaaaaa aaaaaa"},
        {"c e i n", "Çç ÈÉÊË èéêë ÌÍÎÏ ìíîï Ññ", "cc eeee eeee iiii iiii nn"},
        {"o u y", "ÒÓÔÕÖ òóôõö ÙÚÛÜ ùúûü Ýý ÿŸ", "ooooo ooooo uuuu uuuu yy yy"},
        {"Latin kept as letters", "Ærø æðøþßœ", "ærø æðøþßœ"},
        {"Latin above U+00FF lower-cased only", "ĀČŁŞ āčłş", "āčłş āčłş"},
        {"dotted capital I", "İ", "i\u0307"},
        {"capital sigma without context", "ΣΟΣ", "σοσ"},
        {"Cyrillic", "ДОМ", "дом"},
        {"signs whose lower case has an accent", "\u212B\u212A", "ak"},
        {"four-byte letters", "\U00010400\U0001F600", "\U00010428\U0001F600"},
        {"long ASCII run", "ABCDEFGHIJKLMNOP-QRSTUVWXYZ", "abcdefghijklmnop qrstuvwxyz"},
        // Arabic letters, marks and tatweel.
        {"alef with hamza and teh marbuta", "أسامة", "اسامه"},
        {"alef variants", "آ أ إ ٱ ا", "ا ا ا ا ا"},
        {"waw with hamza", "مؤمن", "مومن"},
        {"alef maksura", "مستشفى", "مستشفي"},
        {"yeh with hamza", "ئ", "ي"},
        {"harakat", "مُحَمَّد", "محمد"},
        {"every removed mark", "ب\u064B\u064C\u064D\u064E\u064F\u0650\u0651\u0652\u0670ب", "بب"},
        {"tatweel", "كـــبير", "كبير"},
        {"lone hamza and later marks kept", "ء\u0653\u065F", "ء\u0653\u065F"},
        {"Arabic punctuation kept", "،؛؟٪٫٬", "،؛؟٪٫٬"},
        // Digits.
        {"Arabic-Indic digits", "١٢٣ ٠٩", "123 09"},
        {"Eastern Arabic-Indic digits", "۱۲۳ ۰۹", "123 09"},
        {"ASCII digits", "0123456789", "0123456789"},
        // Separators and blanks: one space each, nothing collapsed or trimmed.
        {"dash and slash", "a-b/c", "a b c"},
        {"double separator", "a--b", "a  b"},
        {"two spaces kept", "a  b", "a  b"},
        {"parentheses", "(x)", " x "},
        {"leading space kept", " x", " x"},
        {"ASCII punctuation", "\"'()*+,-./:;[\\]_|", std::string(17, ' ')},
        {"ASCII kept as is", "!#$%&<=>?@^`{}~", "!#$%&<=>?@^`{}~"},
        {"control blanks", "\t\n\v\f\r", "     "},
        {"Unicode blanks", "\u0085\u00A0\u1680\u2000\u2005\u200A\u2028\u2029\u202F\u205F\u3000",
         std::string(11, ' ')},
        {"invisible marks", "\u200B\u200C\u200D\u200E\u200F\u202A\u202B\u202C\u202D\u202E\uFEFF",
         std::string(11, ' ')},
        {"guillemets", "«x»", " x "},
        {"other dashes kept", "a\u2014b\u2013c", "a\u2014b\u2013c"},
        // Not UTF-8: each bad sequence is one U+FFFD.
        {"stray byte",
         "a\xFF"
         "b",
         "a\uFFFDb"},
        {"truncated sequence", "x\xE2\x82", "x\uFFFD"},
        {"bad second byte", "\xE0\x80", "\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"overlong", "\xC0\xAF", "\uFFFD\uFFFD"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        // The comparison is byte for byte, so a result that looks alike but is composed
        // differently fails. EXPECT lets the remaining rows run after a mismatch.
        EXPECT_EQ(tv_norm_text(c.input), c.folded) << c.what;
    }
}

TEST(TextFold, separatorTest) {
    const char32_t separators[] = {
        0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20, 0x85,  0xA0, 0x1680, 0x2000, 0x2007, 0x200A,
        0x2028, 0x2029, 0x202F, 0x205F, 0x3000, U'"', U'\'', U'(', U')',   U'*',   U'+',   U',',
        U'-',   U'.',   U'/',   U':',   U';',   U'[', U'\\', U']', U'_',   U'|',   0xAB,   0xBB,
    };
    // The cast makes a failure print the code point as a hexadecimal number.
    for (char32_t c : separators)
        EXPECT_TRUE(is_fold_separator(c)) << std::hex << static_cast<std::uint32_t>(c);
    // Being a separator is narrower than folding to a space. U+200B, U+200E, U+202A and U+FEFF are
    // refused here although tv_norm_text turns them into spaces; tatweel (U+0640) is dropped by
    // folding, while the Arabic comma and the em dash are kept as they are.
    const char32_t others[] = {
        U'a', U'0', U'!',   U'#',   U'&',   U'<',   U'@',   U'^',   U'`',   U'{',
        U'}', U'~', 0x200B, 0x200E, 0x202A, 0xFEFF, 0x060C, 0x2014, 0x0640, 0x1F600,
    };
    for (char32_t c : others)
        EXPECT_FALSE(is_fold_separator(c)) << std::hex << static_cast<std::uint32_t>(c);
}

TEST(TextFold, searchTokens) {
    struct Case {
        std::string term;  // as typed; folded first
        std::vector<std::string> tokens;
    };
    // The list stops at eight tokens: the ten-word term loses "neuf" and "dix" without an error. A
    // term of separators, blanks or a lone tatweel gives an empty list, not a list with an empty
    // token.
    const std::vector<Case> cases = {
        {"iPhone 13", {"iphone", "13"}},
        {"  Écran   cassé ", {"ecran", "casse"}},
        {"a-b/c", {"a", "b", "c"}},
        {"", {}},
        {"--", {}},
        {"ـ", {}},
        {" \u00A0\u200B ", {}},
        {"un deux trois quatre cinq six sept huit neuf dix",
         {"un", "deux", "trois", "quatre", "cinq", "six", "sept", "huit"}},
        {"شاشة سامسونج ١٢", {"شاشه", "سامسونج", "12"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(search_tokens(tv_norm_text(c.term)), c.tokens) << c.term;
    }
    // Unfolded separators cut as well.
    EXPECT_EQ(search_tokens("a\u00A0b\u3000c"), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TextFold, searchClause) {
    // Without tokens there is no clause at all, so a caller has to test the optional before adding
    // a condition to its query.
    EXPECT_FALSE(build_search_clause("g.name", {}).has_value());

    // "iphone" has six characters and may stand anywhere in the text; "13" has two and must begin
    // a word. The word start is found by putting a space before both text and token: ' 13' occurs
    // in ' iphone 130' but not in ' iphone 113'.
    auto clause = build_search_clause("g.name", search_tokens(tv_norm_text("iPhone 13")));
    ASSERT_TRUE(clause.has_value());
    EXPECT_EQ(clause->sql,
              "(instr(tv_norm(g.name), ?) > 0 AND instr(' ' || tv_norm(g.name), ' ' || ?) > 0)");
    // One parameter per token, in the order of the question marks; another order would search for
    // "13" anywhere and for "iphone" at word starts.
    EXPECT_EQ(clause->params, (std::vector<std::string>{"iphone", "13"}));

    // Length in characters, not bytes: 'éé' is two characters (word start),
    // 'شاش' is three (anywhere).
    const std::pair<const char*, const char*> conditions[] = {
        {"e", "instr(' ' || tv_norm(x), ' ' || ?) > 0"},
        {"éé", "instr(' ' || tv_norm(x), ' ' || ?) > 0"},
        {"abc", "instr(tv_norm(x), ?) > 0"},
        {"شاش", "instr(tv_norm(x), ?) > 0"},
    };
    // 'éé' takes four bytes in UTF-8, so a length counted in bytes would give it the "anywhere"
    // form and fail here.
    for (const auto& [token, sql] : conditions) {
        EXPECT_EQ(search_token_condition(token, "x"), sql) << token;
    }
    // The 'éé' row hands unfolded text straight to the condition. On the usual path the accent is
    // gone before the length is looked at.
    EXPECT_EQ(search_tokens(tv_norm_text("é")), (std::vector<std::string>{"e"}));
}

// Gives each test its own database file with the folding functions registered, so tables made by
// one test do not reach another.
class TvNormSql : public ::testing::Test {
  protected:
    // A failed ASSERT here makes GoogleTest skip the test body, which is why the tests use db_
    // without checking that it holds a connection.
    void SetUp() override {
        auto opened = Connection::open(tmp_ / "fold.db",
                                       kOpenReadWrite | kOpenCreate | kOpenUri | kOpenNoMutex);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        db_.emplace(std::move(opened).value());
        // SQLite keeps application functions per connection, so this has to follow the open and be
        // repeated for another connection. The tests use tv_norm, tv_lower, tv_match and
        // tv_match_keyed with no further registration step.
        auto registered = register_tv_norm(*db_);
        ASSERT_TRUE(registered.ok()) << registered.error().message;
    }

    // tv_norm(value) and its type, as "type:text".
    std::string norm(const SqlValue& value) {
        // ?1 appears twice but is bound once. typeof tells an empty text from NULL, which would
        // otherwise be easy to confuse.
        auto stmt = db_->prepare("SELECT typeof(tv_norm(?1)), tv_norm(?1)");
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a string.
        EXPECT_TRUE(stmt.ok());
        const std::array<SqlValue, 1> params{value};
        EXPECT_TRUE(stmt->bind_all(params).ok());
        auto row = stmt->step();
        EXPECT_TRUE(row.ok() && *row);
        return stmt->column_text(0).value() + ":" + stmt->column_text(1).value();
    }

    // Declared before db_ so that it is destroyed after it: the connection closes before the
    // directory object goes.
    TempDir tmp_;
    std::optional<Connection> db_;
};

// A number is first written as decimal text and then folded: -12 becomes "-12", whose dash turns
// into a space, giving " 12"; 1.5 gives "1 5". 2.0 loses its fraction, and 1e20 and 1e-7 are
// written out without an exponent. NULL and blobs give an empty text, not NULL.
TEST_F(TvNormSql, convertsEveryArgumentType) {
    // These bytes would read "AB" as text, so the empty result shows that a blob is not taken for
    // text.
    const std::uint8_t bytes[] = {0x41, 0x42};
    // A named variable because the case below takes a view of it, which must stay valid until the
    // loop has bound it.
    const std::string invalid = "a\xFF";
    struct Case {
        SqlValue value;
        std::string result;
    };
    const std::vector<Case> cases = {
        {std::string_view("ÉCRAN-Cassé"), "text:ecran casse"},
        {std::string_view(invalid), "text:a\uFFFD"},
        {std::string_view(""), "text:"},
        {std::int64_t{-12}, "text: 12"},
        {std::int64_t{1234567890123}, "text:1234567890123"},
        {1.5, "text:1 5"},
        {2.0, "text:2"},
        {0.1, "text:0 1"},
        {-0.25, "text: 0 25"},
        {1e20, "text:100000000000000000000"},
        {1e-7, "text:0 0000001"},
        {nullptr, "text:"},
        {std::span<const std::uint8_t>(bytes), "text:"},
    };
    for (const auto& c : cases) EXPECT_EQ(norm(c.value), c.result) << c.result;
}

TEST_F(TvNormSql, isARegisteredDeterministicFunctionOfOneArgument) {
    // tv_norm has a fixed argument count, so SQLite refuses a wrong call while preparing it, with
    // its own message. tv_match differs: its empty call fails when run.
    auto none = db_->prepare("SELECT tv_norm()");
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().message, "wrong number of arguments to function tv_norm()");
    EXPECT_FALSE(db_->prepare("SELECT tv_norm('a', 'b')").ok());
    // Only a deterministic function may appear in an index expression.
    auto indexed =
        db_->exec("CREATE TABLE g (name TEXT); CREATE INDEX g_fold ON g (tv_norm(name));");
    EXPECT_TRUE(indexed.ok()) << indexed.error().message;
}

// tv_lower is the program's Unicode lower case, where SQLite's lower()
// folds ASCII letters only.
TEST_F(TvNormSql, tvLowerIsTheUnicodeLowerCase) {
    // Unlike tv_norm, tv_lower keeps accents, spaces and punctuation. sqlite_lower holds what the
    // built-in function gives for the same value: "ÉLECTRICITÉ" becomes "ÉlectricitÉ" there.
    struct Case {
        SqlValue value;
        std::string lowered;
        std::string sqlite_lower;
    };
    const std::vector<Case> cases = {
        {std::string_view("Électricité"), "électricité", "Électricité"},
        {std::string_view("ÉLECTRICITÉ"), "électricité", "ÉlectricitÉ"},
        {std::string_view(" Salaires "), " salaires ", " salaires "},
        {std::string_view("ΣΟΦΙΑ İ"), "σοφια i\u0307", "ΣΟΦΙΑ İ"},
        {std::string_view("كهرباء"), "كهرباء", "كهرباء"},
        {std::int64_t{12}, "12", "12"},
        {nullptr, "", ""},
    };
    // lower(NULL) is NULL and needs the COALESCE to be read as text; tv_lower needs none because
    // it returns an empty text itself.
    auto stmt = db_->prepare("SELECT tv_lower(?1), COALESCE(lower(?1), '')");
    ASSERT_TRUE(stmt.ok()) << stmt.error().message;
    for (const Case& c : cases) {
        const std::array<SqlValue, 1> params{c.value};
        ASSERT_TRUE(stmt->bind_all(params).ok());
        auto row = stmt->step();
        ASSERT_TRUE(row.ok() && *row);
        EXPECT_EQ(stmt->column_text(0).value(), c.lowered);
        EXPECT_EQ(stmt->column_text(1).value(), c.sqlite_lower);
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so the
        // next case depends on this.
        stmt->reset();
    }
    auto indexed = db_->exec("CREATE TABLE m (c TEXT); CREATE INDEX m_lower ON m (tv_lower(c));");
    EXPECT_TRUE(indexed.ok()) << indexed.error().message;
}

// Runs the generated clauses over stored rows, folding the term and the columns alike. "13" finds
// 'iPhone 130' but not 'iphone 113', "s" finds 'samsung s21' but not 'galaxy xs', and "12" finds
// the digits '١٢'. "nokia samsung" finds nothing, as both tokens must stand in the same row.
TEST_F(TvNormSql, searchClauseFindsFoldedSpellings) {
    ASSERT_TRUE(db_->exec("CREATE TABLE goods (id INTEGER PRIMARY KEY, name TEXT, brand TEXT);"
                          "INSERT INTO goods (name, brand) VALUES"
                          " ('Écran iPhone 13', 'Apple'),"  // 1
                          " ('iPhone 130', NULL),"          // 2
                          " ('iphone 113', ''),"            // 3
                          " ('samsung s21', 'Samsung'),"    // 4
                          " ('galaxy xs', ''),"             // 5
                          " ('شاشة أسامة', 'رقم ١٢'),"      // 6
                          " ('Batterie', 'Nokia');")        // 7
                    .ok());
    // Joining with a NULL gives NULL in SQL, so without COALESCE row 2, whose brand is NULL, could
    // not be found. The space between the columns lets the brand begin a word.
    const std::string column = "COALESCE(name, '') || ' ' || COALESCE(brand, '')";
    struct Case {
        const char* term;
        std::vector<std::int64_t> ids;
    };
    const Case cases[] = {
        {"ecran", {1}},
        {"13", {1, 2}},
        {"iphone 13", {1, 2}},
        {"s", {4}},
        {"اسامة", {6}},
        {"12", {6}},
        {"شاشه", {6}},
        {"ERIE", {7}},
        {"apple 13 écran", {1}},
        {"nokia samsung", {}},
        // A short word may begin the second column; a long one may not
        // straddle two columns.
        {"ap", {1}},
        {"sa", {4}},
        {"no", {7}},
        {"13apple", {}},
        {"ieno", {}},
    };
    // Runs a clause and returns the matching ids in ascending order, the order the cases list them
    // in. A failed query returns {-1}, which no stored row has, so it cannot pass for an expected
    // empty result.
    const auto ids_of = [&](const SearchClause& clause) {
        auto stmt = db_->prepare("SELECT id FROM goods WHERE " + clause.sql + " ORDER BY id");
        EXPECT_TRUE(stmt.ok()) << stmt.error().message;
        std::vector<SqlValue> params(clause.params.begin(), clause.params.end());
        auto ids = query_collect<std::int64_t>(*stmt, params,
                                               [](Statement& s) { return s.column_int64(0); });
        EXPECT_TRUE(ids.ok()) << ids.error().message;
        return ids.ok() ? *ids : std::vector<std::int64_t>{-1};
    };
    for (const auto& c : cases) {
        const auto tokens = search_tokens(tv_norm_text(c.term));
        // The joined text's token conditions, and tv_match over the columns
        // themselves, find the same rows.
        auto clause = build_search_clause(column, tokens);
        // The columns are passed as a plain list without COALESCE, since tv_match takes a NULL
        // column as an empty text.
        auto match = build_match_clause("name, brand", tokens);
        ASSERT_TRUE(clause.has_value() && match.has_value()) << c.term;
        EXPECT_EQ(ids_of(*clause), c.ids) << c.term;
        EXPECT_EQ(ids_of(*match), c.ids) << "tv_match: " << c.term;
    }
}

TEST_F(TvNormSql, matchClauseShapeAndArguments) {
    EXPECT_FALSE(build_match_clause("a, b", {}).has_value());
    auto clause = build_match_clause("a, b", {"iphone", "13"});
    ASSERT_TRUE(clause.has_value());
    EXPECT_EQ(clause->sql, "tv_match(?, a, b) = 1");
    // All tokens travel in one parameter, separated by line feeds, so the SQL has one placeholder
    // whatever their number. Folding turns line feeds and tabs into spaces, so a folded token
    // cannot contain either delimiter.
    EXPECT_EQ(clause->params, (std::vector<std::string>{"iphone\n13"}));

    // The word rules are those of the joined clause: '12' begins the text of 120, and 2.5 folds to
    // "2 5", where '5' begins a word, but 'ot' is two characters inside 'lot' and fails. An empty
    // token list matches when there is a column, yet a call without columns gives 0.
    struct Case {
        const char* sql;
        std::int64_t expected;
    };
    // Numbers count by their decimal text, NULL as an empty text; empty
    // lines among the tokens are skipped; no column finds nothing.
    const Case cases[] = {
        {"SELECT tv_match('12', 'lot', 120)", 1},
        {"SELECT tv_match('2' || char(10) || '5', 'prix', 2.5)", 1},
        {"SELECT tv_match('lot' || char(10) || char(10) || 'x', 'lot', NULL, 'x')", 1},
        {"SELECT tv_match('ot', 'lot')", 0},
        {"SELECT tv_match('', 'lot')", 1},
        {"SELECT tv_match('lot')", 0},
        {"SELECT tv_match('ecran', 'ÉCRAN')", 1},
    };
    for (const auto& c : cases) {
        auto value = query_int64(*db_, c.sql);
        ASSERT_TRUE(value.ok()) << c.sql << ": " << value.error().message;
        EXPECT_EQ(*value, c.expected) << c.sql;
    }
    // The keyed form: a token also stands in a row whose key it lists.
    db::KeyedSide side{"k", {{7, 9}, {}}};
    // The key lists stand in token order: 7 and 9 belong to "sonelgaz", and "galaxy" has none. A
    // token with keys is followed by a tab and its keys joined by commas; one without keys is
    // written bare.
    auto keyed = build_match_clause("a", {"sonelgaz", "galaxy"}, &side);
    ASSERT_TRUE(keyed.has_value());
    EXPECT_EQ(keyed->sql, "tv_match_keyed(?, k, a) = 1");
    EXPECT_EQ(keyed->params, (std::vector<std::string>{"sonelgaz\t7,9\ngalaxy"}));
    // Key 9 satisfies "sonelgaz" while 'Galaxy A5' satisfies "galaxy", so the first row matches.
    // Keys compare as whole numbers: 79 is not in '7,9'. With a NULL key the text alone decides.
    const Case keyed_cases[] = {
        {"SELECT tv_match_keyed('sonelgaz' || char(9) || '7,9' || char(10) || 'galaxy', 9, "
         "'Galaxy A5')",
         1},
        {"SELECT tv_match_keyed('sonelgaz' || char(9) || '7,9' || char(10) || 'galaxy', 79, "
         "'Galaxy A5')",
         0},
        {"SELECT tv_match_keyed('sonelgaz' || char(9) || '7,9', NULL, 'Galaxy')", 0},
        {"SELECT tv_match_keyed('sonelgaz' || char(9) || '7,9', NULL, 'Sonelgaz')", 1},
        {"SELECT tv_match_keyed('galaxy', 7, 'Nokia')", 0},
    };
    for (const auto& c : keyed_cases) {
        auto value = query_int64(*db_, c.sql);
        ASSERT_TRUE(value.ok()) << c.sql << ": " << value.error().message;
        EXPECT_EQ(*value, c.expected) << c.sql;
    }

    // Preparing succeeds with no arguments because tv_match accepts a varying number of them; the
    // function itself reports the missing tokens when the statement is stepped.
    auto none = db_->prepare("SELECT tv_match()");
    ASSERT_TRUE(none.ok()) << none.error().message;
    auto stepped = query_int64(*none, {});
    ASSERT_FALSE(stepped.ok());
    EXPECT_EQ(stepped.error().message, "tv_match: the tokens are missing");
}

}  // namespace
}  // namespace tolvane::db
