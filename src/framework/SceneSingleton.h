#pragma once
// The framework's scene-object singleton base: a component type T (deriving
// as `class Director : public SceneSingleton<Director>`) of which one
// instance is current. Asking for the instance finds one in the loaded
// scenes or makes a scene object "S-" + T's full type name carrying a new T;
// a second T that wakes while one is current destroys its own scene object.
#include <memory>
#include <string>

#include "runtime/engine/Behaviour.h"
#include "runtime/engine/ComponentRegistry.h"
#include "runtime/engine/GameObject.h"
#include "runtime/engine/Object.h"

namespace Pellorin {

template <typename T>
class SceneSingleton : public engine::Behaviour {
public:
    // The current instance; else the first active T in the loaded scenes;
    // else a new scene object "S-" + the full type name with a new T.
    [[nodiscard]] static std::shared_ptr<T> Instance() {
        if (auto current = m_Instance.lock(); engine::Alive(current)) return current;
        if (auto found = engine::Object::FindObjectOfType<T>()) {
            m_Instance = found;
            return found;
        }
        auto object = engine::GameObject::Create("S-" + FullTypeName());
        auto created = object->template AddComponent<T>();
        if (created && !engine::Alive(m_Instance)) m_Instance = created;
        return created;
    }

    // The registered type name of T, or its C++ name written with dots
    // ("Pellorin.Garden.Director").
    [[nodiscard]] static std::string FullTypeName() {
        std::string name = engine::ComponentRegistry::TypeNameOf(typeid(T));
        for (std::size_t at = name.find("::"); at != std::string::npos; at = name.find("::", at + 1))
            name.replace(at, 2, ".");
        return name;
    }

    bool isInited = false;  // free for deriving types; the base never reads it

protected:
    SceneSingleton() = default;

    // Runs when the component wakes: the first instance calls Init and
    // becomes current; any later one destroys its own scene object.
    void Awake() override {
        auto current = m_Instance.lock();
        if (!engine::Alive(current)) {
            Init();
            m_Instance = std::dynamic_pointer_cast<T>(shared_from_this());
        } else if (current.get() != this) {
            engine::Object::Destroy(gameObject());
        }
    }

    // Set-up of the deriving type.
    virtual void Init() {}

    // The application quits: the instance is forgotten.
    void OnApplicationQuit() override { m_Instance.reset(); }

    static inline std::weak_ptr<T> m_Instance;
};

}  // namespace Pellorin
