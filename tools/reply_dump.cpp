// tolvane-reply-dump: runs a fixed script of command calls through the
// program's own dispatcher on a fresh workspace and prints each call and its
// reply as one JSON line, and after each area the rows of every table that
// the area's calls changed. Two builds of the program that answer alike
// print the same text, so a diff of two runs shows what a change did to the
// replies.
//
//   tolvane-reply-dump > replies.jsonl
//
// What would differ from run to run is pinned or masked here: the clock
// (one pinned moment, one second later for each call), the time zone
// (CET-1, no daylight saving), the bcrypt cost of stored PINs (the cheapest)
// and the default operator PIN; the session tokens (random) are printed as
// <token N> in their order of first appearance, the stored PIN hashes
// (randomly salted) as <pin hash>, and the temporary data folder as <data>.
//
// The script covers the workspace commands of the accounts and session,
// suppliers, cash, goods, parts, repairs (with the debt mirror, whose rows
// the table dumps show), user suggestions and audit areas: saves, edits,
// conflicts under an old row version, gone rows, refusals, lists with
// filters and pages, and figures.

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/dispatcher.h"
#include "common/clock.h"
#include "common/json.h"
#include "common/pin_hash.h"
#include "db/connection.h"
#include "db/data_dir.h"
#include "db/sqlite.h"
#include "support/fake_app_handle.h"

namespace {

using namespace tolvane;

// Ends the run at once: std::exit does not unwind the stack, so locals of main are not destroyed
// and the temporary folder stays on disk. It is for trouble with the run itself; a command's
// refusal is an ordinary result and gets printed.
[[noreturn]] void die(const std::string& text) {
    std::fprintf(stderr, "tolvane-reply-dump: %s\n", text.c_str());
    std::exit(1);
}

// Replaces what differs from run to run in a printed text.
class Masks {
  public:
    // The root is matched as plain text, so it has to be spelled the way the printed paths spell
    // it.
    explicit Masks(std::string data_root) : data_root_(std::move(data_root)) {}

    // Swaps the folder first over the whole text, then makes one pass from left to right. At each
    // position it tries a hash, a stamp and a token in that order, and copies a single character
    // if none fits. Masks put in during the pass go to `out` and are not scanned again.
    std::string apply(std::string text) {
        replace_all(text, data_root_, "<data>");
        std::string out;
        out.reserve(text.size());
        std::size_t i = 0;
        while (i < text.size()) {
            // compare() cuts its range at the end of the text, so these tests hold for the last
            // few characters too.
            if (text.compare(i, 4, "$2b$") == 0 || text.compare(i, 4, "$2a$") == 0 ||
                text.compare(i, 4, "$2y$") == 0) {
                // A bcrypt hash: "$2b$NN$" and 53 characters of salt and digest.
                out += "<pin hash>";
                // "$2b$04$" is 7 characters, and 7 + 53 = 60. A hash cut short at the end of the
                // text only moves i past the size, which ends the loop.
                i += 60;
                continue;
            }
            // A length of 0 means no stamp of the run starts here, and the test falls through to
            // the token check.
            if (std::size_t length = real_clock_stamp(text, i)) {
                // A stamp of the real clock (SQLite's CURRENT_TIMESTAMP in
                // a column's default): the one thing the pinned clock does
                // not reach.
                out += "<real clock>";
                i += length;
                continue;
            }
            // The shape alone decides: a run of exactly 64 lowercase hex digits counts, so a
            // digest of that length is numbered like a token.
            if (is_hex_run(text, i, 64)) {
                const std::string token = text.substr(i, 64);
                auto known = tokens_.find(token);
                if (known == tokens_.end()) {
                    // The size is read before the insertion, so the first token gets 1 and the
                    // next new one 2. The map lives as long as this object, so a token seen in a
                    // login reply keeps its number in later calls and in the table rows.
                    known = tokens_.emplace(token, tokens_.size() + 1).first;
                }
                out += "<token " + std::to_string(known->second) + ">";
                i += 64;
                continue;
            }
            out += text[i++];
        }
        return out;
    }

    // The span of the real clock over which the run takes place.
    void real_clock_from(std::time_t start) { real_start_ = start - 2; }
    // Both ends get two seconds of slack, since stamps carry whole seconds. Until both setters
    // have been called the span is 1970-01-01 00:00:00 alone and practically no stamp is masked.
    void real_clock_until(std::time_t end) { real_end_ = end + 2; }

  private:
    // The length of a "YYYY-MM-DD HH:MM:SS" (or with a T) at `at` that names
    // a moment of the run's real span, read as UTC or as local time; else 0.
    std::size_t real_clock_stamp(const std::string& text, std::size_t at) const {
        // "d" stands for a digit, "?" for a space or a T, and the rest for itself. The shape is 19
        // characters long, which is also the length returned for a match.
        static constexpr std::string_view kShape = "dddd-dd-dd?dd:dd:dd";
        if (at + kShape.size() > text.size()) return 0;
        for (std::size_t k = 0; k < kShape.size(); ++k) {
            const char c = text[at + k];
            if (kShape[k] == 'd' && (c < '0' || c > '9')) return 0;
            if (kShape[k] == '-' && c != '-') return 0;
            if (kShape[k] == ':' && c != ':') return 0;
            if (kShape[k] == '?' && c != ' ' && c != 'T') return 0;
        }
        std::tm parts{};
        // Each piece was checked to be digits above, so stoi cannot throw here. In "2026-02-10
        // 09:00:00" the year starts at 0, the month at 5, the day at 8 and the time parts at 11,
        // 14 and 17. tm counts years from 1900 and months from 0.
        parts.tm_year = std::stoi(text.substr(at, 4)) - 1900;
        parts.tm_mon = std::stoi(text.substr(at + 5, 2)) - 1;
        parts.tm_mday = std::stoi(text.substr(at + 8, 2));
        parts.tm_hour = std::stoi(text.substr(at + 11, 2));
        parts.tm_min = std::stoi(text.substr(at + 14, 2));
        parts.tm_sec = std::stoi(text.substr(at + 17, 2));
        // Copied before timegm, which normalizes the fields of the struct it is given. mktime then
        // has to start from the same untouched parts.
        std::tm local = parts;
        const std::time_t as_utc = ::timegm(&parts);
        // A negative value leaves it to mktime to find out whether daylight saving applies.
        local.tm_isdst = -1;
        const std::time_t as_local = std::mktime(&local);
        // Under CET-1 the two readings of one text lie an hour apart: "10:00:00" is 10:00 UTC if
        // read as UTC and 09:00 UTC if read as local time. Either one inside the span is enough. A
        // stamp outside it, such as a pinned one when the run takes place on another day, is
        // printed as it is.
        const auto within = [&](std::time_t t) { return t >= real_start_ && t <= real_end_; };
        return within(as_utc) || within(as_local) ? kShape.size() : 0;
    }

