#pragma once

// The filter record of the debts list and of its figures
// (`DebtsListFiltersDto`), the condition built from it
// (`debts_filter_where`, shared by the list and the aggregate), the reading
// of its amount bounds and the paid-status test.

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "common/decode.h"
#include "db/list_page.h"

namespace tolvane::workspace {

// Eight texts; an empty one sets no condition ("الكل" neither, in
// `debtType` and `status`). `sortBy` orders the list only: "amount",
// "dueDate", anything else newest first.
struct DebtsListFiltersDto {
    std::string search = {};
    std::string debt_type = {};
    std::string status = {};
    std::string amount_from = {};
    std::string amount_to = {};
    std::string due_date_from = {};
    std::string due_date_to = {};
    std::string sort_by = {};
};

// The live debts that match, in this order of conditions (the values follow
// their placeholders): the search term (trimmed, Unicode lower case) in
// the ASCII-lowered name, phone or description; the trimmed type; the
// trimmed status; the two amount bounds; the two due days, compared on
// their first ten characters. The list's hiding rule is not part of it.
db::ListConditions debts_filter_where(const DebtsListFiltersDto& filters);

// An amount bound typed by the user: trimmed, every "," read as ".", then a
// whole decimal number (sign, point and exponent allowed; inf and nan are
// read and then dropped). Nothing for a blank text, any other character or
// a value that is not finite.
std::optional<double> parse_amount_bound(std::string_view text);

// True when the status trimmed of white space is exactly "مسدد".
bool debt_status_is_paid(std::string_view status);

}  // namespace tolvane::workspace

namespace tolvane::decode {

// Every field a text that is empty when absent; a key given twice is
// refused; an object's members are read in the byte order of their names;
// at most eight values in the array form.
template <>
struct Record<workspace::DebtsListFiltersDto> {
    using R = workspace::DebtsListFiltersDto;
    static constexpr std::string_view name = "DebtsListFiltersDto";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr MemberOrder member_order = MemberOrder::ByName;
    static constexpr auto fields = std::make_tuple(
        field("search", &R::search, Default{}), field("debtType", &R::debt_type, Default{}),
        field("status", &R::status, Default{}), field("amountFrom", &R::amount_from, Default{}),
        field("amountTo", &R::amount_to, Default{}),
        field("dueDateFrom", &R::due_date_from, Default{}),
        field("dueDateTo", &R::due_date_to, Default{}), field("sortBy", &R::sort_by, Default{}));
};

}  // namespace tolvane::decode
