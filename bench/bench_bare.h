#pragma once

// The bare side of a benchmark's ratio: a statement run straight on a
// SQLite handle, reading every column of every row by its stored type, as
// a reader must.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bench_folder.h"

namespace tolvane::bench {

// The first column of each row, every column of the first row and the sum
// of each column over all rows (integers and doubles as they are, texts
// as 0).
struct BareRows {
    std::vector<double> first;
    std::vector<double> first_row;
    std::vector<double> sums;
};

// Runs `sql` on `db` with the texts then the integers bound in order.
inline BareRows run_bare(sqlite3* db, const std::string& sql,
                         const std::vector<std::string_view>& texts = {},
                         const std::vector<std::int64_t>& integers = {}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        fail(std::string("bare prepare: ") + sqlite3_errmsg(db));
    }
    int index = 1;
    for (std::string_view text : texts) {
        sqlite3_bind_text(stmt, index++, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
    for (std::int64_t number : integers) sqlite3_bind_int64(stmt, index++, number);
    BareRows rows;
    std::size_t bytes = 0;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(stmt);
        const bool keep_all = rows.first.empty();
        if (rows.sums.empty()) rows.sums.assign(static_cast<std::size_t>(columns), 0.0);
        for (int c = 0; c < columns; ++c) {
            double number = 0;
            switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    number = static_cast<double>(sqlite3_column_int64(stmt, c));
                    break;
                case SQLITE_FLOAT:
                    number = sqlite3_column_double(stmt, c);
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                    bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
                    break;
                default:
                    break;
            }
            if (c == 0) rows.first.push_back(number);
            if (keep_all) rows.first_row.push_back(number);
            rows.sums[static_cast<std::size_t>(c)] += number;
        }
    }
    if (rc != SQLITE_DONE) fail(std::string("bare step: ") + sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(bytes);
    return rows;
}

}  // namespace tolvane::bench