    // Uppercase digits do not count, so a token written in capitals would be printed unmasked.
    static bool hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
    // Holds only for a run of exactly `length` digits. The neighbours on both sides are checked,
    // so a run of 65 digits matches neither at its first character nor at its second.
    static bool is_hex_run(const std::string& text, std::size_t at, std::size_t length) {
        if (at + length > text.size()) return false;
        if (at > 0 && hex(text[at - 1])) return false;
        if (at + length < text.size() && hex(text[at + length])) return false;
        for (std::size_t k = 0; k < length; ++k) {
            if (!hex(text[at + k])) return false;
        }
        return true;
    }
    static void replace_all(std::string& text, const std::string& from, const std::string& to) {
        // An empty text is found at every position, and each replacement would push the end
        // further away, so the loop below would not finish.
        if (from.empty()) return;
        // The search goes on behind the inserted text, so a replacement that contains `from` is
        // not replaced again.
        for (std::size_t at = text.find(from); at != std::string::npos;
             at = text.find(from, at + to.size())) {
            text.replace(at, from.size(), to);
        }
    }

    std::string data_root_;
    // Token text to its number, counted from 1 in order of first appearance.
    std::map<std::string, std::size_t> tokens_;
    std::time_t real_start_ = 0;
    std::time_t real_end_ = 0;
};

// Runs the script's calls and prints their lines. It keeps references to the masks and the pinned
// clock, so both must outlive it; main declares them first. Calls and table dumps share one object
// because the time, the token numbers and the last seen rows carry over from area to area.
class Dump {
  public:
    // `start` itself is never the time of a call, because the clock moves before each one: the
    // first call runs one second after it.
    Dump(Masks& masks, clock::ScopedClock& pinned, clock::TimePoint start)
        : masks_(masks), pinned_(pinned), now_(start) {}

    // Runs one call and prints it with its reply; returns the reply's JSON
    // value (null for a refusal).
    json::Value call(std::string_view name, std::string_view args_text) {
        // The arguments are part of the script, so text that does not parse is a mistake in the
        // script and ends the run instead of being printed as a reply.
        auto args = json::parse(args_text);
        if (!args) die("bad script arguments of " + std::string(name) + ": " + std::string(args_text));
        // The step comes before the dispatch and also for an unknown command, so the time of a
        // call depends only on its place in the script. Inserting a call shifts the time of every
        // later one by a second, which can show up in a diff.
        now_ += std::chrono::seconds(1);
        pinned_.set(now_);
        // Each call gets a TestCall of its own, while the app handle is shared by all of them.
        testing::TestCall call(std::string(name), *args);
        // A false result is taken to mean that the table has no such command. The line is still
        // printed, but the call is left out of the count.
        if (!app::invoke_dispatch(app::command_table(), app_, call.call)) {
            print(name, *args, "unknown", json::Value(std::string("no such command")));
            return json::Value();
        }
        const std::string reply = call.reply();
        json::Value value;
        // The reply arrives as text with its outcome in front: "ok " is followed by JSON, "err "
        // by a message. The substr offsets 3 and 4 are the lengths of these prefixes and must
        // change with them.
        if (reply.starts_with("ok ")) {
            auto parsed = json::parse(std::string_view(reply).substr(3));
            if (!parsed) die("unreadable reply of " + std::string(name) + ": " + reply);
            value = *parsed;
            print(name, *args, "ok", value);
        } else if (reply.starts_with("err ")) {
            print(name, *args, "error", json::Value(reply.substr(4)));
        } else {
            // A reply in neither form is printed whole under a key of its own, and the caller gets
            // null as for a refusal.
            print(name, *args, "answers", json::Value(reply));
        }
        ++calls_;
        return value;
    }

    // Prints the rows of every table that changed since the last look.
    void tables(db::Connection& connection, std::string_view after) {
        // Sorting by name keeps the order of the dump independent of the order in which tables
        // were created. The LIKE pattern leaves out SQLite's own tables, such as sqlite_sequence.
        auto names = connection.prepare(
            "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
            "ORDER BY name");
        if (!names) die("cannot list the tables");
        std::vector<std::string> tables;
        while (true) {
            auto row = names->step();
            // step() has two layers: an empty result is a failure and ends the run, while a false
            // value inside it means that there are no more rows.
            if (!row) die("cannot list the tables");
            if (!*row) break;
            tables.push_back(*names->column_text(0));
        }
        for (const std::string& table : tables) {
            // The table is compared as one text, so a change in a single row prints all its rows.
            // The comparison uses the unmasked text: a new PIN hash counts as a change although
            // old and new both print as <pin hash>.
            std::string text = rows_of(connection, table);
            // A table not seen before counts as "[]", the text of no rows, so one that is empty
            // from the start prints nothing. One that has lost its last row prints "[]" once. The
            // reference points into the map, so the assignment below updates the stored text.
            std::string& before = seen_.try_emplace(table, "[]").first->second;
            if (text == before) continue;
            before = text;
            // The rows are JSON text already, so the line is put together by hand around them;
            // only the two names go through the writer for quoting and escaping.
            std::string line = "{\"after\":" + json::write(json::Value(std::string(after))) +
                               ",\"table\":" + json::write(json::Value(table)) + ",\"rows\":" +
                               text + "}";
            std::printf("%s\n", masks_.apply(std::move(line)).c_str());
        }
    }

    int calls() const { return calls_; }

