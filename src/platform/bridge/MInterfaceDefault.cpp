/*
 * Creates, publishes and drops the single platform object. Once the object is stored, mInstance
 * returns it without locking; until then callers queue on _lockObject and the first one builds the
 * class chosen for the running platform. ResetForTests takes the same lock, so it cannot overlap a
 * creation.
 */
#include "platform/bridge/MInterfaceDefault.h"

#include "platform/bridge/MInterfaceAndroid.h"
#include "platform/bridge/MInterfaceIOS.h"
#include "platform/bridge/MInterfaceWindows.h"
#include "runtime/engine/Application.h"

namespace GameCenterSDK {
namespace {

void IgnoreAnswer(const std::string&) {}

std::unique_ptr<MInterfaceDefault> CreateForPlatform() {
    using engine::RuntimePlatform;
    switch (engine::Application::platform()) {
        case RuntimePlatform::IPhonePlayer: return std::make_unique<MInterfaceIOS>();
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::OSXEditor: return std::make_unique<MInterfaceWindows>();
        default: return std::make_unique<MInterfaceAndroid>();
    }
}

}  // namespace

std::mutex MInterfaceDefault::_lockObject;
std::atomic<MInterfaceDefault*> MInterfaceDefault::_instance{nullptr};

// Derived classes replace this handler in InitInterface.
MInterfaceDefault::MInterfaceDefault() {
    // One shared do-nothing handler, made on the first construction.
    static const CallbackHandler doNothing(&IgnoreAnswer);
    OnListenerCallBack = doNothing;
}

MInterfaceDefault& MInterfaceDefault::mInstance() {
    if (MInterfaceDefault* existing = _instance.load(std::memory_order_acquire)) return *existing;
    std::lock_guard lock(_lockObject);
    // Two threads can both miss the first check; the one that gets the lock second finds the
    // object here instead of building another.
    if (MInterfaceDefault* existing = _instance.load(std::memory_order_relaxed)) return *existing;
    auto created = CreateForPlatform();
    // The release store pairs with the acquire load above, so a thread that sees the pointer also
    // sees the finished object.
    _instance.store(created.get(), std::memory_order_release);
    return *created.release();
}

bool MInterfaceDefault::HasInstance() { return _instance.load(std::memory_order_acquire) != nullptr; }

void MInterfaceDefault::ResetForTests() {
    std::lock_guard lock(_lockObject);
    delete _instance.exchange(nullptr, std::memory_order_acq_rel);
}

}  // namespace GameCenterSDK
