#include "runtime/device/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "runtime/device/ScreenFit.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Player.h"
#include "runtime/input/Input.h"
#include "runtime/input/Keys.h"

namespace device {

namespace {

enum PointerKind { kDown, kMove, kUp };

#if defined(__SANITIZE_ADDRESS__)
// The system libraries SDL loads for the display (X, its input method, D-Bus)
// keep some allocations until the process ends, and SDL unloads several of
// them when it closes. Kept loaded, the leak checker can name them and is
// told to leave them out; leaks of our own code are still reported.
void KeepDisplayLibrariesLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#else
void KeepDisplayLibrariesLoaded() {}
#endif

}  // namespace

}  // namespace device

#if defined(__SANITIZE_ADDRESS__)
// D-Bus keeps a read buffer for its connection that it never hands back.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

namespace device {

namespace {

// Whether an OpenGL renderer draws with a software rasteriser (as on a
// machine without a graphics driver, or a virtual display).
bool RastersOnTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kRendererName = 0x1F01;  // GL_RENDERER
    const auto* name = getString ? reinterpret_cast<const char*>(getString(kRendererName)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR"})
        if (std::strstr(name, software)) return true;
    return false;
}

// Rows in the display's byte order (B, G, R, A in memory) instead of the frame's (R, G, B, A).
void CopySwappingRedBlue(std::uint32_t* out, const engine::Color32* in, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t p;
        std::memcpy(&p, &in[i], sizeof p);
        out[i] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
}

// The screen scaled down (never up) to fit most of the display's usable area.
void FirstSize(int screenWidth, int screenHeight, int& width, int& height) {
    width = screenWidth;
    height = screenHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
    const double scale = std::min({1.0, usable.w * 0.9 / screenWidth, usable.h * 0.9 / screenHeight});
    width = std::max(1, static_cast<int>(screenWidth * scale));
    height = std::max(1, static_cast<int>(screenHeight * scale));
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::Open(const WindowOptions& options, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for a window: ") + SDL_GetError();
        return nullptr;
    }
    KeepDisplayLibrariesLoaded();
    std::unique_ptr<GameWindow> self(new GameWindow());
    // SDL falls back to a window that shows nowhere; that one only when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strcmp(asked, driver) == 0)) {
        error = "no display for a window (neither DISPLAY nor WAYLAND_DISPLAY names one that answers)";
        return nullptr;
    }
    self->screenWidth_ = options.screenWidth > 0 ? options.screenWidth : engine::Application::screenWidth();
    self->screenHeight_ = options.screenHeight > 0 ? options.screenHeight : engine::Application::screenHeight();
    int width = options.windowWidth, height = options.windowHeight;
    if (width <= 0 || height <= 0) FirstSize(self->screenWidth_, self->screenHeight_, width, height);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    self->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                     height, flags);
    if (!self->window_) {
        error = std::string("the display refused a window: ") + SDL_GetError();
        return nullptr;  // the destructor quits the video subsystem
    }
    // No vsync: the launcher paces the frames at the game's rate (or runs them back to back).
    // A graphics card scales the frame for nothing; a graphics stack that
    // rasterises on the processor (or a window that shows nowhere) costs more
    // than copying the frame into the window's own pixels.
    const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    if (!offscreen) self->renderer_ = SDL_CreateRenderer(self->window_, -1, 0);
    if (self->renderer_ && RastersOnTheProcessor(self->renderer_)) {
        SDL_DestroyRenderer(self->renderer_);
        self->renderer_ = nullptr;
    }
    if (!self->renderer_) {
        // The window's pixels kept by SDL itself, not drawn through another renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!self->renderer_) {
        error = std::string("the window cannot draw: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");  // read when the texture is made
    // The frame's bytes are R, G, B, A; a software renderer copies a texture
    // in the window's own layout without converting it again.
    Uint32 format = SDL_PIXELFORMAT_RGBA32;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(self->renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
        (SDL_GetWindowPixelFormat(self->window_) == SDL_PIXELFORMAT_RGB888 ||
         SDL_GetWindowPixelFormat(self->window_) == SDL_PIXELFORMAT_ARGB8888)) {
        format = SDL_GetWindowPixelFormat(self->window_);
        self->swapRedBlue_ = true;
    }
    self->texture_ = SDL_CreateTexture(self->renderer_, format, SDL_TEXTUREACCESS_STREAMING, self->screenWidth_,
                                       self->screenHeight_);
    if (!self->texture_) {
        error = std::string("the window cannot hold a ") + std::to_string(self->screenWidth_) + " x " +
                std::to_string(self->screenHeight_) + " picture: " + SDL_GetError();
        return nullptr;
    }
    // The frame is opaque; copied as it is, it matches a snapshot pixel for pixel.
    SDL_SetTextureBlendMode(self->texture_, SDL_BLENDMODE_NONE);
    KeepDisplayLibrariesLoaded();  // and those the renderer brought
    return self;
}

GameWindow::~GameWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GameWindow::PollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
}

