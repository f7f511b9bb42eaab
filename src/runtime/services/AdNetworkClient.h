#pragma once
// The ad network's client as the program sees it: initialised with an app
// id and name, it loads ads for slot requests and shows loaded ads, calling
// its listeners at the start of a frame a few frames later, on the main
// thread. There is no ad network on this system, so the ads are simulated;
// each outcome can be set to fail, and every request is kept so the game's
// tools and tests can read it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace services {

enum class AdKind { RewardVideo, ExpressBanner, FullScreenVideo, NativeExpress };

struct AdSlotRequest {
    AdKind kind = AdKind::RewardVideo;
    std::string slotId;
    int expressWidth = 0;  // express view size in dp; 0 when not asked for
    int expressHeight = 0;
    int adCount = 1;
    int orientation = 1;  // 1 horizontal
    std::string userId;
    std::string mediaExtra;
};

// One loaded ad; released when the client is told so.
struct SimulatedAd {
    AdKind kind = AdKind::RewardVideo;
    std::string slotId;
    bool released = false;
    bool shown = false;
};

class AdNetworkClient {
public:
    using InitCallback = std::function<void(bool success, const std::string& message)>;
    using LoadedCallback = std::function<void(std::shared_ptr<SimulatedAd>)>;
    using ErrorCallback = std::function<void(int code, const std::string& message)>;
    // A show ended: rendered or played (with the reward amount of a rewarded video), or failed.
    using ShowCallback = std::function<void(bool success, int amount)>;

    [[nodiscard]] static AdNetworkClient& Instance();

    void Init(const std::string& appId, const std::string& appName, InitCallback done);
    void Load(const AdSlotRequest& request, LoadedCallback loaded, ErrorCallback failed);
    void Show(const std::shared_ptr<SimulatedAd>& ad, ShowCallback done);
    void Release(const std::shared_ptr<SimulatedAd>& ad);

    // --- behaviour of the simulation
    int answerFrames = 2;   // frames between a call and its listener; 0 answers within the call
    bool failLoads = false;
    bool failShows = false;
    int rewardAmount = 10;

    [[nodiscard]] const std::vector<AdSlotRequest>& Requests() const { return requests_; }
    [[nodiscard]] int ShowCount() const { return shows_; }
    [[nodiscard]] bool Initialised() const { return initialised_; }

    // Forgets the requests and the settings; answers still pending are dropped.
    void ResetForTests();

private:
    void Later(std::function<void()> action) const;
    // Runs the action at the start of the frame `frames` frames after the current one.
    static void AfterFrames(int frames, unsigned long generation, std::function<void()> action);

    std::vector<AdSlotRequest> requests_;
    int shows_ = 0;
    bool initialised_ = false;
    unsigned long generation_ = 0;  // answers posted under an older one are dropped
};

}  // namespace services
