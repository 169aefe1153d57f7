/*
 * Compares only the storage classes of SQL values with a string of kind letters, so no value after
 * the first is read. Registration makes the function callable from statements on that connection.
 */
#include "db/row_types.h"

#include <optional>
#include <string_view>

namespace tolvane::db {

namespace {

void types_refused_function(const SqlFunctionArgs& args, SqlFunctionResult& result) {
    if (args.count() < 1 || args.type(0) != ColumnType::Text) {
        result.set_error("tv_types_refused: the kinds are missing");
        return;
    }
    // The first argument is already known to be text, so a missing result here is reported as
    // memory failure, not as NULL.
    const std::optional<std::string_view> kinds = args.text(0);
    if (!kinds) {
        result.set_out_of_memory();
        return;
    }
    // Keeps the index `i - 1` below in range: ('tn', a, b) has a count of 3 and 2 letters.
    if (kinds->size() != static_cast<std::size_t>(args.count() - 1)) {
        result.set_error("tv_types_refused: one kind per value");
        return;
    }
    bool refused = false;
    // The loop goes on after a refusal so that a later unknown letter still fails: ('tx', 5, 1) is
    // an error, not 1.
    for (int i = 1; i < args.count(); ++i) {
        const ColumnType type = args.type(i);
        switch ((*kinds)[static_cast<std::size_t>(i - 1)]) {
            case 't':
                refused = refused || type != ColumnType::Text;
                break;
            case 'n':
                refused = refused || (type != ColumnType::Text && type != ColumnType::Null);
                break;
            case 'i':
                refused = refused || type != ColumnType::Integer;
                break;
            default:
                result.set_error("tv_types_refused: unknown kind");
                return;
        }
    }
    result.set_int64(refused ? 1 : 0);
}

}  // namespace

Status<Failure> register_types_refused(Connection& connection) {
    // -1 accepts any number of arguments, which leaves the count to the function's own checks.
    auto created =
        connection.create_scalar_function("tv_types_refused", -1,
                                          /*deterministic=*/true, &types_refused_function);
    if (!created) return Failure{"tv_types_refused: " + sql_error_text(std::move(created).error())};
    return Unit{};
}

}  // namespace tolvane::db
