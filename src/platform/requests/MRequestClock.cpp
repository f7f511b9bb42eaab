/*
 * Supplies the current time in seconds from a replaceable function held in a local static; while
 * that function is empty, as after Reset, engine real time is used.
 */
#include "platform/requests/MRequestClock.h"

#include "runtime/engine/Time.h"

namespace GameCenterSDK {
namespace {

std::function<double()>& Source() {
    static std::function<double()> source;
    return source;
}

}  // namespace

double MRequestClock::NowSeconds() {
    if (Source()) return Source()();
    return engine::Time::realtimeSinceStartup();
}

void MRequestClock::SetSource(std::function<double()> source) { Source() = std::move(source); }
void MRequestClock::Reset() { Source() = nullptr; }

}  // namespace GameCenterSDK
