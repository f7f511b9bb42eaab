// The window device under a virtual display the tests start themselves.
#include "runtime/device/GameWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/engine/Application.h"
#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"
#include "runtime/input/Input.h"
#include "runtime/input/GestureController.h"
#include "runtime/input/InputScript.h"
#include "runtime/input/Keys.h"
#include "support/EngineTest.h"
#include "support/VirtualDisplay.h"

namespace {

using device::GameWindow;

// Feeds made-up SDL events and frames to a real GameWindow and checks what the game sees of them.
// One virtual display serves the whole suite; SetUp points each test at it and skips the test
// where there is none. Events go in through Handle, or through SDL's queue and PollEvents, and a
// Step of the player then carries them into the input state, so tests run frames before they read
// it. Input and Keys are static state, hence the resets before and after each test.
class GameWindowTest : public testing_support::EngineTest {
protected:
    static void SetUpTestSuite() { display_ = new testing_support::VirtualDisplay(); }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }

    void SetUp() override {
        if (!display_->available()) GTEST_SKIP() << display_->why();
        use_ = std::make_unique<testing_support::UseDisplay>(display_->name());
        input::Input::Reset();
        input::Keys::Reset();
    }
    void TearDown() override {
        input::Input::Reset();
        input::Keys::Reset();
    }

    // A failed open is a non-fatal failure here and null goes back to the caller, which has to
    // ASSERT on the window before using it.
    std::unique_ptr<GameWindow> Open(int windowWidth, int windowHeight) {
        std::string error;
        auto window = GameWindow::Open({.windowWidth = windowWidth, .windowHeight = windowHeight}, error);
        EXPECT_TRUE(window) << error;
        return window;
    }

    static SDL_Event WindowEvent(const GameWindow& window, Uint8 what, int data1 = 0, int data2 = 0) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window.id();
        event.window.event = what;
        event.window.data1 = data1;
        event.window.data2 = data2;
        return event;
    }

    static testing_support::VirtualDisplay* display_;
    std::unique_ptr<testing_support::UseDisplay> use_;
};

testing_support::VirtualDisplay* GameWindowTest::display_ = nullptr;

// A frame with something in every row and column, so a flip or a shift shows.
engine::Texture2D PatternFrame(int width, int height, int seed) {
    // The casts wrap at 256: in column 37 the red value is 37 * 7 = 259, stored as 3 with seed 0.
    // Another seed shifts the red of the whole picture, so seeds 0, 1 and 2 give three different
    // frames.
    engine::Texture2D frame(width, height);
    std::vector<engine::Color32> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = {static_cast<std::uint8_t>(x * 7 + seed),
                                                               static_cast<std::uint8_t>(y * 3), static_cast<std::uint8_t>(x ^ y), 255};
    frame.SetPixels(pixels);
    return frame;
}

TEST_F(GameWindowTest, TheWindowShowsTheFrameAsTheSnapshotHasIt) {
    auto window = Open(720, 1280);
    ASSERT_TRUE(window);
    const auto frame = PatternFrame(720, 1280, 0);
    ASSERT_TRUE(window->Present(frame));
    engine::Texture2D shown;
    std::string error;
    ASSERT_TRUE(window->ReadBack(shown, error)) << error;
    ASSERT_EQ(shown.width(), 720);
    ASSERT_EQ(shown.height(), 1280);
    EXPECT_TRUE(shown.GetPixels() == frame.GetPixels()) << "the window's picture differs from the frame";

    // The same frame again is not shown again; a new one or an exposed window is.
    EXPECT_EQ(window->presentedFrames(), 1);
    // Present returns true even for a frame it has no need to show; presentedFrames() is what
    // tells the two apart. The count goes 1, still 1, then 2 after the expose and 3 for the frame
    // with seed 1.
    ASSERT_TRUE(window->Present(frame));
    EXPECT_EQ(window->presentedFrames(), 1);
    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_EXPOSED));
    ASSERT_TRUE(window->Present(frame));
    EXPECT_EQ(window->presentedFrames(), 2);
    ASSERT_TRUE(window->Present(PatternFrame(720, 1280, 1)));
    EXPECT_EQ(window->presentedFrames(), 3);

    // A frame of another size is refused, once logged.
    EXPECT_FALSE(window->Present(PatternFrame(10, 10, 0)));
    EXPECT_FALSE(window->Present(PatternFrame(10, 10, 0)));
    EXPECT_EQ(log.Errors().size(), 1u);
}

