#pragma once
// The clock of the request time-outs: seconds of real time since start-up as
// the frame driver counts them, so a time-out is noticed on the main thread
// in the frame in which it falls due. Tests may replace the source.
#include <functional>

namespace GameCenterSDK {

class MRequestClock {
public:
    [[nodiscard]] static double NowSeconds();
    static void SetSource(std::function<double()> source);
    static void Reset();
};

}  // namespace GameCenterSDK
