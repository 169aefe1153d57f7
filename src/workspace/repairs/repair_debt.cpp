#include "workspace/repairs/repair_debt.h"

#include <algorithm>
#include <array>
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
// columns at the positions of kDebtSourceSql and the id after them: one
// pass over the table in the order of its ids, without a lookup of each
// live repair from the live-row index.
const std::string kDebtSourcesSql = "SELECT " + RepairDebtResyncRows::columns() +
                                    " FROM repairs NOT INDEXED WHERE " TV_LIVE_ROW
                                    " ORDER BY id ASC";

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

// The types of the nine columns of a kDebtSourcesSql row from `first` on.
using DebtSourceTypes = std::array<db::ColumnType, 9>;

DebtSourceTypes debt_source_types(const db::Statement& row, int first) {
    DebtSourceTypes types;
    for (int index = 0; index < 9; ++index) {
        types[static_cast<std::size_t>(index)] = row.column_type(first + index);
    }
    return types;
}

// Whether every column has the type its reader takes (a text or NULL, the
// duration and the id integers).
bool debt_source_readable(const DebtSourceTypes& types) {
    for (const std::size_t index : {0, 1, 2, 3, 4, 5, 7}) {
        if (types[index] != db::ColumnType::Text && types[index] != db::ColumnType::Null) {
            return false;
        }
    }
    return types[6] == db::ColumnType::Integer && types[8] == db::ColumnType::Integer;
}

// A column of a row whose every column its reader takes, as its reader
// gives it (a text NULL as empty), the texts left where they stand in the
// statement.
std::string_view text_of_readable(const db::Statement& row, const DebtSourceTypes& types,
                                  int first, int index) {
    if (types[static_cast<std::size_t>(index)] == db::ColumnType::Null) return {};
    auto text = row.column_text_view(first + index);
    return text ? *text : std::string_view();
}

std::int64_t int64_of_readable(const db::Statement& row, int index) {
    auto number = row.column_int64(index);
    return number ? *number : 0;
}

// The failure of a row that is not readable: that of the first column, in
// the order of kDebtSourcesSql, that its reader refuses.
std::optional<db::DbError> first_unread_column(const db::Statement& row, int first) {
    for (int index = 0; index < 9; ++index) {
        if (index == 6 || index == 8) {
            if (auto number = row.column_int64(first + index); !number) {
                return std::move(number).error();
            }
        } else if (auto text = row.column_optional_text_view(first + index); !text) {
            return std::move(text).error();
        }
    }
    return std::nullopt;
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
    // The repairs' statement is prepared, the live repair debts read, then
    // the pass steps through every repair and keeps only those whose debt
    // the mirror would change, as their owned copies; the debts are written
    // once the pass is over, so that no statement stays open while they
    // are. A row that cannot be read ends the pass after the repairs before
    // it were brought in line, as one repair at a time did.
    TV_TRY(stmt, lift(connection.prepare(kDebtSourcesSql)));
    TV_TRY(rows, RepairDebtResyncRows::begin(connection, paid));
    std::optional<CommandError> unread;
    while (true) {
        auto more = stmt.step();
        if (!more) {
            unread = to_command_error(std::move(more).error());
            break;
        }
        if (!*more) break;
        if (!rows.take(stmt, 0)) {
            unread = rows.failure();
            break;
        }
    }
    stmt.reset();
    TV_CHECK(rows.finish(connection));
    if (unread) return std::move(*unread);
    return Unit{};
}

Result<RepairDebtResyncRows, CommandError> RepairDebtResyncRows::begin(
    Connection& connection, const RepairPaidTotals& paid) {
    TV_TRY(stored, repair_debts_stored_read(connection));
    return RepairDebtResyncRows(paid, std::move(stored));
}

const std::string& RepairDebtResyncRows::columns() {
    static const std::string list = db::select_list<RepairDto, RepairDebtColumns>() + ", id";
    return list;
}

bool RepairDebtResyncRows::take(const db::Statement& row, int first) {
    // Column by column with the readers of RepairDebtColumns, in their
    // order, a row fails on its first refused column; one whose every
    // column has the type its reader takes is read in place, and the texts
    // of a repair that owes nothing not at all, since it asks for what no
    // repair asks for.
    const DebtSourceTypes types = debt_source_types(row, first);
    if (!debt_source_readable(types)) {
        if (auto failure = first_unread_column(row, first)) {
            failure_ = to_command_error(std::move(*failure));
            return false;
        }
    }
    const auto text = [&](int index) { return text_of_readable(row, types, first, index); };
    RepairDebtSourceView view;
    const std::int64_t id = int64_of_readable(row, first + 8);
    const std::string_view status = text(7);
    view.price = text(4);
    const auto paid = paid_->find(id);
    view.paid = paid == paid_->end() ? 0.0 : paid->second;
    if (repair_status_of(status) == RepairStatus::Cancelled ||
        !repair_debt_owed(view.price, view.paid)) {
        if (repair_debt_needs_write(stored_, id, nullptr)) {
            changed_.push_back(RepairDebtMirrorRequest{id, std::nullopt});
        }
        return true;
    }
    view.client = text(0);
    view.phone = text(1);
    view.device = text(2);
    view.issue = text(3);
    view.date = text(5);
    view.estimated_days = int64_of_readable(row, first + 6);
    if (!repair_debt_needs_write(stored_, id, &view)) return true;
    changed_.push_back(RepairDebtMirrorRequest{
        id, RepairDebtSource{std::string(view.client), std::string(view.phone),
                             std::string(view.device), std::string(view.issue),
                             std::string(view.price), std::string(view.date),
                             view.estimated_days, view.paid}});
    return true;
}

Status<CommandError> RepairDebtResyncRows::finish(Connection& connection) {
    // Rows handed over from the highest id down are written from the
    // lowest up, as a pass in the order of the ids writes them.
    std::sort(changed_.begin(), changed_.end(),
              [](const RepairDebtMirrorRequest& a, const RepairDebtMirrorRequest& b) {
                  return a.repair_id < b.repair_id;
              });
    return repair_debts_mirror_all(connection, stored_, changed_);
}

Status<CommandError> repair_debt_backfill_once(Connection& connection) {
    TV_TRY(pending, repair_debt_backfill_pending(connection));
    if (!pending) return Unit{};
    TV_CHECK(repair_debts_resync_all(connection));
    return repair_debt_backfill_done(connection);
}

}  // namespace tolvane::workspace
