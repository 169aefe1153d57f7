#pragma once

// The repair ticket as every repairs command exchanges it (`RepairDto`),
// with its wire description, its row description over `repairs` and the
// reads of whole records, the stored status words, the filter words that
// are never stored, the day text of a stored date, and the repair code
// that prints and the search use.
//
// The record is read from a command argument by `decode::read` as an
// object (keys exact, unknown keys skipped, a key given twice refused, the
// required keys checked in field order) or as an array of its fields in
// declaration order; the glue and the LAN dispatcher read it alike. It is
// written by `encode::to_value` with all 26 keys in declaration order,
// none null.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/decode.h"
#include "db/rows.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Stored words.

// The four status words a repair stores; the screen offers exactly these.
enum class RepairStatus { Waiting, Repaired, Delivered, Cancelled };

// "قيد الانتظار", "تم الإصلاح", "تم التسليم", "تم الإلغاء".
inline constexpr std::array<std::pair<RepairStatus, std::string_view>, 4> kRepairStatusWords{{
    {RepairStatus::Waiting, "قيد الانتظار"},
    {RepairStatus::Repaired, "تم الإصلاح"},
    {RepairStatus::Delivered, "تم التسليم"},
    {RepairStatus::Cancelled, "تم الإلغاء"},
}};

// The stored word of a status.
std::string_view repair_status_text(RepairStatus status);

// The status whose word equals the text trimmed of Unicode white space, or
// nothing (the back end stores any status text; readers compare the trimmed
// text with these words).
std::optional<RepairStatus> repair_status_of(std::string_view stored);

// A repair that is missing or deleted, for every repairs command.
inline constexpr std::string_view kRepairNotFound = "Repair not found";

// The filter word of the status filters for the late repairs, never stored
// (their "all" is the lists' `db::kFilterAll`).
inline constexpr std::string_view kRepairFilterLate = "متأخر";

// ---------------------------------------------------------------------------
// The record.

// One repair ticket. Texts pass exactly as received or stored; the save
// trims and normalises them.
struct RepairDto {
    // 0 or less in a save request: a new repair.
    std::int64_t id = 0;
    std::string client;
    std::string phone;
    std::string device;
    std::string issue;
    // A free amount text in DZD, read with `parse_amount_dzd` where a number
    // is needed.
    std::string price;
    // "-" for none, else the item list of the parts-used text.
    std::string parts_used;
    // The technician's name; empty for none.
    std::string employee;
    std::string status;
    // The intake day, "%Y-%m-%d"; its first ten characters are the day.
    std::string date;
    std::string barcode;
    bool acc_charger = false;
    bool acc_case = false;
    bool acc_sim = false;
    bool acc_sd = false;
    bool acc_box = false;
    std::string brand;
    std::string imei;
    std::string color;
    // The unlock code, followed by a blank and a "p:" pattern token when a
    // pattern was drawn.
    std::string device_passcode;
    // The deposit (first instalment), a free amount text in DZD.
    std::string deposit;
    std::string notes;
    std::int64_t estimated_duration_days = 0;
    std::int64_t row_version = 0;
    // Input only: the note and method of the first payment that a save may
    // make from the deposit. Never stored; empty in every returned record.
    std::string deposit_payment_note;
    std::string deposit_payment_method;

    bool operator==(const RepairDto&) const = default;
};

// The paid map: repair id to the unrounded total of its live payments; a
// repair without a live payment has no entry and counts as 0.
using RepairPaidTotals = std::unordered_map<std::int64_t, double>;

// The day text of a stored date: its first ten characters (not bytes)
// once trimmed of Unicode white space.
std::string repair_day_text(std::string_view stored_date);

// ---------------------------------------------------------------------------
// Rows.

// The readers of the row description that NULL needs: the parts text reads
// NULL as "-"; a 0/1 flag is true when not NULL and not 0. Any other stored
// type than their reading fails as the strict readers do.
db::DbResult<std::string> repair_parts_used_or_dash(const db::Statement& row, int index);
db::DbResult<bool> repair_flag_set(const db::Statement& row, int index);

// The stored parts text of a record: `parts_used_normalize` of its text.
db::StoredValue repair_parts_used_stored(const RepairDto& repair, const std::string& parts_used);

// The live repair with that id on the caller's connection, or nothing.
db::DbResult<std::optional<RepairDto>> repair_find_by_id(db::Connection& connection,
                                                         std::int64_t id);

// The same, an unknown or soft-deleted id being the database layer's
// no-row failure.
db::DbResult<RepairDto> repair_load_by_id(db::Connection& connection, std::int64_t id);

// The full records of these ids, in the order given; an id that is not a
// live repair is skipped.
db::DbResult<std::vector<RepairDto>> repair_load_many(db::Connection& connection,
                                                      const std::vector<std::int64_t>& ids);