void GameWindow::WaitEvents(int milliseconds) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds)) Handle(event);
    PollEvents();
}

unsigned GameWindow::id() const { return SDL_GetWindowID(window_); }

void GameWindow::OutputSize(int& width, int& height) const {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) width = height = 0;
}

std::optional<std::pair<float, float>> GameWindow::WindowToScreen(int windowX, int windowY, bool clamped) const {
    int outputWidth = 0, outputHeight = 0, windowWidth = 0, windowHeight = 0;
    OutputSize(outputWidth, outputHeight);
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    // Mouse points are in window units; on a high-density display the picture has more pixels.
    const float toOutputX = windowWidth > 0 ? static_cast<float>(outputWidth) / windowWidth : 1.0f;
    const float toOutputY = windowHeight > 0 ? static_cast<float>(outputHeight) / windowHeight : 1.0f;
    const ScreenFit fit(screenWidth_, screenHeight_, outputWidth, outputHeight);
    const float x = static_cast<float>(windowX) * toOutputX, y = static_cast<float>(windowY) * toOutputY;
    if (clamped) return fit.ToScreenClamped(x, y);
    return fit.ToScreen(x, y);
}

void GameWindow::SetPointer(int action, int windowX, int windowY) {
    if (pinchHeld_) {
        if (action == kMove) MovePinch(windowX, windowY);
        return;
    }
    if (action == kDown) {
        // A press on the bars beside the picture touches nothing.
        auto point = WindowToScreen(windowX, windowY, false);
        if (!point || pointerHeld_) return;
        pointerHeld_ = true;
        lastPointer_ = *point;
        input::Input::PointerDown(point->first, point->second);
        return;
    }
    if (!pointerHeld_) return;  // the game's pointer is a finger: no hover
    auto [screenX, screenY] = *WindowToScreen(windowX, windowY, true);
    lastPointer_ = {screenX, screenY};
    if (action == kMove) {
        input::Input::PointerMove(screenX, screenY);
    } else {
        pointerHeld_ = false;
        input::Input::PointerUp(screenX, screenY);
    }
}

std::pair<std::pair<float, float>, std::pair<float, float>> GameWindow::PinchFingers() const {
    // Two fingers on a level line through the press point, as far apart as
    // the start gap plus twice the drag to the right (never closer than 2 px).
    const float half = std::max(1.0f, kPinchStartGap * 0.5f + (pinchPointer_.first - pinchCentre_.first));
    return {{pinchCentre_.first - half, pinchCentre_.second}, {pinchCentre_.first + half, pinchCentre_.second}};
}

void GameWindow::StartPinch(int windowX, int windowY) {
    if (pointerHeld_ || pinchHeld_) return;
    auto point = WindowToScreen(windowX, windowY, false);
    if (!point) return;
    pinchHeld_ = true;
    pinchCentre_ = pinchPointer_ = *point;
    const auto [a, b] = PinchFingers();
    input::Input::PointerDown(a.first, a.second, kPinchFirstFinger);
    input::Input::PointerDown(b.first, b.second, kPinchFirstFinger + 1);
}

void GameWindow::MovePinch(int windowX, int windowY) {
    pinchPointer_ = *WindowToScreen(windowX, windowY, true);
    const auto [a, b] = PinchFingers();
    input::Input::PointerMove(a.first, a.second, kPinchFirstFinger);
    input::Input::PointerMove(b.first, b.second, kPinchFirstFinger + 1);
}

