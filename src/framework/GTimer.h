#pragma once
// A process-wide stopwatch in milliseconds, started the first time it is read.
// Start-up code stamps moments with it and logs the time between them.
#include <cstdint>

namespace Pellorin {

class GTimer {
public:
    // Milliseconds since the stopwatch started; monotonic, never negative.
    [[nodiscard]] static std::int64_t Ticks();
};

}  // namespace Pellorin
