#include "workspace/debts/repair_debt_sync.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <chrono>
#include <optional>
#include <string>
#include <vector>
#include <utility>

#include "common/calendar_day.h"
#include "common/clock.h"
#include "common/local_time.h"
#include "common/text.h"
#include "common/try.h"
#include "db/amounts.h"
#include "db/audit.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/debts/debt_records.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

const std::string kUpdateSql =
    "UPDATE debts SET " + db::update_assignments<DebtRowDto>() + " WHERE id = :id AND " TV_LIVE_ROW;

const std::string kInsertSql = db::insert_sql_with<DebtRowDto>({"created_at"});

// The columns of a repair debt that the mirror compares before it writes.
#define TV_MIRRORED_COLUMNS                                                                 \
    "id, COALESCE(source_repair_id, 0), debt_type, name, phone, amount, due_date, status, " \
    "description"

// The live debts of repair ?1 / :repair_id, in the words of the partial index
// idx_debts_source_repair, so that the planner takes it: without its
// second half the lookup reads every live debt of the shop.
#define TV_LIVE_DEBTS_OF(repair) \
    "source_repair_id = " repair " AND " TV_LIVE_ROW " AND COALESCE(source_repair_id, 0) > 0"

constexpr std::string_view kLiveDebtSql =
    "SELECT " TV_MIRRORED_COLUMNS
    " FROM debts WHERE " TV_LIVE_DEBTS_OF("?1") " ORDER BY id ASC LIMIT 1";

// One pass over the table in the order of its ids, without a lookup of
// each live debt from the live-row index.
constexpr std::string_view kLiveRepairDebtsSql =
    "SELECT " TV_MIRRORED_COLUMNS " FROM debts NOT INDEXED WHERE " TV_LIVE_ROW
    " AND COALESCE(source_repair_id, 0) > 0 ORDER BY id ASC";

constexpr std::string_view kSoftDeleteSql =
    "UPDATE debts SET deleted_at = :deleted_at WHERE " TV_LIVE_DEBTS_OF(":repair_id");

constexpr std::string_view kMarkerSql = "SELECT value FROM app_meta WHERE key = ?1";

constexpr std::string_view kMarkerDoneSql =
    "INSERT OR REPLACE INTO app_meta (key, value) VALUES (:key, 'done')";

constexpr std::string_view kMarkerPending = "pending";
constexpr std::int64_t kDefaultDueDays = 30;

std::string today() { return format_local_time(clock::now(), "%Y-%m-%d"); }

}  // namespace

// A live repair debt as stored, in the columns the mirror writes (outside
// the unnamed namespace: RepairDebtsStored holds them). Its six texts share
// one buffer: a shop's pass holds tens of thousands of them.
struct StoredMirror {
    enum Text : std::size_t { Type, Name, Phone, DueDate, Status, Description, TextCount };

    std::int64_t id = 0;
    std::int64_t repair_id = 0;
    // False when a column holds what the mirror never writes (NULL, a
    // number in a text column), so that the next write puts it right.
    bool as_written = true;
    double amount = 0.0;
    std::string texts;
    std::array<std::size_t, TextCount> ends{};

    std::string_view text(Text which) const {
        const std::size_t begin = which == Type ? 0 : ends[which - 1];
        return std::string_view(texts).substr(begin, ends[which] - begin);
    }
};