void GameWindow::EndPinch() {
    if (!pinchHeld_) return;
    pinchHeld_ = false;
    const auto [a, b] = PinchFingers();
    input::Input::PointerUp(a.first, a.second, kPinchFirstFinger);
    input::Input::PointerUp(b.first, b.second, kPinchFirstFinger + 1);
}

void GameWindow::WheelPinch(int steps) {
    if (steps == 0 || pointerHeld_ || pinchHeld_) return;
    auto point = WindowToScreen(mouseWindow_.first, mouseWindow_.second, false);
    if (!point) return;
    // One short two-finger gesture about the pointer: up spreads the fingers, down closes them.
    pinchCentre_ = pinchPointer_ = *point;
    auto [a, b] = PinchFingers();
    input::Input::PointerDown(a.first, a.second, kPinchFirstFinger);
    input::Input::PointerDown(b.first, b.second, kPinchFirstFinger + 1);
    pinchPointer_.first += static_cast<float>(steps) * kWheelPinchStep * 0.5f;
    std::tie(a, b) = PinchFingers();
    input::Input::PointerMove(a.first, a.second, kPinchFirstFinger);
    input::Input::PointerMove(b.first, b.second, kPinchFirstFinger + 1);
    input::Input::PointerUp(a.first, a.second, kPinchFirstFinger);
    input::Input::PointerUp(b.first, b.second, kPinchFirstFinger + 1);
}

void GameWindow::LiftPointer() {
    EndPinch();
    if (!pointerHeld_) return;
    pointerHeld_ = false;
    input::Input::PointerUp(lastPointer_.first, lastPointer_.second);
}

void GameWindow::UpdatePause() {
    if (hidden()) LiftPointer();
    if (auto* player = engine::Player::Current()) player->SetApplicationPaused(hidden());
}