  private:
    // Writes one line such as {"call":"manual_cash_delete","args":{"id":2},"ok":...}, with the
    // outcome itself as the key of the last member. The masks run over the whole line, so a token
    // passed as an argument is masked like one in a reply.
    void print(std::string_view name, const json::Value& args, std::string_view outcome,
               const json::Value& value) {
        json::Object line{{"call", json::Value(std::string(name))},
                          {"args", args},
                          {std::string(outcome), value}};
        std::printf("%s\n", masks_.apply(json::write(json::Value(std::move(line)))).c_str());
    }

    static std::string rows_of(db::Connection& connection, const std::string& table) {
        // rowid gives rows a fixed order. A WITHOUT ROWID table has no such column, so this
        // statement fails to prepare and the plain SELECT below reads the table in SQLite's own
        // scan order.
        auto stmt = connection.prepare("SELECT * FROM \"" + table + "\" ORDER BY rowid");
        if (!stmt) {
            stmt = connection.prepare("SELECT * FROM \"" + table + "\"");
            if (!stmt) die("cannot read table " + table);
        }
        json::Array rows;
        while (true) {
            auto more = stmt->step();
            if (!more) die("cannot read table " + table);
            if (!*more) break;
            json::Array row;
            for (int i = 0; i < stmt->column_count(); ++i) {
                // SQLite keeps a type with each value, not just with the column, so the type is
                // asked for every cell. The same column can print a number in one row and a text
                // in the next.
                switch (stmt->column_type(i)) {
                    case db::ColumnType::Null:
                        row.emplace_back();
                        break;
                    case db::ColumnType::Integer:
                        row.emplace_back(static_cast<long long>(*stmt->column_int64(i)));
                        break;
                    case db::ColumnType::Real:
                        row.emplace_back(*stmt->column_double(i));
                        break;
                    case db::ColumnType::Text: {
                        // The text comes back empty if it cannot be read as UTF-8; the placeholder
                        // keeps the cell in its place and the line valid JSON.
                        auto text = stmt->column_text(i);
                        row.emplace_back(text ? *text : std::string("<not UTF-8>"));
                        break;
                    }
                    case db::ColumnType::Blob:
                        // Only the size is printed, so a blob makes its table count as changed
                        // only when its length changes.
                        row.emplace_back("<blob of " + std::to_string(stmt->column_blob(i).size()) +
                                         " bytes>");
                        break;
                }
            }
            rows.emplace_back(std::move(row));
        }
        return json::write(json::Value(std::move(rows)));
    }

    // Not owned, see the class comment.
    Masks& masks_;
    clock::ScopedClock& pinned_;
    clock::TimePoint now_;
    testing::FakeAppHandle app_;
    // Rows of each table as last dumped, by table name, before masking.
    std::map<std::string, std::string> seen_;
    int calls_ = 0;
};

// --- The script -------------------------------------------------------------

void accounts_and_session(Dump& d) {
    // The calls here build on each other. Later ones name accounts by number, counting on 1 for
    // admin, 2 for Nadia and 3 for Karim, so a new save belongs after these or the numbers must be
    // adjusted. This first list shows the accounts before anything has changed.
    d.call("dashboard_accounts_pick_list", "{}");
    d.call("dashboard_account_login", R"({"loginCode":"  ","pin":""})");
    d.call("dashboard_account_login", R"({"loginCode":"admin","pin":"9999"})");
    d.call("dashboard_account_login", R"({"loginCode":"nobody","pin":"0000"})");
    // The reply is kept because its session token is needed for the logout at the end of this
    // area. The PIN works only until the change further down.
    const json::Value admin = d.call("dashboard_account_login", R"({"loginCode":"admin","pin":"0000"})");
    d.call("dashboard_account_login", R"({"loginCode":"admin"})");
    d.call("dashboard_accounts_admin_list", R"({"operatorAccountId":1,"operatorPin":"0000"})");
    // Four attempts at a new PIN: equal to the current one, with a wrong current PIN, too short
    // with two digits, and at last 0000 to 2468. Each later call by operator 1 gives 2468, apart
    // from the next one, which tries the old PIN on purpose.
    d.call("dashboard_account_change_own_pin",
           R"({"accountId":1,"currentPin":"0000","newPin":"0000"})");
    d.call("dashboard_account_change_own_pin",
           R"({"accountId":1,"currentPin":"1111","newPin":"2468"})");
    d.call("dashboard_account_change_own_pin",
           R"({"accountId":1,"currentPin":"0000","newPin":"24"})");
    d.call("dashboard_account_change_own_pin",
           R"({"accountId":1,"currentPin":"0000","newPin":"2468"})");
    d.call("dashboard_accounts_admin_list", R"({"operatorAccountId":1,"operatorPin":"0000"})");
    d.call("dashboard_accounts_admin_list", R"({"operatorAccountId":1,"operatorPin":"2468"})");
    d.call("dashboard_accounts_admin_list", R"({"operatorAccountId":9,"operatorPin":"2468"})");
    // An object left open after "payload":, so each call below appends the payload and one more
    // closing brace. permissionsJson is itself JSON inside a string, hence its escaped quotes.
    const std::string save = R"({"operatorAccountId":1,"operatorPin":"2468","payload":)";
    d.call("dashboard_account_save",
           save + R"({"id":0,"displayName":"Nadia","loginCode":"nadia","pin":"1357",)"
                  R"("isAdmin":false,"permissionsJson":"{\"repairs\":\"edit\"}","active":true}})");
    // The login code of the account before, with another name and PIN: the case of a duplicate
    // code.
    d.call("dashboard_account_save",
           save + R"({"id":0,"displayName":"Nadia B","loginCode":"nadia","pin":"1358",)"
                  R"("isAdmin":false,"permissionsJson":"{}","active":true}})");
    d.call("dashboard_account_save",
           save + R"({"id":0,"displayName":"Karim","loginCode":"karim","pin":"0000",)"
                  R"("isAdmin":true,"permissionsJson":"{}","active":false}})");
    // An edit with a null PIN. The login as nadia with 1357 further down shows whether the stored
    // PIN survived it.
    d.call("dashboard_account_save",
           save + R"({"id":2,"displayName":"Nadia Benali","loginCode":"nadia","pin":null,)"
                  R"("isAdmin":false,"permissionsJson":"{\"repairs\":\"view\"}","active":true}})");
    // The operator takes the admin right from its own account while the other admin, Karim, is
    // inactive.
    d.call("dashboard_account_save",
           save + R"({"id":1,"displayName":"Admin","loginCode":"admin",)"
                  R"("isAdmin":false,"permissionsJson":"{}","active":true}})");
    d.call("dashboard_account_save", save + R"({"id":0,"displayName":"Sans code"}})");
    d.call("dashboard_account_save",
           save + R"({"id":42,"displayName":"Personne","loginCode":"personne","pin":"4321",)"
                  R"("isAdmin":false,"permissionsJson":"{}","active":true}})");
    // Nadia's first PIN, and an account without the admin right for the call after this one.
    const json::Value nadia = d.call("dashboard_account_login", R"({"loginCode":"nadia","pin":"1357"})");
    d.call("dashboard_accounts_admin_list", R"({"operatorAccountId":2,"operatorPin":"1357"})");
    // Karim's PIN is right but the account was saved as inactive.
    d.call("dashboard_account_login", R"({"loginCode":"karim","pin":"0000"})");
    // The operator as its own target, then account 3 twice, so that the second time the row has
    // been asked away already, and last a number that was never given out.
    d.call("dashboard_account_delete",
           R"({"operatorAccountId":1,"operatorPin":"2468","targetAccountId":1})");
    d.call("dashboard_account_delete",
           R"({"operatorAccountId":1,"operatorPin":"2468","targetAccountId":3})");
    d.call("dashboard_account_delete",
           R"({"operatorAccountId":1,"operatorPin":"2468","targetAccountId":3})");
    d.call("dashboard_account_delete",
           R"({"operatorAccountId":1,"operatorPin":"2468","targetAccountId":77})");
    d.call("dashboard_accounts_pick_list", "{}");
    d.call("dashboard_accounts_admin_list", R"({"operatorAccountId":1,"operatorPin":"2468"})");
    // Pointers, so that the two replies are not copied into the list. If a login was refused its
    // value is null, the token becomes an empty text and the logout is still called, which keeps
    // the number of calls and the pinned times the same.
    for (const json::Value* login : {&admin, &nadia}) {
        const json::Value* token = login->is_object() ? login->find_last("sessionToken") : nullptr;
        const std::string text = token && token->is_string() ? token->as_string() : "";
        d.call("dashboard_account_logout", json::write(json::Value(json::Object{
                                               {"sessionToken", json::Value(text)}})));
    }
    d.call("dashboard_account_logout", R"({"sessionToken":""})");
}

