#include "workspace/repairs/repair_debt.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/try.h"
#include "db/live_row.h"
#include "db/rows.h"
#include "workspace/debts/repair_debt_sync.h"
#include "workspace/repairs/repair_payments.h"
#include "workspace/repairs/repair_records.h"

namespace tolvane::workspace {

namespace {

using db::Connection;
using db::SqlValue;

// The columns of a repair that its debt reads, every text reading NULL as
// empty.
struct RepairDebtColumns {
    using R = RepairDto;
    static constexpr auto columns =
        std::make_tuple(db::column("client", &R::client, &db::text_or_empty),
                        db::column("phone", &R::phone, &db::text_or_empty),
                        db::column("device", &R::device, &db::text_or_empty),
                        db::column("issue", &R::issue, &db::text_or_empty),
                        db::column("price", &R::price, &db::text_or_empty),
                        db::column("date", &R::date, &db::text_or_empty),
                        db::column("estimated_duration_days", &R::estimated_duration_days)
                            .read_as("COALESCE(estimated_duration_days, 0)"),
                        db::column("status", &R::status, &db::text_or_empty));
};

const std::string kDebtSourceSql = "SELECT " + db::select_list<RepairDto, RepairDebtColumns>() +
                                   " FROM repairs WHERE id = ?1 AND " TV_LIVE_ROW;

constexpr std::string_view kLiveRepairIdsSql =
    "SELECT id FROM repairs WHERE " TV_LIVE_ROW " ORDER BY id ASC";

// The live repair that is not cancelled, as its debt needs it, or nothing.
Result<std::optional<RepairDebtSource>, CommandError> debt_source(Connection& connection,
                                                                  std::int64_t repair_id) {
    TV_TRY(stmt, lift(connection.prepare_cached(kDebtSourceSql)));
    const SqlValue by_id[] = {repair_id};
    TV_TRY(found, lift(db::query_optional<RepairDto>(stmt, by_id,
                                                     &db::read_row<RepairDto, RepairDebtColumns>)));
    if (!found || repair_status_of(found->status) == RepairStatus::Cancelled) {
        return std::optional<RepairDebtSource>{};
    }
    TV_TRY(paid, repair_paid_sum(connection, repair_id));
    RepairDto& repair = *found;
    return std::optional<RepairDebtSource>(
        RepairDebtSource{std::move(repair.client), std::move(repair.phone),
                         std::move(repair.device), std::move(repair.issue), std::move(repair.price),
                         std::move(repair.date), repair.estimated_duration_days, paid});
}

}  // namespace

Status<CommandError> repair_debt_sync(Connection& connection, std::int64_t repair_id) {
    TV_TRY(source, debt_source(connection, repair_id));
    return repair_debt_mirror(connection, repair_id, source);
}

Status<CommandError> repair_debts_resync_all(Connection& connection) {
    // Every id first, so that no statement stays open while debts are
    // written.
    std::vector<std::int64_t> ids;
    {
        TV_TRY(ids_stmt, lift(connection.prepare(kLiveRepairIdsSql)));
        TV_TRY(read,
               lift(db::query_collect<std::int64_t>(
                   ids_stmt, {}, [](const db::Statement& row) { return row.column_int64(0); })));
        ids = std::move(read);
    }
    for (const std::int64_t id : ids) TV_CHECK(repair_debt_sync(connection, id));
    return Unit{};
}

Status<CommandError> repair_debt_backfill_once(Connection& connection) {
    TV_TRY(pending, repair_debt_backfill_pending(connection));
    if (!pending) return Unit{};
    TV_CHECK(repair_debts_resync_all(connection));
    return repair_debt_backfill_done(connection);
}

}  // namespace tolvane::workspace
