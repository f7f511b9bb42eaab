#include "platform/clients/AdNetworkClient.h"

#include "platform/requests/MCoroutineUtils.h"

namespace GameCenterSDK::clients {
namespace {

engine::Routine AfterFrames(int frames, std::function<void()> action) {
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
    action();
}

}  // namespace

AdNetworkClient& AdNetworkClient::Instance() {
    static AdNetworkClient client;
    return client;
}

void AdNetworkClient::Later(std::function<void()> action) const {
    MCoroutineUtils::StartCoroutine(AfterFrames(answerFrames, std::move(action)));
}

void AdNetworkClient::Init(const std::string& appId, const std::string& appName, InitCallback done) {
    const bool ok = !appId.empty() && !appName.empty();
    initialised_ = ok;
    if (done) done(ok, ok ? "init ok" : "app id or app name missing");
}

void AdNetworkClient::Load(const AdSlotRequest& request, LoadedCallback loaded, ErrorCallback failed) {
    requests_.push_back(request);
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

void AdNetworkClient::ResetForTests() { *this = AdNetworkClient(); }

}  // namespace GameCenterSDK::clients