void suppliers(Dump& d) {
    // Suppliers 1 and 2 are used again by number in goods() and parts(), so these two saves must
    // stay first.
    d.call("supplier_upsert",
           R"({"supplier":{"id":0,"name":"Pièces Alger","phone":"0550 11 22 33","email":"pa@example.dz",)"
           R"("address":"Bab Ezzouar","rc":"16/00-123","nif":"0016","notes":"grossiste"}})");
    d.call("supplier_upsert", R"({"supplier":{"id":0,"name":"Oran Mobile","phone":"0770 44 55 66"}})");
    d.call("supplier_upsert", R"({"supplier":{"id":0,"name":"  ","phone":"0550"}})");
    d.call("supplier_upsert", R"({"supplier":{"id":0}})");
    // Both this save and the next carry row version 0 for supplier 1. If this one raises the
    // version, the next arrives with a stale one.
    d.call("supplier_upsert", R"({"supplier":{"id":1,"name":"Pièces Alger SARL","phone":"0550 11 22 33","rowVersion":0}})");
    d.call("supplier_upsert", R"({"supplier":{"id":1,"name":"Pièces Alger, vieux","rowVersion":0}})");
    d.call("supplier_upsert", R"({"supplier":{"id":99,"name":"Fantôme","rowVersion":0}})");
    // The same name and phone as supplier 2, so the reply shows whether an existing row is found
    // or a new one made; the call after it has a name not used before.
    d.call("supplier_ensure", R"({"name":"Oran Mobile","phone":"0770 44 55 66"})");
    d.call("supplier_ensure", R"({"name":"Constantine Tech","phone":"0661 00 00 01"})");
    d.call("supplier_ensure", R"({"name":" ","phone":""})");
    // Supplier 3 is deleted here, yet a good saved later in goods() still names it.
    d.call("supplier_delete", R"({"id":3})");
    d.call("supplier_delete", R"({"id":3})");
    d.call("supplier_delete", R"({"id":404})");
}

void cash(Dump& d) {
    // The two Arabic types mean money in and money out. This entry fills every field; the next
    // leaves out the method, note, category and account.
    d.call("manual_cash_insert",
           R"({"entry":{"id":0,"type":"دخول","label":"Apport","amount":5000,"date":"2026-02-10",)"
           R"("paymentMethod":"نقدي","note":"caisse","category":"apport","paymentAccount":""}})");
    d.call("manual_cash_insert",
           R"({"entry":{"id":0,"type":"خروج","label":"Loyer","amount":1200.5,"date":"2026-02-09"}})");
    // From here on each insert has one odd point: amount 0, a type that is neither of the two, an
    // empty label and date, and a record with nothing but its type.
    d.call("manual_cash_insert",
           R"({"entry":{"id":0,"type":"خروج","label":"Rien","amount":0,"date":"2026-02-10"}})");
    d.call("manual_cash_insert",
           R"({"entry":{"id":0,"type":"autre","label":"Type","amount":10,"date":"2026-02-10"}})");
    d.call("manual_cash_insert", R"({"entry":{"id":0,"type":"دخول","label":"","amount":10,"date":""}})");
    d.call("manual_cash_insert", R"({"entry":{"type":"دخول"}})");
    // Number 2 is the rent entry, the second insert above. The repeated call asks for the row once
    // it is gone.
    d.call("manual_cash_delete", R"({"id":2})");
    d.call("manual_cash_delete", R"({"id":2})");
}

