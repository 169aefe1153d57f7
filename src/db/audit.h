#pragma once

// The audit log: one `audit_log` row per deletion, cancellation and some
// updates made by the business commands (when, who, what, which record, a
// detail text), and the command that reads it back page by page.
//
// Writing an entry never fails the business operation, with one exception
// that the caller must act on: when the failed insert made SQLite roll back
// the caller's whole transaction (a full disk, an I/O error), going on would
// run the rest of the command in autocommit mode, each later statement
// committed on its own. `audit_log_append` then returns an error, and the
// caller returns it as its command's failure:
//
//   if (auto audited = audit_log_append(connection, AuditAction::Delete,
//                                       AuditEntity::Debt, id, "");
//       !audited) {
//       return audited.error();
//   }

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/json.h"
#include "common/result.h"
#include "db/list_page.h"
#include "db/rows.h"
#include "db/sqlite.h"

namespace tolvane::db {

enum class AuditAction { Delete, Update, Cancel };

inline constexpr std::array<std::pair<AuditAction, std::string_view>, 3> kAuditActions{{
    {AuditAction::Delete, "delete"},
    {AuditAction::Update, "update"},
    {AuditAction::Cancel, "cancel"},
}};

// The records the commands audit, by their stored word.
enum class AuditEntity {
    Debt,
    Employee,
    SalaryPayment,
    Attendance,
    ManualCash,
    Good,
    Part,
    Sale,
    Facture,
    Proforma,
    DeliveryNote,
    PurchaseOrder,
    Supplier,
    InventoryReceipt,
    Repair,
    RepairPayment,
    DashboardAccount,
};

inline constexpr std::array<std::pair<AuditEntity, std::string_view>, 17> kAuditEntities{{
    {AuditEntity::Debt, "debt"},
    {AuditEntity::Employee, "employee"},
    {AuditEntity::SalaryPayment, "salary_payment"},
    {AuditEntity::Attendance, "attendance"},
    {AuditEntity::ManualCash, "manual_cash"},
    {AuditEntity::Good, "good"},
    {AuditEntity::Part, "part"},
    {AuditEntity::Sale, "sale"},
    {AuditEntity::Facture, "facture"},
    {AuditEntity::Proforma, "proforma"},
    {AuditEntity::DeliveryNote, "delivery_note"},
    {AuditEntity::PurchaseOrder, "purchase_order"},
    {AuditEntity::Supplier, "supplier"},
    {AuditEntity::InventoryReceipt, "inventory_receipt"},
    {AuditEntity::Repair, "repair"},
    {AuditEntity::RepairPayment, "repair_payment"},
    {AuditEntity::DashboardAccount, "dashboard_account"},
}};

std::string_view audit_action_text(AuditAction action);
std::string_view audit_entity_text(AuditEntity entity);

// One audit row as the list returns it.
struct AuditEntry {
    std::int64_t id = 0;
    std::string at;
    std::string actor;
    std::string action;
    std::string entity;
    std::int64_t entity_id = 0;
    std::string details;
};

// Where the actor text comes from: the operator accounts module installs
// its `current_actor` here (the database layer cannot see that module).
// Until one is installed the actor is empty.
using ActorSource = std::string (*)();
void set_actor_source(ActorSource source);
std::string audit_actor();

// A moment as local RFC 3339 text: "2025-03-14T09:26:53.123456700+01:00",
// the fraction only when it is not zero, with 3, 6 or 9 digits (the fewest
// that show it exactly), the offset never written "Z".
std::string local_rfc3339(std::chrono::system_clock::time_point moment);

// Appends one entry stamped with the local time of `clock::now()` and the
// current actor, on the caller's connection (inside its transaction when
// one is open, so the entry commits or rolls back with the change). A
// failed insert is otherwise swallowed: the change goes on without its
// entry. The result is an error only when the failure rolled back the
// caller's transaction; its text is "audit_log: {database error}".
Status<CommandError> audit_log_append(Connection& connection, AuditAction action,
                                      AuditEntity entity, std::int64_t entity_id,
                                      std::string_view details);

// Command `audit_log_list_page` {page, pageSize}: one page of the whole
// log, newest entry first by id, on the command's connection; fails with
// the database error's display text.
Result<ListPage<AuditEntry>, CommandError> audit_log_list_page(Connection& connection,
                                                               std::int64_t page,
                                                               std::int64_t page_size);

}  // namespace tolvane::db

// {id, at, actor, action, entity, entityId, details}, in this order, and
// its columns of `audit_log` (strict types).
namespace tolvane::decode {

template <>
struct Record<db::AuditEntry> {
    using R = db::AuditEntry;
    static constexpr std::string_view name = "AuditEntry";
    static constexpr auto fields =
        std::make_tuple(field("id", &R::id), field("at", &R::at), field("actor", &R::actor),
                        field("action", &R::action), field("entity", &R::entity),
                        field("entityId", &R::entity_id), field("details", &R::details));
};

}  // namespace tolvane::decode

namespace tolvane::db {

template <>
struct Row<AuditEntry> {
    using R = AuditEntry;
    static constexpr auto columns =
        std::make_tuple(column("id", &R::id), column("at", &R::at), column("actor", &R::actor),
                        column("action", &R::action), column("entity", &R::entity),
                        column("entity_id", &R::entity_id), column("details", &R::details));
};

}  // namespace tolvane::db
