#pragma once

// The repair ticket as every repairs command exchanges it (`RepairDto`),
// with its wire description, its reading from the rows of `repairs`, the
// stored status words, the filter words that are never stored, and the
// repair code that prints and the search use.
//
// The record is read from a command argument as an object (keys exact,
// unknown keys skipped, a key given twice refused, the required keys
// checked in field order) or as an array of its fields in declaration
// order; the glue and the LAN dispatcher read it alike.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "common/decode.h"
#include "common/json.h"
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

// The `repair` argument of `repair_upsert`, object or array form.
decode::Decoded<RepairDto> repair_from_json(const json::Value& value);

// All 26 keys in declaration order, none null. Never fails.
json::Value repair_to_json(const RepairDto& repair);
json::Value to_json(const RepairDto& repair);

// ---------------------------------------------------------------------------
// Rows.

// The 24 columns of the full reads, in record order.
inline constexpr std::string_view kRepairSelect =
    "id, client, phone, device, issue, price, parts_used, employee, status, date, barcode, "
    "acc_charger, acc_case, acc_sim, acc_sd, acc_box, brand, imei, color, device_passcode, "
    "deposit, notes, COALESCE(estimated_duration_days, 0), COALESCE(row_version, 0)";

// One record from the current row of a statement over `kRepairSelect`, or
// the database layer's failure for a column of another type than its
// reading (NULL readings: "-" for `parts_used`, the empty text for the
// optional texts, false for the flags, 0 for the two integers).
db::DbResult<RepairDto> repair_row_read(const db::Statement& row);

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

// The glue and the LAN dispatcher read the record through this.
template <>
struct Decoder<workspace::RepairDto> {
    static Decoded<workspace::RepairDto> read(const json::Value& v) {
        return workspace::repair_from_json(v);
    }
};

}  // namespace tolvane::decode
