/*
 * Pins how long an update check result may be reused, first on a cache of the test's own with
 * made-up moments, then on the one slot the whole process shares, read against the real steady
 * clock. That slot outlives a test, so the fixture empties it before and after each one.
 */
#include "updater/update_cache.h"

#include <gtest/gtest.h>

#include <chrono>

namespace tolvane::updater {
namespace {

using namespace std::chrono_literals;
using Moment = UpdateCheckCache::Moment;

// A fixed point is enough, since store and lookup are handed the time; no test here has to wait.
const Moment kStored = Moment{} + 100'000s;

UpdateCheckResult offering(bool available) {
    UpdateCheckResult result;
    result.ok = true;
    result.code = available ? "UPDATE_AVAILABLE" : "UP_TO_DATE";
    result.available = available;
    return result;
}

TEST(UpdateCheckCache, holdsAResultForEighteenHundredSecondsExactly) {
    UpdateCheckCache cache;
    EXPECT_EQ(cache.lookup(kStored), std::nullopt) << "empty";
    cache.store(offering(true), kStored);
    const struct {
        std::chrono::nanoseconds after;
        bool held;
    } cases[] = {{0s, true}, {1799s, true}, {1800s, true}, {1800s + 1ns, false}, {3600s, false}};
    // The limit is inclusive: 1800 s still answers, one nanosecond more does not.
    for (const auto& c : cases) {
        const auto held = cache.lookup(kStored + c.after);
        EXPECT_EQ(held.has_value(), c.held) << c.after.count();
        if (held) {
            EXPECT_EQ(held->code, "UPDATE_AVAILABLE");
        }
    }
    cache.store(offering(false), kStored + 3600s);
    ASSERT_TRUE(cache.lookup(kStored + 3600s));
    EXPECT_FALSE(cache.lookup(kStored + 3600s)->available) << "the newer result replaced it";
    cache.clear();
    EXPECT_EQ(cache.lookup(kStored + 3600s), std::nullopt);
}

class ProcessUpdateCache : public ::testing::Test {
  protected:
    void SetUp() override { update_check_cache_slot().clear(); }
    void TearDown() override { update_check_cache_slot().clear(); }
};

TEST_F(ProcessUpdateCache, anUpdateIsAvailableOnlyWhileAFreshResultOffersOne) {
    EXPECT_FALSE(update_available_cached()) << "nothing checked yet";
    update_check_cache_store(offering(false));
    EXPECT_FALSE(update_available_cached()) << "up to date";
    update_check_cache_store(offering(true));
    EXPECT_TRUE(update_available_cached());
    // A result stored longer ago than the lifetime no longer counts.
    update_check_cache_slot().store(offering(true), std::chrono::steady_clock::now() - 1801s);
    // The entry was 1801 s old when stored, one second over the limit, and can only have grown
    // older since.
    EXPECT_FALSE(update_available_cached());
}

TEST_F(ProcessUpdateCache, aForcedLookupNeverAnswersFromTheCache) {
    update_check_cache_store(offering(true));
    EXPECT_TRUE(update_check_cache(false));
    // The fresh entry is still there, as the line above shows; forcing skips it.
    EXPECT_EQ(update_check_cache(true), std::nullopt);
}

}  // namespace
}  // namespace tolvane::updater