// The argument object {"<key>": record}, the members of `extra` after the
// record's own.
std::string argument(std::string_view key, json::Object record, json::Object extra) {
    // Both objects are taken by value, so their members can be moved. With expectedQuantity 3 as
    // extra the result is {"good":{"id":1, ... ,"rowVersion":0,"expectedQuantity":3}}.
    for (json::Member& member : extra) record.push_back(std::move(member));
    json::Object wrapped;
    wrapped.emplace_back(std::string(key), json::Value(std::move(record)));
    return json::write(json::Value(std::move(wrapped)));
}

// Builds the arguments of one good_upsert. An id of 0 stands for a new good in this script, any
// other id for an edit; `extra` adds members that only some calls send.
std::string good(int id, std::string_view name, std::string_view brand, std::string_view category,
                 int quantity, double buy, double sell, int supplier, std::string_view barcode,
                 int row_version, json::Object extra = {}) {
    // Some fields follow from the parameters. The IMEI is filled only for the category spelled
    // exactly "هاتف", so the plural spelling gets none. The day is 1 + id % 9: id 0 gives
    // 2026-02-01, id 3 gives 2026-02-04 and id 99 gives 2026-02-01 again, so it stays a single
    // digit behind the fixed "0".
    json::Object o{{"id", json::Value(id)},
                   {"productName", json::Value(std::string(name))},
                   {"brand", json::Value(std::string(brand))},
                   {"model", json::Value(std::string(name) + " M")},
                   {"category", json::Value(std::string(category))},
                   {"quantity", json::Value(quantity)},
                   {"buyPrice", json::Value(buy)},
                   {"sellPrice", json::Value(sell)},
                   {"barcode", json::Value(std::string(barcode))},
                   {"imei", json::Value(std::string(category == "هاتف" ? "356938035643809" : ""))},
                   {"status", json::Value(std::string("متوفر"))},
                   {"color", json::Value(std::string("Noir"))},
                   {"ram", json::Value(std::string("8"))},
                   {"storage", json::Value(std::string("256"))},
                   {"batteryHealth", json::Value(std::string("90"))},
                   {"date", json::Value(std::string("2026-02-0") + std::to_string(1 + id % 9))},
                   {"supplierId", json::Value(supplier)},
                   {"rowVersion", json::Value(row_version)}};
    return argument("good", std::move(o), std::move(extra));
}

void goods(Dump& d) {
    // The six saves up to the phone case are counted on to become goods 1 to 6, the numbers used
    // below. Their quantities 3, 0, 1, 25, 7 and 12 give the stock filters something to tell
    // apart.
    d.call("good_upsert", good(0, "iPhone 12", "Apple", "هاتف", 3, 60000, 75000, 1, "AP12", 0));
    d.call("good_upsert", good(0, "Galaxy A52", "Samsung", "هاتف", 0, 35000, 42000, 2, "", 0));
    d.call("good_upsert", good(0, "ThinkPad T480", "Lenovo", "لابتوب", 1, 45000.5, 60000, 0, "LT480", 0));
    d.call("good_upsert", good(0, "Chargeur 20W", "Apple", "اكسسوارات", 25, 1500, 2500, 1, "CH20", 0));
    // The category is the plural of the one used for the other phones, so the filter on the
    // singular below shows whether it takes this row in. The supplier, 3, is the one that
    // suppliers() deleted.
    d.call("good_upsert", good(0, "Redmi Note 12", "Xiaomi", "هواتف", 7, 28000, 33000, 3, "RN12", 0));
    d.call("good_upsert", good(0, "Coque A52", "Samsung", "اكسسوارات", 12, 300, 800, 0, "", 0));
    d.call("good_upsert", good(0, "", "Apple", "هاتف", 1, 100, 200, 0, "", 0));
    d.call("good_upsert", good(0, "Négatif", "X", "هاتف", -2, 100, 200, 0, "", 0));
    d.call("good_upsert", R"({"good":{"id":0,"productName":"Sans prix"}})");
    // The expected quantity 3 is what the first save stored, and this edit sets 5. The next call
    // repeats both the 3 and row version 0, so after a successful edit it is stale on both counts.
    d.call("good_upsert",
           good(1, "iPhone 12", "Apple", "هاتف", 5, 60000, 76000, 1, "AP12", 0, {{"expectedQuantity", json::Value(3)}}));
    d.call("good_upsert",
           good(1, "iPhone 12 vieux", "Apple", "هاتف", 4, 60000, 76000, 1, "AP12", 0, {{"expectedQuantity", json::Value(3)}}));
    // An edit that moves the quantity from 1 to 9 without sending an expected quantity.
    d.call("good_upsert", good(3, "ThinkPad T480", "Lenovo", "لابتوب", 9, 45000.5, 61000, 2, "LT480", 0));
    d.call("good_upsert", good(99, "Fantôme", "X", "هاتف", 1, 1, 2, 0, "", 0));
    // A new good under the barcode that good 1 already has.
    d.call("good_upsert", good(0, "Doublon", "Apple", "هاتف", 1, 100, 200, 0, "AP12", 0));
    d.call("good_get", R"({"id":1})");
    d.call("good_get", R"({"id":999})");
    // The id as text instead of a number, to show how a wrong type is answered.
    d.call("good_get", R"({"id":"1"})");
    d.call("good_delete", R"({"id":6})");
    d.call("good_delete", R"({"id":6})");
    d.call("good_get", R"({"id":6})");
    // The tail of the arguments: each call opens the object with its filters, and this closes it.
    // A page of 50 is larger than the number of goods, so one page can hold every match.
    const std::string page = R"(,"page":1,"pageSize":50})";
    d.call("goods_list_page", R"({"filters":{})" + page);
    d.call("goods_list_page", R"({"filters":{"search":"iphone"})" + page);
    d.call("goods_list_page", R"({"filters":{"search":"RN12"})" + page);
    d.call("goods_list_page", R"({"filters":{"category":"هاتف"})" + page);
    // The category text means "all", and the status means out of stock; the next call asks for low
    // stock.
    d.call("goods_list_page", R"({"filters":{"category":"الكل","status":"نفاد المخزون"})" + page);
    d.call("goods_list_page", R"({"filters":{"status":"كمية منخفضة"})" + page);
    d.call("goods_list_page", R"({"filters":{"brand":"Apple"})" + page);
    // Price bounds sent as texts: two numbers, an empty one and one that is no number.
    d.call("goods_list_page",
           R"({"filters":{"minBuyPrice":"1000","maxBuyPrice":"40000","minSellPrice":"","maxSellPrice":"x"})" + page);
    d.call("goods_list_page", R"({"filters":{"supplierId":1})" + page);
    // Page 2 at two rows a page is the third and fourth match. The next two calls send page and
    // size values of zero, a negative page and a very large size.
    d.call("goods_list_page", R"({"filters":{},"page":2,"pageSize":2})");
    d.call("goods_list_page", R"({"filters":{},"page":0,"pageSize":0})");
    d.call("goods_list_page", R"({"filters":{},"page":-3,"pageSize":1000})");
    // The supplier as text, where the filter further up sends the number 1.
    d.call("goods_list_page", R"({"filters":{"supplierId":"1"},"page":1,"pageSize":5})");
    d.call("goods_stats", R"({"filters":{}})");
    d.call("goods_stats", R"({"filters":{"category":"اكسسوارات"}})");
    d.call("goods_search", R"({"query":"thinkpad","limit":5})");
    // Several goods are of this brand, so a limit of 1 has to leave some out.
    d.call("goods_search", R"({"query":"apple","limit":1})");
    d.call("goods_search", R"({"query":"","limit":5})");
    d.call("goods_search", R"({"query":"zzz","limit":0})");
}

