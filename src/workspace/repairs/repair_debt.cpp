#include "workspace/repairs/repair_debt.h"

#include <algorithm>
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

// Every live repair as its debt needs it, lowest id first, the debt's
// columns at the positions of kDebtSourceSql and the id after them.
const std::string kDebtSourcesSql = "SELECT " + db::select_list<RepairDto, RepairDebtColumns>() +
                                    ", id FROM repairs WHERE " TV_LIVE_ROW " ORDER BY id ASC";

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

constexpr std::string_view kLiveRepairCountSql = "SELECT COUNT(*) FROM repairs WHERE " TV_LIVE_ROW;

// Whether every column of a kDebtSourcesSql row has the type its reader
// takes (a text or NULL, the duration and the id integers), so that
// skipping a column's copy cannot skip its failure.
bool debt_source_readable(const db::Statement& row) {
    for (const int index : {0, 1, 2, 3, 4, 5, 7}) {
        const db::ColumnType type = row.column_type(index);
        if (type != db::ColumnType::Text && type != db::ColumnType::Null) return false;
    }
    return row.column_type(6) == db::ColumnType::Integer &&
           row.column_type(8) == db::ColumnType::Integer;
}

// One row of kDebtSourcesSql as the mirror's request, its payments taken
// from the paid map: no repair handed over for a cancelled one. Read
// column by column into the request, with the readers of RepairDebtColumns
// (texts NULL as empty, the duration an integer), so that a pass over
// every repair builds no whole repair record. A repair that owes nothing
// asks for what no repair asks for, so its texts are not copied.
db::DbResult<RepairDebtMirrorRequest> read_debt_source(const db::Statement& row,
                                                       const RepairPaidTotals& paid) {
    if (debt_source_readable(row)) {
        auto id = row.column_int64(8);
        if (!id) return std::move(id).error();
        auto status = db::text_or_empty(row, 7);
        if (!status) return std::move(status).error();
        auto price = db::text_or_empty(row, 4);
        if (!price) return std::move(price).error();
        const auto found = paid.find(*id);
        const double paid_sum = found == paid.end() ? 0.0 : found->second;
        if (repair_status_of(*status) == RepairStatus::Cancelled ||
            !repair_debt_owed(*price, paid_sum)) {
            return RepairDebtMirrorRequest{*id, std::nullopt};
        }
    }
    RepairDebtSource source;
    std::string* const texts[] = {&source.client, &source.phone, &source.device,
                                  &source.issue,  &source.price, &source.date};
    for (int index = 0; index < 6; ++index) {
        auto text = db::text_or_empty(row, index);
        if (!text) return std::move(text).error();
        *texts[index] = std::move(*text);
    }
    auto days = row.column_int64(6);
    if (!days) return std::move(days).error();
    source.estimated_days = *days;
    auto status = db::text_or_empty(row, 7);
    if (!status) return std::move(status).error();
    auto id = row.column_int64(8);
    if (!id) return std::move(id).error();
    RepairDebtMirrorRequest request{*id, std::nullopt};
    if (repair_status_of(*status) != RepairStatus::Cancelled) {
        const auto found = paid.find(*id);
        source.paid = found == paid.end() ? 0.0 : found->second;
        request.repair = std::move(source);
    }
    return request;
}

}  // namespace

Status<CommandError> repair_debt_sync(Connection& connection, std::int64_t repair_id) {
    TV_TRY(source, debt_source(connection, repair_id));
    return repair_debt_mirror(connection, repair_id, source);
}

Status<CommandError> repair_debts_resync_all(Connection& connection) {
    TV_TRY(paid, repair_paid_totals(connection));
    return repair_debts_resync_all(connection, paid);
}

Status<CommandError> repair_debts_resync_all(Connection& connection,
                                             const RepairPaidTotals& paid) {
    // The paid map and every repair first, each in one statement, so that
    // none stays open while debts are written. A row that cannot be read ends the pass after the
    // repairs before it were brought in line, as one repair at a time did.
    TV_TRY(live, lift(db::query_int64(connection, kLiveRepairCountSql)));
    std::vector<RepairDebtMirrorRequest> requests;
    // Room for every repair at once: a list of 100 000 that grows by
    // doubling spends more on its moves than on the debts.
    requests.reserve(static_cast<std::size_t>(std::max<std::int64_t>(live, 0)));
    std::optional<CommandError> unread;
    {
        TV_TRY(stmt, lift(connection.prepare(kDebtSourcesSql)));
        while (true) {
            auto more = stmt.step();
            if (!more) {
                unread = to_command_error(std::move(more).error());
                break;
            }
            if (!*more) break;
            auto request = read_debt_source(stmt, paid);
            if (!request) {
                unread = to_command_error(std::move(request).error());
                break;
            }
            requests.push_back(std::move(*request));
        }
        stmt.reset();
    }
    TV_CHECK(repair_debts_mirror_all(connection, requests));
    if (unread) return std::move(*unread);
    return Unit{};
}

Status<CommandError> repair_debt_backfill_once(Connection& connection) {
    TV_TRY(pending, repair_debt_backfill_pending(connection));
    if (!pending) return Unit{};
    TV_CHECK(repair_debts_resync_all(connection));
    return repair_debt_backfill_done(connection);
}

}  // namespace tolvane::workspace
