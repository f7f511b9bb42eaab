#pragma once
// A scene object's behaviour written in Lua: the component forwards the
// engine's events of its object to the functions of one Lua table, always
// with the table first. Scripts bind a table with
// Kestrune.LuaSceneBehaviour.Add(gameObject, table), which calls the
// table's Awake(table, gameObject); binding again replaces the table.
//
// Table keys (each optional): Awake, OnEnable, Start, OnDisable,
// OnApplicationFocus(focused), OnCollisionEnter/Exit/Stay(collision),
// OnTriggerEnter/Exit/Stay(collider), OnBecameVisible, OnBecameInvisible.
// The collision, trigger and visibility events are raised by the layers that
// detect them, through the public On... members.
#include <any>
#include <array>
#include <memory>

#include "runtime/engine/Behaviour.h"
#include "runtime/lua/LuaRef.h"

namespace Kestrune {

class LuaSceneBehaviour : public engine::Behaviour {
public:
    enum Function {
        kAwake,
        kOnEnable,
        kStart,
        kOnCollisionEnter,
        kOnCollisionExit,
        kOnCollisionStay,
        kOnTriggerEnter,
        kOnTriggerExit,
        kOnTriggerStay,
        kOnBecameVisible,
        kOnBecameInvisible,
        kOnApplicationFocus,
        kOnDisable,
        kFunctionCount
    };
    // The table key of each function.
    static const std::array<const char*, kFunctionCount> kFunctionNames;

    // Binds the table to the object's behaviour (added when it has none) and
    // calls Awake(table, gameObject). The references of an earlier table are
    // released. A gone object or a nil table is logged and answers null.
    static std::shared_ptr<LuaSceneBehaviour> Add(const std::shared_ptr<engine::GameObject>& gameObject,
                                                  const lua::LuaTable& luaTable);

    [[nodiscard]] const lua::LuaTable& luaTable() const { return luaTable_; }
    [[nodiscard]] bool HasFunction(Function function) const { return static_cast<bool>(functions_[function]); }

    void OnCollisionEnter(const std::any& collision) { Forward(kOnCollisionEnter, collision); }
    void OnCollisionExit(const std::any& collision) { Forward(kOnCollisionExit, collision); }
    void OnCollisionStay(const std::any& collision) { Forward(kOnCollisionStay, collision); }
    void OnTriggerEnter(const std::any& collider) { Forward(kOnTriggerEnter, collider); }
    void OnTriggerExit(const std::any& collider) { Forward(kOnTriggerExit, collider); }
    void OnTriggerStay(const std::any& collider) { Forward(kOnTriggerStay, collider); }
    void OnBecameVisible() { Forward(kOnBecameVisible); }
    void OnBecameInvisible() { Forward(kOnBecameInvisible); }

private:
    void OnEnable() override { Forward(kOnEnable); }
    void Start() override { Forward(kStart); }
    void OnDisable() override { Forward(kOnDisable); }
    void OnApplicationFocus(bool focused) override { Forward(kOnApplicationFocus, focused); }
    void OnDestroy() override { Release(); }

    void Bind(const lua::LuaTable& luaTable);
    void Release();
    template <typename... A>
    void Forward(Function function, const A&... args) const {
        if (const lua::LuaFunction& f = functions_[function]) f.Call(luaTable_, args...);
    }

    lua::LuaTable luaTable_;
    std::array<lua::LuaFunction, kFunctionCount> functions_;
};

}  // namespace Kestrune
