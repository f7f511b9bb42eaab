#pragma once
// Base of the components that take part in the frame: game code derives
// from Behaviour and overrides the lifecycle callbacks it needs. The engine
// calls them in this order: Awake and OnEnable when the component first
// becomes active (added to an active object, or its object activated), Start
// once before its first Update, then Update / LateUpdate / FixedUpdate while
// it is enabled and its object active, OnDisable when it is disabled or
// deactivated, OnDestroy when destroyed (after OnDisable). Application pause,
// focus and quit reach every behaviour. An exception leaving a callback is
// logged and the frame goes on. Behaviours run in creation order.
//
// The default callbacks are private on purpose: an override cannot call them
// (they do nothing), which lets the engine drop behaviours that never
// override Update, LateUpdate or FixedUpdate from those walks.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/engine/Component.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Routine.h"
#include "runtime/engine/Transform.h"

namespace engine {

class Behaviour : public Component {
public:
    ~Behaviour() override;

    [[nodiscard]] bool enabled() const { return enabled_; }
    // Disabling calls OnDisable and ends the behaviour's routines; enabling
    // calls OnEnable (and Awake first when the object is active and it never woke).
    void SetEnabled(bool enabled);
    // Enabled, awake, and on an object that is active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    // Runs the routine at once up to its first wait and then across frames.
    // Refused (logged, empty handle) while the behaviour is disabled, its
    // object inactive or destroyed.
    RoutineHandle StartCoroutine(Routine routine);
    // Ends a routine of this behaviour (its frame is destroyed; a routine that
    // stops itself ends at its next wait). Unknown or ended handles are ignored.
    void StopCoroutine(const RoutineHandle& handle);
    void StopAllCoroutines();
    // Routines of this behaviour that have not ended.
    [[nodiscard]] int runningRoutineCount() const;

    // Message handlers for SendMessage, by method name. Register them in the
    // constructor or in Awake; a later registration of a name replaces the earlier.
    void RegisterMessage(std::string method, std::function<void(const std::string&)> handler);
    void RegisterMessage(std::string method, std::function<void()> handler);
    [[nodiscard]] bool HandlesMessage(std::string_view method) const;

protected:
    Behaviour();

private:
    friend class World;
    friend class GameObject;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Callbacks the engine still calls; a default callback clears its bit the first time it runs.
    enum : unsigned char { kHasUpdate = 1, kHasLateUpdate = 2, kHasFixedUpdate = 4 };
    // State bits; kLive and kStarted together make a behaviour runnable.
    // kListed: entered in the world's phase lists (set while runnable).
    enum : unsigned char { kLive = 1, kStarted = 2, kAwake = 4, kStartQueued = 8, kListed = 16 };

    struct MessageHandler {
        std::string method;
        std::function<void(const std::string&)> call;
    };

    std::vector<std::shared_ptr<RoutineState>, PoolAllocator<std::shared_ptr<RoutineState>>> routines_;
    std::vector<MessageHandler> messages_;
    std::uint64_t creationOrder_ = 0;  // set when attached; the phase walks run in this order
    unsigned char callbacks_ = kHasUpdate | kHasLateUpdate | kHasFixedUpdate;
    unsigned char state_ = 0;
    bool enabled_ = true;
};

inline Behaviour* Component::AsBehaviour() { return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr; }

}  // namespace engine
