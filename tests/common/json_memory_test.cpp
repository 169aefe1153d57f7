// How much memory an array of bytes costs on its way from JSON text to a
// byte vector, counted by this program's own operator new (its own binary,
// so that the count disturbs no other test). Read as one Value per element,
// a million bytes would take some forty megabytes; held as bytes, a small
// multiple of one.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "common/decode.h"
#include "common/json.h"

namespace {

// Each block carries its size in front of it, so that a delete knows what
// it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::size_t> live_bytes{0};
std::atomic<std::size_t> peak_bytes{0};

void* counted_new(std::size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = live_bytes.fetch_add(size) + size;
    std::size_t peak = peak_bytes.load();
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void counted_delete(void* p) noexcept {
    if (p == nullptr) return;
    char* block = static_cast<char*>(p) - kHeader;
    live_bytes.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return counted_new(size); }
void* operator new[](std::size_t size) { return counted_new(size); }
void operator delete(void* p) noexcept { counted_delete(p); }
void operator delete[](void* p) noexcept { counted_delete(p); }
void operator delete(void* p, std::size_t) noexcept { counted_delete(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_delete(p); }

namespace tolvane::json {
namespace {

// The most memory held at once while it runs, above what was held before.
template <class F>
std::size_t peak_while(F&& run) {
    const std::size_t before = live_bytes.load();
    peak_bytes.store(before);
    run();
    return peak_bytes.load() - before;
}

constexpr std::size_t kBytes = 1'000'000;

std::string byte_array_text() {
    std::string text = "{\"bytes\":[";
    for (std::size_t i = 0; i < kBytes; ++i) {
        if (i > 0) text.push_back(',');
        text += std::to_string((i * 131 + 7) % 256);
    }
    return text + "],\"fileName\":\"a\"}";
}

TEST(JsonBytesMemory, AMillionBytesAreReadAndDecodedInAFewMegabytes) {
    const std::string text = byte_array_text();
    Result<Value> parsed = Failure{""};
    const std::size_t reading = peak_while([&] { parsed = parse(text); });
    ASSERT_TRUE(parsed) << parsed.error().message;
    const Value* bytes = parsed->find_last("bytes");
    ASSERT_NE(bytes, nullptr);
    ASSERT_NE(bytes->packed_bytes(), nullptr);
    ASSERT_EQ(bytes->packed_bytes()->size(), kBytes);
    EXPECT_EQ((*bytes->packed_bytes())[999'999], (999'999 * 131 + 7) % 256);
    EXPECT_LT(reading, 3 * kBytes) << "bytes held at the peak of the reading";

    std::vector<std::uint8_t> decoded;
    const std::size_t decoding = peak_while([&] {
        auto read = decode::read<std::vector<std::uint8_t>>(*bytes);
        ASSERT_TRUE(read) << read.error().message;
        decoded = std::move(read).value();
    });
    EXPECT_EQ(decoded, *bytes->packed_bytes());
    EXPECT_LT(decoding, kBytes + kBytes / 10) << "bytes held at the peak of the decoding";

    // Written back: the text and little else.
    const std::size_t writing = peak_while([&] { EXPECT_EQ(write(*parsed), text); });
    EXPECT_LT(writing, 2 * text.size());
}

// The counter itself: a million elements read one Value each cost what the
// packed form saves.
TEST(JsonBytesMemory, TheCounterSeesAnOrdinaryArrayOfTheSameSize) {
    std::string text = byte_array_text();
    text.replace(text.find(']'), 1, ",\"end\"]");  // one text element at the end
    Result<Value> parsed = Failure{""};
    const std::size_t reading = peak_while([&] { parsed = parse(text); });
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed->find_last("bytes")->packed_bytes(), nullptr);
    EXPECT_GT(reading, kBytes * sizeof(Value));
}

}  // namespace
}  // namespace tolvane::json
