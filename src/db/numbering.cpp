/*
 * Builds document numbers from a type, a year and a counter kept in the database. The year comes
 * from the document's date or the clock; allocation then raises the counter row for that type and
 * year, and the formatter joins the result to the type's prefix. No transaction is opened here and
 * no counter is cached, so the caller's transaction decides whether an increment stays.
 */
#include "db/numbering.h"

#include <ctime>

#include "common/local_time.h"
#include "common/try.h"
#include "db/list_page.h"

namespace tolvane::db {

namespace {

// The first number of a type and year inserts 1; later calls hit the conflict and add one. Doing
// both in one statement leaves no gap between reading and writing the counter.
constexpr std::string_view kAllocateSql =
    "INSERT INTO document_counters (doc_type, year, last_seq) VALUES (?1, ?2, 1) "
    "ON CONFLICT(doc_type, year) DO UPDATE SET last_seq = last_seq + 1 "
    "RETURNING last_seq";

std::int64_t local_year(std::chrono::system_clock::time_point now) {
    return static_cast<std::int64_t>(local_tm(std::chrono::system_clock::to_time_t(now)).tm_year) +
           1900;
}

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const DocumentTypeInfo& document_type_info(DocumentType type) {
    for (const DocumentTypeInfo& info : kDocumentTypes) {
        if (info.type == type) return info;
    }
    return kDocumentTypes.front();  // unreachable: every enumerator has its row
}

// The match is exact and case-sensitive; unknown text gives nullopt.
std::optional<DocumentType> document_type_from_stored(std::string_view stored) {
    for (const DocumentTypeInfo& info : kDocumentTypes) {
        if (info.stored == stored) return info.type;
    }
    return std::nullopt;
}

std::int64_t document_year(std::string_view date, std::chrono::system_clock::time_point now) {
    const std::string_view trimmed = trim_white_space(date);
    if (trimmed.size() >= 4 && is_ascii_digit(trimmed[0]) && is_ascii_digit(trimmed[1]) &&
        is_ascii_digit(trimmed[2]) && is_ascii_digit(trimmed[3])) {
        std::int64_t year = 0;
        for (std::size_t i = 0; i < 4; ++i) year = year * 10 + (trimmed[i] - '0');
        // "2025-03-14" gives 2025, while "0025-03-14" reads as 25 and falls through to the local
        // year.
        if (year >= 2000 && year <= 9999) return year;
    }
    return local_year(now);
}

std::string format_document_number(std::string_view prefix, std::int64_t year,
                                   std::int64_t sequence) {
    std::string digits = std::to_string(sequence);
    // 7 becomes "007" and 1234 stays as it is. Negative values are not padded, since the zeros
    // would land before the minus sign.
    if (sequence >= 0 && digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    std::string out;
    out.reserve(prefix.size() + digits.size() + 8);
    out.append(prefix);
    out += '-';
    out += std::to_string(year);
    out += '-';
    out += digits;
    return out;
}

Result<std::string, CommandError> allocate_document_number(Connection& connection,
                                                           DocumentType type, std::int64_t year) {
    const DocumentTypeInfo& info = document_type_info(type);
    const std::string context = "allocate " + std::string(info.stored) + " numero: ";
    TV_TRY(stmt, with_context(context, connection.prepare_cached(kAllocateSql)));
    const SqlValue params[] = {info.stored, year};
    TV_CHECK(with_context(context, stmt.bind_all(params)));
    TV_TRY(row, with_context(context, stmt.step()));
    if (!row) return with_context(context, no_rows_error());
    TV_TRY(sequence, with_context(context, stmt.column_int64(0)));
    // Run the statement to its end: outside a transaction that is where
    // SQLite commits the increment, and a failure there must not be lost.
    TV_CHECK(with_context(context, stmt.step()));
    return format_document_number(info.prefix, year, sequence);
}

}  // namespace tolvane::db