namespace {

db::DbResult<StoredMirror> read_stored_mirror(const db::Statement& row) {
    StoredMirror stored;
    auto id = row.column_int64(0);
    if (!id) return std::move(id).error();
    auto repair_id = row.column_int64(1);
    if (!repair_id) return std::move(repair_id).error();
    stored.id = *id;
    stored.repair_id = *repair_id;
    // A text the mirror never wrote (not a text, or one that cannot be
    // read) is held empty.
    // The texts the mirror wrote are gathered first, so that the buffer is
    // sized once; one the mirror never wrote (not a text, or one that
    // cannot be read) is held empty.
    constexpr std::array<int, StoredMirror::TextCount> kTextColumns{2, 3, 4, 6, 7, 8};
    std::array<std::string_view, StoredMirror::TextCount> views{};
    std::size_t total = 0;
    for (std::size_t which = 0; which < kTextColumns.size(); ++which) {
        const int index = kTextColumns[which];
        if (row.column_type(index) != db::ColumnType::Text) {
            stored.as_written = false;
        } else if (auto value = row.column_text_view(index)) {
            views[which] = *value;
            total += value->size();
        } else {
            stored.as_written = false;
        }
    }
    stored.texts.reserve(total);
    for (std::size_t which = 0; which < views.size(); ++which) {
        stored.texts.append(views[which]);
        stored.ends[which] = stored.texts.size();
    }
    const db::ColumnType amount_type = row.column_type(5);
    if (amount_type == db::ColumnType::Real || amount_type == db::ColumnType::Integer) {
        auto amount = row.column_double(5);
        if (amount)
            stored.amount = *amount;
        else
            stored.as_written = false;
    } else {
        stored.as_written = false;
    }
    return stored;
}

// Whether the stored debt already holds every column the mirror writes.
bool in_line(const StoredMirror& stored, const DebtRowDto& wanted) {
    return stored.as_written && stored.text(StoredMirror::Type) == wanted.type &&
           stored.text(StoredMirror::Name) == wanted.name &&
           stored.text(StoredMirror::Phone) == wanted.phone && stored.amount == wanted.amount &&
           stored.text(StoredMirror::DueDate) == wanted.due_date &&
           stored.text(StoredMirror::Status) == wanted.status &&
           stored.text(StoredMirror::Description) == wanted.description;
}

// What a repair that owes leaves to pay, and the words of its debt.
double remaining_of(const RepairDebtSourceView& repair) {
    const std::int64_t price = db::parse_amount_dzd(repair.price);
    return std::max(static_cast<double>(price) - repair.paid, 0.0);
}

std::string_view owed_status_text(const RepairDebtSourceView& repair) {
    return debt_status_text(repair.paid > kDebtSettledThreshold ? DebtStatus::PartlyPaid
                                                                : DebtStatus::Open);
}

void description_into(std::string& out, std::int64_t repair_id,
                      const RepairDebtSourceView& repair) {
    out.assign("إصلاح #");
    out.append(std::to_string(repair_id));
    out.append(" — ");
    out.append(trim_white_space(repair.device));
    out.append(" — ");
    out.append(trim_white_space(repair.issue));
}

// The debt the repair should carry, or nothing when it should carry none
// (no repair handed over, no price, a settled balance).
std::optional<DebtRowDto> wanted_debt(std::int64_t repair_id, const RepairDebtSourceView* repair,
                                      std::string_view day) {
    if (!repair || !repair_debt_owed(repair->price, repair->paid)) return std::nullopt;
    DebtRowDto debt;
    debt.type = std::string(kDebtTypeCustomer);
    debt.name = std::string(trim_white_space(repair->client));
    debt.phone = std::string(trim_white_space(repair->phone));
    debt.amount = remaining_of(*repair);
    debt.due_date = repair_debt_due_date(repair->date, repair->estimated_days, day);
    debt.status = std::string(owed_status_text(*repair));
    description_into(debt.description, repair_id, *repair);
    debt.source_repair_id = repair_id;
    return debt;
}

// Whether the stored debt already holds the debt of a repair that owes,
// as wanted_debt gives it, without building it: `scratch` holds the
// description, reused from repair to repair.
bool in_line_with_owed(const StoredMirror& stored, std::int64_t repair_id,
                       const RepairDebtSourceView& repair, std::string_view day,
                       std::string& scratch) {
    if (!stored.as_written || stored.text(StoredMirror::Type) != kDebtTypeCustomer ||
        stored.text(StoredMirror::Name) != trim_white_space(repair.client) ||
        stored.text(StoredMirror::Phone) != trim_white_space(repair.phone) ||
        stored.amount != remaining_of(repair) ||
        stored.text(StoredMirror::Status) != owed_status_text(repair)) {
        return false;
    }
    if (stored.text(StoredMirror::DueDate) !=
        repair_debt_due_date(repair.date, repair.estimated_days, day)) {
        return false;
    }
    description_into(scratch, repair_id, repair);
    return stored.text(StoredMirror::Description) == scratch;
}

// Brings the repair's debt from `stored` (its live debt, if any) to
// `wanted`, writing only what differs.
Status<CommandError> write_mirror(Connection& connection, std::int64_t repair_id,
                                  const std::optional<DebtRowDto>& wanted,
                                  const StoredMirror* stored, std::string_view day) {
    if (!wanted) {
        if (stored) return repair_debts_soft_delete(connection, repair_id);
        return Unit{};
    }
    if (stored) {
        if (in_line(*stored, *wanted)) return Unit{};
        db::NamedValues values = db::update_values(*wanted);
        values.push_back({"id", stored->id});
        TV_CHECK(lift(db::execute_named(connection, kUpdateSql, values)));
        return Unit{};
    }
    db::NamedValues values = db::insert_values(*wanted);
    values.push_back({"created_at", std::string(day)});
    TV_CHECK(lift(db::execute_named(connection, kInsertSql, values)));
    return Unit{};
}

}  // namespace

