/*
 * Keeps one live receiver for the host's text answers and forwards their text to the platform
 * interface. InitCallback finds or creates the component under _lock, and _instance refers to it
 * weakly, so this class does not keep it alive. Instance only looks it up, and OnDestroy clears
 * the reference.
 */
#include "platform/bridge/MCallbackManager.h"

#include "framework/GTimer.h"
#include "platform/bridge/MInterfaceDefault.h"
#include "runtime/engine/GameObject.h"

namespace GameCenterSDK {

std::weak_ptr<MCallbackManager> MCallbackManager::_instance;
std::mutex MCallbackManager::_lock;
std::int64_t MCallbackManager::startTime_ = 0;

MCallbackManager::MCallbackManager() {
    RegisterMessage(MessageName, [this](const std::string& result) { ListenerCallBack(result); });
}

std::shared_ptr<MCallbackManager> MCallbackManager::InitCallback() {
    std::lock_guard lock(_lock);
    auto current = _instance.lock();
    // Alive is asked as well as lock(), because a component may be destroyed while a shared
    // pointer still holds it.
    if (!engine::Alive(current)) {
        if (auto existing = engine::GameObject::Find(ObjectName)) {
            current = existing->GetComponent<MCallbackManager>();
            if (!current) current = existing->AddComponent<MCallbackManager>();
        } else {
            auto object = engine::GameObject::Create(ObjectName);
            engine::Object::DontDestroyOnLoad(object);
            current = object->AddComponent<MCallbackManager>();
            startTime_ = Pellorin::GTimer::Ticks();
        }
        _instance = current;
    }
    return current;
}

std::shared_ptr<MCallbackManager> MCallbackManager::Instance() {
    auto current = _instance.lock();
    return engine::Alive(current) ? current : nullptr;
}

void MCallbackManager::ListenerCallBack(const std::string& result) {
    auto& platform = MInterfaceDefault::mInstance();
    if (platform.OnListenerCallBack) platform.OnListenerCallBack(result);
}

void MCallbackManager::ResetForTests() {
    std::lock_guard lock(_lock);
    _instance.reset();
    startTime_ = 0;
}

void MCallbackManager::OnDestroy() {
    std::lock_guard lock(_lock);
    // Compares first, so that a late destroy of an old component leaves a newer one registered.
    if (_instance.lock().get() == this) _instance.reset();
}

}  // namespace GameCenterSDK
