#include <gtest/gtest.h>

#include "match3/MoveLoopFixture.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// Counts its uses; each made by the factory is a separate wait of one check.
struct CountingWait final : CustomYieldInstruction {
    explicit CountingWait(int& made) { ++made; }
    bool keepWaiting() override { return checks++ < 1; }
    int checks = 0;
};

class DestroyingPipelineTest : public MoveLoopTest {};

TEST_F(DestroyingPipelineTest, PieceListedTwiceIsDestroyedAndReportedOnce) {
    Start();
    Repaint();
    RunFrames(2);
    Item* a = At(4, 8)->GetItem();
    Item* b = At(5, 8)->GetItem();
    int squaresChecked = 0;
    level->moveLoopHooks().checkSquares = [&](const std::vector<Square*>& squares) { squaresChecked += static_cast<int>(squares.size()); };
    bool called = false;
    DestroyingPipeline::Instance().DestroyItems({a, b, a}, {}, [&] { called = true; });
    ASSERT_TRUE(RunChecked([&] { return called; }, 30));
    EXPECT_EQ(squaresChecked, 2);
    ASSERT_TRUE(RunChecked([&] { return Settled(); }));
    EXPECT_EQ(reported[a], 1);
    EXPECT_EQ(reported[b], 1);
}

TEST_F(DestroyingPipelineTest, EveryPerPieceWaitIsFreshAndBatchesGoInOrder) {
    Start();
    Repaint();
    RunFrames(2);
    int made = 0;
    Delays delays;
    delays.beforeevery = [&made] { return std::make_shared<CountingWait>(made); };
    delays.after = [&made] { return std::make_shared<CountingWait>(made); };
    std::vector<int> order;
    auto& pipeline = DestroyingPipeline::Instance();
    pipeline.DestroyItems({At(0, 8)->GetItem(), At(1, 8)->GetItem(), At(2, 8)->GetItem()}, delays, [&] { order.push_back(1); });
    pipeline.DestroyItems({At(6, 8)->GetItem()}, {}, [&] { order.push_back(2); });
    ASSERT_TRUE(RunChecked([&] { return order.size() == 2; }, 120));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(made, 4);  // three before the pieces and one after the batch
}

TEST_F(DestroyingPipelineTest, RestartedDestructionIsNotReportedAgain) {
    Start();
    Repaint();
    RunFrames(2);
    Item* piece = At(4, 4)->GetItem();
    piece->DestroyItem(false, true, nullptr, false);
    ASSERT_TRUE(piece->destroying);
    EXPECT_EQ(reported[piece], 1);
    // The destruction gets stuck before the kind's own part runs.
    piece->StopCoroutine(piece->destroyRoutine);
    // The move loop's wait (and this one) start it again after a second; it is destroyed then.
    WaitWhileDestroying wait;
    ASSERT_TRUE(RunChecked([&] { return !wait.keepWaiting(); }, 150));
    EXPECT_FALSE(piece->gameObject()->activeSelf());
    EXPECT_EQ(reported[piece], 1);
}

TEST_F(DestroyingPipelineTest, ProtectedPiecesAndWireSquares) {
    Start();
    Repaint();
    RunFrames(2);
    Item* piece = At(2, 2)->GetItem();
    piece->dontDestroyOnThisMove = true;
    piece->DestroyItem(true, true, nullptr, false);
    EXPECT_FALSE(piece->destroying);
    Item* exploder = At(3, 2)->GetItem();
    piece->DestroyItem(true, true, exploder, false);  // an explosion still takes it
    EXPECT_TRUE(piece->destroying);
}

}  // namespace
