#include "framework/PoolObject.h"

#include "runtime/engine/Debug.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Transform.h"

namespace Pellorin {

void PoolObject::OnAwake() {
    auto object = poolObject();
    _gameObject = object;
    if (object)
        _transform = object->sharedTransform();
    else
        _transform.reset();
}

void PoolObject::OnSpwan() {
    auto object = gameObject();
    if (engine::Alive(object)) object->SetActive(true);
}

void PoolObject::OnDespawn() {
    auto object = gameObject();
    if (engine::Alive(object)) object->SetActive(false);
}

engine::Transform* PoolObject::transform() const {
    auto object = _gameObject.lock();
    if (!engine::Alive(object)) return nullptr;
    return _transform.lock().get();
}

std::shared_ptr<IPoolObjectListener> PoolObject::listener() const {
    auto current = _listener.lock();
    if (!current) engine::Debug::LogWarning("[WARN] IPoolObjectListener is null!");
    return current;
}

}  // namespace Pellorin
