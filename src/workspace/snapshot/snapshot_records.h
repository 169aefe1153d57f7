#pragma once

// The workspace snapshot: the main lists of the shop with their full
// counts, as the dashboard loads them once at start (`db_workspace_load`).
// Each list keeps the item record of the area that owns it; the snapshot
// passes them through unchanged. Written with its keys in the order below;
// another station receives the same object with its keys sorted, as every
// reply the LAN server sends.

#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "workspace/cash/cash_records.h"
#include "workspace/customers/customer_records.h"
#include "workspace/dashboard/rollups_records.h"
#include "workspace/debts/debt_records.h"
#include "workspace/goods/goods_records.h"
#include "workspace/invoices/invoice_records.h"
#include "workspace/parts/parts_records.h"
#include "workspace/repairs/repair_payments.h"
#include "workspace/repairs/repair_records.h"
#include "workspace/sales/sale_records.h"
#include "workspace/staff/employee_records.h"

namespace tolvane::workspace {

struct WorkspaceSnapshot {
    // Always empty: repairs are read page by page (`repair_list_page`).
    std::vector<RepairDto> repairs;
    std::vector<RepairPaymentRecord> payment_records;
    std::vector<CustomerRecord> customers;
    std::vector<EmployeeDto> employees;
    std::vector<SaleRowDto> sales;
    std::vector<ManualCashDto> manual_cash;
    std::vector<GoodsItemDto> goods;
    std::vector<PartItemDto> parts;
    std::vector<DebtRowDto> debts;
    std::vector<FactureRowDto> factures;
    // The home figures computed during this load.
    DashboardRollupsDto dashboard_rollups;
    // Every row of the customers table (it has no soft delete); the other
    // counts are of live rows.
    std::int64_t customers_total_count = 0;
    std::int64_t goods_total_count = 0;
    std::int64_t parts_total_count = 0;
    std::int64_t sales_total_count = 0;
    std::int64_t manual_cash_total_count = 0;
    std::int64_t debts_total_count = 0;
    std::int64_t factures_total_count = 0;
    std::int64_t employees_total_count = 0;
    std::int64_t payment_records_total_count = 0;
    // The row cap of a cut list, always `db::kSnapshotRecent`.
    std::int64_t workspace_list_bootstrap_max = 0;
};

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::WorkspaceSnapshot> {
    using R = workspace::WorkspaceSnapshot;
    static constexpr std::string_view name = "WorkspaceSnapshot";
    static constexpr auto fields = std::make_tuple(
        field("repairs", &R::repairs), field("paymentRecords", &R::payment_records),
        field("customers", &R::customers), field("employees", &R::employees),
        field("sales", &R::sales), field("manualCash", &R::manual_cash), field("goods", &R::goods),
        field("parts", &R::parts), field("debts", &R::debts), field("factures", &R::factures),
        field("dashboardRollups", &R::dashboard_rollups),
        field("customersTotalCount", &R::customers_total_count),
        field("goodsTotalCount", &R::goods_total_count),
        field("partsTotalCount", &R::parts_total_count),
        field("salesTotalCount", &R::sales_total_count),
        field("manualCashTotalCount", &R::manual_cash_total_count),
        field("debtsTotalCount", &R::debts_total_count),
        field("facturesTotalCount", &R::factures_total_count),
        field("employeesTotalCount", &R::employees_total_count),
        field("paymentRecordsTotalCount", &R::payment_records_total_count),
        field("workspaceListBootstrapMax", &R::workspace_list_bootstrap_max));
};

}  // namespace tolvane::decode
