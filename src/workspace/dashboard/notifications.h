#pragma once

// The notification list (`notifications_snapshot`): the short list of
// alerts behind the dashboard's bell, recomputed from the workspace on every
// call and never stored. Each alert is appended, in the fixed order of
// `NotificationAlert`, only while its own condition holds:
//
//   repairs_late             repairs  high    late repairs (repairs_late_count) >= 1
//   repairs_pending          repairs  medium  the roll-ups' waiting repairs > 0
//   repairs_receivables      repairs  medium  count 0, the roll-ups' receivables > 0.5 DZD
//   goods_stock              orders   high    the roll-ups' goods low or out > 0
//   parts_out_of_stock       parts    medium  live parts with COALESCE(quantity, 0) <= 0
//   factures_unpaid          sales    medium  live invoices "en_attente"
//   proforma_pending         proforma low     live proformas "en_attente"
//   delivery_preparation     deliveryNotes medium  live delivery notes "en_preparation"
//   purchase_orders_pending  purchaseOrders medium live orders "brouillon" or "envoye"
//   debts_overdue            debts    high    overdue debts of all debts
//   debts_due_soon           debts    low     debts due within the coming week
//   cash_session_closed      cash     medium  1, while the drawer has no open session
//   app_update_available     settings high    1, while the cached update check offers one
//   backup_failed            settings high    1, while a backup failure is recorded
//   backup_missing           settings high    1, no failure and no internal backup
//   backup_stale             settings high    1, no failure and the newest backup is
//                                             86 400 s old or older
//
// Statuses are compared after SQL's trim() of blanks. Only the receivables
// alert carries `amountDzd`; on every other alert the key is left out.
// `totalCount` adds each item's count when above 0, else 1 for an amount
// above 0.5, else 0, held at the end of the 64-bit range.
//
// Everything runs on the command's one connection, without a transaction.
// A failure of the roll-ups, the late-repair scan, a count, the debt
// figures or the drawer state is the command's failure with that text, and
// no partial list. The update cache, the recorded backup failure and the
// backups folder never fail it: what cannot be read means no update, no
// recorded failure and no backup (so "backup_missing" is listed).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/decode.h"
#include "common/json.h"
#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::workspace {

// The alerts, in the order in which they are appended.
enum class NotificationAlert : std::uint8_t {
    repairs_late,
    repairs_pending,
    repairs_receivables,
    goods_stock,
    parts_out_of_stock,
    factures_unpaid,
    proforma_pending,
    delivery_preparation,
    purchase_orders_pending,
    debts_overdue,
    debts_due_soon,
    cash_session_closed,
    app_update_available,
    backup_failed,
    backup_missing,
    backup_stale,
};
inline constexpr std::size_t kNotificationAlertCount = 16;

// A backup this old or older, in seconds, is stale.
inline constexpr std::int64_t kBackupStaleAfterSeconds = 86'400;

// One alert as the bell receives it.
struct NotificationItemDto {
    std::string id;
    // The key of the dashboard section the alert leads to.
    std::string section;
    // "high", "medium" or "low".
    std::string severity;
    // The records counted; 1 for the state alerts, 0 for the amount alert.
    std::int64_t count = 0;
    // Only on the amount alert.
    std::optional<double> amount_dzd;

    friend bool operator==(const NotificationItemDto&, const NotificationItemDto&) = default;
};

// {id, section, severity, count} and `amountDzd` only when it is set: a
// shape of its own, written by hand.
json::Value to_json(const NotificationItemDto& item);

struct NotificationsSnapshotDto {
    std::vector<NotificationItemDto> items;
    std::int64_t total_count = 0;
};

// The figures the alerts are decided on, as the body gathers them.
struct NotificationFigures {
    std::int64_t late_repairs = 0;
    std::int64_t waiting_repairs = 0;
    double receivables_dzd = 0;
    std::int64_t goods_low_or_out = 0;
    std::int64_t parts_out_of_stock = 0;
    std::int64_t factures_unpaid = 0;
    std::int64_t proformas_pending = 0;
    std::int64_t delivery_notes_in_preparation = 0;
    std::int64_t purchase_orders_pending = 0;
    std::int64_t debts_overdue = 0;
    std::int64_t debts_due_soon = 0;
    bool cash_session_open = false;
    bool update_available = false;
    bool backup_failure_recorded = false;
    // The newest internal backup's age in seconds; none without a backup.
    // Not looked at while a failure is recorded.
    std::optional<std::int64_t> newest_backup_age_seconds;
};

// The item of `alert` with its texts.
NotificationItemDto notification_item(NotificationAlert alert, std::int64_t count,
                                      std::optional<double> amount_dzd = std::nullopt);

// The alerts whose condition holds for `figures`, in their order.
std::vector<NotificationItemDto> notification_items(const NotificationFigures& figures);

// The total of the items by the rule above.
std::int64_t notifications_total_count(const std::vector<NotificationItemDto>& items);

// The five single-table counts of the parts out of stock, the unpaid
// invoices, the pending proformas, the deliveries in preparation and the
// pending purchase orders into `figures`, in that order, through the
// connection's statement cache; the first failure is the database's text.
Status<CommandError> notification_table_counts(db::Connection& connection,
                                               NotificationFigures& figures);

// Gathers the figures on `connection`, then asks the update cache, the
// recorded backup failure and, without one, the newest backup's age.
Result<NotificationFigures, CommandError> notification_figures(db::Connection& connection);

// Command `notifications_snapshot` (no arguments).
Result<NotificationsSnapshotDto, CommandError> notifications_snapshot(db::Connection& connection);

}  // namespace tolvane::workspace

namespace tolvane::decode {

template <>
struct Record<workspace::NotificationsSnapshotDto> {
    using R = workspace::NotificationsSnapshotDto;
    static constexpr std::string_view name = "NotificationsSnapshotDto";
    static constexpr auto fields =
        std::make_tuple(field("items", &R::items), field("totalCount", &R::total_count));
};

}  // namespace tolvane::decode
