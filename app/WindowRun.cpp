/*
 * Wraps one window, and on request a sound output, around the frame loop; window_ is set before
 * Open hands the object out, so the other methods use it unchecked.
 */
#include "WindowRun.h"

#include "runtime/engine/Time.h"
#include "runtime/render/SoftwareRenderer.h"

namespace launcher {

std::unique_ptr<WindowRun> WindowRun::Open(std::string& error) {
    auto run = std::make_unique<WindowRun>();
    run->window_ = device::GameWindow::Open({}, error);
    if (!run->window_) return nullptr;
    return run;
}

void WindowRun::StartSound() {
    if (!sound_) sound_ = device::SoundOutput::Open();
}

bool WindowRun::BeforeFrame() {
    window_->PollEvents();
    bool waited = false;
    // Without the closeRequested test, closing a hidden window could leave this loop waiting.
    while (window_->hidden() && !window_->closeRequested()) {
        window_->WaitEvents(100);
        waited = true;
    }
    return waited;
}

void WindowRun::AfterFrame() {
    auto& renderer = render::SoftwareRenderer::Instance();
    if (renderer.lastRenderedGameFrame() != engine::Time::frameCount()) renderer.Render();
    window_->Present(renderer.frame());
}

}  // namespace launcher
