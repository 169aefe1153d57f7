/*
 * Sorts command names into classes by looking them up in fixed tables built at compile time. Two
 * hand-written tables, the state-changing names and the reads, are joined into the forwardable
 * one, while the remote deletes stand apart and are refused by the allow check. A name found in no
 * table belongs to no class, so a new command is refused until it is listed. There is no mutable
 * state, so the functions can be called in any order and from any thread.
 */
#include "lan/command_classes.h"

#include <algorithm>
#include <array>

namespace tolvane::lan {

namespace {

// No name here is in the forwardable tables. A delete may also be classed elsewhere:
// repair_payment_delete and dashboard_account_delete are in kStateChanging and so are allowed.
constexpr std::array<std::string_view, 17> kRemoteDelete{
    "repair_delete",
    "employee_delete",
    "employee_salary_payment_delete",
    "employee_salary_deduction_delete",
    "employee_attendance_delete",
    "sale_delete",
    "manual_cash_delete",
    "good_delete",
    "part_delete",
    "inventory_receipt_cancel",
    "inventory_receipt_delete",
    "supplier_delete",
    "debt_delete",
    "facture_delete",
    "proforma_delete",
    "delivery_note_delete",
    "purchase_order_delete",
};

// The declared size must follow the list: one name too many does not compile, but one too few
// leaves an empty entry at the end, which an empty name would then match.
constexpr std::array<std::string_view, 39> kStateChanging{
    "repair_upsert",
    "repair_status_update",
    "repair_payment_add",
    "repair_payment_update",
    "repair_payment_delete",
    "employee_upsert",
    "employee_salary_payment_add",
    "employee_salary_deduction_add",
    "employee_attendance_scan",
    "sale_upsert",
    "sale_ticket_commit",
    "sale_ticket_set_customer",
    "manual_cash_insert",
    "cash_register_open_session",
    "cash_register_close_session",
    "cash_register_reconcile",
    "good_upsert",
    "part_upsert",
    "inventory_supplier_receipt_remove",
    "inventory_receipt_upsert",
    "inventory_receipt_validate",
    "inventory_receipt_doc_pdf_remove",
    "inventory_receipt_doc_pdf_save_bytes",
    "inventory_supplier_receipt_save_bytes",
    "supplier_upsert",
    "supplier_ensure",
    "debt_upsert",
    "supplier_debt_pay",
    "customer_debt_pay",
    "facture_upsert",
    "proforma_upsert",
    "delivery_note_upsert",
    "purchase_order_upsert",
    "customer_ensure",
    "customer_update_aggregate",
    "dashboard_account_change_own_pin",
    "dashboard_account_save",
    "dashboard_account_delete",
    "store_profile_save",
};

// The forwardable commands that change nothing.
constexpr std::array<std::string_view, 50> kForwardableReads{
    "db_workspace_load",
    "dashboard_rollups_load",
    "home_period_cash_stats_load",
    "repair_list_page",
    "repair_stats",
    "repair_payment_totals_list",
    "repair_get_by_id",
    "customers_list_page",
    "customers_stats",
    "customers_simple_list_page",
    "customers_directory_search",
    "employees_list_page",
    "employee_payroll_detail",
    "employees_payroll_month_rows",
    "employee_attendance_month",
    "employee_attendance_day",
    "sales_register_list_page",
    "cashbook_list_page",
    "cash_register_get",
    "good_get",
    "goods_list_page",
    "goods_stats",
    "goods_search",
    "parts_list_page",
    "parts_search",
    "inventory_receipts_list_page",
    "inventory_receipt_doc_pdf_load_bytes",
    "inventory_supplier_receipt_load_bytes",
    "suppliers_list_page",
    "suppliers_search",
    "supplier_detail",
    "debts_list_page",
    "debts_aggregate_for_filters",
    "suppliers_outstanding_debts",
    "suppliers_payable_total",
    "factures_list_page",
    "proformas_list_page",
    "delivery_notes_list_page",
    "purchase_orders_list_page",
    "customer_history",
    "workspace_backup_status",
    "backup_external_dir_get",
    "strategy_report_snapshot",
    "notifications_snapshot",
    "dashboard_accounts_pick_list",
    "dashboard_account_login",
    "dashboard_accounts_admin_list",
    "store_profile_get",
    "ui_suggestions_get",
    "ui_suggestions_set",
};

// Every forwardable name: the writes, then the reads.
constexpr auto kForwardable = [] {
    // The size is the sum of both tables, 39 + 50 = 89, so it follows when either one grows.
    std::array<std::string_view, kStateChanging.size() + kForwardableReads.size()> all{};
    // copy returns the position after the last write, index 39, where the reads then begin.
    auto next = std::copy(kStateChanging.begin(), kStateChanging.end(), all.begin());
    std::copy(kForwardableReads.begin(), kForwardableReads.end(), next);
    return all;
}();

// Exact, case-sensitive linear search; N is deduced, so one template serves tables of different
// sizes.
template <std::size_t N>
bool listed(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool lan_command_is_allowed(std::string_view name) {
    // Tested first so that a refusal wins even if a name were ever put in both tables.
    if (lan_command_is_remote_delete(name)) return false;
    return listed(kForwardable, name);
}

bool lan_command_is_remote_delete(std::string_view name) { return listed(kRemoteDelete, name); }

// False for the remote deletes too: sale_upsert gives true, sale_delete false. A caller that means
// every write must also ask lan_command_is_remote_delete.
bool lan_command_is_state_changing(std::string_view name) { return listed(kStateChanging, name); }

// The span views a table with static storage, so it stays valid for the whole run and the caller
// frees nothing.
std::span<const std::string_view> lan_forwardable_commands() { return kForwardable; }

std::span<const std::string_view> lan_remote_delete_commands() { return kRemoteDelete; }

std::span<const std::string_view> lan_state_changing_commands() { return kStateChanging; }

}  // namespace tolvane::lan