// ---------------------------------------------------------------------------
// Repair code and barcode.

// What prints and receipts show as the repair's code: the barcode trimmed
// of Unicode white space, or "QX-" and the id when that is empty.
std::string repair_code(std::int64_t id, std::string_view barcode);

// The code as the search compares it: the trimmed barcode lower-cased, or
// "qx-" and the id.
std::string repair_search_code(std::int64_t id, std::string_view barcode);

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::RepairDto> {
    using R = workspace::RepairDto;
    static constexpr std::string_view name = "RepairDto";
    static constexpr Repeated repeated = Repeated::Refuse;
    static constexpr auto fields = std::make_tuple(
        field("id", &R::id), field("client", &R::client), field("phone", &R::phone),
        field("device", &R::device), field("issue", &R::issue), field("price", &R::price),
        field("partsUsed", &R::parts_used, Default{}), field("employee", &R::employee, Default{}),
        field("status", &R::status), field("date", &R::date),
        field("barcode", &R::barcode, Default{}), field("accCharger", &R::acc_charger, Default{}),
        field("accCase", &R::acc_case, Default{}), field("accSim", &R::acc_sim, Default{}),
        field("accSd", &R::acc_sd, Default{}), field("accBox", &R::acc_box, Default{}),
        field("brand", &R::brand, Default{}), field("imei", &R::imei, Default{}),
        field("color", &R::color, Default{}),
        field("devicePasscode", &R::device_passcode, Default{}),
        field("deposit", &R::deposit, Default{}), field("notes", &R::notes, Default{}),
        field("estimatedDurationDays", &R::estimated_duration_days, Default{}),
        field("rowVersion", &R::row_version, Default{}),
        field("depositPaymentNote", &R::deposit_payment_note, Default{}),
        field("depositPaymentMethod", &R::deposit_payment_method, Default{}));
};

}  // namespace tolvane::decode

namespace tolvane::db {

// The 24 columns of the full reads, in record order (NULL readings: "-" for
// `parts_used`, the empty text for the optional texts, false for the flags,
// 0 for the two integers); the deposit payment fields have no column and
// stay empty. A save stores the 22 columns between the id and the row
// version: the texts trimmed of Unicode white space, the parts text as
// `parts_used_normalize` gives it, the flags as 0/1 and the estimated days
// raised to 0.
template <>
struct Row<workspace::RepairDto> {
    using R = workspace::RepairDto;
    static constexpr std::string_view table = "repairs";
    static constexpr auto columns = std::make_tuple(
        column("id", &R::id), column("client", &R::client).stored(Written::Always, trimmed),
        column("phone", &R::phone).stored(Written::Always, trimmed),
        column("device", &R::device).stored(Written::Always, trimmed),
        column("issue", &R::issue).stored(Written::Always, trimmed),
        column("price", &R::price).stored(Written::Always, trimmed),
        column("parts_used", &R::parts_used, &workspace::repair_parts_used_or_dash)
            .stored(Written::Always, &workspace::repair_parts_used_stored),
        column("employee", &R::employee, &text_or_empty).stored(Written::Always, trimmed),
        column("status", &R::status).stored(Written::Always, trimmed),
        column("date", &R::date).stored(Written::Always, trimmed),
        column("barcode", &R::barcode, &text_or_empty).stored(Written::Always, trimmed),
        column("acc_charger", &R::acc_charger, &workspace::repair_flag_set).stored(Written::Always),
        column("acc_case", &R::acc_case, &workspace::repair_flag_set).stored(Written::Always),
        column("acc_sim", &R::acc_sim, &workspace::repair_flag_set).stored(Written::Always),
        column("acc_sd", &R::acc_sd, &workspace::repair_flag_set).stored(Written::Always),
        column("acc_box", &R::acc_box, &workspace::repair_flag_set).stored(Written::Always),
        column("brand", &R::brand, &text_or_empty).stored(Written::Always, trimmed),
        column("imei", &R::imei, &text_or_empty).stored(Written::Always, trimmed),
        column("color", &R::color, &text_or_empty).stored(Written::Always, trimmed),
        column("device_passcode", &R::device_passcode, &text_or_empty)
            .stored(Written::Always, trimmed),
        column("deposit", &R::deposit, &text_or_empty).stored(Written::Always, trimmed),
        column("notes", &R::notes, &text_or_empty).stored(Written::Always, trimmed),
        column("estimated_duration_days", &R::estimated_duration_days)
            .read_as("COALESCE(estimated_duration_days, 0)")
            .stored(Written::Always, at_least_zero),
        column("row_version", &R::row_version).read_as("COALESCE(row_version, 0)"));
};

}  // namespace tolvane::db
