/*
 * Keeps one shared time for the scene by fetching a date in a coroutine and stamping it with the
 * engine's real-time clock. Waking, enabling and resuming each start a fetch. One that yields a
 * date goes through SetServerTime, then a frame later sets the flag, raises the counter and fires
 * OnDateReceived. CurrentTime works from serverTime and receivedAt_ as a pair, so the two must
 * change together.
 */
#include "match3/ServerTime.h"

#include <fmt/format.h>

#include "runtime/assets/Resources.h"
#include "runtime/engine/Application.h"
#include "runtime/engine/Debug.h"
#include "runtime/engine/Time.h"
#include "runtime/web/WebRequest.h"

namespace Corvela {

ServerTime* ServerTime::THIS = nullptr;
engine::Event<void()> ServerTime::OnDateReceived;

namespace {

bool InDesktopEditor() {
    using engine::RuntimePlatform;
    const RuntimePlatform platform = engine::Application::platform();
    return engine::Application::isEditor() &&
           (platform == RuntimePlatform::LinuxEditor || platform == RuntimePlatform::WindowsEditor ||
            platform == RuntimePlatform::OSXEditor);
}

}  // namespace

ServerTime::~ServerTime() {
    // A newer component may have taken THIS over in its Awake, so it is cleared only while it
    // still points here.
    if (THIS == this) THIS = nullptr;
}

void ServerTime::Awake() {
    THIS = this;
    if (timeServiceUrl.empty()) {
        if (auto settings = engine::Resources::Load<TimeServiceSettings>(kSettingsPath)) {
            timeServiceUrl = settings->url;
            timeoutSeconds = settings->timeoutSeconds;
        }
    }
    GetServerTime();
}

void ServerTime::OnEnable() { GetServerTime(); }

void ServerTime::OnDestroy() {
    if (THIS == this) THIS = nullptr;
}

void ServerTime::OnApplicationPause(bool paused) {
    if (!paused) GetServerTime();
}

void ServerTime::GetServerTime() { StartCoroutine(getTime()); }

DateTime ServerTime::CurrentTime() const {
    if (!dateReceived) return DateTime::Now();
    const double elapsed = engine::Time::realtimeSinceStartup() - receivedAt_;
    // The fraction of a second is cut off and a negative span counts as 0: 12.9 seconds after
    // arrival adds 12.
    return serverTime.AddSeconds(elapsed > 0 ? static_cast<std::int64_t>(elapsed) : 0);
}

void ServerTime::SetServerTime(const DateTime& time) {
    serverTime = time;
    receivedAt_ = engine::Time::realtimeSinceStartup();
}

engine::Routine ServerTime::getTime() {
    std::string answer;
    if (timeServiceUrl.empty()) {
        engine::Debug::Log("time service: no address set, the device's time is used");
    } else {
        auto request = web::WebRequest::Get(timeServiceUrl);
        request->SetTimeout(timeoutSeconds);
        co_await request->SendWebRequest();
        if (request->result() == web::Result::Success) {
            answer = request->text();
        } else {
            engine::Debug::LogWarning(fmt::format("time service {}: {}; the device's time is used", timeServiceUrl,
                                                  request->error()));
        }
    }

    // Also reached when the request succeeds with an empty body, not just when it fails or no
    // address is set.
    if (answer.empty()) {
        SetServerTime(DateTime::Now());
    } else if (auto parsed = DateTime::Parse(answer)) {
        SetServerTime(*parsed);
    } else {
        // Not a date: no result, so nothing is measured against a wrong clock.
        engine::Debug::LogWarning(fmt::format("time service {}: answer \"{}\" is not a date", timeServiceUrl,
                                              answer.substr(0, 64)));
        // Leaving here keeps the time, flag and counter of an earlier fetch and raises no event.
        co_return;
    }

    if (!TestDate.empty() && InDesktopEditor()) {
        if (auto test = DateTime::Parse(TestDate)) {
            SetServerTime(*test);
        } else {
            engine::Debug::LogWarning(fmt::format("ServerTime: TestDate \"{}\" is not a date", TestDate));
        }
    }

    // With no address set nothing above suspends, so this wait is what keeps the event out of the
    // frame that began the fetch.
    co_await engine::NextFrame();
    dateReceived = true;
    ++receivedCount_;
    OnDateReceived();
}

}  // namespace Corvela
