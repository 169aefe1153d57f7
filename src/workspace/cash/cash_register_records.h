#pragma once

// The cash drawer's records: its one stored row of `cash_register_settings`
// (id 1, made by the schema) and the state that every drawer command
// answers with.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "common/decode.h"
#include "db/rows.h"

namespace tolvane::workspace {

// Row 1 as the drawer reads it. While a session is open,
// `session_opening_physical` - `session_opening_net` equals
// `opening_balance`: the open sets it so and a reconcile keeps it.
struct CashRegisterRow {
    double opening_balance = 0.0;
    std::int64_t is_session_open = 0;
    std::string session_opened_at;
    std::string last_closed_at;
    double last_counted_physical = 0.0;
    double last_expected = 0.0;
    double last_difference = 0.0;
    double session_opening_physical = 0.0;
    double session_opening_net = 0.0;
};

// The drawer's state; produced only. "Open" is a stored flag other than 0.
// The session figures are 0 while closed; the four of the cashbook are 0
// too while the session's start is blank.
struct CashRegisterStateDto {
    double opening_balance_dzd = 0.0;
    bool is_session_open = false;
    std::string session_opened_at;
    std::string last_closed_at;
    double last_counted_physical_dzd = 0.0;
    double last_expected_dzd = 0.0;
    double last_difference_dzd = 0.0;
    double computed_net_movement_dzd = 0.0;
    double computed_expected_balance_dzd = 0.0;
    double session_opening_physical_dzd = 0.0;
    double session_net_since_open_dzd = 0.0;
    double session_total_in_dzd = 0.0;
    double session_total_out_dzd = 0.0;
    std::int64_t session_operation_count = 0;
    std::int64_t session_manual_count = 0;
};

}  // namespace tolvane::workspace

namespace tolvane::decode {

// Written with its fifteen keys in this order.
template <>
struct Record<workspace::CashRegisterStateDto> {
    using R = workspace::CashRegisterStateDto;
    static constexpr std::string_view name = "CashRegisterStateDto";
    static constexpr auto fields = std::make_tuple(
        field("openingBalanceDzd", &R::opening_balance_dzd),
        field("isSessionOpen", &R::is_session_open),
        field("sessionOpenedAt", &R::session_opened_at), field("lastClosedAt", &R::last_closed_at),
        field("lastCountedPhysicalDzd", &R::last_counted_physical_dzd),
        field("lastExpectedDzd", &R::last_expected_dzd),
        field("lastDifferenceDzd", &R::last_difference_dzd),
        field("computedNetMovementDzd", &R::computed_net_movement_dzd),
        field("computedExpectedBalanceDzd", &R::computed_expected_balance_dzd),
        field("sessionOpeningPhysicalDzd", &R::session_opening_physical_dzd),
        field("sessionNetSinceOpenDzd", &R::session_net_since_open_dzd),
        field("sessionTotalInDzd", &R::session_total_in_dzd),
        field("sessionTotalOutDzd", &R::session_total_out_dzd),
        field("sessionOperationCount", &R::session_operation_count),
        field("sessionManualCount", &R::session_manual_count));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// Every column as stored (the flag as an integer), the two session
// columns coalesced to 0.
template <>
struct Row<workspace::CashRegisterRow> {
    using R = workspace::CashRegisterRow;
    static constexpr std::string_view table = "cash_register_settings";
    static constexpr auto columns = std::make_tuple(
        column("opening_balance_dzd", &R::opening_balance),
        column("is_session_open", &R::is_session_open),
        column("session_opened_at", &R::session_opened_at),
        column("last_closed_at", &R::last_closed_at),
        column("last_counted_physical_dzd", &R::last_counted_physical),
        column("last_expected_dzd", &R::last_expected),
        column("last_difference_dzd", &R::last_difference),
        column("session_opening_physical_dzd", &R::session_opening_physical).coalesced("0"),
        column("session_opening_net_dzd", &R::session_opening_net).coalesced("0"));
};

}  // namespace tolvane::db
