#include "workspace/shop/shop_commands.h"

#include <array>

#include "workspace/shop/store_profile.h"

namespace tolvane::workspace {

std::span<const app::CommandRow> shop_commands() {
    // Every screen that prints reads the profile (loaded once when the
    // dashboard starts), so its read asks no section's right; the form that
    // saves it is in the settings section.
    static constexpr std::array rows{
        app::command<&store_profile_get>("store_profile_get", "db", app::kForwardedRead,
                                         app::kAnyPage),
        app::command<&store_profile_save>("store_profile_save", "db profile", app::kForwardedWrite,
                                          app::edit_right(app::Section::settings)),
    };
    return rows;
}

}  // namespace tolvane::workspace
