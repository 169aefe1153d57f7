#pragma once

// The manual cash movement record: its wire description (`decode::Record`,
// which also writes it) and its row description over `manual_cash`.

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "common/decode.h"
#include "db/rows.h"

namespace tolvane::workspace {

// The stored direction words of a movement.
inline constexpr std::string_view kCashIn = "دخول";
inline constexpr std::string_view kCashOut = "خروج";

// One movement of `manual_cash` across the pages' boundary. `type` is the
// stored `entry_type`; `recorded_at` and `deleted_at` never cross. On input
// `id` is required but unused: an insert always makes a new row.
struct ManualCashDto {
    std::int64_t id = 0;
    std::string type;
    std::string label;
    double amount = 0.0;
    std::string date;
    std::string payment_method;
    std::string note;
    std::string category;
    std::string payment_account;
};

}  // namespace tolvane::workspace

namespace tolvane::decode {

// The first five keys are required, the four others default to the empty
// text; null is refused everywhere; a key given twice is refused. Also read
// from an array of 5 to 9 values. Texts are taken as sent.
template <>
struct Record<workspace::ManualCashDto> {
    using R = workspace::ManualCashDto;
    static constexpr std::string_view name = "ManualCashDto";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("type", &R::type), field("label", &R::label),
        field("amount", &R::amount), field("date", &R::date),
        field("paymentMethod", &R::payment_method, Default{}), field("note", &R::note, Default{}),
        field("category", &R::category, Default{}),
        field("paymentAccount", &R::payment_account, Default{}));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// Type, label and date must be texts and the amount a number; the method,
// note and category read NULL as empty; the account comes coalesced. A
// posting stores every column but the id, each text trimmed of Unicode
// white space.
template <>
struct Row<workspace::ManualCashDto> {
    using R = workspace::ManualCashDto;
    static constexpr std::string_view table = "manual_cash";
    static constexpr ColumnReader<std::string> text = &text_or_empty;
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("entry_type", &R::type).stored(Written::OnInsert, trimmed),
        column("label", &R::label).stored(Written::OnInsert, trimmed),
        column("amount", &R::amount).stored(Written::OnInsert),
        column("date", &R::date).stored(Written::OnInsert, trimmed),
        column("payment_method", &R::payment_method, text).stored(Written::OnInsert, trimmed),
        column("note", &R::note, text).stored(Written::OnInsert, trimmed),
        column("category", &R::category, text).stored(Written::OnInsert, trimmed),
        column("payment_account", &R::payment_account)
            .read_as("COALESCE(payment_account, '')")
            .stored(Written::OnInsert, trimmed));
};

}  // namespace tolvane::db