void GameWindow::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            if (!closeRequested_) {
                closeRequested_ = true;
                engine::Application::Quit();
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            mouseWindow_ = {event.button.x, event.button.y};
            if (event.button.button == SDL_BUTTON_LEFT) SetPointer(kDown, event.button.x, event.button.y);
            else if (event.button.button == SDL_BUTTON_RIGHT) StartPinch(event.button.x, event.button.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) SetPointer(kUp, event.button.x, event.button.y);
            else if (event.button.button == SDL_BUTTON_RIGHT) EndPinch();
            break;
        case SDL_MOUSEWHEEL: {
            const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            WheelPinch(steps);
            break;
        }
        case SDL_MOUSEMOTION:
            mouseWindow_ = {event.motion.x, event.motion.y};
            SetPointer(kMove, event.motion.x, event.motion.y);
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE && !event.key.repeat) input::Keys::QueuePress(input::KeyCode::Escape);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window_)) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: {
                    SDL_Event quit{};
                    quit.type = SDL_QUIT;
                    Handle(quit);
                    break;
                }
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    UpdatePause();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimised_ = false;
                    dirty_ = true;
                    UpdatePause();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: {
                    noArea_ = event.window.data1 <= 0 || event.window.data2 <= 0;
                    dirty_ = true;
                    UpdatePause();
                    break;
                }
                case SDL_WINDOWEVENT_EXPOSED:
                    dirty_ = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A press held while the window goes away ends there, so no touch stays down.
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) LiftPointer();
                    if (auto* player = engine::Player::Current())
                        player->SetApplicationFocused(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

bool GameWindow::Present(const engine::Texture2D& frame) {
    const auto& pixels = frame.GetPixels();
    if (frame.width() != screenWidth_ || frame.height() != screenHeight_ ||
        pixels.size() != static_cast<std::size_t>(screenWidth_) * screenHeight_) {
        if (!reportedFailure_)
            engine::Debug::LogError("window: a " + std::to_string(frame.width()) + " x " +
                                    std::to_string(frame.height()) + " frame does not fit the " +
                                    std::to_string(screenWidth_) + " x " + std::to_string(screenHeight_) + " screen");
        reportedFailure_ = true;
        return false;
    }
    if (hidden()) return true;  // nothing to show on; the next frame after restoring is shown
    // Compared and kept row by row in one pass: only rows that changed are copied.
    // Rows are counted bottom first, as the frame has them.
    int firstChanged = 0, lastChanged = screenHeight_ - 1;
    bool changed = shown_.size() != pixels.size();
    if (changed) {
        shown_.assign(pixels.begin(), pixels.end());
    } else {
        const std::size_t width = static_cast<std::size_t>(screenWidth_);
        const std::size_t rowBytes = width * sizeof(engine::Color32);
        firstChanged = screenHeight_;
        lastChanged = -1;
        for (int row = 0; row < screenHeight_; ++row) {
            const std::size_t offset = static_cast<std::size_t>(row) * width;
            if (std::memcmp(shown_.data() + offset, pixels.data() + offset, rowBytes) == 0) continue;
            std::memcpy(shown_.data() + offset, pixels.data() + offset, rowBytes);
            firstChanged = std::min(firstChanged, row);
            lastChanged = row;
            changed = true;
        }
    }
    if (!changed && !dirty_) return true;
    // A texture that still holds the last frame needs only the rows that changed.
    if (!textureKept_) {
        firstChanged = 0;
        lastChanged = screenHeight_ - 1;
    }
    // The frame is bottom row first, the texture top row first: rows are copied in
    // reverse (a flipped copy at draw time takes a slow path in some renderers).
    void* target = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &target, &pitch) != 0) {
        if (!reportedFailure_) engine::Debug::LogError(std::string("window: the frame cannot be shown: ") + SDL_GetError());
        reportedFailure_ = true;
        dirty_ = true;  // kept as shown above, though it never was
        textureKept_ = false;
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(screenWidth_) * sizeof(engine::Color32);
    for (int frameRow = firstChanged; frameRow <= lastChanged; ++frameRow) {
        const int row = screenHeight_ - 1 - frameRow;  // the texture's rows run top first
        auto* out = static_cast<std::uint8_t*>(target) + static_cast<std::ptrdiff_t>(row) * pitch;
        const engine::Color32* in = pixels.data() + static_cast<std::size_t>(frameRow) * screenWidth_;
        if (swapRedBlue_)
            CopySwappingRedBlue(reinterpret_cast<std::uint32_t*>(out), in, static_cast<std::size_t>(screenWidth_));
        else
            std::memcpy(out, in, rowBytes);
    }
    SDL_UnlockTexture(texture_);
    // SDL's software renderer hands out the texture's own pixels; other renderers may not keep them.
    textureKept_ = swapRedBlue_;
    Draw();
    SDL_RenderPresent(renderer_);
    dirty_ = false;
    ++presented_;
    return true;
}

void GameWindow::Draw() const {
    int width = 0, height = 0;
    OutputSize(width, height);
    const ScreenFit fit(screenWidth_, screenHeight_, width, height);
    const SDL_Rect target{fit.viewport().x, fit.viewport().y, fit.viewport().width, fit.viewport().height};
    // Bars only where the frame leaves some: a frame filling the window covers every pixel.
    if (fit.empty() || target.x != 0 || target.y != 0 || target.w != width || target.h != height) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (fit.empty()) return;
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
}

bool GameWindow::ReadBack(engine::Texture2D& picture, std::string& error) const {
    int width = 0, height = 0;
    OutputSize(width, height);
    if (width <= 0 || height <= 0) {
        error = "the window has no area";
        return false;
    }
    if (presented_ == 0) {
        error = "no frame was shown yet";
        return false;
    }
    // What a present leaves on screen is not readable with every renderer;
    // the shown frame is drawn again the same way and read before any present.
    Draw();
    std::vector<engine::Color32> rows(static_cast<std::size_t>(width) * height);
    const int pitch = width * static_cast<int>(sizeof(engine::Color32));
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rows.data(), pitch) != 0) {
        error = std::string("the window cannot be read: ") + SDL_GetError();
        return false;
    }
    std::vector<engine::Color32> bottomFirst(rows.size());
    for (int row = 0; row < height; ++row)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(row) * width, width,
                    bottomFirst.begin() + static_cast<std::ptrdiff_t>(height - 1 - row) * width);
    if (!picture.Resize(width, height) || !picture.SetPixels(bottomFirst)) {
        error = "the window's picture cannot be kept";
        return false;
    }
    return true;
}

}  // namespace device
