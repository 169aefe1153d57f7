// The customers' records: the directory's filter record in its object and
// array forms, and the written shapes of the rows and register records.

#include "workspace/customers/customer_records.h"

#include <gtest/gtest.h>

#include <string>

#include "common/decode.h"
#include "common/encode.h"
#include "common/json.h"

namespace tolvane::workspace {
namespace {

// "ok " and the set fields, or "err " and the reader's message.
std::string read_filters(std::string_view text) {
    // Text that is not JSON gets its own mark, so a typo in a case cannot pass for a refusal by
    // the reader.
    auto value = json::parse(text);
    if (!value) return "bad json";
    auto read = decode::read<CustomersListFiltersDto>(*value);
    if (!read) return "err " + read.error().message;
    const CustomersListFiltersDto& f = *read;
    std::string parts;
    // Empty fields are skipped, so a missing field and an empty one look alike here, and a record
    // with nothing set reads as {}.
    const auto add = [&](std::string_view key, const std::string& v) {
        if (v.empty()) return;
        parts += (parts.empty() ? "" : " ") + std::string(key) + "=" + v;
    };
    add("search", f.search);
    add("sortBy", f.sort_by);
    std::string hidden;
    for (const std::string& id : f.hidden_ids) hidden += (hidden.empty() ? "" : ",") + id;
    add("hidden", hidden);
    add("visit", f.visit_window);
    add("ops", f.minimum_ops);
    add("min", f.min_paid);
    add("max", f.max_paid);
    return "ok " + (parts.empty() ? std::string("{}") : parts);
}

TEST(CustomersListFiltersDto, readsTheObjectAndArrayForms) {
    // Object keys match exactly, so SortBy is ignored like an unknown key, but a null is not taken
    // for a missing field. In an array the position decides: search, sortBy, hiddenIds,
    // visitWindow, minimumOps, minPaid, maxPaid. A shorter array leaves the rest empty and an
    // eighth element is refused. The numeric limits travel as strings in both forms, hence the
    // error for a bare 2.
    struct Case {
        const char* text;
        const char* outcome;
    } cases[] = {
        {R"({})", "ok {}"},
        {R"({"hiddenIds":[]})", "ok {}"},
        {R"({"search":"abc","sortBy":"paid","hiddenIds":["0550","abc-4"],"visitWindow":"30",)"
         R"("minimumOps":"2","minPaid":"10","maxPaid":"20"})",
         "ok search=abc sortBy=paid hidden=0550,abc-4 visit=30 ops=2 min=10 max=20"},
        {R"({"SortBy":"paid","other":[1,null]})", "ok {}"},
        {R"({"hiddenIds":null})", "err invalid type: null, expected a sequence"},
        {R"({"hiddenIds":["a",1]})", "err invalid type: integer `1`, expected a string"},
        {R"({"minimumOps":2})", "err invalid type: integer `2`, expected a string"},
        {R"({"sortBy":"a","sortBy":"b"})", "err duplicate field `sortBy`"},
        // Of two bad members, the one whose key sorts first.
        {R"({"visitWindow":1,"maxPaid":2})", "err invalid type: integer `2`, expected a string"},
        {R"(["s","recent",["k"],"90","3","1","2"])",
         "ok search=s sortBy=recent hidden=k visit=90 ops=3 min=1 max=2"},
        {R"(["s","paid"])", "ok search=s sortBy=paid"},
        {R"(["s","paid",[],"","","","","x"])",
         "err invalid length 8, expected fewer elements in array"},
        {R"(["s",["paid"]])", "err invalid type: sequence, expected a string"},
        {R"("recent")",
         "err invalid type: string \"recent\", expected struct CustomersListFiltersDto"},
        {R"(null)", "err invalid type: null, expected struct CustomersListFiltersDto"},
    };
    for (const Case& c : cases) EXPECT_EQ(read_filters(c.text), c.outcome) << c.text;
}

TEST(CustomerRecords, areWrittenWithEveryKeyInOrder) {
    // The written text is compared, so key order and number form both matter. An empty phone is
    // written as an empty string and not dropped, and the count 2 has no decimals while 1500.5
    // keeps its fraction.
    EXPECT_EQ(
        json::write(encode::to_value(CustomerRow{"abc-4", "abc", "", 2, 1500.5, "2024-05-01"})),
        R"({"id":"abc-4","name":"abc","phone":"","operationsCount":2,"totalPaid":1500.5,)"
        R"("lastVisit":"2024-05-01"})");
    // The id is written as a number here, unlike the customer row above, whose id is a string.
    EXPECT_EQ(json::write(encode::to_value(CustomerRecord{7, "Ali", "0550"})),
              R"({"id":7,"name":"Ali","phone":"0550"})");
}

}  // namespace
}  // namespace tolvane::workspace
