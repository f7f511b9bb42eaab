#pragma once
// The screen device of a desktop run: an SDL2 window that shows the frames
// the software renderer draws, scaled to fit with the screen's shape kept,
// and turns what a person does into the engine's device input:
//   - the left mouse button and motion are the one finger: the same
//     input::Input pointer events an input script queues;
//   - a second finger for two-finger gestures: holding the right button puts
//     two fingers (1 and 2: finger 0, which the UI reads, stays free, so a
//     pinch never presses a button) on a level line through the press point,
//     kPinchStartGap apart, and dragging right spreads them (by twice the
//     drag), left brings them together, until the button is released; each
//     wheel notch is one short pinch about the pointer (up spreads the
//     fingers by kWheelPinchStep, down closes them). Neither starts while
//     the left button is held, nor the left button while the right one is;
//   - Escape is the device back key (input::Keys);
//   - closing the window asks the game to quit (engine::Application::Quit);
//   - minimising it, or a size with no area, pauses the application and
//     restoring it resumes; losing focus is passed on as focus. A press
//     still held then is released where it was, so no touch stays down.
//
//   std::string error;
//   auto window = device::GameWindow::Open({}, error);   // null: error says why
//   window->PollEvents();                                  // before each frame
//   window->Present(renderer.frame());                     // after it
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/assets/Texture2D.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace device {

struct WindowOptions {
    std::string title = "Pellorin";
    int screenWidth = 0, screenHeight = 0;  // 0: engine::Application's screen size
    // The window's first size; 0: the screen scaled down to fit the display.
    int windowWidth = 0, windowHeight = 0;
    bool resizable = true;
};

class GameWindow {
public:
    // The fingers' distance when the right button is pressed, screen pixels.
    static constexpr float kPinchStartGap = 200.0f;
    // How much one wheel notch changes the fingers' distance, screen pixels.
    static constexpr float kWheelPinchStep = 40.0f;
    // The first of the two fingers (the second is the next one).
    static constexpr int kPinchFirstFinger = 1;

    // Opens the window (and SDL's video); null with `error` set when there is
    // no display or it refuses a window.
    [[nodiscard]] static std::unique_ptr<GameWindow> Open(const WindowOptions& options, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Handles every waiting window event (see above).
    void PollEvents();
    // Waits up to `milliseconds` for an event and handles it and any others
    // waiting: for a paused game that need not run frames.
    void WaitEvents(int milliseconds);
    // Handles one event as PollEvents does (tests feed events through it).
    void Handle(const SDL_Event& event);

    // Shows the frame. A frame equal to the one on screen is not shown again
    // unless the window was resized or exposed since. False (logged once) when
    // the picture cannot be shown.
    bool Present(const engine::Texture2D& frame);
    // Frames shown so far.
    [[nodiscard]] int presentedFrames() const { return presented_; }

    // True while minimised or without area: the game is paused.
    [[nodiscard]] bool hidden() const { return minimised_ || noArea_; }
    [[nodiscard]] bool closeRequested() const { return closeRequested_; }

    // SDL's id of the window, which its window events carry.
    [[nodiscard]] unsigned id() const;
    // The window's drawable size in pixels.
    void OutputSize(int& width, int& height) const;
    // The window's picture of the last frame shown, bars included (bottom
    // row first, as engine pictures are); false with the reason in `error`.
    bool ReadBack(engine::Texture2D& picture, std::string& error) const;

private:
    GameWindow() = default;
    void UpdatePause();
    void LiftPointer();
    void Draw() const;
    void SetPointer(int action, int windowX, int windowY);
    // The screen pixel under a window point (kept inside the screen when clamped; else none on the bars).
    [[nodiscard]] std::optional<std::pair<float, float>> WindowToScreen(int windowX, int windowY, bool clamped) const;
    [[nodiscard]] std::pair<std::pair<float, float>, std::pair<float, float>> PinchFingers() const;
    void StartPinch(int windowX, int windowY);
    void MovePinch(int windowX, int windowY);
    void EndPinch();
    void WheelPinch(int steps);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool swapRedBlue_ = false;  // the texture holds the display's byte order, not the frame's
    bool textureKept_ = false;  // a software renderer's texture keeps the shown frame between presents
    int screenWidth_ = 0, screenHeight_ = 0;
    std::vector<engine::Color32> shown_;  // the frame on screen, to skip showing it again
    bool dirty_ = true;                   // resized or exposed: show the next frame whatever it is
    bool pointerHeld_ = false;
    std::pair<float, float> lastPointer_{0.0f, 0.0f};  // screen pixels
    std::pair<int, int> mouseWindow_{0, 0};               // where the mouse was last seen, window units
    bool pinchHeld_ = false;                              // the right button's two fingers are down
    std::pair<float, float> pinchCentre_{0.0f, 0.0f}, pinchPointer_{0.0f, 0.0f};  // screen pixels
    bool minimised_ = false, noArea_ = false, closeRequested_ = false;
    bool reportedFailure_ = false;
    int presented_ = 0;
};

}  // namespace device
