#include "support/ProcessReset.h"

#include <gtest/gtest.h>

#include "framework/GameReset.h"

namespace testing_support {

void ResetProcessState() { Pellorin::ResetGameState(); }

namespace {

// Resets before the fixture of a test is made and after it is gone.
class ResetAroundEachTest final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetProcessState(); }
    void OnTestEnd(const ::testing::TestInfo&) override { ResetProcessState(); }
};

// The test binary links this file directly, so the listener is in place
// before main runs the tests.
[[maybe_unused]] const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetAroundEachTest);
    return true;
}();

}  // namespace

}  // namespace testing_support
