#pragma once
// The single instance of a component of the platform layer (the ad,
// analytics and community controllers): found among the active objects of the
// loaded scenes, or created on a scene object of its own named after the type
// with "(singleton)". It is forgotten when its component is destroyed and
// found or created again on the next read; once the application quits, every
// read answers null and nothing is created any more, so each caller checks.
//
//   class TalmorSDKController : public MSingletonBehaviour<TalmorSDKController> {
//   public:
//       static constexpr const char* SingletonTypeName = "GameCenterSDK.TalmorSDKController";
//   };
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/GameObject.h"

namespace GameCenterSDK {

// What every component singleton shares: the reset used by tests.
class MSingletonBehaviourBase : public engine::Behaviour {
public:
    // Forgets every stored instance and the quitting state (tests, between worlds).
    static void ResetAllForTests() {
        for (auto& reset : Resets()) reset();
    }

protected:
    static std::vector<std::function<void()>>& Resets() {
        static std::vector<std::function<void()>> resets;
        return resets;
    }
};

template <typename T>
class MSingletonBehaviour : public MSingletonBehaviourBase {
public:
    // The instance, found or created when needed; null once the application quits.
    [[nodiscard]] static std::shared_ptr<T> mInstance() {
        if (applicationIsQuitting) return nullptr;
        std::shared_ptr<T> stored = _instance.lock();
        if (!engine::Alive(stored)) {
            stored = engine::Object::FindObjectOfType<T>();
            _instance = stored;
        }
        if (!stored && engine::Object::FindObjectsOfType<T>().size() <= 1) {
            std::lock_guard lock(_syncObject);
            auto holder = engine::GameObject::Create(std::string(T::SingletonTypeName) + "(singleton)");
            stored = holder->AddComponent<T>();
            _instance = stored;
        }
        return stored;
    }
    static void SetInstance(const std::shared_ptr<T>& instance) { _instance = instance; }
    [[nodiscard]] static std::shared_ptr<T> GetInstance() { return mInstance(); }
    static void CreateInstance() { (void)mInstance(); }
    // Forgets the stored instance; its scene object stays, so the next read finds it again.
    static void DestroyInstance() {
        if (_instance.lock()) _instance.reset();
    }
    [[nodiscard]] static bool ApplicationIsQuitting() { return applicationIsQuitting; }

protected:
    MSingletonBehaviour() {
        static const bool registered = [] {
            Resets().push_back([] {
                _instance.reset();
                applicationIsQuitting = false;
            });
            return true;
        }();
        (void)registered;
    }

private:
    void OnDestroy() final { _instance.reset(); }
    void OnApplicationQuit() final { applicationIsQuitting = true; }

    static inline std::weak_ptr<T> _instance;
    static inline std::mutex _syncObject;
    static inline bool applicationIsQuitting = false;
};

}  // namespace GameCenterSDK
