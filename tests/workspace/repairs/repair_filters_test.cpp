// The filters of the repair list: the filter record over both JSON forms,
// the filter predicate and the late rule on a pinned clock, and the day
// arithmetic.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/decode.h"
#include "common/json.h"
#include "workspace/repairs/repair_filters.h"

#include "support/scoped_time_zone.h"

namespace tolvane::workspace {
namespace {

using namespace std::chrono;

// Used at two edges: as a price bound it is the last positive number that still reads, since
// 9223372036854775808 gives no bound, and as a repair's duration in days it is far too large to be
// added to a date without saturating.
constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

// Noon of a local day in the pinned zone (UTC+1 with no summer time).
clock::TimePoint noon_of(int y, unsigned m, unsigned d) {
    // sys_days gives midnight UTC, so 11:00 UTC is 12:00 on the local clock at UTC+1. Noon keeps
    // the local and the UTC date equal, so a case built on it depends on the day alone and not on
    // which side of midnight it falls.
    return sys_days{year{y} / month{m} / day{d}} + hours{11};
}

// Kept as string_view, so a case that stores one in a std::string field must convert it
// explicitly. The waiting status stands for repairs that can still be late; the repaired,
// delivered and cancelled ones below rule lateness out whatever the date, and the cancelled one
// also rules out being unpaid.
constexpr std::string_view kStatusWaiting = "قيد الانتظار";
constexpr std::string_view kStatusRepaired = "تم الإصلاح";
constexpr std::string_view kStatusDelivered = "تم التسليم";
constexpr std::string_view kStatusCancelled = "تم الإلغاء";

// ---------------------------------------------------------------------------
// The filter record.

TEST(RepairListFilters, readerTakesBothFormsAndRefusesBadValues) {
    // The outcome is one flat text, so a record and a refusal are compared the same way: "ok "
    // followed by the fields that were set, or "err " followed by the reader's exact message.
    // Rewording a message in the reader therefore breaks these cases.
    struct Case {
        std::string label;
        std::string text;
        std::string outcome;
    };
    // The array form goes by position: search, status, advanced status, device, issue, date from,
    // date to, min price, max price, employee, unpaid. A shorter array leaves the remaining fields
    // at their defaults, so ["s","st"] sets two fields and [] none, while a twelfth element is
    // refused whatever its type. In the object form an unknown key is skipped with any value, but
    // a known key must have its exact type, null included among the refusals, and may appear once.
    const Case cases[] = {
        {"empty object", "{}", "ok {}"},
        {"object", R"({"search":"ab","unpaidOnly":true,"employee":"Karim","other":null})",
         "ok search=ab employee=Karim unpaid"},
        {"array of 3", R"(["ab","الكل","متأخر"])", "ok search=ab status=الكل advanced=متأخر"},
        {"array of 11", R"(["a","s","t","d","i","2024-01-01","2024-02-01","1","2","e",true])",
         "ok search=a status=s advanced=t device=d issue=i from=2024-01-01 to=2024-02-01 "
         "min=1 max=2 employee=e unpaid"},
        {"array of 12", R"(["","","","","","","","","","",false,1])",
         "err invalid length 12, expected fewer elements in array"},
        {"null text", R"({"search":null})", "err invalid type: null, expected a string"},
        {"number text", R"({"minPrice":1000})",
         "err invalid type: integer `1000`, expected a string"},
        {"unpaid as a number", R"({"unpaidOnly":1})",
         "err invalid type: integer `1`, expected a boolean"},
        {"unpaid null", R"({"unpaidOnly":null})", "err invalid type: null, expected a boolean"},
        {"key twice", R"({"search":"a","search":"b"})", "err duplicate field `search`"},
        {"null", "null", "err invalid type: null, expected struct RepairListFiltersDto"},
        {"a string", R"("x")",
         "err invalid type: string \"x\", expected struct RepairListFiltersDto"},
        {"a number", "1", "err invalid type: integer `1`, expected struct RepairListFiltersDto"},
        {"empty array", "[]", "ok {}"},
        {"advanced status", R"({"advancedStatus":"متأخر"})", "ok advanced=متأخر"},
        {"blanks kept", R"({"employee":" Karim "})", "ok employee= Karim "},
        {"unpaid only", R"({"unpaidOnly":true})", "ok unpaid"},
        {"unknown key of any type", R"({"minPrice":"1500","other":[1,2]})", "ok min=1500"},
        {"another array of 11",
         R"(["s","st","adv","dev","iss","2025-01-01","2025-01-31","10","20","emp",true])",
         "ok search=s status=st advanced=adv device=dev issue=iss from=2025-01-01 "
         "to=2025-01-31 min=10 max=20 employee=emp unpaid"},
        {"array of 2", R"(["s","st"])", "ok search=s status=st"},
        {"array of 12 with a text", R"(["s","st","adv","dev","iss","a","b","c","d","e",false,"extra"])",
         "err invalid length 12, expected fewer elements in array"},
        {"unpaid as a text", R"({"unpaidOnly":"true"})",
         "err invalid type: string \"true\", expected a boolean"},
        {"null device", R"({"device":null})", "err invalid type: null, expected a string"},
        {"number in the array", R"(["a",1])", "err invalid type: integer `1`, expected a string"},
    };
    for (const Case& c : cases) {
        auto value = json::parse(c.text);
        // Every text here is valid JSON, so an expected "err" has to come from the record reader
        // and not from the parser. That includes the repeated key, which must get through parsing
        // for the reader to refuse it. The assertion also stops the test before a failed parse is
        // dereferenced.
        ASSERT_TRUE(value) << c.label;
        auto read = decode::read<RepairListFiltersDto>(*value);
        std::string outcome;
        if (!read) {
            outcome = "err " + read.error().message;
        } else {
            const RepairListFiltersDto& f = *read;
            std::string parts;
            // Empty texts are left out, so a field that was given as "" and one that was absent
            // print the same. Values are printed untrimmed, which is how " Karim " shows as
            // "employee= Karim " and proves that reading keeps the blanks; trimming is left to the
            // filters themselves.
            const auto add = [&](std::string_view key, const std::string& v) {
                if (v.empty()) return;
                if (!parts.empty()) parts += " ";
                parts += std::string(key) + "=" + v;
            };
            add("search", f.search);
            add("status", f.status);
            add("advanced", f.advanced_status);
            add("device", f.device);
            add("issue", f.issue);
            add("from", f.date_from);
            add("to", f.date_to);
            add("min", f.min_price);
            add("max", f.max_price);
            add("employee", f.employee);
            // The flag is printed as a bare word and only when true; a false one looks like an
            // absent one. The space is added only after another field, so the flag alone gives "ok
            // unpaid".
            if (f.unpaid_only) parts += parts.empty() ? "unpaid" : " unpaid";
            // With no field set the text would end after "ok ", so "{}" marks the empty record;
            // both an empty object and an empty array end here.
            outcome = "ok " + (parts.empty() ? std::string("{}") : parts);
        }
        EXPECT_EQ(outcome, c.outcome) << c.label;
    }
}

TEST(RepairListFilters, emptinessLooksAtTextsNotAtWhatTheyBound) {
    struct Case {
        std::string label;
        RepairListFiltersDto filters;
        bool empty;
    };
    // Each case starts from a default record and changes one field, so the answer can only come
    // from that field. The setter is a generic lambda, which saves naming the record type in every
    // case.
    const auto with = [](auto set) {
        RepairListFiltersDto f;
        set(f);
        return f;
    };
    // Blanks, the no-break space among them, count as nothing, and the word for "all" counts as no
    // filter in both status fields, even with spaces around it. In the device field the same word
    // is ordinary text to look for. A min price of "abc" bounds no row, yet it makes the record
    // non-empty: emptiness is decided without trying to read the price or the date.
    const Case cases[] = {
        {"nothing", {}, true},
        {"blank search", with([](auto& f) { f.search = " \t\u00a0"; }), true},
        {"status all", with([](auto& f) { f.status = " الكل "; }), true},
        {"advanced all", with([](auto& f) { f.advanced_status = "الكل"; }), true},
        {"status late", with([](auto& f) { f.status = "متأخر"; }), false},
        {"search", with([](auto& f) { f.search = "a"; }), false},
        {"min price of letters", with([](auto& f) { f.min_price = "abc"; }), false},
        {"employee", with([](auto& f) { f.employee = "K"; }), false},
        {"date to", with([](auto& f) { f.date_to = "2024"; }), false},
        {"unpaid", with([](auto& f) { f.unpaid_only = true; }), false},
        {"device all is a device", with([](auto& f) { f.device = "الكل"; }), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repair_filters_are_empty(c.filters), c.empty) << c.label;
    }
}

TEST(RepairListFilters, priceBoundsAreWholeNumbersOnly) {
    struct Case {
        std::string text;
        // nullopt means that the text sets no bound, which differs from a bound of 0: a max price
        // of 0 still drops every repair with a higher price.
        std::optional<std::int64_t> bound;
    };
    // One optional sign and ASCII digits, nothing else. Both ends of the 64-bit range are
    // accepted, and one step past either end gives no bound instead of being clamped to the limit.
    // Decimals, grouping by space or comma and Arabic-Indic digits are refused too. This is
    // stricter than the reading of a stored price, where "2 500" counts as 2500.
    const Case cases[] = {
        {"1000", 1000},
        {"+1000", 1000},
        {"-5", -5},
        {"0", 0},
        {"9223372036854775807", kMaxInt64},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"-9223372036854775809", std::nullopt},
        {"1000.5", std::nullopt},
        {"1 000", std::nullopt},
        {"abc", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"١٠٠٠", std::nullopt},
        {"1,000", std::nullopt},
        {"+-1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repair_price_bound(c.text), c.bound) << c.text;
    }
}

// ---------------------------------------------------------------------------
// Days and the late rule.

TEST(RepairLateRule, lateOnlyAfterTheDueDay) {
    // In this POSIX form the offset has its sign reversed: "CET-1" is one hour ahead of UTC, and
    // with no second zone name there is no summer time, so the shift is the same on every date
    // used here.
    testing::ScopedTimeZone zone("CET-1");
    clock::ScopedClock pinned(noon_of(2024, 1, 4));
    // Each case is judged on two neighbouring days, so the table shows the day on which the answer
    // turns and not only that it does.
    struct Case {
        std::string label;
        std::string status;
        std::string date;
        std::int64_t days;
        bool late_on_jan_4;
        bool late_on_jan_5;
    };
    // The due day is the stored date plus the duration: 2024-01-01 plus 3 is 2024-01-04, so the
    // repair is on time on the 4th and late on the 5th. A duration of zero or less means no due
    // day, and an unreadable date is never late. The status is compared without its outer blanks,
    // as the delivered case shows. Huge durations must not wrap round to a due day in the past,
    // which would make the repair late.
    const Case cases[] = {
        {"due today is not late", std::string(kStatusWaiting), "2024-01-01", 3, false, true},
        {"stored text with a time", std::string(kStatusWaiting), " 2024-01-01T09:00:00", 3, false,
         true},
        {"zero days never late", std::string(kStatusWaiting), "2023-01-01", 0, false, false},
        {"negative days never late", std::string(kStatusWaiting), "2023-01-01", -4, false, false},
        {"repaired never late", std::string(kStatusRepaired), "2023-01-01", 3, false, false},
        {"delivered with a trailing space", std::string(kStatusDelivered) + " ", "2023-01-01", 3,
         false, false},
        {"cancelled never late", std::string(kStatusCancelled), "2023-01-01", 3, false, false},
        {"any other status can be late", "قيد", "2023-01-01", 3, true, true},
        {"unreadable date", std::string(kStatusWaiting), "01/01/2024", 3, false, false},
        {"empty date", std::string(kStatusWaiting), "", 3, false, false},
        {"huge duration saturates", std::string(kStatusWaiting), "2024-01-01", kMaxInt64, false, false},
        {"large duration", std::string(kStatusWaiting), "2024-01-01", 4000000000000LL, false,
         false},
    };
    for (const Case& c : cases) {
        // The clock is set again for each case because the case before it left it on the 5th.
        pinned.set(noon_of(2024, 1, 4));
        EXPECT_EQ(repair_is_late(c.status, c.date, c.days), c.late_on_jan_4) << c.label;
        pinned.set(noon_of(2024, 1, 5));
        EXPECT_EQ(repair_is_late(c.status, c.date, c.days), c.late_on_jan_5) << c.label;
    }
    // The local date decides: 23:30 UTC on the 4th is already the 5th here.
    pinned.set(sys_days{year{2024} / 1 / 4} + hours{23} + minutes{30});
    // Due on the 4th, and by the UTC date it is still the 4th, so a rule that took the day from
    // UTC would answer false here.
    EXPECT_TRUE(repair_is_late(kStatusWaiting, "2024-01-01", 3));
}

// ---------------------------------------------------------------------------
// The predicate.

RepairFilterRow base_row() {
    RepairFilterRow row;
    // The id ties two things together: without a barcode the searched code is QX-12, and the
    // payment cases use 12 as their key, with 13 as the repair that is not this one.
    row.id = 12;
    row.client = "Amine Benali";
    row.phone = "0550 12 34";
    row.device = "Galaxy A51";
    row.issue = "Écran cassé";
    // The outer blanks are deliberate: the employee filter trims both the stored name and the
    // wanted one, then asks for equality with case counted, so "Karim " matches while "karim" and
    // "Kar" do not.
    row.employee = " Karim ";
    row.status = std::string(kStatusWaiting);
    row.date = "2024-05-31";
    // The space inside is skipped when the price is read, giving 2500. The price cases sit right
    // around it: a minimum of 2500 holds and +2501 fails, a maximum of 2500 holds and 2499 fails.
    row.price = "2 500";
    row.barcode = "";
    // Zero days switches the late rule off for the base row; a case about lateness has to set a
    // duration itself.
    row.estimated_duration_days = 0;
    return row;
}

TEST(RepairFilterPredicate, eachFilterAndItsEdges) {
    testing::ScopedTimeZone zone("CET-1");
    // The late cases count from this day, 2024-06-10. The base date 2024-05-31 with 2 days is due
    // on 2024-06-02 and so is late.
    clock::ScopedClock pinned(noon_of(2024, 6, 10));
    struct Case {
        std::string label;
        RepairListFiltersDto filters;
        RepairFilterRow row;
        // Amounts paid, keyed by repair id; an id that is not there has paid nothing. Unpaid means
        // that more than 0.5 remains: 2500 less 2499.5 leaves 0.5 and is settled, 2500 less
        // 2499.49 leaves 0.51 and is unpaid.
        RepairPaidTotals paid;
        bool matches;
    };
    const auto f = [](auto set) {
        RepairListFiltersDto out;
        set(out);
        return out;
    };
    // Each call changes its own fresh copy of the base row, so an edit made for one case does not
    // reach the next.
    const auto r = [](auto set) {
        RepairFilterRow out = base_row();
        set(out);
        return out;
    };
    const RepairFilterRow row = base_row();
    // A row must pass every filter that is set. Search is trimmed, lowered and looked for as a
    // substring of client, phone, device, employee and the code, where a barcode, if present,
    // takes the place of the QX code. Lowering follows Unicode but keeps accents, so "ecran" does
    // not find "Écran". Date bounds are compared as text: "2024-05" sorts before "2024-05-31", so
    // as an end date it drops that day, and "2024-05-31T00" as a start date does the same.
    const Case cases[] = {
        {"no filter", {}, row, {}, true},
        // Search.
        {"search client, any case", f([](auto& x) { x.search = " AMINE "; }), row, {}, true},
        {"search phone", f([](auto& x) { x.search = "12 34"; }), row, {}, true},
        {"search device", f([](auto& x) { x.search = "a51"; }), row, {}, true},
        {"search employee", f([](auto& x) { x.search = "karim"; }), row, {}, true},
        {"search code without barcode", f([](auto& x) { x.search = "QX-12"; }), row, {}, true},
        {"search part of the code", f([](auto& x) { x.search = "x-1"; }), row, {}, true},
        {"12 finds repair 120's code",
         f([](auto& x) { x.search = "12"; }),
         r([](auto& x) {
             // The code becomes QX-120, which contains 12. The phone is shortened as well, because
             // the base phone holds "12 34" and would match the search by itself, hiding whether
             // the code was looked at.
             x.id = 120;
             x.phone = "0550";
         }),
         {},
         true},
        {"barcode replaces the qx code",
         f([](auto& x) { x.search = "qx-"; }),
         r([](auto& x) { x.barcode = " AB-7 "; }),
         {},
         false},
        {"barcode found by any case",
         f([](auto& x) { x.search = "Ab-7"; }),
         r([](auto& x) { x.barcode = " AB-7 "; }),
         {},
         true},
        {"issue is not searched", f([](auto& x) { x.search = "cassé"; }), row, {}, false},
        {"price is not searched", f([](auto& x) { x.search = "2 500"; }), row, {}, false},
        {"status is not searched", f([](auto& x) { x.search = "الانتظار"; }), row, {}, false},
        {"date is not searched", f([](auto& x) { x.search = "2024"; }), row, {}, false},
        {"no accent folding",
         f([](auto& x) { x.search = "ecran"; }),
         r([](auto& x) { x.client = "Écran"; }),
         {},
         false},
        {"Unicode lower case",
         f([](auto& x) { x.search = "ÉCRAN"; }),
         r([](auto& x) { x.client = "écran"; }),
         {},
         true},
        {"the Kelvin sign lowers to an ASCII k",
         f([](auto& x) { x.search = "kamel"; }),
         r([](auto& x) { x.client = "\u212Aamel"; }),
         {},
         true},
        {"capital I with dot lowers to i and a combining dot",
         f([](auto& x) { x.search = "i\u0307nes"; }),
         r([](auto& x) { x.client = "\u0130NES"; }),
         {},
         true},
        {"capital I with dot is not a bare i",
         f([](auto& x) { x.search = "ines"; }),
         r([](auto& x) { x.client = "\u0130NES"; }),
         {},
         false},
        {"ASCII letters after Arabic ones",
         f([](auto& x) { x.search = "samir"; }),
         r([](auto& x) { x.employee = "سمير SAMIR"; }),
         {},
         true},
        {"an ill-formed byte reads as U+FFFD",
         f([](auto& x) { x.search = "\uFFFD"; }),
         r([](auto& x) {
             // The literal is split because a hex escape takes in every hex digit that follows:
             // written in one piece, \xFF51 would be a single escape too large for a char. The
             // byte FF cannot occur in valid UTF-8, so the text is ill-formed on purpose.
             x.device =
                 "A\xFF"
                 "51";
         }),
         {},
         true},
        {"barcode lowered past its accent",
         f([](auto& x) { x.search = "éq-7"; }),
         r([](auto& x) { x.barcode = " ÉQ-7 "; }),
         {},
         true},
        {"device filter by the full lower case",
         f([](auto& x) { x.device = "ÉCRAN"; }),
         r([](auto& x) { x.device = "Écran 5"; }),
         {},
         true},
        // Status.
        {"status all", f([](auto& x) { x.status = "الكل"; }), row, {}, true},
        {"status word", f([](auto& x) { x.status = std::string(kStatusWaiting); }), row, {}, true},
        {"status word, filter trimmed",
         f([](auto& x) { x.status = " " + std::string(kStatusWaiting); }),
         row,
         {},
         true},
        {"stored status with a trailing space",
         f([](auto& x) { x.status = std::string(kStatusWaiting); }),
         r([](auto& x) { x.status = std::string(kStatusWaiting) + " "; }),
         {},
         false},
        {"other status",
         f([](auto& x) { x.status = std::string(kStatusRepaired); }),
         row,
         {},
         false},
        {"late and waiting",
         f([](auto& x) {
             // This word asks for the late rule instead of a stored status, and it works in either
             // status field. Here the other field asks for a stored status at the same time, and
             // the row has to satisfy both.
             x.status = "متأخر";
             x.advanced_status = std::string(kStatusWaiting);
         }),
         r([](auto& x) {
             // Due on 2024-06-04, six days before the pinned day.
             x.date = "2024-06-01";
             x.estimated_duration_days = 3;
         }),
         {},
         true},
        {"late but not yet",
         f([](auto& x) { x.status = "متأخر"; }),
         r([](auto& x) {
             // 2024-06-01 plus 9 days is 2024-06-10, the pinned day itself, and the due day does
             // not count as late.
             x.date = "2024-06-01";
             x.estimated_duration_days = 9;
         }),
         {},
         false},
        {"late in the advanced status",
         f([](auto& x) { x.advanced_status = "متأخر"; }),
         r([](auto& x) { x.estimated_duration_days = 2; }),
         {},
         true},
        {"both status conditions must hold",
         f([](auto& x) {
             // The row is waiting, so this condition holds and the advanced one below fails; if
             // the two were joined by "or", the row would pass.
             x.status = std::string(kStatusWaiting);
             x.advanced_status = std::string(kStatusRepaired);
         }),
         row,
         {},
         false},
        // Device and issue.
        {"device", f([](auto& x) { x.device = " GALAXY "; }), row, {}, true},
        {"device does not look at the client",
         f([](auto& x) { x.device = "amine"; }),
         row,
         {},
         false},
        {"issue", f([](auto& x) { x.issue = "ÉCRAN"; }), row, {}, true},
        {"issue miss", f([](auto& x) { x.issue = "batterie"; }), row, {}, false},
        // Dates.
        {"date to keeps the same day", f([](auto& x) { x.date_to = "2024-05-31"; }), row, {}, true},
        {"date from the same day", f([](auto& x) { x.date_from = "2024-05-31"; }), row, {}, true},
        {"date from with an hour drops the day",
         f([](auto& x) { x.date_from = "2024-05-31T00"; }),
         row,
         {},
         false},
        {"date to before", f([](auto& x) { x.date_to = "2024-05-30"; }), row, {}, false},
        {"date from after", f([](auto& x) { x.date_from = "2024-06-01"; }), row, {}, false},
        {"a prefix sorts first", f([](auto& x) { x.date_to = "2024-05"; }), row, {}, false},
        // Prices.
        {"min price met", f([](auto& x) { x.min_price = "2500"; }), row, {}, true},
        {"min price above", f([](auto& x) { x.min_price = "+2501"; }), row, {}, false},
        {"min price with decimals bounds nothing",
         f([](auto& x) { x.min_price = "99999.5"; }),
         row,
         {},
         true},
        {"min price with a space bounds nothing",
         f([](auto& x) { x.min_price = "99 999"; }),
         row,
         {},
         true},
        {"min price of letters bounds nothing",
         f([](auto& x) { x.min_price = "abc"; }),
         row,
         {},
         true},
        {"negative min price", f([](auto& x) { x.min_price = "-5"; }), row, {}, true},
        {"max price", f([](auto& x) { x.max_price = "2499"; }), row, {}, false},
        {"max price met", f([](auto& x) { x.max_price = " 2500 "; }), row, {}, true},
        {"an empty price reads 0",
         f([](auto& x) { x.max_price = "0"; }),
         r([](auto& x) { x.price = ""; }),
         {},
         true},
        // Employee.
        {"employee trimmed on both sides",
         f([](auto& x) { x.employee = "Karim "; }),
         row,
         {},
         true},
        {"employee case counts", f([](auto& x) { x.employee = "karim"; }), row, {}, false},
        {"employee is not a substring", f([](auto& x) { x.employee = "Kar"; }), row, {}, false},
        // Unpaid.
        {"unpaid without payment", f([](auto& x) { x.unpaid_only = true; }), row, {}, true},
        {"balance of exactly 0.5 is settled",
         f([](auto& x) { x.unpaid_only = true; }),
         row,
         {{12, 2499.5}},
         false},
        {"balance of 0.51 is unpaid",
         f([](auto& x) { x.unpaid_only = true; }),
         row,
         {{12, 2499.49}},
         true},
        {"another repair's payment does not count",
         f([](auto& x) { x.unpaid_only = true; }),
         row,
         {{13, 2500}},
         true},
        {"cancelled is never unpaid",
         f([](auto& x) { x.unpaid_only = true; }),
         r([](auto& x) { x.status = " " + std::string(kStatusCancelled); }),
         {},
         false},
        {"empty price without payments is settled",
         f([](auto& x) { x.unpaid_only = true; }),
         r([](auto& x) { x.price = ""; }),
         {},
         false},
        {"paid map ignored without unpaid", {}, row, {{12, 2500}}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(repair_matches_filters(c.row, c.filters, c.paid), c.matches) << c.label;
    }
}

// One matcher tests every row of a list in turn: nothing of a row may
// leak into the test of the next (a longer text before a shorter one, a
// barcode before a repair without one).
TEST(RepairFilterPredicate, oneMatcherOverManyRowsForgetsThePreviousRow) {
    struct Step {
        std::string label;
        RepairFilterRow row;
        bool matches;
    };
    const auto r = [](auto set) {
        RepairFilterRow out = base_row();
        set(out);
        return out;
    };
    // The steps of a run share one matcher and their order matters: each row expected to miss
    // follows one that matched, so text left over from the earlier row would turn the miss into a
    // match.
    struct Run {
        std::string search;
        std::string device;
        std::vector<Step> steps;
    };
    // In the "ab-7" run the second row has no barcode and id 7, so its code is qx-7 and must miss;
    // a barcode kept from the row before, AB-77, would match. In the device run "A5" follows
    // "GALAXY A51 PRO MAX", and only leftovers of the longer text could contain "a51".
    const Run runs[] = {
        {"samsung",
         "",
         {{"found in a long client", r([](auto& x) { x.client = "Client de Samsung"; }), true},
          {"a shorter client", r([](auto& x) { x.client = "Sam"; }), false},
          {"found in the employee", r([](auto& x) { x.employee = "SAMSUNG"; }), true},
          {"then nowhere", r([](auto& x) { x.client = "sung"; }), false}}},
        {"ab-7",
         "",
         {{"the barcode", r([](auto& x) { x.barcode = "AB-77"; }), true},
          {"no barcode: the qx code", r([](auto& x) { x.id = 7; }), false},
          {"the code of another id", r([](auto& x) { x.barcode = "xab-7"; }), true}}},
        {"",
         "a51",
         {{"the device", r([](auto& x) { x.device = "GALAXY A51 PRO MAX"; }), true},
          {"a shorter device", r([](auto& x) { x.device = "A5"; }), false}}},
    };
    for (const Run& run : runs) {
        RepairListFiltersDto filters;
        filters.search = run.search;
        filters.device = run.device;
        // Built once per run, after both filter fields are set and outside the loop over the
        // steps; building it inside that loop would leave nothing to carry over and the test would
        // prove nothing.
        const RepairFilterMatcher matcher(filters);
        for (const Step& step : run.steps) {
            // The payments are empty, which has no effect here because no run asks for unpaid
            // repairs.
            EXPECT_EQ(matcher.matches(step.row, {}), step.matches)
                << run.search << ": " << step.label;
            // The same row through the free function, without the shared matcher. If only the
            // check above fails, the cause is something kept between rows; if both fail, the rule
            // or the expected value is at fault.
            EXPECT_EQ(repair_matches_filters(step.row, filters, {}), step.matches)
                << run.search << ": " << step.label;
        }
    }
}

}  // namespace
}  // namespace tolvane::workspace