// The 720 x 1280 screen fits a 400 x 640 window at half size, 360 x 640, which leaves 40 columns:
// 0 to 19 and 380 to 399 are bars. Columns 5 and 395 must be black, while column 21 is already
// picture. Rows 0 and 639 are picture too, so there are no bars above or below.
TEST_F(GameWindowTest, ASmallerWindowShowsTheWholeScreenBetweenBars) {
    auto window = Open(400, 640);
    ASSERT_TRUE(window);
    engine::Texture2D frame(720, 1280);
    frame.SetPixels(std::vector<engine::Color32>(720 * 1280, {200, 40, 90, 255}));
    ASSERT_TRUE(window->Present(frame));
    engine::Texture2D shown;
    std::string error;
    ASSERT_TRUE(window->ReadBack(shown, error)) << error;
    ASSERT_EQ(shown.width(), 400);
    EXPECT_EQ(shown.GetPixel(5, 300), (engine::Color32{0, 0, 0, 255})) << "the bar";
    EXPECT_EQ(shown.GetPixel(395, 300), (engine::Color32{0, 0, 0, 255})) << "the bar";
    EXPECT_EQ(shown.GetPixel(200, 0), (engine::Color32{200, 40, 90, 255}));
    EXPECT_EQ(shown.GetPixel(21, 639), (engine::Color32{200, 40, 90, 255}));
}

// What the game reads of the pointer, frame by frame.
using PointerFrame = std::tuple<bool, bool, bool, float, float>;
// The callback runs before Step, so what it feeds in counts for that same frame. The pointer is
// read right after, since a press or release is reported for one frame. Forty frames of 0.125 s
// make 5 s, well past the last event at 1.125 s.
std::vector<PointerFrame> ReadPointer(const std::function<void(int frame)>& beforeFrame, engine::Player& player) {
    std::vector<PointerFrame> frames;
    for (int frame = 0; frame < 40; ++frame) {
        beforeFrame(frame);
        player.Step(0.125f);
        const auto position = input::Input::mousePosition();
        frames.emplace_back(input::Input::GetMouseButtonDown(), input::Input::GetMouseButton(),
                            input::Input::GetMouseButtonUp(), position.x, position.y);
    }
    return frames;
}

// SDL_Event is a union: motion and button events keep x and y in different members, so the type
// decides which is written. For motion the button argument is ignored.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
    }
    return event;
}

TEST_F(GameWindowTest, TheMouseIsTheSameFingerAsAnInputScript) {
    // A swap to the right, then a tap; one event per 1/8 s frame (exact in binary, so no rounding at the frame edges).
    std::string error;
    auto script = input::InputScript::Parse(
        "0 down 300 399\n0.125 move 330 399\n0.25 move 360 399\n0.375 up 360 399\n"
        "1.0 down 100 1279\n1.125 up 100 1279\n",
        error);
    ASSERT_TRUE(script) << error;
    // The pointer is in use before either run starts. A script line is applied
    // in the frame that reaches its time, as a mouse event polled in that frame is.
    auto warmUp = [&] {
        input::Input::PointerMove(0, 0);
        player().Step(0.125f);
    };
    warmUp();
    input::InputScript::Play(*script);
    const auto scripted = ReadPointer([](int) {}, player());
    // Guards the comparison at the end: two runs without a press would be equal as well.
    ASSERT_EQ(std::count_if(scripted.begin(), scripted.end(), [](const PointerFrame& f) { return std::get<0>(f); }), 2);

    // The second run must start from the same clock and pointer as the first, so player and input
    // are both reset and the warm-up is repeated.
    player().Reset();
    input::Input::Reset();
    warmUp();
    // Half size with 20 px bars left and right: a window pixel is two screen pixels.
    auto window = Open(400, 640);
    ASSERT_TRUE(window);
    // The window points land on the script's screen points: x is (170 - 20) * 2 = 300 and y is
    // 1279 - 440 * 2 = 399. Frame numbers are script times over 0.125, so 0.375 is frame 3 and 1.0
    // is frame 8. The events in frames 5 and 6 have no counterpart in the script and must leave no
    // trace.
    const std::vector<std::pair<int, std::vector<SDL_Event>>> byFrame = {
        {0, {Mouse(SDL_MOUSEMOTION, 10, 10), Mouse(SDL_MOUSEBUTTONDOWN, 170, 440)}},  // hovering is no touch
        {1, {Mouse(SDL_MOUSEMOTION, 185, 440)}},
        {2, {Mouse(SDL_MOUSEMOTION, 200, 440)}},
        {3, {Mouse(SDL_MOUSEBUTTONUP, 200, 440)}},
        {5, {Mouse(SDL_MOUSEBUTTONDOWN, 5, 100), Mouse(SDL_MOUSEBUTTONUP, 5, 100)}},  // on a bar: no touch
        {6, {Mouse(SDL_MOUSEBUTTONDOWN, 200, 300, SDL_BUTTON_MIDDLE)}},               // other buttons: no touch
        {8, {Mouse(SDL_MOUSEBUTTONDOWN, 70, 0)}},
        {9, {Mouse(SDL_MOUSEBUTTONUP, 70, 0)}},
    };
    const auto windowed = ReadPointer(
        [&](int frame) {
            for (const auto& [at, events] : byFrame)
                if (at == frame)
                    for (auto event : events) SDL_PushEvent(&event);
            window->PollEvents();
        },
        player());
    EXPECT_EQ(windowed, scripted);
}

