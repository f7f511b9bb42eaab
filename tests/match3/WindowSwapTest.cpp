// A swap made with the window's mouse reaches the board as the pointer events of a finger do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "match3/MoveLoopFixture.h"
#include "runtime/device/GameWindow.h"
#include "support/VirtualDisplay.h"

using namespace Corvela;
using namespace match3_test;

namespace {

// The virtual display is made once for the whole suite, while each test takes it into use through
// use_ and gives it back when the fixture is destroyed.
class WindowSwapTest : public MoveLoopTest {
protected:
    static void SetUpTestSuite() { display_ = new testing_support::VirtualDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp here, so on a machine without a display use_ stays empty
        // and the test body does not run.
        if (!display_->available()) GTEST_SKIP() << display_->why();
        use_ = std::make_unique<testing_support::UseDisplay>(display_->name());
    }

    // The window pixel over a screen point, in a window of half the screen's size.
    static std::pair<int, int> WindowPoint(engine::Vector3 screen) {
        // Screen y grows upwards and window y downwards, so y is flipped about 899, the last row
        // of a 900-pixel screen, before halving. Screen point (450, 99) gives x = 225 and y = (899
        // - 99) / 2 = 400.
        return {static_cast<int>(std::lround(screen.x / 2)), static_cast<int>(std::lround((899 - screen.y) / 2))};
    }
    // SDL_Event is a union, so the position has to go into the member that belongs to the type:
    // motion for a move, button for a press or release.
    static SDL_Event Mouse(Uint32 type, std::pair<int, int> at) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = at.first;
            event.motion.y = at.second;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = at.first;
            event.button.y = at.second;
        }
        return event;
    }

    static testing_support::VirtualDisplay* display_;
    std::unique_ptr<testing_support::UseDisplay> use_;
};

testing_support::VirtualDisplay* WindowSwapTest::display_ = nullptr;

TEST_F(WindowSwapTest, AMouseSwapCostsOneMoveAndMatchesTheLine) {
    Start();  // a 900 x 900 screen
    std::string error;
    auto window = device::GameWindow::Open({.windowWidth = 450, .windowHeight = 450}, error);
    ASSERT_TRUE(window) << error;
    Repaint();
    // Three pieces of colour 4 in row 8 leave a gap at column 2. Moving (3, 8) one square left
    // fills it and lines up columns 0, 1 and 2.
    Paint(0, 8, 4);
    Paint(1, 8, 4);
    Paint(3, 8, 4);
    RunFrames(2);
    // The counters and the three pieces are taken before the swap, because afterwards the limit
    // and the move number have changed and the squares hold other pieces.
    const int limit = level->levelData->limit, move = level->moveID;
    std::vector<Item*> line = {At(0, 8)->GetItem(), At(1, 8)->GetItem(), At(3, 8)->GetItem()};

    // The drag Swipe(3, 8, -1, 0) makes, by mouse, one event a frame.
    const auto from = camera->WorldToScreenPoint(At(3, 8)->worldPosition());
    const auto to = camera->WorldToScreenPoint(At(2, 8)->worldPosition());
    // The drag covers 0.6 of the way to the neighbouring square, in steps of 0.3 and 0.6. With
    // squares 80 pixels apart, dx is -48 and the two motions land 24 and 48 pixels left of the
    // start.
    const float dx = (to.x - from.x) * 0.6f;
    for (SDL_Event event : {Mouse(SDL_MOUSEBUTTONDOWN, WindowPoint(from)),
                            Mouse(SDL_MOUSEMOTION, WindowPoint({from.x + dx * 0.5f, from.y, 0})),
                            Mouse(SDL_MOUSEMOTION, WindowPoint({from.x + dx, from.y, 0})),
                            Mouse(SDL_MOUSEBUTTONUP, WindowPoint({from.x + dx, from.y, 0}))}) {
        window->Handle(event);
        RunFrames(1);
    }
    ASSERT_TRUE(RunChecked([&] { return turnEnds == 1 && Settled(); }));
    EXPECT_EQ(level->levelData->limit, limit - 1);
    EXPECT_EQ(level->moveID, move + 1);
    for (Item* p : line) EXPECT_EQ(reported[p], 1) << "each matched piece reaches the goals once";
    EXPECT_FALSE(log.HasErrorsOrExceptions()) << (log.Errors().empty() ? "" : log.Errors().front());
}

}  // namespace
