/*
 * Hands out instance ids, counts live objects and passes destruction requests on to the World. The
 * constructor and destructor keep the live count current, and the id reset relies on it. The
 * shared_ptr overloads forward to the raw-pointer ones, which ignore null before calling World.
 */
#include "runtime/engine/Object.h"
#include "runtime/engine/InstanceIds.h"

#include <atomic>

#include <fmt/format.h>

#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/World.h"

namespace engine {
namespace {

// A function-local static is set up on the first call, so objects built during static
// initialisation already find it; ids start at 1.
std::atomic<int>& NextInstanceId() {
    static std::atomic<int> next{1};
    return next;
}

std::atomic<int>& LiveObjects() {
    static std::atomic<int> live{0};
    return live;
}

}  // namespace

Object::Object(std::string name) : name_(std::move(name)), instanceId_(NextInstanceId().fetch_add(1)) {
    LiveObjects().fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() { LiveObjects().fetch_sub(1, std::memory_order_relaxed); }

int PeekNextInstanceID() { return NextInstanceId().load(); }

int LiveObjectCount() { return LiveObjects().load(); }

bool ResetInstanceIdsForTests() {
    // Restarting while objects live would hand out ids still in use.
    if (LiveObjects().load() != 0) return false;
    NextInstanceId().store(1);
    return true;
}

const std::string& Object::name() const { return name_; }

void Object::SetName(std::string name) { name_ = std::move(name); }

// Here typeid gives the dynamic type, because Object is polymorphic.
std::string Object::ToString() const { return fmt::format("{} ({})", name(), ComponentRegistry::TypeNameOf(typeid(*this))); }

void Object::Destroy(const std::shared_ptr<Object>& object, float delaySeconds) { Destroy(object.get(), delaySeconds); }

void Object::Destroy(Object* object, float delaySeconds) {
    if (object) World::Get().RequestDestroy(*object, delaySeconds);
}

void Object::DestroyImmediate(const std::shared_ptr<Object>& object) { DestroyImmediate(object.get()); }

void Object::DestroyImmediate(Object* object) {
    if (object) World::Get().DestroyNow(*object);
}

void Object::DontDestroyOnLoad(const std::shared_ptr<Object>& object) { DontDestroyOnLoad(object.get()); }

void Object::DontDestroyOnLoad(Object* object) {
    if (object) World::Get().DontDestroyOnLoad(*object);
}

}  // namespace engine
