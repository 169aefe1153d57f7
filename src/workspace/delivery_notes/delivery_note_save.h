#pragma once

// Delivery note saves and deletions: `delivery_note_upsert` creates a note
// with the next number of its year ("BL-<year>-<sequence>") or edits a
// live one under its row version, `delivery_note_delete` withdraws one.
// Both keep the goods and parts stock in step with the notes (see
// delivery_note_stock.h): every save first gives back what the note held,
// then, when the saved status is "livre", checks and takes the new lines.
//
// The stock moves, the note's row, a new note's number, a deletion's audit
// entry and the read-back of the stored note run in one BEGIN IMMEDIATE
// transaction: a refused line or any failure leaves nothing written, the
// yearly counter included, and a reply of failure never follows a stored
// change.

#include <cstdint>
#include <string_view>

#include "common/result.h"
#include "db/connection.h"
#include "db/sqlite.h"
#include "workspace/delivery_notes/delivery_note_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kDeliveryNoteNotFound = "Delivery note not found";
inline constexpr std::string_view kInvalidDeliveryNoteStatus = "Invalid delivery note status";
inline constexpr std::string_view kInvalidDeliveryClientType = "Invalid client type";
inline constexpr std::string_view kInvalidDeliveryTotal = "Invalid total";
inline constexpr std::string_view kDeliveryNoteEditedElsewhere =
    "Ce bon de livraison a été modifié par un autre poste. Rechargez la liste puis réessayez.";

// Command `delivery_note_upsert` {deliveryNote}. Checks, before the
// workspace is opened and in this order: the trimmed status ("livre",
// "en_preparation" or "annulee", else "Invalid delivery note status"), the
// trimmed client type ("particulier" or "entreprise", else "Invalid client
// type"), a finite total above 0 ("Invalid total"). Every text is stored
// trimmed. An `id` of 0 or less creates a note (the `numero` and
// `rowVersion` sent are ignored; the year is that of the date, else the
// current one); any other id edits the live note at the row version given
// ("Delivery note not found" when there is none, the conflict sentence
// when its version moved). Returns the note as stored.
Result<DeliveryNoteRowDto, CommandError> delivery_note_upsert(db::WorkspaceConnection workspace,
                                                              DeliveryNoteRowDto note);

// Command `delivery_note_delete` {id}: gives back what the live note held,
// stamps its deletion moment with the flag cleared and writes one audit
// entry "delete"; "Delivery note not found" when no live note has that id.
Status<CommandError> delivery_note_delete(db::Connection& connection, std::int64_t id);

}  // namespace tolvane::workspace
