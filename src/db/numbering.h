#pragma once

// Human-readable document numbers: a type prefix, the document's year and a
// sequence that restarts at 1 for every type and year ("FAC-2025-001").
// The counters live in `document_counters` of the workspace database, so
// every station working on that database draws from the same sequences.
//
// Calling order on the path that inserts a new document: begin the write
// transaction ("BEGIN IMMEDIATE"), `document_year` of the document's date,
// `allocate_document_number` on the same connection, insert the row with the
// number, commit. A failed insert rolls the counter back with it, so the
// sequence number is handed out again. Updates never allocate.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "db/sqlite.h"

namespace tolvane::db {

// The numbered document types.
enum class DocumentType {
    Facture,
    Proforma,
    DeliveryNote,
    PurchaseOrder,
    InventoryReceipt,
};

struct DocumentTypeInfo {
    DocumentType type;
    std::string_view stored;  // `document_counters.doc_type`
    std::string_view prefix;  // first part of the number
};

// The one table of stored texts and prefixes.
inline constexpr std::array<DocumentTypeInfo, 5> kDocumentTypes{{
    {DocumentType::Facture, "facture", "FAC"},
    {DocumentType::Proforma, "proforma", "PRO"},
    {DocumentType::DeliveryNote, "delivery_note", "BL"},
    {DocumentType::PurchaseOrder, "purchase_order", "BC"},
    {DocumentType::InventoryReceipt, "inventory_receipt", "BR"},
}};

const DocumentTypeInfo& document_type_info(DocumentType type);
std::optional<DocumentType> document_type_from_stored(std::string_view stored);

// The year a document is numbered under: the four leading ASCII digits of
// the trimmed date when they read 2000..9999, else the local year of `now`.
// Cannot fail.
std::int64_t document_year(std::string_view date, std::chrono::system_clock::time_point now =
                                                      std::chrono::system_clock::now());

// "{prefix}-{year}-{sequence}", the sequence zero-padded to three digits at
// least (FAC-2025-001, PRO-2024-1234).
std::string format_document_number(std::string_view prefix, std::int64_t year,
                                   std::int64_t sequence);

// Takes the next sequence of `type` in `year` on the caller's connection
// (inside the caller's transaction) and returns the full number. A database
// failure gives "allocate {doc_type} numero: {error}", which the caller
// returns as its command's failure.
Result<std::string, CommandError> allocate_document_number(Connection& connection,
                                                           DocumentType type, std::int64_t year);

}  // namespace tolvane::db
