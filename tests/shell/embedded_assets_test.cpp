#include "shell/embedded_assets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "asset_fixture.h"

namespace tolvane::shell {
namespace {

using testing::AssetFixture;

const std::string kIndex = "<!doctype html><title>start</title>";
const std::string kDashboard = "<!doctype html><title>dashboard</title>";
const std::string kScript = "export const x = 1;\n";
const std::string kGuide = "<p>guide</p>";

AssetFixture shop_fixture() {
    AssetFixture f;
    f.add("/index.html", kIndex);
    f.add("/dashboard.html", kDashboard);
    f.add("/assets/main-x.js", kScript);
    f.add("/docs/guide/index.html", kGuide);
    f.add("/assets/a b.css", "body{}");
    std::vector<std::uint8_t> corrupt = AssetFixture::brotli_of("this will be cut short, so long");
    corrupt.resize(corrupt.size() / 2);
    f.add_raw("/assets/broken.js", corrupt);
    f.add_raw("/assets/garbage.js", {0xde, 0xad, 0xbe, 0xef, 0x00, 0x11});
    return f;
}

TEST(EmbeddedAssets, lookupFollowsTheFallbacks) {
    const AssetFixture fixture = shop_fixture();
    const EmbeddedAssets assets = fixture.build();
    struct Case {
        const char* address;
        const char* served_key;
    };
    const Case cases[] = {
        {"", "/index.html"},
        {"/", "/index.html"},
        {"/index.html", "/index.html"},
        {"/dashboard.html", "/dashboard.html"},
        {"/dashboard", "/dashboard.html"},
        {"/dashboard/", "/dashboard.html"},
        {"dashboard.html", "/dashboard.html"},
        {"/docs/guide", "/docs/guide/index.html"},
        {"/docs/guide/", "/docs/guide/index.html"},
        {"/assets/main-x.js", "/assets/main-x.js"},
        {"/assets/main%2Dx.js", "/assets/main-x.js"},
        {"/assets/main%2dx.js", "/assets/main-x.js"},
        {"/%61ssets/main-x.js", "/assets/main-x.js"},
        {"/assets/a%20b.css", "/assets/a b.css"},
        {"/no/such/file", "/index.html"},
        {"/Dashboard.html", "/index.html"},
        {"/assets/main-x.js//", "/index.html"},
        {"/assets/main%zzx.js", "/index.html"},
        // A stored file that does not decompress is never served.
        {"/assets/broken.js", "/index.html"},
        {"/assets/garbage.js", "/index.html"},
    };
    for (const Case& c : cases) {
        auto served = assets.lookup(c.address);
        ASSERT_TRUE(served) << c.address;
        EXPECT_EQ(served->path, c.served_key) << c.address;
    }
}

TEST(EmbeddedAssets, servesTheUncompressedBytesWithTheirType) {
    const AssetFixture fixture = shop_fixture();
    const EmbeddedAssets assets = fixture.build();
    auto script = assets.lookup("/assets/main-x.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->bytes, kScript);
    EXPECT_EQ(script->content_type, "text/javascript");
    auto page = assets.lookup("/dashboard");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->bytes, kDashboard);
    EXPECT_EQ(page->content_type.rfind("text/html", 0), 0u);
    EXPECT_EQ(assets.lookup("/")->bytes, kIndex);
}

TEST(EmbeddedAssets, isNotFoundOnlyWithoutAServableIndex) {
    AssetFixture without_index;
    without_index.add("/dashboard.html", kDashboard);
    const EmbeddedAssets a = without_index.build();
    EXPECT_FALSE(a.lookup("/"));
    EXPECT_FALSE(a.lookup("/missing"));
    EXPECT_TRUE(a.lookup("/dashboard"));

    AssetFixture broken_index;
    broken_index.add_raw("/index.html", {1, 2, 3});
    EXPECT_FALSE(broken_index.build().lookup("/"));
}

TEST(EmbeddedAssets, contentTypeFollowsTheExtension) {
    struct Case {
        const char* path;
        const char* type;
    };
    const Case cases[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/dashboard-DcqKcleL.js", "text/javascript"},
        {"/assets/style-GpqdGIcj.css", "text/css"},
        {"/qx-mark.svg", "image/svg+xml"},
        {"/logo-qx.png", "image/png"},
        {"/logo.ico", "image/vnd.microsoft.icon"},
        {"/assets/cairo-latin-400-normal-Dh7otpdh.woff2", "font/woff2"},
        {"/assets/cairo-latin-400-normal-b1R3q6Pf.woff", "font/woff"},
        {"/fonts/NotoSansArabic-Regular.ttf", "font/ttf"},
        {"/manifest.json", "application/json"},
        {"/LOGO.PNG", "image/png"},
        {"/README", "application/octet-stream"},
        {"/assets.d/file", "application/octet-stream"},
        {"/x.bin", "application/octet-stream"},
    };
    for (const Case& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

TEST(EmbeddedAssets, builtinHoldsThePages) {
    const EmbeddedAssets& assets = EmbeddedAssets::builtin();
    ASSERT_TRUE(assets.contains("/index.html"));
    auto index = assets.lookup("/");
    ASSERT_TRUE(index);
    EXPECT_NE(index->bytes.find("<html"), std::string::npos);
#if TOLVANE_FRONTEND_EMBEDDED
    EXPECT_TRUE(assets.contains("/dashboard.html"));
    auto pos = assets.lookup("/dashboard.html");
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->path, "/dashboard.html");
#else
    EXPECT_EQ(assets.size(), 1u);
    EXPECT_NE(index->bytes.find("front end was not built"), std::string::npos);
#endif
}

}  // namespace
}  // namespace tolvane::shell
