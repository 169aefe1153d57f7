// The remote dispatcher over a table of rows of its own: what each kind of
// argument accepts and the exact words of its refusals, "args" values that
// are not objects, the first failing argument ending the call, the body's
// own outcome passed on, names matched whole, a row that answers later from
// the blocking pool, and one command of the program's table answering the
// same value as the local glue.

#include "app/remote_dispatch.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/background_command.h"
#include "app/dispatcher.h"
#include "support/fake_app_handle.h"
#include "support/workspace_fixture.h"

namespace tolvane::app {

// Record passed through take_record, refuse and find_visit. The zero default of units does not
// stand in for a missing key: {"customer":"Amel"} is refused with "missing field `units`".
struct Visit {
    std::string customer;
    std::int64_t units = 0;
};

enum class StockKind { good, part };

// Read by a decoder that counts its reads, to see whether an argument was
// read at all.
struct Probe {
    std::int64_t value = 0;
};

}  // namespace tolvane::app

namespace tolvane::decode {
// Ties the JSON form of Visit to its members. The specialisation stands before the rows are built
// because command<&take_record> needs it when its template is instantiated.
template <>
struct Record<app::Visit> {
    // Appears in the refusals a caller reads, as in "expected struct Visit", so a change here
    // breaks the expected texts below.
    static constexpr std::string_view name = "Visit";
    // Replies are written in this order, customer then units. A key not listed here is skipped on
    // reading, so "extra":true in an argument is accepted and does not come back in the reply.
    static constexpr auto fields = std::make_tuple(field("customer", &app::Visit::customer),
                                                   field("units", &app::Visit::units));
};
template <>
struct Words<app::StockKind> {
    // The order of the pairs is the order of the words in the refusal: "expected `good` or
    // `part`". Matching respects case, so "Good" is an unknown variant.
    static constexpr std::array<std::pair<std::string_view, app::StockKind>, 2> all{
        {{"good", app::StockKind::good}, {"part", app::StockKind::part}}};
};

// Shared by the whole test program and never reset by the decoder, so a test that checks it has to
// set it to zero before its own call.
std::atomic<int> probe_reads{0};

template <>
struct Decoder<app::Probe> {
    static Decoded<app::Probe> read(const json::Value& v) {
        // Counted before the value is decoded, so a refused value counts as a read too:
        // "probe":"x" gives 1, while a call without the key leaves 0.
        ++probe_reads;
        // Reading goes through the plain integer decoder, which is why a refused probe is worded
        // "expected i64" and does not mention Probe.
        auto inner = Decoder<std::int64_t>::read(v);
        if (!inner) return std::move(inner).error();
        return app::Probe{*inner};
    }
};
}  // namespace tolvane::decode

