#include "workspace/receipts/receipts_commands.h"

#include <array>

#include "workspace/receipts/attachments.h"
#include "workspace/receipts/receipt_save.h"
#include "workspace/receipts/receipt_validation.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> receipts_commands() {
    using app::Section;
    static constexpr std::array rows{
        app::command<&inventory_receipts_list_page>(
            "inventory_receipts_list_page", "db filters page pageSize", app::kForwardedRead,
            app::view_right(Section::inventory_receipts)),
        // Opens the workspace on demand, after the record's checks.
        app::command<&inventory_receipt_upsert>("inventory_receipt_upsert", "db receipt",
                                                app::kForwardedWrite,
                                                app::edit_right(Section::inventory_receipts)),
        app::command<&inventory_receipt_delete>("inventory_receipt_delete", "db id",
                                                app::kForwardedDeleteRefused,
                                                app::edit_right(Section::inventory_receipts)),
        app::command<&inventory_receipt_validate>("inventory_receipt_validate",
                                                  "db id payment", app::kForwardedWrite,
                                                  app::edit_right(Section::inventory_receipts)),
        // Runs on the station that holds the database only: a client
        // neither forwards it nor has it run for him.
        app::command<&inventory_receipt_cancel>("inventory_receipt_cancel", "db id",
                                                app::kForwardedDeleteRefused,
                                                app::edit_right(Section::inventory_receipts)),

        // The attachments. Their content crosses between stations inside
        // the arguments and replies of save, load and remove, which a
        // client forwards; import and open work on a path and on the viewer
        // of the station that runs them, so that no other station ever has
        // them run. The goods and the parts screens both call the stock
        // item's family: no one section's right fits every caller.
        app::command<&inventory_receipt_doc_pdf_import>(
            "inventory_receipt_doc_pdf_import", "id sourcePath", app::kStationBound,
            app::edit_right(Section::inventory_receipts)),
        app::command<&inventory_receipt_doc_pdf_open>("inventory_receipt_doc_pdf_open", "id",
                                                      app::kStationBound,
                                                      app::view_right(Section::inventory_receipts)),
        app::command<&inventory_receipt_doc_pdf_save_bytes>(
            "inventory_receipt_doc_pdf_save_bytes", "id fileName dataBase64",
            app::kForwardedWrite, app::edit_right(Section::inventory_receipts)),
        app::command<&inventory_receipt_doc_pdf_load_bytes>(
            "inventory_receipt_doc_pdf_load_bytes", "id", app::kForwardedRead,
            app::view_right(Section::inventory_receipts)),
        app::command<&inventory_receipt_doc_pdf_remove>(
            "inventory_receipt_doc_pdf_remove", "id", app::kForwardedWrite,
            app::edit_right(Section::inventory_receipts)),
        app::command<&inventory_supplier_receipt_import>("inventory_supplier_receipt_import",
                                                         "kind id sourcePath",
                                                         app::kStationBound, app::kAnyPage),
        app::command<&inventory_supplier_receipt_open>(
            "inventory_supplier_receipt_open", "kind id", app::kStationBound, app::kAnyPage),
        app::command<&inventory_supplier_receipt_save_bytes>(
            "inventory_supplier_receipt_save_bytes", "kind id fileName dataBase64",
            app::kForwardedWrite, app::kAnyPage),
        app::command<&inventory_supplier_receipt_load_bytes>(
            "inventory_supplier_receipt_load_bytes", "kind id", app::kForwardedRead,
            app::kAnyPage),
        app::command<&inventory_supplier_receipt_remove>("inventory_supplier_receipt_remove",
                                                         "kind id", app::kForwardedWrite,
                                                         app::kAnyPage),
        // On the station where the operator sits, in every mode.
        app::command<&read_file_base64>("read_file_base64", "path", app::kStationBound,
                                        app::kAnyPage),
        app::command<&open_pdf_bytes>("open_pdf_bytes", "fileName dataBase64",
                                      app::kStationBound, app::kAnyPage),
    };
    return rows;
}

}  // namespace tolvane::workspace
