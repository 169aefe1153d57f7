/*
 * Gathers the shop's alert figures, turns them into a list of items and adds up one total for the
 * list. Figures come from the home roll-ups, the repairs, table counts, debts, the cash drawer,
 * the updater's cache and the backup state; a database step that fails ends the snapshot with its
 * error instead of showing a zero. Listing and totalling depend on their input alone, so they work
 * without a database. Ids, sections and severities come from one constant table indexed by the
 * alert's enum value.
 */
#include "workspace/dashboard/notifications.h"

#include <array>
#include <utility>

#include "common/arithmetic.h"
#include "common/encode.h"
#include "common/try.h"
#include "db/live_row.h"
#include "safety/backup_files.h"
#include "safety/last_backup_error.h"
#include "updater/update_cache.h"
#include "workspace/cash/cash_register.h"
#include "workspace/dashboard/rollups.h"
#include "workspace/debts/debt_aggregate.h"
#include "workspace/repairs/repair_stats.h"

namespace tolvane::workspace {

namespace {

// One row per alert, in the order of NotificationAlert: its id, the key of
// its section and its severity, separated by one space. (Three words to a
// row, because a section key alone, such as the repairs section's, would
// read to the table ownership check as the name of a table.)
constexpr std::array<std::string_view, kNotificationAlertCount> kNotificationAlertRows{
    "repairs_late repairs high",
    "repairs_pending repairs medium",
    "repairs_receivables repairs medium",
    "goods_stock orders high",
    "parts_out_of_stock parts medium",
    "factures_unpaid sales medium",
    "proforma_pending proforma low",
    "delivery_preparation deliveryNotes medium",
    "purchase_orders_pending purchaseOrders medium",
    "debts_overdue debts high",
    "debts_due_soon debts low",
    "cash_session_closed cash medium",
    "app_update_available settings high",
    "backup_failed settings high",
    "backup_missing settings high",
    "backup_stale settings high",
};

// Word `index` (0, 1 or 2) of a row.
constexpr std::string_view alert_row_word(std::string_view row, int index) {
    // For index 1 of "goods_stock orders high", the text up to the first space is dropped and
    // "orders" is cut from "orders high". For the last word no space is found, and substr then
    // takes the rest.
    for (; index > 0; --index) row.remove_prefix(row.find(' ') + 1);
    return row.substr(0, row.find(' '));
}

// Every row holds exactly three words, none empty.
constexpr bool alert_rows_have_three_words() {
    for (std::string_view row : kNotificationAlertRows) {
        std::size_t spaces = 0;
        for (char c : row) spaces += c == ' ' ? 1 : 0;
        // The order matters: an empty row has no spaces and is caught before front() and back(),
        // which must not be called on an empty view.
        if (spaces != 2 || row.front() == ' ' || row.back() == ' ' || row.find("  ") != row.npos)
            return false;
    }
    return true;
}
// Fewer rows than kNotificationAlertCount would leave empty ones at the end, which fail here at
// compile time. The order of the rows is not checked and must follow the enum.
static_assert(alert_rows_have_three_words());

// An amount alert is listed, and counts once, above half a dinar.
constexpr double kAmountAlertThresholdDzd = 0.5;

// The five counts, each over one table, in this order.
constexpr std::string_view kPartsOutOfStockSql =
    "SELECT COUNT(*) FROM parts WHERE " TV_LIVE_ROW " AND COALESCE(quantity, 0) <= 0";
// A NULL status compares as neither equal nor different, so such a row is not counted in this or
// the next three queries.
constexpr std::string_view kFacturesUnpaidSql =
    "SELECT COUNT(*) FROM factures WHERE " TV_LIVE_ROW " AND trim(status) = 'en_attente'";
constexpr std::string_view kProformasPendingSql =
    "SELECT COUNT(*) FROM proformas WHERE " TV_LIVE_ROW " AND trim(status) = 'en_attente'";
constexpr std::string_view kDeliveryPreparationSql =
    "SELECT COUNT(*) FROM delivery_notes WHERE " TV_LIVE_ROW " AND trim(status) = 'en_preparation'";
constexpr std::string_view kPurchaseOrdersPendingSql =
    "SELECT COUNT(*) FROM purchase_orders WHERE " TV_LIVE_ROW
    " AND trim(status) IN ('brouillon', 'envoye')";

// Column 0 of the single row, through the connection's statement cache.
db::DbResult<std::int64_t> notification_count(db::Connection& connection, std::string_view sql) {
    auto stmt = connection.prepare_cached(sql);
    if (!stmt) return std::move(stmt).error();
    return db::query_int64(*stmt, {});
}

}  // namespace

// The amount key is left out, not written as null, when the item has no amount; five is the most
// keys an item can have.
json::Value to_json(const NotificationItemDto& item) {
    json::Object out;
    out.reserve(5);
    out.emplace_back("id", encode::to_value(item.id));
    out.emplace_back("section", encode::to_value(item.section));
    out.emplace_back("severity", encode::to_value(item.severity));
    out.emplace_back("count", encode::to_value(item.count));
    if (item.amount_dzd) out.emplace_back("amountDzd", encode::to_value(*item.amount_dzd));
    return json::Value(std::move(out));
}

NotificationItemDto notification_item(NotificationAlert alert, std::int64_t count,
                                      std::optional<double> amount_dzd) {
    // The enum value is the row number, so a new alert needs its row at the same position.
    const std::string_view row = kNotificationAlertRows[static_cast<std::size_t>(alert)];
    return NotificationItemDto{std::string(alert_row_word(row, 0)),
                               std::string(alert_row_word(row, 1)),
                               std::string(alert_row_word(row, 2)), count, amount_dzd};
}

// Items come out in the order of the calls below, which is also the order of the alert table;
// counts at zero or below yield none.
std::vector<NotificationItemDto> notification_items(const NotificationFigures& figures) {
    std::vector<NotificationItemDto> items;
    const auto counted = [&](NotificationAlert alert, std::int64_t count) {
        if (count > 0) items.push_back(notification_item(alert, count));
    };
    // A yes-or-no alert has count 1, so it adds one to the total.
    const auto state = [&](NotificationAlert alert, bool holds) {
        if (holds) items.push_back(notification_item(alert, 1));
    };
    counted(NotificationAlert::repairs_late, figures.late_repairs);
    counted(NotificationAlert::repairs_pending, figures.waiting_repairs);
    // The comparison is strict: 0.5 is not listed, 0.51 is. Count 0 marks an item whose weight
    // lies in its amount; the total handles it apart.
    if (figures.receivables_dzd > kAmountAlertThresholdDzd) {
        items.push_back(
            notification_item(NotificationAlert::repairs_receivables, 0, figures.receivables_dzd));
    }
    counted(NotificationAlert::goods_stock, figures.goods_low_or_out);
    counted(NotificationAlert::parts_out_of_stock, figures.parts_out_of_stock);
    counted(NotificationAlert::factures_unpaid, figures.factures_unpaid);
    counted(NotificationAlert::proforma_pending, figures.proformas_pending);
    counted(NotificationAlert::delivery_preparation, figures.delivery_notes_in_preparation);
    counted(NotificationAlert::purchase_orders_pending, figures.purchase_orders_pending);
    counted(NotificationAlert::debts_overdue, figures.debts_overdue);
    counted(NotificationAlert::debts_due_soon, figures.debts_due_soon);
    state(NotificationAlert::cash_session_closed, !figures.cash_session_open);
    state(NotificationAlert::app_update_available, figures.update_available);
    // At most one backup alert is listed. A recorded failure hides the other two, an absent age
    // means missing, and an age equal to the limit is already stale.
    if (figures.backup_failure_recorded) {
        state(NotificationAlert::backup_failed, true);
    } else if (!figures.newest_backup_age_seconds) {
        state(NotificationAlert::backup_missing, true);
    } else {
        state(NotificationAlert::backup_stale,
              *figures.newest_backup_age_seconds >= kBackupStaleAfterSeconds);
    }
    return items;
}

// Late repairs at 3, receivables of 1200 with count 0 and a closed drawer give 3 + 1 + 1 = 5: an
// amount adds one, not its dinars.
std::int64_t notifications_total_count(const std::vector<NotificationItemDto>& items) {
    std::int64_t total = 0;
    for (const NotificationItemDto& item : items) {
        if (item.count > 0) {
            // Saturating, so huge counts stop at the type's limit instead of overflowing.
            total = saturating_add(total, item.count);
        } else if (item.amount_dzd && *item.amount_dzd > kAmountAlertThresholdDzd) {
            total = saturating_add(total, 1);
        }
    }
    return total;
}

Status<CommandError> notification_table_counts(db::Connection& connection,
                                               NotificationFigures& figures) {
    TV_TRY(parts, lift(notification_count(connection, kPartsOutOfStockSql)));
    TV_TRY(factures, lift(notification_count(connection, kFacturesUnpaidSql)));
    TV_TRY(proformas, lift(notification_count(connection, kProformasPendingSql)));
    TV_TRY(delivery_notes, lift(notification_count(connection, kDeliveryPreparationSql)));
    TV_TRY(purchase_orders, lift(notification_count(connection, kPurchaseOrdersPendingSql)));
    // Stored after all five reads succeeded, so a failure leaves `figures` untouched.
    figures.parts_out_of_stock = parts;
    figures.factures_unpaid = factures;
    figures.proformas_pending = proformas;
    figures.delivery_notes_in_preparation = delivery_notes;
    figures.purchase_orders_pending = purchase_orders;
    return Unit{};
}

Result<NotificationFigures, CommandError> notification_figures(db::Connection& connection) {
    NotificationFigures figures;
    TV_TRY(rollups, compute_dashboard_rollups(connection));
    TV_TRY(late, lift(repairs_late_count(connection)));
    figures.late_repairs = late;
    figures.waiting_repairs = rollups.repair_processing;
    figures.receivables_dzd = rollups.receivables_dzd;
    figures.goods_low_or_out = rollups.goods_low_or_out;

    TV_CHECK(notification_table_counts(connection, figures));

    TV_TRY(debts, debts_aggregate(connection, DebtsListFiltersDto{}));
    figures.debts_overdue = debts.overdue_count;
    figures.debts_due_soon = debts.upcoming_due_week_count;

    TV_TRY(drawer, cash_register_state_load(connection));
    figures.cash_session_open = drawer.is_session_open;

    // Read from a cache and without an error path, so this step cannot fail the snapshot.
    figures.update_available = updater::update_available_cached();
    figures.backup_failure_recorded = safety::last_backup_error_get().has_value();
    // The age stays empty after a recorded failure, which is why the listing must test the failure
    // first: otherwise it would report the backup as missing.
    if (!figures.backup_failure_recorded)
        figures.newest_backup_age_seconds = safety::newest_backup_age();
    return figures;
}

Result<NotificationsSnapshotDto, CommandError> notifications_snapshot(db::Connection& connection) {
    TV_TRY(figures, notification_figures(connection));
    NotificationsSnapshotDto snapshot;
    snapshot.items = notification_items(figures);
    // Totalled from the items themselves, so the number agrees with the list returned beside it.
    snapshot.total_count = notifications_total_count(snapshot.items);
    return snapshot;
}

}  // namespace tolvane::workspace