namespace tolvane::app {
namespace {

using testing::FakeAppHandle;
using testing::json_of;

// Each body answers with what it was given, so a case sees exactly what
// the reader decoded.
Result<std::string, CommandError> take_text(shell::AppHandle&, std::string name) { return name; }
Result<std::int64_t, CommandError> take_integer(shell::AppHandle&, std::int64_t id) { return id; }
Result<double, CommandError> take_decimal(shell::AppHandle&, double amount) { return amount; }
Result<bool, CommandError> take_boolean(shell::AppHandle&, bool syncBooks) { return syncBooks; }
// An empty optional is a success whose value is null, not an error. The key the caller sends is
// "date", taken from the row's text; the parameter's own name d plays no part.
Result<std::optional<std::string>, CommandError> take_optional_text(shell::AppHandle&,
                                                                    std::optional<std::string> d) {
    return d;
}
Result<std::vector<std::int64_t>, CommandError> take_integers(shell::AppHandle&,
                                                              std::vector<std::int64_t> ids) {
    return ids;
}
Result<Visit, CommandError> take_record(shell::AppHandle&, Visit visit) { return visit; }
// The unnamed integer is still a required argument, since the row lists "app kind id". The refusal
// cases for kind therefore send a valid id, so that kind is the one argument at fault.
Result<std::string, CommandError> take_kind(shell::AppHandle&, StockKind kind, std::int64_t) {
    return std::string(kind == StockKind::good ? "good" : "part");
}
// No argument: emits on the handle it was given, so a case sees which one.
Result<std::string, CommandError> take_nothing(shell::AppHandle& app) {
    // The fake handle records this in its emitted list, which lets a case tell that the body ran,
    // how many times, and on which handle.
    app.emit("remote-body-ran", json::Value(true));
    return std::string("ran");
}
// Several arguments, read in this order; the last one counts its reads.
Result<json::Value, CommandError> take_several(shell::AppHandle&, std::int64_t page,
                                               std::string query, Probe probe) {
    return json::Value(json::Object{{"page", page}, {"query", query}, {"probe", probe.value}});
}
Result<Visit, CommandError> refuse(shell::AppHandle&, std::int64_t id) {
    // A body's own error reaches the caller as it stands: id 0 gives "err Client introuvable.",
    // with no "Argument id invalide" in front, because the argument itself was read without
    // trouble.
    if (id == 0) return CommandError{"Client introuvable."};
    return Visit{"trouvé", id};
}
// Success without a value: Unit becomes null in the reply, so the caller sees "ok null".
Status<CommandError> remove_one(shell::AppHandle&, std::int64_t) { return Unit{}; }
Result<std::optional<Visit>, CommandError> find_visit(shell::AppHandle&, std::int64_t id) {
    // Not finding anything is a success here. The empty optional is spelled out with its type so
    // that it becomes the value of the result; the reply is "ok null" and not an error.
    if (id < 0) return std::optional<Visit>{};
    return std::optional<Visit>(Visit{"x", id});
}
// The division gives infinity, which JSON cannot express as a number. The expected reply is "ok
// null", so a decimal body that overflows does not turn into an error.
Result<double, CommandError> infinite_decimal(shell::AppHandle&) { return 1.0 / 0.0; }

// Runs on the UI thread, posted there by its background task.
Result<std::int64_t, CommandError> add_on_ui(shell::AppHandle&, std::int64_t first,
                                             std::int64_t second) {
    // This error comes back as "err négatif", without the ui_thread_failure_prefix set below: the
    // prefix is not added to an error the body returns itself.
    if (first < 0) return CommandError{"négatif"};
    return first + second;
}
// Texts given to the repair_stats row as a template argument. The interrupted text is the one a
// caller sees when the job holding the body is dropped before it runs.
constexpr BackgroundTexts kBackgroundTexts{
    .task_failure_prefix = "tâche: ",
    .ui_thread_failure_prefix = "interface: ",
    .interrupted = "interrompu",
};

// Hand-made routines: one that drops the call unanswered, one that answers
// with a JSON text of its own.
void drop_call(const CommandRow&, shell::AppHandle&, shell::CommandCall&) {}
// Resolves with ready-made JSON text instead of a value. The dispatcher has to turn it back into a
// value, and the expected reply keeps "b" before "a", so the order of the keys must survive that
// step.
void answer_text(const CommandRow&, shell::AppHandle&, shell::CommandCall& call) {
    call.resolver->resolve(R"({"b":[1,2.5,null],"a":"x"})");
}
// Fills the row by position, so the values must follow the order of CommandRow's members. The
// argument text is empty because these routines read no arguments; they are called as they are,
// without the glue that command<> makes around a body.
constexpr CommandRow hand_row(std::string_view name, GlueRoutine run) {
    return CommandRow{name, "", 0, run, kForwardedRead, 0, RunsOn::ui_thread, kAnyPage};
}

// Command names are paired here with small echo bodies, so good_get simply returns its integer. In
// each text "app" stands for the handle, and the words after it are the JSON keys in the order of
// the body's parameters. A word out of place would read a key into the wrong parameter. The
// array's element type is deduced, so all the helpers must return the same row type.
const std::array kRemoteRows{
    command<&take_text>("customer_ensure", "app name", kForwardedWrite, kAnyPage),
    command<&take_integer>("good_get", "app id", kForwardedRead, kAnyPage),
    command<&take_decimal>("cash_register_open_session", "app amount", kForwardedWrite, kAnyPage),
    command<&take_boolean>("cash_register_close_session", "app syncBooks", kForwardedWrite,
                           kAnyPage),
    command<&take_optional_text>("employee_attendance_day", "app date", kForwardedRead, kAnyPage),
    command<&take_integers>("sale_ticket_set_customer", "app saleIds", kForwardedWrite, kAnyPage),
    command<&take_record>("store_profile_save", "app visit", kForwardedWrite, kAnyPage),
    command<&take_kind>("inventory_supplier_receipt_load_bytes", "app kind id", kForwardedRead,
                        kAnyPage),
    command<&take_nothing>("cash_register_get", "app", kForwardedRead, kAnyPage),
    command<&take_several>("repair_list_page", "app page query probe", kForwardedRead, kAnyPage),
    command<&refuse>("repair_upsert", "app id", kForwardedWrite, kAnyPage),
    command<&remove_one>("repair_payment_delete", "app id", kForwardedDeleteRefused, kAnyPage),
    command<&find_visit>("repair_get_by_id", "app id", kForwardedRead, kAnyPage),
    command<&infinite_decimal>("suppliers_payable_total", "app", kForwardedRead, kAnyPage),
    background<&add_on_ui, kBackgroundTexts>("repair_stats", "app first second", kForwardedRead,
                                             kAnyPage),
    hand_row("notifications_snapshot", &drop_call),
    hand_row("dashboard_rollups_load", &answer_text),
};

// Built on the first call and then shared by the cases. That works because state lives in the
// handle each case creates, not in the rows.
const CommandTable& test_table() {
    static const CommandTable table = *CommandTable::build({kRemoteRows});
    return table;
}

// "ok <compact JSON>" or "err <message>".
std::string outcome(const Result<json::Value, CommandError>& result) {
    if (!result) return "err " + result.error().message;
    // Writing the value as text keeps the kind of number visible: an integer body gives "ok 12",
    // while a decimal body given 1500 gives "ok 1500.0".
    return "ok " + json::write(result.value());
}

// Makes a new handle for each call, so nothing emitted by one case is left for the next. The
// repair_stats row does not go through here, since its test needs a second thread working on the
// same handle.
std::string dispatch(std::string_view name, std::string_view args) {
    FakeAppHandle app;
    return outcome(lan_dispatch_command(test_table(), app, name, json_of(args)));
}

// The command and args are views, so the text behind them must outlive the table of cases. String
// literals do.
struct DispatchCase {
    std::string_view command;
    std::string_view args;
    std::string expected;
};

void expect_cases(std::span<const DispatchCase> cases) {
    for (const DispatchCase& c : cases) {
        // A failed expectation does not stop the loop, so one run reports all the wrong rows, each
        // named by its command and args.
        EXPECT_EQ(dispatch(c.command, c.args), c.expected) << c.command << " " << c.args;
    }
}

// For each required kind the cases separate a key that is missing ("Argument manquant") from one
// that is present but null ("Argument ... invalide"). Null never counts as missing for these
// kinds. What follows "invalide: " is the decoder's own message, so a bad element inside a list or
// a record is worded for the element: [1,"2"] reports the string "2".
TEST(RemoteDispatch, RequiredKindsAcceptTheirValueAndWordEveryRefusal) {
    // The integer cases sit on both edges of the signed range. One below the minimum no longer
    // fits any 64-bit integer and is reported as the floating point -9223372036854776000.0, an
    // invalid type. One above the maximum still fits an unsigned integer, so it is reported as an
    // integer with an invalid value. As a decimal, 18446744073709551615 is accepted and rounded to
    // the nearest double, written 18446744073709552000.0.
    const DispatchCase cases[] = {
        // text: taken unchanged, blanks kept
        {"customer_ensure", R"({"name":"  Amel "})", R"(ok "  Amel ")"},
        {"customer_ensure", R"({"name":""})", R"(ok "")"},
        {"customer_ensure", R"({})", "err Argument manquant: name"},
        {"customer_ensure", R"({"name":null})",
         "err Argument name invalide: invalid type: null, expected a string"},
        {"customer_ensure", R"({"name":5})",
         "err Argument name invalide: invalid type: integer `5`, expected a string"},
        {"customer_ensure", R"({"name":["a"]})",
         "err Argument name invalide: invalid type: sequence, expected a string"},
        // integer: written without fraction or exponent, within the signed range
        {"good_get", R"({"id":12})", "ok 12"},
        {"good_get", R"({"id":-9223372036854775808})", "ok -9223372036854775808"},
        {"good_get", R"({"id":9223372036854775807})", "ok 9223372036854775807"},
        {"good_get", R"({})", "err Argument manquant: id"},
        {"good_get", R"({"id":null})",
         "err Argument id invalide: invalid type: null, expected i64"},
        {"good_get", R"({"id":"12"})",
         "err Argument id invalide: invalid type: string \"12\", expected i64"},
        {"good_get", R"({"id":12.0})",
         "err Argument id invalide: invalid type: floating point `12.0`, expected i64"},
        {"good_get", R"({"id":1.2e1})",
         "err Argument id invalide: invalid type: floating point `12.0`, expected i64"},
        {"good_get", R"({"id":3.5})",
         "err Argument id invalide: invalid type: floating point `3.5`, expected i64"},
        {"good_get", R"({"id":-9223372036854775809})",
         "err Argument id invalide: invalid type: floating point `-9223372036854776000.0`, "
         "expected i64"},
        {"good_get", R"({"id":9223372036854775808})",
         "err Argument id invalide: invalid value: integer `9223372036854775808`, expected i64"},
        {"good_get", R"({"id":true})",
         "err Argument id invalide: invalid type: boolean `true`, expected i64"},
        // decimal: any number, integral ones too
        {"cash_register_open_session", R"({"amount":1500})", "ok 1500.0"},
        {"cash_register_open_session", R"({"amount":-2.25})", "ok -2.25"},
        {"cash_register_open_session", R"({"amount":1e3})", "ok 1000.0"},
        {"cash_register_open_session", R"({"amount":18446744073709551615})",
         "ok 18446744073709552000.0"},
        {"cash_register_open_session", R"({})", "err Argument manquant: amount"},
        {"cash_register_open_session", R"({"amount":null})",
         "err Argument amount invalide: invalid type: null, expected f64"},
        {"cash_register_open_session", R"({"amount":"1.5"})",
         "err Argument amount invalide: invalid type: string \"1.5\", expected f64"},
        // boolean
        {"cash_register_close_session", R"({"syncBooks":false})", "ok false"},
        {"cash_register_close_session", R"({})", "err Argument manquant: syncBooks"},
        {"cash_register_close_session", R"({"syncBooks":null})",
         "err Argument syncBooks invalide: invalid type: null, expected a boolean"},
        {"cash_register_close_session", R"({"syncBooks":1})",
         "err Argument syncBooks invalide: invalid type: integer `1`, expected a boolean"},
        {"cash_register_close_session", R"({"syncBooks":"true"})",
         "err Argument syncBooks invalide: invalid type: string \"true\", expected a boolean"},
        // list of integers: every element is an integer
        {"sale_ticket_set_customer", R"({"saleIds":[3,1,2]})", "ok [3,1,2]"},
        {"sale_ticket_set_customer", R"({"saleIds":[]})", "ok []"},
        {"sale_ticket_set_customer", R"({"saleIds":[300,-1]})", "ok [300,-1]"},
        {"sale_ticket_set_customer", R"({})", "err Argument manquant: saleIds"},
        {"sale_ticket_set_customer", R"({"saleIds":null})",
         "err Argument saleIds invalide: invalid type: null, expected a sequence"},
        {"sale_ticket_set_customer", R"({"saleIds":7})",
         "err Argument saleIds invalide: invalid type: integer `7`, expected a sequence"},
        {"sale_ticket_set_customer", R"({"saleIds":[1,"2"]})",
         "err Argument saleIds invalide: invalid type: string \"2\", expected i64"},
        {"sale_ticket_set_customer", R"({"saleIds":[1,2.0]})",
         "err Argument saleIds invalide: invalid type: floating point `2.0`, expected i64"},
        {"sale_ticket_set_customer", R"({"saleIds":[1,null]})",
         "err Argument saleIds invalide: invalid type: null, expected i64"},
        // record: its reader's own rules and error
        {"store_profile_save", R"({"visit":{"customer":"Amel","units":2,"extra":true}})",
         R"(ok {"customer":"Amel","units":2})"},
        {"store_profile_save", R"({})", "err Argument manquant: visit"},
        {"store_profile_save", R"({"visit":null})",
         "err Argument visit invalide: invalid type: null, expected struct Visit"},
        {"store_profile_save", R"({"visit":"Amel"})",
         "err Argument visit invalide: invalid type: string \"Amel\", expected struct Visit"},
        {"store_profile_save", R"({"visit":{"customer":"Amel"}})",
         "err Argument visit invalide: missing field `units`"},
        {"store_profile_save", R"({"visit":{"customer":"Amel","units":"2"}})",
         "err Argument visit invalide: invalid type: string \"2\", expected i64"},
        // fixed words
        {"inventory_supplier_receipt_load_bytes", R"({"kind":"part","id":1})", R"(ok "part")"},
        {"inventory_supplier_receipt_load_bytes", R"({"id":1})", "err Argument manquant: kind"},
        {"inventory_supplier_receipt_load_bytes", R"({"kind":"Good","id":1})",
         "err Argument kind invalide: unknown variant `Good`, expected `good` or `part`"},
        {"inventory_supplier_receipt_load_bytes", R"({"kind":null,"id":1})",
         "err Argument kind invalide: invalid type: null, expected string or map"},
    };
    expect_cases(cases);
}

// An optional argument forgives absence, not a wrong type: the number 20240301 is refused and is
// not turned into text.
TEST(RemoteDispatch, OptionalTextIsAbsentForNoKeyAndNullAndRefusesOtherValues) {
    const DispatchCase cases[] = {
        {"employee_attendance_day", R"({"date":"2024-03-01"})", R"(ok "2024-03-01")"},
        {"employee_attendance_day", R"({})", "ok null"},
        {"employee_attendance_day", R"({"date":null})", "ok null"},
        {"employee_attendance_day", R"({"date":20240301})",
         "err Argument date invalide: invalid type: integer `20240301`, expected a string"},
        {"employee_attendance_day", R"({"date":{}})",
         "err Argument date invalide: invalid type: map, expected a string"},
    };
    expect_cases(cases);
}

// A value that is not an object counts as an object without keys, not as an error of its own. A
// row without arguments therefore runs, an optional one gets null and a required one is reported
// missing. The [{"id":1}] value shows that an object inside a list is not searched.
TEST(RemoteDispatch, ArgsThatAreNotAnObjectHaveNoKeys) {
    for (std::string_view args : {"null", "[]", R"([{"id":1}])", R"("id")", "12", "true"}) {
        const DispatchCase cases[] = {
            {"cash_register_get", args, R"(ok "ran")"},
            {"employee_attendance_day", args, "ok null"},
            {"good_get", args, "err Argument manquant: id"},
            {"repair_list_page", args, "err Argument manquant: page"},
            {"store_profile_save", args, "err Argument manquant: visit"},
        };
        expect_cases(cases);
    }
}

// Neither case nor blanks are forgiven in a key, so "ID" and "id " leave id missing. In the
// repeated key, the text "a" would have been refused had the first value been kept.
TEST(RemoteDispatch, KeysAreMatchedExactlyAndUnusedOnesIgnored) {
    const DispatchCase cases[] = {
        {"good_get", R"({"id":4,"page":"x","extra":null})", "ok 4"},
        {"good_get", R"({"ID":4})", "err Argument manquant: id"},
        {"good_get", R"({"id ":4})", "err Argument manquant: id"},
        // the last of a repeated name, as on the local path
        {"good_get", R"({"id":"a","id":5})", "ok 5"},
    };
    expect_cases(cases);
}

TEST(RemoteDispatch, TheFirstFailingArgumentEndsTheCallBeforeTheLaterOnesAreRead) {
    struct Order {
        std::string_view args;
        std::string expected;
        // Reads of probe expected during the call: 1 when page and query were both accepted and
        // the key is there, 0 otherwise.
        int probe_reads;
    };
    // In {"page":1,"query":7,"probe":"x"} two arguments are wrong, yet only query is reported and
    // probe stays unread. In the last case the missing key is noticed before the decoder is
    // called, so the count is 0 although probe was the argument that failed.
    const Order cases[] = {
        {R"({"page":1,"query":"q","probe":9})", R"(ok {"page":1,"query":"q","probe":9})", 1},
        {R"({"query":"q","probe":9})", "err Argument manquant: page", 0},
        {R"({"page":"1","probe":9})",
         "err Argument page invalide: invalid type: string \"1\", expected i64", 0},
        {R"({"page":1,"probe":9})", "err Argument manquant: query", 0},
        {R"({"page":1,"query":7,"probe":"x"})",
         "err Argument query invalide: invalid type: integer `7`, expected a string", 0},
        {R"({"page":1,"query":"q","probe":"x"})",
         "err Argument probe invalide: invalid type: string \"x\", expected i64", 1},
        {R"({"page":1,"query":"q"})", "err Argument manquant: probe", 0},
    };
    for (const Order& c : cases) {
        // The counter keeps its total from the previous case, so without this reset the expected
        // counts would hold for the first case alone.
        decode::probe_reads = 0;
        EXPECT_EQ(dispatch("repair_list_page", c.args), c.expected) << c.args;
        EXPECT_EQ(decode::probe_reads.load(), c.probe_reads) << c.args;
    }
}

// Covers what happens once the arguments are accepted: errors, records, empty successes, and
// routines that bypass the usual glue. A dropped call must still end with an error naming the
// command, otherwise the remote caller would be left without an answer.
TEST(RemoteDispatch, TheBodysOutcomeBecomesTheReply) {
    const DispatchCase cases[] = {
        {"repair_upsert", R"({"id":0})", "err Client introuvable."},
        {"repair_upsert", R"({"id":3})", R"(ok {"customer":"trouvé","units":3})"},
        {"repair_payment_delete", R"({"id":3})", "ok null"},
        {"repair_get_by_id", R"({"id":-1})", "ok null"},
        {"repair_get_by_id", R"({"id":2})", R"(ok {"customer":"x","units":2})"},
        {"suppliers_payable_total", "{}", "ok null"},
        // a routine that answers with a JSON text of its own: its value
        {"dashboard_rollups_load", "{}", R"(ok {"b":[1,2.5,null],"a":"x"})"},
        // a routine that drops the call: answered all the same
        {"notifications_snapshot", "{}",
         "err La commande notifications_snapshot n'a donné aucune réponse."},
    };
    expect_cases(cases);
}

TEST(RemoteDispatch, TheBodyGetsTheHandleItWasGiven) {
    FakeAppHandle app;
    EXPECT_EQ(outcome(lan_dispatch_command(test_table(), app, "cash_register_get", json::Value())),
              R"(ok "ran")");
    // Stops the test on a mismatch, because the next line indexes the list. A size of exactly one
    // also shows that the body did not run twice.
    ASSERT_EQ(app.emitted.size(), 1u);
    EXPECT_EQ(app.emitted[0].first, "remote-body-ran");
}

// The names are near misses of cash_register_get: other case, blanks around it, one letter less or
// more, a shorter prefix, a trailing newline. The last one has no row in the test table. The
// refusal repeats the name exactly as sent, blanks and newline included.
TEST(RemoteDispatch, ANameWithoutARowIsUnknownAndRunsNothing) {
    for (std::string_view name :
         {"CASH_REGISTER_GET", "cash_register_get ", " cash_register_get", "cash_register_ge",
          "cash_register_gets", "", "cash", "cash_register_get\n", "db_workspace_load"}) {
        FakeAppHandle app;
        EXPECT_EQ(outcome(lan_dispatch_command(test_table(), app, name, json::Value())),
                  "err Commande inconnue: " + std::string(name))
            << name;
        // The body of cash_register_get emits when it runs, so an empty list shows that no near
        // miss reached it.
        EXPECT_TRUE(app.emitted.empty()) << name;
    }
}

// The remote wording leaves the local one as it was: the same rows and
// values through the pages' dispatcher.
TEST(RemoteDispatch, TheLocalWordingIsUnchanged) {
    // For a wrong type the two paths share the decoder's message and differ in what stands before
    // it: "invalid args `id` for command `good_get`: " here, "Argument id invalide: " on the
    // remote path. For a missing key the whole sentence differs.
    const DispatchCase cases[] = {
        {"good_get", R"({})",
         "err invalid args `id` for command `good_get`: command good_get missing required key id"},
        {"good_get", R"({"id":"12"})",
         "err invalid args `id` for command `good_get`: invalid type: string \"12\", expected i64"},
        {"good_get", R"({"id":12})", "ok 12"},
        {"employee_attendance_day", R"({"date":null})", "ok null"},
        {"store_profile_save", R"({"visit":{"customer":"A","units":1}})",
         R"(ok {"customer":"A","units":1})"},
    };
    for (const DispatchCase& c : cases) {
        FakeAppHandle app;
        testing::TestCall call(std::string(c.command), json_of(c.args));
        ASSERT_TRUE(invoke_dispatch(test_table(), app, call.call));
        EXPECT_EQ(call.reply(), c.expected) << c.command << " " << c.args;
    }
}

// A row that answers later: its task reads the arguments, its body runs on
// the UI thread and the wait on the blocking pool answers. Here every job
// runs on one other thread, so the dispatcher must wait for it.
class OtherThreadJobs {
  public:
    explicit OtherThreadJobs(FakeAppHandle& app) : app_(app) {
        // Set before the worker starts, so jobs are already being held for run_jobs when the
        // thread makes its first pass.
        app_.hold_jobs = true;
        worker_ = std::thread([this] {
            while (!stop_.load()) {
                // A pass that ran nothing sleeps for a millisecond, which keeps the loop from
                // spinning while the dispatcher has not queued anything yet.
                if (app_.run_jobs() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // One more pass after the stop flag, for jobs queued between the last pass of the loop
            // and the flag being seen.
            app_.run_jobs();
        });
    }
    ~OtherThreadJobs() {
        // The flag has to be raised before the join, or the loop would never end and the join
        // would block. The join itself is required: destroying a thread that is still joinable
        // terminates the program.
        stop_ = true;
        worker_.join();
    }
    // The worker's lambda holds this object's address, so the object must stay where it was built.
    OtherThreadJobs(const OtherThreadJobs&) = delete;
    OtherThreadJobs& operator=(const OtherThreadJobs&) = delete;

  private:
    // Held by reference and used by the worker until the join, so the handle must outlive this
    // object.
    FakeAppHandle& app_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

TEST(RemoteDispatch, ARowThatAnswersLaterIsWaitedFor) {
    struct Later {
        std::string_view args;
        bool drop_ui_jobs;
        std::string expected;
    };
    // The first case adds 40 and 2 on the UI thread and answers 42. Argument refusals must read
    // the same as for a row that answers at once, even though they arise in the background task.
    const Later cases[] = {
        {R"({"first":40,"second":2})", false, "ok 42"},
        {R"({"first":-1,"second":2})", false, "err négatif"},
        {R"({"first":40})", false, "err Argument manquant: second"},
        {R"({"first":1.5,"second":2})", false,
         "err Argument first invalide: invalid type: floating point `1.5`, expected i64"},
        {"[]", false, "err Argument manquant: first"},
        // the body's job dropped unrun: the row's own text
        {R"({"first":1,"second":2})", true, "err interrompu"},
    };
    for (const Later& c : cases) {
        FakeAppHandle app;
        app.drop_ui_jobs = c.drop_ui_jobs;
        std::string got;
        {
            // The inner block ends the worker before got is checked and before app goes away. The
            // worker must already be running at the dispatch, since this thread stays blocked
            // there until the jobs have been run.
            OtherThreadJobs jobs(app);
            got = outcome(lan_dispatch_command(test_table(), app, "repair_stats", json_of(c.args)));
        }
        EXPECT_EQ(got, c.expected) << c.args;
    }
}

// One command of the program's table, on a fresh workspace: the remote
// value is the value of the local reply.
TEST(RemoteDispatch, TheProgramsTableAnswersAsTheLocalGlue) {
    // Declared first, so it is in place before the command runs and is destroyed after the handle
    // and the call.
    testing::Workspace workspace;
    FakeAppHandle app;
    testing::TestCall local("dashboard_accounts_pick_list", json::Value(json::Object{}));
    ASSERT_TRUE(invoke_dispatch(command_table(), app, local.call));
    const std::string local_reply = local.reply();
    // Checks that the reply starts with "ok ", which is what makes dropping three characters below
    // leave pure JSON.
    ASSERT_EQ(local_reply.rfind("ok ", 0), 0u) << local_reply;
    const json::Value local_value = json_of(local_reply.substr(3));
    ASSERT_TRUE(local_value.is_array());
    // Without at least one account, the comparisons below could pass on two empty lists and prove
    // little.
    EXPECT_FALSE(local_value.as_array().empty());  // the seeded administrator

    // The command takes the same path whether args is a default value, an empty object or a list,
    // so all three must give the same answer.
    for (const json::Value& args : {json::Value(), json::Value(json::Object{}), json_of("[1]")}) {
        auto remote =
            lan_dispatch_command(command_table(), app, "dashboard_accounts_pick_list", args);
        ASSERT_TRUE(remote) << remote.error().message;
        EXPECT_EQ(remote.value(), local_value);
        // Comparing the written text as well pins the order of the keys and the form of the
        // numbers.
        EXPECT_EQ(json::write(remote.value()), local_reply.substr(3));
    }
}

}  // namespace
}  // namespace tolvane::app
