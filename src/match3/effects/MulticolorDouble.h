#pragma once
// The blast of two colour bombs swapped together (pooled "Multicolor_Double").
// StartAnim plays the first particle system and calls back 2.5 s later; the
// object gives itself back (deactivates) once its particles are done. The
// bombs do not wait on this callback for their sweep: they schedule it on the
// level's clock, so a short or missing effect never holds the board up.
#include <functional>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/Routine.h"

namespace Corvela {

class MulticolorDouble final : public engine::Behaviour {
public:
    // Seconds from the start to the callback.
    static constexpr float kCallbackDelay = 2.5f;

    bool mStarted = false;  // a blast is running; a second StartAnim is ignored

    void StartAnim(std::function<void()> mCallback);

private:
    void OnDisable() override;
    engine::Routine PlayThenCallBack(std::function<void()> callback);
    engine::Routine EndAfterLength(float length);
};

}  // namespace Corvela
