#pragma once

// One write transaction around the writing steps of a body:
//
//   return db::in_write_transaction(connection, [&]() -> Result<AccountRowDto, CommandError> {
//       TV_CHECK(guards(connection));
//       TV_CHECK(lift(db::execute(connection, kUpdateSql, params)));
//       return lift(db::query_row<AccountRowDto>(connection, kReadBackSql, id));
//   });
//
// BEGIN IMMEDIATE, then the work; a failed work rolls back and its error is
// the result; a work that succeeded is committed and its value returned. A
// failure to begin or to commit is the database's text (nothing is stored
// then). The body calls it where its transaction begins: the steps before
// it (argument checks, a slow hash) hold no lock. A read-back that the
// reply needs belongs inside the work, so that its failure rolls the write
// back.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "common/result.h"
#include "common/try.h"
#include "db/sqlite.h"

namespace tolvane::db {

template <class Work>
auto in_write_transaction(Connection& connection, Work&& work) -> std::invoke_result_t<Work&> {
    auto tx = Transaction::begin_immediate(connection);
    if (!tx) return to_command_error(std::move(tx).error());
    auto result = work();
    if (!result) return result;  // the transaction rolls back as it is dropped
    if (auto committed = tx->commit(); !committed) {
        return to_command_error(std::move(committed).error());
    }
    return result;
}

// The refusal of an update under a row version that changed no row: the row
// is still live at another version (`conflict`: another station saved it
// first) or gone (`gone`), as `live_probe_sql` (one row for a live id ?1)
// tells. A probe that fails is the command's failure, never taken for gone.
inline CommandError conflict_or_gone(Connection& connection, std::string_view live_probe_sql,
                                     std::int64_t id, std::string_view conflict,
                                     std::string_view gone) {
    auto probe = connection.prepare_cached(live_probe_sql);
    if (!probe) return to_command_error(std::move(probe).error());
    const SqlValue params[] = {id};
    auto live = query_row_exists(*probe, params);
    if (!live) return to_command_error(std::move(live).error());
    return CommandError{std::string(*live ? conflict : gone)};
}

}  // namespace tolvane::db