bool repair_debt_owed(std::string_view price_text, double paid) {
    const std::int64_t price = db::parse_amount_dzd(price_text);
    // Settled: nothing owed, or 0.5 DZD or less.
    const double remaining = std::max(static_cast<double>(price) - paid, 0.0);
    return price > 0 && remaining > kDebtSettledThreshold;
}

std::string_view repair_debt_lookup_sql() { return kLiveDebtSql; }
std::string_view repair_debts_soft_delete_sql() { return kSoftDeleteSql; }

std::string repair_debt_due_date(std::string_view repair_date, std::int64_t estimated_days,
                                 std::string_view today_text) {
    using namespace std::chrono;
    std::string_view trimmed = trim_white_space(repair_date);
    const std::optional<std::int64_t> start = parse_calendar_day(trimmed.substr(0, 10));
    if (!start) return std::string(today_text);
    const std::int64_t days = estimated_days >= 1 ? estimated_days : kDefaultDueDays;
    // The day count is unbounded: the date stops at the last day of year
    // 9999 instead of leaving the calendar.
    const std::int64_t from = *start;
    const std::int64_t last = sys_days(year{9999} / December / 31).time_since_epoch().count();
    if (days >= last - from) return format_calendar_day(last);
    return format_calendar_day(from + days);
}

Status<CommandError> repair_debts_soft_delete(Connection& connection, std::int64_t repair_id) {
    const db::NamedValues values{{"deleted_at", db::local_rfc3339(clock::now())},
                                 {"repair_id", repair_id}};
    TV_CHECK(lift(db::execute_named(connection, kSoftDeleteSql, values)));
    return Unit{};
}

Status<CommandError> repair_debt_mirror(Connection& connection, std::int64_t repair_id,
                                        const std::optional<RepairDebtSource>& repair) {
    TV_TRY(debt_stmt, lift(connection.prepare_cached(kLiveDebtSql)));
    const SqlValue by_repair[] = {repair_id};
    TV_TRY(stored,
           lift(db::query_optional<StoredMirror>(debt_stmt, by_repair, &read_stored_mirror)));
    const std::string day = today();
    const std::optional<RepairDebtSourceView> view =
        repair ? std::optional<RepairDebtSourceView>(repair->view()) : std::nullopt;
    return write_mirror(connection, repair_id, wanted_debt(repair_id, view ? &*view : nullptr, day),
                        stored ? &*stored : nullptr, day);
}

struct RepairDebtsStored::Held {
    // The lowest live debt of each repair, by repair id.
    std::vector<StoredMirror> by_repair;
    std::string day;
    // Where the last lookup ended (the first debt whose repair is not below
    // the repair asked for): a pass asks for its repairs in the order of
    // their ids, up or down, each lookup stepping on from there; one that
    // would step further is searched.
    mutable std::size_t cursor = 0;
    // The description compared last.
    mutable std::string scratch;

