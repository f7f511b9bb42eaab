/*
 * Simulates ad loads and shows by working out each outcome inside the call and handing the
 * listener to the frame queue through Later. AfterFrames counts frames down by posting itself
 * again, and it drops an answer whose generation is no longer the client's. Init stands apart and
 * answers within the call.
 */
#include "runtime/services/AdNetworkClient.h"

#include "runtime/engine/Player.h"

namespace services {

AdNetworkClient& AdNetworkClient::Instance() {
    static AdNetworkClient client;
    return client;
}

void AdNetworkClient::AfterFrames(int frames, unsigned long generation, std::function<void()> action) {
    // With frames at 2, the first posted run sees 2 > 1 and posts again with 1, and the second
    // runs the action. The lambda is mutable so that the action can be moved along.
    engine::Player::Post([frames, generation, action = std::move(action)]() mutable {
        if (generation != Instance().generation_) return;
        if (frames > 1)
            AfterFrames(frames - 1, generation, std::move(action));
        else
            action();
    });
}

void AdNetworkClient::Later(std::function<void()> action) const {
    if (answerFrames <= 0) {
        action();
        return;
    }
    AfterFrames(answerFrames, generation_, std::move(action));
}

void AdNetworkClient::Init(const std::string& appId, const std::string& appName, InitCallback done) {
    const bool ok = !appId.empty() && !appName.empty();
    initialised_ = ok;
    if (done) done(ok, ok ? "init ok" : "app id or app name missing");
}

void AdNetworkClient::Load(const AdSlotRequest& request, LoadedCallback loaded, ErrorCallback failed) {
    requests_.push_back(request);
    // Decided now and captured by value, so changing failLoads while the answer is pending does
    // not alter it.
    const bool fail = failLoads || request.slotId.empty();
    Later([request, fail, loaded = std::move(loaded), failed = std::move(failed)] {
        if (fail) {
            if (failed) failed(40001, request.slotId.empty() ? "no slot id" : "no ad filled");
            return;
        }
        auto ad = std::make_shared<SimulatedAd>();
        ad->kind = request.kind;
        ad->slotId = request.slotId;
        if (loaded) loaded(std::move(ad));
    });
}

void AdNetworkClient::Show(const std::shared_ptr<SimulatedAd>& ad, ShowCallback done) {
    // Counts every call, including those that will fail or that pass a null ad.
    ++shows_;
    const bool fail = failShows || !ad || ad->released;
    if (ad) ad->shown = true;
    const int amount = ad && ad->kind == AdKind::RewardVideo ? rewardAmount : 0;
    Later([fail, amount, done = std::move(done)] {
        if (done) done(!fail, fail ? 0 : amount);
    });
}

void AdNetworkClient::Release(const std::shared_ptr<SimulatedAd>& ad) {
    if (ad) ad->released = true;
}

void AdNetworkClient::ResetForTests() {
    // The number must survive the assignment below, which would set it back to 0 and let answers
    // posted under generation 0 run.
    const unsigned long next = generation_ + 1;
    *this = AdNetworkClient();
    generation_ = next;
}

}  // namespace services
