#pragma once

// The supplier month view. It only reads: no transaction, no write; its
// statements run one after another, so a change another station commits
// between two of them may show in the later lists only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"
#include "workspace/supplier_detail/supplier_detail_records.h"

namespace tolvane::workspace {

inline constexpr std::string_view kMonthFormatRefused = "month must be YYYY-MM";
inline constexpr std::size_t kSupplierMovementsKept = 300;

// The month the figures are for: the current local month ("%Y-%m") for no
// month or a blank one; else the text trimmed of Unicode white space when
// it is seven bytes with "-" as the fifth (nothing more is looked at:
// "abcd-ef" is a month that no row matches); else "month must be YYYY-MM".
Result<std::string, CommandError> supplier_month_resolve(const std::optional<std::string>& month);

// Whether a stored date falls in `month`: its first seven characters, once
// trimmed of Unicode white space, are the month, byte for byte.
bool supplier_date_in_month(std::string_view date, std::string_view month);

// The movement list of the six lists: one line per row, newest date first
// (texts compared byte by byte, a prefix after the longer text), then the
// highest id, lines equal in both kept in the order payments, debts,
// purchase orders, receipts, goods, parts; cut to the first 300.
std::vector<SupplierMovement> supplier_movements_build(
    const std::vector<SupplierDetailPayment>& payments,
    const std::vector<SupplierDetailDebt>& debts,
    const std::vector<SupplierDetailPurchaseOrder>& purchase_orders,
    const std::vector<SupplierDetailReceipt>& receipts,
    const std::vector<SupplierDetailGood>& goods, const std::vector<SupplierDetailPart>& parts);

// Command `supplier_detail` {supplierId, month}: the month is resolved
// before the supplier is loaded ("Query returned no rows" for no live
// supplier of that id). Purchase orders and receipts belong to the
// supplier by its id, or, when they carry no supplier id, by its name
// (trimmed and lower-cased on both sides, SQL folding ASCII letters only);
// the debts listed are those typed exactly "مورد". A row that cannot be
// read fails the whole view with the database's text.
Result<SupplierDetail, CommandError> supplier_detail(db::Connection& connection,
                                                     std::int64_t supplier_id,
                                                     std::optional<std::string> month);

}  // namespace tolvane::workspace
