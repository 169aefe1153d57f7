#include "workspace/snapshot/workspace_snapshot.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "common/try.h"
#include "db/list_page.h"
#include "workspace/cash/manual_cash.h"
#include "workspace/customers/customer_register.h"
#include "workspace/dashboard/rollups.h"
#include "workspace/debts/supplier_payables.h"
#include "workspace/goods/goods_lists.h"
#include "workspace/invoices/invoice_lists.h"
#include "workspace/parts/parts_lists.h"
#include "workspace/repairs/repair_debt.h"
#include "workspace/repairs/repair_payments.h"
#include "workspace/sales/sale_lists.h"

namespace tolvane::workspace {

namespace {

using db::Connection;

// One list of the snapshot from its owner's three reads: the count first,
// then all rows up to the threshold or the newest `kSnapshotRecent`.
template <class T, class Count, class Recent, class All>
Status<CommandError> load_list(Connection& connection, Count count, Recent recent, All all,
                               std::vector<T>& items, std::int64_t& total) {
    TV_TRY(counted, lift(count(connection)));
    total = counted;
    if (counted > db::kSnapshotAllUpTo) {
        TV_TRY(rows, lift(recent(connection, db::kSnapshotRecent)));
        items = std::move(rows);
    } else {
        TV_TRY(rows, lift(all(connection)));
        items = std::move(rows);
    }
    return Unit{};
}

// The resync of every repair's debt, the supplier debts' links, then the
// roll-ups: the resync and the roll-ups' pass read the live repairs in one
// statement, which the resync rides along; neither the resync nor the
// links write a repair, and the roll-ups read the debts only after the
// pass. Where a row stops that pass, or it fails, the three steps run
// again one after the other (nothing was written yet), so that the failure
// is the one the separate steps give, after the writes they make before
// it.
Result<DashboardRollupsDto, CommandError> resync_and_rollups(Connection& connection,
                                                             const RepairPaidTotals& paid) {
    const auto one_by_one = [&]() -> Result<DashboardRollupsDto, CommandError> {
        TV_CHECK(repair_debts_resync_all(connection, paid));
        TV_CHECK(supplier_debts_link(connection));
        return compute_dashboard_rollups(connection, paid);
    };
    auto resync = RepairDebtResyncRows::begin(connection, paid);
    if (!resync) return one_by_one();
    RepairPassRider rider{RepairDebtResyncRows::columns(),
                          [&](const db::Statement& row, int first) {
                              return resync->take(row, first);
                          }};
    auto first = dashboard_rollups_first_step(connection, paid, &rider);
    if (!first || first->repairs.rider_stopped) return one_by_one();
    TV_CHECK(resync->finish(connection));
    TV_CHECK(supplier_debts_link(connection));
    return dashboard_rollups_second_step(connection, std::move(first).value());
}

}  // namespace

Result<WorkspaceSnapshot, CommandError> db_workspace_load(Connection& connection) {
    TV_CHECK(repair_debt_backfill_once(connection));
    // The payments' sums serve the resync and the roll-ups alike: neither
    // the resync nor the supplier links write a payment.
    TV_TRY(paid, repair_paid_totals(connection));
    WorkspaceSnapshot snapshot;
    TV_TRY(rollups, resync_and_rollups(connection, paid));
    snapshot.dashboard_rollups = std::move(rollups);
    TV_CHECK(load_list(connection, &customers_count, &customers_recent, &customers_all,
                       snapshot.customers, snapshot.customers_total_count));
    TV_CHECK(load_list(connection, &goods_count, &goods_recent, &goods_all, snapshot.goods,
                       snapshot.goods_total_count));
    TV_CHECK(load_list(connection, &parts_count, &parts_recent, &parts_all, snapshot.parts,
                       snapshot.parts_total_count));
    // The sales' owner gives its count and list together, by the same rule.
    TV_TRY(sales, sales_register_snapshot(connection));
    snapshot.sales = std::move(sales.sales);
    snapshot.sales_total_count = sales.count;
    TV_CHECK(load_list(connection, &manual_cash_count, &manual_cash_list_recent,
                       &manual_cash_list_all, snapshot.manual_cash,
                       snapshot.manual_cash_total_count));
    TV_CHECK(load_list(connection, &debts_count, &debts_recent, &debts_all, snapshot.debts,
                       snapshot.debts_total_count));
    TV_CHECK(load_list(connection, &factures_count, &factures_recent, &factures_all,
                       snapshot.factures, snapshot.factures_total_count));
    TV_CHECK(load_list(connection, &employees_count, &employees_list_first, &employees_list_all,
                       snapshot.employees, snapshot.employees_total_count));
    // The payments' owner applies the cut itself from the count.
    TV_TRY(payments, repair_payments_count(connection));
    snapshot.payment_records_total_count = payments;
    TV_TRY(payment_rows, repair_payment_records_list(connection, payments));
    snapshot.payment_records = std::move(payment_rows);

    snapshot.workspace_list_bootstrap_max = db::kSnapshotRecent;
    return snapshot;
}

}  // namespace tolvane::workspace