// Works like good() for one part_upsert. The location is "B" and id % 4: B0 for a new part, B1 for
// part 1 and also B1 for id 77.
std::string part(int id, std::string_view name, std::string_view type, std::string_view fits,
                 int quantity, double buy, double sell, int supplier, std::string_view barcode,
                 int row_version, json::Object extra = {}) {
    json::Object o{{"id", json::Value(id)},
                   {"name", json::Value(std::string(name))},
                   {"compatibleWith", json::Value(std::string(fits))},
                   {"type", json::Value(std::string(type))},
                   {"location", json::Value(std::string("B") + std::to_string(id % 4))},
                   {"quantity", json::Value(quantity)},
                   {"buyPrice", json::Value(buy)},
                   {"sellPrice", json::Value(sell)},
                   {"barcode", json::Value(std::string(barcode))},
                   {"supplierId", json::Value(supplier)},
                   {"rowVersion", json::Value(row_version)}};
    return argument("part", std::move(o), std::move(extra));
}

void parts(Dump& d) {
    // The first four saves are counted on to become parts 1 to 4. Parts 1 and 2 appear by name in
    // the parts used by repairs(), so renaming them here changes what those texts can match.
    d.call("part_upsert", part(0, "Écran A52", "شاشة", "Galaxy A52", 4, 2500, 4000, 1, "EA52", 0));
    d.call("part_upsert", part(0, "Batterie iPhone 12", "بطارية", "iPhone 12", 10, 1800, 3000, 2, "BI12", 0));
    d.call("part_upsert", part(0, "Connecteur USB-C", "موصل", "-", 0, 150, 400, 0, "", 0));
    // A dash as the barcode, next to the empty barcode of the part before.
    d.call("part_upsert", part(0, "Vitre arrière", "زجاج", "iPhone 12", 2, 900, 1500, 1, "-", 0));
    d.call("part_upsert", part(0, "", "شاشة", "-", 1, 1, 2, 0, "", 0));
    d.call("part_upsert", R"({"part":{"id":0,"name":"Sans type"}})");
    // Renames part 1 and raises it from 4 to 6. The call after it sends the same expected quantity
    // and row version again, as in goods().
    d.call("part_upsert",
           part(1, "Écran A52 OLED", "شاشة", "Galaxy A52", 6, 2600, 4200, 1, "EA52", 0, {{"expectedQuantity", json::Value(4)}}));
    d.call("part_upsert",
           part(1, "Écran A52 vieux", "شاشة", "Galaxy A52", 6, 2600, 4200, 1, "EA52", 0, {{"expectedQuantity", json::Value(4)}}));
    d.call("part_upsert", part(77, "Fantôme", "شاشة", "-", 1, 1, 2, 0, "", 0));
    d.call("part_delete", R"({"id":4})");
    d.call("part_delete", R"({"id":4})");
    const std::string page = R"(,"page":1,"pageSize":50})";
    d.call("parts_list_page", R"({"filters":{})" + page);
    d.call("parts_list_page", R"({"filters":{"search":"iphone"})" + page);
    // Lowercase é against a stored capital É. SQLite's built-in case folding covers ASCII letters
    // only, so this shows how the search treats accented letters.
    d.call("parts_list_page", R"({"filters":{"search":"écran"})" + page);
    d.call("parts_list_page", R"({"filters":{"supplierId":2})" + page);
    d.call("parts_list_page", R"({"filters":{},"page":2,"pageSize":1})");
    d.call("parts_list_page", R"({"filters":{},"page":0,"pageSize":-1})");
    d.call("parts_search", R"({"query":"batterie","limit":5})");
    d.call("parts_search", R"({"query":"","limit":10})");
    d.call("parts_search", R"({"query":"BI12","limit":1})");
}

// Price and deposit are passed as text, which lets the script send values such as "O800", "abc" or
// an empty deposit. The charger flag follows from the id: true for even ids, and so for each new
// repair with id 0.
std::string repair(int id, std::string_view client, std::string_view phone, std::string_view device,
                   std::string_view issue, std::string_view price, std::string_view status,
                   std::string_view date, std::string_view deposit, std::string_view parts_used,
                   int row_version, json::Object extra = {}) {
    json::Object o{{"id", json::Value(id)},
                   {"client", json::Value(std::string(client))},
                   {"phone", json::Value(std::string(phone))},
                   {"device", json::Value(std::string(device))},
                   {"issue", json::Value(std::string(issue))},
                   {"price", json::Value(std::string(price))},
                   {"partsUsed", json::Value(std::string(parts_used))},
                   {"employee", json::Value(std::string("Nadia"))},
                   {"status", json::Value(std::string(status))},
                   {"date", json::Value(std::string(date))},
                   {"barcode", json::Value(std::string(""))},
                   {"accCharger", json::Value(id % 2 == 0)},
                   {"brand", json::Value(std::string("Samsung"))},
                   {"color", json::Value(std::string("Bleu"))},
                   {"devicePasscode", json::Value(std::string("p:0-4-8"))},
                   {"deposit", json::Value(std::string(deposit))},
                   {"notes", json::Value(std::string("rayure"))},
                   {"estimatedDurationDays", json::Value(2)},
                   {"rowVersion", json::Value(row_version)},
                   {"depositPaymentNote", json::Value(std::string("Acompte"))},
                   {"depositPaymentMethod", json::Value(std::string("نقدي"))}};
    return argument("repair", std::move(o), std::move(extra));
}

