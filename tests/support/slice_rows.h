#pragma once

// An area's slice of the command table as its tests see it: the facts each
// row states, and one row run the way the shell runs it, on a fake
// application. The bodies are in slice_rows.cpp (tv_testsupport_glue).

#include <span>
#include <string>
#include <string_view>

#include "app/glue.h"

namespace tolvane::testing {

// What one row must state: its keys, route and LAN class, and the right word
// of its screen ("orders:view", "cash:edit", "none", ...).
struct ExpectedRow {
    std::string_view name;
    std::string_view keys;
    app::CommandTraits traits;
    std::string_view right;
};

// Each row states what `expected` says of it, in the same order.
void expect_slice_rows(std::span<const app::CommandRow> rows,
                       std::span<const ExpectedRow> expected);

// The reply of the named row for the argument object `args` (a JSON text),
// as TestCall writes it; "<no row {name}>" when the slice has none.
std::string call_slice_row(std::span<const app::CommandRow> rows, std::string_view name,
                           std::string_view args);

}  // namespace tolvane::testing
