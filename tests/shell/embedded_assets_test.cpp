/*
 * Checks how EmbeddedAssets turns a requested address into one of its Brotli-compressed files. One
 * table of addresses and expected keys drives both lookup, which gives decompressed bytes, and
 * lookup_stored, which gives the compressed stream, so the two must agree. Several tests build a
 * small collection from AssetFixture, and the last two use the one built into the program. Two
 * helpers find a file's stored stream and decompress it, so a test can compare both forms of one
 * answer.
 */
#include "shell/embedded_assets.h"

#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "asset_fixture.h"

namespace tolvane::shell {
namespace {

using asset_testing::AssetFixture;

const std::string kIndex = "<!doctype html><title>start</title>";
const std::string kDashboard = "<!doctype html><title>dashboard</title>";
const std::string kEmbeddedScript = "export const x = 1;\n";
const std::string kGuide = "<p>guide</p>";

// Holds a file for each way an address can be resolved: a root page, a page asked for without its
// .html, a directory index, a key with a space, and two entries that cannot be decompressed.
AssetFixture shop_fixture() {
    AssetFixture f;
    f.add("/index.html", kIndex);
    f.add("/dashboard.html", kDashboard);
    f.add("/assets/main-x.js", kEmbeddedScript);
    f.add("/docs/guide/index.html", kGuide);
    f.add("/assets/a b.css", "body{}");
    std::vector<std::uint8_t> corrupt = AssetFixture::brotli_of("this will be cut short, so long");
    // Half of a real stream begins well and then runs out, which is a different failure from the
    // arbitrary bytes of garbage.js.
    corrupt.resize(corrupt.size() / 2);
    f.add_raw("/assets/broken.js", corrupt);
    f.add_raw("/assets/garbage.js", {0xde, 0xad, 0xbe, 0xef, 0x00, 0x11});
    return f;
}

struct FallbackCase {
    const char* address;
    const char* served_key;
};

// The rows show the rules: percent escapes are decoded before the key is compared, one trailing
// slash is ignored, and a missing key may match with .html added or as a directory holding
// index.html. The rest end at /index.html, such as a name in the wrong case, a doubled trailing
// slash, or %zz, which is no hex escape.
const FallbackCase kFallbacks[] = {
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

TEST(EmbeddedAssets, lookupFollowsTheFallbacks) {
    const AssetFixture fixture = shop_fixture();
    const EmbeddedAssets assets = fixture.build();
    for (const FallbackCase& c : kFallbacks) {
        auto served = assets.lookup(c.address);
        ASSERT_TRUE(served) << c.address;
        // The path is the key of the file served, not the address asked for: "/dashboard" must
        // report "/dashboard.html".
        EXPECT_EQ(served->path, c.served_key) << c.address;
    }
}

// The stored stream of a file, as the fixture holds it.
std::span<const std::uint8_t> stored_of(const EmbeddedAssets& assets, std::string_view key) {
    for (const EmbeddedFile& f : assets.files()) {
        if (f.path == key) return f.compressed;
    }
    // Records the failure but does not stop the caller, which goes on to compare with an empty
    // span.
    ADD_FAILURE() << key << " is not stored";
    return {};
}

std::optional<std::string> brotli_decoded(std::span<const std::uint8_t> stored, std::size_t size) {
    std::string out(size, '\0');
    // On entry this is the room in `out`, on return the number of bytes written. A longer text
    // makes the decoder fail for lack of room and a shorter one leaves decoded below size, so both
    // give nullopt.
    std::size_t decoded = size;
    if (BrotliDecoderDecompress(stored.size(), stored.data(), &decoded,
                                reinterpret_cast<std::uint8_t*>(out.data())) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        decoded != size) {
        return std::nullopt;
    }
    return out;
}

TEST(EmbeddedAssets, theStoredLookupServesWhatTheLookupServes) {
    const AssetFixture fixture = shop_fixture();
    // Asked as stored first, on a new collection, and then the other way.
    for (const bool stored_first : {true, false}) {
        // Built anew for each order of calls, so nothing the collection keeps from the first pass
        // can influence the second.
        const EmbeddedAssets assets = fixture.build();
        for (const FallbackCase& c : kFallbacks) {
            std::optional<StoredFile> stored;
            std::optional<ServedFile> served;
            if (stored_first) stored = assets.lookup_stored(c.address);
            served = assets.lookup(c.address);
            if (!stored_first) stored = assets.lookup_stored(c.address);
            ASSERT_TRUE(stored) << c.address;
            ASSERT_TRUE(served) << c.address;
            EXPECT_EQ(stored->path, c.served_key) << c.address;
            EXPECT_EQ(stored->content_type, served->content_type) << c.address;
            const auto expected = stored_of(assets, c.served_key);
            // Compares addresses, not contents: the stored lookup has to hand out the collection's
            // own stream, not a copy.
            EXPECT_EQ(stored->compressed.data(), expected.data()) << c.address;
            EXPECT_EQ(stored->compressed.size(), expected.size()) << c.address;
            // The served length is the expected size here, so a wrong length fails as well as
            // wrong bytes. A nullopt never equals a string.
            EXPECT_EQ(brotli_decoded(stored->compressed, served->bytes.size()), served->bytes)
                << c.address;
        }
    }
}

TEST(EmbeddedAssets, servesTheUncompressedBytesWithTheirType) {
    const AssetFixture fixture = shop_fixture();
    const EmbeddedAssets assets = fixture.build();
    auto script = assets.lookup("/assets/main-x.js");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->bytes, kEmbeddedScript);
    EXPECT_EQ(script->content_type, "text/javascript");
    auto page = assets.lookup("/dashboard");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->bytes, kDashboard);
    EXPECT_EQ(page->content_type.rfind("text/html", 0), 0u);
    EXPECT_EQ(assets.lookup("/")->bytes, kIndex);
}

// The index is the last fallback, so without it a missing address has no answer, while an address
// with its own file still succeeds. An index that is stored but does not decompress counts as
// absent.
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

