// Writes the generated shop into the program's data folder (XDG_DATA_HOME),
// so that the loopback test host can serve the repairs screen over it:
//
//   tolvane-shop-fill <repairs> [<debts> [<invoices> <proformas> [<suppliers> <purchase orders>]]]
//
// The other kinds keep the sizes of a shop of some years' stock (goods,
// parts, employees); only the number of repairs varies. With a number of
// debts, the shop also has the small ledger shop's customer register and
// sales lines, and that many manual debts with their payments (for the
// debts screen). With numbers of invoices and proformas, the shop has that
// many of each in place of the small shop's few (for the document screens).
// With numbers of suppliers and purchase orders, the shop has that many
// more suppliers and that many purchase orders (for their screens).
// The workspace must hold no business rows yet: a new data folder.
#include <charconv>
#include <cstdio>
#include <string_view>
#include <system_error>

#include "db/connection.h"
#include "support/shop/shop.h"

namespace {

int fail(std::string_view what) {
    std::fprintf(stderr, "tolvane-shop-fill: %.*s\n", static_cast<int>(what.size()), what.data());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tolvane;
    if (argc != 2 && argc != 3 && argc != 5 && argc != 7) {
        return fail("usage: tolvane-shop-fill <repairs> [<debts> [<invoices> <proformas> [<suppliers> <purchase orders>]]]");
    }
    const auto count = [](std::string_view text, int& out) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
        return error == std::errc{} && end == text.data() + text.size() && out >= 0;
    };
    int repairs = 0;
    if (!count(argv[1], repairs)) return fail("the number of repairs must be a whole number, 0 or more");
    int debts = 0;
    if (argc >= 3 && !count(argv[2], debts)) {
        return fail("the number of debts must be a whole number, 0 or more");
    }
    int invoices = 0;
    int proformas = 0;
    if (argc >= 5 && (!count(argv[3], invoices) || !count(argv[4], proformas))) {
        return fail("the numbers of invoices and proformas must be whole numbers, 0 or more");
    }
    int suppliers = 0;
    int purchase_orders = 0;
    if (argc == 7 && (!count(argv[5], suppliers) || !count(argv[6], purchase_orders))) {
        return fail("the numbers of suppliers and purchase orders must be whole numbers, 0 or more");
    }
    if (auto ensured = db::ensure_workspace_database(); !ensured) return fail(ensured.error().message);
    auto connection = db::open_workspace_connection();
    if (!connection) return fail(connection.error().message);
    shop::ShopSize size = shop::kSmallShop;
    size.parts = 2000;
    size.goods = 2000;
    size.employees = 12;
    size.repairs = repairs;
    if (argc >= 3) {
        size.customers = shop::kSmallLedgerShop.customers;
        size.sales = shop::kSmallLedgerShop.sales;
        size.debts = debts;
    }
    if (argc >= 5) {
        size.invoices = invoices;
        size.proformas = proformas;
    }
    if (argc == 7) {
        size.extra_suppliers = suppliers;
        size.purchase_orders = purchase_orders;
    }
    if (auto filled = shop::fill_shop(*connection, {.seed = 0, .size = size}); !filled) {
        return fail(filled.error().message);
    }
    if (auto done = connection->exec("PRAGMA wal_checkpoint(TRUNCATE)"); !done) {
        return fail(db::sql_error_text(std::move(done).error()));
    }
    return 0;
}