void repairs(Dump& d) {
    const std::string waiting = "قيد الانتظار";
    // The first four repairs are counted on to become 1 to 4. Their parts texts carry a name and a
    // count, "Écran A52 OLED x1", and use the names that parts() left behind.
    d.call("repair_upsert", repair(0, "Samir", "0550 10 20 30", "Galaxy A52", "Écran cassé", "4500",
                                   waiting, "2026-02-10", "1000", "Écran A52 OLED x1", 0));
    d.call("repair_upsert", repair(0, "Leila", "0661 22 33 44", "iPhone 12", "Batterie", "3500",
                                   waiting, "2026-02-09", "0", "Batterie iPhone 12 x2", 0));
    d.call("repair_upsert", repair(0, "Omar", "0770 55 66 77", "Redmi Note 12", "Ne charge pas",
                                   "2000", "تم الإصلاح", "2026-02-03", "500", "", 0));
    // The price starts with a capital letter O, not a zero, and the deposit is empty. The repairs
    // after this one have a missing client, an unknown status and a price without digits.
    d.call("repair_upsert", repair(0, "Samir", "0550 10 20 30", "ThinkPad", "Clavier", "O800",
                                   waiting, "2026-01-20", "", "", 0));
    d.call("repair_upsert", repair(0, "", "", "Galaxy", "Rien", "100", waiting, "2026-02-10", "0", "", 0));
    d.call("repair_upsert", repair(0, "Nabil", "0550", "Galaxy", "Rien", "100", "inconnu", "2026-02-10", "0", "", 0));
    d.call("repair_upsert", repair(0, "Nabil", "0550", "Galaxy", "Rien", "abc", waiting, "2026-02-10", "0", "", 0));
    d.call("repair_upsert", R"({"repair":{"id":0,"client":"Sans champs"}})");
    // One edit that changes several linked values at once: the price from 3500 to 5000, the
    // deposit from 0 to 1500 and the batteries used from 2 to 1. The table dump after this area
    // shows the result in each table it touches.
    d.call("repair_upsert", repair(2, "Leila", "0661 22 33 44", "iPhone 12", "Batterie + vitre",
                                   "5000", waiting, "2026-02-09", "1500", "Batterie iPhone 12 x1", 0));
    d.call("repair_upsert", repair(2, "Leila (vieux)", "0661 22 33 44", "iPhone 12", "Batterie",
                                   "3500", waiting, "2026-02-09", "0", "", 0));
    d.call("repair_upsert", repair(55, "Fantôme", "0", "X", "Y", "1", waiting, "2026-02-10", "0", "", 0));
    d.call("repair_get_by_id", R"({"id":2})");
    d.call("repair_get_by_id", R"({"id":555})");
    // Repaired, delivered and cancelled, one for each of three repairs, followed by a status that
    // is none of the known texts and a repair that does not exist.
    d.call("repair_status_update", R"({"id":1,"status":"تم الإصلاح"})");
    d.call("repair_status_update", R"({"id":3,"status":"تم التسليم"})");
    d.call("repair_status_update", R"({"id":4,"status":"تم الإلغاء"})");
    d.call("repair_status_update", R"({"id":1,"status":"n'importe"})");
    d.call("repair_status_update", R"({"id":555,"status":"تم الإصلاح"})");
    // Repair 1 costs 4500 with a deposit of 1000, so 2000 more makes 3000 and leaves part of the
    // price open.
    d.call("repair_payment_add",
           R"({"payload":{"repairId":1,"amount":2000,"date":"2026-02-10","note":"Solde","paymentMethod":"نقدي"}})");
    // Repair 3 costs 2000 with a deposit of 500, so 1500 brings the sum to exactly the price. The
    // method and the note are left out.
    d.call("repair_payment_add", R"({"payload":{"repairId":3,"amount":1500,"date":"2026-02-09"}})");
    d.call("repair_payment_add", R"({"payload":{"repairId":1,"amount":0,"date":"2026-02-10"}})");
    d.call("repair_payment_add", R"({"payload":{"repairId":1,"amount":-5,"date":"2026-02-10"}})");
    d.call("repair_payment_add", R"({"payload":{"repairId":555,"amount":100,"date":"2026-02-10"}})");
    d.call("repair_payment_add", R"({"payload":{"repairId":1,"amount":100,"date":"pas une date"}})");
    // Payments are named by their own number, not the repair's. If saving a repair with a deposit
    // writes a payment row, adding or removing one above changes which payment 1 and 2 are here
    // and in the delete below.
    d.call("repair_payment_update",
           R"({"payload":{"id":1,"amount":1200,"date":"2026-02-10","note":"corrigé","paymentMethod":"بطاقة"}})");
    d.call("repair_payment_update", R"({"payload":{"id":404,"amount":10,"date":"2026-02-10"}})");
    d.call("repair_payment_update", R"({"payload":{"id":1,"amount":0,"date":"2026-02-10"}})");
    // Listed here and once more at the end of the area, so the two lines show what the deletions
    // in between did to the totals.
    d.call("repair_payment_totals_list", "{}");
    d.call("repair_payment_delete", R"({"id":2})");
    d.call("repair_payment_delete", R"({"id":2})");
    const std::string page = R"(,"page":1,"pageSize":50})";
    d.call("repair_list_page", R"({"filters":{})" + page);
    // Two of the repairs belong to this client, and the name is stored with a capital letter.
    d.call("repair_list_page", R"({"filters":{"search":"samir"})" + page);
    d.call("repair_list_page", R"({"filters":{"status":"قيد الانتظار"})" + page);
    // Lateness depends on today's date, which is the pinned 2026-02-10 here; the repairs above are
    // dated from 2026-01-20 up to that day.
    d.call("repair_list_page", R"({"filters":{"advancedStatus":"late"})" + page);
    d.call("repair_list_page", R"({"filters":{"device":"iphone","issue":"batterie"})" + page);
    d.call("repair_list_page", R"({"filters":{"dateFrom":"2026-02-05","dateTo":"2026-02-10"})" + page);
    d.call("repair_list_page", R"({"filters":{"minPrice":"2500","maxPrice":"6000"})" + page);
    d.call("repair_list_page", R"({"filters":{"employee":"Nadia","unpaidOnly":true})" + page);
    d.call("repair_list_page", R"({"filters":{},"page":2,"pageSize":2})");
    // The flag as a text instead of a boolean.
    d.call("repair_list_page", R"({"filters":{"unpaidOnly":"oui"},"page":1,"pageSize":2})");
    d.call("repair_stats", R"({"filters":{}})");
    d.call("repair_stats", R"({"filters":{"search":"samir"}})");
    d.call("repair_stats", R"({"filters":{"unpaidOnly":true}})");
    // Repair 3 has a payment, so the totals below and the table dump show what becomes of the
    // payments of a deleted repair.
    d.call("repair_delete", R"({"id":3})");
    d.call("repair_delete", R"({"id":5})");
    d.call("repair_delete", R"({"id":5})");
    d.call("repair_get_by_id", R"({"id":3})");
    d.call("repair_payment_totals_list", "{}");
}

void ui_suggestions(Dump& d) {
    // Read before anything is set, so this line shows what a fresh workspace answers.
    d.call("ui_suggestions_get", "{}");
    // The list holds a duplicate, an item with spaces around it and an empty one; the read further
    // down shows what was kept.
    d.call("ui_suggestions_set", R"({"key":"repairs.devices","items":["iPhone 12"," Galaxy A52 ","","iPhone 12"]})");
    d.call("ui_suggestions_set", R"({"key":"repairs.issues","items":["Écran","Batterie"]})");
    d.call("ui_suggestions_set", R"({"key":"","items":["x"]})");
    // The items as a single text instead of a list, for a key that already has one: the read after
    // it shows whether the earlier list is still there.
    d.call("ui_suggestions_set", R"({"key":"repairs.devices","items":"iPhone"})");
    d.call("ui_suggestions_get", "{}");
    // An empty list for an existing key; the last read tells whether the key stays or goes.
    d.call("ui_suggestions_set", R"({"key":"repairs.issues","items":[]})");
    d.call("ui_suggestions_get", "{}");
}

void audit(Dump& d) {
    // This area runs last, so the log can hold entries of all the calls before it. Page 3 at four
    // entries a page would be entries 9 to 12.
    d.call("audit_log_list_page", R"({"page":1,"pageSize":100})");
    d.call("audit_log_list_page", R"({"page":3,"pageSize":4})");
}

}  // namespace

