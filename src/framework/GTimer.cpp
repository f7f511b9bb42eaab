#include "framework/GTimer.h"

#include <chrono>

namespace Pellorin {

std::int64_t GTimer::Ticks() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace Pellorin