SDL_Event Wheel(int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return event;
}

TEST_F(GameWindowTest, TheRightButtonAndTheWheelAreASecondFingerThatPinches) {
    auto window = Open(400, 640);  // a window pixel is two screen pixels, 20 px bars beside the picture
    ASSERT_TRUE(window);
    engine::GameObject::Create("gestures")->AddComponent<input::GestureController>();
    std::vector<std::string> seen;
    float pinched = 0;
    // name is captured by value because the parameter is gone once note returns; seen and pinched
    // are captured by reference and shared by the three handlers.
    auto note = [&](const char* name) {
        return [&, name](const input::Gesture& g) {
            seen.push_back(name);
            pinched += g.deltaPinch;
        };
    };
    input::TouchGestures::Add(input::GestureType::TouchStart2Fingers, note("start2"));
    input::TouchGestures::Add(input::GestureType::Pinch, note("pinch"));
    input::TouchGestures::Add(input::GestureType::TouchUp2Fingers, note("up2"));
    // Six frames after the events leave room for a whole gesture: a wheel notch has to start,
    // pinch and lift its fingers within them.
    auto frames = [&](std::vector<SDL_Event> events) {
        for (auto& e : events) window->Handle(e);
        RunFrames(6);
    };

    // Dragging right with the right button held spreads the two fingers by twice the drag.
    frames({Mouse(SDL_MOUSEBUTTONDOWN, 200, 320, SDL_BUTTON_RIGHT)});
    EXPECT_EQ(input::Input::fingerCount(), 2);
    EXPECT_FALSE(input::Input::GetMouseButton()) << "the UI's finger stays free";
    EXPECT_FLOAT_EQ(input::Input::fingerPosition(2).x - input::Input::fingerPosition(1).x, GameWindow::kPinchStartGap);
    // Ten window pixels to the right are 20 screen pixels, and the fingers move apart by 20 each:
    // that is the 40 summed up in pinched. The way down from 320 to 500 is ignored, and so is the
    // left press while the right button is held.
    frames({Mouse(SDL_MOUSEBUTTONDOWN, 100, 100), Mouse(SDL_MOUSEMOTION, 210, 500)});  // the left button waits
    EXPECT_EQ(input::Input::fingerPosition(1).y, input::Input::fingerPosition(2).y) << "the fingers stay level";
    frames({Mouse(SDL_MOUSEBUTTONUP, 210, 500, SDL_BUTTON_RIGHT)});
    EXPECT_EQ(input::Input::fingerCount(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"start2", "pinch", "up2"}));
    EXPECT_FLOAT_EQ(pinched, 40.0f);

    // A wheel notch is one short pinch about the pointer: up spreads, down closes.
    seen.clear();
    pinched = 0;
    frames({Wheel(1)});
    EXPECT_FLOAT_EQ(pinched, GameWindow::kWheelPinchStep);
    pinched = 0;
    // Two notches in one event make one gesture of twice the step, not two gestures, which is why
    // seen holds six names after two wheel events.
    frames({Wheel(-2)});
    EXPECT_FLOAT_EQ(pinched, -2 * GameWindow::kWheelPinchStep);
    EXPECT_EQ(seen, (std::vector<std::string>{"start2", "pinch", "up2", "start2", "pinch", "up2"}));
    EXPECT_EQ(input::Input::fingerCount(), 0);
    // The handlers refer to locals of this test, so they have to go before it returns.
    input::TouchGestures::Reset();
}