// The order of the setup matters: time zone, environment and PIN cost are set before the database
// is created, and the real start is taken before anything can write a stamp.
int main() {
    // One zone without daylight saving, Algeria's offset.
    ::setenv("TZ", "CET-1", 1);
    ::tzset();
    ::unsetenv("TOLVANE_DEFAULT_OPERATOR_PIN");
    // bcrypt doubles its work with each step of the cost, and the script stores and checks many
    // PINs.
    pin_hash::set_stored_cost_for_tests(4);

    const std::time_t real_start = std::time(nullptr);
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char root_template[] = "/tmp/tolvane-reply-dump-XXXXXX";
    if (::mkdtemp(root_template) == nullptr) die("cannot make a temporary folder");
    const std::string root = root_template;
    ::setenv("XDG_DATA_HOME", root.c_str(), 1);
    ::setenv("HOME", (root + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    std::filesystem::create_directories(root + "/home");
    std::filesystem::create_directories(root + "/run");

    // 2026-02-10 09:00:00 UTC, 10:00 in the shop.
    const clock::TimePoint start = std::chrono::system_clock::from_time_t(1770714000);
    // Declared outside the block below, so the clock stays pinned while the database is created
    // and until after the dump object is gone.
    clock::ScopedClock pinned(start);
    int calls = 0;
    {
        // The block ends before the folder is removed, so the connection is closed while its files
        // still exist.
        auto dir = db::workspace_data_dir();
        if (!dir) die(dir.error().message);
        auto created = db::create_workspace_database(*dir / "workspace.db");
        if (!created) die(created.error().message);
        // This connection is for the table dumps only. The calls go through the dispatcher and are
        // not handed it, so the dumps show what has reached the database.
        db::Connection connection = std::move(created).value();

        Masks masks(root);
        masks.real_clock_from(real_start);
        // The run takes seconds: ten minutes from its start hold every
        // stamp of the real clock that it makes.
        masks.real_clock_until(std::time(nullptr) + 600);
        Dump dump(masks, pinned, start);
        // Prints what the new database holds before the first call and records it as seen, so the
        // first area's dump shows only the tables its own calls changed.
        dump.tables(connection, "migration");
        // The order is part of the script: goods and parts name suppliers by number, repairs name
        // parts, and the audit pages read what came before. Reordering areas also moves the pinned
        // times of their calls.
        const std::pair<const char*, void (*)(Dump&)> areas[] = {
            {"accounts and session", &accounts_and_session},
            {"suppliers", &suppliers},
            {"cash", &cash},
            {"goods", &goods},
            {"parts", &parts},
            {"repairs", &repairs},
            {"ui_suggestions", &ui_suggestions},
            {"audit", &audit},
        };
        for (const auto& [area, script] : areas) {
            script(dump);
            dump.tables(connection, area);
        }
        // Copied out because the dump object ends with this block.
        calls = dump.calls();
    }
    // With an error code the removal does not throw, so a folder that cannot be deleted leaves the
    // exit code at 0.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    // Goes to stderr so that stdout holds nothing but JSON lines.
    std::fprintf(stderr, "tolvane-reply-dump: %d calls\n", calls);
    return 0;
}
