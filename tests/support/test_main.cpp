// The main of every unit test program: GoogleTest and GoogleMock, with the
// PINs hashed at bcrypt's cheapest cost. A stored PIN costs the program about
// 0.3 s at its own cost, which the tests would pay hundreds of times; the
// tests that check the program's cost put it back for themselves
// (pin_cost.h).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/pin_cost.h"

int main(int argc, char** argv) {
    tolvane::pin_hash::set_stored_cost_for_tests(tolvane::testing::kCheapPinCost);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