TEST_F(GameWindowTest, EscapeIsTheBackKeyAndClosingQuitsTheGame) {
    auto window = Open(360, 640);
    ASSERT_TRUE(window);
    int backPresses = 0, quitHooks = 0;
    input::Keys::OnBackKey([&] { ++backPresses; });
    player().AddHook(engine::PlayerHook::Quit, [&] { ++quitHooks; });

    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    window->Handle(escape);
    escape.key.repeat = 1;  // held down: still one press
    window->Handle(escape);
    RunFrames(1);
    EXPECT_TRUE(input::Keys::GetKeyDown(input::KeyCode::Escape));
    RunFrames(1);
    EXPECT_FALSE(input::Keys::GetKeyDown(input::KeyCode::Escape));
    EXPECT_EQ(backPresses, 1);

    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(window->closeRequested());
    // The request reaches the game through the player: the Step after closing returns Quit, and
    // the quit hook has run once by then.
    EXPECT_EQ(player().Step(1.0f / 60.0f), engine::StepResult::Quit);
    EXPECT_EQ(quitHooks, 1) << "the game's quit road ran: preferences and saves are written there";
}

// Counts the application events a behaviour gets.
class PauseProbe : public engine::Behaviour {
public:
    std::vector<std::string> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
};

TEST_F(GameWindowTest, MinimisingOrNoAreaPausesTheGameAndRestoringResumesIt) {
    auto window = Open(360, 640);
    ASSERT_TRUE(window);
    auto probe = engine::GameObject::Create("probe")->AddComponent<PauseProbe>();
    RunFrames(1);
    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST));
    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(window->hidden());
    EXPECT_TRUE(player().applicationPaused());
    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_RESTORED));
    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(player().applicationPaused());
    // A width of 0 counts as hidden just like minimising, so the game pauses again; 300 x 640 has
    // an area and resumes it.
    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_SIZE_CHANGED, 0, 640));
    EXPECT_TRUE(window->hidden());
    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_SIZE_CHANGED, 300, 640));
    EXPECT_FALSE(window->hidden());
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"blur", "pause", "resume", "focus", "pause", "resume"}));

    // A press held when the focus goes is released where it was.
    window->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    RunFrames(1);
    ASSERT_TRUE(input::Input::GetMouseButton());
    // No button-up event is sent here: losing the focus has to make the release itself, or the
    // game would go on seeing a held finger.
    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST));
    RunFrames(1);
    EXPECT_TRUE(input::Input::GetMouseButtonUp());
    EXPECT_FALSE(input::Input::GetMouseButton());
    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_FOCUS_GAINED));

    // Nothing shown while hidden is lost: the frame after restoring is shown.
    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_MINIMIZED));
    // Present succeeds while hidden but shows nothing, and must not remember the frame as shown.
    // Otherwise the equal frame after restoring would be skipped as a repeat and the count would
    // stay 0.
    ASSERT_TRUE(window->Present(PatternFrame(720, 1280, 2)));
    EXPECT_EQ(window->presentedFrames(), 0);
    window->Handle(WindowEvent(*window, SDL_WINDOWEVENT_RESTORED));
    ASSERT_TRUE(window->Present(PatternFrame(720, 1280, 2)));
    EXPECT_EQ(window->presentedFrames(), 1);
}

// A plain TEST without the fixture, so it also runs where the virtual display is missing and the
// tests above are skipped. Open gives null and the reason comes back in error.
TEST(GameWindowWithoutDisplay, OpeningSaysWhyAndGivesNoWindow) {
    testing_support::UseDisplay none(":9999");  // no server there
    std::string error;
    EXPECT_FALSE(GameWindow::Open({}, error));
    EXPECT_NE(error.find("no display for a window"), std::string::npos) << error;
}

}  // namespace
