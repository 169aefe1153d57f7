// Writes the generated shop into the program's data folder (XDG_DATA_HOME),
// so that the loopback test host can serve the repairs screen over it:
//
//   tolvane-shop-fill <repairs>
//
// The other kinds keep the sizes of a shop of some years' stock (goods,
// parts, employees); only the number of repairs varies. The workspace must
// hold no business rows yet: a new data folder.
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
    if (argc != 2) return fail("usage: tolvane-shop-fill <repairs>");
    const std::string_view text = argv[1];
    int repairs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), repairs);
    if (error != std::errc{} || end != text.data() + text.size() || repairs < 0) {
        return fail("the number of repairs must be a whole number, 0 or more");
    }
    if (auto ensured = db::ensure_workspace_database(); !ensured) return fail(ensured.error().message);
    auto connection = db::open_workspace_connection();
    if (!connection) return fail(connection.error().message);
    shop::ShopSize size = shop::kSmallShop;
    size.parts = 2000;
    size.goods = 2000;
    size.employees = 12;
    size.repairs = repairs;
    if (auto filled = shop::fill_shop(*connection, {.seed = 0, .size = size}); !filled) {
        return fail(filled.error().message);
    }
    if (auto done = connection->exec("PRAGMA wal_checkpoint(TRUNCATE)"); !done) {
        return fail(db::sql_error_text(std::move(done).error()));
    }
    return 0;
}