    const StoredMirror* find(std::int64_t repair_id) const {
        constexpr int kSteps = 8;
        int steps = 0;
        if (cursor > by_repair.size()) cursor = by_repair.size();
        while (steps < kSteps && cursor < by_repair.size() &&
               by_repair[cursor].repair_id < repair_id) {
            ++cursor;
            ++steps;
        }
        while (steps < kSteps && cursor > 0 && by_repair[cursor - 1].repair_id >= repair_id) {
            --cursor;
            ++steps;
        }
        if (steps == kSteps) {
            const auto below = [](const StoredMirror& debt, std::int64_t id) {
                return debt.repair_id < id;
            };
            cursor = static_cast<std::size_t>(
                std::lower_bound(by_repair.begin(), by_repair.end(), repair_id, below) -
                by_repair.begin());
        }
        if (cursor < by_repair.size() && by_repair[cursor].repair_id == repair_id) {
            return &by_repair[cursor];
        }
        return nullptr;
    }
};

RepairDebtsStored::RepairDebtsStored() : held_(std::make_unique<Held>()) {}
RepairDebtsStored::RepairDebtsStored(RepairDebtsStored&&) noexcept = default;
RepairDebtsStored& RepairDebtsStored::operator=(RepairDebtsStored&&) noexcept = default;
RepairDebtsStored::~RepairDebtsStored() = default;

Result<RepairDebtsStored, CommandError> repair_debts_stored_read(Connection& connection) {
    // Every live repair debt first, the lowest id of each repair kept, so
    // that no statement stays open while debts are written.
    RepairDebtsStored stored;
    {
        TV_TRY(stmt, lift(connection.prepare(kLiveRepairDebtsSql)));
        TV_TRY(rows, lift(db::query_collect<StoredMirror>(stmt, {}, &read_stored_mirror)));
        // The rows come in the order of their ids: a stable sort by repair
        // keeps the lowest id of each repair first. Debts written by the
        // mirror mostly follow their repairs' order already.
        const auto by_repair = [](const StoredMirror& a, const StoredMirror& b) {
            return a.repair_id < b.repair_id;
        };
        if (!std::is_sorted(rows.begin(), rows.end(), by_repair)) {
            std::stable_sort(rows.begin(), rows.end(), by_repair);
        }
        rows.erase(std::unique(rows.begin(), rows.end(),
                               [](const StoredMirror& a, const StoredMirror& b) {
                                   return a.repair_id == b.repair_id;
                               }),
                   rows.end());
        stored.held_->by_repair = std::move(rows);
    }
    stored.held_->day = today();
    return stored;
}

bool repair_debt_needs_write(const RepairDebtsStored& stored, std::int64_t repair_id,
                             const RepairDebtSourceView* repair) {
    const RepairDebtsStored::Held& held = *stored.held_;
    const StoredMirror* debt = held.find(repair_id);
    if (!repair || !repair_debt_owed(repair->price, repair->paid)) return debt != nullptr;
    return debt == nullptr || !in_line_with_owed(*debt, repair_id, *repair, held.day, held.scratch);
}

Status<CommandError> repair_debts_mirror_all(Connection& connection,
                                             const RepairDebtsStored& stored,
                                             std::span<const RepairDebtMirrorRequest> repairs) {
    const RepairDebtsStored::Held& held = *stored.held_;
    for (const RepairDebtMirrorRequest& request : repairs) {
        const std::optional<RepairDebtSourceView> view =
            request.repair ? std::optional<RepairDebtSourceView>(request.repair->view())
                           : std::nullopt;
        TV_CHECK(write_mirror(connection, request.repair_id,
                              wanted_debt(request.repair_id, view ? &*view : nullptr, held.day),
                              held.find(request.repair_id), held.day));
    }
    return Unit{};
}

Result<bool, CommandError> repair_debt_backfill_pending(Connection& connection) {
    const SqlValue key[] = {kRepairDebtBackfillKey};
    TV_TRY(marker_stmt, lift(connection.prepare(kMarkerSql)));
    TV_TRY(marker,
           lift(db::query_optional<std::string>(marker_stmt, key, [](const db::Statement& row) {
               return db::text_or_empty(row, 0);
           })));
    return marker && *marker == kMarkerPending;
}

Status<CommandError> repair_debt_backfill_done(Connection& connection) {
    const db::NamedValues values{{"key", std::string(kRepairDebtBackfillKey)}};
    TV_CHECK(lift(db::execute_named(connection, kMarkerDoneSql, values)));
    return Unit{};
}

}  // namespace tolvane::workspace
