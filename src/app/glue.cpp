/*
 * Supplies the untemplated parts of the glue: the wording of rights and the lookup of the calling
 * page's window.
 */
#include "app/glue.h"

#include <array>

namespace tolvane::app {

namespace {

// Indexed by the value of Section, so the words must follow the enum's order. The assertion below
// ties only the last enumerator to the count and can't notice two swapped words.
constexpr std::array<std::string_view, kSectionCount> kSectionWords{
    "home",          "repairs",   "customers", "sales",    "proforma",       "deliveryNotes",
    "salesRegister", "cash",      "orders",    "parts",    "purchaseOrders", "inventoryReceipts",
    "suppliers",     "employees", "debts",     "settings",
};
static_assert(static_cast<std::size_t>(Section::settings) + 1 == kSectionCount);

}  // namespace

std::string right_word(const Right& right) {
    switch (right.kind) {
        case Right::Kind::none:
            return "none";
        case Right::Kind::admin:
            return "admin";
        case Right::Kind::section:
            break;
    }
    // Section::delivery_notes has index 5, so its edit right gives "deliveryNotes:edit".
    std::string word(kSectionWords[static_cast<std::size_t>(right.section)]);
    word += right.access == Access::edit ? ":edit" : ":view";
    return word;
}

namespace glue_detail {

// A call without a label and a label with no window fail with the same text.
Result<CallingWindow> read_calling_window(shell::AppHandle& app, const shell::CommandCall& call) {
    static const std::string kNotAWindow = "current webview is not a WebviewWindow";
    if (!call.window_label) return Failure{kNotAWindow};
    auto window = app.get_window(*call.window_label);
    if (!window) return Failure{kNotAWindow};
    return CallingWindow{std::move(window)};
}

}  // namespace glue_detail

}  // namespace tolvane::app
