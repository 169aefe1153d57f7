#include "lan/operator_rights.h"

#include <cmath>
#include <string>
#include <string_view>

#include "common/json.h"

namespace tolvane::lan {

namespace {

// The id of the section in the rights text: the word before the access in
// the right's own word ("purchaseOrders:view").
std::string section_id(app::Section section) {
    std::string word = app::right_word(app::view_right(section));
    word.resize(word.rfind(':'));
    return word;
}

// A flag of the rights text: true, a number other than zero (and not NaN)
// or a non-empty text grants; anything else, or no flag, does not.
bool granted(const json::Value* flag) {
    if (flag == nullptr) return false;
    switch (flag->kind()) {
        case json::Kind::Bool:
            return flag->as_bool();
        case json::Kind::Int:
        case json::Kind::UInt:
        case json::Kind::Float: {
            const double number = flag->as_number();
            return number != 0 && !std::isnan(number);
        }
        case json::Kind::String:
            return !flag->as_string().empty();
        default:
            return false;
    }
}

bool section_granted(std::string_view rights_json, app::Section section, app::Access access) {
    // A blank text reads as "{}" and a text that is not JSON as nothing:
    // either way no section is granted, so both are a failed parse here.
    // The page's JSON reader refuses a leading byte order mark, which ours
    // would skip.
    if (rights_json.starts_with("\xEF\xBB\xBF")) return false;
    auto rights = json::parse(rights_json);
    if (!rights || !rights->is_object()) return false;
    const json::Value* own = rights->find_last(section_id(section));
    if (own == nullptr || !own->is_object()) return false;
    const bool view = granted(own->find_last("view"));
    if (access == app::Access::view) return view;
    return view && granted(own->find_last("edit"));
}

}  // namespace

bool session_holds_right(const workspace::OperatorSession& session, const app::Right& right) {
    switch (right.kind) {
        case app::Right::Kind::none:
            return true;
        case app::Right::Kind::admin:
            return session.is_admin;
        case app::Right::Kind::section:
            return session.is_admin ||
                   section_granted(session.permissions_json, right.section, right.access);
    }
    return false;
}

}  // namespace tolvane::lan