    EXPECT_FALSE(a.lookup_stored("/"));
    EXPECT_FALSE(a.lookup_stored("/missing"));
    EXPECT_TRUE(a.lookup_stored("/dashboard"));
    const EmbeddedAssets b = broken_index.build();
    EXPECT_FALSE(b.lookup_stored("/"));
    EXPECT_FALSE(b.lookup_stored("/"));  // the kept answer says the same
}

TEST(EmbeddedAssets, contentTypeFollowsTheExtension) {
    struct Case {
        const char* path;
        const char* type;
    };
    // The extension decides, whatever its case. A dot in a directory name does not count, so
    // /assets.d/file gets the same default type as a name with no extension or an unknown one.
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

// Covers both kinds of build: with the front end embedded its pages are present, and without it
// the collection is a single index page that says so.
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

TEST(EmbeddedAssets, everyBuiltinFileIsServedAsStored) {
    const EmbeddedAssets& assets = EmbeddedAssets::builtin();
    const std::vector<EmbeddedFile> files = assets.files();
    ASSERT_EQ(files.size(), assets.size());
    for (const EmbeddedFile& f : files) {
        // Each file is asked for by its own key, so one that fell back to the index would show a
        // different path below.
        auto stored = assets.lookup_stored(f.path);
        auto served = assets.lookup(f.path);
        ASSERT_TRUE(stored) << f.path;
        ASSERT_TRUE(served) << f.path;
        EXPECT_EQ(stored->path, f.path);
        EXPECT_EQ(stored->compressed.data(), f.compressed.data()) << f.path;
        EXPECT_EQ(brotli_decoded(stored->compressed, served->bytes.size()), served->bytes)
            << f.path;
    }
}

}  // namespace
}  // namespace tolvane::shell
