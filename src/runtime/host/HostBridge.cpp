/*
 * Guards the host's settings and its undelivered text messages with one mutex. SendMessage queues
 * a message and posts a Pump; the pump takes out what is due under the lock, delivers it after the
 * lock is released, and posts itself again while messages wait. Every send starts a new chain
 * number, and a pump whose number is out of date stops at once, so several sends do not leave
 * several pumps working on the queue.
 */
#include "runtime/host/HostBridge.h"

#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Player.h"
#include "runtime/engine/Time.h"

namespace engine {
namespace {

struct Message {
    std::string objectName;
    std::string method;
    std::string text;
    int frames;          // frames after the one in which it was sent
    long dueFrame = -1;  // set by the first pump that sees it, on the main thread
};

struct State {
    std::mutex lock;
    std::shared_ptr<HostActivity> activity;
    int sleepTimeout = HostBridge::SystemSetting;
    std::function<void(const std::string&)> urlHandler;
    std::vector<Message> queue;  // in the order sent
    unsigned long chain = 0;     // the newest delivery chain; older ones stop
};

State& Bridge() {
    static State state;
    return state;
}

// The object is looked up at delivery and not at the send, so one created in between still
// receives the message.
void Deliver(const Message& message) {
    auto target = GameObject::Find(message.objectName);
    if (!target) {
        Debug::LogWarning(fmt::format("host message {} for \"{}\" dropped: no such scene object", message.method,
                                      message.objectName));
        return;
    }
    if (!target->SendMessage(message.method, message.text, SendMessageOptions::DontRequireReceiver))
        Debug::LogWarning(fmt::format("host message {} for \"{}\" dropped: nothing receives it", message.method,
                                      message.objectName));
}

// Runs at the start of a frame: delivers what is due, in the order sent, and
// keeps itself posted while messages wait.
void Pump(unsigned long chain) {
    std::vector<Message> due;
    bool waiting = false;
    {
        auto& bridge = Bridge();
        std::lock_guard lock(bridge.lock);
        // A send after this pump was posted has raised the number. Its own pump handles the whole
        // queue, older messages included, so nothing is lost by leaving here.
        if (chain != bridge.chain) return;
        // The first pump after a send runs at the start of the next frame.
        const long frame = Time::frameCount();
        std::vector<Message> later;
        for (auto& message : bridge.queue) {
            // Fixed once, at the first pump. With frames = 3 and that pump in frame 11, the
            // message is due in 11 + 3 - 1 = 13; with frames = 1 it is due at once.
            if (message.dueFrame < 0) message.dueFrame = frame + message.frames - 1;
            (message.dueFrame <= frame ? due : later).push_back(std::move(message));
        }
        bridge.queue = std::move(later);
        waiting = !bridge.queue.empty();
    }
    // The lock is released by now because a receiver may call SendMessage or another bridge
    // method, and std::mutex cannot be locked twice by one thread.
    for (const auto& message : due) Deliver(message);
    if (waiting) Player::Post([chain] { Pump(chain); });
}

}  // namespace

std::shared_ptr<HostActivity> HostBridge::currentActivity() {
    std::lock_guard lock(Bridge().lock);
    return Bridge().activity;
}

void HostBridge::SetCurrentActivity(std::shared_ptr<HostActivity> activity) {
    std::lock_guard lock(Bridge().lock);
    Bridge().activity = std::move(activity);
}

int HostBridge::sleepTimeout() {
    std::lock_guard lock(Bridge().lock);
    return Bridge().sleepTimeout;
}

void HostBridge::SetSleepTimeout(int seconds) {
    std::lock_guard lock(Bridge().lock);
    Bridge().sleepTimeout = seconds;
}

void HostBridge::OpenURL(const std::string& url) {
    // Copied out so that the handler runs without the lock and may itself call the bridge, even to
    // replace the handler.
    std::function<void(const std::string&)> handler;
    {
        std::lock_guard lock(Bridge().lock);
        handler = Bridge().urlHandler;
    }
    if (handler)
        handler(url);
    else
        Debug::Log(fmt::format("open URL {} (no URL handler installed)", url));
}

void HostBridge::SetUrlHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard lock(Bridge().lock);
    Bridge().urlHandler = std::move(handler);
}

void HostBridge::SendMessage(std::string objectName, std::string method, std::string text, int frames) {
    unsigned long chain;
    {
        auto& bridge = Bridge();
        std::lock_guard lock(bridge.lock);
        bridge.queue.push_back(Message{std::move(objectName), std::move(method), std::move(text), frames < 1 ? 1 : frames});
        // Raised under the same lock as the push, so the pump with the newest number finds every
        // message queued up to then.
        chain = ++bridge.chain;
    }
    Player::Post([chain] { Pump(chain); });
}

std::size_t HostBridge::PendingMessageCount() {
    std::lock_guard lock(Bridge().lock);
    return Bridge().queue.size();
}

void HostBridge::ResetForTests() {
    std::lock_guard lock(Bridge().lock);
    Bridge().activity.reset();
    Bridge().queue.clear();
    Bridge().urlHandler = nullptr;
    Bridge().sleepTimeout = SystemSetting;
    // Pumps posted before the reset now carry an old number and leave messages queued afterwards
    // alone.
    ++Bridge().chain;
}

}  // namespace engine
