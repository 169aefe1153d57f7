#pragma once

// The supplier register: one row of `suppliers` per supplier of the shop.
// Its commands create, edit, find-or-create and delete suppliers; its
// operations on an open connection are what the receipts and the debts
// use to find, create and load the supplier they link to. Names and phones
// are not unique; only `supplier_ensure_by_name` reuses a live supplier of
// the same name.
//
// Texts are trimmed of Unicode white space; comparisons inside SQL use
// SQLite's own trim (spaces only) and lower (ASCII letters only), so a name
// that differs from a stored one only in the case of a non-ASCII letter is
// another supplier.
//
// Every write runs with its read-back in one BEGIN IMMEDIATE transaction
// (the operations on a caller's connection join the caller's transaction
// when one is open), so a write is never reported failed after it was
// stored.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/connection.h"
#include "workspace/suppliers/suppliers_records.h"

namespace tolvane::workspace {

// ---------------------------------------------------------------------------
// Operations on a connection the caller has opened.

// The id of a live supplier whose trimmed name equals the trimmed `name`
// with ASCII letters folded (the first row SQLite gives when several
// match); none for a blank name, without a query.
Result<std::optional<std::int64_t>, CommandError> supplier_find_id_by_name(
    db::Connection& connection, std::string_view name);

// The lowest id of a live supplier whose phone equals the trimmed `phone`
// (spaces trimmed on both sides by SQL); none for a blank phone, without a
// query.
Result<std::optional<std::int64_t>, CommandError> supplier_find_id_by_phone(
    db::Connection& connection, std::string_view phone);

// The live supplier with that id, `outstanding` 0; a missing or deleted one
// fails with "Query returned no rows".
Result<SupplierDto, CommandError> supplier_load_by_id(db::Connection& connection, std::int64_t id);

// The live supplier of that name, its empty phone filled with `phone`
// (which then raises its row version; a stored phone is never replaced,
// nor the stored name); or a new supplier with the trimmed name and phone.
// "Le nom du fournisseur est requis." for a blank name.
Result<SupplierDto, CommandError> supplier_ensure_by_name(db::Connection& connection,
                                                          std::string_view name,
                                                          std::string_view phone);

// Writes `phone` (trimmed) into the supplier `id` only where its phone is
// blank, leaving its row version as it is (a debt linked to the supplier
// lends it its phone). A blank phone, a missing supplier or one that has a
// phone changes nothing and is success.
Status<CommandError> supplier_phone_fill_blank(db::Connection& connection, std::int64_t id,
                                               std::string_view phone);

// ---------------------------------------------------------------------------
// Commands.

// Command `supplier_upsert` {supplier}: `id` 0 or less inserts, else the
// live row of that id is updated when its row version is the one given,
// and its version rises by 1. Returns the stored supplier. A blank name is
// refused before the workspace is opened. An edit that changed no row is a
// concurrent edit when the row is still live ("Cette fiche fournisseur a
// été modifiée par un autre poste. Rechargez la liste puis réessayez."),
// else "Fournisseur introuvable.".
Result<SupplierDto, CommandError> supplier_upsert(db::WorkspaceConnection workspace,
                                                  SupplierDto supplier);

// Command `supplier_ensure` {name, phone}: `supplier_ensure_by_name` on the
// command's connection.
Result<SupplierDto, CommandError> supplier_ensure(db::Connection& connection,
                                                  const std::string& name,
                                                  const std::string& phone);

// Command `supplier_delete` {id}: marks the live supplier deleted and
// writes one audit entry; "Fournisseur introuvable." when no live supplier
// has that id. Rows that refer to the supplier keep their `supplier_id`.
Status<CommandError> supplier_delete(db::Connection& connection, std::int64_t id);

}  // namespace tolvane::workspace
