#include "workspace/receipts/receipts_commands.h"

#include <array>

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
    };
    return rows;
}

}  // namespace tolvane::workspace
